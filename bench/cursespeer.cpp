/*
** cursespeer.cpp
** The ncurses program that the view benchmark (bench_view) sets beside
** the screen writer.  It shows a file of frames, each the whole console
** as cells of a glyph (UTF-8) and a PC attribute with the cursor, the
** way a program of ncurses draws a view that it has moved: every cell
** put again, then one refresh, ncurses finding what changed (line moves
** included: idlok is on).  For each frame it prints the bytes ncurses
** sent and the nanoseconds from the first cell put to the end of the
** refresh.
**
** usage: cursespeer TERM FRAMES OUT
** FRAMES: "rows cols\n", then per frame the cursor row, column and
** whether it shows (one byte each, the column two), then rows x cols
** cells: the attribute, the glyph's length and its bytes.
*/
#define _XOPEN_SOURCE_EXTENDED 1
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <wchar.h>

#include <string>
#include <vector>

#include <ncursesw/curses.h>

struct cell {
  wchar_t wc;
  unsigned char attr;
};

struct frame {
  int cy, cx, con;
  std::vector<cell> cells;
};

static long long nowns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* PC colour (blue 1, green 2, red 4) to ANSI (red 1, green 2, blue 4) */
static int ansicolour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

static bool readframes(const char *path, int *rows, int *cols, std::vector<frame> *out) {
  FILE *fp = fopen(path, "rb");
  if (!fp) return false;
  if (fscanf(fp, "%d %d", rows, cols) != 2 || fgetc(fp) != '\n' || *rows < 1 || *cols < 1) {
    fclose(fp);
    return false;
  }
  for (;;) {
    unsigned char h[4];
    if (fread(h, 1, 4, fp) != 4) break;
    frame f;
    f.cy = h[0];
    f.cx = h[1] | h[2] << 8;
    f.con = h[3];
    f.cells.resize((size_t)*rows * (size_t)*cols);
    for (cell &c : f.cells) {
      int a = fgetc(fp), n = fgetc(fp);
      char g[8] = {0};
      if (a < 0 || n < 1 || n > 4 || fread(g, 1, (size_t)n, fp) != (size_t)n) {
        fclose(fp);
        return false;
      }
      mbstate_t st;
      memset(&st, 0, sizeof st);
      wchar_t wc = L'?';
      if (mbrtowc(&wc, g, (size_t)n, &st) != (size_t)n) wc = L'?';
      c.wc = wc;
      c.attr = (unsigned char)a;
    }
    out->push_back(std::move(f));
  }
  fclose(fp);
  return true;
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: cursespeer TERM FRAMES OUT\n");
    return 2;
  }
  setlocale(LC_ALL, "C.UTF-8");
  int rows = 0, cols = 0;
  std::vector<frame> frames;
  if (!readframes(argv[2], &rows, &cols, &frames)) {
    fprintf(stderr, "cursespeer: cannot read %s\n", argv[2]);
    return 1;
  }
  setenv("LINES", std::to_string(rows).c_str(), 1);
  setenv("COLUMNS", std::to_string(cols).c_str(), 1);
  FILE *out = fopen(argv[3], "w");
  FILE *in = fopen("/dev/null", "r");
  if (!out || !in) return 1;
  SCREEN *scr = newterm(argv[1], out, in);
  if (!scr || LINES != rows || COLS != cols) {
    fprintf(stderr, "cursespeer: no terminal of %d x %d\n", cols, rows);
    return 1;
  }
  start_color();
  idlok(stdscr, TRUE);
  idcok(stdscr, TRUE);
  for (int a = 0; a < 128; a++) init_pair((short)(a + 1), (short)(ansicolour(a & 7) + (a & 8)), (short)ansicolour(a >> 4 & 7));
  for (const frame &f : frames) {
    fflush(out);
    struct stat st;
    fstat(fileno(out), &st);
    off_t before = st.st_size;
    long long t0 = nowns();
    for (int y = 0; y < rows; y++)
      for (int x = 0; x < cols; x++) {
        const cell &c = f.cells[(size_t)y * (size_t)cols + (size_t)x];
        wchar_t w[2] = {c.wc, 0};
        cchar_t cc;
        setcchar(&cc, w, (c.attr & 0x80) ? A_BLINK : A_NORMAL, (short)((c.attr & 0x7F) + 1), nullptr);
        mvwadd_wch(stdscr, y, x, &cc); /* the last cell: put, though the cursor cannot go on */
      }
    curs_set(f.con ? 1 : 0);
    wmove(stdscr, f.cy, f.cx);
    wrefresh(stdscr);
    long long t1 = nowns();
    fflush(out);
    fstat(fileno(out), &st);
    printf("%lld %lld\n", (long long)(st.st_size - before), t1 - t0);
  }
  endwin();
  delscreen(scr);
  fclose(out);
  return 0;
}
