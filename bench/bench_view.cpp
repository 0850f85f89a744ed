/* bench_view.cpp: the bytes and the time of moving the view over a large
** screen (100 x 250) and of changing its page, in terminals of 80 x 25,
** 132 x 50 and 200 x 60, beside an ncurses program making the same
** change (cursespeer, built beside this program).
**
** Each iteration puts the view where the change starts, sends that (not
** counted), then gives the design loop the key and lets it send what the
** key changed: the one-row scrolls (Down on the view's last row, Up on
** its first, where the view meets the screen's edge), the row jump (Down
** past the view's last row), PgDn from it, the column jump (Right past
** the last column), End from the first column, and the page change
** (Ctrl-PgDn, and Ctrl-PgUp back).  The console before and after each change goes to the
** peer, which draws the same frames with ncurses; its bytes and time per
** change come back as counters beside the writer's: bytes and peer_bytes,
** the time of the iteration (the two design turns, from the key to the
** last byte sent) and peer_us (every cell put, then the refresh).  The
** arguments: the change, the terminal (0 80 x 25, 1 132 x 50, 2 200 x 60)
** and the pages (0 dense, 1 forms, 2 a small form and an empty page). */
#include <benchmark/benchmark.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/main.h"
#include "bench/benchpage.h"
#include "cmd/design.h"
#include "cmd/pagescr.h"
#include "design/model.h"
#include "design/pages.h"
#include "design/screen.h"
#include "platform/pinternal.h"
#include "ui/canvas.h"
#include "ui/keys.h"

static const char *const term = "xterm-256color";
static const int sizes[3][2] = {{80, 25}, {132, 50}, {200, 60}};

enum { C_ROW1DOWN, C_ROW1UP, C_ROWJUMP, C_PGDN, C_COLJUMP, C_END, C_PAGEDOWN, C_PAGEUP };

/* frames that go to the peer: at most this many changes a run */
#define NPAIRS 40

static void typed(int key) {
  p_scriptkey(key);
  s_designturn();
}

/* the console as the peer reads it: the cursor, then each cell's
** attribute and glyph */
static void addframe(std::string *out) {
  int cx = p_ti.winleft + p_ti.curx - 2, cy = p_ti.wintop + p_ti.cury - 2;
  out->push_back((char)cy);
  out->push_back((char)(cx & 0xFF));
  out->push_back((char)(cx >> 8));
  out->push_back((char)p_cursoron);
  for (int y = 0; y < p_crows; y++)
    for (int x = 0; x < p_ccols; x++) {
      const char *g = p_cellglyph(y, x);
      out->push_back((char)p_scr[y][x][1]);
      out->push_back((char)strlen(g));
      *out += g;
    }
}

/* two pages of a kind on a screen of 100 x 250, the first current: two
** dense pages, two forms, or the corner form and an empty page */
static void project(int kind) {
  u_resetall();
  u_scrptr->rows = 100;
  u_scrptr->cols = 250;
  u_insmode = 0;
  s_expandscreen();
  for (int p = 0; p < 2; p++) {
    if (p) s_inspage(1);
    if (kind == 0) bench_densepage(p);
    if (kind == 1) bench_formpage(p);
    if (kind == 2 && !p) bench_cornerpage();
  }
  s_pageup();
}

/* puts the view and the cursor where the change starts and sends that;
** returns the change's key */
static int prepare(int change) {
  if (u_scrptr->curpage != (change == C_PAGEUP)) change == C_PAGEUP ? s_pagedown() : s_pageup();
  int vr = s_viewrows(), vc = s_viewcols();
  int vx = 0, vy = 20, cx = 10, cy = 25, key = 0;
  switch (change) {
    case C_ROW1DOWN: vy = s_rows() - vr - 1, cy = vy + vr - 1, key = K_DOWN; break;
    case C_ROW1UP: vy = cy = 1, key = K_UP; break;
    case C_ROWJUMP: cy = vy + vr - 1, key = K_DOWN; break;
    case C_PGDN: vy = 0, cy = vr - 1, key = K_PGDN; break;
    case C_COLJUMP: vy = 0, cy = 5, cx = vc - 1, key = K_RIGHT; break;
    case C_END: vy = 0, cy = 5, cx = 0, key = K_END; break;
    case C_PAGEDOWN: vy = 0, cy = 5, key = K_CTRLPGDN; break;
    default: vy = 0, cy = 5, key = K_CTRLPGUP; break;
  }
  u_viewx = (short)vx;
  u_viewy = (short)vy;
  u_currx = (short)cx;
  u_curry = (short)cy;
  s_drawscreen(0, s_rows() - 1);
  typed(K_RESIZE); /* a key the design loop does nothing with */
  return key;
}

/* the directory of this program, where the peer is built */
static std::string bindir(void) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string s(buf);
  return s.substr(0, s.rfind('/'));
}

/* The peer run on the frames: its mean bytes and microseconds for the
** changes (the second frame of each pair), the first pair left out of
** the time as the warm-up where there are more.  False when it could
** not be run. */
static bool runpeer(const std::string &frames, int cols, int rows, double *bytes, double *us) {
  char fpath[] = "/tmp/telarion-frames-XXXXXX";
  int fd = mkstemp(fpath);
  if (fd < 0) return false;
  std::string head = std::to_string(rows) + " " + std::to_string(cols) + "\n";
  bool ok = write(fd, head.data(), head.size()) == (ssize_t)head.size() &&
            write(fd, frames.data(), frames.size()) == (ssize_t)frames.size();
  close(fd);
  std::string opath = std::string(fpath) + ".out";
  std::string cmd = "'" + bindir() + "/cursespeer' " + term + " " + fpath + " " + opath;
  FILE *p = ok ? popen(cmd.c_str(), "r") : nullptr;
  double b = 0, t = 0, t1 = 0;
  int n = 0, nt = 0;
  if (p) {
    long long fb, fns;
    for (int i = 0; fscanf(p, "%lld %lld", &fb, &fns) == 2; i++)
      if (i % 2) {
        b += (double)fb;
        n++;
        if (i > 1) t += (double)fns / 1000.0, nt++;
        else t1 = (double)fns / 1000.0;
      }
    ok = pclose(p) == 0 && n > 0;
  }
  unlink(fpath);
  unlink(opath.c_str());
  if (!ok) return false;
  *bytes = b / n;
  *us = nt ? t / nt : t1;
  return true;
}

static void BM_View(benchmark::State &state) {
  int change = (int)state.range(0), cols = sizes[state.range(1)][0], rows = sizes[state.range(1)][1];
  if (p_opensink(term) != 0) {
    state.SkipWithError("no terminfo entry");
    return;
  }
  project((int)state.range(2));
  p_setconsolesize(cols, rows);
  typed(K_RESIZE); /* the whole console sent, not counted */
  std::string frames;
  int pairs = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    int key = prepare(change);
    p_sinkreset();
    if (pairs < NPAIRS) addframe(&frames);
    auto t0 = std::chrono::steady_clock::now();
    typed(key);
    typed(K_RESIZE);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    bytes += p_sinkbytes();
    if (pairs < NPAIRS) addframe(&frames), pairs++;
  }
  double b = (double)bytes / (double)state.iterations(), pb = 0, pus = 0;
  state.counters["bytes"] = b;
  if (!runpeer(frames, cols, rows, &pb, &pus)) {
    state.SkipWithError("the ncurses peer (cursespeer) did not run");
    return;
  }
  state.counters["peer_bytes"] = pb;
  state.counters["ratio"] = b / pb;
  state.counters["peer_us"] = pus;
}

static void cases(benchmark::internal::Benchmark *b) {
  b->ArgNames({"change", "term", "pages"});
  for (int pages = 0; pages < 3; pages++)
    for (int t = 0; t < 3; t++)
      for (int c = C_ROW1DOWN; c <= C_PAGEUP; c++) b->Args({c, t, pages});
}
BENCHMARK(BM_View)->Apply(cases)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
