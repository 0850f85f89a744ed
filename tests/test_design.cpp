/* test_design.cpp: the design loop, cursor keys, typing and deleting on
** the canvas, what lies under the cursor, deleting a box, drawing rows */
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "app/main.h"
#include "cmd/design.h"
#include "cmd/menutab.h"
#include "cmd/paint.h"
#include "design/model.h"
#include "design/screen.h"
#include "tests/harness.h"
#include "ui/canvas.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/window.h"

/* a field linked into the current page in reading order */
static fldinfo *addfield(int col, int row, int displen, int action = 0) {
  // The name is made from the position, as in CUST->F10_2, so fields at different places can be
  // told apart.
  char name[20];
  snprintf(name, sizeof name, "CUST->F%d_%d", col, row);
  fldinfo *f = th_addfield(col, row, displen, name);
  f->action = (unsigned char)action;
  return f;
}

// Fills the row with blanks first and copies the text without its NUL, so the terminator behind
// the last column survives. The text must not be longer than the row, as nothing here cuts it.
static void setrow(int y, const std::string &text) {
  memset(canvas[y], ' ', s_cols());
  memcpy(canvas[y], text.data(), text.size());
}

// Reads up to the terminator, so the result is the full width of 80 characters, trailing blanks
// included.
static std::string row(int y) { return std::string(canvas[y]); }

/* runs n turns of the design loop over the keys queued */
static int turns(int n) {
  // Each turn needs its keys in the queue. If one asks for a key when none is left, the run ends
  // as P_EXIT_SCRIPTEND before n turns are done.
  return th_run([n] {
    for (int i = 0; i < n; i++) s_designturn();
  });
}

TEST(CursorKeys, Table) {
  th_reset();
  // A result of 1 means the key was taken as movement, even if the cursor could not move. Tab adds
  // 8 rather than going to a fixed stop: 10 becomes 18, and 75 stops at 79. Enter moves to the
  // start of the next row only in mode 1; in mode 0 it is left to the caller.
  struct {
    int x, y, key, mode, wantx, wanty, result;
  } cases[] = {
      {75, 3, K_TAB, 1, 79, 3, 1},     {10, 3, K_TAB, 0, 18, 3, 1},
      {3, 3, K_SHIFTTAB, 1, 0, 3, 1},  {20, 3, K_SHIFTTAB, 1, 12, 3, 1},
      {40, 5, K_HOME, 1, 0, 5, 1},     {40, 5, K_END, 1, 79, 5, 1},
      {0, 5, K_LEFT, 1, 0, 5, 1},      {7, 5, K_LEFT, 1, 6, 5, 1},
      {79, 5, K_RIGHT, 1, 79, 5, 1},   {7, 5, K_RIGHT, 1, 8, 5, 1},
      {7, 0, K_UP, 1, 7, 0, 1},        {7, 5, K_UP, 1, 7, 4, 1},
      {7, 23, K_DOWN, 1, 7, 23, 1},    {7, 5, K_DOWN, 1, 7, 6, 1},
      {7, 5, K_PGUP, 1, 7, 0, 1},      {7, 5, K_PGDN, 1, 7, 23, 1},
      {7, 5, K_ENTER, 1, 0, 6, 1},     {7, 23, K_ENTER, 1, 0, 23, 1},
      {0, 23, K_ENTER, 1, 0, 23, 1},   {7, 5, K_ENTER, 0, 7, 5, 0},
      {7, 5, 'a', 1, 7, 5, 0},         {7, 5, K_DEL, 1, 7, 5, 0},
      {7, 5, K_CTRLRIGHT, 1, 7, 5, 0}, /* no fields on the page */
  };
  for (auto &c : cases) {
    u_currx = (short)c.x;
    u_curry = (short)c.y;
    EXPECT_EQ(s_cursorkey(c.key, c.mode), c.result) << "key " << c.key << " at " << c.x;
    EXPECT_EQ(u_currx, c.wantx) << "key " << c.key << " at " << c.x << "," << c.y;
    EXPECT_EQ(u_curry, c.wanty) << "key " << c.key << " at " << c.x << "," << c.y;
  }
}

TEST(CursorKeys, EnterOnFieldOrBoxIsNotMovement) {
  th_reset();
  u_currx = 5;
  u_curry = 5;
  // The pointers are set by hand and decide the result, not the position: the cell 5,5 lies inside
  // the box tested below and not on its frame.
  u_fldptr = addfield(5, 5, 3);
  EXPECT_EQ(s_cursorkey(K_ENTER, 1), 0);
  u_fldptr = nullptr;
  u_boxptr = th_addbox(0, 0, 10, 10);
  EXPECT_EQ(s_cursorkey(K_ENTER, 1), 0);
  EXPECT_EQ(u_currx, 5);
  EXPECT_EQ(u_curry, 5);
}

TEST(CursorKeys, MouseMotionStopsAtTheEdge) {
  th_reset();
  struct {
    int x, y, rows, cols, wantx, wanty;
  } cases[] = {
      {3, 2, -10, -10, 0, 0},
      {75, 20, 10, 10, 79, 23},
      {5, 5, 1, -2, 3, 6},
      {0, 23, 0, 0, 0, 23},
  };
  for (auto &c : cases) {
    u_currx = (short)c.x;
    u_curry = (short)c.y;
    // The motion is given as rows, then columns, the reverse of x and y in the table. From 75,20 a
    // move of 10 and 10 would reach 85,30 and is held at 79,23. A motion of zero still counts as
    // movement.
    EXPECT_EQ(s_cursorkey(K_MAKEMOVE(c.rows, c.cols), 1), 1);
    EXPECT_EQ(u_currx, c.wantx);
    EXPECT_EQ(u_curry, c.wanty);
  }
}

TEST(CursorKeys, CursorOutsideTheAreaIsBroughtBack) {
  th_reset();
  u_currx = 300;
  u_curry = -4;
  // The row is brought into range too, although the key moves only sideways.
  EXPECT_EQ(s_cursorkey(K_RIGHT, 1), 1);
  EXPECT_EQ(u_currx, 79);
  EXPECT_EQ(u_curry, 0);
}

TEST(CursorKeys, CtrlRightWalksFieldsInReadingOrder) {
  th_reset();
  fldinfo *a = addfield(10, 2, 5);
  fldinfo *b = addfield(40, 2, 5);
  fldinfo *c = addfield(5, 7, 5);
  /* no field under the cursor: the first at or after the cursor */
  u_currx = 11;
  u_curry = 2;
  // Column 11 lies inside the first field, but u_fldptr is null, so the search goes by position.
  // That field starts at 10, before the cursor, and the next one is taken.
  EXPECT_EQ(s_cursorkey(K_CTRLRIGHT, 1), 1);
  EXPECT_EQ(u_fldptr, b);
  EXPECT_EQ(u_currx, 40);
  EXPECT_EQ(u_curry, 2);
  EXPECT_EQ(s_cursorkey(K_CTRLRIGHT, 1), 1);
  EXPECT_EQ(u_fldptr, c);
  EXPECT_EQ(u_currx, 5);
  EXPECT_EQ(u_curry, 7);
  /* after the last field, the first */
  EXPECT_EQ(s_cursorkey(K_CTRLRIGHT, 1), 1);
  EXPECT_EQ(u_fldptr, a);
  EXPECT_EQ(u_currx, 10);
  EXPECT_EQ(u_curry, 2);
  /* nothing at or after the cursor: the first */
  u_fldptr = nullptr;
  u_currx = 50;
  u_curry = 20;
  EXPECT_EQ(s_cursorkey(K_CTRLRIGHT, 1), 1);
  EXPECT_EQ(u_fldptr, a);
  /* exactly on a field's first cell counts as at the cursor */
  u_fldptr = nullptr;
  u_currx = 40;
  u_curry = 2;
  EXPECT_EQ(s_cursorkey(K_CTRLRIGHT, 0), 1);
  EXPECT_EQ(u_fldptr, b);
}

TEST(CursorKeys, CtrlRightDuringAFieldMoveKeepsTheMovingField) {
  th_reset();
  addfield(10, 2, 5);
  fldinfo *c = addfield(5, 7, 5);
  /* the field being moved is in no list and its next is stale */
  fldinfo moving;
  memset(&moving, 0, sizeof moving);
  moving.col = 10;
  moving.row = 2;
  moving.displen = 3;
  moving.next = (fldinfo *)0x1; /* must never be followed */
  u_fldptr = &moving;
  u_currx = 10;
  u_curry = 2;
  // A field of the page starts exactly at the cursor but is passed over; otherwise the moving
  // field could not get away from it. The cursor goes on to 5,7.
  EXPECT_EQ(s_cursorkey(K_CTRLRIGHT, 0), 1);
  EXPECT_EQ(u_fldptr, &moving);
  EXPECT_EQ(u_currx, c->col);
  EXPECT_EQ(u_curry, c->row);
}

TEST(UnderCursor, FieldLookupCoversItsCells) {
  th_reset();
  fldinfo *a = addfield(10, 4, 5);
  addfield(15, 4, 2);
  struct {
    int x, y;
    // A field covers displen cells from its column: 10 to 14 for the first and 15 to 16 for the
    // second, so 17 is free.
    fldinfo *want;
  } cases[] = {{9, 4, nullptr}, {10, 4, a}, {14, 4, a}, {17, 4, nullptr}, {12, 5, nullptr}};
  for (auto &c : cases) {
    u_currx = (short)c.x;
    u_curry = (short)c.y;
    EXPECT_EQ(s_getfldptr(), c.want) << c.x << "," << c.y;
  }
  u_currx = 16;
  u_curry = 4;
  EXPECT_EQ(s_getfldptr(), a->next);
}

TEST(Typing, OverwriteWritesOneCellAndAdvances) {
  th_reset();
  s_drawscreen(0, 23);
  /* changed in the canvas but not drawn: overwrite must not redraw it */
  canvas[0][5] = 'Z';
  u_currx = 0;
  u_curry = 0;
  s_typechar('a');
  EXPECT_EQ(row(0).substr(0, 6), "a    Z");
  EXPECT_EQ(th_text(1, 1, 6), "a     ");
  EXPECT_EQ(th_attr(1, 1), u_def.designattr);
  EXPECT_EQ(u_currx, 1);
  EXPECT_EQ(u_canvasdirty, 1);
  EXPECT_EQ(u_changed, 1);
  /* column 79: the character goes there and the cursor stays */
  u_currx = 79;
  u_curry = 23;
  s_typechar('x');
  // The cursor is still in column 79, so y replaces x there.
  s_typechar('y');
  EXPECT_EQ(u_currx, 79);
  EXPECT_EQ(canvas[23][79], 'y');
  EXPECT_EQ(canvas[23][78], ' ');
  EXPECT_EQ(canvas[23][80], '\0');
  EXPECT_EQ(th_text(80, 24, 1), "y");
  // Writing the last cell of the area must not run on into the status line.
  EXPECT_EQ(th_text(1, 25, 1), " ");
}

TEST(Typing, InsertShiftsRowAndFloatingFields) {
  th_reset();
  u_insmode = 1;
  // The row is full to column 79, so the insertion pushes the L off its end.
  setrow(3, "abc" + std::string(76, ' ') + "L");
  fldinfo *left = addfield(0, 3, 1);
  fldinfo *right = addfield(20, 3, 4);
  fldinfo *other = addfield(30, 4, 4);
  u_currx = 1;
  u_curry = 3;
  s_typechar('X');
  EXPECT_EQ(row(3), "aXbc" + std::string(76, ' '));
  /* the row is redrawn: text, then the fields over it */
  EXPECT_EQ(th_raw(1, 4, 5), "\xB1Xbc ");
  // The field moved from column 20 to 21, which is column 22 on the screen; the cell it left is
  // blank again.
  EXPECT_EQ(th_raw(22, 4, 4), "\xB1\xB1\xB1\xB1");
  EXPECT_EQ(th_raw(21, 4, 1), " ");
  EXPECT_EQ(left->col, 0);
  EXPECT_EQ(right->col, 21);
  EXPECT_EQ(other->col, 30);
  EXPECT_EQ(u_currx, 2);
  EXPECT_EQ(u_changed, 1);
  /* anchored: the text moves, the fields stay */
  u_def.anchored = 1;
  s_typechar('Y');
  EXPECT_EQ(row(3).substr(0, 5), "aXYbc");
  EXPECT_EQ(right->col, 21);
}

TEST(Typing, InsertRefusedLeftOfFieldEndingInColumn79) {
  th_reset();
  u_insmode = 1;
  setrow(6, "text");
  fldinfo *f = addfield(75, 6, 5);
  addfield(70, 2, 10); /* ends in column 79 on another row: no effect */
  u_currx = 2;
  u_curry = 6;
  // The field covers columns 75 to 79, and a shift would push it off the row. The key is therefore
  // refused as a whole, before text, cursor or flags change.
  s_typechar('Q');
  EXPECT_EQ(row(6).substr(0, 5), "text ");
  EXPECT_EQ(f->col, 75);
  EXPECT_EQ(u_currx, 2);
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(u_canvasdirty, 0);
  /* right of such a field nothing refuses; the same with the fields anchored */
  u_def.anchored = 1;
  // An anchored field does not move, so there is nothing to push off the row.
  s_typechar('Q');
  EXPECT_EQ(row(6).substr(0, 5), "teQxt");
  EXPECT_EQ(f->col, 75);
  EXPECT_EQ(u_currx, 3);
}

TEST(Deleting, DelcharPullsRowAndFloatingFields) {
  th_reset();
  setrow(8, "abcdef" + std::string(73, ' ') + "Z");
  fldinfo *f = addfield(10, 8, 3);
  fldinfo *g = addfield(10, 9, 3);
  u_currx = 1;
  u_curry = 8;
  s_delchar();
  // The Z moves from column 79 to 78, and a blank comes in at the end to keep the row 80 wide.
  EXPECT_EQ(row(8), "acdef" + std::string(73, ' ') + "Z ");
  EXPECT_EQ(th_text(1, 9, 5), "acdef");
  EXPECT_EQ(f->col, 9);
  EXPECT_EQ(g->col, 10);
  EXPECT_EQ(u_currx, 1);
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(u_canvasdirty, 1);
  u_def.anchored = 1;
  s_delchar();
  EXPECT_EQ(row(8).substr(0, 4), "adef");
  EXPECT_EQ(f->col, 9);
}

TEST(Drawing, RowsShowCanvasBytesAsGlyphsAndWholeBoxFrames) {
  th_reset();
  // Carriage return and line feed have to appear as characters and must not move the output
  // position.
  setrow(5, std::string("a\rb\nc"));
  th_addbox(6, 3, 16, 8, 1);
  th_addbox(40, 15, 50, 18, 0); /* outside the rows drawn */
  s_drawscreen(5, 5);
  EXPECT_EQ(th_raw(1, 6, 5), std::string("a\rb\nc"));
  /* the whole frame of an overlapping box, also outside the rows */
  EXPECT_EQ(th_raw(7, 4, 1), "\xC9");
  EXPECT_EQ(th_raw(17, 9, 1), "\xBC");
  EXPECT_EQ(th_raw(7, 6, 1), "\xBA");
  EXPECT_EQ(th_raw(41, 16, 1), " ");
  EXPECT_EQ(th_attr(7, 4), u_def.designattr);
  /* the status line is not touched by drawing row 23 */
  p_window(1, 1, 80, 25);
  // The window is opened to all 25 lines so that a mark can be put on the status line; it must
  // survive a full row drawn just above.
  p_gotoxy(1, 25);
  p_putch('S');
  setrow(23, std::string(80, 'w'));
  s_drawscreen(23, 23);
  EXPECT_EQ(th_raw(1, 25, 1), "S");
  EXPECT_EQ(th_raw(1, 24, 80), std::string(80, 'w'));
}

TEST(Drawing, FieldsStayOverAFrameDrawnOutsideTheRows) {
  th_reset();
  /* a field on the top side of a box, a text edit on the bottom side */
  th_addbox(50, 4, 70, 6);
  addfield(56, 4, 10, 0); /* a GET field */
  addfield(60, 10, 5, 0); /* below the box: not drawn */
  // Row 6 touches the box, so its whole frame is drawn again, including the top side in row 4. The
  // field in that row then has to be drawn over the frame once more.
  s_drawscreen(6, 6);
  EXPECT_EQ(th_raw(57, 5, 10), std::string(10, '\xB1'));
  EXPECT_EQ(th_raw(56, 5, 1), "\xC4");
  EXPECT_EQ(th_raw(61, 11, 1), " ");
}

TEST(Deleting, DelboxUnlinksAndErasesTheFrame) {
  th_reset();
  boxinfo *a = th_addbox(0, 0, 5, 5);
  boxinfo *b = th_addbox(10, 10, 20, 12);
  // The dots reach column 10, under the left side of the second box, so the erased frame must give
  // way to the canvas text and not just to blanks.
  setrow(11, std::string(11, '.'));
  s_drawscreen(0, 23);
  ASSERT_EQ(th_raw(11, 11, 1), "\xDA");
  u_boxptr = b;
  s_delbox();
  EXPECT_EQ(u_pageptr->boxes, a);
  EXPECT_EQ(a->next, nullptr);
  EXPECT_EQ(th_raw(11, 11, 1), " ");
  EXPECT_EQ(th_raw(11, 12, 2), ". ");
  EXPECT_EQ(th_raw(1, 1, 1), "\xDA");
  EXPECT_EQ(u_changed, 1);
  // Frames are not part of the canvas text, so deleting one marks the project changed but leaves
  // the canvas clean.
  EXPECT_EQ(u_canvasdirty, 0);
}

TEST(DesignLoop, PrintableBackspaceDelAndEnter) {
  th_reset();
  th_type("Hello");
  // Backspace removes the o, and after Home a second one has nothing to its left and does nothing.
  // Del then removes the H, which leaves "ell". Enter goes to row 1, where the blank and the mark
  // fill columns 0 and 1. Five letters and seven keys make the twelve turns.
  th_keys({K_BACKSPACE, K_HOME, K_BACKSPACE, K_DEL, K_ENTER, K_SPACE, '!'});
  EXPECT_EQ(turns(12), TH_RETURNED);
  EXPECT_EQ(row(0).substr(0, 5), "ell  ");
  EXPECT_EQ(row(1).substr(0, 3), " ! ");
  EXPECT_EQ(u_currx, 2);
  EXPECT_EQ(u_curry, 1);
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(th_text(1, 1, 4), "ell ");
}

TEST(DesignLoop, BackspaceAtColumnFiveDeletesColumnFour) {
  th_reset();
  setrow(2, "abcdefgh");
  u_currx = 5;
  u_curry = 2;
  th_keys({K_BACKSPACE});
  EXPECT_EQ(turns(1), TH_RETURNED);
  EXPECT_EQ(row(2).substr(0, 8), "abcdfgh ");
  EXPECT_EQ(u_currx, 4);
}

TEST(DesignLoop, KeysOnAFieldAreNotTyped) {
  th_reset();
  setrow(4, "under");
  addfield(0, 4, 5);
  u_curry = 4;
  // The field covers columns 0 to 4, so after Right the cursor is still on it and y is ignored as
  // well.
  th_keys({'x', K_BACKSPACE, K_RIGHT, 'y'});
  EXPECT_EQ(turns(4), TH_RETURNED);
  EXPECT_EQ(row(4).substr(0, 5), "under");
  EXPECT_EQ(u_currx, 1);
  EXPECT_EQ(u_changed, 0);
}

TEST(DesignLoop, EnterOnEmptyCellOfRow23) {
  th_reset();
  u_currx = 33;
  u_curry = 23;
  th_keys({K_ENTER});
  EXPECT_EQ(turns(1), TH_RETURNED);
  EXPECT_EQ(u_currx, 0);
  EXPECT_EQ(u_curry, 23);
}

TEST(DesignLoop, TurnShowsPositionAndComputesWhatIsUnderTheCursor) {
  th_reset();
  fldinfo *f = addfield(3, 0, 4);
  u_currx = 4;
  u_fldptr = nullptr;
  // No key is queued, so the turn does its display and lookup and then ends waiting. Clearing
  // u_fldptr first shows that the turn itself finds the field.
  EXPECT_EQ(turns(1), P_EXIT_SCRIPTEND);
  EXPECT_EQ(u_fldptr, f);
  EXPECT_EQ(u_boxptr, nullptr);
  EXPECT_EQ(p_wherex(), 5);
  EXPECT_EQ(p_wherey(), 1);
  EXPECT_NE(th_line(25).find("NONAME"), std::string::npos) << th_line(25);
}

TEST(DesignLoop, HotKeyRunsItsCommand) {
  th_reset();
  setrow(0, "top");
  setrow(1, "second");
  // The command inserts a blank row at the cursor and pushes the rows below it down.
  th_keys({K_CTRLL});
  EXPECT_EQ(turns(1), TH_RETURNED);
  EXPECT_EQ(row(0), std::string(80, ' '));
  EXPECT_EQ(row(1).substr(0, 3), "top");
}

TEST(UnderCursor, BoxLookupIsTheFrameOnly) {
  th_reset();
  boxinfo *b = th_addbox(10, 5, 20, 9);
  struct {
    int x, y;
    // A cell inside the frame gives no box, just like one outside it.
    boxinfo *want;
  } cases[] = {{10, 5, b}, {15, 9, b}, {20, 7, b}, {15, 7, nullptr}, {21, 7, nullptr},
               {9, 5, nullptr}};
  for (auto &c : cases) {
    u_currx = (short)c.x;
    u_curry = (short)c.y;
    EXPECT_EQ(s_getboxptr(), c.want) << c.x << "," << c.y;
  }
}

TEST(DesignLoop, DelOnBoxFrameInsideAFieldDeletesTheBox) {
  th_reset();
  th_addbox(0, 0, 10, 5);
  fldinfo *f = addfield(5, 0, 3);
  u_currx = 6;
  // The cell belongs to both the field and the top side of the box, and the box goes first. One
  // key is enough, as no question is asked.
  th_keys({K_DEL});
  EXPECT_EQ(turns(1), TH_RETURNED);
  EXPECT_EQ(u_pageptr->boxes, nullptr);
  EXPECT_EQ(u_pageptr->fields, f);
}

TEST(DesignLoop, DelOnAFieldAsksThenDeletes) {
  th_reset();
  addfield(5, 3, 3);
  u_currx = 6;
  u_curry = 3;
  th_keys({K_DEL});
  EXPECT_EQ(turns(1), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Delete Field ?"), std::string::npos) << th_screen();
  // The first run ended at the question, so Del is queued again; the Enter is read by the question
  // within the same turn.
  th_keys({K_DEL, K_ENTER});
  EXPECT_EQ(turns(1), TH_RETURNED);
  EXPECT_EQ(u_pageptr->fields, nullptr);
}

TEST(DesignLoop, F10OpensTheMenuBar) {
  th_reset();
  th_keys({K_F10});
  // The menu reads its keys inside the turn, so the run ends there with u_inmenu still set.
  EXPECT_EQ(turns(1), P_EXIT_SCRIPTEND);
  EXPECT_EQ(u_inmenu, 1);
}

TEST(DesignLoop, RightButtonRepeatsTheLastCommand) {
  th_reset();
  // Finds the entry by its hot key, so the test does not depend on its place in the menus; an
  // empty caption ends each list. Setting w_lastitem stands for having chosen the command before.
  for (int i = 0; i < W_NTITLES && !w_lastitem; i++)
    for (menuitem *e = w_menubar[i].items; e->caption[0]; e++)
      if (e->hotkey == K_CTRLL) w_lastitem = e;
  ASSERT_NE(w_lastitem, nullptr);
  setrow(0, "top");
  // The mouse has to be set up before the click is queued for the turn.
  w_initmouse();
  ASSERT_EQ(w_mousepresent, 1);
  p_scriptclick(1, 0, 0);
  EXPECT_EQ(turns(1), TH_RETURNED);
  EXPECT_EQ(row(1).substr(0, 3), "top");
}
