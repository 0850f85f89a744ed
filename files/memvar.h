/*
** memvar.h
** Memory variables: the field table of the pseudo database M.  The
** commands that define and delete them are in cmd/dbfmenu.h.
*/
#ifndef memvar_h
#define memvar_h

#include "files/dbf.h"

/* the type Def Mem chose last, which it offers first: an index of
** Character, Numeric, Float, Date, Logical */
extern int u_memvartype;

/* DEFAULT alone, Character offered first */
void f_resetmemvars(void);

#endif
