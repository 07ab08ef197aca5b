#include "libs/glyphon/latin/driver/WornEsses.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/WornLetters.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace {

constexpr uint16_t kS = 's';
// The readings a worn s is given: its spine and lower beak as an r's arm
// and stem, its bar and bowls as an e's or an o's.
constexpr std::string_view kReadings = "reo";
// A dollar sign's stroke rises above the x-line and reaches under the
// baseline; within the x-height its reading is a worn s whose spine and
// beaks the recogniser took for the stroke through an S.
constexpr uint16_t kDollar = '$';
// Lines of a lower x-height are too coarse to show the strokes apart.
constexpr int kLeastXHeight = 12;
// The spine: a row from kSpineFrom to kSpineTo of the ink's height whose
// longest run spans at least kSpineSpan of the ink's width. A worn r's
// middle rows hold its stem alone, about half its width.
constexpr double kSpineFrom = 0.4, kSpineTo = 0.65;
constexpr int kSpineSpanNum = 3, kSpineSpanDen = 4;
// The upper bowl: at least kLeastBowlRows rows from kBowlFrom to kBowlTo of
// the ink's height hold two runs of at least kLeastStroke pixels apart.
constexpr double kBowlFrom = 0.1, kBowlTo = 0.4;
constexpr int kLeastBowlRows = 3;
constexpr int kLeastStroke = 2;
// The beak: the ink of the top kTopRows rows lies on average at least
// kBeakAt of the ink's width from its left.
constexpr int kTopRows = 2;
constexpr int kBeakAtNum = 3, kBeakAtDen = 5;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

} // namespace

namespace ocn {

bool wornEssShape(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found)
        return false;
    const InkBox box = *found;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    auto inked = [&](int r, int c) { return pixels[static_cast<size_t>(r) * rowBytes + c] != 0; };
    // the longest run of the row, and how many runs of a stroke's width it holds
    auto longestRun = [&](int r) {
        int run = 0, longest = 0;
        for (int c = box.left; c <= box.right; ++c) {
            run = inked(r, c) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    };
    auto strokes = [&](int r) { return strokesAcross(pixels, rowBytes, box, r, kLeastStroke); };
    bool spine = false;
    for (int r = box.top + static_cast<int>(h * kSpineFrom); r <= box.top + static_cast<int>(h * kSpineTo); ++r)
        spine = spine || longestRun(r) * kSpineSpanDen >= w * kSpineSpanNum;
    if (!spine)
        return false;
    int bowlRows = 0;
    for (int r = box.top + static_cast<int>(h * kBowlFrom); r <= box.top + static_cast<int>(h * kBowlTo); ++r)
        bowlRows += strokes(r) >= 2;
    if (bowlRows < kLeastBowlRows)
        return false;
    long sum = 0, count = 0;
    for (int r = box.top; r < box.top + kTopRows && r <= box.bottom; ++r)
        for (int c = box.left; c <= box.right; ++c)
            if (inked(r, c)) {
                sum += c - box.left;
                ++count;
            }
    return count > 0 && sum * kBeakAtDen >= count * w * kBeakAtNum;
}

void readWornEsses(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || !readingWornEnlargement() || line->x_height < kLeastXHeight)
        return;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        const uint16_t code = c->codes[0];
        if (code == 0 || code >= 0x80 || !standsWithinXHeight(line, c))
            continue;
        if (code == kDollar) {
            readFirstAs(c, kS);
            continue;
        }
        if (kReadings.find(static_cast<char>(code)) == kReadings.npos)
            continue;
        OCN_CHAR record = *c;
        record.next = nullptr;
        OCN_CHAR_IMAGE img{};
        const bool made = GetRecogCharData(page, &img, &record, nullptr, kPageSizeMode) != 0 && img.pixels &&
            img.bits == 8;
        const bool ess = made && wornEssShape({img.pixels, static_cast<size_t>(img.row_bytes) * img.height},
                                              img.width, img.height, img.row_bytes);
        DUVAD_free(img.pixels);
        if (ess)
            readFirstAs(c, kS);
    }
}

} // namespace ocn
