/*
** gencmd.h
** The commands that write format files, and the generation options.
*/
#ifndef gencmd_h
#define gencmd_h

/* the current screen's NAME.FMT; every screen's; a failed write is
** reported in a message box */
void f_genfmt(void);
void f_genfmtall(void);
/* Gen App: every screen's file in the Harbour dialect and PROJECT.PRG,
** the program around them */
void f_genapp(void);
/* the form of the current screen's genflags, alias and dialect */
void f_setgenopts(void);

#endif
