/*
** control.cpp
** Controls of GETs: their values, the cells they take and their look in
** the design; the packed form of a control record; the check of a
** control against its field; the order in which a page reads its GETs.
*/
#include "design/control.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "design/alloc.h"
#include "design/field.h"

// Turns a field's control record into values, cells and characters, and keeps the order in which a
// page reads its GETs. Values live in one string such as A=Active;I=Inactive, and counting,
// sizing, showing and checking walk it through the same helpers, so an index means the same item
// to each of them. The look takes its size from s_fldwidth and s_fldheight, as does the test
// whether a cell belongs to a field. Reading order is held in the fields' order members, 0 meaning
// no place, and the page's field list itself is taken as row and column order.
const char *const s_ctlnames[] = {"Get",  "Check box",      "Radio buttons",
                                  "List", "Drop-down list", "Push button", nullptr};
const char *const s_btnnames[] = {"None", "Save the form", "Leave the form", nullptr};

/* code page 437: the frame of a list or a group, the mark of a drop-down */
#define G_TL 0xDA
#define G_TR 0xBF
#define G_BL 0xC0
#define G_BR 0xD9
#define G_H 0xC4
#define G_V 0xB3
#define G_DOWN 0x1F
// Fills the cells where a GET's lookup will show the other field, see the default case of
// s_fldlook.
#define G_SAY 0xB0

/* ---- values ------------------------------------------------------------- */

/* the item of values that starts at p: its extent [p, *end), the item
** after it at *next */
static const char *item(const char *p, const char **end) {
  // A trailing ';' still yields one more item, an empty one at the NUL; callers drop it with
  // filled(). The null returned for the last item is what ends their loops.
  const char *e = strchr(p, ';');
  *end = e ? e : p + strlen(p);
  return e ? e + 1 : nullptr;
}

/* s[0..n) without its leading and trailing blanks into out of cap bytes */
static void trimcopy(char *out, int cap, const char *s, size_t n) {
  while (n > 0 && (*s == ' ' || *s == '\t')) s++, n--;
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) n--;
  if (cap <= 0) return;
  // Cut only after the blanks are gone, so leading blanks never use up room in out.
  if (n > (size_t)cap - 1) n = (size_t)cap - 1;
  memcpy(out, s, n);
  out[n] = '\0';
}

/* the item [p, e) holds something besides blanks */
static int filled(const char *p, const char *e) {
  for (; p < e; p++)
    if (*p != ' ' && *p != '\t') return 1;
  return 0;
}

// Blank items do not count: "A;;B" has 2 values. s_value skips the same items, so 0 to s_nvalues -
// 1 are exactly the indexes it accepts. A null list gives 0.
int s_nvalues(const char *values) {
  int n = 0;
  for (const char *p = values; p;) {
    const char *e;
    const char *next = item(p, &e);
    if (filled(p, e)) n++;
    p = next;
  }
  return n;
}

int s_value(const char *values, int i, char *val, int vcap, char *label, int lcap) {
  for (const char *p = values; p;) {
    const char *e;
    const char *next = item(p, &e);
    // i counts down on filled items only, since the test before && shields the decrement. For
    // "A=Active;;I=Inactive" and i = 1 the empty item leaves i alone and the third item is taken.
    if (filled(p, e) && i-- == 0) {
      // The search ends at the item's end, so an '=' of a later item is not found. The first '='
      // splits; further ones belong to the label.
      const char *eq = (const char *)memchr(p, '=', (size_t)(e - p));
      if (eq) {
        trimcopy(val, vcap, p, (size_t)(eq - p));
        trimcopy(label, lcap, eq + 1, (size_t)(e - eq - 1));
      } else {
        /* the label alone: its text is the value, without a hot letter */
        char t[S_VALUESLEN + 1];
        trimcopy(label, lcap, p, (size_t)(e - p));
        // The value is made from a full-size copy and not from label, which may have been cut to a
        // smaller lcap. "&Yes" gives the label "&Yes" and the value "Yes".
        trimcopy(t, sizeof t, p, (size_t)(e - p));
        s_plainlabel(val, vcap, t);
      }
      return 1;
    }
    p = next;
  }
  // Past the last item both texts are emptied, so a caller that ignores the result reads no
  // leftovers.
  if (vcap > 0) val[0] = '\0';
  if (lcap > 0) label[0] = '\0';
  return 0;
}

// Every '&' is dropped, so a doubled one does not show as a single '&' either. s_labelwidth counts
// by the same rule and putlabel writes by it; the three must change together.
void s_plainlabel(char *out, int cap, const char *label) {
  int k = 0;
  for (const char *p = label; *p && k < cap - 1; p++)
    if (*p != '&') out[k++] = *p;
  if (cap > 0) out[k] = '\0';
}

int s_labelwidth(const char *label) {
  int n = 0;
  for (const char *p = label; *p; p++)
    if (*p != '&') n++;
  return n;
}

/* the widest label of the values */
static int widest(const char *values) {
  int w = 0;
  char v[S_VALUESLEN + 1], l[S_VALUESLEN + 1];
  for (int i = 0; s_value(values, i, v, sizeof v, l, sizeof l); i++)
    if (s_labelwidth(l) > w) w = s_labelwidth(l);
  return w;
}

/* ---- cells ---------------------------------------------------------------- */

/* the control that gives the field its look: none on a SAY */
static int lookkind(const fldinfo *f) { return s_isget(f) ? s_ctlkind(f) : S_CTLGET; }

/* the inside of a list: its widest label, or its lookup's field */
static int listwidth(const fldinfo *f) {
  // A lookup's rows come from its table, so its width is the recorded lkwidth. At least one column
  // is kept, which makes a list or drop-down 3 columns wide or more.
  int w = s_haslookup(f) ? f->ctl->lkwidth : widest(f->ctl->values);
  return w > 0 ? w : 1;
}

/* the values a list shows in its frame */
static int listrows(const fldinfo *f) {
  if (s_haslookup(f)) return S_LOOKROWS;
  int n = s_nvalues(f->ctl->values);
  return n < 1 ? 1 : n > S_VISIBLE ? S_VISIBLE : n;
}

// Holds the width of a control within 1 to S_MAXCOLS; labels longer than that are cut when the
// look is made.
static int clip(int w) { return w < 1 ? 1 : w > S_MAXCOLS ? S_MAXCOLS : w; }

int s_fldwidth(const fldinfo *f) {
  const fldctl *c = f->ctl;
  switch (lookkind(f)) {
    case S_CTLCHECK:
      // The 4 is "[ ]" and a blank: the caption "&Active" shows 6 letters and takes 10 columns.
      // Without a caption only the 3 of the box remain.
      return clip(c->caption[0] ? 4 + s_labelwidth(c->caption) : 3);
    case S_CTLRADIO: {
      // Around a label stand the frame, a blank, "( )" and a blank on the left, a blank and the
      // frame on the right: 8 columns. Around the caption stand a corner and a stroke on each
      // side: 4. With a widest label of 8 and a caption of 14, w is 16 and cw 18, so the group is
      // 18 wide.
      int w = widest(c->values) + 8, cw = s_labelwidth(c->caption) + 4;
      return clip(w > cw ? w : cw);
    }
    case S_CTLLIST:
    // The 2 are the side lines of a list's frame; for a drop-down they are a blank and the mark.
    case S_CTLDROP: return clip(listwidth(f) + 2);
    case S_CTLBUTTON: return clip(s_labelwidth(c->caption) + 2);
    default:
      if (s_isget(f) && s_haslookup(f) && c->lkshow[0]) return clip(f->displen + 1 + c->lkwidth);
      return f->displen;
  }
}

int s_fldheight(const fldinfo *f) {
  switch (lookkind(f)) {
    case S_CTLRADIO: {
      int n = s_nvalues(f->ctl->values);
      // Every radio button gets its row, unlike a list, which stops at S_VISIBLE. The 2 are the
      // top and bottom lines of the frame.
      return (n < 1 ? 1 : n) + 2;
    }
    case S_CTLLIST: return listrows(f) + 2;
    default: return 1;
  }
}

int s_fldat(const fldinfo *f, int x, int y) {
  return f->row <= y && y < f->row + s_fldheight(f) && f->col <= x && x < f->col + s_fldwidth(f);
}

/* the label's characters from ch[at] on, at most room of them */
static void putlabel(unsigned char *ch, int at, int room, const char *label) {
  // room counts shown characters, not those of label. Zero or negative room writes nothing, which
  // a check box without a caption relies on: its width of 3 gives a room of -1.
  for (const char *p = label; *p && room > 0; p++)
    if (*p != '&') {
      ch[at++] = (unsigned char)*p;
      room--;
    }
}

/* a frame's row: corners l and r, the line between; glyphs all */
static void framerow(unsigned char *ch, unsigned char *glyph, int w, int l, int r) {
  for (int k = 0; k < w; k++) {
    ch[k] = k == 0 ? (unsigned char)l : k == w - 1 ? (unsigned char)r : G_H;
    glyph[k] = 1;
  }
}

// Both arrays need room for s_fldwidth(f) bytes. i is not checked here; the caller keeps it from 0
// to s_fldheight(f) - 1.
int s_fldlook(const fldinfo *f, int i, unsigned char *ch, unsigned char *glyph) {
  int w = s_fldwidth(f), h = s_fldheight(f);
  memset(ch, ' ', (size_t)w);
  memset(glyph, 0, (size_t)w);
  const fldctl *c = f->ctl;
  char v[S_VALUESLEN + 1], l[S_VALUESLEN + 1];
  switch (lookkind(f)) {
    case S_CTLCHECK:
      ch[0] = '[';
      ch[2] = ']';
      putlabel(ch, 4, w - 4, c->caption);
      break;
    case S_CTLRADIO:
      if (i == 0 || i == h - 1) {
        framerow(ch, glyph, w, i ? G_BL : G_TL, i ? G_BR : G_TR);
        if (i == 0 && c->caption[0]) {
          /* the caption stands on the top line, after one stroke */
          int n = s_labelwidth(c->caption);
          // Matters only when the width was clipped to S_MAXCOLS; otherwise the group is at least
          // 4 wider than its caption. The right corner must survive.
          if (n > w - 3) n = w - 3;
          // framerow marked the whole row as 437's; the caption is in the project's page, so its
          // cells are unmarked again.
          memset(glyph + 2, 0, (size_t)n);
          putlabel(ch, 2, n, c->caption);
        }
      } else {
        ch[0] = ch[w - 1] = G_V;
        glyph[0] = glyph[w - 1] = 1;
        memcpy(ch + 2, "( )", 3);
        // Row 0 is the frame, so row i shows value i - 1.
        if (s_value(c->values, i - 1, v, sizeof v, l, sizeof l)) putlabel(ch, 6, w - 7, l);
      }
      break;
    case S_CTLLIST:
      if (i == 0 || i == h - 1) {
        framerow(ch, glyph, w, i ? G_BL : G_TL, i ? G_BR : G_TR);
      } else {
        ch[0] = ch[w - 1] = G_V;
        glyph[0] = glyph[w - 1] = 1;
        if (s_haslookup(f)) {
          // The design shows a field name in place of the table's rows, on the first inside row
          // alone; the other rows stay blank.
          if (i == 1) putlabel(ch, 1, w - 2, c->lkshow[0] ? c->lkshow : c->lkkey);
        } else if (s_value(c->values, i - 1, v, sizeof v, l, sizeof l)) {
          putlabel(ch, 1, w - 2, l);
        }
      }
      break;
    case S_CTLDROP:
      if (s_haslookup(f))
        putlabel(ch, 0, w - 2, c->lkshow[0] ? c->lkshow : c->lkkey);
      else if (s_value(c->values, 0, v, sizeof v, l, sizeof l))
        putlabel(ch, 0, w - 2, l);
      ch[w - 1] = G_DOWN;
      glyph[w - 1] = 1;
      break;
    case S_CTLBUTTON:
      ch[0] = '<';
      ch[w - 1] = '>';
      putlabel(ch, 1, w - 2, c->caption);
      break;
    default:
      // Zero here means the GET's own value. The blank after it, at displen, is left from the
      // first memset, and the field shown by the lookup starts at displen + 1. The smaller of
      // displen and w is taken because w may have been clipped.
      memset(ch, 0, (size_t)(f->displen < w ? f->displen : w));
      for (int k = f->displen + 1; k < w; k++) {
        ch[k] = G_SAY;
        glyph[k] = 1;
      }
      break;
  }
  return w;
}

/* ---- the packed record ---------------------------------------------------- */

static int packstr(unsigned char *out, const char *s, int max) {
  // At most max characters and a NUL are written, which is what S_CTLPACKMAX reckons with for each
  // text.
  int n = (int)strnlen(s, (size_t)max);
  memcpy(out, s, (size_t)n);
  out[n] = '\0';
  return n + 1;
}

// The order of the members is the stored form, and s_ctlunpack reads by position: a change here
// must be made there too. A record with all texts empty packs to 3 + 5 = 8 bytes.
int s_ctlpack(const fldctl *c, unsigned char *out) {
  int k = 0;
  out[k++] = c->kind;
  out[k++] = c->action;
  out[k++] = c->lkwidth;
  k += packstr(out + k, c->caption, S_CAPLEN);
  k += packstr(out + k, c->values, S_VALUESLEN);
  k += packstr(out + k, c->lktable, sizeof c->lktable - 1);
  k += packstr(out + k, c->lkkey, sizeof c->lkkey - 1);
  k += packstr(out + k, c->lkshow, sizeof c->lkshow - 1);
  return k;
}

/* the text at in[*at] up to its NUL or the end, cut to cap - 1 */
static void unpackstr(char *dst, int cap, const unsigned char *in, int n, int *at) {
  int k = 0;
  // The walk goes on to the NUL even when dst is full; stopping early would make the rest of this
  // text the start of the next one.
  while (*at < n && in[*at]) {
    if (k < cap - 1) dst[k++] = (char)in[*at];
    ++*at;
  }
  dst[k] = '\0';
  if (*at < n) ++*at;
}

void s_ctlunpack(fldctl *c, const unsigned char *in, int n) {
  memset(c, 0, sizeof *c);
  // The texts start after the three single bytes. With n of 3 or less, no text is read and all
  // stay empty.
  int at = 3;
  // A kind or action out of range becomes the plain one, so both can be used as indexes into the
  // name tables.
  c->kind = n > 0 && in[0] < S_NCTL ? in[0] : S_CTLGET;
  c->action = n > 1 && in[1] <= S_BTNLEAVE ? in[1] : S_BTNNONE;
  c->lkwidth = n > 2 ? in[2] : 0;
  unpackstr(c->caption, sizeof c->caption, in, n, &at);
  unpackstr(c->values, sizeof c->values, in, n, &at);
  unpackstr(c->lktable, sizeof c->lktable, in, n, &at);
  unpackstr(c->lkkey, sizeof c->lkkey, in, n, &at);
  unpackstr(c->lkshow, sizeof c->lkshow, in, n, &at);
  s_ctltidy(c);
}

void s_ctltidy(fldctl *c) {
  if (c->lktable[0]) return;
  c->lkkey[0] = c->lkshow[0] = '\0';
  c->lkwidth = 0;
}

int s_ctlempty(const fldctl *c) { return c->kind == S_CTLGET && !c->lktable[0]; }

int s_ctlnone(const fldctl *c) {
  return s_ctlempty(c) && !c->action && !c->values[0] && !c->caption[0];
}

/* ---- the check ------------------------------------------------------------ */

static int numtype(char t) { return t == 'N' || t == 'F'; }

static int refuse(char *why, int cap, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
static int refuse(char *why, int cap, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(why, (size_t)cap, fmt, ap);
  va_end(ap);
  // Always 1, so that a check can return the refusal in one statement.
  return 1;
}

/* the values of a list or of radio buttons, for a field of type and len */
static int checkvalues(char type, int len, fldctl *c, char *why, int cap) {
  int n = s_nvalues(c->values);
  if (n == 0) return refuse(why, cap, "The control needs its values, e.g. A=Active;I=Inactive.");
  char v[S_VALUESLEN + 1], l[S_VALUESLEN + 1], w[S_VALUESLEN + 1], m[S_VALUESLEN + 1];
  if (strchr(c->values, '|') || strchr(c->values, '"'))
    return refuse(why, cap, "Values and labels can not hold | or \".");
  if (numtype(type)) {
    /* labels alone: they are the buttons 1 to n */
    if (!strchr(c->values, '=')) {
      char out[4 * S_VALUESLEN];
      int k = 0;
      for (int i = 0; i < n && s_value(c->values, i, v, sizeof v, l, sizeof l); i++)
        k += snprintf(out + k, sizeof out - (size_t)k, "%s%d=%s", i ? ";" : "", i + 1, l);
      // snprintf returns the full length, so k measures the whole list before it is copied over
      // the old one.
      if (k > S_VALUESLEN) return refuse(why, cap, "The values are longer than %d characters.", S_VALUESLEN);
      memcpy(c->values, out, (size_t)k + 1);
    }
    for (int i = 0; i < n && s_value(c->values, i, v, sizeof v, l, sizeof l); i++)
      if (atoi(v) != i + 1 || strspn(v, "0123456789") != strlen(v))
        return refuse(why, cap, "A numeric field stores the button's number: the values are 1 to %d in order.", n);
    return 0;
  }
  if (type != 'C') return refuse(why, cap, "Radio buttons and lists are for character and numeric fields.");
  char out[2 * S_VALUESLEN + 2];
  int k = 0;
  for (int i = 0; i < n && s_value(c->values, i, v, sizeof v, l, sizeof l); i++) {
    if ((int)strlen(v) > len) return refuse(why, cap, "The value '%s' is longer than the field's %d.", v, len);
    // Compares with each earlier value, case counting: "A" and "a" may stand together.
    for (int j = 0; j < i && s_value(c->values, j, w, sizeof w, m, sizeof m); j++)
      if (strcmp(v, w) == 0) return refuse(why, cap, "The value '%s' is listed twice.", v);
    /* one way of writing each: a label that is its value stands alone */
    s_plainlabel(w, sizeof w, l);
    // %.0s takes v and prints nothing, so both formats use the same three arguments.
    // "Yes=&Yes;N=No" is written back as "&Yes;N=No".
    k += snprintf(out + k, sizeof out - (size_t)k, strcmp(v, w) == 0 ? "%s%.0s%s" : "%s%s=%s",
                  i ? ";" : "", v, l);
  }
  if (k <= S_VALUESLEN) memcpy(c->values, out, (size_t)k + 1);
  return 0;
}

// The record is cleaned before the checks, so it may have changed even when the control is
// refused.
int s_ctlcheck(const char *name, char type, int len, fldctl *c, char *why, int cap) {
  why[0] = '\0';
  int kind = c->kind;
  /* what a control does not use goes */
  if (kind != S_CTLRADIO && kind != S_CTLLIST && kind != S_CTLDROP) c->values[0] = '\0';
  if (kind != S_CTLCHECK && kind != S_CTLRADIO && kind != S_CTLBUTTON) c->caption[0] = '\0';
  if (kind != S_CTLBUTTON) c->action = S_BTNNONE;
  if (kind != S_CTLGET && kind != S_CTLLIST && kind != S_CTLDROP) {
    c->lktable[0] = c->lkkey[0] = c->lkshow[0] = '\0';
    c->lkwidth = 0;
  }
  if (!c->lktable[0]) {
    c->lkkey[0] = c->lkshow[0] = '\0';
    c->lkwidth = 0;
  }
  switch (kind) {
    case S_CTLCHECK:
      if (type != 'L') return refuse(why, cap, "A check box is for a logical field.");
      return 0;
    case S_CTLRADIO: return checkvalues(type, len, c, why, cap);
    case S_CTLLIST:
    case S_CTLDROP:
      if (c->lktable[0]) {
        if (c->values[0]) return refuse(why, cap, "A list takes its values or a lookup table, not both.");
        if (type != 'C' && !numtype(type)) return refuse(why, cap, "A list is for a character or numeric field.");
        // A list with a lookup leaves the switch to share the key field check below with the plain
        // GET; one with values returns from checkvalues.
        break;
      }
      return checkvalues(type, len, c, why, cap);
    case S_CTLBUTTON:
      if (strncasecmp(name, "M->", 3) != 0) return refuse(why, cap, "A push button is of a memory variable.");
      if (!c->caption[0]) return refuse(why, cap, "A push button needs its caption, e.g. \" &OK \".");
      return 0;
    default: break;
  }
  if (c->lktable[0] && !c->lkkey[0]) return refuse(why, cap, "A lookup needs the key field of its table.");
  return 0;
}

/* ---- the GET order -------------------------------------------------------- */

int s_isget(const fldinfo *f) { return f->action != 1 && !s_typesayonly(f->type); }

int s_ngets(const pageinfo *pg) {
  int n = 0;
  for (const fldinfo *f = pg->fields; f; f = f->next) n += s_isget(f);
  return n;
}

int s_pageordered(const pageinfo *pg) {
  for (const fldinfo *f = pg->fields; f; f = f->next)
    if (f->order && s_isget(f)) return 1;
  return 0;
}

typedef struct ranked {
  const fldinfo *f;
  int rank; /* its place among the page's GETs in row and column order */
} ranked;

static int byplace(const void *a, const void *b) {
  const ranked *x = (const ranked *)a, *y = (const ranked *)b;
  // Two GETs may hold the same place until s_orderfix has run. Rank then decides, which is needed
  // because qsort promises no order for equals.
  if (x->f->order != y->f->order) return x->f->order < y->f->order ? -1 : 1;
  return x->rank - y->rank;
}

int s_getorder(const pageinfo *pg, const fldinfo **seq) {
  int n = 0;
  for (const fldinfo *f = pg->fields; f; f = f->next)
    if (s_isget(f)) seq[n++] = f;
  // Without places of its own the page is read as listed, and seq already holds that.
  if (!s_pageordered(pg) || n == 0) return n;
  ranked *r = (ranked *)m_malloc((size_t)n * sizeof *r);
  if (!r) return -1;
  /* the GETs with places, by place; then each one without, in row and
  ** column order, after the last of the GETs before it */
  int k = 0;
  for (int i = 0; i < n; i++)
    if (seq[i]->order) r[k++] = ranked{seq[i], i};
  qsort(r, (size_t)k, sizeof *r, byplace);
  for (int i = 0; i < n; i++) {
    if (seq[i]->order) continue;
    int at = 0;
    // at ends behind the last entry whose rank is lower. For A, B, C listed in that order with
    // places 2, none, 1, r starts as C, A; B has rank 1, only A ranks lower, and the result is C,
    // A, B. With no lower rank, at stays 0 and the GET goes first.
    for (int j = 0; j < k; j++)
      if (r[j].rank < i) at = j + 1;
    // r has room for n entries, and k is below n while a GET without a place remains, so the shift
    // stays inside.
    memmove(r + at + 1, r + at, (size_t)(k - at) * sizeof *r);
    r[at] = ranked{seq[i], i};
    k++;
  }
  for (int i = 0; i < n; i++) seq[i] = r[i].f;
  m_free(r);
  return n;
}

int s_orderfix(pageinfo *pg) {
  int ordered = 0;
  for (fldinfo *f = pg->fields; f; f = f->next) {
    if (!s_isget(f)) f->order = 0;
    else if (f->order) ordered = 1;
  }
  // Past this point at least one GET exists, so n is not 0.
  if (!ordered) return 0;
  int n = s_ngets(pg);
  const fldinfo **seq = (const fldinfo **)m_malloc((size_t)n * sizeof *seq);
  if (!seq) return 1;
  if (s_getorder(pg, seq) < 0) {
    m_free(seq);
    return 1;
  }
  int same = 1, i = 0;
  // Compares the reading order with the list; a single difference clears same and the places 1 to
  // n are written out.
  for (fldinfo *f = pg->fields; f; f = f->next)
    if (s_isget(f)) same &= seq[i++] == f;
  for (i = 0; i < n; i++) ((fldinfo *)seq[i])->order = (unsigned short)(same ? 0 : i + 1);
  m_free(seq);
  return 0;
}

int s_orderset(pageinfo *pg, fldinfo *fld, int to) {
  int n = s_ngets(pg);
  if (!s_isget(fld) || n == 0) return 0;
  if (to < 1) to = 1;
  if (to > n) to = n;
  /* every GET its place first */
  if (s_orderfix(pg)) return 0;
  // s_orderfix leaves all places 0 when the page reads in list order. They are numbered here for
  // the move, since the shifting below needs 1 to n without gaps.
  if (!s_pageordered(pg)) {
    int i = 0;
    for (fldinfo *f = pg->fields; f; f = f->next)
      if (s_isget(f)) f->order = (unsigned short)++i;
  }
  int from = fld->order;
  if (from == to) {
    // Nothing moves, but the numbers given just above may have to go back to 0.
    s_orderfix(pg);
    return 0;
  }
  for (fldinfo *f = pg->fields; f; f = f->next) {
    if (!s_isget(f) || f == fld) continue;
    // Moving place 4 to 2 pushes 2 and 3 to 3 and 4; moving 2 to 4 pulls 3 and 4 to 2 and 3. The
    // place fld leaves is filled and the one it takes is freed.
    if (to < from && f->order >= to && f->order < from) f->order++;
    if (to > from && f->order > from && f->order <= to) f->order--;
  }
  fld->order = (unsigned short)to;
  // If the move brought the GETs back to list order, this clears the places again.
  s_orderfix(pg);
  return 1;
}
