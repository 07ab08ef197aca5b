// The secondary feature pass: the fields every verifier reads after the
// shape key (previous-character class, standard positions, feet, stroke
// codes, corner slopes, openings and wings, narrow tips, the inner-run trend,
// the waist and the bar descriptors), and its own routines: narrow tips,
// inner-run trend and corner slopes.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

namespace {

int L(const FRE_CHAR_STATE* s, int r) { return s->gap_table[r].runs[0].length; }
int n(const FRE_CHAR_STATE* s, int r) { return s->gap_table[r].count; }
int E(const FRE_CHAR_STATE* s, int r) { return n(s, r) > 1 ? s->gap_table[r].runs[n(s, r) - 1].start : 0; }
int X(const FRE_CHAR_STATE* s, int r) { return n(s, r) > 1 ? E(s, r) - L(s, r) : -s->width; }
// Width of the first black stroke, from the left margin to the next white run; 0 for a blank row.
int F(const FRE_CHAR_STATE* s, int r) { return n(s, r) > 1 ? s->gap_table[r].runs[1].start - L(s, r) : 0; }

// Letters and digits must be tested before the printable range, which contains them too. Code 0
// shares class 1 with punctuation, and 0xC0 to 0xDE match no test and give 0.
uint8_t classOf(uint16_t c)
{
    if (c >= 'A' && c <= 'Z')
        return 4;
    if ((c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFE))
        return 3;
    if (c >= '0' && c <= '9')
        return 2;
    if (c == 0 || (c >= 0x20 && c <= 0x7D)) // 0x7E is outside the printable class
        return 1;
    return 0;
}

// Counts consecutive rows spanning at most a third of the width, up or down according to step. A
// blank row has a negative span, so it counts as narrow and does not end the tip.
int tipCount(const FRE_CHAR_STATE* s, int startRow, int step, auto within)
{
    const int third = s->width / 3;
    int count = 0;
    for (int r = startRow; within(r) && r >= 0 && r < s->height; r += step) {
        if (X(s, r) > third)
            break;
        ++count;
    }
    return count;
}

} // namespace

extern "C" {

// Looks for a narrow tip at the top (cap) and at the bottom (boot). Both flags are cleared first,
// so the early return leaves them at 0 when a slope change or a lone deep bay already accounts for
// that end of the shape.
void FRE_cap_boot(FRE_CHAR_STATE* s)
{
    s->has_cap = 0;
    s->has_boot = 0;
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    const int16_t* lp = s->left_profile;
    const int16_t* rp = s->right_profile;
    if ((lp[10] > 0 && std::abs(lp[11]) < hl[7]) || (rp[10] > 0 && std::abs(rp[11]) > hl[15]) ||
        (s->deep_bottom_bays->count == 1 && s->deep_bottom_bays->regions[0].first_row < hl[7]) ||
        (s->deep_top_bays->count == 1 && s->deep_top_bays->regions[0].last_row > hl[15]))
        return;
    const int need = h < 25 ? 2 : 3;
    int T = hl[7];
    // The reference is taken before the count is known, but its fields are read only once the
    // count is 1.
    const FRE_REGION& rb = s->right_bays->regions[0];
    if (s->right_bays->count == 1 && rb.kind == 4 && rb.last_row < hl[11])
        T = rb.first_row - 1;
    // Only the topmost single-stroke row above T can start the cap. If its tip is too short, the
    // break prevents a second try further down. For height 24, two narrow rows in succession are
    // enough.
    for (int r = 0; r < T && r < h; ++r)
        if (n(s, r) == 2) {
            s->has_cap = tipCount(s, r, 1, [&](int q) { return q < T; }) >= need;
            break;
        }
    // B is exclusive and mirrors T. A matching left bay moves it to just below the bay, so the
    // boot is looked for under the bay only.
    int B = (h - 1) - hl[7];
    const FRE_REGION& lb = s->left_bays->regions[0];
    if (s->left_bays->count == 1 && lb.kind == 8 && lb.first_row > hl[11])
        B = lb.last_row + 1;
    for (int r = h - 1; r > B && r >= 0; --r)
        if (n(s, r) == 2) {
            s->has_boot = tipCount(s, r, -1, [&](int q) { return q > B; }) >= need;
            break;
        }
}

// Follows white run k down the band: its start sets inner_line_code (1 to 3) and its length sets
// inner_line_run (-1 to -3). Both stay 0 when there is no trend, or when the band is empty or k is
// negative.
void FRE_inner_line_detect(FRE_CHAR_STATE* s, int from, int to, int k)
{
    s->inner_line_code = 0;
    s->inner_line_run = 0;
    const int r0 = std::max(from, 0), r1 = std::min(to, s->height - 1);
    if (r1 < r0 || k < 0)
        return;
    const int cnt = r1 - r0 + 1;
    auto run = [&](int r) -> const FRE_RUN& { return s->gap_table[r].runs[std::min(k, FRE_MAX_RUNS - 1)]; };
    const fre::EdgeWalk a = fre::edgeWalk(r0, r1, [&](int r) { return run(r).start; });
    const fre::EdgeWalk b = fre::edgeWalk(r0, r1, [&](int r) { return run(r).length; });
    const int two3 = (2 * cnt) / 3;
    // For 12 rows two3 is 8. With 3 same, 6 left, 1 right and longest 6, the lean holds because 6
    // >= 4, 9 > 8 and 6 > 4, giving code 2.
    if (a.same >= two3)
        s->inner_line_code = 1;
    else if (a.right <= a.left / 2 && a.left >= cnt / 3 && a.same + a.left > two3)
        s->inner_line_code = a.left > (2 * a.longest) / 3 ? 2 : 1;
    else if (a.left <= a.right / 2 && a.right >= cnt / 3 && a.same + a.right > two3)
        s->inner_line_code = a.right > (2 * a.longest) / 3 ? 3 : 1;
    if (b.same >= two3)
        s->inner_line_run = -1;
    else if (b.right <= b.left / 2 && b.left >= cnt / 3 && b.same + b.left > two3)
        s->inner_line_run = b.left > (2 * b.longest) / 3 ? -2 : -1;
    else if (b.left <= b.right / 2 && b.right >= cnt / 3 && b.same + b.right > two3)
        s->inner_line_run = b.right > b.longest ? -3 : -1;
}

// Net horizontal shift of one edge down the band, the left edge when side is nonzero. The steps
// telescope, so left margins 6, 5, 5, 3 give -3.
int16_t FRE_diff_sum(FRE_CHAR_STATE* s, int from, int to, int side)
{
    const int h = s->height, w = s->width;
    if (h <= 0 || from > h - 1)
        return 0;
    from = std::max(from, 0);
    auto edge = [&](int r) { return side ? L(s, r) : E(s, r); };
    // An edge on the wrong side of the middle is not part of this corner. Blank rows always fall
    // here on the left side, as their margin is the full width.
    auto far = [&](int r) { return side ? L(s, r) > w / 2 : E(s, r) < w / 2 + s->width_ladder[1]; };
    auto thinStart = [&](int r) { return n(s, r) > 2 || F(s, r) <= 2; };
    int r = from, skipped = 0;
    int base = -1;
    while (r <= to && r < h) {
        // Row 0 is skipped when it is broken up or starts with a stroke of at most 2 pixels, so a
        // ragged top does not become the base.
        if (r == 0 && thinStart(0)) {
            r = 1;
            continue;
        }
        if (far(r)) {
            ++skipped;
            ++r;
            continue;
        }
        base = r;
        break;
    }
    if (base < 0)
        base = std::min(std::max(r - 1, 0), h - 1);
    // Up to two skipped rows are made up at the far end: a band 0 to 6 with rows 0 and 1 skipped
    // is measured from 2 to 8.
    if (skipped <= 2)
        to += skipped;
    to = std::min(to, h - 1);
    int sum = 0, prev = edge(base);
    for (int q = base + 1; q <= to; ++q) {
        if (q == h - 1 && thinStart(q))
            break;
        if (far(q))
            break;
        sum += edge(q) - prev;
        prev = edge(q);
    }
    return static_cast<int16_t>(sum);
}

// Measures the four corners with fixed bands, unless the shape is two loops with smooth sides.
// Then the bands end and begin at the loops' middle rows. Loops, side bays and profiles must be
// collected before this runs.
void FRE_corner_diff_sum(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    int a = s->height_ladder[3], b = s->height_ladder[11] + (7 * h) / 24;
    const FRE_REGION_LIST* loops = s->loops;
    if (loops->count == 2 && s->left_bays->count == 0 && s->right_bays->count == 0 && s->left_profile[10] == 0 &&
        s->right_profile[10] == 0) {
        a = loops->regions[0].mid_row;
        b = loops->regions[1].mid_row;
    }
    s->diff_sum_top_left = FRE_diff_sum(s, 0, a, 1);
    s->diff_sum_top_right = FRE_diff_sum(s, 0, a, 0);
    s->diff_sum_bottom_left = FRE_diff_sum(s, b, h - 1, 1);
    s->diff_sum_bottom_right = FRE_diff_sum(s, b, h - 1, 0);
}

// Fills the fields in dependency order and needs the shape features in place. Images up to 2
// pixels high or wide return 0 with only prev_char_class set.
int FRE_common_init(FRE_CHAR_STATE* s)
{
    s->prev_char_class = classOf(s->prev_char_code);
    const int h = s->height, w = s->width;
    if (h <= 2 || w <= 2)
        return 0;
    const int16_t* hl = s->height_ladder;
    FRE_standard_pos(s);
    const int dt = s->deep_top_bays->count, db = s->deep_bottom_bays->count;
    if (dt == 1 || dt == 2 || db == 1 || db == 2)
        FRE_small_inner_foot(s);
    FRE_small_foot(s);
    FRE_line_detect(s, 0, h - 1, &s->left_stroke, &s->right_stroke);
    FRE_corner_diff_sum(s);
    // openings and wings (prone values, wing rows and heights)
    corner(s);
    FRE_single_wing(s);
    FRE_single_wing_ht(s);
    // This must come before the wing_row test, which reads wing_row2 == 0 as having no second
    // wing.
    if (s->wing_row2 != 0 && FRE_wing_check(s) == 0)
        s->wing_row2 = 0;
    if (s->wing_row != 0) {
        const int16_t* rp = s->right_profile;
        if (rp[10] >= 1 && std::abs(rp[11]) < hl[7])
            s->wing_row = 0;
        else if (hl[7] > w && hl[4] < w && s->right_stroke == -1 && s->left_stroke == 1 && s->wing_row2 == 0 &&
                 s->single_wing_row_a == 0 && s->single_wing_row_b == 0 &&
                 (s->top_foot_left >= w / 2 || s->top_foot_right >= w / 2) && (s->foot_left > 1 || s->foot_right > 1))
            s->wing_row = 0;
    }
    FRE_cap_boot(s);
    if (db == 1) {
        const FRE_REGION& bay = s->deep_bottom_bays->regions[0];
        // A bay that opens very high is followed only from hl[7] down, leaving out its topmost
        // rows.
        const int start = bay.first_row < hl[5] ? hl[7] : bay.first_row;
        FRE_inner_line_detect(s, start, bay.last_row, 1);
    }
    // The three middle rows exist because heights below 3 returned earlier; height 3 gives rows 0
    // to 2.
    FRE_waist(s, h / 2 - 1, h / 2 + 1);
    return 1;
}

// Runs the common pass first and repeats its size test instead of using the result, so a tiny
// image still gets its prev_char_class.
int FRE_hook_init(FRE_CHAR_STATE* s)
{
    FRE_common_init(s);
    const int h = s->height, w = s->width;
    if (w <= 2 || h <= 2)
        return 0;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    s->top_hbar = FRE_big_h_bar(s, &s->top_hbar_first, &s->top_hbar_last, &s->top_hbar_width, 0, hl[2]);
    s->bottom_hbar = FRE_big_h_bar(s, &s->bottom_hbar_first, &s->bottom_hbar_last, &s->bottom_hbar_width, hl[19], h - 1);
    // The band starts at the higher of the two rows offered and always reaches at least one row
    // below hl[11].
    s->middle_hbar = FRE_big_h_bar(s, &s->middle_hbar_first, &s->middle_hbar_last, &s->middle_hbar_width,
                                   std::min(h / 3 + 1, hl[11] - hl[3]), std::max(hl[11] + 1, hl[11] + hl[3]));
    s->upper_hbar = FRE_big_h_bar(s, &s->upper_hbar_first, &s->upper_hbar_last, &s->upper_hbar_width, hl[4], hl[14]);
    const int startCol = (h - 1) + wl[2];
    // Takes its rows from the top_hbar fields, so it has to follow the top bar call.
    s->top_vbar = static_cast<uint32_t>(
        FRE_big_v_bar(s, &s->top_vbar_left, &s->top_vbar_right, s->top_hbar_first, s->top_hbar_last, startCol));
    if (s->upper_hbar == 1)
        s->upper_vbar = static_cast<uint32_t>(
            FRE_big_v_bar(s, &s->upper_vbar_left, &s->upper_vbar_right, 0, s->upper_hbar_last, startCol));
    else
        s->upper_vbar = 0;
    return 1;
}

} // extern "C"
