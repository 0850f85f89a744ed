/* w_getch: keys, the keys it handles itself, and the mouse modes. */
#include <gtest/gtest.h>

#include "app/main.h"
#include "design/model.h"
#include "tests/harness.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/status.h"

namespace {

/* reads one key in mode, or returns the exit code when the script ran out */
int getkey(int topic, int mode) {
  int key = 0;
  int rc = th_run([&] { key = w_getch(topic, mode); });
  return rc == TH_RETURNED ? key : rc;
}

/* headless backend with the mouse detected */
void withmouse(void) {
  th_reset();
  w_initmouse();
  ASSERT_EQ(w_mousepresent, 1);
}

}  // namespace

TEST(GetKey, KeysComeBackAsTheirCodes) {
  int codes[] = {K_F10, K_ALTX, K_CTRLEND, 'a', K_ENTER, K_ESC, K_SHIFTTAB, K_CTRLPGUP, K_CTRLA};
  th_reset();
  for (int c : codes) th_keys({c});
  for (int c : codes) EXPECT_EQ(getkey(50, W_MDESIGN), c);
  /* terminal bytes go the same way: ESC [ 2 1 ~ is F10 */
  p_scriptbytes("\x1b[21~", 5);
  EXPECT_EQ(getkey(0, W_MNONE), K_F10);
}

TEST(GetKey, InsToggledAndNeverReturned) {
  th_reset();
  u_scrptr = &u_screens[0];
  w_updatestatus(W_STALL);
  ASSERT_EQ(th_text(58, 25, 2), "O ");
  th_keys({K_INS, 'x'});
  EXPECT_EQ(getkey(0, W_MHORIZ), 'x');
  EXPECT_EQ(u_insmode, 1);
  EXPECT_EQ(th_text(58, 25, 2), "I ");
  th_keys({K_INS, K_INS, K_INS, 'y'});
  EXPECT_EQ(getkey(-1, W_MMENU), 'y');
  EXPECT_EQ(u_insmode, 0);
  EXPECT_EQ(th_text(58, 25, 2), "O ");
}

TEST(GetKey, HelpKeysReturnedWhenTopicNegative) {
  th_reset();
  th_keys({K_F1, K_SHIFTF1});
  EXPECT_EQ(getkey(-1, W_MMENU), K_F1);
  EXPECT_EQ(getkey(-1, W_MNONE), K_SHIFTF1);
}

TEST(GetKey, HelpShownForTopicThenLastTopic) {
  th_reset();
  w_initmenu();
  /* Shift-F1 before any help shows topic 0 */
  EXPECT_EQ(w_lasthelp, 0);
  th_keys({K_SHIFTF1});
  EXPECT_EQ(getkey(20, W_MNONE), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find(" Help "), std::string::npos) << th_screen();
  EXPECT_EQ(w_lasthelp, 0);

  th_reset();
  w_initmenu();
  th_keys({K_F1, K_ESC, 'x'});
  EXPECT_EQ(getkey(20, W_MNONE), 'x');
  EXPECT_EQ(w_lasthelp, 20);
  th_keys({K_SHIFTF1, K_ESC, 'y'});
  EXPECT_EQ(getkey(50, W_MHORIZ), 'y');
  EXPECT_EQ(w_lasthelp, 20);
  EXPECT_EQ(th_screen().find(" Help "), std::string::npos);
}

TEST(GetKey, NoMouseMeansClicksIgnored) {
  th_reset();
  p_scriptclick(0, 3, 3);
  p_scriptmotion(100, 100);
  th_keys({'k'});
  EXPECT_EQ(getkey(50, W_MDESIGN), 'k');
}

TEST(MouseDesign, ClicksCounted) {
  struct {
    int clicks;
    int key;
  } cases[] = {{1, K_CLICK}, {2, K_ENTER}, {3, K_F10}};
  for (auto &c : cases) {
    withmouse();
    for (int i = 0; i < c.clicks; i++) p_scriptclick(0, 10, 5);
    EXPECT_EQ(getkey(50, W_MDESIGN), c.key) << c.clicks;
    /* every press was counted: nothing is left for the next read */
    th_keys({'k'});
    EXPECT_EQ(getkey(50, W_MDESIGN), 'k') << c.clicks;
  }
  withmouse();
  p_scriptclick(1, 10, 5);
  EXPECT_EQ(getkey(50, W_MDESIGN), K_REPEAT);
}

TEST(MouseDesign, MovementInRowsAndColumns) {
  withmouse();
  /* 40 down, 4 right: 2 rows; 8 and 4 mickeys stay behind */
  p_scriptmotion(4, 40);
  EXPECT_EQ(getkey(50, W_MDESIGN), K_MAKEMOVE(2, 0));
  p_scriptmotion(4, 8);
  EXPECT_EQ(getkey(50, W_MDESIGN), K_MAKEMOVE(1, 1));
  /* 200 down is 12 rows, taken modulo 11 */
  p_scriptmotion(0, 200);
  EXPECT_EQ(getkey(50, W_MDESIGN), K_MAKEMOVE(1, 0));
  /* up and left are negative; the remainder keeps its sign */
  withmouse();
  p_scriptmotion(-20, -50);
  int k = getkey(50, W_MDESIGN);
  EXPECT_TRUE(K_ISMOUSE(k));
  EXPECT_EQ(K_MOVEROWS(k), -3);
  EXPECT_EQ(K_MOVECOLS(k), -2);
  p_scriptmotion(-4, -14);
  EXPECT_EQ(getkey(50, W_MDESIGN), K_MAKEMOVE(-1, -1));
  /* a movement short of a cell gives nothing */
  p_scriptmotion(7, 15);
  th_keys({'k'});
  EXPECT_EQ(getkey(50, W_MDESIGN), 'k');
}

TEST(MouseMenu, ClickPositionAndDoubleClick) {
  withmouse();
  p_scriptclick(0, 12, 0);
  int k = getkey(-1, W_MMENU);
  EXPECT_EQ(k, K_MAKECLICK(0, 12));
  EXPECT_TRUE(K_ISMOUSE(k));
  p_scriptclick(0, 33, 4);
  EXPECT_EQ(getkey(-1, W_MMENU), K_MAKECLICK(4, 33));
  p_scriptclick(0, 12, 3);
  p_scriptclick(0, 12, 3);
  EXPECT_EQ(getkey(-1, W_MMENU), K_ENTER);
  /* movement is no key in the menus */
  p_scriptmotion(100, 100);
  th_keys({'k'});
  EXPECT_EQ(getkey(-1, W_MMENU), 'k');
}

TEST(MouseModes, PressesWaitForAModeThatReadsThem) {
  withmouse();
  /* a right click in the menus is acted on at the next design read */
  p_scriptclick(1, 5, 5);
  th_keys({'k'});
  EXPECT_EQ(getkey(-1, W_MMENU), 'k');
  EXPECT_EQ(getkey(50, W_MDESIGN), K_REPEAT);
  /* mode 0 ignores everything */
  p_scriptclick(0, 5, 5);
  p_scriptmotion(300, 300);
  th_keys({'m'});
  EXPECT_EQ(getkey(0, W_MNONE), 'm');
  EXPECT_EQ(getkey(0, W_MHORIZ), K_ENTER);
}

TEST(MouseModes, HorizontalAndVertical) {
  withmouse();
  p_scriptmotion(30, 0);
  th_keys({'k'});
  EXPECT_EQ(getkey(0, W_MHORIZ), 'k');
  p_scriptmotion(3, 0);
  EXPECT_EQ(getkey(0, W_MHORIZ), K_RIGHT);
  /* the accumulator started again from 0 */
  p_scriptmotion(30, 500);
  th_keys({'k'});
  EXPECT_EQ(getkey(0, W_MHORIZ), 'k');
  p_scriptmotion(-63, 0);
  EXPECT_EQ(getkey(0, W_MHORIZ), K_LEFT);
  p_scriptclick(0, 1, 1);
  EXPECT_EQ(getkey(0, W_MHORIZ), K_ENTER);

  withmouse();
  p_scriptmotion(500, 16);
  th_keys({'k'});
  EXPECT_EQ(getkey(0, W_MVERT), 'k');
  p_scriptmotion(0, 1);
  EXPECT_EQ(getkey(0, W_MVERT), K_DOWN);
  p_scriptmotion(0, -17);
  EXPECT_EQ(getkey(0, W_MVERT), K_UP);
  p_scriptclick(0, 1, 1);
  EXPECT_EQ(getkey(0, W_MVERT), K_ENTER);
}

TEST(MouseModes, ResetForgetsMouseAndAccumulators) {
  withmouse();
  p_scriptmotion(30, 0);
  th_keys({'k'});
  EXPECT_EQ(getkey(0, W_MHORIZ), 'k');
  w_resetinput();
  EXPECT_EQ(w_mousepresent, 0);
  w_initmouse();
  p_scriptmotion(3, 0);
  th_keys({'j'});
  EXPECT_EQ(getkey(0, W_MHORIZ), 'j');
}
