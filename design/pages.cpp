/*
** pages.cpp
** Screens and pages as the model holds them: insert and delete a page,
** turn to another, create, delete and switch screens, the name rule of
** a new name.  The cursor keeps its place across all of them; none of
** them expands the canvas (the command shows the page).
*/
#include "design/pages.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "design/model.h"
#include "design/undo.h"

/* the current page is always entry curpage of the current screen */
static void setpageptr(void) { u_pageptr = &u_scrptr->pages[u_scrptr->curpage]; }

// Ignores case and looks only at counted entries, so a name being typed into the next free slot
// does not match itself.
static int namedscreen(const char *name) {
  for (int i = 0; i < u_scrsdefined; i++)
    if (strcasecmp(u_screens[i].name, name) == 0) return 1;
  return 0;
}

int s_newnameok(const char *name) {
  if (!s_scrnameok(name)) return 410;
  if (namedscreen(name)) return 400;
  return 0;
}

/* ---- pages ----------------------------------------------------------- */

int s_addpage(int after) {
  scrinfo *scr = u_scrptr;
  if (scr->pagecount >= S_MAXPAGES) return 1;
  s_compressscreen();
  if (after == 1) {
    scr->curpage++;
    setpageptr();
  }
  scr->pagecount++;
  memmove(&scr->pages[scr->curpage + 1], &scr->pages[scr->curpage],
          (size_t)(scr->pagecount - 1 - scr->curpage) * sizeof(pageinfo));
  scr->pages[scr->curpage] = pageinfo{};
  u_changed = 1;
  return 0;
}

void s_droppage(void) {
  scrinfo *scr = u_scrptr;
  s_freepage(u_pageptr);
  if (scr->pagecount > 1) {
    memmove(&scr->pages[scr->curpage], &scr->pages[scr->curpage + 1],
            (size_t)(scr->pagecount - 1 - scr->curpage) * sizeof(pageinfo));
    scr->pagecount--;
    if (scr->curpage == scr->pagecount) {
      scr->curpage--;
      setpageptr();
    }
  }
  u_changed = 1;
}

int s_turnpage(int delta) {
  int to = u_scrptr->curpage + delta;
  if (to < 0 || to >= u_scrptr->pagecount) return 1;
  s_compressscreen();
  u_scrptr->curpage = (unsigned char)to;
  setpageptr();
  return 0;
}

/* ---- screens --------------------------------------------------------- */

int s_newscreen(const char *name) {
  if (u_scrsdefined >= S_MAXSCREENS) return 1;
  int err = s_newnameok(name);
  if (err) return err;
  scrinfo *scr = &u_screens[u_scrsdefined];
  s_compressscreen();
  u_scrptr = scr;
  u_scrsdefined++;
  char date[25];
  s_datetext(date);
  snprintf(scr->comment, sizeof scr->comment, "Screen created %s", date);
  u_pageptr = &scr->pages[0];
  s_initscr(scr, name, nullptr);
  u_changed = 1;
  return 0;
}

void s_dropscreen(void) {
  scrinfo *scr = u_scrptr;
  s_freescreen(scr);
  if (u_scrsdefined <= 1) {
    s_nonamescreen(scr, 1);
  } else {
    int i = (int)(scr - u_screens);
    memmove(&u_screens[i], &u_screens[i + 1],
            (size_t)(u_scrsdefined - 1 - i) * sizeof(scrinfo));
    u_scrsdefined--;
    if (i >= u_scrsdefined) i = u_scrsdefined - 1;
    u_scrptr = &u_screens[i];
  }
  setpageptr();
  u_changed = 1;
}

void s_goscreen(int i) {
  s_compressscreen();
  u_scrptr = &u_screens[i];
  setpageptr();
}

/* ---- predicates ------------------------------------------------------ */

int s_inspageok(void) { return u_scrptr->pagecount < S_MAXPAGES; }

int s_pageupok(void) { return u_scrptr->curpage > 0; }

int s_pagedownok(void) { return u_scrptr->curpage < u_scrptr->pagecount - 1; }

int s_createscrok(void) { return u_scrsdefined < S_MAXSCREENS; }

int s_movetoscrok(void) { return u_scrsdefined > 1; }
