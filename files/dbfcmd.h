/*
** dbfcmd.h
** The commands on database definitions: read a table's header, move the
** fields of a screen to another database, delete a definition.
*/
#ifndef dbfcmd_h
#define dbfcmd_h

void f_readdbfile(void);
int f_dbopenok(void);
void f_changedbf(void);
void f_deldbf(void);

#endif
