/*
** replace.cpp
** Safe saving of a file.  The new content goes to a file of its own in
** the same directory, is made durable and is then renamed over the old
** one, and the directory is synced, so that a failed or interrupted
** write never destroys the old file.  That file has no name while it is
** written (where the system can name it later); otherwise, and for the
** instant before the rename, its name is ".NAME.tel-XXXXXX", which no
** user file has by chance, and such a file left behind by a kill is
** removed at a later save.  Where the replacement would change what the
** old file is to others (other hard links to it, an owner or group that
** cannot be given to a new file) or where no file can be made beside it
** (a directory the user cannot write), the file is written in place
** instead: the whole content is made in memory first, and the file is
** touched only once the room for it is reserved.  Only regular files
** are ever replaced or written.
*/
#include <dirent.h>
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

#define TMPTAG ".tel-"    /* between the file's name and the six letters */
#define MAXHOPS 40        /* links followed before a loop is assumed */
#define LEFTOVERAGE 60    /* seconds: a younger file may be another save's */

/* The named temporary file of the save in progress, for the handlers of
** fatal signals: they may remove it, and nothing else.  It is recorded
** only once the file exists, with the signals held meanwhile, so that a
** handler never sees a name that is not (or not yet) that file's. */
static char pendingtmp[PATH_MAX + 32];
static volatile sig_atomic_t pendingset;

void p_droptemp(void) {
  if (pendingset) unlink(pendingtmp);
}

static void holdsignals(sigset_t *old) {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, old);
}

static void releasesignals(const sigset_t *old) { sigprocmask(SIG_SETMASK, old, NULL); }

/* A fatal signal whose action is still the default one (no terminal
** handler has been set, as in the batch generator) removes the named
** file and then ends the process as it would have. */
static void fataltemp(int sig) {
  p_droptemp();
  signal(sig, SIG_DFL);
  raise(sig);
}

static void catchfatal(void) {
  static int done;
  static const int fatal[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR};
  if (done++) return;
  for (int sig : fatal) {
    struct sigaction old;
    if (sigaction(sig, NULL, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO))
      continue;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = fataltemp;
    sigaction(sig, &sa, NULL);
  }
}

/* called with the signals held */
static void setpending(const char *tmp) {
  catchfatal();
  pendingset = 0;
  snprintf(pendingtmp, sizeof pendingtmp, "%s", tmp);
  pendingset = 1;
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

static const char *baseof(const char *path) {
  const char *slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

/* Following a link is safe as the kernel's protected-links rule has it:
** the link is the user's own, or its directory is not a sticky,
** world-writable one, or the link belongs to that directory's owner. */
static int linksafe(const char *link, const struct stat *ls) {
  if (ls->st_uid == geteuid()) return 1;
  char dir[PATH_MAX];
  dirof(link, dir, sizeof dir);
  struct stat ds;
  if (stat(dir, &ds) != 0) return 0;
  if (!(ds.st_mode & S_ISVTX) || !(ds.st_mode & S_IWOTH)) return 1;
  return ds.st_uid == ls->st_uid;
}

/* The file a write of path really changes: symbolic links are followed
** to the file they name, which need not exist yet (renaming over the
** link itself would cut it off).  0, or -1 with errno ELOOP (a loop),
** ENOENT (the directory of the file named is missing) or EACCES (a link
** that is not safe to follow; sv->unsafelink set). */
static int target(const char *path, p_saving *sv) {
  char cur[PATH_MAX], next[PATH_MAX];
  if (snprintf(cur, sizeof cur, "%s", path) >= (int)sizeof cur) {
    errno = ENAMETOOLONG;
    return -1;
  }
  for (int hop = 0;; hop++) {
    struct stat st;
    if (lstat(cur, &st) != 0) {
      if (errno != ENOENT) return -1;
      /* a file to be made: its directory must be there */
      char dir[PATH_MAX];
      dirof(cur, dir, sizeof dir);
      struct stat ds;
      if (stat(dir, &ds) != 0 || !S_ISDIR(ds.st_mode)) {
        errno = ENOENT;
        return -1;
      }
      break;
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (hop >= MAXHOPS) {
      errno = ELOOP;
      return -1;
    }
    if (!linksafe(cur, &st)) {
      sv->unsafelink = 1;
      errno = EACCES;
      return -1;
    }
    char to[PATH_MAX];
    ssize_t n = readlink(cur, to, sizeof to - 1);
    if (n < 0) return -1;
    to[n] = 0;
    int len;
    if (to[0] == '/' || !strchr(cur, '/')) {
      len = snprintf(next, sizeof next, "%s", to);
    } else {
      char dir[PATH_MAX];
      dirof(cur, dir, sizeof dir);
      len = snprintf(next, sizeof next, "%s/%s", dir, to);
    }
    if (len >= (int)sizeof next) {
      errno = ENAMETOOLONG;
      return -1;
    }
    memcpy(cur, next, (size_t)len + 1);
  }
  if (snprintf(sv->path, sizeof sv->path, "%s", cur) >= (int)sizeof sv->path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return 0;
}

/* A fresh name ".NAME.tel-XXXXXX" beside path. */
static int tmpname(const char *path, char *tmp, size_t size) {
  static unsigned long counter;
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  unsigned long v = (unsigned long)getpid() * 2654435761UL ^ (unsigned long)ts.tv_nsec ^
                    (unsigned long)ts.tv_sec ^ (++counter * 40503UL);
  char suffix[7];
  for (int i = 0; i < 6; i++) {
    suffix[i] = letters[v % 62];
    v = v / 62 + (unsigned long)i * 7919UL + counter;
  }
  suffix[6] = 0;
  char dir[PATH_MAX];
  dirof(path, dir, sizeof dir);
  int n = snprintf(tmp, size, "%s/.%s" TMPTAG "%s", dir, baseof(path), suffix);
  if (n < 0 || n >= (int)size) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return 0;
}

/* Folders already looked through, so that saving the same file again
** does not read the folder each time: a folder is known by its device,
** inode and birth time (a folder made again has another), with the
** file's name and when it was looked through; looked through again once
** LEFTOVERAGE has passed, as a leftover young then may be old now. */
#define SCANNED 16
static struct {
  unsigned long long dev, ino;
  long long bsec, bnsec;
  unsigned hash;
  time_t when;
} scanned[SCANNED];
static int scannext;

static unsigned namehash(const char *s) {
  unsigned h = 2166136261u;
  for (; *s; s++) h = (h ^ (unsigned char)*s) * 16777619u;
  return h | 1; /* 0 marks a free entry */
}

/* 1 if the leftovers of path in dir were looked for less than
** LEFTOVERAGE ago; else 0, and the look now about to be made noted */
static int scannedlately(const char *dir, const char *path, time_t now) {
  struct statx sx;
  if (statx(AT_FDCWD, dir, 0, STATX_INO | STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
    return 0; /* no birth time: looked through every time */
  unsigned h = namehash(baseof(path));
  int slot = scannext;
  for (int i = 0; i < SCANNED; i++)
    if (scanned[i].hash == h && scanned[i].ino == sx.stx_ino &&
        scanned[i].dev == ((unsigned long long)sx.stx_dev_major << 32 | sx.stx_dev_minor) &&
        scanned[i].bsec == sx.stx_btime.tv_sec && scanned[i].bnsec == sx.stx_btime.tv_nsec) {
      if (now >= scanned[i].when && now - scanned[i].when < LEFTOVERAGE) return 1;
      slot = i;
      break;
    }
  if (slot == scannext) scannext = (scannext + 1) % SCANNED;
  scanned[slot].dev = (unsigned long long)sx.stx_dev_major << 32 | sx.stx_dev_minor;
  scanned[slot].ino = sx.stx_ino;
  scanned[slot].bsec = sx.stx_btime.tv_sec;
  scanned[slot].bnsec = sx.stx_btime.tv_nsec;
  scanned[slot].hash = h;
  scanned[slot].when = now;
  return 0;
}

/* Removes what a save of path that was killed left: regular files of
** the pattern ".NAME.tel-XXXXXX", the user's own, older than a minute
** (a younger one may be another Telarion's save in progress). */
static void dropleftovers(const char *path) {
  char dir[PATH_MAX], prefix[NAME_MAX + 8];
  dirof(path, dir, sizeof dir);
  int plen = snprintf(prefix, sizeof prefix, ".%s" TMPTAG, baseof(path));
  if (plen < 0 || plen >= (int)sizeof prefix) return;
  if (scannedlately(dir, path, time(NULL))) return;
  DIR *d = opendir(dir);
  if (!d) return;
  int dfd = dirfd(d);
  time_t now = time(NULL);
  while (struct dirent *e = readdir(d)) {
    if (strncmp(e->d_name, prefix, (size_t)plen) != 0 || strlen(e->d_name) != (size_t)plen + 6)
      continue;
    struct stat st;
    if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_mtime > now - LEFTOVERAGE)
      continue;
    unlinkat(dfd, e->d_name, 0);
  }
  closedir(d);
}

/* A file that has no name can be given one later: by the capability to
** link a descriptor, or through /proc. */
static int canname(void) { return access("/proc/self/fd", X_OK) == 0; }

/* gives the unnamed file of sv its name sv->tmp */
static int nametemp(p_saving *sv) {
  char self[64];
  snprintf(self, sizeof self, "/proc/self/fd/%d", sv->fd);
  for (int i = 0; i < 100; i++) {
    if (tmpname(sv->path, sv->tmp, sizeof sv->tmp) != 0) break;
    sigset_t old;
    holdsignals(&old);
    int ok = linkat(sv->fd, "", AT_FDCWD, sv->tmp, AT_EMPTY_PATH) == 0 ||
             (errno != EEXIST && linkat(AT_FDCWD, self, AT_FDCWD, sv->tmp, AT_SYMLINK_FOLLOW) == 0);
    int e = errno;
    if (ok) setpending(sv->tmp);
    releasesignals(&old);
    if (ok) return 0;
    if (e != EEXIST) break;
  }
  sv->tmp[0] = 0;
  return -1;
}

/* a new file of the pattern, named at once */
static int opennamed(p_saving *sv) {
  for (int i = 0; i < 100; i++) {
    if (tmpname(sv->path, sv->tmp, sizeof sv->tmp) != 0) break;
    sigset_t old;
    holdsignals(&old);
    int fd = open(sv->tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    int e = errno;
    if (fd >= 0) setpending(sv->tmp);
    releasesignals(&old);
    if (fd >= 0) return fd;
    if (e != EEXIST) {
      sv->tmp[0] = 0;
      errno = e;
      return -1;
    }
  }
  sv->tmp[0] = 0;
  errno = EEXIST;
  return -1;
}

/* the named temporary file removed, and forgotten by the handlers */
static void droptmp(p_saving *sv) {
  if (!sv->tmp[0]) return;
  sigset_t old;
  holdsignals(&old);
  unlink(sv->tmp);
  pendingset = 0;
  releasesignals(&old);
  sv->tmp[0] = 0;
}

static int openinplace(p_saving *sv) {
  struct stat st;
  int fd = p_openregular(sv->path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, &st);
  if (fd < 0) return -1;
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
  dropleftovers(sv->path);
  int fd = canname() ? open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
  if (fd >= 0) {
    sv->unnamed = 1;
  } else {
    fd = opennamed(sv);
    if (fd < 0) return -1;
  }
  mode_t mode;
  if (old) {
    struct stat mine;
    if (fstat(fd, &mine) == 0 && (mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) &&
        fchown(fd, old->st_uid, old->st_gid) != 0) {
      int e = errno;
      close(fd);
      droptmp(sv);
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

/* The name path + bak (+ P_KEEPNEW when pending) in out; 0 when it fits */
static int keptname(const char *path, const char *bak, int pending, char *out, size_t size) {
  int n = snprintf(out, size, "%s%s%s", path, bak, pending ? P_KEEPNEW : "");
  return n < 0 || n >= (int)size;
}

/* What a save of path killed after its old content was linked under the
** pending name of its backup left there: that name is the program's own,
** and nothing but a killed save leaves a file under it.  Removed, so that
** it neither keeps the old content nor makes the file look linked. */
static void droppending(const char *path, const char *bak) {
  char name[PATH_MAX + 32];
  if (keptname(path, bak, 1, name, sizeof name) != 0) return;
  struct stat st;
  if (lstat(name, &st) == 0 && !S_ISDIR(st.st_mode)) unlink(name);
}

/* The links of the file st among the program's own names of its backup:
** those are the old content kept, never a link of the user's */
static nlink_t ownlinks(const char *path, const char *bak, const struct stat *st) {
  nlink_t n = 0;
  for (int pending = 0; pending < 2; pending++) {
    char name[PATH_MAX + 32];
    struct stat ls;
    if (keptname(path, bak, pending, name, sizeof name) == 0 && lstat(name, &ls) == 0 &&
        ls.st_dev == st->st_dev && ls.st_ino == st->st_ino)
      n++;
  }
  return n;
}

FILE *p_savebegin(const char *path, p_saving *sv) { return p_savebeginkept(path, NULL, sv); }

FILE *p_savebeginkept(const char *path, const char *bak, p_saving *sv) {
  memset(sv, 0, sizeof *sv);
  sv->fd = -1;
  if (target(path, sv) != 0) return NULL;
  if (bak) droppending(sv->path, bak);
  struct stat st;
  int exists = stat(sv->path, &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return NULL;
  }
  /* links of the user's make the file written in place, where they all
  ** see the new content */
  nlink_t links = exists ? st.st_nlink : 0;
  if (exists && bak) links -= ownlinks(sv->path, bak, &st);
  int fd = -1;
  if (!exists || links <= 1) {
    fd = opentemp(sv, exists ? &st : NULL);
    /* no file can be made in the directory, or not with the old owner:
    ** the old file is written where it is */
    if (fd < 0 && exists && (errno == EACCES || errno == EPERM || errno == EROFS))
      fd = openinplace(sv);
  } else {
    fd = openinplace(sv);
  }
  if (fd < 0) return NULL;
  sv->fd = fd;
  /* written in place, the content is gathered in memory first */
  sv->fp = sv->inplace ? open_memstream(&sv->mem, &sv->memlen) : fdopen(fd, "wb");
  if (!sv->fp) {
    int e = errno;
    close(fd);
    droptmp(sv);
    errno = e;
    return NULL;
  }
  return sv->fp;
}

/* The content made in memory goes into the file itself: the room for it
** reserved first, so that a full disk is found before any old byte is
** overwritten, then written, cut to its length and synced. */
static int writeinplace(p_saving *sv) {
  size_t n = sv->memlen;
  if (n > 0) {
    int e = posix_fallocate(sv->fd, 0, (off_t)n);
    if (e != 0) {
      errno = e;
      return -1;
    }
  }
  size_t done = 0;
  while (done < n) {
    ssize_t w = pwrite(sv->fd, sv->mem + done, n - done, (off_t)done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = EIO;
      sv->damaged = done > 0;
      return -1;
    }
    done += (size_t)w;
  }
  sv->damaged = 1; /* from here on the old content is gone */
  if (ftruncate(sv->fd, (off_t)n) != 0 || fsync(sv->fd) != 0) return -1;
  sv->damaged = 0;
  return 0;
}

/* the directory of path synced, so that the rename is as durable as the
** file; a file system that cannot sync a directory is no failure */
static int syncdir(const char *path) {
  char dir[PATH_MAX];
  dirof(path, dir, sizeof dir);
  int dfd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return 0;
  int bad = fsync(dfd) != 0 && errno != EINVAL && errno != EROFS;
  int e = errno;
  close(dfd);
  errno = e;
  return bad ? -1 : 0;
}

/* p_saveend, the directory synced only when dirsync is set */
static int finish(p_saving *sv, int bad, int dirsync) {
  if (!sv->fp) return -1;
  int e = 0;
  if (fflush(sv->fp) != 0 || ferror(sv->fp)) {
    bad = 1;
    e = errno;
  }
  if (sv->inplace) {
    if (fclose(sv->fp) != 0 && !bad) {
      bad = 1;
      e = errno;
    }
    sv->fp = NULL;
    if (!bad && writeinplace(sv) != 0) {
      bad = 1;
      e = errno;
    }
    if (close(sv->fd) != 0 && !bad) {
      bad = 1;
      e = errno;
    }
    free(sv->mem);
    sv->mem = NULL;
    sv->fd = -1;
    if (bad) errno = e ? e : EIO;
    return bad ? -1 : 0;
  }
  if (!bad && fsync(sv->fd) != 0) {
    bad = 1;
    e = errno;
  }
  /* the finished file gets a name only now, for the moment it takes to
  ** rename it over the old one */
  if (!bad && sv->unnamed && nametemp(sv) != 0) {
    bad = 1;
    e = errno;
  }
  if (fclose(sv->fp) != 0 && !bad) {
    bad = 1;
    e = errno;
  }
  sv->fp = NULL;
  sv->fd = -1;
  if (!bad) {
    sigset_t old;
    holdsignals(&old);
    if (rename(sv->tmp, sv->path) == 0) {
      pendingset = 0;
      sv->tmp[0] = 0;
    } else {
      bad = 1;
      e = errno;
    }
    releasesignals(&old);
  }
  droptmp(sv);
  if (!bad && dirsync && syncdir(sv->path) != 0) {
    bad = 1;
    e = errno;
  }
  if (bad) errno = e ? e : EIO;
  return bad ? -1 : 0;
}

int p_saveend(p_saving *sv, int bad) { return finish(sv, bad, 1); }

/* the directories of two paths are one */
static int samedir(const char *a, const char *b) {
  const char *sa = strrchr(a, '/'), *sb = strrchr(b, '/');
  size_t na = sa ? (size_t)(sa - a) : 0, nb = sb ? (size_t)(sb - b) : 0;
  return na == nb && memcmp(a, b, na) == 0;
}

void p_savepush(p_saving *sv) {
  if (!sv->fp || sv->inplace || fflush(sv->fp) != 0 || ferror(sv->fp)) return;
#ifdef SYNC_FILE_RANGE_WRITE
  sync_file_range(sv->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void p_saveendall(p_saving **sv, int n, int *bad) {
  /* every new file's bytes out of the stream and on their way to the
  ** disk, so that the syncs below wait for them together */
  for (int i = 0; i < n; i++) {
    if (!sv[i]->fp || sv[i]->inplace) continue;
    if (fflush(sv[i]->fp) != 0 || ferror(sv[i]->fp)) bad[i] = 1;
#ifdef SYNC_FILE_RANGE_WRITE
    if (!bad[i]) sync_file_range(sv[i]->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  }
  for (int i = 0; i < n; i++) bad[i] = finish(sv[i], bad[i], sv[i]->inplace) == 0 ? 0 : errno ? errno : EIO;
  /* each directory synced once, after the renames into it */
  for (int i = 0; i < n; i++) {
    if (bad[i] || sv[i]->inplace) continue;
    int first = 1;
    for (int k = 0; k < i && first; k++)
      if (!sv[k]->inplace && samedir(sv[k]->path, sv[i]->path)) first = 0;
    if (!first) continue;
    if (syncdir(sv[i]->path) != 0) {
      int e = errno ? errno : EIO;
      for (int k = i; k < n; k++)
        if (!bad[k] && !sv[k]->inplace && samedir(sv[k]->path, sv[i]->path)) bad[k] = e;
    }
  }
}

