/*
** fieldcmd.cpp
** The field commands: Get Field (the list of the current database),
** Edit Field (the options form), Move Field and Del Field.
*/
#include "cmd/fieldcmd.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "cmd/design.h"
#include "design/config.h"
#include "design/control.h"
#include "design/field.h"
#include "design/picture.h"
#include "design/screen.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "platform/platform.h"
#include "ui/canvas.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

static const char *const noplace = "Can not place a field at this location.";

/* ---- Get Field -------------------------------------------------------- */

void s_getfield(void) {
  s_undobegin(S_UPAGE, "place field");
  int room = s_placementok(u_currx, u_curry);
  if (room == 0) {
    w_popmsg(noplace, u_def.errattr, 60);
    return;
  }
  dbfinfo *db = &u_dbfiles[u_currdbfile];
  if (db->nfields <= 0 || !db->fldtab) {
    w_popmsg("No fields defined in current database.", u_def.errattr, 0);
    return;
  }
  int initial = db->nextfield;
  if (initial < 0 || initial >= db->nfields) initial = 0;
  char title[16];
  snprintf(title, sizeof title, "%.8s->", db->name);
  /* each definition with its type letter and width; a header's size
  ** leaves room for at most 2046 of them */
  typedef struct pickline {
    char text[20];
  } pickline;
  static pickline lines[2048];
  int n = db->nfields < 2048 ? db->nfields : 2048;
  if (initial >= n) initial = 0;
  for (int k = 0; k < n; k++)
    snprintf(lines[k].text, sizeof lines[k].text, "%-10.10s %c%3d", db->fldtab[k].name,
             db->fldtab[k].type, db->fldtab[k].len);
  int i = m_popchoices(title, lines, (int)sizeof(pickline), 0, n, initial, 33, 8, 10, 0);
  if (i < 0) return;
  if (i < db->nfields - 1) db->nextfield = (short)(i + 1);
  fldinfo *fld = (fldinfo *)w_malloc(sizeof(fldinfo));
  if (!fld) return;
  copyfldinfo(fld, i, room);
  s_insertfield(&u_pageptr->fields, fld);
  s_orderfix(u_pageptr);
  s_undoname(fld->name);
  s_drawfield(fld, 0);
  u_changed = 1;
}

/* ---- the options form ------------------------------------------------- */

#define S_EDITFLDTOPIC 200 /* help on the field options */

static const char *const actiontexts[] = {"GET", "SAY", nullptr};
static const char *const aliastexts[] = {"Use Default for Screen", "Generate True Alias",
                                         "Generate No Alias", "Generate M-> alias", nullptr};

static char lenbuf[4];
static choicelist actionchoice = {0, 2, actiontexts};
static choicelist aliaschoice = {0, 4, aliastexts};
static char optbuf[S_NOPTS][S_OPTLEN + 1];

/* the control, its values and caption, a push button's action, a lookup */
static choicelist ctlchoice = {0, S_NCTL, s_ctlnames};
static choicelist btnchoice = {0, 3, s_btnnames};
static char valuesbuf[S_VALUESLEN + 1], captionbuf[S_CAPLEN + 1];
static char lktablebuf[9], lkkeybuf[11], lkshowbuf[11];

#define S_OPTFORMLEN 22
static formitem optform[S_OPTFORMLEN] = {
    {M_DIGITS, 2, 2, 2, 2, 0, 0, "Display Length: ", lenbuf},
    {M_CHOICE, 0, 3, 2, 3, 0, 0, "Action: ", &actionchoice},
    {M_CHOICE, 0, 22, 2, 4, 0, 0, "Alias Option for FMT File Generation: ", &aliaschoice},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 5, 0, 0, "Picture  : ", optbuf[0]},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 6, 0, 0, "Function : ", optbuf[1]},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 7, 0, 0, "Low Range: ", optbuf[2]},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 8, 0, 0, "Hi Range : ", optbuf[3]},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 9, 0, 0, "Valid    : ", optbuf[4]},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 10, 0, 0, "Error    : ", optbuf[5]},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 11, 0, 0, "When     : ", optbuf[6]},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 12, 0, 0, "Default  : ", optbuf[7]},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 13, 0, 0, "Message  : ", optbuf[8]},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 14, 0, 0, "Other    : ", optbuf[9]},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 15, 0, 0, "Other... : ", optbuf[10]},
    {M_ANYTEXT, S_OPTLEN, 60, 2, 16, 0, 0, "Other... : ", optbuf[11]},
    /* the control's entries come last, so that the others keep their keys */
    {M_CHOICE, 0, 14, 24, 2, 0, 0, "Control: ", &ctlchoice},
    {M_ANYTEXT, S_VALUESLEN, 34, 2, 17, 0, 0, "Values   : ", valuesbuf},
    {M_ANYTEXT, S_CAPLEN, 15, 49, 17, 0, 0, "Caption: ", captionbuf},
    {M_CHOICE, 0, 14, 24, 3, 0, 0, "Button : ", &btnchoice},
    {M_TEXT, 8, 8, 50, 1, 0, 0, "Lookup: ", lktablebuf},
    {M_TEXT, 10, 10, 50, 2, 0, 0, "Key   : ", lkkeybuf},
    {M_TEXT, 10, 10, 50, 3, 0, 0, "Shows : ", lkshowbuf},
};

static void loadform(const fldinfo *fld) {
  snprintf(lenbuf, sizeof lenbuf, "%d", fld->displen);
  /* three digits where the field has room for a hundred cells or more */
  int full = s_fullwidth(fld);
  int room = s_cols() - fld->col < full ? s_cols() - fld->col : full;
  optform[0].maxlen = optform[0].width = (unsigned char)(room >= 100 ? 3 : 2);
  actionchoice.cur = (signed char)(fld->action < 2 ? fld->action : 0);
  aliaschoice.cur = (signed char)(fld->aliasopt < 4 ? fld->aliasopt : 0);
  for (int i = 0; i < S_NOPTS; i++)
    snprintf(optbuf[i], sizeof optbuf[i], "%s", s_optstring(fld->opts, i));
  fldctl none;
  memset(&none, 0, sizeof none);
  const fldctl *c = fld->ctl ? fld->ctl : &none;
  ctlchoice.cur = (signed char)(c->kind < S_NCTL ? c->kind : 0);
  btnchoice.cur = (signed char)(c->action <= S_BTNLEAVE ? c->action : 0);
  snprintf(valuesbuf, sizeof valuesbuf, "%s", c->values);
  snprintf(captionbuf, sizeof captionbuf, "%s", c->caption);
  snprintf(lktablebuf, sizeof lktablebuf, "%s", c->lktable);
  snprintf(lkkeybuf, sizeof lkkeybuf, "%s", c->lkkey);
  snprintf(lkshowbuf, sizeof lkshowbuf, "%s", c->lkshow);
}

/* s without its leading and trailing blanks, in place */
static void trimname(char *s) {
  m_purgelblanks(s);
  size_t n = strlen(s);
  while (n > 0 && s[n - 1] == ' ') s[--n] = '\0';
}

/* The control the form gives fld into c: 0 when it can stand, else 1
** with the reason in why.  A lookup names a database of the project and
** two of its fields. */
static int formcontrol(const fldinfo *fld, fldctl *c, char *why, int cap) {
  memset(c, 0, sizeof *c);
  c->kind = (unsigned char)ctlchoice.cur;
  c->action = (unsigned char)btnchoice.cur;
  m_purgelblanks(valuesbuf);
  snprintf(c->values, sizeof c->values, "%s", valuesbuf);
  /* a caption keeps its blanks: " &OK " is a wider button */
  snprintf(c->caption, sizeof c->caption, "%s", captionbuf);
  trimname(lktablebuf);
  trimname(lkkeybuf);
  trimname(lkshowbuf);
  snprintf(c->lktable, sizeof c->lktable, "%s", lktablebuf);
  snprintf(c->lkkey, sizeof c->lkkey, "%s", lkkeybuf);
  snprintf(c->lkshow, sizeof c->lkshow, "%s", lkshowbuf);
  if (s_ctlcheck(fld->name, fld->type, fld->len, c, why, cap)) return 1;
  if (!c->lktable[0]) return 0;
  int d = f_finddbf(c->lktable);
  if (d <= 0) {
    snprintf(why, (size_t)cap, "The lookup table %s is not read: Fld/DBF, Read DBF.", c->lktable);
    return 1;
  }
  const dbfinfo *db = &u_dbfiles[d];
  const char *names[2] = {c->lkkey, c->lkshow};
  for (int k = 0; k < 2; k++) {
    if (!names[k][0]) continue;
    const dbffield *def = nullptr;
    for (int i = 0; db->fldtab && i < db->nfields && !def; i++)
      if (strcasecmp(db->fldtab[i].name, names[k]) == 0) def = &db->fldtab[i];
    if (!def) {
      snprintf(why, (size_t)cap, "%s has no field %s.", db->name, names[k]);
      return 1;
    }
    int w = s_typewidth(def->type, def->len, def->dec);
    if (k == 1) c->lkwidth = (unsigned char)(w > 0 && w < 80 ? w : 10);
  }
  return 0;
}

/* The display length typed, bounded by the cells the field shows in
** (s_fullwidth, of its new options), the right edge and the next field
** of the row.  Left at the full width it had, it takes the full width of
** the new picture, so that the field is as wide as the form shows it. */
static int newdisplen(const fldinfo *fld, int wasfull) {
  int v = atoi(lenbuf);
  int full = s_fullwidth(fld);
  if (v == 0) v = 1;
  if (wasfull || v > full) v = full;
  if (fld->col + v > s_cols()) v = s_cols() - fld->col;
  const fldinfo *nx = fld->next;
  if (nx && nx->row == fld->row && fld->col + v > nx->col) v = nx->col - fld->col;
  return v;
}

/* the twelve buffers as one option block, or null when all are empty */
static fldopts *makeopts(void) {
  size_t size = 0;
  for (int i = 0; i < S_NOPTS; i++) {
    m_purgelblanks(optbuf[i]);
    size += strlen(optbuf[i]) + 1;
  }
  if (size <= S_NOPTS) return nullptr;
  char *block = (char *)w_malloc(size);
  if (!block) return nullptr;
  char *p = block;
  for (int i = 0; i < S_NOPTS; i++) {
    size_t n = strlen(optbuf[i]) + 1;
    memcpy(p, optbuf[i], n);
    p += n;
  }
  return block;
}

void s_editfield(void) {
  s_undobegin(S_UPAGE, "edit field", u_fldptr ? u_fldptr->name : nullptr);
  fldinfo *fld = u_fldptr;
  if (!fld) return;
  loadform(fld);
  char title[64];
  snprintf(title, sizeof title, "Enter Options for Field: [%c%d]%s", fld->type, fld->len,
           fld->name);
  /* F1 explains the options themselves, not only how to fill in a form */
  int key = m_popform(3, 4, 78, 23, optform, S_OPTFORMLEN, title, S_EDITFLDTOPIC);
  if (key == K_ESC || key == 0) return;
  if (actionchoice.cur == 0 && s_typesayonly(fld->type)) {
    /* the value is the driver's or binary: a GET could not edit it */
    char msg[64];
    snprintf(msg, sizeof msg, "A field of type %c can not be a GET.", fld->type);
    w_popmsg(msg, u_def.errattr, 0);
    actionchoice.cur = 1;
  }
  int oldrows = s_fldheight(fld);
  fld->action = (unsigned char)actionchoice.cur;
  fld->aliasopt = (unsigned char)aliaschoice.cur;
  int wasfull = atoi(lenbuf) == s_fullwidth(fld);
  /* the old block goes first: when the new one cannot be allocated the
  ** field has no options */
  if (fld->opts) m_free(fld->opts);
  fld->opts = nullptr;
  fld->opts = makeopts();
  fld->displen = (unsigned char)newdisplen(fld, wasfull);
  /* the control: one that cannot stand, or finds no room, leaves the one
  ** the field had */
  fldctl c, *old = fld->ctl;
  char why[120];
  if (formcontrol(fld, &c, why, sizeof why)) {
    w_popmsg(why, u_def.errattr, S_EDITFLDTOPIC);
  } else if (s_ctlempty(&c)) {
    fld->ctl = nullptr;
    if (old) m_free(old);
  } else {
    fld->ctl = &c;
    if (s_fixedsize(fld) && !s_roomfor(fld, fld->col, fld->row)) {
      snprintf(why, sizeof why, "No room here for the control: it takes %d columns and %d rows.",
               s_fldwidth(fld), s_fldheight(fld));
      fld->ctl = old;
      w_popmsg(why, u_def.errattr, S_EDITFLDTOPIC);
    } else if (old) {
      *old = c;
      fld->ctl = old;
    } else {
      fld->ctl = (fldctl *)w_malloc(sizeof(fldctl));
      if (fld->ctl) *fld->ctl = c;
    }
  }
  s_orderfix(u_pageptr);
  w_nomemmsg();
  int rows = s_fldheight(fld) > oldrows ? s_fldheight(fld) : oldrows;
  s_drawscreen(fld->row, fld->row + rows - 1);
  u_changed = 1;
  /* kept as typed, but a string left open would make a file no xBase
  ** reads */
  static const char *const names[S_NOPTS] = {"Picture", "Function", "Low Range", "Hi Range",
                                             "Valid",   "Error",    "When",      "Default",
                                             "Message", "Other",    "Other",     "Other"};
  for (int i = 0; i < S_NOPTS; i++)
    if (!s_quotesok(s_optstring(fld->opts, i))) {
      char msg[80];
      snprintf(msg, sizeof msg, "The quotes of %s do not balance.", names[i]);
      w_popmsg(msg, u_def.errattr, 0);
      break;
    }
  /* a template the value cannot fill: kept, but said */
  if (s_picturetoolong(fld)) {
    char msg[80];
    snprintf(msg, sizeof msg, "The picture has more positions than the field's %d.", fld->len);
    w_popmsg(msg, u_def.errattr, 0);
  }
}


/* ---- delete ----------------------------------------------------------- */

void s_delfield(void) {
  s_undobegin(S_UPAGE, "delete field", u_fldptr ? u_fldptr->name : nullptr);
  fldinfo *fld = u_fldptr;
  if (!fld) return;
  int sel = 1;
  if (m_popfewchoices("Delete Field ?", m_noyes, &sel, 0) == K_ESC || sel == 0) return;
  fldinfo **link = s_fieldlink(fld);
  if (!link) return;
  *link = fld->next;
  s_drawscreen(fld->row, fld->row + s_fldheight(fld) - 1);
  s_freefield(fld);
  s_orderfix(u_pageptr);
  u_fldptr = nullptr;
  u_changed = 1;
}

/* ---- move ------------------------------------------------------------- */

static void putcursor(void) { s_gotocell(u_currx, u_curry); }

void s_movefield(void) {
  s_undobegin(S_UPAGE, "move field", u_fldptr ? u_fldptr->name : nullptr);
  fldinfo *fld = u_fldptr;
  if (!fld) return;
  fldinfo **link = s_fieldlink(fld);
  if (!link) return;
  *link = fld->next;
  s_drawscreen(fld->row, fld->row + s_fldheight(fld) - 1);

  int oldcol = fld->col, oldrow = fld->row;
  int oldx = u_currx, oldy = u_curry;
  u_currx = fld->col;
  u_curry = fld->row;
  w_dispmsg2("[MOVE] Move cursor. Enter to end; Esc Aborts.", 0);

  /* The moving field is in no list, so the jump to the next field must
  ** not start from it: u_fldptr names only fields of the page here. */
  u_fldptr = nullptr;
  unsigned char save[2 * S_MAXCOLS];
  int key;
  for (;;) {
    int n = s_fldwidth(fld);
    s_viewfollow();
    s_getcells(fld->col, fld->row, n, save);
    s_drawfield(fld, 1);
    putcursor();
    w_updatestatus(W_STPOS | W_STVIEW);
    key = w_getch(80, W_MDESIGN);
    s_putcells(fld->col, fld->row, n, save);
    if (key == K_ENTER || key == K_SPACE || key == K_CLICK || key == K_ESC) break;
    u_fldptr = s_getfldptr();
    if (s_cursorkey(key, 0)) {
      if (u_currx + s_fldwidth(fld) > s_cols()) u_currx = (short)(s_cols() - s_fldwidth(fld));
      fld->col = (unsigned char)u_currx;
      fld->row = (unsigned char)u_curry;
    }
  }

  int room = s_placementok(u_currx, u_curry);
  /* a control keeps its size: all its cells must be free */
  if (s_fixedsize(fld) && !s_roomfor(fld, u_currx, u_curry)) room = 0;
  if (room == 0 && key != K_ESC) w_popmsg(noplace, u_def.errattr, 60);
  if (room == 0 || key == K_ESC) {
    fld->col = (unsigned char)oldcol;
    fld->row = (unsigned char)oldrow;
    u_currx = (short)oldx;
    u_curry = (short)oldy;
    fld->next = *link;
    *link = fld;
  } else {
    if (fld->displen > room) fld->displen = (unsigned char)room;
    s_insertfield(&u_pageptr->fields, fld);
    /* it keeps its place in the order */
    s_orderfix(u_pageptr);
    u_changed = 1;
  }
  u_fldptr = fld;
  s_drawscreen(fld->row, fld->row + s_fldheight(fld) - 1);
  w_updatestatus(W_STALL);
}


int s_cursoronfld(void) { return u_fldptr != nullptr; }
