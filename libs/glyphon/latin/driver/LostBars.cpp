#include "libs/glyphon/latin/driver/LostBars.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kC = 'c', kE = 'e';
// A worn e the recogniser read as a t or an r (the bowl's top taken for the
// bar of a t or the arm of an r) is as wide as the line's c's are, at least
// this share of their middle width; a t or an r is two thirds of it.
constexpr uint16_t kT = 't', kR = 'r';
constexpr int kAsWideNum = 17, kAsWideDen = 20;
// It is no higher than the line's c's are, at most this share over their
// middle height: a p or a q the recogniser read as an r reaches down.
constexpr int kAsHighNum = 23, kAsHighDen = 20;
// A line is worn so when it reads fewer e's than c's and at least this many
// c's: English sets about four e's to a c, so a line of intact e's reads
// many more of them.
constexpr int kLeastCs = 3;
// The right side is the image's right third (at least two columns) and a
// row counts as inked there with at least a sixth of the width (at least
// two pixels): a stroke, not the speck a rough edge leaves.
constexpr int kRightSideDen = 3, kRightSideLeast = 2;
constexpr int kStrokeDen = 6, kStrokeLeast = 2;
// The inked right side starts in the image's top third.
constexpr int kTopShareDen = 3;
// An e's bowl keeps the right side inked for at least this share of the
// letter's height (four tenths and more on a worn page), the top of a c
// for less (a quarter to three tenths).
constexpr double kBowlReach = 1.0 / 3;
// Images of fewer rows are too coarse to tell the curl from the bowl.
constexpr int kLeastRows = 10;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

constexpr uint16_t kP = 'p';
// A p's stem reaches below the baseline by a third of the x-height and
// more, so a p is taller than the line's letters of x-height are; a worn
// e is no taller than they are (kAsHighNum / kAsHighDen of their middle
// height at most). The line's baseline is no measure of it: on a worn
// page it is often set at the descenders' feet.
// Fewer letters than this give no middle height to go by.
constexpr int kLeastSmallLetters = 5;
// The bar is looked for between these shares of the ink box's height from
// its top (a worn e's bar stands about halfway down what is left of it).
constexpr double kBarFrom = 0.3, kBarTo = 0.7;
// and runs unbroken over at least this share of the widest row of ink.
constexpr double kBarSpan = 0.8;
// The e's mouth opens under the bar above this share of the ink box's
// height from its top; a p's stump of stem stands lower.
constexpr double kMouthTo = 0.8;

} // namespace

namespace ocn {

double rightSideReach(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found)
        return 0;
    const InkBox box = *found;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    const int band = std::max(kRightSideLeast, w / kRightSideDen);
    const int need = std::max(kStrokeLeast, w / kStrokeDen);
    auto inked = [&](int r) {
        const auto* row = pixels.data() + static_cast<size_t>(box.top + r) * rowBytes;
        return std::count_if(row + box.right + 1 - band, row + box.right + 1, [](uint8_t p) { return p != 0; }) >=
               need;
    };
    int first = 0;
    while (first < h && !inked(first))
        ++first;
    if (first > h / kTopShareDen)
        return 0;
    int last = first;
    while (last < h && inked(last))
        ++last;
    return static_cast<double>(last) / h;
}

bool crossedByBar(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found)
        return false;
    const InkBox box = *found;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    auto rowAt = [&](int r) { return pixels.data() + static_cast<size_t>(r) * rowBytes; };
    auto longestRun = [&](int r) {
        const auto* row = rowAt(r);
        int run = 0, longest = 0;
        for (int c = box.left; c <= box.right; ++c) {
            run = row[c] ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    };
    // The widest row of ink: the letter's own width where the box also
    // holds a neighbour's serif or arm beside it.
    int widest = 0;
    for (int r = box.top; r <= box.bottom; ++r)
        widest = std::max(widest, longestRun(r));
    const int from = box.top + static_cast<int>(h * kBarFrom), to = box.top + static_cast<int>(h * kBarTo);
    const int mouthTo = box.top + static_cast<int>(h * kMouthTo);
    const int third = std::max(1, w / kRightSideDen);
    for (int r = from; r <= to; ++r) {
        if (longestRun(r) < widest * kBarSpan)
            continue;
        // Under an e's bar its mouth opens to the right: a row of ink whose
        // right third is blank. A p's bowl closes down there, only the
        // stump of its stem under it.
        for (int below = r + 1; below <= mouthTo; ++below) {
            const auto* row = rowAt(below);
            const bool inked = std::any_of(row + box.left, row + box.right + 1, [](uint8_t p) { return p != 0; });
            const bool right =
                std::any_of(row + box.right + 1 - third, row + box.right + 1, [](uint8_t p) { return p != 0; });
            if (inked && !right)
                return true;
        }
        return false;
    }
    return false;
}

void readTaillessEs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line)
        return;
    std::vector<int> heights;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (ocn::xHeightLetter(c->codes[0]))
            heights.push_back(c->box.bottom - c->box.top + 1);
    const int n = static_cast<int>(heights.size());
    if (n < kLeastSmallLetters)
        return;
    std::nth_element(heights.begin(), heights.begin() + n / 2, heights.end());
    const int xHeight = heights[static_cast<size_t>(n / 2)];
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        if (c->codes[0] != kP || (c->box.bottom - c->box.top + 1) * kAsHighDen > xHeight * kAsHighNum)
            continue;
        OCN_CHAR record = *c;
        record.next = nullptr;
        OCN_CHAR_IMAGE img{};
        const bool made = GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.bits == 8 &&
                          img.height >= kLeastRows;
        const bool barred = made && crossedByBar({img.pixels, static_cast<size_t>(img.row_bytes) * img.height},
                                                 img.width, img.height, img.row_bytes);
        DUVAD_free(img.pixels);
        if (!barred)
            continue;
        readFirstAs(c, kE);
    }
}

void readLostBars(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line)
        return;
    int es = 0;
    std::vector<int> cWidths, cHeights;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->codes[0] == kC) {
            cWidths.push_back(c->box.right - c->box.left + 1);
            cHeights.push_back(c->box.bottom - c->box.top + 1);
        }
        es += c->codes[0] == kE;
    }
    const int cs = static_cast<int>(cWidths.size());
    if (cs < kLeastCs || es >= cs)
        return;
    std::nth_element(cWidths.begin(), cWidths.begin() + cs / 2, cWidths.end());
    std::nth_element(cHeights.begin(), cHeights.begin() + cs / 2, cHeights.end());
    const int cWidth = cWidths[static_cast<size_t>(cs / 2)], cHeight = cHeights[static_cast<size_t>(cs / 2)];
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        const uint16_t code = c->codes[0];
        const bool asWide = (c->box.right - c->box.left + 1) * kAsWideDen >= cWidth * kAsWideNum;
        const bool asHigh = (c->box.bottom - c->box.top + 1) * kAsHighDen <= cHeight * kAsHighNum;
        if (code != kC && !((code == kT || code == kR) && asWide && asHigh))
            continue;
        OCN_CHAR record = *c;
        record.next = nullptr;
        OCN_CHAR_IMAGE img{};
        const bool made = GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.bits == 8 &&
                          img.height >= kLeastRows;
        const double reach =
            made ? rightSideReach({img.pixels, static_cast<size_t>(img.row_bytes) * img.height}, img.width,
                                  img.height, img.row_bytes)
                 : 0;
        DUVAD_free(img.pixels);
        if (reach < kBowlReach)
            continue;
        // e first, the c (t, r) after it, the other readings kept behind
        // them.
        readFirstAs(c, kE);
    }
}

} // namespace ocn
