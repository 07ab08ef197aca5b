// Symbol verifiers of the arithmetic and typographic signs: the plus sign,
// the ampersand, the number sign, the asterisk, the star (which also reads
// two small strokes as the quotation mark and a ring open at the bottom as
// o or 0) and the percent sign (its shared recogniser and the keyed
// verifier, which also writes the half-percent marker).
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

// The values are character codes handed to accept as the result or as a rival reading.
// kHalfPercent is 25, a control code in ASCII, so it cannot be mistaken for a printed sign; only
// the 6111 branch of FRE_percent_sign writes it.
constexpr uint16_t kAmpersand = 38, kg = 103, ka = 97, kPlus = 43, kNumber = 35, kAsterisk = 42, kt = 116, kr = 114, kl = 108, kFullStop = 46,
                   kApostrophe = 39, kQuotation = 34, kPercent = 37, kHalfPercent = 25, ko = 111, kO = 79, k0 = 48;
// kDigitClass is compared with the class of the character before this one, kSymbolType with the
// type of the image itself. FRE_percent runs its later tests only for kSymbolType.
constexpr int kDigitClass = 2, kSymbolType = 5;

// One black part, no blank band, loop or bay open at the top or bottom.
bool noLoopOrVerticalBay(const FRE_CHAR_STATE* s)
{
    // Side bays are left out on purpose of this test's scope: FRE_plus_sign checks left_bays and
    // right_bays itself, so a new caller has to do the same if it wants a shape without bays on
    // any side.
    return s->black_parts->count == 1 && s->blank_bands[0] == 0 && s->loops->count == 0 &&
           s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count == 0 &&
           s->shallow_bottom_bays->count == 0;
}

// Both shallow lists hold two bays, one left and one right of the middle.
bool shallowPairs(const FRE_CHAR_STATE* s, int half)
{
    // The count is tested first, so regions[1] is read only when two bays are listed. The pair
    // must be stored left before right. With half = 10, bays ending at column 9 and starting at
    // column 10 pass, while a left bay ending at column 10 fails.
    const auto split = [half](const FRE_REGION_LIST* l) {
        return l->count == 2 && l->regions[0].mid_right < half && half <= l->regions[1].mid_left;
    };
    return split(s->shallow_top_bays) && split(s->shallow_bottom_bays);
}

int lead(const FRE_CHAR_STATE* s, int r) { return fre::LeftmostBk(s, r); }
int rightmost(const FRE_CHAR_STATE* s, int r) { return fre::RightmostBk(s, r); }

// The cross's upper arms keep the edges straight: the left edge over the
// top and the bottom quarter, the right edge over the top quarter.
bool straightArms(const FRE_CHAR_STATE* s, int w8)
{
    // Distances are absolute, so an edge that bulges out counts the same as one that falls in. The
    // lower right quarter is not compared, so a foot curving out there does not refuse the cross
    // here.
    const Profile le{s->left_profile}, re{s->right_profile};
    return std::abs(le.q1() - le.top()) <= w8 && std::abs(le.q3() - le.bot()) <= w8 &&
           std::abs(re.q1() - re.top()) <= w8;
}


// A star drawn as a stroke crossed by an open bottom: the last test of the
// star, taken directly by images too large for the others.
int starAsCrossedStroke(FRE_CHAR_STATE* s, const Margins& m, bool nt)
{
    // FRE_star comes here for images above 24 pixels, for those too far from square, and when its
    // own last tests fail. The limit of 31 is therefore the real upper size of a star. The caller
    // passes its margins and cap flag so that they are not worked out twice.
    const int h = s->height, w = s->width;
    const Rungs q{s};
    // These references are bound before the bay counts are known. Their fields are read further
    // along the chain of || tests, after the count of the same list was found to be 1, so the
    // counts must stay ahead of the fields.
    const FRE_REGION &bb = s->deep_bottom_bays->regions[0], &lb = s->left_bays->regions[0],
                     &rb = s->right_bays->regions[0];
    const int a = m.left, b = m.right;
    // The shape limit works one way only: 20 wide by 18 high passes, 21 by 18 fails, and a tall
    // image is not refused for its height until 31. The cast compares char_type as a signed byte,
    // so a stored 255 reads as -1 and passes the limit of 2.
    if (w - h > 2 || !nt || w > 31 || h > 31 || s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 1 ||
        s->shallow_top_bays->count != 0 || s->shallow_bottom_bays->count != 0 ||
        static_cast<int8_t>(s->char_type) > 2 || bb.first_start <= q.w3 || bb.first_end >= q.w2 + q.w6 ||
        bb.first_row <= q.h2 + q.h6 || s->left_bays->count != 1 || s->right_bays->count != 1 || lb.kind != 8 ||
        rb.kind != 2 || lb.first_row < q.h4 || rb.first_row < q.h4 || lb.last_row >= q.h2 || rb.last_row >= q.h2 ||
        a < q.w4 || a >= q.w3 + q.w12 || b < q.w4 || b >= q.w3 + q.w12 || a - b > 2)
        return 0;
    return accept(s, kAsterisk, 32);
}

// The height without a one-pixel tip at the top or the bottom row.
int heightWithoutTips(const FRE_CHAR_STATE* s)
{
    const Edges g{s};
    const int h = s->height;
    const auto tip = [&](int r) { return g.n(r) == 2 && g.X(r) < 2; };
    // A single-row image is tested for a tip once, not twice. If nothing would remain, the full
    // height is returned: two rows that are both tips give 2 - 1 - 1 = 0, so the result is 2 and
    // callers get no zero for a real image.
    const int eh = h - (tip(0) ? 1 : 0) - (h > 1 && tip(h - 1) ? 1 : 0);
    return eh > 0 ? eh : h;
}

// A side bay that opens towards the wrong half for any arm of a star.
bool armBayMisplaced(const FRE_CHAR_STATE* s, int h2)
{
    // The loop stops at FRE_MAX_REGIONS even if count is larger, which keeps the index within the
    // stored regions.
    for (int i = 0; i < std::min<int>(s->left_bays->count, FRE_MAX_REGIONS); ++i) {
        const FRE_REGION& r = s->left_bays->regions[i];
        // A bay that crosses the middle row passes for either kind. With h2 = 10, a kind 6 bay
        // ending in row 10 is misplaced and one ending in row 11 is not; a kind 8 bay starting in
        // row 10 is misplaced and one starting in row 9 is not.
        if ((r.kind == 6 && r.last_row <= h2) || (r.kind == 8 && r.first_row >= h2))
            return true;
    }
    for (int i = 0; i < std::min<int>(s->right_bays->count, FRE_MAX_REGIONS); ++i) {
        const FRE_REGION& r = s->right_bays->regions[i];
        // On the right side kind 4 takes the part that kind 6 has on the left, and kind 2 that of
        // kind 8. starAsCrossedStroke relies on the same pairing when it asks for kind 8 at the
        // left and kind 2 at the right.
        if ((r.kind == 4 && r.last_row <= h2) || (r.kind == 2 && r.first_row >= h2))
            return true;
    }
    return false;
}

// A ring whose bottom stays open between two inward-bent feet: o, or 0
// after a digit.
bool ringOpenBelow(const FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    const FRE_REGION& bb = s->deep_bottom_bays->regions[0];
    // The feet may be proved in two ways: both inner feet are recorded, or the bottom row's outer
    // columns hug the bay within one column. In addition both sides must bulge at mid height by at
    // least two columns past the top and bottom rows: with the left middle at column 0, a top edge
    // at column 2 passes and one at column 1 fails.
    return (s->left_stroke == 1 || s->left_stroke == 4) && (s->right_stroke == -1 || s->right_stroke == -5) &&
           s->wing_row2 == 0 && s->single_wing_row_a == 0 && s->single_wing_row_b == 0 && s->has_cap == 0 &&
           s->has_boot == 0 && s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0 &&
           s->foot_right == 0 && s->shallow_top_bays->count == 0 && s->shallow_bottom_bays->count == 0 &&
           ls.n() == 0 && rs.n() == 0 && s->left_bays->count == 0 && s->right_bays->count == 0 &&
           s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 1 && bb.mid_right - bb.mid_left > q.w3 &&
           bb.first_row < q.h3 &&
           ((s->inner_foot[2] > 0 && s->inner_foot[3] > 0) ||
            (s->bottom_left_col >= bb.mid_left - 1 && s->bottom_right_col <= bb.mid_right + 1)) &&
           s->top_left_col - le.mid() > 1 && s->bottom_left_col - le.mid() > 1 && re.mid() - s->top_right_col > 1 &&
           re.mid() - s->bottom_right_col > 1;
}

// Two small strokes side by side: each of the top and the bottom opens once.
bool quotationStrokes(const FRE_CHAR_STATE* s)
{
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    // The limit of 20 is tighter than the 24 that FRE_star applies before it calls this, so a pair
    // of strokes 21 to 24 pixels high goes on to the star tests. Any step or side bay also
    // refuses, since the strokes need plain outer edges.
    return s->height <= 20 && s->width <= 20 && s->loops->count == 0 && s->left_bays->count == 0 &&
           s->right_bays->count == 0 && ls.n() == 0 && rs.n() == 0 &&
           opensOnce(s->shallow_top_bays, s->deep_top_bays) &&
           opensOnce(s->shallow_bottom_bays, s->deep_bottom_bays) &&
           (s->left_stroke == 1 || s->left_stroke == 2 || s->left_stroke == 4) &&
           static_cast<int8_t>(s->char_type) == 1 &&
           (s->right_stroke == -1 || s->right_stroke == -2 || s->right_stroke == -5);
}

} // namespace

extern "C" {

// The tests run from strict to loose. A clean cross found by its wing row comes first, then feet
// on jutting corners refuse, and after that both an upper horizontal and an upper vertical bar are
// required. The candidates in braces tell which letter the accepted shape can still be confused
// with.
int FRE_plus_sign(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    if (!keyIn(s->shape_key, {1100, 1600, 1700, 2300, 2700, 6100, 6300, 6600, 6700, 7600, 7700}) ||
        !noLoopOrVerticalBay(s) || std::abs(w - h) > q.h3)
        return 0;
    // Both bounds are strict, and a wing row of 0 means none was recorded, so it fails here too.
    const bool barInMiddle = q.h3 < s->wing_row2 && s->wing_row2 < q.h2 + q.h6;
    if (s->wing_row2 != 0 && le.n() == 0 && re.n() == 0 && s->left_bays->count == 0 && s->right_bays->count == 0) {
        // A foot at the top left refuses at once only together with prone_8. With the foot alone
        // nothing is decided here and control falls through to the bar tests below, which may
        // still accept.
        if (s->top_foot_left != 0) {
            if (s->prone_8 != 0)
                return 0;
        } else if (s->top_foot_right == 0 && s->foot_left == 0 && s->foot_right == 0 &&
                   FRE_cross_detect(s, 0, q.h2) == 1 && barInMiddle && straightArms(s, q.w8)) {
            return accept(s, kPlus, 8, {kt});
        }
    }
    // a foot where the same corner juts out is an arm of another letter
    if ((s->top_foot_left != 0 && s->prone_8 != 0) || (s->top_foot_right != 0 && s->prone_2 != 0) ||
        (s->foot_left != 0 && s->prone_6 != 0) || (s->foot_right != 0 && s->prone_4 != 0))
        return 0;
    if (s->upper_hbar == 0 || s->upper_vbar == 0 || s->left_bays->count != 0 || s->right_bays->count != 0)
        return 0;
    // Two single wing rows with the bar in the middle and matching side strokes leave no rival
    // reading, so this accept passes no alternatives, unlike the other two.
    if (s->single_wing_row_a != 0 && s->single_wing_row_b != 0 && barInMiddle && strokes(s, -1, 1))
        return accept(s, kPlus, 32);
    // The cross is searched in the middle rows here, not from row 0 as above, and any nonzero
    // answer is enough, where the first path insists on exactly 1.
    if (FRE_cross_detect(s, q.h4, q.h2 + q.h4) == 0 || !straightArms(s, q.w8) || strokes(s, -5, 4))
        return 0;
    // a small, square cross whose arm ends sit inside its middle may be a star
    const bool star = w <= 14 && h <= 14 && std::abs(h - w) <= 2 && lead(s, 0) - le.mid() > 2 &&
                      lead(s, h - 1) >= le.mid() && lead(s, 0) > le.bot() && re.mid() - rightmost(s, 0) > 2 &&
                      re.mid() >= rightmost(s, h - 1) && re.bot() > rightmost(s, 0);
    // The plus stays the main reading even for a star-like cross; the asterisk is only added as an
    // alternative. The star test needs arms that widen towards the middle: with the left middle at
    // column 2, the top row must start at column 5 or later, as 5 - 2 > 2.
    return star ? accept(s, kPlus, 8, {kr, kAsterisk}) : accept(s, kPlus, 8, {kr});
}

// The sign is read as one closed cell in the centre with a deep bay above and one below. The two
// crossbars are then the black between the top bay and the loop and between the loop and the
// bottom bay, and both have to be found.
int FRE_number_sign(FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    if ((s->shape_key != 1115 && s->shape_key != 1515) || s->black_parts->count != 1 || s->blank_bands[0] != 0 ||
        s->loops->count != 1 || s->deep_top_bays->count != 1 || s->deep_bottom_bays->count != 1)
        return 0;
    const FRE_REGION &loop = s->loops->regions[0], &top = s->deep_top_bays->regions[0],
                     &bottom = s->deep_bottom_bays->regions[0];
    const int v = FRE_v_bar(s, q.h4, q.h2 + q.h4);
    // Both stay 0 when there is no upper horizontal bar, and the combined test below then refuses
    // the image, so no separate exit is needed.
    int c1 = 0, c2 = 0;
    if (s->upper_hbar != 0) {
        // the bar searches leave the bar they found in the upper-bar rows
        c1 = FRE_center_bar(s, &s->upper_hbar_first, &s->upper_hbar_last, top.last_row, loop.first_row);
        // This second search uses the same two fields as the first, so the rows of the first bar
        // are lost, even when the sign is refused afterwards. FRE_star reads the same fields,
        // which matters if the order of calls changes.
        c2 = FRE_center_bar(s, &s->upper_hbar_first, &s->upper_hbar_last, loop.last_row, bottom.first_row);
    }
    // The last comparison sets the upper gap against the lower one. With top bay ending at row 5,
    // loop in rows 8 to 13 and bottom bay starting at row 15, the gaps are 3 and 2, a difference
    // of 1. Only an upper gap that is too large refuses; a larger lower gap passes.
    if (top.last_row >= q.h3 + q.h12 || bottom.first_row <= q.h2 + q.h12 || v > 2 || c1 == 0 || c2 == 0 ||
        bottom.mid_left - loop.gravity_col > 2 || bottom.mid_left - loop.mid_left > 2 ||
        (loop.first_row - top.last_row) - (bottom.first_row - loop.last_row) >= q.h12)
        return 0;
    return accept(s, kNumber, 32);
}

// The shape key picks one of two routes. The first needs one deep bay at the bottom between spread
// legs; the second needs no deep bay at all and judges by side margins and the amount of black.
// Both require a cap.
int FRE_asterisk(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width, key = s->shape_key;
    const Rungs q{s};
    if (keyIn(key, {1102, 2102, 2302, 2602, 6302, 6602})) {
        const FRE_REGION& bb = s->deep_bottom_bays->regions[0];
        // The part, band, loop and bay counts come first, so bb is read only when the bay exists.
        // A missing single wing row is forgiven when wing_row2 lies below q.h4.
        if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
            s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 1 || h - w > q.h3 + q.h12 ||
            s->has_cap == 0 || bb.first_row <= q.h2 || bb.first_start <= q.w3 || bb.first_end >= q.w2 + q.w6 ||
            ((s->single_wing_row_a == 0 || s->single_wing_row_b == 0) && s->wing_row2 <= q.h4) ||
            s->top_left_col - s->bottom_left_col < q.w524)
            return 0;
        // Together with the test before it, this asks the bottom row to reach out past the top row
        // on both sides. With a threshold of 4, a top row spanning columns 9 to 11 needs a bottom
        // row from column 5 or less to column 15 or more.
        return s->bottom_right_col - s->top_right_col >= q.w524 ? accept(s, kAsterisk, 32) : 0;
    }
    if (!keyIn(key, {1100, 1300, 2300}))
        return 0;
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
        s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0)
        return 0;
    const Margins m = widestMargins(s, q.h3, q.h2 + q.h6);
    if (s->has_cap == 0)
        return 0;
    const long area = static_cast<long>(s->black_count);
    // The black count must lie strictly between two box sizes, which refuses both thin crosses and
    // solid blots. In a 12 by 12 image with q.w2 = q.h2 = 6, q.w4 = q.h4 = 3 and q.h3 = 4, the
    // bounds are 9 * 9 = 81 and 12 * 10 = 120, so 82 to 119 fits.
    const bool fits = static_cast<long>(q.w2 + q.w4) * (q.h2 + q.h4) < area && area < static_cast<long>(w) * (q.h2 + q.h3);
    const bool armsOut = m.left >= q.w524 && m.right >= q.w524;
    if (s->has_boot != 0 && armsOut && fits) {
        // A recorded waist, or two shallow bays at both top and bottom, settles the star. Without
        // either the shape is still accepted, but with the letter l as a rival.
        if ((s->waist_row != 0 && s->waist_width != 0) || shallowPairs(s, q.w2))
            return accept(s, kAsterisk, 32);
        return accept(s, kAsterisk, 8, {kl});
    }
    const FRE_REGION& sb = s->shallow_bottom_bays->regions[0];
    if (s->shallow_bottom_bays->count == 1 && sb.first_start >= q.w3 && armsOut && sb.first_end <= q.w2 + q.w6 &&
        fits)
        return accept(s, kAsterisk, 32);
    // What gets past this line has no shallow bottom bay, or a single one that lies too far to one
    // side for the test above.
    if (s->shallow_bottom_bays->count >= 2 || !armsOut || !fits)
        return 0;
    // This only chooses the rival reading and cannot refuse. The apostrophe is offered for a shape
    // that leans at both edges and has a bar at the bottom but none at the top, where the bar may
    // fall one column short of the full width; otherwise the rival is the full stop.
    const bool apostrophe = s->left_stroke == 4 && lineCodes(s, q.h3 + q.h12, h - 1).right == -5 &&
                            s->top_hbar == 0 && s->bottom_hbar != 0 && s->bottom_hbar_width >= w - 1;
    return accept(s, kAsterisk, 8, {apostrophe ? kApostrophe : kFullStop});
}

// The quick decisions come first: misplaced side bays refuse, then a ring and a pair of quotation
// strokes are taken out, and images too large or too far from square are sent to
// starAsCrossedStroke. What remains runs through the numbered stages, and if these do not decide,
// through the tests of bays and bars at the end.
int FRE_star(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    // Only the tight box test of stage 6 uses this height; the other tests keep the full one.
    const int eh = heightWithoutTips(s);
    const Margins m = widestMargins(s, q.h3, q.h2 + q.h6);
    const int a = m.left, b = m.right;
    const bool nt = s->has_cap != 0, nb = s->has_boot != 0;
    const long area = static_cast<long>(s->black_count);
    const int tlc = s->top_left_col, trc = s->top_right_col, blc = s->bottom_left_col, brc = s->bottom_right_col;
    const FRE_REGION_LIST *st = s->shallow_top_bays, *sb = s->shallow_bottom_bays, *dt = s->deep_top_bays,
                          *db = s->deep_bottom_bays;
    const int shallowNone = st->count == 0 && sb->count == 0;
    const auto star = [s] { return accept(s, kAsterisk, 32); };

    if (armBayMisplaced(s, q.h2))
        return 0;
    // This stands before the size limits, so an open ring larger than 24 pixels is still read as o
    // or 0. A preceding digit decides for 0 without a rival; otherwise o is given with its capital
    // as the alternative.
    if (ringOpenBelow(s))
        return s->prev_char_class == kDigitClass ? accept(s, k0, 1) : accept(s, ko, 16, {kO});
    if (h > 24 || w > 24)
        return starAsCrossedStroke(s, m, nt);
    if (quotationStrokes(s))
        return accept(s, kQuotation, 32);
    if (std::abs(w - h) > 4)
        return starAsCrossedStroke(s, m, nt);

    // the numbered stages of the arms' tests, in the order they are tried
    int next = 6;
    // The stage number only grows, so a stage is entered at most once and the blocks must stay in
    // ascending order. An image without a cap reaches stage 8 on both ways; a narrow top to the
    // right of q.w3 merely gets the shallow bay test of stage 6 first.
    if (!nt) {
        if (tlc <= q.w3 || trc - tlc > 2)
            next = 8;
    } else if (db->count == 1 && db->regions[0].first_row > q.h2 &&
               ((s->single_wing_row_a != 0 && s->single_wing_row_b != 0) || s->wing_row2 > q.h4)) {
        return star();
    }
    if (next == 6) {
        const FRE_REGION& b0 = sb->regions[0];
        // Only images up to 14 by 14 can pass. Both edges must be furthest out at mid height and
        // furthest in at the upper quarter, with the bottom between. On the left, quarter 5,
        // bottom 3 and middle 1 pass, as 5 - 1 > 3 and 5 > 3 > 1; the right edge is the mirror
        // image.
        if (sb->count == 1 && w <= 18 &&
            !((w > 15 || h > 15) && (h > 18 || b0.first_start < q.w3 || b0.first_end > q.w2 + q.w6)) &&
            a >= q.w524 && b >= q.w524 && std::abs(w - h) <= 3 && std::abs(a - b) <= 2 && w <= 14 && h <= 14 &&
            le.q1() - le.mid() > 3 && le.bot() > le.mid() && le.q1() > le.bot() && re.mid() - re.q1() > 3 &&
            re.mid() > re.bot() && re.bot() > re.q1())
            return star();
        if (nt) {
            // This accepts a compact star that touches both sides of its box at mid height and is
            // well filled. For w = 13 and a trimmed height of 13 it needs at least 10 * 10 = 100
            // black pixels.
            if (a > 1 && b > 1 && shallowNone && static_cast<int8_t>(s->char_type) == 1 && w >= 11 && w <= 15 &&
                h >= 11 && eh <= 15 && std::abs(w - eh) <= 1 && le.mid() == 0 && re.mid() == w - 1 &&
                tlc - blc >= q.w524 && brc - trc >= q.w524 && area >= static_cast<long>(w - 3) * (eh - 3))
                return star();
            // Stage 10 is reached directly only with a boot and margins of at least 2 on both
            // sides. The rest go to stage 9, which sorts them by size.
            next = nb && a > 1 && b > 1 ? 10 : 9;
        } else {
            next = 8;
        }
    }
    if (next == 8) {
        const FRE_REGION &t0 = st->regions[0], &b0 = sb->regions[0];
        // The second step's row has to be negative, so it is negated before it is compared with a
        // row limit. With q.h2 = 10 and q.h4 = 5, a value of -12 passes and -15 fails.
        if (!nb && a >= q.w524 && dt->count == 0 && db->count == 0 && s->left_bays->count == 0 &&
            s->right_bays->count == 0 && ls.n() == 0 && re.n() == 0 && st->count == 1 && sb->count == 1 &&
            t0.last_end < q.w2 && b0.last_end < q.w2 && rs.n() == 2 && rs.row(1) > q.h4 && rs.row(2) < 0 &&
            -rs.row(2) < q.h2 + q.h4 && rs.size(1) >= q.w4 && rs.size(2) >= q.w4)
            return star();
        next = 9;
    }
    // Stage 9 only routes. A 12 by 11 image goes to 11 for its size; an 11 by 10 image with a cap
    // goes to 10 when both margins are at least 1 and to 12 otherwise; a small image without a cap
    // goes to 13.
    if (next == 9)
        next = h > 11 || w > 11 || std::abs(h - w) > 1 ? 11 : !nt ? 13 : a < 1 || b < 1 ? 12 : 10;
    // This takes stars without shallow bays, using the same area bounds as FRE_asterisk. Stage 14
    // is its counterpart for images that do have shallow bays.
    if (next == 10) {
        if (shallowNone && static_cast<long>(w) * (q.h2 + q.h3) > area &&
            area > static_cast<long>(q.w2 + q.w4) * (q.h2 + q.h4))
            return star();
        next = 11;
    }
    if (next == 11)
        next = nt ? 12 : 13;
    // This stage has three ways out: on to stage 14, a star, or a final refusal that skips the
    // tests at the end.
    if (next == 12) {
        const bool anyBay = st->count || sb->count || dt->count || db->count || s->left_bays->count ||
                            s->right_bays->count;
        if (!(nb && a >= 2 && b >= 2 && std::abs(a - b) < q.w4) || !anyBay ||
            (sb->count == 1 && sb->regions[0].gravity_col > q.w2 + q.w4)) {
            next = 14;
        } else {
            const FRE_REGION &t0 = st->regions[0], &b0 = sb->regions[0];
            // Images lower than 16 rows, or less than 3 rows higher than wide, are accepted at
            // once. Because larger differences than 4 left the function earlier, the bay tests
            // matter only for a height excess of 3 or 4, such as 20 high by 17 wide, where a bay
            // spanning the middle column at both ends refuses.
            if (h < 16 || h - w < 3 || t0.single_bay != 0 || t0.first_start > q.w2 || t0.first_end < q.w2 ||
                b0.single_bay != 0 || b0.last_start > q.w2 || b0.last_end < q.w2)
                return star();
            return 0;
        }
    }
    // Only images without a cap arrive here. A boot still earns them the area test of stage 14; 15
    // matches no stage and leads straight to the tests below.
    if (next == 13)
        next = nb ? 14 : 15;
    if (next == 14) {
        if (static_cast<long>(w) * (q.h2 + q.h3) > area && area > static_cast<long>(q.w2 + q.w724) * (q.h2 + q.h724) &&
            !shallowNone)
            return star();
    }
    // This covers stars with small side margins: one opening near the top, one near the bottom and
    // a horizontal bar between. A deep bay counts only if it stays close to its own edge, while a
    // single shallow bay counts wherever it lies.
    if (((dt->count == 1 && dt->regions[0].last_row < q.h3) || st->count == 1) &&
        ((db->count == 1 && db->regions[0].first_row > q.h2 + q.h6) || sb->count == 1) && s->upper_hbar != 0 &&
        a + b < q.w3)
        return star();
    if (s->left_bays->count == 1) {
        if (s->right_bays->count == 1 && dt->count == 0 && db->count == 0 && a >= q.w4 && b >= q.w4 &&
            std::abs(a - b) <= 2 && st->count == 2)
            return star();
        return starAsCrossedStroke(s, m, nt);
    }
    if (s->left_bays->count == 0 && s->right_bays->count == 0 && dt->count == 0 && db->count == 0) {
        if (a > 1 && b > 1 && std::abs(a - b) <= 2 && shallowPairs(s, q.w2))
            return star();
        const Edges g{s};
        const int r = s->upper_hbar_first, last = s->upper_hbar_last;
        // The test for a bar comes before the calls that use its rows, so r and last are used as
        // row numbers only when a bar was recorded. The bar must then stick out at the left by
        // more than q.w4 past the top row and past the bottom row.
        if (!shallowNone || s->upper_hbar == 0 || s->upper_hbar_width <= w - q.w8 || g.n(r) != 4 ||
            lead(s, 0) - lead(s, r) <= q.w4 || lead(s, h - 1) - lead(s, last) <= q.w4)
            return starAsCrossedStroke(s, m, nt);
        // The same reach is required on the right, so a bar that sticks out on one side only is
        // passed to the crossed stroke test instead.
        if (rightmost(s, r) - rightmost(s, 0) > q.w4 && rightmost(s, last) - rightmost(s, h - 1) > q.w4)
            return star();
    }
    return starAsCrossedStroke(s, m, nt);
}

// This recogniser does not look at the shape key, so it can be shared. It works from the rings,
// where index 0 is taken as the upper left one, and from the bays left beside the slash.
// FRE_percent_sign calls it as one of its last tests for two keys.
int FRE_percent(FRE_CHAR_STATE* s)
{
    const int w = s->width, n = s->loops->count;
    const Rungs q{s};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    const FRE_REGION &l0 = s->loops->regions[0], &l1 = s->loops->regions[1], &l2 = s->loops->regions[2];
    const FRE_REGION &tb = s->deep_top_bays->regions[0], &bb = s->deep_bottom_bays->regions[0],
                     &sb = s->shallow_bottom_bays->regions[0];
    const int nT = s->deep_top_bays->count, nB = s->deep_bottom_bays->count, nST = s->shallow_top_bays->count,
              nSB = s->shallow_bottom_bays->count;
    const auto percent = [s] { return accept(s, kPercent, 32); };
    // The exit is needed for more than speed: the row average computed below reads the first loop
    // without testing the count again.
    if (n == 0)
        return 0;
    // two small rings far apart, one high at the left, one low at the right
    if (n == 2 && nT == 0 && nB == 0 && nST == 0 && nSB == 0 && l1.first_row - l0.last_row >= q.h3 + 1 &&
        height(l0) <= q.h524 && height(l1) <= q.h524 && l1.gravity_col - l0.gravity_col >= q.w4 &&
        s->has_cap == 0 && s->has_boot == 0 && l0.first_row <= q.h6 && l1.last_row >= q.h2 + q.h3) {
        if (s->waist_row != 0 || s->waist_width != 0)
            return percent();
        // Step rows carry a sign and both are negative in this case, so they are negated before
        // they are compared with the ring rows. The steps must lie between the rings, below the
        // upper and above the lower.
        if (ls.n() == 2 && ls.row(1) < 0 && ls.row(2) < 0 && -ls.row(1) > l0.last_row && -ls.row(2) < l1.first_row)
            return percent();
        if (rs.n() == 2 && rs.row(1) > 0 && rs.row(2) > 0 && ls.row(1) > l0.last_row && ls.row(2) < l1.first_row)
            return percent();
        const int sl = -ls.row(1), tr = rs.row(1);
        // The left step must lie lower than the right one, with both between the rings. With the
        // upper ring ending at row 8, the lower starting at row 16 and q.h3 = 7, a left step at
        // -16 and a right step at 8 pass, as 16 - 8 >= 7.
        if ((ls.n() == 1 || ls.n() == 2) && rs.n() == 1 && ls.row(1) < 0 && tr >= 1 && sl <= l1.first_row &&
            l0.last_row <= tr && sl > tr && sl - tr >= q.h3)
            return percent();
    }
    // The margins are filled only when there is a deep bottom bay. The later test that reads them
    // requires exactly one such bay, so it does not see them unset.
    Margins m;
    if (nB != 0) {
        // The margins are taken in the three rows around the point halfway between the upper
        // ring's end and the bottom bay's start. Rows 9 and 20 give 29 >> 1 = 14, so rows 13 to 15
        // are measured.
        const int mid = (bb.first_row + l0.last_row) >> 1;
        m = widestMargins(s, mid - 1, mid + 1);
        if (n == 2) {
            // The bays must sit across from the rings: the top bay to the right of the upper ring
            // and the bottom bay to the left of the lower ring. This is what a slash rising to the
            // right leaves between two rings.
            if (nT == 1 && nB == 1 && l0.last_row < q.h2 && q.h2 < l1.first_row && tb.last_row < q.h2 &&
                bb.first_row > q.h2 && height(l0) <= q.h4 && height(l1) <= q.h4 &&
                l1.first_row - l0.last_row >= q.h3 && bb.first_row - tb.last_row >= q.h3 &&
                l1.gravity_col > l0.gravity_col && tb.gravity_col >= bb.gravity_col &&
                tb.last_start > l0.gravity_col && bb.first_end < l1.gravity_col) {
                if (m.left > q.w4 && m.right > q.w4 && std::abs(m.left - m.right) < q.w8)
                    return percent();
                const int sl = -ls.row(1), tr = rs.row(1);
                if (ls.n() == 1 && rs.n() == 1 && ls.row(1) < 0 && tr > 0 && tb.last_row < sl && l0.last_row < sl &&
                    sl <= bb.first_row && sl <= l1.first_row && tb.last_row <= tr && l0.last_row <= tr &&
                    tr < bb.first_row && tr < l1.first_row) {
                    // the margins across the slash between the two steps
                    m = widestMargins(s, tr - 1, sl + 1);
                    if (m.left >= q.w3 && m.right >= q.w3 && std::abs(m.left - m.right) < q.w8)
                        return percent();
                }
            }
            const FRE_REGION &lb = s->left_bays->regions[0], &rb = s->right_bays->regions[0];
            // A second and looser try when the one above did not accept. The double negations mean
            // that a side may have no bay at all or exactly one of the right kind, 6 at the left
            // and 2 at the right. The rings may reach nearer to each other's half, but their
            // centres must stay well apart.
            if (nT == 1 && nB == 1 && ls.n() == 1 && rs.n() == 1 && ls.row(1) < 0 && -ls.row(1) > l0.last_row &&
                rs.row(1) > 0 && rs.row(1) < l1.first_row &&
                !(s->left_bays->count != 0 && !(s->left_bays->count == 1 && lb.kind == 6)) &&
                !(s->right_bays->count != 0 && !(s->right_bays->count == 1 && rb.kind == 2)) &&
                l0.last_row < q.h2 + q.h6 && l1.first_row > q.h3 && tb.last_row < q.h2 && bb.first_row > q.h2 &&
                l0.mid_row < q.h3 + q.h12 && l1.mid_row > q.h2 + q.h12 && l0.gravity_col < q.w2 &&
                tb.gravity_col > l0.gravity_col && l1.gravity_col > q.w2 && bb.gravity_col < l1.gravity_col &&
                bb.first_row - tb.last_row >= q.h8 && tb.mid_right > bb.mid_left && tb.last_start > l0.gravity_col &&
                bb.first_end < l1.gravity_col)
                return percent();
        }
    }
    // The tests above accept an image of any type. Those below have weaker evidence, such as a
    // missing top bay or an extra loop, so they are kept for images already typed as symbols.
    if (static_cast<int8_t>(s->char_type) != kSymbolType)
        return 0;
    if (n == 2 && nT == 0 && nB == 1 && l0.last_row < q.h2 && q.h2 < l1.first_row && l1.first_row < bb.first_row &&
        height(l0) <= q.h4 && height(l1) <= q.h4 && l1.first_row - l0.last_row >= q.h3 &&
        l1.gravity_col > l0.gravity_col && bb.first_end < l1.gravity_col && bb.first_start >= l0.gravity_col) {
        // The margins still come from the rows around the midpoint: the other measurement, across
        // the slash, is made only with a deep top bay, and here there is none.
        if (m.left > q.w4 && m.right > q.w4 && std::abs(m.left - m.right) < q.w8)
            return percent();
        if (m.left >= q.w3 && m.right >= q.w3 && std::abs(m.left - m.right) <= 2)
            return percent();
    }
    if (w > q.h2 + q.h4)
        return 0;
    // The left step must lie between the upper ring and the middle, the right step between the
    // middle and the lower ring. With the upper ring ending at row 8, q.h2 = 12 and the lower ring
    // starting at row 16, a left step at -10 and a right step at 14 pass if both are wide enough.
    const auto oneStepEach = [&](int lowerFirst) {
        const int sl = ls.row(1);
        return ls.n() == 1 && rs.n() == 1 && sl < 0 && l0.last_row < -sl && -sl < q.h2 && rs.row(1) > q.h2 &&
               rs.row(1) < lowerFirst && ls.size(1) >= q.w4 && rs.size(1) >= q.w4;
    };
    if (n == 2) {
        if (nT != 0 || nB != 0 || nST != 0 || nSB != 1 || l0.last_row >= q.h2 || l1.first_row <= q.h2 ||
            height(l0) > q.h4 || height(l1) > q.h4 || l1.first_row - l0.last_row < q.h3 ||
            l1.mid_left - l0.mid_right < q.w4 || !oneStepEach(l1.first_row))
            return 0;
        return percent();
    }
    if (n == 3) {
        // With three loops the first two must lie in the upper half and the third in the lower.
        // The extra loop is then space closed off beside the upper ring, and both upper loops have
        // to end left of the lower ring's centre.
        if (nT != 0 || nST != 0 || l0.last_row >= q.h2 || l1.last_row >= q.h2 || l2.first_row <= q.h2 ||
            height(l0) > q.h4 || height(l1) > q.h4 || height(l2) > q.h4 || l2.first_row - l0.last_row < q.h3 ||
            l2.first_row - l1.last_row < q.h3 || l0.mid_right > l2.gravity_col || l1.mid_right > l2.gravity_col)
            return 0;
        int f = 0;
        // Exactly one bottom bay is wanted, shallow or deep, and f takes its first row from
        // whichever list holds it. Two bays, or none, refuse.
        if (nSB == 1 && nB == 0)
            f = sb.first_row;
        else if (nSB == 0 && nB == 1)
            f = bb.first_row;
        else
            return 0;
        if (f < l2.first_row || !oneStepEach(l2.first_row))
            return 0;
        return percent();
    }
    return 0;
}

// The shape key selects the evidence. Key -1 covers signs in separate pieces, judged by the gaps
// between them; 6111 is a ring with a slash but no second ring; 3217, 1614 and 1714 are joined
// signs with two rings. The last three are also tried by FRE_ampersand, so looser limits here can
// take images from it.
int FRE_percent_sign(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width, key = s->shape_key;
    const Rungs q{s};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    const FRE_REGION &l0 = s->loops->regions[0], &l1 = s->loops->regions[1];
    const FRE_REGION &lb = s->left_bays->regions[0], &rb = s->right_bays->regions[0];
    const FRE_REGION &tb = s->deep_top_bays->regions[0], &bb = s->deep_bottom_bays->regions[0];
    const FRE_BLACK_PARTS* bp = s->black_parts;
    const int nT = s->deep_top_bays->count, nB = s->deep_bottom_bays->count, nL = s->left_bays->count,
              nR = s->right_bays->count, nLoops = s->loops->count;
    const auto percent = [s](uint16_t flag) { return accept(s, kPercent, flag); };
    if (key == -1 && s->kern_count == 1) {
        const FRE_REGION& t0 = s->kern_regions[0];
        const FRE_BLACK_PART &p0 = bp->parts[0], &p1 = bp->parts[1];
        if (t0.kind == 6) {
            if (nT || nB || nL || nR || s->shallow_top_bays->count || s->shallow_bottom_bays->count ||
                nLoops != 2 || bp->count != 3)
                return 0;
            // The second part has to lie in the rows strictly between the two rings and stick out
            // past the first ring on the left and past the second on the right.
            if (l0.last_row <= q.h4 || l1.first_row >= q.h2 + q.h4 || l1.gravity_col <= l0.mid_right ||
                l1.mid_left <= l0.gravity_col || p1.top_row <= l0.last_row || l1.first_row <= p1.bottom_row ||
                l0.mid_left <= p1.left_col || p1.right_col <= l1.mid_right)
                return 0;
            // the slash rises to the right
            return p1.right_row <= p1.left_row ? percent(32) : 0;
        }
        if (t0.kind != 2)
            return 0;
        const int c = nLoops;
        // The clamp keeps the index valid for any count: no loops give index 0, and a count above
        // the array size gives the last entry. The entry is used only for two or three loops,
        // where it stands for the lower right ring and a middle loop is ignored.
        const FRE_REGION& last = s->loops->regions[std::clamp(c - 1, 0, FRE_MAX_REGIONS - 1)];
        if (nT == 0 && nB == 0 && (c == 2 || c == 3) && nL == 1 && lb.kind == 6 && nR == 0 &&
            last.gravity_col - l0.gravity_col >= q.w3 && last.mid_row - l0.mid_row >= q.h3)
            return percent(32);
        // From here one closed ring is enough. The widths are inclusive, so a bay from column 4 to
        // 7 counts as 4 columns.
        if (nLoops != 1 || nL != 1 || lb.kind != 6 || lb.first_end - lb.first_start + 1 < q.w8 ||
            lb.mid_left <= l0.mid_right || lb.mid_right >= q.w2 + q.w12 || l0.last_row <= q.h4 ||
            l0.last_row >= lb.last_row || lb.last_row > q.h2)
            return 0;
        // The first part must be the larger one and run nearly the full height, holding the ring
        // and the slash; the second is the smaller piece at the lower right. For h = 30 the first
        // part must reach row 27 or lower and the second row 25 or lower.
        if (p0.top_row > 2 || p0.bottom_row < (h - 1) - 2 || p0.left_col > 2 || p0.right_col <= q.w2 ||
            l0.last_row > p1.top_row || p0.bottom_col >= p1.left_col || p1.left_col <= q.w2 ||
            p0.right_col <= p1.left_col || p1.bottom_row < (h - 1) - 4 || p0.area <= p1.area)
            return 0;
        const int sl = ls.row(1), tr = rs.row(1);
        if (ls.n() != 1 || (rs.n() != 1 && rs.n() != 2) || ls.size(1) <= q.w4 || rs.size(1) <= q.w4 || sl >= 0 ||
            tr < 1 || -sl < lb.last_row || -sl > q.h2 || l0.last_row > tr || p1.top_row < tr)
            return 0;
        // The second ring was not seen closed, and this reading passes flag 1 where the fuller
        // ones pass 32.
        return percent(1);
    }
    if (key == -1 && s->kern_count == 2) {
        const FRE_REGION &t0 = s->kern_regions[0], &t1 = s->kern_regions[1];
        if (nT == 0 && nB == 0 && nL == 0 && nR == 0 && t0.kind == 6 && t1.kind == 2 &&
            t1.mid_row - t0.mid_row >= q.h6) {
            // Two closed rings set apart both ways are enough, without looking at the parts. One
            // ring is enough too if it lies strictly inside the rows of the first gap, which
            // places it beside the slash in the upper half.
            if (nLoops == 2 && l1.gravity_col - l0.gravity_col >= q.w6 && l1.mid_row - l0.mid_row >= q.h4)
                return percent(32);
            if (nLoops == 1 && l0.last_row < t0.last_row && l0.first_row > t0.first_row)
                return percent(32);
        }
        // the slash from top to bottom across the middle, the rings at the
        // left and right edges
        int m = 1, l = 0, r = 2;
        // The starting values 1, 0 and 2 stay in force for a role that no part fills, and if
        // several parts fit, the last one wins. The choice is thus only a proposal, and the tests
        // after the loop check the position of the chosen parts again.
        for (int i = 0; i < std::min<int>(bp->count, FRE_MAX_PARTS); ++i) {
            const FRE_BLACK_PART& p = bp->parts[i];
            if (p.top_row < 3 && p.bottom_row >= (h - 1) - 2 && p.left_col < q.w2 && p.right_col > q.w2)
                m = i;
            if (p.left_col < 3 && p.right_col < q.w2)
                l = i;
            if (p.left_col > q.w2 && p.right_col >= (w - 1) - 2)
                r = i;
        }
        const FRE_BLACK_PART &pl = bp->parts[l], &pm = bp->parts[m], &pr = bp->parts[r];
        if (l == m || m == r || nL != 0 || nR != 0 || t0.kind != 6 || t1.kind != 2 ||
            t1.mid_row - t0.mid_row < q.h3 || t0.last_row > q.h2 || t1.first_row < t0.last_row)
            return 0;
        // Both rings must hold more black than the slash, touch their own side within two columns
        // and not share rows beyond a single common one: the right part may start in the row where
        // the left one ends, but not higher.
        if (pl.area <= pm.area || pr.area <= pm.area || pl.left_col > 2 || pl.right_col >= q.w2 ||
            pr.left_col <= q.w2 || pr.right_col < (w - 1) - 2 || pm.top_row > 2 || pm.bottom_row < (h - 1) - 2 ||
            pl.left_col >= pm.left_col || pr.right_col <= pm.right_col || pm.left_col >= q.w2 ||
            pm.right_col <= q.w2 || pl.bottom_row > q.h2 || pr.top_row < pl.bottom_row)
            return 0;
        return percent(1);
    }
    if (key == 6111) {
        const FRE_REGION& st = s->shallow_top_bays->regions[0];
        const Edges g{s};
        const int mr = l0.mid_row;
        // The counts of loops, left bays and shallow top bays are checked before their first
        // entries are used, so new conditions on those entries belong behind them.
        if (bp->count != 1 || s->blank_bands[0] != 0 || nLoops != 1 || nL != 1 || nR != 0 || nT != 0 ||
            nB != 0 || s->shallow_top_bays->count != 1 || s->shallow_bottom_bays->count != 0 ||
            s->right_stroke != -2 || l0.last_row >= q.h2 + q.h12 || height(l0) <= q.h4 ||
            st.mid_right - st.mid_left < q.w524 || lb.first_row >= q.h724 || g.n(mr) != 4 || g.length(mr, 2) < 3)
            return 0;
        // one ring and the slash: half of a percent sign, joined to the
        // neighbouring ring after the line is read
        return accept(s, kHalfPercent, 32);
    }
    if (key == 3217) {
        if (bp->count != 1 || s->blank_bands[0] != 0)
            return 0;
        // The first reading needs a bay above right and one below left of small rings. If it
        // fails, a left bay of kind 6 and a right bay of kind 2 can still prove the slash, with no
        // limit on the height of the rings.
        if (nLoops == 2 && nT == 1 && nB == 1 && tb.gravity_col > l0.gravity_col && bb.gravity_col < l1.gravity_col &&
            l1.first_row - l0.last_row >= q.h724 && bb.first_row - tb.last_row >= q.h724 && height(l0) <= q.h6 &&
            height(l1) <= q.h6)
            return percent(32);
        if (nL != 1 || lb.kind != 6 || nR != 1 || rb.kind != 2 || nLoops != 2 || l1.first_row - l0.last_row < q.h724)
            return 0;
        return l0.mid_left <= q.w2 ? percent(32) : 0;
    }
    if (key != 1614 && key != 1714)
        return 0;
    const auto noHooks = [s] { return FRE_sa_hook_detect(s, 4) == 0 && FRE_sa_hook_detect(s, 8) == 0; };
    if (l1.first_row - l0.last_row >= q.h3 && height(l0) <= q.h4 && height(l1) <= q.h4) {
        if (s->single_wing_row_a != 0 || s->single_wing_row_b != 0) {
            if (noHooks())
                return percent(32);
        } else {
            // Taking the last step through c lets one test serve for one or two steps. With a
            // single step both row limits apply to it, so it has to lie between the rings; with
            // two, the first is held below the upper ring and the second above the lower.
            const int c = rs.n();
            if (l1.gravity_col > l0.gravity_col && ls.n() == 2 && (c == 1 || c == 2) && ls.row(1) > l0.last_row &&
                std::abs(ls.row(2)) < l1.first_row && std::abs(rs.row(1)) > l0.last_row &&
                std::abs(rs.row(c)) < l1.first_row && noHooks())
                return percent(32);
        }
    }
    // These are the same ring limits that open the two-ring test of FRE_percent, so the shared
    // recogniser is asked only about images that have a chance there.
    if (l1.first_row - l0.last_row < q.h3 + 1 || height(l0) > q.h524 || height(l1) > q.h524 ||
        l1.gravity_col - l0.gravity_col < q.w4)
        return 0;
    // A result of 1 means that the shared recogniser has already accepted the image, so nothing
    // more is passed to accept here.
    if (FRE_percent(s) == 1)
        return 1;
    // A cap or a bottom bar suggests another character, so it refuses unless a digit stands before
    // the sign. A right bay of another kind than 4, or more than one right bay, also lifts the
    // refusal.
    if ((s->has_cap != 0 || s->bottom_hbar != 0) && s->prev_char_class != kDigitClass &&
        (nR == 0 || (nR == 1 && rb.kind == 4)))
        return 0;
    return percent(32);
}

// The shape key sorts the image by what it should contain, and the branches then compare rings
// with the bays on the right side. Two keys may share a branch only if they imply the same number
// of loops, since the branches read loop entries by fixed index.
int FRE_ampersand(FRE_CHAR_STATE* s)
{
    const int h = s->height, key = s->shape_key;
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    const FRE_REGION &l0 = s->loops->regions[0], &l1 = s->loops->regions[1];
    const FRE_REGION &r0 = s->right_bays->regions[0], &r1 = s->right_bays->regions[1];
    const FRE_REGION &bb = s->deep_bottom_bays->regions[0], &sb = s->shallow_bottom_bays->regions[0];
    const int nT = s->deep_top_bays->count, nB = s->deep_bottom_bays->count, nR = s->right_bays->count,
              nLoops = s->loops->count, nSB = s->shallow_bottom_bays->count;
    const bool onePart = s->black_parts->count == 1 && s->blank_bands[0] == 0;
    const auto amp = [s] { return accept(s, kAmpersand, 32); };
    // two right bays, the upper opening down-right high up, the lower
    // opening up-right below a ring whose top it meets
    const auto tailBays = [&](int upperLimit, int lowerFirst) {
        // The callers have made sure that exactly one loop exists before they use this. Their two
        // limits say how low the upper bay may end and how high the lower one may start, and the
        // lower bay's end must lie within q.h8 rows of the ring's top.
        return nR == 2 && r0.kind == 4 && r1.kind == 2 && r0.last_row < upperLimit &&
               r1.open_end > l0.gravity_col && l0.gravity_col < q.w2 && s->foot_right >= 0 &&
               std::abs(r1.last_row - l0.first_row) <= q.h8 && r1.first_row > lowerFirst && l0.mid_row >= r1.last_row;
    };
    if (key == 1700) {
        // Without any ring the three bar widths have to show the form: widest at the bottom,
        // narrower at the top, narrowest in the middle. With q.w524 = 4 and q.w3 = 7, widths of
        // 10, 6 and 13 from top to bottom just pass.
        if (!onePart || nLoops != 0 || nT != 0 || nB != 0 || nR != 2 || r0.kind != 4 || r1.kind != 2 ||
            r0.last_row > q.h3 || r1.first_row <= q.h2 || s->top_foot_left != 0 || s->foot_left != 0 ||
            s->bottom_hbar_width <= s->top_hbar_width || s->top_hbar_width - s->middle_hbar_width < q.w524 ||
            s->bottom_hbar_width - s->middle_hbar_width < q.w3 || s->prev_char_class != 0 ||
            s->top_left_col <= q.w8 || s->bottom_left_col <= q.w8 ||
            (s->left_stroke >= 1 && s->left_stroke <= 3) || s->shallow_top_bays->count != 0 || nSB != 0)
            return 0;
        // the waist is looked for between the two bays; what it finds stays
        FRE_waist(s, r0.last_row + 1, r1.first_row - 1);
        // The search rewrites the waist in the state even when the sign is refused here.
        // FRE_asterisk and FRE_percent read that field too, so moving this call ahead of the other
        // tests would change what they see.
        return s->waist_row != 0 ? amp() : 0;
    }
    if (key == 1713) {
        if (!onePart || nLoops != 1 || nT != 0 || nB != 1 || !tailBays(q.h3, q.h3))
            return 0;
        // Either sign of a tail is enough: a bottom bay that opens to the right of the ring's
        // centre, or a bottom row that reaches past the right edge at the lower quarter. Only when
        // both are missing is the image refused.
        if (bb.open_start <= l0.gravity_col && s->bottom_right_col <= re.q3())
            return 0;
        return amp();
    }
    if (keyIn(key, {1614, 1714, 2610, 2614, 4614})) {
        if (!onePart || nLoops != 2 || nT != 0 || nB != 0)
            return 0;
        // With two right bays both must be of kind 2, the first starting below the upper ring's
        // middle and opening to the right of both ring centres. If this fails, two bays lead to a
        // refusal further down.
        if (nR == 2 && r0.kind == 2 && r1.kind == 2 && l1.first_row - l0.last_row >= q.h8 &&
            r0.last_row < l1.last_row && l0.mid_row < r0.first_row && r0.open_end > l0.gravity_col &&
            r0.open_end > l1.gravity_col && r0.open_end > q.w2 && l0.gravity_col < q.w2 + q.w8 &&
            l1.gravity_col < q.w2 && r1.first_row > r0.first_row)
            return amp();
        if (nR == 1) {
            if (r0.kind != 2 || l0.gravity_col >= q.w2 + q.w6 || l1.gravity_col >= q.w2 || l1.mid_row <= l0.mid_row ||
                r0.open_end <= l1.gravity_col || r0.first_row <= l0.mid_row)
                return 0;
            int16_t m = 0, k = 0;
            // This call fills m and k, which the hook test on the next line compares with the
            // lower ring's row and the white at the right, so it has to run first.
            FRE_h_min_w(s, &m, &k, 0, h, 1); // rows 0 .. h - 1 (the end is left out)
            if (FRE_sa_hook_detect(s, 6) == 1 && nSB == 1 && l1.mid_row <= k && trailingWhite(s, q.h2) - m > 1)
                return 0;
            const int st = rs.row(1);
            // A sizeable step on the upper right refuses. With the upper ring ending at row 9,
            // steps from -2 to -8 with a size above 3 are caught, while one in row 1 is ignored.
            if (rs.n() > 0 && st < 0 && 1 < -st && -st < l0.last_row && rs.size(1) > 3)
                return 0;
            // The row halfway between the rings is where the two bowls join. Its black must reach
            // past the upper ring's left side by more than one column, or the rings are not
            // crossed there.
            if (fre::RightmostBk(s, (l0.last_row + l1.first_row) / 2) <= l0.mid_left + 1 ||
                l0.mid_left + 1 >= r0.mid_left)
                return 0;
            const int j = std::abs(re.row(1));
            if (re.n() > 0 && l0.last_row < j && j < l1.first_row && fre::RightmostBk(s, j) <= l0.mid_left + 1)
                return 0;
            if ((height(l1) - height(l0) > 20 && l1.first_row >= l0.last_row) || l0.mid_left - l1.mid_right > 3)
                return 0;
            // One right bay is the weakest of the three cases, so g and a stay as rivals; the
            // cases with two bays or none accept the ampersand alone.
            return accept(s, kAmpersand, 8, {kg, ka});
        }
        if (nR >= 2)
            return 0;
        // No right bay is left at this point. The single step must lie between the middle rows of
        // the rings, and a negative step row fails the first comparison, so only a positive one
        // passes.
        if (rs.n() != 1 || l0.last_row > l1.first_row || l0.mid_row >= rs.row(1) || l1.mid_row <= rs.row(1))
            return 0;
        return amp();
    }
    if (keyIn(key, {1618, 2618, 3217, 4818})) {
        if (!onePart || nLoops > 2 || nT != 0 || nB != 1 || nR != 1 || r0.kind != 2 || r0.first_row <= l0.mid_row ||
            r0.last_row >= l1.mid_row || r0.last_row >= bb.first_row || bb.gravity_col <= l1.mid_right ||
            r0.gravity_col <= l0.gravity_col)
            return 0;
        // A wide bottom bay that starts above the lower ring's middle would cut into the ring's
        // own rows, so then it may be no wider than the ring.
        return l1.mid_row <= bb.first_row || bb.wide_len <= l1.wide_len ? amp() : 0;
    }
    if (!keyIn(key, {1710, 2710, 4610}))
        return 0;
    if (!onePart || nLoops != 1 || nT != 0 || nB != 0)
        return 0;
    if (nR == 1) {
        if (r0.kind != 2)
            return 0;
        // Three forms are tried in turn. This one has a long foot at the top right and a shallow
        // bottom bay; the next has its ring wholly in the lower half with the bay beside it; the
        // last repeats the position tests of this one without foot or bottom bay and asks for
        // other evidence.
        if (r0.open_end > l0.gravity_col && l0.gravity_col < q.w2 && r0.open_start > l0.gravity_col &&
            r0.last_row > l0.first_row && nSB == 1 && sb.open_start > l0.gravity_col && s->top_foot_right > q.w8)
            return amp();
        if (l0.first_row > q.h2 && r0.last_start >= l0.mid_right - 2 && q.h2 < r0.last_row &&
            r0.last_row <= l0.mid_row && nSB == 1 && sb.first_row >= r0.last_row &&
            sb.first_start >= l0.mid_right - 2)
            return amp();
        if (r0.open_end <= l0.gravity_col || l0.gravity_col >= q.w2 || r0.open_start <= l0.gravity_col ||
            r0.last_row <= l0.first_row || s->right_stroke == -1)
            return 0;
        // Any one of these conditions accepts. The last compares the black left of the ring with
        // the body's width at the upper quarter: 5 columns against edges at 4 and 14 pass, as 5 <=
        // 10. Refusal needs a marked positive left step in the upper-ring case and a thicker left
        // side as well.
        if (l0.first_row >= q.h2 || ls.n() < 1 || ls.row(1) < 1 || ls.size(1) < 4 ||
            l0.mid_left - lead(s, l0.mid_row) <= re.q1() - le.q1())
            return amp();
        return 0;
    }
    if (nR == 2) {
        // The same bay test as for key 1713, but with its own limits for where the upper bay ends
        // and the lower one starts.
        if (!tailBays(q.h4, q.h3 + q.h12))
            return 0;
        // The tail must show at the bottom, either as a shallow bay or as a bottom row that
        // reaches past the right edge at the lower quarter.
        if (nSB == 0 && s->bottom_right_col <= re.q3())
            return 0;
        return amp();
    }
    return 0;
}

} // extern "C"
