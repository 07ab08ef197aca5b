// Symbol recognition by shape rules: the line symbols and the filled marks.
#include "libs/glyphon/Kernel/classify/SymbolRules.h"

#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

namespace {

template <typename F>
constexpr std::array<uint8_t, 256> byteTable(F f)
{
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[static_cast<size_t>(b)] = static_cast<uint8_t>(f(static_cast<uint8_t>(b)));
    return t;
}

// For byte 0x10 the three tables give 1 set bit, 3 white bits before it and 4 after it. Byte 0
// gives 0, 8 and 8, so a row measure can add up blank bytes and go on to the next one.
constexpr auto kBRL = byteTable([](uint8_t b) { return std::popcount(b); });
constexpr auto kLBA = byteTable([](uint8_t b) { return std::countl_zero(b); });
constexpr auto kRBA = byteTable([](uint8_t b) { return std::countr_zero(b); });

// Only images the decoders make are measured: a box inside the maps whose
// first column lies in the first byte.
bool usable(const OCR_CHAR_IMAGE* image)
{
    return image && image->coord.left < 8 && glyphon::features::boxInMaps(image);
}

const uint8_t* rowOf(const OCR_CHAR_IMAGE* image, int row) { return image->bits + row * image->row_bytes; }

// Mean run count of rows first..last of a packed bitmap, reading bytes
// 0..lastByte of each row; rows outside 0..rowCount-1 count as empty.
float meanRuns(const uint8_t* bits, int first, int last, int rowBytes, int lastByte, int rowCount)
{
    // Clamping lets callers ask for rows around a centre or inside a margin without testing the
    // image size. A range that ends up empty answers 0 runs, which passes every "more than" test
    // below.
    first = std::max(first, 0);
    last = std::min(last, rowCount - 1);
    float c = 0.0f;
    if (first <= last)
        Mid_get_cross_cnt_V(bits, first, last, rowBytes, lastByte, &c);
    return c;
}

float rowRuns(const OCR_CHAR_IMAGE* image, int first, int last)
{
    return meanRuns(image->bits, first, last, image->row_bytes, image->coord.right / 8, image->coord.bottom + 1);
}

// Mean run count of rows first..last of the transposed image (made first).
float columnRuns(const OCR_CHAR_IMAGE* image, int first, int last)
{
    // In the transposed image a row number is a column number of the original, counted from bit 0
    // and not from coord.left. Whatever recog_turn held before is lost.
    transfer_image(image, recog_turn);
    return meanRuns(recog_turn, first, last, image->col_bytes, image->coord.bottom / 8, image->coord.right + 1);
}

int blackIn(const OCR_CHAR_IMAGE* image, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, image->coord.bottom);
    return first <= last ? get_profile(first, last, image->bits, image->row_bytes) : 0;
}

// White pixels left and right of the ink in a top, middle and bottom row, in the argument order of
// get_conner_type.
struct Blanks {
    int Lt, Lm, Lb, Rt, Rm, Rb;
};

Blanks blanksAt(const OCR_CHAR_IMAGE* image, int t, int m, int b)
{
    return {get_left_PBA(t, image),  get_left_PBA(m, image),  get_left_PBA(b, image),
            get_right_PBA(t, image), get_right_PBA(m, image), get_right_PBA(b, image)};
}

// Colon and semicolon: two parts one above the other, split by an empty row.
int colonOrSemicolon(const OCR_CHAR_IMAGE* image)
{
    const int bottom = image->coord.bottom;
    int i = 0;
    while (i <= bottom && blackIn(image, i, i) != 0)
        ++i;
    // No empty row, or just the last one, means there is no second part; 0 tells the caller to go
    // on with the stroke tests.
    if (i >= bottom)
        return 0;
    int j = i;
    while (j <= bottom && blackIn(image, j, j) == 0)
        ++j;
    // The upper part has i rows and the lower one bottom - j + 1, so 59 needs a lower part at
    // least two rows taller. With bottom 19 and i 4, j 14 gives 5 > 4 and 59, while j 15 gives 4 >
    // 4, which fails, and 58.
    return bottom - j > i ? 59 : 58;
}

// Two strokes across the middle rows: double brackets, quotation mark or ring.
int twoStrokes(const OCR_CHAR_IMAGE* image, int W, int H, int m)
{
    const int bottom = image->coord.bottom;
    // Ten times the mean run count of the top quarter, so 15 stands for 1.5 runs per row; cB is
    // the same for the bottom quarter.
    const int cT = static_cast<int>(10.0f * rowRuns(image, 0, bottom / 4));
    const int cB = static_cast<int>(10.0f * rowRuns(image, bottom - bottom / 4, bottom));
    const int S = cT + cB;
    const int t = H < 10 ? 1 : 3;
    const int b = H < 10 ? bottom - 1 : bottom - 3;
    const Blanks k = blanksAt(image, t, m, b);
    switch (get_conner_type(k.Lt, k.Lm, k.Lb, k.Rt, k.Rm, k.Rb, W)) {
    case 1: return 13;
    case 2: return 14;
    case 3: return 19;
    case 4: return 20;
    default: break;
    }
    // True when the middle row reaches at least as far out as the top and bottom rows on this
    // side, equal blanks included.
    const bool leftInward = k.Lm <= k.Lt && k.Lm <= k.Lb;
    const bool rightInward = k.Rm <= k.Rt && k.Rm <= k.Rb;
    // The more sides bulge, the more runs are asked for. Two straight strokes have equal blanks
    // and 20 + 20 = 40 >= 38, giving 34; a ring that closes to 1.5 runs at both ends has 15 + 15 =
    // 30 and gives 1.
    const int T = leftInward && rightInward ? 38 : (!leftInward && !rightInward ? 26 : 32);
    return S >= T ? 34 : 1;
}

// One stroke across the middle rows: single brackets, commas, dot or ring.
int oneStroke(const OCR_CHAR_IMAGE* image, int W, int H, int m)
{
    const int bottom = image->coord.bottom;
    const int t = H >= 10 ? 1 : 0;
    const int b = H >= 10 ? bottom - 1 : bottom;
    const Blanks k = blanksAt(image, t, m, b);
    switch (get_conner_type(k.Lt, k.Lm, k.Lb, k.Rt, k.Rm, k.Rb, W)) {
    case 1: return 11;
    case 2: return 12;
    case 3: return 17;
    case 4: return 18;
    default: break;
    }
    // Differences going down the image: a positive dL means the left edge moves right, a positive
    // dR means the right edge moves left. Code 2 is thus answered for edges running down to the
    // right, code 3 for edges running down to the left.
    const int dL1 = k.Lm - k.Lt, dL2 = k.Lb - k.Lm, dL3 = k.Lb - k.Lt;
    const int dR1 = k.Rm - k.Rt, dR2 = k.Rb - k.Rm, dR3 = k.Rb - k.Rt;
    // Does the stroke's left edge keep moving right down to row b?
    int M = 0, P = m;
    // M is the largest left blank so far and P its last row. A step back of one pixel is
    // tolerated, a larger one ends the walk. Blanks 2, 3, 5, 4, 6 end with P at b, so no drop; 2,
    // 3, 5, 3 stop with P one row above b.
    for (int r = m; r <= b; ++r) {
        const int L = get_left_PBA(r, image);
        if (M - L > 1)
            break;
        if (L >= M) {
            M = L;
            P = r;
        }
    }
    const bool drop = P < b;
    if (dL1 > 1 && dL2 > 1 && dL3 > 3 && !drop)
        return 2;
    if (dR1 <= 0 && dR2 <= 0 && dR3 < -3)
        return 2;
    if (dL1 >= 0 && dL2 >= 0 && dL3 > 1 && dR1 <= 0 && dR2 <= 0 && dR3 <= -2)
        return 2;
    if (dL1 <= 0 && dL2 <= 0 && dL3 <= -2)
        return 3;
    if (dR1 >= 0 && dR2 >= 0 && dR3 >= 2)
        return 3;
    // A bottom pair of rows with at most half the ink of the middle pair counts as a tapering end,
    // for example 4 pixels against 8. It decides only when its tip also lies nearer the right
    // edge.
    const int Pm = blackIn(image, m, m + 1);
    const int Pb = blackIn(image, b - 1, b);
    if (2 * Pb <= Pm && k.Lb > k.Rb)
        return 3;
    if (drop)
        return 3;
    // A column that the centre crosses twice is a ring. For an image of at
    // most two columns starting at bit 0 the column before the image counts
    // as empty rather than being read from before the buffer's row.
    const int x = (image->coord.left + image->coord.right) / 2;
    // Over three columns the limit is passed as soon as one of them is crossed twice: 2, 1 and 1
    // runs give a mean of 1.33.
    return columnRuns(image, x - 1, x + 1) > 1.3f ? 1 : 8;
}

} // namespace

extern "C" {

// Each table spelled out from its rule (C arrays cannot take a std::array).
#define SR_8(T, i) T[i], T[i + 1], T[i + 2], T[i + 3], T[i + 4], T[i + 5], T[i + 6], T[i + 7]
// The index argument is pasted in without brackets, which works because it is used in sums alone;
// a product inside SR_8 would come out wrong.
#define SR_64(T, i) SR_8(T, i), SR_8(T, i + 8), SR_8(T, i + 16), SR_8(T, i + 24), SR_8(T, i + 32), \
                    SR_8(T, i + 40), SR_8(T, i + 48), SR_8(T, i + 56)
#define SR_256(T) SR_64(T, 0), SR_64(T, 64), SR_64(T, 128), SR_64(T, 192)
const uint8_t BRL[256] = {SR_256(kBRL)};
const uint8_t LBA[256] = {SR_256(kLBA)};
const uint8_t RBA[256] = {SR_256(kRBA)};
#undef SR_256
#undef SR_64
#undef SR_8

// Blank bytes add 8 each until the first byte with ink. With left 3 and the bytes 00 10 the result
// is 8 + 3 - 3 = 8. The row is not checked, so it must lie inside the image.
int get_left_PBA(int row, const OCR_CHAR_IMAGE* image)
{
    const uint8_t* p = rowOf(image, row);
    int blank = 0;
    for (int i = 0; i < image->row_bytes; ++i) {
        blank += LBA[p[i]];
        if (p[i])
            break;
    }
    return blank - image->coord.left;
}

// The correction drops the unused bits after column right, so the last byte of the row must be the
// one holding that column. With right 12 and the bytes 00 10 the result is 4 + 4 - 7 = 1: the ink
// is in column 11.
int get_right_PBA(int row, const OCR_CHAR_IMAGE* image)
{
    const uint8_t* p = rowOf(image, row);
    int blank = 0;
    for (int i = image->row_bytes - 1; i >= 0; --i) {
        blank += RBA[p[i]];
        if (p[i])
            break;
    }
    return blank + image->coord.right % 8 - 7;
}

int get_PBA_on_left_side(int first, int last, const OCR_CHAR_IMAGE* image)
{
    int sum = 0;
    for (int r = first; r <= last; ++r)
        sum += get_left_PBA(r, image);
    return sum;
}

int get_PBA_on_right_side(int first, int last, const OCR_CHAR_IMAGE* image)
{
    int sum = 0;
    for (int r = first; r <= last; ++r)
        sum += get_right_PBA(r, image);
    return sum;
}

// With W 12 the limits are 4 and 6: left blanks 0, 0, 0 and right blanks 1, 8, 8 give type 1.
// Below a width of 3 the third is 0, so no blank of 0 or more passes and the answer is 0.
int get_conner_type(int Lt, int Lm, int Lb, int Rt, int Rm, int Rb, int W)
{
    const int third = W / 3, half = W / 2;
    if (Lt < third && Lm < third && Lb < third) {
        if (Rt < third && Rm > half && Rb > half)
            return 1;
        if (Rt > half && Rm > half && Rb < third)
            return 4;
        return 0;
    }
    if (Rt < third && Rm < third && Rb < third) {
        if (Lt > half && Lm > half && Lb < third)
            return 2;
        if (Lt < third && Lm > half && Lb > half)
            return 3;
    }
    return 0;
}

int symbol_recognition(OCR_CHAR_IMAGE* image)
{
    if (!usable(image))
        return 64;
    const int W = image->coord.right - image->coord.left + 1;
    const int H = image->coord.bottom + 1;
    const float ratio = static_cast<float>(H) / static_cast<float>(W);
    // The two size tests also protect the stroke rules: what gets past them has at least 3 rows,
    // so the top, middle and bottom rows picked later exist.
    if (H < 6 && W < 6)
        return 8;
    if (H < 7 && ratio < 0.5f)
        return 45;
    if (2 * W < H) {
        if (const int code = colonOrSemicolon(image))
            return code;
    }
    const int m = image->coord.bottom / 2;
    // Three rows with 2, 1 and 1 runs give 13 and count as one stroke; 2, 2 and 1 give 16 and
    // count as two.
    const int c = static_cast<int>(10.0f * rowRuns(image, m - 1, m + 1));
    return c > 13 ? twoStrokes(image, W, H, m) : oneStroke(image, W, H, m);
}

int solid_symbol_recognition(OCR_CHAR_IMAGE* image)
{
    if (!usable(image))
        return 64;
    const int left = image->coord.left, right = image->coord.right, bottom = image->coord.bottom;
    const int W = right - left + 1, H = bottom + 1;
    const int area = W * H;
    // The division rounds down, so a box of 400 pixels needs 364 black ones: 363 still gives 90.
    if (area > 0 && blackIn(image, 0, bottom) * 100 / area > 90)
        return 29;
    if (rowRuns(image, 2, bottom - 2) > 1.08f)
        return 64;
    if (columnRuns(image, left + 2, right - 2) > 1.08f)
        return 64;
    const int th = bottom > 34 ? 25 : 20;
    // Drops a sixteenth of the rows at each end and cuts the rest into three bands that share
    // their border rows. Bottom 47 gives q 2, e 45, s 14 and the bands 2..16, 16..31 and 31..45. A
    // single row gives a = b and is refused.
    const int q = bottom / 16, e = bottom - q, s = (e - q) / 3, a = q + s, b = e - s;
    const int bandArea = W * (e - q + 1);
    if (bandArea <= 0 || b <= a)
        return 64;
    // Blank area of each band in thousandths of the trimmed box, which makes the limits below
    // independent of the image size.
    const int LA = get_PBA_on_left_side(q, a, image) * 1000 / bandArea;
    const int LB = get_PBA_on_left_side(a, b, image) * 1000 / bandArea;
    const int LC = get_PBA_on_left_side(b, e, image) * 1000 / bandArea;
    const int RA = get_PBA_on_right_side(q, a, image) * 1000 / bandArea;
    const int RB = get_PBA_on_right_side(a, b, image) * 1000 / bandArea;
    const int RC = get_PBA_on_right_side(b, e, image) * 1000 / bandArea;
    const int maxL = std::max({LA, LB, LC}), maxR = std::max({RA, RB, RC});
    const int dL1 = LB - LA, dL2 = LC - LB, dR1 = RB - RA, dR2 = RC - RB;
    if (maxL <= 9 && maxR <= 9)
        return 29;
    // Blanks shrinking downwards on both sides, such as 100, 60, 20, mean a shape that widens
    // towards the bottom; the next test is its mirror image.
    if (dL1 < -30 && dL2 < -30 && dR1 < -30 && dR2 < -30)
        return 30;
    if (dL1 > 30 && dL2 > 30 && dR1 > 30 && dR2 > 30)
        return 31;
    // Here the middle band reaches further out than both others on each side; code 10 also needs
    // it to come close to the box edges.
    if (LA - LB > th && LC - LB > th && RA - RB > th && RC - RB > th)
        return LB <= 14 && RB <= 14 ? 10 : 28;
    if (maxL > 19 || maxR > 19)
        return 64;
    // Accepts an evenly inset block: left blanks 12, 15 and 10 stay under 20 and differ by 3 and
    // 5.
    if (std::max(std::abs(dL1), std::abs(dL2)) <= 9 && std::max(std::abs(dR1), std::abs(dR2)) <= 9)
        return 29;
    return 64;
}

} // extern "C"
