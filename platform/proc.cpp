/*
** proc.cpp
** Running other programs without a shell: finding them on PATH, a
** private folder to run them in, their output caught in a file, or the
** whole terminal handed over while they run.
*/
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <ftw.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/pinternal.h"

const char *p_getenv(const char *name) {
  const char *v = getenv(name);
  return v && *v ? v : nullptr;
}

int p_executable(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

int p_abspath(const char *path, char *out, size_t cap) {
  char real[PATH_MAX];
  if (!realpath(path, real)) return 0;
  if (strlen(real) >= cap) return 0;
  memcpy(out, real, strlen(real) + 1);
  return 1;
}

int p_findonpath(const char *name, char *out, size_t cap) {
  const char *path = getenv("PATH");
  char cwd[PATH_MAX];
  if (!path || !realpath(".", cwd)) return 0;
  while (*path) {
    const char *colon = strchr(path, ':');
    size_t k = colon ? (size_t)(colon - path) : strlen(path);
    char dir[PATH_MAX], cand[PATH_MAX + 64], real[PATH_MAX];
    /* an empty or relative entry names the current directory, or one
    ** below it: a program found there came with the files, not with
    ** the system, and is never run */
    if (k > 0 && path[0] == '/' && k < sizeof dir) {
      memcpy(dir, path, k);
      dir[k] = '\0';
      char realdir[PATH_MAX];
      snprintf(cand, sizeof cand, "%s/%s", dir, name);
      if (realpath(dir, realdir) && strcmp(realdir, cwd) != 0 && p_executable(cand) &&
          realpath(cand, real) && strlen(cand) < cap) {
        memcpy(out, cand, strlen(cand) + 1);
        return 1;
      }
    }
    path += k;
    if (*path == ':') path++;
  }
  return 0;
}

int p_maketempdir(const char *base, const char *prefix, char *out, size_t cap) {
  const char *tmp = base ? base : getenv("TMPDIR");
  if (!base && (!tmp || tmp[0] != '/' || !p_direxists(tmp))) tmp = "/tmp";
  int n = snprintf(out, cap, "%s/%s-XXXXXX", tmp, prefix);
  int e = ENAMETOOLONG;
  /* mkdtemp makes it with mode 0700: nobody else can look in or put
  ** anything there */
  if (n >= 0 && (size_t)n < cap) {
    if (mkdtemp(out)) return 1;
    e = errno;
  }
  /* what failed, for the message that says so */
  snprintf(out, cap, "%s", tmp);
  errno = e;
  return 0;
}

int p_makedir(const char *path) { return mkdir(path, 0700) == 0; }

static int p_rmentry(const char *path, const struct stat *, int, struct FTW *) {
  return remove(path) == 0 || errno == ENOENT ? 0 : -1;
}

int p_removetree(const char *dir) {
  /* depth first, links removed as links and never followed, and never
  ** past the file system the folder is on */
  return nftw(dir, p_rmentry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT) == 0 ? 0 : -1;
}

/* a program started: its process, the pipe on which the child reports
** a chdir or exec that failed (it closes at a successful exec), and the
** errno of a start that failed */
typedef struct p_child {
  pid_t pid;
  int pfd;
  int why;
} p_child;

/* Starts argv in dir (NULL: the current one) with fds 0, 1 and 2 as in,
** out and err (-1: /dev/null).  -1 (why set) when no process could be
** made. */
static int p_startchild(const char *const *argv, const char *dir, int in, int out, int err, p_child *c) {
  int pfd[2];
  c->pid = -1;
  c->pfd = -1;
  c->why = 0;
  if (pipe2(pfd, O_CLOEXEC) != 0) {
    c->why = errno;
    return -1;
  }
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    int e = 0;
    int nul = in < 0 || out < 0 || err < 0 ? open("/dev/null", O_RDWR) : -1;
    if (in < 0) in = nul;
    if (out < 0) out = nul;
    if (err < 0) err = nul;
    if (in >= 0 && in != 0) dup2(in, 0);
    if (out >= 0 && out != 1) dup2(out, 1);
    if (err >= 0 && err != 2) dup2(err, 2);
    if (dir && chdir(dir) != 0)
      e = errno;
    else {
      execv(argv[0], (char *const *)argv);
      e = errno;
    }
    ssize_t w = write(pfd[1], &e, sizeof e);
    (void)w;
    _exit(127);
  }
  if (pid < 0) c->why = errno;
  close(pfd[1]);
  if (pid < 0) {
    close(pfd[0]);
    return -1;
  }
  c->pid = pid;
  c->pfd = pfd[0];
  return 0;
}

/* Waits for a child started: its exit status, 128 + the signal that
** ended it, or -1 when it did not start, with errno saying why (the
** reason the started process met, read back from it). */
static int p_waitchild(p_child *c) {
  int why = c->why, result = -1;
  if (c->pid >= 0) {
    int e;
    ssize_t r;
    do r = read(c->pfd, &e, sizeof e);
    while (r < 0 && errno == EINTR);
    int status = 0;
    while (waitpid(c->pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (r > 0) {
      result = -1; /* bytes on the pipe: chdir or exec failed, and why */
      why = r == (ssize_t)sizeof e && e ? e : ENOEXEC;
    } else if (WIFEXITED(status))
      result = WEXITSTATUS(status);
    else
      result = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    close(c->pfd);
    c->pid = -1;
  }
  if (result < 0) errno = why ? why : ECHILD;
  return result;
}

/* Ctrl-C and Ctrl-\ go to the programs run, not to Telarion, while they
** run (as system() has it) */
static struct sigaction p_oldint, p_oldquit;
static void p_holdkeys(void) {
  struct sigaction ign;
  memset(&ign, 0, sizeof ign);
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGINT, &ign, &p_oldint);
  sigaction(SIGQUIT, &ign, &p_oldquit);
}
static void p_releasekeys(void) {
  int e = errno;
  sigaction(SIGINT, &p_oldint, nullptr);
  sigaction(SIGQUIT, &p_oldquit, nullptr);
  errno = e;
}

int p_spawn(const char *const *argv, const char *dir, int in, int out, int err) {
  p_holdkeys();
  p_child c;
  p_startchild(argv, dir, in, out, err, &c);
  int result = p_waitchild(&c);
  p_releasekeys();
  return result;
}

int p_run(const char *const *argv, const char *dir, const char *outpath) {
  int out = open(outpath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) return -1;
  int r = p_spawn(argv, dir, -1, out, out);
  int e = errno;
  close(out);
  errno = e;
  return r;
}

void p_runmany(const p_runjob *jobs, int n, int atonce, int *results, int *errs) {
  if (atonce < 1) atonce = 1;
  p_child child[64];
  int fds[64];
  if (atonce > 64) atonce = 64;
  p_holdkeys();
  /* started in order, waited for in order: job i + atonce starts once
  ** job i has ended */
  for (int i = 0, started = 0; i < n; i++) {
    for (; started < n && started < i + atonce; started++) {
      int k = started % atonce;
      fds[k] = open(jobs[started].outpath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fds[k] < 0) {
        child[k].pid = -1;
        child[k].why = errno;
      } else {
        p_startchild(jobs[started].argv, jobs[started].dir, -1, fds[k], fds[k], &child[k]);
      }
    }
    int k = i % atonce;
    results[i] = p_waitchild(&child[k]);
    errs[i] = results[i] < 0 ? errno : 0;
    if (fds[k] >= 0) close(fds[k]);
  }
  p_releasekeys();
}

int p_cpus(void) {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? (int)n : 1;
}

struct p_runargs {
  const char *const *argv;
  const char *dir;
};

static int p_runterminal(void *a) {
  const p_runargs *r = (const p_runargs *)a;
  return p_spawn(r->argv, r->dir, 0, 1, 1);
}

int p_runinterm(const char *const *argv, const char *dir) {
  p_runargs a = {argv, dir};
  if (p_backend == P_BTERMINAL) return p_termhandover(p_runterminal, &a);
  /* without a terminal the program gets no input and its output goes
  ** nowhere */
  return p_spawn(argv, dir, -1, -1, -1);
}
