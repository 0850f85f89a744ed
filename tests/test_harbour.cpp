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
#include "design/field.h"
#include "design/model.h"
#include "files/fmtgen.h"
#include "tests/harness.h"
#include "ui/window.h"

namespace {

/* ---- the corpus ------------------------------------------------------- */

/* the fields the program's tables and variables hold, and what each
** shows at run time: the test program fills every value so that its
** display is known */
struct column {
  const char *name;
  char type;
  int len;
  const char *shown; /* the display, cut to the display length */
};
const column cust[] = {
    {"NAME", 'C', 20, "####################"}, {"AGE", 'N', 3, "999"},
    {"BORN", 'D', 8, "12/31/99"},               {"OK", 'L', 1, "T"},
    {"NOTES", 'M', 10, "##########"},
};
const column mem[] = {
    {"MNAME", 'C', 10, "##########"}, {"MCOUNT", 'N', 5, "99999"},
    {"MDAY", 'D', 8, "12/31/99"},     {"MFLAG", 'L', 1, "T"},
};

const column *findcol(const char *name) {
  const char *f = strstr(name, "->");
  f = f ? f + 2 : name;
  for (auto &c : cust)
    if (strcmp(c.name, f) == 0) return &c;
  for (auto &c : mem)
    if (strcmp(c.name, f) == 0) return &c;
  return nullptr;
}

fldopts *mkopts(std::vector<std::string> s) {
  s.resize(S_NOPTS);
  size_t size = 0;
  for (auto &x : s) size += x.size() + 1;
  char *b = (char *)m_malloc(size);
  char *p = b;
  for (auto &x : s) {
    memcpy(p, x.c_str(), x.size() + 1);
    p += x.size() + 1;
  }
  return b;
}

void text(int row, int col, const char *t) {
  memcpy(&canvas[row][col], t, strlen(t));
  u_canvasdirty = 1;
}

fldinfo *field(int row, int col, const char *name, int action = 0, int displen = 0,
               std::vector<std::string> opts = {}, int aliasopt = 0) {
  const column *c = findcol(name);
  fldinfo *f = th_addfield(col, row, displen ? displen : c->len, name, c->len);
  f->type = c->type;
  f->action = (unsigned char)action;
  f->aliasopt = (unsigned char)aliasopt;
  if (!opts.empty()) f->opts = mkopts(opts);
  return f;
}

void box(int l, int t, int r, int b, int style) { th_addbox(l, t, r, b, style); }

/* a new screen, current, with its label on row 23 so that no two pages
** look alike */
void screen(const char *name, int genflags = 3, const char *alias = "") {
  s_compressscreen();
  scrinfo *s = &u_screens[u_scrsdefined];
  if (u_scrsdefined == 1 && u_screens[0].pages[0].texts == nullptr &&
      u_screens[0].pages[0].fields == nullptr && u_screens[0].pages[0].boxes == nullptr)
    s = &u_screens[0];
  else
    u_scrsdefined++;
  s_initscr(s, name, "");
  s->genflags = (unsigned char)genflags;
  snprintf(s->alias, sizeof s->alias, "%s", alias);
  u_scrptr = s;
  u_pageptr = &s->pages[0];
  s_blankscreencpy();
  text(23, 60, (std::string(name) + " page 1").c_str());
}

void page() {
  s_compressscreen();
  scrinfo *s = u_scrptr;
  s->pages[s->pagecount] = pageinfo{nullptr, nullptr, nullptr};
  s->curpage = s->pagecount++;
  u_pageptr = &s->pages[s->curpage];
  s_blankscreencpy();
  text(23, 60, (std::string(s->name) + " page " + std::to_string(s->pagecount)).c_str());
}

/* Every clause alone and together, every field and variable type, every
** alias option and generation flag, boxes of every size, pages with and
** without GET, text with quotes and code page 437 glyphs. */
void buildcorpus() {
  screen("TEXTS");
  text(0, 0, "Top left");
  text(0, 72, "TopRight");
  text(2, 4, "Say \"hi\" to all");
  text(3, 4, "it's \"quoted\"");
  text(4, 4, "all three: \" ' ] [");
  text(5, 4, "[brackets] and 'single'");
  text(7, 4, "Gl\x82hwein M\x81ller Espa\xa4ol \x9c 5 \xab\xbb \xf1 \xab\xac \xa8");
  text(8, 4, "\xb0\xb1\xb2\xdb \xc4\xb3\xcd\xba \xda\xbf\xc0\xd9 \xc9\xbb\xc8\xbc");
  text(10, 2, "inner   spaces    kept");
  text(22, 0, "x");

  screen("BOXES");
  box(0, 0, 79, 22, 1);
  box(2, 2, 3, 3, 0);
  box(6, 2, 8, 4, 1);
  box(10, 2, 40, 10, 0);
  text(5, 12, "inside a box");
  box(42, 2, 77, 3, 1);
  page();
  box(0, 0, 79, 23, 0);
  text(12, 30, "full single box");

  screen("TYPES");
  text(1, 2, "Name");
  field(1, 10, "CUST->NAME");
  text(2, 2, "Age");
  field(2, 10, "CUST->AGE");
  field(2, 20, "CUST->BORN");
  field(2, 30, "CUST->OK");
  field(3, 10, "CUST->NOTES");
  field(5, 10, "M->MNAME");
  field(5, 30, "M->MCOUNT", 0, 0, {"\"99999\""});
  field(6, 10, "M->MDAY");
  field(6, 30, "M->MFLAG");
  page();
  text(1, 2, "the same as SAY");
  field(2, 10, "CUST->NAME", 1);
  field(3, 10, "CUST->AGE", 1);
  field(3, 20, "CUST->BORN", 1);
  field(3, 30, "CUST->OK", 1);
  field(4, 10, "CUST->NOTES", 1);
  field(5, 10, "M->MNAME", 1);
  field(5, 30, "M->MCOUNT", 1, 0, {"\"99999\""});
  field(6, 10, "M->MDAY", 1);
  field(6, 30, "M->MFLAG", 1);

  screen("CLAUSES");
  field(0, 0, "CUST->NAME", 0, 0, {"\"@!\""});
  field(1, 0, "CUST->NAME", 0, 0, {"", "\"!\""});
  field(2, 0, "CUST->NAME", 0, 8);
  field(3, 0, "CUST->NAME", 0, 8, {"", "\"!\""});
  field(4, 0, "CUST->NAME", 0, 8, {"", "!"});
  field(5, 0, "CUST->NAME", 0, 6, {"\"@K\"", "\"!\""});
  field(6, 0, "CUST->AGE", 0, 0, {"\"999\"", "", "1"});
  field(7, 0, "CUST->AGE", 0, 0, {"", "", "", "100"});
  field(8, 0, "CUST->AGE", 0, 0, {"", "", "1", "100"});
  field(9, 0, "CUST->AGE", 0, 0, {"", "", "", "", "CUST->AGE > 0"});
  field(10, 0, "CUST->AGE", 0, 0, {"", "", "1", "100", "CUST->AGE <> 50", "\"1 to 100, not 50\""});
  field(11, 0, "CUST->NAME", 0, 0, {"", "", "", "", "!Empty( CUST->NAME )", "'Needed'"});
  field(12, 0, "CUST->NAME", 0, 0, {"", "", "", "", "", "\"error alone\""});
  field(13, 0, "CUST->BORN", 0, 0, {"", "", "CToD( \"01/01/90\" )", "Date() + 1"});
  field(14, 0, "CUST->OK", 0, 0, {"", "", "", "", "", "", ".T."});
  field(15, 0, "CUST->NAME", 0, 0, {"", "", "", "", "", "", "", "\"default\""});
  field(16, 0, "CUST->NAME", 0, 0, {"", "", "", "", "", "", "", "", "\"a message\""});
  field(17, 0, "CUST->NAME", 0, 0, {"", "", "", "", "", "", "", "", "", "COLOR \"W+/B\""});
  field(18, 0, "M->MCOUNT", 0, 0,
        {"\"99999\"", "", "1", "99999", "M->MCOUNT <> 7", "\"no seven\"", ".T.", "5",
         "\"count\"", "COLOR \"GR+/B,W+/R\""});
  field(19, 0, "M->MNAME", 0, 4,
        {"\"@K XXXXXXXXXX\"", "\"!\"", "\"A\"", "\"ZZZZZZZZZZ\"", "", "", "", "", "", "", "",
         ""});
  text(20, 0, "clauses alone and together");

  screen("SAYS");
  field(1, 5, "CUST->NAME", 1, 8,
        {"\"@!\"", "\"!\"", "\"A\"", "\"Z\"", "!Empty( CUST->NAME )", "'bad'", ".T.", "\"d\"",
         "\"m\"", "COLOR \"W+/B\"", "", "LOCK"});
  field(2, 5, "M->MCOUNT", 1, 0, {"\"99999\"", "", "1", "", "", "", "", "5"});
  text(3, 5, "a GET next to the SAYs");
  field(4, 5, "CUST->AGE");

  screen("LONG");
  std::string v60 = "CUST->NAME <> \"" + std::string(44, 'x') + "\"";
  field(1, 2, "CUST->NAME", 0, 0,
        {"\"" + std::string(20, 'X') + "\"", "", "\"" + std::string(30, 'A') + "\"",
         "\"" + std::string(20, 'Z') + "\"", v60, "\"" + std::string(70, 'e') + "\"", ".T.",
         "", "\"" + std::string(60, 'm') + "\""});
  field(3, 70, "CUST->AGE", 0, 0, {"\"999\"", "", "", "", std::string(40, '(') + "CUST->AGE > 0" + std::string(40, ')')});
  text(3, 2, "a long clause at the end of a row");

  screen("PAGES");
  text(1, 1, "first page");
  field(2, 1, "M->MNAME", 0, 0, {"", "", "", "", "", "", "", "", "\"the name\""});
  page();
  text(1, 1, "second page has no GET");
  field(3, 1, "M->MNAME", 1);
  page();
  text(1, 1, "third page");
  field(4, 1, "M->MDAY");
  box(0, 0, 40, 10, 1);

  /* generation flags and alias options */
  screen("NOALIAS", 0);
  field(1, 1, "CUST->NAME");
  field(2, 1, "M->MNAME");
  screen("MEMONLY", 1);
  field(1, 1, "CUST->AGE");
  field(2, 1, "M->MCOUNT", 0, 0, {"\"99999\""});
  screen("DBONLY", 2);
  field(1, 1, "CUST->OK");
  field(2, 1, "M->MFLAG");
  screen("OVERRIDE", 7, "SALES");
  field(1, 1, "CUST->NAME");
  field(2, 1, "CUST->AGE", 1);
  screen("OVERNONE", 4, "");
  field(1, 1, "CUST->NAME");
  field(2, 1, "CUST->BORN");
  screen("ALIASOPT", 0);
  field(1, 1, "CUST->NAME", 0, 0, {}, 1);
  field(2, 1, "M->MNAME", 0, 0, {}, 1);
  field(3, 1, "CUST->AGE", 0, 0, {}, 2);
  field(4, 1, "M->MDAY", 0, 0, {}, 2);
  field(5, 1, "M->MFLAG", 0, 0, {}, 3);

  /* the run-time check: message, range and error text */
  screen("VALCHECK");
  text(1, 1, "Count:");
  field(1, 8, "M->MCOUNT", 0, 0,
        {"\"99999\"", "", "1", "9", "", "\"Out of range\"", "", "", "\"Count please\""});
  s_compressscreen();
}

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

std::string harbourdir() {
  const char *env = getenv("TELARION_HARBOUR");
  std::string d = env && *env ? env : th_srcdir() + "/../shared/harbour";
  if (access((d + "/bin/hbmk2").c_str(), X_OK) == 0) return d;
  return "";
}

/* one UTF-8 glyph per cell */
std::vector<std::string> cells(const std::string &line) {
  std::vector<std::string> v;
  for (size_t i = 0; i < line.size();) {
    unsigned char c = (unsigned char)line[i];
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    v.push_back(line.substr(i, n));
    i += n;
  }
  while (v.size() < 80) v.push_back(" ");
  v.resize(80);
  return v;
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
  s_expandscreen();
  std::vector<std::string> rows;
  for (int y = 0; y < S_ROWS; y++) {
    std::vector<std::string> v = cells(th_text(1, y + 1, 80));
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
      rows.push_back(joincells(cells(s.substr(start, nl - start))));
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
  std::string hb = harbourdir();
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
      "      FIELD->NOTES := Replicate( \"#\", 10 )\n"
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
            for (int y = 0; y < S_ROWS; y++)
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
      run(t.cmd("send-keys -t hb Escape"));
    }
  }
  EXPECT_TRUE(t.waitfor(
      [](const std::vector<std::string> &r) { return r[0] == "CORPUS DONE"; }, &seen))
      << show(seen);
  run(t.cmd("send-keys -t hb Escape"));
  run(t.cmd("kill-server"));
  EXPECT_GE(pages, 17);
}
