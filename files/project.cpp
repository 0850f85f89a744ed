/*
** project.cpp
** The project file (.TLF): a 16-byte signature, then tagged items.
** Tags 1..127 open a list of items ended by a tag 0; tags 128..255 are
** data items: a 16-bit little-endian length and that many bytes.  A
** reader skips what it does not know.  Databases are stored by name and
** path only and re-read from their .DBF headers; every field read is
** checked against the definitions as they are now, the differences go
** to the read log.
*/
#include "files/project.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "app/main.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "files/file.h"
#include "files/memvar.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

/* tags */
#define T_END 0
#define T_DBLIST 1
#define T_MEMLIST 2
#define T_SCRLIST 3
#define T_DB 4
#define T_MEM 5
#define T_SCR 6
#define T_PAGE 7
#define T_FIELD 8
#define T_BOX 9
#define T_TEXT 10
#define T_DBNAME 128
#define T_DBPATH 129
#define T_NAME 130 /* memory-variable name in list 5, field name in list 8 */
#define T_MEMLEN 131
#define T_SCRNAME 132
#define T_CURPAGE 134
#define T_GENFLAGS 135
#define T_FLDOPTS 136
#define T_FLDDEF 137
#define T_BOXDEF 138
#define T_TEXTROW 139
#define T_COMMENT 140
#define T_MEMTYPE 141
#define T_ALIAS 142
#define T_DIALECT 143 /* screen's format-file dialect; absent means dBASE */

#define F_SIGLEN 16
#define F_PATHLEN 76   /* longest database path kept, without its NUL */
#define F_FNAMELEN 8   /* project name, without extension */

/* ---- writing ---------------------------------------------------------- */

/* Every byte goes through put8, which remembers a failed write; the
** numbers are written byte by byte, low byte first. */
static int werr;

static void put8(FILE *fp, int b) {
  if (fputc(b & 0xFF, fp) == EOF) werr = 1;
}

static void put16(FILE *fp, int v) {
  put8(fp, v);
  put8(fp, v >> 8);
}

static void putdata(FILE *fp, int tag, const void *data, int len) {
  put8(fp, tag);
  put16(fp, len);
  const unsigned char *p = (const unsigned char *)data;
  for (int i = 0; i < len; i++) put8(fp, p[i]);
}

static void putstr(FILE *fp, int tag, const char *s) {
  putdata(fp, tag, s, (int)strlen(s) + 1);
}

static void putbyte(FILE *fp, int tag, int b) {
  unsigned char c = (unsigned char)b;
  putdata(fp, tag, &c, 1);
}

static void putpage(FILE *fp, const pageinfo *pg) {
  put8(fp, T_PAGE);
  for (const fldinfo *f = pg->fields; f; f = f->next) {
    put8(fp, T_FIELD);
    putstr(fp, T_NAME, f->name);
    unsigned char def[7] = {(unsigned char)f->type, f->col, f->row, f->len,
                            f->displen, f->action, f->aliasopt};
    putdata(fp, T_FLDDEF, def, 7);
    if (f->opts) putdata(fp, T_FLDOPTS, f->opts, s_optsize(f->opts));
    put8(fp, T_END);
  }
  for (const boxinfo *b = pg->boxes; b; b = b->next) {
    put8(fp, T_BOX);
    unsigned char def[5] = {b->left, b->top, b->right, b->bottom, b->style};
    putdata(fp, T_BOXDEF, def, 5);
    put8(fp, T_END);
  }
  for (const txtline *t = pg->texts; t; t = t->next) {
    put8(fp, T_TEXT);
    int n = (int)strlen(t->text);
    put8(fp, T_TEXTROW);
    put16(fp, 1 + n + 1);
    put8(fp, t->row);
    for (int i = 0; i <= n; i++) put8(fp, (unsigned char)t->text[i]);
    put8(fp, T_END);
  }
  put8(fp, T_END);
}

int f_writeproject(FILE *fp) {
  werr = 0;
  char sig[F_SIGLEN] = F_TLFSIG;
  for (int i = 0; i < F_SIGLEN; i++) put8(fp, sig[i]);

  put8(fp, T_DBLIST);
  for (int i = 1; i < u_dbfsdefined; i++) {
    put8(fp, T_DB);
    putstr(fp, T_DBNAME, u_dbfiles[i].name);
    putstr(fp, T_DBPATH, u_dbfiles[i].path ? u_dbfiles[i].path : "");
    put8(fp, T_END);
  }
  put8(fp, T_END);

  put8(fp, T_MEMLIST);
  for (int i = 1; i < u_dbfiles[0].nfields; i++) {
    put8(fp, T_MEM);
    putstr(fp, T_NAME, u_memvars[i].name);
    putbyte(fp, T_MEMTYPE, u_memvars[i].type);
    putbyte(fp, T_MEMLEN, u_memvars[i].len);
    put8(fp, T_END);
  }
  put8(fp, T_END);

  put8(fp, T_SCRLIST);
  for (int s = 0; s < u_scrsdefined; s++) {
    const scrinfo *scr = &u_screens[s];
    put8(fp, T_SCR);
    putstr(fp, T_SCRNAME, scr->name);
    putstr(fp, T_COMMENT, scr->comment);
    putstr(fp, T_ALIAS, scr->alias);
    putbyte(fp, T_CURPAGE, scr->curpage);
    putbyte(fp, T_GENFLAGS, scr->genflags);
    if (scr->dialect) putbyte(fp, T_DIALECT, scr->dialect);
    for (int p = 0; p < scr->pagecount; p++) putpage(fp, &scr->pages[p]);
    put8(fp, T_END);
  }
  put8(fp, T_END);
  if (ferror(fp)) werr = 1;
  return werr;
}

/* ---- reading ---------------------------------------------------------- */

/* The reader's state: the stream ended (or failed) inside a list, which
** ends the whole read; and the number of reports written to the log. */
static int rdend;
static int reports;
static FILE *rdlog;
static int rdbad; /* F_READSIG or F_READCUT: the file was not read whole */

/* The name of a project whose file could not be read: saving it under
** that name asks before the file is replaced. */
static char unreadname[F_FNAMELEN + 1];

/* A report of the read: to the log, or to the status window when no log
** could be made, so that it is seen all the same. */
static void report(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (rdlog) {
    vfprintf(rdlog, fmt, ap);
  } else {
    char buf[256];
    vsnprintf(buf, sizeof buf, fmt, ap);
    for (const char *p = buf; *p; p++)
      if (*p == '\n')
        p_cputs("\r\n");
      else
        p_putch((unsigned char)*p);
  }
  va_end(ap);
  reports++;
}

static int get8(FILE *fp) {
  if (rdend) return -1;
  int c = fgetc(fp);
  if (c == EOF) rdend = 1;
  return c;
}

static int get16(FILE *fp) {
  int lo = get8(fp);
  int hi = get8(fp);
  if (lo < 0 || hi < 0) return -1;
  return lo | hi << 8;
}

static void skipbytes(FILE *fp, long n) {
  while (n-- > 0 && get8(fp) >= 0) {
  }
}

/* Skips one item whose tag has been read.  Lists are skipped with a
** depth count rather than by recursion, so deep nesting costs no stack. */
void f_skipitem(int tag, FILE *fp) {
  if (tag >= 128) {
    int len = get16(fp);
    if (len > 0) skipbytes(fp, len);
    return;
  }
  if (tag <= 0) return;
  long depth = 1;
  while (depth > 0) {
    int t = get8(fp);
    if (t < 0) return;
    if (t == T_END)
      depth--;
    else if (t < 128)
      depth++;
    else
      f_skipitem(t, fp);
  }
}

/* Reads the data of an item (its length L, then L bytes) into dst of
** cap bytes: the first cap bytes are kept, the rest is passed over.
** Returns the number of bytes kept, -1 at the end of the stream. */
static int getdata(FILE *fp, void *dst, int cap) {
  int len = get16(fp);
  if (len < 0) return -1;
  unsigned char *d = (unsigned char *)dst;
  int kept = 0;
  for (int i = 0; i < len; i++) {
    int c = get8(fp);
    if (c < 0) return -1;
    if (kept < cap) d[kept++] = (unsigned char)c;
  }
  return kept;
}

/* a text item into a buffer of cap bytes, always NUL-terminated */
static void getstr(FILE *fp, char *dst, int cap) {
  memset(dst, 0, (size_t)cap);
  getdata(fp, dst, cap);
  dst[cap - 1] = '\0';
}

/* a one-byte item; def when it holds no byte */
static int getbyte(FILE *fp, int def) {
  unsigned char b;
  return getdata(fp, &b, 1) == 1 ? b : def;
}

static void dbrecord(FILE *fp) {
  char name[9] = "", path[F_PATHLEN + 1] = "";
  for (;;) {
    int t = get8(fp);
    if (t < 0) return;
    if (t == T_END) break;
    if (t == T_DBNAME)
      getstr(fp, name, sizeof name);
    else if (t == T_DBPATH)
      getstr(fp, path, sizeof path);
    else
      f_skipitem(t, fp);
  }
  if (u_dbfsdefined >= F_MAXDBF) return;
  FILE *dbf = p_fopen(path, "rb");
  if (!dbf) {
    p_cprintf("    **** Error opening database file:\r\n         %s\r\n", path);
    if (rdlog) fprintf(rdlog, "**** Error opening database file:\n%s\n\n", path);
    reports++;
    return;
  }
  if (f_readdbfhdr(dbf, name, path)) {
    p_cprintf("    **** Error reading database file: %s\r\n", name);
    if (rdlog) fprintf(rdlog, "**** Error reading database file: %s\n\n", name);
    reports++;
  } else {
    const dbfinfo *db = &u_dbfiles[u_dbfsdefined - 1];
    p_cprintf("Last Modified: %d/%d/%d.\r\nTotal Number of Fields: %d.\r\n", db->month,
              db->day, db->year, db->nfields);
  }
  fclose(dbf);
}

static void memrecord(FILE *fp) {
  memvar v;
  memset(&v, 0, sizeof v);
  /* what the record lacks is the value of a new variable, so that every
  ** field of it can be shown and generated */
  v.type = 'C';
  v.len = 10;
  for (;;) {
    int t = get8(fp);
    if (t < 0) return;
    if (t == T_END) break;
    if (t == T_NAME)
      getstr(fp, v.name, sizeof v.name);
    else if (t == T_MEMTYPE)
      v.type = (char)getbyte(fp, v.type);
    else if (t == T_MEMLEN)
      v.len = (unsigned char)getbyte(fp, v.len);
    else
      f_skipitem(t, fp);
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

/* The field check against the definitions as they are now. */
static void checkfield(fldinfo *f, const char *scrname) {
  char alias[sizeof f->name];
  const char *dash = strchr(f->name, '-');
  size_t n = dash ? (size_t)(dash - f->name) : strlen(f->name);
  memcpy(alias, f->name, n);
  alias[n] = '\0';
  const char *arrow = strstr(f->name, "->");
  const char *fname = arrow ? arrow + 2 : "";
  int d = f_finddbf(alias);
  if (d < 0) {
    report("Database '%s' is undefined. Using old definition for '%s' in screen '%s'.\n",
           alias, f->name, scrname);
    return;
  }
  const dbfinfo *db = &u_dbfiles[d];
  const dbffield *def = nullptr;
  for (int i = 0; i < db->nfields && !def; i++)
    if (strcasecmp(db->fldtab[i].name, fname) == 0) def = &db->fldtab[i];
  if (!def) {
    report("Field '%s' used in screen '%s' has been deleted from database.\n", f->name,
           scrname);
    return;
  }
  if (def->len == f->len && def->type == f->type) return;
  report("Field definition for '%s' in screen '%s' has changed. Using new.\n", f->name,
         scrname);
  f->len = def->len;
  f->type = def->type;
  if (f->displen > f->len) f->displen = f->len;
  if (f->displen == 0) f->displen = 1; /* a field is always seen */
  u_changed = 1;
}

static void *need(size_t size) {
  void *p = m_malloc(size);
  if (!p) f_abort();
  return p;
}

/* the data of one item, at most 65535 bytes */
static unsigned char itembuf[65536];

/* An option block built from the bytes of an item: twelve strings, each
** cut to its longest length, missing ones empty, so that the block
** always holds exactly twelve NUL-terminated strings.  Null when all
** are empty. */
static fldopts *makeopts(const unsigned char *data, int len) {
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
  char *block = (char *)need((size_t)total);
  char *p = block;
  for (int i = 0; i < S_NOPTS; i++) {
    memcpy(p, data + start[i], (size_t)slen[i]);
    p += slen[i];
    *p++ = '\0';
  }
  return block;
}

static void fieldrecord(FILE *fp, fldinfo *f) {
  for (;;) {
    int t = get8(fp);
    if (t < 0) return;
    if (t == T_END) return;
    if (t == T_NAME) {
      getstr(fp, f->name, sizeof f->name);
    } else if (t == T_FLDDEF) {
      unsigned char def[7] = {0, 0, 0, 0, 0, 0, 0};
      if (getdata(fp, def, 7) < 0) return;
      f->type = (char)def[0];
      f->col = def[1];
      f->row = def[2];
      f->len = def[3];
      f->displen = def[4];
      f->action = def[5];
      f->aliasopt = def[6];
    } else if (t == T_FLDOPTS) {
      int n = getdata(fp, itembuf, (int)sizeof itembuf);
      if (n < 0) return;
      if (f->opts) m_free(f->opts);
      f->opts = nullptr;
      f->opts = makeopts(itembuf, n);
    } else {
      f_skipitem(t, fp);
    }
  }
}

/* Re-encodes a stored text row so that its expansion is exactly 80
** columns and holds no 0xFF: the bytes are expanded here with every
** run bounded by the columns left, then compressed again. */
static void cleanrow(const unsigned char *src, int len, char out[S_COLS + 1]) {
  char row[S_COLS + 1];
  int col = 0;
  for (int i = 0; i < len && src[i] && col < S_COLS; i++) {
    if (src[i] == 0xFF) {
      int n = i + 1 < len ? src[i + 1] : 0;
      i++;
      while (n-- > 0 && col < S_COLS) row[col++] = ' ';
      if (i < len && !src[i]) break;
    } else {
      row[col++] = (char)src[i];
    }
  }
  while (col < S_COLS) row[col++] = ' ';
  row[S_COLS] = '\0';
  s_compressline(out, row);
}

/* A text row record: the last row item of the record counts; the row
** made is linked at *tail. */
static void textrecord(FILE *fp, txtline **tail) {
  for (;;) {
    int t = get8(fp);
    if (t < 0 || t == T_END) return;
    if (t != T_TEXTROW) {
      f_skipitem(t, fp);
      continue;
    }
    int n = getdata(fp, itembuf, (int)sizeof itembuf);
    if (n < 0) return;
    if (*tail) {
      m_free(*tail);
      *tail = nullptr;
    }
    if (n < 1 || itembuf[0] >= S_ROWS) continue;
    char text[S_COLS + 1];
    cleanrow(itembuf + 1, n - 1, text);
    if ((unsigned char)text[0] == 0xFF && (unsigned char)text[1] == S_COLS) continue;
    size_t tl = strlen(text) + 1;
    txtline *nl = (txtline *)need(sizeof(txtline) + tl);
    nl->row = itembuf[0];
    nl->text = (char *)(nl + 1);
    memcpy(nl->text, text, tl);
    nl->next = nullptr;
    *tail = nl;
  }
}

/* A field whose first cell lies outside the page is dropped; the
** display length is kept within the row and the data length. */
static int fieldfits(fldinfo *f) {
  if (f->col >= S_COLS || f->row >= S_ROWS) return 0;
  int room = S_COLS - f->col;
  if (f->len && f->displen > f->len) f->displen = f->len;
  if (f->displen > room) f->displen = (unsigned char)room;
  if (f->displen == 0) f->displen = 1;
  return 1;
}

static int boxfits(const boxinfo *b) {
  return b->left <= b->right && b->top <= b->bottom && b->right < S_COLS && b->bottom < S_ROWS;
}

/* Each record is linked into its list as soon as it is made, so that the
** page owns it whatever happens while its items are read; one that
** cannot stand on the page is taken out again. */
static void pagerecord(FILE *fp, pageinfo *pg) {
  pg->fields = nullptr;
  pg->boxes = nullptr;
  pg->texts = nullptr;
  fldinfo **ftail = &pg->fields;
  boxinfo **btail = &pg->boxes;
  txtline **ttail = &pg->texts;
  for (;;) {
    int t = get8(fp);
    if (t < 0 || t == T_END) return;
    if (t == T_FIELD) {
      fldinfo *f = (fldinfo *)need(sizeof(fldinfo));
      memset(f, 0, sizeof *f);
      *ftail = f;
      fieldrecord(fp, f);
      if (rdend || !fieldfits(f)) {
        *ftail = nullptr;
        s_freefield(f);
        continue;
      }
      ftail = &f->next;
    } else if (t == T_BOX) {
      boxinfo *b = (boxinfo *)need(sizeof(boxinfo));
      memset(b, 0, sizeof *b);
      *btail = b;
      for (;;) {
        int u = get8(fp);
        if (u < 0 || u == T_END) break;
        if (u == T_BOXDEF) {
          unsigned char def[5] = {0, 0, 0, 0, 0};
          if (getdata(fp, def, 5) < 0) break;
          b->left = def[0];
          b->top = def[1];
          b->right = def[2];
          b->bottom = def[3];
          b->style = def[4] ? 1 : 0;
        } else {
          f_skipitem(u, fp);
        }
      }
      if (rdend || !boxfits(b)) {
        *btail = nullptr;
        m_free(b);
        continue;
      }
      btail = &b->next;
    } else if (t == T_TEXT) {
      textrecord(fp, ttail);
      if (*ttail && rdend) {
        m_free(*ttail);
        *ttail = nullptr;
      }
      if (*ttail) ttail = &(*ttail)->next;
    } else {
      f_skipitem(t, fp);
    }
  }
}

/* A screen name from the file forms the name of its format file and
** stands in the pick file: one that breaks the name rule, or that an
** earlier screen has, is replaced by a name of its own, and the log says
** so. */
static void checkscrname(scrinfo *scr) {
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
  report("Screen name '%s' cannot be used. Screen renamed '%s'.\n", scr->name, name);
  memcpy(scr->name, name, sizeof name);
}

static void screenrecord(FILE *fp) {
  if (u_scrsdefined >= S_MAXSCREENS) {
    f_skipitem(T_SCR, fp);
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
  for (;;) {
    int t = get8(fp);
    if (t < 0 || t == T_END) break;
    switch (t) {
      case T_SCRNAME: getstr(fp, scr->name, sizeof scr->name); break;
      case T_COMMENT: getstr(fp, scr->comment, sizeof scr->comment); break;
      case T_ALIAS: getstr(fp, scr->alias, sizeof scr->alias); break;
      case T_CURPAGE: scr->curpage = (unsigned char)getbyte(fp, scr->curpage); break;
      case T_GENFLAGS: scr->genflags = (unsigned char)getbyte(fp, scr->genflags); break;
      case T_DIALECT: scr->dialect = getbyte(fp, 0) == 1 ? 1 : 0; break;
      case T_PAGE:
        if (scr->pagecount >= S_MAXPAGES) {
          f_skipitem(t, fp);
        } else {
          /* counted at once, so that a page cut short is kept */
          pageinfo *pg = &scr->pages[scr->pagecount++];
          pagerecord(fp, pg);
        }
        break;
      default: f_skipitem(t, fp); break;
    }
  }
  if (scr->pagecount == 0) {
    scr->pages[0].fields = nullptr;
    scr->pages[0].boxes = nullptr;
    scr->pages[0].texts = nullptr;
    scr->pagecount = 1;
  }
  if (scr->curpage >= scr->pagecount) scr->curpage = 0;
  checkscrname(scr);
}

int f_readproject(FILE *fp, FILE *log) {
  rdend = 0;
  reports = 0;
  rdbad = 0;
  rdlog = log;
  char sig[F_SIGLEN];
  memset(sig, 0, sizeof sig);
  size_t got = fread(sig, 1, F_SIGLEN, fp);
  sig[F_SIGLEN - 1] = '\0';
  if (got != F_SIGLEN || strcmp(sig, F_TLFSIG) != 0) {
    rdbad = F_READSIG;
    m_poperrmsg(140);
    return 1;
  }
  for (;;) {
    int t = get8(fp);
    if (t < 0) break;
    if (t == T_DBLIST) {
      p_cputs("Reading database files...\r\n");
      for (;;) {
        int u = get8(fp);
        if (u < 0 || u == T_END) break;
        if (u == T_DB)
          dbrecord(fp);
        else
          f_skipitem(u, fp);
      }
    } else if (t == T_MEMLIST) {
      p_cputs("Reading memory variables...\r\n");
      for (;;) {
        int u = get8(fp);
        if (u < 0 || u == T_END) break;
        if (u == T_MEM)
          memrecord(fp);
        else
          f_skipitem(u, fp);
      }
    } else if (t == T_SCRLIST) {
      p_cputs("Reading screens and checking fields...\n\r");
      /* the screens read replace those in use, whose pages are freed */
      for (int s = 0; s < u_scrsdefined; s++) s_freescreen(&u_screens[s]);
      u_scrsdefined = 0;
      for (;;) {
        int u = get8(fp);
        if (u < 0 || u == T_END) break;
        if (u == T_SCR)
          screenrecord(fp);
        else
          f_skipitem(u, fp);
      }
    } else {
      f_skipitem(t, fp);
    }
    /* the file ended inside an item: what follows in it is not known */
    if (rdend) rdbad = F_READCUT;
  }
  /* The fields are checked once every definition of the file is known,
  ** whatever the order of its lists, so that the project written from
  ** what was read reads back the same. */
  for (int s = 0; s < u_scrsdefined; s++)
    for (int p = 0; p < u_screens[s].pagecount; p++)
      for (fldinfo *f = u_screens[s].pages[p].fields; f; f = f->next)
        checkfield(f, u_screens[s].name);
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
  return reports != 0;
}

int f_readbad(void) { return rdbad; }

void f_markunread(const char *name) {
  snprintf(unreadname, sizeof unreadname, "%.*s", F_FNAMELEN, name);
}

void f_resetproject(void) {
  unreadname[0] = '\0';
  rdbad = 0;
}

/* ---- commands --------------------------------------------------------- */

/* A typed project name, cut at its first '.': it must make a file name
** of the current directory and one word of the pick file. */
static int typedname(char *name) {
  name[strcspn(name, ".")] = '\0';
  if (f_nameok(name)) return 1;
  w_popmsg("Illegal name for project.", u_def.errattr, 0);
  return 0;
}

/* the name without extension, cut to the project name's length */
static void basename8(char *dst, const char *src) {
  size_t n = strcspn(src, ".");
  if (n > F_FNAMELEN) n = F_FNAMELEN;
  memmove(dst, src, n);
  dst[n] = '\0';
}

void f_deldefs(void) {
  s_undoclear();
  f_resetdbf();
  u_dbfiles[0].nfields = 1;
  u_dbfiles[0].nextfield = 0;
  for (int s = 0; s < u_scrsdefined; s++) s_freescreen(&u_screens[s]);
  u_scrsdefined = 1;
  scrinfo *scr = &u_screens[0];
  s_nonamescreen(scr, 1);
  snprintf(u_tlrfname, sizeof u_tlrfname, "NONAME");
  unreadname[0] = '\0';
  u_scrptr = scr;
  u_pageptr = &scr->pages[0];
  u_fldptr = nullptr;
  u_boxptr = nullptr;
  /* the canvas held the old project's page */
  s_blankscreencpy();
  u_changed = 0;
}

void f_clearall(void) {
  if (u_changed) {
    int yes = 1;
    if (m_popfewchoices("Unsaved changes! Clear Anyways?", m_noyes, &yes, 0) == 27 || yes != 1)
      return;
  }
  f_deldefs();
  s_expandscreen();
}

void f_readtlr(void) {
  if (u_changed) {
    int yes = 0;
    if (m_popfewchoices("Changes have been made. Discard ?", m_noyes, &yes, 0) == 27 ||
        yes != 1)
      return;
  }
  char name[F_FNAMELEN + 1];
  snprintf(name, sizeof name, "%.8s", u_tlrfname);
  if (m_popfield("Telarion File to Read:", name, F_FNAMELEN, F_FNAMELEN, M_TEXT, 0) == 27)
    return;
  f_session ss;
  if (f_sessionbegin(&ss)) return;
  if (!typedname(name)) {
    f_sessionquit(&ss);
    return;
  }
  char fname[F_FNAMELEN + 5];
  snprintf(fname, sizeof fname, "%s.TLF", name);
  FILE *fp = f_dosfopen(fname, "rb", 0);
  if (!fp) {
    f_sessionquit(&ss);
    return;
  }
  f_drawstatus("Read Telarion File Status");
  p_cputs("Deleting current database definitions...\r\n");
  f_deldefs();
  snprintf(u_tlrfname, sizeof u_tlrfname, "%s", name);
  w_updatestatus(W_STPOS);
  /* without a log the read goes on: its reports go to this window */
  FILE *log = f_sessionlog(&ss, name);
  int rep = f_readproject(fp, log);
  fclose(fp);
  if (f_readbad()) f_markunread(name);
  /* the log of a file refused for its signature is empty: the message
  ** has been shown */
  if (f_readbad() == F_READSIG)
    f_sessionquit(&ss);
  else
    f_sessionend(&ss, rep, "Done. Press any key...", 1);

  u_scrptr = &u_screens[0];
  u_pageptr = &u_scrptr->pages[u_scrptr->curpage];
  const fldinfo *first = u_pageptr->fields;
  u_currx = first ? first->col : 0;
  u_curry = first ? first->row : 0;
  s_expandscreen();
}

/* Writes the project to u_tlrfname + ".TLF".  The checks of the name
** (directory, permission, the overwrite question) are made on the real
** name; the data go to a file of their own in the same directory, which
** replaces the old project only when it was written, flushed and closed
** without an error, so a failed save leaves the old file as it was. */
static void saveproject(int ask) {
  basename8(u_tlrfname, u_tlrfname);
  /* a file that could not be read is not written over unasked: it may
  ** hold what this session never saw */
  if (unreadname[0] && strcasecmp(unreadname, u_tlrfname) == 0) ask = 1;
  char fname[sizeof u_tlrfname + 4];
  snprintf(fname, sizeof fname, "%s.TLF", u_tlrfname);
  p_saving sv;
  FILE *fp = f_savebegin(fname, ask, &sv);
  if (!fp) return;
  w_dispmsg2("Writing Telarion File...", 0);
  s_compressscreen();
  int bad = f_writeproject(fp);
  if (!f_saveend(&sv, bad, fname)) {
    u_changed = 0;
    unreadname[0] = '\0';
  }
  w_updatestatus(W_STALL);
}

void f_writetlr(void) {
  int ask = 0;
  if (strcasecmp(u_tlrfname, "NONAME") == 0) {
    char name[F_FNAMELEN + 1] = "NONAME";
    if (m_popfield("Rename NONAME ?", name, F_FNAMELEN, F_FNAMELEN, M_TEXT, 0) == 27) return;
    if (!typedname(name)) return;
    snprintf(u_tlrfname, sizeof u_tlrfname, "%s", name);
    ask = 1;
  }
  saveproject(ask);
}

void f_writetlras(void) {
  char name[F_FNAMELEN + 1];
  snprintf(name, sizeof name, "%.8s", u_tlrfname);
  if (m_popfield("Telarion File to Write (w/o ext):", name, F_FNAMELEN, F_FNAMELEN, M_TEXT,
                 0) == 27)
    return;
  if (!typedname(name)) return;
  snprintf(u_tlrfname, sizeof u_tlrfname, "%s", name);
  saveproject(1);
}
