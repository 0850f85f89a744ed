/*
** project.h
** The project file (.TLF): tagged binary items, read, write, clear.
*/
#ifndef project_h
#define project_h

#include <stdio.h>

#define F_TLFSIG "TELAR V2.00 TLF"

void f_readtlr(void);
void f_writetlr(void);
void f_writetlras(void);
void f_clearall(void);
void f_deldefs(void);
int f_readproject(FILE *fp, FILE *log);
/* 0 when every byte was written */
int f_writeproject(FILE *fp);
void f_skipitem(int tag, FILE *fp);

#endif
