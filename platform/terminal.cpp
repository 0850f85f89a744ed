/*
** terminal.cpp
** The real terminal: raw keyboard input, mouse reports, and the screen
** writer.  The writer keeps a copy of what the terminal shows and sends
** only the cells that differ from the virtual screen, with cursor moves
** and colour changes only where needed, in one write() per refresh.
** Capabilities come from terminfo; cells go out as UTF-8.
**
** The same writer can run against a memory sink for a given terminal
** type (p_opensink), which is how its output is measured.
*/
#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <curses.h>
#include <term.h>

#include "platform/pinternal.h"

/* ---- capabilities ------------------------------------------------------ */

static struct {
  std::string cup, sgr0, bold, blink, rev, smcup, rmcup, civis, cnorm, clear, smkx, rmkx;
  std::string fg[16], bg[8];
  int colors;    /* 16, 8, or 0 (monochrome) */
  int am, xenl;  /* automatic margins, newline glitch */
} cap;

/* A capability string without its padding ("$<5>", "$<20/>"): delays
** for the slow terminals of old, which would otherwise show as text
** since the writer sends the strings itself. */
static std::string getcap(const char *name) {
  char *s = tigetstr(name);
  if (!s || s == (char *)-1) return std::string();
  std::string out;
  for (const char *p = s; *p; p++) {
    if (p[0] == '$' && p[1] == '<') {
      const char *q = p + 2;
      while ((*q >= '0' && *q <= '9') || *q == '.' || *q == '*' || *q == '/') q++;
      if (*q == '>' && q > p + 2) {
        p = q;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

/* reads the terminfo entry, letting go of the one read before */
static int readterm(const char *term, int fd) {
  TERMINAL *old = cur_term;
  int err = 0;
  if (setupterm(term, fd, &err) != OK) return -1;
  if (old && old != cur_term) del_curterm(old);
  return 0;
}

static int ansicolour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

static void loadcaps(void) {
  cap.cup = getcap("cup");
  cap.sgr0 = getcap("sgr0");
  cap.bold = getcap("bold");
  cap.blink = getcap("blink");
  cap.rev = getcap("rev");
  cap.smcup = getcap("smcup");
  cap.rmcup = getcap("rmcup");
  cap.civis = getcap("civis");
  cap.cnorm = getcap("cnorm");
  cap.clear = getcap("clear");
  cap.smkx = getcap("smkx");
  cap.rmkx = getcap("rmkx");
  cap.am = tigetflag("am") > 0;
  cap.xenl = tigetflag("xenl") > 0;
  int n = tigetnum("colors");
  std::string setaf = getcap("setaf"), setab = getcap("setab");
  cap.colors = setaf.empty() || setab.empty() || n < 8 ? 0 : n >= 16 ? 16 : 8;
  for (int i = 0; i < 16; i++) cap.fg[i].clear();
  for (int i = 0; i < 8; i++) cap.bg[i].clear();
  if (cap.colors) {
    for (int pc = 0; pc < cap.colors; pc++)
      cap.fg[pc] = tiparm(setaf.c_str(), ansicolour(pc & 7) + (pc & 8));
    for (int pc = 0; pc < 8; pc++) cap.bg[pc] = tiparm(setab.c_str(), ansicolour(pc));
  }
  /* key strings for the decoder, for forms its own tables lack */
  static const struct {
    const char *name;
    int code;
  } keys[] = {
      {"kf1", 315},   {"kf2", 316},   {"kf3", 317},   {"kf4", 318},   {"kf5", 319},   {"kf6", 320},
      {"kf7", 321},   {"kf8", 322},   {"kf9", 323},   {"kf10", 324},  {"kf11", 389},  {"kf12", 390},
      {"kf13", 340},  {"kf14", 341},  {"kf15", 342},  {"kf16", 343},  {"kf17", 344},  {"kf18", 345},
      {"kf19", 346},  {"kf20", 347},  {"kf21", 348},  {"kf22", 349},  {"kf23", 391},  {"kf24", 392},
      {"kf25", 350},  {"kf26", 351},  {"kf27", 352},  {"kf28", 353},  {"kf29", 354},  {"kf30", 355},
      {"kf31", 356},  {"kf32", 357},  {"kf33", 358},  {"kf34", 359},  {"kf35", 393},  {"kf36", 394},
      {"khome", 327}, {"kend", 335},  {"kich1", 338}, {"kdch1", 339}, {"kpp", 329},   {"knp", 337},
      {"kcuu1", 328}, {"kcud1", 336}, {"kcub1", 331}, {"kcuf1", 333}, {"kcbt", 271},
  };
  p_decodeclearkeys();
  for (auto &k : keys) {
    char *s = tigetstr(k.name);
    if (s && s != (char *)-1) p_decodeaddkey(s, k.code);
  }
}

/* ---- writer state ------------------------------------------------------ */

static unsigned char front[P_ROWS][P_COLS][2]; /* what the terminal shows */
static int fullredraw = 1;   /* front is unknown */
static int needclear = 1;    /* clear the terminal before the next full redraw */
static int tx = -1, ty = -1; /* terminal cursor, 0-based; -1 unknown */
static int tattr = -1;       /* attribute in effect on the terminal; -1 unknown */
static int tcursor = -1;     /* cursor shown on the terminal; -1 unknown */
static int trows = P_ROWS, tcols = P_COLS;
static int toosmall, msgshown;
static int active;           /* the terminal is set up (raw mode, alternate screen) */

static std::string outbuf;
static std::string sinkbuf;
static size_t sinktotal;

static void flushout(void) {
  if (outbuf.empty()) return;
  if (p_backend == P_BSINK) {
    sinkbuf += outbuf;
    sinktotal += outbuf.size();
  } else {
    const char *p = outbuf.data();
    size_t n = outbuf.size();
    while (n > 0) {
      ssize_t w = write(1, p, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {
          struct pollfd pf = {1, POLLOUT, 0};
          poll(&pf, 1, 100);
          continue;
        }
        break; /* the terminal is gone */
      }
      p += w;
      n -= (size_t)w;
    }
  }
  outbuf.clear();
}

static void moveto(int y, int x) {
  outbuf += tiparm(cap.cup.c_str(), y, x);
  tx = x;
  ty = y;
}

static void setattr(int a) {
  if (a == tattr) return;
  int fg = a & 15, bg = (a >> 4) & 7, bl = a & 0x80;
  int bright = cap.colors < 16 && (fg & 8);
  int reset = tattr == -1; /* -2: just reset, nothing in effect */
  if (tattr >= 0) {
    int ofg = tattr & 15;
    if ((tattr & 0x80) && !bl) reset = 1;
    if (cap.colors < 16 && (ofg & 8) && !bright) reset = 1;
    if (!cap.colors && ((tattr >> 4) & 7) && !bg) reset = 1;
  }
  if (reset) outbuf += cap.sgr0;
  int old = reset || tattr < 0 ? -1 : tattr;
  if (cap.colors) {
    int fgi = cap.colors == 16 ? fg : fg & 7;
    if (old < 0 || (cap.colors == 16 ? old & 15 : old & 7) != fgi) outbuf += cap.fg[fgi];
    if (old < 0 || ((old >> 4) & 7) != bg) outbuf += cap.bg[bg];
  } else if (bg && (old < 0 || !((old >> 4) & 7))) {
    outbuf += cap.rev; /* monochrome: a coloured background shows reversed */
  }
  if (bright && (old < 0 || !(old & 8))) outbuf += cap.bold;
  if (bl && (old < 0 || !(old & 0x80))) outbuf += cap.blink;
  tattr = a;
}

static void drawcell(int y, int x) {
  unsigned char c = p_scr[y][x][0], a = p_scr[y][x][1];
  /* on terminals that scroll when their last cell is written, leave it
  ** (and do not move there for nothing at every refresh) */
  if (cap.am && !cap.xenl && y == trows - 1 && x == tcols - 1) return;
  if (ty != y || tx != x) {
    /* on the same line a short gap of cells already right is cheaper to
    ** write again than a cursor move */
    int done = 0;
    if (ty == y && tx >= 0 && tx < x && x - tx <= 4) {
      std::string gap;
      int ok = 1;
      for (int k = tx; k < x && ok; k++) {
        ok = p_scr[y][k][1] == tattr && front[y][k][0] == p_scr[y][k][0] && front[y][k][1] == p_scr[y][k][1];
        gap += p_cp437utf8(p_scr[y][k][0]);
      }
      if (ok && gap.size() < 6) {
        outbuf += gap;
        tx = x;
        done = 1;
      }
    }
    if (!done) moveto(y, x);
  }
  setattr(a);
  outbuf += p_cp437utf8(c);
  front[y][x][0] = c;
  front[y][x][1] = a;
  tx = x + 1;
  if (tx >= tcols) tx = -1; /* at the margin the cursor position is unsure */
}

static void showcursor(int on) {
  if (on == tcursor) return;
  outbuf += on ? cap.cnorm : cap.civis;
  tcursor = on;
}

static const char toosmallmsg[] = "Telarion needs a terminal of at least 80 x 25";

void p_termrefresh(void) {
  if (!active && p_backend != P_BSINK) return;
  if (toosmall) {
    if (!msgshown) {
      outbuf += cap.sgr0;
      outbuf += cap.clear;
      outbuf += toosmallmsg;
      tattr = -1;
      tx = ty = -1;
      msgshown = 1;
      fullredraw = needclear = 1;
    }
    flushout();
    return;
  }
  if (fullredraw && needclear) {
    outbuf += cap.sgr0;
    outbuf += cap.clear; /* which also homes the cursor */
    tattr = -2;
    tx = ty = 0;
    needclear = 0;
  }
  for (int y = 0; y < P_ROWS; y++)
    for (int x = 0; x < P_COLS; x++)
      if (fullredraw || front[y][x][0] != p_scr[y][x][0] || front[y][x][1] != p_scr[y][x][1]) drawcell(y, x);
  fullredraw = 0;
  int cx = p_ti.winleft + p_ti.curx - 2, cy = p_ti.wintop + p_ti.cury - 2;
  if (p_cursoron) {
    if (cx != tx || cy != ty) moveto(cy, cx);
    showcursor(1);
  } else {
    showcursor(0);
  }
  flushout();
}

void p_refresh(void) { p_termrefresh(); }

void p_redrawall(void) {
  fullredraw = needclear = 1;
  tattr = tcursor = -1;
  tx = ty = -1;
}

static void resetwriter(void) {
  p_redrawall();
  msgshown = 0;
  outbuf.clear();
}

/* ---- memory sink ------------------------------------------------------- */

int p_opensink(const char *term) {
  if (p_backend == P_BTERMINAL) p_restoreterminal();
  if (readterm(term, -1) != 0) return -1;
  loadcaps();
  p_backend = P_BSINK;
  p_resetconsole();
  p_resetinput();
  p_resetmouse();
  trows = P_ROWS;
  tcols = P_COLS;
  toosmall = 0;
  resetwriter();
  sinkbuf.clear();
  sinktotal = 0;
  return 0;
}

size_t p_sinkbytes(void) { return sinktotal; }

void p_sinkreset(void) {
  sinkbuf.clear();
  sinktotal = 0;
}

const char *p_sinkdata(size_t *n) {
  if (n) *n = sinkbuf.size();
  return sinkbuf.c_str();
}

/* ---- terminal set-up and restore --------------------------------------- */

static struct termios savedtio;
static int havetio;
static int sigpipe[2] = {-1, -1};
static volatile sig_atomic_t sigactive;   /* the signal handlers may restore */
static volatile sig_atomic_t sigmouse;    /* mouse reporting is on */
static char restoreseq[256];  /* what puts the terminal back, prepared for signals */
static size_t restorelen;
static const char mouseon[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
static const char mouseoff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

static void writeall(const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = write(1, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= (size_t)w;
  }
}

static void preparerestore(void) {
  std::string s = cap.sgr0 + cap.cnorm + cap.rmkx + cap.rmcup;
  if (s.size() >= sizeof restoreseq) s.resize(sizeof restoreseq - 1);
  memcpy(restoreseq, s.data(), s.size());
  restorelen = s.size();
}

static void termsize(void) {
  struct winsize ws;
  if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    trows = ws.ws_row;
    tcols = ws.ws_col;
  } else {
    trows = P_ROWS;
    tcols = P_COLS;
  }
  toosmall = trows < P_ROWS || tcols < P_COLS;
  if (!toosmall) msgshown = 0;
}

static void rawmode(void) {
  struct termios t = savedtio;
  t.c_iflag &= ~(tcflag_t)(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~(tcflag_t)OPOST;
  t.c_lflag &= ~(tcflag_t)(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(tcflag_t)(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(0, TCSAFLUSH, &t);
}

/* Where the pointer went while no reports came (the shell ran, the
** program was stopped, the terminal was too small) is no movement the
** program saw: the next report only tells where it is now. */
static void forgetpointer(void) { p_mouse.havecell = 0; }

static void setup(void) {
  forgetpointer();
  rawmode();
  std::string s = cap.smcup + cap.smkx;
  if (p_mouse.enabled) s += mouseon;
  writeall(s.data(), s.size());
  sigmouse = p_mouse.enabled;
  active = 1;
  sigactive = 1;
  termsize();
  resetwriter();
}

void p_restoreterminal(void) {
  if (!active) return;
  sigactive = 0;
  std::string s;
  if (p_mouse.enabled) s += mouseoff;
  s.append(restoreseq, restorelen);
  writeall(s.data(), s.size());
  if (havetio) tcsetattr(0, TCSAFLUSH, &savedtio);
  active = 0;
}

void p_termmouse(int on) {
  p_mouse.enabled = on;
  sigmouse = on;
  if (active) writeall(on ? mouseon : mouseoff, strlen(on ? mouseon : mouseoff));
}

int p_termmousecapable(void) {
  if (!getcap("kmous").empty()) return 1;
  /* terminals that report the mouse in xterm's way without saying so */
  const char *term = getenv("TERM");
  static const char *const like[] = {"xterm", "tmux", "screen", "rxvt", "alacritty", "kitty",
                                     "foot", "wezterm", "vte", "gnome", "konsole", "putty", "st-"};
  if (term)
    for (const char *p : like)
      if (strncmp(term, p, strlen(p)) == 0) return 1;
  return 0;
}

/* What a signal handler does before the process stops or ends: the
** terminal gets back the modes it had before the program (main screen,
** no mouse reporting, its own settings).  Only async-signal-safe calls. */
static void sigrestore(void) {
  if (sigactive) {
    if (sigmouse) writeall(mouseoff, sizeof mouseoff - 1);
    writeall(restoreseq, restorelen);
    if (havetio) tcsetattr(0, TCSAFLUSH, &savedtio);
  }
}

static void fatalsignal(int sig) {
  sigrestore();
  p_droptemp(); /* a save cut short leaves no file of its own */
  signal(sig, SIG_DFL);
  raise(sig);
}

static void stopsignal(int sig);

static void catchstop(void) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = stopsignal;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, NULL);
}

/* Stopped from outside (kill -TSTP, the shell's job control): the
** terminal is put back first, so that the shell's prompt comes on the
** main screen; on SIGCONT the input loop takes the terminal again and
** redraws everything. */
static void stopsignal(int sig) {
  int e = errno;
  sigrestore();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, NULL);
  raise(sig); /* stops here until continued */
  catchstop();
  errno = e;
}

/* Every signal whose default ends the process restores the terminal
** first; one that is ignored or handled already (inherited, or by a
** sanitizer's runtime) is left so.  A write to a closed pipe is an
** error of that write, not the end of the program. */
static void catchsignals(void) {
  static const int fatal[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
                              SIGPWR,  SIGSYS,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,
                              SIGILL,  SIGSEGV, SIGSTKFLT};
  struct sigaction sa, old;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = fatalsignal;
  sa.sa_flags = 0;
  for (int sig : fatal)
    if (sigaction(sig, NULL, &old) == 0 && old.sa_handler == SIG_DFL &&
        !(old.sa_flags & SA_SIGINFO))
      sigaction(sig, &sa, NULL);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
    if (sigaction(sig, NULL, &old) == 0 && old.sa_handler == SIG_DFL &&
        !(old.sa_flags & SA_SIGINFO))
      sigaction(sig, &sa, NULL);
  signal(SIGPIPE, SIG_IGN);
  if (sigaction(SIGTSTP, NULL, &old) == 0 && old.sa_handler == SIG_DFL) catchstop();
}

static void notesignal(int sig) {
  int e = errno;
  unsigned char b = (unsigned char)sig;
  ssize_t w = write(sigpipe[1], &b, 1);
  (void)w;
  errno = e;
}

static void atexitrestore(void) { p_restoreterminal(); }

int p_openterminal(void) {
  if (!isatty(0) || !isatty(1)) return -1;
  setlocale(LC_CTYPE, "");
  if (readterm(NULL, 1) != 0) return -1;
  loadcaps();
  if (cap.cup.empty()) return -1;
  if (tcgetattr(0, &savedtio) != 0) return -1;
  havetio = 1;
  if (sigpipe[0] < 0) {
    if (pipe2(sigpipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = notesignal;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, NULL);
    sigaction(SIGCONT, &sa, NULL);
    catchsignals();
    atexit(atexitrestore);
  }
  preparerestore();
  p_backend = P_BTERMINAL;
  p_resetconsole();
  p_resetinput();
  p_resetmouse();
  setup();
  return 0;
}

void p_termexit(int code) {
  p_restoreterminal();
  exit(code);
}

int p_termshell(void) {
  p_termrefresh();
  p_restoreterminal();
  /* what the console shows above the cursor, typically the line that
  ** tells how to come back, stays visible above the shell's prompt */
  int last = p_ti.wintop + p_ti.cury - 2;
  std::string s = cap.clear; /* every shell starts on a cleared screen */
  for (int y = 0; y < last && y < P_ROWS; y++) {
    std::string line;
    for (int x = 0; x < P_COLS; x++) line += p_cp437utf8(p_scr[y][x][0]);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    s += line + "\n";
  }
  writeall(s.data(), s.size());
  int r = p_runshell(0);
  /* whatever the shell left set is not kept: at the end the terminal
  ** gets the settings it had before the program started */
  setup();
  p_termrefresh();
  return r;
}

/* ---- input ------------------------------------------------------------- */

static unsigned char inbuf[4096];
static size_t inlen;
static long long lastin; /* when the last input bytes arrived, ms */
#define ESCWAIT 40       /* ms after which a cut sequence (a lone Esc) is taken as is */

static long long nowms(void) {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

/* decodes the buffered bytes; returns nonzero when something came out */
static int decodebuf(int final) {
  int got = 0;
  for (;;) {
    p_decoded out[64];
    size_t used = 0;
    int n = p_decode(inbuf, inlen, final, out, 64, &used);
    for (int i = 0; i < n; i++) {
      if (out[i].kind == P_DEC_KEY)
        p_keypush(out[i].code);
      else if (p_mouse.present)
        p_mousereport(&out[i]);
      got = 1;
    }
    memmove(inbuf, inbuf + used, inlen - used);
    inlen -= used;
    if (n < 64 || used == 0) break;
  }
  return got;
}

static void handlesignals(void) {
  unsigned char b[32];
  int winch = 0, cont = 0;
  ssize_t n;
  while ((n = read(sigpipe[0], b, sizeof b)) > 0)
    for (ssize_t i = 0; i < n; i++) {
      if (b[i] == SIGWINCH) winch = 1;
      if (b[i] == SIGCONT) cont = 1;
    }
  if (cont && active) {
    forgetpointer();
    rawmode();
    std::string s = cap.smcup + cap.smkx;
    if (p_mouse.enabled) s += mouseon;
    writeall(s.data(), s.size());
    winch = 1;
  }
  if (winch && active) {
    termsize();
    resetwriter();
    p_termrefresh();
  }
}

int p_termread(int ms) {
  long long deadline = ms >= 0 ? nowms() + ms : -1;
  for (;;) {
    long long now = nowms();
    if (inlen > 0 && now - lastin >= ESCWAIT && decodebuf(1)) return 1;
    int timeout = deadline < 0 ? -1 : deadline > now ? (int)(deadline - now) : 0;
    if (inlen > 0) {
      int left = lastin + ESCWAIT > now ? (int)(lastin + ESCWAIT - now) : 0;
      if (timeout < 0 || left < timeout) timeout = left;
    }
    /* with the key queue full the rest stays in the system's buffer */
    int room = p_keyroom() >= (int)sizeof inbuf;
    struct pollfd pf[2] = {{sigpipe[0], POLLIN, 0}, {0, POLLIN, 0}};
    int r = poll(pf, room ? 2 : 1, timeout);
    if (r < 0 && errno != EINTR) return 0;
    if (r > 0 && (pf[0].revents & POLLIN)) {
      int was = toosmall;
      handlesignals();
      if (was && !toosmall) { /* what waited before the pause goes on */
        forgetpointer();
        return 1;
      }
    }
    if (r > 0 && room && (pf[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t n = read(0, inbuf + inlen, sizeof inbuf - inlen);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) p_termexit(1); /* the terminal went away */
      if (n > 0 && toosmall) {
        inlen = 0; /* typed at a screen that cannot be seen: dropped */
      } else if (n > 0) {
        inlen += (size_t)n;
        lastin = nowms();
        if (decodebuf(inlen == sizeof inbuf)) return 1;
      }
    }
    if (deadline >= 0 && nowms() >= deadline) {
      if (inlen > 0 && nowms() - lastin >= ESCWAIT) return decodebuf(1);
      return 0;
    }
  }
}

int p_termpaused(void) { return active && toosmall; }

void p_termdelay(int ms) {
  long long deadline = nowms() + (ms > 0 ? ms : 0);
  for (;;) {
    long long left = deadline - nowms();
    if (left <= 0) break;
    p_termread((int)left);
  }
  p_termread(0);
}
