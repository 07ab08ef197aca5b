// Shape key and side profiles: the driver of the primary features, the left
// and right profiles with their slope changes, steps and blank bands, the
// three partial keys and the key formula the dispatchers choose lists by.
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLowBand = 19;       // images lower than this trim 2 rows, others 3
constexpr int kWideImage = 40;     // wider: the slope thresholds are W/3
constexpr int kNearRows = 3;       // a change this close to the last one adds to it
// Fits the array layout: profile slots 11 to 18 hold signed rows and 19 to 26 their sizes; in the
// jump arrays these are slots 1 to 8 and 9 to 16.
constexpr int kMaxChanges = 8;
constexpr int kShortImage = 13;    // lower: a slope change is one row's move
constexpr int kKeyMinWidth = 10;   // narrower images take the plain side values

int sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Lets one collector serve both sides. In a profile, slots 0 to 4 are edge columns at five
// heights, 5 to 9 the rows they were taken from, and 10 the number of slope changes.
struct Side {
    bool left;
    int16_t* profile;
    int16_t* jumps;
};

// White length from the image border, so on both sides a margin that shrinks going down means the
// ink moves outward. The edge function below gives a column instead, which differs only on the
// right.
int margin(const FRE_CHAR_STATE* s, const Side& side, int r)
{
    return side.left ? fre::LeftmostBk(s, r) : fre::RightmostWtLen(s, r);
}

int edge(const FRE_CHAR_STATE* s, const Side& side, int r)
{
    return side.left ? fre::LeftmostBk(s, r) : fre::RightmostBk(s, r);
}

// Adds |d| to a change of the same direction less than 3 rows above r;
// false when there is none.
bool joinNear(int16_t* rows, int16_t* sizes, int count, int r, int s, int d)
{
    // Searches from the newest entry back. A stored row carries its direction as its sign: an
    // entry of -7 takes in a change of the same direction at row 9, but not one at row 10.
    for (int i = count - 1; i >= 0; --i) {
        const int row = rows[i];
        if (sign(row) == s && r - std::abs(row) < kNearRows && std::abs(row) <= r) {
            sizes[i] = static_cast<int16_t>(sizes[i] + std::abs(d));
            return true;
        }
    }
    return false;
}

// The collector of one side; 0 on failure.
int collect(FRE_CHAR_STATE* s, const Side& side)
{
    const int H = s->height, W = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    // Only passes whose tag has 2 in the high byte may close small blank bands by changing the
    // image.
    const bool patch = (s->pass_tag & 0xFF00) == 0x200;
    const int trim = H < kLowBand ? 2 : 3;
    const int topGuard = trim, bottomGuard = (H - 1) - trim;
    int A, B;
    if (W > kWideImage) {
        A = B = wl[7];
    } else {
        // The floors keep small images from reporting every wobble: width 30 gives A = B = 15,
        // width 12 gives 6 and 8, width 8 gives 5 and 8.
        A = std::max(W / 2, 5);
        B = std::max(W / 2, 8);
    }
    const int C = std::max(A - 2, static_cast<int>(wl[9]));
    const int stepFloor = std::max(static_cast<int>(wl[2]), 3);
    int16_t* p = side.profile;
    int16_t* jumps = side.jumps;

    int noted = -1;
    // Cuts off a thin top. The last row within hl[1] whose margin drops by wl[3] or more is
    // excluded along with all above it: margins 9, 8, 2 with a limit of 3 make row 2 the top.
    for (int r = 0; r <= hl[1] && r + 1 < H; ++r)
        if (margin(s, side, r) - margin(s, side, r + 1) >= wl[3])
            noted = r;
    const int top = noted + 1;
    noted = -1;
    // On either side this keeps row r - 1 of the scan below inside the image.
    const int lowest = side.left ? 2 : 1;
    for (int r = H - 1; r >= hl[20] && r >= lowest; --r)
        if (margin(s, side, r) - margin(s, side, r - 1) >= wl[3])
            noted = r;
    int bottom = noted >= 0 ? noted - 1 : H - 1;
    bottom = std::max(bottom, 0);
    p[5] = static_cast<int16_t>(top);
    p[0] = static_cast<int16_t>(edge(s, side, top));
    p[9] = static_cast<int16_t>(bottom);
    p[4] = static_cast<int16_t>(edge(s, side, bottom));

    int p1 = 0, p2 = 0;
    // Row 0 is never examined, because a change there could not carry its direction as a sign.
    int r = std::max(top, 1);
    while (r < bottom) {
        const bool blank = side.left ? fre::LeftmostBk(s, r) >= W : fre::RightmostWtLen(s, r) >= W;
        // Only the left side records or patches blank bands. The right side just steps over them,
        // so the left must be collected first.
        if (blank && side.left) {
            int n = r + 1;
            while (n <= bottom && fre::LeftmostBk(s, n) >= W)
                ++n;
            // A band no taller than patch_level is painted over from the row above it instead of
            // being recorded. The rebuilt rows then read as ink, and the walk goes on with the
            // next row.
            if (patch && n - r <= s->patch_level) {
                if (!FRE_fill_vertical_gap(s, r - 1, std::min(n + 1, H - 1)))
                    return 0;
                ++r;
                continue;
            }
            // Slot 0 counts the bands, followed by pairs of first and last row. A full list makes
            // the whole collection fail.
            int16_t* bands = s->blank_bands;
            if (bands[0] >= FRE_MAX_BANDS)
                return 0;
            bands[1 + 2 * bands[0]] = static_cast<int16_t>(r);
            bands[2 + 2 * bands[0]] = static_cast<int16_t>(n - 1);
            ++bands[0];
            r = n + 1;
            continue;
        }
        // Comparing with a blank row would show a false move as large as the remaining width.
        const bool nextBlank = fre::LeftmostBk(s, r + 1) >= W;
        if (blank || nextBlank) {
            if (!side.left)
                p1 = p2 = 0;
            ++r;
            continue;
        }
        const int d = margin(s, side, r) - margin(s, side, r + 1);
        if (d == 0) {
            p2 = p1;
            p1 = 0;
            ++r;
            continue;
        }
        const int sgn = sign(d);
        // a. slope change
        int16_t& changes = p[10];
        if (joinNear(p + 11, p + 19, changes, r, sgn, d)) {
            p1 = p2 = 0;
        } else {
            int S = d;
            // A slope spread over up to three rows adds up if the earlier moves do not oppose it.
            // With width 20, moves of 3, 5 and 4 sum to 12 and pass B = 10, though none would
            // alone. An earlier move of 0 does not oppose. Short images judge each row on its own.
            if (H >= kShortImage) {
                const bool p1Fits = sign(p1) != -sgn;
                const bool p2Fits = sign(p2) != -sgn;
                if (p1Fits)
                    S += p1;
                if (p1Fits && p2Fits)
                    S += p2;
            }
            // The lower threshold C applies only in the middle rows and where the margin is
            // already deeper than A.
            const bool record = std::abs(S) >= B || std::abs(d + p1) >= A ||
                                (std::abs(S) >= C && margin(s, side, r) > A && r >= hl[4] && r <= hl[18]);
            if (record) {
                if (changes >= kMaxChanges)
                    return 0;
                p[11 + changes] = static_cast<int16_t>(r * sgn);
                p[19 + changes] = static_cast<int16_t>(std::abs(S));
                ++changes;
                // The history is cleared so that the same moves do not feed a second change.
                p1 = p2 = 0;
            } else {
                p2 = p1;
                p1 = d;
            }
        }
        // b. step
        if (std::abs(d) >= stepFloor) {
            if (!joinNear(jumps + 1, jumps + 9, jumps[0], r, sgn, d)) {
                if (jumps[0] >= kMaxChanges)
                    return 0;
                // An outward step near the top and an inward one near the bottom are left out, as
                // the ends of a shape normally widen and narrow there. For height 24 that covers
                // rows up to 3 and from 20 on.
                const bool guarded = (r <= topGuard && sgn == 1) || (r >= bottomGuard && sgn == -1);
                if (!guarded) {
                    jumps[1 + jumps[0]] = static_cast<int16_t>(r * sgn);
                    jumps[9 + jumps[0]] = static_cast<int16_t>(std::abs(d));
                    ++jumps[0];
                }
            }
        }
        ++r;
    }
    // Samples the side at its ends, middle and quarters: top 0 and bottom 20 give rows 0, 5, 10,
    // 15 and 20.
    const int middle = (top + bottom) / 2;
    p[7] = static_cast<int16_t>(middle);
    p[6] = static_cast<int16_t>((top + middle) / 2);
    p[8] = static_cast<int16_t>((bottom + middle) / 2);
    for (int i = 1; i <= 3; ++i)
        p[i] = static_cast<int16_t>(edge(s, side, p[5 + i]));
    return 1;
}

} // namespace

namespace fre {

// Returns the width for rows outside the image as well as for blank ones, so callers detect both
// with one >= test.
int LeftmostBk(const FRE_CHAR_STATE* s, int r)
{
    if (r < 0 || r >= s->height)
        return s->width;
    return s->gap_table[r].runs[0].length;
}

// A blank row's only run starts at 0, so it gives -1 like a row outside the image.
int RightmostBk(const FRE_CHAR_STATE* s, int r)
{
    if (r < 0 || r >= s->height || s->gap_table[r].count < 1)
        return -1;
    const FRE_GAP_ROW& g = s->gap_table[r];
    return g.runs[g.count - 1].start - 1;
}

int RightmostWtLen(const FRE_CHAR_STATE* s, int r)
{
    if (r < 0 || r >= s->height || s->gap_table[r].count < 1)
        return s->width;
    const FRE_GAP_ROW& g = s->gap_table[r];
    return g.runs[g.count - 1].length;
}

} // namespace fre

extern "C" {

// Clears the blank bands too, although both keys read them. Running it after the left side is
// collected would lose them.
void FRE_reset_left_feature(FRE_CHAR_STATE* s)
{
    std::memset(s->blank_bands, 0, sizeof(int16_t) * (1 + 2 * FRE_MAX_BANDS));
    std::memset(s->left_jumps, 0, sizeof(int16_t) * FRE_JUMPS);
    std::memset(s->left_profile, 0, sizeof(int16_t) * FRE_PROFILE);
}

void FRE_reset_right_feature(FRE_CHAR_STATE* s)
{
    std::memset(s->right_jumps, 0, sizeof(int16_t) * FRE_JUMPS);
    std::memset(s->right_profile, 0, sizeof(int16_t) * FRE_PROFILE);
}

// Copies the black pixels of row from into the rows below it, keeping the ink they have. Each
// row's runs are rebuilt at once because the collector goes on reading the gap table. A start row
// outside the image changes nothing and counts as success.
int FRE_fill_vertical_gap(FRE_CHAR_STATE* s, int from, int to)
{
    const int W = s->width;
    if (from < 0 || from >= s->height)
        return 1;
    to = std::min(to, s->height - 1);
    const uint8_t* src = s->pixel_map + static_cast<size_t>(from) * W;
    for (int r = from + 1; r <= to; ++r) {
        uint8_t* dst = s->pixel_map + static_cast<size_t>(r) * W;
        for (int c = 0; c < W; ++c)
            if (src[c])
                dst[c] = 1;
        uint16_t black = 0;
        if (!FRE_create_line_gap(s, W, &black, r, r, 0))
            return 0;
    }
    return 1;
}

// Returns 0 for a shape with blank bands, the number of slope changes plus 5 if there are any, and
// otherwise a code from the five sampled columns. Images up to 10 wide keep the plain value 1.
int FRE_left_key(FRE_CHAR_STATE* s, int16_t* out)
{
    const int16_t* p = s->left_profile;
    const int16_t* wl = s->width_ladder;
    int v = 1;
    if (s->blank_bands[0] >= 1)
        v = 0;
    else if (p[10] > 0)
        v = p[10] + 5;
    else if (s->width > kKeyMinWidth) {
        // Smaller columns lie further out on this side. Columns 9, 5, 7, 4, 8 bulge at both
        // quarters with a notch between them and give 4. Code 2 needs the middle furthest left,
        // code 3 furthest right.
        if (p[0] - p[1] > 2 && p[2] - p[1] > 1 && p[2] - p[3] >= 2 && p[4] - p[3] > 2)
            v = 4;
        else if (p[0] - p[2] >= std::max<int>(wl[3], 4) && p[4] - p[2] >= std::max<int>(wl[2], 3))
            v = 2;
        else if (p[2] - p[0] > 2 && p[2] - p[4] > 2 && p[1] < p[2] && p[2] - p[3] >= 1 && p[2] >= wl[6])
            v = 3;
    }
    if (out)
        *out = static_cast<int16_t>(v);
    return 1;
}

// Code 2 again means a middle column left of both ends and 3 one to the right, so on this side 3
// is the bulge and 2 the notch. Two bulges give 5. The blank bands come from the left pass.
int FRE_right_key(FRE_CHAR_STATE* s, int16_t* out)
{
    const int16_t* q = s->right_profile;
    const int16_t* wl = s->width_ladder;
    int v = 1;
    if (s->blank_bands[0] >= 1)
        v = 0;
    else if (q[10] > 0)
        v = q[10] + 5;
    else if (s->width > kKeyMinWidth) {
        if (q[1] - q[0] > 2 && q[1] > q[2] && q[3] - q[2] > 1 && q[3] - q[4] > 2)
            v = 5;
        else if (q[2] - q[4] >= std::max<int>(wl[3], 4) && q[2] - q[0] >= std::max<int>(wl[2], 3))
            v = 3;
        else if (q[2] - q[4] >= 7 && q[0] < q[2])
            v = 3;
        else if (q[0] - q[2] >= 3 && q[4] - q[2] > 2 && q[1] > q[2] && q[3] > q[2] && q[2] <= wl[18])
            v = 2;
    }
    if (out)
        *out = static_cast<int16_t>(v);
    return 1;
}

// The collector adds to the counts it finds, so the reset must come first or old entries would
// remain.
int FRE_coll_left(FRE_CHAR_STATE* s, int16_t* out)
{
    if (out)
        *out = 0;
    if (!s || !s->left_profile || s->height <= 0)
        return 0;
    FRE_reset_left_feature(s);
    if (!collect(s, Side{true, s->left_profile, s->left_jumps}))
        return 0;
    return FRE_left_key(s, out);
}

// Leaves the blank bands alone, since the right key still needs those found by the left pass.
int FRE_coll_right(FRE_CHAR_STATE* s, int16_t* out)
{
    if (out)
        *out = 0;
    if (!s || !s->right_profile || s->height <= 0)
        return 0;
    FRE_reset_right_feature(s);
    if (!collect(s, Side{false, s->right_profile, s->right_jumps}))
        return 0;
    return FRE_right_key(s, out);
}

// Maps the numbers of loops, deep top bays and deep bottom bays to a code, using positions where
// the counts alone are ambiguous. Any kern gives -1. If nothing matches, it returns 0 and leaves
// the output unwritten.
int FRE_center_key(FRE_CHAR_STATE* s, int16_t* out)
{
    int v = -1000;
    if (s->kern_count > 0) {
        v = -1;
    } else {
        const int nL = s->loops->count, nT = s->deep_top_bays->count, nB = s->deep_bottom_bays->count;
        const FRE_REGION& L0 = s->loops->regions[0];
        const FRE_REGION& L1 = s->loops->regions[1];
        const FRE_REGION& T0 = s->deep_top_bays->regions[0];
        const FRE_REGION& B0 = s->deep_bottom_bays->regions[0];
        const int16_t* hl = s->height_ladder;
        auto is = [&](int l, int t, int b) { return nL == l && nT == t && nB == b; };
        // The sum serves as a fallback after the exact cases, so their order matters: one of each
        // gives 15, while three loops alone reach the sum test and give 18.
        const int sum = nL + nT + nB;
        if (is(0, 0, 0)) v = 0;
        else if (is(0, 1, 0)) v = 1;
        else if (is(0, 0, 1)) v = 2;
        else if (is(0, 0, 2)) v = 3;
        else if (is(0, 2, 0)) v = 4;
        else if (is(0, 1, 1)) v = T0.last_row > B0.first_row ? 5 : 6;
        else if (is(0, 1, 2)) v = 7;
        else if (is(0, 2, 1)) v = 8;
        else if (is(1, 0, 0)) {
            // A single loop covering nearly the full height with no side bays gives 9; otherwise
            // its centre decides between 11 (upper) and 10 (lower).
            if (s->left_bays->count == 0 && s->right_bays->count == 0 && L0.first_row <= hl[5] &&
                L0.last_row >= hl[17])
                v = 9;
            else
                v = (L0.first_row + L0.last_row) / 2 < hl[12] ? 11 : 10;
        } else if (is(2, 0, 0)) v = std::abs(L1.mid_row - L0.mid_row) <= hl[2] ? 12 : 14;
        else if (is(1, 0, 1)) {
            // A loop ending at or above the bay's first row gives 13, an overlapping one 16. A
            // loop wholly below the bay gets no code.
            if (L0.last_row <= B0.first_row) v = 13;
            else if (L0.first_row < B0.last_row) v = 16;
        } else if (is(1, 1, 1)) v = 15;
        else if (sum == 4) v = 17;
        else if (sum == 3) v = 18;
        else if (is(2, 1, 2) || is(4, 0, 1) || is(4, 1, 0) || is(4, 1, 1)) v = 19;
        else if (is(1, 1, 0)) v = 31;
    }
    if (v == -1000)
        return 0;
    if (out)
        *out = static_cast<int16_t>(v);
    return 1;
}

// Packs the parts into decimal digits: left 2, right 3 and centre 1 without side bays give 2301.
// Side bays replace a side's value with their count plus 5, so one left bay makes that 6301. Blank
// bands (left 0) win over a kern.
int16_t FRE_cal_key(FRE_CHAR_STATE* s, int left, int right, int center)
{
    if (left == 0)
        return 0;
    if (center == -1)
        return -1;
    const int L = s->left_bays->count >= 1 ? s->left_bays->count + 5 : left;
    const int R = s->right_bays->count >= 1 ? s->right_bays->count + 5 : right;
    return static_cast<int16_t>(center + 1000 * L + 100 * R);
}

// Rebuilds the key from features already collected, without rescanning the image. Without a centre
// code the old key stays.
int FRE_total_key(FRE_CHAR_STATE* s)
{
    int16_t center = 0, left = 0, right = 0;
    if (!FRE_center_key(s, &center))
        return 0;
    FRE_left_key(s, &left);
    FRE_right_key(s, &right);
    s->shape_key = FRE_cal_key(s, left, right, center);
    return 1;
}

// Runs the whole primary pass. The key is set to -2 first and keeps that value on every later
// failure.
int FRE_coll_feature(FRE_CHAR_STATE* s)
{
    if (!s || !s->gap_table || !s->black_parts)
        return 0;
    s->shape_key = -2;
    s->black_parts->count = 1;
    int16_t center = 0, left = 0, right = 0;
    const int c = FRE_coll_center(s, &center);
    // Left goes before right because it resets and fills the blank bands that the right key reads.
    const int l = FRE_coll_left(s, &left);
    const int r = FRE_coll_right(s, &right);
    // The parts are collected before the three results are checked, so a shape without a centre
    // code still gets them.
    const bool parts = s->blank_bands[0] > 0 || s->kern_count > 0 ||
                       (s->deep_top_bays->count == 1 && s->deep_top_bays->regions[0].single_bay) ||
                       (s->deep_bottom_bays->count == 1 && s->deep_bottom_bays->regions[0].single_bay);
    if (parts && !FRE_coll_black_part(s))
        return 0;
    if (!c || !l || !r)
        return 0;
    s->shape_key = FRE_cal_key(s, left, right, center);
    return 1;
}

} // extern "C"
