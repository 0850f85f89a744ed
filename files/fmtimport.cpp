/*
** fmtimport.cpp
** Format-file import: the statements of a .FMT file become a screen.
** Quoted SAY text goes onto the canvas, SAY and GET of names become
** fields defined from the database definitions, TO makes boxes and READ
** starts a new page.  Problems go to a log named after the file, with
** the extension .ERR; the worst level seen decides whether to go on.
*/
#include "files/fmtimport.h"

#include <ctype.h>
#include <string.h>
#include <strings.h>

#include "app/config.h"
#include "design/box.h"
#include "design/field.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "files/file.h"
#include "files/text.h"
#include "files/fmtgen.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/misc.h"
#include "ui/window.h"

char f_stmt[F_STMTMAX + 1] = {};
int f_stmtskipped = 0;

/* the name typed for the previous import */
static char f_lastimport[9] = "";

/* What the import has learnt of its file so far: a Harbour file (it
** clears the screen with CLS before each page and reads each page
** itself), whether a page has just been read, the field the statement
** last read made (the clause comment lines below it belong to it) and
** those comment lines, collected while statements are read. */
static int f_hbmode = 0;
static int f_pageended = 0;
static fldinfo *f_lastfld = nullptr;
#define F_MAXNOTES 16
#define F_NOTELEN 200
static char f_notes[F_MAXNOTES][F_NOTELEN + 1];
static int f_nnotes = 0;

#define F_MAXALIAS 8
#define F_MAXFLDNAME 10

static int f_isblank(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}

static const char *f_skipblanks(const char *p) {
  while (f_isblank((unsigned char)*p)) p++;
  return p;
}

/* keywords are compared case-blind over their own length */
static int f_iskeyword(const char *p, const char *kw) {
  return strncasecmp(p, kw, strlen(kw)) == 0;
}

/* skips the rest of a line; returns its line feed or EOF */
static int f_skipline(FILE *fp) {
  int c;
  while ((c = p_fgetc(fp)) != EOF && c != '\n') {
  }
  return c;
}

/* the state of one import, at its start */
static void f_beginimport(void) {
  f_hbmode = 0;
  f_pageended = 0;
  f_lastfld = nullptr;
  f_nnotes = 0;
}

void f_resetimport(void) {
  f_lastimport[0] = '\0';
  f_beginimport();
}

/* A comment line: kept (without its '*') for the clauses it may hold,
** as far as there is room; returns its line feed or EOF. */
static int f_keepnote(FILE *fp) {
  char *note = f_nnotes < F_MAXNOTES ? f_notes[f_nnotes++] : nullptr;
  int n = 0;
  int c;
  while ((c = p_fgetc(fp)) != EOF && c != '\n')
    if (note && n < F_NOTELEN && c != '\r') note[n++] = (char)c;
  if (note) note[n] = '\0';
  return c;
}

int f_readstmt(FILE *fp, int *nlines) {
  int passed = 0;
  int c;
  f_stmt[0] = '\0';
  *nlines = 0;
  f_stmtskipped = 0;
  /* blanks and comment lines before the statement */
  for (;;) {
    c = p_fgetc(fp);
    if (c == EOF) return -1;
    if (c == '\n') {
      passed++;
    } else if (c == '*' || c == ';') {
      if ((c == '*' ? f_keepnote(fp) : f_skipline(fp)) == EOF) return -1;
      passed++;
    } else if (!f_isblank(c)) {
      break;
    }
  }
  f_stmtskipped = passed;
  int spans = 1;
  int n = 0;
  while (c != '\n' && c != EOF) {
    if (c == ';') {
      /* continuation: the rest of the line is dropped */
      if (f_skipline(fp) == EOF) break;
      spans++;
    } else {
      if (n >= F_STMTMAX) {
        f_stmt[n] = '\0';
        *nlines = spans;
        return -2;
      }
      f_stmt[n++] = (char)c;
    }
    c = p_fgetc(fp);
  }
  f_stmt[n] = '\0';
  *nlines = spans;
  return passed;
}

void f_stmterror(const char *pos, FILE *log, int line) {
  if (*pos == '\0') {
    fprintf(log,
            "**** Error: Unexpected end of line in statement starting at line "
            "%d\n",
            line);
    p_cprintf(
        "**** Error: Unexpected end of line in statement starting at line "
        "%d\r\n",
        line);
    return;
  }
  int at = (int)(pos - f_stmt);
  fprintf(log,
          "**** Error: Unexpected character in statement starting at line "
          "%d:\n",
          line);
  fprintf(log, "%s\n", f_stmt);
  for (int i = 0; i < at; i++) fputc(' ', log);
  fputs("?\n", log);
  p_cprintf(
      "**** Error: Unexpected character in statement\n\rstarting at line "
      "%d:\n\r",
      line);
  for (int i = 0; i < at; i++) p_putch((unsigned char)f_stmt[i]);
  p_textattr(u_def.errattr);
  p_putch((unsigned char)*pos);
  p_textattr(u_def.infoattr);
  p_cputs("\n\r");
}

const char *f_readnum(const char *pos, int *value, FILE *log, int line) {
  const char *p = f_skipblanks(pos);
  int v = 0;
  int digits = 0;
  while (digits < 6 && *p >= '0' && *p <= '9') {
    v = v * 10 + (*p - '0');
    p++;
    digits++;
  }
  *value = v;
  if (digits == 0) {
    f_stmterror(p, log, line);
    return nullptr;
  }
  return f_skipblanks(p);
}

/* copies at most max characters of s[0..len) into out, with a NUL */
static void f_copycut(char *out, const char *s, size_t len, size_t max) {
  if (len > max) len = max;
  memcpy(out, s, len);
  out[len] = '\0';
}

int f_importfield(int row, int col, const char *name, int say, FILE *log,
                  int line) {
  char alias[F_MAXALIAS + 1];
  char fldname[F_MAXFLDNAME + 1];
  int db;
  int level;

  f_lastfld = nullptr;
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
      fprintf(log, "Warning: Database '%.*s' is undefined.\n",
              (int)(dash - name), name);
      db = -1;
    }
    /* an alias that does not fit the record cannot be kept as written,
    ** and cut it would bind the field to another database */
    if ((size_t)(dash - name) > F_MAXALIAS) {
      fprintf(log, "Discarding field '%s' with an alias longer than %d characters on line %d.\n",
              name, F_MAXALIAS, line);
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
    level = 0;
  } else {
    fprintf(log, "No definition found for field '%s', using default values.\n",
            name);
    fld->type = 'C';
    fld->len = 10;
    level = 1;
  }

  int room = 0;
  if (row >= 0 && row < S_ROWS && col >= 0 && col < S_COLS)
    room = s_placementok(col, row);
  if (room <= 0) {
    fprintf(log, "Discarding field '%s' with illegal coordinates on line %d.\n",
            name, line);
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
  fld->next = nullptr;
  s_insertfield(&u_pageptr->fields, fld);
  f_lastfld = fld;
  return level;
}

int f_importbox(int row1, int col1, int row2, int col2, int dbl, FILE *log,
                int line) {
  boxinfo *box = (boxinfo *)m_malloc(sizeof(boxinfo));
  if (!box) return 2;
  if (col1 < 0 || col2 < 0 || row1 < 0 || row2 < 0 || col1 >= S_COLS ||
      col2 >= S_COLS || row1 >= S_ROWS || row2 >= S_ROWS || col1 == col2 ||
      row1 == row2) {
    fprintf(log, "Discarding box with illegal coordinates on line %d.\n", line);
    m_free(box);
    return 2;
  }
  box->left = (unsigned char)col1;
  box->top = (unsigned char)row1;
  box->right = (unsigned char)col2;
  box->bottom = (unsigned char)row2;
  box->style = dbl ? 1 : 0;
  box->next = nullptr;
  s_normalize(&box->left, &box->top, &box->right, &box->bottom);
  boxinfo **link = &u_pageptr->boxes;
  while (*link) link = &(*link)->next;
  *link = box;
  return 0;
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

/* Sets option i to s[0..n), trimmed and cut to its longest length; 1
** when it had to be cut. */
static int f_setopt(f_optset o, int i, const char *s, size_t n) {
  const char *t;
  n = f_trimmed(s, n, &t);
  int cut = n > S_OPTLEN;
  if (cut) n = S_OPTLEN;
  memcpy(o[i], t, n);
  o[i][n] = '\0';
  return cut;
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

/* FUNCTION as the dBASE form writes it: the user's text, with the scroll
** template joined by a plus sign, or the template alone */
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
  return f_setopt(o, S_OPTFUNCTION, t, n);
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
  for (size_t i = k; i-- > 0;) {
    if (toupper((unsigned char)funcs[i]) != 'S' || !isdigit((unsigned char)funcs[i + 1])) continue;
    size_t j = i + 1;
    int w = 0;
    while (isdigit((unsigned char)funcs[j]) && w <= 255) w = w * 10 + (funcs[j++] - '0');
    *scroll = w;
    memmove(funcs + i, funcs + j, strlen(funcs + j) + 1);
    break;
  }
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

/* The Harbour valid check: bounds on the variable, the user's check in
** parentheses, joined by .AND., then the error text shown when it fails.
** A check of any other shape is kept whole as the VALID string. */
static int f_sethbvalid(f_optset o, const char *v, const char *var) {
  char cond[F_STMTMAX + 1], err[F_STMTMAX + 1] = "";
  f_optset t;
  snprintf(cond, sizeof cond, "%s", v);
  const char *head = f_findtop(cond, F_HBERRHEAD);
  size_t cl = strlen(cond), tl = strlen(F_HBERRTAIL);
  if (head && cl >= tl && strcmp(cond + cl - tl, F_HBERRTAIL) == 0 &&
      cond + cl - tl >= head + strlen(F_HBERRHEAD)) {
    size_t hl = strlen(F_HBERRHEAD);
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
    char term[F_STMTMAX + 1];
    size_t n = sep ? (size_t)(sep - p) : strlen(p);
    memcpy(term, p, n);
    term[n] = '\0';
    p = sep ? sep + 7 : p + n;
    const char *tt;
    size_t m = f_trimmed(term, n, &tt);
    char inner[F_STMTMAX + 1];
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
    char range[F_STMTMAX + 1];
    f_hbrangemsg(range, sizeof range, t[S_OPTLOWRANGE], t[S_OPTHIGHRANGE]);
    if (strcmp(range, err) == 0) err[0] = '\0';
  }
  memcpy(o[S_OPTLOWRANGE], t[S_OPTLOWRANGE], sizeof o[0]);
  memcpy(o[S_OPTHIGHRANGE], t[S_OPTHIGHRANGE], sizeof o[0]);
  memcpy(o[S_OPTVALID], t[S_OPTVALID], sizeof o[0]);
  return f_setopt(o, S_OPTERROR, err, strlen(err));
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
static int f_fieldclauses(fldinfo *fld, const char *p, const char *name, FILE *log, int line) {
  f_optset o;
  int scroll = 0, cut = 0, level = 0;
  f_getopts(fld, o);
  /* split at the clause keywords outside quotes and parentheses; text
  ** before the first, a word that only an Other string starts with, or
  ** text after two blanks begins an Other string */
  const char *start = nullptr;
  int kw = -2; /* -2 none yet, -1 Other, else the keyword's position */
  int depth = 0, twoblanks = 0;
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
          /* the padded copy a Harbour memo is edited in is the generator's */
          char mb[512];
          if (f_hbmode) f_hbmemoblock(mb, sizeof mb, name);
          if (f_hbmode && strlen(mb) == m && strncmp(mb, t, m) == 0) {
          } else if (m && !f_putother(o, t, m, &cut)) {
            fprintf(log, "Clause '%.*s' of field '%s' on line %d cannot be kept.\n", (int)m, t,
                    name, line);
            level = 1;
          }
        } else {
          char v[F_STMTMAX + 1];
          const char *t;
          size_t m = f_trimmed(start, n, &t);
          memcpy(v, t, m);
          v[m] = '\0';
          if (kw == S_OPTPICTURE)
            cut |= f_hbmode ? f_sethbpicture(o, v, &scroll) : f_setopt(o, kw, v, m);
          else if (kw == S_OPTFUNCTION)
            cut |= f_setfunction(o, v, &scroll);
          else if (kw == S_OPTLOWRANGE)
            cut |= f_setrange(o, v);
          else if (kw == S_OPTVALID && f_hbmode)
            cut |= f_sethbvalid(o, v, name);
          else if (kw == S_OPTWHEN && f_hbmode)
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
    }
    if (*q == '"' || *q == '\'') {
      q = f_pastquote(q) - 1;
      continue;
    }
    if (*q == '(' || *q == '[' || *q == '{') depth++;
    if ((*q == ')' || *q == ']' || *q == '}') && depth > 0) depth--;
    if (depth == 0 && f_isblank((unsigned char)*q) && f_isblank((unsigned char)q[1])) twoblanks = 1;
  }
  if (cut) {
    fprintf(log, "A clause of field '%s' on line %d was cut to %d characters.\n", name, line,
            S_OPTLEN);
    level = 1;
  }
  if (f_putopts(fld, o)) return 2;
  if (scroll > 0 && scroll < fld->displen) fld->displen = (unsigned char)scroll;

  char written[sizeof fld->name + 32];
  f_genname(fld, u_scrptr->genflags, u_scrptr->alias, f_hbmode ? F_HARBOUR : F_DBASE, written,
            sizeof written);
  if (strcasecmp(written, name) != 0) fld->aliasopt = strchr(name, '-') ? 1 : 2;
  return level;
}

/* The clause comment lines below a Harbour field statement: "* KEYWORD
** text" for what Harbour has no place for.  Other comments are left. */
static int f_applynotes(void) {
  int n = f_nnotes;
  f_nnotes = 0;
  if (!f_hbmode || !f_lastfld || n == 0) return 0;
  f_optset o;
  int cut = 0;
  f_getopts(f_lastfld, o);
  for (int i = 0; i < n; i++) {
    const char *t = f_skipblanks(f_notes[i]);
    const char *v;
    if (f_isword(t, "RANGE"))
      cut |= f_setrange(o, t + 5);
    else if (f_isword(t, "FUNCTION") && (v = f_skipblanks(t + 8)) && *v)
      cut |= f_setopt(o, S_OPTFUNCTION, v, strlen(v));
    else if (f_isword(t, "OTHER") && (v = f_skipblanks(t + 5)) && *v)
      f_putother(o, v, strlen(v), &cut);
    else
      for (int k = S_OPTVALID; k <= S_OPTMESSAGE; k++)
        if (f_isword(t, f_clausekw[k])) cut |= f_setopt(o, k, t + strlen(f_clausekw[k]), strlen(t + strlen(f_clausekw[k])));
  }
  return f_putopts(f_lastfld, o);
}

/* READ: a new page, unless the screen has all its pages */
static int f_newpage(FILE *log, int line) {
  scrinfo *scr = u_scrptr;
  if (scr->pagecount >= S_MAXPAGES) {
    p_cprintf("**** Error: Maximum screen page count exceeded on line %d.\n\r",
              line);
    fprintf(log, "**** Error: Maximum screen page count exceeded on line %d.\n",
            line);
    return 2;
  }
  s_compressscreen();
  s_blankscreencpy();
  pageinfo *page = &scr->pages[scr->pagecount];
  page->fields = nullptr;
  page->boxes = nullptr;
  page->texts = nullptr;
  scr->curpage = scr->pagecount;
  scr->pagecount++;
  u_pageptr = page;
  return 0;
}

/* a name: the characters up to the next blank or the end */
static const char *f_getname(const char *p, char *out) {
  size_t n = 0;
  while (p[n] != '\0' && !f_isblank((unsigned char)p[n])) n++;
  memcpy(out, p, n);
  out[n] = '\0';
  return p + n;
}

static int f_max(int a, int b) { return a > b ? a : b; }

/* a number, ',' and a number: the position after them, or null when a
** syntax error has been reported */
static const char *readpair(const char *p, int *a, int *b, FILE *log, int line) {
  p = f_readnum(p, a, log, line);
  if (!p) return nullptr;
  if (*p != ',') {
    f_stmterror(p, log, line);
    return nullptr;
  }
  return f_readnum(p + 1, b, log, line);
}

/* what may follow the text of a SAY: nothing, a GET or a clause */
static int f_endsliteral(const char *p) {
  p = f_skipblanks(p);
  if (*p == '\0' || f_isword(p, "GET")) return 1;
  for (const char *k : f_clausekw)
    if (k && f_isword(p, k)) return 1;
  for (const char *k : f_otherkw)
    if (f_isword(p, k)) return 1;
  return 0;
}

/* A text of literals joined by '+' ("..", '..' or [..] each), as the
** Harbour form writes text that holds quotes; returns the position after
** it and its length in *n, or null when a literal is not closed. */
static const char *f_readtext(const char *p, char *out, size_t *n) {
  *n = 0;
  for (;;) {
    char close = *p == '"' ? '"' : *p == '\'' ? '\'' : ']';
    const char *q = strchr(p + 1, close);
    if (!q) return nullptr;
    size_t k = (size_t)(q - (p + 1));
    if (*n + k > F_STMTMAX) k = F_STMTMAX - *n;
    memcpy(out + *n, p + 1, k);
    *n += k;
    p = q + 1;
    const char *r = f_skipblanks(p);
    if (*r != '+') break;
    r = f_skipblanks(r + 1);
    if (*r != '"' && *r != '\'' && *r != '[') break;
    p = r;
  }
  out[*n] = '\0';
  return p;
}

/* a string not closed by the end of its statement: what follows it
** cannot be told from its text, so the import stops */
static int f_unclosed(FILE *log, int line) {
  fprintf(log, "**** Error: Unclosed string in statement starting at line %d.\n", line);
  p_cprintf("**** Error: Unclosed string in statement starting at line %d.\r\n", line);
  return 2;
}

/* the statement is kw alone, blanks aside */
static int f_isstmt(const char *p, const char *kw) {
  size_t k = strlen(kw);
  return strncasecmp(p, kw, k) == 0 && *f_skipblanks(p + k) == '\0';
}

/* Inkey( 0 ), the wait of a page without GET, blanks anywhere */
static int f_isinkey(const char *p) {
  const char *want = "INKEY(0)";
  for (; *p; p++) {
    if (f_isblank((unsigned char)*p)) continue;
    if (toupper((unsigned char)*p) != *want) return 0;
    want++;
  }
  return *want == '\0';
}

/* a field made at the last statement gets the clauses that follow it */
static int f_withclauses(int level, const char *p, const char *name, FILE *log, int line) {
  if (level >= 2 || !f_lastfld) return level;
  return f_max(level, f_fieldclauses(f_lastfld, p, name, log, line));
}

int f_parsestmt(FILE *log, int line) {
  char word[F_STMTMAX + 1];
  int row, col;
  const char *p = f_stmt;
  f_lastfld = nullptr;

  /* a Harbour file: CLS begins a page, SET SCOREBOARD OFF frees the top
  ** row, and a page ends with its own READ or Inkey( 0 ); the page that
  ** follows is made when something is placed on it */
  if (f_isstmt(p, "CLS")) {
    f_hbmode = 1;
    if (!f_pageended) return 0;
    f_pageended = 0;
    return f_newpage(log, line);
  }
  if (f_isstmt(p, "SET SCOREBOARD OFF")) {
    f_hbmode = 1;
    return 0;
  }
  /* the lines a Harbour form is built of around its statements */
  if (f_hbiscontrol(p)) {
    f_hbmode = 1;
    return 0;
  }
  if (f_hbmode && (f_iskeyword(p, "READ") || f_isinkey(p))) {
    f_pageended = 1;
    return 0;
  }
  if (f_iskeyword(p, "READ")) return f_newpage(log, line);
  if (*p != '@') {
    f_stmterror(p, log, line);
    return 2;
  }
  if (f_pageended) {
    f_pageended = 0;
    if (f_newpage(log, line) >= 2) return 2;
  }
  p = readpair(p + 1, &row, &col, log, line);
  if (!p) return 2;

  if (f_iskeyword(p, "SAY")) {
    int level, len;
    p = f_skipblanks(p + 3);
    if (*p == '\0') {
      f_stmterror(p, log, line);
      return 2;
    }
    fldinfo *sayfld = nullptr;
    const char *saypos = p;
    if (*p == '"' && !f_hbmode) {
      /* the closing quote is the first one that the end, a GET or a
      ** clause follows, so that text holding quotes comes back whole */
      const char *q = strchr(p + 1, '"');
      for (const char *c = q; c; c = strchr(c + 1, '"')) {
        if (f_endsliteral(c + 1)) {
          q = c;
          break;
        }
      }
      if (!q) return f_unclosed(log, line);
      size_t n = (size_t)(q - (p + 1));
      memcpy(word, p + 1, n);
      word[n] = '\0';
      /* 0xFF marks a run of spaces in stored text: it cannot be text */
      for (size_t i = 0; i < n; i++)
        if ((unsigned char)word[i] == 0xFF) word[i] = ' ';
      level = s_createtext(row, col, word, log, line);
      len = (int)n;
      p = q + 1;
    } else if (*p == '"' || *p == '\'' || *p == '[') {
      size_t n;
      p = f_readtext(p, word, &n);
      if (!p) return f_unclosed(log, line);
      for (size_t i = 0; i < n; i++)
        if ((unsigned char)word[i] == 0xFF) word[i] = ' ';
      level = s_createtext(row, col, word, log, line);
      len = (int)n;
    } else {
      p = f_getname(p, word);
      len = (int)strlen(word);
      level = f_importfield(row, col, word, 1, log, line);
      sayfld = f_lastfld;
    }
    p = f_skipblanks(p);
    if (f_iskeyword(p, "GET")) {
      p = f_skipblanks(p + 3);
      if (*p == '\0') {
        f_stmterror(p, log, line);
        return 2;
      }
      /* the SAY field takes no clauses here, but its alias option */
      if (sayfld) {
        char name[F_STMTMAX + 1];
        f_getname(f_skipblanks(f_stmt + (size_t)(saypos - f_stmt)), name);
        f_lastfld = sayfld;
        level = f_withclauses(level, "", name, log, line);
      }
      p = f_getname(p, word);
      int get = f_importfield(row, col + len + 1, word, 0, log, line);
      return f_max(level, f_withclauses(get, p, word, log, line));
    }
    f_lastfld = sayfld;
    if (sayfld) {
      char name[F_STMTMAX + 1];
      snprintf(name, sizeof name, "%s", word);
      return f_withclauses(level, p, name, log, line);
    }
    return level;
  }
  if (f_iskeyword(p, "GET")) {
    p = f_skipblanks(p + 3);
    if (*p == '\0') {
      f_stmterror(p, log, line);
      return 2;
    }
    p = f_getname(p, word);
    return f_withclauses(f_importfield(row, col, word, 0, log, line), p, word, log, line);
  }
  if (f_iskeyword(p, "TO")) {
    int row2, col2;
    p = readpair(p + 2, &row2, &col2, log, line);
    if (!p) return 2;
    return f_importbox(row, col, row2, col2, f_iskeyword(p, "DOUBLE"), log,
                       line);
  }
  f_stmterror(p, log, line);
  return 2;
}

/* finds the screen named name (case-blind), or null */
static scrinfo *f_findscreen(const char *name) {
  for (int i = 0; i < u_scrsdefined && i < S_MAXSCREENS; i++)
    if (strcasecmp(u_screens[i].name, name) == 0) return &u_screens[i];
  return nullptr;
}

void f_importfmt(void) {
  s_undobegin(S_UIMPORT, "import FMT");
  char typed[sizeof f_lastimport];
  char path[sizeof f_lastimport + 8];
  char base[sizeof f_lastimport];
  char comment[64];
  char date[25];
  char msg[80];

  snprintf(typed, sizeof typed, "%s", f_lastimport);
  if (m_popfield("FMT File to import:", typed, 8, 8, M_TEXT, 0) == 27) return;
  snprintf(f_lastimport, sizeof f_lastimport, "%s", typed);

  snprintf(path, sizeof path, "%s%s", typed, strchr(typed, '.') ? "" : ".FMT");
  f_copycut(base, typed, strcspn(typed, "."), sizeof base - 1);
  FILE *fp = f_dosfopen(path, "rt", 0);
  if (!fp) return;
  /* the screen name comes from the file's name: it must make a file name
  ** of its own and fit the pick file */
  if (!f_nameok(base)) {
    fclose(fp);
    m_poperrmsg(410);
    return;
  }

  scrinfo *scr = f_findscreen(base);
  if (scr) {
    int sel = 1;
    if (m_popfewchoices("Screen exists. Overwrite?", m_noyes, &sel, 0) == 27 ||
        sel != 1) {
      fclose(fp);
      return;
    }
    s_compressscreen();
    s_freescreen(scr);
  } else {
    if (u_scrsdefined >= S_MAXSCREENS) {
      m_poperrmsg(420);
      fclose(fp);
      return;
    }
    s_compressscreen();
    scr = &u_screens[u_scrsdefined++];
  }
  u_scrptr = scr;

  s_datetext(date);
  snprintf(comment, sizeof comment, "Imported on %s", date);
  s_initscr(scr, base, comment);
  u_pageptr = &scr->pages[0];
  s_expandscreen();
  u_changed = 1;

  f_session ss;
  if (f_sessionbegin(&ss)) {
    fclose(fp);
    return;
  }
  f_drawstatus("Read FMT File Status");
  FILE *log = f_sessionlog(&ss, base);
  if (!log) {
    f_sessionquit(&ss);
    fclose(fp);
    return;
  }

  int line = 1;
  int level = f_textimport(&fp, log); /* UTF-8 and tabs: as code page 437 */
  f_beginimport();
  for (;;) {
    int nlines;
    int passed = f_readstmt(fp, &nlines);
    /* comment lines read before this statement may hold clauses of the
    ** field made by the one before */
    if (f_applynotes()) level = 2;
    if (passed == -1 || level >= 2) break;
    if (passed == -2) {
      snprintf(msg, sizeof msg, "Statement starting at line %d is too long.",
               line + f_stmtskipped);
      w_popmsg(msg, u_def.errattr, 0);
      level = 2;
      break;
    }
    int first = line + passed;
    level = f_max(level, f_parsestmt(log, first));
    if (level >= 2) break;
    line = first + nlines;
  }

  /* the file's dialect is the screen's, so that it is written back alike */
  scr->dialect = f_hbmode ? F_HARBOUR : F_DBASE;
  /* a screen that stopped early is not the whole file: generating it over
  ** that file asks first */
  if (level >= 2) {
    snprintf(scr->impfrom, sizeof scr->impfrom, "%s", path);
    fputs("The screen is incomplete: the import stopped early.\n", log);
    p_cputs("The screen is incomplete.\r\n");
  }
  f_sessionend(&ss, level != 0, "Done...", 1);
  fclose(fp);
  s_compressscreen();
  s_expandscreen();
}
