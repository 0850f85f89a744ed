/* bench_output.cpp: bytes the screen writer sends to a terminal */
#include <benchmark/benchmark.h>

#include "app/main.h"
#include "design/model.h"
#include "design/screen.h"
#include "platform/pinternal.h"
#include "ui/keys.h"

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
** the cursor, and the position on the status line.  The bytes of a key
** go out at the wait of the next turn, after its status line update, so
** each turn here is one character and one status update. */
static void BM_DesignTypedCharacter(benchmark::State &state) {
  if (!opensink(state)) return;
  u_resetall();
  u_insmode = 0;
  s_expandscreen();
  p_refresh();
  size_t typed = 0;
  char c = 'a';
  for (auto _ : state) {
    if (u_currx >= 70) { /* back to the start of the row, not counted */
      p_keypush(K_HOME);
      s_designturn();
      p_refresh();
    }
    size_t before = p_sinkbytes();
    p_keypush(c);
    s_designturn();
    p_refresh();
    typed += p_sinkbytes() - before;
    if (++c > 'z') c = 'a';
  }
  state.counters["bytes"] = benchmark::Counter((double)typed / (double)state.iterations());
}
BENCHMARK(BM_DesignTypedCharacter);

BENCHMARK_MAIN();
