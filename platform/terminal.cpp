/*
** terminal.cpp
** The real terminal: raw keyboard input, mouse reports, and the screen
** writer.  The writer keeps a copy of what the terminal shows and sends
** only the cells that differ from the virtual screen, with cursor moves
** and colour changes only where needed, in one write() per refresh.
** Only rows written since the last refresh are compared.  Where the
** terminal erases in the current background (bce), a screen drawn from
** scratch is cleared to its commonest blank, which is then not sent, and
** blanks that end or begin a line are erased; a run of one character
** goes out as one character and a repeat count.  Rows the terminal shows
** elsewhere (the view scrolled, rows put in or taken out) are moved by
** the terminal, in a scroll region or by deleting and inserting lines,
** and a line shown moved along by deleting or inserting characters,
** where that is shorter than sending the cells; the cursor goes by the
** shortest of the moves the terminal has.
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

#include <algorithm>
#include <chrono>
#include <string>

#include <curses.h>
#include <term.h>

#include "platform/keycodes.h"
#include "platform/pinternal.h"

/* ---- capabilities ------------------------------------------------------ */

/* A capability of one number.  Where it is "ESC [ n+base F" for every n,
** it goes out without the parameter machine: final is F. */
struct numcap {
  std::string s;
  char final;
  int base;
};

static struct {
  std::string cup, sgr0, bold, blink, rev, smcup, rmcup, civis, cnorm, clear, smkx, rmkx, rep, cr, cud1;
  std::string fg[16], bg[8];
  int colors;    /* 16, 8, or 0 (monochrome) */
  int am, xenl;  /* automatic margins, newline glitch */
  int bce;       /* erasing fills with the current background (and colours are known) */
  int scrc;      /* saving and restoring the cursor keeps its colour too (ESC 7, ESC 8) */
  /* the parameters of those that are one "ESC [ ... m" each, so that a
  ** colour change goes out as one sequence; empty where not */
  std::string pfg[16], pbg[8], pbold, pblink, prev;
  std::string sgr0pre, psgr0; /* sgr0 as what comes before its "ESC [ m", and "0" */
  /* cup is "ESC [ row ; col H" and rep "c ESC [ n-1 b" counting from 1,
  ** so that both are written here without the parameter machine */
  int ansicup, ansirep;
  /* moves, erasing, and moving lines and characters (empty where the
  ** terminal lacks them) */
  numcap hpa, vpa, cuf, cub, cuu, cud, dch, ich, il, dl, indn, rin;
  std::string home, cuf1, cub1, cuu1, el, el1, csr, ind, ri, dch1, ich1, il1, dl1;
  int ansicsr; /* csr is "ESC [ top+1 ; bottom+1 r" */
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

/* the parameters of a capability that is exactly one "ESC [ params m" */
static std::string sgrparams(const std::string &c) {
  if (c.size() < 3 || c[0] != '\x1b' || c[1] != '[' || c.back() != 'm') return std::string();
  std::string p = c.substr(2, c.size() - 3);
  for (char ch : p)
    if ((ch < '0' || ch > '9') && ch != ';') return std::string();
  return p.empty() ? std::string("0") : p;
}

static void loadnumcap(numcap *c, const char *name, int base) {
  c->s = getcap(name);
  c->base = base;
  c->final = 0;
  if (c->s.empty()) return;
  char f = c->s.back();
  if (std::string(tiparm(c->s.c_str(), 7)) == "\x1b[" + std::to_string(7 + base) + f &&
      std::string(tiparm(c->s.c_str(), 123)) == "\x1b[" + std::to_string(123 + base) + f)
    c->final = f;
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
  cap.rep = getcap("rep");
  cap.cr = getcap("cr");
  cap.cud1 = getcap("cud1");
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
  cap.ansicup = !cap.cup.empty() && std::string(tiparm(cap.cup.c_str(), 0, 0)) == "\x1b[1;1H" &&
                std::string(tiparm(cap.cup.c_str(), 23, 78)) == "\x1b[24;79H";
  cap.ansirep = !cap.rep.empty() && std::string(tiparm(cap.rep.c_str(), 'x', 9)) == "x\x1b[8b" &&
                std::string(tiparm(cap.rep.c_str(), '-', 80)) == "-\x1b[79b";
  /* hpa and vpa count from 1 */
  const struct {
    numcap *c;
    const char *name;
  } nums[] = {{&cap.hpa, "hpa"}, {&cap.vpa, "vpa"}, {&cap.cuf, "cuf"}, {&cap.cub, "cub"},
              {&cap.cuu, "cuu"}, {&cap.cud, "cud"}, {&cap.dch, "dch"}, {&cap.ich, "ich"},
              {&cap.il, "il"},   {&cap.dl, "dl"},   {&cap.indn, "indn"}, {&cap.rin, "rin"}};
  for (auto &n : nums) loadnumcap(n.c, n.name, n.c == &cap.hpa || n.c == &cap.vpa);
  const struct {
    std::string *s;
    const char *name;
  } strs[] = {{&cap.home, "home"}, {&cap.cuf1, "cuf1"}, {&cap.cub1, "cub1"}, {&cap.cuu1, "cuu1"},
              {&cap.el, "el"},     {&cap.el1, "el1"},   {&cap.csr, "csr"},   {&cap.ind, "ind"},
              {&cap.ri, "ri"},     {&cap.dch1, "dch1"}, {&cap.ich1, "ich1"}, {&cap.il1, "il1"},
              {&cap.dl1, "dl1"}};
  for (auto &c : strs) *c.s = getcap(c.name);
  cap.ansicsr = !cap.csr.empty() && std::string(tiparm(cap.csr.c_str(), 0, 23)) == "\x1b[1;24r" &&
                std::string(tiparm(cap.csr.c_str(), 4, 99)) == "\x1b[5;100r";
  cap.bce = cap.colors && tigetflag("bce") > 0;
  cap.scrc = getcap("sc") == "\x1b" "7" && getcap("rc") == "\x1b" "8";
  for (int i = 0; i < 16; i++) cap.pfg[i] = sgrparams(cap.fg[i]);
  for (int i = 0; i < 8; i++) cap.pbg[i] = sgrparams(cap.bg[i]);
  cap.pbold = sgrparams(cap.bold);
  cap.pblink = sgrparams(cap.blink);
  cap.prev = sgrparams(cap.rev);
  cap.sgr0pre.clear();
  cap.psgr0.clear();
  for (const char *tail : {"\x1b[m", "\x1b[0m"}) {
    size_t n = strlen(tail);
    if (cap.psgr0.empty() && cap.sgr0.size() >= n && cap.sgr0.compare(cap.sgr0.size() - n, n, tail) == 0) {
      cap.sgr0pre = cap.sgr0.substr(0, cap.sgr0.size() - n);
      cap.psgr0 = "0";
    }
  }
  /* key strings for the decoder, for forms its own tables lack */
  static const struct {
    const char *name;
    int code;
  } keys[] = {
      {"kf1", K_F1},          {"kf2", K_F2},          {"kf3", K_F3},          {"kf4", K_F4},
      {"kf5", K_F5},          {"kf6", K_F6},          {"kf7", K_F7},          {"kf8", K_F8},
      {"kf9", K_F9},          {"kf10", K_F10},        {"kf11", K_F11},        {"kf12", K_F12},
      /* F13.. are the shifted keys, F25.. the controlled ones, as terminfo counts */
      {"kf13", K_SHIFTF1},    {"kf14", K_SHIFTF1 + 1}, {"kf15", K_SHIFTF1 + 2}, {"kf16", K_SHIFTF1 + 3},
      {"kf17", K_SHIFTF1 + 4}, {"kf18", K_SHIFTF1 + 5}, {"kf19", K_SHIFTF1 + 6}, {"kf20", K_SHIFTF1 + 7},
      {"kf21", K_SHIFTF1 + 8}, {"kf22", K_SHIFTF1 + 9}, {"kf23", K_SHIFTF11},   {"kf24", K_SHIFTF12},
      {"kf25", K_CTRLF1},     {"kf26", K_CTRLF1 + 1}, {"kf27", K_CTRLF1 + 2}, {"kf28", K_CTRLF1 + 3},
      {"kf29", K_CTRLF1 + 4}, {"kf30", K_CTRLF1 + 5}, {"kf31", K_CTRLF1 + 6}, {"kf32", K_CTRLF1 + 7},
      {"kf33", K_CTRLF1 + 8}, {"kf34", K_CTRLF1 + 9}, {"kf35", K_CTRLF11},    {"kf36", K_CTRLF12},
      {"khome", K_HOME},      {"kend", K_END},        {"kich1", K_INS},       {"kdch1", K_DEL},
      {"kpp", K_PGUP},        {"knp", K_PGDN},        {"kcuu1", K_UP},        {"kcud1", K_DOWN},
      {"kcub1", K_LEFT},      {"kcuf1", K_RIGHT},     {"kcbt", K_SHIFTTAB},
  };
  p_decodeclearkeys();
  for (auto &k : keys) {
    char *s = tigetstr(k.name);
    if (s && s != (char *)-1) p_decodeaddkey(s, k.code);
  }
}

/* ---- writer state ------------------------------------------------------ */

static unsigned char front[P_MAXROWS][P_MAXCOLS][2]; /* what the terminal shows */
static unsigned char frontpage[P_MAXROWS][P_MAXCOLS]; /* and in which page (p_scrpage) */

static int sameasfront(int y, int x) {
  return front[y][x][0] == p_scr[y][x][0] && front[y][x][1] == p_scr[y][x][1] &&
         frontpage[y][x] == p_scrpage[y][x];
}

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
static int sinkfails; /* the sink takes nothing, as a terminal whose writes fail */

static void flushout(void) {
  if (outbuf.empty()) return;
  int lost = 0;
  if (p_backend == P_BSINK) {
    if (sinkfails) {
      lost = 1;
    } else {
      sinkbuf += outbuf;
      sinktotal += outbuf.size();
    }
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
    /* what did not reach the terminal leaves its picture unknown: the
    ** next refresh draws everything again */
    if (n > 0) lost = 1;
  }
  outbuf.clear();
  if (lost) p_redrawall();
}

/* n (0 to 999) in decimal at the end of the output */
static void putnum(int n) {
  char d[4];
  int k = 0;
  do d[k++] = (char)('0' + n % 10);
  while ((n /= 10) > 0 && k < 3);
  while (k > 0) outbuf += d[--k];
}

static void moveto(int y, int x) {
  if (cap.ansicup) {
    outbuf += "\x1b[";
    putnum(y + 1);
    outbuf += ';';
    putnum(x + 1);
    outbuf += 'H';
  } else {
    outbuf += tiparm(cap.cup.c_str(), y, x);
  }
  tx = x;
  ty = y;
}

/* c n times, as a repeat */
static void putrep(unsigned char c, int n) {
  if (cap.ansirep) {
    outbuf += (char)c;
    outbuf += "\x1b[";
    putnum(n - 1);
    outbuf += 'b';
  } else {
    outbuf += tiparm(cap.rep.c_str(), c, n);
  }
}

/* SGR parts of one colour change, gathered into as few sequences as the
** capabilities allow */
static std::string sgrpend;
static void sgrpart(const std::string &cap_, const std::string &params) {
  if (params.empty()) {
    if (!sgrpend.empty()) outbuf += "\x1b[" + sgrpend + "m";
    sgrpend.clear();
    outbuf += cap_;
    return;
  }
  if (!sgrpend.empty()) sgrpend += ';';
  sgrpend += params;
}
static void sgrflush(void) {
  if (!sgrpend.empty()) outbuf += "\x1b[" + sgrpend + "m";
  sgrpend.clear();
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
  if (reset) {
    if (cap.psgr0.empty()) {
      sgrpart(cap.sgr0, std::string());
    } else {
      if (!cap.sgr0pre.empty()) sgrpart(cap.sgr0pre, std::string());
      sgrpart(std::string(), cap.psgr0);
    }
  }
  int old = reset || tattr < 0 ? -1 : tattr;
  if (cap.colors) {
    int fgi = cap.colors == 16 ? fg : fg & 7;
    if (old < 0 || (cap.colors == 16 ? old & 15 : old & 7) != fgi) sgrpart(cap.fg[fgi], cap.pfg[fgi]);
    if (old < 0 || ((old >> 4) & 7) != bg) sgrpart(cap.bg[bg], cap.pbg[bg]);
  } else if (bg && (old < 0 || !((old >> 4) & 7))) {
    sgrpart(cap.rev, cap.prev); /* monochrome: a coloured background shows reversed */
  }
  if (bright && (old < 0 || !(old & 8))) sgrpart(cap.bold, cap.pbold);
  if (bl && (old < 0 || !(old & 0x80))) sgrpart(cap.blink, cap.pblink);
  sgrflush();
  tattr = a;
}

/* on terminals that scroll when their last cell is written, that cell is
** left alone */
static int lastcellscrolls(int y, int x) { return cap.am && !cap.xenl && y == trows - 1 && x == tcols - 1; }

static int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

/* the length of c with n, and c with n at the end of the output */
static int numcaplen(const numcap &c, int n) {
  if (c.s.empty()) return 1 << 20;
  return c.final ? 3 + digits(n + c.base) : (int)strlen(tiparm(c.s.c_str(), n));
}
static void putnumcap(const numcap &c, int n) {
  if (c.final) {
    outbuf += "\x1b[";
    putnum(n + c.base);
    outbuf += c.final;
  } else {
    outbuf += tiparm(c.s.c_str(), n);
  }
}

static int cuplen(int y, int x) {
  return cap.ansicup ? 4 + digits(y + 1) + digits(x + 1) : (int)strlen(tiparm(cap.cup.c_str(), y, x));
}

/* n copies of a capability without parameters; as long as that, or
** "impossible" where the terminal lacks it */
static int repeatlen(const std::string &c, int n) { return c.empty() ? 1 << 20 : (int)c.size() * n; }
static void putrepeat(const std::string &c, int n) {
  for (int i = 0; i < n; i++) outbuf += c;
}

/* Puts the terminal cursor on cell (y, x) the cheapest way: a move to
** the cell, along its line or its column (absolute or by a count), one
** step or a few steps, a carriage return (and line feeds), or on the same
** line a short gap of cells already right written again.  After the
** last column (tx -1 with ty known) only a carriage return or a move to
** a column goes on from there, where the terminal does not wrap at once. */
static void gotocell(int y, int x) {
  if (ty == y && tx == x) return;
  enum { M_CUP, M_GAP, M_CUF, M_CUF1, M_CUB, M_CUB1, M_CR, M_HPA, M_VPA, M_CUD, M_CUD1, M_CUU, M_CUU1, M_CRLF, M_HOME };
  int best = cuplen(y, x), how = M_CUP;
  auto consider = [&](int len, int kind) {
    if (len < best) best = len, how = kind;
  };
  int margin = tx < 0 && ty >= 0 && (cap.xenl || !cap.am);
  std::string gap;
  if (ty == y && tx >= 0) {
    if (x > tx) {
      if (x - tx <= 4) {
        int ok = 1;
        for (int k = tx; k < x && ok; k++) {
          ok = p_scr[y][k][1] == tattr && sameasfront(y, k);
          gap += p_cellglyph(y, k);
        }
        if (ok) consider((int)gap.size(), M_GAP);
      }
      consider(numcaplen(cap.cuf, x - tx), M_CUF);
      if (x - tx == 1) consider(repeatlen(cap.cuf1, 1), M_CUF1);
    } else {
      consider(numcaplen(cap.cub, tx - x), M_CUB);
      if (tx - x <= 4) consider(repeatlen(cap.cub1, tx - x), M_CUB1);
    }
  }
  if (ty == y && (tx >= 0 || margin)) {
    if (x == 0) consider(repeatlen(cap.cr, 1), M_CR);
    consider(numcaplen(cap.hpa, x), M_HPA);
  }
  if (tx == x && ty >= 0 && ty != y) {
    int n = y > ty ? y - ty : ty - y;
    consider(numcaplen(cap.vpa, y), M_VPA);
    consider(numcaplen(y > ty ? cap.cud : cap.cuu, n), y > ty ? M_CUD : M_CUU);
    if (n <= 4) consider(repeatlen(y > ty ? cap.cud1 : cap.cuu1, n), y > ty ? M_CUD1 : M_CUU1);
  }
  if (x == 0 && ty >= 0 && y > ty && y - ty <= 4 && (tx >= 0 || margin) && !cap.cr.empty())
    consider(repeatlen(cap.cr, 1) + repeatlen(cap.cud1, y - ty), M_CRLF);
  if (x == 0 && y == 0) consider(repeatlen(cap.home, 1), M_HOME);
  int n = how == M_CUD || how == M_CUD1 ? y - ty : how == M_CUU || how == M_CUU1 ? ty - y
        : how == M_CUF || how == M_CUF1 || how == M_GAP ? x - tx : tx - x;
  switch (how) {
    case M_CUP: moveto(y, x); return;
    case M_GAP: outbuf += gap; break;
    case M_CUF: putnumcap(cap.cuf, n); break;
    case M_CUF1: outbuf += cap.cuf1; break;
    case M_CUB: putnumcap(cap.cub, n); break;
    case M_CUB1: putrepeat(cap.cub1, n); break;
    case M_CR: outbuf += cap.cr; break;
    case M_HPA: putnumcap(cap.hpa, x); break;
    case M_VPA: putnumcap(cap.vpa, y); break;
    case M_CUD: putnumcap(cap.cud, n); break;
    case M_CUD1: putrepeat(cap.cud1, n); break;
    case M_CUU: putnumcap(cap.cuu, n); break;
    case M_CUU1: putrepeat(cap.cuu1, n); break;
    case M_CRLF: outbuf += cap.cr; putrepeat(cap.cud1, y - ty); break;
    default: outbuf += cap.home; break;
  }
  tx = x;
  ty = y;
}

static void drawcell(int y, int x) {
  unsigned char c = p_scr[y][x][0], a = p_scr[y][x][1];
  if (lastcellscrolls(y, x)) return; /* nor is it moved to at every refresh */
  gotocell(y, x);
  setattr(a);
  outbuf += p_cellglyph(y, x);
  front[y][x][0] = c;
  front[y][x][1] = a;
  frontpage[y][x] = p_scrpage[y][x];
  tx = x + 1;
  if (tx >= tcols) tx = -1; /* at the margin the cursor position is unsure */
}

static void showcursor(int on) {
  if (on == tcursor) return;
  outbuf += on ? cap.cnorm : cap.civis;
  tcursor = on;
}

static const char toosmallmsg[] = "Telarion needs a terminal of at least 80 x 25";


/* the attribute of most blank cells on the screen, and how many have it */
static int commonblank(int *count) {
  int n[256] = {0};
  for (int y = 0; y < p_crows; y++)
    for (int x = 0; x < p_ccols; x++)
      if (p_scr[y][x][0] == ' ') n[p_scr[y][x][1]]++;
  int best = 7;
  for (int a = 0; a < 256; a++)
    if (n[a] > n[best]) best = a;
  *count = n[best];
  return best;
}

/* Clears the terminal.  Where erasing takes the current background, to
** attribute a, and the terminal then shows blanks of a; otherwise to
** the terminal's own colours, and what it shows is unknown. */
static void clearscreen(int a, int known) {
  if (known) {
    setattr(a);
  } else {
    outbuf += cap.sgr0;
    tattr = -2;
  }
  outbuf += cap.clear; /* which also homes the cursor */
  tx = ty = 0;
  for (int y = 0; y < p_crows; y++)
    for (int x = 0; x < p_ccols; x++) {
      front[y][x][0] = ' ';
      front[y][x][1] = (unsigned char)a;
      frontpage[y][x] = 0;
    }
}

/* fewest blanks of one colour worth a clear to that colour: a good part
** of the screen */
#define CLEARMIN (p_crows * p_ccols / 4)

/* The cursor's place at the end of a refresh.  Where the drawing passes
** it and then goes on in other colours elsewhere (a typed character and
** the status line), the place and its colour are saved there and
** restored at the end, which is shorter than a move and a colour change
** back. */
static int wantx, wanty, saved, savedattr;

/* some cell after (y, x) still to be drawn in a colour other than the
** terminal's */
static int morecolours(int y, int x) {
  for (; y < p_crows; y++, x = -1)
    if (p_rowdirty[y])
      for (int k = x + 1; k < p_ccols; k++)
        if (!sameasfront(y, k) && p_scr[y][k][1] != tattr) return 1;
  return 0;
}

static void savehere(int y, int x) {
  if (cap.scrc && !saved && tx == wantx && ty == wanty && morecolours(y, x)) {
    outbuf += "\x1b" "7";
    saved = 1;
    savedattr = tattr;
  }
}

/* shortest run of one character worth sending as a repeat */
#define REPMIN 8
/* fewest changed cells worth erasing to a line's end or from its start */
#define ERASEMIN 3
/* a cell of front whose content is unknown (p_scrpage is 0 or 1) */
#define UNKNOWN 2

/* a blank of attribute a, as erasing to a leaves the cell */
static int blankcell(int y, int x, int a) {
  return p_scr[y][x][0] == ' ' && p_scr[y][x][1] == a && p_scrpage[y][x] == 0;
}

/* What front holds for cells x0..x1 of row y after the terminal erased
** them (deleted, inserted, scrolled in): blanks of the current colour
** where it erases so, else unknown. */
static void erased(int y, int x0, int x1) {
  int known = cap.bce && tattr >= 0;
  for (int x = x0; x <= x1; x++) {
    front[y][x][0] = ' ';
    front[y][x][1] = (unsigned char)(known ? tattr : 0);
    frontpage[y][x] = known ? 0 : UNKNOWN;
  }
}

/* ---- characters moved along a line ------------------------------------ */

/* the shift that served the row before: rows moved together (the view
** moved across) are tried with it first */
static int lastshift;

/* old cell x of row y after the line was shifted by k from column c on
** (k > 0: deleted k cells at c; k < 0: inserted -k blanks there);
** -1 for a cell that comes in blank */
static int shiftedfrom(int x, int c, int k) {
  if (x < c) return x;
  if (k > 0) return x + k < p_ccols ? x + k : -1;
  return x - c >= -k ? x + k : -1;
}

/* About the bytes that row y from column c on takes to send where differ
** tells which cells differ from what the terminal shows: for each run of
** them a move and their glyphs, for a run of blanks no more than a repeat
** or an erase takes. */
template <typename F> static int runcost(int y, int c, F differ) {
  int n = 0, run = 0, blank = 1;
  for (int x = c; x <= p_ccols; x++) {
    if (x < p_ccols && differ(x)) {
      run += p_scr[y][x][0] < 0x80 ? 1 : 3;
      blank &= p_scr[y][x][0] == ' ';
    } else if (run) {
      n += 4 + (blank && run > 6 ? 6 : run);
      run = 0;
      blank = 1;
    }
  }
  return n;
}

/* about the bytes of row y from column c on after a shift by k (0: none) */
static int shiftcost(int y, int c, int k) {
  return runcost(y, c, [&](int x) {
    int o = shiftedfrom(x, c, k);
    return o < 0 || p_scr[y][x][0] != front[y][o][0] || p_scr[y][x][1] != front[y][o][1] ||
           p_scrpage[y][x] != frontpage[y][o];
  });
}

/* about the bytes of row y over a line erased in attribute a */
static int blankcost(int y, int a) {
  return runcost(y, 0, [&](int x) { return !cap.bce || !blankcell(y, x, a); });
}

static int samerow(int y, int fy) { /* row y of the console is row fy of the terminal */
  return memcmp(p_scr[y], front[fy], 2 * (size_t)p_ccols) == 0 &&
         memcmp(p_scrpage[y], frontpage[fy], (size_t)p_ccols) == 0;
}

static int samecells(int y, int nx, int ox, int n) {
  return memcmp(p_scr[y][nx], front[y][ox], (size_t)n * 2) == 0 &&
         memcmp(&p_scrpage[y][nx], &frontpage[y][ox], (size_t)n) == 0;
}

static int shiftlen(int k) {
  if (k > 0) return std::min(numcaplen(cap.dch, k), repeatlen(cap.dch1, k));
  return std::min(numcaplen(cap.ich, -k), repeatlen(cap.ich1, -k));
}

/* How row y is best sent: from its first change x0 on, after a shift by
** k (0: none), and about the bytes that takes. */
typedef struct rowplan {
  int x0, k, cost;
} rowplan;
static rowplan plans[P_MAXROWS];
static unsigned char planned[P_MAXROWS]; /* plans[y] holds for front as it is */

/* Where row y shows what the terminal has moved sideways from its first
** change on (the view moved across, a character put in or taken out),
** the terminal is to move it itself, deleting or inserting characters,
** when that leaves fewer bytes to send. */
static rowplan planrow(int y) {
  int w = p_ccols, x0 = 0, x1 = w - 1;
  rowplan r = {0, 0, 0};
  if (samerow(y, y)) return r;
  while (x0 < w && sameasfront(y, x0)) x0++;
  while (x1 > x0 && sameasfront(y, x1)) x1--;
  r.x0 = x0;
  r.cost = shiftcost(y, x0, 0);
  if (x1 - x0 < 16 || lastcellscrolls(y, w - 1)) return r;
  /* candidates: the last shift, and where a stretch of the new line was
  ** in the old one, or the old line is in the new one, further on */
  enum { L = 6, NCAND = 5 };
  int cand[NCAND], n = 0;
  if (lastshift) cand[n++] = lastshift;
  /* a stretch that is not one character over and over, which would be
  ** found almost anywhere */
  int p = x0, q = x0;
  while (p + L <= w && (p_scr[y][p][0] == ' ' || memcmp(p_scr[y][p], p_scr[y][p + L - 1], 2) == 0)) p++;
  while (q + L <= w && (front[y][q][0] == ' ' || memcmp(front[y][q], front[y][q + L - 1], 2) == 0)) q++;
  for (int k = 1, found = 0; p + L <= w && k <= w - L - p && found < 2; k++)
    if (p_scr[y][p][0] == front[y][p + k][0] && samecells(y, p, p + k, L)) cand[n++] = k, found++;
  for (int m = 1, found = 0; q + L <= w && m <= w - L - q && found < 2; m++)
    if (p_scr[y][q + m][0] == front[y][q][0] && samecells(y, q + m, q, L)) cand[n++] = -m, found++;
  for (int i = 0; i < n; i++) {
    int k = cand[i] > 0 ? cand[i] : -cand[i];
    if (x0 + k >= w || shiftlen(cand[i]) >= 1 << 20) continue;
    int cost = shiftcost(y, x0, cand[i]) + shiftlen(cand[i]);
    if (cost < r.cost) r.cost = cost, r.k = cand[i];
  }
  if (r.k) lastshift = r.k;
  return r;
}

/* row y moved sideways by the terminal where its plan says so */
static void shiftrow(int y) {
  rowplan r = planned[y] ? plans[y] : planrow(y);
  planned[y] = 0;
  int w = p_ccols, x0 = r.x0, k = r.k;
  if (!k) return;
  gotocell(y, x0);
  if (k > 0) {
    numcaplen(cap.dch, k) <= repeatlen(cap.dch1, k) ? putnumcap(cap.dch, k) : putrepeat(cap.dch1, k);
    memmove(front[y][x0], front[y][x0 + k], (size_t)(w - x0 - k) * 2);
    memmove(&frontpage[y][x0], &frontpage[y][x0 + k], (size_t)(w - x0 - k));
    erased(y, w - k, w - 1);
    if (tcols > w) /* what comes in from beyond the console */
      for (int x = w - k; x < w; x++) frontpage[y][x] = UNKNOWN;
  } else {
    int m = -k;
    numcaplen(cap.ich, m) <= repeatlen(cap.ich1, m) ? putnumcap(cap.ich, m) : putrepeat(cap.ich1, m);
    memmove(front[y][x0 + m], front[y][x0], (size_t)(w - x0 - m) * 2);
    memmove(&frontpage[y][x0 + m], &frontpage[y][x0], (size_t)(w - x0 - m));
    erased(y, x0, x0 + m - 1);
  }
}

/* ---- lines moved up or down ------------------------------------------- */

/* a hash of a row's cells and pages, eight bytes at a time */
static unsigned long long rowhash(const unsigned char *cells, const unsigned char *pages, int w) {
  unsigned long long h = 0x9E3779B97F4A7C15ull;
  auto mix = [&](const unsigned char *p, size_t n) {
    for (; n >= 8; p += 8, n -= 8) {
      unsigned long long v;
      memcpy(&v, p, 8);
      h = (h ^ v) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    unsigned long long v = 0;
    memcpy(&v, p, n);
    h = (h ^ v ^ (n << 56)) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
  };
  mix(cells, 2 * (size_t)w);
  mix(pages, (size_t)w);
  return h;
}

/* The bytes that move the lines top..bottom up by n (down where n < 0)
** by a scroll region, and by deleting and inserting lines; "impossible"
** where the terminal has not the means. */
static int csrlen(int top, int bottom) {
  return cap.ansicsr ? 4 + digits(top + 1) + digits(bottom + 1) : (int)strlen(tiparm(cap.csr.c_str(), top, bottom));
}
static int csrscrolllen(int top, int bottom, int n) {
  int len = 0;
  if (cap.csr.empty()) return 1 << 20;
  if (top != 0 || bottom != trows - 1) len += csrlen(top, bottom) + csrlen(0, trows - 1);
  int k = n > 0 ? n : -n;
  len += cuplen(n > 0 ? bottom : top, 0);
  len += n > 0 ? std::min(k > 1 ? numcaplen(cap.indn, k) : 1 << 20, repeatlen(cap.ind, k))
               : std::min(k > 1 ? numcaplen(cap.rin, k) : 1 << 20, repeatlen(cap.ri, k));
  return len;
}
static int linescrolllen(int top, int bottom, int n) {
  int k = n > 0 ? n : -n;
  int dl = std::min(numcaplen(cap.dl, k), repeatlen(cap.dl1, k));
  int il = std::min(numcaplen(cap.il, k), repeatlen(cap.il1, k));
  if (dl >= 1 << 20 || il >= 1 << 20) return 1 << 20;
  int len = cuplen(top, 0) + (n > 0 ? dl : il);
  if (bottom < trows - 1) len += cuplen(bottom - k + 1, 0) + (n > 0 ? il : dl);
  return len;
}

/* the bytes of moving lines top..bottom up by n: by a scroll region where
** the terminal has one, which leaves the lines outside it in place while
** it moves; else by deleting and inserting lines */
static int scrolllen(int top, int bottom, int n) {
  int len = csrscrolllen(top, bottom, n);
  return len < 1 << 20 ? len : linescrolllen(top, bottom, n);
}

/* moves the terminal's lines top..bottom up by n (down where n < 0), and
** front with them */
static void scrolllines(int top, int bottom, int n) {
  int k = n > 0 ? n : -n;
  if (csrscrolllen(top, bottom, n) < 1 << 20) {
    int region = top != 0 || bottom != trows - 1;
    if (region) outbuf += tiparm(cap.csr.c_str(), top, bottom);
    moveto(n > 0 ? bottom : top, 0);
    if (n > 0)
      k > 1 && numcaplen(cap.indn, k) < repeatlen(cap.ind, k) ? putnumcap(cap.indn, k) : putrepeat(cap.ind, k);
    else
      k > 1 && numcaplen(cap.rin, k) < repeatlen(cap.ri, k) ? putnumcap(cap.rin, k) : putrepeat(cap.ri, k);
    if (region) outbuf += tiparm(cap.csr.c_str(), 0, trows - 1);
  } else {
    auto dl = [&] { numcaplen(cap.dl, k) <= repeatlen(cap.dl1, k) ? putnumcap(cap.dl, k) : putrepeat(cap.dl1, k); };
    auto il = [&] { numcaplen(cap.il, k) <= repeatlen(cap.il1, k) ? putnumcap(cap.il, k) : putrepeat(cap.il1, k); };
    if (n > 0) {
      moveto(top, 0);
      dl();
      if (bottom < trows - 1) moveto(bottom - k + 1, 0), il();
    } else {
      if (bottom < trows - 1) moveto(bottom - k + 1, 0), dl();
      moveto(top, 0);
      il();
    }
  }
  tx = ty = -1; /* where the cursor is after a scroll region is set is the terminal's affair */
  size_t row = sizeof front[0], prow = sizeof frontpage[0];
  if (n > 0) {
    memmove(front[top], front[top + k], row * (size_t)(bottom - top + 1 - k));
    memmove(frontpage[top], frontpage[top + k], prow * (size_t)(bottom - top + 1 - k));
    for (int y = bottom - k + 1; y <= bottom; y++) erased(y, 0, p_ccols - 1);
  } else {
    memmove(front[top + k], front[top], row * (size_t)(bottom - top + 1 - k));
    memmove(frontpage[top + k], frontpage[top], prow * (size_t)(bottom - top + 1 - k));
    for (int y = top; y < top + k; y++) erased(y, 0, p_ccols - 1);
  }
  for (int y = top; y <= bottom; y++) p_rowdirty[y] = 1;
}

/* Where rows to be drawn are rows that the terminal shows elsewhere (the
** view moved up or down, rows put in or taken out), the terminal moves
** them itself when that saves more than it costs: the rows moved are
** then right, and those it brings in are drawn as any other. */
static void moverows(void) {
  int h = p_crows, w = p_ccols;
  /* the last row of a terminal that scrolls at its last cell is not moved,
  ** as that cell could not be written again */
  int last = cap.am && !cap.xenl ? h - 2 : h - 1;
  if (last >= trows) last = trows - 1;
  static unsigned long long oh[P_MAXROWS], nh[P_MAXROWS];
  static int cost[P_MAXROWS]; /* about the bytes of the row where it stays */
  int changed = 0;
  for (int y = 0; y < h && changed < 3; y++) changed += p_rowdirty[y] && !samerow(y, y);
  if (changed < 3) return;
  for (int y = 0; y < h; y++) {
    planned[y] = p_rowdirty[y];
    if (planned[y]) plans[y] = planrow(y);
    cost[y] = planned[y] ? plans[y].cost : 0;
  }
  static int bcost[P_MAXROWS]; /* about the bytes of the row over an erased line, or -1 */
  for (int y = 0; y < h; y++) {
    oh[y] = rowhash(front[y][0], frontpage[y], w);
    nh[y] = cost[y] ? rowhash(p_scr[y][0], p_scrpage[y], w) : oh[y];
    bcost[y] = -1;
  }
  int retries = 0;
  for (int pass = 0; pass < 4; pass++) {
    int bestnet = 0, btop = 0, bbottom = 0, bn = 0;
    for (int k = -last; k <= last; k++) {
      if (k == 0) continue;
      int lo = k < 0 ? -k : 0, hi = (k > 0 ? last - k : last) + 1;
      for (int a = lo; a < hi;) {
        /* a run a..b of rows that the terminal shows k rows further down */
        int b = a, gain = 0;
        while (b < hi && nh[b] == oh[b + k]) gain += cost[b++];
        if (b == a) {
          a++;
          continue;
        }
        /* the region, and the rows that come in blank */
        int top = k > 0 ? a : a + k, bottom = k > 0 ? b - 1 + k : b - 1;
        int e0 = k > 0 ? b : a + k, e1 = k > 0 ? b - 1 + k : a - 1;
        int net = gain - scrolllen(top, bottom, k);
        for (int y = e0; y <= e1 && net > bestnet; y++) {
          if (bcost[y] < 0) bcost[y] = blankcost(y, p_scr[y][w - 1][1]);
          net -= bcost[y] - cost[y];
        }
        if (net > bestnet) bestnet = net, btop = top, bbottom = bottom, bn = k;
        a = b;
      }
    }
    if (bestnet <= 0) break;
    /* the rows are compared whole before they are moved; a row whose hash
    ** matched by chance is kept from matching again */
    int a = bn > 0 ? btop : btop - bn, b = bn > 0 ? bbottom - bn : bbottom, same = 1;
    for (int y = a; y <= b; y++)
      if (!samerow(y, y + bn)) nh[y] = ~oh[y + bn], same = 0;
    if (!same) {
      if (++retries > 8) break;
      pass--;
      continue;
    }
    /* the rows that come in are erased in the colour of their blanks */
    int ey = bn > 0 ? bbottom : btop;
    if (cap.bce && p_scr[ey][w - 1][0] == ' ') setattr(p_scr[ey][w - 1][1]);
    scrolllines(btop, bbottom, bn);
    for (int y = btop; y <= bbottom; y++) {
      oh[y] = rowhash(front[y][0], frontpage[y], w);
      plans[y] = planrow(y);
      planned[y] = 1;
      cost[y] = plans[y].cost;
    }
  }
}

/* Draws the cells of row y that differ from the terminal (all of them
** when all is set): a line moved sideways moved by the terminal, blanks
** of one colour that end or begin the line erased where the terminal
** erases in the current colour, runs of one plain character as a repeat
** where the terminal has one. */
static void drawrow(int y, int all) {
  int w = p_ccols, from = 0;
  if (!all && samerow(y, y)) {
    planned[y] = 0;
    return;
  }
  if (!all) shiftrow(y);
  auto changed = [&](int x) { return all || !sameasfront(y, x); };
  int tail = w, head = -1, ta = p_scr[y][w - 1][1], ha = p_scr[y][0][1], ntail = 0;
  if (cap.bce && !cap.el.empty() && blankcell(y, w - 1, ta))
    for (tail = w - 1; tail > 0 && blankcell(y, tail - 1, ta);) tail--;
  for (int x = tail; x < w; x++) ntail += changed(x);
  if (cap.bce && !cap.el1.empty() && blankcell(y, 0, ha))
    for (head = 0; head + 1 < w && blankcell(y, head + 1, ha);) head++;
  if (head >= 0 && head < tail) {
    int nhead = 0;
    for (int x = 0; x <= head; x++) nhead += changed(x);
    if (nhead >= ERASEMIN) {
      gotocell(y, head);
      setattr(ha);
      outbuf += cap.el1;
      erased(y, 0, head);
      from = head + 1;
      savehere(y, head);
    }
  }
  for (int x = from; x < w; x++) {
    if (!changed(x)) continue;
    unsigned char c = p_scr[y][x][0], a = p_scr[y][x][1];
    if (x >= tail && ntail >= ERASEMIN) {
      gotocell(y, x);
      setattr(ta);
      outbuf += cap.el;
      erased(y, x, w - 1);
      savehere(y, w - 1);
      break;
    }
    if (!cap.rep.empty() && (cap.xenl || !cap.am) && c >= 0x20 && c < 0x7F) {
      int last = x; /* the last cell of the run still to send */
      for (int k = x + 1; k < w && p_scr[y][k][0] == c && p_scr[y][k][1] == a; k++)
        if (changed(k)) last = k;
      if (lastcellscrolls(y, last)) last--;
      int n = last - x + 1;
      if (n >= REPMIN) {
        gotocell(y, x);
        setattr(a);
        putrep(c, n);
        for (int k = x; k <= last; k++) {
          front[y][k][0] = c;
          front[y][k][1] = a;
          frontpage[y][k] = 0;
        }
        tx = last + 1;
        if (tx >= tcols) tx = -1;
        x = last;
        savehere(y, x);
        continue;
      }
    }
    drawcell(y, x);
    savehere(y, x);
  }
}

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
  if (p_backend == P_BSINK) {
    /* the measuring sink is a terminal of the console's size */
    trows = p_crows;
    tcols = p_ccols;
  }
  int all = 0; /* every cell is to be drawn, the terminal's being unknown */
  if (fullredraw) {
    int n = 0, a = cap.bce ? commonblank(&n) : 7;
    if (needclear) {
      if (cap.bce && n >= CLEARMIN) {
        tattr = -1;
        clearscreen(a, 1);
      } else {
        clearscreen(7, 0);
        all = 1;
      }
      needclear = 0;
    } else {
      all = 1;
    }
    memset(p_rowdirty, 1, sizeof p_rowdirty);
  }
  lastshift = 0;
  if (!fullredraw) moverows();
  wantx = p_ti.winleft + p_ti.curx - 2;
  wanty = p_ti.wintop + p_ti.cury - 2;
  saved = 0;
  if (p_cursoron && tattr >= 0) savehere(0, -1);
  for (int y = 0; y < p_crows; y++)
    if (p_rowdirty[y]) {
      drawrow(y, all);
      p_rowdirty[y] = 0;
    }
  fullredraw = 0;
  int cx = wantx, cy = wanty;
  if (saved && (cx != tx || cy != ty)) {
    outbuf += "\x1b" "8";
    tx = cx;
    ty = cy;
    tattr = savedattr;
  }
  if (p_cursoron) {
    gotocell(cy, cx);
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
  sinkfails = 0;
  return 0;
}

size_t p_sinkbytes(void) { return sinktotal; }

void p_sinkfail(int on) { sinkfails = on != 0; }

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
  if (!toosmall) {
    msgshown = 0;
    /* the console takes the terminal's size */
    if (p_setconsolesize(tcols, trows)) p_redrawall();
  }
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

static void sethandler(int sig, void (*fn)(int), int flags) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = fn;
  sa.sa_flags = flags;
  sigaction(sig, &sa, NULL);
}

static void stopsignal(int sig);

static void catchstop(void) { sethandler(SIGTSTP, stopsignal, SA_RESTART); }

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

/* the signal has its default action, not one inherited or set by others */
static int isdefault(int sig) {
  struct sigaction old;
  return sigaction(sig, NULL, &old) == 0 && old.sa_handler == SIG_DFL &&
         !(old.sa_flags & SA_SIGINFO);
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
  for (int sig : fatal)
    if (isdefault(sig)) sethandler(sig, fatalsignal, 0);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
    if (isdefault(sig)) sethandler(sig, fatalsignal, 0);
  signal(SIGPIPE, SIG_IGN);
  if (isdefault(SIGTSTP)) catchstop();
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
    sethandler(SIGWINCH, notesignal, SA_RESTART);
    sethandler(SIGCONT, notesignal, SA_RESTART);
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
  for (int y = 0; y < last && y < p_crows; y++) {
    std::string line;
    for (int x = 0; x < p_ccols; x++) line += p_cellglyph(y, x);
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

/* Gives the terminal, cleared, to run(arg) and takes it back
** afterwards with every cell sent again. */
int p_termhandover(int (*run)(void *), void *arg) {
  p_termrefresh();
  p_restoreterminal();
  writeall(cap.clear.data(), cap.clear.size());
  int r = run(arg);
  int e = errno;
  setup();
  p_termrefresh();
  errno = e;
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
      unsigned size = p_sizecount();
      handlesignals();
      if (was && !toosmall) { /* what waited before the pause goes on */
        forgetpointer();
        return 1;
      }
      /* a console of another size: the caller draws it again */
      if (size != p_sizecount()) return 0;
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
