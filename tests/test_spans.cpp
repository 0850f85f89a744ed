/* test_spans.cpp: coloured text of a page: it goes with its text through
** the editing commands, undo and the project file, and is drawn in its
** colour */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "app/config.h"
#include "cmd/design.h"
#include "cmd/filemenu.h"
#include "cmd/paint.h"
#include "design/block.h"
#include "design/lineops.h"
#include "design/model.h"
#include "design/screen.h"
#include "design/undo.h"
#include "files/project.h"
#include "ui/keys.h"
#include "tests/harness.h"
#include "ui/canvas.h"

namespace {

// The whole list goes into one string, in list order, as "row,col+width color;" for each span, so
// a single compare checks place, width, colour and order together. A page without spans gives the
// empty string.
std::string spans(const pageinfo *pg) {
  std::string s;
  for (const colspan *c = pg->spans; c; c = c->next)
    s += std::to_string(c->row) + "," + std::to_string(c->col) + "+" + std::to_string(c->width) +
         " " + c->color + ";";
  return s;
}

/* row 5: "AAAA BBBB" at column 10, each word in a colour of its own */
void fixture() {
  th_reset();
  // Nine characters go in without the closing null. The words take columns 10-13 and 15-18; the
  // blank at column 14 belongs to neither span.
  memcpy(canvas[5] + 10, "AAAA BBBB", 9);
  u_canvasdirty = 1;
  s_addspan(u_pageptr, 5, 10, 4, "GR+/BG");
  s_addspan(u_pageptr, 5, 15, 4, "W/B");
}

}  // namespace

TEST(Spans, TheyGoWithTheirText) {
  struct {
    const char *what;
    int x, y, ins;
    void (*op)(void);
    const char *want;
  } cases[] = {
      {"row inserted above", 0, 3, 0, s_insline, "6,10+4 GR+/BG;6,15+4 W/B;"},
      {"row inserted at it", 0, 5, 0, s_insline, "6,10+4 GR+/BG;6,15+4 W/B;"},
      {"row inserted below", 0, 6, 0, s_insline, "5,10+4 GR+/BG;5,15+4 W/B;"},
      {"its row deleted", 0, 5, 0, s_delline, ""},
      {"row deleted above", 0, 2, 0, s_delline, "4,10+4 GR+/BG;4,15+4 W/B;"},
      {"typed over", 11, 5, 0, [] { s_typechar('x'); }, "5,10+1 GR+/BG;5,12+2 GR+/BG;5,15+4 W/B;"},
      {"typed over its end", 13, 5, 0, [] { s_typechar('x'); }, "5,10+3 GR+/BG;5,15+4 W/B;"},
      {"typed in", 12, 5, 1, [] { s_typechar('x'); }, "5,10+2 GR+/BG;5,13+2 GR+/BG;5,16+4 W/B;"},
      {"typed in before", 2, 5, 1, [] { s_typechar('x'); }, "5,11+4 GR+/BG;5,16+4 W/B;"},
      {"deleted in", 10, 5, 0, s_delchar, "5,10+3 GR+/BG;5,14+4 W/B;"},
      {"deleted before", 0, 5, 0, s_delchar, "5,9+4 GR+/BG;5,14+4 W/B;"},
      {"row centred", 0, 5, 0, s_centertext, "5,35+4 GR+/BG;5,40+4 W/B;"},
  };
  for (auto &c : cases) {
    fixture();
    u_insmode = (short)c.ins;
    th_cursorat(c.x, c.y);
    EXPECT_EQ(th_run(c.op), TH_RETURNED) << c.what;
    EXPECT_EQ(spans(u_pageptr), c.want) << c.what;
  }
  /* a row pushed off the page takes its colours along */
  fixture();
  s_addspan(u_pageptr, 23, 0, 80, "R/W");
  th_cursorat(0, 0);
  th_keys({K_RIGHT, K_ENTER}); /* Yes: the last row may go */
  th_run(s_insline);
  EXPECT_EQ(spans(u_pageptr), "6,10+4 GR+/BG;6,15+4 W/B;");
}

TEST(Spans, ANewSpanTakesTheCellsItCovers) {
  fixture();
  // The new span covers columns 12-16: it takes two cells from the end of the first word and two
  // from the start of the second, so those keep 10+2 and 17+2.
  EXPECT_EQ(s_addspan(u_pageptr, 5, 12, 5, "N/W"), 0);
  EXPECT_EQ(spans(u_pageptr), "5,10+2 GR+/BG;5,12+5 N/W;5,17+2 W/B;");
  EXPECT_EQ(s_cutspans(u_pageptr, 5, 0, 80), 0);
  EXPECT_EQ(spans(u_pageptr), "");
  /* kept within the row */
  s_addspan(u_pageptr, 2, 75, 20, "W/B");
  // Nothing is kept of a span on row 30. The one before it would reach column 95 and is cut to the
  // five cells 75-79.
  s_addspan(u_pageptr, 30, 0, 2, "W/B");
  EXPECT_EQ(spans(u_pageptr), "2,75+5 W/B;");
}

TEST(Spans, BlocksCarryThem) {
  fixture();
  /* the block holds AAAA and the B of BBBB: cut, pasted two rows down */
  pastebuf *pb = &u_pastebuf;
  pb->left = 10;
  pb->top = 5;
  pb->width = 6;
  pb->height = 1;
  ASSERT_EQ(s_extractblock(), 0);
  EXPECT_EQ(spans(u_pageptr), "5,16+3 W/B;");
  // Places in the block count from its corner, so the second word's B, at block column 5, lands at
  // column 25.
  s_placeblock(20, 7);
  EXPECT_EQ(spans(u_pageptr), "5,16+3 W/B;7,20+4 GR+/BG;7,25+1 W/B;");
  /* pasted over coloured text: those cells take the block's colours */
  s_addspan(u_pageptr, 9, 20, 10, "R/W");
  // Column 24 receives the block's uncoloured blank and loses R/W too; only columns 26-29, right
  // of the block, keep it.
  s_placeblock(20, 9);
  EXPECT_EQ(spans(u_pageptr),
            "5,16+3 W/B;7,20+4 GR+/BG;7,25+1 W/B;9,20+4 GR+/BG;9,25+1 W/B;9,26+4 R/W;");
  /* a copy leaves the page as it was */
  fixture();
  pb->left = 0;
  pb->width = 80;
  pb->top = 5;
  pb->height = 1;
  s_copyblock();
  EXPECT_EQ(spans(u_pageptr), "5,10+4 GR+/BG;5,15+4 W/B;");
  // This page only borrows the paste buffer's list so that spans() can print it. The rows there
  // count from the top of the block, hence 0 and not 5.
  pageinfo held{};
  held.spans = pb->spans;
  EXPECT_EQ(spans(&held), "0,10+4 GR+/BG;0,15+4 W/B;");
}

TEST(Spans, UndoGivesThemBack) {
  for (void (*op)(void) : {+[] { s_typechar('x'); }, +[] { s_delline(); }}) {
    fixture();
    th_cursorat(11, 5);
    s_undoturn();
    th_run(op);
    s_undoturn();
    std::string after = spans(u_pageptr);
    // Without a visible change the undo check below would pass even if nothing had been undone.
    ASSERT_NE(after, "5,10+4 GR+/BG;5,15+4 W/B;");
    th_run(s_undo);
    EXPECT_EQ(spans(u_pageptr), "5,10+4 GR+/BG;5,15+4 W/B;");
    th_run(s_redo);
    EXPECT_EQ(spans(u_pageptr), after);
  }
  /* the keep mark too, with the page image */
  fixture();
  u_pageptr->keep = 1;
  th_cursorat(0, 5);
  s_undoturn();
  th_run(s_delline);
  s_undoturn();
  // The mark is set both when the step begins and when it is undone, so the check is that putting
  // the page image back does not clear it.
  u_pageptr->keep = 1;
  th_run(s_undo);
  EXPECT_EQ(u_pageptr->keep, 1);
}

TEST(Spans, DrawnInTheirColour) {
  struct {
    const char *color;
    // The low four bits are the foreground, the next ones the background: GR+/BG is 6 plus 8 on 3,
    // 0x3E. Small letters count, only the pair before the comma is used, and an unreadable colour
    // gives back the caller's second argument.
    int attr;
  } cases[] = {{"GR+/BG", 0x3E}, {"W/B", 0x17}, {"n/w", 0x70}, {"W+/R,N/W", 0x4F},
               {"B*/GB", 0x31},  {"X/Y", -1},   {"W", -1},     {"", -1}};
  for (auto &c : cases) EXPECT_EQ(s_colorattr(c.color, -1), c.attr) << c.color;
  fixture();
  s_drawscreen(0, S_DEFROWS - 1);
  // Console cells count from 1, so (11, 6) is column 10 of row 5, and (15, 6) is the uncoloured
  // blank between the words.
  EXPECT_EQ(th_attr(11, 6), 0x3E);
  EXPECT_EQ(th_attr(15, 6), u_def.designattr);
  EXPECT_EQ(th_attr(16, 6), 0x17);
}

TEST(Spans, TheProjectFileKeepsThemAndTheKeepMark) {
  fixture();
  s_compressscreen();
  scrinfo *scr = u_scrptr;
  scr->pages[1] = pageinfo{};
  scr->pagecount = 2;
  scr->pages[1].keep = 1;
  s_addspan(&scr->pages[1], 0, 0, 3, "R/W");
  char *mem = nullptr;
  size_t size = 0;
  FILE *fp = open_memstream(&mem, &size);
  ASSERT_EQ(f_writeproject(fp), 0);
  // A memory stream's buffer and size can be relied on only after a flush or close, so this must
  // come before the copy. The buffer is then the caller's to free.
  fclose(fp);
  std::string bytes(mem, size);
  free(mem);
  /* each run an item of its own, the mark only on its page */
  EXPECT_NE(bytes.find(std::string("\x9d\x0a\x00\x05\x0a\x04GR+/BG\0", 13)), std::string::npos);
  // The two bytes after the tag hold the length, low byte first: 7 is row, column and width plus
  // "R/W" and its null. The strings need explicit lengths because they contain nulls.
  EXPECT_NE(bytes.find(std::string("\x9d\x07\x00\x00\x00\x03R/W\0\x9c\x01\x00\x01\x00", 15)),
            std::string::npos);
  // The first and the last match being the same means that the mark was written once.
  EXPECT_EQ(bytes.find(std::string("\x9c\x01\x00", 3)), bytes.rfind(std::string("\x9c\x01\x00", 3)));

  f_deldefs();
  fp = fmemopen((void *)bytes.data(), bytes.size(), "rb");
  char *logmem = nullptr;
  size_t logsize = 0;
  FILE *log = open_memstream(&logmem, &logsize);
  EXPECT_EQ(f_readproject(fp, log), 0);
  fclose(fp);
  fclose(log);
  EXPECT_EQ(std::string(logmem, logsize), "");
  free(logmem);
  ASSERT_EQ(u_screens[0].pagecount, 2);
  EXPECT_EQ(spans(&u_screens[0].pages[0]), "5,10+4 GR+/BG;5,15+4 W/B;");
  EXPECT_EQ(u_screens[0].pages[0].keep, 0);
  EXPECT_EQ(spans(&u_screens[0].pages[1]), "0,0+3 R/W;");
  EXPECT_EQ(u_screens[0].pages[1].keep, 1);
}

/* Memory running out while the spans of a page are read stops the read
** as any record does: Read TLF says so and the session goes on, --gen
** says so and ends with 1; neither ends the program. */
TEST(Spans, MemoryRunningOutWhileTheyAreReadIsReported) {
  fixture();
  s_compressscreen();
  std::string bytes = th_writeproject();
  for (int n = 1;; n++) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    ASSERT_LT(n, 100);
    th_reset();
    th_writefile("P.TLF", bytes);
    th_type("P");
    th_keys({K_ENTER});
    p_allocfailat(n);
    int rc = th_run(f_readtlr);
    bool whole = p_allocfailpending() > 0;
    p_allocfailat(0);
    /* the message, or the read's end, waits for a key */
    EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
    if (whole) {
      EXPECT_EQ(spans(&u_screens[0].pages[0]), "5,10+4 GR+/BG;5,15+4 W/B;");
      break;
    }
    EXPECT_TRUE(th_screenhas("Not enough memory for operation.")) << th_screen();
  }
  for (int n = 1;; n++) {
    SCOPED_TRACE("--gen, allocation " + std::to_string(n));
    ASSERT_LT(n, 100);
    th_reset();
    th_writefile("P.TLF", bytes);
    p_allocfailat(n);
    th_batchresult r = th_gen("P");
    bool whole = p_allocfailpending() > 0;
    p_allocfailat(0);
    if (whole) {
      EXPECT_EQ(r.rc, 0) << r.err;
      break;
    }
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("Not enough memory for operation."), std::string::npos) << r.err;
  }
}
