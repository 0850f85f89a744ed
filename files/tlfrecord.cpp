/*
** tlfrecord.cpp
** The records of a project file: databases (by name and path, their
** headers re-read), memory variables, and screens with their pages of
** fields, boxes and text rows.  Every field read is checked against the
** definitions as they are now; the differences are reported to the read
** log.  The reader's state is one record, passed along.
*/
#include "files/tlfrecord.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdint.h>
#include <string.h>
#include <strings.h>

#include "design/alloc.h"
#include "design/config.h"
#include "design/control.h"
#include "design/field.h"
#include "design/model.h"
#include "design/pack.h"
#include "design/picture.h"
#include "design/words.h"
#include "files/dbf.h"
#include "files/file.h"
#include "files/memvar.h"
#include "files/project.h"
#include "files/tlfcodec.h"
#include "platform/platform.h"

#define F_SIGLEN 16
#define F_PATHLEN 76 /* longest database path kept, without its NUL */

/* ---- writing ---------------------------------------------------------- */

/* The items of a page.  A field's name and definition and a text row
** each go to the buffer in one piece. */
static void putpage(f_tlfout *w, const pageinfo *pg) {
  f_tlfput8(w, T_PAGE);
  int ordered = s_pageordered(pg), rank = 0;
  for (const fldinfo *f = pg->fields; f; f = f->next) {
    /* the field's start, its name with the NUL, its 7-byte definition;
    ** the definition is packed where it goes, the rest of the pack falling
    ** in room not taken */
    size_t nl = strlen(f->name) + 1;
    unsigned char *p = f_tlfroom(w, nl + 14 + S_FLDPACKLEN - S_FLDDEFLEN);
    p[0] = T_FIELD;
    p[1] = T_NAME;
    p[2] = (unsigned char)(nl & 0xFF);
    p[3] = (unsigned char)(nl >> 8 & 0xFF);
    memcpy(p + 4, f->name, nl);
    p += 4 + nl;
    p[0] = T_FLDDEF;
    p[1] = S_FLDDEFLEN;
    p[2] = 0;
    s_fldpack(f, p + 3);
    w->n += nl + 14;
    /* older readers take the 255 of the definition; this one the length */
    if (f->len > 255) {
      unsigned char len[2] = {(unsigned char)(f->len & 0xFF), (unsigned char)(f->len >> 8)};
      f_tlfputdata(w, T_FLDLEN, len, 2);
    }
    if (f->opts) f_tlfputdata(w, T_FLDOPTS, f->opts, s_optsize(f->opts));
    if (f->ctl) {
      unsigned char c[S_CTLPACKMAX];
      f_tlfputdata(w, T_FLDCTL, c, s_ctlpack(f->ctl, c));
    }
    if (ordered && s_isget(f) && f->order != ++rank) {
      unsigned char o[2] = {(unsigned char)(f->order & 0xFF), (unsigned char)(f->order >> 8)};
      f_tlfputdata(w, T_FLDORDER, o, 2);
    }
    f_tlfput8(w, T_END);
  }
  for (const boxinfo *b = pg->boxes; b; b = b->next) {
    f_tlfput8(w, T_BOX);
    unsigned char def[S_BOXPACKLEN];
    s_boxpack(b, def);
    f_tlfputdata(w, T_BOXDEF, def, S_BOXDEFLEN);
    /* written only where it is set, so other boxes stay as they were */
    if (b->color[0]) f_tlfputstr(w, T_BOXCOLOR, b->color);
    f_tlfput8(w, T_END);
  }
  for (const txtline *t = pg->texts; t; t = t->next) {
    /* the row's number, then its text with the NUL */
    size_t n = strlen(t->text);
    unsigned char *p = f_tlfroom(w, n + 7);
    p[0] = T_TEXT;
    p[1] = T_TEXTROW;
    p[2] = (unsigned char)((n + 2) & 0xFF);
    p[3] = (unsigned char)((n + 2) >> 8 & 0xFF);
    p[4] = t->row;
    memcpy(p + 5, t->text, n + 1);
    p[n + 6] = T_END;
    w->n += n + 7;
  }
  /* written only where they are set, so other pages stay as they were */
  for (const colspan *c = pg->spans; c; c = c->next) {
    unsigned char def[S_SPANPACKLEN];
    f_tlfputdata(w, T_SPAN, def, s_spanpack(c, def));
  }
  if (pg->keep) f_tlfputbyte(w, T_PAGEKEEP, 1);
  f_tlfput8(w, T_END);
}

int f_writeproject(FILE *fp) {
  f_tlfout w;
  f_tlfstart(&w, fp);
  char sig[F_SIGLEN] = F_TLFSIG;
  f_tlfputraw(&w, sig, F_SIGLEN);
  /* first, so that a file cut short still says how to read its text */
  if (u_codepage > 0) f_tlfputstr(&w, T_CODEPAGE, p_cpnames[u_codepage].name);

  f_tlfput8(&w, T_DBLIST);
  for (int i = 1; i < u_dbfsdefined; i++) {
    f_tlfput8(&w, T_DB);
    f_tlfputstr(&w, T_DBNAME, u_dbfiles[i].name);
    f_tlfputstr(&w, T_DBPATH, u_dbfiles[i].path ? u_dbfiles[i].path : "");
    f_tlfput8(&w, T_END);
  }
  f_tlfput8(&w, T_END);

  f_tlfput8(&w, T_MEMLIST);
  for (int i = 1; i < u_dbfiles[0].nfields; i++) {
    f_tlfput8(&w, T_MEM);
    f_tlfputstr(&w, T_NAME, u_memvars[i].name);
    f_tlfputbyte(&w, T_MEMTYPE, u_memvars[i].type);
    f_tlfputbyte(&w, T_MEMLEN, u_memvars[i].len);
    f_tlfput8(&w, T_END);
  }
  f_tlfput8(&w, T_END);

  f_tlfput8(&w, T_SCRLIST);
  for (int s = 0; s < u_scrsdefined; s++) {
    const scrinfo *scr = &u_screens[s];
    unsigned char h[S_HDRPACKLEN];
    s_hdrpack(scr, h);
    f_tlfput8(&w, T_SCR);
    f_tlfputstr(&w, T_SCRNAME, (const char *)h + S_HDRNAME);
    f_tlfputstr(&w, T_COMMENT, (const char *)h + S_HDRCOMMENT);
    f_tlfputstr(&w, T_ALIAS, (const char *)h + S_HDRALIAS);
    f_tlfputbyte(&w, T_CURPAGE, scr->curpage);
    f_tlfputbyte(&w, T_GENFLAGS, h[S_HDRGENFLAGS]);
    if (h[S_HDRDIALECT]) f_tlfputbyte(&w, T_DIALECT, h[S_HDRDIALECT]);
    if (h[S_HDRFMTUTF8]) f_tlfputbyte(&w, T_FMTUTF8, 1);
    /* before the pages, so that a reader knows the size of their rows */
    if (h[S_HDRROWS] != S_DEFROWS || h[S_HDRCOLS] != S_DEFCOLS)
      f_tlfputdata(&w, T_SCRSIZE, h + S_HDRROWS, 2);
    if (h[S_HDRAPPKEY]) f_tlfputstr(&w, T_APPKEY, (const char *)h + S_HDRAPPKEY);
    for (int p = 0; p < scr->pagecount; p++) putpage(&w, &scr->pages[p]);
    f_tlfput8(&w, T_END);
  }
  f_tlfput8(&w, T_END);
  return f_tlffinish(&w);
}

/* ---- reading ---------------------------------------------------------- */

/* The index of the database definitions that the field check looks
** names up in: for each database that a field names, made when first
** needed, an open-addressed table of its field numbers (+ 1, 0 free)
** hashed on the name without regard to letter case.  A database whose
** table finds no room in the slots is searched name by name. */
#define F_INDEXSLOTS 16384

typedef struct defindex {
  int at[F_MAXDBF];   /* its first slot; -1 not made yet, -2 no room */
  int size[F_MAXDBF]; /* its number of slots, a power of two */
  int used;
  unsigned char fold[256]; /* tolower of every byte, as strcasecmp folds */
  unsigned short slot[F_INDEXSLOTS];
  char lastalias[sizeof ((fldinfo *)0)->name]; /* the alias looked up last */
  size_t lastlen;
  int lastdb;
} defindex;

/* The reader's state: the bytes, where the reports and the lines of
** progress go, how many reports were made, the index of the checks. */
typedef struct tlfreader {
  f_tlfin in;
  FILE *log;
  f_tlfshow show;
  int reports;
  int lostdbs;            /* database records whose table was not read */
  char names[3][4 * 128]; /* names from the file as a report writes them */
  defindex ix;
} tlfreader;

/* name, from the file, as the reports write it (f_shownname) in slot i */
static const char *shown(tlfreader *rd, int i, const char *name) {
  f_shownname(rd->names[i], sizeof rd->names[i], name);
  return rd->names[i];
}

static void show(tlfreader *rd, const char *fmt, ...) {
  if (!rd->show) return;
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  rd->show(buf);
}

/* A report of the read: to the log, or to the status window when no log
** could be made, so that it is seen all the same.  Names from the file
** come as shown() writes them; the window gets their characters back in
** the code page it draws. */
static void report(tlfreader *rd, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (rd->log) {
    vfprintf(rd->log, fmt, ap);
  } else if (rd->show) {
    char buf[1024], out[2 * sizeof buf];
    vsnprintf(buf, sizeof buf, fmt, ap);
    size_t o = 0, n = strlen(buf);
    for (size_t i = 0; i < n;) {
      unsigned long u;
      int k = p_utf8decode((const unsigned char *)buf + i, n - i, &u);
      if (k <= 0) {
        k = 1;
        u = '?';
      }
      int b = u < 0x80 ? (int)u : p_cpbyte(p_codepage(), u);
      if (b == '\n') out[o++] = '\r';
      out[o++] = (char)(b ? b : '?');
      i += (size_t)k;
    }
    out[o] = '\0';
    rd->show(out);
  }
  va_end(ap);
  rd->reports++;
}

/* A record's memory; null when there is none, and then the read stops:
** every read that follows finds the end. */
static void *need(f_tlfin *in, size_t size) {
  void *p = m_malloc(size);
  if (!p) {
    in->nomem = 1;
    f_tlfstop(in);
  }
  return p;
}

static void dbrecord(tlfreader *rd) {
  f_tlfin *in = &rd->in;
  char name[9] = "", path[F_PATHLEN + 1] = "";
  for (;;) {
    int t = f_tlfget8(in);
    if (t < 0) return;
    if (t == T_END) break;
    if (t == T_DBNAME)
      f_tlfgetstr(in, name, sizeof name);
    else if (t == T_DBPATH)
      f_tlfgetstr(in, path, sizeof path);
    else
      f_skipitem(t, in);
  }
  if (u_dbfsdefined >= F_MAXDBF) return;
  FILE *dbf = p_fopen(path, "rb");
  if (!dbf) rd->lostdbs++;
  if (!dbf) {
    show(rd, "    **** Error opening database file:\r\n         %s\r\n", path);
    if (rd->log) fprintf(rd->log, "**** Error opening database file:\n%s\n\n", shown(rd, 0, path));
    rd->reports++;
    return;
  }
  if (int st = f_readdbfhdr(dbf, name, path)) {
    if (st == F_DBFNOMEM) {
      /* no memory for its table: not a bad header, and the read stops */
      fclose(dbf);
      rd->in.nomem = 1;
      f_tlfstop(&rd->in);
      return;
    }
    rd->lostdbs++;
    /* the line names the table, the next one why it was refused */
    char why[100];
    f_dbfreason(st, why, sizeof why);
    show(rd, "    **** Error reading database file: %s\r\n         %s\r\n", name, why);
    if (rd->log)
      fprintf(rd->log, "**** Error reading database file: %s\n%s\n\n", shown(rd, 0, name), why);
    rd->reports++;
  } else {
    const dbfinfo *db = &u_dbfiles[u_dbfsdefined - 1];
    /* the year byte counts from 1900: 90 is 1990, 124 is 2024 */
    show(rd, "Last Modified: %d/%d/%d.\r\nTotal Number of Fields: %d.\r\n", db->month, db->day,
         1900 + db->year, db->nfields);
  }
  fclose(dbf);
}

static void memrecord(tlfreader *rd) {
  f_tlfin *in = &rd->in;
  memvar v;
  memset(&v, 0, sizeof v);
  /* what the record lacks is the value of a new variable, so that every
  ** field of it can be shown and generated */
  v.type = 'C';
  v.len = 10;
  for (;;) {
    int t = f_tlfget8(in);
    if (t < 0) return;
    if (t == T_END) break;
    if (t == T_NAME)
      f_tlfgetstr(in, v.name, sizeof v.name);
    else if (t == T_MEMTYPE)
      v.type = (char)f_tlfgetbyte(in, v.type);
    else if (t == T_MEMLEN)
      v.len = (unsigned char)f_tlfgetbyte(in, v.len);
    else
      f_skipitem(t, in);
  }
  if (!v.type || !strchr("CNFDL", v.type)) v.type = 'C';
  if (v.len < 1) v.len = 1;
  if (v.len > 80) v.len = 80;
  if (!v.name[0]) return; /* a variable without a name is no variable */
  dbfinfo *m = &u_dbfiles[0];
  if (m->nfields >= 255) return;
  /* a name defined already (DEFAULT above all) is not defined twice */
  for (int i = 0; i < m->nfields; i++)
    if (strcasecmp(u_memvars[i].name, v.name) == 0) return;
  u_memvars[m->nfields++] = v;
}

/* ---- the field check --------------------------------------------------- */

static unsigned hashname(const defindex *ix, const char *s) {
  unsigned h = 2166136261u;
  for (; *s; s++) h = (h ^ ix->fold[(unsigned char)*s]) * 16777619u;
  return h;
}

/* strcasecmp(a, b) == 0, without the call */
static int samename(const defindex *ix, const char *a, const char *b) {
  const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
  for (; ix->fold[*p] == ix->fold[*q]; p++, q++)
    if (!*p) return 1;
  return 0;
}

static void makeindex(defindex *ix, int d) {
  const dbfinfo *db = &u_dbfiles[d];
  int n = db->fldtab ? db->nfields : 0;
  int size = 8;
  while (size < 2 * n) size *= 2;
  if (size > F_INDEXSLOTS - ix->used) {
    ix->at[d] = -2;
    return;
  }
  ix->at[d] = ix->used;
  ix->size[d] = size;
  ix->used += size;
  unsigned short *slot = ix->slot + ix->at[d];
  memset(slot, 0, (size_t)size * sizeof *slot);
  for (int i = 0; i < n; i++) {
    const char *name = db->fldtab[i].name;
    unsigned h = hashname(ix, name) & (unsigned)(size - 1);
    /* a name met again (in any letter case) keeps its first definition */
    while (slot[h] && strcasecmp(db->fldtab[slot[h] - 1].name, name) != 0)
      h = (h + 1) & (unsigned)(size - 1);
    if (!slot[h]) slot[h] = (unsigned short)(i + 1);
  }
}

/* the first definition of database d named fname, case-blind, or null */
static const dbffield *finddef(defindex *ix, int d, const char *fname) {
  const dbfinfo *db = &u_dbfiles[d];
  if (ix->at[d] == -1) makeindex(ix, d);
  if (ix->at[d] == -2) {
    for (int i = 0; db->fldtab && i < db->nfields; i++)
      if (strcasecmp(db->fldtab[i].name, fname) == 0) return &db->fldtab[i];
    return nullptr;
  }
  const unsigned short *slot = ix->slot + ix->at[d];
  unsigned mask = (unsigned)(ix->size[d] - 1);
  for (unsigned h = hashname(ix, fname) & mask; slot[h]; h = (h + 1) & mask)
    if (samename(ix, db->fldtab[slot[h] - 1].name, fname)) return &db->fldtab[slot[h] - 1];
  return nullptr;
}

/* the database named by the first n characters of name, case-blind, or
** -1; a field names the database of the field before it, mostly */
static int findalias(defindex *ix, const char *name, size_t n) {
  if (ix->lastdb == -2 || ix->lastlen != n || memcmp(ix->lastalias, name, n) != 0) {
    memcpy(ix->lastalias, name, n);
    ix->lastalias[n] = '\0';
    ix->lastlen = n;
    ix->lastdb = f_finddbf(ix->lastalias);
  }
  return ix->lastdb;
}

/* The field check against the definitions as they are now. */
static void checkfield(tlfreader *rd, fldinfo *f, const char *scrname) {
  const char *dash = strchr(f->name, '-');
  size_t n = dash ? (size_t)(dash - f->name) : strlen(f->name);
  /* the first "->" starts at the first '-' or after it */
  const char *arrow = !dash ? nullptr : dash[1] == '>' ? dash : strstr(dash + 1, "->");
  const char *fname = arrow ? arrow + 2 : "";
  int d = findalias(&rd->ix, f->name, n);
  if (d < 0) {
    report(rd, "Database '%s' is undefined. Using old definition for '%s' in screen '%s'.\n",
           shown(rd, 0, rd->ix.lastalias), shown(rd, 1, f->name), shown(rd, 2, scrname));
    return;
  }
  const dbffield *def = finddef(&rd->ix, d, fname);
  if (!def) {
    report(rd, "Field '%s' used in screen '%s' has been deleted from database.\n",
           shown(rd, 0, f->name), shown(rd, 1, scrname));
    return;
  }
  f->dec = def->dec;
  if (def->len == f->len && def->type == f->type) return;
  report(rd, "Field definition for '%s' in screen '%s' has changed. Using new.\n",
         shown(rd, 0, f->name), shown(rd, 1, scrname));
  f->len = def->len;
  f->type = def->type;
  /* a field that is now of a type a GET cannot edit is shown, not read */
  if (s_typesayonly(f->type)) f->action = 1;
  if (f->displen > s_fullwidth(f)) f->displen = (unsigned char)s_fullwidth(f);
  if (f->displen == 0) f->displen = 1; /* a field is always seen */
  u_changed = 1;
}

/* The check of a lookup: its table is a database of the project, and
** its key and shown fields are fields of it; the width of the field it
** shows is taken from the definition as it is now. */
static void checklookup(tlfreader *rd, fldinfo *f, const char *scrname) {
  fldctl *c = f->ctl;
  if (!c || !c->lktable[0]) return;
  int d = f_finddbf(c->lktable);
  if (d <= 0) {
    report(rd, "Lookup table '%s' of field '%s' in screen '%s' is undefined.\n",
           shown(rd, 0, c->lktable), shown(rd, 1, f->name), shown(rd, 2, scrname));
    return;
  }
  const char *names[2] = {c->lkkey, c->lkshow};
  for (int i = 0; i < 2; i++) {
    if (!names[i][0]) continue;
    const dbffield *def = finddef(&rd->ix, d, names[i]);
    if (!def) {
      report(rd, "Field '%s' of lookup table '%s' used in screen '%s' has been deleted from database.\n",
             shown(rd, 0, names[i]), shown(rd, 1, c->lktable), shown(rd, 2, scrname));
      continue;
    }
    int w = s_typewidth(def->type, def->len, def->dec);
    if (i == 1 && w > 0 && w <= 255 && w != c->lkwidth) {
      report(rd, "Field definition for '%s->%s' in screen '%s' has changed. Using new.\n",
             shown(rd, 0, c->lktable), shown(rd, 1, c->lkshow), shown(rd, 2, scrname));
      c->lkwidth = (unsigned char)w;
      u_changed = 1;
    }
  }
}

/* ---- pages and screens ------------------------------------------------- */

/* An option block built from the bytes of an item: twelve strings, each
** cut to its longest length, missing ones empty, so that the block
** always holds exactly twelve NUL-terminated strings.  Null when all
** are empty. */
static fldopts *makeopts(f_tlfin *in, const unsigned char *data, int len) {
  int start[S_NOPTS], slen[S_NOPTS], total = 0, any = 0, pos = 0;
  for (int i = 0; i < S_NOPTS; i++) {
    start[i] = pos;
    int k = 0;
    while (pos < len && data[pos]) {
      pos++;
      k++;
    }
    if (pos < len) pos++; /* its NUL */
    slen[i] = k < S_OPTLEN ? k : S_OPTLEN;
    total += slen[i] + 1;
    if (slen[i]) any = 1;
  }
  if (!any) return nullptr;
  char *block = (char *)need(in, (size_t)total);
  if (!block) return nullptr;
  char *p = block;
  for (int i = 0; i < S_NOPTS; i++) {
    memcpy(p, data + start[i], (size_t)slen[i]);
    p += slen[i];
    *p++ = '\0';
  }
  return block;
}

static void fieldrecord(f_tlfin *in, fldinfo *f, int *ordered) {
  int longlen = 0; /* from item 150, in whatever order the items come */
  for (;;) {
    int t = f_tlfget8(in);
    if (t < 0 || t == T_END) break;
    if (t == T_FLDLEN) {
      unsigned char ll[2] = {0, 0};
      if (f_tlfgetdata(in, ll, 2) < 0) break;
      longlen = ll[0] | ll[1] << 8;
    } else if (t == T_NAME) {
      f_tlfgetstr(in, f->name, sizeof f->name);
    } else if (t == T_FLDDEF) {
      unsigned char def[S_FLDDEFLEN] = {0, 0, 0, 0, 0, 0, 0};
      if (f_tlfgetdata(in, def, S_FLDDEFLEN) < 0) break;
      s_fldunpack(f, def, S_FLDDEFLEN);
    } else if (t == T_FLDOPTS) {
      int n;
      const unsigned char *data = f_tlfdata(in, &n);
      if (!data) break;
      if (f->opts) m_free(f->opts);
      f->opts = nullptr;
      f->opts = makeopts(in, data, n);
    } else if (t == T_FLDCTL) {
      int n;
      const unsigned char *data = f_tlfdata(in, &n);
      if (!data) break;
      if (!f->ctl) f->ctl = (fldctl *)need(in, sizeof(fldctl));
      if (!f->ctl) break;
      s_ctlunpack(f->ctl, data, n);
      /* a record that says nothing is none */
      if (s_ctlnone(f->ctl)) {
        m_free(f->ctl);
        f->ctl = nullptr;
      }
    } else if (t == T_FLDORDER) {
      unsigned char o[2] = {0, 0};
      if (f_tlfgetdata(in, o, 2) < 0) break;
      /* marked as read from the file: a GET without it takes its rank */
      f->order = (unsigned short)(o[0] | o[1] << 8);
      *ordered = 1;
    } else {
      f_skipitem(t, in);
    }
  }
  if (longlen > 255) f->len = (unsigned short)longlen;
}

/* The length of a stored row that is already as s_compressline makes it,
** or -1: its expansion exactly cols columns, characters other than 0xFF,
** runs of two or more, and no two blanks or runs side by side.  Rows
** written by this program are, and are taken as they are.  Characters
** are looked at eight at a time while none of them is a NUL or a 0xFF
** and no two blanks meet. */
static int compressed(const unsigned char *src, int len, int cols) {
  int col = 0, i = 0, space = 0; /* space: the column before is blank */
  while (col < cols) {
    int left = len - i < cols - col ? len - i : cols - col;
    while (left >= 8) {
      uint64_t v = s_load8(src + i);
      if (s_zerobytes(v) | s_zerobytes(~v)) break;
      uint64_t blank = s_bytesof(v, ' ');
      if (blank & (blank >> 8)) break;
      if (space && (blank & 0x80)) break;
      space = (int)(blank >> 63);
      i += 8;
      col += 8;
      left -= 8;
    }
    if (col >= cols) break;
    if (i >= len || !src[i]) return -1;
    if (src[i] == 0xFF) {
      int n = i + 1 < len ? src[i + 1] : 0;
      if (n < 2 || space || col + n > cols) return -1;
      col += n;
      i += 2;
      space = 1;
    } else {
      if (src[i] == ' ' && space) return -1;
      space = src[i] == ' ';
      col++;
      i++;
    }
  }
  return i;
}

/* Re-encodes a stored text row so that its expansion is exactly cols
** columns and holds no 0xFF: the bytes are expanded here with every
** run bounded by the columns left, then compressed again into out. */
static void cleanrow(const unsigned char *src, int len, int cols, char out[S_MAXCOLS + 1]) {
  char row[S_MAXCOLS + 1];
  int col = 0;
  for (int i = 0; i < len && src[i] && col < cols; i++) {
    if (src[i] == 0xFF) {
      int n = i + 1 < len ? src[i + 1] : 0;
      i++;
      while (n-- > 0 && col < cols) row[col++] = ' ';
      if (i < len && !src[i]) break;
    } else {
      row[col++] = (char)src[i];
    }
  }
  while (col < cols) row[col++] = ' ';
  row[cols] = '\0';
  s_compressline(out, row);
}

/* A text row record: the last row item of the record counts; the row
** made is linked at *tail. */
static void textrecord(f_tlfin *in, txtline **tail, const scrinfo *scr) {
  for (;;) {
    int t = f_tlfget8(in);
    if (t < 0 || t == T_END) return;
    if (t != T_TEXTROW) {
      f_skipitem(t, in);
      continue;
    }
    int n;
    const unsigned char *data = f_tlfdata(in, &n);
    if (!data) return;
    if (*tail) {
      m_free(*tail);
      *tail = nullptr;
    }
    if (n < 1 || data[0] >= scr->rows) continue;
    /* a row as this program writes it is taken from the window as it is */
    char text[S_MAXCOLS + 1];
    const unsigned char *row = data + 1;
    int k = compressed(row, n - 1, scr->cols);
    if (k < 0) {
      cleanrow(row, n - 1, scr->cols, text);
      row = (const unsigned char *)text;
      k = (int)strlen(text);
    }
    if (k >= 2 && row[0] == 0xFF && row[1] == scr->cols) continue;
    txtline *nl = (txtline *)need(in, sizeof(txtline) + (size_t)k + 1);
    if (!nl) return;
    nl->row = data[0];
    nl->text = (char *)(nl + 1);
    memcpy(nl->text, row, (size_t)k);
    nl->text[k] = '\0';
    nl->next = nullptr;
    *tail = nl;
  }
}

/* A field whose first cell lies outside the page is dropped; the
** display length is kept within the row and the cells the field shows
** in (its length, or a template whose literals are inserted). */
static int fieldfits(fldinfo *f, const scrinfo *scr) {
  if (f->col >= scr->cols || f->row >= scr->rows) return 0;
  int room = scr->cols - f->col;
  if (f->len && f->displen > s_fullwidth(f)) f->displen = (unsigned char)s_fullwidth(f);
  if (f->displen > room) f->displen = (unsigned char)room;
  if (f->displen == 0) f->displen = 1;
  return 1;
}

static int boxfits(const boxinfo *b, const scrinfo *scr) {
  return b->left <= b->right && b->top <= b->bottom && b->right < scr->cols && b->bottom < scr->rows;
}

/* The places of a page's GETs as the file gives them: a GET without one
** is where row and column order puts it, among the GETs that have one; a
** file whose places do not make one order gets the nearest that does. */
static void readorder(pageinfo *pg) {
  int rank = 0;
  for (fldinfo *f = pg->fields; f; f = f->next)
    if (s_isget(f)) {
      ++rank;
      if (!f->order) f->order = (unsigned short)rank;
    }
  s_orderfix(pg);
}

/* Each record is linked into its list as soon as it is made, so that the
** page owns it whatever happens while its items are read; one that
** cannot stand on the page is taken out again. */
static void pagerecord(f_tlfin *in, pageinfo *pg, const scrinfo *scr) {
  pg->fields = nullptr;
  pg->boxes = nullptr;
  pg->texts = nullptr;
  pg->spans = nullptr;
  pg->keep = 0;
  fldinfo **ftail = &pg->fields;
  boxinfo **btail = &pg->boxes;
  txtline **ttail = &pg->texts;
  int ordered = 0;
  for (;;) {
    int t = f_tlfget8(in);
    if (t < 0 || t == T_END) {
      if (ordered) readorder(pg);
      return;
    }
    if (t == T_FIELD) {
      fldinfo *f = (fldinfo *)need(in, sizeof(fldinfo));
      if (!f) return;
      memset(f, 0, sizeof *f);
      f->dec = S_NODEC; /* until the check finds its definition */
      *ftail = f;
      fieldrecord(in, f, &ordered);
      if (in->end || !fieldfits(f, scr)) {
        *ftail = nullptr;
        s_freefield(f);
        continue;
      }
      ftail = &f->next;
    } else if (t == T_BOX) {
      boxinfo *b = (boxinfo *)need(in, sizeof(boxinfo));
      if (!b) return;
      memset(b, 0, sizeof *b);
      *btail = b;
      for (;;) {
        int u = f_tlfget8(in);
        if (u < 0 || u == T_END) break;
        if (u == T_BOXDEF) {
          unsigned char def[S_BOXDEFLEN] = {0, 0, 0, 0, 0};
          if (f_tlfgetdata(in, def, S_BOXDEFLEN) < 0) break;
          s_boxunpack(b, def, S_BOXDEFLEN);
        } else if (u == T_BOXCOLOR) {
          f_tlfgetstr(in, b->color, sizeof b->color);
        } else {
          f_skipitem(u, in);
        }
      }
      if (in->end || !boxfits(b, scr)) {
        *btail = nullptr;
        m_free(b);
        continue;
      }
      btail = &b->next;
    } else if (t == T_TEXT) {
      textrecord(in, ttail, scr);
      if (*ttail && in->end) {
        m_free(*ttail);
        *ttail = nullptr;
      }
      if (*ttail) ttail = &(*ttail)->next;
    } else if (t == T_SPAN) {
      unsigned char def[S_SPANPACKLEN];
      memset(def, 0, sizeof def);
      int n = f_tlfgetdata(in, def, (int)sizeof def - 1);
      colspan c;
      s_spanunpack(&c, def);
      /* a span that does not lie on the page is no part of it; one that
      ** finds no memory stops the read, as any other record does */
      if (n >= 4 && c.row < scr->rows && c.col < scr->cols && c.width > 0 &&
          s_addspanin(pg, scr->rows, scr->cols, c.row, c.col, c.width, c.color)) {
        in->nomem = 1;
        f_tlfstop(in);
        return;
      }
    } else if (t == T_PAGEKEEP) {
      pg->keep = f_tlfgetbyte(in, 0) ? 1 : 0;
    } else {
      f_skipitem(t, in);
    }
  }
}

/* A screen name from the file forms the name of its format file and
** stands in the pick file: one that breaks the name rule, or that an
** earlier screen has, is replaced by a name of its own, and the log says
** so. */
static void checkscrname(tlfreader *rd, scrinfo *scr) {
  int taken = 0;
  for (const scrinfo *o = u_screens; o < scr && !taken; o++)
    if (strcasecmp(o->name, scr->name) == 0) taken = 1;
  if (!taken && f_nameok(scr->name)) return;
  char name[sizeof scr->name];
  for (unsigned k = (unsigned)(scr - u_screens) + 1;; k++) {
    snprintf(name, sizeof name, "SCREEN%u", k % 100u);
    taken = 0;
    for (const scrinfo *o = u_screens; o < scr && !taken; o++)
      if (strcasecmp(o->name, name) == 0) taken = 1;
    if (!taken) break;
  }
  report(rd, "Screen name '%s' cannot be used. Screen renamed '%s'.\n", shown(rd, 0, scr->name),
         shown(rd, 1, name));
  memcpy(scr->name, name, sizeof name);
}

static void screenrecord(tlfreader *rd) {
  f_tlfin *in = &rd->in;
  if (u_scrsdefined >= S_MAXSCREENS) {
    f_skipitem(T_SCR, in);
    return;
  }
  scrinfo *scr = &u_screens[u_scrsdefined++];
  memset(scr->name, 0, sizeof scr->name);
  memset(scr->comment, 0, sizeof scr->comment);
  memset(scr->alias, 0, sizeof scr->alias);
  scr->curpage = 0;
  scr->pagecount = 0;
  scr->genflags = (unsigned char)(u_def.defgenflags & 0xFF);
  scr->dialect = 0;
  scr->fmtutf8 = 0;
  scr->rows = S_DEFROWS;
  scr->cols = S_DEFCOLS;
  scr->appkey[0] = 0;
  scr->impfrom[0] = 0;
  for (;;) {
    int t = f_tlfget8(in);
    if (t < 0 || t == T_END) break;
    switch (t) {
      case T_SCRNAME: f_tlfgetstr(in, scr->name, sizeof scr->name); break;
      case T_COMMENT: f_tlfgetstr(in, scr->comment, sizeof scr->comment); break;
      case T_ALIAS: f_tlfgetstr(in, scr->alias, sizeof scr->alias); break;
      case T_CURPAGE: scr->curpage = (unsigned char)f_tlfgetbyte(in, scr->curpage); break;
      case T_GENFLAGS: scr->genflags = (unsigned char)f_tlfgetbyte(in, scr->genflags); break;
      case T_DIALECT: scr->dialect = f_tlfgetbyte(in, 0) == 1 ? 1 : 0; break;
      case T_FMTUTF8: scr->fmtutf8 = f_tlfgetbyte(in, 0) == 1 ? 1 : 0; break;
      case T_APPKEY: f_tlfgetstr(in, scr->appkey, sizeof scr->appkey); break;
      case T_SCRSIZE: {
        /* a size outside the limits, or one after a page, is not taken */
        unsigned char size[2] = {0, 0};
        if (f_tlfgetdata(in, size, 2) == 2 && scr->pagecount == 0 && size[0] >= S_DEFROWS &&
            size[0] <= S_MAXROWS && size[1] >= S_DEFCOLS && size[1] <= S_MAXCOLS) {
          scr->rows = size[0];
          scr->cols = size[1];
        }
        break;
      }
      case T_PAGE:
        if (scr->pagecount >= S_MAXPAGES) {
          f_skipitem(t, in);
        } else {
          /* counted at once, so that a page cut short is kept */
          pageinfo *pg = &scr->pages[scr->pagecount++];
          pagerecord(in, pg, scr);
        }
        break;
      default: f_skipitem(t, in); break;
    }
  }
  if (scr->pagecount == 0) {
    scr->pages[0].fields = nullptr;
    scr->pages[0].boxes = nullptr;
    scr->pages[0].texts = nullptr;
    scr->pages[0].spans = nullptr;
    scr->pages[0].keep = 0;
    scr->pagecount = 1;
  }
  if (scr->curpage >= scr->pagecount) scr->curpage = 0;
  checkscrname(rd, scr);
}

/* ---- the file ----------------------------------------------------------- */

/* the records of one list, up to its end mark: those of tag rec read by
** fn, any other item skipped; 1 when the end mark was read */
static int readlist(tlfreader *rd, int rec, void (*fn)(tlfreader *)) {
  for (;;) {
    int u = f_tlfget8(&rd->in);
    if (u < 0) return 0;
    if (u == T_END) return 1;
    if (u == rec)
      fn(rd);
    else
      f_skipitem(u, &rd->in);
  }
}

int f_tlfreadproject(FILE *fp, FILE *log, f_tlfshow showfn, int *bad, int *lostdbs) {
  tlfreader rd;
  f_tlfbegin(&rd.in, fp);
  rd.log = log;
  rd.show = showfn;
  rd.reports = 0;
  rd.lostdbs = 0;
  if (lostdbs) *lostdbs = 0;
  for (int d = 0; d < F_MAXDBF; d++) rd.ix.at[d] = -1;
  rd.ix.used = 0;
  for (int c = 0; c < 256; c++) rd.ix.fold[c] = (unsigned char)tolower(c);
  rd.ix.lastalias[0] = '\0';
  rd.ix.lastlen = 0;
  rd.ix.lastdb = -2;
  *bad = 0;

  char sig[F_SIGLEN];
  memset(sig, 0, sizeof sig);
  size_t got = f_tlftake(&rd.in, sig, F_SIGLEN);
  sig[F_SIGLEN - 1] = '\0';
  if (got != F_SIGLEN || strcmp(sig, F_TLFSIG) != 0) {
    *bad = F_READSIG;
    return 1;
  }
  s_setcodepage(0); /* a file without the item is in code page 437 */
  /* A file is whole only when the end mark of its list of screens was
  ** read: one that ends before it (even between two lists) lacks what a
  ** writer put after that point. */
  int whole = 0, twice = 0;
  /* the lists met so far: each comes once, and a second one (of a file
  ** put together wrongly) is not read over the first */
  static const struct {
    int tag;
    const char *what;
  } lists[] = {{T_DBLIST, "databases"}, {T_MEMLIST, "memory variables"}, {T_SCRLIST, "screens"}};
  int met[3] = {0, 0, 0};
  for (;;) {
    int t = f_tlfget8(&rd.in);
    if (t < 0) break;
    int l = 0;
    while (l < 3 && lists[l].tag != t) l++;
    if (l < 3 && met[l]++) {
      report(&rd, "The file holds a second list of %s: it is damaged. The first one is kept.\n",
             lists[l].what);
      f_skipitem(t, &rd.in);
      twice = 1;
    } else if (t == T_CODEPAGE) {
      char name[16];
      f_tlfgetstr(&rd.in, name, sizeof name);
      int cp = p_cpfind(name);
      if (cp < 0) report(&rd, "Code page '%s' is not known. The text is read as code page 437.\n", name);
      s_setcodepage(cp);
    } else if (t == T_DBLIST) {
      show(&rd, "Reading database files...\r\n");
      readlist(&rd, T_DB, dbrecord);
    } else if (t == T_MEMLIST) {
      show(&rd, "Reading memory variables...\r\n");
      readlist(&rd, T_MEM, memrecord);
    } else if (t == T_SCRLIST) {
      show(&rd, "Reading screens and checking fields...\n\r");
      /* the screens read replace those in use, whose pages are freed */
      for (int s = 0; s < u_scrsdefined; s++) s_freescreen(&u_screens[s]);
      u_scrsdefined = 0;
      if (readlist(&rd, T_SCR, screenrecord) && !rd.in.end) whole = 1;
    } else {
      f_skipitem(t, &rd.in);
    }
    /* the file ended inside an item: what follows in it is not known */
    if (rd.in.end) whole = 0;
  }
  if (rd.in.nomem) {
    *bad = F_READNOMEM;
  } else if (!whole) {
    *bad = F_READCUT;
    report(&rd, "The file ends before the end mark of its screens: the project is incomplete.\n");
  } else if (twice) {
    *bad = F_READTWICE;
  }
  /* The fields are checked once every definition of the file is known,
  ** whatever the order of its lists, so that the project written from
  ** what was read reads back the same. */
  for (int s = 0; s < u_scrsdefined; s++)
    for (int p = 0; p < u_screens[s].pagecount; p++)
      for (fldinfo *f = u_screens[s].pages[p].fields; f; f = f->next) {
        checkfield(&rd, f, u_screens[s].name);
        checklookup(&rd, f, u_screens[s].name);
      }
  /* a field that the check made a SAY has no place in its page's order */
  for (int s = 0; s < u_scrsdefined; s++)
    for (int p = 0; p < u_screens[s].pagecount; p++) s_orderfix(&u_screens[s].pages[p]);
  /* a list of screens that held none leaves one empty screen; unlike
  ** s_nonamescreen's it is made as a newly created screen is, with the
  ** configured generation flags */
  if (u_scrsdefined == 0) {
    s_initscr(&u_screens[0], "NONAME", "");
    u_scrsdefined = 1;
  }
  u_scrptr = &u_screens[0];
  u_pageptr = &u_scrptr->pages[u_scrptr->curpage];
  u_fldptr = nullptr;
  u_boxptr = nullptr;
  if (lostdbs) *lostdbs = rd.lostdbs;
  return rd.reports != 0;
}
