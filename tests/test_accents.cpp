/* test_accents.cpp: non-ASCII text.  Typed characters of code page 437
** (128 to 254) go onto the canvas and into the free-text items of forms
** and prompts, not into names; a character without a glyph is said so on
** the message line.  Imported UTF-8 files come in as code page 437, other
** files byte for byte, tabs as blanks to the next multiple of 8. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "cmd/design.h"
#include "cmd/fieldcmd.h"
#include "cmd/filemenu.h"
#include "cmd/pagescr.h"
#include "design/field.h"
#include "design/lineops.h"
#include "design/model.h"
#include "design/pages.h"
#include "design/screen.h"
#include "files/fmtimport.h"
#include "files/text.h"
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

namespace {

/* the whole of a file read through f_textdecode */
std::string decoded(const std::string &bytes, long *unmapped = nullptr) {
  th_writefile("IN.TXT", bytes);
  FILE *fp = fopen("IN.TXT", "r");
  EXPECT_NE(fp, nullptr);
  if (!fp) return "";
  FILE *s = f_textdecode(fp, unmapped);
  std::string out;
  int c;
  while ((c = getc(s)) != EOF) out += (char)c;
  fclose(s);
  return out;
}

std::string row(int y, int n) { return std::string(canvas[y], (size_t)n); }

}  // namespace

TEST(Accents, FilesAreReadAsUtf8OnlyWhenTheyAreUtf8) {
  th_reset();
  struct {
    const char *what;
    std::string in, out;
    long unmapped;
  } cases[] = {
      {"UTF-8", "Kunde: M\xc3\xbcller \xe2\x95\x90\n", "Kunde: M\x81ller \xcd\n", 0},
      {"UTF-8, no glyph", "5 \xe2\x82\xac, 2 \xf0\x9f\x98\x80\n", "5 ?, 2 ?\n", 2},
      {"byte-order mark dropped", "\xef\xbb\xbfM\xc3\xbc", "M\x81", 0},
      {"no-break space", "a\xc2\xa0" "b", "a b", 0},
      {"code page 437 stays", "M\x81ller \xcd\xcd", "M\x81ller \xcd\xcd", 0},
      {"ASCII stays", "plain\r\ntext\x1a", "plain\r\ntext\x1a", 0},
      {"overlong is no UTF-8", "\xc0\xaf\xc3\xbc", "\xc0\xaf\xc3\xbc", 0},
      {"surrogate is no UTF-8", "\xed\xa0\x80\xc3\xbc", "\xed\xa0\x80\xc3\xbc", 0},
      {"cut at the end is no UTF-8", "\xc3\xbc\xc3", "\xc3\xbc\xc3", 0},
      {"tabs", "\tab\tc\n1234567\tx\t\n", "        ab      c\n1234567 x       \n", 0},
      {"tabs in UTF-8 count characters", "\xc3\xbc\tx", "\x81       x", 0},
  };
  for (auto &c : cases) {
    long unmapped = -1;
    EXPECT_EQ(decoded(c.in, &unmapped), c.out) << c.what;
    EXPECT_EQ(unmapped, c.unmapped) << c.what;
  }
  /* a character across the reader's 4096-byte blocks */
  std::string big(4095, 'a');
  EXPECT_EQ(decoded(big + "\xc3\xbc" + big), big + "\x81" + big);
  EXPECT_EQ(decoded(big + "\xc3\xbc" + big + "\xff"), big + "\xc3\xbc" + big + "\xff");
}

TEST(Accents, ImportTextShowsTodaysFiles) {
  th_reset();
  th_writefile("NOTE.TXT",
               "Kunde: M\xc3\xbcller\n\tStra\xc3\x9f" "e 5\nPreis: 5 \xe2\x82\xac\n");
  th_type("NOTE.TXT");
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { s_importtext(); }), TH_RETURNED);
  EXPECT_EQ(row(0, 14), "Kunde: M\x81ller ");
  EXPECT_EQ(row(1, 16), "        Stra\xe1" "e 5");
  EXPECT_EQ(row(2, 11), "Preis: 5 ? ");
  EXPECT_EQ(th_text(1, 1, 13), "Kunde: M\xc3\xbcller");
  EXPECT_NE(th_line(25).find("1 character without a glyph read as '?'"), std::string::npos)
      << th_line(25);
  /* a code page 437 file as before, without a message */
  th_reset();
  th_writefile("OLD.TXT", "M\x81ller\tx\n");
  th_type("OLD.TXT");
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { s_importtext(); }), TH_RETURNED);
  EXPECT_EQ(row(0, 10), "M\x81ller  x ");
  EXPECT_EQ(th_line(25).find("glyph"), std::string::npos);
}

TEST(Accents, ImportFmtReadsUtf8AndLogsCharactersWithoutAGlyph) {
  th_reset();
  th_writefile("KUNDE.FMT", "@ 01, 02 SAY \"Kunde: M\xc3\xbcller\"\n@ 02, 02 SAY \"\xe2\x82\xac\"\n");
  th_type("KUNDE");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run(f_importfmt), TH_RETURNED);
  EXPECT_EQ(std::string(canvas[1] + 2, 13), "Kunde: M\x81ller");
  EXPECT_EQ(canvas[2][2], '?');
  std::string log = th_readfile("KUNDE.ERR");
  EXPECT_NE(log.find("Warning: 1 character without a code page 437 glyph was read as '?'."), std::string::npos) << log;
  /* all of it has a glyph: no log */
  th_reset();
  th_writefile("K2.FMT", "@ 01,\t02 SAY \"\xc3\xa9t\xc3\xa9\"\n");
  th_type("K2");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run(f_importfmt), TH_RETURNED);
  EXPECT_EQ(std::string(canvas[1] + 2, 3), "\x82t\x82");
  EXPECT_FALSE(th_exists("K2.ERR"));
}
