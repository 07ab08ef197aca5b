#include "libs/glyphon/latin/driver/ShortStems.h"
#include "libs/glyphon/latin/driver/FirstReading.h"

#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kL = 'l', kT = 't';
// The letters whose tops give the line's ascender height (not l, which is
// what is asked, nor f, whose arch may reach higher or lower), and the small
// letters whose tops give its x-height.
constexpr std::string_view kAscenders = "bdhk";
constexpr std::string_view kSmallLetters = "acemnorsuvwxz";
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
int middleOf(std::vector<int>& v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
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
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        ts += c->codes[0] == kT;
        ls += c->codes[0] == kL;
    }
    const bool barsWorn = ts < ls;
    const int slack = std::max(kFootSlackLeast, line->x_height / kFootSlackDen);
    // How high a character standing on the baseline rises: its box's height
    // (the line's baseline is one row for the whole line, and a long line's
    // drifts from it by a row or two).
    auto rise = [](const OCN_CHAR* c) { return heightOf(c->box); };
    auto onBaseline = [&](const OCN_CHAR* c) {
        const int foot = c->box.bottom - lineTopAt(line, c) + 1;
        return std::abs(foot - line->baseline) <= slack;
    };
    std::vector<int> ascenders, smallLetters, tWidths;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (!onBaseline(c))
            continue;
        if (c->codes[0] == kT)
            tWidths.push_back(widthOf(c->box));
        else if (readAsOneOf(c, kAscenders))
            ascenders.push_back(rise(c));
        else if (readAsOneOf(c, kSmallLetters))
            smallLetters.push_back(rise(c));
    }
    if (ascenders.size() < kLeastAscenders || smallLetters.size() < kLeastSmallLetters ||
        (!barsWorn && tWidths.size() < kLeastTs))
        return;
    const int tWidth = barsWorn ? 0 : middleOf(tWidths);
    const int xHeight = middleOf(smallLetters);
    const int span = middleOf(ascenders) - xHeight;
    if (span <= 0)
        return;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->codes[0] != kL || !onBaseline(c))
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

} // namespace ocn
