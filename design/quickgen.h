/*
** quickgen.h
** Quick generation of a screen from the fields of the current database.
*/
#ifndef quickgen_h
#define quickgen_h

/* the settings of a layout: margins and rows 0-based and inclusive */
typedef struct s_qgopts {
  int first, count;    /* the fields to take: from the first, count of them (0 all) */
  int gap, skip;       /* blanks between fields, rows between their rows */
  int left, right, top, bottom;
  int perrow;          /* fields on a row at most */
  int titles;          /* each field after its name as a title */
} s_qgopts;

/* what stops a layout, or ends it early */
#define S_QGFULL 1    /* the screen table is full: nothing done */
#define S_QGMARGINS 2 /* the margins leave no room: nothing done */
#define S_QGNAMED 3   /* a screen has the name: nothing done */
#define S_QGPAGES 4   /* the screen made has all its pages; fields were left out */

/* A new screen named name made current, laid out with *o from the fields
** of the current database, the canvas stored.  The settings are adjusted
** to the screen on the way (kept by the caller as they come back).  0, or
** what stopped it. */
int s_quicklayout(const char *name, s_qgopts *o);

#endif
