/* placeholder: replaced by the module's implementation */
#include "design/field.h"
void s_getfield(void) {}
void copyfldinfo(fldinfo *fld, int index, int width) {}
int s_placementok(int col, int row) { return 0; }
int onperimeter(int col, int row, int left, int top, int right, int bottom) { return 0; }
void s_insertfield(fldinfo **head, fldinfo *fld) {}
void s_drawfield(const fldinfo *fld, int highlighted) {}
void s_editfield(void) {}
fldinfo * s_dupfield(const fldinfo *fld) { return nullptr; }
void s_delfield(void) {}
void s_movefield(void) {}
int s_cursoronfld(void) { return 0; }
void s_anchorflds(void) {}
