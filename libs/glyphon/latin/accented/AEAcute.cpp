// AE with acute, capital and small: the ligature's outline in one of its
// usual forms, then the accent check on the ligature itself, which only an
// acute closes. A form whose check fails hands on to the next form.
#include "libs/glyphon/latin/accented/AccentKit.h"

#include <functional>

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kAE = 198, kae = 230, kAEAcute = 508, kaeAcute = 509;

bool between(int v, int lo, int hi) { return lo <= v && v <= hi; }

// The two gaps between the four right steps of an E-like right side are
// nearly equal.
int stepBalance(const int16_t* j)
{
    auto at = [j](int k) { return std::abs(stepAt(j, k)); };
    return std::abs((at(1) - at(0)) - (at(3) - at(2)));
}

bool capitalTail(const FRE_CHAR_STATE* s)
{
    return s->left_stroke == 2 && s->foot_right == 0 && waist(s) == 0 && s->top_hbar == 0 && s->bottom_hbar != 0;
}

bool smallTail(const FRE_CHAR_STATE* s)
{
    return secondWingRow(s) == 0 && waist(s) == 0 && s->top_hbar == 0 && s->upper_hbar_width != 0 &&
           s->top_vbar == 0 && s->upper_vbar == 0;
}

// Tries the forms in order; the first whose accent check on `base` fits
// decides by the acute alone.
int tryForms(FRE_CHAR_STATE* s, uint16_t base, uint16_t code, std::initializer_list<std::function<bool()>> forms)
{
    for (const auto& form : forms) {
        if (!form())
            continue;
        const Check c = accentCheck(s, base);
        if (!c.fitted)
            continue;
        if (!(c.mask & kAcute))
            return 0;
        return accept(s, code, 32);
    }
    return 0;
}

} // namespace

extern "C" {

int FRE_latin_capital_AE_acute(FRE_CHAR_STATE* s)
{
    if (!(s->shape_key == 0 && s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1))
        return 0;
    const Ladder q(s);
    const Bands band{s->blank_bands};
    const int L = count(s->loops), LB = count(s->left_bays), RB = count(s->right_bays), DT = count(s->deep_top_bays),
              DB = count(s->deep_bottom_bays), ST = count(s->shallow_top_bays), SB = count(s->shallow_bottom_bays),
              nl = stepCount(s->left_jumps), nr = stepCount(s->right_jumps);
    const FRE_REGION &L0 = reg(s->loops, 0), &L1 = reg(s->loops, 1), &DB0 = reg(s->deep_bottom_bays, 0),
                     &SB0 = reg(s->shallow_bottom_bays, 0), &RB0 = reg(s->right_bays, 0),
                     &RB1 = reg(s->right_bays, 1);
    const bool flat = DT == 0 && ST == 0 && SB == 0;
    return tryForms(
        s, kAE, kAEAcute,
        {
            // one loop over the deep bottom bay, four evenly spaced right steps
            [&] {
                return L == 1 && LB == 0 && RB == 0 && flat && DB == 1 && DB0.first_row > L0.last_row && nl == 0 &&
                       nr == 4 && stepBalance(s->right_jumps) <= q.h_1_8() && s->left_stroke == 2 &&
                       secondWingRow(s) == 0 && waist(s) == 0;
            },
            // one loop, the arms as right bays
            [&] {
                return L == 1 && LB == 0 && between(RB, 2, 4) && flat && DB == 1 && DB0.first_row > L0.last_row &&
                       nl <= 2 && between(nr, 1, 5) && capitalTail(s);
            },
            // two loops side by side; the second reading holds with the
            // loops listed right to left (an absent loop reads as zeros)
            [&] {
                const bool leftFirst =
                    L == 2 && DB == 1 && L0.mid_right < L1.mid_left && DB0.first_row > L0.last_row;
                const bool rightFirst = L1.mid_right < L0.mid_left && DB0.first_row > L1.last_row && LB == 0 &&
                                        between(RB, 1, 2) && flat;
                return (leftFirst || rightFirst) && nl <= 2 && between(nr, 2, 3) && capitalTail(s);
            },
            // two loops one above the other on the left, two right bays
            [&] {
                return L == 2 && DT == 0 && DB == 0 && SB == 1 && ST == 0 && RB == 2 && LB == 0 &&
                       L0.first_row > band.last() && L1.first_row > L0.last_row && L0.mid_right <= q.w_1_2() &&
                       L1.mid_right <= q.w_1_2() && SB0.first_row >= L1.last_row && RB0.first_row > band.last() &&
                       RB0.last_row <= L0.last_row && near(RB1.first_row, L1.first_row, q.h_1_8()) && nl <= 2 &&
                       between(nr, 2, 4) && capitalTail(s);
            },
        });
}

int FRE_latin_small_AE_acute(FRE_CHAR_STATE* s)
{
    if (!(s->shape_key == 0 && s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1))
        return 0;
    const int L = count(s->loops), LB = count(s->left_bays), RB = count(s->right_bays), DT = count(s->deep_top_bays),
              DB = count(s->deep_bottom_bays), ST = count(s->shallow_top_bays), SB = count(s->shallow_bottom_bays),
              nl = stepCount(s->left_jumps), nr = stepCount(s->right_jumps);
    const FRE_REGION &L0 = reg(s->loops, 0), &L1 = reg(s->loops, 1), &L2 = reg(s->loops, 2),
                     &LB0 = reg(s->left_bays, 0), &RB0 = reg(s->right_bays, 0);
    // one right bay opening upwards below the given loop: the e's mouth
    const auto mouthBelow = [&](const FRE_REGION& loop) {
        return RB == 1 && RB0.kind == 2 && RB0.first_row > loop.last_row;
    };
    return tryForms(
        s, kae, kaeAcute,
        {
            // the e's eye higher and further right than the a's bowl
            [&] {
                return L == 2 && L0.mid_row < L1.mid_row && L0.gravity_col > L1.gravity_col && DT <= 1 && DB <= 1 &&
                       (LB == 0 || (LB == 1 && LB0.kind == 6 && LB0.last_row < L1.first_row)) &&
                       (RB == 0 || mouthBelow(L0)) && ST <= 1 && SB <= 2 && nl <= 2 && nr <= 3 &&
                       s->bottom_hbar != 0 && smallTail(s);
            },
            // two loops, the e's mouth below the second, no bottom bar needed
            [&] {
                return L == 2 && L0.first_row < L1.mid_row && LB == 0 && mouthBelow(L1) && DT <= 2 && DB <= 2 &&
                       ST <= 2 && SB <= 2 && nl == 0 && nr <= 2 && smallTail(s);
            },
            // three loops: the a's two and the e's eye
            [&] {
                return L == 3 && L0.mid_right < L1.mid_left && L2.first_row > L0.last_row && LB == 0 &&
                       mouthBelow(L1) && DT <= 1 && DB <= 1 && ST <= 1 && SB <= 1 && nl <= 2 && nr <= 2 &&
                       s->bottom_hbar != 0 && smallTail(s);
            },
        });
}

} // extern "C"
