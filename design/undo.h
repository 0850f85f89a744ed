/*
** undo.h
** Undo and redo of design edits.  A command that may change the design
** calls s_undobegin when it starts; the design loop ends the command at
** the start of its next turn (s_undoturn), and a step is kept only when
** the design really changed.  A step holds the changed page (or the
** pages, or the screen, that the command changed) before and after, and
** where the user was; never a copy of the whole project.
*/
#ifndef undo_h
#define undo_h

#include <stddef.h>

#include "design/model.h"

/* what a command may change, and so what s_undobegin looks at */
#define S_UPAGE 0   /* the current page */
#define S_UTYPE 1   /* the current page; typed characters on one row join */
#define S_USCREEN 2 /* the pages of the current screen: insert, delete, rename fields */
#define S_UNEWSCR 3 /* a screen added at the end of the table */
#define S_UDELSCR 4 /* the current screen deleted */
#define S_UIMPORT 5 /* a screen added, or an existing one replaced */
#define S_UHEADER 6 /* the names, comment and generation options of the current screen */

/* most steps kept; beyond S_UKEEP steps the oldest also go while the
** steps hold more than S_UMAXBYTES */
#define S_UMAXSTEPS 500
#define S_UKEEP 100
#define S_UMAXBYTES (8L * 1024 * 1024)

/* A command starts: what (a text that lasts, and name, when given)
** describe it in the messages.  Called only by a command that the loop or
** the menus start, never by one that another command calls, since it ends
** the command begun before. */
void s_undobegin(int kind, const char *what, const char *name = nullptr);
/* names what the command running works on, for its description */
void s_undoname(const char *name);
/* the command has ended: keeps a step when it changed the design */
void s_undoflush(void);
/* start of a turn of the design loop: the command begun before ends */
void s_undoclose(void);
/* Undoes (forward 0) or redoes (forward 1) the step at hand: 1 when
** done, the user back where the step puts them and the canvas expanded;
** 0 when there was none or it could not be (the message says why) */
int s_undostep(int forward);
/* what the history has to say since it was last asked (a step undone or
** redone, or none kept for want of memory), or null; the command floor
** shows it */
const char *s_undotakemsg(void);
/* empties the history (a project read or cleared) */
void s_undoclear(void);
/* a screen's pages are about to be freed */
void s_undofreeing(const scrinfo *scr);
/* off: commands change the design without keeping steps */
void s_undorecording(int on);
int s_undocount(void);
int s_redocount(void);
/* bytes held by the kept steps */
long s_undobytes(void);
/* frees the history; back to the start-up state */
void s_resetundo(void);

#endif
