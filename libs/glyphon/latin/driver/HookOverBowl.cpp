#include "libs/glyphon/latin/driver/HookOverBowl.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornLetters.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kA = 'a', kU = 'u';
// On a worn enlargement, lines of lower small letters are left: too few of
// their pixels are the letter's.
constexpr int kLeastWornXHeight = 12;
// What the recogniser reads a worn a as. Each but the n stands taller than
// a small letter or reaches below the line, so at a small letter's place
// and size it is no such character; a whole n's left stem keeps the paper
// the a shows on its left from showing.
constexpr std::u16string_view kWornReadings = u"nR?71dlqQ8";
bool wornReading(uint16_t code)
{
    return code == 0 || kWornReadings.find(static_cast<char16_t>(code)) != kWornReadings.npos;
}

// The line's letters of x-height give its small letters' height, top and
// foot (their middle ones); fewer than this many give no measure.
constexpr size_t kLeastSmallLetters = 5;
// An a is as high as they are: at most this share over their middle height
// and at least this share of it (a shard of a letter is less).
constexpr int kMostHeightNum = 23, kMostHeightDen = 20;
constexpr int kLeastHeightNum = 4, kLeastHeightDen = 5;
// Its top and foot stand at most this share of their height from theirs (a
// tall letter rises above them, a q reaches below them).
constexpr int kPlaceSlackDen = 5;

// Images of fewer rows are too coarse for the hook, the paper and the bowl.
constexpr int kLeastRows = 10;
// An a is at most this share of its height wide; two letters are wider.
constexpr int kMostWidthNum = 13, kMostWidthDen = 10;
// A stroke's run on a row is at least this many pixels: a speck the rough
// edge left is none.
constexpr int kLeastRun = 2;
// The paper under the hook: a row between these shares of the ink box's
// height from its top whose left two fifths hold less than 1/kThreadDen of
// the stem's width of ink, while the stem on it ends in the right part
// (from 13/20 of the width on).
constexpr int kPaperFromNum = 1, kPaperFromDen = 4;
constexpr int kPaperToNum = 3, kPaperToDen = 5;
constexpr int kPaperSideNum = 2, kPaperSideDen = 5;
constexpr int kStemSideNum = 13, kStemSideDen = 20;
constexpr int kThreadDen = 2;
// The bowl's foot: a row from 7/10 of the height down with a stroke
// between 2/5 and 3/5 of the width.
constexpr int kFootFromNum = 7, kFootFromDen = 10;
constexpr int kMiddleFromNum = 2, kMiddleFromDen = 5;
constexpr int kMiddleToNum = 3, kMiddleToDen = 5;
// The bowl: on at least 7/10 of the rows between 13/20 and 9/10 of the
// height a stroke starts in the left 3/10 of the width.
constexpr int kBowlFromNum = 13, kBowlFromDen = 20;
constexpr int kLowToNum = 9, kLowToDen = 10;
constexpr int kBowlSideNum = 3, kBowlSideDen = 10;
constexpr int kBowlRowsNum = 7, kBowlRowsDen = 10;
// The stem: on at least 8/10 of the rows between 3/10 and 9/10 of the
// height a stroke ends in the right part.
constexpr int kStemFromNum = 3, kStemFromDen = 10;
constexpr int kStemRowsNum = 8, kStemRowsDen = 10;
// The bowl's counter: on at least half the rows between 3/5 and 9/10 of
// the height the bowl's side and the stem are two strokes.
constexpr int kCounterFromNum = 3, kCounterFromDen = 5;
constexpr int kCounterRowsNum = 1, kCounterRowsDen = 2;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

struct Run {
    int from, to;
};

using ocn::middleOf;

} // namespace

namespace ocn {

namespace {

bool hookOverBowl(std::span<const uint8_t> pixels, int width, int height, int rowBytes, bool counterShown)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found)
        return false;
    const InkBox box = *found;
    int w = box.right - box.left + 1, left = box.left;
    const int h = box.bottom - box.top + 1;
    if (h < kLeastRows || w * kMostWidthDen > h * kMostWidthNum)
        return false;
    auto rowAt = [&](int r) { return pixels.data() + static_cast<size_t>(box.top + r) * rowBytes + left; };
    // The strokes of a row (runs of at least kLeastRun), in columns from
    // `left`.
    std::vector<Run> runs;
    auto strokesOf = [&](int r) {
        runs.clear();
        const uint8_t* row = rowAt(r);
        for (int c = 0; c < w;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const int from = c;
            while (c < w && row[c])
                ++c;
            if (c - from >= kLeastRun)
                runs.push_back({from, c - 1});
        }
        return runs.size();
    };
    auto endsRight = [&] { return !runs.empty() && (runs.back().to + 1) * kStemSideDen >= w * kStemSideNum; };
    auto rowsBetween = [&](int fromNum, int fromDen, int toNum, int toDen, auto&& holds) {
        int n = 0, of = 0;
        for (int r = h * fromNum / fromDen; r <= h * toNum / toDen && r < h; ++r, ++of)
            n += holds(r) ? 1 : 0;
        return std::pair{n, of};
    };

    // The letter's body starts where its strokes below the top quarter
    // start (the bowl's side): a shard of the letter before it, left in the
    // box's top corner, does not widen it.
    int bodyLeft = w;
    for (int r = h * kPaperFromNum / kPaperFromDen; r < h; ++r)
        if (strokesOf(r) > 0)
            bodyLeft = std::min(bodyLeft, runs.front().from);
    if (bodyLeft >= w)
        return false;
    left += bodyLeft;
    w -= bodyLeft;

    // The stem's width: the middle width of the last stroke of the rows it
    // runs down.
    std::vector<int> stemWidths;
    for (int r = h * kStemFromNum / kStemFromDen; r < h * kLowToNum / kLowToDen; ++r)
        if (strokesOf(r) > 0)
            stemWidths.push_back(runs.back().to - runs.back().from + 1);
    if (stemWidths.empty())
        return false;
    const int stemWidth = middleOf(stemWidths);
    // The paper under the hook: on a row the left two fifths hold less than
    // half the stem's width of ink (the thread the hook's drop ends in, or
    // nothing), where an n's left stem is as wide as its right one.
    const int paperSide = w * kPaperSideNum / kPaperSideDen;
    bool paper = false;
    for (int r = h * kPaperFromNum / kPaperFromDen; r <= h * kPaperToNum / kPaperToDen && !paper; ++r) {
        const uint8_t* row = rowAt(r);
        const auto ink = std::count_if(row, row + paperSide, [](uint8_t p) { return p != 0; });
        paper = ink * kThreadDen < stemWidth && strokesOf(r) > 0 && endsRight();
    }
    if (!paper)
        return false;
    // The bowl's foot runs under its counter to the stem: some low row has
    // a stroke in the middle fifth of the width (a speck is none), where an n's legs stand apart
    // on paper down to their feet.
    bool foot = false;
    for (int r = h * kFootFromNum / kFootFromDen; r < h && !foot; ++r) {
        strokesOf(r);
        foot = std::any_of(runs.begin(), runs.end(), [&](const Run& run) {
            return run.to >= w * kMiddleFromNum / kMiddleFromDen && run.from <= w * kMiddleToNum / kMiddleToDen;
        });
    }
    if (!foot)
        return false;
    const auto [bowl, bowlRows] = rowsBetween(kBowlFromNum, kBowlFromDen, kLowToNum, kLowToDen, [&](int r) {
        return strokesOf(r) > 0 && runs.front().from * kBowlSideDen <= w * kBowlSideNum;
    });
    if (bowl * kBowlRowsDen < bowlRows * kBowlRowsNum)
        return false;
    const auto [stem, stemRows] = rowsBetween(kStemFromNum, kStemFromDen, kLowToNum, kLowToDen,
                                              [&](int r) { return strokesOf(r) > 0 && endsRight(); });
    if (stem * kStemRowsDen < stemRows * kStemRowsNum)
        return false;
    if (!counterShown)
        return true;
    const auto [counter, counterRows] =
        rowsBetween(kCounterFromNum, kCounterFromDen, kLowToNum, kLowToDen, [&](int r) { return strokesOf(r) >= 2; });
    return counter * kCounterRowsDen >= counterRows * kCounterRowsNum;
}

} // namespace

bool showsHookOverBowl(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    return hookOverBowl(pixels, width, height, rowBytes, true);
}

bool showsWornHookOverBowl(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    return hookOverBowl(pixels, width, height, rowBytes, false);
}

void readHookedUs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || !readingWornEnlargement() || line->x_height < kLeastWornXHeight)
        return;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        if (c->codes[0] != kU || !standsWithinXHeight(line, c))
            continue;
        // The dictionary keeps a word it knows as read that it does not
        // know with the a; where it knows both, the ink decides.
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        std::vector<uint16_t> asRead, withA;
        for (const OCN_CHAR* k : word) {
            asRead.push_back(k->codes[0]);
            withA.push_back(k == c ? kA : k->codes[0]);
        }
        if (knownWord(asRead) && !knownWord(withA))
            continue;
        OCN_CHAR record = *c;
        record.next = nullptr;
        OCN_CHAR_IMAGE img{};
        const bool made = GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.bits == 8;
        const bool a = made &&
            showsWornHookOverBowl({img.pixels, static_cast<size_t>(img.row_bytes) * img.height}, img.width,
                                  img.height, img.row_bytes);
        DUVAD_free(img.pixels);
        if (a)
            readFirstAs(c, kA);
    }
}

void readHookedBowls(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line)
        return;
    std::vector<int> heights, tops, feet;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (ocn::xHeightLetter(c->codes[0])) {
            const int top = c->box.top - lineTopAt(line, c);
            heights.push_back(c->box.bottom - c->box.top + 1);
            tops.push_back(top);
            feet.push_back(top + c->box.bottom - c->box.top);
        }
    if (heights.size() < kLeastSmallLetters)
        return;
    const int xHeight = middleOf(heights), top = middleOf(tops), foot = middleOf(feet);
    const int slack = xHeight / kPlaceSlackDen;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        if (!wornReading(c->codes[0]))
            continue;
        const int h = c->box.bottom - c->box.top + 1, t = c->box.top - lineTopAt(line, c);
        if (h * kMostHeightDen > xHeight * kMostHeightNum || h * kLeastHeightDen < xHeight * kLeastHeightNum ||
            t < top - slack || t + h - 1 > foot + slack)
            continue;
        OCN_CHAR record = *c;
        record.next = nullptr;
        OCN_CHAR_IMAGE img{};
        const bool made = GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.bits == 8;
        const bool a = made &&
            showsHookOverBowl({img.pixels, static_cast<size_t>(img.row_bytes) * img.height}, img.width, img.height,
                              img.row_bytes);
        DUVAD_free(img.pixels);
        if (!a)
            continue;
        readFirstAs(c, kA);
    }
}

} // namespace ocn
