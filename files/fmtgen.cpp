/*
** fmtgen.cpp
** Format-file generation: one .FMT file of @ statements per screen
** (background text as SAY of quoted text, fields as SAY or GET with
** their clauses, boxes as TO, READ between pages) in the dialect the
** screen has chosen.  Nothing here draws or asks: the commands that
** write the files are in cmd/filemenu.cpp.
*/
#include "files/fmtgen.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "design/alloc.h"
#include "design/config.h"
#include "design/control.h"
#include "design/field.h"
#include "design/picture.h"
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
  FILE *fp;     /* null: into the memory of the file being made */
  char *buf;
  size_t n, cap;
  int utf8page; /* the text's bytes go out as UTF-8 from this page; -1 as they are */
  int rows, cols; /* the size of the screen the statements are for */
  int msgs;       /* Harbour: the form shows messages on the row below it */
} fmtout;

/* an output to fp through buf, for a screen of rows x cols */
static fmtout f_out(FILE *fp, char *buf, size_t cap, int rows, int cols) {
  return fmtout{fp, buf, 0, cap, -1, rows, cols, 0};
}

/* The content of a file made in memory: kept from one file to the next,
** so that it grows once; a growth that fails marks it. */
static char *f_mem;
static size_t f_memlen, f_memcap;
static int f_memfailed;

static void f_memadd(const char *s, size_t len) {
  if (f_memfailed) return;
  if (len > f_memcap - f_memlen) {
    size_t cap = f_memcap ? f_memcap : 65536;
    while (cap - f_memlen < len && cap < ((size_t)-1) / 4) cap *= 2;
    char *p = cap - f_memlen >= len ? (char *)p_malloc(cap) : nullptr;
    if (!p) {
      f_memfailed = 1;
      return;
    }
    if (f_memlen) memcpy(p, f_mem, f_memlen);
    p_free(f_mem);
    f_mem = p;
    f_memcap = cap;
  }
  memcpy(f_mem + f_memlen, s, len);
  f_memlen += len;
}

/* bytes as they go to the file, or to memory */
static void f_oout(fmtout *o, const char *s, size_t len) {
  if (o->fp)
    fwrite(s, 1, len, o->fp);
  else
    f_memadd(s, len);
}

/* bytes to the file, in its encoding */
static void f_osend(fmtout *o, const char *s, size_t len) {
  if (o->utf8page < 0) {
    f_oout(o, s, len);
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
      f_oout(o, u, k);
      k = 0;
    }
  }
  f_oout(o, u, k);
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
  if (to > S_MAXCOLS) to = S_MAXCOLS;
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

/* a box, and its colour where it has one: as dBASE writes a colour
** between double quotes, or (hb) as a Harbour literal */
static void f_oboxin(fmtout *o, const boxinfo *box, int hb) {
  f_oat(o, box->top, box->left);
  f_owrite(o, "TO ", 3);
  f_onum(o, box->bottom, 2);
  f_owrite(o, ", ", 2);
  f_onum(o, box->right, 2);
  if (!box->color[0]) {
    f_oputs(o, box->style ? " DOUBLE\n" : " \n");
    return;
  }
  if (box->style) f_oputs(o, " DOUBLE");
  char lit[4 * S_COLORLEN + 16];
  int n = (int)strnlen(box->color, S_COLORLEN);
  if (hb)
    f_hbliteral(lit, (int)sizeof lit, box->color, n);
  else
    snprintf(lit, sizeof lit, "\"%.*s\"", n, box->color);
  f_oputs(o, " COLOR ");
  f_oputs(o, lit);
  f_ochar(o, '\n');
}

static void f_obox(fmtout *o, const boxinfo *box) { f_oboxin(o, box, 0); }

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
    int scroll = fld->displen < s_fullwidth(fld);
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

static void f_cat(char *out, int cap, const char *s);
static void f_catn(char *out, int cap, const char *s, size_t n);

void f_dbvalues(char *out, int cap, const char *var, const fldinfo *fld) {
  const fldctl *c = fld->ctl;
  int n = s_nvalues(c->values);
  if (fld->type != 'C') {
    snprintf(out, (size_t)cap, "%s >= 1 .AND. %s <= %d", var, var, n);
    return;
  }
  char v[S_VALUESLEN + 1], l[S_VALUESLEN + 1], list[2 * S_VALUESLEN + 4] = "|";
  for (int i = 0; s_value(c->values, i, v, sizeof v, l, sizeof l); i++) {
    f_catn(list, sizeof list, v, strlen(v));
    f_catn(list, sizeof list, "|", 1);
  }
  snprintf(out, (size_t)cap, "\"|\" + TRIM( %s ) + \"|\" $ \"%s\"", var, list);
}

void f_ctlnote(char *out, int cap, const fldinfo *fld, int lookup) {
  static const char *const words[] = {"", "CHECKBOX", "RADIOGROUP", "LISTBOX", "DROPDOWN",
                                      "PUSHBUTTON"};
  const fldctl *c = fld->ctl;
  char lit[2 * S_VALUESLEN + 8];
  out[0] = '\0';
  if (lookup) {
    snprintf(out, (size_t)cap, "* LOOKUP %s %s%s%s", c->lktable, c->lkkey, c->lkshow[0] ? " " : "",
             c->lkshow);
    return;
  }
  if (c->kind == S_CTLGET || c->kind >= S_NCTL) return;
  snprintf(out, (size_t)cap, "* CONTROL %s", words[c->kind]);
  if (c->values[0]) {
    f_hbliteral(lit, sizeof lit, c->values, (int)strlen(c->values));
    f_cat(out, cap, " VALUES ");
    f_cat(out, cap, lit);
  }
  if (c->caption[0]) {
    f_hbliteral(lit, sizeof lit, c->caption, (int)strlen(c->caption));
    f_cat(out, cap, " CAPTION ");
    f_cat(out, cap, lit);
  }
  if (c->kind == S_CTLBUTTON && c->action != S_BTNNONE)
    f_cat(out, cap, c->action == S_BTNSAVE ? " ACTION SAVE" : " ACTION LEAVE");
}

/* dBASE has no controls: a GET of one is a plain GET, its values checked
** by its VALID (after the field's own check), and comment lines below it
** say what it is, so that an import makes it again */
static void f_odbfield(fmtout *o, const fldinfo *fld, const char *name) {
  if (!s_isget(fld) || !fld->ctl || s_ctlempty(fld->ctl)) {
    f_ofield(o, fld, name);
    return;
  }
  char block[S_NOPTS * (S_OPTLEN + 1) + 4 * S_VALUESLEN + 64];
  char valid[3 * S_OPTLEN + 4 * S_VALUESLEN + 64] = "";
  int k = s_ctlkind(fld);
  if ((k == S_CTLRADIO || k == S_CTLLIST || k == S_CTLDROP) && fld->ctl->values[0]) {
    char check[4 * S_VALUESLEN + 64];
    f_dbvalues(check, sizeof check, name, fld);
    const char *own = fld->opts ? s_optstring(fld->opts, S_OPTVALID) : "";
    if (*own)
      snprintf(valid, sizeof valid, "( %s ) .AND. %s", own, check);
    else
      snprintf(valid, sizeof valid, "%s", check);
  }
  size_t at = 0;
  for (int i = 0; i < S_NOPTS; i++) {
    const char *str = i == S_OPTVALID && *valid ? valid : fld->opts ? s_optstring(fld->opts, i) : "";
    size_t len = strlen(str);
    memcpy(block + at, str, len + 1);
    at += len + 1;
  }
  fldinfo f = *fld;
  f.opts = at > S_NOPTS ? block : nullptr;
  f_ofield(o, &f, name);
  char note[3 * S_VALUESLEN + 64];
  f_ctlnote(note, sizeof note, fld, 0);
  if (*note) {
    f_oputs(o, note);
    f_ochar(o, '\n');
  }
  if (s_haslookup(fld)) {
    f_ctlnote(note, sizeof note, fld, 1);
    f_oputs(o, note);
    f_ochar(o, '\n');
  }
}

void f_fmtbox(FILE *fp, const boxinfo *box) {
  char buf[512];
  fmtout o = f_out(fp, buf, sizeof buf, S_DEFROWS, S_DEFCOLS);
  f_obox(&o, box);
  f_oflush(&o);
}

/* ---- the Harbour dialect ---------------------------------------------- */

const char *const f_dialects[] = {"dBASE", "Harbour", nullptr};

/* the error text of a failed valid check goes to the message row, below
** the design area; the read's own message row erases it again */

/* a text of at most cap - 1 characters, appended */
static void f_cat(char *out, int cap, const char *s) { f_catn(out, cap, s, strlen(s)); }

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
  char lit[4 * S_MAXCOLS + 16];
  int first, last;
  if (!f_textspan(line, from, to, &first, &last)) return;
  int k = f_hbliteral(lit, sizeof lit, line + first, last - first + 1);
  f_oat(o, row, first);
  f_owrite(o, "SAY ", 4);
  f_owrite(o, lit, (size_t)k);
  f_ochar(o, '\n');
}

/* n characters of s, appended to a text of at most cap - 1 */
static void f_catn(char *out, int cap, const char *s, size_t n) {
  size_t k = strlen(out);
  if ((int)k >= cap - 1) return;
  if (n > (size_t)cap - 1 - k) n = (size_t)cap - 1 - k;
  memcpy(out + k, s, n);
  out[k + n] = '\0';
}

/* The function letters of dBASE and of Harbour's GET, and those of
** Harbour's GET alone: the others would change the data or its display
** in another way there. */
#define F_DBLETTERS "ABCDEIJKLMRSTXZ!^$("
#define F_HBLETTERS "ABCDEKRSXZ!("

/* s is function letters as dBASE or Harbour reads them: letters of the set, S with
** its width, and after M (multiple choice) the list of choices */
static int f_isletters(const char *s) {
  if (!*s) return 0;
  for (; *s; s++) {
    int c = toupper((unsigned char)*s);
    if (c == 'M') return 1; /* the rest is the list */
    if (c == 'S') {
      while (isdigit((unsigned char)s[1])) s++;
      continue;
    }
    if (!strchr(F_DBLETTERS, c)) return 0;
  }
  return 1;
}

/* letters holds one that Harbour's GET does not define */
static int f_hblacks(const char *letters) {
  for (const char *s = letters; *s; s++) {
    int c = toupper((unsigned char)*s);
    if (c == 'M') return 1;
    if (c == 'S')
      while (isdigit((unsigned char)s[1])) s++;
    else if (!strchr(F_HBLETTERS, c))
      return 1;
  }
  return 0;
}

/* letters without the scroll width S<n>, and those Harbour lacks when
** hbonly; into out */
static void f_letters(char *out, int cap, const char *letters, int hbonly) {
  int k = 0;
  for (const char *s = letters; *s && k < cap - 1; s++) {
    int c = toupper((unsigned char)*s);
    if (c == 'M' && hbonly) break;
    if (c == 'S' && isdigit((unsigned char)s[1])) {
      while (isdigit((unsigned char)s[1])) s++;
      continue;
    }
    if (hbonly && !strchr(F_HBLETTERS, c)) continue;
    out[k++] = *s;
  }
  out[k] = '\0';
}

/* "999.99": w cells, d of them decimals when there is room for them */
static void f_numpicture(char *out, int cap, int w, int d) {
  char t[S_MAXCOLS + 3];
  if (w > S_MAXCOLS) w = S_MAXCOLS;
  if (d < 1 || w < d + 2) d = 0;
  int k = 0;
  t[k++] = '"';
  for (int i = 0; i < w; i++) t[k++] = d && i == w - d - 1 ? '.' : '9';
  t[k++] = '"';
  t[k] = '\0';
  snprintf(out, (size_t)cap, "%s", t);
}

/* The picture of a field: the user's picture with the function letters
** Harbour's GET knows and the scroll width joined into its "@" part.
** Literal parts merge into one literal ("@!S10 999"); an expression
** among them makes a concatenation instead.  A template with more
** positions than the field is cut to the field's, so that no value can be
** too wide to store; literals that R inserts are no positions. */
static void f_hbpicture(const fldinfo *fld, char *out, int cap) {
  char pic[S_OPTLEN + 1], fun[S_OPTLEN + 1];
  char plit[S_OPTLEN + 1], flit[S_OPTLEN + 1], fl2[S_OPTLEN + 1];
  char scroll[16] = "";
  out[0] = '\0';
  s_trimcopy(pic, sizeof pic, fld->opts ? s_optstring(fld->opts, S_OPTPICTURE) : "");
  s_trimcopy(fun, sizeof fun, fld->opts ? s_optstring(fld->opts, S_OPTFUNCTION) : "");
  if (s_numtype(fld->type)) {
    /* a number cannot scroll: one narrower than its field gets a
    ** template of its cells, with the table's decimals */
    if (fld->displen != fld->len && !*pic) {
      if (fld->dec == S_NODEC)
        f_warn(nullptr, fld, "no picture for %d cells: the table that defines it is not read",
               fld->displen);
      else
        f_numpicture(pic, sizeof pic, fld->displen, fld->dec);
    }
  } else if (fld->displen < s_fullwidth(fld) || s_varlentype(fld->type)) {
    /* a memo's or a variable field's text is as long as it is, not as
    ** its field: Harbour shows all of it unless the picture says how
    ** many cells it has */
    snprintf(scroll, sizeof scroll, "S%d", fld->displen);
  }
  const char *pl = *pic ? s_literal(pic, plit, sizeof plit) : "";
  const char *fl = *fun ? s_literal(fun, flit, sizeof flit) : "";
  if (!fl && f_isletters(fun)) fl = fun;
  if (fl && *fl) {
    /* the letters Harbour knows; the scroll width once, the design's
    ** when it has one */
    f_letters(fl2, sizeof fl2, fl, 1);
    if (!*scroll) {
      const char *sw = fl;
      for (; *sw; sw++)
        if (toupper((unsigned char)*sw) == 'S' && isdigit((unsigned char)sw[1])) break;
      if (*sw) {
        int n = 0;
        for (sw++; isdigit((unsigned char)*sw) && n < 1000; sw++) n = n * 10 + (*sw - '0');
        snprintf(scroll, sizeof scroll, "S%d", n);
      }
    }
    fl = fl2;
  }
  if (!*fun && !*scroll && (!pl || s_picpositions(fld) <= fld->len)) {
    out[0] = '\0';
    f_cat(out, cap, pic);
    return;
  }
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
    if (!strchr(text + 1, 'S') || *scroll == '\0') f_cat(text, sizeof text, scroll);
    if (*tpl) {
      /* inserted literals are shown, not stored: the positions count */
      int room = s_varlentype(fld->type) || fld->len <= 0 ? (int)strlen(tpl)
                 : s_picinserts(fld)                      ? s_templatecut(fld->type, fld->len, tpl)
                                                          : fld->len;
      if (text[1] != '\0') f_cat(text, sizeof text, " ");
      else text[0] = '\0'; /* no letters: the template alone */
      f_catn(text, sizeof text, tpl, strlen(tpl) < (size_t)room ? strlen(tpl) : (size_t)room);
    } else if (text[1] == '\0') {
      text[0] = '\0';
    }
    if (*text) f_hbliteral(out, cap, text, (int)strlen(text));
    return;
  }
  /* an expression among them: a concatenation */
  snprintf(out, (size_t)cap, "\"@\"");
  if (fl && *fl) {
    /* the letters Harbour knows, as a literal */
    char lit[S_OPTLEN + 4];
    f_hbliteral(lit, sizeof lit, fl, (int)strlen(fl));
    f_cat(out, cap, " + ( ");
    f_cat(out, cap, lit);
    f_cat(out, cap, " )");
  } else if (!fl) {
    /* an expression is joined whole */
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
  if (s_literal(s, lit, sizeof lit)) return 1;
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

void f_hbrangemsg(char *out, int cap, const char *lo, const char *hi) {
  if (*lo && *hi)
    snprintf(out, (size_t)cap,
             "\"Range: \" + AllTrim( hb_ValToStr( %s ) ) + \" to \" + AllTrim( hb_ValToStr( %s ) )",
             lo, hi);
  else if (*lo)
    snprintf(out, (size_t)cap, "\"Range: at least \" + AllTrim( hb_ValToStr( %s ) )", lo);
  else
    snprintf(out, (size_t)cap, "\"Range: at most \" + AllTrim( hb_ValToStr( %s ) )", hi);
}

/* the check of a value refused: " .OR. ( show why, .F. )" after cond */
static void f_catwhy(char *cond, int cap, const char *why, int rows, int cols) {
  char head[64], tail[64];
  snprintf(head, sizeof head, F_HBERRHEAD, rows);
  snprintf(tail, sizeof tail, F_HBERRTAIL, cols);
  f_cat(cond, cap, head);
  f_cat(cond, cap, why);
  f_cat(cond, cap, tail);
}

void f_hbcheck(char *cond, int cap, const char *var, const char *lo, const char *hi,
               const char *valid, const char *error, int rows, int cols) {
  cond[0] = '\0';
  char range[7 * S_OPTLEN + 80];
  range[0] = '\0';
  if (*lo || *hi) f_hbrangemsg(range, sizeof range, lo, hi);
  if ((*lo || *hi) && *valid && *error) {
    /* each part says its own reason: the range the range allowed, the
    ** check its error text */
    char bounds[7 * S_OPTLEN + 80];
    bounds[0] = '\0';
    if (*lo) f_catbound(bounds, sizeof bounds, var, " >= ", lo);
    if (*hi) f_catbound(bounds, sizeof bounds, var, " <= ", hi);
    f_cat(cond, cap, "( ");
    f_cat(cond, cap, bounds);
    f_catwhy(cond, cap, range, rows, cols);
    f_cat(cond, cap, " ) .AND. ( ( ");
    f_cat(cond, cap, valid);
    f_cat(cond, cap, " )");
    f_catwhy(cond, cap, error, rows, cols);
    f_cat(cond, cap, " )");
    return;
  }
  if (*lo) f_catbound(cond, cap, var, " >= ", lo);
  if (*hi) f_catbound(cond, cap, var, " <= ", hi);
  if (*valid) {
    if (*cond) f_cat(cond, cap, " .AND. ");
    f_cat(cond, cap, "( ");
    f_cat(cond, cap, valid);
    f_cat(cond, cap, " )");
  }
  /* a refused value says why, on the row below the screen: the error
  ** text, or the range allowed */
  if (*cond && *error)
    f_catwhy(cond, cap, error, rows, cols);
  else if (*range)
    f_catwhy(cond, cap, range, rows, cols);
}

/* A memo's GET edits its first line, padded to room for more text; what
** was typed is stored without its trailing blanks, the lines after the
** first kept, and only when it changed. */
void f_hbmemoblock(char *out, int cap, const char *var) {
  snprintf(out, (size_t)cap,
           "SEND block := {| x, h | h := iif( Chr( 10 ) $ %s, Left( %s, At( Chr( 10 ), %s ) - 1 ), "
           "%s ), h := iif( Right( h, 1 ) == Chr( 13 ), Left( h, Len( h ) - 1 ), h ), "
           "iif( x == NIL, PadR( h, Len( %s ) + 4000 ), iif( RTrim( x ) == RTrim( h ), , "
           "%s := RTrim( x ) + SubStr( %s, Len( h ) + 1 ) ) ) }",
           var, var, var, var, var, var, var);
}

/* The window a memo is edited in, for the file's window block: from the
** field's cell, at least 42 columns and 9 rows, moved back to stay on
** the design area; and the memo itself, read and written. */
void f_hbmemocargo(char *out, int cap, const char *var, const fldinfo *fld, int rows, int cols) {
  int w = fld->displen + 2 > 42 ? fld->displen + 2 : 42, h = 9;
  if (w > cols) w = cols;
  int t = fld->row, l = fld->col;
  if (t + h > rows) t = rows - h;
  if (l + w > cols) l = cols - w;
  if (t < 0) t = 0;
  if (l < 0) l = 0;
  snprintf(out, (size_t)cap,
           "SEND cargo := { %d, %d, %d, %d, {| x | iif( x == NIL, %s, %s := x ) } }", t, l,
           t + h - 1, l + w - 1, var, var);
}

/* a memo holding a line break opens its window when entered */
void f_hbmemowhen(char *out, int cap, const char *var, const fldinfo *) {
  snprintf(out, (size_t)cap,
           "( !( Chr( 10 ) $ %s ) .OR. Eval( __mvGet( \"TELAR_MW\" ), GetActive() ) )", var);
}

/* ---- controls ------------------------------------------------------------ */

/* piece appended to a statement, on a continuation line when it would
** pass the line width */
static void f_hbpiece(fmtout *o, const char *piece, int *n) {
  int len = (int)strlen(piece);
  if (*n + len + 2 > u_def.fmtwidth && *n > 4) {
    f_owrite(o, " ;\n    ", 7);
    *n = 4;
    if (*piece == ' ') piece++;
  }
  f_put(o, piece, n);
}

/* the literal of s */
static void f_lit(char *out, int cap, const char *s) { f_hbliteral(out, cap, s, (int)strlen(s)); }

void f_hblabel(char *out, int cap, const char *s) {
  /* Harbour expands "&name" inside a literal as a macro (and refuses one
  ** of a declared name): a literal ends after each '&' that a name
  ** follows, the rest joined to it */
  out[0] = '\0';
  int k = 0;
  const char *p = s;
  do {
    const char *amp = p;
    while (*amp && !(*amp == '&' && (isalnum((unsigned char)amp[1]) || amp[1] == '_'))) amp++;
    int n = (int)(amp - p) + (*amp ? 1 : 0);
    if (k && k < cap - 3) {
      memcpy(out + k, " + ", 3);
      k += 3;
    }
    if (k < cap) k += f_hbliteral(out + k, cap - k, p, n);
    p += n;
  } while (*p);
}

/* a value of a character field as the field holds it: padded to its length */
static void f_padvalue(char *out, int cap, const char *v, int len) {
  char pad[S_MAXCOLS * 2 + 1];
  int n = (int)strlen(v);
  if (len > (int)sizeof pad - 1) len = (int)sizeof pad - 1;
  if (n > len) n = len;
  memcpy(pad, v, (size_t)n);
  memset(pad + n, ' ', (size_t)(len - n));
  pad[len] = '\0';
  f_lit(out, cap, pad);
}

/* the last row of a drop-down list's frame when it is open: below its
** own row, as many values as it shows, kept on the screen */
static int f_dropbottom(const fldinfo *fld, int rows) {
  int k = s_haslookup(fld) ? S_LOOKROWS : s_nvalues(fld->ctl->values);
  if (k > S_VISIBLE) k = S_VISIBLE;
  if (k < 1) k = 1;
  int b = fld->row + k + 2;
  if (b > rows - 1) b = rows - 1;
  if (b < fld->row + 2) b = fld->row + 2;
  return b;
}

int f_hblookupargs(char *out, int cap, const fldinfo *fld) {
  const fldctl *c = fld->ctl;
  char t[32], k[32], sh[32];
  f_lit(t, sizeof t, c->lktable);
  f_lit(k, sizeof k, c->lkkey);
  f_lit(sh, sizeof sh, c->lkshow);
  int w = s_ctlkind(fld) == S_CTLGET ? fld->displen + 1 : 0;
  if (s_ctlkind(fld) == S_CTLGET)
    return snprintf(out, (size_t)cap, "%s, %s, %s, %d, %d", t, k, sh, fld->row, fld->col + w);
  return snprintf(out, (size_t)cap, "%s, %s, %s, %d", t, k, sh, fld->len);
}

/* "@ row, col GET var" and the clauses of its control, written when the
** field's control is not a plain GET; its length is added to *n */
static void f_ohbcontrol(fmtout *o, const fldinfo *fld, const char *var, int *n) {
  const fldctl *c = fld->ctl;
  int kind = c->kind, w = s_fldwidth(fld), h = s_fldheight(fld);
  int num = fld->type != 'C';
  char buf[2048], lit[4 * S_VALUESLEN + 16], lv[2 * S_MAXCOLS + 8];
  char v[S_VALUESLEN + 1], l[S_VALUESLEN + 1];
  if (kind == S_CTLRADIO || kind == S_CTLLIST || kind == S_CTLDROP) {
    /* a group or a list: the corners of its frame */
    int b = kind == S_CTLDROP ? f_dropbottom(fld, o->rows) : fld->row + h - 1;
    snprintf(buf, sizeof buf, "@ %02d, %02d, %02d, %02d ", fld->row, fld->col, b, fld->col + w - 1);
    f_put(o, buf, n);
  } else {
    f_oat(o, fld->row, fld->col);
    *n += 2 + f_numlen(fld->row, 2) + 2 + f_numlen(fld->col, 2) + 1;
  }
  f_put(o, "GET ", n);
  f_put(o, var, n);
  switch (kind) {
    case S_CTLCHECK: f_put(o, " CHECKBOX", n); break;
    case S_CTLRADIO:
      f_put(o, " RADIOGROUP {", n);
      for (int i = 0; s_value(c->values, i, v, sizeof v, l, sizeof l); i++) {
        f_hblabel(lit, sizeof lit, l);
        if (num)
          snprintf(buf, sizeof buf, " RadioButto( %02d, %02d, %s )", fld->row + 1 + i, fld->col + 2, lit);
        else {
          f_padvalue(lv, sizeof lv, v, fld->len);
          snprintf(buf, sizeof buf, " RadioButto( %02d, %02d, %s, %s )", fld->row + 1 + i,
                   fld->col + 2, lit, lv);
        }
        if (s_nvalues(c->values) > i + 1) f_cat(buf, sizeof buf, ",");
        f_hbpiece(o, buf, n);
      }
      f_hbpiece(o, " }", n);
      break;
    case S_CTLLIST:
    case S_CTLDROP:
      f_put(o, " LISTBOX", n);
      if (s_haslookup(fld)) {
        char args[128];
        f_hblookupargs(args, sizeof args, fld);
        snprintf(buf, sizeof buf, " Eval( __mvGet( \"TELAR_LI\" ), %s )", args);
        f_hbpiece(o, buf, n);
      } else {
        f_hbpiece(o, " {", n);
        for (int i = 0; s_value(c->values, i, v, sizeof v, l, sizeof l); i++) {
          /* a list shows its items as they are: no hot letter, so no mark */
          char plain[S_VALUESLEN + 1];
          s_plainlabel(plain, sizeof plain, l);
          f_lit(lit, sizeof lit, plain);
          /* a numeric field stores the item's number, a character one its value */
          if (num) {
            snprintf(buf, sizeof buf, " %s", lit);
          } else {
            f_padvalue(lv, sizeof lv, v, fld->len);
            snprintf(buf, sizeof buf, " { %s, %s }", lit, lv);
          }
          if (s_nvalues(c->values) > i + 1) f_cat(buf, sizeof buf, ",");
          f_hbpiece(o, buf, n);
        }
        f_hbpiece(o, " }", n);
      }
      if (kind == S_CTLDROP) f_hbpiece(o, " DROPDOWN", n);
      break;
    case S_CTLBUTTON: f_put(o, " PUSHBUTTON", n); break;
    default: break;
  }
  if (c->caption[0] && kind != S_CTLLIST && kind != S_CTLDROP) {
    f_hblabel(lit, sizeof lit, c->caption);
    snprintf(buf, sizeof buf, " CAPTION %s", lit);
    f_hbpiece(o, buf, n);
  }
  if (kind == S_CTLBUTTON && c->action != S_BTNNONE)
    f_hbpiece(o, c->action == S_BTNSAVE ? " STATE {|| hb_keyPut( K_CTRL_W ) }"
                                        : " STATE {|| hb_keyPut( K_ESC ) }", n);
  f_put(o, " ", n);
}

static void f_ohbfield(fmtout *o, const fldinfo *fld, const char *var) {
  char buf[4 * S_OPTLEN + 128];
  char opt[S_NOPTS][S_OPTLEN + 1];
  int n = 0;
  /* a value the driver sets, or a binary one, is shown and never read */
  int say = fld->action == 1 || s_typesayonly(fld->type);
  int memo = fld->type == 'M' && !say;

  for (int i = 0; i < S_NOPTS; i++)
    if (fld->opts)
      s_trimcopy(opt[i], sizeof opt[i], s_optstring(fld->opts, i));
    else
      opt[i][0] = '\0';
  /* the checks of a GET, with dBASE dates in Harbour's form */
  char lo[3 * S_OPTLEN + 16], hi[3 * S_OPTLEN + 16], valid[3 * S_OPTLEN + 16],
      when[3 * S_OPTLEN + 16];
  f_hbdates(lo, sizeof lo, opt[S_OPTLOWRANGE]);
  f_hbdates(hi, sizeof hi, opt[S_OPTHIGHRANGE]);
  f_hbdates(valid, sizeof valid, opt[S_OPTVALID]);
  f_hbdates(when, sizeof when, opt[S_OPTWHEN]);

  int kind = say ? S_CTLGET : s_ctlkind(fld);
  int lookup = !say && s_haslookup(fld) && kind == S_CTLGET;
  if (kind != S_CTLGET) {
    /* a control has no picture, nor a memo window */
    f_ohbcontrol(o, fld, var, &n);
    memo = 0;
  } else {
    f_ohead(o, fld, say, var, (int)strlen(var), &n);
    f_hbpicture(fld, buf, sizeof buf);
    if (*buf) f_hbclause(o, "PICTURE", buf, &n);
  }

  /* the range, the valid check and the error text make one check */
  char cond[12 * S_OPTLEN + 256];
  cond[0] = '\0';
  if (!say) {
    f_hbcheck(cond, sizeof cond, var, lo, hi, valid, opt[S_OPTERROR], o->rows, o->cols);
    if (lookup) {
      /* the value looked up first; the checks of the field's own after it */
      char args[128], lk[sizeof cond + 200];
      f_hblookupargs(args, sizeof args, fld);
      snprintf(lk, sizeof lk, "Eval( __mvGet( \"TELAR_LK\" ), GetActive(), %s )%s%s", args,
               *cond ? " .AND. " : "", cond);
      f_hbclause(o, "VALID", lk, &n);
    } else if (*cond) {
      f_hbclause(o, "VALID", cond, &n);
    }
    /* a memo of more than one line is edited in a window */
    char whenall[sizeof when + 540];
    whenall[0] = '\0';
    if (memo) {
      char mw[512];
      f_hbmemowhen(mw, sizeof mw, var, fld);
      if (*when) {
        f_cat(whenall, sizeof whenall, "( ");
        f_cat(whenall, sizeof whenall, when);
        f_cat(whenall, sizeof whenall, " ) .AND. ");
      }
      f_cat(whenall, sizeof whenall, mw);
    } else {
      f_cat(whenall, sizeof whenall, when);
    }
    if (*whenall) f_hbclause(o, "WHEN", whenall, &n);
    if (*opt[S_OPTMESSAGE]) f_hbclause(o, "MESSAGE", opt[S_OPTMESSAGE], &n);
  }
  for (int i = S_OPTOTHER1; i <= S_OPTOTHER3; i++)
    if (*opt[i] && (!say || f_saycolor(opt[i]))) f_hbclause(o, "", opt[i], &n);
  /* a memo: its window, and its first line edited in the GET */
  if (memo) {
    char mb[512];
    f_hbmemocargo(mb, sizeof mb, var, fld, o->rows, o->cols);
    f_hbclause(o, "", mb, &n);
    f_hbmemoblock(mb, sizeof mb, var);
    f_hbclause(o, "", mb, &n);
  }
  f_ochar(o, '\n');
  /* the field a lookup shows, for the value the form starts with */
  if (lookup && fld->ctl->lkshow[0]) {
    char args[128];
    f_hblookupargs(args, sizeof args, fld);
    f_oputs(o, "Eval( __mvGet( \"TELAR_LS\" ), ");
    f_oputs(o, var);
    f_oputs(o, ", ");
    f_oputs(o, args);
    f_oputs(o, " )\n");
  }
  /* a control shows no picture: kept below it */
  if (kind != S_CTLGET) {
    if (*opt[S_OPTPICTURE]) f_hbkeep(o, "PICTURE", opt[S_OPTPICTURE]);
    if (*opt[S_OPTFUNCTION]) f_hbkeep(o, "FUNCTION", opt[S_OPTFUNCTION]);
  }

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
  /* function letters Harbour's GET lacks: the whole function as typed */
  if (*opt[S_OPTFUNCTION] && kind == S_CTLGET) {
    char lit[S_OPTLEN + 1];
    const char *fl = s_literal(opt[S_OPTFUNCTION], lit, sizeof lit);
    if (!fl && f_isletters(opt[S_OPTFUNCTION])) fl = opt[S_OPTFUNCTION];
    if (fl && f_hblacks(fl)) f_hbkeep(o, "FUNCTION", opt[S_OPTFUNCTION]);
  }
  if (say && *opt[S_OPTMESSAGE]) f_hbkeep(o, "MESSAGE", opt[S_OPTMESSAGE]);
  for (int i = S_OPTOTHER1; i <= S_OPTOTHER3; i++)
    if (say && *opt[i] && !f_saycolor(opt[i])) f_hbkeep(o, "OTHER", opt[i]);
}

void f_countmsg(char *out, int cap, const char *path, const fmtcount *c) {
  snprintf(out, (size_t)cap, "%s: %d page%s, %d field%s, %d box%s", path, c->pages,
           c->pages == 1 ? "" : "s", c->fields, c->fields == 1 ? "" : "s", c->boxes,
           c->boxes == 1 ? "" : "es");
}

#define F_RUN 0xFF /* in a stored row, a run of blanks; the next byte is its length */

/* A stored row expanded as s_expandline expands it, then blank-filled to
** the width of its screen, cols: runs of text copied whole. */
static void f_expandrow(char *line, const char *src, int cols) {
  int o = 0;
  const unsigned char *s = (const unsigned char *)src;
  while (*s && o < cols) {
    if (*s == F_RUN) {
      if (!s[1]) break;
      int run = s[1] < cols - o ? s[1] : cols - o;
      memset(line + o, ' ', (size_t)run);
      o += run;
      s += 2;
    } else {
      const char *e = strchr((const char *)s, F_RUN);
      size_t k = e ? (size_t)(e - (const char *)s) : strlen((const char *)s);
      if (k > (size_t)(cols - o)) k = (size_t)(cols - o);
      memcpy(line + o, s, k);
      o += (int)k;
      s += k;
    }
  }
  memset(line + o, ' ', (size_t)(cols - o));
  line[cols] = '\0';
}

/* ---- the dialects ----------------------------------------------------- */

/* What a file of one dialect writes around and for the statements of a
** screen: the lines that open and close the file, the start and end of
** each page, and the writers of a field (given the name f_genname built),
** of a piece of background text and of a box.  pages is the number of
** pages written; gets the number of GET fields of the page. */
typedef struct fmtdialect {
  void (*open)(fmtout *o, const scrinfo *scr, int pages);
  void (*close)(fmtout *o, const scrinfo *scr, int pages);
  void (*pagestart)(fmtout *o, const pageinfo *page, int p, int pages);
  void (*pageend)(fmtout *o, const scrinfo *scr, int p, int pages, int gets);
  void (*field)(fmtout *o, const fldinfo *fld, const char *name);
  void (*text)(fmtout *o, int row, int from, int to, const char *line);
  /* n characters of text at row, col, blanks included, in colour color
  ** (an empty one: the standard colour) */
  void (*colortext)(fmtout *o, int row, int col, const char *text, int n, const char *color);
  void (*box)(fmtout *o, const boxinfo *box);
  void (*check)(const scrinfo *scr, int pages); /* warns of what it cannot say */
  int trimpages; /* trailing empty pages are left out */
} fmtdialect;

static void f_nofile(fmtout *, const scrinfo *, int) {}
static void f_nopageend(fmtout *, const scrinfo *, int, int, int) {}

static int f_largescreen(const scrinfo *scr) {
  return scr->rows > S_DEFROWS || scr->cols > S_DEFCOLS;
}

/* dBASE: READ between pages, nothing before the first or after the last */
static void f_dbpagestart(fmtout *o, const pageinfo *, int p, int) {
  if (p > 0) f_oputs(o, "READ\n");
}

/* Harbour.  The top row is the design's, not the read's status: the
** scoreboard is off while the form runs, and put back as it was after
** it.  A form of several pages is a loop per page, the next page nested
** in it; LastKey() says how a page was left: PgUp goes back (the first
** page stays), Esc and Ctrl-W leave the form, any other way goes on.  A
** page that PgUp left ends its loop, so the page before runs again.  A
** page that keeps the one before is not cleared: entered going on, it
** keeps the screen as it was (a stack of them); entered by PgUp, it puts
** that screen back; left by PgUp, it drops it. */
enum {
  F_HBINKEYCH, F_HBPRIVATE, F_HBSAVE, F_HBRESTORE, F_HBDO, F_HBIFPGUP, F_HBIFLEAVE,
  F_HBIFNOTPGUP, F_HBLOOP, F_HBEXIT, F_HBENDIF, F_HBENDDO, F_HBKSPRIVATE, F_HBKSINIT, F_HBELSE,
  F_HBKSREST, F_HBKSSAVE, F_HBKSPOP, F_HBUNUSED, F_HBMWPRIVATE, F_HBMWINIT, F_HBMKPRIVATE,
  F_HBMKINIT, F_HBMKREST, F_HBLOPRIVATE, F_HBLOINIT, F_HBLUPRIVATE, F_HBLUINIT, F_HBLVPRIVATE,
  F_HBLMPRIVATE, F_HBLMINIT, F_HBLFPRIVATE, F_HBLFINIT, F_HBLKPRIVATE, F_HBLKINIT, F_HBLSPRIVATE,
  F_HBLSINIT, F_HBLWPRIVATE, F_HBLAPRIVATE, F_HBLAINIT, F_HBLIPRIVATE, F_HBLIINIT, F_HBLOCLOSE
};
static const char *const f_hbcontrol[] = {
    "#include \"inkey.ch\"",
    "__mvPrivate( \"TELAR_SB\" )",
    "__mvPut( \"TELAR_SB\", Set( _SET_SCOREBOARD, .F. ) )",
    "Set( _SET_SCOREBOARD, __mvGet( \"TELAR_SB\" ) )",
    "DO WHILE .T.",
    "IF LastKey() == K_PGUP",
    "IF LastKey() == K_ESC .OR. LastKey() == K_CTRL_W",
    "IF LastKey() != K_PGUP",
    "LOOP",
    "EXIT",
    "ENDIF",
    "ENDDO",
    "__mvPrivate( \"TELAR_KS\" )",
    "__mvPut( \"TELAR_KS\", {} )",
    "ELSE",
    "RestScreen( 0, 0, MaxRow(), MaxCol(), ATail( __mvGet( \"TELAR_KS\" ) ) )",
    "AAdd( __mvGet( \"TELAR_KS\" ), SaveScreen( 0, 0, MaxRow(), MaxCol() ) )",
    "ASize( __mvGet( \"TELAR_KS\" ), Len( __mvGet( \"TELAR_KS\" ) ) - 1 )",
    "HB_SYMBOL_UNUSED( GetList )",
    /* a memo's window: Ctrl-W keeps the edit, Esc drops it, and either
    ** goes back to the GET; the editor's soft breaks (141, 10) where it
    ** wrapped a line are taken out, lines end in CR LF, as memos hold them */
    "__mvPrivate( \"TELAR_MW\" )",
    "__mvPut( \"TELAR_MW\", {| g, c, s, m, k | c := g:cargo, "
    "s := SaveScreen( c[ 1 ], c[ 2 ], c[ 3 ], c[ 4 ] ), DispBox( c[ 1 ], c[ 2 ], c[ 3 ], c[ 4 ], 1 ), "
    "k := SetKey( K_CTRL_PGDN, NIL ), "
    "m := MemoEdit( Eval( c[ 5 ] ), c[ 1 ] + 1, c[ 2 ] + 1, c[ 3 ] - 1, c[ 4 ] - 1, .T. ), "
    "SetKey( K_CTRL_PGDN, k ), "
    "m := StrTran( StrTran( StrTran( m, Chr( 141 ) + Chr( 10 ) ), Chr( 13 ) + Chr( 10 ), Chr( 10 ) ), "
    "Chr( 10 ), Chr( 13 ) + Chr( 10 ) ), "
    "iif( LastKey() == K_ESC .OR. m == Eval( c[ 5 ] ), , Eval( c[ 5 ], m ) ), "
    "RestScreen( c[ 1 ], c[ 2 ], c[ 3 ], c[ 4 ], s ), g:updateBuffer(), g:display(), .T. } )",
    /* Ctrl-PgDn on a memo opens its window, as the form's key */
    "__mvPrivate( \"TELAR_MK\" )",
    "__mvPut( \"TELAR_MK\", SetKey( K_CTRL_PGDN, {|| iif( GetActive() != NIL .AND. "
    "HB_ISARRAY( GetActive():cargo ), Eval( __mvGet( \"TELAR_MW\" ), GetActive() ), .T. ) } ) )",
    "SetKey( K_CTRL_PGDN, __mvGet( \"TELAR_MK\" ) )",
    /* Lookups.  The tables the form opens itself, closed after it */
    "__mvPrivate( \"TELAR_LO\" )",
    "__mvPut( \"TELAR_LO\", {} )",
    /* a table opened when first needed, shared and read-only, in an area of
    ** its own; an order of its own on the key field, where it has one (a
    ** block inside a block cannot see the outer one's parameters: what it
    ** needs it is handed, or finds in a private) */
    "__mvPrivate( \"TELAR_LU\" )",
    "__mvPut( \"TELAR_LU\", {| t, k, a | iif( Select( t ) == 0, ( a := Select(), "
    "dbUseArea( .T., NIL, t, t, .T., .T. ), AAdd( __mvGet( \"TELAR_LO\" ), t ), dbSelectArea( a ) ), ), "
    "( t )->( AEval( AFill( Array( ordCount() ), k ), {| x, i | "
    "iif( Upper( AllTrim( ordKey( i ) ) ) == Upper( x ), ordSetFocus( i ), ) } ) ), .T. } )",
    /* the record whose key is v: sought through that order, else by a
    ** scan; not found, the table stands at its end (blank fields) */
    "__mvPrivate( \"TELAR_LV\" )",
    "__mvPrivate( \"TELAR_LM\" )",
    "__mvPut( \"TELAR_LM\", {| a | a := __mvGet( \"TELAR_LV\" ), iif( ValType( a[ 2 ] ) == \"C\", "
    "RTrim( FieldGet( a[ 1 ] ) ) == RTrim( a[ 2 ] ), FieldGet( a[ 1 ] ) == a[ 2 ] ) } )",
    "__mvPrivate( \"TELAR_LF\" )",
    "__mvPut( \"TELAR_LF\", {| t, k, v | __mvPut( \"TELAR_LV\", { ( t )->( FieldPos( k ) ), v } ), "
    "( t )->( iif( Upper( AllTrim( ordKey() ) ) == Upper( k ), "
    "dbSeek( iif( ValType( v ) == \"C\", RTrim( v ), v ) ), "
    "( dbGoTop(), __dbLocate( __mvGet( \"TELAR_LM\" ) ) ) ) ), "
    "iif( ( t )->( Found() .AND. Eval( __mvGet( \"TELAR_LM\" ) ) ), .T., "
    "( ( t )->( dbGoTo( LastRec() + 1 ) ), .F. ) ) } )",
    /* the valid check of a GET with a lookup: a value not found opens a
    ** pick list of the table (its browse), where Enter takes the key; the
    ** field shown stands beside the GET */
    "__mvPrivate( \"TELAR_LK\" )",
    "__mvPut( \"TELAR_LK\", {| g, t, k, s, r, c, ok, w, y, x | Eval( __mvGet( \"TELAR_LU\" ), t, k ), "
    "ok := Eval( __mvGet( \"TELAR_LF\" ), t, k, g:varGet() ), iif( ok, , ( "
    "y := Max( 0, Min( r + 1, MaxRow() - 12 ) ), x := Max( 0, Min( c, MaxCol() - 50 ) ), "
    "w := SaveScreen( y, x, y + 12, x + 50 ), DispBox( y, x, y + 12, x + 50, 1 ), "
    "( t )->( dbGoTop(), dbEdit( y + 1, x + 1, y + 11, x + 49, iif( Empty( s ), { k }, { k, s } ) ) ), "
    "RestScreen( y, x, y + 12, x + 50, w ), iif( LastKey() == K_ENTER .AND. !( t )->( Eof() ), "
    "( g:varPut( iif( ValType( g:varGet() ) == \"C\", PadR( ( t )->( FieldGet( FieldPos( k ) ) ), "
    "Len( g:varGet() ) ), ( t )->( FieldGet( FieldPos( k ) ) ) ) ), g:updateBuffer(), ok := .T. ), "
    "( t )->( dbGoTo( LastRec() + 1 ) ) ) ) ), iif( Empty( s ), , "
    "hb_DispOutAt( r, c, ( t )->( FieldGet( FieldPos( s ) ) ) ) ), ok } )",
    /* the field shown for the value the form starts with */
    "__mvPrivate( \"TELAR_LS\" )",
    "__mvPut( \"TELAR_LS\", {| v, t, k, s, r, c | Eval( __mvGet( \"TELAR_LU\" ), t, k ), "
    "Eval( __mvGet( \"TELAR_LF\" ), t, k, v ), hb_DispOutAt( r, c, ( t )->( FieldGet( FieldPos( s ) ) ) ) } )",
    /* the items of a list of a lookup table: the field shown, the key as
    ** wide as the GET */
    "__mvPrivate( \"TELAR_LW\" )",
    "__mvPrivate( \"TELAR_LA\" )",
    "__mvPut( \"TELAR_LA\", {| a | a := __mvGet( \"TELAR_LW\" ), AAdd( a[ 4 ], { "
    "iif( Empty( a[ 2 ] ), FieldGet( FieldPos( a[ 1 ] ) ), FieldGet( FieldPos( a[ 2 ] ) ) ), "
    "PadR( FieldGet( FieldPos( a[ 1 ] ) ), a[ 3 ] ) } ) } )",
    "__mvPrivate( \"TELAR_LI\" )",
    "__mvPut( \"TELAR_LI\", {| t, k, s, n | Eval( __mvGet( \"TELAR_LU\" ), t, k ), "
    "__mvPut( \"TELAR_LW\", { k, s, n, {} } ), ( t )->( dbGoTop(), dbEval( __mvGet( \"TELAR_LA\" ) ) ), "
    "__mvGet( \"TELAR_LW\" )[ 4 ] } )",
    "AEval( __mvGet( \"TELAR_LO\" ), {| t | ( t )->( dbCloseArea() ) } )",
    nullptr};

int f_hbiscontrol(const char *stmt) {
  while (*stmt == ' ' || *stmt == '\t') stmt++;
  /* the size a screen larger than 24 x 80 asks for, and the end of the
  ** form when it cannot have it */
  int r, c, r1, c1, r2, c2, used = -1;
  if (sscanf(stmt, "IF ( MaxRow() >= %d .AND. MaxCol() >= %d ) .OR. ( SetMode( %d, %d ) .AND. "
             "MaxRow() >= %d .AND. MaxCol() >= %d )%n", &r, &c, &r1, &c1, &r2, &c2, &used) == 6 &&
      used > 0 && stmt[used + strspn(stmt + used, " \t\r")] == '\0')
    return 1;
  /* as files of earlier versions ask for it */
  used = -1;
  if (sscanf(stmt, "IF ( MaxRow() >= %d .AND. MaxCol() >= %d ) .OR. SetMode( %d, %d )%n", &r, &c,
             &r1, &c1, &used) == 4 && used > 0 && stmt[used + strspn(stmt + used, " \t\r")] == '\0')
    return 1;
  static const char *const sizelines[] = {"ELSE", "KEYBOARD Chr( 27 )", "Inkey()", nullptr};
  if (strncmp(stmt, "Alert( \"This form needs a screen of ", 36) == 0) return 1;
  for (int i = 0; sizelines[i]; i++)
    if (strncmp(stmt, sizelines[i], strlen(sizelines[i])) == 0 &&
        stmt[strlen(sizelines[i]) + strspn(stmt + strlen(sizelines[i]), " \t\r")] == '\0')
      return 1;
  size_t n = strlen(stmt);
  while (n > 0 && (stmt[n - 1] == ' ' || stmt[n - 1] == '\t' || stmt[n - 1] == '\r')) n--;
  for (int i = 0; f_hbcontrol[i]; i++)
    if (strlen(f_hbcontrol[i]) == n && strncasecmp(stmt, f_hbcontrol[i], n) == 0) return 1;
  return 0;
}

static void f_hbline(fmtout *o, int i) {
  f_oputs(o, f_hbcontrol[i]);
  f_ochar(o, '\n');
}

/* a page that PgUp can come back to and that keeps the one before */
static int f_hbkeeps(const pageinfo *page, int p, int pages) {
  return page->keep && p > 0 && p < pages - 1;
}

/* the GETs of the pages written, and of them the memos */
static void f_hbgets(const scrinfo *scr, int pages, int *gets, int *memos) {
  *gets = *memos = 0;
  for (int p = 0; p < pages; p++)
    for (const fldinfo *f = scr->pages[p].fields; f; f = f->next)
      if (f->action != 1 && !s_typesayonly(f->type)) {
        ++*gets;
        if (f->type == 'M') ++*memos;
      }
}

/* an option string of fld holds more than blanks */
static int f_hasopt(const fldinfo *fld, int i) {
  const char *s = fld->opts ? s_optstring(fld->opts, i) : "";
  return s[strspn(s, " \t")] != '\0';
}

int f_hbshowsmsgs(const scrinfo *scr, int pages) {
  for (int p = 0; p < pages && p < S_MAXPAGES; p++)
    for (const fldinfo *f = scr->pages[p].fields; f; f = f->next) {
      if (!s_isget(f) || !f->opts) continue;
      if (f_hasopt(f, S_OPTMESSAGE) || f_hasopt(f, S_OPTLOWRANGE) || f_hasopt(f, S_OPTHIGHRANGE) ||
          (f_hasopt(f, S_OPTVALID) && f_hasopt(f, S_OPTERROR)))
        return 1;
    }
  return 0;
}

/* the rows a form needs: the screen's, and the message row when it
** shows messages */
static int f_hbrows(const scrinfo *scr, int pages) { return scr->rows + f_hbshowsmsgs(scr, pages); }

/* the GETs of the pages written that have a lookup, and the push buttons
** that save or leave the form (and so name its keys) */
static void f_hbcontrols(const scrinfo *scr, int pages, int *lookups, int *buttons) {
  *lookups = *buttons = 0;
  for (int p = 0; p < pages; p++)
    for (const fldinfo *f = scr->pages[p].fields; f; f = f->next) {
      if (!s_isget(f)) continue;
      *lookups += s_haslookup(f);
      *buttons += s_ctlkind(f) == S_CTLBUTTON && f->ctl->action != S_BTNNONE;
    }
}

/* A screen larger than 24 x 80 asks for a terminal of its size, and a
** row below it where it shows messages, when the terminal is smaller;
** when it cannot have one, the form says so and ends as an Esc would
** end it. */
static void f_hbopen(fmtout *o, const scrinfo *scr, int pages) {
  int gets, memos, lookups, buttons;
  f_hbgets(scr, pages, &gets, &memos);
  f_hbcontrols(scr, pages, &lookups, &buttons);
  if (pages > 1 || memos || lookups || buttons) f_hbline(o, F_HBINKEYCH);
  f_hbline(o, F_HBPRIVATE);
  f_hbline(o, F_HBSAVE);
  if (memos)
    for (int i = F_HBMWPRIVATE; i <= F_HBMKINIT; i++) f_hbline(o, i);
  if (lookups)
    for (int i = F_HBLOPRIVATE; i <= F_HBLIINIT; i++) f_hbline(o, i);
  int keeps = 0;
  for (int p = 0; p < pages; p++) keeps |= f_hbkeeps(&scr->pages[p], p, pages);
  if (keeps) {
    f_hbline(o, F_HBKSPRIVATE);
    f_hbline(o, F_HBKSINIT);
  }
  if (!f_largescreen(scr)) return;
  /* SetMode() may say it succeeded and change nothing (a terminal that
  ** keeps its size): the size is tested again after it */
  char line[200];
  int rows = f_hbrows(scr, pages);
  snprintf(line, sizeof line,
           "IF ( MaxRow() >= %d .AND. MaxCol() >= %d ) .OR. ( SetMode( %d, %d ) .AND. "
           "MaxRow() >= %d .AND. MaxCol() >= %d )\n",
           rows - 1, scr->cols - 1, rows, scr->cols, rows - 1, scr->cols - 1);
  f_oputs(o, line);
}

static void f_hbclose(fmtout *o, const scrinfo *scr, int pages) {
  /* the loops of the pages before the last, innermost first: a page
  ** left by PgUp runs the page before it again */
  for (int p = pages - 2; p >= 0; p--) {
    f_hbline(o, F_HBIFNOTPGUP);
    f_hbline(o, F_HBEXIT);
    f_hbline(o, F_HBENDIF);
    f_hbline(o, F_HBENDDO);
  }
  if (f_largescreen(scr)) {
    char line[160];
    snprintf(line, sizeof line,
             "ELSE\n   Alert( \"This form needs a screen of %d rows and %d columns.\" )\n"
             "   KEYBOARD Chr( 27 )\n   Inkey()\nENDIF\n",
             f_hbrows(scr, pages), scr->cols);
    f_oputs(o, line);
  }
  f_hbline(o, F_HBRESTORE);
  /* a form that reads nothing leaves GetList, which the program declares
  ** for it, unused */
  int gets, memos;
  f_hbgets(scr, pages, &gets, &memos);
  if (memos) f_hbline(o, F_HBMKREST);
  int lookups, buttons;
  f_hbcontrols(scr, pages, &lookups, &buttons);
  if (lookups) f_hbline(o, F_HBLOCLOSE);
  if (!gets) f_hbline(o, F_HBUNUSED);
}

/* a page that shows over the one before is not cleared */
static void f_hbpagestart(fmtout *o, const pageinfo *page, int p, int pages) {
  if (p < pages - 1) f_hbline(o, F_HBDO);
  if (!page->keep || p == 0) {
    f_oputs(o, "CLS\n");
  } else if (f_hbkeeps(page, p, pages)) {
    f_hbline(o, F_HBIFPGUP);
    f_hbline(o, F_HBKSREST);
    f_hbline(o, F_HBELSE);
    f_hbline(o, F_HBKSSAVE);
    f_hbline(o, F_HBENDIF);
  }
}

/* a page without a GET still waits for a key; messages show on the
** row below the screen, which a form without them leaves alone (it may
** be the terminal's last) */
static void f_hbpageend(fmtout *o, const scrinfo *scr, int p, int pages, int gets) {
  if (gets && o->msgs) {
    char line[64];
    snprintf(line, sizeof line, "READ MSG AT %d, 0, %d\n", scr->rows, scr->cols - 1);
    f_oputs(o, line);
  } else if (gets) {
    f_oputs(o, "READ\n");
  } else {
    f_oputs(o, "Inkey( 0 )\n");
  }
  if (p == pages - 1) return;
  /* PgUp: the first page stays, the others go back */
  f_hbline(o, F_HBIFPGUP);
  if (f_hbkeeps(&scr->pages[p], p, pages)) f_hbline(o, F_HBKSPOP);
  f_hbline(o, p == 0 ? F_HBLOOP : F_HBEXIT);
  f_hbline(o, F_HBENDIF);
  f_hbline(o, F_HBIFLEAVE);
  f_hbline(o, F_HBEXIT);
  f_hbline(o, F_HBENDIF);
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
  int controls = 0, lookups = 0;
  for (int p = 0; p < pages; p++)
    for (const fldinfo *f = scr->pages[p].fields; f; f = f->next)
      if (s_isget(f) && f->ctl) {
        controls += f->ctl->kind != S_CTLGET;
        lookups += s_haslookup(f);
      }
  if (controls || lookups)
    f_warn(scr, nullptr,
           "dBASE has no controls%s: %s written as plain GETs%s", lookups ? " or lookups" : "",
           controls && lookups ? "controls and lookups" : controls ? "controls" : "lookups",
           controls ? ", their values checked by VALID" : "");
  if (f_largescreen(scr))
    f_warn(scr, nullptr, "a screen of %d x %d, larger than dBASE shows (24 x 80), written as it is",
           scr->rows, scr->cols);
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
  char lit[4 * S_MAXCOLS + 16];
  f_oat(o, row, col);
  f_owrite(o, "SAY ", 4);
  f_owrite(o, lit, (size_t)f_hbliteral(lit, sizeof lit, text, n));
  if (*color) {
    f_owrite(o, " COLOR ", 7);
    f_owrite(o, lit, (size_t)f_hbliteral(lit, sizeof lit, color, (int)strlen(color)));
  }
  f_ochar(o, '\n');
}

static void f_hbbox(fmtout *o, const boxinfo *box) { f_oboxin(o, box, 1); }

static const fmtdialect f_dialect[] = {
    {f_nofile, f_nofile, f_dbpagestart, f_nopageend, f_odbfield, f_otext, f_dbcolortext, f_obox,
     f_dbcheck, 0},
    {f_hbopen, f_hbclose, f_hbpagestart, f_hbpageend, f_ohbfield, f_ohbtext, f_hbcolortext,
     f_hbbox, f_nocheck, 1},
};

/* the statement of one field in a dialect */
static void f_onefield(FILE *fp, const fldinfo *fld, int genflags, const char *alias,
                       int dialect) {
  char buf[512], name[F_NAMELEN];
  fmtout o = f_out(fp, buf, sizeof buf, S_DEFROWS, S_DEFCOLS);
  f_genname(fld, genflags, alias, dialect, name, sizeof name);
  f_dialect[dialect].field(&o, fld, name);
  f_oflush(&o);
}

void f_fmtfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias) {
  f_onefield(fp, fld, genflags, alias, F_DBASE);
}

void f_hbfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias) {
  f_onefield(fp, fld, genflags, alias, F_HARBOUR);
}

/* the text of row from column from to column to in a dialect */
static void f_onetext(FILE *fp, int row, int from, int to, const char *line, int dialect) {
  char buf[512];
  fmtout o = f_out(fp, buf, sizeof buf, S_DEFROWS, S_DEFCOLS);
  f_dialect[dialect].text(&o, row, from, to, line);
  f_oflush(&o);
}

void f_fmttext(FILE *fp, int row, int from, int to, const char *line) {
  f_onetext(fp, row, from, to, line, F_DBASE);
}

void f_hbtext(FILE *fp, int row, int from, int to, const char *line) {
  f_onetext(fp, row, from, to, line, F_HARBOUR);
}

/* the page has nothing on it */
static int f_pageempty(const pageinfo *page) {
  return !page->texts && !page->fields && !page->boxes && !page->spans;
}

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

/* Text of row r from column from to column to, less the cells that
** controls of rows above take on it (a group's or a list's lower rows):
** the design hides them, and the control stands there. */
static void f_ocuttext(fmtout *o, const fmtdialect *d, const pageinfo *page, int r, int from,
                       int to, const char *line, int tall) {
  while (from < to) {
    int cut = to, end = to;
    /* only a control may reach down from a row above (tall: the page has one) */
    for (const fldinfo *f = tall ? page->fields : nullptr; f && f->row < r; f = f->next) {
      /* a field of one row (any but a control's) above r is not on it */
      if (!f->ctl || r >= f->row + s_fldheight(f)) continue;
      int l = f->col, e = f->col + s_fldwidth(f);
      if (e <= from || l >= to) continue;
      if (l <= from) {
        /* the control takes the cell at from: past it */
        if (e > from) {
          cut = from;
          end = e;
          break;
        }
      } else if (l < cut) {
        cut = l;
        end = e;
      }
    }
    if (cut > from) f_orowtext(o, d, page, r, from, cut, line);
    from = end > cut ? end : cut;
  }
}

/* one field's statement in its dialect, with what it warns of */
static void f_ofieldof(fmtout *o, const fmtdialect *d, const scrinfo *scr, const fldinfo *fld,
                       int dialect, int *gets) {
  char name[F_NAMELEN];
  f_genname(fld, scr->genflags, scr->alias, dialect, name, sizeof name);
  d->field(o, fld, name);
  if (s_picturetoolong(fld))
    f_warn(scr, fld, "the picture has more positions than the field's %d", fld->len);
  if (s_isget(fld)) ++*gets;
}

/* some text of the page lies on a line of one of its boxes */
static int f_textonframe(const pageinfo *page) {
  char line[S_MAXCOLS + 1];
  for (const txtline *t = page->texts; t; t = t->next) {
    s_expandline(line, t->text, S_MAXCOLS);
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

/* Every statement of scr, as its pages are stored, into o, the text in
** code page cp (an index of p_cpnames). */
static void f_oscreen(fmtout *o, scrinfo *scr, int dialect, int cp, fmtcount *count) {
  const fmtdialect *d = &f_dialect[dialect == F_HARBOUR ? F_HARBOUR : F_DBASE];
  /* a Harbour file may be UTF-8, and its first line says how it is
  ** encoded; a dBASE file is always in the project's page, as it is */
  int harbour = dialect == F_HARBOUR, utf8 = harbour && scr->fmtutf8;
  o->utf8page = utf8 ? p_cpnames[cp].page : -1;
  fmtcount c = {0, 0, 0};
  int pages = scr->pagecount > S_MAXPAGES ? S_MAXPAGES : scr->pagecount;
  /* a file that ended with READ gave an empty last page: no page waits
  ** on a cleared screen for it */
  if (d->trimpages)
    while (pages > 1 && f_pageempty(&scr->pages[pages - 1])) pages--;
  d->check(scr, pages);
  o->msgs = harbour && f_hbshowsmsgs(scr, pages);
  char enc[80];
  if (harbour && f_encodingline(enc, sizeof enc, cp, utf8) > 0) f_oputs(o, enc);
  d->open(o, scr, pages);
  for (int p = 0; p < pages; p++) {
    const pageinfo *page = &scr->pages[p];
    const txtline *txt = page->texts;
    const fldinfo *fld = page->fields;
    char line[S_MAXCOLS + 1];
    int r;
    int gets = 0;
    /* the GETs in the order of their places: room for all of them */
    int ordered = s_pageordered(page);
    const fldinfo **seq = nullptr;
    if (ordered) {
      /* without memory (which the command that writes the file is told
      ** of) the file is not kept: the GETs go in row order */
      seq = (const fldinfo **)m_malloc((size_t)s_ngets(page) * sizeof *seq);
      if (!seq) ordered = 0;
    }
    d->pagestart(o, page, p, pages);
    /* Harbour: a page with text on a frame's line has its frames drawn
    ** first, so that the text shows over them, as in the design */
    int boxesfirst = dialect == F_HARBOUR && f_textonframe(page);
    int tall = 0;
    for (const fldinfo *f = page->fields; f && !tall; f = f->next) tall = f->ctl != nullptr;
    for (const boxinfo *box = page->boxes; box && boxesfirst; box = box->next) {
      d->box(o, box);
      c.boxes++;
    }
    /* the rows with text, and those whose coloured runs are blanks alone */
    const colspan *sp = page->spans;
    int last = -1;
    do {
      while (sp && sp->row <= last) sp = sp->next;
      int sr = sp ? sp->row : S_MAXROWS + 1;
      if (txt && txt->row <= sr) {
        r = txt->row;
        f_expandrow(line, txt->text, scr->cols);
        txt = txt->next;
      } else {
        r = sr;
        memset(line, ' ', (size_t)scr->cols);
        line[scr->cols] = '\0';
      }
      last = r;
      int col = 0;
      /* the fields above the text row, then those on it between its pieces;
      ** on a page with a GET order of its own the GETs come after */
      for (; fld && fld->row <= r; fld = fld->next) {
        if (fld->row == r) {
          f_ocuttext(o, d, page, r, col, fld->col, line, tall);
          col = fld->col + s_fldwidth(fld);
        }
        if (ordered && s_isget(fld)) continue;
        f_ofieldof(o, d, scr, fld, dialect, &gets);
        c.fields++;
      }
      if (r < scr->rows) f_ocuttext(o, d, page, r, col, scr->cols, line, tall);
    } while (r < scr->rows);
    if (ordered) {
      int n = s_getorder(page, seq);
      for (int i = 0; i < n; i++) {
        f_ofieldof(o, d, scr, seq[i], dialect, &gets);
        c.fields++;
      }
    }
    for (const boxinfo *box = page->boxes; box && !boxesfirst; box = box->next) {
      d->box(o, box);
      c.boxes++;
    }
    d->pageend(o, scr, p, pages, gets);
    c.pages++;
    if (seq) m_free(seq);
  }
  d->close(o, scr, pages);
  f_oflush(o);
  if (count) *count = c;
}

void f_fmtgen(FILE *fp, scrinfo *scr, int dialect, int cp, fmtcount *count) {
  char buf[F_OUTBUF];
  fmtout out = f_out(fp, buf, sizeof buf, scr->rows, scr->cols);
  f_oscreen(&out, scr, dialect, cp, count);
}

/* ---- replacing a format file ------------------------------------------- */

/* the rest of fp is exactly s[0..len) */
static int f_samebytes(FILE *fp, const char *s, size_t len) {
  char buf[65536];
  size_t k;
  while ((k = fread(buf, 1, sizeof buf, fp)) > 0) {
    if (k > len || memcmp(buf, s, k) != 0) return 0;
    s += k;
    len -= k;
  }
  return len == 0 && !ferror(fp);
}

/* the files whose old content this run has kept, by a hash of the name */
#define F_MAXKEPT 256
static unsigned long long f_kept[F_MAXKEPT];
static int f_nkept;

void f_resetgen(void) { f_nkept = 0; }

void f_genendof(f_genkeep *k, int saved) {
  if (!k->pending[0]) return;
  char bak[sizeof k->pending];
  size_t n = strlen(k->pending) - strlen(P_KEEPNEW);
  memcpy(bak, k->pending, n);
  bak[n] = '\0';
  if (p_keepdone(k->pending, bak, saved) == 0 && saved && f_nkept < F_MAXKEPT)
    f_kept[f_nkept++] = k->hash;
  k->pending[0] = '\0';
}

static unsigned long long f_namehash(const char *s) {
  unsigned long long h = 1469598103934665603ull;
  for (; *s; s++) h = (h ^ (unsigned char)*s) * 1099511628211ull;
  return h;
}

int f_genkeepold(p_saving *sv, int backup, int (*same)(FILE *old, void *arg), void *arg,
                 f_genkeep *k) {
  k->pending[0] = '\0';
  /* the old content is kept before a byte of the new is written: a file
  ** written in place would hold the new at once */
  unsigned long long h = f_namehash(sv->path);
  int kept = !backup;
  for (int i = 0; i < f_nkept && !kept; i++) kept = f_kept[i] == h;
  FILE *old = kept ? nullptr : p_fopen(sv->path, "rb");
  if (!old) return F_GENOK;
  int r = same(old, arg);
  fclose(old);
  if (r) return F_GENOK;
  snprintf(k->pending, sizeof k->pending, "%s" F_BAKEXT P_KEEPNEW, sv->path);
  if (p_keepold(sv->path, k->pending, !sv->inplace) != 0) {
    k->pending[0] = '\0';
    return F_GENNOBAK;
  }
  k->hash = h;
  return F_GENOK;
}

/* the old file holds the new content made in memory */
static int f_samemem(FILE *old, void *) { return f_samebytes(old, f_mem, f_memlen); }

int f_genwriteto(p_saving *sv, scrinfo *scr, int dialect, int cp, int backup, fmtcount *count,
                 f_genkeep *k) {
  /* the new content is made once, in memory: compared with the old
  ** file's, then written */
  char buf[F_OUTBUF];
  fmtout out = f_out(nullptr, buf, sizeof buf, scr->rows, scr->cols);
  f_memlen = 0;
  f_memfailed = 0;
  f_oscreen(&out, scr, dialect, cp, count);
  if (f_memfailed) return F_GENNOMEM;
  int r = f_genkeepold(sv, backup, f_samemem, nullptr, k);
  if (r != F_GENOK) return r;
  if (f_memlen) fwrite(f_mem, 1, f_memlen, sv->fp);
  return F_GENOK;
}

