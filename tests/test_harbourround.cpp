/* test_harbourround.cpp: format files written as xBase programmers write
** their screens are imported, generated in the Harbour dialect, and run
** beside the original statements, each compiled with the same small
** program; after the same keys every cell of rows 0 to 23 and the cursor
** must be the same, apart from the cells only statements left out paint.
** Where no Harbour is found (TELARION_HARBOUR, or ../shared/harbour
** beside the repository) the test reports itself skipped. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cmd/filemenu.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/fmtimport.h"
#include "files/memvar.h"
#include "tests/harness.h"
#include "ui/keys.h"

namespace {

std::string run(const std::string &cmd, int *rc = nullptr) {
  std::string out;
  FILE *p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int r = pclose(p);
  if (rc) *rc = r;
  return out;
}

/* the rows of a tmux pane as cells, and its cursor */
struct screen {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> colours; /* the rows with their colour changes */
  std::string cursor;
};

struct tmux {
  std::string sock;
  ~tmux() { run(cmd("kill-server")); }
  std::string cmd(const std::string &args) { return "tmux -L " + sock + " " + args; }
  screen capture(size_t rows = S_DEFROWS) {
    screen s;
    std::string text = run(cmd("capture-pane -p -t hb"));
    size_t start = 0;
    while (s.rows.size() < rows) {
      size_t nl = text.find('\n', start);
      if (nl == std::string::npos) nl = text.size();
      s.rows.push_back(th_cells(start <= text.size() ? text.substr(start, nl - start) : ""));
      start = nl + 1;
    }
    s.cursor = run(cmd("display -p -t hb '#{cursor_x},#{cursor_y}'"));
    std::string esc = run(cmd("capture-pane -e -p -t hb"));
    start = 0;
    while (s.colours.size() < rows && start <= esc.size()) {
      size_t nl = esc.find('\n', start);
      if (nl == std::string::npos) nl = esc.size();
      s.colours.push_back(esc.substr(start, nl - start));
      start = nl + 1;
    }
    return s;
  }
  bool start(const std::string &dir, const std::string &prog) {
    run(cmd("kill-server"));
    std::string c = cmd("-f /dev/null new-session -d -s hb -x 80 -y 25 \"cd '" + dir +
                        "' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm ./" + prog +
                        "; echo PROGRAM ENDED; sleep 60\"");
    for (int i = 0; i < 3; i++)
      if (system(c.c_str()) == 0) return true;
    return false;
  }
  /* waits for text on the screen, then for the screen to stay still */
  screen settle(const std::string &text, size_t rows = S_DEFROWS) {
    time_t end = time(nullptr) + 30;
    screen s = capture(rows), last;
    for (;;) {
      std::string all;
      for (auto &r : s.rows)
        for (auto &c : r) all += c;
      if (all.find(text) != std::string::npos) {
        usleep(200 * 1000);
        last = capture(rows);
        if (last.rows == s.rows && last.cursor == s.cursor) return s;
      }
      if (time(nullptr) > end) return s;
      usleep(100 * 1000);
      s = capture(rows);
    }
  }
};

std::string show(const screen &s) {
  std::string out;
  for (size_t y = 0; y < s.rows.size(); y++) {
    out += std::to_string(y) + "|";
    for (auto &c : s.rows[y]) out += c;
    out += "\n";
  }
  return out + "cursor " + s.cursor;
}

/* the memory variables the files use, as the program declares them */
void definitions() {
  const struct {
    const char *name;
    char type;
    int len;
  } mem[] = {{"MNAME", 'C', 10}, {"MCOUNT", 'N', 5}, {"MDAY", 'D', 8},   {"MFLAG", 'L', 1},
             {"MCODE", 'C', 3},  {"MPHONE", 'C', 10}, {"MCPF", 'C', 11}, {"MDESC", 'C', 60},
             {"MCOST", 'N', 10}};
  int k = 1;
  for (auto &m : mem) {
    memset(&u_memvars[k], 0, sizeof u_memvars[k]);
    snprintf(u_memvars[k].name, sizeof u_memvars[k].name, "%s", m.name);
    u_memvars[k].type = m.type;
    u_memvars[k].len = (unsigned char)m.len;
    k++;
  }
  u_dbfiles[0].nfields = (short)k;
}

/* the same small program around either file: the screen cleared, as a
** program clears it before its screen code */
std::string program(const std::string &fmt) {
  return "MEMVAR MNAME, MCOUNT, MDAY, MFLAG, MCODE, MPHONE, MCPF, MDESC, MCOST, GetList\n"
         "PROCEDURE Main()\n"
         "   PUBLIC GetList := {}\n"
         "   PRIVATE MNAME := Replicate( \"#\", 10 ), MCOUNT := 99999, ;\n"
         "      MDAY := 0d19991231, MFLAG := .T., MCODE := \"SOL\", ;\n"
         "      MPHONE := \"5551234567\", MCPF := \"12345678901\", ;\n"
         "      MDESC := Replicate( \"d\", 60 ), MCOST := 1234.5\n"
         "   SET SCOREBOARD OFF\n"
         "   CLS\n"
         "   FORM()\n"
         "   CLS\n"
         "   @ 0, 0 SAY \"FORM DONE\"\n"
         "   Inkey( 0 )\n"
         "   RETURN\n"
         "PROCEDURE FORM()\n"
         "#include \"" + fmt + "\"\n"
         "   RETURN\n";
}

/* the text of a screen, its rows one line each */
std::string alltext(const screen &s) {
  std::string all;
  for (auto &r : s.rows) {
    for (auto &c : r) all += c;
    all += "\n";
  }
  return all;
}

/* the current screen generated in the Harbour dialect as BACK.FMT, and
** back.prg around it compiled with every warning an error */
void compileback(const std::string &hb, std::string *back) {
  *back = th_capture([](FILE *fp) { f_fmtscreenas(fp, u_scrptr, F_HARBOUR, nullptr); });
  th_writefile("BACK.FMT", *back);
  th_writefile("back.prg", program("BACK.FMT"));
  int rc = 0;
  std::string out = run("'" + hb + "/bin/hbmk2' -q -w3 -es2 -gttrm back.prg", &rc);
  ASSERT_EQ(rc, 0) << out << "\n" << *back;
}

struct sample {
  const char *file;                /* as typed at the import, extension and all */
  const char *shown;               /* text on the screen once it is up */
  std::vector<std::string> keys;   /* then typed */
  const char *after;               /* text on the screen after them */
  std::vector<std::vector<int>> leftout; /* row, first and last column */
  size_t rows = S_DEFROWS;         /* the rows compared */
};

}  // namespace

/* Harbour and tmux found, or the test skipped; the model reset with the
** memory variables the files use, in a folder of its own (cwd) */
struct HarbourRound : ::testing::Test {
  std::string hb;
  char cwd[1024];
  void SetUp() override {
    th_reset();
    hb = th_harbourdir();
    if (hb.empty()) GTEST_SKIP() << "no Harbour (TELARION_HARBOUR or ../shared/harbour)";
    if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
    definitions();
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  }
};

TEST_F(HarbourRound, ImportedScreensRunAsTheirOriginals) {
  const sample samples[] = {
      {"CLEARGET.FMT", "Day:", {"a", "b"}, "AB", {}},
      {"LINES.FMT", "Customers", {"1"}, "1", {{20, 50, 59}, {21, 2, 2}}},
      {"ADDREAD.FMT", "First part", {"a", "b", "Enter"}, "Second part", {}},
      {"COLORS.FMT", "Answer", {"S", "Enter"}, "Count", {}},
      /* keywords after blanks and continuations */
      {"KEYWORDS.FMT", "Costo", {"a", "Enter", "7", "Enter"}, "Moneda", {}},
      /* R templates wider than their fields, typed into */
      {"PHONE.FMT", "Telefono", {"2125550199", "987"}, "(212) 555-0199", {}},
      /* scroll widths in pictures keep the screen 80 columns wide */
      {"SCROLL.FMT", "Descripcion", {"x", "y", "Enter", "z"}, "Z", {}},
      /* row 24 used: the form runs in a terminal of 25 rows */
      {"FRAME24.FMT", "Ayuda", {"a", "Enter", "1"}, "Cuenta", {}, S_DEFROWS + 1},
      /* a program's READs build one screen */
      {"CUSTPROG.PRG", "Code", {"abc", "x", "Enter"}, "Count", {}},
      /* colours set for what follows: text, boxes and lines in them */
      {"COLORSET.FMT", "Fecha", {"0101"}, "01/01/99", {}},
  };
  /* each sample on its own: one that fails does not hide the others */
  auto one = [&](const sample &sm) {
    SCOPED_TRACE(sm.file);
    th_reset();
    definitions();
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string file = sm.file, name = file.substr(0, file.find('.'));
    std::string orig = th_readfile(th_srcdir() + "/tests/data/imports/" + file);
    ASSERT_FALSE(orig.empty());
    /* a program is included under a name of a format file */
    th_writefile(name + ".FMT", orig);
    th_writefile(file, orig);
    /* import, then generate in the Harbour dialect */
    th_type(file);
    th_keys({K_ENTER, K_ENTER});
    ASSERT_EQ(th_run(f_importfmt), TH_RETURNED);
    ASSERT_STREQ(u_scrptr->impfrom, "") << th_readfile(name + ".ERR");
    std::string back;
    ASSERT_NO_FATAL_FAILURE(compileback(hb, &back));
    th_writefile("orig.prg", program(name + ".FMT"));
    int rc = 0;
    std::string out = run("'" + hb + "/bin/hbmk2' -q -gttrm orig.prg", &rc);
    ASSERT_EQ(rc, 0) << out;

    screen seen[2];
    for (int k = 0; k < 2; k++) {
      tmux t{"telrt" + std::to_string(getpid()) + std::to_string(k)};
      ASSERT_TRUE(t.start(cwd, k == 0 ? "orig" : "back"));
      t.settle(sm.shown, sm.rows);
      for (auto &key : sm.keys) run(t.cmd("send-keys -t hb " + key));
      seen[k] = t.settle(sm.after, sm.rows);
      /* the screen the keys lead to, not one the wait gave up on */
      EXPECT_NE(alltext(seen[k]).find(sm.after), std::string::npos)
          << (k ? "generated" : "original");
    }
    ASSERT_EQ(seen[0].rows.size(), sm.rows);
    /* the cells only statements left out paint are no part of it; the
    ** other rows have the same colours too, but for rows with fields (a
    ** GET that CLEAR GETS made a SAY keeps the GET's colours there) */
    std::vector<bool> fieldrow(sm.rows, false);
    for (int pg = 0; pg < u_scrptr->pagecount; pg++)
      for (const fldinfo *f = u_scrptr->pages[pg].fields; f; f = f->next)
        if (f->row < sm.rows) fieldrow[f->row] = true;
    for (auto &l : sm.leftout)
      for (int x = l[1]; x <= l[2]; x++)
        for (screen &s : seen) s.rows[(size_t)l[0]][(size_t)x] = "?";
    EXPECT_EQ(show(seen[1]), show(seen[0])) << "generated:\n" << back;
    for (size_t y = 0; y < seen[0].colours.size() && y < seen[1].colours.size(); y++) {
      bool out = fieldrow[y];
      for (auto &l : sm.leftout) out |= l[0] == (int)y;
      if (!out) {
        EXPECT_EQ(seen[1].colours[y], seen[0].colours[y]) << "row " << y << "\n" << back;
      }
    }
  };
  for (const sample &sm : samples) one(sm);
}

/* Paging back in the generated form: a page that keeps the one before
** shows both again when PgUp comes back to it, and no more. */
TEST_F(HarbourRound, PagingBackToAPageThatKeepsTheOneBefore) {
  th_writefile("THREE.FMT",
               "CLEAR\n"
               "@ 1, 2 SAY \"Part one\" GET M->MNAME\n"
               "READ\n"
               "@ 3, 2 SAY \"Part two\" GET M->MDAY\n"
               "READ\n"
               "CLEAR\n"
               "@ 5, 2 SAY \"Part three\" GET M->MCOUNT\n"
               "READ\n");
  th_type("THREE");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run(f_importfmt), TH_RETURNED);
  ASSERT_EQ(u_scrptr->pagecount, 3);
  ASSERT_EQ(u_scrptr->pages[1].keep, 1);
  std::string back;
  ASSERT_NO_FATAL_FAILURE(compileback(hb, &back));

  tmux t{"telpb" + std::to_string(getpid())};
  ASSERT_TRUE(t.start(cwd, "back"));
  struct {
    const char *keys, *shown;
    bool one, two, three;
  } steps[] = {{"", "Part one", true, false, false},
               {"Enter", "Part two", true, true, false},
               {"Enter", "Part three", false, false, true},
               {"PageUp", "Part two", true, true, false},
               {"PageUp", "Part one", true, false, false},
               {"Enter", "Part two", true, true, false}};
  for (auto &st : steps) {
    if (*st.keys) run(t.cmd(std::string("send-keys -t hb ") + st.keys));
    std::string all = alltext(t.settle(st.shown));
    SCOPED_TRACE(std::string("after ") + st.keys + ":\n" + all + "\n" + back);
    EXPECT_EQ(all.find("Part one") != std::string::npos, st.one);
    EXPECT_EQ(all.find("Part two") != std::string::npos, st.two);
    EXPECT_EQ(all.find("Part three") != std::string::npos, st.three);
  }
}

/* A form larger than the terminal: under Harbour's terminal driver
** SetMode() may say it succeeded and change nothing, so the form tests
** the size again and says what it needs instead of drawing what does
** not fit.  Here 25 rows and the message row below them, in 80 x 25. */
TEST_F(HarbourRound, AFormLargerThanTheTerminalSaysWhatItNeeds) {
  th_writefile("TALL.FMT",
               "@ 0, 0 TO 24, 79 DOUBLE\n"
               "@ 3, 4 SAY \"Name:\" GET MNAME MESSAGE \"the name\"\n"
               "@ 24, 2 SAY \" F1 Help \"\n"
               "READ\n");
  th_type("TALL");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run(f_importfmt), TH_RETURNED);
  ASSERT_EQ(u_scrptr->rows, 25);
  std::string back;
  ASSERT_NO_FATAL_FAILURE(compileback(hb, &back));
  tmux t{"teltl" + std::to_string(getpid())};
  ASSERT_TRUE(t.start(cwd, "back"));
  std::string all = alltext(t.settle("This form needs", S_DEFROWS + 1));
  EXPECT_NE(all.find("This form needs a screen of 26 rows and 80 columns."), std::string::npos)
      << all << back;
  EXPECT_EQ(all.find("Name:"), std::string::npos) << all;
  /* the alert closed, the form ends as Esc ends it */
  run(t.cmd("send-keys -t hb Enter"));
  all = alltext(t.settle("FORM DONE"));
  EXPECT_NE(all.find("FORM DONE"), std::string::npos) << all;
}
