/*
** file.h
** Checked opening of files on the user's behalf, the fatal stop of a
** project read, and the status window of the file readers.
*/
#ifndef file_h
#define file_h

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
int f_saveend(p_saving *sv, int bad, const char *shown);
/* The rule of project names and of screen names that come from files:
** 1 to 8 characters that the screen-name rule allows (no blank, no
** slash, backslash or dot, ...) and no control character, so that the
** name makes a file name of the current directory and one word of the
** pick file. */
int f_nameok(const char *name);
[[noreturn]] void f_abort(void);
/* Draws the status window of a file reader (frame on columns 15..65,
** lines 2..8 in infoattr, titled) and leaves the output window on its
** text area, columns 17..62, lines 3..6, in infoattr.  The caller has
** saved the area with m_savescreen(15, 2, 65, 8, ...). */
void f_drawstatus(const char *title);
/* Flushes and closes a written file and reports whether every write,
** the flush and the close succeeded: 0 when all went well. */
int f_closechecked(FILE *fp);

#endif
