// Profile search for the skew of a one-bit page.
//
// Only edge pixels take part: a black pixel with white above or below it
// (the foot or the top of a stroke) for rows, with white on its left or right
// for columns; the page may still lie on its side or upside down. Along a
// level line of text the feet of most letters share the baseline and their
// tops the x-height, so the profile of these edges sheared by the right angle
// has tall peaks; sheared by a wrong one the peaks smear over the
// neighbouring rows. The sharpness is the sum of
// the squared counts, searched first in steps of a twentieth of a degree,
// then of a hundredth around the best, whose top is placed between the
// hundredths by a parabola fitted over them.
#include "libs/glyphon/api/ProfileSkew.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/api/BitRowWords.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <span>
#include <vector>

namespace {

// How far from the word measurement the search looks, and its steps.
constexpr double kSearchDegrees = OCR_PROFILE_SKEW_REACH_DEGREES;
constexpr double kCoarseStep = 0.05;
constexpr double kFineStep = 0.01;
// The best sharpness must stand this far above the mean over the search for
// the page to count as showing lines in that direction: a page of text gains
// two to three times, the same page across its lines, a picture or a page of
// noise a few percent up to a fifth.
constexpr double kLeastSharpening = 1.5;
// At most this many edge pixels are used (evenly spaced), bounding the time on
// a large or noisy page.
constexpr size_t kMostPoints = 400000;
constexpr double kPi = 3.14159265358979323846;
// The widest glance taken (the profile's bins stay within the page's
// extent times the tangent's reach).
constexpr double kMostGlanceDegrees = 45.0;

using Point = glyphon::EdgePixel;

struct Search {
    double degrees = 0, sharpening = 0;
};

// The sharpest of the profiles tried along a search, and how far its
// sharpness stands above their mean.
class SharpestTilt {
public:
    void take(double degrees, double sharpness)
    {
        total_ += sharpness;
        ++tried_;
        if (sharpness > top_) {
            top_ = sharpness;
            best_.degrees = degrees;
        }
    }
    Search found() const
    {
        Search out = best_;
        out.sharpening = total_ > 0 ? top_ * tried_ / total_ : 0;
        return out;
    }

private:
    Search best_;
    double top_ = -1, total_ = 0;
    int tried_ = 0;
};

// Edge pixels as the profile takes them: for rows v = y - x t, `along` the
// y and `across` the x of each pixel; for columns v = x + y t, `along` the x
// and `across` the y. Held as floating-point numbers, converted once for
// every angle tried.
struct Edges {
    std::vector<float> along, across;
};

Edges edgesOf(const std::vector<Point>& points, bool rows, size_t stride = 1)
{
    Edges e;
    e.along.reserve(points.size() / stride + 1);
    e.across.reserve(points.size() / stride + 1);
    for (size_t i = 0; i < points.size(); i += stride) {
        e.along.push_back(static_cast<float>(rows ? points[i].y : points[i].x));
        e.across.push_back(static_cast<float>(rows ? points[i].x : points[i].y));
    }
    return e;
}

// Four pixels placed at once, in the same single-precision steps as one.
using FourFloats = float __attribute__((vector_size(16)));
using FourInts = int32_t __attribute__((vector_size(16)));
constexpr size_t kLanes = 4;
// Bins are counted up to this many: their positions are then exact in
// single precision.
constexpr size_t kMostExactBins = size_t{1} << 24;
// Whole numbers below this are exact in double precision.
constexpr double kExactDoubleWholes = 9007199254740992.0;  // 2^53

// Sharpness of the profile along v = y - x t for rows, v = x + y t for
// columns (t the tangent of the angle).
template <bool kRows>
double sharpnessAlong(const Edges& edges, double degrees, int extent, std::vector<int32_t>& bins)
{
    return glyphon::profileSharpness(edges.along, edges.across, kRows, degrees, extent, bins);
}

double sharpness(const Edges& edges, bool rows, double degrees, int extent, std::vector<int32_t>& bins)
{
    return rows ? sharpnessAlong<true>(edges, degrees, extent, bins)
                : sharpnessAlong<false>(edges, degrees, extent, bins);
}

// The coarse search runs on every fourth edge pixel of a large page (the
// profile keeps its shape), the fine one on all of them.
constexpr size_t kCoarseThinning = 4;
constexpr size_t kLeastThinned = 40000;

// A direction's edges as the searches take them: all of them, and the
// thinned ones the coarse search takes on a large page (else empty).
struct SearchEdges {
    Edges all, thinned;
    const Edges& coarse() const { return thinned.along.empty() ? all : thinned; }
};

SearchEdges searchEdgesOf(const std::vector<Point>& points, bool rows)
{
    SearchEdges e;
    e.all = edgesOf(points, rows);
    if (points.size() >= kLeastThinned)
        e.thinned = edgesOf(points, rows, kCoarseThinning);
    return e;
}

// The coarse sharpness of a page's edges by the tangent it was measured at
// (the one thing of the angle it depends on), for the searches around other
// tilts of the same page, whose coarse steps meet where their reaches overlap.
using CoarseTaken = std::map<std::pair<bool, uint32_t>, double>;

// The best angle in coarse steps within the reach of `coarse`, and how far
// its sharpness stands above the mean of all tried.
Search coarseSearch(const SearchEdges& edges, bool rows, double coarse, int extent, std::vector<int32_t>& bins,
                    CoarseTaken& taken)
{
    SharpestTilt sharpest;
    const int steps = static_cast<int>(std::lround(kSearchDegrees / kCoarseStep));
    for (int i = -steps; i <= steps; ++i) {
        const double a = coarse + i * kCoarseStep;
        const auto key = std::make_pair(rows, std::bit_cast<uint32_t>(static_cast<float>(std::tan(a * kPi / 180.0))));
        const auto found = taken.find(key);
        const double s =
            found != taken.end() ? found->second : sharpness(edges.coarse(), rows, a, extent, bins);
        if (found == taken.end())
            taken.emplace(key, s);
        sharpest.take(a, s);
    }
    return sharpest.found();
}

// The fine steps either side of the middle of the window a parabola is
// fitted over, and how often the window may move to the top of its fit.
constexpr int kFineHalfWindow = 8;
constexpr int kMostWindowMoves = 2;
// A fit this many steps or fewer off its window's middle is taken as it
// stands: the window holds the hump's top on both sides.
constexpr double kSettledSteps = 1.0;
// The window's middle stays within a coarse step of the coarse best, which
// lies within half a coarse step of the sharpest angle.
constexpr int kMostMiddleSteps = static_cast<int>(kCoarseStep / kFineStep + 0.5);
// So the fine search's answer lies at most this far from the coarse best.
constexpr double kFineReach = (kMostMiddleSteps + kFineHalfWindow) * kFineStep;

// Where the least-squares parabola through the sharpness of the fine steps
// `first` ... `first` + count - 1 peaks, in steps; nullopt where it opens
// upwards or lies flat (no peak to take).
std::optional<double> parabolaTop(std::span<const double> sharpness, int first)
{
    // The steps are measured from the window's middle, so the sums of their
    // odd powers vanish and the three equations part.
    const double middle = first + (static_cast<double>(sharpness.size()) - 1) / 2;
    double n = 0, sx2 = 0, sx4 = 0, sy = 0, sxy = 0, sx2y = 0;
    for (size_t i = 0; i < sharpness.size(); ++i) {
        const double x = first + static_cast<double>(i) - middle, x2 = x * x, y = sharpness[i];
        n += 1;
        sx2 += x2;
        sx4 += x2 * x2;
        sy += y;
        sxy += x * y;
        sx2y += x2 * y;
    }
    const double spread = n * sx4 - sx2 * sx2;
    if (sx2 <= 0 || spread <= 0)
        return std::nullopt;
    const double slope = sxy / sx2;
    const double bend = (n * sx2y - sx2 * sy) / spread;
    if (!(bend < 0))
        return std::nullopt;
    return middle - slope / (2 * bend);
}

// The angle within kFineReach of `centre` where the profile is sharpest. On a page turned pixel by pixel the sharpness over fine steps is
// a broad hump with a notch or a spike near its top (the rows the turn's
// staircase puts each line's feet on come together or part by a pixel from
// one step to the next), so the highest step alone lies a step or two off
// the tilt; the top of the parabola fitted over the hump lies within a small
// part of a step. The window moves onto that top when its fit lies off its
// middle, each step's sharpness counted once.
double fineSearch(const SearchEdges& edges, bool rows, double centre, int extent, std::vector<int32_t>& bins)
{
    std::map<int, double> taken;
    auto sharpnessAt = [&](int step) {
        const auto found = taken.find(step);
        if (found != taken.end())
            return found->second;
        const double s = sharpness(edges.all, rows, centre + step * kFineStep, extent, bins);
        taken.emplace(step, s);
        return s;
    };
    std::vector<double> window(2 * kFineHalfWindow + 1);
    int middle = 0;
    std::optional<double> top;
    for (int move = 0; move <= kMostWindowMoves; ++move) {
        for (int i = 0; i < static_cast<int>(window.size()); ++i)
            window[static_cast<size_t>(i)] = sharpnessAt(middle - kFineHalfWindow + i);
        top = parabolaTop(window, middle - kFineHalfWindow);
        if (!top || std::abs(*top - middle) <= kSettledSteps)
            break;
        const int next = static_cast<int>(std::lround(
            std::clamp(*top, static_cast<double>(-kMostMiddleSteps), static_cast<double>(kMostMiddleSteps))));
        if (next == middle || move == kMostWindowMoves)
            break;
        middle = next;
    }
    // The top is taken only inside the steps measured; else the sharpest step.
    const int lowest = taken.begin()->first, highest = taken.rbegin()->first;
    if (top && *top >= lowest && *top <= highest)
        return centre + *top * kFineStep;
    const auto best = std::max_element(taken.begin(), taken.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return centre + best->first * kFineStep;
}

// The edge pixels of a page, with the page's bits they were collected from:
// the deskew service searches one page around several tilts in turn, and the
// edges of the same bits are the same.
struct KeptEdges {
    int width = 0, height = 0, rowBytes = 0;
    std::vector<uint8_t> bits;
    std::vector<Point> feet, sides;  // edges across rows, across columns
    // The same as the searches take them, made once for all searches.
    SearchEdges feetSearched, sidesSearched;
    CoarseTaken coarseTaken;
};
KeptEdges kept;

// The page's rows, one after another; false when a row cannot be read.
bool readBits(const PAGEIMG& image, std::vector<uint8_t>& bits)
{
    const size_t rowBytes = image.wWidthByte;
    bits.resize(rowBytes * image.wHeight);
    for (int y = 0; y < image.wHeight; ++y) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(image.nBinHandle, y, nullptr, 1));
        if (!row)
            return false;
        std::copy(row, row + rowBytes, bits.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(y)));
    }
    return true;
}

void collectEdges(KeptEdges& page)
{
    glyphon::profileEdgesOf(page.bits, static_cast<size_t>(page.rowBytes), page.width, page.height, page.feet,
                            page.sides);
    auto thin = [](std::vector<Point>& points) {
        if (points.size() <= kMostPoints)
            return;
        const size_t stride = (points.size() + kMostPoints - 1) / kMostPoints;
        size_t kept = 0;
        for (size_t i = 0; i < points.size(); i += stride)
            points[kept++] = points[i];
        points.resize(kept);
    };
    thin(page.feet);
    thin(page.sides);
    page.feetSearched = searchEdgesOf(page.feet, true);
    page.sidesSearched = searchEdgesOf(page.sides, false);
    page.coarseTaken.clear();
}

// The page's edges in `kept`, collected afresh unless they are of the same
// bits; false when the page cannot be read or has no edges across its rows.
bool keepEdgesOf(const PAGEIMG* image)
{
    if (!image || image->nBinHandle <= 0 || image->wWidth == 0 || image->wHeight == 0 || image->wWidthByte == 0 ||
        image->wWidth > 8 * image->wWidthByte)
        return false;
    const int width = image->wWidth, height = image->wHeight;
    std::vector<uint8_t> bits;
    if (!readBits(*image, bits))
        return false;
    if (kept.width != width || kept.height != height || kept.rowBytes != image->wWidthByte || kept.bits != bits) {
        kept.width = width;
        kept.height = height;
        kept.rowBytes = image->wWidthByte;
        kept.bits = std::move(bits);
        collectEdges(kept);
    }
    return !kept.feet.empty();
}

// The search of OCR_RefineSkewByProfileWithin. The direction is chosen by
// the coarse searches alone, so only its fine search is made, and only
// where its answer may still lie within `mostOffset` of the estimate.
int refineWithin(const PAGEIMG* image, float coarseDegrees, double mostOffset, float* degrees)
{
    if (!degrees || !std::isfinite(coarseDegrees) || !keepEdgesOf(image))
        return 0;
    const int extent = std::max<int>(image->wWidth, image->wHeight);
    std::vector<int32_t> bins;
    const Search rows = coarseSearch(kept.feetSearched, true, coarseDegrees, extent, bins, kept.coarseTaken);
    const Search columns = coarseSearch(kept.sidesSearched, false, coarseDegrees, extent, bins, kept.coarseTaken);
    const bool byRows = rows.sharpening >= columns.sharpening;
    const Search& best = byRows ? rows : columns;
    if (best.sharpening < kLeastSharpening)
        return 0;
    // The fine search moves the coarse best by at most its reach (and the
    // rounding of its steps): from further out no answer comes within.
    constexpr double kStepsRounding = 1e-6;
    if (std::abs(best.degrees - coarseDegrees) > mostOffset + kFineReach + kStepsRounding)
        return 0;
    *degrees = static_cast<float>(
        fineSearch(byRows ? kept.feetSearched : kept.sidesSearched, byRows, best.degrees, extent, bins));
    return 1;
}

// The glance over a wide range: at most this many edge pixels (evenly
// spaced) in steps of kGlanceStep. Off the tilt by a step's half, the feet
// of a line 2,500 pixels long spread over 5 or 6 rows, while a degree off
// they spread over a line's pitch and the profile lies flat: the sharpest
// step lies within a step of the tilt, at a twentieth of the coarse
// search's work over the same range.
constexpr size_t kGlancePoints = 10000;
constexpr double kGlanceStep = 0.25;

// The sharpest step of a glance along one direction, and how far its
// sharpness stands above the glance's mean.
Search glanceAlong(const std::vector<Point>& points, bool rows, double mostDegrees, int extent,
                   std::vector<int32_t>& bins)
{
    const Edges edges = edgesOf(points, rows, std::max<size_t>(1, (points.size() + kGlancePoints - 1) / kGlancePoints));
    SharpestTilt sharpest;
    const int steps = static_cast<int>(std::floor(mostDegrees / kGlanceStep + 1e-9));
    for (int i = -steps; i <= steps; ++i) {
        const double a = i * kGlanceStep;
        sharpest.take(a, sharpness(edges, rows, a, extent, bins));
    }
    return sharpest.found();
}

}  // namespace

namespace glyphon {

void profileEdgesOf(std::span<const uint8_t> bits, size_t rowBytes, int width, int height, std::vector<EdgePixel>& feet,
                    std::vector<EdgePixel>& sides)
{
    feet.clear();
    sides.clear();
    if (width < 1 || height < 1 || rowBytes < (static_cast<size_t>(width) + 7) / 8 ||
        bits.size() < rowBytes * static_cast<size_t>(height))
        return;
    // The page's pixels 64 to a word, the leftmost in the top bit, those
    // past the width none: a word's edges are found at once.
    constexpr size_t kWordPixels = 64;
    const size_t words = (static_cast<size_t>(width) + kWordPixels - 1) / kWordPixels;
    std::vector<uint64_t> pixels(words * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = bits.data() + rowBytes * static_cast<size_t>(y);
        uint64_t* to = pixels.data() + words * static_cast<size_t>(y);
        wordsOfBitRow(from, rowBytes, to, words);
        if (const size_t tail = static_cast<size_t>(width) % kWordPixels)
            to[words - 1] &= ~uint64_t{0} << (kWordPixels - tail);
    }
    // Each set bit of `edges` (word i of row y) as a point, left to right.
    auto put = [&](std::vector<EdgePixel>& points, uint64_t edges, size_t i, int y) {
        for (; edges != 0; edges &= ~(uint64_t{1} << 63 >> std::countl_zero(edges)))
            points.push_back({static_cast<int32_t>(kWordPixels * i) + std::countl_zero(edges), y});
    };
    for (int y = 0; y < height; ++y) {
        // The first and last rows' black pixels are all feet.
        const bool first = y == 0, last = y + 1 >= height;
        const uint64_t* here = pixels.data() + words * static_cast<size_t>(y);
        const uint64_t* above = first ? nullptr : here - words;
        const uint64_t* below = last ? nullptr : here + words;
        for (size_t i = 0; i < words; ++i) {
            const uint64_t black = here[i];
            if (black == 0)
                continue;
            const uint64_t covered = above && below ? above[i] & below[i] : 0;
            // Beside each pixel, the page's first and last columns with
            // none beyond them.
            const uint64_t left = black >> 1 | (i > 0 ? here[i - 1] << 63 : 0);
            const uint64_t right = black << 1 | (i + 1 < words ? here[i + 1] >> 63 : 0);
            put(feet, black & ~covered, i, y);
            put(sides, black & ~(left & right), i, y);
        }
    }
}

double profileSharpness(std::span<const float> alongs, std::span<const float> acrosses, bool rows, double degrees,
                        int extent, std::vector<int32_t>& bins)
{
    const float t = static_cast<float>(std::tan(degrees * kPi / 180.0));
    const int reach = static_cast<int>(std::ceil(std::abs(t) * static_cast<float>(extent))) + 2;
    const size_t size = static_cast<size_t>(2 * reach + 2 * extent + 4);
    // One bin more than the profile's: it takes the pixels that fall past
    // its end and is left out of the sum.
    bins.assign(size + 1, 0);
    // Shifted by the reach so that every value is positive and truncation
    // rounds to the nearest bin.
    const float shift = static_cast<float>(reach) + 0.5f;
    const float past = static_cast<float>(std::min(size, kMostExactBins));
    auto binOf = [&](float along, float across) {
        const float v = (rows ? along - across * t : along + across * t) + shift;
        return static_cast<size_t>(std::max(v, 0.0f));
    };
    const size_t n = std::min(alongs.size(), acrosses.size());
    const float* along = alongs.data();
    const float* across = acrosses.data();
    int32_t* counts = bins.data();
    size_t i = 0;
    if (size <= kMostExactBins) {
        const FourFloats lanesT = {t, t, t, t}, lanesShift = {shift, shift, shift, shift};
        const FourFloats zero = {0, 0, 0, 0}, lanesPast = {past, past, past, past};
        for (; i + kLanes <= n; i += kLanes) {
            FourFloats a, c;
            std::memcpy(&a, along + i, sizeof a);
            std::memcpy(&c, across + i, sizeof c);
            FourFloats v = (rows ? a - c * lanesT : a + c * lanesT) + lanesShift;
            v = v > zero ? v : zero;
            v = v < lanesPast ? v : lanesPast;
            const FourInts at = __builtin_convertvector(v, FourInts);
            for (size_t lane = 0; lane < kLanes; ++lane)
                ++counts[at[lane]];
        }
    }
    for (; i < n; ++i) {
        const size_t at = binOf(along[i], across[i]);
        if (at < size)
            ++counts[at];
    }
    // The squared counts are whole numbers adding up to at most the square
    // of the pixels counted: below 2^53 every partial sum of them is exact in
    // double precision, and so is the same sum taken in whole numbers, with
    // no wait on the last addition at each bin.
    if (static_cast<double>(n) * static_cast<double>(n) < kExactDoubleWholes) {
        uint64_t whole = 0;
        for (size_t b = 0; b < size; ++b)
            whole += static_cast<uint64_t>(static_cast<uint32_t>(counts[b])) * static_cast<uint32_t>(counts[b]);
        return static_cast<double>(whole);
    }
    double sum = 0;
    for (size_t b = 0; b < size; ++b)
        sum += static_cast<double>(counts[b]) * counts[b];
    return sum;
}

}  // namespace glyphon

extern "C" int OCR_RefineSkewByProfile(const PAGEIMG* image, float coarseDegrees, float* degrees)
{
    // Every answer lies within the search's reach, a coarse step and the
    // fine search's reach.
    return refineWithin(image, coarseDegrees, kSearchDegrees + kCoarseStep + kFineReach, degrees);
}

extern "C" int OCR_RefineSkewByProfileWithin(const PAGEIMG* image, float coarseDegrees, float mostOffset,
                                             float* degrees)
{
    return refineWithin(image, coarseDegrees, mostOffset, degrees);
}

extern "C" int OCR_GlanceSkewByProfile(const PAGEIMG* image, float mostDegrees, float* degrees)
{
    if (!degrees || !std::isfinite(mostDegrees) || mostDegrees < 0 || mostDegrees > kMostGlanceDegrees ||
        !keepEdgesOf(image))
        return 0;
    const int extent = std::max<int>(image->wWidth, image->wHeight);
    std::vector<int32_t> bins;
    const Search rows = glanceAlong(kept.feet, true, mostDegrees, extent, bins);
    const Search columns = glanceAlong(kept.sides, false, mostDegrees, extent, bins);
    const Search& best = rows.sharpening >= columns.sharpening ? rows : columns;
    if (best.sharpening < kLeastSharpening)
        return 0;
    *degrees = static_cast<float>(best.degrees);
    return 1;
}

extern "C" void OCR_ReleaseProfileEdges(void) { kept = KeptEdges{}; }
