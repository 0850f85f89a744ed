/*
** replace.cpp
** Safe saving of a file.  The new content goes to a file of its own in
** the same directory, is made durable and is then renamed over the old
** one, so that a failed or interrupted write never destroys it.  That
** file has no name while it is written (where the file system allows),
** so even a kill that cannot be caught leaves nothing behind.  Where the
** replacement would change what the old file is to others (other hard
** links to it, an owner or group that cannot be given to a new file) or
** where no file can be made beside it (a directory the user cannot
** write), the file is written in place instead.  Only regular files are
** ever replaced or written.
*/
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/pinternal.h"

/* The named temporary file of the save in progress, for the handlers of
** fatal signals: they may remove it, and nothing else. */
static char pendingtmp[PATH_MAX + 16];
static volatile sig_atomic_t pendingset;

void p_droptemp(void) {
  if (pendingset) unlink(pendingtmp);
}

static void setpending(const char *tmp) {
  pendingset = 0;
  snprintf(pendingtmp, sizeof pendingtmp, "%s", tmp);
  pendingset = 1;
}

static void clearpending(void) { pendingset = 0; }

/* The file a write of path really changes: the target of a symbolic
** link (renaming over the link itself would cut it off and leave the
** linked file as it was), else path itself. */
static const char *target(const char *path, char *buf) {
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && realpath(path, buf)) return buf;
  return path;
}

/* the directory part of path, "." when it has none */
static void dirof(const char *path, char *dir, size_t size) {
  const char *slash = strrchr(path, '/');
  if (!slash) {
    snprintf(dir, size, ".");
  } else if (slash == path) {
    snprintf(dir, size, "/");
  } else {
    snprintf(dir, size, "%.*s", (int)(slash - path), path);
  }
}

/* A fresh name beside path for the temporary file. */
static void tmpname(const char *path, char *tmp, size_t size) {
  static unsigned long counter;
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned long v = (unsigned long)getpid() * 2654435761UL ^ (unsigned long)time(NULL) ^
                    (++counter * 40503UL);
  char suffix[7];
  for (int i = 0; i < 6; i++) {
    suffix[i] = letters[v % 62];
    v = v / 62 + (unsigned long)i * 7919UL + counter;
  }
  suffix[6] = 0;
  snprintf(tmp, size, "%s.%s", path, suffix);
}

static int openinplace(p_saving *sv, int exists) {
  int fd = open(sv->path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (exists ? 0 : O_CREAT),
                0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  sv->inplace = 1;
  return fd;
}

/* A temporary file beside the target with the target's owner, group and
** permission bits; -1 when none can be made or the owner cannot be kept
** (errno EPERM then). */
static int opentemp(p_saving *sv, const struct stat *old) {
  char dir[PATH_MAX];
  dirof(sv->path, dir, sizeof dir);
  int fd = open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    sv->unnamed = 1;
  } else {
    if (snprintf(sv->tmp, sizeof sv->tmp, "%s.XXXXXX", sv->path) >= (int)sizeof sv->tmp) {
      errno = ENAMETOOLONG;
      return -1;
    }
    setpending(sv->tmp);
    fd = mkostemp(sv->tmp, O_CLOEXEC);
    if (fd < 0) {
      int e = errno;
      clearpending();
      sv->tmp[0] = 0;
      errno = e;
      return -1;
    }
  }
  mode_t mode;
  if (old) {
    struct stat mine;
    if (fstat(fd, &mine) == 0 && (mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) &&
        fchown(fd, old->st_uid, old->st_gid) != 0) {
      int e = errno;
      close(fd);
      if (!sv->unnamed) unlink(sv->tmp);
      clearpending();
      sv->tmp[0] = 0;
      sv->unnamed = 0;
      errno = e == EINVAL ? EPERM : e;
      return -1;
    }
    mode = old->st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  return fd;
}

FILE *p_savebegin(const char *path, p_saving *sv) {
  memset(sv, 0, sizeof *sv);
  char buf[PATH_MAX];
  const char *real = target(path, buf);
  if (snprintf(sv->path, sizeof sv->path, "%s", real) >= (int)sizeof sv->path) {
    errno = ENAMETOOLONG;
    return NULL;
  }
  struct stat st;
  int exists = stat(sv->path, &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return NULL;
  }
  int fd = -1;
  if (!exists || st.st_nlink <= 1) {
    fd = opentemp(sv, exists ? &st : NULL);
    /* no file can be made in the directory, or not with the old owner:
    ** the old file is written where it is */
    if (fd < 0 && exists && (errno == EACCES || errno == EPERM || errno == EROFS))
      fd = openinplace(sv, 1);
  } else {
    fd = openinplace(sv, 1);
  }
  if (fd < 0) return NULL;
  sv->fd = fd;
  sv->fp = fdopen(fd, "wb");
  if (!sv->fp) {
    int e = errno;
    close(fd);
    if (sv->tmp[0]) unlink(sv->tmp);
    clearpending();
    errno = e;
    return NULL;
  }
  return sv->fp;
}

int p_saveend(p_saving *sv, int bad) {
  if (!sv->fp) return -1;
  if (fflush(sv->fp) != 0 || ferror(sv->fp)) bad = 1;
  if (sv->inplace) {
    if (!bad) {
      off_t end = ftello(sv->fp);
      if (end < 0 || ftruncate(sv->fd, end) != 0 || fsync(sv->fd) != 0) bad = 1;
    }
    if (fclose(sv->fp) != 0) bad = 1;
    sv->fp = NULL;
    return bad ? -1 : 0;
  }
  if (!bad && fsync(sv->fd) != 0) bad = 1;
  if (!bad && sv->unnamed) {
    /* the finished file gets a name only now, for the moment it takes
    ** to rename it over the old one */
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", sv->fd);
    int linked = 0;
    for (int i = 0; i < 100 && !linked; i++) {
      tmpname(sv->path, sv->tmp, sizeof sv->tmp);
      setpending(sv->tmp);
      if (linkat(AT_FDCWD, self, AT_FDCWD, sv->tmp, AT_SYMLINK_FOLLOW) == 0) {
        linked = 1;
      } else {
        clearpending();
        if (errno != EEXIST) break;
      }
    }
    if (!linked) {
      sv->tmp[0] = 0;
      bad = 1;
    }
  }
  if (fclose(sv->fp) != 0) bad = 1;
  sv->fp = NULL;
  if (!bad && rename(sv->tmp, sv->path) != 0) bad = 1;
  if (bad && sv->tmp[0]) unlink(sv->tmp);
  clearpending();
  sv->tmp[0] = 0;
  return bad ? -1 : 0;
}
