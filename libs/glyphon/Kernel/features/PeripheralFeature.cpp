// Peripheral feature: how often strokes are crossed in a 6 x 6 band grid and
// how the white margin seen from each side changes along a 3 x 3 band grid.
#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Depth arrays with a margin for the one-step reads past a band's end.
constexpr int kDepthSize = RECOG_MAP_ROWS + 2;

// Working state of one measurement. The cursor fin runs on from featSDF into featCLL, so the order
// of these calls fixes the layout of the 48 values; seven edges are enough for six bands.
struct Peripheral {
    int32_t hor[7] = {}, ver[7] = {};
    int fin = 0;
    float* out = nullptr; // the values before their factors (RECOG_PHER_DIM)
    int32_t left[kDepthSize] = {}, right[kDepthSize] = {}, top[kDepthSize] = {}, bottom[kDepthSize] = {};
};

// Reads the global recog_image, not the image argument, so that map must already belong to the
// character being measured.
inline bool black(int x, int y) { return recog_image[RECOG_MAP_STRIDE * y + x] == 1; }


} // namespace

extern "C" {

int32_t PherFeat[RECOG_PHER_DIM];

// Writes H + 1 and V + 1 inclusive edges. For left 5, right 40 and six bands the width is 36, and
// hor becomes 5, 11, 17, 23, 29, 35, 40.
void pher_uniform_segm(const OCR_CHAR_IMAGE* image, int H, int V, int32_t* hor, int32_t* ver)
{
    const int left = image->coord.left, right = image->coord.right;
    const int top = image->coord.top, bottom = image->coord.bottom;
    hor[0] = left;
    hor[H] = right;
    const float hw = static_cast<float>(right - left + 1) / static_cast<float>(H);
    for (int k = 1; k < H; ++k)
        hor[k] = left + static_cast<int32_t>(static_cast<float>(k) * hw);
    if (hor[H] < hor[H - 1])
        OCR_printf("SEGMENT ERROR - H\n");
    ver[0] = top;
    ver[V] = bottom;
    const float vh = static_cast<float>(bottom - top + 1) / static_cast<float>(V);
    for (int k = 1; k < V; ++k)
        ver[k] = top + static_cast<int32_t>(static_cast<float>(k) * vh);
    if (ver[V] < ver[V - 1])
        OCR_printf("SEGMENT ERROR - V\n");
}

} // extern "C"

namespace {

// Writes 2 * V values for the row bands, then 2 * H for the column bands, 24 for a 6 x 6 grid. The
// counter array limits H and V to six.
void featSDF(Peripheral& p, int H, int V)
{
    int c[6] = {};
    int sum = 0;
    for (int i = 0; i < V; ++i) {
        for (int y = p.ver[i]; y <= p.ver[i + 1]; ++y) {
            // A stroke that touches the box edge has no white pixel before it inside the box, so
            // its start is counted separately.
            if (black(p.hor[0], y))
                ++c[i];
            for (int x = p.hor[0]; x < p.hor[H]; ++x)
                if (!black(x, y) && black(x + 1, y))
                    ++c[i];
        }
        sum += c[i];
        const int k = p.fin++;
        // Crossings per line, independent of the band's size: 14 crossings in 7 rows give 2.0.
        p.out[k] = static_cast<float>(c[i]) / static_cast<float>(p.ver[i + 1] - p.ver[i] + 1);
    }
    for (int i = 0; i < V; ++i) {
        const int k = p.fin++;
        // The band's share of all crossings, for example 14 of 56 gives 0.25. A blank box gives
        // zeros.
        p.out[k] = sum == 0 ? 0.0f : static_cast<float>(c[i]) / static_cast<float>(sum);
    }
    sum = 0;
    for (int j = 0; j < H; ++j) {
        c[j] = 0;
        for (int x = p.hor[j]; x <= p.hor[j + 1]; ++x) {
            if (black(x, p.ver[0]))
                ++c[j];
            for (int y = p.ver[0]; y < p.ver[V]; ++y)
                if (!black(x, y) && black(x, y + 1))
                    ++c[j];
        }
        sum += c[j];
        const int k = p.fin++;
        p.out[k] = static_cast<float>(c[j]) / static_cast<float>(p.hor[j + 1] - p.hor[j] + 1);
    }
    for (int j = 0; j < H; ++j) {
        const int k = p.fin++;
        p.out[k] = sum == 0 ? 0.0f : static_cast<float>(c[j]) / static_cast<float>(sum);
    }
}

// Measures the white run from each side and stops at the box middle, so an empty line gets a
// bounded depth: with left 10 and right 29 the middle is 19, and a blank row yields 9 from the
// left and 10 from the right.
void calRun(Peripheral& p, const OCR_CHAR_IMAGE* image)
{
    const int left = image->coord.left, right = image->coord.right;
    const int top = image->coord.top, bottom = image->coord.bottom;
    const int mx = (left + right) / 2, my = (top + bottom) / 2;
    for (int y = top; y <= bottom; ++y) {
        int n = 0;
        for (int x = left; x < mx && !black(x, y); ++x)
            ++n;
        p.left[y] = n;
        n = 0;
        for (int x = right; x > mx && !black(x, y); --x)
            ++n;
        p.right[y] = n;
    }
    for (int x = left; x <= right; ++x) {
        int n = 0;
        for (int y = top; y < my && !black(x, y); ++y)
            ++n;
        p.top[x] = n;
        n = 0;
        for (int y = bottom; y > my && !black(x, y); --y)
            ++n;
        p.bottom[x] = n;
    }
}

// Change of a depth array at index i of a band grid running from `first` to `last`.
int change(const int32_t* d, int i, int first, int last)
{
    // The box ends have a neighbour on one side only and use a one-step difference; inside, the
    // difference spans two steps. Depths 4, 6, 9 give 5 at the middle one.
    if (i == first)
        return d[i + 1] - d[i];
    if (i == last)
        return d[i] - d[i - 1];
    return d[i + 1] - d[i - 1];
}

// Keeps falls and rises apart so that they do not cancel out: -3 adds 3 to decreases, +3 adds 3 to
// increases.
void accumulate(int v, int& decreases, int& increases)
{
    if (v < 0)
        decreases += -v;
    else
        increases += v;
}

// Needs the depth arrays of calRun. Each band writes four values, fall and rise for either side,
// so a 3 x 3 grid gives 24.
void featCLL(Peripheral& p, int H, int V)
{
    const int W = p.hor[H] - p.hor[0] + 1;
    const int Hh = p.ver[V] - p.ver[0] + 1;
    for (int i = 0; i < V; ++i) {
        int s[4] = {};
        for (int y = p.ver[i]; y <= p.ver[i + 1]; ++y) {
            accumulate(change(p.left, y, p.ver[0], p.ver[V]), s[0], s[1]);
            accumulate(change(p.right, y, p.ver[0], p.ver[V]), s[2], s[3]);
        }
        // The divisor joins the band length with a quarter of the box width, since depths grow
        // with that width. Edges 0 and 10 with W = 32 give 10 + 8 + 1 = 19.
        const int n = (p.ver[i + 1] - p.ver[i]) + W / 4 + 1;
        for (int v : s) {
            const int k = p.fin++;
            p.out[k] = static_cast<float>(v) / static_cast<float>(n);
        }
    }
    for (int j = 0; j < H; ++j) {
        int s[4] = {};
        // The band's right edge is left out here, while the row loop above includes the lower
        // edge; the values depend on this difference.
        for (int x = p.hor[j]; x < p.hor[j + 1]; ++x) {
            accumulate(change(p.top, x, p.hor[0], p.hor[H]), s[0], s[1]);
            accumulate(change(p.bottom, x, p.hor[0], p.hor[H]), s[2], s[3]);
        }
        const int n = (p.hor[j + 1] - p.hor[j]) + Hh / 4 + 1;
        for (int v : s) {
            const int k = p.fin++;
            p.out[k] = static_cast<float>(v) / static_cast<float>(n);
        }
    }
}

} // namespace

// Produces the values before ClaFact is applied, so they do not depend on the loaded factors. An
// image whose box is rejected yields 48 zeros.
void glyphon::features::peripheralValues(const OCR_CHAR_IMAGE* image, float* values)
{
    std::fill(values, values + RECOG_PHER_DIM, 0.0f);
    if (!boxInMaps(image))
        return;
    Peripheral p;
    p.out = values;
    p.fin = 0;
    pher_uniform_segm(image, 6, 6, p.hor, p.ver);
    featSDF(p, 6, 6);
    calRun(p, image);
    // Replaces the six-band edges in p, so featSDF must be finished by now.
    pher_uniform_segm(image, 3, 3, p.hor, p.ver);
    featCLL(p, 3, 3);
}

// The cast drops the fraction: factor 100 and value 0.257 give 25, not 26.
void glyphon::features::peripheralFeatureOfValues(const float* values)
{
    for (int k = 0; k < RECOG_PHER_DIM; ++k)
        PherFeat[k] = static_cast<int32_t>(static_cast<float>(ClaFact[k]) * values[k]);
}

extern "C" {

void PHER_cal_feat(const OCR_CHAR_IMAGE* image)
{
    float values[RECOG_PHER_DIM];
    glyphon::features::peripheralValues(image, values);
    glyphon::features::peripheralFeatureOfValues(values);
}

// Euclidean distance to the current PherFeat, truncated to an integer. Differences are taken in
// double, so neither they nor their squares can overflow an int.
int32_t cal_pher_kmean_error(const int32_t* mean)
{
    double sum = 0;
    for (int k = 0; k < RECOG_PHER_DIM; ++k) {
        const double d = static_cast<double>(mean[k]) - static_cast<double>(PherFeat[k]);
        sum += d * d;
    }
    return static_cast<int32_t>(std::sqrt(sum));
}

} // extern "C"
