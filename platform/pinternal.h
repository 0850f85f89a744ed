/*
** pinternal.h
** State shared by the files of the platform layer; nothing outside
** platform/ includes it.
*/
#ifndef pinternal_h
#define pinternal_h

#include "platform/platform.h"

/* which backend is open */
#define P_BNONE 0
#define P_BHEADLESS 1
#define P_BTERMINAL 2
#define P_BSINK 3
extern int p_backend;
/* input comes from the test script (headless, and the measuring sink) */
static inline int p_scripted(void) { return p_backend == P_BHEADLESS || p_backend == P_BSINK; }

/* the virtual screen: [row][col][0 char, 1 attribute], 0-based */
extern unsigned char p_scr[P_MAXROWS][P_MAXCOLS][2];
/* the console's size */
extern int p_ccols, p_crows;
/* 1 where a cell shows its byte in the page of the project's text, 0 in
** code page 437 (always 0 below 0x80, where the pages agree) */
extern unsigned char p_scrpage[P_MAXROWS][P_MAXCOLS];
/* the glyph of cell y, x (0-based) as UTF-8 */
static inline const char *p_cellglyph(int y, int x) {
  return p_cpglyph(p_scrpage[y][x] ? p_codepage() : P_CP437, p_scr[y][x][0]);
}
extern p_textinfo p_ti;
/* rows of p_scr written since the writer last looked at them */
extern unsigned char p_rowdirty[P_MAXROWS];
extern int p_cursoron;
void p_resetconsole(void);

/* keys decoded from the terminal, waiting to be read (terminal backend) */
void p_keypush(int code);
int p_keyroom(void);
void p_resetinput(void);

/* mouse driver state */
typedef struct p_mousestate {
  int present;        /* answered a reset */
  int enabled;        /* terminal reporting switched on */
  int shown;          /* show count (driver semantics: visible when > 0) */
  int count[3];       /* presses per button since its last inquiry */
  int px[3], py[3];   /* position of each button's last press, units of 8 */
  int mx, my;         /* mickeys since the last motion read */
  int wrows, wcols;   /* wheel notches since the last wheel read */
  int havecell;       /* lastcol/lastrow are known */
  int lastcol, lastrow;
} p_mousestate;
extern p_mousestate p_mouse;
/* turns one decoded terminal mouse report into driver state */
void p_mousereport(const p_decoded *d);
void p_resetmouse(void);

/* terminal backend (terminal.cpp) */
/* waits up to ms (-1 forever, 0 poll) for terminal input and decodes
** what arrived; returns nonzero when a key or a mouse report arrived */
int p_termread(int ms);
void p_termrefresh(void);
/* waits ms milliseconds, reading input meanwhile */
void p_termdelay(int ms);
int p_termmousecapable(void);
/* nonzero while the terminal is too small to show the screen: input
** that arrives meanwhile is dropped, and no key or mouse action is
** handed on until the terminal is enlarged */
int p_termpaused(void);
void p_termmouse(int on);
int p_termshell(void);
/* the terminal, cleared, given to run(arg) until it returns */
int p_termhandover(int (*run)(void *), void *arg);
[[noreturn]] void p_termexit(int code);

/* terminfo key strings for the decoder (forms its tables lack) */
void p_decodeclearkeys(void);
void p_decodeaddkey(const char *s, int code);

/* removes the named temporary file of a save in progress; safe in a
** signal handler */
void p_droptemp(void);

/* runs the shell with fd 0..2 as given; -1 when it could not be started,
** else its exit status */
int p_runshell(int quiet);

/* Starts argv in dir (NULL: the current one) with fds 0, 1 and 2 as
** in, out and err (-1: /dev/null) and waits for it.  Its exit status,
** 128 + the signal that ended it, or -1 when it could not be started
** (errno then says why: the child's own, for a folder it could not
** enter or a program the system could not run). */
int p_spawn(const char *const *argv, const char *dir, int in, int out, int err);

/* Opens path with flags when it is a regular file; its status in st.
** -1 (errno EINVAL when it is something else) when not. */
struct stat;
int p_openregular(const char *path, int flags, struct stat *st);

#endif
