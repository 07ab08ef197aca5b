// What the earlier classifier's discriminators share beyond the verifier kit:
// the hand-off to another recogniser on the same state.
#pragma once

#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

namespace fre::earlier {

// Asks another recogniser with the same state. It counts as accepting only
// when it answered 1 and wrote a result during the call; then the result
// fields and flags are the ones it wrote. Otherwise whatever it wrote stays
// and the caller's chain goes on.
bool handOff(FRE_CHAR_STATE* s, int (*recogniser)(FRE_CHAR_STATE*));

} // namespace fre::earlier
