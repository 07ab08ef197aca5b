#include "tools/dbbuilder/WornGlyphs.h"
#include "tools/dbbuilder/SeededNoise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace glyphon::dbbuilder {

namespace {

// The photocopy's blur: a Gaussian of one scan pixel, out to three.
constexpr double kCopySigma = 1.0;
constexpr int kCopyRadius = 3;
// The reader's view of a worn one-bit page, as the engine's enlarged page
// makes it (EnlargedGreyPage): a 1 4 1 blur each way, the paper's share of
// each pixel raised to this power, enlarged bilinearly to the recognisers'
// resolution and cut at half grey (where the binarizer cuts such sharp grey).
constexpr int kBlurSide = 1, kBlurMiddle = 4, kBlurSum = kBlurSide + kBlurMiddle + kBlurSide;
constexpr double kReaderDarkening = 6;
constexpr int kReadResolution = 300;
constexpr int kHalfGrey = 128;
// Paper kept around the worn glyph so that neither blur reaches the border.
constexpr int kWornMargin = 4;
constexpr int kPointsPerInch = 72;
constexpr double kPercent = 100.0;

struct Plane {
    int w = 0, h = 0;
    std::vector<uint8_t> ink; // 1 ink
    uint8_t at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? ink[static_cast<size_t>(y) * w + x] : 0; }
};

// A plane of the coverage (0..255) with paper around it: ink the share of
// each pixel that the glyph covers, 0..1.
struct Coverage {
    int w = 0, h = 0;
    std::vector<double> ink;
    double at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? ink[static_cast<size_t>(y) * w + x] : 0.0; }
};

Coverage coverageOf(const std::vector<uint8_t>& grey, int gw, int gh, int margin)
{
    constexpr double kFullInk = 255.0;
    Coverage c;
    c.w = gw + 2 * margin;
    c.h = gh + 2 * margin;
    c.ink.assign(static_cast<size_t>(c.w) * c.h, 0.0);
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x)
            c.ink[static_cast<size_t>(y + margin) * c.w + x + margin] = grey[static_cast<size_t>(y) * gw + x] / kFullInk;
    return c;
}

// The photocopy: the printed ink blurred and cut at cut (0..1 of full ink)
// into the scan's pixels.
Plane photocopy(const Coverage& c, double cut)
{
    std::array<double, 2 * kCopyRadius + 1> taps{};
    double sum = 0;
    for (int k = -kCopyRadius; k <= kCopyRadius; ++k)
        sum += taps[static_cast<size_t>(k + kCopyRadius)] = std::exp(-0.5 * k * k / (kCopySigma * kCopySigma));
    for (double& t : taps)
        t /= sum;
    std::vector<double> across(c.ink.size(), 0.0);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            double v = 0;
            for (int k = -kCopyRadius; k <= kCopyRadius; ++k)
                v += taps[static_cast<size_t>(k + kCopyRadius)] * c.at(x + k, y);
            across[static_cast<size_t>(y) * c.w + x] = v;
        }
    Plane p;
    p.w = c.w;
    p.h = c.h;
    p.ink.assign(static_cast<size_t>(p.w) * p.h, 0);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            double v = 0;
            for (int k = -kCopyRadius; k <= kCopyRadius; ++k)
                if (y + k >= 0 && y + k < c.h)
                    v += taps[static_cast<size_t>(k + kCopyRadius)] * across[static_cast<size_t>(y + k) * c.w + x];
            p.ink[static_cast<size_t>(y) * p.w + x] = v >= cut ? 1 : 0;
        }
    return p;
}

// Rough edges: each edge pixel flipped with the given chance.
void roughen(Plane& p, int perMille, uint32_t seed)
{
    if (perMille <= 0)
        return;
    const Plane before = p;
    Lcg rng{seed * 2654435761u + 7u};
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const uint8_t b = before.at(x, y);
            const bool edge = before.at(x - 1, y) != b || before.at(x + 1, y) != b || before.at(x, y - 1) != b ||
                              before.at(x, y + 1) != b;
            if (edge && static_cast<int>(rng.next() % 1000) < perMille)
                p.ink[static_cast<size_t>(y) * p.w + x] ^= 1;
        }
}

// The reader's page: the worn pixels blurred and darkened as grey, enlarged
// by scale bilinearly and cut at half grey.
Plane readerView(const Plane& p, double scale)
{
    constexpr int kMostWeight = kBlurSum * kBlurSum;
    std::array<double, kMostWeight + 1> greyOfWeight{};
    for (int v = 0; v <= kMostWeight; ++v)
        greyOfWeight[static_cast<size_t>(v)] =
            std::round(255.0 * std::pow(1.0 - static_cast<double>(v) / kMostWeight, kReaderDarkening));
    std::vector<double> grey(p.ink.size());
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            auto row = [&](int yy) { return kBlurSide * (p.at(x - 1, yy) + p.at(x + 1, yy)) + kBlurMiddle * p.at(x, yy); };
            const int weight = kBlurSide * (row(y - 1) + row(y + 1)) + kBlurMiddle * row(y);
            grey[static_cast<size_t>(y) * p.w + x] = greyOfWeight[static_cast<size_t>(weight)];
        }
    Plane out;
    out.w = static_cast<int>(std::lround(p.w * scale));
    out.h = static_cast<int>(std::lround(p.h * scale));
    out.ink.assign(static_cast<size_t>(out.w) * out.h, 0);
    const double sx = static_cast<double>(p.w) / out.w, sy = static_cast<double>(p.h) / out.h;
    for (int y = 0; y < out.h; ++y) {
        const double ay = std::clamp((y + 0.5) * sy - 0.5, 0.0, static_cast<double>(p.h - 1));
        const int y0 = static_cast<int>(ay), y1 = std::min(y0 + 1, p.h - 1);
        const double fy = ay - y0;
        for (int x = 0; x < out.w; ++x) {
            const double ax = std::clamp((x + 0.5) * sx - 0.5, 0.0, static_cast<double>(p.w - 1));
            const int x0 = static_cast<int>(ax), x1 = std::min(x0 + 1, p.w - 1);
            const double fx = ax - x0;
            auto g = [&](int xx, int yy) { return grey[static_cast<size_t>(yy) * p.w + xx]; };
            const double top = g(x0, y0) + fx * (g(x1, y0) - g(x0, y0));
            const double bottom = g(x0, y1) + fx * (g(x1, y1) - g(x0, y1));
            out.ink[static_cast<size_t>(y) * out.w + x] = top + fy * (bottom - top) < kHalfGrey ? 1 : 0;
        }
    }
    return out;
}

bool glyphOf(const Plane& p, BinaryGlyph& out)
{
    out.width = p.w;
    out.height = p.h;
    out.rowBytes = ((p.w + 31) / 32) * 4;
    out.bits.assign(static_cast<size_t>(out.rowBytes) * p.h, 0);
    out.left = p.w;
    out.top = p.h;
    out.right = -1;
    out.bottom = -1;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.ink[static_cast<size_t>(y) * p.w + x]) {
                out.bits[static_cast<size_t>(y) * out.rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                out.left = std::min(out.left, x);
                out.right = std::max(out.right, x);
                out.top = std::min(out.top, y);
                out.bottom = std::max(out.bottom, y);
            }
    return !out.blank();
}

} // namespace

int emPixelsOf(double points, int dpi) { return static_cast<int>(std::lround(points * dpi / kPointsPerInch)); }

bool renderWorn(GlyphRenderer& renderer, char32_t ch, const WornStyle& style, BinaryGlyph& out)
{
    if (style.scanDpi <= 0 || style.emPixels <= 0)
        return false;
    std::vector<uint8_t> grey;
    int gw = 0, gh = 0;
    if (!renderer.coverage(ch, style.emPixels, grey, gw, gh))
        return false;
    Plane p = photocopy(coverageOf(grey, gw, gh, kWornMargin), style.cutPercent / kPercent);
    roughen(p, style.edgePerMille, style.seed);
    const double scale = std::max(1.0, static_cast<double>(kReadResolution) / style.scanDpi);
    return glyphOf(readerView(p, scale), out);
}

std::vector<WornStyle> wornStyles(const std::vector<int>& emPixels, uint32_t firstSeed)
{
    // A dark copy (a low cut) keeps more of the hairlines and fills the
    // counters; a light one (a high cut) breaks the strokes.
    constexpr int kCuts[] = {35, 45, 55};
    std::vector<WornStyle> out;
    uint32_t seed = firstSeed;
    for (int em : emPixels)
        for (int cut : kCuts) {
            WornStyle s;
            s.emPixels = em;
            s.cutPercent = cut;
            s.seed = seed++;
            out.push_back(s);
        }
    return out;
}

} // namespace glyphon::dbbuilder
