/*
** box.h
** Boxes, and the rectangle outline that every interactive rectangle
** mode shows while the cursor moves.
*/
#ifndef box_h
#define box_h

/* a cell operation of s_perimcells: save one display cell into two
** bytes, or write two saved bytes back (x, y are model coordinates) */
typedef void (*s_cellop)(int x, int y, unsigned char *two);

#define S_OUTLINESIZE 416
extern unsigned char s_outlinebuf[S_OUTLINESIZE];

void s_sbox(void);
void s_dbox(void);
void s_box(int style);
void s_normalize(unsigned char *left, unsigned char *top, unsigned char *right,
                 unsigned char *bottom);
void s_perimcells(int left, int top, int right, int bottom, unsigned char *save,
                  s_cellop op);
void s_savecell(int x, int y, unsigned char *two);
void s_restorecell(int x, int y, unsigned char *two);
void s_drawoutline(int left, int top, int right, int bottom, int style);
void s_stretchbox(void);
void s_movebox(void);
int s_cursoronbox(void);

#endif
