/*
** keys.h
** Key codes for the readers of keys; defined once, in the layer that
** produces them.
*/
#ifndef keys_h
#define keys_h

#include "platform/keycodes.h"

#endif
