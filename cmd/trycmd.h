/*
** trycmd.h
** Try Screen (F9): the current screen compiled with Harbour and run.
*/
#ifndef trycmd_h
#define trycmd_h

void f_tryscreen(void);
/* Try App (Ctrl-F9): the application of the project (files/appgen.h)
** compiled in a private folder and run there on copies of the tables;
** how it ended is said */
void f_tryapp(void);
/* Try App (Ctrl-F9): the application of the project (appgen.h) compiled
** in a private folder and run there on copies of the tables; how it
** ended is said */
void f_tryapp(void);

#endif
