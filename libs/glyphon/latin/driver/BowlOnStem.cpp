#include "libs/glyphon/latin/driver/BowlOnStem.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"

#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr uint16_t kD = 'd';
// The readings a d is given when its bowl is not seen.
constexpr char16_t kStemReadings[] = u"ilI1|Jj";

bool stemReading(uint16_t code)
{
    return std::find(std::begin(kStemReadings), std::end(kStemReadings) - 1, static_cast<char16_t>(code)) !=
           std::end(kStemReadings) - 1;
}

// The box of a d is at least this share of its height wide (a d about two
// thirds, a stem alone a fifth, an l with its serifs or a J a half): the
// line's x-height is not asked, a worn page's lines give it wrong as often
// as not.
constexpr int kLeastWidthNum = 1, kLeastWidthDen = 2;
// It ends at most this share of the x-height below the baseline (no
// descender: a j).
constexpr int kBaselineSlackDen = 6;
// The stem rises above the bowl by at least this share of the bowl's
// height (the ascender), and the bowl is at least this share of the
// letter's height (the hook of a J is a third of it or less).
constexpr int kAscenderDen = 3;
constexpr int kBowlHeightNum = 1, kBowlHeightDen = 2;
// The stem is the right third of the letter (at least two columns), inked
// on all but this share of its rows (the specks and the grey of the wear,
// the bowl's foot below the stem's), and between its top and its foot
// never missing on more than this many rows in a row (a row the wear took):
// the dot of an i stands two rows and more above its stem, and an i beside
// the arms of a k is a bowl on a stem otherwise.
constexpr int kStemShareDen = 3, kStemLeast = 2;
constexpr int kStemGapsDen = 10, kStemGapRun = 1;
// The bowl is the left third, inked on at least this share of the rows from
// the bowl's top down (the thin top and bottom of the bowl may be gone).
constexpr int kBowlShareDen = 3;
constexpr int kBowlRowsNum = 2, kBowlRowsDen = 3;
// Above the bowl, in the letter's left half, at most this many pixels of
// ink a row (a speck of the page).
constexpr int kUpperSpeck = 1;
// Lines of a lower x-height, and bowls of fewer rows, are too coarse to
// show a bowl.
constexpr int kLeastXHeight = 10;
constexpr int kLeastBowlRows = 8;
constexpr int kPageSizeMode = 1;

} // namespace

namespace ocn {

bool showsBowlOnStem(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found)
        return false;
    const InkBox box = *found;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    const int third = std::max(kStemLeast, w / kStemShareDen);
    auto inkIn = [&](int r, int from, int to) {
        const auto* row = pixels.data() + static_cast<size_t>(box.top + r) * rowBytes + box.left;
        return static_cast<int>(std::count_if(row + from, row + to, [](uint8_t p) { return p != 0; }));
    };
    // The bowl's top: the first row inked in the letter's left half more
    // than a speck of the page is (the flag a serif face sets on the
    // stem's top reaches less far).
    int bowlTop = 0;
    while (bowlTop < h && inkIn(bowlTop, 0, w / 2) <= kUpperSpeck)
        ++bowlTop;
    const int bowlRows = h - bowlTop;
    if (bowlRows < kLeastBowlRows || bowlTop * kAscenderDen < bowlRows ||
        bowlRows * kBowlHeightDen < h * kBowlHeightNum)
        return false;
    int stemGaps = 0, gapRun = 0, longestGap = 0, bowlLeft = 0;
    bool stemStarted = false;
    for (int r = 0; r < h; ++r) {
        const bool gap = inkIn(r, w - third, w) == 0;
        stemGaps += gap;
        if (!gap) {
            // a run of missing rows counts once ink follows it
            if (stemStarted)
                longestGap = std::max(longestGap, gapRun);
            stemStarted = true;
        }
        gapRun = gap ? gapRun + 1 : 0;
        if (r >= bowlTop)
            bowlLeft += inkIn(r, 0, std::max(1, w / kBowlShareDen)) > 0;
    }
    return stemGaps * kStemGapsDen <= h && longestGap <= kStemGapRun && bowlLeft * kBowlRowsDen >= bowlRows * kBowlRowsNum;
}

void readBowlsOnStems(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight)
        return;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        if (!stemReading(c->codes[0]))
            continue;
        const int width = c->box.right - c->box.left + 1, height = c->box.bottom - c->box.top + 1;
        const int bottom = c->box.top - lineTopAt(line, c) + height;
        if (width * kLeastWidthDen < height * kLeastWidthNum ||
            (bottom - line->baseline) * kBaselineSlackDen > line->x_height)
            continue;
        OCN_CHAR record = *c;
        record.next = nullptr;
        OCN_CHAR_IMAGE img{};
        const bool made = GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.bits == 8;
        const bool d = made && showsBowlOnStem({img.pixels, static_cast<size_t>(img.row_bytes) * img.height},
                                               img.width, img.height, img.row_bytes);
        DUVAD_free(img.pixels);
        if (!d)
            continue;
        readFirstAs(c, kD);
    }
}

} // namespace ocn
