/*
** text.h
** Plain text files as the importers read them.  A file written today is
** mostly UTF-8: when reading it as UTF-8 is the better reading
** (f_utf8better), its characters are read as their bytes in the page of
** the project's text (one without a glyph as '?'; a byte-order mark at
** its start is dropped).  Any other file is read byte for byte as that
** page.  In both, a tab becomes blanks up to the next multiple of 8
** columns.
*/
#ifndef text_h
#define text_h

#include <stdio.h>

/* A stream that reads fp, just opened for reading, as described above;
** closing it closes fp.  *unmapped (when given) gets the number of
** characters that became '?'.  When no stream can be made, fp itself is
** returned and read as it is. */
FILE *f_textdecode(FILE *fp, long *unmapped);
/* f_textdecode for format import, tabs left to the statement reader:
** replaces *fp and, when characters had no glyph, writes a warning to
** log.  Returns the warning's level, 1, or
** 0 without a warning. */
int f_textimport(FILE **fp, FILE *log);
/* f_textdecode into page (P_CP437 ...) from: F_TEXTGUESS looks at the
** whole file first as described above, F_TEXTUTF8 decodes it as UTF-8 (a
** malformed sequence as '?'), a page reads its bytes as that page's and
** converts them (the same page: as they are) */
#define F_TEXTGUESS (-1)
#define F_TEXTUTF8 (-2)
FILE *f_textdecodeas(FILE *fp, int page, int from, long *unmapped);
/* f_textdecodeas, tabs expanded only when tabs is set */
FILE *f_textreadas(FILE *fp, int page, int from, int tabs, long *unmapped);
/* Reads fp from where it is to its end: 1 when reading it as UTF-8 is
** the better reading for page: all of it is valid UTF-8 with non-ASCII
** characters, and either every character has a glyph in page or the file
** holds sequences that only UTF-8 gives (a byte-order mark, a character
** of three or four bytes).  *unmapped then gets the characters without a
** glyph; otherwise 0. */
int f_utf8better(FILE *fp, int page, long *unmapped);
/* The first line of a Harbour format file that says how it is encoded:
** "* Telarion: UTF-8, select hb_cdpSelect( "UTF8EX" )" (", tables in PL852"
** added for a project's page other than 437), or "* Telarion: PL852,
** select hb_cdpSelect( "PL852" )" for a file in that page.  None for a file
** in code page 437.  f_encodingline writes the line of the code page
** p_cpnames[cp] and utf8 (with its '\n') into out and returns its length,
** 0 when there is none;
** f_encodingof tells what a line names: F_TEXTUTF8, a page, or F_TEXTGUESS
** when it is no such line.  f_textimport reads a file in what its first
** line names. */
#define F_ENCLINE "* Telarion: "
int f_encodingline(char *out, int cap, int cp, int utf8);
int f_encodingof(const char *line);
/* forgets every decoding stream: start-up state */
void f_resettext(void);
/* The code page 437 byte (128..254) that shows Unicode character cp, a
** blank for the no-break space, or 0 when none does (and for ASCII). */
int f_cp437of(unsigned long cp);

#endif
