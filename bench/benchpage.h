/*
** benchpage.h
** The pages the design-loop benchmarks work on: the busy page, 4 fields
** on each row from row 12 on and 8 boxes, none under row 0; and the dense
** page, text on every row, a field on every row from column 20 on and 4
** boxes from row 2 on (its seed shifts the text); and the form page, of
** boxes in a grid, each round a column of labels with their fields, the
** rest blank (its seed changes the labels and where the fields start);
** and the corner page, a form of 24 x 80 in the top-left corner of a
** larger screen, the rest blank.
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
    *b = boxinfo{(unsigned char)(i * 10), 2, (unsigned char)(i * 10 + 8), 10, 0, nullptr};
    *btail = b;
    btail = &b->next;
  }
}

static inline void bench_densepage(int seed = 0) {
  static const char text[] = "Name ....... Street .......... City ....... Zip ..... Phone ......... Note ....";
  for (int y = 0; y < s_rows(); y++) {
    for (int x = 0; x < s_cols(); x++) canvas[y][x] = text[(x + y * 7 + seed * 5) % (sizeof text - 1)];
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
                 (unsigned char)(12 + i), (unsigned char)(i & 1), nullptr};
    *btail = b;
    btail = &b->next;
  }
  s_expandscreen();
}

static inline void bench_formpage(int seed) {
  static const char *const labels[2][4] = {{"Customer no.", "Name", "City", "Balance"},
                                           {"Order no.", "Item", "Quantity", "Delivered"}};
  const int bw = 62, bh = 12; /* a box and its gap */
  for (int y = 0; y < s_rows(); y++) {
    memset(canvas[y], ' ', (size_t)s_cols());
    canvas[y][s_cols()] = 0;
  }
  fldinfo **tail = &u_pageptr->fields;
  for (int y = 0; y < s_rows(); y++) {
    int k = y % bh / 2 - 1; /* rows 2, 4, 6 and 8 of a box hold a label */
    if (y % bh % 2 || k < 0 || k > 3 || y / bh * bh + bh - 2 >= s_rows()) continue;
    for (int bx = 0; bx + bw <= s_cols(); bx += bw) {
      const char *l = labels[seed & 1][k];
      memcpy(&canvas[y][bx + 3], l, strlen(l));
      canvas[y][bx + 3 + strlen(l)] = ':';
      fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
      memset(f, 0, sizeof *f);
      snprintf(f->name, sizeof f->name, "CUST->F%d", y * 4 + bx / bw);
      f->type = 'C';
      f->col = (unsigned char)(bx + 18 + seed % 3);
      f->row = (unsigned char)y;
      f->len = f->displen = (unsigned char)(20 + k * 5);
      f->action = k == 3;
      *tail = f;
      tail = &f->next;
    }
  }
  u_canvasdirty = 1;
  s_compressscreen();
  boxinfo **btail = &u_pageptr->boxes;
  for (int by = 0; by + bh - 2 < s_rows(); by += bh)
    for (int bx = 0; bx + bw <= s_cols(); bx += bw) {
      boxinfo *b = (boxinfo *)m_malloc(sizeof(boxinfo));
      *b = boxinfo{(unsigned char)(bx + 1), (unsigned char)by, (unsigned char)(bx + bw - 2),
                   (unsigned char)(by + bh - 2), (unsigned char)((by / bh + seed) & 1), nullptr};
      *btail = b;
      btail = &b->next;
    }
  s_expandscreen();
}

static inline void bench_cornerpage(void) {
  static const char *const labels[] = {"Customer no.", "Name", "Street", "City", "Zip", "Phone", "Since", "Balance"};
  for (int y = 0; y < s_rows(); y++) {
    memset(canvas[y], ' ', (size_t)s_cols());
    canvas[y][s_cols()] = 0;
  }
  memcpy(&canvas[1][30], "CUSTOMER MAINTENANCE", 20);
  fldinfo **tail = &u_pageptr->fields;
  for (int k = 0; k < 8; k++) {
    int y = 4 + 2 * k;
    memcpy(&canvas[y][5], labels[k], strlen(labels[k]));
    canvas[y][5 + strlen(labels[k])] = ':';
    fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
    memset(f, 0, sizeof *f);
    snprintf(f->name, sizeof f->name, "CUST->F%d", k);
    f->type = 'C';
    f->col = 20;
    f->row = (unsigned char)y;
    f->len = f->displen = (unsigned char)(10 + k * 5);
    *tail = f;
    tail = &f->next;
  }
  u_canvasdirty = 1;
  s_compressscreen();
  boxinfo **btail = &u_pageptr->boxes;
  for (int i = 0; i < 2; i++) {
    boxinfo *b = (boxinfo *)m_malloc(sizeof(boxinfo));
    *b = i ? boxinfo{2, 3, 77, 20, 0, nullptr} : boxinfo{0, 0, 79, 22, 1, nullptr};
    *btail = b;
    btail = &b->next;
  }
  s_expandscreen();
}

#endif
