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
// then of a hundredth around the best.
#include "libs/glyphon/api/ProfileSkew.h"

#include "libs/glyphon/Kernel/MemBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

struct Point {
    int32_t x, y;
};

struct Search {
    double degrees = 0, sharpening = 0;
};

// Sharpness of the profile along v = y - x t for rows, v = x + y t for
// columns (t the tangent of the angle).
double sharpness(const std::vector<Point>& points, bool rows, double degrees, int extent, std::vector<int32_t>& bins)
{
    const float t = static_cast<float>(std::tan(degrees * kPi / 180.0));
    const int reach = static_cast<int>(std::ceil(std::abs(t) * static_cast<float>(extent))) + 2;
    bins.assign(static_cast<size_t>(2 * reach + 2 * extent + 4), 0);
    // Shifted by the reach so that every value is positive and truncation
    // rounds to the nearest bin.
    const float shift = static_cast<float>(reach) + 0.5f;
    const size_t size = bins.size();
    for (const Point& p : points) {
        const float v = (rows ? static_cast<float>(p.y) - static_cast<float>(p.x) * t
                              : static_cast<float>(p.x) + static_cast<float>(p.y) * t) +
                        shift;
        const auto at = static_cast<size_t>(std::max(v, 0.0f));
        if (at < size)
            ++bins[at];
    }
    double sum = 0;
    for (int32_t c : bins)
        sum += static_cast<double>(c) * c;
    return sum;
}

// The coarse search runs on every fourth edge pixel of a large page (the
// profile keeps its shape), the fine one on all of them.
constexpr size_t kCoarseThinning = 4;
constexpr size_t kLeastThinned = 40000;

Search searchFrom(const std::vector<Point>& points, bool rows, double coarse, int extent)
{
    std::vector<Point> sample;
    const bool thin = points.size() >= kLeastThinned;
    if (thin)
        for (size_t i = 0; i < points.size(); i += kCoarseThinning)
            sample.push_back(points[i]);
    const std::vector<Point>& coarsePoints = thin ? sample : points;
    std::vector<int32_t> bins;
    Search best;
    double top = -1, total = 0;
    int tried = 0;
    const int steps = static_cast<int>(std::lround(kSearchDegrees / kCoarseStep));
    for (int i = -steps; i <= steps; ++i) {
        const double a = coarse + i * kCoarseStep;
        const double s = sharpness(coarsePoints, rows, a, extent, bins);
        total += s;
        ++tried;
        if (s > top) {
            top = s;
            best.degrees = a;
        }
    }
    best.sharpening = total > 0 ? top * tried / total : 0;
    const int fine = static_cast<int>(std::lround(kCoarseStep / kFineStep));
    const double centre = best.degrees;
    top = -1;
    for (int i = -fine; i <= fine; ++i) {
        const double a = centre + i * kFineStep;
        const double s = sharpness(points, rows, a, extent, bins);
        if (s > top) {
            top = s;
            best.degrees = a;
        }
    }
    return best;
}

} // namespace

extern "C" int OCR_RefineSkewByProfile(const PAGEIMG* image, float coarseDegrees, float* degrees)
{
    if (!image || !degrees || image->nBinHandle <= 0 || image->wWidth == 0 || image->wHeight == 0 ||
        image->wWidthByte == 0 || image->wWidth > 8 * image->wWidthByte || !std::isfinite(coarseDegrees))
        return 0;
    const int width = image->wWidth, height = image->wHeight;
    const int rowBytes = image->wWidthByte;
    std::vector<Point> feet, sides;  // edges across rows, across columns
    std::vector<uint8_t> above(static_cast<size_t>(rowBytes)), here(above.size()), below(above.size());
    auto fetch = [&](int row, std::vector<uint8_t>& out) {
        const auto* bytes = static_cast<const uint8_t*>(mem_get_bank(image->nBinHandle, row, nullptr, 1));
        if (!bytes)
            return false;
        std::copy(bytes, bytes + rowBytes, out.begin());
        return true;
    };
    if (!fetch(0, here))
        return 0;
    auto black = [&](const std::vector<uint8_t>& row, int x) { return (row[static_cast<size_t>(x) >> 3] >> (7 - (x & 7)) & 1) != 0; };
    for (int y = 0; y < height; ++y) {
        const bool first = y == 0, last = y + 1 >= height;
        if (!last && !fetch(y + 1, below))
            return 0;
        for (int b = 0; b < (width + 7) / 8; ++b) {
            if (here[static_cast<size_t>(b)] == 0)
                continue;
            for (int x = b * 8; x < std::min(width, b * 8 + 8); ++x) {
                if (!black(here, x))
                    continue;
                if (first || last || !black(above, x) || !black(below, x))
                    feet.push_back({x, y});
                if (x == 0 || x + 1 >= width || !black(here, x - 1) || !black(here, x + 1))
                    sides.push_back({x, y});
            }
        }
        std::swap(above, here);
        std::swap(here, below);
    }
    auto thin = [](std::vector<Point>& points) {
        if (points.size() <= kMostPoints)
            return;
        const size_t stride = (points.size() + kMostPoints - 1) / kMostPoints;
        size_t kept = 0;
        for (size_t i = 0; i < points.size(); i += stride)
            points[kept++] = points[i];
        points.resize(kept);
    };
    thin(feet);
    thin(sides);
    if (feet.empty())
        return 0;
    const Search rows = searchFrom(feet, true, coarseDegrees, std::max(width, height));
    const Search columns = searchFrom(sides, false, coarseDegrees, std::max(width, height));
    const Search& best = rows.sharpening >= columns.sharpening ? rows : columns;
    if (best.sharpening < kLeastSharpening)
        return 0;
    *degrees = static_cast<float>(best.degrees);
    return 1;
}
