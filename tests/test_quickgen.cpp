/* test_quickgen.cpp: quick generation of a screen from the current
** database, its kept settings, and the choice of the current database */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/dbfmenu.h"
#include "cmd/pagescr.h"
#include "design/model.h"
#include "design/quickgen.h"
#include "files/dbf.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/window.h"

// Holds only pointers and lengths, so the name strings must stay alive until setdb has copied
// them.
struct deffield {
  const char *name;
  int len;
};

/* entry 1 becomes the current database CUST with the given fields; the
** table is an allocation of the model, released by the next reset */
static void setdb(const std::vector<deffield> &defs, const char *name = "CUST") {
  // Entry 1 is filled and entry 0 is left alone, so that a test can tell the chosen database from
  // the one at index 0. Call this after th_reset, because the reset releases the table allocated
  // here.
  dbfinfo *db = &u_dbfiles[1];
  memset(db, 0, sizeof *db);
  snprintf(db->name, sizeof db->name, "%s", name);
  db->nfields = (short)defs.size();
  // One field more than needed is allocated, so an empty list still asks for a nonzero size and
  // fldtab can be set for a database without fields.
  db->fldtab = (dbffield *)m_malloc(sizeof(dbffield) * (defs.size() + 1));
  for (size_t i = 0; i < defs.size(); i++) {
    memset(&db->fldtab[i], 0, sizeof(dbffield));
    snprintf(db->fldtab[i].name, sizeof db->fldtab[i].name, "%s", defs[i].name);
    db->fldtab[i].type = 'C';
    // The length is stored in an unsigned char, so a test can pass at most 255; 300 would wrap to
    // 44.
    db->fldtab[i].len = (unsigned char)defs[i].len;
  }
  // The count takes in entry 0, so 2 makes entry 1 the last one defined.
  u_dbfsdefined = 2;
  u_currdbfile = 1;
}

/* Form entries after the name, in order; null keeps the value shown. */
struct qgform {
  const char *name;
  // Text rather than numbers, since each value is typed into the form as keystrokes. The order is
  // the order of the form, and the array in queueform has to follow it.
  const char *first, *count, *gap, *skip, *left, *right, *top, *bottom, *perrow;
  int titles; /* -1 keep, 0 No, 1 Yes */
};

// Only queues keys; nothing is read until th_run starts the command. The form must open with the
// cursor on the name, as the keys are laid out from there.
static void queueform(const qgform &f) {
  th_type(f.name);
  th_keys({K_TAB});
  const char *vals[] = {f.first, f.count, f.gap,    f.skip,  f.left,
                        f.right, f.top,   f.bottom, f.perrow};
  for (const char *v : vals) {
    if (v) th_type(v);
    // The tab is sent for a null value too. Without it, every later value would land one entry too
    // early.
    th_keys({K_TAB});
  }
  /* two choices: one step either way toggles */
  if (f.titles >= 0) th_keys({K_DOWN});
  th_keys({K_CTRLEND});
}

// The keys in after are queued behind the form and so reach whatever comes next, such as K_ENTER
// for a message box. Without them a run that stops at a message ends with P_EXIT_SCRIPTEND, while
// one that gets back from s_quickgen gives TH_RETURNED.
static int quickgen(const qgform &f, std::initializer_list<int> after = {}) {
  queueform(f);
  th_keys(after);
  return th_run([] { s_quickgen(); });
}

// Writes each field as name@col,row/displen with a blank after it, in list order, so one string
// comparison checks names, positions, widths, order and number of fields. The width is the
// displayed one, which can be smaller than the field's own len.
static std::string fieldlist(const pageinfo *p) {
  std::string s;
  for (fldinfo *f = p->fields; f; f = f->next)
    s += std::string(f->name) + "@" + std::to_string(f->col) + "," + std::to_string(f->row) +
         "/" + std::to_string(f->displen) + " ";
  return s;
}

static bool showing(const std::string &text) {
  return th_screen().find(text) != std::string::npos;
}

TEST(QuickGen, FormLayoutAndInitialSettings) {
  th_reset();
  setdb({{"A", 5}});
  // No keys are queued, so the run ends while the form waits for input and the form stays on the
  // screen to be examined.
  EXPECT_EQ(th_run([] { s_quickgen(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(showing("Enter QuickGen Options:")) << th_screen();
  const char *labels[] = {"Screen Name: ",        "Starting Field Number: ",
                          "Number of Fields (0 for all): ", "Horiz Spaces Between Fields: ",
                          "Lines to Skip Between Rows: ",   "Left Margin: ",
                          "Right Margin: ",       "Top Margin: ",
                          "Bottom Margin: ",      "Max Fields Per Line: ",
                          "Use Field Name as Title: "};
  const char *values[] = {"", "0", "0", "10", "0", "4", "75", "1", "22", "99", "Yes"};
  for (int i = 0; i < 11; i++) {
    int len = (int)strlen(labels[i]);
    // The labels start at column 24 on consecutive lines from 7 to 17, and each value follows its
    // label directly.
    EXPECT_EQ(th_text(24, 7 + i, len), labels[i]) << th_screen();
    std::string v = values[i];
    // The name starts out empty, so there is no text to compare for it.
    if (!v.empty()) {
      EXPECT_EQ(th_text(24 + len, 7 + i, (int)v.size()), v) << labels[i];
    }
  }
}

TEST(QuickGen, TitlesFromFieldNamesAndFieldsOnOneRow) {
  th_reset();
  setdb({{"CUST_NAME", 20}, {"ZIP", 5}});
  // The mark and the text on the canvas give the old page something to store; the check on the
  // texts of screen 0 below depends on both.
  u_canvasdirty = 1;
  memcpy(canvas[0], "old screen", 10);
  EXPECT_EQ(quickgen({"Cust", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, -1}),
            TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_EQ(u_scrptr, &u_screens[1]);
  EXPECT_EQ(u_pageptr, &u_screens[1].pages[0]);
  EXPECT_STREQ(u_scrptr->name, "Cust");
  std::string comment = u_scrptr->comment;
  EXPECT_EQ(comment.substr(0, 22), "Quickgen generated on ");
  // The fixed prefix has 22 characters and the date text after it must have exactly 24, so a stray
  // newline at its end would fail here.
  EXPECT_EQ(comment.size(), 22u + 24u);
  EXPECT_EQ(u_scrptr->pagecount, 1);
  EXPECT_EQ(std::string(canvas[1]).substr(4, 11), "Cust Name: ");
  EXPECT_EQ(std::string(canvas[1]).substr(45, 5), "Zip: ");
  // From the left margin 4 the title of 11 characters puts the field at 15. Its 20 columns end at
  // 34, and the gap of 10 puts the next title at 45 and its field, after 5 characters, at 50.
  EXPECT_EQ(fieldlist(u_pageptr), "CUST->CUST_NAME@15,1/20 CUST->ZIP@50,1/5 ");
  // The position is left where a further field would begin: 50 plus 5 columns plus the gap of 10.
  EXPECT_EQ(u_currx, 65);
  EXPECT_EQ(u_curry, 1);
  EXPECT_EQ(u_changed, 1);
  /* the old page was stored, the new one is stored and shown */
  ASSERT_NE(u_screens[0].pages[0].texts, nullptr);
  ASSERT_NE(u_pageptr->texts, nullptr);
  EXPECT_EQ(u_pageptr->texts->row, 1);
  // The screen shows the page one column and one line further on than the canvas holds it: canvas
  // column 4, row 1 appears at 5, 2.
  EXPECT_EQ(th_text(5, 2, 10), "Cust Name:");
  EXPECT_EQ(th_raw(16, 2, 1), "\xB1");
}

TEST(QuickGen, LongFieldIsNarrowedToEndAtTheRightMargin) {
  th_reset();
  setdb({{"NOTES", 70}});
  EXPECT_EQ(quickgen({"N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, -1}),
            TH_RETURNED);
  fldinfo *f = u_pageptr->fields;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::string(canvas[1]).substr(4, 7), "Notes: ");
  EXPECT_EQ(f->col, 11);
  EXPECT_EQ(f->len, 70);
  // The title takes columns 4 to 10, which leaves 11 to 75, or 65 columns. Only the display is
  // narrowed; len keeps the 70 of the database.
  EXPECT_EQ(f->displen, 65);
  EXPECT_EQ(f->col + f->displen - 1, 75);
}

/* A table of the runtime with every type: the long character field is
** cut to the margins with its length kept, the types a GET cannot edit
** are placed as SAY. */
TEST(QuickGen, EveryTypeOfARuntimesTable) {
  th_reset();
  std::string bytes = th_readfile(th_srcdir() + "/tests/data/HBNTX.dbf");
  ASSERT_FALSE(bytes.empty());
  // The stream reads straight from the string, so bytes must outlive it. The cast only satisfies
  // the parameter type, as the stream is opened for reading.
  FILE *fp = fmemopen((void *)bytes.data(), bytes.size(), "rb");
  // Reading the header takes the place of setdb here and supplies the database that quickgen works
  // on.
  ASSERT_EQ(f_readdbfhdr(fp, "HBNTX", "HBNTX.dbf"), 0);
  fclose(fp);
  ASSERT_EQ(quickgen({"TYPES", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, -1}),
            TH_RETURNED);
  std::string got;
  const scrinfo *scr = u_scrptr;
  // The fields are gathered over all pages, so the expected text does not depend on where a page
  // ends. The offset 7 skips the prefix HBNTX-> of each name, and a nonzero action means SAY.
  for (int p = 0; p < scr->pagecount; p++)
    for (fldinfo *f = scr->pages[p].fields; f; f = f->next)
      got += std::string(f->name + 7) + " " + f->type + std::to_string(f->len) + "/" +
             std::to_string(f->displen) + (f->action ? " SAY" : " GET") + ";";
  EXPECT_EQ(got,
            "NAME C20/20 GET;NOTE C300/66 GET;AMOUNT N10/10 GET;BORN D8/8 GET;"
            "ACTIVE L1/1 GET;MEMO M10/10 GET;RATE F12/12 GET;COUNT I10/10 GET;"
            "SHORTINT I6/6 GET;PRICE I13/13 GET;WEIGHT B20/20 GET;SEEN @21/21 GET;"
            "CASH I25/25 GET;ID +10/10 SAY;PHOTO P10/10 SAY;BLOB W10/10 SAY;"
            "OLE G10/10 SAY;CODE Q12/12 SAY;STAMP @21/21 GET;CHANGED =21/21 SAY;"
            "VERSION ^20/20 SAY;CURDBL B20/20 GET;ANY V10/10 GET;");
}

TEST(QuickGen, OneFieldPerRowWithSkippedRows) {
  th_reset();
  setdb({{"A", 3}, {"B", 3}, {"C", 3}});
  EXPECT_EQ(quickgen({"ROWS", nullptr, nullptr, nullptr, "1", nullptr, nullptr, nullptr,
                      nullptr, "1", 0}),
            TH_RETURNED);
  // One skipped line makes the step from row to row 2, hence rows 1, 3 and 5. With titles off the
  // fields start at the margin itself and the page has no texts.
  EXPECT_EQ(fieldlist(u_pageptr), "CUST->A@4,1/3 CUST->B@4,3/3 CUST->C@4,5/3 ");
  EXPECT_EQ(u_pageptr->texts, nullptr);
}

TEST(QuickGen, MoreThanTenPagesStopsWithAMessage) {
  std::vector<deffield> defs;
  // deffield keeps pointers into this array, so the names need storage that does not move while
  // defs is in use.
  static char names[90][11];
  for (int i = 0; i < 90; i++) {
    snprintf(names[i], sizeof names[i], "F%02d", i);
    defs.push_back({names[i], 10});
  }
  // Margins 0 to 79 without a gap hold 8 fields of 10 columns, and equal top and bottom margins
  // leave one row per page. Ten pages thus take 80 of the 90 fields, and the 81st would need an
  // eleventh page.
  const qgform f = {"BIG", nullptr, nullptr, "0", nullptr, "0", "79", "0", "0", nullptr, 0};
  /* stopped while the message is shown */
  th_reset();
  setdb(defs);
  EXPECT_EQ(quickgen(f), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(showing("Maximum page count exceeded.")) << th_screen();
  EXPECT_EQ(u_scrptr->pagecount, 10);
  /* and run to its end */
  th_reset();
  // The table has to be built again, since the reset has released the first one.
  setdb(defs);
  EXPECT_EQ(quickgen(f, {K_ENTER}), TH_RETURNED);
  scrinfo *scr = u_scrptr;
  EXPECT_EQ(scr->pagecount, 10);
  EXPECT_EQ(scr->curpage, 9);
  EXPECT_EQ(u_pageptr, &scr->pages[9]);
  for (int p = 0; p < 10; p++) {
    std::string want;
    // Fields continue across pages in steps of 8: page 2, position 3 is index 19, so CUST->F19 at
    // column 30. The + 1 skips the F already in the literal.
    for (int k = 0; k < 8; k++)
      want += "CUST->F" + std::string(names[p * 8 + k] + 1) + "@" + std::to_string(k * 10) +
              ",0/10 ";
    EXPECT_EQ(fieldlist(&scr->pages[p]), want) << "page " << p;
  }
  /* the layout stopped at the start of the row that did not fit */
  EXPECT_EQ(u_currx, 0);
  EXPECT_EQ(u_curry, 1);
}

TEST(QuickGen, TitlesOfEachFullPageAreStoredWithIt) {
  th_reset();
  setdb({{"ONE", 10}, {"TWO", 10}, {"THREE", 10}});
  // Rows 3 and 4 with one field each give two fields per page, so the third field forces a second
  // page.
  EXPECT_EQ(quickgen({"PAGES", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "3", "4",
                      "1", -1}),
            TH_RETURNED);
  scrinfo *scr = u_scrptr;
  EXPECT_EQ(scr->pagecount, 2);
  EXPECT_EQ(fieldlist(&scr->pages[0]), "CUST->ONE@9,3/10 CUST->TWO@9,4/10 ");
  EXPECT_EQ(fieldlist(&scr->pages[1]), "CUST->THREE@11,3/10 ");
  char buf[81];
  ASSERT_NE(scr->pages[0].texts, nullptr);
  // Stored texts are expanded to a full line before columns can be compared. The first text
  // belongs to row 3, the next one to row 4.
  s_expandline(buf, scr->pages[0].texts->next->text, S_DEFCOLS);
  EXPECT_EQ(std::string(buf).substr(4, 4), "Two:");
  EXPECT_EQ(std::string(canvas[3]).substr(4, 6), "Three:");
  // Row 4 held the title Two: on the first page; it must be blank now, or that title would be
  // carried over into the second page.
  EXPECT_EQ(std::string(canvas[4]), std::string(80, ' '));
}

TEST(QuickGen, FieldRangeAdjustments) {
  struct {
    const char *first, *count;
    std::string want;
  } cases[] = {
      {"1", "0", "CUST->B@4,1/2 CUST->C@4,2/2 CUST->D@4,3/2 "},
      {"9", "2", "CUST->A@4,1/2 CUST->B@4,2/2 "},
      {"2", "9", "CUST->C@4,1/2 CUST->D@4,2/2 "},
  };
  // The starting number counts from 0, so 1 begins at B, and a count of 0 takes all that follow. A
  // start of 9 is past the four fields and falls back to the first; a count of 9 from field 2 is
  // cut to the two that remain.
  for (auto &c : cases) {
    th_reset();
    setdb({{"A", 2}, {"B", 2}, {"C", 2}, {"D", 2}});
    EXPECT_EQ(quickgen({"R", c.first, c.count, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, "1", 0}),
              TH_RETURNED);
    EXPECT_EQ(fieldlist(u_pageptr), c.want) << c.first << " " << c.count;
  }
}

TEST(QuickGen, DatabaseWithoutFieldsGivesAnEmptyScreen) {
  th_reset();
  setdb({});
  EXPECT_EQ(quickgen({"EMPTY", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, -1}),
            TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_STREQ(u_scrptr->name, "EMPTY");
  EXPECT_EQ(std::string(u_scrptr->comment).substr(0, 22), "Quickgen generated on ");
  EXPECT_EQ(u_pageptr->fields, nullptr);
  EXPECT_EQ(u_pageptr->texts, nullptr);
}

/* the value shown after a label of the form */
static std::string shownvalue(int line, const char *label, int n) {
  // Asking for one character more than the value has, as with "5 ", also proves that no digit of
  // an older value is left behind it.
  return th_text(24 + (int)strlen(label), line, n);
}

TEST(QuickGen, AdjustedSettingsAreShownAtTheNextUse) {
  th_reset();
  setdb({{"A", 2}});
  EXPECT_EQ(quickgen({"ADJ", "999", nullptr, nullptr, "50", nullptr, nullptr, "25", "30", "0",
                      -1}),
            TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 2);
  // The top margin 25 is brought down to 23, and the only field goes to that row.
  EXPECT_EQ(u_pageptr->fields->row, 23);
  EXPECT_EQ(th_run([] { s_quickgen(); }), P_EXIT_SCRIPTEND);
  // The starting number stays as typed even though the layout could not use it; the line and
  // margin settings below are shown as adjusted.
  EXPECT_EQ(shownvalue(8, "Starting Field Number: ", 3), "999");
  EXPECT_EQ(shownvalue(11, "Lines to Skip Between Rows: ", 2), "23");
  EXPECT_EQ(shownvalue(14, "Top Margin: ", 2), "23");
  EXPECT_EQ(shownvalue(15, "Bottom Margin: ", 2), "23");
  // A typed 0 is raised to 1, as a row has to take at least one field.
  EXPECT_EQ(shownvalue(16, "Max Fields Per Line: ", 2), "1 ");
}

TEST(QuickGen, RefusedFormsCreateNothing) {
  struct {
    qgform form;
    const char *message;
  } cases[] = {
      {{"a b", nullptr, nullptr, "5", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1},
       "Illegal name for screen."},
      {{"X", nullptr, nullptr, "5", nullptr, "70", nullptr, nullptr, nullptr, nullptr, -1},
       "Illegal left-right margin combination specified."},
      {{"X", nullptr, nullptr, "5", nullptr, nullptr, "80", nullptr, nullptr, nullptr, -1},
       "Illegal left-right margin combination specified."},
      {{"noname", nullptr, nullptr, "5", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        -1},
       "Named screen already exists."},
  };
  // In turn: a blank in the name, a left margin of 70 too close to the initial right margin 75, a
  // right margin beyond the last column 79, and a name already used by the first screen, matched
  // without regard to case.
  for (auto &c : cases) {
    th_reset();
    setdb({{"A", 2}});
    // No key is queued for the message, so the run stops with it still on the screen.
    EXPECT_EQ(quickgen(c.form), P_EXIT_SCRIPTEND);
    EXPECT_TRUE(showing(c.message)) << c.form.name << "\n" << th_screen();
    EXPECT_EQ(u_scrsdefined, 1);
    EXPECT_EQ(u_scrptr, &u_screens[0]);
  }
}

TEST(QuickGen, SettingsAfterRefusalOrEsc) {
  /* a bad name stores nothing; a used name keeps the values typed */
  th_reset();
  setdb({{"A", 2}});
  EXPECT_EQ(quickgen({"a.b", nullptr, nullptr, "5", nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, -1},
                     {K_ENTER}),
            TH_RETURNED);
  EXPECT_EQ(th_run([] { s_quickgen(); }), P_EXIT_SCRIPTEND);
  // The gap typed with the bad name is gone and the initial 10 is back.
  EXPECT_EQ(shownvalue(10, "Horiz Spaces Between Fields: ", 2), "10");
  th_reset();
  setdb({{"A", 2}});
  EXPECT_EQ(quickgen({"NONAME", nullptr, nullptr, "5", nullptr, nullptr, nullptr, nullptr, "40",
                      nullptr, -1},
                     {K_ENTER}),
            TH_RETURNED);
  EXPECT_EQ(th_run([] { s_quickgen(); }), P_EXIT_SCRIPTEND);
  EXPECT_EQ(shownvalue(10, "Horiz Spaces Between Fields: ", 2), "5 ");
  // The 40 was typed, so the margins are already adjusted by the time the used name is refused.
  EXPECT_EQ(shownvalue(15, "Bottom Margin: ", 2), "23");
  /* Esc keeps the numbers; the first-field text keeps what was typed */
  th_reset();
  setdb({{"A", 2}});
  th_type("Q");
  th_keys({K_TAB});
  th_type("7");
  // The second tab passes over the number of fields, so the 3 goes into the horizontal gap.
  th_keys({K_TAB, K_TAB});
  th_type("3");
  th_keys({K_ESC});
  EXPECT_EQ(th_run([] { s_quickgen(); }), TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 1);
  EXPECT_EQ(th_run([] { s_quickgen(); }), P_EXIT_SCRIPTEND);
  EXPECT_EQ(shownvalue(8, "Starting Field Number: ", 1), "7");
  EXPECT_EQ(shownvalue(10, "Horiz Spaces Between Fields: ", 2), "10");
  /* the reset puts the settings back */
  th_reset();
  EXPECT_EQ(th_run([] { s_quickgen(); }), P_EXIT_SCRIPTEND);
  EXPECT_EQ(shownvalue(8, "Starting Field Number: ", 1), "0");
  EXPECT_EQ(shownvalue(10, "Horiz Spaces Between Fields: ", 2), "10");
}

TEST(SelectDbf, ChoiceBecomesCurrent) {
  th_reset();
  setdb({{"A", 2}});
  EXPECT_EQ(th_run([] { s_selectdbf(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(showing("DBF Files:")) << th_screen();
  EXPECT_TRUE(showing("CUST"));
  int got = 0;
  // The reference capture in the next run is needed because th_run reports only how the run ended,
  // not what s_selectdbf returned.
  th_keys({K_UP, K_ENTER});
  EXPECT_EQ(th_run([&got] { got = s_selectdbf(); }), TH_RETURNED);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(u_currdbfile, 0);
  th_keys({K_DOWN, K_ESC});
  EXPECT_EQ(th_run([&got] { got = s_selectdbf(); }), TH_RETURNED);
  // Esc returns -1 and leaves the current database alone, even though the highlight was moved
  // first.
  EXPECT_EQ(got, -1);
  EXPECT_EQ(u_currdbfile, 0);
}
