/*
 * Turns a signed difference image into a threshold for each pixel and a category for each object
 * pixel. AdaptiveThresholding takes a stroke and a background level from a histogram, builds
 * per-cell counts of pixels above each level, and probes rising thresholds against them until the
 * grid no longer looks noisy or coupled. The chosen level fills the threshold map, then connected
 * objects grown from strong pixels are classified by size and density and may override it. The
 * noise probes keep file-level state that must be reset before each sweep, so one run has to end
 * before another starts.
 */
#include "libs/glyphon/Kernel/preprocess/AdaptiveThresholding.h"

#include "libs/glyphon/Kernel/preprocess/BinarizerInternal.h"

#include "libs/glyphon/Kernel/Matrix.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/PageMemory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

AT_QUADE_INFO AT_QuadeInfo = {};

namespace binarizer {

// The seed test comes first, so a value that reaches both levels gets the seed label. With seed 60
// and normal 20, differences 70, 30 and 10 become seed, object and ground.
void labelDifferences(const int16_t* diff, int count, int seed, int normal, uint8_t* labels)
{
    int x = 0;
#if defined(__SSE2__)
    // Sixteen at a time: "at least the level" as "above the level less
    // one", each lane's labels ORed (a seed is part of an object too).
    static_assert((kSeedLabel & kObjectLabel) == kObjectLabel, "a seed's label holds an object's");
    constexpr int kAtOnce = 16, kHalf = 8;
    const __m128i belowSeed = _mm_set1_epi16(static_cast<int16_t>(seed - 1));
    const __m128i belowNormal = _mm_set1_epi16(static_cast<int16_t>(normal - 1));
    const __m128i seedLabel = _mm_set1_epi16(kSeedLabel), objectLabel = _mm_set1_epi16(kObjectLabel);
    auto labelsOf = [&](const int16_t* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi16(v, belowSeed), seedLabel),
                            _mm_and_si128(_mm_cmpgt_epi16(v, belowNormal), objectLabel));
    };
    // Labels are small enough that the saturating pack to bytes keeps them unchanged. The loads
    // and stores are unaligned because rows are labelled from their second pixel.
    for (; x + kAtOnce <= count; x += kAtOnce)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(labels + x),
                         _mm_packus_epi16(labelsOf(diff + x), labelsOf(diff + x + kHalf)));
#endif
    for (; x < count; ++x)
        labels[x] = diff[x] >= seed ? kSeedLabel : diff[x] >= normal ? kObjectLabel : kGroundLabel;
}

namespace {

enum { CELL_EMPTY = 1, CELL_SPARSE = 2, CELL_OCCUPIED = 4, CELL_FULL = 8 };

// Sweep state of BeNoisyImage: while this is set no ratio has been seen, so the next probe cannot
// count as rising.
int32_t bNoiseFirstTime = 1;
int32_t MinNoiseRatio = 32767;
// What the last tests saw, for AT_QuadeInfo.
int32_t lastCoupleRatio = 0;
int32_t lastFewEmptyCells = 0;
int32_t lastNoiseRatio = 0;

// Pixels of cell (row, column) whose |difference| exceeds t.
int32_t cellAbove(const AT_CONTEXT* c, int row, int column, int t)
{
    if (t > 255)
        return 0;
    t = std::max(t, 0);
    size_t cell = static_cast<size_t>(row) * c->nCellCols + column;
    return c->lpCellAbove[cell * 256 + t];
}

struct CellLimits {
    int lim1, lim2, lim3;
};

CellLimits cellLimits(const AT_CONTEXT* c, const double* fill)
{
    // A 5 by 5 cell has area 25, and fills of 0.03, 0.4 and 0.8 give 0, 10 and 20; the first limit
    // is raised to 3, so one or two stray pixels still leave a cell empty.
    double area = static_cast<double>(c->nCellWidth) * c->nCellHeight;
    return {std::max(3, static_cast<int>(area * fill[0])), static_cast<int>(area * fill[1]),
            static_cast<int>(area * fill[2])};
}

// Cells off the grid border whose category is `from` and that touch a cell of
// category `to` become `promoted`; decided on the categories as first given.
void promoteNextToFull(AT_CONTEXT* c, uint8_t from, uint8_t promoted)
{
    const int rows = c->nCellRows;
    const int cols = c->nCellCols;
    if (rows < 3 || cols < 3)
        return;  // no cell away from the grid's border (and none at all on a page narrower than a cell)
    // Reading from a copy stops a cell promoted to full in this pass from promoting its neighbours
    // in turn.
    std::vector<uint8_t> before(static_cast<size_t>(rows) * cols);
    for (int j = 0; j < rows; ++j)
        std::memcpy(&before[static_cast<size_t>(j) * cols], c->lpCellCategory[j], static_cast<size_t>(cols));
    auto at = [&](int j, int i) { return before[static_cast<size_t>(j) * cols + i]; };
    for (int j = 1; j < rows - 1; ++j)
        for (int i = 1; i < cols - 1; ++i)
            if (at(j, i) == from
                && (at(j - 1, i) == CELL_FULL || at(j + 1, i) == CELL_FULL || at(j, i - 1) == CELL_FULL
                    || at(j, i + 1) == CELL_FULL))
                c->lpCellCategory[j][i] = promoted;
}

void countCategories(const AT_CONTEXT* c, int counts[9])
{
    std::fill(counts, counts + 9, 0);
    for (int j = 0; j < c->nCellRows; ++j)
        for (int i = 0; i < c->nCellCols; ++i)
            ++counts[c->lpCellCategory[j][i]];
}

int noiseStep(int level)
{
    return level == 3 ? 10 : level == 2 ? 5 : 2;
}

// Finds two levels by running sums. The stroke level is the highest one that more than 1% of the
// non-negative pixels reach; the background level is the half-width around 0 that first holds over
// 65% of all pixels.
void GetGrayLevelOfStrokeAndBackgroundByHistogram(AT_CONTEXT* c)
{
    const int32_t* h = c->Histogram + 256; // h[v], v = -256 .. 255
    long long nonNegative = 0;
    long long all = 0;
    for (int v = 0; v <= 255; ++v)
        nonNegative += h[v];
    for (int v = -256; v <= 255; ++v)
        all += h[v];

    c->StrokeLevel = 255;
    // For 1000 non-negative pixels the limit is 10: with 6 of them at 200, 8 at 180 and the rest
    // lower, the sum passes it at 180, which becomes the stroke level.
    long long limit = nonNegative / 100;
    long long above = 0;
    bool found = false;
    for (int level = 255; level >= 0; --level) {
        above += h[level];
        if (above > limit) {
            c->StrokeLevel = level;
            found = true;
            break;
        }
    }
    if (!found)
        c->StrokeLevel = 255;

    c->BackgroundLevel = 0;
    long long share = all * 65 / 100;
    // Level 0 is counted but not tested by itself, so a page of zeros gets 1.
    long long within = h[0];
    for (int i = 1; i <= 256; ++i) {
        within += h[-i];
        if (i <= 255)
            within += h[i];
        if (within > share) {
            c->BackgroundLevel = i;
            break;
        }
    }
}

// Three sweeps up to the stroke level: the lowest tried t that is not noisy, the lowest that is
// not coupled, and the lowest that is not noisy from the coupling level on. A sweep that finds
// none leaves its threshold at 0, as do the first two when the stroke level is under 5.
void FindThresholdByEliminateCoupledAndNoiseObiects(AT_CONTEXT* c)
{
    const int stroke = c->StrokeLevel;
    int level = 1;

    InitNoisyImageDetector();
    c->NoiseThreshold = 0;
    // Each probe writes level before the step is taken, so the step follows the ratio just
    // measured.
    for (int t = 5; t <= stroke; t += noiseStep(level)) {
        if (!BeNoisyImage(c, t, stroke, &level)) {
            c->NoiseThreshold = t;
            break;
        }
    }

    c->CoupleThreshold = 0;
    for (int t = 5; t <= stroke; t += 2) {
        if (!BeCoupledImage(c, t)) {
            c->CoupleThreshold = t;
            break;
        }
    }

    // Without this reset the new sweep would judge its ratios against the first sweep's minimum.
    InitNoisyImageDetector();
    c->NoiseThreshold2 = 0;
    for (int t = c->CoupleThreshold; t <= stroke; t += noiseStep(level)) {
        if (!BeNoisyImage(c, t, stroke, &level)) {
            // If the coupling level itself already passes, the first sweep's result is taken
            // instead of t.
            c->NoiseThreshold2 = t > c->CoupleThreshold ? t : c->NoiseThreshold;
            break;
        }
    }
}

int GetWeightOfNoise(const AT_CONTEXT* c)
{
    // SparseShare comes from the last coupling probe and FewObjects from the last noise probe, so
    // the sweeps must run first. The result is a percentage from 20 to 100: few objects, a share
    // of 50 and noise above coupling give 40 + 10 + 30 = 80.
    int w = c->FewObjects ? 40 : 20;
    if (c->SparseShare > 70)
        w += 30;
    else if (c->SparseShare > 30)
        w += 10;
    if (c->NoiseThreshold > c->CoupleThreshold)
        w += 30;
    return w;
}

// Grows 8-connected objects from seed pixels, classifies each and writes its category; the
// threshold changes only in some export modes. Weaker pixels not connected to a seed are never
// collected, so they keep the category 0 set by the caller.
void CalculateThrsholdAccordingToDensityOfObject(AT_CONTEXT* c, int16_t** diff, uint8_t** threshold,
                                                 uint8_t** category)
{
    const int width = c->nWidth;
    const int height = c->nHeight;
    const int T = c->T;
    // A coupling level of 30 and a stroke level of 120 give a seed level of (60 + 120) / 3 = 60.
    const uint8_t seed = static_cast<uint8_t>((2 * c->CoupleThreshold + c->StrokeLevel) / 3);
    const uint8_t normal = static_cast<uint8_t>(std::min(c->BackgroundLevel, c->NoiseThreshold2));

    // 3: seed pixel, 1: part of an object, 0: ground. The image border stays 0.
    glyphon::PageArray<uint8_t> label(static_cast<size_t>(width) * height);
    if (!label)
        return;
    // The zero border keeps the neighbour search inside the image: no collected pixel lies on an
    // edge, so its eight neighbours exist.
    for (int y = 1; y < height - 1; ++y) {
        const int16_t* d = diff[y];
        uint8_t* l = &label[static_cast<size_t>(y) * width];
        labelDifferences(d + 1, width - 2, seed, normal, l + 1);
    }

    if (ExportContent == 2) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* l = &label[static_cast<size_t>(y) * width];
            for (int x = 0; x < width; ++x)
                threshold[y][x] = (l[x] & 1) ? 0 : 255;
        }
        return;
    }
    if (ExportContent == 4 || ExportContent == 8)
        for (int y = 0; y < height; ++y)
            std::memset(threshold[y], 255, static_cast<size_t>(width));

    std::vector<std::pair<int32_t, int32_t>> points;
    for (int y = 1; y < height - 1; ++y) {
        const uint8_t* row = &label[static_cast<size_t>(y) * width];
        for (int x = 1; x < width - 1; ++x) {
            // The next seed of the row as its labels stand now (an object
            // collected clears the seeds it takes in).
            const auto* next = static_cast<const uint8_t*>(std::memchr(row + x, 3, static_cast<size_t>(width - 1 - x)));
            if (!next)
                break;
            x = static_cast<int>(next - row);
            // FindAllNeighbor: the 8-connected object over odd labels; each
            // pixel is taken once (its label is cleared as it is collected).
            points.clear();
            points.emplace_back(x, y);
            label[static_cast<size_t>(y) * width + x] = 0;
            int minX = x, maxX = x, minY = y, maxY = y;
            // The list doubles as the queue and grows while k walks it. Each point is copied out,
            // because adding neighbours may move the vector's storage.
            for (size_t k = 0; k < points.size(); ++k) {
                auto [px, py] = points[k];
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, py);
                maxY = std::max(maxY, py);
                for (int dy = -1; dy <= 1; ++dy) {
                    uint8_t* l = &label[static_cast<size_t>(py + dy) * width];
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (l[px + dx] & 1) {
                            l[px + dx] = 0;
                            points.emplace_back(px + dx, py + dy);
                        }
                    }
                }
            }
            const int boxWidth = maxX - minX + 1;
            const int boxHeight = maxY - minY + 1;
            int innerCount = 0;
            int innerArea = 0;
            if (std::min(boxWidth, boxHeight) > 20) {
                // The inner box drops a fifth on each side: an object 30 pixels wide from 100 to
                // 129 keeps 106 to 123, 18 columns. Objects with a short side of 20 or less keep
                // innerArea 0, which switches the inner test off.
                int il = minX + boxWidth / 5, ir = maxX - boxWidth / 5;
                int it = minY + boxHeight / 5, ib = maxY - boxHeight / 5;
                innerArea = std::max(0, ir - il + 1) * std::max(0, ib - it + 1);
                for (const auto& [px, py] : points)
                    innerCount += px >= il && px <= ir && py >= it && py <= ib;
            }
            const int kind = GetCategoryAccordingToDensidy(c, boxWidth, boxHeight, static_cast<int>(points.size()),
                                                           innerCount, innerArea);
            int value = -1;
            if (kind != AT_CATEGORY_ORDINARY) {
                if (ExportContent == 1)
                    value = kind == AT_CATEGORY_LARGE ? T / 2 : T;
                else if (ExportContent == 4)
                    value = kind == AT_CATEGORY_DENSE ? T : 255;
                else if (ExportContent == 8)
                    value = kind == AT_CATEGORY_SPARSE ? T : 255;
            }
            for (const auto& [px, py] : points) {
                if (value >= 0)
                    threshold[py][px] = static_cast<uint8_t>(value);
                category[py][px] = static_cast<uint8_t>(kind);
            }
        }
    }
}

} // namespace

void InitNoisyImageDetector()
{
    bNoiseFirstTime = 1;
    MinNoiseRatio = 32767;
}

// Adds to the histogram without clearing it, so the caller hands over zeroed counts. Index 0
// stands for -256 and index 256 for 0; values beyond the range are counted at the nearer end.
void CountDifferences(int16_t** diff, int width, int height, int32_t* histogram)
{
    // Neighbouring pixels mostly share their difference (the paper's), and
    // each count then waited for the one before it: the pixels are counted
    // into interleaved histograms, summed afterwards into the same counts,
    // and a run of eight pixels of one difference is counted at once.
    static constexpr int kHistograms = 4;  // a power of two
    static constexpr int kLevels = 512, kLowest = -256, kHighest = 255;
    std::vector<int32_t> counts(static_cast<size_t>(kHistograms) * kLevels, 0);
    // x = 5 and d = -3 give histogram 5 & 3 = 1 and level 253, so slot 512 + 253 = 765.
    auto slot = [](int x, int16_t d) {
        return static_cast<size_t>((x & (kHistograms - 1)) * kLevels + std::clamp(static_cast<int>(d), kLowest, kHighest) -
                                   kLowest);
    };
    for (int y = 0; y < height; ++y) {
        const int16_t* d = diff[y];
        int x = 0;
#if defined(__SSE2__)
        constexpr int kRunPixels = 8;
        constexpr int kAllSame = 0xFFFF;  // the byte mask of eight equal 16-bit lanes
        for (; x + kRunPixels <= width; x += kRunPixels) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_set1_epi16(d[x]))) == kAllSame) {
                counts[slot(x, d[x])] += kRunPixels;
                continue;
            }
            for (int k = x; k < x + kRunPixels; ++k)
                ++counts[slot(k, d[k])];
        }
#endif
        for (; x < width; ++x)
            ++counts[slot(x, d[x])];
    }
    for (int h = 0; h < kHistograms; ++h)
        for (int level = 0; level < kLevels; ++level)
            histogram[level] += counts[static_cast<size_t>(h * kLevels + level)];
}

// Stores each |difference| capped at 255, then gives each cell 256 entries, entry t holding its
// pixels above t, so that a probe costs only a lookup or two per cell. Pixels right of or below
// the last whole cell are not counted.
int PrepareCellCounts(AT_CONTEXT* c, int16_t** diff)
{
    const int width = c->nWidth;
    const int height = c->nHeight;
    for (int y = 0; y < height; ++y) {
        const int16_t* d = diff[y];
        uint8_t* a = c->lpAbsDiff[y];
        for (int x = 0; x < width; ++x)
            a[x] = static_cast<uint8_t>(std::min(std::abs(static_cast<int>(d[x])), 255));
    }
    const int cols = c->nCellCols;
    const int rows = c->nCellRows;
    const int cw = c->nCellWidth;
    const int ch = c->nCellHeight;
    if (cols <= 0 || rows <= 0)
        return 1;
    // Each cell's histogram in a small table that stays in cache, then its
    // counts above each level written once into the cell's entries (the
    // page's table is ten megabytes at 300 dpi: clearing it first and
    // counting into it scattered cost more than the counting).
    // A cell's row of one level (the paper's difference, mostly 0) is
    // counted at once, compared sixteen pixels at a time where the row goes
    // on that far: counted a pixel at a time each count waited for the one
    // before it.
    int32_t* table = c->lpCellAbove;
    std::array<int32_t, 256> histogram;
#if defined(__SSE2__)
    constexpr int kComparedPixels = 16;
    const bool comparable = cw <= kComparedPixels;
    const int cellPixels = comparable ? (1 << cw) - 1 : 0;
#endif
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            histogram.fill(0);
            for (int y = j * ch; y < (j + 1) * ch; ++y) {
                const uint8_t* p = c->lpAbsDiff[y] + i * cw;
#if defined(__SSE2__)
                // The load takes 16 bytes even for a narrower cell, so it is used only where 16
                // remain in the row; the mask then ignores the bytes beyond the cell.
                if (comparable && i * cw + kComparedPixels <= width) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    const int same = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(p[0]))));
                    if ((same & cellPixels) == cellPixels) {
                        histogram[p[0]] += cw;
                        continue;
                    }
                }
#endif
                for (int x = 0; x < cw; ++x)
                    ++histogram[p[x]];
            }
            int32_t* h = table + (static_cast<size_t>(j) * cols + i) * 256;
            int32_t above = 0;
            // Runs downward and stores before adding, so a level excludes its own pixels: 90
            // pixels at 0 and 10 at 40 give 10 for t = 0 to 39 and 0 from 40 up.
            for (int t = 255; t >= 0; --t) {
                h[t] = above; // pixels with a value > t
                above += histogram[static_cast<size_t>(t)];
            }
        }
    }
    return 1;
}

// Sorts the cells by their fill above t and asks whether full cells dominate the inked ones, as
// when strokes run together. It leaves the categories in the context's grid and sets SparseShare,
// which the noise weight reads later.
int BeCoupledImage(AT_CONTEXT* c, int t)
{
    const CellLimits lim = cellLimits(c, c->CoupleFill);
    for (int j = 0; j < c->nCellRows; ++j)
        for (int i = 0; i < c->nCellCols; ++i) {
            int n = cellAbove(c, j, i, t);
            c->lpCellCategory[j][i] = n < lim.lim1   ? CELL_EMPTY
                                      : n < lim.lim2 ? CELL_SPARSE
                                      : n < lim.lim3 ? CELL_OCCUPIED
                                                     : CELL_FULL;
        }
    promoteNextToFull(c, CELL_OCCUPIED, CELL_FULL);
    int k[9];
    countCategories(c, k);
    const int N = c->nCellRows * c->nCellCols;
    const int full = k[CELL_FULL], occupied = k[CELL_OCCUPIED], empty = k[CELL_EMPTY], sparse = k[CELL_SPARSE];
    // Where 1% of the cells or fewer hold ink the ratio is set to 100, which also avoids dividing
    // by zero. Otherwise 45 full and 5 occupied cells give 90.
    int ratio = full + occupied <= N / 100 ? 100 : full * 100 / (full + occupied);
    int few = empty < N / 10;
    c->SparseShare = empty + sparse == 0 ? -1 : sparse * 100 / (empty + sparse);
    lastCoupleRatio = ratio;
    lastFewEmptyCells = few;
    return (ratio >= c->CoupleRatioLimit[1] && few) || ratio >= c->CoupleRatioLimit[0];
}

// Judges noise at level t1 by the share of sparse cells among the sparse and empty ones. A thinly
// filled cell with even one pixel above t2 counts as occupied instead.
int BeNoisyImage(AT_CONTEXT* c, int t1, int t2, int* level)
{
    const CellLimits lim = cellLimits(c, c->NoiseFill);
    for (int j = 0; j < c->nCellRows; ++j)
        for (int i = 0; i < c->nCellCols; ++i) {
            int n1 = cellAbove(c, j, i, t1);
            uint8_t kind;
            if (n1 < lim.lim1)
                kind = CELL_EMPTY;
            else if (n1 < lim.lim2)
                kind = cellAbove(c, j, i, t2) > 0 ? CELL_OCCUPIED : CELL_SPARSE;
            else if (n1 < lim.lim3)
                kind = CELL_OCCUPIED;
            else
                kind = CELL_FULL;
            c->lpCellCategory[j][i] = kind;
        }
    promoteNextToFull(c, CELL_SPARSE, CELL_OCCUPIED);
    int k[9];
    countCategories(c, k);
    const int N = c->nCellRows * c->nCellCols;
    const int full = k[CELL_FULL], occupied = k[CELL_OCCUPIED], empty = k[CELL_EMPTY], sparse = k[CELL_SPARSE];
    int ratio = empty + sparse <= N / 100 ? 100 : sparse * 100 / (empty + sparse);
    int few = full <= N / 1000;
    // Compared before the minimum is updated: after a minimum of 12, a ratio of 16 is rising and
    // 15 is not. A rising ratio makes the answer "not noisy" and so ends the sweep.
    int rising = bNoiseFirstTime ? 0 : ratio > MinNoiseRatio + 3;
    bNoiseFirstTime = 0;
    MinNoiseRatio = std::min(MinNoiseRatio, ratio);
    // Ratios of 41 and more give 3, 21 to 40 give 2 and lower ones 1.
    int noiseLevel = ratio - 10 >= 31 ? 3 : ratio - 10 > 10 ? 2 : 1;
    if (level)
        *level = noiseLevel;
    c->FullShare = occupied + full == 0 ? -1 : full * 100 / (occupied + full);
    c->FewObjects = few;
    lastNoiseRatio = ratio;
    return !(few || rising || ratio < c->NoiseRatioLimit);
}

// The order of the tests matters: size decides first, and only compact objects of middling size
// reach the density tests. With limits of 20, 42, 100 and 300, a 70 by 120 box is large, 50 by 120
// ordinary, 15 by 10 small and 6 by 6 a dot.
int GetCategoryAccordingToDensidy(const AT_CONTEXT* c, int boxWidth, int boxHeight, int count, int innerCount,
                                  int innerArea)
{
    const int L = std::max(boxWidth, boxHeight);
    const int S = std::min(boxWidth, boxHeight);
    const int s0 = c->SizeLimit[0], s1 = c->SizeLimit[1], s2 = c->SizeLimit[2], s3 = c->SizeLimit[3];
    if (S >= 3 * s1 / 2 && L >= s3)
        return AT_CATEGORY_VERY_LARGE;
    if (S >= 3 * s1 / 2 && L >= s2)
        return AT_CATEGORY_LARGE;
    if (L >= s1)
        return AT_CATEGORY_ORDINARY;
    if (L <= s0 / 3)
        return AT_CATEGORY_DOT;
    if (L <= s0)
        return AT_CATEGORY_SMALL;
    if (S > 0 && L / S > 3)
        return AT_CATEGORY_ORDINARY;
    long long area = static_cast<long long>(boxWidth) * boxHeight;
    int density = area > 0 ? static_cast<int>(count * 100LL / area) : 0;
    if (density < 30)
        return AT_CATEGORY_SPARSE;
    if (density > 80)
        return AT_CATEGORY_DENSE;
    // A density of 30 to 80 is settled by the core of the box, so a larger outline with an empty
    // middle counts as sparse.
    if (S > 20 && innerArea > 0) {
        int inner = static_cast<int>(innerCount * 100LL / innerArea);
        if (inner < 30)
            return AT_CATEGORY_SPARSE;
        if (inner > 80)
            return AT_CATEGORY_DENSE;
    }
    return AT_CATEGORY_ORDINARY;
}

// Bytes of the context's cell table: 256 counts per cell.
size_t cellTableBytes(const AT_CONTEXT* c)
{
    // Must equal the size mapped at set-up, and reads the grid size, so it is called before the
    // context is cleared.
    return static_cast<size_t>(std::max(c->nCellRows, 0)) * static_cast<size_t>(std::max(c->nCellCols, 0)) * 256 *
           sizeof(int32_t);
}

} // namespace binarizer

using namespace binarizer;

extern "C" {

// Derives the grid and the limits from the page size and r, then allocates the work arrays. If an
// allocation fails it releases the rest itself and returns 0.
int InitAdaptiveThresholding(AT_CONTEXT* c, int width, int height, int r)
{
    if (!c)
        return 0;
    // Also zeroes the histogram, which CountDifferences adds to, and the pointers, which the
    // release tests after a partial failure.
    std::memset(c, 0, sizeof *c);
    if (width <= 0 || height <= 0)
        return 0;
    c->nWidth = width;
    c->nHeight = height;
    const int base = r < 1 ? 10 : r > 149 ? r / 30 : 5;
    // Keeps the grid near 100 cells each way: at r = 300 a 2480 by 3508 page starts from 10, takes
    // 2480 / 100 = 24 for the width and 3508 / 100 = 35 for the height, giving 103 by 100 cells.
    c->nCellWidth = width / base > 100 ? width / 100 : base;
    c->nCellHeight = height / c->nCellWidth > 100 ? height / 100 : c->nCellWidth;
    c->nCellCols = width / c->nCellWidth;
    c->nCellRows = height / c->nCellHeight;

    const int rr = r < 1 ? 150 : r;
    // r = 300 gives 20, 42, 100 and 300; an r below 1 is treated as 150.
    c->SizeLimit[0] = rr / 15;
    c->SizeLimit[1] = rr / 7;
    c->SizeLimit[2] = rr / 3;
    c->SizeLimit[3] = rr;
    c->NoiseRatioLimit = 10;
    c->NoiseFill[0] = c->CoupleFill[0] = 0.03;
    c->NoiseFill[1] = c->CoupleFill[1] = 0.4;
    c->NoiseFill[2] = c->CoupleFill[2] = 0.8;
    c->CoupleRatioLimit[0] = 90;
    c->CoupleRatioLimit[1] = 80;
    c->SparseShare = -1;
    c->FullShare = -1;

    const int rows = c->nCellRows + 1;
    const int cols = c->nCellCols + 1;
    c->lpAbsDiff = reinterpret_cast<uint8_t**>(AllocMatrix(height, width, 1));
    c->lpCellCategory = reinterpret_cast<uint8_t**>(AllocMatrix(rows, cols, 1));
    c->lpCountAbove1 = reinterpret_cast<int32_t**>(AllocMatrix(rows, cols, 4));
    c->lpCountAbove2 = reinterpret_cast<int32_t**>(AllocMatrix(rows, cols, 4));
    c->lpColBound = static_cast<int32_t*>(OCR_malloc(cols * 4));
    c->lpRowBound = static_cast<int32_t*>(OCR_malloc(rows * 4));
    // Computed in 64 bits so that the INT_MAX test sees the true size; 103 by 100 cells need
    // 10547200 bytes.
    long long cellBytes = static_cast<long long>(c->nCellRows) * c->nCellCols * 256 * 4;
    // Every cell's counts are written before any is read (PrepareCellCounts).
    c->lpCellAbove = cellBytes > 0 && cellBytes <= INT_MAX
                         ? static_cast<int32_t*>(MapPageBlock(static_cast<size_t>(cellBytes), false))
                         : nullptr;
    if (!c->lpAbsDiff || !c->lpCellCategory || !c->lpCountAbove1 || !c->lpCountAbove2 || !c->lpColBound
        || !c->lpRowBound || (cellBytes > 0 && !c->lpCellAbove)) {
        TermAdaptiveThresholding(c);
        return 0;
    }
    for (int i = 0; i < cols; ++i)
        c->lpColBound[i] = i * c->nCellWidth;
    for (int j = 0; j < rows; ++j)
        c->lpRowBound[j] = j * c->nCellHeight;
    return 1;
}

int TermAdaptiveThresholding(AT_CONTEXT* c)
{
    if (!c)
        return 0;
    if (c->lpAbsDiff)
        FreeMatrix(reinterpret_cast<void**>(c->lpAbsDiff));
    if (c->lpCellCategory)
        FreeMatrix(reinterpret_cast<void**>(c->lpCellCategory));
    if (c->lpCountAbove1)
        FreeMatrix(reinterpret_cast<void**>(c->lpCountAbove1));
    if (c->lpCountAbove2)
        FreeMatrix(reinterpret_cast<void**>(c->lpCountAbove2));
    OCR_free(c->lpColBound);
    OCR_free(c->lpRowBound);
    if (c->lpCellAbove)
        UnmapPageBlock(c->lpCellAbove, cellTableBytes(c));
    std::memset(c, 0, sizeof *c);
    return 1;
}

// Returns 0 with the output maps untouched if an argument is unusable or the set-up fails. The
// order of the steps is fixed: the stroke level bounds the sweeps, and the sweeps read the cell
// counts.
int AdaptiveThresholding(int16_t** diff, int width, int height, int r, uint8_t** threshold, uint8_t** category)
{
    if (!diff || !threshold || !category || width <= 0 || height <= 0)
        return 0;
    AT_CONTEXT context;
    AT_CONTEXT* c = &context;
    if (!InitAdaptiveThresholding(c, width, height, r))
        return 0;

    CountDifferences(diff, width, height, c->Histogram);
    GetGrayLevelOfStrokeAndBackgroundByHistogram(c);
    PrepareCellCounts(c, diff);
    FindThresholdByEliminateCoupledAndNoiseObiects(c);

    if (bAccordingToNoise) {
        c->T = c->NoiseThreshold;
    } else {
        c->T = c->CoupleThreshold;
        if (c->NoiseThreshold2 > c->CoupleThreshold) {
            int w = GetWeightOfNoise(c);
            // With noise 50, coupling 30 and weight 80 this is (4000 + 600) / 100 = 46.
            c->T = (c->NoiseThreshold2 * w + (100 - w) * c->CoupleThreshold) / 100;
        }
    }
    c->T = std::clamp(c->T, 0, 255);
    // The level at which strokes stop touching is a floor, not the edge of
    // the ink: on a soft scan the blurred rim of every stroke lies above it,
    // and the page came out a pixel bolder on each side than the same page
    // scanned in one bit, its letters running together. A blurred edge
    // crosses halfway between paper and ink where the ink's edge was, so the
    // threshold is at least that share of the stroke level (half, or the
    // page's script's own share).
    c->T = std::max(c->T, c->StrokeLevel * strokeEdgePercent() / 100);

    // Filled before the object pass, which overwrites only the pixels it collects.
    for (int y = 0; y < height; ++y) {
        std::memset(threshold[y], c->T, static_cast<size_t>(width));
        std::memset(category[y], 0, static_cast<size_t>(width));
    }
    CalculateThrsholdAccordingToDensityOfObject(c, diff, threshold, category);

    // Copied before the release, which clears the context.
    AT_QuadeInfo.T = c->T;
    AT_QuadeInfo.CoupleThreshold = c->CoupleThreshold;
    AT_QuadeInfo.SparseShare = c->SparseShare;
    AT_QuadeInfo.NoiseThreshold = c->NoiseThreshold;
    AT_QuadeInfo.FullShare = c->FullShare;
    AT_QuadeInfo.NoiseThreshold2 = c->NoiseThreshold2;
    AT_QuadeInfo.CoupleRatio = lastCoupleRatio;
    AT_QuadeInfo.NoiseRatio = lastNoiseRatio;
    AT_QuadeInfo.StrokeLevel = c->StrokeLevel;
    AT_QuadeInfo.FewObjects = c->FewObjects;
    AT_QuadeInfo.FewEmptyCells = lastFewEmptyCells;
    TermAdaptiveThresholding(c);
    return 1;
}

} // extern "C"
