/*
** menutab.cpp
** The menu table: the titles of the menu bar and the entries of their
** pull-downs, each with its help line, the predicate that enables it,
** its help topic, its hot key and its command.  Every command of the
** program is reached from here; the bar and the pull-downs that show the
** table are ui/menu.cpp's.
*/
#include "cmd/menutab.h"

#include "cmd/dbfmenu.h"
#include "cmd/fieldcmd.h"
#include "cmd/filemenu.h"
#include "cmd/genopts.h"
#include "cmd/pagescr.h"
#include "cmd/paint.h"
#include "cmd/sysmenu.h"
#include "cmd/trycmd.h"
#include "design/block.h"
#include "design/pages.h"
#include "platform/keycodes.h"
#include "ui/keys.h"

/* a separator line; it can never be chosen */
#define SEP {"-", nullptr, w_neverok, 0, 0, nullptr}
// The pull-down arrays carry no count, so each one must close with this row, whose empty label
// tells it apart from the "-" of SEP. Both pair a null command with w_neverok; keep that pairing
// in new rows, because an enabled row needs a command to call.
#define END {"", nullptr, w_neverok, 0, 0, nullptr}

// The five static arrays hold the pull-downs and are reached only through c_menubar, which
// c_installmenu passes to the menu bar. In a label, ~ stands before the letter that picks the
// entry, and these letters differ within each pull-down. The key shown at the right of a label is
// plain text, while the key code further on is a separate value, so a changed hot key must be
// edited in both; 0 means no hot key. Labels are padded with blanks to one width per pull-down,
// not counting the ~, here ten characters.
static menuitem sysitems[] = {
  {"~About     ", "Information about the Telarion program.", w_alwaysok, 5, 0,
   m_about},
  {"~Core Left ", "Display the ammount of free memory available for program data.",
   w_alwaysok, 210, 0, m_coreleft},
  {"Code ~Page ", "Choose the code page of the project's text: the letters it can hold.",
   w_alwaysok, 440, 0, m_codepage},
  {"~DOS Shell ", "Suspend Telarion temporarily and go to the DOS prompt.",
   w_alwaysok, 5, 0, m_shell},
  {"~Quit Alt-X", "Quit Telarion and go back to the DOS prompt.", w_alwaysok, 5,
   K_ALTX, m_quit},
  END};

// Key names are shortened in the labels: * is Shift, ^ is Ctrl and @ is Alt, so "*F2" goes with
// K_SHIFTF2 and "^F2" with K_CTRLF2. A key code may stand in one row only, since the same hot key
// on two entries could not tell their commands apart. Apart from the ~, labels here are thirteen
// characters wide.
static menuitem fileitems[] = {
  {"~Read TLF  *F2", "Restore the complete state of the program from Telarion file.",
   w_alwaysok, 30, K_SHIFTF2, f_readtlr},
  {"~Write TLF  F2",
   "Save the complete state of the program to the current Telarion file.",
   w_alwaysok, 15, K_F2, f_writetlr},
  {"Write A~s  ^F2", "Save the complete state of the program to a new Telarion file.",
   w_alwaysok, 15, K_CTRLF2, f_writetlras},
  SEP,
  {"~Gen FMT    ^F", "Generate .FMT file for the current screen.", w_alwaysok, 110,
   K_CTRLF, f_genfmt},
  {"Gen ~All FMT  ", "Generate .FMT files for all screens defined.", w_alwaysok,
   110, 0, f_genfmtall},
  {"~Import FMT   ",
   "Create a new data entry screen and import screen definition from .FMT File.",
   w_alwaysok, 290, 0, f_importfmt},
  SEP,
  {"Gen ~Usage Rep", "Generate usage report for all database fields and screens.",
   w_neverok, 410, 0, nullptr},
  {"Import ~Text  ", "Import text from a text file as screen background.",
   w_alwaysok, 400, 0, s_importtext},
  {"~Clear All    ", "Clear all database and screen definitions from memory.",
   w_alwaysok, 220, 0, f_clearall},
  END};

// Several predicates depend on the state of the design: moving, editing and deleting a field need
// s_cursoronfld, while Get Field is open at all times because it brings a new field in. The help
// lines of those three name Space, Enter and Del, yet their key code is 0: these keys are not hot
// keys of the menu. The letters run short here, so some ~ marks stand inside a word, as in "D~el
// Memory" beside "~Del DBF".
static menuitem dbfitems[] = {
  {"~Read DBF  ^F3", "Open a new database file and read in field definitions from it.",
   f_dbopenok, 350, K_CTRLF3, f_readdbfile},
  {"~Sel DBF   *F3", "Select the current database from already opened databases.",
   w_alwaysok, 330, K_SHIFTF3, f_seldbf},
  {"~Del DBF      ",
   "Clear the entire database definition for the specified database.", w_alwaysok,
   250, 0, f_deldbf},
  {"~Change DBF   ", "Change the name and/or path for the specified database.",
   w_alwaysok, 370, 0, f_changedbf},
  SEP,
  {"Def ~Mem   @F3", "Define a new memory variable.", f_defmemvarok, 170, K_ALTF3,
   f_defmemvar},
  {"D~el Memory   ", "Delete a previously defined memory variable.",
   f_delmemvarok, 170, 0, f_delmemvar},
  {"~Zap Memory   ", "Delete all currently defined memory variables.", w_alwaysok,
   170, 0, f_zapmem},
  {"Wr~ite Mem    ", "Write all memory variables to .MEM file.", w_neverok, 170, 0,
   nullptr},
  {"Re~ad Mem     ", "Read memory variables from a .MEM file.", w_neverok, 170, 0,
   nullptr},
  SEP,
  {"~Get Field  F3",
   "Get a field from the selected database file and place it on screen.",
   w_alwaysok, 320, K_F3, s_getfield},
  {"Move ~Field   ",
   "Move the field under the cursor (same as pressing spacebar on the field).",
   s_cursoronfld, 190, 0, s_movefield},
  {"Edi~t Field   ",
   "Edit definition for the field under the cursor (same as Enter on the field).",
   s_cursoronfld, 200, 0, s_editfield},
  {"De~l Field    ",
   "Delete the field under the cursor (same as pressing Del on the field).",
   s_cursoronfld, 340, 0, s_delfield},
  END};

// Stretch and Move share s_cursoronbox, which tests the same u_boxptr that the two commands then
// work on, and Paste is enabled by the s_pasteok that s_pasteblock asks again. The topic in a row
// is the one for the menu entry; a running command passes its own, so Move Box has 390 here and
// 310 during the drag.
static menuitem paintitems[] = {
  {"~Box       F4", "Draw a single border box starting at current cursor position.",
   w_alwaysok, 5, K_F4, s_sbox},
  {"~Double   *F4", "Draw a double border box starting at current cursor position.",
   w_alwaysok, 5, K_SHIFTF4, s_dbox},
  {"~Stretch Box ", "Stretch the box under the cursor (same as pressing Enter on box).",
   s_cursoronbox, 380, 0, s_stretchbox},
  {"~Move Box    ", "Move the box under the cursor (same as pressing Space on box).",
   s_cursoronbox, 390, 0, s_movebox},
  SEP,
  {"~Cut/Cop  ^F4", "Cut or copy a rectangular area of screen into paste buffer.",
   w_alwaysok, 300, K_CTRLF4, s_cutblock},
  {"~Paste    @F4", "Paste the paste buffer to a rectangular area on the screen.",
   s_pasteok, 300, K_ALTF4, s_pasteblock},
  SEP,
  {"Ce~nter    ^T", "Center text on the current line (line with the cursor).",
   w_alwaysok, 5, K_CTRLT, s_centertext},
  {"~Ins Line  ^L", "Insert a new line at cursor (the last screen line will be lost!).",
   w_alwaysok, 5, K_CTRLL, s_insline},
  {"D~el Line  ^D", "Delete line at cursor (all fields will also be deleted!).",
   w_alwaysok, 5, K_CTRLD, s_delline},
  {"~Anchor/Float", "Anchor or float fields with respect to screen.", w_alwaysok, 260,
   0, s_anchorflds},
  END};

// Create Screen and Quick Gen share s_createscrok because both add a screen, and both commands
// test it again themselves. Some topic numbers are repeated in the commands, such as 240 for the
// screen name prompt, 450 for the GET order and 120 for the options form; change them together. In
// "Gen App    *~F9" the marked letter is the F of the key name.
static menuitem pageitems[] = {
  {"~Insert Aft  ^A", "Insert a new screen page right after the current page.",
   s_inspageok, 230, K_CTRLA, s_inspagafter},
  {"I~nsert Bef  ^B", "Insert a new screen page just before the current page.",
   s_inspageok, 230, K_CTRLB, s_inspagbefore},
  {"~Delete Page   ", "Delete the current screen page.", w_alwaysok, 230, 0,
   s_delpage},
  {"~Page Up  ^PgUp", "Move to the preveious page (same Ctrl-Pageup key).",
   s_pageupok, 230, K_CTRLPGUP, s_pageup},
  {"P~age Dn  ^PgDn", "Move to the next page (same Ctrl-Pagedown key).",
   s_pagedownok, 230, K_CTRLPGDN, s_pagedown},
  SEP,
  {"~Create Screen  ", "Create a new data entry screen.", s_createscrok, 240, 0,
   s_createscreen},
  {"De~lete Screen  ", "Delete the current data entry screen.", w_alwaysok, 240, 0,
   s_delscreen},
  {"~Rename Screen  ", "Rename the current data entry screen.", w_alwaysok, 240, 0,
   s_renamescreen},
  {"~Move To      F6", "Move to another data entry screen for editing, etc.",
   s_movetoscrok, 240, K_F6, s_movetoscreen},
  {"~Edit Cmnt      ", "View and/or edit screen comments for the current screen.",
   w_alwaysok, 360, 0, s_editcomment},
  SEP,
  {"Set Gen ~Opt   ", "Set options for generating format files for current screen.",
   w_alwaysok, 120, 0, f_setgenopts},
  {"~GET Order     ", "Show and change the order in which the form reads the page's GETs.",
   s_getorderok, 450, 0, s_getordermode},
  {"~Quick Gen     ",
   "Automatically generate a screen based on fields from the current database.",
   s_createscrok, 420, 0, s_quickgen},
  {"~Try Screen  F9", "Compile the current screen with Harbour and fill its form in.",
   w_alwaysok, 430, K_F9, f_tryscreen},
  {"Gen App    *~F9", "Write the Harbour application of the project: PRG and every FMT.",
   w_alwaysok, 470, K_SHIFTF9, f_genapp},
  {"Tr~y App    ^F9", "Compile the application with Harbour and run it on copies of the tables.",
   w_alwaysok, 480, K_CTRLF9, f_tryapp},
  END};

// The number after the help line is the title's column on the bar, worked out by hand as the
// column before plus the title's length without ~ plus two blanks: System at 3 puts File at 3 + 6
// + 2 = 11, and Fld/DBF at 11 + 4 + 2 = 17. A longer title therefore moves each one to its right.
// The Alt key of a title matches its marked letter, as K_ALTA does for "P~age/Scr". A new title
// also needs W_NTITLES raised.
menutitle c_menubar[W_NTITLES] = {
  {"~System", "About Telarion; Memory available; DOS shell; Quit.", 3, w_alwaysok,
   0, 5, K_ALTS, sysitems},
  {"~File", "Read/write Telarion; Generate FMT; Import text/FMT file; Clear defs.",
   11, w_alwaysok, 0, 10, K_ALTF, fileitems},
  {"Fld/~DBF",
   "Read/Sel/Change/Del DBF; Get/Move/Edit/Del field; Def/Del memory variable.",
   17, w_alwaysok, 0, 5, K_ALTD, dbfitems},
  {"~Paint",
   "Draw/Stretch/Move Box; Cut/Copy/Paste block; Center text; Ins/Del line; etc.",
   26, w_alwaysok, 0, 5, K_ALTP, paintitems},
  {"P~age/Scr",
   "Ins/Del/Change page; Create/Rename/Delete/Change screen; Set opts; Quickgen.",
   33, w_alwaysok, 0, 5, K_ALTA, pageitems},
};

// The table has static storage, so its address stays valid for the whole run. The count goes along
// because the titles, unlike the pull-downs, have no closing row.
void c_installmenu(void) { w_setmenubar(c_menubar, W_NTITLES); }
