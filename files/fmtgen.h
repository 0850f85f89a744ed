/*
** fmtgen.h
** Format-file generation and the per-screen generation options.
*/
#ifndef fmtgen_h
#define fmtgen_h

#include <stdio.h>
#include "design/model.h"

/* the current screen's NAME.FMT; every screen's; a failed write is
** reported in a message box */
void f_genfmt(void);
void f_genfmtall(void);
/* the form of the current screen's genflags and alias */
void f_setgenopts(void);
/* every page of scr: text and fields row by row, then boxes, READ
** between pages; the caller checks the stream for errors */
void f_fmtscreen(FILE *fp, scrinfo *scr);
void f_fmtfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias);
/* the text of line[from..to), without leading and trailing spaces */
void f_fmttext(FILE *fp, int row, int from, int to, const char *line);
void f_fmtbox(FILE *fp, const boxinfo *box);

#endif
