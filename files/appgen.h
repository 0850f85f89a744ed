/*
** appgen.h
** The application around the forms: one Harbour program for the project
** that browses each screen's table and adds, edits, deletes and finds
** its records in the screen's form (its Harbour format file, included).
** Nothing here draws, asks or waits for a key: the commands that write
** and try the program are in appcmd.h, --app in app/batch.cpp.
*/
#ifndef appgen_h
#define appgen_h

#include <stdio.h>

#include "design/model.h"
#include "files/fmtgen.h"
#include "platform/platform.h"

/* Try App copies a table whole up to this many bytes of records, and
** of a larger one the first records that fit */
#define F_APPTRYLIMIT (16L * 1024 * 1024)
/* where a program made for Try App says what stopped it */
#define F_APPWHY "tlrapp.why"

/* The fields of scr page by page, each page's GETs in the order its form
** reads them (s_getorder) and then its other fields in row and column
** order, at most max of them, into out; their count.  page (may be null)
** gets each one's page. */
int f_apporder(const scrinfo *scr, const fldinfo **out, int *page, int max);

/* The heading of fld's column in the browse: the run of text just left
** of it on its row (of page page of scr), without trailing dots, colons
** and blanks; else its field name. */
void f_appheading(const scrinfo *scr, int page, const fldinfo *fld, char *out, int cap);

/* what to make */
typedef struct appspec {
  const char *project;  /* the project's name: the program's comment */
  scrinfo *screens;     /* the screens, in table order */
  int nscreens;
  int codepage;         /* the project's code page, an index of p_cpnames */
  /* the folder the program and the format files go to (null: the
  ** current one); a table named by a relative path keeps it only when
  ** that is the current folder */
  const char *dir;
  /* Try App: the program copies each table into the folder it runs in
  ** (the records of up to F_APPTRYLIMIT bytes) and works on the copies,
  ** and writes what stopped it to F_APPWHY */
  int trycopy;
} appspec;

/* f_appprog results */
#define F_APPOK 0
#define F_APPUNDEFINED 1 /* a screen names a database that is not defined */
/* Writes the program to fp (the caller checks the stream for errors).
** On F_APPUNDEFINED nothing is written and bad gets "SCREEN: DATABASE". */
int f_appprog(FILE *fp, const appspec *apps, char *bad, int badcap);

/* F_APPOK, or F_APPUNDEFINED as f_appprog finds it, writing nothing */
int f_appcheck(const appspec *apps, char *bad, int badcap);

/* Writes the program into the save sv (begun with p_savebegin; the
** caller ends it).  With backup, the first time in the run that its
** content changes, the old file is kept as NAME.PRG.BAK, as f_genwriteto
** keeps a format file's (f_genendof finishes it).  F_GENOK, F_GENNOMEM,
** F_GENNOBAK (errno set), or F_GENOK + 10 + F_APPUNDEFINED when a screen
** names a database that is not defined (bad says which). */
#define F_GENAPPBAD (10 + F_APPUNDEFINED)
int f_appwriteto(p_saving *sv, const appspec *apps, int backup, f_genkeep *k, char *bad,
                 int badcap);

/* Whether the file at path may be replaced by a generated program: 1
** when there is none (by p_fopen's letter-case-blind lookup) or its first
** line is the head comment a generated program starts with, 0 for any
** other file, such as a program of the user's own of that name. */
#define F_APPMARK ", written by Telarion"
int f_appours(const char *path);

/* the program's file name: the project's name and ".PRG" */
void f_appname(char *out, int cap, const char *project);

#endif
