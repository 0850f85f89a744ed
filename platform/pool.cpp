/*
** pool.cpp
** The allocator under the model's records.  A project is thousands of
** small records, all freed when it is replaced and made again by the
** next read; the C library's allocator spends a third of such a read
** merging the freed blocks and splitting them again.  Here a small block
** comes from a list of free blocks of its size class, or else is cut
** from a chunk; chunks are never handed back, so the next project reuses
** memory already mapped and in the caches.  A block of more than
** POOLMAX bytes is the C library's.  Every block has a header that
** tells its class (0 for the C library's).
**
** Under AddressSanitizer a free block and the end of a block past the
** bytes asked for are poisoned, and a freed block waits behind
** POOLQUARANTINE others of its class before it is handed out again, so
** that a use after free is still caught.
*/
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "platform/platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define POOLASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOLASAN 1
#endif
#endif

#ifdef POOLASAN
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#define POOLQUARANTINE 256
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#define POOLQUARANTINE 0
#endif

#define POOLSTEP 16                     /* classes step by this, header included */
#define POOLCLASSES 32                  /* so the largest block is 512 bytes */
#define POOLMAX (POOLSTEP * POOLCLASSES - sizeof(blockhdr))
#define POOLCHUNK (64 * 1024)

/* in front of every block: its class, and the next free block of that
** class while it is free; the size keeps what follows aligned as
** malloc's blocks are */
typedef union blockhdr {
  struct {
    size_t cls; /* 1..POOLCLASSES; 0 for a block of the C library */
    union blockhdr *next;
  } h;
  max_align_t align;
} blockhdr;

static struct {
  blockhdr *head[POOLCLASSES + 1], *tail[POOLCLASSES + 1]; /* free, oldest first */
  long nfree[POOLCLASSES + 1];
  char *at, *end;  /* the unused rest of the newest chunk */
  void *chunks;    /* every chunk, linked through its first word */
  long failat;     /* allocations until the one that fails; 0 = off */
} pool;

static blockhdr *cutblock(size_t cls) {
  size_t n = cls * POOLSTEP;
  if ((size_t)(pool.end - pool.at) < n) {
    /* what is left of a chunk is less than the largest block: left */
    char *c = (char *)malloc(POOLCHUNK);
    if (!c) return NULL;
    *(void **)c = pool.chunks;
    pool.chunks = c;
    pool.at = c + sizeof(blockhdr);
    pool.end = c + POOLCHUNK;
    POISON(pool.at, (size_t)(pool.end - pool.at));
  }
  blockhdr *b = (blockhdr *)pool.at;
  pool.at += n;
  UNPOISON(b, sizeof *b);
  return b;
}

void *p_malloc(size_t size) {
  if (pool.failat > 0 && --pool.failat == 0) return NULL;
  if (size == 0) size = 1;
  blockhdr *b;
  if (size > POOLMAX) {
    if (size > SIZE_MAX - sizeof *b) return NULL;
    b = (blockhdr *)malloc(sizeof *b + size);
    if (!b) return NULL;
    b->h.cls = 0;
    return b + 1;
  }
  size_t cls = (size + sizeof *b + POOLSTEP - 1) / POOLSTEP;
  if (pool.nfree[cls] > POOLQUARANTINE) {
    b = pool.head[cls];
    pool.head[cls] = b->h.next;
    if (!pool.head[cls]) pool.tail[cls] = NULL;
    pool.nfree[cls]--;
  } else {
    b = cutblock(cls);
    if (!b) return NULL;
  }
  b->h.cls = cls;
  b->h.next = NULL;
  UNPOISON(b + 1, size);
  return b + 1;
}

void p_free(void *p) {
  if (!p) return;
  blockhdr *b = (blockhdr *)p - 1;
  size_t cls = b->h.cls;
#ifdef POOLASAN
  /* a block of the pool already free: freed twice */
  if (cls != 0 && __asan_address_is_poisoned(p)) abort();
#endif
  if (cls == 0) {
    free(b);
    return;
  }
  POISON(p, cls * POOLSTEP - sizeof *b);
  b->h.next = NULL;
  if (pool.tail[cls]) pool.tail[cls]->h.next = b;
  else pool.head[cls] = b;
  pool.tail[cls] = b;
  pool.nfree[cls]++;
}

void p_allocfailat(long n) { pool.failat = n > 0 ? n : 0; }

long p_allocfailpending(void) { return pool.failat; }
