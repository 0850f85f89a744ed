/*
** config.h
** Reading TELAR.CFG into the configuration record u_def.
*/
#ifndef config_h
#define config_h

#include <stdio.h>

#include "design/config.h"

/* what the last read of TELAR.CFG did not understand: lines ending in
** '\n', empty when nothing; start-up shows it, the batch run prints it */
extern char u_cfgnote[512];

/* puts u_def back to its built-in values and empties u_cfgnote */
void u_resetdef(void);
/* Reads TELAR.CFG from fp into u_def, bounded whatever the bytes: line 1
** eight hexadecimal colours, line 2 six decimal numbers, then name=value
** settings in any order (a bare dbase or harbour third line is the
** dialect).  An unknown name or a value not understood is noted in
** u_cfgnote and changes nothing; of two equal names the last holds. */
void main_readcfg(FILE *fp);
/* looks for TELAR.CFG in the current directory, then beside the program */
void main_loadcfg(void);

#endif
