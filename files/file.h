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
** the flush and the close succeeded: 0 when all went well. */
int f_closechecked(FILE *fp);

#endif
