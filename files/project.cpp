/* placeholder: replaced by the module's implementation */
#include "files/project.h"
void f_readtlr(void) {}
void f_writetlr(void) {}
void f_writetlras(void) {}
void f_clearall(void) {}
void f_deldefs(void) {}
int f_readproject(FILE *fp, FILE *log) { return 0; }
int f_writeproject(FILE *fp) { return 0; }
void f_skipitem(int tag, FILE *fp) {}
