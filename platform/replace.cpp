/*
** replace.cpp
** Safe replacement of a file: a complete copy is written to a file of
** its own in the same directory, made durable, and renamed over the old
** one, so that a failed or interrupted write never destroys it.
*/
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

/* The file a write of path really replaces: the target of a symbolic
** link (renaming over the link itself would cut it off and leave the
** linked file as it was), else path itself. */
static const char *target(const char *path, char *buf) {
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && realpath(path, buf)) return buf;
  return path;
}

FILE *p_opentemp(const char *path, char *tmp, size_t tmpsize) {
  char buf[PATH_MAX];
  path = target(path, buf);
  if (snprintf(tmp, tmpsize, "%s.XXXXXX", path) >= (int)tmpsize) return NULL;
  int fd = mkstemp(tmp);
  if (fd < 0) return NULL;
  FILE *fp = fdopen(fd, "wb");
  if (!fp) {
    close(fd);
    unlink(tmp);
  }
  return fp;
}

int p_syncfile(FILE *fp) {
  if (fflush(fp) != 0) return -1;
  return fsync(fileno(fp)) == 0 ? 0 : -1;
}

int p_replacefile(const char *tmp, const char *path) {
  char buf[PATH_MAX];
  path = target(path, buf);
  struct stat st;
  mode_t mode;
  if (stat(path, &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (chmod(tmp, mode) != 0) return -1;
  return rename(tmp, path) == 0 ? 0 : -1;
}
