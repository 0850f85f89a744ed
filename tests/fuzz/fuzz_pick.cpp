/* fuzz_pick.cpp: any bytes as the pick file, read by f_readpickfile in
** a directory of its own that holds one small project P.TLF.  The run
** goes there for each input and comes back, so that libFuzzer finds its
** corpus where it was given.  The pick file written afterwards, read
** back from start-up state, must write the same line again. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "app/main.h"
#include "cmd/pickread.h"
#include "design/model.h"
#include "files/pick.h"
#include "files/project.h"
#include "platform/platform.h"

static FILE *openbytes(const uint8_t *data, size_t size) {
  if (size == 0) return fopen("/dev/null", "rb");
  return fmemopen((void *)data, size, "rb");
}

/* writes the pick file as quit does and returns its line */
static std::string pickline(void) {
  f_writepickfile();
  std::string line;
  FILE *fp = fopen("TELAR.PIK", "rb");
  if (!fp) abort();
  int c;
  while ((c = fgetc(fp)) != EOF) line += (char)c;
  fclose(fp);
  return line;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = false;
  static char dir[] = "/tmp/telarion-fuzzpick-XXXXXX";
  int back = open(".", O_RDONLY | O_DIRECTORY);
  if (back < 0) abort();
  if (!ready) {
    p_openheadless();
    if (!mkdtemp(dir) || chdir(dir) != 0) abort();
    u_resetall();
    u_screens[0].pagecount = 3;
    FILE *fp = fopen("P.TLF", "wb");
    if (!fp) abort();
    f_writeproject(fp);
    fclose(fp);
    ready = true;
  }
  if (chdir(dir) != 0) abort();
  u_resetall();
  FILE *fp = openbytes(data, size);
  if (!fp) return 0;
  try {
    f_readpickfile(fp);
  } catch (const p_exitsignal &) {
    /* a message waited for a key */
  }
  fclose(fp);
  std::string once = pickline();
  u_resetall();
  fp = fopen("TELAR.PIK", "rt");
  if (!fp) abort();
  try {
    f_readpickfile(fp);
  } catch (const p_exitsignal &) {
  }
  fclose(fp);
  if (pickline() != once) __builtin_trap();
  if (fchdir(back) != 0) abort();
  close(back);
  if (u_curry < 0 || u_curry >= s_rows() || u_currx < 0 || u_currx >= s_cols()) __builtin_trap();
  if (u_scrptr->curpage >= u_scrptr->pagecount) __builtin_trap();
  return 0;
}
