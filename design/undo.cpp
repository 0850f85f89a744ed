/*
** undo.cpp
** Undo and redo.  A step is a list of changes, each one page or one
** screen, held as images before and after (a missing image means the
** page or screen was not there), and where the user was before and
** after; or the names of one screen.  An image is one block of bytes:
** the page's text rows without their trailing blanks, its fields with
** their options and its boxes; a screen image is the screen's names and
** settings followed by its page images.
**
** A command that starts takes a snapshot of what it may change.  For the
** current page that is a plain copy of the canvas and of the two record
** lists into scratch space kept from one command to the next, so a typed
** key costs a copy and a compare; images are made only when something
** changed.  The image after the newest step is not made until it is
** needed: until then the live page is that image.
**
** A page changed in place is kept as the difference of its two images:
** the bytes both share at the start and at the end are kept once, by
** their count, and only the middle of each image is stored, with the
** length and a hash of each image.  Undoing or redoing the change makes
** the image of the page as it is now, checks that it is the image the
** step left, and puts the other middle into it.  Consecutive steps on a
** page thus hold little more than what each one changed.
*/
#include "design/undo.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "design/alloc.h"
#include "design/control.h"
#include "design/dbtab.h"
#include "design/field.h"
#include "design/pack.h"
#include "platform/platform.h"

/* longest description of a step */
#define S_UWHAT 44

/* where the user was: screen, page, cursor */
typedef struct s_uview {
  short scr, page, x, y;
} s_uview;

#define S_ULPAGE 0
#define S_ULSCREEN 1
#define S_ULHEADER 2

typedef struct s_uop {
  unsigned char level;     /* S_ULPAGE, S_ULSCREEN, S_ULHEADER */
  short scr, page;
  unsigned char *before;   /* image, or null: not there before */
  unsigned char *after;    /* image, or null: not there after */
  unsigned char *delta;    /* a page changed in place: the difference of
                              its images, before and after then null */
} s_uop;

typedef struct s_ustep {
  struct s_ustep *prev, *next;
  char what[S_UWHAT + 1];
  short kind;
  short nops;
  short open;               /* the after image of op 0 is the live page */
  short row;                /* row of a run of typed characters */
  s_uview vb, va;
  long bytes;
  s_uop ops[S_MAXPAGES];
} s_ustep;

/* the history, oldest first; cur is the newest step applied (null when
** every step is undone), the steps after it can be redone */
static s_ustep *head, *tail, *cur;
static int nsteps;
static long nbytes;
static int recording = 1;
static int runlive; /* the newest step is a run of typing that may grow */

/* the command running */
static struct {
  int active;
  short kind;
  const char *what;   /* what the command does ... */
  char name[24];      /* ... and to what, or empty */
  s_uview vb;
  short nscr, npages;
  int failed;
  unsigned char *pages[S_MAXPAGES]; /* S_USCREEN: the pages before */
  unsigned char *scr;               /* S_UDELSCR, S_UIMPORT: the screen before */
  short scridx;
  unsigned char *hdr;               /* S_UHEADER */
  int join;                         /* a typed key that joins the newest step */
} pend;

/* the snapshot of the current page */
static char snapcanvas[S_MAXROWS][S_MAXCOLS + 1];
static int snaprows; /* the rows of snapcanvas taken: the screen's */
static pageinfo snappage;
static fldinfo *snapflds;
static boxinfo *snapboxes;
static colspan *snapspans;
static size_t snapspancap;
static char *snapopts;
static fldctl *snapctls;
static size_t snapfldcap, snapboxcap, snapoptcap, snapctlcap;

/* the design as last saved, read or cleared, as a hash */
static uint64_t cleanhash;
static int cleanvalid, cleanseen;

/* ---- memory ------------------------------------------------------------ */

static void freestep(s_ustep *s) {
  for (int i = 0; i < s->nops; i++) {
    p_free(s->ops[i].before);
    p_free(s->ops[i].after);
    p_free(s->ops[i].delta);
  }
  p_free(s);
}

static void unlinkstep(s_ustep *s) {
  if (s->prev) s->prev->next = s->next;
  else head = s->next;
  if (s->next) s->next->prev = s->prev;
  else tail = s->prev;
  if (cur == s) cur = s->prev;
  nsteps--;
  nbytes -= s->bytes;
  freestep(s);
}

/* the step being worked on, which short memory must not take away */
static s_ustep *keep;

static int dropoldest(void) {
  if (!head || head == keep) return 0;
  if (head == tail) runlive = 0;
  unlinkstep(head);
  return 1;
}

/* an allocation for the history: when memory is short the oldest steps
** go first, one by one, until it succeeds or none is left */
static void *ualloc(size_t size) {
  for (;;) {
    void *p = p_malloc(size);
    if (p || !dropoldest()) return p;
  }
}

/* grows a scratch array to hold n items, keeping what it held; 0 when
** memory is short */
static int grow(void **buf, size_t *cap, size_t n, size_t item) {
  m_buf b = {(unsigned char *)*buf, *cap * item, *cap * item, nullptr};
  if (!m_bufgrow(&b, n * item, 16 * item, ualloc)) return 0;
  *buf = b.p;
  *cap = b.cap / item;
  return 1;
}

/* ---- images ------------------------------------------------------------ */

/* where the bytes of an image go: a buffer that grows, or only a hash */
typedef struct wbuf {
  m_buf b;
  int hashonly, failed;
  uint64_t hash;
} wbuf;

static wbuf scratch;

static void put(wbuf *w, const void *src, size_t n) {
  if (w->failed) return;
  const unsigned char *s = (const unsigned char *)src;
  if (w->hashonly) {
    for (size_t i = 0; i < n; i++) w->hash = (w->hash ^ s[i]) * 1099511628211ULL;
    return;
  }
  if (w->b.n + n > w->b.cap && !m_bufgrow(&w->b, w->b.n + n, 16, ualloc)) {
    w->failed = 1;
    return;
  }
  memcpy(w->b.p + w->b.n, s, n);
  w->b.n += n;
}

static void put8(wbuf *w, unsigned v) {
  unsigned char c = (unsigned char)v;
  put(w, &c, 1);
}

static void put32(wbuf *w, uint32_t v) {
  unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                        (unsigned char)(v >> 24)};
  put(w, b, 4);
}

static void patch32(wbuf *w, size_t at, uint32_t v) {
  if (w->failed || w->hashonly) return;
  for (int i = 0; i < 4; i++) w->b.p[at + i] = (unsigned char)(v >> (8 * i));
}

/* a row without its trailing blanks, unless it is blank */
static void putrow(wbuf *w, int y, const char *text, int n) {
  while (n > 0 && text[n - 1] == ' ') n--;
  if (n == 0) return;
  put8(w, (unsigned)y);
  put8(w, (unsigned)n);
  put(w, text, (size_t)n);
}

/* A page: each non-blank row as its number, its length without trailing
** blanks and its characters, then 0xFF; the fields; the boxes.  The rows
** come from rows when it is given (the canvas of the current page), else
** from the stored rows expanded, so one text always gives one image.
** Rows are kept expanded: compressing them is left to an undo. */
static void putpage(wbuf *w, const pageinfo *pg, const char (*rows)[S_MAXCOLS + 1]) {
  if (rows) {
    for (int y = 0; y < s_rows(); y++) putrow(w, y, rows[y], s_cols());
  } else {
    char line[S_MAXCOLS + 1];
    for (const txtline *t = pg->texts; t; t = t->next) {
      s_expandline(line, t->text, S_MAXCOLS);
      putrow(w, t->row, line, (int)strlen(line));
    }
  }
  put8(w, 0xFF);
  uint32_t n = 0;
  for (const fldinfo *f = pg->fields; f; f = f->next) n++;
  put32(w, n);
  for (const fldinfo *f = pg->fields; f; f = f->next) {
    /* name, nine bytes of members, the size of the options: one record;
    ** the name zero-filled, since what a record holds past its end is no
    ** part of it and one page must always give one image */
    unsigned char m[sizeof f->name + S_FLDPACKLEN + 4];
    size_t nl = strnlen(f->name, sizeof f->name);
    memcpy(m, f->name, nl);
    memset(m + nl, 0, sizeof f->name - nl);
    unsigned char *v = m + sizeof f->name;
    s_fldpack(f, v);
    uint32_t size = f->opts ? (uint32_t)s_optsize(f->opts) : 0;
    for (int i = 0; i < 4; i++) v[S_FLDPACKLEN + i] = (unsigned char)(size >> (8 * i));
    put(w, m, sizeof m);
    if (size) put(w, f->opts, size);
    /* its place in the order, and its control as the project file packs it */
    unsigned char c[4 + S_CTLPACKMAX];
    int k = f->ctl ? s_ctlpack(f->ctl, c + 4) : 0;
    c[0] = (unsigned char)(f->order & 0xFF);
    c[1] = (unsigned char)(f->order >> 8);
    c[2] = (unsigned char)(k & 0xFF);
    c[3] = (unsigned char)(k >> 8);
    put(w, c, 4 + (size_t)k);
  }
  n = 0;
  for (const boxinfo *b = pg->boxes; b; b = b->next) n++;
  put32(w, n);
  for (const boxinfo *b = pg->boxes; b; b = b->next) {
    unsigned char m[S_BOXPACKLEN];
    s_boxpack(b, m);
    put(w, m, sizeof m);
  }
  /* the colours of its text and whether it keeps the page before it */
  n = 0;
  for (const colspan *c = pg->spans; c; c = c->next) n++;
  put32(w, n);
  for (const colspan *c = pg->spans; c; c = c->next) {
    unsigned char m[S_SPANPACKLEN];
    s_spanpack(c, m);
    put(w, m, sizeof m);
  }
  put8(w, pg->keep);
}

static int iscurrent(int scr, int page) {
  return u_scrptr == &u_screens[scr] && u_pageptr == &u_screens[scr].pages[page];
}

/* a live page: the current one from the canvas */
static void putlivepage(wbuf *w, int scr, int page) {
  putpage(w, &u_screens[scr].pages[page], iscurrent(scr, page) ? canvas : nullptr);
}

static void putheader(wbuf *w, const scrinfo *s) {
  unsigned char m[S_HDRPACKLEN];
  s_hdrpack(s, m);
  put(w, m, sizeof m);
}

/* a screen: its names and settings, then each page with its length; the
** page shown is no part of the design, so the hash leaves it out */
static void putscreen(wbuf *w, int scr) {
  const scrinfo *s = &u_screens[scr];
  putheader(w, s);
  if (!w->hashonly) put8(w, s->curpage);
  put8(w, s->pagecount);
  for (int p = 0; p < s->pagecount && p < S_MAXPAGES; p++) {
    size_t at = w->b.n;
    put32(w, 0);
    size_t start = w->b.n;
    putlivepage(w, scr, p);
    patch32(w, at, (uint32_t)(w->b.n - start));
  }
}

/* The image in the scratch buffer as a block of its own: 4 bytes of
** length, then the bytes. */
static unsigned char *takeimage(void) {
  if (scratch.failed) {
    scratch.failed = 0;
    return nullptr;
  }
  unsigned char *img = (unsigned char *)ualloc(scratch.b.n + 4);
  if (!img) return nullptr;
  uint32_t n = (uint32_t)scratch.b.n;
  memcpy(img, &n, 4);
  memcpy(img + 4, scratch.b.p, scratch.b.n);
  return img;
}

/* the scratch buffer holds the image of the snapshot */
static int scratchsnap;

static void startimage(void) {
  scratch.b.n = 0;
  scratch.failed = 0;
  scratchsnap = 0;
}

/* the image of a live page in the scratch buffer; 0 when memory is short */
static int fillpage(int scr, int page) {
  startimage();
  putlivepage(&scratch, scr, page);
  if (!scratch.failed) return 1;
  scratch.failed = 0;
  return 0;
}

static unsigned char *pageimage(int scr, int page) {
  startimage();
  putlivepage(&scratch, scr, page);
  return takeimage();
}

static unsigned char *screenimage(int scr) {
  startimage();
  putscreen(&scratch, scr);
  return takeimage();
}

static unsigned char *headerimage(int scr) {
  startimage();
  putheader(&scratch, &u_screens[scr]);
  return takeimage();
}

static size_t imagesize(const unsigned char *img) {
  uint32_t n;
  memcpy(&n, img, 4);
  return n;
}

static int sameimage(const unsigned char *a, const unsigned char *b) {
  if (!a || !b) return a == b;
  return imagesize(a) == imagesize(b) && memcmp(a + 4, b + 4, imagesize(a)) == 0;
}

/* ---- differences of two images -------------------------------------------- */

/* a difference: the lengths shared at the start and at the end, the
** lengths of the images before and after, a hash of the bytes they
** share, then the middle of the image before and the middle of the image
** after */
typedef struct s_udelta {
  uint32_t prefix, suffix, blen, alen;
  uint64_t hash;
} s_udelta;

/* a hash of n bytes, four words at a time in four lanes of their own so
** that the multiplications do not wait for each other */
static uint64_t bytehash(const unsigned char *p, size_t n) {
  const uint64_t k = 1099511628211ULL;
  uint64_t h[4] = {14695981039346656037ULL, 0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL,
                   0x165667B19E3779F9ULL};
  size_t i = 0;
  for (; i + 32 <= n; i += 32)
    for (int l = 0; l < 4; l++) {
      uint64_t v;
      memcpy(&v, p + i + 8 * l, 8);
      h[l] = (h[l] ^ v) * k;
    }
  for (; i < n; i++) h[0] = (h[0] ^ p[i]) * k;
  uint64_t r = (uint64_t)n;
  for (int l = 0; l < 4; l++) r = (r ^ h[l] ^ (h[l] >> 29)) * k;
  return r;
}

/* the hash of the bytes an image of n bytes shares with the other side */
static uint64_t sharedhash(const unsigned char *p, size_t n, size_t pre, size_t suf) {
  return bytehash(p, pre) ^ bytehash(p + n - suf, suf) * 31;
}

static size_t deltasize(const unsigned char *d) {
  s_udelta h;
  memcpy(&h, d, sizeof h);
  return sizeof h + (h.blen - h.prefix - h.suffix) + (h.alen - h.prefix - h.suffix);
}

/* the difference of the image before (an image block) and the bytes
** a[0..an) after; null when memory is short */
static unsigned char *makedelta(const unsigned char *before, const unsigned char *a, size_t an) {
  const unsigned char *b = before + 4;
  size_t bn = imagesize(before), most = bn < an ? bn : an, pre = 0, suf = 0;
  while (pre + 8 <= most && memcmp(b + pre, a + pre, 8) == 0) pre += 8;
  while (pre < most && b[pre] == a[pre]) pre++;
  while (suf + 8 <= most - pre && memcmp(b + bn - 8 - suf, a + an - 8 - suf, 8) == 0) suf += 8;
  while (suf < most - pre && b[bn - 1 - suf] == a[an - 1 - suf]) suf++;
  s_udelta h = {(uint32_t)pre, (uint32_t)suf, (uint32_t)bn, (uint32_t)an, sharedhash(a, an, pre, suf)};
  size_t bm = bn - pre - suf, am = an - pre - suf;
  unsigned char *d = (unsigned char *)ualloc(sizeof h + bm + am);
  if (!d) return nullptr;
  memcpy(d, &h, sizeof h);
  memcpy(d + sizeof h, b + pre, bm);
  memcpy(d + sizeof h + bm, a + pre, am);
  return d;
}

/* Makes, from the bytes cur[0..n) of the page as it is, the image on
** the other side of the difference (after when forward); null when
** memory is short, and *stale set when the page is not the image the
** difference starts from. */
static unsigned char *applydelta(const unsigned char *d, int forward, const unsigned char *cur,
                                 size_t n, int *stale) {
  s_udelta h;
  memcpy(&h, d, sizeof h);
  size_t from = forward ? h.blen : h.alen, to = forward ? h.alen : h.blen;
  size_t bm = h.blen - h.prefix - h.suffix, am = h.alen - h.prefix - h.suffix;
  /* the page holds the middle of this side and the shared bytes */
  const unsigned char *have = d + sizeof h + (forward ? 0 : bm);
  const unsigned char *mid = d + sizeof h + (forward ? bm : 0);
  if (n != from || memcmp(cur + h.prefix, have, forward ? bm : am) != 0 ||
      sharedhash(cur, n, h.prefix, h.suffix) != h.hash) {
    *stale = 1;
    return nullptr;
  }
  unsigned char *img = (unsigned char *)p_malloc(to + 4);
  if (!img) return nullptr;
  uint32_t len = (uint32_t)to;
  memcpy(img, &len, 4);
  memcpy(img + 4, cur, h.prefix);
  memcpy(img + 4 + h.prefix, mid, forward ? am : bm);
  memcpy(img + 4 + to - h.suffix, cur + n - h.suffix, h.suffix);
  return img;
}

/* ---- reading images back ------------------------------------------------ */

typedef struct rbuf {
  const unsigned char *p, *end;
  int bad;
} rbuf;

static const unsigned char *take(rbuf *r, size_t n) {
  if (r->bad || (size_t)(r->end - r->p) < n) {
    r->bad = 1;
    return nullptr;
  }
  const unsigned char *s = r->p;
  r->p += n;
  return s;
}

static unsigned get8(rbuf *r) {
  const unsigned char *s = take(r, 1);
  return s ? *s : 0;
}

static uint32_t get32(rbuf *r) {
  const unsigned char *s = take(r, 4);
  return s ? (uint32_t)s[0] | (uint32_t)s[1] << 8 | (uint32_t)s[2] << 16 | (uint32_t)s[3] << 24
           : 0;
}

/* Builds the three lists of a page image of a screen of rows x cols; 0
** when memory is short, and then nothing stays allocated. */
static int getpage(rbuf *r, pageinfo *pg, int rows, int cols) {
  *pg = pageinfo{};
  txtline **ttail = &pg->texts;
  for (;;) {
    unsigned row = get8(r);
    if (r->bad || row == 0xFF) break;
    unsigned len = get8(r);
    const unsigned char *text = take(r, len);
    if (!text || row >= (unsigned)rows || len > (unsigned)cols) break;
    char line[S_MAXCOLS + 1], buf[S_MAXCOLS + 1];
    memcpy(line, text, len);
    memset(line + len, ' ', cols - len);
    line[cols] = 0;
    s_compressline(buf, line);
    size_t n = strlen(buf);
    txtline *t = (txtline *)p_malloc(sizeof(txtline) + n + 1);
    if (!t) goto short_;
    t->row = (unsigned char)row;
    t->text = (char *)(t + 1);
    memcpy(t->text, buf, n + 1);
    t->next = nullptr;
    *ttail = t;
    ttail = &t->next;
  }
  {
    uint32_t n = get32(r);
    fldinfo **ftail = &pg->fields;
    for (uint32_t i = 0; i < n && !r->bad; i++) {
      const unsigned char *name = take(r, sizeof ((fldinfo *)0)->name);
      const unsigned char *m = take(r, S_FLDPACKLEN);
      uint32_t size = get32(r);
      const unsigned char *opts = take(r, size);
      const unsigned char *oc = take(r, 4);
      unsigned k = oc ? (unsigned)(oc[2] | oc[3] << 8) : 0;
      const unsigned char *ctl = take(r, k);
      if (r->bad) break;
      fldinfo *f = (fldinfo *)p_malloc(sizeof(fldinfo));
      if (!f) goto short_;
      memcpy(f->name, name, sizeof f->name);
      f->name[sizeof f->name - 1] = 0;
      s_fldunpack(f, m, S_FLDPACKLEN);
      f->opts = nullptr;
      f->ctl = nullptr;
      f->order = (unsigned short)(oc[0] | oc[1] << 8);
      f->next = nullptr;
      *ftail = f;
      ftail = &f->next;
      if (size) {
        f->opts = (fldopts *)p_malloc(size);
        if (!f->opts) goto short_;
        memcpy(f->opts, opts, size);
      }
      if (k) {
        f->ctl = (fldctl *)p_malloc(sizeof(fldctl));
        if (!f->ctl) goto short_;
        s_ctlunpack(f->ctl, ctl, (int)k);
      }
    }
  }
  {
    uint32_t n = get32(r);
    boxinfo **btail = &pg->boxes;
    for (uint32_t i = 0; i < n && !r->bad; i++) {
      const unsigned char *m = take(r, S_BOXPACKLEN);
      if (!m) break;
      boxinfo *b = (boxinfo *)p_malloc(sizeof(boxinfo));
      if (!b) goto short_;
      s_boxunpack(b, m, S_BOXPACKLEN);
      b->next = nullptr;
      *btail = b;
      btail = &b->next;
    }
  }
  {
    uint32_t n = get32(r);
    colspan **stail = &pg->spans;
    for (uint32_t i = 0; i < n && !r->bad; i++) {
      const unsigned char *m = take(r, S_SPANPACKLEN);
      if (!m) break;
      colspan *c = (colspan *)p_malloc(sizeof(colspan));
      if (!c) goto short_;
      s_spanunpack(c, m);
      c->next = nullptr;
      *stail = c;
      stail = &c->next;
    }
    pg->keep = (unsigned char)get8(r);
  }
  return 1;
short_:
  s_freepage(pg);
  return 0;
}

static int pagefrom(const unsigned char *img, pageinfo *pg, const scrinfo *scr) {
  rbuf r = {img + 4, img + 4 + imagesize(img), 0};
  return getpage(&r, pg, scr->rows, scr->cols);
}

static void getheader(rbuf *r, scrinfo *s) {
  const unsigned char *m = take(r, S_HDRPACKLEN);
  if (m) s_hdrunpack(s, m);
}

static int screenfrom(const unsigned char *img, scrinfo *s) {
  rbuf r = {img + 4, img + 4 + imagesize(img), 0};
  memset(s, 0, sizeof *s);
  getheader(&r, s);
  s->curpage = (unsigned char)get8(&r);
  unsigned n = get8(&r);
  if (n < 1) n = 1;
  if (n > S_MAXPAGES) n = S_MAXPAGES;
  s->pagecount = 0;
  for (unsigned p = 0; p < n; p++) {
    uint32_t size = get32(&r);
    const unsigned char *bytes = take(&r, size);
    rbuf pr = {bytes, bytes ? bytes + size : nullptr, bytes ? 0 : 1};
    if (!getpage(&pr, &s->pages[p], s->rows, s->cols)) {
      s_freescreen(s);
      return 0;
    }
    s->pagecount = (unsigned char)(p + 1);
  }
  if (s->curpage >= s->pagecount) s->curpage = (unsigned char)(s->pagecount - 1);
  return 1;
}

/* ---- the snapshot of the current page ------------------------------------ */

/* A typed key changes only its row and, while fields float, the columns
** of the fields on that row; its snapshot is just those, and the page
** before it is the live page with them put back. */
static int rowsnap;
static short snapy;
static char snaprow[S_MAXCOLS + 1];
static fldinfo *snaprowflds[S_MAXCOLS];
static unsigned char snaprowcols[S_MAXCOLS];
static int nsnaprow;

static int takesnapshot(void) {
  scratchsnap = 0;
  rowsnap = 0;
  size_t nf = 0, nb = 0, no = 0, nc = 0;
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next) {
    nf++;
    no += (size_t)s_optsize(f->opts);
    nc += f->ctl != nullptr;
  }
  for (const boxinfo *b = u_pageptr->boxes; b; b = b->next) nb++;
  size_t ns = 0;
  for (const colspan *c = u_pageptr->spans; c; c = c->next) ns++;
  if (!grow((void **)&snapspans, &snapspancap, ns, sizeof(colspan)) ||
      !grow((void **)&snapflds, &snapfldcap, nf, sizeof(fldinfo)) ||
      !grow((void **)&snapboxes, &snapboxcap, nb, sizeof(boxinfo)) ||
      !grow((void **)&snapopts, &snapoptcap, no, 1) ||
      !grow((void **)&snapctls, &snapctlcap, nc, sizeof(fldctl)))
    return 0;
  /* the rows of the screen only: those below it are never used */
  snaprows = s_rows();
  memcpy(snapcanvas, canvas, (size_t)snaprows * sizeof canvas[0]);
  size_t i = 0, o = 0, k = 0;
  fldinfo **ftail = &snappage.fields;
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next, i++) {
    fldinfo *c = &snapflds[i];
    *c = *f;
    if (f->opts) {
      int size = s_optsize(f->opts);
      c->opts = snapopts + o;
      memcpy(c->opts, f->opts, (size_t)size);
      o += (size_t)size;
    }
    if (f->ctl) {
      snapctls[k] = *f->ctl;
      c->ctl = &snapctls[k++];
    }
    *ftail = c;
    ftail = &c->next;
  }
  *ftail = nullptr;
  i = 0;
  boxinfo **btail = &snappage.boxes;
  for (const boxinfo *b = u_pageptr->boxes; b; b = b->next, i++) {
    snapboxes[i] = *b;
    *btail = &snapboxes[i];
    btail = &snapboxes[i].next;
  }
  *btail = nullptr;
  i = 0;
  colspan **stail = &snappage.spans;
  for (const colspan *c = u_pageptr->spans; c; c = c->next, i++) {
    snapspans[i] = *c;
    *stail = &snapspans[i];
    stail = &snapspans[i].next;
  }
  *stail = nullptr;
  snappage.keep = u_pageptr->keep;
  snappage.texts = nullptr;
  return 1;
}

static int takerowsnapshot(void) {
  if (u_curry < 0 || u_curry >= s_rows()) return takesnapshot();
  scratchsnap = 0;
  rowsnap = 1;
  snapy = u_curry;
  /* a row with colours takes the whole page: typing cuts them */
  for (const colspan *c = u_pageptr->spans; c; c = c->next)
    if (c->row == snapy) return takesnapshot();
  memcpy(snaprow, canvas[snapy], sizeof snaprow);
  nsnaprow = 0;
  for (fldinfo *f = u_pageptr->fields; f; f = f->next)
    if (f->row == snapy) {
      /* fields of one row never overlap, so there are at most 80 */
      if (nsnaprow == s_cols()) return takesnapshot();
      snaprowflds[nsnaprow] = f;
      snaprowcols[nsnaprow++] = f->col;
    }
  return 1;
}

/* puts the row and the columns of the snapshot and those of the live page
** in each other's place */
static void swaprow(void) {
  char text[S_MAXCOLS + 1];
  memcpy(text, canvas[snapy], sizeof text);
  memcpy(canvas[snapy], snaprow, sizeof text);
  memcpy(snaprow, text, sizeof text);
  for (int i = 0; i < nsnaprow; i++) {
    unsigned char c = snaprowflds[i]->col;
    snaprowflds[i]->col = snaprowcols[i];
    snaprowcols[i] = c;
  }
}

static int samefield(const fldinfo *a, const fldinfo *b) {
  unsigned char pa[S_FLDPACKLEN], pb[S_FLDPACKLEN];
  s_fldpack(a, pa);
  s_fldpack(b, pb);
  if (memcmp(a->name, b->name, sizeof a->name) != 0 || memcmp(pa, pb, sizeof pa) != 0) return 0;
  if (a->order != b->order || !a->ctl != !b->ctl) return 0;
  if (a->ctl) {
    unsigned char ca[S_CTLPACKMAX], cb[S_CTLPACKMAX];
    int na = s_ctlpack(a->ctl, ca), nb = s_ctlpack(b->ctl, cb);
    if (na != nb || memcmp(ca, cb, (size_t)na) != 0) return 0;
  }
  int size = s_optsize(a->opts);
  return size == s_optsize(b->opts) && (size == 0 || memcmp(a->opts, b->opts, (size_t)size) == 0);
}

static int snapshotsame(void) {
  if (rowsnap) {
    if (memcmp(snaprow, canvas[snapy], sizeof snaprow) != 0) return 0;
    for (int i = 0; i < nsnaprow; i++)
      if (snaprowflds[i]->col != snaprowcols[i]) return 0;
    return 1;
  }
  if (snaprows != s_rows() || memcmp(snapcanvas, canvas, (size_t)snaprows * sizeof canvas[0]) != 0)
    return 0;
  const fldinfo *a = snappage.fields, *b = u_pageptr->fields;
  for (; a && b; a = a->next, b = b->next)
    if (!samefield(a, b)) return 0;
  if (a || b) return 0;
  const boxinfo *x = snappage.boxes, *y = u_pageptr->boxes;
  for (; x && y; x = x->next, y = y->next)
    if (x->left != y->left || x->top != y->top || x->right != y->right ||
        x->bottom != y->bottom || x->style != y->style || strcmp(x->color, y->color) != 0)
      return 0;
  if (x || y) return 0;
  const colspan *c = snappage.spans, *d = u_pageptr->spans;
  for (; c && d; c = c->next, d = d->next)
    if (c->row != d->row || c->col != d->col || c->width != d->width ||
        strcmp(c->color, d->color) != 0)
      return 0;
  return !c && !d && snappage.keep == u_pageptr->keep;
}

/* the image of the snapshot in the scratch buffer, made once for each
** command; a snapshot of a row needs its page still shown.  0 when it
** cannot be made. */
static int fillsnapshot(void) {
  if (!scratchsnap) {
    startimage();
    if (rowsnap) {
      if (!iscurrent(pend.vb.scr, pend.vb.page)) return 0;
      swaprow();
      putpage(&scratch, u_pageptr, canvas);
      swaprow();
    } else {
      putpage(&scratch, &snappage, snapcanvas);
    }
    scratchsnap = !scratch.failed;
    scratch.failed = 0;
  }
  return scratchsnap;
}

static unsigned char *snapshotimage(void) { return fillsnapshot() ? takeimage() : nullptr; }

/* ---- the saved design -------------------------------------------------- */

static uint64_t designhash(void) {
  wbuf w = {};
  w.hashonly = 1;
  w.hash = 14695981039346656037ULL;
  put32(&w, (uint32_t)u_scrsdefined);
  for (int s = 0; s < u_scrsdefined; s++) putscreen(&w, s);
  put32(&w, (uint32_t)u_dbfsdefined);
  for (int d = 0; d < u_dbfsdefined && d < F_MAXDBF; d++) {
    const dbfinfo *db = &u_dbfiles[d];
    put(&w, db->name, sizeof db->name);
    if (db->path) put(&w, db->path, strlen(db->path) + 1);
    put8(&w, 0);
    unsigned char date[3] = {db->year, db->month, db->day};
    put(&w, date, 3);
    put32(&w, (uint32_t)db->nfields);
    if (db->fldtab && db->nfields > 0) put(&w, db->fldtab, (size_t)db->nfields * sizeof(dbffield));
  }
  return w.hash;
}

/* u_changed is 0 only just after the project was written, read or
** cleared, or after an undo or redo that found the design as it was
** then; the design of that moment is remembered as a hash */
static void observe(void) {
  if (u_changed) {
    cleanseen = 0;
  } else if (!cleanseen) {
    cleanhash = designhash();
    cleanvalid = 1;
    cleanseen = 1;
  }
}

/* ---- messages ---------------------------------------------------------- */

/* the history's last word, until the command floor takes it */
static char msgtext[S_UWHAT + 64];
static int msgset;

static void message(const char *text) {
  snprintf(msgtext, sizeof msgtext, "%s", text);
  msgset = 1;
}

const char *s_undotakemsg(void) {
  if (!msgset) return nullptr;
  msgset = 0;
  return msgtext;
}

static void dropped(void) {
  s_undoclear();
  message("Not enough memory to keep undo steps.");
}

/* ---- keeping steps ------------------------------------------------------ */

static s_uview here(void) {
  s_uview v;
  v.scr = (short)(u_scrptr - u_screens);
  v.page = u_scrptr->curpage;
  v.x = u_currx;
  v.y = u_curry;
  return v;
}

static void freepend(void) {
  if (pend.kind == S_USCREEN)
    for (int i = 0; i < S_MAXPAGES; i++) {
      p_free(pend.pages[i]);
      pend.pages[i] = nullptr;
    }
  if (pend.scr) p_free(pend.scr);
  if (pend.hdr) p_free(pend.hdr);
  pend.scr = nullptr;
  pend.hdr = nullptr;
  pend.active = 0;
}

/* A page changed in place, its two images in hand (the one after as
** bytes): the op keeps their difference instead of the image before.
** The change in the step's bytes; 0, and nothing changed, when memory
** is short. */
static long packop(s_uop *op, const unsigned char *after, size_t n) {
  unsigned char *d = makedelta(op->before, after, n);
  if (!d) return 0;
  long was = (long)imagesize(op->before) + 4;
  p_free(op->before);
  op->before = nullptr;
  op->delta = d;
  return (long)deltasize(d) - was;
}

/* The image after the newest step, while the live page is still that
** image: made from the live page, or from the snapshot when a command
** has just changed the page it was taken of; kept as the difference
** from the image before, or whole when memory is too short for that. */
static int closeopen(s_ustep *s, int fromsnap) {
  if (!s || !s->open) return 1;
  s_uop *op = &s->ops[0];
  keep = s;
  int ok = fromsnap ? fillsnapshot() : fillpage(op->scr, op->page);
  long more = ok ? packop(op, scratch.b.p, scratch.b.n) : 0;
  if (ok && !op->delta) {
    op->after = takeimage();
    ok = op->after != nullptr;
    if (ok) more = (long)imagesize(op->after) + 4;
  }
  keep = nullptr;
  if (!ok) return 0;
  s->bytes += more;
  nbytes += more;
  s->open = 0;
  return 1;
}

static void discardredo(void) {
  s_ustep *s = cur ? cur->next : head;
  while (s) {
    s_ustep *next = s->next;
    unlinkstep(s);
    s = next;
  }
}

static void trim(void) {
  while (head && head != tail &&
         (nsteps > S_UMAXSTEPS || (nsteps > S_UKEEP && nbytes > S_UMAXBYTES)))
    dropoldest();
}

static s_ustep *newstep(void) {
  s_ustep *s = (s_ustep *)ualloc(sizeof(s_ustep));
  if (!s) return nullptr;
  memset(s, 0, sizeof *s);
  s->kind = pend.kind;
  if (pend.name[0]) snprintf(s->what, sizeof s->what, "%s %s", pend.what, pend.name);
  else snprintf(s->what, sizeof s->what, "%s", pend.what);
  s->vb = pend.vb;
  s->va = here();
  return s;
}

static void addop(s_ustep *s, int level, int scr, int page, unsigned char *before,
                  unsigned char *after) {
  s_uop *op = &s->ops[s->nops++];
  op->level = (unsigned char)level;
  op->scr = (short)scr;
  op->page = (short)page;
  op->before = before;
  op->after = after;
  op->delta = nullptr;
  if (before) s->bytes += (long)imagesize(before) + 4;
  if (after) s->bytes += (long)imagesize(after) + 4;
  if (level == S_ULPAGE && before && after) {
    long more = packop(op, after + 4, imagesize(after));
    if (op->delta) {
      s->bytes += more - ((long)imagesize(after) + 4);
      p_free(op->after);
      op->after = nullptr;
    }
  }
}

static void push(s_ustep *s) {
  s->bytes += (long)sizeof *s;
  s->prev = tail;
  s->next = nullptr;
  if (tail) tail->next = s;
  else head = s;
  tail = s;
  cur = s;
  nsteps++;
  nbytes += s->bytes;
  trim();
}

/* A typed character joins the run of the newest step when it follows it
** directly on the same row, where the run left the cursor. */
static int joinsrun(void) {
  if (!runlive || !cur || cur != tail || !cur->open || cur->kind != S_UTYPE) return 0;
  return cur->va.scr == pend.vb.scr && cur->va.page == pend.vb.page &&
         cur->va.x == pend.vb.x && cur->va.y == pend.vb.y && cur->row == pend.vb.y;
}

static void appendname(char *what, size_t size, const scrinfo *scr) {
  size_t n = strlen(what);
  if (n + 2 < size) snprintf(what + n, size - n, " %s", scr->name);
}

/* The steps of a command on the pages of one screen: one page inserted
** or deleted, or else the pages changed in place, then those beyond the
** shorter count deleted from the end or added at the end (what a command
** that stopped halfway, short of memory, may leave). */
static int pagesteps(s_ustep *s) {
  int scr = pend.vb.scr, n0 = pend.npages, n1 = u_screens[scr].pagecount;
  unsigned char *now[S_MAXPAGES] = {};
  for (int p = 0; p < n1; p++) {
    now[p] = pageimage(scr, p);
    if (!now[p]) {
      for (int q = 0; q < p; q++) p_free(now[q]);
      return 0;
    }
  }
  int pre = 0, suf = 0;
  while (pre < n0 && pre < n1 && sameimage(pend.pages[pre], now[pre])) pre++;
  while (suf < n0 - pre && suf < n1 - pre &&
         sameimage(pend.pages[n0 - 1 - suf], now[n1 - 1 - suf]))
    suf++;
  if (n1 == n0 + 1 && pre + suf >= n0) {
    addop(s, S_ULPAGE, scr, pre, nullptr, now[pre]);
    now[pre] = nullptr;
  } else if (n1 == n0 - 1 && pre + suf >= n1) {
    addop(s, S_ULPAGE, scr, pre, pend.pages[pre], nullptr);
    pend.pages[pre] = nullptr;
  } else {
    int both = n0 < n1 ? n0 : n1;
    for (int p = 0; p < both; p++)
      if (!sameimage(pend.pages[p], now[p])) {
        addop(s, S_ULPAGE, scr, p, pend.pages[p], now[p]);
        pend.pages[p] = nullptr;
        now[p] = nullptr;
      }
    for (int p = n0 - 1; p >= n1; p--) {
      addop(s, S_ULPAGE, scr, p, pend.pages[p], nullptr);
      pend.pages[p] = nullptr;
    }
    for (int p = n0; p < n1; p++) {
      addop(s, S_ULPAGE, scr, p, nullptr, now[p]);
      now[p] = nullptr;
    }
  }
  for (int p = 0; p < n1; p++) p_free(now[p]);
  return 1;
}

/* the steps of a command on the screen table */
static int screensteps(s_ustep *s) {
  int k = (int)(u_scrptr - u_screens);
  if (pend.kind == S_UDELSCR) {
    int idx = pend.vb.scr;
    if (u_scrsdefined == pend.nscr - 1) {
      addop(s, S_ULSCREEN, idx, 0, pend.scr, nullptr);
      pend.scr = nullptr;
      return 1;
    }
    unsigned char *img = screenimage(idx);
    if (!img) return 0;
    if (sameimage(img, pend.scr)) {
      p_free(img);
      return 1;
    }
    addop(s, S_ULSCREEN, idx, 0, pend.scr, img);
    pend.scr = nullptr;
    return 1;
  }
  if (pend.kind == S_UIMPORT && pend.scr && pend.scridx == k) {
    unsigned char *img = screenimage(k);
    if (!img) return 0;
    appendname(s->what, sizeof s->what, u_scrptr);
    addop(s, S_ULSCREEN, k, 0, pend.scr, img);
    pend.scr = nullptr;
    return 1;
  }
  if (u_scrsdefined == pend.nscr + 1) {
    int idx = u_scrsdefined - 1;
    unsigned char *img = screenimage(idx);
    if (!img) return 0;
    appendname(s->what, sizeof s->what, &u_screens[idx]);
    addop(s, S_ULSCREEN, idx, 0, nullptr, img);
  }
  return 1;
}

void s_undoflush(void) {
  if (!pend.active) return;
  if (!recording) {
    freepend();
    return;
  }
  if (pend.join) {
    /* the run only grows: its image after is still the live page */
    cur->va = here();
    freepend();
    return;
  }
  if (pend.failed) {
    freepend();
    dropped();
    return;
  }
  int pagekind = pend.kind == S_UPAGE || pend.kind == S_UTYPE;
  if (pagekind && iscurrent(pend.vb.scr, pend.vb.page) && snapshotsame()) {
    freepend();
    runlive = 0;
    return;
  }
  if (pend.kind == S_UTYPE && joinsrun()) {
    cur->va = here();
    freepend();
    return;
  }
  runlive = 0;
  if (!closeopen(cur, pagekind && cur && cur->ops[0].scr == pend.vb.scr &&
                          cur->ops[0].page == pend.vb.page)) {
    freepend();
    dropped();
    return;
  }
  s_ustep *s = newstep();
  int ok = s != nullptr;
  if (ok && pagekind) {
    /* the page the command worked on, wherever the user is now */
    s->va.scr = pend.vb.scr;
    s->va.page = pend.vb.page;
    unsigned char *before = snapshotimage();
    ok = before != nullptr;
    if (ok) {
      addop(s, S_ULPAGE, pend.vb.scr, pend.vb.page, before, nullptr);
      /* the live page is the image after until something else is kept */
      s->open = 1;
      s->row = pend.vb.y;
    }
  } else if (ok && pend.kind == S_USCREEN) {
    ok = pagesteps(s);
  } else if (ok && pend.kind == S_UHEADER) {
    unsigned char *img = headerimage(pend.vb.scr);
    ok = img != nullptr;
    if (ok && sameimage(img, pend.hdr)) {
      p_free(img);
    } else if (ok) {
      addop(s, S_ULHEADER, pend.vb.scr, 0, pend.hdr, img);
      pend.hdr = nullptr;
    }
  } else if (ok) {
    ok = screensteps(s);
  }
  freepend();
  if (!ok) {
    if (s) freestep(s);
    dropped();
    return;
  }
  if (s->nops == 0 && !s->open) {
    freestep(s);
    return;
  }
  /* a new edit after an undo: what was undone cannot come back */
  discardredo();
  push(s);
  runlive = s->kind == S_UTYPE;
}

void s_undobegin(int kind, const char *what, const char *name) {
  /* commands are begun only where they start, so one still open has
  ** ended: the loop has not turned, as when commands run one after another
  ** without it */
  if (pend.active) s_undoflush();
  if (!recording || !u_scrptr || !u_pageptr) return;
  observe();
  memset(&pend, 0, sizeof pend);
  pend.active = 1;
  pend.kind = (short)kind;
  pend.what = what;
  s_undoname(name);
  pend.vb = here();
  pend.nscr = u_scrsdefined;
  pend.npages = u_scrptr->pagecount;
  pend.scridx = -1;
  int scr = pend.vb.scr;
  /* a command that may change more than this page, or move pages and
  ** screens about, finds the newest step's image after made first */
  if (kind != S_UPAGE && kind != S_UTYPE && !closeopen(cur, 0)) pend.failed = 1;
  switch (kind) {
    case S_UTYPE:
      /* a key that follows a run needs no snapshot: whatever it changes,
      ** the run's image after is the live page */
      if (joinsrun()) {
        pend.join = 1;
        break;
      }
      if (!takerowsnapshot()) pend.failed = 1;
      break;
    case S_UPAGE:
      if (!takesnapshot()) pend.failed = 1;
      break;
    case S_USCREEN:
      for (int p = 0; p < pend.npages && !pend.failed; p++) {
        pend.pages[p] = pageimage(scr, p);
        if (!pend.pages[p]) pend.failed = 1;
      }
      break;
    case S_UDELSCR:
      s_undoname(u_scrptr->name);
      pend.scr = screenimage(scr);
      if (!pend.scr) pend.failed = 1;
      break;
    case S_UHEADER:
      pend.hdr = headerimage(scr);
      if (!pend.hdr) pend.failed = 1;
      break;
    default:
      break;
  }
}

void s_undoname(const char *name) {
  if (!pend.active || !name) return;
  size_t n = 0;
  while (n < sizeof pend.name - 1 && name[n]) {
    pend.name[n] = name[n];
    n++;
  }
  pend.name[n] = 0;
}

void s_undofreeing(const scrinfo *scr) {
  if (!pend.active || pend.kind != S_UIMPORT || pend.scr || pend.failed) return;
  uintptr_t at = (uintptr_t)scr, first = (uintptr_t)u_screens;
  if (at < first || at >= (uintptr_t)(u_screens + u_scrsdefined)) return;
  int idx = (int)((at - first) / sizeof(scrinfo));
  pend.scr = screenimage(idx);
  pend.scridx = (short)idx;
  pend.failed = pend.scr == nullptr;
}

void s_undoclose(void) {
  if (pend.active) s_undoflush();
  else runlive = 0;
  observe();
}

/* ---- applying steps ----------------------------------------------------- */

/* what one change builds before anything of the design is touched */
typedef struct s_ubuilt {
  pageinfo page;
  scrinfo scr;
} s_ubuilt;

/* the change leaves something in its place: a page or a screen */
static int builds(const s_uop *op, int forward) {
  return op->delta || (forward ? op->after : op->before);
}

static void freebuilt(const s_ustep *s, s_ubuilt *b, int upto, int forward) {
  for (int i = 0; i < upto; i++) {
    const s_uop *op = &s->ops[i];
    if (!builds(op, forward)) continue;
    if (op->level == S_ULPAGE) s_freepage(&b[i].page);
    else if (op->level == S_ULSCREEN) s_freescreen(&b[i].scr);
  }
}

static void commit(const s_uop *op, int from, int to, const unsigned char *img, s_ubuilt *b) {
  if (op->level == S_ULHEADER) {
    rbuf r = {img + 4, img + 4 + imagesize(img), 0};
    getheader(&r, &u_screens[op->scr]);
    return;
  }
  if (op->level == S_ULPAGE) {
    scrinfo *s = &u_screens[op->scr];
    int p = op->page;
    if (from && to) {
      s_freepage(&s->pages[p]);
      s->pages[p] = b->page;
    } else if (to) {
      memmove(&s->pages[p + 1], &s->pages[p], (size_t)(s->pagecount - p) * sizeof(pageinfo));
      s->pages[p] = b->page;
      s->pagecount++;
    } else {
      s_freepage(&s->pages[p]);
      memmove(&s->pages[p], &s->pages[p + 1],
              (size_t)(s->pagecount - 1 - p) * sizeof(pageinfo));
      s->pagecount--;
    }
    if (s->curpage >= s->pagecount) s->curpage = (unsigned char)(s->pagecount - 1);
    return;
  }
  int k = op->scr;
  if (from && to) {
    s_freescreen(&u_screens[k]);
    u_screens[k] = b->scr;
  } else if (to) {
    memmove(&u_screens[k + 1], &u_screens[k], (size_t)(u_scrsdefined - k) * sizeof(scrinfo));
    u_screens[k] = b->scr;
    u_scrsdefined++;
  } else {
    s_freescreen(&u_screens[k]);
    memmove(&u_screens[k], &u_screens[k + 1],
            (size_t)(u_scrsdefined - 1 - k) * sizeof(scrinfo));
    u_scrsdefined--;
  }
}

static void showview(const s_uview *v) {
  int scr = v->scr < u_scrsdefined ? v->scr : u_scrsdefined - 1;
  u_scrptr = &u_screens[scr];
  int page = v->page < u_scrptr->pagecount ? v->page : u_scrptr->pagecount - 1;
  u_scrptr->curpage = (unsigned char)page;
  u_pageptr = &u_scrptr->pages[page];
  u_currx = v->x;
  u_curry = v->y;
  s_expandscreen();
}

/* The page a difference makes from the page as it is now; 0 when memory
** is short, and *stale set when the page is not as the step left it. */
static int pagefromdelta(const s_uop *op, int forward, pageinfo *pg, int *stale) {
  if (op->scr < 0 || op->scr >= u_scrsdefined || op->page < 0 ||
      op->page >= u_screens[op->scr].pagecount) {
    *stale = 1;
    return 0;
  }
  if (!fillpage(op->scr, op->page)) return 0;
  unsigned char *img = applydelta(op->delta, forward, scratch.b.p, scratch.b.n, stale);
  if (!img) return 0;
  int ok = pagefrom(img, pg, &u_screens[op->scr]);
  p_free(img);
  return ok;
}

/* Undoes (forward 0) or redoes (forward 1) a step.  Everything the step
** puts back is built first, so that short memory leaves the design as it
** was.  1 when done; 0 when memory was short; -1 when a page was not as
** the step left it. */
static int apply(s_ustep *s, int forward) {
  s_compressscreen();
  if (u_canvasdirty) return 0; /* the canvas could not be stored */
  if (!closeopen(s, 0)) return 0;
  s_ubuilt b[S_MAXPAGES];
  int n = s->nops, stale = 0;
  for (int i = 0; i < n; i++) {
    const s_uop *op = &s->ops[i];
    const unsigned char *img = forward ? op->after : op->before;
    int ok = 1;
    if (op->delta) ok = pagefromdelta(op, forward, &b[i].page, &stale);
    else if (img && op->level == S_ULPAGE) ok = pagefrom(img, &b[i].page, &u_screens[op->scr]);
    else if (img && op->level == S_ULSCREEN) ok = screenfrom(img, &b[i].scr);
    if (!ok) {
      freebuilt(s, b, i, forward);
      return stale ? -1 : 0;
    }
  }
  for (int k = 0; k < n; k++) {
    int i = forward ? k : n - 1 - k;
    const s_uop *op = &s->ops[i];
    int had = op->delta || (forward ? op->before : op->after);
    commit(op, had, builds(op, forward), forward ? op->after : op->before, &b[i]);
  }
  showview(forward ? &s->va : &s->vb);
  return 1;
}

/* after an undo or redo the project is unchanged only when the design is
** the one last saved */
static void setchanged(void) {
  u_changed = cleanvalid && designhash() == cleanhash ? 0 : 1;
  cleanseen = u_changed == 0;
}

int s_undostep(int forward) {
  s_undoflush();
  observe();
  runlive = 0;
  s_ustep *s = forward ? (cur ? cur->next : head) : cur;
  if (!s) {
    message(forward ? "Nothing to redo." : "Nothing to undo.");
    return 0;
  }
  int r = apply(s, forward);
  if (r < 0) {
    /* the page changed outside the steps: none of them fits it now */
    s_undoclear();
    message(forward ? "Redo: the page has changed since; the undo steps are dropped."
                    : "Undo: the page has changed since; the undo steps are dropped.");
    return 0;
  }
  if (r == 0) {
    message(forward ? "Redo: not enough memory." : "Undo: not enough memory.");
    return 0;
  }
  cur = forward ? s : s->prev;
  setchanged();
  char text[S_UWHAT + 8];
  snprintf(text, sizeof text, "%s: %s", forward ? "Redo" : "Undo", s->what);
  message(text);
  return 1;
}

/* ---- the history as a whole ---------------------------------------------- */

void s_undoclear(void) {
  freepend();
  while (head) unlinkstep(head);
  cur = nullptr;
  runlive = 0;
  cleanvalid = 0;
  cleanseen = 0;
}

void s_undorecording(int on) {
  recording = on ? 1 : 0;
  if (!recording) s_undoclear();
}

int s_undocount(void) {
  int n = 0;
  for (const s_ustep *s = cur; s; s = s->prev) n++;
  return n;
}

int s_redocount(void) {
  int n = 0;
  for (const s_ustep *s = cur ? cur->next : head; s; s = s->next) n++;
  return n;
}

long s_undobytes(void) { return nbytes; }

void s_resetundo(void) {
  s_undoclear();
  msgset = 0;
  recording = 1;
  p_free(snapflds);
  p_free(snapboxes);
  p_free(snapspans);
  snapspans = nullptr;
  snapspancap = 0;
  p_free(snapopts);
  p_free(snapctls);
  snapctls = nullptr;
  snapctlcap = 0;
  snapflds = nullptr;
  snapboxes = nullptr;
  snapopts = nullptr;
  snapfldcap = snapboxcap = snapoptcap = 0;
  snappage = pageinfo{};
  rowsnap = 0;
  nsnaprow = 0;
  m_buffree(&scratch.b);
  scratch = wbuf{};
  scratchsnap = 0;
  keep = nullptr;
  /* room for the snapshots of ordinary pages, so that a command starting
  ** normally allocates nothing */
  grow((void **)&snapflds, &snapfldcap, 128, sizeof(fldinfo));
  grow((void **)&snapboxes, &snapboxcap, 64, sizeof(boxinfo));
  grow((void **)&snapopts, &snapoptcap, 4096, 1);
  m_bufgrow(&scratch.b, 16384, 16384, ualloc);
}
