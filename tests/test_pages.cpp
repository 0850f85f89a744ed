/* test_pages.cpp: screens and pages: create, delete, rename, switch,
** comment; insert, delete and page through pages; their predicates */
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "app/main.h"
#include "cmd/pagescr.h"
#include "design/model.h"
#include "design/pages.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/window.h"

// Runs the screen and page commands against the shared model and checks what becomes current, what
// is stored and what is shown. The canvas holds only the current page: a command that leaves a
// page packs the canvas into that page's list, and one that enters a page unpacks its list.
// Answers and names are scripted with th_keys, th_type or p_scriptkey before run() starts the
// command. If the keys run out, run() returns P_EXIT_SCRIPTEND with the window still on the
// screen, which is how prompts and messages are read.
static void setrow(int y, const std::string &text) {
  memset(canvas[y], ' ', s_cols());
  memcpy(canvas[y], text.data(), text.size());
  u_canvasdirty = 1;
}

static std::string row(int y) { return std::string(canvas[y]); }

/* the first stored row of a page, expanded */
static std::string firsttext(const pageinfo *p) {
  if (!p->texts) return "";
  char buf[81];
  s_expandline(buf, p->texts->text, S_DEFCOLS);
  std::string s(buf);
  // Trailing blanks are cut off. For a row of blanks the search gives npos, and npos + 1 is 0, so
  // the result is empty.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

/* a page whose only text is mark on row 0, stored */
static void markpage(pageinfo *p, const std::string &mark) {
  pageinfo *save = u_pageptr;
  // s_compressscreen stores into the page at u_pageptr, so that is turned to p for the moment. The
  // canvas still holds the mark on return, so a caller must expand the current page before relying
  // on the canvas.
  u_pageptr = p;
  s_blankscreencpy();
  setrow(0, mark);
  s_compressscreen();
  u_pageptr = save;
}

/* the current screen gets n pages marked P0, P1, ...; page cur is current */
static void makepages(int n, int cur) {
  scrinfo *scr = u_scrptr;
  scr->pagecount = (unsigned char)n;
  for (int i = 0; i < n; i++) {
    // Starts from an empty record, so that storing the mark finds no list from before.
    scr->pages[i] = pageinfo{};
    markpage(&scr->pages[i], "P" + std::to_string(i));
  }
  scr->curpage = (unsigned char)cur;
  // Must be set before s_expandscreen, which fills the canvas from the page it points to.
  u_pageptr = &scr->pages[cur];
  s_expandscreen();
}

/* screens named as given, each with its name as the text of its page */
static void makescreens(std::initializer_list<const char *> names) {
  int i = 0;
  for (const char *n : names) {
    // The first screen already exists after the reset and only gets a new name; the others are set
    // up here with one empty page.
    if (i > 0) s_initscr(&u_screens[i], n, "");
    snprintf(u_screens[i].name, 9, "%s", n);
    markpage(&u_screens[i].pages[0], n);
    i++;
  }
  u_scrsdefined = (short)i;
  u_scrptr = &u_screens[0];
  u_pageptr = &u_screens[0].pages[0];
  s_expandscreen();
}

static int run(void (*cmd)(void)) { return th_run([cmd] { cmd(); }); }

static bool showing(const std::string &text) {
  return th_screen().find(text) != std::string::npos;
}

// Holds after every command: the page pointer and the page number name the same page, and that
// page is in use.
static void expectconsistent(void) {
  EXPECT_EQ(u_pageptr, &u_scrptr->pages[u_scrptr->curpage]);
  EXPECT_LT(u_scrptr->curpage, u_scrptr->pagecount);
}

TEST(Pages, InsertBeforePageZeroAndAfter) {
  th_reset();
  u_currx = 33;
  u_curry = 7;
  setrow(0, "old page");
  // The old page moves to index 1 and the new one takes index 0. The old text exists only in the
  // canvas at this point, so it must be stored before the pages shift.
  s_inspagbefore();
  scrinfo *scr = u_scrptr;
  EXPECT_EQ(scr->pagecount, 2);
  EXPECT_EQ(scr->curpage, 0);
  expectconsistent();
  EXPECT_EQ(scr->pages[0].texts, nullptr);
  EXPECT_EQ(firsttext(&scr->pages[1]), "old page");
  EXPECT_EQ(row(0), std::string(80, ' '));
  EXPECT_EQ(u_changed, 1);
  // Again only in the canvas: inserting after page 0 has to store it there, while "old page" moves
  // on from index 1 to 2.
  setrow(0, "new first");
  s_inspagafter();
  EXPECT_EQ(scr->pagecount, 3);
  EXPECT_EQ(scr->curpage, 1);
  expectconsistent();
  EXPECT_EQ(firsttext(&scr->pages[0]), "new first");
  EXPECT_EQ(scr->pages[1].texts, nullptr);
  EXPECT_EQ(firsttext(&scr->pages[2]), "old page");
  EXPECT_EQ(u_currx, 33);
  EXPECT_EQ(u_curry, 7);
}

TEST(Pages, PagingStoresAndShowsWithoutMarkingChanges) {
  th_reset();
  makepages(3, 0);
  u_currx = 5;
  u_curry = 9;
  // Marks the canvas as edited but not the project as changed, so u_changed can show below that
  // paging by itself is no change.
  setrow(1, "edited");
  u_changed = 0;
  s_pagedown();
  EXPECT_EQ(u_scrptr->curpage, 1);
  expectconsistent();
  EXPECT_EQ(row(0).substr(0, 2), "P1");
  EXPECT_EQ(th_text(1, 1, 2), "P1");
  // The list holds P0 from row 0 and then the edit from row 1, so the canvas was stored on leaving
  // the page.
  EXPECT_EQ(u_scrptr->pages[0].texts->next->row, 1);
  s_pageup();
  EXPECT_EQ(u_scrptr->curpage, 0);
  expectconsistent();
  EXPECT_EQ(row(1).substr(0, 6), "edited");
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(u_currx, 5);
  EXPECT_EQ(u_curry, 9);
}

TEST(Pages, DeleteLastOfThreeMakesPageOneCurrent) {
  th_reset();
  // Page 2 is current and goes away. No page follows it, so the one before, page 1, becomes
  // current.
  makepages(3, 2);
  // Enter alone accepts the deletion, since Yes is selected when the question opens.
  th_keys({K_ENTER});
  EXPECT_EQ(run(s_delpage), TH_RETURNED);
  EXPECT_EQ(u_scrptr->pagecount, 2);
  EXPECT_EQ(u_scrptr->curpage, 1);
  expectconsistent();
  EXPECT_EQ(row(0).substr(0, 2), "P1");
  EXPECT_EQ(u_changed, 1);
}

TEST(Pages, DeletePageZeroMovesTheOthersDown) {
  th_reset();
  makepages(3, 0);
  th_keys({K_ENTER});
  EXPECT_EQ(run(s_delpage), TH_RETURNED);
  EXPECT_EQ(u_scrptr->pagecount, 2);
  // The number stays 0 while the pages slide down, so the current page is now the former page 1
  // and must be drawn anew.
  EXPECT_EQ(u_scrptr->curpage, 0);
  expectconsistent();
  EXPECT_EQ(firsttext(&u_scrptr->pages[0]), "P1");
  EXPECT_EQ(firsttext(&u_scrptr->pages[1]), "P2");
  EXPECT_EQ(row(0).substr(0, 2), "P1");
}

TEST(Pages, DeleteOnlyPageLeavesItEmpty) {
  th_reset();
  makepages(1, 0);
  th_keys({K_ENTER});
  EXPECT_EQ(run(s_delpage), TH_RETURNED);
  // A screen never drops below one page; the only page is emptied instead.
  EXPECT_EQ(u_scrptr->pagecount, 1);
  EXPECT_EQ(u_pageptr->texts, nullptr);
  EXPECT_EQ(row(0), std::string(80, ' '));
}

TEST(Pages, DeleteAsksAndNoOrEscKeepsThePage) {
  th_reset();
  makepages(2, 1);
  // With no key scripted the command stops at its question, which can then be read from the
  // screen.
  EXPECT_EQ(run(s_delpage), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(showing("Delete Curent Page?")) << th_screen();
  // Left moves from Yes to No and Enter takes it. A 0 means that no second key is sent, as Esc
  // closes the question by itself.
  const int answers[][2] = {{K_LEFT, K_ENTER}, {K_ESC, 0}};
  for (auto &a : answers) {
    p_scriptkey(a[0]);
    if (a[1]) p_scriptkey(a[1]);
    EXPECT_EQ(run(s_delpage), TH_RETURNED);
    EXPECT_EQ(u_scrptr->pagecount, 2);
    EXPECT_EQ(firsttext(&u_scrptr->pages[1]), "P1");
    EXPECT_EQ(u_changed, 0);
  }
}

TEST(Pages, Predicates) {
  th_reset();
  scrinfo *scr = u_scrptr;
  struct {
    int pagecount, curpage, screens;
    int insok, upok, downok, createok, moveok;
  } cases[] = {
      {1, 0, 1, 1, 0, 0, 1, 0},   {10, 9, 25, 0, 1, 0, 0, 1},
      {9, 4, 24, 1, 1, 1, 1, 1},  {10, 0, 2, 0, 0, 1, 1, 1},
  };
  // In the second case all 10 pages exist and the last is current, so only paging up is possible;
  // 25 screens leave no room for another, while 24 do. Moving to a screen needs at least two of
  // them.
  for (auto &c : cases) {
    scr->pagecount = (unsigned char)c.pagecount;
    scr->curpage = (unsigned char)c.curpage;
    u_scrsdefined = (short)c.screens;
    EXPECT_EQ(s_inspageok(), c.insok);
    EXPECT_EQ(s_pageupok(), c.upok);
    EXPECT_EQ(s_pagedownok(), c.downok);
    EXPECT_EQ(s_createscrok(), c.createok);
    EXPECT_EQ(s_movetoscrok(), c.moveok);
  }
  // The table only changed the counts and built no pages or screens for them, so they go back to
  // what exists.
  scr->pagecount = 1;
  scr->curpage = 0;
  u_scrsdefined = 1;
}

TEST(Screens, CreateStoresThePageAndShowsAnEmptyScreen) {
  th_reset();
  // New screens take the configured flags, so a value other than the reset's 3 is used.
  u_def.defgenflags = 5;
  u_currx = 12;
  u_curry = 20;
  setrow(2, "first screen");
  th_type("Orders");
  th_keys({K_ENTER});
  EXPECT_EQ(run(s_createscreen), TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_EQ(u_scrptr, &u_screens[1]);
  expectconsistent();
  EXPECT_STREQ(u_scrptr->name, "Orders");
  std::string comment = u_scrptr->comment;
  EXPECT_EQ(comment.substr(0, 15), "Screen created ");
  // "Screen created " has 15 characters and the date text 24, 39 in all, which fits the 50 of a
  // comment.
  EXPECT_EQ(comment.size(), 15u + 24u);
  EXPECT_EQ(u_scrptr->pagecount, 1);
  EXPECT_EQ(u_scrptr->genflags, 5);
  EXPECT_STREQ(u_scrptr->alias, "");
  EXPECT_EQ(u_pageptr->fields, nullptr);
  EXPECT_EQ(u_pageptr->texts, nullptr);
  // The page being left is stored before the new screen takes over the canvas.
  EXPECT_EQ(firsttext(&u_screens[0].pages[0]), "first screen");
  EXPECT_EQ(row(2), std::string(80, ' '));
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(u_currx, 12);
  EXPECT_EQ(u_curry, 20);
}

TEST(Screens, CreateRefusesBadOrUsedNamesAndEsc) {
  th_reset();
  struct {
    const char *typed;
    int endkey;
    const char *message;
  } cases[] = {
      {"A.B", K_ENTER, "Illegal name for screen."},
      {"", K_ENTER, "Illegal name for screen."},
      {"noname", K_ENTER, "Named screen already exists."},
      {"Fine", K_ESC, nullptr},
  };
  for (auto &c : cases) {
    th_type(c.typed);
    p_scriptkey(c.endkey);
    int rc = run(s_createscreen);
    if (c.message) {
      // A refusal opens a message that waits for a key, and the script has none left; Esc returns
      // with no message.
      EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
      EXPECT_TRUE(showing(c.message)) << c.typed << "\n" << th_screen();
    } else {
      EXPECT_EQ(rc, TH_RETURNED);
    }
    EXPECT_EQ(u_scrsdefined, 1) << c.typed;
    EXPECT_EQ(u_scrptr, &u_screens[0]);
    EXPECT_EQ(u_changed, 0);
  }
}

TEST(Screens, DeleteMakesTheFollowingOrThePreviousCurrent) {
  th_reset();
  makescreens({"A", "B", "C"});
  u_scrptr = &u_screens[1];
  u_pageptr = &u_screens[1].pages[0];
  s_expandscreen();
  u_currx = 44;
  u_curry = 4;
  th_keys({K_ENTER});
  // B is deleted from the middle: C moves down to index 1 and becomes current there, so the index
  // stays while the screen behind it changes.
  EXPECT_EQ(run(s_delscreen), TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_STREQ(u_screens[0].name, "A");
  EXPECT_STREQ(u_screens[1].name, "C");
  EXPECT_EQ(u_scrptr, &u_screens[1]);
  expectconsistent();
  EXPECT_EQ(row(0).substr(0, 1), "C");
  EXPECT_EQ(u_changed, 1);
  /* C is the last entry: the one before it becomes current */
  th_keys({K_ENTER});
  EXPECT_EQ(run(s_delscreen), TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 1);
  EXPECT_EQ(u_scrptr, &u_screens[0]);
  expectconsistent();
  EXPECT_EQ(row(0).substr(0, 1), "A");
  EXPECT_EQ(u_currx, 44);
  EXPECT_EQ(u_curry, 4);
}

TEST(Screens, DeleteOnlyScreenKeepsItsComment) {
  th_reset();
  scrinfo *scr = u_scrptr;
  snprintf(scr->name, 9, "MAIN");
  snprintf(scr->comment, 51, "keep me");
  snprintf(scr->alias, 9, "AL");
  scr->genflags = 7;
  makepages(3, 2);
  // The only screen cannot be removed. It falls back to NONAME, flags 3 and one empty page, while
  // the comment and the alias stay.
  th_keys({K_ENTER});
  EXPECT_EQ(run(s_delscreen), TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 1);
  EXPECT_STREQ(scr->name, "NONAME");
  EXPECT_STREQ(scr->comment, "keep me");
  EXPECT_STREQ(scr->alias, "AL");
  EXPECT_EQ(scr->genflags, 3);
  EXPECT_EQ(scr->pagecount, 1);
  EXPECT_EQ(scr->curpage, 0);
  expectconsistent();
  EXPECT_EQ(u_pageptr->texts, nullptr);
  EXPECT_EQ(row(0), std::string(80, ' '));
}

TEST(Screens, DeleteAsksAndNoKeepsTheScreen) {
  th_reset();
  makescreens({"A", "B"});
  EXPECT_EQ(run(s_delscreen), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(showing("Delete Curent Screen?")) << th_screen();
  // Right reaches No here just as Left does in the page question.
  th_keys({K_RIGHT, K_ENTER});
  EXPECT_EQ(run(s_delscreen), TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_EQ(u_changed, 0);
}

TEST(Screens, Rename) {
  th_reset();
  makescreens({"ONE", "TWO"});
  struct {
    const char *typed;
    int endkey;
    const char *message, *want;
  } cases[] = {
      {"one", K_ENTER, "Named screen already exists.", "ONE"},
      {"two", K_ENTER, "Named screen already exists.", "ONE"},
      {"x y", K_ENTER, "Illegal name for screen.", "ONE"},
      {"Other", K_ESC, nullptr, "ONE"},
      {"Three", K_ENTER, nullptr, "Three"},
  };
  // The cases run on one model, so the refused and cancelled ones must leave ONE for the next;
  // only the last renames.
  for (auto &c : cases) {
    th_type(c.typed);
    p_scriptkey(c.endkey);
    int rc = run(s_renamescreen);
    if (c.message) {
      EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
      EXPECT_TRUE(showing(c.message)) << c.typed << "\n" << th_screen();
    } else {
      EXPECT_EQ(rc, TH_RETURNED);
    }
    EXPECT_STREQ(u_screens[0].name, c.want) << c.typed;
  }
  EXPECT_EQ(u_changed, 1);
  EXPECT_NE(th_line(25).find("Three"), std::string::npos) << th_line(25);
}

TEST(Screens, MoveToScreenShowsItsCurrentPage) {
  th_reset();
  makescreens({"A", "B"});
  scrinfo *b = &u_screens[1];
  b->pagecount = 2;
  b->pages[1] = pageinfo{};
  markpage(&b->pages[1], "B page 1");
  // B was left on its second page, so moving there must show that page and not its first.
  b->curpage = 1;
  setrow(5, "edit on A");
  u_currx = 70;
  u_curry = 22;
  EXPECT_EQ(run(s_movetoscreen), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(showing("Select Screen:")) << th_screen();
  th_keys({K_DOWN, K_ENTER});
  EXPECT_EQ(run(s_movetoscreen), TH_RETURNED);
  EXPECT_EQ(u_scrptr, b);
  EXPECT_EQ(u_pageptr, &b->pages[1]);
  EXPECT_EQ(row(0).substr(0, 8), "B page 1");
  // The edit on A was stored on leaving. It is second in the list because row 0 has text too.
  EXPECT_EQ(u_screens[0].pages[0].texts->next->row, 5);
  EXPECT_EQ(u_currx, 70);
  EXPECT_EQ(u_curry, 22);
  /* Esc changes nothing */
  th_keys({K_UP, K_ESC});
  EXPECT_EQ(run(s_movetoscreen), TH_RETURNED);
  EXPECT_EQ(u_scrptr, b);
}

TEST(Screens, EditComment) {
  th_reset();
  snprintf(u_scrptr->comment, 51, "old");
  // Moves to the end of the old comment, so that the typed text is added behind it.
  th_keys({K_END});
  th_type(" and new");
  th_keys({K_ESC});
  EXPECT_EQ(run(s_editcomment), TH_RETURNED);
  // The typing went into a copy that Esc throws away, so neither the comment nor u_changed is
  // touched.
  EXPECT_STREQ(u_scrptr->comment, "old");
  EXPECT_EQ(u_changed, 0);
  th_keys({K_END});
  th_type(" and new");
  th_keys({K_ENTER});
  EXPECT_EQ(run(s_editcomment), TH_RETURNED);
  EXPECT_STREQ(u_scrptr->comment, "old and new");
  EXPECT_EQ(u_changed, 1);
}

/* a field of page p at (col, row), the page's only one */
static fldinfo *pagefield(pageinfo *p, int col, int row, const char *name) {
  // Replaces the head of the page's field list, so a field that was there is no longer reached
  // from the page.
  return p->fields = th_newfield(col, row, 4, name);
}

TEST(Pages, RecordsUnderTheCursorNeverOutliveTheirPage) {
  /* the status line drawn with the new page describes what lies under the
  ** cursor there, never a record of the page that was left or freed */
  th_reset();
  makepages(2, 1);
  u_currx = 11;
  u_curry = 3;
  // The field is 4 wide and covers columns 10 to 13, so the cursor at column 11 lies on it.
  u_fldptr = pagefield(u_pageptr, 10, 3, "GONE->F");
  u_boxptr = th_addbox(0, 3, 30, 6);
  th_keys({K_ENTER});
  EXPECT_EQ(run(s_delpage), TH_RETURNED);
  EXPECT_EQ(u_fldptr, nullptr);
  EXPECT_EQ(u_boxptr, nullptr);
  EXPECT_EQ(th_line(25).find("GONE->F"), std::string::npos) << th_line(25);

  /* deleting a screen shows the next one with its own field at the cursor */
  th_reset();
  makescreens({"A", "B"});
  // Lies at the same place as A's field, so after the deletion the cursor must find this record
  // and not the freed one.
  fldinfo *kept = pagefield(&u_screens[1].pages[0], 10, 3, "KEPT->F");
  u_currx = 11;
  u_curry = 3;
  u_fldptr = pagefield(u_pageptr, 10, 3, "GONE->F");
  th_keys({K_ENTER});
  EXPECT_EQ(run(s_delscreen), TH_RETURNED);
  // B's page record moved from the second screen to the first, but its field list is taken over by
  // pointer, so the address from before still holds.
  EXPECT_EQ(u_fldptr, u_pageptr->fields);
  EXPECT_EQ(u_fldptr, kept) << "the moved screen keeps its field record";
  EXPECT_NE(th_line(25).find("KEPT->F"), std::string::npos) << th_line(25);

  /* paging away from a field leaves nothing named under the cursor */
  th_reset();
  makepages(2, 0);
  u_currx = 11;
  u_curry = 3;
  u_fldptr = pagefield(u_pageptr, 10, 3, "PAGE0->F");
  s_pagedown();
  // Page 1 has no field at the cursor, so the pointer becomes null even though the record on page
  // 0 still exists.
  EXPECT_EQ(u_fldptr, nullptr);
  EXPECT_EQ(th_line(25).find("PAGE0->F"), std::string::npos) << th_line(25);
}
