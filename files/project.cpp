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

#define F_FNAMELEN 8 /* project name, without extension */

/* How the last read ended (0, F_READSIG, F_READCUT, F_READNOMEM,
** F_READTWICE). */
static int rdbad;

/* The name of a project whose file could not be read: saving it under
** that name asks before the file is replaced. */
static char unreadname[F_FNAMELEN + 1];

int f_loadproject(FILE *fp, FILE *log, f_tlfshow show) {
  return f_tlfreadproject(fp, log, show, &rdbad);
}

int f_readbad(void) { return rdbad; }

void f_markunread(const char *name) {
  snprintf(unreadname, sizeof unreadname, "%.*s", F_FNAMELEN, name);
}

int f_isunread(const char *name) { return unreadname[0] && strcasecmp(unreadname, name) == 0; }

void f_resetproject(void) {
  unreadname[0] = '\0';
  rdbad = 0;
  f_tlfreset();
}
