/*
** main.cpp
** Start-up: the program's directory, the title, the configuration record
** u_def from TELAR.CFG, the help file, the pick file, then the design loop.
*/
#include "app/main.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "design/alloc.h"
#include "design/block.h"
#include "design/model.h"
#include "design/quickgen.h"
#include "design/screen.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "files/fmtimport.h"
#include "files/memvar.h"
#include "files/pick.h"
#include "files/text.h"
#include "files/project.h"
#include "platform/platform.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/status.h"

static const telardef builtin = {0x3F, 0x4F, 0x74, 0x78, 0x70, 0x1E, 0x0F, 0x5E,
                                 250,  0,    0,    3,    0,    80,   0};

telardef u_def = builtin;
char u_telarpath[1024] = "";

#define CFGLINE 120

/* the start-up's own wait for a key: an extended key brings its scan code
** too, which is read and dropped */
static int getkey(void) {
  while (!p_kbhit()) p_waitinput(-1);
  int c = p_getch();
  if (c == 0) {
    p_getch();
    return 256;
  }
  return c;
}

/* Reads one line of at most CFGLINE - 1 characters into buf.  The rest
** of a longer line is passed over, so it is not taken for the next line.
** The buffer is cleared first, so a line feed anywhere in it shows that
** the whole line was read, even when the line holds a NUL byte.
** 0 when there was no line at all. */
static int readline(FILE *fp, char *buf) {
  memset(buf, 0, CFGLINE);
  if (!p_fgets(buf, CFGLINE, fp)) {
    buf[0] = '\0';
    return 0;
  }
  char *nl = (char *)memchr(buf, '\n', CFGLINE);
  if (nl) {
    *nl = '\0';
  } else {
    int c;
    while ((c = p_fgetc(fp)) != EOF && c != '\n') {
    }
  }
  return 1;
}

/* Parses up to max numbers of base from s into out; returns how many were
** read before the first missing or malformed item. */
static int parsenums(const char *s, int base, long *out, int max) {
  int n = 0;
  while (n < max) {
    char *end;
    long v = strtol(s, &end, base);
    if (end == s) break;
    out[n++] = v;
    s = end;
  }
  return n;
}

void main_readcfg(FILE *fp) {
  char line[CFGLINE];
  long v[8];
  unsigned char *colours[8] = {&u_def.designattr, &u_def.errattr,   &u_def.hotattr,
                               &u_def.offattr,    &u_def.normattr,  &u_def.helpattr,
                               &u_def.selattr,    &u_def.infoattr};
  short *numbers[6] = {&u_def.mousedelay,  &u_def.defaction, &u_def.defaliasopt,
                       &u_def.defgenflags, &u_def.anchored,  &u_def.fmtwidth};
  if (!readline(fp, line)) return;
  int n = parsenums(line, 16, v, 8);
  for (int i = 0; i < n; i++) *colours[i] = (unsigned char)(v[i] & 0xFF);
  if (!readline(fp, line)) return;
  n = parsenums(line, 10, v, 6);
  for (int i = 0; i < n; i++) *numbers[i] = (short)(unsigned short)(v[i] & 0xFFFF);
  /* the optional third line names the format-file dialect of new
  ** screens, as a word or its number; anything else leaves dBASE */
  if (!readline(fp, line)) return;
  const char *p = line;
  while (*p == ' ' || *p == '\t') p++;
  if (strncasecmp(p, "harbour", 7) == 0 || (p[0] == '1' && !isdigit((unsigned char)p[1])))
    u_def.defdialect = 1;
  else if (strncasecmp(p, "dbase", 5) == 0 || (p[0] == '0' && !isdigit((unsigned char)p[1])))
    u_def.defdialect = 0;
}

void main_loadcfg(void) {
  FILE *fp = p_fopen("TELAR.CFG", "rt");
  if (!fp) {
    char path[sizeof u_telarpath + 16];
    snprintf(path, sizeof path, "%sTELAR.CFG", u_telarpath);
    fp = p_fopen(path, "rt");
  }
  if (!fp) return;
  main_readcfg(fp);
  fclose(fp);
}

[[noreturn]] void main_start(int argc, char **argv) {
  (void)argc;
  (void)argv;
  /* the initial project, database M, menu and input state; this also
  ** sets u_telarpath to the program's directory */
  u_resetall();
  if (!p_isheadless() && p_openterminal() != 0) {
    fprintf(stderr, "Error: Could not set up the terminal.\n\n");
    exit(1);
  }

  p_textattr(7);
  p_clrscr();
  p_cputs("\r\n\r\n\r\n\r\n");
  p_cprintf("%31s%s\r\n", "", "Telarion V2.00");
  getkey();

  if ((p_freemem() >> 10) < 30) {
    p_cputs("WARNING: Low on memory use caution. Hit return to continue...");
    while (getkey() != K_ENTER) {
    }
  }
  p_clrscr();

  main_loadcfg();
  /* the start-up screen is new: it takes the configured dialect */
  u_screens[0].dialect = (unsigned char)(u_def.defdialect & 0xFF);
  w_initmenu();
  FILE *pick = p_fopen("TELAR.PIK", "rt");
  if (pick) {
    f_readpickfile(pick);
    fclose(pick);
  }
  s_expandscreen();
  s_design();
}

void u_resetall(void) {
  /* a failure armed by an earlier run must not hit the resets below */
  p_allocfailat(0);
  m_resetalloc();
  u_def = builtin;
  const char *dir = p_programdir();
  snprintf(u_telarpath, sizeof u_telarpath, "%s", dir ? dir : "");
  s_resetpaste();
  s_resetundo();
  s_resetmodel();
  f_resetdbf();
  f_resetmemvars();
  s_resetquickgen();
  f_resetimport();
  f_resetproject();
  f_resettext();
  w_resetmenu();
  w_resetinput();
  w_resetstatus();
  w_resethelp();
  p_allocfailat(0);
}
