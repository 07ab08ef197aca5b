// The accented-letter verifiers: the dispatcher that the Latin classifier
// asks first for every Latin language but English, the accent marks each
// base letter may carry per language, the accent check every verifier of a
// mark standing apart closes with, and the verifiers themselves.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

int FRE_latin_other_language(FRE_CHAR_STATE* state);

#ifdef __cplusplus
}
#endif
