// The ring group: o, O and 0 as one closed loop, a ring broken open at the
// top or at the bottom, or a ring split into two halves (key -1). Which of
// o and 0 comes first follows the straightness of the sides, a tall image
// and a digit before it; o and O differ only in size, which the line decides.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

// Codes for the candidate lists. In the accept calls here only o or 0 takes the lead; the other
// codes fill the later places as alternatives.
constexpr uint16_t ko = 111, kO = 79, k0 = 48, kn = 110, kD = 68, ka = 97, kQ = 81, ke = 101, ku = 117;
constexpr uint8_t kDigitClass = 2;

// A short-lived view of one character state, built per call. It keeps raw pointers to the state
// and its ladders and owns nothing, so the state must outlive it, and candidates written through s
// land in the caller's state.
struct Ring {
    FRE_CHAR_STATE* s;
    int h, w;
    const int16_t* hl;
    const int16_t* wl;
    Profile le, re;
    bool tall, afterDigit;

    // The width must be non-zero before this runs, because tall divides by it. The division is
    // integral, so tall means height is at least twice the width: 30 by 15 gives 2 and is tall, 29
    // by 15 gives 1 and is not.
    explicit Ring(FRE_CHAR_STATE* st)
        : s(st), h(st->height), w(st->width), hl(st->height_ladder), wl(st->width_ladder), le{st->left_profile},
          re{st->right_profile}, tall(st->height / st->width >= 2), afterDigit(st->prev_char_class == kDigitClass)
    {
    }
    int L(int i) const { return le.p[i]; }
    int R(int i) const { return re.p[i]; }
    // The right stroke comes first and the left second, so pair(-5, 4) asks for right -5 with left
    // 4.
    bool pair(int right, int left) const { return strokes(s, right, left); }
    // The three middle samples on each side must be equal; only the end samples may drift, by up
    // to wl[1]. A ring can therefore be straight-sided and still pass bowed(), as its corners may
    // turn in slightly.
    bool straightSides() const
    {
        return std::abs(L(0) - L(1)) <= wl[1] && L(1) == L(2) && L(2) == L(3) && std::abs(L(3) - L(4)) <= wl[1] &&
               std::abs(R(0) - R(1)) <= wl[1] && R(1) == R(2) && R(2) == R(3) && std::abs(R(3) - R(4)) <= wl[1];
    }
    // Both sides must reach furthest out at sample 2, and the upper bulges must match within
    // wl[3]. With L(0)=5, L(2)=1, R(0)=14 and R(2)=18 both bulges are 4, so the difference is 0.
    // Equal samples pass too.
    bool bowed() const
    {
        return L(0) >= L(2) && L(2) <= L(4) && R(0) <= R(2) && R(2) >= R(4) &&
               std::abs((L(0) - L(2)) - (R(2) - R(0))) <= wl[3];
    }
    bool waisted() const { return s->waist_row != 0 || s->waist_width != 0 || s->has_waist != 0; }
    bool anyFoot() const
    {
        return s->top_foot_left != 0 || s->top_foot_right != 0 || s->foot_left != 0 || s->foot_right != 0;
    }
    // The flat ring with a straight-sided bowl refused when not bowed.
    bool flatSides() const
    {
        return s->top_left_col <= wl[1] || s->bottom_right_col >= wl[20] || L(0) - L(2) < wl[1] ||
               L(4) - L(3) < wl[1] || R(2) - R(0) < wl[1];
    }
    // Rule A: 'a' for a ring leaning on its left side, 'D' otherwise.
    uint16_t ruleA() const
    {
        const int ldt = s->diff_sum_top_left, ldb = s->diff_sum_bottom_left, rdt = s->diff_sum_top_right,
                  rdb = s->diff_sum_bottom_right;
        // A larger bulge at the upper left than at the upper right settles on a at once. Equal
        // bulges go on to the sign test below.
        if (pair(-1, 4) || L(0) - L(2) > R(2) - R(0))
            return ka;
        // The left side must outweigh the right in both halves. For example ldt=-4, ldb=3, rdt=2,
        // rdb=-1 gives a, while rdt=4 would tie with ldt and fall through to D.
        if (ldt < 0 && ldb >= 1 && rdt >= 0 && rdb <= 0 && std::abs(ldt) > rdt && ldb > std::abs(rdb))
            return ka;
        return kD;
    }
    // The exits differ in the leading code, the third argument and the alternatives. Callers that
    // need a different alternative call accept directly and then overwrite a candidate slot.
    int exitZ() const { return accept(s, k0, 9, {ko, kO}); }
    int exitZn(uint16_t f) const { return accept(s, k0, f, {ko, kO, kn}); }
    int exitZD(uint16_t f) const { return accept(s, k0, f, {ko, kO, kD}); }
    int exitO(uint16_t f) const { return accept(s, ko, f, {kO, k0}); }
    int exitOWith(uint16_t f, uint16_t third) const { return accept(s, ko, f, {kO, k0, third}); }
};

// Ring split into two halves (key -1).
int splitRing(const Ring& g)
{
    FRE_CHAR_STATE* s = g.s;
    if (g.waisted() || s->black_parts->count != 2 || s->blank_bands[0] != 0)
        return 0;
    // Two separate halves must enclose nothing and leave no bay, so one entry in any of these
    // lists refuses the image.
    for (const FRE_REGION_LIST* l : {s->loops, s->left_bays, s->right_bays, s->deep_top_bays, s->deep_bottom_bays,
                                     s->shallow_top_bays, s->shallow_bottom_bays})
        if (l->count != 0)
            return 0;
    if (!g.pair(-5, 4))
        return 0;
    // Zero passes in all four sums; only a sum with the wrong sign refuses. The upper sums must
    // not be positive on the left or negative on the right, and the lower ones mirror that.
    if (s->diff_sum_top_left > 0 || s->diff_sum_top_right < 0 || s->diff_sum_bottom_left < 0 ||
        s->diff_sum_bottom_right > 0)
        return 0;
    if (s->kern_regions[0].kind != 0)
        return 0;
    // The fixed bound of 2 relies on the part count checked at the top. Both halves must span at
    // least hl[20] rows, so a ring cut into an upper and a lower piece does not get through.
    for (int i = 0; i < 2; ++i) {
        const FRE_BLACK_PART& p = s->black_parts->parts[i];
        if (p.bottom_row - p.top_row < g.hl[20])
            return 0;
    }
    // Only the proportions choose between 0 and o here; the preceding digit is not consulted,
    // unlike in the open-ring branches.
    return g.tall ? g.exitZ() : g.exitO(9);
}

// Ring broken open at the top.
int openAtTop(const Ring& g)
{
    FRE_CHAR_STATE* s = g.s;
    const int w = g.w;
    const int16_t* wl = g.wl;
    if (g.waisted() || s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
        s->left_bays->count != 0 || s->right_bays->count != 0 || s->deep_top_bays->count != 1)
        return 0;
    // Reading entry 0 depends on the count of exactly one tested just above.
    const FRE_REGION& bay = s->deep_top_bays->regions[0];
    if (bay.last_row < g.hl[17])
        return 0;
    // A mouth up to wl[2] passes as it is. A wider one must stay below wl[5] and have all four
    // corners clearly turned in. With wl[2]=2 and wl[5]=5, a mouth of 4 needs corner insets of at
    // least 3, 3, 2 and 3, and a mouth of 5 is refused.
    const int mouth = bay.open_end - bay.open_start;
    if (mouth > wl[2] && (mouth >= wl[5] || g.L(0) - g.L(1) < 3 || g.L(4) - g.L(3) < 3 || g.R(1) - g.R(0) < 2 ||
                          g.R(3) - g.R(4) < 3))
        return 0;
    if (s->deep_bottom_bays->count != 0 || s->shallow_top_bays->count != 0 || s->shallow_bottom_bays->count != 0 ||
        g.anyFoot() || s->wing_row != 0 || s->wing_row2 != 0)
        return 0;
    if (s->single_wing_row_a != 0 && s->single_wing_row_a > g.hl[5] && s->wing_lim_a > 0)
        return 0;
    if (bay.first_row > 3)
        return 0;
    // Without the expected stroke pair the profile has to prove the ring. A bowed outline is
    // decided inside this block; one that is neither bowed nor flat falls through to the common
    // verdict at the end.
    if (!g.pair(-5, 4)) {
        if (g.bowed() && !g.tall && !g.afterDigit) {
            if (g.straightSides()) {
                accept(s, k0, 9, {ko, kO, kn});
                // An inner foot on side 1 alone, at least half the bay's widest run, puts u in
                // slot 3. The half is rounded down, so a run of 9 needs a foot of 4. The write
                // follows accept so that it has the last word on the slot.
                const int ift = s->inner_foot[1];
                if (ift > 0 && s->inner_foot[0] == 0 && ift >= bay.wide_len / 2)
                    s->candidates[3] = ku;
                return 1;
            }
            accept(s, ko, 25, {kO, k0});
            // A right side that hardly moves over a bottom bar of nearly full width suggests u as
            // well. At width 14 the bar must measure at least 13; images of width 12 or less never
            // get this alternative.
            if (w > 12 && within(g.R(0) - g.R(2), 1) && within(g.R(4) - g.R(2), 1) && s->bottom_hbar != 0 &&
                s->bottom_hbar_width >= w - 1)
                s->candidates[2] = ku;
            return 1;
        }
        // Only tall images or those after a digit arrive here, so 0 leads either way and the
        // straightness decides just whether n is listed.
        if (g.bowed())
            return g.straightSides() ? g.exitZn(9) : g.exitZ();
        if (g.flatSides())
            return 0;
    }
    return g.tall || g.afterDigit ? g.exitZ() : g.exitO(25);
}

// Ring broken open at the bottom.
int openAtBottom(const Ring& g)
{
    FRE_CHAR_STATE* s = g.s;
    if (g.waisted() || s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
        s->left_bays->count != 0 || s->right_bays->count != 0 || s->deep_bottom_bays->count != 1)
        return 0;
    const FRE_REGION& bay = s->deep_bottom_bays->regions[0];
    // The bay must climb above row hl[5], and its mouth may not exceed wl[2]. There is no
    // allowance for a wider mouth as there is for the ring open at the top.
    if (bay.first_row >= g.hl[5] || bay.open_end - bay.open_start > g.wl[2])
        return 0;
    if (s->deep_top_bays->count != 0 || s->shallow_top_bays->count != 0 || s->shallow_bottom_bays->count != 0 ||
        g.anyFoot() || s->wing_row != 0 || s->wing_row2 != 0)
        return 0;
    if (!g.pair(-5, 4)) {
        if (g.bowed()) {
            // Straight sides put 0 first whatever the proportions or the previous character; those
            // two matter only for a bowed ring without straight sides.
            if (g.straightSides())
                return g.exitZn(9);
            return !g.tall && !g.afterDigit ? g.exitO(9) : g.exitZ();
        }
        if (g.flatSides())
            return 0;
    }
    return g.tall || g.afterDigit ? g.exitZ() : g.exitO(9);
}

// Fallback for a small loop (the eye of an e or an a).
int smallLoop(const Ring& g)
{
    FRE_CHAR_STATE* s = g.s;
    const FRE_REGION& loop = s->loops->regions[0];
    if (loop.last_row - loop.first_row > 2 || loop.wide_len < 4 || loop.mid_right < g.wl[10] ||
        s->left_bays->count != 0 || s->right_bays->count != 0 || s->deep_top_bays->count != 0 ||
        s->deep_bottom_bays->count != 0)
        return 0;
    const bool noSteps = s->left_jumps[0] == 0 && s->right_jumps[0] == 0;
    const bool wideTop = fre::RightmostBk(s, g.hl[3]) >= g.wl[15];
    if (loop.first_row > g.hl[11] && s->shallow_top_bays->count == 0 && s->shallow_bottom_bays->count == 0 &&
        noSteps && wideTop && g.L(0) - g.L(2) > 1 && g.L(4) - g.L(2) > 1 && g.R(2) - g.R(0) > 1 &&
        g.R(2) - g.R(4) > 1)
        return accept(s, ko, 24, {kO, ke});
    if (loop.last_row >= g.hl[11] || s->shallow_top_bays->count != 0 || s->shallow_bottom_bays->count > 1 ||
        !noSteps || !wideTop || g.L(0) - g.L(2) < 2 || g.L(4) - g.L(2) < 2 || g.R(2) - g.R(0) < 2 ||
        g.R(2) - g.R(4) > 1)
        return 0;
    return accept(s, ko, 24, {kO, ka});
}

// One closed loop.
int oneLoop(const Ring& g)
{
    FRE_CHAR_STATE* s = g.s;
    const int h = g.h, w = g.w;
    const int16_t* hl = g.hl;
    const int16_t* wl = g.wl;
    if (g.waisted() || s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 1)
        return 0;
    const FRE_REGION& loop = s->loops->regions[0];
    const Edges rows{s};
    const auto rb = [&](int r) { return fre::RightmostBk(s, r); };
    const auto lb = [&](int r) { return fre::LeftmostBk(s, r); };

    // C1
    if (loop.last_row - loop.first_row <= hl[5] || loop.mid_right < wl[10])
        return smallLoop(g);
    if (!(rb(hl[3]) >= wl[15] && s->left_bays->count == 0 && s->right_bays->count == 0 &&
          s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0))
        return smallLoop(g);
    // One shallow dent in the top edge is tolerated if it is at most two rows deep and its lowest
    // row lies strictly between wl[3] and wl[19]. The bottom test mirrors this with the bay's
    // first row, so both measure the row nearest the loop.
    if (const FRE_REGION_LIST* st = s->shallow_top_bays; st->count != 0) {
        const FRE_REGION& r = st->regions[0];
        if (!(st->count == 1 && r.last_row - r.first_row <= 1 && r.last_start > wl[3] && r.last_end < wl[19]))
            return smallLoop(g);
    }
    if (const FRE_REGION_LIST* sb = s->shallow_bottom_bays; sb->count != 0) {
        const FRE_REGION& r = sb->regions[0];
        if (!(sb->count == 1 && r.last_row - r.first_row <= 1 && r.first_start > wl[3] && r.first_end < wl[19]))
            return smallLoop(g);
    }
    // C2
    const int t = loop.first_row, b = loop.last_row, m = loop.mid_row;
    // The outermost row is left out when the wall is thick enough. With t=4 rows 1 to 3 are
    // scanned, but with t=1 only row 0 is left. Below, h=20 and b=16 scan rows 17 and 18, while
    // b=18 scans row 19. These two counts are not tested until C5 and C6.
    const int above = FRE_max_gap_ctr(s, std::min(1, t - 1), t - 1);
    int e = (h - 1) - b > 1 ? h - 2 : h - 1;
    e = std::max(e, b + 1);
    const int below = FRE_max_gap_ctr(s, b + 1, e);
    // Two rows are trimmed from each end of the loop, so it must span at least five rows to pass.
    // With t=4 and b=15 the scan covers rows 6 to 13.
    const bool innerOk = t + 2 <= b - 2 && FRE_max_gap_ctr(s, t + 2, b - 2) == 3;
    const int middle = FRE_max_gap_ctr(s, m, std::min(m + hl[3], h - 1));
    if (!(middle == 3 && innerOk && g.L(0) >= g.L(2) - 1 && g.R(0) <= g.R(2) + 1 && g.R(2) >= g.R(4) - 1))
        return smallLoop(g);
    // C3
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    // The sign of a jump's row is separate from its position, hence the abs. Two large left jumps
    // of opposite sign close together refuse the image outright, without trying smallLoop.
    if (ls.n() > 0 && ls.row(1) > 0 && ls.row(2) < 0 && ls.row(1) > hl[7] && std::abs(ls.row(2)) < hl[17] &&
        std::abs(ls.row(2)) - ls.row(1) < hl[5] && ls.size(1) > 3 && ls.size(2) > 3)
        return 0;
    const bool middleBand = hl[9] <= m && m <= hl[13];
    const int ldt = s->diff_sum_top_left, ldb = s->diff_sum_bottom_left, rdt = s->diff_sum_top_right,
              rdb = s->diff_sum_bottom_right;
    // C4
    bool toC5 = !middleBand;
    if (!toC5) {
        // Each flat-corner test needs the profile sample and a real edge row to agree, so a single
        // odd reading does not push the image out of C4.
        if (g.L(0) - g.L(2) < wl[1] && lb(hl[1]) - g.L(2) < wl[1])
            toC5 = true;
        else if (g.L(4) - g.L(2) < wl[1] && lb(hl[21]) - g.L(2) < wl[1])
            toC5 = true;
        else if (g.R(2) - g.R(0) < wl[1] && g.R(2) - rb(hl[21]) < wl[1])
            toC5 = true;
        else if (!(g.L(0) - g.L(1) - std::abs(g.R(1) - g.R(0)) <= wl[5] && g.L(1) <= wl[3]))
            toC5 = true;
    }
    if (!toC5) {
        if ((g.tall || g.afterDigit) && g.R(2) - g.R(0) - std::abs(g.L(0) - g.L(2)) < wl[4])
            return g.exitZD(8);
        const int dr = g.R(2) - g.R(0), dl = g.L(0) - g.L(2);
        // The right side bulges more than the left. A large surplus stays in C4 if it is under
        // wl[11] or if the upper sums balance: dr=12 and dl=1 with wl[11]=10 stays with ldt=-5 and
        // rdt=5, but moves to C5 with ldt=-2.
        if (dr > dl) {
            const int d = std::abs(dr - std::abs(dl));
            if (d >= wl[4] && d > 2 && !(2 < dr - dl && dr - dl < wl[11]) &&
                (ldt >= -3 || rdt <= 3 || std::abs(std::abs(ldt) - rdt) > 2))
                toC5 = true;
            if (!toC5) {
                const FRE_REGION_LIST* sb = s->shallow_bottom_bays;
                if (sb->count == 1) {
                    // Refuses a ring much heavier below than above whose bottom dent lies left of
                    // the centre of gravity. The bound on r.last_row + 1 must stay ahead of the
                    // row lookups, which would otherwise read past the last row.
                    const FRE_REGION& r = sb->regions[0];
                    if (r.last_row < hl[20] && r.first_end <= loop.gravity_col &&
                        h - loop.last_row - loop.first_row >= hl[3] && r.last_row + 1 < h &&
                        rows.start(r.last_row + 1, rows.n(r.last_row + 1) - 1) < loop.gravity_col)
                        return 0;
                }
                if (g.pair(-5, 4) && wl[1] > 1 && ldt < -wl[3] && ldb > wl[5])
                    return g.exitO(24);
                return g.exitOWith(24, kD);
            }
        } else {
            const int firstRun = loop.first_end - loop.first_start;
            if (firstRun <= rb(loop.first_row) - rdb &&
                !(g.R(2) - g.R(4) > wl[1] && (g.R(0) < w - 2 || g.L(0) < wl[5])) && std::abs(h - w) <= hl[3])
                return g.exitOWith(24, ka);
            // Compares the wall thickness on the loop's middle row. A left wall of 5-1=4 and a
            // right wall of 20-17=3 differ by 1; a difference of wl[11] or more refuses.
            const int r = loop.mid_row;
            if (std::abs((loop.mid_left - lb(r)) - (rb(r) - loop.mid_right)) >= wl[11])
                return 0;
            if (rs.n() > 0 && rs.row(1) < 0 && std::abs(rs.row(1)) < hl[7] && rs.size(1) > wl[4])
                return 0;
            // Slot 2 is overwritten in order, so a wins over Q. As dr is at most dl here, ruleA
            // gives a whenever they differ, and Q or the listed alternative can survive only when
            // the bulges are equal.
            accept(s, ko, 24, {kO, k0});
            if (h - loop.last_row > 2 * loop.first_row && loop.first_row > 2)
                s->candidates[2] = kQ;
            if (g.ruleA() == ka)
                s->candidates[2] = ka;
            return 1;
        }
    }
    // C5
    if (middleBand && s->top_left_col > wl[1] && s->bottom_right_col < wl[21] && g.L(0) - g.L(2) >= wl[1]) {
        // A flat lower left does not skip C5 by itself. One of the two opposite corners must also
        // turn in by less than 6, or the left side must step outwards by more than one column at
        // the bottom.
        const bool toC6 = g.L(4) - g.L(3) < wl[1] &&
                          (g.L(0) - g.L(2) < 6 || g.R(2) - g.R(4) < 6 || g.L(4) - g.L(3) < -1);
        if (!toC6 && g.R(2) - g.R(0) >= wl[1] && above == 2 && below == 2 && ldt <= -wl[2])
            return g.tall || g.afterDigit ? g.exitZD(24) : g.exitOWith(24, g.ruleA());
    }
    // C6
    if (g.pair(-5, 4))
        return g.tall || g.afterDigit ? accept(s, k0, 8, {ko, kO}) : g.exitO(24);
    // The pair (-1, 1) skips the side checks. Otherwise a nearly square image with the pair (-1,
    // 4) goes to smallLoop, and the rest need sides that shift by no more than wl[1] between
    // neighbouring middle samples.
    if (!g.pair(-1, 1)) {
        if (g.pair(-1, 4) && std::abs(h - w) <= hl[3])
            return smallLoop(g);
        if (std::abs(g.L(1) - g.L(2)) > wl[1] || std::abs(g.L(2) - g.L(3)) > wl[1] ||
            std::abs(g.R(1) - g.R(2)) > wl[1] || std::abs(g.R(2) - g.R(3)) > wl[1])
            return smallLoop(g);
    }
    if (m > hl[13] || m < hl[9] || g.L(0) < g.L(1) || g.R(4) < g.L(3) || above != 2 || below != 2)
        return smallLoop(g);
    if ((g.tall || g.afterDigit) && g.R(2) - g.R(0) - std::abs(g.L(0) - g.L(2)) < wl[4])
        return g.straightSides() ? g.exitZn(8) : g.exitZD(8);
    // Measures the top corners again on row 1 instead of at profile sample 0, and gives up the
    // ring when the right bulge exceeds the left by more than wl[4].
    if (g.R(2) - rb(1) - std::abs(lb(1) - g.L(2)) > wl[4])
        return smallLoop(g);
    return g.straightSides() ? g.exitZn(8) : g.exitOWith(24, g.ruleA());
}

} // namespace

extern "C" {

int FRE_latin_O0(FRE_CHAR_STATE* s)
{
    // Must come before Ring is built, whose constructor divides by the width.
    if (s->height <= 0 || s->width <= 0)
        return 0;
    const Ring g(s);
    // Only positive foot values refuse here. The open-ring branches are stricter, since anyFoot()
    // also refuses negative ones.
    if (s->left_stroke == 5 || s->right_stroke == -4 || s->top_foot_left > 0 || s->foot_left > 0 ||
        s->top_foot_right > 0 || s->foot_right > 0)
        return 0;
    // The key only picks the branch. Each branch checks the part, loop and bay counts itself
    // before it reads a list entry, so a key added here must go to a branch whose counts fit it.
    switch (s->shape_key) {
    case -1:
        return splitRing(g);
    case 1101: case 1301: case 2101: case 2301:
        return openAtTop(g);
    case 1102: case 1302: case 2302:
        return openAtBottom(g);
    case 1109: case 1111: case 1309: case 1310: case 1311: case 2109: case 2110: case 2111: case 2309: case 2310:
    case 2311: case 2611: case 6609:
        return oneLoop(g);
    default:
        return 0;
    }
}

} // extern "C"
