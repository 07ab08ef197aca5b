// Boundary cosine feature: how far ink reaches into the outer quarter of the
// box from each side, sampled along the side and compressed into the first
// three cosine coefficients of each half side; its quantised byte form and
// the two distances.
#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include "libs/glyphon/Kernel/MemBank.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Gives the 1-based place of the leftmost black pixel in a byte, counted from the MSB: 0x20 gives
// 3. The 0 for an empty byte keeps it apart from a hit at position 0, and the early return is
// needed because the loop would find no bit to stop at.
constexpr uint8_t forwardOf(int b)
{
    if (b == 0)
        return 0;
    int n = 0;
    while (!(b & (0x80 >> n)))
        ++n;
    return static_cast<uint8_t>(n + 1);
}
// Counts from the LSB instead, so it finds the rightmost black pixel: 0x20 gives 6, which
// lastBlack turns back into pixel position 8 - 6 = 2.
constexpr uint8_t backwardOf(int b)
{
    if (b == 0)
        return 0;
    int n = 0;
    while (!(b & (1 << n)))
        ++n;
    return static_cast<uint8_t>(n + 1);
}

// First and last black pixel of a packed row of `bytes` bytes, by whole bytes:
// the first from the start, the last back from byte `lastByte`. -1 when none.
int firstBlack(const uint8_t* row, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        if (row[i])
            return 8 * i + FORWARD[row[i]] - 1;
    return -1;
}
// The caller must keep lastByte inside the row; a negative value answers -1 without reading.
int lastBlack(const uint8_t* row, int lastByte)
{
    for (int i = lastByte; i >= 0; --i)
        if (row[i])
            return 8 * i + 8 - BACKWARD[row[i]];
    return -1;
}

} // namespace

extern "C" {

// Each level repeats the one before it four times with rising offsets, so that the entry at index
// b is the function's value for byte b.
#define CIMG_F4(b) forwardOf(b), forwardOf((b) + 1), forwardOf((b) + 2), forwardOf((b) + 3)
#define CIMG_F16(b) CIMG_F4(b), CIMG_F4((b) + 4), CIMG_F4((b) + 8), CIMG_F4((b) + 12)
#define CIMG_F64(b) CIMG_F16(b), CIMG_F16((b) + 16), CIMG_F16((b) + 32), CIMG_F16((b) + 48)
const uint8_t FORWARD[256] = {CIMG_F64(0), CIMG_F64(64), CIMG_F64(128), CIMG_F64(192)};
#undef CIMG_F4
// CIMG_F16 and CIMG_F64 expand CIMG_F4 only where they are used, so redefining this one macro is
// enough to build the second table.
#define CIMG_F4(b) backwardOf(b), backwardOf((b) + 1), backwardOf((b) + 2), backwardOf((b) + 3)
const uint8_t BACKWARD[256] = {CIMG_F64(0), CIMG_F64(64), CIMG_F64(128), CIMG_F64(192)};
#undef CIMG_F4
#undef CIMG_F16
#undef CIMG_F64

// trunc(10000 cos(k (2i + 3) pi / 96)), i = 0..47, for orders k = 1, 2, 3.
const int32_t lin_cos_1[48] = {9951, 9866, 9738, 9569, 9359, 9108, 8819, 8492, 8128, 7730, 7298, 6835, 6343, 5824, 5280, 4713, 4127, 3522, 2902, 2270, 1628, 980, 327, -327, -980, -1628, -2270, -2902, -3522, -4127, -4713, -5280, -5824, -6343, -6835, -7298, -7730, -8128, -8492, -8819, -9108, -9359, -9569, -9738, -9866, -9951, -9994, -9994};
const int32_t lin_cos_2[48] = {9807, 9469, 8968, 8314, 7518, 6593, 5555, 4422, 3214, 1950, 654, -654, -1950, -3214, -4422, -5555, -6593, -7518, -8314, -8968, -9469, -9807, -9978, -9978, -9807, -9469, -8968, -8314, -7518, -6593, -5555, -4422, -3214, -1950, -654, 654, 1950, 3214, 4422, 5555, 6593, 7518, 8314, 8968, 9469, 9807, 9978, 9978};
const int32_t lin_cos_3[48] = {9569, 8819, 7730, 6343, 4713, 2902, 980, -980, -2902, -4713, -6343, -7730, -8819, -9569, -9951, -9951, -9569, -8819, -7730, -6343, -4713, -2902, -980, 980, 2902, 4713, 6343, 7730, 8819, 9569, 9951, 9951, 9569, 8819, 7730, 6343, 4713, 2902, 980, -980, -2902, -4713, -6343, -7730, -8819, -9569, -9951, -9951};

const uint8_t reverse[RECOG_COS_DIM] = {0, 8, 16, 1, 9, 17, 2, 10, 18, 3, 11, 19,
                                        4, 12, 20, 5, 13, 21, 6, 14, 22, 7, 15, 23};

// Reach of the ink per side, 0 left, 1 top, 2 right, 3 bottom, indexed by the row or column number
// in the image's own grid, hence 200 entries.
int32_t bb[4][200];
int32_t ref_bound[4][96];
// Holds the raw coefficients after lin_feat and the ones divided by long_var after COS_cal_feat.
int32_t recog_csft[RECOG_COS_DIM];
uint8_t recog_ccsft[RECOG_COS_DIM];

// Measures how far ink goes past the inner edge of a border strip 1/divisor of the box deep. With
// bottom 39 and divisor 4 the strip is 9: a column whose first ink is at y 3 reaches 6 from the
// top, and last ink at y 37 reaches 37 - 30 = 7 from the bottom.
void lin_trans_data(double divisor, int32_t out[4][96], const OCR_CHAR_IMAGE* image, const uint8_t* turned)
{
    std::memset(bb, 0, sizeof bb);
    if (!glyphon::features::boxInMaps(image) || !(divisor > 0)) { // not an image of the decoders
        std::memset(out, 0, sizeof(int32_t) * 4 * 96);
        return;
    }
    const float f = static_cast<float>(1.0 / divisor);
    const int left = image->coord.left, right = std::min(image->coord.right, 199);
    const int bottom = std::min(image->coord.bottom, 199);

    // Top and bottom, per column (row x of the transposed image).
    const int qv = static_cast<int>(static_cast<float>(bottom) * f);
    const int cb = image->col_bytes;
    for (int x = left; x <= right; ++x) {
        const uint8_t* row = turned + x * cb;
        // A column without ink keeps the 0 set by the memset, the same value as ink that starts
        // beyond the strip.
        const int y1 = firstBlack(row, std::min(bottom / 8 + 1, cb));
        if (y1 < 0)
            continue;
        const int y2 = lastBlack(row, std::min(bottom / 8, cb - 1));
        bb[1][x] = std::max(0, qv - y1);
        bb[3][x] = std::max(0, y2 - (bottom - qv));
    }
    // Left and right, per row.
    const int q = static_cast<int>(static_cast<float>(right - left) * f);
    const int rb = image->row_bytes;
    for (int y = 0; y <= bottom; ++y) {
        const uint8_t* row = image->bits + y * rb;
        const int x1 = firstBlack(row, std::min(right / 8 + 1, rb));
        if (x1 < 0)
            continue;
        const int x2 = lastBlack(row, std::min(right / 8, rb - 1));
        bb[0][y] = std::max(0, left + q - x1);
        bb[2][y] = std::max(0, x2 - (right - q));
    }
    // Sampling to 96 values a side. A side of no extent (one column or one
    // row) reaches nowhere into its quarter: its samples are 0.
    for (int s = 0; s < 4; ++s) {
        const bool rows = s == 0 || s == 2;
        // Samples are picked by position without averaging: 40 rows give index 0 for i = 0..2 and
        // 1 from i = 3. Dividing by the extent across the side makes them thousandths of the box,
        // so a reach of 6 over 39 becomes 153.
        const int n = rows ? bottom + 1 : right - left + 1;
        const int base = rows ? 0 : left;
        const int d = rows ? right - left : bottom;
        for (int i = 0; i < 96; ++i)
            out[s][i] = d > 0 ? bb[s][(i * n) / 96 + base] * 1000 / d : 0;
    }
}

// Dividing by 4800, 48 samples times 100, brings the table's scale of 10000 down to 100 times the
// mean product. Samples all at 250 against lin_cos_1 give -19988 * 250 / 4800 = -1041.
void lin_cosine(const int32_t* samples, int32_t* out, const int32_t* basis)
{
    int64_t sum = 0;
    for (int i = 0; i < 48; ++i)
        sum += static_cast<int64_t>(samples[i]) * basis[i];
    *out = static_cast<int32_t>(sum / 4800);
}

void lin_feat(const OCR_CHAR_IMAGE* image, const uint8_t* turned)
{
    lin_trans_data(4.0, ref_bound, image, turned);
    static const int32_t* const basis[3] = {lin_cos_1, lin_cos_2, lin_cos_3};
    // Coefficients lie by side, half, then order: side 2, second half, first order is entry 15.
    for (int s = 0; s < 4; ++s)
        for (int h = 0; h < 2; ++h)
            for (int j = 0; j < 3; ++j)
                lin_cosine(ref_bound[s] + 48 * h, &recog_csft[6 * s + 3 * h + j], basis[j]);
    for (int j = 0; j < RECOG_COS_DIM; ++j) {
        // The offset is 7880 * 1474, so the numerator stays non-negative for coefficients down to
        // -7880. A zero divisor entry yields byte 0.
        const int64_t num = static_cast<int64_t>(recog_csft[reverse[j]]) * 1474 + 11615120;
        const int64_t v = recog_icst_vars[j] != 0 ? num / recog_icst_vars[j] / 10 : 0;
        recog_ccsft[j] = static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFF);
    }
}

// Reads recog_turn without filling it, so the same image must have been transposed into it
// beforehand. The division comes after lin_feat because the quantised bytes are made from the
// undivided coefficients.
void COS_cal_feat(const OCR_CHAR_IMAGE* image)
{
    lin_feat(image, recog_turn);
    for (int j = 0; j < RECOG_COS_DIM; ++j)
        if (long_var[j] != 0)
            recog_csft[j] = recog_csft[j] / long_var[j];
}

// Squared distance to a mean in the order and scale COS_cal_feat leaves in recog_csft. Unsigned
// arithmetic makes overflow wrap instead of being undefined, and negative differences still square
// correctly: -4 adds 16.
int32_t cal_cos_kmean_error(const int32_t* mean)
{
    uint32_t sum = 0;
    for (int j = 0; j < RECOG_COS_DIM; ++j) {
        const uint32_t d = static_cast<uint32_t>(mean[j]) - static_cast<uint32_t>(recog_csft[j]);
        sum += d * d;
    }
    return static_cast<int32_t>(sum);
}

// Sum of absolute byte differences to the class's stored record over entries start to start +
// count - 1, cut to the vector, so a distance can be built up in parts. A negative start still
// counts towards the end: start -2 with count 5 compares entries 0 to 2.
int cal_fft_error(int classIndex, int count, int start)
{
    if (hd_cos <= 0 || classIndex < 0)
        return RECOG_DISTANCE_NONE;
    MEM_BANK_INFO* info = mem_bank_info(hd_cos);
    if (!info || classIndex >= info->nRecordCount)
        return RECOG_DISTANCE_NONE;
    const auto* ref = static_cast<const uint8_t*>(mem_get_bank(hd_cos, classIndex, nullptr, 1));
    if (!ref)
        return RECOG_DISTANCE_NONE;
    int sum = 0;
    for (int j = std::max(start, 0); j < start + count && j < RECOG_COS_DIM; ++j)
        sum += std::abs(static_cast<int>(recog_ccsft[j]) - static_cast<int>(ref[j]));
    return sum;
}

} // extern "C"
