/* test_undo.cpp: undo and redo of design edits */
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cmd/dbfmenu.h"
#include "cmd/design.h"
#include "cmd/fieldcmd.h"
#include "cmd/filemenu.h"
#include "cmd/pagescr.h"
#include "cmd/paint.h"
#include "design/block.h"
#include "design/box.h"
#include "design/field.h"
#include "design/lineops.h"
#include "design/pages.h"
#include "design/quickgen.h"
#include "design/screen.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "files/fmtimport.h"
#include "files/memvar.h"
#include "files/project.h"
#include "tests/harness.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

std::string rowtext(const char *row) {
  std::string s(row, s_cols());
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

/* One page as text: its non-blank rows (the current page from the
** canvas), its fields with their options, its boxes in list order. */
std::string pagetext(int scr, int page) {
  const pageinfo *pg = &u_screens[scr].pages[page];
  std::string s;
  char rows[S_MAXROWS][S_MAXCOLS + 1];
  bool current = pg == u_pageptr;
  for (int y = 0; y < s_rows(); y++) {
    if (current) {
      memcpy(rows[y], canvas[y], s_cols() + 1);
    } else {
      memset(rows[y], ' ', s_cols());
      rows[y][s_cols()] = 0;
    }
  }
  if (!current)
    for (const txtline *t = pg->texts; t; t = t->next) {
      char line[S_MAXCOLS + 1];
      s_expandline(line, t->text, S_DEFCOLS);
      memcpy(rows[t->row], line, strlen(line));
    }
  for (int y = 0; y < s_rows(); y++)
    if (!rowtext(rows[y]).empty()) s += "  " + std::to_string(y) + ":" + rowtext(rows[y]) + "\n";
  for (const fldinfo *f = pg->fields; f; f = f->next) {
    char buf[96];
    snprintf(buf, sizeof buf, "  F %s %c %d,%d %d/%d a%d o%d [", f->name, f->type, f->col,
             f->row, f->displen, f->len, f->action, f->aliasopt);
    s += buf;
    for (int i = 0; f->opts && i < S_NOPTS; i++) s += std::string(s_optstring(f->opts, i)) + "|";
    s += "]\n";
  }
  for (const boxinfo *b = pg->boxes; b; b = b->next)
    s += "  B " + std::to_string(b->left) + "," + std::to_string(b->top) + "-" +
         std::to_string(b->right) + "," + std::to_string(b->bottom) + ":" +
         std::to_string(b->style) + " " + b->color + "\n";
  return s;
}

/* The whole design; with view, also which screen and page are shown,
** the cursor and the changed flag. */
std::string design(bool view = true) {
  std::string s = "screens " + std::to_string(u_scrsdefined) + "\n";
  if (view)
    s += "at " + std::to_string(u_scrptr - u_screens) + "/" +
         std::to_string(u_scrptr->curpage) + " cursor " + std::to_string(u_currx) + "," +
         std::to_string(u_curry) + " changed " + std::to_string(u_changed) + "\n";
  for (int i = 0; i < u_scrsdefined; i++) {
    const scrinfo *sc = &u_screens[i];
    s += std::string("screen ") + sc->name + " '" + sc->comment + "' '" + sc->alias + "' g" +
         std::to_string(sc->genflags) + " d" + std::to_string(sc->dialect) + " pages " +
         std::to_string(sc->pagecount) + "\n";
    if (view) s += " curpage " + std::to_string(sc->curpage) + "\n";
    for (int p = 0; p < sc->pagecount; p++) s += " page " + std::to_string(p) + "\n" + pagetext(i, p);
  }
  return s;
}

/* The console shows the current page: each field as its bar, the text
** of the canvas wherever no field or box frame lies; the first cell that
** differs, or empty. */
std::string shownwrong() {
  for (int y = 0; y < s_rows(); y++)
    for (int x = 0; x < s_cols(); x++) {
      char want = canvas[y][x];
      bool frame = false;
      for (const boxinfo *b = u_pageptr->boxes; b; b = b->next)
        frame = frame || onperimeter(x, y, b->left, b->top, b->right, b->bottom);
      for (const fldinfo *f = u_pageptr->fields; f; f = f->next)
        if (f->row == y && f->col <= x && x < f->col + f->displen)
          want = (char)(f->action ? 0xB0 : 0xB1), frame = false;
      char shown = th_raw(x + 1, y + 1, 1)[0];
      if (!frame && shown != want)
        return std::to_string(x) + "," + std::to_string(y) + " shows " + shown;
    }
  return "";
}

void put(int col, int row, const char *text) { memcpy(&canvas[row][col], text, strlen(text)); }

fldinfo *addfield(pageinfo *pg, int col, int row, int displen, const char *name) {
  pageinfo *keep = u_pageptr;
  u_pageptr = pg;
  fldinfo *f = th_addfield(col, row, displen, name, 10);
  u_pageptr = keep;
  return f;
}

/* a database definition as entry idx, made current */
void setdb(int idx, const char *name, int nfields) {
  dbfinfo *db = &u_dbfiles[idx];
  dbffield *tab = (dbffield *)m_malloc((size_t)nfields * sizeof(dbffield) + 2);
  memset(tab, 0, (size_t)nfields * sizeof(dbffield) + 2);
  for (int i = 0; i < nfields; i++) {
    snprintf(tab[i].name, sizeof tab[i].name, "F%d", i);
    tab[i].type = 'C';
    tab[i].len = (unsigned char)(5 + i);
  }
  snprintf(db->name, sizeof db->name, "%s", name);
  db->path = (char *)(tab + nfields);
  db->nfields = (short)nfields;
  db->nextfield = 0;
  db->fldtab = tab;
  if (u_dbfsdefined <= idx) u_dbfsdefined = (short)(idx + 1);
  u_currdbfile = (short)idx;
}

/* Screen MAIN of two pages with text, fields (one with options) and
** boxes (one coloured), screen OTHER after it; MAIN's page 0 shown;
** nothing unsaved. */
void fixture() {
  th_reset();
  setdb(2, "ORD", 3);
  setdb(1, "CUST", 6);
  scrinfo *m = &u_screens[0];
  snprintf(m->name, sizeof m->name, "MAIN");
  m->dialect = 1; /* a screen's dialect comes back with it */
  m->pagecount = 2;
  m->pages[1] = pageinfo{};
  put(2, 2, "Name:");
  put(2, 5, "Hello world");
  put(0, 8, "Zip:");
  fldinfo *f = addfield(&m->pages[0], 10, 2, 10, "CUST->F0");
  static const char opts[] = "@!\0\0\0\0\0\0\0\0\0\0\0";
  f->opts = (fldopts *)m_malloc(sizeof opts);
  memcpy(f->opts, opts, sizeof opts);
  addfield(&m->pages[0], 20, 8, 6, "CUST->F1");
  /* a box of a colour of its own, which every step keeps */
  snprintf(th_addbox(30, 10, 50, 15, 0)->color, sizeof(boxinfo::color), "W+/B");
  th_addbox(60, 1, 70, 4, 1);
  u_canvasdirty = 1;
  s_compressscreen();
  u_scrptr->curpage = 1;
  u_pageptr = &m->pages[1];
  s_blankscreencpy();
  put(0, 0, "Second page");
  addfield(&m->pages[1], 5, 3, 8, "ORD->F2");
  s_compressscreen();
  memset(&u_screens[1], 0, sizeof(scrinfo));
  s_initscr(&u_screens[1], "OTHER", "the other one");
  u_scrsdefined = 2;
  u_scrptr->curpage = 0;
  u_pageptr = &m->pages[0];
  u_changed = 0;
  s_expandscreen();
}

/* one turn of the design loop with this key */
void turn(int key) {
  th_keys({key});
  th_run(s_designturn);
}

struct Action {
  const char *what;    /* the message after Undo: */
  int x, y;            /* the cursor when it starts */
  std::function<void()> prepare;
  std::function<void()> run;
  /* a copy changes only the order of the boxes and leaves the changed flag
  ** as it was; redone, the design differs from the one saved all the same */
  bool flagkept = false;
};

void keysrun(std::initializer_list<int> keys, void (*fn)(void)) {
  th_keys(keys);
  ASSERT_EQ(th_run(fn), TH_RETURNED);
  ASSERT_EQ(p_scriptpending(), 0);
}

void textrun(const char *text, std::initializer_list<int> keys, void (*fn)(void)) {
  th_type(text);
  keysrun(keys, fn);
}

std::vector<Action> actions() {
  auto none = [] {};
  auto rights = [](int n) {
    for (int i = 0; i < n; i++) p_scriptkey(K_RIGHT);
  };
  return {
      {"type text", 0, 20, none, [] { turn('X'); }},
      {"type text", 5, 2, [] { u_insmode = 1; }, [] { turn('X'); }},
      {"delete character", 2, 5, none, [] { turn(K_DEL); }},
      {"delete character", 3, 5, none, [] { turn(K_BACKSPACE); }},
      {"centre row", 0, 5, none, [] { s_centertext(); }},
      {"insert row", 0, 2, none, [] { s_insline(); }},
      {"delete row", 0, 2, none, [] { s_delline(); }},
      {"import text", 0, 0, [] { th_writefile("T.TXT", "abc\ndef\n"); },
       [] { textrun("T.TXT", {K_ENTER}, s_importtext); }},
      {"place field CUST->F0", 40, 20, none, [] { keysrun({K_ENTER}, s_getfield); }},
      {"edit field CUST->F0", 10, 2, none, [] { keysrun({'5', K_CTRLEND}, s_editfield); }},
      {"move field CUST->F0", 10, 2, none,
       [] { keysrun({K_DOWN, K_DOWN, K_ENTER}, s_movefield); }},
      {"delete field CUST->F1", 21, 8, none, [] { keysrun({K_DEL, K_ENTER}, s_designturn); }},
      {"draw box", 2, 18, none,
       [] { keysrun({K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_DOWN, K_ENTER}, s_sbox); }},
      {"draw double box", 2, 18, none, [] { keysrun({K_RIGHT, K_DOWN, K_ENTER}, s_dbox); }},
      {"stretch box", 30, 12, none, [] { keysrun({K_LEFT, K_LEFT, K_ENTER}, s_stretchbox); }},
      {"move box", 30, 12, none, [] { keysrun({K_DOWN, K_ENTER}, s_movebox); }},
      {"delete box", 40, 10, none, [] { turn(K_DEL); }},
      {"cut or copy block", 0, 4,
       [=] {},
       [=] {
         rights(12);
         th_keys({K_DOWN, K_DOWN, K_CTRLEND});
         ASSERT_EQ(th_run(s_cutblock), TH_RETURNED);
       }},
      {"cut or copy block", 29, 9, none,
       [=] {
         /* a copy moves the boxes it takes to the end of the list */
         rights(22);
         th_keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER});
         ASSERT_EQ(th_run(s_cutblock), TH_RETURNED);
       },
       true},
      {"paste block", 0, 19,
       [=] {
         /* a block in the paste buffer, taken without keeping a step */
         s_undorecording(0);
         th_cursorat(0, 2);
         rights(14);
         th_keys({K_DOWN, K_ENTER});
         th_run(s_cutblock);
         s_undorecording(1);
         th_cursorat(0, 19);
       },
       [] { keysrun({K_ENTER}, s_pasteblock); }},
      {"quick generation QG", 0, 0, none, [] { textrun("QG", {K_CTRLEND}, s_quickgen); }},
      {"insert page", 0, 0, none, [] { s_inspagafter(); }},
      {"insert page", 0, 0, none, [] { s_inspagbefore(); }},
      {"delete page", 7, 7, none, [] { keysrun({K_ENTER}, s_delpage); }},
      {"delete page", 7, 7, [] { s_pagedown(); }, [] { keysrun({K_ENTER}, s_delpage); }},
      {"import FMT NEWS", 3, 3,
       [] {
         th_writefile("NEWS.FMT",
                      "@ 1, 2 SAY \"Hi\"\n@ 3, 4 GET CUST->F0\n@ 5, 5 TO 8, 20\nREAD\n"
                      "@ 0, 0 SAY \"two\"\n");
       },
       [] { textrun("NEWS", {K_ENTER, K_ENTER}, f_importfmt); }},
      {"import FMT OTHER", 3, 3,
       [] { th_writefile("OTHER.FMT", "@ 1, 2 SAY \"Replaced\"\n"); },
       [] { textrun("OTHER", {K_ENTER, K_ENTER, K_ENTER}, f_importfmt); }},
      {"change DBF", 0, 0, none,
       [] {
         th_type("CUST");
         th_keys({K_ENTER});
         textrun("ORD", {K_ENTER, K_ENTER}, f_changedbf);
       }},
      {"create screen NEW3", 4, 4, none, [] { textrun("NEW3", {K_ENTER}, s_createscreen); }},
      {"delete screen MAIN", 4, 4, none, [] { keysrun({K_ENTER}, s_delscreen); }},
      {"rename screen", 4, 4, none, [] { textrun("REN", {K_ENTER}, s_renamescreen); }},
      {"edit comment", 4, 4, none, [] { textrun("new words", {K_ENTER}, s_editcomment); }},
  };
}

struct Undo : ::testing::Test {
  void SetUp() override { th_reset(); }
};

/* ---- every action: done, undone, redone ------------------------------ */

TEST_F(Undo, EveryActionIsOneStepUndoneAndRedoneExactly) {
  for (const Action &a : actions()) {
    SCOPED_TRACE(a.what);
    fixture();
    a.prepare();
    th_cursorat(a.x, a.y);
    s_undoturn();
    std::string before = design();
    a.run();
    s_undoturn();
    std::string after = design(), afterdesign = design(false);
    ASSERT_NE(after, before);
    EXPECT_EQ(u_changed, a.flagkept ? 0 : 1);
    ASSERT_EQ(s_undocount(), 1);

    turn(K_CTRLZ);
    EXPECT_EQ(design(), before);
    EXPECT_NE(th_line(25).find(std::string("Undo: ") + a.what), std::string::npos)
        << th_line(25);
    EXPECT_EQ(s_undocount(), 0);
    EXPECT_EQ(s_redocount(), 1);
    EXPECT_EQ(shownwrong(), "");

    turn(K_CTRLY);
    if (a.flagkept) {
      EXPECT_EQ(design(false), afterdesign);
      EXPECT_EQ(u_changed, 1);
    } else {
      EXPECT_EQ(design(), after);
    }
    EXPECT_NE(th_line(25).find(std::string("Redo: ") + a.what), std::string::npos)
        << th_line(25);
    EXPECT_EQ(shownwrong(), "");
  }
}

TEST_F(Undo, CancelledCommandsKeepNoStep) {
  fixture();
  th_cursorat(10, 2);
  keysrun({K_ESC}, s_movefield);
  keysrun({K_ESC}, s_editfield);
  keysrun({K_ESC}, s_delfield);
  keysrun({K_ESC}, s_delpage);
  keysrun({K_ESC}, s_quickgen);
  th_type("NOSUCH");
  th_keys({K_ENTER});
  textrun("ORD", {K_ENTER, K_ENTER}, f_changedbf); /* 0 fields changed */
  th_cursorat(40, 20);
  turn(K_RIGHT);
  s_pagedown();
  s_pageup();
  s_undoturn();
  EXPECT_EQ(s_undocount(), 0);
  EXPECT_EQ(u_changed, 0);
}

/* ---- undo shows where the change was ---------------------------------- */

TEST_F(Undo, UndoGoesBackToThePageAndScreenOfTheChange) {
  fixture();
  th_cursorat(4, 6);
  turn('Q');
  turn(K_CTRLPGDN);
  textrun("THIRD", {K_ENTER}, s_createscreen);
  th_cursorat(70, 20);
  s_undoturn();
  ASSERT_EQ(s_undocount(), 2);
  turn(K_CTRLZ); /* the new screen goes */
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_EQ(u_scrptr, &u_screens[0]);
  EXPECT_EQ(u_scrptr->curpage, 1);
  turn(K_CTRLZ); /* the typed character, on page 0 */
  EXPECT_EQ(u_scrptr->curpage, 0);
  EXPECT_EQ(u_pageptr, &u_screens[0].pages[0]);
  EXPECT_EQ(u_currx, 4);
  EXPECT_EQ(u_curry, 6);
  EXPECT_EQ(canvas[6][4], ' ');
  EXPECT_EQ(th_text(5, 7, 1), " ");
  turn(K_CTRLY);
  EXPECT_EQ(canvas[6][4], 'Q');
  EXPECT_EQ(th_text(5, 7, 1), "Q");
  EXPECT_EQ(u_currx, 5);
}

TEST_F(Undo, NothingToUndoOrRedoIsSaid) {
  turn(K_CTRLZ);
  EXPECT_NE(th_line(25).find("Nothing to undo."), std::string::npos) << th_line(25);
  turn(K_CTRLY);
  EXPECT_NE(th_line(25).find("Nothing to redo."), std::string::npos) << th_line(25);
  /* the message stands until the next key, which brings the whole line
  ** back: the indicators and the field under the cursor */
  th_addfield(1, 0, 5, "CUST->NAME", 5);
  turn(K_RIGHT);
  th_run(s_designturn); /* the next turn, up to its wait for a key */
  EXPECT_EQ(th_line(25).find("Nothing to redo."), std::string::npos) << th_line(25);
  EXPECT_NE(th_line(25).find("CUST->NAME"), std::string::npos) << th_line(25);
  EXPECT_NE(th_line(25).find("O F  HELP-F1  MENU-F10"), std::string::npos) << th_line(25);
}

/* ---- typing runs, redo, the history's ends ---------------------------- */

TEST_F(Undo, TypingOnOneRowWithoutMovingIsOneStep) {
  th_cursorat(3, 4);
  for (char c : std::string("abc")) turn(c);
  turn(K_DOWN);
  turn('d');
  turn('e');
  th_cursorat(20, 4); /* moved between two keys */
  turn('f');
  turn(K_BACKSPACE);
  s_undoturn();
  EXPECT_EQ(s_undocount(), 4);
  turn(K_CTRLZ);
  EXPECT_EQ(rowtext(canvas[4]), "   abc              f");
  EXPECT_EQ(u_currx, 21); /* right of the character deleted */
  turn(K_CTRLZ);
  EXPECT_EQ(rowtext(canvas[4]), "   abc");
  EXPECT_EQ(rowtext(canvas[5]), "      de");
  turn(K_CTRLZ);
  EXPECT_EQ(rowtext(canvas[5]), "");
  EXPECT_EQ(u_currx, 6);
  EXPECT_EQ(u_curry, 5);
  turn(K_CTRLZ);
  EXPECT_EQ(rowtext(canvas[4]), "");
  EXPECT_EQ(u_currx, 3);
  EXPECT_EQ(u_curry, 4);
  /* a key after an undo starts a run of its own */
  turn('z');
  turn('y');
  s_undoturn();
  EXPECT_EQ(s_undocount(), 1);
  EXPECT_EQ(s_redocount(), 0);
}

TEST_F(Undo, ANewEditDiscardsTheRedoSteps) {
  th_cursorat(0, 0);
  turn('a');
  th_cursorat(0, 1);
  turn('b');
  turn(K_CTRLZ);
  turn(K_CTRLZ);
  EXPECT_EQ(s_redocount(), 2);
  th_cursorat(0, 2);
  turn('c');
  s_undoturn();
  EXPECT_EQ(s_redocount(), 0);
  EXPECT_EQ(s_undocount(), 1);
  turn(K_CTRLY);
  EXPECT_EQ(rowtext(canvas[0]), "");
  EXPECT_EQ(rowtext(canvas[2]), "c");
}

/* A step keeps only what it changed, so it can be undone only on the
** page it left; a page changed behind the steps' back is left alone,
** and the steps that no longer fit it go. */
TEST_F(Undo, APageChangedOutsideTheStepsIsLeftAlone) {
  th_cursorat(0, 0);
  turn('a');
  th_cursorat(0, 1);
  turn('b');
  turn(K_CTRLZ);
  ASSERT_EQ(s_undocount(), 1);
  canvas[5][5] = 'X';
  turn(K_CTRLZ);
  EXPECT_EQ(rowtext(canvas[0]), "a");
  EXPECT_EQ(rowtext(canvas[5]), "     X");
  EXPECT_NE(th_line(25).find("the page has changed since"), std::string::npos) << th_line(25);
  EXPECT_EQ(s_undocount() + s_redocount(), 0);
}

TEST_F(Undo, OldestStepsGoFirstAndMemoryStaysBounded) {
  /* every key on a row of its own: one step each */
  for (int i = 0; i < S_UMAXSTEPS + 60; i++) {
    th_cursorat(i % s_cols(), (i / s_cols()) % s_rows());
    turn('a' + i % 26);
    turn(K_RIGHT); /* a move between two keys ends a run */
  }
  s_undoturn();
  EXPECT_EQ(s_undocount(), S_UMAXSTEPS);
  /* two images of one small page a step, not the whole project */
  EXPECT_LT(s_undobytes(), (long)S_UMAXSTEPS * 4096);
  for (int i = 0; i < S_UMAXSTEPS; i++) s_undo();
  EXPECT_EQ(s_undocount(), 0);
  /* the first 60 keys stay: their steps were dropped */
  for (int i = 0; i < 60; i++) EXPECT_EQ(canvas[i / s_cols()][i % s_cols()], 'a' + i % 26) << i;
  EXPECT_EQ(canvas[0][60], ' ');
  s_undo();
  EXPECT_NE(th_line(25).find("Nothing to undo."), std::string::npos);
}

TEST_F(Undo, ReadingOrClearingTheProjectEmptiesTheHistory) {
  fixture();
  th_cursorat(0, 20);
  turn('a');
  s_undoturn();
  ASSERT_EQ(s_undocount(), 1);
  keysrun({K_ENTER}, f_clearall); /* "Unsaved changes! Clear Anyways?" Yes */
  EXPECT_EQ(s_undocount() + s_redocount(), 0);
  EXPECT_EQ(u_changed, 0);
  turn(K_CTRLZ);
  EXPECT_NE(th_line(25).find("Nothing to undo."), std::string::npos);
  EXPECT_EQ(u_changed, 0);
}

TEST_F(Undo, DeletingTheOnlyScreenIsUndone) {
  th_cursorat(1, 1);
  turn('a');
  snprintf(u_scrptr->name, sizeof u_scrptr->name, "ONLY");
  s_inspagafter();
  std::string before = (s_undoturn(), design());
  keysrun({K_ENTER}, s_delscreen);
  s_undoturn();
  EXPECT_EQ(u_scrsdefined, 1);
  EXPECT_STREQ(u_scrptr->name, "NONAME");
  EXPECT_EQ(u_scrptr->pagecount, 1);
  turn(K_CTRLZ);
  EXPECT_EQ(design(), before);
}

/* ---- the changed flag -------------------------------------------------- */

TEST_F(Undo, ChangedIsClearedOnlyWhenTheDesignIsTheSavedOne) {
  fixture();
  th_cursorat(0, 20);
  turn('a');
  turn('b');
  turn(K_CTRLZ);
  EXPECT_EQ(u_changed, 0); /* back to the design as saved */
  turn(K_CTRLY);
  EXPECT_EQ(u_changed, 1);

  /* saved here: undo now leaves a design that differs from the file */
  u_changed = 0;
  turn(K_CTRLZ);
  EXPECT_EQ(u_changed, 1);
  turn(K_CTRLY);
  EXPECT_EQ(u_changed, 0);

  /* a change that is no step (a memory variable defined) keeps it set */
  th_cursorat(0, 21);
  turn('c');
  u_memvars[1] = dbffield{"TOTAL", 'N', 8, 0};
  u_dbfiles[0].nfields = 2;
  turn(K_CTRLZ);
  EXPECT_EQ(u_changed, 1);

  /* so does a screen's dialect chosen in the generation options */
  fixture();
  th_cursorat(0, 20);
  turn(K_RIGHT);
  u_scrptr->dialect = 0;
  u_changed = 1;
  turn('d');
  turn(K_CTRLZ);
  EXPECT_EQ(u_changed, 1);
}

/* ---- a long random sequence --------------------------------------------- */

TEST_F(Undo, LongRandomSequenceUndoneAndRedoneExactly) {
  fixture();
  std::mt19937 rng(20261222);
  auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
  s_undoturn();
  std::string start = design(false);
  std::vector<std::string> states(1, start);
  const int nactions = 300;
  for (int i = 0; i < nactions; i++) {
    th_cursorat(pick(s_cols()), pick(s_rows()));
    switch (pick(14)) {
      case 0: case 1: case 2: {
        u_insmode = pick(2);
        int n = 1 + pick(4);
        for (int k = 0; k < n; k++) turn('a' + pick(26));
        break;
      }
      case 3:
        th_keys({K_DEL, K_ENTER}); /* Enter answers the question on a field */
        th_run(s_designturn);
        break;
      case 4: turn(K_BACKSPACE); break;
      case 5:
        if (pick(2)) {
          /* Yes, when it asks for the last row */
          if (!s_rowempty(s_rows() - 1)) th_keys({K_RIGHT, K_ENTER});
          th_run(s_insline);
        } else {
          s_delline();
        }
        break;
      case 6:
        th_keys({K_ENTER});
        th_run(s_getfield);
        break;
      case 7:
        if (u_fldptr) {
          th_keys({K_RIGHT, K_DOWN, K_ENTER, K_ENTER});
          th_run(s_movefield);
        } else {
          th_keys({K_RIGHT, K_RIGHT, K_DOWN, K_ENTER, K_ENTER});
          th_run(s_sbox);
        }
        break;
      case 8:
        if (u_boxptr) turn(K_DEL);
        else s_centertext();
        break;
      case 9:
        if (u_scrptr->pagecount < S_MAXPAGES) s_inspagafter();
        break;
      case 10:
        th_keys({K_ENTER});
        th_run(s_delpage);
        break;
      case 11:
        pick(2) ? s_pageup() : s_pagedown();
        break;
      case 12:
        if (u_scrsdefined < 6) {
          char name[9];
          snprintf(name, sizeof name, "S%d", i);
          th_type(name);
          th_keys({K_ENTER});
          th_run(s_createscreen);
        } else {
          th_keys({K_ENTER});
          th_run(s_delscreen);
        }
        break;
      case 13:
        th_keys({K_ENTER, K_ENTER});
        th_run(s_pasteok() ? s_pasteblock : s_cutblock);
        break;
    }
    /* keys meant for a message that did not come are dropped */
    while (p_scriptpending()) th_run([] { w_getch(-1, W_MNONE); });
    s_undoturn();
    states.resize((size_t)s_undocount() + 1);
    states[(size_t)s_undocount()] = design(false);
  }
  std::string final_ = design(false);
  int steps = s_undocount();
  ASSERT_GT(steps, 150);
  for (int k = steps; k > 0; k--) {
    s_undo();
    ASSERT_EQ(design(false), states[(size_t)k - 1]) << "undo to step " << k - 1;
  }
  EXPECT_EQ(design(false), start);
  for (int k = 0; k < steps; k++) s_redo();
  EXPECT_EQ(design(false), final_);
}

/* ---- short memory -------------------------------------------------------- */

TEST_F(Undo, ShortMemoryDropsTheStepWithAMessage) {
  th_cursorat(0, 0);
  p_allocfailat(1);
  turn('a');
  s_undoturn();
  EXPECT_NE(th_line(25).find("Not enough memory to keep undo steps."), std::string::npos)
      << th_line(25);
  EXPECT_EQ(s_undocount(), 0);
  EXPECT_EQ(canvas[0][0], 'a'); /* the edit itself stands */
  s_undo();
  EXPECT_EQ(canvas[0][0], 'a');
  /* recording goes on once memory is back */
  th_cursorat(0, 1);
  turn('b');
  s_undo();
  EXPECT_EQ(canvas[1][0], ' ');
  EXPECT_EQ(canvas[0][0], 'a');
}

TEST_F(Undo, ShortMemoryTakesTheOldestStepsFirst) {
  for (int i = 0; i < 3; i++) {
    th_cursorat(0, i);
    turn('a' + i);
  }
  th_cursorat(0, 3);
  turn('d');
  p_allocfailat(1); /* the first image of the newest step fails once */
  s_undoturn();
  EXPECT_EQ(s_undocount(), 3); /* the oldest went, the new one was kept */
  for (int i = 0; i < 3; i++) s_undo();
  EXPECT_EQ(rowtext(canvas[0]), "a");
  for (int y = 1; y < 4; y++) EXPECT_EQ(rowtext(canvas[y]), "") << y;
}

TEST_F(Undo, ShortMemoryWhileUndoingLeavesTheDesignAsItWas) {
  fixture();
  th_cursorat(0, 20);
  keysrun({K_ENTER}, s_getfield);
  s_undoturn();
  s_compressscreen();
  std::string after = design();
  for (long n = 1; n <= 12; n++) {
    p_allocfailat(n);
    s_undo();
    p_allocfailat(0);
    if (s_undocount() == 1) {
      EXPECT_EQ(design(), after) << n;
      EXPECT_NE(th_line(25).find("Undo: not enough memory."), std::string::npos) << n;
    } else {
      EXPECT_EQ(u_pageptr->fields->next->row, 8) << n; /* the placed field is gone */
      s_redo();
      EXPECT_EQ(design(), after) << n;
    }
    s_compressscreen();
  }
}

}  // namespace

namespace {

TEST_F(Undo, ShortMemoryAnywhereInAScreenCommandLeavesAValidDesign) {
  struct Cmd {
    const char *name;
    std::function<void()> run;
  };
  std::vector<Cmd> cmds = {
      {"insert page", [] { th_run(s_inspagafter); }},
      {"delete screen", [] { th_keys({K_ENTER}); th_run(s_delscreen); }},
      {"change DBF",
       [] {
         th_type("CUST");
         th_keys({K_ENTER});
         th_type("ORD");
         th_keys({K_ENTER, K_ENTER});
         th_run(f_changedbf);
       }},
  };
  for (const Cmd &c : cmds)
    for (long n = 1; n <= 30; n++) {
      SCOPED_TRACE(std::string(c.name) + " failing allocation " + std::to_string(n));
      fixture();
      th_cursorat(0, 20);
      turn('a');
      s_undoturn();
      std::string before = design(), beforedesign = design(false);
      p_allocfailat(n);
      c.run();
      /* keys left for a memory message that did not come */
      while (p_scriptpending()) th_run([] { w_getch(-1, W_MNONE); });
      p_allocfailat(0);
      s_undoturn();
      if (s_undocount() == 0) {
        EXPECT_NE(th_line(25).find("Not enough memory to keep undo steps."), std::string::npos)
            << th_line(25);
      } else if (design(false) == beforedesign) {
        /* the command stopped before it changed anything */
        EXPECT_EQ(s_undocount(), 1);
      } else {
        /* the command's step, and the typing before it unless it went to
        ** make room */
        s_undo();
        EXPECT_EQ(design(), before);
      }
    }
}

}  // namespace
