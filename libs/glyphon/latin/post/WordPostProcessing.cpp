// Word post-processing: the spelling service opened and closed around it.
#include "libs/glyphon/latin/post/Spelling.h"

extern "C" {

int InitialSpellingChecker(const char* folder, uint32_t mask) { return QX_Init(1, folder, mask) > 0 ? 1 : 0; }

int TerminateSpellingChecker(void) { return QX_Term(); }

} // extern "C"
