/* bench_designkey.cpp: the cost of one typed key in the design loop on
** the headless backend: queue a printable key, run one turn (overwrite
** mode), on an empty page and on a page full of fields and boxes */
#include <benchmark/benchmark.h>

#include <string.h>

#include "app/main.h"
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

/* 4 fields on each row from row 12 on, and 8 boxes, none under row 0 */
static void fillpage(void) {
  fldinfo **tail = &u_pageptr->fields;
  for (int row = 12; row < 24; row++)
    for (int k = 0; k < 4; k++) {
      fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
      memset(f, 0, sizeof *f);
      snprintf(f->name, sizeof f->name, "CUST->F%d", row * 4 + k);
      f->type = 'C';
      f->col = (unsigned char)(k * 20);
      f->row = (unsigned char)row;
      f->len = f->displen = 10;
      *tail = f;
      tail = &f->next;
    }
  boxinfo **btail = &u_pageptr->boxes;
  for (int i = 0; i < 8; i++) {
    boxinfo *b = (boxinfo *)m_malloc(sizeof(boxinfo));
    *b = boxinfo{(unsigned char)(i * 10), 2, (unsigned char)(i * 10 + 8), 10, 0, nullptr};
    *btail = b;
    btail = &b->next;
  }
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
