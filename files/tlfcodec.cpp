/*
** tlfcodec.cpp
** The bytes of a project file.  A reader takes the stream through a
** window large enough for any item, so that an item's data are there in
** one piece; a writer gathers items in a buffer and writes it whole.
*/
#include "files/tlfcodec.h"

#include <stdint.h>
#include <string.h>

#include "design/alloc.h"
#include "platform/platform.h"

void f_tlfbegin(f_tlfin *r, FILE *fp) {
  r->fp = fp;
  /* a stream in memory keeps its buffer: unbuffered, it is read a byte
  ** at a time */
  if (fileno(fp) >= 0) setvbuf(fp, nullptr, _IONBF, 0);
  r->end = 0;
  r->nomem = 0;
  r->pos = 0;
  r->len = 0;
}

/* At least need bytes (at most the window) in the window, unless the
** stream ends first: 1 when they are there. */
static int have(f_tlfin *r, size_t need) {
  if (r->len - r->pos >= need) return 1;
  if (r->end) return 0;
  size_t left = r->len - r->pos;
  memmove(r->win, r->win + r->pos, left);
  r->pos = 0;
  r->len = left;
  while (r->len < need) {
    size_t got = fread(r->win + r->len, 1, sizeof r->win - r->len, r->fp);
    if (got == 0) return 0;
    r->len += got;
  }
  return 1;
}

/* the stream ended inside what was asked for: what the window holds is
** taken, and nothing more is read */
static void ended(f_tlfin *r) {
  r->pos = r->len;
  r->end = 1;
}

void f_tlfstop(f_tlfin *r) { ended(r); }

int f_tlfnext8(f_tlfin *r) {
  if (!have(r, 1)) {
    ended(r);
    return -1;
  }
  return r->win[r->pos++];
}

int f_tlfnext16(f_tlfin *r) {
  int lo = f_tlfget8(r);
  int hi = f_tlfget8(r);
  if (lo < 0 || hi < 0) return -1;
  return lo | hi << 8;
}

size_t f_tlftake(f_tlfin *r, void *dst, size_t n) {
  if (n > sizeof r->win) n = sizeof r->win;
  if (!have(r, n)) n = r->len - r->pos;
  memcpy(dst, r->win + r->pos, n);
  r->pos += n;
  return n;
}

const unsigned char *f_tlfdata(f_tlfin *r, int *n) {
  int len = f_tlfget16(r);
  if (len < 0) return nullptr;
  if (!have(r, (size_t)len)) {
    ended(r);
    return nullptr;
  }
  const unsigned char *p = r->win + r->pos;
  r->pos += (size_t)len;
  *n = len;
  return p;
}

/* f_tlfgetdata when the item is not whole in the window */
int f_tlfnextdata(f_tlfin *r, void *dst, int cap) {
  int len = f_tlfget16(r);
  if (len < 0) return -1;
  int whole = have(r, (size_t)len);
  int there = whole ? len : (int)(r->len - r->pos);
  int kept = there < cap ? there : cap;
  memcpy(dst, r->win + r->pos, (size_t)kept);
  if (!whole) {
    ended(r);
    return -1;
  }
  r->pos += (size_t)len;
  return kept;
}

void f_tlfgetstr(f_tlfin *r, char *dst, int cap) {
  memset(dst, 0, (size_t)cap);
  f_tlfgetdata(r, dst, cap);
  dst[cap - 1] = '\0';
}

int f_tlfgetbyte(f_tlfin *r, int def) {
  unsigned char b;
  return f_tlfgetdata(r, &b, 1) == 1 ? b : def;
}

/* Lists are skipped with a depth count rather than by recursion, so deep
** nesting costs no stack. */
void f_skipitem(int tag, f_tlfin *r) {
  if (tag >= 128) {
    int len = f_tlfget16(r);
    if (len <= 0) return;
    if (have(r, (size_t)len))
      r->pos += (size_t)len;
    else
      ended(r);
    return;
  }
  if (tag <= 0) return;
  long depth = 1;
  while (depth > 0) {
    int t = f_tlfget8(r);
    if (t < 0) return;
    if (t == T_END)
      depth--;
    else if (t < 128)
      depth++;
    else
      f_skipitem(t, r);
  }
}

/* ---- writing ---------------------------------------------------------- */

/* The buffer the writers share, one at a time: the one of the start
** until a file needs more, then the larger one made for it. */
static unsigned char firstbuf[F_TLFOUTBUF];
static unsigned char *keptbuf = firstbuf;
static size_t keptcap = sizeof firstbuf;

void f_tlfstart(f_tlfout *w, FILE *fp) {
  /* the buffer here is a file's only buffer, so that the file gets whole
  ** blocks; a stream in memory keeps its own, which holds its bytes */
  if (fileno(fp) >= 0) setvbuf(fp, nullptr, _IONBF, 0);
  w->fp = fp;
  w->err = 0;
  w->n = 0;
  w->buf = keptbuf;
  w->cap = keptcap;
}

static void putall(f_tlfout *w) {
  if (w->n && fwrite(w->buf, 1, w->n, w->fp) != w->n) w->err = 1;
  w->n = 0;
}

/* Only whole blocks go out, the rest moving to the buffer's start: every
** write then begins and ends on a block of the file, so that no page of
** it is taken twice (the file's writes start at its beginning). */
static void putblocks(f_tlfout *w) {
  size_t k = w->n / F_TLFBLOCK * F_TLFBLOCK;
  if (k == 0) return;
  if (fwrite(w->buf, 1, k, w->fp) != k) w->err = 1;
  memmove(w->buf, w->buf + k, w->n - k);
  w->n -= k;
}

void f_tlfmore(f_tlfout *w, size_t n) {
  if (w->cap - w->n >= n) return;
  m_buf b = {w->buf, w->n, w->cap, firstbuf};
  if (n > SIZE_MAX - w->n || !m_bufgrow(&b, w->n + n, 0, nullptr)) {
    putblocks(w);
    return;
  }
  w->buf = keptbuf = b.p;
  w->cap = keptcap = b.cap;
}

void f_tlfputbig(f_tlfout *w, const void *data, size_t len) {
  f_tlfmore(w, len);
  if (len > w->cap - w->n) {
    /* no buffer takes it: what waits and the bytes go out as they are */
    putall(w);
    if (fwrite(data, 1, len, w->fp) != len) w->err = 1;
    return;
  }
  memcpy(w->buf + w->n, data, len);
  w->n += len;
}

int f_tlffinish(f_tlfout *w) {
  putall(w);
  if (ferror(w->fp)) w->err = 1;
  return w->err;
}

void f_tlfreset(void) {
  if (keptbuf != firstbuf) p_free(keptbuf);
  keptbuf = firstbuf;
  keptcap = sizeof firstbuf;
}
