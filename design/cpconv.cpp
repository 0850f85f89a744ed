/*
** cpconv.cpp
** The project's text from one code page to another.
*/
#include "design/cpconv.h"

#include <string.h>

#include "design/block.h"
#include "design/model.h"
#include "platform/platform.h"

#define S_RUN 0xFF /* of a compressed row: a run of spaces, its length next */

typedef struct convstate {
  int from, to, convert;
  long high, missing;
} convstate;

static void convbyte(convstate *st, char *p) {
  unsigned char c = (unsigned char)*p;
  if (c < 0x80) return;
  st->high++;
  int k = p_cpbyte(st->to, p_cpchar(st->from, c));
  if (!k) {
    st->missing++;
    k = '?';
  }
  if (st->convert) *p = (char)k;
}

/* n bytes of plain text */
static void convtext(convstate *st, char *s, size_t n) {
  for (size_t i = 0; i < n; i++) convbyte(st, s + i);
}

/* a compressed row: a run's length byte is no character */
static void convrow(convstate *st, char *s) {
  for (; *s; s++) {
    if ((unsigned char)*s == S_RUN) {
      if (!s[1]) break;
      s++;
      continue;
    }
    convbyte(st, s);
  }
}

void s_converttext(int from, int to, int convert, long *high, long *missing) {
  convstate st = {from, to, convert, 0, 0};
  s_compressscreen();
  for (int i = 0; i < u_scrsdefined && i < S_MAXSCREENS; i++) {
    scrinfo *scr = &u_screens[i];
    convtext(&st, scr->comment, strnlen(scr->comment, sizeof scr->comment));
    for (int p = 0; p < scr->pagecount && p < S_MAXPAGES; p++) {
      pageinfo *pg = &scr->pages[p];
      for (txtline *t = pg->texts; t; t = t->next) convrow(&st, t->text);
      for (fldinfo *f = pg->fields; f; f = f->next)
        if (f->opts) convtext(&st, f->opts, (size_t)s_optsize(f->opts));
    }
  }
  /* the paste buffer, so that a block copied before pastes the same letters */
  const pastebuf *pb = &u_pastebuf;
  if (pb->text && pb->height > 0 && pb->width > 0)
    convtext(&st, pb->text, (size_t)pb->height * (size_t)pb->width);
  for (fldinfo *f = pb->fields; f; f = f->next)
    if (f->opts) convtext(&st, f->opts, (size_t)s_optsize(f->opts));
  if (high) *high = st.high;
  if (missing) *missing = st.missing;
}
