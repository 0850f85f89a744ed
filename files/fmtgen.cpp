/*
** fmtgen.cpp
** Format-file generation: one .FMT file of @ statements per screen
** (background text as SAY of quoted text, fields as SAY or GET with
** their clauses, boxes as TO, READ between pages) in the dialect the
** screen has chosen.  Nothing here draws or asks: the commands that
** write the files are in gencmd.cpp.
*/
#include "files/fmtgen.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "app/config.h"
#include "design/field.h"
#include "files/genwarn.h"
#include "files/text.h"
#include "platform/platform.h"

/* clause keywords by option position; 9..11 are written as typed */
static const char *const f_keywords[S_NOPTS] = {
    "PICTURE", "FUNCTION", "RANGE", "RANGE", "VALID", "ERROR",
    "WHEN",    "DEFAULT",  "MESSAGE", "",    "",      ""};

/* The generator's output: gathered here and written to fp a block at a
** time, not a piece at a time. */
#define F_OUTBUF 65536

typedef struct fmtout {
  FILE *fp;
  char *buf;
  size_t n, cap;
  int utf8page; /* the text's bytes go out as UTF-8 from this page; -1 as they are */
} fmtout;

/* bytes to the file, in its encoding */
static void f_osend(fmtout *o, const char *s, size_t len) {
  if (o->utf8page < 0) {
    fwrite(s, 1, len, o->fp);
    return;
  }
  char u[4 * 256];
  size_t k = 0;
  for (size_t i = 0; i < len; i++) {
    unsigned char c = (unsigned char)s[i];
    if (c < 0x80) {
      u[k++] = (char)c;
    } else {
      const char *g = p_cpglyph(o->utf8page, c);
      while (*g) u[k++] = *g++;
    }
    if (k > sizeof u - 4) {
      fwrite(u, 1, k, o->fp);
      k = 0;
    }
  }
  fwrite(u, 1, k, o->fp);
}

static void f_oflush(fmtout *o) {
  if (o->n) f_osend(o, o->buf, o->n);
  o->n = 0;
}

static void f_obig(fmtout *o, const char *s, size_t len) {
  f_oflush(o);
  if (len > o->cap) {
    f_osend(o, s, len);
    return;
  }
  memcpy(o->buf, s, len);
  o->n = len;
}

static inline void f_owrite(fmtout *o, const char *s, size_t len) {
  if (len > o->cap - o->n) {
    f_obig(o, s, len);
    return;
  }
  memcpy(o->buf + o->n, s, len);
  o->n += len;
}

static void f_oputs(fmtout *o, const char *s) { f_owrite(o, s, strlen(s)); }

static inline void f_ochar(fmtout *o, char c) {
  if (o->n == o->cap) f_oflush(o);
  o->buf[o->n++] = c;
}

/* v in decimal, as %0<width>d writes it */
static void f_onum(fmtout *o, int v, int width) {
  if (v >= 0 && v < 100 && width == 2 && o->cap - o->n >= 2) {
    o->buf[o->n++] = (char)('0' + v / 10);
    o->buf[o->n++] = (char)('0' + v % 10);
    return;
  }
  char d[16];
  int k = (int)sizeof d;
  unsigned u = v < 0 ? 0u - (unsigned)v : (unsigned)v;
  do {
    d[--k] = (char)('0' + u % 10);
    u /= 10;
  } while (u);
  int len = (int)sizeof d - k + (v < 0);
  if (v < 0) f_ochar(o, '-');
  for (; len < width; len++) f_ochar(o, '0');
  f_owrite(o, d + k, sizeof d - (size_t)k);
}

/* "@ row, col " */
static void f_oat(fmtout *o, int row, int col) {
  f_owrite(o, "@ ", 2);
  f_onum(o, row, 2);
  f_owrite(o, ", ", 2);
  f_onum(o, col, 2);
  f_ochar(o, ' ');
}

/* writes s and adds its length to *n */
static void f_put(fmtout *o, const char *s, int *n) {
  size_t len = strlen(s);
  f_owrite(o, s, len);
  *n += (int)len;
}

/* The columns from..to-1 of line without their leading and trailing
** blanks: 0 when nothing is left, else 1 with the first and last column
** of the text.  The line may be shorter than its 80 columns: it is never
** read past its end. */
static int f_textspan(const char *line, int from, int to, int *first, int *last) {
  if (from < 0) from = 0;
  if (to > S_COLS) to = S_COLS;
  int f = from;
  while (f < to && line[f] == ' ') f++;
  if (f >= to || line[f] == '\0') return 0;
  const char *nul = (const char *)memchr(line + f, '\0', (size_t)(to - f));
  int l = (nul ? (int)(nul - line) : to) - 1;
  while (line[l] == ' ') l--;
  *first = f;
  *last = l;
  return 1;
}

static void f_otext(fmtout *o, int row, int from, int to, const char *line) {
  int first, last;
  if (!f_textspan(line, from, to, &first, &last)) return;
  f_oat(o, row, first);
  f_owrite(o, "SAY \"", 5);
  f_owrite(o, line + first, (size_t)(last - first + 1));
  f_owrite(o, "\"\n", 2);
}

static void f_obox(fmtout *o, const boxinfo *box) {
  f_oat(o, box->top, box->left);
  f_owrite(o, "TO ", 3);
  f_onum(o, box->bottom, 2);
  f_owrite(o, ", ", 2);
  f_onum(o, box->right, 2);
  f_oputs(o, box->style ? " DOUBLE\n" : " \n");
}

/* at most max characters of s, then tail, into out of cap bytes, cut to
** fit as snprintf cuts */
static void f_copy(char *out, size_t cap, const char *s, size_t max, const char *tail) {
  size_t k = strnlen(s, max), t = strlen(tail);
  if (k > cap - 1) k = cap - 1;
  memcpy(out, s, k);
  if (t > cap - 1 - k) t = cap - 1 - k;
  memcpy(out + k, tail, t);
  out[k + t] = '\0';
}

/* The field's name as the file writes it: the prefix chosen by the alias
** option and the screen's options, then the field part. */
static void f_fieldname(const fldinfo *fld, int genflags, const char *alias,
                        char *prefix, size_t cap, const char **fieldpart,
                        int *fieldlen) {
  char aliaspart[sizeof fld->name + 1];
  /* name: alias part up to and including the '>', field part after it */
  size_t namelen = strnlen(fld->name, sizeof fld->name);
  const char *gt = (const char *)memchr(fld->name, '>', namelen);
  if (gt) {
    size_t k = (size_t)(gt - fld->name) + 1;
    memcpy(aliaspart, fld->name, k);
    aliaspart[k] = '\0';
    *fieldpart = gt + 1;
  } else {
    aliaspart[0] = '\0';
    *fieldpart = fld->name;
  }
  *fieldlen = (int)(namelen - (size_t)(*fieldpart - fld->name));

  switch (fld->aliasopt) {
    case 1: f_copy(prefix, cap, aliaspart, cap, ""); break;
    case 2: prefix[0] = '\0'; break;
    case 3: f_copy(prefix, cap, "M->", cap, ""); break;
    default: /* the screen's options decide */
      if (genflags & 4)
        f_copy(prefix, cap, alias ? alias : "", 8, "->");
      else if (strcasecmp(aliaspart, "M->") == 0)
        f_copy(prefix, cap, (genflags & 1) ? "M->" : "", cap, "");
      else
        f_copy(prefix, cap, (genflags & 2) ? aliaspart : "", cap, "");
      break;
  }
}

int f_genname(const fldinfo *fld, int genflags, const char *alias, int dialect, char *out,
              int cap) {
  char prefix[sizeof fld->name + 16];
  const char *fieldpart;
  int fieldlen;
  if (cap <= 0) return 0;
  f_fieldname(fld, genflags, alias, prefix, sizeof prefix, &fieldpart, &fieldlen);
  /* an override without an alias: Harbour takes the name alone */
  if (dialect == F_HARBOUR && strcmp(prefix, "->") == 0) prefix[0] = '\0';
  int pl = (int)strlen(prefix);
  if (pl > cap - 1) pl = cap - 1;
  if (fieldlen > cap - 1 - pl) fieldlen = cap - 1 - pl;
  memcpy(out, prefix, (size_t)pl);
  memcpy(out + pl, fieldpart, (size_t)fieldlen);
  out[pl + fieldlen] = '\0';
  return pl + fieldlen;
}

/* the length of v as f_onum writes it */
static int f_numlen(int v, int width) {
  int len = v < 0 ? 2 : 1;
  for (unsigned u = v < 0 ? 0u - (unsigned)v : (unsigned)v; u >= 10; u /= 10) len++;
  return len > width ? len : width;
}

/* "@ row, col SAY|GET name ", its length added to *n */
static void f_ohead(fmtout *o, const fldinfo *fld, int say, const char *name, int namelen,
                    int *n) {
  f_oat(o, fld->row, fld->col);
  f_owrite(o, say ? "SAY " : "GET ", 4);
  f_owrite(o, name, (size_t)namelen);
  f_ochar(o, ' ');
  *n += 2 + f_numlen(fld->row, 2) + 2 + f_numlen(fld->col, 2) + 1 + 4 + namelen + 1;
}

static void f_ofield(fmtout *o, const fldinfo *fld, const char *name) {
  int width = u_def.fmtwidth;
  int n = 0;

  f_ohead(o, fld, fld->action == 1, name, (int)strlen(name), &n);

  if (fld->opts) {
    int lowwritten = 0;
    int scroll = fld->displen != fld->len;
    for (int i = 0; i < S_NOPTS; i++) {
      const char *s = s_optstring(fld->opts, i);
      const char *k = f_keywords[i];
      int slen = (int)strlen(s);
      if (n + slen + (int)strlen(k) + 4 > width) {
        f_owrite(o, " ;\n    ", 7);
        n = 4;
      }
      if (i == S_OPTFUNCTION) {
        if (*s == '\0' && !scroll) continue;
        f_put(o, "FUNCTION ", &n);
        if (*s != '\0') {
          f_put(o, s, &n);
          f_put(o, scroll ? "+" : " ", &n);
        }
        if (scroll) {
          f_owrite(o, "\"S", 2);
          f_onum(o, fld->displen, 0);
          f_owrite(o, "\" ", 2);
          n += 2 + f_numlen(fld->displen, 0) + 2;
        }
      } else if (*s == '\0') {
        continue;
      } else if (i == S_OPTLOWRANGE) {
        f_put(o, "RANGE ", &n);
        f_put(o, s, &n);
        f_put(o, " ", &n);
        lowwritten = 1;
      } else if (i == S_OPTHIGHRANGE) {
        f_put(o, lowwritten ? "," : "RANGE ,", &n);
        f_put(o, s, &n);
        f_put(o, " ", &n);
      } else {
        f_put(o, k, &n);
        f_put(o, " ", &n);
        f_put(o, s, &n);
        f_put(o, " ", &n);
      }
    }
  } else if (fld->displen != fld->len) {
    f_owrite(o, "FUNCTION \"S", 11);
    f_onum(o, fld->displen, 0);
    f_ochar(o, '"');
  }
  f_ochar(o, '\n');
}

void f_fmtfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias) {
  char buf[512], name[F_NAMELEN];
  fmtout o = {fp, buf, 0, sizeof buf, -1};
  f_genname(fld, genflags, alias, F_DBASE, name, sizeof name);
  f_ofield(&o, fld, name);
  f_oflush(&o);
}

void f_fmttext(FILE *fp, int row, int from, int to, const char *line) {
  char buf[512];
  fmtout o = {fp, buf, 0, sizeof buf, -1};
  f_otext(&o, row, from, to, line);
  f_oflush(&o);
}

void f_fmtbox(FILE *fp, const boxinfo *box) {
  char buf[512];
  fmtout o = {fp, buf, 0, sizeof buf, -1};
  f_obox(&o, box);
  f_oflush(&o);
}

/* ---- the Harbour dialect ---------------------------------------------- */

const char *const f_dialects[] = {"dBASE", "Harbour", nullptr};

/* the error text of a failed valid check goes to the message row, below
** the design area; the read's own message row erases it again */

/* a text of at most cap - 1 characters, appended */
static void f_cat(char *out, int cap, const char *s) {
  size_t k = strlen(out);
  if ((int)k >= cap - 1) return;
  snprintf(out + k, (size_t)cap - k, "%s", s);
}

/* s without its leading and trailing blanks, into out */
static void f_trim(char *out, int cap, const char *s) {
  while (*s == ' ' || *s == '\t') s++;
  int n = (int)strlen(s);
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) n--;
  if (n > cap - 1) n = cap - 1;
  memcpy(out, s, (size_t)n);
  out[n] = '\0';
}

int f_hbliteral(char *out, int cap, const char *text, int n) {
  int dq = memchr(text, '"', (size_t)n) != nullptr;
  int sq = memchr(text, '\'', (size_t)n) != nullptr;
  int br = memchr(text, ']', (size_t)n) != nullptr;
  int k = 0;
  if (cap <= 0) return 0;
  out[0] = '\0';
  if (!dq || !sq || !br) {
    char open = !dq ? '"' : !sq ? '\'' : '[';
    char close = open == '[' ? ']' : open;
    if (n > cap - 3) n = cap - 3;
    if (n < 0) n = 0;
    out[k++] = open;
    memcpy(out + k, text, (size_t)n);
    k += n;
    out[k++] = close;
    out[k] = '\0';
    return k;
  }
  /* all three delimiters: runs without a double quote between double
  ** quotes, each double quote between single quotes, joined by + */
  for (int i = 0; i < n;) {
    int j = i;
    const char *piece;
    int plen;
    char dbl[] = "'\"'";
    if (text[i] == '"') {
      piece = dbl;
      plen = 3;
      j = i + 1;
    } else {
      while (j < n && text[j] != '"') j++;
      piece = nullptr;
      plen = j - i + 2;
    }
    int need = plen + (k ? 3 : 0);
    if (k + need >= cap) break;
    if (k) {
      memcpy(out + k, " + ", 3);
      k += 3;
    }
    if (piece) {
      memcpy(out + k, piece, 3);
      k += 3;
    } else {
      out[k++] = '"';
      memcpy(out + k, text + i, (size_t)(j - i));
      k += j - i;
      out[k++] = '"';
    }
    out[k] = '\0';
    i = j;
  }
  return k;
}

static void f_ohbtext(fmtout *o, int row, int from, int to, const char *line) {
  char lit[4 * S_COLS + 16];
  int first, last;
  if (!f_textspan(line, from, to, &first, &last)) return;
  int k = f_hbliteral(lit, sizeof lit, line + first, last - first + 1);
  f_oat(o, row, first);
  f_owrite(o, "SAY ", 4);
  f_owrite(o, lit, (size_t)k);
  f_ochar(o, '\n');
}

void f_hbtext(FILE *fp, int row, int from, int to, const char *line) {
  char buf[512];
  fmtout o = {fp, buf, 0, sizeof buf, -1};
  f_ohbtext(&o, row, from, to, line);
  f_oflush(&o);
}

/* the contents of a literal "..", '..' or [..] that holds no closing
** delimiter, or null when s is not one */
static const char *f_literal(const char *s, char *out, int cap) {
  size_t n = strlen(s);
  if (n < 2) return nullptr;
  char close = s[0] == '"' ? '"' : s[0] == '\'' ? '\'' : s[0] == '[' ? ']' : 0;
  if (!close || s[n - 1] != close) return nullptr;
  if (memchr(s + 1, close, n - 2)) return nullptr;
  f_trim(out, cap, "");
  if ((int)n - 2 > cap - 1) return nullptr;
  memcpy(out, s + 1, n - 2);
  out[n - 2] = '\0';
  return out;
}

/* function letters typed without quotes: no blank, quote, bracket,
** parenthesis or operator among them */
static int f_bareletters(const char *s) {
  if (!*s) return 0;
  for (; *s; s++)
    if (strchr(" \t\"'[]()+-*/,<>=$#", *s)) return 0;
  return 1;
}

/* the numeric types: a value carries its own width and decimals */
static int f_numtype(char t) { return t && strchr("NFIBYZ+^", t) != nullptr; }

/* the types whose text is as long as the value, not as the field */
static int f_varlentype(char t) { return t && strchr("MVQPWG", t) != nullptr; }

/* "999.99": w cells, d of them decimals when there is room for them */
static void f_numpicture(char *out, int cap, int w, int d) {
  char t[S_COLS + 3];
  if (w > S_COLS) w = S_COLS;
  if (d < 1 || w < d + 2) d = 0;
  int k = 0;
  t[k++] = '"';
  for (int i = 0; i < w; i++) t[k++] = d && i == w - d - 1 ? '.' : '9';
  t[k++] = '"';
  t[k] = '\0';
  snprintf(out, (size_t)cap, "%s", t);
}

/* The picture of a field: the user's picture with the function letters
** and the scroll width joined into its "@" part.  Literal parts merge
** into one literal ("@!S10 999"); an expression among them makes a
** concatenation instead. */
static void f_hbpicture(const fldinfo *fld, char *out, int cap) {
  char pic[S_OPTLEN + 1], fun[S_OPTLEN + 1];
  char plit[S_OPTLEN + 1], flit[S_OPTLEN + 1];
  char scroll[16] = "";
  out[0] = '\0';
  f_trim(pic, sizeof pic, fld->opts ? s_optstring(fld->opts, S_OPTPICTURE) : "");
  f_trim(fun, sizeof fun, fld->opts ? s_optstring(fld->opts, S_OPTFUNCTION) : "");
  if (f_numtype(fld->type)) {
    /* a number cannot scroll: one narrower than its field gets a
    ** template of its cells, with the table's decimals */
    if (fld->displen != fld->len && !*pic) {
      if (fld->dec == S_NODEC)
        f_warn(nullptr, fld, "no picture for %d cells: the table that defines it is not read",
               fld->displen);
      else
        f_numpicture(pic, sizeof pic, fld->displen, fld->dec);
    }
  } else if (fld->displen != fld->len || f_varlentype(fld->type)) {
    /* a memo's or a variable field's text is as long as it is, not as
    ** its field: Harbour shows all of it unless the picture says how
    ** many cells it has */
    snprintf(scroll, sizeof scroll, "S%d", fld->displen);
  }
  if (!*fun && !*scroll) {
    snprintf(out, (size_t)cap, "%s", pic);
    return;
  }
  const char *pl = *pic ? f_literal(pic, plit, sizeof plit) : "";
  const char *fl = *fun ? f_literal(fun, flit, sizeof flit) : "";
  if (!fl && f_bareletters(fun)) fl = fun;
  if (pl && fl) {
    char text[3 * S_OPTLEN + 32] = "@";
    const char *tpl = pl;
    if (*pl == '@') {
      /* the picture's own function letters come first */
      size_t k = strcspn(pl + 1, " ");
      size_t len = strlen(text);
      memcpy(text + len, pl + 1, k);
      text[len + k] = '\0';
      tpl = pl + 1 + k;
      if (*tpl == ' ') tpl++;
    }
    f_cat(text, sizeof text, fl);
    f_cat(text, sizeof text, scroll);
    if (*tpl) {
      f_cat(text, sizeof text, " ");
      f_cat(text, sizeof text, tpl);
    }
    f_hbliteral(out, cap, text, (int)strlen(text));
    return;
  }
  snprintf(out, (size_t)cap, "\"@\"");
  if (*fun) {
    f_cat(out, cap, " + ( ");
    f_cat(out, cap, fun);
    f_cat(out, cap, " )");
  }
  if (*scroll) {
    f_cat(out, cap, " + \"");
    f_cat(out, cap, scroll);
    f_cat(out, cap, "\"");
  }
  if (*pic) {
    f_cat(out, cap, " + \" \" + ( ");
    f_cat(out, cap, pic);
    f_cat(out, cap, " )");
  }
}

/* n characters of s, appended to a text of at most cap - 1 */
static void f_catn(char *out, int cap, const char *s, size_t n) {
  size_t k = strlen(out);
  if ((int)k >= cap - 1) return;
  if (n > (size_t)cap - 1 - k) n = (size_t)cap - 1 - k;
  memcpy(out + k, s, n);
  out[k + n] = '\0';
}

/* An expression with each dBASE date {mm/dd/yy} outside quotes written as
** CToD( "mm/dd/yy" ): in Harbour the braces would make an array.  Only
** digits with two separators between the braces are a date, so code
** blocks and arrays stay as they are. */
static void f_hbdates(char *out, int cap, const char *s) {
  out[0] = '\0';
  for (const char *p = s; *p;) {
    if (*p == '"' || *p == '\'') {
      const char *q = strchr(p + 1, *p);
      size_t n = q ? (size_t)(q - p) + 1 : strlen(p);
      f_catn(out, cap, p, n);
      p += n;
      continue;
    }
    if (*p == '{') {
      const char *q = p + 1;
      while (*q == ' ') q++;
      const char *from = q;
      int digits = 0, seps = 0;
      for (; isdigit((unsigned char)*q) || *q == '/' || *q == '.' || *q == '-'; q++)
        isdigit((unsigned char)*q) ? digits++ : seps++;
      const char *to = q;
      while (*q == ' ') q++;
      if (*q == '}' && digits > 0 && seps == 2) {
        f_cat(out, cap, "CToD( \"");
        f_catn(out, cap, from, (size_t)(to - from));
        f_cat(out, cap, "\" )");
        p = q + 1;
        continue;
      }
    }
    f_catn(out, cap, p, 1);
    p++;
  }
}

/* a bound that needs no parentheses after >= or <=: a literal, or a
** signed name or number (an alias arrow allowed) */
static int f_simplebound(const char *s) {
  char lit[S_OPTLEN + 1];
  if (f_literal(s, lit, sizeof lit)) return 1;
  if (*s == '-' || *s == '+') s++;
  if (!*s) return 0;
  while (*s) {
    if (isalnum((unsigned char)*s) || *s == '_' || *s == '.')
      s++;
    else if (s[0] == '-' && s[1] == '>')
      s += 2;
    else
      return 0;
  }
  return 1;
}

static void f_catbound(char *out, int cap, const char *var, const char *op,
                       const char *bound) {
  if (*out) f_cat(out, cap, " .AND. ");
  f_cat(out, cap, var);
  f_cat(out, cap, op);
  int simple = f_simplebound(bound);
  if (!simple) f_cat(out, cap, "( ");
  f_cat(out, cap, bound);
  if (!simple) f_cat(out, cap, " )");
}

/* one clause of a statement, broken onto a continuation line before it
** when it would pass the line width */
static void f_hbclause(fmtout *o, const char *kw, const char *text, int *n) {
  int len = (int)strlen(kw) + (int)strlen(text) + 2;
  if (*n + len > u_def.fmtwidth) {
    f_owrite(o, " ;\n    ", 7);
    *n = 4;
  }
  f_put(o, kw, n);
  if (*kw) f_put(o, " ", n);
  f_put(o, text, n);
  f_put(o, " ", n);
}

/* a clause Harbour has no place for: a comment line of its own */
static void f_hbkeep(fmtout *o, const char *kw, const char *text) {
  f_owrite(o, "* ", 2);
  f_oputs(o, kw);
  f_ochar(o, ' ');
  f_oputs(o, text);
  f_ochar(o, '\n');
}

/* an Other string that a SAY accepts */
static int f_saycolor(const char *s) {
  while (*s == ' ') s++;
  return strncasecmp(s, "COLOR", 5) == 0 || strncasecmp(s, "COLOUR", 6) == 0;
}

static void f_ohbfield(fmtout *o, const fldinfo *fld, const char *var) {
  char buf[4 * S_OPTLEN + 128];
  char opt[S_NOPTS][S_OPTLEN + 1];
  int n = 0;
  /* a value the driver sets, or a binary one, is shown and never read */
  int say = fld->action == 1 || s_typesayonly(fld->type);

  for (int i = 0; i < S_NOPTS; i++)
    f_trim(opt[i], sizeof opt[i], fld->opts ? s_optstring(fld->opts, i) : "");
  /* the checks of a GET, with dBASE dates in Harbour's form */
  char lo[3 * S_OPTLEN + 16], hi[3 * S_OPTLEN + 16], valid[3 * S_OPTLEN + 16],
      when[3 * S_OPTLEN + 16];
  f_hbdates(lo, sizeof lo, opt[S_OPTLOWRANGE]);
  f_hbdates(hi, sizeof hi, opt[S_OPTHIGHRANGE]);
  f_hbdates(valid, sizeof valid, opt[S_OPTVALID]);
  f_hbdates(when, sizeof when, opt[S_OPTWHEN]);

  f_ohead(o, fld, say, var, (int)strlen(var), &n);

  f_hbpicture(fld, buf, sizeof buf);
  if (*buf) f_hbclause(o, "PICTURE", buf, &n);

  /* the range, the valid check and the error text make one check */
  char cond[12 * S_OPTLEN + 256] = "";
  if (!say) {
    if (*lo) f_catbound(cond, sizeof cond, var, " >= ", lo);
    if (*hi) f_catbound(cond, sizeof cond, var, " <= ", hi);
    if (*valid) {
      if (*cond) f_cat(cond, sizeof cond, " .AND. ");
      f_cat(cond, sizeof cond, "( ");
      f_cat(cond, sizeof cond, valid);
      f_cat(cond, sizeof cond, " )");
    }
    if (*cond && *opt[S_OPTERROR]) {
      f_cat(cond, sizeof cond, F_HBERRHEAD);
      f_cat(cond, sizeof cond, opt[S_OPTERROR]);
      f_cat(cond, sizeof cond, F_HBERRTAIL);
    }
    if (*cond) f_hbclause(o, "VALID", cond, &n);
    if (*when) f_hbclause(o, "WHEN", when, &n);
    if (*opt[S_OPTMESSAGE]) f_hbclause(o, "MESSAGE", opt[S_OPTMESSAGE], &n);
  }
  for (int i = S_OPTOTHER1; i <= S_OPTOTHER3; i++)
    if (*opt[i] && (!say || f_saycolor(opt[i]))) f_hbclause(o, "", opt[i], &n);
  f_ochar(o, '\n');

  /* what Harbour cannot say here stays visible below the statement */
  if (say) {
    if (*opt[S_OPTLOWRANGE] || *opt[S_OPTHIGHRANGE]) {
      snprintf(buf, sizeof buf, "%s%s%s", opt[S_OPTLOWRANGE],
               *opt[S_OPTHIGHRANGE] ? " ," : "", opt[S_OPTHIGHRANGE]);
      f_hbkeep(o, "RANGE", buf);
    }
    if (*opt[S_OPTVALID]) f_hbkeep(o, "VALID", opt[S_OPTVALID]);
  }
  if (*opt[S_OPTERROR] && (say || !*cond)) f_hbkeep(o, "ERROR", opt[S_OPTERROR]);
  if (say && *opt[S_OPTWHEN]) f_hbkeep(o, "WHEN", opt[S_OPTWHEN]);
  if (*opt[S_OPTDEFAULT]) f_hbkeep(o, "DEFAULT", opt[S_OPTDEFAULT]);
  if (say && *opt[S_OPTMESSAGE]) f_hbkeep(o, "MESSAGE", opt[S_OPTMESSAGE]);
  for (int i = S_OPTOTHER1; i <= S_OPTOTHER3; i++)
    if (say && *opt[i] && !f_saycolor(opt[i])) f_hbkeep(o, "OTHER", opt[i]);
}

void f_hbfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias) {
  char buf[512], name[F_NAMELEN];
  fmtout o = {fp, buf, 0, sizeof buf, -1};
  f_genname(fld, genflags, alias, F_HARBOUR, name, sizeof name);
  f_ohbfield(&o, fld, name);
  f_oflush(&o);
}

void f_countmsg(char *out, int cap, const char *path, const fmtcount *c) {
  snprintf(out, (size_t)cap, "%s: %d page%s, %d field%s, %d box%s", path, c->pages,
           c->pages == 1 ? "" : "s", c->fields, c->fields == 1 ? "" : "s", c->boxes,
           c->boxes == 1 ? "" : "es");
}

#define F_RUN 0xFF /* in a stored row, a run of blanks; the next byte is its length */

/* A stored row expanded as s_expandline expands it, then blank-filled to
** its 80 columns: runs of text copied whole. */
static void f_expandrow(char *line, const char *src) {
  int o = 0;
  const unsigned char *s = (const unsigned char *)src;
  while (*s && o < S_COLS) {
    if (*s == F_RUN) {
      if (!s[1]) break;
      int run = s[1] < S_COLS - o ? s[1] : S_COLS - o;
      memset(line + o, ' ', (size_t)run);
      o += run;
      s += 2;
    } else {
      const char *e = strchr((const char *)s, F_RUN);
      size_t k = e ? (size_t)(e - (const char *)s) : strlen((const char *)s);
      if (k > (size_t)(S_COLS - o)) k = (size_t)(S_COLS - o);
      memcpy(line + o, s, k);
      o += (int)k;
      s += k;
    }
  }
  memset(line + o, ' ', (size_t)(S_COLS - o));
  line[S_COLS] = '\0';
}

/* ---- the dialects ----------------------------------------------------- */

/* What a file of one dialect writes around and for the statements of a
** screen: the lines that open the file, the start and end of each page,
** and the writers of a field (given the name f_genname built), of a piece
** of background text and of a box.  gets is the number of GET fields of
** the page. */
typedef struct fmtdialect {
  void (*open)(fmtout *o, const scrinfo *scr, int pages);
  void (*pagestart)(fmtout *o, const pageinfo *page, int p, int pages);
  void (*pageend)(fmtout *o, const pageinfo *page, int p, int pages, int gets);
  void (*field)(fmtout *o, const fldinfo *fld, const char *name);
  void (*text)(fmtout *o, int row, int from, int to, const char *line);
  /* n characters of text at row, col, blanks included, in colour color
  ** (an empty one: the standard colour) */
  void (*colortext)(fmtout *o, int row, int col, const char *text, int n, const char *color);
  void (*box)(fmtout *o, const boxinfo *box);
  void (*check)(const scrinfo *scr, int pages); /* warns of what it cannot say */
} fmtdialect;

static void f_noopen(fmtout *, const scrinfo *, int) {}
static void f_nopageend(fmtout *, const pageinfo *, int, int, int) {}

/* dBASE: READ between pages, nothing before the first or after the last */
static void f_dbpagestart(fmtout *o, const pageinfo *, int p, int) {
  if (p > 0) f_oputs(o, "READ\n");
}

/* Harbour: the top row is the design's, not the read's status; every
** page starts on a cleared screen and ends with its own wait */
static void f_hbopen(fmtout *o, const scrinfo *, int) { f_oputs(o, "SET SCOREBOARD OFF\n"); }

/* a page that shows over the one before is not cleared */
static void f_hbpagestart(fmtout *o, const pageinfo *page, int p, int) {
  if (!page->keep || p == 0) f_oputs(o, "CLS\n");
}

/* a page without a GET still waits for a key */
static void f_hbpageend(fmtout *o, const pageinfo *, int, int, int gets) {
  f_oputs(o, gets ? "READ MSG AT 24, 0, 79\n" : "Inkey( 0 )\n");
}

static void f_nocheck(const scrinfo *, int) {}

/* dBASE IV knows the types C N F D L M; fields of the others are
** written as they are, and the screen reports them once */
static void f_dbcheck(const scrinfo *scr, int pages) {
  char types[32] = "";
  for (int p = 0; p < pages; p++)
    for (const fldinfo *f = scr->pages[p].fields; f; f = f->next) {
      if (!f->type || strchr("CNFDLM", f->type) || strchr(types, f->type)) continue;
      size_t k = strlen(types);
      if (k + 1 < sizeof types) {
        types[k] = f->type;
        types[k + 1] = '\0';
      }
    }
  if (*types) f_warn(scr, nullptr, "fields of types dBASE IV lacks (%s), written as they are", types);
}

static void f_dbcolortext(fmtout *o, int row, int col, const char *text, int n,
                          const char *color) {
  f_oat(o, row, col);
  f_owrite(o, "SAY \"", 5);
  f_owrite(o, text, (size_t)n);
  f_ochar(o, '"');
  if (*color) {
    f_owrite(o, " COLOR \"", 8);
    f_oputs(o, color);
    f_ochar(o, '"');
  }
  f_ochar(o, '\n');
}

static void f_hbcolortext(fmtout *o, int row, int col, const char *text, int n,
                          const char *color) {
  char lit[4 * S_COLS + 16];
  f_oat(o, row, col);
  f_owrite(o, "SAY ", 4);
  f_owrite(o, lit, (size_t)f_hbliteral(lit, sizeof lit, text, n));
  if (*color) {
    f_owrite(o, " COLOR ", 7);
    f_owrite(o, lit, (size_t)f_hbliteral(lit, sizeof lit, color, (int)strlen(color)));
  }
  f_ochar(o, '\n');
}

static const fmtdialect f_dialect[] = {
    {f_noopen, f_dbpagestart, f_nopageend, f_ofield, f_otext, f_dbcolortext, f_obox,
     f_dbcheck},
    {f_hbopen, f_hbpagestart, f_hbpageend, f_ohbfield, f_ohbtext, f_hbcolortext, f_obox,
     f_nocheck},
};

/* Text of row r from column from to column to: the runs of a colour of
** their own as they stand, blanks included, with their colour; the rest
** as plain text. */
static void f_orowtext(fmtout *o, const fmtdialect *d, const pageinfo *page, int r, int from,
                       int to, const char *line) {
  int x = from;
  while (x < to) {
    const colspan *in = nullptr, *next = nullptr;
    for (const colspan *c = page->spans; c; c = c->next) {
      if (c->row != r || c->col + c->width <= x) continue;
      if (c->col <= x)
        in = c;
      else if (!next || c->col < next->col)
        next = c;
    }
    if (!in) {
      int e = next && next->col < to ? next->col : to;
      d->text(o, r, x, e, line);
      x = e;
      continue;
    }
    int e = in->col + in->width < to ? in->col + in->width : to;
    d->colortext(o, r, x, line + x, e - x, in->color);
    x = e;
  }
}

/* some text of the page lies on a line of one of its boxes */
static int f_textonframe(const pageinfo *page) {
  char line[S_COLS + 1];
  for (const txtline *t = page->texts; t; t = t->next) {
    s_expandline(line, t->text);
    size_t n = strlen(line);
    for (const boxinfo *b = page->boxes; b; b = b->next) {
      if (t->row < b->top || t->row > b->bottom) continue;
      for (int x = b->left; x <= b->right && x < (int)n; x++) {
        int edge = t->row == b->top || t->row == b->bottom || x == b->left || x == b->right;
        if (edge && line[x] != ' ') return 1;
      }
    }
  }
  for (const colspan *c = page->spans; c; c = c->next)
    for (const boxinfo *b = page->boxes; b; b = b->next) {
      if (c->row < b->top || c->row > b->bottom) continue;
      int edge = c->row == b->top || c->row == b->bottom;
      if (edge ? c->col <= b->right && c->col + c->width > b->left
               : (c->col <= b->left && c->col + c->width > b->left) ||
                     (c->col <= b->right && c->col + c->width > b->right))
        return 1;
    }
  return 0;
}

void f_fmtscreenas(FILE *fp, scrinfo *scr, int dialect, fmtcount *count) {
  const fmtdialect *d = &f_dialect[dialect == F_HARBOUR ? F_HARBOUR : F_DBASE];
  char buf[F_OUTBUF];
  /* a Harbour file may be UTF-8, and its first line says how it is
  ** encoded; a dBASE file is always in the project's page, as it is */
  int harbour = dialect == F_HARBOUR, utf8 = harbour && scr->fmtutf8;
  fmtout out = {fp, buf, 0, sizeof buf, utf8 ? p_codepage() : -1}, *o = &out;
  fmtcount c = {0, 0, 0};
  s_compressscreen();
  int pages = scr->pagecount > S_MAXPAGES ? S_MAXPAGES : scr->pagecount;
  d->check(scr, pages);
  char enc[80];
  if (harbour && f_encodingline(enc, sizeof enc, u_codepage, utf8) > 0) f_oputs(o, enc);
  d->open(o, scr, pages);
  for (int p = 0; p < pages; p++) {
    const pageinfo *page = &scr->pages[p];
    const txtline *txt = page->texts;
    const fldinfo *fld = page->fields;
    char line[S_COLS + 1], name[F_NAMELEN];
    int r;
    int gets = 0;
    d->pagestart(o, page, p, pages);
    /* Harbour: a page with text on a frame's line has its frames drawn
    ** first, so that the text shows over them, as in the design */
    int boxesfirst = dialect == F_HARBOUR && f_textonframe(page);
    for (const boxinfo *box = page->boxes; box && boxesfirst; box = box->next) {
      d->box(o, box);
      c.boxes++;
    }
    do {
      if (txt) {
        r = txt->row;
        f_expandrow(line, txt->text);
        txt = txt->next;
      } else {
        r = 25;
      }
      int col = 0;
      /* the fields above the text row, then those on it between its pieces */
      for (; fld && fld->row <= r; fld = fld->next) {
        if (fld->row == r) {
          f_orowtext(o, d, page, r, col, fld->col, line);
          col = fld->col + fld->displen;
        }
        f_genname(fld, scr->genflags, scr->alias, dialect, name, sizeof name);
        d->field(o, fld, name);
        if (fld->action != 1) gets++;
        c.fields++;
      }
      if (r < S_ROWS) f_orowtext(o, d, page, r, col, S_COLS, line);
    } while (r < S_ROWS);
    for (const boxinfo *box = page->boxes; box && !boxesfirst; box = box->next) {
      d->box(o, box);
      c.boxes++;
    }
    d->pageend(o, page, p, pages, gets);
    c.pages++;
  }
  f_oflush(o);
  if (count) *count = c;
}

void f_fmtscreen(FILE *fp, scrinfo *scr) { f_fmtscreenas(fp, scr, scr->dialect, nullptr); }
