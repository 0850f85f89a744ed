/* bench_designkey.cpp: the cost of one typed key in the design loop on
** the headless backend: queue a printable key, run one turn (overwrite
** mode), on an empty page and on a page full of fields and boxes */
#include <benchmark/benchmark.h>

#include <string.h>

#include "app/main.h"
#include "bench/benchpage.h"
#include "cmd/design.h"
#include "design/model.h"
#include "design/screen.h"
#include "platform/platform.h"
#include "ui/window.h"

static void setup(void) {
  p_openheadless();
  u_resetall();
  u_insmode = 0;
  s_expandscreen();
}

static void fillpage(void) {
  bench_busypage();
  s_expandscreen();
}

static void typekeys(benchmark::State &state) {
  for (auto _ : state) {
    u_currx = 1;
    u_curry = 0;
    p_scriptkey('a');
    s_designturn();
  }
  benchmark::DoNotOptimize(canvas[0][1]);
  if (canvas[0][1] != 'a') state.SkipWithError("the key was not typed");
}

static void BM_TypedKeyEmptyPage(benchmark::State &state) {
  setup();
  typekeys(state);
}
BENCHMARK(BM_TypedKeyEmptyPage);

static void BM_TypedKeyBusyPage(benchmark::State &state) {
  setup();
  fillpage();
  typekeys(state);
}
BENCHMARK(BM_TypedKeyBusyPage);

BENCHMARK_MAIN();
