/*
** pages.cpp
** Screens and pages: create, delete, rename and switch screens, edit a
** screen's comment; insert, delete and page through the pages of the
** current screen.  The cursor keeps its place across all of them.
*/
#include "design/pages.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "design/model.h"
#include "design/undo.h"
#include "ui/keys.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

// Commands here work on the table u_screens, whose first u_scrsdefined entries are in use, with
// u_scrptr as the current screen and u_pageptr as its current page. A command that leaves a page
// standing first stores the canvas with s_compressscreen, then moves the pointers, then shows the
// new page with s_expandscreen. The deletes skip the storing, since that page is thrown away.
// Editing commands start with s_undobegin and set u_changed once something is altered; paging and
// switching do neither. The predicates at the end test the same limits as the commands.
#define S_NAMETOPIC 240

/* the current page is always entry curpage of the current screen */
static void setpageptr(void) { u_pageptr = &u_scrptr->pages[u_scrptr->curpage]; }

// Ignores case and looks only at counted entries, so a name being typed into the next free slot
// does not match itself.
static int namedscreen(const char *name) {
  for (int i = 0; i < u_scrsdefined; i++)
    if (strcasecmp(u_screens[i].name, name) == 0) return 1;
  return 0;
}

// Entry 1 is preselected, and Escape refuses whatever entry is selected.
static int confirm(const char *question) {
  int sel = 1;
  int key = m_popfewchoices(question, m_noyes, &sel, 0);
  return key != K_ESC && sel == 1;
}

/* ---- pages ----------------------------------------------------------- */

void s_inspage(int after) {
  s_undobegin(S_USCREEN, "insert page");
  scrinfo *scr = u_scrptr;
  if (scr->pagecount >= S_MAXPAGES) return;
  // Must come before curpage moves, while the canvas still belongs to the old page.
  s_compressscreen();
  if (after == 1) {
    scr->curpage++;
    setpageptr();
  }
  scr->pagecount++;
  // pagecount is already raised, hence the -1. With 3 pages and curpage 1, inserting after gives
  // curpage 2 and pagecount 4, so one page moves from 2 to 3.
  memmove(&scr->pages[scr->curpage + 1], &scr->pages[scr->curpage],
          (size_t)(scr->pagecount - 1 - scr->curpage) * sizeof(pageinfo));
  // The slot still holds the list pointers of the page just moved up; without clearing them two
  // pages would share the same lists.
  scr->pages[scr->curpage].fields = nullptr;
  scr->pages[scr->curpage].boxes = nullptr;
  scr->pages[scr->curpage].texts = nullptr;
  scr->pages[scr->curpage].spans = nullptr;
  scr->pages[scr->curpage].keep = 0;
  u_changed = 1;
  s_expandscreen();
}

void s_inspagafter(void) { s_inspage(1); }

void s_inspagbefore(void) { s_inspage(0); }

void s_delpage(void) {
  s_undobegin(S_USCREEN, "delete page");
  if (!confirm("Delete Curent Page?")) return;
  scrinfo *scr = u_scrptr;
  s_freepage(u_pageptr);
  // A sole page is only emptied, so a screen keeps at least one page.
  if (scr->pagecount > 1) {
    memmove(&scr->pages[scr->curpage], &scr->pages[scr->curpage + 1],
            (size_t)(scr->pagecount - 1 - scr->curpage) * sizeof(pageinfo));
    scr->pagecount--;
    // Only deleting the last page moves the index; otherwise the following page has slid into the
    // same slot and u_pageptr still fits.
    if (scr->curpage == scr->pagecount) {
      scr->curpage--;
      setpageptr();
    }
  }
  u_changed = 1;
  s_expandscreen();
}

void s_pageup(void) {
  if (u_scrptr->curpage == 0) return;
  s_compressscreen();
  u_scrptr->curpage--;
  setpageptr();
  s_expandscreen();
}

void s_pagedown(void) {
  if (u_scrptr->curpage + 1 >= u_scrptr->pagecount) return;
  s_compressscreen();
  u_scrptr->curpage++;
  setpageptr();
  s_expandscreen();
}

/* ---- screens --------------------------------------------------------- */

void s_createscreen(void) {
  s_undobegin(S_UNEWSCR, "create screen");
  if (u_scrsdefined >= S_MAXSCREENS) return;
  // The name is typed straight into the first free slot, which does not count until u_scrsdefined
  // is raised, so every early return leaves the table as it was.
  scrinfo *scr = &u_screens[u_scrsdefined];
  scr->name[0] = 0;
  if (m_popfield("Screen Name to Create:", scr->name, 8, 8, M_TEXT, S_NAMETOPIC) == K_ESC)
    return;
  if (!s_scrnameok(scr->name)) {
    m_poperrmsg(410);
    return;
  }
  if (namedscreen(scr->name)) {
    m_poperrmsg(400);
    return;
  }
  s_compressscreen();
  u_scrptr = scr;
  u_scrsdefined++;
  char date[25];
  s_datetext(date);
  snprintf(scr->comment, sizeof scr->comment, "Screen created %s", date);
  u_pageptr = &scr->pages[0];
  s_initscr(scr, nullptr, nullptr);
  u_changed = 1;
  s_expandscreen();
}

void s_delscreen(void) {
  s_undobegin(S_UDELSCR, "delete screen");
  if (!confirm("Delete Curent Screen?")) return;
  scrinfo *scr = u_scrptr;
  s_freescreen(scr);
  // The last remaining screen is replaced by an unnamed one, so u_scrptr has a screen to point to.
  if (u_scrsdefined <= 1) {
    s_nonamescreen(scr, 1);
  } else {
    int i = (int)(scr - u_screens);
    memmove(&u_screens[i], &u_screens[i + 1],
            (size_t)(u_scrsdefined - 1 - i) * sizeof(scrinfo));
    u_scrsdefined--;
    // Deleting index 4 of 5 leaves 4 screens and selects index 3; deleting index 1 selects the
    // screen that moved into its place.
    if (i >= u_scrsdefined) i = u_scrsdefined - 1;
    u_scrptr = &u_screens[i];
  }
  setpageptr();
  s_expandscreen();
  u_changed = 1;
}

void s_renamescreen(void) {
  s_undobegin(S_UHEADER, "rename screen");
  // A local copy keeps the old name intact until the new one has passed both checks.
  char name[9] = "";
  if (m_popfield("Rename Screen To:", name, 8, 8, M_TEXT, S_NAMETOPIC) == K_ESC) return;
  if (!s_scrnameok(name)) {
    m_poperrmsg(410);
    return;
  }
  if (namedscreen(name)) {
    m_poperrmsg(400);
    return;
  }
  snprintf(u_scrptr->name, sizeof u_scrptr->name, "%s", name);
  w_updatestatus(W_STPOS);
  u_changed = 1;
}

void s_movetoscreen(void) {
  int i = m_popchoices("Select Screen:", u_screens, (int)sizeof(scrinfo),
                       (int)offsetof(scrinfo, name), u_scrsdefined, 0, 33, 8, 10, 0);
  // A negative result also ends here, before the canvas or the pointers are touched.
  if (i < 0 || i >= u_scrsdefined) return;
  s_compressscreen();
  u_scrptr = &u_screens[i];
  setpageptr();
  s_expandscreen();
}

void s_editcomment(void) {
  s_undobegin(S_UHEADER, "edit comment");
  char text[51];
  snprintf(text, sizeof text, "%s", u_scrptr->comment);
  if (m_popfield("Edit screen comments:", text, 50, 50, M_ANYTEXT, 0) == K_ESC) return;
  snprintf(u_scrptr->comment, sizeof u_scrptr->comment, "%s", text);
  u_changed = 1;
}

/* ---- predicates ------------------------------------------------------ */

int s_inspageok(void) { return u_scrptr->pagecount < S_MAXPAGES; }

int s_pageupok(void) { return u_scrptr->curpage > 0; }

int s_pagedownok(void) { return u_scrptr->curpage < u_scrptr->pagecount - 1; }

int s_createscrok(void) { return u_scrsdefined < S_MAXSCREENS; }

int s_movetoscrok(void) { return u_scrsdefined > 1; }
