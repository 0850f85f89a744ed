/*
** benchpage.h
** The pages the design-loop benchmarks work on: the busy page, 4 fields
** on each row from row 12 on and 8 boxes, none under row 0; and the dense
** page, text on every row, a field on every row from column 20 on and 4
** boxes from row 2 on.
*/
#ifndef benchpage_h
#define benchpage_h

#include <stdio.h>
#include <string.h>

#include "design/model.h"
#include "design/screen.h"
#include "ui/window.h"

static inline void bench_busypage(void) {
  fldinfo **tail = &u_pageptr->fields;
  for (int row = 12; row < 24; row++)
    for (int k = 0; k < 4; k++) {
      fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
      memset(f, 0, sizeof *f);
      snprintf(f->name, sizeof f->name, "CUST->F%d", row * 4 + k);
      f->type = 'C';
      f->col = (unsigned char)(k * 20);
      f->row = (unsigned char)row;
      f->len = f->displen = 10;
      *tail = f;
      tail = &f->next;
    }
  boxinfo **btail = &u_pageptr->boxes;
  for (int i = 0; i < 8; i++) {
    boxinfo *b = (boxinfo *)m_malloc(sizeof(boxinfo));
    *b = boxinfo{(unsigned char)(i * 10), 2, (unsigned char)(i * 10 + 8), 10, 0, nullptr, ""};
    *btail = b;
    btail = &b->next;
  }
}

static inline void bench_densepage(void) {
  static const char text[] = "Name ....... Street .......... City ....... Zip ..... Phone ......... Note ....";
  for (int y = 0; y < s_rows(); y++) {
    for (int x = 0; x < s_cols(); x++) canvas[y][x] = text[(x + y * 7) % (sizeof text - 1)];
    canvas[y][s_cols()] = 0;
  }
  u_canvasdirty = 1;
  s_compressscreen();
  fldinfo **tail = &u_pageptr->fields;
  for (int row = 0; row < s_rows(); row++) {
    fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
    memset(f, 0, sizeof *f);
    snprintf(f->name, sizeof f->name, "CUST->F%d", row);
    f->type = 'C';
    f->col = (unsigned char)(20 + (row * 3) % 40);
    f->row = (unsigned char)row;
    f->len = f->displen = 12;
    f->action = row & 1;
    *tail = f;
    tail = &f->next;
  }
  boxinfo **btail = &u_pageptr->boxes;
  for (int i = 0; i < 4; i++) {
    boxinfo *b = (boxinfo *)m_malloc(sizeof(boxinfo));
    *b = boxinfo{(unsigned char)(i * 20), (unsigned char)(2 + i), (unsigned char)(i * 20 + 15),
                 (unsigned char)(12 + i), (unsigned char)(i & 1), nullptr, ""};
    *btail = b;
    btail = &b->next;
  }
  s_expandscreen();
}

#endif
