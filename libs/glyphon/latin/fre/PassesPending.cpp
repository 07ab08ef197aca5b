// The recognition passes and the feature collectors they run are not built
// yet: each answers "nothing found" so that the entry points, their modes and
// their orders of passes work end to end meanwhile. A collector that promises
// a value leaves its "not known" value.
#include "libs/glyphon/latin/fre/Fre.h"

extern "C" {

int32_t FRE_engine(int32_t, int32_t, int32_t, FRE_CHAR_STATE*) { return 0; }
int32_t FRE_Patch_recog(OCN_CHAR_IMAGE*, FRE_CHAR_STATE*, const int16_t*) { return 0; }
int32_t FRE_Noise_recog(OCN_CHAR_IMAGE*, FRE_CHAR_STATE*, const int16_t*, OCN_CHAR*) { return 0; }
int32_t FRE_Cut_recog(OCN_CHAR_IMAGE*, OCN_CHAR*, uint16_t, const int16_t*, uint16_t) { return 0; }
int32_t FRE_classify(int32_t, int32_t, int32_t, FRE_CHAR_STATE*) { return 0; }
void SaveRecogChar(OCN_CHAR_IMAGE*, FRE_CHAR_STATE*, OCN_CHAR*) {}
int FRE_hook_init(FRE_CHAR_STATE*) { return 0; }
int FRE_upper_line_detect(FRE_CHAR_STATE*, int, int) { return 0; }

} // extern "C"
