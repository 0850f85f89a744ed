/*
** fmtgen.cpp
** Format-file generation: one .FMT file of @ statements per screen
** (background text as SAY of quoted text, fields as SAY or GET with
** their clauses, boxes as TO, READ between pages), and the per-screen
** generation options.
*/
#include "files/fmtgen.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "app/main.h"
#include "files/file.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

/* clause keywords by option position; 9..11 are written as typed */
static const char *const f_keywords[S_NOPTS] = {
    "PICTURE", "FUNCTION", "RANGE", "RANGE", "VALID", "ERROR",
    "WHEN",    "DEFAULT",  "MESSAGE", "",    "",      ""};

/* writes s and adds its length to *n */
static void f_put(FILE *fp, const char *s, int *n) {
  fputs(s, fp);
  *n += (int)strlen(s);
}

void f_fmttext(FILE *fp, int row, int from, int to, const char *line) {
  if (from < 0) from = 0;
  if (to > S_COLS) to = S_COLS;
  int first = from;
  /* the line may be shorter than its 80 columns: never read past it */
  while (first < to && line[first] == ' ') first++;
  if (first >= to || line[first] == '\0') return;
  int last = first;
  for (int i = first; i < to && line[i] != '\0'; i++)
    if (line[i] != ' ') last = i;
  fprintf(fp, "@ %02d, %02d SAY \"", row, first);
  fwrite(line + first, 1, (size_t)(last - first + 1), fp);
  fputs("\"\n", fp);
}

void f_fmtbox(FILE *fp, const boxinfo *box) {
  fprintf(fp, "@ %02d, %02d TO %02d, %02d %s\n", box->top, box->left,
          box->bottom, box->right, box->style ? "DOUBLE" : "");
}

void f_fmtfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias) {
  char aliaspart[sizeof fld->name + 1];
  char prefix[sizeof fld->name + 16];
  char buf[2 * S_OPTLEN + 64];
  const char *fieldpart;
  int width = u_def.fmtwidth;
  int n = 0;

  /* name: alias part up to and including the '>', field part after it */
  size_t namelen = strnlen(fld->name, sizeof fld->name);
  const char *gt = (const char *)memchr(fld->name, '>', namelen);
  if (gt) {
    size_t k = (size_t)(gt - fld->name) + 1;
    memcpy(aliaspart, fld->name, k);
    aliaspart[k] = '\0';
    fieldpart = gt + 1;
  } else {
    aliaspart[0] = '\0';
    fieldpart = fld->name;
  }
  int fieldlen = (int)(namelen - (size_t)(fieldpart - fld->name));

  switch (fld->aliasopt) {
    case 1: snprintf(prefix, sizeof prefix, "%s", aliaspart); break;
    case 2: prefix[0] = '\0'; break;
    case 3: snprintf(prefix, sizeof prefix, "M->"); break;
    default: /* the screen's options decide */
      if (genflags & 4)
        snprintf(prefix, sizeof prefix, "%.8s->", alias ? alias : "");
      else if (strcasecmp(aliaspart, "M->") == 0)
        snprintf(prefix, sizeof prefix, "%s", (genflags & 1) ? "M->" : "");
      else
        snprintf(prefix, sizeof prefix, "%s", (genflags & 2) ? aliaspart : "");
      break;
  }

  snprintf(buf, sizeof buf, "@ %02d, %02d %s %s%.*s ", fld->row, fld->col,
           fld->action == 1 ? "SAY" : "GET", prefix, fieldlen, fieldpart);
  f_put(fp, buf, &n);

  if (fld->opts) {
    int lowwritten = 0;
    int scroll = fld->displen != fld->len;
    for (int i = 0; i < S_NOPTS; i++) {
      const char *s = s_optstring(fld->opts, i);
      const char *k = f_keywords[i];
      int slen = (int)strlen(s);
      if (n + slen + (int)strlen(k) + 4 > width) {
        fputs(" ;\n    ", fp);
        n = 4;
      }
      if (i == S_OPTFUNCTION) {
        if (*s == '\0' && !scroll) continue;
        f_put(fp, "FUNCTION ", &n);
        if (*s != '\0') {
          f_put(fp, s, &n);
          f_put(fp, scroll ? "+" : " ", &n);
        }
        if (scroll) {
          snprintf(buf, sizeof buf, "\"S%d\" ", fld->displen);
          f_put(fp, buf, &n);
        }
      } else if (*s == '\0') {
        continue;
      } else if (i == S_OPTLOWRANGE) {
        f_put(fp, "RANGE ", &n);
        f_put(fp, s, &n);
        f_put(fp, " ", &n);
        lowwritten = 1;
      } else if (i == S_OPTHIGHRANGE) {
        f_put(fp, lowwritten ? "," : "RANGE ,", &n);
        f_put(fp, s, &n);
        f_put(fp, " ", &n);
      } else {
        f_put(fp, k, &n);
        f_put(fp, " ", &n);
        f_put(fp, s, &n);
        f_put(fp, " ", &n);
      }
    }
  } else if (fld->displen != fld->len) {
    fprintf(fp, "FUNCTION \"S%d\"", fld->displen);
  }
  fputs("\n", fp);
}

void f_fmtscreen(FILE *fp, scrinfo *scr) {
  s_compressscreen();
  int pages = scr->pagecount > S_MAXPAGES ? S_MAXPAGES : scr->pagecount;
  for (int p = 0; p < pages; p++) {
    const pageinfo *page = &scr->pages[p];
    const txtline *txt = page->texts;
    const fldinfo *fld = page->fields;
    char line[S_COLS + 1];
    int r;
    if (p > 0) fputs("READ\n", fp);
    do {
      if (txt) {
        r = txt->row;
        s_expandline(line, txt->text);
        size_t k = strlen(line);
        if (k < S_COLS) memset(line + k, ' ', S_COLS - k);
        line[S_COLS] = '\0';
        txt = txt->next;
      } else {
        r = 25;
      }
      while (fld && fld->row < r) {
        f_fmtfield(fp, fld, scr->genflags, scr->alias);
        fld = fld->next;
      }
      int c = 0;
      while (fld && fld->row == r) {
        f_fmttext(fp, r, c, fld->col, line);
        f_fmtfield(fp, fld, scr->genflags, scr->alias);
        c = fld->col + fld->displen;
        fld = fld->next;
      }
      if (r < S_ROWS) f_fmttext(fp, r, c, S_COLS, line);
    } while (r < S_ROWS);
    for (const boxinfo *box = page->boxes; box; box = box->next)
      f_fmtbox(fp, box);
  }
}

/* writes the file of one screen; a file that cannot be opened has been
** reported, a failed write is reported by f_saveend, and the old file
** then stays as it was */
static void f_genone(scrinfo *scr) {
  char path[sizeof scr->name + 8];
  snprintf(path, sizeof path, "%.8s.FMT", scr->name);
  p_saving sv;
  FILE *fp = f_savebegin(path, 0, &sv);
  if (!fp) return;
  f_fmtscreen(fp, scr);
  f_saveend(&sv, ferror(fp) != 0, path);
}

void f_genfmt(void) { f_genone(u_scrptr); }

void f_genfmtall(void) {
  w_dispmsg2("Generating FMT...", 0);
  for (int i = 0; i < u_scrsdefined && i < S_MAXSCREENS; i++)
    f_genone(&u_screens[i]);
  w_updatestatus(W_STALL);
}

void f_setgenopts(void) {
  choicelist memc = {(signed char)(u_scrptr->genflags & 1 ? 1 : 0), 2, m_noyes};
  choicelist dbfc = {(signed char)(u_scrptr->genflags & 2 ? 1 : 0), 2, m_noyes};
  choicelist allc = {(signed char)(u_scrptr->genflags & 4 ? 1 : 0), 2, m_noyes};
  char alias[sizeof u_scrptr->alias];
  snprintf(alias, sizeof alias, "%s", u_scrptr->alias);
  formitem items[4] = {
      {M_CHOICE, 0, 3, 3, 2, 0, 0, "Generate alias for memory fields ?  ", &memc},
      {M_CHOICE, 0, 3, 3, 3, 0, 0, "Generate alias for database fields ? ", &dbfc},
      {M_CHOICE, 0, 3, 3, 4, 0, 0, "Override all fields with alias ? ", &allc},
      {M_TEXT, 8, 8, 3, 5, 0, 0, "Specify Alias: ", alias},
  };
  int key = m_popform(16, 9, 64, 17, items, 4, "Enter Gen Options", 120); /* its own help */
  if (key == 0 || key == 27) return;
  u_scrptr->genflags = (unsigned char)((memc.cur == 1 ? 1 : 0) |
                                       (dbfc.cur == 1 ? 2 : 0) |
                                       (allc.cur == 1 ? 4 : 0));
  snprintf(u_scrptr->alias, sizeof u_scrptr->alias, "%s", alias);
  u_changed = 1;
}
