/* test_platform.cpp: headless input script, mouse driver, memory, files */
#include <gtest/gtest.h>
#include <stddef.h>
#include <stdint.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/harness.h"
#include "ui/keys.h"

// Extended keys have codes above 255: p_getch gives them as 0, then the code less 256, in two
// calls.
TEST(Headless, KeysComeInOrderExtendedAsZeroThenScan) {
  th_reset();
  th_keys({'a', K_F10, K_ENTER, K_CTRLEND});
  // The count is of keys, not of p_getch results: these four keys take six calls to read.
  EXPECT_EQ(p_scriptpending(), 4);
  ASSERT_TRUE(p_kbhit());
  EXPECT_EQ(p_getch(), 'a');
  EXPECT_EQ(p_getch(), 0);
  EXPECT_TRUE(p_kbhit()); /* the scan code is waiting */
  EXPECT_EQ(p_getch(), K_F10 - 256);
  EXPECT_EQ(p_getch(), 13);
  EXPECT_EQ(p_getch(), 0);
  EXPECT_EQ(p_getch(), K_CTRLEND - 256);
  EXPECT_FALSE(p_kbhit());
  EXPECT_EQ(p_scriptpending(), 0);
}

// th_run gives TH_RETURNED when its function comes back, else the code passed to p_exit. An
// exhausted script ends a blocking wait that way, so a test cannot hang on missing input.
TEST(Headless, EmptyScriptEndsWaitsAndExitThrowsItsCode) {
  th_reset();
  EXPECT_EQ(th_run([] { p_waitinput(-1); }), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_run([] { p_getch(); }), P_EXIT_SCRIPTEND);
  th_keys({'x'});
  EXPECT_EQ(th_run([] { p_waitinput(-1); }), TH_RETURNED);
  EXPECT_EQ(th_run([] { p_exit(3); }), 3);
}

TEST(Headless, RawBytesAreDecodedLikeTerminalInput) {
  th_reset();
  const char bytes[] = "q\x1b[1;5C\x1bOP\x7f";
  // The length leaves out the literal's closing NUL, which would otherwise be one more input byte.
  p_scriptbytes(bytes, sizeof bytes - 1);
  int want[] = {'q', 0, K_CTRLRIGHT - 256, 0, K_F1 - 256, 8};
  for (int w : want) EXPECT_EQ(p_getch(), w);
  EXPECT_FALSE(p_kbhit());
}

TEST(Headless, OpenResetsEverything) {
  th_reset();
  th_keys({'a'});
  p_window(2, 2, 5, 5);
  p_textattr(0x4F);
  p_cputs("zz");
  // Armed here so that the p_malloc after the reopening would return null if the setting survived.
  p_allocfailat(1);
  p_mousereset();
  p_scriptclick(0, 3, 3);
  // Moves past the queued key's turn is not enough: the driver's own press count must also read 0
  // after p_openheadless.
  p_kbhit();
  p_openheadless();
  EXPECT_EQ(p_scriptpending(), 0);
  EXPECT_EQ(p_cellchar(2, 2), ' ');
  EXPECT_EQ(p_cellattr(2, 2), 7);
  p_textinfo ti;
  p_gettextinfo(&ti);
  EXPECT_EQ(ti.winleft + ti.wintop + ti.winright + ti.winbottom, 1 + 1 + 80 + 25);
  EXPECT_EQ(ti.attribute, 7);
  void *p = p_malloc(8);
  EXPECT_NE(p, nullptr);
  p_free(p);
  int n, x, y;
  p_mousepress(0, &n, &x, &y);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(p_isheadless());
}

TEST(Mouse, ClicksReachTheDriverOnePerMoment) {
  th_reset();
  EXPECT_TRUE(p_mousereset());
  p_scriptclick(0, 10, 3);
  p_scriptclick(0, 12, 4);
  p_scriptclick(1, 79, 24);
  int n, x, y;
  // Positions are 8 units to a cell, so cell (10, 3) reads as 80, 24. Reading also clears the
  // count, as the next call shows.
  p_mousepress(0, &n, &x, &y); /* first moment: one click */
  EXPECT_EQ(n, 1);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 24);
  p_mousepress(0, &n, &x, &y);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(x, 80); /* the last press position stays */
  p_delay(250);     /* the second click arrives during the wait */
  p_mousepress(0, &n, &x, &y);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(x, 96);
  EXPECT_EQ(y, 32);
  // This wait brings the right button's click. Presses are counted per button, so the left count
  // stays 0.
  p_delay(250);
  p_mousepress(0, &n, &x, &y);
  EXPECT_EQ(n, 0);
  p_mousepress(1, &n, &x, &y);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(x, 79 * 8);
  EXPECT_EQ(y, 24 * 8);
}

// Keys and mouse events share one ordered script: the click stays undelivered until the key before
// it has been read.
TEST(Mouse, MouseEventsBehindKeysWaitForTheKeys) {
  th_reset();
  p_mousereset();
  th_keys({'k'});
  p_scriptclick(1, 0, 0);
  int n;
  p_mousepress(1, &n, nullptr, nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(p_getch(), 'k');
  EXPECT_FALSE(p_kbhit()); /* delivers the click, no key */
  p_mousepress(1, &n, nullptr, nullptr);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(th_run([] { p_waitinput(-1); }), P_EXIT_SCRIPTEND);
}

TEST(Mouse, KeyBehindAClickComesAfterIt) {
  th_reset();
  p_mousereset();
  p_scriptclick(0, 1, 1);
  th_keys({'z'});
  EXPECT_FALSE(p_kbhit()); /* this moment brought the click */
  int n;
  p_mousepress(0, &n, nullptr, nullptr);
  EXPECT_EQ(n, 1);
  p_delay(250); /* the click wait sees no second click */
  p_mousepress(0, &n, nullptr, nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(p_kbhit());
  EXPECT_EQ(p_getch(), 'z');
}

TEST(Mouse, MotionAccumulatesUntilRead) {
  th_reset();
  p_mousereset();
  p_scriptmotion(4, 40);
  p_scriptmotion(-3, 1);
  int dx, dy;
  // Only the first report has arrived, hence 4, 40 and not the sum 1, 41. Reading sets the motion
  // back to zero.
  p_mousemotion(&dx, &dy);
  EXPECT_EQ(dx, 4);
  EXPECT_EQ(dy, 40);
  p_mousemotion(&dx, &dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(th_run([] { p_waitinput(-1); }), TH_RETURNED); /* a new moment: delivers */
  p_delay(10);
  p_mousemotion(&dx, &dy);
  EXPECT_EQ(dx, -3);
  EXPECT_EQ(dy, 1);
}

TEST(Mouse, TerminalReportsBecomePressesAndMickeys) {
  th_reset();
  p_mousereset();
  /* motion to (5,2), press left at (7,3), release, press right */
  const char b[] = "\x1b[<35;6;3M\x1b[<0;8;4M\x1b[<0;8;4m\x1b[<2;8;4M";
  p_scriptbytes(b, sizeof b - 1);
  int dx, dy, n, x, y;
  // One turn for each of the four reports, so that all are delivered before the driver is asked.
  for (int i = 0; i < 4; i++) p_delay(0);
  p_mousemotion(&dx, &dy);
  // The first report only sets the starting cell. From (5,2) to (7,3) is 2 columns at 8 mickeys
  // and 1 row at 16, so both values are 16.
  EXPECT_EQ(dx, 2 * 8);
  EXPECT_EQ(dy, 1 * 16);
  // Press and release together count as one press, and unlike motion the position uses 8 units in
  // both directions.
  p_mousepress(0, &n, &x, &y);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(x, 7 * 8);
  EXPECT_EQ(y, 3 * 8);
  p_mousepress(1, &n, &x, &y);
  EXPECT_EQ(n, 1);
}

#if defined(__SANITIZE_ADDRESS__)
#define TESTASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature. The test is nested because a compiler without that operator
// could not parse the call in an #if.
#define TESTASAN 1
#endif
#endif

/* Blocks of every size, small ones from the pool and large ones, made
** and freed in a mixed order: each keeps its bytes, none overlaps
** another, each is aligned as malloc's are. */
TEST(Memory, BlocksOfEverySizeKeepTheirBytes) {
  th_reset();
  // One live allocation: byte i holds fill + i modulo 256, so fill 250 puts 4 at index 10. A
  // rising pattern also shows bytes that were shifted, which a constant fill would miss.
  struct block {
    unsigned char *p;
    size_t n;
    unsigned char fill;
  };
  std::vector<block> live;
  // The fixed seed repeats the same sequence of sizes and frees on every run, so a failure can be
  // reproduced.
  unsigned seed = 12345;
  auto rnd = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    // Uses the upper bits, as the low bits of such a generator repeat quickly. The result is 0 to
    // n - 1, and n must not be 0, hence the test for an empty list before a block is picked.
    return (seed >> 16) % n;
  };
  auto check = [](const block &b) {
    for (size_t i = 0; i < b.n; i++)
      if (b.p[i] != (unsigned char)(b.fill + i)) return false;
    return true;
  };
  for (int round = 0; round < 6000; round++) {
    if (!live.empty() && rnd(3) == 0) {
      size_t k = rnd((unsigned)live.size());
      ASSERT_TRUE(check(live[k])) << "block of " << live[k].n << " bytes changed";
      p_free(live[k].p);
      // The last entry fills the gap, which is cheap and harmless because the order of the list
      // has no meaning.
      live[k] = live.back();
      live.pop_back();
      continue;
    }
    // About one block in ten has 500 to 3499 bytes, the others 0 to 599. A request for 0 bytes can
    // occur and must still give a non-null pointer.
    size_t n = rnd(10) == 0 ? 500 + rnd(3000) : rnd(600);
    block b{(unsigned char *)p_malloc(n), n, (unsigned char)round};
    ASSERT_NE(b.p, nullptr);
    EXPECT_EQ((uintptr_t)b.p % alignof(max_align_t), 0u) << n << " bytes";
    for (size_t i = 0; i < n; i++) b.p[i] = (unsigned char)(b.fill + i);
    live.push_back(b);
  }
  // The survivors are checked last, after all the allocating and freeing around them.
  for (const block &b : live) {
    EXPECT_TRUE(check(b)) << "block of " << b.n << " bytes changed";
    p_free(b.p);
  }
  p_free(nullptr); /* as free(NULL): nothing */
}

/* Under AddressSanitizer the sanitizer watches every block of the model:
** a use after free, an overrun and a second free all end the run. */
TEST(Memory, BlocksAreWatchedUnderTheSanitizer) {
#ifndef TESTASAN
  GTEST_SKIP() << "built without AddressSanitizer";
#else
  th_reset();
  // The threadsafe style runs the test program anew for each death test instead of continuing in a
  // plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The faulty access happens in a child process, and the text is matched against its error
  // output. The volatile pointer keeps the compiler from dropping the store.
  EXPECT_DEATH(
      {
        volatile char *p = (char *)p_malloc(40);
        p_free((void *)p);
        p[3] = 1;
      },
      "heap-use-after-free");
  // Index 40 is the first byte past a block of 40.
  EXPECT_DEATH(
      {
        volatile char *p = (char *)p_malloc(40);
        p[40] = 1;
      },
      "heap-buffer-overflow");
  EXPECT_DEATH(
      {
        void *p = p_malloc(40);
        p_free(p);
        p_free(p);
      },
      "double-free");
#endif
}

TEST(Memory, AllocFailAtCountsFollowingAllocations) {
  th_reset();
  p_allocfailat(3);
  void *a = p_malloc(10), *b = p_malloc(10), *c = p_malloc(10), *d = p_malloc(10);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_NE(d, nullptr); /* only that one fails */
  p_free(a);
  p_free(b);
  p_free(d);
  p_allocfailat(1);
  // Zero disarms the failure set just before; otherwise the next p_malloc would return null.
  p_allocfailat(0);
  void *e = p_malloc(1);
  EXPECT_NE(e, nullptr);
  p_free(e);
  EXPECT_GT(p_freemem(), 30ull * 1024);
}

TEST(Files, CaseBlindOpenForReadingOnly) {
  th_reset();
  th_writefile("Cust.DBF", "data");
  ASSERT_EQ(mkdir("SubDir", 0777), 0);
  th_writefile("SubDir/Note.txt", "note");
  FILE *f = p_fopen("CUST.dbf", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fgetc(f), 'd');
  fclose(f);
  // Directory and file name are both matched without regard to case.
  f = p_fopen("subdir/NOTE.TXT", "r");
  ASSERT_NE(f, nullptr);
  fclose(f);
  char out[64];
  p_resolvename("subdir/note.TXT", out, sizeof out);
  EXPECT_STREQ(out, "SubDir/Note.txt");
  // A name with no match comes back as it was given.
  p_resolvename("missing.txt", out, sizeof out);
  EXPECT_STREQ(out, "missing.txt");
  EXPECT_EQ(p_fopen("nothere.dbf", "r"), nullptr);
  EXPECT_EQ(p_fopen("subdir", "rb"), nullptr) << "a directory does not open";
  /* writing creates the name as given */
  f = p_fopen("CUST.TXT", "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_TRUE(th_exists("CUST.TXT"));
  EXPECT_TRUE(p_fileexists("CUST.TXT"));
  EXPECT_TRUE(p_fileexists("SubDir"));
  EXPECT_TRUE(p_direxists("SubDir"));
  EXPECT_FALSE(p_direxists("CUST.TXT"));
  EXPECT_TRUE(p_filewritable("CUST.TXT"));
  // A missing file counts as not writable, even where it could be created.
  EXPECT_FALSE(p_filewritable("none.txt"));
  EXPECT_EQ(p_remove("CUST.TXT"), 0);
  EXPECT_FALSE(p_fileexists("CUST.TXT"));
  EXPECT_NE(p_remove("CUST.TXT"), 0);
}

TEST(Files, DosTextDropsCrBeforeLf) {
  th_reset();
  // Only the CR directly before an LF is dropped: CR CR LF keeps one CR, and a CR inside a line
  // stays. The last line needs no LF.
  th_writefile("t.txt", "ab\r\ncd\r\r\nlone\rcr\nlast");
  FILE *f = p_fopen("t.txt", "rb");
  ASSERT_NE(f, nullptr);
  char buf[64];
  const char *want[] = {"ab\n", "cd\r\n", "lone\rcr\n", "last"};
  for (const char *w : want) {
    ASSERT_NE(p_fgets(buf, sizeof buf, f), nullptr);
    EXPECT_STREQ(buf, w);
  }
  EXPECT_EQ(p_fgets(buf, sizeof buf, f), nullptr);
  fclose(f);
  /* a CR LF split by a full buffer still comes back as LF */
  th_writefile("u.txt", "abc\r\nx");
  f = p_fopen("u.txt", "rb");
  // A size of 5 leaves room for four characters, so the CR would be the fourth and its LF still
  // unread. The pair must be taken together, leaving x as the next character.
  ASSERT_NE(p_fgets(buf, 5, f), nullptr);
  EXPECT_STREQ(buf, "abc\n");
  EXPECT_EQ(p_fgetc(f), 'x');
  EXPECT_EQ(p_fgetc(f), EOF);
  fclose(f);
  /* Ctrl-Z ends DOS text, for good */
  th_writefile("z.txt", "one\r\ntw\x1ao\r\nthree\r\n\x1a");
  f = p_fopen("z.txt", "rb");
  ASSERT_NE(p_fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "one\n");
  ASSERT_NE(p_fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "tw");
  // Bytes still follow the Ctrl-Z, but neither p_fgets nor p_fgetc may read on past it.
  EXPECT_EQ(p_fgets(buf, sizeof buf, f), nullptr);
  EXPECT_EQ(p_fgetc(f), EOF);
  fclose(f);
}

TEST(System, ProgramDirAndShell) {
  th_reset();
  std::string dir = p_programdir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(p_fileexists((dir + "test_platform").c_str()));
  EXPECT_GT(p_time(), (time_t)1600000000);
  const char *old = getenv("SHELL");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("SHELL", "/nonexistent/shell", 1);
  EXPECT_EQ(p_shell(), -1);
  setenv("SHELL", "/bin/sh", 1);
  EXPECT_EQ(p_shell(), 0);
  // A variable that was unset is removed again, not left behind as an empty string.
  if (old)
    setenv("SHELL", saved.c_str(), 1);
  else
    unsetenv("SHELL");
}
