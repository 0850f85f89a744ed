/*
** picture.h
** The width rules of a field's picture: its template, the positions the
** value fills and the literals shown between them, and the cells the
** field shows in.  A picture is an option string as typed: a literal
** "@<function letters> <template>" or "<template>", or an expression,
** whose template cannot be known.
*/
#ifndef picture_h
#define picture_h

#include "design/model.h"

/* The contents of a literal "..", '..' or [..] that is the whole of s
** and holds no closing delimiter, into out (cap bytes); null when s is
** not one or its contents do not fit. */
const char *s_literal(const char *s, char *out, int cap);

/* s without its leading and trailing blanks and tabs, into out (cap
** bytes, cut to fit) */
void s_trimcopy(char *out, int cap, const char *s);

/* the numeric types: a value carries its own width and decimals */
int s_numtype(char type);
/* the types whose text is as long as the value, not as the field */
int s_varlentype(char type);

/* c in a template of a field of type is a position, one that the
** value fills; any other character is a literal */
int s_picposition(char type, int c);

/* The template of the field's picture, into tpl (cap bytes): what
** follows its function letters; -1 when the picture is an expression,
** else its length (0: none). */
int s_pictemplate(const fldinfo *fld, char *tpl, int cap);

/* the field's function letters hold R: the template's literals are
** shown between the positions and not stored (in the picture's own
** letters, or in the function string) */
int s_picinserts(const fldinfo *fld);

/* The positions of the field's template: where its literals are
** inserted, the characters the value fills; otherwise every character
** of it.  -1 when the picture is an expression or has no template. */
int s_picpositions(const fldinfo *fld);

/* the field's picture holds more positions than the field's length */
int s_picturetoolong(const fldinfo *fld);

/* The cells the field shows in when nothing scrolls it: its length, or,
** where its template's literals are inserted and make it wider, the
** template up to the position after the last the value fills.  The
** display length is at most this, and the field scrolls where its
** display length is less. */
int s_fullwidth(const fldinfo *fld);

/* the number of characters of the template tpl that s_fullwidth shows
** for a field of type and len: up to the position after the len-th */
int s_templatecut(char type, int len, const char *tpl);

#endif
