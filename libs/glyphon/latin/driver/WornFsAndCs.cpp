#include "libs/glyphon/latin/driver/WornFsAndCs.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/JoinedLetters.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kR = 'r', kF = 'f', kC = 'c', kT = 't', kBlank = ' ';
// The line's letters of x-height give its small letters' height, its b, d,
// h and k its ascenders' (their middle ones); fewer give no measure.
constexpr size_t kLeastSmallLetters = 5, kLeastAscenders = 2;
constexpr std::string_view kAscenders = "bdhk";
// A character stands on the baseline when its foot is at most this share of
// the x-height (at least kFootSlackLeast rows) off it.
constexpr int kFootSlackDen = 8, kFootSlackLeast = 2;
// An r that rises from the small letters' top at least this share of the
// way to the ascenders' is an f whose hook the wear took (what is left of
// a worn f rises four fifths of the way and more; an r's arm stands at most
// a row or two over the small letters, a fifth of the way).
constexpr int kTallRiseNum = 1, kTallRiseDen = 2;
// An f is no wider than the small letters are high (a worn one about three
// fifths of it); a capital T or a wide pair read as r is wider.
constexpr int kMostFWidthNum = 1, kMostFWidthDen = 1;
// What is left of an f's hook or arm reaches right of its stem in the top
// fifth of its rows at least this share of the x-height (a worn f of small
// serif type six columns of seventeen); an l, a one or a capital I read as
// r is a bare stem there, a serif's column or two at most.
constexpr int kArmRowsDen = 5;
constexpr int kArmReachNum = 1, kArmReachDen = 5;
// An f whose hook the wear took whole keeps its bar: on a worn page of a
// light face read at its own scale a stem as tall as the f's, bare at its
// top, with the bar reaching right of it at least this share of the
// x-height (three to five columns of nineteen to twenty-one; a fifth of
// it left a third of them r's) in the rows from an eighth of the x-height
// over the small letters' top to a quarter of it under it, where an l's
// stem is bare but for a column of its edge.
constexpr int kBarReachNum = 1, kBarReachDen = 8;
constexpr int kBarAboveDen = 8, kBarBelowDen = 4;
// The left stroke's middle rows run from this share of the ink's height to
// this one; its foot is the lowest quarter of the rows, its top the first
// kTopRows rows.
constexpr double kMiddleFrom = 0.3, kMiddleTo = 0.7;
constexpr int kFootRowsDen = 4, kTopRows = 2;
// A c's top left stands empty for at least this share of the x-height
// (a worn c of small serif type four columns of seventeen), where an r's
// stem or its serif stands there; its foot curls out to the right at least
// this share of it (nearly half), where an r's foot serif reaches about a
// quarter of it at most.
constexpr int kTopInsetNum = 1, kTopInsetDen = 8;
constexpr int kFootReachNum = 2, kFootReachDen = 5;
// A t of an old-style face, short and its bar reaching out both sides of
// its stem as an r's top serif and arm do, reads as r: but its foot is a
// hook curling out right of its stem at least this share of the x-height
// (on worn pages of 10-point type 3 to 7 columns of 21, the r's 0 to 2)
// from no further left than the stem, where an r's foot serif reaches out
// left of it (a column or two), and its top is the stem's own tip, not
// inset as a c's.
constexpr int kHookReachNum = 1, kHookReachDen = 8;
// Images of fewer rows are too coarse to tell a curve from a stem (small
// type set at 200 dpi gives them).
constexpr int kLeastRows = 14;
// An r at least this share of the line's middle small letter's width wide
// holds two letters' ink: the worn page broke the letter before it, and its
// right side came with the c. The c is then the part right of one of the
// image's thinnest columns, at least kLeastPartDen-th of the x-height wide.
constexpr int kWideNum = 5, kWideDen = 4;
constexpr int kLeastPartDen = 2, kCutMarginDen = 4, kCutMarginLeast = 2;
// Words end at a blank or at a gap of more than this share of the
// x-height.
constexpr int kWordGapNum = 1, kWordGapDen = 3;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;
// The r's of a word hooked as t's are judged together when there are at
// least this many.
constexpr size_t kLeastJudgedTogether = 2;

int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }
int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }

bool readAsOneOf(const OCN_CHAR* c, std::string_view letters)
{
    return c->codes[0] > 0 && c->codes[0] < 0x80 && letters.find(static_cast<char>(c->codes[0])) != letters.npos;
}

using ocn::knownWord;

bool onBaseline(const OCN_LINE* line, const OCN_CHAR* c)
{
    const int foot = c->box.bottom - ocn::lineTopAt(line, c) + 1;
    return std::abs(foot - line->baseline) <= std::max(kFootSlackLeast, line->x_height / kFootSlackDen);
}

// The line's measures: its small letters' height, how far its ascenders
// rise over them (0 when too few stand on the line) and its middle small
// letter's width.
struct LineMeasures {
    int xHeight = 0, span = 0, letterWidth = 0;
};

bool measure(const OCN_LINE* line, LineMeasures& m)
{
    std::vector<int> heights, widths, ascenders;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (ocn::xHeightLetter(c->codes[0])) {
            heights.push_back(heightOf(c->box));
            if (c->codes[0] != 'm' && c->codes[0] != 'w')
                widths.push_back(widthOf(c->deskew_box));
        } else if (readAsOneOf(c, kAscenders) && onBaseline(line, c)) {
            ascenders.push_back(heightOf(c->box));
        }
    }
    if (heights.size() < kLeastSmallLetters || widths.empty())
        return false;
    m.xHeight = ocn::middleOf(heights);
    m.letterWidth = ocn::middleOf(widths);
    m.span = ascenders.size() >= kLeastAscenders ? std::max(0, ocn::middleOf(ascenders) - m.xHeight) : 0;
    return m.xHeight > 0;
}

// Which letters an r's image may be read as besides the r.
enum class Readings { fsCsAndTs, fsAndTs, onlyTs };

// What the image of an r says it is, of the letters `readings` names.
uint16_t letterOf(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR* c, OCN_CHAR* before, const LineMeasures& m,
                  Readings readings)
{
    const bool tall = m.span > 0 && onBaseline(line, c) &&
        widthOf(c->box) * kMostFWidthDen <= m.xHeight * kMostFWidthNum &&
        (heightOf(c->box) - m.xHeight) * kTallRiseDen >= m.span * kTallRiseNum;
    const bool wide = widthOf(c->deskew_box) * kWideDen >= m.letterWidth * kWideNum;
    OCN_CHAR record = *c;
    record.next = nullptr;
    OCN_CHAR_IMAGE img{};
    uint16_t letter = kR;
    if (GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.bits == 8 && img.pixels &&
        img.height >= kLeastRows && img.width > 0 && img.row_bytes >= img.width) {
        const std::span<const uint8_t> pixels{img.pixels, static_cast<size_t>(img.row_bytes) * img.height};
        const ocn::RShape whole = ocn::rShapeOf(pixels, img.width, img.height, img.row_bytes, m.xHeight);
        if (readings == Readings::onlyTs)
            letter = kR;
        else if (tall && whole.unbroken &&
                 (whole.armReach * kArmReachDen >= m.xHeight * kArmReachNum ||
                  whole.barReach * kBarReachDen >= m.xHeight * kBarReachNum))
            letter = kF;
        else if (readings == Readings::fsAndTs)
            letter = kR;
        else if (!wide && ocn::roundAsC(whole, m.xHeight))
            letter = kC;
        else if (wide) {
            const int margin = std::max(kCutMarginLeast, m.xHeight / kCutMarginDen);
            for (const int cut : ocn::joinCutColumns(pixels, img.width, img.height, img.row_bytes, margin)) {
                const int partWidth = img.width - cut - 1;
                if (partWidth * kLeastPartDen < m.xHeight)
                    continue;
                const auto from = static_cast<size_t>(cut + 1);
                if (ocn::roundAsC(ocn::rShapeOf(pixels.subspan(from), partWidth, img.height, img.row_bytes),
                                  m.xHeight)) {
                    letter = kC;
                    break;
                }
            }
        }
        if (letter == kR && !wide && ocn::hookedAsT(whole, m.xHeight))
            letter = kT;
    }
    DUVAD_free(img.pixels);
    return letter;
}

} // namespace

namespace ocn {

RShape rShapeOf(std::span<const uint8_t> pixels, int width, int height, int rowBytes, int xHeight)
{
    RShape s;
    if (width <= 0 || height <= 0 || rowBytes < width ||
        pixels.size() < static_cast<size_t>(rowBytes) * (height - 1) + static_cast<size_t>(width))
        return s;
    // each row's first run of ink: where it starts and ends
    std::vector<int> starts(static_cast<size_t>(height), -1), ends(static_cast<size_t>(height), -1);
    int top = -1, bottom = -1;
    for (int r = 0; r < height; ++r) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(r) * rowBytes;
        int x = 0;
        while (x < width && !row[x])
            ++x;
        if (x == width)
            continue;
        starts[static_cast<size_t>(r)] = x;
        while (x < width && row[x])
            ++x;
        ends[static_cast<size_t>(r)] = x - 1;
        if (top < 0)
            top = r;
        bottom = r;
    }
    if (top < 0)
        return s;
    s.rows = bottom - top + 1;
    s.unbroken = std::find(starts.begin() + top, starts.begin() + bottom + 1, -1) == starts.begin() + bottom + 1;
    std::vector<int> lefts, rights;
    for (int r = top + static_cast<int>(s.rows * kMiddleFrom); r <= top + static_cast<int>(s.rows * kMiddleTo); ++r)
        if (starts[static_cast<size_t>(r)] >= 0) {
            lefts.push_back(starts[static_cast<size_t>(r)]);
            rights.push_back(ends[static_cast<size_t>(r)]);
        }
    if (lefts.empty())
        return s;
    const int left = middleOf(lefts), right = middleOf(rights);
    for (int r = top; r <= top + s.rows / kArmRowsDen; ++r)
        s.armReach = std::max(s.armReach, ends[static_cast<size_t>(r)] - right);
    int footLeft = width;
    for (int r = bottom - s.rows / kFootRowsDen; r <= bottom; ++r) {
        s.footReach = std::max(s.footReach, ends[static_cast<size_t>(r)] - right);
        if (starts[static_cast<size_t>(r)] >= 0)
            footLeft = std::min(footLeft, starts[static_cast<size_t>(r)]);
    }
    s.footInset = footLeft - left;
    if (xHeight > 0) {
        const int smallTop = bottom - xHeight + 1;
        for (int r = std::max(top, smallTop - xHeight / kBarAboveDen);
             r <= std::min(bottom, smallTop + xHeight / kBarBelowDen); ++r)
            s.barReach = std::max(s.barReach, ends[static_cast<size_t>(r)] - right);
    }
    int topLeft = width;
    for (int r = top; r < top + kTopRows && r <= bottom; ++r)
        if (starts[static_cast<size_t>(r)] >= 0)
            topLeft = std::min(topLeft, starts[static_cast<size_t>(r)]);
    s.topInset = topLeft - left;
    return s;
}

bool roundAsC(const RShape& shape, int xHeight)
{
    return xHeight > 0 && shape.rows > 0 && shape.topInset * kTopInsetDen >= xHeight * kTopInsetNum &&
        shape.footReach * kFootReachDen >= xHeight * kFootReachNum;
}

bool hookedAsT(const RShape& shape, int xHeight)
{
    return xHeight > 0 && shape.rows > 0 && shape.footInset >= 0 &&
        shape.footReach * kHookReachDen >= xHeight * kHookReachNum &&
        shape.topInset * kTopInsetDen < xHeight * kTopInsetNum;
}

} // namespace ocn

namespace {

// Whether the r's of the line are read by their shapes: a worn
// enlargement's darkening rounds and lengthens what is left of its letters,
// and the worn templates read those pages' letters. A worn page read again
// at its own scale is darkened at its pixels' scale, which keeps a t's hook
// and an r's foot serif apart.
bool readsRsOf(const OCN_IMAGE* page, const OCN_LINE* line, LineMeasures& m)
{
    return page && line && line->x_height > 0 &&
        !(ocn::readingWornEnlargement() && !ocn::readingWornPageAtOwnScale()) && measure(line, m);
}

// The r's of the line read as what their images say (letterOf), the
// dictionary deciding; only as the letters `readings` names.
void readRs(OCN_IMAGE* page, OCN_LINE* line, Readings readings)
{
    LineMeasures m;
    if (!readsRsOf(page, line, m))
        return;
    const int wordGap = line->x_height * kWordGapNum / kWordGapDen;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* start = line->char_list; start;) {
        // the word from start: up to a blank or a word space
        std::vector<OCN_CHAR*> word;
        OCN_CHAR* end = start;
        for (; end && end->codes[0] != kBlank; end = end->next) {
            if (!word.empty() && end->deskew_box.left - word.back()->deskew_box.right - 1 > wordGap)
                break;
            word.push_back(end);
        }
        if (word.empty()) { // a blank
            before = start;
            start = start->next;
            continue;
        }
        std::vector<uint16_t> codes = ocn::codesOf(word);
        std::vector<uint16_t> letters(word.size(), 0);
        for (size_t k = 0; k < word.size(); ++k)
            if (word[k]->codes[0] == kR)
                letters[k] = letterOf(page, line, word[k], k ? word[k - 1] : before, m, readings);
        // The t's of one word are judged together first: two r's hooked as
        // t's ("rhar") may make a word the dictionary knows only together,
        // where one of them alone makes another it knows ("thar") and
        // leaves the second to stay an r.
        std::vector<uint16_t> allTs = codes;
        for (size_t k = 0; k < word.size(); ++k)
            if (letters[k] == kT)
                allTs[k] = kT;
        if (static_cast<size_t>(std::count(letters.begin(), letters.end(), kT)) >= kLeastJudgedTogether &&
            !knownWord(codes) && knownWord(allTs)) {
            for (size_t k = 0; k < word.size(); ++k)
                if (letters[k] == kT)
                    ocn::readFirstAs(word[k], kT);
            codes = allTs;
        }
        for (size_t k = 0; k < word.size(); ++k) {
            OCN_CHAR* c = word[k];
            const uint16_t letter = letters[k];
            if (c->codes[0] != kR || letter == kR || letter == 0)
                continue;
            // The dictionary keeps the r where the word is one it knows
            // only with it; it takes a t only where it knows the word with
            // the t and not as read (a worn r's foot may take the shape of
            // a t's hook).
            const bool knownAsRead = knownWord(codes);
            codes[k] = letter;
            const bool known = knownWord(codes);
            if (letter == kT ? knownAsRead || !known : knownAsRead && !known) {
                codes[k] = kR;
                continue;
            }
            // the f, c or t first, the r after it, the other readings kept
            // behind them
            ocn::readFirstAs(c, letter);
        }
        before = word.back();
        start = end;
    }
}

} // namespace

namespace ocn {

void readWornFsAndCs(OCN_IMAGE* page, OCN_LINE* line)
{
    readRs(page, line, readingWornPageAtOwnScale() ? Readings::fsAndTs : Readings::fsCsAndTs);
}

void readHookedTs(OCN_IMAGE* page, OCN_LINE* line)
{
    readRs(page, line, readingWornPageAtOwnScale() ? Readings::fsAndTs : Readings::onlyTs);
}

std::vector<OCN_CHAR*> hookedTsOf(OCN_IMAGE* page, const OCN_LINE* line, const std::vector<OCN_CHAR*>& word,
                                  OCN_CHAR* before)
{
    std::vector<OCN_CHAR*> ts;
    LineMeasures m;
    if (!readsRsOf(page, line, m))
        return ts;
    for (size_t k = 0; k < word.size(); ++k)
        if (word[k]->codes[0] == kR && letterOf(page, line, word[k], k ? word[k - 1] : before, m, Readings::onlyTs) == kT)
            ts.push_back(word[k]);
    return ts;
}

} // namespace ocn
