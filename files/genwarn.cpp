/*
** genwarn.cpp
** The list of generation warnings: a fixed table of lines.
*/
#include "files/genwarn.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

// Keeps the warnings of a run in a fixed table, while f_nwarnings counts them even past its end.
// f_warn builds a line through f_warncat, f_warnline hands out the stored ones, and f_warnreset
// empties the list by zeroing the count alone, leaving the old text to be overwritten.
static char f_warnings[F_WARNMAX][F_WARNLEN];
static int f_nwarnings;

void f_warnreset(void) {
  f_nwarnings = 0;
}

int f_warncount(void) { return f_nwarnings; }

const char *f_warnline(int i) {
  int kept = f_nwarnings < F_WARNMAX ? f_nwarnings : F_WARNMAX;
  return i >= 0 && i < kept ? f_warnings[i] : nullptr;
}

/* s of at most max bytes appended at out[*k], control bytes escaped,
** never past the line */
static void f_warncat(char *out, int *k, const char *s, size_t max) {
  for (size_t i = 0; i < max && s[i]; i++) {
    unsigned char c = (unsigned char)s[i];
    if (c < 0x20 || c == 0x7F) {
      // An escape takes four characters and the NUL a fifth, so with 120 bytes it may start at
      // offset 115 at the latest.
      if (*k + 4 >= F_WARNLEN) break;
      *k += snprintf(out + *k, (size_t)(F_WARNLEN - *k), "\\x%02x", c);
    } else {
      if (*k + 1 >= F_WARNLEN) break;
      out[(*k)++] = (char)c;
    }
  }
  out[*k] = '\0';
}

void f_warn(const scrinfo *scr, const fldinfo *fld, const char *fmt, ...) {
  // A 101st warning is counted here but not stored.
  if (f_nwarnings++ >= F_WARNMAX) return;
  char *line = f_warnings[f_nwarnings - 1];
  char text[F_WARNLEN];
  int k = 0;
  line[0] = '\0';
  if (scr) {
    f_warncat(line, &k, scr->name, sizeof scr->name);
    f_warncat(line, &k, ": ", 2);
  }
  if (fld) {
    f_warncat(line, &k, fld->name, sizeof fld->name);
    f_warncat(line, &k, ": ", 2);
  }
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  f_warncat(line, &k, text, sizeof text);
}
