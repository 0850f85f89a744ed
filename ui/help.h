/*
** help.h
** The help file TELAR.HLP and the help window.
*/
#ifndef help_h
#define help_h

#include <stdio.h>

#define W_HLPSIG "TELAR V2.00 HELP"
#define W_MAXTOPICS 50
#define W_MAXLINES 50
#define W_LINELEN 51

typedef struct hlpentry {
  short topic;
  long offset;
  short nlines;
} hlpentry;

extern int w_lasthelp;

void w_initmenu(void);
void w_help(int topic);
int w_helppager(const char *lines, int stride, int n, int page);
/* Reads a help file's signature and index from fp.  0 when it is sound,
** 1 when it cannot be read, 2 when its signature is wrong.  Used by
** w_initmenu; bounded whatever the bytes. */
int w_readhelpindex(FILE *fp);
/* Reads the lines of topic into lines (W_MAXLINES rows of 52 bytes, each
** NUL-terminated) from the open help file; returns the number of lines,
** or -1 when the topic is not in the index.  Bounded whatever the bytes. */
int w_readtopic(int topic, char *lines);
/* closes the help file and forgets the index and w_lasthelp */
void w_resethelp(void);

#endif
