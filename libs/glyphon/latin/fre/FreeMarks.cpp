// Which small mark a tiny image is when it stands alone: a bar, a tilde, a
// circumflex, an acute or grave accent, a diaeresis, a ring, an apostrophe
// or the cup-shaped mark. The caller decides what character the mark makes;
// no result field of the state is written.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Shared empty values that the accessors of Mark return by reference when a row, run or list entry
// does not exist. They have static storage, so such a reference stays valid after the accessor has
// returned.
constexpr FRE_REGION kNoRegion{};
constexpr FRE_RUN kNoRun{};

enum : uint16_t {
    kHyphen = 45,
    kTilde = 126,
    kCircumflex = 94,
    kAcute = 180,
    kGrave = 96,
    kDiaeresis = 168,
    kRing = 176,
    kApostrophe = 39,
    kCup = 158,
};

// Read-only view of the state with checked access. A row outside the table has no runs, and a
// missing run or bay reads as the empty value, so the tests below can look at rows such as H - 3
// of a very low mark without a check of their own.
struct Mark {
    const FRE_CHAR_STATE* s;
    int H, W, rows;

    explicit Mark(const FRE_CHAR_STATE* st) : s(st), H(st->height), W(st->width)
    {
        // std::clamp needs its low bound not above its high one, so the height must not be
        // negative here; FRE_upper_special_symbol refuses such a state before it builds a Mark.
        rows = std::clamp<int>(std::min<int>(H, st->alloc_height), 0, H);
    }
    int n(int r) const { return r >= 0 && r < rows ? std::clamp<int>(s->gap_table[r].count, 0, FRE_MAX_RUNS) : 0; }
    const FRE_RUN& run(int r, int i) const { return i >= 0 && i < n(r) ? s->gap_table[r].runs[i] : kNoRun; }
    int leftMargin(int r) const { return run(r, 0).length; }
    int rightMargin(int r) const { return run(r, n(r) - 1).length; }
    // The second white run: the gap of a two-run row, the right margin of a one-run row.
    const FRE_RUN& second(int r) const { return run(r, 1); }
    // Width of the single black run of a row. With ink in columns 3 to 6 of 10, the white runs are
    // 0..2 and 7..9, so the result is 7 - 3 = 4. Rows with another number of runs give 0.
    int extent(int r) const { return n(r) == 2 ? second(r).start - leftMargin(r) : 0; }
    bool oneRun(int r) const { return n(r) == 2; }
    bool twoRunsGap(int r, int longer) const { return n(r) == 3 && second(r).length > longer; }
    // Ladder slots are fractions of the size as FRE_HW_feature fills them. For a width of 12, slot
    // 5 is 3, slot 7 is 4, slot 11 is 6, slot 15 is 8 and slot 17 is 9: a quarter, a third, a
    // half, two thirds and three quarters.
    int wl(int i) const { return s->width_ladder[i]; }
    int hl(int i) const { return s->height_ladder[i]; }
    static int count(const FRE_REGION_LIST* l) { return l ? std::clamp<int>(l->count, 0, FRE_MAX_REGIONS) : 0; }
    static const FRE_REGION& first(const FRE_REGION_LIST* l) { return count(l) > 0 ? l->regions[0] : kNoRegion; }
};

bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A profile's first slope change, when it has one: its row (unsigned).
bool innerTurn(const int16_t* profile, int hLast)
{
    // Entry 10 must be positive for entry 11 to count; the sign of entry 11 is dropped. Turns in
    // the first two or last two rows are ignored: with hLast = 9, rows 2 to 7 qualify.
    if (!profile || profile[10] <= 0)
        return false;
    const int row = std::abs(profile[11]);
    return row > 1 && row < hLast - 1;
}

// Step 1's fit of a bay's row ends against the mark's height.
bool bayFits(int a, int b) { return (within(a, 0, 2) && within(b, -1, 3)) || ((a == -1 || a == 3) && within(b, 0, 2)); }

} // namespace

extern "C" {

// Works as a cascade: the first test that matches decides, so the order of the steps is part of
// the result and later tests rely on what earlier ones have ruled out. It answers 1 with the mark
// in code, or 0 with code set to 0; a null code gives 0 at once.
int FRE_upper_special_symbol(FRE_CHAR_STATE* s, uint16_t* code, int column)
{
    if (!code)
        return 0;
    *code = 0;
    if (!s || !s->gap_table || !s->pixel_map || s->height <= 0 || s->width <= 0 || s->height > s->alloc_height ||
        s->width > s->alloc_width || !s->black_parts || !s->left_profile || !s->right_profile || !s->left_jumps ||
        !s->right_jumps)
        return 0;
    // Called before any list, profile or ladder is read, and after the pointer and size checks
    // above.
    FRE_common_init(s);
    const Mark m(s);
    const int H = m.H, W = m.W, hLast = H - 1, wLast = W - 1;
    const long bc = static_cast<long>(s->black_count);
    auto give = [&](uint16_t c) {
        *code = c;
        return 1;
    };

    int16_t first = 0, last = 0;
    const bool whiteCol = FRE_v_spc(s, &first, &last, column, column + W - 2) != 0;
    // Columns left and right of the white gap. With W = 11 and a gap from 4 to 6, both dots are 4
    // wide: 4, and 11 - 1 - 6. They have meaning only when whiteCol is set.
    const int leftDot = first, rightDot = W - 1 - last;
    int16_t lc = 0, rc = 0;
    FRE_upper_line_detect(s, 0, H - 1, &lc, &rc);
    const int runs = FRE_max_gap_ctr(s, 0, H - 1);
    // A last row with one black run of at most two pixels is not counted in the height, so a stray
    // foot pixel does not spoil the proportion tests.
    const int H2 = H - (m.oneRun(hLast) && m.extent(hLast) <= 2 ? 1 : 0);

    const int DT = Mark::count(s->deep_top_bays), DB = Mark::count(s->deep_bottom_bays);
    const int ST = Mark::count(s->shallow_top_bays), SB = Mark::count(s->shallow_bottom_bays);
    const int LB = Mark::count(s->left_bays), RB = Mark::count(s->right_bays), LOOPS = Mark::count(s->loops);
    const bool allBaysEmpty = DT == 0 && DB == 0 && ST == 0 && SB == 0 && LB == 0 && RB == 0;
    // Step 1 wants each bay to begin about H columns from the left side and to end about H columns
    // before the right one. For H = 5 and W = 12 the start may be 3 to 5 and the end 5 to 9; one
    // of the two may miss its narrower range by one column, not both.
    const FRE_REGION& st = Mark::first(s->shallow_top_bays);
    const FRE_REGION& sb = Mark::first(s->shallow_bottom_bays);
    const FRE_REGION& dt = Mark::first(s->deep_top_bays);
    const FRE_REGION& db = Mark::first(s->deep_bottom_bays);
    const int w13 = m.wl(7), w12 = m.wl(11), w23 = m.wl(15), w14 = m.wl(5), w34 = m.wl(17), h12 = m.hl(11);
    // Step 13 pairs lc 2 with a left margin that shrinks downwards and rc -3 with a right margin
    // that does the same, so both together describe a mark that widens towards its foot.
    const bool V = lc == 2 && rc == -3;

    // 1: a wide mark with a shallow bay above and below (a diaeresis drawn as one wave).
    if (W >= 2 * H - 1 && ST == 1 && SB == 1 && bayFits(H - st.last_start, H - wLast + st.last_end) &&
        bayFits(H - sb.first_start, H - wLast + sb.first_end))
        return give(kDiaeresis);

    // Where to enter the cascade: step 3 runs on into step 4, and step 4 into step 6. A mark with
    // a white column goes straight to step 6, since the tests before it are for connected marks.
    enum Next { kStep3, kStep4, kStep6 };
    Next next = kStep6;
    if (!whiteCol) {
        if (H == 3 || H > 12)
            next = kStep4;
        else if (H <= 2)
            next = kStep6;
        else if (H <= 5)
            next = kStep3;
        else {
            next = kStep3;
            if (!V) {
                if (runs == 2 && H <= w23 && allBaysEmpty) {
                    if (lc == 2 && rc == -2)
                        return give(kAcute);
                    if (lc == 3 && rc == -3)
                        return give(kGrave);
                }
                // Thin first and last rows are left out of the height. For W = 14 and H1 = 7 the
                // next test needs more than 12 * 5 = 60 black pixels, an almost solid bar; a
                // shallow bay then tells the tilde from the hyphen.
                const int H1 = H - (m.oneRun(0) && m.extent(0) <= 2 ? 1 : 0) -
                               (m.oneRun(hLast) && m.extent(hLast) <= 1 ? 1 : 0);
                if (W >= 2 * H1 && bc > static_cast<long>(W - 2) * (H1 - 2))
                    return give(ST != 0 || SB != 0 ? kTilde : kHyphen);
            }
        }
    }
    if (next == kStep3) {
        if (W > 2 * H) {
            if (ST == 1 && st.last_start > w13)
                return give(kTilde);
            if (SB == 1 && sb.first_end < w12) {
                // A bay below that ends left of the middle means a tilde, unless nothing opens
                // above, the bay starts beyond a third, opens as far as two thirds and the sides
                // widen downwards: then it is a circumflex.
                if (ST != 0 || sb.first_start < w13 || sb.open_end < w23 || !V)
                    return give(kTilde);
                return give(kCircumflex);
            }
        }
        next = kStep4;
    }
    if (next == kStep4) {
        if (H <= 8 && W >= 4 * H)
            return give(kTilde);
        // A tilde whose left outline has no turn and whose right outline has one, below the
        // middle. The last factor asks that the ink be less than the full box down to the turning
        // row.
        const int16_t* rp = s->right_profile;
        if (within(H, 5, 10) && W >= 2 * H && s->left_profile[10] == 0 && rp[10] == 1 && rp[11] < 0 &&
            -rp[11] > h12 && rp[19] >= w34 && static_cast<long>(W) * (-rp[11] + 1) > bc)
            return give(kTilde);
    }
    // 6: a circumflex told by its foot rows, accents by their outline.
    if (!whiteCol) {
        if (H > 1 && ST == 0 && V && W - H > 2) {
            // The two lowest rows both split into two feet, with a gap of at least 2 and then at
            // least 3 columns.
            if (m.twoRunsGap(hLast - 1, 1) && m.twoRunsGap(hLast, 2))
                return give(kCircumflex);
            if ((W >= 2 * H2 - 1 || (H2 > 4 && W >= 2 * H2 - 2)) && m.twoRunsGap(H2 - 1, 1))
                return give(kCircumflex);
        }
        if (runs == 2 && H2 > 2 && H > 3 && W >= 2 * H2 - 1 && LOOPS == 0 && ST == 0 && SB == 0 && LB == 0 &&
            RB == 0) {
            if (lc == 2)
                return give(kAcute);
            if (rc == -3)
                return give(kGrave);
        }
    }
    // 7: side bays and inner turns belong to no mark.
    if (LB > 0 || RB > 0 || innerTurn(s->left_profile, hLast) || innerTurn(s->right_profile, hLast))
        return 0;
    // 8: a loop is a ring when nothing opens above or below it.
    if (LOOPS == 1)
        return DT == 0 && DB == 0 && ST == 0 && SB == 0 ? give(kRing) : 0;
    if (LOOPS >= 2)
        return 0;
    // Only a reference is taken here; its fields are read behind a test for parts == 2, so an
    // empty list does no harm.
    const auto& P0 = s->black_parts->parts[0];
    const int parts = std::clamp<int>(s->black_parts->count, 0, FRE_MAX_PARTS);
    // 9: apostrophes and closed circumflexes.
    if (DT == 0 && ST == 0 && lc == 2 && (rc == -3 || (SB == 1 && s->top_right_col <= s->bottom_right_col))) {
        if (W <= 6 && H <= 6 && W == H)
            return give(kApostrophe);
        if (H < 3)
            return 0;
        if (runs == 2 && DB == 0 && SB == 0 && W <= 8 && H <= 8 && std::abs(W - H) <= 1) {
            // A tapering tail: the last row is narrower than the one above on both sides. In a row
            // with one black run the second white run is the right margin. The next test asks the
            // same one row higher, for a tail whose last row no longer narrows.
            if (H > 1 && m.leftMargin(hLast) > m.leftMargin(H - 2) && m.second(hLast).length > m.second(H - 2).length)
                return give(kApostrophe);
            if (H > 2 && m.leftMargin(H - 2) > m.leftMargin(H - 3) && m.second(H - 2).length > m.second(H - 3).length)
                return give(kApostrophe);
            if (parts == 2 && P0.left_row <= hLast - 2 && P0.right_row <= hLast - 2)
                return give(kApostrophe);
        }
        if (DB == 1 && SB == 0 && db.first_start >= w13 && db.first_end <= w23)
            return give(kCircumflex);
        if (DB == 0 && SB == 1 && sb.first_start >= w14 && sb.first_end <= w34)
            return give(kCircumflex);
        // The tests that follow read rows H2 - 1 and H2 - 2.
        if (H2 < 2)
            return 0;
        if (DB == 0 && SB == 0) {
            // A filled circumflex, for example W = 9 and H = 7: it needs at least 36 of 63 pixels,
            // a top narrower than the foot on both sides, and a split in one of the two lowest
            // counted rows.
            if (!whiteCol && std::abs(W - H) <= 3 && bc > static_cast<long>(W) * H / 2 &&
                bc >= 2L * W * hLast / 3 &&
                (s->top_left_col > s->bottom_left_col || m.leftMargin(0) - m.leftMargin(H2 - 1) >= 2) &&
                (s->top_right_col < s->bottom_right_col || m.rightMargin(0) - m.rightMargin(H2 - 1) >= 2) &&
                (m.n(H2 - 1) >= 3 || m.n(H2 - 2) >= 3))
                return give(kCircumflex);
            if (H <= 5 && W - H > 2 && s->top_left_col >= s->bottom_left_col &&
                s->top_right_col <= s->bottom_right_col && bc >= 2L * W * H / 3 && m.oneRun(0) &&
                m.twoRunsGap(hLast, 1))
                return give(kCircumflex);
        }
    }
    // 10 and 11: the cup open at the top, and the small circumflex.
    const bool shallowTop = ST != 0;
    if (DT == 1 || ST == 1 || (m.twoRunsGap(0, 1) && m.oneRun(hLast))) {
        if (parts == 1 && DB == 0 && SB == 0)
            return give(kCup);
        if (ST == 1 && SB == 0 && W > 2 * H && st.last_start >= w12 - 2 && st.last_end <= w12 + 2)
            return give(kDiaeresis);
    } else if (DT == 0 && DB == 0 && SB == 1 && (lc == 1 || lc == 2) && rc == -3 &&
               s->top_left_col >= s->bottom_left_col && s->top_right_col <= s->bottom_right_col && H <= 6 && W > H)
        return give(kCircumflex);
    // 12: a ring drawn without a closed loop.
    const bool noSteps = s->left_jumps[0] == 0 && s->right_jumps[0] == 0;
    bool toFinal = whiteCol;
    if (!whiteCol) {
        // A ring with a break of at most two columns at its top.
        if (W <= 6 && H <= 6 && std::abs(W - H) <= 1 && DT == 1 && DB == 0 && !shallowTop && SB == 0 && noSteps &&
            dt.open_end - dt.open_start <= 1)
            return give(kRing);
        if (h12 > 0) {
            if (std::abs(W - H) > 1)
                toFinal = true;
            else if (DT == 0 && DB == 0 && !shallowTop && SB == 0 && noSteps)
                for (int r : {h12, h12 - 1, h12 + 1})
                    if (m.n(r) == 3 && within(m.second(r).start, w13, w23))
                        return give(kRing);
        } else if (std::abs(W - H) > 1)
            toFinal = true;
    }
    // 13: acute, grave and apostrophe by their first rows.
    if (!toFinal && H > 2 && m.oneRun(0) && m.oneRun(1) && m.oneRun(2)) {
        if (bc < static_cast<long>(W - 1) * (H - 1) ||
            (parts == 2 && P0.area < static_cast<long>(hLast) * wLast)) {
            if (lc == 2 && rc == -2 && m.leftMargin(0) - m.leftMargin(hLast) >= w12 &&
                m.rightMargin(hLast) - m.rightMargin(0) >= w12)
                return give(kAcute);
            if (lc == 3 && rc == -3 && m.leftMargin(hLast) - m.leftMargin(0) >= w12 &&
                m.rightMargin(0) - m.rightMargin(hLast) >= w12)
                return give(kGrave);
        }
        // The third row is at least as wide as the two above it on both sides, the head of an
        // apostrophe.
        if (m.leftMargin(2) <= m.leftMargin(0) && m.leftMargin(2) <= m.leftMargin(1) &&
            m.rightMargin(2) <= m.rightMargin(0) && m.rightMargin(2) <= m.rightMargin(1))
            return give(kApostrophe);
    }
    // 14: the final tests.
    if (shallowTop || SB > 0 || DT > 0 || DB > 0)
        return 0;
    if (whiteCol) {
        if (!(H <= 6 ? W >= 2 * H - 1 : W >= 2 * H - 2))
            return 0;
        if (H <= 2 && !(leftDot >= 2 && rightDot >= 2))
            return 0;
        const int gap = last - first + 1;
        if (!(leftDot <= 3 && rightDot <= 3) && gap > 5 * leftDot / 2 && gap > 5 * rightDot / 2)
            return 0;
        // Both dots must be nearly as wide as the mark is high, and nearly equal. With H = 4 and
        // dots of 4 and 4 columns the mark passes; dots of 4 and 8 do not.
        if (std::abs(H - leftDot) <= 3 && std::abs(H - rightDot) <= 3 && std::abs(leftDot - rightDot) <= 3)
            return give(kDiaeresis);
        return 0;
    }
    if (runs == 2 && H > 5 && W <= H && (lc == 1 || rc == -1) &&
        std::abs((m.second(1).start + m.leftMargin(1) / 2) - (m.second(hLast - 1).start + m.leftMargin(hLast - 1) / 2)) <=
            2)
        return give(kApostrophe);
    if (rc == -2) {
        if (W <= 3 && H <= 3 && bc <= 6)
            return 0;
        if (W <= 6 && H <= 6 && W == H && s->top_right_col - s->bottom_right_col <= 1)
            return give(kApostrophe);
        return give(kAcute);
    }
    if (lc == 3) {
        if (W <= 3 && H <= 3 && bc <= 6)
            return 0;
        return give(kGrave);
    }
    if (H > 4 && W >= 2 * H && bc > static_cast<long>(W) * (H - 1))
        return give(kDiaeresis);
    // For H = 1 the product is zero or negative. The tests below demand that it not be negative
    // and exclude a single pixel, whose product of 0 would otherwise be beaten by its one black
    // pixel.
    const long product = static_cast<long>(H - 2) * (W - 1);
    if (std::abs(W - H) <= 2 && product >= 0 && bc > product && !(H <= 1 && W <= 2))
        return give(kApostrophe);
    return 0;
}

} // extern "C"
