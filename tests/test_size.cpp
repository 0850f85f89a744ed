/* test_size.cpp: screens larger than 24 x 80 in the model, the project
** file, generation, import and TELAR.CFG */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "app/config.h"
#include "cmd/design.h"
#include "cmd/filemenu.h"
#include "cmd/genopts.h"
#include "cmd/pagescr.h"
#include "cmd/paint.h"
#include "design/field.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/fmtgen.h"
#include "files/fmtimport.h"
#include "files/genwarn.h"
#include "files/memvar.h"
#include "files/dbf.h"
#include "files/project.h"
#include "files/tlfcodec.h"
#include "files/tlfrecord.h"
#include "tests/harness.h"
#include "ui/canvas.h"
#include "ui/keys.h"

namespace {

// Checks that screens larger than 24 x 80 keep their size and far contents through the project
// format, generated code, import, resizing, configuration, quick generation and the screen
// commands. Most tests start from farscreen, which draws a 50 x 132 design on the canvas and packs
// it into the page lists; generate turns such a screen into code held in memory, and rowtext
// unpacks a stored row for comparison. The canvas and the lists are separate: put writes to the
// canvas alone, s_compressscreen stores it and s_expandscreen loads it again. A th_reset between
// writing and reading back makes sure that the result comes from the bytes read.
std::string generate(scrinfo *scr, int dialect) {
  char *mem = nullptr;
  size_t size = 0;
  FILE *fp = open_memstream(&mem, &size);
  f_fmtscreenas(fp, scr, dialect, nullptr);
  // The buffer and its size are final after the close, so the string is made after it; the buffer
  // then belongs to the caller and is freed.
  fclose(fp);
  std::string out(mem, size);
  free(mem);
  return out;
}

/* text put on the canvas of the current page at row, col */
void put(int row, int col, const char *text) {
  // Copies no terminator, so the rest of the row stays as it was. The text has to fit in the row.
  memcpy(canvas[row] + col, text, strlen(text));
  u_canvasdirty = 1;
}

/* the current screen made rows x cols, its page blank and shown */
void makesize(int rows, int cols) {
  // Both sizes are kept in one byte each, enough for the largest size accepted, 100 x 250.
  u_scrptr->rows = (unsigned char)rows;
  u_scrptr->cols = (unsigned char)cols;
  // Loads the canvas from the page, so text for the new size is put on it after this call.
  s_expandscreen();
}

/* the 50 x 132 screen of the designs: text at row 45 column 120, a box
** to the far corner, a field of a memory variable near the right edge */
void defnote(void) {
  // Takes the next free slot and counts it in the same step; entry 0 of the databases holds the
  // count of memory variables.
  memvar &v = u_memvars[u_dbfiles[0].nfields++];
  memset(&v, 0, sizeof v);
  snprintf(v.name, sizeof v.name, "%s", "NOTE");
  v.type = 'C';
  v.len = 10;
}

void farscreen(void) {
  // Comes first so that M->NOTE exists when the field that names it is added.
  defnote();
  makesize(50, 132);
  put(45, 120, "Far text");
  put(0, 2, "Top");
  th_addbox(0, 0, 131, 49, 1);
  // Column 124, row 10, shown 6 wide of a length of 10: it ends at column 129, inside 132 columns
  // but wholly outside 80.
  th_addfield(124, 10, 6, "M->NOTE", 10);
  s_compressscreen();
}

// Gives the row at the width it was stored with, so its length tells the width of the screen, or
// an empty string if the page has no text on that row.
std::string rowtext(const scrinfo *scr, int page, int row) {
  for (const txtline *t = scr->pages[page].texts; t; t = t->next)
    if (t->row == row) {
      char line[S_MAXCOLS + 1];
      s_expandline(line, t->text, S_MAXCOLS);
      return line;
    }
  return "";
}

TEST(SizeProject, LargeScreenRoundTripsWithItsSizeBeforeThePages) {
  th_reset();
  farscreen();
  std::string bytes = th_writeproject();
  // The size item ends in the rows and columns as one byte each: 0x32 is 50 and 0x84 is 132. The
  // explicit length is needed because a zero byte would otherwise end the literal.
  const std::string item = std::string("\xa2\x02\x00", 3) + "\x32\x84";
  size_t at = bytes.find(item);
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(at, bytes.find(std::string("\x07\x08", 2))) << "the size comes before the pages";

  th_reset();
  EXPECT_EQ(th_readprojectlog(bytes), "");
  const scrinfo *s = &u_screens[0];
  EXPECT_EQ(s->rows, 50);
  EXPECT_EQ(s->cols, 132);
  std::string far = rowtext(s, 0, 45);
  ASSERT_EQ(far.size(), 132u);
  // The text fills columns 120 to 127, and four blanks run to column 131.
  EXPECT_EQ(far.substr(120), "Far text    ");
  ASSERT_NE(s->pages[0].boxes, nullptr);
  EXPECT_EQ(s->pages[0].boxes->right, 131);
  EXPECT_EQ(s->pages[0].boxes->bottom, 49);
  ASSERT_NE(s->pages[0].fields, nullptr);
  EXPECT_EQ(s->pages[0].fields->col, 124);
  EXPECT_EQ(s->pages[0].fields->displen, 6);
  // Writing what was read gives the same bytes, so nothing was lost or reordered on the way.
  EXPECT_EQ(th_writeproject(), bytes);
}

TEST(SizeProject, DefaultScreenHasNoSizeItemAndBadSizesAreRefused) {
  th_reset();
  put(3, 0, "Hello");
  s_compressscreen();
  std::string plain = th_writeproject();
  EXPECT_EQ(plain.find(std::string("\xa2\x02\x00", 3)), std::string::npos);

  /* a size outside the limits, or one after a page, leaves 24 x 80 */
  farscreen();
  std::string bytes = th_writeproject();
  size_t at = bytes.find(std::string("\xa2\x02\x00\x32\x84", 5));
  ASSERT_NE(at, std::string::npos);
  // 0xC8 asks for 200 rows where 100 is the most, and 0x10 asks for 16 columns.
  struct {
    const char *name;
    std::string size;
  } cases[] = {{"too many rows", std::string("\xc8\x84", 2)},
               {"too few columns", std::string("\x32\x10", 2)},
               {"no size at all", std::string("\x00\x00", 2)}};
  for (auto &c : cases) {
    std::string bad = bytes;
    // Skips the three bytes that open the item and replaces two bytes by two, so all that follows
    // keeps its place.
    bad.replace(at + 3, 2, c.size);
    th_reset();
    th_readprojectlog(bad);
    EXPECT_EQ(u_screens[0].rows, S_DEFROWS) << c.name;
    EXPECT_EQ(u_screens[0].cols, S_DEFCOLS) << c.name;
    /* what lies outside 24 x 80 is not on the page */
    EXPECT_EQ(rowtext(&u_screens[0], 0, 45), "") << c.name;
    // The box reaches column 131 and row 49. On a screen that stays 24 x 80 it is dropped, not
    // clipped.
    EXPECT_EQ(u_screens[0].pages[0].boxes, nullptr) << c.name;
  }
}

TEST(SizeProject, TheFuzzSeedOfALargeScreenReads) {
  th_reset();
  EXPECT_EQ(th_readprojectlog(th_readfile(th_srcdir() + "/tests/fuzz/corpus/tlf/large-screen")), "");
  EXPECT_EQ(u_screens[0].rows, 50);
  EXPECT_EQ(u_screens[0].cols, 132);
  ASSERT_NE(u_screens[0].pages[0].boxes, nullptr);
  EXPECT_EQ(u_screens[0].pages[0].boxes->right, 131);
  EXPECT_EQ(rowtext(&u_screens[0], 0, 45).substr(120), "Far text    ");
}

TEST(SizeProject, OnePackServesTheFileAndTheUndoImage) {
  fldinfo f;
  memset(&f, 0, sizeof f);
  f.type = 'C';
  f.col = 200;
  f.row = 90;
  f.len = 300;
  f.displen = 45;
  f.action = 1;
  f.aliasopt = 2;
  f.dec = 3;
  unsigned char p[S_FLDPACKLEN];
  s_fldpack(&f, p);
  // The order is type, column, row, length, shown width, action, alias option. The length has one
  // byte here, so 300 is held at 255.
  const unsigned char def[S_FLDDEFLEN] = {'C', 200, 90, 255, 45, 1, 2};
  EXPECT_EQ(memcmp(p, def, S_FLDDEFLEN), 0) << "the project file's definition";
  fldinfo g;
  memset(&g, 0, sizeof g);
  // The full pack carries the whole length and the decimals after the short definition, which is
  // why 300 and 3 come back.
  s_fldunpack(&g, p, S_FLDPACKLEN);
  EXPECT_EQ(g.len, 300);
  EXPECT_EQ(g.dec, 3);
  EXPECT_EQ(g.col, 200);
  /* the project's definition alone: the one-byte length, no decimals */
  s_fldunpack(&g, p, S_FLDDEFLEN);
  EXPECT_EQ(g.len, 255);
  // g still held 3 from the unpack before, so this shows that the short form sets the decimals to
  // 0 instead of leaving them.
  EXPECT_EQ(g.dec, 0);
  EXPECT_EQ(g.aliasopt, 2);
}

/* A large screen asks for its size, and for the row below it only where
** the form shows messages there (a MESSAGE, a RANGE, a VALID with an
** ERROR text); the size is tested again after SetMode(), which may say
** it succeeded and change nothing. */
TEST(SizeGenerate, HarbourAsksForTheSizeAndMovesTheMessageRow) {
  th_reset();
  std::string small = generate(u_scrptr, F_HARBOUR);
  EXPECT_EQ(small.find("SetMode"), std::string::npos);
  EXPECT_EQ(small.find("ENDIF"), std::string::npos);

  struct {
    std::vector<std::string> opts;
    int action, rows;
    const char *read;
  } cases[] = {
      {{}, 0, 50, "READ\n"},
      {{"", "", "", "", "", "", "", "", "\"a message\""}, 0, 51, "READ MSG AT 50, 0, 131\n"},
      {{"", "", "1"}, 0, 51, "READ MSG AT 50, 0, 131\n"},
      {{"", "", "", "", "!Empty( M->NOTE )", "'bad'"}, 0, 51, "READ MSG AT 50, 0, 131\n"},
      /* no message: a check without a text, a SAY's message */
      {{"", "", "", "", "!Empty( M->NOTE )"}, 0, 50, "READ\n"},
      {{"", "", "", "", "", "", "", "", "\"a message\""}, 1, 50, "Inkey( 0 )\n"},
  };
  for (auto &c : cases) {
    th_reset();
    farscreen();
    fldinfo *f = u_pageptr->fields;
    f->action = (unsigned char)c.action;
    if (!c.opts.empty()) f->opts = th_mkopts(c.opts);
    std::string fmt = generate(u_scrptr, F_HARBOUR);
    std::string r = std::to_string(c.rows), r1 = std::to_string(c.rows - 1);
    EXPECT_NE(fmt.find(".F. ) )\n"
                       "IF ( MaxRow() >= " + r1 + " .AND. MaxCol() >= 131 ) .OR. ( SetMode( " + r +
                       ", 132 ) .AND. MaxRow() >= " + r1 + " .AND. MaxCol() >= 131 )\n"
                       "CLS\n"),
              std::string::npos)
        << fmt;
    EXPECT_NE(fmt.find("@ 45, 120 SAY \"Far text\"\n"), std::string::npos) << fmt;
    EXPECT_NE(fmt.find("@ 00, 00 TO 49, 131 DOUBLE\n"), std::string::npos) << fmt;
    std::string tail = std::string(c.read) +
                       "ELSE\n"
                       "   Alert( \"This form needs a screen of " + r + " rows and 132 columns.\" )\n"
                       "   KEYBOARD Chr( 27 )\n"
                       "   Inkey()\n"
                       "ENDIF\n"
                       "Set( _SET_SCOREBOARD, __mvGet( \"TELAR_SB\" ) )\n" +
                       (c.action == 1 ? "HB_SYMBOL_UNUSED( GetList )\n" : "");
    ASSERT_GE(fmt.size(), tail.size());
    EXPECT_EQ(fmt.substr(fmt.size() - tail.size()), tail) << fmt;
    /* a refused value is said on the row below the screen, across it */
    if (c.opts.size() == 6) {
      EXPECT_NE(fmt.find(".OR. ( hb_DispOutAt( 50, 0, PadC( 'bad', 132 ) ), .F. )"),
                std::string::npos)
          << fmt;
    }
  }
}

TEST(SizeGenerate, DbaseWarnsOnceOfALargeScreen) {
  th_reset();
  f_warnreset();
  generate(u_scrptr, F_DBASE);
  EXPECT_EQ(f_warncount(), 0);
  farscreen();
  // A second, empty page shows that the warning is given once for the screen and not once per
  // page.
  u_scrptr->pages[1] = pageinfo{};
  u_scrptr->pagecount = 2;
  std::string fmt = generate(u_scrptr, F_DBASE);
  ASSERT_EQ(f_warncount(), 1);
  EXPECT_NE(std::string(f_warnline(0)).find("50 x 132"), std::string::npos) << f_warnline(0);
  // The warning does not hold anything back: the far text is still written at its place.
  EXPECT_NE(fmt.find("@ 45, 120 SAY \"Far text\"\n"), std::string::npos) << fmt;
}

/* types the file name and runs the import */
int import(const char *name) {
  // The name goes in without its extension; the callers have written BIG.FMT beforehand and look
  // for complaints in BIG.ERR.
  th_type(name);
  th_keys({K_ENTER});
  return th_run(f_importfmt);
}

TEST(SizeImport, TheScreenTakesTheSizeTheFileNeeds) {
  // The size is the highest row and column used plus one, but at least 24 x 80. Row 24 gives 25
  // rows, and "wide" from column 190 ends at 193 and gives 194 columns. Row 120 is past the limit
  // of 100 rows, so that line is logged and does not count for the size.
  struct {
    const char *name, *fmt;
    int rows, cols;
    const char *log;
  } cases[] = {
      {"within 24 x 80", "@ 0, 0 TO 23, 79\n@ 5, 5 SAY \"x\"\n", 24, 80, nullptr},
      {"row 24", "@ 0, 0 TO 24, 79 DOUBLE\n@ 24, 1 SAY \"F1 Help\"\n", 25, 80, nullptr},
      {"columns beyond 80", "@ 3, 190 SAY \"wide\"\n", 24, 194, nullptr},
      {"outside the limit", "@ 2, 2 SAY \"in\"\n@ 120, 0 SAY \"out\"\n", 24, 80,
       "Discarding text with illegal coordinates on line 2.\n"},
  };
  for (auto &c : cases) {
    th_reset();
    th_writefile("BIG.FMT", c.fmt);
    import("BIG");
    const scrinfo *s = u_scrptr;
    EXPECT_STREQ(s->name, "BIG") << c.name;
    EXPECT_EQ(s->rows, c.rows) << c.name;
    EXPECT_EQ(s->cols, c.cols) << c.name;
    if (c.log) {
      EXPECT_EQ(th_readfile("BIG.ERR"), c.log) << c.name;
    }
    /* its rows are stored at its width */
    for (const txtline *t = s->pages[0].texts; t; t = t->next) {
      char line[S_MAXCOLS + 1];
      s_expandline(line, t->text, S_MAXCOLS);
      // The row is kept in a byte and would print as a character without the cast.
      EXPECT_EQ((int)strlen(line), c.cols) << c.name << " row " << (int)t->row;
    }
  }
  th_reset();
  th_writefile("BIG.FMT", "@ 24, 1 SAY \"F1 Help\"\n");
  import("BIG");
  EXPECT_EQ(rowtext(u_scrptr, 0, 24).substr(0, 9), " F1 Help ");
}

TEST(SizeModel, ResizeCountsAndCutsWhatNoLongerFits) {
  th_reset();
  farscreen();
  th_addbox(2, 2, 10, 5);
  // Starts inside 80 columns but runs to column 89, so it is shortened while the field at column
  // 124 is removed.
  th_addfield(70, 3, 20, "M->NOTE", 10);
  s_sizecut cut;
  /* counting changes nothing */
  EXPECT_EQ(s_resizescreen(u_scrptr, 24, 80, &cut, 0), 1);
  // One of each is cut: the field at column 124, the box to the far corner and text row 45. The
  // small box and row 0 fit and are not counted.
  EXPECT_EQ(cut.fields, 1);
  EXPECT_EQ(cut.shortened, 1);
  EXPECT_EQ(cut.boxes, 1);
  EXPECT_EQ(cut.textrows, 1);
  EXPECT_EQ(u_scrptr->rows, 50);
  // The last argument decides between counting (0) and doing it (1). The result is 1 when
  // something is cut and 0 when nothing is, as for the growth to 30 x 100 below.
  EXPECT_EQ(s_resizescreen(u_scrptr, 24, 80, &cut, 1), 1);
  EXPECT_EQ(u_scrptr->rows, 24);
  EXPECT_EQ(u_scrptr->cols, 80);
  const pageinfo *pg = &u_scrptr->pages[0];
  ASSERT_NE(pg->fields, nullptr);
  EXPECT_EQ(pg->fields->col, 70);
  // From column 70 there are 80 - 70 = 10 columns left of the 20.
  EXPECT_EQ(pg->fields->displen, 10);
  EXPECT_EQ(pg->fields->next, nullptr);
  ASSERT_NE(pg->boxes, nullptr);
  EXPECT_EQ(pg->boxes->right, 10);
  EXPECT_EQ(pg->boxes->next, nullptr);
  EXPECT_EQ(rowtext(u_scrptr, 0, 45), "");
  EXPECT_EQ(rowtext(u_scrptr, 0, 0), "  Top" + std::string(75, ' '));
  /* growing cuts nothing and widens the rows */
  EXPECT_EQ(s_resizescreen(u_scrptr, 30, 100, &cut, 1), 0);
  EXPECT_EQ(rowtext(u_scrptr, 0, 0), "  Top" + std::string(95, ' '));
}

TEST(SizeConfig, SizeSettingGivesNewScreensTheirSize) {
  // The x may be of either case. A size below 24 x 80, above the limits or without its columns is
  // refused as a whole: both numbers stay at the default and a note is left.
  struct {
    const char *line;
    int rows, cols;
    bool noted;
  } cases[] = {
      {"size=50x132", 50, 132, false}, {"size=100X250", 100, 250, false},
      {"size=24x80", 24, 80, false},   {"size=10x40", 24, 80, true},
      {"size=50x", 24, 80, true},      {"size=101x80", 24, 80, true},
  };
  for (auto &c : cases) {
    th_reset();
    th_writefile("TELAR.CFG", std::string("3f\n250\n") + c.line + "\n");
    main_loadcfg();
    EXPECT_EQ(u_def.newrows, c.rows) << c.line;
    EXPECT_EQ(u_def.newcols, c.cols) << c.line;
    EXPECT_EQ(u_cfgnote[0] != 0, c.noted) << c.line << ": " << u_cfgnote;
    scrinfo s;
    memset(&s, 0, sizeof s);
    // A new screen takes its size from u_def, so the setting has to be loaded before the screen is
    // set up.
    s_initscr(&s, "NEW", "");
    EXPECT_EQ(s.rows, c.rows) << c.line;
    EXPECT_EQ(s.cols, c.cols) << c.line;
  }
  // u_def is global, so the size of the last case is taken back here.
  u_resetdef();
}

}  // namespace

namespace {

TEST(SizeForm, ShrinkingAsksWhatItCutsAndIsOneUndoStep) {
  th_reset();
  farscreen();
  s_expandscreen();
  /* the rows entry is the seventh; Enter on the last one (the index
  ** key) ends the form */
  auto resize = [] {
    th_keys({K_TAB, K_TAB, K_TAB, K_TAB, K_TAB, K_TAB});
    th_type("24");
    th_keys({K_ENTER});
    th_type("80");
    th_keys({K_ENTER, K_ENTER});
  };
  /* the question says what goes; Esc at it changes nothing */
  resize();
  EXPECT_EQ(th_run(f_setgenopts), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("24 x 80 cuts 1 fields (0 shortened), 1 boxes, 1 rows. Go on ?"))
      << th_screen();
  resize();
  th_keys({K_ESC});
  EXPECT_EQ(th_run(f_setgenopts), TH_RETURNED);
  EXPECT_EQ(u_scrptr->rows, 50);

  /* Yes: the screen is 24 x 80, and one undo brings back all it had */
  s_undoturn();
  resize();
  th_keys({K_RIGHT, K_ENTER});
  EXPECT_EQ(th_run(f_setgenopts), TH_RETURNED);
  s_undoturn();
  EXPECT_EQ(u_scrptr->rows, 24);
  EXPECT_EQ(u_scrptr->cols, 80);
  EXPECT_EQ(u_scrptr->pages[0].boxes, nullptr);
  EXPECT_EQ(u_scrptr->pages[0].fields, nullptr);
  EXPECT_EQ(rowtext(u_scrptr, 0, 45), "");
  s_undo();
  EXPECT_EQ(u_scrptr->rows, 50);
  EXPECT_EQ(u_scrptr->cols, 132);
  ASSERT_NE(u_scrptr->pages[0].boxes, nullptr);
  EXPECT_EQ(u_scrptr->pages[0].boxes->right, 131);
  ASSERT_NE(u_scrptr->pages[0].fields, nullptr);
  EXPECT_EQ(u_scrptr->pages[0].fields->col, 124);
  EXPECT_EQ(std::string(canvas[45] + 120, 8), "Far text");
}

}  // namespace

#include "design/alloc.h"
#include "design/quickgen.h"

namespace {

TEST(SizeQuickGen, ANewScreenOfTheConfiguredSizeIsLaidOutOverIt) {
  th_reset();
  dbfinfo *db = &u_dbfiles[1];
  memset(db, 0, sizeof *db);
  snprintf(db->name, sizeof db->name, "CUST");
  db->nfields = 30;
  // The same layout as a table read for real, set by hand: 30 fields of 10 characters with one
  // element to spare.
  db->fldtab = (dbffield *)m_malloc(sizeof(dbffield) * 31);
  for (int i = 0; i < 30; i++) {
    memset(&db->fldtab[i], 0, sizeof(dbffield));
    snprintf(db->fldtab[i].name, sizeof db->fldtab[i].name, "F%d", i);
    db->fldtab[i].type = 'C';
    db->fldtab[i].len = 10;
  }
  u_dbfsdefined = 2;
  u_currdbfile = 1;
  u_def.newrows = 50;
  u_def.newcols = 132;
  th_type("WIDE");
  // Ends the form right after the name, so the margins stay at the values worked out from the
  // configured size.
  th_keys({K_CTRLEND});
  EXPECT_EQ(th_run(s_quickgen), TH_RETURNED);
  const scrinfo *s = u_scrptr;
  ASSERT_STREQ(s->name, "WIDE");
  EXPECT_EQ(s->rows, 50);
  EXPECT_EQ(s->cols, 132);
  /* the default margins are the screen's: four columns in from its right
  ** edge, the row above its last */
  int right = 0, rows = 0;
  for (const fldinfo *f = s->pages[0].fields; f; f = f->next) {
    // The last column a field covers, not its first, is what the right margin limits.
    if (f->col + f->displen - 1 > right) right = f->col + f->displen - 1;
    if (f->row > rows) rows = f->row;
  }
  // A column above 79 shows that the added width is used; the limit is 131 - 4 = 127.
  EXPECT_GT(right, 79);
  EXPECT_LE(right, 127);
  EXPECT_EQ(s->pagecount, 1) << "thirty fields fit on one page of 50 x 132";
  u_resetdef();
}

}  // namespace

namespace {

/* its error text on the row below it comes back, and the size it asks
** for is the generator's own, as earlier versions wrote it too */
TEST(SizeImport, AGeneratedLargeScreenComesBackWhole) {
  th_reset();
  farscreen();
  u_pageptr->fields->opts = th_mkopts({"", "", "", "", "!Empty( M->NOTE )", "'bad'"});
  std::string fmt = generate(u_scrptr, F_HARBOUR);
  std::string line = "IF ( MaxRow() >= 50 .AND. MaxCol() >= 131 ) .OR. ( SetMode( 51, 132 ) .AND. "
                     "MaxRow() >= 50 .AND. MaxCol() >= 131 )\n";
  ASSERT_NE(fmt.find(line), std::string::npos) << fmt;
  std::string older = fmt;
  older.replace(older.find(line), line.size(),
                "IF ( MaxRow() >= 50 .AND. MaxCol() >= 131 ) .OR. SetMode( 51, 132 )\n");
  for (const std::string &file : {fmt, older}) {
    th_reset();
    defnote();
    th_writefile("BIG.FMT", file);
    import("BIG");
    EXPECT_EQ(u_scrptr->rows, 50);
    EXPECT_EQ(u_scrptr->cols, 132);
    EXPECT_FALSE(th_exists("BIG.ERR")) << th_readfile("BIG.ERR");
    EXPECT_EQ(rowtext(u_scrptr, 0, 45).substr(120), "Far text    ");
    ASSERT_NE(u_scrptr->pages[0].boxes, nullptr);
    EXPECT_EQ(u_scrptr->pages[0].boxes->right, 131);
    const fldinfo *f = u_scrptr->pages[0].fields;
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(s_optstring(f->opts, S_OPTVALID), "!Empty( M->NOTE )");
    EXPECT_STREQ(s_optstring(f->opts, S_OPTERROR), "'bad'");
    EXPECT_EQ(generate(u_scrptr, F_HARBOUR), fmt);
  }
}

}  // namespace

#include "design/lineops.h"
#include "design/screen.h"
#include "ui/status.h"

namespace {

/* the whole screen: centring in its width, rows pushed out at its last
** row, the view of a screen smaller than the console */
TEST(SizeCommands, RowOperationsAndTheViewCoverTheWholeScreen) {
  th_reset();
  makesize(50, 132);
  put(40, 0, "centre me");
  put(49, 5, "last row");
  th_addfield(3, 49, 5);
  th_cursorat(0, 40);
  s_centertext();
  EXPECT_EQ(std::string(canvas[40] + 61, 9), "centre me") << "(132 - 9) / 2 = 61";
  th_keys({K_RIGHT, K_ENTER}); /* Yes: the last row may go */
  ASSERT_EQ(th_run(s_insline), TH_RETURNED);
  EXPECT_EQ(std::string(canvas[41] + 61, 9), "centre me");
  EXPECT_EQ(std::string(canvas[49], 132), std::string(132, ' ')) << "row 49 pushed out";
  EXPECT_EQ(u_pageptr->fields, nullptr) << "the field of the last row goes with it";
  s_delline();
  EXPECT_EQ(std::string(canvas[40] + 61, 9), "centre me");

  /* a 24 x 80 screen in a 132 x 50 console: the cells beyond it drawn
  ** apart, the status line on the bottom row */
  th_reset();
  p_setconsolesize(132, 50);
  put(0, 0, "Hi");
  s_compressscreen();
  s_showpage();
  EXPECT_EQ(th_text(1, 1, 2), "Hi");
  EXPECT_EQ(p_cellchar(81, 1), 0xFA);
  EXPECT_EQ(p_cellchar(1, 25), 0xFA);
  EXPECT_EQ(p_cellchar(132, 49), 0xFA);
  EXPECT_NE(th_line(50).find("HELP-F1"), std::string::npos) << th_line(50);
  /* the cursor never goes there */
  s_cursorkey(K_END, 1);
  EXPECT_EQ(u_currx, 79);
  EXPECT_EQ(s_viewcols(), 80);
  EXPECT_EQ(s_viewrows(), 24);
}

}  // namespace
