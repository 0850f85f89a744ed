/*
** memvar.h
** Memory variables: the field table of the pseudo database M.
*/
#ifndef memvar_h
#define memvar_h

#include "files/dbf.h"

void f_defmemvar(void);
int f_defmemvarok(void);
void f_delmemvar(void);
int f_delmemvarok(void);
void f_zapmem(void);
/* DEFAULT alone, form choice back to Character */
void f_resetmemvars(void);

#endif
