/* test_box.cpp: corner ordering, the outline and its save area, drawing,
** stretching and moving boxes */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/paint.h"
#include "design/box.h"
#include "design/field.h"
#include "design/model.h"
#include "design/screen.h"
#include "tests/harness.h"
#include "ui/canvas.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

std::vector<boxinfo *> boxlist() {
  std::vector<boxinfo *> v;
  for (boxinfo *b = u_pageptr->boxes; b; b = b->next) v.push_back(b);
  return v;
}

int run(std::initializer_list<int> keys, void (*fn)(void)) {
  th_keys(keys);
  return th_run(fn);
}

/* every cell of the console, characters and colours */
std::string cells() {
  std::string s;
  for (int y = 1; y <= P_ROWS; y++)
    for (int x = 1; x <= P_COLS; x++) {
      s += (char)p_cellchar(x, y);
      s += (char)p_cellattr(x, y);
    }
  return s;
}

/* a console where every cell differs from its neighbours */
void patterned() {
  unsigned char line[2 * P_COLS];
  for (int y = 1; y <= P_ROWS; y++) {
    for (int x = 0; x < P_COLS; x++) {
      line[2 * x] = (unsigned char)('!' + (x * 7 + y * 3) % 90);
      line[2 * x + 1] = (unsigned char)((x + y * 5) % 127 + 1);
    }
    p_puttext(1, y, P_COLS, y, line);
  }
}

struct Box : ::testing::Test {
  void SetUp() override { th_reset(); }
};

/* ---- corners, visiting order, save area ------------------------------ */

/* a box of a colour of its own is drawn in it, the others in the design
** colour; the inside stays as it is */
TEST_F(Box, ABoxIsDrawnInItsColour) {
  snprintf(th_addbox(2, 1, 10, 4, 1)->color, sizeof(boxinfo::color), "W+/R");
  th_addbox(20, 1, 30, 4, 0);
  s_drawscreen(0, s_rows() - 1);
  int red = s_colorattr("W+/R", -1);
  ASSERT_NE(red, -1);
  ASSERT_NE(red, u_def.designattr);
  for (int x : {3, 7, 11}) EXPECT_EQ(th_attr(x, 2), red) << x;
  EXPECT_EQ(th_attr(3, 4), red);
  EXPECT_EQ(th_raw(3, 2, 1), "\xC9");
  EXPECT_EQ(th_attr(5, 3), u_def.designattr);
  EXPECT_EQ(th_attr(21, 2), u_def.designattr);
}

TEST_F(Box, NormalizeOrdersCorners) {
  struct {
    int l, t, r, b, wl, wt, wr, wb;
  } cases[] = {
      {10, 5, 30, 15, 10, 5, 30, 15}, {30, 15, 10, 5, 10, 5, 30, 15},
      {30, 5, 10, 15, 10, 5, 30, 15}, {10, 15, 30, 5, 10, 5, 30, 15},
      {7, 7, 7, 7, 7, 7, 7, 7},       {200, 0, 100, 255, 100, 0, 200, 255},
  };
  for (auto &c : cases) {
    unsigned char l = (unsigned char)c.l, t = (unsigned char)c.t, r = (unsigned char)c.r,
                  b = (unsigned char)c.b;
    s_normalize(&l, &t, &r, &b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({c.wl, c.wt, c.wr, c.wb}))
        << c.l << "," << c.t << "," << c.r << "," << c.b;
  }
}

struct visit {
  int x, y;
  long off;
  bool operator==(const visit &o) const { return x == o.x && y == o.y && off == o.off; }
};
std::vector<visit> visits;
unsigned char *visitbase;
void record(int x, int y, unsigned char *two) { visits.push_back({x, y, two - visitbase}); }

std::vector<visit> perim(int l, int t, int r, int b) {
  visits.clear();
  visitbase = s_outlinebuf;
  s_perimcells(l, t, r, b, s_outlinebuf, record);
  return visits;
}

TEST_F(Box, PerimCellsVisitingOrder) {
  /* given from the far corner: ordered first */
  std::vector<visit> want = {{2, 3, 0},  {2, 5, 2},  {3, 3, 4},  {3, 5, 6},  {4, 3, 8},
                             {4, 5, 10}, {2, 3, 12}, {4, 3, 14}, {2, 4, 16}, {4, 4, 18},
                             {2, 5, 20}, {4, 5, 22}};
  EXPECT_EQ(perim(4, 5, 2, 3), want);
  /* one row: every cell twice across, then the two ends twice down */
  want = {{5, 7, 0}, {5, 7, 2}, {6, 7, 4}, {6, 7, 6}, {5, 7, 8}, {6, 7, 10}};
  EXPECT_EQ(perim(5, 7, 6, 7), want);
  /* one column */
  want = {{9, 1, 0}, {9, 2, 2}, {9, 1, 4}, {9, 1, 6}, {9, 2, 8}, {9, 2, 10}};
  EXPECT_EQ(perim(9, 2, 9, 1), want);
  /* the whole 24 x 80 screen: every cell of the frame twice */
  std::vector<visit> all = perim(0, 0, 79, 23);
  ASSERT_EQ(all.size(), 208u);
  EXPECT_EQ(all.back(), (visit{79, 23, 2 * 208 - 2}));
  EXPECT_EQ(perim(0, 0, 120, 40).size(), 208u); /* never past the canvas */
}

TEST_F(Box, OutlineSaveDrawRestoreIsExact) {
  u_def.selattr = 0x5C;
  struct {
    int l, t, r, b, style;
  } cases[] = {
      {3, 2, 20, 9, 0}, {20, 9, 3, 2, 1}, {0, 0, 79, 23, 0}, {10, 5, 30, 5, 1},
      {10, 5, 10, 12, 0}, {78, 22, 79, 23, 1},
  };
  for (auto &c : cases) {
    patterned();
    std::string before = cells();
    s_perimcells(c.l, c.t, c.r, c.b, s_outlinebuf, s_savecell);
    s_drawoutline(c.l, c.t, c.r, c.b, c.style);
    EXPECT_NE(cells(), before);
    int l = std::min(c.l, c.r), t = std::min(c.t, c.b);
    EXPECT_EQ(th_attr(l + 1, t + 1), 0x5C);
    s_perimcells(c.l, c.t, c.r, c.b, s_outlinebuf, s_restorecell);
    EXPECT_TRUE(cells() == before) << c.l << "," << c.t << "," << c.r << "," << c.b;
  }
}

TEST_F(Box, OutlineCharacters) {
  u_def.selattr = 0x5C;
  s_drawoutline(10, 5, 30, 5, 0);
  EXPECT_EQ(th_raw(11, 6, 21), std::string(21, '\xC4'));
  s_drawoutline(10, 7, 30, 7, 1);
  EXPECT_EQ(th_raw(11, 8, 21), std::string(21, '\xCD'));
  s_drawoutline(40, 12, 40, 5, 0);
  for (int y = 6; y <= 13; y++) EXPECT_EQ(p_cellchar(41, y), 0xB3) << y;
  s_drawoutline(42, 5, 42, 12, 1);
  for (int y = 6; y <= 13; y++) EXPECT_EQ(p_cellchar(43, y), 0xBA) << y;
  s_drawoutline(50, 20, 60, 15, 1);
  EXPECT_EQ(th_raw(51, 16, 11), "\xC9" + std::string(9, '\xCD') + "\xBB");
  EXPECT_EQ(th_raw(51, 21, 11), "\xC8" + std::string(9, '\xCD') + "\xBC");
  EXPECT_EQ(p_cellchar(51, 18), 0xBA);
  EXPECT_EQ(p_cellchar(52, 18), ' '); /* the inside is not touched */
  EXPECT_EQ(th_attr(61, 21), 0x5C);
}

/* ---- new boxes ------------------------------------------------------ */

TEST_F(Box, EnterRightAwayIsIllegal) {
  th_cursorat(10, 5);
  EXPECT_EQ(run({K_ENTER}, s_sbox), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("Illegal coordinates for box.")) << th_screen();
  EXPECT_EQ(run({K_ENTER, K_ENTER}, s_sbox), TH_RETURNED);
  EXPECT_EQ(u_pageptr->boxes, nullptr);
  EXPECT_EQ(u_changed, 0);
  /* back to the anchor is the same */
  run({K_RIGHT, K_LEFT, K_SPACE, K_ENTER}, s_dbox);
  EXPECT_EQ(u_pageptr->boxes, nullptr);
}

TEST_F(Box, LinesAndOrderedCorners) {
  struct {
    int x, y;
    std::vector<int> keys;
    int style;
    int l, t, r, b;
  } cases[] = {
      {10, 5, {K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN}, 0, 10, 5, 10, 12},
      {10, 5, {K_TAB, K_TAB, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT}, 1, 10, 5, 30, 5},
      /* from the lower right to the upper left */
      {30, 15, {K_UP, K_UP, K_UP, K_UP, K_UP, K_UP, K_UP, K_UP, K_UP, K_UP, K_SHIFTTAB,
                K_SHIFTTAB, K_LEFT, K_LEFT, K_LEFT, K_LEFT}, 0, 10, 5, 30, 15},
  };
  u_def.designattr = 0x3E;
  for (auto &c : cases) {
    th_reset();
    u_def.designattr = 0x3E;
    th_addbox(0, 0, 5, 3); /* the new box goes to the end */
    th_cursorat(c.x, c.y);
    for (int k : c.keys) p_scriptkey(k);
    p_scriptkey(K_ENTER);
    EXPECT_EQ(th_run(c.style ? s_dbox : s_sbox), TH_RETURNED);
    std::vector<boxinfo *> v = boxlist();
    ASSERT_EQ(v.size(), 2u);
    boxinfo *b = v[1];
    EXPECT_EQ(std::vector<int>({b->left, b->top, b->right, b->bottom, b->style}),
              std::vector<int>({c.l, c.t, c.r, c.b, c.style}));
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(u_changed, 1);
    EXPECT_EQ(u_currx, c.x == c.l ? c.r : c.l); /* on the far corner */
    EXPECT_EQ(th_attr(c.l + 1, c.t + 1), 0x3E);
  }
  /* what the last case drew */
  EXPECT_EQ(th_raw(11, 6, 21), "\xDA" + std::string(19, '\xC4') + "\xBF");
  EXPECT_EQ(th_raw(11, 16, 21), "\xC0" + std::string(19, '\xC4') + "\xD9");

  th_reset();
  th_cursorat(10, 5);
  run({K_DOWN, K_DOWN, K_ENTER}, s_sbox);
  for (int y = 6; y <= 8; y++) EXPECT_EQ(p_cellchar(11, y), 0xB3) << y;
  th_cursorat(10, 9);
  run({K_TAB, K_ENTER}, s_dbox);
  EXPECT_EQ(th_raw(11, 10, 9), std::string(9, '\xCD'));
}

TEST_F(Box, OutlineFollowsTheCursorAndLeavesNoTrace) {
  u_def.selattr = 0x5C;
  canvas[7][12] = 'K';
  s_drawscreen(0, 23);
  th_cursorat(10, 5);
  /* half way: the outline of anchor and cursor in the selection colour */
  EXPECT_EQ(run({K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_DOWN, K_DOWN, K_LEFT}, s_sbox),
            P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_raw(11, 6, 4), "\xDA\xC4\xC4\xBF");
  EXPECT_EQ(th_attr(11, 6), 0x5C);
  EXPECT_EQ(p_cellchar(15, 6), ' '); /* the wider outline of before is gone */
  EXPECT_EQ(th_text(31, 25, 44), "[BOX] Move cursor; Enter to end; Esc aborts.");
  s_drawscreen(0, 23); /* that mode was left half way */
  std::string before = cells();
  th_cursorat(10, 5);
  run({K_RIGHT, K_RIGHT, K_DOWN, K_DOWN, K_ESC}, s_sbox);
  EXPECT_EQ(u_currx, 10);
  EXPECT_EQ(u_curry, 5);
  EXPECT_EQ(u_pageptr->boxes, nullptr);
  std::string after = cells();
  /* the design area is as it was (the status line is redrawn) */
  EXPECT_TRUE(after.substr(0, 2 * 80 * 24) == before.substr(0, 2 * 80 * 24)) << th_screen();
}

TEST_F(Box, BoxAcrossAFieldFirstCellIsAccepted) {
  fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
  memset(f, 0, sizeof *f);
  f->col = 10;
  f->row = 5;
  f->displen = 4;
  f->len = 4;
  s_insertfield(&u_pageptr->fields, f);
  th_cursorat(10, 5);
  run({K_DOWN, K_DOWN, K_RIGHT, K_RIGHT, K_ENTER}, s_sbox);
  ASSERT_NE(u_pageptr->boxes, nullptr);
  /* the field stays drawn over the new frame */
  EXPECT_EQ(th_raw(11, 6, 4), std::string(4, '\xB1'));
  EXPECT_EQ(th_raw(13, 8, 1), "\xD9");
  th_cursorat(10, 5);
  EXPECT_EQ(u_boxptr, u_pageptr->boxes);
  EXPECT_EQ(s_cursoronbox(), 1);
  th_cursorat(11, 6);
  EXPECT_EQ(s_cursoronbox(), 0);
}

TEST_F(Box, AllocationFailureCreatesNothing) {
  th_cursorat(10, 5);
  p_allocfailat(1);
  EXPECT_EQ(run({K_DOWN, K_RIGHT, K_ENTER, K_ENTER}, s_sbox), TH_RETURNED);
  EXPECT_EQ(u_pageptr->boxes, nullptr);
  EXPECT_EQ(u_changed, 0);
}

/* ---- stretch -------------------------------------------------------- */

struct Stretch : Box {
  boxinfo *first, *box, *last;
  void SetUp() override {
    th_reset();
    first = th_addbox(0, 0, 3, 2);
    box = th_addbox(10, 5, 30, 15, 1);
    last = th_addbox(50, 0, 60, 2);
    s_drawscreen(0, 23);
  }
  std::vector<int> coords() { return {box->left, box->top, box->right, box->bottom}; }
};

TEST_F(Stretch, NearestCornerWithTiesToLeftAndTop) {
  struct {
    int x, y, cx, cy;
  } cases[] = {
      {10, 10, 10, 5},  /* tie on rows: the top */
      {20, 5, 10, 5},   /* tie on columns: the left */
      {30, 12, 30, 15}, {25, 15, 30, 15}, {11, 15, 10, 15}, {30, 6, 30, 5},
  };
  for (auto &c : cases) {
    SetUp();
    th_cursorat(c.x, c.y);
    ASSERT_EQ(u_boxptr, box);
    EXPECT_EQ(run({}, s_stretchbox), P_EXIT_SCRIPTEND);
    EXPECT_EQ(u_currx, c.cx) << c.x << "," << c.y;
    EXPECT_EQ(u_curry, c.cy) << c.x << "," << c.y;
    /* the outline from the fixed corner, in the box's style */
    EXPECT_NE(std::string("\xC9\xBB\xC8\xBC").find((char)p_cellchar(c.cx + 1, c.cy + 1)),
              std::string::npos);
    EXPECT_EQ(th_attr(c.cx + 1, c.cy + 1), u_def.selattr);
    /* the mode was left half way: put the box back for the clean-up */
    box->next = last;
    first->next = box;
  }
}

TEST_F(Stretch, FeedbackShowsOnlyTheCurrentOutline) {
  /* text everywhere, so that a cell written back wrongly shows */
  for (int y = 0; y < s_rows(); y++)
    for (int x = 0; x < s_cols(); x++) canvas[y][x] = (char)('a' + (x + y) % 26);
  s_drawscreen(0, 23);
  th_cursorat(30, 14); /* the bottom-right corner moves; 10,5 is fixed */
  th_keys({K_LEFT, K_LEFT, K_UP, K_UP, K_UP, K_TAB, K_DOWN, K_HOME, K_RIGHT});
  EXPECT_EQ(th_run(s_stretchbox), P_EXIT_SCRIPTEND);
  EXPECT_EQ(u_currx, 1);
  EXPECT_EQ(u_curry, 13);
  std::string shown = cells();
  /* the page without the box, and the outline of fixed corner and cursor */
  s_drawscreen(0, 23);
  s_drawoutline(10, 5, 1, 13, 1);
  EXPECT_TRUE(shown.substr(0, 2 * 80 * 24) == cells().substr(0, 2 * 80 * 24)) << th_screen();
  box->next = last; /* the mode was left half way */
  first->next = box;
}

TEST_F(Stretch, MovesTheNearCornerAndKeepsTheListPlace) {
  th_cursorat(10, 10);
  run({K_LEFT, K_LEFT, K_UP, K_ENTER}, s_stretchbox);
  EXPECT_EQ(coords(), std::vector<int>({8, 4, 30, 15}));
  EXPECT_EQ(u_currx, 8);
  EXPECT_EQ(u_curry, 4);
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(boxlist(), std::vector<boxinfo *>({first, box, last}));
  EXPECT_EQ(box->style, 1);
  EXPECT_EQ(th_raw(9, 5, 1), "\xC9");
  EXPECT_EQ(th_raw(11, 6, 1), " "); /* the old corner is gone */

  /* the moving corner may cross the fixed one */
  th_cursorat(30, 15);
  run({K_HOME, K_DOWN, K_DOWN, K_SPACE}, s_stretchbox);
  EXPECT_EQ(coords(), std::vector<int>({0, 4, 8, 17}));
}

TEST_F(Stretch, EscAndFixedCornerLeaveTheBox) {
  th_cursorat(20, 15);
  run({K_LEFT, K_DOWN, K_ESC}, s_stretchbox);
  EXPECT_EQ(coords(), std::vector<int>({10, 5, 30, 15}));
  EXPECT_EQ(u_currx, 20);
  EXPECT_EQ(u_curry, 15);
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(boxlist(), std::vector<boxinfo *>({first, box, last}));

  /* onto the fixed corner 30,15 from the top-left corner */
  th_cursorat(10, 5);
  for (int i = 0; i < 20; i++) p_scriptkey(K_RIGHT);
  for (int i = 0; i < 10; i++) p_scriptkey(K_DOWN);
  p_scriptkey(K_ENTER);
  EXPECT_EQ(th_run(s_stretchbox), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("Illegal coordinates for box.")) << th_screen();
  SetUp();
  th_cursorat(10, 5);
  for (int i = 0; i < 20; i++) p_scriptkey(K_RIGHT);
  for (int i = 0; i < 10; i++) p_scriptkey(K_DOWN);
  th_keys({K_ENTER, K_ENTER});
  EXPECT_EQ(th_run(s_stretchbox), TH_RETURNED);
  EXPECT_EQ(coords(), std::vector<int>({10, 5, 30, 15}));
  EXPECT_EQ(u_currx, 30);
  EXPECT_EQ(u_curry, 15);
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(boxlist(), std::vector<boxinfo *>({first, box, last}));
  EXPECT_EQ(th_raw(11, 6, 1), "\xC9"); /* drawn again */
}

/* ---- move ----------------------------------------------------------- */

TEST_F(Box, MoveClampsToTheCanvas) {
  boxinfo *a = th_addbox(1, 1, 2, 2);
  boxinfo *wide = th_addbox(10, 2, 29, 11); /* 20 wide, 10 high */
  boxinfo *c = th_addbox(70, 0, 75, 3);
  canvas[2][15] = 'W';
  s_drawscreen(0, 23);
  th_cursorat(15, 2);
  ASSERT_EQ(u_boxptr, wide);
  EXPECT_EQ(run({K_END, K_PGDN, K_ENTER}, s_movebox), TH_RETURNED);
  EXPECT_EQ(std::vector<int>({wide->left, wide->top, wide->right, wide->bottom}),
            std::vector<int>({60, 14, 79, 23}));
  EXPECT_EQ(u_currx, 60);
  EXPECT_EQ(u_curry, 14);
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(boxlist(), std::vector<boxinfo *>({a, wide, c}));
  EXPECT_EQ(th_raw(16, 3, 1), "W"); /* the text under the old frame shows */
  EXPECT_EQ(p_cellchar(61, 15), 0xDA);
  EXPECT_EQ(p_cellchar(80, 24), 0xD9);

  /* Esc: the box and the cursor stay */
  u_changed = 0;
  th_cursorat(70, 14);
  ASSERT_EQ(u_boxptr, wide);
  EXPECT_EQ(run({K_HOME, K_PGUP, K_ESC}, s_movebox), TH_RETURNED);
  EXPECT_EQ(std::vector<int>({wide->left, wide->top, wide->right, wide->bottom}),
            std::vector<int>({60, 14, 79, 23}));
  EXPECT_EQ(u_currx, 70);
  EXPECT_EQ(u_curry, 14);
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(boxlist(), std::vector<boxinfo *>({a, wide, c}));
  EXPECT_EQ(p_cellchar(61, 15), 0xDA);
}

TEST_F(Box, MoveShowsTheOutlineAtTheCursor) {
  boxinfo *b = th_addbox(10, 2, 14, 4, 1);
  s_drawscreen(0, 23);
  th_cursorat(12, 2);
  EXPECT_EQ(run({K_DOWN, K_RIGHT}, s_movebox), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(31, 25, 38), "[MOVE BOX] Enter to end; Esc to abort.");
  EXPECT_EQ(th_raw(12, 4, 5), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(th_attr(12, 4), u_def.selattr);
  EXPECT_EQ(th_raw(11, 3, 1), " "); /* the box's rows were redrawn without it */
  EXPECT_EQ(u_currx, 11);
  EXPECT_EQ(u_curry, 3);
  m_free(b); /* the mode was left half way */
}

}  // namespace
