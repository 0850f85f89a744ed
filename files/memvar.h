/*
** memvar.h
** Memory variables: the field table of the pseudo database M.
*/
#ifndef memvar_h
#define memvar_h

#include "files/dbf.h"

#define F_MAXMEMVARS 256

typedef dbffield memvar;

extern memvar u_memvars[F_MAXMEMVARS];

void f_defmemvar(void);
int f_defmemvarok(void);
void f_delmemvar(void);
int f_delmemvarok(void);
void f_zapmem(void);
/* DEFAULT alone, form choice back to Character */
void f_resetmemvars(void);

#endif
