#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"

#include "libs/glyphon/latin/engine/PageImageOps.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/preprocess/Binarizer.h"
#include "libs/glyphon/Kernel/preprocess/BitPageWear.h"
#include "libs/glyphon/Kernel/preprocess/GrayImage.h"
#include "libs/glyphon/Kernel/preprocess/GreyLevelsAsDoubles.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>

namespace ocn {

namespace {

// The resolution the recognisers, the layout's measures and the word rules
// are made for.
constexpr int kReadResolution = 300;
// Scans from this resolution up to below the next are enlarged: coarser
// ones hold too little of a letter to rebuild, finer ones read as they lie.
constexpr int kLeastEnlargedResolution = 100;
constexpr int kEnlargedBelowResolution = 250;
// A worn one-bit scan from there up to below kOwnScaleBelowResolution is
// read at its own scale; one the first reading found in pieces is cut again
// from its blurred and darkened pixels (makeWornAtOwnScale). A finer one is
// cut again reduced, as the engine reads it.
constexpr int kLeastOwnScaleResolution = kEnlargedBelowResolution;
constexpr int kOwnScaleBelowResolution = 450;
// The engine's rectangles are 16-bit: an enlarged page stays inside them.
constexpr int kLargestEnlargedSide = std::numeric_limits<int16_t>::max();
// Bytes the engine may read past a page's last row.
constexpr size_t kRowSlack = 32;

// Banks of the enlarged page while it is binarized, apart from the page's own.
constexpr const char* kGreyBank = "enlargedgrey";
constexpr const char* kBinaryBank = "enlargedbin";

// The page's grey rows (0 black) from its raw bank; empty when it has none.
std::vector<uint8_t> greyOf(const PAGEIMG& k)
{
    const size_t w = k.wWidth, h = k.wHeight;
    std::vector<uint8_t> grey;
    try {
        grey.assign(w * h, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    std::vector<uint8_t*> rows(h);
    for (size_t y = 0; y < h; ++y)
        rows[y] = grey.data() + y * w;
    if (PrepareGrayImage(&k, rows.data()) != 1)
        return {};
    return grey;
}

// A one-bit page's pixels as grey (ink 0, paper 255) from its binary bank;
// empty when a row is missing or memory runs out. The enlargement's
// interpolation then gives its edges the grey that the binarizer places at
// the stroke's edge and bridges across a cut, as on a grey scan.
std::vector<uint8_t> greyOfBits(const PAGEIMG& k)
{
    constexpr uint8_t kInk = 0, kPaper = 255;
    const size_t w = k.wWidth, h = k.wHeight;
    if (k.wWidthByte < (w + 7) / 8)
        return {};
    std::vector<uint8_t> grey;
    try {
        grey.assign(w * h, kPaper);
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (size_t y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(k.nBinHandle, static_cast<int>(y), nullptr, 1));
        if (!row)
            return {};
        uint8_t* out = grey.data() + y * w;
        for (size_t x = 0; x < w; ++x)
            if (row[x >> 3] >> (7 - (x & 7)) & 1)
                out[x] = kInk;
    }
    return grey;
}

// The rows of a one-bit page: its bank's, those its load noted for its
// enlargement, (foundWidth x foundHeight) the one-bit page the load of a
// grey page found under its enlarged grey, or rows held in memory (`held`,
// rowBytes each).
struct BitRows {
    int binHandle = 0;
    int rowBytes = 0;
    bool noted = false;
    int foundWidth = 0, foundHeight = 0;
    const uint8_t* held = nullptr;
    const uint8_t* operator()(size_t y) const
    {
        const int row = static_cast<int>(y);
        if (held)
            return held + y * static_cast<size_t>(rowBytes);
        if (foundWidth > 0)
            return GreyPageEnlargedOneBitRowOf(binHandle, foundWidth, foundHeight, row);
        return noted ? BitPageRowForEnlargementOf(binHandle, row, rowBytes)
                     : static_cast<const uint8_t*>(mem_get_bank(binHandle, row, nullptr, 1));
    }
};

// The rows the load of the page k noted for its enlargement, when there are
// some and they are this page's: the load mended them as it mended the page
// but for the gaps it closed, so that every pixel of their ink is ink on
// the page (a page made or turned since has other ink); else its bank's.
BitRows bitRowsOf(const PAGEIMG& k)
{
    BitRows bank{k.nBinHandle, k.wWidthByte, false};
    BitRows noted{k.nBinHandle, k.wWidthByte, true};
    for (size_t y = 0; y < k.wHeight; ++y) {
        const uint8_t* mine = noted(y);
        const uint8_t* page = bank(y);
        if (!mine || !page)
            return bank;
        for (size_t b = 0; b < k.wWidthByte; ++b)
            if (mine[b] & ~page[b])
                return bank;
    }
    return noted;
}

// A worn one-bit page, its edges rough from kWornPageNotches notches per
// edge pixel as its load measured them (a rough scan from 3 in 100, a worn
// photocopy scanned at 200 dpi about 6, smooth type below 2), has lost the
// thin strokes of small type at its coarse pixels, a pixel being as wide as
// the hairline: an o is two arcs, an a a stem and a bowl, with stubs and
// specks of the lost strokes a pixel or two apart between them. Its pixels
// are blurred over their neighbours (weights 1 4 1 each way, a Gaussian of
// about 0.6 px) and darkened, the paper's share of each raised to the power
// kWornPageDarkening, and the enlarged grey is cut at kWornPageCut: a pixel
// with a seventeenth of ink about it comes out ink, so that the stubs and arcs
// meet again, as the strokes of a 300-dpi scan of the page would. The cut is
// one level, the page's levels being the one-bit page's own: the
// binarizer's threshold, set for a grey scan from the ink about each pixel,
// joined more letters to a neighbour (two in five against a third) and read
// worse. (Darkenings of 3 to 6 with cuts from 185 to 210, about the same
// share of ink, read about as well; less ink broke more letters, more
// joined more.)
constexpr double kWornPageNotches = 0.04;
constexpr double kWornPageDarkening = 4;
constexpr int kWornPageCut = 200;
constexpr int kBlurSide = 1, kBlurMiddle = 4, kBlurSum = kBlurSide + kBlurMiddle + kBlurSide;

// The ink of a byte of a one-bit row as eight bytes of 0 or 1, the first
// pixel (the top bit) first.
constexpr std::array<std::array<uint8_t, 8>, 256> kInkBytesOfBits = [] {
    std::array<std::array<uint8_t, 8>, 256> bytes{};
    for (size_t v = 0; v < bytes.size(); ++v)
        for (size_t k = 0; k < 8; ++k)
            bytes[v][k] = static_cast<uint8_t>(v >> (7 - k) & 1);
    return bytes;
}();

std::vector<uint8_t> wornGreyOfBits(const PAGEIMG& k, const BitRows& rowOf)
{
    const size_t w = k.wWidth, h = k.wHeight;
    if (k.wWidthByte < (w + 7) / 8)
        return {};
    // The grey of each weight of ink about a pixel, 0 to kBlurSum squared.
    constexpr int kMostWeight = kBlurSum * kBlurSum;
    std::array<uint8_t, kMostWeight + 1> greyOfWeight{};
    for (int v = 0; v <= kMostWeight; ++v)
        greyOfWeight[static_cast<size_t>(v)] = static_cast<uint8_t>(
            std::lround(255.0 * std::pow(1.0 - static_cast<double>(v) / kMostWeight, kWornPageDarkening)));
    // The blur across a row, straight from its bits; three rows of it are
    // kept at a time (the one above, the row, the one below), rather than
    // two more copies of the whole page, whose fresh memory cost more than
    // the blur. A row's ink is first spread a byte a pixel, with a pixel of
    // paper either side (and room for a whole last byte of bits).
    constexpr size_t kSide = 1, kLastByteRoom = 8;
    std::vector<uint8_t> grey, ink;
    std::array<std::vector<uint8_t>, 3> across;
    try {
        grey.resize(w * h);
        ink.assign(kSide + w + kLastByteRoom + kSide, 0);
        for (auto& row : across)
            row.assign(w, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    auto blurAcross = [&](size_t y, std::vector<uint8_t>& out) {
        const uint8_t* bits = rowOf(y);
        if (!bits)
            return false;
        uint8_t* spread = ink.data() + kSide;
        for (size_t b = 0; b < (w + 7) / 8; ++b)
            std::memcpy(spread + 8 * b, kInkBytesOfBits[bits[b]].data(), kInkBytesOfBits[bits[b]].size());
        std::fill(spread + w, spread + w + kLastByteRoom, uint8_t{0});
        size_t x = 0;
#if defined(__SSE2__)
        constexpr size_t kPixelsAtOnce = 16;
        static_assert(kBlurSide == 1 && kBlurMiddle == 4, "the lanes add the sides and shift the middle by two");
        for (; x + kPixelsAtOnce <= w; x += kPixelsAtOnce) {
            const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(spread + x - 1));
            const __m128i mid = _mm_loadu_si128(reinterpret_cast<const __m128i*>(spread + x));
            const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(spread + x + 1));
            // kBlurSide (1) each side, kBlurMiddle (4) in the middle; at most 6.
            const __m128i middle = _mm_slli_epi16(mid, 2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + x),
                             _mm_add_epi8(_mm_add_epi8(left, right), middle));
        }
#endif
        for (; x < w; ++x)
            out[x] = static_cast<uint8_t>(kBlurSide * (spread[x - 1] + spread[x + 1]) + kBlurMiddle * spread[x]);
        return true;
    };
    // across[0] above, across[1] the row, across[2] below; the rows beyond
    // the page weigh nothing.
    if (!blurAcross(0, across[1]))
        return {};
    for (size_t y = 0; y < h; ++y) {
        if (y + 1 < h) {
            if (!blurAcross(y + 1, across[2]))
                return {};
        } else {
            std::fill(across[2].begin(), across[2].end(), uint8_t{0});
        }
        const uint8_t* up = across[0].data();
        const uint8_t* mid = across[1].data();
        const uint8_t* down = across[2].data();
        uint8_t* out = grey.data() + y * w;
        size_t x = 0;
#if defined(__SSE2__)
        // Stretches without ink about them are paper, sixteen at a time.
        constexpr size_t kPixelsAtOnce = 16;
        const __m128i none = _mm_setzero_si128();
        const __m128i paper = _mm_set1_epi8(static_cast<char>(greyOfWeight[0]));
        for (; x + kPixelsAtOnce <= w; x += kPixelsAtOnce) {
            const __m128i any = _mm_or_si128(
                _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(up + x)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + x))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + x)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, none)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), paper);
                continue;
            }
            for (size_t i = x; i < x + kPixelsAtOnce; ++i)
                out[i] = greyOfWeight[static_cast<size_t>(kBlurSide * (up[i] + down[i]) + kBlurMiddle * mid[i])];
        }
#endif
        for (; x < w; ++x) {
            const int weight = kBlurSide * (up[x] + down[x]) + kBlurMiddle * mid[x];
            out[x] = greyOfWeight[static_cast<size_t>(weight)];
        }
        std::rotate(across.begin(), across.begin() + 1, across.end());
    }
    return grey;
}

// The gaps between the letters of a worn page: the darkening grows each
// stroke by about a scan pixel, which closes a white run of up to
// kLetterGapWidest pixels across a row between ink on both sides. Where such
// a narrow run goes on down kLetterGapLeastRows rows or more (a pixel left
// or right from one row to the next), it is the gap between two letters,
// which runs down the height of the letters; the gap of a cut stroke, the
// missing top of an o or the shoulder of an h, is a row or two. Those gaps
// are kept white on the enlarged page, as the scan has them, on the rows
// the load mended without closing runs of two (a third of the letters of a
// worn 200-dpi page were joined to a neighbour, a quarter so). (Gaps of 3
// to 5 rows read about as well.)
constexpr int kLetterGapWidest = 3;
constexpr int kLetterGapLeastRows = 4;

} // namespace

namespace {

// The first pixel of the one-bit row from x on, short of w, whose ink is
// `ink`; w when there is none. The paper's long runs and the ink's are
// passed a byte at a time.
size_t nextPixelOf(const uint8_t* row, size_t x, size_t w, bool ink)
{
    constexpr size_t kByteBits = 8;
    auto at = [row](size_t i) { return (row[i >> 3] >> (7 - (i & 7)) & 1) != 0; };
    for (; x < w && (x & (kByteBits - 1)) != 0; ++x)
        if (at(x) == ink)
            return x;
    const uint8_t passed = ink ? 0x00 : 0xFF;
    while (x + kByteBits <= w && row[x >> 3] == passed)
        x += kByteBits;
    for (; x < w; ++x)
        if (at(x) == ink)
            return x;
    return w;
}

// Whether the n grey pixels from p are all white, eight looked at a time
// (most rows of a page are not, and show it within their margin).
bool allWhite(const uint8_t* p, size_t n)
{
    constexpr uint64_t kEightWhite = ~uint64_t{0};
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= n; i += sizeof(uint64_t)) {
        uint64_t v;
        std::memcpy(&v, p + i, sizeof v);
        if (v != kEightWhite)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] != std::numeric_limits<uint8_t>::max())
            return false;
    return true;
}

// Whether the eight bytes from p are all 0 (a stretch nothing marks).
bool noneOfEight(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v == 0;
}

} // namespace

namespace {

constexpr int kWordPixels = 64, kWordBytes = 8;

// One grey row of W pixels cut below level into out (rowBytes), through
// words, room for W pixels, as the whole page's cut does each row.
void cutRowBelowLevel(const uint8_t* grey, int W, int level, std::span<uint64_t> words, uint8_t* out, int rowBytes)
{
    PackAtOrBelow(grey, W, level - 1, words.data());
    // A word holds its first pixel in its top bit, as the row's first
    // byte does: its bytes go out highest first.
    for (size_t k = 0; k < words.size(); ++k) {
        const uint64_t word = words[k];
        const int bytes = std::min(kWordBytes, rowBytes - static_cast<int>(k) * kWordBytes);
        for (int b = 0; b < bytes; ++b)
            out[k * kWordBytes + static_cast<size_t>(b)] |= static_cast<uint8_t>(word >> (8 * (kWordBytes - 1 - b)));
    }
}

} // namespace

void cutBelowLevel(std::span<const uint8_t> grey, int W, int H, int level, std::span<uint8_t> bits, int rowBytes)
{
    std::vector<uint64_t> words(static_cast<size_t>((W + kWordPixels - 1) / kWordPixels));
    for (int y = 0; y < H; ++y)
        cutRowBelowLevel(grey.data() + static_cast<size_t>(y) * W, W, level, words,
                         bits.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
}

bool keepLetterGaps(std::span<const uint8_t> page, size_t pageRowBytes, size_t w, size_t h, std::span<uint8_t> bits,
                    int rowBytes, int W, int H)
{
    if (w == 0 || h == 0 || pageRowBytes < (w + 7) / 8 || page.size() < pageRowBytes * h)
        return false;
    // Per scan pixel: on a narrow run, then the rows of narrow runs reaching
    // it from above and from below (counted up to kLetterGapLeastRows). Only
    // the rows from above are kept whole, each written whole (not cleared
    // first); a row's narrow runs and the rows from below are made a row at
    // a time where they are read (three page-sized tables, cleared and
    // first touched, took a twentieth of a worn page's enlargement).
    std::unique_ptr<uint8_t[]> fromAbove;
    std::vector<uint8_t> narrow, below, belowBefore;
    try {
        fromAbove = std::make_unique_for_overwrite<uint8_t[]>(w * h);
        narrow.resize(w);
        below.resize(w);
        belowBefore.resize(w);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The white runs of row y, from one ink to the next, into `narrow`.
    auto narrowRunsOf = [&](size_t y) {
        const uint8_t* row = page.data() + y * pageRowBytes;
        uint8_t* out = narrow.data();
        std::fill(out, out + w, uint8_t{0});
        for (size_t x = nextPixelOf(row, 0, w, false); x < w; x = nextPixelOf(row, x, w, false)) {
            const size_t end = nextPixelOf(row, x, w, true);
            if (x > 0 && end < w && end - x <= static_cast<size_t>(kLetterGapWidest))
                std::fill(out + x, out + end, uint8_t{1});
            x = end;
        }
    };
    constexpr auto kEnough = static_cast<uint8_t>(kLetterGapLeastRows);
    constexpr size_t kSkipped = 8;
    // Into `out`, the whole row: the reach of the row `before` at the
    // narrow runs of the row `narrow` holds, 0 elsewhere.
    auto reach = [&](const uint8_t* before, uint8_t* out) {
        const uint8_t* on = narrow.data();
        for (size_t x = 0; x < w; ++x) {
            // Narrow runs are few: stretches without one are passed whole.
            if (x + kSkipped <= w && noneOfEight(on + x)) {
                std::memset(out + x, 0, kSkipped);
                x += kSkipped - 1;
                continue;
            }
            if (!on[x]) {
                out[x] = 0;
                continue;
            }
            uint8_t most = before[x];
            if (x > 0)
                most = std::max(most, before[x - 1]);
            if (x + 1 < w)
                most = std::max(most, before[x + 1]);
            out[x] = static_cast<uint8_t>(std::min<int>(most + 1, kEnough));
        }
    };
    narrowRunsOf(0);
    std::copy(narrow.begin(), narrow.end(), fromAbove.get());
    for (size_t y = 1; y < h; ++y) {
        narrowRunsOf(y);
        reach(fromAbove.get() + (y - 1) * w, fromAbove.get() + y * w);
    }
    // Each enlarged pixel is the scan pixel its centre falls on; those of
    // scan pixel s are columns firstOf[s] up to firstOf[s + 1] (the mapping
    // only grows along the row).
    std::vector<size_t> firstOf(w + 1, 0);
    for (int x = 0; x < W; ++x) {
        const size_t s = std::min(w - 1, static_cast<size_t>((x + 0.5) * static_cast<double>(w) / W));
        ++firstOf[s + 1];
    }
    for (size_t s = 0; s < w; ++s)
        firstOf[s + 1] += firstOf[s];
    // The enlarged rows from the last up: the scan row they fall on only
    // goes up with them, and the rows from below are made up to it.
    narrowRunsOf(h - 1);
    std::copy(narrow.begin(), narrow.end(), below.begin());
    size_t belowRow = h - 1;
    for (int y = H; y-- > 0;) {
        const size_t sy = std::min(h - 1, static_cast<size_t>((y + 0.5) * static_cast<double>(h) / H));
        while (belowRow > sy) {
            --belowRow;
            narrowRunsOf(belowRow);
            below.swap(belowBefore);
            reach(belowBefore.data(), below.data());
        }
        const uint8_t* above = fromAbove.get() + sy * w;
        const uint8_t* fromBelow = below.data();
        uint8_t* out = bits.data() + static_cast<size_t>(y) * rowBytes;
        for (size_t s = 0; s < w; ++s) {
            if (s + kSkipped <= w && noneOfEight(above + s)) {
                s += kSkipped - 1;
                continue;
            }
            // The pixel itself counted once, from above and from below.
            if (!above[s] || above[s] + fromBelow[s] - 1 < kLetterGapLeastRows)
                continue;
            for (size_t x = firstOf[s]; x < firstOf[s + 1]; ++x)
                out[x >> 3] = static_cast<uint8_t>(out[x >> 3] & ~(0x80 >> (x & 7)));
        }
    }
    return true;
}

namespace {

// The rows of the one-bit page k (the load's or its bank's, as rowOf gives
// them) in one block, rowBytes each; empty when a row is missing or memory
// runs out.
std::vector<uint8_t> rowsOfPage(const PAGEIMG& k, const BitRows& rowOf, size_t rowBytes)
{
    std::vector<uint8_t> rows;
    try {
        rows.resize(rowBytes * k.wHeight);
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (size_t y = 0; y < k.wHeight; ++y) {
        const uint8_t* row = rowOf(y);
        if (!row)
            return {};
        std::memcpy(rows.data() + y * rowBytes, row, rowBytes);
    }
    return rows;
}

// The page of a worn one-bit scan k (its rows `page`, (k.wWidth + 7) / 8
// bytes each) from its darkened grey (k's size), enlarged to W x H, rows of
// (W + 7) / 8 bytes: cut at one level, the gaps between its letters kept;
// empty when memory runs out.
std::vector<uint8_t> cutWornPage(const PAGEIMG& k, std::span<const uint8_t> page, std::span<const uint8_t> grey,
                                 int W, int H)
{
    const int rowBytes = (W + 7) / 8;
    std::vector<uint8_t> pixels;
    try {
        pixels.assign(static_cast<size_t>(H) * static_cast<size_t>(rowBytes) + kRowSlack, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!cutEnlargedBelowLevel(grey, k.wWidth, k.wHeight, W, H, kWornPageCut, pixels, rowBytes))
        return {};
    const size_t pageRowBytes = (k.wWidth + 7u) / 8u;
    if (!keepLetterGaps(page, pageRowBytes, k.wWidth, k.wHeight, pixels, rowBytes, W, H))
        return {};
    return pixels;
}

// The page of the one-bit page (W x H) that the load of the coarse grey page
// k found under its enlarged grey, cut as a worn one-bit scan's pixels are
// at their own scale (rows of (W + 7) / 8 bytes); empty when the load found
// none of that size or memory runs out.
std::vector<uint8_t> cutWornFoundOneBit(const PAGEIMG& k, int W, int H)
{
    if (!GreyPageEnlargedOneBitRowOf(k.nBinHandle, W, H, 0))
        return {};
    PAGEIMG found = k;
    found.wWidth = static_cast<uint16_t>(W);
    found.wHeight = static_cast<uint16_t>(H);
    found.wWidthByte = static_cast<uint16_t>((W + 7) / 8);
    const BitRows rows{k.nBinHandle, found.wWidthByte, false, W, H};
    const std::vector<uint8_t> grey = wornGreyOfBits(found, rows);
    if (grey.empty())
        return {};
    const std::vector<uint8_t> page = rowsOfPage(found, rows, found.wWidthByte);
    if (page.empty())
        return {};
    return cutWornPage(found, page, grey, W, H);
}

// The page of a worn scan k finer than the recognisers' resolution, which
// the engine reads reduced to it (ReadReductionOf): its one-bit page reduced
// so by area, then cut as a worn one-bit scan of that size is (rows of
// (w + 7) / 8 bytes, w x h the reduced size); empty when k is read as it
// lies or memory runs out. Blurred at the fine page's own scale, the stubs
// of its hairlines lie twice as far apart in its pixels as the blur
// reaches, and its reduction read as many characters wrong as the page not
// cut again (a worn Liberation Serif page resampled to 600 dpi 26 and 34 in
// 100, its 300-dpi scan cut again 20).
std::vector<uint8_t> cutWornReducedPage(const PAGEIMG& k, int& w, int& h)
{
    const double across = ReadReductionOf(k.wXReso), down = ReadReductionOf(k.wYReso);
    if (across <= 1.0 || down <= 1.0)
        return {};
    w = static_cast<int>(k.wWidth / across);
    h = static_cast<int>(k.wHeight / down);
    if (w < 1 || h < 1)
        return {};
    std::vector<uint8_t> fine = rowsOfPage(k, bitRowsOf(k), k.wWidthByte);
    if (fine.empty())
        return {};
    PAGEIMG reduced = k;
    reduced.wWidth = static_cast<uint16_t>(w);
    reduced.wHeight = static_cast<uint16_t>(h);
    reduced.wWidthByte = static_cast<uint16_t>((w + 7) / 8);
    reduced.wXReso = reduced.wYReso = kReadResolution;
    std::vector<uint8_t> bits;
    try {
        bits.assign(static_cast<size_t>(h) * reduced.wWidthByte, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    const OCN_IMAGE from{k.wWidth, k.wHeight, k.wWidthByte, 1, k.wXReso, k.wYReso, fine.data()};
    OCN_IMAGE to{reduced.wWidth, reduced.wHeight, reduced.wWidthByte, 1, kReadResolution, kReadResolution,
                 bits.data()};
    if (ReduceRecongImage(&from, &to, across, down) != 1)
        return {};
    BitRows rows;
    rows.rowBytes = reduced.wWidthByte;
    rows.held = bits.data();
    const std::vector<uint8_t> grey = wornGreyOfBits(reduced, rows);
    if (grey.empty())
        return {};
    return cutWornPage(reduced, bits, grey, w, h);
}

// Bilinear enlargement by scale: each pixel of the enlarged page takes the
// grey at its centre on the source, from the four source pixels around it.
// Each source row is interpolated across once and kept while the enlarged
// rows between it and the next need it (an enlarged row reads two source
// rows, and at 300 over 200 dpi three enlarged rows read each source row).
// Two pixels at a time, each lane the same double steps as one pixel alone.
// Each enlarged row y between the source rows y0 and y1 that
// wanted(y0, y1) asks for is written to rowAt(y) (W bytes) and then handed
// to rowDone(y, row), so that a caller who needs only something of each row
// keeps no enlarged page, and makes none of the rows it can tell already.
template <class Wanted, class RowAt, class RowDone>
void enlargeRows(std::span<const uint8_t> from, int w, int h, int W, int H, Wanted&& wanted, RowAt&& rowAt,
                 RowDone&& rowDone)
{
    const double sx = static_cast<double>(w) / W, sy = static_cast<double>(h) / H;
    std::vector<int> x0(static_cast<size_t>(W)), x1(static_cast<size_t>(W));
    std::vector<double> fx(static_cast<size_t>(W));
    for (int x = 0; x < W; ++x) {
        const double at = std::clamp((x + 0.5) * sx - 0.5, 0.0, static_cast<double>(w - 1));
        x0[static_cast<size_t>(x)] = static_cast<int>(at);
        x1[static_cast<size_t>(x)] = std::min(x0[static_cast<size_t>(x)] + 1, w - 1);
        fx[static_cast<size_t>(x)] = at - x0[static_cast<size_t>(x)];
    }
    // The two source rows interpolated across, and which rows they are.
    std::array<std::vector<double>, 2> across{std::vector<double>(static_cast<size_t>(W)),
                                              std::vector<double>(static_cast<size_t>(W))};
    std::array<int, 2> acrossRow{-1, -1};
    auto acrossOf = [&](int row) -> const std::vector<double>& {
        for (size_t k = 0; k < across.size(); ++k)
            if (acrossRow[k] == row)
                return across[k];
        // the row not needed by this enlarged row is replaced
        const size_t k = acrossRow[0] < acrossRow[1] ? 0 : 1;
        const uint8_t* a = from.data() + static_cast<size_t>(row) * w;
        std::vector<double>& out = across[k];
        int x = 0;
#if defined(__SSE2__)
        // Through plain pointers: a vector store may alias anything, and
        // the vectors' own pointers would be read again after each.
        const double* level = ocr::kLevelsAsDoubles.data();
        const int* first = x0.data();
        const int* second = x1.data();
        const double* share = fx.data();
        double* interpolated = out.data();
        for (; x + 2 <= W; x += 2) {
            const __m128d left = _mm_loadh_pd(_mm_load_sd(level + a[first[x]]), level + a[first[x + 1]]);
            const __m128d right = _mm_loadh_pd(_mm_load_sd(level + a[second[x]]), level + a[second[x + 1]]);
            _mm_storeu_pd(interpolated + x,
                          _mm_add_pd(left, _mm_mul_pd(_mm_loadu_pd(share + x), _mm_sub_pd(right, left))));
        }
#endif
        for (; x < W; ++x) {
            const auto i0 = static_cast<size_t>(x0[static_cast<size_t>(x)]);
            const auto i1 = static_cast<size_t>(x1[static_cast<size_t>(x)]);
            out[static_cast<size_t>(x)] = a[i0] + fx[static_cast<size_t>(x)] * (a[i1] - a[i0]);
        }
        acrossRow[k] = row;
        return out;
    };
    for (int y = 0; y < H; ++y) {
        const double at = std::clamp((y + 0.5) * sy - 0.5, 0.0, static_cast<double>(h - 1));
        const int y0 = static_cast<int>(at), y1 = std::min(y0 + 1, h - 1);
        const double fy = at - y0;
        if (!wanted(y0, y1))
            continue;
        const std::vector<double>& top = acrossOf(y0);
        const std::vector<double>& bottom = acrossOf(y1);
        uint8_t* out = rowAt(y);
        int x = 0;
#if defined(__SSE2__)
        // Eight pixels a step, two to a lane pair, packed to bytes (the
        // levels lie within 0 to 255).
        constexpr int kPixelsAtOnce = 8;
        const __m128d share = _mm_set1_pd(fy), half = _mm_set1_pd(0.5);
        const double* upper = top.data();
        const double* lower = bottom.data();
        auto levelsAt = [&](int i) {
            const __m128d t = _mm_loadu_pd(upper + i), b = _mm_loadu_pd(lower + i);
            return _mm_cvttpd_epi32(_mm_add_pd(_mm_add_pd(t, _mm_mul_pd(share, _mm_sub_pd(b, t))), half));
        };
        for (; x + kPixelsAtOnce <= W; x += kPixelsAtOnce) {
            const __m128i first = _mm_unpacklo_epi64(levelsAt(x), levelsAt(x + 2));
            const __m128i second = _mm_unpacklo_epi64(levelsAt(x + 4), levelsAt(x + 6));
            const __m128i words = _mm_packs_epi32(first, second);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
        }
#endif
        for (; x < W; ++x) {
            const double t = top[static_cast<size_t>(x)], b = bottom[static_cast<size_t>(x)];
            // Rounded half up (the grey is never negative): the library's
            // rounding, called for each enlarged pixel, took a twentieth of
            // the page's reading.
            out[x] = static_cast<uint8_t>(t + fy * (b - t) + 0.5);
        }
        rowDone(y, static_cast<const uint8_t*>(out));
    }
}

void enlarge(std::span<const uint8_t> from, int w, int h, std::span<uint8_t> to, int W, int H)
{
    enlargeRows(
        from, w, h, W, H, [](int, int) { return true; }, [&](int y) { return to.data() + static_cast<size_t>(y) * W; },
        [](int, const uint8_t*) {});
}

// A grey page made from a one-bit page (a one-bit scan resampled to a
// coarser resolution with its grey kept, or a one-bit page saved as grey)
// is the one-bit page blurred: its paper is flat, kOneBitGreyFlatPaperShare
// or more of its enlarged pixels at exactly the paper's level (such pages
// have nine in ten; a grey scan of paper has grain), and its ink, the level
// that the darkest kOneBitGreyInkPercentOfMarks in 100 of its pixels darker
// than the paper reach (the middles of its strokes, however little of the
// page its text covers), at least kOneBitGreyLeastDepth below the paper (a
// faint page keeps the binarizer's edges).
constexpr double kOneBitGreyFlatPaperShare = 0.8;
constexpr int kOneBitGreyInkPercentOfMarks = 1;
constexpr int kOneBitGreyLeastDepth = 96;

// The binarizer places a stroke's edge for a grey scan's soft edges, a pixel
// outside where a blurred one-bit edge crosses: on such a page it gave the
// letters a fifth to a third more ink than the one-bit page has, closed the
// eyes of small e's and a's and joined neighbouring letters, which the
// recognisers read as other letters or pairs. On it, ink lighter than
// kOneBitEdgeCutPercent of the way from the paper to the ink is kept only
// where it is the middle of a thin stroke that the two resamplings left
// pale (the top of an o, the hairline joining an a's bowl to its stem):
// within kThinStrokeReach pixels on both sides across the stroke the grey
// grows lighter by kThinStrokeDepthPercent of the paper's depth to the ink,
// and along the stroke not. The pale rim beside a stroke grows darker
// toward it and goes; so does a pale dot, lighter all round, a speck of the
// one-bit page's rough edge. (Cuts from 40 to 44 % and depths of 8 and 10 %
// read about as well; the binarizer's page cleaned of specks or mended as a
// one-bit page is, or the grey cut at one level, mended or not, worse.)
constexpr int kOneBitEdgeCutPercent = 42;
constexpr int kThinStrokeDepthPercent = 10;
constexpr int kThinStrokeReach = 2;

// The paper and ink levels of a grey page judged one made from a one-bit
// page (oneBit false when it is not).
struct OneBitGreyLevels {
    bool oneBit = false;
    int paper = 255, ink = 0;
};

OneBitGreyLevels oneBitGreyLevelsOf(std::span<const uint8_t> grey, int w, int h)
{
    OneBitGreyLevels levels;
    if (grey.empty() || w < 1 || h < 1 || grey.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
        return levels;
    std::array<uint64_t, 256> count{};
    for (size_t y = 0; y < static_cast<size_t>(h); ++y)
        CountGreyLevels(grey.data() + y * static_cast<size_t>(w), w, count.data());
    const uint64_t all = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    // The paper is the median level: text leaves most of a page bare.
    uint64_t seen = 0;
    for (int level = 255; level >= 0; --level) {
        seen += count[static_cast<size_t>(level)];
        if (2 * seen >= all) {
            levels.paper = level;
            break;
        }
    }
    uint64_t marks = 0;
    for (int level = 0; level < levels.paper; ++level)
        marks += count[static_cast<size_t>(level)];
    seen = 0;
    for (int level = 0; level < levels.paper; ++level) {
        seen += count[static_cast<size_t>(level)];
        if (seen * 100 >= marks * kOneBitGreyInkPercentOfMarks) {
            levels.ink = level;
            break;
        }
    }
    levels.oneBit = marks > 0 && levels.paper - levels.ink >= kOneBitGreyLeastDepth &&
                    static_cast<double>(count[static_cast<size_t>(levels.paper)]) >=
                        kOneBitGreyFlatPaperShare * static_cast<double>(all);
    return levels;
}

// Clears the pale ink of the binarized rows `bits` (rowBytes each) of the
// enlarged grey `grey` (W x H) that is not the middle of a thin stroke (see
// kOneBitEdgeCutPercent).
void keepOneBitEdges(std::span<uint8_t> bits, int rowBytes, std::span<const uint8_t> grey, int W, int H,
                     const OneBitGreyLevels& levels)
{
    const int depth = levels.paper - levels.ink;
    const int cut = levels.paper - depth * kOneBitEdgeCutPercent / 100;
    const int lighter = depth * kThinStrokeDepthPercent / 100;
    // The page's edge repeats past it.
    auto at = [&](int x, int y) {
        return static_cast<int>(
            grey[static_cast<size_t>(std::clamp(y, 0, H - 1)) * W + static_cast<size_t>(std::clamp(x, 0, W - 1))]);
    };
    // The lightest grey within reach on one side of (x, y) along (dx, dy).
    auto lightestToward = [&](int x, int y, int dx, int dy) {
        int lightest = 0;
        for (int step = 1; step <= kThinStrokeReach; ++step)
            lightest = std::max(lightest, at(x + step * dx, y + step * dy));
        return lightest;
    };
    // Most pale pixels are a stroke's rim, darker on the first side looked
    // at: the other is looked at only when that one is lighter.
    auto paleBothWays = [&](int x, int y, int dx, int dy) {
        const int g = at(x, y);
        return lightestToward(x, y, dx, dy) - g >= lighter && lightestToward(x, y, -dx, -dy) - g >= lighter;
    };
    // Across and down, and the two diagonals, each with its perpendicular.
    struct Direction {
        int dx, dy, px, py;
    };
    constexpr std::array<Direction, 4> kDirections = {{{1, 0, 0, 1}, {0, 1, 1, 0}, {1, 1, 1, -1}, {1, -1, 1, 1}}};
    auto thinStrokeMiddle = [&](int x, int y) {
        for (const Direction& d : kDirections)
            if (paleBothWays(x, y, d.dx, d.dy) && !paleBothWays(x, y, d.px, d.py))
                return true;
        return false;
    };
    for (int y = 0; y < H; ++y) {
        uint8_t* row = bits.data() + static_cast<size_t>(y) * rowBytes;
        const uint8_t* g = grey.data() + static_cast<size_t>(y) * W;
        for (int x = 0; x < W; ++x) {
            if ((x & 7) == 0 && row[x >> 3] == 0) {
                x += 7;  // eight white pixels
                continue;
            }
            const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
            if ((row[x >> 3] & bit) && g[x] > cut && !thinStrokeMiddle(x, y))
                row[x >> 3] = static_cast<uint8_t>(row[x >> 3] & ~bit);
        }
    }
}

// The banks of one binarization, freed on every way out.
struct Banks {
    int grey = 0, binary = 0;
    ~Banks()
    {
        if (binary > 0)
            mem_free_bank(binary);
        if (grey > 0)
            mem_free_bank(grey);
    }
};

} // namespace

bool cutEnlargedBelowLevel(std::span<const uint8_t> grey, int w, int h, int W, int H, int level,
                           std::span<uint8_t> bits, int rowBytes)
{
    std::vector<uint8_t> row;
    std::vector<uint64_t> words;
    std::vector<bool> white;
    try {
        row.resize(static_cast<size_t>(W));
        words.resize(static_cast<size_t>((W + kWordPixels - 1) / kWordPixels));
        white.resize(static_cast<size_t>(h));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Between two rows of white every enlarged pixel is white exactly (each
    // share of a difference of nothing is nothing), and white is below no
    // level up to white's: such rows set no bit and are not made.
    constexpr uint8_t kWhite = std::numeric_limits<uint8_t>::max();
    const bool whiteSetsNone = level <= kWhite;
    for (int y = 0; whiteSetsNone && y < h; ++y)
        white[static_cast<size_t>(y)] = allWhite(grey.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w));
    enlargeRows(
        grey, w, h, W, H,
        [&](int y0, int y1) { return !(white[static_cast<size_t>(y0)] && white[static_cast<size_t>(y1)]); },
        [&](int) { return row.data(); },
        [&](int y, const uint8_t* enlarged) {
            cutRowBelowLevel(enlarged, W, level, words, bits.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
        });
    return true;
}

namespace {
thread_local bool wornEnlargementRead = false;
thread_local bool wornPageAtOwnScaleRead = false;
} // namespace

WornEnlargementScope::WornEnlargementScope(bool worn, bool ownScale)
    : before_(wornEnlargementRead), ownScaleBefore_(wornPageAtOwnScaleRead)
{
    wornEnlargementRead = worn;
    wornPageAtOwnScaleRead = worn && ownScale;
}
WornEnlargementScope::~WornEnlargementScope()
{
    wornEnlargementRead = before_;
    wornPageAtOwnScaleRead = ownScaleBefore_;
}
bool readingWornEnlargement() { return wornEnlargementRead; }
bool readingWornPageAtOwnScale() { return wornPageAtOwnScaleRead; }

void enlargeGrey(std::span<const uint8_t> from, int w, int h, std::span<uint8_t> to, int W, int H)
{
    enlarge(from, w, h, to, W, H);
}

double greyEnlargementOf(int scanDpi)
{
    return scanDpi >= kLeastEnlargedResolution && scanDpi < kEnlargedBelowResolution
               ? static_cast<double>(kReadResolution) / scanDpi
               : 1.0;
}

bool EnlargedGreyPage::make(const PAGEINFO* page) { return build(page, false); }

bool EnlargedGreyPage::takeEnlargedOneBit(const PAGEIMG& k, int W, int H)
{
    if (!GreyPageEnlargedOneBitRowOf(k.nBinHandle, W, H, 0))
        return false;
    const size_t rowBytes = (static_cast<size_t>(W) + 7) / 8;
    try {
        pixels_.assign(static_cast<size_t>(H) * rowBytes + kRowSlack, 0);
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        return false;
    }
    for (int y = 0; y < H; ++y) {
        const uint8_t* row = GreyPageEnlargedOneBitRowOf(k.nBinHandle, W, H, y);
        if (!row) {
            pixels_.clear();
            return false;
        }
        std::memcpy(pixels_.data() + static_cast<size_t>(y) * rowBytes, row, rowBytes);
    }
    return true;
}

bool EnlargedGreyPage::makeWornAtOwnScale(const PAGEINFO* page) { return build(page, true); }

void EnlargedGreyPage::takeSize(const PAGEIMG& k, int W, int H, bool worn)
{
    width_ = W;
    height_ = H;
    rowBytes_ = (W + 7) / 8;
    worn_ = worn;
    across_ = static_cast<double>(k.wWidth) / W;
    down_ = static_cast<double>(k.wHeight) / H;
}

bool EnlargedGreyPage::build(const PAGEINFO* page, bool ownScale)
{
    pixels_.clear();
    scanBits_.clear();
    if (!page)
        return false;
    const PAGEIMG& k = page->PageImg;
    const bool oneBit = k.bFiBit == 1 && k.nBinHandle > 0;
    const bool grey = (k.bFiBit == 8 || k.bFiBit == 24) && k.nRawHandle > 0;
    if (!(oneBit || grey) || k.wWidth == 0 || k.wHeight == 0)
        return false;
    // One scale both ways, from the coarser of the two: a page scanned at
    // unequal resolutions is not made square here.
    const int dpi = std::min(k.wScanXReso, k.wScanYReso);
    const int finest = std::max(k.wScanXReso, k.wScanYReso);
    const double scale = ownScale ? 1.0 : greyEnlargementOf(dpi);
    // A coarse grey page whose load found the one-bit page under its
    // enlarged grey (a one-bit scan resampled coarser, its grey kept) was
    // read from that page at the recognisers' resolution: its own-scale page
    // is that page cut as a worn one-bit scan read there is, at the
    // enlargement's size (worn pages of three light faces so resampled read
    // 18.5, 28.9 and 112.5 characters wrong in 100 again so, against 27.1,
    // 63.5 and 130.1 read once; their 300-dpi scans 17.5, 25.3 and 115).
    if (const double enlargement = greyEnlargementOf(dpi);
        ownScale && grey && enlargement > 1.0 && finest < kEnlargedBelowResolution) {
        const int W = static_cast<int>(std::lround(k.wWidth * enlargement));
        const int H = static_cast<int>(std::lround(k.wHeight * enlargement));
        if (W > kLargestEnlargedSide || H > kLargestEnlargedSide)
            return false;
        pixels_ = cutWornFoundOneBit(k, W, H);
        if (pixels_.empty())
            return false;
        takeSize(k, W, H, true);
        return true;
    }
    // A grey or colour page's own-scale page starts from the one-bit image
    // its load made of it (the one its first reading read), blurred and
    // darkened as a one-bit scan's pixels are: on a grey page blurred from a
    // worn one-bit scan its grey holds no more of the hairlines than that
    // image, and darkened as it lies it read worse (a worn Cardo page 43 to
    // 63 in 100 characters wrong, against 25). Its load's notches are no
    // measure of its wear: the blur filled them before its binarization (a
    // worn grey page's one-bit image 0.003 to 0.03 of its edge, read 63 to
    // 172 pieces in 1000), and the pieces of its first reading alone tell.
    if (ownScale) {
        if (dpi < kLeastOwnScaleResolution || k.nBinHandle <= 0 ||
            (oneBit && BitPageNotchesOf(k.nBinHandle) < kWornPageNotches))
            return false;
        // A finer page is cut again where the engine reads it: reduced.
        if (finest >= kOwnScaleBelowResolution) {
            int w = 0, h = 0;
            pixels_ = cutWornReducedPage(k, w, h);
            if (pixels_.empty())
                return false;
            takeSize(k, w, h, true);
            return true;
        }
    } else if (scale <= 1.0 || finest >= kEnlargedBelowResolution) {
        return false;
    }
    const int W = static_cast<int>(std::lround(k.wWidth * scale));
    const int H = static_cast<int>(std::lround(k.wHeight * scale));
    if (W > kLargestEnlargedSide || H > kLargestEnlargedSide)
        return false;
    if (grey && !ownScale && takeEnlargedOneBit(k, W, H)) {
        takeSize(k, W, H, false);
        return true;
    }
    const bool worn = ownScale || (oneBit && BitPageNotchesOf(k.nBinHandle) >= kWornPageNotches);
    const BitRows rows = worn ? bitRowsOf(k) : BitRows{};
    const std::vector<uint8_t> source = worn ? wornGreyOfBits(k, rows) : oneBit ? greyOfBits(k) : greyOf(k);
    if (source.empty())
        return false;
    // A worn page keeps only its cut, made a row of the enlargement at a
    // time: its enlarged grey page, never read again, cost a twentieth of
    // the reading in first touching its memory.
    if (worn) {
        scanBits_ = rowsOfPage(k, rows, (k.wWidth + 7u) / 8u);
        scanWidth_ = k.wWidth;
        scanHeight_ = k.wHeight;
        if (!scanBits_.empty())
            pixels_ = cutWornPage(k, scanBits_, source, W, H);
        if (pixels_.empty()) {
            scanBits_.clear();
            return false;
        }
        takeSize(k, W, H, true);
        return true;
    }
    // Every pixel of the enlarged page is written by the enlargement: its
    // memory is not cleared first (a tenth of a worn page's reading went to
    // clearing and first touching the enlargement's pages).
    const size_t bigSize = static_cast<size_t>(W) * static_cast<size_t>(H);
    std::unique_ptr<uint8_t[]> big;
    try {
        big = std::make_unique_for_overwrite<uint8_t[]>(bigSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    enlarge(source, k.wWidth, k.wHeight, std::span<uint8_t>(big.get(), bigSize), W, H);

    PAGEIMG e{};
    e.nImageKind = 4;
    e.wWidth = static_cast<uint16_t>(W);
    e.wHeight = static_cast<uint16_t>(H);
    e.wWidthByte = static_cast<uint16_t>((W + 7) / 8);
    e.bFiBit = 8;
    e.wXReso = e.wYReso = kReadResolution;
    e.wScanXReso = e.wScanYReso = kReadResolution;
    e.swAutoThreshold = 1;
    e.wScale = 1;
    Banks banks;
    if (TransferImageBufferToBank(big.get(), kGreyBank, static_cast<uint16_t>(W), static_cast<uint16_t>(H),
                                  &banks.grey) != 1)
        return false;
    banks.binary = mem_create_bank(kBinaryBank, e.wWidthByte, H);
    if (banks.binary <= 0)
        return false;
    e.nRawHandle = banks.grey;
    e.nBinHandle = banks.binary;
    // The page's own binarization, as its load ran it; a one-bit page, which
    // its load did not binarize, with the stroke edges of the Latin script
    // that this engine reads (the binarizer's script is set back after).
    TF_PARAM param{};
    param.nSolid = 1;
    const int loadedScript = GetGreyPageScript();
    if (oneBit)
        SetGreyPageScript(BIN_SCRIPT_LATIN);
    const int binarized = ImgCalculateBinaryImage(&e, BIN_METHOD_ADAPTIVE_WEBCAM, 1, &param);
    SetGreyPageScript(loadedScript);
    if (binarized != 1)
        return false;
    width_ = W;
    height_ = H;
    rowBytes_ = e.wWidthByte;
    try {
        pixels_.assign(static_cast<size_t>(H) * static_cast<size_t>(rowBytes_) + kRowSlack, 0);
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        return false;
    }
    for (int y = 0; y < H; ++y) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(banks.binary, y, nullptr, 1));
        if (!row) {
            pixels_.clear();
            return false;
        }
        std::memcpy(pixels_.data() + static_cast<size_t>(y) * rowBytes_, row, static_cast<size_t>(rowBytes_));
    }
    if (grey) {
        const std::span<const uint8_t> enlargedGrey(big.get(), bigSize);
        if (const OneBitGreyLevels levels = oneBitGreyLevelsOf(enlargedGrey, W, H); levels.oneBit)
            keepOneBitEdges(pixels_, rowBytes_, enlargedGrey, W, H, levels);
    }
    worn_ = worn;
    across_ = static_cast<double>(k.wWidth) / W;
    down_ = static_cast<double>(k.wHeight) / H;
    return true;
}

WornScan EnlargedGreyPage::scan() const
{
    if (!worn() || scanBits_.empty())
        return {};
    return {scanBits_, (scanWidth_ + 7) / 8, scanWidth_, scanHeight_, across_, down_};
}

namespace {
thread_local const WornScan* wornScanRead = nullptr;
} // namespace

WornScanScope::WornScanScope(const WornScan& scan) : before_(wornScanRead) { wornScanRead = &scan; }
WornScanScope::~WornScanScope() { wornScanRead = before_; }

namespace {

// Whether the scan holds as many rows of as many bytes as it says.
bool wholeScan(const WornScan& scan)
{
    return scan.width > 0 && scan.height > 0 && scan.rowBytes >= (scan.width + 7) / 8 &&
        scan.bits.size() >= scan.rowBytes * scan.height;
}

// The scan pixel an enlarged pixel's centre falls on, across and down
// (the whole part of a rectangle's side on the scan, taken down: four for
// every gap of a worn line measured).
long scanPixelOf(int at, double scale, size_t size)
{
    const double on = (at + 0.5) * scale;
    long whole = static_cast<long>(on);
    whole -= static_cast<double>(whole) > on;
    return std::clamp<long>(whole, 0, static_cast<long>(size) - 1);
}
long scanColumn(const WornScan& scan, int x) { return scanPixelOf(x, scan.across, scan.width); }
long scanRow(const WornScan& scan, int y) { return scanPixelOf(y, scan.down, scan.height); }

// Whether scan column x holds ink in rows y0 to y1.
bool scanColumnInked(const WornScan& scan, long x, long y0, long y1)
{
    for (long y = y0; y <= y1; ++y)
        if (scan.bits[static_cast<size_t>(y) * scan.rowBytes + static_cast<size_t>(x >> 3)] >> (7 - (x & 7)) & 1)
            return true;
    return false;
}

} // namespace

namespace {

constexpr long kBitsPerByte = 8;
// Bytes of a scan row whose columns are looked at together.
constexpr long kWindowBytes = 8;
constexpr long kWindowBits = kWindowBytes * kBitsPerByte;

// The ink of scan rows y0 to y1 (y0 <= y1) in the kWindowBytes bytes of
// each row from byte `at` on, the first column in the top bit: a column
// holds ink in those rows where any row does. Bytes past a row's end are
// the next row's (or 0 past the scan's last byte), for the caller to mask.
uint64_t scanWindowInk(const WornScan& scan, long at, long y0, long y1)
{
    // (a word of each row: every word gap of a worn line is measured from
    // its ink; the rows near the scan's last byte take what it holds)
    const bool whole =
        static_cast<size_t>(y1) * scan.rowBytes + static_cast<size_t>(at + kWindowBytes) <= scan.bits.size();
    uint64_t ink = 0;
    const uint8_t* bits = scan.bits.data();
    size_t offset = static_cast<size_t>(y0) * scan.rowBytes + static_cast<size_t>(at);
    if (whole) {
        for (long y = y0; y <= y1; ++y, offset += scan.rowBytes) {
            uint64_t row;
            std::memcpy(&row, bits + offset, sizeof row);
            ink |= row;
        }
    } else {
        for (long y = y0; y <= y1; ++y, offset += scan.rowBytes) {
            uint64_t row = 0;
            std::memcpy(&row, bits + offset, std::min(sizeof row, scan.bits.size() - offset));
            ink |= row;
        }
    }
    if constexpr (std::endian::native == std::endian::little)
        ink = __builtin_bswap64(ink);
    return ink;
}

// The bits of a window's columns lo to hi (0 the first column, in the top
// bit).
uint64_t windowColumns(long lo, long hi)
{
    return (~uint64_t{0} >> lo) & (~uint64_t{0} << (kWindowBits - 1 - hi));
}

// The last scan column from `from` down to `to` that holds ink in rows y0 to
// y1, -1 when none does.
long lastInkedScanColumn(const WornScan& scan, long from, long to, long y0, long y1)
{
    if (from < to || y0 > y1)
        return -1;
    for (long end = from / kBitsPerByte; end >= to / kBitsPerByte; end -= kWindowBytes) {
        const long start = std::max(to / kBitsPerByte, end - kWindowBytes + 1), first = start * kBitsPerByte;
        const long lo = std::max(to, first) - first, hi = std::min(from, (end + 1) * kBitsPerByte - 1) - first;
        const uint64_t ink = scanWindowInk(scan, start, y0, y1) & windowColumns(lo, hi);
        if (ink != 0)
            return first + kWindowBits - 1 - std::countr_zero(ink);
    }
    return -1;
}

// The first scan column from `from` up to `to` that holds ink in rows y0 to
// y1, -1 when none does.
long firstInkedScanColumn(const WornScan& scan, long from, long to, long y0, long y1)
{
    if (from > to || y0 > y1)
        return -1;
    for (long start = from / kBitsPerByte; start <= to / kBitsPerByte; start += kWindowBytes) {
        const long end = std::min(to / kBitsPerByte, start + kWindowBytes - 1), first = start * kBitsPerByte;
        const long lo = std::max(from, first) - first, hi = std::min(to, (end + 1) * kBitsPerByte - 1) - first;
        const uint64_t ink = scanWindowInk(scan, start, y0, y1) & windowColumns(lo, hi);
        if (ink != 0)
            return first + std::countl_zero(ink);
    }
    return -1;
}

} // namespace

int scanGapOf(const WornScan& scan, const OCN_RECT& left, const OCN_RECT& right)
{
    if (!wholeScan(scan))
        return kNoScanGap;
    const long last = lastInkedScanColumn(scan, scanColumn(scan, left.right), scanColumn(scan, left.left),
                                          scanRow(scan, left.top), scanRow(scan, left.bottom));
    const long first = firstInkedScanColumn(scan, scanColumn(scan, right.left), scanColumn(scan, right.right),
                                            scanRow(scan, right.top), scanRow(scan, right.bottom));
    if (last < 0 || first < 0)
        return kNoScanGap;
    return static_cast<int>(first - last - 1);
}

std::vector<ColumnRun> scanPaperColumnsOf(const WornScan& scan, const OCN_RECT& box)
{
    std::vector<ColumnRun> out;
    if (!wholeScan(scan) || box.right < box.left || box.bottom < box.top)
        return out;
    const long y0 = scanRow(scan, box.top), y1 = scanRow(scan, box.bottom);
    const long s0 = scanColumn(scan, box.left), s1 = scanColumn(scan, box.right);
    std::vector<bool> inked(static_cast<size_t>(s1 - s0 + 1));
    long firstInk = -1, lastInk = -1;
    for (long x = s0; x <= s1; ++x)
        if (scanColumnInked(scan, x, y0, y1)) {
            inked[static_cast<size_t>(x - s0)] = true;
            firstInk = firstInk < 0 ? x : firstInk;
            lastInk = x;
        }
    // The enlarged columns in turn, each paper where the scan column its
    // centre falls on is, between the first and the last inked one.
    for (int x = box.left; x <= box.right; ++x) {
        const long s = scanColumn(scan, x);
        if (s <= firstInk || s >= lastInk || inked[static_cast<size_t>(s - s0)])
            continue;
        if (!out.empty() && out.back().last == x - 1)
            out.back().last = x;
        else
            out.push_back({x, x});
    }
    return out;
}

std::vector<ColumnRun> wornScanPaperColumns(const OCN_RECT& box)
{
    return wornScanRead ? scanPaperColumnsOf(*wornScanRead, box) : std::vector<ColumnRun>{};
}

double wornScanAcross() { return wornScanRead && wholeScan(*wornScanRead) ? wornScanRead->across : 0.0; }

int wornScanGap(const OCN_RECT& left, const OCN_RECT& right)
{
    return wornScanRead ? scanGapOf(*wornScanRead, left, right) : kNoScanGap;
}

OCN_PAGE_IMAGE EnlargedGreyPage::view()
{
    return {static_cast<uint32_t>(width_), static_cast<uint32_t>(height_), static_cast<uint32_t>(rowBytes_), 1,
            kReadResolution,           kReadResolution,           pixels_.data()};
}

OCN_RECT EnlargedGreyPage::enlarged(const OCN_RECT& r) const
{
    // A page pixel v covers [v, v + 1) of the page: the enlarged pixels
    // whose centres fall there.
    auto first = [](int v, double factor, int last) {
        return static_cast<int16_t>(std::clamp(static_cast<int>(std::ceil(v / factor - 0.5)), 0, last));
    };
    auto end = [](int v, double factor, int last) {
        return static_cast<int16_t>(std::clamp(static_cast<int>(std::ceil((v + 1) / factor - 0.5)) - 1, 0, last));
    };
    return {first(r.left, across_, width_ - 1), first(r.top, down_, height_ - 1), end(r.right, across_, width_ - 1),
            end(r.bottom, down_, height_ - 1)};
}

} // namespace ocn
