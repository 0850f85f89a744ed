/*
** tlt.h
** The text form of the project file, NAME.TLT: UTF-8 lines, one for each
** record, that git can diff and merge.  The writer puts the model as the
** binary writer does; the reader checks every line and makes of the
** lines the items of the binary form, which the project reader then takes
** as it takes a .TLF (the database headers re-read, every field checked).
** Nothing here draws: a line that cannot be read comes back with its
** number and why, and the command says so.
*/
#ifndef tlt_h
#define tlt_h

#include <stddef.h>
#include <stdio.h>

#define F_TLTSIG "TELAR V2.00 TLT"

/* what f_tltparse came to */
#define F_TLTOK 0
#define F_TLTLINE 1  /* a line cannot be read: bad->line and bad->why say which and why */
#define F_TLTNOMEM 2 /* no memory for the bytes of the binary form */
#define F_TLTREAD 3  /* the stream could not be read (errno) */

typedef struct f_tltbad {
  long line;     /* 1 for the first line */
  char why[112]; /* a sentence, ASCII, without the file's name or the line */
} f_tltbad;

/* "FILE line N: why", broken at blanks into lines of at most width
** characters joined by "\n\r" (width 0: one line), in out of cap bytes */
void f_tltmessage(char *out, size_t cap, const char *file, const f_tltbad *bad, int width);

/* The binary form made of a text: a stream that reads its bytes, which
** lie in the buffer of the project writers (tlfcodec) unless that could
** not hold them (mem then holds them): no project is written before
** f_tltclose. */
typedef struct f_tltbin {
  char *mem;
  size_t len;
  FILE *fp;
} f_tltbin;

/* Reads the text form from fp, on which nothing has been read yet, to its
** end.  On F_TLTOK bin->fp reads the binary form of the same project
** (f_readproject takes it); f_tltclose then closes and frees it.  On any
** other result nothing is left to close, and the model is untouched:
** the text is read with the code page its codepage line names, and no
** global changes. */
int f_tltparse(FILE *fp, f_tltbin *bin, f_tltbad *bad);
void f_tltclose(f_tltbin *bin);
/* Writes the model in the text form to fp; 0 when every byte was
** written.  The current page must have been stored (s_compressscreen). */
int f_tltwrite(FILE *fp);

/* The form a file name asks for by its extension (after its last dot,
** letter case blind): F_FORMTLT for .TLT, F_FORMTLF for any other, and
** F_FORMNONE when the name has none. */
#define F_FORMNONE (-1)
#define F_FORMTLF 0
#define F_FORMTLT 1
int f_projform(const char *name);
/* the extension of a form, with its dot */
const char *f_projext(int form);

#endif
