/*
** sysmenu.h
** The System menu: about, free memory, command shell, quit.
*/
#ifndef sysmenu_h
#define sysmenu_h

void m_about(void);
void m_coreleft(void);
void m_shell(void);
void m_quit(void);

#endif
