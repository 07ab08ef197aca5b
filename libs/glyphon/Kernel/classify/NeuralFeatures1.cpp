// The neural classifier's first extractor: the character scaled linearly to
// 80 x 80 inside a 90 x 90 frame, cut into eight column and eight row bands
// of equal black mass, and measured per band or cell for stroke density,
// peripheral and second-layer background, contour-line variation and edge
// direction. All fractions are single precision, as the weights expect.
#include "libs/glyphon/Kernel/classify/NeuralFeatures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

// Turns a character's box into 336 numbers through a chain of steps that share these four bounds.
// They hold the box in image coordinates until linear_normal has scaled the character, and the
// frame's 0 to 89 from then on, which the partition and the measuring functions rely on. Each
// measuring function appends its values to one running output, so the order of the calls fixes the
// position of every feature. Because the bounds are global, only one extraction can run at a time.
int32_t l_hpos, r_hpos, u_vpos, d_vpos;

namespace {

constexpr int kSide = NEURAL_IMAGE_SIDE;
constexpr int kFrame = NEURAL_FRAME_SIDE;

using Map = std::vector<uint8_t>; // kFrame x kFrame

inline uint8_t at(const uint8_t* f, int y, int x) { return f[y * kFrame + x]; }

// First direction class and second direction class of a gradient (a = the
// horizontal code, b = the vertical code, 3 meaning none).
constexpr int kDir[7][7] = {
    {1, 1, 0, 0, 0, 3, 3}, {1, 1, 1, 0, 3, 3, 3}, {2, 1, 1, 0, 3, 3, 2}, {2, 2, 2, 0, 2, 2, 2},
    {2, 3, 3, 0, 1, 1, 2}, {3, 3, 3, 0, 1, 1, 1}, {3, 3, 0, 0, 0, 1, 1}};
// Where this table differs from kDir the gradient counts in both classes: codes (1, 2) give 1 in
// kDir and 0 here. The centre entry (3, 3) is class 0 in both, but its length is 0, so pixels
// without a gradient add nothing.
constexpr int kOvd[7][7] = {
    {1, 1, 0, 0, 0, 3, 3}, {1, 1, 0, 0, 0, 3, 3}, {2, 2, 1, 0, 3, 2, 2}, {2, 2, 2, 0, 2, 2, 2},
    {2, 2, 3, 0, 1, 2, 2}, {3, 3, 0, 0, 0, 1, 1}, {3, 3, 0, 0, 0, 1, 1}};

// The gradient's length, with the decimals the weights were made with.
float lengthOf(int a, int b)
{
    // Codes are differences shifted by 3, so (5, 4) stands for (2, 1) and gives 4 + 1 = 5. For
    // codes 0 to 6 only the zero gradient reaches the default.
    switch ((a - 3) * (a - 3) + (b - 3) * (b - 3)) {
    case 1: return 1.0f;
    case 2: return 1.414214f;
    case 4: return 2.0f;
    case 5: return 2.236068f;
    case 8: return 2.828427f;
    case 9: return 3.0f;
    case 10: return 3.162278f;
    case 13: return 3.605551f;
    case 18: return 4.24264f;
    default: return 0.0f;
    }
}

// Passed by value, yet all copies advance the same counter through n, so each function carries on
// where the one before it stopped.
struct Out {
    float* v;
    int* n;
    void put(float x) { v[(*n)++] = x; }
};

float ratio(int num, int den) { return den == 0 ? 0.0f : static_cast<float>(num) / static_cast<float>(den); }
float ratio(float num, int den) { return den == 0 ? 0.0f : num / static_cast<float>(den); }

// Counts strokes as places where a black run of at least two pixels begins: 0 1 1 counts, 0 1 0
// does not. A run touching the first line has no white pixel before it and needs the separate
// test. Each axis gives eight counts per line of the band, then eight shares of the axis total; 30
// strokes in a band of 10 rows out of 240 give 3.0 and 0.125. Together that makes 32 values.
void feat_sdf(const uint8_t* N, const int32_t* C, const int32_t* R, Out out)
{
    std::array<int, 8> rows{}, cols{};
    for (int k = 0; k < 8; ++k)
        for (int y = R[k]; y <= R[k + 1]; ++y)
            for (int x = l_hpos; x < r_hpos - 1; ++x) {
                if (x == l_hpos && at(N, y, x) && at(N, y, x + 1))
                    ++rows[k];
                if (!at(N, y, x) && x + 2 <= r_hpos && at(N, y, x + 1) && at(N, y, x + 2))
                    ++rows[k];
            }
    for (int k = 0; k < 8; ++k)
        for (int x = C[k]; x <= C[k + 1]; ++x)
            for (int y = u_vpos; y < d_vpos - 1; ++y) {
                if (y == u_vpos && at(N, y, x) && at(N, y + 1, x))
                    ++cols[k];
                if (!at(N, y, x) && y + 2 <= d_vpos && at(N, y + 1, x) && at(N, y + 2, x))
                    ++cols[k];
            }
    auto emit = [&](const std::array<int, 8>& counts, const int32_t* bounds) {
        int sum = 0;
        for (int k = 0; k < 8; ++k) {
            out.put(ratio(counts[k], bounds[k + 1] - bounds[k] + 1));
            sum += counts[k];
        }
        for (int k = 0; k < 8; ++k)
            out.put(sum == 0 ? 0.0f : ratio(counts[k], sum));
    };
    emit(rows, R);
    emit(cols, C);
}

// White run from the left (right, top, bottom) edge of the box up to the
// middle boundary, stopping at the first black pixel.
int runLeft(const uint8_t* N, int y, int limit)
{
    int n = 0;
    for (int x = l_hpos; x <= limit && !at(N, y, x); ++x)
        ++n;
    return n;
}
int runRight(const uint8_t* N, int y, int limit)
{
    int n = 0;
    for (int x = r_hpos; x >= limit && !at(N, y, x); --x)
        ++n;
    return n;
}
int runTop(const uint8_t* N, int x, int limit)
{
    int n = 0;
    for (int y = u_vpos; y <= limit && !at(N, y, x); ++y)
        ++n;
    return n;
}
int runBottom(const uint8_t* N, int x, int limit)
{
    int n = 0;
    for (int y = d_vpos; y >= limit && !at(N, y, x); --y)
        ++n;
    return n;
}

// Joins the eight bands in pairs and measures the white area between each edge and the middle
// boundary. The runs include the boundary line, hence the + 1 in the divisors: with l_hpos 0 and
// C[4] 44, a blank band of 20 rows gives 900 / 900 = 1. Sixteen values in all.
void feat_pba(const uint8_t* N, const int32_t* C, const int32_t* R, Out out)
{
    for (int q = 0; q < 4; ++q) {
        const int hq = R[2 * q + 2] - R[2 * q] + 1;
        int left = 0, right = 0;
        for (int y = R[2 * q]; y <= R[2 * q + 2]; ++y) {
            left += runLeft(N, y, C[4]);
            right += runRight(N, y, C[4]);
        }
        out.put(ratio(left, (C[4] - l_hpos + 1) * hq));
        out.put(ratio(right, (r_hpos - C[4] + 1) * hq));
    }
    for (int q = 0; q < 4; ++q) {
        const int wq = C[2 * q + 2] - C[2 * q] + 1;
        int top = 0, bottom = 0;
        for (int x = C[2 * q]; x <= C[2 * q + 2]; ++x) {
            top += runTop(N, x, R[4]);
            bottom += runBottom(N, x, R[4]);
        }
        out.put(ratio(top, (R[4] - u_vpos + 1) * wq));
        out.put(ratio(bottom, (d_vpos - R[4] + 1) * wq));
    }
}

// The white gap behind the first black run met from one edge: pixel(i) reads
// the line at step i from the edge, `steps` is how far the scan may go.
template <class Pixel>
int secondLayer(Pixel pixel, int steps)
{
    // The white pixel just before the first stroke is counted, and the one just before the second
    // stroke ends the scan uncounted. For 0 0 1 1 0 0 1 the steps i = 1 and i = 4 count, giving 2,
    // the width of the gap. A line that starts black is under way at once, and a blank line gives
    // 0. pixel(i + 1) is read, so the line must reach one position past the last step.
    int count = 0;
    bool started = false;
    for (int i = 0; i < steps; ++i) {
        if (!pixel(i)) {
            if (pixel(i + 1)) {
                if (started)
                    break;
                started = true;
            }
            if (started)
                ++count;
        } else if (i == 0) {
            started = true;
        }
    }
    return count;
}

// Unlike feat_pba, the scans run on past the middle to the far outer boundary, since the gap
// behind the first stroke may lie anywhere on the line. Again sixteen values.
void feat_pb2(const uint8_t* N, const int32_t* C, const int32_t* R, Out out)
{
    for (int q = 0; q < 4; ++q) {
        const int hq = R[2 * q + 2] - R[2 * q] + 1;
        int left = 0, right = 0;
        for (int y = R[2 * q]; y <= R[2 * q + 2]; ++y) {
            left += secondLayer([&](int i) { return at(N, y, l_hpos + i); }, C[8] - l_hpos);
            right += secondLayer([&](int i) { return at(N, y, r_hpos - i); }, r_hpos - C[0]);
        }
        out.put(ratio(left, (C[8] - l_hpos + 1) * hq));
        out.put(ratio(right, (r_hpos - C[0] + 1) * hq));
    }
    for (int q = 0; q < 4; ++q) {
        const int wq = C[2 * q + 2] - C[2 * q] + 1;
        int top = 0, bottom = 0;
        for (int x = C[2 * q]; x <= C[2 * q + 2]; ++x) {
            top += secondLayer([&](int i) { return at(N, u_vpos + i, x); }, R[8] - u_vpos);
            bottom += secondLayer([&](int i) { return at(N, d_vpos - i, x); }, d_vpos - R[0]);
        }
        out.put(ratio(top, (R[8] - u_vpos + 1) * wq));
        out.put(ratio(bottom, (d_vpos - R[0] + 1) * wq));
    }
}

// Adds up how much the white run changes from one line to the next, so a straight contour gives 0
// and a ragged one a large value. The runs are stored by frame coordinate, which requires bounds
// within 0 to 89. The divisor is half the depth, in whole numbers, plus the band's length: depth
// 45 and 20 rows give 22 + 20 = 42, so a sum of 21 yields 0.5.
void feat_cll(const uint8_t* N, const int32_t* C, const int32_t* R, Out out)
{
    std::array<int, kFrame> L{}, Rr{}, T{}, B{};
    for (int y = u_vpos; y <= d_vpos; ++y) {
        L[y] = runLeft(N, y, C[4]);
        Rr[y] = runRight(N, y, C[4]);
    }
    for (int q = 0; q < 4; ++q) {
        const int hq = R[2 * q + 2] - R[2 * q] + 1;
        int sumL = 0, sumR = 0;
        for (int y = R[2 * q]; y < R[2 * q + 2]; ++y) {
            sumL += std::abs(L[y + 1] - L[y]);
            sumR += std::abs(Rr[y + 1] - Rr[y]);
        }
        out.put(ratio(sumL, (C[4] - l_hpos + 1) / 2 + hq));
        out.put(ratio(sumR, (r_hpos - C[4] + 1) / 2 + hq));
    }
    for (int x = l_hpos; x <= r_hpos; ++x) {
        T[x] = runTop(N, x, R[4]);
        B[x] = runBottom(N, x, R[4]);
    }
    for (int q = 0; q < 4; ++q) {
        const int wq = C[2 * q + 2] - C[2 * q] + 1;
        int sumT = 0, sumB = 0;
        for (int x = C[2 * q]; x < C[2 * q + 2]; ++x) {
            sumT += std::abs(T[x + 1] - T[x]);
            sumB += std::abs(B[x + 1] - B[x]);
        }
        out.put(ratio(sumT, (R[4] - u_vpos + 1) / 2 + wq));
        out.put(ratio(sumB, (d_vpos - R[4] + 1) / 2 + wq));
    }
}

// Four contour layers of the image thickened layer by layer: the direction
// maps of every contour pixel, the partition by the first layer, and the
// contour-line features taken at the second.
void initial(uint8_t* N, uint8_t* H, uint8_t* V, int32_t* C, int32_t* R, Out out)
{
    // 3 is the code for no difference, so pixels that no layer reaches have length 0 in EDLC_feat.
    std::fill_n(H, kFrame * kFrame, 3);
    std::fill_n(V, kFrame * kFrame, 3);
    Map mark(kFrame * kFrame, 0), hs(kFrame * kFrame, 0), vs(kFrame * kFrame, 0);
    for (int y = 0; y < kFrame; ++y)
        for (int x = 0; x < kFrame; ++x)
            for (int d = -1; d <= 1; ++d) {
                if (x + d >= 0 && x + d < kFrame)
                    hs[y * kFrame + x] += at(N, y, x + d);
                if (y + d >= 0 && y + d < kFrame)
                    vs[y * kFrame + x] += at(N, y + d, x);
            }
    std::vector<int> layerPixels;
    for (int layer = 0; layer < 4; ++layer) {
        layerPixels.clear();
        for (int y = 1; y < kFrame - 1; ++y)
            for (int x = 1; x < kFrame - 1; ++x) {
                const int p = y * kFrame + x;
                if (mark[p])
                    continue;
                // Three vertical sums less the pixel itself leave the number of black pixels among
                // its eight neighbours. With 2 to 6 of them the pixel, black or white, lies on a
                // contour. This needs N to hold only 0 and 1.
                const int s = vs[p - 1] + vs[p] + vs[p + 1] - N[p];
                if (s < 2 || s > 6)
                    continue;
                // Right column minus left column, and upper row minus lower row, each from -3 to 3
                // and shifted to 0 to 6. A vertical edge with black on its right gives H = 6 and V
                // = 3: direction class 0, length 3.
                H[p] = static_cast<uint8_t>(vs[p + 1] - vs[p - 1] + 3);
                V[p] = static_cast<uint8_t>(hs[p - kFrame] - hs[p + kFrame] + 3);
                mark[p] = 1;
                layerPixels.push_back(p);
            }
        // Must run before this layer is added to N: the contour is measured on the image thickened
        // once, with the bands made from the first layer's marks.
        if (layer == 1)
            feat_cll(N, C, R, out);
        // The layer is blackened only after its scan is complete, so every pixel of a layer is
        // judged on the same image. The last layer needs no thickening, as nothing reads N
        // afterwards.
        if (layer <= 2)
            for (int p : layerPixels) {
                if (N[p])
                    continue;
                N[p] = 1;
                // Keeps both sums in step with N. Layer pixels lie in 1 to 88, so their neighbours
                // are inside the frame.
                for (int d = -1; d <= 1; ++d) {
                    vs[p + d * kFrame] += 1;
                    hs[p + d] += 1;
                }
            }
        // From here on the bands hold equal shares of contour pixels instead of black mass, and
        // their outer bounds are the full frame again.
        if (layer == 0)
            moment(mark.data(), C, R);
    }
}

// Adds up gradient lengths by direction class in each of the 64 cells, 256 values in all.
// Neighbouring cells share their boundary lines, so pixels there count in more than one cell. Each
// class is divided by a matching cell measure: height for class 0, width for class 2 and their
// whole-number mean for the slanted ones, so h = 10 and w = 13 divide by 11.
void EDLC_feat(const int32_t* C, const int32_t* R, const uint8_t* H, const uint8_t* V, Out out)
{
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const int h = R[i + 1] - R[i] + 1, w = C[j + 1] - C[j] + 1;
            std::array<float, 4> acc{};
            for (int y = R[i]; y <= R[i + 1]; ++y)
                for (int x = C[j]; x <= C[j + 1]; ++x) {
                    const int a = at(H, y, x), b = at(V, y, x);
                    const float l = lengthOf(a, b);
                    acc[kDir[a][b]] += l;
                    if (kOvd[a][b] != kDir[a][b])
                        acc[kOvd[a][b]] += l;
                }
            out.put(ratio(acc[0], h));
            out.put(ratio(acc[1], (h + w) / 2));
            out.put(ratio(acc[2], w));
            out.put(ratio(acc[3], (h + w) / 2));
        }
}

void feature(uint8_t* N, float* aux, float* out)
{
    int32_t C[9], R[9];
    moment(N, C, R);
    // Takes the five-pixel white margin out of the outer bands, so 0 becomes 5 and 89 becomes 84.
    // The clamps keep a band from turning inside out: if column 5 alone holds over an eighth of
    // the black, C[1] is 4 and C[0] stops there.
    C[0] = std::min(C[0] + 5, C[1]);
    C[8] = std::max(C[8] - 5, C[7]);
    R[0] = std::min(R[0] + 5, R[1]);
    R[8] = std::max(R[8] - 5, R[7]);
    std::array<float, NEURAL_FEATURES1> features{};
    int counter = 0;
    Out sink{features.data(), &counter};
    feat_sdf(N, C, R, sink);
    feat_pba(N, C, R, sink);
    feat_pb2(N, C, R, sink);
    Map H(kFrame * kFrame), V(kFrame * kFrame);
    // Has to follow the three calls above, because it thickens N and replaces C and R. It adds 16
    // values to their 64, which completes the 80 copied to aux.
    initial(N, H.data(), V.data(), C, R, sink);
    EDLC_feat(C, R, H.data(), V.data(), sink);
    std::copy_n(features.begin(), NEURAL_FEATURES1, out);
    std::copy_n(features.begin(), 80, aux);
}

} // namespace

// Fills only the chosen axis, cutting fractions off: bounds 0 to 89 give a band of 11.25 and
// boundaries at 11, 22, 33, 45, 56, 67 and 78.
void uniform(int axis, int32_t* C, int32_t* R)
{
    int32_t* bounds = axis == 0 ? C : R;
    const int lo = axis == 0 ? l_hpos : u_vpos, hi = axis == 0 ? r_hpos : d_vpos;
    const float band = static_cast<float>(hi - lo + 1) / 8.0f;
    bounds[0] = lo;
    bounds[8] = hi;
    for (int i = 1; i < 8; ++i)
        bounds[i] = static_cast<int32_t>(static_cast<float>(i) * band + static_cast<float>(lo));
}

void moment(const uint8_t* frame, int32_t* C, int32_t* R)
{
    // Boundaries where the cumulative black count passes each eighth; a line
    // that passes two at once leaves the axis to equal-width bands.
    auto partition = [](const std::array<int, kFrame>& cum, int lo, int hi, int32_t* bounds) {
        const float T = static_cast<float>(cum[hi]) / 8.0f;
        float t = T;
        int k = 1;
        bounds[0] = lo;
        // Each line can set one boundary at most. With T = 100 and counts jumping from 90 to 250,
        // the first boundary is set and t becomes 200, but no later count is at or below 200, so k
        // stays at 2 and the partition fails. A blank frame fails too, as t and all counts are 0.
        for (int x = lo; x < hi && k < 8; ++x)
            if (static_cast<float>(cum[x]) <= t && t < static_cast<float>(cum[x + 1])) {
                bounds[k++] = x;
                t = static_cast<float>(k) * T;
            }
        if (k < 8)
            return false;
        bounds[8] = hi;
        return true;
    };
    std::array<int, kFrame> cx{}, cy{};
    for (int x = l_hpos; x <= r_hpos; ++x) {
        int n = 0;
        for (int y = u_vpos; y <= d_vpos; ++y)
            n += at(frame, y, x) != 0;
        cx[x] = (x == l_hpos ? 0 : cx[x - 1]) + n;
    }
    for (int y = u_vpos; y <= d_vpos; ++y) {
        int n = 0;
        for (int x = l_hpos; x <= r_hpos; ++x)
            n += at(frame, y, x) != 0;
        cy[y] = (y == u_vpos ? 0 : cy[y - 1]) + n;
    }
    // The fallback overwrites whatever boundaries a failed partition had already stored.
    if (!partition(cx, l_hpos, r_hpos, C))
        uniform(0, C, R);
    if (!partition(cy, u_vpos, d_vpos, R))
        uniform(1, C, R);
}

void linear_normal(const uint8_t* image, uint8_t* frame)
{
    const int left = l_hpos, right = r_hpos, top = u_vpos, bottom = d_vpos;
    const float sx = static_cast<float>(right - left + 1) / 80.0f;
    const float sy = static_cast<float>(bottom - top + 1) / 80.0f;
    std::vector<uint8_t> work(kSide * kSide, 0);
    auto src = [&](int y, int x) { return image[y * kSide + x] != 0; };
    // When both sides shrink, each black source pixel is carried to its target, so thin strokes
    // survive. Otherwise each target pixel looks up one source pixel, which leaves no holes when
    // enlarging. A box 160 wide and 40 high takes this second way and reads every other column.
    if (sx > 1.0f && sy > 1.0f) {
        for (int y = top; y <= bottom; ++y) {
            const int ty = static_cast<int>(static_cast<float>(y - top) / sy) + 5;
            int previous = 0;
            for (int x = left; x <= right; ++x) {
                if (!src(y, x))
                    continue;
                const int tx = static_cast<int>(static_cast<float>(x - left) / sx) + 5;
                // At the left edge the first test spares reading the pixel outside the box.
                // Filling starts from previous only inside a black run, so white gaps are not
                // bridged.
                if (x == left || !src(y, x - 1))
                    work[ty * kSide + tx] = 1;
                else
                    std::fill(work.begin() + ty * kSide + previous, work.begin() + ty * kSide + tx + 1, 1);
                previous = tx;
            }
        }
    } else {
        for (int ty = 0; ty < 80; ++ty)
            for (int tx = 0; tx < 80; ++tx) {
                const int y = static_cast<int>(static_cast<float>(ty) * sy + static_cast<float>(top));
                const int x = static_cast<int>(static_cast<float>(tx) * sx + static_cast<float>(left));
                if (src(y, x))
                    work[(ty + 5) * kSide + tx + 5] = 1;
            }
    }
    for (int y = 0; y < kFrame; ++y)
        std::copy_n(work.begin() + y * kSide, kFrame, frame + y * kFrame);
    // The bounds now cover the margin as well. The scales above come from the old box, so this
    // must be the last step.
    l_hpos = 0;
    u_vpos = 0;
    r_hpos = kFrame - 1;
    d_vpos = kFrame - 1;
}

void feature_extraction_exp1(const uint8_t* image, const int32_t* box, float* aux, float* out)
{
    l_hpos = box[0];
    r_hpos = box[1];
    u_vpos = box[2];
    d_vpos = box[3];
    Map N(kFrame * kFrame);
    linear_normal(image, N.data());
    feature(N.data(), aux, out);
}
