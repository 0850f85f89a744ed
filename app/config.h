/*
** config.h
** The configuration record u_def, read from TELAR.CFG, and the program's
** directory.  Every module that draws or takes a default reads them; this
** header depends on nothing else of the program.
*/
#ifndef config_h
#define config_h

#include <stdio.h>

typedef struct telardef {
  unsigned char designattr, errattr, hotattr, offattr;
  unsigned char normattr, helpattr, selattr, infoattr;
  short mousedelay;
  short defaction;
  short defaliasopt;
  short defgenflags;
  short anchored;
  short fmtwidth;
  short defdialect; /* format-file dialect of new screens: 0 dBASE, 1 Harbour */
  short codepage;   /* code page of new projects: an index into p_cpnames */
  short newrows, newcols; /* the size of new screens */
} telardef;

extern telardef u_def;
extern char u_telarpath[1024];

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
