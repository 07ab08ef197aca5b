#include "libs/glyphon/latin/driver/SpinedEsses.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kS = 's', kG = 'g', kNine = '9', kR = 'r', kUnread = 0;
// Lines of a lower x-height are too coarse to show the bowls apart.
constexpr int kLeastXHeight = 12;
// Images of fewer ink rows than this share of the x-height are no whole s.
constexpr int kLeastRowsNum = 3, kLeastRowsDen = 4;
// The ink stands in the small letters' band: its top no higher over the
// x-line, its foot no lower under the baseline, than this share of the
// x-height. A g's loop and a 9's tail reach a third of it and more below.
constexpr int kBandSlackDen = 6;
// The sides: a quarter of the ink's width each.
constexpr int kQuarterDen = 4;
// The upper bowl's open row lies from a sixth of the ink's height to three
// fifths of it, the lower bowl's from two fifths to five sixths.
constexpr int kUpperFromDen = 6, kUpperToNum = 3, kUpperToDen = 5;
constexpr int kLowerFromNum = 2, kLowerFromDen = 5, kLowerToNum = 5, kLowerToDen = 6;
// The terminals: the top quarter of the ink reaches into its right
// quarter, the bottom quarter into its left quarter.
constexpr int kEndRowsDen = 4;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

// What the recogniser reads a worn s as: a g or a 9 (its bowls taken for an
// eye over a loop), an r (its upper bowl for an r's stem and arm) or nothing.
bool mayBeEss(uint16_t code) { return code == kG || code == kNine || code == kR || code == kUnread; }

// Whether the ink of c stands within the small letters' band.
bool inBand(const OCN_LINE* line, const OCN_CHAR* c)
{
    const int xh = line->x_height, slack = xh / kBandSlackDen, rowTop = ocn::lineTopAt(line, c);
    const int top = c->box.top - rowTop, foot = c->box.bottom - rowTop;
    return top >= line->baseline - xh - slack && foot <= line->baseline - 1 + slack &&
        (foot - top + 1) * kLeastRowsDen >= xh * kLeastRowsNum;
}

bool showsEssOnPage(OCN_IMAGE* page, const OCN_LINE* line, const OCN_CHAR* c)
{
    OCN_CHAR record = *c;
    record.next = nullptr;
    OCN_CHAR_IMAGE img{};
    // (the image's making leaves the record's box at its ink)
    const bool made = GetRecogCharData(page, &img, &record, nullptr, kPageSizeMode) != 0 && img.pixels && img.bits == 8;
    const bool ess = made && inBand(line, &record) &&
        ocn::showsSpinedEss({img.pixels, static_cast<size_t>(img.row_bytes) * img.height}, img.width, img.height,
                            img.row_bytes);
    DUVAD_free(img.pixels);
    return ess;
}

} // namespace

namespace ocn {

bool showsSpinedEss(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found)
        return false;
    const InkBox box = *found;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    const int quarter = w / kQuarterDen, middle = (w + 1) / 2, lastQuarter = w - quarter;
    if (quarter < 1)
        return false;
    // the first and the last inked column of row r of the ink (first > last
    // when the row holds none)
    auto extent = [&](int r) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(box.top + r) * rowBytes + box.left;
        int first = w, last = -1;
        for (int c = 0; c < w; ++c)
            if (row[c]) {
                first = std::min(first, c);
                last = c;
            }
        return std::pair{first, last};
    };
    int upperOpen = -1;
    for (int r = h / kUpperFromDen; r <= h * kUpperToNum / kUpperToDen && upperOpen < 0; ++r) {
        const auto [first, last] = extent(r);
        if (first < quarter && last >= 0 && last < middle)
            upperOpen = r;
    }
    if (upperOpen < 0)
        return false;
    bool lowerOpen = false;
    for (int r = std::max(upperOpen + 1, h * kLowerFromNum / kLowerFromDen); r <= h * kLowerToNum / kLowerToDen; ++r) {
        const auto [first, last] = extent(r);
        lowerOpen = lowerOpen || (first >= quarter && first <= last && last >= middle);
    }
    if (!lowerOpen)
        return false;
    bool topRight = false, footLeft = false;
    for (int r = 0; r < std::max(1, h / kEndRowsDen); ++r) {
        topRight = topRight || extent(r).second >= lastQuarter;
        footLeft = footLeft || extent(h - 1 - r).first < quarter;
    }
    return topRight && footLeft;
}

void readSpinedEsses(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight)
        return;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (!mayBeEss(c->codes[0]))
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        std::vector<uint16_t> read;
        for (const OCN_CHAR* k : word)
            read.push_back(k->codes[0]);
        // The dictionary is asked first (a look-up costs less than an
        // image), the images only in a word it does not know. Every such
        // character of the word that shows an s is read as one together (a
        // word may hold two: "gchoolg").
        if (!word.empty() && !knownWord(read)) {
            std::vector<uint16_t> mended = read;
            std::vector<OCN_CHAR*> esses;
            for (size_t k = 0; k < word.size(); ++k)
                if (mayBeEss(read[k]) && showsEssOnPage(page, line, word[k])) {
                    esses.push_back(word[k]);
                    mended[k] = kS;
                }
            if (!esses.empty() && knownWord(mended))
                for (OCN_CHAR* k : esses)
                    readFirstAs(k, kS);
        }
        c = word.empty() ? c : word.back();
    }
}

} // namespace ocn
