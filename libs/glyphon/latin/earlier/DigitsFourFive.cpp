// The digit verifiers for 4 and 5 that the both-sides bay discriminator
// asks: each needs its bays, steps and turns in place and is never trusted
// in the cut pass. Accepts with flag 32.
#include "libs/glyphon/latin/earlier/EarlierShape.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t kSign = 32;
constexpr int kUpRight = 2, kDownRight = 6; // bay openings (open_dir)

int hl(const FRE_CHAR_STATE* s, int i) { return s->height_ladder[i]; }
int wl(const FRE_CHAR_STATE* s, int i) { return s->width_ladder[i]; }
int stepRow(const Steps& st, int i) { return i >= 1 && i <= st.count() && i <= 8 ? st.row(i - 1) : 0; }
int stepSize(const Steps& st, int i) { return i >= 1 && i <= st.count() && i <= 8 ? st.size(i - 1) : 0; }
int turnRow(const Side& p, int i) { return i >= 1 && i <= p.jumps() && i <= 8 ? p.jumpRow(i - 1) : 0; }

} // namespace

extern "C" {

int FRE_4(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Shape f(s);
    const FRE_REGION& RB = f.RB;
    const int r1 = stepRow(f.SR, 1), l1 = turnRow(f.PL, 1);
    if (f.nST == 0 && f.nSB == 0 && f.nLB == 0 && !f.cutPass() && f.nRB == 1 && RB.kind == kUpRight &&
        RB.first_row < hl(s, 5) && RB.last_row >= hl(s, 15) && f.SR.count() == 1 && 1 <= r1 && r1 <= RB.first_row &&
        f.PL.jumps() == 1 && l1 < 0 && RB.last_row < std::abs(l1) && std::abs(l1) < hl(s, 19) && f.footBL() == 0 &&
        f.footBR() == 0 && RB.mid_right <= f.botL() && f.topR() < wl(s, 11) && f.rightLine() == -1 &&
        RB.mid_right > wl(s, 11))
        return accept(s, '4', kSign);
    return 0;
}

int FRE_5(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Shape f(s);
    const FRE_REGION &LB = f.LB, &RB = f.RB;
    if (!(f.nST == 0 && f.nSB == 0 && !f.cutPass() && f.footTL() <= 0 && f.footBR() <= 0))
        return 0;
    if (!(f.nLB == 1 && LB.kind == kDownRight && f.nRB == 1 && RB.kind == kUpRight))
        return 0;
    // the right bay is a notch of at most two rows under the top bar
    if (!(LB.last_row <= hl(s, 13) && RB.first_row > hl(s, 5) && RB.last_row < LB.first_row &&
          LB.mid_right > wl(s, 11) && RB.mid_right < wl(s, 11) && RB.last_row - RB.first_row <= 1))
        return 0;
    if (!(s->top_hbar && s->top_hbar_width > wl(s, 19) && f.PL.edge(1) <= 1 && f.botR() < wl(s, 13) &&
          f.topL() <= 1))
        return 0;
    const int p1 = turnRow(f.PR, 1), p2 = turnRow(f.PR, 2);
    if (!(f.SL.count() == 2 && f.PR.jumps() == 2 && p1 < 0 && std::abs(p1) <= hl(s, 2) && 1 <= p2 &&
          p2 <= RB.first_row))
        return 0;
    const int l1 = stepRow(f.SL, 1);
    if (!(l1 < 0 && LB.first_row < std::abs(l1) && std::abs(l1) <= LB.last_row + 1 && stepSize(f.SL, 1) > wl(s, 15) &&
          stepRow(f.SL, 2) >= hl(s, 19)))
        return 0;
    return f.rightLine() == -5 ? accept(s, '5', kSign) : 0;
}

} // extern "C"
