// The marks above a Greek letter that a blank band (or a kern) parts from
// its body: tonos, dialytika, or both. The marks are numbered before the
// body (parts are numbered in scan order), so the detectors read parts 0..2.
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

// A width-to-height quotient above this is a flat stroke, not a tonos.
constexpr int kFlatTonos = 2;
// A tonos is at least this many rows high (bottom minus top).
constexpr int kTonosRows = 3;
// Two dots of one dialytika differ in height by at most this many rows.
constexpr int kDotRows = 2;
// The body below the band is this many times as high as a dot, or more.
constexpr float kDotToBody = 3.4f;
// A mark is this many times as wide as its partner, or more.
constexpr float kWiderMark = 1.5f;

// A part counts only when it ends strictly above row, so one that touches the band is left out.
// Callers pass a band's first row and take a result of k to mean that parts 0 to k-1 are the
// marks.
int partsAbove(const View& v, int row)
{
    int k = 0;
    // The cap keeps the index within the stored parts when more were found than FRE_MAX_PARTS.
    for (int i = 0; i < std::min(v.parts(), static_cast<int>(FRE_MAX_PARTS)); ++i)
        if (v.part(i).bottom() < row)
            ++k;
    return k;
}

// Both measures must stay within the D12 limits, so a thin but long stroke is no dot.
bool isDot(const View& v, const Part& p) { return p.height() <= v.h(D12) && p.width() <= v.w(D12); }

bool tonosFound(FRE_CHAR_STATE* s)
{
    const View v(s);
    if (v.parts() < 2 || v.bands() != 1)
        return false;
    const Band b = v.band(0);
    // D runs from the last band row to the image's end: v.H 40 and b.last 9 give 31.
    const int D = v.H - b.last;
    const int above = partsAbove(v, b.first);
    Part m = v.part(0);
    if (above == 1) {
        if (m.right() < v.w(D3P1) && m.width() > v.w(F5D24))
            return false;
    } else if (above == 2) {
        // Of two marks, a first one of dot size is passed over and the second is measured. If the
        // first is larger, it is measured itself and the second goes unchecked.
        if (isDot(v, m))
            m = v.part(1);
    } else {
        return false;
    }
    // The row minimum stands before the division and so keeps a zero height out of it. The
    // quotient is whole: 8 by 3 gives 2 and passes, 9 by 3 gives 3 and fails.
    return 2 * m.bottom() < D && m.bottom() < v.h(D3) && D > v.h(D2) && m.height() >= kTonosRows &&
           m.height() > 0 && m.width() / m.height() <= kFlatTonos;
}

bool dialytikaFound(FRE_CHAR_STATE* s)
{
    const View v(s);
    // Two dots and a body make three parts at the least.
    if (v.parts() < 3 || v.bands() != 1)
        return false;
    const Band b = v.band(0);
    const int D = v.H - b.last;
    if (partsAbove(v, b.first) != 2)
        return false;
    const Part p0 = v.part(0), p1 = v.part(1);
    // A dot 5 rows high needs a D of 18 or more, since 3.4 times 5 is 17.
    if (!(D > kDotToBody * p0.height() && D > kDotToBody * p1.height()))
        return false;
    if (!(p0.bottom() < v.h(D4) && p1.bottom() < v.h(D4) && D > v.h(D2PD8)))
        return false;
    // Scan order does not tell left from right, so the two are sorted by left edge before their
    // sides are compared.
    const Part l = p1.left() < p0.left() ? p1 : p0;
    const Part r = p1.left() < p0.left() ? p0 : p1;
    if (!(l.right() <= v.w(D2PD4) && r.left() >= v.w(D3PD12) && r.topCentre() > l.topCentre() &&
          l.bottomCentre() < r.bottomCentre() && l.right() < r.left()))
        return false;
    return std::abs(p0.height() - p1.height()) <= kDotRows;
}

// The number of parts above the last band picks the reading: three separate marks, two parts where
// one is clearly larger, or a single part judged by its top outline. Other counts fail.
bool dialytikaTonosFound(FRE_CHAR_STATE* s)
{
    const View v(s);
    if (v.parts() < 2 || v.bands() < 1)
        return false;
    const Band lastBand = v.band(v.bands() - 1);
    const int above = partsAbove(v, lastBand.first);
    if (above == 3 && v.bands() == 1) {
        const Band b = v.band(0);
        if (b.last >= v.h(D2))
            return false;
        // li becomes the leftmost mark and ti the tallest. Equal left edges keep the earlier part,
        // equal heights take the later one.
        int li = 0, ti = 0;
        for (int i = 1; i < 3; ++i) {
            if (v.part(i).left() < v.part(li).left())
                li = i;
            if (v.part(i).height() >= v.part(ti).height())
                ti = i;
        }
        // This must come before ri is worked out: the indices add up to 3, so li 0 and ti 2 leave
        // 1, but li and ti both 0 would give 3, which is no mark.
        if (li == ti)
            return false;
        int ri = 3 - li - ti;
        // After the swap T is the middle mark by left edge and may no longer be the tallest, which
        // is why both readings below compare the heights again.
        if (v.part(ri).left() < v.part(ti).left())
            std::swap(ti, ri);
        const Part L = v.part(li), T = v.part(ti), R = v.part(ri);
        // The first reading has the tonos standing between the dots, the second has it ending
        // above both of them.
        const bool a = T.height() > L.height() && T.height() > R.height() && T.left() > L.right() &&
                       L.right() <= v.w(D2PD8) && R.left() >= v.w(D2) &&
                       std::abs(L.height() - R.height()) <= kDotRows;
        const bool bb = T.bottom() < L.top() && T.bottom() < R.top() && T.height() >= L.height() &&
                        T.height() >= R.height() && L.right() < R.left() &&
                        std::abs(L.height() - R.height()) <= kDotRows && L.right() <= v.w(D2PD6) &&
                        R.left() >= v.w(D3PD12);
        return a || bb;
    }
    if (above == 3) {
        if (v.bands() != 2)
            return false;
        const Band b0 = v.band(0), b1 = v.band(1);
        if (b1.last >= v.h(D2P1))
            return false;
        // With two bands the tonos lies over the upper one, so scan order makes it part 0 and the
        // dots parts 1 and 2.
        const Part t = v.part(0), d1 = v.part(1), d2 = v.part(2);
        if (!(t.bottom() < b0.first && d1.top() > b0.last && d2.top() > b0.last))
            return false;
        if (!(t.height() >= d1.height() && t.height() >= d2.height()))
            return false;
        const Part l = d2.left() < d1.left() ? d2 : d1;
        const Part r = d2.left() < d1.left() ? d1 : d2;
        return t.left() > l.left() && r.right() > t.topCentre() && std::abs(d1.height() - d2.height()) <= kDotRows &&
               l.right() <= v.w(D2P5D24) && r.left() >= v.w(D3PD12);
    }
    if (above == 2) {
        if (v.bands() != 1 || v.band(0).last >= v.h(D2))
            return false;
        const Part p0 = v.part(0), p1 = v.part(1);
        if (isDot(v, p0) || isDot(v, p1))
            return false;
        const Part l = p1.left() < p0.left() ? p1 : p0;
        const Part r = p1.left() < p0.left() ? p0 : p1;
        // The taller part must also be clearly wider: beside a part 6 wide it needs 10, as 1.5
        // times 6 is 9 and the test is strict. Equal heights match neither case and fail.
        if (r.height() > l.height())
            return r.width() > kWiderMark * l.width() && r.left() > l.right() && l.right() <= v.w(D2PD8) &&
                   r.left() >= v.w(D4);
        if (l.height() > r.height())
            return l.width() > kWiderMark * r.width() && r.topCentre() > l.topCentre() && l.right() <= v.w(MD8) &&
                   r.left() >= v.w(D2PD8);
        return false;
    }
    if (above == 1) {
        if (v.bands() != 1)
            return false;
        const Band b = v.band(0);
        if (!(b.last < v.h(D3PD12) && v.part(0).width() >= v.w(D2PD12)))
            return false;
        if (v.shallowTop() == 2 && v.stb(0).last() < b.first && v.stb(1).last() < b.first &&
            v.stb(0).firstEnd() < v.stb(1).firstStart())
            return true;
        if (v.shallowTop() == 1 && v.stb(0).last() < b.first && v.stb(0).firstEnd() < v.W / 2)
            return true;
        // When no shallow opening has settled it, a mark that starts near the left edge is
        // refused, and otherwise its top right corner must lie far enough right.
        if (s->top_left_col < v.w(D4) && v.L(0) < v.w(D4))
            return false;
        return s->top_right_col > v.w(D2PD6);
    }
    return false;
}

// A failed test leaves the mask as it was, so a bit set earlier survives. A null mask still gives
// the answer through the return value.
int found(uint16_t* mask, uint16_t bit, bool yes)
{
    if (!yes)
        return 0;
    if (mask)
        *mask = static_cast<uint16_t>(*mask | bit);
    return 1;
}

// Returns 1 whether the bit was set, cleared, or not written because mask is null.
int setBit(uint16_t* mask, uint16_t bit, int on)
{
    if (mask)
        *mask = static_cast<uint16_t>(on ? (*mask | bit) : (*mask & ~bit));
    return 1;
}

} // namespace

extern "C" {

int FRE_greek_upline_tonos_detect(FRE_CHAR_STATE* s, uint16_t* mask)
{
    // The null test on s comes first in the condition, so a null s gives 0 and leaves the mask
    // untouched.
    return found(mask, FRE_GREEK_TONOS, s && tonosFound(s));
}

int FRE_greek_upline_dialytika_detect(FRE_CHAR_STATE* s, uint16_t* mask)
{
    return found(mask, FRE_GREEK_DIALYTIKA, s && dialytikaFound(s));
}

int FRE_greek_upline_dialytika_tonos_detect(FRE_CHAR_STATE* s, uint16_t* mask)
{
    return found(mask, FRE_GREEK_DIALYTIKA_TONOS, s && dialytikaTonosFound(s));
}

// Three marks first, then two dots, then the single tonos: the order
// decides between readings of the same parts.
int FRE_greek_upline_shape_detect(FRE_CHAR_STATE* s, uint16_t* mask)
{
    // The local word takes the place of a null mask, so the steps below can write through m
    // without testing it.
    uint16_t local = 0;
    uint16_t* m = mask ? mask : &local;
    *m = 0;
    if (!s || s->blank_bands[0] < 1)
        return 0;
    if (FRE_greek_upline_dialytika_tonos_detect(s, m))
        return 1;
    // Detectors set bits but do not clear them. Clearing between readings keeps at most one bit
    // set on return.
    FRE_set_greek_upline_dialytika_tonos(m, 0);
    if (FRE_greek_upline_dialytika_detect(s, m))
        return 1;
    FRE_set_greek_upline_dialytika(m, 0);
    if (FRE_greek_upline_tonos_detect(s, m))
        return 1;
    FRE_set_greek_upline_tonos(m, 0);
    return 0;
}

int FRE_set_greek_upline_tonos(uint16_t* mask, int on) { return setBit(mask, FRE_GREEK_TONOS, on); }
int FRE_set_greek_upline_dialytika(uint16_t* mask, int on) { return setBit(mask, FRE_GREEK_DIALYTIKA, on); }
int FRE_set_greek_upline_dialytika_tonos(uint16_t* mask, int on)
{
    return setBit(mask, FRE_GREEK_DIALYTIKA_TONOS, on);
}
// The result is the masked bit itself, not 1, so callers should test it against zero.
int FRE_is_greek_upline_tonos(uint16_t mask) { return mask & FRE_GREEK_TONOS; }
int FRE_is_greek_upline_dialytika(uint16_t mask) { return mask & FRE_GREEK_DIALYTIKA; }
int FRE_is_greek_upline_dialytika_tonos(uint16_t mask) { return mask & FRE_GREEK_DIALYTIKA_TONOS; }

} // extern "C"
