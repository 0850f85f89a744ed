/*
** field.cpp
** Fields on the current page: the placement rule, the frame test, the
** ordered insertion, drawing, Get Field, the options form, moving,
** deleting and duplicating a field, and the anchor setting.
*/
#include "design/field.h"

#include <stdio.h>
#include <stdlib.h>
#include <ctype.h>
#include <string.h>

#include "design/config.h"
#include "design/picture.h"
#include "design/screen.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

#define GETCHAR 0xB1
#define SAYCHAR 0xB0

static const char *const noplace = "Can not place a field at this location.";

/* ---- placement ------------------------------------------------------- */

int onperimeter(int col, int row, int left, int top, int right, int bottom) {
  if ((row == top || row == bottom) && left <= col && col <= right) return 1;
  if ((col == left || col == right) && top <= row && row <= bottom) return 1;
  return 0;
}

/* A cell outside the canvas never starts a field. */
int s_placementok(int col, int row) {
  if (col < 0 || col >= s_cols() || row < 0 || row >= s_rows()) return 0;
  int room = s_cols() - col;
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next) {
    if (f->row != row) continue;
    if (f->col <= col && col < f->col + f->displen) return 0;
    if (f->col > col && f->col - col < room) room = f->col - col;
  }
  for (const boxinfo *b = u_pageptr->boxes; b; b = b->next)
    if (onperimeter(col, row, b->left, b->top, b->right, b->bottom)) return 0;
  return room;
}

static short fldkey(const fldinfo *f) { return (short)(f->row * s_cols() + f->col); }

void s_insertfield(fldinfo **head, fldinfo *fld) {
  short key = fldkey(fld);
  fldinfo **link = head;
  while (*link && fldkey(*link) < key) link = &(*link)->next;
  fld->next = *link;
  *link = fld;
}

/* ---- drawing ---------------------------------------------------------- */

/* Cells are put directly, so the window and cursor of the caller stay
** as they were and a field that ends in column 79 cannot wrap. */
void s_drawfield(const fldinfo *fld, int highlighted) {
  int n = fld->displen;
  if (fld->col >= s_cols() || fld->row >= s_rows() || n <= 0) return;
  if (fld->col + n > s_cols()) n = s_cols() - fld->col;
  unsigned char cells[2 * S_MAXCOLS];
  unsigned char ch = highlighted ? ' ' : (fld->action ? SAYCHAR : GETCHAR);
  unsigned char attr = highlighted ? u_def.selattr : u_def.designattr;
  for (int i = 0; i < n; i++) {
    cells[2 * i] = ch;
    cells[2 * i + 1] = attr;
  }
  s_putcells(fld->col, fld->row, n, cells);
}

/* ---- field types ------------------------------------------------------ */

/* The width of a binary integer: as many digits as its bytes hold and a
** sign, then the decimal point and the decimals. */
static int intwidth(int size, int dec) {
  int w = size == 1 ? 4 : size == 2 ? 6 : size <= 4 ? 10 : 20;
  return dec > 0 ? w + dec + 1 : w;
}

int s_typewidth(char type, int size, int dec) {
  switch (type) {
    case 'C': case 'N': case 'F': case 'M': case 'Q': case 'V':
    case 'P': case 'W': case 'G':
      return size;
    case 'D': return 8;
    case 'L': return 1;
    case 'I': case '+': return intwidth(size, dec);
    case 'B': case 'Z': case '^': return 20;
    case 'Y': return 25;              /* 20 digits, the point, 4 decimals */
    case 'T': case '@': case '=': return 21; /* mm/dd/yy hh:mm:ss.fff */
    default: return 0;
  }
}

/* the value is set by the driver (+ = ^) or is binary (Q P W G) */
int s_typesayonly(char type) { return type && strchr("+=^QPWG", type) != nullptr; }

/* ---- Get Field -------------------------------------------------------- */

void copyfldinfo(fldinfo *fld, int index, int width) {
  const dbfinfo *db = &u_dbfiles[u_currdbfile];
  const dbffield *def = &db->fldtab[index];
  snprintf(fld->name, sizeof fld->name, "%.8s->%.10s", db->name, def->name);
  fld->type = def->type;
  fld->len = def->len;
  fld->dec = def->dec;
  fld->col = (unsigned char)u_currx;
  fld->row = (unsigned char)u_curry;
  fld->displen = (unsigned char)(def->len < width ? def->len : width);
  fld->action = (unsigned char)(u_def.defaction & 0xFF);
  if (s_typesayonly(def->type)) fld->action = 1;
  fld->aliasopt = (unsigned char)(u_def.defaliasopt & 0xFF);
  fld->opts = nullptr;
  fld->next = nullptr;
}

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

static formitem optform[15] = {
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
  int key = m_popform(3, 4, 78, 23, optform, 15, title, S_EDITFLDTOPIC);
  if (key == K_ESC || key == 0) return;
  if (actionchoice.cur == 0 && s_typesayonly(fld->type)) {
    /* the value is the driver's or binary: a GET could not edit it */
    char msg[64];
    snprintf(msg, sizeof msg, "A field of type %c can not be a GET.", fld->type);
    w_popmsg(msg, u_def.errattr, 0);
    actionchoice.cur = 1;
  }
  fld->action = (unsigned char)actionchoice.cur;
  fld->aliasopt = (unsigned char)aliaschoice.cur;
  int wasfull = atoi(lenbuf) == s_fullwidth(fld);
  /* the old block goes first: when the new one cannot be allocated the
  ** field has no options */
  if (fld->opts) m_free(fld->opts);
  fld->opts = nullptr;
  fld->opts = makeopts();
  fld->displen = (unsigned char)newdisplen(fld, wasfull);
  s_drawscreen(fld->row, fld->row);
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

int s_quotesok(const char *s) {
  int prev = 0;
  for (const char *p = s; *p; p++) {
    char close = *p == '"' ? '"' : *p == '\'' ? '\'' : 0;
    /* after a name or a closing bracket, '[' takes an element */
    if (*p == '[' && !isalnum(prev) && prev != '_' && prev != ')' && prev != ']' && prev != '}')
      close = ']';
    if (close) {
      const char *q = strchr(p + 1, close);
      if (!q) return 0;
      p = q;
    }
    if (*p != ' ' && *p != '\t') prev = (unsigned char)*p;
  }
  return 1;
}

/* ---- duplicate, delete ------------------------------------------------ */

fldinfo *s_dupfield(const fldinfo *fld) {
  fldinfo *copy = (fldinfo *)w_malloc(sizeof(fldinfo));
  if (!copy) return nullptr;
  *copy = *fld;
  copy->next = nullptr;
  if (fld->opts) {
    int size = s_optsize(fld->opts);
    copy->opts = (fldopts *)w_malloc((size_t)size);
    if (!copy->opts) {
      m_free(copy);
      return nullptr;
    }
    memcpy(copy->opts, fld->opts, (size_t)size);
  }
  return copy;
}

/* the link of the current page that points at fld, or null */
static fldinfo **linkof(const fldinfo *fld) {
  fldinfo **link = &u_pageptr->fields;
  while (*link && *link != fld) link = &(*link)->next;
  return *link ? link : nullptr;
}

void s_delfield(void) {
  s_undobegin(S_UPAGE, "delete field", u_fldptr ? u_fldptr->name : nullptr);
  fldinfo *fld = u_fldptr;
  if (!fld) return;
  int sel = 1;
  if (m_popfewchoices("Delete Field ?", m_noyes, &sel, 0) == K_ESC || sel == 0) return;
  fldinfo **link = linkof(fld);
  if (!link) return;
  *link = fld->next;
  s_drawscreen(fld->row, fld->row);
  s_freefield(fld);
  u_fldptr = nullptr;
  u_changed = 1;
}

/* ---- move ------------------------------------------------------------- */

static void putcursor(void) { s_gotocell(u_currx, u_curry); }

void s_movefield(void) {
  s_undobegin(S_UPAGE, "move field", u_fldptr ? u_fldptr->name : nullptr);
  fldinfo *fld = u_fldptr;
  if (!fld) return;
  fldinfo **link = linkof(fld);
  if (!link) return;
  *link = fld->next;
  s_drawscreen(fld->row, fld->row);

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
    int n = fld->displen;
    s_viewfollow();
    s_getcells(fld->col, fld->row, n, save);
    s_drawfield(fld, 1);
    putcursor();
    w_updatestatus(W_STPOS);
    key = w_getch(80, W_MDESIGN);
    s_putcells(fld->col, fld->row, n, save);
    if (key == K_ENTER || key == K_SPACE || key == K_ESC) break;
    u_fldptr = s_getfldptr();
    if (s_cursorkey(key, 0)) {
      if (u_currx + fld->displen > s_cols()) u_currx = (short)(s_cols() - fld->displen);
      fld->col = (unsigned char)u_currx;
      fld->row = (unsigned char)u_curry;
    }
  }

  int room = s_placementok(u_currx, u_curry);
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
    u_changed = 1;
  }
  u_fldptr = fld;
  s_drawscreen(fld->row, fld->row);
  w_updatestatus(W_STALL);
}

/* ---- predicates, anchor ----------------------------------------------- */

int s_cursoronfld(void) { return u_fldptr != nullptr; }

void s_anchorflds(void) {
  int sel = 0;
  if (m_popfewchoices("Anchor Fields to Screen?", m_noyes, &sel, 260) == K_ESC) return;
  u_def.anchored = sel == 1 ? 1 : 0;
  w_updatestatus(W_STINSERT);
}

/* ---- packed members ---------------------------------------------------- */

/* byte i of a pack of n bytes; 0 past them */
static inline unsigned char packed(const unsigned char *in, int n, int i) {
  return i < n ? in[i] : 0;
}

void s_fldunpack(fldinfo *f, const unsigned char *in, int n) {
  f->type = (char)packed(in, n, 0);
  f->col = packed(in, n, 1);
  f->row = packed(in, n, 2);
  f->len = n >= 9 ? (unsigned short)(in[7] | in[8] << 8) : packed(in, n, 3);
  f->displen = packed(in, n, 4);
  f->action = packed(in, n, 5);
  f->aliasopt = packed(in, n, 6);
  f->dec = packed(in, n, 9);
}
