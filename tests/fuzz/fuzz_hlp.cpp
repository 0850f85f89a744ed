/* fuzz_hlp.cpp: any bytes as TELAR.HLP, through the index reader and the
** topic reader; the readers must stay within their buffers and limits */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ui/help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static char lines[W_MAXLINES * W_HLPSTRIDE];
  if (size == 0) return 0; /* fmemopen refuses an empty buffer */
  FILE *fp = fmemopen((void *)data, size, "rb");
  if (fp == nullptr) return 0;
  if (w_readhelpindex(fp) != 0) {
    fclose(fp);
    const hlpentry *ix;
    if (w_helpindex(&ix) != 0) abort(); /* a refused file leaves no index */
    return 0;
  }
  const hlpentry *ix;
  int count = w_helpindex(&ix);
  if (count < 0 || count > W_MAXTOPICS) abort();
  short topics[W_MAXTOPICS];
  for (int i = 0; i < count; i++) topics[i] = ix[i].topic;
  for (int i = 0; i < count; i++) {
    int n = w_readtopic(topics[i], lines);
    if (n < 0 || n > W_MAXLINES) abort();
    for (int j = 0; j < n; j++)
      if (memchr(lines + j * W_HLPSTRIDE, '\0', W_LINELEN + 1) == nullptr) abort();
  }
  w_resethelp(); /* closes fp */
  return 0;
}
