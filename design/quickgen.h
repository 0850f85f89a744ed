/*
** quickgen.h
** Quick generation of a screen from the current database, and the
** choice of the current database.
*/
#ifndef quickgen_h
#define quickgen_h

void s_quickgen(void);
int s_selectdbf(void);
/* the settings back to their start-up values */
void s_resetquickgen(void);

#endif
