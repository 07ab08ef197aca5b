// The re-dispatch of a stroke shape by its deep side steps.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

#ifdef __cplusplus
extern "C" {
#endif

// Counts the left and right steps of at least a quarter of the width and
// answers what the discriminator of that pair of counts answers; a deep
// step in the middle band that opens or closes the stroke sharply, and
// counts no discriminator takes, answer 0.
int FRE_second_class(FRE_CHAR_STATE* state);

#ifdef __cplusplus
}
#endif
