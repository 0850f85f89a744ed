/* test_pointer.cpp: the terminal's pointer in the design area.  Terminal
** mouse reports (SGR) bring the design cursor to the pointer's cell on
** every sweep, and a click acts on the cell under the pointer. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include "cmd/design.h"
#include "cmd/paint.h"
#include "design/box.h"
#include "design/model.h"
#include "design/screen.h"
#include "tests/harness.h"
#include "ui/canvas.h"
#include "ui/input.h"
#include "ui/keys.h"

namespace {

/* an SGR report at a 0-based cell: code 35 motion, 0 left, 2 right */
void report(int code, int col, int row, bool release = false) {
  char b[32];
  int n = snprintf(b, sizeof b, "\x1b[<%d;%d;%d%c", code, col + 1, row + 1, release ? 'm' : 'M');
  p_scriptbytes(b, (size_t)n);
}
void moveto(int col, int row) { report(35, col, row); }
void click(int col, int row, int button = 0) {
  report(button, col, row);
  report(button, col, row, true);
}
/* a click, the pointer moved, a click there */
void clickmoveclick(int col, int row, int tocol, int torow) {
  click(col, row);
  moveto(tocol, torow);
  click(tocol, torow);
}

/* design-loop turns until the script is used up */
void design(void) {
  EXPECT_EQ(th_run([] {
              for (;;) s_designturn();
            }),
            P_EXIT_SCRIPTEND);
}

void start(void) {
  th_reset();
  w_initmouse();
  for (int y = 0; y < s_rows(); y++) memset(canvas[y], 'x', s_cols());
  s_drawscreen(0, s_rows() - 1);
}

}  // namespace

TEST(Pointer, EverySweepEndsUnderThePointerAndAClickActsThere) {
  start();
  /* sweeps of 1, 10, 11, 20 and 79 columns and 23 rows, each one report,
  ** forth and back, and a click after each */
  struct {
    int col, row;
  } stops[] = {{0, 0},  {1, 0},   {11, 0},  {22, 0}, {42, 0},  {0, 0},  {79, 0},
               {79, 23}, {0, 23}, {11, 12}, {1, 1},  {79, 23}, {0, 0},  {40, 11}};
  for (auto &s : stops) {
    moveto(s.col, s.row);
    design();
    EXPECT_EQ(u_currx, s.col) << s.col << "," << s.row;
    EXPECT_EQ(u_curry, s.row) << s.col << "," << s.row;
    /* a click on text only places the cursor: the x under it stays */
    click(s.col, s.row);
    design();
    EXPECT_EQ(canvas[s.row][s.col], 'x') << s.col << "," << s.row;
    EXPECT_EQ(u_currx, s.col);
    EXPECT_EQ(u_curry, s.row);
  }
  EXPECT_FALSE(u_changed);
}

/* On a field or a box's frame a click is Space there: the field or the
** box moves with the cursor, and a second click puts it down; on a blank
** cell or inside a box it only places the cursor. */
TEST(Pointer, AClickOnAFieldOrAFrameActsAsSpace) {
  start();
  for (int y = 0; y < s_rows(); y++) memset(canvas[y], ' ', s_cols());
  fldinfo *f = th_addfield(10, 3, 5);
  boxinfo *b = th_addbox(30, 8, 50, 14);
  s_drawscreen(0, s_rows() - 1);
  /* (the field and the box are taken by their first cell) */
  clickmoveclick(10, 3, 10, 5);
  design();
  EXPECT_EQ(f->row, 5);
  EXPECT_EQ(f->col, 10);
  clickmoveclick(30, 8, 32, 10);
  design();
  EXPECT_EQ(b->left, 32);
  EXPECT_EQ(b->top, 10);
  EXPECT_EQ(b->bottom, 16);
  click(40, 13); /* inside the box, and a blank cell */
  click(70, 20);
  design();
  EXPECT_EQ(u_currx, 70);
  EXPECT_EQ(u_curry, 20);
  EXPECT_EQ(b->left, 32);
  EXPECT_EQ(b->top, 10);
  for (int y = 0; y < s_rows(); y++)
    EXPECT_EQ(std::string(canvas[y], s_cols()), std::string(s_cols(), ' ')) << y;
}

/* The wheel scrolls a screen larger than the view by three rows a notch,
** with Shift by three columns; the cursor is not sent to the pointer, and
** goes along only to stay in view. */
TEST(Pointer, TheWheelScrollsTheView) {
  start();
  s_sizecut cut;
  s_resizescreen(u_scrptr, 100, 250, &cut, 1);
  th_cursorat(5, 10);
  struct {
    int code, notches;
    int viewx, viewy, curx, cury;
  } steps[] = {
      {65, 1, 0, 3, 5, 10},   /* down */
      {65, 3, 0, 12, 5, 12},  /* down: the cursor stays on the first row shown */
      {64, 1, 0, 9, 5, 12},   /* up */
      {64, 9, 0, 0, 5, 12},   /* up past the top */
      {69, 2, 6, 0, 6, 12},   /* Shift and down: right */
      {67, 1, 9, 0, 9, 12},   /* right */
      {68, 1, 6, 0, 9, 12},   /* Shift and up: left */
      {66, 9, 0, 0, 9, 12},   /* left past the edge */
  };
  for (auto &s : steps) {
    for (int i = 0; i < s.notches; i++) report(s.code, 60, 20);
    design();
    EXPECT_EQ(u_viewx, s.viewx) << s.code << " x" << s.notches;
    EXPECT_EQ(u_viewy, s.viewy) << s.code << " x" << s.notches;
    EXPECT_EQ(u_currx, s.curx) << s.code << " x" << s.notches;
    EXPECT_EQ(u_curry, s.cury) << s.code << " x" << s.notches;
  }
  /* the area shows the rows of the view */
  canvas[40][0] = 'Q';
  for (int i = 0; i < 12; i++) report(65, 60, 20);
  design();
  EXPECT_EQ(u_viewy, 36);
  EXPECT_EQ(th_text(1, 40 - 36 + 1, 1), "Q");
  /* a screen that fits the view does not scroll */
  start();
  th_cursorat(5, 10);
  report(65, 60, 20);
  design();
  EXPECT_EQ(u_viewy, 0);
  EXPECT_EQ(u_curry, 10);
  EXPECT_EQ(u_currx, 5);
}

TEST(Pointer, KeysMoveTheCursorAwayUntilThePointerMovesOrClicks) {
  start();
  moveto(5, 5);
  design();
  th_keys({K_RIGHT, K_RIGHT, K_DOWN});
  design();
  EXPECT_EQ(u_currx, 7);
  EXPECT_EQ(u_curry, 6);
  /* a click where the pointer stands: the cursor goes back there first */
  click(5, 5);
  design();
  EXPECT_EQ(canvas[5][5], 'x');
  EXPECT_EQ(canvas[6][7], 'x');
  EXPECT_EQ(u_currx, 5);
  EXPECT_EQ(u_curry, 5);
  /* the right button too acts at the pointer: nothing to repeat, but the
  ** cursor stands under the pointer */
  th_keys({K_DOWN});
  click(30, 20, 2);
  design();
  EXPECT_EQ(u_currx, 30);
  EXPECT_EQ(u_curry, 20);
}

TEST(Pointer, TheStatusLineRowStopsAtTheLastDesignRow) {
  start();
  moveto(30, 24);
  design();
  EXPECT_EQ(u_currx, 30);
  EXPECT_EQ(u_curry, 23);
}

TEST(Pointer, ADoubleClickIsEnterAtThePointerAndStaysDone) {
  start();
  memset(canvas[6], ' ', s_cols());
  report(0, 10, 6);
  report(0, 10, 6);
  report(0, 10, 6, true);
  design();
  /* Enter on an empty cell: column 0 of the next row; the second press
  ** does not pull the cursor back */
  EXPECT_EQ(u_currx, 0);
  EXPECT_EQ(u_curry, 7);
}

TEST(Pointer, WhereItWentInTheMenusIsNotFollowed) {
  start();
  moveto(16, 0);
  design();
  ASSERT_EQ(u_currx, 16);
  th_keys({K_F10});
  moveto(19, 0);
  click(19, 0);
  th_keys({K_ESC, K_ESC, K_DOWN});
  design();
  EXPECT_EQ(u_currx, 16);
  EXPECT_EQ(u_curry, 1);
}

TEST(Pointer, AModeThatStopsTheCursorShortOfThePointerEndsTheFollowing) {
  /* moving a box: the box stays inside the area, so the cursor stops at
  ** column 60 while the pointer stands at 79 */
  start();
  boxinfo *b = th_addbox(30, 5, 49, 8);
  th_cursorat(30, 5);
  moveto(79, 5);
  moveto(79, 5); /* nothing new: holds the Enter back until the steps end */
  th_keys({K_ENTER});
  EXPECT_EQ(th_run([] { s_movebox(); }), TH_RETURNED);
  EXPECT_EQ(b->left, 60);
  EXPECT_EQ(b->right, 79);
  EXPECT_EQ(p_scriptpending(), 0);
}
