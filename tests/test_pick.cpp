/* test_pick.cpp: the pick file TELAR.PIK read at start-up and written
** at quit */
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/main.h"
#include "cmd/filemenu.h"
#include "cmd/pickread.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/pick.h"
#include "files/project.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

/* A project PROJ.TLF with the screens FIRST (2 pages, page 1 stored as
** current) and SECOND (3 pages, page 0 current); with a field of an
** undefined database when reports is set. */
void writeproject(bool reports) {
  th_reset();
  scrinfo *a = &u_screens[0];
  s_initscr(a, "FIRST", "");
  a->pagecount = 2;
  a->pages[1] = pageinfo{};
  a->curpage = 1;
  scrinfo *b = &u_screens[1];
  s_initscr(b, "SECOND", "");
  b->pagecount = 3;
  for (int p = 1; p < 3; p++) b->pages[p] = pageinfo{};
  u_scrsdefined = 2;
  if (reports) {
    fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
    memset(f, 0, sizeof *f);
    snprintf(f->name, sizeof f->name, "GONE->X");
    f->type = 'C';
    f->len = f->displen = 3;
    b->pages[0].fields = f;
  }
  FILE *fp = fopen("PROJ.TLF", "wb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(f_writeproject(fp), 0);
  fclose(fp);
  std::string keep = th_readfile("PROJ.TLF");
  /* start-up state, in the same directory */
  u_resetall();
  th_writefile("PROJ.TLF", keep);
}

/* runs the reader on a pick line; the result of th_run */
int readpick(const std::string &line) {
  th_writefile("TELAR.PIK", line);
  FILE *fp = fopen("TELAR.PIK", "rt");
  if (!fp) return -1;
  int rc = th_run([&] { f_readpickfile(fp); });
  fclose(fp);
  return rc;
}

}  // namespace

TEST(PickRead, PutsTheUserWhereTheyLeft) {
  struct {
    const char *line;
    const char *screen;
    int page;
  } cases[] = {
      {"PROJ second 2 5 7\n", "SECOND", 2},
      {"proj SECOND 1 5 7\n", "SECOND", 1},
      {"PROJ SECOND 3 5 7\n", "SECOND", 0},   /* beyond: stored page */
      {"PROJ SECOND -1 5 7\n", "SECOND", 0},  /* negative: stored page */
      {"PROJ FIRST 0 5 7\n", "FIRST", 0},
      {"PROJ GONE 2 5 7\n", "FIRST", 1},      /* no such screen: first, stored page */
      {"PROJ\n", "FIRST", 1},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.line);
    writeproject(false);
    /* a clean read waits for no key */
    ASSERT_EQ(readpick(c.line), TH_RETURNED);
    EXPECT_STREQ(u_scrptr->name, c.screen);
    EXPECT_EQ(u_scrptr->curpage, c.page);
    EXPECT_EQ(u_pageptr, &u_scrptr->pages[c.page]);
    EXPECT_EQ(u_scrsdefined, 2);
    EXPECT_FALSE(th_exists("PROJ.ERR"));
    if (strchr(c.line, ' ')) {
      EXPECT_EQ(u_curry, 5);
      EXPECT_EQ(u_currx, 7);
    }
  }
}

TEST(PickRead, StatusWindowAndLog) {
  writeproject(true);
  EXPECT_EQ(readpick("PROJ SECOND 0 1 1\n"), P_EXIT_SCRIPTEND) << "waits for a key";
  std::string scr = th_screen();
  EXPECT_NE(scr.find("Read Pick File Status"), std::string::npos) << scr;
  EXPECT_NE(scr.find("Done. See 'PROJ.ERR' for warnings..."), std::string::npos) << scr;
  EXPECT_NE(th_readfile("PROJ.ERR").find("Database 'GONE' is undefined."), std::string::npos);

  /* any key ends the wait, F1 too */
  writeproject(true);
  th_keys({K_F1});
  ASSERT_EQ(readpick("PROJ SECOND 0 1 1\n"), TH_RETURNED);
  EXPECT_TRUE(th_exists("PROJ.ERR"));
  EXPECT_STREQ(u_scrptr->name, "SECOND");
  /* the window is gone again */
  EXPECT_EQ(th_screen().find("Read Pick File Status"), std::string::npos);
}

TEST(PickRead, MissingProjectKeepsTheNameAndCursor) {
  th_reset();
  std::string before = th_screen();
  ASSERT_EQ(readpick("LOST MAIN 3 9 12\n"), TH_RETURNED);
  EXPECT_STREQ(u_tlrfname, "LOST");
  EXPECT_EQ(u_curry, 9);
  EXPECT_EQ(u_currx, 12);
  EXPECT_EQ(u_scrsdefined, 1);
  EXPECT_STREQ(u_scrptr->name, "NONAME");
  EXPECT_EQ(th_screen(), before) << "no window";
  EXPECT_FALSE(th_exists("LOST.ERR"));
}

TEST(PickRead, CursorIsLimitedToThePage) {
  struct {
    const char *line;
    int row, col;
  } cases[] = {
      {"X S 0 99 200\n", 23, 79},
      {"X S 0 -5 -1\n", 0, 0},
      {"X S 0 23 79\n", 23, 79},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.line);
    th_reset();
    ASSERT_EQ(readpick(c.line), TH_RETURNED);
    EXPECT_EQ(u_curry, c.row);
    EXPECT_EQ(u_currx, c.col);
  }
}

/* A project name that breaks the name rule (too long, a path, a name
** that is no file name) names no project: the cursor is applied, the
** screen and page are not, and a message says why. */
TEST(PickRead, IllegalProjectNamesNameNoProjectButKeepTheCursor) {
  const std::string longname(300, 'P');
  const std::string lines[] = {
      longname + " FIRST 1 3 4\n",
      "ABCDEFGHI FIRST 1 3 4\n",
      "../PROJ FIRST 1 3 4\n",
      "/tmp/zz FIRST 1 3 4\n",
      "PRO.J FIRST 1 3 4\n",
  };
  for (auto &line : lines) {
    SCOPED_TRACE(line.substr(0, 20));
    writeproject(false);
    th_writefile("ABCDEFGH.TLF", th_readfile("PROJ.TLF"));
    EXPECT_EQ(readpick(line), P_EXIT_SCRIPTEND) << "the message waits for a key";
    EXPECT_TRUE(th_screenhas("Illegal project name in TELAR.PIK.")) << th_screen();
    th_keys({K_ENTER});
    ASSERT_EQ(readpick(line), TH_RETURNED);
    EXPECT_STREQ(u_tlrfname, "NONAME");
    EXPECT_EQ(u_curry, 3);
    EXPECT_EQ(u_currx, 4);
    EXPECT_EQ(u_scrsdefined, 1);
    EXPECT_STREQ(u_scrptr->name, "NONAME");
  }
  /* no name at all: nothing happens */
  for (const char *line : {"", "\n"}) {
    th_reset();
    ASSERT_EQ(readpick(line), TH_RETURNED);
    EXPECT_STREQ(u_tlrfname, "NONAME");
  }
  /* a name of eight characters is still a name; a screen name that no
  ** screen can have finds none, and the project is read all the same */
  writeproject(false);
  th_writefile("ABCDEFGH.TLF", th_readfile("PROJ.TLF"));
  ASSERT_EQ(readpick("ABCDEFGH " + longname + " 0 3 4\n"), TH_RETURNED);
  EXPECT_STREQ(u_tlrfname, "ABCDEFGH");
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_STREQ(u_scrptr->name, "FIRST");
  EXPECT_EQ(u_curry, 3);
}

/* The log cannot be made (a directory of its name): the read goes on,
** its reports are shown in the status window, and the project is not
** written over its file unasked afterwards when the file was refused. */
TEST(PickRead, ALogThatCannotBeMadeNeverStopsTheRead) {
  writeproject(true);
  ASSERT_EQ(mkdir("PROJ.ERR", 0755), 0);
  th_keys({K_ENTER});  /* "Log file 'PROJ.ERR' cannot be made:" */
  EXPECT_EQ(readpick("PROJ SECOND 2 1 1\n"), P_EXIT_SCRIPTEND);
  std::string scr = th_screen();
  EXPECT_NE(scr.find("Database 'GONE' is undefined."), std::string::npos) << scr;
  EXPECT_NE(scr.find("Done. Press any key..."), std::string::npos) << scr;
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_STREQ(u_scrptr->name, "SECOND");
  EXPECT_EQ(u_scrptr->curpage, 2);
}

/* A project file that is there but cannot be read (here: no project
** file, only its name) is not replaced by F2 without the question. */
TEST(PickRead, AnUnreadableProjectIsNotOverwrittenUnasked) {
  alarm(20); /* a FIFO that blocked the read would end the test here */
  for (int kind = 0; kind < 2; kind++) {
    SCOPED_TRACE(kind);
    th_reset();
    std::string old = kind == 0 ? std::string("NOT A PROJECT FILE AT ALL") : std::string();
    if (kind == 0) {
      th_writefile("MED.TLF", old);
      th_keys({K_ENTER});  /* "Illegal format for file." */
    } else {
      ASSERT_EQ(mkfifo("MED.TLF", 0644), 0);
    }
    ASSERT_EQ(readpick("MED MED 0 0 0\n"), TH_RETURNED);
    EXPECT_STREQ(u_tlrfname, "MED");
    EXPECT_FALSE(th_exists("MED.ERR")) << "no empty log is left";
    if (kind == 1) {
      /* a FIFO is no file to read, nor one to save over */
      EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
      EXPECT_TRUE(th_screenhas("Unable to open file.")) << th_screen();
      struct stat st;
      ASSERT_EQ(lstat("MED.TLF", &st), 0);
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
      continue;
    }
    EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
    EXPECT_TRUE(th_screenhas("File exists. Overwrite ?")) << th_screen();
    th_keys({K_LEFT, K_ENTER});  /* No */
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
    EXPECT_EQ(th_readfile("MED.TLF"), old);
    th_keys({K_ENTER});  /* Yes */
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
    EXPECT_EQ(th_readfile("MED.TLF").size(), 52u);
    /* once written, it is saved again without a question */
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  }
  alarm(0);
}

/* The log opened is the one removed, whatever the letter case of its
** existing name. */
TEST(PickRead, TheLogRemovedIsTheOneOpened) {
  writeproject(false);
  th_writefile("proj.err", "old warnings");
  ASSERT_EQ(readpick("PROJ FIRST 0 0 0\n"), TH_RETURNED);
  EXPECT_FALSE(th_exists("proj.err"));
  EXPECT_FALSE(th_exists("PROJ.ERR"));
}

TEST(PickWrite, WritesTheLine) {
  th_reset();
  f_writepickfile();
  EXPECT_EQ(th_readfile("TELAR.PIK"), "NONAME NONAME 0 0 0\n");
  writeproject(false);
  snprintf(u_tlrfname, sizeof u_tlrfname, "PROJ");
  u_scrsdefined = 2;
  u_scrptr = &u_screens[1];
  snprintf(u_screens[1].name, sizeof u_screens[1].name, "SECOND");
  u_screens[1].pagecount = 3;
  u_screens[1].curpage = 2;
  u_curry = 23;
  u_currx = 79;
  f_writepickfile();
  EXPECT_EQ(th_readfile("TELAR.PIK"), "PROJ SECOND 2 23 79\n");
  /* and the next start comes back there */
  u_resetall();
  ASSERT_EQ(readpick(th_readfile("TELAR.PIK")), TH_RETURNED);
  EXPECT_STREQ(u_tlrfname, "PROJ");
  EXPECT_STREQ(u_scrptr->name, "SECOND");
  EXPECT_EQ(u_scrptr->curpage, 2);
  EXPECT_EQ(u_curry, 23);
  EXPECT_EQ(u_currx, 79);
}

TEST(PickWrite, SilentWhenItCannot) {
  th_reset();
  ASSERT_EQ(system("mkdir TELAR.PIK"), 0);
  EXPECT_EQ(th_run([] { f_writepickfile(); }), TH_RETURNED);
}
