// Verifiers of the touching f ligatures: the f's hook and crossbar reach into
// the next letter, so f+i, f+l, f+f, f+f+i (or f+f+r), f+r, f+t and f+u are
// read whole, two or three codes at once. Each answers only its own keys.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

// These are the ASCII codes of the letters, and they go into the result in reading order: f f i is
// written as 102, 102, 105.
constexpr uint16_t kf = 102, ki = 105, kl = 108, kr = 114, kt = 116, ku = 117;
// the flag of a result with two or three codes
constexpr uint16_t kMultiFlag = 4;

// Everything a ligature path reads, under the short names of its rules.
struct Lig {
    // The state is borrowed, so a Lig must not outlive it. The pointer is not const because
    // accepting a reading writes the codes and a flag back through it.
    FRE_CHAR_STATE* s;
    int h, w;
    // The ladders hold fractions of the height and width in 24ths, entry k standing for (k +
    // 1)/24. So wl[17] is 18/24, the w/2+w/4 of rightEdge, hl[4] is the 5/24 behind the name h524,
    // and wl[2] is an eighth. Thresholds therefore scale with the glyph, and hl[11] and wl[11]
    // mark the middle.
    const int16_t *hl, *wl;
    Edges g;
    Profile lp, rp;
    Jumps lj, rj;
    // Lists are taken from the state at construction, so they must be filled in before a Lig is
    // built. T and B are the deep top and bottom bays, sT and sB the shallow ones, LB and RB the
    // side bays and O the loops. Many rules demand that a list be empty, so an extra region is as
    // decisive as a missing one.
    const FRE_REGION_LIST *T, *B, *sT, *sB, *LB, *RB, *O;
    // Each initializer reads from st and not from another member, so the order of the fields does
    // not matter. The state is dereferenced at once, so st must not be null.
    explicit Lig(FRE_CHAR_STATE* st)
        : s(st), h(st->height), w(st->width), hl(st->height_ladder), wl(st->width_ladder), g{st},
          lp{st->left_profile}, rp{st->right_profile}, lj{st->left_jumps}, rj{st->right_jumps},
          T(st->deep_top_bays), B(st->deep_bottom_bays), sT(st->shallow_top_bays), sB(st->shallow_bottom_bays),
          LB(st->left_bays), RB(st->right_bays), O(st->loops)
    {
    }
    int L(int r) const { return g.L(r); }
    // Takes one off the edge that E gives. The difference of two Rb values is not touched by this,
    // but Rb(r) - L(r) comes out one less than E(r) - L(r), which matters when a width is compared
    // with a limit.
    int Rb(int r) const { return g.E(r) - 1; }
    int n(int r) const { return g.n(r); }
    int s1(int r) const { return g.start(r, 1); }
    int l1(int r) const { return g.length(r, 1); }
    int s2(int r) const { return g.start(r, 2); }
    int swa() const { return s->single_wing_row_a; }
    int swb() const { return s->single_wing_row_b; }
    // the signed row of the right profile's first and second slope change
    int rt1() const { return rp.row(1); }
    // The sign and the row carry separate facts: callers take std::abs for the row and test the
    // sign for the direction of the turn. A pair such as -14 and 19 is a turn one way at row 14
    // and back the other way at row 19.
    int rt2() const { return rp.row(2); }
    // Jumps are counted from 1, so row(n()) is the last one. With no jump it falls back to the
    // first raw slot, but the callers here test rj.n() before they use the value.
    int rjz() const { return rj.n() > 0 ? rj.row(rj.n()) : rj.j[0]; }
    bool kinds(std::initializer_list<int> k) const
    {
        // The count must match exactly, so a longer list that merely begins with the wanted kinds
        // is refused. Testing it first also keeps the indexes of the loop inside the list, and
        // lets callers read that many right bays afterwards.
        if (RB->count != static_cast<int>(k.size()))
            return false;
        int i = 0;
        for (int kind : k)
            if (reg(RB, i++).kind != kind)
                return false;
        return true;
    }
    // Rp.edge0 at least w/2+w/4 and edges 3 and 4 at least w/2+w/3
    bool rightEdge() const { return rp.top() >= wl[17] && rp.q3() >= wl[19] && rp.bot() >= wl[19]; }
    // Finds the first crossing row between two rows and, on request, the second; the third is
    // dropped. The outputs start at zero, and callers read zero as no crossing, which is why they
    // compare the result with a lower bound or with 0.
    int crossFirst(int from, int to, int* second = nullptr) const
    {
        int16_t a = 0, b = 0, c = 0;
        FRE_cross(s, &a, &b, &c, from, to);
        if (second)
            *second = b;
        return a;
    }
};

// The guard of a ligature path: one black part, no blank band.
bool guard(const Lig& f) { return onePartClean(f.s); }

int acceptCodes(FRE_CHAR_STATE* s, uint16_t a, uint16_t b, uint16_t c = 0)
{
    // The number of codes follows from c: zero means there is no third letter. So (102, 114) is
    // written with a count of 2 and (102, 102, 105) with a count of 3.
    FRE_write_result(s, a, b, c, c ? 3 : 2);
    // The flag is added with OR so that bits set earlier in verifier_flags survive. It marks the
    // result as holding several codes, so each accepting path has to go through this function.
    s->verifier_flags |= kMultiFlag;
    return 1;
}
int acceptFfi(FRE_CHAR_STATE* s) { return acceptCodes(s, kf, kf, ki); }

// f f i when the right edge above the last bay falls straight, else f f r.
int iOrR(const Lig& f, int r)
{
    const FRE_REGION& b1 = reg(f.B, 1);
    // The test compares the row just above the bay at r with the middle row of the second bottom
    // bay. With edges 40 and 38 the drop is 2 and the stem counts as straight, giving i; with 40
    // and 37 it is 3, the overhang of an r's arm. Callers must have checked that two bottom bays
    // exist.
    return f.Rb(r - 1) - f.Rb(b1.mid_row) <= 2 ? acceptFfi(f.s) : acceptCodes(f.s, kf, kf, kr);
}

// ---- f f i / f f r ----

int ffiThreeLoops1617(const Lig& f)
{
    // As in the other paths, the references are bound before the counts are known. A region that
    // is not in its list must not decide anything, so the count tests have to stay ahead of the
    // geometry that reads these references.
    const FRE_REGION &o0 = reg(f.O, 0), &o1 = reg(f.O, 1), &o2 = reg(f.O, 2), &t0 = reg(f.T, 0), &rb0 = reg(f.RB, 0);
    if (!(guard(f) && f.O->count == 3 && f.B->count == 0 && f.T->count == 1))
        return 0;
    // One loop lies on top and two below it. The lower two are not ordered against each other
    // here; the later test makes them start within two rows and differ in height by at most a
    // sixth of the glyph.
    if (!(o0.last_row < o1.first_row && o0.last_row < o2.first_row))
        return 0;
    if (!(f.LB->count == 0 && f.RB->count == 1 && rb0.last_row < o1.first_row && rb0.last_row < o2.first_row &&
          rb0.gravity_col > o0.gravity_col))
        return 0;
    if (!(t0.last_row < o0.last_row && o0.gravity_col < t0.gravity_col && t0.gravity_col < rb0.gravity_col))
        return 0;
    if (!(f.w >= f.h && within(o1.first_row - o2.first_row, 2) && within(height(o1) - height(o2), f.hl[3])))
        return 0;
    // A wing row of 0 means none was found. The crossbar must lie in the band between the upper
    // loop and the lower ones, ends included: a loop ending at row 12 over one starting at row 16
    // admits rows 12 to 16.
    if (!(f.swa() != 0 && o0.last_row <= f.swa() && f.swa() <= o1.first_row))
        return 0;
    return f.rightEdge() ? acceptFfi(f.s) : 0;
}

int ffiTopOverBottom1606(const Lig& f)
{
    const FRE_REGION &b0 = reg(f.B, 0), &t0 = reg(f.T, 0), &rb0 = reg(f.RB, 0);
    if (!(guard(f) && f.O->count == 0 && f.B->count == 1 && f.T->count == 1 && f.LB->count == 0 &&
          f.RB->count <= 2 && f.w >= f.h))
        return 0;
    // The single bottom bay has to span the middle of the glyph, from left of one third of the
    // width to right of two thirds, and a row at five sixths of the height must still be cut into
    // enough runs to show the separate stems.
    if (!(b0.mid_left < f.wl[7] && b0.mid_right > f.wl[15] && b0.single_bay != 0 && f.n(f.hl[19]) >= 4))
        return 0;
    if (!(b0.gravity_col >= t0.mid_right && t0.last_row < b0.first_row && rb0.last_start > t0.mid_right &&
          rb0.last_row < b0.last_row))
        return 0;
    // Here the band for the crossbar runs from the end of the top bay to the start of the bottom
    // bay, since this shape has no loops to bound it.
    if (!(f.swa() != 0 && t0.last_row <= f.swa() && f.swa() <= b0.first_row))
        return 0;
    return f.rightEdge() ? acceptFfi(f.s) : 0;
}

int ffiTwoBottomBays1103(const Lig& f)
{
    const FRE_REGION &b0 = reg(f.B, 0), &b1 = reg(f.B, 1), &st0 = reg(f.sT, 0);
    if (!(guard(f) && f.O->count == 0 && f.T->count == 0 && f.B->count == 2 && f.sT->count == 1 &&
          f.sB->count == 0 && f.w >= f.h))
        return 0;
    // The shallow top bay must end in the upper quarter, and the two bottom bays must lie on
    // either side of the middle column, one for each gap between three stems.
    if (!(st0.last_row < f.hl[5] && b0.gravity_col < f.wl[11] && f.wl[11] < b1.gravity_col && b1.first_row > f.hl[3]))
        return 0;
    if (!(f.rp.q3() >= f.wl[19] && f.rp.bot() >= f.wl[19] && f.s->prone_2 != 0))
        return 0;
    // Up to here f f i and f f r look alike; the right edge beside the second bay picks the last
    // letter.
    return iOrR(f, b1.first_row);
}

int ffiLoops1118(const Lig& f)
{
    if (!guard(f))
        return 0;
    const FRE_REGION &b0 = reg(f.B, 0), &b1 = reg(f.B, 1), &o0 = reg(f.O, 0), &o1 = reg(f.O, 1), &o2 = reg(f.O, 2);
    // 1. a loop or a top bay over two bottom bays
    if (f.B->count == 2) {
        // x is the opening under the first hook, either closed as a loop or open as a top bay. It
        // stays null when both or neither are present, and the test below checks that before
        // reading it.
        const FRE_REGION* x = nullptr;
        if (f.O->count == 1 && f.T->count == 0)
            x = &o0;
        else if (f.O->count == 0 && f.T->count == 1)
            x = &reg(f.T, 0);
        // Both forms of x share one set of rules, and the width may fall one column short of the
        // height. A miss falls through, but the later shapes ask for one bottom bay or none, so
        // with two bays the answer is then 0.
        if (x && x->gravity_col < f.wl[11] && b0.first_row > x->last_row && b1.first_row > x->last_row &&
            f.sB->count == 0 && f.RB->count < 2 && f.w >= f.h - 1 && b0.gravity_col < f.wl[11] &&
            f.wl[11] < b1.gravity_col && b1.first_row > f.hl[3] && f.rp.q3() >= f.wl[19] &&
            f.rp.bot() >= f.wl[19] && f.s->prone_2 != 0)
            return iOrR(f, b1.first_row);
    }
    const FRE_REGION& rbz = lastReg(f.RB);
    const int swa = f.swa();
    // 2. three loops
    if (f.O->count == 3) {
        // The layout is that of ffiThreeLoops1617, but without a top bay and with a second right
        // bay allowed. The last right bay is the one measured, and it must end above both lower
        // loops.
        if (!(f.B->count == 0 && f.T->count == 0 && o0.last_row < o1.first_row && o0.last_row < o2.first_row &&
              f.LB->count == 0 && (f.RB->count == 1 || f.RB->count == 2) && rbz.last_row < o1.first_row &&
              rbz.last_row < o2.first_row && rbz.gravity_col > o0.gravity_col && f.w >= f.h &&
              within(o1.first_row - o2.first_row, 2) && within(height(o1) - height(o2), f.hl[3]) && swa != 0 &&
              o0.last_row <= swa && swa <= o1.first_row && f.rightEdge()))
            return 0;
        return acceptFfi(f.s);
    }
    // 3. two loops over a bottom bay
    if (f.O->count == 2) {
        // One of the two gaps between the stems is closed into a loop and the other is still open
        // at the foot, so a loop and a bay take the place of the two lower loops.
        if (!(f.B->count == 1 && f.T->count == 0 && o0.last_row < b0.first_row && o0.last_row < o1.first_row &&
              f.LB->count == 0))
            return 0;
        const FRE_REGION& rb0 = reg(f.RB, 0);
        const bool wingBetween = swa != 0 && o0.last_row <= swa && swa <= b0.first_row;
        if (f.RB->count == 1 && rb0.kind == 4 && rb0.last_row < b0.first_row && rb0.last_row < o1.first_row &&
            rb0.gravity_col > o0.gravity_col && f.w >= f.h && within(b0.first_row - o1.first_row, 2) &&
            within(height(b0) - height(o1), f.hl[3]) && wingBetween && f.rightEdge())
            return acceptFfi(f.s);
        // A miss above is not final. This second test drops the demand for kind 4, allows two
        // right bays, and accepts the left edge as proof of the crossbar when no wing row lies in
        // the band.
        if (!((f.RB->count == 1 || f.RB->count == 2) && rbz.last_row < o1.first_row && rbz.last_row < b0.first_row &&
              rbz.gravity_col > o0.gravity_col && f.w >= f.h && within(b0.first_row - o1.first_row, 2) &&
              within(height(o1) - height(b0), f.hl[3])))
            return 0;
        // The left edge must step out just below the upper loop and come back at the lower one.
        // Left edges of 10, 7 and 9 pass: the step out is 3, at least 2, and the way back is 2,
        // more than 1.
        const bool crossbarLeft = f.L(o0.last_row - 1) - f.L(o0.last_row + 1) >= 2 &&
                                  f.L(o1.first_row + 1) - f.L(o0.last_row + 1) > 1;
        if (!(wingBetween || crossbarLeft))
            return 0;
        return f.rightEdge() ? acceptFfi(f.s) : 0;
    }
    return 0;
}

int ffiKern(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION& b0 = reg(f.B, 0);
    // The last letter stands apart here, so two black parts are wanted instead of the one that
    // guard asks for. The single bottom bay belongs to the left half and starts in the upper half.
    if (!(s->black_parts->count == 2 && s->blank_bands[0] == 0 && f.B->count == 1 && b0.gravity_col < f.wl[11] &&
          b0.first_row < f.hl[11]))
        return 0;
    const FRE_BLACK_PART& i = partByArea(s->black_parts, 0);
    // The chosen part must be a tall stem on the right: left edge past two thirds of the width,
    // top between 1/6 and 5/12 of the height, and longer than half. For h = 48 its top lies
    // between rows 8 and 20 and it spans more than 24 rows.
    if (!(i.left_col > f.wl[15] && f.hl[3] < i.top_row && i.top_row < f.hl[9] && i.bottom_row - i.top_row > f.hl[11]))
        return 0;
    // The opening under the f's hook is looked for as a loop, then a deep top bay, then a shallow
    // one. If none fits, x stays null and the path ends before it is read.
    const FRE_REGION* x = nullptr;
    if (f.O->count == 1)
        x = &reg(f.O, 0);
    else if (f.O->count == 0 && f.T->count == 1)
        x = &reg(f.T, 0);
    else if (f.O->count == 0 && f.T->count == 0 && f.sT->count == 1)
        x = &reg(f.sT, 0);
    if (!x || !(x->last_row < b0.first_row && x->gravity_col < f.wl[11]))
        return 0;
    // 4. first route: a right jump above the bay and an even black width
    if (f.rj.n() > 0 && f.rj.row(1) < 0 && std::abs(f.rj.row(1)) < b0.first_row) {
        // The jump row is negative, so j is at least 1 and row j - 1 exists. The width just above
        // the jump must nearly match the width in the middle, and the middle may exceed the foot
        // by at most a twelfth of the width.
        const int j = std::abs(f.rj.row(1));
        const int midExtent = f.rp.mid() - f.L(f.hl[13]);
        if (std::abs((f.Rb(j - 1) - f.L(j - 1)) - midExtent) < f.hl[3] &&
            (f.rp.mid() - f.lp.mid()) - (f.Rb(f.hl[19]) - f.L(f.hl[19])) <= f.wl[1])
            return acceptFfi(f.s);
    }
    // 5. second route: the crossbar's runs between two right jumps
    if (!(f.rj.n() == 2 && f.rj.row(1) < 0 && f.rj.row(2) >= 1 && b0.first_row <= std::abs(f.rj.row(1))))
        return 0;
    // a and b are the rows just below the two jumps. Requiring a < row(2) puts a above b, and b
    // must still lie above the middle of the bay.
    const int a = std::abs(f.rj.row(1)) + 1, b = f.rj.row(2) + 1;
    if (!(f.rj.row(2) < f.hl[11] && a < f.rj.row(2) && f.n(a) == 3 && b < b0.mid_row && f.n(b) == 4))
        return 0;
    // The first run at b must lie strictly inside the first run at a. A run from column 4 to 24 at
    // a and from 10 to 15 at b passes, the broad crossbar giving way to a stem below it.
    if (!(f.s1(b) > f.s1(a) && f.s1(b) > b0.mid_left && f.s1(a) + f.l1(a) > f.s1(b) + f.l1(b) &&
          b0.mid_right > f.s1(b) + f.l1(b) && f.s2(b) > f.s2(a) && f.s2(b) > f.s2(b0.mid_row)))
        return 0;
    return acceptFfi(f.s);
}

int ffiNotch1603(const Lig& f)
{
    const FRE_REGION &b0 = reg(f.B, 0), &b1 = reg(f.B, 1), &st0 = reg(f.sT, 0), &rb0 = reg(f.RB, 0);
    if (!(guard(f) && f.O->count == 0 && f.T->count == 0 && f.B->count == 2 && f.sT->count == 1 &&
          f.sB->count == 0 && f.w >= f.h && st0.last_row < f.hl[5] && b0.gravity_col < f.wl[11] &&
          f.wl[11] < b1.gravity_col && f.rp.q3() >= f.wl[19] && f.rp.bot() >= f.wl[19]))
        return 0;
    // A kind 4 right bay above the second bottom bay settles it. Otherwise the notch may show only
    // in the right profile, as exactly one turn with a negative sign, in the top 5/12 of the
    // height and above that bay.
    if (f.RB->count == 1 && rb0.kind == 4 && b1.first_row > rb0.last_row)
        return acceptFfi(f.s);
    const int t = f.rt1();
    if (f.rp.n() == 1 && t < 0 && std::abs(t) < f.hl[9] && std::abs(t) < b1.first_row)
        return acceptFfi(f.s);
    return 0;
}

// ---- f r ----

// The right bays of f r (the f's hook and the r's arm) over the region X
// below them (the bottom bay, or the loop the arm closes).
bool frRightBays(const Lig& f, const FRE_REGION& x)
{
    const FRE_REGION &r0 = reg(f.RB, 0), &r1 = reg(f.RB, 1), &r2 = reg(f.RB, 2), &r3 = reg(f.RB, 3);
    // A kind 2 bay has to start below 5/24 of the height and end above the middle of X. For h = 48
    // and an X with its middle at row 30, a bay from row 12 to row 25 passes. Without any right
    // bay the answer is false.
    const int h524 = f.hl[4];
    switch (f.RB->count) {
    case 1:
        return (r0.kind == 4 && r0.last_row < x.first_row) ||
               (r0.kind == 2 && r0.first_row > h524 && r0.last_row < x.mid_row);
    case 2:
        return r0.kind == 4 && r1.kind == 2 && r0.last_row < r1.first_row && r1.first_row > h524 &&
               r1.last_row < x.mid_row;
    case 3:
    case 4: {
        // The first two bays obey the rules of the two-bay case; the rest may add a kind 2 bay
        // further right, a kind 4 bay level with the upper half of X, or both in that order.
        if (!(r0.kind == 4 && r1.kind == 2 && r0.last_row < r1.first_row && r1.first_row > h524 &&
              r1.last_row < x.mid_row))
            return false;
        if (f.RB->count == 4)
            return r2.kind == 2 && r3.kind == 4 && r2.gravity_col > r1.gravity_col && r2.first_row > h524 &&
                   r2.last_row < x.mid_row && x.first_row < r3.last_row && r3.last_row < x.mid_row;
        if (r2.kind == 2)
            return r2.gravity_col > r1.gravity_col && r2.first_row > h524 && r2.last_row < x.mid_row;
        return r2.kind == 4 && r2.gravity_col > x.gravity_col && x.first_row < r2.last_row && r2.last_row < x.mid_row;
    }
    default:
        return false;
    }
}

int frBottomBay(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &b0 = reg(f.B, 0), &rb0 = reg(f.RB, 0), &rb1 = reg(f.RB, 1);
    // The bay must have its middle in the lower half and be at least a sixth of the height tall,
    // so a small nick at the foot is not taken for the gap between the letters.
    if (!(guard(f) && f.O->count == 0 && f.LB->count == 0 && f.RB->count <= 4 && f.T->count == 0 &&
          f.B->count == 1 && b0.mid_row > f.hl[11] && height(b0) >= f.hl[3]))
        return 0;
    if (!frRightBays(f, b0))
        return 0;
    const int h524 = f.hl[4];
    // Either wing row can prove the crossbar. wing_row2 must lie strictly above the bay, while the
    // other may share its first row; both must be at or below 5/24 of the height.
    const bool wing = (s->wing_row2 != 0 && h524 <= s->wing_row2 && s->wing_row2 < b0.first_row) ||
                      (f.swa() != 0 && h524 <= f.swa() && f.swa() <= b0.first_row);
    // Without a wing row the crossbar can show as a pair of left jumps with opposite signs, less
    // than a sixth of the height apart. For h = 48 the limit is 8 rows, so jumps at 14 and -18
    // pass if both lie between the first right bay and the bottom bay.
    if (!wing && !(f.lj.n() >= 2 && f.lj.row(1) > 0 && f.lj.row(2) < 0 &&
                   std::abs(f.lj.row(2)) - f.lj.row(1) < f.hl[3] && rb0.last_row < f.lj.row(1) &&
                   std::abs(f.lj.row(2)) < b0.first_row))
        return 0;
    if (!(s->top_foot_left == 0 && s->top_right_col <= f.wl[19]))
        return 0;
    const int t = f.rt1();
    // The r's arm must reach at least a sixth of the width beyond the stem. It is measured just
    // below the first positive turn or, with three or more right bays, at the middle row of the
    // second one.
    const bool armByTurn =
        f.rp.n() > 0 && 0 < t && t < b0.first_row && f.Rb(t + 1) - f.Rb(b0.mid_row) >= f.wl[3];
    if (!armByTurn && !(f.RB->count >= 3 && f.Rb(rb1.mid_row) - f.Rb(b0.mid_row) >= f.wl[3]))
        return 0;
    if (!(f.rp.top() - b0.mid_left > 1))
        return 0;
    const int z = b0.last_row;
    // A first run that moves left on each of three successive rows near the end of the bay is
    // refused: starts of 12, 11 and 10 going down fail, while 12, 11 and 11 pass.
    if (f.s1(z - 1) < f.s1(z - 2) && f.s1(z - 3) > f.s1(z - 2))
        return 0;
    if (f.n(z - 3) > 3)
        return 0;
    // A lone kind 2 bay may not cut in behind the right edge found just above the bottom bay.
    if (f.RB->count == 1 && rb0.kind == 2 && !(f.Rb(rb0.mid_row) >= f.Rb(b0.first_row - 1)))
        return 0;
    return acceptCodes(f.s, kf, kr);
}

int frLoop(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION& o0 = reg(f.O, 0);
    // This is the form of f r whose gap is closed into a loop. It follows the bay form but takes
    // no substitutes: the crossbar needs a wing row and the arm needs a positive turn of the right
    // profile.
    if (!(guard(f) && f.O->count == 1 && o0.mid_row > f.hl[11] && height(o0) >= f.hl[3] && f.LB->count == 0 &&
          f.RB->count <= 4 && f.T->count == 0 && f.B->count == 0))
        return 0;
    if (!frRightBays(f, o0))
        return 0;
    const int h524 = f.hl[4];
    if (!((s->wing_row2 != 0 && h524 <= s->wing_row2 && s->wing_row2 < o0.first_row) ||
          (f.swa() != 0 && h524 <= f.swa() && f.swa() <= o0.first_row)))
        return 0;
    if (!(s->top_foot_left == 0 && s->top_right_col <= f.wl[19] && s->top_right_col - o0.mid_left >= 2))
        return 0;
    const int t = f.rt1();
    if (!(f.rp.n() >= 1 && 1 <= t && t < o0.first_row && f.Rb(t + 1) - f.Rb(o0.mid_row) >= f.wl[3]))
        return 0;
    const FRE_REGION& sb0 = reg(f.sB, 0);
    // A shallow bottom bay under the loop is tolerated only if the left profile moves outward
    // between its lower quarter and the foot. The count is tested first because sb0 may not exist.
    if (f.sB->count > 0 && o0.last_start < sb0.gravity_col && sb0.gravity_col < o0.mid_right &&
        !(f.lp.q3() > f.lp.bot()))
        return 0;
    return acceptCodes(f.s, kf, kr);
}

// ---- f l ----

int flCommonEnd(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    // Both f l shapes end here. Neither profile may turn, the feet may be at most a sixth of the
    // width, and the left edge at the top may not lie further left than a quarter of the way down,
    // where the f's hook has closed in on its stem.
    if (!(s->right_stroke == -1 && s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left <= f.wl[3] &&
          s->foot_right <= f.wl[3] && f.lp.n() == 0 && f.lp.top() >= f.lp.q1() && f.rp.n() == 0))
        return 0;
    return acceptCodes(f.s, kf, kl);
}

int flArch1102(const Lig& f)
{
    const FRE_REGION& b0 = reg(f.B, 0);
    if (!(guard(f) && f.O->count == 0 && f.B->count == 1 && b0.first_row < f.hl[5] && f.T->count == 0 &&
          f.LB->count == 0 && f.RB->count == 0))
        return 0;
    // The search for the crossbar starts an eighth of the height below the top of the bay, so the
    // arch itself is not met as a crossing.
    const int from = b0.first_row + f.hl[2];
    const int x = f.crossFirst(from, b0.mid_row);
    // A crossing inside the upper half of the bay needs a wing row at or below it. If the wing row
    // lies above the crossing, the path goes on to the second test; if there is none, it ends.
    if (b0.first_row < x && x < b0.mid_row) {
        if (f.swa() == 0)
            return 0;
        if (x <= f.swa())
            return flCommonEnd(f);
    }
    const int g = f.swa();
    // The second test uses the wing row itself. The first run there must begin more than one
    // column right of where it begins under the arch and also of the bay's left side: with both at
    // 10, a start of 12 passes and 11 does not.
    if (!(g != 0 && from < g && g < b0.mid_row && f.s1(g) - f.s1(from) > 1 && f.s1(g) - b0.mid_left > 1))
        return 0;
    return flCommonEnd(f);
}

int flLoop1109(const Lig& f)
{
    const FRE_REGION& o0 = reg(f.O, 0);
    if (!(guard(f) && f.O->count == 1 && o0.first_row < f.hl[5] && o0.last_row > f.hl[17] && f.T->count == 0 &&
          f.B->count == 0 && f.LB->count == 0 && f.RB->count == 0))
        return 0;
    // The closed form has no second test: the crossing must lie in the upper half of the loop and
    // the wing row at or below it.
    const int x = f.crossFirst(o0.first_row + f.hl[2], o0.mid_row);
    if (!(o0.first_row < x && x < o0.mid_row && f.swa() != 0 && x <= f.swa()))
        return 0;
    return flCommonEnd(f);
}

// ---- f t ----

int ftThreeRightBays1800(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &r0 = reg(f.RB, 0), &r1 = reg(f.RB, 1), &r2 = reg(f.RB, 2);
    if (!(guard(f) && f.O->count == 0 && f.LB->count == 0 && f.kinds({2, 4, 2}) && f.T->count == 0 &&
          f.B->count == 0 && f.sB->count == 0))
        return 0;
    // The third right bay lies within the lower half of the rows of the second but starts further
    // out. It must be compared by rows and columns both, as the list order alone does not say how
    // the two are nested.
    if (!(r0.last_row < r1.first_row && r1.first_row < f.hl[11] && r1.last_row < f.hl[18] &&
          r2.last_row < r1.last_row && r2.first_row > r1.mid_row && r2.last_start > r1.last_start))
        return 0;
    if (!(s->diff_sum_top_left < -1 && f.rp.bot() < f.wl[7] && f.rp.top() > r0.gravity_col && s->top_foot_left == 0 &&
          s->top_foot_right == 0 && s->foot_right == 0))
        return 0;
    // The row just below the first right bay is taken as the crossbar. It must reach further left
    // and further right than the middle rows of the bays above and below it, so it juts out on
    // both sides.
    const int a = f.L(r0.last_row + 1);
    if (!(f.L(r0.mid_row) > a && f.L(r1.mid_row) > a && f.Rb(r0.last_row + 1) > f.Rb(r0.mid_row) &&
          f.Rb(r0.last_row + 1) > f.Rb(r1.mid_row)))
        return 0;
    return acceptCodes(f.s, kf, kt);
}

int ftLoopOverBay(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &o0 = reg(f.O, 0), &b0 = reg(f.B, 0), &rb0 = reg(f.RB, 0);
    if (!(guard(f) && f.O->count == 1 && o0.first_row < f.hl[5] && o0.last_row < f.hl[11] && f.T->count == 0 &&
          f.B->count == 1 && b0.first_row < f.hl[11] && within(o0.gravity_col - b0.gravity_col, f.wl[3]) &&
          f.LB->count == 0 && f.RB->count <= 1))
        return 0;
    // A right bay is allowed only low down, below the middle of the bottom bay and right of its
    // centre, where the t's foot curls out.
    if (f.RB->count == 1 && !(rb0.kind == 2 && rb0.first_row > b0.mid_row && rb0.open_start > b0.gravity_col))
        return 0;
    // 2. the crossbar between the loop and the bay
    const int swa = f.swa(), swb = f.swb();
    auto between = [&](int r) { return o0.last_row <= r && r <= b0.first_row; };
    // Two wing rows in the band between loop and bay prove the crossbar at once. Failing that,
    // wing_row2 decides alone if it is set, and the rows are measured directly only when that is
    // missing as well.
    if (!(swa != 0 && swb != 0 && between(swa) && between(swb))) {
        if (s->wing_row2 != 0) {
            if (!(between(s->wing_row2) && within(s->wing_height_b + s->wing_row2 - b0.first_row, f.hl[1])))
                return 0;
        } else {
            // The middle row is rounded down: a loop ending at 18 and a bay starting at 23 give
            // 20. With a gap of one row m equals the loop's last row and the next test refuses it.
            const int m = o0.last_row + (b0.first_row - o0.last_row) / 2;
            // Measuring stands in for a missing wing row. When both were found but lie outside the
            // band, they count as evidence against the crossbar.
            if (swa != 0 && swb != 0)
                return 0;
            // The middle row must count one less than the rows through the loop and the bay, since
            // there the crossbar closes the gap between the letters. It must then also stick out
            // an eighth of the width on both sides.
            if (!(o0.last_row < m && m < f.h && f.n(o0.mid_row) == 3 && f.n(b0.mid_row) == 3 && f.n(m) == 2))
                return 0;
            const int w8 = f.wl[2];
            auto right = [&](int r) { return trailingWhite(s, r); };
            if (!(f.L(o0.mid_row) >= f.L(m) + w8 && f.L(b0.mid_row) >= f.L(m) + w8 &&
                  right(o0.mid_row) >= right(m) + w8 && right(b0.mid_row) >= right(m) + w8))
                return 0;
        }
    }
    if (!(s->top_foot_left == 0 && s->top_foot_right == 0))
        return 0;
    if (s->inner_foot[3] != 0 && !(s->inner_foot[3] <= 1 && b0.last_end > b0.mid_right))
        return 0;
    if (f.RB->count == 1)
        return acceptCodes(f.s, kf, kt);
    // The foot of the t shows as the right edge moving out at the bottom. A step of more than one
    // column is enough; a step of exactly one needs the bottom right column to lie an eighth of
    // the width out too.
    const int d = f.rp.bot() - f.rp.q3();
    if (d > 1 || (d > 0 && s->bottom_right_col - f.rp.q3() >= f.wl[2]))
        return acceptCodes(f.s, kf, kt);
    // The last sign accepted is a right jump in the bottom quarter larger than one column.
    if (f.rj.n() >= 1 && std::abs(f.rjz()) > f.hl[17] && f.rj.size(f.rj.n()) > 1)
        return acceptCodes(f.s, kf, kt);
    return 0;
}

// Tells which sets of right bays fit around the bottom bay. One or two may lie above it, between
// the hook and the crossbar, and a kind 2 bay below its middle and right of its centre is the curl
// of the t's foot.
bool ftRightBays(const Lig& f, const FRE_REGION& b0)
{
    const FRE_REGION &r0 = reg(f.RB, 0), &r1 = reg(f.RB, 1), &r2 = reg(f.RB, 2);
    switch (f.RB->count) {
    case 1:
        return (r0.kind == 4 && r0.last_row < b0.first_row && r0.mid_right >= b0.gravity_col) ||
               (r0.kind == 2 && r0.last_row < b0.first_row && r0.open_end > b0.gravity_col);
    case 2:
        return (r0.kind == 4 && r1.kind == 2 && r1.first_row > r0.last_row && r0.mid_right > b0.mid_left &&
                r1.last_row < b0.first_row && r1.open_end > b0.gravity_col) ||
               (r0.kind == 2 && r1.kind == 2 && r0.last_row < b0.first_row && r1.first_row > b0.mid_row &&
                r1.open_start > b0.gravity_col);
    case 3:
        return f.kinds({4, 2, 2}) && r1.first_row > r0.last_row && r0.open_end > b0.mid_left &&
               r1.last_row < b0.first_row && r1.open_end > b0.gravity_col && r2.first_row > b0.mid_row &&
               r2.open_start > b0.gravity_col;
    default:
        return false;
    }
}

int ftBottomBay(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &b0 = reg(f.B, 0), &rb0 = reg(f.RB, 0);
    // The bay must start below a quarter of the height and no lower than one row past the middle,
    // which leaves room for a crossbar above it.
    if (!(guard(f) && f.O->count == 0 && f.T->count == 0 && f.B->count == 1 && f.hl[5] < b0.first_row &&
          b0.first_row <= f.hl[11] + 1 && f.LB->count == 0 && f.RB->count >= 1 && f.RB->count <= 3 &&
          f.sT->count == 0 && f.sB->count == 0))
        return 0;
    if (!ftRightBays(f, b0))
        return 0;
    const int a = f.swa(), b = f.swb();
    // Every test from here on that fails ends in this fallback rather than in a plain 0. It
    // captures by reference and runs only when called, so it must not be reached before the right
    // bays have been checked.
    auto lastChance = [&] {
        if (!(strokes(s, -2, 2) && a != 0 && b0.first_row > a))
            return 0;
        // With one wing row only, the right edge there must stand out by more than one column
        // against both the first right bay and the bottom bay. The earlier a != 0 keeps row 0 from
        // being measured as the crossbar.
        if (b == 0 && !(rb0.kind == 2 && f.Rb(a) - f.Rb(rb0.last_row) > 1 && f.Rb(a) - f.Rb(b0.mid_row) > 1))
            return 0;
        if (!(f.rj.n() >= 1 && f.rj.row(1) < 0 && std::abs(f.rj.row(1)) < f.hl[5] &&
              b0.gravity_col < s->top_right_col))
            return 0;
        return rb0.open_end > s->top_right_col ? acceptCodes(f.s, kf, kt) : 0;
    };
    // 3. the wing rows, or the upper bar standing in for them
    const bool wings = a != 0 && b != 0 && b0.first_row >= a && b0.first_row >= b;
    // The bar must cover at least 11/12 of the width, lie between 1/3 and 5/8 of the height, and
    // end within a twelfth of the height of the bay's start. For h = 48 that is after row 16, up
    // to row 30, and within 4 rows of the bay.
    const bool upperBar = s->upper_hbar != 0 && s->upper_hbar_width >= f.wl[21] && s->upper_hbar_first > f.hl[7] &&
                          s->upper_hbar_last <= f.hl[14] && within(s->upper_hbar_last - b0.first_row, f.hl[1]) &&
                          s->diff_sum_top_left <= -f.hl[2];
    if (!wings && !upperBar)
        return lastChance();
    // 4. the crossbar on the right
    const int c = f.wl[2];
    const int turns = f.rp.n();
    // The top must reach an eighth of the width past the bay's left side. A shorter top is excused
    // only when the first turn lies above a middle bar and its size still leaves the edge beyond
    // that column.
    if (f.rp.top() < b0.mid_left + c &&
        !(turns > 0 && s->middle_hbar != 0 && f.rt1() < s->middle_hbar_first &&
          b0.mid_left + c < (f.w - 1) - f.rp.size(1)))
        return lastChance();
    const bool hasT = turns > 0;
    // Without a turn t is 0, which would pass as a row above the bay, so each use of t below is
    // paired with hasT.
    const int t = hasT ? std::abs(f.rt1()) : 0;
    const bool abNonZero = a != 0 && b != 0;
    const bool highArm = rb0.kind == 2 && rb0.first_row < f.hl[5] && b0.first_row > rb0.last_row;
    // There are four ways to place the crossbar: its upper limit comes from the first turn or the
    // end of a high kind 2 bay, its own row from the two wing rows or the upper bar. The crossbar
    // may not lie above the limit.
    const bool crossbar = (hasT && t < b0.first_row && abNonZero && t <= a && t <= b) ||
                          (highArm && abNonZero && a >= rb0.last_row && rb0.last_row <= b) ||
                          (hasT && t < b0.first_row && s->upper_hbar != 0 && t <= s->upper_hbar_first) ||
                          (highArm && s->upper_hbar != 0 && s->upper_hbar_first >= rb0.last_row);
    if (!crossbar)
        return lastChance();
    // 5.
    const FRE_REGION& rbz = lastReg(f.RB);
    // What remains is the t's foot: the right edge runs out at the bottom, or the last right bay
    // lies below the middle of the bottom bay.
    if (s->top_foot_left == 0 && s->top_foot_right == 0 && s->inner_foot[3] == 0 &&
        (s->diff_sum_bottom_right >= f.wl[2] || (rbz.kind == 2 && rbz.first_row > b0.mid_row)))
        return acceptCodes(f.s, kf, kt);
    return lastChance();
}

int ftTopOverBottom(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &t0 = reg(f.T, 0), &b0 = reg(f.B, 0), &rb0 = reg(f.RB, 0);
    if (!(guard(f) && f.O->count == 0 && f.T->count == 1 && f.B->count == 1 && t0.last_row < b0.first_row &&
          f.LB->count == 0 && f.RB->count <= 1 && f.sT->count == 0 && f.sB->count == 0))
        return 0;
    // The two bays must meet around the crossbar and lie over each other, their centres at most a
    // sixth of the width apart.
    if (!(f.hl[5] <= t0.last_row && t0.last_row < f.hl[11] && b0.first_row < f.hl[11] &&
          within(t0.gravity_col - b0.gravity_col, f.wl[3])))
        return 0;
    if (f.RB->count == 1 && !(rb0.kind == 2 && rb0.first_row > b0.mid_row && rb0.open_start > b0.gravity_col))
        return 0;
    int y = 0;
    const int x = f.crossFirst(t0.first_row, t0.last_row, &y);
    auto between = [&](int r) { return r != 0 && t0.last_row <= r && r <= b0.first_row; };
    if (!(between(f.swa()) && between(f.swb())))
        return 0;
    // A narrow inner foot is forgiven when the rows of the top bay hold exactly one crossing: the
    // first is set and the second is still 0.
    if (s->inner_foot[0] < f.wl[1] && !(x > 0 && y == 0))
        return 0;
    // The right edge at the opening of the top bay may not pass the one at the foot, so the t has
    // to reach at least as far at the bottom as at the top.
    if (!(s->inner_foot[1] == 0 && s->inner_foot[3] == 0 && f.Rb(t0.open_row) <= f.rp.bot()))
        return 0;
    return acceptCodes(f.s, kf, kt);
}

// ---- f i ----

// The three right bays of f i: the f's hook, the crossbar's end and the
// notch under the i's dot; R bounds the wing row from below.
int fiThreeBays(const Lig& f, int R)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &r0 = reg(f.RB, 0), &r1 = reg(f.RB, 1), &r2 = reg(f.RB, 2);
    const int a = f.swa();
    // The rows must follow in order: both kind 4 bays end above the wing row, the wing row is no
    // lower than R, and the kind 2 bay starts below the other two.
    if (!(f.kinds({4, 4, 2}) && r0.last_row < r2.first_row && r2.first_row > r1.last_row && s->wing_row2 == 0 &&
          r0.last_row < a && r1.last_row < a && R >= a))
        return 0;
    // The right jumps have to fall in the same gap, the first no higher than the ends of the two
    // upper bays and the last no lower than the start of the third.
    if (!(f.rj.n() >= 1 && f.lp.n() == 0 && std::abs(f.rj.row(1)) >= r0.last_row &&
          std::abs(f.rj.row(1)) >= r1.last_row && std::abs(f.rjz()) <= r2.first_row))
        return 0;
    // Both letters need a foot of at least one column, and the two may differ by at most an eighth
    // of the width.
    if (!(s->foot_left >= 1 && s->foot_right >= 1 && s->top_foot_left == 0 && s->top_foot_right == 0 &&
          within(s->foot_left - s->foot_right, f.wl[2])))
        return 0;
    return acceptCodes(f.s, kf, ki);
}

int fi6800(const Lig& f)
{
    const FRE_REGION &r0 = reg(f.RB, 0), &r1 = reg(f.RB, 1), &r2 = reg(f.RB, 2), &lb0 = reg(f.LB, 0);
    if (!(guard(f) && f.O->count == 0 && f.LB->count == 1 && lb0.kind == 8 && f.kinds({4, 4, 2}) &&
          f.T->count == 0 && f.B->count == 0 && f.sB->count == 0))
        return 0;
    // The third right bay sits in the lower half of the second and further out, and the left bay
    // begins below the second one, so the feet are judged apart from the hook and the crossbar.
    if (!(r0.last_row < r1.first_row && r1.first_row < f.hl[11] && r1.last_row < f.hl[18] &&
          r2.last_row < r1.last_row && r2.first_row > r1.mid_row && r2.last_start > r1.last_end &&
          lb0.first_row > r1.last_row))
        return 0;
    if (!(strokes(f.s, -2, 2) && f.Rb(r0.last_row) > f.Rb(r1.first_row)))
        return 0;
    return acceptCodes(f.s, kf, ki);
}

int fiKern(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &r0 = reg(f.RB, 0), &r1 = reg(f.RB, 1);
    if (!(s->black_parts->count == 2 && s->blank_bands[0] == 0 && f.O->count == 0 && f.LB->count == 0))
        return 0;
    // The number of right bays picks the rule, and none at all is accepted too. With two bays the
    // upper may be of either kind, but after a kind 2 bay the lower one may run down to five
    // sixths of the height.
    bool bays = false;
    switch (f.RB->count) {
    case 0:
        bays = true;
        break;
    case 1:
        bays = r0.kind == 4 && r0.last_row < f.hl[7];
        break;
    case 2:
        bays = (r0.kind == 4 && r1.kind == 4 && r0.first_row < r1.first_row && r0.last_row < f.hl[11] &&
                r1.last_row < f.hl[11]) ||
               (r0.kind == 2 && r1.kind == 4 && r0.first_row < r1.first_row && r1.first_row < f.hl[11] &&
                r0.last_row < f.hl[11] && r1.last_row < f.hl[19]);
        break;
    default:
        break;
    }
    if (!bays)
        return 0;
    // The right profile must turn inward and back out in the upper half. Since rt2 is at least 1
    // and rt1 is negative, the rows t2 - 1 and t1 - 1 used below exist.
    if (!(f.T->count == 0 && f.sB->count == 0 && f.lp.n() == 0 && f.rp.n() >= 2 && f.rt1() < 0 && 1 <= f.rt2() &&
          f.rt2() < f.hl[11]))
        return 0;
    const int t1 = std::abs(f.rt1()), t2 = f.rt2();
    // 4. the f's crossbar below t2
    bool crossbar = f.swa() > t2 || (f.L(t2 - 1) - f.L(t2 + 1) > 1 && f.lp.mid() - f.L(t2 + 1) > 1);
    if (!crossbar) {
        const int x = f.crossFirst(t2 + 1, f.hl[15]);
        crossbar = t2 < x && x < f.hl[11];
    }
    if (!crossbar)
        return 0;
    const FRE_BLACK_PART& p = partByArea(s->black_parts, 0);
    const FRE_REGION& b0 = reg(f.B, 0);
    // 5. the i's stem reaching the foot beside a bayless f
    if (f.B->count == 0 && p.top_row >= t2 && p.top_row < f.hl[15] && p.bottom_row >= f.hl[21]) {
        const bool stemRight = (std::abs(f.L(f.hl[13]) - f.L(f.hl[19])) < f.hl[2] && p.left_col > f.wl[11]) ||
                               (s->left_stroke == 2 && p.left_col > f.wl[9]);
        if (stemRight && std::abs((f.Rb(t1 - 1) - f.L(t1 - 1)) - (f.rp.mid() - f.L(f.hl[13]))) < f.hl[3] &&
            (f.rp.mid() - f.lp.mid()) - (f.Rb(f.hl[19]) - f.L(f.hl[19])) <= f.wl[1]) {
            const int g = p.top_row;
            // lean is how far the first run starts to the right at the part's top compared with
            // the middle row. It is one of several signs, and the refusal below needs all of them
            // to be unfavourable at once.
            const int lean = f.s1(g) - f.s1(f.hl[11]);
            // For h = 48 and g = 16 both limits are 4: (24 - 16)/2 and hl[1]. With left_stroke 2,
            // no wing_row2 and no middle bar, a lean of 3 is refused and a lean of 4 accepted. The
            // refusal is final and does not go on to the tests for the dot.
            if (s->left_stroke != 2 || s->wing_row2 != 0 || s->middle_hbar != 0 || p.top_row >= f.hl[9] ||
                f.hl[1] < 2 || lean >= (f.hl[11] - g) / 2 || lean >= f.hl[1])
                return acceptCodes(f.s, kf, ki);
            return 0;
        }
    }
    if (f.B->count == 0) {
        if (!(f.RB->count == 2 && r1.kind == 4 && f.hl[7] < r1.first_row && r1.first_row < f.hl[15] &&
              r1.last_row > f.hl[17]))
            return 0;
        // From here on the chosen part is taken as the dot: it starts above the first turn, ends
        // before the gap between the letters begins, and lies to the right of that gap's centre.
        if (!(p.bottom_row < r1.first_row && p.top_row < t1 && p.left_col > r1.gravity_col && p.right_col > f.wl[19]))
            return 0;
        return acceptCodes(f.s, kf, ki);
    }
    if (f.B->count != 1)
        return 0;
    if (!(b0.single_bay == 0 && f.hl[7] < b0.first_row && b0.first_row < f.hl[15] && p.bottom_row < b0.first_row &&
          p.top_row < t1 && p.left_col > b0.gravity_col && p.right_col > f.wl[19]))
        return 0;
    // With neither a bar nor a slant at the top left there is little sign of the f's hook, so the
    // second part must also begin more than one column right of the bay's left side.
    if (s->top_hbar == 0 && s->diff_sum_top_left == 0) {
        const FRE_BLACK_PART& second = partByArea(s->black_parts, 1);
        if (!(s->diff_sum_bottom_left <= 1 && f.s1(second.top_row) - b0.mid_left > 1))
            return 0;
    }
    return acceptCodes(f.s, kf, ki);
}

int fi1700(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &r0 = reg(f.RB, 0), &r1 = reg(f.RB, 1);
    if (!(guard(f) && f.O->count == 0 && f.LB->count == 0 && (f.RB->count == 1 || f.RB->count == 2) &&
          f.T->count == 0 && f.B->count == 0))
        return 0;
    if (f.RB->count == 2 &&
        !(r0.kind == 4 && r1.kind == 2 && r0.last_row < r1.first_row && r1.first_row < f.hl[11]))
        return 0;
    if (f.RB->count == 1 && !(r0.kind == 2 && f.hl[5] < r0.first_row && r0.first_row < f.hl[11]))
        return 0;
    const FRE_REGION& rz = lastReg(f.RB);
    // With no bottom bay, the last right bay must run down past three quarters of the height; the
    // tests below measure against its first and middle rows.
    if (!(rz.last_row > f.hl[17]))
        return 0;
    // The bar along the top, hook and dot together, must be about as wide as the letters in the
    // middle, to within a sixth of the width.
    if (!(s->top_hbar != 0 && within(s->top_hbar_width - (f.rp.mid() - f.lp.mid()), f.wl[3])))
        return 0;
    if (!(f.Rb(rz.first_row) - f.Rb(rz.mid_row) <= 2))
        return 0;
    // When there is a wing row it settles the matter either way. The profile test below is for
    // glyphs without one.
    if (f.swa() != 0)
        return f.swa() >= f.hl[5] && f.swa() <= rz.first_row && f.lp.n() == 0 ? acceptCodes(f.s, kf, ki) : 0;
    if (!(f.rp.n() >= 2 && f.rt1() < 0 && f.rt2() >= 1 && rz.first_row >= f.rt2()))
        return 0;
    // The left edge just below the second turn is taken as the crossbar's end. It must lie left of
    // the edge at the first turn and at the top row: 3 against 6 and 5 passes.
    const int a = f.L(f.rt2() + 1);
    if (!(f.L(std::abs(f.rt1())) > a && f.L(0) > a && f.lp.bot() - f.lp.q3() <= 2))
        return 0;
    return acceptCodes(f.s, kf, ki);
}

int fiLoop(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &o0 = reg(f.O, 0), &r0 = reg(f.RB, 0), &r1 = reg(f.RB, 1);
    if (!(guard(f) && f.O->count == 1 && f.hl[7] < o0.first_row && o0.first_row < f.hl[15] &&
          o0.mid_right - o0.mid_left >= f.wl[2] && f.LB->count == 0 && f.RB->count <= 3 && f.T->count == 0 &&
          f.B->count == 0))
        return 0;
    const bool firstShape = (f.RB->count == 1 && (r0.kind == 4 || r0.kind == 2)) ||
                            (f.RB->count == 2 && r0.kind == 4 && r1.kind == 2 && r0.last_row < r1.first_row);
    // q means nothing when there are no right bays; firstShape is tested first and holds only with
    // one or two.
    const int q = lastReg(f.RB).last_row;
    if (firstShape && q < o0.first_row && f.swb() == 0) {
        const int a = f.swa();
        // The crossbar is proved by a wing row between the last right bay and the loop or, without
        // it, by left jumps of at least two columns with opposite signs, in the same region above
        // the loop.
        bool ok = (a != 0 && q <= a && a <= o0.first_row) ||
                  ((f.lj.n() == 2 || f.lj.n() == 3) && f.lj.row(1) >= 1 && f.lj.row(1) >= f.hl[5] &&
                   f.lj.row(2) < 0 && std::abs(f.lj.row(2)) <= o0.first_row && f.lj.size(1) >= 2 &&
                   f.lj.size(2) >= 2);
        // The notch under the dot must show as a negative and then a positive right jump above the
        // loop. The last comparison keeps the i's stem straight; a drop of more than 2 columns
        // would look like an r's arm.
        ok = ok && f.lp.n() == 0 && (f.rj.n() == 2 || f.rj.n() == 3) && f.rj.row(1) < 0 && f.rj.row(2) > 0 &&
             std::abs(f.rj.row(1)) >= r0.last_row && f.rj.row(2) <= o0.first_row &&
             s->top_right_col > o0.mid_right && f.Rb(o0.first_row - 1) - f.Rb(o0.mid_row) <= 2;
        if (ok)
            return acceptCodes(f.s, kf, ki);
    }
    // A failed first shape is not a refusal: the three-bay reading gets its turn, with the top of
    // the loop as the lowest row for the crossbar.
    return fiThreeBays(f, o0.first_row);
}

int fiBottomBay(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &b0 = reg(f.B, 0), &r0 = reg(f.RB, 0), &r1 = reg(f.RB, 1);
    if (!(guard(f) && f.O->count == 0 && f.LB->count == 0 && f.RB->count <= 3 && f.T->count == 0 &&
          f.B->count == 1 && b0.single_bay == 0 && f.hl[7] < b0.first_row && b0.first_row < f.hl[15]))
        return 0;
    const int z = b0.last_row - 1;
    // One row above the end of the bay the two stems must still be apart, and the last column of
    // the first run, start plus length minus 1, may not pass the bay's right side.
    if (!(f.n(z) == 3 && f.s1(z) + f.l1(z) - 1 <= b0.mid_right && f.sB->count == 0))
        return 0;
    const int R = b0.first_row;
    // The bays or turns under the hook must end above the bottom bay. Without a right bay, exactly
    // two turns of the right profile, negative and then positive, take their place.
    const bool shape =
        (f.RB->count == 1 && (r0.kind == 4 || r0.kind == 2) && r0.last_row < b0.first_row) ||
        (f.RB->count == 2 && r0.kind == 4 && r1.kind == 2 && r0.last_row < r1.first_row &&
         r1.last_row < b0.first_row) ||
        (f.RB->count == 0 && f.rp.n() == 2 && f.rt1() < 0 && 1 <= f.rt2() && f.rt2() < b0.first_row);
    if (!shape)
        return fiThreeBays(f, R);
    // the average widths over the f's top and over its crossbar
    int k = f.rp.n() > 0 && f.rt1() < 0 ? std::abs(f.rt1()) : 0;
    if (r0.kind == 4)
        k = r0.last_row;
    const int A = band(s, 0, k).average;
    const int C = band(s, r0.last_row, b0.first_row + 2).average;
    // The top and the crossbar zone may differ in average width by a sixth of the glyph at most,
    // and the right edge may fall back by no more than 2 columns beside the bay, as a stem does
    // and an arm does not.
    if (!(std::abs(A - C) <= f.wl[3] && f.Rb(b0.first_row - 1) - f.Rb(b0.mid_row) <= 2))
        return fiThreeBays(f, R);
    const int a = f.swa();
    if (a != 0) {
        const FRE_REGION& rz = lastReg(f.RB);
        // The wing row must lie below the hook: past the first turn when there are no right bays,
        // past a kind 4 bay, or at or past the end of a last bay of kind 2.
        if (!((f.RB->count == 0 && a > std::abs(f.rt1())) || (r0.kind == 4 && r0.last_row < a)) &&
            !(f.RB->count > 0 && rz.kind == 2 && rz.last_row <= a))
            return fiThreeBays(f, R);
        if (!(a <= b0.first_row && f.lp.n() == 0))
            return fiThreeBays(f, R);
        // This combination is refused outright, without trying the three-bay reading: a short hook
        // bay ending by 17/24 of the width, over a bottom bay that reaches beyond it, with an
        // upper bar above the bay.
        if (f.RB->count == 1 && r0.kind == 4 && r0.last_row < b0.first_row && r0.first_end <= f.wl[16] &&
            b0.mid_right > r0.first_end && b0.first_end >= r0.first_end && strokes(s, -1, 1) &&
            s->upper_hbar != 0 && s->upper_hbar_last <= b0.first_row)
            return 0;
        return acceptCodes(f.s, kf, ki);
    }
    // Without a wing row the left edge has to show the crossbar. It is probed just below the
    // second turn, just above the bay, and halfway between: for rows 20 and 27 the halfway row is
    // 23.
    if (f.rp.n() > 1 && f.rt1() < 0 && f.rt2() > 0) {
        const int r1row = std::abs(f.rt1()), r2row = f.rt2();
        if (f.L(r2row + 1) < f.L(r1row) && f.L(b0.mid_row) > f.L(r2row + 1))
            return acceptCodes(f.s, kf, ki);
        if (f.L(r1row) > f.L(b0.first_row - 1) && f.L(b0.mid_row) > f.L(b0.first_row - 1))
            return acceptCodes(f.s, kf, ki);
        const int m = (r2row + b0.first_row) / 2;
        if (m < f.h && f.L(r1row) > f.L(m) && f.L(b0.mid_row) > f.L(m))
            return acceptCodes(f.s, kf, ki);
        if (f.RB->count == 1 && r0.kind == 4 && r1row >= r0.last_row && s->diff_sum_top_left < -f.hl[2] &&
            strokes(s, -1, 1))
            return acceptCodes(f.s, kf, ki);
    }
    return fiThreeBays(f, R);
}

// ---- f f ----

int ffArch1102(const Lig& f)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &b0 = reg(f.B, 0), &rb0 = reg(f.RB, 0);
    if (!(guard(f) && f.O->count == 0 && f.T->count == 0 && f.B->count == 1 && b0.first_row <= f.hl[7] &&
          f.LB->count == 0 && f.RB->count <= 1 && (f.RB->count == 0 || rb0.kind == 4)))
        return 0;
    if (!(s->top_foot_left == 0 && f.lp.n() == 0 && f.rp.n() == 0))
        return 0;
    const int a = f.swa(), b = f.swb();
    // Both wing rows and the narrowest row of the bay must agree to within one row, as one
    // crossbar runs through both letters. Rows 18, 19 and 19 pass; 18 and 20 do not.
    if (!(a != 0 && b != 0 && within(a - b, 1) && within(a - b0.narrow_row, 1) && within(b - b0.narrow_row, 1)))
        return 0;
    if (!(s->diff_sum_top_left <= 0 && f.lp.bot() <= f.lp.q3() + 1))
        return 0;
    // The second f's hook must overhang on the right. Without a right bay to show it, one of the
    // two top right measures must reach a sixth of the width.
    if (f.RB->count == 0)
        return s->top_foot_right >= f.wl[3] || s->diff_sum_top_right >= f.wl[3] ? acceptCodes(f.s, kf, kf) : 0;
    if (b0.first_row < rb0.last_row && rb0.last_row < b0.narrow_row && rb0.gravity_col > b0.gravity_col)
        return acceptCodes(f.s, kf, kf);
    return 0;
}

// A top bay (first kind) or a loop (second kind) over a bottom bay.
int ffOverBottomBay(const Lig& f, bool loop)
{
    const FRE_CHAR_STATE* s = f.s;
    const FRE_REGION &t0 = reg(f.T, 0), &o0 = reg(f.O, 0), &b0 = reg(f.B, 0), &lb0 = reg(f.LB, 0),
                     &rb0 = reg(f.RB, 0);
    if (!guard(f))
        return 0;
    // u is the region under the first hook in either form, so the position rules below are written
    // once. The two count tests that follow make sure it exists before it is read.
    const FRE_REGION& u = loop ? o0 : t0;
    if (!loop && !(f.O->count == 0 && f.T->count == 1 && f.B->count == 1))
        return 0;
    if (loop && !(f.O->count == 1 && f.B->count == 1))
        return 0;
    if (!(u.last_row < b0.first_row && u.last_row < f.hl[11] && within(u.gravity_col - b0.gravity_col, f.wl[5]) &&
          b0.first_row < f.hl[13]))
        return 0;
    if (!(f.LB->count <= 1 &&
          (f.LB->count == 0 || (lb0.kind == 8 && lb0.first_row > b0.mid_row && lb0.gravity_col < b0.gravity_col))))
        return 0;
    if (!(f.RB->count <= 1 &&
          (f.RB->count == 0 || (rb0.kind == 4 && rb0.last_row < u.last_row && rb0.gravity_col > u.gravity_col))))
        return 0;
    // A loop may have a top bay as well, but only one that ends above the loop's middle and lies
    // between its left side and the right edge of the glyph there.
    if (loop && !(f.T->count <= 1 && (f.T->count == 0 || (t0.last_row < o0.mid_row && o0.mid_left < t0.gravity_col &&
                                                           t0.gravity_col < f.Rb(o0.mid_row)))))
        return 0;
    if (!(s->top_foot_left == 0 && f.lp.n() == 0 && f.rp.n() == 0))
        return 0;
    // 5. the shared crossbar; the top bay's last row reads 0 without one
    const int a = f.swa(), b = f.swb();
    // For a loop without a top bay the lower limit is 0, so the r != 0 test is what keeps a
    // missing wing row from passing as row 0.
    auto between = [&](int r) { return r != 0 && t0.last_row <= r && r <= b0.first_row; };
    if (!between(a))
        return 0;
    // A missing second wing row can be replaced by the last right jump if it lies within one row
    // of a and the right edge just above a is within a sixth of the width of the top's. a is not 0
    // here, so row a - 1 exists.
    if (!between(b) && !(f.rj.n() >= 2 && within(std::abs(f.rjz()) - a, 1) && within(f.rp.top() - f.Rb(a - 1), f.wl[3])))
        return 0;
    if (!(s->diff_sum_top_left <= 0 && f.lp.bot() <= f.lp.q3() + 1))
        return 0;
    const int e0 = f.rp.top(), w6 = f.wl[3];
    // The second hook must overhang by a sixth of the width twice: beside the upper region, and
    // then beside the bottom bay. A loop may be measured at its last row but one or at its middle.
    bool toStep9 = loop && e0 - f.Rb(o0.last_row - 1) >= w6;
    if (!toStep9 && e0 - f.Rb(u.mid_row) >= w6)
        toStep9 = true;
    if (toStep9 && e0 - f.Rb(b0.mid_row) >= w6)
        return acceptCodes(f.s, kf, kf);
    // The other way to accept needs no overhang at those rows: a top reaching 11/12 of the width
    // with a strong negative sum at the top right.
    if (e0 >= f.wl[21] && s->diff_sum_top_right <= -f.wl[2])
        return acceptCodes(f.s, kf, kf);
    return 0;
}

} // namespace

extern "C" {

int FRE_3char_ffi(FRE_CHAR_STATE* s)
{
    const Lig f(s);
    // Key -1 leads to the form with the last letter apart, which needs two black parts; the other
    // keys lead to paths that insist on one. An unlisted key answers 0 and leaves the state as it
    // was.
    switch (s->shape_key) {
    case 1617:
        return ffiThreeLoops1617(f);
    case 1606:
        return ffiTopOverBottom1606(f);
    case 1103:
        return ffiTwoBottomBays1103(f);
    case 1118:
    case 1618:
    case 1718:
        return ffiLoops1118(f);
    case -1:
        return ffiKern(f);
    case 1603:
        return ffiNotch1603(f);
    default:
        return 0;
    }
}

int FRE_2char_fr(FRE_CHAR_STATE* s)
{
    const Lig f(s);
    // Three of these keys are read by f t and f i as well, and two by f u, so a key only narrows
    // the choice. The tests inside each path must tell the letters apart, and loosening one can
    // claim another pair's glyphs.
    if (keyIn(s->shape_key, {1602, 1702, 1802, 1902}))
        return frBottomBay(f);
    if (keyIn(s->shape_key, {1610, 1710, 1810, 1910}))
        return frLoop(f);
    return 0;
}

int FRE_2char_fl(FRE_CHAR_STATE* s)
{
    const Lig f(s);
    // Key 1102 is also read by FRE_2char_ff. The f l path wants no right bay and no foot at the
    // top right, where f f looks for its second hook.
    if (s->shape_key == 1102)
        return flArch1102(f);
    if (s->shape_key == 1109)
        return flLoop1109(f);
    return 0;
}

int FRE_2char_ft(FRE_CHAR_STATE* s)
{
    const Lig f(s);
    switch (s->shape_key) {
    case 1800:
        return ftThreeRightBays1800(f);
    case 1113:
    case 1613:
        return ftLoopOverBay(f);
    case 1602:
    case 1702:
    case 1802:
        return ftBottomBay(f);
    // Key 1606 is shared with f f i and f f; this path differs from theirs in asking for no
    // shallow bays and in placing both bays around the centre of the crossbar.
    case 1106:
    case 1606:
        return ftTopOverBottom(f);
    default:
        return 0;
    }
}

int FRE_2char_fu(FRE_CHAR_STATE* s)
{
    if (!keyIn(s->shape_key, {1602, 1603, 1702, 1703}))
        return 0;
    const Lig f(s);
    const FRE_REGION &r0 = reg(f.RB, 0), &r1 = reg(f.RB, 1), &b0 = reg(f.B, 0), &b1 = reg(f.B, 1);
    if (!(guard(f) && f.O->count == 0 && f.LB->count == 0))
        return 0;
    // The last right bay must be of kind 2, with at most a kind 4 bay from the hook above it. rz
    // below is then that kind 2 bay in both cases.
    if (!((f.RB->count == 1 && r0.kind == 2) || (f.RB->count == 2 && r0.kind == 4 && r1.kind == 2)))
        return 0;
    const FRE_REGION& rz = lastReg(f.RB);
    if (!((f.B->count == 1 || f.B->count == 2) && f.T->count == 0 && f.hl[7] < b0.first_row &&
          b0.first_row < f.hl[15]))
        return 0;
    // The right bay and the bottom bay must be a matching pair: top, end and height each within a
    // sixth of the glyph's height, with the right one further out.
    if (!(within(height(rz) - height(b0), f.hl[3]) && rz.gravity_col > b0.gravity_col &&
          within(b0.first_row - rz.first_row, f.hl[3]) && within(rz.last_row - b0.last_row, f.hl[3])))
        return 0;
    // A second bottom bay, deep or shallow, is allowed only below the middle of the right bay. The
    // shallow one must also start right of that bay's centre.
    if (f.B->count == 2) {
        if (!(b1.first_row > rz.mid_row))
            return 0;
    } else {
        const FRE_REGION& sb0 = reg(f.sB, 0);
        if (!(f.sB->count <= 1 && (f.sB->count == 0 || (sb0.first_row > rz.mid_row && sb0.first_start > rz.gravity_col))))
            return 0;
    }
    const int t = f.rt1();
    // The f's top may reach no further than two thirds of the width, and the first turn must come
    // at or above the right bay, so the u stands clear to the right of the hook.
    if (!(f.rp.n() >= 1 && 1 <= t && t <= rz.first_row && f.rp.top() <= f.wl[15] && b0.mid_left < f.rp.top() &&
          s->top_foot_left == 0 && b0.gravity_col <= f.rp.top()))
        return 0;
    return acceptCodes(s, kf, ku);
}

int FRE_2char_fi(FRE_CHAR_STATE* s)
{
    const Lig f(s);
    // Each key leads to one path and its answer is final; only the loop and bottom bay paths have
    // a second reading, through fiThreeBays.
    switch (s->shape_key) {
    case 6800:
        return fi6800(f);
    case -1:
        return fiKern(f);
    case 1700:
        return fi1700(f);
    case 1610:
    case 1710:
    case 1810:
        return fiLoop(f);
    case 1602:
    case 1702:
    case 1802:
    case 2602:
        return fiBottomBay(f);
    default:
        return 0;
    }
}

int FRE_2char_ff(FRE_CHAR_STATE* s)
{
    const Lig f(s);
    const int key = s->shape_key;
    if (key == 1102)
        return ffArch1102(f);
    if (keyIn(key, {1106, 1606, 6106, 6606}))
        return ffOverBottomBay(f, false);
    // The flag tells the shared path to take a loop, not a top bay, as the region above the
    // crossbar. A key placed in the wrong list would fail the count tests there and answer 0.
    if (keyIn(key, {1113, 1115, 1613, 1615, 6115, 6615}))
        return ffOverBottomBay(f, true);
    // Two loops (x14) and two loops under a top bay (x18) have no bottom
    // bay to bound the shared crossbar from below: not read as f f.
    return 0;
}

} // extern "C"
