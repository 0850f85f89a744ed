/*
** block.cpp
** The paste buffer: marking a rectangle, copying or cutting its text and
** the fields and boxes wholly inside it, and pasting it elsewhere.
*/
#include "design/block.h"

#include <string.h>

#include "design/alloc.h"
#include "design/box.h"
#include "design/control.h"
#include "design/field.h"
#include "design/screen.h"

pastebuf u_pastebuf;

/* releases the text and the two lists; the mark is left alone */
static void emptybuf(void) {
  if (u_pastebuf.text) m_free(u_pastebuf.text);
  u_pastebuf.text = nullptr;
  s_freefldlist(&u_pastebuf.fields);
  s_freeboxlist(&u_pastebuf.boxes);
  s_freespanlist(&u_pastebuf.spans);
}

void s_resetpaste(void) {
  emptybuf();
  memset(&u_pastebuf, 0, sizeof u_pastebuf);
}

/* The buffer holds a block only while it has its text: after a copy or
** cut whose text could not be allocated it is empty until the next one
** that succeeds. */
int s_pasteok(void) { return u_pastebuf.hasblock && u_pastebuf.text ? 1 : 0; }

/* ---- extracting ------------------------------------------------------- */

int s_extractblock(void) {
  pastebuf *pb = &u_pastebuf;
  if (pb->height == 1 && pb->width == 1) {
    fldinfo *f = s_getfldptr();
    if (f) {
      pb->left = f->col;
      pb->top = f->row;
      pb->width = (short)s_fldwidth(f);
      pb->height = (short)s_fldheight(f);
    }
  }
  /* the block is kept on the canvas whatever was marked */
  if (pb->left < 0) pb->left = 0;
  if (pb->top < 0) pb->top = 0;
  if (pb->left + pb->width > s_cols()) pb->width = (short)(s_cols() - pb->left);
  if (pb->top + pb->height > s_rows()) pb->height = (short)(s_rows() - pb->top);
  if (pb->width < 1 || pb->height < 1) {
    pb->hasblock = 0;
    return 1;
  }

  char *text = (char *)m_malloc((size_t)pb->height * (size_t)pb->width);
  if (!text) {
    pb->hasblock = 0;
    return 1;
  }
  pb->text = text;
  for (int i = 0; i < pb->height; i++) {
    char *row = &canvas[pb->top + i][pb->left];
    memcpy(text + i * pb->width, row, (size_t)pb->width);
    memset(row, ' ', (size_t)pb->width);
  }

  int l = pb->left, t = pb->top, r = pb->left + pb->width, b = pb->top + pb->height;
  /* the colours of the block's cells go with its text */
  colspan **stail = &pb->spans;
  for (const colspan *c = u_pageptr->spans; c; c = c->next) {
    int from = c->col > l ? c->col : l, to = c->col + c->width < r ? c->col + c->width : r;
    if (c->row < t || c->row >= b || from >= to) continue;
    colspan *d = (colspan *)m_malloc(sizeof(colspan));
    if (!d) break;
    *d = *c;
    d->row = (unsigned char)(c->row - t);
    d->col = (unsigned char)(from - l);
    d->width = (unsigned char)(to - from);
    d->next = nullptr;
    *stail = d;
    stail = &d->next;
  }
  for (int y = t; y < b; y++) s_cutspans(u_pageptr, y, l, r - l);
  fldinfo **flink = &u_pageptr->fields, **ftail = &pb->fields;
  while (*flink) {
    fldinfo *f = *flink;
    if (t <= f->row && f->row + s_fldheight(f) <= b && l <= f->col && f->col + s_fldwidth(f) <= r) {
      *flink = f->next;
      f->next = nullptr;
      f->col = (unsigned char)(f->col - l);
      f->row = (unsigned char)(f->row - t);
      *ftail = f;
      ftail = &f->next;
    } else {
      flink = &f->next;
    }
  }
  s_orderfix(u_pageptr);
  boxinfo **blink = &u_pageptr->boxes, **btail = &pb->boxes;
  while (*blink) {
    boxinfo *x = *blink;
    if (l <= x->left && t <= x->top && x->right < r && x->bottom < b) {
      *blink = x->next;
      x->next = nullptr;
      x->left = (unsigned char)(x->left - l);
      x->right = (unsigned char)(x->right - l);
      x->top = (unsigned char)(x->top - t);
      x->bottom = (unsigned char)(x->bottom - t);
      *btail = x;
      btail = &x->next;
    } else {
      blink = &x->next;
    }
  }
  pb->hasblock = 1;
  return 0;
}

/* ---- placing ---------------------------------------------------------- */

/* the text of the block into the canvas at col, row; what would fall off
** the canvas is left out */
static void placetext(int col, int row) {
  const pastebuf *pb = &u_pastebuf;
  if (!pb->text) return;
  for (int i = 0; i < pb->height; i++) {
    int y = row + i;
    if (y < 0 || y >= s_rows()) continue;
    for (int j = 0; j < pb->width; j++) {
      int x = col + j;
      if (x >= 0 && x < s_cols()) canvas[y][x] = pb->text[i * pb->width + j];
    }
  }
}

/* the colours of the block where its text was placed: the cells it
** covers take the block's colours, or none */
static void placespans(int col, int row) {
  const pastebuf *pb = &u_pastebuf;
  for (int i = 0; i < pb->height; i++) {
    int l = col < 0 ? 0 : col, r = col + pb->width > s_cols() ? s_cols() : col + pb->width;
    if (row + i >= 0 && row + i < s_rows() && l < r) s_cutspans(u_pageptr, row + i, l, r - l);
  }
  for (const colspan *c = pb->spans; c; c = c->next) {
    int x = c->col + col, w = c->width;
    if (x < 0) {
      w += x;
      x = 0;
    }
    s_addspan(u_pageptr, c->row + row, x, w, c->color);
  }
}

int s_placeblock(int col, int row) {
  pastebuf *pb = &u_pastebuf;
  int notplaced = 0;
  placetext(col, row);
  placespans(col, row);
  for (const fldinfo *f = pb->fields; f; f = f->next) {
    int x = f->col + col, y = f->row + row;
    int room = s_placementok(x, y);
    if (room > 0 && s_fixedsize(f) && !s_roomfor(f, x, y)) room = 0;
    if (room == 0) {
      notplaced = 1;
      continue;
    }
    fldinfo *d = s_dupfield(f);
    if (!d) break;
    d->col = (unsigned char)x;
    d->row = (unsigned char)y;
    if (d->displen > room) d->displen = (unsigned char)room;
    /* a GET pasted is a new one: it goes after the GETs before it */
    d->order = 0;
    s_insertfield(&u_pageptr->fields, d);
  }
  s_orderfix(u_pageptr);
  for (const boxinfo *b = pb->boxes; b; b = b->next) {
    int l = b->left + col, t = b->top + row, r = b->right + col, m = b->bottom + row;
    if (l < 0 || t < 0 || r >= s_cols() || m >= s_rows()) continue;
    boxinfo *d = s_newbox(l, t, r, m, b->style);
    if (!d) break;
    memcpy(d->color, b->color, sizeof d->color);
    s_appendbox(d);
  }
  return notplaced;
}

/* ---- copy and cut ----------------------------------------------------- */

/* A copy takes the block out and puts it back at its origin.  What goes
** back to the page are the original records, unchecked, since they stood
** there before; the buffer keeps duplicates.  So a copy never loses a
** field or a box from the page, neither when memory runs out nor when the
** placement rule would now refuse a field (a box frame drawn across its
** first cell after it was placed).  The boxes go to the end of the
** page's list, as a paste there would put them. */
void s_copyblock(void) {
  pastebuf *pb = &u_pastebuf;
  short dirty = u_canvasdirty, changed = u_changed;
  if (s_extractblock() != 0) return;
  placetext(pb->left, pb->top);
  placespans(pb->left, pb->top);

  fldinfo *orig = pb->fields, **ftail = &pb->fields;
  pb->fields = nullptr;
  while (orig) {
    fldinfo *f = orig;
    orig = orig->next;
    fldinfo *d = s_dupfield(f);
    if (d) {
      *ftail = d;
      ftail = &d->next;
    }
    f->col = (unsigned char)(f->col + pb->left);
    f->row = (unsigned char)(f->row + pb->top);
    s_insertfield(&u_pageptr->fields, f);
  }
  s_orderfix(u_pageptr);

  boxinfo *borig = pb->boxes, **btail = &pb->boxes;
  pb->boxes = nullptr;
  while (borig) {
    boxinfo *b = borig;
    borig = borig->next;
    b->next = nullptr;
    boxinfo *d = (boxinfo *)m_malloc(sizeof(boxinfo));
    if (d) {
      *d = *b;
      *btail = d;
      btail = &d->next;
    }
    b->left = (unsigned char)(b->left + pb->left);
    b->right = (unsigned char)(b->right + pb->left);
    b->top = (unsigned char)(b->top + pb->top);
    b->bottom = (unsigned char)(b->bottom + pb->top);
    s_appendbox(b);
  }
  u_canvasdirty = dirty;
  u_changed = changed;
}
void s_takeblock(int left, int top, int width, int height, int cut) {
  pastebuf *pb = &u_pastebuf;
  pb->left = (short)left;
  pb->top = (short)top;
  pb->width = (short)width;
  pb->height = (short)height;
  emptybuf();
  if (!cut) {
    s_copyblock();
  } else if (s_extractblock() == 0) {
    u_canvasdirty = 1;
    u_changed = 1;
  }
}
