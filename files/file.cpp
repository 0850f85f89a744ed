/* placeholder: replaced by the module's implementation */
#include "files/file.h"
FILE * f_dosfopen(char *path, const char *mode, int ask) { return nullptr; }
[[noreturn]] void f_abort(void) { for(;;){} }
void f_drawstatus(const char *title) {}
int f_closechecked(FILE *fp) { return 0; }
