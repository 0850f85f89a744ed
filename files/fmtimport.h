/*
** fmtimport.h
** Format-file import: statements read, parsed and turned into text,
** fields and boxes of a screen.
*/
#ifndef fmtimport_h
#define fmtimport_h

#include <stdio.h>

#define F_STMTMAX 1038

extern char f_stmt[F_STMTMAX + 1];

void f_importfmt(void);
int f_readstmt(FILE *fp, int *nlines);
int f_parsestmt(FILE *log, int line);
const char *f_readnum(const char *pos, int *value, FILE *log, int line);
int f_importfield(int row, int col, const char *name, int say, FILE *log,
                  int line);
int f_importbox(int row1, int col1, int row2, int col2, int dbl, FILE *log,
                int line);
void f_stmterror(const char *pos, FILE *log, int line);
/* forgets the name of the previous import */
void f_resetimport(void);

#endif
