/* placeholder: replaced by the module's implementation */
#include "files/dbf.h"
dbfinfo u_dbfiles[F_MAXDBF] = {};
short u_dbfsdefined = {};
short u_currdbfile = {};
void f_readdbfile(void) {}
int f_dbopenok(void) { return 0; }
int f_readdbfhdr(FILE *fp, const char *name, const char *path) { return 0; }
void f_changedbf(void) {}
void f_deldbf(void) {}
int f_finddbf(const char *name) { return 0; }
void f_resetdbf(void) {}
