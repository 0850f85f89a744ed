/*
** sys.cpp
** Clock, memory, files, processes and the choice of backend.
*/
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/pinternal.h"

/* ---- backend ----------------------------------------------------------- */

void p_openheadless(void) {
  if (p_backend == P_BTERMINAL) p_restoreterminal();
  p_backend = P_BHEADLESS;
  p_resetconsole();
  p_resetinput();
  p_resetmouse();
  p_allocfailat(0);
}

int p_isheadless(void) { return p_scripted(); }

void p_exit(int code) {
  if (p_scripted()) throw p_exitsignal{code};
  if (p_backend == P_BTERMINAL) p_termexit(code);
  exit(code);
}

void p_abort(void) {
  p_window(1, 1, P_COLS, P_ROWS);
  p_textattr(7);
  p_clrscr();
  p_restoreterminal();
  fputs("****\n**** Program aborted due to unrecoverable errors. ****\n****\n", stdout);
  fflush(stdout);
  p_exit(1);
}

/* ---- clock and memory -------------------------------------------------- */

time_t p_time(void) { return time(NULL); }

unsigned long long p_freemem(void) {
  FILE *f = fopen("/proc/meminfo", "r");
  if (f) {
    char line[128];
    unsigned long long kb;
    while (fgets(line, sizeof line, f))
      if (sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
        fclose(f);
        return kb * 1024;
      }
    fclose(f);
  }
  long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? (unsigned long long)pages * (unsigned long long)size : 0;
}

/* ---- processes --------------------------------------------------------- */

int p_runshell(int quiet) {
  const char *sh = getenv("SHELL");
  if (!sh || !*sh) sh = "/bin/sh";
  const char *argv[] = {sh, NULL};
  /* quiet: nothing in and the output nowhere; else the terminal's fds */
  int r = quiet ? p_spawn(argv, NULL, -1, -1, -1) : p_spawn(argv, NULL, 0, 1, 2);
  return r < 0 ? -1 : 0;
}

int p_shell(void) {
  if (p_backend == P_BTERMINAL) return p_termshell();
  /* headless: the shell runs without a terminal and ends at once */
  return p_runshell(p_backend == P_BHEADLESS);
}

/* ---- files ------------------------------------------------------------- */

const char *p_programdir(void) {
  static char dir[4096];
  if (!dir[0]) {
    ssize_t n = readlink("/proc/self/exe", dir, sizeof dir - 2);
    if (n <= 0) {
      strcpy(dir, "./");
    } else {
      dir[n] = 0;
      char *slash = strrchr(dir, '/');
      if (slash)
        slash[1] = 0;
      else
        strcpy(dir, "./");
    }
  }
  return dir;
}

int p_fileexists(const char *path) {
  struct stat st;
  return stat(path, &st) == 0;
}

int p_direxists(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int p_filewritable(const char *path) { return access(path, W_OK) == 0; }

static int exists(const std::string &p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

/* Resolves the path component by component: a component that does not
** exist as typed is replaced by the first entry (in byte order) of its
** directory whose name matches it without regard to letter case. */
static std::string resolve(const char *path) {
  std::string in = path, out;
  if (exists(in)) return in;
  size_t i = 0;
  if (!in.empty() && in[0] == '/') {
    out = "/";
    i = 1;
  }
  while (i <= in.size()) {
    size_t j = in.find('/', i);
    if (j == std::string::npos) j = in.size();
    std::string comp = in.substr(i, j - i);
    std::string cand = out + comp;
    if (!comp.empty() && comp != "." && comp != ".." && !exists(cand)) {
      DIR *d = opendir(out.empty() ? "." : out.c_str());
      std::string best;
      if (d) {
        while (struct dirent *e = readdir(d))
          if (strcasecmp(e->d_name, comp.c_str()) == 0 && (best.empty() || strcmp(e->d_name, best.c_str()) < 0))
            best = e->d_name;
        closedir(d);
      }
      if (best.empty()) return in; /* nothing matches: keep the name as typed */
      cand = out + best;
    }
    out = cand;
    if (j < in.size()) out += '/';
    i = j + 1;
  }
  return out;
}

int p_listfiles(const char *dir, const char *ext, void (*fn)(const char *name, void *ctx),
                void *ctx) {
  std::string d = dir && dir[0] ? resolve(dir) : std::string(".");
  DIR *dp = opendir(d.c_str());
  if (!dp) return 0;
  size_t el = strlen(ext);
  int n = 0;
  while (struct dirent *e = readdir(dp)) {
    size_t nl = strlen(e->d_name);
    if (e->d_name[0] == '.' || nl < el || strcasecmp(e->d_name + nl - el, ext) != 0) continue;
    /* links followed: a link to a regular file is one */
    if (!p_fileregular((d + "/" + e->d_name).c_str())) continue;
    fn(e->d_name, ctx);
    n++;
  }
  closedir(dp);
  return n;
}

void p_resolvename(const char *path, char *out, size_t outsize) {
  if (!outsize) return;
  std::string r = resolve(path);
  size_t n = r.size() < outsize - 1 ? r.size() : outsize - 1;
  memcpy(out, r.data(), n);
  out[n] = 0;
}

int p_fileregular(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

FILE *p_memstream(char **buf, size_t *len) {
  *buf = nullptr;
  *len = 0;
  return open_memstream(buf, len);
}

/* Only regular files are opened.  The open itself never waits: a FIFO
** or a device is opened without blocking, seen for what it is and shut
** again, so that neither reading nor writing can hang on it; a directory
** is no file either.  A file to be written is truncated only once it is
** known to be a regular file. */
FILE *p_fopen(const char *path, const char *mode) {
  std::string name = mode[0] == 'r' ? resolve(path) : std::string(path);
  int plus = mode[0] && (mode[1] == '+' || (mode[1] && mode[2] == '+'));
  int flags = mode[0] == 'r' ? (plus ? O_RDWR : O_RDONLY)
              : mode[0] == 'w' ? (plus ? O_RDWR : O_WRONLY) | O_CREAT
              : mode[0] == 'a' ? (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND
                               : -1;
  if (flags < 0) {
    errno = EINVAL;
    return NULL;
  }
  int fd = open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return NULL;
  struct stat st;
  int ok = fstat(fd, &st) == 0;
  if (!ok || !S_ISREG(st.st_mode)) {
    int e = ok && S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = e;
    return NULL;
  }
  if (mode[0] == 'w' && ftruncate(fd, 0) != 0) {
    int e = errno;
    close(fd);
    errno = e;
    return NULL;
  }
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  FILE *fp = fdopen(fd, mode);
  if (!fp) {
    int e = errno;
    close(fd);
    errno = e;
  }
  return fp;
}

int p_remove(const char *path) { return remove(path); }

int p_fgetc(FILE *fp) {
  int c = fgetc(fp);
  /* DOS text ends at Ctrl-Z: editors of that world put one after the
  ** last line.  It is left in the stream, so the end stays the end. */
  if (c == 0x1A) {
    ungetc(c, fp);
    return EOF;
  }
  if (c == '\r') {
    int d = fgetc(fp);
    if (d == '\n') return '\n';
    if (d != EOF) ungetc(d, fp);
  }
  return c;
}

char *p_fgets(char *buf, int n, FILE *fp) {
  if (n <= 0) return NULL;
  int k = 0;
  while (k < n - 1) {
    int c = p_fgetc(fp);
    if (c == EOF) break;
    buf[k++] = (char)c;
    if (c == '\n') break;
  }
  buf[k] = 0;
  return k > 0 ? buf : NULL;
}
