/* bench_output.cpp: bytes the screen writer sends to a terminal */
#include <benchmark/benchmark.h>

#include <string.h>

#include "app/main.h"
#include "bench/benchpage.h"
#include "cmd/design.h"
#include "cmd/pagescr.h"
#include "design/model.h"
#include "design/pages.h"
#include "design/screen.h"
#include "platform/pinternal.h"
#include "ui/keys.h"
#include "ui/window.h"

static const char *const term = "xterm-256color";

/* the writer sending to a memory sink for TERM; false (and the benchmark
** skipped) when the terminfo entry is missing */
static bool opensink(benchmark::State &state) {
  if (p_opensink(term) == 0) return true;
  state.SkipWithError("no terminfo entry");
  return false;
}

/* bytes sent per iteration */
static void reportbytes(benchmark::State &state) {
  state.counters["bytes"] = benchmark::Counter((double)p_sinkbytes() / (double)state.iterations());
}

/* a screen of varied text and colours, like a design with boxes */
static void paint(int seed) {
  for (int y = 1; y <= P_ROWS; y++) {
    p_gotoxy(1, y);
    for (int x = 1; x <= P_COLS; x++) {
      int band = (x / 10 + y / 4 + seed) % 5;
      static const unsigned char attrs[5] = {0x3F, 0x70, 0x1E, 0x4F, 0x0F};
      static const char text[] = "Customer name: ____________  \xC9\xCD\xCD\xBB\xBA\xB3\xC4 Total 1234.56 ";
      p_textattr(attrs[band]);
      if (x == P_COLS && y == P_ROWS) break; /* the last cell would scroll */
      p_putch((unsigned char)text[(x + y * 3 + seed) % (sizeof text - 1)]);
    }
  }
}

/* one character typed in overwrite mode: the cell at the cursor changes
** and the cursor moves one column on */
static void BM_TypedCharacter(benchmark::State &state) {
  if (!opensink(state)) return;
  paint(0);
  p_gotoxy(10, 12);
  p_refresh();
  p_sinkreset();
  int x = 10;
  char c = 'a';
  for (auto _ : state) {
    p_gotoxy(x, 12);
    p_textattr(0x3F);
    p_putch(c);
    p_refresh();
    if (++x > 70) x = 10;
    if (++c > 'z') c = 'a';
  }
  reportbytes(state);
}
BENCHMARK(BM_TypedCharacter);

/* one changed cell away from the cursor: a move there and back */
static void BM_OneCellElsewhere(benchmark::State &state) {
  if (!opensink(state)) return;
  paint(0);
  p_gotoxy(10, 12);
  p_refresh();
  p_sinkreset();
  int k = 0;
  for (auto _ : state) {
    p_gotoxy(40 + k % 30, 20);
    p_textattr(k & 1 ? 0x4F : 0x3F);
    p_putch('a' + k % 26);
    p_gotoxy(10, 12);
    p_refresh();
    k++;
  }
  reportbytes(state);
}
BENCHMARK(BM_OneCellElsewhere);

/* the whole screen drawn again */
static void BM_FullRedraw(benchmark::State &state) {
  if (!opensink(state)) return;
  paint(0);
  p_refresh();
  p_sinkreset();
  for (auto _ : state) {
    p_redrawall();
    p_refresh();
  }
  reportbytes(state);
}
BENCHMARK(BM_FullRedraw);

/* a new screen of varied content over the old one */
static void BM_ChangedScreen(benchmark::State &state) {
  if (!opensink(state)) return;
  int seed = 0;
  paint(seed);
  p_refresh();
  p_sinkreset();
  for (auto _ : state) {
    paint(++seed);
    p_refresh();
  }
  reportbytes(state);
}
BENCHMARK(BM_ChangedScreen);

/* one character typed in the design loop, as the user sees it: the cell,
** the cursor, and the position on the status line.  Each key arrives at
** a wait, where the writer sends what the turn before changed; so the
** bytes of one iteration are those of one key and its status update. */
static void BM_DesignTypedCharacter(benchmark::State &state) {
  if (!opensink(state)) return;
  u_resetall();
  u_insmode = 0;
  s_expandscreen();
  char c = 'a';
  auto typed = [&](int key) {
    p_scriptkey(key);
    s_designturn();
  };
  typed(K_HOME); /* the first screen and status line, not counted */
  typed(K_HOME);
  size_t bytes = 0;
  for (auto _ : state) {
    if (u_currx >= 70) { /* back to the start of the row, not counted */
      typed(K_HOME);
      typed(K_HOME);
    }
    size_t before = p_sinkbytes();
    typed(c);
    bytes += p_sinkbytes() - before;
    if (++c > 'z') c = 'a';
  }
  state.counters["bytes"] = benchmark::Counter((double)bytes / (double)state.iterations());
}
BENCHMARK(BM_DesignTypedCharacter);

/* the program from its start until it waits for the n-th key, with
** keys (a space for the title, then nothing the design loop acts on) */
static size_t startbytes(int keys) {
  p_opensink(term);
  for (int i = 0; i < keys; i++) p_scriptkey(i == 0 ? ' ' : K_HOME);
  try {
    main_start(0, nullptr);
  } catch (const p_exitsignal &) { /* the script is used up */
  }
  return p_sinkbytes();
}

/* the title screen, as the program shows it at start */
static void BM_TitleScreen(benchmark::State &state) {
  if (!opensink(state)) return;
  size_t bytes = 0;
  for (auto _ : state) bytes += startbytes(0);
  state.counters["bytes"] = benchmark::Counter((double)bytes / (double)state.iterations());
}
BENCHMARK(BM_TitleScreen);

/* the first design screen after the title: the bytes from the key that
** leaves the title to the first wait of the design loop */
static void BM_FirstDesignScreen(benchmark::State &state) {
  if (!opensink(state)) return;
  size_t bytes = 0;
  for (auto _ : state) bytes += startbytes(1) - startbytes(0);
  state.counters["bytes"] = benchmark::Counter((double)bytes / (double)state.iterations());
}
BENCHMARK(BM_FirstDesignScreen);

/* an empty page and a dense page after it, with the writer in step */
static void twopages(void) {
  u_resetall();
  s_expandscreen();
  s_inspage(1);
  bench_densepage();
  p_refresh();
}

/* from the empty page to the dense one and back: bytes per page change,
** beside the dense page drawn on a blank terminal (BM_DensePageWhole) */
static void BM_PageChangeDense(benchmark::State &state) {
  if (!opensink(state)) return;
  twopages();
  size_t bytes = 0, n = 0;
  for (auto _ : state) {
    s_pageup();
    p_refresh();
    size_t before = p_sinkbytes();
    s_pagedown();
    p_refresh();
    bytes += p_sinkbytes() - before;
    n++;
  }
  state.counters["bytes"] = benchmark::Counter((double)bytes / (double)n);
}
BENCHMARK(BM_PageChangeDense);

/* the dense page sent whole to a terminal that is cleared first */
static void BM_DensePageWhole(benchmark::State &state) {
  if (!opensink(state)) return;
  twopages();
  p_sinkreset();
  for (auto _ : state) {
    p_redrawall();
    p_refresh();
  }
  reportbytes(state);
}
BENCHMARK(BM_DensePageWhole);

BENCHMARK_MAIN();
