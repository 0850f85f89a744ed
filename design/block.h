/*
** block.h
** The paste buffer: mark, copy, cut and paste rectangular blocks.
*/
#ifndef block_h
#define block_h

#include "design/model.h"

typedef struct pastebuf {
  short left, top;
  short height, width;
  short hasblock;
  char *text;         /* height x width bytes, row after row */
  fldinfo *fields;    /* relative to the block's top-left cell */
  boxinfo *boxes;
  colspan *spans;     /* the block's coloured text, relative as fields */
} pastebuf;

extern pastebuf u_pastebuf;

int s_extractblock(void);
void s_copyblock(void);
int s_placeblock(int col, int row);
int s_pasteok(void);
/* The block of width x height at (left, top) into the buffer, emptied
** first: taken off the page when cut is set, else copied. */
void s_takeblock(int left, int top, int width, int height, int cut);
/* empties the paste buffer and clears the has-block mark */
void s_resetpaste(void);

#endif
