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
    /* one click is Space: typed over the x under the pointer */
    canvas[s.row][s.col] = 'x';
    click(s.col, s.row);
    design();
    EXPECT_EQ(canvas[s.row][s.col], ' ') << s.col << "," << s.row;
    EXPECT_EQ(u_currx, s.col < s_cols() - 1 ? s.col + 1 : s.col);
    EXPECT_EQ(u_curry, s.row);
  }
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
  EXPECT_EQ(canvas[5][5], ' ');
  EXPECT_EQ(canvas[6][7], 'x');
  EXPECT_EQ(u_currx, 6);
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
