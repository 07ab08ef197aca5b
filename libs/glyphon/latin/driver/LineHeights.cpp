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
    if (measured.x_height <= 0 || measured.cap_height <= 0)
        return;
    if (within(line->x_height, measured.x_height) && within(line->cap_height, measured.cap_height))
        return;
    line->x_height = x;
    line->cap_height = t;
    line->baseline = base;
}

} // namespace ocn
