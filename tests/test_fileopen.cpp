/* test_fileopen.cpp: checked opening, the fatal stop, the status window
** and the checked close */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

#include "app/main.h"
#include "cmd/dbfmenu.h"
#include "cmd/filemenu.h"
#include "cmd/fileopen.h"
#include "files/file.h"
#include "tests/harness.h"
#include "ui/keys.h"

namespace {

/* Runs fn until it waits for a key that is not there and returns the
** screen it left: the message box it shows stands on it. */
std::string waitscreen(const std::function<void()> &fn) {
  int rc = th_run(fn);
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
  return th_screen();
}

/* Opens path and returns the stream with every key of keys queued,
** expecting the call to return. */
FILE *openwith(const char *path, const char *mode, int ask, std::initializer_list<int> keys) {
  th_keys(keys);
  FILE *fp = nullptr;
  char buf[256];
  snprintf(buf, sizeof buf, "%s", path);
  EXPECT_EQ(th_run([&] { fp = f_dosfopen(buf, mode, ask); }), TH_RETURNED);
  EXPECT_STREQ(buf, path) << "path text changed";
  return fp;
}

struct Case {
  const char *what;
  const char *path;
  const char *mode;
  int ask;
  const char *message; /* the message shown, or null when the file opens */
};

}  // namespace

TEST(FileOpen, OutcomesByExistenceAndMode) {
  const Case cases[] = {
      {"missing dir, read", "nodir/X.DBF", "rb", 0, "Path contains non existing directory."},
      {"missing dir, write", "nodir/X.TLF", "wb", 1, "Path contains non existing directory."},
      {"missing file in a dir", "sub/X.DBF", "rb", 0, "File does not exist."},
      {"missing file, no dir", "X.DBF", "rt", 0, "File does not exist."},
      {"read-update on a missing file", "X.DBF", "r+b", 0, "Unable to open file."},
      {"existing file, case-blind read", "sub/old.txt", "rb", 0, nullptr},
      {"write creates without a question", "NEW.TLF", "wb", 1, nullptr},
      {"append creates without a question", "sub/NEW.LOG", "a", 1, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    th_reset();
    ASSERT_EQ(mkdir("sub", 0755), 0);
    th_writefile("sub/OLD.TXT", "old");
    char buf[64];
    snprintf(buf, sizeof buf, "%s", c.path);
    if (c.message) {
      std::string scr = waitscreen([&] { f_dosfopen(buf, c.mode, c.ask); });
      EXPECT_NE(scr.find(c.message), std::string::npos) << scr;
      EXPECT_STREQ(buf, c.path);
      /* the key closes the message; nothing is open or created */
      th_reset();
      ASSERT_EQ(mkdir("sub", 0755), 0);
      EXPECT_EQ(openwith(c.path, c.mode, c.ask, {K_ENTER}), nullptr);
      EXPECT_FALSE(th_exists(c.path));
      EXPECT_EQ(p_scriptpending(), 0) << "one message, one key";
    } else {
      FILE *fp = openwith(c.path, c.mode, c.ask, {});
      ASSERT_NE(fp, nullptr);
      fclose(fp);
      if (c.mode[0] != 'r') {
        EXPECT_TRUE(th_exists(c.path)) << "created";
      }
      EXPECT_EQ(th_screen().find("Overwrite"), std::string::npos);
    }
  }
}

TEST(FileOpen, OverwriteQuestion) {
  th_reset();
  th_writefile("OLD.TLF", "old contents");
  char name[] = "OLD.TLF";
  std::string scr = waitscreen([&] { f_dosfopen(name, "wb", 1); });
  size_t at = scr.find("File exists. Overwrite ?");
  ASSERT_NE(at, std::string::npos) << scr;
  /* Yes is highlighted first */
  std::string line12 = th_line(12);
  size_t yes = line12.find("Yes");
  ASSERT_NE(yes, std::string::npos);
  int col = 0;
  for (int x = 1; x <= 80; x++)
    if (th_text(x, 12, 3) == "Yes") col = x;
  ASSERT_GT(col, 0);
  EXPECT_EQ(th_attr(col, 12), u_def.selattr);

  /* No and Esc leave the file as it was */
  th_reset();
  th_writefile("OLD.TLF", "old contents");
  EXPECT_EQ(openwith("OLD.TLF", "wb", 1, {K_LEFT, K_ENTER}), nullptr);
  EXPECT_EQ(th_readfile("OLD.TLF"), "old contents");
  EXPECT_EQ(openwith("OLD.TLF", "wb", 1, {K_ESC}), nullptr);
  EXPECT_EQ(th_readfile("OLD.TLF"), "old contents");

  /* Yes opens and truncates it */
  FILE *fp = openwith("OLD.TLF", "wb", 1, {K_ENTER});
  ASSERT_NE(fp, nullptr);
  fclose(fp);
  EXPECT_EQ(th_readfile("OLD.TLF"), "");

  /* without ask there is no question */
  th_writefile("OLD.TLF", "x");
  fp = openwith("OLD.TLF", "wt", 0, {});
  ASSERT_NE(fp, nullptr);
  fclose(fp);

  /* a name in other letter case is the same file: it is asked about and
  ** written, and no second file appears beside it */
  th_reset();
  th_writefile("OLD.TLF", "old contents");
  EXPECT_EQ(openwith("old.tlf", "wb", 1, {K_ESC}), nullptr);
  EXPECT_FALSE(th_exists("old.tlf"));
  fp = openwith("old.tlf", "wb", 1, {K_ENTER});
  ASSERT_NE(fp, nullptr);
  fputs("new", fp);
  fclose(fp);
  EXPECT_FALSE(th_exists("old.tlf"));
  EXPECT_EQ(th_readfile("OLD.TLF"), "new");
}

/* A mount that goes away with the test, whatever the test does. */
struct Mount {
  std::string dir;
  bool on = false;
  explicit Mount(const char *d) {
    char cwd[4096];
    dir = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + d;
    mkdir(dir.c_str(), 0755);
    on = mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~Mount() {
    if (on) umount2(dir.c_str(), MNT_DETACH);
  }
};

/* A file that may not be written.  root passes every access(W_OK) test
** on a writable file system, so the file is put on a tmpfs remounted
** read-only; without the right to mount, a non-root user gets a file
** without write permission, and root has to skip. */
TEST(FileOpen, ReadOnlyFileRefusedBeforeTheQuestion) {
  th_reset();
  Mount ro("ro");
  th_writefile("ro/LOCKED.TLF", "keep");
  if (ro.on) {
    ASSERT_EQ(mount(nullptr, ro.dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  } else if (geteuid() != 0) {
    ASSERT_EQ(chmod("ro/LOCKED.TLF", 0444), 0);
  } else {
    GTEST_SKIP() << "root without the right to mount: no unwritable file to be had";
  }
  char name[] = "ro/LOCKED.TLF";
  std::string scr = waitscreen([&] { f_dosfopen(name, "wb", 1); });
  EXPECT_NE(scr.find("Access permission denied for file."), std::string::npos) << scr;
  EXPECT_EQ(scr.find("Overwrite"), std::string::npos);
  EXPECT_EQ(th_readfile("ro/LOCKED.TLF"), "keep");
}

TEST(FileOpen, AbortClearsAndExitsWithOne) {
  th_reset();
  p_textattr(0x1E);
  p_cputs("something on the screen");
  testing::internal::CaptureStdout();
  int rc = th_run([] { p_abort(); });
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(out, "****\n**** Program aborted due to unrecoverable errors. ****\n****\n");
  EXPECT_EQ(th_text(1, 1, 23), std::string(23, ' '));
  EXPECT_EQ(th_attr(1, 1), 7);
  EXPECT_EQ(th_attr(80, 25), 7);
}

/* The prompts for a file name offer the files of their kind: Down opens
** the list */
TEST(FileOpen, ThePromptsForAFileOfferTheirFiles) {
  struct {
    const char *name;
    void (*command)(void);
    const char *file, *title, *shown;
  } cases[] = {
      {"Read DBF", f_readdbfile, "PICKME.DBF", " Files *.DBF ", "PICKME"},
      {"Read TLF", f_readtlr, "PICKME.TLF", " Files *.TLF *.TLT ", "PICKME"},
      /* the text form's name with its extension, which the prompt does
      ** not add */
      {"Read TLF, text form", f_readtlr, "PICKME.TLT", " Files *.TLF *.TLT ", "PICKME.TLT"},
      {"Write As", f_writetlras, "PICKME.TLF", " Files *.TLF *.TLT ", "PICKME"},
      {"Import FMT", f_importfmt, "PICKME.FMT", " Files *.FMT *.PRG ", "PICKME"},
      {"Import FMT, a program", f_importfmt, "PICKME.PRG", " Files *.FMT *.PRG ", "PICKME.PRG"},
      {"Import Text", s_importtext, "PICKME.TXT", " Files *.TXT ", "PICKME.TXT"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    th_reset();
    th_writefile(c.file, "x");
    th_keys({K_DOWN});
    std::string screen = waitscreen(c.command);
    EXPECT_NE(screen.find(c.title), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::string(" ") + c.shown + " "), std::string::npos) << screen;
  }
}

TEST(FileOpen, StatusWindow) {
  th_reset();
  f_drawstatus("Read Telarion File Status");
  EXPECT_EQ((unsigned char)th_raw(15, 2, 1)[0], 201);
  EXPECT_EQ((unsigned char)th_raw(64, 7, 1)[0], 188);
  EXPECT_EQ(th_attr(15, 2), u_def.infoattr);
  EXPECT_NE(th_line(2).find(" Read Telarion File Status "), std::string::npos);
  EXPECT_EQ(th_attr(65, 8), 0) << "shadow";
  /* text goes to columns 17..62, lines 3..6, in infoattr, and scrolls */
  p_cputs("one\r\ntwo\r\nthree\r\nfour\r\nfive");
  EXPECT_EQ(th_text(17, 3, 3), "two");
  EXPECT_EQ(th_text(17, 6, 4), "five");
  EXPECT_EQ(th_attr(17, 6), u_def.infoattr);
  EXPECT_EQ(th_attr(62, 4), u_def.infoattr);
  EXPECT_EQ(th_text(16, 3, 1), " ");
  /* the margins inside the frame are the window's colour too */
  for (int y = 3; y <= 6; y++) {
    EXPECT_EQ(th_attr(16, y), u_def.infoattr) << y;
    EXPECT_EQ(th_attr(63, y), u_def.infoattr) << y;
  }
}

TEST(FileOpen, CheckedClose) {
  th_reset();
  FILE *fp = fopen("ok.bin", "wb");
  ASSERT_NE(fp, nullptr);
  fputs("data", fp);
  EXPECT_EQ(f_closechecked(fp), 0);
  fp = fopen("/dev/full", "wb");
  ASSERT_NE(fp, nullptr);
  fputs("data", fp);
  EXPECT_NE(f_closechecked(fp), 0);
}

/* A FIFO, a device, a link to either, or a directory is no file: it is
** refused at once with the message of an unopenable file, for reading
** and for writing, and nothing is created, truncated or replaced.  A
** FIFO that nobody writes would block an open for reading forever, so
** a hang ends the test through the alarm. */
TEST(FileOpen, OnlyRegularFilesOpenAndNothingBlocks) {
  th_reset();
  alarm(20);
  ASSERT_EQ(mkfifo("PIPE.FMT", 0644), 0);
  ASSERT_EQ(symlink("PIPE.FMT", "TOPIPE.TXT"), 0);
  /* a device node of the test's own: a fault must not touch the system's */
  bool dev = mknod("nulldev", S_IFCHR | 0666, makedev(1, 3)) == 0;
  ASSERT_EQ(symlink(dev ? "nulldev" : "PIPE.FMT", "DEV.TLF"), 0);
  ASSERT_EQ(mkdir("DIR.DBF", 0755), 0);
  for (const char *name : {"PIPE.FMT", "TOPIPE.TXT", "DEV.TLF", "DIR.DBF"})
    for (const char *mode : {"rt", "rb", "wt", "wb"}) {
      SCOPED_TRACE(std::string(name) + " " + mode);
      char buf[64];
      snprintf(buf, sizeof buf, "%s", name);
      std::string scr = waitscreen([&] { f_dosfopen(buf, mode, 1); });
      EXPECT_NE(scr.find("Unable to open file."), std::string::npos) << scr;
      EXPECT_EQ(scr.find("Overwrite"), std::string::npos) << "no question for what is no file";
      EXPECT_EQ(p_fopen(name, mode), nullptr);
    }
  /* TELAR.CFG, TELAR.HLP and the pick file are opened plainly: the same */
  ASSERT_EQ(mkfifo("TELAR.PIK", 0644), 0);
  EXPECT_EQ(p_fopen("TELAR.PIK", "rt"), nullptr);
  EXPECT_EQ(p_fopen("telar.pik", "rt"), nullptr) << "found by case-blind lookup, still refused";
  struct stat st;
  ASSERT_EQ(lstat("DEV.TLF", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat("PIPE.FMT", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  /* a regular file still opens, and opened for writing it is emptied */
  th_writefile("PLAIN.TXT", "old");
  FILE *fp = p_fopen("PLAIN.TXT", "wb");
  ASSERT_NE(fp, nullptr);
  fclose(fp);
  EXPECT_EQ(th_readfile("PLAIN.TXT"), "");
  alarm(0);
}
