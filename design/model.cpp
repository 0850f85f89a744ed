/*
** model.cpp
** The design model: the screen table, the canvas of the current page,
** compressed text rows, and the procedures that create and free screens,
** pages and their records.
*/
#include "design/model.h"

#include <ctype.h>
#include <string.h>
#include <time.h>

#include "design/alloc.h"
#include "design/config.h"
#include "design/control.h"
#include "design/field.h"
#include "design/screen.h"
#include "design/undo.h"
#include "design/words.h"
#include "platform/platform.h"

#define S_RUN 0xFF   /* marks a run of spaces; the next byte is its length */

scrinfo u_screens[S_MAXSCREENS];
short u_scrsdefined;
scrinfo *u_scrptr;
pageinfo *u_pageptr;
fldinfo *u_fldptr;
boxinfo *u_boxptr;
short u_currx, u_curry;
char u_tlrfname[13];
short u_tlrtext;
short u_changed;
short u_insmode;
char canvas[S_MAXROWS][S_MAXCOLS + 1];
short u_canvasdirty;
short &u_codepage = p_cpindex;

/* ---- compressed rows ------------------------------------------------- */

/* A byte 0xFF has no escape in the compressed form, so it is stored as
** a blank; at most S_MAXCOLS source characters are taken, and dst never
** needs more bytes than the source has, plus its NUL.  Text without runs
** is copied eight bytes at a time. */
int s_compressline(char *dst, const char *src) {
  const unsigned char *s = (const unsigned char *)src;
  unsigned char *d = (unsigned char *)dst;
  size_t n = strnlen(src, S_MAXCOLS), i = 0, o = 0;
  while (i < n) {
    /* eight that hold no 0xFF and no blank that starts a run */
    while (i + 8 < n) {
      uint64_t v = s_load8(s + i);
      uint64_t blank = s_bytesof(v, ' ');
      uint64_t next = (blank >> 8) | (uint64_t)(s[i + 8] == ' ' || s[i + 8] == S_RUN) << 63;
      if (s_zerobytes(~v) || (blank & next)) break;
      memcpy(d + o, s + i, 8);
      i += 8;
      o += 8;
    }
    if (i >= n) break;
    unsigned char c = s[i];
    if (c == S_RUN) c = ' ';
    if (c == ' ') {
      size_t j = i;
      while (j < n && (s[j] == ' ' || s[j] == S_RUN)) j++;
      if (j - i >= 2) {
        d[o++] = S_RUN;
        d[o++] = (unsigned char)(j - i);
        i = j;
        continue;
      }
    }
    d[o++] = c;
    i++;
  }
  d[o] = 0;
  return (int)o;
}

/* Never more than width characters: a run or text past the last column
** is cut, a run of length 0 adds nothing, and a 0xFF without its count
** ends the text. */
void s_expandline(char *dst, const char *src, int width) {
  int o = 0;
  const unsigned char *s = (const unsigned char *)src;
  while (*s && o < width) {
    if (*s == S_RUN) {
      if (!s[1]) break;
      int run = s[1];
      while (run-- > 0 && o < width) dst[o++] = ' ';
      s += 2;
    } else {
      dst[o++] = (char)*s++;
    }
  }
  dst[o] = 0;
}

/* ---- the canvas ------------------------------------------------------ */

/* every row of the canvas blank; rows end at the current screen's width */
static void blankcanvas(void) {
  int w = s_cols();
  for (int y = 0; y < S_MAXROWS; y++) {
    memset(canvas[y], ' ', (size_t)w);
    canvas[y][w] = 0;
  }
}

void s_blankscreencpy(void) {
  blankcanvas();
  u_canvasdirty = 1;
}

/* Rebuilds the current page's texts from the canvas.  When memory runs
** out, the rows stored so far stay and the canvas stays marked, so that
** the next compression stores the rows that are missing. */
void s_compressscreen(void) {
  if (!u_canvasdirty || !u_pageptr) return;
  u_canvasdirty = 0;
  s_freetxtlist(&u_pageptr->texts);
  txtline **tail = &u_pageptr->texts;
  char buf[S_MAXCOLS + 1];
  for (int y = 0; y < s_rows(); y++) {
    s_compressline(buf, canvas[y]);
    if ((unsigned char)buf[0] == S_RUN && (unsigned char)buf[1] == s_cols() && !buf[2])
      continue;
    size_t len = strlen(buf);
    txtline *t = (txtline *)m_malloc(sizeof(txtline) + len + 1);
    if (!t) {
      u_canvasdirty = 1;
      return;
    }
    t->row = (unsigned char)y;
    t->text = (char *)(t + 1);
    memcpy(t->text, buf, len + 1);
    t->next = nullptr;
    *tail = t;
    tail = &t->next;
  }
}

void s_expandscreen(void) {
  s_blankscreencpy();
  if (u_pageptr)
    for (txtline *t = u_pageptr->texts; t; t = t->next)
      if (t->row < s_rows()) {
        /* the expanded row is blank-filled to the screen's width */
        char *row = canvas[t->row];
        s_expandline(row, t->text, s_cols());
        size_t n = strlen(row);
        memset(row + n, ' ', (size_t)s_cols() - n);
        row[s_cols()] = 0;
      }
  /* records named under the cursor may belong to a page just freed */
  u_fldptr = u_pageptr ? s_getfldptr() : nullptr;
  u_boxptr = u_pageptr ? s_getboxptr() : nullptr;
}

/* ---- screens --------------------------------------------------------- */

static void copytext(char *dst, size_t size, const char *src) {
  snprintf(dst, size, "%s", src);
}

void s_initscr(scrinfo *scr, const char *name, const char *comment) {
  if (comment) copytext(scr->comment, sizeof scr->comment, comment);
  if (name) copytext(scr->name, sizeof scr->name, name);
  scr->alias[0] = 0;
  scr->curpage = 0;
  scr->pagecount = 1;
  scr->genflags = (unsigned char)(u_def.defgenflags & 0xFF);
  scr->dialect = (unsigned char)(u_def.defdialect & 0xFF);
  scr->fmtutf8 = 0;
  scr->rows = (unsigned char)u_def.newrows;
  scr->cols = (unsigned char)u_def.newcols;
  scr->appkey[0] = 0;
  scr->impfrom[0] = 0;
  scr->pages[0].fields = nullptr;
  scr->pages[0].boxes = nullptr;
  scr->pages[0].texts = nullptr;
  scr->pages[0].spans = nullptr;
  scr->pages[0].keep = 0;
}

void s_nonamescreen(scrinfo *scr, int keepnotes) {
  if (keepnotes) {
    copytext(scr->name, sizeof scr->name, "NONAME");
    scr->curpage = 0;
    scr->pagecount = 1;
    scr->dialect = (unsigned char)(u_def.defdialect & 0xFF);
    scr->fmtutf8 = 0;
    scr->rows = (unsigned char)u_def.newrows;
    scr->cols = (unsigned char)u_def.newcols;
    scr->appkey[0] = 0;
    scr->impfrom[0] = 0;
    scr->pages[0].fields = nullptr;
    scr->pages[0].boxes = nullptr;
    scr->pages[0].texts = nullptr;
    scr->pages[0].spans = nullptr;
    scr->pages[0].keep = 0;
  } else {
    s_initscr(scr, "NONAME", "");
  }
  /* whatever the configuration gives to screens created later */
  scr->genflags = 3;
}

void s_freefield(fldinfo *fld) {
  if (!fld) return;
  if (fld->opts) m_free(fld->opts);
  if (fld->ctl) m_free(fld->ctl);
  m_free(fld);
}

/* frees each record of a list with freeone, and empties the list */
template <class T>
static void freelist(T **head, void (*freeone)(T *)) {
  T *r = *head;
  while (r) {
    T *next = r->next;
    freeone(r);
    r = next;
  }
  *head = nullptr;
}

template <class T>
static void freerecord(T *r) {
  m_free(r);
}

void s_freefldlist(fldinfo **head) { freelist(head, s_freefield); }

void s_freeboxlist(boxinfo **head) { freelist(head, freerecord<boxinfo>); }

void s_freetxtlist(txtline **head) { freelist(head, freerecord<txtline>); }

void s_freepage(pageinfo *page) {
  s_freeboxlist(&page->boxes);
  s_freefldlist(&page->fields);
  s_freetxtlist(&page->texts);
  s_freespanlist(&page->spans);
  page->keep = 0;
}

/* ---- colour spans ---------------------------------------------------- */

void s_freespanlist(colspan **head) { freelist(head, freerecord<colspan>); }

static colspan *newspan(int row, int col, int width, const char *color) {
  colspan *c = (colspan *)m_malloc(sizeof(colspan));
  if (!c) return nullptr;
  c->row = (unsigned char)row;
  c->col = (unsigned char)col;
  c->width = (unsigned char)width;
  /* zero-filled, so that one span gives one image whatever came before */
  memset(c->color, 0, sizeof c->color);
  copytext(c->color, sizeof c->color, color);
  c->next = nullptr;
  return c;
}

int s_cutspans(pageinfo *page, int row, int col, int width) {
  int end = col + width, fail = 0;
  for (colspan **link = &page->spans; *link;) {
    colspan *c = *link;
    int cend = c->col + c->width;
    if (c->row != row || cend <= col || c->col >= end) {
      link = &c->next;
      continue;
    }
    if (c->col < col && cend > end) {
      /* the cut lies inside: the span splits in two */
      colspan *right = newspan(row, end, cend - end, c->color);
      c->width = (unsigned char)(col - c->col);
      if (right) {
        right->next = c->next;
        c->next = right;
      } else {
        fail = 1;
      }
      link = &c->next;
    } else if (c->col < col) {
      c->width = (unsigned char)(col - c->col);
      link = &c->next;
    } else if (cend > end) {
      c->width = (unsigned char)(cend - end);
      c->col = (unsigned char)end;
      link = &c->next;
    } else {
      *link = c->next;
      m_free(c);
    }
  }
  return fail;
}

int s_addspanin(pageinfo *page, int rows, int cols, int row, int col, int width,
                const char *color) {
  if (row < 0 || row >= rows || col < 0 || col >= cols || width <= 0) return 0;
  if (col + width > cols) width = cols - col;
  int fail = s_cutspans(page, row, col, width);
  colspan *c = newspan(row, col, width, color);
  if (!c) return 1;
  colspan **link = &page->spans;
  while (*link && (*link)->row * cols + (*link)->col < row * cols + col) link = &(*link)->next;
  c->next = *link;
  *link = c;
  return fail;
}

int s_addspan(pageinfo *page, int row, int col, int width, const char *color) {
  return s_addspanin(page, s_rows(), s_cols(), row, col, width, color);
}

void s_movespans(pageinfo *page, int from, int delta) {
  for (colspan **link = &page->spans; *link;) {
    colspan *c = *link;
    if (c->row >= from) {
      int r = c->row + delta;
      if (r < 0 || r >= s_rows()) {
        *link = c->next;
        m_free(c);
        continue;
      }
      c->row = (unsigned char)r;
    }
    link = &c->next;
  }
}

/* a colour of an xBase colour string: N B G BG R RB GR W, U and I, with
** + for bright; -1 when it names none */
static int colorof(const char *s, size_t n, int *bright) {
  static const char *const names[] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
  char w[8];
  size_t k = 0;
  *bright = 0;
  for (size_t i = 0; i < n; i++) {
    char c = (char)toupper((unsigned char)s[i]);
    if (c == '+') *bright = 1;
    else if (c == '*' || c == ' ') continue;
    else if (k < sizeof w - 1) w[k++] = c;
  }
  w[k] = '\0';
  if (strcmp(w, "GB") == 0) copytext(w, sizeof w, "BG");
  if (strcmp(w, "BR") == 0) copytext(w, sizeof w, "RB");
  if (strcmp(w, "RG") == 0) copytext(w, sizeof w, "GR");
  if (strcmp(w, "U") == 0) copytext(w, sizeof w, "B");
  if (strcmp(w, "I") == 0) copytext(w, sizeof w, "N");
  for (int i = 0; i < 8; i++)
    if (strcmp(w, names[i]) == 0) return i;
  return -1;
}

int s_colorattr(const char *color, int fallback) {
  size_t n = strcspn(color, ",");
  const char *slash = (const char *)memchr(color, '/', n);
  if (!slash) return fallback;
  int fb, bb;
  int fg = colorof(color, (size_t)(slash - color), &fb);
  int bg = colorof(slash + 1, n - (size_t)(slash + 1 - color), &bb);
  if (fg < 0 || bg < 0) return fallback;
  return bg << 4 | (fb ? 8 : 0) | fg;
}

void s_freescreen(scrinfo *scr) {
  s_undofreeing(scr);
  int n = scr->pagecount > S_MAXPAGES ? S_MAXPAGES : scr->pagecount;
  for (int i = 0; i < n; i++) s_freepage(&scr->pages[i]);
}

/* ---- the size of a screen -------------------------------------------- */

/* Each record of a list that trim finds off a screen (-1) is counted in
** *gone and, with apply, unlinked and freed; trim itself counts and, with
** apply, cuts what only leaves the screen in part, and may put a record
** of its own in the link. */
template <class T, class F>
static void sizelist(T **head, int apply, int *gone, void (*freeone)(T *), F trim) {
  for (T **link = head; *link;) {
    T *r = *link;
    if (trim(link) < 0) {
      (*gone)++;
      if (apply) {
        *link = r->next;
        freeone(r);
        continue;
      }
    }
    link = &(*link)->next;
  }
}

/* a text row stored again at a new width, in place when it fits */
static void restorerow(txtline **link, char *line, int cols) {
  txtline *t = *link;
  char buf[S_MAXCOLS + 1];
  size_t n = strlen(line);
  memset(line + n, ' ', (size_t)(S_MAXCOLS - n));
  line[cols] = 0;
  s_compressline(buf, line);
  size_t k = strlen(buf);
  if (k <= strlen(t->text)) {
    memcpy(t->text, buf, k + 1);
    return;
  }
  txtline *nt = (txtline *)m_malloc(sizeof(txtline) + k + 1);
  if (!nt) return;
  nt->row = t->row;
  nt->text = (char *)(nt + 1);
  memcpy(nt->text, buf, k + 1);
  nt->next = t->next;
  *link = nt;
  m_free(t);
}

int s_resizescreen(scrinfo *scr, int rows, int cols, s_sizecut *cut, int apply) {
  memset(cut, 0, sizeof *cut);
  int n = scr->pagecount > S_MAXPAGES ? S_MAXPAGES : scr->pagecount;
  for (int p = 0; p < n; p++) {
    pageinfo *pg = &scr->pages[p];
    sizelist(&pg->fields, apply, &cut->fields, s_freefield, [&](fldinfo **link) {
      fldinfo *f = *link;
      /* a control is cut whole when it no longer fits */
      if (f->row >= rows || f->col >= cols) return -1;
      if (s_fixedsize(f) && (f->row + s_fldheight(f) > rows || f->col + s_fldwidth(f) > cols))
        return -1;
      if (f->col + f->displen > cols) {
        cut->shortened++;
        if (apply) f->displen = (unsigned char)(cols - f->col);
      }
      return 0;
    });
    if (apply) s_orderfix(pg);
    sizelist(&pg->boxes, apply, &cut->boxes, freerecord<boxinfo>, [&](boxinfo **link) {
      return (*link)->right >= cols || (*link)->bottom >= rows ? -1 : 0;
    });
    sizelist(&pg->texts, apply, &cut->textrows, freerecord<txtline>, [&](txtline **link) {
      char line[S_MAXCOLS + 1];
      s_expandline(line, (*link)->text, S_MAXCOLS);
      size_t len = strlen(line);
      while (len > 0 && line[len - 1] == ' ') len--;
      if ((*link)->row >= rows) return -1;
      if (len > (size_t)cols) cut->textrows++;
      if (apply) restorerow(link, line, cols);
      return 0;
    });
    sizelist(&pg->spans, apply, &cut->spans, freerecord<colspan>, [&](colspan **link) {
      colspan *c = *link;
      if (c->row >= rows || c->col >= cols) return -1;
      if (c->col + c->width > cols) {
        cut->spans++;
        if (apply) c->width = (unsigned char)(cols - c->col);
      }
      return 0;
    });
  }
  if (apply) {
    scr->rows = (unsigned char)rows;
    scr->cols = (unsigned char)cols;
  }
  return cut->fields + cut->shortened + cut->boxes + cut->textrows + cut->spans > 0;
}

void s_usedsize(const scrinfo *scr, int *rows, int *cols) {
  int r = S_DEFROWS, c = S_DEFCOLS;
  int n = scr->pagecount > S_MAXPAGES ? S_MAXPAGES : scr->pagecount;
#define S_HOLD(row, col) \
  do { \
    if ((row) + 1 > r) r = (row) + 1; \
    if ((col) + 1 > c) c = (col) + 1; \
  } while (0)
  for (int p = 0; p < n; p++) {
    const pageinfo *pg = &scr->pages[p];
    for (const fldinfo *f = pg->fields; f; f = f->next)
      S_HOLD(f->row + s_fldheight(f) - 1, f->col + s_fldwidth(f) - 1);
    for (const boxinfo *b = pg->boxes; b; b = b->next) S_HOLD(b->bottom, b->right);
    for (const colspan *k = pg->spans; k; k = k->next) S_HOLD(k->row, k->col + k->width - 1);
    for (const txtline *t = pg->texts; t; t = t->next) {
      char line[S_MAXCOLS + 1];
      s_expandline(line, t->text, S_MAXCOLS);
      int len = (int)strlen(line);
      while (len > 0 && line[len - 1] == ' ') len--;
      if (len > 0) S_HOLD(t->row, len - 1);
    }
  }
#undef S_HOLD
  *rows = r > S_MAXROWS ? S_MAXROWS : r;
  *cols = c > S_MAXCOLS ? S_MAXCOLS : c;
}

/* ---- text placed by the format importer ------------------------------ */

int s_createtext(int row, int col, const char *text, FILE *log, int line) {
  if (row < 0 || row >= s_rows() || col < 0 || col >= s_cols()) {
    if (log) fprintf(log, "Discarding text with illegal coordinates on line %d.\n", line);
    return 1;
  }
  int result = 0;
  size_t len = strlen(text);
  if ((size_t)col + len > (size_t)s_cols()) {
    if (log) fprintf(log, "Truncating text outside screen limits on line %d.\n", line);
    len = (size_t)(s_cols() - col);
    result = 1;
  }
  /* 0xFF cannot be stored in a compressed row: it becomes a blank */
  for (size_t i = 0; i < len; i++)
    canvas[row][col + i] = (unsigned char)text[i] == S_RUN ? ' ' : text[i];
  u_canvasdirty = 1;
  return result;
}

int s_scrnameok(const char *name) {
  if (!name || !*name) return 0;
  return strpbrk(name, "*? \\></.,'\"") == nullptr;
}

/* ---- option blocks --------------------------------------------------- */

const char *s_optstring(const fldopts *opts, int i) {
  if (!opts || i < 0 || i >= S_NOPTS) return "";
  const char *s = opts;
  while (i-- > 0) s += strlen(s) + 1;
  return s;
}

int s_optsize(const fldopts *opts) {
  if (!opts) return 0;
  int size = 0;
  const char *s = opts;
  for (int i = 0; i < S_NOPTS; i++) {
    size_t n = strlen(s) + 1;
    size += (int)n;
    s += n;
  }
  return size;
}

/* ---- date text ------------------------------------------------------- */

void s_datetext(char out[25]) {
  static const char *const days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char *const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  time_t now = p_time();
  struct tm tmv;
  if (!localtime_r(&now, &tmv)) memset(&tmv, 0, sizeof tmv);
  int wd = tmv.tm_wday >= 0 && tmv.tm_wday < 7 ? tmv.tm_wday : 0;
  int mo = tmv.tm_mon >= 0 && tmv.tm_mon < 12 ? tmv.tm_mon : 0;
  int year = tmv.tm_year + 1900;
  if (year < 0) year = 0;
  if (year > 9999) year = 9999;
  char text[64];
  snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d", days[wd], months[mo],
           tmv.tm_mday % 100, tmv.tm_hour % 100, tmv.tm_min % 100, tmv.tm_sec % 100, year);
  memcpy(out, text, 24);
  out[24] = 0;
}

/* ---- reset ----------------------------------------------------------- */

void s_resetmodel(void) {
  int n = u_scrsdefined > S_MAXSCREENS ? S_MAXSCREENS : u_scrsdefined;
  for (int i = 0; i < n; i++) s_freescreen(&u_screens[i]);
  memset(u_screens, 0, sizeof u_screens);
  s_nonamescreen(&u_screens[0], 0);
  u_scrsdefined = 1;
  u_scrptr = &u_screens[0];
  u_pageptr = &u_screens[0].pages[0];
  u_fldptr = nullptr;
  u_boxptr = nullptr;
  u_currx = 0;
  u_curry = 0;
  copytext(u_tlrfname, sizeof u_tlrfname, "NONAME");
  u_tlrtext = 0;
  u_changed = 0;
  u_insmode = 0;
  blankcanvas();
  u_canvasdirty = 0;
  s_setcodepage(0);
}

void s_setcodepage(int index) { p_setcpindex(index); }
