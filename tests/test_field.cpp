/* test_field.cpp: placement rule, insertion, Get Field, options form,
** duplicate, delete, move and the anchor question */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/fieldcmd.h"
#include "cmd/paint.h"
#include "design/field.h"
#include "design/model.h"
#include "design/picture.h"
#include "design/screen.h"
#include "files/dbf.h"
#include "tests/harness.h"
#include "ui/canvas.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

// Drives the field commands with scripted keys and checks what they leave in the page's field
// list, on the screen and in the globals for cursor and changes. A test builds a page with setdb,
// th_addfield or th_addbox, sets the cursor, queues keys and runs one command; the exit code tells
// whether the command returned or stopped for want of a key. The second ending is used on purpose,
// to look at a list, form or question while it is open. The state is global, so tests start from
// th_reset and several loops repeat it per case. Design positions count from 0 and screen
// positions from 1: canvas cell 10,5 is read at 11,6.
struct def {
  const char *name;
  char type;
  int len;
};

/* database CUST as entry 1 and the current one */
void setdb(const std::vector<def> &defs) {
  dbfinfo *db = &u_dbfiles[1];
  size_t n = defs.size();
  // The two bytes behind the records hold the path. They also keep the allocation from being empty
  // when setdb is called with no definitions.
  dbffield *tab = (dbffield *)m_malloc(n * sizeof(dbffield) + 2);
  memset(tab, 0, n * sizeof(dbffield) + 2);
  for (size_t i = 0; i < n; i++) {
    snprintf(tab[i].name, sizeof tab[i].name, "%s", defs[i].name);
    tab[i].type = defs[i].type;
    // The length is kept in one byte, so a definition above 255 would be cut here without notice.
    tab[i].len = (unsigned char)defs[i].len;
  }
  snprintf(db->name, sizeof db->name, "CUST");
  // Points right behind the last record, into the zeroed tail, so the path is an empty string that
  // lives and dies with the table's block.
  db->path = (char *)(tab + n);
  db->nfields = (short)n;
  db->nextfield = 0;
  db->fldtab = tab;
  // Entry 0 stays the memory variable table M, so the count is 2 with one database added.
  u_dbfsdefined = 2;
  u_currdbfile = 1;
}

// Ten definitions give the list tests a middle to move through and a last index, 9, that nextfield
// can not pass.
std::vector<def> tendefs() {
  return {{"F0", 'C', 10}, {"F1", 'N', 5}, {"F2", 'C', 20}, {"F3", 'D', 8},
          {"F4", 'L', 1},  {"F5", 'C', 3}, {"F6", 'C', 30}, {"F7", 'N', 12},
          {"F8", 'C', 7},  {"F9", 'M', 10}};
}

/* an option block made from twelve strings */
fldopts *makeopts(const std::vector<std::string> &s) {
  // The strings stand one behind the other, each with its own zero byte, and missing ones still
  // take that byte: {"OLD"} becomes 3 + 12 = 15 bytes. Readers find a string by counting zero
  // bytes, so leaving out an empty one would shift those behind it.
  std::string b;
  for (int i = 0; i < S_NOPTS; i++) {
    if (i < (int)s.size()) b += s[i];
    b += '\0';
  }
  fldopts *o = (fldopts *)m_malloc(b.size());
  memcpy(o, b.data(), b.size());
  return o;
}

// Walks the current page's list, so it counts fields that are linked in; a field taken out by a
// move is not counted.
int nfields() {
  int n = 0;
  for (fldinfo *f = u_pageptr->fields; f; f = f->next) n++;
  return n;
}

// The pointers are borrowed from the page in list order. Comparing them proves both the order and
// that the same records were kept, not copies of them.
std::vector<fldinfo *> fieldlist() {
  std::vector<fldinfo *> v;
  for (fldinfo *f = u_pageptr->fields; f; f = f->next) v.push_back(f);
  return v;
}

// The keys go behind those already queued, so a test can queue a case's keys first and let run add
// the one that ends the form. TH_RETURNED means fn came back; P_EXIT_SCRIPTEND means it still
// wanted a key when the queue was empty.
int run(std::initializer_list<int> keys, void (*fn)(void)) {
  th_keys(keys);
  return th_run(fn);
}

// Gives each test a clean state. A test that left a command half way through P_EXIT_SCRIPTEND
// therefore does not disturb the next one.
struct Field : ::testing::Test {
  void SetUp() override { th_reset(); }
};

/* ---- placement, frame test, insertion ------------------------------- */

TEST_F(Field, PlacementRuleBoundsByFieldsBoxesAndEdge) {
  // The field covers columns 14 to 18 of row 3. Room is the number of free cells from the asked
  // column on, and 0 means refused: from column 10 it is 14 - 10 = 4, from column 19 it is 80 - 19
  // = 61.
  th_addfield(14, 3, 5);
  th_addbox(30, 5, 40, 10);
  struct {
    int col, row, room;
  } cases[] = {
      {10, 3, 4},   /* the field at 14 bounds the room */
      {13, 3, 1},
      {14, 3, 0},   /* first cell of a field */
      {18, 3, 0},   /* its last cell */
      {19, 3, 61},  /* right behind it: to the edge */
      {75, 0, 5},
      {79, 23, 1},
      {30, 5, 0},   /* corner */
      {35, 10, 0},  /* bottom side */
      {40, 7, 0},   /* right side */
      {35, 7, 45},  /* inside the box, may run across its right side */
      {20, 5, 60},  /* left of the box on its top row, runs along it */
      {80, 0, 0},   /* off the canvas */
      {-1, 3, 0},
      {0, 24, 0},
      {0, -1, 0},
  };
  // The message names the cell, since a failure inside the loop would otherwise not tell which
  // case it was.
  for (auto &c : cases) EXPECT_EQ(s_placementok(c.col, c.row), c.room) << c.col << "," << c.row;
}

// A cell counts when it lies on one of the four sides and within their ends. 21,5 is on the top
// row but one column past the right side, so it is off. In the last case 3 lies between -1 and 5;
// compared as unsigned, -1 would be a huge left side and the cell would be missed.
TEST_F(Field, FrameTest) {
  struct {
    int col, row, l, t, r, b, on;
  } cases[] = {
      {10, 5, 10, 5, 20, 9, 1}, {15, 5, 10, 5, 20, 9, 1}, {20, 7, 10, 5, 20, 9, 1},
      {15, 9, 10, 5, 20, 9, 1}, {15, 7, 10, 5, 20, 9, 0}, {21, 5, 10, 5, 20, 9, 0},
      {9, 7, 10, 5, 20, 9, 0},  {10, 10, 10, 5, 20, 9, 0},
      /* signed comparisons */
      {-1, 0, -1, -3, 5, 0, 1}, {0, -1, 0, -2, 0, 3, 1}, {3, 0, -1, -3, 5, 0, 1},
  };
  for (auto &c : cases)
    EXPECT_EQ(onperimeter(c.col, c.row, c.l, c.t, c.r, c.b), c.on)
        << c.col << "," << c.row << " in " << c.l << "," << c.t << "," << c.r << "," << c.b;
}

// Reading order is by row first, then by column. The fields go in out of order on purpose, so that
// insertion at the head, in the middle and at the end is all exercised.
TEST_F(Field, InsertionKeepsReadingOrderAndSameKeyGoesFirst) {
  fldinfo *a = th_addfield(79, 0, 1);
  fldinfo *b = th_addfield(0, 1, 1);
  fldinfo *c = th_addfield(5, 0, 2);
  fldinfo *d = th_addfield(40, 23, 3);
  // A second record with the row and column of b, to see on which side of an equal key a new field
  // lands.
  fldinfo *same = (fldinfo *)m_malloc(sizeof(fldinfo));
  *same = *b;
  same->next = a; /* a stale link is overwritten */
  s_insertfield(&u_pageptr->fields, same);
  // Counted as row * 80 + column the keys are 5, 79, 80, 80 and 1880. The new record comes before
  // b because insertion stops at the first key that is not smaller.
  std::vector<fldinfo *> want = {c, a, same, b, d};
  EXPECT_EQ(fieldlist(), want);
  EXPECT_EQ(d->next, nullptr);
}

/* ---- drawing -------------------------------------------------------- */

TEST_F(Field, DrawFieldGetSayAndHighlight) {
  u_def.designattr = 0x1A;
  u_def.selattr = 0x2B;
  // Columns 76 to 79 reach the last screen column, where output could push the cursor on and wrap
  // into the next row.
  fldinfo *g = th_addfield(76, 4, 4);
  fldinfo *s = th_addfield(0, 23, 3);
  s->action = 1;
  p_window(10, 10, 20, 12); /* the caller's window does not confine it */
  p_gotoxy(2, 2);
  s_drawfield(g, 0);
  s_drawfield(s, 0);
  // A GET field is drawn with \xB1 and a SAY field with \xB0, so the action can be read off the
  // screen in the tests below.
  EXPECT_EQ(th_raw(77, 5, 4), std::string(4, '\xB1'));
  EXPECT_EQ(th_attr(77, 5), 0x1A);
  EXPECT_EQ(th_attr(80, 5), 0x1A);
  EXPECT_EQ(th_raw(1, 24, 3), std::string(3, '\xB0'));
  EXPECT_EQ(th_raw(4, 24, 1), " ");
  s_drawfield(g, 1);
  // Highlighted, the field is blanks in the selection colour; the colour alone shows where it is.
  EXPECT_EQ(th_raw(77, 5, 4), "    ");
  EXPECT_EQ(th_attr(77, 5), 0x2B);
  EXPECT_EQ(th_raw(1, 6, 80), std::string(80, ' ')); /* nothing wrapped */
  // Drawing outside the caller's window must give back that window's cursor, or the caller's next
  // output would land elsewhere.
  EXPECT_EQ(p_wherex(), 2);
  EXPECT_EQ(p_wherey(), 2);
}

/* ---- Get Field ------------------------------------------------------ */

TEST_F(Field, GetFieldAtColumn75TakesRoom5) {
  setdb({{"NAME", 'C', 10}});
  // Values other than those of a fresh record, so the checks below show that the new field takes
  // its action and alias option from the defaults.
  u_def.defaction = 1;
  u_def.defaliasopt = 2;
  canvas[6][77] = 'Q';
  th_cursorat(75, 6);
  EXPECT_EQ(run({K_ENTER}, s_getfield), TH_RETURNED);
  ASSERT_EQ(nfields(), 1);
  fldinfo *f = u_pageptr->fields;
  EXPECT_STREQ(f->name, "CUST->NAME");
  EXPECT_EQ(f->type, 'C');
  EXPECT_EQ(f->len, 10);
  // The definition's length of 10 is kept in len, while the shown width is cut to the room, 80 -
  // 75 = 5.
  EXPECT_EQ(f->displen, 5);
  EXPECT_EQ(f->col, 75);
  EXPECT_EQ(f->row, 6);
  EXPECT_EQ(f->action, 1);
  EXPECT_EQ(f->aliasopt, 2);
  EXPECT_EQ(f->opts, nullptr);
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(u_currx, 75);
  EXPECT_EQ(th_raw(76, 7, 5), std::string(5, '\xB0'));
  // A field covers the canvas on the screen but does not write into it, which is why deleting one
  // can bring the text back.
  EXPECT_EQ(canvas[6][77], 'Q'); /* the text under it stays */
}

TEST_F(Field, GetFieldPlacesAMemoryVariable) {
  /* entry 0 is M, whose one definition after a reset is DEFAULT, C 10 */
  ASSERT_EQ(u_currdbfile, 0);
  th_cursorat(2, 2);
  // With no keys the command stops in its open list, so the title can be read; the next run then
  // makes the choice.
  EXPECT_EQ(run({}, s_getfield), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_line(8).find("M->"), std::string::npos) << th_screen();
  run({K_ENTER}, s_getfield);
  ASSERT_EQ(nfields(), 1);
  EXPECT_STREQ(u_pageptr->fields->name, "M->DEFAULT");
  EXPECT_EQ(u_pageptr->fields->type, 'C');
  EXPECT_EQ(u_pageptr->fields->displen, 10);
  EXPECT_EQ(u_dbfiles[0].nextfield, 0); /* the last definition was chosen */
}

TEST_F(Field, GetFieldStopsAtTheNextField) {
  setdb({{"NAME", 'C', 10}});
  th_addfield(14, 2, 3);
  th_cursorat(10, 2);
  run({K_ENTER}, s_getfield);
  ASSERT_EQ(nfields(), 2);
  EXPECT_EQ(u_pageptr->fields->col, 10);
  // The field at column 14 leaves 14 - 10 = 4 cells, fewer than the 10 of the definition.
  EXPECT_EQ(u_pageptr->fields->displen, 4);
}

TEST_F(Field, GetFieldListOpensAtNextFieldAndAdvancesIt) {
  setdb(tendefs());
  dbfinfo *db = &u_dbfiles[1];
  th_cursorat(0, 0);
  /* the list shows the title and the first definitions */
  EXPECT_EQ(run({}, s_getfield), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_line(8).find("CUST->"), std::string::npos) << th_screen();
  EXPECT_NE(th_line(9).find("F0"), std::string::npos) << th_screen();

  // The first run was left inside the list, so the state is built anew before keys are sent, and
  // the table with it.
  th_reset();
  setdb(tendefs());
  db = &u_dbfiles[1];
  th_cursorat(0, 0);
  // Two steps down from index 0 choose index 2, and nextfield becomes 3, so that repeated calls
  // walk through the table.
  run({K_DOWN, K_DOWN, K_ENTER}, s_getfield); /* definition 3 of 10 */
  EXPECT_STREQ(u_pageptr->fields->name, "CUST->F2");
  EXPECT_EQ(db->nextfield, 3);
  // Each new field goes one row lower, so list order equals placing order and fieldlist() can be
  // indexed by it.
  th_cursorat(0, 1);
  run({K_ENTER}, s_getfield); /* opens on definition 4 */
  EXPECT_STREQ(fieldlist()[1]->name, "CUST->F3");
  EXPECT_EQ(db->nextfield, 4);

  db->nextfield = 9;
  th_cursorat(0, 2);
  run({K_ENTER}, s_getfield); /* the last one: nextfield stays */
  EXPECT_STREQ(fieldlist()[2]->name, "CUST->F9");
  EXPECT_EQ(db->nextfield, 9);

  th_cursorat(0, 3);
  // Moving the bar and leaving with Esc must neither place a field nor move nextfield; only a
  // choice does that.
  run({K_UP, K_ESC}, s_getfield);
  EXPECT_EQ(nfields(), 3);
  EXPECT_EQ(db->nextfield, 9);
}

/* the letters typed in the list go to the first definition whose name
** starts with them, wherever the list opened */
TEST_F(Field, GetFieldListGoesToTheNameTyped) {
  setdb({{"ADDRESS", 'C', 30}, {"CITY", 'C', 20}, {"CUST_NO", 'N', 5}, {"NAME", 'C', 20},
         {"ZIP", 'C', 5}});
  u_dbfiles[1].nextfield = 3;
  th_cursorat(0, 0);
  run({'c', 'u', K_ENTER}, s_getfield);
  th_cursorat(0, 1);
  run({'Z', K_ENTER}, s_getfield);
  ASSERT_EQ(nfields(), 2);
  EXPECT_STREQ(fieldlist()[0]->name, "CUST->CUST_NO");
  EXPECT_STREQ(fieldlist()[1]->name, "CUST->ZIP");
}

TEST_F(Field, GetFieldRefusedOnFieldAndFrameAcceptedInsideBox) {
  setdb({{"NAME", 'C', 10}});
  th_addfield(5, 1, 4);
  th_addbox(20, 3, 40, 10);
  struct {
    // The first two are the first and last cell of the field, the others a corner, the bottom side
    // and the right side of the box.
    int col, row;
  } refused[] = {{5, 1}, {8, 1}, {20, 3}, {30, 10}, {40, 5}};
  for (auto &c : refused) {
    th_cursorat(c.col, c.row);
    EXPECT_EQ(run({}, s_getfield), P_EXIT_SCRIPTEND);
    EXPECT_TRUE(th_screenhas("Can not place a field at this location.")) << th_screen();
    // Enter answers the message. The command then has to return without offering the list,
    // otherwise it would stop for another key.
    EXPECT_EQ(run({K_ENTER}, s_getfield), TH_RETURNED);
    EXPECT_EQ(nfields(), 1) << c.col << "," << c.row;
  }
  EXPECT_EQ(u_changed, 0);
  th_cursorat(30, 6);
  run({K_ENTER}, s_getfield);
  EXPECT_EQ(nfields(), 2);
  // Inside the box the room runs to the screen edge, 80 - 30 = 50, so the full length of 10 is
  // kept. The new field is second because row 6 comes after row 1.
  EXPECT_EQ(fieldlist()[1]->displen, 10);
}

TEST_F(Field, GetFieldWithoutDefinitionsPlacesNothing) {
  // An empty table is still a defined database, so this reaches the check on nfields and not one
  // for a missing database.
  setdb({});
  th_cursorat(3, 3);
  EXPECT_EQ(run({}, s_getfield), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("No fields defined in current database.")) << th_screen();
  EXPECT_EQ(run({K_ENTER}, s_getfield), TH_RETURNED);
  EXPECT_EQ(nfields(), 0);
  EXPECT_EQ(u_changed, 0);
}

TEST_F(Field, GetFieldAllocationFailurePlacesNothing) {
  setdb({{"NAME", 'C', 10}});
  th_cursorat(3, 3);
  // Makes the next allocation fail. The script holds one Enter more than a placement takes,
  // because the allocator's message wants an answer too.
  p_allocfailat(1);
  EXPECT_EQ(run({K_ENTER, K_ENTER}, s_getfield), TH_RETURNED);
  EXPECT_EQ(nfields(), 0);
  // A placement that failed must not mark the design as changed.
  EXPECT_EQ(u_changed, 0);
}

/* ---- options form --------------------------------------------------- */

TEST_F(Field, OptionsFormShowsTitleAndValues) {
  fldinfo *f = th_addfield(10, 3, 7, "CUST->NAME", 20);
  f->action = 1;
  f->aliasopt = 3;
  f->opts = makeopts({"@!", "", "", "", "", "", "", "", "hello"});
  // The cursor stands on the third cell of the field, so the form has to find its field from any
  // cell and not just the first.
  th_cursorat(12, 3);
  EXPECT_EQ(run({}, s_editfield), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_line(4).find("Enter Options for Field: [C20]CUST->NAME"), std::string::npos)
      << th_screen();
  /* labels start at column 2 of the window that begins at column 4, line 5 */
  EXPECT_EQ(th_text(5, 6, 18), "Display Length: 7 ");
  EXPECT_EQ(th_text(5, 7, 11), "Action: SAY");
  EXPECT_EQ(th_text(5, 8, 56), "Alias Option for FMT File Generation: Generate M-> alias");
  EXPECT_EQ(th_text(5, 9, 13), "Picture  : @!");
  EXPECT_EQ(th_text(5, 17, 16), "Message  : hello");
  EXPECT_EQ(th_text(5, 20, 11), "Other... : ");
}

/* The types whose value the driver sets or that are binary are placed
** as SAY whatever the default action; the form will not make them GET. */
TEST_F(Field, TypesAGetCannotEditStaySay) {
  struct {
    char type;
    int action;
  } cases[] = {{'+', 1}, {'=', 1}, {'^', 1}, {'Q', 1}, {'P', 1}, {'W', 1}, {'G', 1},
               {'C', 0}, {'I', 0}, {'T', 0}, {'@', 0}, {'Y', 0}, {'V', 0}, {'M', 0}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.type);
    // The reset puts the default action back to GET, so a 1 in the table comes from the type and
    // not from the default.
    th_reset();
    setdb({{"F", c.type, 10}});
    th_cursorat(3, 3);
    ASSERT_EQ(run({K_ENTER}, s_getfield), TH_RETURNED);
    ASSERT_NE(u_pageptr->fields, nullptr);
    EXPECT_EQ(u_pageptr->fields->action, c.action);
  }
  th_reset();
  // A field that is already SAY, to be turned into a GET by hand in the form.
  fldinfo *f = th_addfield(10, 5, 4, "CUST->ID", 10);
  f->type = '+';
  f->action = 1;
  th_cursorat(10, 5);
  /* GET chosen, display length changed: the message, the rest applied */
  th_keys({K_BACKSPACE, '3', K_TAB, K_UP, K_CTRLEND});
  // The script ends while the message waits, which lets its text be read. The same edit is then
  // repeated from a fresh state with Enter as the answer.
  EXPECT_EQ(th_run(s_editfield), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screen().find("A field of type + can not be a GET.") != std::string::npos)
      << th_screen();
  th_reset();
  f = th_addfield(10, 5, 4, "CUST->ID", 10);
  f->type = '+';
  f->action = 1;
  th_cursorat(10, 5);
  th_keys({K_BACKSPACE, '3', K_TAB, K_UP, K_CTRLEND, K_ENTER});
  EXPECT_EQ(th_run(s_editfield), TH_RETURNED);
  // Refusing the action does not drop the form: the width typed in the same visit, 3 instead of 4,
  // is still applied.
  EXPECT_EQ(f->action, 1);
  EXPECT_EQ(f->displen, 3);
}

/* The design widths, as the runtime shows a value of each type with its
** default picture and dates without the century. */
TEST_F(Field, DesignWidthOfEveryType) {
  // For type I, decimals add their digits and a point to the plain width: size 2 gives 6, with one
  // decimal 6 + 1 + 1 = 8; size 8 gives 20, with four 20 + 4 + 1 = 25. Type B stays at 20 whatever
  // its decimals. C takes its size as it is, also above 255, and an unknown type gives 0.
  struct {
    char type;
    int size, dec, width;
  } cases[] = {
      {'C', 300, 0, 300}, {'N', 10, 2, 10}, {'F', 12, 3, 12}, {'D', 8, 0, 8},
      {'L', 1, 0, 1},     {'M', 10, 0, 10}, {'I', 1, 0, 4},   {'I', 2, 0, 6},
      {'I', 4, 0, 10},    {'I', 8, 0, 20},  {'I', 2, 1, 8},   {'I', 4, 2, 13},
      {'I', 8, 4, 25},    {'B', 8, 0, 20},  {'B', 8, 15, 20}, {'Z', 8, 2, 20},
      {'T', 4, 0, 21},    {'T', 8, 0, 21},  {'@', 8, 0, 21},  {'=', 8, 0, 21},
      {'^', 8, 0, 20},    {'+', 4, 0, 10},  {'Y', 8, 4, 25},  {'Q', 12, 0, 12},
      {'V', 10, 0, 10},   {'P', 10, 0, 10}, {'W', 4, 0, 4},   {'G', 10, 0, 10},
      {'X', 10, 0, 0},    {'0', 1, 0, 0},   {'\0', 1, 0, 0},
  };
  for (auto &c : cases)
    EXPECT_EQ(s_typewidth(c.type, c.size, c.dec), c.width)
        << c.type << " " << c.size << "," << c.dec;
}

// The typed width is brought into the range from 1 to the smaller of the field's length and the
// room up to the next field or the edge. So 99 becomes 10, 10 at column 75 becomes 80 - 75 = 5,
// and 10 before a field at column 13 becomes 13 - 10 = 3.
TEST_F(Field, OptionsFormDisplayLengthRules) {
  struct {
    int col, len, nextcol; /* nextcol < 0: no field to the right */
    std::vector<int> keys;
    int want;
  } cases[] = {
      {10, 10, -1, {'0'}, 1},
      {10, 10, -1, {K_BACKSPACE, K_BACKSPACE}, 1}, /* empty */
      {10, 10, -1, {'9', '9'}, 10},
      {75, 10, -1, {'1', '0'}, 5},
      {10, 10, 13, {'1', '0'}, 3},
      {10, 10, -1, {'6'}, 6},
  };
  for (auto &c : cases) {
    th_reset();
    // The width starts at 2, which none of the cases expects, so an edit that was not applied
    // would show.
    fldinfo *f = th_addfield(c.col, 5, 2, "CUST->A", c.len);
    if (c.nextcol >= 0) th_addfield(c.nextcol, 5, 1);
    th_addfield(c.col + 2, 6, 1); /* a field of another row does not bound it */
    th_cursorat(c.col, 5);
    for (int k : c.keys) p_scriptkey(k);
    // The case's keys are already queued and Ctrl-End goes behind them to save the form.
    EXPECT_EQ(run({K_CTRLEND}, s_editfield), TH_RETURNED);
    EXPECT_EQ(f->displen, c.want) << c.col << " len " << c.len << " next " << c.nextcol;
    EXPECT_EQ(u_changed, 1);
  }
}

/* With R a template's literals are shown between the positions the value
** fills and not stored: the field may be wider than its length by them,
** and its positions, not its literals, are what must fit the length. */
TEST_F(Field, PictureWidthRules) {
  struct {
    char type;
    int len;
    const char *picture, *function;
    int positions, full, toolong;
  } cases[] = {
      {'C', 10, "\"@R (###) ###-####\"", "", 10, 14, 0},
      {'C', 10, "\"(###) ###-####\"", "R", 10, 14, 0},
      {'C', 10, "[(###) ###-####]", "\"!R\"", 10, 14, 0},
      {'C', 11, "'@R 999.999.999-99'", "", 11, 14, 0},
      {'C', 6, "\"@R xxx-aaa\"", "", 6, 7, 0},
      /* without R the literals are the value's characters */
      {'C', 10, "\"(###) ###-####\"", "", 14, 10, 1},
      /* positions past the length: the template shows up to them */
      {'C', 10, "\"@R (###) ###-####-##\"", "", 12, 15, 1},
      {'C', 10, "\"@R (###)\"", "", 3, 10, 0},
      /* in a number the point and the commas are positions */
      {'N', 10, "\"@R 9,999.99\"", "", 8, 10, 0},
      {'N', 6, "\"@R 99-99-99\"", "", 6, 8, 0},
      /* the letters after M are choices, a memo's text is its own */
      {'C', 10, "\"XX-XX\"", "\"M Red,Blue\"", 5, 10, 0},
      {'M', 10, "\"@R (###) ###-####\"", "", 10, 10, 0},
      {'C', 10, "\"@!\"", "", -1, 10, 0},
      {'C', 10, "cPicture", "R", -1, 10, 0},
  };
  for (auto &c : cases) {
    fldinfo f;
    memset(&f, 0, sizeof f);
    f.type = c.type;
    f.len = (unsigned short)c.len;
    f.opts = makeopts({c.picture, c.function});
    EXPECT_EQ(s_picpositions(&f), c.positions) << c.picture << " " << c.function;
    EXPECT_EQ(s_fullwidth(&f), c.full) << c.picture << " " << c.function;
    EXPECT_EQ(s_picturetoolong(&f), c.toolong) << c.picture << " " << c.function;
    m_free(f.opts);
  }
}

/* A display length left at the field's full width follows the picture
** typed; one made narrower stays as it is. */
TEST_F(Field, OptionsFormWidensAFieldToItsTemplate) {
  for (int displen : {10, 8}) {
    th_reset();
    fldinfo *f = th_addfield(10, 5, displen, "CUST->PHONE", 10);
    f->type = 'C';
    th_cursorat(10, 5);
    th_keys({K_TAB, K_TAB, K_TAB});
    th_type("\"@R (###) ###-####\"");
    EXPECT_EQ(run({K_CTRLEND}, s_editfield), TH_RETURNED) << th_screen();
    EXPECT_EQ(f->displen, displen == 10 ? 14 : 8);
    /* drawn as wide as it now is */
    EXPECT_EQ(th_raw(11, 6, 15), std::string(f->displen, '\xB1') + std::string(15 - f->displen, ' '));
    /* the picture taken away: no wider than the length again */
    th_keys({K_TAB, K_TAB, K_TAB, ' '});
    EXPECT_EQ(run({K_CTRLEND}, s_editfield), TH_RETURNED) << th_screen();
    EXPECT_EQ(f->displen, displen);
  }
}

TEST_F(Field, OptionsFormChoicesAndEscape) {
  fldinfo *f = th_addfield(10, 5, 4, "CUST->A", 10);
  th_cursorat(10, 5);
  // Width 2, one step down to SAY, then three steps down from alias choice 0 to 3. Tab goes from
  // item to item and Ctrl-End saves them together.
  run({'2', K_TAB, K_DOWN, K_TAB, K_DOWN, K_DOWN, K_DOWN, K_CTRLEND}, s_editfield);
  EXPECT_EQ(f->action, 1);
  EXPECT_EQ(f->aliasopt, 3);
  EXPECT_EQ(f->displen, 2);
  // The field shrank from four cells to two, so its third cell must be blank; drawing the new bar
  // alone would leave the old end standing.
  EXPECT_EQ(th_raw(11, 6, 3), "\xB0\xB0 "); /* the row is redrawn */

  // Cleared, because the save above set it and Esc must be seen not to set it again.
  u_changed = 0;
  run({'7', K_TAB, K_DOWN, K_ESC}, s_editfield);
  EXPECT_EQ(f->displen, 2);
  EXPECT_EQ(f->action, 1);
  EXPECT_EQ(u_changed, 0);
}

TEST_F(Field, OptionBlockSizesAndBlanks) {
  fldinfo *f = th_addfield(10, 5, 4, "CUST->A", 10);
  f->opts = makeopts({"OLD"});
  th_cursorat(10, 5);
  /* to Picture: one character replaces the old text */
  run({K_TAB, K_TAB, K_TAB, 'X', K_CTRLEND}, s_editfield);
  // Three Tabs pass display length, action and alias option, so the text lands in the first option
  // string.
  ASSERT_NE(f->opts, nullptr);
  // Twelve zero bytes and the one character of "X". A size that still counted "OLD" would be 15.
  EXPECT_EQ(s_optsize(f->opts), 13);
  EXPECT_STREQ(s_optstring(f->opts, 0), "X");

  /* leading blanks go, trailing ones stay; strings stand in entry order */
  std::vector<int> keys = {K_TAB, K_TAB, K_TAB, K_BACKSPACE};
  // Eight Tabs lead from Picture, index 0, to Message, index 8; one more leads to the first Other
  // line.
  for (int i = 0; i < 8; i++) keys.push_back(K_TAB);
  for (char c : std::string("  hi  ")) keys.push_back(c);
  keys.push_back(K_TAB);
  for (char c : std::string(" o1")) keys.push_back(c);
  keys.push_back(K_CTRLEND);
  for (int k : keys) p_scriptkey(k);
  th_run(s_editfield);
  ASSERT_NE(f->opts, nullptr);
  EXPECT_STREQ(s_optstring(f->opts, 0), "");
  EXPECT_STREQ(s_optstring(f->opts, S_OPTMESSAGE), "hi  ");
  EXPECT_STREQ(s_optstring(f->opts, S_OPTOTHER1), "o1");
  // The twelve zero bytes, the four characters of "hi  " and the two of "o1" make 18. Blanks cut
  // at the front take no room in the block.
  EXPECT_EQ(s_optsize(f->opts), 12 + 4 + 2);

  /* all twelve emptied: no block */
  keys = {};
  // Eleven Tabs from the top reach Message: three items before Picture and eight options from
  // there.
  for (int i = 0; i < 11; i++) keys.push_back(K_TAB);
  // One Backspace for each stored character: four for "hi  ", which kept its trailing blanks, and
  // two for "o1" below.
  for (int i = 0; i < 4; i++) keys.push_back(K_BACKSPACE);
  keys.push_back(K_TAB);
  keys.push_back(K_BACKSPACE);
  keys.push_back(K_BACKSPACE);
  keys.push_back(K_CTRLEND);
  for (int k : keys) p_scriptkey(k);
  th_run(s_editfield);
  // A field without option text has a null pointer and not a block of twelve empty strings, so
  // code that reads options must test for null first.
  EXPECT_EQ(f->opts, nullptr);

  /* blanks only count as empty */
  th_keys({K_TAB, K_TAB, K_TAB, ' ', ' ', K_CTRLEND});
  th_run(s_editfield);
  EXPECT_EQ(f->opts, nullptr);
}

TEST_F(Field, OptionBlockAllocationFailureKeepsTheOtherChanges) {
  fldinfo *f = th_addfield(10, 5, 4, "CUST->A", 10);
  f->opts = makeopts({"OLD"});
  th_cursorat(10, 5);
  /* the form's save takes no memory, the block is the first allocation;
  ** the allocator's message is answered with Enter */
  p_allocfailat(1);
  th_keys({'6', K_TAB, K_DOWN, K_TAB, K_TAB, 'Z', K_CTRLEND, K_ENTER});
  EXPECT_EQ(th_run(s_editfield), TH_RETURNED);
  // No key is left over, so the allocator's message did appear and took the Enter.
  EXPECT_EQ(p_scriptpending(), 0);
  // The old block is not kept as a fallback: after the failure the field has no options at all,
  // while width and action hold their new values.
  EXPECT_EQ(f->opts, nullptr);
  EXPECT_EQ(f->displen, 6);
  EXPECT_EQ(f->action, 1);
  EXPECT_EQ(u_changed, 1);
}

/* ---- duplicate ------------------------------------------------------ */

TEST_F(Field, DupFieldCopiesOptionsAndFailsClean) {
  fldinfo *f = th_addfield(10, 5, 4, "CUST->A", 10);
  f->opts = makeopts({"P", "", "", "", "", "", "", "", "msg"});
  // The copy is linked into no list and belongs to the caller, who has to free it with
  // s_freefield.
  fldinfo *d = s_dupfield(f);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->name, "CUST->A");
  EXPECT_EQ(d->col, 10);
  EXPECT_EQ(d->displen, 4);
  // The block must be a copy of its own. Shared by both fields, it would be freed twice and an
  // edit of one would reach the other.
  EXPECT_NE(d->opts, f->opts);
  EXPECT_EQ(s_optsize(d->opts), s_optsize(f->opts));
  EXPECT_EQ(memcmp(d->opts, f->opts, (size_t)s_optsize(f->opts)), 0);
  s_freefield(d);

  for (int n = 1;; n++) { /* each allocation fails once, until none is left to fail */
    p_allocfailat(n);
    th_keys({K_ENTER});
    // Starts out non-null, so the null expected below can only come from s_dupfield and not from a
    // variable that was never assigned.
    fldinfo *r = f;
    th_run([&] { r = s_dupfield(f); });
    // A failure still pending means the call made fewer than n allocations and so succeeded. Run 1
    // fails the record, run 2 the option block, and run 3 finds nothing to fail.
    if (p_allocfailpending() > 0) {
      ASSERT_NE(r, nullptr) << n;
      EXPECT_EQ(n, 3); /* the record and its option block */
      s_freefield(r);
      break;
    }
    // Ends the test if the injected failures never run out, which would otherwise loop for good.
    ASSERT_LT(n, 100);
    EXPECT_EQ(r, nullptr) << n;
  }
  // Cancels the failure left pending by the last round, or it would hit the next allocation in
  // this test.
  p_allocfailat(0);
  m_free(f->opts);
  f->opts = nullptr;
  d = s_dupfield(f);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->opts, nullptr);
  s_freefield(d);
}

/* ---- delete --------------------------------------------------------- */

TEST_F(Field, DeleteAsksAndNoOrEscKeeps) {
  struct {
    std::vector<int> keys;
    bool deleted;
  } cases[] = {
      {{K_ENTER}, true}, /* Yes is highlighted first */
      {{K_LEFT, K_ENTER}, false},
      {{K_ESC}, false},
  };
  for (auto &c : cases) {
    th_reset();
    // Text under the middle cell of the field, columns 20 to 22, to show what the deletion
    // uncovers.
    canvas[4][21] = 'T';
    fldinfo *f = th_addfield(20, 4, 3);
    th_addfield(30, 4, 2);
    // Puts the bars on the screen first, so the cells read below tell whether s_delfield redrew
    // them.
    s_drawscreen(0, 23);
    th_cursorat(21, 4);
    // The question is read in a run without keys, which changes nothing; the second run asks it
    // again and gets the answer.
    EXPECT_EQ(run({}, s_delfield), P_EXIT_SCRIPTEND);
    EXPECT_TRUE(th_screenhas("Delete Field ?")) << th_screen();
    for (int k : c.keys) p_scriptkey(k);
    EXPECT_EQ(th_run(s_delfield), TH_RETURNED);
    EXPECT_EQ(nfields(), c.deleted ? 1 : 2);
    EXPECT_EQ(u_changed, c.deleted ? 1 : 0);
    if (c.deleted) {
      EXPECT_EQ(u_pageptr->fields->col, 30);
      EXPECT_EQ(th_raw(21, 5, 3), " T "); /* the text under it shows */
    } else {
      EXPECT_EQ(u_pageptr->fields, f);
      EXPECT_EQ(th_raw(21, 5, 3), "\xB1\xB1\xB1");
    }
  }
}

/* ---- move ----------------------------------------------------------- */

struct Move : Field {
  // In reading order a, b, c: a covers columns 5 to 14 and b 40 to 42 of row 2, c the columns 0
  // and 1 of row 8.
  fldinfo *a, *b, *c;
  void SetUp() override {
    th_reset();
    a = th_addfield(5, 2, 10, "CUST->A", 10);
    b = th_addfield(40, 2, 3, "CUST->B", 3);
    c = th_addfield(0, 8, 2, "CUST->C", 2);
    s_drawscreen(0, 23);
    // On the third cell of a, so a cursor put back to 7 can be told from one left on the field's
    // first cell, 5.
    th_cursorat(7, 2);
  }
};

TEST_F(Move, ShowsPromptAndHighlightedBar) {
  u_def.selattr = 0x2B;
  EXPECT_EQ(run({K_DOWN}, s_movefield), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(31, 25, 45), "[MOVE] Move cursor. Enter to end; Esc Aborts.");
  EXPECT_EQ(th_raw(6, 4, 10), std::string(10, ' '));
  EXPECT_EQ(th_attr(6, 4), 0x2B);
  EXPECT_EQ(th_raw(6, 3, 10), std::string(10, ' ')); /* the old place is redrawn */
  // While moving, the cursor sits on the first cell of the bar, so 7,2 became 5,2 and Down made it
  // 5,3.
  EXPECT_EQ(u_currx, 5);
  EXPECT_EQ(u_curry, 3);
  EXPECT_EQ(u_fldptr, nullptr); /* never the field in no list */
  // A move takes the field out of the page's list until it ends. Stopped here, the field is
  // reachable only through a, so the test has to free it.
  s_freefield(a); /* the mode was left half way */
}

TEST_F(Move, EndsOnNewCellInReadingOrder) {
  EXPECT_EQ(run({K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_RIGHT, K_ENTER}, s_movefield), TH_RETURNED);
  EXPECT_EQ(a->col, 6);
  EXPECT_EQ(a->row, 6);
  EXPECT_EQ(a->displen, 10);
  // The new place 6,6 lies between b in row 2 and c in row 8, so the field is linked in again at
  // another position.
  std::vector<fldinfo *> want = {b, a, c};
  EXPECT_EQ(fieldlist(), want);
  EXPECT_EQ(u_currx, 6);
  EXPECT_EQ(u_curry, 6);
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(th_raw(7, 7, 10), std::string(10, '\xB1'));
  EXPECT_EQ(th_raw(6, 3, 10), std::string(10, ' '));
}

TEST_F(Move, StopsAtTheRightEdge) {
  // End takes the ten cells to 80 - 10 = 70 and Right can not go further. Space ends the move just
  // as Enter does.
  run({K_END, K_RIGHT, K_DOWN, K_SPACE}, s_movefield);
  EXPECT_EQ(a->col, 70);
  EXPECT_EQ(a->row, 3);
  EXPECT_EQ(a->displen, 10);
  EXPECT_EQ(u_currx, 70);
}

TEST_F(Move, ShortenedBeforeTheNextField) {
  /* four cells left of B (column 40): columns 36..39 */
  run({K_TAB, K_TAB, K_TAB, K_TAB, K_LEFT, K_ENTER}, s_movefield);
  // Tab moves eight columns: 5 + 4 * 8 = 37, and Left gives 36. The width is cut to 40 - 36 = 4
  // when the field is put down.
  EXPECT_EQ(a->col, 36);
  EXPECT_EQ(a->displen, 4);
}

TEST_F(Move, RefusedCellPutsTheFieldBack) {
  // Traced from 5,2: six down and five left give 0,8; eight down, two Tabs and one left give
  // 20,10; ten down, three Tabs and one right give 30,12. The bar may pass over such cells; the
  // check comes when the move is ended.
  std::vector<int> cases[] = {
      /* onto C at 0,8 */
      {K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_LEFT, K_LEFT, K_LEFT, K_LEFT, K_LEFT},
      /* onto the corner of a box at 20,10 */
      {K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_TAB, K_TAB, K_LEFT},
      /* onto its right side at 30,12 */
      {K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_TAB,
       K_TAB, K_TAB, K_RIGHT},
  };
  for (auto &keys : cases) {
    // The first round stops at the message to read it, the second answers it and looks at the
    // result.
    for (int answer = 0; answer < 2; answer++) {
      // Called by hand to rebuild the page for each round, as the fixture does it only once per
      // test. The box must come after it, since the reset clears the page.
      SetUp();
      th_addbox(20, 10, 30, 15);
      for (int k : keys) p_scriptkey(k);
      p_scriptkey(K_ENTER);
      if (!answer) {
        EXPECT_EQ(th_run(s_movefield), P_EXIT_SCRIPTEND);
        EXPECT_TRUE(th_screenhas("Can not place a field at this location.")) << th_screen();
        s_freefield(a); /* the mode was left half way */
        continue;
      }
      p_scriptkey(K_ENTER);
      EXPECT_EQ(th_run(s_movefield), TH_RETURNED);
      std::vector<fldinfo *> want = {a, b, c};
      // Place, width, list order, cursor and change flag must all be as before the move, so a
      // refused move leaves nothing to save.
      EXPECT_EQ(fieldlist(), want);
      EXPECT_EQ(a->col, 5);
      EXPECT_EQ(a->row, 2);
      EXPECT_EQ(a->displen, 10);
      EXPECT_EQ(u_currx, 7);
      EXPECT_EQ(u_curry, 2);
      EXPECT_EQ(u_changed, 0);
    }
  }
}

TEST_F(Move, EscPutsItBack) {
  run({K_DOWN, K_DOWN, K_TAB, K_ESC}, s_movefield);
  std::vector<fldinfo *> want = {a, b, c};
  EXPECT_EQ(fieldlist(), want);
  EXPECT_EQ(a->col, 5);
  EXPECT_EQ(a->row, 2);
  EXPECT_EQ(u_currx, 7);
  EXPECT_EQ(u_curry, 2);
  EXPECT_EQ(u_changed, 0);
  // The bar is drawn again at its old place as a plain GET field and not in the highlighted form.
  EXPECT_EQ(th_raw(6, 3, 10), std::string(10, '\xB1'));
}

/* the design area, characters and colours */
std::string area() {
  // Takes character and colour of each cell, so a blank left in the highlight colour counts as a
  // difference although it reads the same as text.
  std::string s;
  for (int y = 1; y <= s_rows(); y++)
    for (int x = 1; x <= P_COLS; x++) {
      s += (char)p_cellchar(x, y);
      s += (char)p_cellattr(x, y);
    }
  return s;
}

TEST_F(Move, PassingOverTextFieldsAndFramesLeavesNoTrace) {
  /* the bar crosses text, a field and a box frame on rows 5 and 6 */
  memcpy(&canvas[5][3], "TEXTTEXT", 8);
  th_addfield(8, 6, 3, "CUST->D", 3);
  boxinfo *box = (boxinfo *)m_malloc(sizeof(boxinfo));
  *box = {12, 4, 20, 7, 1, nullptr, ""};
  u_pageptr->boxes = box;
  u_def.selattr = 0x2B;
  for (int end : {K_ESC, K_ENTER}) {
    s_drawscreen(0, 23);
    std::string before = area();
    th_cursorat(a->col + 2, a->row);
    th_keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_RIGHT, K_RIGHT, K_UP, K_LEFT, K_DOWN, K_DOWN,
             K_DOWN, K_DOWN, end});
    EXPECT_EQ(th_run(s_movefield), TH_RETURNED);
    std::string after = area();
    if (end == K_ESC) {
      EXPECT_TRUE(after == before) << th_screen();
    } else {
      EXPECT_EQ(a->row, 9);
      s_drawscreen(0, 23); /* what the page looks like drawn afresh */
      EXPECT_TRUE(after == area()) << th_screen();
    }
  }
}

TEST_F(Move, CtrlRightJumpsThroughThePageAndMovesTheSameField) {
  /* from A's cell: B, then C, then one row down */
  run({K_CTRLRIGHT, K_CTRLRIGHT, K_DOWN, K_ENTER}, s_movefield);
  EXPECT_EQ(a->col, 0);
  EXPECT_EQ(a->row, 9);
  EXPECT_STREQ(a->name, "CUST->A");
  std::vector<fldinfo *> want = {b, c, a};
  EXPECT_EQ(fieldlist(), want);
  EXPECT_EQ(b->col, 40);
  EXPECT_EQ(c->row, 8);
  // The jump passes over B and C while A is being moved; the current field must still be A
  // afterwards, or later commands would act on the wrong one.
  EXPECT_EQ(u_fldptr, a);

  /* from the last field the jump goes to the first one of the page; near
  ** the right edge the field stops at column 70 and ends shortened */
  b->col = 75;
  // The column was changed behind the commands' back, so the page is drawn again to match it.
  s_drawscreen(0, 23);
  th_cursorat(0, 9);
  run({K_CTRLRIGHT, K_ENTER}, s_movefield);
  // The jump aims at column 75, but ten cells fit only up to 70. Put down there, the field has 75
  // - 70 = 5 cells before b, hence the width of 5 and its place ahead of b in the list.
  EXPECT_EQ(a->col, 70);
  EXPECT_EQ(a->row, 2);
  EXPECT_EQ(a->displen, 5);
  want = {a, b, c};
  EXPECT_EQ(fieldlist(), want);
}

/* ---- predicates, anchor --------------------------------------------- */

TEST_F(Field, CursorOnField) {
  th_addfield(10, 2, 3);
  th_cursorat(12, 2);
  EXPECT_EQ(s_cursoronfld(), 1);
  // The field covers columns 10 to 12, so 13 is the first cell behind it.
  th_cursorat(13, 2);
  EXPECT_EQ(s_cursoronfld(), 0);
}

// Enter alone means No and clears the setting even where it was on; Right goes to Yes. Esc is not
// an answer and leaves the old value, whichever it was.
TEST_F(Field, AnchorQuestionStartsOnNo) {
  struct {
    int before;
    std::vector<int> keys;
    int after;
  } cases[] = {
      {1, {K_ENTER}, 0},
      {0, {K_RIGHT, K_ENTER}, 1},
      {1, {K_ESC}, 1},
      {0, {K_ESC}, 0},
  };
  for (auto &c : cases) {
    th_reset();
    u_def.anchored = (short)c.before;
    EXPECT_EQ(run({}, s_anchorflds), P_EXIT_SCRIPTEND);
    EXPECT_TRUE(th_screenhas("Anchor Fields to Screen?")) << th_screen();
    for (int k : c.keys) p_scriptkey(k);
    th_run(s_anchorflds);
    EXPECT_EQ(u_def.anchored, c.after);
    // The letter on the bottom line is checked only after an answer, as Esc changes nothing that
    // would have to be shown.
    if (c.keys[0] != K_ESC) {
      EXPECT_EQ(th_text(60, 25, 1), c.after ? "A" : "F");
    }
  }
}

}  // namespace

TEST_F(Field, OptionsWithAStringLeftOpenAreKeptAndWarnedOf) {
  struct {
    const char *s;
    int ok;
  } cases[] = {{"\"999\"", 1},      {"'A' + \"b\"", 1}, {"[x]", 1},    {"aList[ 1 ] > 0", 1},
               {"\"x\" $ [xyz]", 1}, {"\"999", 0},      {"'it''s", 0}, {"[open", 0},
               {"f( [a] )", 1},      {"\"a' ", 0},      {"", 1}};
  // A string closes only with the sign that opened it, so the ' in "a' is plain text and the
  // string stays open. In 'it''s the third quote opens a new string that never ends. A subscript
  // such as aList[ 1 ] and an empty option pass.
  for (auto &c : cases) EXPECT_EQ(s_quotesok(c.s), c.ok) << c.s;

  fldinfo *f = th_addfield(10, 5, 4, "CUST->A", 10);
  th_cursorat(10, 5);
  /* to Valid: a string left open */
  std::vector<int> keys = {K_TAB, K_TAB, K_TAB, K_TAB, K_TAB, K_TAB, K_TAB};
  for (char c : std::string("A = \"Y")) keys.push_back(c);
  keys.push_back(K_CTRLEND);
  for (int k : keys) p_scriptkey(k);
  // Seven Tabs reach Valid, three items and then four options. The run ends at the waiting
  // warning, so the option found below was stored before the warning came up: it informs and does
  // not refuse the text.
  EXPECT_EQ(th_run(s_editfield), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("The quotes of Valid do not balance.")) << th_screen();
  ASSERT_NE(f->opts, nullptr);
  EXPECT_STREQ(s_optstring(f->opts, S_OPTVALID), "A = \"Y");
}
