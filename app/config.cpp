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

/* one line after the first two; number is its line number */
static void setting(char *line, int number) {
  char *s = trim(line);
  if (!*s) return;
  char *eq = strchr(s, '=');
  if (!eq) {
    /* a third line of one word is the dialect, as the word or its number */
    if (number == 3) {
      if (strncasecmp(s, "harbour", 7) == 0 || (s[0] == '1' && !isdigit((unsigned char)s[1]))) {
        u_def.defdialect = 1;
        return;
      }
      if (strncasecmp(s, "dbase", 5) == 0 || (s[0] == '0' && !isdigit((unsigned char)s[1]))) {
        u_def.defdialect = 0;
        return;
      }
    }
    note(number, "'%s' is not name=value, ignored\n", s, "");
    return;
  }
  *eq = '\0';
  char *name = trim(s), *value = trim(eq + 1);
  for (const cfgsetting &c : settings) {
    if (strcasecmp(name, c.name) != 0) continue;
    if (!c.set(value)) note(number, "%s takes %s, ignored\n", c.name, c.takes);
    return;
  }
  note(number, "unknown setting '%s' ignored\n", name, "");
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
  if (!readline(fp, line)) return;
  int n = parsenums(line, 16, v, 8);
  for (int i = 0; i < n; i++) *colours[i] = (unsigned char)(v[i] & 0xFF);
  if (!readline(fp, line)) return;
  n = parsenums(line, 10, v, 6);
  for (int i = 0; i < n; i++) *numbers[i] = (short)(unsigned short)(v[i] & 0xFFFF);
  for (int number = 3; readline(fp, line); number++) setting(line, number);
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
