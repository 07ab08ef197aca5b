// The template engine's feature vector: crossing counts, profiles and contour
// directions on grids of bands over the character's box, each raw value
// scaled by its factor and clipped to a byte, then put into template order.
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Turns one character image into a vector of byte features, for whichever engine's FeatureState is
// passed in. extractFeatures prepares the turned bitmap and the byte map, then for each family
// that is on it lays the bands with uniformSegm and runs the family. The families append through
// put, which advances one shared position, so the order of calls decides which scale factor a
// value meets. Band edges and position live in the state and are overwritten as the families
// follow one another. The eng_ functions at the end bind this code to the template engine's
// globals, and reorder_features then fills the vector that is compared.
uint8_t eng_hor[8] = {}, eng_ver[8] = {};
int32_t eng_hor_length = 0, eng_ver_length = 0;
int32_t eng_fin = 0;
float eng_os[8] = {};
uint8_t eng_T_feat_ori[ENG_MAX_DIM] = {};
uint8_t eng_T_feat_fin[256] = {};

namespace {

using glyphon::classify::templ::FeatureState;

// Indexed by extraction position like eng_T_feat_ori. Entries at or beyond eng_fin keep what an
// earlier, longer extraction left there.
std::array<float, ENG_MAX_DIM> raw{};

// Stores value x scale / divisor at the extraction position: the product is
// formed first, the quotient truncated, anything above 255 kept at 255.
void put(const FeatureState& s, float value, float divisor = 1.0f)
{
    int32_t& fin = *s.fin;
    // A full vector drops further values silently, so grids that yield too many features cannot
    // write past the arrays.
    if (fin < 0 || fin >= ENG_MAX_DIM)
        return;
    // With value 3, scale 40 and divisor 2 this gives 60, while the raw entry keeps 1.5.
    const float q = value * s.scale[fin] / divisor;
    if (s.raw)
        s.raw[fin] = value / divisor;
    // The negated test also sends NaN to 0, which a plain q <= 0 would let through to the cast.
    s.ori[fin] = !(q > 0.0f) ? 0 : q > 255.0f ? 255 : static_cast<uint8_t>(q);
    ++fin;
}

void bands(int count, int first, int last, uint8_t* edges, int32_t* length)
{
    // The upper limit keeps count + 1 edges within the eight entries of the edge arrays; the lower
    // one avoids dividing by zero.
    count = std::clamp(count, 1, int{ENG_MAX_BANDS});
    const float s = static_cast<float>(last - first + 1) / static_cast<float>(count);
    edges[0] = static_cast<uint8_t>(first);
    for (int i = 1; i < count; ++i)
        edges[i] = static_cast<uint8_t>(first + static_cast<int>(static_cast<float>(i) * s));
    edges[count] = static_cast<uint8_t>(last);
    *length = count;
}

// Direction bin and length of a gradient (gx, gy in -3..3), by table.
struct Direction {
    // Both tables are indexed [gx + 3][gy + 3], which maps -3..3 to 0..6.
    std::array<std::array<int8_t, 7>, 7> bin{};
    std::array<std::array<float, 7>, 7> length{};
    Direction()
    {
        for (int gx = -3; gx <= 3; ++gx)
            for (int gy = -3; gy <= 3; ++gy) {
                const double angle = std::atan2(gy, gx) * 180.0 / std::numbers::pi;
                // Rounds to the nearest multiple of 45 degrees and wraps negatives: gx 0, gy -2 is
                // -90 degrees, so -2 becomes bin 6. The second addition of 8 is needed because %
                // keeps the sign of its left operand.
                bin[gx + 3][gy + 3] = static_cast<int8_t>(((std::lround(angle / 45.0) % 8) + 8) % 8);
                length[gx + 3][gy + 3] = static_cast<float>(std::sqrt(gx * gx + gy * gy));
            }
    }
};

const Direction& directions()
{
    // Built on first use and shared by later calls.
    static const Direction table;
    return table;
}

#if defined(__SSE2__)
constexpr int kRowPixels = 16;

// Of the 16 pixels of a byte map (0 and 1) from `at` on: which lie on a
// contour (2 to 6 of their eight neighbours black, and some gradient), as
// bits from the first pixel up, and their gradients each plus 3. Every sum
// of 3 x 3 pixels fits a byte. Reads the rows above and below, from the
// pixel before to the one after.
unsigned contourPixels(const uint8_t* at, __m128i& gx3, __m128i& gy3)
{
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto add3 = [](__m128i a, __m128i b, __m128i c) { return _mm_add_epi8(_mm_add_epi8(a, b), c); };
    const uint8_t* up = at - RECOG_MAP_STRIDE;
    const uint8_t* down = at + RECOG_MAP_STRIDE;
    const __m128i ul = load(up - 1), um = load(up), ur = load(up + 1);
    const __m128i ml = load(at - 1), mm = load(at), mr = load(at + 1);
    const __m128i dl = load(down - 1), dm = load(down), dr = load(down + 1);
    const __m128i left = add3(ul, ml, dl), middle = add3(um, mm, dm), right = add3(ur, mr, dr);
    // The centre pixel is part of the middle column's sum, so it is taken out again to leave the
    // eight neighbours.
    const __m128i neighbours = _mm_sub_epi8(add3(left, middle, right), mm);
    const __m128i fewest = _mm_set1_epi8(2), most = _mm_set1_epi8(6), three = _mm_set1_epi8(3);
    // SSE2 has no unsigned byte comparison for order, so max(n, 2) == n stands for n >= 2 and
    // min(n, 6) == n for n <= 6.
    const __m128i between = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(neighbours, fewest), neighbours),
                                          _mm_cmpeq_epi8(_mm_min_epu8(neighbours, most), neighbours));
    const __m128i above = add3(ul, um, ur), below = add3(dl, dm, dr);
    const __m128i flat = _mm_and_si128(_mm_cmpeq_epi8(right, left), _mm_cmpeq_epi8(above, below));
    // Adding 3 before subtracting keeps each byte in 0..6, ready to index the Direction tables
    // without a sign.
    gx3 = _mm_sub_epi8(_mm_add_epi8(right, three), left);
    gy3 = _mm_sub_epi8(_mm_add_epi8(above, three), below);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(flat, between)));
}
#endif

} // namespace

namespace glyphon::classify::templ {

// The box edges are inclusive pixel positions. The result replaces the previous family's bands, so
// a family must run before the next segmentation.
void uniformSegm(const FeatureState& s, int columns, int rows, const OCR_CHAR_IMAGE* image)
{
    bands(columns, image->coord.left, image->coord.right, s.hor, s.horLength);
    bands(rows, image->coord.top, image->coord.bottom, s.ver, s.verLength);
}

// Average of the table's counts per row over firstRow..lastRow inclusive; an empty range gives 0.
float crossCount(const uint8_t* bits, int firstRow, int lastRow, int rowBytes)
{
    if (lastRow < firstRow || rowBytes < 1)
        return 0.0f;
    int total = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        const uint8_t* row = bits + static_cast<std::ptrdiff_t>(r) * rowBytes;
        // Each row starts as if a white pixel lay to its left. Afterwards the last bit of a byte
        // is carried into the next lookup, so a change across a byte boundary is not lost.
        int previous = 0;
        for (int i = 0; i < rowBytes; ++i) {
            total += CNT1[previous * 256 + row[i]];
            previous = row[i] & 1;
        }
    }
    return static_cast<float>(total) / static_cast<float>(lastRow - firstRow + 1);
}

// Appends one value per row band, then one per column band. The column bands read recog_turn,
// where columns lie as rows, so transfer_image must have run for the same image.
void sdfFeatures(const FeatureState& s, const OCR_CHAR_IMAGE* image)
{
    // These locals hide the globals of the same name, so the code works on the engine that was
    // passed in.
    const uint8_t* eng_hor = s.hor;
    const uint8_t* eng_ver = s.ver;
    const int eng_hor_length = *s.horLength, eng_ver_length = *s.verLength;
    for (int b = 0; b < eng_ver_length; ++b)
        put(s, crossCount(image->bits, eng_ver[b], eng_ver[b + 1], image->row_bytes));
    for (int b = 0; b < eng_hor_length; ++b)
        put(s, crossCount(recog_turn, eng_hor[b], eng_hor[b + 1], image->col_bytes));
}

// Measures how far the white margin reaches in from each side of the box, then appends the changes
// along the left and right profiles, those along the top and bottom ones, and last the band
// averages. With 4 by 4 bands that is 8 + 8 + 16 = 32 values.
void cllFeatures(const FeatureState& s, const uint8_t* map)
{
    const uint8_t* eng_hor = s.hor;
    const uint8_t* eng_ver = s.ver;
    const int eng_hor_length = *s.horLength, eng_ver_length = *s.verLength;
    const int H = eng_hor_length, V = eng_ver_length;
    // Each scan stops at the middle edge, so an empty row yields xm - x0 from the left and x1 - xm
    // from the right instead of running across the box.
    const int x0 = eng_hor[0], xm = eng_hor[H / 2], x1 = eng_hor[H];
    const int y0 = eng_ver[0], ym = eng_ver[V / 2], y1 = eng_ver[V];
    const int W = x1 - x0 + 1, Ht = y1 - y0 + 1;
    auto P = [&](int x, int y) { return map[y * RECOG_MAP_STRIDE + x]; };
    std::array<int, 256> Ld{}, Rd{}, Td{}, Bd{};
    for (int y = y0; y <= y1; ++y) {
        int x = x0;
        while (x < xm && !P(x, y))
            ++x;
        Ld[y] = x - x0;
        x = x1;
        while (x > xm && !P(x, y))
            --x;
        Rd[y] = x1 - x;
    }
    // The averages are held back because the change values must take the earlier positions, and
    // with them their scale factors.
    std::array<float, 4 * ENG_MAX_BANDS> kept{};
    size_t k = 0;
    for (int b = 0; b < V; ++b) {
        // A one-pixel band would divide by zero.
        const int A = std::max(((eng_ver[b + 1] - eng_ver[b] + 1) * W) / 2, 1);
        int l = 0, r = 0;
        for (int y = eng_ver[b]; y <= eng_ver[b + 1]; ++y)
            l += Ld[y], r += Rd[y];
        // The divisor is half the band's area: 10 rows of width 40 give A = 200, so a margin of 20
        // in each row scores 1.0.
        kept[k++] = static_cast<float>(l) / static_cast<float>(A);
        kept[k++] = static_cast<float>(r) / static_cast<float>(A);
    }
    // Sums the falls and the rises of two profiles separately between from and to, reading the
    // entry at to as well. Profile 5, 3, 6 has falls 2 and rises 3. Four values are appended:
    // falls and rises of a, then of b.
    auto changes = [&](const std::array<int, 256>& a, const std::array<int, 256>& b, int from, int to, int n) {
        int na = 0, pa = 0, nb = 0, pb = 0;
        for (int i = from; i < to; ++i) {
            const int da = a[i + 1] - a[i], db = b[i + 1] - b[i];
            (da < 0 ? na : pa) += std::abs(da);
            (db < 0 ? nb : pb) += std::abs(db);
        }
        const float div = static_cast<float>(std::max(n, 1));
        for (int v : {na, pa, nb, pb})
            put(s, static_cast<float>(v), div);
    };
    // Row bands are taken in pairs; with an odd V the last band adds nothing here, though it still
    // has its averages.
    for (int j = 0; j < V / 2; ++j)
        changes(Ld, Rd, eng_ver[2 * j], eng_ver[2 * j + 2], eng_ver[2 * j + 2] - eng_ver[2 * j] + W / 4 + 1);
    for (int x = x0; x <= x1; ++x) {
        int y = y0;
        while (y < ym && !P(x, y))
            ++y;
        Td[x] = y - y0;
        y = y1;
        while (y > ym && !P(x, y))
            --y;
        Bd[x] = y1 - y;
    }
    for (int b = 0; b < H; ++b) {
        const int A = std::max(((eng_hor[b + 1] - eng_hor[b] + 1) * Ht) / 2, 1);
        int t = 0, u = 0;
        for (int x = eng_hor[b]; x <= eng_hor[b + 1]; ++x)
            t += Td[x], u += Bd[x];
        kept[k++] = static_cast<float>(t) / static_cast<float>(A);
        kept[k++] = static_cast<float>(u) / static_cast<float>(A);
    }
    // Laid out for four column bands: exactly the pairs 0-1 and 2-3.
    for (int j = 0; j < 2; ++j)
        changes(Td, Bd, eng_hor[2 * j], eng_hor[2 * j + 2], eng_hor[2 * j + 2] - eng_hor[2 * j] + Ht / 4 + 1);
    for (size_t i = 0; i < k; ++i)
        put(s, kept[i]);
}

// For each cell, row by row, sums gradient lengths of contour pixels into eight direction bins,
// then appends all cells as shares of one common total. This makes the values relative to the
// character's whole contour.
void contourFeatures(const FeatureState& s, const OCR_CHAR_IMAGE* image, const uint8_t* map)
{
    const uint8_t* eng_hor = s.hor;
    const uint8_t* eng_ver = s.ver;
    const int eng_hor_length = *s.horLength, eng_ver_length = *s.verLength;
    float* eng_os = s.os;
    const Direction& dir = directions();
    const int left = image->coord.left, right = image->coord.right;
    const int top = image->coord.top, bottom = image->coord.bottom;
    auto P = [&](int x, int y) { return static_cast<int>(map[y * RECOG_MAP_STRIDE + x]); };
    std::array<float, 8 * ENG_MAX_T_CELLS> kept{};
    size_t k = 0;
    float total = 0.0f;
    for (int b = 0; b < eng_ver_length; ++b)
        for (int c = 0; c < eng_hor_length; ++c) {
            std::fill(eng_os, eng_os + 8, 0.0f);
            const float h = static_cast<float>(eng_ver[b + 1] - eng_ver[b] + 1);
            const float w = static_cast<float>(eng_hor[c + 1] - eng_hor[c] + 1);
            // Cells touching the box border are trimmed by one pixel so that the 3 x 3
            // neighbourhood stays inside the box. The divisors h and w keep the untrimmed size.
            const int ya = eng_ver[b] > top ? eng_ver[b] : top + 1;
            const int yb = eng_ver[b + 1] < bottom ? eng_ver[b + 1] : bottom - 1;
            const int xa = eng_hor[c] > left ? eng_hor[c] : left + 1;
            const int xb = eng_hor[c + 1] < right ? eng_hor[c + 1] : right - 1;
            for (int y = ya; y <= yb; ++y) {
                int x = xa;
#if defined(__SSE2__)
                // Sixteen pixels at a time while their rows' reads stay in
                // the map; each contour pixel added in the same order.
                for (; x <= xb && (y + 1) * RECOG_MAP_STRIDE + x + kRowPixels + 1 <= RECOG_MAP_BYTES;
                     x += kRowPixels) {
                    __m128i gx3, gy3;
                    unsigned on = contourPixels(map + y * RECOG_MAP_STRIDE + x, gx3, gy3);
                    // Pixels beyond the cell are masked off: with 5 left, only the low five bits
                    // stay. The step of 16 then passes xb, and the single-pixel loop has nothing
                    // left to do.
                    if (xb - x + 1 < kRowPixels)
                        on &= (1u << (xb - x + 1)) - 1;
                    if (!on)
                        continue;
                    alignas(16) uint8_t gxs[kRowPixels], gys[kRowPixels];
                    _mm_store_si128(reinterpret_cast<__m128i*>(gxs), gx3);
                    _mm_store_si128(reinterpret_cast<__m128i*>(gys), gy3);
                    // Clearing the lowest set bit visits pixels from left to right, as the loop
                    // below does; float sums depend on that order in their rounding.
                    for (; on; on &= on - 1) {
                        const int i = std::countr_zero(on);
                        eng_os[dir.bin[gxs[i]][gys[i]]] += dir.length[gxs[i]][gys[i]];
                    }
                }
#endif
                for (; x <= xb; ++x) {
                    auto col = [&](int xx) { return P(xx, y - 1) + P(xx, y) + P(xx, y + 1); };
                    const int cl = col(x - 1), cm = col(x), cr = col(x + 1);
                    const int neighbours = cl + cm + cr - P(x, y);
                    if (neighbours < 2 || neighbours > 6)
                        continue;
                    const int gx = cr - cl;
                    // Row above minus row below, so a positive gy means more black above.
                    // contourPixels uses the same sign, and both must agree for the bins to match.
                    const int gy = (P(x - 1, y - 1) + P(x, y - 1) + P(x + 1, y - 1)) -
                                   (P(x - 1, y + 1) + P(x, y + 1) + P(x + 1, y + 1));
                    if (gx == 0 && gy == 0)
                        continue;
                    eng_os[dir.bin[gx + 3][gy + 3]] += dir.length[gx + 3][gy + 3];
                }
            }
            const float diagonal = (h + w) / 2.0f;
            for (int i = 0; i < 8 && k < kept.size(); ++i) {
                // Bins 0 and 4 come from vertical edges and are divided by the height, 2 and 6
                // from horizontal edges by the width, the slanting ones by the mean of both.
                const float v = eng_os[i] / (i % 4 == 0 ? h : i % 2 == 0 ? w : diagonal);
                kept[k++] = v;
                total += v;
            }
        }
    // Without any contour pixel the sum is 0; the large divisor then yields zeros instead of a
    // division by zero.
    if (total < 0.0001f)
        total = 1000000.0f;
    for (size_t i = 0; i < k; ++i)
        put(s, kept[i], total);
}

void extractFeatures(const FeatureState& s, const OCR_CHAR_IMAGE* image, int families)
{
    // The contour family alone continues the vector where the first two
    // families left it (the greedy flows compute it later, only when needed).
    if (families != 4) {
        // These buffers and the position survive the call, so a later call with 4 alone must
        // follow one for the same image. Any other combination starts the vector again.
        transfer_image(image, recog_turn);
        cut_decode(image, s.byteMap);
        *s.fin = 0;
    }
    // A family with either size at 0 is skipped and appends nothing, so the following families
    // move to earlier positions.
    const auto on = [&](int h, int v) { return *s.grid[h] > 0 && *s.grid[v] > 0; };
    if ((families & 1) && on(0, 1)) {
        uniformSegm(s, *s.grid[0], *s.grid[1], image);
        sdfFeatures(s, image);
    }
    if ((families & 2) && on(2, 3)) {
        uniformSegm(s, *s.grid[2], *s.grid[3], image);
        cllFeatures(s, s.byteMap);
    }
    if ((families & 4) && on(4, 5)) {
        uniformSegm(s, *s.grid[4], *s.grid[5], image);
        contourFeatures(s, image, s.byteMap);
    }
}

const float* rawFeatures() { return raw.data(); }

} // namespace glyphon::classify::templ

namespace {

using namespace glyphon::classify::templ;

// The template engine's own state.
const FeatureState& engineState()
{
    // Holds the addresses of the grid parameters, not their values, so a newly loaded parameter
    // set takes effect without rebuilding this.
    static const FeatureState state{eng_hor, eng_ver, &eng_hor_length, &eng_ver_length, &eng_fin,
                                    eng_os,  eng_T_feat_ori, eng_t_var, raw.data(), nullptr,
                                    {&SDF_Hno, &SDF_Vno, &CLL_Hno, &CLL_Vno, &T_Hno, &T_Vno}};
    return state;
}

} // namespace

// Must precede the three family functions below when they are called directly, since they read the
// current bands and do not lay them.
void eng_uniform_segm(int columns, int rows, const OCR_CHAR_IMAGE* image)
{
    uniformSegm(engineState(), columns, rows, image);
}

float eng_get_cross_cnt(const uint8_t* bits, int firstRow, int lastRow, int rowBytes)
{
    return crossCount(bits, firstRow, lastRow, rowBytes);
}

void eng_SDF_cal_feat_by_LUT(const OCR_CHAR_IMAGE* image) { sdfFeatures(engineState(), image); }

// The image is not used: the box is taken from the outermost band edges.
void eng_CLL_cal_feat(const OCR_CHAR_IMAGE*, const uint8_t* byteMap) { cllFeatures(engineState(), byteMap); }

void eng_T_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap)
{
    contourFeatures(engineState(), image, byteMap);
}

// With eng_f_no beginning 2, 0, 1, the first three results are extraction entries 2, 0 and 1. An
// index outside the dimension falls back to entry 0, and without ReorderFeat the vector is copied
// as it is.
void reorder_features(void)
{
    const int d = std::clamp(ENG_T_DIM, 0, int{ENG_MAX_DIM});
    for (int i = 0; i < d; ++i)
        eng_T_feat_fin[i] = ReorderFeat ? eng_T_feat_ori[eng_f_no[i] < d ? eng_f_no[i] : 0] : eng_T_feat_ori[i];
}

void eng_extract_features(const OCR_CHAR_IMAGE* image, int families)
{
    // A copy, because the shared state is const and its byteMap is null until filled in here.
    FeatureState s = engineState();
    s.byteMap = recog_image; // the classifier may point it at its own buffer
    extractFeatures(s, image, families);
}
