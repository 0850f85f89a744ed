/* test_gencmd.cpp: Gen FMT and --gen replacing a format file: the old
** content kept as NAME.FMT.BAK, the question over a file an import did
** not read whole, the old file kept when memory runs out, and the
** warnings of a run */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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
