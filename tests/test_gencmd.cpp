/* test_gencmd.cpp: Gen FMT and --gen replacing a format file: the old
** content kept as NAME.FMT.BAK, the question over a file an import did
** not read whole, the old file kept when memory runs out, and the
** warnings of a run */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/main.h"
#include "cmd/fieldcmd.h"
#include "cmd/filemenu.h"
#include "design/field.h"
#include "design/model.h"
#include "files/fmtgen.h"
#include "files/fmtimport.h"
#include "files/genwarn.h"
#include "files/project.h"
#include "tests/harness.h"
#include "ui/keys.h"

namespace {

void put(int row, int col, const char *text) {
  memcpy(&canvas[row][col], text, strlen(text));
  u_canvasdirty = 1;
}

ino_t inode(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST(GenBackup, TheFirstChangeOfARunKeepsTheOldFile) {
  th_reset();
  th_writefile("NONAME.FMT", "hand written\n");
  ino_t old = inode("NONAME.FMT");
  put(4, 6, "Hello");
  EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
  EXPECT_EQ(th_readfile("NONAME.FMT"), "@ 04, 06 SAY \"Hello\"\n");
  EXPECT_EQ(th_readfile("NONAME.FMT.BAK"), "hand written\n");
  /* the old file itself, under its second name: no copy was made */
  EXPECT_EQ(inode("NONAME.FMT.BAK"), old);
  EXPECT_FALSE(th_exists("NONAME.BAK"));
  /* later changes in the same run leave the first content there */
  put(5, 6, "World");
  EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
  EXPECT_EQ(th_readfile("NONAME.FMT.BAK"), "hand written\n");

  /* a new run: the same content again makes no backup */
  th_reset();
  th_writefile("NONAME.FMT", "@ 04, 06 SAY \"Hello\"\n");
  put(4, 6, "Hello");
  EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
  EXPECT_FALSE(th_exists("NONAME.FMT.BAK"));
  /* nor does a file that was not there */
  th_reset();
  put(1, 1, "x");
  EXPECT_EQ(th_run(f_genfmtall), TH_RETURNED);
  EXPECT_TRUE(th_exists("NONAME.FMT"));
  EXPECT_FALSE(th_exists("NONAME.FMT.BAK"));
}

/* Gen All ends the saves of its files together: each file written whole
** replaces its old one, whose content becomes its backup; one that cannot
** be saved is reported and leaves the others as written, and no save
** leaves a file of its own behind */
TEST(GenBackup, GenAllReplacesEachFileAndKeepsEachOldOne) {
  th_reset();
  const char *names[] = {"ONE", "TWO", "THREE"};
  for (int i = 0; i < 3; i++) {
    if (i > 0) s_initscr(&u_screens[i], names[i], "");
    snprintf(u_screens[i].name, sizeof u_screens[i].name, "%s", names[i]);
    u_screens[i].pages[0].texts = nullptr;
  }
  u_scrsdefined = 3;
  u_scrptr = &u_screens[0];
  u_pageptr = &u_screens[0].pages[0];
  put(2, 3, "First");
  s_compressscreen();
  th_writefile("ONE.FMT", "old one\n");
  mkdir("TWO.FMT", 0777); /* no file can replace a folder */
  th_writefile("THREE.FMT", "old three\n");
  th_keys({K_ENTER}); /* the message about TWO.FMT */
  EXPECT_EQ(th_run(f_genfmtall), TH_RETURNED);
  EXPECT_EQ(th_readfile("ONE.FMT"), "@ 02, 03 SAY \"First\"\n");
  EXPECT_EQ(th_readfile("ONE.FMT.BAK"), "old one\n");
  EXPECT_EQ(th_readfile("THREE.FMT"), "");
  EXPECT_EQ(th_readfile("THREE.FMT.BAK"), "old three\n");
  struct stat st;
  EXPECT_TRUE(stat("TWO.FMT", &st) == 0 && S_ISDIR(st.st_mode));
  EXPECT_FALSE(th_exists("TWO.FMT.BAK"));
  for (const auto &e : std::filesystem::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find(".tel-"), std::string::npos) << e.path();
}

TEST(GenBackup, AFileWithOtherLinksIsCopied) {
  /* a file written in place would change the content a link shares */
  th_reset();
  th_writefile("NONAME.FMT", "old\n");
  ASSERT_EQ(link("NONAME.FMT", "OTHER"), 0);
  put(0, 0, "new");
  EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
  EXPECT_EQ(th_readfile("NONAME.FMT"), "@ 00, 00 SAY \"new\"\n");
  EXPECT_EQ(th_readfile("NONAME.FMT.BAK"), "old\n");
  EXPECT_NE(inode("NONAME.FMT.BAK"), inode("NONAME.FMT"));
}

TEST(GenBackup, AfterAnIncompleteImportGenAsksFirst) {
  struct {
    const char *name;
    std::vector<int> keys;
    bool replaced;
  } cases[] = {
      {"No keeps the file", {K_LEFT, K_ENTER}, false},
      {"Esc keeps the file", {K_ESC}, false},
      {"Yes (the first answer) replaces it, the hand-written file kept", {K_ENTER}, true},
  };
  const std::string hand = "@ 1, 2 SAY \"Name\"\n@ 2, 2 SAY \"unclosed\n@ 3, 2 SAY \"more\"\n";
  for (auto &c : cases) {
    th_reset();
    th_writefile("HAND.FMT", hand);
    th_type("HAND");
    th_keys({K_ENTER, K_ENTER});
    ASSERT_EQ(th_run(f_importfmt), TH_RETURNED);
    ASSERT_STREQ(u_scrptr->name, "HAND");
    ASSERT_STRNE(u_scrptr->impfrom, "");
    /* the question waits for its answer */
    EXPECT_EQ(th_run(f_genfmt), P_EXIT_SCRIPTEND) << c.name;
    EXPECT_TRUE(th_screenhas("File exists. Overwrite ?")) << c.name;
    for (int k : c.keys) th_keys({k});
    EXPECT_EQ(th_run(f_genfmt), TH_RETURNED) << c.name;
    if (c.replaced) {
      EXPECT_EQ(th_readfile("HAND.FMT"), "@ 01, 02 SAY \"Name\"\n") << c.name;
      EXPECT_EQ(th_readfile("HAND.FMT.BAK"), hand) << c.name;
      /* the file is the screen's now: the next Gen asks nothing */
      EXPECT_EQ(th_run(f_genfmt), TH_RETURNED) << c.name;
    } else {
      EXPECT_EQ(th_readfile("HAND.FMT"), hand) << c.name;
      EXPECT_FALSE(th_exists("HAND.FMT.BAK")) << c.name;
    }
  }
  /* a complete import asks nothing */
  th_reset();
  th_writefile("FULL.FMT", "@ 1, 2 SAY \"Name\"\n");
  th_type("FULL");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run(f_importfmt), TH_RETURNED);
  EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
  EXPECT_FALSE(th_screenhas("File exists. Overwrite ?"));
}

TEST(GenBackup, WithoutMemoryTheOldFileStays) {
  th_reset();
  th_writefile("NONAME.FMT", "a good file\n");
  put(0, 0, "row one");
  put(1, 0, "row two");
  put(2, 0, "row three");
  /* the second row record of the page being stored cannot be had */
  p_allocfailat(2);
  EXPECT_EQ(th_run(f_genfmt), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("Not enough memory for operation.")) << th_screen();
  /* the message closed, the command ends with the old file as it was */
  th_reset();
  th_writefile("NONAME.FMT", "a good file\n");
  put(0, 0, "row one");
  put(1, 0, "row two");
  put(2, 0, "row three");
  th_keys({K_ESC, K_ESC});
  p_allocfailat(2);
  EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
  p_allocfailat(0);
  EXPECT_EQ(th_readfile("NONAME.FMT"), "a good file\n");
  EXPECT_FALSE(th_exists("NONAME.FMT.BAK"));
  /* with memory again, the whole page is written */
  EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
  EXPECT_EQ(th_readfile("NONAME.FMT"),
            "@ 00, 00 SAY \"row one\"\n@ 01, 00 SAY \"row two\"\n@ 02, 00 SAY \"row three\"\n");
}

TEST(GenBackup, BatchKeepsTheOldFileUnlessTold) {
  th_reset();
  fldinfo *f = th_addfield(3, 1, 5, "M->DEFAULT", 5);
  f->opts = th_mkopts({"\"" + std::string(40, '9') + "\""});
  s_compressscreen();
  th_writefile("P.TLF", th_capture([](FILE *fp) { f_writeproject(fp); }));
  th_writefile("NONAME.FMT", "old\n");
  th_batchresult r = th_batch({"--gen", "P"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(th_readfile("NONAME.FMT.BAK"), "old\n");
  EXPECT_NE(th_readfile("NONAME.FMT").find("PICTURE \"" + std::string(40, '9')), std::string::npos);
  /* the generation warnings, on standard error */
  EXPECT_NE(r.err.find("telarion: warning: NONAME: M->DEFAULT: the picture has more positions "
                       "than the field's "),
            std::string::npos)
      << r.err;
  /* what TELAR.CFG held that was not understood is said, and the run goes on */
  th_writefile("TELAR.CFG", "3f\n250\nflavour=mint\n");
  th_writefile("NONAME.FMT", "changed\n");
  r = th_batch({"--gen", "P"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("telarion: TELAR.CFG line 3: unknown setting 'flavour'.\n"),
            std::string::npos)
      << r.err;
  /* a new run of --gen: the first change is kept again */
  EXPECT_EQ(th_readfile("NONAME.FMT.BAK"), "changed\n");
  p_remove("TELAR.CFG");

  /* another run, told not to */
  th_writefile("NONAME.FMT", "older\n");
  p_remove("NONAME.FMT.BAK");
  r = th_batch({"--gen", "P", "--no-backup"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_FALSE(th_exists("NONAME.FMT.BAK"));
}

/* A run killed after the old content was linked under the backup's
** pending name leaves that link: it is the program's own and goes, and
** the file is replaced as ever, not written in place where the next kill
** would tear it.  A backup that is the file itself is the program's own
** link too. */
TEST(GenBackup, LinksOfTheBackupNeverMakeAFileWrittenInPlace) {
  struct {
    const char *name;
    const char *link;          /* the name of the program's own link */
    std::vector<std::string> args; /* --gen's, or Gen FMT when empty */
    const char *bak;           /* NONAME.FMT.BAK afterwards */
  } cases[] = {
      {"Gen FMT after a kill", "NONAME.FMT.BAK.tel-new", {}, "old\n"},
      {"--gen after a kill", "NONAME.FMT.BAK.tel-new", {"--gen", "P"}, "old\n"},
      {"--gen --no-backup after a kill", "NONAME.FMT.BAK.tel-new", {"--gen", "P", "--no-backup"},
       "older\n"},
      {"Gen FMT, the backup the file itself", "NONAME.FMT.BAK", {}, "old\n"},
      {"--gen --no-backup, the backup the file itself", "NONAME.FMT.BAK",
       {"--gen", "P", "--no-backup"}, "old\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    th_reset();
    put(0, 0, "new");
    s_compressscreen();
    th_writefile("P.TLF", th_writeproject());
    th_writefile("NONAME.FMT", "old\n");
    th_writefile("NONAME.FMT.BAK", "older\n");
    if (strcmp(c.link, "NONAME.FMT.BAK") == 0) p_remove(c.link);
    ASSERT_EQ(link("NONAME.FMT", c.link), 0);
    ino_t old = inode("NONAME.FMT");
    if (c.args.empty()) {
      EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
    } else {
      th_batchresult r = th_batch(c.args);
      EXPECT_EQ(r.rc, 0) << r.err;
    }
    EXPECT_EQ(th_readfile("NONAME.FMT"), "@ 00, 00 SAY \"new\"\n");
    EXPECT_NE(inode("NONAME.FMT"), old) << "written in place";
    EXPECT_FALSE(th_exists("NONAME.FMT.BAK.tel-new"));
    EXPECT_EQ(th_readfile("NONAME.FMT.BAK"), c.bak);
  }
}

namespace {

#define KILLSCREENS 8

/* The bytes of a project of KILLSCREENS screens of 100 x 250, every row
** full of text of letter v: each format file some 30 KB */
std::string killproject(char v) {
  f_deldefs(); /* the screens made before are freed */
  for (int i = 0; i < KILLSCREENS; i++) {
    scrinfo *scr = &u_screens[i];
    char name[8];
    snprintf(name, sizeof name, "S%d", i);
    if (i > 0) s_initscr(scr, name, "");
    snprintf(scr->name, sizeof scr->name, "%s", name);
    scr->rows = S_MAXROWS;
    scr->cols = S_MAXCOLS;
    u_scrptr = scr;
    u_pageptr = &scr->pages[0];
    s_blankscreencpy();
    for (int r = 0; r < S_MAXROWS; r++)
      for (int c = 0; c < S_MAXCOLS; c++) canvas[r][c] = c % 7 == 6 ? ' ' : (char)(v + (r + c) % 5);
    u_canvasdirty = 1;
    s_compressscreen();
  }
  u_scrsdefined = KILLSCREENS;
  return th_writeproject();
}

/* What happens to the files of the current directory, as inotify tells
** it: every file opened, written, made, renamed or removed is an event. */
struct dirwatch {
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  dirwatch() {
    inotify_add_watch(fd, ".", IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                   IN_MOVED_FROM | IN_MOVED_TO);
  }
  ~dirwatch() { close(fd); }
  /* the events that came, counted */
  int take(void) {
    alignas(struct inotify_event) char buf[8192];
    int n = 0;
    for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;)
      for (char *p = buf; p < buf + got; p += sizeof(struct inotify_event) + ((struct inotify_event *)p)->len)
        n++;
    return n;
  }
};

/* --gen of P in a child, killed once its run has made `at` events in
** the directory (0: never).  1 when the kill came before the run ended,
** 0 when it ended well; *events gets the events seen. */
int killedgen(dirwatch &w, bool backup, int at, int *events) {
  w.take();
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<std::string> args = {"--gen", "P"};
    if (!backup) args.push_back("--no-backup");
    _exit(th_batch(args).rc);
  }
  if (pid < 0) return -1;
  int seen = 0, status = 0;
  for (;;) {
    struct pollfd pf = {w.fd, POLLIN, 0};
    poll(&pf, 1, 2);
    seen += w.take();
    if (at > 0 && seen >= at) {
      kill(pid, SIGKILL);
      break;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = 0;
      break;
    }
  }
  if (pid) waitpid(pid, &status, 0);
  seen += w.take();
  if (events) *events = seen;
  if (WIFSIGNALED(status)) return 1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

}  // namespace

/* --gen killed at random points of its run (after a random one of the
** events it makes in the directory: every open, write, link, rename),
** with backups and without: every format file stays whole, the old or the
** new; the run after it leaves nothing of a backup's pending name,
** replaces every file (none written in place, where a kill would tear
** it), and each backup is a whole earlier file. */
TEST(GenBackup, AKilledRunLeavesEveryFileWhole) {
  th_reset();
  std::string version[2][KILLSCREENS];
  auto fmt = [](int i) { return "S" + std::to_string(i) + ".FMT"; };
  dirwatch w;
  ASSERT_GE(w.fd, 0);
  /* the files of each project, and the events of a whole run */
  std::string project[2] = {killproject('A'), killproject('a')};
  int events = 0;
  for (int v = 0; v < 2; v++) {
    th_writefile("P.TLF", project[v]);
    int n = 0;
    ASSERT_EQ(killedgen(w, true, 0, &n), 0);
    events = std::max(events, n);
    for (int i = 0; i < KILLSCREENS; i++) version[v][i] = th_readfile(fmt(i));
  }
  ASSERT_NE(version[0][0], version[1][0]);
  ASSERT_GT(version[0][0].size(), 25000u);
  auto whole = [&](const std::string &bytes, int i) {
    return bytes == version[0][i] || bytes == version[1][i];
  };
  std::mt19937 rng(20240617);
  const int runs = 120;
  int caught = 0; /* kills that came while the files were being replaced */
  for (int run = 0, v = 0; run < runs; run++, v = 1 - v) {
    SCOPED_TRACE("run " + std::to_string(run));
    /* the files hold the other project's */
    th_writefile("P.TLF", project[v]);
    bool backup = rng() % 2;
    int killed = killedgen(w, backup, 1 + (int)(rng() % (unsigned)events), nullptr);
    ASSERT_GE(killed, 0);
    int changed = 0;
    for (int i = 0; i < KILLSCREENS; i++) {
      std::string now = th_readfile(fmt(i));
      ASSERT_TRUE(whole(now, i)) << fmt(i) << " is neither file: " << now.size() << " bytes";
      changed += now == version[v][i];
    }
    int left = 0;
    for (const auto &e : std::filesystem::directory_iterator("."))
      left += e.path().string().find(".tel-new") != std::string::npos;
    if (killed && ((changed > 0 && changed < KILLSCREENS) || left > 0)) caught++;

    /* the next run, whole */
    ino_t before[KILLSCREENS];
    for (int i = 0; i < KILLSCREENS; i++) before[i] = inode(fmt(i).c_str());
    ASSERT_EQ(killedgen(w, rng() % 2, 0, nullptr), 0);
    for (int i = 0; i < KILLSCREENS; i++) {
      EXPECT_EQ(th_readfile(fmt(i)), version[v][i]) << fmt(i);
      EXPECT_NE(inode(fmt(i).c_str()), before[i]) << fmt(i) << " written in place";
      std::string bak = th_readfile(fmt(i) + ".BAK");
      EXPECT_TRUE(whole(bak, i)) << fmt(i) << ".BAK is no earlier file: " << bak.size() << " bytes";
    }
    for (const auto &e : std::filesystem::directory_iterator("."))
      EXPECT_EQ(e.path().string().find(".tel-new"), std::string::npos) << e.path();
  }
  /* the kills did come in the middle of the saves */
  EXPECT_GT(caught, runs / 10);
  printf("%d of %d kills came while the files were being replaced (a run makes %d events)\n",
         caught, runs, events);
}

TEST(GenWarnings, GenFmtShowsThemInOneWindow) {
  auto setup = [] {
    th_reset();
    for (int row = 0; row < 20; row++) {
      fldinfo *f = th_addfield(3, row, 5, "M->DEFAULT", 5);
      f->opts = th_mkopts({"\"9999999999\""});
    }
    /* a file of other content: it is compared first, and warns once */
    th_writefile("NONAME.FMT", "old\n");
  };
  setup();
  EXPECT_EQ(th_run(f_genfmt), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("20 Generation Warnings")) << th_screen();
  EXPECT_TRUE(th_screenhas("NONAME: M->DEFAULT: the picture has more positions than the field's 5"))
      << th_screen();
  /* the file is written all the same, and said so */
  EXPECT_NE(th_readfile("NONAME.FMT").find("9999999999"), std::string::npos);
  EXPECT_TRUE(th_screenhas("NONAME.FMT: 1 page, 20 fields, 0 boxes; 20 warnings")) << th_screen();
  /* Esc closes it; what was under it comes back */
  setup();
  th_keys({K_DOWN, K_END, K_ESC});
  EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
  EXPECT_FALSE(th_screenhas("Generation Warning")) << th_screen();
}

TEST(GenWarnings, APictureLongerThanTheFieldIsSaidWhenTheOptionsAreAccepted) {
  th_reset();
  fldinfo *f = th_addfield(10, 5, 5, "CUST->A", 5);
  th_cursorat(10, 5);
  /* to Picture, a template of ten places for a field of five */
  th_keys({K_TAB, K_TAB, K_TAB});
  th_type("\"9999999999\"");
  th_keys({K_CTRLEND});
  EXPECT_EQ(th_run(s_editfield), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("The picture has more positions than the field's 5.")) << th_screen();
  /* the options are kept as typed */
  ASSERT_NE(f->opts, nullptr);
  EXPECT_STREQ(s_optstring(f->opts, S_OPTPICTURE), "\"9999999999\"");
  /* one that fits says nothing */
  th_reset();
  th_addfield(10, 5, 5, "CUST->A", 5);
  th_cursorat(10, 5);
  th_keys({K_TAB, K_TAB, K_TAB});
  th_type("\"@K 99999\"");
  th_keys({K_CTRLEND});
  EXPECT_EQ(th_run(s_editfield), TH_RETURNED);
}
