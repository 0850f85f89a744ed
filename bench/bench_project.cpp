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
#include "bench/benchpage.h"
#include "cmd/filemenu.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/project.h"
#include "files/tlt.h"
#include "platform/platform.h"
#include "ui/window.h"

static std::string workdir;

/* the project in memory, its database read; once per process */
static void buildproject(void) {
  if (!workdir.empty()) return;
  char tmpl[] = "/tmp/telarion-bench-XXXXXX";
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) abort();
  workdir = tmpl;
  p_openheadless();
  u_resetall();
  if (bench_bigproject() != 0) abort();
}

static long filesize(const char *path) {
  FILE *fp = fopen(path, "rb");
  if (!fp) return -1;
  fseek(fp, 0, SEEK_END);
  long n = ftell(fp);
  fclose(fp);
  return n;
}

/* the two forms of the project file: its name and writer */
typedef struct projform {
  const char *file;
  int (*write)(FILE *);
  int text;
} projform;
static const projform binform = {"BIG.TLF", f_writeproject, 0};
static const projform textform = {"BIG.TLT", f_tltwrite, 1};

static void writeas(const projform *pf, const char *path) {
  FILE *fp = fopen(path, "wb");
  if (!fp || pf->write(fp) != 0) abort();
  fclose(fp);
}
static void writeproject(const char *path) { writeas(&binform, path); }

/* the project saved as Write makes it: a new file of its own, synced,
** renamed over the old one, the folder synced */
static void saves(benchmark::State &state, const projform *pf) {
  buildproject();
  writeas(pf, pf->file);
  for (auto _ : state) {
    p_saving sv;
    FILE *fp = p_savebegin(pf->file, &sv);
    if (!fp) abort();
    int bad = pf->write(fp);
    if (p_saveend(&sv, bad) != 0) state.SkipWithError("the save failed");
  }
  state.counters["bytes"] = (double)filesize(pf->file);
}

/* the writer alone into one file truncated over and over */
static void inplace(benchmark::State &state, const projform *pf) {
  buildproject();
  for (auto _ : state) writeas(pf, pf->file);
  state.counters["bytes"] = (double)filesize(pf->file);
}

/* the writer's own work: the same bytes into /dev/null */
static void tonull(benchmark::State &state, const projform *pf) {
  buildproject();
  for (auto _ : state) writeas(pf, "/dev/null");
}

/* The project read as Read reads it: a text checked whole and made into
** the binary form first, then the project emptied, the binary form read,
** and last the current page put onto the canvas. */
static void reads(benchmark::State &state, const projform *pf) {
  buildproject();
  writeas(pf, pf->file);
  for (auto _ : state) {
    FILE *fp = fopen(pf->file, "rb");
    f_tltbin bin;
    f_tltbad bad;
    if (pf->text) {
      int st = f_tltparse(fp, &bin, &bad);
      fclose(fp);
      if (st != F_TLTOK) {
        state.SkipWithError("the text was refused");
        break;
      }
      fp = bin.fp;
    }
    f_deldefs();
    FILE *log = fopen("BIG.ERR", "wt");
    int r = f_readproject(fp, log);
    fclose(log);
    if (pf->text)
      f_tltclose(&bin);
    else
      fclose(fp);
    if (r != 0) state.SkipWithError("the read reported problems");
    s_expandscreen();
  }
  int fields = 0;
  for (int s = 0; s < u_scrsdefined; s++)
    for (int p = 0; p < u_screens[s].pagecount; p++)
      for (fldinfo *f = u_screens[s].pages[p].fields; f; f = f->next) fields++;
  state.counters["fields"] = fields;
  state.counters["bytes"] = (double)filesize(pf->file);
}

/* each beside the copy of the same durability: BM_CopyProjectFile/synced:1
** for the save, synced:0 for the write in place and the read */
static void BM_ProjectWrite(benchmark::State &state) { saves(state, &binform); }
BENCHMARK(BM_ProjectWrite)->Unit(benchmark::kMillisecond);
static void BM_ProjectWriteInPlace(benchmark::State &state) { inplace(state, &binform); }
BENCHMARK(BM_ProjectWriteInPlace)->Unit(benchmark::kMillisecond);
static void BM_ProjectWriteNull(benchmark::State &state) { tonull(state, &binform); }
BENCHMARK(BM_ProjectWriteNull)->Unit(benchmark::kMillisecond);
static void BM_ProjectRead(benchmark::State &state) { reads(state, &binform); }
BENCHMARK(BM_ProjectRead)->Unit(benchmark::kMillisecond);

/* the text form, beside the binary one */
static void BM_ProjectTextWrite(benchmark::State &state) { saves(state, &textform); }
BENCHMARK(BM_ProjectTextWrite)->Unit(benchmark::kMillisecond);
static void BM_ProjectTextWriteInPlace(benchmark::State &state) { inplace(state, &textform); }
BENCHMARK(BM_ProjectTextWriteInPlace)->Unit(benchmark::kMillisecond);
static void BM_ProjectTextWriteNull(benchmark::State &state) { tonull(state, &textform); }
BENCHMARK(BM_ProjectTextWriteNull)->Unit(benchmark::kMillisecond);
static void BM_ProjectTextRead(benchmark::State &state) { reads(state, &textform); }
BENCHMARK(BM_ProjectTextRead)->Unit(benchmark::kMillisecond);

/* the text's check alone, into the bytes of the binary form */
static void BM_ProjectTextCheck(benchmark::State &state) {
  buildproject();
  writeas(&textform, textform.file);
  for (auto _ : state) {
    FILE *fp = fopen(textform.file, "rb");
    f_tltbin bin;
    f_tltbad bad;
    if (f_tltparse(fp, &bin, &bad) != F_TLTOK) state.SkipWithError("the text was refused");
    fclose(fp);
    f_tltclose(&bin);
  }
}
BENCHMARK(BM_ProjectTextCheck)->Unit(benchmark::kMillisecond);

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
