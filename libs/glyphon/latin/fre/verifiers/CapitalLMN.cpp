// Verifiers of the capitals L, M and N.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

// ASCII codes. The lowercase ones are only passed to accept in the brace lists that accompany the
// lower values 16 and 8; a call with 32 names the capital alone.
constexpr uint16_t kL = 76, kM = 77, kN = 78, kl = 108, ki = 105, km = 109, kt = 116;
// columns a centred top bay may stray from the bottom bays' middle
constexpr int kLooseCentre = 10, kStrictCentre = 11, kBottomSkew = 8;
// the right slope change must stand out this many columns beyond a wing
constexpr int kWingMargin = 11;

// Row terms: black runs, and white run k (start, length) of a row; rows
// outside the character read as none.
struct RowRuns {
    // Borrowed pointer: RowRuns only reads through it, so the state must outlive the view.
    const FRE_CHAR_STATE* s;
    // Valid rows are 0 to height - 1. The three accessors below all test this, so callers may pass
    // neighbours such as t - 1 or b + 1 without a check of their own.
    bool in(int r) const { return r >= 0 && r < s->height; }
    // White runs enclose the black ones, margins included, so four white runs mean three black
    // runs. Run 0 is then the left margin and run nb(r) the right margin.
    int nb(int r) const { return in(r) ? s->gap_table[r].count - 1 : 0; }
    // A result of 0 can mean a run starting at column 0 or a run that does not exist, so callers
    // that care must look at nb first.
    int start(int r, int k) const { return in(r) && k >= 0 && k < s->gap_table[r].count ? s->gap_table[r].runs[k].start : 0; }
    int length(int r, int k) const
    {
        return in(r) && k >= 0 && k < s->gap_table[r].count ? s->gap_table[r].runs[k].length : 0;
    }
};

bool within1(int d) { return d >= -1 && d <= 1; }

// The top bay is a V: its last-row and middle-row runs lie inside its
// first-row run.
bool isV(const FRE_REGION& b)
{
    // The right end must shrink strictly while the left end may stay put. With a first row of
    // 10..30, a last row of 20..22 and a middle of 14..26 pass, but a last row ending at 30 fails.
    return b.last_start >= b.first_start && b.first_end > b.last_end && b.mid_left >= b.first_start &&
           b.mid_right <= b.first_end;
}

// g strictly between the bottom bays' gravity columns, which lie on both
// sides of the middle.
bool between(int g, const FRE_REGION& x, const FRE_REGION& y, int half)
{
    // Taking min and max makes the result independent of the order in which the two bays are
    // listed.
    const int lo = std::min(x.gravity_col, y.gravity_col), hi = std::max(x.gravity_col, y.gravity_col);
    // All comparisons are strict. With gravity columns 8 and 20 and half 14, g may be 9 to 19; a
    // bay centred exactly on half fails.
    return lo < g && g < hi && lo < half && hi > half;
}

} // namespace

extern "C" {

// A chain of rejections, each returning 0, that ends in one of two routes: without a right bay the
// notch is read from the right profile, with exactly one the bay itself is measured. Tall shapes
// get a lower value and lowercase alternatives.
int FRE_latin_capital_L(FRE_CHAR_STATE* s)
{
    if (s->shape_key != 1600)
        return 0;
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int16_t *lp = s->left_profile, *rp = s->right_profile, *rj = s->right_jumps;
    const int ls = s->left_stroke, rs = s->right_stroke;
    if (!onePartClean(s) || s->loops->count || s->deep_top_bays->count || s->deep_bottom_bays->count ||
        s->left_bays->count || lp[10] != 0)
        return 0;
    // A shallow dip in the top edge is tolerated up to hl[3] rows; only the first such bay is
    // measured.
    if (s->shallow_top_bays->count > 0 && height(s->shallow_top_bays->regions[0]) > hl[3])
        return 0;
    if (ls == 4 || ls == 5 || rs == -4 || rs == -5)
        return 0;
    // The bottom bar has to be wide in itself and also clearly wider than the top bar, so a shape
    // with similar bars at both ends fails.
    if (!(s->bottom_hbar && s->bottom_hbar_width >= wl[19] && s->bottom_hbar_width - s->top_hbar_width > wl[5]))
        return 0;
    if ((s->wing_row2 && s->single_wing_row_a && s->single_wing_row_b) || s->has_waist)
        return 0;
    const int lastSize = lastChangeSize(rp);
    // A wing row of 0 switches the test off. Otherwise, with a limit of 5 the last change must be
    // at least 16, since 15 - 5 = 10 is below the margin.
    if (s->single_wing_row_a != 0 && lastSize - s->wing_lim_a < kWingMargin)
        return 0;
    if (s->single_wing_row_b != 0 && lastSize - s->wing_lim_b < kWingMargin)
        return 0;
    if (s->top_right_col >= wl[21])
        return 0;
    if (ls == 1 && s->foot_left > 0 && s->foot_left > wl[7])
        return 0;
    // Rejects only when both sums are large and of opposite sign; one of them alone does not
    // count.
    if (s->diff_sum_top_left < -wl[2] && s->diff_sum_bottom_left > wl[2])
        return 0;
    // The comparison is done in floating point so that half units count: for w = 5 the limit is
    // 12.5, so h = 12 is not tall and h = 13 is.
    const bool tall = static_cast<double>(h) >= 2.5 * static_cast<double>(w);
    const FRE_REGION_LIST* rb = s->right_bays;
    if (rb->count == 0) {
        // the notch is a step of the right profile
        if (!(rp[10] == 1 && rp[11] >= 1 && rp[11] > hl[9]))
            return 0;
        // Integer division rounds the limit down: h = 32 gives 10, so a width of 10 passes and 9
        // fails.
        if (w < h / 3)
            return 0;
        // For h = 30, widths 10 to 12 count as tall and get 16 with l and i as alternatives; from
        // 13 on the capital stands alone with 32.
        return tall ? accept(s, kL, 16, {kl, ki}) : accept(s, kL, 32);
    }
    if (rb->count != 1)
        return 0;
    // one bay open to the right
    const FRE_REGION& bay = rb->regions[0];
    // The bay must begin at hl[11] or lower, which keeps the space above the foot in the lower
    // part. The width limit is repeated because the earlier one only covers the route without a
    // bay.
    if (!(bay.first_row >= hl[11] && bay.kind == 2 && s->foot_right == 0 && w >= h / 3))
        return 0;
    // A strongly negative sum at the lower right needs more evidence: at least 25 rows, and a
    // right edge at the start of the bay that is less than wl[10] beyond the edge in the last row
    // but one.
    if (s->diff_sum_bottom_right <= -wl[10]) {
        if (h < 25)
            return 0;
        if (fre::RightmostBk(s, bay.first_row) - fre::RightmostBk(s, h - 2) >= wl[10])
            return 0;
    }
    const FRE_REGION_LIST* sb = s->shallow_bottom_bays;
    // A shallow bottom bay is accepted only if it lies wholly below the right bay and is lower in
    // height. The count test comes first so that regions[0] is read only when it exists.
    if (!(sb->count == 0 ||
          (sb->count == 1 && sb->regions[0].first_row > bay.last_row && height(sb->regions[0]) < height(bay))))
        return 0;
    // The size of a jump entry is used as a row and its sign as the direction: -12 means row 12,
    // so row 11 is the one just above it. The shape fails if the right edge there stands well
    // beyond the edge near the top.
    if (rj[0] > 1 && rj[1] < 0 && hl[8] < std::abs(rj[1]) && std::abs(rj[1]) < hl[11] &&
        fre::RightmostBk(s, std::abs(rj[1]) - 1) - fre::RightmostBk(s, hl[1]) > wl[7])
        return 0;
    if (fre::RightmostBk(s, bay.first_row) - fre::LeftmostBk(s, bay.first_row) - (lp[9] - lp[8]) <= hl[2])
        return 0;
    if (rp[4] - bay.open_end > hl[3])
        return 0;
    if (!tall)
        return accept(s, kL, 32);
    // The test for t below is reached only if at least one side has stroke code 2 or -2.
    if (ls != 2 && rs != -2)
        return accept(s, kL, 16, {kl});
    // The cheap profile comparison runs first, so the cross detector is called only when the top
    // reaches at least as far right as the bottom. A hit halves the value and adds t.
    if (rp[0] >= rp[4] && FRE_cross_detect(s, 0, hl[11]) != 0)
        return accept(s, kL, 8, {kl, kt});
    return accept(s, kL, 16, {kl});
}


// Key -1 has a route of its own for a letter in two parts. The listed keys share the bay checks
// and then split: a top and a bottom bay that overlap in rows go to the diagonal tests, the rest
// to the alternative tests.
int FRE_latin_capital_N(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    const bool mainKey = key == 1105 || key == 1106 || key == 1306 || key == 1506 || key == 6105 || key == 7105;
    if (!mainKey && key != -1)
        return 0;
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int16_t *lp = s->left_profile, *rp = s->right_profile, *lj = s->left_jumps, *rj = s->right_jumps;
    const int ls = s->left_stroke, rs = s->right_stroke;
    const RowRuns G{s};
    int16_t o[4] = {0, 0, 0, 0};
    // The flags can be reused for the small hook check without clearing, because control only gets
    // past the first test when all four are 0.
    FRE_check_big_hook(s, &o[0], &o[1], &o[2], &o[3]);
    if (o[0] || o[1] || o[2] || o[3])
        return 0;
    FRE_check_small_hook(s, &o[0], &o[1], &o[2], &o[3]);
    if (o[0] || o[1] || o[2] || o[3])
        return 0;
    if (rs == -2 && ls == 3)
        return 0;
    const FRE_REGION_LIST *LP = s->loops, *LB = s->left_bays, *RB = s->right_bays, *DT = s->deep_top_bays,
                          *DB = s->deep_bottom_bays, *ST = s->shallow_top_bays, *SB = s->shallow_bottom_bays;
    // Height is tested only for a single bay. Several bays are turned away later: the main keys
    // allow at most one, and key -1 allows none.
    if (SB->count == 1 && height(SB->regions[0]) > hl[3])
        return 0;
    if (ST->count == 1 && height(ST->regions[0]) > hl[3])
        return 0;
    // Stays 0 if there is no upper bar or its rows are out of order or outside the character. It
    // is read only in the alternative tests, after the bar has been confirmed.
    int16_t average = 0;
    if (s->upper_hbar) {
        int16_t first = 0, last = 0, widest = 0;
        if (s->upper_hbar_first >= 0 && s->upper_hbar_last < h && s->upper_hbar_first <= s->upper_hbar_last)
            FRE_row_width(s->gap_table, &first, &last, &widest, &average, s->upper_hbar_first, s->upper_hbar_last);
    }
    const FRE_REGION &dt = DT->regions[0], &db = DB->regions[0], &lb0 = LB->regions[0], &lb1 = LB->regions[1];
    const int tfl = s->top_foot_left, tfr = s->top_foot_right, fl = s->foot_left, fr = s->foot_right;
    const int16_t* inner = s->inner_foot;

    if (key == -1) {
        // the diagonal kerned apart from the left stem
        const FRE_REGION& kr = s->kern_regions[0];
        // The kern gap must continue the left bay: it starts at most hl[1] rows below it and
        // within one column of its opening. By its last row it must have spread from wl[7] or less
        // to wl[15] or more, as the space under a diagonal does.
        const bool ok =
            s->black_parts->count == 2 && s->blank_bands[0] == 0 && LP->count == 0 && LB->count == 1 &&
            s->kern_count == 1 && RB->count == 0 && DT->count == 1 && dt.single_bay == 0 && DB->count == 0 &&
            ST->count == 0 && SB->count == 0 && kr.kind == 8 && lb0.kind == 6 && kr.first_row - lb0.last_row <= hl[1] &&
            kr.last_row >= hl[21] && std::abs(G.start(kr.first_row, 1) - lb0.open_start) <= 1 && rs == -1 && ls == 1 &&
            lb0.first_start < wl[5] && lb0.first_end - lb0.first_start <= wl[3] &&
            dt.last_end - dt.last_start <= wl[3] && dt.last_row > hl[15] && dt.first_start <= wl[7] &&
            dt.last_start >= wl[15] && G.start(kr.last_row, 1) <= wl[7] &&
            G.start(kr.last_row, 1) + G.length(kr.last_row, 1) >= wl[15];
        return ok ? accept(s, kN, 32) : 0;
    }

    // t is the bottom of the top bay and b the top of the bottom bay. With t = 20 and b = 9 the
    // bays share rows 9 to 20; a negative t - b means that they do not overlap.
    const int t = dt.last_row, b = db.first_row;
    // 4.
    if (!onePartClean(s) || LP->count != 0 || !(static_cast<double>(w) < 1.6 * static_cast<double>(h)) ||
        DT->count != 1 || dt.single_bay != 0 || DB->count != 1 || db.single_bay != 0 || ST->count > 1 ||
        SB->count > 1)
        return 0;
    // 5.
    if (t > hl[17] && h > 10 && (dt.narrow_row < dt.mid_row || dt.last_start - dt.mid_left < 2))
        return 0;
    // rj[0] is the number of jumps and the entries start at index 1, so the loop stops at 8 at the
    // latest. Jumps in either direction count, because only the size is compared with the rows.
    for (int i = 1; i <= rj[0] && i <= 8; ++i)
        if (hl[7] < std::abs(rj[i]) && std::abs(rj[i]) < t)
            return 0;
    if (t < hl[5])
        return 0;
    // 6.
    if (b > hl[17] && (b > hl[19] || std::abs((db.last_row - b) + (dt.first_row - t)) > hl[1]))
        return 0;
    // 7.
    if (!(dt.last_start > wl[11] && dt.last_end <= dt.mid_right + 2 && db.first_end < wl[11] &&
          dt.last_end - dt.last_start <= wl[3] && db.first_end - db.first_start <= wl[3]))
        return 0;
    // 8.
    if (LB->count == 1) {
        // The kind is tied to the position: 6 must end above hl[7] and 8 must begin below hl[15],
        // so a left bay at mid height fails.
        if (!((lb0.kind == 6 && lb0.last_row < hl[7]) || (lb0.kind == 8 && lb0.first_row > hl[15])))
            return 0;
        if (!(lb0.gravity_col < db.gravity_col && lb0.wide_len < db.wide_len))
            return 0;
    } else if (LB->count == 2) {
        // The order in the list matters: the upper bay of kind 6 has to come first and the lower
        // one of kind 8 second.
        if (!(lb0.kind == 6 && lb1.kind == 8 && lb0.last_row < hl[7] && lb1.first_row > hl[15] &&
              lb0.gravity_col < db.gravity_col && lb1.gravity_col < db.gravity_col && lb0.wide_len < db.wide_len &&
              lb1.wide_len < db.wide_len))
            return 0;
    } else if (LB->count > 2) {
        return 0;
    }
    const int L0 = lp[0], L1 = lp[1], L2 = lp[2], L3 = lp[3], L4 = lp[4];
    const int R0 = rp[0], R1 = rp[1], R2 = rp[2], R3 = rp[3], R4 = rp[4];
    // 9. the diagonal tests
    if (t - b >= 0 && dt.gravity_col >= db.gravity_col && LB->count == 0 && RB->count == 0) {
        // The top bay must taper downwards: its narrowest row may not lie above the middle row,
        // and its first row must be wider than the narrowest.
        if (dt.narrow_row < dt.mid_row || dt.first_end - dt.first_start <= dt.narrow_end - dt.narrow_start)
            return 0;
        if (dt.open_start >= wl[11] && within1(L2 - L1) && within1(L2 - L3) && within1(L1 - L3) && R1 > R2 &&
            R3 < R2 && db.open_end < dt.last_start &&
            (inner[0] != 0 || inner[1] < wl[2] || inner[2] < wl[2] || inner[3] != 0))
            return 0;
        if (t > hl[17] && b > hl[9])
            return 0;
        if (s->inner_line_code == 1 && s->inner_line_run == -1 &&
            (db.first_end > db.gravity_col || dt.last_start < dt.gravity_col))
            return 0;
        if (t > hl[21] && b > hl[7] && db.open_start < wl[7] && db.mid_right > db.open_start)
            return 0;
        if (rs == -1 && ls == 1 && db.open_end < wl[9] && dt.open_start >= db.open_end)
            return 0;
        if (inner[3] == 0 && fr == 0 && inner[2] >= wl[5] && inner[1] < wl[2] && rj[0] == 0 && lj[0] > 0 &&
            std::abs(lj[1]) < hl[7])
            return 0;
        if (dt.open_start <= wl[7] && dt.open_end < wl[11] && db.open_end > dt.open_end && dt.mid_left > dt.open_end &&
            fl == 0 && tfr == 0)
            return 0;
        // m is the middle of the shared rows: b = 9 and t = 20 give d = 11 and m = 14, so rows 13
        // to 15 are examined.
        const int d = t - b, m = b + d / 2;
        if (d >= 2 && 0 < m && m < h - 1) {
            // A row through the overlap of an N crosses three strokes: stem, diagonal, stem. Four
            // in three successive rows is one too many, but it rejects only together with one of
            // the two conditions below.
            const bool crowded = G.nb(m - 1) >= 4 && G.nb(m) >= 4 && G.nb(m + 1) >= 4;
            if (crowded && t >= hl[17] && b >= hl[7] && db.open_end <= wl[7])
                return 0;
            if (crowded && tfl > 1 && tfr > 1 && fl > 1 && fr > 1 && inner[2] > 1 && inner[3] > 1 && inner[0] == 0 &&
                inner[1] == 0)
                return 0;
        }
        // The left edge is straight while the right profile falls by more than one column at every
        // second entry, so the two sides do not run parallel.
        if (within1(L1 - L2) && within1(L2 - L3) && R0 - R2 > 1 && R2 - R4 > 1 && R1 - R3 > 1)
            return 0;
        if (L1 - L3 > 1 && R1 - R3 > 3 && (R1 - R3) - (L1 - L3) > 1 && (R0 - L0) - (R4 - L4) > 4 &&
            db.mid_right - db.first_end < 2 && db.first_end - db.first_start > 2)
            return 0;
        // The sum compares the ink left of the top bay with the ink right of the bottom bay. With
        // 16 - 2 = 14 and 26 - 30 = -4 it is 10, so a left stroke much heavier than the right one
        // fails.
        if (((lj[0] == 1 && lj[1] < 0 && lj[9] > hl[2]) || L1 - L0 > hl[2]) &&
            (dt.first_start - s->top_left_col) + (db.last_end - s->bottom_right_col) > hl[7])
            return 0;
        // Index nb - 1 is the last white run before the right margin, here in the row just above
        // the bottom bay.
        if (t > hl[17] && h > 24 && G.start(b - 1, G.nb(b - 1) - 1) > dt.mid_left + 1)
            return 0;
        // Rejection needs all four together: a right jump exists, the first is negative, it lies
        // above hl[5], and rj[9] exceeds hl[7].
        if (rj[0] == 0 || rj[1] >= 0 || std::abs(rj[1]) >= hl[5] || rj[9] <= hl[7])
            return accept(s, kN, 32);
        return 0;
    }
    // the alternative tests
    auto strictForm = [&] {
        // The fallback when the upper bar or the taper of the top bay gives no support. The bays
        // must be stacked with at least hl[5] rows between them, and both must open across most of
        // the width.
        return s->inner_line_code == 1 && s->inner_line_run == -3 && rs == -1 && ls == 1 && fl <= 1 && fr <= 1 &&
                       tfl <= 1 && tfr <= 1 && b - t >= hl[5] && dt.open_start <= wl[7] && db.open_start <= wl[7] &&
                       dt.open_end >= wl[15] && db.open_end >= wl[15]
                   ? accept(s, kN, 32)
                   : 0;
    };
    if (!s->upper_hbar || s->upper_hbar_first < wl[3])
        return strictForm();
    if (dt.narrow_row < dt.mid_row) {
        const int lastW = dt.last_end - dt.last_start, midW = dt.mid_right - dt.mid_left,
                  firstW = dt.first_end - dt.first_start;
        // Only a negative narrow_row may go on, and then the widths must shrink downwards: 14, 8,
        // 3 continues, while 14, 3, 5 goes to the strict form.
        if (dt.narrow_row >= 0 || !(lastW < midW && midW < firstW))
            return strictForm();
    }
    if (ls > 2 && (s->inner_line_code == 2 || s->inner_line_run == -3))
        for (int r = 0; r <= hl[7] && r < h; ++r)
            if (G.nb(r) >= 3)
                return 0;
    if (tfl == 0 && tfr == 0 && fl == 0 && fr == 0 && s->has_waist && average < wl[17])
        return 0;
    // With one black run in a row, white run 1 is the right margin, so its start marks where the
    // ink ends. Both top rows must end left of the top bay's gravity column for this rejection.
    if (rs == -1 && ls == 1 && tfl == 0 && fl == 0 && tfr == 0 && fr >= wl[3] && s->top_left_col < 2 &&
        s->bottom_left_col < 2 && (w - 1) - s->top_right_col >= wl[3] && b < hl[11] && G.nb(0) == 1 &&
        G.nb(1) == 1 && G.start(0, 1) < dt.gravity_col && G.start(1, 1) < dt.gravity_col)
        return 0;
    // Read in reverse, this rejects only if both bays keep nearly the same width, both sides have
    // stroke code 1 or -1 and all four feet are at least 2, as in an upright letter with serifs
    // such as H.
    if (std::abs(G.length(dt.mid_row, 1) - G.length(t - 1, 1)) >= wl[2] ||
        std::abs(G.length(db.mid_row, 1) - G.length(b + 1, 1)) >= wl[2] || !(rs == -1 && ls == 1) || tfl < 2 ||
        tfr < 2 || fl < 2 || fr < 2)
        return accept(s, kN, 32);
    return 0;
}


// The shape key selects the case, and each case first fixes how many loops and bays there must be
// before it measures them. The lambdas hold the checks and results that several cases share.
int FRE_latin_capital_M(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int16_t *lp = s->left_profile, *rp = s->right_profile;
    const int ls = s->left_stroke, rs = s->right_stroke;
    const RowRuns G{s};
    const FRE_REGION_LIST *LP = s->loops, *LB = s->left_bays, *RB = s->right_bays, *DT = s->deep_top_bays,
                          *DB = s->deep_bottom_bays, *ST = s->shallow_top_bays, *SB = s->shallow_bottom_bays;
    const FRE_REGION &dt = DT->regions[0], &db0 = DB->regions[0], &db1 = DB->regions[1];
    const FRE_REGION &sb0 = SB->regions[0], &sb1 = SB->regions[1], &lb0 = LB->regions[0];
    const FRE_REGION &lo0 = LP->regions[0], &lo1 = LP->regions[1];
    const int fl = s->foot_left, fr = s->foot_right;
    const int L1 = lp[1], L2 = lp[2], L3 = lp[3], R1 = rp[1], R2 = rp[2], R3 = rp[3];
    auto certain = [&] { return accept(s, kM, 32); };
    // The full value needs a deep top bay that is not marked single and no positive sum at the
    // upper right; otherwise m is offered as well at 16.
    auto graded = [&] {
        if (dt.single_bay == 0 && dt.last_row > hl[11] && s->diff_sum_top_right < 1)
            return accept(s, kM, 32);
        return accept(s, kM, 16, {km});
    };
    // the two arms of the V lean apart by more than h/3 on both sides
    auto lopsided = [&] {
        // Compares how far each side of the V moves above and below its middle row. Left starts of
        // 10, 24 and 26 give 14 - 2 = 12. Both sides must exceed hl[7], so one bent side alone is
        // accepted.
        return (dt.mid_left - dt.first_start) - (dt.last_start - dt.mid_left) > hl[7] &&
               (dt.first_end - dt.mid_right) - (dt.mid_right - dt.last_end) > hl[7];
    };
    auto deepNarrowFails = [&] {
        // Concerns only deep bays in characters of more than 10 rows. It fails a bay that is
        // narrowest above its middle, or whose two sides both move by at most one column below it,
        // as in a straight slot.
        return dt.last_row > hl[17] && h > 10 &&
               (dt.narrow_row < dt.mid_row || (dt.last_start - dt.mid_left <= 1 && dt.mid_right - dt.last_end <= 1));
    };

    switch (key) {
    case 1101: {
        if (!(onePartClean(s) && LP->count == 0 && RB->count == 0 && DT->count == 1 && isV(dt) && DB->count == 0 &&
              SB->count == 2 && LB->count == 0 && ST->count == 0 && dt.single_bay == 0))
            return 0;
        // The first term measures symmetry: a V from 8..32 down to 19..21 moves 11 columns on each
        // side, a difference of 0.
        const bool ok = std::abs((dt.last_start - dt.first_start) - (dt.first_end - dt.last_end)) < wl[5] &&
                        dt.last_row > hl[7] && sb0.first_row <= hl[17] && sb1.first_row <= hl[17] &&
                        std::abs(height(sb0) - height(sb1)) < hl[7] && between(dt.gravity_col, sb0, sb1, wl[11]) &&
                        rs == -1 && ls == 1;
        return ok ? certain() : 0;
    }
    case -1: {
        const FRE_BLACK_PARTS* bp = s->black_parts;
        if (!(bp->count == 2 && s->blank_bands[0] == 0 && LP->count == 0 && LB->count == 0 && RB->count == 0 &&
              DT->count == 0 && DB->count == 0 && ST->count == 0 && SB->count == 0 && rs == -2 && ls == 2))
            return 0;
        const FRE_BLACK_PART &p0 = bp->parts[0], &p1 = bp->parts[1];
        // The two parts must stand side by side at equal height, within one row. The outer rows
        // cross two strokes and the middle ones three.
        const bool ok = std::abs(p0.top_row - p1.top_row) <= 1 && std::abs(p0.bottom_row - p1.bottom_row) <= 1 &&
                        G.nb(p0.right_row) == 3 && G.nb(hl[11]) == 3 && G.nb(0) == 2 && G.nb(h - 1) == 2;
        return ok ? certain() : 0;
    }
    case 1105:
    case 1106:
    case 6105: {
        if (!(onePartClean(s) && LP->count == 0 &&
              (LB->count == 0 ||
               (LB->count == 1 && lb0.kind == 6 && lb0.last_row < hl[13] && lb0.mid_left < dt.mid_left)) &&
              RB->count == 0 && DT->count == 1 && DB->count == 1 && ST->count == 0))
            return 0;
        // At the tip of the top bay a row should still cross four strokes, two stems and the two
        // arms of the V.
        if (db0.single_bay == 0 && G.nb(dt.last_row) < 4)
            return 0;
        if (dt.last_row < hl[3] || db0.first_row >= hl[14])
            return 0;
        if (!(dt.open_start < wl[15] && dt.open_end > wl[11] && db0.open_start < wl[11] && db0.open_end > wl[7] &&
              dt.last_end - dt.last_start <= wl[3] && db0.first_end - db0.first_start <= wl[3]))
            return 0;
        const int g = dt.gravity_col;
        const bool upright = within1(L3 - L1) && within1(R3 - R1);
        // The V's centre is first tested against the last row of the bottom bay. Should that fail,
        // only shapes with slanting edges get a second try against the middle row; upright ones
        // are rejected at once.
        if (!(upright && db0.last_start < g && g < db0.last_end &&
              std::abs((g - db0.last_start) - (db0.last_end - g)) <= wl[7])) {
            if (std::abs(L3 - L1) <= 1 && std::abs(R3 - R1) <= 1)
                return 0;
            if (!(db0.mid_left < g && g <= db0.mid_right &&
                  std::abs((db0.mid_right - g) - (g - db0.mid_left)) <= wl[7]))
                return 0;
        }
        if (lopsided() || deepNarrowFails())
            return 0;
        // Signed on purpose of direction: in a bay of 10..30 a centre at 15 gives 15 - 5 = 10 and
        // fails, while a centre at 25 gives -10 and passes this line.
        if ((db0.mid_right - g) - (g - db0.mid_left) > kBottomSkew)
            return 0;
        if (dt.single_bay != 0 && rs == -2 && ls == 3)
            return 0;
        // The right margin minus the left margin at the middle row: w = 40 with 8..26 gives 6.
        // Only a surplus on the right can reject.
        if (w - db0.mid_right - db0.mid_left > hl[7])
            return 0;
        return graded();
    }
    case 1107:
    case 6107: {
        if (!(onePartClean(s) && LP->count == 0 && RB->count == 0 && DT->count == 1 && isV(dt) && DB->count == 2 &&
              (LB->count == 0 || (LB->count == 1 && lb0.kind == 8 && lb0.first_row > hl[13] &&
                                  lb0.wide_len < db0.wide_len && lb0.gravity_col < wl[5] && height(lb0) < hl[7])) &&
              ST->count == 0 && dt.single_bay == 0))
            return 0;
        // Just below the V its arms have met, so at most three strokes remain. If that row lies
        // outside the character, nb returns 0 and the test passes.
        if (LB->count == 0 && G.nb(dt.last_row + 1) > 3)
            return 0;
        const int g = dt.gravity_col;
        const int minL = std::min(db0.last_start, db1.last_start), maxR = std::max(db0.last_end, db1.last_end),
                  minR = std::min(db0.last_end, db1.last_end);
        // The loose centring is open to straight edges and to edges that splay evenly: 3 columns
        // on the left and 2 on the right differ by 1 and qualify.
        const bool looseTried = (within1(L3 - L1) && within1(R3 - R1)) ||
                                (L1 - L3 > 1 && R3 - R1 > 1 && std::abs((L1 - L3) - (R3 - R1)) <= 2);
        // The sum is twice the offset, which avoids halves: bounds 6 and 30 with g = 20 give 40 -
        // 36 = 4, that is 2 columns off the middle.
        const bool loose = looseTried && minL < g && g < maxR && std::abs(2 * g - minL - maxR) <= kLooseCentre;
        if (!loose) {
            if (L1 - L3 <= 1 && R1 - R3 <= 1)
                return 0;
            if (minL >= g || g > maxR + 1 || std::abs((g - minR) + (g - maxR)) > kStrictCentre)
                return 0;
        }
        if (g > std::max(db0.gravity_col, db1.gravity_col) + 2 || lopsided() || deepNarrowFails())
            return 0;
        // Well balanced shapes leave here with a graded result. The others are not rejected but go
        // on to the narrower limits below, which end in the full value.
        const bool early = std::abs((dt.last_start - dt.first_start) - (dt.first_end - dt.last_end)) < wl[5] &&
                           dt.last_row > hl[5] && db0.first_row <= hl[16] && db1.first_row <= hl[16] &&
                           std::abs(height(db0) - height(db1)) < hl[7] && between(g, db0, db1, wl[11]) &&
                           std::abs(L1 - L2) <= wl[1] && std::abs(L1 - L3) <= wl[1] && std::abs(R1 - R2) <= wl[1] &&
                           std::abs(R2 - R3) <= wl[1];
        if (early) {
            if (db1.first_row - db0.first_row > hl[3] && w - db1.mid_right - db0.mid_left > hl[7])
                return 0;
            return graded();
        }
        const int r34 = hl[17];
        // Of four strokes, white run 2 is the gap inside the V and runs 1 and 3 are the gaps
        // beside it. A V still wider than both at this depth is rejected.
        if (dt.last_row > r34 && G.nb(r34) == 4 && G.length(r34, 2) > G.length(r34, 1) &&
            G.length(r34, 2) > G.length(r34, 3))
            return 0;
        if (dt.last_row <= hl[8] || db0.first_row >= hl[14] || db1.first_row >= hl[14] ||
            dt.first_end - dt.first_start <= dt.last_end - dt.last_start)
            return 0;
        // Both bottom bays must widen strictly downwards, the mirror image of the top bay's test
        // above.
        for (const FRE_REGION* b : {&db0, &db1})
            if (b->first_end - b->first_start >= b->last_end - b->last_start)
                return 0;
        if (dt.last_end - dt.last_start > wl[2] || db0.first_end - db0.first_start > wl[2])
            return 0;
        return db1.first_end - db1.first_start <= wl[2] ? certain() : 0;
    }
    case 1115: {
        if (!(onePartClean(s) && LP->count == 1 && LB->count == 0 && RB->count == 0 && DT->count == 1 &&
              DB->count == 1 && ST->count == 0 && SB->count <= 1))
            return 0;
        // Conditions shared by the two arrangements below, where one of the lower spaces is closed
        // into a loop and the other is still open.
        const bool common = dt.last_row >= hl[5] && db0.first_row < hl[11] && dt.last_end - dt.last_start <= wl[2] &&
                            db0.first_end - db0.first_start <= wl[2];
        // Here the loop lies to the right of the bottom bay; in the next test it lies to the left,
        // with a wider tolerance for the difference in height.
        if (lo0.first_row > hl[9] && lo0.mid_right < dt.last_start && lo0.mid_left > db0.first_end &&
            db0.single_bay != 0 && common && std::abs(height(lo0) - height(db0)) < hl[7])
            return certain();
        if (lo0.first_row > hl[11] && lo0.first_row > dt.last_row && dt.mid_left > lo0.mid_right &&
            lo0.mid_right < db0.first_start && common && std::abs(height(lo0) - height(db0)) < hl[9])
            return certain();
        return 0;
    }
    case 1117:
    case 1118: {
        if (!(onePartClean(s) && LP->count == 2 && LB->count == 0 && RB->count == 0 && DT->count == 1 &&
              dt.open_start > wl[5] && dt.open_end < wl[17] && dt.last_end - dt.last_start <= wl[3] && ST->count == 0))
            return 0;
        auto opensMid = [&](const FRE_REGION& b) { return b.open_start > wl[5] && b.open_end < wl[17]; };
        if (DB->count == 2 && lo0.first_row > hl[9] && lo1.first_row > hl[9] && opensMid(db0) && opensMid(db1) &&
            db0.first_row > hl[18] && db1.first_row > hl[18] && std::abs(db0.first_row - db1.first_row) <= 2)
            return certain();
        // Either one deep bottom bay marked single, or a shallow one opening in the middle zone;
        // both variants need a foot on each side.
        if ((DB->count == 1 && db0.single_bay != 0 && SB->count == 0 && lo0.first_row > hl[9] &&
             lo1.first_row > hl[9] && db0.first_row > hl[18] && db0.first_start > wl[5] && db0.first_end < wl[17] &&
             fl > 0 && fr > 0) ||
            (SB->count > 0 && lo0.first_row > hl[7] && lo1.first_row > hl[7] && opensMid(sb0) && fl > 0 && fr > 0))
            return certain();
        if (lo0.first_row >= hl[11] && lo1.first_row >= hl[11] && fr >= 1 && dt.mid_left > dt.open_start &&
            dt.mid_right < dt.open_end && db0.first_start > wl[7] && db0.first_end < wl[15] &&
            db0.first_end - db0.first_start <= wl[3])
            return certain();
        return 0;
    }
    default:
        return 0;
    }
}

} // extern "C"
