/*
** project.h
** The project file (.TLF): tagged binary items, read, write, clear.
*/
#ifndef project_h
#define project_h

#include <stddef.h>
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
** want of memory (which m_nomem still tells; nothing was shown) */
#define F_READSIG 2
#define F_READCUT 1
#define F_READNOMEM 3
int f_readbad(void);
/* how many database records of the last f_readproject named a table that
** could not be read (and so are not in the model) */
int f_readlostdbs(void);
/* the project file fname (NAME.TLF or NAME.TLT) could not be read: the
** next save to it asks before replacing it */
void f_markunread(const char *fname);
/* the project's file: u_tlrfname with the extension of its form */
void f_projfile(char *out, size_t size);
/* Tells why a text form could not be read (st from f_tltparse; nothing
** when it is F_TLTOK): the line and what is wrong with it, or the want of
** memory, or the read error.  1 when it told something. */
struct f_tltbad;
int f_tltrefused(const char *fname, int st, const struct f_tltbad *bad);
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
