/* fuzz_tlf.cpp: any bytes as a project file, read by f_readproject.
** The model is put back to its start-up state before every input.  What
** was read is written, read again from start-up state and written
** again: the two written files must be the same bytes.  It is written in
** the text form too, which must be taken and read back to the same
** binary file.  The program of the project's application is made from
** what was read too. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "app/main.h"
#include "cmd/filemenu.h"
#include "design/model.h"
#include "files/appgen.h"
#include "files/project.h"
#include "files/tlt.h"
#include "tests/fuzz/fuzzproject.h"
#include "platform/platform.h"

static FILE *openbytes(const uint8_t *data, size_t size) {
  if (size == 0) return fopen("/dev/null", "rb");
  return fmemopen((void *)data, size, "rb");
}

/* what every reader of the model relies on after a read */
static void checkmodel(void) {
  if (u_scrsdefined < 1 || u_scrsdefined > S_MAXSCREENS) __builtin_trap();
  for (int s = 0; s < u_scrsdefined; s++) {
    const scrinfo *scr = &u_screens[s];
    if (scr->pagecount < 1 || scr->pagecount > S_MAXPAGES) __builtin_trap();
    if (scr->curpage >= scr->pagecount) __builtin_trap();
    if (scr->rows < S_DEFROWS || scr->rows > S_MAXROWS || scr->cols < S_DEFCOLS ||
        scr->cols > S_MAXCOLS)
      __builtin_trap();
    for (int p = 0; p < scr->pagecount; p++) {
      for (const txtline *t = scr->pages[p].texts; t; t = t->next) {
        char row[S_MAXCOLS + 1 + 256];
        s_expandline(row, t->text, S_MAXCOLS + 256);
        if (strlen(row) != scr->cols || t->row >= scr->rows) __builtin_trap();
      }
      for (const fldinfo *f = scr->pages[p].fields; f; f = f->next) {
        if (f->col >= scr->cols || f->row >= scr->rows || f->col + f->displen > scr->cols)
          __builtin_trap();
        if (f->opts) s_optsize(f->opts);
      }
    }
  }
}

/* the project written as text, taken back from start-up state: the
** binary file it makes is the one before */
static void textleg(const std::string &tlf) {
  std::string tlt = written(f_tltwrite);
  u_resetall();
  f_tltbad bad;
  if (readtext(tlt.data(), tlt.size(), nullptr, &bad) != F_TLTOK) __builtin_trap();
  if (written() != tlf) __builtin_trap();
}

/* reads what was written back from start-up state and writes it again */
static void roundtrip(void) {
  std::string once = written();
  u_resetall();
  FILE *fp = fmemopen((void *)once.data(), once.size(), "rb");
  if (!fp) abort();
  f_readproject(fp, nullptr);
  fclose(fp);
  checkmodel();
  if (written() != once) __builtin_trap();
  textleg(once);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FILE *log = startinput();
  FILE *fp = openbytes(data, size);
  if (!fp) return 0;
  try {
    f_readproject(fp, log);
    checkmodel();
    appspec apps = {"FUZZ", u_screens, u_scrsdefined, u_codepage, nullptr, 0};
    char bad[80];
    f_appprog(log, &apps, bad, sizeof bad);
    roundtrip();
  } catch (const p_exitsignal &) {
    /* the message of a wrong signature waited for a key */
  }
  fclose(fp);
  return 0;
}
