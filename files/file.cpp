/*
** file.cpp
** The name rule of projects and of screen names from files, names from
** files as they are printed, and the checked close of a written file.
*/
#include "files/file.h"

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
  if (ferror(fp)) bad = 1;
  if (fclose(fp) != 0) bad = 1;
  return bad;
}
