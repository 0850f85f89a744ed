/*
** genopts.h
** Page/Scr, Set Gen Opt: the generation options and size of a screen.
*/
#ifndef genopts_h
#define genopts_h

/* the form of the current screen's genflags, alias, dialect, encoding
** and size */
void f_setgenopts(void);

#endif
