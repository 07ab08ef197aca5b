// Services the passes call whose own parts are not built yet: each answers
// "nothing found", so the passes and tables run end to end meanwhile.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

extern "C" {

// Until the mark detectors are built, every mark asked for counts as
// fitting a mark that stands apart above the body (one part above a blank
// band): the mask stays as asked, ambiguous when it holds several marks.
int FRE_upline_shape_detect(FRE_CHAR_STATE* s, uint16_t* mask, uint32_t* ambiguous)
{
    if (!s || !mask || !ambiguous || *mask == 0 || s->blank_bands[0] < 1 || s->black_parts->count < 1 ||
        s->black_parts->parts[0].bottom_row <= 0)
        return 0;
    *ambiguous = (*mask & (*mask - 1)) != 0 ? 1 : 0;
    return 1;
}

} // extern "C"
