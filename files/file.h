/*
** file.h
** The name rule of projects and of screen names from files, names from
** files as they are printed, and the checked close of a written file.
*/
#ifndef file_h
#define file_h

#include <stddef.h>
#include <stdio.h>

/* The rule of project names and of screen names that come from files:
** 1 to 8 characters that the screen-name rule allows (no blank, no
** slash, backslash or dot, ...) and no control character, so that the
** name makes a file name of the current directory and one word of the
** pick file. */
int f_nameok(const char *name);
/* A name that comes from a file as it is printed and logged: the UTF-8
** of its bytes in the project's code page, with C0 control bytes, DEL
** and bytes the page leaves undefined written as \xNN, so that no byte
** of a hostile file reaches a terminal raw.  out (size > 0) is always
** terminated; what does not fit is left out whole, never half a
** character. */
void f_shownname(char *out, size_t size, const char *name);
/* Flushes and closes a written file and reports whether every write,
** the flush and the close succeeded: 0 when all went well, else errno
** tells the first failure. */
int f_closechecked(FILE *fp);
/* The log of a reader, NAME.ERR: f_logopen opens name for writing (an
** existing file whose name differs only in letter case is the one
** opened; real gets its name), never anything but a regular file; null,
** with *why the reason, when it cannot be made.  f_logclose closes it:
** 0 when all of it reached the file, else 1, *why the reason, and the
** file removed, so that no empty or partial log is ever left. */
FILE *f_logopen(const char *name, char *real, size_t cap, const char **why);
int f_logclose(FILE *fp, const char *real, const char **why);

#endif
