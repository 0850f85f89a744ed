/*
** control.h
** The controls of GETs (check box, radio buttons, lists, push button),
** their values and lookups; the cells a field takes on its page and how
** the design shows them; the order in which a page reads its GETs.
** Nothing here draws: the look of a field is handed out as characters.
*/
#ifndef control_h
#define control_h

#include "design/model.h"

/* the names of the controls, by kind, and of a push button's actions */
extern const char *const s_ctlnames[];
extern const char *const s_btnnames[];

/* the control of a field, S_CTLGET when it has none */
static inline int s_ctlkind(const fldinfo *f) { return f->ctl ? f->ctl->kind : S_CTLGET; }
/* the field names a lookup table */
static inline int s_haslookup(const fldinfo *f) { return f->ctl && f->ctl->lktable[0]; }

/* the number of values of a values list */
int s_nvalues(const char *values);
/* The i-th value (0 up) of a values list: what is stored into val, what
** is shown into label (each cut to its cap).  0 when there is none. */
int s_value(const char *values, int i, char *val, int vcap, char *label, int lcap);
/* a label as it shows: without the '&' that marks its hot letter */
void s_plainlabel(char *out, int cap, const char *label);
int s_labelwidth(const char *label);

/* The cells a field takes on its page: width columns from col on each of
** height rows from row.  A field without a control takes displen cells of
** its row; a control the cells of its look; a GET with a lookup its own
** cells, a blank and those of the field it shows. */
int s_fldwidth(const fldinfo *f);
int s_fldheight(const fldinfo *f);
/* the field takes the cell (x, y) */
int s_fldat(const fldinfo *f, int x, int y);

/* Row i (0 up) of a control as the design shows it: width characters
** into ch, code page 437 for the frames and marks, the project's page
** for labels; glyph[k] is 1 where ch[k] is 437's.  A cell that shows the
** GET's own value (a plain GET's, a lookup's) is 0.  Returns the width. */
int s_fldlook(const fldinfo *f, int i, unsigned char *ch, unsigned char *glyph);

/* The bytes of a control record, as the project file and the undo image
** keep it: kind, action, lkwidth, then caption, values, lktable, lkkey
** and lkshow, each with its NUL.  s_ctlunpack takes n bytes of a pack,
** each text cut to its member; what is missing is empty; it is tidied
** (s_ctltidy). */
#define S_CTLPACKMAX (3 + S_CAPLEN + 1 + S_VALUESLEN + 1 + 9 + 11 + 11)
int s_ctlpack(const fldctl *c, unsigned char *out);
void s_ctlunpack(fldctl *c, const unsigned char *in, int n);
/* a control record that holds nothing beyond a plain GET's */
int s_ctlempty(const fldctl *c);
/* one that holds nothing at all: no field keeps it */
int s_ctlnone(const fldctl *c);
/* a lookup's key, field shown and width go with its table: without a
** table there are none (one record, one way of writing it) */
void s_ctltidy(fldctl *c);

/* Checks a control for a field of type and len named name (alias "->"
** field): 0 when it can stand, else 1 with the reason in why.  The values
** of a numeric field are its button numbers: a list of labels alone is
** made "1=..;2=.." in place. */
int s_ctlcheck(const char *name, char type, int len, fldctl *c, char *why, int cap);

/* ---- the GET order ----------------------------------------------------- */

/* the field is read by the form (not a SAY, nor of a type only shown) */
int s_isget(const fldinfo *f);
/* the number of GETs of a page */
int s_ngets(const pageinfo *pg);
/* the page reads its GETs in an order of the user's own */
int s_pageordered(const pageinfo *pg);
/* The GETs of pg in the order the form reads them into seq (room for
** s_ngets of them): by their places when the page has an order of its
** own, a GET without a place after the GETs before it in row and column
** order; else in row and column order.  Returns their number, -1 when
** there is no memory for the work. */
int s_getorder(const pageinfo *pg, const fldinfo **seq);
/* Puts the places of pg's GETs in order after an edit: 1 to n in the
** order s_getorder gives, SAYs without one, and every place 0 when that
** order is row and column order.  1 when there is no memory (the places
** then stay as they were). */
int s_orderfix(pageinfo *pg);
/* Gives fld (a GET of the current page) the place to (1 up), the GETs
** between moving by one; 1 when the order changed. */
int s_orderset(pageinfo *pg, fldinfo *fld, int to);

#endif
