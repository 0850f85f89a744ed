/*
** text.h
** Plain text files as the importers read them.  A file written today is
** mostly UTF-8: when the whole file is valid UTF-8 and holds non-ASCII
** characters, its characters are read as their bytes in the page of the
** project's text (one without a glyph as '?'; a byte-order mark at its
** start is dropped).  Any other file is read byte for byte as that page.  In both, a tab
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
/* f_textdecode for format import: replaces *fp and, when characters had
** no glyph, writes a warning to log.  Returns the warning's level, 1, or
** 0 without a warning. */
int f_textimport(FILE **fp, FILE *log);
/* f_textdecode into page (P_CP437 ...): utf8 1 decodes the file as UTF-8
** (a malformed sequence as '?'), 0 reads its bytes as they are, -1 looks
** at the whole file first as described above */
FILE *f_textdecodeas(FILE *fp, int page, int utf8, long *unmapped);
/* forgets every decoding stream: start-up state */
void f_resettext(void);
/* The code page 437 byte (128..254) that shows Unicode character cp, a
** blank for the no-break space, or 0 when none does (and for ASCII). */
int f_cp437of(unsigned long cp);

#endif
