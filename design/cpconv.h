/*
** cpconv.h
** The project's text from one code page to another: the rows of every
** page, the option strings of every field and the screens' comments, and
** what the paste buffer holds.
** Names are never touched (they are letters, digits and '_').
*/
#ifndef cpconv_h
#define cpconv_h

/* Bytes of the project's text that the code page decides (those above
** 0x7F), counted in *high; when convert is set they become the bytes of
** the same characters in page to, and '?' where to has no glyph, counted
** in *missing (both may be null).  The canvas is stored into the current
** page first; the caller shows the page again afterwards. */
void s_converttext(int from, int to, int convert, long *high, long *missing);

#endif
