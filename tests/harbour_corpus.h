/* harbour_corpus.h: the corpus of designs that the Harbour tests generate,
** compile, run and import again */
#ifndef harbour_corpus_h
#define harbour_corpus_h

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "design/field.h"
#include "design/model.h"
#include "tests/harness.h"
#include "ui/window.h"

namespace corpus {

/* the fields the program's tables and variables hold, and what each
** shows at run time: the test program fills every value so that its
** display is known */
struct column {
  const char *name;
  char type;
  int len;
  const char *shown; /* the display, cut to the display length */
};
inline const column cust[] = {
    {"NAME", 'C', 20, "####################"}, {"AGE", 'N', 3, "999"},
    {"BORN", 'D', 8, "12/31/99"},               {"OK", 'L', 1, "T"},
    {"NOTES", 'M', 10, "##########"},
};
inline const column mem[] = {
    {"MNAME", 'C', 10, "##########"}, {"MCOUNT", 'N', 5, "99999"},
    {"MDAY", 'D', 8, "12/31/99"},     {"MFLAG", 'L', 1, "T"},
};

// Only the part after "->" is compared, so CUST->NAME and SALES->NAME both give the NAME column.
// cust is searched before mem, so a name must not stand in both with different types. An unknown
// name gives nullptr, which field() does not test for.
inline const column *findcol(const char *name) {
  const char *f = strstr(name, "->");
  f = f ? f + 2 : name;
  for (auto &c : cust)
    if (strcmp(c.name, f) == 0) return &c;
  for (auto &c : mem)
    if (strcmp(c.name, f) == 0) return &c;
  return nullptr;
}

// Copies the characters without the terminating zero straight into the canvas. The caller keeps
// col plus length within the row; nothing here cuts the text.
inline void text(int row, int col, const char *t) {
  memcpy(&canvas[row][col], t, strlen(t));
  u_canvasdirty = 1;
}

// A displen of 0 means the full column length: CUST->NAME shows 20 characters by default and 8
// when 8 is given. Type and data length come from the column tables, so a design cannot disagree
// with them.
inline fldinfo *field(int row, int col, const char *name, int action = 0, int displen = 0,
               std::vector<std::string> opts = {}, int aliasopt = 0) {
  const column *c = findcol(name);
  fldinfo *f = th_addfield(col, row, displen ? displen : c->len, name, c->len);
  f->type = c->type;
  f->action = (unsigned char)action;
  f->aliasopt = (unsigned char)aliasopt;
  if (!opts.empty()) f->opts = th_mkopts(opts);
  return f;
}

// Takes column before row for both corners, unlike text() and field(), which take the row first.
inline void box(int l, int t, int r, int b, int style) { th_addbox(l, t, r, b, style); }

/* a new screen, current, with its label on row 23 so that no two pages
** look alike */
inline void screen(const char *name, int genflags = 3, const char *alias = "") {
  // Stores the text still on the canvas into the page being left; this must come before u_pageptr
  // moves and the canvas is blanked.
  s_compressscreen();
  scrinfo *s = &u_screens[u_scrsdefined];
  // The start-up model already has one screen. While that is empty the first design takes it over;
  // later ones use the next slot and raise the count.
  if (u_scrsdefined == 1 && u_screens[0].pages[0].texts == nullptr &&
      u_screens[0].pages[0].fields == nullptr && u_screens[0].pages[0].boxes == nullptr)
    s = &u_screens[0];
  else
    u_scrsdefined++;
  // Initialise first, as the flags and alias set below must be the last values written.
  s_initscr(s, name, "");
  s->genflags = (unsigned char)genflags;
  snprintf(s->alias, sizeof s->alias, "%s", alias);
  u_scrptr = s;
  u_pageptr = &s->pages[0];
  s_blankscreencpy();
  text(23, 60, (std::string(name) + " page 1").c_str());
}

inline void page() {
  s_compressscreen();
  scrinfo *s = u_scrptr;
  s->pages[s->pagecount] = pageinfo{};
  // curpage takes the old count, which is the index of the new page: with one page it becomes 1
  // and pagecount 2, so the label reads "page 2".
  s->curpage = s->pagecount++;
  u_pageptr = &s->pages[s->curpage];
  s_blankscreencpy();
  text(23, 60, (std::string(s->name) + " page " + std::to_string(s->pagecount)).c_str());
}

/* Every clause alone and together, every field and variable type, every
** alias option and generation flag, boxes of every size, pages with and
** without GET, text with quotes and code page 437 glyphs. */
inline void buildcorpus() {
  screen("TEXTS");
  text(0, 0, "Top left");
  // Eight characters from column 72 end in column 79, the last one of an 80 column row.
  text(0, 72, "TopRight");
  text(2, 4, "Say \"hi\" to all");
  text(3, 4, "it's \"quoted\"");
  // Holds every string delimiter of the language, so no single literal can carry this text whole.
  text(4, 4, "all three: \" ' ] [");
  text(5, 4, "[brackets] and 'single'");
  text(7, 4, "Gl\x82hwein M\x81ller Espa\xa4ol \x9c 5 \xab\xbb \xf1 \xab\xac \xa8");
  text(8, 4, "\xb0\xb1\xb2\xdb \xc4\xb3\xcd\xba \xda\xbf\xc0\xd9 \xc9\xbb\xc8\xbc");
  text(10, 2, "inner   spaces    kept");
  text(22, 0, "x");

  screen("BOXES");
  // Stops at row 22 to leave the label on row 23 alone.
  box(0, 0, 79, 22, 1);
  // Two by two cells: corners only, with no edge between them and no inside. The next box, three
  // by three, has an inside of one cell.
  box(2, 2, 3, 3, 0);
  box(6, 2, 8, 4, 1);
  box(10, 2, 40, 10, 0);
  text(5, 12, "inside a box");
  box(42, 2, 77, 3, 1);
  page();
  // The bottom edge runs along row 23, where the page label stands, so text and box share cells
  // here.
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
  // Options are told apart by their position, counted from 0, and empty strings hold the places
  // before the one wanted. Slots 2 and 3 are the lower and upper bound, 4 a condition, 5 its error
  // text, 8 the message and 9 the colour.
  field(0, 0, "CUST->NAME", 0, 0, {"\"@!\""});
  field(1, 0, "CUST->NAME", 0, 0, {"", "\"!\""});
  field(2, 0, "CUST->NAME", 0, 8);
  field(3, 0, "CUST->NAME", 0, 8, {"", "\"!\""});
  // The same slot as the row above, but with a bare ! instead of a quoted one.
  field(4, 0, "CUST->NAME", 0, 8, {"", "!"});
  field(5, 0, "CUST->NAME", 0, 6, {"\"@K\"", "\"!\""});
  // A lower bound alone, then an upper bound alone, then both, since each may be missing without
  // the other.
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
  // Slots 0 and 1 may hold expressions as well as literals; this row and the next use function
  // calls there.
  field(21, 0, "CUST->NAME", 0, 8, {"Replicate( \"X\", 20 )", "\"!\""});
  field(22, 0, "CUST->NAME", 0, 6, {"", "Chr( 33 )"});
  text(20, 0, "clauses alone and together");

  screen("SAYS");
  // A SAY that carries options meant for a GET too. Slot 10 stays empty so that LOCK lands in slot
  // 11, the last.
  field(1, 5, "CUST->NAME", 1, 8,
        {"\"@!\"", "\"!\"", "\"A\"", "\"Z\"", "!Empty( CUST->NAME )", "'bad'", ".T.", "\"d\"",
         "\"m\"", "COLOR \"W+/B\"", "", "LOCK"});
  field(2, 5, "M->MCOUNT", 1, 0, {"\"99999\"", "", "1", "", "", "", "", "5"});
  text(3, 5, "a GET next to the SAYs");
  field(4, 5, "CUST->AGE");

  screen("LONG");
  // 15 characters up to the opening quote, 44 x and the closing quote make 60.
  std::string v60 = "CUST->NAME <> \"" + std::string(44, 'x') + "\"";
  field(1, 2, "CUST->NAME", 0, 0,
        {"\"" + std::string(20, 'X') + "\"", "", "\"" + std::string(30, 'A') + "\"",
         "\"" + std::string(20, 'Z') + "\"", v60, "\"" + std::string(70, 'e') + "\"", ".T.",
         "", "\"" + std::string(60, 'm') + "\""});
  // The condition is 40 + 13 + 40 = 93 characters long, on a field that starts at column 70.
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
  // With the default of 3 used by the earlier screens, the screens from here to OVERNONE bring in
  // every genflags value from 0 to 7.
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
  screen("GF5", 5, "CUST");
  field(1, 1, "SALES->NAME");
  field(2, 1, "CUST->OK", 1);
  screen("GF6", 6, "SALES");
  field(1, 1, "CUST->AGE");
  // Flag value 4 with an empty alias: the case where there is no name to put in place of CUST.
  screen("OVERNONE", 4, "");
  field(1, 1, "CUST->NAME");
  field(2, 1, "CUST->BORN");
  screen("ALIASOPT", 0);
  // genflags is 0 for this screen, so what differs between its fields is their own aliasopt, 1 to
  // 3.
  field(1, 1, "CUST->NAME", 0, 0, {}, 1);
  field(2, 1, "M->MNAME", 0, 0, {}, 1);
  field(3, 1, "CUST->AGE", 0, 0, {}, 2);
  field(4, 1, "M->MDAY", 0, 0, {}, 2);
  field(5, 1, "M->MFLAG", 0, 0, {}, 3);

  /* the run-time check: message, range and error text */
  screen("VALCHECK");
  text(1, 1, "Count:");
  // The picture accepts five digits but the bounds are 1 and 9, so an entry such as 10 fits the
  // picture and still fails the range.
  field(1, 8, "M->MCOUNT", 0, 0,
        {"\"99999\"", "", "1", "9", "", "\"Out of range\"", "", "", "\"Count please\""});
  // No screen() or page() call follows to store the last page, so it is done here.
  s_compressscreen();
}

}  // namespace corpus

#endif
