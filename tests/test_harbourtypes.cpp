/* test_harbourtypes.cpp: the tables that Harbour's own dbCreate() made
** with DBFNTX, DBFCDX and the Visual FoxPro table type (tests/data/
** mktypes.prg), every field type in them, read, quick-generated,
** generated in the Harbour dialect, compiled and run at 80 x 25 in tmux.
** Every field's cells must show what Harbour shows for its value with
** the same picture, for both records of each table, and a GET edits its
** value.  Where no Harbour is found (TELARION_HARBOUR, or
** ../shared/harbour beside the repository) the test reports itself
** skipped. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "app/config.h"
#include "cmd/filemenu.h"
#include "cmd/pagescr.h"
#include "design/model.h"
#include "design/quickgen.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/genwarn.h"
#include "tests/harness.h"
#include "ui/keys.h"

namespace {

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

struct tmux {
  std::string sock;
  ~tmux() { run(cmd("kill-server")); }
  std::string cmd(const std::string &args) { return "tmux -L " + sock + " " + args; }
  std::vector<std::vector<std::string>> capture() {
    std::string s = run(cmd("capture-pane -p -t hb"));
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    while (start <= s.size() && rows.size() < 25) {
      size_t nl = s.find('\n', start);
      if (nl == std::string::npos) nl = s.size();
      rows.push_back(th_cells(s.substr(start, nl - start)));
      start = nl + 1;
    }
    while (rows.size() < 25) rows.push_back(th_cells(""));
    return rows;
  }
};

std::string unhex(const std::string &h) {
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out += (char)strtol(h.substr(i, 2).c_str(), 0, 16);
  return out;
}

/* one field of a generated page */
struct placed {
  std::string name; /* alias->field */
  int row, col, displen, say;
};

struct table {
  const char *name, *driver, *memo;
  std::vector<std::vector<placed>> pages;
  std::map<std::string, std::string> picture; /* by name, as generated */
};

/* the picture literal of a generated statement, or "" */
std::string pictureof(const std::string &line) {
  size_t at = line.find(" PICTURE \"");
  if (at == std::string::npos) return "";
  size_t from = at + 10, to = line.find('"', from);
  return line.substr(from, to - from);
}

fldinfo *typed(int col, int row, const char *name, char type, int len, int displen, int dec,
               int action = 0) {
  fldinfo *f = th_addfield(col, row, displen, name, len);
  f->type = type;
  f->dec = (unsigned char)dec;
  f->action = (unsigned char)action;
  return f;
}

}  // namespace

/* The Harbour writer of each type: a GET on a value the driver sets is
** a SAY; a number narrower than its field gets a template with its
** decimals, and none when no table gave them; a variable text says its
** cells. */
TEST(TypeGen, HarbourStatementsOfTheTypes) {
  struct {
    char type;
    int len, displen, dec, action;
    const char *written;
  } cases[] = {
      {'+', 10, 10, 0, 0, "@ 01, 02 SAY T->F \n"},
      {'^', 20, 20, 0, 0, "@ 01, 02 SAY T->F \n"},
      {'Q', 12, 12, 0, 0, "@ 01, 02 SAY T->F PICTURE \"@S12\" \n"},
      {'G', 10, 8, 0, 1, "@ 01, 02 SAY T->F PICTURE \"@S8\" \n"},
      {'V', 10, 10, 0, 0, "@ 01, 02 GET T->F PICTURE \"@S10\" \n"},
      {'T', 21, 21, 0, 0, "@ 01, 02 GET T->F \n"},
      {'I', 10, 10, 0, 0, "@ 01, 02 GET T->F \n"},
      {'N', 10, 6, 2, 0, "@ 01, 02 GET T->F PICTURE \"999.99\" \n"},
      {'Y', 25, 8, 4, 0, "@ 01, 02 GET T->F PICTURE \"999.9999\" \n"},
      {'B', 20, 5, 3, 1, "@ 01, 02 SAY T->F PICTURE \"9.999\" \n"},
      {'B', 20, 4, 3, 1, "@ 01, 02 SAY T->F PICTURE \"9999\" \n"},
      {'I', 10, 4, 0, 0, "@ 01, 02 GET T->F PICTURE \"9999\" \n"},
      {'N', 10, 6, S_NODEC, 0, "@ 01, 02 GET T->F \n"},
  };
  for (auto &c : cases) {
    th_reset();
    f_warnreset();
    fldinfo *f = typed(2, 1, "T->F", c.type, c.len, c.displen, c.dec, c.action);
    f->len = (unsigned short)c.len;
    std::string got = th_capture([&](FILE *fp) { f_hbfield(fp, f, 2, ""); });
    EXPECT_EQ(got, c.written) << c.type << " " << c.displen;
    EXPECT_EQ(f_warncount(), c.dec == S_NODEC ? 1 : 0) << c.type;
  }
  EXPECT_STREQ(f_warnline(0), "T->F: no picture for 6 cells: the table that defines it is not read");
}

/* dBASE IV lacks every type but C N F D L M: they are written as they
** are, and each screen says so once. */
TEST(TypeGen, DbaseWritesNewTypesAsTheyAreAndSaysSoOnce) {
  th_reset();
  f_warnreset();
  typed(0, 1, "T->A", 'I', 10, 10, 0);
  typed(0, 2, "T->B", '@', 21, 21, 0);
  typed(0, 3, "T->C", 'I', 10, 10, 0);
  typed(0, 4, "T->D", 'N', 8, 8, 2);
  snprintf(u_scrptr->name, sizeof u_scrptr->name, "TYPES");
  std::string out = th_capture([&](FILE *fp) { f_fmtscreenas(fp, u_scrptr, F_DBASE, nullptr); });
  EXPECT_EQ(out,
            "@ 01, 00 GET T->A \n"
            "@ 02, 00 GET T->B \n"
            "@ 03, 00 GET T->C \n"
            "@ 04, 00 GET T->D \n");
  ASSERT_EQ(f_warncount(), 1);
  EXPECT_STREQ(f_warnline(0), "TYPES: fields of types dBASE IV lacks (I@), written as they are");
  /* the types dBASE IV knows give no warning */
  th_reset();
  f_warnreset();
  typed(0, 1, "T->A", 'M', 10, 10, 0);
  th_capture([&](FILE *fp) { f_fmtscreenas(fp, u_scrptr, F_DBASE, nullptr); });
  EXPECT_EQ(f_warncount(), 0);
}

TEST(HarbourTypes, EveryTypeShowsAndEditsUnderHarbour) {
  std::string hb = th_harbourdir();
  if (hb.empty()) GTEST_SKIP() << "no Harbour (TELARION_HARBOUR or ../shared/harbour)";
  if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";

  table tables[] = {{"HBNTX", "DBFNTX", "dbt", {}, {}},
                    {"HBCDX", "DBFCDX", "fpt", {}, {}},
                    {"HBVFP", "DBFCDX", "fpt", {}, {}}};
  std::string procs;
  th_reset();
  for (auto &t : tables) {
    std::string base = t.name;
    for (std::string ext : {std::string("dbf"), std::string(t.memo)})
      th_writefile(base + "." + ext, th_readfile(th_srcdir() + "/tests/data/" + base + "." + ext));
    FILE *fp = fopen((base + ".dbf").c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(f_readdbfhdr(fp, t.name, (base + ".dbf").c_str()), 0);
    fclose(fp);
    /* quick generation with the settings it starts with */
    th_type(t.name);
    th_keys({K_CTRLEND});
    ASSERT_EQ(th_run([] { s_quickgen(); }), TH_RETURNED);
    scrinfo *scr = u_scrptr;
    ASSERT_STREQ(scr->name, t.name);
    for (int p = 0; p < scr->pagecount; p++) {
      std::vector<placed> v;
      for (const fldinfo *f = scr->pages[p].fields; f; f = f->next)
        v.push_back({f->name, f->row, f->col, f->displen, f->action == 1});
      t.pages.push_back(v);
    }
    std::string fmt =
        th_capture([&](FILE *out) { f_fmtscreenas(out, scr, F_HARBOUR, nullptr); });
    th_writefile(base + ".FMT", fmt);
    size_t start = 0;
    while (start < fmt.size()) {
      size_t nl = fmt.find('\n', start);
      std::string line = fmt.substr(start, nl - start);
      start = nl + 1;
      size_t g = line.find(" GET ");
      if (g == std::string::npos) g = line.find(" SAY ");
      if (g == std::string::npos || line.find("->") == std::string::npos) continue;
      std::string name = line.substr(g + 5, line.find(' ', g + 5) - g - 5);
      t.picture[name] = pictureof(line);
    }
    procs += "PROCEDURE " + base + "()\n#include \"" + base + ".FMT\"\n   RETURN\n";
  }

  /* Before each run of a form the program writes, for every field, what
  ** Transform() makes of its value with the generated picture. */
  std::string prg =
      "REQUEST DBFNTX, DBFCDX, DBFFPT\n"
      "MEMVAR GetList\n"
      "PROCEDURE Main()\n"
      "   PUBLIC GetList := {}\n"
      "   SET CENTURY OFF\n";
  for (auto &t : tables) {
    prg += "   USE " + std::string(t.name) + " VIA \"" + t.driver + "\" NEW\n";
    for (int rec = 1; rec <= 2; rec++) {
      prg += "   GO " + std::to_string(rec) + "\n   Expect( \"" + t.name + std::to_string(rec) +
             ".EXP\", {";
      bool first = true;
      for (auto &kv : t.picture) {
        prg += std::string(first ? "" : ", ") + "{ \"" + kv.first + "\", \"" + kv.second + "\" }";
        first = false;
      }
      prg += "} )\n   " + std::string(t.name) + "()\n";
    }
  }
  /* then an edit: the first GET of the Visual FoxPro table's first record */
  prg +=
      "   SELECT HBVFP\n   GO 1\n   HBVFP()\n   dbCommit()\n"
      "   hb_MemoWrit( \"EDITED.TXT\", HBVFP->NAME + \"|\" + hb_TToC( HBVFP->SEEN ) )\n"
      "   CLS\n   @ 0, 0 SAY \"TYPES DONE\"\n   Inkey( 0 )\n   RETURN\n"
      "STATIC PROCEDURE Expect( cFile, aList )\n"
      "   LOCAL cOut := \"\", a\n"
      "   FOR EACH a IN aList\n"
      "      cOut += a[ 1 ] + \" \" + hb_StrToHex( Transform( &( a[ 1 ] ), a[ 2 ] ) ) + Chr( 10 )\n"
      "   NEXT\n"
      "   hb_MemoWrit( cFile, cOut )\n"
      "   RETURN\n" +
      procs;
  th_writefile("types.prg", prg);
  std::string out = run("'" + hb + "/bin/hbmk2' -q -w3 -es2 -gttrm types.prg");
  ASSERT_EQ(access("types", X_OK), 0) << out << "\n" << prg;
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;

  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  tmux tm{"teltypes" + std::to_string(getpid())};
  run(tm.cmd("kill-server"));
  std::string start = tm.cmd("-f /dev/null new-session -d -s hb -x 80 -y 25 \"cd '" +
                             std::string(cwd) +
                             "' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm ./types; "
                             "echo PROGRAM ENDED; sleep 60\"");
  int started = -1;
  for (int i = 0; i < 3 && started != 0; i++) started = system(start.c_str());
  ASSERT_EQ(started, 0);

  int checked = 0;
  for (auto &t : tables)
    for (int rec = 1; rec <= 2; rec++) {
      for (size_t p = 0; p < t.pages.size(); p++) {
        /* the cells each field should show: printable bytes compared, a
        ** binary value's other bytes left to the terminal */
        std::string why;
        time_t end = time(nullptr) + 30;
        bool same = false;
        while (!same && time(nullptr) <= end) {
          std::map<std::string, std::string> want;
          std::string exp = th_readfile(std::string(t.name) + std::to_string(rec) + ".EXP");
          for (size_t s = 0; s < exp.size();) {
            size_t nl = exp.find('\n', s);
            std::string line = exp.substr(s, nl - s);
            s = nl + 1;
            size_t sp = line.find(' ');
            if (sp != std::string::npos) want[line.substr(0, sp)] = unhex(line.substr(sp + 1));
          }
          auto rows = tm.capture();
          same = !want.empty();
          why.clear();
          for (auto &f : t.pages[p]) {
            if (!want.count(f.name)) {
              same = false;
              why += f.name + ": no expectation\n";
              continue;
            }
            const std::string &w = want[f.name];
            std::string seen, wanted;
            for (int i = 0; i < f.displen && f.col + i < 80; i++) {
              unsigned char b = i < (int)w.size() ? (unsigned char)w[i] : ' ';
              if (b < 0x20 || b > 0x7E) continue;
              wanted += (char)b;
              seen += rows[f.row][f.col + i];
            }
            if (seen != wanted) {
              same = false;
              why += f.name + ": [" + seen + "] wanted [" + wanted + "]\n";
            }
          }
          if (!same) usleep(100 * 1000);
        }
        EXPECT_TRUE(same) << t.name << " record " << rec << " page " << p + 1 << "\n" << why;
        checked += (int)t.pages[p].size();
        run(tm.cmd("send-keys -t hb Escape"));
      }
    }
  EXPECT_GE(checked, 2 * (23 + 23 + 18));

  /* the edit: once the form is back on the first record, three letters
  ** over its first GET, then Ctrl-W ends the read; Esc passes the pages
  ** that follow */
  const placed &name = tables[2].pages[0][0];
  ASSERT_EQ(name.name, "HBVFP->NAME");
  time_t end = time(nullptr) + 30;
  auto showsada = [&] {
    auto rows = tm.capture();
    std::string s;
    for (int i = 0; i < 3; i++) s += rows[name.row][name.col + i];
    return s == "Ada";
  };
  while (!showsada() && time(nullptr) <= end) usleep(100 * 1000);
  /* the time stamp is a GET of the same page, so many GETs further */
  int downs = 0;
  bool seen = false;
  for (auto &f : tables[2].pages[0]) {
    if (f.name == "HBVFP->SEEN") {
      seen = true;
      break;
    }
    if (!f.say && f.name != "HBVFP->NAME") downs++;
  }
  ASSERT_TRUE(seen) << "the time stamp is on the first page";
  std::string keys = "Z e d";
  for (int i = 0; i <= downs; i++) keys += " Down";
  keys += " 1 2 3 1 2 5 2 3 5 9 5 8 9 9 9 C-w";
  run(tm.cmd("send-keys -t hb " + keys));
  std::string edited;
  while (edited.empty() && time(nullptr) <= end) {
    run(tm.cmd("send-keys -t hb Escape"));
    usleep(200 * 1000);
    edited = th_readfile("EDITED.TXT");
  }
  EXPECT_EQ(edited, "Zed Lovelace        |12/31/25 23:59:58.999");
}
