/*
** hbtry.h
** Trying a screen with Harbour: finding the compiler, the small program
** that gives the form copies of its tables and variables and lists what
** was read, compiling it, and reading the compiler's messages back to
** the screen's fields and texts.  Nothing here draws or waits for a key.
*/
#ifndef hbtry_h
#define hbtry_h

#include <stdio.h>

#include "design/model.h"
#include "files/dbf.h"
#include "files/memvar.h"

#define F_HBPATH 1024
/* the program's source and its executable in the private folder */
#define F_HBPRG "tlrtry.prg"
#define F_HBEXE "tlrtry"
#define F_HBLOG "hbmk2.log"

/* Finds hbmk2: TELARION_HARBOUR (a Harbour folder holding bin/hbmk2, or
** the path of hbmk2 itself), then PATH (never the current directory).
** 1 and its path in out; 0 when there is none. */
int f_hbfind(char *out, int cap);
/* what to tell a user who has no Harbour */
extern const char *const f_hbnone;

/* The Harbour function TLR_Why( cWhat, oErr ): what stopped a program,
** in one line, for the programs that Telarion writes around forms. */
extern const char *const f_hbwhy;

/* a name a program may declare: a letter or '_', then letters, digits
** and '_' */
int f_hbident(const char *s);
/* names declared so far, compared without regard to case */
typedef struct hbnames {
  const char *name[F_MAXDBF * 256 + F_MAXMEMVARS];
  int n;
} hbnames;
/* 1 when name is in d already; else it is added (while there is room) */
int f_hbdeclared(hbnames *d, const char *name);
/* "KW NAME, NAME, ... [IN in]" statements of at most eight names each */
void f_hbdeclare(FILE *fp, const char *kw, const char *in, const char *const *names, int count);
/* s as a Harbour literal (f_hbliteral) */
void f_hbputlit(FILE *fp, const char *s);
/* a memory variable's starting value: of its type, as wide as it is */
void f_hbmemvalue(FILE *fp, const memvar *v);

/* "PRIVATE NAME := value" for each of the memory variables vars[0..nv)
** (names of u_memvars), in the order they are defined */
void f_hbprivates(FILE *fp, const char *const *vars, int nv);

/* one table the form works on */
typedef struct hbtable {
  short dbf;             /* its definition in u_dbfiles */
  char alias[11];        /* the work area's name in the form */
  char path[F_HBPATH];   /* the user's table, absolute when it was found */
  char memoext[5];       /* the memo file's extension as found, or "" */
  const char *driver;    /* DBFNTX for .DBT memos, DBFCDX for .FPT */
  unsigned char whole;   /* copied with all its records: a lookup's table */
} hbtable;

/* f_hbtables results */
#define F_HBOK 0
#define F_HBUNDEFINED 1 /* a field names a database that is not defined */
#define F_HBNOFILE 2    /* a table's file is not there */
/* The tables the fields of scr name, in the order first named, into
** t[0..F_MAXDBF).  With needfiles each table's file must exist.  On a
** failure bad gets the database's name (or the path not found). */
int f_hbtables(const scrinfo *scr, int needfiles, hbtable *t, int *n, char *bad, int badcap);
/* the memo driver for a table: DBFNTX beside NAME.DBT, DBFCDX beside
** NAME.FPT (either, DBFNTX, without one); ext gets the memo's extension
** as it is spelled, "" without one */
const char *f_hbmemodriver(const char *table, char *ext, int extcap);

/* Writes the program that tries scr (its format file is fmtname): it
** copies each table's structure and first record into the folder it
** runs in, declares fields and memory variables, includes the form and
** lists the values read.  Its procedure is Main, or entry when given.
** The caller checks the stream for errors. */
void f_hbtryprog(FILE *fp, const scrinfo *scr, const char *fmtname, const hbtable *t, int n,
                 const char *entry = nullptr);
/* Writes scr in the Harbour dialect as dir/fmtname and its program as
** dir/F_HBPRG.  0 when both are written. */
int f_hbtrywrite(const char *dir, const char *fmtname, scrinfo *scr, const hbtable *t, int n);
/* the same with the program as dir/prg, its procedure entry (null: Main) */
int f_hbtrywriteas(const char *dir, const char *fmtname, const char *prg, const char *entry,
                   scrinfo *scr, const hbtable *t, int n);

/* Compiles dir/prg at -w3 -es2 for the terminal, no shell, in dir, the
** compiler's output in dir/F_HBLOG, into the program dir/NAME (prg
** without its extension).  The compiler's exit status; -1 when it could
** not be started (errno says why); F_HBNOPROG when it ended with 0 but
** made no program. */
#define F_HBNOPROG (-2)
int f_hbcompile(const char *hbmk2, const char *dir, const char *prg);
/* the same with dir/prgs[0..n) compiled into one program (the first
** holding its start), jobs of the C compiler's runs at once */
int f_hbcompileall(const char *hbmk2, const char *dir, const char *const *prgs, int n, int jobs);

/* one message of the compiler */
typedef struct hbmsg {
  char file[64];  /* the source named, "" for the linker and the rest */
  int line;       /* its line, 0 without one */
  char text[240]; /* "Error E0030  Syntax error ..." */
} hbmsg;
/* The messages of a compiler log, those with a file and line first, at
** most max; the count. */
int f_hbmessages(const char *logpath, hbmsg *m, int max);

/* Where line (from 1) of the generated file fmtpath came from: stmt gets
** the statement that ends there (its lines joined by line feeds: the
** compiler names the last line of a statement), where the item of scr
** it was written for ("field
** CUSTOMER->NAME, page 1, row 4, column 20") or "" when it was no
** item's.  1 then; 0 when the file has no such line (or cannot be read),
** F_HBTOOBIG when it is larger than F_HBMAXFMT (more than a screen ever
** writes), M_NOMEM when there is no memory to read it. */
#define F_HBMAXFMT (1L << 24)
#define F_HBTOOBIG 2
int f_hbwhere(const char *fmtpath, int line, const scrinfo *scr, char *stmt, int stmtcap,
              char *where, int wherecap);

#endif
