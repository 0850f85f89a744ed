/*
** check.cpp
** telarion --check PROJECT [--dir DIR]: the project read as --gen reads
** it, every screen written in the Harbour dialect with the program that
** Try Screen uses, into a temporary folder (made in DIR when given),
** compiled at -w3 -es2, and one line printed per screen: all screens
** compiled at once as one program, and only where that fails each by
** itself, for its own message.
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

// Arguments and the compiler are settled first, so a wrong call ends with 2 before the project is
// read. main_check then resets the globals, reads the project into u_screens and makes one
// temporary folder. c_screen takes the screens one after another through that folder: tables,
// source, compile, log. They share the program name F_HBPRG there, so one screen must be compiled
// and its log read before the next is written.
static const char *const c_usage = "usage: telarion --check PROJECT [--dir DIR]\n";

/* what is said of each screen, in the order of the screens */
static char c_lines[S_MAXSCREENS][F_HBPATH + 320];

/* dir/name into out; cut where it would not fit (and then no such file) */
static void c_join(char *out, size_t cap, const char *dir, const char *name) {
  size_t d = strlen(dir), n = strlen(name);
  if (d + 1 + n >= cap) d = n = 0;
  memcpy(out, dir, d);
  out[d] = '/';
  memcpy(out + d + 1, name, n);
  out[d + 1 + n] = '\0';
}

/* the procedure screen i's program runs in where all are one program */
static void c_entry(char *out, size_t cap, int i) { snprintf(out, cap, "TLR_CHECK_%02d", i + 1); }

/* the tables of screen i; 0, or 1 with its line said */
static int c_tables(int i, hbtable *tabs, int *n) {
  scrinfo *scr = &u_screens[i];
  char bad[F_HBPATH];
  if (f_hbtables(scr, 0, tabs, n, bad, sizeof bad) == F_HBOK) return 0;
  snprintf(c_lines[i], sizeof c_lines[i], "%.8s: the database %s is not defined\n", scr->name, bad);
  return 1;
}

/* whether the file at path names the procedures of the one program (a
** call of one would find it there and not in the screen's own program) */
static int c_namesentry(const char *path) {
  FILE *fp = p_fopen(path, "rb");
  if (!fp) return 1;
  char buf[4096];
  size_t n, keep = 0;
  int found = 0;
  while (!found && (n = fread(buf + keep, 1, sizeof buf - keep - 1, fp)) > 0) {
    n += keep;
    buf[n] = '\0';
    for (size_t k = 0; k + 10 <= n && !found; k++) found = strncasecmp(buf + k, "TLR_CHECK_", 10) == 0;
    keep = n < 9 ? n : 9; /* a name cut by the buffer's end */
    memmove(buf, buf + n - keep, keep);
  }
  fclose(fp);
  return found;
}

/* The line of a screen compiled by itself in dir, whose compiler ended
** with status rc (-1: it could not be started, for the reason e); 0 when
** it compiled, which is only when the compiler made the program. */
static int c_said(int i, const char *dir, const char *hbmk2, int rc, int e) {
  static hbmsg msgs[8];
  scrinfo *scr = &u_screens[i];
  char *line = c_lines[i];
  size_t cap = sizeof c_lines[i];
  char fmtname[16];
  snprintf(fmtname, sizeof fmtname, "%.8s.FMT", scr->name);
  char path[F_HBPATH + 32];
  c_join(path, sizeof path, dir, F_HBEXE);
  if (rc == 0 && !p_executable(path)) rc = F_HBNOPROG;
  if (rc == 0) {
    snprintf(line, cap, "%.8s: ok\n", scr->name);
    return 0;
  }
  if (rc == -1) {
    snprintf(line, cap, "%.8s: %s could not be started: %s\n", scr->name, hbmk2, strerror(e));
    return 1;
  }
  c_join(path, sizeof path, dir, F_HBLOG);
  int k = f_hbmessages(path, msgs, 8);
  if (k == 0 && rc == F_HBNOPROG)
    snprintf(line, cap, "%.8s: hbmk2 ended with status 0 but made no program\n", scr->name);
  else if (k == 0)
    snprintf(line, cap, "%.8s: hbmk2 ended with status %d\n", scr->name, rc);
  else if (msgs[0].line > 0 && strcasecmp(msgs[0].file, fmtname) == 0)
    snprintf(line, cap, "%.8s: line %d: %s\n", scr->name, msgs[0].line, msgs[0].text);
  else if (msgs[0].line > 0)
    snprintf(line, cap, "%.8s: %s line %d: %s\n", scr->name, msgs[0].file, msgs[0].line, msgs[0].text);
  else
    snprintf(line, cap, "%.8s: %s\n", scr->name, msgs[0].text);
  return 1;
}

/* Compiles every screen and says what each came to.  All of them are
** first one program, compiled in one run of the compiler (its C
** compilations as many at once as there are processors): where that
** compiles, each would by itself, and every screen is ok.  Where it does
** not, or a screen cannot be part of it, each such screen is compiled by
** itself in a folder of its own, as many at once as there are
** processors, for the message of its own compilation. */
static int c_compile(const char *tmp, const char *hbmk2) {
  static hbtable tabs[F_MAXDBF];
  static char alone[S_MAXSCREENS], named[S_MAXSCREENS][16], dirs[S_MAXSCREENS][F_HBPATH + 8];
  static char prgs[S_MAXSCREENS + 1][16];
  const char *files[S_MAXSCREENS + 1];
  int nscr = u_scrsdefined < S_MAXSCREENS ? u_scrsdefined : S_MAXSCREENS;
  int status = 0, nfiles = 0, cpus = p_cpus();
  snprintf(prgs[0], sizeof prgs[0], "tlrmain.prg");
  files[nfiles++] = prgs[0];
  for (int i = 0; i < nscr; i++) {
    scrinfo *scr = &u_screens[i];
    int n = 0;
    alone[i] = 0;
    c_lines[i][0] = '\0';
    if (c_tables(i, tabs, &n)) {
      status = 1;
      continue;
    }
    snprintf(named[i], sizeof named[i], "%.8s.FMT", scr->name);
    /* two screens of one name write one file: the later one by itself */
    for (int k = 0; k < i && !alone[i]; k++) alone[i] = c_lines[k][0] == '\0' && strcmp(named[k], named[i]) == 0;
    char entry[24], path[F_HBPATH + 32];
    c_entry(entry, sizeof entry, i);
    snprintf(prgs[nfiles], sizeof prgs[nfiles], "tlr%02d.prg", i + 1);
    c_join(path, sizeof path, tmp, named[i]);
    if (alone[i] || f_hbtrywriteas(tmp, named[i], prgs[nfiles], entry, scr, tabs, n) != 0 ||
        c_namesentry(path)) {
      alone[i] = 1;
      continue;
    }
    files[nfiles] = prgs[nfiles];
    nfiles++;
  }
  int together = 0;
  if (nfiles > 1) {
    char path[F_HBPATH + 32];
    c_join(path, sizeof path, tmp, prgs[0]);
    FILE *fp = p_fopen(path, "wb");
    int bad = !fp;
    if (fp) {
      fputs("/* the start of the program of every screen tried together */\n"
            "PROCEDURE Main()\n"
            "   RETURN\n",
            fp);
      bad = ferror(fp) != 0;
      bad |= fclose(fp) != 0;
    }
    together = !bad && f_hbcompileall(hbmk2, tmp, files, nfiles, cpus) == 0;
  }
  /* the rest each by itself */
  static p_runjob jobs[S_MAXSCREENS];
  static const char *argv[S_MAXSCREENS][8];
  static char logs[S_MAXSCREENS][F_HBPATH + 32];
  static int which[S_MAXSCREENS], rc[S_MAXSCREENS], why[S_MAXSCREENS];
  int njobs = 0;
  for (int i = 0; i < nscr; i++) {
    if (c_lines[i][0]) continue;
    if (together && !alone[i]) {
      snprintf(c_lines[i], sizeof c_lines[i], "%.8s: ok\n", u_screens[i].name);
      continue;
    }
    int n = 0;
    c_tables(i, tabs, &n);
    char sub[8];
    snprintf(sub, sizeof sub, "s%02d", i + 1);
    c_join(dirs[i], sizeof dirs[i], tmp, sub);
    if (!p_makedir(dirs[i]) || f_hbtrywrite(dirs[i], named[i], &u_screens[i], tabs, n) != 0) {
      snprintf(c_lines[i], sizeof c_lines[i], "%.8s: cannot write in %s: %s\n", u_screens[i].name, tmp,
               strerror(errno));
      status = 1;
      continue;
    }
    const char *a[] = {hbmk2, "-q", "-w3", "-es2", "-gttrm", F_HBPRG, nullptr};
    memcpy(argv[njobs], a, sizeof a);
    c_join(logs[njobs], sizeof logs[njobs], dirs[i], F_HBLOG);
    jobs[njobs] = p_runjob{argv[njobs], dirs[i], logs[njobs]};
    which[njobs++] = i;
  }
  if (njobs > 0) p_runmany(jobs, njobs, cpus, rc, why);
  for (int j = 0; j < njobs; j++) status |= c_said(which[j], dirs[which[j]], hbmk2, rc[j], why[j]);
  return status;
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
  int status = c_compile(tmp, hbmk2);
  for (int i = 0; i < u_scrsdefined && i < S_MAXSCREENS; i++) fputs(c_lines[i], out);
  p_removetree(tmp);
  return status;
}
