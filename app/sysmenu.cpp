/* placeholder: replaced by the module's implementation */
#include "app/sysmenu.h"
void m_about(void) {}
void m_coreleft(void) {}
void m_shell(void) {}
void m_quit(void) {}
