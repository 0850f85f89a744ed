/*
** check.cpp
** telarion --check PROJECT [--dir DIR]: the project read as --gen reads
** it, every screen written in the Harbour dialect with the program that
** Try Screen uses, into a temporary folder (made in DIR when given),
** compiled at -w3 -es2, and one line printed per screen.
*/
#include "app/check.h"

#include <errno.h>
#include <string.h>
#include <strings.h>

#include "app/batch.h"
#include "app/config.h"
#include "app/main.h"
#include "design/model.h"
#include "files/fmtgen.h"
#include "files/hbtry.h"
#include "platform/platform.h"

static const char *const c_usage = "usage: telarion --check PROJECT [--dir DIR]\n";

/* compiles one screen; 0 when it compiled */
static int c_screen(scrinfo *scr, const char *dir, const char *hbmk2, FILE *out) {
  static hbtable tabs[F_MAXDBF];
  static hbmsg msgs[8];
  char bad[F_HBPATH], fmtname[16];
  int n = 0;
  snprintf(fmtname, sizeof fmtname, "%.8s.FMT", scr->name);
  if (f_hbtables(scr, 0, tabs, &n, bad, sizeof bad) != F_HBOK) {
    fprintf(out, "%.8s: the database %s is not defined\n", scr->name, bad);
    return 1;
  }
  if (f_hbtrywrite(dir, fmtname, scr, tabs, n) != 0) {
    fprintf(out, "%.8s: cannot write in %s: %s\n", scr->name, dir, strerror(errno));
    return 1;
  }
  /* ok only when the compiler made the program */
  int rc = f_hbcompile(hbmk2, dir, F_HBPRG);
  if (rc == 0) {
    fprintf(out, "%.8s: ok\n", scr->name);
    return 0;
  }
  if (rc == -1) {
    fprintf(out, "%.8s: %s could not be started: %s\n", scr->name, hbmk2, strerror(errno));
    return 1;
  }
  char log[F_HBPATH + 32];
  snprintf(log, sizeof log, "%s/%s", dir, F_HBLOG);
  int k = f_hbmessages(log, msgs, 8);
  if (k == 0 && rc == F_HBNOPROG)
    fprintf(out, "%.8s: hbmk2 ended with status 0 but made no program\n", scr->name);
  else if (k == 0)
    fprintf(out, "%.8s: hbmk2 ended with status %d\n", scr->name, rc);
  else if (msgs[0].line > 0 && strcasecmp(msgs[0].file, fmtname) == 0)
    fprintf(out, "%.8s: line %d: %s\n", scr->name, msgs[0].line, msgs[0].text);
  else if (msgs[0].line > 0)
    fprintf(out, "%.8s: %s line %d: %s\n", scr->name, msgs[0].file, msgs[0].line, msgs[0].text);
  else
    fprintf(out, "%.8s: %s\n", scr->name, msgs[0].text);
  return 1;
}

int main_check(int argc, char **argv, FILE *out, FILE *err) {
  const char *project = nullptr, *dir = nullptr;
  for (int i = 2; i < argc; i++) {
    if (strcmp(argv[i], "--dir") == 0 && i + 1 < argc && !dir)
      dir = argv[++i];
    else if (argv[i][0] != '-' && !project)
      project = argv[i];
    else {
      fprintf(err, "telarion: unexpected argument '%s'\n%s", argv[i], c_usage);
      return 2;
    }
  }
  if (!project) {
    fprintf(err, "telarion: --check needs a project\n%s", c_usage);
    return 2;
  }
  char base[F_HBPATH];
  if (dir && (!p_direxists(dir) || !p_abspath(dir, base, sizeof base))) {
    fprintf(err, "telarion: %s: no such directory\n", dir);
    return 2;
  }
  char hbmk2[F_HBPATH];
  if (!f_hbfind(hbmk2, sizeof hbmk2)) {
    fprintf(err,
            "telarion: no Harbour compiler (hbmk2) found: put hbmk2 on PATH, or set\n"
            "TELARION_HARBOUR to the Harbour folder (with bin/hbmk2) or to hbmk2\n");
    return 2;
  }
  main_batchstart(err);
  if (main_batchread(project, err) != 0) return 1;
  char tmp[F_HBPATH];
  if (!p_maketempdir(dir ? base : nullptr, "telarion-check", tmp, sizeof tmp)) {
    fprintf(err, "telarion: no temporary folder could be made in %s: %s\n", tmp, strerror(errno));
    return 1;
  }
  int status = 0;
  for (int i = 0; i < u_scrsdefined && i < S_MAXSCREENS; i++) {
    status |= c_screen(&u_screens[i], tmp, hbmk2, out);
    fflush(out);
  }
  p_removetree(tmp);
  return status;
}
