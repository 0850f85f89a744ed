/*
** alloc.cpp
** The allocator of model records.
*/
#include "design/alloc.h"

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
