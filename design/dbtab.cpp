/*
** dbtab.cpp
** The table of database definitions and the memory variables, at their
** start-up state: M with DEFAULT alone.
*/
#include "design/dbtab.h"

memvar u_memvars[F_MAXMEMVARS] = {{"DEFAULT", 'C', 10, 0}};
dbfinfo u_dbfiles[F_MAXDBF] = {{"M", nullptr, 1, 0, 0, 0, 0, u_memvars}};
short u_dbfsdefined = 1;
short u_currdbfile = 0;
