/* fuzz_cfg.cpp: any bytes as TELAR.CFG for the configuration reader */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  /* fmemopen wants a buffer of at least one byte */
  char *buf = (char *)malloc(size + 1);
  if (!buf) return 0;
  if (size) memcpy(buf, data, size);
  FILE *fp = fmemopen(buf, size ? size : 1, "r");
  if (fp) {
    if (size == 0) fgetc(fp); /* the one byte is not part of the input */
    main_readcfg(fp);
    fclose(fp);
  }
  free(buf);
  return 0;
}
