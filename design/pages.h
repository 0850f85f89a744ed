/*
** pages.h
** Screens and pages as the model holds them: insert, delete and turn
** pages; create, delete and switch screens; the name rule.  The canvas
** is stored first; the caller shows the page after.
*/
#ifndef pages_h
#define pages_h

/* a new empty page after the current one (after set) or before it,
** made current; 1 when the screen has all its pages */
int s_addpage(int after);
/* the current page deleted; the last one left is emptied instead */
void s_droppage(void);
/* the page delta pages on made current; 1 when there is none */
int s_turnpage(int delta);
/* 0 when name may name a new screen, else the error: 410 a name
** against the rule, 400 one that a screen has */
int s_newnameok(const char *name);
/* a new screen named name at the end of the table, made current; its
** error (s_newnameok), or 1 when the table is full */
int s_newscreen(const char *name);
/* the current screen deleted; the only one is emptied as NONAME instead */
void s_dropscreen(void);
/* screen i made current */
void s_goscreen(int i);
int s_inspageok(void);
int s_pageupok(void);
int s_pagedownok(void);
int s_createscrok(void);
int s_movetoscrok(void);

#endif
