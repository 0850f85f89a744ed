/* test_help.cpp: the help file, its builder, the help window and pager */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/menutab.h"
#include "design/model.h"
#include "tests/harness.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/window.h"

namespace {

/* ---- help file images ------------------------------------------------ */

void le16(std::string &s, int v) {
  // Low byte first. A negative value comes out in two's complement: -2 gives FE FF, which the
  // reader tests use for counts and lengths below zero.
  s += (char)(v & 0xFF);
  s += (char)((v >> 8) & 0xFF);
}

// Four bytes, low byte first, with the same handling of negatives: -20 gives EC FF FF FF.
void le32(std::string &s, long v) {
  for (int i = 0; i < 4; i++) s += (char)((v >> (8 * i)) & 0xFF);
}

// One topic for hlpimage. The lines carry no terminator, and an empty list gives an index entry
// with a line count of 0.
struct topicsrc {
  int topic;
  std::vector<std::string> lines;
};

/* a well-formed help file of the given topics, in the given order */
std::string hlpimage(const std::vector<topicsrc> &topics) {
  // The signature is 16 characters and a zero byte, so the topic count lies at bytes 17 and 18 and
  // the index starts at 19. Tests that patch or cut an image rely on these positions.
  std::string s = W_HLPSIG;
  s += '\0';
  le16(s, (int)topics.size());
  // Offsets count from the start of the file, so the first text follows the header and 8 index
  // bytes per topic (2 number, 4 offset, 2 line count). With two one-letter topics the offsets are
  // 35 and 38, as each line takes 2 length bytes plus its text.
  long off = 19 + 8 * (long)topics.size();
  std::string body;
  for (const topicsrc &t : topics) {
    le16(s, t.topic);
    // Stored before the loop below moves off past this topic's lines, so the entry points at the
    // length of its first line.
    le32(s, off);
    le16(s, (int)t.lines.size());
    for (const std::string &l : t.lines) {
      le16(body, (int)l.size());
      body += l;
      off += 2 + (long)l.size();
    }
  }
  // The text is gathered apart and joined last, because the whole index must come before it.
  return s + body;
}

std::vector<std::string> numbered(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; i++) v.push_back("line " + std::to_string(i));
  return v;
}

// Ends in a slash because the file name is put straight after u_telarpath. Empty when the
// directory can't be read.
std::string cwd(void) {
  char buf[1024];
  return getcwd(buf, sizeof buf) ? std::string(buf) + "/" : std::string();
}

/* writes TELAR.HLP into the working directory and opens it as the
** program's help file */
void usehelp(const std::string &image) {
  th_writefile("TELAR.HLP", image);
  // Must be set before w_initmenu runs, since that looks for the help file under this path.
  snprintf(u_telarpath, sizeof u_telarpath, "%s", cwd().c_str());
  ASSERT_EQ(th_run(w_initmenu), TH_RETURNED);
}

/* the fuzz-style reader check: reads image, gives the status */
int readindex(const std::string &image, FILE **fpout) {
  // The stream reads from the string's own storage, so the image must outlive it. Callers
  // therefore call w_resethelp while their image still exists.
  FILE *fp = fmemopen((void *)image.data(), image.size(), "rb");
  if (fp == nullptr) abort();
  // Result 0 means the reader has taken the stream over. After any other result it is closed here,
  // and *fpout must not be used.
  int r = w_readhelpindex(fp);
  if (r != 0) fclose(fp); /* not taken over */
  *fpout = fp;
  return r;
}

/* ---- the help window on screen --------------------------------------- */

/* text of the help window's line y (1..13), 50 columns */
std::string winline(int y) { return th_text(15, 5 + y, 50); }

// s may hold at most 50 characters, or the subtraction wraps round.
std::string pad50(const std::string &s) { return s + std::string(50 - s.size(), ' '); }

/* the window shows lines first..last (1-based) of a numbered topic on
** window lines 2 onwards, window line 1 and the rest blank */
void expectshown(int first, int last) {
  std::string blank(50, ' ');
  EXPECT_EQ(winline(1), blank) << th_screen();
  for (int y = 2; y <= 13; y++) {
    int n = first + y - 2;
    std::string want = (first > 0 && n <= last) ? pad50("line " + std::to_string(n)) : blank;
    EXPECT_EQ(winline(y), want) << "window line " << y << "\n" << th_screen();
  }
}

/* ---- the builder ------------------------------------------------------ */

std::string hlpbuild(void) { return std::string(p_programdir()) + "hlpbuild"; }

// File name and contents, in the order the names go on the builder's command line.
typedef std::vector<std::pair<std::string, std::string>> sources;

/* runs the builder on sources written into the working directory, and on
** the further arguments extra */
int build(const std::string &out, const sources &srcs, const std::string &extra = "") {
  // The shell splits this command, so extra has to bring its own leading space, as in "
  // nosuch.txt".
  std::string cmd = "'" + hlpbuild() + "' " + out;
  for (const auto &s : srcs) {
    th_writefile(s.first, s.second);
    cmd += " " + s.first;
  }
  // Messages go to a file so that a test can show them on failure or check that there are some.
  cmd += extra + " 2>build.err";
  int r = system(cmd.c_str());
  // system gives a wait status, not an exit code. -1 stands for a builder that did not exit
  // normally and can't be mistaken for an exit code.
  return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

std::string repeat(int n, const std::string &line) {
  std::string s;
  for (int i = 0; i < n; i++) s += line + "\n";
  return s;
}

// The source form of one topic: its @topic line with a title, then the same line nlines times.
std::string topictext(int topic, int nlines, const std::string &line) {
  return "@topic " + std::to_string(topic) + " title\n" + repeat(nlines, line);
}

}  // namespace

/* Every topic the program can pass must be in the shipped help file, with
** real text.  The numbers come from the program's own tables. */
TEST(HelpFile, HoldsEveryTopicTheProgramPasses) {
  // No usehelp here: w_initmenu opens the shipped file, not one made by the test.
  th_reset();
  ASSERT_EQ(th_run(w_initmenu), TH_RETURNED) << "build/TELAR.HLP must open";

  // Topics written out by hand; those from the tables are added below. Being a set, it checks a
  // topic found in several places just once.
  std::set<int> want = {0, 140, 150, 160, 40, 50, 60, 70, 80, 260, 310, 380};
  int items = 0, messages = 0;
  for (int t = 0; t < W_NTITLES; t++) {
    want.insert(w_menubar[t].topic);
    // A title may have no item list at all, hence the null test; a list ends at an item with an
    // empty caption.
    for (const menuitem *m = w_menubar[t].items; m && m->caption[0]; m++, items++)
      want.insert(m->topic);
  }
  for (const msgentry *e = u_messages; e->msg != nullptr; e++, messages++)
    want.insert(e->topic);
  // Without these two checks an empty table would let the test pass with little checked.
  ASSERT_GT(items, 0) << "menu table is empty";
  ASSERT_GT(messages, 0) << "error table is empty";

  // w_readtopic stores line i at i * W_HLPSTRIDE, each ending in a zero byte, so the buffer needs
  // room for W_MAXLINES strides.
  static char lines[W_MAXLINES * W_HLPSTRIDE];
  std::string missing, empty;
  for (int t : want) {
    // Below 0 means the topic is not in the index; 0 means it is there but has no lines. The
    // numbers are collected so that one failure names them together.
    int n = w_readtopic(t, lines);
    if (n < 0) missing += " " + std::to_string(t);
    else if (n == 0 || lines[0] == '\0') empty += " " + std::to_string(t);
  }
  EXPECT_EQ(missing, "") << "topics missing from TELAR.HLP";
  EXPECT_EQ(empty, "") << "topics without text";
}

/* The window shows 50 columns: a 51st character would spill onto the
** next window line, so the shipped texts keep within 50. */
TEST(HelpFile, ShippedLinesFitTheWindow) {
  th_reset();
  ASSERT_EQ(th_run(w_initmenu), TH_RETURNED);
  const hlpentry *ix;
  int count = w_helpindex(&ix);
  ASSERT_GT(count, 0);
  static char lines[W_MAXLINES * W_HLPSTRIDE];
  std::string wide;
  for (int i = 0; i < count; i++) {
    int n = w_readtopic(ix[i].topic, lines);
    // Reader and builder allow W_LINELEN, 51 characters, so this limit of 50 is stricter than
    // theirs and has to be checked here. A negative n skips the loop.
    for (int j = 0; j < n; j++)
      if (strlen(lines + j * W_HLPSTRIDE) > 50)
        wide += "\n topic " + std::to_string(ix[i].topic) + ": " + (lines + j * W_HLPSTRIDE);
  }
  EXPECT_EQ(wide, "");
}

TEST(HelpWindow, FrameTitleAndKeyHint) {
  th_reset();
  usehelp(hlpimage({{7, numbered(3)}}));
  // No key is scripted, so the program ends at the pager's first read and the help window stays on
  // screen to be examined. Many tests below use P_EXIT_SCRIPTEND this way.
  ASSERT_EQ(th_run([] { w_help(7); }), P_EXIT_SCRIPTEND);
  int ha = u_def.helpattr;
  /* double frame from column 14, line 5 to column 65, line 19 */
  EXPECT_EQ((unsigned char)th_raw(14, 5, 1)[0], 201);
  // Frame characters are code page 437 bytes above 127. The cast keeps them positive where char is
  // signed.
  EXPECT_EQ((unsigned char)th_raw(65, 5, 1)[0], 187);
  EXPECT_EQ((unsigned char)th_raw(14, 19, 1)[0], 200);
  EXPECT_EQ((unsigned char)th_raw(65, 19, 1)[0], 188);
  EXPECT_EQ((unsigned char)th_raw(14, 12, 1)[0], 186);
  EXPECT_EQ((unsigned char)th_raw(65, 12, 1)[0], 186);
  // The frame is 52 columns wide and the title 8, so centring leaves 22 on either side: 14 + 22 =
  // 36.
  EXPECT_EQ(th_raw(36, 5, 8), "\xCD Help \xCD");
  EXPECT_EQ(th_attr(14, 5), ha);
  // 25 characters from column 41 end at column 65, so the last byte is the frame's corner.
  EXPECT_EQ(th_raw(41, 19, 25), "\xCD Arrow/PgUp/PgDown/Esc \xBC");
  EXPECT_EQ(th_attr(42, 19), ha);
  /* shadow: column 66 from line 6, line 20 from column 15 */
  EXPECT_EQ(th_attr(66, 6), 0);
  EXPECT_EQ(th_attr(66, 20), 0);
  EXPECT_EQ(th_attr(15, 20), 0);
  // The shadow lies one cell right and down, so the cells beside the top right corner and under
  // the bottom left one must stay out of it.
  EXPECT_NE(th_attr(66, 5), 0);
  EXPECT_NE(th_attr(14, 20), 0);
  /* inside: cleared in the help colour, text from screen line 7 */
  EXPECT_EQ(th_attr(15, 6), ha);
  EXPECT_EQ(th_attr(64, 18), ha);
  EXPECT_EQ(th_text(15, 7, 6), "line 1");
  EXPECT_EQ(th_attr(15, 7), ha);
  expectshown(1, 3);
}

TEST(HelpWindow, EscRestoresScreenAndTextState) {
  th_reset();
  usehelp(hlpimage({{7, numbered(3)}}));
  p_window(1, 1, 80, 25);
  p_textattr(0x07);
  for (int y = 1; y <= 24; y++) {
    p_gotoxy(1, y);
    // The letter depends on column and line, so a screen put back one row or one column off would
    // show.
    for (int x = 0; x < 80; x++) p_putch('a' + (x + y) % 26);
  }
  // Window, colour and cursor all differ from the full-screen state used for filling, so a help
  // window that reset them instead of restoring them would be caught.
  p_window(3, 4, 40, 12);
  p_textattr(0x2A);
  p_gotoxy(5, 6);
  std::vector<std::string> chars, attrs;
  for (int y = 1; y <= 25; y++) {
    chars.push_back(th_raw(1, y, 80));
    std::string a;
    for (int x = 1; x <= 80; x++) a += (char)th_attr(x, y);
    attrs.push_back(a);
  }
  th_keys({K_ESC});
  ASSERT_EQ(th_run([] { w_help(7); }), TH_RETURNED);
  for (int y = 1; y <= 25; y++) {
    EXPECT_EQ(th_raw(1, y, 80), chars[y - 1]) << "line " << y;
    std::string a;
    for (int x = 1; x <= 80; x++) a += (char)th_attr(x, y);
    EXPECT_EQ(a, attrs[y - 1]) << "attributes of line " << y;
  }
  p_textinfo ti;
  p_gettextinfo(&ti);
  EXPECT_EQ(ti.winleft, 3);
  EXPECT_EQ(ti.wintop, 4);
  EXPECT_EQ(ti.winright, 40);
  EXPECT_EQ(ti.winbottom, 12);
  EXPECT_EQ(ti.attribute, 0x2A);
  EXPECT_EQ(ti.curx, 5);
  EXPECT_EQ(ti.cury, 6);
}

/* A topic of 30 lines: which lines each key sequence leaves in view. */
TEST(HelpPager, ScrollsAThirtyLineTopic) {
  const int D = K_DOWN, U = K_UP, PD = K_PGDN, PU = K_PGUP;
  struct pagecase {
    const char *what;
    std::vector<int> keys;
    int first, last;
  } cases[] = {
      {"start", {}, 1, 11},
      {"PgDn", {PD}, 12, 22},
      {"PgDn twice", {PD, PD}, 23, 30},
      {"third PgDn does nothing", {PD, PD, PD}, 23, 30},
      {"Down to the last line", {PD, PD, D, D, D, D, D, D, D}, 30, 30},
      {"Down stops at the last line", {PD, PD, D, D, D, D, D, D, D, D, D}, 30, 30},
      {"Up from the last line", {PD, PD, D, D, D, D, D, D, D, U}, 29, 30},
      {"PgDn with exactly a page left does nothing", {PD, D, D, D, D, D, D, D, D, PD}, 20, 30},
      {"Up at the top", {U}, 1, 11},
      {"PgUp at the top", {PU}, 1, 11},
      {"Down, Up", {D, D, D, U}, 3, 13},
      {"PgUp from top 5", {D, D, D, D, D, PU}, 1, 11},
      {"PgUp from top 22", {PD, PD, PU}, 12, 22},
      {"other keys ignored", {D, K_ENTER, 'x', K_SPACE, K_HOME, K_END, K_F1, K_SHIFTF1}, 2, 12},
  };
  for (const pagecase &c : cases) {
    SCOPED_TRACE(c.what);
    th_reset();
    // Topic 7 is the second entry, so it has to be found by its number and not by its place.
    usehelp(hlpimage({{0, {"topic zero"}}, {7, numbered(30)}}));
    for (int k : c.keys) p_scriptkey(k);
    ASSERT_EQ(th_run([] { w_help(7); }), P_EXIT_SCRIPTEND);
    expectshown(c.first, c.last);
    EXPECT_EQ(w_lasthelp, 7);
  }
}

TEST(HelpPager, EmptyTopicShowsEmptyWindowAndOnlyEscCloses) {
  th_reset();
  usehelp(hlpimage({{9, {}}}));
  // The run ends because the keys run out, which shows that none of these closed the window.
  th_keys({K_DOWN, K_PGDN, K_UP, K_PGUP, K_ENTER, 'q', K_SPACE});
  ASSERT_EQ(th_run([] { w_help(9); }), P_EXIT_SCRIPTEND);
  expectshown(0, 0);
  th_keys({K_DOWN, K_ESC});
  EXPECT_EQ(th_run([] { w_help(9); }), TH_RETURNED);
}

/* w_helppager on its own: lines stride bytes apart, a window of page lines */
TEST(HelpPager, HonoursStrideAndPage) {
  th_reset();
  static char buf[5][20];
  for (int i = 0; i < 5; i++) snprintf(buf[i], sizeof buf[i], "row %d", i + 1);
  p_window(11, 3, 30, 8);  /* 6 lines: window line 1 empty, then 3 of text */
  p_textattr(0x07);
  // A page of 4 gives 3 lines of text, so PgDn moves the top from row 1 to row 4, and only rows 4
  // and 5 are left to show.
  th_keys({K_PGDN});
  ASSERT_EQ(th_run([] { w_helppager(&buf[0][0], 20, 5, 4); }), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(11, 3, 5), "     ");
  EXPECT_EQ(th_text(11, 4, 5), "row 4");
  EXPECT_EQ(th_text(11, 5, 5), "row 5");
  EXPECT_EQ(th_text(11, 6, 5), "     ");
  int r = 0;
  th_keys({K_ESC});
  ASSERT_EQ(th_run([&] { r = w_helppager(&buf[0][0], 20, 5, 4); }), TH_RETURNED);
  EXPECT_EQ(r, K_ESC);
}

TEST(Help, ShiftF1ShowsTheLastTopicAndF1TheCallersTopic) {
  th_reset();
  // The topics have 2, 20 and 4 lines, so the number of lines in view tells which one is shown.
  usehelp(hlpimage({{0, {"line 1", "line 2"}}, {7, numbered(20)}, {9, numbered(4)}}));
  EXPECT_EQ(w_lasthelp, 0);
  /* before any help: topic 0 */
  th_keys({K_SHIFTF1});
  // Topic 5 is not in this file: had Shift-F1 used the caller's topic, the run would have ended in
  // an internal error.
  ASSERT_EQ(th_run([] { w_getch(5, 0); }), P_EXIT_SCRIPTEND);
  expectshown(1, 2);
  EXPECT_EQ(w_lasthelp, 0);

  /* F1 shows the caller's topic and remembers it; the key after Esc comes back */
  int key = 0;
  th_keys({K_F1, K_ESC, 'k'});
  ASSERT_EQ(th_run([&] { key = w_getch(9, 0); }), TH_RETURNED);
  EXPECT_EQ(key, 'k');
  EXPECT_EQ(w_lasthelp, 9);

  th_keys({K_SHIFTF1});
  ASSERT_EQ(th_run([] { w_getch(5, 0); }), P_EXIT_SCRIPTEND);
  expectshown(1, 4);

  /* F1 inside the help window does nothing; Ins still toggles insert mode */
  short ins = u_insmode;
  // The Down at the end shows that F1 and Ins left the pager running on the same topic: the view
  // moves by one line, to 2 to 12.
  th_keys({K_F1, K_INS, K_DOWN});
  ASSERT_EQ(th_run([] { w_help(7); }), P_EXIT_SCRIPTEND);
  expectshown(2, 12);
  EXPECT_EQ(u_insmode, !ins);
  EXPECT_EQ(w_lasthelp, 7);
}

TEST(Help, DuplicateTopicFirstEntryWins) {
  th_reset();
  // The two entries differ in length, so showing the second would put three lines in the window.
  usehelp(hlpimage({{4, {"line 1"}}, {4, numbered(3)}}));
  ASSERT_EQ(th_run([] { w_help(4); }), P_EXIT_SCRIPTEND);
  expectshown(1, 1);
}

TEST(Help, TopicNotInFileIsAnInternalError) {
  th_reset();
  usehelp(hlpimage({{0, {"x"}}}));
  testing::internal::CaptureStderr();
  int r = th_run([] { w_help(999); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, 1);
  EXPECT_NE(err.find("Internal Error: HLPNOTFND (999)"), std::string::npos) << err;
}

/* w_initmenu opens TELAR.HLP in the program's directory only */
TEST(HelpFile, MissingFileStopsTheProgram) {
  th_reset();
  std::string dir = cwd();  /* a fresh, empty directory */
  snprintf(u_telarpath, sizeof u_telarpath, "%s", dir.c_str());
  testing::internal::CaptureStderr();
  int r = th_run(w_initmenu);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, 1);
  EXPECT_EQ(err, "Error: Could not open help file '" + dir + "TELAR.HLP'.\n\n");

  /* one in the current directory does not count */
  th_reset();
  th_writefile("TELAR.HLP", hlpimage({{0, {"x"}}}));
  // The program's directory exists but is empty, while the valid file sits in the current one.
  mkdir("prog", 0755);
  snprintf(u_telarpath, sizeof u_telarpath, "%sprog/", cwd().c_str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(th_run(w_initmenu), 1);
  // The text is not needed, but the capture has to be ended before another can start.
  testing::internal::GetCapturedStderr();
}

TEST(HelpFile, MalformedFileStopsTheProgram) {
  // This image is 41 bytes: 19 of header, 16 of index and 3 for each topic. The cut at 18 leaves
  // half of the count, and the cut at 30 leaves one whole entry and 3 bytes of the next.
  std::string good = hlpimage({{0, {"x"}}, {5, {"y"}}});
  std::string badsig = good;
  badsig[6] = '1';
  struct malformed {
    const char *what;
    std::string image;
  } cases[] = {
      {"wrong signature", badsig},
      {"signature in lower case", "telar v2.00 help" + good.substr(16)},
      {"empty file", ""},
      {"shorter than the signature", good.substr(0, 10)},
      {"no topic count", good.substr(0, 18)},
      {"index cut short", good.substr(0, 30)},
  };
  for (const malformed &c : cases) {
    SCOPED_TRACE(c.what);
    th_reset();
    // Written by hand and not through usehelp, which expects w_initmenu to succeed.
    th_writefile("TELAR.HLP", c.image);
    snprintf(u_telarpath, sizeof u_telarpath, "%s", cwd().c_str());
    testing::internal::CaptureStderr();
    int r = th_run(w_initmenu);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, 1);
    EXPECT_EQ(err, "Error: Illegal format for help file.\n\n");
  }
}

/* The reader keeps to its buffers whatever the file says. */
TEST(HelpReader, BoundsWhatTheFileClaims) {
  th_reset();
  // The 64 bytes past the reader's share hold the canary, so a write beyond the buffer is noticed.
  static char buf[W_MAXLINES * W_HLPSTRIDE + 64];
  const char canary = 0x55;
  auto readinto = [&](int topic) {
    // Filled again for each read, so that text from an earlier topic can't pass for a new result.
    // For an unknown topic n is -1 and the line check below is skipped.
    memset(buf, canary, sizeof buf);
    int n = w_readtopic(topic, buf);
    for (size_t i = W_MAXLINES * W_HLPSTRIDE; i < sizeof buf; i++)
      if (buf[i] != canary) ADD_FAILURE() << "written past the buffer at " << i;
    for (int i = 0; i < n; i++)
      EXPECT_LE(strnlen(buf + i * W_HLPSTRIDE, W_HLPSTRIDE), (size_t)W_LINELEN);
    return n;
  };
  FILE *fp;
  const hlpentry *ix;

  /* more entries than the index holds: the first 50 are kept */
  {
    std::vector<topicsrc> many;
    // Topics 100 to 159: entry 49 is topic 149, the last one kept, and topic 150 must be unknown.
    for (int i = 0; i < 60; i++) many.push_back({100 + i, {"t" + std::to_string(i)}});
    std::string img = hlpimage(many);
    img[17] = (char)0x2C;  /* N = 300 */
    img[18] = (char)0x01;
    ASSERT_EQ(readindex(img, &fp), 0);
    EXPECT_EQ(w_helpindex(&ix), W_MAXTOPICS);
    EXPECT_EQ(ix[49].topic, 149);
    EXPECT_EQ(readinto(149), 1);
    EXPECT_STREQ(buf, "t49");
    EXPECT_EQ(readinto(150), -1);
    // Called while img still exists, because the open stream reads from it.
    w_resethelp();
  }
  /* a negative count is an empty index */
  {
    std::string img = hlpimage({{3, {"a"}}});
    // Bytes FD FF are -3 as a signed 16-bit count.
    img[17] = (char)0xFD;
    img[18] = (char)0xFF;
    ASSERT_EQ(readindex(img, &fp), 0);
    EXPECT_EQ(w_helpindex(&ix), 0);
    EXPECT_EQ(readinto(3), -1);
    w_resethelp();
  }
  /* an index cut short is refused and leaves no entries */
  {
    std::string img = hlpimage({{3, {"a"}}, {4, {"b"}}});
    // The header, one whole entry and 5 bytes of the second. Even the whole entry must not stay in
    // the index.
    ASSERT_EQ(readindex(img.substr(0, 19 + 8 + 5), &fp), 1);
    EXPECT_EQ(w_helpindex(&ix), 0);
  }
  /* topic records that lie */
  {
    // Put together by hand because hlpimage can only write entries that match their text.
    std::string img = W_HLPSIG;
    img += '\0';
    le16(img, 7);
    long base = 19 + 8 * 7;
    std::string body;
    // Indexed by topic number, so that offs[1] belongs to topic 1.
    long offs[8];
    /* 1: 80 lines claimed, 60 present */
    offs[1] = base;
    // Line i is a single letter, so the last line kept, i = 49, is 49 % 26 = 23, the letter X.
    for (int i = 0; i < 60; i++) { le16(body, 1); body += (char)('A' + i % 26); }
    /* 2: a line of 60 characters, then one of 2 */
    offs[2] = base + (long)body.size();
    // Only 51 characters are kept, the 50 x and the 0. The reader must still step over the other
    // 9, or it would not find "ok" at the next length.
    le16(body, 60); body += std::string(50, 'x') + "0123456789";
    le16(body, 2); body += "ok";
    /* 3: a negative length ends the topic */
    offs[3] = base + (long)body.size();
    le16(body, 1); body += "a";
    le16(body, -1); body += "bbbb";
    /* 4: the file ends inside the second line */
    offs[4] = base + (long)body.size();
    // The tail goes at the very end of the image, so the 40 characters claimed run into the end of
    // the file after 5. The broken line is dropped and only "end" counts.
    std::string tail;
    le16(tail, 3); tail += "end";
    le16(tail, 40); tail += "short";
    struct { int topic; long off; int nlines; } ent[7] = {
        {1, offs[1], 80}, {2, offs[2], 2}, {3, offs[3], 3}, {4, 0, 5},
        {5, -20, 3}, {6, 0x7FFFFFF0, 3}, {7, offs[1], -4}};
    ent[3].off = offs[4];
    // Index entries go into img itself, ahead of the text, which is added once they are complete.
    for (auto &e : ent) { le16(img, e.topic); le32(img, e.off); le16(img, e.nlines); }
    img += body + tail;
    ASSERT_EQ(readindex(img, &fp), 0);
    EXPECT_EQ(readinto(1), W_MAXLINES);
    EXPECT_STREQ(buf + 49 * W_HLPSTRIDE, "X");
    EXPECT_EQ(readinto(2), 2);
    EXPECT_EQ(std::string(buf), std::string(50, 'x') + "0");
    EXPECT_STREQ(buf + W_HLPSTRIDE, "ok");
    EXPECT_EQ(readinto(3), 1);
    EXPECT_STREQ(buf, "a");
    EXPECT_EQ(readinto(4), 1);
    EXPECT_STREQ(buf, "end");
    // An offset before or beyond the file, or a negative line count, gives a known topic without
    // lines: 0, not the -1 of a topic that isn't in the index.
    EXPECT_EQ(readinto(5), 0);
    EXPECT_EQ(readinto(6), 0);
    EXPECT_EQ(readinto(7), 0);
    EXPECT_EQ(readinto(8), -1);
    w_resethelp();
  }
  /* without an open file no topic is known */
  EXPECT_EQ(readinto(1), -1);
}

/* ---- the builder ------------------------------------------------------ */

TEST(HelpBuilder, WritesTheFormatByteForByte) {
  th_reset();
  // Text before the first @topic is left out, trailing spaces and the carriage return go, blank
  // lines at the end of a topic are dropped, and the one between "ab" and "c" stays.
  ASSERT_EQ(build("out.hlp", {{"a.txt", "comment line\n@topic 7 Seven\nab\n\nc  \r\n\n\n"
                                        "@topic -2 Minus two\n\n@topic 300 Empty\n"}}),
            0)
      << th_readfile("build.err");
  std::string want = W_HLPSIG;
  want += '\0';
  le16(want, 3);
  long base = 19 + 24;
  // Entries are sorted by signed topic number, not in source order. Topic -2 has no lines, so it
  // shares its offset with topic 7.
  le16(want, -2); le32(want, base); le16(want, 0);
  le16(want, 7); le32(want, base); le16(want, 3);
  // Topic 7 takes 9 bytes: 2 + 2 for "ab", 2 for the blank line and 2 + 1 for "c".
  le16(want, 300); le32(want, base + 9); le16(want, 0);
  le16(want, 2); want += "ab";
  le16(want, 0);
  le16(want, 1); want += "c";
  EXPECT_EQ(th_readfile("out.hlp"), want);
}

TEST(HelpBuilder, OutputDependsOnlyOnTheTopics) {
  th_reset();
  // The sources give topic 20 before topic 10, then the other way round, then both in one file
  // under another name.
  std::string a = "@topic 20 b\nsecond\n", b = "@topic 10 a\nfirst\nmore\n";
  ASSERT_EQ(build("one.hlp", {{"a.txt", a}, {"b.txt", b}}), 0);
  ASSERT_EQ(build("two.hlp", {{"b.txt", b}, {"a.txt", a}}), 0);
  ASSERT_EQ(build("three.hlp", {{"c.txt", b + a}}), 0);
  std::string one = th_readfile("one.hlp");
  // Three missing or empty outputs would compare equal too.
  EXPECT_FALSE(one.empty());
  EXPECT_EQ(th_readfile("two.hlp"), one);
  EXPECT_EQ(th_readfile("three.hlp"), one);
}

TEST(HelpBuilder, AcceptsTheLimitsExactly) {
  th_reset();
  std::string src;
  // Each topic repeats its own letter; topic 49 gets 'a' + 23, the x expected below.
  for (int t = 0; t < W_MAXTOPICS; t++) src += topictext(t, W_MAXLINES, std::string(W_LINELEN, 'a' + t % 26));
  ASSERT_EQ(build("max.hlp", {{"max.txt", src}}), 0) << th_readfile("build.err");
  std::string img = th_readfile("max.hlp");
  FILE *fp;
  ASSERT_EQ(readindex(img, &fp), 0);
  const hlpentry *ix;
  EXPECT_EQ(w_helpindex(&ix), W_MAXTOPICS);
  static char buf[W_MAXLINES * W_HLPSTRIDE];
  EXPECT_EQ(w_readtopic(49, buf), W_MAXLINES);
  EXPECT_EQ(std::string(buf + 49 * W_HLPSTRIDE), std::string(W_LINELEN, 'x'));
  w_resethelp();
}

TEST(HelpBuilder, RefusesWhatTheReaderCouldNotShow) {
  // Topics 0 to 49, a full index on its own. Topic 99 added to it is refused for the count, not as
  // a duplicate.
  std::string fifty;
  for (int t = 0; t < W_MAXTOPICS; t++) fifty += topictext(t, 1, "x");
  // Most cases go just past a limit. In the one with an inner blank line, 30 + 1 + 20 lines make
  // 51, while the blank lines at the end don't count. Only the missing source needs extra, as
  // build would create a file listed in srcs.
  struct refusal {
    const char *what;
    sources srcs;
    std::string extra;
  } cases[] = {
      {"51 lines", {{"a.txt", topictext(1, 51, "x")}}, ""},
      {"51 lines with an inner blank line",
       {{"a.txt", topictext(1, 30, "x") + "\n" + repeat(20, "y") + "\n\n"}}, ""},
      {"a line of 52 characters", {{"a.txt", topictext(1, 1, std::string(52, 'x'))}}, ""},
      {"a line longer than any buffer", {{"a.txt", topictext(1, 1, std::string(5000, 'x'))}}, ""},
      {"51 topics", {{"a.txt", fifty + topictext(99, 1, "x")}}, ""},
      {"a duplicate topic", {{"a.txt", topictext(3, 1, "x") + topictext(3, 1, "y")}}, ""},
      {"a duplicate across files", {{"a.txt", topictext(3, 1, "x")}, {"b.txt", topictext(3, 1, "y")}}, ""},
      {"no topic number", {{"a.txt", "@topic\nx\n"}}, ""},
      {"a topic number that is not one", {{"a.txt", "@topic 1x title\nx\n"}}, ""},
      {"a topic number out of range", {{"a.txt", "@topic 40000 title\nx\n"}}, ""},
      {"a control character", {{"a.txt", "@topic 1 t\na\tb\n"}}, ""},
      {"a character beyond ASCII", {{"a.txt", "@topic 1 t\ncaf\xC3\xA9\n"}}, ""},
      {"a missing source", {{"a.txt", topictext(1, 1, "x")}}, " nosuch.txt"},
  };
  for (const refusal &c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each case a fresh directory, so an out.hlp found below can only come from this run.
    th_reset();
    EXPECT_NE(build("out.hlp", c.srcs, c.extra), 0);
    EXPECT_FALSE(th_exists("out.hlp")) << "nothing may be written";
    EXPECT_NE(th_readfile("build.err"), "") << "a refusal says why";
  }
}
