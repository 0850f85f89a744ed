/* placeholder: replaced by the module's implementation */
#include "design/lineops.h"
void s_centertext(void) {}
void s_insline(void) {}
void s_delline(void) {}
void s_importtext(void) {}
