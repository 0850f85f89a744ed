/*
** fieldcmd.h
** The field commands: Get Field, Edit Field, Move Field, Del Field.
*/
#ifndef fieldcmd_h
#define fieldcmd_h

void s_getfield(void);
void s_editfield(void);
void s_movefield(void);
void s_delfield(void);
int s_cursoronfld(void);

#endif
