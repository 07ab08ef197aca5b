// Angle-shaped symbols: the less-than and greater-than signs and the double
// angle quotation marks « and ». The earlier classifier's stroke and corner
// discriminators ask the single arrows, its kerned-shape recogniser the
// double ones.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierShape.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t kLessThan = 60, kGreaterThan = 62, kLeftDouble = 171, kRightDouble = 187;


bool anyRegion(const Shape& f) { return f.nLP || f.nT || f.nB || f.nLB || f.nRB || f.nST || f.nSB; }

// Each step of a side may only go the ways the sign's edge goes: `outUp`
// says an outward step belongs above the middle row (else below it).
bool stepsFollow(const Steps& st, int middle, bool outUp)
{
    for (int i = 0; i < st.count(); ++i) {
        const int r = st.row(i);
        const bool outward = r > 0;
        const int row = std::abs(r);
        if (outward == outUp ? row >= middle : row <= middle)
            return false;
    }
    return true;
}

// Steps of the double marks: a side whose first and last steps go opposite
// ways must turn at the middle.
bool turnsAtMiddle(const Steps& st, int middle)
{
    if (st.count() <= 1)
        return true;
    const int first = st.row(0), last = lastStep(st);
    if ((first > 0) == (last > 0))
        return true;
    return std::abs(first) <= middle && std::abs(last) >= middle;
}

} // namespace

extern "C" {

int FRE_left_arrow(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const int W = f.w, H = f.h, last = W - 1;
    if (anyRegion(f) || f.footTL() > 0 || f.footBL() > 0 || f.SL.count() > 2 || f.SR.count() > 2)
        return 0;
    // The left edge juts out above the middle and draws in below it; the
    // right edge the reverse.
    if (!stepsFollow(f.SL, q.h2, true) || !stepsFollow(f.SR, q.h2, false))
        return 0;
    const int ll = f.leftLine(), rl = f.rightLine();
    const int pl2 = f.PL.edge(2), pr2 = f.PR.edge(2);
    if (charType(s) >= 2 && f.wingRow() == 0 && f.SR.count() == 0) {
        bool ok = true;
        if (f.SL.count() != 0 || ll != 4)
            ok = f.topL() >= q.w2 && f.botL() >= q.w2 && !(ll >= 1 && ll <= 3) && f.PL.edge(1) <= 2;
        if (ok && rl != -4)
            ok = pr2 <= q.w2 + q.w6;
        if (ok && q.h2 <= W && W <= q.h2 + q.h4 && last - f.topR() <= 2 && last - f.botR() <= 2)
            return accept(s, kLessThan, 32);
    }
    if (charType(s) == 2 && ll == 4 && H > 2 * W && f.SL.count() == 0 && f.SR.count() == 0 && f.topL() >= q.w2 &&
        f.botL() >= q.w2 && pl2 == 0 && pr2 <= q.w2 && f.topR() >= last - 1 && f.botR() >= last - 1)
        return accept(s, kLessThan, 32);
    if (W >= 11 && within(W - H, 2) && (ll == 4 || rl == -4) && f.topL() >= q.w3 + q.w12 &&
        (f.botL() >= q.w2 || (f.topL() >= q.w2 && f.botL() >= q.w3 + q.w12)) && pl2 < 2 && pr2 < q.w2 &&
        f.topR() >= last - 1 && f.botR() >= last - 1)
        return accept(s, kLessThan, 32);
    if (rl == -4 && ll == 4 && within(W - H, 1) && f.topR() >= last - 1 && f.botR() >= last - 1 &&
        f.topL() >= q.w2 && f.botL() >= q.w2 && pl2 <= 2 && pr2 <= q.w2)
        return accept(s, kLessThan, 32);
    return 0;
}

int FRE_right_arrow(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const int W = f.w, H = f.h, last = W - 1;
    if (anyRegion(f) || f.footTR() != 0 || f.footBR() != 0 || f.SL.count() > 2 || f.SR.count() > 2)
        return 0;
    if (!stepsFollow(f.SL, q.h2, false) || !stepsFollow(f.SR, q.h2, true))
        return 0;
    const int ll = f.leftLine(), rl = f.rightLine();
    const int pl2 = f.PL.edge(2), pr2 = f.PR.edge(2);
    if (charType(s) >= 2 && f.wingRow() == 0 && f.SL.count() == 0) {
        bool ok = true;
        if (f.SR.count() != 0 || rl != -5)
            ok = f.topR() <= q.w2 && f.botR() <= q.w2 && !(rl <= -1 && rl >= -3) && last - pr2 <= 1;
        if (ok && ll != 5)
            ok = pl2 >= q.w3;
        if (ok && q.h2 <= W && W <= q.h2 + q.h4 && f.topL() < 3 && f.botL() < 3)
            return accept(s, kGreaterThan, 32);
    }
    if (charType(s) == 2 && rl == -5 && H > 2 * W && f.SL.count() == 0 && f.SR.count() == 0 && f.topR() <= q.w2 &&
        f.botR() <= q.w2 && pr2 == last && pl2 >= q.w2 && f.topL() < 2 && f.botL() < 2)
        return accept(s, kGreaterThan, 32);
    if (rl == -5 && ll == 5 && within(W - H, 1) && f.topL() <= 1 && f.botL() <= 1 && f.topR() <= q.w2 &&
        f.botR() <= q.w2 && pl2 >= q.w3 + q.w12 && pr2 >= last - 1)
        return accept(s, kGreaterThan, 32);
    return 0;
}

} // extern "C"

namespace {

// What both double marks share: no loop, shallow or side bay; a through
// region without top or bottom bays; steps that turn at the middle; not
// taller than wide by more than four rows; no profile turn. `bays` then
// judges the pair of deep bays of its own side.
template <typename Bays>
int doubleMark(FRE_CHAR_STATE* s, const Shape& f, bool leftSide, Bays&& bays)
{
    const auto& q = f.q;
    const FRE_REGION& K = s->kern_regions[0];
    if (f.nLP || f.nST || f.nSB || f.nLB || f.nRB)
        return 0;
    if (s->kern_count == 1 && (f.nT || f.nB || K.single_bay))
        return 0;
    if (!turnsAtMiddle(f.SL, q.h2) || !turnsAtMiddle(f.SR, q.h2))
        return 0;
    if (f.w < f.h - 4)
        return 0;
    if (leftSide ? (f.leftLine() != 4 || f.footTL() != 0 || f.footBL() != 0)
                 : (f.rightLine() != -5 || f.footTR() != 0 || f.footBR() != 0))
        return 0;
    if (f.PL.jumps() != 0 || f.PR.jumps() != 0)
        return 0;
    if (f.nT == 1) {
        if (!(f.nB == 1 && f.T.last_row <= q.h2 + q.h6 && f.B.first_row >= q.h3 && f.B.first_row > f.T.last_row &&
              bays(f.T, f.B)))
            return 0;
    } else if (f.nT == 0) {
        if (!(f.nB == 0 && s->kern_count == 1 && K.first_row < q.h6 && K.last_row > q.h2 + q.h3))
            return 0;
    } else {
        return 0;
    }
    return 1;
}

} // namespace

extern "C" {

int FRE_left_double_arrow(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const bool shape = doubleMark(s, f, true, [&](const FRE_REGION& T, const FRE_REGION& B) {
        return T.open_start >= q.w3 && T.open_end >= q.w2 + q.w6 && B.open_start >= q.w3 &&
               B.open_end >= q.w2 + q.w12 && T.last_start >= q.w3 && B.first_start >= q.w3;
    });
    if (!shape || (f.w - 1) - f.topR() > 2 || f.botR() < q.w2 + q.w6 || f.topL() < q.w6 || f.botL() < q.w524)
        return 0;
    return accept(s, kLeftDouble, 32);
}

int FRE_right_double_arrow(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const int twoThirds = q.w2 + q.w6;
    const bool shape = doubleMark(s, f, false, [&](const FRE_REGION& T, const FRE_REGION& B) {
        return T.open_end <= twoThirds && T.open_start <= q.w3 + q.w12 && B.open_end <= twoThirds &&
               B.open_start <= q.w3 && T.last_end <= twoThirds && B.first_end <= twoThirds;
    });
    const int reach = (f.w - 1) - q.w524;
    if (!shape || f.topL() > q.w3 || f.botL() > 2 || f.topR() > reach || f.botR() > reach)
        return 0;
    return accept(s, kRightDouble, 32);
}

} // extern "C"
