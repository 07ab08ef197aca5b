// Stand-ins for the recognisers not built yet: each answers 0 ("not this
// character") through the real tables, so that filling one in is all a
// later change needs. The list of their names lets a test show what is left;
// a test script may note the calls and answer for a stand-in.
#include "libs/glyphon/latin/fre/FreTrace.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

extern "C" {

int FRE_ad(FRE_CHAR_STATE* s) { return fre::pendingAnswer("FRE_ad", s); }
int FRE_oD(FRE_CHAR_STATE* s) { return fre::pendingAnswer("FRE_oD", s); }
int FRE_ep(FRE_CHAR_STATE* s) { return fre::pendingAnswer("FRE_ep", s); }

const char* const fre_pending_recognisers[] = {
    "FRE_ad",
    "FRE_oD",
    "FRE_ep",
};
const size_t fre_pending_recogniser_count = sizeof fre_pending_recognisers / sizeof fre_pending_recognisers[0];

} // extern "C"
