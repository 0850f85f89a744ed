/*
** text.cpp
** Text files written today, read as bytes of a code page: UTF-8 is decoded
** where that is the better reading, tabs are expanded, and the importers read the
** result through an ordinary stream.
*/
#include "files/text.h"

#include <string.h>

#include "platform/platform.h"

#define TABSTOP 8

int f_cp437of(unsigned long cp) { return cp < 0x80 ? 0 : p_cpbyte(P_CP437, cp); }

/* ---- the decoding stream ------------------------------------------------ */

typedef struct textsrc {
  FILE *fp;
  int utf8;       /* the file is decoded from UTF-8 */
  int from;       /* else its bytes are of this page */
  int page;       /* and its characters become bytes of this page */
  int tabs;       /* tabs are expanded */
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

/* the next character of the file as a byte of the page, before tabs are
** expanded; EOF at the end */
static int nextchar(textsrc *t) {
  for (;;) {
    int c = rawbyte(t);
    if (c == EOF || c < 0x80) {
      t->atstart = 0;
      return c;
    }
    if (!t->utf8) {
      t->atstart = 0;
      if (t->from == t->page) return c;
      int k = p_cpbyte(t->page, p_cpchar(t->from, (unsigned char)c));
      return k ? k : '?';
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
    int len = p_utf8decode(b, (size_t)n, &cp);
    int first = t->atstart;
    t->atstart = 0;
    if (len <= 0) return '?';
    if (first && cp == 0xFEFF) continue; /* byte-order mark */
    int k = p_cpbyte(t->page, cp);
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

/* Reads fp to its end: 1 when all of it is valid UTF-8 with at least one
** non-ASCII character; *unmapped gets the characters without a glyph in
** page, *only whether it holds sequences that only UTF-8 gives.  When
** lax, a malformed sequence does not end the look but counts as a
** character without a glyph, as the stream reads it. */
static int isutf8(FILE *fp, int page, int lax, long *unmapped, int *only) {
  unsigned char buf[4096 + 4];
  size_t have = 0;
  int nonascii = 0, atstart = 1;
  *only = 0;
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
      int len = p_utf8decode(buf + i, have - i, &cp);
      if (len <= 0) {
        /* a sequence cut by the end of the buffer is read on next time */
        if (!end && have - i < 4) break;
        if (!lax) return 0;
        (*unmapped)++;
        atstart = 0;
        int want = buf[i] >= 0xF0 ? 4 : buf[i] >= 0xE0 ? 3 : 2;
        i++;
        for (int k = 1; k < want && i < have && (buf[i] & 0xC0) == 0x80; k++) i++;
        continue;
      }
      nonascii = 1;
      if (atstart && cp == 0xFEFF)
        *only = 1;
      else if (!p_cphasglyph(page, cp))
        (*unmapped)++;
      /* Three or four bytes that make one character are what no text of
      ** a one-byte page holds together: in code page 437, a Greek letter
      ** or a mathematical sign followed by two or three accented letters,
      ** signs or box pieces (the euro sign's bytes would be gamma,
      ** e-acute, one quarter). */
      if (len >= 3) *only = 1;
      atstart = 0;
      i += (size_t)len;
    }
    memmove(buf, buf + i, have - i);
    have -= i;
    if (end) return have == 0 && nonascii;
  }
}

/* Reads fp to its end: the bytes of page from that page has no glyph
** for. */
static long unmappedbytes(FILE *fp, int from, int page) {
  long n = 0;
  int c;
  while ((c = getc(fp)) != EOF)
    if (c >= 0x80 && !p_cpbyte(page, p_cpchar(from, (unsigned char)c))) n++;
  return n;
}

int f_utf8better(FILE *fp, int page, long *unmapped) {
  int only;
  int is = isutf8(fp, page, 0, unmapped, &only);
  if (is && (*unmapped == 0 || only)) return 1;
  *unmapped = 0;
  return 0;
}

FILE *f_textdecodeas(FILE *fp, int page, int from, long *unmapped) {
  return f_textreadas(fp, page, from, 1, unmapped);
}

FILE *f_textreadas(FILE *fp, int page, int from, int tabs, long *unmapped) {
  long missing = 0;
  int utf8 = from == F_TEXTUTF8;
  int guess = from == F_TEXTGUESS;
  if (from < 0 || from >= P_NCP) from = page;
  /* only a file that can be read again is looked at first */
  if ((guess || utf8 || from != page) && fseek(fp, 0, SEEK_SET) == 0) {
    if (guess || utf8) {
      int only;
      int is = guess ? f_utf8better(fp, page, &missing) : isutf8(fp, page, 1, &missing, &only);
      if (guess) utf8 = is;
    } else {
      missing = unmappedbytes(fp, from, page);
    }
    if (fseek(fp, 0, SEEK_SET) != 0) utf8 = guess ? 0 : utf8;
    clearerr(fp);
    if (!utf8 && from == page) missing = 0;
  }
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
  t->from = from;
  t->page = page;
  t->tabs = tabs;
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

FILE *f_textdecode(FILE *fp, long *unmapped) {
  return f_textdecodeas(fp, p_codepage(), F_TEXTGUESS, unmapped);
}

/* ---- the encoding line of a format file ----------------------------------- */

int f_encodingline(char *out, int cap, int cp, int utf8) {
  int n = 0;
  while (p_cpnames[n].name) n++;
  if (cp < 0 || cp >= n) cp = 0;
  const char *name = p_cpnames[cp].name;
  int page = p_cpnames[cp].page;
  if (utf8 && page == P_CP437)
    return snprintf(out, (size_t)cap, "%sUTF-8, select hb_cdpSelect( \"UTF8EX\" )\n", F_ENCLINE);
  if (utf8)
    return snprintf(out, (size_t)cap, "%sUTF-8, select hb_cdpSelect( \"UTF8EX\" ), tables in %s\n",
                    F_ENCLINE, name);
  if (page == P_CP437) return 0;
  return snprintf(out, (size_t)cap, "%s%s, select hb_cdpSelect( \"%s\" )\n", F_ENCLINE, name, name);
}

int f_encodingof(const char *line) {
  size_t n = strlen(F_ENCLINE);
  if (strncmp(line, F_ENCLINE, n) != 0) return F_TEXTGUESS;
  line += n;
  if (strncmp(line, "UTF-8,", 6) == 0) return F_TEXTUTF8;
  char name[8];
  size_t k = 0;
  while (k < sizeof name - 1 && line[k] && line[k] != ',') {
    name[k] = line[k];
    k++;
  }
  name[k] = 0;
  if (line[k] != ',') return F_TEXTGUESS;
  int cp = p_cpfind(name);
  return cp < 0 ? F_TEXTGUESS : p_cpnames[cp].page;
}

int f_textimport(FILE **fp, FILE *log) {
  long missing = 0;
  /* a file that names its encoding on its first line is read in it */
  int from = F_TEXTGUESS;
  char first[128];
  if (fseek(*fp, 0, SEEK_SET) == 0) {
    if (fgets(first, sizeof first, *fp)) from = f_encodingof(first);
    if (fseek(*fp, 0, SEEK_SET) != 0) from = F_TEXTGUESS;
  }
  clearerr(*fp);
  /* the statement reader expands tabs itself, after it has counted them */
  *fp = f_textreadas(*fp, p_codepage(), from, 0, &missing);
  if (missing == 0) return 0;
  fprintf(log, "Warning: %ld character%s without a code page %d glyph %s read as '?'.\n",
          missing, missing == 1 ? "" : "s", p_cpnumber(p_codepage()), missing == 1 ? "was" : "were");
  return 1;
}
