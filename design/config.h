/*
** config.h
** The configuration record u_def and the program's directory.  Every
** module that draws or takes a default reads them; TELAR.CFG fills the
** record at start-up.  This header depends on nothing else of the program.
*/
#ifndef design_config_h
#define design_config_h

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

/* the record's built-in values, before any TELAR.CFG */
extern const telardef u_builtindef;

#endif
