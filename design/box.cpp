/* placeholder: replaced by the module's implementation */
#include "design/box.h"
unsigned char s_outlinebuf[S_OUTLINESIZE] = {};
void s_sbox(void) {}
void s_dbox(void) {}
void s_box(int style) {}
void s_normalize(unsigned char *left, unsigned char *top, unsigned char *right, unsigned char *bottom) {}
void s_perimcells(int left, int top, int right, int bottom, unsigned char *save, s_cellop op) {}
void s_savecell(int x, int y, unsigned char *two) {}
void s_restorecell(int x, int y, unsigned char *two) {}
void s_drawoutline(int left, int top, int right, int bottom, int style) {}
void s_stretchbox(void) {}
void s_movebox(void) {}
int s_cursoronbox(void) { return 0; }
