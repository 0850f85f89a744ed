/*
** dbfmenu.cpp
** The Fld/DBF menu's commands on definitions: read a table's header (the
** reader in dbf.cpp returns a status; the messages are shown here),
** select the current database, change the database of a screen's
** fields, delete a definition; define and delete memory variables (the
** field table of the pseudo database M, whose entry 0, DEFAULT, can
** never be deleted).
*/
#include "cmd/dbfmenu.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "cmd/fileopen.h"
#include "design/config.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "files/memvar.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

int f_dbopenok(void) { return u_dbfsdefined < F_MAXDBF; }

int s_selectdbf(void) {
  int i = m_popchoices("DBF Files:", u_dbfiles, (int)sizeof(dbfinfo),
                       (int)offsetof(dbfinfo, name), u_dbfsdefined, u_currdbfile, 33, 8,
                       10, 0);
  if (i >= 0 && i < u_dbfsdefined) u_currdbfile = (short)i;
  return i < 0 ? -1 : i;
}

void f_seldbf(void) { (void)s_selectdbf(); }

void f_readdbfile(void) {
  char typed[73] = "";
  if (m_popfile("Database File to Read (.DBF extension assumed):", typed, 72, 72, ".DBF", 0,
                0) == 27)
    return;
  /* base name: after the last '/'; extension: from its last '.' */
  const char *base = strrchr(typed, '/');
  base = base ? base + 1 : typed;
  const char *dot = strrchr(base, '.');
  char path[80];
  snprintf(path, sizeof path, "%s%s", typed, dot ? "" : ".DBF");
  char name[9];
  size_t blen = dot ? (size_t)(dot - base) : strlen(base);
  if (blen > 8) blen = 8;
  memcpy(name, base, blen);
  name[blen] = '\0';

  FILE *fp = f_dosfopen(path, "rb", 0);
  if (!fp) return;
  if (f_finddbf(name) >= 0) {
    m_poperrmsg(300);
  } else if (int st = f_readdbfhdr(fp, name, path)) {
    /* a header that did not find the memory for its table is no bad one */
    if (st == F_DBFNOMEM) {
      w_nomemmsg();
    } else {
      char why[100];
      f_dbfreason(st, why, sizeof why);
      w_popmsg(why, u_def.errattr, 0);
    }
  } else {
    const dbfinfo *db = &u_dbfiles[u_currdbfile];
    char msg[100];
    /* the year byte counts from 1900: 90 is 1990, 126 is 2026 */
    snprintf(msg, sizeof msg, "Database Last Modified: %d/%d/%d.\n\rTotal Number of Fields: %d.",
             db->month, db->day, 1900 + db->year, db->nfields);
    w_popmsg(msg, u_def.infoattr, 0);
  }
  fclose(fp);
  u_changed = 1;
}

void f_changedbf(void) {
  s_undobegin(S_USCREEN, "change DBF");
  char oldname[9] = "", newname[9] = "";
  formitem items[2] = {
      {M_TEXT, 8, 8, 5, 1, 0, 0, "Old Database: ", oldname},
      {M_TEXT, 8, 8, 5, 2, 0, 0, "New Name: ", newname},
  };
  int key = m_popform(1, 10, 78, 15, items, 2, "Change Database (w/o .DBF ext):", 0);
  if (key == 0 || key == 27) return;
  if (f_finddbf(newname) < 0) {
    w_popmsg("No database with the new name is currently open.", u_def.errattr, 0);
    return;
  }
  w_dispmsg2("Changing field names...", 0);
  size_t olen = strlen(oldname);
  int count = 0;
  scrinfo *scr = u_scrptr;
  for (int p = 0; p < scr->pagecount; p++)
    for (fldinfo *f = scr->pages[p].fields; f; f = f->next) {
      if (strncasecmp(f->name, oldname, olen) != 0 || strncmp(f->name + olen, "->", 2) != 0)
        continue;
      char renamed[sizeof f->name];
      snprintf(renamed, sizeof renamed, "%s->%s", newname, f->name + olen + 2);
      memcpy(f->name, renamed, sizeof renamed);
      count++;
    }
  char msg[40];
  snprintf(msg, sizeof msg, "%d screen fields changed.", count);
  w_popmsg(msg, u_def.infoattr, 0);
  w_updatestatus(W_STALL);
  if (count) u_changed = 1;
}

/* the alias of a placed field (its name up to the '-') equals name */
static int aliasis(const fldinfo *f, const char *name) {
  const char *dash = strchr(f->name, '-');
  size_t n = dash ? (size_t)(dash - f->name) : strlen(f->name);
  return strlen(name) == n && strncasecmp(f->name, name, n) == 0;
}

void f_deldbf(void) {
  int sel = m_popchoices("DBF To Delete:", u_dbfiles, sizeof(dbfinfo),
                         offsetof(dbfinfo, name), u_dbfsdefined, u_currdbfile, 33, 8, 10, 0);
  if (sel < 0) return;
  const char *name = u_dbfiles[sel].name;
  const scrinfo *user = nullptr;
  for (int s = 0; s < u_scrsdefined && !user; s++)
    for (int p = 0; p < u_screens[s].pagecount && !user; p++)
      for (const fldinfo *f = u_screens[s].pages[p].fields; f; f = f->next)
        if (aliasis(f, name)) {
          user = &u_screens[s];
          break;
        }
  if (user) {
    char q[80];
    snprintf(q, sizeof q, "Database fields used in screen '%s'. Delete?", user->name);
    int yes = 1;
    if (m_popfewchoices(q, m_noyes, &yes, 0) == 27 || yes != 1) return;
  }
  if (sel == 0) {
    u_dbfiles[0].nfields = 1;
    u_dbfiles[0].nextfield = 0;
    u_changed = 1;
    return;
  }
  m_free(u_dbfiles[sel].fldtab);
  for (int i = sel; i + 1 < u_dbfsdefined; i++) u_dbfiles[i] = u_dbfiles[i + 1];
  u_dbfsdefined--;
  memset(&u_dbfiles[u_dbfsdefined], 0, sizeof(dbfinfo));
  /* the index is kept: the entry that moved into its place becomes
  ** current, and after the end the one before it */
  if (u_currdbfile >= u_dbfsdefined) u_currdbfile = (short)(u_dbfsdefined - 1);
  u_changed = 1;
}

/* ---- memory variables ------------------------------------------------ */

#define F_MEMVARLIMIT 255

static const char *const typenames[] = {"Character", "Numeric", "Float", "Date", "Logical"};
static const char typeletters[] = "CNFDL";

int f_defmemvarok(void) { return u_dbfiles[0].nfields < F_MEMVARLIMIT; }
int f_delmemvarok(void) { return u_dbfiles[0].nfields > 1; }

static int isletter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static int isdigitch(int c) { return c >= '0' && c <= '9'; }

/* a letter, then letters, digits or '_' */
static int nameok(const char *s) {
  if (!isletter((unsigned char)s[0])) return 0;
  for (s++; *s; s++)
    if (!isletter((unsigned char)*s) && !isdigitch((unsigned char)*s) && *s != '_') return 0;
  return 1;
}

void f_defmemvar(void) {
  char name[11] = "", len[3] = "10";
  /* the type offered first: the one chosen the time before */
  choicelist typechoice = {(signed char)u_memvartype, 5, typenames};
  formitem items[3] = {
      {M_TEXT, 10, 10, 5, 1, 0, 0, "Name: ", name},
      {M_CHOICE, 0, 9, 5, 2, 0, 0, "Type: ", &typechoice},
      {M_DIGITS, 2, 5, 5, 3, 0, 0, "Length: ", len},
  };
  int key = m_popform(26, 10, 52, 15, items, 3, "Enter Description:", 0);
  u_memvartype = typechoice.cur;
  if (key == 0 || key == 27) return;
  dbfinfo *m = &u_dbfiles[0];
  for (int i = 0; i < m->nfields; i++)
    if (strcasecmp(u_memvars[i].name, name) == 0) {
      m_poperrmsg(310);
      return;
    }
  if (!nameok(name)) {
    m_poperrmsg(320);
    return;
  }
  /* the decimal value of the leading digits */
  int n = 0;
  for (const char *s = len; isdigitch((unsigned char)*s); s++) n = n * 10 + (*s - '0');
  if (n < 1 || n > 80) {
    m_poperrmsg(330);
    return;
  }
  memvar *v = &u_memvars[m->nfields];
  memset(v, 0, sizeof *v);
  memcpy(v->name, name, sizeof v->name);
  int t = typechoice.cur >= 0 && typechoice.cur < 5 ? typechoice.cur : 0;
  v->type = typeletters[t];
  v->len = (unsigned char)n;
  m->nfields++;
  u_changed = 1;
}

void f_delmemvar(void) {
  dbfinfo *m = &u_dbfiles[0];
  int sel = m_popchoices("Del Mem", u_memvars, sizeof(memvar), 0, m->nfields, m->nextfield,
                         33, 8, 10, 0);
  if (sel <= 0) return;
  memmove(&u_memvars[sel], &u_memvars[sel + 1],
          (size_t)(m->nfields - sel - 1) * sizeof(memvar));
  m->nfields--;
  memset(&u_memvars[m->nfields], 0, sizeof(memvar));
  if (m->nextfield >= m->nfields) m->nextfield = (short)(m->nfields - 1);
  u_changed = 1;
}

void f_zapmem(void) {
  int yes = 1;
  if (m_popfewchoices("Zap all memory variables?", m_noyes, &yes, 0) == 27 || yes != 1) return;
  u_dbfiles[0].nfields = 1;
  u_dbfiles[0].nextfield = 0;
  u_changed = 1;
}
