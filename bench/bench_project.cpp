/* bench_project.cpp: reading and writing a large project and generating
** the format files of all its screens, beside copying the same bytes as
** cp does (64 KiB reads and writes); the project and the format files
** are also copied as durably as Write and Gen All make them (each a new
** file synced and renamed over the old one, the folder synced).  The
** project: 25 screens of 10 pages, each page with 40 fields of one
** database of 128 fields, text on every row and 4 boxes; the database
** header is on disk, as the read checks every field against it.
** tools/benchratios.sh runs the read and the writes beside their copies
** with their repetitions interleaved and prints the ratios. */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/batch.h"
#include "app/main.h"
#include "cmd/filemenu.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/project.h"
#include "platform/platform.h"
#include "ui/window.h"

#define NDEFS 128

static std::string workdir;

/* a dBASE III header with NDEFS character fields F000.. of length 10 */
static void writedbf(const char *path) {
  std::string h(32, '\0');
  h[0] = 0x03;
  h[1] = 90;
  h[2] = 5;
  h[3] = 17;
  int hsize = 32 + 32 * NDEFS + 1;
  h[8] = (char)(hsize & 0xFF);
  h[9] = (char)(hsize >> 8);
  for (int i = 0; i < NDEFS; i++) {
    std::string d(32, '\0');
    char name[11];
    snprintf(name, sizeof name, "F%03d", i);
    memcpy(&d[0], name, strlen(name));
    d[11] = 'C';
    d[16] = 10;
    h += d;
  }
  h += '\x0D';
  FILE *fp = fopen(path, "wb");
  fwrite(h.data(), 1, h.size(), fp);
  fclose(fp);
}

static void fillpage(int s, int p) {
  static const char text[] = "Customer .... Street ........ City ...... Zip ..... Phone .......... Notes ...";
  for (int y = 0; y < s_rows(); y++) {
    for (int x = 0; x < s_cols(); x++) canvas[y][x] = text[(x + y * 7 + s + p) % (sizeof text - 1)];
    canvas[y][s_cols()] = 0;
  }
  u_canvasdirty = 1;
  s_compressscreen();
  fldinfo **tail = &u_pageptr->fields;
  for (int k = 0; k < 40; k++) {
    fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
    memset(f, 0, sizeof *f);
    snprintf(f->name, sizeof f->name, "CUST->F%03d", (k * 37 + s * 11 + p) % NDEFS);
    f->type = 'C';
    f->row = (unsigned char)(k * 24 / 40);
    f->col = (unsigned char)(k % 2 ? 50 : 10);
    f->len = f->displen = 10;
    f->action = (unsigned char)(k & 1);
    *tail = f;
    tail = &f->next;
  }
  boxinfo **btail = &u_pageptr->boxes;
  for (int i = 0; i < 4; i++) {
    boxinfo *b = (boxinfo *)m_malloc(sizeof(boxinfo));
    *b = boxinfo{(unsigned char)(i * 20), (unsigned char)(1 + i), (unsigned char)(i * 20 + 15),
                 (unsigned char)(10 + i), (unsigned char)(i & 1), nullptr, ""};
    *btail = b;
    btail = &b->next;
  }
}

/* the project in memory, its database read; once per process */
static void buildproject(void) {
  if (!workdir.empty()) return;
  char tmpl[] = "/tmp/telarion-bench-XXXXXX";
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) abort();
  workdir = tmpl;
  p_openheadless();
  u_resetall();
  writedbf("CUST.DBF");
  FILE *fp = fopen("CUST.DBF", "rb");
  if (!fp || f_readdbfhdr(fp, "CUST", "CUST.DBF") != 0) abort();
  fclose(fp);
  for (int s = 0; s < S_MAXSCREENS; s++) {
    scrinfo *scr = &u_screens[s];
    char name[9];
    snprintf(name, sizeof name, "SCR%02d", s);
    if (s > 0) s_initscr(scr, name, "");
    snprintf(scr->name, sizeof scr->name, "%s", name);
    scr->pagecount = S_MAXPAGES;
    u_scrsdefined = (short)(s + 1);
    u_scrptr = scr;
    for (int p = 0; p < S_MAXPAGES; p++) {
      scr->curpage = (unsigned char)p;
      u_pageptr = &scr->pages[p];
      fillpage(s, p);
    }
    scr->curpage = 0;
  }
  u_scrptr = &u_screens[0];
  u_pageptr = &u_scrptr->pages[0];
  s_expandscreen();
}

static long filesize(const char *path) {
  FILE *fp = fopen(path, "rb");
  if (!fp) return -1;
  fseek(fp, 0, SEEK_END);
  long n = ftell(fp);
  fclose(fp);
  return n;
}

static void writeproject(const char *path) {
  FILE *fp = fopen(path, "wb");
  if (!fp || f_writeproject(fp) != 0) abort();
  fclose(fp);
}

/* the project saved as Write makes it: a new file of its own, synced,
** renamed over the old one, the folder synced; beside it the copy that
** makes a file as durable (BM_CopyProjectFile/synced:1) */
static void BM_ProjectWrite(benchmark::State &state) {
  buildproject();
  writeproject("BIG.TLF");
  for (auto _ : state) {
    p_saving sv;
    FILE *fp = p_savebegin("BIG.TLF", &sv);
    if (!fp) abort();
    int bad = f_writeproject(fp);
    if (p_saveend(&sv, bad) != 0) state.SkipWithError("the save failed");
  }
  state.counters["bytes"] = (double)filesize("BIG.TLF");
}
BENCHMARK(BM_ProjectWrite)->Unit(benchmark::kMillisecond);

/* the writer alone into one file truncated over and over, beside the
** copy that truncates its file as well (BM_CopyProjectFile/synced:0) */
static void BM_ProjectWriteInPlace(benchmark::State &state) {
  buildproject();
  for (auto _ : state) writeproject("BIG.TLF");
  state.counters["bytes"] = (double)filesize("BIG.TLF");
}
BENCHMARK(BM_ProjectWriteInPlace)->Unit(benchmark::kMillisecond);

/* the writer's own work: the same bytes into /dev/null */
static void BM_ProjectWriteNull(benchmark::State &state) {
  buildproject();
  for (auto _ : state) writeproject("/dev/null");
}
BENCHMARK(BM_ProjectWriteNull)->Unit(benchmark::kMillisecond);

static void BM_ProjectRead(benchmark::State &state) {
  buildproject();
  writeproject("BIG.TLF");
  for (auto _ : state) {
    f_deldefs(); /* as the read command does first */
    FILE *fp = fopen("BIG.TLF", "rb");
    FILE *log = fopen("BIG.ERR", "wt");
    int r = f_readproject(fp, log);
    fclose(log);
    fclose(fp);
    if (r != 0) state.SkipWithError("the read reported problems");
    s_expandscreen(); /* and last, the current page onto the canvas */
  }
  int fields = 0;
  for (int s = 0; s < u_scrsdefined; s++)
    for (int p = 0; p < u_screens[s].pagecount; p++)
      for (fldinfo *f = u_screens[s].pages[p].fields; f; f = f->next) fields++;
  state.counters["fields"] = fields;
  state.counters["bytes"] = (double)filesize("BIG.TLF");
}
BENCHMARK(BM_ProjectRead)->Unit(benchmark::kMillisecond);

static void BM_GenAllFmt(benchmark::State &state) {
  buildproject();
  for (auto _ : state) f_genfmtall();
  long total = 0;
  for (int s = 0; s < u_scrsdefined; s++) {
    char path[20];
    snprintf(path, sizeof path, "%.8s.FMT", u_screens[s].name);
    total += filesize(path);
  }
  state.counters["bytes"] = (double)total;
}
BENCHMARK(BM_GenAllFmt)->Unit(benchmark::kMillisecond);

/* telarion --gen BIG.TLF: the project read again, then its files */
static void BM_BatchGen(benchmark::State &state) {
  buildproject();
  writeproject("BIG.TLF");
  FILE *sink = fopen("/dev/null", "w");
  for (auto _ : state)
    if (main_gen("BIG.TLF", -1, nullptr, sink, sink) != 0) state.SkipWithError("--gen failed");
  fclose(sink);
}
BENCHMARK(BM_BatchGen)->Unit(benchmark::kMillisecond);

/* what cp does with the bytes: read and write them 64 KiB at a time.
** Durable (1), the copy is made as a safe save makes a file: written to
** a new file beside the target, synced, renamed over the target, and the
** folder synced after; 2 also keeps the old target as TARGET.BAK by a
** hard link, as Gen All does the first time a file changes. */
static void copyfile(const char *from, const char *to, int durable = 0) {
  char tmp[64], bak[64], baktmp[64];
  if (durable == 2) {
    snprintf(bak, sizeof bak, "%s.BAK", to);
    snprintf(baktmp, sizeof baktmp, "%s.BAK.new", to);
    unlink(baktmp);
    if (link(to, baktmp) == 0 && rename(baktmp, bak) != 0) abort();
  }
  snprintf(tmp, sizeof tmp, ".%s.tmp", to);
  const char *into = durable ? tmp : to;
  int in = open(from, O_RDONLY), out = open(into, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  static char buf[65536];
  ssize_t n;
  while ((n = read(in, buf, sizeof buf)) > 0)
    if (write(out, buf, (size_t)n) != n) abort();
  if (durable && fsync(out) != 0) abort();
  close(in);
  close(out);
  if (!durable) return;
  if (rename(tmp, to) != 0) abort();
  int dir = open(".", O_RDONLY | O_DIRECTORY);
  if (dir < 0 || fsync(dir) != 0) abort();
  close(dir);
}

static void BM_CopyProjectFile(benchmark::State &state) {
  buildproject();
  writeproject("BIG.TLF");
  for (auto _ : state) copyfile("BIG.TLF", "COPY.TLF", (int)state.range(0));
  state.counters["bytes"] = (double)filesize("BIG.TLF");
}
/* synced:0 truncates one file, as cp does; synced:1 makes a new file as
** a save does */
BENCHMARK(BM_CopyProjectFile)->ArgName("synced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/* the format files' bytes, copied file by file to files of their own,
** one for each screen as Gen All writes them; synced:1 makes each copy
** as Gen All makes each file (a new file synced and renamed over the old
** one, the folder synced): the baseline with the same durability;
** synced:2 also keeps each old file as its backup, as Gen All does when
** every file changed */
static void BM_CopyFmtFiles(benchmark::State &state) {
  buildproject();
  f_genfmtall();
  for (auto _ : state)
    for (int s = 0; s < u_scrsdefined; s++) {
      char path[20], copy[20];
      snprintf(path, sizeof path, "%.8s.FMT", u_screens[s].name);
      snprintf(copy, sizeof copy, "C%.7s.FMT", u_screens[s].name);
      copyfile(path, copy, (int)state.range(0));
    }
}
BENCHMARK(BM_CopyFmtFiles)->ArgName("synced")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!workdir.empty() && chdir("/") == 0) {
    std::error_code ec;
    std::filesystem::remove_all(workdir, ec);
  }
  return 0;
}
