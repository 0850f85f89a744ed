/*
** text.cpp
** Text files written today, read as code page 437: UTF-8 is decoded when
** the whole file is UTF-8, tabs are expanded, and the importers read the
** result through an ordinary stream.
*/
#include "files/text.h"

#include <string.h>

#include "platform/platform.h"

#define TABSTOP 8

/* the length of the UTF-8 sequence at b[0..n), its character in *cp; 0
** when it is not one (overlong forms, surrogates and characters past
** U+10FFFF are not) */
static int utf8seq(const unsigned char *b, size_t n, unsigned long *cp) {
  unsigned c = b[0];
  int len;
  unsigned long v;
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    v = c & 0x07;
  } else {
    return 0;
  }
  if ((size_t)len > n) return 0;
  for (int i = 1; i < len; i++) {
    if ((b[i] & 0xC0) != 0x80) return 0;
    v = v << 6 | (b[i] & 0x3F);
  }
  if ((len == 3 && v < 0x800) || (len == 4 && (v < 0x10000 || v > 0x10FFFF)) ||
      (v >= 0xD800 && v <= 0xDFFF))
    return 0;
  *cp = v;
  return len;
}

int f_cp437of(unsigned long cp) {
  if (cp == 0xA0) return ' ';
  if (cp < 0x80) return 0;
  for (int c = 0x80; c < 0xFF; c++) {
    const unsigned char *g = (const unsigned char *)p_cp437utf8((unsigned char)c);
    unsigned long v;
    if (utf8seq(g, strlen((const char *)g), &v) > 0 && v == cp) return c;
  }
  return 0;
}

/* ---- the decoding stream ------------------------------------------------ */

typedef struct textsrc {
  FILE *fp;
  int utf8;       /* the file is decoded from UTF-8 */
  int tabs;       /* tabs are expanded */
  f_glyphof glyph; /* the byte of a character in the target page */
  int atstart;    /* nothing read yet: a byte-order mark may come */
  int col;        /* column of the next character on its line */
  int blanks;     /* blanks still owed to a tab */
  int pending;    /* a byte read ahead that is no UTF-8 sequence's part, or -1 */
  int inuse;
} textsrc;

/* The states of the open decoding streams.  One import reads one file at
** a time; a few more slots cover a stream that an ended run left open. */
#define MAXSOURCES 4
static textsrc sources[MAXSOURCES];

void f_resettext(void) { memset(sources, 0, sizeof sources); }

/* the next raw byte of the file */
static int rawbyte(textsrc *t) {
  if (t->pending >= 0) {
    int c = t->pending;
    t->pending = -1;
    return c;
  }
  return getc(t->fp);
}

/* the next character of the file as a code page 437 byte, before tabs are
** expanded; EOF at the end */
static int nextchar(textsrc *t) {
  for (;;) {
    int c = rawbyte(t);
    if (c == EOF || !t->utf8 || c < 0x80) {
      t->atstart = 0;
      return c;
    }
    unsigned char b[4];
    b[0] = (unsigned char)c;
    int want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    int n = 1;
    while (n < want) {
      int d = getc(t->fp);
      if (d == EOF) break;
      if ((d & 0xC0) != 0x80) {
        t->pending = d; /* the file changed since it was checked */
        break;
      }
      b[n++] = (unsigned char)d;
    }
    unsigned long cp;
    int len = utf8seq(b, (size_t)n, &cp);
    int first = t->atstart;
    t->atstart = 0;
    if (len == 0) return '?';
    if (first && cp == 0xFEFF) continue; /* byte-order mark */
    int k = t->glyph(cp);
    return k ? k : '?';
  }
}

static ssize_t textread(void *cookie, char *buf, size_t size) {
  textsrc *t = (textsrc *)cookie;
  size_t n = 0;
  while (n < size) {
    int c;
    if (t->blanks > 0) {
      t->blanks--;
      c = ' ';
    } else {
      c = nextchar(t);
      if (c == EOF) break;
      if (c == '\t' && t->tabs) {
        t->blanks = TABSTOP - 1 - t->col % TABSTOP;
        c = ' ';
      }
    }
    t->col = c == '\n' ? 0 : t->col + 1;
    buf[n++] = (char)c;
  }
  return (ssize_t)n;
}

static int textclose(void *cookie) {
  textsrc *t = (textsrc *)cookie;
  int r = fclose(t->fp);
  t->inuse = 0;
  return r;
}

int f_utf8better(FILE *fp, f_glyphof glyph, long *unmapped) {
  unsigned char buf[4096 + 4];
  size_t have = 0;
  int nonascii = 0, atstart = 1, onlyutf8 = 0;
  *unmapped = 0;
  for (;;) {
    size_t got = fread(buf + have, 1, sizeof buf - 4 - have, fp);
    have += got;
    int end = got == 0;
    size_t i = 0;
    while (i < have) {
      if (buf[i] < 0x80) {
        i++;
        atstart = 0;
        continue;
      }
      unsigned long cp;
      int len = utf8seq(buf + i, have - i, &cp);
      if (len == 0) {
        /* a sequence cut by the end of the buffer is read on next time */
        if (!end && have - i < 4) break;
        *unmapped = 0;
        return 0;
      }
      nonascii = 1;
      int mapped = glyph(cp) != 0;
      if (atstart && cp == 0xFEFF)
        onlyutf8 = 1;
      else if (!mapped)
        (*unmapped)++;
      /* Three or four bytes that make one character are what no text of
      ** a one-byte page holds together: there, a Greek letter or a
      ** mathematical sign followed by two or three accented letters,
      ** signs or box pieces ("\xe2\x82\xac", the euro sign, would be
      ** gamma, e-acute, one quarter). */
      if (len >= 3) onlyutf8 = 1;
      atstart = 0;
      i += (size_t)len;
    }
    memmove(buf, buf + i, have - i);
    have -= i;
    if (end) {
      int better = have == 0 && nonascii && (*unmapped == 0 || onlyutf8);
      if (!better) *unmapped = 0;
      return better;
    }
  }
}

FILE *f_textopen(FILE *fp, long *unmapped, f_glyphof glyph, int tabs) {
  long missing = 0;
  int utf8 = 0;
  /* only a file that can be read again is looked at first */
  if (fseek(fp, 0, SEEK_SET) == 0) {
    utf8 = f_utf8better(fp, glyph, &missing);
    if (fseek(fp, 0, SEEK_SET) != 0) utf8 = 0;
    clearerr(fp);
  }
  if (!utf8) missing = 0;
  if (unmapped) *unmapped = missing;
  textsrc *t = nullptr;
  for (int i = 0; i < MAXSOURCES && !t; i++)
    if (!sources[i].inuse) t = &sources[i];
  if (!t) {
    if (unmapped) *unmapped = 0;
    return fp;
  }
  t->inuse = 1;
  t->fp = fp;
  t->utf8 = utf8;
  t->tabs = tabs;
  t->glyph = glyph;
  t->atstart = 1;
  t->col = 0;
  t->blanks = 0;
  t->pending = -1;
  cookie_io_functions_t io = {textread, nullptr, nullptr, textclose};
  FILE *s = fopencookie(t, "r", io);
  if (!s) {
    t->inuse = 0;
    if (unmapped) *unmapped = 0;
    return fp;
  }
  return s;
}

FILE *f_textdecode(FILE *fp, long *unmapped) { return f_textopen(fp, unmapped, f_cp437of, 1); }
