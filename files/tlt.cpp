/*
** tlt.cpp
** The text form of the project file.  Records, one a line, in the order
** of the binary file: the signature, the code page, the databases, the
** memory variables, then each screen with its pages, and on each page
** its text rows, fields, boxes and colour spans.  A record is a word and
** its values, most of them named (key=value), so that an item added later
** is one more attribute.  Text of the project is written as the
** characters of its code page in UTF-8; a byte without a character that
** reads back as it is written \xNN.
**
** The reader takes what the binary reader keeps and refuses what that one
** would drop, cut or change (a row of blanks is no row, and spans are put
** in their order), so that a file edited by hand is read as it reads or
** not at all.  It makes the items of the binary form, which the project
** reader then takes.
*/
#include "files/tlt.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "design/config.h"
#include "design/control.h"
#include "design/field.h"
#include "design/model.h"
#include "design/pack.h"
#include "design/words.h"
#include "files/dbf.h"
#include "files/file.h"
#include "files/memvar.h"
#include "files/project.h"
#include "files/tlfcodec.h"
#include "platform/platform.h"

#define TLT_LINEMAX 32768            /* the longest line read */
#define TLT_WINDOW (4 * TLT_LINEMAX) /* the bytes taken from the stream at a time */
#define TLT_PATHLEN 76               /* a database path, as the binary reader keeps it */
#define TLT_MAXMEM 255               /* memory variables, DEFAULT with them */

int f_projform(const char *name) {
  const char *slash = strrchr(name, '/');
  const char *base = slash ? slash + 1 : name;
  const char *dot = strrchr(base, '.');
  if (!dot) return F_FORMNONE;
  return strcasecmp(dot + 1, "TLT") == 0 ? F_FORMTLT : F_FORMTLF;
}

const char *f_projext(int form) { return form == F_FORMTLT ? ".TLT" : ".TLF"; }

void f_tltmessage(char *out, size_t cap, const char *file, const f_tltbad *bad, int width) {
  char text[256];
  snprintf(text, sizeof text, "%s line %ld: %s", file, bad->line, bad->why);
  size_t o = 0, n = strlen(text);
  for (size_t i = 0; i < n && o + 3 < cap;) {
    /* the next line: as many words as fit, or a word cut where it does not */
    size_t k = n - i;
    if (width > 0 && k > (size_t)width) {
      k = (size_t)width;
      while (k > 0 && text[i + k] != ' ') k--;
      if (k == 0) k = (size_t)width;
    }
    if (o) {
      out[o++] = '\n';
      out[o++] = '\r';
    }
    for (size_t j = 0; j < k && o + 1 < cap; j++) out[o++] = text[i + j];
    i += k;
    while (i < n && text[i] == ' ') i++;
  }
  out[o < cap ? o : cap - 1] = '\0';
}

/* the words of the field options, in the order of the option block */
static const char *const optkeys[S_NOPTS] = {"picture", "function", "lowrange", "highrange",
                                             "valid",   "error",    "when",     "default",
                                             "message", "other1",   "other2",   "other3"};
static const char *const actionwords[] = {"get", "say"};
static const char *const ctlwords[] = {"get", "checkbox", "radio", "list", "dropdown", "button"};
static const char *const buttonwords[] = {"none", "save", "leave"};
static const char *const aliaswords[] = {"default", "true", "none", "m"};

/* ---- writing ------------------------------------------------------------ */

/* How each byte of the project's code page is written: its character in
** UTF-8 where that reads back as the byte, else \xNN; a backslash as \\.
** bare: the byte may stand in a value without quotes. */
typedef struct tltpage {
  char enc[256][4];
  unsigned char len[256];
  unsigned char bare[256];
} tltpage;

static void makepage(tltpage *t, int page) {
  static const char hex[] = "0123456789ABCDEF";
  for (int b = 0; b < 256; b++) {
    unsigned long u = p_cpchar(page, (unsigned char)b);
    int ok = (b >= 0x20 && b < 0x7F) || (b >= 0x80 && u && p_cpbyte(page, u) == b);
    if (b == '\\') {
      memcpy(t->enc[b], "\\\\", 2);
      t->len[b] = 2;
    } else if (!ok) {
      t->enc[b][0] = '\\';
      t->enc[b][1] = 'x';
      t->enc[b][2] = hex[b >> 4];
      t->enc[b][3] = hex[b & 15];
      t->len[b] = 4;
    } else if (b < 0x80) {
      t->enc[b][0] = (char)b;
      t->len[b] = 1;
    } else {
      t->len[b] = (unsigned char)p_utf8encode(u, t->enc[b]);
    }
    t->bare[b] = ok && b != ' ' && b != '"' && b != '\'' && b != '\\' && b != '=';
  }
}

/* the most a value of n bytes takes, quotes included */
#define TLT_VALMAX(n) (2 + 4 * (size_t)(n))

static char *putstr(char *p, const char *s) {
  size_t n = strlen(s);
  memcpy(p, s, n);
  return p + n;
}

/* a text of n bytes; LIT gives a literal's text and length */
static inline char *putlit(char *p, const char *s, size_t n) {
  memcpy(p, s, n);
  return p + n;
}
#define LIT(s) s, sizeof s - 1

static char *putnum(char *p, unsigned v) {
  char d[12];
  int n = 0;
  do {
    d[n++] = (char)('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) *p++ = d[--n];
  return p;
}

/* the bytes s[0..n) as a value: bare when every byte may be, else in
** double quotes (single ones when it holds a double quote and no single) */
static char *putval(const tltpage *t, char *p, const unsigned char *s, size_t n) {
  size_t i = 0;
  while (i < n && t->bare[s[i]]) i++;
  if (n && i == n) {
    for (i = 0; i < n; i++) {
      unsigned char b = s[i];
      if (b < 0x80) {
        *p++ = (char)b;
      } else {
        memcpy(p, t->enc[b], 4);
        p += t->len[b];
      }
    }
    return p;
  }
  char q = memchr(s, '"', n) && !memchr(s, '\'', n) ? '\'' : '"';
  *p++ = q;
  for (i = 0; i < n; i++) {
    unsigned char b = s[i];
    if (b == (unsigned char)q) {
      *p++ = '\\';
      *p++ = q;
    } else {
      memcpy(p, t->enc[b], 4);
      p += t->len[b];
    }
  }
  *p++ = q;
  return p;
}

static char *putcstr(const tltpage *t, char *p, const char *s, size_t cap) {
  return putval(t, p, (const unsigned char *)s, strnlen(s, cap));
}

/* " key=" */
static char *putkey(char *p, const char *key) {
  *p++ = ' ';
  p = putstr(p, key);
  *p++ = '=';
  return p;
}

/* a number, or the word that names it */
static char *putword(char *p, const char *key, unsigned v, const char *const *words, unsigned n) {
  p = putkey(p, key);
  return v < n ? putstr(p, words[v]) : putnum(p, v);
}

/* Room for n bytes at the end of w's buffer, for one line; the caller
** sets w->n to the line's end. */
static char *room(f_tlfout *w, size_t n) { return (char *)f_tlfroom(w, n); }
static void done(f_tlfout *w, char *end) { w->n = (size_t)((unsigned char *)end - w->buf); }

/* A text row from its compressed form: runs of blanks as blanks, plain
** characters eight at a time where they come so, the blanks at its end
** left out. */
static void puttext(f_tlfout *w, const tltpage *t, const txtline *tl) {
  const unsigned char *s = (const unsigned char *)tl->text;
  size_t n = strlen(tl->text), col = 0;
  char *p = room(w, 24 + 4 * S_MAXCOLS), *start;
  p = putlit(p, LIT("text "));
  if (tl->row < 10) *p++ = ' ';
  p = putnum(p, tl->row);
  p = putlit(p, LIT(" |"));
  start = p;
  for (size_t i = 0; i < n && col < S_MAXCOLS;) {
    if (n - i >= 8) {
      uint64_t v = s_load8(s + i);
      if (!(s_nonprint(v) | s_bytesof(v, '\\'))) {
        memcpy(p, s + i, 8);
        p += 8;
        i += 8;
        col += 8;
        continue;
      }
    }
    unsigned char b = s[i++];
    if (b == 0xFF) {
      /* a run of blanks: its count, bounded by the row */
      size_t k = i < n ? s[i++] : 0;
      if (k > S_MAXCOLS - col) k = S_MAXCOLS - col;
      memset(p, ' ', k);
      p += k;
      col += k;
    } else {
      memcpy(p, t->enc[b], 4);
      p += t->len[b];
      col++;
    }
  }
  while (p > start && p[-1] == ' ') p--;
  *p++ = '\n';
  done(w, p);
}

/* the control of a field, its values and its lookup, as attributes */
static char *putctl(const tltpage *t, char *p, const fldctl *c) {
  if (c->kind != S_CTLGET) p = putword(p, "control", c->kind, ctlwords, S_NCTL);
  if (c->values[0]) p = putcstr(t, putkey(p, "values"), c->values, sizeof c->values);
  if (c->caption[0]) p = putcstr(t, putkey(p, "caption"), c->caption, sizeof c->caption);
  if (c->action) p = putword(p, "button", c->action, buttonwords, 3);
  if (c->lktable[0]) {
    p = putcstr(t, putkey(p, "lookup"), c->lktable, sizeof c->lktable);
    p = putcstr(t, putkey(p, "key"), c->lkkey, sizeof c->lkkey);
    if (c->lkshow[0]) p = putcstr(t, putkey(p, "shows"), c->lkshow, sizeof c->lkshow);
    p = putnum(putkey(p, "showwidth"), c->lkwidth);
  }
  return p;
}

/* rank: the GET's place in row and column order (0 for a SAY); its own
** place is written only where the page has an order of its own and the
** two differ */
static void putfield(f_tlfout *w, const tltpage *t, const fldinfo *f, int ordered, int rank) {
  size_t need = 128 + TLT_VALMAX(sizeof f->name) + TLT_VALMAX(1);
  for (int i = 0; f->opts && i < S_NOPTS; i++) need += 16 + TLT_VALMAX(S_OPTLEN);
  if (f->ctl) need += 160 + TLT_VALMAX(S_VALUESLEN) + TLT_VALMAX(S_CAPLEN) + 3 * TLT_VALMAX(10);
  char *p = room(w, need);
  p = putlit(p, LIT("field "));
  p = putcstr(t, p, f->name, sizeof f->name);
  p = putlit(p, LIT(" type="));
  unsigned char type = (unsigned char)f->type;
  p = putval(t, p, &type, 1);
  p = putnum(putlit(p, LIT(" row=")), f->row);
  p = putnum(putlit(p, LIT(" col=")), f->col);
  p = putnum(putlit(p, LIT(" len=")), f->len);
  p = putnum(putlit(p, LIT(" width=")), f->displen);
  if (f->action) p = putword(p, "action", f->action, actionwords, 2);
  if (f->aliasopt) p = putword(p, "alias", f->aliasopt, aliaswords, 4);
  if (f->opts) {
    const char *s = f->opts;
    for (int i = 0; i < S_NOPTS; i++) {
      size_t n = strnlen(s, S_OPTLEN);
      if (n) {
        p = putkey(p, optkeys[i]);
        p = putval(t, p, (const unsigned char *)s, n);
      }
      s += strlen(s) + 1;
    }
  }
  if (f->ctl) p = putctl(t, p, f->ctl);
  if (ordered && rank && f->order != rank) p = putnum(putkey(p, "order"), f->order);
  *p++ = '\n';
  done(w, p);
}

static void putpage(f_tlfout *w, const tltpage *t, const scrinfo *scr, int index) {
  const pageinfo *pg = &scr->pages[index];
  char *p = room(w, 32);
  p = putstr(p, "\npage ");
  p = putnum(p, (unsigned)index);
  if (pg->keep) p = putstr(p, " keep=yes");
  *p++ = '\n';
  done(w, p);
  for (const txtline *tl = pg->texts; tl; tl = tl->next) puttext(w, t, tl);
  int ordered = s_pageordered(pg), rank = 0;
  for (const fldinfo *f = pg->fields; f; f = f->next) putfield(w, t, f, ordered, s_isget(f) ? ++rank : 0);
  for (const boxinfo *b = pg->boxes; b; b = b->next) {
    p = room(w, 80 + TLT_VALMAX(S_COLORLEN));
    p = putstr(p, "box");
    p = putnum(putlit(p, LIT(" top=")), b->top);
    p = putnum(putlit(p, LIT(" left=")), b->left);
    p = putnum(putlit(p, LIT(" bottom=")), b->bottom);
    p = putnum(putlit(p, LIT(" right=")), b->right);
    if (b->style) p = putstr(p, " style=double");
    if (b->color[0]) {
      p = putkey(p, "color");
      p = putcstr(t, p, b->color, S_COLORLEN);
    }
    *p++ = '\n';
    done(w, p);
  }
  for (const colspan *c = pg->spans; c; c = c->next) {
    p = room(w, 64 + TLT_VALMAX(S_COLORLEN));
    p = putstr(p, "span");
    p = putnum(putlit(p, LIT(" row=")), c->row);
    p = putnum(putlit(p, LIT(" col=")), c->col);
    p = putnum(putlit(p, LIT(" width=")), c->width);
    p = putkey(p, "color");
    p = putcstr(t, p, c->color, S_COLORLEN);
    *p++ = '\n';
    done(w, p);
  }
}

int f_tltwrite(FILE *fp) {
  static tltpage t;
  makepage(&t, p_cpnames[u_codepage].page);
  f_tlfout w;
  f_tlfstart(&w, fp);
  char *p = room(&w, 64);
  p = putstr(p, F_TLTSIG "\ncodepage ");
  p = putstr(p, p_cpnames[u_codepage].name);
  *p++ = '\n';
  done(&w, p);
  for (int i = 1; i < u_dbfsdefined; i++) {
    const dbfinfo *db = &u_dbfiles[i];
    const char *path = db->path ? db->path : "";
    p = room(&w, 32 + TLT_VALMAX(sizeof db->name) + TLT_VALMAX(strlen(path)));
    p = putstr(p, "database ");
    p = putcstr(&t, p, db->name, sizeof db->name);
    p = putkey(p, "path");
    p = putval(&t, p, (const unsigned char *)path, strlen(path));
    *p++ = '\n';
    done(&w, p);
  }
  for (int i = 1; i < u_dbfiles[0].nfields; i++) {
    const memvar *v = &u_memvars[i];
    p = room(&w, 48 + TLT_VALMAX(sizeof v->name) + TLT_VALMAX(1));
    p = putstr(p, "memvar ");
    p = putcstr(&t, p, v->name, sizeof v->name);
    p = putkey(p, "type");
    unsigned char type = (unsigned char)v->type;
    p = putval(&t, p, &type, 1);
    p = putnum(putlit(p, LIT(" len=")), v->len);
    *p++ = '\n';
    done(&w, p);
  }
  for (int s = 0; s < u_scrsdefined; s++) {
    const scrinfo *scr = &u_screens[s];
    p = room(&w, 160 + TLT_VALMAX(sizeof scr->name) + TLT_VALMAX(sizeof scr->alias) +
                     TLT_VALMAX(sizeof scr->appkey) + TLT_VALMAX(sizeof scr->comment));
    p = putstr(p, "\nscreen ");
    p = putcstr(&t, p, scr->name, sizeof scr->name);
    if (scr->curpage) p = putnum(putlit(p, LIT(" page=")), scr->curpage);
    p = putnum(putlit(p, LIT(" genflags=")), scr->genflags);
    if (scr->dialect) p = putstr(p, " dialect=harbour");
    if (scr->fmtutf8) p = putstr(p, " encoding=utf8");
    if (scr->rows != S_DEFROWS || scr->cols != S_DEFCOLS) {
      p = putnum(putlit(p, LIT(" size=")), scr->rows);
      *p++ = 'x';
      p = putnum(p, scr->cols);
    }
    if (scr->alias[0]) {
      p = putkey(p, "alias");
      p = putcstr(&t, p, scr->alias, sizeof scr->alias);
    }
    if (scr->appkey[0]) {
      p = putkey(p, "key");
      p = putcstr(&t, p, scr->appkey, sizeof scr->appkey);
    }
    if (scr->comment[0]) {
      p = putkey(p, "comment");
      p = putcstr(&t, p, scr->comment, sizeof scr->comment);
    }
    *p++ = '\n';
    done(&w, p);
    for (int pg = 0; pg < scr->pagecount; pg++) putpage(&w, &t, scr, pg);
  }
  return f_tlffinish(&w);
}

/* ---- reading: lines ------------------------------------------------------ */

/* the reader's state: the stream's bytes, the binary form being made, and
** what the lines so far have defined */
typedef struct tltreader {
  FILE *fp;
  int eof, ioerr;
  size_t pos, len;
  char win[TLT_WINDOW];
  long line;
  f_tltbad *bad;
  f_tlfout w;
  int page;    /* the code page of the text */
  int cpindex; /* its index in p_cpnames, -1 before a codepage line */
  int phase;   /* 0 before the lists, 1 databases, 2 memory variables, 3 screens, 4 done */
  int ndb, nmem, nscr;
  char memnames[TLT_MAXMEM][sizeof((memvar *)0)->name];
  char scrnames[S_MAXSCREENS][sizeof((scrinfo *)0)->name];
  /* the screen being read */
  int inscreen, inpage, rows, cols, pagecount, curpage;
  long scrline;
  int spans; /* the page has spans: cover holds their cells */
  unsigned char cover[S_MAXROWS][S_MAXCOLS];
  unsigned char value[TLT_LINEMAX]; /* the values of a line, decoded */
} tltreader;

/* stops the read at the current line, saying why */
static int fail(tltreader *rd, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static int fail(tltreader *rd, const char *fmt, ...) {
  rd->bad->line = rd->line;
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(rd->bad->why, sizeof rd->bad->why, fmt, ap);
  va_end(ap);
  return -1;
}

/* The next line without its line end: 1, or 0 at the end of the stream,
** -1 when it failed (a line too long, a read error). */
static int nextline(tltreader *rd, const char **s, size_t *n) {
  for (;;) {
    const char *start = rd->win + rd->pos;
    const char *lf = (const char *)memchr(start, '\n', rd->len - rd->pos);
    if (lf) {
      *s = start;
      *n = (size_t)(lf - start);
      rd->pos += *n + 1;
      break;
    }
    if (rd->eof) {
      if (rd->pos == rd->len) return 0;
      *s = start;
      *n = rd->len - rd->pos;
      rd->pos = rd->len;
      break;
    }
    if (rd->len - rd->pos >= TLT_LINEMAX) {
      rd->line++;
      return fail(rd, "the line is longer than %d bytes.", TLT_LINEMAX);
    }
    memmove(rd->win, start, rd->len - rd->pos);
    rd->len -= rd->pos;
    rd->pos = 0;
    size_t got = fread(rd->win + rd->len, 1, sizeof rd->win - rd->len, rd->fp);
    rd->len += got;
    if (got == 0) {
      if (ferror(rd->fp)) {
        rd->ioerr = 1;
        return -1;
      }
      rd->eof = 1;
    }
  }
  rd->line++;
  if (*n > TLT_LINEMAX) return fail(rd, "the line is longer than %d bytes.", TLT_LINEMAX);
  return 1;
}

/* ---- reading: values ---------------------------------------------------- */

typedef struct tltval {
  const unsigned char *s; /* decoded, in the code page */
  size_t n;
  int quoted;
  int esc; /* decoded from escapes or UTF-8, not taken as it stands */
} tltval;

static int hexdigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* One character of text at *p (before end) into *out as a byte of the
** code page: UTF-8 in the page, or an escape.  Advances *p. */
static int onechar(tltreader *rd, const unsigned char **p, const unsigned char *end,
                   unsigned char *out) {
  const unsigned char *s = *p;
  unsigned c = *s;
  if (c == '\\') {
    if (end - s >= 2 && (s[1] == '\\' || s[1] == '"' || s[1] == '\'')) {
      *out = s[1];
      *p = s + 2;
      return 0;
    }
    int hi = end - s >= 4 && s[1] == 'x' ? hexdigit(s[2]) : -1;
    int lo = hi >= 0 ? hexdigit(s[3]) : -1;
    if (lo < 0) return fail(rd, "a backslash starts \\\\, \\\", \\' or \\xNN.");
    *out = (unsigned char)(hi << 4 | lo);
    *p = s + 4;
    return 0;
  }
  if (c < 0x20 || c == 0x7F) return fail(rd, "a control character is written \\x%02X.", c);
  if (c < 0x80) {
    *out = (unsigned char)c;
    *p = s + 1;
    return 0;
  }
  unsigned long u;
  int k = p_utf8decode(s, (size_t)(end - s), &u);
  if (k <= 0) return fail(rd, "the line is not UTF-8.");
  int b = p_cpbyte(rd->page, u);
  if (!b) return fail(rd, "U+%04lX is not a character of code page %d.", u, p_cpnumber(rd->page));
  *out = (unsigned char)b;
  *p = s + k;
  return 0;
}

/* What a byte of a line is to a value: plain, a blank (or tab), '=', a
** quote, a backslash; anything else (a control character, the bytes of
** UTF-8) goes through onechar. */
enum { C_OTHER, C_PLAIN, C_BLANK, C_EQ, C_QUOTE, C_BACKSLASH };
static const struct tltclasses {
  unsigned char c[256];
  constexpr tltclasses() : c() {
    for (int b = 0x21; b < 0x7F; b++) c[b] = C_PLAIN;
    c[' '] = c['\t'] = C_BLANK;
    c['='] = C_EQ;
    c['"'] = c['\''] = C_QUOTE;
    c['\\'] = C_BACKSLASH;
  }
} cls;

/* a printable ASCII character that stands for itself in text: any but the
** backslash */
static inline int textlike(unsigned char b) { return (b >= 0x20 && b < 0x7F) && b != '\\'; }

/* A value at *p: quoted, or bare up to a blank.  A value of plain
** characters is taken where it stands; one with escapes or characters of
** the page is decoded into *o (the line's value buffer), which advances.
** noeq: a bare value may not hold '=' (it stands where a name goes). */
static int getvalue(tltreader *rd, const unsigned char **p, const unsigned char *end,
                    unsigned char **o, int noeq, tltval *v) {
  const unsigned char *s = *p;
  unsigned char q = *s == '"' || *s == '\'' ? *s++ : 0;
  v->quoted = q != 0;
  /* the characters that stand for themselves, up to the value's end */
  const unsigned char *t = s;
  if (q)
    while (t < end && *t != q && textlike(*t)) t++;
  else
    while (t < end && (cls.c[*t] == C_PLAIN || (!noeq && *t == '='))) t++;
  v->esc = q ? t == end || *t != q : t < end && cls.c[*t] != C_BLANK;
  if (!v->esc) {
    v->s = s;
    v->n = (size_t)(t - s);
    s = t;
  } else {
    unsigned char *out = *o;
    v->s = out;
    for (;;) {
      if (s >= end && q) return fail(rd, "a value in quotes has no closing quote.");
      if (s >= end || (q ? *s == q : cls.c[*s] == C_BLANK)) break;
      int c = cls.c[*s];
      if (!q && (c == C_QUOTE || c == C_BACKSLASH || (noeq && c == C_EQ)))
        return fail(rd, "a value with a blank, quote, backslash or = is written in quotes.");
      if (onechar(rd, &s, end, out++)) return -1;
    }
    v->n = (size_t)(out - v->s);
    *o = out;
  }
  if (q && ++s < end && cls.c[*s] != C_BLANK)
    return fail(rd, "a value goes on after its closing quote.");
  *p = s;
  return 0;
}

/* ---- reading: attributes ------------------------------------------------ */

#define TLT_MAXKEYS 32

/* an attribute's name and its length */
typedef struct tltkey {
  const char *s;
  size_t n;
} tltkey;
#define K(name) \
  { name, sizeof name - 1 }

/* the values of a record line: the one that stands first (its name), and
** one for each key of the record's table, n 0 and s null where absent */
typedef struct tltattrs {
  tltval first;
  tltval val[TLT_MAXKEYS];
  unsigned got; /* a bit for each key given */
} tltattrs;

static const unsigned char *skipblanks(const unsigned char *p, const unsigned char *end) {
  while (p < end && (*p == ' ' || *p == '\t')) p++;
  return p;
}

/* The rest of a record line, p..end: the first value when first names what
** it is (a field's name, ...), then key=value pairs of keys[0..nkeys). */
static int getattrs(tltreader *rd, const unsigned char *p, const unsigned char *end,
                    const char *rec, const char *first, const tltkey *keys, int nkeys,
                    tltattrs *a) {
  unsigned char *o = rd->value;
  a->got = 0;
  p = skipblanks(p, end);
  if (first) {
    const unsigned char *q = p;
    while (q < end && *q != ' ' && *q != '\t' && *q != '=' && *q != '"' && *q != '\'') q++;
    if (p >= end || (q < end && *q == '='))
      return fail(rd, "a %s line needs its %s first.", rec, first);
    if (getvalue(rd, &p, end, &o, 1, &a->first)) return -1;
  }
  while ((p = skipblanks(p, end)) < end) {
    const unsigned char *k = p;
    while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9'))) p++;
    size_t kn = (size_t)(p - k);
    if (!kn || p >= end || *p != '=')
      return fail(rd, "a %s line goes on with key=value, in small letters.", rec);
    int i = 0;
    for (; i < nkeys; i++) {
      if (keys[i].n != kn) continue;
      size_t j = 0;
      while (j < kn && keys[i].s[j] == (char)k[j]) j++;
      if (j == kn) break;
    }
    if (i == nkeys)
      return fail(rd, "a %s has no attribute '%.*s'.", rec, (int)(kn > 16 ? 16 : kn), k);
    if (a->got & 1u << i) return fail(rd, "%s= is given twice.", keys[i].s);
    p++;
    if (p >= end || *p == ' ' || *p == '\t') return fail(rd, "%s= has no value.", keys[i].s);
    /* a value of plain characters is taken here, any other by getvalue */
    const unsigned char *t = p;
    while (t < end && (cls.c[*t] == C_PLAIN || cls.c[*t] == C_EQ)) t++;
    tltval *v = &a->val[i];
    if (t == end || cls.c[*t] == C_BLANK) {
      v->s = p;
      v->n = (size_t)(t - p);
      v->quoted = v->esc = 0;
      p = t;
    } else if (getvalue(rd, &p, end, &o, 0, v)) {
      return -1;
    }
    a->got |= 1u << i;
  }
  return 0;
}

/* the decimal digits at the start of s[0..n), at most 6: how many, their
** number in *v */
static size_t digits(const unsigned char *s, size_t n, long *v) {
  size_t k = 0;
  *v = 0;
  while (k < n && k < 6 && s[k] >= '0' && s[k] <= '9') *v = *v * 10 + (s[k++] - '0');
  return k;
}

/* the value of key i as a number lo..hi; what names it in the message */
static int getnum(tltreader *rd, const tltattrs *a, int i, long lo, long hi, const char *what,
                  long *out) {
  const tltval *v = &a->val[i];
  long n = -1;
  if (v->quoted || !v->n || digits(v->s, v->n, &n) != v->n || n < lo || n > hi)
    return fail(rd, "%s must be between %ld and %ld.", what, lo, hi);
  *out = n;
  return 0;
}

/* the index of v among words[0..n), or -1 */
static int wordof(const tltval *v, const char *const *words, int n) {
  for (int k = 0; k < n && !v->quoted; k++) {
    size_t j = 0;
    while (j < v->n && words[k][j] == (char)v->s[j]) j++;
    if (j == v->n && !words[k][j]) return k;
  }
  return -1;
}

/* the value of key i as one of words[0..n) (listed in list), or with
** numbers set a number 0..255 */
static int getword(tltreader *rd, const tltattrs *a, int i, const char *const *words, int n,
                   int numbers, const char *what, const char *list, long *out) {
  const tltval *v = &a->val[i];
  int k = wordof(v, words, n);
  if (k >= 0) {
    *out = k;
    return 0;
  }
  if (numbers && v->n && !v->quoted && v->s[0] >= '0' && v->s[0] <= '9')
    return getnum(rd, a, i, 0, 255, what, out);
  return fail(rd, "%s must be %s%s.", what, list, numbers ? " or a number up to 255" : "");
}

/* a value that is a string of the project: at most cap bytes, no NUL
** (which only an escape can give) */
static int getstring(tltreader *rd, const tltval *v, size_t cap, const char *what) {
  if (v->n > cap) return fail(rd, "%s must be at most %zu characters.", what, cap);
  if (v->esc && memchr(v->s, 0, v->n)) return fail(rd, "%s can not hold \\x00.", what);
  return 0;
}

static int required(tltreader *rd, const tltattrs *a, const tltkey *keys, unsigned need,
                    const char *rec) {
  unsigned lack = need & ~a->got;
  for (int i = 0; lack; i++, lack >>= 1)
    if (lack & 1) return fail(rd, "a %s needs %s=.", rec, keys[i].s);
  return 0;
}

/* ---- reading: the binary form ------------------------------------------- */

static void put8(tltreader *rd, int b) { f_tlfput8(&rd->w, b); }

static void putitem(tltreader *rd, int tag, const void *data, size_t n) {
  f_tlfputdata(&rd->w, tag, data, (int)n);
}

/* a string item: the bytes and a NUL */
static void putstritem(tltreader *rd, int tag, const tltval *v) {
  unsigned char *p = f_tlfroom(&rd->w, v->n + 4);
  p[0] = (unsigned char)tag;
  p[1] = (unsigned char)((v->n + 1) & 0xFF);
  p[2] = (unsigned char)((v->n + 1) >> 8);
  memcpy(p + 3, v->s, v->n);
  p[3 + v->n] = 0;
  rd->w.n += v->n + 4;
}

static int endscreen(tltreader *rd) {
  if (!rd->inscreen) return 0;
  if (rd->inpage) put8(rd, T_END);
  rd->inpage = 0;
  int pages = rd->pagecount ? rd->pagecount : 1;
  if (rd->curpage >= pages) {
    rd->line = rd->scrline;
    return fail(rd, "the screen's page=%d is not one of its pages, 0 to %d.", rd->curpage,
                pages - 1);
  }
  put8(rd, T_END);
  rd->inscreen = 0;
  return 0;
}

/* The lists of the binary form opened and closed up to phase to: 1 the
** databases, 2 the memory variables, 3 the screens, 4 all closed.  A
** record of an earlier phase than the one reached is out of its place. */
static int enter(tltreader *rd, int to, const char *rec) {
  static const char *const after[] = {"", "the memory variables and screens", "the screens"};
  if (rd->phase > to) return fail(rd, "the %s lines come before %s.", rec, after[to < 3 ? to : 2]);
  while (rd->phase < to) {
    switch (rd->phase) {
      case 0: put8(rd, T_DBLIST); break;
      case 1:
        put8(rd, T_END);
        put8(rd, T_MEMLIST);
        break;
      case 2:
        put8(rd, T_END);
        put8(rd, T_SCRLIST);
        break;
      default:
        if (endscreen(rd)) return -1;
        put8(rd, T_END);
        break;
    }
    rd->phase++;
  }
  return 0;
}

/* ---- reading: records --------------------------------------------------- */

static int codepagerec(tltreader *rd, const unsigned char *p, const unsigned char *end) {
  tltattrs a;
  if (getattrs(rd, p, end, "codepage", "name", nullptr, 0, &a)) return -1;
  if (rd->phase > 0 || rd->cpindex >= 0) return fail(rd, "the codepage line comes first, once.");
  char name[16];
  int k = -1;
  if (a.first.n < sizeof name) {
    memcpy(name, a.first.s, a.first.n);
    name[a.first.n] = '\0';
    k = p_cpfind(name);
  }
  if (k < 0) return fail(rd, "the code page is not one Telarion knows (EN, PL852, RU866, ...).");
  rd->cpindex = k;
  rd->page = p_cpnames[k].page;
  if (k > 0) f_tlfputstr(&rd->w, T_CODEPAGE, p_cpnames[k].name);
  return 0;
}

static int databaserec(tltreader *rd, const unsigned char *p, const unsigned char *end) {
  static const tltkey keys[] = {K("path")};
  tltattrs a;
  if (getattrs(rd, p, end, "database", "name", keys, 1, &a) ||
      required(rd, &a, keys, 1, "database") || enter(rd, 1, "database"))
    return -1;
  if (rd->ndb >= F_MAXDBF - 1)
    return fail(rd, "a project holds at most %d databases.", F_MAXDBF - 1);
  if (getstring(rd, &a.first, sizeof((dbfinfo *)0)->name - 1, "a database's name") ||
      getstring(rd, &a.val[0], TLT_PATHLEN, "a database's path"))
    return -1;
  rd->ndb++;
  put8(rd, T_DB);
  putstritem(rd, T_DBNAME, &a.first);
  putstritem(rd, T_DBPATH, &a.val[0]);
  put8(rd, T_END);
  return 0;
}

static int memvarrec(tltreader *rd, const unsigned char *p, const unsigned char *end) {
  static const tltkey keys[] = {K("type"), K("len")};
  tltattrs a;
  if (getattrs(rd, p, end, "memvar", "name", keys, 2, &a) || enter(rd, 2, "memvar")) return -1;
  const size_t cap = sizeof((memvar *)0)->name - 1;
  if (a.first.n == 0) return fail(rd, "a memory variable's name must be 1 to %zu characters.", cap);
  if (getstring(rd, &a.first, cap, "a memory variable's name")) return -1;
  unsigned char type = 'C';
  long len = 10;
  if (a.got & 1) {
    if (a.val[0].n != 1 || !memchr("CNFDL", a.val[0].s[0], 5))
      return fail(rd, "a memory variable's type must be C, N, F, D or L.");
    type = a.val[0].s[0];
  }
  if ((a.got & 2) && getnum(rd, &a, 1, 1, 80, "a memory variable's len", &len)) return -1;
  char name[sizeof((memvar *)0)->name];
  memcpy(name, a.first.s, a.first.n);
  name[a.first.n] = '\0';
  if (strcasecmp(name, "DEFAULT") == 0)
    return fail(rd, "DEFAULT is in every project: it is not defined again.");
  for (int i = 0; i < rd->nmem; i++)
    if (strcasecmp(rd->memnames[i], name) == 0)
      return fail(rd, "a memory variable of that name is defined above.");
  if (rd->nmem >= TLT_MAXMEM - 1)
    return fail(rd, "a project holds at most %d memory variables.", TLT_MAXMEM - 1);
  memcpy(rd->memnames[rd->nmem++], name, sizeof name);
  put8(rd, T_MEM);
  putstritem(rd, T_NAME, &a.first);
  putitem(rd, T_MEMTYPE, &type, 1);
  unsigned char l = (unsigned char)len;
  putitem(rd, T_MEMLEN, &l, 1);
  put8(rd, T_END);
  return 0;
}

static int screenrec(tltreader *rd, const unsigned char *p, const unsigned char *end) {
  static const tltkey keys[] = {K("page"), K("genflags"), K("dialect"), K("encoding"),
                                K("size"), K("alias"),    K("comment"),  K("key")};
  static const char *const dialects[] = {"dbase", "harbour"};
  static const char *const encodings[] = {"page", "utf8"};
  tltattrs a;
  if (getattrs(rd, p, end, "screen", "name", keys, 8, &a) || enter(rd, 3, "screen") ||
      endscreen(rd))
    return -1;
  if (rd->nscr >= S_MAXSCREENS)
    return fail(rd, "a project holds at most %d screens.", S_MAXSCREENS);
  char name[sizeof((scrinfo *)0)->name];
  if (a.first.n >= sizeof name || memchr(a.first.s, 0, a.first.n))
    return fail(rd, "a screen's name must be 1 to 8 characters.");
  memcpy(name, a.first.s, a.first.n);
  name[a.first.n] = '\0';
  if (!f_nameok(name)) return fail(rd, "a screen's name must be 1 to 8 characters of a file name.");
  for (int i = 0; i < rd->nscr; i++)
    if (strcasecmp(rd->scrnames[i], name) == 0) return fail(rd, "a screen of that name is above.");
  long cur = 0, gen = (unsigned char)(u_def.defgenflags & 0xFF), dialect = 0, utf8 = 0;
  long rows = S_DEFROWS, cols = S_DEFCOLS;
  if ((a.got & 1) && getnum(rd, &a, 0, 0, S_MAXPAGES - 1, "a screen's page", &cur)) return -1;
  if ((a.got & 2) && getnum(rd, &a, 1, 0, 255, "a screen's genflags", &gen)) return -1;
  if ((a.got & 4) &&
      getword(rd, &a, 2, dialects, 2, 0, "a screen's dialect", "dbase or harbour", &dialect))
    return -1;
  if ((a.got & 8) &&
      getword(rd, &a, 3, encodings, 2, 0, "a screen's encoding", "page or utf8", &utf8))
    return -1;
  if (a.got & 16) {
    const tltval *v = &a.val[4];
    size_t i = digits(v->s, v->n, &rows);
    size_t j = i < v->n && v->s[i] == 'x' ? i + 1 + digits(v->s + i + 1, v->n - i - 1, &cols) : 0;
    if (v->quoted || !i || j != v->n || j == i + 1 || rows < S_DEFROWS || rows > S_MAXROWS ||
        cols < S_DEFCOLS || cols > S_MAXCOLS)
      return fail(rd, "a screen's size is ROWSxCOLUMNS, 24x80 to %dx%d.", S_MAXROWS, S_MAXCOLS);
  }
  if ((a.got & 32) && getstring(rd, &a.val[5], sizeof((scrinfo *)0)->alias - 1, "a screen's alias"))
    return -1;
  if ((a.got & 64) &&
      getstring(rd, &a.val[6], sizeof((scrinfo *)0)->comment - 1, "a screen's comment"))
    return -1;
  if ((a.got & 128) && getstring(rd, &a.val[7], S_KEYLEN, "a screen's index key")) return -1;
  memcpy(rd->scrnames[rd->nscr++], name, sizeof name);
  rd->inscreen = 1;
  rd->inpage = 0;
  rd->pagecount = 0;
  rd->curpage = (int)cur;
  rd->rows = (int)rows;
  rd->cols = (int)cols;
  rd->scrline = rd->line;
  put8(rd, T_SCR);
  putstritem(rd, T_SCRNAME, &a.first);
  tltval none = {(const unsigned char *)"", 0, 0, 0};
  putstritem(rd, T_COMMENT, (a.got & 64) ? &a.val[6] : &none);
  putstritem(rd, T_ALIAS, (a.got & 32) ? &a.val[5] : &none);
  unsigned char b = (unsigned char)cur;
  putitem(rd, T_CURPAGE, &b, 1);
  b = (unsigned char)gen;
  putitem(rd, T_GENFLAGS, &b, 1);
  b = 1;
  if (dialect) putitem(rd, T_DIALECT, &b, 1);
  if (utf8) putitem(rd, T_FMTUTF8, &b, 1);
  if (rows != S_DEFROWS || cols != S_DEFCOLS) {
    unsigned char size[2] = {(unsigned char)rows, (unsigned char)cols};
    putitem(rd, T_SCRSIZE, size, 2);
  }
  /* an empty key is no key: the binary file has no item for it */
  if ((a.got & 128) && a.val[7].n) putstritem(rd, T_APPKEY, &a.val[7]);
  return 0;
}

static int pagerec(tltreader *rd, const unsigned char *p, const unsigned char *end) {
  static const tltkey keys[] = {K("keep")};
  tltattrs a;
  if (getattrs(rd, p, end, "page", "number", keys, 1, &a)) return -1;
  if (!rd->inscreen) return fail(rd, "a page comes after its screen's line.");
  if (rd->pagecount >= S_MAXPAGES) return fail(rd, "a screen holds at most %d pages.", S_MAXPAGES);
  long n = -1;
  if (a.first.quoted || !a.first.n || digits(a.first.s, a.first.n, &n) != a.first.n ||
      n != rd->pagecount)
    return fail(rd, "the pages of a screen are numbered from 0: this one is page %d.",
                rd->pagecount);
  static const char *const yesno[] = {"no", "yes"};
  long keep = 0;
  if ((a.got & 1) && getword(rd, &a, 0, yesno, 2, 0, "a page's keep", "yes or no", &keep))
    return -1;
  if (rd->inpage) put8(rd, T_END);
  put8(rd, T_PAGE);
  if (keep) {
    unsigned char b = 1;
    putitem(rd, T_PAGEKEEP, &b, 1);
  }
  rd->pagecount++;
  rd->inpage = 1;
  if (rd->spans) memset(rd->cover, 0, sizeof rd->cover);
  rd->spans = 0;
  return 0;
}

static int onpage(tltreader *rd, const char *rec) {
  if (!rd->inpage) return fail(rd, "a %s comes after the line of its page.", rec);
  return 0;
}

enum { FK_TYPE, FK_ROW, FK_COL, FK_LEN, FK_WIDTH, FK_ACTION, FK_ALIAS, FK_OPTS };
/* the keys of a control and of the GET order, after the options */
enum { FK_CONTROL = FK_OPTS + S_NOPTS, FK_VALUES, FK_CAPTION, FK_BUTTON, FK_LOOKUP, FK_KEY,
       FK_SHOWS, FK_SHOWWIDTH, FK_ORDER };

/* the items of a field: its name and definition, its length where it
** passes 255, its option block when a holds an option that is not empty */
static void putfield(tltreader *rd, const tltval *name, unsigned char type, long row, long col,
                     long len, long width, long action, long alias, const tltattrs *a,
                     const fldctl *ctl = nullptr, long order = 0) {
  size_t nl = name->n + 1;
  unsigned char *q = f_tlfroom(&rd->w, nl + 20);
  q[0] = T_FIELD;
  q[1] = T_NAME;
  q[2] = (unsigned char)(nl & 0xFF);
  q[3] = (unsigned char)(nl >> 8);
  memcpy(q + 4, name->s, name->n);
  q[3 + nl] = 0;
  q += 4 + nl;
  fldinfo f;
  f.type = (char)type;
  f.col = (unsigned char)col;
  f.row = (unsigned char)row;
  f.len = (unsigned short)len;
  f.displen = (unsigned char)width;
  f.action = (unsigned char)action;
  f.aliasopt = (unsigned char)alias;
  f.dec = S_NODEC;
  unsigned char def[S_FLDPACKLEN];
  s_fldpack(&f, def);
  q[0] = T_FLDDEF;
  q[1] = S_FLDDEFLEN;
  q[2] = 0;
  memcpy(q + 3, def, S_FLDDEFLEN);
  rd->w.n += nl + 4 + 3 + S_FLDDEFLEN;
  if (len > 255) {
    unsigned char ll[2] = {(unsigned char)(len & 0xFF), (unsigned char)(len >> 8)};
    putitem(rd, T_FLDLEN, ll, 2);
  }
  size_t block = 0;
  for (int i = 0; a && i < S_NOPTS; i++)
    if (a->got & 1u << (FK_OPTS + i)) block += a->val[FK_OPTS + i].n;
  if (block) {
    size_t n = block + S_NOPTS;
    q = f_tlfroom(&rd->w, n + 3);
    q[0] = T_FLDOPTS;
    q[1] = (unsigned char)(n & 0xFF);
    q[2] = (unsigned char)(n >> 8);
    q += 3;
    for (int i = 0; i < S_NOPTS; i++) {
      const tltval *v = &a->val[FK_OPTS + i];
      if (a->got & 1u << (FK_OPTS + i)) {
        memcpy(q, v->s, v->n);
        q += v->n;
      }
      *q++ = 0;
    }
    rd->w.n += n + 3;
  }
  if (ctl) {
    unsigned char c[S_CTLPACKMAX];
    putitem(rd, T_FLDCTL, c, (size_t)s_ctlpack(ctl, c));
  }
  if (order) {
    unsigned char o[2] = {(unsigned char)(order & 0xFF), (unsigned char)(order >> 8)};
    putitem(rd, T_FLDORDER, o, 2);
  }
  put8(rd, T_END);
}

/* at p: the text lit (of n bytes), then a number of 1 to 5 digits; the
** place after it, or null */
static inline const unsigned char *litnum(const unsigned char *p, const unsigned char *end,
                                          const char *lit, size_t n, long *v) {
  if ((size_t)(end - p) < n + 1 || memcmp(p, lit, n) != 0) return nullptr;
  p += n;
  size_t k = digits(p, (size_t)(end - p), v);
  if (k == 0 || k > 5) return nullptr;
  return p + k;
}

/* A field line as the writer writes one without options: its name, type,
** row, col, len, width, and action=say or no action, every value plain
** and in range.  1 when it was such a line and its items are made; 0 when
** it is left to fieldrec, which reads any field line (and says what is
** wrong with one). */
static int plainfield(tltreader *rd, const unsigned char *p, const unsigned char *end) {
  if (!rd->inpage || p >= end || *p != ' ') return 0;
  const unsigned char *name = ++p;
  while (p < end && cls.c[*p] == C_PLAIN) p++;
  tltval nm = {name, (size_t)(p - name), 0, 0};
  if (nm.n == 0 || nm.n >= sizeof((fldinfo *)0)->name) return 0;
  if ((size_t)(end - p) < 8 || memcmp(p, " type=", 6) != 0 || cls.c[p[6]] != C_PLAIN) return 0;
  unsigned char type = p[6];
  long row, col, len, width, action = 0;
  p = litnum(p + 7, end, " row=", 5, &row);
  if (p) p = litnum(p, end, " col=", 5, &col);
  if (p) p = litnum(p, end, " len=", 5, &len);
  if (p) p = litnum(p, end, " width=", 7, &width);
  if (!p) return 0;
  if (p < end) {
    if ((size_t)(end - p) != 11 || memcmp(p, " action=say", 11) != 0) return 0;
    action = 1;
  }
  long most = rd->cols - col;
  if (len && len < most) most = len;
  if (row >= rd->rows || col >= rd->cols || len > 65535 || width < 1 || width > most) return 0;
  putfield(rd, &nm, type, row, col, len, width, action, 0, nullptr);
  return 1;
}

static int fieldrec(tltreader *rd, const unsigned char *p, const unsigned char *end) {
  static const tltkey keys[] = {K("type"),     K("row"),      K("col"),       K("len"),
                                K("width"),    K("action"),   K("alias"),     K("picture"),
                                K("function"), K("lowrange"), K("highrange"), K("valid"),
                                K("error"),    K("when"),     K("default"),   K("message"),
                                K("other1"),   K("other2"),   K("other3"),    K("control"),
                                K("values"),   K("caption"),  K("button"),    K("lookup"),
                                K("key"),      K("shows"),    K("showwidth"), K("order")};
  const int nkeys = (int)(sizeof keys / sizeof keys[0]);
  if (plainfield(rd, p, end)) return 0;
  tltattrs a;
  if (getattrs(rd, p, end, "field", "name", keys, nkeys, &a) || onpage(rd, "field") ||
      required(rd, &a, keys, 0x1F, "field") ||
      getstring(rd, &a.first, sizeof((fldinfo *)0)->name - 1, "a field's name"))
    return -1;
  if (a.val[FK_TYPE].n != 1) return fail(rd, "a field's type is one character.");
  long row, col, len, width, action = 0, alias = 0;
  if (getnum(rd, &a, FK_ROW, 0, rd->rows - 1, "a field's row", &row) ||
      getnum(rd, &a, FK_COL, 0, rd->cols - 1, "a field's column", &col) ||
      getnum(rd, &a, FK_LEN, 0, 65535, "a field's len", &len))
    return -1;
  long most = rd->cols - col;
  if (len && len < most) most = len;
  if (getnum(rd, &a, FK_WIDTH, 1, most, "a field's width", &width)) return -1;
  if ((a.got & 1u << FK_ACTION) &&
      getword(rd, &a, FK_ACTION, actionwords, 2, 1, "a field's action", "get or say", &action))
    return -1;
  if ((a.got & 1u << FK_ALIAS) && getword(rd, &a, FK_ALIAS, aliaswords, 4, 1, "a field's alias",
                                          "default, true, none or m", &alias))
    return -1;
  for (int i = 0; i < S_NOPTS; i++) {
    if (!(a.got & 1u << (FK_OPTS + i))) continue;
    char what[32];
    snprintf(what, sizeof what, "a field's %s", optkeys[i]);
    if (getstring(rd, &a.val[FK_OPTS + i], S_OPTLEN, what)) return -1;
  }
  /* the control, its values and lookup, and the GET's place */
  fldctl c;
  memset(&c, 0, sizeof c);
  long v = 0, order = 0;
  struct {
    int key;
    char *to;
    size_t cap;
    const char *what;
  } texts[] = {{FK_VALUES, c.values, sizeof c.values, "a field's values"},
               {FK_CAPTION, c.caption, sizeof c.caption, "a field's caption"},
               {FK_LOOKUP, c.lktable, sizeof c.lktable, "a lookup's table"},
               {FK_KEY, c.lkkey, sizeof c.lkkey, "a lookup's key"},
               {FK_SHOWS, c.lkshow, sizeof c.lkshow, "the field a lookup shows"}};
  for (auto &x : texts) {
    if (!(a.got & 1u << x.key)) continue;
    if (getstring(rd, &a.val[x.key], x.cap - 1, x.what)) return -1;
    memcpy(x.to, a.val[x.key].s, a.val[x.key].n);
  }
  if ((a.got & 1u << FK_CONTROL) &&
      getword(rd, &a, FK_CONTROL, ctlwords, S_NCTL, 0, "a field's control",
              "get, checkbox, radio, list, dropdown or button", &v))
    return -1;
  c.kind = (unsigned char)v;
  v = 0;
  if ((a.got & 1u << FK_BUTTON) &&
      getword(rd, &a, FK_BUTTON, buttonwords, 3, 0, "a field's button", "none, save or leave", &v))
    return -1;
  c.action = (unsigned char)v;
  v = 0;
  if ((a.got & 1u << FK_SHOWWIDTH) && getnum(rd, &a, FK_SHOWWIDTH, 0, 255, "a lookup's showwidth", &v))
    return -1;
  c.lkwidth = (unsigned char)v;
  /* as the binary form keeps it: a lookup's parts only with its table, no
  ** record that says nothing */
  s_ctltidy(&c);
  int anyctl = !s_ctlnone(&c);
  if ((a.got & 1u << FK_ORDER) && getnum(rd, &a, FK_ORDER, 1, 65535, "a GET's order", &order))
    return -1;
  putfield(rd, &a.first, a.val[FK_TYPE].s[0], row, col, len, width, action, alias, &a,
           anyctl ? &c : nullptr, order);
  return 0;
}

static int boxrec(tltreader *rd, const unsigned char *p, const unsigned char *end) {
  static const tltkey keys[] = {K("top"),   K("left"),  K("bottom"),
                                K("right"), K("style"), K("color")};
  static const char *const styles[] = {"single", "double"};
  tltattrs a;
  long top, left, bottom, right, style = 0;
  if (getattrs(rd, p, end, "box", nullptr, keys, 6, &a) || onpage(rd, "box") ||
      required(rd, &a, keys, 0xF, "box") ||
      getnum(rd, &a, 0, 0, rd->rows - 1, "a box's top row", &top) ||
      getnum(rd, &a, 1, 0, rd->cols - 1, "a box's left column", &left) ||
      getnum(rd, &a, 2, top, rd->rows - 1, "a box's bottom row", &bottom) ||
      getnum(rd, &a, 3, left, rd->cols - 1, "a box's right column", &right))
    return -1;
  if ((a.got & 16) && getword(rd, &a, 4, styles, 2, 0, "a box's style", "single or double", &style))
    return -1;
  if ((a.got & 32) && getstring(rd, &a.val[5], S_COLORLEN, "a box's color")) return -1;
  boxinfo b = {(unsigned char)left,   (unsigned char)top,   (unsigned char)right,
               (unsigned char)bottom, (unsigned char)style, nullptr, ""};
  if (a.got & 32) memcpy(b.color, a.val[5].s, a.val[5].n);
  unsigned char def[S_BOXPACKLEN];
  s_boxpack(&b, def);
  put8(rd, T_BOX);
  putitem(rd, T_BOXDEF, def, S_BOXDEFLEN);
  /* as the binary form has it: only where it is set */
  if (b.color[0]) putitem(rd, T_BOXCOLOR, b.color, strlen(b.color) + 1);
  put8(rd, T_END);
  return 0;
}

static int spanrec(tltreader *rd, const unsigned char *p, const unsigned char *end) {
  static const tltkey keys[] = {K("row"), K("col"), K("width"), K("color")};
  tltattrs a;
  long row, col, width;
  if (getattrs(rd, p, end, "span", nullptr, keys, 4, &a) || onpage(rd, "span") ||
      required(rd, &a, keys, 0xF, "span") ||
      getnum(rd, &a, 0, 0, rd->rows - 1, "a span's row", &row) ||
      getnum(rd, &a, 1, 0, rd->cols - 1, "a span's column", &col) ||
      getnum(rd, &a, 2, 1, rd->cols - col, "a span's width", &width) ||
      getstring(rd, &a.val[3], S_COLORLEN, "a span's color"))
    return -1;
  unsigned char *cells = rd->cover[row] + col;
  if (memchr(cells, 1, (size_t)width)) return fail(rd, "the span covers cells of a span above it.");
  memset(cells, 1, (size_t)width);
  rd->spans = 1;
  colspan c;
  memset(&c, 0, sizeof c);
  c.row = (unsigned char)row;
  c.col = (unsigned char)col;
  c.width = (unsigned char)width;
  memcpy(c.color, a.val[3].s, a.val[3].n);
  unsigned char def[S_SPANPACKLEN];
  putitem(rd, T_SPAN, def, (size_t)s_spanpack(&c, def));
  return 0;
}

static int textrec(tltreader *rd, const unsigned char *p, const unsigned char *end) {
  if (onpage(rd, "text row")) return -1;
  p = skipblanks(p, end);
  long row = 0;
  const unsigned char *d = p;
  while (p < end && p - d < 3 && *p >= '0' && *p <= '9') row = row * 10 + (*p++ - '0');
  const unsigned char *bar = skipblanks(p, end);
  if (p == d || bar >= end || *bar != '|' || (p < end && *p >= '0' && *p <= '9'))
    return fail(rd, "a text line is written text ROW |TEXT.");
  if (row >= rd->rows) return fail(rd, "a text row must be between 0 and %d.", rd->rows - 1);
  char line[S_MAXCOLS + 1];
  int n = 0;
  int blank = 1;
  for (p = bar + 1; p < end;) {
    /* plain characters as they stand, the others one by one */
    const unsigned char *t = p;
    while (end - t >= 8) {
      uint64_t v = s_load8(t);
      if (s_nonprint(v) | s_bytesof(v, '\\')) break;
      t += 8;
    }
    while (t < end && textlike(*t)) t++;
    if (t > p) {
      size_t k = (size_t)(t - p);
      if (k > (size_t)(rd->cols - n))
        return fail(rd, "a text row holds at most %d characters.", rd->cols);
      memcpy(line + n, p, k);
      n += (int)k;
      while (blank && p < t) blank = *p++ == ' ';
      p = t;
      continue;
    }
    unsigned char b;
    if (onechar(rd, &p, end, &b)) return -1;
    if (n >= rd->cols) return fail(rd, "a text row holds at most %d characters.", rd->cols);
    if (b == 0 || b == 0xFF) return fail(rd, "a text row can not hold \\x%02X.", b);
    if (b != ' ') blank = 0;
    line[n++] = (char)b;
  }
  /* a row of blanks is no text: the page has none there */
  if (blank) return 0;
  memset(line + n, ' ', (size_t)(rd->cols - n));
  line[rd->cols] = '\0';
  unsigned char *q = f_tlfroom(&rd->w, S_MAXCOLS + 8);
  q[0] = T_TEXT;
  q[1] = T_TEXTROW;
  q[4] = (unsigned char)row;
  size_t len = (size_t)s_compressline((char *)q + 5, line);
  q[2] = (unsigned char)((len + 2) & 0xFF);
  q[3] = (unsigned char)((len + 2) >> 8);
  q[len + 6] = T_END;
  rd->w.n += len + 7;
  return 0;
}

/* ---- reading: the file -------------------------------------------------- */

static int oneline(tltreader *rd, const unsigned char *s, size_t n) {
  const unsigned char *end = s + n;
  while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) end--;
  const unsigned char *p = skipblanks(s, end);
  if (p == end || *p == '#') return 0;
  const unsigned char *k = p;
  while (p < end && *p >= 'a' && *p <= 'z') p++;
  size_t kn = (size_t)(p - k);
  if (p < end && *p != ' ' && *p != '\t') kn = 0;
#define IS(word) (kn == sizeof word - 1 && memcmp(k, word, kn) == 0)
  if (IS("text")) return textrec(rd, p, end);
  if (IS("field")) return fieldrec(rd, p, end);
  if (IS("box")) return boxrec(rd, p, end);
  if (IS("span")) return spanrec(rd, p, end);
  if (IS("page")) return pagerec(rd, p, end);
  if (IS("screen")) return screenrec(rd, p, end);
  if (IS("memvar")) return memvarrec(rd, p, end);
  if (IS("database")) return databaserec(rd, p, end);
  if (IS("codepage")) return codepagerec(rd, p, end);
#undef IS
  if (kn) return fail(rd, "no record is named '%.*s'.", (int)(kn > 16 ? 16 : kn), k);
  return fail(rd, "a line starts with the word of its record (field, box, ...) or #.");
}

static tltreader reader;

int f_tltparse(FILE *fp, f_tltbin *bin, f_tltbad *bad) {
  tltreader *rd = &reader;
  bin->mem = nullptr;
  bin->len = 0;
  bin->fp = nullptr;
  bad->line = 0;
  bad->why[0] = '\0';
  setvbuf(fp, nullptr, _IONBF, 0);
  rd->fp = fp;
  rd->eof = rd->ioerr = 0;
  rd->pos = rd->len = 0;
  rd->line = 0;
  rd->bad = bad;
  rd->page = P_CP437;
  rd->cpindex = -1;
  rd->phase = 0;
  rd->ndb = rd->nmem = rd->nscr = 0;
  rd->inscreen = rd->inpage = 0;
  memset(rd->cover, 0, sizeof rd->cover);
  rd->spans = 0;

  FILE *ms = open_memstream(&bin->mem, &bin->len);
  if (!ms) return F_TLTNOMEM;
  f_tlfstart(&rd->w, ms);
  static const char sig[16] = F_TLFSIG;
  f_tlfputraw(&rd->w, sig, sizeof sig);

  const char *s;
  size_t n;
  int r = nextline(rd, &s, &n);
  int st = F_TLTOK;
  if (r > 0) {
    const unsigned char *u = (const unsigned char *)s, *end = u + n;
    if (n >= 3 && memcmp(u, "\xEF\xBB\xBF", 3) == 0) u += 3; /* a byte-order mark */
    while (end > u && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) end--;
    if ((size_t)(end - u) != strlen(F_TLTSIG) || memcmp(u, F_TLTSIG, (size_t)(end - u)) != 0)
      r = fail(rd, "the file does not start with the line " F_TLTSIG ".");
  } else if (r == 0) {
    rd->line = 1;
    r = fail(rd, "the file does not start with the line " F_TLTSIG ".");
  }
  while (r > 0) {
    r = nextline(rd, &s, &n);
    if (r > 0 && oneline(rd, (const unsigned char *)s, n)) r = -1;
  }
  if (r == 0 && enter(rd, 4, "")) r = -1;
  if (r < 0) st = rd->ioerr ? F_TLTREAD : F_TLTLINE;
  /* The bytes are read from the writers' buffer where it held them all;
  ** only when it could not grow did its blocks go on to the stream. */
  if (st == F_TLTOK && ftell(ms) == 0 && !rd->w.err) {
    fclose(ms);
    free(bin->mem);
    bin->mem = nullptr;
    bin->len = rd->w.n;
    bin->fp = fmemopen(rd->w.buf, rd->w.n, "rb");
    if (!bin->fp) st = F_TLTNOMEM;
    return st;
  }
  if (f_tlffinish(&rd->w) && st == F_TLTOK) st = F_TLTNOMEM;
  if (fclose(ms) != 0 && st == F_TLTOK) st = F_TLTNOMEM;
  if (st == F_TLTOK) {
    bin->fp = fmemopen(bin->mem, bin->len, "rb");
    if (!bin->fp) st = F_TLTNOMEM;
  }
  if (st != F_TLTOK) {
    free(bin->mem);
    bin->mem = nullptr;
    bin->len = 0;
  }
  return st;
}

void f_tltclose(f_tltbin *bin) {
  if (bin->fp) fclose(bin->fp);
  free(bin->mem);
  bin->fp = nullptr;
  bin->mem = nullptr;
  bin->len = 0;
}
