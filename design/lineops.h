/*
** lineops.h
** Whole-row operations: centre, insert, delete, import a text file.
*/
#ifndef lineops_h
#define lineops_h

void s_centertext(void);
void s_insline(void);
void s_delline(void);
void s_importtext(void);

#endif
