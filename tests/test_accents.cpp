/* test_accents.cpp: non-ASCII text.  Typed characters of code page 437
** (128 to 254) go onto the canvas and into the free-text items of forms
** and prompts, not into names; a character without a glyph is said so on
** the message line. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "design/field.h"
#include "design/model.h"
#include "design/pages.h"
#include "design/screen.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/misc.h"

namespace {

void utf8(const std::string &s) { p_scriptbytes(s.data(), s.size()); }

void design(void) {
  EXPECT_EQ(th_run([] {
              for (;;) s_designturn();
            }),
            P_EXIT_SCRIPTEND);
}

}  // namespace

TEST(Accents, TypedUtf8LandsOnTheCanvasAsCodePage437) {
  th_reset();
  s_expandscreen();
  utf8("Kunde: M\xc3\xbcller \xc3\xa9\xc3\xb1\xc2\xa3 \xe2\x95\x94\xe2\x96\x92");
  design();
  EXPECT_EQ(std::string(canvas[0], 20), "Kunde: M\x81ller \x82\xa4\x9c \xc9\xb1");
  EXPECT_EQ(th_text(1, 1, 20), "Kunde: M\xc3\xbcller \xc3\xa9\xc3\xb1\xc2\xa3 \xe2\x95\x94\xe2\x96\x92");
  EXPECT_EQ(u_currx, 20);
  EXPECT_EQ(u_canvasdirty, 1);
}

TEST(Accents, EveryByteFrom128To254IsTypedAnd255IsNot) {
  th_reset();
  s_expandscreen();
  /* 127 bytes: row 0 and the start of row 1 */
  for (int c = 128; c <= 254; c++) {
    if (c == 128 + 80) th_keys({K_ENTER});
    th_keys({c});
  }
  th_keys({255});
  design();
  for (int c = 128; c <= 254; c++) {
    int i = c - 128;
    EXPECT_EQ((unsigned char)canvas[i / 80][i % 80], c) << c;
  }
  EXPECT_EQ(canvas[1][47], ' ');
  EXPECT_EQ(u_currx, 47);
  /* and they survive the stored form of the row */
  s_compressscreen();
  memset(canvas, ' ', sizeof canvas);
  s_expandscreen();
  EXPECT_EQ((unsigned char)canvas[0][0], 128);
  EXPECT_EQ((unsigned char)canvas[1][46], 254);
}

TEST(Accents, ACharacterWithoutAGlyphIsSaidSoUntilTheNextKey) {
  th_reset();
  s_expandscreen();
  th_type("ab");
  design();
  std::string status = th_line(25);
  ASSERT_NE(status.find("NONAME"), std::string::npos);
  /* the euro sign: not typed, a message instead */
  utf8("\xe2\x82\xac");
  EXPECT_EQ(th_run([] { s_designturn(); }), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_line(25).find("no code page 437 glyph"), std::string::npos) << th_line(25);
  EXPECT_EQ(std::string(canvas[0], 3), "ab ");
  EXPECT_EQ(u_currx, 2);
  /* the next key puts the line back and is acted on */
  th_type("c");
  EXPECT_EQ(th_run([] { s_designturn(); }), TH_RETURNED);
  EXPECT_EQ(std::string(canvas[0], 3), "abc");
  EXPECT_EQ(th_line(25), status);

  /* in a prompt the same, and the text typed goes on */
  th_reset();
  char buf[51] = "";
  int key = 0;
  utf8("x\xe2\x82\xac\xc3\xa9");
  th_keys({K_ENTER});
  EXPECT_EQ(th_run([&] { key = m_popfield("Edit:", buf, 50, 50, M_ANYTEXT, 0); }), TH_RETURNED);
  EXPECT_EQ(key, K_ENTER);
  EXPECT_STREQ(buf, "x\x82");
  EXPECT_EQ(th_line(25).find("no code page 437 glyph"), std::string::npos);
}

TEST(Accents, FreeTextTakesThemNamesDoNot) {
  struct {
    const char *what;
    int kind;
    const char *want;
  } cases[] = {{"free text", M_ANYTEXT, "M\x81ller \xdb"},
               {"name", M_TEXT, "Mller "},
               {"digits", M_DIGITS, ""}};
  for (auto &c : cases) {
    th_reset();
    char buf[21] = "";
    utf8("M\xc3\xbcller \xe2\x96\x88");
    th_keys({K_ENTER});
    EXPECT_EQ(th_run([&] { m_popfield("T:", buf, 20, 20, c.kind, 0); }), TH_RETURNED);
    EXPECT_STREQ(buf, c.want) << c.what;
  }
  /* a field's message and the screen comment are free text; the screen
  ** name is a name */
  th_reset();
  fldinfo *f = th_addfield(10, 5, 8);
  th_cursorat(10, 5);
  for (int i = 0; i < 11; i++) th_keys({K_TAB});
  utf8("\"Stra\xc3\x9f" "e\"");
  th_keys({K_CTRLEND});
  ASSERT_EQ(th_run([] { s_editfield(); }), TH_RETURNED);
  EXPECT_STREQ(s_optstring(f->opts, 8), "\"Stra\xe1" "e\"");
  utf8("Gr\xc3\xbc\xc3\x9f" "e");
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { s_editcomment(); }), TH_RETURNED);
  EXPECT_STREQ(u_scrptr->comment, "Gr\x81\xe1" "e");
}
