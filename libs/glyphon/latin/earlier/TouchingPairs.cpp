// Two small letters that touch in one image: t+o, r+o (or r+e), o+r and
// o+o. Each writes both codes over the shared box (count 2, flag 4).
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/earlier/Earlier.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr int kXHeight = 2; // the character type of a small letter

bool smallLetter(const FRE_CHAR_STATE* s) { return s->char_type == kXHeight; }

// Row r holds one black run ending at or left of column c.
bool oneRunEndingBy(const FRE_CHAR_STATE* s, int r, int c)
{
    // Two white runs, the left and right margins, enclose exactly one black stretch.
    return runCount(s, r) == 2 && fre::RightmostBk(s, r) <= c;
}

} // namespace

extern "C" {

// t+o: a deep top bay in the left half, closed below, with the loop wholly to its right. If the
// bay starts right of its middle column, the top two rows must hold a single stroke that ends by
// that column, or the pair is refused.
int FRE_2char_to(FRE_CHAR_STATE* s)
{
    if (!smallLetter(s))
        return 0;
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &L = f.LP;
    // The last two width tests want at least two columns free right of the ink at the top and
    // bottom, as a round o leaves them.
    if (!(f.nB == 0 && f.nT == 1 && f.nLP == 1 && f.nLB == 0 && f.nRB == 0 && f.SL.count() == 0 && f.SR.count() == 0 &&
          f.footTL() == 0 && f.footBL() == 0 && f.footTR() == 0 && f.footBR() == 0 && f.nST == 0 && f.nSB == 1 &&
          (f.leftLine() == 1 || f.leftLine() == 4) && f.leftWingRow() == 0 && T.single_bay == 0 &&
          L.mid_left > T.mid_right && T.last_row > q.h2 + q.h6 && L.last_row > q.h2 + q.h6 && L.first_row <= q.h3 &&
          T.mid_right < q.w2 && (f.w - 1) - f.topR() >= 2 && (f.w - 1) - f.botR() >= 2))
        return 0;
    // A bay that starts right of its middle: the t's cross bar must stand alone.
    if (T.first_start > T.mid_left + 1 && !(oneRunEndingBy(s, 0, T.mid_left) && oneRunEndingBy(s, 1, T.mid_left)))
        return 0;
    return acceptPair(s, 't', 'o');
}

// Two routes. With a top bay between the letters the second can be o or e; without one it is taken
// as o, under stricter tests on the loop's place and the right side.
int FRE_2char_ro(FRE_CHAR_STATE* s)
{
    if (!smallLetter(s))
        return 0;
    const Shape f(s);
    // The e shows as a dent in the right profile: edges 30, 27 and 29 give e, while 30, 31 and 30
    // give o.
    const auto& q = f.q;
    const auto &T = f.T, &B = f.B, &L = f.LP;
    const int e1 = f.PR.edge(1), e2 = f.PR.edge(2), e3 = f.PR.edge(3);
    if (f.nLP == 1 && f.nT == 1 && f.nB == 1 && f.nLB == 0 && f.nRB == 0 && f.SL.count() == 0 && f.SR.count() == 0 &&
        B.mid_right < L.mid_left && T.last_start >= B.mid_right && T.last_end <= L.mid_left && T.last_row <= q.h3 &&
        B.first_row <= q.h3 && L.first_row <= q.h3 && f.footTR() == 0 && f.footBR() == 0 &&
        B.last_end - B.mid_right > 1 &&
        !(e2 - f.botR() < 2 && e3 - f.botR() < 2 && (e2 <= f.botR() || f.topR() < L.mid_right)))
        return acceptPair(s, 'r', e1 > e2 && e3 > e2 ? 'e' : 'o');
    // A shape with a top bay that failed the first route ends here; the second one is for a closed
    // top.
    if (f.nT != 0)
        return 0;
    // One past the last black column in the two lowest rows. Together with the bottom right corner
    // they show whether the right side runs straight down: with edge 2 at 30, a last black column
    // of 28 gives 29, too close for a round o, and 27 gives 28, far enough.
    const int c2 = fre::RightmostBk(s, f.h - 2) + 1, c1 = fre::RightmostBk(s, f.h - 1) + 1;
    if (f.nB == 1 && f.nLP == 1 && B.mid_right < L.mid_left && B.first_row <= q.h3 && L.first_row <= q.h3 &&
        L.last_row > q.h2 + q.h6 && f.footTR() == 0 && f.footBR() == 0 && f.nRB == 0 && f.SR.count() == 0 &&
        f.topR() < e2 && !(e2 - f.botR() < 2 && (e2 - c2 < 2 || e2 - c1 < 2)) && B.last_end - B.mid_right >= 2 &&
        f.PL.edge(2) > f.botL() && B.mid_right < q.w2 && L.mid_left > q.w2)
        return acceptPair(s, 'r', 'o');
    return 0;
}

// o+r: the loop lies left of the bottom bay and is at least q.w4 wide. The right side must have
// exactly one jump, with a negative row and no lower than the bottom bay's first row, where the
// r's arm ends.
int FRE_2char_or(FRE_CHAR_STATE* s)
{
    if (!smallLetter(s))
        return 0;
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &B = f.B, &L = f.LP;
    if (f.nLP == 1 && f.nT == 1 && f.nB == 1 && f.nLB == 0 && f.nRB == 0 && f.SL.count() == 0 && f.SR.count() == 1 &&
        L.mid_right < B.mid_left && L.first_row < q.h3 && L.last_row > q.h2 + q.h6 &&
        L.mid_right - L.mid_left + 1 >= q.w4 && B.first_row < q.h3 && T.last_row <= q.h3 &&
        T.last_start >= L.mid_right && T.last_end <= B.mid_left && f.footTL() == 0 && f.footBL() == 0 &&
        f.topL() >= L.mid_left - 1 && f.botL() >= L.mid_left - 1 && B.mid_left - B.last_start >= q.w8 &&
        (f.footBR() >= q.w8 || f.botR() - f.PR.edge(3) >= 2) && f.SR.row(0) < 0 &&
        std::abs(f.SR.row(0)) <= B.first_row)
        return acceptPair(s, 'o', 'r');
    return 0;
}

int FRE_2char_oo(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &B = f.B;
    // The top bay must end above the first row of the bottom bay, which leaves ink between them
    // where the two loops touch.
    if (!(f.nLP == 2 && f.nST == 0 && f.nSB == 0 && f.SL.count() == 0 && f.SR.count() == 0 && f.PL.jumps() == 0 &&
          f.PR.jumps() == 0 && f.nLB == 0 && f.nRB == 0 && smallLetter(s) && f.nT == 1 && f.nB == 1 &&
          T.last_row < B.first_row))
        return 0;
    // P the left loop; equal centres take the second loop as the left one.
    const bool firstLeft = f.LP.gravity_col < f.LP2.gravity_col;
    // The loops can come in either order, so they are sorted by centre column before the tests
    // that need a left and a right one.
    const FRE_REGION& P = firstLeft ? f.LP : f.LP2;
    const FRE_REGION& Q = firstLeft ? f.LP2 : f.LP;
    auto w = [](const FRE_REGION& r) { return r.mid_right - r.mid_left; };
    // Both bays must reach into the rows of both loops, narrow towards the touching point and have
    // their centres between the loops, at most two columns apart. The loops must be tall and
    // nearly equal: widths of 9 and 11 pass, 9 and 12 do not.
    if (!(T.last_row >= P.first_row && T.last_row >= Q.first_row && B.first_row <= P.last_row &&
          B.first_row <= Q.last_row && T.first_start < T.last_start && T.first_end > T.last_end &&
          B.last_start < B.first_start && B.last_end > B.first_end && P.mid_right < T.gravity_col &&
          T.gravity_col < Q.mid_left && P.mid_right < B.gravity_col && B.gravity_col < Q.mid_left &&
          std::abs(T.gravity_col - B.gravity_col) <= 2 && P.mid_right < Q.mid_left && P.first_row <= q.h4 &&
          P.last_row >= q.h2 + q.h4 && Q.first_row <= q.h4 && Q.last_row >= q.h2 + q.h4 &&
          std::abs(w(P) - w(Q)) <= 2))
        return 0;
    // Round corners: two white columns at least at both ends of the corner rows.
    for (int r : {0, 1, f.h - 2, f.h - 1})
        if (runCount(s, r) < 2 || lead(s, r) < 2 || trail(s, r) < 2)
            return 0;
    return acceptPair(s, 'o', 'o');
}

} // extern "C"
