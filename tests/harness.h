/*
** harness.h
** In-process test harness: the headless backend, a clean model for every
** test, key scripts, and the screen read back as text.
*/
#ifndef harness_h
#define harness_h

#include <stdio.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "design/model.h"
#include "platform/platform.h"

/* result of th_run when the function returned without exiting */
#define TH_RETURNED (-2000)

/* Headless backend, every global back to its start-up state, and a fresh
** empty working directory (the current directory during the test). */
void th_reset(void);
/* queue key codes */
void th_keys(std::initializer_list<int> codes);
/* queue typed text, one key per character */
void th_type(const std::string &text);
/* Runs fn; returns TH_RETURNED when it returned, the exit code when the
** program ended (p_exit), or P_EXIT_SCRIPTEND when the key script ran out
** while the program waited for a key. */
int th_run(const std::function<void()> &fn);
/* screen line y (1..25) as UTF-8 text */
std::string th_line(int y);
/* the characters of line y from column x (1-based), n cells, as UTF-8 */
std::string th_text(int x, int y, int n);
/* the raw code page 437 bytes of line y from column x, n cells */
std::string th_raw(int x, int y, int n);
int th_attr(int x, int y);
/* the whole screen, 25 lines joined by '\n' (for failure messages) */
std::string th_screen(void);
/* the directory of the test's sources and fixtures */
std::string th_srcdir(void);
/* writes a file in the current directory */
void th_writefile(const std::string &name, const std::string &bytes);
/* reads a whole file; empty when missing */
std::string th_readfile(const std::string &name);
bool th_exists(const std::string &name);

/* a field record of type C, linked nowhere; len 0 means the display
** length */
fldinfo *th_newfield(int col, int row, int displen, const char *name = "CUST->X", int len = 0);
/* such a field on the current page, linked in reading order */
fldinfo *th_addfield(int col, int row, int displen, const char *name = "CUST->X",
                     int len = 0);
/* f's control record, of kind with those values and caption (made when
** f has none) */
fldctl *th_setctl(fldinfo *f, int kind, const char *values = "", const char *caption = "");
/* a text row appended to the texts of pg, a page of the current screen:
** text from column col on, blanks elsewhere, compressed */
void th_addtext(pageinfo *pg, int row, int col, const std::string &text);
/* a box appended to the current page's boxes */
boxinfo *th_addbox(int left, int top, int right, int bottom, int style = 0);
/* the cursor on (col, row), and the field and box the design loop finds
** there */
void th_cursorat(int col, int row);
/* entry 1 of the table, the current database: name with nfields
** character fields F0, F1, ... of len cells (released by the next reset) */
void th_setdbf(const char *name, int nfields, int len);
/* the fixture tests/data/FILE copied to the current directory and its
** header read as the database name (the test fails when it cannot be) */
void th_readdb(const char *file, const char *name);
/* a memory variable defined after those there are */
void th_defmem(const char *name, char type, int len);
/* an option block from up to twelve strings (missing ones empty) */
fldopts *th_mkopts(std::vector<std::string> s);
/* takes every place kept for saving what lies under a window, so that
** the next window's save needs the heap (th_reset gives them back) */
void th_takesaveslots(void);
/* what write puts into a stream, as bytes */
std::string th_capture(const std::function<void(FILE *)> &write);
/* the project as the writer makes it (the write checked to succeed) */
std::string th_writeproject(void);
/* what reading a project from bytes writes to its log */
std::string th_readprojectlog(const std::string &bytes);
/* true when text stands anywhere on the screen */
bool th_screenhas(const std::string &text);

/* the Harbour folder the tests use (TELARION_HARBOUR, else ../shared/harbour
** beside the sources), or "" when it holds no bin/hbmk2 */
std::string th_harbourdir(void);
/* one UTF-8 glyph per cell, cut or filled with blanks to 80 cells */
std::vector<std::string> th_cells(const std::string &line);

/* the command line run in-process: main_batch on "telarion" and args, with
** standard output and error caught */
struct th_batchresult {
  int rc;
  std::string out, err;
};
th_batchresult th_batch(std::vector<std::string> args);
/* --gen of project as the command line runs it, but on the model as it
** stands (no reset, so that an allocation failure armed stays armed); rc
** -1 when the program ended instead of returning */
th_batchresult th_gen(const char *project);

#endif
