/* placeholder: replaced by the module's implementation */
#include "files/fmtgen.h"
void f_genfmt(void) {}
void f_genfmtall(void) {}
void f_setgenopts(void) {}
void f_fmtscreen(FILE *fp, scrinfo *scr) {}
void f_fmtfield(FILE *fp, const fldinfo *fld, int genflags, const char *alias) {}
void f_fmttext(FILE *fp, int row, int from, int to, const char *line) {}
void f_fmtbox(FILE *fp, const boxinfo *box) {}
