/*
** text.h
** Plain text files as the importers read them.  A file written today is
** mostly UTF-8: when reading it as UTF-8 is the better reading
** (f_utf8better), its characters are read as their code page 437 bytes
** (one without a glyph as '?'; a byte-order mark at its start is
** dropped).  Any other file is read byte for byte as code page 437.  In both, a tab
** becomes blanks up to the next multiple of 8 columns.
*/
#ifndef text_h
#define text_h

#include <stdio.h>

/* A stream that reads fp, just opened for reading, as described above;
** closing it closes fp.  *unmapped (when given) gets the number of
** characters that became '?'.  When no stream can be made, fp itself is
** returned and read as it is. */
FILE *f_textdecode(FILE *fp, long *unmapped);
/* the byte (128..254) that shows Unicode character cp in a code page, a
** blank for the no-break space, or 0 when none does */
typedef int (*f_glyphof)(unsigned long cp);
/* Reads fp from where it is to its end: 1 when reading it as UTF-8 is
** the better reading for the code page of glyph: all of it is valid
** UTF-8 with non-ASCII characters, and either every character has a
** glyph there or the file holds sequences that only UTF-8 gives (a
** byte-order mark, a character of three or four bytes).  *unmapped then gets the characters without one. */
int f_utf8better(FILE *fp, f_glyphof glyph, long *unmapped);
/* f_textdecode for a code page of glyph, tabs expanded only when tabs
** is set */
FILE *f_textopen(FILE *fp, long *unmapped, f_glyphof glyph, int tabs);
/* forgets every decoding stream: start-up state */
void f_resettext(void);
/* The code page 437 byte (128..254) that shows Unicode character cp, a
** blank for the no-break space, or 0 when none does. */
int f_cp437of(unsigned long cp);

#endif
