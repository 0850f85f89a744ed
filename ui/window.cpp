/*
** window.cpp
** Frames, saved rectangles, the centred message box, the error table,
** the command layer's report of exhausted memory and the fatal
** internal-error stop.
** Every window saves the cells it covers and the console text state and
** puts both back when it closes, so windows nest.
*/
#include "ui/window.h"

#include <stdio.h>
#include <string.h>

#include "design/config.h"
#include "ui/input.h"
#include "ui/status.h"

const msgentry u_messages[] = {
    {100, "Access permission denied for file.", 0},
    {110, "Path contains non existing directory.", 0},
    {120, "Unable to open file.", 130},
    {130, "File does not exist.", 0},
    {140, "Illegal format for file.", 100},
    {200, "Not enough memory for operation.", 20},
    {300, "Database file is already open.", 0},
    {310, "Memory variable already exists.", 0},
    {320, "Illegal name for memory variable.", 0},
    {330, "Invalid length for memory variable.", 0},
    {400, "Named screen already exists.", 0},
    {410, "Illegal name for screen.", 280},
    {420, "Maximum number of screens have already been defined.", 0},
    {0, nullptr, 0},
};

/* frame characters, code page 437: top-left, top-right, bottom-left,
** bottom-right, across, down */
static const unsigned char framechars[2][6] = {
    {218, 191, 192, 217, 196, 179},
    {201, 187, 200, 188, 205, 186},
};

int w_cx(void) { return (p_cols() - P_COLS) / 2; }
int w_cy(void) { return (p_rows() - P_ROWS) / 2; }

static int clipl = 1, clipt = 1, clipr = P_MAXCOLS, clipb = P_MAXROWS;

void w_clip(int left, int top, int right, int bottom) {
  clipl = left;
  clipt = top;
  clipr = right;
  clipb = bottom;
}

void w_noclip(void) { w_clip(1, 1, P_MAXCOLS, P_MAXROWS); }

/* one cell in the current colour, written in place: a frame that
** touches the bottom-right cell must not scroll the screen */
static void putcell(int x, int y, int c) {
  if (x < clipl || x > clipr || y < clipt || y > clipb) return;
  p_textinfo ti;
  p_gettextinfo(&ti);
  unsigned char cell[2] = {(unsigned char)c, ti.attribute};
  p_puttext(x, y, x, y, cell);
}

void w_drawbox(int left, int top, int right, int bottom, int dbl, int shadow,
               int attr, const char *title) {
  const unsigned char *fc = framechars[dbl ? 1 : 0];
  if (shadow) {
    p_textattr(0);
    for (int x = left + 1; x <= right; x++) putcell(x, bottom, ' ');
    for (int y = top + 1; y <= bottom; y++) putcell(right, y, ' ');
    right--;
    bottom--;
  }
  p_textattr(attr);
  if (top == bottom) {
    for (int x = left; x <= right; x++) putcell(x, top, fc[4]);
  } else if (left == right) {
    for (int y = top; y <= bottom; y++) putcell(left, y, fc[5]);
  } else {
    putcell(left, top, fc[0]);
    for (int x = left + 1; x < right; x++) putcell(x, top, fc[4]);
    putcell(right, top, fc[1]);
    putcell(left, bottom, fc[2]);
    for (int x = left + 1; x < right; x++) putcell(x, bottom, fc[4]);
    putcell(right, bottom, fc[3]);
    for (int y = top + 1; y < bottom; y++) {
      putcell(left, y, fc[5]);
      putcell(right, y, fc[5]);
    }
  }
  if (title) {
    int x = (left + right - (int)strlen(title) - 1) / 2;
    p_gotoxy(x, top);
    p_putch(' ');
    p_cputs(title);
    p_putch(' ');
  }
}

/* the widest message box (76 + 3 columns) and the tallest message (5 + 3
** lines) */
#define POPMAXW 76
#define POPMAXN 5

int w_popmsg(const char *msg, int attr, int topic) {
  /* measure: lines end at a line feed; the carriage return after it is
  ** only for the output and takes no column */
  int n = 1, w = 0, cur = 0;
  for (const char *s = msg; *s; s++) {
    if (*s == '\n') {
      n++;
      if (cur > w) w = cur;
      cur = 0;
      if (s[1] == '\r') s++;
    } else {
      cur++;
    }
  }
  if (cur > w) w = cur;
  w += 2;
  if (w > POPMAXW || n > POPMAXN) w_syserrors("POPMSGLEN\n%s", msg);

  int left = (78 - w) / 2 + w_cx(), right = left + w + 2;
  int top = (23 - n) / 2 + w_cy(), bottom = top + n + 2;
  w_popup pop;
  w_popopen(&pop, left, top, right, bottom);
  w_drawbox(left, top, right, bottom, 1, 1, attr, nullptr);
  p_window(left + 1, top + 1, right - 2, bottom - 2);
  p_clrscr();
  p_window(left + 2, top + 1, right - 1, bottom - 2);
  p_cputs(msg);
  int key = w_getch(topic, W_MNONE);
  w_popclose(&pop);
  return key;
}

void m_poperrmsg(int code) {
  const msgentry *e = u_messages;
  while (e->msg && e->code != code) e++;
  if (!e->msg) w_syserror("INVMSGCODE %ld\n", code);
  w_popmsg(e->msg, u_def.errattr, e->topic);
}

/* clears the screen and gives the terminal back before the message */
static void syserrorscreen(void) {
  p_textattr(7);
  p_window(1, 1, P_COLS, P_ROWS);
  p_clrscr();
  p_restoreterminal();
}

static void syserrorfmt(char *out, size_t outsize, const char *fmt) {
  snprintf(out, outsize, "Internal Error: %s\n", fmt);
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif

[[noreturn]] void w_syserror(const char *fmt, long value) {
  char f[256];
  syserrorscreen();
  syserrorfmt(f, sizeof f, fmt);
  fprintf(stderr, f, value);
  fflush(stderr);
  p_exit(1);
}

[[noreturn]] void w_syserrors(const char *fmt, const char *text) {
  char f[256];
  syserrorscreen();
  syserrorfmt(f, sizeof f, fmt);
  fprintf(stderr, f, text ? text : "");
  fflush(stderr);
  p_exit(1);
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

/* Every saved rectangle stays linked in a list until it is put back.
** In the program a window always closes before anything else happens;
** under the headless test backend a run can be cut off inside a window
** (p_exit and the end of a key script unwind the stack), and the link
** keeps such a buffer reachable instead of lost.  A rectangle goes to
** one of W_SAVESLOTS places kept for saves, each room for the whole
** screen, and only when they are all taken to the heap: windows open
** without allocating, even the message that memory is short. */
typedef struct savehdr {
  struct savehdr *prev, *next;
  int slot; /* the place kept it is in, + 1; 0 from the heap */
} savehdr;
static savehdr *saved;

static union {
  savehdr h;
  unsigned char b[sizeof(savehdr) + 2 * P_COLS * P_ROWS];
} saveslot[W_SAVESLOTS];
static int slotused[W_SAVESLOTS];

static savehdr *takeslot(size_t cells) {
  if (cells > (size_t)P_COLS * P_ROWS) return nullptr;
  for (int i = 0; i < W_SAVESLOTS; i++)
    if (!slotused[i]) {
      slotused[i] = 1;
      saveslot[i].h.slot = i + 1;
      return &saveslot[i].h;
    }
  return nullptr;
}

static void freesave(savehdr *h) {
  if (h->prev)
    h->prev->next = h->next;
  else
    saved = h->next;
  if (h->next) h->next->prev = h->prev;
  if (h->slot) slotused[h->slot - 1] = 0;
  else p_free(h);
}

int m_savescreen(int left, int top, int right, int bottom, unsigned char **buf,
                 p_textinfo *info) {
  if (left < 1 || top < 1 || right > p_cols() || bottom > p_rows() || left > right ||
      top > bottom)
    return 1;
  size_t cells = (size_t)(right - left + 1) * (size_t)(bottom - top + 1);
  savehdr *h = takeslot(cells);
  if (!h) {
    h = (savehdr *)p_malloc(sizeof(savehdr) + 2 * cells);
    if (!h) return 1;
    h->slot = 0;
  }
  h->prev = nullptr;
  h->next = saved;
  if (saved) saved->prev = h;
  saved = h;
  unsigned char *b = (unsigned char *)(h + 1);
  p_gettextinfo(info);
  p_window(1, 1, p_cols(), p_rows());
  p_gettext(left, top, right, bottom, b);
  *buf = b;
  return 0;
}

void m_restorescreen(int left, int top, int right, int bottom,
                     unsigned char *buf, const p_textinfo *info) {
  p_puttext(left, top, right, bottom, buf);
  w_settextinfo(info);
  freesave((savehdr *)buf - 1);
}

int w_popopen(w_popup *pp, int left, int top, int right, int bottom) {
  pp->left = left;
  pp->top = top;
  pp->right = right;
  pp->bottom = bottom;
  if (m_savescreen(left, top, right, bottom, &pp->save, &pp->ti) == 0) return 0;
  pp->save = nullptr;
  p_gettextinfo(&pp->ti);
  p_window(1, 1, p_cols(), p_rows());
  return 1;
}

void w_popclose(w_popup *pp) {
  if (pp->save) m_restorescreen(pp->left, pp->top, pp->right, pp->bottom, pp->save, &pp->ti);
  else w_settextinfo(&pp->ti);
  pp->save = nullptr;
}

void w_resetwindows(void) {
  while (saved) freesave(saved);
}

int w_nomemmsg(void) {
  if (!m_nomemtake()) return 0;
  m_poperrmsg(M_NOMEM);
  return 1;
}

void *w_malloc(size_t size) {
  void *p = m_malloc(size);
  if (!p) w_nomemmsg();
  return p;
}
