/*
** memvar.h
** Memory variables: the field table of the pseudo database M.  The
** commands that define and delete them are in cmd/dbfmenu.h.
*/
#ifndef memvar_h
#define memvar_h

#include "files/dbf.h"

#define F_MAXMEMVARS 256

typedef dbffield memvar;

extern memvar u_memvars[F_MAXMEMVARS];
/* the type Def Mem chose last, which it offers first: an index of
** Character, Numeric, Float, Date, Logical */
extern int u_memvartype;

/* DEFAULT alone, Character offered first */
void f_resetmemvars(void);

#endif
