/* test_memvar.cpp: defining, deleting and zapping memory variables */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "cmd/dbfmenu.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/memvar.h"
#include "tests/harness.h"
#include "ui/keys.h"

namespace {

/* Fills the define form: the name, Down `down` times on the type, the
** length (empty: the preset "10" is kept), then Enter on the last item. */
void defkeys(const std::string &name, int down, const std::string &len) {
  // The order follows the form: name, type, length, with Enter leading from one item to the next.
  // Down counts from the type the form opens on, which need not be Character.
  th_type(name);
  th_keys({K_ENTER});
  for (int i = 0; i < down; i++) th_keys({K_DOWN});
  th_keys({K_ENTER});
  // An empty len types nothing and so keeps the preset, while "<empty>" removes its two digits and
  // leaves the item blank. Typed digits replace the preset: "80" gives 80, not 1080.
  if (len == "<empty>")
    th_keys({K_END, K_BACKSPACE, K_BACKSPACE});
  else
    th_type(len);
  th_keys({K_ENTER});
}

// Gives the list as "NAME:Tlen " in order, for instance "DEFAULT:C10 ". The count is kept in
// u_dbfiles[0], the entries in u_memvars.
std::string names(void) {
  std::string s;
  for (int i = 0; i < u_dbfiles[0].nfields; i++)
    s += std::string(u_memvars[i].name) + ":" + u_memvars[i].type +
         std::to_string(u_memvars[i].len) + " ";
  return s;
}


}  // namespace

// A name starts with a letter and goes on with letters, digits or underscores; an existing name is
// refused whatever its case. Lengths run from 1 to 80.
TEST(MemvarDefine, NameAndLengthRules) {
  struct {
    const char *name;
    const char *len;
    const char *message; /* null: defined */
  } cases[] = {
      {"AMOUNT", "", nullptr},
      {"a_1", "80", nullptr},
      {"Z", "1", nullptr},
      {"ABCDEFGHIJ", "5", nullptr},
      {"DEFAULT", "5", "Memory variable already exists."},
      {"default", "5", "Memory variable already exists."},
      {"1ABC", "5", "Illegal name for memory variable."},
      {"_X", "5", "Illegal name for memory variable."},
      {"A-B", "5", "Illegal name for memory variable."},
      {"A B", "5", "Illegal name for memory variable."},
      {"", "5", "Illegal name for memory variable."},
      {"LEN0", "0", "Invalid length for memory variable."},
      {"LEN81", "81", "Invalid length for memory variable."},
      {"NOLEN", "<empty>", "Invalid length for memory variable."},
      {"LETTERS", "ab", "Invalid length for memory variable."},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.len);
    th_reset();
    defkeys(c.name, 0, c.len);
    if (c.message) {
      // The message waits for a key that the script does not have, so the run stops with the text
      // still on the screen.
      EXPECT_EQ(th_run([] { f_defmemvar(); }), P_EXIT_SCRIPTEND);
      std::string scr = th_screen();
      EXPECT_NE(scr.find(c.message), std::string::npos) << scr;
      // The one entry left is DEFAULT, which is there after a reset.
      EXPECT_EQ(u_dbfiles[0].nfields, 1);
      EXPECT_EQ(u_changed, 0);
    } else {
      EXPECT_EQ(th_run([] { f_defmemvar(); }), TH_RETURNED);
      ASSERT_EQ(u_dbfiles[0].nfields, 2);
      // The name is stored as typed: a_1 keeps its small letter.
      EXPECT_STREQ(u_memvars[1].name, c.name);
      EXPECT_EQ(u_memvars[1].type, 'C');
      EXPECT_EQ(u_memvars[1].len, *c.len ? atoi(c.len) : 10);
      EXPECT_EQ(u_changed, 1);
    }
  }
}

TEST(MemvarDefine, TypeChoiceIsRemembered) {
  th_reset();
  // One Down per definition is enough, as each form starts on the type of the one before:
  // Character, Numeric, Float, Date, Logical and back to Character.
  defkeys("N1", 1, "");
  ASSERT_EQ(th_run([] { f_defmemvar(); }), TH_RETURNED);
  defkeys("F1", 1, "");  /* one further: Float */
  ASSERT_EQ(th_run([] { f_defmemvar(); }), TH_RETURNED);
  defkeys("D1", 1, "8");
  ASSERT_EQ(th_run([] { f_defmemvar(); }), TH_RETURNED);
  defkeys("L1", 1, "1");
  ASSERT_EQ(th_run([] { f_defmemvar(); }), TH_RETURNED);
  defkeys("C1", 1, "");  /* round to Character */
  ASSERT_EQ(th_run([] { f_defmemvar(); }), TH_RETURNED);
  EXPECT_EQ(names(), "DEFAULT:C10 N1:N10 F1:F10 D1:D8 L1:L1 C1:C10 ");

  /* the form opens on the choice made last, Esc included */
  th_type("X");
  // Two steps down from Character reach Float. Esc then drops the variable but not the choice.
  th_keys({K_ENTER, K_DOWN, K_DOWN, K_ESC});
  ASSERT_EQ(th_run([] { f_defmemvar(); }), TH_RETURNED);
  EXPECT_EQ(u_dbfiles[0].nfields, 6);
  th_type("X");
  EXPECT_EQ(th_run([] { f_defmemvar(); }), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Type: Float"), std::string::npos) << th_screen();

  // Besides the list and the highlight, the reset also puts the remembered type back to Character.
  f_resetmemvars();
  EXPECT_EQ(names(), "DEFAULT:C10 ");
  EXPECT_EQ(u_dbfiles[0].nextfield, 0);
  EXPECT_EQ(th_run([] { f_defmemvar(); }), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Type: Character"), std::string::npos) << th_screen();
}

TEST(MemvarDefine, Predicates) {
  th_reset();
  EXPECT_TRUE(f_defmemvarok());
  // DEFAULT alone is not enough to allow deleting.
  EXPECT_FALSE(f_delmemvarok());
  th_defmem("A", 'C', 1);
  EXPECT_TRUE(f_delmemvarok());
  while (u_dbfiles[0].nfields < 254) th_defmem("X", 'C', 1);
  // DEFAULT is included in the count: at 254 one more fits, at 255 the list is full.
  EXPECT_TRUE(f_defmemvarok());
  th_defmem("Y", 'C', 1);
  EXPECT_FALSE(f_defmemvarok());
}

TEST(MemvarDelete, RemovesAndMovesTheHighlight) {
  th_reset();
  th_defmem("A", 'C', 1);
  th_defmem("B", 'N', 2);
  th_defmem("C", 'L', 1);
  // nextfield is the index of the highlighted variable, with DEFAULT at 0.
  u_dbfiles[0].nextfield = 3;  /* C highlighted */
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { f_delmemvar(); }), TH_RETURNED);
  EXPECT_EQ(names(), "DEFAULT:C10 A:C1 B:N2 ");
  // The last entry went, so index 3 no longer exists and the highlight steps back to B.
  EXPECT_EQ(u_dbfiles[0].nextfield, 2);
  EXPECT_EQ(u_changed, 1);

  u_dbfiles[0].nextfield = 1;
  th_keys({K_ENTER});  /* A goes, B moves up */
  ASSERT_EQ(th_run([] { f_delmemvar(); }), TH_RETURNED);
  EXPECT_EQ(names(), "DEFAULT:C10 B:N2 ");
  // Here an entry follows the deleted one, so the index stays and now means B.
  EXPECT_EQ(u_dbfiles[0].nextfield, 1);

  /* DEFAULT and Esc change nothing */
  u_changed = 0;
  // Up leads from B to DEFAULT, where Enter has no effect and brings no message to wait on.
  th_keys({K_UP, K_ENTER});
  ASSERT_EQ(th_run([] { f_delmemvar(); }), TH_RETURNED);
  th_keys({K_ESC});
  ASSERT_EQ(th_run([] { f_delmemvar(); }), TH_RETURNED);
  EXPECT_EQ(names(), "DEFAULT:C10 B:N2 ");
  EXPECT_EQ(u_changed, 0);
}

TEST(MemvarZap, KeepsDefaultOnYes) {
  th_reset();
  th_defmem("A", 'C', 1);
  th_defmem("B", 'N', 2);
  u_dbfiles[0].nextfield = 2;
  // Yes is preselected, so one step to the side gives No.
  th_keys({K_LEFT, K_ENTER});  /* No */
  ASSERT_EQ(th_run([] { f_zapmem(); }), TH_RETURNED);
  EXPECT_EQ(u_dbfiles[0].nfields, 3);
  th_keys({K_ESC});
  ASSERT_EQ(th_run([] { f_zapmem(); }), TH_RETURNED);
  EXPECT_EQ(u_dbfiles[0].nfields, 3);
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(th_run([] { f_zapmem(); }), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Zap all memory variables?"), std::string::npos);
  th_keys({K_ENTER});  /* Yes, preselected */
  ASSERT_EQ(th_run([] { f_zapmem(); }), TH_RETURNED);
  EXPECT_EQ(names(), "DEFAULT:C10 ");
  // The highlight stood on index 2, which is gone, and must return to DEFAULT.
  EXPECT_EQ(u_dbfiles[0].nextfield, 0);
  EXPECT_EQ(u_changed, 1);
}
