/* placeholder: replaced by the module's implementation */
#include "design/block.h"
pastebuf u_pastebuf = {};
void s_cutblock(void) {}
int s_extractblock(void) { return 0; }
void s_copyblock(void) {}
int s_placeblock(int col, int row) { return 0; }
void s_pasteblock(void) {}
int s_pasteok(void) { return 0; }
void s_resetpaste(void) {}
