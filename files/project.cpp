/*
** project.cpp
** The project file's read as a whole: how it ended, and the name of a
** project whose file could not be read.  The file's records are read and
** written in tlfrecord.cpp, its bytes in tlfcodec.cpp.
*/
#include "files/project.h"

#include <stdio.h>
#include <strings.h>

#include "design/model.h"
#include "files/tlfcodec.h"
#include "files/tlt.h"

#define F_FILELEN 12 /* project name, with its extension */

/* How the last read ended (0, F_READSIG, F_READCUT, F_READNOMEM,
** F_READTWICE), and how many of its databases could not be read. */
static int rdbad, rdlost;

/* The file of a project that could not be read (NAME.TLF or NAME.TLT):
** saving the project to it asks before the file is replaced. */
static char unreadname[F_FILELEN + 1];

int f_loadproject(FILE *fp, FILE *log, f_tlfshow show) {
  return f_tlfreadproject(fp, log, show, &rdbad, &rdlost);
}

int f_readbad(void) { return rdbad; }
int f_readlostdbs(void) { return rdlost; }

void f_markunread(const char *fname) {
  snprintf(unreadname, sizeof unreadname, "%.*s", F_FILELEN, fname);
}

int f_isunread(const char *fname) {
  return unreadname[0] && strcasecmp(unreadname, fname) == 0;
}

void f_projfile(char *out, size_t size) {
  snprintf(out, size, "%.8s%s", u_tlrfname, f_projext(u_tlrtext));
}

void f_resetproject(void) {
  unreadname[0] = '\0';
  rdbad = 0;
  rdlost = 0;
  f_tlfreset();
}
