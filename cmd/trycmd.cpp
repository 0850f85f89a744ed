/*
** trycmd.cpp
** Try Screen (F9): the current screen generated for Harbour with a small
** program around it, compiled in a private folder and run in the whole
** terminal; the compiler's messages in a window that scrolls.  The
** folder goes when the command ends, the user's tables are only read.
** Try App does the same with the program of the whole project.
*/
#include "cmd/trycmd.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "design/alloc.h"
#include "design/config.h"
#include "design/model.h"
#include "files/appgen.h"
#include "files/fmtgen.h"
#include "files/hbtry.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "ui/window.h"

#define T_TOPIC 430
#define T_APPTOPIC 480
#define T_MAXLINES 400
#define T_WIDTH 74

/* the lines of the message window */
static char t_lines[T_MAXLINES][T_WIDTH + 1];
static int t_nlines;

/* s as lines of the window, broken at blanks, the lines after the first
** indented by indent */
static void t_add(const char *s, int indent) {
  int first = 1;
  do {
    int room = T_WIDTH - (first ? 0 : indent);
    int k = (int)strlen(s);
    if (k > room) {
      k = room;
      while (k > room / 2 && s[k] != ' ') k--;
      if (s[k] != ' ') k = room;
    }
    if (t_nlines >= T_MAXLINES) return;
    snprintf(t_lines[t_nlines++], T_WIDTH + 1, "%*s%.*s", first ? 0 : indent, "", k, s);
    s += k;
    while (*s == ' ') s++;
    first = 0;
  } while (*s);
}

/* the lines in a window that scrolls with the cursor keys; Esc or Enter
** closes it */
static void t_showlines(const char *title) {
  const int left = 2 + w_cx(), top = 2 + w_cy(), right = 79 + w_cx(), bottom = 24 + w_cy();
  const int rows = bottom - top - 3; /* the last inner row tells the keys */
  unsigned char *buf;
  p_textinfo info;
  if (m_savescreen(left, top, right, bottom, &buf, &info) != 0) {
    m_poperrmsg(200);
    return;
  }
  int first = 0;
  int last = t_nlines > rows ? t_nlines - rows : 0;
  for (;;) {
    p_window(1, 1, p_cols(), p_rows());
    w_drawbox(left, top, right, bottom, 1, 1, u_def.errattr, title);
    p_window(left + 1, top + 1, right - 2, bottom - 2);
    p_textattr(u_def.errattr);
    p_clrscr();
    for (int i = 0; i < rows && first + i < t_nlines; i++) {
      p_gotoxy(2, i + 1);
      p_cputs(t_lines[first + i]);
    }
    char foot[80];
    snprintf(foot, sizeof foot, "%s lines %d-%d of %d, Esc: close",
             t_nlines > rows ? "Up Dn PgUp PgDn:" : "", first + 1,
             first + rows < t_nlines ? first + rows : t_nlines, t_nlines);
    p_gotoxy(2, rows + 1);
    p_cputs(foot);
    int key = w_getch(T_TOPIC, W_MNONE);
    if (key == K_ESC || key == K_ENTER) break;
    switch (key) {
      case K_UP: first--; break;
      case K_DOWN: first++; break;
      case K_PGUP: first -= rows; break;
      case K_PGDN: first += rows; break;
      case K_HOME: first = 0; break;
      case K_END: first = last; break;
      default: break;
    }
    if (first > last) first = last;
    if (first < 0) first = 0;
  }
  m_restorescreen(left, top, right, bottom, buf, &info);
}

/* the compiler's messages, each with the generated line and the item it
** was written for: of the screen of scrs[0..nscr) whose format file it
** names; first what came of the compile, when it is not said by the
** messages (head, or null) */
static void t_errors(const char *dir, const scrinfo *scrs, int nscr, const char *hbmk2,
                     const char *title, const char *head) {
  static hbmsg msgs[64];
  char log[F_HBPATH + 32], fmt[F_HBPATH + 32], line[F_HBPATH + 512];
  snprintf(log, sizeof log, "%s/%s", dir, F_HBLOG);
  int n = f_hbmessages(log, msgs, 64);
  t_nlines = 0;
  snprintf(line, sizeof line, "Compiled at -w3 -es2 with %s", hbmk2);
  t_add(line, 2);
  if (head) t_add(head, 2);
  for (int i = 0; i < n; i++) {
    const hbmsg *m = &msgs[i];
    t_add("", 0);
    if (m->line > 0) {
      snprintf(line, sizeof line, "%.63s line %d: %.239s", m->file, m->line, m->text);
      t_add(line, 4);
      const scrinfo *scr = nullptr;
      char fmtname[16] = "";
      for (int s = 0; s < nscr && !scr; s++) {
        snprintf(fmtname, sizeof fmtname, "%.8s.FMT", scrs[s].name);
        if (strcasecmp(m->file, fmtname) == 0) scr = &scrs[s];
      }
      snprintf(fmt, sizeof fmt, "%.*s/%s", F_HBPATH, dir, fmtname);
      char stmt[1024], where[128];
      int r = scr ? f_hbwhere(fmt, m->line, scr, stmt, sizeof stmt, where, sizeof where) : 0;
      if (r == F_HBTOOBIG || r == M_NOMEM) {
        snprintf(line, sizeof line, "  (%s: %s)", fmtname,
                 r == M_NOMEM ? "not enough memory to read it" : "too large to read");
        t_add(line, 4);
        m_nomemtake();
      } else if (r == 1) {
        for (char *l = stmt; l && *l;) {
          char *nl = strchr(l, '\n');
          if (nl) *nl = '\0';
          snprintf(line, sizeof line, "  %s", l);
          t_add(line, 4);
          l = nl ? nl + 1 : nullptr;
        }
        if (*where) {
          snprintf(line, sizeof line, "  from the %s", where);
          t_add(line, 4);
        }
      }
    } else {
      t_add(m->text, 4);
    }
  }
  if (n == 0) t_add("It said nothing.", 0);
  t_showlines(title);
}

/* dir/name */
static void t_path(char *out, size_t cap, const char *dir, const char *name) {
  snprintf(out, cap, "%s/%s", dir, name);
}

/* a message box: what, then detail cut to the box, then why (may be
** null) */
static void t_say(const char *what, const char *detail, const char *why = nullptr) {
  char msg[300];
  int k = (int)strlen(detail);
  const char *d = k > 70 ? detail + k - 70 : detail;
  snprintf(msg, sizeof msg, "%s\n\r%s%s%s%.70s", what, k > 70 ? "..." : "", d, why ? "\n\r" : "",
           why ? why : "");
  w_popmsg(msg, u_def.errattr, T_TOPIC);
}

/* what + path on the status line, in the part a message has there; a
** long path keeps its end */
/* what, then as much of the end of path as the status line's field
** section has room for */
static void t_status(const char *what, const char *path) {
  char msg[64];
  int room = 25 - (int)strlen(what);
  int k = (int)strlen(path);
  if (k > room)
    snprintf(msg, sizeof msg, "%s...%s", what, path + k - (room - 3));
  else
    snprintf(msg, sizeof msg, "%s%s", what, path);
  w_fieldmsg(msg);
}

/* Harbour found and the page being edited stored: 1, hbmk2 its path;
** else 0, and it was said why */
static int t_begin(char *hbmk2, int cap, int topic) {
  if (!f_hbfind(hbmk2, cap)) {
    w_popmsg(f_hbnone, u_def.errattr, topic);
    return 0;
  }
  /* the program is made of what the pages hold: the page being edited
  ** is stored first */
  s_compressscreen();
  if (u_canvasdirty) {
    m_poperrmsg(200);
    return 0;
  }
  return 1;
}

/* The tables of scr, each of which must be there (to be copied): 1; else
** 0, and it was said why (the screen named when named is set). */
static int t_tables(scrinfo *scr, hbtable *tabs, int *n, int named, int topic) {
  char bad[F_HBPATH];
  int r = f_hbtables(scr, 1, tabs, n, bad, sizeof bad);
  if (r == F_HBUNDEFINED) {
    char msg[120];
    snprintf(msg, sizeof msg, "The screen %.8s%snames the database %.8s,\n\rwhich is not defined.",
             named ? scr->name : "", named ? " " : "", bad);
    w_popmsg(msg, u_def.errattr, topic);
    return 0;
  }
  if (r == F_HBNOFILE) {
    t_say("The table is not there:", bad);
    return 0;
  }
  return 1;
}

/* dir/prg compiled: 1 when the program was made; else 0, and what the
** compiler said is shown (its messages traced to scrs[0..n)) */
static int t_compile(const char *hbmk2, const char *dir, const char *prg, const scrinfo *scrs,
                     int n, const char *title) {
  t_status("Compiling: ", hbmk2);
  p_refresh();
  int rc = f_hbcompile(hbmk2, dir, prg);
  w_updatestatus(W_STALL);
  if (rc == -1)
    t_say("This Harbour compiler could not be started:", hbmk2, strerror(errno));
  else if (rc != 0)
    t_errors(dir, scrs, n, hbmk2, title,
             rc == F_HBNOPROG ? "It ended with status 0 but made no program." : nullptr);
  return rc == 0;
}

/* dir/exe run with the whole terminal, as a shell has it, and the screen
** put back: its exit status, -1 when it could not be started (*e the
** reason), -2 when the screen could not be kept (said) */
static int t_run(const char *dir, const char *exe, char *path, size_t cap, int *e) {
  unsigned char *buf;
  p_textinfo info;
  t_path(path, cap, dir, exe);
  if (m_savescreen(1, 1, P_COLS, P_ROWS, &buf, &info) != 0) {
    m_poperrmsg(200);
    return -2;
  }
  const char *argv[] = {path, nullptr};
  p_window(1, 1, P_COLS, P_ROWS);
  p_textattr(7);
  p_clrscr();
  int ran = p_runinterm(argv, dir);
  *e = errno;
  p_redrawall();
  m_restorescreen(1, 1, P_COLS, P_ROWS, buf, &info);
  return ran;
}

void f_tryscreen(void) {
  static hbtable tabs[F_MAXDBF];
  char hbmk2[F_HBPATH], dir[F_HBPATH];
  scrinfo *scr = u_scrptr;
  int n = 0;
  if (!t_begin(hbmk2, sizeof hbmk2, T_TOPIC) || !t_tables(scr, tabs, &n, 0, T_TOPIC)) return;
  if (!p_maketempdir(nullptr, "telarion-try", dir, sizeof dir)) {
    t_say("No temporary folder could be made in:", dir, strerror(errno));
    return;
  }
  char fmtname[16], title[40];
  snprintf(fmtname, sizeof fmtname, "%.8s.FMT", scr->name);
  snprintf(title, sizeof title, "Harbour: %.8s", scr->name);
  if (f_hbtrywrite(dir, fmtname, scr, tabs, n) != 0) {
    t_say("The program could not be written in:", dir, strerror(errno));
  } else if (t_compile(hbmk2, dir, F_HBPRG, scr, 1, title)) {
    /* the form is tried only when the compiler made it */
    char exe[F_HBPATH + 32];
    int e = 0, ran = t_run(dir, F_HBEXE, exe, sizeof exe, &e);
    if (ran == -1) {
      t_say("The compiled form could not be started:", exe, strerror(e));
    } else if (ran > 0) {
      /* a run-time error, or a signal (128 + its number) */
      char why[40];
      snprintf(why, sizeof why, "It ended with status %d.", ran);
      t_say("The compiled form failed:", exe, why);
    } else if (ran == 0) {
      t_status("Tried with ", hbmk2);
    }
  }
  p_removetree(dir);
}

/* the program of Try App and its executable in the private folder */
#define T_APPPRG "tlrapp.prg"
#define T_APPEXE "tlrapp"

/* what stopped the application, as it wrote it; 0 when it wrote nothing */
static int t_why(const char *dir, char *out, int cap) {
  char path[F_HBPATH + 32];
  t_path(path, sizeof path, dir, F_APPWHY);
  FILE *fp = p_fopen(path, "rb");
  if (!fp) return 0;
  size_t n = fread(out, 1, (size_t)cap - 1, fp);
  fclose(fp);
  out[n] = '\0';
  for (char *c = out; *c; c++)
    if ((unsigned char)*c < ' ') *c = ' ';
  return 1;
}

/* text as the lines of a message box: broken at blanks, at most five */
static void t_box(char *out, int cap, const char *text) {
  t_nlines = 0;
  t_add(text, 2);
  out[0] = '\0';
  for (int i = 0; i < t_nlines && i < 5; i++) {
    size_t k = strlen(out);
    snprintf(out + k, (size_t)cap - k, "%s%.*s", i ? "\n\r" : "", T_WIDTH, t_lines[i]);
  }
}

/* Writes every screen in the Harbour dialect and the program of Try App
** into dir; 0 when all are written. */
static int t_writeapp(const char *dir, const appspec *apps) {
  char path[F_HBPATH + 32], bad[80];
  int fail = 0;
  for (int i = 0; i < apps->nscreens; i++) {
    char name[16];
    snprintf(name, sizeof name, "%.8s.FMT", apps->screens[i].name);
    t_path(path, sizeof path, dir, name);
    FILE *fp = p_fopen(path, "wb");
    if (!fp) return -1;
    f_fmtgen(fp, &apps->screens[i], F_HARBOUR, apps->codepage, nullptr);
    fail |= ferror(fp) != 0;
    fail |= fclose(fp) != 0;
  }
  t_path(path, sizeof path, dir, T_APPPRG);
  FILE *fp = p_fopen(path, "wb");
  if (!fp) return -1;
  fail |= f_appprog(fp, apps, bad, sizeof bad) != F_APPOK;
  fail |= ferror(fp) != 0;
  fail |= fclose(fp) != 0;
  return fail ? -1 : 0;
}

void f_tryapp(void) {
  static hbtable tabs[F_MAXDBF];
  char hbmk2[F_HBPATH], dir[F_HBPATH];
  if (!t_begin(hbmk2, sizeof hbmk2, T_APPTOPIC)) return;
  /* every table of every screen must be there to be copied */
  for (int i = 0; i < u_scrsdefined; i++) {
    int n = 0;
    if (!t_tables(&u_screens[i], tabs, &n, 1, T_APPTOPIC)) return;
  }
  if (!p_maketempdir(nullptr, "telarion-app", dir, sizeof dir)) {
    t_say("No temporary folder could be made in:", dir, strerror(errno));
    return;
  }
  appspec apps = {u_tlrfname, u_screens, u_scrsdefined, u_codepage, dir, 1};
  if (t_writeapp(dir, &apps) != 0) {
    t_say("The program could not be written in:", dir, strerror(errno));
    p_removetree(dir);
    return;
  }
  if (!t_compile(hbmk2, dir, T_APPPRG, u_screens, u_scrsdefined, "Harbour: the application")) {
    p_removetree(dir);
    return;
  }
  char exe[F_HBPATH + 32], why[240];
  int e = 0, ran = t_run(dir, T_APPEXE, exe, sizeof exe, &e);
  /* the folder goes before anything waits for a key */
  int wrote = ran >= 0 && t_why(dir, why, sizeof why);
  p_removetree(dir);
  if (ran == -1) {
    t_say("The compiled application could not be started:", exe, strerror(e));
  } else if (wrote) {
    char msg[5 * (T_WIDTH + 2) + 1];
    t_box(msg, sizeof msg, why);
    w_popmsg(msg, u_def.errattr, T_APPTOPIC);
  } else if (ran > 0) {
    char msg[64];
    snprintf(msg, sizeof msg, "The application ended with code %d.", ran);
    w_popmsg(msg, u_def.errattr, T_APPTOPIC);
  } else if (ran == 0) {
    t_status("The application ended.", "");
  }
}
