/*
** box.cpp
** Boxes on the current page: drawing a new box, stretching and moving a
** box, and the rectangle outline shared by every interactive rectangle
** mode (corner ordering, saving and restoring the cells under it).
*/
#include "design/box.h"

#include <stdlib.h>

#include "design/config.h"
#include "design/field.h"
#include "design/model.h"
#include "design/screen.h"
#include "design/undo.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "ui/window.h"

unsigned char s_outlinebuf[S_OUTLINESIZE];

static const unsigned char hchar[2] = {0xC4, 0xCD};
static const unsigned char vchar[2] = {0xB3, 0xBA};

static const char *const illegal = "Illegal coordinates for box.";

/* ---- corners and outlines --------------------------------------------- */

void s_normalize(unsigned char *left, unsigned char *top, unsigned char *right,
                 unsigned char *bottom) {
  unsigned char t;
  if (*left > *right) {
    t = *left;
    *left = *right;
    *right = t;
  }
  if (*top > *bottom) {
    t = *top;
    *top = *bottom;
    *bottom = t;
  }
}

/* the save area holds the outline of the whole canvas and no more, so
** coordinates are kept on the canvas */
static unsigned char oncanvas(int v, int max) {
  return (unsigned char)(v < 0 ? 0 : v > max ? max : v);
}

void s_perimcells(int left, int top, int right, int bottom, unsigned char *save,
                  s_cellop op) {
  unsigned char l = oncanvas(left, s_cols() - 1), t = oncanvas(top, s_rows() - 1);
  unsigned char r = oncanvas(right, s_cols() - 1), b = oncanvas(bottom, s_rows() - 1);
  s_normalize(&l, &t, &r, &b);
  for (int x = l; x <= r; x++) {
    op(x, t, save);
    save += 2;
    op(x, b, save);
    save += 2;
  }
  for (int y = t; y <= b; y++) {
    op(l, y, save);
    save += 2;
    op(r, y, save);
    save += 2;
  }
}

void s_savecell(int x, int y, unsigned char *two) { s_getcells(x, y, 1, two); }

/* a cell of the design area: in the project's page */
void s_restorecell(int x, int y, unsigned char *two) {
  p_textinfo ti;
  p_gettextinfo(&ti);
  p_textpage(1);
  s_putcells(x, y, 1, two);
  p_textpage(ti.textpage);
}

static void putcell(int x, int y, unsigned char c, unsigned char attr) {
  unsigned char cell[2] = {c, attr};
  s_putcells(x, y, 1, cell);
}

void s_drawoutline(int left, int top, int right, int bottom, int style) {
  unsigned char l = oncanvas(left, s_cols() - 1), t = oncanvas(top, s_rows() - 1);
  unsigned char r = oncanvas(right, s_cols() - 1), b = oncanvas(bottom, s_rows() - 1);
  s_normalize(&l, &t, &r, &b);
  int s = style ? 1 : 0;
  unsigned char attr = u_def.selattr;
  if (t == b) {
    for (int x = l; x <= r; x++) putcell(x, t, hchar[s], attr);
  } else if (l == r) {
    for (int y = t; y <= b; y++) putcell(l, y, vchar[s], attr);
  } else {
    p_textinfo ti;
    p_gettextinfo(&ti);
    w_clip(1, 1, s_viewcols(), s_viewrows());
    w_drawbox(l - u_viewx + 1, t - u_viewy + 1, r - u_viewx + 1, b - u_viewy + 1, s, 0, attr,
              nullptr);
    w_noclip();
    p_settextinfo(&ti);
  }
}

/* ---- the key reader of the modes -------------------------------------- */

int s_rectend(int key, int extra) {
  return key == K_ENTER || key == K_SPACE || key == K_ESC || (extra && key == extra);
}

int s_rectkey(int topic, int extra) {
  for (;;) {
    s_gotocell(u_currx, u_curry);
    w_updatestatus(W_STPOS);
    int key = w_getch(topic, W_MDESIGN);
    if (s_rectend(key, extra)) return key;
    if (s_cursorkey(key, 0)) return key;
  }
}

/* ---- the two modes ---------------------------------------------------- */

int s_rubberband(int ax, int ay, int style, int topic, int extra) {
  if (u_currx != ax || u_curry != ay) {
    s_perimcells(ax, ay, u_currx, u_curry, s_outlinebuf, s_savecell);
    s_drawoutline(ax, ay, u_currx, u_curry, style);
  }
  int px, py, key;
  for (;;) {
    px = u_currx;
    py = u_curry;
    key = s_rectkey(topic, extra);
    if (s_rectend(key, extra)) break;
    if (px != ax || py != ay) s_perimcells(ax, ay, px, py, s_outlinebuf, s_restorecell);
    /* a band past the edge of the view scrolls it */
    s_viewfollow();
    if (u_currx != ax || u_curry != ay) {
      s_perimcells(ax, ay, u_currx, u_curry, s_outlinebuf, s_savecell);
      s_drawoutline(ax, ay, u_currx, u_curry, style);
    }
  }
  if (px != ax || py != ay) s_perimcells(ax, ay, px, py, s_outlinebuf, s_restorecell);
  return key;
}

int s_dragrect(int w, int h, int style, int outline, int topic, int *px, int *py) {
  int key;
  for (;;) {
    if (u_currx + w > s_cols()) u_currx = (short)(s_cols() - w);
    if (u_curry + h > s_rows()) u_curry = (short)(s_rows() - h);
    *px = u_currx;
    *py = u_curry;
    s_viewfollow();
    if (outline) {
      s_perimcells(*px, *py, *px + w - 1, *py + h - 1, s_outlinebuf, s_savecell);
      s_drawoutline(*px, *py, *px + w - 1, *py + h - 1, style);
    }
    key = s_rectkey(topic, 0);
    if (outline) s_perimcells(*px, *py, *px + w - 1, *py + h - 1, s_outlinebuf, s_restorecell);
    if (s_rectend(key, 0)) return key;
  }
}

/* ---- the box list ----------------------------------------------------- */

boxinfo *s_newbox(int left, int top, int right, int bottom, int style) {
  boxinfo *box = (boxinfo *)w_malloc(sizeof(boxinfo));
  if (!box) return nullptr;
  box->left = (unsigned char)left;
  box->top = (unsigned char)top;
  box->right = (unsigned char)right;
  box->bottom = (unsigned char)bottom;
  box->style = (unsigned char)style;
  box->next = nullptr;
  return box;
}

void s_appendbox(boxinfo *box) {
  boxinfo **tail = &u_pageptr->boxes;
  while (*tail) tail = &(*tail)->next;
  *tail = box;
}

boxinfo **s_boxlink(const boxinfo *box) {
  boxinfo **link = &u_pageptr->boxes;
  while (*link && *link != box) link = &(*link)->next;
  return *link ? link : nullptr;
}

/* ---- new boxes -------------------------------------------------------- */

void s_sbox(void) { s_box(0); }

void s_dbox(void) { s_box(1); }

void s_box(int style) {
  s_undobegin(S_UPAGE, style ? "draw double box" : "draw box");
  w_dispmsg2("[BOX] Move cursor; Enter to end; Esc aborts.", 0);
  int ax = u_currx, ay = u_curry;
  int key = s_rubberband(ax, ay, style, 70, 0);
  w_updatestatus(W_STALL);
  if (key == K_ESC) {
    u_currx = (short)ax;
    u_curry = (short)ay;
    return;
  }
  if (u_currx == ax && u_curry == ay) {
    w_popmsg(illegal, u_def.errattr, 0);
    return;
  }
  boxinfo *box = s_newbox(ax, ay, u_currx, u_curry, style ? 1 : 0);
  if (!box) return;
  s_normalize(&box->left, &box->top, &box->right, &box->bottom);
  s_appendbox(box);
  /* the box's rows drawn again: its frame over the text, and the fields
  ** it crosses over the frame */
  s_drawscreen(box->top, box->bottom);
  w_updatestatus(W_STALL);
  u_changed = 1;
}

/* ---- stretch and move ------------------------------------------------- */

void s_stretchbox(void) {
  s_undobegin(S_UPAGE, "stretch box");
  boxinfo *box = u_boxptr;
  if (!box) return;
  boxinfo **link = s_boxlink(box);
  if (!link) return;
  w_dispmsg2("[STRETCH BOX] Enter to end; Esc to quit.", 0);
  int ox = u_currx, oy = u_curry;

  /* the corner nearest the cursor moves; ties go to the left and top */
  int fx, fy;
  if (abs(u_currx - box->left) <= abs(u_currx - box->right)) {
    u_currx = box->left;
    fx = box->right;
  } else {
    u_currx = box->right;
    fx = box->left;
  }
  if (abs(u_curry - box->top) <= abs(u_curry - box->bottom)) {
    u_curry = box->top;
    fy = box->bottom;
  } else {
    u_curry = box->bottom;
    fy = box->top;
  }

  *link = box->next;
  s_drawscreen(box->top, box->bottom);
  int key = s_rubberband(fx, fy, box->style, 380, 0);
  box->next = *link;
  *link = box;

  if (key == K_ESC) {
    u_currx = (short)ox;
    u_curry = (short)oy;
  } else if (u_currx == fx && u_curry == fy) {
    w_popmsg(illegal, u_def.errattr, 0);
  } else {
    box->left = (unsigned char)(fx < u_currx ? fx : u_currx);
    box->right = (unsigned char)(fx < u_currx ? u_currx : fx);
    box->top = (unsigned char)(fy < u_curry ? fy : u_curry);
    box->bottom = (unsigned char)(fy < u_curry ? u_curry : fy);
    u_changed = 1;
  }
  s_drawscreen(0, s_rows() - 1);
  w_updatestatus(W_STALL);
}

void s_movebox(void) {
  s_undobegin(S_UPAGE, "move box");
  boxinfo *box = u_boxptr;
  if (!box) return;
  boxinfo **link = s_boxlink(box);
  if (!link) return;
  w_dispmsg2("[MOVE BOX] Enter to end; Esc to abort.", 0);
  *link = box->next;
  s_drawscreen(box->top, box->bottom);

  int height = box->bottom - box->top + 1;
  int width = box->right - box->left + 1;
  int ox = u_currx, oy = u_curry;
  u_currx = box->left;
  u_curry = box->top;
  int px, py;
  int key = s_dragrect(width, height, box->style, 1, 310, &px, &py);

  if (key == K_ESC) {
    u_currx = (short)ox;
    u_curry = (short)oy;
  } else {
    u_currx = (short)px;
    u_curry = (short)py;
    box->left = (unsigned char)px;
    box->top = (unsigned char)py;
    box->right = (unsigned char)(px + width - 1);
    box->bottom = (unsigned char)(py + height - 1);
    u_changed = 1;
  }
  box->next = *link;
  *link = box;
  s_drawscreen(box->top, box->bottom);
  w_updatestatus(W_STALL);
}

int s_cursoronbox(void) { return u_boxptr != nullptr; }
