#include "libs/glyphon/latin/engine/LevelledPage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

// The layout levels a block's boxes from half a degree on (a line across
// an A4 page at 300 dpi then drifts by 20 pixels and more); a block it
// levelled is read on its page turned level, so that the glyphs stand
// upright as well.
constexpr float kLeastLevelledPageDegrees = 0.5f;
// The largest turn made, in radians (45 degrees): past it the page lies
// on its side, which the orientation vote turns.
constexpr double kLargestTurn = std::numbers::pi / 4;

int16_t to16(double v)
{
    return static_cast<int16_t>(std::clamp(v, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                           static_cast<double>(std::numeric_limits<int16_t>::max())));
}

bool isEmpty(const OCN_RECT& r) { return r.left > r.right || r.top > r.bottom; }

} // namespace

namespace ocn {

bool levelsPage(float degrees) { return std::fabs(degrees) >= kLeastLevelledPageDegrees; }

bool LevelledPage::make(const OCN_IMAGE& page, const OCN_RECT& region, float degrees)
{
    made_ = false;
    pixels_.clear();
    if (!page.pixels || page.width == 0 || page.height == 0)
        return false;
    const OCN_RECT r{std::max<int16_t>(region.left, 0), std::max<int16_t>(region.top, 0),
                     static_cast<int16_t>(std::min<int>(region.right, page.width - 1)),
                     static_cast<int16_t>(std::min<int>(region.bottom, page.height - 1))};
    // The same turn as the layout's deskewed boxes: (x, y) goes to
    // (x cos - y sin, x sin + y cos) with the angle's opposite.
    const double theta = -static_cast<double>(degrees) * std::numbers::pi / 180.0;
    if (isEmpty(r) || !(std::fabs(theta) <= kLargestTurn))
        return false;
    const double c = std::cos(theta), s = std::sin(theta);
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (int k = 0; k < 4; ++k) {
        const double x = (k & 1) ? r.right : r.left, y = (k & 2) ? r.bottom : r.top;
        minX = std::min(minX, x * c - y * s);
        maxX = std::max(maxX, x * c - y * s);
        minY = std::min(minY, x * s + y * c);
        maxY = std::max(maxY, x * s + y * c);
    }
    // A pixel of margin: a pixel's ink reaches half a pixel past its centre.
    const long ox = std::lround(std::floor(minX)) - 1, oy = std::lround(std::floor(minY)) - 1;
    const long w = std::lround(std::ceil(maxX)) + 1 - ox + 1, h = std::lround(std::ceil(maxY)) + 1 - oy + 1;
    const long rowBytes = (w + 7) / 8;
    constexpr long kMax = std::numeric_limits<uint16_t>::max();
    if (w < 1 || h < 1 || w > kMax || h > kMax || rowBytes > kMax)
        return false;

    // The region a byte a pixel with a white border, so that the four
    // pixels round any point of it (or of its border) are read unchecked.
    const long sw = r.right - r.left + 3, sh = r.bottom - r.top + 3;
    std::vector<uint8_t> source(static_cast<size_t>(sw * sh), 0);
    for (long y = r.top; y <= r.bottom; ++y) {
        const uint8_t* row = page.pixels + static_cast<size_t>(y) * page.row_bytes;
        uint8_t* to = source.data() + static_cast<size_t>((y - r.top + 1) * sw + 1);
        for (long x = r.left; x <= r.right; ++x)
            to[x - r.left] = (row[x / 8] >> (7 - x % 8)) & 1;
    }

    // Each pixel of the levelled page turns back onto a point of the page
    // and takes the ink of the four pixels round that point, each weighted
    // by its nearness (a level from 0 to 1). It is black from a quarter on:
    // between two pixels that touch only at a corner the level stays at a
    // quarter and more across a band a pixel wide, which always holds a
    // connected row of pixels of the new grid, so the hairline joining an
    // arch to its stem holds. At a half, the usual cut, the band is a line
    // and such a letter falls into pieces: an n read as "ii", an h as "li".
    // Positions step along each row in fixed point.
    constexpr int kBits = 16;
    constexpr int64_t kOne = int64_t{1} << kBits;
    constexpr int kWeightBits = 8;
    constexpr int kWeightOne = 1 << kWeightBits;
    constexpr int kQuarter = kWeightOne * kWeightOne / 4;
    pixels_.assign(static_cast<size_t>(h * rowBytes + 32), 0);
    const int64_t stepX = std::llround(c * kOne), stepY = std::llround(-s * kOne);
    // Source positions are taken from the bordered copy's first pixel.
    const double left = static_cast<double>(r.left) - 1.0, top = static_cast<double>(r.top) - 1.0;
    for (long Y = 0; Y < h; ++Y) {
        const double u = static_cast<double>(ox), v = static_cast<double>(Y + oy);
        int64_t fx = std::llround((u * c + v * s - left) * kOne), fy = std::llround((-u * s + v * c - top) * kOne);
        uint8_t* to = pixels_.data() + static_cast<size_t>(Y * rowBytes);
        for (long X = 0; X < w; ++X, fx += stepX, fy += stepY) {
            const int64_t x0 = fx >> kBits, y0 = fy >> kBits;
            if (x0 < 0 || y0 < 0 || x0 + 1 >= sw || y0 + 1 >= sh)
                continue;
            const uint8_t* p = source.data() + static_cast<size_t>(y0 * sw + x0);
            const int p00 = p[0], p10 = p[1], p01 = p[sw], p11 = p[sw + 1];
            if ((p00 | p10 | p01 | p11) == 0)
                continue;
            const int ax = static_cast<int>((fx & (kOne - 1)) >> (kBits - kWeightBits));
            const int ay = static_cast<int>((fy & (kOne - 1)) >> (kBits - kWeightBits));
            const int level =
                (kWeightOne - ay) * ((kWeightOne - ax) * p00 + ax * p10) + ay * ((kWeightOne - ax) * p01 + ax * p11);
            if (level >= kQuarter)
                to[X / 8] = static_cast<uint8_t>(to[X / 8] | (0x80 >> (X % 8)));
        }
    }
    img_ = {static_cast<uint16_t>(w), static_cast<uint16_t>(h), static_cast<uint16_t>(rowBytes), page.bits,
            page.x_dpi,             page.y_dpi,             pixels_.data()};
    region_ = r;
    degrees_ = degrees;
    cos_ = c;
    sin_ = s;
    originX_ = static_cast<int>(ox);
    originY_ = static_cast<int>(oy);
    made_ = true;
    return true;
}

OCN_RECT LevelledPage::toPage(const OCN_RECT& r) const
{
    if (isEmpty(r) || !made_)
        return r;
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (int k = 0; k < 4; ++k) {
        const double u = ((k & 1) ? r.right : r.left) + originX_;
        const double v = ((k & 2) ? r.bottom : r.top) + originY_;
        const double x = u * cos_ + v * sin_, y = -u * sin_ + v * cos_;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    OCN_RECT out{to16(std::floor(minX + 0.5)), to16(std::floor(minY + 0.5)), to16(std::floor(maxX + 0.5)),
                 to16(std::floor(maxY + 0.5))};
    out.left = std::clamp(out.left, region_.left, region_.right);
    out.right = std::clamp(out.right, region_.left, region_.right);
    out.top = std::clamp(out.top, region_.top, region_.bottom);
    out.bottom = std::clamp(out.bottom, region_.top, region_.bottom);
    return out;
}

OCN_RECT LevelledPage::toDeskewed(const OCN_RECT& r) const
{
    if (isEmpty(r) || !made_)
        return r;
    return {to16(r.left + originX_), to16(r.top + originY_), to16(r.right + originX_), to16(r.bottom + originY_)};
}

void LevelledPage::handBack(OCN_BLOCK* blocks) const
{
    if (!made_)
        return;
    auto back = [this](OCN_RECT& box, OCN_RECT& deskew) {
        box = toPage(box);
        deskew = toDeskewed(deskew);
    };
    for (OCN_BLOCK* b = blocks; b; b = b->next) {
        back(b->box, b->deskew_box);
        b->skew_angle += degrees_;
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next) {
            back(s->box, s->deskew_box);
            for (OCN_LINE* l = s->line_list; l; l = l->next) {
                back(l->box, l->deskew_box);
                for (OCN_CHAR* c = l->char_list; c; c = c->next)
                    back(c->box, c->deskew_box);
            }
        }
    }
}

} // namespace ocn
