/*
** fmtgen.h
** Format-file generation and the per-screen generation options.
*/
#ifndef fmtgen_h
#define fmtgen_h

#include <stdio.h>
#include "design/model.h"

void f_genfmt(void);
void f_genfmtall(void);
void f_setgenopts(void);
void f_fmtscreen(FILE *fp, scrinfo *scr);
void f_fmtfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias);
void f_fmttext(FILE *fp, int row, int from, int to, const char *line);
void f_fmtbox(FILE *fp, const boxinfo *box);

#endif
