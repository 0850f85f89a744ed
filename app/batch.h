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
/* The work of --gen on the model as it stands (main_batch has reset it
** and read the configuration): dialect -1 keeps each screen's, dir may
** be null.  0 done, 1 a read or write failed or memory ran out. */
int main_gen(const char *project, int dialect, const char *dir, FILE *out, FILE *err);
/* The start of a run from the shell: every global reset, TELAR.CFG read
** (what it did not understand printed on err), the console cells that
** the readers write kept in memory. */
void main_batchstart(FILE *err);
/* The read of main_gen: PROJECT (.TLF added when it has no extension)
** read as File Read reads it, the warnings on err and in PROJECT.ERR;
** 0 when it was read whole. */
int main_batchread(const char *project, FILE *err);

#endif
