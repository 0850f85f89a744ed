/*
** memvar.cpp
** Memory variables: the field table of the pseudo database M (entry 0
** of u_dbfiles).  Entry 0 of the table is DEFAULT, C, 10, which can
** never be deleted.
*/
#include "files/memvar.h"

#include <stdio.h>
#include <string.h>

#include "design/model.h"

int u_memvartype;

void f_resetmemvars(void) {
  memset(u_memvars, 0, sizeof u_memvars);
  snprintf(u_memvars[0].name, sizeof u_memvars[0].name, "DEFAULT");
  u_memvars[0].type = 'C';
  u_memvars[0].len = 10;
  u_dbfiles[0].fldtab = u_memvars;
  u_dbfiles[0].nfields = 1;
  u_dbfiles[0].nextfield = 0;
  u_memvartype = 0;
}
