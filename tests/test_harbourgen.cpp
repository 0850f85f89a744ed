/* test_harbourgen.cpp: the Harbour dialect of format-file generation */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/filemenu.h"
#include "design/model.h"
#include "files/fmtgen.h"
#include "tests/harness.h"
#include "ui/window.h"

namespace {

std::string hbfield(const fldinfo *f, int genflags = 2, const char *alias = "") {
  return th_capture([&](FILE *fp) { f_hbfield(fp, f, genflags, alias); });
}

std::string hbscreen(fmtcount *count = nullptr) {
  return th_capture([&](FILE *fp) { f_fmtscreenas(fp, u_scrptr, F_HARBOUR, count); });
}

}  // namespace

TEST(HarbourGen, ClausesOfAGet) {
  th_reset();
  u_def.fmtwidth = 250; /* no continuation in these cases */
  struct {
    int len, displen;
    std::vector<std::string> opts;
    const char *clauses;
  } cases[] = {
      /* picture, function and scroll width join in one picture */
      {10, 5, {}, "PICTURE \"@S5\" "},
      {10, 10, {"\"999\""}, "PICTURE \"999\" "},
      {10, 10, {"", "!"}, "PICTURE \"@!\" "},
      {10, 5, {"", "\"!\""}, "PICTURE \"@!S5\" "},
      {10, 5, {"\"999\"", "\"!\""}, "PICTURE \"@!S5 999\" "},
      {10, 5, {"\"@K 999\"", "\"!\""}, "PICTURE \"@K!S5 999\" "},
      {10, 5, {"\"@!\""}, "PICTURE \"@!S5\" "},
      /* an expression among them makes a concatenation */
      {10, 5, {"cPic", "\"!\""}, "PICTURE \"@\" + ( \"!\" ) + \"S5\" + \" \" + ( cPic ) "},
      {10, 6, {"", "cFun"}, "PICTURE \"@\" + ( cFun ) + \"S6\" "},
      /* the scroll width once; letters Harbour's GET lacks left out */
      {10, 5, {"\"@S5\""}, "PICTURE \"@S5\" "},
      {10, 5, {"", "\"!S3\""}, "PICTURE \"@!S5\" "},
      {10, 10, {"", "\"T\""}, "\n* FUNCTION \"T\""},
      {10, 10, {"\"XXX\"", "\"TI!\""}, "PICTURE \"@! XXX\" \n* FUNCTION \"TI!\""},
      {10, 10, {"", "M A,B,C"}, "\n* FUNCTION M A,B,C"},
      /* a template longer than the field is cut to it */
      {5, 5, {"\"9999999999\""}, "PICTURE \"99999\" "},
      {5, 5, {"\"@K 9999999\""}, "PICTURE \"@K 99999\" "},
      /* literals that R inserts are shown, not stored: the positions
      ** count, and a scroll width only where fewer cells show */
      {10, 14, {"\"@R (###) ###-####\""}, "PICTURE \"@R (###) ###-####\" "},
      {10, 10, {"\"@R (###) ###-####\""}, "PICTURE \"@RS10 (###) ###-####\" "},
      {10, 14, {"\"(###) ###-####\"", "\"R\""}, "PICTURE \"@R (###) ###-####\" "},
      {10, 15, {"\"@R (###) ###-####-##\""}, "PICTURE \"@R (###) ###-####-\" "},
      /* range, valid and error become one check */
      /* a range refused without an error text shows the range allowed */
      {10, 10, {"", "", "1", "9"},
       "VALID CUST->NAME >= 1 .AND. CUST->NAME <= 9 .OR. ( hb_DispOutAt( 24, 0, PadC( \"Range: "
       "\" + AllTrim( hb_ValToStr( 1 ) ) + \" to \" + AllTrim( hb_ValToStr( 9 ) ), 80 ) ), .F. ) "},
      {10, 10, {"", "", "0"},
       "VALID CUST->NAME >= 0 .OR. ( hb_DispOutAt( 24, 0, PadC( \"Range: at least \" + "
       "AllTrim( hb_ValToStr( 0 ) ), 80 ) ), .F. ) "},
      {10, 10, {"", "", "", "100"},
       "VALID CUST->NAME <= 100 .OR. ( hb_DispOutAt( 24, 0, PadC( \"Range: at most \" + "
       "AllTrim( hb_ValToStr( 100 ) ), 80 ) ), .F. ) "},
      {10, 10, {"", "", "Date()-5", "'Z'", "", "'no'"},
       "VALID CUST->NAME >= ( Date()-5 ) .AND. CUST->NAME <= 'Z' .OR. ( hb_DispOutAt( 24, 0, "
       "PadC( 'no', 80 ) ), .F. ) "},
      /* with a check of its own and its error text, each part says its
      ** own reason: a value out of range is not said to fail the check */
      {10, 10, {"", "", "1", "", "X > 0 .OR. Y", "'no'"},
       "VALID ( CUST->NAME >= 1 .OR. ( hb_DispOutAt( 24, 0, PadC( \"Range: at least \" + "
       "AllTrim( hb_ValToStr( 1 ) ), 80 ) ), .F. ) ) .AND. ( ( X > 0 .OR. Y ) .OR. ( "
       "hb_DispOutAt( 24, 0, PadC( 'no', 80 ) ), .F. ) ) "},
      {10, 10, {"", "", "", "", "!Empty(X)", "\"Needed\""},
       "VALID ( !Empty(X) ) .OR. ( hb_DispOutAt( 24, 0, PadC( \"Needed\", 80 ) ), .F. ) "},
      {10, 10, {"", "", "", "", "", "", ".T.", "", "\"Type it\"", "COLOR \"W+/B\""},
       "WHEN .T. MESSAGE \"Type it\" COLOR \"W+/B\" "},
      /* a dBASE date {mm/dd/yy} would be an array: it becomes CToD(),
      ** braces of Harbour's own (code blocks, arrays, text) stay */
      {10, 10, {"", "", "{01/01/90}", "{ 12/31/1999 }", "", "'no'"},
       "VALID CUST->NAME >= ( CToD( \"01/01/90\" ) ) .AND. CUST->NAME <= ( CToD( \"12/31/1999\" ) ) "
       ".OR. ( hb_DispOutAt( 24, 0, PadC( 'no', 80 ) ), .F. ) "},
      {10, 10, {"", "", "", "", "X > {1.2.90} .AND. Eval( {|| \"{1/2/3}\" } ) .AND. {1, 2}[1] = 1"},
       "VALID ( X > CToD( \"1.2.90\" ) .AND. Eval( {|| \"{1/2/3}\" } ) .AND. {1, 2}[1] = 1 ) "},
      {10, 10, {"", "", "", "", "", "", "Date() > {1-1-2000}"},
       "WHEN Date() > CToD( \"1-1-2000\" ) "},
  };
  for (auto &c : cases) {
    fldinfo f;
    memset(&f, 0, sizeof f);
    snprintf(f.name, sizeof f.name, "CUST->NAME");
    f.row = 1;
    f.col = 2;
    f.len = (unsigned char)c.len;
    f.displen = (unsigned char)c.displen;
    f.opts = c.opts.empty() ? nullptr : th_mkopts(c.opts);
    EXPECT_EQ(hbfield(&f), std::string("@ 01, 02 GET CUST->NAME ") + c.clauses + "\n")
        << c.clauses;
    if (f.opts) m_free(f.opts);
  }
  u_def.fmtwidth = 2000;
  /* a memo's text is longer than its field: its cells are always said;
  ** it is edited in a padded copy, and in a window when it has lines */
  for (int displen : {10, 6}) {
    fldinfo f;
    memset(&f, 0, sizeof f);
    snprintf(f.name, sizeof f.name, "CUST->NOTES");
    f.type = 'M';
    f.row = 20;
    f.col = 60;
    f.len = 10;
    f.displen = (unsigned char)displen;
    char when[512], cargo[512], block[512];
    f_hbmemowhen(when, sizeof when, "CUST->NOTES", &f);
    f_hbmemocargo(cargo, sizeof cargo, "CUST->NOTES", &f);
    f_hbmemoblock(block, sizeof block, "CUST->NOTES");
    EXPECT_EQ(hbfield(&f), "@ 20, 60 GET CUST->NOTES PICTURE \"@S" + std::to_string(displen) +
                               "\" WHEN " + when + " " + cargo + " " + block + " \n");
    /* the window stays on the design area */
    EXPECT_EQ(std::string(cargo).rfind("SEND cargo := { 15, 38, 23, 79, ", 0), 0u) << cargo;
    EXPECT_EQ(std::string(block).rfind("SEND block := {| x, h | ", 0), 0u);
  }
  /* the user's own WHEN comes first */
  fldinfo f;
  memset(&f, 0, sizeof f);
  snprintf(f.name, sizeof f.name, "CUST->NOTES");
  f.type = 'M';
  f.len = f.displen = 10;
  f.opts = th_mkopts({"", "", "", "", "", "", "lEdit"});
  EXPECT_NE(hbfield(&f).find("WHEN ( lEdit ) .AND. ( !( Chr( 10 ) $ CUST->NOTES )"),
            std::string::npos);
  m_free(f.opts);
}

TEST(HarbourGen, WhatHarbourCannotTakeStaysAsCommentLines) {
  th_reset();
  fldinfo f;
  memset(&f, 0, sizeof f);
  snprintf(f.name, sizeof f.name, "M->TOTAL");
  f.row = 3;
  f.col = 4;
  f.len = f.displen = 8;
  /* a SAY takes only the picture and a colour */
  f.action = 1;
  f.opts = th_mkopts({"\"9999\"", "", "1", "9", "X>0", "'bad'", ".T.", "5", "'msg'",
                   "COLOR \"R/W\"", "LOCK"});
  EXPECT_EQ(hbfield(&f, 1),
            "@ 03, 04 SAY M->TOTAL PICTURE \"9999\" COLOR \"R/W\" \n"
            "* RANGE 1 ,9\n"
            "* VALID X>0\n"
            "* ERROR 'bad'\n"
            "* WHEN .T.\n"
            "* DEFAULT 5\n"
            "* MESSAGE 'msg'\n"
            "* OTHER LOCK\n");
  m_free(f.opts);
  /* a GET keeps its default, and an error text with nothing to check */
  f.action = 0;
  f.opts = th_mkopts({"", "", "", "", "", "'bad'", "", "\"N\""});
  EXPECT_EQ(hbfield(&f, 1), "@ 03, 04 GET M->TOTAL \n* ERROR 'bad'\n* DEFAULT \"N\"\n");
  m_free(f.opts);
}

TEST(HarbourGen, NamesAndContinuations) {
  th_reset();
  fldinfo f;
  memset(&f, 0, sizeof f);
  snprintf(f.name, sizeof f.name, "CUST->NAME");
  f.len = f.displen = 10;
  /* override with an empty alias: no prefix at all */
  EXPECT_EQ(hbfield(&f, 4, ""), "@ 00, 00 GET NAME \n");
  EXPECT_EQ(hbfield(&f, 4, "SALES"), "@ 00, 00 GET SALES->NAME \n");
  /* a clause that would pass the line width starts a continuation line;
  ** empty clauses never do */
  std::string v50(50, 'V');
  f.opts = th_mkopts({"\"XXXXXXXXXX\"", "", "", "", v50});
  EXPECT_EQ(hbfield(&f, 0),
            "@ 00, 00 GET NAME PICTURE \"XXXXXXXXXX\"  ;\n    VALID ( " + v50 + " ) \n");
  m_free(f.opts);
}

TEST(HarbourGen, TextDelimiters) {
  struct {
    const char *text, *written;
  } cases[] = {
      {"plain", "\"plain\""},
      {"Say \"hi\"", "'Say \"hi\"'"},
      {"it's \"x\"", "[it's \"x\"]"},
      {"a\"b'c]d", "\"a\" + '\"' + \"b'c]d\""},
      {"\"']", "'\"' + \"']\""},
  };
  for (auto &c : cases) {
    char out[200];
    f_hbliteral(out, sizeof out, c.text, (int)strlen(c.text));
    EXPECT_STREQ(out, c.written) << c.text;
  }
  /* a cut literal still closes */
  char small[8];
  f_hbliteral(small, sizeof small, "abcdefghij", 10);
  EXPECT_STREQ(small, "\"abcde\"");
}

TEST(HarbourGen, PagesClearAndWaitForThemselves) {
  th_reset();
  memcpy(&canvas[0][0], "Page one", 8);
  u_canvasdirty = 1;
  th_addfield(9, 0, 5, "CUST->A", 5);
  th_addbox(0, 1, 79, 23, 1);
  s_compressscreen();
  scrinfo *s = u_scrptr;
  s->pages[1] = pageinfo{};
  s->pagecount = 2;
  s->curpage = 1;
  u_pageptr = &s->pages[1];
  s_blankscreencpy();
  memcpy(&canvas[5][3], "only text", 9);
  u_canvasdirty = 1;
  fmtcount c = {-1, -1, -1};
  EXPECT_EQ(hbscreen(&c),
            "#include \"inkey.ch\"\n"
            "__mvPrivate( \"TELAR_SB\" )\n"
            "__mvPut( \"TELAR_SB\", Set( _SET_SCOREBOARD, .F. ) )\n"
            "DO WHILE .T.\n"
            "CLS\n"
            "@ 00, 00 SAY \"Page one\"\n"
            "@ 00, 09 GET CUST->A \n"
            "@ 01, 00 TO 23, 79 DOUBLE\n"
            "READ\n"
            "IF LastKey() == K_PGUP\n"
            "LOOP\n"
            "ENDIF\n"
            "IF LastKey() == K_ESC .OR. LastKey() == K_CTRL_W\n"
            "EXIT\n"
            "ENDIF\n"
            "CLS\n"
            "@ 05, 03 SAY \"only text\"\n"
            "Inkey( 0 )\n"
            "IF LastKey() != K_PGUP\n"
            "EXIT\n"
            "ENDIF\n"
            "ENDDO\n"
            "Set( _SET_SCOREBOARD, __mvGet( \"TELAR_SB\" ) )\n");
  EXPECT_EQ(c.pages, 2);
  EXPECT_EQ(c.fields, 1);
  EXPECT_EQ(c.boxes, 1);
  char msg[80];
  f_countmsg(msg, sizeof msg, "CUSTEDIT.FMT", &c);
  EXPECT_STREQ(msg, "CUSTEDIT.FMT: 2 pages, 1 field, 1 box");
  /* the screen's own choice decides for Gen FMT */
  s->dialect = F_HARBOUR;
  EXPECT_EQ(th_capture([&](FILE *fp) { f_fmtscreen(fp, s); }), hbscreen());

  /* an empty last page (a file that ended with READ) makes no page; one
  ** page alone needs no loop */
  s->pages[2] = pageinfo{};
  s->pagecount = 3;
  std::string two = hbscreen(&c);
  EXPECT_EQ(c.pages, 2);
  s->pagecount = 2;
  EXPECT_EQ(two, hbscreen());
  s->pagecount = 1;
  u_pageptr = &s->pages[0];
  s->curpage = 0;
  EXPECT_EQ(hbscreen(),
            "__mvPrivate( \"TELAR_SB\" )\n"
            "__mvPut( \"TELAR_SB\", Set( _SET_SCOREBOARD, .F. ) )\n"
            "CLS\n"
            "@ 00, 00 SAY \"Page one\"\n"
            "@ 00, 09 GET CUST->A \n"
            "@ 01, 00 TO 23, 79 DOUBLE\n"
            "READ\n"
            "Set( _SET_SCOREBOARD, __mvGet( \"TELAR_SB\" ) )\n");
}
