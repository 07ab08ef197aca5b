// A character's binarised image at page size.
#include "libs/glyphon/Kernel/classify/CharacterInk.h"

#include <algorithm>

namespace glyphon::classify {

std::unique_ptr<OCR_CHAR_IMAGE> decodeAtPageSize(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch)
{
    const OCR_COORDINATE& k = ch->ori_coord;
    auto im = std::make_unique<OCR_CHAR_IMAGE>();
    if (std::max(k.right - k.left, k.bottom - k.top) >= kPageSizeLimit ||
        seg_rectangle_decode(page, k.left, k.top, k.right, k.bottom, im.get(), 0) != 1)
        return nullptr;
    return im;
}

// Ties keep the upper run, since only a strictly longer one replaces best. A column without black
// gives 0 with from 0.
int InkImage::longestRun(int x, int& from) const
{
    int best = 0, run = 0;
    from = 0;
    // One row past the bottom closes a run touching the last row: h_ 5 with rows 3 and 4 black
    // gives 2, from 3.
    for (int y = 0; y <= h_; ++y) {
        if (y < h_ && at(x, y)) {
            ++run;
            continue;
        }
        if (run > best) {
            best = run;
            from = y - run;
        }
        run = 0;
    }
    return best;
}

} // namespace glyphon::classify
