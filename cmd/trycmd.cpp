/*
** trycmd.cpp
** Try Screen (F9): the current screen generated for Harbour with a small
** program around it, compiled in a private folder and run in the whole
** terminal; the compiler's messages in a window that scrolls.  The
** folder goes when the command ends, the user's tables are only read.
*/
#include "cmd/trycmd.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "design/alloc.h"
#include "design/config.h"
#include "design/model.h"
#include "files/fmtgen.h"
#include "files/hbtry.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "ui/window.h"

#define T_TOPIC 430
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
  const int left = 2, top = 2, right = 79, bottom = 24;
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
    p_window(1, 1, P_COLS, P_ROWS);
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
** was written for; first what came of the compile, when it is not said
** by the messages (head, or null) */
static void t_errors(const char *dir, const char *fmtname, const scrinfo *scr,
                     const char *hbmk2, const char *head) {
  static hbmsg msgs[64];
  char log[F_HBPATH + 32], fmt[F_HBPATH + 32], line[F_HBPATH + 512];
  snprintf(log, sizeof log, "%s/%s", dir, F_HBLOG);
  snprintf(fmt, sizeof fmt, "%s/%s", dir, fmtname);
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
      char stmt[1024], where[128];
      int r = strcasecmp(m->file, fmtname) == 0
                  ? f_hbwhere(fmt, m->line, scr, stmt, sizeof stmt, where, sizeof where)
                  : 0;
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
  char title[40];
  snprintf(title, sizeof title, "Harbour: %.8s", scr->name);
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

void f_tryscreen(void) {
  static hbtable tabs[F_MAXDBF];
  char hbmk2[F_HBPATH], bad[F_HBPATH], dir[F_HBPATH];
  scrinfo *scr = u_scrptr;
  if (!f_hbfind(hbmk2, sizeof hbmk2)) {
    w_popmsg(f_hbnone, u_def.errattr, T_TOPIC);
    return;
  }
  /* the program is made of what the pages hold: the page being edited
  ** is stored first */
  s_compressscreen();
  if (u_canvasdirty) {
    m_poperrmsg(200);
    return;
  }
  int n = 0;
  int r = f_hbtables(scr, 1, tabs, &n, bad, sizeof bad);
  if (r == F_HBUNDEFINED) {
    char msg[120];
    snprintf(msg, sizeof msg, "The screen names the database %.8s,\n\rwhich is not defined.",
             bad);
    w_popmsg(msg, u_def.errattr, T_TOPIC);
    return;
  }
  if (r == F_HBNOFILE) {
    t_say("The table is not there:", bad);
    return;
  }
  if (!p_maketempdir(nullptr, "telarion-try", dir, sizeof dir)) {
    t_say("No temporary folder could be made in:", dir, strerror(errno));
    return;
  }
  char fmtname[16];
  snprintf(fmtname, sizeof fmtname, "%.8s.FMT", scr->name);
  if (f_hbtrywrite(dir, fmtname, scr, tabs, n) != 0) {
    t_say("The program could not be written in:", dir, strerror(errno));
    p_removetree(dir);
    return;
  }
  t_status("Compiling: ", hbmk2);
  p_refresh();
  /* the form is tried only when the compiler made it */
  int rc = f_hbcompile(hbmk2, dir, F_HBPRG);
  w_updatestatus(W_STALL);
  if (rc == -1) {
    t_say("This Harbour compiler could not be started:", hbmk2, strerror(errno));
  } else if (rc == F_HBNOPROG) {
    t_errors(dir, fmtname, scr, hbmk2, "It ended with status 0 but made no program.");
  } else if (rc != 0) {
    t_errors(dir, fmtname, scr, hbmk2, nullptr);
  } else {
    /* the form has the whole terminal, as a shell has */
    unsigned char *buf;
    p_textinfo info;
    if (m_savescreen(1, 1, P_COLS, P_ROWS, &buf, &info) != 0) {
      m_poperrmsg(200);
    } else {
      char exe[F_HBPATH + 32];
      t_path(exe, sizeof exe, dir, F_HBEXE);
      const char *argv[] = {exe, nullptr};
      p_window(1, 1, P_COLS, P_ROWS);
      p_textattr(7);
      p_clrscr();
      int ran = p_runinterm(argv, dir);
      int e = errno;
      p_redrawall();
      m_restorescreen(1, 1, P_COLS, P_ROWS, buf, &info);
      if (ran < 0) {
        t_say("The compiled form could not be started:", exe, strerror(e));
      } else if (ran != 0) {
        /* a run-time error, or a signal (128 + its number) */
        char why[40];
        snprintf(why, sizeof why, "It ended with status %d.", ran);
        t_say("The compiled form failed:", exe, why);
      } else {
        t_status("Tried with ", hbmk2);
      }
    }
  }
  p_removetree(dir);
}
