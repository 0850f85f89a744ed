/* test_block.cpp: marking, copying, cutting and pasting blocks */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/paint.h"
#include "design/block.h"
#include "design/box.h"
#include "design/field.h"
#include "design/model.h"
#include "design/screen.h"
#include "tests/harness.h"
#include "ui/canvas.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

/* the page's fields and boxes as text, in list order */
std::string fieldtext(const fldinfo *f) {
  std::string s;
  for (; f; f = f->next)
    s += std::string(f->name) + "@" + std::to_string(f->col) + "," + std::to_string(f->row) +
         "/" + std::to_string(f->displen) + " ";
  return s;
}
std::string boxtext(const boxinfo *b) {
  std::string s;
  for (; b; b = b->next)
    s += std::to_string(b->left) + "," + std::to_string(b->top) + "," +
         std::to_string(b->right) + "," + std::to_string(b->bottom) + ":" +
         std::to_string(b->style) + (b->color[0] ? std::string("/") + b->color : "") + " ";
  return s;
}
std::string pagefields() { return fieldtext(u_pageptr->fields); }
std::string pageboxes() { return boxtext(u_pageptr->boxes); }

std::string canvastext() {
  std::string s;
  for (int y = 0; y < s_rows(); y++) s += std::string(canvas[y], s_cols() + 1);
  return s;
}

/* the design area, characters and colours */
std::string area() {
  std::string s;
  for (int y = 1; y <= s_rows(); y++)
    for (int x = 1; x <= P_COLS; x++) {
      s += (char)p_cellchar(x, y);
      s += (char)p_cellattr(x, y);
    }
  return s;
}

void keys(const std::vector<int> &k) {
  for (int c : k) p_scriptkey(c);
}

/* marks from the cursor with the given movement, then ends with last */
int mark(std::vector<int> moves, int last) {
  moves.push_back(last);
  keys(moves);
  return th_run(s_cutblock);
}

int paste(std::vector<int> moves, int last = K_ENTER) {
  moves.push_back(last);
  keys(moves);
  return th_run(s_pasteblock);
}

std::vector<int> times(int key, int n) { return std::vector<int>((size_t)n, key); }
std::vector<int> operator+(std::vector<int> a, const std::vector<int> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void puttext(int col, int row, const char *text) { memcpy(&canvas[row][col], text, strlen(text)); }

/* every canvas row still ends at column 79 */
void expectrowsintact() {
  for (int y = 0; y < s_rows(); y++) {
    EXPECT_EQ(canvas[y][s_cols()], 0) << y;
    EXPECT_EQ(strlen(canvas[y]), (size_t)s_cols()) << y;
  }
}

struct Block : ::testing::Test {
  void SetUp() override { th_reset(); }
};

TEST_F(Block, PasteNotOfferedBeforeTheFirstCopy) {
  EXPECT_EQ(s_pasteok(), 0);
  th_keys({K_ENTER});
  EXPECT_EQ(th_run(s_pasteblock), TH_RETURNED);
  EXPECT_EQ(p_scriptpending(), 1); /* the mode did not start */
  EXPECT_EQ(u_changed, 0);
}

TEST_F(Block, MarkingShowsPromptAndOutline) {
  u_def.selattr = 0x5C;
  s_drawscreen(0, 23);
  th_cursorat(10, 5);
  EXPECT_EQ(mark(times(K_RIGHT, 3) + times(K_DOWN, 2), K_RIGHT), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(31, 25, 49), "[BLK] Move cursor; Enter to copy; Ctl-End to cut.");
  EXPECT_EQ(th_raw(11, 6, 5), "\xDA\xC4\xC4\xC4\xBF");
  EXPECT_EQ(th_attr(11, 6), 0x5C);
  /* Esc: nothing changes and the cursor goes back to the anchor */
  s_drawscreen(0, 23);
  std::string before = area();
  th_cursorat(10, 5);
  EXPECT_EQ(mark(times(K_RIGHT, 3) + times(K_DOWN, 2), K_ESC), TH_RETURNED);
  EXPECT_EQ(u_currx, 10);
  EXPECT_EQ(u_curry, 5);
  EXPECT_EQ(s_pasteok(), 0);
  EXPECT_TRUE(area() == before) << th_screen();
}

TEST_F(Block, SingleCellOnAFieldTakesTheWholeField) {
  puttext(8, 3, "abCDEFGhi");
  fldinfo *f = th_addfield(10, 3, 5, "CUST->NAME");
  s_drawscreen(0, 23);
  th_cursorat(12, 3);
  EXPECT_EQ(mark({}, K_ENTER), TH_RETURNED);
  EXPECT_EQ(s_pasteok(), 1);
  EXPECT_EQ(u_pastebuf.left, 10);
  EXPECT_EQ(u_pastebuf.top, 3);
  EXPECT_EQ(u_pastebuf.width, 5);
  EXPECT_EQ(u_pastebuf.height, 1);
  EXPECT_EQ(std::string(u_pastebuf.text, 5), "CDEFG");
  EXPECT_EQ(fieldtext(u_pastebuf.fields), "CUST->NAME@0,0/5 ");
  EXPECT_EQ(u_pageptr->fields, f); /* the page keeps its field */
  EXPECT_EQ(pagefields(), "CUST->NAME@10,3/5 ");
  EXPECT_EQ(u_changed, 0);

  th_cursorat(40, 8);
  EXPECT_EQ(paste({}), TH_RETURNED);
  EXPECT_EQ(pagefields(), "CUST->NAME@10,3/5 CUST->NAME@40,8/5 ");
  EXPECT_EQ(std::string(&canvas[8][40], 5), "CDEFG");
  EXPECT_EQ(th_raw(41, 9, 5), std::string(5, '\xB1'));
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(u_canvasdirty, 1);
}

struct Page : Block {
  /* a block from 5,2 to 20,6 with fields and boxes inside, across and
  ** outside it */
  void SetUp() override {
    th_reset();
    puttext(0, 2, "0123456789abcdefghijklmnop");
    puttext(4, 4, "[inside text]");
    puttext(0, 7, "below");
    th_addfield(6, 3, 3, "CUST->IN1");    /* inside */
    th_addfield(18, 4, 5, "CUST->ACROSS"); /* reaches past the right side */
    th_addfield(10, 6, 11, "CUST->IN2");  /* ends on the right side */
    th_addfield(30, 3, 4, "CUST->OUT");
    th_addbox(7, 3, 12, 5);      /* inside */
    th_addbox(2, 2, 4, 6, 1);    /* left side outside */
    th_addbox(15, 2, 20, 6, 1);  /* on the block's edges: inside */
    th_addbox(40, 1, 50, 4);
    s_drawscreen(0, 23);
  }
};

TEST_F(Page, CutTakesWhatLiesWhollyInside) {
  th_cursorat(5, 2);
  EXPECT_EQ(mark(times(K_RIGHT, 15) + times(K_DOWN, 4), K_CTRLEND), TH_RETURNED);
  EXPECT_EQ(pagefields(), "CUST->OUT@30,3/4 CUST->ACROSS@18,4/5 ");
  EXPECT_EQ(pageboxes(), "2,2,4,6:1 40,1,50,4:0 ");
  EXPECT_EQ(fieldtext(u_pastebuf.fields), "CUST->IN1@1,1/3 CUST->IN2@5,4/11 ");
  EXPECT_EQ(boxtext(u_pastebuf.boxes), "2,1,7,3:0 10,0,15,4:1 ");
  EXPECT_EQ(std::string(canvas[2], 26), "01234" + std::string(16, ' ') + "lmnop");
  EXPECT_EQ(std::string(canvas[4], 22), "    [" + std::string(17, ' '));
  EXPECT_EQ(std::string(canvas[7], 5), "below");
  EXPECT_EQ(std::string(u_pastebuf.text, 16), "56789abcdefghijk");
  EXPECT_EQ(std::string(u_pastebuf.text + 2 * 16, 16), "inside text]    ");
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(u_canvasdirty, 1);
  EXPECT_EQ(u_currx, 20); /* the cursor stays where the mode ended */
  EXPECT_EQ(u_curry, 6);
  /* the cut rows are redrawn: the box left on the page shows, the cut one
  ** not (text kept on its line shows over it) */
  EXPECT_EQ(th_raw(5, 3, 1), "4");
  EXPECT_EQ(th_raw(5, 7, 1), "\xBC");
  EXPECT_EQ(th_raw(16, 3, 1), " ");
}

TEST_F(Page, CutThenPasteAtTheSameCellRestoresThePage) {
  /* a box keeps its colour through the buffer */
  snprintf(u_pageptr->boxes->next->next->color, sizeof(boxinfo::color), "W+/B");
  std::string text = canvastext(), fields = pagefields();
  th_cursorat(20, 6); /* marked from the far corner */
  mark(times(K_UP, 4) + times(K_LEFT, 15), K_CTRLEND);
  th_cursorat(5, 2);
  EXPECT_EQ(paste({}), TH_RETURNED);
  EXPECT_EQ(canvastext(), text);
  EXPECT_EQ(pagefields(), fields);
  EXPECT_EQ(pageboxes(), "2,2,4,6:1 40,1,50,4:0 7,3,12,5:0 15,2,20,6:1/W+/B ");
  EXPECT_EQ(u_currx, 5);
  EXPECT_EQ(u_curry, 2);
  /* the buffer stays for another paste */
  th_cursorat(50, 12);
  paste({});
  EXPECT_EQ(std::string(&canvas[14][50], 16), "inside text]    ");
  EXPECT_EQ(std::string(&canvas[12][50], 16), "56789abcdefghijk");
  EXPECT_EQ(boxtext(u_pastebuf.boxes), "2,1,7,3:0 10,0,15,4:1/W+/B ");
  EXPECT_NE(pageboxes().find("60,12,65,16:1/W+/B"), std::string::npos) << pageboxes();
}

TEST_F(Page, CopyLeavesThePageLookingTheSame) {
  std::string text = canvastext(), shown = area(), fields = pagefields();
  u_canvasdirty = 0;
  u_changed = 0;
  fldinfo *in1 = u_pageptr->fields;
  th_cursorat(5, 2);
  EXPECT_EQ(mark(times(K_RIGHT, 15) + times(K_DOWN, 4), K_ENTER), TH_RETURNED);
  EXPECT_EQ(canvastext(), text);
  EXPECT_TRUE(area() == shown) << th_screen();
  EXPECT_EQ(pagefields(), fields);
  EXPECT_EQ(u_pageptr->fields, in1);
  /* the copied boxes move to the end of the list */
  EXPECT_EQ(pageboxes(), "2,2,4,6:1 40,1,50,4:0 7,3,12,5:0 15,2,20,6:1 ");
  EXPECT_EQ(fieldtext(u_pastebuf.fields), "CUST->IN1@1,1/3 CUST->IN2@5,4/11 ");
  EXPECT_EQ(boxtext(u_pastebuf.boxes), "2,1,7,3:0 10,0,15,4:1 ");
  EXPECT_NE(u_pastebuf.fields, in1); /* the buffer has copies of its own */
  EXPECT_EQ(u_canvasdirty, 0);
  EXPECT_EQ(u_changed, 0);
}

TEST_F(Block, CopyNeverLosesAFieldUnderANewBoxFrame) {
  /* the field was placed first; then a box was drawn across its first
  ** cell, which the placement rule would now refuse */
  th_addfield(10, 5, 4, "CUST->F");
  th_addbox(10, 5, 20, 8);
  th_cursorat(9, 4);
  EXPECT_EQ(mark(times(K_RIGHT, 12) + times(K_DOWN, 5), K_ENTER), TH_RETURNED);
  EXPECT_EQ(pagefields(), "CUST->F@10,5/4 ");
  EXPECT_EQ(pageboxes(), "10,5,20,8:0 ");
  EXPECT_EQ(fieldtext(u_pastebuf.fields), "CUST->F@1,1/4 ");
  EXPECT_EQ(boxtext(u_pastebuf.boxes), "1,1,11,4:0 ");
  /* pasted elsewhere the field comes first, its box after it */
  th_cursorat(40, 10);
  EXPECT_EQ(paste({}), TH_RETURNED);
  EXPECT_EQ(pagefields(), "CUST->F@10,5/4 CUST->F@41,11/4 ");
  EXPECT_EQ(pageboxes(), "10,5,20,8:0 41,11,51,14:0 ");
}

TEST_F(Block, CopyNeverLosesAnythingWhenMemoryRunsOut) {
  /* allocations of a copy: the text, then a duplicate of each field,
  ** then of each box */
  struct {
    int failat;
    const char *buffields, *bufboxes;
  } cases[] = {
      {2, "CUST->B@3,1/2 ", "0,0,5,3:0 5,0,7,2:1 "},
      {3, "CUST->A@1,1/2 ", "0,0,5,3:0 5,0,7,2:1 "},
      {4, "CUST->A@1,1/2 CUST->B@3,1/2 ", "5,0,7,2:1 "},
      {5, "CUST->A@1,1/2 CUST->B@3,1/2 ", "0,0,5,3:0 "},
  };
  /* each allocation fails once, until a copy needs no more than it had */
  for (int n = 1;; n++) {
    SCOPED_TRACE(n);
    th_reset();
    th_addfield(11, 6, 2, "CUST->A");
    th_addfield(13, 6, 2, "CUST->B");
    th_addbox(10, 5, 15, 8);
    th_addbox(15, 5, 17, 7, 1);
    std::string fields = pagefields(), boxes = pageboxes();
    th_cursorat(10, 5);
    p_allocfailat(n);
    /* the allocator's message is answered */
    keys(times(K_RIGHT, 9) + times(K_DOWN, 4) + std::vector<int>{K_ENTER, K_ENTER});
    EXPECT_EQ(th_run(s_cutblock), TH_RETURNED);
    bool whole = p_allocfailpending() > 0;
    p_allocfailat(0);
    EXPECT_EQ(pagefields(), fields);
    EXPECT_EQ(pageboxes(), boxes);
    if (whole) {
      EXPECT_EQ(n, 6);
      EXPECT_EQ(fieldtext(u_pastebuf.fields), "CUST->A@1,1/2 CUST->B@3,1/2 ");
      EXPECT_EQ(boxtext(u_pastebuf.boxes), "0,0,5,3:0 5,0,7,2:1 ");
      break;
    }
    ASSERT_LT(n, 100);
    for (auto &c : cases)
      if (c.failat == n) {
        EXPECT_EQ(fieldtext(u_pastebuf.fields), c.buffields);
        EXPECT_EQ(boxtext(u_pastebuf.boxes), c.bufboxes);
      }
  }
}

TEST_F(Block, TextAllocationFailureEmptiesTheBuffer) {
  puttext(0, 0, "keep");
  th_addfield(2, 1, 2, "CUST->F");
  th_cursorat(0, 0);
  mark(times(K_RIGHT, 5) + times(K_DOWN, 2), K_ENTER);
  ASSERT_EQ(s_pasteok(), 1);
  for (int cut : {0, 1}) {
    std::string text = canvastext();
    u_changed = 0;
    th_cursorat(0, 0);
    p_allocfailat(1);
    keys(times(K_RIGHT, 5) + times(K_DOWN, 2) + std::vector<int>{cut ? K_CTRLEND : K_ENTER, K_ENTER});
    EXPECT_EQ(th_run(s_cutblock), TH_RETURNED);
    EXPECT_EQ(canvastext(), text);
    EXPECT_EQ(pagefields(), "CUST->F@2,1/2 ");
    EXPECT_EQ(u_changed, 0);
    EXPECT_EQ(u_pastebuf.text, nullptr);
    EXPECT_EQ(u_pastebuf.fields, nullptr);
    EXPECT_EQ(s_pasteok(), 0) << cut;
    /* paste does nothing until the next copy or cut succeeds */
    th_cursorat(30, 10);
    th_keys({K_ENTER});
    EXPECT_EQ(th_run(s_pasteblock), TH_RETURNED);
    EXPECT_EQ(p_scriptpending(), 1);
    th_run([] { w_getch(0, 0); }); /* the key is still there */
    EXPECT_EQ(pagefields(), "CUST->F@2,1/2 ");
    EXPECT_EQ(std::string(&canvas[10][30], 4), "    ");
    th_cursorat(0, 0);
    mark(times(K_RIGHT, 5) + times(K_DOWN, 2), K_ENTER);
    EXPECT_EQ(s_pasteok(), 1);
  }
}

TEST_F(Block, PasteClampsToTheCanvas) {
  for (int x = 0; x < 30; x++) canvas[0][x] = (char)('A' + x % 26);
  th_cursorat(0, 0);
  mark(times(K_RIGHT, 29) + times(K_DOWN, 4), K_ENTER); /* 30 wide, 5 high */
  u_def.selattr = 0x5C;
  th_cursorat(70, 22);
  EXPECT_EQ(paste({}, K_RIGHT), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(31, 25, 48), "[PASTE] Move cursor; Enter to paste; Esc aborts.");
  EXPECT_EQ(th_raw(51, 20, 1), "\xDA");
  EXPECT_EQ(th_raw(80, 24, 1), "\xD9");
  EXPECT_EQ(th_attr(80, 24), 0x5C);

  s_drawscreen(0, 23);
  th_cursorat(70, 22);
  EXPECT_EQ(paste({K_DOWN, K_RIGHT}), TH_RETURNED);
  EXPECT_EQ(u_currx, 50);
  EXPECT_EQ(u_curry, 19);
  EXPECT_EQ(std::string(&canvas[19][50], 30), "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD");
  expectrowsintact();

  /* Esc: nothing placed, the cursor stays where it went */
  std::string text = canvastext();
  th_cursorat(10, 10);
  EXPECT_EQ(paste({K_DOWN}, K_ESC), TH_RETURNED);
  EXPECT_EQ(canvastext(), text);
  EXPECT_EQ(u_currx, 10);
  EXPECT_EQ(u_curry, 11);
}

TEST_F(Block, PasteFeedbackShowsOnlyTheCurrentOutline) {
  for (int y = 0; y < s_rows(); y++)
    for (int x = 0; x < s_cols(); x++) canvas[y][x] = (char)('a' + (x * 3 + y) % 26);
  th_addfield(31, 11, 4, "CUST->F"); /* under the last outline's bottom side */
  s_drawscreen(0, 23);
  th_cursorat(0, 0);
  mark(times(K_RIGHT, 5) + times(K_DOWN, 2), K_ENTER); /* 6 wide, 3 high */
  std::string page = area();
  th_cursorat(20, 10);
  EXPECT_EQ(paste({K_RIGHT, K_RIGHT, K_DOWN, K_TAB, K_UP, K_UP, K_LEFT}, K_LEFT), P_EXIT_SCRIPTEND);
  EXPECT_EQ(u_currx, 28);
  EXPECT_EQ(u_curry, 9);
  std::string shown = area();
  s_drawscreen(0, 23);
  s_drawoutline(28, 9, 33, 11, 0);
  EXPECT_TRUE(shown == area()) << th_screen();
  /* a block of one cell shows no outline */
  s_drawscreen(0, 23);
  th_cursorat(40, 0);
  mark({}, K_ENTER);
  th_cursorat(50, 5);
  EXPECT_EQ(paste({K_RIGHT, K_DOWN}, K_RIGHT), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(area() == page) << th_screen();
}

TEST_F(Block, PlacingNeverWritesPastTheCanvas) {
  for (int x = 0; x < 30; x++) canvas[1][x] = 'x';
  th_cursorat(0, 1);
  mark(times(K_RIGHT, 29) + times(K_DOWN, 4), K_ENTER);
  std::string top(canvas[0], s_cols());
  EXPECT_EQ(s_placeblock(70, 21), 0);
  EXPECT_EQ(std::string(&canvas[21][70], 10), "xxxxxxxxxx");
  EXPECT_EQ(std::string(canvas[22], s_cols()), std::string(s_cols(), ' '));
  EXPECT_EQ(std::string(canvas[0], s_cols()), top);
  expectrowsintact();
}

TEST_F(Block, FieldsNotPlaceableAreLeftOutAndReported) {
  th_addfield(2, 0, 3, "CUST->A");
  th_addfield(10, 0, 6, "CUST->B");
  th_cursorat(0, 0);
  mark(times(K_RIGHT, 16), K_ENTER); /* one row, columns 0..16 */
  th_addfield(42, 5, 2, "CUST->X"); /* where A would start */
  th_addfield(54, 5, 1, "CUST->Y"); /* four cells right of where B would start */
  th_cursorat(40, 5);
  EXPECT_EQ(paste({}), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("Some fields were not placeable at new location.")) << th_screen();
  th_reset();
  th_addfield(2, 0, 3, "CUST->A");
  th_addfield(10, 0, 6, "CUST->B");
  th_cursorat(0, 0);
  mark(times(K_RIGHT, 16), K_ENTER);
  th_addfield(42, 5, 2, "CUST->X");
  th_addfield(54, 5, 1, "CUST->Y");
  th_cursorat(40, 5);
  th_keys({K_SPACE, K_ENTER}); /* paste, answer the message */
  EXPECT_EQ(th_run(s_pasteblock), TH_RETURNED);
  EXPECT_EQ(pagefields(),
            "CUST->A@2,0/3 CUST->B@10,0/6 CUST->X@42,5/2 CUST->B@50,5/4 CUST->Y@54,5/1 ");
  EXPECT_EQ(u_changed, 1);
}

TEST_F(Block, ResetEmptiesTheBuffer) {
  th_addfield(2, 1, 2, "CUST->F");
  th_addbox(0, 0, 5, 3);
  th_cursorat(0, 0);
  mark(times(K_RIGHT, 5) + times(K_DOWN, 3), K_CTRLEND);
  ASSERT_EQ(s_pasteok(), 1);
  ASSERT_NE(u_pastebuf.fields, nullptr);
  s_resetpaste();
  EXPECT_EQ(s_pasteok(), 0);
  EXPECT_EQ(u_pastebuf.hasblock, 0);
  EXPECT_EQ(u_pastebuf.text, nullptr);
  EXPECT_EQ(u_pastebuf.fields, nullptr);
  EXPECT_EQ(u_pastebuf.boxes, nullptr);
}

}  // namespace
