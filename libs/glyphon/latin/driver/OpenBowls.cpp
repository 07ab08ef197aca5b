#include "libs/glyphon/latin/driver/OpenBowls.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr uint16_t kB = 'b', kH = 'h', kO = 'o', kGreater = '>';
// On a worn enlargement, lines of lower small letters are left: too few of
// their pixels are the letter's.
constexpr int kLeastXHeight = 12;
// Images of fewer rows are too coarse for the curve of a bowl's foot.
constexpr int kLeastRows = 10;
// The right stroke is taken over the rows from 11/20 to 4/5 of the ink's
// height: below an h's arch and above the curve of a b's foot.
constexpr int kSideFromNum = 11, kSideFromDen = 20;
constexpr int kSideToNum = 4, kSideToDen = 5;
// The rows of the foot, counted from the ink's lowest.
constexpr int kFootRows = 2;
// A bowl's foot curves in by at least this share of the ink's width (a
// fifth and more); an h's leg ends with its serif as far right as it runs.
constexpr int kCurveNum = 1, kCurveDen = 5;
// The body of an o whose counter the enlargement's darkening filled is taken
// over the rows from 1/5 to 4/5 of its ink's height.
constexpr int kBodyFromNum = 1, kBodyFromDen = 5;
constexpr int kBodyToNum = 4, kBodyToDen = 5;
// Each of those rows is one run inked over at least half the ink's width; a
// greater-than sign's rows cross one thin slanted stroke each, but at its point.
constexpr int kLeastRun = 1;
constexpr int kFilledNum = 1, kFilledDen = 2;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

bool smallLetter(uint16_t code)
{
    return code >= 'a' && code <= 'z';
}

// Whether the ink of character c, its image at the page's size one byte a
// pixel, shows what shape asks of it.
bool pageInkShows(OCN_IMAGE* page, const OCN_CHAR* c, OCN_CHAR* before,
                  bool (*shape)(std::span<const uint8_t>, int, int, int))
{
    OCN_CHAR record = *c;
    record.next = nullptr;
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.bits == 8;
    const bool shows = made && shape({img.pixels, static_cast<size_t>(img.row_bytes) * img.height}, img.width,
                                     img.height, img.row_bytes);
    DUVAD_free(img.pixels);
    return shows;
}

} // namespace

namespace ocn {

bool showsFilledBowl(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found)
        return false;
    const InkBox box = *found;
    const int h = box.bottom - box.top + 1, w = box.right - box.left + 1;
    if (h < kLeastRows)
        return false;
    for (int r = h * kBodyFromNum / kBodyFromDen; r <= h * kBodyToNum / kBodyToDen; ++r) {
        if (strokesAcross(pixels, rowBytes, box, box.top + r, kLeastRun) != 1)
            return false;
        const uint8_t* row = pixels.data() + static_cast<size_t>(box.top + r) * rowBytes;
        const int inked = static_cast<int>(std::count_if(row + box.left, row + box.right + 1, [](uint8_t p) { return p != 0; }));
        if (inked * kFilledDen < w * kFilledNum)
            return false;
    }
    return true;
}

void readFilledOs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || !readingWornEnlargement() || line->x_height < kLeastXHeight)
        return;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        if (c->codes[0] != kGreater)
            continue;
        // Only a sign inside a word: one that stands between other signs or
        // alone keeps its reading.
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        const auto at = std::find(word.begin(), word.end(), c);
        if (at == word.end())
            continue;
        const bool letterBefore = at != word.begin() && smallLetter((*(at - 1))->codes[0]);
        const bool letterAfter = at + 1 != word.end() && smallLetter((*(at + 1))->codes[0]);
        if (!letterBefore && !letterAfter)
            continue;
        if (pageInkShows(page, c, before, ocn::showsFilledBowl))
            readFirstAs(c, kO);
    }
}

bool showsBowlAtFoot(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found)
        return false;
    const InkBox box = *found;
    const int h = box.bottom - box.top + 1, w = box.right - box.left + 1;
    if (h < kLeastRows)
        return false;
    // The last inked column of row r of the ink box (box.left - 1 for none).
    auto rightEnd = [&](int r) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(box.top + r) * rowBytes;
        int end = box.left - 1;
        for (int c = box.left; c <= box.right; ++c)
            if (row[c])
                end = c;
        return end;
    };
    int side = box.left - 1;
    for (int r = h * kSideFromNum / kSideFromDen; r <= h * kSideToNum / kSideToDen; ++r)
        side = std::max(side, rightEnd(r));
    int foot = box.left - 1;
    for (int r = h - kFootRows; r < h; ++r)
        foot = std::max(foot, rightEnd(r));
    return (side - foot) * kCurveDen >= w * kCurveNum;
}

void readOpenBowls(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || !readingWornEnlargement() || line->x_height < kLeastXHeight)
        return;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        if (c->codes[0] != kH)
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        // The word must be one the dictionary knows with the b: the ink of
        // other faces' worn h's may curve in at the foot too. Where it knows
        // the word as read as well, the ink decides.
        if (!knownWord(codesOf(word, c, kB)))
            continue;
        if (pageInkShows(page, c, before, ocn::showsBowlAtFoot))
            readFirstAs(c, kB);
    }
}

} // namespace ocn
