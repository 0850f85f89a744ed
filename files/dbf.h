/*
** dbf.h
** Database definitions read from .DBF headers.  Entry 0 is the pseudo
** database M whose fields are the memory variables.
*/
#ifndef dbf_h
#define dbf_h

#include <stdio.h>

#define F_MAXDBF 25

typedef struct dbffield {
  char name[11];
  char type;
  unsigned char len;
} dbffield;

typedef struct dbfinfo {
  char name[9];
  char *path;            /* none for entry 0 */
  short nfields;
  short nextfield;
  unsigned char year, month, day;
  dbffield *fldtab;      /* with path, one allocation (entries 1..) */
} dbfinfo;

extern dbfinfo u_dbfiles[F_MAXDBF];
extern short u_dbfsdefined;
extern short u_currdbfile;

void f_readdbfile(void);
int f_dbopenok(void);
int f_readdbfhdr(FILE *fp, const char *name, const char *path);
void f_changedbf(void);
void f_deldbf(void);
/* index of the definition named name (case-blind), or -1 */
int f_finddbf(const char *name);
/* releases every definition but M and resets the table */
void f_resetdbf(void);

#endif
