/*
** fmtimport.cpp
** Format-file import: the statements of a .FMT file (or of a program's
** screen code) become a screen.  Literal SAY text goes onto the canvas,
** with its colour where it has one, SAY and GET of names become fields
** defined from the database definitions, TO makes boxes and lines, READ
** and the clears make pages.  What is no part of a design is left out
** with a line in the log, and the import goes on; only what cannot be
** read at all stops it.
*/
#include "files/fmtimport.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "design/config.h"
#include "design/control.h"
#include "design/box.h"
#include "design/field.h"
#include "design/model.h"
#include "design/picture.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "platform/platform.h"
#include "design/alloc.h"

#define F_MAXALIAS 8
#define F_MAXFLDNAME 10
#define F_TABSTOP 8
#define S_STMTLIT (S_VALUESLEN + 1) /* the longest text of a control clause kept */

static int f_isblank(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}

static const char *f_skipblanks(const char *p) {
  while (f_isblank((unsigned char)*p)) p++;
  return p;
}

static int f_isident(int c) { return isalnum(c) || c == '_'; }

static int f_max(int a, int b) { return a > b ? a : b; }

/* Whether a '[' at s[k] opens a string: not after a name, ')', ']' or
** '}', where it takes an element; after a keyword it does. */
static int f_bracketopens(const char *s, size_t k) {
  static const char *const kws[] = {"SAY", "GET", "PICTURE", "COLOR", "COLOUR", "VALID", "WHEN",
                                    "MESSAGE", "DEFAULT", "ERROR", "FUNCTION", "RANGE", "RETURN"};
  while (k > 0 && (s[k - 1] == ' ' || s[k - 1] == '\t')) k--;
  if (k == 0) return 1;
  unsigned char c = (unsigned char)s[k - 1];
  if (c == ')' || c == ']' || c == '}') return 0;
  if (!f_isident(c)) return 1;
  size_t w = k;
  while (w > 0 && f_isident((unsigned char)s[w - 1])) w--;
  if (w >= 2 && s[w - 1] == '>' && s[w - 2] == '-') return 0;
  for (const char *kw : kws)
    if (k - w == strlen(kw) && strncasecmp(s + w, kw, k - w) == 0) return 1;
  return 0;
}

/* The word at p (letters, digits, '_') is kw, or an abbreviation of it of
** at least four letters; *after (when given) gets the end of the word. */
static int f_kw(const char *p, const char *kw, const char **after) {
  size_t w = 0, k = strlen(kw);
  while (f_isident((unsigned char)p[w])) w++;
  if (w == 0 || w > k || w < (k < 4 ? k : 4) || strncasecmp(p, kw, w) != 0) return 0;
  if (after) *after = p + w;
  return 1;
}

/* the statement from p on is the words given, blanks aside, and no more */
static int f_words(const char *p, const char *const *kw) {
  for (; *kw; kw++) {
    p = f_skipblanks(p);
    if (!f_kw(p, *kw, &p)) return 0;
  }
  return *f_skipblanks(p) == '\0';
}

/* ---- reading statements ------------------------------------------------ */

int f_isprogram(const char *name) {
  size_t n = strlen(name);
  return n < 4 || strcasecmp(name + n - 4, ".FMT") != 0;
}

void f_fmtbegin(f_fmtreader *rd, FILE *fp, FILE *log, f_fmtshow show) {
  memset(rd, 0, sizeof *rd);
  rd->fp = fp;
  rd->log = log;
  rd->show = show;
  rd->line = 1;
  rd->first = 1;
}

static int f_peek(FILE *fp) {
  int c = p_fgetc(fp);
  if (c != EOF) ungetc(c, fp);
  return c;
}

/* skips the rest of a line; returns its line feed or EOF */
static int f_skipline(FILE *fp) {
  int c;
  while ((c = p_fgetc(fp)) != EOF && c != '\n') {
  }
  return c;
}

/* Skips a block comment whose opening has been read, counting its
** lines; 0 at its end, EOF when the file ends first. */
static int f_skipblock(f_fmtreader *rd) {
  int c, prev = 0;
  while ((c = p_fgetc(rd->fp)) != EOF) {
    if (c == '\n') rd->line++;
    if (prev == '*' && c == '/') return 0;
    prev = c;
  }
  return EOF;
}

/* A comment line: kept (without its '*') for the clauses it may hold,
** as far as there is room; returns its line feed or EOF. */
static int f_keepnote(f_fmtreader *rd) {
  char *note = rd->nnotes < F_MAXNOTES ? rd->notes[rd->nnotes++] : nullptr;
  int n = 0;
  int c;
  while ((c = p_fgetc(rd->fp)) != EOF && c != '\n')
    if (note && n < F_NOTELEN && c != '\r') note[n++] = (char)c;
  if (note) note[n] = '\0';
  return c;
}

/* the column after c on the line */
static int f_nextcol(int col, int c) {
  return c == '\t' ? col + F_TABSTOP - col % F_TABSTOP : col + 1;
}

int f_readstmt(f_fmtreader *rd) {
  FILE *fp = rd->fp;
  int start = rd->line;
  int c;
  rd->stmt[0] = '\0';
  rd->nlines = 0;
  rd->skipped = 0;
  rd->toolong = 0;
  /* blanks and comments before the statement */
  for (;;) {
    c = p_fgetc(fp);
    if (c == EOF) return -1;
    if (c == '\n') {
      rd->line++;
      rd->col = 0;
    } else if (c == '*' || c == ';' || (c == '&' && f_peek(fp) == '&') ||
               (c == '/' && f_peek(fp) == '/')) {
      if ((c == '*' ? f_keepnote(rd) : f_skipline(fp)) == EOF) return -1;
      rd->line++;
      rd->col = 0;
    } else if (c == '/' && f_peek(fp) == '*') {
      p_fgetc(fp);
      if (f_skipblock(rd) == EOF) return -1;
      rd->col += 4;
    } else if (f_isblank(c)) {
      rd->col = f_nextcol(rd->col, c);
    } else {
      break;
    }
  }
  rd->skipped = rd->line - start;
  rd->first = rd->line;
  int n = 0;     /* characters read into the statement */
  size_t k = 0;  /* bytes stored, tabs expanded */
  int quote = 0; /* the character that closes the string being read */
  while (c != EOF && c != '\n') {
    if (!quote) {
      int next = c == '&' || c == '/' ? f_peek(fp) : 0;
      if (c == ';') {
        /* continued: the line break and the next line's leading blanks
        ** are one blank, none after a blank */
        if (f_skipline(fp) == EOF) break;
        rd->line++;
        rd->col = 0;
        while ((c = p_fgetc(fp)) == ' ' || c == '\t') rd->col = f_nextcol(rd->col, c);
        if (k < F_STMTBUF && (k == 0 || !f_isblank((unsigned char)rd->stmt[k - 1])))
          rd->stmt[k++] = ' ';
        continue;
      }
      if ((c == '&' && next == '&') || (c == '/' && next == '/')) {
        c = f_skipline(fp);
        break;
      }
      if (c == '/' && next == '*') {
        p_fgetc(fp);
        if (f_skipblock(rd) == EOF) break;
        if (k < F_STMTBUF) rd->stmt[k++] = ' ';
        c = p_fgetc(fp);
        continue;
      }
      if (c == '"' || c == '\'')
        quote = c;
      else if (c == '[' && f_bracketopens(rd->stmt, k))
        quote = ']';
    } else if (c == quote) {
      quote = 0;
    }
    if (c == '\r') {
      c = p_fgetc(fp);
      continue;
    }
    if (++n > F_STMTMAX) {
      rd->stmt[k] = '\0';
      rd->toolong = rd->first;
      rd->nlines = rd->line - rd->first + 1;
      return -2;
    }
    int to = f_nextcol(rd->col, c);
    if (c == '\t')
      while (rd->col < to && k < F_STMTBUF) rd->stmt[k++] = ' ', rd->col++;
    else if (k < F_STMTBUF)
      rd->stmt[k++] = (char)c;
    rd->col = to;
    c = p_fgetc(fp);
  }
  rd->stmt[k] = '\0';
  rd->nlines = rd->line - rd->first + 1;
  if (c == '\n') {
    rd->line++;
    rd->col = 0;
  }
  return rd->skipped;
}

/* ---- reporting --------------------------------------------------------- */

static void f_show(f_fmtreader *rd, const char *text, int mark) {
  if (rd->show) rd->show(text, mark);
}

static void f_log(f_fmtreader *rd, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static void f_log(f_fmtreader *rd, const char *fmt, ...) {
  if (!rd->log) return;
  va_list ap;
  va_start(ap, fmt);
  vfprintf(rd->log, fmt, ap);
  va_end(ap);
}

/* the statement and a marker under the character at pos, to the log */
static void f_logmarker(f_fmtreader *rd, const char *pos) {
  int at = (int)(pos - rd->stmt);
  f_log(rd, "%s\n%*s?\n", rd->stmt, at, "");
}

/* A statement that is no part of a design, or that cannot be read as
** one: left out, and the import goes on.  pos, when given, is where the
** reading failed. */
static int f_leftout(f_fmtreader *rd, const char *pos) {
  f_log(rd, "Statement on line %d was left out.\n", rd->first);
  if (pos) f_logmarker(rd, pos);
  rd->leftout++;
  return 1;
}

/* a string not closed by the end of its statement, opened at pos: what
** follows it cannot be told from its text, so the import stops */
static int f_unclosed(f_fmtreader *rd, const char *pos) {
  f_log(rd, "**** Error: Unclosed string in statement starting at line %d:\n", rd->first);
  f_logmarker(rd, pos);
  char head[80];
  snprintf(head, sizeof head, "**** Error: Unclosed string in statement\r\nstarting at line %d:\r\n",
           rd->first);
  f_show(rd, head, -1);
  /* the statement up to its opening quote, the quote marked */
  char text[S_MAXCOLS + 8];
  int at = (int)(pos - rd->stmt);
  int from = at > 40 ? at - 40 : 0;
  snprintf(text, sizeof text, "%.*s\r\n", at - from + 1, rd->stmt + from);
  f_show(rd, text, at - from);
  return 2;
}

/* ---- fields ------------------------------------------------------------ */

/* copies at most max characters of s[0..len) into out, with a NUL */
static void f_copycut(char *out, const char *s, size_t len, size_t max) {
  if (len > max) len = max;
  memcpy(out, s, len);
  out[len] = '\0';
}

/* Makes a field of name at row, col: a SAY when say is set, else a GET;
** returns the level. */
static int f_importfield(f_fmtreader *rd, int row, int col, const char *name, int say) {
  char alias[F_MAXALIAS + 1];
  char fldname[F_MAXFLDNAME + 1];
  int db;
  int level;

  rd->lastfld = nullptr;
  fldinfo *fld = (fldinfo *)m_malloc(sizeof(fldinfo));
  if (!fld) return 2;

  /* an alias or field name too long for the record is cut to fit: xBase
  ** names are significant to 10 characters, and the field stays */
  const char *dash = strchr(name, '-');
  if (!dash) {
    db = (u_currdbfile >= 0 && u_currdbfile < u_dbfsdefined) ? u_currdbfile : 0;
    f_copycut(alias, u_dbfiles[db].name, strnlen(u_dbfiles[db].name, 9),
              F_MAXALIAS);
    f_copycut(fldname, name, strlen(name), F_MAXFLDNAME);
  } else {
    const char *gt = strchr(dash, '>');
    const char *fname = gt ? gt + 1 : dash + 1;
    f_copycut(alias, name, (size_t)(dash - name), F_MAXALIAS);
    f_copycut(fldname, fname, strlen(fname), F_MAXFLDNAME);
    /* the alias is looked up as written: one cut to fit the record could
    ** name another database ("customers" is not "customer") */
    db = (size_t)(dash - name) <= F_MAXALIAS ? f_finddbf(alias) : -1;
    if (db < 0 || db >= u_dbfsdefined) {
      f_log(rd, "Warning: Database '%.*s' is undefined.\n",
              (int)(dash - name), name);
      db = -1;
    }
    /* an alias that does not fit the record cannot be kept as written,
    ** and cut it would bind the field to another database */
    if ((size_t)(dash - name) > F_MAXALIAS) {
      f_log(rd, "Discarding field '%s' with an alias longer than %d characters on line %d.\n",
              name, F_MAXALIAS, rd->first);
      m_free(fld);
      return 1;
    }
  }

  const dbffield *def = nullptr;
  for (int pass = 0; pass < 2 && db >= 0 && !def; pass++) {
    const dbfinfo *d = &u_dbfiles[db];
    for (int i = 0; d->fldtab && i < d->nfields; i++)
      if (strncasecmp(fldname, d->fldtab[i].name, sizeof d->fldtab[i].name) ==
          0) {
        def = &d->fldtab[i];
        break;
      }
    /* a name without alias that the current database lacks may be a
    ** memory variable, written without M-> */
    if (def || dash || db == 0) break;
    const dbfinfo *m = &u_dbfiles[0];
    for (int i = 0; m->fldtab && i < m->nfields && !def; i++)
      if (strncasecmp(fldname, m->fldtab[i].name, sizeof m->fldtab[i].name) == 0) {
        def = &m->fldtab[i];
        f_copycut(alias, m->name, strnlen(m->name, 9), F_MAXALIAS);
      }
    break;
  }
  if (def) {
    fld->type = def->type;
    fld->len = def->len;
    fld->dec = def->dec;
    level = 0;
    if (!say && s_typesayonly(def->type)) {
      f_log(rd, "Field '%s' is of type %c, which a GET can not edit: made a SAY on line %d.\n",
            name, def->type, rd->first);
      say = 1;
      level = 1;
    }
  } else {
    f_log(rd, "No definition found for field '%s', using default values.\n",
            name);
    fld->type = 'C';
    fld->len = 10;
    fld->dec = S_NODEC;
    level = 1;
  }

  int room = 0;
  if (row >= 0 && row < s_rows() && col >= 0 && col < s_cols())
    room = s_placementok(col, row);
  if (room <= 0) {
    f_log(rd, "Discarding field '%s' with illegal coordinates on line %d.\n",
            name, rd->first);
    m_free(fld);
    return 1;
  }

  snprintf(fld->name, sizeof fld->name, "%s->%s", alias, fldname);
  fld->row = (unsigned char)row;
  fld->col = (unsigned char)col;
  fld->displen = (unsigned char)(fld->len < room ? fld->len : room);
  fld->action = say ? 1 : 0;
  fld->aliasopt = (unsigned char)(u_def.defaliasopt & 0xFF);
  fld->opts = nullptr;
  fld->ctl = nullptr;
  /* a GET's place is where the file reads it; the page's order is made
  ** of them once the file is read */
  fld->order = say ? 0 : (unsigned short)++rd->getseq;
  fld->next = nullptr;
  s_insertfield(&u_pageptr->fields, fld);
  rd->lastfld = fld;
  rd->lastroom = room;
  return level;
}

/* ---- clauses ----------------------------------------------------------- */

typedef char f_optset[S_NOPTS][S_OPTLEN + 1];

/* the clause keywords a field statement may carry, by option position;
** both RANGE positions come from one clause */
static const char *const f_clausekw[] = {"PICTURE", "FUNCTION", "RANGE", nullptr, "VALID",
                                         "ERROR",   "WHEN",     "DEFAULT", "MESSAGE"};
/* words that begin a clause kept whole as an "Other" string */
static const char *const f_otherkw[] = {"COLOR", "COLOUR", "SEND", "CAPTION", "WINDOW", "OPEN"};

/* the length of s[0..n) without its leading and trailing blanks; *start
** gets where it begins */
static size_t f_trimmed(const char *s, size_t n, const char **start) {
  while (n > 0 && f_isblank((unsigned char)*s)) {
    s++;
    n--;
  }
  while (n > 0 && f_isblank((unsigned char)s[n - 1])) n--;
  *start = s;
  return n;
}

/* Sets option i to s[0..n), trimmed; 1 when it is longer than an option
** holds: it is then left out whole, since a clause cut short (a string
** without its end) would be written back as one that no xBase reads. */
static int f_setopt(f_optset o, int i, const char *s, size_t n) {
  const char *t;
  n = f_trimmed(s, n, &t);
  if (n > S_OPTLEN) return 1;
  memcpy(o[i], t, n);
  o[i][n] = '\0';
  return 0;
}

/* the word at p is kw, whole, in any letter case */
static int f_isword(const char *p, const char *kw) {
  size_t k = strlen(kw);
  return strncasecmp(p, kw, k) == 0 && !isalnum((unsigned char)p[k]) && p[k] != '_';
}

/* past a string literal that starts at p (its closing quote, or the end) */
static const char *f_pastquote(const char *p) {
  const char *q = strchr(p + 1, *p);
  return q ? q + 1 : p + strlen(p);
}

/* The position of the first occurrence of what in s that stands outside
** quotes and parentheses, or null. */
static const char *f_findtop(const char *s, const char *what) {
  size_t k = strlen(what);
  int depth = 0;
  for (const char *p = s; *p;) {
    if (depth == 0 && strncasecmp(p, what, k) == 0) return p;
    if (*p == '"' || *p == '\'') {
      p = f_pastquote(p);
      continue;
    }
    if (*p == '(' || *p == '[' || *p == '{') depth++;
    if ((*p == ')' || *p == ']' || *p == '}') && depth > 0) depth--;
    p++;
  }
  return nullptr;
}

/* s enclosed whole in one pair of parentheses: its inside, else s */
static void f_unwrap(const char *s, char *out, size_t cap) {
  const char *t;
  size_t n = f_trimmed(s, strlen(s), &t);
  if (n >= 2 && t[0] == '(' && t[n - 1] == ')') {
    int depth = 0;
    size_t i;
    for (i = 0; i < n; i++) {
      if (t[i] == '"' || t[i] == '\'') {
        const char *q = f_pastquote(t + i);
        i = (size_t)(q - t) - 1;
        continue;
      }
      if (t[i] == '(') depth++;
      if (t[i] == ')' && --depth == 0) break;
    }
    if (i == n - 1) {
      n = f_trimmed(t + 1, n - 2, &t);
    }
  }
  if (n > cap - 1) n = cap - 1;
  memcpy(out, t, n);
  out[n] = '\0';
}

/* The contents of a literal "..", '..' or [..] that is the whole of s
** (trimmed), or null. */
static const char *f_literalof(const char *s, char *out, size_t cap) {
  const char *t;
  size_t n = f_trimmed(s, strlen(s), &t);
  if (n < 2) return nullptr;
  char close = t[0] == '"' ? '"' : t[0] == '\'' ? '\'' : t[0] == '[' ? ']' : 0;
  if (!close || t[n - 1] != close || memchr(t + 1, close, n - 2)) return nullptr;
  if (n - 2 > cap - 1) return nullptr;
  memcpy(out, t + 1, n - 2);
  out[n - 2] = '\0';
  return out;
}

/* RANGE lo ,hi: the two bounds, either of them may be missing */
static int f_setrange(f_optset o, const char *v) {
  const char *comma = f_findtop(v, ",");
  if (!comma) return f_setopt(o, S_OPTLOWRANGE, v, strlen(v));
  int cut = f_setopt(o, S_OPTLOWRANGE, v, (size_t)(comma - v));
  return cut | f_setopt(o, S_OPTHIGHRANGE, comma + 1, strlen(comma + 1));
}

/* a scroll template "S<n>" that is the whole of s[0..n), quoted */
static int f_scrollof(const char *s, size_t n) {
  if (n < 4 || (s[0] != '"' && s[0] != '\'') || s[n - 1] != s[0] || toupper((unsigned char)s[1]) != 'S')
    return 0;
  int v = 0;
  for (size_t i = 2; i < n - 1; i++) {
    if (!isdigit((unsigned char)s[i]) || v > 255) return 0;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

/* Takes the scroll width S<n> out of function letters (changed in
** place): the last S with digits; 0 when there is none. */
static int f_takescroll(char *letters) {
  for (size_t i = strlen(letters); i-- > 0;) {
    if (toupper((unsigned char)letters[i]) != 'S' || !isdigit((unsigned char)letters[i + 1]))
      continue;
    size_t j = i + 1;
    int w = 0;
    for (; isdigit((unsigned char)letters[j]); j++)
      if (w <= 255) w = w * 10 + (letters[j] - '0');
    memmove(letters + i, letters + j, strlen(letters + j) + 1);
    return w;
  }
  return 0;
}

/* A literal of function letters, and a template after them when tpl is
** given, quoted as v was ("..", '..' or [..]), or function letters
** written bare: the scroll width among the letters goes to *scroll and
** out of the text.  -1 when v is none of these or holds no scroll width;
** else 1 when the rest is longer than an option holds (it is then left
** out), 0 when it is set. */
static int f_scrollout(f_optset o, int i, const char *v, int tpl, int *scroll) {
  char lit[F_STMTBUF + 1], letters[F_STMTBUF + 1], text[F_STMTBUF + 8];
  const char *t;
  size_t n = f_trimmed(v, strlen(v), &t);
  int bare = 0;
  if (!tpl && n > 0 && !f_literalof(v, lit, sizeof lit)) {
    /* letters, digits and the function signs alone, as dBASE takes them */
    for (size_t j = 0; j < n; j++)
      if (!isalnum((unsigned char)t[j]) && !strchr("!^$(", t[j])) return -1;
    memcpy(lit, t, n);
    lit[n] = '\0';
    bare = 1;
  } else if (!f_literalof(v, lit, sizeof lit) || (tpl && lit[0] != '@')) {
    return -1;
  }
  const char *from = tpl ? lit + 1 : lit;
  size_t k = tpl ? strcspn(from, " ") : strlen(from);
  memcpy(letters, from, k);
  letters[k] = '\0';
  int w = f_takescroll(letters);
  if (!w) return -1;
  *scroll = w;
  const char *rest = from + k;
  if (*rest == ' ') rest++;
  if (bare) return f_setopt(o, i, letters, strlen(letters));
  char open = *t, close = open == '[' ? ']' : open;
  if (*letters)
    snprintf(text, sizeof text, "%c%s%s%s%s%c", open, tpl ? "@" : "", letters, *rest ? " " : "",
             rest, close);
  else if (*rest)
    snprintf(text, sizeof text, "%c%s%c", open, rest, close);
  else
    text[0] = '\0';
  return f_setopt(o, i, text, strlen(text));
}

/* The dBASE picture: a scroll width among a literal's function letters
** sets the display length, as in FUNCTION; the rest stands as it is. */
static int f_setdbpicture(f_optset o, const char *v, int *scroll) {
  int cut = f_scrollout(o, S_OPTPICTURE, v, 1, scroll);
  return cut >= 0 ? cut : f_setopt(o, S_OPTPICTURE, v, strlen(v));
}

/* FUNCTION as the dBASE form writes it: the user's text, with the scroll
** template joined by a plus sign, or the template alone; a literal of
** letters with a scroll width among them gives it too */
static int f_setfunction(f_optset o, const char *v, int *scroll) {
  const char *t;
  size_t n = f_trimmed(v, strlen(v), &t);
  int sc = f_scrollof(t, n);
  if (sc) {
    *scroll = sc;
    o[S_OPTFUNCTION][0] = '\0';
    return 0;
  }
  const char *plus = (const char *)memrchr(t, '+', n);
  if (plus) {
    const char *u;
    size_t m = f_trimmed(plus + 1, n - (size_t)(plus + 1 - t), &u);
    sc = f_scrollof(u, m);
    if (sc) {
      *scroll = sc;
      return f_setopt(o, S_OPTFUNCTION, t, (size_t)(plus - t));
    }
  }
  int cut = f_scrollout(o, S_OPTFUNCTION, v, 0, scroll);
  return cut >= 0 ? cut : f_setopt(o, S_OPTFUNCTION, t, n);
}

/* The Harbour picture: a literal "@<functions> <template>" gives back the
** function letters, the template and the scroll width (the last S with
** digits among the functions); any other picture is kept as it stands. */
/* the end of the parenthesized group that starts at p, or null */
static const char *f_groupend(const char *p) {
  int depth = 0;
  for (; *p; p++) {
    if (*p == '"' || *p == '\'') {
      p = f_pastquote(p) - 1;
      continue;
    }
    if (*p == '(') depth++;
    if (*p == ')' && --depth == 0) return p;
  }
  return nullptr;
}

/* The concatenation written when the function or the picture is an
** expression: "@" + ( function ) + "S<n>" + " " + ( picture ), each part
** there or not.  0 when v has another shape. */
static int f_sethbconcat(f_optset o, const char *v, int *scroll, int *cut) {
  f_optset t;
  int sc = 0;
  memset(t, 0, sizeof t);
  const char *p = f_skipblanks(v);
  if (strncmp(p, "\"@\"", 3) != 0) return 0;
  p = f_skipblanks(p + 3);
  int stage = 0; /* function, scroll, picture: in this order */
  while (*p) {
    if (*p != '+') return 0;
    p = f_skipblanks(p + 1);
    const char *e;
    if (stage < 2 && *p == '"' && toupper((unsigned char)p[1]) == 'S' && (e = strchr(p + 1, '"')) &&
        f_scrollof(p, (size_t)(e - p + 1))) {
      sc = f_scrollof(p, (size_t)(e - p + 1));
      stage = 2;
      p = f_skipblanks(e + 1);
    } else if (strncmp(p, "\" \"", 3) == 0) {
      p = f_skipblanks(p + 3);
      if (*p != '+') return 0;
      p = f_skipblanks(p + 1);
      if (*p != '(' || !(e = f_groupend(p))) return 0;
      *cut |= f_setopt(t, S_OPTPICTURE, p + 1, (size_t)(e - p - 1));
      stage = 3;
      p = f_skipblanks(e + 1);
    } else if (stage == 0 && *p == '(' && (e = f_groupend(p))) {
      *cut |= f_setopt(t, S_OPTFUNCTION, p + 1, (size_t)(e - p - 1));
      stage = 1;
      p = f_skipblanks(e + 1);
    } else {
      return 0;
    }
  }
  memcpy(o[S_OPTPICTURE], t[S_OPTPICTURE], sizeof o[0]);
  memcpy(o[S_OPTFUNCTION], t[S_OPTFUNCTION], sizeof o[0]);
  if (sc) *scroll = sc;
  return 1;
}

static int f_sethbpicture(f_optset o, const char *v, int *scroll) {
  char lit[2 * S_OPTLEN + 1];
  int cut = 0;
  if (f_sethbconcat(o, v, scroll, &cut)) return cut;
  if (!f_literalof(v, lit, sizeof lit) || lit[0] != '@')
    return f_setopt(o, S_OPTPICTURE, v, strlen(v));
  char funcs[2 * S_OPTLEN + 1];
  size_t k = strcspn(lit + 1, " ");
  memcpy(funcs, lit + 1, k);
  funcs[k] = '\0';
  const char *tpl = lit + 1 + k;
  if (*tpl == ' ') tpl++;
  int w = f_takescroll(funcs);
  if (w) *scroll = w;
  char q[4 * S_OPTLEN + 16];
  o[S_OPTFUNCTION][0] = '\0';
  o[S_OPTPICTURE][0] = '\0';
  if (*funcs) {
    int n = f_hbliteral(q, sizeof q, funcs, (int)strlen(funcs));
    cut |= f_setopt(o, S_OPTFUNCTION, q, (size_t)n);
  }
  if (*tpl) {
    int n = f_hbliteral(q, sizeof q, tpl, (int)strlen(tpl));
    cut |= f_setopt(o, S_OPTPICTURE, q, (size_t)n);
  }
  return cut;
}

/* The Harbour WHEN: the window a memo of more than one line is edited
** in is the generator's, after the user's own condition, if any. */
static int f_sethbwhen(f_optset o, const char *v, const char *var, const fldinfo *fld,
                       int scroll) {
  fldinfo f = *fld;
  if (scroll > 0 && scroll < f.displen) f.displen = (unsigned char)scroll;
  char mw[512];
  f_hbmemowhen(mw, sizeof mw, var, &f);
  size_t vl = strlen(v), ml = strlen(mw);
  if (vl == ml && strcmp(v, mw) == 0) return 0;
  const char *join = " ) .AND. ";
  size_t jl = strlen(join);
  if (vl > ml + jl + 2 && strncmp(v, "( ", 2) == 0 && strcmp(v + vl - ml, mw) == 0 &&
      strncmp(v + vl - ml - jl, join, jl) == 0)
    return f_setopt(o, S_OPTWHEN, v + 2, vl - ml - jl - 2);
  return f_setopt(o, S_OPTWHEN, v, vl);
}

/* The Harbour valid check: bounds on the variable, the user's check in
** parentheses, joined by .AND., then the error text shown when it fails.
** A check of any other shape is kept whole as the VALID string. */
/* The length of the text at p that fmt writes, its %d any number; 0
** when p does not begin with it. */
static size_t f_matchnum(const char *p, const char *fmt) {
  const char *q = p;
  while (*fmt) {
    if (fmt[0] == '%' && fmt[1] == 'd') {
      if (!isdigit((unsigned char)*q)) return 0;
      while (isdigit((unsigned char)*q)) q++;
      fmt += 2;
    } else if (*q++ != *fmt++) {
      return 0;
    }
  }
  return (size_t)(q - p);
}

static int f_sethbvalid(f_optset o, const char *v, const char *var);

/* A range and a check with an error text, each saying its own reason:
** "( range .OR. ( ... ) ) .AND. ( ( check ) .OR. ( ... ) )".  1 with
** the four options set when v is exactly what the generator writes for
** them, else 0 and o as it was. */
static int f_sethbsplit(f_optset o, const char *v, const char *var) {
  const char *e = *v == '(' ? f_groupend(v) : nullptr;
  if (!e || strncmp(e, ") .AND. (", 9) != 0) return 0;
  const char *y = e + 8, *ye = f_groupend(y);
  if (!ye || ye[1] != '\0') return 0;
  char part[F_STMTBUF + 1];
  f_optset a, b;
  memset(a, 0, sizeof a);
  memset(b, 0, sizeof b);
  const char *t;
  size_t n = f_trimmed(v + 1, (size_t)(e - v - 1), &t);
  memcpy(part, t, n);
  part[n] = '\0';
  if (f_sethbvalid(a, part, var) != 0) return 0;
  n = f_trimmed(y + 1, (size_t)(ye - y - 1), &t);
  memcpy(part, t, n);
  part[n] = '\0';
  if (f_sethbvalid(b, part, var) != 0) return 0;
  if (!(a[S_OPTLOWRANGE][0] || a[S_OPTHIGHRANGE][0]) || a[S_OPTVALID][0] || a[S_OPTERROR][0] ||
      b[S_OPTLOWRANGE][0] || b[S_OPTHIGHRANGE][0] || !b[S_OPTVALID][0] || !b[S_OPTERROR][0])
    return 0;
  /* the row and the width its messages name, and then the same text */
  const char *at = strstr(v, " .OR. ( hb_DispOutAt( ");
  size_t vl = strlen(v), tl = strlen(" ) ), .F. ) )");
  if (!at || vl < tl) return 0;
  const char *c = v + vl - tl;
  while (c > v && isdigit((unsigned char)c[-1])) c--;
  char again[2 * F_STMTBUF + 1];
  f_hbcheck(again, sizeof again, var, a[S_OPTLOWRANGE], a[S_OPTHIGHRANGE], b[S_OPTVALID],
            b[S_OPTERROR], atoi(at + 22), atoi(c));
  if (strcmp(again, v) != 0) return 0;
  memcpy(o[S_OPTLOWRANGE], a[S_OPTLOWRANGE], sizeof o[0]);
  memcpy(o[S_OPTHIGHRANGE], a[S_OPTHIGHRANGE], sizeof o[0]);
  memcpy(o[S_OPTVALID], b[S_OPTVALID], sizeof o[0]);
  memcpy(o[S_OPTERROR], b[S_OPTERROR], sizeof o[0]);
  return 1;
}

static int f_sethbvalid(f_optset o, const char *v, const char *var) {
  if (f_sethbsplit(o, v, var)) return 0;
  char cond[F_STMTBUF + 1], err[F_STMTBUF + 1] = "";
  f_optset t;
  snprintf(cond, sizeof cond, "%s", v);
  /* the error text between the head and the tail, whatever the row and
  ** the width of the screen they name */
  size_t cl = strlen(cond), hl = 0, tl = 0;
  const char *head = cond;
  while ((head = f_findtop(head, " .OR. ( ")) != nullptr && !(hl = f_matchnum(head, F_HBERRHEAD)))
    head++;
  for (size_t i = cl; head && i-- > (size_t)(head - cond) + hl && !tl;)
    if (f_matchnum(cond + i, F_HBERRTAIL) == cl - i) tl = cl - i;
  if (head && tl) {
    size_t n = (size_t)(cond + cl - tl - (head + hl));
    memcpy(err, head + hl, n);
    err[n] = '\0';
    cond[head - cond] = '\0';
  }
  memset(t, 0, sizeof t);
  size_t vl = strlen(var);
  int ok = cond[0] != '\0';
  char *p = cond;
  while (ok && *p) {
    char *sep = (char *)f_findtop(p, " .AND. ");
    char term[F_STMTBUF + 1];
    size_t n = sep ? (size_t)(sep - p) : strlen(p);
    memcpy(term, p, n);
    term[n] = '\0';
    p = sep ? sep + 7 : p + n;
    const char *tt;
    size_t m = f_trimmed(term, n, &tt);
    char inner[F_STMTBUF + 1];
    if (!t[S_OPTVALID][0] && !t[S_OPTLOWRANGE][0] && !t[S_OPTHIGHRANGE][0] &&
        strncmp(tt, var, vl) == 0 && strncmp(tt + vl, " >= ", 4) == 0) {
      f_unwrap(tt + vl + 4, inner, sizeof inner);
      f_setopt(t, S_OPTLOWRANGE, inner, strlen(inner));
    } else if (!t[S_OPTVALID][0] && !t[S_OPTHIGHRANGE][0] && strncmp(tt, var, vl) == 0 &&
               strncmp(tt + vl, " <= ", 4) == 0) {
      f_unwrap(tt + vl + 4, inner, sizeof inner);
      f_setopt(t, S_OPTHIGHRANGE, inner, strlen(inner));
    } else if (!*p && m >= 2 && tt[0] == '(') {
      f_unwrap(tt, inner, sizeof inner);
      /* only parentheses that enclose the whole term are the check's */
      ok = strlen(inner) + 2 <= m;
      if (ok) f_setopt(t, S_OPTVALID, inner, strlen(inner));
    } else {
      ok = 0;
    }
  }
  if (!ok) return f_setopt(o, S_OPTVALID, v, strlen(v));
  /* the range message shown when there is no error text is not one */
  if (*err && (t[S_OPTLOWRANGE][0] || t[S_OPTHIGHRANGE][0])) {
    char range[F_STMTBUF + 1];
    f_hbrangemsg(range, sizeof range, t[S_OPTLOWRANGE], t[S_OPTHIGHRANGE]);
    if (strcmp(range, err) == 0) err[0] = '\0';
  }
  memcpy(o[S_OPTLOWRANGE], t[S_OPTLOWRANGE], sizeof o[0]);
  memcpy(o[S_OPTHIGHRANGE], t[S_OPTHIGHRANGE], sizeof o[0]);
  memcpy(o[S_OPTVALID], t[S_OPTVALID], sizeof o[0]);
  return f_setopt(o, S_OPTERROR, err, strlen(err));
}

/* the field's option strings, or twelve empty ones */
static void f_getopts(const fldinfo *f, f_optset o) {
  for (int i = 0; i < S_NOPTS; i++)
    snprintf(o[i], sizeof o[i], "%s", f->opts ? s_optstring(f->opts, i) : "");
}

/* gives the field an option block of o (none when all are empty);
** 2 when there is no memory */
static int f_putopts(fldinfo *f, f_optset o) {
  size_t size = 0;
  int any = 0;
  for (int i = 0; i < S_NOPTS; i++) {
    size += strlen(o[i]) + 1;
    if (o[i][0]) any = 1;
  }
  char *block = nullptr;
  if (any) {
    block = (char *)m_malloc(size);
    if (!block) return 2;
    char *p = block;
    for (int i = 0; i < S_NOPTS; i++) {
      size_t n = strlen(o[i]) + 1;
      memcpy(p, o[i], n);
      p += n;
    }
  }
  if (f->opts) m_free(f->opts);
  f->opts = block;
  return 0;
}

/* an Other string in the first free of the three places; 0 when all
** three are taken */
static int f_putother(f_optset o, const char *s, size_t n, int *cut) {
  for (int i = S_OPTOTHER1; i <= S_OPTOTHER3; i++)
    if (!o[i][0]) {
      *cut |= f_setopt(o, i, s, n);
      return 1;
    }
  return 0;
}

/* Reads the clauses after a field's name into the field's option block.
** name is the name as written; a scroll width sets the display length.
** The alias option becomes the one that writes the name as it stands in
** the file, when the configured one would not.  Returns the level. */
static int f_fieldclauses(f_fmtreader *rd, fldinfo *fld, const char *p, const char *name) {
  f_optset o;
  int scroll = 0, cut = 0, level = 0;
  f_getopts(fld, o);
  /* split at the clause keywords outside quotes and parentheses; text
  ** before the first, a word that only an Other string starts with, or
  ** text after two blanks begins an Other string.  Two blanks end a
  ** clause only once it has its value: any run of blanks (a continuation
  ** line among them) may follow its keyword. */
  const char *start = nullptr;
  int kw = -2; /* -2 none yet, -1 Other, else the keyword's position */
  int depth = 0, twoblanks = 0, valued = 0;
  for (const char *q = p;; q++) {
    int at = 0, newkw = -2;
    if (*q && depth == 0 && (q == p || f_isblank((unsigned char)q[-1])) && !f_isblank((unsigned char)*q)) {
      for (int i = 0; i < (int)(sizeof f_clausekw / sizeof f_clausekw[0]); i++)
        if (f_clausekw[i] && f_isword(q, f_clausekw[i])) newkw = i;
      if (newkw < 0)
        for (const char *w : f_otherkw)
          if (f_isword(q, w)) newkw = -1;
      /* (a comma goes on with a range cut by a continuation line) */
      if (newkw == -2 && (kw == -2 || (twoblanks && *q != ','))) newkw = -1;
      at = newkw != -2;
    }
    if (at || !*q) {
      if (start) {
        size_t n = (size_t)(q - start);
        if (kw == -1) {
          const char *t;
          size_t m = f_trimmed(start, n, &t);
          /* the padded copy a Harbour memo is edited in, and its window,
          ** are the generator's */
          char mb[512] = "", mc[512] = "";
          if (rd->hb) {
            fldinfo f = *fld;
            if (scroll > 0 && scroll < f.displen) f.displen = (unsigned char)scroll;
            f_hbmemoblock(mb, sizeof mb, name);
            /* the window as a 24 x 80 screen keeps it: the file does not
            ** say the size of the screen it was made for */
            f_hbmemocargo(mc, sizeof mc, name, &f, S_DEFROWS, S_DEFCOLS);
          }
          if (rd->hb && ((strlen(mb) == m && strncmp(mb, t, m) == 0) ||
                         (strlen(mc) == m && strncmp(mc, t, m) == 0))) {
          } else if (m && !f_putother(o, t, m, &cut)) {
            f_log(rd, "Clause '%.*s' of field '%s' on line %d cannot be kept.\n", (int)m, t, name,
                  rd->first);
            level = 1;
          }
        } else {
          char v[F_STMTBUF + 1]; /* a clause is at most the statement's bytes */
          const char *t;
          size_t m = f_trimmed(start, n, &t);
          memcpy(v, t, m);
          v[m] = '\0';
          if (kw == S_OPTPICTURE)
            cut |= rd->hb ? f_sethbpicture(o, v, &scroll) : f_setdbpicture(o, v, &scroll);
          else if (kw == S_OPTFUNCTION)
            cut |= f_setfunction(o, v, &scroll);
          else if (kw == S_OPTLOWRANGE)
            cut |= f_setrange(o, v);
          else if (kw == S_OPTVALID && rd->hb)
            cut |= f_sethbvalid(o, v, name);
          else if (kw == S_OPTWHEN && rd->hb)
            cut |= f_sethbwhen(o, v, name, fld, scroll);
          else
            cut |= f_setopt(o, kw, v, m);
        }
      }
      if (!*q) break;
      kw = newkw;
      start = q;
      if (kw >= 0) start = q + strlen(f_clausekw[kw]);
      twoblanks = 0;
      valued = 0;
    }
    if (start && q >= start && !f_isblank((unsigned char)*q)) valued = 1;
    if (*q == '"' || *q == '\'') {
      q = f_pastquote(q) - 1;
      continue;
    }
    if (*q == '(' || *q == '[' || *q == '{') depth++;
    if ((*q == ')' || *q == ']' || *q == '}') && depth > 0) depth--;
    if (depth == 0 && valued && f_isblank((unsigned char)*q) && f_isblank((unsigned char)q[1]))
      twoblanks = 1;
  }
  if (cut) {
    f_log(rd, "A clause of field '%s' on line %d is longer than %d characters and was left out.\n",
          name, rd->first, S_OPTLEN);
    level = 1;
  }
  if (f_putopts(fld, o)) return 2;
  /* the cells it shows in: a template's inserted literals widen it, a
  ** scroll width narrows it */
  int w = s_fullwidth(fld);
  if (w > rd->lastroom) w = rd->lastroom;
  if (scroll > 0 && scroll < w) w = scroll;
  fld->displen = (unsigned char)w;

  char written[sizeof fld->name + 32];
  f_genname(fld, u_scrptr->genflags, u_scrptr->alias, rd->hb ? F_HARBOUR : F_DBASE, written,
            sizeof written);
  if (strcasecmp(written, name) != 0) fld->aliasopt = strchr(name, '-') ? 1 : 2;
  return level;
}

static int f_dbcontrol(f_fmtreader *rd, fldinfo *fld, int n);

/* The clause comment lines below a Harbour field statement: "* KEYWORD
** text" for what Harbour has no place for.  Other comments are left. */
static int f_applynotes(f_fmtreader *rd) {
  int n = rd->nnotes;
  rd->nnotes = 0;
  if (!rd->lastfld || n == 0) return 0;
  /* the control of a GET in a dBASE file */
  int level = rd->hb ? 0 : f_dbcontrol(rd, rd->lastfld, n);
  if (!rd->hb || level >= 2) return level;
  f_optset o;
  int cut = 0;
  f_getopts(rd->lastfld, o);
  for (int i = 0; i < n; i++) {
    const char *t = f_skipblanks(rd->notes[i]);
    const char *v;
    if (f_isword(t, "PICTURE") && (v = f_skipblanks(t + 7)) && *v)
      cut |= f_setopt(o, S_OPTPICTURE, v, strlen(v));
    else if (f_isword(t, "RANGE"))
      cut |= f_setrange(o, t + 5);
    else if (f_isword(t, "FUNCTION") && (v = f_skipblanks(t + 8)) && *v)
      cut |= f_setopt(o, S_OPTFUNCTION, v, strlen(v));
    else if (f_isword(t, "OTHER") && (v = f_skipblanks(t + 5)) && *v)
      f_putother(o, v, strlen(v), &cut);
    else
      for (int k = S_OPTVALID; k <= S_OPTMESSAGE; k++)
        if (f_isword(t, f_clausekw[k])) cut |= f_setopt(o, k, t + strlen(f_clausekw[k]), strlen(t + strlen(f_clausekw[k])));
  }
  if (f_putopts(rd->lastfld, o)) return 2;
  if (!cut) return level;
  f_log(rd, "A clause of field '%s' is longer than %d characters and was left out.\n",
        rd->lastfld->name, S_OPTLEN);
  return 1;
}


/* ---- pages ------------------------------------------------------------- */

/* a new page, current, unless the screen has all its pages */
static int f_newpage(f_fmtreader *rd) {
  scrinfo *scr = u_scrptr;
  if (scr->pagecount >= S_MAXPAGES) {
    char msg[80];
    snprintf(msg, sizeof msg, "**** Error: Maximum screen page count exceeded on line %d.\r\n",
             rd->first);
    f_show(rd, msg, -1);
    f_log(rd, "**** Error: Maximum screen page count exceeded on line %d.\n", rd->first);
    return 2;
  }
  s_compressscreen();
  s_blankscreencpy();
  pageinfo *page = &scr->pages[scr->pagecount];
  *page = pageinfo{nullptr, nullptr, nullptr, nullptr, 0};
  scr->curpage = scr->pagecount;
  scr->pagecount++;
  u_pageptr = page;
  rd->placed = 0;
  rd->getseq = 0;
  return 0;
}

/* Before a statement places anything: after a READ, the page it goes on.
** No clear came between, so that page shows over the one before. */
static int f_placing(f_fmtreader *rd) {
  if (rd->pageended) {
    rd->pageended = 0;
    if (f_newpage(rd) >= 2) return 2;
    u_pageptr->keep = 1;
  }
  rd->placed = 1;
  return 0;
}

/* CLEAR, CLEAR SCREEN, CLS: the screen is cleared, what follows is a page
** of its own (at the start of the file, or of a page: nothing), drawn in
** the standard colour until a colour is set again */
static int f_clear(f_fmtreader *rd) {
  rd->program = 1;
  rd->color[0] = '\0';
  if (!rd->pageended && !rd->placed) return 0;
  rd->pageended = 0;
  return f_newpage(rd);
}

/* READ: a format file starts its next page here; a program's screen goes
** on to the next page only when something is placed after it, so that a
** closing READ makes no empty page */
static int f_read(f_fmtreader *rd) {
  if (rd->hb || rd->program) {
    rd->pageended = 1;
    return 0;
  }
  return f_newpage(rd);
}

/* CLEAR GETS: the GETs of the page so far are shown, not read */
static int f_cleargets(void) {
  for (fldinfo *f = u_pageptr->fields; f; f = f->next) f->action = 1;
  return 0;
}

/* ---- boxes and lines --------------------------------------------------- */

/* corners (top left, top right, bottom left, bottom right), then the
** horizontal and the vertical line, single and double */
static const unsigned char f_frame[2][6] = {{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
                                            {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}};

/* A character drawn at row, col as background text, in color (empty:
** the standard colour); 2 when there is no memory for its colour. */
static int f_drawcell(int row, int col, unsigned char c, const char *color) {
  canvas[row][col] = (char)c;
  u_canvasdirty = 1;
  if (*color) return s_addspan(u_pageptr, row, col, 1, color) ? 2 : 0;
  return s_cutspans(u_pageptr, row, col, 1) ? 2 : 0;
}

/* the cell lies in the row's text: on a character, or on a blank with
** characters on both sides */
static int f_intext(int y, int x) {
  if (canvas[y][x] != ' ') return 1;
  int left = 0, right = 0;
  for (int i = 0; i < x && !left; i++) left = canvas[y][i] != ' ';
  for (int i = x + 1; i < s_cols() && !right; i++) right = canvas[y][i] != ' ';
  return left && right;
}

/* Makes a box, or a line where the corners share a row or a column, in
** color (empty: the standard colour); returns the level. */
static int f_importbox(f_fmtreader *rd, int row1, int col1, int row2, int col2, int dbl,
                       const char *color) {
  if (col1 >= s_cols() || col2 >= s_cols() || row1 >= s_rows() || row2 >= s_rows()) {
    f_log(rd, "Discarding box with illegal coordinates on line %d.\n", rd->first);
    return 1;
  }
  if (row1 == row2 && col1 == col2) return f_leftout(rd, nullptr);
  unsigned char l = (unsigned char)col1, t = (unsigned char)row1, r = (unsigned char)col2,
                b = (unsigned char)row2;
  s_normalize(&l, &t, &r, &b);
  if (f_placing(rd) >= 2) return 2;
  const unsigned char *ch = f_frame[dbl ? 1 : 0];
  if (t == b || l == r) {
    /* a line: the characters it draws, in its colour */
    for (int y = t; y <= b; y++)
      for (int x = l; x <= r; x++)
        if (f_drawcell(y, x, t == b ? ch[4] : ch[5], "")) return 2;
    for (int y = t; y <= b && *color; y++)
      if (s_addspan(u_pageptr, y, l, r - l + 1, color)) return 2;
    return 0;
  }
  boxinfo *box = (boxinfo *)m_malloc(sizeof(boxinfo));
  if (!box) return 2;
  *box = boxinfo{l, t, r, b, (unsigned char)(dbl ? 1 : 0), nullptr, ""};
  snprintf(box->color, sizeof box->color, "%s", color);
  boxinfo **link = &u_pageptr->boxes;
  while (*link) link = &(*link)->next;
  *link = box;
  /* In a program, text written before the frame is hidden by it where it
  ** lies on the frame's line: those cells keep the frame's characters.
  ** A format file writes its frames after all its text, whatever the
  ** design shows, so there the text stays. */
  for (int y = t; y <= b && (rd->hb || rd->program); y++)
    for (int x = l; x <= r; x++) {
      int edge = y == t || y == b || x == l || x == r;
      if (!edge || !f_intext(y, x)) continue;
      unsigned char c = y == t ? (x == l ? ch[0] : x == r ? ch[1] : ch[4])
                      : y == b ? (x == l ? ch[2] : x == r ? ch[3] : ch[4])
                               : ch[5];
      if (f_drawcell(y, x, c, color)) return 2;
    }
  return 0;
}

/* ---- statements -------------------------------------------------------- */

/* pos points into the statement; a number of up to 6 digits with the
** blanks around it, or null */
static const char *f_readnum(const char *pos, int *value) {
  const char *p = f_skipblanks(pos);
  int v = 0;
  int digits = 0;
  while (digits < 6 && *p >= '0' && *p <= '9') {
    v = v * 10 + (*p - '0');
    p++;
    digits++;
  }
  *value = v;
  if (digits == 0) return nullptr;
  return f_skipblanks(p);
}

/* a number, ',' and a number: the position after them; null with *at
** where the reading failed */
static const char *f_readpair(const char *p, int *a, int *b, const char **at) {
  const char *q = f_readnum(p, a);
  if (!q || *q != ',') {
    *at = q ? q : f_skipblanks(p);
    return nullptr;
  }
  const char *r = f_readnum(q + 1, b);
  if (!r) *at = f_skipblanks(q + 1);
  return r;
}

/* A name: a field or variable, with or without its alias ("CUST->NAME",
** "M->TOTAL", "NAME"); the position after it, or null when p holds none
** (an expression, a macro, an array element). */
static const char *f_readname(const char *p, char *out, size_t cap) {
  const char *q = p;
  while (f_isident((unsigned char)*q)) q++;
  if (q[0] == '-' && q[1] == '>') {
    q += 2;
    const char *f = q;
    while (f_isident((unsigned char)*q)) q++;
    if (q == f) return nullptr;
  }
  if (q == p || isdigit((unsigned char)*p)) return nullptr;
  if (*q && !f_isblank((unsigned char)*q)) return nullptr;
  size_t n = (size_t)(q - p);
  if (n >= cap) return nullptr;
  memcpy(out, p, n);
  out[n] = '\0';
  return q;
}

/* what may follow the text of a SAY: nothing, a GET, a clause, or a
** literal joined by '+' */
static int f_endsliteral(const char *p) {
  p = f_skipblanks(p);
  if (*p == '\0' || f_isword(p, "GET")) return 1;
  if (*p == '+') {
    const char *q = f_skipblanks(p + 1);
    if (*q == '"' || *q == '\'' || *q == '[') return 1;
  }
  for (const char *k : f_clausekw)
    if (k && f_isword(p, k)) return 1;
  for (const char *k : f_otherkw)
    if (f_isword(p, k)) return 1;
  return 0;
}

/* One literal at p ("..", '..' or [..]): its contents appended to out
** (of F_STMTBUF + 1 bytes), the position after it; null when it is not
** closed.  A double-quoted text of a dBASE file may hold double quotes:
** its end is the first quote that the end, a GET, a clause or a '+' with
** a literal follows. */
static const char *f_literal(f_fmtreader *rd, const char *p, char *out, size_t *n) {
  char close = *p == '"' ? '"' : *p == '\'' ? '\'' : ']';
  const char *q = strchr(p + 1, close);
  if (!q) return nullptr;
  if (close == '"' && !rd->hb)
    for (const char *c = q; c; c = strchr(c + 1, '"'))
      if (f_endsliteral(c + 1)) {
        q = c;
        break;
      }
  size_t k = (size_t)(q - (p + 1));
  if (*n + k > F_STMTBUF) k = F_STMTBUF - *n;
  memcpy(out + *n, p + 1, k);
  *n += k;
  out[*n] = '\0';
  return q + 1;
}

/* The position of the whole word kw at the top level of s (outside
** strings and parentheses), or null. */
static const char *f_findword(const char *s, const char *kw) {
  for (const char *p = s; (p = f_findtop(p, kw)) != nullptr; p++)
    if ((p == s || !f_isident((unsigned char)p[-1])) && f_isword(p, kw)) return p;
  return nullptr;
}

/* the text of s[0..n) trimmed, for a log line */
static int f_clip(const char *s, size_t n, const char **t) { return (int)f_trimmed(s, n, t); }

/* The clauses of a SAY of text, s[0..n): COLOR with a literal gives the
** text its colour; anything else cannot be kept, and the log says so. */
static int f_textclauses(f_fmtreader *rd, const char *s, size_t n, int row, int col, int len) {
  static const char *const words[] = {"COLOR", "COLOUR", "PICTURE", "FUNCTION", "RANGE", "VALID",
                                      "WHEN", "MESSAGE", "SEND"};
  char part[F_STMTBUF + 1];
  memcpy(part, s, n);
  part[n] = '\0';
  /* where each clause begins, in order */
  const char *starts[F_STMTBUF / 2 + 2];
  int ns = 0;
  starts[ns++] = part;
  for (const char *p = part; *p; p++)
    for (const char *w : words)
      if ((p == part || !f_isident((unsigned char)p[-1])) && f_isword(p, w) && f_findword(p, w) == p &&
          ns < (int)(sizeof starts / sizeof starts[0]) - 1) {
        starts[ns++] = p;
        break;
      }
  starts[ns] = part + n;
  int level = 0;
  for (int i = 0; i < ns; i++) {
    const char *t;
    int m = f_clip(starts[i], (size_t)(starts[i + 1] - starts[i]), &t);
    if (!m) continue;
    int colour = f_isword(t, "COLOR") || f_isword(t, "COLOUR");
    char lit[F_STMTBUF + 1];
    char v[F_STMTBUF + 1];
    if (colour) {
      size_t k = (size_t)m - (f_isword(t, "COLOUR") ? 6 : 5);
      memcpy(v, t + m - k, k);
      v[k] = '\0';
    }
    if (colour && f_literalof(v, lit, sizeof lit) && *lit && strlen(lit) <= S_COLORLEN) {
      if (row < s_rows() && col < s_cols() && len > 0 && s_addspan(u_pageptr, row, col, len, lit))
        return 2;
    } else if (colour) {
      f_log(rd, "The colour '%.*s' of the text on line %d cannot be kept.\n", m, t, rd->first);
      level = 1;
    } else {
      f_log(rd, "Clause '%.*s' of the text on line %d cannot be kept.\n", m, t, rd->first);
      level = 1;
    }
  }
  return level;
}

/* ---- controls ------------------------------------------------------------- */

/* past the group opened at p by '(', '{' or '[', or null when it is not
** closed */
static const char *f_pastgroup(const char *p) {
  int depth = 0;
  for (; *p; p++) {
    if (*p == '"' || *p == '\'') {
      p = f_pastquote(p) - 1;
      if (!*p) return nullptr;
      continue;
    }
    if (*p == '(' || *p == '{' || *p == '[') depth++;
    else if ((*p == ')' || *p == '}' || *p == ']') && --depth == 0) return p + 1;
  }
  return nullptr;
}

/* A literal at p (blanks before it skipped), or literals joined by '+',
** into out: the position after it, or null. */
static const char *f_readlit(const char *p, char *out, size_t cap) {
  size_t k = 0;
  for (;;) {
    p = f_skipblanks(p);
    char close = *p == '"' ? '"' : *p == '\'' ? '\'' : *p == '[' ? ']' : 0;
    if (!close) return nullptr;
    const char *q = strchr(p + 1, close);
    if (!q || k + (size_t)(q - p - 1) >= cap) return nullptr;
    memcpy(out + k, p + 1, (size_t)(q - p - 1));
    k += (size_t)(q - p - 1);
    out[k] = '\0';
    p = q + 1;
    const char *r = f_skipblanks(p);
    if (*r != '+') return p;
    r = f_skipblanks(r + 1);
    if (*r != '"' && *r != '\'' && *r != '[') return p;
    p = r;
  }
}

/* text at p, blanks aside: the position after it, or null */
static const char *f_expect(const char *p, const char *text) {
  for (; *text; text++) {
    if (*text == ' ') {
      p = f_skipblanks(p);
      continue;
    }
    p = f_skipblanks(p);
    if (toupper((unsigned char)*p) != toupper((unsigned char)*text)) return nullptr;
    p++;
  }
  return p;
}

/* s without its trailing blanks into out */
static void f_rtrimcopy(char *out, size_t cap, const char *s) {
  size_t n = strlen(s);
  while (n > 0 && s[n - 1] == ' ') n--;
  if (n > cap - 1) n = cap - 1;
  memcpy(out, s, n);
  out[n] = '\0';
}

/* one more value of a values list: "value=label", the label alone when
** it is its value; 1 when the list has no room for it */
static int f_addvalue(fldctl *c, const char *value, const char *label) {
  char plain[S_VALUESLEN + 1], item[2 * S_VALUESLEN + 4];
  s_plainlabel(plain, sizeof plain, label);
  snprintf(item, sizeof item, "%s%s%s%s", c->values[0] ? ";" : "",
           strcmp(plain, value) == 0 ? "" : value, strcmp(plain, value) == 0 ? "" : "=", label);
  if (strlen(c->values) + strlen(item) > S_VALUESLEN) return 1;
  strcat(c->values, item);
  return 0;
}

/* The arguments of a lookup block: table, key field and field shown as
** literals, then places numbers (the row and column where the field is
** shown, or the GET's width), then the closing parenthesis; the position
** after it, or null. */
static const char *f_lookupargs(const char *p, fldctl *c, int places) {
  char t[S_STMTLIT], k[S_STMTLIT], sh[S_STMTLIT];
  if (!(p = f_readlit(p, t, sizeof t)) || !(p = f_expect(p, ",")) ||
      !(p = f_readlit(p, k, sizeof k)) || !(p = f_expect(p, ",")) ||
      !(p = f_readlit(p, sh, sizeof sh)))
    return nullptr;
  for (int i = 0; i < places; i++) {
    int v;
    if (!(p = f_expect(p, ",")) || !(p = f_readnum(p, &v))) return nullptr;
  }
  if (!(p = f_expect(p, ")"))) return nullptr;
  if (strlen(t) >= sizeof c->lktable || strlen(k) >= sizeof c->lkkey ||
      strlen(sh) >= sizeof c->lkshow || !*t || !*k)
    return nullptr;
  strcpy(c->lktable, t);
  strcpy(c->lkkey, k);
  strcpy(c->lkshow, sh);
  return p;
}

/* the width of the field a lookup shows, from its table's definition */
static void f_lookupwidth(f_fmtreader *rd, fldctl *c) {
  c->lkwidth = 10;
  int d = f_finddbf(c->lktable);
  if (d <= 0) {
    f_log(rd, "Warning: Lookup table '%s' on line %d is undefined.\n", c->lktable, rd->first);
    return;
  }
  const dbfinfo *db = &u_dbfiles[d];
  for (int i = 0; db->fldtab && i < db->nfields && c->lkshow[0]; i++)
    if (strcasecmp(db->fldtab[i].name, c->lkshow) == 0) {
      int w = s_typewidth(db->fldtab[i].type, db->fldtab[i].len, db->fldtab[i].dec);
      if (w > 0 && w <= 255) c->lkwidth = (unsigned char)w;
    }
}

/* the text of s from a to b taken out, one blank left between */
static char *f_cutout(char *a, const char *b) {
  *a = ' ';
  memmove(a + 1, b, strlen(b) + 1);
  return a;
}

#define F_LKCALL "Eval( __mvGet( \"TELAR_LK\" ), GetActive(),"
#define F_LICALL "Eval( __mvGet( \"TELAR_LI\" ),"

/* The radio buttons of a group, { RadioButto( row, col, label[, value] ), .. }
** at p: their values into c; the position after the group, or null. */
static const char *f_radiobuttons(const char *p, fldctl *c) {
  p = f_skipblanks(p);
  const char *end = *p == '{' ? f_pastgroup(p) : nullptr;
  if (!end) return nullptr;
  const char *q = p + 1;
  for (int i = 1;; i++) {
    q = f_skipblanks(q);
    if (*q == '}') break;
    char label[S_VALUESLEN + 1], value[S_VALUESLEN + 1], num[16];
    int r, col;
    if (!(q = f_expect(q, "RadioButto(")) || !(q = f_readnum(q, &r)) || !(q = f_expect(q, ",")) ||
        !(q = f_readnum(q, &col)) || !(q = f_expect(q, ",")) ||
        !(q = f_readlit(q, label, sizeof label)))
      return nullptr;
    q = f_skipblanks(q);
    if (*q == ',') {
      char v[S_VALUESLEN + 1];
      if (!(q = f_readlit(q + 1, v, sizeof v))) return nullptr;
      f_rtrimcopy(value, sizeof value, v);
    } else {
      /* a group of a numeric field: the button's number */
      snprintf(num, sizeof num, "%d", i);
      snprintf(value, sizeof value, "%s", num);
    }
    if (!(q = f_expect(q, ")")) || f_addvalue(c, value, label)) return nullptr;
    q = f_skipblanks(q);
    if (*q == ',') q++;
  }
  return end;
}

/* The items of a list: { { label, value }, .. }, { label, .. } (of a
** numeric field), or the lookup block's call; the position after them. */
static const char *f_listitems(const char *p, fldctl *c) {
  p = f_skipblanks(p);
  const char *q;
  if ((q = f_expect(p, F_LICALL)) != nullptr) return f_lookupargs(q, c, 1);
  const char *end = *p == '{' ? f_pastgroup(p) : nullptr;
  if (!end) return nullptr;
  q = p + 1;
  for (int i = 1;; i++) {
    q = f_skipblanks(q);
    if (*q == '}') break;
    char label[S_VALUESLEN + 1], value[S_VALUESLEN + 1];
    if (*q == '{') {
      char v[S_VALUESLEN + 1];
      if (!(q = f_readlit(q + 1, label, sizeof label)) || !(q = f_expect(q, ",")) ||
          !(q = f_readlit(q, v, sizeof v)) || !(q = f_expect(q, "}")))
        return nullptr;
      f_rtrimcopy(value, sizeof value, v);
    } else {
      if (!(q = f_readlit(q, label, sizeof label))) return nullptr;
      snprintf(value, sizeof value, "%d", i);
    }
    if (f_addvalue(c, value, label)) return nullptr;
    q = f_skipblanks(q);
    if (*q == ',') q++;
  }
  return end;
}

/* The clauses of a Harbour control, and the lookup a VALID starts with,
** read out of the clauses of a GET (text, which keeps the others) into
** c.  1 when text holds one, 0 when it holds none, -1 when one cannot be
** read (text is then as it was). */
static int f_hbctlclauses(char *text, fldctl *c) {
  static const char *const kinds[] = {"CHECKBOX", "RADIOGROUP", "LISTBOX", "PUSHBUTTON"};
  static const int kindof[] = {S_CTLCHECK, S_CTLRADIO, S_CTLLIST, S_CTLBUTTON};
  char copy[F_STMTBUF + 1];
  snprintf(copy, sizeof copy, "%s", text);
  memset(c, 0, sizeof *c);
  int found = 0;
  for (int k = 0; k < 4; k++) {
    char *w = (char *)f_findword(copy, kinds[k]);
    if (!w) continue;
    if (found) return -1;
    found = 1;
    c->kind = (unsigned char)kindof[k];
    const char *after = w + strlen(kinds[k]);
    if (c->kind == S_CTLRADIO) after = f_radiobuttons(after, c);
    if (c->kind == S_CTLLIST) after = f_listitems(after, c);
    if (!after) return -1;
    f_cutout(w, after);
  }
  char *w;
  if (c->kind == S_CTLLIST && (w = (char *)f_findword(copy, "DROPDOWN")) != nullptr) {
    c->kind = S_CTLDROP;
    f_cutout(w, w + 8);
  }
  if (found && (w = (char *)f_findword(copy, "CAPTION")) != nullptr) {
    char cap[S_STMTLIT];
    const char *after = f_readlit(w + 7, cap, sizeof cap);
    if (!after || strlen(cap) > S_CAPLEN) return -1;
    strcpy(c->caption, cap);
    f_cutout(w, after);
  }
  if (c->kind == S_CTLBUTTON && (w = (char *)f_findword(copy, "STATE")) != nullptr) {
    const char *after;
    if ((after = f_expect(w + 5, "{|| hb_keyPut( K_CTRL_W ) }")) != nullptr)
      c->action = S_BTNSAVE;
    else if ((after = f_expect(w + 5, "{|| hb_keyPut( K_ESC ) }")) != nullptr)
      c->action = S_BTNLEAVE;
    else
      return -1;
    f_cutout(w, after);
  }
  /* a lookup of a plain GET: its VALID begins with the lookup's check */
  if ((!found || c->kind == S_CTLGET) && (w = (char *)f_findword(copy, "VALID")) != nullptr) {
    const char *q = f_expect(w + 5, F_LKCALL);
    if (q) {
      q = f_lookupargs(q, c, 2);
      if (!q) return -1;
      const char *rest = f_expect(q, ".AND.");
      if (rest) {
        /* the field's own check stays the VALID */
        memmove(w + 6, rest, strlen(rest) + 1);
      } else {
        f_cutout(w, q);
      }
      found = 1;
    }
  }
  if (!found) return 0;
  snprintf(text, F_STMTBUF + 1, "%s", copy);
  return 1;
}

/* The control read for fld: checked against the field and its room; a
** control that cannot stand is left out, the field a plain GET.  Returns
** the level. */
static int f_setcontrol(f_fmtreader *rd, fldinfo *fld, fldctl *c) {
  char why[160];
  if (fld->action == 1) {
    f_log(rd, "The control of field '%s' on line %d is left out: a SAY has none.\n", fld->name,
          rd->first);
    return 1;
  }
  if (c->lktable[0]) f_lookupwidth(rd, c);
  if (s_ctlcheck(fld->name, fld->type, fld->len, c, why, sizeof why)) {
    f_log(rd, "The control of field '%s' on line %d is left out: %s\n", fld->name, rd->first, why);
    return 1;
  }
  if (!fld->ctl) fld->ctl = (fldctl *)m_malloc(sizeof(fldctl));
  if (!fld->ctl) return 2;
  *fld->ctl = *c;
  if (!s_roomfor(fld, fld->col, fld->row)) {
    f_log(rd, "The control of field '%s' on line %d is left out: it has no room there.\n",
          fld->name, rd->first);
    m_free(fld->ctl);
    fld->ctl = nullptr;
    return 1;
  }
  return 0;
}

/* A comment line "CONTROL kind [VALUES ..] [CAPTION ..] [ACTION ..]" or
** "LOOKUP table key [shown]" below a GET of a dBASE file says what the
** GET is read with: read into c, 1 when t is such a line. */
static int f_ctlnoteof(fldctl &c, const char *t) {
  static const char *const words[] = {"CHECKBOX", "RADIOGROUP", "LISTBOX", "DROPDOWN", "PUSHBUTTON"};
  const char *p;
  if (f_isword(t, "LOOKUP")) {
    char t1[16], t2[16], t3[16] = "";
    int n = sscanf(t + 6, " %15s %15s %15s", t1, t2, t3);
    if (n < 2 || strlen(t1) >= sizeof c.lktable || strlen(t2) >= sizeof c.lkkey ||
        strlen(t3) >= sizeof c.lkshow)
      return 0;
    strcpy(c.lktable, t1);
    strcpy(c.lkkey, t2);
    strcpy(c.lkshow, t3);
  } else if (f_isword(t, "CONTROL")) {
    p = f_skipblanks(t + 7);
    int kind = -1;
    for (int k = 0; k < 5; k++)
      if (f_isword(p, words[k])) kind = k + 1;
    if (kind < 0) return 0;
    c.kind = (unsigned char)kind;
    p += strlen(words[kind - 1]);
    for (;;) {
      p = f_skipblanks(p);
      if (!*p) break;
      if (f_isword(p, "VALUES")) {
        char v[S_STMTLIT];
        if (!(p = f_readlit(p + 6, v, sizeof v)) || strlen(v) > S_VALUESLEN) return 0;
        strcpy(c.values, v);
      } else if (f_isword(p, "CAPTION")) {
        char v[S_STMTLIT];
        if (!(p = f_readlit(p + 7, v, sizeof v)) || strlen(v) > S_CAPLEN) return 0;
        strcpy(c.caption, v);
      } else if (f_isword(p, "ACTION")) {
        p = f_skipblanks(p + 6);
        if (f_isword(p, "SAVE")) c.action = S_BTNSAVE, p += 4;
        else if (f_isword(p, "LEAVE")) c.action = S_BTNLEAVE, p += 5;
        else return 0;
      } else {
        return 0;
      }
    }
  } else {
    return 0;
  }
  return 1;
}

/* The control the comment lines below a GET of a dBASE file give it, and
** the VALID its values made taken out of the field's; the level. */
static int f_dbcontrol(f_fmtreader *rd, fldinfo *fld, int n) {
  fldctl c;
  memset(&c, 0, sizeof c);
  int found = 0;
  for (int i = 0; i < n; i++) found |= f_ctlnoteof(c, f_skipblanks(rd->notes[i]));
  if (!found) return 0;
  int level = f_setcontrol(rd, fld, &c);
  /* the VALID that checks the values is the control's */
  if (!fld->ctl || !fld->ctl->values[0] || !fld->opts) return level;
  char name[F_NAMELEN], check[4 * S_VALUESLEN + 64];
  f_genname(fld, u_scrptr->genflags, u_scrptr->alias, F_DBASE, name, sizeof name);
  f_dbvalues(check, sizeof check, name, fld);
  f_optset o;
  f_getopts(fld, o);
  char *v = o[S_OPTVALID];
  size_t vl = strlen(v), cl = strlen(check);
  if (strcmp(v, check) == 0) {
    v[0] = '\0';
  } else if (vl > cl + 9 && strncmp(v, "( ", 2) == 0 && strcmp(v + vl - cl, check) == 0 &&
             strncmp(v + vl - cl - 9, " ) .AND. ", 9) == 0) {
    memmove(v, v + 2, vl - cl - 11);
    v[vl - cl - 11] = '\0';
  }
  return f_putopts(fld, o) ? 2 : level;
}

/* a field made at the last statement gets the clauses that follow it */
static int f_withclauses(f_fmtreader *rd, int level, const char *p, const char *name) {
  if (level >= 2 || !rd->lastfld) return level;
  if (!rd->hb && !f_findword(p, "CHECKBOX") && !f_findword(p, "RADIOGROUP") &&
      !f_findword(p, "LISTBOX") && !f_findword(p, "PUSHBUTTON"))
    return f_max(level, f_fieldclauses(rd, rd->lastfld, p, name));
  /* a Harbour control, or a lookup, is read out of the clauses first */
  char text[F_STMTBUF + 1];
  fldctl c;
  snprintf(text, sizeof text, "%s", p);
  int got = f_hbctlclauses(text, &c);
  if (got < 0) f_log(rd, "The control of field '%s' on line %d cannot be read.\n", name, rd->first);
  level = f_max(level, f_fieldclauses(rd, rd->lastfld, got > 0 ? text : p, name));
  if (got > 0 && level < 2) level = f_max(level, f_setcontrol(rd, rd->lastfld, &c));
  return f_max(level, got < 0 ? 1 : 0);
}

/* the string of s that is not closed, or null */
static const char *f_openstring(const char *s) {
  for (const char *p = s; *p; p++) {
    char close = *p == '"' ? '"' : *p == '\'' ? '\'' : 0;
    if (*p == '[' && f_bracketopens(s, (size_t)(p - s))) close = ']';
    if (close) {
      const char *q = strchr(p + 1, close);
      if (!q) return p;
      p = q;
    }
  }
  return nullptr;
}

/* GET name and its clauses at row, col */
static int f_getpart(f_fmtreader *rd, const char *p, int row, int col) {
  char name[F_STMTBUF + 1];
  p = f_skipblanks(p);
  const char *q = f_readname(p, name, sizeof name);
  if (!q) return f_leftout(rd, p);
  const char *open = f_openstring(q);
  if (open) return f_unclosed(rd, open);
  if (f_placing(rd) >= 2) return 2;
  return f_withclauses(rd, f_importfield(rd, row, col, name, 0), q, name);
}

/* a blank of the text at row, col..col+n-1 lies on a box's line */
static int f_blankonframe(int row, int col, int n) {
  if (row < 0 || row >= s_rows()) return 0;
  for (const boxinfo *b = u_pageptr->boxes; b; b = b->next) {
    if (row < b->top || row > b->bottom) continue;
    for (int x = col; x < col + n && x < s_cols(); x++) {
      int edge = row == b->top || row == b->bottom || x == b->left || x == b->right;
      if (edge && x >= b->left && x <= b->right && canvas[row][x] == ' ') return 1;
    }
  }
  return 0;
}

/* a span begins at row, col */
static int f_spanat(int row, int col) {
  for (const colspan *c = u_pageptr->spans; c; c = c->next)
    if (c->row == row && c->col == col) return 1;
  return 0;
}

/* @ row, col SAY ... */
static int f_saystmt(f_fmtreader *rd, const char *p, int row, int col) {
  char word[F_STMTBUF + 1];
  p = f_skipblanks(p);
  if (*p == '"' || *p == '\'' || *p == '[') {
    /* literal text, joined literals included */
    size_t n = 0;
    word[0] = '\0';
    for (;;) {
      const char *q = f_literal(rd, p, word, &n);
      if (!q) return f_unclosed(rd, p);
      p = f_skipblanks(q);
      if (*p != '+') break;
      const char *r = f_skipblanks(p + 1);
      if (*r != '"' && *r != '\'' && *r != '[') return f_leftout(rd, nullptr);
      p = r;
    }
    /* an operator after the text: an expression */
    if (*p && strchr("+-*/$%=<>#!.", *p)) return f_leftout(rd, nullptr);
    const char *get = f_findword(p, "GET");
    const char *open = f_openstring(p);
    if (open && (!get || open < get)) return f_unclosed(rd, open);
    if (f_placing(rd) >= 2) return 2;
    /* 0xFF marks a run of spaces in stored text: it cannot be text */
    for (size_t i = 0; i < n; i++)
      if ((unsigned char)word[i] == 0xFF) word[i] = ' ';
    int level = s_createtext(row, col, word, rd->log, rd->first);
    int shown = col + (int)n > s_cols() ? s_cols() - col : (int)n;
    /* in the colour set for what follows, unless a COLOR of its own says
    ** otherwise */
    if (*rd->color && row < s_rows() && col < s_cols() && shown > 0 &&
        s_addspan(u_pageptr, row, col, shown, rd->color))
      return 2;
    size_t clauses = get ? (size_t)(get - p) : strlen(p);
    level = f_max(level, f_textclauses(rd, p, clauses, row, col, shown));
    /* blanks of the text that lie on a frame's line hide it there: the
    ** run is kept whole, as a span without a colour of its own */
    if (level < 2 && f_blankonframe(row, col, shown) && !f_spanat(row, col) &&
        s_addspan(u_pageptr, row, col, shown, ""))
      return 2;
    if (level >= 2 || !get) return level;
    return f_max(level, f_getpart(rd, get + 3, row, col + (int)n + 1));
  }
  const char *q = f_readname(p, word, sizeof word);
  if (!q) return f_leftout(rd, *p ? p : nullptr);
  const char *open = f_openstring(q);
  if (open) return f_unclosed(rd, open);
  if (f_placing(rd) >= 2) return 2;
  int len = (int)strlen(word);
  int level = f_importfield(rd, row, col, word, 1);
  fldinfo *sayfld = rd->lastfld;
  const char *get = f_findword(q, "GET");
  if (!get) return f_withclauses(rd, level, q, word);
  /* the SAY field takes no clauses here, but its alias option */
  rd->lastfld = sayfld;
  level = f_withclauses(rd, level, "", word);
  if (level >= 2) return level;
  return f_max(level, f_getpart(rd, get + 3, row, col + len + 1));
}

/* A literal colour at p ("W/B", 'W/B' or [W/B]) into color: the position
** after it, or null when p holds none that fits (an expression, a colour
** longer than S_COLORLEN). */
static const char *f_colorlit(const char *p, char *color) {
  if (*p != '"' && *p != '\'' && *p != '[') return nullptr;
  char close = *p == '[' ? ']' : *p;
  const char *q = strchr(p + 1, close);
  if (!q || q - (p + 1) > S_COLORLEN) return nullptr;
  const char *t;
  size_t n = f_trimmed(p + 1, (size_t)(q - (p + 1)), &t);
  memcpy(color, t, n);
  color[n] = '\0';
  return q + 1;
}

/* SET COLOR TO colours (call 0) or SetColor( "colours" ) as a statement
** (call 1, s after its parenthesis): the standard colour, the colours'
** first part, is the colour of what is drawn after it; no colours put
** back the default.  The GET colours of a second part cannot be kept,
** nor a colour that is an expression: the statement is then left out. */
static int f_setcolor(f_fmtreader *rd, const char *s, int call) {
  char colours[F_STMTBUF + 1];
  const char *p = f_skipblanks(s);
  if (call) {
    /* one literal and the closing parenthesis; without one it sets
    ** nothing */
    if (*p != '"' && *p != '\'' && *p != '[') return f_leftout(rd, nullptr);
    const char *q = strchr(p + 1, *p == '[' ? ']' : *p);
    if (!q) return f_leftout(rd, nullptr);
    const char *e = f_skipblanks(q + 1);
    if (*e != ')' || *f_skipblanks(e + 1)) return f_leftout(rd, nullptr);
    memcpy(colours, p + 1, (size_t)(q - (p + 1)));
    colours[q - (p + 1)] = '\0';
  } else {
    /* written as it stands, or between quotes; an expression or a macro
    ** names a colour only the running program knows */
    char lit[F_STMTBUF + 1];
    if (*p == '(' || *p == '&') return f_leftout(rd, nullptr);
    snprintf(colours, sizeof colours, "%s", f_literalof(p, lit, sizeof lit) ? lit : p);
  }
  const char *t;
  size_t first = strcspn(colours, ",");
  size_t n = f_trimmed(colours, first, &t);
  if (n > S_COLORLEN) return f_leftout(rd, nullptr);
  memcpy(rd->color, t, n);
  rd->color[n] = '\0';
  const char *rest = colours[first] ? f_skipblanks(colours + first + 1) : "";
  return *rest ? f_leftout(rd, nullptr) : 0;
}

/* the statement is text, blanks aside, in any letter case */
static int f_isline(const char *p, const char *text) {
  for (; *p; p++) {
    if (f_isblank((unsigned char)*p)) continue;
    while (*text == ' ') text++;
    if (toupper((unsigned char)*p) != *text) return 0;
    text++;
  }
  while (*text == ' ') text++;
  return *text == '\0';
}

/* Lines the Harbour form writes around the design, passed over: they
** are the form's own and come back when it is written again. */
static const char *const f_hblines[] = {"SET SCOREBOARD OFF", nullptr};

static const char *const f_wcls[] = {"CLS", nullptr};
static const char *const f_wnone[] = {nullptr};
static const char *const f_wscreen[] = {"SCREEN", nullptr};
static const char *const f_wgets[] = {"GETS", nullptr};

int f_parsestmt(f_fmtreader *rd) {
  const char *p = f_skipblanks(rd->stmt);
  const char *after;
  /* the field a lookup shows, for the value the form starts with: the
  ** generator's, after the GET (whose comment lines may follow it) */
  if (f_expect(p, "Eval( __mvGet( \"TELAR_LS\" ),")) {
    rd->hb = 1;
    return 0;
  }
  rd->lastfld = nullptr;
  if (*p == '\0') return 0;

  if (f_words(p, f_wcls)) {
    rd->hb = 1;
    return f_clear(rd);
  }
  for (const char *const *l = f_hblines; *l; l++)
    if (f_isline(p, *l)) {
      rd->hb = 1;
      return 0;
    }
  /* the loop of a form's pages and the scoreboard kept: the generator's */
  if (f_hbiscontrol(p)) {
    rd->hb = 1;
    return 0;
  }
  if (rd->hb && f_isline(p, "INKEY(0)")) {
    rd->pageended = 1;
    return 0;
  }
  if (f_kw(p, "READ", &after)) return f_read(rd);
  if (f_kw(p, "CLEAR", &after)) {
    if (f_words(after, f_wnone) || f_words(after, f_wscreen))
      return f_clear(rd);
    if (f_words(after, f_wgets)) return f_cleargets();
    return f_leftout(rd, nullptr);
  }
  if (f_kw(p, "NOTE", &after) && f_isblank((unsigned char)*after)) return 0;
  if (f_kw(p, "SET", &after) && f_isblank((unsigned char)*after)) {
    const char *q = f_skipblanks(after);
    if (f_kw(q, "COLOR", &after) || f_kw(q, "COLOUR", &after)) {
      q = f_skipblanks(after);
      if (f_kw(q, "TO", &after) && (!*after || f_isblank((unsigned char)*after)))
        return f_setcolor(rd, after, 0);
    }
  }
  if (f_isword(p, "SetColor")) {
    const char *q = f_skipblanks(p + 8);
    if (*q == '(') return f_setcolor(rd, q + 1, 1);
  }
  if (*p != '@') return f_leftout(rd, nullptr);

  int row, col;
  const char *at;
  p = f_readpair(p + 1, &row, &col, &at);
  if (!p) return f_leftout(rd, at);
  if (*p == ',') {
    /* the corners of a group's or a list's frame: its GET stands at the first */
    int row2, col2;
    p = f_readpair(p + 1, &row2, &col2, &at);
    if (!p) return f_leftout(rd, at);
    if (!f_kw(p, "GET", &after)) return f_leftout(rd, p);
  }
  if (f_kw(p, "SAY", &after)) {
    if (*f_skipblanks(after) == '\0') return f_leftout(rd, after);
    return f_saystmt(rd, after, row, col);
  }
  if (f_kw(p, "GET", &after)) {
    if (*f_skipblanks(after) == '\0') return f_leftout(rd, after);
    return f_getpart(rd, after, row, col);
  }
  if (f_kw(p, "TO", &after)) {
    int row2, col2;
    p = f_readpair(after, &row2, &col2, &at);
    if (!p) return f_leftout(rd, at);
    const char *open = f_openstring(p);
    if (open) return f_unclosed(rd, open);
    /* DOUBLE and a COLOR of a literal, in either order; the box takes
    ** the colour set for what follows where it has none of its own */
    int dbl = 0;
    char color[S_COLORLEN + 1];
    snprintf(color, sizeof color, "%s", rd->color);
    for (int owncolor = 0;;) {
      p = f_skipblanks(p);
      if (!dbl && f_kw(p, "DOUBLE", &after)) {
        dbl = 1;
        p = after;
      } else if (!owncolor && (f_isword(p, "COLOR") || f_isword(p, "COLOUR")) &&
                 (after = f_colorlit(f_skipblanks(p + (f_isword(p, "COLOR") ? 5 : 6)), color))) {
        owncolor = 1;
        p = after;
      } else {
        break;
      }
    }
    int level = f_importbox(rd, row, col, row2, col2, dbl, color);
    const char *t;
    int m = f_clip(p, strlen(p), &t);
    if (m && level == 0) {
      f_log(rd, "Clause '%.*s' of the box on line %d cannot be kept.\n", m, t, rd->first);
      level = f_max(level, 1);
    }
    return level;
  }
  return f_leftout(rd, nullptr);
}

int f_fmtread(f_fmtreader *rd) {
  int level = 0;
  for (;;) {
    int passed = f_readstmt(rd);
    /* comment lines read before this statement may hold clauses of the
    ** field made by the one before */
    level = f_max(level, f_applynotes(rd));
    if (passed == -1 || level >= 2) break;
    if (passed == -2) {
      f_log(rd, "**** Error: Statement starting at line %d is too long.\n", rd->toolong);
      level = 2;
      break;
    }
    level = f_max(level, f_parsestmt(rd));
    if (level >= 2) break;
  }
  /* the file's dialect is the screen's, so that it is written back alike */
  u_scrptr->dialect = rd->hb ? F_HARBOUR : F_DBASE;
  /* the GETs of each page in the order the file reads them: an order of
  ** the page's own where it is not row and column order */
  for (int p = 0; p < u_scrptr->pagecount; p++) s_orderfix(&u_scrptr->pages[p]);
  if (rd->leftout) {
    char msg[80];
    snprintf(msg, sizeof msg, "%d statement%s left out.\r\n", rd->leftout,
             rd->leftout == 1 ? " was" : "s were");
    f_show(rd, msg, -1);
  }
  if (level >= 2) {
    f_log(rd, "The screen is incomplete: the import stopped early.\n");
    f_show(rd, "The screen is incomplete.\r\n", -1);
  }
  return level;
}
