/*
** check.h
** telarion --check: every screen of a project compiled with Harbour.
*/
#ifndef check_h
#define check_h

#include <stdio.h>

/* argv[1] is "--check".  One line per screen on out, the rest on err;
** the exit code: 0 all compile, 1 one does not or the project cannot
** be read, 2 bad arguments or no Harbour. */
int main_check(int argc, char **argv, FILE *out, FILE *err);

#endif
