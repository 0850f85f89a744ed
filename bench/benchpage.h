/*
** benchpage.h
** The pages the design-loop benchmarks work on: the busy page, 4 fields
** on each row from row 12 on and 8 boxes, none under row 0; and the dense
** page, text on every row, a field on every row from column 20 on and 4
** boxes from row 2 on (its seed shifts the text); and the form page, of
** boxes in a grid, each round a column of labels with their fields, the
** rest blank (its seed changes the labels and where the fields start);
** and the corner page, a form of 24 x 80 in the top-left corner of a
** larger screen, the rest blank.  And the large project of the project benchmarks:
** 25 screens of 10 pages, each page with 40 fields of one database of 128
** fields, text on every row and 4 boxes.
*/
#ifndef benchpage_h
#define benchpage_h

#include <stdio.h>
#include <string.h>

#include "design/model.h"
#include "files/dbf.h"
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
                 (unsigned char)(12 + i), (unsigned char)(i & 1), nullptr, ""};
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
                   (unsigned char)(by + bh - 2), (unsigned char)((by / bh + seed) & 1), nullptr, ""};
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
    *b = i ? boxinfo{2, 3, 77, 20, 0, nullptr, ""} : boxinfo{0, 0, 79, 22, 1, nullptr, ""};
    *btail = b;
    btail = &b->next;
  }
  s_expandscreen();
}

#define BENCH_NDEFS 128

/* page p of screen s, on the current page, of the screen's size: text
** on every row, fields of the database of BENCH_NDEFS fields spread over
** the rows in two columns, and boxes side by side */
static inline void bench_sizedpage(int s, int p, int fields, int boxes) {
  static const char text[] = "Customer .... Street ........ City ...... Zip ..... Phone .......... Notes ...";
  for (int y = 0; y < s_rows(); y++) {
    for (int x = 0; x < s_cols(); x++) canvas[y][x] = text[(x + y * 7 + s + p) % (sizeof text - 1)];
    canvas[y][s_cols()] = 0;
  }
  u_canvasdirty = 1;
  s_compressscreen();
  fldinfo **tail = &u_pageptr->fields;
  for (int k = 0; k < fields; k++) {
    fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
    memset(f, 0, sizeof *f);
    snprintf(f->name, sizeof f->name, "CUST->F%03d", (k * 37 + s * 11 + p) % BENCH_NDEFS);
    f->type = 'C';
    f->row = (unsigned char)(k * s_rows() / fields);
    f->col = (unsigned char)(k % 2 ? s_cols() / 2 + 10 : 10);
    f->len = f->displen = 10;
    f->action = (unsigned char)(k & 1);
    *tail = f;
    tail = &f->next;
  }
  boxinfo **btail = &u_pageptr->boxes;
  int w = s_cols() / boxes;
  for (int i = 0; i < boxes; i++) {
    boxinfo *b = (boxinfo *)m_malloc(sizeof(boxinfo));
    *b = boxinfo{(unsigned char)(i * w), (unsigned char)(1 + i), (unsigned char)(i * w + w - 5),
                 (unsigned char)(s_rows() / 2 - 2 + i), (unsigned char)(i & 1), nullptr, ""};
    *btail = b;
    btail = &b->next;
  }
}

/* the large project's page p of screen s, on the current page */
static inline void bench_bigpage(int s, int p) { bench_sizedpage(s, p, 40, 4); }

/* CUST.DBF, a dBASE III header of BENCH_NDEFS character fields F000.. of
** length 10, written in the current directory and read.  0 when done. */
static inline int bench_bigdbf(void) {
  unsigned char h[32 + 32 * BENCH_NDEFS + 1];
  memset(h, 0, sizeof h);
  h[0] = 0x03;
  h[1] = 90;
  h[2] = 5;
  h[3] = 17;
  h[8] = (unsigned char)(sizeof h & 0xFF);
  h[9] = (unsigned char)(sizeof h >> 8);
  for (int i = 0; i < BENCH_NDEFS; i++) {
    unsigned char *d = h + 32 + 32 * i;
    snprintf((char *)d, 11, "F%03d", i);
    d[11] = 'C';
    d[16] = 10;
  }
  h[sizeof h - 1] = 0x0D;
  FILE *fp = fopen("CUST.DBF", "wb");
  if (!fp) return 1;
  int bad = fwrite(h, 1, sizeof h, fp) != sizeof h;
  if (fclose(fp) != 0 || bad) return 1;
  fp = fopen("CUST.DBF", "rb");
  if (!fp) return 1;
  bad = f_readdbfhdr(fp, "CUST", "CUST.DBF") != 0;
  fclose(fp);
  return bad;
}

/* The large project in the model, from start-up state, on its database
** (bench_bigdbf).  0 when done. */
static inline int bench_bigproject(void) {
  if (bench_bigdbf() != 0) return 1;
  for (int s = 0; s < S_MAXSCREENS; s++) {
    scrinfo *scr = &u_screens[s];
    char name[9];
    snprintf(name, sizeof name, "SCR%02d", s);
    if (s > 0) s_initscr(scr, name, "");
    snprintf(scr->name, sizeof scr->name, "%s", name);
    scr->pagecount = S_MAXPAGES;
    u_scrsdefined = (short)(s + 1);
    u_scrptr = scr;
    for (int p = 0; p < S_MAXPAGES; p++) {
      scr->curpage = (unsigned char)p;
      u_pageptr = &scr->pages[p];
      bench_bigpage(s, p);
    }
    scr->curpage = 0;
  }
  u_scrptr = &u_screens[0];
  u_pageptr = &u_scrptr->pages[0];
  s_expandscreen();
  return 0;
}

#endif
