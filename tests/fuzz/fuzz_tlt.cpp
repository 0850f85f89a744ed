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
#include "tests/fuzz/fuzzproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FILE *log = startinput();
  std::string before = written();
  try {
    f_tltbad bad;
    int st = readtext(data, size, log, &bad);
    if (st == F_TLTLINE && (bad.line < 1 || !bad.why[0])) __builtin_trap();
    if (st != F_TLTOK) {
      if (written() != before) __builtin_trap();
      return 0;
    }
    std::string tlf = written(), tlt = written(f_tltwrite);
    u_resetall();
    if (readtext(tlt.data(), tlt.size(), log, &bad) != F_TLTOK) __builtin_trap();
    if (written() != tlf || written(f_tltwrite) != tlt) __builtin_trap();
  } catch (const p_exitsignal &) {
    /* a message waited for a key */
  }
  return 0;
}
