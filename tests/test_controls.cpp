/* test_controls.cpp: the controls of GETs (their cells, their check, how
** the design shows them), the GET order through the edits of a page, and
** both kept by the project file and by undo */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "cmd/design.h"
#include "cmd/fieldcmd.h"
#include "cmd/pagescr.h"
#include "cmd/paint.h"
#include "design/alloc.h"
#include "design/block.h"
#include "design/config.h"
#include "design/control.h"
#include "design/field.h"
#include "design/lineops.h"
#include "design/model.h"
#include "design/screen.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/fmtimport.h"
#include "files/genwarn.h"
#include "files/memvar.h"
#include "files/project.h"
#include "files/tlfcodec.h"
#include "files/tlt.h"
#include "tests/harness.h"
#include "ui/canvas.h"
#include "ui/status.h"
#include "ui/keys.h"

namespace {

struct Controls : ::testing::Test {
  void SetUp() override { th_reset(); }
};

fldinfo *field(int col, int row, int len, const char *name, char type = 'C') {
  fldinfo *f = th_addfield(col, row, len, name, len);
  f->type = type;
  return f;
}

/* row i of a field's look, 437's glyphs as they are, a value's cells as '#' */
std::string look(const fldinfo *f, int i) {
  unsigned char ch[S_MAXCOLS], glyph[S_MAXCOLS];
  int w = s_fldlook(f, i, ch, glyph);
  std::string s;
  for (int k = 0; k < w; k++) s += ch[k] ? (char)ch[k] : '#';
  return s;
}

/* the names of the page's GETs in the order the form reads them */
std::string order(const pageinfo *pg = u_pageptr) {
  std::vector<const fldinfo *> seq((size_t)s_ngets(pg) + 1);
  int n = s_getorder(pg, seq.data());
  std::string s;
  for (int i = 0; i < n; i++) s += std::string(i ? " " : "") + (strchr(seq[i]->name, '>') + 1);
  return s;
}

std::string places(const pageinfo *pg = u_pageptr) {
  std::string s;
  for (const fldinfo *f = pg->fields; f; f = f->next) s += std::to_string(f->order);
  return s;
}

/* ---- cells and look ------------------------------------------------------ */

TEST_F(Controls, EachControlTakesTheCellsOfItsLook) {
  struct Case {
    int kind;
    char type;
    const char *values, *caption;
    int w, h;
    std::vector<std::string> rows;
  } cases[] = {
      {S_CTLCHECK, 'L', "", "&Married", 11, 1, {"[ ] Married"}},
      {S_CTLRADIO, 'C', "S=&Small;L=&Large", "Size", 13, 4,
       {"\xDA\xC4Size\xC4\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3 ( ) Small \xB3",
        "\xB3 ( ) Large \xB3", "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"}},
      {S_CTLLIST, 'C', "Red;Green;Blue", "", 7, 5,
       {"\xDA\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3Red  \xB3", "\xB3Green\xB3", "\xB3" "Blue \xB3",
        "\xC0\xC4\xC4\xC4\xC4\xC4\xD9"}},
      {S_CTLDROP, 'C', "Red;Green", "", 7, 1, {"Red   \x1F"}},
      {S_CTLBUTTON, 'L', "", " &OK ", 6, 1, {"< OK >"}},
  };
  for (auto &c : cases) {
    th_reset();
    fldinfo *f = field(10, 5, 1, "M->X", c.type);
    th_setctl(f, c.kind, c.values, c.caption);
    EXPECT_EQ(s_fldwidth(f), c.w) << c.caption << c.values;
    EXPECT_EQ(s_fldheight(f), c.h) << c.caption << c.values;
    for (int i = 0; i < c.h && i < (int)c.rows.size(); i++) EXPECT_EQ(look(f, i), c.rows[i]) << i;
    /* a SAY shows its value, whatever control it had */
    f->action = 1;
    EXPECT_EQ(s_fldwidth(f), 1);
    EXPECT_EQ(s_fldheight(f), 1);
  }
}

TEST_F(Controls, AListShowsAtMostEightValuesAndALookupItsField) {
  fldinfo *f = field(0, 0, 2, "CUST->N");
  th_setctl(f, S_CTLLIST, "1;2;3;4;5;6;7;8;9;10");
  EXPECT_EQ(s_fldheight(f), S_VISIBLE + 2);
  th_setctl(f, S_CTLLIST);
  snprintf(f->ctl->lktable, sizeof f->ctl->lktable, "STATES");
  snprintf(f->ctl->lkkey, sizeof f->ctl->lkkey, "CODE");
  snprintf(f->ctl->lkshow, sizeof f->ctl->lkshow, "NAME");
  f->ctl->lkwidth = 12;
  EXPECT_EQ(s_fldwidth(f), 14);
  EXPECT_EQ(s_fldheight(f), S_LOOKROWS + 2);
  EXPECT_EQ(look(f, 1), "\xB3NAME        \xB3");
  /* a plain GET with a lookup: its cells, a blank, the field it shows */
  f->ctl->kind = S_CTLGET;
  EXPECT_EQ(s_fldwidth(f), 2 + 1 + 12);
  EXPECT_EQ(look(f, 0), "## " + std::string(12, '\xB0'));
}

TEST_F(Controls, NoFieldTakesACellOfAControl) {
  /* radio buttons at 10,5: columns 10..22, rows 5..8 */
  fldinfo *r = field(10, 5, 1, "CUST->SIZE");
  th_setctl(r, S_CTLRADIO, "S=&Small;L=&Large", "Size");
  EXPECT_EQ(s_placementok(12, 7), 0);  /* on a row below its first */
  EXPECT_EQ(s_placementok(5, 8), 5);   /* left of it, up to its frame */
  EXPECT_EQ(s_placementok(23, 8), 57); /* right of it */
  EXPECT_EQ(s_placementok(12, 9), 68); /* below it */
  fldinfo *c = th_newfield(4, 7, 1, "CUST->OK");
  c->type = 'L';
  th_setctl(c, S_CTLCHECK, "", "&Married"); /* 11 cells: 4..14 */
  EXPECT_FALSE(s_roomfor(c, 4, 7));
  EXPECT_TRUE(s_roomfor(c, 23, 7));
  EXPECT_FALSE(s_roomfor(c, 70, 7)); /* past the right edge */
  th_addbox(30, 2, 40, 12);
  EXPECT_FALSE(s_roomfor(c, 30, 7)); /* first cell on a frame */
  s_freefield(c);
  /* the field under the cursor is the control wherever it is taken */
  th_cursorat(21, 8);
  EXPECT_EQ(u_fldptr, r);
}

TEST_F(Controls, FieldsFloatWithTheTextOnlyWhereNoControlOfRowsStands) {
  fldinfo *r = field(10, 3, 1, "CUST->SIZE"); /* rows 3..6, columns 10..22 */
  th_setctl(r, S_CTLRADIO, "S=&Small;L=&Large");
  fldinfo *beside = field(30, 5, 5, "CUST->NAME");
  fldinfo *below = field(30, 9, 5, "CUST->CITY");
  u_insmode = 1;
  u_def.anchored = 0;
  /* typed left of the group: nothing moves into it or out of its rows */
  th_cursorat(2, 5);
  EXPECT_EQ(s_typeat('x'), 1);
  th_cursorat(2, 5);
  s_delat();
  th_cursorat(2, 3);
  EXPECT_EQ(s_typeat('x'), 1);
  EXPECT_EQ(r->col, 10);
  EXPECT_EQ(beside->col, 30);
  /* right of it, and on a row it does not take, they float */
  th_cursorat(25, 5);
  s_typeat('x');
  EXPECT_EQ(beside->col, 31);
  th_cursorat(2, 9);
  s_typeat('x');
  EXPECT_EQ(below->col, 31);
}

TEST_F(Controls, CheckRefusesWhatTheFieldCannotHold) {
  struct Case {
    const char *name;
    char type;
    int len, kind;
    const char *values, *caption;
    bool ok;
    const char *after; /* the values as kept */
  } cases[] = {
      {"CUST->MARRIED", 'L', 1, S_CTLCHECK, "", "&Married", true, ""},
      {"CUST->NAME", 'C', 10, S_CTLCHECK, "", "x", false, ""},
      {"CUST->ST", 'C', 1, S_CTLRADIO, " A = &Active ; I=Inactive;", "", true, "A=&Active;I=Inactive"},
      {"CUST->COLOR", 'C', 5, S_CTLDROP, "Red;G=Green;Blue=Blue", "", true, "Red;G=Green;Blue"},
      {"CUST->COLOR", 'C', 3, S_CTLLIST, "Red;Green", "", false, ""},   /* Green is too long */
      {"CUST->COLOR", 'C', 5, S_CTLLIST, "R=Red;R=Rose", "", false, ""}, /* twice */
      {"CUST->COLOR", 'C', 5, S_CTLLIST, "", "", false, ""},
      {"CUST->SIZE", 'N', 1, S_CTLRADIO, "Small;Medium;Large", "", true,
       "1=Small;2=Medium;3=Large"},
      {"CUST->SIZE", 'N', 1, S_CTLRADIO, "1=Small;3=Large", "", false, ""},
      {"CUST->DAY", 'D', 8, S_CTLRADIO, "a;b", "", false, ""},
      {"M->OK", 'L', 1, S_CTLBUTTON, "", " &OK ", true, ""},
      {"CUST->OK", 'L', 1, S_CTLBUTTON, "", " &OK ", false, ""}, /* not a memory variable */
      {"M->OK", 'L', 1, S_CTLBUTTON, "", "", false, ""},
  };
  for (auto &c : cases) {
    fldctl k;
    memset(&k, 0, sizeof k);
    k.kind = (unsigned char)c.kind;
    snprintf(k.values, sizeof k.values, "%s", c.values);
    snprintf(k.caption, sizeof k.caption, "%s", c.caption);
    char why[128];
    EXPECT_EQ(s_ctlcheck(c.name, c.type, c.len, &k, why, sizeof why) == 0, c.ok)
        << c.name << " " << c.values << ": " << why;
    if (c.ok) {
      EXPECT_STREQ(k.values, c.after) << c.values;
    } else {
      EXPECT_NE(why[0], '\0') << c.values;
    }
  }
  /* what a control does not use goes */
  fldctl k;
  memset(&k, 0, sizeof k);
  k.kind = S_CTLCHECK;
  snprintf(k.values, sizeof k.values, "a;b");
  snprintf(k.lktable, sizeof k.lktable, "STATES");
  k.action = S_BTNSAVE;
  char why[128];
  EXPECT_EQ(s_ctlcheck("M->L", 'L', 1, &k, why, sizeof why), 0);
  EXPECT_STREQ(k.values, "");
  EXPECT_STREQ(k.lktable, "");
  EXPECT_EQ(k.action, S_BTNNONE);
}

TEST_F(Controls, PackedRecordComesBackWholeAndCutWhereShort) {
  fldctl c;
  memset(&c, 0, sizeof c);
  c.kind = S_CTLDROP;
  c.lkwidth = 20;
  snprintf(c.values, sizeof c.values, "%s", std::string(S_VALUESLEN, 'v').c_str());
  snprintf(c.lktable, sizeof c.lktable, "STATES");
  snprintf(c.lkkey, sizeof c.lkkey, "CODE");
  snprintf(c.lkshow, sizeof c.lkshow, "NAME");
  unsigned char p[S_CTLPACKMAX];
  int n = s_ctlpack(&c, p);
  fldctl d;
  s_ctlunpack(&d, p, n);
  EXPECT_EQ(memcmp(&c, &d, sizeof c), 0);
  /* any prefix of the bytes, and bytes without NULs, stay inside the record */
  for (int k = 0; k < n; k++) s_ctlunpack(&d, p, k);
  unsigned char junk[600];
  memset(junk, 'x', sizeof junk);
  junk[0] = 99; /* no such control */
  s_ctlunpack(&d, junk, (int)sizeof junk);
  EXPECT_EQ(d.kind, S_CTLGET);
  EXPECT_EQ(strlen(d.caption), (size_t)S_CAPLEN);
  EXPECT_STREQ(d.values, "");
  /* a lookup's key and width without its table are none: one record,
  ** one way of writing it in both forms of the project */
  c.lktable[0] = '\0';
  s_ctlunpack(&d, p, s_ctlpack(&c, p));
  EXPECT_STREQ(d.lkkey, "");
  EXPECT_EQ(d.lkwidth, 0);
}

/* ---- the GET order ----------------------------------------------------------- */

/* Two columns of GETs: A B at column 0, C D at column 40, rows 2 and 3;
** row and column order is A C B D. */
struct Order : Controls {
  fldinfo *a, *b, *c, *d;
  void SetUp() override {
    th_reset();
    a = field(0, 2, 5, "CUST->A");
    c = field(40, 2, 5, "CUST->C");
    b = field(0, 3, 5, "CUST->B");
    d = field(40, 3, 5, "CUST->D");
    /* down the first column before the second */
    s_orderset(u_pageptr, b, 2);
    ASSERT_EQ(order(), "A B C D");
  }
};

TEST_F(Order, PlacesAreKeptOnlyWhereTheOrderIsTheUsersOwn) {
  EXPECT_EQ(places(), "1324"); /* list order A C B D */
  s_orderset(u_pageptr, b, 3);  /* back to row and column order */
  EXPECT_EQ(places(), "0000");
  EXPECT_FALSE(s_pageordered(u_pageptr));
  s_orderset(u_pageptr, d, 1);
  EXPECT_EQ(order(), "D A C B");
  s_orderset(u_pageptr, d, 99); /* past the end: the last */
  EXPECT_EQ(order(), "A C B D");
  EXPECT_EQ(places(), "0000");
}

TEST_F(Order, ANewGetGoesAfterTheGetsBeforeIt) {
  /* E at row 2, column 20: only A is before it */
  fldinfo *e = field(20, 2, 5, "CUST->E");
  s_orderfix(u_pageptr);
  EXPECT_EQ(order(), "A E B C D");
  /* F at the start: no GET before it */
  fldinfo *f = field(0, 0, 5, "CUST->F");
  s_orderfix(u_pageptr);
  EXPECT_EQ(order(), "F A E B C D");
  /* a SAY has no place; made a GET again it is new */
  e->action = 1;
  s_orderfix(u_pageptr);
  EXPECT_EQ(order(), "F A B C D");
  EXPECT_EQ(e->order, 0);
  e->action = 0;
  s_orderfix(u_pageptr);
  EXPECT_EQ(order(), "F A E B C D");
  (void)f;
}

TEST_F(Order, CommandsKeepTheOrder) {
  /* moving a GET keeps its place: B to row 10 is still second */
  th_cursorat(0, 3);
  th_keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER});
  ASSERT_EQ(th_run(s_movefield), TH_RETURNED);
  EXPECT_EQ(b->row, 10);
  EXPECT_EQ(order(), "A B C D");
  /* deleting one closes the gap */
  th_cursorat(40, 2);
  th_keys({K_ENTER});
  ASSERT_EQ(th_run(s_delfield), TH_RETURNED);
  EXPECT_EQ(order(), "A B D");
  EXPECT_EQ(places(), "132"); /* A D B in the list */
  /* a deleted row takes its GETs; an inserted one moves them, keeping
  ** their places */
  th_cursorat(0, 5);
  s_insline();
  EXPECT_EQ(b->row, 11);
  EXPECT_EQ(order(), "A B D");
  th_cursorat(0, 2);
  s_delline();
  EXPECT_EQ(order(), "B D");
  EXPECT_EQ(places(), "21");
}

TEST_F(Order, PastedGetsAreNewAndACutTakesTheirPlaces) {
  /* cut the block of column 0 (A and B), paste it at column 60 */
  u_pastebuf.left = 0;
  u_pastebuf.top = 2;
  u_pastebuf.width = 10;
  u_pastebuf.height = 2;
  ASSERT_EQ(s_extractblock(), 0);
  EXPECT_EQ(order(), "C D");
  EXPECT_EQ(places(), "00");
  s_placeblock(60, 2);
  /* in row and column order: C A D B, the page has no order of its own */
  EXPECT_EQ(order(), "C A D B");
  EXPECT_FALSE(s_pageordered(u_pageptr));
}

TEST_F(Order, UndoTakesBackAChangeOfOrderAndOfControl) {
  s_undoclear();
  s_undobegin(S_UPAGE, "set order");
  s_orderset(u_pageptr, d, 1);
  th_run(s_undoturn);
  EXPECT_EQ(order(), "D A B C");
  s_undobegin(S_UPAGE, "edit field");
  th_setctl(d, S_CTLRADIO, "1;2", "");
  th_run(s_undoturn);
  ASSERT_EQ(s_undocount(), 2);
  th_run(s_undo);
  EXPECT_EQ(u_pageptr->fields->next->next->next->ctl, nullptr);
  th_run(s_undo);
  EXPECT_EQ(order(), "A B C D");
  th_run(s_redo);
  th_run(s_redo);
  EXPECT_EQ(order(), "D A B C");
  const fldinfo *nd = u_pageptr->fields;
  while (nd && strcmp(nd->name, "CUST->D") != 0) nd = nd->next;
  ASSERT_NE(nd, nullptr);
  ASSERT_NE(nd->ctl, nullptr);
  EXPECT_EQ(nd->ctl->kind, S_CTLRADIO);
  EXPECT_STREQ(nd->ctl->values, "1;2");
}

/* ---- the project file ----------------------------------------------------- */

/* a dBASE III table of fields "NAME TYPE LEN" and no record */
std::string dbf(const std::vector<std::string> &fields) {
  std::string h(32, '\0');
  int reclen = 1;
  std::string descs;
  for (auto &f : fields) {
    char name[11] = {0}, type = 'C';
    int len = 0;
    sscanf(f.c_str(), "%10s %c %d", name, &type, &len);
    std::string d(32, '\0');
    memcpy(&d[0], name, strlen(name));
    d[11] = type;
    d[16] = (char)len;
    descs += d;
    reclen += len;
  }
  int hlen = 32 + (int)descs.size() + 1;
  h[0] = 3;
  h[1] = 124;
  h[2] = 1;
  h[3] = 1;
  h[8] = (char)(hlen & 0xFF);
  h[9] = (char)(hlen >> 8);
  h[10] = (char)(reclen & 0xFF);
  h[11] = (char)(reclen >> 8);
  return h + descs + "\r" + "\x1A";
}

void readtable(const char *file, const char *name, const std::vector<std::string> &fields) {
  th_writefile(file, dbf(fields));
  FILE *fp = p_fopen(file, "rb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(f_readdbfhdr(fp, name, file), 0);
  fclose(fp);
}

/* every field of the current page with its control and place */
std::string fields() {
  std::string s;
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next) {
    s += std::string(f->name) + " @" + std::to_string(f->order);
    if (f->ctl)
      s += " k" + std::to_string(f->ctl->kind) + " a" + std::to_string(f->ctl->action) + " [" +
           f->ctl->caption + "] [" + f->ctl->values + "] " + f->ctl->lktable + "." +
           f->ctl->lkkey + "." + f->ctl->lkshow + "/" + std::to_string(f->ctl->lkwidth);
    s += "\n";
  }
  return s;
}

/* the number of data items of tag in a project file's bytes, counted
** where they stand in field records (tag, then a length below 600) */
int items(const std::string &bytes, int tag) {
  int n = 0;
  for (size_t i = 16; i + 2 < bytes.size(); i++)
    if ((unsigned char)bytes[i] == tag && (unsigned char)bytes[i + 2] < 3 &&
        (unsigned char)bytes[i - 1] == 0)
      n++;
  return n;
}

/* the project read from bytes as File, Read TLF reads it: into an empty one */
std::string reread(const std::string &bytes) {
  f_deldefs();
  return th_readprojectlog(bytes);
}

struct Project : Controls {
  void build() {
    readtable("CUST.DBF", "CUST",
              {"MARRIED L 1", "SIZE C 1", "STATE C 2", "COLOR C 5", "REGION C 2"});
    readtable("STATES.DBF", "STATES", {"CODE C 2", "NAME C 20"});
    fldinfo *m = field(0, 2, 1, "CUST->MARRIED", 'L');
    th_setctl(m, S_CTLCHECK, "", "&Married");
    fldinfo *s = field(0, 4, 1, "CUST->SIZE");
    th_setctl(s, S_CTLRADIO, "S=&Small;L=&Large", "Size");
    fldinfo *st = field(40, 2, 2, "CUST->STATE");
    th_setctl(st, S_CTLGET);
    snprintf(st->ctl->lktable, sizeof st->ctl->lktable, "STATES");
    snprintf(st->ctl->lkkey, sizeof st->ctl->lkkey, "CODE");
    snprintf(st->ctl->lkshow, sizeof st->ctl->lkshow, "NAME");
    st->ctl->lkwidth = 20;
    fldinfo *c = field(40, 4, 5, "CUST->COLOR");
    th_setctl(c, S_CTLDROP, "Red;G=Green");
    /* a drop-down list of a lookup table */
    fldinfo *r = field(40, 8, 2, "CUST->REGION");
    th_setctl(r, S_CTLDROP);
    snprintf(r->ctl->lktable, sizeof r->ctl->lktable, "STATES");
    snprintf(r->ctl->lkkey, sizeof r->ctl->lkkey, "CODE");
    snprintf(r->ctl->lkshow, sizeof r->ctl->lkshow, "NAME");
    r->ctl->lkwidth = 20;
    memvar &v = u_memvars[u_dbfiles[0].nfields++];
    memset(&v, 0, sizeof v);
    snprintf(v.name, sizeof v.name, "OK");
    v.type = 'L';
    v.len = 1;
    fldinfo *ok = field(0, 20, 1, "M->OK", 'L');
    th_setctl(ok, S_CTLBUTTON, "", " &OK ")->action = S_BTNSAVE;
    /* the first column before the second: MARRIED SIZE STATE COLOR OK */
    s_orderset(u_pageptr, s, 2);
  }
};

TEST_F(Project, ControlsLookupsAndOrderComeBackFromTheFile) {
  build();
  std::string before = fields();
  ASSERT_EQ(order(), "MARRIED SIZE STATE COLOR REGION OK");
  std::string bytes = th_writeproject();
  /* six controls; places only where they differ from row and column
  ** order (MARRIED STATE SIZE COLOR REGION OK): SIZE and STATE */
  EXPECT_EQ(items(bytes, T_FLDCTL), 6);
  EXPECT_EQ(items(bytes, T_FLDORDER), 2);
  EXPECT_EQ(reread(bytes), "");
  EXPECT_EQ(fields(), before);
  EXPECT_EQ(order(), "MARRIED SIZE STATE COLOR REGION OK");
  EXPECT_EQ(th_writeproject(), bytes);
  /* a GET without a place item keeps its own place among those with one */
  fldinfo *size = u_pageptr->fields->next->next;
  ASSERT_STREQ(size->name, "CUST->SIZE");
  s_orderset(u_pageptr, size, 1);
  s_orderset(u_pageptr, u_pageptr->fields->next, 2); /* STATE */
  ASSERT_EQ(order(), "SIZE STATE MARRIED COLOR REGION OK");
  bytes = th_writeproject();
  EXPECT_EQ(items(bytes, T_FLDORDER), 2);
  reread(bytes);
  EXPECT_EQ(order(), "SIZE STATE MARRIED COLOR REGION OK");
}

TEST_F(Project, TheTextFormKeepsControlsLookupsAndOrder) {
  build();
  std::string before = fields(), tlf = th_writeproject();
  std::string tlt = th_capture([](FILE *fp) { EXPECT_EQ(f_tltwrite(fp), 0); });
  EXPECT_NE(tlt.find(" control=radio values=\"S=&Small;L=&Large\" caption=Size order=2\n"),
            std::string::npos)
      << tlt;
  EXPECT_NE(tlt.find(" control=button caption=\" &OK \" button=save\n"), std::string::npos);
  EXPECT_NE(tlt.find(" lookup=STATES key=CODE shows=NAME showwidth=20 order=3\n"),
            std::string::npos);
  FILE *fp = fmemopen((void *)tlt.data(), tlt.size(), "rb");
  f_tltbin bin;
  f_tltbad bad;
  ASSERT_EQ(f_tltparse(fp, &bin, &bad), F_TLTOK) << bad.line << ": " << bad.why;
  fclose(fp);
  f_deldefs();
  EXPECT_EQ(th_capture([&bin](FILE *log) { f_loadproject(bin.fp, log, nullptr); }), "");
  f_tltclose(&bin);
  EXPECT_EQ(fields(), before);
  EXPECT_EQ(th_writeproject(), tlf);
  /* a control that no field reads is refused with its line */
  std::string wrong = tlt;
  wrong.replace(wrong.find("control=radio"), 13, "control=knob");
  fp = fmemopen((void *)wrong.data(), wrong.size(), "rb");
  EXPECT_EQ(f_tltparse(fp, &bin, &bad), F_TLTLINE);
  fclose(fp);
  EXPECT_NE(std::string(bad.why).find("a field's control must be get, checkbox"), std::string::npos)
      << bad.why;
}

TEST_F(Project, ALookupIsCheckedAgainstItsTable) {
  build();
  std::string bytes = th_writeproject();
  /* the shown field grew, the key field is gone */
  th_writefile("STATES.DBF", dbf({"ABBR C 2", "NAME C 30"}));
  std::string log = reread(bytes);
  EXPECT_NE(log.find("Field 'CODE' of lookup table 'STATES' used in screen 'NONAME' has been "
                     "deleted from database."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Field definition for 'STATES->NAME' in screen 'NONAME' has changed."),
            std::string::npos)
      << log;
  EXPECT_NE(fields().find("STATES.CODE.NAME/30"), std::string::npos) << fields();
  /* a table that is gone is a database the project lacks */
  remove("STATES.DBF");
  log = reread(bytes);
  EXPECT_NE(log.find("Lookup table 'STATES' of field 'CUST->STATE' in screen 'NONAME' is undefined."),
            std::string::npos)
      << log;
}

TEST_F(Project, PlacesThatMakeNoOrderAreMadeOne) {
  build();
  std::string bytes = th_writeproject();
  /* every place item says 1: the GETs keep the file's order among themselves */
  for (size_t i = 16; i + 4 < bytes.size(); i++)
    if ((unsigned char)bytes[i] == T_FLDORDER && bytes[i + 1] == 2 && bytes[i + 2] == 0) {
      bytes[i + 3] = 1;
      bytes[i + 4] = 0;
    }
  reread(bytes);
  EXPECT_EQ(order(), "MARRIED STATE SIZE COLOR REGION OK");
  std::vector<int> seen;
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next) seen.push_back(f->order);
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

/* ---- the format files ------------------------------------------------------- */

std::string gen(int dialect) {
  s_compressscreen();
  return th_capture([&](FILE *fp) { f_fmtgen(fp, u_scrptr, dialect, u_codepage, nullptr); });
}

/* the lines of text that hold what */
std::string grep(const std::string &text, const std::string &what) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(at, nl - at);
    if (line.find(what) != std::string::npos) out += line + "\n";
    at = nl + 1;
  }
  return out;
}

TEST_F(Controls, EachControlInBothDialects) {
  struct Case {
    const char *name;
    char type;
    int len, kind;
    const char *values, *caption;
    int action;
    const char *harbour, *dbase;
  } cases[] = {
      {"CUST->MARRIED", 'L', 1, S_CTLCHECK, "", "&Married", 0,
       "@ 02, 10 GET CUST->MARRIED CHECKBOX CAPTION \"&\" + \"Married\" \n",
       "@ 02, 10 GET CUST->MARRIED \n* CONTROL CHECKBOX CAPTION \"&Married\"\n"},
      {"CUST->ST", 'C', 2, S_CTLRADIO, "A=&Active;I=Inactive", "Status", 0,
       "@ 02, 10, 05, 25 GET CUST->ST RADIOGROUP { ;\n    RadioButto( 03, 12, \"&\" + \"Active\", \"A \" ), "
       ";\n    RadioButto( 04, 12, \"Inactive\", \"I \" ) } CAPTION \"Status\" \n",
       "@ 02, 10 GET CUST->ST VALID \"|\" + TRIM( CUST->ST ) + \"|\" $ \"|A|I|\" \n"
       "* CONTROL RADIOGROUP VALUES \"A=&Active;I=Inactive\" CAPTION \"Status\"\n"},
      {"CUST->SIZE", 'N', 1, S_CTLLIST, "1=&Small;2=Large", "", 0,
       "@ 02, 10, 05, 16 GET CUST->SIZE LISTBOX { \"Small\", \"Large\" } \n",
       "@ 02, 10 GET CUST->SIZE VALID CUST->SIZE >= 1 .AND. CUST->SIZE <= 2 \n"
       "* CONTROL LISTBOX VALUES \"1=&Small;2=Large\"\n"},
      /* a list shows its items as they are, so a hot letter's mark is left
      ** out, as the design area leaves it out */
      {"CUST->COLOR", 'C', 4, S_CTLDROP, "R=&Red;Blue", "", 0,
       "@ 02, 10, 06, 15 GET CUST->COLOR LISTBOX { { \"Red\", \"R   \" }, ;\n"
       "    { \"Blue\", \"Blue\" } } DROPDOWN \n",
       ""},
      {"M->OK", 'L', 1, S_CTLBUTTON, "", " &OK ", S_BTNSAVE,
       "@ 02, 10 GET M->OK PUSHBUTTON CAPTION \" &\" + \"OK \" ;\n    STATE {|| hb_keyPut( K_CTRL_W ) } \n",
       "@ 02, 10 GET M->OK \n* CONTROL PUSHBUTTON CAPTION \" &OK \" ACTION SAVE\n"},
      {"M->NO", 'L', 1, S_CTLBUTTON, "", "&No", S_BTNLEAVE,
       "@ 02, 10 GET M->NO PUSHBUTTON CAPTION \"&\" + \"No\" ;\n    STATE {|| hb_keyPut( K_ESC ) } \n", ""},
      {"M->HELP", 'L', 1, S_CTLBUTTON, "", "&Help", S_BTNNONE,
       "@ 02, 10 GET M->HELP PUSHBUTTON CAPTION \"&\" + \"Help\" \n",
       "@ 02, 10 GET M->HELP \n* CONTROL PUSHBUTTON CAPTION \"&Help\"\n"},
  };
  for (auto &c : cases) {
    th_reset();
    fldinfo *f = field(10, 2, c.len, c.name, c.type);
    th_setctl(f, c.kind, c.values, c.caption)->action = (unsigned char)c.action;
    std::string hb = gen(F_HARBOUR);
    size_t at = hb.find("@ 02, 10");
    ASSERT_NE(at, std::string::npos) << hb;
    EXPECT_EQ(hb.substr(at, strlen(c.harbour)), c.harbour) << hb;
    if (!*c.dbase) continue;
    f_warnreset();
    EXPECT_EQ(gen(F_DBASE), c.dbase);
    EXPECT_EQ(f_warncount(), 1);
  }
}

TEST_F(Controls, ALookupInBothDialects) {
  fldinfo *f = field(10, 2, 2, "CUST->STATE");
  fldctl *c = th_setctl(f, S_CTLGET);
  snprintf(c->lktable, sizeof c->lktable, "STATES");
  snprintf(c->lkkey, sizeof c->lkkey, "CODE");
  snprintf(c->lkshow, sizeof c->lkshow, "NAME");
  c->lkwidth = 20;
  f->opts = th_mkopts({"\"@!\"", "", "", "", "CUST->STATE <> \"XX\""});
  std::string hb = gen(F_HARBOUR);
  EXPECT_EQ(grep(hb, "CUST->STATE"),
            "@ 02, 10 GET CUST->STATE PICTURE \"@!\"  ;\n"
            "    VALID Eval( __mvGet( \"TELAR_LK\" ), GetActive(), \"STATES\", \"CODE\", \"NAME\", "
            "2, 13 ) .AND. ( CUST->STATE <> \"XX\" ) \n"
            "Eval( __mvGet( \"TELAR_LS\" ), CUST->STATE, \"STATES\", \"CODE\", \"NAME\", 2, 13 )\n");
  /* the blocks the form needs come once, before the page, and the tables
  ** it opened are closed after it */
  EXPECT_EQ(grep(hb, "__mvPut( \"TELAR_LK\"").size() > 0, true);
  EXPECT_LT(hb.find("TELAR_LK\", {|"), hb.find("CLS"));
  EXPECT_NE(hb.find("AEval( __mvGet( \"TELAR_LO\" ), {| t | ( t )->( dbCloseArea() ) } )\n"),
            std::string::npos);
  /* a list of a lookup table */
  c->kind = S_CTLDROP;
  hb = gen(F_HARBOUR);
  EXPECT_NE(hb.find("@ 02, 10, 09, 31 GET CUST->STATE LISTBOX ;\n"
                    "    Eval( __mvGet( \"TELAR_LI\" ), \"STATES\", \"CODE\", \"NAME\", 2 ) DROPDOWN  ;\n"
                    "    VALID ( CUST->STATE <> \"XX\" ) \n"
                    "* PICTURE \"@!\"\n"),
            std::string::npos)
      << hb;
  /* dBASE: the GET as it is, what it looks up below it */
  c->kind = S_CTLGET;
  f_warnreset();
  EXPECT_EQ(gen(F_DBASE),
            "@ 02, 10 GET CUST->STATE PICTURE \"@!\" VALID CUST->STATE <> \"XX\" \n"
            "* LOOKUP STATES CODE NAME\n");
  ASSERT_EQ(f_warncount(), 1);
  EXPECT_NE(std::string(f_warnline(0)).find("lookups"), std::string::npos) << f_warnline(0);
}

TEST_F(Controls, GetsAreWrittenInTheirOrderAfterTheText) {
  memcpy(&canvas[2][0], "Name:", 5);
  memcpy(&canvas[2][30], "City:", 5);
  memcpy(&canvas[4][0], "Zip:", 4);
  u_canvasdirty = 1;
  fldinfo *name = field(6, 2, 5, "CUST->NAME");
  field(36, 2, 5, "CUST->CITY");
  fldinfo *zip = field(6, 4, 5, "CUST->ZIP");
  fldinfo *say = field(50, 4, 5, "CUST->NOTE");
  say->action = 1;
  std::string plain = gen(F_DBASE);
  s_orderset(u_pageptr, zip, 2);
  EXPECT_EQ(gen(F_DBASE),
            "@ 02, 00 SAY \"Name:\"\n"
            "@ 02, 30 SAY \"City:\"\n"
            "@ 04, 00 SAY \"Zip:\"\n"
            "@ 04, 50 SAY CUST->NOTE \n"
            "@ 02, 06 GET CUST->NAME \n"
            "@ 04, 06 GET CUST->ZIP \n"
            "@ 02, 36 GET CUST->CITY \n");
  std::string hb = gen(F_HARBOUR);
  EXPECT_LT(hb.find("GET CUST->ZIP"), hb.find("GET CUST->CITY"));
  EXPECT_LT(hb.find("SAY \"Zip:\""), hb.find("GET CUST->NAME"));
  /* back in row and column order, the file is as it always was */
  s_orderset(u_pageptr, zip, 3);
  EXPECT_EQ(gen(F_DBASE), plain);
  (void)name;
}

/* text imported into the current screen, emptied first; the log */
std::string import(const std::string &file) {
  for (int p = 0; p < u_scrptr->pagecount; p++) s_freepage(&u_scrptr->pages[p]);
  u_scrptr->pagecount = 1;
  u_scrptr->curpage = 0;
  u_pageptr = &u_scrptr->pages[0];
  s_blankscreencpy();
  return th_capture([&](FILE *log) {
    FILE *fp = fmemopen((void *)file.data(), file.size(), "r");
    f_fmtreader rd;
    f_fmtbegin(&rd, fp, log, nullptr);
    f_fmtread(&rd);
    fclose(fp);
  });
}

TEST_F(Project, ImportReadsBothDialectsBackToTheSameDesign) {
  build();
  std::string before = fields();
  ASSERT_EQ(order(), "MARRIED SIZE STATE COLOR REGION OK");
  for (int dialect : {F_HARBOUR, F_DBASE}) {
    std::string file = gen(dialect);
    EXPECT_EQ(import(file), "") << file;
    EXPECT_EQ(fields(), before) << file;
    EXPECT_EQ(order(), "MARRIED SIZE STATE COLOR REGION OK");
    EXPECT_EQ(gen(dialect), file) << "written again, the same file";
  }
}

TEST_F(Controls, ImportTakesTheOrderOfTheFilesGets) {
  /* a hand-written Harbour form: its GETs read down the columns */
  std::string file =
      "CLS\n"
      "@ 02, 00 SAY \"Name:\"\n"
      "@ 02, 30 SAY \"City:\"\n"
      "@ 02, 06 GET NAME\n"
      "@ 04, 06 GET ZIP\n"
      "@ 02, 36 GET CITY\n"
      "@ 04, 36 SAY NOTE\n"
      "@ 05, 10, 08, 23 GET SIZE RADIOGROUP { RadioButto( 06, 12, \"&Small\", \"S\" ), ;\n"
      "   RadioButto( 07, 12, \"&Large\", \"L\" ) } CAPTION \"Size\"\n"
      "READ\n";
  EXPECT_EQ(import(file), "No definition found for field 'NAME', using default values.\n"
                          "No definition found for field 'ZIP', using default values.\n"
                          "No definition found for field 'CITY', using default values.\n"
                          "No definition found for field 'NOTE', using default values.\n"
                          "No definition found for field 'SIZE', using default values.\n");
  EXPECT_EQ(order(), "NAME ZIP CITY SIZE");
  const fldinfo *size = u_pageptr->fields;
  while (size && strcmp(size->name, "M->SIZE") != 0) size = size->next;
  ASSERT_NE(size, nullptr) << fields();
  ASSERT_NE(size->ctl, nullptr);
  EXPECT_EQ(size->ctl->kind, S_CTLRADIO);
  EXPECT_STREQ(size->ctl->values, "S=&Small;L=&Large");
  EXPECT_STREQ(size->ctl->caption, "Size");
  /* in row and column order the page has none of its own */
  import("@ 02, 06 GET NAME\n@ 02, 36 GET CITY\n@ 04, 06 GET ZIP\n");
  EXPECT_FALSE(s_pageordered(u_pageptr));
}

TEST_F(Controls, ImportLeavesOutAControlThatCannotStand) {
  std::string log = import(
      "CLS\n"
      "@ 02, 10 GET NAME CHECKBOX CAPTION \"&Married\"\n"   /* a C 10: no check box */
      "@ 04, 70 GET M->OK PUSHBUTTON CAPTION \" a long caption \"\n" /* past the edge */
      "@ 06, 10 GET CODE PUSHBUTTON STATE {|| Something() }\n");
  EXPECT_NE(log.find("The control of field 'M->NAME' on line 2 is left out: A check box is for "
                     "a logical field."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("The control of field 'M->OK' on line 3 is left out: it has no room there."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("The control of field 'CODE' on line 4 cannot be read."), std::string::npos)
      << log;
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next) EXPECT_EQ(f->ctl, nullptr) << f->name;
}

/* ---- the options form and the GET order mode ------------------------------ */

/* keys that go from the first entry of the options form to its Control */
std::vector<int> tocontrol() { return std::vector<int>(15, K_TAB); }

int runkeys(const std::vector<int> &keys, void (*fn)(void)) {
  for (int k : keys) p_scriptkey(k);
  return th_run(fn);
}

TEST_F(Controls, TheOptionsFormGivesAFieldItsControl) {
  fldinfo *f = field(10, 2, 1, "CUST->MARRIED", 'L');
  th_cursorat(10, 2);
  /* Control: Check box, Tab, Tab to the caption */
  std::vector<int> keys = tocontrol();
  for (int k : {K_DOWN, K_TAB, K_TAB}) keys.push_back(k);
  for (char c : std::string("&Married")) keys.push_back(c);
  keys.push_back(K_CTRLEND);
  ASSERT_EQ(runkeys(keys, s_editfield), TH_RETURNED) << th_screen();
  ASSERT_NE(f->ctl, nullptr);
  EXPECT_EQ(f->ctl->kind, S_CTLCHECK);
  EXPECT_STREQ(f->ctl->caption, "&Married");
  EXPECT_EQ(th_text(11, 3, 11), "[ ] Married") << "drawn as it looks";
  /* the status line names it */
  th_cursorat(14, 2);
  w_updatestatus(W_STALL);
  EXPECT_NE(th_line(25).find("CUST->MARRIED Check box"), std::string::npos) << th_line(25);
  /* back to a plain GET: no control record is left */
  keys = tocontrol();
  keys.push_back(K_UP);
  keys.push_back(K_CTRLEND);
  ASSERT_EQ(runkeys(keys, s_editfield), TH_RETURNED);
  EXPECT_EQ(f->ctl, nullptr);
}

TEST_F(Controls, TheOptionsFormRefusesAControlThatCannotStand) {
  fldinfo *f = field(10, 2, 1, "CUST->SIZE");
  field(10, 4, 5, "CUST->NEXT");
  th_cursorat(10, 2);
  struct Case {
    std::vector<int> keys; /* after Control */
    const char *message;
  } cases[] = {
      /* radio buttons without values */
      {{K_DOWN, K_DOWN}, "The control needs its values"},
      /* with them, rows 2..5 would take CUST->NEXT's cells */
      {{K_DOWN, K_DOWN, K_TAB, 'a', ';', 'b'}, "No room here for the control"},
      /* a lookup of a table that is not read */
      {{K_TAB, K_TAB, K_TAB, K_TAB, 'S', 'T', K_TAB, 'C', 'O', 'D', 'E'},
       "The lookup table ST is not read"},
  };
  for (auto &c : cases) {
    std::vector<int> keys = tocontrol();
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    keys.push_back(K_CTRLEND);
    EXPECT_EQ(runkeys(keys, s_editfield), P_EXIT_SCRIPTEND);
    EXPECT_TRUE(th_screenhas(c.message)) << c.message << "\n" << th_screen();
    /* the message taken: the field keeps the control it had */
    keys.push_back(K_ENTER);
    s_drawscreen(0, 23);
    EXPECT_EQ(runkeys(keys, s_editfield), TH_RETURNED);
    EXPECT_EQ(f->ctl, nullptr) << c.message;
  }
}

TEST_F(Controls, TheOptionsFormTakesALookupOfATableRead) {
  readtable("STATES.DBF", "STATES", {"CODE C 2", "NAME C 20"});
  fldinfo *f = field(10, 2, 2, "CUST->STATE");
  th_cursorat(10, 2);
  std::vector<int> keys = tocontrol();
  for (int k : std::vector<int>{K_TAB, K_TAB, K_TAB, K_TAB, 's', 't', 'a', 't', 'e', 's', K_TAB,
                                   'c', 'o', 'd', 'e', K_TAB, 'N', 'A', 'M', 'E', K_CTRLEND})
    keys.push_back(k);
  ASSERT_EQ(runkeys(keys, s_editfield), TH_RETURNED) << th_screen();
  ASSERT_NE(f->ctl, nullptr);
  EXPECT_STREQ(f->ctl->lktable, "states");
  EXPECT_EQ(f->ctl->lkwidth, 20);
  EXPECT_EQ(s_fldwidth(f), 23);
  EXPECT_EQ(th_raw(14, 3, 20), std::string(20, '\xB0')) << "the field it shows beside it";
}

TEST_F(Order, TheModeShowsThePlacesAndChangesThem) {
  th_cursorat(40, 2); /* C, third */
  s_drawscreen(0, 23);
  /* C first by its number, then D one earlier; Tab goes on in the order */
  for (int k : std::vector<int>{'1', K_ENTER}) p_scriptkey(k);
  EXPECT_EQ(th_run(s_getordermode), P_EXIT_SCRIPTEND);
  EXPECT_EQ(order(), "C A B D");
  EXPECT_EQ(th_text(41, 3, 1), "1") << th_screen();
  EXPECT_EQ(th_text(1, 3, 1), "2");
  EXPECT_EQ(th_text(1, 4, 1), "3");
  EXPECT_EQ(th_text(41, 4, 1), "4");
  /* again, from C: Tab goes on in the order, to D, which goes one earlier */
  th_cursorat(40, 2);
  for (int k : std::vector<int>{K_TAB, K_TAB, K_TAB, '-', K_ESC}) p_scriptkey(k);
  EXPECT_EQ(th_run(s_getordermode), TH_RETURNED);
  EXPECT_EQ(order(), "C A D B");
  EXPECT_EQ(u_changed, 1);
  /* the places are gone from the design area */
  EXPECT_EQ(th_raw(41, 3, 5), std::string(5, '\xB1'));
}

}  // namespace
