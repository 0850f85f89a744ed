/*
** fileopen.h
** Opening files on the user's behalf, with the reason shown when a file
** cannot be opened, and the status window in which a reader's progress
** is shown while a command reads a file.
*/
#ifndef fileopen_h
#define fileopen_h

#include <stddef.h>
#include <stdio.h>

#include "platform/platform.h"

/* Opens path with mode after checking the name; shows what is wrong and
** returns null when it cannot.  ask: ask before overwriting. */
FILE *f_dosfopen(char *path, const char *mode, int ask);
/* The checks of f_dosfopen without the opening: 1 when path may be
** opened with mode (the overwrite question, if asked, was answered Yes),
** 0 when the reason has been shown or the overwrite was declined.  name
** gets the name to open: an existing file whose name differs from path
** only in letter case, else path itself. */
int f_checkopenas(char *path, const char *mode, int ask, char *name,
                  size_t namesize);
/* f_dosfopen that also gives the name opened (see f_checkopenas) */
FILE *f_dosfopenas(char *path, const char *mode, int ask, char *name, size_t namesize);
/* Saving a file safely (p_savebegin): the checks of f_dosfopen for
** writing, then a stream for the new content; null when the reason has
** been shown or the overwrite was declined.  f_saveend finishes the save
** (abandons it when bad is nonzero) and shows "Error writing file '%s'."
** with shown when it failed: 0 when the file holds the new content. */
FILE *f_savebegin(char *path, int ask, p_saving *sv);
/* the same for a file whose old content may be kept as path + bak
** (p_savebeginkept) */
FILE *f_savebeginkept(char *path, int ask, const char *bak, p_saving *sv);
int f_saveend(p_saving *sv, int bad, const char *shown);
/* Draws the status window of a file reader (frame on columns 15..65,
** lines 2..8 in infoattr, titled; centred on a larger console, see
** w_cx) and leaves the output window on its text area, columns 17..62,
** lines 3..6, in infoattr.  The caller has saved the area
** (f_sessionbegin). */
void f_drawstatus(const char *title);

/* The frame of a reader that shows its progress in the status window and
** writes its warnings to a log named after the file read (NAME.ERR):
**   f_sessionbegin   saves the area of the window (error 200 and 1 when
**                    memory is short, else 0);
**   f_drawstatus     draws the window;
**   f_sessionlog     "Opening error log file..." and the log, which may
**                    be null: a log that cannot be made is said so, with
**                    the reason, and stops nothing;
**   f_sessionend     closes the log, removes it when nothing was
**                    reported, says "Done. See 'NAME.ERR' for
**                    warnings..." (or, without a log, "Done. Press any
**                    key...", after the reason when the log could not be
**                    written, which is then removed) and waits for a key;
**                    with nothing reported it says plain and waits only
**                    when waitplain is set; then restores the area;
**   f_sessionquit    closes and removes the log, restores the area, says
**                    nothing. */
typedef struct f_session {
  unsigned char *save;
  int left, top;      /* where the status window stands */
  p_textinfo ti;
  FILE *log;
  char base[64];      /* NAME of the done message */
  char logname[1024]; /* the log file actually opened */
  char why[80];       /* why the log could not be written, or "" */
} f_session;

int f_sessionbegin(f_session *s);
FILE *f_sessionlog(f_session *s, const char *base);
void f_sessionend(f_session *s, int reported, const char *plain, int waitplain);
void f_sessionquit(f_session *s);

#endif
