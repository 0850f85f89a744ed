/* placeholder: replaced by the module's implementation */
#include "ui/input.h"
int w_mousepresent = {};
int w_getch(int topic, int mode) { return 0; }
void w_initmouse(void) {}
void w_showmouse(void) {}
void w_hidemouse(void) {}
void w_resetinput(void) {}
