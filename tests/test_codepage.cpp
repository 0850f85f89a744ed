/* test_codepage.cpp: the code page tables against the C library's
** converters, every byte of every page both ways, and the one UTF-8
** decoder. */
#include <errno.h>
#include <iconv.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "app/config.h"
#include "app/main.h"
#include "cmd/design.h"
#include "cmd/filemenu.h"
#include "cmd/sysmenu.h"
#include "design/block.h"
#include "design/model.h"
#include "design/screen.h"
#include "design/undo.h"
#include "files/fmtgen.h"
#include "files/fmtimport.h"
#include "files/project.h"
#include "harness.h"
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "design/undo.h"
#include "ui/canvas.h"
#include "ui/misc.h"
#include "ui/window.h"

/* the character iconv makes of byte c in page `name`, 0 when it refuses */
static unsigned long iconvchar(const char *name, unsigned char c) {
  iconv_t cd = iconv_open("UTF-32LE", name);
  if (cd == (iconv_t)-1) return (unsigned long)-1;
  char in[1] = {(char)c};
  unsigned char out[8] = {0};
  char *ip = in, *op = (char *)out;
  size_t il = 1, ol = sizeof out;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == (size_t)-1 || ol != 4) return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | (unsigned long)out[3] << 24;
}

TEST(CodePage, EveryByteOfEveryPageAgreesWithIconvBothWays) {
  for (int page = 0; page < P_NCP; page++) {
    std::string name = "CP" + std::to_string(p_cpnumber(page));
    /* the C library ships these converters: without one the tables are unchecked */
    ASSERT_NE(iconvchar(name.c_str(), 'A'), (unsigned long)-1) << "no converter for " << name;
    int defined = 0;
    for (int c = 0x20; c < 0x100; c++) {
      if (c == 0x7F) continue; /* shown as the PC glyph, not converted */
      unsigned long u = iconvchar(name.c_str(), (unsigned char)c);
      SCOPED_TRACE(name + " byte " + std::to_string(c));
      ASSERT_EQ(p_cpchar(page, (unsigned char)c), u);
      /* the glyph is that character in UTF-8 ('?' for an undefined byte) */
      char want[5] = {0};
      want[p_utf8encode(u ? u : '?', want)] = 0;
      EXPECT_STREQ(p_cpglyph(page, (unsigned char)c), want);
      if (!u) {
        EXPECT_EQ(p_cpbyte(page, '?'), '?');
        continue;
      }
      defined++;
      /* and back: the no-break space (0xFF in each page) is a blank */
      EXPECT_EQ(p_cpbyte(page, u), c == 0xFF ? ' ' : c);
      EXPECT_TRUE(p_cphasglyph(page, u));
    }
    EXPECT_GE(defined, 0xE0 - 1 - 3);
  }
}

TEST(CodePage, CharactersOutsideAPageHaveNoByte) {
  struct {
    int page;
    unsigned long u;
    int byte;
  } cases[] = {
      {P_CP437, 0x0103, 0},    /* ă */
      {P_CP437, 0x20AC, 0},    /* € */
      {P_CP852, 0x0103, 0xC7}, /* ă */
      {P_CP852, 0x0110, 0xD1}, /* Đ */
      {P_CP852, 0x0142, 0x88}, /* ł */
      {P_CP852, 0x00E3, 0},    /* ã */
      {P_CP850, 0x00E3, 0xC6}, /* ã */
      {P_CP850, 0x0142, 0},
      {P_CP857, 0x015F, 0x9F}, /* ş */
      {P_CP866, 0x0416, 0x86}, /* Ж */
      {P_CP866, 0x00E9, 0},
      {P_CP866, 0x2500, 0xC4}, /* frames are in every page */
      {P_CP850, 0x10FFFF, 0},
      {P_CP852, 'a', 'a'},
  };
  for (auto &k : cases) {
    EXPECT_EQ(p_cpbyte(k.page, k.u), k.byte) << p_cpnumber(k.page) << " U+" << std::hex << k.u;
    EXPECT_EQ(p_cphasglyph(k.page, k.u), k.byte != 0);
  }
}

TEST(CodePage, HarbourNamesFindTheirPages) {
  struct {
    const char *name;
    int number;
  } cases[] = {{"EN", 437},    {"PT850", 850}, {"de850", 850}, {"ES850", 850}, {"FR850", 850},
               {"IT850", 850}, {"PL852", 852}, {"CS852", 852}, {"HU852", 852}, {"RO852", 852},
               {"TR857", 857}, {"RU866", 866}};
  for (auto &k : cases) {
    int i = p_cpfind(k.name);
    ASSERT_GE(i, 0) << k.name;
    EXPECT_EQ(p_cpnumber(p_cpnames[i].page), k.number) << k.name;
  }
  EXPECT_EQ(p_cpfind("EN"), 0);
  EXPECT_EQ(p_cpfind("UTF8EX"), -1);
  EXPECT_EQ(p_cpfind(""), -1);
  EXPECT_EQ(p_cpfind(nullptr), -1);
}

TEST(Utf8, DecoderTakesWellFormedSequencesOnly) {
  struct {
    const char *bytes;
    int n, len;
    unsigned long u;
  } cases[] = {
      {"A", 1, 1, 'A'},
      {"\xc3\xa9", 2, 2, 0xE9},
      {"\xe2\x82\xac", 3, 3, 0x20AC},
      {"\xf0\x9f\x98\x80", 4, 4, 0x1F600},
      {"\xf4\x8f\xbf\xbf", 4, 4, 0x10FFFF},
      {"\xc3\xa9X", 3, 2, 0xE9},
      {"\xc3", 1, P_UTF8CUT, 0},       /* cut short */
      {"\xe2\x82", 2, P_UTF8CUT, 0},
      {"\xf0\x9f\x98", 3, P_UTF8CUT, 0},
      {"", 0, P_UTF8CUT, 0},
      {"\x80", 1, 0, 0},               /* stray continuation */
      {"\xc0\xaf", 2, 0, 0},           /* overlong */
      {"\xc1\xbf", 2, 0, 0},
      {"\xe0\x80\xaf", 3, 0, 0},
      {"\xe0\x80", 2, 0, 0},           /* overlong even when cut */
      {"\xf0\x8f\xbf\xbf", 4, 0, 0},
      {"\xed\xa0\x80", 3, 0, 0},       /* surrogate */
      {"\xed\xa0", 2, 0, 0},
      {"\xf4\x90\x80\x80", 4, 0, 0},   /* past U+10FFFF */
      {"\xf5\x80\x80\x80", 4, 0, 0},
      {"\xff", 1, 0, 0},
      {"\xc3X", 2, 0, 0},              /* no continuation */
      {"\xe2\x82X", 3, 0, 0},
  };
  /* what cannot be encoded becomes U+FFFD */
  for (unsigned long bad : {0xD800ul, 0xDFFFul, 0x110000ul}) {
    char out[4];
    ASSERT_EQ(p_utf8encode(bad, out), 3);
    EXPECT_EQ(std::string(out, 3), "\xef\xbf\xbd");
  }
  for (auto &k : cases) {
    unsigned long u = 12345;
    int len = p_utf8decode((const unsigned char *)k.bytes, (size_t)k.n, &u);
    EXPECT_EQ(len, k.len) << testing::PrintToString(std::string(k.bytes, (size_t)k.n));
    if (len > 0) {
      EXPECT_EQ(u, k.u);
      char out[4];
      ASSERT_EQ(p_utf8encode(u, out), len);
      EXPECT_EQ(memcmp(out, k.bytes, (size_t)len), 0);
    }
  }
}

TEST(Utf8, TypedCharactersBecomeBytesOfTheTextPage) {
  struct {
    int page;
    const char *typed;
    int code;
  } cases[] = {
      {P_CP437, "\xc3\xa9", 0x82},     /* é */
      {P_CP437, "\xc4\x83", K_NOGLYPH}, /* ă */
      {P_CP852, "\xc4\x83", 0xC7},
      {P_CP852, "\xc5\x82", 0x88},     /* ł */
      {P_CP866, "\xd0\x96", 0x86},     /* Ж */
      {P_CP850, "\xc2\xa0", ' '},      /* no-break space */
      {P_CP437, "\xc2\xa0", ' '},
  };
  for (auto &k : cases) {
    p_setcodepage(k.page);
    p_decoded out[4];
    size_t used = 0;
    int n = p_decode((const unsigned char *)k.typed, strlen(k.typed), 1, out, 4, &used);
    ASSERT_EQ(n, 1) << k.typed;
    EXPECT_EQ(out[0].code, k.code) << p_cpnumber(k.page) << " " << k.typed;
  }
  p_setcodepage(P_CP437);
}

/* ---- the project's text on the screen ------------------------------------ */

namespace {

void design(void) {
  EXPECT_EQ(th_run([] {
              for (;;) s_designturn();
            }),
            P_EXIT_SCRIPTEND);
}

}  // namespace

TEST(ProjectPage, TypedTextIsStoredAndShownInThePageWhileTelarionsOwnStays437) {
  th_reset();
  s_setcodepage(p_cpfind("PL852"));
  s_expandscreen();
  const char typed[] = "\xc4\x83\xc4\x90\xc5\x82\xc5\x91\xc5\xa1"; /* ăĐłőš */
  p_scriptbytes(typed, strlen(typed));
  design();
  EXPECT_EQ(std::string(canvas[0], 5), "\xc7\xd1\x88\x8b\xe7");
  EXPECT_EQ(th_text(1, 1, 5), typed);
  /* the whole row drawn again shows the same */
  s_drawscreen(0, 0);
  EXPECT_EQ(th_text(1, 1, 5), typed);
  /* a frame of Telarion's over it is 437; the text comes back in its page */
  unsigned char *save;
  p_textinfo ti;
  ASSERT_EQ(m_savescreen(1, 1, 10, 3, &save, &ti), 0);
  w_drawbox(1, 1, 10, 3, 1, 0, 7, nullptr);
  p_gotoxy(2, 2);
  p_putch(0xB5); /* 437 '\u2561', 852 '\u00c1' */
  EXPECT_EQ(th_text(1, 1, 1), "\xe2\x95\x94");
  EXPECT_EQ(th_text(2, 2, 1), "\xe2\x95\xa1");
  m_restorescreen(1, 1, 10, 3, save, &ti);
  EXPECT_EQ(th_text(1, 1, 5), typed);
  EXPECT_EQ(th_line(1).substr(0, strlen(typed)), typed);
  /* another page shows the same bytes with its glyphs */
  s_setcodepage(p_cpfind("EN"));
  EXPECT_EQ(th_text(1, 1, 5), "\xe2\x95\x9f\xe2\x95\xa4\xc3\xaa\xc3\xaf\xcf\x84"); /* ╟╤êïτ */
}

TEST(ProjectPage, TheTerminalGetsTheGlyphsOfEachCellsPage) {
  th_reset();
  ASSERT_EQ(p_opensink("xterm-256color"), 0);
  s_setcodepage(p_cpfind("RU866"));
  p_textpage(1);
  p_gotoxy(1, 1);
  p_putch(0x86); /* Ж */
  p_textpage(0);
  p_putch(0x86); /* 437 å */
  p_refresh();
  size_t n = 0;
  const char *d = p_sinkdata(&n);
  std::string sent(d, n);
  EXPECT_NE(sent.find("\xd0\x96\xc3\xa5"), std::string::npos) << testing::PrintToString(sent);
  /* a change of page alone sends the cell again */
  p_sinkreset();
  s_setcodepage(p_cpfind("PL852"));
  p_refresh();
  d = p_sinkdata(&n);
  std::string again(d, n);
  EXPECT_NE(again.find("\xc4\x87\xc3\xa5"), std::string::npos); /* ć å */
  s_setcodepage(0);
}

/* ---- the project's code page in the project file and TELAR.CFG ------------ */

TEST(ProjectPage, ThePageIsWrittenBeforeTheListsAndOnlyWhenNot437) {
  th_reset();
  std::string en = th_writeproject();
  EXPECT_EQ(en.size(), 52u); /* the empty project as ever */

  s_setcodepage(p_cpfind("PL852"));
  memcpy(canvas[0], "\x88\xe7", 2);
  u_canvasdirty = 1;
  s_compressscreen();
  u_screens[0].fmtutf8 = 1;
  std::string pl = th_writeproject();
  EXPECT_EQ(pl.substr(16, 10), std::string("\xa0\x06\x00PL852\x00\x01", 10));

  /* a file cut inside the screens still says its page */
  th_reset();
  EXPECT_NE(th_readprojectlog(pl.substr(0, pl.size() - 6)).find("incomplete"), std::string::npos);
  EXPECT_EQ(u_codepage, p_cpfind("PL852"));
  /* and read whole it is the project written */
  th_reset();
  EXPECT_EQ(th_readprojectlog(pl), "");
  EXPECT_EQ(p_codepage(), P_CP852);
  EXPECT_EQ(u_screens[0].fmtutf8, 1);
  s_expandscreen();
  EXPECT_EQ(std::string(canvas[0], 2), "\x88\xe7");
  EXPECT_EQ(th_writeproject(), pl);

  /* a file without the item is 437, whatever the page before */
  th_readprojectlog(en);
  EXPECT_EQ(u_codepage, 0);
  EXPECT_EQ(p_codepage(), P_CP437);

  /* a name not known: reported, read as 437 */
  std::string odd = pl;
  odd.replace(19, 5, "XX999");
  th_reset();
  s_setcodepage(p_cpfind("RU866"));
  EXPECT_EQ(th_readprojectlog(odd), "Code page 'XX999' is not known. The text is read as code page 437.\n");
  EXPECT_EQ(u_codepage, 0);
}

TEST(ProjectPage, TelarCfgSetsThePageOfNewProjects) {
  th_reset();
  const char cfg[] = "3F 4F 74 78 70 1E 0F 5E\n250 0 0 3 0 80\ncodepage=pl852\ncodepage=XX1\n";
  FILE *fp = fmemopen((void *)cfg, sizeof cfg - 1, "r");
  main_readcfg(fp);
  fclose(fp);
  EXPECT_EQ(u_def.codepage, p_cpfind("PL852"));
  EXPECT_NE(std::string(u_cfgnote).find("line 4: codepage takes"), std::string::npos) << u_cfgnote;
  /* clearing the project gives the new one that page */
  f_deldefs();
  EXPECT_EQ(p_codepage(), P_CP852);
}

/* ---- format files in the project's page or in UTF-8 ---------------------- */

namespace {

std::string gen(int dialect) {
  return th_capture([&](FILE *fp) { f_fmtscreenas(fp, u_scrptr, dialect, nullptr); });
}

/* imports NAME.FMT as a new screen through the command */
void import(const char *name) {
  th_type(name);
  th_keys({K_ENTER, K_ENTER});
  EXPECT_EQ(th_run(f_importfmt), TH_RETURNED);
}

/* the project's first row holds the text, at column 2 */
void textrow(const char *bytes) {
  memcpy(canvas[1] + 2, bytes, strlen(bytes));
  u_canvasdirty = 1;
  s_compressscreen();
}

}  // namespace

TEST(FmtPage, HarbourFilesNameTheirEncodingOnTheFirstLine) {
  th_reset();
  s_setcodepage(p_cpfind("CS852"));
  textrow("\xc7\xd1\x88\x8b\xe7"); /* ăĐłőš */
  std::string inpage = gen(F_HARBOUR);
  EXPECT_EQ(inpage.substr(0, inpage.find('\n') + 1), "* Telarion: CS852, select hb_cdpSelect( \"CS852\" )\n");
  EXPECT_NE(inpage.find("SAY \"\xc7\xd1\x88\x8b\xe7\""), std::string::npos) << inpage;

  u_scrptr->fmtutf8 = 1;
  std::string utf = gen(F_HARBOUR);
  EXPECT_EQ(utf.substr(0, utf.find('\n') + 1),
            "* Telarion: UTF-8, select hb_cdpSelect( \"UTF8EX\" ), tables in CS852\n");
  EXPECT_NE(utf.find("SAY \"\xc4\x83\xc4\x90\xc5\x82\xc5\x91\xc5\xa1\""), std::string::npos) << utf;
  /* the rest is the same file, in the other encoding */
  std::string rest = inpage.substr(inpage.find('\n'));
  rest.replace(rest.find("\xc7"), 5, "\xc4\x83\xc4\x90\xc5\x82\xc5\x91\xc5\xa1");
  EXPECT_EQ(utf.substr(utf.find('\n')), rest);

  /* dBASE: always the page's bytes, no line */
  std::string db = gen(F_DBASE);
  EXPECT_EQ(db.find("Telarion"), std::string::npos);
  EXPECT_NE(db.find("SAY \"\xc7\xd1\x88\x8b\xe7\""), std::string::npos) << db;

  /* 437: a UTF-8 file says so; one in the page has no line at all */
  s_setcodepage(0);
  std::string en = gen(F_HARBOUR);
  EXPECT_EQ(en.substr(0, en.find('\n') + 1), "* Telarion: UTF-8, select hb_cdpSelect( \"UTF8EX\" )\n");
  u_scrptr->fmtutf8 = 0;
  EXPECT_EQ(gen(F_HARBOUR).find("Telarion"), std::string::npos);
}

TEST(FmtPage, ImportReadsTheEncodingTheFirstLineNames) {
  struct {
    const char *project;   /* page of the project importing */
    const char *file;      /* the file's first line and text row */
    const char *want;      /* the row's bytes after import */
    bool warns;
  } cases[] = {
      {"PL852", "* Telarion: UTF-8, select hb_cdpSelect( \"UTF8EX\" ), tables in PL852\n"
                "@ 01, 02 SAY \"\xc4\x83\xc4\x90\xc5\x82\xc5\x91\xc5\xa1\"\n",
       "\xc7\xd1\x88\x8b\xe7", false},
      /* a file in 852 read into an 852 project: its bytes as they are */
      {"HU852", "* Telarion: PL852, select hb_cdpSelect( \"PL852\" )\n@ 01, 02 SAY \"\xc7\xd1\x88\"\n",
       "\xc7\xd1\x88", false},
      /* into 850: what 850 has is converted, the rest is '?' and reported */
      {"PT850", "* Telarion: PL852, select hb_cdpSelect( \"PL852\" )\n@ 01, 02 SAY \"\x82\x88\"\n",
       "\x82?", true},
      /* a UTF-8 line in a file without the line: UTF-8 as ever */
      {"RU866", "@ 01, 02 SAY \"\xd0\x96\xd0\xb8\"\n", "\x86\xa8", false},
      /* bytes of the project's page without the line */
      {"RU866", "@ 01, 02 SAY \"\x86\xa8\"\n", "\x86\xa8", false},
  };
  for (auto &k : cases) {
    SCOPED_TRACE(k.file);
    th_reset();
    s_setcodepage(p_cpfind(k.project));
    th_writefile("SHOT.FMT", k.file);
    import("SHOT");
    ASSERT_STREQ(u_scrptr->name, "SHOT");
    s_expandscreen();
    EXPECT_EQ(std::string(canvas[1] + 2, strlen(k.want)), k.want);
    /* the line is no text of the screen */
    EXPECT_EQ(std::string(canvas[0], 10), std::string(10, ' '));
    std::string log = th_readfile("SHOT.ERR");
    EXPECT_EQ(log.find("glyph") != std::string::npos, k.warns) << log;
  }
}

/* ---- changing the project's page ------------------------------------------ */

namespace {

/* a field on the current page with the option block given */
void optfield(const std::string &block) {
  fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
  memset(f, 0, sizeof *f);
  snprintf(f->name, sizeof f->name, "M->AMOUNT");
  f->type = 'C';
  f->col = 40;
  f->row = 5;
  f->len = f->displen = 10;
  f->opts = (fldopts *)m_malloc(block.size());
  memcpy(f->opts, block.data(), block.size());
  u_pageptr->fields = f;
}

}  // namespace

TEST(ProjectPage, ChangingThePageConvertsTheTextAfterAskingAndEmptiesTheHistory) {
  th_reset();
  s_setcodepage(p_cpfind("PL852"));
  s_expandscreen();
  /* ă Ç, a run of blanks, é: typed, so that there is a step to undo */
  p_scriptbytes("\xc4\x83\xc3\x87   \xc3\xa9", 9);
  design();
  ASSERT_EQ(std::string(canvas[0], 6), "\xc7\x80   \x82");
  ASSERT_GT(s_undocount(), 0);
  snprintf(u_scrptr->comment, sizeof u_scrptr->comment, "Pr\x81" "fung \x88");  /* ü ł */
  optfield(std::string("\x81", 1) + std::string(12, '\0')); /* twelve strings */
  s_compressscreen();
  /* a block copied before: ł Ç */
  u_pastebuf.text = (char *)m_malloc(2);
  memcpy(u_pastebuf.text, "\x88\x80", 2);
  u_pastebuf.height = 1;
  u_pastebuf.width = 2;
  u_pastebuf.hasblock = 1;

  /* the list opens on the page in use; PT850 is the second entry; No
  ** keeps everything */
  th_keys({K_PGUP, K_DOWN, K_ENTER, K_ENTER});
  EXPECT_EQ(th_run(m_codepage), TH_RETURNED);
  EXPECT_EQ(u_codepage, p_cpfind("PL852"));
  EXPECT_EQ(std::string(canvas[0], 6), "\xc7\x80   \x82");

  /* Yes converts: ă and ł are not in 850 */
  th_keys({K_PGUP, K_DOWN, K_ENTER, K_RIGHT, K_ENTER, K_ENTER});
  EXPECT_EQ(th_run(m_codepage), TH_RETURNED);
  EXPECT_EQ(u_codepage, p_cpfind("PT850"));
  EXPECT_EQ(p_codepage(), P_CP850);
  EXPECT_EQ(std::string(canvas[0], 7), "?\x80   \x82 ");
  EXPECT_STREQ(u_scrptr->comment, "Pr\x81" "fung ?");
  EXPECT_EQ(u_pageptr->fields->opts[0], '\x81');
  EXPECT_EQ(std::string(u_pastebuf.text, 2), "?\x80");
  EXPECT_EQ(s_undocount(), 0);
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(th_text(1, 1, 6), "?\xc3\x87   \xc3\xa9");

  /* to a page of the same number: no question, nothing converted */
  th_keys({K_DOWN, K_ENTER});
  EXPECT_EQ(th_run(m_codepage), TH_RETURNED);
  EXPECT_EQ(u_codepage, p_cpfind("DE850"));
  EXPECT_EQ(std::string(canvas[0], 2), "?\x80");
}
