/* placeholder: replaced by the module's implementation */
#include "design/quickgen.h"
void s_quickgen(void) {}
int s_selectdbf(void) { return 0; }
void s_resetquickgen(void) {}
