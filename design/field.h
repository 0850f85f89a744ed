/*
** field.h
** Fields on the page: placement rule, frame test, ordered insertion,
** field types, duplicate, packed members.
*/
#ifndef field_h
#define field_h

#include "design/model.h"

/* fld from definition index of the current database, at the cursor, at
** most width cells wide */
void copyfldinfo(fldinfo *fld, int index, int width);
int s_placementok(int col, int row);
/* A field of a control (or of a lookup) has the size of its look and is
** never cut to the room it finds: s_roomfor is 1 when all its cells from
** (col, row) lie on the screen and no other field takes them, and its
** first cell is on no frame. */
int s_fixedsize(const fldinfo *f);
int s_roomfor(const fldinfo *f, int col, int row);
int onperimeter(int col, int row, int left, int top, int right, int bottom);
void s_insertfield(fldinfo **head, fldinfo *fld);
/* a copy of fld with its options, linked nowhere; null when memory ran out */
fldinfo *s_dupfield(const fldinfo *fld);
/* the link of the current page that points at fld, or null */
fldinfo **s_fieldlink(const fldinfo *fld);

/* A field's members other than its name and options as bytes: type,
** col, row, length (255 when it passes 255), displen, action, aliasopt,
** then the length, low byte first, and dec.  The first S_FLDDEFLEN are
** the definition item of the project file; the undo image keeps all
** S_FLDPACKLEN.  s_fldunpack takes n bytes of a pack: with fewer than
** S_FLDPACKLEN the length is the one byte and dec is 0. */
#define S_FLDDEFLEN 7
#define S_FLDPACKLEN 10
static inline void s_fldpack(const fldinfo *f, unsigned char out[S_FLDPACKLEN]) {
  out[0] = (unsigned char)f->type;
  out[1] = f->col;
  out[2] = f->row;
  out[3] = (unsigned char)(f->len < 255 ? f->len : 255);
  out[4] = f->displen;
  out[5] = f->action;
  out[6] = f->aliasopt;
  out[7] = (unsigned char)(f->len & 0xFF);
  out[8] = (unsigned char)(f->len >> 8);
  out[9] = f->dec;
}
void s_fldunpack(fldinfo *f, const unsigned char *in, int n);

/* The field types.  s_typewidth gives the design width of a field of a
** table: the cells its value takes as the xBase runtime shows it by
** default (dates without the century), from the type letter, the length
** in the file and the decimals; 0 for a letter that no table driver
** knows.  s_typesayonly is 1 for the types a GET cannot edit. */
int s_typewidth(char type, int size, int dec);
int s_typesayonly(char type);

/* every string of an option ("..", '..' or [..]) is closed */
int s_quotesok(const char *s);

#endif
