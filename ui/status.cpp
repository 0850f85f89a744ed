/* placeholder: replaced by the module's implementation */
#include "ui/status.h"
void w_updatestatus(int flags) {}
void w_dispmsg(const char *text) {}
void w_dispmsg2(const char *text, int fromleft) {}
void w_settextinfo(const p_textinfo *info) {}
void w_resetstatus(void) {}
