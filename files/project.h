/*
** project.h
** The project file (NAME.TLF, or NAME.TLT in the text form of tlt.h): the
** read into the model and how it ended, the write, the project back to
** empty.  Nothing here draws; the
** commands that read and write projects are in cmd/filemenu.h.
*/
#ifndef project_h
#define project_h

#include <stdio.h>

#include "files/tlfrecord.h"

#define F_TLFSIG "TELAR V2.00 TLF"

/* the project back to empty: no databases but M, DEFAULT alone, one
** empty NONAME screen, the project unnamed and unchanged */
void f_deldefs(void);
/* Reads a project file's contents into the model; the lines of its
** progress go to show (may be null), its reports to log, or to show when
** log is null.  Nonzero when anything was reported or the signature was
** refused; f_readbad then tells how the read ended. */
int f_loadproject(FILE *fp, FILE *log, f_tlfshow show);
/* how the last read ended: 0 the file was read whole, F_READSIG refused
** for its signature (nothing was read, nothing shown), F_READCUT the file
** ended before the end mark of its list of screens, F_READNOMEM the read
** stopped for want of memory (which m_nomem still tells; nothing was
** shown), F_READTWICE a list came twice, the second was not read (and
** reported) */
#define F_READSIG 2
#define F_READCUT 1
#define F_READNOMEM 3
#define F_READTWICE 4
int f_readbad(void);
/* how many database records of the last read named a table that could
** not be read (and so are not in the model) */
int f_readlostdbs(void);
/* the project file fname (NAME.TLF or NAME.TLT) could not be read: the
** next save to it asks before replacing it ("" forgets it) */
void f_markunread(const char *fname);
/* 1 when fname (case-blind) is the project file marked unread */
int f_isunread(const char *fname);
/* the project's file: u_tlrfname with the extension of its form */
void f_projfile(char *out, size_t size);
/* the project module's own state back to start-up */
void f_resetproject(void);
/* 0 when every byte was written */
int f_writeproject(FILE *fp);

#endif
