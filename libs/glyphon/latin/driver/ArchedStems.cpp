#include "libs/glyphon/latin/driver/ArchedStems.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr uint16_t kH = 'h', kCapitalR = 'R', kCapitalA = 'A';
// Lines whose x-height is lower than this are left: a bowl of a few pixels
// is not told from a speck there.
constexpr int kLeastXHeight = 8;
// The character rises above the x-line by at least this share of the
// x-height (an h's stem by three fifths and more, a worn x-height letter's
// top by a row or two).
constexpr int kRiseNum = 1, kRiseDen = 3;
// Above the x-line, less this share of the x-height (where the arch's top
// meets the x-line, a row or two over it), and right of the box's middle,
// an h holds no ink but a serif's tip or a speck: at most this share of
// the x-height in pixels. An R's bowl there holds several times the
// x-height, an A's apex and right leg as much.
constexpr int kArchSlackDen = 6;
constexpr int kBlankInkNum = 1, kBlankInkDen = 6;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

bool smallLetter(uint16_t code) { return code >= 'a' && code <= 'z'; }

// Whether a neighbour of c within its word reads as a small letter.
bool besideSmallLetter(const std::vector<OCN_CHAR*>& word, const OCN_CHAR* c)
{
    const auto at = std::find(word.begin(), word.end(), c);
    if (at == word.end())
        return false;
    return (at != word.begin() && smallLetter((*(at - 1))->codes[0])) ||
        (at + 1 != word.end() && smallLetter((*(at + 1))->codes[0]));
}

// Whether c's ink above the x-line, right of its box's middle, is no more
// than a serif's tip or a speck.
bool blankOverArch(OCN_IMAGE* page, const OCN_LINE* line, const OCN_CHAR* c)
{
    const int xh = line->x_height;
    const int xLine = ocn::lineTopAt(line, c) + line->baseline - xh;
    if ((xLine - c->box.top) * kRiseDen < xh * kRiseNum)
        return false;
    OCN_CHAR record = *c;
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, &record, nullptr, kPageSizeMode) != 0 && img.bits == 8 &&
        img.width > 0 && img.height > 0;
    bool blank = false;
    if (made) {
        // record.box is now the box of the character's ink
        const int lastRow = std::min<int>(img.height, xLine - xh / kArchSlackDen - record.box.top);
        const int middle = img.width / 2;
        int ink = 0;
        for (int r = 0; r < lastRow; ++r)
            for (int x = middle; x < img.width; ++x)
                ink += img.pixels[static_cast<size_t>(r) * img.row_bytes + x] != 0 ? 1 : 0;
        blank = lastRow > 0 && ink * kBlankInkDen <= xh * kBlankInkNum;
    }
    DUVAD_free(img.pixels);
    return blank;
}

} // namespace

namespace ocn {

void readArchedStems(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight)
        return;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->codes[0] != kCapitalR && c->codes[0] != kCapitalA)
            continue;
        const std::vector<OCN_CHAR*> word = ocn::wordOf(line, c);
        if (!besideSmallLetter(word, c))
            continue;
        if (knownWord(codesOf(word, c, c->codes[0])) || !knownWord(codesOf(word, c, kH)))
            continue;
        if (blankOverArch(page, line, c))
            readFirstAs(c, kH);
    }
}

} // namespace ocn
