#include "libs/glyphon/Kernel/preprocess/QuadeThreshold.h"

#include "libs/glyphon/Kernel/preprocess/AdaptiveThresholding.h"
#include "libs/glyphon/Kernel/preprocess/BinarizerInternal.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace binarizer {

int32_t bProcessInvertImage = 0;
int32_t bAccordingToNoise = 0;
int32_t bExportDifference = 0;
int32_t bExportBoldImage = 0;
int32_t ExportContent = 1;

namespace {
int greyPageScript = BIN_SCRIPT_UNKNOWN;
} // namespace

int strokeEdgePercent()
{
    switch (greyPageScript) {
    case BIN_SCRIPT_LATIN:
        return kLatinStrokeEdgePercent;
    case BIN_SCRIPT_TRADITIONAL:
        return kTraditionalStrokeEdgePercent;
    case BIN_SCRIPT_SIMPLIFIED:
        return kSimplifiedStrokeEdgePercent;
    case BIN_SCRIPT_JAPANESE:
        return kJapaneseStrokeEdgePercent;
    case BIN_SCRIPT_KOREAN:
        return kKoreanStrokeEdgePercent;
    default:
        return kStrokeEdgePercent;
    }
}

int strokeBridgePercent() { return greyPageScript == BIN_SCRIPT_LATIN ? kLatinStrokeBridgePercent : 0; }

namespace {

#if defined(__SSE2__)
constexpr int kSamplesAtOnce = 16;
constexpr int kAllLanes = 0xFFFF;

// The samples X .. X + 15 of a full-resolution row: its even pixels.
__m128i evenPixels(const uint8_t* row, int X)
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i first = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * X)), low);
    const __m128i second =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * X + kSamplesAtOnce)), low);
    return _mm_packus_epi16(first, second);
}

// The light pixels' level of sixteen samples: sum x 255 / share (the
// window's mean where the share is 0), saturated to a byte.
__m128i lightLevels(__m128i sums, __m128i shares, __m128i means)
{
    const __m128i zero = _mm_setzero_si128();
    constexpr float kWholeShare = 255.0f;  // the share of a window all of whose pixels are light
    const __m128 whole = _mm_set1_ps(kWholeShare);
    auto quotients = [&](__m128i sum16, __m128i share16) {
        auto part = [&](__m128i sum32, __m128i share32) {
            const __m128 n = _mm_mul_ps(_mm_cvtepi32_ps(sum32), whole);
            return _mm_cvttps_epi32(_mm_div_ps(n, _mm_cvtepi32_ps(share32)));
        };
        return _mm_packs_epi32(part(_mm_unpacklo_epi16(sum16, zero), _mm_unpacklo_epi16(share16, zero)),
                               part(_mm_unpackhi_epi16(sum16, zero), _mm_unpackhi_epi16(share16, zero)));
    };
    const __m128i levels = _mm_packus_epi16(quotients(_mm_unpacklo_epi8(sums, zero), _mm_unpacklo_epi8(shares, zero)),
                                            quotients(_mm_unpackhi_epi8(sums, zero), _mm_unpackhi_epi8(shares, zero)));
    const __m128i none = _mm_cmpeq_epi8(shares, zero);
    return _mm_or_si128(_mm_and_si128(none, means), _mm_andnot_si128(none, levels));
}
#endif

} // namespace

void PaperOfLightPixels(uint8_t** mean, uint8_t** share, int width, int height, uint8_t** paper)
{
    constexpr int kWhole = 255;
    const int halfWidth = (width + 1) / 2;
    const int halfHeight = (height + 1) / 2;
    const ByteQuotients quotients;
    for (int Y = 0; Y < halfHeight; ++Y) {
        const uint8_t* m = mean[2 * Y];
        const uint8_t* s = share[Y];
        uint8_t* p = paper[Y];
        auto one = [&](int X) {
            const int level = s[X] > 0 ? quotients(p[X] * kWhole, s[X]) : m[2 * X];
            p[X] = static_cast<uint8_t>(std::clamp(level, static_cast<int>(m[2 * X]), kWhole));
        };
        int X = 0;
#if defined(__SSE2__)
        // Where every pixel of the window is light (the paper, most of a
        // page) the quotient is the light pixels' mean itself: sixteen at a
        // time, each at least the mean of its window.
        const __m128i whole = _mm_set1_epi8(static_cast<char>(kWhole));
        for (; 2 * (X + kSamplesAtOnce) <= width; X += kSamplesAtOnce) {
            const __m128i light = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + X));
            auto* at = reinterpret_cast<__m128i*>(p + X);
            const __m128i sums = _mm_loadu_si128(at);
            const __m128i means = evenPixels(m, X);
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(light, whole)) == kAllLanes) {
                _mm_storeu_si128(at, _mm_max_epu8(sums, means));
                continue;
            }
            // Else the quotients in single precision: below 256 a quotient
            // of whole numbers below 2^16 lies a part in 255 or more from
            // the next whole number when it is not one itself, far above
            // the division's rounding (2^-16), so truncation gives it
            // exactly; above 255 the bytes saturate, as the clamp does.
            _mm_storeu_si128(at, _mm_max_epu8(lightLevels(sums, light, means), means));
        }
#endif
        for (; X < halfWidth; ++X)
            one(X);
    }
}

long long CountDepthsBelowPaper(uint8_t** gray, uint8_t** paper, int width, int height, long long* count)
{
    const int halfWidth = (width + 1) / 2;
    const int halfHeight = (height + 1) / 2;
    long long all = 0;
    for (int Y = 0; Y < halfHeight; ++Y) {
        const uint8_t* g = gray[2 * Y];
        const uint8_t* p = paper[Y];
        auto one = [&](int X) {
            const int depth = p[X] - g[2 * X];
            if (depth >= 0) {
                ++count[static_cast<size_t>(depth)];
                ++all;
            }
        };
        int X = 0;
#if defined(__SSE2__)
        // Sixteen samples no darker than the paper by one depth (the bare
        // paper's, mostly none) are counted at once.
        for (; 2 * (X + kSamplesAtOnce) <= width; X += kSamplesAtOnce) {
            const __m128i level = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + X));
            const __m128i grey = evenPixels(g, X);
            const __m128i depth = _mm_subs_epu8(level, grey);
            const bool noneLighter = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(level, grey), level)) == kAllLanes;
            const int first = p[X] - g[2 * X];
            if (noneLighter &&
                _mm_movemask_epi8(_mm_cmpeq_epi8(depth, _mm_set1_epi8(static_cast<char>(first)))) == kAllLanes) {
                count[static_cast<size_t>(first)] += kSamplesAtOnce;
                all += kSamplesAtOnce;
                continue;
            }
            for (int k = X; k < X + kSamplesAtOnce; ++k)
                one(k);
        }
#endif
        for (; X < halfWidth; ++X)
            one(X);
    }
    return all;
}

namespace {

ScannerParam scannerParam;
WebcamParam webcamParam;

const ScannerParam kScannerDefaults = {0.005f, 0.1f, 60, 80};

int oddWindow(double side)
{
    return Round(side) | 1;
}

// 256-entry histogram of the central part of the page (a tenth off each side).
std::array<long long, 256> centralHistogram(uint8_t** gray, int width, int height)
{
    std::array<long long, 256> count{};
    int x0 = static_cast<int>(0.1 * width);
    int nx = static_cast<int>(0.8 * width);
    int y0 = static_cast<int>(0.1 * height);
    int ny = static_cast<int>(0.8 * height);
    for (int y = y0; y < y0 + ny && y < height; ++y) {
        const uint8_t* row = gray[y];
        for (int x = x0; x < x0 + nx && x < width; ++x)
            ++count[row[x]];
    }
    return count;
}

double populatedLimit(int width, int height)
{
    return static_cast<double>(width) * height * 0.0001;
}

// Paper level P and ink level I (-1 when not found).
void searchMaxMin(uint8_t** gray, int width, int height, int& paper, int& ink)
{
    auto count = centralHistogram(gray, width, height);
    const double limit = populatedLimit(width, height);
    paper = -1;
    ink = -1;
    long long best = 0;
    for (int level = 0; level <= 254; ++level) {
        if (static_cast<double>(count[level]) <= limit)
            continue;
        if (ink < 0)
            ink = level;
        if (level > 191.25 && (paper < 0 || count[level] > best)) {
            paper = level;
            best = count[level];
        }
    }
}

// Darkest and lightest populated levels (0 and 255 when none).
void searchMaxMinEx(uint8_t** gray, int width, int height, int& lo, int& hi)
{
    auto count = centralHistogram(gray, width, height);
    const double limit = populatedLimit(width, height);
    lo = 0;
    hi = 255;
    for (int level = 0; level <= 255; ++level)
        if (static_cast<double>(count[level]) > limit) {
            lo = level;
            break;
        }
    for (int level = 255; level >= 0; --level)
        if (static_cast<double>(count[level]) > limit) {
            hi = level;
            break;
        }
}

// Summed-area table: entry (Y, X) holds the sum of rows 0..Y-1, columns 0..X-1.
template <class Sum, class Value>
std::vector<Sum> integral(int width, int height, Value value)
{
    const size_t stride = static_cast<size_t>(width) + 1;
    std::vector<Sum> table(stride * (static_cast<size_t>(height) + 1), 0);
    for (int y = 0; y < height; ++y) {
        Sum rowSum = 0;
        Sum* above = &table[static_cast<size_t>(y) * stride];
        Sum* out = above + stride;
        for (int x = 0; x < width; ++x) {
            rowSum += value(x, y);
            out[x + 1] = above[x + 1] + rowSum;
        }
    }
    return table;
}

template <class Sum>
Sum windowSum(const std::vector<Sum>& table, int width, int x0, int y0, int x1, int y1)
{
    const size_t stride = static_cast<size_t>(width) + 1;
    return table[static_cast<size_t>(y1) * stride + x1] - table[static_cast<size_t>(y0) * stride + x1]
           - table[static_cast<size_t>(y1) * stride + x0] + table[static_cast<size_t>(y0) * stride + x0];
}

// The paper's level around each pixel of the half-resolution grid: the mean
// of the pixels of the window (n x n, centred) that are no darker than the
// window's mean, never below that mean. The mean of the whole window takes
// in the ink too: amid dense small type it lies well below the paper, and a
// threshold measured from it cut a soft-edged stroke inside its true edge,
// thin strokes breaking and hairlines going, while the same letters in a
// sparse line kept their width. Measured from the paper, a blurred edge is
// cut where it crosses halfway to the ink whatever the density around it.
// 0 when memory runs out.
int estimatePaper(uint8_t** gray, uint8_t** mean, int width, int height, int n, uint8_t** paper)
{
    const int halfWidth = (width + 1) / 2;
    const int halfHeight = (height + 1) / 2;
    // Each is written whole before it is read.
    MatrixHolder<uint8_t> lightGrey(halfHeight, halfWidth, Uncleared{}), lightShare(halfHeight, halfWidth, Uncleared{});
    MatrixHolder<uint8_t> share(halfHeight, halfWidth, Uncleared{});
    if (!lightGrey || !lightShare || !share)
        return 0;
    for (int Y = 0; Y < halfHeight; ++Y) {
        const uint8_t* g = gray[2 * Y];
        const uint8_t* m = mean[2 * Y];
        uint8_t* lg = lightGrey.get()[Y];
        uint8_t* ls = lightShare.get()[Y];
        for (int X = 0; X < halfWidth; ++X) {
            const bool light = g[2 * X] >= m[2 * X];
            lg[X] = light ? g[2 * X] : 0;
            ls[X] = light ? 255 : 0;
        }
    }
    const int window = (n / 2) | 1;
    if (!SmoothBySimpleBlur(lightGrey.get(), halfWidth, halfHeight, window, window, paper)
        || !SmoothBySimpleBlur(lightShare.get(), halfWidth, halfHeight, window, window, share.get()))
        return 0;
    PaperOfLightPixels(mean, share.get(), width, height, paper);
    return 1;
}

// Share of the grid's pixels (those not lighter than the paper), in
// hundredths of a percent, that are at least as deep below the paper as the
// stroke level: the darkest of the ink.
constexpr long long kStrokeShareBasisPoints = 100;
// ... but never more than this share, in percent, of the pixels darker than
// the paper: on a page of a few lines the page's hundredth is more than all
// its ink, and reached into the paper. A quarter leaves pages of ordinary
// text as the page's hundredth measures them (a tenth already did not).
constexpr long long kStrokeShareOfInkPercent = 25;

// How deep the ink lies below the paper: the deepest level that the darkest
// hundredth of the half-resolution grid's pixels reach, or the darkest
// quarter of those darker than the paper when that is fewer; 0 when none is
// darker than the paper. Measured from the page alone, the paper of a
// nearly blank page made the hundredth itself, the depth came out nil, and
// every pixel a shade below the paper went black, near letters joining.
int strokeLevelAbovePaper(uint8_t** gray, uint8_t** paper, int width, int height)
{
    std::array<long long, 256> count{};
    const long long all = CountDepthsBelowPaper(gray, paper, width, height, count.data());
    const long long darker = all - count[0];
    // Scaled by 10000 (basis points of the page, percent of the ink times 100).
    const long long wanted = std::min(all * kStrokeShareBasisPoints, darker * kStrokeShareOfInkPercent * 100);
    long long atOrAbove = 0;
    for (int level = 255; level > 0; --level) {
        atOrAbove += count[static_cast<size_t>(level)];
        if (atOrAbove * 10000 > wanted)
            return level;
    }
    return 0;
}

// Marks in the output while cut strokes are bridged: pixels faint enough to
// bridge, and those decided to be inked (decided on the output as it was).
constexpr uint8_t kInk = 0, kPaper = 255, kFaint = 128, kBridged = 64;

// The first pixel of the row from x on, short of end, that is neither ink
// nor paper (faint or bridged); end when there is none. Faint pixels are
// few: the row is searched for them 16 pixels at a time.
int nextMarked(const uint8_t* row, int x, int end)
{
#if defined(__SSE2__)
    constexpr int kComparedPixels = 16;
    constexpr unsigned kAllPlain = (1u << kComparedPixels) - 1;
    const __m128i ink = _mm_set1_epi8(static_cast<char>(kInk)), paper = _mm_set1_epi8(static_cast<char>(kPaper));
    for (; x + kComparedPixels <= end; x += kComparedPixels) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const auto plain =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, ink), _mm_cmpeq_epi8(v, paper))));
        if (plain != kAllPlain)
            return x + std::countr_zero(~plain);
    }
#endif
    for (; x < end; ++x)
        if (row[x] != kInk && row[x] != kPaper)
            return x;
    return end;
}

} // namespace

void cutRowFromPaper(const uint8_t* grey, const uint8_t* halfPaper, int width, int least, int bridgeDepth, uint8_t* out)
{
    int x = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time: each one's depth below its paper, 0 for a
    // pixel at or above it (the bounds are at least 1, so such a pixel is
    // paper either way), compared with the bounds as unsigned bytes; a bound
    // past the deepest a byte holds is met by none.
    static_assert(kInk == 0, "ink is what the lanes cleared leave");
    constexpr int kPixelsAtOnce = 16, kDeepestByte = 255;
    const bool inkMet = least <= kDeepestByte;
    const bool faintMet = bridgeDepth > 0 && bridgeDepth <= kDeepestByte;
    const __m128i inkBound = _mm_set1_epi8(static_cast<char>(inkMet ? least : kDeepestByte));
    const __m128i faintBound = _mm_set1_epi8(static_cast<char>(faintMet ? bridgeDepth : kDeepestByte));
    const __m128i none = _mm_setzero_si128();
    const __m128i paper = _mm_set1_epi8(static_cast<char>(kPaper));
    const __m128i paperToFaint = _mm_set1_epi8(static_cast<char>(kPaper ^ kFaint));
    auto atLeast = [](__m128i depth, __m128i bound) { return _mm_cmpeq_epi8(_mm_max_epu8(depth, bound), depth); };
    for (; x + kPixelsAtOnce <= width; x += kPixelsAtOnce) {
        // The paper of each sample spread to its two pixels.
        const __m128i half = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(halfPaper + x / 2));
        const __m128i depth =
            _mm_subs_epu8(_mm_unpacklo_epi8(half, half), _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x)));
        const __m128i ink = inkMet ? atLeast(depth, inkBound) : none;
        const __m128i faint = faintMet ? atLeast(depth, faintBound) : none;
        const __m128i level = _mm_xor_si128(paper, _mm_and_si128(faint, paperToFaint));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_andnot_si128(ink, level));
    }
#endif
    for (; x < width; ++x) {
        const int d = static_cast<int>(halfPaper[x >> 1]) - static_cast<int>(grey[x]);
        out[x] = d >= least ? kInk : bridgeDepth > 0 && d >= bridgeDepth ? kFaint : kPaper;
    }
}

// Marking a pixel bridged changes no other pixel's decision: a bridged
// pixel is as faint as before and not ink.
void bridgeCutStrokes(uint8_t** out, int width, int height)
{
    auto ink = [out](int x, int y) { return out[y][x] == kInk; };
    auto faint = [out](int x, int y) { return out[y][x] == kFaint || out[y][x] == kBridged; };
    for (int y = 1; y < height - 1; ++y)
        for (int x = nextMarked(out[y], 1, width - 1); x < width - 1; x = nextMarked(out[y], x + 1, width - 1)) {
            if (!faint(x, y))
                continue;
            const bool left = ink(x - 1, y), right = ink(x + 1, y), up = ink(x, y - 1), down = ink(x, y + 1);
            if ((left && right && (up || down)) || (up && down && (left || right)))
                continue;  // a notch
            const bool across = (left && right) || (up && down) || (ink(x - 1, y - 1) && ink(x + 1, y + 1)) ||
                                (ink(x + 1, y - 1) && ink(x - 1, y + 1));
            if (across)
                out[y][x] = kBridged;
        }
    for (int y = 0; y < height; ++y) {
        uint8_t* const row = out[y];
        int x = 0;
#if defined(__SSE2__)
        // Sixteen at a time, those without a faint pixel left as they are:
        // faint ones turn paper, bridged ones ink (every bit cleared).
        static_assert(kInk == 0, "ink is what the lanes cleared leave");
        constexpr int kPixelsAtOnce = 16;
        const __m128i faintLanes = _mm_set1_epi8(static_cast<char>(kFaint));
        const __m128i bridgedLanes = _mm_set1_epi8(static_cast<char>(kBridged));
        const __m128i paperLanes = _mm_set1_epi8(static_cast<char>(kPaper));
        for (; x + kPixelsAtOnce <= width; x += kPixelsAtOnce) {
            auto* at = reinterpret_cast<__m128i*>(row + x);
            const __m128i v = _mm_loadu_si128(at);
            const __m128i faintOnes = _mm_cmpeq_epi8(v, faintLanes);
            const __m128i decided = _mm_or_si128(faintOnes, _mm_cmpeq_epi8(v, bridgedLanes));
            if (_mm_movemask_epi8(decided) == 0)
                continue;
            _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(decided, v), _mm_and_si128(faintOnes, paperLanes)));
        }
#endif
        for (x = nextMarked(row, x, width); x < width; x = nextMarked(row, x + 1, width))
            if (row[x] == kFaint || row[x] == kBridged)
                row[x] = row[x] == kBridged ? kInk : kPaper;
    }
}

namespace {

// The black and white of a page of ordinary dark ink (the rule of the
// pixel loop below for it): a pixel is ink when it lies at least
// `paperThreshold` below the paper around it, and below it at all, except in
// large objects, which keep the window's mean and the analysis's threshold.
// Decided a row at a time (cutRowFromPaper); the few pixels of large objects
// are decided first, since `out` may be the grey page itself.
void cutFromPaper(uint8_t** gray, uint8_t** bg, uint8_t** paper, uint8_t** threshold, uint8_t** category, int width,
                  int height, int n, int paperThreshold, int bridgeDepth, uint8_t** out)
{
    // "At least the threshold and above zero" as one bound; no pixel lies
    // more than 255 below its paper.
    constexpr int kDeepest = 255;
    const int least = std::clamp(paperThreshold, 1, kDeepest + 1);
    const int halfWidth = (width + 1) / 2;
    std::vector<int> largeAt;
    std::vector<uint8_t> largeOut;
    for (int y = 0; y < height; ++y) {
        const uint8_t* g = gray[y];
        const uint8_t* t = threshold[y >> 1];
        const uint8_t* c = category[y >> 1];
        uint8_t* o = out[y];
        largeAt.clear();
        largeOut.clear();
        // Large objects are few: found by a byte search of the row.
        for (const uint8_t* at = c; (at = static_cast<const uint8_t*>(
                                         std::memchr(at, AT_CATEGORY_LARGE, static_cast<size_t>(c + halfWidth - at))));
             ++at) {
            const int X = static_cast<int>(at - c);
            for (int x = 2 * X; x < std::min(2 * X + 2, width); ++x) {
                const int d = GetGlobalMean(bg, width, height, x, y, n, n, 1) - g[x];
                largeAt.push_back(x);
                largeOut.push_back(d >= t[X] && d > 0 ? kInk : kPaper);
            }
        }
        cutRowFromPaper(g, paper[y >> 1], width, least, bridgeDepth, o);
        for (size_t i = 0; i < largeAt.size(); ++i)
            o[largeAt[i]] = largeOut[i];
    }
}

// Whether any cell of the analysis is a large object.
bool anyLarge(uint8_t** category, int halfWidth, int halfHeight)
{
    for (int Y = 0; Y < halfHeight; ++Y)
        if (std::memchr(category[Y], AT_CATEGORY_LARGE, static_cast<size_t>(halfWidth)))
            return true;
    return false;
}

} // namespace

} // namespace binarizer

using namespace binarizer;

extern "C" {

void SetGreyPageScript(int script)
{
    greyPageScript = script >= BIN_SCRIPT_UNKNOWN && script <= BIN_SCRIPT_KOREAN ? script : BIN_SCRIPT_UNKNOWN;
}

int GetGreyPageScript(void) { return greyPageScript; }

int SetQuadeParameter(const int32_t* values)
{
    if (!values)
        return 0;
    bProcessInvertImage = values[0];
    bAccordingToNoise = values[1];
    bExportDifference = values[2];
    bExportBoldImage = values[3];
    ExportContent = values[4];
    return 1;
}

void GetQuadeInformation(void* buffer)
{
    if (buffer)
        std::memcpy(buffer, &AT_QuadeInfo, sizeof AT_QuadeInfo);
}

int QuadeAdaptiveThresholdForWebcam(uint8_t** gray, int width, int height, WebcamParam* param, uint8_t** out)
{
    if (!gray || !out || !param || width <= 0 || height <= 0)
        return 0;
    const int r = std::max(param->nResolution, 300);
    const int n = (r / 5) | 1;
    param->nWindow = n;

    // Each is written whole before it is read: the background's pixels off
    // the even samples only when they are read (the whole blur below), the
    // threshold and category images by the analysis.
    MatrixHolder<uint8_t> background(height, width, Uncleared{});
    const int halfWidth = (width + 1) / 2;
    const int halfHeight = (height + 1) / 2;
    MatrixHolder<int16_t> diff(halfHeight, halfWidth, Uncleared{});
    MatrixHolder<uint8_t> threshold(halfHeight, halfWidth, Uncleared{});
    MatrixHolder<uint8_t> category(halfHeight, halfWidth, Uncleared{});
    if (!background || !diff || !threshold || !category) {
        ErrorMessage("Not enough memory for adaptive thresholding. (%d x %d)", width, height);
        return 0;
    }
    uint8_t** bg = background.get();
    const bool invert = bProcessInvertImage != 0;
    const bool bold = bExportBoldImage != 0;
    // Ordinary dark ink is cut from the paper around it, where a soft edge
    // crosses halfway to the ink; large objects, and light ink on a dark
    // ground, keep the rule of the window's mean.
    const bool fromPaper = ExportContent == 1 && !invert && !bold;
    // Cut from the paper, the page's mean is read only at the samples of the
    // half-resolution grid, unless large objects are found (below).
    const bool samplesOnly = fromPaper && !bExportDifference;
    if (samplesOnly)
        SmoothEvenSamples(gray, width, height, n, bg);
    else
        SmoothBySimpleBlur(gray, width, height, n, n, bg);
    MatrixHolder<uint8_t> paperLevel(halfHeight, halfWidth, Uncleared{});
    if (!paperLevel || !estimatePaper(gray, bg, width, height, n, paperLevel.get())) {
        ErrorMessage("Not enough memory for adaptive thresholding. (%d x %d)", width, height);
        return 0;
    }
    uint8_t** paper = paperLevel.get();

    for (int Y = 0; Y < halfHeight; ++Y) {
        const uint8_t* b = bg[2 * Y];
        const uint8_t* g = gray[2 * Y];
        int16_t* d = diff.get()[Y];
        for (int X = 0; X < halfWidth; ++X)
            d[X] = static_cast<int16_t>(b[2 * X] - g[2 * X]);
    }
    if (!AdaptiveThresholding(diff.get(), halfWidth, halfHeight, r / 2, threshold.get(), category.get())) {
        ErrorMessage("Not enough memory for adaptive thresholding. (%d x %d)", width, height);
        return 0;
    }

    // A large object keeps the window's mean, read around its pixels
    // anywhere on the page.
    if (samplesOnly && anyLarge(category.get(), halfWidth, halfHeight))
        SmoothBySimpleBlur(gray, width, height, n, n, bg);

    if (bExportDifference) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out[y][x] = static_cast<uint8_t>(std::max(0, bg[y][x] - gray[y][x]));
        return 1;
    }

    const int strokeDepth = strokeLevelAbovePaper(gray, paper, width, height);
    const int paperThreshold = std::max(AT_QuadeInfo.T, strokeDepth * strokeEdgePercent() / 100);
    // Pixels of ordinary ink this deep below the paper but short of the cut
    // may bridge a cut stroke (none when the script asks for no bridging).
    const int bridgeDepth = fromPaper && strokeBridgePercent() > 0
                                ? std::max(1, strokeDepth * strokeBridgePercent() / 100)
                                : 0;
    if (fromPaper) {
        cutFromPaper(gray, bg, paper, threshold.get(), category.get(), width, height, n, paperThreshold, bridgeDepth,
                     out);
        if (bridgeDepth > 0)
            bridgeCutStrokes(out, width, height);
        Despeckle(out, width, height);
        return 1;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* g = gray[y];
        const uint8_t* b = bg[y];
        const uint8_t* p = paper[y >> 1];
        const uint8_t* t = threshold.get()[y >> 1];
        const uint8_t* c = category.get()[y >> 1];
        uint8_t* o = out[y];
        for (int x = 0; x < width; ++x) {
            const bool large = c[x >> 1] == AT_CATEGORY_LARGE;
            const bool ordinary = fromPaper && !large;
            int base = large ? GetGlobalMean(bg, width, height, x, y, n, n, 1) : ordinary ? p[x >> 1] : b[x];
            const int level = ordinary ? paperThreshold : t[x >> 1];
            int d = base - g[x];
            if (invert)
                d = -d;
            if (bold)
                d = std::abs(d);
            // A pixel no darker than its background is ground even when the
            // analysis found no threshold at all (T = 0 on a uniform page).
            o[x] = d >= level && d > 0 ? kInk : kPaper;
        }
    }
    Despeckle(out, width, height);
    return 1;
}

int QuadeAutoThresholdForWebcam(uint8_t** gray, int width, int height, const WebcamParam* param, uint8_t** out)
{
    if (!gray || !out || width <= 0 || height <= 0)
        return 0;
    int lo = 0, hi = 255;
    searchMaxMinEx(gray, width, height, lo, hi);
    const int range = std::max(hi - lo, 128);
    const int n = param ? param->nWindow : oddWindow(std::min(width, height) * 0.1);
    const int k = param ? param->nMargin : 20;
    const int offset = range * k / 256;

    MatrixHolder<uint8_t> background(height, width);
    if (!background || !SmoothBySimpleBlur(gray, width, height, n, n, background.get()))
        return 0;
    // White when grey - background > -offset; indexed by grey - background + 255.
    std::array<uint8_t, 768> decision{};
    for (int i = 0; i < 768; ++i)
        decision[i] = i - 255 > -offset ? 255 : 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* g = gray[y];
        const uint8_t* b = background.get()[y];
        uint8_t* o = out[y];
        for (int x = 0; x < width; ++x)
            o[x] = decision[g[x] - b[x] + 255];
    }
    return 1;
}

int QuadeAutoThresholdForScanner(uint8_t** gray, int width, int height, const ScannerParam* param, uint8_t** out)
{
    if (!gray || !out || width <= 0 || height <= 0)
        return 0;
    if (!param)
        param = &kScannerDefaults;
    for (int y = 0; y < height; ++y)
        std::memset(out[y], 255, static_cast<size_t>(width));
    int paper = -1, ink = -1;
    searchMaxMin(gray, width, height, paper, ink);
    const int side = std::min(width, height);
    const int s = oddWindow(side * static_cast<double>(param->fSmallWindow));
    const int L = oddWindow(side * static_cast<double>(param->fLargeWindow));

    // Window sums in constant time: the grey sums, and the count of pixels
    // darker than ink + 30 that checkNeighbour asks for.
    const auto sums = integral<int64_t>(width, height, [&](int x, int y) { return static_cast<int64_t>(gray[y][x]); });
    const int darkLimit = ink + 30;
    const auto dark = integral<int32_t>(width, height, [&](int x, int y) { return gray[y][x] < darkLimit ? 1 : 0; });
    auto windowMean = [&](int x, int y, int h) {
        int x0 = std::max(x - h, 0), x1 = std::min(x + h, width);
        int y0 = std::max(y - h, 0), y1 = std::min(y + h, height);
        double count = static_cast<double>(x1 - x0) * (y1 - y0);
        return static_cast<double>(windowSum(sums, width, x0, y0, x1, y1)) / count;
    };
    auto checkNeighbour = [&](int x, int y) {
        int x0 = std::max(x - 5, 0), x1 = std::min(x + 5, width);
        int y0 = std::max(y - 5, 0), y1 = std::min(y + 5, height);
        return windowSum(dark, width, x0, y0, x1, y1) > 10;
    };

    for (int y = 1; y < height - 1; ++y) {
        const uint8_t* row = gray[y];
        uint8_t* o = out[y];
        for (int x = 1; x < width - 1; ++x) {
            const int g = row[x];
            if (g >= 0.7 * paper) {
                o[x] = 255;
                continue;
            }
            if (g - ink < 30) {
                o[x] = 0;
                continue;
            }
            double threshold;
            if (checkNeighbour(x, y)) {
                double m = windowMean(x, y, s);
                threshold = static_cast<int>(m - param->nNearStroke * m / paper);
            } else {
                double m = windowMean(x, y, L);
                threshold = static_cast<int>(m - param->nElsewhere * static_cast<double>(g) / paper);
            }
            o[x] = g < threshold ? 0 : 255;
        }
    }
    return 1;
}

int AutoThresholdByQuadeMathod(PAGEIMG* page, int /*clearFlag*/, TF_COORD* /*windows*/, int /*windowCount*/,
                               int method)
{
    if (!page)
        return 1;
    const int width = page->wWidth;
    const int height = page->wHeight;
    const int resolution = std::max(static_cast<int>(page->wXReso), 300);
    // The adaptive method decides each pixel from its own grey level and
    // the background around it, so its black and white goes over the grey
    // page; the others keep the grey page whole and write beside it.
    const bool inPlace = method == BIN_METHOD_ADAPTIVE_WEBCAM;
    MatrixHolder<uint8_t> gray(height, width);
    MatrixHolder<uint8_t> own(inPlace ? 0 : height, width);
    MatrixHolder<uint8_t>& out = inPlace ? gray : own;
    if (!gray || !out) {
        ErrorMessage("Not enough memory for the grey page. (%d x %d)", width, height);
        return 1;
    }
    PrepareGrayImage(page, gray.get());
    ShowPercent(10, 100, 0);

    int done = 0;
    if (method == BIN_METHOD_WEBCAM) {
        webcamParam.nWindow = oddWindow(std::min(width, height) * 0.1);
        webcamParam.nMargin = 20;
        done = QuadeAutoThresholdForWebcam(gray.get(), width, height, &webcamParam, out.get());
    } else if (method == BIN_METHOD_ADAPTIVE_WEBCAM) {
        webcamParam.nResolution = resolution;
        done = QuadeAdaptiveThresholdForWebcam(gray.get(), width, height, &webcamParam, out.get());
    } else if (method == BIN_METHOD_SCANNER) {
        scannerParam = kScannerDefaults;
        done = QuadeAutoThresholdForScanner(gray.get(), width, height, &scannerParam, out.get());
    }
    ShowPercent(80, 100, 0);
    // A method that could not run leaves the binary bank as it was.
    if (done)
        TransferGrayBufferToBinaryBank(page, out.get(), nullptr, 1);
    ShowPercent(99, 100, 0);
    return 1;
}

} // extern "C"
