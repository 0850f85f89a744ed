/*
** dbfmenu.h
** The Fld/DBF menu's commands on definitions: Read DBF, Sel DBF, Del
** DBF, Change DBF, Def Mem, Del Memory, Zap Memory, with the predicates
** that enable them.
*/
#ifndef dbfmenu_h
#define dbfmenu_h

void f_readdbfile(void);
int f_dbopenok(void);
/* chooses the current database (the list Quick Gen shows too) */
void f_seldbf(void);
/* the current database chosen from a list: its index, -1 on Esc */
int s_selectdbf(void);
void f_changedbf(void);
void f_deldbf(void);
void f_defmemvar(void);
int f_defmemvarok(void);
void f_delmemvar(void);
int f_delmemvarok(void);
void f_zapmem(void);

#endif
