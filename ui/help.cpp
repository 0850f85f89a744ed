/* placeholder: replaced by the module's implementation */
#include "ui/help.h"
int w_lasthelp = {};
void w_initmenu(void) {}
void w_help(int topic) {}
int w_helppager(const char *lines, int stride, int n, int page) { return 0; }
int w_readhelpindex(FILE *fp) { return 0; }
int w_readtopic(int topic, char *lines) { return 0; }
void w_resethelp(void) {}
