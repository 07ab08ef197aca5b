// The dollar sign verifier: an S whose stroke leaves at most one small loop
// (found by the stem on top, the bays, the steps or the density), or an S
// crossed by the stroke into three or four loops. Accepts with flag 32.
#include "libs/glyphon/latin/earlier/EarlierShape.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// Decides whether one character state is a dollar sign, routing it by its loop count.
// FRE_us_dollar builds a View, which every path reads and none changes. Two to four loops go to
// crossedPath alone, and no loop is settled by stemPath alone. A single loop tries stemPath first,
// then a shared gate, then the bay, step and density paths. Only FRE_us_dollar calls accept, so
// the paths merely answer.
constexpr uint16_t kSign = 32;
constexpr uint16_t kDollar = '$';
constexpr int kDown = 8, kLeft = 4; // bay openings (open_dir)

int hl(const FRE_CHAR_STATE* s, int i) { return s->height_ladder[i]; }
int wl(const FRE_CHAR_STATE* s, int i) { return s->width_ladder[i]; }
// Steps count from 1 here. An index outside the list or above 8 gives 0, which fails the signed
// tests below instead of reading past the list. A real row carries a sign, so callers test the
// sign first and compare the magnitude.
int stepRow(const Steps& st, int i) { return i >= 1 && i <= st.count() && i <= 8 ? st.row(i - 1) : 0; }

// The initialisers of nL, t and b read f, and members are built in declaration order, so f must
// stay declared before them. t and b describe f.LP, so paths use them only once nL is known to be
// 1.
struct View {
    const FRE_CHAR_STATE* s;
    Shape f;
    int nL, t, b;
    int h6, h524, h4, h3, h512, h2, h712, h34, h56;
    int w4, w3, w2, w23, w34, last;
    explicit View(const FRE_CHAR_STATE* st)
        : s(st), f(st), nL(f.nLP), t(f.LP.first_row), b(f.LP.last_row), h6(hl(st, 3)), h524(hl(st, 4)),
          h4(hl(st, 5)), h3(hl(st, 7)), h512(hl(st, 9)), h2(hl(st, 11)), h712(hl(st, 13)), h34(hl(st, 17)),
          h56(hl(st, 19)), w4(wl(st, 5)), w3(wl(st, 7)), w2(wl(st, 11)), w23(wl(st, 15)), w34(wl(st, 17)),
          last(wl(st, 22))
    {
    }
    int lastRightStep() const { return stepRow(f.SR, f.SR.count()); }
};

// Next means undecided, so the caller may try another path; Reject ends the search.
enum class Path { Accept, Next, Reject };

Path stemPath(const View& v)
{
    const Shape& f = v.f;
    const FRE_CHAR_STATE* s = v.s;
    // The right step is negative, so q is its row. With steps 25 and -12 and h4 at 10, the gap is
    // 13 and passes.
    const int p = stepRow(f.SL, 1), q = std::abs(stepRow(f.SR, 1));
    const bool ok = s->has_boot && s->top_vbar && s->top_vbar_left >= v.w3 && s->top_vbar_right <= v.w23 &&
                    f.nRB == 0 && f.nLB == 1 && f.LB.kind == kDown && f.SL.count() == 2 && f.SR.count() == 1 &&
                    between(v.h2, p, v.h34) && p <= f.LB.first_row && stepRow(f.SL, 2) < 0 &&
                    std::abs(stepRow(f.SL, 2)) > f.LB.last_row && stepRow(f.SR, 1) < 0 && q >= v.h4 &&
                    p - q > v.h4 && f.LB.open_end < v.w2 && f.footTL() == 0 && f.footBR() == 0 &&
                    (f.leftLine() == 4 || f.rightLine() == -5);
    // Without a loop no later path applies, so the answer is final either way.
    if (v.nL == 0)
        return ok ? Path::Accept : Path::Reject;
    // A loop is tolerated only if it is low, spans at most three rows (21 to 23, say) and lies
    // right of the bay's open end.
    if (ok && v.t > v.h2 && v.b - v.t <= 2 && f.LP.mid_left > f.LB.open_end)
        return Path::Accept;
    return Path::Next;
}

bool bayPath(const View& v)
{
    const Shape& f = v.f;
    return f.PL.jumps() == 0 && f.PR.jumps() == 0 && f.nLB == 1 && f.LB.kind == kDown && f.nRB == 1 &&
           f.RB.kind == kLeft && v.t > v.h6 && v.b < v.h2 && f.LB.first_row > v.h2 && f.LB.last_row < v.h34 &&
           f.RB.last_row <= v.b && f.LB.open_end < v.w2 && f.LP.mid_right < v.w2 && f.RB.open_start > v.w2 &&
           f.footBL() == 0 && f.footTR() == 0 && f.topL() >= v.w4 && f.botL() >= v.w3 && f.botR() <= v.w23;
}

bool stepPath(const View& v)
{
    const Shape& f = v.f;
    const int r = v.lastRightStep(), l1 = stepRow(f.SL, 1);
    return f.SL.count() >= 1 && f.SL.count() <= 2 && f.SR.count() >= 1 && f.SR.count() <= 2 && v.h2 < v.t &&
           v.b <= v.h34 && f.LP.mid_left > v.w2 && v.t <= l1 && l1 <= v.b && r < 0 && std::abs(r) > v.h6 &&
           std::abs(r) <= v.h512 && l1 - std::abs(r) > v.h4 && f.footBL() == 0 && f.footTR() == 0 && f.topL() >= v.w4 &&
           f.botL() >= v.w3 && f.botR() <= v.w23 && f.PL.edge(1) < 2 && f.PR.edge(3) >= v.last - 1;
}

Path densePath(const View& v)
{
    const Shape& f = v.f;
    const FRE_CHAR_STATE* s = v.s;
    if (!(f.w < v.h712 && s->prev_char_class < 2))
        return Path::Next;
    const int type = charType(s);
    if (type != 6 && type != 4)
        return Path::Reject;
    // Halving truncates: a 9 by 15 box gives 67, so black_count must be at least 68.
    const long area = static_cast<long>(f.w) * f.h / 2;
    const int r = v.lastRightStep(), l1 = stepRow(f.SL, 1);
    const bool ok =
        static_cast<long>(s->black_count) > area && v.t > v.h712 && v.b < v.h56 && f.LP.mid_left > v.w2 &&
        f.LP.mid_right < v.w34 &&
        (f.nRB == 0 || (f.nRB == 1 && f.RB.kind == kLeft && f.RB.first_row >= v.h524 && f.RB.last_row <= v.h3 &&
                        f.RB.mid_left >= v.w2)) &&
        (f.nLB == 0 || (f.nLB == 1 && f.LB.kind == kDown && f.LB.first_row >= v.t && f.LB.last_row <= v.b &&
                        f.LB.mid_right < v.w2)) &&
        (f.SR.count() == 0 || (r < 0 && v.h524 <= std::abs(r) && std::abs(r) <= v.h3)) &&
        (f.SL.count() == 0 || (v.t <= l1 && l1 <= v.b));
    return ok ? Path::Accept : Path::Reject;
}

// Three or four loops: up to two above the middle and up to two below,
// each pair side by side.
bool crossedPath(const View& v)
{
    const Shape& f = v.f;
    const FRE_CHAR_STATE* s = v.s;
    const int nL = std::min(v.nL, 4);
    const FRE_REGION* upper[2] = {};
    const FRE_REGION* lower[2] = {};
    int nu = 0, nd = 0;
    for (int i = 0; i < nL; ++i) {
        const FRE_REGION& L = Shape::at(s->loops, i);
        // With h2 at 20, rows 5 to 12 are upper and 20 to 30 lower, while 15 to 22 straddles the
        // middle and fails.
        if (L.last_row < v.h2) {
            if (nu == 2)
                return false;
            upper[nu++] = &L;
        } else if (L.first_row >= v.h2) {
            if (nd == 2)
                return false;
            lower[nd++] = &L;
        } else {
            return false;
        }
    }
    if (nu == 0 || nd == 0)
        return false;
    auto leftOf = [](const FRE_REGION& a, const FRE_REGION& b) {
        return a.first_end < b.first_start && a.mid_right < b.mid_left && a.last_end < b.last_start;
    };
    auto sideBySide = [&](const FRE_REGION* const* pair, int k) {
        // A lone loop passes before pair[1], still null, is read. The pair may be stored in either
        // order.
        return k < 2 || leftOf(*pair[0], *pair[1]) || leftOf(*pair[1], *pair[0]);
    };
    if (!sideBySide(upper, nu) || !sideBySide(lower, nd))
        return false;
    if (!((v.nL == 3 || v.nL == 4) && s->prev_char_class <= 1))
        return false;
    if (!(f.nLB == 0 || (f.nLB == 1 && f.LB.kind == kDown && f.LB.first_row > v.h2 && f.LB.open_end < v.w2)))
        return false;
    if (!(f.nRB == 0 || (f.nRB == 1 && f.RB.kind == kLeft && f.RB.last_row < v.h2 && f.RB.open_start > v.w2)))
        return false;
    const int turn = f.PR.jumps() >= 1 ? f.PR.jumpRow(0) : 0;
    return !(f.topR() < v.w2 && f.PR.jumps() == 1 && between(0, turn, v.h4));
}

} // namespace

extern "C" {

int FRE_us_dollar(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const View v(s);
    if (v.nL >= 2)
        return v.nL <= 4 && crossedPath(v) ? accept(s, kDollar, kSign) : 0;
    if (v.nL < 0)
        return 0;
    switch (stemPath(v)) {
    case Path::Accept:
        return accept(s, kDollar, kSign);
    case Path::Reject:
        return 0;
    case Path::Next:
        break;
    }
    const Shape& f = v.f;
    // The three later paths rely on this gate for these two feet and test only the other two
    // themselves.
    if (!((s->has_cap || s->has_boot) && f.nST == 0 && f.nSB == 0 && f.footTL() == 0 && f.footBR() == 0))
        return 0;
    if (bayPath(v) || stepPath(v))
        return accept(s, kDollar, kSign);
    return densePath(v) == Path::Accept ? accept(s, kDollar, kSign) : 0;
}

} // extern "C"
