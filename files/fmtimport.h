/*
** fmtimport.h
** Format-file import: the statements of a format or program file read,
** parsed and turned into text, fields, boxes and pages of the current
** screen.  Nothing here draws or waits: the lines the status window
** shows are handed to a function of the caller's, and the command with
** its dialogs is f_importfmt (cmd/filemenu.h).
*/
#ifndef fmtimport_h
#define fmtimport_h

#include <stdio.h>

#include "design/model.h"

/* the longest statement, counted as read (tabs as one character) */
#define F_STMTMAX 1038
/* its room once tabs are expanded */
#define F_STMTBUF (F_STMTMAX * 8)

#define F_MAXNOTES 16
#define F_NOTELEN 200

/* shows a line of the import's progress; mark >= 0 puts the character at
** that offset of text in the error colour */
typedef void (*f_fmtshow)(const char *text, int mark);

/* The state of one import, passed along. */
typedef struct f_fmtreader {
  FILE *fp;
  FILE *log;          /* warnings; may be null */
  f_fmtshow show;     /* may be null */
  char stmt[F_STMTBUF + 1]; /* the statement last read, NUL-terminated */
  int line;           /* the line being read (1 = the first) */
  int first;          /* the line the statement last read begins on */
  int nlines;         /* the lines it spans */
  int skipped;        /* lines passed before it */
  int col;            /* column on the line being read, for tabs */
  int hb;             /* a Harbour form: CLS starts and READ ends each page */
  /* the standard colour a SET COLOR TO or SetColor() set for what is
  ** drawn after it; empty: the default */
  char color[S_COLORLEN + 1];
  int program;        /* the file clears the screen: it is a program's */
  int pageended;      /* a READ ended the page; the next is made on demand */
  int placed;         /* the current page holds something from the file */
  int leftout;        /* statements left out */
  int toolong;        /* the line of a statement over the limit, else 0 */
  fldinfo *lastfld;   /* the field the last statement made */
  int lastroom;       /* the cells it may take on its row */
  char notes[F_MAXNOTES][F_NOTELEN + 1]; /* comment lines since then */
  int nnotes;
  int getseq;         /* GETs made on the current page so far */
} f_fmtreader;

/* a reader of fp into the current screen, at the file's first line */
void f_fmtbegin(f_fmtreader *rd, FILE *fp, FILE *log, f_fmtshow show);
/* Reads the next statement into rd->stmt: returns the lines passed
** before it, -1 at the end of the file, -2 when it is longer than
** F_STMTMAX (rd->first then names its line). */
int f_readstmt(f_fmtreader *rd);
/* interprets rd->stmt, which begins on rd->first: 0 accepted, 1 with a
** warning or left out, 2 the import cannot go on */
int f_parsestmt(f_fmtreader *rd);
/* Reads the whole file (or up to a statement that stops it) into the
** current screen; returns the highest level seen.  The screen's dialect
** becomes the file's. */
int f_fmtread(f_fmtreader *rd);

/* a file whose name does not end in .FMT holds a program's code, whose
** READs do not clear the screen (f_fmtreader.program) */
int f_isprogram(const char *name);

#endif
