#include "libs/glyphon/latin/driver/ShortStems.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/FirstReading.h"

#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kL = 'l', kT = 't', kF = 'f';
// The letters whose tops give the line's ascender height (not l, which is
// what is asked, nor f, whose arch may reach higher or lower), and the small
// letters whose tops give its x-height.
constexpr std::string_view kAscenders = "bdhk";
// At least this many of each, so that their middle one is a letter's.
constexpr size_t kLeastAscenders = 2, kLeastSmallLetters = 3;
// A character stands on the baseline when its foot is at most this share of
// the x-height (at least kFootSlackLeast rows) off it: a worn foot rises a
// row or two, a p's or a j's reaches far down.
constexpr int kFootSlackDen = 8, kFootSlackLeast = 2;
// How far an l rises from the small letters' top towards the ascenders' to
// be taken for a t: a t's stem comes up two fifths to two thirds of the way
// (on a worn page of small serif type about 0.45, a face of tall t's two
// thirds), an l's the whole way (three quarters at least where the wear took
// its top); less than a fifth is a stem of the small letters' height, an i
// that lost its dot or a piece of an n.
constexpr int kLeastRiseNum = 1, kLeastRiseDen = 5;
constexpr int kMostRiseNum = 7, kMostRiseDen = 10;
// A character read as t that rises at least this share of the way is an f
// whose hook the wear took: an f's stem reaches the ascenders' tops (on a
// worn page of small serif type the whole way and more), where the
// tallest t's stop at four fifths of it.
constexpr int kTallRiseNum = 19, kTallRiseDen = 20;
// Such a t reads as f only in a word the dictionary does not know with the
// t and knows with the f: a worn h's stem or a t of a tilted line may rise
// as high. Words end at a blank or at a gap of more than this share of the
// x-height.
constexpr int kWordGapNum = 1, kWordGapDen = 3;
constexpr uint16_t kBlank = ' ';
// On a line that reads its t's, an l is taken for a t only when it is at
// least this share of their middle width (of at least kLeastTs of them): a
// worn t keeps most of its bar's width (on a worn page of small serif type
// its box is as wide as the t's read, 12-15 pixels against an l's 5-9).
constexpr int kAsWideAsTNum = 4, kAsWideAsTDen = 5;
constexpr size_t kLeastTs = 2;
int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }
int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }

bool readAsOneOf(const OCN_CHAR* c, std::string_view letters)
{
    return c->codes[0] > 0 && c->codes[0] < 0x80 && letters.find(static_cast<char>(c->codes[0])) != letters.npos;
}

// The middle of the values (their upper middle when even); they are
// reordered.
using ocn::middleOf;

using ocn::knownWord;

// How far a character standing on the baseline may be off it: its foot at
// most this many rows (the line's baseline is one row for the whole line,
// and a long line's drifts from it by a row or two).
int footSlack(const OCN_LINE* line) { return std::max(kFootSlackLeast, line->x_height / kFootSlackDen); }

bool onBaseline(const OCN_LINE* line, const OCN_CHAR* c)
{
    const int foot = c->box.bottom - ocn::lineTopAt(line, c) + 1;
    return std::abs(foot - line->baseline) <= footSlack(line);
}

// How high a character standing on the baseline rises: its box's height.
int rise(const OCN_CHAR* c) { return heightOf(c->box); }

// The line's small letters' rise (their middle one) and how far its
// ascenders rise above them; false when the line has too few of either.
bool measureRises(const OCN_LINE* line, int& xHeight, int& span)
{
    std::vector<int> ascenders, smallLetters;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (!onBaseline(line, c))
            continue;
        if (readAsOneOf(c, kAscenders))
            ascenders.push_back(rise(c));
        else if (readAsOneOf(c, ocn::kXHeightLetters))
            smallLetters.push_back(rise(c));
    }
    if (ascenders.size() < kLeastAscenders || smallLetters.size() < kLeastSmallLetters)
        return false;
    xHeight = middleOf(smallLetters);
    span = middleOf(ascenders) - xHeight;
    return span > 0;
}

} // namespace

namespace ocn {

void readShortStems(OCN_LINE* line)
{
    if (!line || line->x_height <= 0)
        return;
    // A line that reads fewer t's than l's is taken as worn so: English
    // sets about two t's to an l, so a line whose t's kept their bars reads
    // many more of them (and its capital I's, which some faces set lower
    // than their ascenders and the recogniser may read as l's, stay). On a
    // line that reads its t's, a t read as an l is one whose bar the wear
    // thinned to a stub the recogniser took for an l's serif: it is still
    // as wide as the line's t's, where an l is a bare stem.
    int ts = 0, ls = 0;
    std::vector<int> tWidths;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        ts += c->codes[0] == kT;
        ls += c->codes[0] == kL;
        if (c->codes[0] == kT && onBaseline(line, c))
            tWidths.push_back(widthOf(c->box));
    }
    const bool barsWorn = ts < ls;
    int xHeight = 0, span = 0;
    if (!measureRises(line, xHeight, span) || (!barsWorn && tWidths.size() < kLeastTs))
        return;
    const int tWidth = barsWorn ? 0 : middleOf(tWidths);
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->codes[0] != kL || !onBaseline(line, c))
            continue;
        const int above = rise(c) - xHeight;
        if (above * kLeastRiseDen < span * kLeastRiseNum || above * kMostRiseDen > span * kMostRiseNum)
            continue;
        if (!barsWorn && widthOf(c->box) * kAsWideAsTDen < tWidth * kAsWideAsTNum)
            continue;
        // t first, the l after it, the other readings kept behind them.
        readFirstAs(c, kT);
    }
}

void readTallStems(OCN_LINE* line)
{
    if (!line || line->x_height <= 0)
        return;
    int xHeight = 0, span = 0;
    if (!measureRises(line, xHeight, span))
        return;
    const int wordGap = line->x_height * kWordGapNum / kWordGapDen;
    for (OCN_CHAR* start = line->char_list; start;) {
        // the word from start: up to a blank or a word space
        std::vector<OCN_CHAR*> word;
        OCN_CHAR* end = start;
        for (; end && end->codes[0] != kBlank; end = end->next) {
            if (!word.empty() && end->deskew_box.left - word.back()->deskew_box.right - 1 > wordGap)
                break;
            word.push_back(end);
        }
        start = word.empty() ? start->next : end;
        std::vector<uint16_t> codes;
        for (const OCN_CHAR* c : word)
            codes.push_back(c->codes[0]);
        if (word.empty() || knownWord(codes))
            continue;
        for (size_t k = 0; k < word.size(); ++k) {
            OCN_CHAR* c = word[k];
            if (c->codes[0] != kT || !onBaseline(line, c) ||
                (rise(c) - xHeight) * kTallRiseDen < span * kTallRiseNum)
                continue;
            codes[k] = kF;
            if (!knownWord(codes)) {
                codes[k] = kT;
                continue;
            }
            // f first, the t after it, the other readings kept behind them.
            readFirstAs(c, kF);
            break;
        }
    }
}

} // namespace ocn
