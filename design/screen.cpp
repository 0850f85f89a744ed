/*
** screen.cpp
** Editing on the canvas of the current page: what lies under the
** cursor, keeping the cursor on the screen, typing and deleting a
** character (the colours and floating fields of the row move with the
** text), taking a box away.
*/
#include "design/screen.h"

#include <string.h>

#include "design/alloc.h"
#include "design/box.h"
#include "design/control.h"
#include "design/config.h"
#include "design/field.h"

/* keeps the cursor inside the design area whatever has set it */
void s_clampcursor(void) {
  if (u_currx < 0) u_currx = 0;
  if (u_currx > s_cols() - 1) u_currx = s_cols() - 1;
  if (u_curry < 0) u_curry = 0;
  if (u_curry > s_rows() - 1) u_curry = s_rows() - 1;
}

fldinfo *s_getfldptr(void) {
  for (fldinfo *f = u_pageptr->fields; f; f = f->next)
    if (s_fldat(f, u_currx, u_curry)) return f;
  return nullptr;
}

boxinfo *s_getboxptr(void) {
  for (boxinfo *b = u_pageptr->boxes; b; b = b->next)
    if (onperimeter(u_currx, u_curry, b->left, b->top, b->right, b->bottom)) return b;
  return nullptr;
}

/* The colours of row y when a cell is put in at x (ins) or taken out
** there: the cells after it move with their text; a typed cell has no
** colour of its own. */
static void spanshift(int y, int x, int ins) {
  colspan *split = nullptr;
  for (colspan **link = &u_pageptr->spans; *link;) {
    colspan *c = *link;
    int end = c->col + c->width;
    if (c->row == y && end > x) {
      if (c->col >= x + (ins ? 0 : 1)) {
        c->col = (unsigned char)(c->col + (ins ? 1 : -1));
      } else if (ins && c->col < x) {
        split = c;
      } else {
        c->width--;
      }
      if (c->width == 0 || c->col >= s_cols()) {
        *link = c->next;
        m_free(c);
        continue;
      }
      if (c->col + c->width > s_cols()) c->width = (unsigned char)(s_cols() - c->col);
    }
    link = &c->next;
  }
  if (split) {
    /* the typed cell cuts the span in two */
    char color[S_COLORLEN + 1];
    int end = split->col + split->width;
    memcpy(color, split->color, sizeof color);
    split->width = (unsigned char)(x - split->col);
    if (x + 1 < s_cols()) s_addspan(u_pageptr, y, x + 1, end - x, color);
  }
}

/* The fields right of column x on row y follow the text typed or deleted
** there: when they float, and no control of more than one row stands on
** the row right of x (moved, its other rows would run into the fields
** there; left, the fields of the row would run into it). */
static int floating(int x, int y) {
  if (u_def.anchored) return 0;
  for (const fldinfo *f = u_pageptr->fields; f && f->row <= y; f = f->next)
    if (s_fldheight(f) > 1 && y < f->row + s_fldheight(f) && f->col + s_fldwidth(f) > x) return 0;
  return 1;
}

int s_typeat(int ch) {
  s_clampcursor();
  int x = u_currx, y = u_curry;
  char *row = canvas[y];
  int shifted = 0;
  if (u_insmode) {
    int floats = floating(x, y);
    if (floats)
      for (fldinfo *f = u_pageptr->fields; f; f = f->next)
        if (f->row == y && f->col > x && f->col + s_fldwidth(f) >= s_cols()) return -1;
    memmove(row + x + 1, row + x, (size_t)(s_cols() - 1 - x));
    row[x] = (char)ch;
    spanshift(y, x, 1);
    if (floats)
      for (fldinfo *f = u_pageptr->fields; f; f = f->next)
        if (f->row == y && f->col > x) f->col++;
    shifted = 1;
  } else {
    row[x] = (char)ch;
    s_cutspans(u_pageptr, y, x, 1);
  }
  if (x < s_cols() - 1) u_currx++;
  u_canvasdirty = 1;
  u_changed = 1;
  return shifted;
}

void s_delat(void) {
  s_clampcursor();
  int x = u_currx, y = u_curry;
  char *row = canvas[y];
  memmove(row + x, row + x + 1, (size_t)(s_cols() - 1 - x));
  row[s_cols() - 1] = ' ';
  spanshift(y, x, 0);
  if (floating(x, y))
    for (fldinfo *f = u_pageptr->fields; f; f = f->next)
      if (f->row == y && f->col > x) f->col--;
  u_canvasdirty = 1;
  u_changed = 1;
}

int s_removebox(boxinfo *box) {
  boxinfo **link = box ? s_boxlink(box) : nullptr;
  if (!link) return 1;
  *link = box->next;
  m_free(box);
  if (u_boxptr == box) u_boxptr = nullptr;
  u_changed = 1;
  return 0;
}
