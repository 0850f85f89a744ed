/* Frames, message boxes, the error table, the allocator and saved
** rectangles. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include <functional>
#include <utility>

#include "app/main.h"
#include "cmd/fileopen.h"
#include "tests/harness.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

namespace {

/* fills the whole screen with a pattern, so that any cell a window does
** not put back shows */
void fillscreen(void) {
  p_window(1, 1, 80, 25);
  for (int y = 1; y <= 25; y++) {
    p_textattr(0x10 + y % 7);
    for (int x = 1; x <= 80; x++) {
      if (y == 25 && x == 80) break;
      p_gotoxy(x, y);
      p_putch('a' + (x + y) % 26);
    }
  }
}

std::string rawscreen(void) {
  std::string s;
  for (int y = 1; y <= 25; y++)
    for (int x = 1; x <= 80; x++) {
      s += (char)p_cellchar(x, y);
      s += (char)p_cellattr(x, y);
    }
  return s;
}

bool sameinfo(const p_textinfo &a, const p_textinfo &b) {
  return a.winleft == b.winleft && a.wintop == b.wintop && a.winright == b.winright &&
         a.winbottom == b.winbottom && a.attribute == b.attribute && a.curx == b.curx &&
         a.cury == b.cury;
}

/* a caller's window, colour and cursor that the toolkit must keep */
p_textinfo callerstate(void) {
  p_window(5, 3, 40, 20);
  p_textattr(0x2A);
  p_gotoxy(7, 4);
  p_textinfo ti;
  p_gettextinfo(&ti);
  return ti;
}

/* runs fn, capturing what it writes to the error output */
int runcapture(const std::function<void()> &fn, std::string &err) {
  testing::internal::CaptureStderr();
  int rc = th_run(fn);
  err = testing::internal::GetCapturedStderr();
  return rc;
}

}  // namespace

TEST(DrawBox, SingleAndDoubleFramesLeaveInsideAndSelectAttr) {
  th_reset();
  fillscreen();
  p_window(1, 1, 80, 25);
  w_drawbox(10, 5, 20, 9, 0, 0, 0x1F, nullptr);
  EXPECT_EQ(th_raw(10, 5, 11), "\xDA" + std::string(9, '\xC4') + "\xBF");
  EXPECT_EQ(th_raw(10, 9, 11), "\xC0" + std::string(9, '\xC4') + "\xD9");
  for (int y = 6; y <= 8; y++) {
    EXPECT_EQ(th_raw(10, y, 1), "\xB3");
    EXPECT_EQ(th_raw(20, y, 1), "\xB3");
    EXPECT_EQ(th_attr(20, y), 0x1F);
  }
  /* the inside and the outside keep what was there */
  EXPECT_EQ(th_raw(11, 6, 1)[0], 'a' + (11 + 6) % 26);
  EXPECT_EQ(th_raw(21, 6, 1)[0], 'a' + (21 + 6) % 26);
  p_textinfo ti;
  p_gettextinfo(&ti);
  EXPECT_EQ(ti.attribute, 0x1F);

  w_drawbox(30, 5, 33, 7, 1, 0, 0x2E, nullptr);
  EXPECT_EQ(th_raw(30, 5, 4), "\xC9\xCD\xCD\xBB");
  EXPECT_EQ(th_raw(30, 6, 4)[0], '\xBA');
  EXPECT_EQ(th_raw(30, 6, 4)[3], '\xBA');
  EXPECT_EQ(th_raw(30, 7, 4), "\xC8\xCD\xCD\xBC");
}

TEST(DrawBox, ShadowTakesLastLineAndColumn) {
  th_reset();
  fillscreen();
  p_window(1, 1, 80, 25);
  w_drawbox(10, 5, 20, 9, 1, 1, 0x4F, nullptr);
  /* frame from 10,5 to 19,8 */
  EXPECT_EQ(th_raw(19, 5, 1), "\xBB");
  EXPECT_EQ(th_raw(10, 8, 10), "\xC8" + std::string(8, '\xCD') + "\xBC");
  for (int x = 11; x <= 20; x++) {
    EXPECT_EQ(th_raw(x, 9, 1), " ");
    EXPECT_EQ(th_attr(x, 9), 0) << x;
  }
  for (int y = 6; y <= 9; y++) EXPECT_EQ(th_attr(20, y), 0) << y;
  /* the shadow starts one cell in and one cell down */
  EXPECT_NE(th_attr(10, 9), 0);
  EXPECT_NE(th_attr(20, 5), 0);
}

TEST(DrawBox, DegenerateFramesAndTitle) {
  th_reset();
  p_window(1, 1, 80, 25);
  w_drawbox(5, 3, 5, 6, 0, 0, 0x70, nullptr);
  for (int y = 3; y <= 6; y++) EXPECT_EQ(th_raw(5, y, 1), "\xB3") << y;
  w_drawbox(10, 3, 14, 3, 1, 0, 0x70, nullptr);
  EXPECT_EQ(th_raw(10, 3, 5), std::string(5, '\xCD'));
  w_drawbox(20, 3, 20, 3, 0, 0, 0x70, nullptr);
  EXPECT_EQ(th_raw(20, 3, 1), "\xC4");

  w_drawbox(10, 10, 30, 14, 0, 0, 0x70, "Help");
  EXPECT_EQ(th_raw(16, 10, 8), "\xC4 Help \xC4");
  EXPECT_EQ(th_attr(18, 10), 0x70);
}

TEST(DrawBox, BottomRightCellDoesNotScroll) {
  th_reset();
  p_window(1, 1, 80, 25);
  p_gotoxy(1, 1);
  p_cputs("top line");
  w_drawbox(70, 20, 80, 25, 0, 1, 0x70, nullptr);
  EXPECT_EQ(th_text(1, 1, 8), "top line");
  EXPECT_EQ(th_attr(80, 25), 0);
}

TEST(PopMsg, OneLineBoxGeometry) {
  th_reset();
  fillscreen();
  callerstate();
  /* with no key queued the box stays on screen when the script ends */
  EXPECT_EQ(th_run([] { w_popmsg("Not enough memory for operation.", 0x4F, 0); }),
            P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_raw(22, 11, 1), "\xC9");
  EXPECT_EQ(th_raw(57, 11, 1), "\xBB");
  EXPECT_EQ(th_raw(22, 13, 1), "\xC8");
  EXPECT_EQ(th_raw(57, 13, 1), "\xBC");
  EXPECT_EQ(th_text(23, 12, 34), " Not enough memory for operation. ");
  EXPECT_EQ(th_text(24, 12, 32), "Not enough memory for operation.");
  EXPECT_EQ(th_attr(24, 12), 0x4F);
  EXPECT_EQ(th_attr(23, 12), 0x4F);
  EXPECT_EQ(th_attr(58, 12), 0);
  EXPECT_EQ(th_attr(23, 14), 0);
  EXPECT_EQ(th_attr(58, 14), 0);
  EXPECT_NE(th_attr(22, 14), 0);
  EXPECT_NE(th_attr(59, 12), 0);
  EXPECT_NE(th_attr(40, 10), 0x4F);

  /* with a key: the key comes back and everything is as before */
  th_reset();
  fillscreen();
  p_textinfo before = callerstate();
  std::string screen = rawscreen();
  th_keys({'q'});
  int key = 0;
  EXPECT_EQ(th_run([&] { key = w_popmsg("Not enough memory for operation.", 0x4F, 0); }),
            TH_RETURNED);
  EXPECT_EQ(key, 'q');
  EXPECT_EQ(rawscreen(), screen);
  p_textinfo after;
  p_gettextinfo(&after);
  EXPECT_TRUE(sameinfo(before, after));
}

TEST(PopMsg, TwoLinesFollowTheLongerLine) {
  th_reset();
  EXPECT_EQ(th_run([] { w_popmsg("Short\n\rA much longer second line", 0x5E, 0); }),
            P_EXIT_SCRIPTEND);
  /* n 2, w 27: columns 25..54 (shadow 54), lines 10..14 (shadow 14) */
  EXPECT_EQ(th_raw(25, 10, 1), "\xC9");
  EXPECT_EQ(th_raw(53, 13, 1), "\xBC");
  EXPECT_EQ(th_attr(54, 14), 0);
  EXPECT_EQ(th_text(27, 11, 6), "Short ");
  EXPECT_EQ(th_text(27, 12, 25), "A much longer second line");
  EXPECT_EQ(th_text(26, 12, 1), " ");
  EXPECT_EQ(th_text(52, 12, 1), " ");
}

TEST(PopMsg, MouseGivesNoKey) {
  /* a click or a movement must not answer a message box: only a key
  ** closes it */
  th_reset();
  w_initmouse();
  p_scriptclick(0, 40, 11);
  p_scriptmotion(100, 100);
  th_keys({'q'});
  int key = 0;
  EXPECT_EQ(th_run([&] { key = w_popmsg("Done.", 0x4F, 0); }), TH_RETURNED);
  EXPECT_EQ(key, 'q');
}

TEST(PopMsg, TooLargeIsAnInternalError) {
  struct {
    std::string msg;
    bool fatal;
  } cases[] = {
      {std::string(74, 'x'), false},
      {std::string(75, 'x'), true},
      {"1\n\r2\n\r3\n\r4\n\r5", false},
      {"1\n\r2\n\r3\n\r4\n\r5\n\r6", true},
  };
  for (auto &c : cases) {
    th_reset();
    th_keys({K_ENTER});
    std::string err;
    int rc = runcapture([&] { w_popmsg(c.msg.c_str(), 0x4F, 0); }, err);
    if (c.fatal) {
      EXPECT_EQ(rc, 1) << c.msg;
      EXPECT_EQ(err, "Internal Error: POPMSGLEN\n" + c.msg + "\n");
      EXPECT_EQ(th_line(1), std::string(80, ' '));
      EXPECT_EQ(th_attr(40, 12), 7);
    } else {
      EXPECT_EQ(rc, TH_RETURNED) << c.msg;
      EXPECT_EQ(err, "");
    }
  }
}

TEST(ErrMsg, EveryCodeShowsItsTextAndOffersItsTopic) {
  struct {
    int code;
    const char *text;
    int topic;
  } cases[] = {
      {100, "Access permission denied for file.", 0},
      {110, "Path contains non existing directory.", 0},
      {120, "Unable to open file.", 130},
      {130, "File does not exist.", 0},
      {140, "Illegal format for file.", 100},
      {200, "Not enough memory for operation.", 20},
      {300, "Database file is already open.", 0},
      {310, "Memory variable already exists.", 0},
      {320, "Illegal name for memory variable.", 0},
      {330, "Invalid length for memory variable.", 0},
      {400, "Named screen already exists.", 0},
      {410, "Illegal name for screen.", 280},
      {420, "Maximum number of screens have already been defined.", 0},
  };
  for (auto &c : cases) {
    th_reset();
    EXPECT_EQ(th_run([&] { m_poperrmsg(c.code); }), P_EXIT_SCRIPTEND) << c.code;
    int len = (int)strlen(c.text);
    int left = (78 - (len + 2)) / 2;
    EXPECT_EQ(th_text(left + 2, 12, len), c.text) << c.code;
    EXPECT_EQ(th_attr(left + 2, 12), u_def.errattr);
    /* F1 asks for the entry's topic; with no help file loaded that
    ** stops the program naming the topic */
    th_reset();
    th_keys({K_F1});
    std::string err;
    EXPECT_EQ(runcapture([&] { m_poperrmsg(c.code); }, err), 1) << c.code;
    EXPECT_EQ(err, "Internal Error: HLPNOTFND (" + std::to_string(c.topic) + ")\n") << c.code;
  }
}

TEST(ErrMsg, UnknownCodeStops) {
  th_reset();
  th_keys({K_ENTER});
  std::string err;
  EXPECT_EQ(runcapture([] { m_poperrmsg(999); }, err), 1);
  EXPECT_EQ(err, "Internal Error: INVMSGCODE 999\n\n");
}

TEST(SysError, NumberAndTextConversions) {
  th_reset();
  std::string err;
  EXPECT_EQ(runcapture([] { w_syserror("HLPNOTFND (%ld)", 17); }, err), 1);
  EXPECT_EQ(err, "Internal Error: HLPNOTFND (17)\n");
  EXPECT_EQ(runcapture([] { w_syserrors("NAME %s", "abc"); }, err), 1);
  EXPECT_EQ(err, "Internal Error: NAME abc\n");
}

/* The allocator itself never draws or waits: a failure is a null result
** that is remembered until the command layer reports it, once. */
TEST(Malloc, FailureIsRememberedAndReportedByTheCommandLayer) {
  th_reset();
  std::string before = th_screen();
  p_allocfailat(1);
  void *p = &p;
  EXPECT_EQ(th_run([&] { p = m_malloc(16); }), TH_RETURNED) << "no wait";
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(th_screen(), before);
  void *q = m_malloc(16); /* a later success does not forget the failure */
  ASSERT_NE(q, nullptr);
  memset(q, 0xAB, 16);
  m_free(q);
  EXPECT_EQ(m_nomem(), 1);

  EXPECT_EQ(th_run([] { w_nomemmsg(); }), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(24, 12, 32), "Not enough memory for operation.");
  th_keys({K_ESC});
  int shown = -1;
  EXPECT_EQ(th_run([&] { shown = w_nomemmsg(); }), TH_RETURNED);
  EXPECT_EQ(shown, 0) << "the failure was taken by the message before";
  EXPECT_EQ(p_scriptpending(), 1);

  /* w_malloc shows the message at once, and it is not shown again */
  th_reset();
  p_allocfailat(1);
  th_keys({K_ESC});
  p = &p;
  EXPECT_EQ(th_run([&] { p = w_malloc(16); }), TH_RETURNED);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(p_scriptpending(), 0);
  EXPECT_EQ(m_nomem(), 0);
  th_keys({'k'});
  EXPECT_EQ(th_run([&] { p = w_malloc(16); }), TH_RETURNED);
  ASSERT_NE(p, nullptr);
  m_free(p);
  EXPECT_EQ(p_scriptpending(), 1) << "success asks nothing";
}

TEST(SaveScreen, RoundTripAndFailure) {
  th_reset();
  fillscreen();
  p_textinfo before = callerstate();
  std::string screen = rawscreen();
  unsigned char *buf = nullptr;
  p_textinfo info;
  ASSERT_EQ(m_savescreen(10, 5, 30, 12, &buf, &info), 0);
  ASSERT_NE(buf, nullptr);
  p_textinfo ti;
  p_gettextinfo(&ti);
  EXPECT_EQ(ti.winleft, 1);
  EXPECT_EQ(ti.wintop, 1);
  EXPECT_EQ(ti.winright, 80);
  EXPECT_EQ(ti.winbottom, 25);
  /* draw over the rectangle, then put it back */
  p_textattr(0x07);
  p_window(10, 5, 30, 12);
  p_clrscr();
  p_window(1, 1, 80, 25);
  p_gotoxy(60, 20);
  m_restorescreen(10, 5, 30, 12, buf, &info);
  EXPECT_EQ(rawscreen(), screen);
  p_gettextinfo(&ti);
  EXPECT_TRUE(sameinfo(before, ti));

  /* the places kept for saves taken, the heap short */
  th_takesaveslots();
  p_allocfailat(1);
  buf = nullptr;
  EXPECT_EQ(m_savescreen(10, 5, 30, 12, &buf, &info), 1);
  EXPECT_EQ(buf, nullptr);
  p_gettextinfo(&ti);
  EXPECT_TRUE(sameinfo(before, ti));
}

/* ---- a console larger than 80 x 25 ------------------------------------- */

namespace {

struct bbox {
  int left, top, right, bottom;
};

/* the cells something was drawn on above the status line: not blank in
** attribute 7 */
bbox drawn(void) {
  bbox b = {p_cols() + 1, p_rows() + 1, 0, 0};
  for (int y = 1; y < p_rows(); y++)
    for (int x = 1; x <= p_cols(); x++)
      if (p_cellchar(x, y) != ' ' || p_cellattr(x, y) != 7) {
        if (x < b.left) b.left = x;
        if (x > b.right) b.right = x;
        if (y < b.top) b.top = y;
        if (y > b.bottom) b.bottom = y;
      }
  return b;
}

std::string show(const bbox &b) {
  return std::to_string(b.left) + "," + std::to_string(b.top) + " to " +
         std::to_string(b.right) + "," + std::to_string(b.bottom);
}

}  // namespace

/* Pop-ups, forms, lists, the help window and the readers' status window
** keep their 80 x 25 layout and stand centred in a larger console; the
** menu bar with its pull-down and the status line stay at the left. */
TEST(Windows, StandCentredInALargerConsole) {
  static char buf[16];
  static const char entries[3][8] = {"ONE", "TWO", "THREE"};
  static const formitem form[1] = {{M_TEXT, 8, 8, 5, 1, 0, 0, "Name: ", buf}};
  struct {
    const char *name;
    bool centred;
    std::function<void()> open; /* waits for a key when the script is empty */
  } cases[] = {
      {"message box", true, [] { w_popmsg("Hello there", u_def.errattr, 0); }},
      {"prompt", true, [] { m_popfield("Name:", buf, 8, 8, M_TEXT, 0); }},
      {"question", true,
       [] {
         int sel = 0;
         m_popfewchoices("Delete Field ?", m_noyes, &sel, 0);
       }},
      {"list", true, [] { m_popchoices("Pick:", entries, 8, 0, 3, 0, 33, 8, 10, 0); }},
      {"form", true,
       [] {
         formitem items[1] = {form[0]};
         m_popform(26, 10, 52, 15, items, 1, "Enter Description:", 0);
       }},
      {"help", true,
       [] {
         w_initmenu();
         w_help(0);
       }},
      {"status window", true,
       [] {
         f_session ss;
         if (f_sessionbegin(&ss)) return;
         f_drawstatus("Read Telarion File Status");
         f_sessionend(&ss, 0, "Done. Press any key...", 1);
       }},
      {"menu bar and pull-down", false,
       [] {
         th_keys({K_ENTER});
         w_processmenu();
       }},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    bbox at80 = {};
    for (auto size : {std::pair<int, int>{80, 25}, {132, 50}, {200, 60}}) {
      SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
      th_reset();
      p_setconsolesize(size.first, size.second);
      buf[0] = '\0';
      ASSERT_EQ(th_run(c.open), P_EXIT_SCRIPTEND);
      bbox b = drawn();
      if (size.first == 80) {
        at80 = b;
        continue;
      }
      int dx = c.centred ? (size.first - 80) / 2 : 0, dy = c.centred ? (size.second - 25) / 2 : 0;
      bbox want = {at80.left + dx, at80.top + dy, at80.right + dx, at80.bottom + dy};
      EXPECT_EQ(show(b), show(want)) << th_screen();
    }
  }
  /* the status line: its 80 columns at the bottom left */
  th_reset();
  p_setconsolesize(200, 60);
  w_updatestatus(W_STALL);
  EXPECT_EQ(th_text(2, 60, 8), "NONAME  ");
  EXPECT_EQ(th_text(72, 60, 8), "MENU-F10");
}
