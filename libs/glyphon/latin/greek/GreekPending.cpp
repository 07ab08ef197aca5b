// The list of Greek verifiers that would answer 0 as stand-ins until built:
// every verifier of the Greek table is built, and the list is empty (its
// one slot is a terminator, not an entry).
#include "libs/glyphon/latin/greek/GreekVerifiers.h"

extern "C" {

const char* const fre_greek_pending_verifiers[] = {nullptr};
const size_t fre_greek_pending_verifier_count = 0;

} // extern "C"
