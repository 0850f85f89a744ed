/* fuzz_keys.cpp: any bytes as terminal input for the key decoder, fed
** whole and in pieces as they may arrive */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "platform/platform.h"

static void decodeall(const uint8_t *data, size_t size, size_t piece) {
  p_decoded out[64];
  unsigned char buf[4096];
  size_t have = 0, next = 0;
  while (next < size || have > 0) {
    // The piece is cut to the bytes left and to the room in buf; an input over 4096 bytes arrives
    // in several passes even when fed whole.
    size_t take = size - next < piece ? size - next : piece;
    if (take > sizeof buf - have) take = sizeof buf - have;
    for (size_t i = 0; i < take; i++) buf[have + i] = data[next + i];
    have += take;
    next += take;
    int final = next >= size;
    size_t used = 0;
    int n = p_decode(buf, have, final, out, 64, &used);
    if (n < 0 || n > 64 || used > have) abort();
    for (int i = 0; i < n; i++)
      if (out[i].kind != P_DEC_KEY && out[i].kind != P_DEC_MOUSE) abort();
    // The decoder may leave the start of an unfinished sequence; it moves to the front so the next
    // piece continues it.
    for (size_t i = used; i < have; i++) buf[i - used] = buf[i];
    have -= used;
    // Without progress the loop goes on only while more bytes can be added, else it would spin
    // forever.
    if (used == 0 && n == 0 && (final || have == sizeof buf)) break;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  decodeall(data, size, size ? size : 1);
  decodeall(data, size, 1);
  decodeall(data, size, 7);
  return 0;
}
