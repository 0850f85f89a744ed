/* test_harbour.cpp: a corpus of designs generated in the Harbour dialect,
** compiled with a real Harbour and run at 80 x 25 in tmux; every page is
** compared cell for cell with Telarion's own design area.  Where no
** Harbour is found (TELARION_HARBOUR, or ../shared/harbour beside the
** repository) the test reports itself skipped. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/filemenu.h"
#include "design/field.h"
#include "design/model.h"
#include "files/fmtgen.h"
#include "tests/harbour_corpus.h"
#include "tests/harness.h"
#include "ui/canvas.h"
#include "ui/window.h"

namespace {

using namespace corpus;

/* ---- running it -------------------------------------------------------- */

std::string run(const std::string &cmd) {
  std::string out;
  FILE *p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

int runrc(const std::string &cmd, std::string *out) {
  FILE *p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  return pclose(p);
}

std::string joincells(const std::vector<std::string> &v) {
  std::string s;
  for (auto &c : v) s += c;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

/* what the page should show: Telarion's design area, with the value the
** program gave each field in the cells of its display length */
std::vector<std::string> expected(scrinfo *scr, int p) {
  u_scrptr = scr;
  u_pageptr = &scr->pages[p];
  s_showpage();
  std::vector<std::string> rows;
  for (int y = 0; y < s_rows(); y++) {
    std::vector<std::string> v = th_cells(th_text(1, y + 1, 80));
    for (const fldinfo *f = u_pageptr->fields; f; f = f->next) {
      if (f->row != y) continue;
      const column *c = findcol(f->name);
      for (int i = 0; i < f->displen && f->col + i < 80; i++)
        v[f->col + i] = std::string(1, c->shown[i]);
    }
    rows.push_back(joincells(v));
  }
  return rows;
}

struct tmux {
  std::string sock;
  /* the server goes whatever way the test ends */
  ~tmux() { run(cmd("kill-server")); }
  std::string cmd(const std::string &args) { return "tmux -L " + sock + " " + args; }
  std::vector<std::string> capture() {
    std::string s = run(cmd("capture-pane -p -t hb"));
    std::vector<std::string> rows;
    size_t start = 0;
    while (start <= s.size() && rows.size() < 25) {
      size_t nl = s.find('\n', start);
      if (nl == std::string::npos) nl = s.size();
      rows.push_back(joincells(th_cells(s.substr(start, nl - start))));
      start = nl + 1;
    }
    while (rows.size() < 25) rows.push_back("");
    return rows;
  }
  /* polls until the test holds or the deadline passes */
  template <typename T>
  bool waitfor(T test, std::vector<std::string> *seen, int seconds = 30) {
    time_t end = time(nullptr) + seconds;
    for (;;) {
      *seen = capture();
      if (test(*seen)) return true;
      if (time(nullptr) > end) return false;
      usleep(100 * 1000);
    }
  }
};

std::string show(const std::vector<std::string> &rows) {
  std::string s;
  for (size_t i = 0; i < rows.size(); i++) s += std::to_string(i) + "|" + rows[i] + "\n";
  return s;
}

}  // namespace

TEST(Harbour, CorpusCompilesAndShowsEveryPageAsDesigned) {
  th_reset();
  std::string hb = th_harbourdir();
  if (hb.empty()) GTEST_SKIP() << "no Harbour (TELARION_HARBOUR or ../shared/harbour)";
  if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";

  buildcorpus();
  int nscreens = u_scrsdefined;
  ASSERT_GE(nscreens, 12);

  /* every screen's file, and the program that includes them all */
  std::string prg =
      "FIELD NAME, AGE, BORN, OK, NOTES\n"
      "MEMVAR MNAME, MCOUNT, MDAY, MFLAG, GetList\n"
      "PROCEDURE Main()\n"
      "   LOCAL aStruct := { { \"NAME\", \"C\", 20, 0 }, { \"AGE\", \"N\", 3, 0 }, ;\n"
      "      { \"BORN\", \"D\", 8, 0 }, { \"OK\", \"L\", 1, 0 }, { \"NOTES\", \"M\", 10, 0 } }\n"
      "   LOCAL cAlias\n"
      "   PUBLIC GetList := {}\n"
      "   PRIVATE MNAME := Replicate( \"#\", 10 ), MCOUNT := 99999, ;\n"
      "      MDAY := 0d19991231, MFLAG := .T.\n"
      "   FOR EACH cAlias IN { \"SALES\", \"CUST\" }\n"
      "      dbCreate( cAlias, aStruct )\n"
      "      USE ( cAlias ) NEW EXCLUSIVE\n"
      "      APPEND BLANK\n"
      "      FIELD->NAME := Replicate( \"#\", 20 )\n"
      "      FIELD->AGE := 999\n"
      "      FIELD->BORN := 0d19991231\n"
      "      FIELD->OK := .T.\n"
      /* a memo holds more than its ten cells show */
      "      FIELD->NOTES := Replicate( \"#\", 30 )\n"
      "   NEXT\n";
  std::string procs;
  for (int i = 0; i < nscreens; i++) {
    scrinfo *s = &u_screens[i];
    std::string file = std::string(s->name) + ".FMT";
    FILE *fp = fopen(file.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    f_fmtscreenas(fp, s, F_HARBOUR, nullptr);
    fclose(fp);
    prg += "   " + std::string(s->name) + "()\n";
    procs += "PROCEDURE " + std::string(s->name) + "()\n#include \"" + file + "\"\n   RETURN\n";
  }
  prg += "   CLS\n   @ 0, 0 SAY \"CORPUS DONE\"\n   Inkey( 0 )\n   RETURN\n" + procs;
  th_writefile("corpus.prg", prg);

  std::string out;
  int rc = runrc("'" + hb + "/bin/hbmk2' -q -w3 -es2 -gttrm corpus.prg", &out);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  ASSERT_EQ(access("corpus", X_OK), 0) << out;

  /* the program in tmux at 80 x 25 */
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  tmux t{"telhb" + std::to_string(getpid())};
  run(t.cmd("kill-server"));
  std::string start = t.cmd("-f /dev/null new-session -d -s hb -x 80 -y 25 \"cd '" +
                            std::string(cwd) +
                            "' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm ./corpus; "
                            "echo PROGRAM ENDED; sleep 60\"");
  /* a server that did not come up is tried again */
  int started = -1;
  for (int i = 0; i < 3 && started != 0; i++) started = system(start.c_str());
  ASSERT_EQ(started, 0);
  std::vector<std::string> seen;
  int pages = 0;
  for (int i = 0; i < nscreens; i++) {
    scrinfo *s = &u_screens[i];
    for (int p = 0; p < s->pagecount; p++) {
      std::vector<std::string> want = expected(s, p);
      bool same = t.waitfor(
          [&](const std::vector<std::string> &rows) {
            for (int y = 0; y < s_rows(); y++)
              if (rows[y] != want[y]) return false;
            return true;
          },
          &seen);
      EXPECT_TRUE(same) << s->name << " page " << p + 1 << "\nwanted:\n"
                        << show(want) << "seen:\n"
                        << show(seen);
      pages++;
      if (strcmp(s->name, "VALCHECK") == 0 && same) {
        /* the message shows while its field is edited; a value out of
        ** range is refused with the error text */
        EXPECT_TRUE(t.waitfor(
            [](const std::vector<std::string> &r) {
              return r[24].find("Count please") != std::string::npos;
            },
            &seen))
            << show(seen);
        run(t.cmd("send-keys -t hb Enter"));
        EXPECT_TRUE(t.waitfor(
            [](const std::vector<std::string> &r) {
              return r[24].find("Out of range") != std::string::npos;
            },
            &seen))
            << show(seen);
        run(t.cmd("send-keys -t hb Home C-y 5 Enter"));
        /* accepted: the read ends with the last field */
        EXPECT_TRUE(t.waitfor(
            [](const std::vector<std::string> &r) { return r[0] == "CORPUS DONE"; }, &seen))
            << show(seen);
        continue;
      }
      /* PgDn: the next page; Esc leaves the form, whatever its checks */
      run(t.cmd(p + 1 < s->pagecount ? "send-keys -t hb PgDn" : "send-keys -t hb Escape"));
    }
  }
  EXPECT_TRUE(t.waitfor(
      [](const std::vector<std::string> &r) { return r[0] == "CORPUS DONE"; }, &seen))
      << show(seen);
  run(t.cmd("send-keys -t hb Escape"));
  run(t.cmd("kill-server"));
  EXPECT_GE(pages, 17);
}
