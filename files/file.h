/*
** file.h
** Checked opening of files on the user's behalf, the fatal stop of a
** project read, and the status window of the file readers.
*/
#ifndef file_h
#define file_h

#include <stddef.h>
#include <stdio.h>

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
