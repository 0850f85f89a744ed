/*
** fmtimport.cpp
** Format-file import: the statements of a .FMT file become a screen.
** Quoted SAY text goes onto the canvas, SAY and GET of names become
** fields defined from the database definitions, TO makes boxes and READ
** starts a new page.  Problems go to a log named after the file, with
** the extension .ERR; the worst level seen decides whether to go on.
*/
#include "files/fmtimport.h"

#include <string.h>
#include <strings.h>

#include "app/main.h"
#include "design/box.h"
#include "design/field.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "files/file.h"
#include "files/text.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/misc.h"
#include "ui/window.h"

char f_stmt[F_STMTMAX + 1] = {};
int f_stmtskipped = 0;

/* the name typed for the previous import */
static char f_lastimport[9] = "";

#define F_MAXALIAS 8
#define F_MAXFLDNAME 10

static int f_isblank(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}

static const char *f_skipblanks(const char *p) {
  while (f_isblank((unsigned char)*p)) p++;
  return p;
}

/* keywords are compared case-blind over their own length */
static int f_iskeyword(const char *p, const char *kw) {
  return strncasecmp(p, kw, strlen(kw)) == 0;
}

/* skips the rest of a line; returns its line feed or EOF */
static int f_skipline(FILE *fp) {
  int c;
  while ((c = p_fgetc(fp)) != EOF && c != '\n') {
  }
  return c;
}

void f_resetimport(void) { f_lastimport[0] = '\0'; }

int f_readstmt(FILE *fp, int *nlines) {
  int passed = 0;
  int c;
  f_stmt[0] = '\0';
  *nlines = 0;
  f_stmtskipped = 0;
  /* blanks and comment lines before the statement */
  for (;;) {
    c = p_fgetc(fp);
    if (c == EOF) return -1;
    if (c == '\n') {
      passed++;
    } else if (c == '*' || c == ';') {
      if (f_skipline(fp) == EOF) return -1;
      passed++;
    } else if (!f_isblank(c)) {
      break;
    }
  }
  f_stmtskipped = passed;
  int spans = 1;
  int n = 0;
  while (c != '\n' && c != EOF) {
    if (c == ';') {
      /* continuation: the rest of the line is dropped */
      if (f_skipline(fp) == EOF) break;
      spans++;
    } else {
      if (n >= F_STMTMAX) {
        f_stmt[n] = '\0';
        *nlines = spans;
        return -2;
      }
      f_stmt[n++] = (char)c;
    }
    c = p_fgetc(fp);
  }
  f_stmt[n] = '\0';
  *nlines = spans;
  return passed;
}

void f_stmterror(const char *pos, FILE *log, int line) {
  if (*pos == '\0') {
    fprintf(log,
            "**** Error: Unexpected end of line in statement starting at line "
            "%d\n",
            line);
    p_cprintf(
        "**** Error: Unexpected end of line in statement starting at line "
        "%d\r\n",
        line);
    return;
  }
  int at = (int)(pos - f_stmt);
  fprintf(log,
          "**** Error: Unexpected character in statement starting at line "
          "%d:\n",
          line);
  fprintf(log, "%s\n", f_stmt);
  for (int i = 0; i < at; i++) fputc(' ', log);
  fputs("?\n", log);
  p_cprintf(
      "**** Error: Unexpected character in statement\n\rstarting at line "
      "%d:\n\r",
      line);
  for (int i = 0; i < at; i++) p_putch((unsigned char)f_stmt[i]);
  p_textattr(u_def.errattr);
  p_putch((unsigned char)*pos);
  p_textattr(u_def.infoattr);
  p_cputs("\n\r");
}

const char *f_readnum(const char *pos, int *value, FILE *log, int line) {
  const char *p = f_skipblanks(pos);
  int v = 0;
  int digits = 0;
  while (digits < 6 && *p >= '0' && *p <= '9') {
    v = v * 10 + (*p - '0');
    p++;
    digits++;
  }
  *value = v;
  if (digits == 0) {
    f_stmterror(p, log, line);
    return nullptr;
  }
  return f_skipblanks(p);
}

/* copies at most max characters of s[0..len) into out, with a NUL */
static void f_copycut(char *out, const char *s, size_t len, size_t max) {
  if (len > max) len = max;
  memcpy(out, s, len);
  out[len] = '\0';
}

int f_importfield(int row, int col, const char *name, int say, FILE *log,
                  int line) {
  char alias[F_MAXALIAS + 1];
  char fldname[F_MAXFLDNAME + 1];
  int db;
  int level;

  fldinfo *fld = (fldinfo *)m_malloc(sizeof(fldinfo));
  if (!fld) return 2;

  /* an alias or field name too long for the record is cut to fit: xBase
  ** names are significant to 10 characters, and the field stays */
  const char *dash = strchr(name, '-');
  if (!dash) {
    db = (u_currdbfile >= 0 && u_currdbfile < u_dbfsdefined) ? u_currdbfile : 0;
    f_copycut(alias, u_dbfiles[db].name, strnlen(u_dbfiles[db].name, 9),
              F_MAXALIAS);
    f_copycut(fldname, name, strlen(name), F_MAXFLDNAME);
  } else {
    const char *gt = strchr(dash, '>');
    const char *fname = gt ? gt + 1 : dash + 1;
    f_copycut(alias, name, (size_t)(dash - name), F_MAXALIAS);
    f_copycut(fldname, fname, strlen(fname), F_MAXFLDNAME);
    /* the alias is looked up as written: one cut to fit the record could
    ** name another database ("customers" is not "customer") */
    db = (size_t)(dash - name) <= F_MAXALIAS ? f_finddbf(alias) : -1;
    if (db < 0 || db >= u_dbfsdefined) {
      fprintf(log, "Warning: Database '%.*s' is undefined.\n",
              (int)(dash - name), name);
      db = -1;
    }
    /* an alias that does not fit the record cannot be kept as written,
    ** and cut it would bind the field to another database */
    if ((size_t)(dash - name) > F_MAXALIAS) {
      fprintf(log, "Discarding field '%s' with an alias longer than %d characters on line %d.\n",
              name, F_MAXALIAS, line);
      m_free(fld);
      return 1;
    }
  }

  const dbffield *def = nullptr;
  if (db >= 0) {
    const dbfinfo *d = &u_dbfiles[db];
    for (int i = 0; d->fldtab && i < d->nfields; i++)
      if (strncasecmp(fldname, d->fldtab[i].name, sizeof d->fldtab[i].name) ==
          0) {
        def = &d->fldtab[i];
        break;
      }
  }
  if (def) {
    fld->type = def->type;
    fld->len = def->len;
    level = 0;
  } else {
    fprintf(log, "No definition found for field '%s', using default values.\n",
            name);
    fld->type = 'C';
    fld->len = 10;
    level = 1;
  }

  int room = 0;
  if (row >= 0 && row < S_ROWS && col >= 0 && col < S_COLS)
    room = s_placementok(col, row);
  if (room <= 0) {
    fprintf(log, "Discarding field '%s' with illegal coordinates on line %d.\n",
            name, line);
    m_free(fld);
    return 1;
  }

  snprintf(fld->name, sizeof fld->name, "%s->%s", alias, fldname);
  fld->row = (unsigned char)row;
  fld->col = (unsigned char)col;
  fld->displen = (unsigned char)(fld->len < room ? fld->len : room);
  fld->action = say ? 1 : 0;
  fld->aliasopt = (unsigned char)(u_def.defaliasopt & 0xFF);
  fld->opts = nullptr;
  fld->next = nullptr;
  s_insertfield(&u_pageptr->fields, fld);
  return level;
}

int f_importbox(int row1, int col1, int row2, int col2, int dbl, FILE *log,
                int line) {
  boxinfo *box = (boxinfo *)m_malloc(sizeof(boxinfo));
  if (!box) return 2;
  if (col1 < 0 || col2 < 0 || row1 < 0 || row2 < 0 || col1 >= S_COLS ||
      col2 >= S_COLS || row1 >= S_ROWS || row2 >= S_ROWS || col1 == col2 ||
      row1 == row2) {
    fprintf(log, "Discarding box with illegal coordinates on line %d.\n", line);
    m_free(box);
    return 2;
  }
  box->left = (unsigned char)col1;
  box->top = (unsigned char)row1;
  box->right = (unsigned char)col2;
  box->bottom = (unsigned char)row2;
  box->style = dbl ? 1 : 0;
  box->next = nullptr;
  s_normalize(&box->left, &box->top, &box->right, &box->bottom);
  boxinfo **link = &u_pageptr->boxes;
  while (*link) link = &(*link)->next;
  *link = box;
  return 0;
}

/* READ: a new page, unless the screen has all its pages */
static int f_newpage(FILE *log, int line) {
  scrinfo *scr = u_scrptr;
  if (scr->pagecount >= S_MAXPAGES) {
    p_cprintf("**** Error: Maximum screen page count exceeded on line %d.\n\r",
              line);
    fprintf(log, "**** Error: Maximum screen page count exceeded on line %d.\n",
            line);
    return 2;
  }
  s_compressscreen();
  s_blankscreencpy();
  pageinfo *page = &scr->pages[scr->pagecount];
  page->fields = nullptr;
  page->boxes = nullptr;
  page->texts = nullptr;
  scr->curpage = scr->pagecount;
  scr->pagecount++;
  u_pageptr = page;
  return 0;
}

/* a name: the characters up to the next blank or the end */
static const char *f_getname(const char *p, char *out) {
  size_t n = 0;
  while (p[n] != '\0' && !f_isblank((unsigned char)p[n])) n++;
  memcpy(out, p, n);
  out[n] = '\0';
  return p + n;
}

static int f_max(int a, int b) { return a > b ? a : b; }

/* a number, ',' and a number: the position after them, or null when a
** syntax error has been reported */
static const char *readpair(const char *p, int *a, int *b, FILE *log, int line) {
  p = f_readnum(p, a, log, line);
  if (!p) return nullptr;
  if (*p != ',') {
    f_stmterror(p, log, line);
    return nullptr;
  }
  return f_readnum(p + 1, b, log, line);
}

int f_parsestmt(FILE *log, int line) {
  char word[F_STMTMAX + 1];
  int row, col;
  const char *p = f_stmt;

  if (f_iskeyword(p, "READ")) return f_newpage(log, line);
  if (*p != '@') {
    f_stmterror(p, log, line);
    return 2;
  }
  p = readpair(p + 1, &row, &col, log, line);
  if (!p) return 2;

  if (f_iskeyword(p, "SAY")) {
    int level, len;
    p = f_skipblanks(p + 3);
    if (*p == '\0') {
      f_stmterror(p, log, line);
      return 2;
    }
    if (*p == '"') {
      const char *q = strchr(p + 1, '"');
      size_t n = q ? (size_t)(q - (p + 1)) : strlen(p + 1);
      memcpy(word, p + 1, n);
      word[n] = '\0';
      /* 0xFF marks a run of spaces in stored text: it cannot be text */
      for (size_t i = 0; i < n; i++)
        if ((unsigned char)word[i] == 0xFF) word[i] = ' ';
      level = s_createtext(row, col, word, log, line);
      len = (int)n;
      p = q ? q + 1 : p + 1 + n;
    } else {
      p = f_getname(p, word);
      len = (int)strlen(word);
      level = f_importfield(row, col, word, 1, log, line);
    }
    p = f_skipblanks(p);
    if (f_iskeyword(p, "GET")) {
      p = f_skipblanks(p + 3);
      if (*p == '\0') {
        f_stmterror(p, log, line);
        return 2;
      }
      f_getname(p, word);
      level = f_max(level, f_importfield(row, col + len + 1, word, 0, log, line));
    }
    return level;
  }
  if (f_iskeyword(p, "GET")) {
    p = f_skipblanks(p + 3);
    if (*p == '\0') {
      f_stmterror(p, log, line);
      return 2;
    }
    f_getname(p, word);
    return f_importfield(row, col, word, 0, log, line);
  }
  if (f_iskeyword(p, "TO")) {
    int row2, col2;
    p = readpair(p + 2, &row2, &col2, log, line);
    if (!p) return 2;
    return f_importbox(row, col, row2, col2, f_iskeyword(p, "DOUBLE"), log,
                       line);
  }
  f_stmterror(p, log, line);
  return 2;
}

/* finds the screen named name (case-blind), or null */
static scrinfo *f_findscreen(const char *name) {
  for (int i = 0; i < u_scrsdefined && i < S_MAXSCREENS; i++)
    if (strcasecmp(u_screens[i].name, name) == 0) return &u_screens[i];
  return nullptr;
}

void f_importfmt(void) {
  s_undobegin(S_UIMPORT, "import FMT");
  char typed[sizeof f_lastimport];
  char path[sizeof f_lastimport + 8];
  char base[sizeof f_lastimport];
  char logname[sizeof f_lastimport + 8];
  char comment[64];
  char date[25];
  char msg[80];
  unsigned char *save;
  p_textinfo info;

  snprintf(typed, sizeof typed, "%s", f_lastimport);
  if (m_popfield("FMT File to import:", typed, 8, 8, M_TEXT, 0) == 27) return;
  snprintf(f_lastimport, sizeof f_lastimport, "%s", typed);

  snprintf(path, sizeof path, "%s%s", typed, strchr(typed, '.') ? "" : ".FMT");
  f_copycut(base, typed, strcspn(typed, "."), sizeof base - 1);
  FILE *fp = f_dosfopen(path, "rt", 0);
  if (!fp) return;
  /* the screen name comes from the file's name: it must make a file name
  ** of its own and fit the pick file */
  if (!f_nameok(base)) {
    fclose(fp);
    m_poperrmsg(410);
    return;
  }

  scrinfo *scr = f_findscreen(base);
  if (scr) {
    int sel = 1;
    if (m_popfewchoices("Screen exists. Overwrite?", m_noyes, &sel, 0) == 27 ||
        sel != 1) {
      fclose(fp);
      return;
    }
    s_compressscreen();
    s_freescreen(scr);
  } else {
    if (u_scrsdefined >= S_MAXSCREENS) {
      m_poperrmsg(420);
      fclose(fp);
      return;
    }
    s_compressscreen();
    scr = &u_screens[u_scrsdefined++];
  }
  u_scrptr = scr;

  s_datetext(date);
  snprintf(comment, sizeof comment, "Imported on %s", date);
  s_initscr(scr, base, comment);
  u_pageptr = &scr->pages[0];
  s_expandscreen();
  u_changed = 1;

  if (m_savescreen(15, 2, 65, 8, &save, &info) != 0) {
    m_poperrmsg(200);
    fclose(fp);
    return;
  }
  f_drawstatus("Read FMT File Status");
  p_cputs("Opening error log file...\r\n");
  snprintf(logname, sizeof logname, "%s.ERR", base);
  char logopened[sizeof logname + 8];
  FILE *log = f_dosfopenas(logname, "wt", 0, logopened, sizeof logopened);
  if (!log) {
    m_restorescreen(15, 2, 65, 8, save, &info);
    fclose(fp);
    return;
  }

  int line = 1;
  int level = f_textimport(&fp, log); /* UTF-8 and tabs: as code page 437 */
  for (;;) {
    int nlines;
    int passed = f_readstmt(fp, &nlines);
    if (passed == -1) break;
    if (passed == -2) {
      snprintf(msg, sizeof msg, "Statement starting at line %d is too long.",
               line + f_stmtskipped);
      w_popmsg(msg, u_def.errattr, 0);
      level = 2;
      break;
    }
    int first = line + passed;
    level = f_max(level, f_parsestmt(log, first));
    if (level >= 2) break;
    line = first + nlines;
  }

  if (level == 0) {
    fclose(log);
    log = nullptr;
    p_remove(logopened);
    p_cputs("Done...");
  } else {
    p_cprintf("Done. See '%s.ERR' for warnings...", base);
  }
  /* any key closes the window, F1 included: no help here */
  w_getch(-1, W_MNONE);

  if (log) fclose(log);
  fclose(fp);
  m_restorescreen(15, 2, 65, 8, save, &info);
  s_compressscreen();
  s_expandscreen();
}
