/*
** input.h
** The one reader of keys: keyboard and mouse merged into one stream of
** key codes, with F1, Shift-F1 and Ins handled on the way.
*/
#ifndef input_h
#define input_h

/* mouse modes of w_getch */
#define W_MNONE 0     /* message boxes, pagers */
#define W_MDESIGN 1   /* design area and its interactive modes */
#define W_MMENU 2     /* menu bar and pull-downs */
#define W_MHORIZ 3    /* line editor, forms, question boxes */
#define W_MVERT 4     /* choice lists */

extern int w_mousepresent;

int w_getch(int topic, int mode);
void w_initmouse(void);
void w_showmouse(void);
void w_hidemouse(void);
/* back to the start-up state: no mouse, accumulators 0 */
void w_resetinput(void);

#endif
