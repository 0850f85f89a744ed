/*
** fmtgen.h
** Format-file generation: the statements of a screen in its dialect,
** written to a stream.  Never draws, and reads the screen it is given
** as its pages are stored: the command stores the page being edited
** first.  The commands are in cmd/filemenu.h.
*/
#ifndef fmtgen_h
#define fmtgen_h

#include <stdio.h>
#include "design/model.h"
#include "platform/platform.h"

/* dialects of a generated file (scrinfo.dialect) */
#define F_DBASE 0
#define F_HARBOUR 1

/* what one generated file holds */
typedef struct fmtcount {
  int pages, fields, boxes;
} fmtcount;

/* In the Harbour form the error text of a failed valid check goes to the
** message row below the screen, whose own message the read puts back:
** the check is written cond + HEAD + error text + TAIL, HEAD with the
** screen's rows (the message row), TAIL with its columns. */
#define F_HBERRHEAD " .OR. ( hb_DispOutAt( %d, 0, PadC( "
#define F_HBERRTAIL ", %d ) ), .F. )"

/* the names of the dialects, for forms and messages */
extern const char *const f_dialects[];

/* Every page of scr, of its size (scr->rows x scr->cols), in dialect:
** text and fields row by row, then boxes, READ between pages; the text
** in code page cp (an index of p_cpnames, as u_codepage).  count (may be
** null) gets what was written; the caller checks the stream for errors. */
void f_fmtgen(FILE *fp, scrinfo *scr, int dialect, int cp, fmtcount *count);

/* f_genwriteto writes scr's file in dialect and code page cp (as
** f_fmtgen) to the stream of a save begun with p_savebegin (the caller
** ends it).  With backup, the first time in the run that the file's
** content changes, its old content is kept in k, to become NAME.FMT.BAK
** (p_keepold; f_genendof finishes it: when the save succeeded, saved, the
** old content becomes the backup, else it goes).  Saves that end together
** each keep theirs in a record of their own.  F_GENNOBAK: the old content
** could not be kept (errno set), so the old file must stay.  F_GENNOMEM:
** the new content could not be made for want of memory (and is the
** commands' too: the page being edited could not be stored), so nothing
** was written. */
#define F_BAKEXT ".BAK" /* the old content's name: the file's and this */
#define F_GENOK 0
#define F_GENNOMEM 1
#define F_GENNOBAK 2
typedef struct f_genkeep {
  char pending[sizeof ((p_saving *)nullptr)->path + 16];
  unsigned long long hash;
} f_genkeep;
int f_genwriteto(p_saving *sv, scrinfo *scr, int dialect, int cp, int backup, fmtcount *count,
                 f_genkeep *k);
void f_genendof(f_genkeep *k, int saved);
/* The backup of f_genwriteto for any generated file: with backup, the
** first time in the run that the file at sv->path changes, its old
** content is kept in k.  same(old, arg) tells whether the old file holds
** the new content already.  F_GENOK or F_GENNOBAK. */
int f_genkeepold(p_saving *sv, int backup, int (*same)(FILE *old, void *arg), void *arg,
                 f_genkeep *k);
/* forgets which files this run has kept the old content of */
void f_resetgen(void);
/* the Harbour forms of a field statement (of a 24 x 80 screen) and of
** background text */
void f_hbfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias);
void f_hbtext(FILE *fp, int row, int from, int to, const char *line);
/* Writes a Harbour literal of text[0..n) into out (cap bytes): between
** double quotes, or single quotes or brackets when the text holds a double
** quote, or as a concatenation when it holds all three delimiters.
** Returns the length written (the text is cut to fit). */
int f_hbliteral(char *out, int cap, const char *text, int n);
/* the form of scr shows messages on the row below it: a GET of one of
** its first pages pages has a MESSAGE, a RANGE, or a VALID with an
** ERROR text */
int f_hbshowsmsgs(const scrinfo *scr, int pages);
/* stmt is one of the lines a Harbour form is built of (the loop of its
** pages, the scoreboard kept), blanks around it aside */
int f_hbiscontrol(const char *stmt);
/* Parts of a Harbour field statement that the import knows and takes
** back out: the message of a range refused when the field has no error
** text (lo or hi may be empty); the WHEN that opens the window of a memo
** of more than one line; the SEND that edits a memo's first line in a
** padded copy; the SEND that gives the memo's window (kept on a screen
** of rows x cols) and the memo. */
void f_hbrangemsg(char *out, int cap, const char *lo, const char *hi);
/* The check of a Harbour GET: the range (lo, hi), the VALID and the
** error text, in Harbour's form, as one condition that shows on the row
** below the screen why a value is refused; empty when there is none. */
void f_hbcheck(char *cond, int cap, const char *var, const char *lo, const char *hi,
               const char *valid, const char *error, int rows, int cols);
void f_hbmemowhen(char *out, int cap, const char *var, const fldinfo *fld);
void f_hbmemoblock(char *out, int cap, const char *var);
void f_hbmemocargo(char *out, int cap, const char *var, const fldinfo *fld,
                   int rows = S_DEFROWS, int cols = S_DEFCOLS);
/* A label of a control as Harbour literals: "&" + "Married" where a
** name follows the '&' of a hot letter, which in one literal would be a
** macro; a label without one is one literal. */
void f_hblabel(char *out, int cap, const char *s);
/* The arguments a Harbour form hands its lookup blocks for fld: table,
** key field and field shown as literals, then where the field shown
** stands (a GET), or the GET's width (a list); returns their length. */
int f_hblookupargs(char *out, int cap, const fldinfo *fld);
/* The dBASE form of a control: the check of its values that its VALID
** ends with, and the comment line below its GET that names the control
** ("* CONTROL RADIOGROUP VALUES ..."), or with lookup set its lookup
** ("* LOOKUP table key shown"); an empty line when there is none. */
void f_dbvalues(char *out, int cap, const char *var, const fldinfo *fld);
void f_ctlnote(char *out, int cap, const fldinfo *fld, int lookup);
/* the message after writing a file: "NAME.FMT: 2 pages, 14 fields, 3 boxes" */
void f_countmsg(char *out, int cap, const char *path, const fmtcount *count);
void f_fmtfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias);
/* the text of line[from..to), without leading and trailing spaces */
void f_fmttext(FILE *fp, int row, int from, int to, const char *line);
void f_fmtbox(FILE *fp, const boxinfo *box);
/* The field's name as a file of that dialect writes it, alias prefix
** included, into out (cut to cap - 1 characters); returns its length.
** Generation and import both name fields through it. */
#define F_NAMELEN 48 /* room for any name it makes */
int f_genname(const fldinfo *fld, int genflags, const char *alias, int dialect, char *out,
              int cap);

#endif
