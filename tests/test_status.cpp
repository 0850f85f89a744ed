/* The status line, the help line and the message line. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "app/main.h"
#include "design/model.h"
#include "tests/harness.h"
#include "ui/canvas.h"
#include "ui/menu.h"
#include "ui/status.h"

namespace {

/* the start-up model state the status line shows */
void startstate(void) {
  th_reset();
  strcpy(u_tlrfname, "NONAME");
  // The screen pointer must be set before the name and page below are written through it.
  u_scrptr = &u_screens[0];
  strcpy(u_scrptr->name, "NONAME");
  u_scrptr->curpage = 0;
  u_currx = u_curry = 0;
  u_fldptr = nullptr;
  u_boxptr = nullptr;
  u_insmode = 0;
  u_inmenu = 0;
}

// Console columns and rows count from 1; the field and box section is columns 31-55 of row 25.
std::string section(void) { return th_text(31, 25, 25); }

/* a field record linked nowhere, for the section to describe */
fldinfo field(const char *name, char type, int len) {
  fldinfo f{};
  strcpy(f.name, name);
  f.type = type;
  f.len = (unsigned char)len;
  return f;
}

}  // namespace

TEST(Status, InitialLayoutAndColours) {
  startstate();
  w_updatestatus(W_STALL);
  std::string expect = " NONAME  :NONAME  :00:00:00" + std::string(30, ' ') + "O F  HELP-F1  MENU-F10 ";
  EXPECT_EQ(th_line(25), expect);
  for (int x = 1; x <= 80; x++) {
    // Columns 29 and 56 are blank in the text but have the help colour, so only the attribute
    // check can see them.
    int want = (x == 29 || x == 56) ? u_def.helpattr : u_def.normattr;
    EXPECT_EQ(th_attr(x, 25), want) << "column " << x;
  }
}

TEST(Status, SectionsFollowTheModel) {
  startstate();
  w_updatestatus(W_STALL);
  strcpy(u_tlrfname, "PROJ");
  strcpy(u_scrptr->name, "SCR1");
  u_scrptr->curpage = 3;
  u_curry = 12;
  u_currx = 7;
  // Only the position bit is given; the numbers are page, row and column, in that order.
  w_updatestatus(W_STPOS);
  EXPECT_EQ(th_text(2, 25, 26), "PROJ    :SCR1    :03:12:07");

  u_insmode = 1;
  u_def.anchored = 1;
  w_updatestatus(W_STINSERT);
  EXPECT_EQ(th_text(58, 25, 3), "I A");
  u_inmenu = 1;
  w_updatestatus(W_STMENU);
  EXPECT_EQ(th_text(72, 25, 8), "BACK-F10");
  /* bits that were not asked for draw nothing */
  u_insmode = 0;
  u_inmenu = 0;
  w_updatestatus(W_STPOS);
  EXPECT_EQ(th_text(58, 25, 3), "I A");
  EXPECT_EQ(th_text(72, 25, 8), "BACK-F10");
}

/* the position section is written as "%-8s:%-8s:%02d:%02d:%02d" would
** write it, over whatever the line held, in the status colour */
TEST(Status, PositionSectionOverAnything) {
  // The widths are minimums, not limits: a name of 12 characters is shown whole and pushes the
  // rest four cells right, making 30 cells instead of 26. Likewise -1 and 100 are written out in
  // full.
  struct {
    const char *project, *screen;
    int page, y, x;
    const char *shown;
  } cases[] = {
      {"PROJ", "SCR1", 3, 12, 7, "PROJ    :SCR1    :03:12:07"},
      {"LONGPROJNAME", "S", 9, 0, 79, "LONGPROJNAME:S       :09:00:79"},
      {"P", "", 0, -1, 100, "P       :        :00:-1:100"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shown);
    startstate();
    w_updatestatus(W_STALL);
    w_updatestatus(W_STPOS);
    p_textattr(0x4E);
    p_gotoxy(1, 25);
    // The line is overwritten without the status code knowing. The next update must therefore
    // write every cell of the section, not just the parts whose values differ from the last
    // drawing.
    p_cputs("something else was written here");
    strcpy(u_tlrfname, c.project);
    strcpy(u_scrptr->name, c.screen);
    u_scrptr->curpage = (unsigned char)c.page;
    u_curry = c.y;
    u_currx = c.x;
    w_updatestatus(W_STPOS);
    int n = (int)strlen(c.shown);
    EXPECT_EQ(th_text(2, 25, n), c.shown);
    for (int x = 2; x < 2 + n; x++) EXPECT_EQ(th_attr(x, 25), u_def.normattr) << "column " << x;
  }
}

TEST(Status, FieldAndBoxSection) {
  startstate();
  w_updatestatus(W_STALL);
  fldinfo fld{};
  strcpy(fld.name, "CUSTOMER->NAME");
  fld.type = 'C';
  fld.len = 10;
  boxinfo box{};
  box.top = 2;
  box.left = 5;
  box.bottom = 10;
  box.right = 40;

  u_fldptr = &fld;
  w_updatestatus(W_STFIELD);
  EXPECT_EQ(section(), "CUSTOMER->NAME       C10 ");
  // The field pointer is still set here: when both are set, the box is the one shown.
  u_boxptr = &box;
  w_updatestatus(W_STFIELD);
  EXPECT_EQ(section(), "[BOX] 2,5 TO 10,40       ");
  u_boxptr = nullptr;
  u_fldptr = nullptr;
  w_updatestatus(W_STFIELD);
  EXPECT_EQ(section(), std::string(25, ' '));
  EXPECT_EQ(th_attr(31, 25), u_def.normattr);
}

TEST(Status, SectionRedrawnOnlyWhenPointersChange) {
  startstate();
  fldinfo fld = field("M->AMOUNT", 'N', 8);
  u_fldptr = &fld;
  w_updatestatus(W_STALL);
  EXPECT_EQ(section(), "M->AMOUNT            N 8 ");
  /* a full redraw (after a form, a mode, a message) names the field
  ** under the cursor again at once */
  p_gotoxy(1, 25);
  p_cputs(std::string(79, 'x').c_str());
  w_updatestatus(W_STALL);
  EXPECT_EQ(section(), "M->AMOUNT            N 8 ");
  /* the same field is not written again while it stays */
  p_gotoxy(31, 25);
  p_cputs("x");
  w_updatestatus(W_STFIELD);
  EXPECT_EQ(th_text(31, 25, 1), "x");
  /* once forgotten, it is */
  w_resetstatus();
  w_updatestatus(W_STFIELD);
  EXPECT_EQ(section(), "M->AMOUNT            N 8 ");
}

TEST(Status, SectionFollowsARecordThatChangedInPlace) {
  startstate();
  boxinfo box{};
  box.top = 2;
  box.left = 5;
  box.bottom = 10;
  box.right = 40;
  u_boxptr = &box;
  w_updatestatus(W_STFIELD);
  EXPECT_EQ(section(), "[BOX] 2,5 TO 10,40       ");
  /* a stretched box keeps its record; the section must not go stale */
  box.right = 30;
  w_updatestatus(W_STFIELD);
  EXPECT_EQ(section(), "[BOX] 2,5 TO 10,30       ");
  /* likewise a field freed and another allocated at the same address */
  u_boxptr = nullptr;
  fldinfo fld{};
  strcpy(fld.name, "CUST->NAME");
  fld.type = 'C';
  fld.len = 20;
  u_fldptr = &fld;
  w_updatestatus(W_STFIELD);
  // Rewriting the same record gives that situation: equal address, other name and length.
  strcpy(fld.name, "CUST->ZIP");
  fld.len = 5;
  w_updatestatus(W_STFIELD);
  EXPECT_EQ(section(), "CUST->ZIP            C 5 ");
}

TEST(Status, DrawingKeepsTheCallersTextState) {
  startstate();
  // The window, colour and cursor set here differ from those the three drawing calls need, so
  // whatever they fail to restore shows in the compare.
  p_window(10, 5, 40, 12);
  p_textattr(0x2A);
  p_gotoxy(4, 3);
  p_textinfo before, after;
  p_gettextinfo(&before);
  w_updatestatus(W_STALL);
  w_dispmsg("help text");
  w_dispmsg2("message", 0);
  p_gettextinfo(&after);
  EXPECT_EQ(memcmp(&before, &after, sizeof before), 0);
}

TEST(Status, HelpLineAndMessageLine) {
  startstate();
  w_updatestatus(W_STALL);
  p_window(1, 1, 80, 25);
  p_textattr(0x07);
  p_gotoxy(1, 2);
  // Old text fills 79 cells, so the help line must blank the rest of the row: 14 characters of
  // message and 66 blanks.
  p_cputs(std::string(79, 'x').c_str());
  w_dispmsg("Open a project");
  EXPECT_EQ(th_line(2), "Open a project" + std::string(66, ' '));
  EXPECT_EQ(th_attr(1, 2), u_def.helpattr);
  EXPECT_EQ(th_attr(80, 2), u_def.helpattr);

  /* from column 31 the indicators and hints are erased, the position stays */
  w_dispmsg2("Move field with arrows", 0);
  EXPECT_EQ(th_text(2, 25, 6), "NONAME");
  EXPECT_EQ(th_text(31, 25, 50), "Move field with arrows" + std::string(28, ' '));
  EXPECT_EQ(th_attr(70, 25), u_def.normattr);
  // With 1 as the second argument the message starts at column 1 and the position is erased too;
  // with 0 it started at column 31 and filled 50 cells.
  w_dispmsg2("Keys", 1);
  EXPECT_EQ(th_line(25), "Keys" + std::string(76, ' '));
}

TEST(Status, OverlongMessageStaysOnItsLine) {
  startstate();
  p_window(1, 1, 80, 25);
  p_gotoxy(1, 1);
  p_cputs("first line");
  // Writing on past the end of row 25 could scroll the window, and "first line" would then leave
  // row 1. The help text, drawn on row 2, must likewise not wrap into row 3. Column 80 is not
  // checked for either.
  w_dispmsg2(std::string(100, 'm').c_str(), 1);
  w_dispmsg(std::string(100, 'h').c_str());
  EXPECT_EQ(th_text(1, 1, 10), "first line");
  EXPECT_EQ(th_text(1, 25, 79), std::string(79, 'm'));
  EXPECT_EQ(th_text(1, 2, 79), std::string(79, 'h'));
  EXPECT_EQ(th_text(1, 3, 1), " ");
}

/* On a screen larger than the view the line tells the rows and columns in
** view: right of its 80 columns when the console has room, else in the
** field section while no field or box is under the cursor. */
TEST(Status, TheRowsAndColumnsInView) {
  startstate();
  s_sizecut cut;
  s_resizescreen(u_scrptr, 100, 250, &cut, 1);
  u_viewx = 40;
  u_viewy = 25;
  w_updatestatus(W_STALL);
  EXPECT_EQ(section(), "R 25-48/100 C 40-119/250 ");
  fldinfo fld = field("M->AMOUNT", 'N', 8);
  u_fldptr = &fld;
  w_updatestatus(W_STFIELD);
  EXPECT_EQ(section(), "M->AMOUNT            N 8 ");
  u_fldptr = nullptr;
  u_viewy = 30;
  w_updatestatus(W_STFIELD);
  EXPECT_EQ(section(), "R 30-53/100 C 40-119/250 ");

  /* a wide console: from column 82, the field section free */
  p_setconsolesize(132, 50);
  w_updatestatus(W_STALL);
  EXPECT_EQ(th_text(82, 50, 25), "R 30-78/100 C 40-171/250 ");
  EXPECT_EQ(th_text(31, 50, 25), std::string(25, ' '));
  u_viewx = 118;
  w_updatestatus(W_STVIEW);
  EXPECT_EQ(th_text(82, 50, 25), "R 30-78/100 C 118-249/250");
  /* a message stands over it until the line comes back */
  w_saymsg("Saved P.TLF: 1 screen.");
  u_viewx = 0;
  w_updatestatus(W_STVIEW);
  EXPECT_EQ(th_text(82, 50, 25), std::string(25, ' '));
  w_endmsg();
  EXPECT_EQ(th_text(82, 50, 25), "R 30-78/100 C 0-131/250  ");

  /* a screen that fits the view says nothing of it */
  s_resizescreen(u_scrptr, 24, 80, &cut, 1);
  u_viewx = u_viewy = 0;
  w_updatestatus(W_STVIEW | W_STFIELD);
  EXPECT_EQ(th_text(82, 50, 25), std::string(25, ' '));
  EXPECT_EQ(th_text(31, 50, 25), std::string(25, ' '));
}
