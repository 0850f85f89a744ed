/*
** words.h
** Bytes looked at eight at a time, for the loops that pass over long
** runs of ordinary text (compressing rows, checking and reading them):
** each test gives the high bit of every byte that passes it, and no other
** bit, so a result of 0 means that no byte of the eight does.
*/
#ifndef words_h
#define words_h

#include <stdint.h>
#include <string.h>

#define S_ONES 0x0101010101010101ull

/* eight bytes, the first in the lowest */
static inline uint64_t s_load8(const unsigned char *p) {
  uint64_t v;
  memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

/* the bytes of v that are 0 */
static inline uint64_t s_zerobytes(uint64_t v) {
  const uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
  return ~(((v & lows) + lows) | v | lows);
}

/* the bytes of v that are c */
static inline uint64_t s_bytesof(uint64_t v, unsigned char c) {
  return s_zerobytes(v ^ (S_ONES * c));
}

/* nonzero when a byte of v lies outside 0x20..0x7E (a control byte, DEL
** or one of the upper half) */
static inline uint64_t s_nonprint(uint64_t v) {
  const uint64_t highs = S_ONES * 0x80;
  return ((v - S_ONES * 0x20) & ~v & highs) | (((v + S_ONES) | v) & highs);
}

#endif
