/* placeholder: replaced by the module's implementation */
#include "design/model.h"
scrinfo u_screens[S_MAXSCREENS] = {};
short u_scrsdefined = {};
scrinfo *u_scrptr = {};
pageinfo *u_pageptr = {};
fldinfo *u_fldptr = {};
boxinfo *u_boxptr = {};
short u_currx, u_curry = {};
char u_tlrfname[13] = {};
short u_changed = {};
short u_insmode = {};
char canvas[S_ROWS][S_COLS + 1] = {};
short u_canvasdirty = {};
void s_compressline(char *dst, const char *src) {}
void s_expandline(char *dst, const char *src) {}
void s_blankscreencpy(void) {}
void s_compressscreen(void) {}
void s_expandscreen(void) {}
void s_initscr(scrinfo *scr, const char *name, const char *comment) {}
void s_freefield(fldinfo *fld) {}
void s_freefldlist(fldinfo **head) {}
void s_freeboxlist(boxinfo **head) {}
void s_freetxtlist(txtline **head) {}
void s_freepage(pageinfo *page) {}
void s_freescreen(scrinfo *scr) {}
int s_createtext(int row, int col, const char *text, FILE *log, int line) { return 0; }
int s_scrnameok(const char *name) { return 0; }
const char * s_optstring(const fldopts *opts, int i) { return nullptr; }
int s_optsize(const fldopts *opts) { return 0; }
void s_datetext(char out[25]) {}
void s_resetmodel(void) {}
