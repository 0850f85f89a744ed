/*
** pages.h
** Screens and pages: create, delete, rename, switch, comment; insert,
** delete and page through pages.
*/
#ifndef pages_h
#define pages_h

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
int s_inspageok(void);
int s_pageupok(void);
int s_pagedownok(void);
int s_createscrok(void);
int s_movetoscrok(void);

#endif
