/*
** misc.cpp
** The line editor, the prompt box, forms, scrolling choice lists and the
** question box.  All text input of the program goes through m_editline.
*/
#include "ui/misc.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "design/config.h"
#include "design/model.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "ui/window.h"

// Builds the dialogs on one pattern: size the box, open a popup, draw in an inner window, loop on
// keys, close the popup. m_popfield and m_procfields leave typing to m_editline, which works
// directly in the caller's buffer and returns the key that ended it; m_popform puts a box around
// m_procfields. m_popchoices and m_popfewchoices run their own key loops and report an index. Esc
// does not undo changes to buffers or choice lists, so a caller that must be able to cancel keeps
// a copy.
const char *const m_noyes[] = {"No", "Yes", nullptr};

// Writes at most n characters and stops early at the closing zero; the text page in force before
// is put back at the end.
void m_putsn(const char *s, int n) {
  p_textinfo ti;
  p_gettextinfo(&ti);
  p_textpage(1); /* the user's text: in the project's page */
  for (int i = 0; i < n && s[i]; i++) p_putch((unsigned char)s[i]);
  p_textpage(ti.textpage);
}

char *m_purgelblanks(char *s) {
  size_t i = 0;
  while (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\v' || s[i] == '\f' ||
         s[i] == '\r')
    i++;
  // memmove is needed as the two ranges overlap; the + 1 takes the closing zero along.
  if (i) memmove(s, s + i, strlen(s + i) + 1);
  return s;
}

/* ---- line editor ---------------------------------------------------- */

/* the state of one edit: field origin, first shown index, cursor */
typedef struct editstate {
  // The caller's own buffer; it needs maxlen + 1 bytes.
  char *buf;
  int x0, y0;
  int width;
  // start + pos is the place in buf where the next key acts, and it never passes len.
  int start, pos, len;
} editstate;

/* writes the shown text from field column col to the field's end */
static void showfrom(const editstate *e, int col) {
  p_gotoxy(e->x0 + col, e->y0);
  // Beyond the end of the text nothing is written. Old characters to the right stay, so callers
  // clear them when the text got shorter or moved.
  if (e->start + col <= e->len) m_putsn(e->buf + e->start + col, e->width - col);
}

/* the characters kind takes (digits are sorted out when typed) */
static int typable(int key, int kind) {
  return (key >= 32 && key <= 126) || (kind == M_ANYTEXT && key >= 128 && key <= 254);
}

static int endskey(int key, int flags) {
  if (key == K_ENTER || key == K_ESC) return 1;
  if ((flags & M_EUPDOWN) && (key == K_UP || key == K_DOWN)) return 1;
  if ((flags & M_ETAB) && (key == K_TAB || key == K_SHIFTTAB)) return 1;
  if ((flags & M_ECTRLEND) && key == K_CTRLEND) return 1;
  if ((flags & M_EFILES) && (key == K_DOWN || key == K_F3)) return 1;
  return 0;
}

static void editdel(editstate *e) {
  int at = e->start + e->pos;
  if (at >= e->len) return;
  // Moves the rest with its closing zero: deleting B from "ABC" moves the two bytes of "C".
  memmove(e->buf + at, e->buf + at + 1, (size_t)(e->len - at));
  e->len--;
  showfrom(e, e->pos);
  p_clreol();
}

// Inserts in insert mode or at the end of the text, otherwise replaces. A full buffer refuses an
// insert but still lets characters be replaced.
static void edittype(editstate *e, int ch, int maxlen, int kind) {
  if (kind == M_DIGITS && (ch < '0' || ch > '9')) return;
  int at = e->start + e->pos;
  if (u_insmode || at == e->len) {
    if (e->len < maxlen) {
      // The + 1 moves the closing zero too, so the text stays terminated.
      memmove(e->buf + at + 1, e->buf + at, (size_t)(e->len - at + 1));
      e->buf[at] = (char)ch;
      e->len++;
      showfrom(e, e->pos);
      e->pos++;
    }
  } else {
    e->buf[at] = (char)ch;
    char one[2] = {(char)ch, 0};
    m_putsn(one, 1);
    e->pos++;
  }
  if (e->pos >= e->width) {
    /* keep the cursor in the field: scroll one column while there is
    ** room for more text */
    e->pos--;
    // With width 5 and maxlen 8, typing the fifth character of "ABCDE" sets start to 1 and pos to
    // 4: "BCDE" is shown with a free column after it.
    if (e->len < maxlen) {
      e->start++;
      showfrom(e, 0);
      p_clreol();
    }
  }
}

int m_editline(char *buf, int maxlen, int width, int flags, int kind, int topic) {
  editstate e;
  e.buf = buf;
  e.x0 = p_wherex();
  e.y0 = p_wherey();
  e.width = width;
  e.start = 0;
  int fresh = 1;

  p_textattr(u_def.selattr);
  m_putsn(buf, width);
  p_textattr(u_def.normattr);
  e.len = (int)strlen(buf);
  e.pos = e.len <= width ? e.len : width - 1;

  for (;;) {
    p_gotoxy(e.x0 + e.pos, e.y0);
    int key = w_getch(topic, W_MHORIZ);
    if (endskey(key, flags)) return key;
    if (fresh) {
      if (typable(key, kind)) {
        /* the first typed character replaces the old value */
        buf[0] = 0;
        e.len = 0;
        e.pos = 0;
      }
      p_gotoxy(e.x0, e.y0);
      m_putsn(buf, width);
      p_clreol();
      fresh = 0;
    }
    switch (key) {
      case K_BACKSPACE:
        if (e.pos == 0) break;
        e.pos--;
        p_gotoxy(e.x0 + e.pos, e.y0);
        editdel(&e);
        break;
      case K_DEL:
        editdel(&e);
        break;
      case K_HOME:
        e.pos = 0;
        break;
      case K_END: {
        int shown = e.len - e.start;
        e.pos = shown > width ? width - 1 : shown;
        break;
      }
      case K_LEFT:
        if (e.pos > 0) {
          e.pos--;
        } else if (e.start > 0) {
          e.start--;
          showfrom(&e, 0);
        }
        break;
      case K_RIGHT:
        if (e.start + e.pos >= e.len) break;
        if (e.pos < width - 1) {
          e.pos++;
        } else if (e.len - e.start > width) {
          e.start++;
          showfrom(&e, 0);
        } else {
          e.pos++;
        }
        break;
      default:
        if (typable(key, kind)) {
          p_gotoxy(e.x0 + e.pos, e.y0);
          edittype(&e, key, maxlen, kind);
        }
        break;
    }
  }
}

/* ---- a file name, picked from a list ------------------------------- */

#define M_FILENAME 28 /* the longest name listed, with its NUL */
#define M_MAXFILES 1000
#define M_FILEROWS 8

typedef struct filelist {
  char (*names)[M_FILENAME];
  int count;
  size_t room;        /* the most characters a name may have here */
  size_t extlen;      /* the extension that is cut off, 0 to keep it */
} filelist;

static char m_files[M_MAXFILES][M_FILENAME];

/* (a name with a control character could not be typed, nor shown) */
static void addfile(const char *name, void *ctx) {
  filelist *fl = (filelist *)ctx;
  size_t n = strlen(name) - fl->extlen;
  if (fl->count >= M_MAXFILES || n >= M_FILENAME || n > fl->room) return;
  for (size_t i = 0; i < n; i++)
    if ((unsigned char)name[i] < 32) return;
  memcpy(fl->names[fl->count], name, n);
  fl->names[fl->count][n] = '\0';
  fl->count++;
}

static int byname(const void *a, const void *b) {
  return strcasecmp((const char *)a, (const char *)b);
}

/* The files of the folder of the text in buf (up to its last '/') that
** end in one of exts, in a list: 1 when one was picked, its name (after
** that folder) put into buf; 0 when the list was left with Esc or there
** was none (said so). */
static int pickfile(char *buf, int maxlen, const char *exts, int keepext, int left) {
  const char *slash = strrchr(buf, '/');
  size_t dirlen = slash ? (size_t)(slash - buf) + 1 : 0;
  char dir[80];
  snprintf(dir, sizeof dir, "%.*s", (int)dirlen, buf);
  filelist fl = {m_files, 0, (size_t)maxlen - dirlen, 0};
  /* "*.TLF *.TLT": the title and the message name them all */
  char pattern[32] = "";
  int first = 1;
  for (const char *e = exts; *e;) {
    size_t n = strcspn(e, " ");
    char ext[8];
    snprintf(ext, sizeof ext, "%.*s", (int)n, e);
    size_t k = strlen(pattern);
    snprintf(pattern + k, sizeof pattern - k, "%s*%s", first ? "" : " ", ext);
    /* the first is the one the prompt adds itself */
    fl.extlen = first && !keepext ? strlen(ext) : 0;
    p_listfiles(dir, ext, addfile, &fl);
    first = 0;
    e += n;
    while (*e == ' ') e++;
  }
  char title[40];
  snprintf(title, sizeof title, "Files %s", pattern);
  if (fl.count == 0) {
    char msg[60];
    snprintf(msg, sizeof msg, "No files %s in this folder.", pattern);
    w_popmsg(msg, u_def.infoattr, 0);
    return 0;
  }
  qsort(m_files, (size_t)fl.count, sizeof m_files[0], byname);
  /* the list opens on the name typed, or on the first that starts so */
  const char *typed = buf + dirlen;
  int initial = -1;
  for (int i = 0; i < fl.count && initial < 0; i++)
    if (strcasecmp(m_files[i], typed) == 0) initial = i;
  for (int i = 0; i < fl.count && initial < 0; i++)
    if (strncasecmp(m_files[i], typed, strlen(typed)) == 0) initial = i;
  if (initial < 0) initial = 0;
  int i = m_popchoices(title, m_files, M_FILENAME, 0, fl.count, initial, left, 13, M_FILEROWS, 0);
  if (i < 0) return 0;
  snprintf(buf + dirlen, (size_t)maxlen + 1 - dirlen, "%s", m_files[i]);
  return 1;
}

/* ---- prompt boxes --------------------------------------------------- */

/* the prompt box of m_popfield, and with ext the list of m_popfile */
static int promptbox(const char *prompt, char *buf, int maxlen, int width, int kind,
                     const char *ext, int keepext, int topic) {
  int w = maxlen + 2;
  int pl = (int)strlen(prompt) + 2;
  if (pl > w) w = pl;
  int layoutleft = (78 - w) / 2; /* in the 80 x 25 layout */
  int left = layoutleft + w_cx(), right = left + w + 2, top = 11 + w_cy();
  w_popup pop;
  w_popopen(&pop, left, top, right, top + 3);
  w_drawbox(left, top, right, top + 3, 0, 1, u_def.normattr, prompt);
  int key;
  for (;;) {
    p_window(left + 1, top + 1, right - 2, top + 1);
    p_textattr(u_def.normattr);
    p_clrscr();
    p_gotoxy(2, 1);
    key = m_editline(buf, maxlen, width, ext ? M_EFILES : 0, kind, topic ? topic : 140);
    if (!ext || (key != K_DOWN && key != K_F3)) break;
    /* the list stands under the field, over the frame's lower edge */
    if (pickfile(buf, maxlen, ext, keepext, layoutleft + 1)) {
      key = K_ENTER;
      break;
    }
  }
  w_popclose(&pop);
  return key;
}

int m_popfield(const char *prompt, char *buf, int maxlen, int width, int kind, int topic) {
  return promptbox(prompt, buf, maxlen, width, kind, nullptr, 0, topic);
}

int m_popfile(const char *prompt, char *buf, int maxlen, int width, const char *ext,
              int keepext, int topic) {
  return promptbox(prompt, buf, maxlen, width, M_TEXT, ext, keepext, topic);
}

/* ---- forms ---------------------------------------------------------- */

void m_drawformval(formitem *item, int active) {
  p_gotoxy(item->vcol, item->vrow);
  if (!active)
    p_textattr(u_def.normattr);
  else if (item->kind == M_CHOICE)
    p_textattr(u_def.helpattr);
  else
    p_textattr(u_def.selattr);
  // Blanks out the whole field first, so a shorter value leaves nothing of the longer one.
  for (int i = 0; i < item->width; i++) p_putch(' ');
  p_gotoxy(item->vcol, item->vrow);
  if (item->kind == M_CHOICE) {
    const choicelist *cl = (const choicelist *)item->data;
    p_cputs(cl->choices[cl->cur]);
  } else {
    m_putsn((const char *)item->data, item->width);
  }
}

// Draws all prompts and values, then lets the user move between the fields until Enter on the last
// one, Esc or Ctrl-End. count must be at least 1.
int m_procfields(formitem *items, int count, int topic) {
  w_dispmsg2("     Use Up/Down Arrow; Tab to move; Esc to abort; ^End to complete entry.", 1);
  p_textattr(u_def.normattr);
  for (int i = 0; i < count; i++) {
    p_gotoxy(items[i].pcol, items[i].prow);
    p_cputs(items[i].prompt);
    // The value begins where the prompt ended; both positions are kept for later redraws.
    items[i].vcol = (unsigned char)p_wherex();
    items[i].vrow = (unsigned char)p_wherey();
    m_drawformval(&items[i], 0);
  }
  int cur = 0, redraw = 1;
  for (;;) {
    formitem *it = &items[cur];
    if (redraw) {
      m_drawformval(it, 1);
      // m_editline takes its field origin from the cursor, so the cursor must be back at the
      // value's first column.
      p_gotoxy(it->vcol, it->vrow);
      redraw = 0;
    }
    int key;
    if (it->kind == M_CHOICE)
      key = w_getch(topic, W_MHORIZ);
    else
      key = m_editline((char *)it->data, it->maxlen, it->width,
                       M_EUPDOWN | M_ETAB | M_ECTRLEND, it->kind, topic);
    if ((key == K_ENTER && cur == count - 1) || key == K_ESC || key == K_CTRLEND) {
      w_updatestatus(W_STALL);
      return key;
    }
    choicelist *cl = it->kind == M_CHOICE ? (choicelist *)it->data : nullptr;
    int move = 0;
    if (key == K_TAB || key == K_ENTER) {
      move = 1;
    } else if (key == K_SHIFTTAB) {
      move = -1;
    } else if (key == K_UP) {
      if (cl) {
        // In a choice field Up and Down change the value and wrap around; in a text field they
        // move to another field.
        cl->cur = (signed char)(cl->cur > 0 ? cl->cur - 1 : cl->count - 1);
        redraw = 1;
      } else {
        move = -1;
      }
    } else if (key == K_DOWN) {
      if (cl) {
        cl->cur = (signed char)(cl->cur + 1 < cl->count ? cl->cur + 1 : 0);
        redraw = 1;
      } else {
        move = 1;
      }
    }
    if (move) {
      m_drawformval(it, 0);
      // Adding count keeps the sum from going negative: from field 0 of 4, a move of -1 gives 3.
      cur = (cur + move + count) % count;
      redraw = 1;
    }
  }
}

int m_popform(int left, int top, int right, int bottom, formitem *items,
              int count, const char *title, int topic) {
  left += w_cx();
  right += w_cx();
  top += w_cy();
  bottom += w_cy();
  w_popup pop;
  if (w_popopen(&pop, left, top, right, bottom)) {
    w_popclose(&pop);
    return 0;
  }
  w_drawbox(left, top, right, bottom, 1, 1, u_def.normattr, title);
  p_window(left + 1, top + 1, right - 2, bottom - 2);
  p_clrscr();
  int key = m_procfields(items, count, topic ? topic : 150);
  w_popclose(&pop);
  return key;
}

/* ---- choice lists --------------------------------------------------- */

#define M_CHOICEAREA 360

static const char *entryat(const void *base, int stride, int offset, int i) {
  // The stride counts bytes, and the text must lie inside the element itself, not behind a
  // pointer.
  return (const char *)base + (long)i * stride + offset;
}

/* the first entry that starts with the n letters of prefix, letter case
** blind; -1 when none does */
static int startingwith(const void *base, int stride, int offset, int count, const char *prefix,
                        int n) {
  for (int i = 0; i < count; i++)
    if (strncasecmp(entryat(base, stride, offset, i), prefix, (size_t)n) == 0) return i;
  return -1;
}

int m_popchoices(const char *title, const void *base, int stride, int offset,
                 int count, int initial, int left, int top, int rows, int topic) {
  int vis = count < rows ? count : rows;
  int first = initial, sel = 0;
  if (first + vis > count) {
    sel = initial - (count - vis);
    first = count - vis;
  }
  int w = title ? (int)strlen(title) : 0;
  for (int i = 0; i < count; i++) {
    int l = (int)strlen(entryat(base, stride, offset, i));
    if (l > w) w = l;
  }
  if ((w + 5) * (vis + 3) > M_CHOICEAREA) w_syserror("POPCHOICAREA", 0);
  left += w_cx();
  top += w_cy();
  int right = left + w + 4, bottom = top + vis + 2;

  w_popup pop;
  w_popopen(&pop, left, top, right, bottom);
  w_drawbox(left, top, right, bottom, 1, 1, u_def.normattr, title);
  p_window(left + 1, top + 1, right - 2, bottom - 2);
  p_clrscr();

  /* the letters typed since the last other key: the list goes to the
  ** first entry that starts with them */
  char typed[24];
  int ntyped = 0;
  int result;
  for (;;) {
    p_textattr(u_def.normattr);
    for (int i = 0; i < vis; i++) {
      p_gotoxy(2, i + 1);
      p_cputs(entryat(base, stride, offset, first + i));
      p_clreol();
    }
    p_textattr(u_def.selattr);
    p_gotoxy(2, sel + 1);
    p_cputs(entryat(base, stride, offset, first + sel));
    p_clreol();
    int key = w_getch(topic ? topic : 160, W_MVERT);
    if (key == K_ESC) {
      result = -1;
      break;
    }
    if (key == K_ENTER) {
      result = first + sel;
      break;
    }
    switch (key) {
      case K_UP:
        if (sel > 0)
          sel--;
        else if (first > 0)
          first--;
        break;
      case K_DOWN:
        if (sel < vis - 1)
          sel++;
        else if (first + sel < count - 1)
          first++;
        break;
      case K_PGUP:
        first = first - vis < 0 ? 0 : first - vis;
        sel = 0;
        break;
      case K_PGDN:
        first = first + vis > count - vis ? count - vis : first + vis;
        sel = 0;
        break;
      case K_HOME: /* the first entry, and the last */
        first = 0;
        sel = 0;
        break;
      case K_END:
        first = count - vis;
        sel = vis - 1;
        break;
      default:
        break;
    }
    int to = -1;
    if (key > 32 && key < 127) {
      /* one more letter; when nothing starts with them all, the letter
      ** alone starts again, and when nothing starts with it either, it is
      ** not taken */
      char one = (char)key;
      if (ntyped < (int)sizeof typed) {
        typed[ntyped] = one;
        to = startingwith(base, stride, offset, count, typed, ntyped + 1);
        if (to >= 0) ntyped++;
      }
      if (to < 0) {
        to = startingwith(base, stride, offset, count, &one, 1);
        if (to >= 0) {
          typed[0] = one;
          ntyped = 1;
        }
      }
    } else if (key == K_BACKSPACE && ntyped > 0) {
      ntyped--;
      if (ntyped > 0) to = startingwith(base, stride, offset, count, typed, ntyped);
    } else {
      ntyped = 0;
    }
    if (to >= 0) {
      /* in view as it is, or on the first line shown, the list full */
      if (to < first || to >= first + vis) first = to > count - vis ? count - vis : to;
      sel = to - first;
    }
  }
  w_popclose(&pop);
  return result;
}

/* ---- question box --------------------------------------------------- */

#define M_MAXANSWERS 10

int m_popfewchoices(const char *question, const char *const *answers, int *sel,
                    int topic) {
  int n = 0, p[M_MAXANSWERS];
  while (n < M_MAXANSWERS && answers[n]) n++;
  p[0] = 2;
  for (int i = 0; i + 1 < n; i++) p[i + 1] = p[i] + (int)strlen(answers[i]) + 2;
  int t = p[n - 1] + (int)strlen(answers[n - 1]) - 2;
  int ql = (int)strlen(question);
  if (ql > t) {
    int shift = (ql - t) / 2;
    for (int i = 0; i < n; i++) p[i] += shift;
    t = ql;
  }
  int w = t + 5;
  int left = (78 - w) / 2 + w_cx(), right = left + w + 2, top = 11 + w_cy();

  w_popup pop;
  w_popopen(&pop, left, top, right, top + 3);
  w_drawbox(left, top, right, top + 3, 1, 1, u_def.errattr, question);
  p_window(left + 1, top + 1, right - 2, top + 1);
  p_clrscr();
  for (int i = 0; i < n; i++) {
    p_gotoxy(p[i], 1);
    p_cputs(answers[i]);
  }

  int cur = *sel, shown = 0, first = 1, key;
  for (;;) {
    if (first || cur != shown) {
      p_textattr(u_def.errattr);
      p_gotoxy(p[shown], 1);
      p_cputs(answers[shown]);
      p_textattr(u_def.selattr);
      p_gotoxy(p[cur], 1);
      p_cputs(answers[cur]);
      shown = cur;
      first = 0;
    }
    key = w_getch(topic, W_MHORIZ);
    if (key == K_ENTER || key == K_ESC) break;
    if (key == K_TAB || key == K_RIGHT)
      cur = cur + 1 < n ? cur + 1 : 0;
    else if (key == K_SHIFTTAB || key == K_LEFT)
      cur = cur > 0 ? cur - 1 : n - 1;
  }
  w_popclose(&pop);
  *sel = cur;
  return key;
}
