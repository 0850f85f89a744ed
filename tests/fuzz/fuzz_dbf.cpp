/* fuzz_dbf.cpp: any bytes as a .DBF header, read by f_readdbfhdr */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "app/main.h"
#include "design/field.h"
#include "files/dbf.h"
#include "platform/platform.h"

static FILE *openbytes(const uint8_t *data, size_t size) {
  if (size == 0) return fopen("/dev/null", "rb");
  return fmemopen((void *)data, size, "rb");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = false;
  if (!ready) {
    p_openheadless();
    ready = true;
  }
  u_resetall();
  FILE *fp = openbytes(data, size);
  if (!fp) return 0;
  try {
    int st = f_readdbfhdr(fp, "FUZZ", "FUZZ.DBF");
    if (st == F_DBFOK) {
      const dbfinfo *db = &u_dbfiles[u_dbfsdefined - 1];
      /* every name held is a terminated text of at most 10 characters;
      ** every field is of a known type, with a width */
      for (int i = 0; i < db->nfields; i++) {
        for (int k = 0; db->fldtab[i].name[k]; k++)
          if (k >= 10) __builtin_trap();
        const dbffield *f = &db->fldtab[i];
        if (f->len == 0 || s_typewidth(f->type, 1, 0) == 0) __builtin_trap();
        if (f->type == 'C' && f->dec != 0) __builtin_trap();
      }
    } else {
      /* every refusal is explained */
      char why[100];
      f_dbfreason(st, why, sizeof why);
      if (!why[0]) __builtin_trap();
    }
  } catch (const p_exitsignal &) {
  }
  fclose(fp);
  return 0;
}
