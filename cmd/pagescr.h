/*
** pagescr.h
** The page and screen entries of the Page/Scr menu, Quick Gen, and the
** choice of the current database.
*/
#ifndef pagescr_h
#define pagescr_h

void s_inspagafter(void);
void s_inspagbefore(void);
void s_inspage(int after);
void s_delpage(void);
void s_pageup(void);
void s_pagedown(void);
void s_createscreen(void);
void s_delscreen(void);
void s_renamescreen(void);
void s_movetoscreen(void);
void s_editcomment(void);
void s_quickgen(void);
/* the settings of Quick Gen back to their start-up values */
void s_resetquickgen(void);
/* the current database chosen from a list: its index, -1 on Esc */
int s_selectdbf(void);

#endif
