/* test_project.cpp: the project file, its reader and writer, and the
** project commands read, write, write as and clear */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/main.h"
#include "cmd/filemenu.h"
#include "cmd/sysmenu.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/memvar.h"
#include "files/project.h"
#include "files/tlfcodec.h"
#include "files/tlfrecord.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

std::string fixture(const std::string &name) {
  std::string bytes = th_readfile(th_srcdir() + "/tests/data/" + name);
  EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
  return bytes;
}

/* ---- building a model ------------------------------------------------ */


fldinfo *addfield(pageinfo *pg, const char *name, char type, int col, int row, int len,
                  int displen, int action = 0, int aliasopt = 0,
                  std::vector<std::string> opts = {}) {
  fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
  memset(f, 0, sizeof *f);
  snprintf(f->name, sizeof f->name, "%s", name);
  f->type = type;
  f->col = (unsigned char)col;
  f->row = (unsigned char)row;
  f->len = (unsigned char)len;
  f->displen = (unsigned char)displen;
  f->action = (unsigned char)action;
  f->aliasopt = (unsigned char)aliasopt;
  if (!opts.empty()) {
    opts.resize(S_NOPTS);
    std::string block;
    for (auto &s : opts) block += s + '\0';
    f->opts = (fldopts *)m_malloc(block.size());
    memcpy(f->opts, block.data(), block.size());
  }
  fldinfo **p = &pg->fields;
  while (*p) p = &(*p)->next;
  *p = f;
  return f;
}

void addbox(pageinfo *pg, int l, int t, int r, int b, int style) {
  boxinfo *x = (boxinfo *)m_malloc(sizeof(boxinfo));
  *x = boxinfo{(unsigned char)l, (unsigned char)t, (unsigned char)r, (unsigned char)b,
               (unsigned char)style, nullptr, ""};
  boxinfo **p = &pg->boxes;
  while (*p) p = &(*p)->next;
  *p = x;
}

scrinfo *newscreen(const char *name, const char *comment, const char *alias, int pages,
                   int curpage, int genflags) {
  scrinfo *s = &u_screens[u_scrsdefined == 1 && strcmp(u_screens[0].name, "NONAME") == 0
                              ? 0
                              : u_scrsdefined++];
  s_initscr(s, name, comment);
  snprintf(s->alias, sizeof s->alias, "%s", alias);
  s->pagecount = (unsigned char)pages;
  for (int p = 0; p < pages; p++) s->pages[p] = pageinfo{};
  s->curpage = (unsigned char)curpage;
  s->genflags = (unsigned char)genflags;
  return s;
}

/* Two databases, three memory variables, three screens of several
** pages with fields (with and without options), boxes and text. */
void buildproject(void) {
  th_readdb("CUSTOMER.DBF", "CUSTOMER");
  th_readdb("ORDERS.DBF", "ORDERS");
  th_defmem("AMOUNT", 'N', 8);
  th_defmem("FLAG", 'L', 1);
  th_defmem("NOTE", 'C', 40);

  scrinfo *a = newscreen("MAIN", "Main screen", "CUST", 3, 1, 7);
  th_addtext(&a->pages[0], 0, 30, "Customer  entry");
  th_addtext(&a->pages[0], 2, 0, "Name:");
  th_addtext(&a->pages[0], 23, 79, "x");
  addfield(&a->pages[0], "CUSTOMER->CUST_NAME", 'C', 6, 2, 30, 25, 0, 1,
           {"@!", "", "", "", "!EMPTY(CUST_NAME)", "Name needed"});
  addfield(&a->pages[0], "CUSTOMER->ZIP", 'C', 6, 3, 5, 5, 1, 2);
  addbox(&a->pages[0], 0, 1, 79, 5, 1);
  addbox(&a->pages[0], 10, 10, 20, 12, 0);
  addfield(&a->pages[1], "M->AMOUNT", 'N', 4, 7, 8, 8, 0, 3,
           {"", "", "0", "999", "", "", "", "1", "Enter amount", "o1", "o2", "o3"});
  th_addtext(&a->pages[1], 5, 0, "Amount");
  addbox(&a->pages[2], 2, 2, 2, 9, 0);

  scrinfo *b = newscreen("ORDERS", "", "", 2, 0, 3);
  addfield(&b->pages[0], "ORDERS->AMOUNT", 'N', 70, 23, 8, 8);
  addfield(&b->pages[1], "M->FLAG", 'L', 0, 0, 1, 1, 1, 0);
  addfield(&b->pages[1], "m->note", 'C', 0, 1, 40, 20);
  th_addtext(&b->pages[1], 1, 40, "with  two  runs   and one");

  scrinfo *c = newscreen("MEMO", "Fourth page current", "", 4, 3, 0);
  th_addtext(&c->pages[3], 12, 10, "last page");
  addbox(&c->pages[1], 0, 0, 79, 23, 1);

  u_scrptr = &u_screens[0];
  u_pageptr = &u_scrptr->pages[u_scrptr->curpage];
}

/* ---- describing a model ---------------------------------------------- */

std::string hex(const char *s) {
  std::string out;
  char b[4];
  for (; *s; s++) {
    snprintf(b, sizeof b, "%02X", (unsigned char)*s);
    out += b;
  }
  return out;
}

std::string describe(void) {
  std::string d;
  char buf[256];
  for (int i = 0; i < u_dbfsdefined; i++) {
    const dbfinfo &db = u_dbfiles[i];
    d += std::string("db ") + db.name + " path=" + (db.path ? db.path : "-") +
         " n=" + std::to_string(db.nfields) + ":";
    for (int k = 0; k < db.nfields; k++)
      d += std::string(" ") + db.fldtab[k].name + "/" + db.fldtab[k].type +
           std::to_string(db.fldtab[k].len);
    d += "\n";
  }
  snprintf(buf, sizeof buf, "scrs %d\n", u_scrsdefined);
  d += buf;
  for (int s = 0; s < u_scrsdefined; s++) {
    const scrinfo &sc = u_screens[s];
    d += std::string("scr ") + sc.name + " [" + sc.comment + "] [" + sc.alias + "]";
    snprintf(buf, sizeof buf, " cur=%d pages=%d gen=%d\n", sc.curpage, sc.pagecount,
             sc.genflags);
    d += buf;
    for (int p = 0; p < sc.pagecount; p++) {
      const pageinfo &pg = sc.pages[p];
      d += " page " + std::to_string(p) + "\n";
      for (const fldinfo *f = pg.fields; f; f = f->next) {
        snprintf(buf, sizeof buf, "  fld %s %c %d,%d len=%d disp=%d act=%d al=%d", f->name,
                 f->type, f->col, f->row, f->len, f->displen, f->action, f->aliasopt);
        d += buf;
        if (f->opts)
          for (int i = 0; i < S_NOPTS; i++) d += std::string(" |") + s_optstring(f->opts, i);
        d += "\n";
      }
      for (const boxinfo *b = pg.boxes; b; b = b->next) {
        snprintf(buf, sizeof buf, "  box %d %d %d %d %d\n", b->left, b->top, b->right,
                 b->bottom, b->style);
        d += buf;
      }
      for (const txtline *t = pg.texts; t; t = t->next)
        d += "  txt " + std::to_string(t->row) + " " + hex(t->text) + "\n";
    }
  }
  return d;
}

/* ---- files ------------------------------------------------------------ */

/* reads a project from bytes with a log; returns the result and the log.
** The streams are closed even when the read ends the program. */
int readbytes(const std::string &bytes, std::string *log = nullptr) {
  struct streams {
    FILE *fp = nullptr, *lp = nullptr;
    char *mem = nullptr;
    size_t size = 0;
    ~streams() {
      if (fp) fclose(fp);
      if (lp) fclose(lp);
      free(mem);
    }
  } st;
  st.fp = bytes.empty() ? fopen("/dev/null", "rb")
                        : fmemopen((void *)bytes.data(), bytes.size(), "rb");
  st.lp = open_memstream(&st.mem, &st.size);
  int rc = f_readproject(st.fp, st.lp);
  fclose(st.lp);
  st.lp = nullptr;
  if (log) *log = std::string(st.mem, st.size);
  return rc;
}

bool shows(const std::string &text) { return th_screen().find(text) != std::string::npos; }

std::string le16(int v) { return std::string(1, (char)(v & 0xFF)) + (char)(v >> 8 & 0xFF); }

/* tagged items written by hand */
std::string data(int tag, const std::string &bytes) {
  return std::string(1, (char)tag) + le16((int)bytes.size()) + bytes;
}
std::string str(int tag, const std::string &s) { return data(tag, s + '\0'); }
std::string byte(int tag, int v) { return data(tag, std::string(1, (char)v)); }
std::string list(int tag, const std::string &items) {
  return std::string(1, (char)tag) + items + '\0';
}
const std::string SIG("TELAR V2.00 TLF\0", 16);

}  // namespace

TEST(ProjectWrite, InitialProjectIsTheFiftyTwoBytes) {
  th_reset();
  const unsigned char expect[] = {
      'T',  'E',  'L',  'A',  'R',  ' ',  'V',  '2',  '.',  '0',  '0',  ' ',  'T',
      'L',  'F',  0,    0x01, 0x00, 0x02, 0x00, 0x03, 0x06, 0x84, 0x07, 0x00, 'N',
      'O',  'N',  'A',  'M',  'E',  0,    0x8C, 0x01, 0x00, 0x00, 0x8E, 0x01, 0x00,
      0x00, 0x86, 0x01, 0x00, 0x00, 0x87, 0x01, 0x00, 0x03, 0x07, 0x00, 0x00, 0x00};
  ASSERT_EQ(sizeof expect, 52u);
  EXPECT_EQ(th_writeproject(), std::string((const char *)expect, sizeof expect));
}

TEST(ProjectWrite, ItemsOfOneField) {
  th_reset();
  addfield(u_pageptr, "M->X", 'C', 1, 2, 3, 2, 1, 3, {"P"});
  std::string b = th_writeproject();
  std::string field = list(8, str(130, "M->X") + data(137, std::string("C\1\2\3\2\1\3", 7)) +
                                  data(136, std::string("P") + std::string(12, '\0')));
  EXPECT_NE(b.find(list(7, field)), std::string::npos);
}

/* A box's colour is an item of its own, written only for a box that has
** one: a box in the standard colour is written as before, and an older
** reader passes the item over. */
TEST(ProjectWrite, ABoxColourIsAnItemOfItsOwn) {
  th_reset();
  addbox(u_pageptr, 1, 2, 30, 9, 1);
  snprintf(u_pageptr->boxes->color, sizeof u_pageptr->boxes->color, "W+/B");
  addbox(u_pageptr, 40, 2, 60, 9, 0);
  std::string b = th_writeproject();
  std::string boxes = list(9, data(138, std::string("\1\2\36\11\1", 5)) + str(163, "W+/B")) +
                      list(9, data(138, std::string("\50\2\74\11\0", 5)));
  EXPECT_NE(b.find(list(7, boxes)), std::string::npos);
  f_deldefs();
  std::string log;
  EXPECT_EQ(readbytes(b, &log), 0);
  const boxinfo *x = u_screens[0].pages[0].boxes;
  ASSERT_NE(x, nullptr);
  ASSERT_NE(x->next, nullptr);
  EXPECT_STREQ(x->color, "W+/B");
  EXPECT_EQ(x->style, 1);
  EXPECT_STREQ(x->next->color, "");
  EXPECT_EQ(x->next->right, 60);
  /* the fuzz seed: the colour before the definition as after it */
  th_reset();
  EXPECT_EQ(th_readprojectlog(th_readfile(th_srcdir() + "/tests/fuzz/corpus/tlf/boxcolor.tlf")), "");
  std::string seen;
  for (const boxinfo *y = u_screens[0].pages[0].boxes; y; y = y->next)
    seen += std::to_string(y->left) + ":" + y->color + ";";
  EXPECT_EQ(seen, "1:W+/B;40:R/W;2:;");
}

/* A length that does not fit the definition's byte goes in an item of
** its own; the definition keeps 255, so older readers still read it. */
TEST(ProjectWrite, LongFieldLengthInItsOwnItem) {
  th_reset();
  th_readdb("HBNTX.dbf", "HBNTX");
  fldinfo *note = addfield(u_pageptr, "HBNTX->NOTE", 'C', 5, 2, 0, 75);
  note->len = 300;
  addfield(u_pageptr, "HBNTX->NAME", 'C', 5, 3, 20, 20);
  std::string b = th_writeproject();
  std::string longfield = list(8, str(130, "HBNTX->NOTE") +
                                      data(137, std::string("C\5\2\xFF\x4B\0\0", 7)) +
                                      data(150, le16(300)));
  EXPECT_NE(b.find(longfield), std::string::npos);
  EXPECT_EQ(b.find(std::string("\x96\x02\x00", 3)), b.find(longfield) + longfield.size() - 6)
      << "no length item for the field that fits a byte";

  f_deldefs();
  std::string log;
  EXPECT_EQ(readbytes(b, &log), 0);
  EXPECT_EQ(log, "");
  ASSERT_NE(u_pageptr->fields, nullptr);
  EXPECT_EQ(u_pageptr->fields->len, 300);
  EXPECT_EQ(u_pageptr->fields->displen, 75);
  EXPECT_EQ(u_pageptr->fields->next->len, 20);

  /* as an older writer left it: 255, which the re-read table mends */
  std::string old = b;
  old.erase(old.find(longfield) + longfield.size() - 6, 5);
  f_deldefs();
  EXPECT_EQ(readbytes(old, &log), 1);
  EXPECT_EQ(log, "Field definition for 'HBNTX->NOTE' in screen 'NONAME' has changed. Using new.\n");
  EXPECT_EQ(u_pageptr->fields->len, 300);
}

/* A writer that records the size of every write it is given, so that a
** test sees how the project reached the file. */
struct writelog {
  std::string bytes;
  std::vector<size_t> writes;
};
ssize_t logwrite(void *c, const char *buf, size_t n) {
  writelog *l = (writelog *)c;
  l->bytes.append(buf, n);
  l->writes.push_back(n);
  return (ssize_t)n;
}

/* A project of 25 screens of 10 pages, text on every row and fields:
** several hundred kilobytes, far more than the writer's first buffer. */
void buildlarge(void) {
  th_readdb("CUSTOMER.DBF", "CUSTOMER");
  th_defmem("X", 'C', 10);
  for (int s = 0; s < S_MAXSCREENS; s++) {
    char name[9];
    snprintf(name, sizeof name, "S%02d", s);
    scrinfo *scr = newscreen(name, "", "", S_MAXPAGES, 0, 0);
    for (int p = 0; p < S_MAXPAGES; p++) {
      for (int row = 0; row < 24; row++) {
        char text[80];
        snprintf(text, sizeof text, "Row %02d of page %d of %s: name .... street ..... %d", row,
                 p, name, row * p);
        th_addtext(&scr->pages[p], row, row % 7, text);
        if (row % 2) addfield(&scr->pages[p], "CUSTOMER->CUST_NAME", 'C', 50, row, 30, 25);
        else addfield(&scr->pages[p], "M->X", 'C', 60, row, 10, 10);
      }
      addbox(&scr->pages[p], 0, 0, 79, 23, p & 1);
    }
  }
  u_scrptr = &u_screens[0];
  u_pageptr = &u_scrptr->pages[0];
}

/* The writer gathers the whole file and gives it to the stream in one
** write, its buffer growing as needed.  When the buffer cannot grow (the
** first, or a later, growth refused), the file goes out in whole blocks
** as it is made, and its bytes are the same. */
TEST(ProjectWrite, ALargeProjectGoesOutInOnePieceOrInWholeBlocks) {
  th_reset();
  buildlarge();
  std::string want = th_writeproject();
  ASSERT_GT(want.size(), 400000u);
  for (long failat : {0L, 1L, 2L, 3L}) {
    SCOPED_TRACE("growth refused at allocation " + std::to_string(failat));
    f_tlfreset(); /* the first buffer again, so that it must grow */
    writelog log;
    cookie_io_functions_t io = {nullptr, logwrite, nullptr, nullptr};
    FILE *fp = fopencookie(&log, "w", io);
    ASSERT_NE(fp, nullptr);
    setvbuf(fp, nullptr, _IONBF, 0);
    p_allocfailat(failat);
    EXPECT_EQ(f_writeproject(fp), 0);
    p_allocfailat(0);
    fclose(fp);
    EXPECT_EQ(log.bytes, want);
    if (failat == 0) {
      EXPECT_EQ(log.writes.size(), 1u);
      continue;
    }
    ASSERT_GT(log.writes.size(), 1u);
    for (size_t i = 0; i + 1 < log.writes.size(); i++)
      EXPECT_EQ(log.writes[i] % F_TLFBLOCK, 0u) << "write " << i << " of " << log.writes[i];
  }
  /* and the grown buffer, kept, serves the next file in one write */
  EXPECT_EQ(th_writeproject(), want);
  writelog again;
  cookie_io_functions_t io = {nullptr, logwrite, nullptr, nullptr};
  FILE *fp = fopencookie(&again, "w", io);
  setvbuf(fp, nullptr, _IONBF, 0);
  p_allocfailat(1);
  EXPECT_EQ(f_writeproject(fp), 0);
  p_allocfailat(0);
  fclose(fp);
  EXPECT_EQ(again.bytes, want);
  EXPECT_EQ(again.writes.size(), 1u);

  /* the bytes read back to the same project */
  std::string before = describe(), log;
  f_deldefs();
  EXPECT_EQ(readbytes(want, &log), 0);
  EXPECT_EQ(log, "");
  EXPECT_EQ(describe(), before);
}

/* The status window of the read shows the year of the table's last
** update in full, as the read command's pop-up does. */
TEST(ProjectRead, StatusShowsTheFullYear) {
  th_reset();
  th_readdb("HBNTX.dbf", "HBNTX"); /* last updated 29 February 2024 */
  std::string bytes = th_writeproject();
  f_deldefs();
  static std::string shown;
  shown.clear();
  FILE *fp = fmemopen((void *)bytes.data(), bytes.size(), "rb");
  int bad = 0;
  f_tlfreadproject(fp, nullptr, [](const char *text) { shown += text; }, &bad, nullptr);
  fclose(fp);
  EXPECT_NE(shown.find("Last Modified: 2/29/2024.\r\nTotal Number of Fields: 23.\r\n"),
            std::string::npos)
      << shown;
}

TEST(ProjectRead, RoundTripKeepsEverything) {
  th_reset();
  buildproject();
  std::string before = describe();
  std::string bytes = th_writeproject();
  f_deldefs();
  ASSERT_NE(describe(), before);
  std::string log;
  EXPECT_EQ(readbytes(bytes, &log), 0);
  EXPECT_EQ(log, "");
  EXPECT_EQ(describe(), before);
  /* memory variables after DEFAULT, which is neither written nor doubled */
  ASSERT_EQ(u_dbfiles[0].nfields, 4);
  EXPECT_STREQ(u_memvars[0].name, "DEFAULT");
  EXPECT_STREQ(u_memvars[3].name, "NOTE");
  EXPECT_EQ(u_memvars[3].type, 'C');
  EXPECT_EQ(u_memvars[3].len, 40);
  EXPECT_EQ(std::string(bytes).find("DEFAULT"), std::string::npos);
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(u_currdbfile, 2) << "the last database read is current";
  /* written again, the same bytes */
  EXPECT_EQ(th_writeproject(), bytes);
}

TEST(ProjectRead, CommandsRoundTripWithoutLog) {
  th_reset();
  buildproject();
  std::string before = describe();
  snprintf(u_tlrfname, sizeof u_tlrfname, "PROJ");
  u_changed = 1;
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_EQ(u_changed, 0);
  ASSERT_TRUE(th_exists("PROJ.TLF"));

  f_deldefs();
  th_type("proj");
  th_keys({K_ENTER});
  EXPECT_EQ(th_run([] { f_readtlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("Read Telarion File Status")) << th_screen();
  EXPECT_TRUE(shows("Done. Press any key...")) << th_screen();
  EXPECT_FALSE(th_exists("proj.ERR"));

  /* the wait takes any key, F1 too: the window shows no help */
  f_deldefs();
  th_type("PROJ");
  th_keys({K_ENTER, K_F1});
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_EQ(describe(), before);
  EXPECT_FALSE(th_exists("PROJ.ERR"));
  EXPECT_STREQ(u_tlrfname, "PROJ");
  EXPECT_EQ(u_changed, 0);
  /* first screen, its page 1, cursor on that page's first field */
  EXPECT_EQ(u_scrptr, &u_screens[0]);
  EXPECT_EQ(u_pageptr, &u_screens[0].pages[1]);
  EXPECT_EQ(u_currx, 4);
  EXPECT_EQ(u_curry, 7);
  EXPECT_EQ(th_text(1, 6, 6), "Amount") << "the page is drawn";
}

TEST(ProjectRead, FieldCheckOutcomes) {
  th_reset();
  th_readdb("CUSTOMER.DBF", "CUSTOMER");
  scrinfo *s = newscreen("CHK", "", "", 1, 0, 3);
  addfield(&s->pages[0], "GONE->X", 'N', 0, 0, 7, 6);              /* undefined */
  addfield(&s->pages[0], "CUSTOMER->NOPE", 'C', 0, 1, 9, 9);       /* deleted */
  addfield(&s->pages[0], "customer->zip", 'C', 0, 2, 5, 4);        /* the same */
  addfield(&s->pages[0], "CUSTOMER->CITY", 'C', 0, 3, 30, 25);     /* now shorter */
  addfield(&s->pages[0], "CUSTOMER->CUST_NAME", 'C', 0, 4, 10, 8); /* now longer */
  addfield(&s->pages[0], "CUSTOMER->SINCE", 'C', 0, 5, 8, 8);      /* now a date */
  std::string bytes = th_writeproject();
  f_deldefs();
  std::string log;
  EXPECT_EQ(readbytes(bytes, &log), 1);
  EXPECT_EQ(log,
            "Database 'GONE' is undefined. Using old definition for 'GONE->X' in screen 'CHK'.\n"
            "Field 'CUSTOMER->NOPE' used in screen 'CHK' has been deleted from database.\n"
            "Field definition for 'CUSTOMER->CITY' in screen 'CHK' has changed. Using new.\n"
            "Field definition for 'CUSTOMER->CUST_NAME' in screen 'CHK' has changed. Using "
            "new.\n"
            "Field definition for 'CUSTOMER->SINCE' in screen 'CHK' has changed. Using new.\n");
  const fldinfo *f = u_screens[0].pages[0].fields;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->type, 'N');
  EXPECT_EQ(f->len, 7);
  EXPECT_EQ(f->displen, 6);
  f = f->next;
  EXPECT_EQ(f->len, 9);
  f = f->next;
  EXPECT_EQ(f->len, 5);
  EXPECT_EQ(f->displen, 4);
  f = f->next;
  EXPECT_EQ(f->len, 20) << "shorter: len and displen cut";
  EXPECT_EQ(f->displen, 20);
  f = f->next;
  EXPECT_EQ(f->len, 30) << "longer: displen kept";
  EXPECT_EQ(f->displen, 8);
  f = f->next;
  EXPECT_EQ(f->type, 'D');
  EXPECT_EQ(f->len, 8);
  EXPECT_EQ(u_changed, 1);
}

/* A field whose picture inserts its template's literals shows in more
** cells than its length: the read keeps them, and only them. */
TEST(ProjectRead, ADisplayWiderByInsertedLiteralsIsKept) {
  th_reset();
  th_readdb("CUSTOMER.DBF", "CUSTOMER");
  scrinfo *s = newscreen("PIC", "", "", 1, 0, 3);
  addfield(&s->pages[0], "GONE->PHONE", 'C', 0, 0, 10, 14, 0, 0, {"\"@R (###) ###-####\""});
  addfield(&s->pages[0], "customer->zip", 'C', 0, 1, 5, 9, 0, 0, {"\"@R 99-999\""});
  addfield(&s->pages[0], "GONE->CODE", 'C', 0, 2, 10, 14, 0, 0, {"\"(###) ###-####\""});
  std::string bytes = th_writeproject();
  f_deldefs();
  std::string log;
  readbytes(bytes, &log);
  std::string widths;
  for (const fldinfo *f = u_screens[0].pages[0].fields; f; f = f->next)
    widths += std::to_string(f->len) + "/" + std::to_string(f->displen) + " ";
  EXPECT_EQ(widths, "10/14 5/6 10/10 ");
}

/* The new types are checked as the old ones: a field whose table now
** has another type or width is reported and takes the new definition
** (a GET on a type a GET cannot edit becomes a SAY); one that agrees is
** taken as it is, with the table's decimals. */
TEST(ProjectRead, FieldCheckOfTheNewTypes) {
  th_reset();
  th_readdb("HBNTX.dbf", "HBNTX");
  scrinfo *s = newscreen("CHK", "", "", 1, 0, 3);
  addfield(&s->pages[0], "HBNTX->COUNT", 'I', 0, 0, 10, 10);  /* the same */
  addfield(&s->pages[0], "HBNTX->CASH", 'I', 0, 1, 20, 20);   /* now 25 wide */
  addfield(&s->pages[0], "HBNTX->SEEN", 'D', 0, 2, 8, 8);     /* now a time stamp */
  addfield(&s->pages[0], "HBNTX->ID", 'N', 0, 3, 10, 10);     /* now auto-increment */
  std::string bytes = th_writeproject();
  f_deldefs();
  std::string log;
  EXPECT_EQ(readbytes(bytes, &log), 1);
  EXPECT_EQ(log,
            "Field definition for 'HBNTX->CASH' in screen 'CHK' has changed. Using new.\n"
            "Field definition for 'HBNTX->SEEN' in screen 'CHK' has changed. Using new.\n"
            "Field definition for 'HBNTX->ID' in screen 'CHK' has changed. Using new.\n");
  std::string got;
  for (const fldinfo *f = u_screens[0].pages[0].fields; f; f = f->next)
    got += std::string(f->name) + " " + f->type + std::to_string(f->len) + "." +
           std::to_string(f->dec) + "/" + std::to_string(f->displen) +
           (f->action ? " SAY;" : " GET;");
  EXPECT_EQ(got,
            "HBNTX->COUNT I10.0/10 GET;HBNTX->CASH I25.4/20 GET;HBNTX->SEEN @21.0/8 GET;"
            "HBNTX->ID +10.0/10 SAY;");
}

TEST(ProjectRead, ReportsLeaveTheLogAndMissingDatabases) {
  th_reset();
  th_readdb("CUSTOMER.DBF", "CUSTOMER");
  th_readdb("ORDERS.DBF", "ORDERS");
  scrinfo *s = newscreen("S1", "", "", 1, 0, 3);
  addfield(&s->pages[0], "ORDERS->PAID", 'L', 3, 4, 1, 1);
  std::string bytes = th_writeproject();
  th_writefile("P.TLF", bytes);
  remove("ORDERS.DBF");
  th_writefile("CUSTOMER.DBF", std::string(40, 'x'));
  f_deldefs();
  th_type("P");
  th_keys({K_ENTER});
  EXPECT_EQ(th_run([] { f_readtlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("Done. See 'P.ERR' for warnings...")) << th_screen();
  EXPECT_TRUE(shows("         ORDERS.DBF")) << th_screen();
  EXPECT_EQ(th_readfile("P.ERR"),
            "**** Error reading database file: CUSTOMER\n"
            "Not a table of a known kind (version byte 0x78).\n\n"
            "**** Error opening database file:\nORDERS.DBF\n\n"
            "Database 'ORDERS' is undefined. Using old definition for 'ORDERS->PAID' in screen "
            "'S1'.\n");
  EXPECT_EQ(u_dbfsdefined, 1);

  f_deldefs();
  th_type("P");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_TRUE(th_exists("P.ERR"));
  EXPECT_EQ(u_currdbfile, 0) << "M when no database was read";
  EXPECT_EQ(u_currx, 3);
  EXPECT_EQ(u_curry, 4);
}

TEST(ProjectRead, UnknownItemsAreSkippedAtEveryLevel) {
  th_reset();
  th_writefile("CUSTOMER.DBF", fixture("CUSTOMER.DBF"));
  /* junk: an unknown list holding a list and data, and unknown data */
  auto junk = [](bool on) {
    return on ? list(99, list(120, data(200, "zz")) + byte(255, 1)) + data(201, "abc") +
                    str(133, "x")
              : std::string();
  };
  auto file = [&](bool j) {
    std::string db = list(4, junk(j) + str(128, "CUSTOMER") + junk(j) + str(129, "CUSTOMER.DBF"));
    std::string mv = list(5, str(130, "QTY") + junk(j) + byte(141, 'N') + byte(131, 4));
    std::string fld = list(8, junk(j) + str(130, "M->QTY") +
                                  data(137, std::string("N\5\6\4\4\0\0", 7)) + junk(j));
    std::string box = list(9, junk(j) + data(138, std::string("\1\2\3\4\1", 5)));
    std::string txt = list(10, data(139, std::string("\3AB\xFF\x4E", 5) + '\0') + junk(j));
    std::string page = list(7, junk(j) + fld + junk(j) + box + txt + junk(j));
    std::string scr = list(6, str(132, "S") + junk(j) + byte(135, 5) + page + junk(j) +
                                  byte(134, 0));
    return SIG + junk(j) + list(1, junk(j) + db + junk(j)) + junk(j) +
           list(2, mv + junk(j)) + list(3, junk(j) + scr + junk(j)) + junk(j);
  };
  std::string log;
  EXPECT_EQ(readbytes(file(false), &log), 0) << log;
  std::string plain = describe();
  EXPECT_NE(plain.find("fld M->QTY N 5,6 len=4"), std::string::npos) << plain;
  EXPECT_NE(plain.find("box 1 2 3 4 1"), std::string::npos) << plain;
  EXPECT_NE(plain.find("db CUSTOMER path=CUSTOMER.DBF n=6"), std::string::npos) << plain;
  f_deldefs();
  EXPECT_EQ(readbytes(file(true), &log), 0) << log;
  EXPECT_EQ(describe(), plain);
  EXPECT_EQ(u_dbfiles[0].nfields, 2);
}

TEST(ProjectRead, RecordsAreBounded) {
  th_reset();
  std::string longname(300, 'N');
  std::string body;
  /* 30 screens: 25 are kept.  The first has 12 pages (10 kept), a
  ** current page beyond them and every text item too long. */
  std::string pages;
  for (int p = 0; p < 12; p++) pages += list(7, "");
  std::string first = list(6, str(132, longname) + str(140, std::string(200, 'c')) +
                                  str(142, longname) + byte(134, 11) + pages);
  body += first;
  body += list(6, str(132, "NOPAGES") + byte(134, 3));
  /* text rows that would expand past 80 columns or hold a 0xFF */
  std::string wild = "A" + std::string("\xFF\x50", 2) + std::string(200, 'B') +
                     std::string("\xFF", 1);
  std::string rows = list(10, data(139, std::string(1, '\2') + wild + '\0')) +
                     list(10, data(139, std::string("\3\xFF", 2))) +
                     list(10, data(139, std::string("\4Z\xFF", 3) + std::string(1, '\0'))) +
                     list(10, data(139, std::string("\x30zz", 3) + '\0'));
  /* a field with a long name, one outside the page, a short option block */
  std::string fields =
      list(8, str(130, longname) + data(137, std::string("C\0\0\5\5\0\0", 7)) +
                  data(136, std::string("pic"))) +
      list(8, str(130, "M->OUT") + data(137, std::string("C\x50\0\5\5\0\0", 7)));
  body += list(6, str(132, "TEXTS") + list(7, rows + fields));
  for (int s = 3; s < 30; s++) body += list(6, str(132, "S" + std::to_string(s)));
  /* 300 memory variables: 255 in all are kept; 26 databases: 25 */
  std::string mvs;
  for (int i = 0; i < 300; i++)
    mvs += list(5, str(130, "V" + std::to_string(i)) + byte(141, 'C') + byte(131, 5));
  th_writefile("ORDERS.DBF", fixture("ORDERS.DBF"));
  std::string dbs = list(4, str(128, longname) + str(129, std::string(500, 'p')));
  for (int i = 0; i < 26; i++)
    dbs += list(4, str(128, "D" + std::to_string(i)) + str(129, "ORDERS.DBF"));
  std::string bytes = SIG + list(1, dbs) + list(2, mvs) + list(3, body);
  std::string log;
  readbytes(bytes, &log);

  EXPECT_EQ(u_dbfsdefined, 25);
  EXPECT_STREQ(u_dbfiles[24].name, "D23");
  EXPECT_EQ(log.find("**** Error opening database file:\n" + std::string(76, 'p') + "\n\n"), 0u)
      << "the path is cut to 76 characters";
  EXPECT_EQ(u_dbfiles[0].nfields, 255);
  EXPECT_STREQ(u_memvars[254].name, "V253");
  EXPECT_EQ(u_scrsdefined, 25);
  const scrinfo &a = u_screens[0];
  EXPECT_EQ(strlen(a.name), 8u);
  EXPECT_EQ(strlen(a.comment), 50u);
  EXPECT_EQ(strlen(a.alias), 8u);
  EXPECT_EQ(a.pagecount, 10);
  EXPECT_EQ(a.curpage, 0) << "a current page beyond the pages";
  const scrinfo &b = u_screens[1];
  EXPECT_EQ(b.pagecount, 1) << "a screen without pages gets one";
  EXPECT_EQ(b.curpage, 0);
  EXPECT_EQ(b.pages[0].fields, nullptr);
  EXPECT_EQ(b.pages[0].texts, nullptr);
  const pageinfo &pg = u_screens[2].pages[0];
  int rowsseen = 0;
  for (const txtline *t = pg.texts; t; t = t->next) {
    char out[S_MAXCOLS + 1 + 64];
    memset(out, 0, sizeof out);
    s_expandline(out, t->text, S_DEFCOLS);
    EXPECT_EQ(strlen(out), 80u) << "row " << (int)t->row;
    EXPECT_EQ(strchr(out, '\xFF'), nullptr);
    EXPECT_LT(t->row, s_rows());
    rowsseen++;
  }
  EXPECT_EQ(rowsseen, 2) << "row 3 is blank, row 48 is off the page";
  const fldinfo *f = pg.fields;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(strlen(f->name), 20u);
  ASSERT_NE(f->opts, nullptr);
  EXPECT_STREQ(s_optstring(f->opts, 0), "pic");
  EXPECT_STREQ(s_optstring(f->opts, 11), "");
  EXPECT_EQ(s_optsize(f->opts), 3 + 12);
  EXPECT_EQ(f->next, nullptr) << "the field outside the page is dropped";
}

TEST(ProjectRead, TextRowsExpandWithinTheRow) {
  struct {
    std::string item; /* the row byte, then the stored text */
    std::string row;  /* what the row expands to */
  } cases[] = {
      {std::string("\5AB\xFF\xFF" "C", 6), "AB" + std::string(78, ' ')},
      {std::string("\6X\xFF", 3), "X" + std::string(79, ' ')},
      {"\7" + std::string(100, 'Q'), std::string(80, 'Q')},
      {std::string("\x08\xFF\1Y", 4), " Y" + std::string(78, ' ')},
      {std::string("\x09\xFF\0Z", 4), std::string(80, ' ')},
      {std::string("\x0A" "A\xFF\x50" "B", 5), "A" + std::string(79, ' ')},
  };
  for (auto &c : cases) {
    SCOPED_TRACE((int)c.item[0]);
    th_reset();
    std::string bytes = SIG + list(3, list(6, str(132, "T") + list(7, list(10, data(139, c.item + '\0')))));
    readbytes(bytes);
    const txtline *t = u_screens[0].pages[0].texts;
    if (c.row == std::string(80, ' ')) {
      EXPECT_EQ(t, nullptr) << "a blank row is not stored";
      continue;
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->row, c.item[0]);
    char out[S_MAXCOLS + 64];
    s_expandline(out, t->text, S_DEFCOLS);
    EXPECT_EQ(std::string(out), c.row);
  }
}

TEST(ProjectRead, EndOfFileKeepsWhatWasRead) {
  th_reset();
  buildproject();
  std::string bytes = th_writeproject();
  /* cut inside the second screen */
  size_t at = bytes.find(str(132, "ORDERS"));
  ASSERT_NE(at, std::string::npos);
  std::string cut = bytes.substr(0, at + 30);
  f_deldefs();
  readbytes(cut);
  EXPECT_EQ(u_dbfsdefined, 3);
  ASSERT_EQ(u_scrsdefined, 2);
  EXPECT_STREQ(u_screens[0].name, "MAIN");
  EXPECT_EQ(u_screens[0].pagecount, 3);
  EXPECT_STREQ(u_screens[1].name, "ORDERS");
  EXPECT_GE(u_screens[1].pagecount, 1);
  /* every length of cut reads without harm and leaves a usable screen */
  for (size_t n = 0; n < bytes.size(); n += 7) {
    f_deldefs();
    if (n < 16) th_keys({K_ENTER}); /* the message of a cut signature */
    ASSERT_EQ(th_run([&] { readbytes(bytes.substr(0, n)); }), TH_RETURNED) << n;
    ASSERT_GE(u_scrsdefined, 1);
    ASSERT_LT(u_scrptr->curpage, u_scrptr->pagecount);
  }
}

/* A file is whole only once the end mark of its screens was read: one
** cut between two lists reads without harm but counts as cut, says so in
** its log, and is not saved over unasked. */
TEST(ProjectRead, AFileCutBetweenItsListsIsIncomplete) {
  th_reset();
  buildproject();
  std::string bytes = th_writeproject();
  size_t screens = bytes.find(std::string(1, '\x03') + '\x06');
  ASSERT_NE(screens, std::string::npos);
  for (size_t cut : {(size_t)16, screens}) {
    SCOPED_TRACE(cut);
    f_deldefs();
    std::string log;
    EXPECT_EQ(readbytes(bytes.substr(0, cut), &log), 1);
    EXPECT_EQ(f_readbad(), F_READCUT);
    EXPECT_NE(log.find("the project is incomplete"), std::string::npos) << log;
  }
  f_deldefs();
  EXPECT_EQ(readbytes(bytes), 0);
  EXPECT_EQ(f_readbad(), 0);

  th_writefile("CUT.TLF", bytes.substr(0, screens));
  th_type("CUT");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_TRUE(th_exists("CUT.ERR"));
  EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("File exists. Overwrite ?")) << th_screen();
}

/* Each list comes once in a file: a second one (an empty list of
** screens, a list of one more table or variable) is not read over the
** first.  The file is damaged: the log says so, the project is the one
** of the first lists, and a save under its name asks first. */
TEST(ProjectRead, AListThatComesTwiceIsDamaged) {
  th_reset();
  buildproject();
  std::string bytes = th_writeproject(), want = describe();
  struct {
    const char *what;
    std::string list;
  } cases[] = {
      {"screens", list(3, "")},
      {"screens", list(3, list(6, str(132, "OTHER") + list(7, "")))},
      {"databases", list(1, list(4, str(128, "CUSTOMER") + str(129, "CUSTOMER.DBF")))},
      {"memory variables", list(2, list(5, str(130, "EXTRA") + byte(141, 'C') + byte(131, 5)))},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    f_deldefs();
    std::string log;
    EXPECT_EQ(readbytes(bytes + c.list, &log), 1);
    EXPECT_EQ(f_readbad(), F_READTWICE);
    EXPECT_EQ(log, std::string("The file holds a second list of ") + c.what +
                       ": it is damaged. The first one is kept.\n");
    EXPECT_EQ(describe(), want);
    EXPECT_EQ(u_dbfiles[0].nfields, 4);
  }
  th_writefile("TWICE.TLF", bytes + list(3, ""));
  f_deldefs();
  th_type("TWICE");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_NE(th_readfile("TWICE.ERR").find("second list of screens"), std::string::npos);
  EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("File exists. Overwrite ?")) << th_screen();
}

TEST(ProjectRead, WrongSignature) {
  th_reset();
  std::string bytes = SIG;
  bytes[6] = '3';
  bytes += list(2, list(5, str(130, "X")));
  EXPECT_EQ(th_run([&] { readbytes(bytes); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("Illegal format for file.")) << th_screen();
  th_keys({K_ENTER});
  int rc = 0;
  EXPECT_EQ(th_run([&] { rc = readbytes(bytes); }), TH_RETURNED);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(u_dbfiles[0].nfields, 1);
  th_keys({K_ENTER});
  EXPECT_EQ(th_run([&] { rc = readbytes("TELAR"); }), TH_RETURNED);
  EXPECT_EQ(rc, 1);
}

TEST(ProjectRead, MemoryExhaustedStopsTheReadWithoutDrawing) {
  /* The read allocates two database tables, then 18 records: 6 fields,
  ** 2 option blocks, 4 boxes, 6 text rows.  Whichever of them fails,
  ** the read stops there, draws nothing, waits for nothing and says why. */
  for (int n = 1;; n++) {
    SCOPED_TRACE(n);
    th_reset();
    buildproject();
    std::string bytes = th_writeproject();
    f_deldefs();
    std::string before = th_screen();
    p_allocfailat(n);
    int rc = th_run([&] { readbytes(bytes); });
    EXPECT_EQ(rc, TH_RETURNED);
    if (p_allocfailpending() > 0) { /* the read needs fewer: it is whole */
      EXPECT_EQ(f_readbad(), 0);
      EXPECT_EQ(u_dbfsdefined, 3);
      EXPECT_EQ(n, 21); /* 20 allocations, each of them failed once above */
      break;
    }
    ASSERT_LT(n, 1000);
    EXPECT_EQ(f_readbad(), F_READNOMEM);
    EXPECT_EQ(m_nomem(), 1);
    EXPECT_EQ(th_screen().find("Not enough memory"), std::string::npos);
    ASSERT_GE(u_scrsdefined, 1);
    ASSERT_LT(u_scrptr->curpage, u_scrptr->pagecount);
  }
  /* the Read command shows error 200 once its window is gone, and a save
  ** under that name asks before it replaces the file */
  th_reset();
  buildproject();
  th_writefile("P.TLF", th_writeproject());
  f_deldefs();
  th_type("P");
  th_keys({K_ENTER});
  p_allocfailat(5);
  EXPECT_EQ(th_run([] { f_readtlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("Not enough memory for operation.")) << th_screen();
  EXPECT_FALSE(shows("Read Telarion File Status")) << th_screen();
  th_type("P");
  th_keys({K_ENTER, K_ENTER});
  p_allocfailat(5);
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("File exists. Overwrite ?")) << th_screen();
}

TEST(ProjectCommands, SaveUnnamed) {
  th_reset();
  ASSERT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows(" Save the project as (w/o ext): ")) << th_screen();
  th_keys({K_ESC});
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_FALSE(th_exists("NONAME.TLF"));
  EXPECT_STREQ(u_tlrfname, "NONAME");

  u_changed = 1;
  th_type("first.x");
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_STREQ(u_tlrfname, "first");
  EXPECT_EQ(th_readfile("first.TLF").size(), 52u);
  EXPECT_EQ(u_changed, 0);
  /* the status line says what was saved */
  EXPECT_EQ(th_text(31, 25, 30), "Saved first.TLF: 1 screen.    ");
  struct stat st;
  ASSERT_EQ(stat("first.TLF", &st), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  /* saved again under its name: no question */
  th_defmem("ONE", 'C', 1);
  s_initscr(&u_screens[1], "TWO", "");
  s_initscr(&u_screens[2], "THREE", "");
  u_scrsdefined = 3;
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_GT(th_readfile("first.TLF").size(), 52u);
  EXPECT_EQ(th_text(31, 25, 30), "Saved first.TLF: 3 screens.   ");
}

TEST(ProjectCommands, SaveAsAsksBeforeOverwriting) {
  th_reset();
  th_writefile("OTHER.TLF", "old");
  th_type("OTHER");
  th_keys({K_ENTER, K_LEFT, K_ENTER});  /* No */
  u_changed = 1;
  ASSERT_EQ(th_run([] { f_writetlras(); }), TH_RETURNED);
  EXPECT_EQ(th_readfile("OTHER.TLF"), "old");
  EXPECT_STREQ(u_tlrfname, "OTHER") << "the project carries the name";
  EXPECT_EQ(u_changed, 1);

  th_type("OTHER");
  th_keys({K_ENTER});
  EXPECT_EQ(th_run([] { f_writetlras(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("File exists. Overwrite ?")) << th_screen();
  th_type("OTHER");
  th_keys({K_ENTER, K_ENTER});  /* Yes */
  ASSERT_EQ(th_run([] { f_writetlras(); }), TH_RETURNED);
  EXPECT_EQ(th_readfile("OTHER.TLF").size(), 52u);
  EXPECT_EQ(u_changed, 0);

  /* Esc at the name writes nothing and keeps the name */
  th_keys({K_ESC});
  ASSERT_EQ(th_run([] { f_writetlras(); }), TH_RETURNED);
  EXPECT_STREQ(u_tlrfname, "OTHER");
}

namespace {
std::string listdir(void);
}  // namespace

TEST(ProjectCommands, SaveThroughALinkWritesTheLinkedFile) {
  th_reset();
  ASSERT_EQ(mkdir("kept", 0755), 0);
  th_writefile("kept/LINKED.TLF", "old");
  ASSERT_EQ(symlink("kept/LINKED.TLF", "LINKED.TLF"), 0);
  snprintf(u_tlrfname, sizeof u_tlrfname, "LINKED");
  u_changed = 1;
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(th_readfile("kept/LINKED.TLF").size(), 52u);
  struct stat st;
  ASSERT_EQ(lstat("LINKED.TLF", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_EQ(listdir(), "LINKED.TLF kept ");
}

namespace {
/* The exit code of a child that found no way to mount a file system. */
#define NOMOUNT 77

/* Runs fn in a child process with a mount namespace of its own (and,
** for a user who is not root, a user namespace in which it is), so that
** fn may mount what it needs and nothing is left mounted after it.
** Returns 0 when fn passed, NOMOUNT when no namespace can be had here
** (or fn found it could not mount), else 1.  fn's failures are printed
** by the child. */
int innamespace(const std::function<void()> &fn) {
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(CLONE_NEWNS) != 0) {
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(NOMOUNT);
      char map[64];
      th_writefile("/proc/self/setgroups", "deny");
      snprintf(map, sizeof map, "0 %u 1", (unsigned)uid);
      th_writefile("/proc/self/uid_map", map);
      snprintf(map, sizeof map, "0 %u 1", (unsigned)gid);
      th_writefile("/proc/self/gid_map", map);
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(NOMOUNT);
    fn();
    fflush(stdout);
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 1;
  return WEXITSTATUS(status);
}

/* fn in a namespace of its own with a small file system (tmpfs of opts)
** on ./disk */
int ondisk(const char *opts, const std::function<void()> &fn) {
  mkdir("disk", 0755);
  return innamespace([&] {
    if (mount("tmpfs", "disk", "tmpfs", 0, opts) != 0) _exit(NOMOUNT);
    fn();
  });
}

#define SKIPNOMOUNT(rc)                                                          \
  do {                                                                           \
    if ((rc) == NOMOUNT) GTEST_SKIP() << "no right to mount a file system here"; \
    EXPECT_EQ((rc), 0);                                                          \
  } while (0)

/* fills the file system of the current directory to the last block */
void fill(const char *name) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  char block[4096];
  memset(block, 'f', sizeof block);
  while (write(fd, block, sizeof block) > 0) {
  }
  while (write(fd, block, 1) > 0) {
  }
  close(fd);
}

std::string listdir(void) {
  std::string s;
  DIR *d = opendir(".");
  std::vector<std::string> v;
  while (struct dirent *e = readdir(d))
    if (e->d_name[0] != '.') v.push_back(e->d_name);
  closedir(d);
  std::sort(v.begin(), v.end());
  for (auto &n : v) s += n + " ";
  return s;
}
}  // namespace

TEST(ProjectCommands, SaveOntoAFullDiskKeepsTheOldProject) {
  th_reset();
  int rc = ondisk("size=64k", [] {
    ASSERT_EQ(chdir("disk"), 0);
    buildproject();
    snprintf(u_tlrfname, sizeof u_tlrfname, "P");
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
    std::string old = th_readfile("P.TLF");
    ASSERT_GT(old.size(), 52u);
    ASSERT_EQ(chmod("P.TLF", 0640), 0);

    fill("FILLER");
    th_defmem("MORE", 'C', 9);
    th_addtext(&u_screens[2].pages[0], 4, 0, "a new line of text to save");
    u_changed = 1;
    EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
    EXPECT_TRUE(shows("Error writing file 'P.TLF'.")) << th_screen();
    th_keys({K_ENTER});
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
    EXPECT_EQ(u_changed, 1);
    EXPECT_EQ(th_readfile("P.TLF"), old);
    EXPECT_EQ(listdir(), "CUSTOMER.DBF FILLER ORDERS.DBF P.TLF ")
        << "no file of the failed save is left";

    /* with room again the save goes through and keeps the permissions */
    ASSERT_EQ(unlink("FILLER"), 0);
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
    EXPECT_EQ(u_changed, 0);
    EXPECT_NE(th_readfile("P.TLF"), old);
    EXPECT_EQ(listdir(), "CUSTOMER.DBF ORDERS.DBF P.TLF ");
    struct stat st;
    ASSERT_EQ(stat("P.TLF", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    f_deldefs();
    EXPECT_EQ(readbytes(th_readfile("P.TLF")), 0);
    EXPECT_EQ(u_dbfiles[0].nfields, 5);
    ASSERT_EQ(chdir(".."), 0);
  });
  SKIPNOMOUNT(rc);
}

/* F2, Write As and the save offered at quit with each allocation failing
** in turn, until a run needs fewer: every run writes the whole project
** (and the quit ends the program), or keeps the old file, says so (error
** 200), leaves the project changed and does not quit.  The page being
** edited is stored first, so a run that cannot store it writes nothing. */
TEST(ProjectCommands, MemoryRunningOutInASaveKeepsTheOldFile) {
  struct {
    const char *name;
    void (*command)(void);
    std::vector<int> keys; /* up to the save */
    int saved;             /* what the run ends with when it saved */
  } saves[] = {
      {"F2", f_writetlr, {}, TH_RETURNED},
      /* the name offered, Yes to overwrite */
      {"Write As", f_writetlras, {K_ENTER, K_ENTER}, TH_RETURNED},
      {"Save at quit", m_quit, {K_ENTER}, 0},
  };
  for (const auto &c : saves) {
    int n = 1;
    for (;; n++) {
      SCOPED_TRACE(std::string(c.name) + ", allocation " + std::to_string(n));
      ASSERT_LT(n, 200);
      th_reset();
      buildproject();
      snprintf(u_tlrfname, sizeof u_tlrfname, "P");
      std::string old = th_writeproject();
      th_writefile("P.TLF", old);
      /* rows typed on the page being edited, not stored yet */
      s_expandscreen();
      for (int row = 6; row < 20; row++) memcpy(&canvas[row][4], "typed text", 10);
      u_canvasdirty = 1;
      u_changed = 1;
      for (int k : c.keys) th_keys({k});
      th_takesaveslots(); /* the windows of the dialogs allocate too */
      p_allocfailat(n);
      int rc = th_run(c.command);
      bool whole = p_allocfailpending() > 0;
      p_allocfailat(0);
      std::string file = th_readfile("P.TLF");
      s_compressscreen();
      std::string want = th_writeproject();
      if (file == want) {
        EXPECT_EQ(rc, c.saved);
        EXPECT_EQ(u_changed, 0);
      } else {
        EXPECT_EQ(file, old) << "neither the old file nor the whole project";
        EXPECT_EQ(rc, P_EXIT_SCRIPTEND) << "the message waits for a key";
        EXPECT_TRUE(shows("Not enough memory for operation.")) << th_screen();
        EXPECT_EQ(u_changed, 1);
        EXPECT_FALSE(th_exists("TELAR.PIK")) << "the program did not quit";
      }
      if (whole) {
        EXPECT_EQ(file, want);
        break;
      }
    }
    EXPECT_GT(n, 14) << c.name << ": the rows of the page are stored";
  }
}

TEST(ProjectCommands, ClearAll) {
  th_reset();
  buildproject();
  snprintf(u_tlrfname, sizeof u_tlrfname, "PROJ");
  snprintf(u_screens[0].comment, sizeof u_screens[0].comment, "kept comment");
  u_changed = 1;
  EXPECT_EQ(th_run([] { f_clearall(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("Unsaved changes! Clear Anyways?")) << th_screen();
  th_keys({K_LEFT, K_ENTER});
  ASSERT_EQ(th_run([] { f_clearall(); }), TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 3);
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { f_clearall(); }), TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 1);
  EXPECT_EQ(u_dbfsdefined, 1);
  EXPECT_EQ(u_dbfiles[0].nfields, 1);
  const scrinfo &s = u_screens[0];
  EXPECT_STREQ(s.name, "NONAME");
  EXPECT_STREQ(s.comment, "kept comment");
  EXPECT_STREQ(s.alias, "CUST");
  EXPECT_EQ(s.pagecount, 1);
  EXPECT_EQ(s.curpage, 0);
  EXPECT_EQ(s.genflags, 3);
  EXPECT_EQ(s.pages[0].fields, nullptr);
  EXPECT_EQ(s.pages[0].texts, nullptr);
  EXPECT_STREQ(u_tlrfname, "NONAME");
  EXPECT_EQ(u_scrptr, &u_screens[0]);
  EXPECT_EQ(u_pageptr, &u_screens[0].pages[0]);
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(th_text(31, 1, 8), "        ") << "the old page is gone from the screen";
  /* unchanged: no question */
  ASSERT_EQ(th_run([] { f_clearall(); }), TH_RETURNED);
}

TEST(ProjectCommands, ReadAsksBeforeDiscarding) {
  th_reset();
  th_writefile("P.TLF", th_writeproject());
  th_defmem("KEEP", 'C', 1);
  u_changed = 1;
  th_keys({K_ENTER});  /* No, preselected */
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_EQ(u_dbfiles[0].nfields, 2);
  EXPECT_EQ(th_run([] { f_readtlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("Changes have been made. Discard ?")) << th_screen();
  th_keys({K_RIGHT, K_ENTER});
  th_type("P");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_EQ(u_dbfiles[0].nfields, 1);
  EXPECT_STREQ(u_tlrfname, "P");
  /* a missing file: nothing changes */
  th_defmem("KEEP", 'C', 1);
  th_type("NONE");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_EQ(u_dbfiles[0].nfields, 2);
  EXPECT_STREQ(u_tlrfname, "P");
}

/* the project saved as P.TLF, whose read will report: the table of
** ORDERS is gone, so its fields lose their database */
static void savedwithareport(void) {
  th_reset();
  buildproject();
  snprintf(u_tlrfname, sizeof u_tlrfname, "P");
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  ASSERT_EQ(unlink("ORDERS.DBF"), 0);
}

/* A log that cannot be made (a directory of its name) never stops the
** read: the project is read in full, and its reports, which would have
** gone to the log, are shown in the status window. */
TEST(ProjectCommands, ReadWithoutALogGoesOn) {
  savedwithareport();
  ASSERT_EQ(mkdir("P.ERR", 0755), 0);
  th_type("P");
  th_keys({K_ENTER});
  EXPECT_EQ(th_run([] { f_readtlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("Log file 'P.ERR' cannot be made:")) << th_screen();
  EXPECT_TRUE(shows("Is a directory")) << th_screen();
  th_type("P");
  th_keys({K_ENTER, K_ENTER});
  EXPECT_EQ(th_run([] { f_readtlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("Read Telarion File Status")) << th_screen();
  EXPECT_TRUE(shows("Database 'ORDERS' is undefined.")) << th_screen();
  EXPECT_TRUE(shows("Done. Press any key...")) << th_screen();
  EXPECT_EQ(u_scrsdefined, 3);
  th_type("P");
  th_keys({K_ENTER, K_ENTER, K_ENTER});
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_FALSE(shows("Read Telarion File Status")) << "the area is restored";
  EXPECT_STREQ(u_tlrfname, "P");
  EXPECT_EQ(u_scrsdefined, 3);
  EXPECT_EQ(u_dbfiles[0].nfields, 4);
  struct stat st;
  ASSERT_EQ(stat("P.ERR", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

/* what fn gives, run in a child whose files cannot grow past a few bytes,
** as a full disk stops them */
static std::string withfulldisk(const std::function<std::string()> &fn) {
  int pfd[2];
  if (pipe(pfd) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(pfd[0]);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {8, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &lim);
    std::string out = fn();
    ssize_t w = write(pfd[1], out.data(), out.size());
    _exit(w == (ssize_t)out.size() ? 0 : 1);
  }
  close(pfd[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(pfd[0], buf, sizeof buf)) > 0;) out.append(buf, (size_t)n);
  close(pfd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

/* A log that cannot be written (the disk full) is said so, with the
** reason, and never left behind empty or in part; --gen puts the
** warnings on standard error all the same. */
TEST(ProjectCommands, ALogThatCannotBeWrittenIsSaidSo) {
  savedwithareport();
  std::string why = strerror(EFBIG);
  std::string scr = withfulldisk([] {
    th_type("P");
    th_keys({K_ENTER});
    th_run([] { f_readtlr(); });
    return th_screen();
  });
  EXPECT_NE(scr.find("Log file 'P.ERR' could not be written:"), std::string::npos) << scr;
  EXPECT_NE(scr.find(why), std::string::npos) << scr;
  EXPECT_NE(scr.find("Done. Press any key..."), std::string::npos) << scr;
  EXPECT_FALSE(th_exists("P.ERR"));

  std::string err = withfulldisk([] { return th_batch({"--gen", "P"}).err; });
  EXPECT_NE(err.find("Database 'ORDERS' is undefined."), std::string::npos) << err;
  EXPECT_NE(err.find("telarion: P.ERR: the log could not be written: " + why + "\n"),
            std::string::npos)
      << err;
  EXPECT_FALSE(th_exists("P.ERR"));
}

/* ---- saving: what is replaced, and how ---------------------------------- */

/* A link to a device, like a FIFO, is no project file: the save is
** refused with a message and the link stays what it was. */
TEST(ProjectSave, ALinkToADeviceIsNeverReplaced) {
  th_reset();
  /* a device node of the test's own (like /dev/null): a fault here must
  ** not destroy the system's */
  if (mknod("nulldev", S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no right to make a device node";
  ASSERT_EQ(symlink("nulldev", "X.TLF"), 0);
  snprintf(u_tlrfname, sizeof u_tlrfname, "X");
  u_changed = 1;
  EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("Unable to open file.")) << th_screen();
  struct stat st;
  ASSERT_EQ(lstat("X.TLF", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat("nulldev", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(listdir(), "X.TLF nulldev ");
}

/* A file with other hard links is written in place, so that every name
** sees the new project; owner and group stay those of the old file. */
TEST(ProjectSave, HardLinksAndOwnerAreKept) {
  th_reset();
  th_writefile("P.TLF", "old");
  ASSERT_EQ(link("P.TLF", "SHARED.TLF"), 0);
  snprintf(u_tlrfname, sizeof u_tlrfname, "P");
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_EQ(th_readfile("P.TLF").size(), 52u);
  EXPECT_EQ(th_readfile("SHARED.TLF"), th_readfile("P.TLF"));
  struct stat a, b;
  ASSERT_EQ(stat("P.TLF", &a), 0);
  ASSERT_EQ(stat("SHARED.TLF", &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(listdir(), "P.TLF SHARED.TLF ");
}

/* A file of another owner and group (root can make one) keeps them. */
TEST(ProjectSave, AnotherOwnerAndGroupAreKept) {
  th_reset();
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  struct stat a;
  th_writefile("O.TLF", "old");
  ASSERT_EQ(chown("O.TLF", 1234, 5678), 0);
  ASSERT_EQ(chmod("O.TLF", 0604), 0);
  snprintf(u_tlrfname, sizeof u_tlrfname, "O");
  buildproject();
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  ASSERT_EQ(stat("O.TLF", &a), 0);
  EXPECT_EQ(a.st_uid, 1234u);
  EXPECT_EQ(a.st_gid, 5678u);
  EXPECT_EQ(a.st_mode & 07777, 0604u);
  EXPECT_GT(th_readfile("O.TLF").size(), 52u);
}

/* In a directory the user may not write, a writable project file is
** still saved: in place.  Run as an ordinary user in a child process
** (root may write everywhere). */
TEST(ProjectSave, AReadOnlyDirectoryDoesNotBlockAWritableFile) {
  th_reset();
  char tmpl[] = "/tmp/telarion-rodir-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  std::string file = dir + "/RO.TLF";
  th_writefile(file, "old");
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    if (chdir(dir.c_str()) != 0) _exit(4);
    snprintf(u_tlrfname, sizeof u_tlrfname, "RO");
    u_changed = 1;
    int rc = th_run([] { f_writetlr(); });
    _exit(rc == TH_RETURNED && u_changed == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  chmod(dir.c_str(), 0755);
  std::string saved = th_readfile(file);
  std::string cmd = "rm -rf '" + dir + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed";
  EXPECT_EQ(saved.size(), 52u);
}

/* While a save is being written its file has no name: a kill that
** cannot be caught leaves nothing but the old project behind. */
TEST(ProjectSave, AKilledSaveLeavesNoFile) {
  th_reset();
  th_writefile("BIG.TLF", "old");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    p_saving sv;
    FILE *fp = p_savebegin("BIG.TLF", &sv);
    if (!fp) _exit(1);
    for (int i = 0; i < 100000; i++) fputc('x', fp);
    fflush(fp);
    raise(SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not get as far as the kill";
  EXPECT_EQ(listdir(), "BIG.TLF ");
  EXPECT_EQ(th_readfile("BIG.TLF"), "old");
  /* and a save that is abandoned leaves nothing either */
  p_saving sv;
  FILE *fp = p_savebegin("BIG.TLF", &sv);
  ASSERT_NE(fp, nullptr);
  fputs("new", fp);
  EXPECT_NE(p_saveend(&sv, 1), 0);
  EXPECT_EQ(listdir(), "BIG.TLF ");
  EXPECT_EQ(th_readfile("BIG.TLF"), "old");
}

/* Gen FMT onto a full disk keeps the old format file. */
TEST(ProjectSave, GenFmtOntoAFullDiskKeepsTheOldFile) {
  th_reset();
  int rc = ondisk("size=64k", [] {
    ASSERT_EQ(chdir("disk"), 0);
    th_writefile("NONAME.FMT", "@ 00, 00 SAY \"old\"\n");
    fill("FILLER");
    memcpy(canvas[3], "Some text", 9);
    u_canvasdirty = 1;
    EXPECT_EQ(th_run(f_genfmt), P_EXIT_SCRIPTEND);
    EXPECT_TRUE(shows("Error writing file 'NONAME.FMT'.")) << th_screen();
    EXPECT_EQ(th_readfile("NONAME.FMT"), "@ 00, 00 SAY \"old\"\n");
    EXPECT_EQ(listdir(), "FILLER NONAME.FMT ");
    ASSERT_EQ(unlink("FILLER"), 0);
    ASSERT_EQ(th_run(f_genfmt), TH_RETURNED);
    EXPECT_EQ(th_readfile("NONAME.FMT"), "@ 03, 00 SAY \"Some text\"\n");
    ASSERT_EQ(chdir(".."), 0);
  });
  SKIPNOMOUNT(rc);
}

/* The format files of the batch generator are saved the same way: onto
** a full disk the old file stays, and nothing of the failed save. */
TEST(ProjectSave, BatchGenOntoAFullDiskKeepsTheOldFile) {
  th_reset();
  int rc = ondisk("size=64k", [] {
    /* three full pages: more than the one block the old file frees */
    scrinfo *scr = &u_screens[0];
    for (int p = 2; p >= 0; p--) {
      scr->pages[p] = pageinfo{};
      u_pageptr = &scr->pages[p];
      for (int y = 0; y < s_rows(); y++) memset(canvas[y], 'a' + y, s_cols());
      u_canvasdirty = 1;
      s_compressscreen();
    }
    scr->pagecount = 3;
    snprintf(u_tlrfname, sizeof u_tlrfname, "P");
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
    ASSERT_EQ(chdir("disk"), 0);
    th_writefile("NONAME.FMT", "@ 00, 00 SAY \"old\"\n");
    fill("FILLER");
    ASSERT_EQ(chdir(".."), 0);
    auto gen = [] {
      char *out = nullptr, *err = nullptr;
      size_t on = 0, en = 0;
      FILE *o = open_memstream(&out, &on), *e = open_memstream(&err, &en);
      char a0[] = "telarion", a1[] = "--gen", a2[] = "P", a3[] = "--dir", a4[] = "disk";
      char *argv[] = {a0, a1, a2, a3, a4, nullptr};
      int rc = main_batch(5, argv, o, e);
      fclose(o);
      fclose(e);
      std::string text = std::string(out, on) + std::string(err, en);
      free(out);
      free(err);
      return std::make_pair(rc, text);
    };
    auto r = gen();
    EXPECT_EQ(r.first, 1) << r.second;
    EXPECT_NE(r.second.find("disk/NONAME.FMT: write error"), std::string::npos) << r.second;
    ASSERT_EQ(chdir("disk"), 0);
    EXPECT_EQ(th_readfile("NONAME.FMT"), "@ 00, 00 SAY \"old\"\n");
    EXPECT_EQ(listdir(), "FILLER NONAME.FMT ");
    ASSERT_EQ(unlink("FILLER"), 0);
    ASSERT_EQ(chdir(".."), 0);
    r = gen();
    EXPECT_EQ(r.first, 0) << r.second;
    std::string made = th_readfile("disk/NONAME.FMT");
    EXPECT_GT(made.size(), 4096u);
    EXPECT_EQ(made.substr(0, 20), "@ 00, 00 SAY \"aaaaaa");
  });
  SKIPNOMOUNT(rc);
}

namespace {
/* every name in the current directory, dot files included */
std::string listall(void) {
  std::string s;
  DIR *d = opendir(".");
  std::vector<std::string> v;
  while (struct dirent *e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) v.push_back(e->d_name);
  closedir(d);
  std::sort(v.begin(), v.end());
  for (auto &n : v) s += n + " ";
  return s;
}

/* a file whose last change lies secs in the past */
void age(const char *name, int secs) {
  struct timespec t[2];
  clock_gettime(CLOCK_REALTIME, &t[0]);
  t[0].tv_sec -= secs;
  t[1] = t[0];
  ASSERT_EQ(utimensat(AT_FDCWD, name, t, AT_SYMLINK_NOFOLLOW), 0) << name;
}
}  // namespace

/* A file written in place (it has another hard link) onto a full disk:
** the whole content is made first and its room reserved before the
** first old byte is touched, so the old file stays whole and the
** message does not call it damaged. */
TEST(ProjectSave, InPlaceOntoAFullDiskLeavesTheOldFileWhole) {
  th_reset();
  int rc = ondisk("size=64k", [] {
    ASSERT_EQ(chdir("disk"), 0);
    const std::string old = "OLD PROJECT CONTENT, LONG ENOUGH";
    th_writefile("P.TLF", old);
    ASSERT_EQ(link("P.TLF", "SHARED.TLF"), 0);
    buildproject();
    /* more than the one block the old file holds */
    for (int p = 0; p < 3; p++)
      for (int r = 0; r < s_rows(); r++)
        th_addtext(&u_screens[0].pages[p], r, 0, std::string(79, (char)('a' + r)).c_str());
    fill("FILLER");
    snprintf(u_tlrfname, sizeof u_tlrfname, "P");
    u_changed = 1;
    EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
    EXPECT_TRUE(shows("Error writing file 'P.TLF'.")) << th_screen();
    EXPECT_FALSE(shows("damaged")) << th_screen();
    EXPECT_EQ(th_readfile("P.TLF"), old);
    EXPECT_EQ(listall(), "CUSTOMER.DBF FILLER ORDERS.DBF P.TLF SHARED.TLF ");
    th_keys({K_ENTER});
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
    EXPECT_EQ(u_changed, 1);
    /* with room again both names see the new project */
    ASSERT_EQ(unlink("FILLER"), 0);
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
    EXPECT_EQ(u_changed, 0);
    std::string made = th_readfile("P.TLF");
    EXPECT_GT(made.size(), 2000u);
    EXPECT_EQ(th_readfile("SHARED.TLF"), made);
    ASSERT_EQ(chdir(".."), 0);
  });
  SKIPNOMOUNT(rc);
}

/* What a killed save left (a temporary file of the save's own pattern)
** is removed by the next save of that file: only regular files of the
** pattern, owned by the user and older than a minute. */
TEST(ProjectSave, LeftoversOfAKilledSaveAreRemoved) {
  th_reset();
  th_writefile("P.TLF", "old");
  th_writefile(".P.TLF.tel-Ab12Cd", "left by a kill");
  age(".P.TLF.tel-Ab12Cd", 120);
  th_writefile(".P.TLF.tel-Young1", "another save, in progress");
  age(".P.TLF.tel-Young1", 5);
  th_writefile(".P.TLF.tel-short", "not of the pattern");
  age(".P.TLF.tel-short", 120);
  th_writefile(".Q.TLF.tel-Ab12Cd", "another file's");
  age(".Q.TLF.tel-Ab12Cd", 120);
  th_writefile("kept", "the target of a link");
  ASSERT_EQ(symlink("kept", ".P.TLF.tel-Link01"), 0);
  age(".P.TLF.tel-Link01", 120);
  ASSERT_EQ(mkdir(".P.TLF.tel-Dir001", 0755), 0);
  age(".P.TLF.tel-Dir001", 120);
  snprintf(u_tlrfname, sizeof u_tlrfname, "P");
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_EQ(th_readfile("P.TLF").size(), 52u);
  EXPECT_EQ(listall(),
            ".P.TLF.tel-Dir001 .P.TLF.tel-Link01 .P.TLF.tel-Young1 .P.TLF.tel-short "
            ".Q.TLF.tel-Ab12Cd P.TLF kept ");
}

/* A folder is looked through for leftovers once a minute per file, not
** at every save; a folder removed and made again under the same name is
** another folder (its inode may well be the old one's) and is looked
** through at its first save. */
TEST(ProjectSave, LeftoversAreLookedForOncePerFolder) {
  th_reset();
  snprintf(u_tlrfname, sizeof u_tlrfname, "P");
  for (int round = 0; round < 2; round++) {
    ASSERT_EQ(mkdir("D", 0700), 0);
    ASSERT_EQ(chdir("D"), 0);
    th_writefile(".P.TLF.tel-Ab12Cd", "left by a kill");
    age(".P.TLF.tel-Ab12Cd", 120);
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
    EXPECT_EQ(listall(), "P.TLF ") << round;
    /* left after the look: this folder is not read again so soon */
    th_writefile(".P.TLF.tel-Ef34Gh", "left by another kill");
    age(".P.TLF.tel-Ef34Gh", 120);
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
    EXPECT_EQ(listall(), ".P.TLF.tel-Ef34Gh P.TLF ") << round;
    ASSERT_EQ(chdir(".."), 0);
    std::error_code ec;
    std::filesystem::remove_all("D", ec);
    ASSERT_FALSE(ec);
  }
}

TEST(ProjectSave, AnotherUsersLeftoverIsKept) {
  th_reset();
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user";
  th_writefile("P.TLF", "old");
  snprintf(u_tlrfname, sizeof u_tlrfname, "P");
  th_writefile(".P.TLF.tel-Other1", "another user's");
  ASSERT_EQ(chown(".P.TLF.tel-Other1", 1234, 1234), 0);
  age(".P.TLF.tel-Other1", 120);
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_TRUE(th_exists(".P.TLF.tel-Other1"));
}

/* Without /proc the file being written cannot be named later: the save
** then uses a named temporary file of its own pattern, which is gone
** once the save is done. */
TEST(ProjectSave, SavesWorkWithoutProc) {
  th_reset();
  int rc = innamespace([] {
    th_writefile("P.TLF", "old");
    if (mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") != 0) _exit(NOMOUNT);
    ASSERT_FALSE(th_exists("/proc/self"));
    p_saving sv;
    FILE *fp = p_savebegin("P.TLF", &sv);
    ASSERT_NE(fp, nullptr);
    std::string names = listall();
    EXPECT_EQ(names.substr(0, 11), ".P.TLF.tel-") << names;
    EXPECT_EQ(names.size(), std::string(".P.TLF.tel-XXXXXX P.TLF ").size()) << names;
    fputs("new", fp);
    EXPECT_EQ(p_saveend(&sv, 0), 0);
    EXPECT_EQ(listall(), "P.TLF ");
    EXPECT_EQ(th_readfile("P.TLF"), "new");
    /* and an abandoned save leaves nothing either */
    fp = p_savebegin("P.TLF", &sv);
    ASSERT_NE(fp, nullptr);
    fputs("newer", fp);
    EXPECT_NE(p_saveend(&sv, 1), 0);
    EXPECT_EQ(listall(), "P.TLF ");
    EXPECT_EQ(th_readfile("P.TLF"), "new");
    /* a fatal signal while the named file exists removes it */
    fflush(stdout);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      p_saving sv2;
      FILE *f2 = p_savebegin("P.TLF", &sv2);
      if (!f2) _exit(1);
      fputs("never", f2);
      raise(SIGTERM);
      _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(listall(), "P.TLF ");
    EXPECT_EQ(th_readfile("P.TLF"), "new");
  });
  SKIPNOMOUNT(rc);
}

/* A link whose file does not exist yet is written through, as a live
** one: the file is made where the link points and the link stays.  A
** link into a missing directory and a loop of links are reported, and
** nothing is made or replaced. */
TEST(ProjectSave, DanglingLinksAreWrittenThrough) {
  struct {
    const char *to;      /* where P.TLF points */
    const char *made;    /* the file the save makes, or null */
    const char *message; /* the message shown, or null */
  } cases[] = {
      {"missing.TLF", "missing.TLF", nullptr},
      {"sub/NEW.TLF", "sub/NEW.TLF", nullptr},
      {"Q.TLF", "sub/DEEP.TLF", nullptr}, /* Q.TLF -> sub/DEEP.TLF, dangling */
      {"nodir/X.TLF", nullptr, "Path contains non existing directory."},
      {"LOOP.TLF", nullptr, "Too many levels of symbolic links."}, /* LOOP.TLF -> P.TLF */
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.to);
    th_reset();
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_EQ(symlink("sub/DEEP.TLF", "Q.TLF"), 0);
    ASSERT_EQ(symlink("P.TLF", "LOOP.TLF"), 0);
    ASSERT_EQ(symlink(c.to, "P.TLF"), 0);
    snprintf(u_tlrfname, sizeof u_tlrfname, "P");
    u_changed = 1;
    if (c.message) {
      EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
      EXPECT_TRUE(shows(c.message)) << th_screen();
      th_keys({K_ENTER});
      ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
      EXPECT_EQ(u_changed, 1);
      EXPECT_EQ(listall(), "LOOP.TLF P.TLF Q.TLF sub ");
    } else {
      ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
      EXPECT_EQ(u_changed, 0);
      EXPECT_EQ(th_readfile(c.made).size(), 52u);
    }
    struct stat st;
    ASSERT_EQ(lstat("P.TLF", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  }
}

/* In a sticky directory that everyone may write, another user's link is
** not followed (as the kernel's protected links have it): the save is
** refused and nothing is made.  The user's own link there is followed. */
TEST(ProjectSave, AnotherUsersLinkInASharedFolderIsRefused) {
  th_reset();
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
  ASSERT_EQ(mkdir("shared", 0777), 0);
  ASSERT_EQ(chmod("shared", 01777), 0);
  ASSERT_EQ(chdir("shared"), 0);
  ASSERT_EQ(symlink("../victim.TLF", "P.TLF"), 0);
  ASSERT_EQ(lchown("P.TLF", 1234, 1234), 0);
  snprintf(u_tlrfname, sizeof u_tlrfname, "P");
  u_changed = 1;
  EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("Link not followed")) << th_screen();
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_EQ(u_changed, 1);
  EXPECT_FALSE(th_exists("../victim.TLF"));
  struct stat st;
  ASSERT_EQ(lstat("P.TLF", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  /* the same link of the user's own is followed */
  ASSERT_EQ(lchown("P.TLF", 0, 0), 0);
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(th_readfile("../victim.TLF").size(), 52u);
  ASSERT_EQ(chdir(".."), 0);
}

/* ---- names, records and logs that come from files ----------------------- */

/* A typed project name must make a file name and one word of the pick
** file: a blank, a path or any character the name rule refuses is
** refused wherever the name is typed, and nothing is written. */
TEST(ProjectNames, TypedNamesThatThePickFileCannotHoldAreRefused) {
  const char *bad[] = {"my proj", "../ab", "a/b", "a\\b", "x*y", "q'z"};
  for (const char *name : bad) {
    SCOPED_TRACE(name);
    th_reset();
    u_changed = 1;
    th_type(name);
    th_keys({K_ENTER});
    EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
    EXPECT_TRUE(shows("Illegal name for project.")) << th_screen();
    th_type(name);
    th_keys({K_ENTER, K_ENTER});
    ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
    EXPECT_STREQ(u_tlrfname, "NONAME");
    th_type(name);
    th_keys({K_ENTER, K_ENTER});
    ASSERT_EQ(th_run([] { f_writetlras(); }), TH_RETURNED);
    EXPECT_STREQ(u_tlrfname, "NONAME");
    EXPECT_EQ(u_changed, 1);
    EXPECT_EQ(listdir(), "") << "nothing written";
    /* nor is such a name read */
    th_writefile(std::string(name) + ".TLF", th_writeproject());
    th_type(name);
    th_keys({K_ENTER, K_ENTER});
    u_changed = 0;
    ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
    EXPECT_STREQ(u_tlrfname, "NONAME");
  }
  /* a good name with an extension typed is cut at the dot, as before */
  th_reset();
  th_type("ok_1-2.x");
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_EQ(th_readfile("ok_1-2.TLF").size(), 52u);
}

/* Screen names from a project file never choose where Gen FMT writes: a
** name that breaks the rule, or that another screen has, is replaced by
** one of the screen's own and the log says so; a written project then
** reads back unchanged and without a report. */
TEST(ProjectNames, ScreenNamesFromAFileAreChecked) {
  th_reset();
  auto scr = [](const std::string &name) {
    return list(6, (name == "-" ? std::string() : str(132, name)) + list(7, ""));
  };
  std::string bytes = SIG + list(1, "") + list(2, "") +
                      list(3, scr("../zz") + scr("GOOD") + scr("good") + scr("-") +
                                  scr("a b") + scr("SCREEN2") + scr(std::string("t\tab")));
  std::string log;
  EXPECT_EQ(readbytes(bytes, &log), 1);
  ASSERT_EQ(u_scrsdefined, 7);
  const char *want[] = {"SCREEN1", "GOOD", "SCREEN3", "SCREEN4", "SCREEN5", "SCREEN2", "SCREEN7"};
  for (int i = 0; i < 7; i++) EXPECT_STREQ(u_screens[i].name, want[i]) << i;
  EXPECT_NE(log.find("Screen name '../zz' cannot be used. Screen renamed 'SCREEN1'."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Screen name 'good' cannot be used. Screen renamed 'SCREEN3'."),
            std::string::npos)
      << log;
  /* Gen FMT of the first screen writes in the current directory */
  u_scrptr = &u_screens[0];
  u_pageptr = &u_scrptr->pages[0];
  ASSERT_EQ(th_run(f_genfmt), TH_RETURNED);
  EXPECT_TRUE(th_exists("SCREEN1.FMT"));
  EXPECT_FALSE(th_exists("../zz.FMT"));
  std::string again = th_writeproject();
  f_deldefs();
  EXPECT_EQ(readbytes(again, &log), 0) << log;
  EXPECT_EQ(th_writeproject(), again);
}

/* A memory-variable record that lacks items gets the values of a new
** variable (C, 10), so its fields keep their width; a record without a
** name is no variable.  Reading what was written gives the same bytes. */
TEST(ProjectRead, MemoryVariableRecordsWithoutItemsStayValid) {
  th_reset();
  std::string field = list(8, str(130, "M->NOLEN") +
                                  data(137, std::string("C\x05\x02\x0A\x0A\x00\x00", 7)));
  std::string bytes = SIG + list(1, "") +
                      list(2, list(5, str(130, "NOLEN")) + list(5, byte(141, 'N')) +
                              list(5, str(130, "WIDE") + byte(141, 'Q') + byte(131, 200))) +
                      list(3, list(6, str(132, "S") + list(7, field)));
  std::string log;
  EXPECT_EQ(readbytes(bytes, &log), 0) << log;
  ASSERT_EQ(u_dbfiles[0].nfields, 3);
  EXPECT_STREQ(u_memvars[1].name, "NOLEN");
  EXPECT_EQ(u_memvars[1].type, 'C');
  EXPECT_EQ(u_memvars[1].len, 10);
  EXPECT_STREQ(u_memvars[2].name, "WIDE");
  EXPECT_EQ(u_memvars[2].type, 'C');
  EXPECT_EQ(u_memvars[2].len, 80);
  const fldinfo *f = u_screens[0].pages[0].fields;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->len, 10);
  EXPECT_EQ(f->displen, 10);
  std::string once = th_writeproject();
  f_deldefs();
  EXPECT_EQ(readbytes(once, &log), 0) << log;
  EXPECT_EQ(th_writeproject(), once);
}

/* The log removed after a clean read is the one opened, whatever the
** letter case of its name; a file refused for its signature leaves no
** log, and the project named after it is not saved over it unasked. */
TEST(ProjectCommands, LogsAndRefusedFiles) {
  th_reset();
  th_writefile("BASE.TLF", th_writeproject());
  th_writefile("base.err", "old warnings");
  th_type("BASE");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_FALSE(th_exists("base.err"));
  EXPECT_EQ(listdir(), "BASE.TLF ");

  th_reset();
  const std::string junk = "this is not a project file";
  th_writefile("MED.TLF", junk);
  th_type("MED");
  th_keys({K_ENTER, K_ENTER}); /* the name, the message */
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_STREQ(u_tlrfname, "MED");
  EXPECT_EQ(listdir(), "MED.TLF ") << "no empty log";
  EXPECT_FALSE(shows("Read Telarion File Status")) << "no wait after the message";
  EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("File exists. Overwrite ?")) << th_screen();
  th_keys({K_LEFT, K_ENTER}); /* No */
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_EQ(th_readfile("MED.TLF"), junk);
  /* a project file cut short is not replaced unasked either */
  th_reset();
  buildproject();
  std::string whole = th_writeproject();
  th_writefile("CUT.TLF", whole.substr(0, whole.size() / 2));
  th_type("CUT");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_EQ(th_run([] { f_writetlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(shows("File exists. Overwrite ?")) << th_screen();
  /* Clear All forgets it */
  th_keys({K_ESC});
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  u_changed = 0;
  ASSERT_EQ(th_run([] { f_clearall(); }), TH_RETURNED);
  snprintf(u_tlrfname, sizeof u_tlrfname, "CUT");
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_NE(th_readfile("CUT.TLF"), whole.substr(0, whole.size() / 2));
}

/* Fields are checked against every definition in the file, whatever the
** order of its lists: a memory-variable list after the screens counts,
** and the project written reads back to the same bytes. */
TEST(ProjectRead, ListsInAnyOrderReadBackTheSame) {
  th_reset();
  std::string field = list(8, str(130, "M->LATE") + data(137, std::string("C\x00\x00\x05\x05\x00\x00", 7)));
  std::string bytes = SIG + list(3, list(6, str(132, "S") + list(7, field))) +
                      list(2, list(5, str(130, "LATE") + byte(141, 'N') + byte(131, 8)));
  std::string log;
  EXPECT_EQ(readbytes(bytes, &log), 1);
  EXPECT_EQ(log, "Field definition for 'M->LATE' in screen 'S' has changed. Using new.\n");
  const fldinfo *f = u_screens[0].pages[0].fields;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->type, 'N');
  EXPECT_EQ(f->len, 8);
  EXPECT_EQ(f->displen, 5);
  std::string once = th_writeproject();
  f_deldefs();
  EXPECT_EQ(readbytes(once, &log), 0) << log;
  EXPECT_EQ(th_writeproject(), once);
}
