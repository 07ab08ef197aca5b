// Stand-ins for the recognisers not built yet: each answered 0 ("not this
// character") through the real tables, so that filling one in was all a
// later change needed, and the list of their names let a test show what was
// left. Every recogniser the Latin tables name is built now: the list is
// empty (its one null entry only gives the array room).
#include "libs/glyphon/latin/fre/FreVerifiers.h"

extern "C" {

const char* const fre_pending_recognisers[] = {nullptr};
const size_t fre_pending_recogniser_count = 0;

} // extern "C"
