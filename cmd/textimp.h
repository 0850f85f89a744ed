/*
** textimp.h
** Import Text: a text file as the current page's background text.
*/
#ifndef textimp_h
#define textimp_h

void s_importtext(void);

#endif
