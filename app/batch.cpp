/*
** batch.cpp
** telarion --gen PROJECT [--dialect dbase|harbour] [--dir DIR]: reads the
** project as the Read command does (every database header re-read, every
** field checked, the warnings in PROJECT.ERR), writes every screen's
** format file and names each file written.  --help and --version print
** and end.  Nothing here opens the terminal or waits for a key.
*/
#include "app/batch.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "app/check.h"
#include "app/main.h"
#include "cmd/filemenu.h"
#include "design/alloc.h"
#include "design/model.h"
#include "files/appgen.h"
#include "files/file.h"
#include "files/fmtgen.h"
#include "files/genwarn.h"
#include "files/project.h"
#include "files/tlt.h"
#include "platform/platform.h"

#define B_PATHMAX 1024

static const char *const b_usage =
    "usage: telarion                      start the screen designer\n"
    "       telarion --gen PROJECT [--dialect dbase|harbour] [--dir DIR] [--no-backup]\n"
    "                                     write the format file of every screen\n"
    "       telarion --app PROJECT [--dir DIR] [--no-backup]\n"
    "                                     write the Harbour application PROJECT.PRG\n"
    "       telarion --check PROJECT [--dir DIR]\n"
    "                                     compile every screen with Harbour\n"
    "       telarion --convert FROM TO    write project FROM in the form of TO\n"
    "       telarion --help | --version\n"
    "\n"
    "--gen reads PROJECT.TLF (the extension may be left out), or\n"
    "PROJECT.TLT, the project in its text form, as File Read does, writes\n"
    "NAME.FMT for every screen into DIR (default: the current directory) and\n"
    "prints one line per file.  Warnings of the read go to standard error and\n"
    "stay in PROJECT.ERR.  --dialect overrides the dialect each screen has\n"
    "chosen.  The first time a run replaces a format file with different\n"
    "content, the old one is kept as NAME.FMT.BAK, unless --no-backup is\n"
    "given.  Exit code: 0 done, 1 a read or write failed (or memory ran out),\n"
    "2 bad arguments.\n"
    "\n"
    "--app reads PROJECT.TLF or PROJECT.TLT as --gen does and writes every\n"
    "screen's format file in the Harbour dialect and PROJECT.PRG, the\n"
    "program that includes them: a menu of the screens, a browse of each\n"
    "one's table, and its form to add, edit, delete and find records.\n"
    "Compile it with hbmk2 PROJECT.PRG -w3 -es2 -gttrm.  Backups and exit\n"
    "codes as --gen.\n"
    "\n"
    "--check reads PROJECT.TLF or PROJECT.TLT as --gen does, writes every\n"
    "screen in the Harbour dialect with a small program into a temporary\n"
    "folder (under DIR when given), compiles each with hbmk2 -w3 -es2 and\n"
    "prints NAME: ok or NAME: line N: the compiler's message.  Harbour is\n"
    "TELARION_HARBOUR (a Harbour folder or hbmk2 itself), else hbmk2 on\n"
    "PATH.  Exit code: 0 all compile, 1 one does not or the read failed,\n"
    "2 bad arguments or no Harbour.\n"
    "\n"
    "--convert reads FROM as --gen does and writes the same project to TO,\n"
    "each in the form its extension names: .TLF binary, .TLT text.  Nothing\n"
    "is written when FROM cannot be read whole (a list twice included) or\n"
    "one of its databases is missing.  Exit code: 0 done, 1 a read or write failed, 2 bad arguments.\n";

#define B_SHOWN (4 * B_PATHMAX + 64)

/* a path or a line with names from a file, as it is printed */
static const char *b_shown(char *buf, const char *text) {
  f_shownname(buf, B_SHOWN, text);
  return buf;
}

/* the log of n bytes written to path: null, or why it could not be */
static const char *b_writelog(const char *path, const char *text, size_t n) {
  char real[B_PATHMAX];
  const char *why = nullptr;
  FILE *fp = f_logopen(path, real, sizeof real, &why);
  if (!fp) return why;
  fwrite(text, 1, n, fp);
  return f_logclose(fp, real, &why) == 0 ? nullptr : why;
}

int main_batchread(const char *project, FILE *err) {
  char tlf[B_PATHMAX], errname[B_PATHMAX];
  /* an extension of its own is kept; otherwise .TLF, as File Read adds */
  const char *slash = strrchr(project, '/');
  const char *base = slash ? slash + 1 : project;
  const char *dot = strchr(base, '.');
  size_t stem = dot ? (size_t)(dot - project) : strlen(project);
  if (stem + 5 > sizeof tlf) {
    fprintf(err, "telarion: %s: name too long\n", project);
    return 1;
  }
  snprintf(tlf, sizeof tlf, "%s%s", project, dot ? "" : ".TLF");
  snprintf(errname, sizeof errname, "%.*s.ERR", (int)stem, project);
  int text = f_projform(tlf) == F_FORMTLT;

  char sh[B_SHOWN];
  FILE *fp = p_fopen(tlf, "rb");
  if (!fp) {
    fprintf(err, "telarion: %s: cannot open: %s\n", b_shown(sh, tlf), strerror(errno));
    return 1;
  }
  f_tltbin bin;
  if (text) {
    /* the text is read whole first; a line that cannot be read is said
    ** with its number */
    f_tltbad bad;
    int st = f_tltparse(fp, &bin, &bad);
    int e = errno;
    fclose(fp);
    if (st == F_TLTLINE) {
      char msg[320];
      f_tltmessage(msg, sizeof msg, tlf, &bad, 0);
      fprintf(err, "telarion: %s\n", b_shown(sh, msg));
    } else if (st == F_TLTNOMEM) {
      fprintf(err, "telarion: %s: Not enough memory for operation.\n", b_shown(sh, tlf));
    } else if (st != F_TLTOK) {
      fprintf(err, "telarion: %s: read error: %s\n", b_shown(sh, tlf), strerror(e));
    }
    if (st != F_TLTOK) return 1;
    fp = bin.fp;
  } else {
    /* the signature is checked here, where a mismatch is an error line
    ** and not a message box that waits for a key */
    char sig[16] = "";
    size_t got = fread(sig, 1, sizeof sig, fp);
    sig[15] = '\0';
    if (got != sizeof sig || strcmp(sig, F_TLFSIG) != 0) {
      fprintf(err, "telarion: %s: Illegal format for file.\n", b_shown(sh, tlf));
      fclose(fp);
      return 1;
    }
    rewind(fp);
  }
  /* The warnings are gathered, then go to standard error and to the log;
  ** a log that cannot be made or written stops nothing and is said so. */
  char *logtext = nullptr;
  size_t textlen = 0;
  FILE *log = open_memstream(&logtext, &textlen);
  int logerr = errno;
  int reported = f_readproject(fp, log ? log : err);
  int readbad = ferror(fp) != 0 ? errno : 0;
  if (text)
    f_tltclose(&bin);
  else
    fclose(fp);
  if (log) fclose(log);
  if (!reported) {
    p_remove(errname);
  } else {
    if (log) fwrite(logtext, 1, textlen, err);
    const char *why = log ? b_writelog(errname, logtext, textlen) : strerror(logerr);
    if (why)
      fprintf(err, "telarion: %s: the log could not be written: %s\n", b_shown(sh, errname), why);
  }
  free(logtext);
  if (readbad) {
    fprintf(err, "telarion: %s: read error: %s\n", b_shown(sh, tlf), strerror(readbad));
    return 1;
  }
  /* a read that ran out of memory stopped where it was */
  if (f_readbad() == F_READNOMEM || m_nomemtake()) {
    fprintf(err, "telarion: %s: Not enough memory for operation.\n", b_shown(sh, tlf));
    return 1;
  }
  /* a file that ends inside an item was not read whole: its screens may
  ** lack pages or fields, and their files are better left as they are */
  if (f_readbad() == F_READCUT) {
    fprintf(err, "telarion: %s: the file ends before its end mark; no format file written\n",
            b_shown(sh, tlf));
    return 1;
  }
  return 0;
}

/* the format files of a run: each one's names, its save and what it
** came to */
typedef struct b_file {
  char path[B_PATHMAX + 16], real[B_PATHMAX + 16];
  p_saving sv;
  f_genkeep keep;
  fmtcount count;
  FILE *fp;
  int r, nomem, err;
  int screens; /* the program of --app, for this many screens; 0 a format file */
} b_file;
static b_file b_files[S_MAXSCREENS];

/* ends the saves of b_files[0..n) together and says what each came to;
** 1 when one failed */
static int b_finish(int n, FILE *out, FILE *err) {
  char sh[B_SHOWN], line[128];
  p_saving *sv[S_MAXSCREENS];
  int bad[S_MAXSCREENS], m = 0, status = 0;
  for (int k = 0; k < n; k++) {
    b_file *bf = &b_files[k];
    if (!bf->fp) continue;
    sv[m] = &bf->sv;
    bad[m++] = bf->r != F_GENOK || ferror(bf->fp) != 0 || bf->nomem;
  }
  p_saveendall(sv, m, bad);
  m = 0;
  for (int k = 0; k < n; k++) {
    b_file *bf = &b_files[k];
    if (!bf->fp) {
      fprintf(err, "telarion: %s: cannot write: %s\n", b_shown(sh, bf->path), strerror(bf->err));
      status = 1;
      continue;
    }
    int e = bad[m++];
    int saved = e == 0;
    if (!saved && bf->r == F_GENOK && !bf->nomem) bf->err = e;
    f_genendof(&bf->keep, saved);
    if (saved) {
      if (bf->screens)
        snprintf(line, sizeof line, "%.80s: %d screen%s", bf->path, bf->screens,
                 bf->screens == 1 ? "" : "s");
      else
        f_countmsg(line, sizeof line, bf->path, &bf->count);
      fprintf(out, "%s\n", b_shown(sh, line));
      continue;
    }
    if (bf->nomem)
      fprintf(err, "telarion: %s: Not enough memory for operation.\n", b_shown(sh, bf->path));
    else if (bf->r == F_GENNOBAK)
      fprintf(err, "telarion: %s: cannot keep the old file as .BAK: %s; it stays as it was\n",
              b_shown(sh, bf->path), strerror(bf->err));
    else
      fprintf(err, "telarion: %s: write error: %s\n", b_shown(sh, bf->path), strerror(bf->err));
    status = 1;
  }
  return status;
}

/* dir/name */
static void b_path(char *out, size_t cap, const char *dir, const char *name) {
  snprintf(out, cap, "%s%s%s", dir ? dir : "", dir && *dir && dir[strlen(dir) - 1] != '/' ? "/" : "",
           name);
}

/* the program of --app: the project's base name into base, the path
** in dir into path and the file it finds into real */
static void b_appfile(const char *project, const char *dir, char *base, size_t basecap,
                      char *path, size_t pathcap, char *real, size_t realcap) {
  const char *slash = strrchr(project, '/');
  char name[64];
  snprintf(base, basecap, "%.*s", (int)strcspn(slash ? slash + 1 : project, "."),
           slash ? slash + 1 : project);
  f_appname(name, sizeof name, base);
  b_path(path, pathcap, dir, name);
  p_resolvename(path, real, realcap);
}

/* the program of --app as the last file of the batch */
static void b_app(b_file *bf, const char *project, const char *dir, int backup) {
  char base[64];
  b_appfile(project, dir, base, sizeof base, bf->path, sizeof bf->path, bf->real, sizeof bf->real);
  appspec apps = {base, u_screens, u_scrsdefined, u_codepage, dir, 0};
  bf->screens = u_scrsdefined;
  bf->nomem = 0;
  bf->r = F_GENOK;
  bf->fp = p_savebegin(bf->real, &bf->sv);
  if (!bf->fp) {
    bf->err = errno;
    return;
  }
  char bad[80];
  bf->r = f_appwriteto(&bf->sv, &apps, backup, &bf->keep, bad, sizeof bad);
  bf->err = errno;
  bf->nomem = m_nomemtake() || bf->r == F_GENNOMEM;
}

static int b_gen(const char *project, int dialect, const char *dir, int backup, int app,
                 FILE *out, FILE *err) {
  if (main_batchread(project, err) != 0) return 1;
  char sh[B_SHOWN];
  if (app) {
    /* a program that cannot be whole is not begun: no file is written */
    char bad[80];
    appspec apps = {project, u_screens, u_scrsdefined, u_codepage, dir, 0};
    if (f_appcheck(&apps, bad, sizeof bad) != F_APPOK) {
      fprintf(err, "telarion: %s: a field names a database that is not defined\n",
              b_shown(sh, bad));
      return 1;
    }
    /* a program of the user's own under the name is never replaced */
    char base[64], path[B_PATHMAX + 16], real[B_PATHMAX + 16];
    b_appfile(project, dir, base, sizeof base, path, sizeof path, real, sizeof real);
    if (!f_appours(real)) {
      fprintf(err,
              "telarion: %s: not a program written by Telarion; it is kept and nothing is "
              "written\n",
              b_shown(sh, real));
      return 1;
    }
  }

  int status = 0, n = 0;
  f_warnreset();
  /* every file written first, then the saves ended together so that the
  ** files go to the disk at once; what each came to is said in order */
  for (int i = 0; i < u_scrsdefined && i < S_MAXSCREENS; i++) {
    scrinfo *scr = &u_screens[i];
    char name[sizeof scr->name + 8];
    snprintf(name, sizeof name, "%.8s.FMT", scr->name);
    b_file *bf = &b_files[n];
    b_path(bf->path, sizeof bf->path, dir, name);
    bf->screens = 0;
    /* saved as Gen FMT saves: the file of that name in any letter case,
    ** replaced only once the new one is wholly written */
    p_resolvename(bf->path, bf->real, sizeof bf->real);
    /* a file already in the batch is written after the batch has ended */
    for (int k = 0; k < n; k++)
      if (strcmp(b_files[k].real, bf->real) == 0) {
        status |= b_finish(n, out, err);
        b_files[0] = *bf;
        bf = &b_files[0];
        n = 0;
        break;
      }
    n++;
    /* with or without backups, what a killed run left of one goes */
    bf->fp = p_savebeginkept(bf->real, F_BAKEXT, &bf->sv);
    bf->r = F_GENOK;
    bf->nomem = 0;
    if (!bf->fp) {
      bf->err = errno;
      continue;
    }
    /* with the old content kept as NAME.FMT.BAK the first time it
    ** changes; a generation that ran short of memory is not whole, and a
    ** backup that cannot be made leaves the old file too */
    bf->r = f_genwriteto(&bf->sv, scr, dialect >= 0 ? dialect : scr->dialect, u_codepage, backup,
                         &bf->count, &bf->keep);
    bf->err = errno;
    bf->nomem = m_nomemtake() || bf->r == F_GENNOMEM;
    if (bf->r == F_GENOK && !bf->nomem) p_savepush(&bf->sv);
  }
  if (app) b_app(&b_files[n++], project, dir, backup);
  status |= b_finish(n, out, err);
  for (int i = 0; f_warnline(i); i++)
    fprintf(err, "telarion: warning: %s\n", b_shown(sh, f_warnline(i)));
  if (f_warncount() > F_WARNMAX)
    fprintf(err, "telarion: warning: ... and %d more\n", f_warncount() - F_WARNMAX);
  return status;
}

void main_batchstart(FILE *err) {
  u_resetall();
  main_loadcfg();
  for (const char *s = u_cfgnote; *s;) {
    const char *e = strchr(s, '\n');
    int len = e ? (int)(e - s) : (int)strlen(s);
    fprintf(err, "telarion: %.*s\n", len, s);
    s += len + (e ? 1 : 0);
  }
  /* the project reader reports its progress to the console cells: they
  ** are kept in memory only, the terminal is never opened */
  p_window(1, 1, P_COLS, P_ROWS);
  p_gotoxy(1, 1);
}

int main_gen(const char *project, int dialect, const char *dir, FILE *out, FILE *err) {
  return b_gen(project, dialect, dir, 1, 0, out, err);
}

/* the form a name of --convert names: its extension, .TLF or .TLT (in any
** letter case); -1 for any other */
static int b_form(const char *name) {
  const char *slash = strrchr(name, '/');
  const char *dot = strrchr(slash ? slash + 1 : name, '.');
  if (!dot) return -1;
  if (strcasecmp(dot, ".TLT") == 0) return F_FORMTLT;
  if (strcasecmp(dot, ".TLF") == 0) return F_FORMTLF;
  return -1;
}

/* telarion --convert FROM TO */
static int b_convert(int argc, char **argv, FILE *out, FILE *err) {
  if (argc != 4) {
    fprintf(err, "telarion: --convert needs FROM and TO\n%s", b_usage);
    return 2;
  }
  const char *from = argv[2], *to = argv[3];
  int form = b_form(to);
  if (b_form(from) < 0 || form < 0) {
    fprintf(err, "telarion: --convert takes names ending in .TLF or .TLT\n%s", b_usage);
    return 2;
  }
  main_batchstart(err);
  if (main_batchread(from, err) != 0) return 1;
  char sh[B_SHOWN];
  /* a list read twice, or a database that was not read, is not in the
  ** model: the project written would lack it */
  if (f_readbad() == F_READTWICE) {
    fprintf(err, "telarion: %s: a list of the file comes twice; nothing written\n",
            b_shown(sh, from));
    return 1;
  }
  if (f_readlostdbs()) {
    fprintf(err, "telarion: %s: %d database%s could not be read; nothing written\n",
            b_shown(sh, from), f_readlostdbs(), f_readlostdbs() == 1 ? "" : "s");
    return 1;
  }
  char real[B_PATHMAX + 16];
  p_resolvename(to, real, sizeof real);
  p_saving sv;
  FILE *fp = p_savebegin(real, &sv);
  if (!fp) {
    fprintf(err, "telarion: %s: cannot write: %s\n", b_shown(sh, to), strerror(errno));
    return 1;
  }
  int bad = form == F_FORMTLT ? f_tltwrite(fp) : f_writeproject(fp);
  int e = errno;
  if (m_nomemtake()) bad = 1;
  if (p_saveend(&sv, bad) != 0) {
    if (!bad) e = errno;
    fprintf(err, "telarion: %s: write error: %s\n", b_shown(sh, to), strerror(e));
    return 1;
  }
  int pages = 0, fields = 0;
  for (int s = 0; s < u_scrsdefined; s++) {
    pages += u_screens[s].pagecount;
    for (int p = 0; p < u_screens[s].pagecount; p++)
      for (const fldinfo *f = u_screens[s].pages[p].fields; f; f = f->next) fields++;
  }
  fprintf(out, "%s: %d screen%s, %d page%s, %d field%s\n", b_shown(sh, to), u_scrsdefined,
          u_scrsdefined == 1 ? "" : "s", pages, pages == 1 ? "" : "s", fields,
          fields == 1 ? "" : "s");
  return 0;
}

static int b_run(int argc, char **argv, FILE *out, FILE *err) {
  if (strcmp(argv[1], "--check") == 0) return main_check(argc, argv, out, err);
  if (strcmp(argv[1], "--convert") == 0) return b_convert(argc, argv, out, err);
  const char *project = nullptr, *dir = nullptr;
  int dialect = -1;
  int gen = 0, app = 0, backup = 1;
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
      fputs(b_usage, out);
      return 0;
    }
    if (strcmp(a, "--version") == 0) {
      fputs("Telarion V2.00\n", out);
      return 0;
    }
    int genapp = strcmp(a, "--gen") == 0 || strcmp(a, "--app") == 0;
    if (genapp && i + 1 >= argc) {
      fprintf(err, "telarion: %s needs a project\n%s", a, b_usage);
      return 2;
    } else if (genapp && !project) {
      gen = 1;
      app = strcmp(a, "--app") == 0;
      project = argv[++i];
    } else if (strcmp(a, "--dialect") == 0 && i + 1 < argc) {
      const char *d = argv[++i];
      if (strcasecmp(d, "dbase") == 0)
        dialect = F_DBASE;
      else if (strcasecmp(d, "harbour") == 0)
        dialect = F_HARBOUR;
      else {
        fprintf(err, "telarion: unknown dialect '%s'\n%s", d, b_usage);
        return 2;
      }
    } else if (strcmp(a, "--no-backup") == 0) {
      backup = 0;
    } else if (strcmp(a, "--dir") == 0 && i + 1 < argc) {
      dir = argv[++i];
    } else {
      fprintf(err, "telarion: unexpected argument '%s'\n%s", a, b_usage);
      return 2;
    }
  }
  if (!gen) {
    fprintf(err, "telarion: --dialect and --dir go with --gen\n%s", b_usage);
    return 2;
  }
  if (app && dialect >= 0) {
    fprintf(err, "telarion: --app writes the Harbour dialect; --dialect goes with --gen\n%s",
            b_usage);
    return 2;
  }
  if (dir && !p_direxists(dir)) {
    fprintf(err, "telarion: %s: no such directory\n", dir);
    return 2;
  }
  main_batchstart(err);
  return b_gen(project, app ? F_HARBOUR : dialect, dir, backup, app, out, err);
}

int main_batch(int argc, char **argv, FILE *out, FILE *err) {
  if (argc <= 1) return -1;
  int rc = b_run(argc, argv, out, err);
  /* what was printed must have reached standard output: a full disk or
  ** a closed pipe there is a failure of the run */
  errno = 0;
  int bad = fflush(out) != 0;
  int e = errno;
  if (ferror(out)) bad = 1;
  if (bad) {
    fprintf(err, "telarion: standard output: %s\n", strerror(e ? e : EIO));
    if (rc != 2) rc = 1;
  }
  return rc;
}
