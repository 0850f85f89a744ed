/* bench_batch.cpp: what tools/benchbatch.sh times as whole processes.
**
**   bench_batch --make DIR [--pages N]   writes into DIR the table
**       CUST.DBF of the large project (bench/benchpage.h) and two
**       projects on it: CHECK25.TLF, 25 screens of 24 x 80 of two pages
**       (text on every row, 20 fields a page, two boxes), for --check; and
**       GEN25.TLF, 25 screens of 100 x 250 in the Harbour dialect of N
**       pages (1 unless given; text on every row, a field on every row, 8
**       boxes), for --gen.  In DIR/one, the 25 programs --check compiles, as one
**       program (tlrmain.prg first) for one run of hbmk2, and the table.
**   bench_batch --durable-copy FROM TO   copies the .FMT files of FROM
**       into TO as durably as --gen makes them: each a new file, all
**       written, then each synced and renamed over the old one, the
**       folder synced once.
*/
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "bench/benchpage.h"
#include "design/alloc.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/hbtry.h"
#include "files/project.h"
#include "platform/platform.h"

/* 25 screens named PREFIX00.. of rows x cols, each of pages pages */
static void buildproject(const char *prefix, int rows, int cols, int pages, int fields, int boxes, int dialect) {
  u_resetall();
  if (bench_bigdbf() != 0) abort();
  for (int s = 0; s < S_MAXSCREENS; s++) {
    scrinfo *scr = &u_screens[s];
    char name[9];
    snprintf(name, sizeof name, "%s%02d", prefix, s);
    s_initscr(scr, name, "");
    scr->rows = (unsigned char)rows;
    scr->cols = (unsigned char)cols;
    scr->pagecount = (unsigned char)pages;
    scr->dialect = (unsigned char)dialect;
    u_scrsdefined = (short)(s + 1);
    u_scrptr = scr;
    for (int p = 0; p < pages; p++) {
      scr->curpage = (unsigned char)p;
      u_pageptr = &scr->pages[p];
      s_blankscreencpy();
      bench_sizedpage(s, p, fields, boxes);
    }
    scr->curpage = 0;
  }
  u_scrptr = &u_screens[0];
  u_pageptr = &u_scrptr->pages[0];
}

static void writeproject(const char *path) {
  FILE *fp = fopen(path, "wb");
  if (!fp || f_writeproject(fp) != 0 || fclose(fp) != 0) abort();
}

/* the programs of --check as one, for one run of hbmk2 */
static void writeprograms(const char *dir) {
  if (mkdir(dir, 0755) != 0) abort();
  FILE *fp = fopen((std::string(dir) + "/tlrmain.prg").c_str(), "wb");
  if (!fp) abort();
  fputs("PROCEDURE Main()\n   RETURN\n", fp);
  fclose(fp);
  static hbtable tabs[F_MAXDBF];
  for (int i = 0; i < u_scrsdefined; i++) {
    scrinfo *scr = &u_screens[i];
    char fmt[16], prg[16], entry[24], bad[256];
    int n = 0;
    u_scrptr = scr;
    u_pageptr = &scr->pages[0];
    u_canvasdirty = 0;
    if (f_hbtables(scr, 0, tabs, &n, bad, sizeof bad) != F_HBOK) abort();
    snprintf(fmt, sizeof fmt, "%.8s.FMT", scr->name);
    snprintf(prg, sizeof prg, "tlr%02d.prg", i + 1);
    snprintf(entry, sizeof entry, "TLR_CHECK_%02d", i + 1);
    if (f_hbtrywriteas(dir, fmt, prg, entry, scr, tabs, n) != 0) abort();
  }
}

static int make(const char *dir, int pages) {
  if (chdir(dir) != 0) return 1;
  p_openheadless();
  buildproject("C", S_DEFROWS, S_DEFCOLS, 2, 20, 2, F_DBASE);
  writeproject("CHECK25.TLF");
  writeprograms("one");
  if (chdir("one") != 0 || bench_bigdbf() != 0 || chdir("..") != 0) return 1;
  buildproject("G", S_MAXROWS, S_MAXCOLS, pages, S_MAXROWS, 8, F_HARBOUR);
  writeproject("GEN25.TLF");
  return 0;
}

static int durablecopy(const char *from, const char *to) {
  DIR *d = opendir(from);
  if (!d) return 1;
  std::vector<std::string> names;
  while (struct dirent *e = readdir(d)) {
    size_t n = strlen(e->d_name);
    if (n > 4 && strcmp(e->d_name + n - 4, ".FMT") == 0) names.push_back(e->d_name);
  }
  closedir(d);
  std::vector<int> fds;
  static char buf[65536];
  for (const std::string &n : names) {
    std::string tmp = std::string(to) + "/." + n + ".tmp";
    int in = open((std::string(from) + "/" + n).c_str(), O_RDONLY);
    int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) return 1;
    ssize_t k;
    while ((k = read(in, buf, sizeof buf)) > 0)
      if (write(out, buf, (size_t)k) != k) return 1;
    close(in);
    fds.push_back(out);
  }
  for (size_t i = 0; i < names.size(); i++) {
    std::string tmp = std::string(to) + "/." + names[i] + ".tmp";
    if (fsync(fds[i]) != 0 || close(fds[i]) != 0) return 1;
    if (rename(tmp.c_str(), (std::string(to) + "/" + names[i]).c_str()) != 0) return 1;
  }
  int dir = open(to, O_RDONLY | O_DIRECTORY);
  if (dir < 0 || fsync(dir) != 0) return 1;
  close(dir);
  return 0;
}

int main(int argc, char **argv) {
  if (argc == 3 && strcmp(argv[1], "--make") == 0) return make(argv[2], 1);
  if (argc == 5 && strcmp(argv[1], "--make") == 0 && strcmp(argv[3], "--pages") == 0 &&
      atoi(argv[4]) >= 1 && atoi(argv[4]) <= S_MAXPAGES)
    return make(argv[2], atoi(argv[4]));
  if (argc == 4 && strcmp(argv[1], "--durable-copy") == 0) return durablecopy(argv[2], argv[3]);
  fprintf(stderr, "usage: bench_batch --make DIR [--pages N] | --durable-copy FROM TO\n");
  return 2;
}
