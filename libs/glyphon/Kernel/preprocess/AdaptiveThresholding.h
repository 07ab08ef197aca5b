// Threshold analysis of a half-resolution difference image (local background
// minus pixel, positive where the page is darker than its surroundings).
// One global threshold T is chosen where strokes stop touching each other,
// raised toward the level where the page stops looking noisy; objects that
// hold strong seed pixels are then classified by size and density, and large
// ones get half the threshold.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Object categories written into the category image (0 outside objects).
enum {
    AT_CATEGORY_DOT = 1,
    AT_CATEGORY_SMALL = 2,
    AT_CATEGORY_ORDINARY = 4,
    AT_CATEGORY_VERY_LARGE = 8,
    AT_CATEGORY_SPARSE = 16,
    AT_CATEGORY_DENSE = 32,
    AT_CATEGORY_LARGE = 64
};

// The analysis context: made by InitAdaptiveThresholding, freed by
// TermAdaptiveThresholding.
typedef struct AT_CONTEXT {
    int32_t nWidth;
    int32_t nHeight;
    uint8_t** lpAbsDiff;       // |difference|, at most 255
    uint8_t** lpCellCategory;  // (rows + 1) x (columns + 1)
    int32_t** lpCountAbove1;   // cell counts above the first level
    int32_t** lpCountAbove2;   // cell counts above the second level
    int32_t nCellWidth;
    int32_t nCellHeight;
    int32_t nCellCols;
    int32_t nCellRows;
    int32_t* lpColBound;       // columns + 1 entries: i x cell width
    int32_t* lpRowBound;       // rows + 1 entries: j x cell height
    int32_t Histogram[512];    // differences -256 .. 255, index value + 256
    int32_t SizeLimit[4];      // r / 15, r / 7, r / 3, r
    int32_t NoiseRatioLimit;   // 10
    double NoiseFill[3];       // 0.03, 0.4, 0.8
    int32_t CoupleRatioLimit[2]; // 90, 80
    double CoupleFill[3];      // 0.03, 0.4, 0.8
    // Results.
    int32_t T;
    int32_t BackgroundLevel;
    int32_t CoupleThreshold;
    int32_t NoiseThreshold;
    int32_t NoiseThreshold2;
    int32_t StrokeLevel;
    int32_t SparseShare;       // last coupling test; -1 when none
    int32_t FullShare;         // last noise test; -1 when none
    int32_t FewObjects;        // last noise test
    // Per cell, the number of pixels whose |difference| exceeds each level
    // 0..255 (cell-major, 256 per cell): a test at any level reads its counts
    // instead of passing over the pixels again.
    int32_t* lpCellAbove;
} AT_CONTEXT;

// The eleven values describing the last analysis, in this order.
typedef struct AT_QUADE_INFO {
    int32_t T;
    int32_t CoupleThreshold;
    int32_t SparseShare;
    int32_t NoiseThreshold;
    int32_t FullShare;
    int32_t NoiseThreshold2;
    int32_t CoupleRatio;
    int32_t NoiseRatio;
    int32_t StrokeLevel;
    int32_t FewObjects;
    int32_t FewEmptyCells;
} AT_QUADE_INFO;

extern AT_QUADE_INFO AT_QuadeInfo;

// diff: height rows of width signed values; threshold and category: height
// rows of width bytes, the caller's. r: object size parameter (150 when < 1).
// 1; 0 when an image is null, a size is not positive or memory runs out.
int AdaptiveThresholding(int16_t** diff, int width, int height, int r, uint8_t** threshold, uint8_t** category);
int InitAdaptiveThresholding(AT_CONTEXT* context, int width, int height, int r);
int TermAdaptiveThresholding(AT_CONTEXT* context);

#ifdef __cplusplus
}

namespace binarizer {
// Exposed for the engine's tests.
void InitNoisyImageDetector();
int BeNoisyImage(AT_CONTEXT* context, int t1, int t2, int* level);
int BeCoupledImage(AT_CONTEXT* context, int t);
// Category of an object by its bounding box, pixel count and the pixels
// inside the box's inner part (a fifth of width and height off each side).
int GetCategoryAccordingToDensidy(const AT_CONTEXT* context, int boxWidth, int boxHeight, int count,
                                  int innerCount, int innerArea);
// Adds each of the difference image's pixels, clamped to -256 .. 255, to
// histogram[its value + 256] (512 entries).
void CountDifferences(int16_t** diff, int width, int height, int32_t* histogram);
// Fills the context's absolute-difference image and per-cell counts.
int PrepareCellCounts(AT_CONTEXT* context, int16_t** diff);
} // namespace binarizer
#endif
