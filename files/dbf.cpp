/*
** dbf.cpp
** Database definitions and the header reader of .DBF files.  Only the
** 32-byte file header and the 32-byte field descriptors are read, never
** the records.  The reader draws nothing and waits for no key: it
** returns why a header was refused, and the command says so.
*/
#include "files/dbf.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "design/alloc.h"
#include "design/field.h"
#include "files/memvar.h"

#define DBF_HDRLEN 32
#define DBF_DESCLEN 32
#define DBF_TERMINATOR 0x0D

/* the field that the last refusal names: its name and type byte */
static char refusedname[11];
static int refusedtype;
static int refusedversion;

int f_finddbf(const char *name) {
  for (int i = 0; i < u_dbfsdefined; i++)
    if (strcasecmp(u_dbfiles[i].name, name) == 0) return i;
  return -1;
}

/* Version bytes of the tables that the xBase drivers write: dBASE III
** and IV with and without memo (03 83 8B CB, 07 87 with the SQL table
** mark), the FoxPro family (F5 E5 06 86 E6) and Visual FoxPro (30 31
** 32).  dBASE 7 (04 8C) has 48-byte descriptors and is named apart. */
static int knownversion(int v) {
  static const unsigned char ok[] = {0x03, 0x07, 0x83, 0x87, 0x8B, 0xCB, 0xF5,
                                     0xE5, 0x06, 0x86, 0xE6, 0x30, 0x31, 0x32};
  for (size_t i = 0; i < sizeof ok; i++)
    if (ok[i] == v) return 1;
  return 0;
}

static int refuse(int st, const unsigned char *d) {
  refusedname[0] = '\0';
  refusedtype = 0;
  if (d) {
    int k = 0;
    while (k < 10 && d[k]) {
      refusedname[k] = (char)d[k];
      k++;
    }
    refusedname[k] = '\0';
    refusedtype = d[11];
  }
  return st;
}

/* Reads the header into entry u_dbfsdefined.  The field count is the
** number of descriptors before the terminator 0x0D, at most the
** (H - 33) / 32 that the header size H leaves room for: many writers put
** bytes after the terminator (one 0x00, or the 263-byte backlink of the
** FoxPro family) which the size counts but which are no fields.  The
** table is allocated for the upper bound and nfields set to the count
** found; the path follows the table in the same block.  A character
** field's length is held over both bytes 16 and 17, as the xBase tools
** that make them keep it; the system field of a null map (type '0') is
** no field of the user's and is passed over. */
int f_readdbfhdr(FILE *fp, const char *name, const char *path) {
  unsigned char hdr[DBF_HDRLEN];
  refuse(F_DBFOK, nullptr);
  if (fread(hdr, 1, DBF_HDRLEN, fp) != DBF_HDRLEN) return refuse(F_DBFSHORT, nullptr);
  refusedversion = hdr[0];
  if (hdr[0] == 0x04 || hdr[0] == 0x8C) return refuse(F_DBF7, nullptr);
  if (!knownversion(hdr[0])) return refuse(F_DBFVERSION, nullptr);
  if (hdr[2] < 1 || hdr[2] > 12 || hdr[3] < 1 || hdr[3] > 31)
    return refuse(F_DBFDATE, nullptr);
  int hsize = hdr[8] | hdr[9] << 8;
  if (hsize < 33) return refuse(F_DBFHSIZE, nullptr);
  int maxfields = (hsize - 33) / 32;

  size_t plen = strlen(path);
  char *block = (char *)m_malloc((size_t)maxfields * sizeof(dbffield) + plen + 2);
  if (!block) return refuse(F_DBFNOMEM, nullptr);
  dbffield *tab = (dbffield *)block;
  int n = 0;
  for (int k = 0; k < maxfields; k++) {
    unsigned char d[DBF_DESCLEN];
    int c = fgetc(fp);
    if (c == DBF_TERMINATOR) break;
    d[0] = (unsigned char)c;
    /* a descriptor read that comes up short: the file ends inside the
    ** header */
    if (c == EOF || fread(d + 1, 1, DBF_DESCLEN - 1, fp) != DBF_DESCLEN - 1) {
      m_free(block);
      return refuse(F_DBFSHORT, nullptr);
    }
    if (d[11] == '0') continue;
    int size = d[11] == 'C' ? d[16] | d[17] << 8 : d[16];
    int width = s_typewidth((char)d[11], size, d[11] == 'C' ? 0 : d[17]);
    int st = s_typewidth((char)d[11], 1, 0) == 0 ? F_DBFTYPE : size == 0 ? F_DBFLEN : F_DBFOK;
    if (st != F_DBFOK) {
      m_free(block);
      return refuse(st, d);
    }
    /* up to the first NUL, cut to 10 characters when there is none */
    int j = 0;
    while (j < 10 && d[j]) {
      tab[n].name[j] = (char)d[j];
      j++;
    }
    tab[n].name[j] = '\0';
    tab[n].type = (char)d[11];
    tab[n].len = (unsigned short)width;
    tab[n].dec = d[11] == 'C' ? 0 : d[17];
    n++;
  }
  char *p = block + (size_t)maxfields * sizeof(dbffield);
  memcpy(p, path, plen + 1);

  dbfinfo *db = &u_dbfiles[u_dbfsdefined];
  memset(db, 0, sizeof *db);
  snprintf(db->name, sizeof db->name, "%s", name);
  db->path = p;
  db->nfields = (short)n;
  db->nextfield = 0;
  db->year = hdr[1];
  db->month = hdr[2];
  db->day = hdr[3];
  db->fldtab = tab;
  u_currdbfile = u_dbfsdefined;
  u_dbfsdefined++;
  return F_DBFOK;
}

void f_dbfreason(int st, char *out, int cap) {
  char type[8];
  if (refusedtype > ' ' && refusedtype < 0x7F)
    snprintf(type, sizeof type, "'%c'", refusedtype);
  else
    snprintf(type, sizeof type, "0x%02X", refusedtype & 0xFF);
  switch (st) {
    case F_DBFSHORT: snprintf(out, (size_t)cap, "The file ends inside the table's header."); break;
    case F_DBFVERSION:
      snprintf(out, (size_t)cap, "Not a table of a known kind (version byte 0x%02X).",
               refusedversion & 0xFF);
      break;
    case F_DBF7: snprintf(out, (size_t)cap, "dBASE 7 tables are not supported."); break;
    case F_DBFDATE:
      snprintf(out, (size_t)cap, "The table's date of last update is not a date.");
      break;
    case F_DBFHSIZE: snprintf(out, (size_t)cap, "The table's header size is too small."); break;
    case F_DBFTYPE:
      snprintf(out, (size_t)cap, "Field '%s' has a type no table driver knows (%s).",
               refusedname, type);
      break;
    case F_DBFLEN: snprintf(out, (size_t)cap, "Field '%s' has length 0.", refusedname); break;
    case F_DBFNOMEM: snprintf(out, (size_t)cap, "Not enough memory for operation."); break;
    default: snprintf(out, (size_t)cap, "Illegal format for file."); break;
  }
}

void f_resetdbf(void) {
  for (int i = 1; i < u_dbfsdefined && i < F_MAXDBF; i++) m_free(u_dbfiles[i].fldtab);
  memset(u_dbfiles, 0, sizeof u_dbfiles);
  snprintf(u_dbfiles[0].name, sizeof u_dbfiles[0].name, "M");
  u_dbfiles[0].path = nullptr;
  u_dbfiles[0].nfields = 1;
  u_dbfiles[0].nextfield = 0;
  u_dbfiles[0].fldtab = u_memvars;
  u_dbfsdefined = 1;
  u_currdbfile = 0;
}
