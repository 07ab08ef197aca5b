// The 6/8/9 decider for two loops one over the other: the margins at the
// loops' middles and between them tell a 6 with a closed hook, an 8 or a 9.
// Accepts with flag 32.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierShape.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t kSign = 32;
constexpr int kPrinted = 4; // the character type the decider leaves alone

// Width of black run k (from 0) of row r; 0 when the row has no such run.
int blackRun(const FRE_CHAR_STATE* s, int r, int k)
{
    const Rows g{s};
    if (k + 1 >= g.runs(r))
        return 0;
    return g.start(r, k + 1) - (g.start(r, k) + g.length(r, k));
}

} // namespace

extern "C" {

int FRE_689(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Shape f(s);
    if (!(f.nLP == 2 && charType(s) != kPrinted && f.nT == 0 && f.nB == 0 && f.nST == 0 && f.nSB == 0 &&
          f.nLB == 0 && f.nRB == 0 && f.SL.count() == 0 && f.footTL() <= 0 && f.footTR() <= 0 && f.footBL() <= 0 &&
          f.footBR() <= 0))
        return 0;
    // the outer rows keep clear of both box edges
    const int w16 = s->width_ladder[3];
    for (int r : {0, 1, f.h - 1, f.h - 2})
        if (lead(s, r) < w16 || trail(s, r) < w16)
            return 0;
    const FRE_REGION &L0 = f.LP, &L1 = f.LP2;
    const int m = (L0.last_row + L1.first_row) / 2;
    const int a = lead(s, L0.mid_row), a2 = trail(s, L0.mid_row);
    const int b = lead(s, m), b2 = trail(s, m);
    const int c = lead(s, L1.mid_row), c2 = trail(s, L1.mid_row);
    if (f.SR.count() == 1) {
        // a 6 whose upper loop is a closed hook
        const int r1 = f.SR.row(0);
        if (!(r1 < 0 && L0.first_row <= std::abs(r1) && std::abs(r1) < L0.last_row))
            return 0;
        if (L0.last_row > f.q.h3 || a < b || b > c)
            return 0;
        const int w1 = blackRun(s, L0.last_row, 0), w2 = blackRun(s, L0.last_row, 1);
        if ((w2 == 1 && w1 > 2) || (w2 == 2 && w1 > 3) || (w2 > 2 && 2 * w2 <= w1 + 1))
            return accept(s, '6', kSign);
        return 0;
    }
    if (f.SR.count() > 0 || a >= b)
        return 0;
    if (b > c)
        return a2 < b2 && b2 > c2 && a >= c && a2 >= c2 ? accept(s, '8', kSign) : 0;
    return a2 >= b2 && b2 <= c2 && a < c ? accept(s, '9', kSign) : 0;
}

} // extern "C"
