/*
** pack.h
** The records of a page and a screen's header as bytes, one layout
** each, shared by the project file and the undo image (the field's is
** s_fldpack of field.h).
*/
#ifndef pack_h
#define pack_h

#include "design/model.h"

/* A box: left, top, right, bottom, style, then its colour string
** zero-filled to S_COLORLEN + 1 bytes.  The project file keeps the first
** S_BOXDEFLEN in the box's definition and the colour, where it has one,
** in an item of its own; the undo image keeps all S_BOXPACKLEN. */
#define S_BOXDEFLEN 5
#define S_BOXPACKLEN (S_BOXDEFLEN + S_COLORLEN + 1)
void s_boxpack(const boxinfo *b, unsigned char out[S_BOXPACKLEN]);
/* n bytes of a pack: the style read as single (0) or double (any other
** byte); the colour only from a whole pack, ending at its last byte
** whatever the bytes (with fewer the box keeps the colour it has) */
void s_boxunpack(boxinfo *b, const unsigned char *in, int n);

/* A colour span: row, column, width, then the colour string zero-filled
** to S_COLORLEN + 1 bytes.  s_spanpack returns the bytes up to the
** string's NUL, what the project file keeps; the undo image keeps all
** S_SPANPACKLEN, so that one span always gives one image. */
#define S_SPANPACKLEN (3 + S_COLORLEN + 1)
int s_spanpack(const colspan *c, unsigned char out[S_SPANPACKLEN]);
/* the colour string ends at the last byte whatever the bytes */
void s_spanunpack(colspan *c, const unsigned char in[S_SPANPACKLEN]);

/* A screen's header: its name, comment and alias, each zero-filled to
** its size, then genflags, dialect, fmtutf8, rows and cols, then its
** index key zero-filled to its size. */
#define S_HDRNAME 0
#define S_HDRCOMMENT (S_HDRNAME + (int)sizeof ((scrinfo *)0)->name)
#define S_HDRALIAS (S_HDRCOMMENT + (int)sizeof ((scrinfo *)0)->comment)
#define S_HDRGENFLAGS (S_HDRALIAS + (int)sizeof ((scrinfo *)0)->alias)
#define S_HDRDIALECT (S_HDRGENFLAGS + 1)
#define S_HDRFMTUTF8 (S_HDRDIALECT + 1)
#define S_HDRROWS (S_HDRFMTUTF8 + 1)
#define S_HDRCOLS (S_HDRROWS + 1)
#define S_HDRAPPKEY (S_HDRCOLS + 1)
#define S_HDRPACKLEN (S_HDRAPPKEY + (int)sizeof ((scrinfo *)0)->appkey)
void s_hdrpack(const scrinfo *s, unsigned char out[S_HDRPACKLEN]);
/* the texts end within their sizes; a size outside the limits is 24 x 80 */
void s_hdrunpack(scrinfo *s, const unsigned char in[S_HDRPACKLEN]);

#endif
