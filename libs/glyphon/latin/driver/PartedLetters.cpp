#include "libs/glyphon/latin/driver/PartedLetters.h"

#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/HookOverBowl.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kA = 'a', kO = 'o', kW = 'w', kBlank = ' ';
// The letters tried, in this order.
constexpr uint16_t kPartedLetters[] = {kA, kW, kO};
// Lines whose x-height is lower than this are left: a letter's build is
// not told from a blot in fewer rows.
constexpr int kLeastXHeight = 8;
// Images of fewer ink rows are too coarse for a letter's build.
constexpr int kLeastRows = 10;

// A stroke's run on a row: consecutive ink pixels.
struct Run {
    int from, to;
};

// The ink runs of row r of the ink box (columns from its left).
void runsOf(std::span<const uint8_t> pixels, int rowBytes, const ocn::InkBox& box, int r, std::vector<Run>& runs)
{
    runs.clear();
    const uint8_t* row = pixels.data() + static_cast<size_t>(box.top + r) * rowBytes + box.left;
    const int w = box.right - box.left + 1;
    for (int c = 0; c < w;) {
        if (!row[c]) {
            ++c;
            continue;
        }
        const int from = c;
        while (c < w && row[c])
            ++c;
        runs.push_back({from, c - 1});
    }
}

bool imageFits(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    return width > 0 && height > 0 && rowBytes >= width && pixels.size() >= static_cast<size_t>(rowBytes) * height;
}

// A w is wider than high: at least 11/10 of its height, at most twice it.
constexpr int kWLeastWidthNum = 11, kWLeastWidthDen = 10, kWMostWidthNum = 2;
// Its foot: the rows from 4/5 of the height down hold its two points, each
// at least 1/8 of the width clear of the sides, on at least half of them
// two apart.
constexpr int kFootFromNum = 4, kFootFromDen = 5;
constexpr int kPointClearDen = 8;
constexpr int kPointRowsNum = 1, kPointRowsDen = 2;
// Its upper half (from 1/8 of the height to half of it): on at least half
// of the rows three strokes or more, the first starting in the left
// quarter, the last ending in the right quarter.
constexpr int kUpperFromDen = 8, kUpperToDen = 2;
constexpr int kSideDen = 4;
constexpr int kUpperRowsNum = 1, kUpperRowsDen = 2;

// An o is at least 3/5 of its height wide and at most 6/5 of it.
constexpr int kRingLeastWidthNum = 3, kRingLeastWidthDen = 5, kRingMostWidthNum = 6, kRingMostWidthDen = 5;
// Over at least 4/5 of its middle rows (from a quarter of the height to
// three quarters; none of them inked across three quarters of the width)
// exactly two arcs, the first starting in the left quarter, the second
// ending in the right quarter, with at least 1/5 of the width of paper
// between them.
constexpr int kMiddleFromDen = 4, kMiddleToNum = 3, kMiddleToDen = 4;
constexpr int kArcRowsNum = 4, kArcRowsDen = 5;
constexpr int kCounterDen = 5;

// The small letters' band: the ink read as one letter stands between the
// x-line and the baseline, give or take this share of the x-height (at
// least kBandSlackLeast rows).
constexpr int kBandSlackDen = 5, kBandSlackLeast = 2;
// The pieces of one letter stand at most this share of the x-height apart
// (at least kPieceGapLeast pixels): the wear parted them, it did not move
// them.
constexpr int kPieceGapDen = 8, kPieceGapLeast = 2;
// Pieces read together are at most this share of the x-height wide (a w
// about one and a half) and at least this share of it high.
constexpr int kMostWidthNum = 17, kMostWidthDen = 10;
constexpr int kLeastHeightNum = 3, kLeastHeightDen = 4;
// A letter is in pieces of at most this many characters.
constexpr size_t kMostPieces = ocn::kMostRunPieces;
// A word of fewer codes than this, mended, gives the dictionary too little
// to tell a letter from a blot (most short words are known).
constexpr size_t kLeastWordCodes = 3;
// Words end at a blank or at a gap of more than this share of the x-height.
constexpr int kWordGapNum = 1, kWordGapDen = 3;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }
int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }

OCN_RECT unionOf(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The words of the line: runs of characters between blanks and wide gaps.
std::vector<std::vector<OCN_CHAR*>> wordsOf(OCN_LINE* line)
{
    const int wordGap = line->x_height * kWordGapNum / kWordGapDen;
    std::vector<std::vector<OCN_CHAR*>> words;
    std::vector<OCN_CHAR*> word;
    for (OCN_CHAR* k = line->char_list; k; k = k->next) {
        const bool apart = k->codes[0] == kBlank ||
            (!word.empty() && k->deskew_box.left - word.back()->deskew_box.right - 1 > wordGap);
        if (apart && !word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
        if (k->codes[0] != kBlank)
            word.push_back(k);
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// Whether rows `top` to `bottom` (offsets from the line's top) lie within
// the small letters' band.
bool inBand(const OCN_LINE* line, int top, int bottom)
{
    const int slack = std::max(kBandSlackLeast, line->x_height / kBandSlackDen);
    return top >= line->baseline - line->x_height - slack && bottom <= line->baseline - 1 + slack;
}

// Whether the run may be one letter: no blank in it, its pieces close
// together and reaching into the small letters' band, their boxes together
// no wider than a letter. (A piece's box may hold more than its ink: the
// ink's own box is what stands in the band.)
bool mayBeOneLetter(const OCN_LINE* line, std::span<OCN_CHAR* const> run)
{
    const int xh = line->x_height;
    OCN_RECT box = run.front()->box;
    for (size_t k = 0; k < run.size(); ++k) {
        const OCN_CHAR* c = run[k];
        const int top = c->box.top - ocn::lineTopAt(line, c), bottom = top + heightOf(c->box) - 1;
        if (c->codes[0] == kBlank || bottom < line->baseline - xh || top > line->baseline - 1)
            return false;
        if (k > 0 &&
            c->deskew_box.left - run[k - 1]->deskew_box.right - 1 > std::max(kPieceGapLeast, xh / kPieceGapDen))
            return false;
        box = unionOf(box, c->box);
    }
    return widthOf(box) * kMostWidthDen <= xh * kMostWidthNum;
}

// Whether the run's image shows `letter`: never unless its ink stands
// within the small letters' band, at least a letter's height.
bool showsLetter(OCN_IMAGE* page, OCN_LINE* line, std::span<OCN_CHAR* const> run, OCN_CHAR* before, uint16_t letter)
{
    ocn::ChainedComponents chain(run);
    OCN_CHAR joined = *run.front();
    joined.cpnt_list = chain.head();
    joined.next = run.back()->next;
    joined.overlap = 0;
    for (const OCN_CHAR* c : run) {
        joined.box = unionOf(joined.box, c->box);
        joined.deskew_box = unionOf(joined.deskew_box, c->deskew_box);
        joined.overlap = joined.overlap || c->overlap;
    }
    const int boxTop = joined.box.top, offset = boxTop - ocn::lineTopAt(line, &joined);
    OCN_CHAR_IMAGE img{};
    bool shows = false;
    // (the image's making leaves the record's box at its ink)
    if (GetRecogCharData(page, &img, &joined, before, kPageSizeMode) != 0 && img.bits == 8 && img.width > 1 &&
        img.height > 1) {
        const int top = offset + joined.box.top - boxTop, bottom = top + heightOf(joined.box) - 1;
        const std::span<const uint8_t> pixels(img.pixels, static_cast<size_t>(img.row_bytes) * img.height);
        if (inBand(line, top, bottom) && heightOf(joined.box) * kLeastHeightDen >= line->x_height * kLeastHeightNum)
            shows = letter == kA ? ocn::showsHookOverBowl(pixels, img.width, img.height, img.row_bytes)
                : letter == kW   ? ocn::showsW(pixels, img.width, img.height, img.row_bytes)
                                 : ocn::showsRing(pixels, img.width, img.height, img.row_bytes);
    }
    DUVAD_free(img.pixels);
    return shows;
}

// Reads the run as `letter`.
void readRunAs(OCN_LINE* line, std::span<OCN_CHAR* const> run, uint16_t letter)
{
    if (run.size() == 1) {
        ocn::readFirstAs(run.front(), letter);
        return;
    }
    OCN_CHAR joined = *run.front();
    for (const OCN_CHAR* k : run) {
        joined.box = unionOf(joined.box, k->box);
        joined.deskew_box = unionOf(joined.deskew_box, k->deskew_box);
        joined.overlap = joined.overlap || k->overlap;
    }
    std::fill(std::begin(joined.codes), std::end(joined.codes), uint16_t{0});
    joined.codes[0] = letter;
    ocn::joinRun(line, run, joined);
}

// Whether one of character `at`'s other readings (not `letter`) makes the
// word known: the word step takes that reading, which the recogniser saw
// in the character's own image.
bool otherReadingKnown(const std::vector<uint16_t>& read, size_t at, const OCN_CHAR* c, uint16_t letter)
{
    std::vector<uint16_t> word = read;
    for (size_t k = 1; k < OCN_CODE_COUNT && c->codes[k] != 0; ++k) {
        if (c->codes[k] == letter || c->codes[k] == kBlank)
            continue;
        word[at] = c->codes[k];
        if (ocn::knownWord(word))
            return true;
    }
    return false;
}

// Whether the word's codes outside the run (`size` codes from `at`) are
// small letters and the marks around a word: a capital or a digit among
// them is a misreading of its own, which the word step mends (a c read as
// a G), and the dictionary's verdict on the word with it tells nothing of
// the run.
bool othersSmall(const std::vector<uint16_t>& read, size_t at, size_t size)
{
    for (size_t k = 0; k < read.size(); ++k)
        if ((k < at || k >= at + size) && !(read[k] >= 'a' && read[k] <= 'z') && !ocn::outerMark(read[k]))
            return false;
    return true;
}

// Tries the word's characters, alone and in runs, for a parted letter;
// true when one was mended. The dictionary is asked first (a look-up
// costs less than an image), the image only for a letter that makes the
// word known.
bool mendWord(OCN_IMAGE* page, OCN_LINE* line, const std::vector<OCN_CHAR*>& word, OCN_CHAR* before)
{
    const std::vector<uint16_t> read = ocn::codesOf(word);
    for (size_t at = 0; at < word.size(); ++at) {
        for (size_t size = 1; size <= kMostPieces && at + size <= word.size(); ++size) {
            const std::span<OCN_CHAR* const> run(word.data() + at, size);
            if (read.size() - size + 1 < kLeastWordCodes || !othersSmall(read, at, size) || !mayBeOneLetter(line, run))
                continue;
            for (const uint16_t letter : kPartedLetters) {
                if (size == 1 && run.front()->codes[0] == letter)
                    continue;
                std::vector<uint16_t> mended(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(at));
                mended.push_back(letter);
                mended.insert(mended.end(), read.begin() + static_cast<std::ptrdiff_t>(at + size), read.end());
                if (!ocn::knownWord(mended) || (size == 1 && otherReadingKnown(read, at, run.front(), letter)) ||
                    !showsLetter(page, line, run, at > 0 ? word[at - 1] : before, letter))
                    continue;
                readRunAs(line, run, letter);
                return true;
            }
        }
    }
    return false;
}

} // namespace

namespace ocn {

bool showsW(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    if (!imageFits(pixels, width, height, rowBytes))
        return false;
    const InkBox box = inkBoxOf(pixels, width, height, rowBytes);
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    if (box.right < box.left || h < kLeastRows || w * kWLeastWidthDen < h * kWLeastWidthNum || w > h * kWMostWidthNum)
        return false;
    std::vector<Run> runs;
    const int clear = w / kPointClearDen;
    int pointRows = 0, footRows = 0;
    for (int r = h * kFootFromNum / kFootFromDen; r < h; ++r, ++footRows) {
        runsOf(pixels, rowBytes, box, r, runs);
        if (runs.empty())
            continue;
        if (runs.front().from < clear || runs.back().to > w - 1 - clear)
            return false;
        pointRows += runs.size() == 2 ? 1 : 0;
    }
    if (pointRows * kPointRowsDen < footRows * kPointRowsNum)
        return false;
    int strokeRows = 0, upperRows = 0;
    for (int r = h / kUpperFromDen; r < h / kUpperToDen; ++r, ++upperRows) {
        runsOf(pixels, rowBytes, box, r, runs);
        strokeRows += runs.size() >= 3 && runs.front().from * kSideDen <= w &&
                (runs.back().to + 1) * kSideDen >= w * (kSideDen - 1)
            ? 1
            : 0;
    }
    return upperRows > 0 && strokeRows * kUpperRowsDen >= upperRows * kUpperRowsNum;
}

bool showsRing(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    if (!imageFits(pixels, width, height, rowBytes))
        return false;
    const InkBox box = inkBoxOf(pixels, width, height, rowBytes);
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    if (box.right < box.left || h < kLeastRows || w * kRingLeastWidthDen < h * kRingLeastWidthNum ||
        w * kRingMostWidthDen > h * kRingMostWidthNum)
        return false;
    std::vector<Run> runs;
    int arcRows = 0, middleRows = 0, counterLeft = w, counterRight = -1;
    for (int r = h / kMiddleFromDen; r <= h * kMiddleToNum / kMiddleToDen; ++r, ++middleRows) {
        runsOf(pixels, rowBytes, box, r, runs);
        // (a stroke across the counter is an e's bar: no o has one)
        if (runs.size() == 1 && (runs[0].to - runs[0].from + 1) * kSideDen >= w * (kSideDen - 1))
            return false;
        if (runs.size() != 2 || runs[0].from * kSideDen > w || (runs[1].to + 1) * kSideDen < w * (kSideDen - 1) ||
            (runs[1].from - runs[0].to - 1) * kCounterDen < w)
            continue;
        ++arcRows;
        counterLeft = std::min(counterLeft, runs[0].to + 1);
        counterRight = std::max(counterRight, runs[1].from - 1);
    }
    if (middleRows == 0 || arcRows * kArcRowsDen < middleRows * kArcRowsNum)
        return false;
    // The top and the foot close over and under the paper between the arcs:
    // a row above the middle rows and one below them each hold a run that
    // spans the middle of the counter.
    const int middle = (counterLeft + counterRight) / 2;
    auto closes = [&](int from, int to) {
        for (int r = from; r <= to; ++r) {
            runsOf(pixels, rowBytes, box, r, runs);
            if (std::any_of(runs.begin(), runs.end(),
                            [&](const Run& run) { return run.from <= middle && run.to >= middle; }))
                return true;
        }
        return false;
    };
    return closes(0, h / kMiddleFromDen - 1) && closes(h * kMiddleToNum / kMiddleToDen + 1, h - 1);
}

void readPartedLetters(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !page->pixels || !line || line->x_height < kLeastXHeight)
        return;
    // (a mend joins and frees characters of its own word alone, so the
    // words after it stand as they were found)
    for (const std::vector<OCN_CHAR*>& word : wordsOf(line)) {
        if (knownWord(codesOf(word)))
            continue;
        OCN_CHAR* before = nullptr;
        for (OCN_CHAR* k = line->char_list; k && k != word.front(); k = k->next)
            before = k;
        mendWord(page, line, word, before);
    }
}

} // namespace ocn
