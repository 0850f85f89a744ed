/*
** design.h
** The design loop and its keys: cursor keys, typing and deleting on the
** canvas, undo and redo.
*/
#ifndef cmd_design_h
#define cmd_design_h

[[noreturn]] void s_design(void);
/* one turn of the design loop (s_design repeats it forever) */
void s_designturn(void);
/* a cursor key: 1 when key moved the cursor (designmode 1, the loop's:
** Enter on free ground goes to the start of the next row) */
int s_cursorkey(int key, int designmode);
void s_typechar(int ch);
void s_delchar(void);
/* start of a turn of the design loop: the command begun before ends
** (s_undoclose), and what the history has to say is shown */
void s_undoturn(void);
/* Ctrl-Z and Ctrl-Y */
void s_undo(void);
void s_redo(void);

#endif
