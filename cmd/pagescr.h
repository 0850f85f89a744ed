/*
** pagescr.h
** The page and screen entries of the Page/Scr menu and Quick Gen.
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
/* GET Order: the places of the current page's GETs shown and changed;
** its menu entry is enabled where the page has a GET */
void s_getordermode(void);
int s_getorderok(void);
/* the settings of Quick Gen back to their start-up values */
void s_resetquickgen(void);

#endif
