/* test_console.cpp: the virtual console's text rules */
#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "tests/harness.h"

static std::string row(int y, int x = 1, int n = P_COLS) { return th_raw(x, y, n); }

TEST(Console, StartsBlankFullScreenHomed) {
  th_reset();
  p_textinfo ti;
  p_gettextinfo(&ti);
  EXPECT_EQ(ti.winleft, 1);
  EXPECT_EQ(ti.wintop, 1);
  EXPECT_EQ(ti.winright, 80);
  EXPECT_EQ(ti.winbottom, 25);
  EXPECT_EQ(ti.attribute, 7);
  EXPECT_EQ(ti.curx, 1);
  EXPECT_EQ(ti.cury, 1);
  for (int y = 1; y <= 25; y++) EXPECT_EQ(row(y), std::string(80, ' ')) << y;
  EXPECT_EQ(th_attr(80, 25), 7);
}

TEST(Console, OutputWrapsAtTheWindowsRightEdge) {
  th_reset();
  p_window(10, 5, 14, 8);
  p_textattr(0x1E);
  p_cputs("abcdefg");
  EXPECT_EQ(row(5, 9, 7), " abcde ");
  EXPECT_EQ(row(6, 9, 7), " fg    ");
  EXPECT_EQ(p_wherex(), 3);
  EXPECT_EQ(p_wherey(), 2);
  EXPECT_EQ(th_attr(10, 5), 0x1E);
  EXPECT_EQ(th_attr(9, 5), 7); /* outside the window: untouched */
  EXPECT_EQ(th_attr(15, 5), 7);
  /* formatted output longer than any fixed buffer */
  p_window(1, 10, 80, 25);
  p_cprintf("%s|%d", std::string(600, 'x').c_str(), 42);
  EXPECT_EQ(row(17, 39, 6), "xx|42 ");
}

TEST(Console, LineFeedKeepsColumnAndCarriageReturnGoesToLeftEdge) {
  th_reset();
  p_window(3, 2, 20, 10);
  p_cputs("ab\ncd");
  EXPECT_EQ(row(2, 3, 5), "ab   ");
  EXPECT_EQ(row(3, 3, 5), "  cd ");
  p_cputs("\r\nX");
  EXPECT_EQ(row(4, 3, 3), "X  ");
  EXPECT_EQ(p_wherex(), 2);
  EXPECT_EQ(p_wherey(), 3);
  /* bell is not shown; other control bytes are glyphs */
  p_cputs("\a\x01\x08");
  EXPECT_EQ(row(4, 3, 4), "X\x01\x08 ");
}

TEST(Console, LineFeedOnLastLineScrollsOnlyTheWindow) {
  th_reset();
  p_textattr(0x70);
  p_gotoxy(1, 1);
  p_cputs("top");
  p_window(5, 10, 9, 12);
  p_textattr(0x1F);
  p_cputs("one\r\ntwo\r\nthree");
  /* "three" filled the last line: the cursor passed the last cell */
  EXPECT_EQ(row(9, 5, 5), "     ");
  EXPECT_EQ(row(10, 5, 5), "two  ");
  EXPECT_EQ(row(11, 5, 5), "three");
  EXPECT_EQ(row(12, 5, 5), "     ");
  EXPECT_EQ(th_attr(5, 12), 0x1F); /* new line blank in current colour */
  EXPECT_EQ(p_wherex(), 1);
  EXPECT_EQ(p_wherey(), 3);
  p_cputs("x\ny");
  EXPECT_EQ(row(10, 5, 5), "three");
  EXPECT_EQ(row(11, 5, 5), "x    ");
  EXPECT_EQ(row(12, 5, 5), " y   ");
  EXPECT_EQ(row(1, 1, 4), "top "); /* outside: untouched */
  EXPECT_EQ(row(13, 5, 5), "     ");
}

TEST(Console, LastCellOfFullScreenScrolls) {
  th_reset();
  p_gotoxy(1, 1);
  p_putch('A');
  p_gotoxy(80, 25);
  p_putch('Z');
  EXPECT_EQ(p_wherex(), 1);
  EXPECT_EQ(p_wherey(), 25);
  EXPECT_EQ(row(24, 80, 1), "Z");
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_EQ(row(1, 1, 1), " "); /* line 1 scrolled away */
}

TEST(Console, ClrscrAndClreolUseCurrentColourInsideWindow) {
  th_reset();
  p_textattr(0x4F);
  p_cputs("xxxxxxxxxx");
  p_window(2, 1, 6, 3);
  p_textattr(0x1E);
  p_clrscr();
  EXPECT_EQ(row(1, 1, 8), "x     xx");
  EXPECT_EQ(th_attr(1, 1), 0x4F);
  EXPECT_EQ(th_attr(2, 1), 0x1E);
  EXPECT_EQ(th_attr(6, 3), 0x1E);
  EXPECT_EQ(th_attr(7, 1), 0x4F);
  EXPECT_EQ(th_attr(2, 4), 7);
  EXPECT_EQ(p_wherex(), 1);
  EXPECT_EQ(p_wherey(), 1);

  p_cputs("abcde");
  p_gotoxy(3, 2);
  p_cputs("z");
  p_textattr(0x30);
  p_gotoxy(3, 1);
  p_clreol();
  EXPECT_EQ(row(1, 1, 8), "xab   xx");
  EXPECT_EQ(th_attr(4, 1), 0x30);
  EXPECT_EQ(th_attr(6, 1), 0x30);
  EXPECT_EQ(th_attr(7, 1), 0x4F);
  EXPECT_EQ(p_wherex(), 3); /* clreol leaves the cursor */
}

TEST(Console, WindowAndGotoxyIgnoreBadCoordinates) {
  th_reset();
  p_window(5, 5, 10, 10);
  p_gotoxy(2, 2);
  struct {
    int l, t, r, b;
  } bad[] = {{0, 1, 10, 10}, {1, 0, 10, 10}, {1, 1, 81, 10}, {1, 1, 10, 26}, {10, 1, 9, 10}, {1, 10, 10, 9}};
  for (auto &w : bad) p_window(w.l, w.t, w.r, w.b);
  p_textinfo ti;
  p_gettextinfo(&ti);
  EXPECT_EQ(ti.winleft, 5);
  EXPECT_EQ(ti.winbottom, 10);
  EXPECT_EQ(p_wherex(), 2);
  p_gotoxy(7, 1); /* window is 6 wide */
  p_gotoxy(1, 7);
  p_gotoxy(0, 1);
  EXPECT_EQ(p_wherex(), 2);
  EXPECT_EQ(p_wherey(), 2);
  p_gotoxy(5, 6);
  p_putch('q');
  EXPECT_EQ(row(10, 9, 1), "q");
}

TEST(Console, TextInfoRoundTrip) {
  th_reset();
  p_window(10, 3, 50, 20);
  p_textattr(0x5E);
  p_gotoxy(7, 4);
  p_textinfo saved;
  p_gettextinfo(&saved);
  p_window(1, 1, 80, 25);
  p_textattr(7);
  p_gotoxy(40, 20);
  p_settextinfo(&saved);
  p_textinfo now;
  p_gettextinfo(&now);
  EXPECT_EQ(now.winleft, 10);
  EXPECT_EQ(now.wintop, 3);
  EXPECT_EQ(now.winright, 50);
  EXPECT_EQ(now.winbottom, 20);
  EXPECT_EQ(now.attribute, 0x5E);
  EXPECT_EQ(now.curx, 7);
  EXPECT_EQ(now.cury, 4);
  p_putch('k');
  EXPECT_EQ(row(6, 16, 1), "k");
}

TEST(Console, GettextPuttextRoundTripAndBounds) {
  th_reset();
  for (int y = 1; y <= 25; y++) {
    p_gotoxy(1, y);
    p_textattr(y);
    p_cprintf("%02d-%s", y, "abcdefghij");
  }
  unsigned char buf[4 * 3 * 2];
  ASSERT_EQ(p_gettext(2, 24, 5, 25, buf), 1);
  EXPECT_EQ(std::string((char *)buf, 8), std::string("4\x18-\x18" "a\x18" "b\x18", 8));
  EXPECT_EQ(buf[9], 25);
  ASSERT_EQ(p_puttext(77, 1, 80, 2, buf), 1);
  EXPECT_EQ(row(1, 77, 4), "4-ab");
  EXPECT_EQ(row(2, 77, 4), "5-ab");
  EXPECT_EQ(th_attr(80, 2), 25);

  unsigned char sentinel[8];
  memset(sentinel, 0xAA, sizeof sentinel);
  struct {
    int l, t, r, b;
  } bad[] = {{0, 1, 2, 2}, {79, 1, 81, 2}, {1, 25, 2, 26}, {5, 1, 4, 2}, {1, 3, 2, 2}};
  for (auto &w : bad) {
    EXPECT_EQ(p_gettext(w.l, w.t, w.r, w.b, sentinel), 0);
    EXPECT_EQ(p_puttext(w.l, w.t, w.r, w.b, sentinel), 0);
  }
  EXPECT_EQ(sentinel[0], 0xAA);
  EXPECT_EQ(row(1, 1, 3), "01-");
}

TEST(Console, ScreenLineShowsCp437Glyphs) {
  th_reset();
  unsigned char cells[] = {0x00, 0x01, 0x02, 0x03, 0x7F, 0xB0, 0xC9, 0xCD, 0xBB, 0xDB, 0xE1, 'A', 0x1F};
  for (unsigned i = 0; i < sizeof cells; i++) p_putch(cells[i]);
  EXPECT_EQ(th_line(1), " ☺☻♥⌂░╔═╗█ßA▼" + std::string(80 - sizeof cells, ' '));
  EXPECT_EQ(std::string(p_cp437utf8(0x9E)), "₧");
  EXPECT_EQ(std::string(p_cp437utf8(0xFB)), "√");
}

/* ---- the terminal writer, run against a memory sink ------------------- */

/* A small emulator of the xterm sequences the writer uses, of the
** console's size; it fails the test on anything else.  Colours are kept
** as ANSI numbers, bright ones as 8..15 (bold on an 8-colour terminal
** counts as bright); what is erased, scrolled in or inserted takes the
** current background and the terminal's own foreground (-1), as xterm
** does. */
struct emucell {
  std::string glyph = " ";
  int fg = -1, bg = -1, blink = 0;
};
struct emulator {
  int rows = p_rows(), cols = p_cols();
  std::vector<std::vector<emucell>> grid = std::vector<std::vector<emucell>>(rows, std::vector<emucell>(cols));
  int cx = 0, cy = 0, fg = -1, bg = -1, bold = 0, blink = 0, cursor = 1;
  int top = 0, bottom = rows - 1; /* the scroll region */
  int pending = 0;                /* the last column was written: the cursor waits at the margin */
  bool lastcell = true;           /* the bottom-right cell is compared (not where writing it scrolls) */
  bool xenl = true;               /* false: writing the last column goes on to the next line at once */
  std::vector<int> saved = {0, 0, -1, -1, 0, 0};

  emucell blankcell(void) const { return emucell{" ", -1, bg, 0}; }
  /* the lines of the scroll region move up n (down where n < 0) */
  void scroll(int n) {
    for (; n > 0; n--) {
      grid.erase(grid.begin() + top);
      grid.insert(grid.begin() + bottom, std::vector<emucell>(cols, blankcell()));
    }
    for (; n < 0; n++) {
      grid.erase(grid.begin() + bottom);
      grid.insert(grid.begin() + top, std::vector<emucell>(cols, blankcell()));
    }
  }

  void feed(const std::string &s) {
    size_t i = 0;
    while (i < s.size()) {
      unsigned char c = s[i];
      if (c == 27) {
        ASSERT_LT(i + 1, s.size());
        if (s[i + 1] == '(') { /* character set: ignored */
          i += 3;
          continue;
        }
        if (s[i + 1] == '7' || s[i + 1] == '8') { /* cursor and colours saved, restored */
          if (s[i + 1] == '7')
            saved = {cx, cy, fg, bg, bold, blink};
          else
            cx = saved[0], cy = saved[1], fg = saved[2], bg = saved[3], bold = saved[4], blink = saved[5];
          pending = 0;
          i += 2;
          continue;
        }
        if (s[i + 1] == 'M') { /* reverse index */
          if (cy == top) scroll(-1);
          else if (cy > 0) cy--;
          pending = 0;
          i += 2;
          continue;
        }
        if (s[i + 1] == '>' || s[i + 1] == '=') { /* keypad modes: ignored */
          i += 2;
          continue;
        }
        ASSERT_EQ(s[i + 1], '[') << "at " << i;
        size_t j = i + 2;
        bool priv = j < s.size() && s[j] == '?';
        if (priv) j++;
        std::vector<int> p;
        int v = -1;
        for (; j < s.size() && (isdigit((unsigned char)s[j]) || s[j] == ';'); j++) {
          if (s[j] == ';') {
            p.push_back(v < 0 ? 0 : v);
            v = -1;
          } else {
            v = (v < 0 ? 0 : v * 10) + (s[j] - '0');
          }
        }
        p.push_back(v < 0 ? 0 : v);
        ASSERT_LT(j, s.size());
        char f = s[j];
        i = j + 1;
        if (priv) {
          if (p[0] == 25) cursor = f == 'h';
          continue;
        }
        int n = p[0] ? p[0] : 1; /* a count: 0 or none is 1 */
        if (f != 'm' && f != 'b') pending = 0;
        if (f == 'H') {
          cy = (p[0] ? p[0] : 1) - 1;
          cx = (p.size() > 1 && p[1] ? p[1] : 1) - 1;
          ASSERT_LT(cy, rows);
          ASSERT_LT(cx, cols);
        } else if (f == 'J') { /* erase the screen (2), or from the cursor on (0) */
          ASSERT_TRUE(p[0] == 2 || p[0] == 0);
          for (int y = 0; y < rows; y++)
            for (int x = 0; x < cols; x++)
              if (p[0] == 2 || y > cy || (y == cy && x >= cx)) grid[y][x] = blankcell();
        } else if (f == 'h' || f == 'l') { /* modes: ignored */
        } else if (f == 'K') { /* erase to the end of the line, or (1) from its start */
          ASSERT_LE(p[0], 1);
          for (int x = p[0] ? 0 : cx; x <= (p[0] ? cx : cols - 1); x++) grid[cy][x] = blankcell();
        } else if (f == 'r') { /* the scroll region; the cursor goes home */
          top = (p[0] ? p[0] : 1) - 1;
          bottom = (p.size() > 1 && p[1] ? p[1] : rows) - 1;
          ASSERT_LT(top, bottom);
          ASSERT_LT(bottom, rows);
          cx = cy = 0;
        } else if (f == 'S' || f == 'T') {
          scroll(f == 'S' ? n : -n);
        } else if (f == 'L' || f == 'M') { /* lines put in or taken out at the cursor */
          ASSERT_GE(cy, top);
          ASSERT_LE(cy, bottom);
          int t = top;
          top = cy;
          scroll(f == 'M' ? n : -n);
          top = t;
          cx = 0;
        } else if (f == 'P' || f == '@') { /* characters taken out or put in at the cursor */
          auto &row = grid[cy];
          for (int k = 0; k < n && k < cols - cx; k++) {
            if (f == 'P') row.erase(row.begin() + cx), row.push_back(blankcell());
            else row.pop_back(), row.insert(row.begin() + cx, blankcell());
          }
        } else if (f == 'G') {
          cx = n - 1;
          ASSERT_LT(cx, cols);
        } else if (f == 'd') {
          cy = n - 1;
          ASSERT_LT(cy, rows);
        } else if (f == 'C' || f == 'D') {
          cx += f == 'C' ? n : -n;
          ASSERT_GE(cx, 0);
          ASSERT_LT(cx, cols);
        } else if (f == 'A' || f == 'B') {
          cy += f == 'B' ? n : -n;
          ASSERT_GE(cy, 0);
          ASSERT_LT(cy, rows);
        } else if (f == 'b') { /* the glyph before, repeated */
          ASSERT_GT(cx, 0);
          ASSERT_FALSE(pending);
          emucell last = grid[cy][cx - 1];
          for (int k = 0; k < p[0]; k++) {
            ASSERT_LT(cx, cols) << "repeated past the margin";
            grid[cy][cx++] = last;
          }
          if (cx == cols && xenl) cx--, pending = 1;
          else if (cx == cols) cx = 0, cy == bottom ? scroll(1) : (void)cy++;
        } else if (f == 'm') {
          for (int n : p) {
            if (n == 0) fg = bg = -1, bold = blink = 0;
            else if (n == 1) bold = 1;
            else if (n == 5) blink = 1;
            else if (n == 10) continue; /* the primary font */
            else if (n >= 30 && n <= 37) fg = n - 30;
            else if (n >= 90 && n <= 97) fg = n - 90 + 8;
            else if (n >= 40 && n <= 47) bg = n - 40;
            else FAIL() << "SGR " << n;
          }
        } else {
          FAIL() << "sequence ending in " << f;
        }
        continue;
      }
      if (c == '\r' || c == '\n' || c == '\b') { /* raw output: a line feed only moves down */
        if (c == '\r') cx = 0;
        else if (c == '\b') ASSERT_GT(cx--, 0) << "backspace at the margin";
        else if (cy == bottom) scroll(1);
        else ASSERT_LT(++cy, rows) << "scrolled at " << i;
        pending = 0;
        i++;
        continue;
      }
      if (c == 0x0E || c == 0x0F) { /* character sets shifted: ignored */
        i++;
        continue;
      }
      ASSERT_GE(c, 0x20) << "control byte at " << i;
      size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      ASSERT_FALSE(pending) << "written past the margin";
      ASSERT_LT(cy, rows);
      emucell &cell = grid[cy][cx];
      cell.glyph = s.substr(i, len);
      cell.fg = fg >= 0 && fg < 8 && bold ? fg + 8 : fg;
      cell.bg = bg;
      cell.blink = blink;
      if (cx < cols - 1) cx++;
      else if (xenl) pending = 1;
      else if (cx = 0, cy == bottom) scroll(1);
      else cy++;
      i += len;
    }
  }
  /* compares with the virtual screen; returns the first difference.  A
  ** blank may show the terminal's own foreground where it was erased. */
  std::string diff(void) const {
    for (int y = 1; y <= rows; y++)
      for (int x = 1; x <= cols; x++) {
        const emucell &e = grid[y - 1][x - 1];
        if (!lastcell && y == rows && x == cols) continue;
        int a = p_cellattr(x, y);
        auto ansi = [](int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); };
        int fg = ansi(a & 7) + (a & 8), bg = ansi((a >> 4) & 7);
        bool blankok = p_cellchar(x, y) == ' ' && e.fg == -1 && !e.blink;
        std::string glyph = p_cellpage(x, y) == P_CP437 ? p_cp437utf8(p_cellchar(x, y))
                                                        : p_cpglyph(p_cellpage(x, y), p_cellchar(x, y));
        if (e.glyph != glyph || e.bg != bg || (!blankok && (e.fg != fg || e.blink != (a >> 7))))
          return "cell " + std::to_string(x) + "," + std::to_string(y) + " shows '" + e.glyph + "' " +
                 std::to_string(e.fg) + "/" + std::to_string(e.bg) + " want '" + glyph + "' attr " +
                 std::to_string(a);
      }
    return "";
  }
  void take(void) {
    size_t n;
    const char *d = p_sinkdata(&n);
    feed(std::string(d, n));
    p_sinkreset();
  }
};

/* a screen of varied content: every byte value and attribute */
static void paintvaried(int seed) {
  for (int y = 1; y <= P_ROWS; y++)
    for (int x = 1; x <= P_COLS; x++) {
      p_gotoxy(x, y);
      p_textattr((x * 7 + y * 13 + seed) & 0xFF);
      if (x == P_COLS && y == P_ROWS) break; /* the last cell would scroll */
      p_putch((x + y * P_COLS + seed) & 0xFF);
    }
}

TEST(Writer, TerminalShowsExactlyTheVirtualScreen) {
  for (const char *term : {"xterm-256color", "xterm"}) {
    SCOPED_TRACE(term);
    ASSERT_EQ(p_opensink(term), 0);
    emulator emu;
    paintvaried(0);
    p_refresh();
    emu.take();
    EXPECT_EQ(emu.diff(), "");
    /* scattered changes in a new colour, and a window scrolled */
    p_window(10, 5, 30, 12);
    p_textattr(0x9E);
    p_cputs("changed text\r\n\n\n\n\n\n\n\nscrolls");
    p_window(1, 1, 80, 25);
    p_textattr(0x07);
    p_gotoxy(79, 25);
    p_cputs("\xDB");
    p_refresh();
    emu.take();
    EXPECT_EQ(emu.diff(), "");
    EXPECT_EQ(emu.cx, 79); /* the cursor where the console has it */
    EXPECT_EQ(emu.cy, 24);
    EXPECT_EQ(emu.cursor, 1);
    p_setcursorvisible(0);
    p_refresh();
    emu.take();
    EXPECT_EQ(emu.cursor, 0);
    /* a forgotten terminal is drawn again from scratch */
    p_redrawall();
    emulator fresh;
    p_refresh();
    fresh.take();
    EXPECT_EQ(fresh.diff(), "");
  }
}

TEST(Writer, SendsOnlyWhatChanged) {
  ASSERT_EQ(p_opensink("xterm-256color"), 0);
  p_textattr(0x3F);
  p_clrscr();
  p_refresh();
  p_sinkreset();
  p_refresh();
  EXPECT_EQ(p_sinkbytes(), 0u); /* nothing changed, nothing sent */
  /* a character typed at the cursor: the cursor already stands there */
  p_gotoxy(10, 5);
  p_refresh();
  p_sinkreset();
  p_putch('x');
  p_refresh();
  size_t n;
  EXPECT_EQ(std::string(p_sinkdata(&n)), "x");
  /* a cell away from the cursor: move, glyph, move back */
  p_sinkreset();
  p_gotoxy(40, 20);
  p_putch('\xC4');
  p_gotoxy(10, 5);
  p_refresh();
  EXPECT_EQ(std::string(p_sinkdata(&n)), "\x1b[20;40H\xe2\x94\x80\x1b[5;10H");
}

/* what a failed write did not bring to the terminal is not taken as
** shown: the next refresh draws the whole screen again */
TEST(Writer, FailedWriteRedrawsEverythingNext) {
  ASSERT_EQ(p_opensink("xterm-256color"), 0);
  paintvaried(0);
  p_refresh();
  p_sinkreset();
  p_sinkfail(1);
  p_gotoxy(5, 7);
  p_textattr(0x1E);
  p_cputs("lost on the way");
  p_refresh();
  p_sinkfail(0);
  p_refresh();
  emulator fresh;
  fresh.take();
  EXPECT_EQ(fresh.diff(), "");
}

TEST(Writer, LastCellLeftAloneWhereWritingItWouldScroll) {
  /* "ansi" has automatic margins without the newline glitch */
  ASSERT_EQ(p_opensink("ansi"), 0);
  p_textattr(0x1E);
  p_clrscr();
  p_gotoxy(1, 1);
  p_refresh();
  size_t n;
  const char *d = p_sinkdata(&n);
  std::string first(d, n);
  p_sinkreset();
  p_refresh();
  EXPECT_EQ(p_sinkbytes(), 0u); /* no move to that cell at every refresh */
  /* the last line is drawn up to the cell before it */
  size_t at = first.find("\x1b[25;1H");
  ASSERT_NE(at, std::string::npos);
  at += 7;
  EXPECT_EQ(first.substr(at, first.find('\x1b', at) - at), std::string(79, ' '));
}

TEST(Writer, PaddingOfTheTerminfoEntryIsNotSent) {
  /* vt100's entry pads cup, sgr0, clear and rev with "$<n>" delays */
  ASSERT_EQ(p_opensink("vt100"), 0);
  p_textattr(0x70);
  p_cputs("menu");
  p_gotoxy(30, 10);
  p_refresh();
  size_t n;
  std::string out(p_sinkdata(&n));
  EXPECT_EQ(out.find("$<"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[10;30H"), std::string::npos);
  EXPECT_NE(out.find("menu"), std::string::npos);
}

/* what a person sees: glyph and background, and the foreground of
** anything but a blank (a cleared cell has the terminal's own) */
static std::string visiblediff(const emulator &emu) {
  for (int y = 1; y <= P_ROWS; y++)
    for (int x = 1; x <= P_COLS; x++) {
      const emucell &e = emu.grid[y - 1][x - 1];
      int a = p_cellattr(x, y);
      auto ansi = [](int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); };
      int fg = ansi(a & 7) + (a & 8), bg = ansi((a >> 4) & 7);
      bool blank = p_cellchar(x, y) == ' ';
      if (e.glyph != p_cp437utf8(p_cellchar(x, y)) || e.bg != bg || (!blank && e.fg != fg))
        return "cell " + std::to_string(x) + "," + std::to_string(y) + " shows '" + e.glyph + "'";
    }
  return "";
}

TEST(Writer, ScreenOfOneBlankIsClearedToItAndNotSent) {
  ASSERT_EQ(p_opensink("xterm-256color"), 0);
  emulator emu;
  p_textattr(0x1E);
  p_clrscr();
  p_gotoxy(30, 5);
  p_cputs("Title");
  p_refresh();
  size_t n;
  const char *d = p_sinkdata(&n);
  std::string out(d, n);
  emu.take();
  EXPECT_EQ(visiblediff(emu), "");
  EXPECT_NE(out.find(";93;44m\x1b[H\x1b[2J"), std::string::npos) << out; /* one SGR, then the clear */
  EXPECT_LT(n, 60u) << out;
  /* a terminal without erasing in the current colour gets every cell */
  ASSERT_EQ(p_opensink("ansi"), 0);
  p_textattr(0x1E);
  p_clrscr();
  p_refresh();
  EXPECT_GT(p_sinkbytes(), 1900u);
}

TEST(Writer, RunsRepeatAndColoursComeBackWithTheCursor) {
  ASSERT_EQ(p_opensink("xterm-256color"), 0);
  emulator emu;
  p_textattr(0x3F);
  p_clrscr();
  p_refresh();
  emu.take();
  /* a run of one character: the character and a repeat count */
  p_gotoxy(5, 3);
  p_textattr(0x70);
  p_cputs(std::string(60, '-').c_str());
  p_gotoxy(1, 10);
  p_refresh();
  size_t n;
  const char *d = p_sinkdata(&n);
  std::string out(d, n);
  EXPECT_NE(out.find("-\x1b[59b"), std::string::npos) << out;
  emu.take();
  EXPECT_EQ(visiblediff(emu), "");
  /* a character typed at the cursor and a status cell in another colour:
  ** the place and colour at the cursor are saved and restored */
  p_gotoxy(20, 12);
  p_refresh();
  emu.take();
  p_textattr(0x3F);
  p_putch('x');
  p_gotoxy(70, 25);
  p_textattr(0x70);
  p_putch('7');
  p_gotoxy(21, 12);
  p_textattr(0x3F);
  p_refresh();
  d = p_sinkdata(&n);
  out.assign(d, n);
  EXPECT_EQ(out, "\x1b[97;46mx\x1b" "7\x1b[25;70H\x1b[30;47m7\x1b" "8");
  emu.take();
  EXPECT_EQ(visiblediff(emu), "");
  EXPECT_EQ(emu.cx, 20);
  EXPECT_EQ(emu.cy, 11);
  /* the colour restored is the terminal's: the next character needs none */
  p_putch('y');
  p_refresh();
  EXPECT_EQ(std::string(p_sinkdata(&n)), "y");
  emu.take();
  /* cells put back from a saved copy and a line end cleared are sent */
  unsigned char copy[2 * 10 * 2];
  ASSERT_TRUE(p_gettext(5, 3, 14, 4, copy));
  p_gotoxy(1, 3);
  p_textattr(0x4F);
  p_clreol();
  p_refresh();
  emu.take();
  EXPECT_EQ(visiblediff(emu), "");
  ASSERT_TRUE(p_puttext(5, 3, 14, 4, copy));
  p_refresh();
  emu.take();
  EXPECT_EQ(visiblediff(emu), "");
}

/* ---- the view of a large design moved, as the writer sends it ---------- */

/* A design larger than the console, shown from its cell (vx, vy) on every
** row but the last, which is a status line naming the view: text that
** repeats along and down the rows, fields in their colour, a frame line
** every few rows; seed gives another page. */
static void drawview(int vx, int vy, int seed = 0) {
  static const char text[] = "Name ....... Street .......... City ....... Zip ..... Phone ";
  int w = p_cols(), h = p_rows() - 1;
  std::vector<unsigned char> cells(2 * (size_t)w);
  for (int y = 0; y < h; y++) {
    int my = vy + y;
    for (int x = 0; x < w; x++) {
      int mx = vx + x, f = 20 + (my * 3 + seed) % 40;
      unsigned char c = (unsigned char)text[(mx + my * 7 + seed) % (sizeof text - 1)], a = 0x3F;
      if (mx >= f && mx < f + 12) c = 0xB0, a = 0x70;
      if (my % 9 == 2 && mx % 60 < 40) c = 0xC4;
      cells[2 * x] = c;
      cells[2 * x + 1] = a;
    }
    p_puttext(1, y + 1, w, y + 1, cells.data());
  }
  p_window(1, h + 1, w, h + 1);
  p_textattr(0x70);
  p_clrscr();
  p_cprintf(" view %d,%d page %d", vy, vx, seed);
  p_window(1, 1, w, h + 1);
  p_gotoxy(10, 5);
}

TEST(Writer, ViewMovedIsShownRightAndCheaply) {
  /* terminals that scroll a region and move characters (xterm), scroll
  ** a region line by line (linux), only put in and take out lines, and
  ** do not erase in the current colour (ansi), and that scroll and move
  ** characters without erasing in colour (screen) */
  struct move {
    int dx, dy, page;
    int maxcells; /* at most this many cells' worth of bytes (4 a cell) */
  };
  const move moves[] = {
      {0, 1, 0, 2},  {0, -1, 0, 2}, {0, 13, 0, 15}, {0, -13, 0, 15}, /* rows in: their cells */
      {34, 0, 0, 0}, {-34, 0, 0, 0}, {1, 0, 0, 0},                   /* columns in, on every row */
  };
  for (const char *term : {"xterm-256color", "linux", "ansi", "screen"})
    for (int big = 0; big < 2; big++) {
      SCOPED_TRACE(std::string(term) + (big ? " 200 x 60" : " 80 x 25"));
      ASSERT_EQ(p_opensink(term), 0);
      if (big) p_setconsolesize(200, 60);
      int w = p_cols(), h = p_rows();
      emulator emu;
      emu.lastcell = emu.xenl = strcmp(term, "ansi") != 0; /* which leaves that cell alone */
      int vx = 40, vy = 30;
      drawview(vx, vy);
      p_refresh();
      emu.take();
      ASSERT_EQ(emu.diff(), "");
      for (const move &m : moves) {
        SCOPED_TRACE("moved by " + std::to_string(m.dx) + "," + std::to_string(m.dy));
        vx += m.dx;
        vy += m.dy;
        drawview(vx, vy);
        p_refresh();
        size_t n = p_sinkbytes();
        emu.take();
        EXPECT_EQ(emu.diff(), "");
        /* the rows or columns that come in, and the status line */
        int cells = m.maxcells ? m.maxcells * w : (h - 1) * (m.dx < 0 ? -m.dx : m.dx) + (h - 1) * 8;
        EXPECT_LT(n, 4u * (size_t)(cells + w)) << "of " << (h - 1) * w << " cells";
      }
    }
}

/* Random changes of every kind the program makes (the view moved by any
** amount, a page for another, text written, windows cleared, rows and
** characters put in and taken out, the terminal forgotten), on terminals
** of every way of moving lines, characters and the cursor: after each
** refresh the terminal shows the console. */
TEST(Writer, RandomChangesAreShownRight) {
  std::mt19937 rng(31);
  auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
  static const unsigned char attrs[] = {0x3F, 0x70, 0x1E, 0x07, 0x4F, 0x9E};
  for (const char *term : {"xterm-256color", "xterm", "linux", "ansi", "screen"})
    for (int size = 0; size < 3; size++) {
      static const int sizes[3][2] = {{80, 25}, {132, 50}, {200, 60}};
      SCOPED_TRACE(std::string(term) + " " + std::to_string(sizes[size][0]));
      ASSERT_EQ(p_opensink(term), 0);
      p_setconsolesize(sizes[size][0], sizes[size][1]);
      int w = p_cols(), h = p_rows(), vx = 20, vy = 20, page = 0, shown = 1;
      emulator emu;
      emu.lastcell = emu.xenl = strcmp(term, "ansi") != 0;
      std::vector<unsigned char> buf(2 * (size_t)w * (size_t)h);
      for (int round = 0; round < 150; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int ops = 1 + pick(3); ops > 0; ops--) {
          switch (pick(7)) {
            case 0:
              if (pick(4)) vy += pick(31) - 15;
              else vx += pick(81) - 40;
              if (!pick(6)) page ^= 1;
              vx = vx < 0 ? 0 : vx;
              vy = vy < 0 ? 0 : vy;
              drawview(vx, vy, page);
              break;
            case 1: {
              p_gotoxy(1 + pick(w), 1 + pick(h - 1));
              p_textattr(attrs[pick(6)]);
              std::string t;
              for (int n = 1 + pick(30); n > 0; n--) t += " Ab.\xC4\xB0"[pick(6)];
              p_cputs(t.c_str());
              break;
            }
            case 2: {
              int l = 1 + pick(w), t = 1 + pick(h - 1);
              p_window(l, t, l + pick(w - l + 1), t + pick(h - t));
              p_textattr(attrs[pick(6)]);
              p_clrscr();
              p_window(1, 1, w, h);
              break;
            }
            case 3: { /* rows moved by one within a band: a row put in or taken out */
              int t = 1 + pick(h - 2), b = t + 1 + pick(h - 1 - t);
              if (pick(2)) p_gettext(1, t, w, b - 1, buf.data()), p_puttext(1, t + 1, w, b, buf.data());
              else p_gettext(1, t + 1, w, b, buf.data()), p_puttext(1, t, w, b - 1, buf.data());
              break;
            }
            case 4: { /* cells of a row moved along it */
              int y = 1 + pick(h), x = 1 + pick(w - 4), n = 1 + pick(3);
              if (pick(2)) p_gettext(x, y, w - n, y, buf.data()), p_puttext(x + n, y, w, y, buf.data());
              else p_gettext(x + n, y, w, y, buf.data()), p_puttext(x, y, w - n, y, buf.data());
              break;
            }
            case 5:
              if (!pick(8)) p_redrawall();
              break;
            default:
              p_setcursorvisible(shown = pick(4) != 0);
              p_gotoxy(1 + pick(w), 1 + pick(h));
              break;
          }
        }
        p_refresh();
        emu.take();
        ASSERT_EQ(emu.diff(), "");
        p_textinfo ti;
        p_gettextinfo(&ti);
        if (shown) {
          EXPECT_EQ(emu.cx, ti.winleft + ti.curx - 2);
          EXPECT_EQ(emu.cy, ti.wintop + ti.cury - 2);
        }
      }
    }
}
