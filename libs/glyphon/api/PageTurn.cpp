// Smooth free turns of page images (PageTurn.h).
//
// Every turned pixel's centre is taken back through the turn to a point of
// the source, which lies between four source pixels; the turned pixel is
// their mean weighted by nearness. The nearest source pixel alone would move
// a slanted edge by up to half a pixel from one pixel to the next, in steps
// where the source's rows and columns fall: the binarizer that reads the
// page next cuts a notch at each step, and a thin stroke's grey falls below
// its threshold where the steps meet.
#include "libs/glyphon/api/PageTurn.h"

#include "libs/glyphon/Kernel/PageMemory.h"
#include "libs/glyphon/Kernel/preprocess/GrayImage.h"
#include "libs/glyphon/api/PageLoader.h"
#include "libs/glyphon/api/BitRowWords.h"
#include "libs/glyphon/api/TwoLevelPage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kGreyMode = 4, kColourMode = 8;
// Bytes of one pixel of a colour row: a pad byte, then red, green, blue.
constexpr int kColourPixelBytes = 4;
// Entries of a grey palette.
constexpr int kGreyLevels = 256;
// The blur a one-bit page saved as two grey levels is written back with: so
// narrow that every turned pixel takes one of the two levels again.
constexpr double kTwoLevelBlur = 0.05;

// Interpolation weights in fixed point: the fraction of the way from one
// source pixel to the next in 1/kWeightOne steps.
constexpr int kWeightBits = 8;
constexpr int kWeightOne = 1 << kWeightBits;

// The canvas of the turned page and the map from its pixels back to the
// source's (PageTurn.h).
using glyphon::TurnGeometry;

// The turn by `degrees` of a page of width x height onto a canvas of
// canvasWidth x canvasHeight, centre on centre.
TurnGeometry geometryOnCanvas(int width, int height, double degrees, int canvasWidth, int canvasHeight)
{
    TurnGeometry g;
    const double radians = degrees * M_PI / 180.0;
    g.c = std::cos(radians);
    g.s = std::sin(radians);
    g.width = canvasWidth;
    g.height = canvasHeight;
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    const double ox = (g.width - 1) / 2.0, oy = (g.height - 1) / 2.0;
    g.u0 = cx - ox * g.c - oy * g.s;
    g.v0 = cy + ox * g.s - oy * g.c;
    return g;
}

TurnGeometry geometryOf(int width, int height, double degrees)
{
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    return geometryOnCanvas(width, height, degrees,
                            static_cast<int>(std::ceil(std::abs(width * c) + std::abs(height * s))),
                            static_cast<int>(std::ceil(std::abs(width * s) + std::abs(height * c))));
}

// The canvas of geometryOf one pixel wider or taller where the turned page's
// extra columns or rows are odd in number: the canvas's centre then falls on
// a pixel's centre as the source's does, and a pixel of the source is
// carried to a pixel of the canvas, not to the edge between two.
TurnGeometry latticeKeptGeometryOf(int width, int height, double degrees)
{
    const TurnGeometry g = geometryOf(width, height, degrees);
    return geometryOnCanvas(width, height, degrees, g.width + ((g.width - width) & 1),
                            g.height + ((g.height - height) & 1));
}

// A grey image whose palette entry i is grey i (or none): only then do
// stored values interpolate as the greys they stand for.
bool isGreyRamp(const QX_ZEL_TAG* image)
{
    const QX_PALETTE_TAG* p = image->palette;
    if (!p || !p->colors)
        return true;
    if (p->count != kGreyLevels)
        return false;
    for (int i = 0; i < kGreyLevels; ++i) {
        const uint8_t* c = p->colors + 3 * i;
        if (c[0] != i || c[1] != i || c[2] != i)
            return false;
    }
    return true;
}

QX_ZEL_TAG* newCanvas(const QX_ZEL_TAG* image, const TurnGeometry& g)
{
    QX_ZEL_TAG* out = nullptr;
    if (ACC_qxZelCreate(&out, image->mode, g.width, g.height, image->xResolution, image->yResolution,
                        image->palette) != 0)
        return nullptr;
    return out;
}

// Source positions in fixed point, stepped along each turned row: a
// pixel's position is its whole source pixel above kPositionBits and the
// fraction towards the next below (the top kWeightBits of it weigh the
// neighbours). Each row starts from its exact position, so the steps' own
// rounding adds up to well under a tenth of a pixel across a page.
constexpr int kPositionBits = 16;
constexpr double kPositionOne = double(int64_t{1} << kPositionBits);
constexpr int kFractionShift = kPositionBits - kWeightBits;

int64_t fixedOf(double position) { return static_cast<int64_t>(std::llround(position * kPositionOne)); }

// One turned row of a grey (kBytes 1) or colour (4) page, each channel the
// weighted mean of the four source pixels around the point it came from.
// `rows[r]` is row r of the page framed by a white border one pixel wide
// (row r holds source row r - 1), for every row the turned row reaches.
template <int kBytes>
void interpolateRow(const uint8_t* const* rows, int width, int height, const TurnGeometry& g, int y,
                    const uint8_t* white, uint8_t* to)
{
    int64_t u = fixedOf(g.u0 + y * g.s), v = fixedOf(g.v0 + y * g.c);
    const int64_t du = fixedOf(g.c), dv = -fixedOf(g.s);
    for (int x = 0; x < g.width; ++x, u += du, v += dv, to += kBytes) {
        const int64_t px = u >> kPositionBits, py = v >> kPositionBits;
        // Points more than a pixel off the page are white.
        if (px < -1 || py < -1 || px >= width || py >= height) {
            std::memcpy(to, white, kBytes);
            continue;
        }
        const int fx = static_cast<int>(u >> kFractionShift) & (kWeightOne - 1);
        const int fy = static_cast<int>(v >> kFractionShift) & (kWeightOne - 1);
        const uint8_t* top = rows[py + 1] + static_cast<size_t>(px + 1) * kBytes;
        const uint8_t* bottom = rows[py + 2] + static_cast<size_t>(px + 1) * kBytes;
        for (int b = 0; b < kBytes; ++b) {
            const int upper = top[b] * (kWeightOne - fx) + top[b + kBytes] * fx;
            const int lower = bottom[b] * (kWeightOne - fx) + bottom[b + kBytes] * fx;
            to[b] = static_cast<uint8_t>((upper * (kWeightOne - fy) + lower * fy + kWeightOne * kWeightOne / 2) >>
                                         (2 * kWeightBits));
        }
    }
}

#if defined(__SSE2__)
// The same sums as interpolateRow, several at a time. The first step's
// sums (a source value times a weight of at most kWeightOne) fit the 16-bit
// pair multiply; the second step's products do not, so each first-step sum
// is split into its high and low bytes, each weighed apart: with
// sum = 256 * high + low, upper * wy0 + lower * wy1 is
// 256 * (highs weighed) + (lows weighed), exactly.
constexpr int kLowByte = 0xFF;

// Pairs (high bytes, low bytes) of the two first-step sums in each 32-bit
// lane, the upper one in the low half, weighed by the vertical pair `wy`,
// and rounded as interpolateRow rounds.
inline __m128i weighedVertically(__m128i upperHigh, __m128i upperLow, __m128i wy)
{
    const __m128i highs = _mm_madd_epi16(upperHigh, wy);
    const __m128i lows = _mm_madd_epi16(upperLow, wy);
    const __m128i sum =
        _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(highs, 8), lows), _mm_set1_epi32(kWeightOne * kWeightOne / 2));
    return _mm_srli_epi32(sum, 2 * kWeightBits);
}

// A horizontal or vertical weight pair (kWeightOne - f, f) as two 16-bit
// halves of a 32-bit lane, the near pixel's weight in the low half.
inline int weightPair(int f) { return (f << 16) | (kWeightOne - f); }

// One turned colour row: the four channels of a pixel side by side.
void interpolateColourRow(const uint8_t* const* rows, int width, int height, const TurnGeometry& g, int y,
                          const uint8_t* white, uint8_t* to)
{
    int64_t u = fixedOf(g.u0 + y * g.s), v = fixedOf(g.v0 + y * g.c);
    const int64_t du = fixedOf(g.c), dv = -fixedOf(g.s);
    const __m128i zero = _mm_setzero_si128(), lowByte = _mm_set1_epi32(kLowByte);
    for (int x = 0; x < g.width; ++x, u += du, v += dv, to += kColourPixelBytes) {
        const int64_t px = u >> kPositionBits, py = v >> kPositionBits;
        if (px < -1 || py < -1 || px >= width || py >= height) {
            std::memcpy(to, white, kColourPixelBytes);
            continue;
        }
        const int fx = static_cast<int>(u >> kFractionShift) & (kWeightOne - 1);
        const int fy = static_cast<int>(v >> kFractionShift) & (kWeightOne - 1);
        const uint8_t* top = rows[py + 1] + static_cast<size_t>(px + 1) * kColourPixelBytes;
        const uint8_t* bottom = rows[py + 2] + static_cast<size_t>(px + 1) * kColourPixelBytes;
        // The pixel and its right neighbour, channel by channel: near, far.
        auto pairs = [&](const uint8_t* at) {
            const __m128i both = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
            return _mm_unpacklo_epi8(_mm_unpacklo_epi8(both, _mm_srli_si128(both, kColourPixelBytes)), zero);
        };
        const __m128i wx = _mm_set1_epi32(weightPair(fx));
        const __m128i upper = _mm_madd_epi16(pairs(top), wx);
        const __m128i lower = _mm_madd_epi16(pairs(bottom), wx);
        const __m128i highs = _mm_or_si128(_mm_srli_epi32(upper, 8), _mm_slli_epi32(_mm_srli_epi32(lower, 8), 16));
        const __m128i lows =
            _mm_or_si128(_mm_and_si128(upper, lowByte), _mm_slli_epi32(_mm_and_si128(lower, lowByte), 16));
        __m128i out = weighedVertically(highs, lows, _mm_set1_epi32(weightPair(fy)));
        out = _mm_packs_epi32(out, out);
        const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(out, out));
        std::memcpy(to, &packed, kColourPixelBytes);
    }
}

// One turned grey row, four pixels at a time; a pixel off the page reads
// four white source pixels, which interpolate to white.
void interpolateGreyRow(const uint8_t* const* rows, int width, int height, const TurnGeometry& g, int y, uint8_t* to)
{
    constexpr int kGroup = 4;
    constexpr uint8_t kWhite = 255;
    constexpr uint16_t kWhitePair = kWhite * 0x0101;
    int64_t u = fixedOf(g.u0 + y * g.s), v = fixedOf(g.v0 + y * g.c);
    const int64_t du = fixedOf(g.c), dv = -fixedOf(g.s);
    const __m128i zero = _mm_setzero_si128(), lowByte = _mm_set1_epi32(kLowByte);
    int x = 0;
    for (; x + kGroup <= g.width; x += kGroup) {
        // Per pixel, in the low lane of each: its top and bottom source
        // pairs, and its horizontal and vertical weight pairs. Built in
        // registers: four narrow stores read back as one wide load would
        // stall on every group.
        struct Lanes {
            __m128i sources, wx, wy;
        };
        auto next = [&]() {
            const int64_t px = u >> kPositionBits, py = v >> kPositionBits;
            uint16_t top = kWhitePair, bottom = kWhitePair;
            if (px >= -1 && py >= -1 && px < width && py < height) {
                std::memcpy(&top, rows[py + 1] + static_cast<size_t>(px + 1), sizeof top);
                std::memcpy(&bottom, rows[py + 2] + static_cast<size_t>(px + 1), sizeof bottom);
            }
            const Lanes lanes{_mm_cvtsi32_si128(static_cast<int>(top | (uint32_t{bottom} << 16))),
                              _mm_cvtsi32_si128(weightPair(static_cast<int>(u >> kFractionShift) & (kWeightOne - 1))),
                              _mm_cvtsi32_si128(weightPair(static_cast<int>(v >> kFractionShift) & (kWeightOne - 1)))};
            u += du;
            v += dv;
            return lanes;
        };
        const Lanes p0 = next(), p1 = next(), p2 = next(), p3 = next();
        const __m128i sources =
            _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0.sources, p1.sources), _mm_unpacklo_epi32(p2.sources, p3.sources));
        const __m128i wx01 = _mm_unpacklo_epi32(p0.wx, p1.wx), wx23 = _mm_unpacklo_epi32(p2.wx, p3.wx);
        // First step: lanes (upper, lower) of pixels 0 and 1, then 2 and 3.
        const __m128i first = _mm_madd_epi16(_mm_unpacklo_epi8(sources, zero), _mm_unpacklo_epi32(wx01, wx01));
        const __m128i second = _mm_madd_epi16(_mm_unpackhi_epi8(sources, zero), _mm_unpacklo_epi32(wx23, wx23));
        const __m128i wy = _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0.wy, p1.wy), _mm_unpacklo_epi32(p2.wy, p3.wy));
        const __m128i highs = _mm_packs_epi32(_mm_srli_epi32(first, 8), _mm_srli_epi32(second, 8));
        const __m128i lows = _mm_packs_epi32(_mm_and_si128(first, lowByte), _mm_and_si128(second, lowByte));
        __m128i out = weighedVertically(highs, lows, wy);
        out = _mm_packs_epi32(out, out);
        const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(out, out));
        std::memcpy(to + x, &packed, kGroup);
    }
    // The row's last pixels one by one, from where the groups stopped.
    for (; x < g.width; ++x, u += du, v += dv) {
        const int64_t px = u >> kPositionBits, py = v >> kPositionBits;
        if (px < -1 || py < -1 || px >= width || py >= height) {
            to[x] = kWhite;
            continue;
        }
        const int fx = static_cast<int>(u >> kFractionShift) & (kWeightOne - 1);
        const int fy = static_cast<int>(v >> kFractionShift) & (kWeightOne - 1);
        const uint8_t* top = rows[py + 1] + static_cast<size_t>(px + 1);
        const uint8_t* bottom = rows[py + 2] + static_cast<size_t>(px + 1);
        const int upper = top[0] * (kWeightOne - fx) + top[1] * fx;
        const int lower = bottom[0] * (kWeightOne - fx) + bottom[1] * fx;
        to[x] = static_cast<uint8_t>((upper * (kWeightOne - fy) + lower * fy + kWeightOne * kWeightOne / 2) >>
                                     (2 * kWeightBits));
    }
}
#endif

// The rows of a page with a white border of one pixel, as the turned rows
// reach them: only as many at a time as one turned row spans, each slot
// refilled as the turn moves down the page (or up it, turned past a
// quarter). A turn of a few degrees holds a few hundred rows, which stay in
// the processor's caches, instead of a copy of the whole page in fresh
// memory.
template <int kBytes>
class SourceWindow {
public:
    // False when the memory cannot be had.
    bool open(QX_ZEL_TAG* image, const TurnGeometry& g, const uint8_t* white)
    {
        image_ = image;
        width_ = image->width;
        gridRows_ = image->height + 2;
        stride_ = (static_cast<size_t>(width_) + 2) * kBytes;
        white_ = white;
        // A turned row reaches the rows its source positions cross, and the
        // one below each.
        const int64_t crossed = std::abs(static_cast<int64_t>(g.width - 1) * fixedOf(g.s)) >> kPositionBits;
        slots_ = static_cast<int>(std::min<int64_t>(gridRows_, crossed + kRowsBeyondCrossed));
        try {
            slotMemory_.resize(stride_ * static_cast<size_t>(slots_));
            slotRow_.assign(static_cast<size_t>(slots_), -1);
            rows_.assign(static_cast<size_t>(gridRows_), nullptr);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // Every row turned row y reaches, from the first and last source
    // positions along it (they step evenly), ready in rows().
    void reach(const TurnGeometry& g, int y)
    {
        const int64_t first = fixedOf(g.v0 + y * g.c);
        const int64_t last = first + static_cast<int64_t>(g.width - 1) * -fixedOf(g.s);
        const int64_t top = (std::min(first, last) >> kPositionBits) + 1;
        const int64_t bottom = (std::max(first, last) >> kPositionBits) + 2;
        for (int64_t r = std::max<int64_t>(top, 0); r <= std::min<int64_t>(bottom, gridRows_ - 1); ++r)
            fill(static_cast<int>(r));
    }

    const uint8_t* const* rows() const { return rows_.data(); }

private:
    // At least two rows beyond those a row's positions cross: the one below
    // the last, and the rounding of the positions.
    static constexpr int64_t kRowsBeyondCrossed = 3;

    void whiten(uint8_t* at, size_t pixels) const
    {
        for (size_t i = 0; i < pixels; ++i)
            std::memcpy(at + i * kBytes, white_, kBytes);
    }

    // Grid row r (0 and the last the white border) into its slot. Any
    // slots_ rows in a run have slots of their own, and the rows a turned
    // row reaches are a run of at most slots_.
    void fill(int r)
    {
        const size_t slot = static_cast<size_t>(r % slots_);
        if (slotRow_[slot] == r)
            return;
        uint8_t* row = slotMemory_.data() + slot * stride_;
        if (r == 0 || r == gridRows_ - 1) {
            whiten(row, static_cast<size_t>(width_) + 2);
        } else {
            whiten(row, 1);
            ACC_qxZelGetHorLine(image_, 0, width_ - 1, r - 1, row + kBytes);
            whiten(row + (static_cast<size_t>(width_) + 1) * kBytes, 1);
        }
        slotRow_[slot] = r;
        rows_[static_cast<size_t>(r)] = row;
    }

    QX_ZEL_TAG* image_ = nullptr;
    int width_ = 0, gridRows_ = 0, slots_ = 0;
    size_t stride_ = 0;
    const uint8_t* white_ = nullptr;
    // Every slot is filled whole before it is read: not cleared first.
    std::vector<uint8_t, glyphon::PageRowAllocator<uint8_t>> slotMemory_;
    std::vector<int> slotRow_;
    std::vector<const uint8_t*> rows_;
};

// A grey or colour page turned with each channel interpolated.
template <int kBytes>
QX_ZEL_TAG* turnedContinuous(QX_ZEL_TAG* image, const TurnGeometry& g, size_t mostBytes)
{
    const int width = image->width, height = image->height;
    const size_t gridWidth = static_cast<size_t>(width) + 2, gridHeight = static_cast<size_t>(height) + 2;
    const size_t stride = gridWidth * kBytes;
    if (stride * gridHeight > mostBytes)
        return nullptr;
    QX_ZEL_TAG* out = newCanvas(image, g);
    if (!out)
        return nullptr;
    // White: grey 255, or the colour row's pad byte 0 and full red, green, blue.
    uint8_t white[kBytes];
    std::fill(white, white + kBytes, uint8_t{255});
    if (kBytes == kColourPixelBytes)
        white[0] = 0;
    SourceWindow<kBytes> source;
    std::vector<uint8_t> outRow;
    try {
        outRow.resize(std::max<size_t>(static_cast<size_t>(g.width) * kBytes,
                                       static_cast<size_t>(std::max(out->rowBytes, 0))) +
                      16);
    } catch (const std::bad_alloc&) {
        ACC_qxZelRelease(out);
        return nullptr;
    }
    if (!source.open(image, g, white)) {
        ACC_qxZelRelease(out);
        return nullptr;
    }
    for (int y = 0; y < g.height; ++y) {
        source.reach(g, y);
#if defined(__SSE2__)
        if constexpr (kBytes == kColourPixelBytes)
            interpolateColourRow(source.rows(), width, height, g, y, white, outRow.data());
        else
            interpolateGreyRow(source.rows(), width, height, g, y, outRow.data());
#else
        interpolateRow<kBytes>(source.rows(), width, height, g, y, white, outRow.data());
#endif
        ACC_qxZelPutHorLine(out, 0, g.width - 1, y, outRow.data());
    }
    return out;
}

// The bit of a one-bit page that stands for paper: the lighter of its
// palette's two entries, or 1 without a palette (as the loader reads it).
int paperBitOf(const QX_ZEL_TAG* image)
{
    const QX_PALETTE_TAG* p = image->palette;
    if (!p || !p->colors || p->count < 2)
        return 1;
    const uint8_t* c = p->colors;
    return c[3] + c[4] + c[5] >= c[0] + c[1] + c[2] ? 1 : 0;
}

// A turned pixel of a one-bit page is ink from half the ink share
// interpolated around the point it came from, so that a stroke keeps its
// width; a pixel of a stroke one pixel thick from a quarter (turnInk), the
// least a source pixel weighs in the turned pixel nearest to where it went.
constexpr int kInkFromShare = kGreyLevels / 2;
constexpr int kThinInkFromShare = kGreyLevels / 4;

using InkRows = std::vector<uint8_t, glyphon::PageRowAllocator<uint8_t>>;

// A one-bit page's ink (1 ink, rowBytes a row, the bits past the width
// paper) turned, mended first as the loader mends a page at `dpi` unless
// `mended` says the loader mended it already; `putRow` receives each turned
// row, packed, 1 for ink. The ink is used up. False when memory runs out.

template <class PutRow>
bool turnInk(InkRows& ink, size_t rowBytes, int width, int height, int dpi, const TurnGeometry& g, PutRow putRow,
             bool mended = false)
{
    const size_t gridWidth = static_cast<size_t>(width) + 2, gridHeight = static_cast<size_t>(height) + 2;
    // The ink as one byte a pixel, 255 ink, with a border of paper; every
    // byte is written (inkGridOf), so it is not cleared first.
    InkRows grid;
    try {
        grid.resize(gridWidth * gridHeight);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Mended before the turn, as the loader mends the page upright: the turn
    // smooths a rough page's one-pixel notches over, by which the loader
    // judges a page's wear, and the loader would leave its cut strokes cut.
    if (!mended)
        OCR_MendBitPageRows(ink.data(), static_cast<int>(rowBytes), width, height, dpi);
    // Each source row's ink lies between these columns (first past last
    // on a row of paper), rows -1 and `height` the border's paper.
    std::vector<int> firstInk(static_cast<size_t>(height) + 2, width), lastInk(static_cast<size_t>(height) + 2, -1);
    glyphon::inkGridOf(ink, rowBytes, width, height, grid, firstInk, lastInk);
    ink = {};
    // The ink shares of turned row y, 0 where the source around is paper.
    const int64_t du = fixedOf(g.c), dv = -fixedOf(g.s);
    const size_t turnedWidth = static_cast<size_t>(g.width);
    auto shareRow = [&](int y, uint8_t* shares) {
        glyphon::inkSharesOfTurnedRow(grid, width, height, firstInk, lastInk,
                                      {fixedOf(g.u0 + y * g.s), fixedOf(g.v0 + y * g.c), du, dv},
                                      std::span<uint8_t>(shares, turnedWidth));
    };
    // The shares of five turned rows, y - 2 to y + 2, paper off the canvas.
    constexpr int kAcross = 5;
    const size_t span = static_cast<size_t>(g.width);
    std::vector<uint8_t> ring(kAcross * span, uint8_t{0});
    std::array<uint8_t*, kAcross> rows{};
    for (int i = 0; i < kAcross; ++i)
        rows[static_cast<size_t>(i)] = ring.data() + static_cast<size_t>(i) * span;
    for (int i = 0; i < 2 && i < g.height; ++i)
        shareRow(i, rows[static_cast<size_t>(3 + i)]);
    std::vector<uint8_t> outRow((static_cast<size_t>(g.width) + 7) / 8 + 16);
    for (int y = 0; y < g.height; ++y) {
        std::rotate(rows.begin(), rows.begin() + 1, rows.end());
        if (y + 2 < g.height)
            shareRow(y + 2, rows[4]);
        else
            std::fill(rows[4], rows[4] + span, uint8_t{0});
        // Its bytes past the packed row stay paper from the start.
        glyphon::inkOfTurnedRow({rows[0], rows[1], rows[2], rows[3], rows[4]}, span,
                                std::span<uint8_t>(outRow.data(), (span + 7) / 8));
        putRow(y, outRow.data());
    }
    return true;
}

// A worn page's edges are rough pixel by pixel: a one-bit page tilted by a
// program (the nearest pixel, as one-bit pages are turned) carries each
// pixel of the upright page, rough edges and all, to a pixel of its own,
// and the interpolated turn back smooths that roughness into strokes a
// pixel thicker or thinner, which join or break letters of small type, and
// takes from the page the roughness by which the loader mends it. So each
// turned pixel of such a page takes the ink of the tilted pixel carried
// back to it, the one whose turned position is nearest to it; a turned
// pixel that no tilted pixel reaches, or that pixels of ink and of paper
// both reach, keeps the interpolated ink.
class CarriedBack {
public:
    // `ink` the tilted page's ink (1 ink, rowBytes a row) before mending.
    CarriedBack(const InkRows& ink, size_t rowBytes, int width, int height, const TurnGeometry& g)
        : turnedRowBytes_((static_cast<size_t>(g.width) + 7) / 8),
          byInk_(turnedRowBytes_ * static_cast<size_t>(g.height), uint8_t{0}), byPaper_(byInk_)
    {
        // Only pixels within one pixel of ink are carried: a turned pixel
        // they do not reach has paper all round its source point, and its
        // interpolated ink is paper already.
        glyphon::carryNearInkPixels(ink, rowBytes, width, height, g, byInk_, byPaper_);
    }

    // Turned row y (1 ink, packed) with each pixel that tilted pixels of
    // one kind alone reach set to their ink.
    void carry(int y, uint8_t* row) const
    {
        const uint8_t* ink = byInk_.data() + turnedRowBytes_ * static_cast<size_t>(y);
        const uint8_t* paper = byPaper_.data() + turnedRowBytes_ * static_cast<size_t>(y);
        // Eight bytes at a time: each bit is its own.
        size_t b = 0;
        for (; b + sizeof(uint64_t) <= turnedRowBytes_; b += sizeof(uint64_t)) {
            uint64_t i, p, r;
            std::memcpy(&i, ink + b, sizeof i);
            std::memcpy(&p, paper + b, sizeof p);
            std::memcpy(&r, row + b, sizeof r);
            r = (r & ~(p & ~i)) | (i & ~p);
            std::memcpy(row + b, &r, sizeof r);
        }
        for (; b < turnedRowBytes_; ++b)
            row[b] = static_cast<uint8_t>((row[b] & ~(paper[b] & ~ink[b])) | (ink[b] & ~paper[b]));
    }

private:
    size_t turnedRowBytes_;
    // Turned pixels reached by a tilted pixel of ink, and of paper.
    InkRows byInk_, byPaper_;
};

// A one-bit page's ink as the loader holds it: 1 ink, (width + 7) / 8 bytes
// a row, the bits past the width paper. False when memory runs out.
bool readInk(QX_ZEL_TAG* image, InkRows& ink)
{
    const int width = image->width, height = image->height;
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    const int paperBit = paperBitOf(image);
    std::vector<uint8_t> packed;
    try {
        packed.resize(std::max(rowBytes, static_cast<size_t>(std::max(image->rowBytes, 0))) + 16);
        ink.resize(rowBytes * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const auto lastMask = static_cast<uint8_t>(width % 8 ? 0xFF00 >> (width % 8) : 0xFF);
    for (int y = 0; y < height; ++y) {
        ACC_qxZelGetHorLine(image, 0, width - 1, y, packed.data());
        uint8_t* to = ink.data() + rowBytes * static_cast<size_t>(y);
        for (size_t b = 0; b < rowBytes; ++b)
            to[b] = paperBit ? static_cast<uint8_t>(~packed[b]) : packed[b];
        to[rowBytes - 1] &= lastMask;
    }
    return true;
}

// The canvas a one-bit page's ink (1 ink, rowBytes a row) is turned onto,
// and its pixels to carry back when its edges are as rough as the loader's
// roughest pages' (OCR_BitPageLooksVeryRough).
TurnGeometry carryingGeometry(const InkRows& ink, size_t rowBytes, int width, int height, double degrees,
                              std::optional<CarriedBack>& carried)
{
    if (OCR_BitPageLooksVeryRough(ink.data(), static_cast<int>(rowBytes), width, height) != 1)
        return geometryOf(width, height, degrees);
    const TurnGeometry g = latticeKeptGeometryOf(width, height, degrees);
    carried.emplace(ink, rowBytes, width, height, g);
    return g;
}

// carryingGeometry, or nothing when memory runs out.
std::optional<TurnGeometry> carryingGeometryIfMemory(const InkRows& ink, size_t rowBytes, int width, int height,
                                                     double degrees, std::optional<CarriedBack>& carried)
{
    try {
        return carryingGeometry(ink, rowBytes, width, height, degrees, carried);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

QX_ZEL_TAG* turnedBits(QX_ZEL_TAG* image, double degrees, size_t mostBytes)
{
    const int width = image->width, height = image->height;
    const size_t gridWidth = static_cast<size_t>(width) + 2, gridHeight = static_cast<size_t>(height) + 2;
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    // The ink's grid, the ink twice (kept for CarriedBack) and which tilted
    // pixels reach each turned one, on a canvas at most a pixel wider and taller.
    const TurnGeometry plain = geometryOf(width, height, degrees);
    const size_t mostTurnedPixels = (static_cast<size_t>(plain.width) + 1) * (static_cast<size_t>(plain.height) + 1);
    if (gridWidth * gridHeight + 3 * rowBytes * static_cast<size_t>(height) + mostTurnedPixels / 4 > mostBytes)
        return nullptr;
    const int paperBit = paperBitOf(image);
    InkRows ink;
    if (!readInk(image, ink))
        return nullptr;
    // A very rough page has its pixels carried back (CarriedBack), onto a
    // canvas that keeps the source's lattice.
    std::optional<CarriedBack> carried;
    const std::optional<TurnGeometry> geometry =
        carryingGeometryIfMemory(ink, rowBytes, width, height, degrees, carried);
    if (!geometry)
        return nullptr;
    const TurnGeometry& g = *geometry;
    QX_ZEL_TAG* out = newCanvas(image, g);
    if (!out)
        return nullptr;
    const size_t outBytes = (static_cast<size_t>(g.width) + 7) / 8;
    std::vector<uint8_t> row(std::max(outBytes, static_cast<size_t>(std::max(out->rowBytes, 0))) + 16);
    std::vector<uint8_t> carriedRow(outBytes + 16);
    const bool turned = turnInk(ink, rowBytes, width, height, image->xResolution, g, [&](int y, const uint8_t* inkRow) {
        if (carried) {
            std::copy(inkRow, inkRow + outBytes, carriedRow.begin());
            carried->carry(y, carriedRow.data());
            inkRow = carriedRow.data();
        }
        for (size_t b = 0; b < outBytes; ++b)
            row[b] = paperBit ? static_cast<uint8_t>(~inkRow[b]) : inkRow[b];
        ACC_qxZelPutHorLine(out, 0, g.width - 1, y, row.data());
    });
    if (!turned) {
        ACC_qxZelRelease(out);
        return nullptr;
    }
    return out;
}


QX_ZEL_TAG* turnedAndBlurredAgain(QX_ZEL_TAG* image, const TurnGeometry& g, InkRows& ink,
                                  const OCR_BLURRED_ONE_BIT& found, bool mended, const CarriedBack* carried);
QX_ZEL_TAG* turnedAndBlurredInColour(QX_ZEL_TAG* image, const TurnGeometry& g, InkRows& ink,
                                     const OCR_BLURRED_ONE_BIT& found, bool mended, const CarriedBack* carried);
void greyOfColourRow(const uint8_t* padRedGreenBlue, int width, uint8_t* grey);

// The working memory a turn of a blurred one-bit page takes: the grey and its
// ink a byte a pixel, the ink's grid, the turned ink and which tilted pixels
// reach each turned one (CarriedBack), on a canvas that may keep the source's
// lattice (carryingGeometry), a pixel wider and taller.
constexpr size_t kBlurredTurnBytesPerPixel = 5;

bool blurredTurnFits(const QX_ZEL_TAG* image, double degrees, size_t mostBytes)
{
    const size_t pixels = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    const TurnGeometry plain = geometryOf(image->width, image->height, degrees);
    const size_t mostTurnedPixels = (static_cast<size_t>(plain.width) + 1) * (static_cast<size_t>(plain.height) + 1);
    return kBlurredTurnBytesPerPixel * std::max(pixels, mostTurnedPixels) <= mostBytes &&
           image->xResolution == image->yResolution;
}

// A grey page the loader reads as a blurred one-bit page (a scanner's grey
// mode over a one-bit scan): interpolated as grey, its edges take a second
// blur, uneven as each turned pixel's point falls between the source's, and
// the loader no longer knows it for what it is; the binarizer then cut its
// thin strokes and joined its letters (worn pages turned 5 degrees misread
// up to a third more characters than read still tilted). So its one-bit page
// is taken out as the loader takes it, turned as a one-bit page, and
// blurred again as much as it was: the loader reads the turned grey page as
// that turned one-bit page, and the page stays grey for the eye. A colour
// page is read so by its grey (turnedAndBlurredInColour).
QX_ZEL_TAG* turnedBlurredBits(QX_ZEL_TAG* image, double degrees, size_t mostBytes)
{
    const int width = image->width, height = image->height;
    const size_t w = static_cast<size_t>(width), pixels = w * static_cast<size_t>(height);
    if (!blurredTurnFits(image, degrees, mostBytes))
        return nullptr;
    std::vector<uint8_t, glyphon::PageRowAllocator<uint8_t>> grey, inkBytes;
    InkRows ink;
    const size_t rowBytes = (w + 7) / 8;
    const bool colour = image->mode == kColourMode;
    std::vector<uint8_t> colourRow;
    try {
        grey.resize(pixels + 16);
        inkBytes.resize(pixels);
        if (colour)
            colourRow.resize(w * kColourPixelBytes + 16);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* to = grey.data() + w * static_cast<size_t>(y);
        if (!colour) {
            ACC_qxZelGetHorLine(image, 0, width - 1, y, to);
            continue;
        }
        ACC_qxZelGetHorLine(image, 0, width - 1, y, colourRow.data());
        greyOfColourRow(colourRow.data(), width, to);
    }
    // Turned as the one-bit page itself is (turnedBits).
    const auto turnedAsOneBit = [&](const OCR_BLURRED_ONE_BIT& levels) -> QX_ZEL_TAG* {
        std::optional<CarriedBack> carried;
        const std::optional<TurnGeometry> g = carryingGeometryIfMemory(ink, rowBytes, width, height, degrees, carried);
        if (!g)
            return nullptr;
        return colour ? turnedAndBlurredInColour(image, *g, ink, levels, false, carried ? &*carried : nullptr)
                      : turnedAndBlurredAgain(image, *g, ink, levels, false, carried ? &*carried : nullptr);
    };
    OCR_BLURRED_ONE_BIT found{};
    // A one-bit page saved as grey (a scanner's grey mode on a lineart page)
    // is read by the loader as the one-bit page it is, so it is turned as
    // that page and written back in its own two levels: interpolated as grey
    // its edges would take a blur the loader then binarizes (a worn page
    // tilted 0.4 degree read 6.08 % so, 2.30 % as a one-bit file).
    if (!colour) {
        if (auto twoLevel = glyphon::oneBitOfTwoLevelPage(std::span<const uint8_t>(grey.data(), pixels), width, width,
                                                          height, 8, static_cast<int>(rowBytes))) {
            const auto [darkest, lightest] = std::minmax_element(grey.begin(), grey.begin() + static_cast<long>(pixels));
            found = {*lightest, *darkest, kTwoLevelBlur};
            grey = {};
            inkBytes = {};
            ink = std::move(*twoLevel);
            return turnedAsOneBit(found);
        }
    }
    if (OCR_OneBitOfBlurredGrey(grey.data(), width, width, height, image->xResolution, inkBytes.data(), &found) != 1)
        return nullptr;
    try {
        grey = {};
        ink.assign(rowBytes * static_cast<size_t>(height), uint8_t{0});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = inkBytes.data() + w * static_cast<size_t>(y);
        uint8_t* to = ink.data() + rowBytes * static_cast<size_t>(y);
        for (int x = 0; x < width; x += 8) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8 && x + bit < width; ++bit)
                byte = static_cast<uint8_t>(byte | (from[x + bit] & 1) << (7 - bit));
            to[x / 8] = byte;
        }
    }
    inkBytes = {};
    return turnedAsOneBit(found);
}

// The one-bit page under a page's blur (`ink`, packed, 1 ink, used up;
// `mended` when the loader mended it already) turned as a one-bit page, its
// pixels carried back where `carried` says (CarriedBack), each turned row
// blurred by `blur` as it comes and each blurred row handed to `put` (the
// row, its number) as soon as it is complete. False when memory runs out.
// `turnedInk`, when given, receives the turned page itself, packed,
// (g.width + 7) / 8 bytes a row.
template <class PutBlurred>
bool turnedRowsBlurred(InkRows& ink, int width, int height, int dpi, const TurnGeometry& g,
                       glyphon::OneBitRowBlur& blur, bool mended, const CarriedBack* carried, PutBlurred put,
                       std::vector<uint8_t>* turnedInk = nullptr)
{
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    const size_t turnedRowBytes = (static_cast<size_t>(g.width) + 7) / 8;
    std::vector<uint8_t> carriedRow(carried ? turnedRowBytes + 16 : 0);
    if (turnedInk)
        turnedInk->assign(turnedRowBytes * static_cast<size_t>(g.height), uint8_t{0});
    int y = 0;
    const bool turned = turnInk(
        ink, rowBytes, width, height, dpi, g,
        [&](int turnedY, const uint8_t* row) {
            if (carried) {
                std::copy(row, row + turnedRowBytes, carriedRow.begin());
                carried->carry(turnedY, carriedRow.data());
                row = carriedRow.data();
            }
            if (turnedInk && turnedY >= 0 && turnedY < g.height)
                std::copy(row, row + turnedRowBytes,
                          turnedInk->begin() + static_cast<std::ptrdiff_t>(turnedRowBytes) * turnedY);
            if (const uint8_t* blurred = blur.pushPacked(row, &y))
                put(blurred, y);
        },
        mended);
    if (!turned)
        return false;
    while (const uint8_t* blurred = blur.next(&y))
        put(blurred, y);
    return true;
}

// The one-bit page under a grey page's blur (`ink`, packed, 1 ink, used up;
// `mended` when the loader mended it already) turned as a one-bit page, its
// pixels carried back where `carried` says (CarriedBack), and blurred again
// as `found` says it was, on a canvas in the grey page's mode: each turned
// row is blurred as it comes and each grey row put on the canvas as soon as
// it is complete.
QX_ZEL_TAG* turnedAndBlurredAgain(QX_ZEL_TAG* image, const TurnGeometry& g, InkRows& ink,
                                  const OCR_BLURRED_ONE_BIT& found, bool mended, const CarriedBack* carried)
{
    const int width = image->width, height = image->height;
    if (!glyphon::OneBitRowBlur::takes(g.width, g.height, found.blur, found.paper, found.ink))
        return nullptr;
    QX_ZEL_TAG* out = newCanvas(image, g);
    if (!out)
        return nullptr;
    try {
        glyphon::OneBitRowBlur blur(g.width, g.height, found.blur, found.paper, found.ink);
        // For the deskew entry the turned page and its grey are noted: the
        // reading that loads the grey back takes the page instead of
        // deblurring the grey to find it again.
        const bool noting = glyphon::keepsTurnedOneBit();
        std::vector<uint8_t> turnedInk;
        std::vector<uint8_t, glyphon::PageRowAllocator<uint8_t>> turnedGrey;
        const size_t w = static_cast<size_t>(g.width);
        if (noting)
            turnedGrey.resize(w * static_cast<size_t>(g.height));
        const bool turned = turnedRowsBlurred(
            ink, width, height, image->xResolution, g, blur, mended, carried,
            [&](const uint8_t* grey, int y) {
                if (noting)
                    std::copy(grey, grey + w, turnedGrey.begin() + static_cast<std::ptrdiff_t>(w) * y);
                ACC_qxZelPutHorLine(out, 0, g.width - 1, y, const_cast<uint8_t*>(grey));
            },
            noting ? &turnedInk : nullptr);
        if (!turned) {
            ACC_qxZelRelease(out);
            return nullptr;
        }
        if (noting)
            glyphon::noteTurnedOneBit(g.width, g.height, found, std::move(turnedInk), std::move(turnedGrey));
    } catch (const std::bad_alloc&) {
        ACC_qxZelRelease(out);
        return nullptr;
    }
    return out;
}

// A colour page scanned from a one-bit page is the same page under a tint:
// the loader judges and reads it by its grey (the binarizer's), and the
// interpolated turn's second blur cost it as it cost the grey page (its
// edges no longer fit a blurred one-bit page, and the binarizer read it).
// So it is turned as its grey page is and blurred again between its own
// paper's and ink's colours, measured where its grey is the paper's level
// and at most the ink's, so that it stays a colour page for the eye. Its new
// blur is the least of its own and the most the loader reads by its halfway
// cut: a colour scan's blur is judged through its colour noise, and
// deblurring the turned page a second time only costs time.

// Rows between the samples of the paper's and the ink's colours.
constexpr int kColourLevelsRowStep = 4;
// The turned blur's darkness, from paper (kDarknessLevels - 1) to ink (0).
constexpr int kDarknessLevels = 256;
constexpr int kPaperDarkness = kDarknessLevels - 1;
constexpr size_t kChannels = 3;

// The grey of one colour row as the loader makes it (the binarizer's
// weights), straight from the records (pad, red, green, blue).
void greyOfColourRow(const uint8_t* padRedGreenBlue, int width, uint8_t* grey)
{
    ConvertColorRecordsToGray(padRedGreenBlue, grey, width);
}

// The mean colours (red, green, blue) of a colour page's paper, where its
// grey is `found`'s paper level, and of its ink, where it is at most the
// ink's; none when either has no pixel.
struct PaperAndInk {
    std::array<int, kChannels> paper{}, ink{};
};
std::optional<PaperAndInk> paperAndInkOf(QX_ZEL_TAG* image, const OCR_BLURRED_ONE_BIT& found)
{
    const int width = image->width, height = image->height;
    const size_t w = static_cast<size_t>(width);
    std::vector<uint8_t> colourRow(w * kColourPixelBytes + 16), grey(w + 16);
    glyphon::PaperAndInkSums sums;
    for (int y = 0; y < height; y += kColourLevelsRowStep) {
        ACC_qxZelGetHorLine(image, 0, width - 1, y, colourRow.data());
        greyOfColourRow(colourRow.data(), width, grey.data());
        glyphon::addPaperAndInkColours(colourRow.data(), grey.data(), w, found.paper, found.ink, sums);
    }
    if (sums.paperCount == 0 || sums.inkCount == 0)
        return std::nullopt;
    PaperAndInk colours;
    for (size_t c = 0; c < kChannels; ++c) {
        colours.paper[c] = static_cast<int>((sums.paper[c] + sums.paperCount / 2) / sums.paperCount);
        colours.ink[c] = static_cast<int>((sums.ink[c] + sums.inkCount / 2) / sums.inkCount);
    }
    return colours;
}

// As turnedAndBlurredAgain, on a colour page (`found` the levels and blur of
// its grey), written in colour.
QX_ZEL_TAG* turnedAndBlurredInColour(QX_ZEL_TAG* image, const TurnGeometry& g, InkRows& ink,
                                     const OCR_BLURRED_ONE_BIT& found, bool mended, const CarriedBack* carried)
{
    const double blurBy = std::min(found.blur, OCR_SharpOneBitBlur());
    if (!glyphon::OneBitRowBlur::takes(g.width, g.height, blurBy, kPaperDarkness, 0))
        return nullptr;
    QX_ZEL_TAG* out = nullptr;
    try {
        const std::optional<PaperAndInk> colours = paperAndInkOf(image, found);
        if (!colours)
            return nullptr;
        // Each darkness's colour, paper at the top.
        std::array<std::array<uint8_t, kColourPixelBytes>, kDarknessLevels> colourOf{};
        for (int level = 0; level < kDarknessLevels; ++level)
            for (size_t c = 0; c < kChannels; ++c) {
                const int paper = colours->paper[c], depth = paper - colours->ink[c];
                const double at = paper - depth * double(kPaperDarkness - level) / kPaperDarkness;
                colourOf[static_cast<size_t>(level)][1 + c] =
                    static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(at)), 0, kGreyLevels - 1));
            }
        out = newCanvas(image, g);
        if (!out)
            return nullptr;
        // For the deskew entry the turned page and the grey the loader makes
        // of its colours are noted, as for a grey page: the reading that
        // loads the colour page back takes the page instead of cutting its
        // grey at the ink's level fitted afresh. Each darkness's colour has
        // one grey, made once by the loader's own conversion.
        const bool noting = glyphon::keepsTurnedOneBit();
        std::vector<uint8_t> turnedInk;
        std::vector<uint8_t, glyphon::PageRowAllocator<uint8_t>> turnedGrey;
        std::array<uint8_t, kDarknessLevels> greyOf{};
        const size_t w = static_cast<size_t>(g.width);
        if (noting) {
            std::vector<uint8_t> records(kDarknessLevels * kColourPixelBytes + 16);
            for (size_t level = 0; level < kDarknessLevels; ++level)
                std::memcpy(records.data() + level * kColourPixelBytes, colourOf[level].data(), kColourPixelBytes);
            greyOfColourRow(records.data(), kDarknessLevels, greyOf.data());
            turnedGrey.resize(w * static_cast<size_t>(g.height));
        }
        // Each darkness's record as one word, and the rows written through
        // pointers of their own: a byte written may be any byte, and through
        // the vectors' own the table and the rows' ends were read again for
        // every pixel.
        std::array<uint32_t, kDarknessLevels> recordOf{};
        static_assert(sizeof recordOf[0] == kColourPixelBytes);
        for (size_t level = 0; level < kDarknessLevels; ++level)
            std::memcpy(&recordOf[level], colourOf[level].data(), kColourPixelBytes);
        std::vector<uint8_t> colourRow(w * kColourPixelBytes + 16);
        // A row's paper (most of a page) is written eight pixels at a time:
        // eight darknesses of paper read as one word, their records as four
        // words of two and their greys as one.
        constexpr size_t kPaperRun = 8;
        static_assert(kPaperDarkness == 0xFF, "a run of paper is a word of all ones");
        constexpr uint64_t kPaperRunDarkness = ~uint64_t{0}, kEachByte = 0x0101010101010101ull;
        const uint64_t paperRecords = uint64_t{recordOf[kPaperDarkness]} << 32 | recordOf[kPaperDarkness];
        const uint64_t paperGreys = kEachByte * greyOf[kPaperDarkness];
        // Which runs of the row of records hold paper from an earlier row
        // still: most runs are paper row after row, and are not written again.
        std::vector<uint8_t> paperHeld(w / kPaperRun, 0);
        auto fillRow = [&]<bool kNoting>(const uint8_t* darkness, uint8_t* records, uint8_t* grey) {
            const uint32_t* const colours = recordOf.data();
            const uint8_t* const greys = greyOf.data();
            auto fill = [&](size_t from, size_t to) {
                for (size_t x = from; x < to; ++x) {
                    const uint8_t level = darkness[x];
                    std::memcpy(records + x * kColourPixelBytes, colours + level, kColourPixelBytes);
                    if constexpr (kNoting)
                        grey[x] = greys[level];
                }
            };
            uint8_t* const held = paperHeld.data();
            size_t x = 0;
            for (; x + kPaperRun <= w; x += kPaperRun) {
                uint64_t run;
                std::memcpy(&run, darkness + x, sizeof run);
                uint8_t& isHeld = held[x / kPaperRun];
                if (run != kPaperRunDarkness) {
                    fill(x, x + kPaperRun);
                    isHeld = 0;
                    continue;
                }
                if (!isHeld) {
                    for (size_t k = 0; k < kPaperRun; k += 2)
                        std::memcpy(records + (x + k) * kColourPixelBytes, &paperRecords, sizeof paperRecords);
                    isHeld = 1;
                }
                if constexpr (kNoting)
                    std::memcpy(grey + x, &paperGreys, sizeof paperGreys);
            }
            fill(x, w);
        };
        glyphon::OneBitRowBlur blur(g.width, g.height, blurBy, kPaperDarkness, 0);
        const bool turned = turnedRowsBlurred(
            ink, image->width, image->height, image->xResolution, g, blur, mended, carried,
            [&](const uint8_t* darkness, int y) {
                uint8_t* const records = colourRow.data();
                if (noting)
                    fillRow.template operator()<true>(darkness, records, turnedGrey.data() + w * static_cast<size_t>(y));
                else
                    fillRow.template operator()<false>(darkness, records, nullptr);
                ACC_qxZelPutHorLine(out, 0, g.width - 1, y, records);
            },
            noting ? &turnedInk : nullptr);
        if (!turned) {
            ACC_qxZelRelease(out);
            return nullptr;
        }
        if (noting)
            glyphon::noteTurnedOneBit(g.width, g.height, {greyOf[kPaperDarkness], greyOf[0], blurBy},
                                      std::move(turnedInk), std::move(turnedGrey));
    } catch (const std::bad_alloc&) {
        ACC_qxZelRelease(out);
        return nullptr;
    }
    return out;
}

}  // namespace

namespace glyphon {

std::array<double, 2> pointBeforeTurn(int width, int height, int turnedWidth, int turnedHeight, double degrees,
                                      double x, double y)
{
    const TurnGeometry g = geometryOnCanvas(width, height, degrees, turnedWidth, turnedHeight);
    return {g.u0 + x * g.c + y * g.s, g.v0 - x * g.s + y * g.c};
}

void addPaperAndInkColours(const uint8_t* records, const uint8_t* grey, size_t width, int paperLevel, int inkLevel,
                           PaperAndInkSums& sums)
{
    // Summed in locals, not through the totals one pixel at a time: each
    // pixel's sums would wait on the last pixel's.
    uint64_t paperRed = 0, paperGreen = 0, paperBlue = 0, inkRed = 0, inkGreen = 0, inkBlue = 0;
    uint64_t paperCount = 0, inkCount = 0;
    for (size_t x = 0; x < width; ++x) {
        const int level = grey[x];
        const uint8_t* px = records + x * kColourPixelBytes;
        if (level == paperLevel) {
            paperRed += px[1];
            paperGreen += px[2];
            paperBlue += px[3];
            ++paperCount;
        } else if (level <= inkLevel) {
            inkRed += px[1];
            inkGreen += px[2];
            inkBlue += px[3];
            ++inkCount;
        }
    }
    sums.paper[0] += paperRed;
    sums.paper[1] += paperGreen;
    sums.paper[2] += paperBlue;
    sums.ink[0] += inkRed;
    sums.ink[1] += inkGreen;
    sums.ink[2] += inkBlue;
    sums.paperCount += paperCount;
    sums.inkCount += inkCount;
}

void carryNearInkPixels(std::span<const uint8_t> ink, size_t rowBytes, int width, int height, const TurnGeometry& g,
                        std::span<uint8_t> byInk, std::span<uint8_t> byPaper)
{
    const size_t w = static_cast<size_t>(std::max(width, 0)), h = static_cast<size_t>(std::max(height, 0));
    const size_t turnedRowBytes = (static_cast<size_t>(std::max(g.width, 0)) + 7) / 8;
    const size_t turnedBytes = turnedRowBytes * static_cast<size_t>(std::max(g.height, 0));
    if (w == 0 || rowBytes < (w + 7) / 8 || ink.size() < rowBytes * h || byInk.size() < turnedBytes ||
        byPaper.size() < turnedBytes)
        return;
    // Each row's ink, and its ink grown a pixel across, 64 pixels a word, the
    // leftmost in the top bit; the words' bits past the row's bytes none.
    constexpr size_t kWordBytes = sizeof(uint64_t);
    constexpr int kWordPixels = 64;
    const size_t words = (rowBytes + kWordBytes - 1) / kWordBytes;
    std::vector<uint64_t> inkWords(words * h, 0), across(words * h, 0);
    // Whether a row holds ink, rows -1 and h paper.
    std::vector<uint8_t> inked(h + 2, 0);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* from = ink.data() + rowBytes * y;
        uint64_t* inkRow = inkWords.data() + words * y;
        glyphon::wordsOfBitRow(from, rowBytes, inkRow, words);
        uint64_t any = 0;
        for (size_t i = 0; i < words; ++i)
            any |= inkRow[i];
        inked[y + 1] = any != 0;
        if (any == 0)
            continue;
        uint64_t* out = across.data() + words * y;
        for (size_t i = 0; i < words; ++i) {
            const uint64_t here = inkRow[i], before = i > 0 ? inkRow[i - 1] : 0,
                           after = i + 1 < words ? inkRow[i + 1] : 0;
            out[i] = here | here << 1 | here >> 1 | before << 63 | after >> 63;
        }
        if (const size_t tail = rowBytes % kWordBytes)
            out[words - 1] &= ~uint64_t{0} << (8 * (kWordBytes - tail));
    }
    // Tilted pixel (u, v) goes to (x, y) = ((u - u0) c - (v - v0) s,
    // (u - u0) s + (v - v0) c), the turn's map from the canvas undone;
    // stepped along each tilted row in fixed point, rounded to nearest. A
    // finer fraction than the turn's own: a pixel a page away from the
    // row's start lands within a thousandth of a pixel of its place.
    constexpr int kCarryBits = 32;
    const auto fixed = [](double position) {
        return static_cast<int64_t>(std::llround(std::ldexp(position, kCarryBits)));
    };
    const int64_t half = int64_t{1} << (kCarryBits - 1);
    const int64_t dx = fixed(g.c), dy = fixed(g.s);
    // The pixels of a word past the page's width are none of its own.
    const size_t lastWord = (w + kWordPixels - 1) / kWordPixels - 1;
    const uint64_t lastWordPixels = w % kWordPixels ? ~uint64_t{0} << (kWordPixels - w % kWordPixels) : ~uint64_t{0};
    for (size_t v = 0; v < h; ++v) {
        if (!inked[v] && !inked[v + 1] && !inked[v + 2])
            continue;
        const uint64_t* here = across.data() + words * v;
        const uint64_t* above = inked[v] ? here - words : nullptr;
        const uint64_t* below = inked[v + 2] ? here + words : nullptr;
        const uint64_t* inkRow = inkWords.data() + words * v;
        const double dv = static_cast<double>(v) - g.v0;
        const int64_t x0 = fixed(-g.u0 * g.c - dv * g.s) + half, y0 = fixed(-g.u0 * g.s + dv * g.c) + half;
        auto placeOf = [&](int u) {
            return std::pair<int64_t, int64_t>{(x0 + u * dx) >> kCarryBits, (y0 + u * dy) >> kCarryBits};
        };
        auto inside = [&](const std::pair<int64_t, int64_t>& at) {
            return at.first >= 0 && at.second >= 0 && at.first < g.width && at.second < g.height;
        };
        auto mark = [&](std::span<uint8_t> reached, const std::pair<int64_t, int64_t>& at) {
            reached[turnedRowBytes * static_cast<size_t>(at.second) + static_cast<size_t>(at.first) / 8] |=
                static_cast<uint8_t>(0x80 >> (at.first % 8));
        };
        for (size_t i = 0; i <= lastWord && i < words; ++i) {
            uint64_t near = here[i] | (above ? above[i] : 0) | (below ? below[i] : 0);
            if (i == lastWord)
                near &= lastWordPixels;
            if (near == 0)
                continue;
            const int first = static_cast<int>(kWordPixels * i);
            // A place is a straight line's in u: where the word's first and
            // last pixels land inside the canvas, all between do.
            const bool allInside = inside(placeOf(first + std::countl_zero(near))) &&
                inside(placeOf(first + kWordPixels - 1 - std::countr_zero(near)));
            for (const bool ofInk : {true, false}) {
                uint64_t pixels = near & (ofInk ? inkRow[i] : ~inkRow[i]);
                const std::span<uint8_t> reached = ofInk ? byInk : byPaper;
                for (; pixels != 0; pixels &= pixels - 1) {
                    const auto at = placeOf(first + kWordPixels - 1 - std::countr_zero(pixels));
                    if (allInside || inside(at))
                        mark(reached, at);
                }
            }
        }
    }
}

void inkGridOf(std::span<const uint8_t> ink, size_t rowBytes, int width, int height, std::span<uint8_t> grid,
               std::span<int> firstInk, std::span<int> lastInk)
{
    const size_t w = static_cast<size_t>(std::max(width, 0)), h = static_cast<size_t>(std::max(height, 0));
    const size_t gridWidth = w + 2;
    if (grid.size() < gridWidth * (h + 2) || firstInk.size() < h + 2 || lastInk.size() < h + 2 ||
        rowBytes < (w + 7) / 8 || ink.size() < rowBytes * h)
        return;
    // The eight grid bytes of each byte of ink, its top bit first.
    static constexpr auto kSpread = [] {
        std::array<std::array<uint8_t, 8>, 256> spread{};
        for (size_t v = 0; v < spread.size(); ++v)
            for (size_t bit = 0; bit < 8; ++bit)
                spread[v][bit] = (v >> (7 - bit) & 1) != 0 ? uint8_t{255} : uint8_t{0};
        return spread;
    }();
    std::fill(grid.begin(), grid.begin() + static_cast<std::ptrdiff_t>(gridWidth), uint8_t{0});
    std::fill(grid.begin() + static_cast<std::ptrdiff_t>(gridWidth * (h + 1)),
              grid.begin() + static_cast<std::ptrdiff_t>(gridWidth * (h + 2)), uint8_t{0});
    const size_t wholeBytes = w / 8, lastPixels = w % 8;
    firstInk[0] = firstInk[h + 1] = width;
    lastInk[0] = lastInk[h + 1] = -1;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* from = ink.data() + rowBytes * y;
        uint8_t* to = grid.data() + (y + 1) * gridWidth;
        to[0] = 0;
        to[w + 1] = 0;
        int first = width, last = -1;
        auto put = [&](size_t b, uint8_t v, size_t pixels) {
            std::memcpy(to + 1 + 8 * b, kSpread[v].data(), pixels);
            if (v == 0)
                return;
            if (last < 0)
                first = static_cast<int>(8 * b) + std::countl_zero(v);
            last = static_cast<int>(8 * b) + 7 - std::countr_zero(v);
        };
        for (size_t b = 0; b < wholeBytes; ++b)
            put(b, from[b], 8);
        // The bits of the last byte past the width are paper.
        if (lastPixels)
            put(wholeBytes, static_cast<uint8_t>(from[wholeBytes] & (0xFF00u >> lastPixels)), lastPixels);
        firstInk[y + 1] = first;
        lastInk[y + 1] = last;
    }
}

void inkSharesOfTurnedRow(std::span<const uint8_t> grid, int width, int height, std::span<const int> firstInk,
                          std::span<const int> lastInk, const TurnedRowSteps& steps, std::span<uint8_t> shares)
{
    const size_t w = static_cast<size_t>(std::max(width, 0)), h = static_cast<size_t>(std::max(height, 0));
    const size_t gridWidth = w + 2;
    if (grid.size() < gridWidth * (h + 2) || firstInk.size() < h + 2 || lastInk.size() < h + 2)
        return;
    std::fill(shares.begin(), shares.end(), uint8_t{0});
    const int turnedWidth = static_cast<int>(shares.size());
    const int64_t du = steps.du, dv = steps.dv;
    int64_t u = steps.u, v = steps.v;
    // Whether source rows py and py + 1 hold ink between the two columns.
    auto inkBetween = [&](int64_t py, int64_t from, int64_t to) {
        for (int64_t row = py; row <= py + 1; ++row) {
            const size_t at = static_cast<size_t>(row + 1);
            if (firstInk[at] <= to && lastInk[at] >= from)
                return true;
        }
        return false;
    };
    // Paper between strokes is passed over a word of grid bytes at a time,
    // on both rows, when the row steps rightwards: the pixels whose two
    // source columns both lie within the word weigh only paper.
    constexpr int64_t kWordBytes = sizeof(uint64_t);
    // A run's length in steps of |dv| without a division each: n / |dv| for
    // 0 <= n < kPositionOne from the reciprocal of |dv| rounded up, exactly.
    // The product's excess over n / |dv| is under n / 2^32, which stays
    // below the distance (at least 1 / |dv|) to the next whole quotient:
    // n |dv| < 2^32 for a step of at most a pixel, and a longer step's
    // quotient is 0 with n / |dv| + n / 2^32 < 1.
    constexpr int kReciprocalBits = 32;
    const int64_t rise = dv < 0 ? -dv : dv;
    const int64_t reciprocal = rise > 0 ? ((int64_t{1} << kReciprocalBits) + rise - 1) / rise : 0;
    auto stepsWithin = [&](int64_t n) { return (n * reciprocal) >> kReciprocalBits; };
    for (int x = 0; x < turnedWidth;) {
        // The pixels up to where the row's source position crosses into
        // the next source row: they weigh the same two source rows,
        // between the source columns at either end.
        const int64_t py = v >> kPositionBits;
        const int64_t within = v - (py << kPositionBits);
        const int64_t run = dv < 0   ? stepsWithin(within) + 1
                            : dv > 0 ? stepsWithin((int64_t{1} << kPositionBits) - 1 - within) + 1
                                     : turnedWidth - x;
        const int end = static_cast<int>(std::min<int64_t>(turnedWidth, x + run));
        const int64_t firstColumn = std::min(u, u + (end - 1 - x) * du) >> kPositionBits;
        const int64_t lastColumn = (std::max(u, u + (end - 1 - x) * du) >> kPositionBits) + 1;
        if (py < -1 || py >= height || !inkBetween(py, firstColumn, lastColumn)) {
            u += (end - x) * du;
            v += (end - x) * dv;
            x = end;
            continue;
        }
        // Source column px's byte on the upper row is upperRow[px].
        const uint8_t* upperRow = grid.data() + static_cast<size_t>(py + 1) * gridWidth + 1;
        // A run whose columns all lie within two words of the grid row, on
        // both rows, is paper when those words are: its pixels weigh no
        // byte outside them.
        if (firstColumn >= -1 && lastColumn < firstColumn + 2 * kWordBytes &&
            firstColumn + 2 * kWordBytes <= width + 1) {
            const uint8_t* top = upperRow + firstColumn;
            std::array<uint64_t, 4> words;
            std::memcpy(&words[0], top, 2 * sizeof(uint64_t));
            std::memcpy(&words[2], top + gridWidth, 2 * sizeof(uint64_t));
            if ((words[0] | words[1] | words[2] | words[3]) == 0) {
                u += (end - x) * du;
                v += (end - x) * dv;
                x = end;
                continue;
            }
        }
        for (; x < end; ++x, u += du, v += dv) {
            const int64_t px = u >> kPositionBits;
            if (px < -1 || px >= width)
                continue;
            const uint8_t* top = upperRow + px;
            const uint8_t* bottom = top + gridWidth;
            // Most of a page is paper all round: nothing to weigh.
            if ((top[0] | top[1] | bottom[0] | bottom[1]) == 0) {
                // The word from column px on both rows, when it lies within
                // the grid row: paper up to column px + kWordBytes - 1, so
                // the pixels after this one up to source column
                // px + kWordBytes - 2 are paper too.
                if (du > 0 && px + kWordBytes - 1 <= width) {
                    uint64_t upperWord, lowerWord;
                    std::memcpy(&upperWord, top, sizeof upperWord);
                    std::memcpy(&lowerWord, bottom, sizeof lowerWord);
                    if ((upperWord | lowerWord) == 0) {
                        const int64_t past = (px + kWordBytes - 1) << kPositionBits;
                        while (x + 1 < end && u + du < past) {
                            ++x;
                            u += du;
                            v += dv;
                        }
                    }
                }
                continue;
            }
            const int fx = static_cast<int>(u >> kFractionShift) & (kWeightOne - 1);
            const int fy = static_cast<int>(v >> kFractionShift) & (kWeightOne - 1);
            const int upper = top[0] * (kWeightOne - fx) + top[1] * fx;
            const int lower = bottom[0] * (kWeightOne - fx) + bottom[1] * fx;
            shares[static_cast<size_t>(x)] = static_cast<uint8_t>(
                (upper * (kWeightOne - fy) + lower * fy + kWeightOne * kWeightOne / 2) >> (2 * kWeightBits));
        }
    }
}

void inkOfTurnedRow(const TurnedShareRows& rows, size_t width, std::span<uint8_t> packed)
{
    const uint8_t *twoUp = rows[0], *up = rows[1], *here = rows[2], *down = rows[3], *twoDown = rows[4];
    std::fill(packed.begin(), packed.end(), uint8_t{0});
    // Most of a turned row is paper: a word of shares that all lie below the
    // least that may be ink is passed over at once. Below a power of two
    // means no bit at or above it set.
    static_assert(std::has_single_bit(static_cast<unsigned>(kThinInkFromShare)));
    constexpr size_t kSharesAWord = sizeof(uint64_t);
    constexpr uint64_t kInkBits = ~uint64_t{0} / 0xFF * static_cast<uint8_t>(~(kThinInkFromShare - 1));
    for (size_t block = 0; block < width; block += kSharesAWord) {
        const size_t end = std::min(width, block + kSharesAWord);
        if (end - block == kSharesAWord) {
            uint64_t shares;
            std::memcpy(&shares, here + block, sizeof shares);
            if ((shares & kInkBits) == 0)
                continue;
        }
        for (size_t x = block; x < end; ++x) {
            const int share = here[x];
            if (share < kThinInkFromShare)
                continue;
            bool ink = share >= kInkFromShare;
            if (!ink) {
                // Strokes along the rows one pixel thick keep a second
                // pixel across them where it holds a quarter of their ink: a
                // hairline lying between two rows would otherwise step from
                // one to the other, or fall apart where neither reaches half.
                // The edges of thicker strokes keep to half.
                const bool solidUp = up[x] >= kInkFromShare, solidDown = down[x] >= kInkFromShare;
                if (!solidUp && !solidDown)
                    ink = share >= up[x] && share >= down[x];
                else if (solidUp != solidDown)
                    ink = solidUp ? twoUp[x] < kInkFromShare : twoDown[x] < kInkFromShare;
            }
            if (ink)
                packed[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
}

}  // namespace glyphon

extern "C" int OCR_TurnCarriesBitsBack(QX_ZEL_TAG* image)
{
    if (!image || image->mode != 1 || image->width < 1 || image->height < 1)
        return 0;
    InkRows ink;
    if (!readInk(image, ink))
        return 0;
    return OCR_BitPageLooksVeryRough(ink.data(), static_cast<int>((image->width + 7) / 8), image->width,
                                     image->height);
}

extern "C" QX_ZEL_TAG* OCR_SmoothlyTurnedImage(QX_ZEL_TAG* image, double degrees, size_t mostBytes)
{
    if (!image || image->width < 1 || image->height < 1 || !std::isfinite(degrees))
        return nullptr;
    const TurnGeometry g = geometryOf(image->width, image->height, degrees);
    if (image->mode == kGreyMode && isGreyRamp(image))
        return turnedContinuous<1>(image, g, mostBytes);
    if (image->mode == kColourMode)
        return turnedContinuous<kColourPixelBytes>(image, g, mostBytes);
    return nullptr;
}

extern "C" QX_ZEL_TAG* OCR_SmoothlyTurnedBitImage(QX_ZEL_TAG* image, double degrees, size_t mostBytes)
{
    if (!image || image->mode != 1 || image->width < 1 || image->height < 1 || !std::isfinite(degrees))
        return nullptr;
    return turnedBits(image, degrees, mostBytes);
}

extern "C" QX_ZEL_TAG* OCR_TurnedKeptBlurredBitImage(QX_ZEL_TAG* image, double degrees, size_t mostBytes,
                                                     const uint8_t* ink, const uint8_t* asFound,
                                                     const OCR_BLURRED_ONE_BIT* found)
{
    const bool colour = image && image->mode == kColourMode;
    if (!image || !ink || !asFound || !found || (!colour && (image->mode != kGreyMode || !isGreyRamp(image))) ||
        image->width < 1 || image->height < 1 || !std::isfinite(degrees))
        return nullptr;
    if (!blurredTurnFits(image, degrees, mostBytes))
        return nullptr;
    const int width = image->width, height = image->height;
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8, bytes = rowBytes * static_cast<size_t>(height);
    InkRows kept;
    std::optional<CarriedBack> carried;
    TurnGeometry g;
    try {
        kept.assign(ink, ink + bytes);
        // Carried back as the page was found, as a turn from scratch carries
        // it, before the loader cleared its specks and mended its strokes.
        const InkRows found0(asFound, asFound + bytes);
        g = carryingGeometry(found0, rowBytes, width, height, degrees, carried);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return colour ? turnedAndBlurredInColour(image, g, kept, *found, true, carried ? &*carried : nullptr)
                  : turnedAndBlurredAgain(image, g, kept, *found, true, carried ? &*carried : nullptr);
}

extern "C" QX_ZEL_TAG* OCR_TurnedBlurredBitImage(QX_ZEL_TAG* image, double degrees, size_t mostBytes)
{
    if (!image || (image->mode != kColourMode && (image->mode != kGreyMode || !isGreyRamp(image))) ||
        image->width < 1 || image->height < 1 || !std::isfinite(degrees))
        return nullptr;
    return turnedBlurredBits(image, degrees, mostBytes);
}
