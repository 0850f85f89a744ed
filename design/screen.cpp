/* placeholder: replaced by the module's implementation */
#include "design/screen.h"
[[noreturn]] void s_design(void) { for(;;){} }
int s_cursorkey(int key, int designmode) { return 0; }
fldinfo * s_getfldptr(void) { return nullptr; }
boxinfo * s_getboxptr(void) { return nullptr; }
void s_typechar(int ch) {}
void s_delchar(void) {}
void s_delbox(void) {}
void s_drawscreen(int first, int last) {}
void s_designturn(void) {}
