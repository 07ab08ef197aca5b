// Accented-letter dispatch: the letter groups of the recognition language
// and the fixed verifier list per shape key.
#include "libs/glyphon/latin/accented/Accented.h"

extern "C" int FRE_latin_other_language(FRE_CHAR_STATE*) { return 0; }
