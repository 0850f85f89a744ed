/*
** input.cpp
** Keyboard and mouse as the program sees them: conio-style p_kbhit and
** p_getch, the mouse driver model, waits, and the headless script that
** replaces the terminal in tests.
**
** Headless time: nothing really sleeps.  Time moves on only in p_delay
** and p_waitinput.  Mouse events queued in the script reach the driver
** state one per moment: the first of p_kbhit, p_mousepress and
** p_mousemotion in a moment delivers the event at the head of the
** script (when the head is a mouse event; p_mousecell counts among them
** too); p_delay and p_waitinput
** start a new moment and deliver one more.  So two queued clicks count
** as a press followed by a second press during the click wait.
*/
#include <string.h>

#include <deque>

#include "platform/keycodes.h"
#include "platform/pinternal.h"

int p_backend = P_BNONE;
p_mousestate p_mouse;

/* ---- key queue of the terminal backend ------------------------------- */

#define KEYQ 8192
static int keyq[KEYQ];
static int keyhead, keycount;
static int pendingscan = -1; /* second half of an extended key */

void p_keypush(int code) {
  if (keycount == KEYQ) return;
  keyq[(keyhead + keycount) % KEYQ] = code;
  keycount++;
}

int p_keyroom(void) { return KEYQ - keycount; }

/* keys handed out since the reset */
static unsigned keystaken;

static int keypop(void) {
  int c = keyq[keyhead];
  keyhead = (keyhead + 1) % KEYQ;
  keycount--;
  return c;
}

/* ---- headless script --------------------------------------------------- */

enum { S_KEY, S_CLICK, S_MOTION, S_REPORT };
struct scriptentry {
  int kind;
  p_decoded d; /* S_KEY: code; S_CLICK: button, col, row; S_MOTION: col=dx, row=dy */
};
static std::deque<scriptentry> script;
static int delivered; /* a mouse event was delivered in this moment */
/* measuring sink: the key at the head of the script has arrived, which
** it does only at a wait, as typed keys reach a program that waits */
static int arrived;

void p_resetinput(void) {
  keyhead = keycount = 0;
  keystaken = 0;
  pendingscan = -1;
  script.clear();
  delivered = 0;
  arrived = 0;
}

void p_scriptkey(int code) {
  scriptentry e{};
  e.kind = S_KEY;
  e.d.kind = P_DEC_KEY;
  e.d.code = code;
  script.push_back(e);
}

void p_scriptbytes(const char *bytes, size_t n) {
  const unsigned char *b = (const unsigned char *)bytes;
  p_decoded out[64];
  while (n > 0) {
    size_t used = 0;
    int k = p_decode(b, n, 1, out, 64, &used);
    for (int i = 0; i < k; i++) {
      scriptentry e{};
      e.kind = out[i].kind == P_DEC_KEY ? S_KEY : S_REPORT;
      e.d = out[i];
      script.push_back(e);
    }
    if (used == 0) break;
    b += used;
    n -= used;
  }
}

void p_scriptclick(int button, int col, int row) {
  scriptentry e{};
  e.kind = S_CLICK;
  e.d.kind = P_DEC_MOUSE;
  e.d.button = button;
  e.d.col = col;
  e.d.row = row;
  script.push_back(e);
}

void p_scriptmotion(int dx, int dy) {
  scriptentry e{};
  e.kind = S_MOTION;
  e.d.kind = P_DEC_MOUSE;
  e.d.col = dx;
  e.d.row = dy;
  script.push_back(e);
}

int p_scriptpending(void) { return (int)script.size() + (pendingscan >= 0); }

/* delivers the mouse event at the head of the script, once per moment;
** returns nonzero when it did */
static int deliver(void) {
  if (delivered || script.empty() || script.front().kind == S_KEY) return 0;
  scriptentry e = script.front();
  script.pop_front();
  delivered = 1;
  if (e.kind == S_CLICK) {
    if (e.d.button >= 0 && e.d.button < 3) {
      p_mouse.count[e.d.button]++;
      p_mouse.px[e.d.button] = e.d.col * 8;
      p_mouse.py[e.d.button] = e.d.row * 8;
    }
  } else if (e.kind == S_MOTION) {
    p_mouse.mx += e.d.col;
    p_mouse.my += e.d.row;
  } else {
    p_mousereport(&e.d);
  }
  return 1;
}

static void newmoment(void) {
  delivered = 0;
  deliver();
}

/* ---- mouse driver ------------------------------------------------------ */

/* the pointer went to another cell, or a button was pressed, since the
** last p_mousecell */
static int pointernews;
/* the keys taken or waiting in the queue when the news came: the keys
** that arrived before it */
static unsigned newsafter;

void p_resetmouse(void) {
  memset(&p_mouse, 0, sizeof p_mouse);
  pointernews = 0;
  newsafter = 0;
}

void p_mousereport(const p_decoded *d) {
  if (d->button >= 5 && d->button <= 8) {
    /* the wheel turns under the pointer wherever it is: no news of it */
    if (d->button <= 6) p_mouse.wrows += d->button == 5 ? -1 : 1;
    else p_mouse.wcols += d->button == 7 ? -1 : 1;
    return;
  }
  if (!p_mouse.havecell || d->col != p_mouse.lastcol || d->row != p_mouse.lastrow ||
      d->button == 0 || d->button == 1) {
    pointernews = 1;
    newsafter = keystaken + (unsigned)keycount;
  }
  if (p_mouse.havecell) {
    p_mouse.mx += (d->col - p_mouse.lastcol) * 8;
    p_mouse.my += (d->row - p_mouse.lastrow) * 16;
  }
  p_mouse.havecell = 1;
  p_mouse.lastcol = d->col;
  p_mouse.lastrow = d->row;
  if (d->button >= 0 && d->button < 3) {
    p_mouse.count[d->button]++;
    p_mouse.px[d->button] = d->col * 8;
    p_mouse.py[d->button] = d->row * 8;
  }
}

int p_mousereset(void) {
  int enabled = p_mouse.enabled;
  p_resetmouse();
  if (p_scripted()) {
    p_mouse.present = 1;
  } else if (p_backend == P_BTERMINAL && p_termmousecapable()) {
    p_mouse.present = 1;
    if (!enabled) p_termmouse(1);
    p_mouse.enabled = 1;
  } else if (enabled) {
    p_termmouse(0);
  }
  return p_mouse.present;
}

/* The terminal draws its own pointer; only the driver's show count is
** kept. */
void p_mouseshow(void) { p_mouse.shown++; }
void p_mousehide(void) { p_mouse.shown--; }

/* On the terminal the mouse is read with the keys: p_kbhit, p_waitinput
** and p_delay read what has arrived, and the driver state is what those
** reads brought, so that one turn of a key loop (a test of the keyboard,
** then of the mouse) asks the terminal once. */

/* the terminal is too small to show the screen: nothing is handed on */
static int paused(void) { return p_backend == P_BTERMINAL && p_termpaused(); }

void p_mousepress(int button, int *count, int *x, int *y) {
  if (p_scripted()) deliver();
  int c = 0, px = 0, py = 0;
  if (button >= 0 && button < 3 && !paused()) {
    c = p_mouse.count[button];
    px = p_mouse.px[button];
    py = p_mouse.py[button];
    p_mouse.count[button] = 0;
  }
  if (count) *count = c;
  if (x) *x = px;
  if (y) *y = py;
}

void p_mousemotion(int *dx, int *dy) {
  if (p_scripted()) deliver();
  if (paused()) {
    if (dx) *dx = 0;
    if (dy) *dy = 0;
    return;
  }
  if (dx) *dx = p_mouse.mx;
  if (dy) *dy = p_mouse.my;
  p_mouse.mx = p_mouse.my = 0;
}

void p_mousewheel(int *rows, int *cols) {
  if (p_scripted()) deliver();
  int r = paused() ? 0 : p_mouse.wrows, c = paused() ? 0 : p_mouse.wcols;
  p_mouse.wrows = p_mouse.wcols = 0;
  if (rows) *rows = r;
  if (cols) *cols = c;
}

int p_mousecell(int *col, int *row) {
  if (p_backend == P_BHEADLESS) deliver();
  if (col) *col = p_mouse.lastcol;
  if (row) *row = p_mouse.lastrow;
  if (paused() || !p_mouse.havecell) return 0;
  int news = pointernews;
  pointernews = 0;
  return news ? 2 : 1;
}

void p_mousecellbeforekey(void) {
  if (pointernews && (int)(keystaken - newsafter) > 0) pointernews = 0;
}

/* ---- keyboard ---------------------------------------------------------- */

int p_kbhit(void) {
  if (pendingscan >= 0) return 1;
  if (p_scripted()) {
    /* a key queued behind a mouse event comes in a later moment, so that
    ** the mouse is acted on first */
    if (deliver()) return 0;
    if (p_backend == P_BSINK && !arrived) return 0;
    return !script.empty() && script.front().kind == S_KEY;
  }
  if (p_backend == P_BTERMINAL && keycount == 0) p_termread(0);
  return keycount > 0 && !paused();
}

/* the next key code, or -1 when none is waiting */
static int nextkey(void) {
  if (p_scripted()) {
    deliver();
    if (script.empty() || script.front().kind != S_KEY) return -1;
    if (p_backend == P_BSINK && !arrived) return -1;
    int c = script.front().d.code;
    script.pop_front();
    arrived = 0;
    keystaken++;
    return c;
  }
  if (p_backend == P_BTERMINAL && keycount == 0) p_termread(0);
  if (keycount == 0 || paused()) return -1;
  keystaken++;
  return keypop();
}

int p_getch(void) {
  if (pendingscan >= 0) {
    int s = pendingscan;
    pendingscan = -1;
    return s;
  }
  for (;;) {
    int c = nextkey();
    if (c > 0) {
      if (c < K_EXTENDED) return c;
      pendingscan = (c - K_EXTENDED) & 0xFF;
      return 0;
    }
    if (c < 0) p_waitinput(-1); /* a code 0 in the script is skipped */
  }
}

int p_waitinput(int ms) {
  if (pendingscan >= 0) return 1;
  if (p_scripted()) {
    /* the measuring sink sends at each wait what a terminal would get */
    if (p_backend == P_BSINK) p_termrefresh();
    /* nothing will ever arrive once the script is used up */
    if (script.empty()) throw p_exitsignal{P_EXIT_SCRIPTEND};
    arrived = 1;
    newmoment();
    return 1;
  }
  if (p_backend == P_BTERMINAL) {
    p_termrefresh();
    if (keycount > 0 && !paused()) return 1;
    return p_termread(ms);
  }
  return 0;
}

void p_delay(int ms) {
  if (p_scripted()) {
    if (p_backend == P_BSINK) p_termrefresh();
    newmoment();
    return;
  }
  if (p_backend == P_BTERMINAL) {
    p_termrefresh();
    p_termdelay(ms);
  }
}
