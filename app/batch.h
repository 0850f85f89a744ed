/*
** batch.h
** The command line: generating the format files of a project from a
** shell, the usage text and the version.
*/
#ifndef batch_h
#define batch_h

#include <stdio.h>

/* Acts on the command line.  Returns -1 when there are no arguments (the
** interactive program starts), otherwise the exit code: 0 done, 1 a read
** or write failed, 2 bad arguments.  Output goes to out, warnings and
** errors to err; the terminal is never touched. */
int main_batch(int argc, char **argv, FILE *out, FILE *err);
/* Reads PROJECT (.TLF added when it has no extension) as File Read does,
** the warnings on err and in PROJECT.ERR; 0 when it was read whole. */
int main_batchread(const char *project, FILE *err);

#endif
