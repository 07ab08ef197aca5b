#include "libs/glyphon/latin/engine/PageImageOps.h"
#include "libs/glyphon/latin/engine/CharImageCopy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kBitsPerByte = 8;
// The enlargement is made a band of page rows at a time: an enlarged pixel
// depends only on its page pixel and the two rows and columns around it, so
// a band with two rows of the page above and below it enlarges as the whole
// page would. A band is a run of rows with ink in or beside them (the rows
// between the lines of type enlarge to paper and are only cleared); longer
// runs are cut so the band's work image stays small (a 300-dpi page
// enlarged three times whole was about 22 MB, cleared and packed per call).
constexpr int kBandRows = 48;
// The smoothing looks this many pixels around a page pixel.
constexpr int kReach = 2;

// The row's pixels (the first at the top bit of its first byte) as bytes of
// 0 and 1 into `to`, which is clear; pixels past `width` are no ink.
void unpackRow(const uint8_t* row, int bytes, int width, uint8_t* to)
{
    for (int b = 0; b < bytes; ++b) {
        unsigned bits = row[b];
        if (const int past = (b + 1) * kBitsPerByte - width; past > 0)
            bits &= 0xFFu << past;
        for (; bits != 0;) {
            const int k = std::countl_zero(static_cast<uint8_t>(bits));
            bits &= ~(0x80u >> k);
            to[b * kBitsPerByte + k] = 1;
        }
    }
}

// The `width` pixels of an enlarged row of bytes packed into `to` (its
// bytes for them cleared first).
void packRow(const uint8_t* from, int width, uint8_t* to)
{
    std::fill(to, to + (width + 7) / 8, 0);
    int x = 0;
    // Eight pixels at a time: most of an enlarged page is white.
    for (; x + kBitsPerByte <= width; x += kBitsPerByte) {
        uint64_t eight;
        std::memcpy(&eight, from + x, sizeof eight);
        if (eight == 0)
            continue;
        uint8_t packed = 0;
        for (int k = 0; k < kBitsPerByte; ++k)
            packed = static_cast<uint8_t>(packed | (from[x + k] ? 0x80 >> k : 0));
        to[x / 8] = packed;
    }
    for (; x < width; ++x)
        if (from[x])
            to[x / 8] = static_cast<uint8_t>(to[x / 8] | (0x80 >> (x % 8)));
}

} // namespace

extern "C" int ResizeRecongImage(const OCN_IMAGE* src, OCN_IMAGE* dst, int factor)
{
    if (factor < 2 || !src || !dst || !src->pixels || !dst->pixels || src->width == 0 || src->height == 0)
        return 0;
    const int W = src->width, H = src->height, s = factor;
    const int mw = W + 2 * kReach, dw = mw * s;
    // Only what the enlargement holds is taken: a destination larger than
    // (W + 2) s x (H + 2) s keeps white beyond it.
    const int width = std::min<int>(dst->width, (W + kReach) * s), height = std::min<int>(dst->height, (H + kReach) * s);
    if (width <= 0 || height <= 0 || dst->row_bytes < (width + 7) / 8)
        return 0;
    const int bytes = std::min<int>(src->row_bytes, (W + 7) / 8);
    auto sourceRow = [&](int y) { return src->pixels + static_cast<size_t>(y) * src->row_bytes; };
    auto destinationRow = [&](int y) { return dst->pixels + static_cast<size_t>(y) * dst->row_bytes; };
    try {
        // Which page rows hold ink within the page's width.
        std::vector<uint8_t> inked(static_cast<size_t>(H) + 2 * kReach, 0);
        for (int y = 0; y < H; ++y) {
            const uint8_t* row = sourceRow(y);
            for (int b = 0; b < bytes && !inked[static_cast<size_t>(y) + kReach]; ++b) {
                unsigned bits = row[b];
                if (const int past = (b + 1) * kBitsPerByte - W; past > 0)
                    bits &= 0xFFu << past;
                inked[static_cast<size_t>(y) + kReach] = bits != 0;
            }
        }
        // A row enlarges to paper unless it or a row beside it holds ink.
        auto live = [&](int y) {
            const size_t at = static_cast<size_t>(y) + kReach;
            return inked[at - 1] || inked[at] || inked[at + 1];
        };
        // The band's images at their largest before any row is written, so
        // that a page without the memory for them leaves dst untouched.
        std::vector<uint8_t> margin, big;
        margin.reserve(static_cast<size_t>(mw) * (kBandRows + 2 * kReach));
        big.reserve(static_cast<size_t>(dw) * (kBandRows + 2 * kReach) * s);
        const int rows = std::min(H + kReach, (height + s - 1) / s);  // page rows (and margin) dst shows
        for (int y = 0; y < rows;) {
            if (y >= H || !live(y)) {
                for (int r = 0; r < s && y * s + r < height; ++r)
                    std::fill(destinationRow(y * s + r), destinationRow(y * s + r) + (width + 7) / 8, 0);
                ++y;
                continue;
            }
            int end = y + 1;
            while (end < H && end - y < kBandRows && live(end))
                ++end;
            const int band = end - y, mh = band + 2 * kReach;
            margin.assign(static_cast<size_t>(mw) * mh, 0);
            for (int r = -kReach; r < band + kReach; ++r)
                if (const int py = y + r; py >= 0 && py < H)
                    unpackRow(sourceRow(py), bytes, W, &margin[static_cast<size_t>(r + kReach) * mw + kReach]);
            big.assign(static_cast<size_t>(dw) * mh * s, 0);
            CPNT_ocn_Smooth_Edge(margin.data(), mw, mh, big.data(), dw, mh * s);
            for (int r = 0; r < band * s && y * s + r < height; ++r)
                packRow(&big[static_cast<size_t>(r + kReach * s) * dw + kReach * s], width,
                        destinationRow(y * s + r));
            y = end;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

extern "C" int ProcessImageDataErosion(OCN_IMAGE* image)
{
    if (!image || !image->pixels)
        return 0;
    const int rows = image->height, bytes = image->row_bytes;
    auto at = [&](int y, int b) -> int {
        return y < rows ? image->pixels[static_cast<size_t>(y) * bytes + b] : 0;
    };
    auto bit = [](int v, int k) { return k >= 0 && k < 8 ? (v >> (7 - k)) & 1 : 0; };
    for (int y = 0; y < rows; ++y)
        for (int b = 0; b < bytes; ++b) {
            const int v = at(y, b);
            if (!v)
                continue;
            const int v1 = at(y + 1, b), v2 = at(y + 2, b);
            int out = v;
            // Neighbours are looked for inside the byte only, and every
            // decision of the byte sees its value before any clearing.
            for (int k = 0; k < 8; ++k) {
                if (!bit(v, k))
                    continue;
                const int score = 4 * (bit(v, k - 1) + bit(v, k + 1)) +
                                  2 * (bit(v1, k - 1) + bit(v1, k + 1) + bit(v2, k - 1) + bit(v2, k + 1)) +
                                  4 * (bit(v1, k) + bit(v2, k));
                if (score < 12)
                    out &= ~(0x80 >> k);
            }
            image->pixels[static_cast<size_t>(y) * bytes + b] = static_cast<uint8_t>(out);
        }
    return 1;
}

namespace {

// Where each pixel of one axis goes in the reduced axis: the cell it starts
// in and the share of it that falls there (the rest falls in the next cell,
// as a cell spans at least one pixel).
struct AxisShares {
    std::vector<int> cell;
    std::vector<double> share;
};

AxisShares sharesOf(int pixels, int cells, double factor)
{
    AxisShares a;
    a.cell.resize(static_cast<size_t>(pixels));
    a.share.resize(static_cast<size_t>(pixels));
    for (int i = 0; i < pixels; ++i) {
        const int c = std::min(static_cast<int>(i / factor), cells);
        a.cell[static_cast<size_t>(i)] = c;
        a.share[static_cast<size_t>(i)] = std::clamp((c + 1) * factor - i, 0.0, 1.0);
    }
    return a;
}

// Sets the bits (the first cell the top bit) of the `cells` cells of a
// reduced row whose ink reaches `half`, the cells compared two at a time
// and their bits gathered eight to a byte instead of a branch per cell,
// which the row's ink and paper throw off.
void markInked(const double* ink, int cells, double half, uint8_t* to)
{
    int x = 0;
#if defined(__SSE2__)
    constexpr int kCellsPerByte = 8, kCellsAtOnce = 2;
    const __m128d limit = _mm_set1_pd(half);
    for (; x + kCellsPerByte <= cells; x += kCellsPerByte) {
        unsigned bits = 0;
        for (int k = 0; k < kCellsPerByte; k += kCellsAtOnce) {
            const auto reached = static_cast<unsigned>(_mm_movemask_pd(_mm_cmpge_pd(_mm_loadu_pd(ink + x + k), limit)));
            bits |= (reached & 1u) << (7 - k) | (reached >> 1 & 1u) << (6 - k);
        }
        to[x / 8] = static_cast<uint8_t>(bits);
    }
#endif
    for (; x < cells; ++x)
        if (ink[x] >= half)
            to[x / 8] = static_cast<uint8_t>(to[x / 8] | (0x80 >> (x % 8)));
}

// A page halved both ways (600 dpi read at 300) has each reduced pixel
// stand for a square of two by two page pixels, black when two or more of
// the four are: both of a pair in one row, or one of each row's pair. Per
// page byte, its four pairs (the first at the top of four bits): those
// with both pixels inked, and those with any.
constexpr double kHalved = 2.0;
struct PairsOfByte {
    std::array<uint8_t, 256> both{}, any{};
};
constexpr PairsOfByte pairsOfBytes()
{
    PairsOfByte p;
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned k = 0; k < 4; ++k) {
            const unsigned pair = v >> (6 - 2 * k) & 3u;
            p.both[v] = static_cast<uint8_t>(p.both[v] | (pair == 3u ? 1u : 0u) << (3 - k));
            p.any[v] = static_cast<uint8_t>(p.any[v] | (pair != 0u ? 1u : 0u) << (3 - k));
        }
    return p;
}
constexpr PairsOfByte kPairsOfByte = pairsOfBytes();

// The four reduced pixels of the page bytes `top` and `bottom` (the same
// columns of two rows), the first in the top bit of four.
uint8_t halvedPairs(uint8_t top, uint8_t bottom)
{
    return static_cast<uint8_t>(kPairsOfByte.both[top] | kPairsOfByte.both[bottom] |
                                (kPairsOfByte.any[top] & kPairsOfByte.any[bottom]));
}

// Into `to` (cleared), the `cells` reduced pixels of the page rows `top`
// and `bottom` (`bytes` bytes each, paper beyond), two page bytes to a
// reduced byte; the bits past the last cell are left clear.
void halvedRow(const uint8_t* top, const uint8_t* bottom, int bytes, int cells, uint8_t* to)
{
    constexpr int kCellsPerByte = 8;
    auto byteOf = [bytes](const uint8_t* row, int b) { return b < bytes ? row[b] : uint8_t{0}; };
    const int reducedBytes = (cells + kCellsPerByte - 1) / kCellsPerByte;
    for (int j = 0; j < reducedBytes; ++j) {
        const uint8_t t0 = byteOf(top, 2 * j), b0 = byteOf(bottom, 2 * j);
        const uint8_t t1 = byteOf(top, 2 * j + 1), b1 = byteOf(bottom, 2 * j + 1);
        if ((t0 | b0 | t1 | b1) == 0)
            continue;
        to[j] = static_cast<uint8_t>(halvedPairs(t0, b0) << 4 | halvedPairs(t1, b1));
    }
    if (const int past = reducedBytes * kCellsPerByte - cells; past > 0 && reducedBytes > 0)
        to[reducedBytes - 1] = static_cast<uint8_t>(to[reducedBytes - 1] & (0xFFu << past));
}

} // namespace


// A page scanned much finer than the recognisers' resolution is laid out and
// read reduced to it by area: its type then has the sizes the recognisers,
// the layout's measures and the word rules are made for, its strokes the
// width of the same type scanned at that resolution, and its rough edges
// and specks are averaged away (a worn 400-dpi office page read at its own
// resolution loses several times the characters it does reduced). Up to the
// finest resolution a scanner gives text at; a page claiming more is read as
// it lies.
constexpr int kReadResolution = 300;
constexpr int kReducedFromResolution = 350;
constexpr int kMostReducedResolution = 1200;

extern "C" double ReadReductionOf(int dpi)
{
    return dpi >= kReducedFromResolution && dpi <= kMostReducedResolution ? static_cast<double>(dpi) / kReadResolution
                                                                          : 1.0;
}

extern "C" int ReduceRecongImage(const OCN_IMAGE* src, OCN_IMAGE* dst, double across, double down)
{
    if (!src || !dst || !src->pixels || !dst->pixels || !(across >= 1.0) || !(down >= 1.0) || src->width == 0 ||
        src->height == 0 || dst->width == 0 || dst->height == 0 || dst->row_bytes < (dst->width + 7) / 8)
        return 0;
    const int W = src->width, H = src->height, w = dst->width, h = dst->height;
    const int sourceBytes = std::min<int>(src->row_bytes, (W + 7) / 8);
    // Halved into whole squares, the square's pixels are counted by their
    // bits (the shares below are all whole there, the sums the same counts):
    // the sums took a twentieth of a 600-dpi page's reading.
    if (across == kHalved && down == kHalved && w == W / 2 && h == H / 2) {
        for (int Y = 0; Y < h; ++Y) {
            uint8_t* to = dst->pixels + static_cast<size_t>(Y) * dst->row_bytes;
            std::fill(to, to + dst->row_bytes, 0);
            const uint8_t* top = src->pixels + static_cast<size_t>(2 * Y) * src->row_bytes;
            halvedRow(top, top + src->row_bytes, sourceBytes, w, to);
        }
        return 1;
    }
    try {
        const AxisShares columns = sharesOf(W, w, across), rows = sharesOf(H, h, down);
        // Ink of the current and the next reduced row, cell by cell, and of
        // one page row, pixel by pixel. A page row's ink lands in the cells
        // its inked pixels touch, listed as they are first touched; only
        // those are added down (the others would add nothing) and cleared
        // for the next row. A reduced row's ink lies within the span of
        // the cells its page rows touched: only that span is compared and
        // cleared (a pass over every cell of each reduced row, the blank
        // ones between the lines too, cost more than the ink's sums).
        struct ReducedRow {
            std::vector<double> ink;
            int first, last;  // the span of cells with ink (none when first > last)
            explicit ReducedRow(size_t n) : ink(n, 0.0), first(1), last(0) {}
            void reach(int from, int to)
            {
                first = std::min(first, from);
                last = std::max(last, to);
            }
        };
        ReducedRow ink(static_cast<size_t>(w + 1)), nextInk(static_cast<size_t>(w + 1));
        constexpr int kCellsPerByte = 8, kPaperBytesAtOnce = 8;
        std::vector<double> rowInk(static_cast<size_t>(w + 1), 0.0);
        std::vector<uint8_t> touched(static_cast<size_t>(w + 1), 0);
        std::vector<int> touchedCells;
        touchedCells.reserve(static_cast<size_t>(w + 1));
        const double half = across * down / 2;
        int current = 0;
        auto emit = [&](int y) {
            uint8_t* to = dst->pixels + static_cast<size_t>(y) * dst->row_bytes;
            std::fill(to, to + dst->row_bytes, 0);
            if (ink.first <= ink.last) {
                // From the byte the span starts in: whole bytes are written whole.
                const int from = ink.first / kCellsPerByte * kCellsPerByte;
                const int end = std::min(ink.last + 1, w);
                if (end > from)
                    markInked(ink.ink.data() + from, end - from, half, to + from / kCellsPerByte);
                std::fill(ink.ink.begin() + ink.first, ink.ink.begin() + ink.last + 1, 0.0);
            }
            ink.first = 1;
            ink.last = 0;
            // The next row's ink moves up; the one after starts empty.
            std::swap(ink, nextInk);
        };
        auto touch = [&](size_t c) {
            if (!touched[c]) {
                touched[c] = 1;
                touchedCells.push_back(static_cast<int>(c));
            }
        };
        for (int y = 0; y < H; ++y) {
            const int cell = rows.cell[static_cast<size_t>(y)];
            if (cell >= h)  // the rows past the last whole cell
                break;
            while (current < cell)
                emit(current++);
            const uint8_t* row = src->pixels + static_cast<size_t>(y) * src->row_bytes;
            touchedCells.clear();
            for (int b = 0; b < sourceBytes; ++b) {
                // Paper, most of a row, is passed eight bytes at a time.
                if (uint64_t eight = 0; b + kPaperBytesAtOnce <= sourceBytes) {
                    std::memcpy(&eight, row + b, sizeof eight);
                    if (eight == 0) {
                        b += kPaperBytesAtOnce - 1;
                        continue;
                    }
                }
                // The byte's inked pixels in order, first the top bit.
                for (unsigned bits = row[b]; bits != 0;) {
                    const int k = std::countl_zero(static_cast<uint8_t>(bits));
                    bits &= ~(0x80u >> k);
                    const int x = 8 * b + k;
                    if (x >= W)
                        break;
                    const int cell = columns.cell[static_cast<size_t>(x)];
                    if (cell >= w)
                        break;  // past the last whole cell, as is the rest of the row
                    const auto c = static_cast<size_t>(cell);
                    const double s = columns.share[static_cast<size_t>(x)];
                    rowInk[c] += s;
                    rowInk[c + 1] += 1.0 - s;
                    touch(c);
                    touch(c + 1);
                }
            }
            if (touchedCells.empty())
                continue;
            const double s = rows.share[static_cast<size_t>(y)];
            for (const int cell : touchedCells) {
                const auto c = static_cast<size_t>(cell);
                ink.ink[c] += rowInk[c] * s;
                nextInk.ink[c] += rowInk[c] * (1.0 - s);
                rowInk[c] = 0.0;
                touched[c] = 0;
            }
            // The cells are touched from the left.
            ink.reach(touchedCells.front(), touchedCells.back());
            nextInk.reach(touchedCells.front(), touchedCells.back());
        }
        while (current < h)
            emit(current++);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}
