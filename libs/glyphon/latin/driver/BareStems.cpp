#include "libs/glyphon/latin/driver/BareStems.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/MergedEs.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kT = 't', kF = 'f', kL = 'L', kOpening = '(', kClosing = ')';
// Lines of a lower x-height are too coarse to tell a foot from a serif.
constexpr int kLeastXHeight = 12;
// The stem: the rows from kStemFrom to kStemTo of the ink's height, where
// a t's and an f's stems stand alone; their middle width at most
// kStemWidthNum/kStemWidthDen of the x-height (a t whose foot and stem the
// enlargement ran into one blot is wider).
constexpr double kStemFrom = 0.4, kStemTo = 0.7;
constexpr int kStemWidthNum = 2, kStemWidthDen = 5;
// A t's foot, in the lower kFootDen-th of the ink's rows, and the stub of
// its bar, in the upper half, reach right of the stem by a sixth of the
// x-height and more; a bare stem's serifs and edges by at most
// 1/kReachDen of it.
constexpr int kFootDen = 5;
constexpr int kReachDen = 12;
// The character stands on the baseline: its foot at most 1/kFootSlackDen
// of the x-height off it; and it rises above the x-line by at least
// 1/kLeastRiseDen of the x-height (an i that lost its dot does not).
constexpr int kFootSlackDen = 5;
constexpr int kLeastRiseDen = 8;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

// A word the dictionary knows read either way ("for" and "tor", "fact" and
// "tact") has at least this many characters: a lone t read as f is a word
// too. Its stem reads as f only on a line where at least kLeastFootedTs of
// the characters read as t show a foot, and kFootedShare times as many as
// show none (a face whose t's have no foot curling right, or a line worn
// down to its stems, tells no f from a t by its foot).
constexpr size_t kLeastEitherWayLetters = 2;
constexpr int kLeastFootedTs = 3, kFootedShare = 2;

// Whether character c, read as t, stands on the baseline and rises above
// the x-line as a t's or an f's stem does.
bool tallStem(const OCN_LINE* line, const OCN_CHAR* c)
{
    if (c->codes[0] != kT)
        return false;
    const int xh = line->x_height;
    const int rowTop = ocn::lineTopAt(line, c);
    const int top = c->box.top - rowTop, foot = c->box.bottom - rowTop;
    return std::abs(foot - line->baseline) * kFootSlackDen <= xh && (line->baseline - xh - top) * kLeastRiseDen >= xh;
}

// Whether character c stands on the baseline, its foot not under it (a
// parenthesis reaches under it, even worn), and rises above the x-line as a
// t's stem does.
bool curvedStem(const OCN_LINE* line, const OCN_CHAR* c)
{
    const int xh = line->x_height;
    const int rowTop = ocn::lineTopAt(line, c);
    const int top = c->box.top - rowTop, foot = c->box.bottom - rowTop;
    return foot <= line->baseline && (line->baseline - foot) * kFootSlackDen <= xh &&
        (line->baseline - xh - top) * kLeastRiseDen >= xh;
}

// Whether the code is a Latin letter of the plain alphabet.
bool latinLetter(uint16_t code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

// The shape of character c's stem, read from its image at the page's size.
ocn::StemShape stemOf(OCN_IMAGE* page, const OCN_CHAR* c, int xHeight)
{
    OCN_CHAR record = *c;
    record.next = nullptr;
    OCN_CHAR_IMAGE img{};
    ocn::StemShape shape;
    if (GetRecogCharData(page, &img, &record, nullptr, kPageSizeMode) != 0 && img.pixels && img.bits == 8)
        shape = ocn::stemShapeOf({img.pixels, static_cast<size_t>(img.row_bytes) * img.height}, img.width, img.height,
                                 img.row_bytes, xHeight);
    DUVAD_free(img.pixels);
    return shape;
}

// Whether the line's tall stems read as t mostly show a foot.
bool tsKeepTheirFeet(OCN_IMAGE* page, const OCN_LINE* line)
{
    int footed = 0, footless = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (tallStem(line, c))
            if (const ocn::StemShape shape = stemOf(page, c, line->x_height); shape.stem)
                ++(shape.foot ? footed : footless);
    return footed >= kLeastFootedTs && footed >= kFootedShare * footless;
}

} // namespace

namespace ocn {

StemShape stemShapeOf(std::span<const uint8_t> pixels, int width, int height, int rowBytes, int xHeight)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found || xHeight <= 0)
        return {};
    const InkBox box = *found;
    const int h = box.bottom - box.top + 1;
    // the first and the last inked column of row r (left > right when blank)
    auto extent = [&](int r) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(r) * rowBytes;
        int left = box.right + 1, right = box.left - 1;
        for (int c = box.left; c <= box.right; ++c)
            if (row[c]) {
                left = std::min(left, c);
                right = c;
            }
        return std::pair{left, right};
    };
    std::vector<int> lefts, rights;
    for (int r = box.top + static_cast<int>(h * kStemFrom); r <= box.top + static_cast<int>(h * kStemTo); ++r)
        if (const auto [left, right] = extent(r); left <= right) {
            lefts.push_back(left);
            rights.push_back(right);
        }
    if (lefts.empty())
        return {};
    const int stemLeft = middleOf(lefts), stemRight = middleOf(rights);
    if ((stemRight - stemLeft + 1) * kStemWidthDen > xHeight * kStemWidthNum)
        return {};
    auto reachesRight = [&](int from, int to) {
        for (int r = from; r <= to; ++r)
            if (const auto [left, right] = extent(r); left <= right && (right - stemRight) * kReachDen > xHeight)
                return true;
        return false;
    };
    return {true, reachesRight(box.bottom - h / kFootDen + 1, box.bottom), reachesRight(box.top, box.top + h / 2 - 1)};
}

bool bareStemShape(std::span<const uint8_t> pixels, int width, int height, int rowBytes, int xHeight)
{
    const StemShape shape = stemShapeOf(pixels, width, height, rowBytes, xHeight);
    return shape.stem && !shape.foot && !shape.bar;
}

void readBareFStems(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || !readingWornEnlargement() || line->x_height < kLeastXHeight)
        return;
    const int xh = line->x_height;
    // whether the line's t's keep their feet: measured once, when the
    // first word known either way asks
    std::optional<bool> footedTs;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (!tallStem(line, c))
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        if (!knownWord(codesOf(word, c, kF)))
            continue;
        const bool eitherWay = knownWord(codesOf(word, c, kT));
        if (eitherWay && word.size() < kLeastEitherWayLetters)
            continue;
        const StemShape shape = stemOf(page, c, xh);
        if (!shape.stem || shape.foot)
            continue;
        if (eitherWay && !footedTs)
            footedTs = tsKeepTheirFeet(page, line);
        // (a word the dictionary knows either way is told by the foot
        // alone, and only on a line whose t's keep theirs: a worn f keeps
        // the stub of its bar as a t does)
        if (eitherWay ? *footedTs : !shape.bar)
            readFirstAs(c, kF);
    }
}

void readBarlessTs(OCN_LINE* line)
{
    if (!line || !readingWornEnlargement() || line->x_height < kLeastXHeight)
        return;
    const int xh = line->x_height;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->codes[0] != kL)
            continue;
        const int foot = c->box.bottom - lineTopAt(line, c);
        if (std::abs(foot - line->baseline) * kFootSlackDen > xh)
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        if (knownWord(codesOf(word, c, kT)) && !knownWord(codesOf(word)))
            readFirstAs(c, kT);
    }
}

} // namespace ocn

namespace ocn {

void readCurvedTs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || !readingWornEnlargement() || line->x_height < kLeastXHeight)
        return;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        if ((c->codes[0] != kOpening && c->codes[0] != kClosing) || !curvedStem(line, c))
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        const auto at = std::find(word.begin(), word.end(), c);
        if (at == word.end())
            continue;
        // (a mark with no letter beside it in its word is left: "1971),")
        const bool letterBefore = at != word.begin() && latinLetter((*(at - 1))->codes[0]);
        const bool letterAfter = at + 1 != word.end() && latinLetter((*(at + 1))->codes[0]);
        if ((!letterBefore && !letterAfter) || !knownWord(codesOf(word, c, kT)))
            continue;
        if (nearestWornLetter(page, *c, before, true) == kT)
            readFirstAs(c, kT);
    }
}

} // namespace ocn
