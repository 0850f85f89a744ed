/* test_keydecode.cpp: terminal bytes to key codes and mouse reports */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pinternal.h"
#include "ui/keys.h"

/* decodes a whole string as if no more bytes would come */
static std::vector<p_decoded> decode(const std::string &s, int final = 1, size_t *used = nullptr) {
  p_decoded out[64];
  size_t u = 0;
  int n = p_decode((const unsigned char *)s.data(), s.size(), final, out, 64, &u);
  if (used) *used = u;
  return std::vector<p_decoded>(out, out + n);
}

static std::vector<int> keys(const std::string &s) {
  std::vector<int> k;
  for (auto &d : decode(s)) k.push_back(d.kind == P_DEC_KEY ? d.code : -d.button - 1);
  return k;
}

TEST(KeyDecode, Table) {
  struct {
    const char *bytes;
    int code;
  } table[] = {
      {"a", 'a'}, {"Z", 'Z'}, {"\x7f", 8}, {"\x08", 8}, {"\r", 13}, {"\n", 10}, {"\t", 9},
      {"\x01", 1}, {"\x03", 3}, {"\x1a", 26}, {"\x11", 17}, {"\x13", 19}, {"\x1c", 28},
      {"\x1b", 27},
      /* Alt keys */
      {"\x1bx", K_ALTX}, {"\x1bX", K_ALTX}, {"\x1bq", K_ALTQ}, {"\x1bp", K_ALTP}, {"\x1b" "a", K_ALTA},
      {"\x1bl", K_ALTL}, {"\x1bz", K_ALTZ}, {"\x1bm", K_ALTM}, {"\x1b" "1", 376}, {"\x1b" "9", 384},
      {"\x1b" "0", 385},
      /* cursor keys */
      {"\x1b[A", K_UP}, {"\x1b[B", K_DOWN}, {"\x1b[C", K_RIGHT}, {"\x1b[D", K_LEFT},
      {"\x1bOA", K_UP}, {"\x1bOD", K_LEFT}, {"\x1b[H", K_HOME}, {"\x1b[F", K_END},
      {"\x1bOH", K_HOME}, {"\x1bOF", K_END}, {"\x1b[1~", K_HOME}, {"\x1b[4~", K_END},
      {"\x1b[7~", K_HOME}, {"\x1b[8~", K_END}, {"\x1b[2~", K_INS}, {"\x1b[3~", K_DEL},
      {"\x1b[5~", K_PGUP}, {"\x1b[6~", K_PGDN},
      {"\x1b[1;5C", K_CTRLRIGHT}, {"\x1b[1;5D", K_CTRLLEFT}, {"\x1b[1;5A", K_CTRLUP},
      {"\x1b[1;5B", K_CTRLDOWN}, {"\x1b[1;5F", K_CTRLEND}, {"\x1b[1;5H", K_CTRLHOME},
      {"\x1b[5;5~", K_CTRLPGUP}, {"\x1b[6;5~", K_CTRLPGDN}, {"\x1b[2;5~", K_CTRLINS},
      {"\x1b[3;5~", K_CTRLDEL}, {"\x1b[1;3A", K_ALTUP}, {"\x1b[1;3D", K_ALTLEFT},
      {"\x1b[6;3~", K_ALTPGDN}, {"\x1b[3;3~", K_ALTDEL}, {"\x1b[1;2C", K_RIGHT},
      {"\x1b[1;7C", K_ALTRIGHT}, {"\x1b[1;9A", K_ALTUP}, {"\x1b\x1b[A", K_ALTUP},
      {"\x1b[5^", K_CTRLPGUP}, {"\x1bOc", K_CTRLRIGHT},
      /* function keys */
      {"\x1bOP", K_F1}, {"\x1bOQ", K_F2}, {"\x1bOR", K_F3}, {"\x1bOS", K_F4},
      {"\x1b[11~", K_F1}, {"\x1b[14~", K_F4}, {"\x1b[[A", K_F1}, {"\x1b[[E", K_F5},
      {"\x1b[15~", K_F5}, {"\x1b[17~", K_F6}, {"\x1b[21~", K_F10}, {"\x1b[23~", K_F11},
      {"\x1b[24~", K_F12},
      {"\x1b[1;2P", K_SHIFTF1}, {"\x1b[1;2Q", K_SHIFTF2}, {"\x1b[1;2R", K_SHIFTF3},
      {"\x1b[15;2~", 344}, {"\x1b[21;2~", 349}, {"\x1b[1;5Q", K_CTRLF2}, {"\x1b[1;5R", K_CTRLF3},
      {"\x1b[1;5S", K_CTRLF4}, {"\x1b[20;5~", 358}, {"\x1b[1;3R", K_ALTF3}, {"\x1b[1;3S", K_ALTF4},
      {"\x1b[21;3~", 369}, {"\x1b[23;2~", K_SHIFTF11}, {"\x1b[24;5~", K_CTRLF12},
      {"\x1b[23;3~", K_ALTF11}, {"\x1bO2P", K_SHIFTF1}, {"\x1b[1;7R", K_ALTF3},
      {"\x1b[Z", K_SHIFTTAB},
      /* the Linux console and rxvt: Shift-F3 to Shift-F10 as F13 to F20,
      ** Ctrl and Shift by the final byte, Shift-Tab as Esc Tab */
      {"\x1b[25~", K_SHIFTF3}, {"\x1b[26~", K_SHIFTF4}, {"\x1b[28~", 344}, {"\x1b[34~", 349},
      {"\x1b[11^", K_CTRLF1}, {"\x1b[13^", K_CTRLF3}, {"\x1b[25^", K_CTRLF3}, {"\x1b[23$", K_SHIFTF11},
      {"\x1b\t", K_SHIFTTAB},
      /* UTF-8 text becomes code page 437 */
      {"\xc3\xa9", 0x82}, {"\xe2\x95\x94", 0xC9}, {"\xc2\xa3", 0x9C},
  };
  for (auto &t : table) {
    std::vector<int> got = keys(t.bytes);
    ASSERT_EQ(got.size(), 1u) << "bytes " << ::testing::PrintToString(std::string(t.bytes));
    EXPECT_EQ(got[0], t.code) << "bytes " << ::testing::PrintToString(std::string(t.bytes));
  }
}

TEST(KeyDecode, SequencesInARowAndUnknownOnesSwallowed) {
  EXPECT_EQ(keys("ab\x1b[Ac"), (std::vector<int>{'a', 'b', K_UP, 'c'}));
  /* rxvt's '$' forms end where they stand: the key after them stays a key */
  EXPECT_EQ(keys("\x1b[3$a\x1b[7$b"), (std::vector<int>{K_DEL, 'a', K_HOME, 'b'}));
  /* unknown well-formed sequences leave nothing behind */
  EXPECT_EQ(keys("x\x1b[99~y\x1b[?1;2cz\x1b[200~\x1bO~w"), (std::vector<int>{'x', 'y', 'z', 'w'}));
  /* a character without a glyph becomes the one code that says so */
  EXPECT_EQ(keys("\xe2\x82\xac!"), (std::vector<int>{K_NOGLYPH, '!'})); /* euro sign */
  /* Esc before an ordinary control byte: Esc, then the byte */
  EXPECT_EQ(keys("\x1b\x01"), (std::vector<int>{27, 1}));
  EXPECT_EQ(keys("\x1b\x1b"), (std::vector<int>{27, 27}));
  EXPECT_EQ(keys("\x1b\x7f"), (std::vector<int>{270}));
  /* Esc right before a mouse report stays the Esc key */
  EXPECT_EQ(keys("\x1b\x1b[<35;5;5M\x1b\x1b[M#!!"), (std::vector<int>{27, -4, 27, -5}));
}

TEST(KeyDecode, IncompleteSequenceWaitsUnlessFinal) {
  const char *partial[] = {"\x1b", "\x1b[", "\x1b[1;", "\x1b[1;5", "\x1bO", "\x1b[<0;1", "\x1b[M ", "\xc3"};
  for (const char *p : partial) {
    size_t used = 99;
    std::string s = std::string("k") + p;
    auto d = decode(s, 0, &used);
    ASSERT_EQ(d.size(), 1u) << ::testing::PrintToString(s);
    EXPECT_EQ(d[0].code, 'k');
    EXPECT_EQ(used, 1u) << ::testing::PrintToString(s); /* the rest stays for later */
  }
  /* final: a lone Esc is Esc, Esc O is Alt-O, other remainders are dropped */
  EXPECT_EQ(keys("\x1b"), (std::vector<int>{27}));
  EXPECT_EQ(keys("\x1bO"), (std::vector<int>{K_ALTO}));
  size_t used = 0;
  EXPECT_TRUE(decode("\x1b[1;5", 1, &used).empty());
  EXPECT_EQ(used, 5u);
  /* an incomplete sequence completed by the next bytes */
  auto d = decode("\x1b[1;5R", 0, &used);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].code, K_CTRLF3);
  EXPECT_EQ(used, 6u);
}

TEST(KeyDecode, OutputLimitStopsAtWholeSequences) {
  p_decoded out[2];
  size_t used = 0;
  const char s[] = "a\x1b[Bcd";
  int n = p_decode((const unsigned char *)s, sizeof s - 1, 1, out, 2, &used);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(out[1].code, K_DOWN);
  EXPECT_EQ(used, 4u);
}

TEST(KeyDecode, MouseReports) {
  struct {
    const char *bytes;
    int button, col, row;
  } table[] = {
      {"\x1b[<0;1;1M", 0, 0, 0},      {"\x1b[<2;80;25M", 1, 79, 24}, {"\x1b[<1;5;6M", 2, 4, 5},
      {"\x1b[<0;10;3m", 4, 9, 2},     {"\x1b[<32;11;3M", 3, 10, 2},  {"\x1b[<35;12;4M", 3, 11, 3},
      {"\x1b[<64;3;3M", 5, 2, 2},     {"\x1b[<65;3;3M", 6, 2, 2},    {"\x1b[<16;7;8M", 0, 6, 7},
      {"\x1b[<28;300;100M", 0, 299, 99}, /* wide terminal; modifier bits dropped */
      {"\x1b[M !!", 0, 0, 0},         {"\x1b[M\"$%", 1, 3, 4},       {"\x1b[M#!!", 4, 0, 0},
  };
  for (auto &t : table) {
    auto d = decode(t.bytes);
    ASSERT_EQ(d.size(), 1u) << ::testing::PrintToString(std::string(t.bytes));
    EXPECT_EQ(d[0].kind, P_DEC_MOUSE);
    EXPECT_EQ(d[0].button, t.button) << ::testing::PrintToString(std::string(t.bytes));
    EXPECT_EQ(d[0].col, t.col);
    EXPECT_EQ(d[0].row, t.row);
  }
}

TEST(KeyDecode, TerminfoStringsFillGapsInTheTables) {
  /* a form that no table knows */
  EXPECT_EQ(keys("\x1b[57~a"), (std::vector<int>{'a'}));
  p_decodeaddkey("\x1b[57~", K_SHIFTF3);
  p_decodeaddkey("\x1bOw", 999);   /* the tables win where they know the form */
  p_decodeaddkey("\x1b[25~", 340); /* kf13, which these terminals send for Shift-F3 */
  EXPECT_EQ(keys("\x1b[57~a\x1bOw\x1b[25~"), (std::vector<int>{K_SHIFTF3, 'a', '7', K_SHIFTF3}));
  size_t used = 0;
  EXPECT_TRUE(decode("\x1b[57", 0, &used).empty());
  EXPECT_EQ(used, 0u);
  p_decodeclearkeys();
  EXPECT_EQ(keys("\x1b[57~"), (std::vector<int>{}));
}
