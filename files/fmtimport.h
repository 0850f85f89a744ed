/*
** fmtimport.h
** Format-file import: statements read, parsed and turned into text,
** fields and boxes of a screen.
*/
#ifndef fmtimport_h
#define fmtimport_h

#include <stdio.h>

#define F_STMTMAX 1038

/* the statement last read, continuation lines joined, NUL-terminated */
extern char f_stmt[F_STMTMAX + 1];
/* lines passed before the statement last read (kept also when it was
** too long, so that its first line can be named) */
extern int f_stmtskipped;

void f_importfmt(void);
/* Reads the next statement into f_stmt: returns the lines passed before
** it, -1 at the end of the file, -2 when it is longer than F_STMTMAX;
** *nlines gets the lines the statement spans. */
int f_readstmt(FILE *fp, int *nlines);
/* interprets f_stmt; line: where it starts.  0 accepted, 1 warning,
** 2 error (the import stops) */
int f_parsestmt(FILE *log, int line);
/* pos points into f_stmt; null after reporting a syntax error */
const char *f_readnum(const char *pos, int *value, FILE *log, int line);
int f_importfield(int row, int col, const char *name, int say, FILE *log,
                  int line);
int f_importbox(int row1, int col1, int row2, int col2, int dbl, FILE *log,
                int line);
/* pos points into f_stmt */
void f_stmterror(const char *pos, FILE *log, int line);
/* forgets the name of the previous import */
void f_resetimport(void);

#endif
