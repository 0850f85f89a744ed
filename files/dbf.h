/*
** dbf.h
** Database definitions read from .DBF headers.  Entry 0 is the pseudo
** database M whose fields are the memory variables.
*/
#ifndef dbf_h
#define dbf_h

#include <stdio.h>

#include "design/dbtab.h"


/* what f_readdbfhdr found: 0 read, otherwise why the header was refused */
#define F_DBFOK 0
#define F_DBFSHORT 1   /* the file ends inside the header */
#define F_DBFVERSION 2 /* a version byte of no known table kind */
#define F_DBF7 3       /* a dBASE 7 table */
#define F_DBFDATE 4    /* no month 1..12 or day 1..31 */
#define F_DBFHSIZE 5   /* a header size without room for the terminator */
#define F_DBFTYPE 6    /* a field of a type no driver knows */
#define F_DBFLEN 7     /* a field of length 0 */
#define F_DBFNOMEM 8   /* no memory for the field table */

int f_readdbfhdr(FILE *fp, const char *name, const char *path);
/* the text that explains status st of the last f_readdbfhdr */
void f_dbfreason(int st, char *out, int cap);
/* index of the definition named name (case-blind), or -1 */
int f_finddbf(const char *name);
/* releases every definition but M and resets the table */
void f_resetdbf(void);

#endif
