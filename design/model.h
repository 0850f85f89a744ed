/*
** model.h
** The design model: screens, pages, fields, boxes, background text,
** the canvas of the current page, and the globals that name where the
** user is.  Model coordinates are 0-based: columns 0..cols-1, rows
** 0..rows-1 of the screen (24 x 80 unless it says otherwise); model cell
** (x, y) is shown at console cell (x + 1, y + 1) less the view's scroll.
*/
#ifndef model_h
#define model_h

#include <stdio.h>

#define S_MAXSCREENS 25
#define S_MAXPAGES 10
#define S_DEFROWS 24   /* the size of a screen that says nothing else */
#define S_DEFCOLS 80
#define S_MINROWS 1
#define S_MINCOLS 1
#define S_MAXROWS 100
#define S_MAXCOLS 250
#define S_NOPTS 12
#define S_OPTLEN 150
#define S_NODEC 0xFF /* a field's decimals when no table defines it */
#define S_PATHLEN 260
#define S_COLORLEN 31
#define S_KEYLEN 100 /* the index key of a screen's application */

/* option strings of a field, in block order */
#define S_OPTPICTURE 0
#define S_OPTFUNCTION 1
#define S_OPTLOWRANGE 2
#define S_OPTHIGHRANGE 3
#define S_OPTVALID 4
#define S_OPTERROR 5
#define S_OPTWHEN 6
#define S_OPTDEFAULT 7
#define S_OPTMESSAGE 8
#define S_OPTOTHER1 9
#define S_OPTOTHER2 10
#define S_OPTOTHER3 11

/* the option block of a field: twelve NUL-terminated strings end to end
** in one allocation of (sum of lengths) + 12 bytes */
typedef char fldopts;

/* the control a GET is read with */
#define S_CTLGET 0    /* a plain GET */
#define S_CTLCHECK 1  /* a check box, of a logical field */
#define S_CTLRADIO 2  /* radio buttons, one per value */
#define S_CTLLIST 3   /* a list of the values in a frame */
#define S_CTLDROP 4   /* a drop-down list, opened by a key */
#define S_CTLBUTTON 5 /* a push button, of a memory variable */
#define S_NCTL 6
/* what a push button does */
#define S_BTNNONE 0
#define S_BTNSAVE 1  /* ends the form as Ctrl-W ends it */
#define S_BTNLEAVE 2 /* leaves it as Esc leaves it */
#define S_CAPLEN 40
#define S_VALUESLEN 150
#define S_VISIBLE 8   /* values a list shows at most in its frame */
#define S_LOOKROWS 5  /* rows a list of a lookup table shows */

/* A field's control, its values and its lookup; a field without any of
** them has none.  values is "A=Active;I=Inactive": each value stored,
** '=', the label shown, ';' between them; a value without '=' is its own
** label.  A lookup names a database definition, its key field (the
** value) and a field shown beside the GET; lkwidth is that field's width
** as its definition gives it. */
typedef struct fldctl {
  unsigned char kind;   /* S_CTL... */
  unsigned char action; /* a push button's: S_BTN... */
  unsigned char lkwidth;
  char caption[S_CAPLEN + 1];
  char values[S_VALUESLEN + 1];
  char lktable[9];
  char lkkey[11];
  char lkshow[11];
} fldctl;

typedef struct fldinfo {
  char name[21];          /* alias "->" field name */
  char type;
  unsigned char col, row;
  unsigned short len;      /* design width of its type (see s_typewidth) */
  unsigned char displen;
  unsigned char dec;      /* decimals from the table, or S_NODEC */
  unsigned char action;   /* 0 GET, 1 SAY */
  unsigned char aliasopt; /* 0..3 */
  fldopts *opts;          /* null when all twelve strings are empty */
  fldctl *ctl;            /* null for a plain GET or SAY without a lookup */
  /* the GET's place in the order of its page's GETs, 1 up; 0 on every
  ** field of a page read in row and column order, and on SAYs */
  unsigned short order;
  struct fldinfo *next;
} fldinfo;

typedef struct boxinfo {
  unsigned char left, top, right, bottom;
  unsigned char style;    /* 0 single, 1 double */
  struct boxinfo *next;
  /* its colour as xBase writes it ("W/B"); empty: the standard colour */
  char color[S_COLORLEN + 1];
} boxinfo;

typedef struct txtline {
  unsigned char row;
  char *text;             /* compressed text, stored behind the record */
  struct txtline *next;
} txtline;

/* a run of background text shown in a colour of its own: the colour
** string as xBase writes it ("GR+/BG"); an empty one keeps the run whole
** in the standard colour, blanks and all (over a frame's line) */
typedef struct colspan {
  unsigned char row, col, width;
  char color[S_COLORLEN + 1];
  struct colspan *next;
} colspan;

typedef struct pageinfo {
  fldinfo *fields;        /* ascending row * 80 + col */
  boxinfo *boxes;         /* creation order */
  txtline *texts;         /* ascending row */
  colspan *spans;         /* ascending row * 80 + col, never overlapping */
  unsigned char keep;     /* shown over the page before it, not cleared */
} pageinfo;

typedef struct scrinfo {
  char name[9];
  char comment[51];
  char alias[9];
  unsigned char curpage;
  unsigned char pagecount;
  unsigned char genflags;
  unsigned char dialect;  /* of its format file: 0 dBASE, 1 Harbour */
  unsigned char fmtutf8;  /* a Harbour format file in UTF-8, not the project's page */
  unsigned char rows, cols; /* its size, S_DEFROWS x S_DEFCOLS by default */
  /* the key its application browses and finds the table by (a field or
  ** an expression), in the project's code page; empty for the order of
  ** the records */
  char appkey[S_KEYLEN + 1];
  /* the format file of an import that did not complete, as it was
  ** opened; empty when none.  Kept for the run only, never saved. */
  char impfrom[S_PATHLEN];
  pageinfo pages[S_MAXPAGES];
} scrinfo;

extern scrinfo u_screens[S_MAXSCREENS];
extern short u_scrsdefined;
extern scrinfo *u_scrptr;
extern pageinfo *u_pageptr;
extern fldinfo *u_fldptr;
extern boxinfo *u_boxptr;
extern short u_currx, u_curry;
extern char u_tlrfname[13];
/* the project's file is the text form, u_tlrfname + ".TLT", not the
** binary u_tlrfname + ".TLF" */
extern short u_tlrtext;
extern short u_changed;
extern short u_insmode;
/* the current page's text: rows 0..rows-1, each cols characters and a
** NUL, for the size of the current screen */
extern char canvas[S_MAXROWS][S_MAXCOLS + 1];
extern short u_canvasdirty;
/* the code page of the project's text, an index into p_cpnames (0, "EN",
** is code page 437): the platform's one state of it (p_cpindex) */
extern short &u_codepage;

/* the size of the current screen */
inline int s_rows(void) { return u_scrptr ? u_scrptr->rows : S_DEFROWS; }
inline int s_cols(void) { return u_scrptr ? u_scrptr->cols : S_DEFCOLS; }

/* compressed rows: runs of 2..S_MAXCOLS spaces as 0xFF and a count; the
** length of dst */
int s_compressline(char *dst, const char *src);
/* writes at most width characters and a NUL into dst */
void s_expandline(char *dst, const char *src, int width);
void s_blankscreencpy(void);
void s_compressscreen(void);
void s_expandscreen(void);
void s_initscr(scrinfo *scr, const char *name, const char *comment);
/* scr as the one screen there is when no other is: named "NONAME", one
** empty page that is current, aliases generated for memory and database
** fields (genflags 3).  Its comment and alias keep their text when
** keepnotes is set (the only screen deleted, the definitions cleared);
** otherwise they are emptied (start-up).  Its lists must be free. */
void s_nonamescreen(scrinfo *scr, int keepnotes);
void s_freefield(fldinfo *fld);
void s_freefldlist(fldinfo **head);
void s_freeboxlist(boxinfo **head);
void s_freetxtlist(txtline **head);
void s_freespanlist(colspan **head);
/* Gives the cells col..col+width-1 of row of the current screen the
** colour color (cut to fit the row); the spans that held them lose them.  1 when there is no
** memory. */
int s_addspan(pageinfo *page, int row, int col, int width, const char *color);
/* the same on a page of a screen of rows x cols, current or not */
int s_addspanin(pageinfo *page, int rows, int cols, int row, int col, int width,
                const char *color);
/* the cells col..col+width-1 of row lose their colour; 1 when a span
** split in two could not be allocated (its right part is then lost) */
int s_cutspans(pageinfo *page, int row, int col, int width);
/* the spans on rows from..rows-1 of the current screen move by delta rows; those that leave the
** page are dropped */
void s_movespans(pageinfo *page, int from, int delta);
/* the console attribute closest to an xBase colour string (its first
** pair), or fallback when none can be read from it */
int s_colorattr(const char *color, int fallback);
void s_freepage(pageinfo *page);
void s_freescreen(scrinfo *scr);
int s_createtext(int row, int col, const char *text, FILE *log, int line);
int s_scrnameok(const char *name);
/* the i-th string (0..11) of an option block */
const char *s_optstring(const fldopts *opts, int i);
/* size of an option block: sum over its twelve strings of length + 1 */
int s_optsize(const fldopts *opts);
/* the 24-character date text of the comments the program writes */
void s_datetext(char out[25]);
/* What making a screen rows x cols cuts from its pages: fields and
** boxes that no longer fit (a field whose first cell stays is shortened
** instead), rows of text that lose characters, spans of colour. */
typedef struct s_sizecut {
  int fields, shortened, boxes, textrows, spans;
} s_sizecut;
/* Counts in *cut what the size rows x cols would cut from scr; with
** apply set, also makes scr that size and cuts it.  The current screen's
** canvas must be stored first and expanded after.  1 when something is
** (or would be) cut. */
int s_resizescreen(scrinfo *scr, int rows, int cols, s_sizecut *cut, int apply);

/* the smallest size, at least 24 x 80, that holds everything on the
** pages of scr */
void s_usedsize(const scrinfo *scr, int *rows, int *cols);

/* frees every screen and puts the model back to its start-up state:
** one empty screen NONAME, project NONAME, cursor 0,0, overwrite mode */
void s_resetmodel(void);
/* makes p_cpnames[index] the project's code page (u_codepage), the
** page the platform types and draws the project's text in; an index out
** of range is "EN" */
void s_setcodepage(int index);

#endif
