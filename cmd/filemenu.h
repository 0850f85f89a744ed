/*
** filemenu.h
** The File menu: Read TLF, Write TLF, Write As, Gen FMT, Gen All FMT,
** Import FMT, Import Text and Clear All, and the project read through the
** status window that Read TLF and the pick file share.
*/
#ifndef filemenu_h
#define filemenu_h

#include <stdio.h>

#include "files/fmtgen.h"

struct f_session;

void f_readtlr(void);
void f_writetlr(void);
/* F2's save, the name asked for while the project has none: 1 when the
** project was written, 0 when not (the reason shown, or the name
** prompt left with Esc) */
int f_saveproject(void);
void f_writetlras(void);
void f_clearall(void);
/* Reads a project file's contents (f_loadproject), showing its progress
** in the status window, and error 140 for a wrong signature.  log may be
** null: the reports then go to the status window.  Nonzero when anything
** was reported. */
int f_readproject(FILE *fp, FILE *log);
/* Ends the session of a project read as the read ended: a file refused
** for its signature leaves an empty log (its message has been shown); a
** read short of memory says so once the window is gone; any other ends
** with f_sessionend(ss, reported, plain, waitplain). */
void f_readsessionend(struct f_session *ss, int reported, const char *plain, int waitplain);
/* The text form fname, open on fp (which is closed here), checked whole
** into bin: the stream of its binary form, which f_readproject takes and
** f_tltclose ends.  Null when it was refused; the read's session ss has
** then ended, and the message said the line and what is wrong with it,
** the want of memory or the read error. */
struct f_tltbin;
FILE *f_readtext(FILE *fp, struct f_tltbin *bin, const char *fname, struct f_session *ss);
/* The format file of scr as it is being edited: the page being edited
** stored first, then f_fmtgen in the project's code page, in scr's
** dialect or a chosen one; count (may be null) gets what was written.
** -1, with nothing written, when that page cannot be stored for want of
** memory; else 0. */
int f_fmtscreen(FILE *fp, scrinfo *scr);
int f_fmtscreenas(FILE *fp, scrinfo *scr, int dialect, fmtcount *count);
/* the current screen's NAME.FMT; every screen's; a failed write is
** reported in a message box */
void f_genfmt(void);
void f_genfmtall(void);
/* Page/Scr, Gen App: every screen's file in the Harbour dialect and
** PROJECT.PRG, the program around them */
void f_genapp(void);
/* asks for a format file and reads it into a screen of its name */
void f_importfmt(void);
/* forgets the name of the previous import */
void f_resetimport(void);
/* asks for a text file and puts it on the page as background text */
void s_importtext(void);

#endif
