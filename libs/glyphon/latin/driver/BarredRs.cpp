#include "libs/glyphon/latin/driver/BarredRs.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/LostBars.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kR = 'r', kE = 'e';
// The line's letters of x-height give its small letters' height (their
// middle one); fewer than this many give no measure.
constexpr size_t kLeastSmallLetters = 5;
// An e is as high as they are: at most this share over their middle height
// and at least this share of it.
constexpr int kMostHeightNum = 23, kMostHeightDen = 20;
constexpr int kLeastHeightNum = 4, kLeastHeightDen = 5;
// An e is at least this share of its height wide (a worn one four fifths
// and more); an r two thirds at most, where a blot does not widen its arm.
constexpr int kLeastWidthNum = 3, kLeastWidthDen = 4;
// Images of fewer rows are too coarse to tell a bar from an arm: small
// type set at 200 dpi gives them (its small letters 11-13 rows high), the
// same type at 300 dpi 16 rows and more.
constexpr int kLeastRows = 14;
// The e's bar runs unbroken across at least this share of its ink's width
// (a shard of the letter before it in its box included), in the middle rows
// of its height (from kBarFrom to kBarTo of them). A worn r whose arm the
// wear parted from its stem holds no row wider than its stem, so that its
// stem alone would pass for the widest row, and the bar, there.
constexpr int kBarSpanNum = 1, kBarSpanDen = 2;
constexpr double kBarFrom = 0.3, kBarTo = 0.7;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

using ocn::middleOf;

// Whether a middle row of the image (one byte a pixel) holds a run of ink
// across most of its ink's width.
bool barSpansInk(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    const ocn::InkBox box = ocn::inkBoxOf(pixels, width, height, rowBytes);
    if (box.right < box.left)
        return false;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    const int from = box.top + static_cast<int>(h * kBarFrom), to = box.top + static_cast<int>(h * kBarTo);
    for (int r = from; r <= to; ++r) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(r) * rowBytes;
        int run = 0;
        for (int c = box.left; c <= box.right; ++c) {
            run = row[c] ? run + 1 : 0;
            if (run * kBarSpanDen >= w * kBarSpanNum)
                return true;
        }
    }
    return false;
}

} // namespace

namespace ocn {

void readBarredRs(OCN_IMAGE* page, OCN_LINE* line)
{
    // A worn enlargement's darkening thickens what is left of an r's arm
    // and the specks under it into the shape of a bar over a mouth; the
    // worn templates read those pages' letters.
    if (!page || !line || readingWornEnlargement())
        return;
    std::vector<int> heights;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (ocn::xHeightLetter(c->codes[0]))
            heights.push_back(c->box.bottom - c->box.top + 1);
    if (heights.size() < kLeastSmallLetters)
        return;
    const int xHeight = middleOf(heights);
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        if (c->codes[0] != kR)
            continue;
        const int h = c->box.bottom - c->box.top + 1, w = c->box.right - c->box.left + 1;
        if (h * kMostHeightDen > xHeight * kMostHeightNum || h * kLeastHeightDen < xHeight * kLeastHeightNum ||
            w * kLeastWidthDen < h * kLeastWidthNum)
            continue;
        OCN_CHAR record = *c;
        record.next = nullptr;
        OCN_CHAR_IMAGE img{};
        const bool made = GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.bits == 8 &&
            img.height >= kLeastRows;
        bool barred = false;
        if (made) {
            const std::span<const uint8_t> pixels{img.pixels, static_cast<size_t>(img.row_bytes) * img.height};
            barred = crossedByBar(pixels, img.width, img.height, img.row_bytes) &&
                barSpansInk(pixels, img.width, img.height, img.row_bytes);
        }
        DUVAD_free(img.pixels);
        if (!barred)
            continue;
        readFirstAs(c, kE);
    }
}

} // namespace ocn
