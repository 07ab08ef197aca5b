#include "libs/glyphon/latin/driver/LineHeights.h"

#include "libs/glyphon/latin/fre/Fre.h"

#include <cstdlib>

namespace ocn {
namespace {

// How far (per cent of the measured height) a recognised letter may move the
// line's x-height or tall height: about a pixel of 10-pt type at 300 dpi.
// The measure before recognition stays within a pixel of the letters' own
// median on worn pages; a broken or merged letter, or a tall letter whose
// x-height the generic type proportions give, is further off.
constexpr int kHeightDriftPercent = 8;
// The measure is the line's own only on a line of enough characters: a few
// letters or figures set among another script's (a word of Latin on a Korean
// page) are measured by a height they do not share, and their readings keep
// moving the line's heights as before.
constexpr int kLeastCharactersMeasured = 12;

bool longEnough(const OCN_LINE* line)
{
    int n = 0;
    for (const OCN_CHAR* c = line->char_list; c && n < kLeastCharactersMeasured; c = c->next)
        ++n;
    return n >= kLeastCharactersMeasured;
}

bool within(int value, int measured)
{
    return std::abs(value - measured) * 100 <= measured * kHeightDriftPercent;
}

} // namespace

MeasuredHeights measuredHeights(const OCN_LINE* line)
{
    return line ? MeasuredHeights{line->x_height, line->cap_height} : MeasuredHeights{};
}

void adjustLineHeights(OCN_LINE* line, OCN_CHAR* c, int* a, int* b, const MeasuredHeights& measured)
{
    if (!line)
        return;
    const int16_t x = line->x_height, t = line->cap_height, base = line->baseline;
    LineHtAdjust(line, c, a, b);
    if (measured.x_height <= 0 || measured.cap_height <= 0 || !longEnough(line))
        return;
    if (within(line->x_height, measured.x_height) && within(line->cap_height, measured.cap_height))
        return;
    line->x_height = x;
    line->cap_height = t;
    line->baseline = base;
}

} // namespace ocn
