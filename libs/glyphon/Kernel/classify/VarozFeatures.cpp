// The VAROZ feature vector: 136 integer values from stroke counts,
// background areas, outside-profile changes and 3x3 direction histograms on
// fixed partitions of the character's box.
#include "libs/glyphon/Kernel/classify/VarozEngine.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Reads single pixels by absolute bit column: x counts from the first bit of the row's first byte,
// so it already includes bit_offset, and bit 7 of a byte is its leftmost pixel. For example x = 10
// tests mask 0x20 of byte 1. There is no range check, so callers must stay inside the box.
struct Bits {
    const tagCHRIMG* image;
    bool black(int x, int y) const
    {
        return image->bits[static_cast<size_t>(y) * static_cast<size_t>(image->row_bytes) + static_cast<size_t>(x / 8)] &
               (0x80 >> (x % 8));
    }
};

// Strokes along p(0) .. p(n): two black pixels after a white one (or at the start).
template <typename P>
int strokes(int n, P p)
{
    // The loop reads up to p(i + 2), so a line of fewer than three pixels counts as having no
    // stroke.
    if (n < 2)
        return 0;
    // A stroke already running at p(0) has no white pixel before it and would be missed by the
    // loop. For 1 1 0 1 0 1 1 (n = 6) this gives 1, the lone pixel at 3 is ignored, and the pair
    // at 5 and 6 makes the result 2.
    int count = (p(0) && p(1)) ? 1 : 0;
    for (int i = 0; i <= n - 2; ++i)
        if (!p(i) && p(i + 1) && p(i + 2))
            ++count;
    return count;
}

// White pixels from p(0) on, stopping at the first black one or at p(limit).
template <typename P>
int whiteRun(int limit, P p)
{
    int n = 0;
    // The bound is tested before the pixel, so p(limit) itself is not read and a wholly white line
    // gives exactly limit.
    while (n < limit && !p(n))
        ++n;
    return n;
}

// Appends at the shared write position. The feature functions hand the same index on to one
// another, so the order of the put calls is the layout of the vector.
void put(int* index, int32_t* out, long value) { out[(*index)++] = static_cast<int32_t>(value); }

// Rises and falls of a profile over consecutive positions.
struct Changes {
    long rises = 0, falls = 0;
    // The first value only sets the base line, as there is no earlier position to compare it with.
    // The profile 3, 5, 2 gives rises 2 and falls 3; a single position gives 0 and 0.
    bool first = true;
    int prev = 0;
    void add(int d)
    {
        if (!first) {
            if (d > prev)
                rises += d - prev;
            else
                falls += prev - d;
        }
        first = false;
        prev = d;
    }
};

// Maps each of the 512 codes of a 3x3 window to a direction bin and a length in thousandths. The
// direction is the sum of the offsets of the black pixels from the centre, with dy positive
// upwards.
struct DirectionTable {
    std::array<int8_t, 512> bin{};
    std::array<int16_t, 512> length{};
    DirectionTable()
    {
        static constexpr int8_t kBins[8][7] = {{5, 5, 6, 6, 6, 7, 7}, {5, 5, 5, 6, 7, 7, 7}, {4, 5, 5, 6, 7, 7, 0},
                                               {4, 4, 4, 8, 0, 0, 0}, {4, 3, 3, 2, 1, 1, 0}, {3, 3, 3, 2, 1, 1, 1},
                                               {3, 3, 2, 2, 2, 1, 1}, {9, 9, 9, 9, 9, 9, 9}};
        // Weights by row (top, middle, bottom) and column (left, middle, right).
        static constexpr int kWeight[3][3] = {{4, 2, 1}, {32, 16, 8}, {256, 128, 64}};
        for (int code = 0; code < 512; ++code) {
            int a = 0, b = 7;
            // 511 is the full window and 495 the full window without its centre. Their offsets
            // cancel out, so they would look like a blank window; row 7 of kBins gives them bin 9
            // instead.
            if (code != 495 && code != 511) {
                int dx = 0, dy = 0;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        if (code & kWeight[r][c]) {
                            dx += c - 1;
                            dy += 1 - r;
                        }
                // Each sum lies in -3..3, so adding 3 gives an index of 0..6. Code 7, the top row,
                // has dx = 0 and dy = 3, hence kBins[6][3] = 2 and length 3000. A blank window has
                // no offset and falls in bin 8.
                a = 3 + dx;
                b = 3 + dy;
            }
            bin[code] = kBins[b][a];
            const int dx = a - 3, dy = b - 3;
            // Without the test for b == 7 the marker row would be measured as a real offset.
            // Balanced windows get 1000 rather than 0 so that they still add weight to their bin.
            // Even dx = dy = 3 would give 4243, which fits int16_t.
            length[code] = static_cast<int16_t>(
                b == 7 || (dx == 0 && dy == 0) ? 1000 : std::lround(1000.0 * std::sqrt(double(dx * dx + dy * dy))));
        }
    }
};

const DirectionTable& directions()
{
    // Built on the first call and only read afterwards; the language makes this initialisation
    // happen once even with several threads.
    static const DirectionTable table;
    return table;
}

} // namespace

extern "C" {

// Either result pointer may be null. Only the low nine bits of the code are used, so the table
// index stays in range.
void tu_direction(int code, int* bin, int* length)
{
    const DirectionTable& t = directions();
    if (bin)
        *bin = t.bin[static_cast<size_t>(code & 511)];
    if (length)
        *length = t.length[static_cast<size_t>(code & 511)];
}

// Splits the box into two halves by height and four bands by width. For columns 0..31 the bounds
// are 0, 7, 15, 23, 31. The values are bounds, not widths, and neighbouring bands share one. The
// rows of each table are filled alike, and the feature functions read row 0.
int segment2(const tagCHRIMG*, _tagDIR* dir, const _tagPOS* pos)
{
    const int T = pos->nTop, B = pos->nBottom, M = (T + B) / 2;
    const int L = pos->nLeft, R = pos->nRight, C = (L + R) / 2, Q1 = (L + C) / 2, Q3 = (C + R) / 2;
    for (int r = 0; r < 5; ++r) {
        dir->nY[r][0] = T;
        dir->nY[r][1] = M;
        dir->nY[r][2] = B;
    }
    for (int r = 0; r < 3; ++r) {
        dir->nX[r][0] = L;
        dir->nX[r][1] = Q1;
        dir->nX[r][2] = C;
        dir->nX[r][3] = Q3;
        dir->nX[r][4] = R;
    }
    return 1;
}

// The transposed split: four bands by height, two halves by width. It writes over the same
// _tagDIR, so the functions ending in 2 must have run before it and those ending in 1 must run
// after it; the meaning of nY[0][1], for instance, changes from the middle row to the first
// quarter.
int segment1(const tagCHRIMG*, _tagDIR* dir, const _tagPOS* pos)
{
    const int T = pos->nTop, B = pos->nBottom, M = (T + B) / 2, Y1 = (T + M) / 2, Y3 = (M + B) / 2;
    const int L = pos->nLeft, R = pos->nRight, C = (L + R) / 2;
    for (int r = 0; r < 3; ++r) {
        dir->nY[r][0] = T;
        dir->nY[r][1] = Y1;
        dir->nY[r][2] = M;
        dir->nY[r][3] = Y3;
        dir->nY[r][4] = B;
    }
    for (int r = 0; r < 5; ++r) {
        dir->nX[r][0] = L;
        dir->nX[r][1] = C;
        dir->nX[r][2] = R;
    }
    return 1;
}

// Counts strokes down each column, for the upper half from the top edge to the middle and for the
// lower half from the bottom edge up to the middle. Each half adds eight values: four counts per
// band width, then the four bands' shares of the half's total.
int feat_sdf2(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out)
{
    const Bits px{image};
    const int T = dir->nY[0][0], M = dir->nY[0][1], B = dir->nY[0][2];
    const int* X = dir->nX[0];
    for (int half = 0; half < 2; ++half) {
        long count[4] = {}, sum = 0;
        for (int q = 0; q < 4; ++q) {
            // The band is half open, so a column on an inner bound is counted in one band only.
            for (int x = X[q]; x < X[q + 1]; ++x)
                count[q] += half == 0 ? strokes(M - T, [&](int i) { return px.black(x, T + i); })
                                      : strokes(B - M, [&](int i) { return px.black(x, B - i); });
            sum += count[q];
        }
        for (int q = 0; q < 4; ++q) {
            const int w = X[q + 1] - X[q] + 1;
            if (w < 1)
                return 0;
            // In thousandths: 2 strokes in a band with w = 8 give 250. If the four bands hold 4
            // strokes together, the share written below is 500.
            put(index, out, count[q] * 1000 / w);
        }
        for (int q = 0; q < 4; ++q)
            put(index, out, sum ? count[q] * 1000 / sum : 0);
    }
    return 1;
}

// Measures the background between an edge and the first black pixel, per band, looking down from
// the top and then up from the bottom. It adds eight values, each the white part of the band's
// area in thousandths.
int feat_pba2(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out)
{
    const Bits px{image};
    const int T = dir->nY[0][0], M = dir->nY[0][1], B = dir->nY[0][2];
    const int* X = dir->nX[0];
    for (int side = 0; side < 2; ++side)
        for (int q = 0; q < 4; ++q) {
            long sum = 0;
            // Both end columns belong to the band, so an inner bound is measured in two bands; the
            // + 1 in the area matches this.
            for (int x = X[q]; x <= X[q + 1]; ++x)
                sum += side == 0 ? whiteRun(M - T, [&](int i) { return px.black(x, T + i); })
                                 : whiteRun(B - M, [&](int i) { return px.black(x, B - i); });
            // A run stops one short of the half's row count, so a blank band stays under 1000:
            // with 8 columns and rows 0..15 the sum is 8 * 15 = 120, the area 128 and the value
            // 937.
            const long area = long(X[q + 1] - X[q] + 1) * (side == 0 ? M - T + 1 : B - M + 1);
            if (area < 1)
                return 0;
            put(index, out, sum * 1000 / area);
        }
    return 1;
}

// Describes how uneven the outline is, seen from above and from below: for the left and right half
// of the columns it adds the total falls and then the total rises of the distance to the first
// black pixel. Here the runs may cross the whole height, not just half of it.
int feat_cll2(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out)
{
    const Bits px{image};
    const int T = dir->nY[0][0], B = dir->nY[0][2];
    const int L = dir->nX[0][0], C = dir->nX[0][2], R = dir->nX[0][4];
    for (int side = 0; side < 2; ++side)
        for (int half = 0; half < 2; ++half) {
            const int first = half == 0 ? L : C, last = half == 0 ? C : R;
            Changes ch;
            for (int x = first; x <= last; ++x)
                ch.add(side == 0 ? whiteRun(B - T, [&](int i) { return px.black(x, T + i); })
                                 : whiteRun(B - T, [&](int i) { return px.black(x, B - i); }));
            // Scales by the extent of the profile plus half the box height. In a 32 by 32 box the
            // left half has n = 15 + 16 + 1 = 32, so a single jump of 8 gives 250.
            const long n = (last - first) + ((B - T + 1) / 2) + 1;
            if (n < 1)
                return 0;
            put(index, out, ch.falls * 1000 / n);
            put(index, out, ch.rises * 1000 / n);
        }
    return 1;
}

// The row-wise partner of feat_sdf2: strokes along whole rows, in four height bands. Rows on inner
// bounds count in both bands. The four rates are written before the four shares, and a box without
// strokes gets shares of 0.
int feat_sdf1(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out)
{
    const Bits px{image};
    const int* Y = dir->nY[0];
    const int L = dir->nX[0][0], R = dir->nX[0][2];
    long count[4] = {}, sum = 0;
    for (int k = 0; k < 4; ++k) {
        for (int y = Y[k]; y <= Y[k + 1]; ++y)
            count[k] += strokes(R - L, [&](int i) { return px.black(L + i, y); });
        sum += count[k];
    }
    for (int k = 0; k < 4; ++k) {
        const int h = Y[k + 1] - Y[k] + 1;
        if (h < 1)
            return 0;
        put(index, out, count[k] * 1000 / h);
    }
    for (int k = 0; k < 4; ++k)
        put(index, out, sum ? count[k] * 1000 / sum : 0);
    return 1;
}

// The row-wise partner of feat_cll2: outline changes seen from the left and then from the right,
// each for the upper and the lower half.
int feat_cll1(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out)
{
    const Bits px{image};
    const int T = dir->nY[0][0], M = dir->nY[0][2], B = dir->nY[0][4];
    const int L = dir->nX[0][0], C = dir->nX[0][1], R = dir->nX[0][2];
    struct Profile {
        int from, to; // rows, inclusive
        bool fromLeft;
        long n;
    };
    // Each n is the half's height plus half the width of the side looked from. In a box one row
    // high the first profile has no rows and yields 0 and 0.
    const Profile profiles[4] = {{T, M - 1, true, (M - T) + ((C - L + 1) / 2) + 1},
                                 {M, B, true, (B - M) + ((C - L + 1) / 2) + 1},
                                 {T, M, false, (M - T) + ((R - C + 1) / 2) + 1},
                                 {M, B, false, (B - M) + ((R - C + 1) / 2) + 1}};
    for (const Profile& p : profiles) {
        Changes ch;
        for (int y = p.from; y <= p.to; ++y)
            ch.add(p.fromLeft ? whiteRun(R - L, [&](int i) { return px.black(L + i, y); })
                              : whiteRun(R - L, [&](int i) { return px.black(R - i, y); }));
        if (p.n < 1)
            return 0;
        put(index, out, ch.falls * 1000 / p.n);
        put(index, out, ch.rises * 1000 / p.n);
    }
    return 1;
}

// Background per height band, seen from the left and then from the right. Runs from the left may
// reach across the whole width, while those from the right stop at the centre column, so each side
// has its own area.
int feat_pba1(const tagCHRIMG* image, const _tagDIR* dir, int* index, int32_t* out)
{
    const Bits px{image};
    const int* Y = dir->nY[0];
    const int L = dir->nX[0][0], C = dir->nX[0][1], R = dir->nX[0][2];
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 4; ++k) {
            long sum = 0;
            for (int y = Y[k]; y <= Y[k + 1]; ++y)
                sum += side == 0 ? whiteRun(R - L, [&](int i) { return px.black(L + i, y); })
                                 : whiteRun(R - C, [&](int i) { return px.black(R - i, y); });
            const long area = long(Y[k + 1] - Y[k] + 1) * (side == 0 ? R - L + 1 : R - C + 1);
            if (area < 1)
                return 0;
            put(index, out, sum * 1000 / area);
        }
    return 1;
}

// Sums the lengths of the 3x3 windows by direction bin over a grid of four bands by two halves,
// ten values per cell: 80 of the 136.
int t_feat(const tagCHRIMG* image, const _tagDIR* dir, const _tagPOS* pos, int* index, int32_t* out)
{
    const Bits px{image};
    const DirectionTable& table = directions();
    const int* Y = dir->nY[0];
    const int L = dir->nX[0][0], C = dir->nX[0][1], R = dir->nX[0][2];
    const int T = pos->nTop, B = pos->nBottom;
    // Cells reach over their bounds by a margin so that strokes near a bound count in both
    // neighbours. A width of 32 gives sx = 3 and a height of 32 gives sy = 2; small images use 1.
    const int sx = image->width > 19 ? image->width / 10 : 1;
    const int sy = image->height > 29 ? image->height / 15 : 1;
    for (int k = 0; k < 4; ++k)
        for (int h = 0; h < 2; ++h) {
            const int first = h == 0 ? L : C, last = h == 0 ? C : R;
            long bins[10] = {};
            for (int y = std::max(T, Y[k] - sy); y < Y[k + 1] + sy; ++y)
                for (int x = first - sx; x < last + sx - 1; ++x) {
                    // x and y are the window's top left corner. This test keeps the widened cells
                    // from reading pixels outside the box; a box under three pixels wide or high
                    // has no window and leaves the bins at 0.
                    if (x < L || x + 2 > R || y < T || y + 2 > B)
                        continue;
                    int code = 0;
                    static constexpr int kWeight[3][3] = {{4, 2, 1}, {32, 16, 8}, {256, 128, 64}};
                    for (int r = 0; r < 3; ++r)
                        for (int c = 0; c < 3; ++c)
                            if (px.black(x + c, y + r))
                                code |= kWeight[r][c];
                    bins[table.bin[static_cast<size_t>(code)]] += table.length[static_cast<size_t>(code)];
                }
            const long a = Y[k + 1] - Y[k] + 1, b = last - first + 1, c = (a + b) / 2;
            if (a < 1 || b < 1 || c < 1)
                return 0;
            // Bins 0 and 4, the sideways directions, are scaled by the cell's height, bins 2 and
            // 6, the upright ones, by its width, and the others by the mean of the two.
            for (int i = 0; i < 10; ++i)
                put(index, out, bins[i] / (i == 0 || i == 4 ? a : i == 2 || i == 6 ? b : c));
        }
    return 1;
}

// Fills out, which must hold TU_FEATURE_DIM values, with 32 values from the segment2 split and 104
// from the segment1 split. The order of the calls fixes the position of each value, and templates
// and factors are matched by position, so it must not change. A 0 from a later step may leave out
// partly written.
int extract_Tu_feature(int32_t* out, const tagCHRIMG* image)
{
    if (!out || !image || !image->bits || image->width <= 0 || image->height <= 0 || image->bit_offset < 0 ||
        image->bit_offset > 7 || image->row_bytes * 8 < image->bit_offset + image->width)
        return 0;
    // The box is in bit columns, not image columns: offset 3 and width 20 give columns 3..22,
    // which need at least three bytes per row.
    const _tagPOS pos{image->bit_offset, image->bit_offset + image->width - 1, 0, image->height - 1};
    _tagDIR dir{};
    int index = 0;
    if (!segment2(image, &dir, &pos) || !feat_sdf2(image, &dir, &index, out) || !feat_pba2(image, &dir, &index, out) ||
        !feat_cll2(image, &dir, &index, out) || !segment1(image, &dir, &pos) || !feat_sdf1(image, &dir, &index, out) ||
        !feat_cll1(image, &dir, &index, out) || !feat_pba1(image, &dir, &index, out) ||
        !t_feat(image, &dir, &pos, &index, out))
        return 0;
    return 1;
}

} // extern "C"
