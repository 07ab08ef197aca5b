// The Greek verifiers not built yet: each answers 0 ("not this letter")
// through the real table, so filling one in is all a later change needs.
// A test lists their names and may script their answers.
#include "libs/glyphon/latin/fre/FreTrace.h"
#include "libs/glyphon/latin/greek/GreekVerifiers.h"

extern "C" {

int FRE_greek_capital_M(FRE_CHAR_STATE* s) { return fre::pendingAnswer("FRE_greek_capital_M", s); }
int FRE_greek_capital_N(FRE_CHAR_STATE* s) { return fre::pendingAnswer("FRE_greek_capital_N", s); }
int FRE_greek_Y(FRE_CHAR_STATE* s) { return fre::pendingAnswer("FRE_greek_Y", s); }

const char* const fre_greek_pending_verifiers[] = {
    "FRE_greek_capital_M",
    "FRE_greek_capital_N",
    "FRE_greek_Y",
};
const size_t fre_greek_pending_verifier_count = sizeof fre_greek_pending_verifiers / sizeof fre_greek_pending_verifiers[0];

} // extern "C"
