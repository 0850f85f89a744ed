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
** Built with AddressSanitizer, every block is the C library's, so that
** the sanitizer watches each one: leaks, uses after free, overruns.
*/
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "platform/platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define POOLOFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOLOFF 1
#endif
#endif

static long failat; /* allocations until the one that fails; 0 = off */

void p_allocfailat(long n) { failat = n > 0 ? n : 0; }

long p_allocfailpending(void) { return failat; }

#ifdef POOLOFF

void *p_malloc(size_t size) {
  if (failat > 0 && --failat == 0) return NULL;
  return malloc(size ? size : 1);
}

void p_free(void *p) { free(p); }

#else

#define POOLSTEP 16    /* classes step by this, header included */
#define POOLCLASSES 32 /* so the largest block is 512 bytes */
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
  /* the free blocks of each class, oldest first: a project read after
  ** one was freed gets its blocks in the order the old one had them */
  blockhdr *head[POOLCLASSES + 1], *tail[POOLCLASSES + 1];
  char *at, *end; /* the unused rest of the newest chunk */
  void *chunks;   /* every chunk, linked through its first word */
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
  }
  blockhdr *b = (blockhdr *)pool.at;
  pool.at += n;
  return b;
}

void *p_malloc(size_t size) {
  if (failat > 0 && --failat == 0) return NULL;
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
  if (pool.head[cls]) {
    b = pool.head[cls];
    pool.head[cls] = b->h.next;
    if (!pool.head[cls]) pool.tail[cls] = NULL;
  } else {
    b = cutblock(cls);
    if (!b) return NULL;
  }
  b->h.cls = cls;
  b->h.next = NULL;
  return b + 1;
}

void p_free(void *p) {
  if (!p) return;
  blockhdr *b = (blockhdr *)p - 1;
  size_t cls = b->h.cls;
  if (cls == 0) {
    free(b);
    return;
  }
  b->h.next = NULL;
  if (pool.tail[cls]) pool.tail[cls]->h.next = b;
  else pool.head[cls] = b;
  pool.tail[cls] = b;
}

#endif
