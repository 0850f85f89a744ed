/*
** file.cpp
** The name rule of projects and of screen names from files, names from
** files as they are printed, the checked close of a written file, and
** the read logs.
*/
#include "files/file.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "design/model.h"
#include "platform/platform.h"

int f_nameok(const char *name) {
  size_t n = strlen(name);
  if (n < 1 || n > 8 || !s_scrnameok(name)) return 0;
  for (const unsigned char *p = (const unsigned char *)name; *p; p++)
    if (*p < 0x20 || *p == 0x7F) return 0;
  return 1;
}

void f_shownname(char *out, size_t size, const char *name) {
  size_t o = 0;
  for (const unsigned char *p = (const unsigned char *)name; *p; p++) {
    char piece[8];
    int n;
    unsigned long u = *p < 0x80 ? *p : p_cpchar(p_codepage(), *p);
    if (*p < 0x20 || *p == 0x7F || u == 0)
      n = snprintf(piece, sizeof piece, "\\x%02x", *p);
    else
      n = p_utf8encode(u, piece);
    if (o + (size_t)n >= size) break;
    memcpy(out + o, piece, (size_t)n);
    o += (size_t)n;
  }
  out[o] = '\0';
}

int f_closechecked(FILE *fp) {
  int bad = fflush(fp) != 0;
  int e = errno;
  if (ferror(fp)) bad = 1;
  /* the reason is the first failure's */
  if (fclose(fp) != 0 && !bad) {
    bad = 1;
    e = errno;
  }
  if (bad) errno = e;
  return bad;
}

FILE *f_logopen(const char *name, char *real, size_t cap, const char **why) {
  p_resolvename(name, real, cap);
  /* a directory, FIFO or device is no log: opening it could hang */
  if (p_fileexists(real) && !p_fileregular(real)) {
    *why = p_direxists(real) ? strerror(EISDIR) : "Not a regular file";
    return nullptr;
  }
  FILE *fp = p_fopen(real, "wt");
  if (!fp) *why = strerror(errno);
  return fp;
}

int f_logclose(FILE *fp, const char *real, const char **why) {
  errno = 0;
  if (f_closechecked(fp) == 0) return 0;
  /* part of a log, or none of it, says less than no log at all */
  *why = strerror(errno ? errno : EIO);
  p_remove(real);
  return 1;
}
