// O with double acute, both cases in one verifier: the small letter written
// and the capital offered. Two short strokes over an o look much like two
// dots, so the o with diaeresis is offered beside it on the mark-apart path
// and taken instead when a joined mark leaves a straight-walled notch.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t ko = 111, kODbl = 336, koDbl = 337, kOUml = 214, koUml = 246;

// The o's body: at most one side bay, no waist or wing, the right edge
// curving back in below the middle and neither lower corner flaring out.
bool oFrame(const FRE_CHAR_STATE* s)
{
    return count(s->left_bays) <= 1 && count(s->right_bays) <= 1 && waist(s) == 0 && secondWingRow(s) == 0 &&
           profileCol(s->right_profile, 2) > profileCol(s->right_profile, 4) && s->diff_sum_bottom_left >= 0 &&
           s->diff_sum_bottom_right <= 0;
}

// The counter reaches the bottom quarter and is at least `minHeight` tall.
bool lowCounter(const FRE_REGION& o, const Ladder& q, int minHeight)
{
    return o.last_row > q.h_19_24() && height(o) >= minHeight;
}

int markApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    const int P = s->black_parts->count;
    if (!(band.n() == 1 && (P == 2 || P == 3) && s->height >= 6))
        return 0;
    const FRE_REGION& O = reg(s->loops, 0);
    const bool body = count(s->loops) == 1 && none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays}) &&
                      lowCounter(O, q, q.h_1_3()) && band.last() <= q.h_5_12() && part(s, 0).bottom_row < band.first() &&
                      O.first_row > band.last() && oFrame(s);
    if (P == 3) {
        if (!(body && count(s->shallow_top_bays) == 0 && part(s, 1).bottom_row < band.first()))
            return 0;
    } else if (!(body && count(s->shallow_top_bays) <= 1 && doubleAcuteTop(s))) {
        return 0;
    }
    const Check c = accentCheck(s, ko);
    if (!(c.fitted && c.ambiguous == 0 && (c.mask & kDoubleAcute)))
        return 0;
    return accept(s, koDbl, 24, {kODbl, koUml, kOUml});
}

// The mark a separate part at the upper right, no band between.
int markBeside(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& O = reg(s->loops, 0);
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 0 && q.h_last() >= 5 && count(s->loops) == 1 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays}) &&
          count(s->shallow_top_bays) <= 1 && lowCounter(O, q, q.h_1_3())))
        return 0;
    const FRE_BLACK_PART& A = part(s, 1).bottom_row < part(s, 0).bottom_row ? part(s, 1) : part(s, 0);
    const int wide = A.right_col - A.left_col;
    if (!(A.right_col >= q.w_1_2() && A.bottom_row < q.h_5_12() && A.right_col <= q.w_19_24() &&
          A.bottom_row < O.first_row && q.w_1_12() <= wide && wide <= q.w_7_24() && oFrame(s) && doubleAcuteTop(s)))
        return 0;
    return accept(s, koDbl, 16, {kODbl});
}

// The strokes joined into a small loop above the o's counter.
int markLoop(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &M = reg(s->loops, 0), &O = reg(s->loops, 1);
    if (!(onePartClean(s) && s->height >= 6 && count(s->loops) == 2 &&
          none({s->deep_bottom_bays, s->deep_top_bays, s->shallow_bottom_bays}) &&
          count(s->shallow_top_bays) <= 1 && M.last_row < O.first_row && height(M) <= q.h_1_6() &&
          O.wide_len > 2 * M.wide_len && lowCounter(O, q, q.h_7_12()) && oFrame(s) && doubleAcuteTop(s)))
        return 0;
    return accept(s, koDbl, 16, {kODbl});
}

// The strokes joined to the o, a notch open at the top between them: a
// notch that reaches down or whose left wall leans is the double acute, a
// shallow straight one the diaeresis.
int markNotch(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &O = reg(s->loops, 0), &T = reg(s->deep_top_bays, 0);
    if (!(onePartClean(s) && s->height >= 6 && count(s->loops) == 1 && count(s->deep_top_bays) == 1 &&
          none({s->deep_bottom_bays, s->shallow_bottom_bays}) && count(s->shallow_top_bays) <= 1 &&
          lowCounter(O, q, q.h_7_12()) && O.first_row > T.last_row && T.wide_len <= q.w_1_3() &&
          height(T) < q.h_1_4() && O.wide_len >= 2 * T.wide_len && oFrame(s) && doubleAcuteTop(s)))
        return 0;
    const int m = (T.first_row + T.last_row) / 2;
    const bool shaped = T.last_row > q.h_1_8() || lm(s, 0) < lm(s, m) || lm(s, T.last_row) < lm(s, m);
    const bool leans = lm(s, T.first_row) - lm(s, T.last_row) >= q.w_1_12();
    if (shaped && (leans || T.last_row >= q.h_1_6()))
        return accept(s, koDbl, 16, {kODbl});
    return accept(s, koUml, 16, {kOUml});
}

} // namespace

namespace fre::accented {

std::optional<int> doubleAcuteTop(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    int16_t widest = 0, rM = 0;
    FRE_h_max_w(s, &widest, &rM, q.h_1_12(), q.h_7_24() + 1, 1);
    if (!(rM >= q.h_1_8() && rM != q.h_7_24() && rM < s->height))
        return std::nullopt;
    if (FRE_side_w_sum(s->gap_table, 0, rM) < q.w_1_2())
        return std::nullopt;
    return rM;
}

} // namespace fre::accented

extern "C" int FRE_latin_O_double_acute(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return markApart(s);
    case -1:
        return markBeside(s);
    case 1114:
    case 2114:
        return markLoop(s);
    case 1131:
    case 2131:
    case 2331:
        return markNotch(s);
    default:
        return 0;
    }
}
