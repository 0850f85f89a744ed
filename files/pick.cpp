/*
** pick.cpp
** The pick file TELAR.PIK: one text line "%s %s %d %d %d" with the
** project name, the current screen, its page and the cursor row and
** column, written at quit and read back at start-up.
*/
#include "files/pick.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "design/model.h"
#include "platform/platform.h"

#define PICK_TOKEN 256
#define PICK_LINE 2048

/* The five blank-separated fields of the line, as "%s %s %d %d %d"
** reads them, but a name longer than its buffer is cut instead of
** running into the next field.  Returns how many fields were read. */
static int splitline(const char *line, char *proj, char *scr, int *page, int *row, int *col) {
  char *names[2] = {proj, scr};
  int *nums[3] = {page, row, col};
  int n = 0;
  const char *p = line;
  while (n < 5) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    if (!*p) break;
    size_t len = 0;
    while (p[len] && p[len] != ' ' && !(p[len] >= '\t' && p[len] <= '\r')) len++;
    if (n < 2) {
      size_t k = len < PICK_TOKEN - 1 ? len : PICK_TOKEN - 1;
      memcpy(names[n], p, k);
      names[n][k] = '\0';
    } else {
      char num[32];
      size_t k = len < sizeof num - 1 ? len : sizeof num - 1;
      memcpy(num, p, k);
      num[k] = '\0';
      if (sscanf(num, "%d", nums[n - 2]) != 1) break;
    }
    n++;
    p += len;
  }
  return n;
}

int f_pickread(FILE *fp, f_pick *pk) {
  char line[PICK_LINE];
  pk->proj[0] = pk->scr[0] = '\0';
  pk->page = -1;
  pk->row = pk->col = 0;
  pk->n = p_fgets(line, sizeof line, fp)
              ? splitline(line, pk->proj, pk->scr, &pk->page, &pk->row, &pk->col)
              : 0;
  if (pk->n < 3) pk->page = -1;
  return pk->n;
}

void f_pickcursor(const f_pick *pk) {
  /* the cursor holds whatever the names are, within the screen it is on */
  int row = pk->row, col = pk->col;
  if (pk->n >= 4) u_curry = (short)(row < 0 ? 0 : row > s_rows() - 1 ? s_rows() - 1 : row);
  if (pk->n >= 5) u_currx = (short)(col < 0 ? 0 : col > s_cols() - 1 ? s_cols() - 1 : col);
}

void f_pickplace(const f_pick *pk) {
  u_scrptr = &u_screens[0];
  for (int i = 0; pk->n >= 2 && i < u_scrsdefined; i++)
    if (strcasecmp(u_screens[i].name, pk->scr) == 0) {
      u_scrptr = &u_screens[i];
      if (pk->page >= 0 && pk->page < u_scrptr->pagecount)
        u_scrptr->curpage = (unsigned char)pk->page;
      break;
    }
  u_pageptr = &u_scrptr->pages[u_scrptr->curpage];
  f_pickcursor(pk);
}

void f_writepickfile(void) {
  FILE *fp = p_fopen("TELAR.PIK", "wt");
  if (!fp) return;
  /* the project's name, with .TLT when it is kept in the text form */
  fprintf(fp, "%s%s %s %d %d %d\n", u_tlrfname, u_tlrtext ? ".TLT" : "", u_scrptr->name,
          u_scrptr->curpage, u_curry, u_currx);
  fclose(fp);
}
