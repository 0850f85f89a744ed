/*
** config.cpp
** The configuration record u_def and its file TELAR.CFG: a line of eight
** hexadecimal colours, a line of six decimal numbers, then settings of
** the form name=value, one a line, in any order.  A setting is one entry
** of the table below.
*/
#include "app/config.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "design/model.h"
#include "platform/platform.h"

char u_cfgnote[512] = "";

#define CFGLINE 120

void u_resetdef(void) {
  u_def = u_builtindef;
  u_cfgnote[0] = '\0';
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
** read before the first missing or malformed item, and in *rest, when
** given, where that item starts (blanks passed over). */
static int parsenums(const char *s, int base, long *out, int max, const char **rest = nullptr) {
  int n = 0;
  while (n < max) {
    char *end;
    long v = strtol(s, &end, base);
    if (end == s) break;
    out[n++] = v;
    s = end;
  }
  while (*s == ' ' || *s == '\t') s++;
  if (rest) *rest = s;
  return n;
}

/* ---- the settings ------------------------------------------------------ */

/* 0 dBASE, 1 Harbour, -1 for anything else */
static int dialectof(const char *v) {
  if (strcasecmp(v, "dbase") == 0 || strcmp(v, "0") == 0) return 0;
  if (strcasecmp(v, "harbour") == 0 || strcmp(v, "1") == 0) return 1;
  return -1;
}

static int setdialect(const char *v) {
  int d = dialectof(v);
  if (d < 0) return 0;
  u_def.defdialect = (short)d;
  return 1;
}

/* a code page as Harbour names it: EN, PL852, ... */
static int setcodepage(const char *v) {
  int cp = p_cpfind(v);
  if (cp < 0) return 0;
  u_def.codepage = (short)cp;
  return 1;
}

/* ROWSxCOLS, each within the limits of a screen */
static int setsize(const char *v) {
  char *end;
  long r = strtol(v, &end, 10);
  if (end == v || (*end != 'x' && *end != 'X')) return 0;
  const char *c = end + 1;
  long k = strtol(c, &end, 10);
  if (end == c || *end) return 0;
  if (r < S_DEFROWS || r > S_MAXROWS || k < S_DEFCOLS || k > S_MAXCOLS) return 0;
  u_def.newrows = (short)r;
  u_def.newcols = (short)k;
  return 1;
}

typedef struct cfgsetting {
  const char *name;
  const char *takes;             /* the values it takes, for the note */
  int (*set)(const char *value); /* 1 when the value was understood */
} cfgsetting;

static const cfgsetting settings[] = {
    {"dialect", "dbase or harbour", setdialect},
    {"codepage", "a code page name such as EN, PT850 or PL852", setcodepage},
    {"size", "ROWSxCOLS, 24x80 to 100x250", setsize},
};

/* a line of the note, cut to what is left of it; text from the file is
** written with its control and non-ASCII bytes escaped */
static void note(int line, const char *fmt, const char *text, const char *takes) {
  char safe[4 * 24 + 1];
  int k = 0;
  for (const unsigned char *s = (const unsigned char *)text; *s && k < 24 * 4 - 4; s++) {
    if (*s >= 0x20 && *s < 0x7F)
      safe[k++] = (char)*s;
    else
      k += snprintf(safe + k, sizeof safe - (size_t)k, "\\x%02x", *s);
  }
  safe[k] = '\0';
  size_t used = strlen(u_cfgnote);
  int n = snprintf(u_cfgnote + used, sizeof u_cfgnote - used, "TELAR.CFG line %d: ", line);
  if (n < 0 || (size_t)n >= sizeof u_cfgnote - used) {
    u_cfgnote[used] = '\0'; /* no room for another line */
    return;
  }
  used += (size_t)n;
  n = snprintf(u_cfgnote + used, sizeof u_cfgnote - used, fmt, safe, takes);
  if (n < 0 || (size_t)n >= sizeof u_cfgnote - used) {
    /* a cut line still ends as a line */
    size_t end = strlen(u_cfgnote);
    if (end > 0) u_cfgnote[end - 1] = '\n';
  }
}

/* s without its leading and trailing blanks, in place */
static char *trim(char *s) {
  while (*s == ' ' || *s == '\t' || *s == '\r') s++;
  size_t n = strlen(s);
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r')) n--;
  s[n] = '\0';
  return s;
}

/* a bare word of the dialect: the word anywhere, its number only on
** line 3, where earlier versions took it; -1 for anything else */
static int bareddialect(const char *s, int number) {
  if (strcasecmp(s, "harbour") == 0) return 1;
  if (strcasecmp(s, "dbase") == 0) return 0;
  if (number == 3 && (strcmp(s, "1") == 0 || strcmp(s, "0") == 0)) return s[0] - '0';
  return -1;
}

/* One name=value line; the name is looked up in the table. */
static void setting(char *s, char *eq, int number) {
  *eq = '\0';
  char *name = trim(s), *value = trim(eq + 1);
  for (const cfgsetting &c : settings) {
    if (strcasecmp(name, c.name) != 0) continue;
    if (!c.set(value)) note(number, "%s takes %s.\n", c.name, c.takes);
    return;
  }
  note(number, "unknown setting '%s'.\n", name, "");
}

/* the kinds of line a file holds, each known by its form */
enum { CFG_BLANK, CFG_SETTING, CFG_COLOURS, CFG_NUMBERS, CFG_OTHER };

/* What a trimmed line is: a comment or nothing, a name=value setting,
** eight hexadecimal colours, six decimal numbers, or neither.  A line of
** numbers that is neither whole group is taken by its place, as files
** of two positional lines have always been read (line 1 the colours,
** line 2 the numbers); a hexadecimal letter marks colours anywhere. */
static int linekind(const char *s, int number) {
  if (!*s || *s == '#' || *s == ';') return CFG_BLANK;
  if (strchr(s, '=')) return CFG_SETTING;
  long v[9];
  const char *rest;
  int hex = parsenums(s, 16, v, 9, &rest);
  if (hex == 0) return CFG_OTHER;
  int dec = parsenums(s, 10, v, 7);
  int letters = 0; /* a hexadecimal letter among the numbers read */
  for (const char *p = s; p < rest; p++)
    if (isalpha((unsigned char)*p)) letters = 1;
  if (hex == 8) return CFG_COLOURS;
  if (dec == 6 && !letters) return CFG_NUMBERS;
  if (number == 1 || letters) return CFG_COLOURS; /* "1f" alone, "1ff 0x2A" */
  if (number == 2) return CFG_NUMBERS;
  return CFG_OTHER;
}

void main_readcfg(FILE *fp) {
  char line[CFGLINE];
  long v[8];
  unsigned char *colours[8] = {&u_def.designattr, &u_def.errattr,   &u_def.hotattr,
                               &u_def.offattr,    &u_def.normattr,  &u_def.helpattr,
                               &u_def.selattr,    &u_def.infoattr};
  short *numbers[6] = {&u_def.mousedelay,  &u_def.defaction, &u_def.defaliasopt,
                       &u_def.defgenflags, &u_def.anchored,  &u_def.fmtwidth};
  u_cfgnote[0] = '\0';
  for (int number = 1; readline(fp, line); number++) {
    char *s = trim(line);
    int n, d;
    const char *rest;
    switch (linekind(s, number)) {
    case CFG_BLANK:
      break;
    case CFG_SETTING:
      setting(s, strchr(s, '='), number);
      break;
    case CFG_COLOURS:
      n = parsenums(s, 16, v, 8, &rest);
      for (int i = 0; i < n; i++) *colours[i] = (unsigned char)(v[i] & 0xFF);
      if (*rest) note(number, "'%s' is not a colour; the colours from it on are left as they were.\n", rest, "");
      break;
    case CFG_NUMBERS:
      n = parsenums(s, 10, v, 6, &rest);
      for (int i = 0; i < n; i++) *numbers[i] = (short)(unsigned short)(v[i] & 0xFFFF);
      if (*rest) note(number, "'%s' is not a number; the numbers from it on are left as they were.\n", rest, "");
      break;
    default:
      d = bareddialect(s, number);
      if (d >= 0)
        u_def.defdialect = (short)d;
      else
        note(number, "'%s' is not a setting (name=value), eight colours or six numbers.\n", s, "");
    }
  }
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
