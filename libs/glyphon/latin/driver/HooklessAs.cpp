#include "libs/glyphon/latin/driver/HooklessAs.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/WornLetters.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kA = 'a';
// The readings a worn a is given: its stem and bowl as a d's, its stem's
// foot and bowl as a J's hook or a 3's lower arc.
constexpr std::u16string_view kReadings = u"dJ3";
// Lines of a lower x-height are too coarse to show the bowl's counter.
constexpr int kLeastXHeight = 12;
// The top kTopDen-th of the ink's rows: no ink from kShardDen-th of the
// ink's width (a shard of the letter before stands left of that) to
// kPaperToNum/kPaperToDen of it, where the hook's arch stood; ink right of
// the middle in every row, the stem.
constexpr int kTopDen = 3;
constexpr int kShardDen = 8;
constexpr int kPaperToNum = 2, kPaperToDen = 5;
// The bowl: at least kLeastBowlRows rows from kBowlFrom to kBowlTo of the
// ink's height hold two runs of at least kLeastStroke pixels apart, and a
// row of the lower half holds ink within the left kBowlReachDen-th of the
// ink's width.
constexpr double kBowlFrom = 0.4, kBowlTo = 0.9;
constexpr int kLeastBowlRows = 3;
constexpr int kLeastStroke = 2;
constexpr int kBowlReachDen = 5;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

} // namespace

namespace ocn {

bool hooklessAShape(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found)
        return false;
    const InkBox box = *found;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    auto inkedWithin = [&](int r, int from, int to) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(r) * rowBytes;
        return std::any_of(row + box.left + from, row + box.left + to, [](uint8_t p) { return p != 0; });
    };
    const int paperFrom = w / kShardDen, paperTo = w * kPaperToNum / kPaperToDen;
    for (int r = box.top; r < box.top + h / kTopDen; ++r)
        if (inkedWithin(r, paperFrom, paperTo) || !inkedWithin(r, w / 2, w))
            return false;
    int bowlRows = 0;
    for (int r = box.top + static_cast<int>(h * kBowlFrom); r <= box.top + static_cast<int>(h * kBowlTo); ++r)
        bowlRows += strokesAcross(pixels, rowBytes, box, r, kLeastStroke) >= 2;
    if (bowlRows < kLeastBowlRows)
        return false;
    const int reach = std::max(1, w / kBowlReachDen);
    for (int r = box.top + h / 2; r <= box.bottom; ++r)
        if (inkedWithin(r, 0, reach))
            return true;
    return false;
}

void readHooklessAs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || !readingWornEnlargement() || line->x_height < kLeastXHeight)
        return;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        const uint16_t code = c->codes[0];
        if (code == 0 || kReadings.find(static_cast<char16_t>(code)) == kReadings.npos || !standsWithinXHeight(line, c))
            continue;
        OCN_CHAR record = *c;
        record.next = nullptr;
        OCN_CHAR_IMAGE img{};
        const bool made = GetRecogCharData(page, &img, &record, nullptr, kPageSizeMode) != 0 && img.pixels &&
            img.bits == 8;
        const bool a = made && hooklessAShape({img.pixels, static_cast<size_t>(img.row_bytes) * img.height},
                                              img.width, img.height, img.row_bytes);
        DUVAD_free(img.pixels);
        if (!a)
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        if (knownWord(codesOf(word, c, code)) && !knownWord(codesOf(word, c, kA)))
            continue;
        readFirstAs(c, kA);
    }
}

} // namespace ocn
