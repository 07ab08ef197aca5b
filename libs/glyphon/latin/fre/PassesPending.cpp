// Services the passes call whose own parts are not built yet: each answers
// "nothing found" (and the attribute detection changes nothing), so the
// passes and tables run end to end meanwhile.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

extern "C" {

int FRE_char_attribute_detect(FRE_CHAR_STATE*) { return 0; }
int32_t FRE_new_cut(OCN_CHAR_IMAGE*, OCN_CHAR*, FRE_CHAR_STATE*, const int16_t*, uint16_t) { return 0; }

} // extern "C"
