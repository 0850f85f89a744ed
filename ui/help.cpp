/*
** help.cpp
** The help file TELAR.HLP: opened and indexed once at start-up, read a
** topic at a time into a fixed buffer, shown in a scrolling window.
*/
#include "ui/help.h"

#include <stdio.h>
#include <string.h>

#include "design/config.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/window.h"

// Checks the help file's signature, keeps a bounded index in memory and seeks to a topic's lines
// each time help is asked for. w_readhelpindex leaves behind the index and the open file that
// findtopic and w_readtopic depend on, so w_initmenu has to succeed before w_help can show a
// topic. w_help looks the topic up, opens a popup, fills w_hlplines and passes that buffer to
// w_helppager, which loops until Esc. The next topic overwrites the buffer.
int w_lasthelp = 0;

static FILE *w_hlpfile = nullptr;           /* open for the whole run */
static hlpentry w_hlpindex[W_MAXTOPICS];
static int w_hlpcount = 0;                  /* entries kept, 0..W_MAXTOPICS */
static char w_hlplines[W_MAXLINES * W_HLPSTRIDE];

/* the help window: frame and shadow 14..66 x 5..20, text 15..64 x 6..18 */
#define HLP_LEFT 14
#define HLP_TOP 5
#define HLP_RIGHT 66
#define HLP_BOTTOM 20
#define HLP_PAGE 12

/* little-endian numbers; 0 when the bytes are not there */
static int rd16(FILE *fp, short *v) {
  unsigned char b[2];
  if (fread(b, 1, 2, fp) != 2) return 0;
  *v = (short)(unsigned short)(b[0] | (b[1] << 8));
  return 1;
}

// The cast through int32_t keeps the sign where long has 64 bits: FF FF FF FF gives -1, not
// 4294967295, and w_readtopic refuses a negative offset.
static int rd32(FILE *fp, long *v) {
  unsigned char b[4];
  if (fread(b, 1, 4, fp) != 4) return 0;
  unsigned long u = (unsigned long)b[0] | ((unsigned long)b[1] << 8) |
                    ((unsigned long)b[2] << 16) | ((unsigned long)b[3] << 24);
  *v = (long)(int32_t)(uint32_t)u;
  return 1;
}

// When a topic is listed twice the first entry wins. The pointer leads into w_hlpindex, which the
// next index read overwrites.
static const hlpentry *findtopic(int topic) {
  for (int i = 0; i < w_hlpcount; i++)
    if (w_hlpindex[i].topic == topic) return &w_hlpindex[i];
  return nullptr;
}

int w_readhelpindex(FILE *fp) {
  unsigned char head[17];
  short n;
  // Cleared before anything is read, so every failing return leaves an empty index.
  w_hlpcount = 0;
  if (fp == nullptr) return 1;
  if (fread(head, 1, sizeof head, fp) != sizeof head) return 1;
  if (memcmp(head, W_HLPSIG, 16) != 0) return 2;
  if (!rd16(fp, &n)) return 1;
  /* entries beyond W_MAXTOPICS are never looked at; a file that ends
  ** inside the entries it announces is damaged and refused */
  int keep = n < 0 ? 0 : (n > W_MAXTOPICS ? W_MAXTOPICS : n);
  for (int i = 0; i < keep; i++) {
    hlpentry *e = &w_hlpindex[i];
    if (!rd16(fp, &e->topic) || !rd32(fp, &e->offset) || !rd16(fp, &e->nlines)) {
      w_hlpcount = 0;
      return 1;
    }
  }
  w_hlpcount = keep;
  // The previous file is closed only once the new index is complete; the same fp read again must
  // stay open.
  if (w_hlpfile != nullptr && w_hlpfile != fp) fclose(w_hlpfile);
  w_hlpfile = fp;
  return 0;
}

int w_readtopic(int topic, char *lines) {
  const hlpentry *e = findtopic(topic);
  if (e == nullptr) return -1;
  if (w_hlpfile == nullptr || e->offset < 0 ||
      fseek(w_hlpfile, e->offset, SEEK_SET) != 0)
    return 0;
  int want = e->nlines < 0 ? 0 : (e->nlines > W_MAXLINES ? W_MAXLINES : e->nlines);
  int got = 0;
  while (got < want) {
    short len;
    char *line = lines + got * W_HLPSTRIDE;
    /* a negative length leaves no way to find the next record */
    if (!rd16(w_hlpfile, &len) || len < 0) break;
    // A record of 60 bytes keeps 51, puts the NUL in the last byte of the 52-byte row and skips
    // the other 9, so that the next length is read from the right place.
    int keep = len > W_LINELEN ? W_LINELEN : len;
    if (fread(line, 1, (size_t)keep, w_hlpfile) != (size_t)keep) break;
    line[keep] = '\0';
    if (len > keep && fseek(w_hlpfile, len - keep, SEEK_CUR) != 0) break;
    // Counted only after the whole record is consumed: a damaged topic still yields the lines
    // before the damage.
    got++;
  }
  return got;
}

int w_helpindex(const hlpentry **index) {
  if (index != nullptr) *index = w_hlpindex;
  return w_hlpcount;
}

void w_resethelp(void) {
  if (w_hlpfile != nullptr) fclose(w_hlpfile);
  w_hlpfile = nullptr;
  w_hlpcount = 0;
  w_lasthelp = 0;
}

void w_initmenu(void) {
  char name[sizeof u_telarpath + 16];
  snprintf(name, sizeof name, "%sTELAR.HLP", u_telarpath);
  FILE *fp = p_fopen(name, "rb");
  if (fp == nullptr) {
    p_restoreterminal();
    fprintf(stderr, "Error: Could not open help file '%s'.\n\n", name);
    p_exit(1);
  }
  if (w_readhelpindex(fp) != 0) {
    fclose(fp);
    p_restoreterminal();
    fprintf(stderr, "Error: Illegal format for help file.\n\n");
    p_exit(1);
  }
  w_initmouse();
}

// Shows page - 1 lines from row 2 of the current window. With n = 30 and page = 12, PgDn takes top
// from 0 to 11 to 22 and then stops, while Down goes on to 29, the last line alone.
int w_helppager(const char *lines, int stride, int n, int page) {
  int top = 0, redraw = 1;
  if (n < 0) n = 0;
  for (;;) {
    if (redraw) {
      p_clrscr();
      for (int i = 0; i < page - 1 && top + i < n; i++) {
        p_gotoxy(1, i + 2);
        p_cputs(lines + (long)(top + i) * stride);
      }
      redraw = 0;
    }
    // Topic -1 makes w_getch return F1 instead of opening help inside help, which would overwrite
    // the lines shown here.
    int key = w_getch(-1, W_MNONE);
    int old = top;
    switch (key) {
    case K_ESC:
      return K_ESC;
    case K_UP:
      if (top > 0) top--;
      break;
    case K_DOWN:
      if (top < n - 1) top++;
      break;
    case K_PGUP:
      if (top > 0) top = top - (page - 1) < 0 ? 0 : top - (page - 1);
      break;
    case K_PGDN:
      if (top + page - 1 < n) top = top + (page - 1) > n - 1 ? n - 1 : top + (page - 1);
      break;
    default:
      break;
    }
    if (top != old) redraw = 1;
  }
}

void w_help(int topic) {
  const hlpentry *e = findtopic(topic);
  if (e == nullptr) w_syserror("HLPNOTFND (%ld)", topic);
  w_lasthelp = topic;
  // The same offset goes into every coordinate below, which keeps frame, key hint and text window
  // aligned.
  int dx = w_cx(), dy = w_cy();
  w_popup pop;
  w_popopen(&pop, HLP_LEFT + dx, HLP_TOP + dy, HLP_RIGHT + dx, HLP_BOTTOM + dy);
  w_drawbox(HLP_LEFT + dx, HLP_TOP + dy, HLP_RIGHT + dx, HLP_BOTTOM + dy, 1, 1, u_def.helpattr,
            "Help");
  p_textattr(u_def.helpattr);
  p_gotoxy(42 + dx, HLP_BOTTOM - 1 + dy);
  p_cputs(" Arrow/PgUp/PgDown/Esc ");
  p_window(HLP_LEFT + 1 + dx, HLP_TOP + 1 + dy, HLP_RIGHT - 2 + dx, HLP_BOTTOM - 2 + dy);
  p_clrscr();
  int n = w_readtopic(topic, w_hlplines);
  w_helppager(w_hlplines, W_HLPSTRIDE, n < 0 ? 0 : n, HLP_PAGE);
  w_popclose(&pop);
}
