// R with caron, capital: an R's closed or open bowl under a mark apart; the
// accent check on 'R' closes it, a caron or a breve being taken alike
// (the two look much the same at text sizes).
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kR = 82, kRCaron = 344;

// A top bay is allowed only inside the mark, above the band.
bool topBayInMark(const FRE_REGION_LIST* l, const Bands& band)
{
    return count(l) == 0 || (count(l) == 1 && reg(l, 0).last_row < band.first());
}

bool closedBowl(const FRE_CHAR_STATE* s, const Bands& band)
{
    const FRE_REGION &L0 = reg(s->loops, 0), &RB0 = reg(s->right_bays, 0), &DB0 = reg(s->deep_bottom_bays, 0);
    const int RB = count(s->right_bays);
    return count(s->loops) == 1 && L0.first_row > band.last() && count(s->left_bays) == 0 &&
           (RB == 0 || (RB == 1 && RB0.kind == 2 && RB0.first_row > L0.last_row)) &&
           topBayInMark(s->deep_top_bays, band) && count(s->deep_bottom_bays) == 1 && DB0.first_row > L0.last_row &&
           topBayInMark(s->shallow_top_bays, band) && count(s->shallow_bottom_bays) == 0 && secondWingRow(s) == 0 &&
           waist(s) == 0;
}

// The bowl open at the bottom: the legs' outline below the bay's narrowest
// row spreads as an R's leg does.
bool openBowl(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const FRE_REGION &DT0 = reg(s->deep_top_bays, 0), &DB0 = reg(s->deep_bottom_bays, 0);
    if (!(none({s->loops, s->left_bays, s->right_bays, s->shallow_bottom_bays}) &&
          topBayInMark(s->deep_top_bays, band) && count(s->deep_bottom_bays) == 1 &&
          std::abs(DT0.narrow_row - DT0.mid_row) < q.h_1_6() && topBayInMark(s->shallow_top_bays, band) &&
          secondWingRow(s) == 0 && waist(s) == 0))
        return false;
    int16_t t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    FRE_upper_line_detect(s, DB0.first_row, DB0.narrow_row, &t1, &t2);
    FRE_upper_line_detect(s, DB0.narrow_row, DB0.last_row, &t3, &t4);
    return ((t1 == 1 && t3 == 1) || oneOf(s->left_stroke, {1, 2})) && t2 == -2 && t4 == -3;
}

} // namespace

extern "C" int FRE_latin_capital_R_caron(FRE_CHAR_STATE* s)
{
    const Bands band{s->blank_bands};
    if (!(s->shape_key == 0 && s->black_parts->count == 2 && band.n() == 1))
        return 0;
    Check c;
    if (!(closedBowl(s, band) && (c = accentCheck(s, kR)).fitted) && !(openBowl(s, band) && (c = accentCheck(s, kR)).fitted))
        return 0;
    if (!(c.mask & (kCaron | kBreve)))
        return 0;
    return accept(s, kRCaron, 32);
}
