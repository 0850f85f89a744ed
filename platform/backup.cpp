/*
** backup.cpp
** The old content of a file kept beside it before it is replaced: a
** second name for the same file where the system allows (it costs no
** copy, and the replacement gives the first name a file of its own), else
** a copy.  It is made under a name of its own first and takes the
** backup's name only once the replacement has succeeded, so a failed
** save leaves the older backup as it was.
*/
#include <errno.h>
#include <stdio.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pinternal.h"

/* the whole of fd's content copied to a new file bak of mode */
static int copyto(int fd, const char *bak, mode_t mode) {
  int out = open(bak, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
  if (out < 0) return -1;
  char buf[65536];
  ssize_t n;
  int bad = 0;
  while (!bad && (n = read(fd, buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      bad = 1;
      break;
    }
    for (ssize_t off = 0; off < n;) {
      ssize_t w = write(out, buf + off, (size_t)(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        bad = 1;
        break;
      }
      off += w;
    }
  }
  if (close(out) != 0) bad = 1;
  if (bad) unlink(bak);
  return bad ? -1 : 0;
}

int p_openregular(const char *path, int flags, struct stat *st) {
  int fd = open(path, flags);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

int p_keepold(const char *path, const char *bak, int link) {
  struct stat st;
  int fd = p_openregular(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, &st);
  if (fd < 0) return -1;
  /* an older backup goes, but only a file or a link to one */
  struct stat bst;
  if (lstat(bak, &bst) == 0) {
    if (S_ISDIR(bst.st_mode) || unlink(bak) != 0) {
      close(fd);
      errno = EEXIST;
      return -1;
    }
  }
  int r = -1;
  if (link) r = ::link(path, bak);
  if (r != 0) r = copyto(fd, bak, st.st_mode);
  int e = errno;
  close(fd);
  errno = e;
  return r;
}

int p_keepdone(const char *pending, const char *bak, int saved) {
  if (!saved) return unlink(pending);
  if (rename(pending, bak) != 0) return -1;
  /* two names of one file are left as they were by the rename: the
  ** backup was the old file already, and the pending name goes */
  struct stat st;
  if (lstat(pending, &st) == 0) unlink(pending);
  return 0;
}
