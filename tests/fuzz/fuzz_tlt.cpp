/* fuzz_tlt.cpp: any bytes as the text form of a project, checked by
** f_tltparse and, when it takes them, read by f_loadproject.  The model
** is put back to its start-up state before every input.  A text that is
** taken is written again: that text must be taken too, read back to the
** same model (the same binary file) and written again as the same text;
** and a refused text must leave the model as it was. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "app/main.h"
#include "design/model.h"
#include "files/project.h"
#include "files/tlt.h"
#include "platform/platform.h"

static std::string captured(int (*write)(FILE *)) {
  char *mem = nullptr;
  size_t n = 0;
  FILE *fp = open_memstream(&mem, &n);
  if (!fp) abort();
  write(fp);
  fclose(fp);
  std::string out(mem, n);
  free(mem);
  return out;
}

/* the text read into the model as Read does: checked, then the project
** emptied and the binary form read; F_TLTOK when it was taken */
static int readtext(const uint8_t *data, size_t size, FILE *log) {
  FILE *fp = size ? fmemopen((void *)data, size, "rb") : fopen("/dev/null", "rb");
  if (!fp) abort();
  f_tltbin bin;
  f_tltbad bad;
  int st = f_tltparse(fp, &bin, &bad);
  fclose(fp);
  if (st == F_TLTLINE && (bad.line < 1 || !bad.why[0])) __builtin_trap();
  if (st != F_TLTOK) return st;
  f_deldefs();
  f_loadproject(bin.fp, log, nullptr);
  f_tltclose(&bin);
  return st;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static FILE *log = nullptr;
  if (!log) {
    p_openheadless();
    log = fopen("/dev/null", "w");
  }
  u_resetall();
  std::string before = captured(f_writeproject);
  try {
    if (readtext(data, size, log) != F_TLTOK) {
      if (captured(f_writeproject) != before) __builtin_trap();
      return 0;
    }
    std::string tlf = captured(f_writeproject), tlt = captured(f_tltwrite);
    u_resetall();
    if (readtext((const uint8_t *)tlt.data(), tlt.size(), log) != F_TLTOK) __builtin_trap();
    if (captured(f_writeproject) != tlf || captured(f_tltwrite) != tlt) __builtin_trap();
  } catch (const p_exitsignal &) {
    /* a message waited for a key */
  }
  return 0;
}
