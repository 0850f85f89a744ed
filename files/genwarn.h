/*
** genwarn.h
** The warnings of one generation run (Gen FMT, Gen All FMT, --gen): a
** line for each thing a generated file cannot say as it was designed.
** The generators add them; the command that ran them shows the list once
** the run is over: one pop-up in the designer, lines on standard error in
** batch.  Adding never allocates and never fails.
*/
#ifndef genwarn_h
#define genwarn_h

#include "design/model.h"

#define F_WARNMAX 100 /* lines kept; later ones are only counted */
#define F_WARNLEN 120 /* bytes of a line, its end included; longer is cut */

/* empties the list: at the start of a run, and by the model reset */
void f_warnreset(void);
/* Adds "SCREEN: ALIAS->FIELD: text" (scr and fld may be null, and their
** parts are then left out); control bytes are written as \xNN. */
void f_warn(const scrinfo *scr, const fldinfo *fld, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));
/* the lines added since the reset, kept or not */
int f_warncount(void);
/* line i of those kept (0 first), or null past them */
const char *f_warnline(int i);

#endif
