/* fuzz_fmt.cpp: any bytes as a format file for the statement reader and
** parser of the format import, into a fresh model each run */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/main.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/fmtimport.h"
#include "files/memvar.h"
#include "platform/platform.h"
#include "ui/window.h"

/* a database CUST with two fields as the current one, and a memory
** variable, so that lookups can succeed */
static void setdbf(void) {
  static const dbffield defs[2] = {{"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 8, 0}};
  char *block = (char *)m_malloc(sizeof defs + 16);
  if (!block) return;
  memcpy(block, defs, sizeof defs);
  char *path = block + sizeof defs;
  strcpy(path, "CUST.DBF");
  dbfinfo *d = &u_dbfiles[1];
  snprintf(d->name, sizeof d->name, "CUST");
  d->path = path;
  d->nfields = 2;
  d->nextfield = 0;
  d->fldtab = (dbffield *)block;
  u_dbfsdefined = 2;
  u_currdbfile = 1;
  u_memvars[1] = dbffield{"TOTAL", 'N', 8, 0};
  u_dbfiles[0].nfields = 2;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static FILE *devnull = fopen("/dev/null", "w");
  if (!devnull) abort();
  p_openheadless();
  u_resetall();
  setdbf();
  /* fmemopen wants a buffer of at least one byte */
  char *buf = (char *)malloc(size + 1);
  if (!buf) return 0;
  if (size) memcpy(buf, data, size);
  FILE *fp = fmemopen(buf, size ? size : 1, "r");
  if (fp) {
    if (size == 0) fgetc(fp); /* the one byte is not part of the input */
    static f_fmtreader rd;
    f_fmtbegin(&rd, fp, devnull, nullptr);
    /* read as a format file or as a program's code, by the length */
    rd.program = (int)(size & 1);
    /* every statement consumes at least one byte: the loop ends */
    for (;;) {
      int passed = f_readstmt(&rd);
      if (passed < 0) break;
      if (strlen(rd.stmt) > F_STMTBUF) abort();
      f_parsestmt(&rd);
    }
    fclose(fp);
  }
  free(buf);
  return 0;
}
