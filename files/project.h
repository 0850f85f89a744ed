/*
** project.h
** The project file (.TLF): tagged binary items, read, write, clear.
*/
#ifndef project_h
#define project_h

#include <stdio.h>

#define F_TLFSIG "TELAR V2.00 TLF"

void f_readtlr(void);
void f_writetlr(void);
void f_writetlras(void);
void f_clearall(void);
void f_deldefs(void);
/* Reads a project file's contents, showing its progress in the status
** window (and error 140 for a wrong signature).  log may be null: the
** reports then go to the status window.  Nonzero when anything was
** reported. */
int f_readproject(FILE *fp, FILE *log);
/* how the last f_readproject ended: 0 the file was read whole,
** F_READSIG refused for its signature, F_READCUT the file ended before
** the end mark of its list of screens, F_READNOMEM the read stopped for
** want of memory (which m_nomem still tells; nothing was shown),
** F_READTWICE a list came twice, the second was not read (and reported) */
#define F_READSIG 2
#define F_READCUT 1
#define F_READNOMEM 3
#define F_READTWICE 4
int f_readbad(void);
/* the project of that name could not be read from its file: the next
** save under that name asks before replacing the file */
void f_markunread(const char *name);
/* Ends the session of a project read as the read ended: a file refused
** for its signature leaves an empty log (its message has been shown); a
** read short of memory says so once the window is gone; any other ends
** with f_sessionend(ss, reported, plain, waitplain). */
struct f_session;
void f_readsessionend(struct f_session *ss, int reported, const char *plain, int waitplain);
/* the project module's own state back to start-up */
void f_resetproject(void);
/* 0 when every byte was written */
int f_writeproject(FILE *fp);

#endif
