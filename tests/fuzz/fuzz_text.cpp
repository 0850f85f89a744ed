/* fuzz_text.cpp: any bytes as a text file for the decoding reader of the
** importers: UTF-8 or bytes of a code page (chosen by the first byte),
** looked at first, forced to UTF-8 or taken as bytes, tabs expanded, read
** to the end */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "files/text.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  p_openheadless();
  FILE *fp = fmemopen((void *)data, size, "r");
  if (!fp) return 0;
  int page = data[0] % P_NCP, utf8 = data[0] / P_NCP % 3 - 1;
  long unmapped = -1;
  FILE *s = f_textdecodeas(fp, page, utf8, &unmapped);
  if (unmapped < 0 || (size_t)unmapped > size) abort();
  size_t n = 0;
  int c;
  while ((c = getc(s)) != EOF) {
    /* a tab gives at most 8 blanks; nothing else grows */
    if (++n > 8 * size) abort();
    if (c == '\t') abort();
  }
  fclose(s);
  return 0;
}
