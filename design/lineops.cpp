/*
** lineops.cpp
** Whole-row operations on the current page: centre the cursor row,
** insert or delete a row (fields and colours on the shifted rows move
** with their text; boxes stay).
*/
#include "design/lineops.h"

#include <stdio.h>
#include <string.h>

#include "design/control.h"
#include "design/model.h"
#include "design/screen.h"
#include "design/undo.h"
#include "platform/platform.h"
#include "ui/keys.h"
#include "ui/misc.h"
#include "ui/status.h"

void s_centertext(void) {
  s_undobegin(S_UPAGE, "centre row");
  int y = u_curry;
  if (y < 0 || y >= s_rows()) return;
  char *row = canvas[y];
  int i = 0, j = s_cols() - 1;
  while (i < s_cols() && row[i] == ' ') i++;
  if (i == s_cols()) return;
  while (row[j] == ' ') j--;
  int len = j - i + 1;
  char text[S_MAXCOLS];
  memcpy(text, row + i, (size_t)len);
  memset(row, ' ', s_cols());
  memcpy(row + (s_cols() - len) / 2, text, (size_t)len);
  /* the colours go with their text */
  for (colspan *c = u_pageptr->spans; c; c = c->next)
    if (c->row == y) c->col = (unsigned char)(c->col + (s_cols() - len) / 2 - i);
  s_drawscreen(y, y);
  u_canvasdirty = 1;
  u_changed = 1;
}

void s_insline(void) {
  s_undobegin(S_UPAGE, "insert row");
  int y = u_curry;
  if (y < 0 || y >= s_rows()) return;
  for (int r = s_rows() - 1; r > y; r--) memcpy(canvas[r], canvas[r - 1], s_cols());
  memset(canvas[y], ' ', s_cols());
  s_movespans(u_pageptr, y, 1);
  fldinfo **link = &u_pageptr->fields;
  while (*link) {
    fldinfo *f = *link;
    /* a field pushed off the screen goes, a control that would pass
    ** its last row with it */
    if (f->row >= y && f->row + s_fldheight(f) - 1 >= s_rows() - 1) {
      *link = f->next;
      s_freefield(f);
      continue;
    }
    if (f->row >= y) f->row++;
    link = &f->next;
  }
  s_orderfix(u_pageptr);
  s_drawscreen(y, s_rows() - 1);
  u_changed = 1;
  u_canvasdirty = 1;
}

void s_delline(void) {
  s_undobegin(S_UPAGE, "delete row");
  int y = u_curry;
  if (y < 0 || y >= s_rows()) return;
  for (int r = y; r < s_rows() - 1; r++) memcpy(canvas[r], canvas[r + 1], s_cols());
  memset(canvas[s_rows() - 1], ' ', s_cols());
  s_cutspans(u_pageptr, y, 0, s_cols());
  s_movespans(u_pageptr, y + 1, -1);
  fldinfo **link = &u_pageptr->fields;
  while (*link) {
    fldinfo *f = *link;
    /* a control goes with any of its rows */
    if (f->row <= y && y < f->row + s_fldheight(f)) {
      *link = f->next;
      s_freefield(f);
      continue;
    }
    if (f->row > y) f->row--;
    link = &f->next;
  }
  s_orderfix(u_pageptr);
  s_drawscreen(y, s_rows() - 1);
  u_changed = 1;
  u_canvasdirty = 1;
}
