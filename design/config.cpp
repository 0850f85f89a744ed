/*
** config.cpp
** The configuration record u_def with its built-in values.
*/
#include "design/config.h"

#include "design/model.h"

const telardef u_builtindef = {0x3F, 0x4F, 0x74, 0x78, 0x70, 0x1E, 0x0F, 0x5E,
                               250,  0,    0,    3,    0,    80,   0,    0,
                               S_DEFROWS, S_DEFCOLS};

telardef u_def = u_builtindef;
char u_telarpath[1024] = "";
