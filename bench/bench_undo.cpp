/* bench_undo.cpp: the cost of one typed key in the design loop on the
** headless backend, with undo steps kept and without, on an empty page
** and on a page full of fields and boxes.  "Run" keys follow each other
** along a row and join one step; "Apart" keys each start a step of their
** own (a cursor key comes between them, and is part of the time), so
** the history is full and the oldest step goes at every key. */
#include <benchmark/benchmark.h>

#include <string.h>

#include "app/main.h"
#include "bench/benchpage.h"
#include "design/model.h"
#include "design/screen.h"
#include "design/undo.h"
#include "platform/platform.h"
#include "ui/keys.h"
#include "ui/window.h"

static void setup(int busy, int recording) {
  p_openheadless();
  u_resetall();
  u_insmode = 0;
  s_undorecording(recording);
  if (busy) {
    bench_busypage();
    for (int y = 0; y < 12; y++) memcpy(canvas[y], "Some background text on this row", 32);
  }
  s_expandscreen();
}

static void typerun(benchmark::State &state) {
  u_currx = 0;
  u_curry = 0;
  int pass = 0;
  for (auto _ : state) {
    if (u_currx >= S_COLS - 1) {
      /* a move between two keys: the next key starts a new run, and
      ** the letter changes so that every key changes the page */
      p_scriptkey(K_HOME);
      s_designturn();
      pass++;
    }
    p_scriptkey('a' + (pass & 1));
    s_designturn();
  }
  benchmark::DoNotOptimize(canvas[0][0]);
  if (canvas[0][0] != 'a' + (pass & 1)) state.SkipWithError("the key was not typed");
  state.counters["steps"] = s_undocount();
}

static void typeapart(benchmark::State &state) {
  int n = 0;
  u_currx = 1;
  u_curry = 0;
  for (auto _ : state) {
    /* two letters in turn, so that every key changes the page, and Left
    ** back onto it: a key and a cursor key each time */
    p_scriptkey('a' + (n++ & 1));
    s_designturn();
    p_scriptkey(K_LEFT);
    s_designturn();
  }
  benchmark::DoNotOptimize(canvas[0][1]);
  if (canvas[0][1] != 'a' + ((n - 1) & 1)) state.SkipWithError("the key was not typed");
  state.counters["steps"] = s_undocount();
  state.counters["bytes"] = (double)s_undobytes();
}

/* args: busy page, steps kept */
static void BM_TypedKeyRun(benchmark::State &state) {
  setup((int)state.range(0), (int)state.range(1));
  typerun(state);
}
BENCHMARK(BM_TypedKeyRun)->ArgNames({"busy", "undo"})->ArgsProduct({{0, 1}, {0, 1}});

static void BM_TypedKeyApart(benchmark::State &state) {
  setup((int)state.range(0), (int)state.range(1));
  typeapart(state);
}
BENCHMARK(BM_TypedKeyApart)->ArgNames({"busy", "undo"})->ArgsProduct({{0, 1}, {0, 1}});

BENCHMARK_MAIN();
