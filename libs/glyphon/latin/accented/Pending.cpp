// Stand-ins for the accented-letter verifiers not built yet: each answers 0
// ("not this letter") through the real dispatch table, so that filling one
// in is all a later change needs; the list of their names shows what is left.
#include "libs/glyphon/latin/accented/Accented.h"
#include "libs/glyphon/latin/fre/FreTrace.h"

extern "C" {

int FRE_latin_capital_T_caron(FRE_CHAR_STATE* s) { return fre::pendingAnswer("FRE_latin_capital_T_caron", s); }
int FRE_latin_small_T_caron(FRE_CHAR_STATE* s) { return fre::pendingAnswer("FRE_latin_small_T_caron", s); }

const char* const fre_pending_accented[] = {
    "FRE_latin_capital_T_caron",
    "FRE_latin_small_T_caron",
};
const size_t fre_pending_accented_count = sizeof(fre_pending_accented) / sizeof(fre_pending_accented[0]);

} // extern "C"
