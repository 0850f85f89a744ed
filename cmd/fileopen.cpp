/*
** fileopen.cpp
** Opening files on the user's behalf: the name checked (directory,
** permission, the overwrite question) and what is wrong shown; and the
** status window of the readers with the log beside it.
*/
#include "cmd/fileopen.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "design/config.h"
#include "files/file.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/misc.h"
#include "ui/window.h"

#define F_PATHMAX 1024

/* Wanted access: writing when the mode begins with 'w' or 'a' or has '+'
** as its second character; reading otherwise. */
static int wantswrite(const char *mode) {
  return mode[0] == 'w' || mode[0] == 'a' || (mode[0] && mode[1] == '+');
}

int f_checkopenas(char *path, const char *mode, int ask, char *name,
                  size_t namesize) {
  int write = wantswrite(mode);
  /* DOS names are case-blind: an existing file whose name differs only in
  ** letter case is the file meant, for writing as for reading, so that a
  ** save never puts a second copy beside it */
  p_resolvename(path, name, namesize);
  int exists = p_fileexists(name);
  /* a directory, FIFO, device or socket is no file to read or to write:
  ** opening it could hang or replace what is not a file */
  if (exists && !p_fileregular(name)) {
    m_poperrmsg(120);
    return 0;
  }
  if (!exists) {
    const char *slash = strrchr(path, '/');
    if (slash && slash != path) {
      char dir[F_PATHMAX];
      size_t n = (size_t)(slash - path);
      if (n >= sizeof dir) n = sizeof dir - 1;
      memcpy(dir, path, n);
      dir[n] = '\0';
      char found[F_PATHMAX];
      p_resolvename(dir, found, sizeof found);
      if (!p_direxists(found)) {
        m_poperrmsg(110);
        return 0;
      }
    }
    if (!write) {
      m_poperrmsg(130);
      return 0;
    }
  } else if (write) {
    if (!p_filewritable(name)) {
      m_poperrmsg(100);
      return 0;
    }
    if (ask) {
      int sel = 1;
      int key = m_popfewchoices("File exists. Overwrite ?", m_noyes, &sel, 0);
      if (key == 27 || sel != 1) return 0;
    }
  }
  return 1;
}

FILE *f_dosfopenas(char *path, const char *mode, int ask, char *name, size_t namesize) {
  if (!f_checkopenas(path, mode, ask, name, namesize)) return nullptr;
  FILE *fp = p_fopen(name, mode);
  if (!fp) m_poperrmsg(120);
  return fp;
}

FILE *f_dosfopen(char *path, const char *mode, int ask) {
  char name[F_PATHMAX];
  return f_dosfopenas(path, mode, ask, name, sizeof name);
}

FILE *f_savebegin(char *path, int ask, p_saving *sv) { return f_savebeginkept(path, ask, nullptr, sv); }

FILE *f_savebeginkept(char *path, int ask, const char *bak, p_saving *sv) {
  char real[F_PATHMAX];
  if (!f_checkopenas(path, "wb", ask, real, sizeof real)) return nullptr;
  FILE *fp = p_savebeginkept(real, bak, sv);
  if (fp) return fp;
  if (sv->unsafelink)
    w_popmsg("Link not followed: it is another user's,\n\rin a folder that everyone may write.",
             u_def.errattr, 0);
  else if (errno == ELOOP)
    w_popmsg("Too many levels of symbolic links.", u_def.errattr, 0);
  else if (errno == ENOENT)
    m_poperrmsg(110);
  else
    m_poperrmsg(120);
  return nullptr;
}

int f_saveend(p_saving *sv, int bad, const char *shown) {
  if (p_saveend(sv, bad) == 0) return 0;
  char msg[120];
  /* the old file is said to be damaged only when bytes of the new one
  ** really reached it */
  snprintf(msg, sizeof msg, sv->damaged ? "Error writing file '%.40s'.\n\rThe file may be damaged."
                                        : "Error writing file '%.40s'.",
           shown);
  w_popmsg(msg, u_def.errattr, 0);
  return 1;
}

/* the status window of the file readers: its frame's columns and lines */
#define F_STLEFT 15
#define F_STTOP 2
#define F_STRIGHT 65
#define F_STBOTTOM 8

void f_drawstatus(const char *title) {
  int l = F_STLEFT + w_cx(), t = F_STTOP + w_cy(), r = F_STRIGHT + w_cx(), b = F_STBOTTOM + w_cy();
  p_window(1, 1, p_cols(), p_rows());
  w_drawbox(l, t, r, b, 1, 1, u_def.infoattr, title);
  /* the whole inside of the frame in the window's colour, not only the
  ** text area, so nothing of the screen below shows through its margins */
  p_window(l + 1, t + 1, r - 2, b - 2);
  p_textattr(u_def.infoattr);
  p_clrscr();
  p_window(l + 2, t + 1, r - 3, b - 2);
}

int f_sessionbegin(f_session *s) {
  s->log = nullptr;
  s->base[0] = '\0';
  s->logname[0] = '\0';
  s->why[0] = '\0';
  s->left = F_STLEFT + w_cx();
  s->top = F_STTOP + w_cy();
  if (m_savescreen(s->left, s->top, s->left + F_STRIGHT - F_STLEFT,
                   s->top + F_STBOTTOM - F_STTOP, &s->save, &s->ti)) {
    m_poperrmsg(200);
    return 1;
  }
  return 0;
}

FILE *f_sessionlog(f_session *s, const char *base) {
  snprintf(s->base, sizeof s->base, "%s", base);
  char errname[sizeof s->base + 4];
  snprintf(errname, sizeof errname, "%s.ERR", s->base);
  p_cputs("Opening error log file...\r\n");
  const char *why = "";
  s->log = f_logopen(errname, s->logname, sizeof s->logname, &why);
  if (!s->log) {
    char msg[160];
    snprintf(msg, sizeof msg, "Log file '%.12s' cannot be made:\n\r%.60s", errname, why);
    w_popmsg(msg, u_def.errattr, 0);
  }
  return s->log;
}

/* what lay under the status window, put back where it was saved */
static void restore(f_session *s) {
  m_restorescreen(s->left, s->top, s->left + F_STRIGHT - F_STLEFT,
                  s->top + F_STBOTTOM - F_STTOP, s->save, &s->ti);
}

/* the log closed; removed when it holds nothing worth keeping, or when
** it could not be written whole (s->why then says why) */
static void closelog(f_session *s, int keep) {
  if (!s->log) return;
  FILE *fp = s->log;
  s->log = nullptr;
  const char *why = "";
  if (f_logclose(fp, s->logname, &why) != 0) {
    if (keep) snprintf(s->why, sizeof s->why, "%s", why);
  } else if (!keep) {
    p_remove(s->logname);
  }
}

void f_sessionend(f_session *s, int reported, const char *plain, int waitplain) {
  int logged = s->log != nullptr;
  closelog(s, reported);
  if (reported) {
    if (s->why[0])
      p_cprintf("Log file '%s.ERR' could not be written:\r\n%s\r\nDone. Press any key...", s->base,
                s->why);
    else if (logged)
      p_cprintf("Done. See '%s.ERR' for warnings...", s->base);
    else
      p_cputs("Done. Press any key...");
  } else {
    p_cputs(plain);
  }
  /* any key ends the wait, F1 included: the window offers no help */
  if (reported || waitplain) w_getch(-1, W_MNONE);
  restore(s);
}

void f_sessionquit(f_session *s) {
  closelog(s, 0);
  restore(s);
}
