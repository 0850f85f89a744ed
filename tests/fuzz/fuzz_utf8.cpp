/* fuzz_utf8.cpp: any bytes through the UTF-8 decoder, and each character
** it finds through the code page lookups of every page */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  size_t i = 0;
  while (i < size) {
    unsigned long u = 0;
    int len = p_utf8decode(data + i, size - i, &u);
    if (len == P_UTF8CUT) break;
    if (len < 0 || (size_t)len > size - i) abort();
    if (len == 0) {
      i++;
      continue;
    }
    /* a well-formed sequence is the one encoding of its character */
    char out[4];
    if (p_utf8encode(u, out) != len || memcmp(out, data + i, (size_t)len) != 0) abort();
    for (int page = 0; page < P_NCP; page++) {
      int b = p_cpbyte(page, u);
      if (b < 0 || b > 0xFE) abort();
      if (b >= 0x80 && p_cpchar(page, (unsigned char)b) != u) abort();
      if (p_cphasglyph(page, u) != (b != 0)) abort();
    }
    i += (size_t)len;
  }
  return 0;
}
