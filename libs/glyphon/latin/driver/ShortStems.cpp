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
int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }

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
    // Only a line that reads fewer t's than l's is taken as worn so: English
    // sets about two t's to an l, so a line whose t's kept their bars reads
    // many more of them (and its capital I's, which some faces set lower
    // than their ascenders and the recogniser may read as l's, stay).
    int ts = 0, ls = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        ts += c->codes[0] == kT;
        ls += c->codes[0] == kL;
    }
    if (ts >= ls)
        return;
    const int slack = std::max(kFootSlackLeast, line->x_height / kFootSlackDen);
    // How high a character standing on the baseline rises: its box's height
    // (the line's baseline is one row for the whole line, and a long line's
    // drifts from it by a row or two).
    auto rise = [](const OCN_CHAR* c) { return heightOf(c->box); };
    auto onBaseline = [&](const OCN_CHAR* c) {
        const int foot = c->box.bottom - lineTopAt(line, c) + 1;
        return std::abs(foot - line->baseline) <= slack;
    };
    std::vector<int> ascenders, smallLetters;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (!onBaseline(c))
            continue;
        if (readAsOneOf(c, kAscenders))
            ascenders.push_back(rise(c));
        else if (readAsOneOf(c, kSmallLetters))
            smallLetters.push_back(rise(c));
    }
    if (ascenders.size() < kLeastAscenders || smallLetters.size() < kLeastSmallLetters)
        return;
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
        // t first, the l after it, the other readings kept behind them.
        readFirstAs(c, kT);
    }
}

} // namespace ocn
