/*
** trycmd.h
** Try Screen (F9): the current screen compiled with Harbour and run.
*/
#ifndef trycmd_h
#define trycmd_h

void f_tryscreen(void);

#endif
