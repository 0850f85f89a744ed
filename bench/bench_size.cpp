/* bench_size.cpp: a typed key and a full redraw of the design area on a
** large screen (100 x 250 in a 132 x 50 terminal) beside the same on the
** 24 x 80 screen in an 80 x 25 terminal: bytes sent and time.  The
** arguments are the screen's rows and columns, then the terminal's
** columns and rows. */
#include <benchmark/benchmark.h>

#include <string.h>

#include "app/main.h"
#include "bench/benchpage.h"
#include "cmd/design.h"
#include "design/model.h"
#include "design/screen.h"
#include "platform/pinternal.h"
#include "ui/canvas.h"
#include "ui/keys.h"
#include "ui/status.h"

static const char *const term = "xterm-256color";

static void typed(int key) {
  p_scriptkey(key);
  s_designturn();
}

/* the design loop writing to a sink of the terminal's size, on a screen
** of the given size whose current page is shown */
static bool setup(benchmark::State &state, int dense) {
  if (p_opensink(term) != 0) {
    state.SkipWithError("no terminfo entry");
    return false;
  }
  u_resetall();
  p_setconsolesize((int)state.range(2), (int)state.range(3));
  u_scrptr->rows = (unsigned char)state.range(0);
  u_scrptr->cols = (unsigned char)state.range(1);
  u_insmode = 0;
  s_expandscreen();
  if (dense) bench_densepage();
  typed(K_HOME); /* the whole screen sent at its wait, not counted */
  return true;
}

/* one character typed in overwrite mode: the cell, the cursor and the
** position on the status line */
static void BM_SizeTypedCharacter(benchmark::State &state) {
  if (!setup(state, 0)) return;
  typed(K_HOME);
  typed(K_HOME);
  size_t bytes = 0;
  char c = 'a';
  for (auto _ : state) {
    if (u_currx >= 70) {
      state.PauseTiming();
      typed(K_HOME);
      typed(K_HOME);
      state.ResumeTiming();
    }
    size_t before = p_sinkbytes();
    typed(c);
    bytes += p_sinkbytes() - before;
    if (++c > 'z') c = 'a';
  }
  if (canvas[0][0] < 'a' || canvas[0][0] > 'z') state.SkipWithError("nothing was typed");
  state.counters["bytes"] = benchmark::Counter((double)bytes / (double)state.iterations());
}
BENCHMARK(BM_SizeTypedCharacter)->Args({24, 80, 80, 25})->Args({100, 250, 132, 50});

/* the design area of a dense page drawn again and sent to a terminal
** that shows something else (a blank screen) */
static void BM_SizeFullRedraw(benchmark::State &state) {
  if (!setup(state, 1)) return;
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p_redrawall();
    p_sinkreset();
    state.ResumeTiming();
    s_drawscreen(0, s_rows() - 1);
    w_updatestatus(W_STALL);
    p_refresh();
    bytes += p_sinkbytes();
  }
  state.counters["bytes"] = benchmark::Counter((double)bytes / (double)state.iterations());
}
BENCHMARK(BM_SizeFullRedraw)->Args({24, 80, 80, 25})->Args({100, 250, 132, 50});

BENCHMARK_MAIN();
