/* fuzz_writer.cpp: any bytes as a sequence of console operations (the
** console's size among them), each refresh sent by the screen writer to
** a memory sink of a terminal type the first byte picks */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/platform.h"

static const char *const terms[] = {"xterm-256color", "xterm", "ansi", "vt100", "linux", "screen"};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  if (p_opensink(terms[data[0] % (sizeof terms / sizeof *terms)]) != 0) return 0;
  unsigned char save[P_ROWS * P_COLS * 2];
  for (size_t i = 1; i + 3 <= size; i += 3) {
    int op = data[i] % 11, a = data[i + 1], b = data[i + 2];
    switch (op) {
      case 0: p_textattr(a); break;
      case 1: p_gotoxy(a % 82, b % 27); break;
      case 2: p_putch(a); p_putch(b); break;
      case 3: p_window(a % 82, b % 27, 80 - a % 5, 25 - b % 4); break;
      case 4: p_clrscr(); break;
      case 5: p_clreol(); break;
      case 6: if (p_gettext(1 + a % 80, 1 + b % 25, 80, 25, save)) p_puttext(1, 1, 80 - a % 80, 25 - b % 25, save); break;
      case 7: p_setcursorvisible(a & 1); break;
      case 8: p_redrawall(); break;
      case 9: p_setconsolesize(P_COLS + a * 2 % (P_MAXCOLS - P_COLS + 1), P_ROWS + b % (P_MAXROWS - P_ROWS + 1)); break;
      default: p_refresh(); break;
    }
  }
  p_refresh();
  size_t n;
  const char *out = p_sinkdata(&n);
  if (memchr(out, 0, n)) abort(); /* the writer never sends a NUL */
  return 0;
}
