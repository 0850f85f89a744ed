/* placeholder: replaced by the module's implementation */
#include "files/fmtimport.h"
char f_stmt[F_STMTMAX + 1] = {};
void f_importfmt(void) {}
int f_readstmt(FILE *fp, int *nlines) { return 0; }
int f_parsestmt(FILE *log, int line) { return 0; }
const char * f_readnum(const char *pos, int *value, FILE *log, int line) { return nullptr; }
int f_importfield(int row, int col, const char *name, int say, FILE *log, int line) { return 0; }
int f_importbox(int row1, int col1, int row2, int col2, int dbl, FILE *log, int line) { return 0; }
void f_stmterror(const char *pos, FILE *log, int line) {}
void f_resetimport(void) {}
