/*
** alloc.cpp
** The allocator of model records.
*/
#include "design/alloc.h"

#include <stdint.h>
#include <string.h>

#include "platform/platform.h"

static int failed; /* allocations that failed since the last take */

void *m_malloc(size_t size) {
  void *p = p_malloc(size);
  if (!p) failed++;
  return p;
}

void m_free(void *p) { p_free(p); }

int m_nomem(void) { return failed != 0; }

int m_nomemtake(void) {
  int f = failed != 0;
  failed = 0;
  return f;
}

void m_resetalloc(void) { failed = 0; }

int m_bufgrow(m_buf *b, size_t need, size_t first, void *(*alloc)(size_t)) {
  if (need <= b->cap) return 1;
  // Doubling 0 would never end, so an unset first becomes 1; with first 64 and need 200, cap goes
  // 64, 128, 256.
  size_t cap = b->cap ? b->cap : first ? first : 1;
  while (cap < need) {
    if (cap > SIZE_MAX / 2) return 0;
    cap *= 2;
  }
  // A failure of the default p_malloc is not counted in failed; only the 0 returned tells of it.
  unsigned char *p = (unsigned char *)(alloc ? alloc : p_malloc)(cap);
  if (!p) return 0;
  if (b->n) memcpy(p, b->p, b->n);
  // Whatever alloc was, its blocks must be ones p_free accepts.
  if (b->p != b->fixed) p_free(b->p);
  b->p = p;
  b->cap = cap;
  return 1;
}

void m_buffree(m_buf *b) {
  if (b->p != b->fixed) p_free(b->p);
  // A fixed buffer is dropped too: the next growth allocates.
  b->p = nullptr;
  b->n = b->cap = 0;
}
