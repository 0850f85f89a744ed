/*
** tlfcodec.h
** The bytes of a project file: tagged items read from a stream and
** written to one.  Tags 1..127 open a list of items ended by a tag 0;
** tags 128..255 are data items, a 16-bit little-endian length and that
** many bytes.  Nothing here draws or keeps state of its own: a reader's
** and a writer's state is the record passed to every call.
*/
#ifndef tlfcodec_h
#define tlfcodec_h

#include <stddef.h>
#include <stdio.h>
#include <string.h>

/* tags */
#define T_END 0
#define T_DBLIST 1
#define T_MEMLIST 2
#define T_SCRLIST 3
#define T_DB 4
#define T_MEM 5
#define T_SCR 6
#define T_PAGE 7
#define T_FIELD 8
#define T_BOX 9
#define T_TEXT 10
#define T_DBNAME 128
#define T_DBPATH 129
#define T_NAME 130 /* memory-variable name in list 5, field name in list 8 */
#define T_MEMLEN 131
#define T_SCRNAME 132
#define T_CURPAGE 134
#define T_GENFLAGS 135
#define T_FLDOPTS 136
#define T_FLDDEF 137
#define T_BOXDEF 138
#define T_TEXTROW 139
#define T_COMMENT 140
#define T_MEMTYPE 141
#define T_ALIAS 142
#define T_DIALECT 143 /* screen's format-file dialect; absent means dBASE */
#define T_CODEPAGE 160 /* body, before the lists: the Harbour name of the text's
                       ** code page; absent means "EN", code page 437 */
#define T_FMTUTF8 161  /* screen: 1 when its Harbour file is written in UTF-8 */
/* a field's length where it passes 255 (item 137 then holds 255): two
** bytes, low first; absent for every other field */
#define T_FLDLEN 150
/* a page that shows over the one before, not cleared: one byte, 1;
** absent for every other page */
#define T_PAGEKEEP 156
/* coloured text of a page: row, column, width, the colour string with
** its NUL; one item for each run, none on a page without colours */
#define T_SPAN 157
/* a screen's size, rows then columns, before its pages; absent for a
** screen of 24 x 80 */
#define T_SCRSIZE 162
/* a box's colour, the string with its NUL; absent for a box in the
** standard colour */
#define T_BOXCOLOR 163
/* a screen's index key for its application (text); absent when it has
** none */
#define T_APPKEY 180
/* a field's control, its values and its lookup, packed as s_ctlpack
** packs them; absent for a plain GET or SAY */
#define T_FLDCTL 170
/* a GET's place in the order of its page's GETs: two bytes, low first;
** written only where it is not the GET's place in row and column order */
#define T_FLDORDER 171

/* The window holds the largest item whole (its tag, length and 65,535
** bytes of data), so the data of every item is read in one piece. */
#define F_TLFWINDOW (65536 + 4)

typedef struct f_tlfin {
  FILE *fp;
  int end;          /* the stream ended (or failed): every read gives -1 */
  int nomem;        /* the reader found no memory for a record and stopped */
  size_t pos, len;  /* the bytes not yet taken: win[pos] .. win[len - 1] */
  unsigned char win[F_TLFWINDOW];
} f_tlfin;

/* The window is the stream's buffer: fp, on which nothing has been read
** yet, is made unbuffered, and each refill is one read into the window. */
void f_tlfbegin(f_tlfin *r, FILE *fp);
/* Nothing more is read: every read from now on gives -1, as at the end
** of the stream. */
void f_tlfstop(f_tlfin *r);
/* the byte after the window's, -1 at the end of the stream */
int f_tlfnext8(f_tlfin *r);
/* the next byte, -1 at the end of the stream (which leaves the window
** empty) */
static inline int f_tlfget8(f_tlfin *r) {
  return r->pos < r->len ? r->win[r->pos++] : f_tlfnext8(r);
}
/* the next 16-bit number, -1 at the end of the stream */
int f_tlfnext16(f_tlfin *r);
static inline int f_tlfget16(f_tlfin *r) {
  if (r->len - r->pos < 2) return f_tlfnext16(r);
  int v = r->win[r->pos] | r->win[r->pos + 1] << 8;
  r->pos += 2;
  return v;
}
/* Up to n bytes (at most F_TLFWINDOW) into dst; returns how many there
** were, fewer only at the end of the stream. */
size_t f_tlftake(f_tlfin *r, void *dst, size_t n);
/* The data of an item whose tag was read (its length L, then L bytes):
** points at them in the window, *n = L.  Null when the stream ends
** before all of them. */
const unsigned char *f_tlfdata(f_tlfin *r, int *n);
/* f_tlfgetdata when the item is not whole in the window */
int f_tlfnextdata(f_tlfin *r, void *dst, int cap);
/* The data of an item into dst of cap bytes: the first cap bytes are
** kept, the rest is passed over.  Returns the number of bytes kept, -1
** when the stream ends first (what came before the end is kept). */
static inline int f_tlfgetdata(f_tlfin *r, void *dst, int cap) {
  size_t left = r->len - r->pos;
  if (left >= 2) {
    size_t len = (size_t)(r->win[r->pos] | r->win[r->pos + 1] << 8);
    if (left - 2 >= len) {
      int kept = (int)len < cap ? (int)len : cap;
      memcpy(dst, r->win + r->pos + 2, (size_t)kept);
      r->pos += 2 + len;
      return kept;
    }
  }
  return f_tlfnextdata(r, dst, cap);
}
/* a text item into a buffer of cap bytes, always NUL-terminated */
void f_tlfgetstr(f_tlfin *r, char *dst, int cap);
/* a one-byte item; def when it holds no byte */
int f_tlfgetbyte(f_tlfin *r, int def);
/* skips one item whose tag has been read, lists with all they hold */
void f_skipitem(int tag, f_tlfin *r);

#define F_TLFOUTBUF 65536 /* the least the buffer holds */
#define F_TLFBLOCK 4096    /* what does not fit goes out in whole blocks of this */

/* A writer gathers the whole file in its buffer and writes it in one
** piece at the end: writes made between the items cost the walk of the
** records its caches, and the file about a third more time.  The buffer
** grows as needed and is kept for the next file; when it cannot grow,
** its whole blocks are written and the writer goes on in the room left. */
typedef struct f_tlfout {
  FILE *fp;
  int err;            /* a write failed */
  size_t n;           /* bytes waiting in buf */
  size_t cap;         /* the size of buf */
  unsigned char *buf;
} f_tlfout;

/* fp, on which nothing has been written yet, is made unbuffered when it
** is a file's: the buffer here is then its only one (a stream in memory
** keeps its own, which holds its bytes) */
void f_tlfstart(f_tlfout *w, FILE *fp);
/* room for at least n more bytes (at most F_TLFOUTBUF - F_TLFBLOCK): the
** buffer grown, or else its whole blocks written */
void f_tlfmore(f_tlfout *w, size_t n);
/* f_tlfputraw when the bytes do not fit in what is left of the buffer */
void f_tlfputbig(f_tlfout *w, const void *data, size_t len);
/* Room for n bytes (at most F_TLFOUTBUF - F_TLFBLOCK) at the end of the
** buffer; the caller puts them there and adds n to w->n. */
static inline unsigned char *f_tlfroom(f_tlfout *w, size_t n) {
  if (n > w->cap - w->n) f_tlfmore(w, n);
  return w->buf + w->n;
}
/* a tag alone: a list's start or an end mark */
static inline void f_tlfput8(f_tlfout *w, int b) {
  if (w->n == w->cap) f_tlfmore(w, 1);
  w->buf[w->n++] = (unsigned char)b;
}
static inline void f_tlfputraw(f_tlfout *w, const void *data, size_t len) {
  if (len > w->cap - w->n) {
    f_tlfputbig(w, data, len);
    return;
  }
  memcpy(w->buf + w->n, data, len);
  w->n += len;
}
/* a data item: tag, 16-bit length, bytes */
static inline void f_tlfputdata(f_tlfout *w, int tag, const void *data, int len) {
  if ((size_t)len + 3 <= w->cap - w->n) {
    unsigned char *p = w->buf + w->n;
    p[0] = (unsigned char)tag;
    p[1] = (unsigned char)(len & 0xFF);
    p[2] = (unsigned char)(len >> 8 & 0xFF);
    memcpy(p + 3, data, (size_t)len);
    w->n += (size_t)len + 3;
    return;
  }
  unsigned char head[3] = {(unsigned char)tag, (unsigned char)(len & 0xFF),
                           (unsigned char)(len >> 8 & 0xFF)};
  f_tlfputraw(w, head, sizeof head);
  f_tlfputraw(w, data, (size_t)len);
}
static inline void f_tlfputstr(f_tlfout *w, int tag, const char *s) {
  f_tlfputdata(w, tag, s, (int)strlen(s) + 1);
}
static inline void f_tlfputbyte(f_tlfout *w, int tag, int b) {
  unsigned char c = (unsigned char)b;
  f_tlfputdata(w, tag, &c, 1);
}
/* writes what waits; 0 when every byte was written.  The buffer is
** kept for the next writer. */
int f_tlffinish(f_tlfout *w);
/* the writers' buffer back to the one of the start */
void f_tlfreset(void);

#endif
