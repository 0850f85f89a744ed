/*
** alloc.h
** The allocator of model records.  It never draws and never waits: a
** failure is a null result, remembered until the command layer asks
** for it, so that a reader or generator deep in its work only has to
** stop and return its "no memory" status.  The command that called it
** shows error 200 (w_nomemmsg); the batch generator prints the error
** and exits 1.
*/
#ifndef alloc_h
#define alloc_h

#include <stddef.h>

/* the status of a reader or generator that ran out of memory: the code
** of error 200 */
#define M_NOMEM 200

/* size bytes, or null (the failure is remembered) */
void *m_malloc(size_t size);
void m_free(void *p);
/* nonzero when an allocation failed since the failures were last taken */
int m_nomem(void);
/* m_nomem, and the failures forgotten */
int m_nomemtake(void);
/* the allocator's state back to start-up */
void m_resetalloc(void);

/* A buffer that grows: n bytes held in p, of cap.  fixed, when set, is
** a buffer of the caller's (a static one) that is never freed. */
typedef struct m_buf {
  unsigned char *p;
  size_t n, cap;
  unsigned char *fixed;
} m_buf;
/* Room for need bytes in all: cap doubled (from first when the buffer
** has none) until it holds them, a new block taken from alloc (p_malloc
** when null) and the n bytes held moved into it.  0, the buffer as it
** was, when the size would pass SIZE_MAX or alloc gives nothing. */
int m_bufgrow(m_buf *b, size_t need, size_t first, void *(*alloc)(size_t));
/* the block given back (not a fixed one), the buffer empty */
void m_buffree(m_buf *b);

#endif
