/*
** lineops.cpp
** Whole-row operations on the current page: centre the cursor row,
** insert or delete a row (fields and colours on the shifted rows move
** with their text; boxes stay), and the rows of a text file as background
** text.
*/
#include "design/lineops.h"

#include <stdio.h>
#include <string.h>

#include "design/control.h"
#include "design/model.h"
#include "platform/platform.h"

int s_centerrow(int y) {
  if (y < 0 || y >= s_rows()) return 0;
  char *row = canvas[y];
  int i = 0, j = s_cols() - 1;
  while (i < s_cols() && row[i] == ' ') i++;
  if (i == s_cols()) return 0;
  while (row[j] == ' ') j--;
  int len = j - i + 1;
  char text[S_MAXCOLS];
  memcpy(text, row + i, (size_t)len);
  memset(row, ' ', s_cols());
  memcpy(row + (s_cols() - len) / 2, text, (size_t)len);
  /* the colours go with their text */
  for (colspan *c = u_pageptr->spans; c; c = c->next)
    if (c->row == y) c->col = (unsigned char)(c->col + (s_cols() - len) / 2 - i);
  u_canvasdirty = 1;
  u_changed = 1;
  return 1;
}

int s_insrow(int y) {
  if (y < 0 || y >= s_rows()) return 0;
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
  u_changed = 1;
  u_canvasdirty = 1;
  return 1;
}

int s_rowempty(int y) {
  for (int x = 0; x < s_cols(); x++)
    if (canvas[y][x] != ' ') return 0;
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next)
    if (f->row == y) return 0;
  for (const colspan *c = u_pageptr->spans; c; c = c->next)
    if (c->row == y) return 0;
  for (const boxinfo *b = u_pageptr->boxes; b; b = b->next)
    if (b->top <= y && y <= b->bottom) return 0;
  return 1;
}

int s_delrow(int y) {
  if (y < 0 || y >= s_rows()) return 0;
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
  u_changed = 1;
  u_canvasdirty = 1;
  return 1;
}

/* Each read takes at most a row's characters, so a longer line goes on
** over the next rows, and the newline left behind by a line of exactly
** that many characters reads as an empty line.  0xFF would mark a run of
** spaces in the stored row, so it is put in as a blank. */
void s_readrows(FILE *fp) {
  char line[S_MAXCOLS + 1];
  for (int y = 0; y < s_rows(); y++) {
    if (!p_fgets(line, s_cols() + 1, fp)) break;
    size_t len = strlen(line);
    if (len > 0 && line[len - 1] == '\n') line[--len] = 0;
    for (size_t x = 0; x < len && x < (size_t)s_cols(); x++)
      canvas[y][x] = (unsigned char)line[x] == 0xFF ? ' ' : line[x];
  }
  u_canvasdirty = 1;
  u_changed = 1;
}
