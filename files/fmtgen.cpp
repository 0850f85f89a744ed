/*
** fmtgen.cpp
** Format-file generation: one .FMT file of @ statements per screen
** (background text as SAY of quoted text, fields as SAY or GET with
** their clauses, boxes as TO, READ between pages), and the per-screen
** generation options.
*/
#include "files/fmtgen.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "app/main.h"
#include "design/undo.h"
#include "files/file.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

/* clause keywords by option position; 9..11 are written as typed */
static const char *const f_keywords[S_NOPTS] = {
    "PICTURE", "FUNCTION", "RANGE", "RANGE", "VALID", "ERROR",
    "WHEN",    "DEFAULT",  "MESSAGE", "",    "",      ""};

/* writes s and adds its length to *n */
static void f_put(FILE *fp, const char *s, int *n) {
  fputs(s, fp);
  *n += (int)strlen(s);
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
  int l = f;
  for (int i = f; i < to && line[i] != '\0'; i++)
    if (line[i] != ' ') l = i;
  *first = f;
  *last = l;
  return 1;
}

void f_fmttext(FILE *fp, int row, int from, int to, const char *line) {
  int first, last;
  if (!f_textspan(line, from, to, &first, &last)) return;
  fprintf(fp, "@ %02d, %02d SAY \"", row, first);
  fwrite(line + first, 1, (size_t)(last - first + 1), fp);
  fputs("\"\n", fp);
}

void f_fmtbox(FILE *fp, const boxinfo *box) {
  fprintf(fp, "@ %02d, %02d TO %02d, %02d %s\n", box->top, box->left,
          box->bottom, box->right, box->style ? "DOUBLE" : "");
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
    case 1: snprintf(prefix, cap, "%s", aliaspart); break;
    case 2: prefix[0] = '\0'; break;
    case 3: snprintf(prefix, cap, "M->"); break;
    default: /* the screen's options decide */
      if (genflags & 4)
        snprintf(prefix, cap, "%.8s->", alias ? alias : "");
      else if (strcasecmp(aliaspart, "M->") == 0)
        snprintf(prefix, cap, "%s", (genflags & 1) ? "M->" : "");
      else
        snprintf(prefix, cap, "%s", (genflags & 2) ? aliaspart : "");
      break;
  }
}

void f_genname(const fldinfo *fld, int genflags, const char *alias, int dialect,
               char *out, int cap) {
  char prefix[sizeof fld->name + 16];
  const char *fieldpart;
  int fieldlen;
  f_fieldname(fld, genflags, alias, prefix, sizeof prefix, &fieldpart, &fieldlen);
  if (dialect == F_HARBOUR && strcmp(prefix, "->") == 0) prefix[0] = '\0';
  snprintf(out, (size_t)cap, "%s%.*s", prefix, fieldlen, fieldpart);
}

void f_fmtfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias) {
  char prefix[sizeof fld->name + 16];
  char buf[2 * S_OPTLEN + 64];
  const char *fieldpart;
  int fieldlen;
  int width = u_def.fmtwidth;
  int n = 0;

  f_fieldname(fld, genflags, alias, prefix, sizeof prefix, &fieldpart,
              &fieldlen);

  snprintf(buf, sizeof buf, "@ %02d, %02d %s %s%.*s ", fld->row, fld->col,
           fld->action == 1 ? "SAY" : "GET", prefix, fieldlen, fieldpart);
  f_put(fp, buf, &n);

  if (fld->opts) {
    int lowwritten = 0;
    int scroll = fld->displen != fld->len;
    for (int i = 0; i < S_NOPTS; i++) {
      const char *s = s_optstring(fld->opts, i);
      const char *k = f_keywords[i];
      int slen = (int)strlen(s);
      if (n + slen + (int)strlen(k) + 4 > width) {
        fputs(" ;\n    ", fp);
        n = 4;
      }
      if (i == S_OPTFUNCTION) {
        if (*s == '\0' && !scroll) continue;
        f_put(fp, "FUNCTION ", &n);
        if (*s != '\0') {
          f_put(fp, s, &n);
          f_put(fp, scroll ? "+" : " ", &n);
        }
        if (scroll) {
          snprintf(buf, sizeof buf, "\"S%d\" ", fld->displen);
          f_put(fp, buf, &n);
        }
      } else if (*s == '\0') {
        continue;
      } else if (i == S_OPTLOWRANGE) {
        f_put(fp, "RANGE ", &n);
        f_put(fp, s, &n);
        f_put(fp, " ", &n);
        lowwritten = 1;
      } else if (i == S_OPTHIGHRANGE) {
        f_put(fp, lowwritten ? "," : "RANGE ,", &n);
        f_put(fp, s, &n);
        f_put(fp, " ", &n);
      } else {
        f_put(fp, k, &n);
        f_put(fp, " ", &n);
        f_put(fp, s, &n);
        f_put(fp, " ", &n);
      }
    }
  } else if (fld->displen != fld->len) {
    fprintf(fp, "FUNCTION \"S%d\"", fld->displen);
  }
  fputs("\n", fp);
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

void f_hbtext(FILE *fp, int row, int from, int to, const char *line) {
  char lit[4 * S_COLS + 16];
  int first, last;
  if (!f_textspan(line, from, to, &first, &last)) return;
  f_hbliteral(lit, sizeof lit, line + first, last - first + 1);
  fprintf(fp, "@ %02d, %02d SAY %s\n", row, first, lit);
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
  /* a memo's text is as long as it is, not as its field: Harbour shows
  ** all of it unless the picture says how many cells it has */
  if (fld->displen != fld->len || fld->type == 'M')
    snprintf(scroll, sizeof scroll, "S%d", fld->displen);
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
static void f_hbclause(FILE *fp, const char *kw, const char *text, int *n) {
  int len = (int)strlen(kw) + (int)strlen(text) + 2;
  if (*n + len > u_def.fmtwidth) {
    fputs(" ;\n    ", fp);
    *n = 4;
  }
  f_put(fp, kw, n);
  if (*kw) f_put(fp, " ", n);
  f_put(fp, text, n);
  f_put(fp, " ", n);
}

/* a clause Harbour has no place for: a comment line of its own */
static void f_hbkeep(FILE *fp, const char *kw, const char *text) {
  fprintf(fp, "* %s %s\n", kw, text);
}

/* an Other string that a SAY accepts */
static int f_saycolor(const char *s) {
  while (*s == ' ') s++;
  return strncasecmp(s, "COLOR", 5) == 0 || strncasecmp(s, "COLOUR", 6) == 0;
}

void f_hbfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias) {
  char prefix[sizeof fld->name + 16];
  char var[sizeof fld->name + 32];
  char buf[4 * S_OPTLEN + 128];
  char opt[S_NOPTS][S_OPTLEN + 1];
  const char *fieldpart;
  int fieldlen;
  int n = 0;
  int say = fld->action == 1;

  f_fieldname(fld, genflags, alias, prefix, sizeof prefix, &fieldpart,
              &fieldlen);
  /* an override without an alias writes the name alone */
  if (strcmp(prefix, "->") == 0) prefix[0] = '\0';
  snprintf(var, sizeof var, "%s%.*s", prefix, fieldlen, fieldpart);
  for (int i = 0; i < S_NOPTS; i++)
    f_trim(opt[i], sizeof opt[i], fld->opts ? s_optstring(fld->opts, i) : "");
  /* the checks of a GET, with dBASE dates in Harbour's form */
  char lo[3 * S_OPTLEN + 16], hi[3 * S_OPTLEN + 16], valid[3 * S_OPTLEN + 16],
      when[3 * S_OPTLEN + 16];
  f_hbdates(lo, sizeof lo, opt[S_OPTLOWRANGE]);
  f_hbdates(hi, sizeof hi, opt[S_OPTHIGHRANGE]);
  f_hbdates(valid, sizeof valid, opt[S_OPTVALID]);
  f_hbdates(when, sizeof when, opt[S_OPTWHEN]);

  snprintf(buf, sizeof buf, "@ %02d, %02d %s %s ", fld->row, fld->col,
           say ? "SAY" : "GET", var);
  f_put(fp, buf, &n);

  f_hbpicture(fld, buf, sizeof buf);
  if (*buf) f_hbclause(fp, "PICTURE", buf, &n);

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
    if (*cond) f_hbclause(fp, "VALID", cond, &n);
    if (*when) f_hbclause(fp, "WHEN", when, &n);
    if (*opt[S_OPTMESSAGE]) f_hbclause(fp, "MESSAGE", opt[S_OPTMESSAGE], &n);
  }
  for (int i = S_OPTOTHER1; i <= S_OPTOTHER3; i++)
    if (*opt[i] && (!say || f_saycolor(opt[i]))) f_hbclause(fp, "", opt[i], &n);
  fputs("\n", fp);

  /* what Harbour cannot say here stays visible below the statement */
  if (say) {
    if (*opt[S_OPTLOWRANGE] || *opt[S_OPTHIGHRANGE]) {
      snprintf(buf, sizeof buf, "%s%s%s", opt[S_OPTLOWRANGE],
               *opt[S_OPTHIGHRANGE] ? " ," : "", opt[S_OPTHIGHRANGE]);
      f_hbkeep(fp, "RANGE", buf);
    }
    if (*opt[S_OPTVALID]) f_hbkeep(fp, "VALID", opt[S_OPTVALID]);
  }
  if (*opt[S_OPTERROR] && (say || !*cond)) f_hbkeep(fp, "ERROR", opt[S_OPTERROR]);
  if (say && *opt[S_OPTWHEN]) f_hbkeep(fp, "WHEN", opt[S_OPTWHEN]);
  if (*opt[S_OPTDEFAULT]) f_hbkeep(fp, "DEFAULT", opt[S_OPTDEFAULT]);
  if (say && *opt[S_OPTMESSAGE]) f_hbkeep(fp, "MESSAGE", opt[S_OPTMESSAGE]);
  for (int i = S_OPTOTHER1; i <= S_OPTOTHER3; i++)
    if (say && *opt[i] && !f_saycolor(opt[i])) f_hbkeep(fp, "OTHER", opt[i]);
}

void f_countmsg(char *out, int cap, const char *path, const fmtcount *c) {
  snprintf(out, (size_t)cap, "%s: %d page%s, %d field%s, %d box%s", path, c->pages,
           c->pages == 1 ? "" : "s", c->fields, c->fields == 1 ? "" : "s", c->boxes,
           c->boxes == 1 ? "" : "es");
}

void f_fmtscreenas(FILE *fp, scrinfo *scr, int dialect, fmtcount *count) {
  int hb = dialect == F_HARBOUR;
  fmtcount c = {0, 0, 0};
  s_compressscreen();
  int pages = scr->pagecount > S_MAXPAGES ? S_MAXPAGES : scr->pagecount;
  /* Harbour: the top row is the design's, not the read's status; every
  ** page starts on a cleared screen and ends with its own wait */
  if (hb) fputs("SET SCOREBOARD OFF\n", fp);
  for (int p = 0; p < pages; p++) {
    const pageinfo *page = &scr->pages[p];
    const txtline *txt = page->texts;
    const fldinfo *fld = page->fields;
    char line[S_COLS + 1];
    int r;
    int gets = 0;
    if (hb)
      fputs("CLS\n", fp);
    else if (p > 0)
      fputs("READ\n", fp);
    do {
      if (txt) {
        r = txt->row;
        s_expandline(line, txt->text);
        size_t k = strlen(line);
        if (k < S_COLS) memset(line + k, ' ', S_COLS - k);
        line[S_COLS] = '\0';
        txt = txt->next;
      } else {
        r = 25;
      }
      while (fld && fld->row < r) {
        if (hb)
          f_hbfield(fp, fld, scr->genflags, scr->alias);
        else
          f_fmtfield(fp, fld, scr->genflags, scr->alias);
        if (fld->action != 1) gets++;
        c.fields++;
        fld = fld->next;
      }
      int col = 0;
      while (fld && fld->row == r) {
        if (hb) {
          f_hbtext(fp, r, col, fld->col, line);
          f_hbfield(fp, fld, scr->genflags, scr->alias);
        } else {
          f_fmttext(fp, r, col, fld->col, line);
          f_fmtfield(fp, fld, scr->genflags, scr->alias);
        }
        if (fld->action != 1) gets++;
        c.fields++;
        col = fld->col + fld->displen;
        fld = fld->next;
      }
      if (r < S_ROWS) {
        if (hb)
          f_hbtext(fp, r, col, S_COLS, line);
        else
          f_fmttext(fp, r, col, S_COLS, line);
      }
    } while (r < S_ROWS);
    for (const boxinfo *box = page->boxes; box; box = box->next) {
      f_fmtbox(fp, box);
      c.boxes++;
    }
    /* a page without a GET still waits for a key */
    if (hb) fputs(gets ? "READ MSG AT 24, 0, 79\n" : "Inkey( 0 )\n", fp);
    c.pages++;
  }
  if (count) *count = c;
}

void f_fmtscreen(FILE *fp, scrinfo *scr) { f_fmtscreenas(fp, scr, scr->dialect, nullptr); }

/* Writes the file of one screen and returns 1 when it was written; a
** file that cannot be opened has been reported, a failed write is
** reported by f_saveend, and the old file then stays as it was.  msg
** gets what the file holds. */
static int f_genone(scrinfo *scr, char *msg, int cap) {
  char path[sizeof scr->name + 8];
  fmtcount count;
  snprintf(path, sizeof path, "%.8s.FMT", scr->name);
  p_saving sv;
  FILE *fp = f_savebegin(path, 0, &sv);
  if (!fp) return 0;
  f_fmtscreenas(fp, scr, scr->dialect, &count);
  if (f_saveend(&sv, ferror(fp) != 0, path)) return 0;
  f_countmsg(msg, cap, path, &count);
  return 1;
}

void f_genfmt(void) {
  char msg[80];
  if (f_genone(u_scrptr, msg, sizeof msg)) w_dispmsg2(msg, 0);
}

void f_genfmtall(void) {
  char msg[80];
  int files = 0;
  w_dispmsg2("Generating FMT...", 0);
  for (int i = 0; i < u_scrsdefined && i < S_MAXSCREENS; i++)
    files += f_genone(&u_screens[i], msg, sizeof msg);
  w_updatestatus(W_STALL);
  /* one file says what it holds; several are counted */
  if (files > 1) snprintf(msg, sizeof msg, "%d FMT files written.", files);
  if (files > 0) w_dispmsg2(msg, 0);
}

void f_setgenopts(void) {
  choicelist memc = {(signed char)(u_scrptr->genflags & 1 ? 1 : 0), 2, m_noyes};
  choicelist dbfc = {(signed char)(u_scrptr->genflags & 2 ? 1 : 0), 2, m_noyes};
  choicelist allc = {(signed char)(u_scrptr->genflags & 4 ? 1 : 0), 2, m_noyes};
  choicelist dialc = {(signed char)(u_scrptr->dialect == F_HARBOUR ? 1 : 0), 2, f_dialects};
  char alias[sizeof u_scrptr->alias];
  snprintf(alias, sizeof alias, "%s", u_scrptr->alias);
  formitem items[5] = {
      {M_CHOICE, 0, 3, 3, 2, 0, 0, "Generate alias for memory fields ?  ", &memc},
      {M_CHOICE, 0, 3, 3, 3, 0, 0, "Generate alias for database fields ? ", &dbfc},
      {M_CHOICE, 0, 3, 3, 4, 0, 0, "Override all fields with alias ? ", &allc},
      {M_TEXT, 8, 8, 3, 5, 0, 0, "Specify Alias: ", alias},
      {M_CHOICE, 0, 7, 3, 6, 0, 0, "Dialect of FMT file: ", &dialc},
  };
  int key = m_popform(16, 9, 64, 17, items, 5, "Enter Gen Options", 120); /* its own help */
  if (key == 0 || key == 27) return;
  s_undobegin(S_UHEADER, "generation options");
  u_scrptr->genflags = (unsigned char)((memc.cur == 1 ? 1 : 0) |
                                       (dbfc.cur == 1 ? 2 : 0) |
                                       (allc.cur == 1 ? 4 : 0));
  snprintf(u_scrptr->alias, sizeof u_scrptr->alias, "%s", alias);
  u_scrptr->dialect = dialc.cur == 1 ? F_HARBOUR : F_DBASE;
  u_changed = 1;
}
