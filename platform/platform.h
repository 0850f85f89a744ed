/*
** platform.h
** The one place where the machine is touched: text console, keyboard,
** mouse, clock, memory, files and processes.  Everything else in
** Telarion calls these procedures and never the system directly.
**
** Console coordinates are 1-based (columns 1..p_cols(), lines
** 1..p_rows()), as on a PC text console; the console is at least 80 x 25
** and as large as the terminal, up to P_MAXCOLS x P_MAXROWS.  Cells hold a code page 437 byte and an attribute
** byte in PC colour order.
*/
#ifndef platform_h
#define platform_h

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#define P_COLS 80 /* the smallest console, where menus and windows open */
#define P_ROWS 25
#define P_MAXCOLS 250
#define P_MAXROWS 101

/* console text state: output window, current colour, cursor */
typedef struct p_textinfo {
  unsigned char winleft, wintop, winright, winbottom; /* 1-based, inclusive */
  unsigned char attribute;                            /* current colour */
  unsigned char curx, cury;  /* cursor, 1-based, relative to the window */
  unsigned char textpage;    /* what is written shows the project's page */
} p_textinfo;

/* ---- console (virtual screen of 80 x 25 or more) ---------------------- */
/* the console's size */
int p_cols(void);
int p_rows(void);
/* Makes the console cols x rows (within 80 x 25 and P_MAXCOLS x
** P_MAXROWS); cells that come into it are blank, the window is the
** whole console where it no longer fits.  The terminal backend sets it
** from the terminal's size; tests and the headless backend set it
** themselves.  Nonzero when the size changed. */
int p_setconsolesize(int cols, int rows);
/* how many times the console has changed size: what is drawn over the
** whole console is to be drawn again when it has */
unsigned p_sizecount(void);
/* sets the output window and homes the cursor; a window that does not
** fit the screen is ignored */
void p_window(int left, int top, int right, int bottom);
void p_textattr(int attr);
/* Nonzero: the characters written from now on (p_putch, p_cputs,
** p_puttext) are the project's text and show their glyphs in its code
** page (p_setcodepage); zero, the start: Telarion's own, in code page
** 437.  A rectangle put back with p_puttext after p_gettext shows each
** cell as it did. */
void p_textpage(int on);
void p_gotoxy(int x, int y);       /* within the window; ignored outside it */
int p_wherex(void);                /* within the window */
int p_wherey(void);
/* Writes one character at the cursor in the current colour.  '\n' moves
** down one line (scrolling the window on its last line), '\r' returns to
** the window's left edge, '\a' is ignored; every other byte, control
** codes included, is shown as its glyph.  Past the right edge output
** continues on the next line; writing the last cell of the window
** scrolls it at once, leaving the cursor at the start of its last line. */
void p_putch(int c);
void p_cputs(const char *s);
void p_cprintf(const char *fmt, ...);
void p_clrscr(void);               /* clears the window in the current colour */
void p_clreol(void);               /* clears to the end of the window line */
void p_gettextinfo(p_textinfo *ti);
void p_settextinfo(const p_textinfo *ti); /* window, colour and cursor */
/* copy a rectangle (1-based screen coordinates) to buf, 2 bytes per cell
** (character, attribute), row by row; and back.  1 on success, 0 (and
** nothing copied) when the rectangle does not fit the screen. */
int p_gettext(int left, int top, int right, int bottom, unsigned char *buf);
int p_puttext(int left, int top, int right, int bottom, const unsigned char *buf);
/* direct cell access for drawing and tests (1-based) */
unsigned char p_cellchar(int x, int y);
unsigned char p_cellattr(int x, int y);
int p_cellpage(int x, int y);     /* the page the cell shows its byte in */
/* how many of the cells from (x, y) on show s[0..n) in attr already */
int p_cellsshow(int x, int y, int attr, const char *s, int n);
void p_setcursorvisible(int on);

/* Sends what changed since the last frame to the terminal, in one write.
** The input procedures call it before every wait. */
void p_refresh(void);
/* Forgets what the terminal shows, so that the next refresh redraws all. */
void p_redrawall(void);

/* ---- keyboard -------------------------------------------------------- */
/* Nonzero when a key is waiting.  Never blocks.  While the terminal is
** too small to show the screen no key and no mouse action is handed on,
** and what is typed meanwhile is dropped. */
int p_kbhit(void);
/* Reads a key: ordinary keys as their code (1..255), extended keys as 0
** followed, at the next call, by the PC scan code. */
int p_getch(void);
/* Blocks until a key or a mouse report arrives (or ms milliseconds pass,
** when ms >= 0); refreshes the terminal first.  Returns nonzero when input
** arrived. */
int p_waitinput(int ms);

/* ---- mouse (driver model: 8 units per cell, mickeys for motion) ------- */
/* Resets the driver state (counts, motion) and reports whether a mouse
** is present: always on the headless backend; on a terminal when its
** terminfo entry has kmous or TERM names an xterm-compatible family
** (xterm, tmux, screen, rxvt, ...).  On a terminal it switches mouse
** reporting on.  Terminal reports become driver state: a press counts
** for its button at its cell (x 8), motion between cells gives 8
** mickeys per column and 16 per row.  The reports reach the driver
** state when p_kbhit, p_waitinput or p_delay read the terminal; the
** inquiries below do not read it themselves. */
int p_mousereset(void);
void p_mouseshow(void);
void p_mousehide(void);
/* presses of button (0 left, 1 right) since the last inquiry of that
** button, and the position of the last press in driver units */
void p_mousepress(int button, int *count, int *x, int *y);
/* mickeys moved since the last read; reading resets them */
void p_mousemotion(int *dx, int *dy);
/* notches the wheel turned since the last read, in rows (up negative)
** and in columns (left negative); reading resets them.  A turn of the
** wheel is no news of the pointer's cell. */
void p_mousewheel(int *rows, int *cols);
/* The cell (0-based) of the terminal's pointer as its last report gave
** it.  2 when, since the previous call, the pointer went to another cell
** or the left or right button was pressed; 1 when nothing new was
** reported; 0 when no cell is known (no report yet, or none since the
** terminal was given back).  Driver-style clicks and motion queued by
** p_scriptclick and p_scriptmotion have no pointer cell. */
int p_mousecell(int *col, int *row);
/* Forgets the news of p_mousecell when it was reported before the key
** last taken: the pointer moved while whatever read that key was up. */
void p_mousecellbeforekey(void);

/* ---- clock, memory, processes --------------------------------------- */
void p_delay(int ms);              /* a real wait; input is still collected */
time_t p_time(void);
unsigned long long p_freemem(void); /* bytes available to the program */
/* allocator of model records; p_allocfailat(n) makes the nth following
** allocation fail (n = 0 switches the hook off); p_allocfailpending
** tells how many allocations are still to come before that one, 0 once
** it has failed (or with the hook off), so that a test can go on arming
** the hook one allocation later until a run passes it */
void *p_malloc(size_t size);
void p_free(void *p);
void p_allocfailat(long n);
long p_allocfailpending(void);
/* Runs the user's shell in the full terminal and waits for it; the
** terminal is given back afterwards.  0 on success, -1 when it could not
** be started. */
int p_shell(void);
/* Puts the terminal back as it was and ends the program. */
[[noreturn]] void p_exit(int code);
/* Puts the terminal back (cursor, colours, echo, mouse mode, screen). */
void p_restoreterminal(void);
/* The fatal stop: the screen cleared, the terminal put back, the abort
** message on standard output, exit status 1. */
[[noreturn]] void p_abort(void);

/* ---- other programs (proc.cpp) --------------------------------------- */
/* an environment variable's value; null when it is unset or empty */
const char *p_getenv(const char *name);
/* a regular file that may be executed */
int p_executable(const char *path);
/* path with every link and . and .. resolved; 0 when it does not exist */
int p_abspath(const char *path, char *out, size_t cap);
/* An executable file name in a directory of PATH: 1 and its path in out.
** Entries that are empty or not absolute are passed over, and so is the
** current directory: what is found never comes from the working files. */
int p_findonpath(const char *name, char *out, size_t cap);
/* a new folder of mode 0700 in base (null: $TMPDIR or /tmp), named
** prefix-XXXXXX; 1 and its path in out, or 0 with the folder it was to
** be made in in out and errno set */
int p_maketempdir(const char *base, const char *prefix, char *out, size_t cap);
/* removes dir and everything in it, links as links; 0 on success */
int p_removetree(const char *dir);
/* Runs argv[0] (a path, never looked up, no shell) with argv in the
** directory dir; its input is empty and its output and errors go to a
** new file outpath.  Its exit status (128 + the signal that ended it),
** or -1 when it could not be started, with errno saying why (the reason
** the started process met, such as ENOEXEC for a file of no known
** format, read back from it). */
int p_run(const char *const *argv, const char *dir, const char *outpath);
/* The same with the whole terminal, as the shell has it; the terminal
** is given back afterwards (errno too, when it could not be started). */
int p_runinterm(const char *const *argv, const char *dir);

/* ---- files ----------------------------------------------------------- */
/* the directory of the running executable, ending in '/' */
const char *p_programdir(void);
int p_fileexists(const char *path);  /* a file or directory of that name */
int p_fileregular(const char *path); /* a regular file (links followed) */
int p_direxists(const char *path);
int p_filewritable(const char *path);
/* Opens a file.  For reading, a name that does not exist as typed also
** finds a file in the same directory whose name differs only in letter
** case.  New files are created with the name as given.  Only a regular
** file opens (not a directory, FIFO, device or socket), and opening
** never blocks. */
FILE *p_fopen(const char *path, const char *mode);
/* A stream written to memory: once it is closed, *buf (released with
** free) holds its *len bytes.  Null when there is no memory for it. */
FILE *p_memstream(char **buf, size_t *len);
/* the name p_fopen would open for reading (case-blind lookup); returns
** path itself copied when no other match exists */
void p_resolvename(const char *path, char *out, size_t outsize);
int p_remove(const char *path);
/* The regular files of the directory dir (null or "": the current one;
** found as p_fopen finds a name) whose names end in ext without regard to
** letter case ("" for any), each passed to fn; names that start with a
** '.' are passed over.  The count of names passed. */
int p_listfiles(const char *dir, const char *ext, void (*fn)(const char *name, void *ctx),
                void *ctx);
/* reads a DOS text line: like fgets, but a carriage return right before
** the line feed is dropped and a Ctrl-Z ends the text */
char *p_fgets(char *buf, int n, FILE *fp);
/* reads one character of DOS text: CR LF comes back as LF; at a Ctrl-Z
** (0x1A), which is left unread, and after it: EOF */
int p_fgetc(FILE *fp);
/* Safe saving of a file.  p_savebegin opens a stream for the new
** content of path (the file a symbolic link names, when path is one,
** made when the link dangles): a file of its own in the same directory,
** with the old file's owner, group and permission bits (those of a new
** file when path does not exist), which p_saveend makes durable and
** renames over path, syncing the directory after; or, when the file has
** other hard links, when its owner or group cannot be kept, or when no
** file can be made in its directory, the file itself, written in place
** by p_saveend once the whole content is made (in memory) and the room
** for it is reserved.  Null (errno set) when it cannot: EISDIR or EINVAL
** when path exists but is no regular file (nothing else is ever
** replaced), ELOOP
** for a loop of links, ENOENT when the directory of the file to be made
** is missing, EACCES with unsafelink set for a link that is not safe to
** follow (another user's, in a sticky world-writable directory).
** p_saveend(sv, bad) finishes the save, or abandons it when bad is
** nonzero (the writer saw an error); 0 when path now holds the new
** content, else -1 with errno set.  A failed or abandoned save leaves no
** file of its own behind, and the old file as it was, except when
** damaged is set: a write in place failed after bytes reached the file.
** Temporary files are named ".NAME.tel-XXXXXX" (when they get a name at
** all); such a file left by a killed save is removed by a later save of
** NAME once it is a minute old. */
typedef struct p_saving {
  FILE *fp;
  int fd;
  int inplace;        /* writing the file itself */
  int unnamed;        /* the temporary file has no name yet */
  int unsafelink;     /* p_savebegin refused a link not safe to follow */
  int damaged;        /* p_saveend failed after bytes reached the file */
  char *mem;          /* the content written in place, gathered */
  size_t memlen;
  char path[4096];    /* the file replaced */
  char tmp[4096 + 32]; /* the temporary file's name, when it has one */
} p_saving;
FILE *p_savebegin(const char *path, p_saving *sv);
/* p_savebegin for a file whose old content may be kept as path + bak,
** made first under path + bak + P_KEEPNEW (p_keepold): what a killed save
** left under that second name is removed first, and a link under either
** name to the file itself is the program's own, never one that makes the
** file be written in place.  bak null: p_savebegin. */
#define P_KEEPNEW ".tel-new"
FILE *p_savebeginkept(const char *path, const char *bak, p_saving *sv);
int p_saveend(p_saving *sv, int bad);
/* Several saves finished together, each as p_saveend would: all the new
** contents are written out and started on their way to the disk first,
** then each file is made durable and renamed over its old one, and each
** directory is synced once, after the last rename into it.  bad[i] in:
** the writer of *sv[i] saw an error; out: 0 when its path now holds the
** new content, else the error number.  No two of the saves may replace
** the same file. */
void p_saveendall(p_saving **sv, int n, int *bad);
/* Keeps the content path holds now as bak (an older file of that name
** replaced): a hard link to path when link is set and the system allows,
** else a copy.  Call it between p_savebegin and p_saveend, with link =
** !sv->inplace, on a name of its own: p_keepdone then renames it to the
** backup's name when the save succeeded (saved), or removes it.  0 when
** done; -1 (errno set) when not, path being no regular file included. */
int p_keepold(const char *path, const char *bak, int link);
int p_keepdone(const char *pending, const char *bak, int saved);

/* ---- start-up of the backend ---------------------------------------- */
/* Sets the terminal up (raw mode, alternate screen, mouse reporting).
** Returns 0 on success. */
int p_openterminal(void);
/* Headless backend for tests: no terminal; keys and mouse events come
** from a script; exits are reported to the test.  Every call starts
** afresh: empty script, blank screen in attribute 7, full-screen window,
** cursor 1,1, allocation hook off, mouse state zero.
** Headless time moves on only in p_delay and p_waitinput.  A mouse event
** at the head of the script reaches the driver state at the first
** p_kbhit, p_mousepress, p_mousemotion or p_mousecell of a moment, one event per
** moment; p_delay and p_waitinput begin a new moment and deliver the next.
** So two queued clicks are a press followed by a second press during the
** click wait.  Mouse events queued behind keys wait until the keys are
** read; a p_kbhit that delivers a mouse event answers 0, so a key queued
** behind it is seen in the next moment.  p_waitinput throws P_EXIT_SCRIPTEND when the script is empty. */
void p_openheadless(void);
int p_isheadless(void);
/* The screen writer of the real backend, sending into memory as it would
** to a terminal of type term (80 x 25): for measuring and testing what
** p_refresh sends.  Input and exits are those of the headless backend
** (the script; p_isheadless answers 1), and each wait for input (p_waitinput,
** p_delay) refreshes first, as on a terminal.  Returns 0 on success. */
int p_opensink(const char *term);
size_t p_sinkbytes(void);          /* bytes sent since the last reset */
const char *p_sinkdata(size_t *n); /* and those bytes */
void p_sinkreset(void);
/* on: the sink's writes fail (nothing of them arrives), as a terminal's
** can; off again by p_opensink */
void p_sinkfail(int on);

/* ---- headless script and screen read-back (tests) -------------------- */
/* queue keys as Telarion key codes (extended keys as 256 + scan code) */
void p_scriptkey(int code);
/* queue raw terminal input bytes, decoded at once as complete input (an
** Esc at the end is the Esc key); mouse reports among them act as on a
** terminal */
void p_scriptbytes(const char *bytes, size_t n);
/* queue a mouse event: button press (0 left, 1 right) at a 0-based cell */
void p_scriptclick(int button, int col, int row);
/* queue a mouse motion in mickeys */
void p_scriptmotion(int dx, int dy);
/* number of script entries not consumed yet */
int p_scriptpending(void);
/* one screen line (1..25) as UTF-8 text of 80 glyphs, each in its page */
void p_screenline(int y, char *out, size_t outsize);
/* The exception p_exit throws in headless mode (and when the key script
** is exhausted, with code P_EXIT_SCRIPTEND), so a test can observe it. */
#define P_EXIT_SCRIPTEND (-1000)
struct p_exitsignal {
  int code;
};

/* ---- terminal byte decoding (shared by the real backend and tests) ---- */
/* Decodes terminal input bytes into key codes and mouse events.  Feed
** bytes with p_decodefeed; each complete key becomes one code on the
** output queue (256 + scan code for extended keys). */
#define P_DEC_KEY 1
#define P_DEC_MOUSE 2
typedef struct p_decoded {
  int kind;          /* P_DEC_KEY or P_DEC_MOUSE */
  int code;          /* key code */
  int button;        /* mouse: 0 left, 1 right, 2 middle, 3 motion only, 4 release,
                        5 wheel up, 6 wheel down, 7 wheel left (or Shift and up),
                        8 wheel right (or Shift and down) */
  int col, row;      /* mouse: 0-based cell */
} p_decoded;
/* Decodes as many complete sequences from bytes[0..n) as possible into
** out (at most maxout); returns the number of entries written and sets
** *used to the bytes consumed.  When final is nonzero an incomplete
** escape sequence at the end is decoded as far as it goes (a lone Esc
** becomes 27). */
int p_decode(const unsigned char *bytes, size_t n, int final, p_decoded *out,
             int maxout, size_t *used);
/* the code page 437 glyph of a byte, as UTF-8 */
const char *p_cp437utf8(unsigned char c);

/* ---- code pages and UTF-8 ---------------------------------------------- */
/* The code pages of the project's text.  Below 0x80 every page shows the
** same glyphs (those of 437: the PC glyphs of the control codes, a blank
** for 0x00); above it each is the IBM page of its number. */
enum { P_CP437, P_CP850, P_CP852, P_CP857, P_CP866, P_NCP };
/* the pages by the names Harbour selects them with (hb_cdpSelect), "EN"
** (437) first; ended by a null name */
typedef struct p_cpname {
  const char *name;
  int page;
} p_cpname;
extern const p_cpname p_cpnames[];
int p_cpfind(const char *name);    /* index in p_cpnames (letter case blind), or -1 */
int p_cpnumber(int page);          /* 437, 850, ...; 0 for no page */
/* the Unicode character byte c shows in page; 0 for a byte the page
** leaves undefined (shown as '?') */
unsigned long p_cpchar(int page, unsigned char c);
/* the glyph of byte c in page, as UTF-8 */
const char *p_cpglyph(int page, unsigned char c);
/* The byte that holds character u in page: u itself below 0x80, a blank
** for the no-break space (0xFF marks compressed runs in the project
** file), else 0x80..0xFE, or 0 when the page has no glyph for u. */
int p_cpbyte(int page, unsigned long u);
int p_cphasglyph(int page, unsigned long u); /* p_cpbyte(page, u) != 0 */
/* The one UTF-8 decoder.  At b[0..n): the length of the sequence (1..4,
** its character in *u); 0 when b does not start a well-formed sequence
** (a stray continuation byte, C0, C1, F5..FF, an overlong form, a
** surrogate, past U+10FFFF); P_UTF8CUT when b[0..n) is a proper prefix
** of a well-formed sequence (n == 0 included). */
#define P_UTF8CUT (-1)
int p_utf8decode(const unsigned char *b, size_t n, unsigned long *u);
/* writes u as UTF-8 (1..4 bytes, no NUL; a surrogate or a value past
** U+10FFFF as U+FFFD) and returns the length */
int p_utf8encode(unsigned long u, char *out);
/* The project's code page, the one state of it: an index into
** p_cpnames, 0 ("EN", 437) at start-up.  Its page is the one typed
** characters become bytes of and the project's text is drawn in.
** p_setcpindex sets it (an index out of range is 0), p_setcodepage to
** the first name of a page; either draws the console again when the page
** changes. */
extern short p_cpindex;
void p_setcpindex(int index);
void p_setcodepage(int page);
int p_codepage(void); /* the page of p_cpindex */

#endif
