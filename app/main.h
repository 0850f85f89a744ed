/*
** main.h
** Start-up and the reset of every global of the program; the
** configuration record is in config.h.
*/
#ifndef main_h
#define main_h

#include "app/config.h"

/* start-up: everything main does, from the title to the design loop */
[[noreturn]] void main_start(int argc, char **argv);
/* puts every global of the program back to its start-up state: u_def to
** its built-in values, u_telarpath to the program's directory, every
** module's globals through its reset procedure, the allocation hook off */
void u_resetall(void);

#endif
