/*
** help.h
** The help file TELAR.HLP and the help window.
**
** TELAR.HLP, little-endian: the 16 characters of W_HLPSIG, one byte not
** examined, N (int16), N index entries of 8 bytes (topic int16, offset
** int32, nlines int16), and the line records the offsets point at: a
** length L (int16) and L bytes of text.  The reader keeps at most
** W_MAXTOPICS entries, at most W_MAXLINES lines of a topic and at most
** W_LINELEN characters of a line, whatever the file says.
*/
#ifndef help_h
#define help_h

#include <stdio.h>

#define W_HLPSIG "TELAR V2.00 HELP"
#define W_MAXTOPICS 50
#define W_MAXLINES 50
#define W_LINELEN 51
#define W_HLPSTRIDE 52   /* bytes per line in a topic buffer */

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
** w_initmenu; bounded whatever the bytes.  On 0 fp becomes the help file
** (w_resethelp closes it); otherwise the index is empty and fp stays the
** caller's. */
int w_readhelpindex(FILE *fp);
/* Reads the lines of topic into lines (W_MAXLINES rows of 52 bytes, each
** NUL-terminated) from the open help file; returns the number of lines,
** or -1 when the topic is not in the index.  Bounded whatever the bytes. */
int w_readtopic(int topic, char *lines);
/* the index as read: sets *index to its first entry, returns the count */
int w_helpindex(const hlpentry **index);
/* closes the help file and forgets the index and w_lasthelp */
void w_resethelp(void);

#endif
