/*
** main.h
** Start-up, the configuration record and the program's directory.
*/
#ifndef main_h
#define main_h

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
} telardef;

extern telardef u_def;
extern char u_telarpath[1024];

/* start-up: everything main does, from the title to the design loop */
[[noreturn]] void main_start(int argc, char **argv);
/* reads TELAR.CFG from fp into u_def (bounded whatever the bytes) */
void main_readcfg(FILE *fp);
/* looks for TELAR.CFG in the current directory, then beside the program */
void main_loadcfg(void);
/* puts every global of the program back to its start-up state: u_def to
** its built-in values, u_telarpath to the program's directory, every
** module's globals through its reset procedure, the allocation hook off */
void u_resetall(void);

#endif
