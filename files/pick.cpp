/* placeholder: replaced by the module's implementation */
#include "files/pick.h"
void f_readpickfile(FILE *fp) {}
void f_writepickfile(void) {}
