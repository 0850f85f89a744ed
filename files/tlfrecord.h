/*
** tlfrecord.h
** The records of a project file read into the model and written from
** it.  Nothing here draws: the lines that tell the user how the read goes
** are handed to a function of the caller's.
*/
#ifndef tlfrecord_h
#define tlfrecord_h

#include <stdio.h>

/* shows a line of the read's progress (text with its "\r\n") */
typedef void (*f_tlfshow)(const char *text);

/* Reads a project from fp into the model.  Reports go to log, or when
** log is null to show; show may be null (the lines go nowhere).  *bad
** gets 0 when the file was read whole, F_READSIG when its signature was
** refused (nothing else was read), F_READCUT when it ended before the
** end mark of its list of screens (a file is whole only then),
** F_READNOMEM when a record could not be allocated (the read stops
** there; nothing is drawn), F_READTWICE when a list came a second time
** (reported and skipped, the first kept).  *lostdbs (when lostdbs is not
** null) gets the number of database records whose table could not be
** read, which the model does not hold.  Returns nonzero when anything was
** reported or the signature was refused. */
int f_tlfreadproject(FILE *fp, FILE *log, f_tlfshow show, int *bad, int *lostdbs);

#endif
