/*
** paint.cpp
** The Paint menu: drawing, stretching, moving and deleting boxes,
** cutting, copying and pasting blocks, centring, inserting and deleting
** rows, the anchor setting; and the two rectangle modes (the rubber band
** and the drag) that the box and block commands share.
*/
#include "cmd/paint.h"

#include <stdlib.h>

#include "cmd/design.h"
#include "design/block.h"
#include "design/box.h"
#include "design/config.h"
#include "design/lineops.h"
#include "design/screen.h"
#include "design/undo.h"
#include "platform/platform.h"
#include "ui/canvas.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

// Lets the user mark or place a rectangle with the cursor and applies the result to the current
// page. Box and block commands open an undo step, run s_rubberband or s_dragrect, and change the
// page only when the ending key is not Esc. Both modes wait in s_rectkey and keep the cells under
// their outline in the shared s_outlinebuf, so only one outline can be up at a time. Commands that
// alter a box in place take it out of the page's list during the mode and must link it back on
// every path. The row commands need no mode and redraw only when the page changed.
static const char *const illegal = "Illegal coordinates for box.";

/* ---- the key reader of the modes -------------------------------------- */

int s_rectend(int key, int extra) {
  // An extra of 0 means no additional ending key.
  return key == K_ENTER || key == K_SPACE || key == K_CLICK || key == K_ESC ||
         (extra && key == extra);
}

// Returns either an ending key or a key for which s_cursorkey gave nonzero; other keys are
// swallowed here. Callers tell the two cases apart by asking s_rectend again with the same extra.
int s_rectkey(int topic, int extra) {
  for (;;) {
    s_gotocell(u_currx, u_curry);
    w_updatestatus(W_STPOS | W_STVIEW);
    int key = w_getch(topic, W_MDESIGN);
    if (s_rectend(key, extra)) return key;
    if (s_cursorkey(key, 0)) return key;
  }
}

/* ---- the two modes ---------------------------------------------------- */

int s_rubberband(int ax, int ay, int style, int topic, int extra) {
  // True at once only when the cursor starts away from the anchor, as in s_stretchbox; s_box and
  // s_cutblock start on it, and a band of one cell is not drawn.
  if (u_currx != ax || u_curry != ay) {
    s_perimcells(ax, ay, u_currx, u_curry, s_outlinebuf, s_savecell);
    s_drawoutline(ax, ay, u_currx, u_curry, style);
  }
  int px, py, key;
  for (;;) {
    // Remembers the corner the band was drawn to, since s_rectkey moves the cursor and the old
    // band must be taken off at its old place.
    px = u_currx;
    py = u_curry;
    key = s_rectkey(topic, extra);
    if (s_rectend(key, extra)) break;
    // The old band goes before the view can scroll and before the next save overwrites
    // s_outlinebuf.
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
    // The cursor is the rectangle's upper left corner and is pulled back so that the whole fits:
    // with 80 columns and w 10, column 75 becomes 70 and the rectangle covers 70 to 79.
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
    // Taken off after every key, so the caller gets the screen without an outline whichever way
    // the drag ends.
    if (outline) s_perimcells(*px, *py, *px + w - 1, *py + h - 1, s_outlinebuf, s_restorecell);
    if (s_rectend(key, 0)) return key;
  }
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
  // Only a single cell is refused; a box one row high or one column wide passes.
  if (u_currx == ax && u_curry == ay) {
    w_popmsg(illegal, u_def.errattr, 0);
    return;
  }
  boxinfo *box = s_newbox(ax, ay, u_currx, u_curry, style ? 1 : 0);
  if (!box) {
    w_nomemmsg();
    return;
  }
  // The band may have been drawn up or to the left: from column 20 to 5 the box gets left 5 and
  // right 20. The redraw below relies on top not being past bottom.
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
  // The pointer that leads to the box, so it can be unlinked and put back at the same place in the
  // list.
  boxinfo **link = s_boxlink(box);
  if (!link) return;
  w_dispmsg2("[STRETCH BOX] Enter to end; Esc to quit.", 0);
  int ox = u_currx, oy = u_curry;

  /* the corner nearest the cursor moves; ties go to the left and top */
  int fx, fy;
  // With a box from 10 to 20 and the cursor at 14, the distances are 4 and 6: the left side moves
  // and 20 stays fixed.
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
  // Drawn without the box, so the band saves and restores cells that do not hold the old frame.
  s_drawscreen(box->top, box->bottom);
  int key = s_rubberband(fx, fy, box->style, 380, 0);
  // Relinked before the key is looked at, so Esc and a refused size keep the box too.
  box->next = *link;
  *link = box;

  if (key == K_ESC) {
    u_currx = (short)ox;
    u_curry = (short)oy;
  } else if (u_currx == fx && u_curry == fy) {
    w_popmsg(illegal, u_def.errattr, 0);
  } else {
    // The moving corner may have crossed the fixed one, so the sides are sorted again: fixed at 20
    // and dragged to 30 gives left 20, right 30.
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

  // Both edges belong to the box: top 3 and bottom 7 make a height of 5.
  int height = box->bottom - box->top + 1;
  int width = box->right - box->left + 1;
  int ox = u_currx, oy = u_curry;
  // s_dragrect takes the cursor as the upper left corner, so it starts on the box's own.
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
  // The new rows are enough, as the old ones were redrawn without the box before the drag. After
  // Esc these are the old rows.
  s_drawscreen(box->top, box->bottom);
  w_updatestatus(W_STALL);
}

void s_delbox(void) {
  s_undobegin(S_UPAGE, "delete box");
  boxinfo *box = u_boxptr;
  if (!box) return;
  // Copied first, because the box must not be read once it has been removed.
  int top = box->top, bottom = box->bottom;
  if (s_removebox(box) == 0) s_drawscreen(top, bottom);
}

int s_cursoronbox(void) { return u_boxptr != nullptr; }

void s_anchorflds(void) {
  int sel = 0;
  if (m_popfewchoices("Anchor Fields to Screen?", m_noyes, &sel, 260) == K_ESC) return;
  u_def.anchored = sel == 1 ? 1 : 0;
  w_updatestatus(W_STINSERT);
}

/* ---- blocks ------------------------------------------------------------ */

void s_cutblock(void) {
  s_undobegin(S_UPAGE, "cut or copy block");
  w_dispmsg2("[BLK] Move cursor; Enter to copy; Ctl-End to cut.", 0);
  int ax = u_currx, ay = u_curry;
  // Ctrl-End is the extra ending key and means cut; the other ending keys except Esc copy. A
  // single cell is a valid block.
  int key = s_rubberband(ax, ay, 0, 40, K_CTRLEND);
  w_updatestatus(W_STALL);
  if (key == K_ESC) {
    u_currx = (short)ax;
    u_curry = (short)ay;
    return;
  }

  // Upper left corner and size, whichever way the band ran: anchor 10 and cursor 4 give column 4
  // and width 7.
  s_takeblock(ax < u_currx ? ax : u_currx, ay < u_curry ? ay : u_curry,
              (ax < u_currx ? u_currx - ax : ax - u_currx) + 1,
              (ay < u_curry ? u_curry - ay : ay - u_curry) + 1, key == K_CTRLEND);
  w_nomemmsg();
  s_drawscreen(ay < u_curry ? ay : u_curry, ay < u_curry ? u_curry : ay);
}

/* ---- paste ------------------------------------------------------------ */

void s_pasteblock(void) {
  s_undobegin(S_UPAGE, "paste block");
  pastebuf *pb = &u_pastebuf;
  if (!s_pasteok()) return;
  w_dispmsg2("[PASTE] Move cursor; Enter to paste; Esc aborts.", 0);
  int w = pb->width, h = pb->height;
  int px, py;
  // A block of one cell gets no outline; the cursor alone shows its place.
  int key = s_dragrect(w, h, 0, w > 1 || h > 1, 310, &px, &py);
  w_updatestatus(W_STALL);
  if (key == K_ESC) return;
  u_currx = (short)px;
  u_curry = (short)py;
  // A nonzero result means that some fields found no room; what was placed stays, so the page is
  // redrawn and marked changed either way.
  int notplaced = s_placeblock(px, py);
  w_nomemmsg();
  s_drawscreen(py, py + h - 1);
  if (notplaced)
    w_popmsg("Some fields were not placeable at new location.", u_def.errattr, 0);
  u_canvasdirty = 1;
  u_changed = 1;
}

/* ---- rows --------------------------------------------------------------- */

void s_centertext(void) {
  s_undobegin(S_UPAGE, "centre row");
  int y = u_curry;
  if (s_centerrow(y)) s_drawscreen(y, y);
}

void s_insline(void) {
  /* what the last row holds goes: asked first */
  if (!s_rowempty(s_rows() - 1)) {
    int sel = 0;
    if (m_popfewchoices("The last row is not empty and will be lost. Insert ?", m_noyes, &sel,
                        5) == K_ESC ||
        sel != 1)
      return;
  }
  // Opened only after the question, so a refusal starts no undo step.
  s_undobegin(S_UPAGE, "insert row");
  int y = u_curry;
  // Every row from the cursor down has shifted, the rows above have not.
  if (s_insrow(y)) s_drawscreen(y, s_rows() - 1);
}

void s_delline(void) {
  s_undobegin(S_UPAGE, "delete row");
  int y = u_curry;
  if (s_delrow(y)) s_drawscreen(y, s_rows() - 1);
}
