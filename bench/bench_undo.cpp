/* bench_undo.cpp: the cost of one typed key in the design loop on the
** headless backend, with undo steps kept and without, on an empty page,
** a page full of fields and boxes, and a dense page (text on every row
** too).  "Run" keys follow each other along a row and join one step;
** "Apart" keys each start a step of their own (a cursor key comes
** between them, and is part of the time), so the history is full and the
** oldest step goes at every key; "Edits" alternate a typed character and
** a deleted one, each a step.  The bytes the history holds are counted
** per step kept. */
#include <benchmark/benchmark.h>

#include <string.h>

#include "app/main.h"
#include "bench/benchpage.h"
#include "cmd/design.h"
#include "design/model.h"
#include "design/screen.h"
#include "design/undo.h"
#include "platform/platform.h"
#include "ui/keys.h"
#include "ui/window.h"

/* page: 0 empty, 1 busy, 2 dense */
static void setup(int page, int recording) {
  p_openheadless();
  u_resetall();
  u_insmode = 0;
  s_undorecording(recording);
  if (page == 1) {
    bench_busypage();
    for (int y = 0; y < 12; y++) memcpy(canvas[y], "Some background text on this row", 32);
  } else if (page == 2) {
    bench_densepage();
  }
  s_expandscreen();
}

static void countsteps(benchmark::State &state) {
  int steps = s_undocount();
  state.counters["steps"] = steps;
  state.counters["bytes"] = (double)s_undobytes();
  state.counters["bytes/step"] = steps ? (double)s_undobytes() / steps : 0;
}

static void typerun(benchmark::State &state) {
  u_currx = 0;
  u_curry = 0;
  int pass = 0;
  for (auto _ : state) {
    if (u_currx >= s_cols() - 1) {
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
  countsteps(state);
}

/* a character typed, the cursor back on it, the character deleted: two
** single edits of one row (the fields anchored, so that none comes under
** the cursor) */
static void editapart(benchmark::State &state) {
  int anchored = u_def.anchored;
  u_def.anchored = 1;
  u_currx = 1;
  u_curry = 0;
  for (auto _ : state) {
    p_scriptkey('x');
    s_designturn();
    p_scriptkey(K_LEFT);
    s_designturn();
    p_scriptkey(K_DEL);
    s_designturn();
  }
  s_undoturn();
  u_def.anchored = anchored;
  countsteps(state);
}

/* args: page (0 empty, 1 busy, 2 dense), steps kept */
static void BM_TypedKeyRun(benchmark::State &state) {
  setup((int)state.range(0), (int)state.range(1));
  typerun(state);
}
BENCHMARK(BM_TypedKeyRun)->ArgNames({"page", "undo"})->ArgsProduct({{0, 1}, {0, 1}});

static void BM_TypedKeyApart(benchmark::State &state) {
  setup((int)state.range(0), (int)state.range(1));
  typeapart(state);
}
BENCHMARK(BM_TypedKeyApart)->ArgNames({"page", "undo"})->ArgsProduct({{0, 1, 2}, {0, 1}});

static void BM_EditsApart(benchmark::State &state) {
  setup(2, 1);
  editapart(state);
}
BENCHMARK(BM_EditsApart);

BENCHMARK_MAIN();
