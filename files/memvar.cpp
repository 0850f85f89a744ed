/*
** memvar.cpp
** Memory variables: the field table of the pseudo database M (entry 0
** of u_dbfiles).  Entry 0 of the table is DEFAULT, C, 10, which can
** never be deleted.
*/
#include "files/memvar.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "design/model.h"
#include "ui/misc.h"
#include "ui/window.h"

#define F_MEMVARLIMIT 255

static const char *const typenames[] = {"Character", "Numeric", "Float", "Date", "Logical"};
static const char typeletters[] = "CNFDL";
/* the type offered first: the one chosen the time before */
static choicelist typechoice = {0, 5, typenames};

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
  formitem items[3] = {
      {M_TEXT, 10, 10, 5, 1, 0, 0, "Name: ", name},
      {M_CHOICE, 0, 9, 5, 2, 0, 0, "Type: ", &typechoice},
      {M_DIGITS, 2, 5, 5, 3, 0, 0, "Length: ", len},
  };
  int key = m_popform(26, 10, 52, 15, items, 3, "Enter Description:", 0);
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

void f_resetmemvars(void) {
  memset(u_memvars, 0, sizeof u_memvars);
  snprintf(u_memvars[0].name, sizeof u_memvars[0].name, "DEFAULT");
  u_memvars[0].type = 'C';
  u_memvars[0].len = 10;
  u_dbfiles[0].fldtab = u_memvars;
  u_dbfiles[0].nfields = 1;
  u_dbfiles[0].nextfield = 0;
  typechoice.cur = 0;
}
