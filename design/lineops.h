/*
** lineops.h
** Whole-row operations: centre, insert, delete.
*/
#ifndef lineops_h
#define lineops_h

void s_centertext(void);
void s_insline(void);
void s_delline(void);

#endif
