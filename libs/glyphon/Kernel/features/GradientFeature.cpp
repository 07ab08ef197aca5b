// Gradient cluster feature: edge-direction sums over a 3 x 3 grid with
// opposite directions folded together, normalised by the character's total
// and a per-value scale.
#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <cmath>

namespace {

// Works for gx and gy in -3..3, where the squared length can only be one of the listed sums or 18,
// which falls to the default. For example gx = -2, gy = 3 gives 13 and so 3.605551.
constexpr float lengthOf(int gx, int gy)
{
    switch (gx * gx + gy * gy) {
    case 0: return 0.0f;
    case 1: return 1.0f;
    case 4: return 2.0f;
    case 9: return 3.0f;
    case 2: return 1.414214f;
    case 5: return 2.236068f;
    case 8: return 2.828427f;
    case 10: return 3.162278f;
    case 13: return 3.605551f;
    default: return 4.24264f; // 18
    }
}

// One table row: gx is fixed and gy runs from -3 to 3, which matches the gradient code 7 * gx + gy
// + 24 used as index.
#define CIMG_L7(gx) \
    lengthOf(gx, -3), lengthOf(gx, -2), lengthOf(gx, -1), lengthOf(gx, 0), lengthOf(gx, 1), lengthOf(gx, 2), lengthOf(gx, 3)

// Edges of up to eight bands per axis; n bands need n + 1 edges, and neighbouring bands share one.
struct Bands {
    uint8_t hor[9] = {}, ver[9] = {};
    int hLength = 0, vLength = 0;
};

// State shared between calls: TGrad_uniform_segm sets the grid and bandValues reads it, so the
// grid has to be set first and two threads must not measure at once.
Bands bands;

} // namespace

extern "C" {

// Entry 24 is the zero gradient; its direction has no effect because gd_lent[24] is 0.
const uint8_t gd_dir8[49] = {
    5, 5, 4, 4, 4, 3, 3, //
    5, 5, 5, 4, 3, 3, 3, //
    6, 5, 5, 4, 3, 3, 2, //
    6, 6, 6, 0, 2, 2, 2, //
    6, 7, 7, 0, 1, 1, 2, //
    7, 7, 7, 0, 1, 1, 1, //
    7, 7, 0, 0, 0, 1, 1,
};
const float gd_lent[49] = {CIMG_L7(-3), CIMG_L7(-2), CIMG_L7(-1), CIMG_L7(0), CIMG_L7(1), CIMG_L7(2), CIMG_L7(3)};
#undef CIMG_L7

float TGrad_feat[RECOG_TGRAD_DIM_MAX];

// Stores inclusive pixel edges. For left 10, right 39 and three columns the width is 30, so hor
// becomes 10, 20, 30, 39: the last edge is the last pixel itself, not one past it. Columns and
// rows must lie in 1..8.
void TGrad_uniform_segm(const OCR_CHAR_IMAGE* image, int columns, int rows)
{
    const int left = image->coord.left, right = image->coord.right;
    const int top = image->coord.top, bottom = image->coord.bottom;
    const float hw = static_cast<float>(right - left + 1) / static_cast<float>(columns);
    const float vh = static_cast<float>(bottom - top + 1) / static_cast<float>(rows);
    bands.hor[0] = static_cast<uint8_t>(left);
    bands.hor[columns] = static_cast<uint8_t>(right);
    for (int k = 1; k < columns; ++k)
        bands.hor[k] = static_cast<uint8_t>(left + static_cast<int>(static_cast<float>(k) * hw));
    bands.ver[0] = static_cast<uint8_t>(top);
    bands.ver[rows] = static_cast<uint8_t>(bottom);
    for (int k = 1; k < rows; ++k)
        bands.ver[k] = static_cast<uint8_t>(top + static_cast<int>(static_cast<float>(k) * vh));
    bands.hLength = columns;
    bands.vLength = rows;
}

} // extern "C"

namespace {

// The values of the current bands before their spreads and their total, or
// kBandsDoNotFit (nothing measured).
constexpr int kBandsDoNotFit = -2;
int bandValues(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap, int m, float* values, float& total)
{
    const int H = bands.hLength, V = bands.vLength;
    // Tested before anything is measured, so a refusal leaves the gradient map alone. A 3 x 3 grid
    // with 4 directions needs 36 values and fits into 64; with 8 directions it would need 72 and
    // is refused.
    if (H < 1 || V < 1 || H * V * m > RECOG_TGRAD_DIM_MAX || bands.hor[H] >= RECOG_MAP_STRIDE ||
        bands.ver[V] >= RECOG_MAP_ROWS)
        return kBandsDoNotFit;
    // Has to precede the loops, which read the gradient codes of this box from recog_TxTyb.
    calculate_gradient_for_T_feature(image, byteMap, bands.ver[0], bands.ver[V], bands.hor[0], bands.hor[H]);
    int count = 0;
    total = 0;
    for (int i = 0; i < V; ++i) {
        for (int j = 0; j < H; ++j) {
            const float h = static_cast<float>(bands.ver[i + 1] - bands.ver[i] + 1);
            const float w = static_cast<float>(bands.hor[j + 1] - bands.hor[j] + 1);
            float sum[8] = {};
            // Both ends are included, so pixels on an inner edge count in both neighbouring bands;
            // h and w above are inclusive counts to match.
            for (int y = bands.ver[i]; y <= bands.ver[i + 1]; ++y) {
                const uint8_t* g = recog_TxTyb + RECOG_MAP_STRIDE * y;
                for (int x = bands.hor[j]; x <= bands.hor[j + 1]; ++x) {
                    const int code = g[x];
                    // The direction and length tables have 49 entries, so larger codes must be
                    // skipped.
                    if (code <= 48)
                        sum[gd_dir8[code]] += gd_lent[code];
                }
            }
            // Folds opposite directions: sum[5] is added to sum[1], so the two sides of a stroke
            // support the same value.
            if (m == 4)
                for (int d = 0; d < 4; ++d)
                    sum[d] += sum[d + 4];
            for (int d = 0; d < m && count < RECOG_TGRAD_DIM_MAX; ++d) {
                float v;
                // Divides by the band extent that belongs to the direction: height for 0 and 4,
                // width for 2 and 6, their mean for the diagonals. With h = 11 and w = 9 a
                // diagonal sum is divided by 10.
                if (d == 0 || d == 4)
                    v = sum[d] / h;
                else if (d == 2 || d == 6)
                    v = sum[d] / w;
                else
                    v = sum[d] / ((h + w) / 2);
                values[count++] = v;
                total += v;
            }
        }
    }
    return count;
}

} // namespace

int glyphon::features::gradientValues(const OCR_CHAR_IMAGE* image, float* values, float& total)
{
    if (!boxInMaps(image)) // not an image of the decoders
        return kGradientOfNoImage;
    TGrad_uniform_segm(image, 3, 3);
    return bandValues(image, recog_image, 4, values, total);
}

// Each value becomes its share of the total, divided by its own scale: value 6, total 60 and
// TGradVari 0.5 give 0.2. A total of zero, meaning no edges were found, yields zeros instead of a
// division by zero.
void glyphon::features::gradientFeatureOfValues(int count, const float* values, float total)
{
    if (count == kGradientOfNoImage) {
        for (float& v : TGrad_feat)
            v = 0;
        return;
    }
    // Bands that did not fit (a negative count) leave the feature as it was.
    for (int k = 0; k < count; ++k)
        TGrad_feat[k] = total == 0 ? 0.0f : values[k] / (TGradVari[k] * total);
}

extern "C" {

// Measures on whatever grid TGrad_uniform_segm set last. Entries of TGrad_feat from the returned
// count onwards keep their old contents.
int TGrad_cal_T_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap, int m)
{
    float values[RECOG_TGRAD_DIM_MAX] = {};
    float total = 0;
    const int count = bandValues(image, byteMap, m, values, total);
    if (count < 0)
        return 0;
    glyphon::features::gradientFeatureOfValues(count, values, total);
    return count;
}

void TGrad_cal_feat(const OCR_CHAR_IMAGE* image)
{
    float values[RECOG_TGRAD_DIM_MAX] = {};
    float total = 0;
    const int count = glyphon::features::gradientValues(image, values, total);
    glyphon::features::gradientFeatureOfValues(count, values, total);
}

// Euclidean distance between a cluster mean and the TGrad_feat of the character measured last;
// differences of 3 and 4 give 5. The mean must hold at least dim values.
float cal_TGrad_kmean_error(const float* mean)
{
    float sum = 0;
    const int dim = TGradDim < RECOG_TGRAD_DIM_MAX ? TGradDim : RECOG_TGRAD_DIM_MAX;
    for (int k = 0; k < dim; ++k) {
        const float d = mean[k] - TGrad_feat[k];
        sum += d * d;
    }
    return std::sqrt(sum);
}

} // extern "C"
