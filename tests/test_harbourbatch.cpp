/* test_harbourbatch.cpp: the dialect as a project item and a TELAR.CFG
** line, and telarion --gen from the shell */
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/batch.h"
#include "app/main.h"
#include "cmd/filemenu.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/project.h"
#include "tests/harness.h"

namespace {

std::string gen(scrinfo *s, int dialect) {
  return th_capture([&](FILE *fp) { f_fmtscreenas(fp, s, dialect, nullptr); });
}

std::string projectbytes() {
  return th_capture([](FILE *fp) { f_writeproject(fp); });
}

/* two screens: NONAME in dBASE, HB in Harbour, each with text and a field */
void twoscreens() {
  memcpy(&canvas[2][3], "Name:", 5);
  u_canvasdirty = 1;
  th_addfield(9, 2, 10, "M->DEFAULT", 10);
  s_compressscreen();
  scrinfo *hb = &u_screens[1];
  s_initscr(hb, "HB", "");
  hb->dialect = F_HARBOUR;
  u_scrsdefined = 2;
  u_scrptr = hb;
  u_pageptr = &hb->pages[0];
  s_blankscreencpy();
  memcpy(&canvas[4][1], "Say \"x\"", 7);
  u_canvasdirty = 1;
  th_addbox(0, 0, 30, 10, 1);
  s_compressscreen();
}

}  // namespace

TEST(HarbourProject, DialectIsAnItemOnlyWhenNotDbase) {
  th_reset();
  /* the initial project stays the 52 bytes it always was */
  std::string plain = projectbytes();
  EXPECT_EQ(plain.size(), 52u);
  u_scrptr->dialect = F_HARBOUR;
  std::string hb = projectbytes();
  /* one data item more: tag 143, length 1, the dialect */
  ASSERT_EQ(hb.size(), plain.size() + 4);
  EXPECT_NE(hb.find(std::string("\x8f\x01\x00\x01", 4)), std::string::npos);

  /* read back: the item gives the dialect, its absence dBASE, whatever
  ** the configured dialect of new screens */
  th_reset();
  u_def.defdialect = F_HARBOUR;
  th_writefile("HB.TLF", hb);
  th_writefile("PLAIN.TLF", plain);
  FILE *log = fopen("/dev/null", "w");
  FILE *fp = fopen("HB.TLF", "rb");
  f_readproject(fp, log);
  fclose(fp);
  EXPECT_EQ(u_screens[0].dialect, F_HARBOUR);
  fp = fopen("PLAIN.TLF", "rb");
  f_readproject(fp, log);
  fclose(fp);
  fclose(log);
  EXPECT_EQ(u_screens[0].dialect, F_DBASE);
}

TEST(HarbourConfig, ThirdLineSetsTheDialectOfNewScreens) {
  struct {
    const char *file;
    int dialect;
  } cases[] = {
      {"3f\n250\nharbour\n", F_HARBOUR}, {"3f\n250\nHarbour  \n", F_HARBOUR},
      {"3f\n250\n1\n", F_HARBOUR},       {"3f\n250\ndbase\n", F_DBASE},
      {"3f\n250\n0\n", F_DBASE},         {"3f\n250\n", F_DBASE},
      {"3f\n250\n12\n", F_DBASE},        {"3f\n250\ncobol\n", F_DBASE},
  };
  for (auto &c : cases) {
    th_reset();
    th_writefile("TELAR.CFG", c.file);
    main_loadcfg();
    EXPECT_EQ(u_def.defdialect, c.dialect) << c.file;
    EXPECT_EQ(u_def.mousedelay, 250) << c.file;
    s_initscr(&u_screens[1], "NEW", "");
    EXPECT_EQ(u_screens[1].dialect, c.dialect) << c.file;
  }
}

TEST(HarbourConfig, TheStartUpScreenTakesTheDialect) {
  th_reset();
  th_writefile("TELAR.CFG", "3f\n250\nharbour\n");
  th_keys({' '});
  static char prog[] = "telarion";
  static char *argv[] = {prog, nullptr};
  ASSERT_EQ(th_run([] { main_start(1, argv); }), P_EXIT_SCRIPTEND);
  EXPECT_EQ(u_screens[0].dialect, F_HARBOUR);
  /* the project read keeps what each screen says, dBASE when nothing */
  th_reset();
  th_writefile("TELAR.CFG", "3f\n250\nharbour\n");
  FILE *fp = fopen("P.TLF", "wb");
  f_writeproject(fp);
  fclose(fp);
  th_writefile("TELAR.PIK", "P NONAME 0 0 0\n");
  th_keys({' '});
  ASSERT_EQ(th_run([] { main_start(1, argv); }), P_EXIT_SCRIPTEND);
  EXPECT_EQ(u_screens[0].dialect, F_DBASE);
}

TEST(HarbourBatch, GenWritesEveryScreenAndNamesEachFile) {
  th_reset();
  twoscreens();
  std::string noname = gen(&u_screens[0], F_DBASE), hb = gen(&u_screens[1], F_HARBOUR);
  std::string nonamehb = gen(&u_screens[0], F_HARBOUR), hbdb = gen(&u_screens[1], F_DBASE);
  FILE *fp = fopen("PROJ.TLF", "wb");
  ASSERT_EQ(f_writeproject(fp), 0);
  fclose(fp);

  th_batchresult r = th_batch({"--gen", "PROJ"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out,
            "NONAME.FMT: 1 page, 1 field, 0 boxes\n"
            "HB.FMT: 1 page, 0 fields, 1 box\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(th_readfile("NONAME.FMT"), noname);
  EXPECT_EQ(th_readfile("HB.FMT"), hb);
  EXPECT_FALSE(th_exists("PROJ.ERR"));

  /* the dialect given overrides the screens' own; --dir chooses where */
  ASSERT_EQ(mkdir("out", 0755), 0);
  r = th_batch({"--gen", "PROJ.TLF", "--dialect", "harbour", "--dir", "out"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out,
            "out/NONAME.FMT: 1 page, 1 field, 0 boxes\n"
            "out/HB.FMT: 1 page, 0 fields, 1 box\n");
  EXPECT_EQ(th_readfile("out/NONAME.FMT"), nonamehb);
  r = th_batch({"--dialect", "DBASE", "--gen", "PROJ", "--dir", "out/"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(th_readfile("out/HB.FMT"), hbdb);

  /* a file that cannot be written fails the run, the others are written */
  ASSERT_EQ(mkdir("bad", 0755), 0);
  ASSERT_EQ(mkdir("bad/HB.FMT", 0755), 0);
  r = th_batch({"--gen", "PROJ", "--dir", "bad"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.out, "bad/NONAME.FMT: 1 page, 1 field, 0 boxes\n");
  EXPECT_EQ(r.err, "telarion: bad/HB.FMT: cannot write: Is a directory\n");
}

/* The files are saved as Gen FMT saves them: a name that differs only in
** letter case is the file meant, and a write that fails (here the file
** size limit of a full disk) leaves the old file as it was. */
TEST(HarbourBatch, FilesAreSavedAsGenFmtSavesThem) {
  th_reset();
  twoscreens();
  std::string hb = gen(&u_screens[1], F_HARBOUR);
  FILE *fp = fopen("PROJ.TLF", "wb");
  ASSERT_EQ(f_writeproject(fp), 0);
  fclose(fp);
  ASSERT_EQ(mkdir("case", 0755), 0);
  th_writefile("case/hb.fmt", "old");
  th_batchresult r = th_batch({"--gen", "PROJ", "--dir", "case"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(th_readfile("case/hb.fmt"), hb);
  EXPECT_FALSE(th_exists("case/HB.FMT"));

  ASSERT_EQ(mkdir("full", 0755), 0);
  th_writefile("full/HB.FMT", "old");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {16, 16};
    setrlimit(RLIMIT_FSIZE, &lim);
    _exit(th_batch({"--gen", "PROJ", "--dir", "full"}).rc);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(th_readfile("full/HB.FMT"), "old");
  /* and no file of its own is left behind */
  std::string names;
  if (DIR *d = opendir("full")) {
    while (struct dirent *e = readdir(d))
      if (e->d_name[0] != '.') names += std::string(e->d_name) + " ";
    closedir(d);
  }
  EXPECT_EQ(names, "HB.FMT ");
}

/* A project file that ends inside an item was not read whole: its
** screens may lack pages or fields, so no format file is written from
** it and the run fails. */
TEST(HarbourBatch, AProjectCutShortWritesNothingAndFails) {
  th_reset();
  twoscreens();
  std::string whole = projectbytes();
  th_writefile("NONAME.FMT", "old");
  for (size_t cut : {whole.size() / 2, whole.size() - 1}) {
    th_writefile("CUT.TLF", whole.substr(0, cut));
    th_batchresult r = th_batch({"--gen", "CUT"});
    EXPECT_EQ(r.rc, 1) << cut;
    EXPECT_EQ(r.out, "") << cut;
    EXPECT_NE(r.err.find("telarion: CUT.TLF: the file ends before its end mark; no format file written"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(th_readfile("NONAME.FMT"), "old");
    EXPECT_FALSE(th_exists("HB.FMT"));
  }
}

TEST(HarbourBatch, WarningsGoToStandardErrorAndTheLog) {
  th_reset();
  /* a database whose file is gone by the time of the run */
  memset(&u_dbfiles[1], 0, sizeof u_dbfiles[1]);
  snprintf(u_dbfiles[1].name, sizeof u_dbfiles[1].name, "GONE");
  char path[] = "GONE.DBF";
  u_dbfiles[1].path = path;
  u_dbfsdefined = 2;
  th_addfield(1, 1, 5, "GONE->X", 5);
  FILE *fp = fopen("P.TLF", "wb");
  f_writeproject(fp);
  fclose(fp);
  u_dbfsdefined = 1;
  u_dbfiles[1].path = nullptr;

  th_batchresult r = th_batch({"--gen", "P"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "NONAME.FMT: 1 page, 1 field, 0 boxes\n");
  std::string log =
      "**** Error opening database file:\nGONE.DBF\n\n"
      "Database 'GONE' is undefined. Using old definition for 'GONE->X' in screen "
      "'NONAME'.\n";
  EXPECT_EQ(r.err, log);
  EXPECT_EQ(th_readfile("P.ERR"), log);
}

/* The names in the file are checked before they name a file, and a log
** that cannot be made does not stop the run: its lines go to standard
** error alone. */
TEST(HarbourBatch, NamesFromTheFileAreCheckedAndALogThatCannotBeMadeIsNoStop) {
  th_reset();
  ASSERT_EQ(mkdir("sub", 0755), 0);
  ASSERT_EQ(chdir("sub"), 0);
  snprintf(u_screens[0].name, sizeof u_screens[0].name, "../zz");
  FILE *fp = fopen("P.TLF", "wb");
  f_writeproject(fp);
  fclose(fp);
  ASSERT_EQ(mkdir("P.ERR", 0755), 0);
  th_batchresult r = th_batch({"--gen", "P"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "SCREEN1.FMT: 1 page, 0 fields, 0 boxes\n");
  EXPECT_EQ(r.err, "Screen name '../zz' cannot be used. Screen renamed 'SCREEN1'.\n"
                   "telarion: P.ERR: the log could not be written: Is a directory\n");
  EXPECT_TRUE(th_exists("SCREEN1.FMT"));
  EXPECT_FALSE(th_exists("../zz.FMT"));
  ASSERT_EQ(chdir(".."), 0);
}

TEST(HarbourBatch, FailuresAndArguments) {
  th_reset();
  struct {
    std::vector<std::string> args;
    int rc;
    const char *out, *err; /* the start of each */
  } cases[] = {
      {{"--gen", "MISSING"}, 1, "", "telarion: MISSING.TLF: cannot open: No such file or directory\n"},
      {{"--gen", "JUNK"}, 1, "", "telarion: JUNK.TLF: Illegal format for file.\n"},
      {{"--gen"}, 2, "", "telarion: --gen needs a project\nusage: telarion"},
      {{"--dir", ".", "--gen"}, 2, "", "telarion: --gen needs a project\nusage: telarion"},
      {{"--frob"}, 2, "", "telarion: unexpected argument '--frob'\nusage:"},
      {{"--gen", "P", "--dialect", "cobol"}, 2, "", "telarion: unknown dialect 'cobol'\nusage:"},
      {{"--dialect", "dbase"}, 2, "", "telarion: --dialect and --dir go with --gen\nusage:"},
      {{"--gen", "P", "--dir", "nowhere"}, 2, "", "telarion: nowhere: no such directory\n"},
      {{"--help"}, 0, "usage: telarion", ""},
      {{"--version"}, 0, "Telarion V2.00\n", ""},
  };
  th_writefile("JUNK.TLF", "not a project at all");
  for (auto &c : cases) {
    th_batchresult r = th_batch(c.args);
    EXPECT_EQ(r.rc, c.rc) << c.args[0];
    EXPECT_EQ(r.out.substr(0, strlen(c.out)), c.out) << r.out;
    EXPECT_EQ(r.err.substr(0, strlen(c.err)), c.err) << r.err;
    if (!*c.out) {
      EXPECT_EQ(r.out, "");
    }
    if (!*c.err) {
      EXPECT_EQ(r.err, "");
    }
  }
  EXPECT_EQ(th_batch({}).rc, -1);
}

/* Output that cannot be written (a full disk behind standard output)
** fails the run, with the reason on standard error. */
TEST(HarbourBatch, AnOutputThatCannotBeWrittenFailsTheRun) {
  th_reset();
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  twoscreens();
  FILE *fp = fopen("P.TLF", "wb");
  f_writeproject(fp);
  fclose(fp);
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--gen", "P"}, {"--help"}, {"--version"}}) {
    SCOPED_TRACE(args[0]);
    std::vector<char *> argv{(char *)"telarion"};
    for (auto &a : args) argv.push_back(a.data());
    FILE *full = fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    char *eb = nullptr;
    size_t en = 0;
    FILE *err = open_memstream(&eb, &en);
    int rc = main_batch((int)argv.size(), argv.data(), full, err);
    fclose(full);
    fclose(err);
    std::string e(eb, en);
    free(eb);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(e, "telarion: standard output: No space left on device\n");
  }
}

/* Memory that runs out anywhere in the read or the generation ends the
** run with exit code 1 and error 200 on standard error: never a wait for
** a key, never a message box.  Each allocation fails in turn, until a
** run needs fewer than the one armed. */
TEST(HarbourBatch, EachAllocationFailingInTurnEndsTheRunWithoutAWait) {
  th_reset();
  th_writefile("CUSTOMER.DBF", th_readfile(th_srcdir() + "/tests/data/CUSTOMER.DBF"));
  FILE *dbf = fopen("CUSTOMER.DBF", "rb");
  ASSERT_NE(dbf, nullptr);
  ASSERT_EQ(f_readdbfhdr(dbf, "CUSTOMER", "CUSTOMER.DBF"), 0);
  fclose(dbf);
  twoscreens();
  th_addfield(1, 12, 5, "CUSTOMER->ZIP", 5);
  std::string project = projectbytes(), table = th_readfile("CUSTOMER.DBF");
  int n = 1;
  for (;; n++) {
    SCOPED_TRACE(n);
    th_reset();
    th_writefile("P.TLF", project);
    th_writefile("CUSTOMER.DBF", table);
    th_writefile("NONAME.FMT", "old");
    p_allocfailat(n);
    th_batchresult r = th_gen("P");
    int rc = r.rc;
    EXPECT_NE(rc, -1) << "the program ended";
    const std::string &o = r.out, &e = r.err;
    if (p_allocfailpending() > 0) {
      EXPECT_EQ(rc, 0) << e;
      EXPECT_EQ(o, "NONAME.FMT: 1 page, 1 field, 0 boxes\nHB.FMT: 1 page, 1 field, 1 box\n");
      EXPECT_GT(n, 5) << "the read and the generation allocate";
      break;
    }
    ASSERT_LT(n, 1000);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(e.find("Not enough memory for operation."), std::string::npos) << e;
    if (o.empty()) {
      EXPECT_EQ(th_readfile("NONAME.FMT"), "old") << "nothing generated from a part";
    }
  }
}

/* Names from the file are printed and logged as text: control bytes
** escaped, bytes above 127 as the UTF-8 of the code page. */
TEST(HarbourBatch, NamesWithControlBytesAreEscaped) {
  th_reset();
  snprintf(u_screens[0].name, sizeof u_screens[0].name, "\x1b[2J");
  th_addfield(1, 1, 5, "CUST->NAM\x90\x07", 5);
  FILE *fp = fopen("P.TLF", "wb");
  f_writeproject(fp);
  fclose(fp);
  th_batchresult r = th_batch({"--gen", "P"});
  EXPECT_EQ(r.rc, 0) << r.err;
  std::string log =
      "Screen name '\\x1b[2J' cannot be used. Screen renamed 'SCREEN1'.\n"
      "Database 'CUST' is undefined. Using old definition for 'CUST->NAM\xc3\x89\\x07' in screen "
      "'SCREEN1'.\n";
  EXPECT_EQ(r.err, log);
  EXPECT_EQ(th_readfile("P.ERR"), log);
  for (char c : r.err + r.out) EXPECT_TRUE(c == '\n' || (unsigned char)c >= 0x20) << (int)c;
}

/* A file cut exactly between two of its lists is no whole project
** either: only the end mark of the list of screens makes a file whole. */
TEST(HarbourBatch, AFileCutBetweenItsListsWritesNothing) {
  th_reset();
  std::string whole = th_readfile(th_srcdir() + "/examples/CUSTEDIT.TLF");
  ASSERT_EQ(whole.size(), 942u);
  th_writefile("CUSTOMER.DBF", th_readfile(th_srcdir() + "/examples/CUSTOMER.DBF"));
  for (size_t cut : {16u, 48u, 50u}) {
    SCOPED_TRACE(cut);
    th_writefile("CUT.TLF", whole.substr(0, cut));
    th_batchresult r = th_batch({"--gen", "CUT"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("telarion: CUT.TLF: the file ends before its end mark"), std::string::npos)
        << r.err;
    EXPECT_FALSE(th_exists("NONAME.FMT"));
  }
  th_writefile("CUT.TLF", whole);
  EXPECT_EQ(th_batch({"--gen", "CUT"}).rc, 0);
}

TEST(HarbourBatch, TheProgramFromAShell) {
  th_reset();
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  std::string prog = std::string(self).substr(0, std::string(self).rfind('/')) + "/telarion";
  ASSERT_EQ(access(prog.c_str(), X_OK), 0) << prog;
  twoscreens();
  FILE *fp = fopen("PROJ.TLF", "wb");
  f_writeproject(fp);
  fclose(fp);
  /* no terminal at all: stdin from /dev/null, output into a pipe */
  std::string cmd = "'" + prog + "' --gen PROJ </dev/null 2>&1; echo rc=$?";
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  size_t k;
  while ((k = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, k);
  pclose(p);
  EXPECT_EQ(out, "NONAME.FMT: 1 page, 1 field, 0 boxes\nHB.FMT: 1 page, 0 fields, 1 box\nrc=0\n");
  EXPECT_EQ(th_readfile("HB.FMT").rfind("__mvPrivate( \"TELAR_SB\" )\n", 0), 0u);
  /* a run whose output cannot be written exits 1 */
  cmd = "'" + prog + "' --help >/dev/full 2>/dev/null; echo rc=$?";
  p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  out.clear();
  while ((k = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, k);
  pclose(p);
  EXPECT_EQ(out, "rc=1\n");
}
