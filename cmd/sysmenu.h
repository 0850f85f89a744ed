/*
** sysmenu.h
** The System menu: about, free memory, code page, command shell, quit.
*/
#ifndef sysmenu_h
#define sysmenu_h

void m_about(void);
void m_coreleft(void);
/* chooses the code page of the project's text and converts the text */
void m_codepage(void);
void m_shell(void);
void m_quit(void);

#endif
