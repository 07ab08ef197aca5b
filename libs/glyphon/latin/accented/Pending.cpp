// The accented-letter verifiers still standing in for their letters by
// answering 0, listed by name for the dispatch test: every verifier of the
// table is built, so the list is empty.
#include "libs/glyphon/latin/accented/Accented.h"

extern "C" {

const char* const fre_pending_accented[] = {nullptr};
const size_t fre_pending_accented_count = 0;

} // extern "C"
