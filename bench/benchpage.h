/*
** benchpage.h
** The busy page the design-loop benchmarks type on: 4 fields on each row
** from row 12 on, and 8 boxes, none under row 0.
*/
#ifndef benchpage_h
#define benchpage_h

#include <stdio.h>
#include <string.h>

#include "design/model.h"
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
    *b = boxinfo{(unsigned char)(i * 10), 2, (unsigned char)(i * 10 + 8), 10, 0, nullptr};
    *btail = b;
    btail = &b->next;
  }
}

#endif
