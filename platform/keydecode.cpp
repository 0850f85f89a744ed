/*
** keydecode.cpp
** Terminal input bytes to PC key codes and mouse reports.
**
** Understood: ordinary bytes and UTF-8 text (a character becomes its byte
** in the page of the project's text, a no-break space a blank), Esc-prefixed Alt keys, the CSI and SS3 key forms of
** xterm, VT220, rxvt and the Linux console with xterm modifier
** parameters (1 + Shift 1, Alt 2, Ctrl 4), SGR and X10 mouse reports.
** Forms not in these tables are looked up in the key strings the
** terminal backend took from terminfo; anything else is swallowed whole.
*/
#include <string.h>

#include "platform/keycodes.h"
#include "platform/pinternal.h"

/* ---- keys and modifiers ------------------------------------------------ */

enum {
  KY_NONE = -1,
  KY_UP, KY_DOWN, KY_RIGHT, KY_LEFT, KY_HOME, KY_END, KY_INS, KY_DEL, KY_PGUP, KY_PGDN,
  KY_F1 /* .. KY_F1 + 11 */
};
#define M_SHIFT 1
#define M_ALT 2
#define M_CTRL 4

/* codes of the cursor keys: plain, Ctrl, Alt (Shift gives the plain code) */
static const short cursorcodes[10][3] = {
    {K_UP, K_CTRLUP, K_ALTUP},
    {K_DOWN, K_CTRLDOWN, K_ALTDOWN},
    {K_RIGHT, K_CTRLRIGHT, K_ALTRIGHT},
    {K_LEFT, K_CTRLLEFT, K_ALTLEFT},
    {K_HOME, K_CTRLHOME, K_ALTHOME},
    {K_END, K_CTRLEND, K_ALTEND},
    {K_INS, K_CTRLINS, K_ALTINS},
    {K_DEL, K_CTRLDEL, K_ALTDEL},
    {K_PGUP, K_CTRLPGUP, K_ALTPGUP},
    {K_PGDN, K_CTRLPGDN, K_ALTPGDN},
};

/* the code of a key under modifiers; Alt wins over Ctrl over Shift, as
** on the PC keyboard */
static int keycode(int key, int mods) {
  if (key < 0) return 0;
  if (key < KY_F1) {
    const short *c = cursorcodes[key];
    return mods & M_ALT ? c[2] : mods & M_CTRL ? c[1] : c[0];
  }
  int f = key - KY_F1; /* 0..11 */
  if (f < 10) return (mods & M_ALT ? K_ALTF1 : mods & M_CTRL ? K_CTRLF1 : mods & M_SHIFT ? K_SHIFTF1 : K_F1) + f;
  return (mods & M_ALT ? K_ALTF11 : mods & M_CTRL ? K_CTRLF11 : mods & M_SHIFT ? K_SHIFTF11 : K_F11) + (f - 10);
}

/* Alt with a printable character: the scan code of its key, or 0 */
static int altcode(int c) {
  static const char rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  if (c >= 'a' && c <= 'z') {
    const char *p = (const char *)memchr(rows, c, sizeof rows - 1);
    return p ? K_ALTQ + (int)(p - rows) : 0;
  }
  if (c >= '1' && c <= '9') return K_ALT1 + (c - '1');
  if (c == '0') return K_ALT0;
  if (c == '-') return K_ALTMINUS;
  if (c == '=') return K_ALTEQUALS;
  return 0;
}

/* ---- terminfo key strings ---------------------------------------------- */

#define MAXTI 64
static struct {
  char s[16];
  size_t n;
  int code;
} tikeys[MAXTI];
static int ntikeys;

void p_decodeclearkeys(void) { ntikeys = 0; }

void p_decodeaddkey(const char *s, int code) {
  size_t n = s ? strlen(s) : 0;
  if (n < 2 || n >= sizeof tikeys[0].s || s[0] != 27 || ntikeys == MAXTI || code <= 0) return;
  memcpy(tikeys[ntikeys].s, s, n + 1);
  tikeys[ntikeys].n = n;
  tikeys[ntikeys].code = code;
  ntikeys++;
}

/* ---- the decoder ------------------------------------------------------- */

#define NEEDMORE (-1)

struct sink {
  p_decoded *out;
  int max, n;
};

static void putkey(sink *s, int code) {
  p_decoded *d = &s->out[s->n++];
  memset(d, 0, sizeof *d);
  d->kind = P_DEC_KEY;
  d->code = code;
}

static void putmouse(sink *s, int button, int col, int row) {
  p_decoded *d = &s->out[s->n++];
  memset(d, 0, sizeof *d);
  d->kind = P_DEC_MOUSE;
  d->button = button;
  d->col = col < 0 ? 0 : col;
  d->row = row < 0 ? 0 : row;
}

/* mouse button byte of a report (SGR or X10, offset removed) */
static int mousebutton(int cb, int release) {
  if (cb & 128) return -1;  /* buttons 8 and up */
  if (cb & 64) {
    /* the wheel: up, down, left, right; with Shift, up and down are left
    ** and right */
    static const int wheel[2][4] = {{5, 6, 7, 8}, {7, 8, 7, 8}};
    return wheel[(cb & 4) != 0][cb & 3];
  }
  if (cb & 32) return 3;    /* motion */
  if (release || (cb & 3) == 3) return 4;
  static const int map[3] = {0, 2, 1}; /* left, middle, right */
  return map[cb & 3];
}

/* a terminfo key string at b: its length (code in *code), NEEDMORE when b
** is a proper prefix of one, or 0 */
static int tilookup(const unsigned char *b, size_t n, int *code) {
  int prefix = 0;
  for (int k = 0; k < ntikeys; k++) {
    size_t m = tikeys[k].n;
    if (n >= m && memcmp(b, tikeys[k].s, m) == 0) {
      *code = tikeys[k].code;
      return (int)m;
    }
    if (n < m && memcmp(b, tikeys[k].s, n) == 0) prefix = 1;
  }
  return prefix ? NEEDMORE : 0;
}

/* the key a CSI or SS3 sequence names by its final letter: the cursor
** keys A..D, Home H, End F, F1..F4 P..S */
static int letterkey(int c) {
  switch (c) {
  case 'A': return KY_UP;
  case 'B': return KY_DOWN;
  case 'C': return KY_RIGHT;
  case 'D': return KY_LEFT;
  case 'H': return KY_HOME;
  case 'F': return KY_END;
  case 'P': case 'Q': case 'R': case 'S': return KY_F1 + (c - 'P');
  default: return KY_NONE;
  }
}

/* Control sequence after ESC [ at b[0..n) (b points at the byte after
** '['): returns the bytes it takes after the '[' or NEEDMORE, and emits
** what it means; *unknown is set for a well-formed key sequence that the
** tables do not know. */
static int csi(const unsigned char *b, size_t n, int extramods, sink *s, int *unknown) {
  if (n == 0) return NEEDMORE;
  if (b[0] == '[') { /* Linux console F1..F5 */
    if (n < 2) return NEEDMORE;
    if (b[1] >= 'A' && b[1] <= 'E') putkey(s, keycode(KY_F1 + (b[1] - 'A'), extramods));
    return 2;
  }
  if (b[0] == 'M') { /* X10 mouse: three bytes follow */
    if (n < 4) return NEEDMORE;
    int bt = mousebutton(b[1] - 32, 0);
    if (bt >= 0) putmouse(s, bt, b[2] - 33, b[3] - 33);
    return 4;
  }
  /* parameters, intermediates, final */
  size_t k = 0;
  int params[8] = {0}, np = 0;
  int priv = 0;
  if (b[0] >= 0x3C && b[0] <= 0x3F) priv = b[k++];
  for (;; k++) {
    if (k >= n) return k > 40 ? (int)k : NEEDMORE;
    unsigned char c = b[k];
    if (c >= '0' && c <= '9') {
      if (np < 8 && params[np] < 100000) params[np] = params[np] * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      if (np < 7) np++;
    } else if (c == '$' && !priv) {
      break; /* rxvt ends its shifted keys with '$' */
    } else if (c >= 0x20 && c <= 0x3F) {
      /* other parameter or intermediate bytes: kept in the sequence */
    } else if (c >= 0x40 && c <= 0x7E) {
      break;
    } else {
      return (int)k; /* broken sequence: drop what came so far */
    }
  }
  int final = b[k], len = (int)k + 1;
  int count = np + 1;
  if (priv == '<') { /* SGR mouse */
    if ((final == 'M' || final == 'm') && count >= 3) {
      int bt = mousebutton(params[0], final == 'm');
      if (bt >= 0) putmouse(s, bt, params[1] - 1, params[2] - 1);
    }
    return len;
  }
  if (priv) return len;
  int mods = extramods;
  if (count >= 2 && params[1] >= 2) {
    mods |= (params[1] - 1) & 7;
    if ((params[1] - 1) & 8) mods |= M_ALT; /* Meta */
  }
  int key = letterkey(final);
  switch (final) {
  case 'a': case 'b': case 'c': case 'd': /* rxvt Shift-arrows */
    key = letterkey(final - 'a' + 'A');
    mods |= M_SHIFT;
    break;
  case 'Z':
    putkey(s, K_SHIFTTAB);
    return len;
  case '~': case '^': case '$': case '@':
    if (final == '^') mods |= M_CTRL;
    if (final == '$') mods |= M_SHIFT;
    if (final == '@') mods |= M_CTRL | M_SHIFT;
    switch (params[0]) {
    case 1: case 7: key = KY_HOME; break;
    case 2: key = KY_INS; break;
    case 3: key = KY_DEL; break;
    case 4: case 8: key = KY_END; break;
    case 5: key = KY_PGUP; break;
    case 6: key = KY_PGDN; break;
    case 11: case 12: case 13: case 14: case 15: key = KY_F1 + params[0] - 11; break;
    case 17: case 18: case 19: case 20: case 21: key = KY_F1 + 5 + params[0] - 17; break;
    case 23: case 24: key = KY_F1 + 10 + params[0] - 23; break;
    /* F13 to F20 of the VT220 numbering, which the Linux console and rxvt
    ** send for Shift-F3 to Shift-F10 (their Shift-F1 and Shift-F2 are
    ** F11 and F12) */
    case 25: case 26: key = KY_F1 + 2 + params[0] - 25; mods |= M_SHIFT; break;
    case 28: case 29: key = KY_F1 + 4 + params[0] - 28; mods |= M_SHIFT; break;
    case 31: case 32: case 33: case 34: key = KY_F1 + 6 + params[0] - 31; mods |= M_SHIFT; break;
    }
    break;
  }
  if (key != KY_NONE)
    putkey(s, keycode(key, mods));
  else
    *unknown = 1;
  return len;
}

/* SS3 sequence after ESC O */
static int ss3(const unsigned char *b, size_t n, int extramods, sink *s, int *unknown) {
  size_t k = 0;
  int mod = 0;
  while (k < n && ((b[k] >= '0' && b[k] <= '9') || b[k] == ';')) {
    if (b[k] != ';') mod = mod * 10 + (b[k] - '0');
    if (++k > 8) return (int)k;
  }
  if (k >= n) return NEEDMORE;
  int c = b[k], mods = extramods | (mod >= 2 ? (mod - 1) & 7 : 0);
  int key = letterkey(c);
  switch (c) {
  case 'a': case 'b': case 'c': case 'd': /* rxvt Ctrl-arrows */
    key = letterkey(c - 'a' + 'A');
    mods |= M_CTRL;
    break;
  case 'M': putkey(s, K_ENTER); return (int)k + 1; /* keypad Enter */
  case 'X': putkey(s, '='); return (int)k + 1;
  default:
    if (key != KY_NONE) break;
    if (c >= 'j' && c <= 'y') { /* keypad in application mode */
      putkey(s, "*+,-./0123456789"[c - 'j']);
      return (int)k + 1;
    }
    *unknown = 1;
    return (int)k + 1;
  }
  putkey(s, keycode(key, mods));
  return (int)k + 1;
}

int p_decode(const unsigned char *bytes, size_t n, int final, p_decoded *out, int maxout,
             size_t *used) {
  sink s = {out, maxout, 0};
  size_t i = 0;
  while (i < n && s.n < s.max) {
    const unsigned char *b = bytes + i;
    size_t left = n - i;
    unsigned c = b[0];
    if (c != 27) {
      if (c >= 0x80) {
        unsigned long cp = 0;
        int len = p_utf8decode(b, left, &cp);
        if (len == P_UTF8CUT) {
          if (!final) break;
          len = (int)left; /* a cut character: dropped */
        } else if (len > 0) {
          int k = p_cpbyte(p_codepage(), cp);
          putkey(&s, k ? k : K_NOGLYPH);
        } else {
          putkey(&s, (int)c); /* not UTF-8: the byte itself */
          len = 1;
        }
        i += (size_t)len;
        continue;
      }
      if (c == 127) c = K_BACKSPACE; /* Delete, as most terminals send Backspace */
      if (c) putkey(&s, (int)c); /* NUL (Ctrl-Space) has no code */
      i++;
      continue;
    }
    /* Esc */
    if (left == 1) {
      if (!final) break;
      putkey(&s, K_ESC);
      i++;
      continue;
    }
    int alt = 0;
    const unsigned char *q = b + 1;
    size_t qn = left - 1;
    /* Esc before a key sequence: Alt.  Before a mouse report it is the Esc
    ** key, pressed while the mouse moved. */
    int report = qn >= 3 && q[1] == '[' && (q[2] == '<' || q[2] == 'M');
    if (q[0] == 27 && qn >= 2 && (q[1] == '[' || q[1] == 'O') && !report) {
      alt = M_ALT;
      q++;
      qn--;
    }
    if (q[0] == '[' || q[0] == 'O') {
      /* bytes taken after q[0], or NEEDMORE */
      int unknown = 0;
      int len = q[0] == '[' ? csi(q + 1, qn - 1, alt, &s, &unknown) : ss3(q + 1, qn - 1, alt, &s, &unknown);
      if (unknown || len == NEEDMORE) { /* not in the tables: terminfo */
        int code = 0;
        int t = tilookup(b, left, &code);
        if (t > 0) {
          putkey(&s, code);
          i += (size_t)t;
          continue;
        }
        if (t == NEEDMORE && !final) break;
      }
      if (len == NEEDMORE) {
        if (!final) break;
        /* cut short: Esc O alone is Alt-O; any other remainder is dropped */
        if (qn == 1 && q[0] == 'O') putkey(&s, altcode('O'));
        i = n;
        continue;
      }
      i += (size_t)(q - b) + 1 + (size_t)len;
      continue;
    }
    c = q[0];
    if (c >= 0x20 && c < 0x7F) { /* Alt with a character */
      int code = altcode((int)c);
      if (code) putkey(&s, code);
      i += 2;
    } else if (c == 0x7F || c == 8) {
      putkey(&s, K_ALTBACKSPACE);
      i += 2;
    } else if (c == 13) {
      putkey(&s, K_ALTENTER);
      i += 2;
    } else if (c == 9) {
      putkey(&s, K_SHIFTTAB); /* the Linux console's */
      i += 2;
    } else {
      putkey(&s, K_ESC); /* then whatever follows on its own */
      i++;
    }
  }
  if (used) *used = i;
  return s.n;
}
