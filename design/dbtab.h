/*
** dbtab.h
** The table of database definitions that fields name, as the model
** holds it.  Entry 0 is the pseudo database M whose fields are the
** memory variables.  The readers of .DBF headers fill it (files/dbf).
*/
#ifndef dbtab_h
#define dbtab_h

#define F_MAXDBF 25

/* A field definition.  len is the design width: the cells the field's
** value takes on a screen, which for most types is the length in the
** file and for the binary types what the xBase runtime shows for them
** (see s_typewidth); a character field's length may pass 255. */
typedef struct dbffield {
  char name[11];
  char type;
  unsigned short len;
  unsigned char dec;     /* decimals as the file gives them */
} dbffield;

typedef struct dbfinfo {
  char name[9];
  char *path;            /* none for entry 0 */
  short nfields;
  short nextfield;
  unsigned char year, month, day; /* year: since 1900 */
  dbffield *fldtab;      /* with path, one allocation (entries 1..) */
} dbfinfo;

extern dbfinfo u_dbfiles[F_MAXDBF];
extern short u_dbfsdefined;
extern short u_currdbfile;

#define F_MAXMEMVARS 256

typedef dbffield memvar;

extern memvar u_memvars[F_MAXMEMVARS];

#endif
