/*
** field.cpp
** Fields on the current page: the placement rule, the frame test, the
** ordered insertion, the field types, a record from a table's
** definition, duplicating a field, and its packed members.
*/
#include "design/field.h"

#include <stdio.h>
#include <stdlib.h>
#include <ctype.h>
#include <string.h>

#include "design/alloc.h"
#include "design/config.h"
#include "design/control.h"
#include "design/dbtab.h"

/* ---- placement ------------------------------------------------------- */

int onperimeter(int col, int row, int left, int top, int right, int bottom) {
  if ((row == top || row == bottom) && left <= col && col <= right) return 1;
  if ((col == left || col == right) && top <= row && row <= bottom) return 1;
  return 0;
}

/* the cells from (col, row) on that no field but self takes, up to the
** next field of the row or its end; 0 when another field takes the cell */
static int rowroom(int col, int row, const fldinfo *self) {
  int room = s_cols() - col;
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next) {
    /* a control may take rows below its first */
    if (f == self || f->row > row || (f->row != row && f->row + s_fldheight(f) <= row)) continue;
    if (f->col <= col && col < f->col + s_fldwidth(f)) return 0;
    if (f->col > col && f->col - col < room) room = f->col - col;
  }
  return room;
}

/* A cell outside the canvas never starts a field. */
int s_placementok(int col, int row) {
  if (col < 0 || col >= s_cols() || row < 0 || row >= s_rows()) return 0;
  int room = rowroom(col, row, nullptr);
  if (room == 0) return 0;
  for (const boxinfo *b = u_pageptr->boxes; b; b = b->next)
    if (onperimeter(col, row, b->left, b->top, b->right, b->bottom)) return 0;
  return room;
}

int s_fixedsize(const fldinfo *f) { return f->ctl && s_isget(f) && !s_ctlempty(f->ctl); }

int s_roomfor(const fldinfo *f, int col, int row) {
  int w = s_fldwidth(f), h = s_fldheight(f);
  if (col < 0 || row < 0 || col + w > s_cols() || row + h > s_rows()) return 0;
  for (const boxinfo *b = u_pageptr->boxes; b; b = b->next)
    if (onperimeter(col, row, b->left, b->top, b->right, b->bottom)) return 0;
  for (int y = row; y < row + h; y++)
    if (rowroom(col, y, f) < w) return 0;
  return 1;
}

static short fldkey(const fldinfo *f) { return (short)(f->row * s_cols() + f->col); }

void s_insertfield(fldinfo **head, fldinfo *fld) {
  short key = fldkey(fld);
  fldinfo **link = head;
  while (*link && fldkey(*link) < key) link = &(*link)->next;
  fld->next = *link;
  *link = fld;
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
  fld->ctl = nullptr;
  fld->order = 0;
  fld->next = nullptr;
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
  fldinfo *copy = (fldinfo *)m_malloc(sizeof(fldinfo));
  if (!copy) return nullptr;
  *copy = *fld;
  copy->next = nullptr;
  if (fld->opts) {
    int size = s_optsize(fld->opts);
    copy->opts = (fldopts *)m_malloc((size_t)size);
    if (!copy->opts) {
      m_free(copy);
      return nullptr;
    }
    memcpy(copy->opts, fld->opts, (size_t)size);
  }
  if (fld->ctl) {
    copy->ctl = (fldctl *)m_malloc(sizeof(fldctl));
    if (!copy->ctl) {
      if (copy->opts) m_free(copy->opts);
      m_free(copy);
      return nullptr;
    }
    *copy->ctl = *fld->ctl;
  }
  return copy;
}

/* the link of the current page that points at fld, or null */
fldinfo **s_fieldlink(const fldinfo *fld) {
  fldinfo **link = &u_pageptr->fields;
  while (*link && *link != fld) link = &(*link)->next;
  return *link ? link : nullptr;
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
