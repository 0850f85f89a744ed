/*
** box.cpp
** Boxes on the current page: a new box record, the box list, and the
** ordering of two corners.
*/
#include "design/box.h"

#include "design/alloc.h"

/* ---- corners and outlines --------------------------------------------- */

void s_normalize(unsigned char *left, unsigned char *top, unsigned char *right,
                 unsigned char *bottom) {
  unsigned char t;
  if (*left > *right) {
    t = *left;
    *left = *right;
    *right = t;
  }
  if (*top > *bottom) {
    t = *top;
    *top = *bottom;
    *bottom = t;
  }
}

/* ---- the box list ----------------------------------------------------- */

boxinfo *s_newbox(int left, int top, int right, int bottom, int style) {
  boxinfo *box = (boxinfo *)m_malloc(sizeof(boxinfo));
  if (!box) return nullptr;
  box->left = (unsigned char)left;
  box->top = (unsigned char)top;
  box->right = (unsigned char)right;
  box->bottom = (unsigned char)bottom;
  box->style = (unsigned char)style;
  box->next = nullptr;
  box->color[0] = '\0';
  return box;
}

// The box's next must already be null, as it is not set here.
void s_appendbox(boxinfo *box) {
  boxinfo **tail = &u_pageptr->boxes;
  while (*tail) tail = &(*tail)->next;
  *tail = box;
}

// Returning the link instead of the previous box lets callers unlink the first box like any other.
boxinfo **s_boxlink(const boxinfo *box) {
  boxinfo **link = &u_pageptr->boxes;
  while (*link && *link != box) link = &(*link)->next;
  return *link ? link : nullptr;
}

