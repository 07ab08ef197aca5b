// The discriminator of one loop from the top quarter to the bottom quarter
// with no bay beside it (D, o, O, 0, p, a, Q): capitals by the left edge,
// o and 0 by the slopes and the previous character.
#include "libs/glyphon/latin/earlier/LoopTerms.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

using namespace fre::earlier;

namespace {

constexpr uint16_t kD = 68, ko = 111, kO = 79, k0 = 48, kp = 112, ka = 97, kQ = 81;
constexpr int kDigitClass = 2;

int accept(FRE_CHAR_STATE* s, uint16_t c) { return exitCode(s, c, 32); }

int tallLoop(FRE_CHAR_STATE* s)
{
    const LoopTerms d(s);
    const auto& q = d.q;
    const FRE_REGION &L = d.L, &SB = d.k.SB, &ST = d.k.ST;
    const int t = d.t, b = d.b, ct = d.ct;
    const int tl = d.topL(), tr = d.topR(), bl = d.botL(), br = d.botR();

    // 1
    const int g = FRE_max_gap_ctr(s, L.mid_row, b - 1);
    FRE_super_fault(s);
    const int vb = FRE_v_bar(s, q.h2 - q.h8, q.h2 + q.h8);

    // 2: p. Any other character type with this right side would be
    // accepted without a character: it is refused instead.
    if (d.lines(-5, 1) && s->empty_bottom_right != 0)
        return ct == 2 ? accept(s, kp) : 0;
    // 3: a
    if (d.nSB() == 1)
        return SB.open_end >= q.w2 && SB.first_end > q.w2 ? accept(s, ka) : 0;
    // 4: capitals by the left edge
    if (ct == 5) {
        const bool upright = std::abs(d.lpC(1) - tl) <= 1 && std::abs(d.lpC(2) - tl) <= 1 &&
                             std::abs(d.lpC(3) - tl) <= 1 && std::abs(tl - bl) <= 1;
        if (upright) {
            if (d.leftLine() == 4 && d.lHead() == 0 && d.lFoot() == 0 && (tl >= L.mid_left || bl >= L.mid_left))
                return accept(s, kO);
            return accept(s, kD);
        }
        if (tl >= d.lpC(1) && d.lpC(1) >= d.lpC(2) && d.lpC(2) >= d.lpC(3) && d.lpC(3) >= bl)
            return accept(s, kD);
    }
    const int loopWidth = L.mid_right - L.mid_left + 1;
    const bool noShallow = d.nST() == 0 && d.nSB() == 0;
    // 5: D with a wide loop
    if (d.lines(-5, 1) && d.lsN() == 0 && d.rsN() == 0 && noShallow && d.headsFeetClear() && loopWidth > d.w512 &&
        t <= q.h4 && b >= d.h34 && tl < 3 && bl < 3 && tr < d.w34 && tr < L.mid_right && br < d.w34 &&
        br < L.mid_right && g == 3)
        return accept(s, kD);
    // 6, 7: a straight left side, arms on the left
    bool toSlopes = false;
    if (d.leftLine() == 1 || (d.leftLine() == 5 && d.lHead() >= 2 && d.lFoot() >= 2)) {
        if (d.rightLine() != -5) {
            toSlopes = true;
        } else if ((d.lHead() > 0 && d.lFoot() > 0) || d.lHead() >= 2 || d.lFoot() >= 2) {
            if (d.rHead() == 0 && d.rFoot() == 0 && noShallow)
                return accept(s, kD);
        }
    }
    if (!toSlopes && d.rightLine() == -5 && d.rHead() == 0 && d.rFoot() == 0 && d.lHead() > 1 && d.lFoot() > 1 &&
        d.lpC(1) <= d.lpC(2) && d.lpC(3) <= d.lpC(2) && tl < d.lpC(2) && bl < d.lpC(2) && loopWidth > d.w512 &&
        b - t + 1 >= d.h712 && (d.hLast - b) - t + 1 <= 2 && noShallow)
        return accept(s, kD);
    // 8: o and 0
    const int upR = d.upperRightSlope(), loR = d.lowerRightSlope(), upL = d.upperLeftSlope(),
              loL = d.lowerLeftSlope();
    if (!(loR > -q.w12 && (d.rFoot() != 0 || br > L.mid_right)) && upR >= q.w12 && loL >= q.w12 &&
        upL <= -q.w12 && s->prone_8 == 0 && s->prone_6 == 0 && s->prone_2 == 0 && s->prone_4 == 0 && vb == 2) {
        if (d.prevClass() != kDigitClass)
            return exitWith(s, ko, kO, 16);
        return accept(s, k0);
    }
    // 9: a right side bulging both ways
    if (loR <= -q.w8 && upR >= q.w8 && vb == 2 && (d.leftLine() == 1 || d.leftLine() == 2)) {
        if (d.nST() == 1 && ct == 2 && ST.open_end < L.gravity_col)
            return accept(s, kp);
        if (s->empty_bottom_right != 0)
            return accept(s, kp);
        if (d.nL() != 1 || !noShallow)
            return accept(s, kD);
        if (L.mid_row > d.h712 || L.mid_row < d.h512)
            return accept(s, kD);
        const int lq = d.lpC(2);
        if ((d.in(0) && d.lm(0) - lq < 2) || (d.in(d.h78) && d.lm(d.h78) - lq < 1))
            return accept(s, kD);
        const int rq = d.rpC(2);
        if ((d.in(0) && rq - d.lb(0) < 2) || (d.in(d.h78) && rq - d.lb(d.h78) <= 1))
            return accept(s, kD);
        return accept(s, ko);
    }
    // 10: Q under a tall blank stretch
    if (t > 2 && d.hLast - b >= 2 * t && (d.rsN() == 1 || d.rsN() == 2) && std::abs(d.rsR(1)) > b)
        return accept(s, kQ);
    // 11: o
    if (d.nL() == 1 && noShallow && d.oTest() && L.mid_right >= d.w1124)
        return accept(s, ko);
    return 0;
}

} // namespace

extern "C" int FRE_oD(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    return tallLoop(s);
}
