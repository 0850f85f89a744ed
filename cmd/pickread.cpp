/*
** pickread.cpp
** The pick file read at start-up: the line read (files/pick.cpp), the
** project it names read through the status window and its log, as Read
** TLF reads one, then the screen, page and cursor it names taken.
*/
#include "cmd/pickread.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "cmd/filemenu.h"
#include "cmd/fileopen.h"
#include "design/config.h"
#include "design/model.h"
#include "files/file.h"
#include "files/pick.h"
#include "files/project.h"
#include "files/tlt.h"
#include "platform/platform.h"
#include "ui/window.h"

void f_readpickfile(FILE *fp) {
  f_session ss;
  if (f_sessionbegin(&ss)) return;
  f_pick pk;
  if (f_pickread(fp, &pk) < 1) {
    f_sessionquit(&ss);
    return;
  }
  f_pickcursor(&pk);
  /* The project name forms the names of the files read and written: one
  ** that breaks the name rule (too long, a path, ...) names no project,
  ** and the screen and page of that project mean nothing.  It ends in
  ** .TLT when the project is kept in the text form. */
  char *dot = strchr(pk.proj, '.');
  int text = dot && strcasecmp(dot, ".TLT") == 0;
  if (dot && (text || strcasecmp(dot, ".TLF") == 0)) *dot = '\0';
  if (!f_nameok(pk.proj)) {
    f_sessionquit(&ss);
    w_popmsg("Illegal project name in TELAR.PIK.", u_def.errattr, 0);
    return;
  }
  snprintf(u_tlrfname, sizeof u_tlrfname, "%.8s", pk.proj); /* f_nameok: 8 at most */
  u_tlrtext = (short)text;

  char fname[sizeof u_tlrfname + 4];
  f_projfile(fname, sizeof fname);
  FILE *tlf = p_fopen(fname, "rb");
  if (!tlf) {
    /* a file that is there but cannot be read must not be replaced
    ** unasked by the empty project of that name */
    char real[1024];
    p_resolvename(fname, real, sizeof real);
    if (p_fileexists(real)) f_markunread(fname);
    f_sessionquit(&ss);
    return;
  }
  /* a text is read whole first: one with a line that cannot be read
  ** leaves the project empty, and the file is not replaced unasked (it is
  ** marked before its message waits for a key) */
  f_tltbin bin;
  if (text) {
    f_markunread(fname);
    if (!(tlf = f_readtext(tlf, &bin, fname, &ss))) return;
    f_markunread("");
  }
  f_drawstatus("Read Pick File Status");
  /* without a log the read goes on: its reports go to this window */
  FILE *log = f_sessionlog(&ss, u_tlrfname);
  int rep = f_readproject(tlf, log);
  if (f_readbad()) f_markunread(fname);
  f_pickplace(&pk);
  if (text)
    f_tltclose(&bin);
  else
    fclose(tlf);
  f_readsessionend(&ss, rep, "Done...", 0);
}
