/* test_dbf.cpp: the DBF header reader and the commands read, change and
** delete database.  The fixtures in tests/data were written by another
** program (python3-dbf, see tests/data/makedbf.py); the faulty headers
** are those fixtures cut or patched here. */
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "app/main.h"
#include "cmd/dbfmenu.h"
#include "cmd/design.h"
#include "cmd/fieldcmd.h"
#include "cmd/filemenu.h"
#include "design/field.h"
#include "design/model.h"
#include "design/screen.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "files/fmtimport.h"
#include "files/memvar.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

// An empty result is reported here by the fixture's name, but EXPECT does not stop the test, so
// the caller goes on with the empty string.
std::string fixture(const std::string &name) {
  std::string bytes = th_readfile(th_srcdir() + "/tests/data/" + name);
  EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
  return bytes;
}

/* f_readdbfhdr on bytes held in memory; 0 on success */
int readbytes(const std::string &bytes, const char *name = "T", const char *path = "T.DBF") {
  // The local struct closes the stream on both ways out of the function. Empty input is read
  // through /dev/null, which gives a stream at its end at once, because fmemopen may refuse a size
  // of 0. fmemopen works on the caller's bytes without a copy, so they must outlive the read; the
  // mode is read only, which makes the cast acceptable.
  struct closer {
    FILE *fp;
    ~closer() {
      if (fp) fclose(fp);
    }
  } c{bytes.empty() ? fopen("/dev/null", "rb")
                    : fmemopen((void *)bytes.data(), bytes.size(), "rb")};
  // -1 is not 0, so a stream that cannot be opened fails the tests that expect success.
  if (!c.fp) return -1;
  return f_readdbfhdr(c.fp, name, path);
}

// Takes the bytes by value, so the caller's fixture stays as it was, and swaps one byte for one
// byte, so later offsets still hold and calls can be nested.
std::string patched(std::string b, size_t at, unsigned char v) {
  b.replace(at, 1, 1, (char)v); /* throws, failing the test, when the fixture is too short */
  return b;
}

// The header size is a 16-bit number at offsets 8 and 9, low byte first: 4000 is 0x0FA0 and is
// stored as A0 0F. The string must hold at least ten bytes.
std::string withhsize(std::string b, int h) {
  b[8] = (char)(h & 0xFF);
  b[9] = (char)(h >> 8);
  return b;
}

// Gives one "NAME C 20;" per field, in table order, so a whole layout is compared as one string.
// Decimals are left out; the test of the runtime's tables builds a longer form with them.
std::string fieldlist(const dbfinfo &db) {
  std::string s;
  for (int i = 0; i < db.nfields; i++)
    s += std::string(db.fldtab[i].name) + " " + db.fldtab[i].type + " " +
         std::to_string(db.fldtab[i].len) + ";";
  return s;
}

void copyfixture(const std::string &name, const std::string &to) {
  th_writefile(to, fixture(name));
}

// Appends at the tail of the page's list, so list order is the order of the calls and not the
// position on the page. The cleared structure supplies the null next that ends the list, and
// action 0, which is a GET.
fldinfo *addfield(pageinfo *pg, const char *name, char type, int col, int row, int len) {
  fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
  memset(f, 0, sizeof *f);
  snprintf(f->name, sizeof f->name, "%s", name);
  f->type = type;
  f->col = (unsigned char)col;
  f->row = (unsigned char)row;
  f->len = (unsigned char)len;
  f->displen = (unsigned char)len;
  // Walking the links rather than the nodes lets an empty list and a filled one take the same
  // path.
  fldinfo **p = &pg->fields;
  while (*p) p = &(*p)->next;
  *p = f;
  return f;
}

/* the screen left by a command waiting for a key */
std::string waitscreen(const std::function<void()> &fn) {
  // P_EXIT_SCRIPTEND means that the command asked for a key after the queued ones were used up. A
  // test that queues one Enter too few therefore stops with the message still displayed and can
  // look at it.
  EXPECT_EQ(th_run(fn), P_EXIT_SCRIPTEND);
  return th_screen();
}

bool shows(const std::string &screen, const std::string &text) {
  return screen.find(text) != std::string::npos;
}

}  // namespace

// Entry 0 of u_dbfiles is M, so after a reset the first table read lands at index 1 and the count
// becomes 2.
TEST(DbfHeader, AcceptsTheWritersTables) {
  struct {
    const char *file;
    const char *fields;
  } ok[] = {
      {"DB3.DBF", "NAME C 20;AGE N 3;BIRTH D 8;MARRIED L 1;"},
      {"DB3MEMO.DBF", "TITLE C 12;NOTES M 10;"},
      /* 263 bytes follow the terminator: the header size would allow 11 */
      {"FOXPRO.DBF", "CODE C 6;PRICE N 8;REMARK M 10;"},
      {"VFP.DBF", "CODE C 6;QTY N 4;"},
  };
  for (auto &c : ok) {
    SCOPED_TRACE(c.file);
    th_reset();
    // Name and path come from the caller, not from the header, and have to be found unchanged in
    // the entry.
    ASSERT_EQ(readbytes(fixture(c.file), "CUST", "dir/CUST.DBF"), 0);
    ASSERT_EQ(u_dbfsdefined, 2);
    EXPECT_EQ(u_currdbfile, 1);
    const dbfinfo &db = u_dbfiles[1];
    EXPECT_STREQ(db.name, "CUST");
    EXPECT_STREQ(db.path, "dir/CUST.DBF");
    EXPECT_EQ(fieldlist(db), c.fields);
    EXPECT_EQ(db.nextfield, 0);
    // The year is kept as the header's byte, without a century: 90 here is what the Read command
    // shows as 1990.
    EXPECT_EQ(db.year, 90);
    EXPECT_EQ(db.month, 5);
    EXPECT_EQ(db.day, 17);
  }
  th_reset();
  ASSERT_EQ(readbytes(fixture("WIDE30.DBF")), 0);
  EXPECT_EQ(u_dbfiles[1].nfields, 30);
  EXPECT_STREQ(u_dbfiles[1].fldtab[29].name, "F30");
  // The widths in this fixture vary with the field number: for F30 it is 4 + 30 % 7 = 6. Checking
  // the last of 30 fields shows that the reader stays in step over the whole descriptor list.
  EXPECT_EQ(u_dbfiles[1].fldtab[29].len, 4 + 30 % 7);
}

TEST(DbfHeader, AcceptanceTable) {
  // The file header takes 32 bytes and each descriptor 32 more, with the type at offset 11 and the
  // length at offset 16 inside it. So 32 + 32 + 16 is the length byte of the second field, AGE,
  // and four fields with the terminator give 32 + 4 * 32 + 1 = 161.
  const std::string db3 = fixture("DB3.DBF");  /* header 161: 4 fields */
  // The first 161 bytes end with the terminator, so the extra zero goes right behind it, and the
  // size is raised to 162 to count it as part of the header.
  std::string oneextra = db3.substr(0, 161) + std::string(1, '\0') + db3.substr(161);
  oneextra = withhsize(oneextra, 162);
  std::string noterm = db3;  /* eleven name bytes without a NUL */
  // Fills all eleven bytes of the first descriptor's name, so that no NUL is left to end it.
  memcpy(&noterm[32], "ABCDEFGHIJK", 11);
  const int NO = -1;
  // The header size limits the fields to (size - 33) / 32: 33 gives 0, 65 gives 1, 97 gives 2. A
  // terminator met earlier ends the list first, which is why size 4000 still gives 4. A field of
  // type '0' is accepted but not listed, so one of the four drops out.
  struct {
    const char *what;
    std::string bytes;
    int fields; /* NO: refused with status st */
    int st;
  } cases[] = {
      {"version 0", patched(db3, 0, 0x00), NO, F_DBFVERSION},
      {"version 0x02 (dBASE II)", patched(db3, 0, 0x02), NO, F_DBFVERSION},
      {"dBASE 7", patched(db3, 0, 0x04), NO, F_DBF7},
      {"dBASE 7 with memo", patched(db3, 0, 0x8C), NO, F_DBF7},
      {"month 0", patched(db3, 2, 0), NO, F_DBFDATE},
      {"month 13", patched(db3, 2, 13), NO, F_DBFDATE},
      {"day 0", patched(db3, 3, 0), NO, F_DBFDATE},
      {"day 32", patched(db3, 3, 32), NO, F_DBFDATE},
      {"month 12 day 31", patched(patched(db3, 2, 12), 3, 31), 4, 0},
      {"any year", patched(db3, 1, 0xFF), 4, 0},
      {"type X", patched(db3, 32 + 32 + 11, 'X'), NO, F_DBFTYPE},
      {"type NUL", patched(db3, 32 + 11, 0), NO, F_DBFTYPE},
      {"type of the null map", patched(db3, 32 + 11, '0'), 3, 0},
      {"numeric field of length 0", patched(db3, 32 + 32 + 16, 0), NO, F_DBFLEN},
      {"character field of length 0", patched(db3, 32 + 16, 0), NO, F_DBFLEN},
      {"header size 32", withhsize(db3, 32), NO, F_DBFHSIZE},
      {"header size 0", withhsize(db3, 0), NO, F_DBFHSIZE},
      {"header size 33: no field", withhsize(db3, 33), 0, 0},
      {"terminator first", patched(db3, 32, 0x0D), 0, 0},
      {"header size 65", withhsize(db3, 65), 1, 0},
      {"header size 97", withhsize(db3, 97), 2, 0},
      {"header size beyond the terminator", withhsize(db3, 4000), 4, 0},
      {"one 0x00 after the terminator", oneextra, 4, 0},
      {"cut inside the file header", db3.substr(0, 20), NO, F_DBFSHORT},
      {"cut after the file header", db3.substr(0, 32), NO, F_DBFSHORT},
      {"cut inside a descriptor", db3.substr(0, 32 + 48), NO, F_DBFSHORT},
      {"cut before the terminator", db3.substr(0, 32 + 4 * 32), 4, 0},
      {"empty file", std::string(), NO, F_DBFSHORT},
      {"name without NUL", noterm, 4, 0},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    th_reset();
    int rc = readbytes(c.bytes);
    // NO is negative, so it selects the branch for refusals, while 0 remains a valid count of
    // fields.
    if (c.fields < 0) {
      EXPECT_EQ(rc, c.st);
      // A refused header must leave the table of databases as it was: M alone, and M current.
      EXPECT_EQ(u_dbfsdefined, 1);
      EXPECT_EQ(u_currdbfile, 0);
    } else {
      // Entry 1 is filled only after a successful read, so the test stops here rather than look
      // into it.
      ASSERT_EQ(rc, 0);
      EXPECT_EQ(u_dbfiles[1].nfields, c.fields);
    }
  }
  th_reset();
  ASSERT_EQ(readbytes(noterm), 0);
  // The stored name holds ten characters and its NUL, so the eleventh, K, is dropped.
  EXPECT_STREQ(u_dbfiles[1].fldtab[0].name, "ABCDEFGHIJ");
}

/* Every version byte of the tables the xBase drivers write is read;
** each refusal has a text of its own. */
TEST(DbfHeader, VersionsAndReasons) {
  const std::string db3 = fixture("DB3.DBF");
  for (int v : {0x03, 0x07, 0x83, 0x87, 0x8B, 0xCB, 0xF5, 0xE5, 0x06, 0x86, 0xE6, 0x30, 0x31,
                0x32}) {
    SCOPED_TRACE(v);
    th_reset();
    // Only the version byte differs from the dBASE III fixture, so acceptance here depends on that
    // byte alone and not on a layout particular to the version.
    EXPECT_EQ(readbytes(patched(db3, 0, (unsigned char)v)), 0);
  }
  struct {
    std::string bytes;
    const char *why;
  } refused[] = {
      {patched(db3, 0, 0x8C), "dBASE 7 tables are not supported."},
      {patched(db3, 0, 0x9A), "Not a table of a known kind (version byte 0x9A)."},
      {patched(db3, 2, 13), "The table's date of last update is not a date."},
      {withhsize(db3, 20), "The table's header size is too small."},
      {db3.substr(0, 40), "The file ends inside the table's header."},
      {patched(db3, 32 + 32 + 11, 'X'), "Field 'AGE' has a type no table driver knows ('X')."},
      {patched(db3, 32 + 32 + 11, 0x01), "Field 'AGE' has a type no table driver knows (0x01)."},
      {patched(db3, 32 + 32 + 16, 0), "Field 'AGE' has length 0."},
  };
  std::string seen;
  for (auto &c : refused) {
    th_reset();
    // The status is a plain code, yet the texts name the field and the offending byte. f_dbfreason
    // takes these from what the last read left behind, so it has to be called before another
    // header is read.
    int st = readbytes(c.bytes);
    ASSERT_NE(st, 0) << c.why;
    char why[100];
    f_dbfreason(st, why, sizeof why);
    EXPECT_STREQ(why, c.why);
  }
}

/* The tables made by the xBase runtime's own dbCreate() (tests/data/
** mktypes.prg): every field type, the design width of each as the
** runtime shows its value, the decimals as the file has them. */
TEST(DbfHeader, EveryTypeOfTheRuntimesTables) {
  const char *common =
      "NAME C 20.0;NOTE C 300.0;AMOUNT N 10.2;BORN D 8.0;ACTIVE L 1.0;MEMO M 10.0;"
      "RATE F 12.3;COUNT I 10.0;SHORTINT I 6.0;PRICE I 13.2;WEIGHT B 20.3;";
  struct {
    const char *file;
    int version;
    std::string fields;
  } tables[] = {
      {"HBNTX.dbf", 0x83,
       std::string(common) +
           "SEEN @ 21.0;CASH I 25.4;ID + 10.0;PHOTO P 10.0;BLOB W 10.0;OLE G 10.0;"
           "CODE Q 12.0;STAMP @ 21.0;CHANGED = 21.0;VERSION ^ 20.0;CURDBL B 20.2;ANY V 10.0;"},
      {"HBCDX.dbf", 0xF5,
       std::string(common) +
           "SEEN @ 21.0;CASH I 25.4;ID + 10.0;PHOTO P 10.0;BLOB W 10.0;OLE G 10.0;"
           "CODE Q 12.0;STAMP @ 21.0;CHANGED = 21.0;VERSION ^ 20.0;CURDBL B 20.2;ANY V 10.0;"},
      /* the null map after the last field is not listed */
      {"HBVFP.dbf", 0x31,
       std::string(common) +
           "SEEN T 21.0;CASH Y 25.4;ID + 10.0;PHOTO P 10.0;BLOB W 10.0;OLE G 10.0;"
           "CODE V 12.0;"},
  };
  for (auto &t : tables) {
    SCOPED_TRACE(t.file);
    std::string bytes = fixture(t.file);
    // Makes sure that the fixture is of the intended kind before its fields are compared, since
    // the three lists differ only towards their end.
    ASSERT_EQ((unsigned char)bytes[0], t.version);
    th_reset();
    ASSERT_EQ(readbytes(bytes), 0);
    const dbfinfo &db = u_dbfiles[1];
    std::string got;
    for (int i = 0; i < db.nfields; i++)
      got += std::string(db.fldtab[i].name) + " " + db.fldtab[i].type + " " +
             std::to_string(db.fldtab[i].len) + "." + std::to_string(db.fldtab[i].dec) + ";";
    EXPECT_EQ(got, t.fields);
    // The year byte is not limited to two digits; 124 is kept as it is.
    EXPECT_EQ(db.year, 124);
  }
}

/* A character field's length is held over both length bytes. */
TEST(DbfHeader, CharacterLengthOverBothBytes) {
  const std::string db3 = fixture("DB3.DBF"); /* NAME C 20 first */
  // The length is lo + 256 * hi: 44 + 256 = 300, and 0x10 + 256 * 0x27 = 16 + 9984 = 10000. The
  // pair 255, 0 is the largest length that leaves the second byte zero.
  struct {
    int lo, hi, len;
  } cases[] = {{0, 1, 256}, {44, 1, 300}, {255, 0, 255}, {0x10, 0x27, 10000}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.len);
    th_reset();
    ASSERT_EQ(readbytes(patched(patched(db3, 32 + 16, (unsigned char)c.lo), 32 + 17,
                                (unsigned char)c.hi)),
              0);
    EXPECT_EQ(u_dbfiles[1].fldtab[0].len, c.len);
    // The second byte has been used for the length, so it must not show up again as decimals.
    EXPECT_EQ(u_dbfiles[1].fldtab[0].dec, 0);
  }
  /* for a number the second byte stays its decimals */
  th_reset();
  // AGE is numeric, so a 1 in its second byte gives 3 with 1 decimal and not a length of 259.
  ASSERT_EQ(readbytes(patched(db3, 32 + 32 + 17, 1)), 0);
  EXPECT_EQ(u_dbfiles[1].fldtab[1].len, 3);
  EXPECT_EQ(u_dbfiles[1].fldtab[1].dec, 1);
}

/* The header reader draws nothing when memory is short: it refuses, and
** the Read command shows error 200 (not the bad-format message). */
TEST(DbfHeader, MemoryShortRefusesWithoutDrawing) {
  th_reset();
  std::string db3 = fixture("DB3.DBF");
  std::string before = th_screen();
  // Makes the first allocation from here on fail. It is armed last, just before the run, so that
  // the failure hits the reader.
  p_allocfailat(1);
  int rc = 0;
  // th_run reports how the run ended, so the reader's own status is brought out through rc.
  EXPECT_EQ(th_run([&] { rc = readbytes(db3); }), TH_RETURNED);
  EXPECT_EQ(rc, F_DBFNOMEM);
  EXPECT_EQ(u_dbfsdefined, 1);
  EXPECT_EQ(th_screen(), before);
  // The shortage stays flagged for the caller, which is how a message can be shown by the command
  // although the reader draws none.
  EXPECT_EQ(m_nomem(), 1);

  th_reset();
  th_writefile("DB3.DBF", db3);
  th_type("DB3");
  th_keys({K_ENTER});
  p_allocfailat(1);
  std::string scr = waitscreen(f_readdbfile);
  EXPECT_TRUE(shows(scr, "Not enough memory for operation.")) << scr;
  th_type("DB3");
  // The first Enter ends the name and the second dismisses the message. A second message would
  // find no key left, and the run would end as P_EXIT_SCRIPTEND instead of returning.
  th_keys({K_ENTER, K_ENTER});
  p_allocfailat(1);
  EXPECT_EQ(th_run(f_readdbfile), TH_RETURNED) << "one message, not a second one";
  EXPECT_EQ(u_dbfsdefined, 1);
}

TEST(DbfRead, ReadsTypedNameAndReportsTheDate) {
  th_reset();
  copyfixture("CUSTOMER.DBF", "CUSTOMER.DBF");
  th_type("customer");
  th_keys({K_ENTER});
  // With a single Enter queued the command stops at its report, which is then read from the
  // screen.
  std::string scr = waitscreen([] { f_readdbfile(); });
  EXPECT_TRUE(shows(scr, "Database Last Modified: 5/17/1990.")) << scr;
  EXPECT_TRUE(shows(scr, "Total Number of Fields: 6.")) << scr;
  EXPECT_EQ(th_attr(40, 12), u_def.infoattr);

  // The run above was cut off at the report, so the command is run again from a fresh state with a
  // key to dismiss it; only then are its results checked.
  th_reset();
  copyfixture("CUSTOMER.DBF", "CUSTOMER.DBF");
  th_type("customer");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run([] { f_readdbfile(); }), TH_RETURNED);
  ASSERT_EQ(u_dbfsdefined, 2);
  EXPECT_STREQ(u_dbfiles[1].name, "customer");
  // The path keeps the typed spelling and gets .DBF added. The file was written in capitals, so
  // opening it does not depend on the case typed.
  EXPECT_STREQ(u_dbfiles[1].path, "customer.DBF");
  EXPECT_EQ(fieldlist(u_dbfiles[1]),
            "CUST_NAME C 30;ZIP C 5;CITY C 20;BALANCE N 10;SINCE D 8;ACTIVE L 1;");
  EXPECT_EQ(u_currdbfile, 1);
  EXPECT_EQ(u_changed, 1);

  /* the same base name from another directory, in another case */
  ASSERT_EQ(mkdir("other", 0755), 0);
  copyfixture("ORDERS.DBF", "other/Customer.dbf");
  th_type("other/Customer.dbf");
  th_keys({K_ENTER});
  scr = waitscreen([] { f_readdbfile(); });
  // Only the base name counts, without regard to case: other/Customer.dbf clashes with customer,
  // although it holds the fields of ORDERS.
  EXPECT_TRUE(shows(scr, "Database file is already open.")) << scr;
  EXPECT_EQ(u_dbfsdefined, 2);
}

TEST(DbfRead, ExtensionAndFailures) {
  th_reset();
  copyfixture("ORDERS.DBF", "ORDERS.DAT");
  // This decoy would be opened if .DBF were added to a name that already has an extension. Both
  // files hold the same table, so the path tells which one was taken.
  copyfixture("ORDERS.DBF", "ORDERS.DAT.DBF");
  th_type("ORDERS.DAT");
  th_keys({K_ENTER, K_ENTER});
  EXPECT_EQ(th_run([] { f_readdbfile(); }), TH_RETURNED);
  ASSERT_EQ(u_dbfsdefined, 2);
  EXPECT_STREQ(u_dbfiles[1].path, "ORDERS.DAT");
  EXPECT_STREQ(u_dbfiles[1].name, "ORDERS");

  /* a refused header still marks the project changed */
  th_reset();
  th_writefile("BAD.DBF", patched(fixture("DB3.DBF"), 2, 13));
  th_type("BAD");
  th_keys({K_ENTER});
  std::string scr = waitscreen([] { f_readdbfile(); });
  EXPECT_TRUE(shows(scr, "The table's date of last update is not a date.")) << scr;
  /* a dBASE 7 table is named as such */
  th_writefile("SEVEN.DBF", patched(fixture("DB3.DBF"), 0, 0x04));
  th_type("SEVEN");
  th_keys({K_ENTER});
  scr = waitscreen([] { f_readdbfile(); });
  EXPECT_TRUE(shows(scr, "dBASE 7 tables are not supported.")) << scr;
  EXPECT_FALSE(shows(scr, "Illegal format for file.")) << scr;
  th_type("BAD");
  th_keys({K_ENTER, K_ENTER});
  // The same bad file is read again with a key to dismiss the message, so that the command returns
  // and its effect on the flag can be checked.
  ASSERT_EQ(th_run([] { f_readdbfile(); }), TH_RETURNED);
  EXPECT_EQ(u_dbfsdefined, 1);
  EXPECT_EQ(u_changed, 1);

  /* a missing file: the opening's message, nothing changed */
  th_reset();
  th_type("NONE");
  th_keys({K_ENTER, K_ENTER});
  EXPECT_EQ(th_run([] { f_readdbfile(); }), TH_RETURNED);
  EXPECT_EQ(u_changed, 0);
  // Esc at the name prompt returns without a message, so no further key is needed.
  th_keys({K_ESC});
  EXPECT_EQ(th_run([] { f_readdbfile(); }), TH_RETURNED);
  EXPECT_EQ(u_dbfsdefined, 1);
}

namespace {
/* M, CUSTOMER, ORDERS, DB3 defined from the fixtures */
void fourdbs(void) {
  const char *names[] = {"CUSTOMER", "ORDERS", "DB3"};
  for (const char *n : names) {
    std::string f = std::string(n) + ".DBF";
    ASSERT_EQ(readbytes(fixture(f), n, f.c_str()), 0);
  }
  ASSERT_EQ(u_dbfsdefined, 4);
}

// A blank follows each name, the last one too, so the expected strings end in a blank.
std::string dbnames(void) {
  std::string s;
  for (int i = 0; i < u_dbfsdefined; i++) s += std::string(u_dbfiles[i].name) + " ";
  return s;
}
}  // namespace

namespace {
// Sets up one field for each way of matching: a and b use the old alias on two pages, b in lower
// case; c only begins with it; d already has the new alias; e has the old one on another screen.
// Each instance resets the whole state, so pointers from an earlier instance must not be used.
struct ChangeSetup {
  fldinfo *a, *b, *c, *d, *e;
  ChangeSetup() {
    th_reset();
    fourdbs();
    scrinfo *scr = u_scrptr;
    scr->pagecount = 2;
    // The second page needs an empty field list before addfield walks it.
    scr->pages[1] = pageinfo{};
    a = addfield(&scr->pages[0], "CUSTOMER->ZIP", 'C', 0, 0, 5);
    b = addfield(&scr->pages[1], "customer->CITY", 'C', 0, 1, 20);
    c = addfield(&scr->pages[1], "CUSTOMERS->X", 'C', 0, 2, 5);
    d = addfield(&scr->pages[1], "ORDERS->PAID", 'L', 0, 3, 1);
    s_initscr(&u_screens[1], "OTHER", "");
    u_scrsdefined = 2;
    e = addfield(&u_screens[1].pages[0], "CUSTOMER->ZIP", 'C', 0, 0, 5);
  }
};

// Queues only the answers to the two prompts. The Enter that dismisses the result is left to the
// caller, which decides whether the run stops at the message.
void typechange(const char *from, const char *to) {
  th_type(from);
  th_keys({K_ENTER});
  th_type(to);
  th_keys({K_ENTER});
}
}  // namespace

TEST(DbfChange, RenamesTheAliasOnTheCurrentScreenOnly) {
  {
    ChangeSetup t;
    typechange("CUSTOMER", "ORDERS");
    std::string out = waitscreen([] { f_changedbf(); });
    // The two are a and b; c, d and e do not count.
    EXPECT_TRUE(shows(out, "2 screen fields changed.")) << out;
  }
  // The names were already changed by the first run, so the second starts from a new setup.
  ChangeSetup t;
  typechange("CUSTOMER", "ORDERS");
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { f_changedbf(); }), TH_RETURNED);
  EXPECT_STREQ(t.a->name, "ORDERS->ZIP");
  EXPECT_STREQ(t.b->name, "ORDERS->CITY");
  EXPECT_EQ(t.b->len, 20);
  EXPECT_STREQ(t.c->name, "CUSTOMERS->X");
  EXPECT_STREQ(t.d->name, "ORDERS->PAID");
  EXPECT_STREQ(t.e->name, "CUSTOMER->ZIP");
  EXPECT_EQ(u_changed, 1);
}

TEST(DbfChange, NoMatchLeavesTheFlag) {
  {
    ChangeSetup t;
    // An old alias that no field uses is no error and gives a count of 0, while the new one, DB3,
    // has to be open.
    typechange("NOSUCH", "DB3");
    std::string out = waitscreen([] { f_changedbf(); });
    EXPECT_TRUE(shows(out, "0 screen fields changed.")) << out;
  }
  ChangeSetup t;
  typechange("NOSUCH", "DB3");
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { f_changedbf(); }), TH_RETURNED);
  EXPECT_EQ(u_changed, 0);
  EXPECT_STREQ(t.a->name, "CUSTOMER->ZIP");
}

TEST(DbfChange, NewNameMustBeOpen) {
  th_reset();
  fourdbs();
  fldinfo *a = addfield(u_pageptr, "CUSTOMER->ZIP", 'C', 0, 0, 5);
  th_type("CUSTOMER");
  th_keys({K_ENTER});
  th_type("NOTOPEN");
  th_keys({K_ENTER});
  // Both names are entered before the refusal appears, and the field keeps its alias.
  std::string out = waitscreen([] { f_changedbf(); });
  EXPECT_TRUE(shows(out, "No database with the new name is currently open.")) << out;
  EXPECT_STREQ(a->name, "CUSTOMER->ZIP");
  EXPECT_EQ(u_changed, 0);
}

TEST(DbfDelete, CurrentDatabaseAfterDeletion) {
  /* the list opens on the current entry (DB3, index 3) */
  struct {
    const char *what;
    int current;
    std::initializer_list<int> keys;
    const char *left;
    int nowcurrent;
  } cases[] = {
      {"an entry before the current one", 3, {K_UP, K_UP, K_ENTER}, "M ORDERS DB3 ", 2},
      {"an entry before the current one in the middle", 2, {K_UP, K_ENTER}, "M ORDERS DB3 ", 2},
      {"the current last one", 3, {K_ENTER}, "M CUSTOMER ORDERS ", 2},
      {"the current one in the middle", 2, {K_ENTER}, "M CUSTOMER DB3 ", 2},
      {"an entry after the current one", 1, {K_DOWN, K_ENTER}, "M CUSTOMER DB3 ", 1},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    th_reset();
    fourdbs();
    // Set after fourdbs, which leaves DB3 current.
    u_currdbfile = (short)c.current;
    th_keys(c.keys);
    ASSERT_EQ(th_run([] { f_deldbf(); }), TH_RETURNED);
    EXPECT_EQ(dbnames(), c.left);
    EXPECT_EQ(u_currdbfile, c.nowcurrent);
    EXPECT_EQ(u_changed, 1);
  }
  th_reset();
  fourdbs();
  th_keys({K_ESC});
  ASSERT_EQ(th_run([] { f_deldbf(); }), TH_RETURNED);
  EXPECT_EQ(u_dbfsdefined, 4);
  EXPECT_EQ(u_changed, 0);
}

TEST(DbfDelete, AsksWhenFieldsUseIt) {
  th_reset();
  fourdbs();
  s_initscr(&u_screens[1], "ORDSCR", "");
  u_scrsdefined = 2;
  // The field is on a screen other than the first and has its alias in lower case, so the search
  // must go beyond the first screen and ignore case.
  addfield(&u_screens[1].pages[0], "orders->PAID", 'L', 0, 0, 1);
  u_currdbfile = 2;
  th_keys({K_ENTER});
  std::string out = waitscreen([] { f_deldbf(); });
  EXPECT_TRUE(shows(out, "Database fields used in screen 'ORDSCR'. Delete?")) << out;
  th_reset();
  fourdbs();
  s_initscr(&u_screens[1], "ORDSCR", "");
  u_scrsdefined = 2;
  fldinfo *f = addfield(&u_screens[1].pages[0], "ORDERS->PAID", 'L', 0, 0, 1);
  u_currdbfile = 2;
  // Yes is preset, so Left is needed to reach No; the run after this one confirms with Enter
  // alone.
  th_keys({K_ENTER, K_LEFT, K_ENTER});  /* No */
  ASSERT_EQ(th_run([] { f_deldbf(); }), TH_RETURNED);
  EXPECT_EQ(u_dbfsdefined, 4);
  th_keys({K_ENTER, K_ENTER});  /* Yes */
  ASSERT_EQ(th_run([] { f_deldbf(); }), TH_RETURNED);
  EXPECT_EQ(dbnames(), "M CUSTOMER DB3 ");
  EXPECT_STREQ(f->name, "ORDERS->PAID") << "fields are kept";
}

TEST(DbfDelete, DeletingMKeepsDefault) {
  th_reset();
  fourdbs();
  // Slot 0 holds DEFAULT, so the added variables go into 1 and 2 and the count is set to 3.
  u_memvars[1] = memvar{"AMOUNT", 'N', 8, 0};
  u_memvars[2] = memvar{"FLAG", 'L', 1, 0};
  u_dbfiles[0].nfields = 3;
  u_dbfiles[0].nextfield = 2;
  u_currdbfile = 0;
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { f_deldbf(); }), TH_RETURNED);
  // M itself cannot be removed: deleting it empties its list down to DEFAULT, and the number of
  // databases stays at four.
  EXPECT_EQ(u_dbfsdefined, 4);
  EXPECT_EQ(u_dbfiles[0].nfields, 1);
  // The old value 2 would point past the single variable that is left.
  EXPECT_EQ(u_dbfiles[0].nextfield, 0);
  EXPECT_STREQ(u_memvars[0].name, "DEFAULT");
  EXPECT_EQ(u_changed, 1);
}

TEST(DbfReset, FreesAllButM) {
  th_reset();
  fourdbs();
  u_dbfiles[0].nfields = 3;
  f_resetdbf();
  EXPECT_EQ(u_dbfsdefined, 1);
  EXPECT_EQ(u_currdbfile, 0);
  EXPECT_STREQ(u_dbfiles[0].name, "M");
  // The fields of M are the u_memvars array itself, unlike the tables that were read, so the entry
  // must still point there after the reset.
  EXPECT_EQ(u_dbfiles[0].fldtab, u_memvars);
  EXPECT_EQ(u_dbfiles[0].path, nullptr);
  EXPECT_EQ(u_dbfiles[0].nfields, 1);
  EXPECT_EQ(f_finddbf("m"), 0);
  EXPECT_EQ(f_finddbf("CUSTOMER"), -1);
  EXPECT_TRUE(f_dbopenok());
  // Only the count is faked to reach the limit; the entries behind it were not filled. It is put
  // back afterwards, so that nothing walks them as databases.
  u_dbfsdefined = 25;
  EXPECT_FALSE(f_dbopenok());
  u_dbfsdefined = 1;
}

/* An imported GET on a field that a GET cannot edit becomes a SAY, and
** the log says so. */
TEST(DbfTypes, ImportedGetOnADriversFieldBecomesSay) {
  th_reset();
  ASSERT_EQ(readbytes(fixture("HBNTX.dbf"), "HBNTX", "HBNTX.dbf"), 0);
  // PHOTO is a SAY in the file already, so it is imported without a log entry; only the GET on ID
  // has to be turned into a SAY.
  th_writefile("T.FMT", "@ 1, 0 GET HBNTX->ID\n@ 2, 0 GET HBNTX->NAME\n@ 3, 0 SAY HBNTX->PHOTO\n");
  th_type("T");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run(f_importfmt), TH_RETURNED);
  std::string got;
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next)
    got += std::string(f->name) + (f->action ? " SAY;" : " GET;");
  EXPECT_EQ(got, "HBNTX->ID SAY;HBNTX->NAME GET;HBNTX->PHOTO SAY;");
  EXPECT_EQ(th_readfile("T.ERR"),
            "Field 'HBNTX->ID' is of type +, which a GET can not edit: made a SAY on line 1.\n");
}

/* A page brought back by undo keeps a length over 255 and the decimals. */
TEST(DbfTypes, UndoKeepsALongLengthAndTheDecimals) {
  th_reset();
  ASSERT_EQ(readbytes(fixture("HBNTX.dbf"), "HBNTX", "HBNTX.dbf"), 0);
  th_cursorat(5, 3);
  // The list opens on NAME, the first field, so one Down reaches NOTE.
  th_keys({K_DOWN, K_ENTER}); /* NOTE C 300 */
  ASSERT_EQ(th_run(s_getfield), TH_RETURNED);
  // Closes the undo step, so that each command can be taken back on its own.
  s_undoturn();
  th_cursorat(5, 5);
  // After NOTE, at index 1, the list opens on the field behind it, AMOUNT at index 2; seven Downs
  // lead to PRICE at index 9.
  th_keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER});
  ASSERT_EQ(th_run(s_getfield), TH_RETURNED); /* PRICE I 13.2 */
  s_undoturn();
  th_cursorat(5, 3);
  // s_delfield works on u_fldptr. No design loop runs here to set it, so it is looked up by hand
  // after the cursor has been placed on NOTE.
  u_fldptr = s_getfldptr();
  ASSERT_NE(u_fldptr, nullptr);
  th_keys({K_ENTER});
  ASSERT_EQ(th_run(s_delfield), TH_RETURNED);
  s_undoturn();
  ASSERT_STREQ(u_pageptr->fields->name, "HBNTX->PRICE");
  s_undo();
  std::string got;
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next)
    got += std::string(f->name) + " " + f->type + std::to_string(f->len) + "." +
           std::to_string(f->dec) + "/" + std::to_string(f->displen) + ";";
  // The length 300 would come back as 44 if it were held in one byte. Only 75 cells are displayed,
  // because the field starts in column 5 of 80.
  EXPECT_EQ(got, "HBNTX->NOTE C300.0/75;HBNTX->PRICE I13.2/13;");
}
