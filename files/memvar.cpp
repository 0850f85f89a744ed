/* placeholder: replaced by the module's implementation */
#include "files/memvar.h"
memvar u_memvars[F_MAXMEMVARS] = {};
void f_defmemvar(void) {}
int f_defmemvarok(void) { return 0; }
void f_delmemvar(void) {}
int f_delmemvarok(void) { return 0; }
void f_zapmem(void) {}
void f_resetmemvars(void) {}
