/*
** fuzzproject.h
** What the fuzz targets of the project file share: the project as a
** writer writes it, and a text form read into the model as Read reads it.
*/
#ifndef fuzzproject_h
#define fuzzproject_h

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "app/main.h"
#include "files/project.h"
#include "files/tlt.h"
#include "platform/platform.h"

/* The first call sets the backend up without a terminal; every call
** puts the model back to its start-up state and gives a log that goes
** nowhere. */
static FILE *startinput(void) {
  static FILE *log = nullptr;
  if (!log) {
    p_openheadless();
    log = fopen("/dev/null", "w");
  }
  u_resetall();
  return log;
}

/* the project as f_writeproject (or another writer) writes it */
static std::string written(int (*write)(FILE *) = f_writeproject) {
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

/* The text form in data read as Read reads it: checked whole, then the
** project emptied and the binary form read, its reports to log.  What
** f_tltparse returned; *bad says why when it refused the text. */
static int readtext(const void *data, size_t size, FILE *log, f_tltbad *bad) {
  FILE *fp = size ? fmemopen((void *)data, size, "rb") : fopen("/dev/null", "rb");
  if (!fp) abort();
  f_tltbin bin;
  int st = f_tltparse(fp, &bin, bad);
  fclose(fp);
  if (st != F_TLTOK) return st;
  f_deldefs();
  f_loadproject(bin.fp, log, nullptr);
  f_tltclose(&bin);
  return st;
}

#endif
