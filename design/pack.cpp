/*
** pack.cpp
** The records of a page and a screen's header as bytes.
*/
#include "design/pack.h"

#include <string.h>

void s_boxpack(const boxinfo *b, unsigned char out[S_BOXPACKLEN]) {
  out[0] = b->left;
  out[1] = b->top;
  out[2] = b->right;
  out[3] = b->bottom;
  out[4] = b->style;
  // At most 31 characters are taken, so the fill below writes at least one zero: "W/B" gives 3
  // bytes and 29 zeros. Bytes left behind the string's NUL in the record never reach the pack.
  size_t n = strnlen(b->color, S_COLORLEN);
  memcpy(out + S_BOXDEFLEN, b->color, n);
  memset(out + S_BOXDEFLEN + n, 0, S_COLORLEN + 1 - n);
}

void s_boxunpack(boxinfo *b, const unsigned char *in, int n) {
  // Too short for the five fixed bytes: the box stays as it was.
  if (n < S_BOXDEFLEN) return;
  b->left = in[0];
  b->top = in[1];
  b->right = in[2];
  b->bottom = in[3];
  b->style = in[4] ? 1 : 0;
  if (n < S_BOXPACKLEN) return;
  memcpy(b->color, in + S_BOXDEFLEN, S_COLORLEN + 1);
  b->color[S_COLORLEN] = 0;
}

int s_spanpack(const colspan *c, unsigned char out[S_SPANPACKLEN]) {
  out[0] = c->row;
  out[1] = c->col;
  out[2] = c->width;
  size_t n = strnlen(c->color, S_COLORLEN);
  memcpy(out + 3, c->color, n);
  memset(out + 3 + n, 0, S_COLORLEN + 1 - n);
  // The 1 counts the NUL, so "W/B" gives 7 and an empty colour 4.
  return (int)(3 + n + 1);
}

void s_spanunpack(colspan *c, const unsigned char in[S_SPANPACKLEN]) {
  c->row = in[0];
  c->col = in[1];
  c->width = in[2];
  // Reads all 32 colour bytes, so a record stored at the shorter length from s_spanpack must be
  // padded to S_SPANPACKLEN first. The link next is left to the caller.
  memcpy(c->color, in + 3, S_COLORLEN + 1);
  c->color[S_COLORLEN] = 0;
}

/* text of a record into size bytes, zero-filled past its end */
static void packtext(unsigned char *out, const char *text, size_t size) {
  size_t n = strnlen(text, size);
  memcpy(out, text, n);
  memset(out + n, 0, size - n);
}

static void unpacktext(char *text, const unsigned char *in, size_t size) {
  memcpy(text, in, size);
  // A text that filled all size bytes loses its last character here.
  text[size - 1] = 0;
}

void s_hdrpack(const scrinfo *s, unsigned char out[S_HDRPACKLEN]) {
  // The sizes match the offsets of pack.h: name at 0..8, comment at 9..59, alias at 60..68,
  // genflags at 69.
  packtext(out + S_HDRNAME, s->name, sizeof s->name);
  packtext(out + S_HDRCOMMENT, s->comment, sizeof s->comment);
  packtext(out + S_HDRALIAS, s->alias, sizeof s->alias);
  out[S_HDRGENFLAGS] = s->genflags;
  out[S_HDRDIALECT] = s->dialect;
  out[S_HDRFMTUTF8] = s->fmtutf8;
  out[S_HDRROWS] = s->rows;
  out[S_HDRCOLS] = s->cols;
  packtext(out + S_HDRAPPKEY, s->appkey, sizeof s->appkey);
}

// Leaves curpage, pagecount, impfrom and the pages as they are.
void s_hdrunpack(scrinfo *s, const unsigned char in[S_HDRPACKLEN]) {
  unpacktext(s->name, in + S_HDRNAME, sizeof s->name);
  unpacktext(s->comment, in + S_HDRCOMMENT, sizeof s->comment);
  unpacktext(s->alias, in + S_HDRALIAS, sizeof s->alias);
  s->genflags = in[S_HDRGENFLAGS];
  s->dialect = in[S_HDRDIALECT];
  s->fmtutf8 = in[S_HDRFMTUTF8];
  s->rows = in[S_HDRROWS];
  s->cols = in[S_HDRCOLS];
  unpacktext(s->appkey, in + S_HDRAPPKEY, sizeof s->appkey);
  if (s->rows < S_DEFROWS || s->rows > S_MAXROWS) s->rows = S_DEFROWS;
  if (s->cols < S_DEFCOLS || s->cols > S_MAXCOLS) s->cols = S_DEFCOLS;
}
