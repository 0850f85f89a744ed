/* placeholder: replaced by the module's implementation */
#include "app/main.h"
telardef u_def = {};
char u_telarpath[1024] = {};
[[noreturn]] void main_start(int argc, char **argv) { for(;;){} }
void main_readcfg(FILE *fp) {}
void main_loadcfg(void) {}
void u_resetall(void) {}
