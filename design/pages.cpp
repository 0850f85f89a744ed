/* placeholder: replaced by the module's implementation */
#include "design/pages.h"
void s_inspagafter(void) {}
void s_inspagbefore(void) {}
void s_inspage(int after) {}
void s_delpage(void) {}
void s_pageup(void) {}
void s_pagedown(void) {}
void s_createscreen(void) {}
void s_delscreen(void) {}
void s_renamescreen(void) {}
void s_movetoscreen(void) {}
void s_editcomment(void) {}
int s_inspageok(void) { return 0; }
int s_pageupok(void) { return 0; }
int s_pagedownok(void) { return 0; }
int s_createscrok(void) { return 0; }
int s_movetoscrok(void) { return 0; }
