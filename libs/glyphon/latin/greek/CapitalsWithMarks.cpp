// Greek capitals with tonos (alpha, epsilon, eta, iota, omicron, upsilon,
// omega) and capital upsilon with dialytika. The mark reaches a verifier
// joined to the body (keys 1xxx and 6xxx), beside it as a second part
// (key -1), or above a blank band (key 0).
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

// The part whose bottom row is higher (part 0 on a tie): the mark beside
// the body.
int markIndex(const View& v) { return v.part(1).bottom() < v.part(0).bottom() ? 1 : 0; }

// Counts as waistless only when both fields are zero; a row without a width, or the reverse,
// already fails.
bool noWaists(const FRE_CHAR_STATE* s) { return s->waist_row == 0 && s->waist_width == 0; }
// Stricter than clearSides, which looks at wing_row always but at wing_row2 only when asked.
bool noWings(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && s->wing_row2 == 0; }

// ---- capital alpha with tonos ----

// The apex loop O over the opening X between the legs.
bool apex(const View& v, const Reg& o, const Reg& x)
{
    // X must start strictly below O: with o.last() at 12, x.first() has to be 13 or more. The D6
    // limit keeps the top row of O narrow, as under a pointed apex. Callers test the counts of
    // loops and bays first, so that O and X stand for regions that exist.
    return x.midStart() <= o.lastStart() && std::abs(o.firstEnd() - o.firstStart()) <= v.w(D6) &&
           o.centre() <= x.midEnd() + v.w(D12) && x.first() > o.last();
}

// Any one of three signs is enough. Two of them demand that the right-hand counterpart is zero, so
// a projection on both sides at the top does not pass for a mark on the left.
bool tonosTop(const View& v)
{
    const FRE_CHAR_STATE* s = v.s;
    return (s->top_foot_left > v.w(D12) && s->top_foot_right == 0) ||
           (s->top_hbar && s->top_hbar_width > v.w(D8)) || (s->prone_8 >= v.w(D6) && s->prone_2 == 0);
}

// The count is tested first because lb() is only meaningful when there is a left bay. The bay has
// to end high, by v.h(D4), since it is the gap between the mark and the body.
bool leftNotch(const View& v) { return v.leftBays() > 0 && v.lb().dir() == 6 && v.lb().last() <= v.h(D4); }

// Shared precondition of the joined alpha keys. The key -1 branch repeats the waist and wing tests
// itself because it needs two parts, not one body.
bool strokes(const View& v) { return v.oneBody() && v.s->has_waist == 0 && v.s->wing_row2 == 0; }

// Does no checking of its own: callers have already settled the shape. A notch makes the result
// certain; without it the plain kCapAlpha is passed along as an alternative.
int alphaTonos(FRE_CHAR_STATE* s, bool notched)
{
    return notched ? accept(s, kCapAlphaTonos, kCertain) : accept(s, kCapAlphaTonos, kLikely, {kCapAlpha});
}

// ---- capital epsilon with tonos ----

bool middleArm(const View& v)
{
    // Used for the apart epsilon only. The wing row is a fallback that is also tried when a middle
    // bar exists but lies outside the row range or is too short.
    const FRE_CHAR_STATE* s = v.s;
    if (s->middle_hbar && s->middle_hbar_first >= v.h(D3) && s->middle_hbar_last <= v.h(D2PD6) &&
        s->middle_hbar_width >= v.w(D3PD12))
        return true;
    return s->wing_row2 == 0 && within(s->single_wing_row_b, v.h(D3), v.h(D2PD6));
}

// The two limits differ on purpose of shape: the top bar is held to D2PD4 and the bottom bar to
// D2PD6, and a missing bar fails before its width is read.
bool bars(const View& v)
{
    const FRE_CHAR_STATE* s = v.s;
    return s->top_hbar && s->bottom_hbar && s->top_hbar_width >= v.w(D2PD4) && s->bottom_hbar_width >= v.w(D2PD6);
}

// Rejects only when both halves bulge together. With v.w(D6) at 4, sums of -5 at the top and 5 at
// the bottom fail, while -5 and 3 still count as straight.
bool straightLeft(const View& v)
{
    return !(v.s->diff_sum_top_left <= -v.w(D6) && v.s->diff_sum_bottom_left >= v.w(D6));
}

// The checks that part an E from round letters and from F; false rejects.
bool eChecks(const View& v)
{
    // A chain of rejections in which the order does not change the result; only the last line can
    // return true. The joined epsilon keys use it, the apart one does not.
    const FRE_CHAR_STATE* s = v.s;
    const int H = v.H, W = v.W;
    const int a = s->middle_hbar_first, b = s->middle_hbar_last;
    // The bar's end must stand out by 3 or more from at least one neighbouring row. With armEnd 14
    // and neighbours at 12 and 12 both differences are 2 and the shape is rejected; with 12 and 11
    // the second is 3 and it goes on. The bounds on a and b keep a - 1 and b + 1 inside the
    // picture.
    if (a >= 1 && b + 1 < H && v.runs(a - 1) == 2 && v.runs(b + 1) == 2) {
        const int armEnd = v.R((a + b) / 2);
        if (armEnd - v.R(a - 1) < 3 && armEnd - v.R(b + 1) < 3)
            return false;
    }
    const Profile lp = v.lp(), rp = v.rp();
    if (rp.n() > 0) {
        // The step row carries a sign, so its absolute value is taken before it is used as a row
        // number. Only a step strictly between the two limits is looked at, which also leaves row
        // r + 1 inside the body.
        const int r = std::abs(rp.row(1));
        if (r > v.h(D3) && r < v.h(D2PD6) && v.R(r + 1) > s->top_right_col && v.R(r + 1) > s->bottom_right_col)
            return false;
    }
    if (v.rightBays() == 1 && v.rb().dir() == 4 && v.rb().height() > v.h(D2) && v.rb().last() > v.h(D2PD4))
        return false;
    const int ldt = s->diff_sum_top_left, ldb = s->diff_sum_bottom_left;
    const int rdt = s->diff_sum_top_right, rdb = s->diff_sum_bottom_right;
    // All four corner sums and the middle of the right profile must agree before this rejects; a
    // single round corner is tolerated.
    if (ldt < -2 && ldb > 2 && rdt > 1 && rdb < -1 && rp.mid() < W / 2)
        return false;
    // Compares the bar's first row with the row above it, and the next test its last row with the
    // row below. Each has its own bound, so a bar touching the top or bottom edge skips just the
    // comparison that would leave the picture.
    if (a >= 1 && v.runStart(a - 1, 1) > v.runStart(a, 1))
        return false;
    if (b >= 0 && b + 1 < H && v.runStart(b + 1, 1) > v.runStart(b, 1))
        return false;
    // Applies to small pictures only: at H of 18 or more a low middle bar is not a reason to
    // reject here.
    if (H < 18 && a >= v.h(D2) && b > v.h(D2PD4))
        return false;
    // Reached only without feet on the left, so that serifs do not disturb the profile comparison.
    if (v.rs() == -4 && s->top_foot_left == 0 && s->foot_left == 0) {
        const int l0 = lp.top(), l2 = lp.mid(), l4 = lp.bot();
        const int r0 = rp.top(), r1 = rp.q1(), r2 = rp.mid(), r3 = rp.q3(), r4 = rp.bot();
        if (l0 - l2 >= v.w(D6) && l4 - l2 >= v.w(D6) && r0 - r2 >= v.w(D6) && r4 - r2 >= v.w(D6) && ldb > 0 &&
            rdb > 0 && std::abs(ldb - rdb) >= v.w(D3))
            return false;
        // A right side that is hollow in the middle. Profile values 6, 5, 3, 5, 6 reject: both 5s
        // exceed 3, and both ends exceed it by 3, which is more than 2.
        if (r1 > r2 && r3 > r2 && r0 - r2 > 2 && r4 - r2 > 2)
            return false;
    }
    // Strict: bars of equal width give false. This is the only way for the function to succeed.
    return s->top_hbar_width > s->bottom_hbar_width;
}

// ---- capital eta with tonos ----

bool upperLegGap(const View& v)
{
    // Callers must have found deepTop() == 1 before this reads the region. The width is taken on
    // the last row, the one next to the crossbar, so a gap that closes to a point like a V fails.
    const Reg u = v.dtb();
    return u.last() < v.h(D2PD12) && u.first() <= v.h(D6) && u.height() > v.h(D4) && u.lastSpan() >= v.w(D6);
}

// Counterpart of upperLegGap, measured on the first row because that is the one next to the
// crossbar here. Needs deepBottom() == 1 beforehand.
bool lowerLegGap(const View& v)
{
    const Reg d = v.dbb();
    return d.first() > v.h(D3PD12) && d.last() >= v.h(D2PD4) && d.height() > v.h(D4) && d.firstSpan() >= v.w(D6);
}

// A tonos beside the body: a small high mark (part 0) and a tall, wide body.
bool apartTonos(const View& v, int bodyHeight, int bodyWidth)
{
    // Part 0 is taken as the mark without choosing, unlike markIndex, so the order of the parts
    // matters. The body limits come in already scaled by the caller.
    const Part m = v.part(0), b = v.part(1);
    return m.bottom() < v.h(D2) && m.height() < v.h(D2) && m.width() <= v.w(D4) && b.height() >= bodyHeight &&
           b.width() >= bodyWidth;
}

// ---- capital omicron with tonos ----

bool curved(const View& v)
{
    // Two independent ways to pass: the corner sums of a round outline, or an outline pushed out
    // by the mark at the top left. For the second, W = 24, bottom_right_col = 14 and top_left_col
    // = 4 leave 23 - 14 - 4 = 5, which passes when v.w(D8) is below 5.
    const FRE_CHAR_STATE* s = v.s;
    if (s->diff_sum_bottom_left >= v.w(D8) && s->diff_sum_top_left >= 0 && s->diff_sum_bottom_right <= -v.w(D8) &&
        s->diff_sum_top_right >= v.w(D8))
        return true;
    return (v.W - 1) - s->bottom_right_col - s->top_left_col > v.w(D8) ||
           s->bottom_left_col - s->top_left_col > v.w(D8);
}

// The three forms demand different values of rs(): -5 here, -1 in formB and -2 in formC, so at
// most one can hold and their order in an or-chain is free. T is a lower limit on the loop's width
// here.
bool formA(const View& v, const Reg& o, int t) { return within(v.ls(), 1, 4) && v.rs() == -5 && o.widest() >= t; }

// T is an upper limit here, the opposite of formA. Both sides must be nearly straight from the
// middle to the third quarter: values 5 and 6 pass, 5 and 7 do not.
bool formB(const View& v, const Reg& o, int t)
{
    const Profile lp = v.lp(), rp = v.rp();
    return v.rs() == -1 && v.ls() == 1 && o.widest() < t && std::abs(lp.mid() - lp.q3()) <= 1 &&
           std::abs(rp.mid() - rp.q3()) <= 1;
}

// Both sides must shrink strictly from the middle to the third quarter. The width limit is fixed,
// so callers cannot tune it as they do for the other two forms.
bool formC(const View& v, const Reg& o)
{
    const Profile lp = v.lp(), rp = v.rp();
    return keyIn(v.ls(), {1, 2, 4}) && v.rs() == -2 && o.widest() < v.w(D2PD4) && lp.mid() > lp.q3() &&
           rp.mid() > rp.q3();
}

// With noWingCount true wing_row2 has to be zero as well; with false it is ignored. The other
// tests apply either way.
bool clearSides(const View& v, bool noWingCount)
{
    const FRE_CHAR_STATE* s = v.s;
    return v.leftBays() == 0 && v.rightBays() == 0 && s->wing_row == 0 && s->has_waist == 0 &&
           (!noWingCount || s->wing_row2 == 0);
}

// ---- capital upsilon with tonos ----

struct Stem {
    // Stays false when no arms row was found. Callers must read it before start, since start is
    // filled in even when the stem turned out too short.
    bool ok = false;
    int start = 0;
};

// The arms row of the opening V and the first row of the stem below it.
Stem armsRow(const View& v, const Reg& open)
{
    // The last row of the opening is preferred, but only with exactly three runs. Otherwise the
    // middle row is tried, where three or more are enough; with fewer, an empty Stem goes back and
    // ok is false.
    int row = open.last();
    if (v.runs(row) != 3) {
        row = open.mid();
        if (v.runs(row) < 3)
            return {};
    }
    // The offset from lastBlack is added to the opening's last row: last() = 10 and an offset of 3
    // give 10 + 2 + 3 = 15. With H = 30, 29 - 15 = 14 rows remain, and ok tells whether that
    // reaches v.h(F5D24).
    const int start = open.last() + 2 + fre::verify::lastBlack(v.s, row);
    return {(v.H - 1) - start >= v.h(F5D24), start};
}

// True only when the first left step fits and the right one does not, so a symmetric pair of steps
// is no sign of a mark. The n() tests come first because row(1) and size(1) need an entry.
bool stepPair(const View& v)
{
    const Jumps l = v.lsteps(), r = v.rsteps();
    auto fits = [&](const Jumps& j) {
        return within(std::abs(j.row(1)), v.h(D8), v.h(D3)) && j.size(1) >= v.w(F5D24);
    };
    return l.n() > 0 && fits(l) && (r.n() == 0 || !fits(r));
}

int stemEnd(const View& v)
{
    // Steps are numbered from 1, so row(n()) is the last one. A last step low enough to be a foot
    // ends the stem one row above it: a row of -26 gives 25. The left side wins over the right,
    // and without such a step a fixed row serves as the end.
    const Jumps l = v.lsteps(), r = v.rsteps();
    if (l.n() > 0 && std::abs(l.row(l.n())) > v.h(D2PD4))
        return std::abs(l.row(l.n())) - 1;
    if (r.n() > 0 && std::abs(r.row(r.n())) > v.h(D2PD4))
        return std::abs(r.row(r.n())) - 1;
    return v.h(MD8);
}

// The right side must come in below the first quarter and be clearly further in at the third
// quarter. The key -1 branch of the upsilon spells out the same two tests, because there a failure
// of the second leads to another check instead of a rejection.
bool rightShape(const View& v)
{
    const Profile rp = v.rp();
    return rp.mid() < rp.q1() && !(rp.top() - rp.q3() < v.w(D6) && rp.q1() - rp.q3() <= v.w(D8));
}

// Both measures run over the same rows: the free space beside the stem must be large, and enough
// rows must hold a single run. The caller passes the start from armsRow and the end from stemEnd.
bool thinStem(const View& v, int from, int to, int rows)
{
    return v.sideSum(from, to) > v.w(D2PD12) && v.oneRunRows(from, to) >= rows;
}

// Side bays of an upsilon: at most one each; a left bay opening up-left
// (8) or a right bay opening up-right (2) is a different letter.
bool upsilonBays(const View& v)
{
    if (v.leftBays() > 1 || v.rightBays() > 1)
        return false;
    return !(v.leftBays() == 1 && v.lb().dir() == 8) && !(v.rightBays() == 1 && v.rb().dir() == 2);
}

// Evidence for the mark, in three forms: a left bay of direction 6 with nothing on the right, a
// step on the left alone, or an opening that begins late under a wide top. In the last, v.h(D8) =
// 2 gives max(2, 1) = 2, so the opening never qualifies from row 0 or 1.
bool highArms(const View& v, int first)
{
    const bool bayed = v.leftBays() == 1 && v.lb().dir() == 6 && v.rightBays() == 0;
    if (bayed || stepPair(v))
        return true;
    return v.s->top_right_col > v.w(D2PD6) && first >= std::max(2, v.h(D8) - 1);
}

// ---- capital omega with tonos ----

bool topOk(const View& v)
{
    // The first test is mandatory; of the four in brackets one is enough. W / 2 rounds down, so W
    // = 25 asks for a top_left_col of 11 or less.
    const FRE_CHAR_STATE* s = v.s;
    const int tlc = s->top_left_col, trc = s->top_right_col, ldt = s->diff_sum_top_left;
    return tlc < v.W / 2 && (ldt >= 0 || s->bottom_left_col >= tlc || trc < v.w(D3) ||
                             (ldt >= -v.w(D12) && trc - tlc > v.w(D3PD12)));
}

// The parameter is the highest number of left bays allowed. It is 2 for the keys whose body is
// open at both top and bottom, and 1 for the others.
bool omegaBody(const View& v, int leftBays)
{
    const FRE_CHAR_STATE* s = v.s;
    return v.oneBody() && v.lsteps().n() <= 2 && v.rsteps().n() <= 2 && v.rightBays() <= 1 &&
           !(v.rightBays() == 1 && v.rb().dir() == 4) && noWings(s) && s->has_waist == 0 && s->has_boot == 0 &&
           v.leftBays() <= leftBays;
}

// A notch T at the top left, left of the opening X below it.
bool notchLeftOf(const View& v, const Reg& t, const Reg& x)
{
    // Both the first and the last row of T must end left of where X begins, so a notch that leans
    // over the opening fails. X is the loop or the deep bottom bay, depending on the key.
    return v.s->top_left_col < v.W / 2 && t.last() < v.h(D3PD12) && t.lastEnd() < x.firstStart() &&
           t.firstEnd() < x.firstStart();
}

// ---- capital upsilon with dialytika ----

// The row range of the stem for the stem tests: path 1 and the first look
// (`cupEnd` false) or the stem test of the last step (`cupEnd` true).
struct Rows {
    // stemRows guarantees s1 > s0, so there is at least one step to compare. s1 may reach H, which
    // is why stemClasses caps it.
    int s0, s1;
};
// Example with H = 30, u.last() = 12, u.lastStart() = 11 and lastLeft = 8. With cupEnd true s0 is
// 11 - 8 + 12 - 1 = 14 and s1 is 8 - 11 + 30 + 1 = 28. With cupEnd false and a second run starting
// at 14, s0 is 14 - 11 + 12 - 2 = 13 and s1 is H.
Rows stemRows(const View& v, bool cupEnd)
{
    const FRE_CHAR_STATE* s = v.s;
    const Reg u = v.dtb();
    const int H = v.H;
    const int lastLeft = v.L(u.last());
    int s0 = cupEnd ? u.lastStart() - lastLeft + u.last() - 1 : v.runStart(u.last(), 2) - u.lastStart() + u.last() - 2;
    // The inner max keeps the upper bound from dropping below 0 for very low pictures; std::clamp
    // requires its bounds in order.
    s0 = std::clamp(s0, 0, std::max(H - 2, 0));
    int s1 = cupEnd ? lastLeft - u.lastStart() + H + 1 : H;
    // With feet on both sides, or only a wide one on the right, the range stops above the bottom
    // bar, so that the foot's rows are not judged as stem.
    if ((s->foot_left && s->foot_right) || (s->foot_left == 0 && s->foot_right > v.w(D8)))
        s1 = s->bottom_hbar ? s->bottom_hbar_first - 1 : lastLeft - u.lastStart() + H + 1;
    if (s1 <= s0)
        s1 = s0 + 1;
    return {s0, s1};
}

View::Classes stemClasses(const View& v, const Rows& r) { return v.upperLine(r.s0, std::min(r.s1, v.H - 1)); }

} // namespace

extern "C" {

// The key picks one branch, and every branch returns by itself, so none falls through to the next.
// The joined branches first fix the counts of loops and bays, then the apex, and last look for
// evidence of the mark.
int FRE_greek_capital_A_tonos(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    if (keyIn(key, {1110, 1111, 6110, 6111})) {
        if (!strokes(v) || v.loops() != 1 || !v.noDeep() || v.shallowTop() != 0 || v.shallowBottom() != 1 ||
            v.rightBays() != 0 || !apex(v, v.loop(), v.sbb()))
            return 0;
        if (leftNotch(v))
            return alphaTonos(s, true);
        return tonosTop(v) ? alphaTonos(s, false) : 0;
    }
    if (keyIn(key, {1113, 6113})) {
        if (!strokes(v) || v.loops() != 1 || v.deepTop() != 0 || v.deepBottom() != 1 || v.shallowBottom() != 0 ||
            v.rightBays() != 0)
            return 0;
        const Reg o = v.loop(), d = v.dbb();
        if (v.shallowTop() == 1) {
            const Reg p = v.stb();
            if (!apex(v, o, d))
                return 0;
            if (leftNotch(v))
                return alphaTonos(s, true);
            // Without a notch the shallow bay at the top can stand for the gap beside the mark,
            // provided it is left of the loop's centre and ends high.
            return o.centre() > p.centre() && p.last() <= v.h(D6) ? alphaTonos(s, false) : 0;
        }
        if (v.shallowTop() != 0)
            return 0;
        // All three signs together reject: a loop that narrows downwards, legs that start close to
        // its top, and a waist.
        if (o.lastSpan() < o.midSpan() && d.firstEnd() - o.firstStart() <= v.w(D6) && s->waist_width != 0)
            return 0;
        if (!apex(v, o, d))
            return 0;
        // Unlike the branches around it, this one accepts even without evidence of the mark; the
        // evidence only decides between certain and likely.
        return alphaTonos(s, leftNotch(v) || tonosTop(v));
    }
    if (keyIn(key, {1131, 6131})) {
        if (!strokes(v) || v.loops() != 1 || v.deepTop() != 1 || v.deepBottom() != 0 || v.shallowTop() != 0 ||
            v.shallowBottom() != 1 || v.rightBays() != 0 || !apex(v, v.loop(), v.sbb()))
            return 0;
        if (leftNotch(v))
            return alphaTonos(s, true);
        const Reg t = v.dtb();
        return t.centre() < v.loop().centre() && t.last() <= v.h(D4) ? alphaTonos(s, false) : 0;
    }
    if (key == 1611) {
        // The sum must be exactly 1: either one right bay or one right profile step, never both
        // and never neither.
        if (!strokes(v) || v.loops() != 1 || !v.noDeep() || v.shallowTop() != 0 || v.shallowBottom() != 1 ||
            v.rightBays() + v.rp().n() != 1)
            return 0;
        const Reg o = v.loop();
        if (!apex(v, o, v.sbb()) || !tonosTop(v))
            return 0;
        const bool bay = v.rightBays() == 1 && v.rb().dir() == 4 && v.rb().first() > o.last();
        const int r = v.rp().n() == 1 ? v.rp().row(1) : 0;
        // Only a negative step row counts, and it must lie below the loop: with o.last() = 12 a
        // row of -18 passes, 18 or -10 does not.
        const bool step = v.rp().n() == 1 && r < 0 && -r > o.last();
        return bay || step ? accept(s, kCapAlphaTonos, kCertain) : 0;
    }
    if (keyIn(key, {1100, 6100})) {
        if (!strokes(v) || !v.noLoops() || !v.noDeep() || v.shallowTop() != 0 || v.shallowBottom() != 1 ||
            v.rightBays() + v.rp().n() != 0)
            return 0;
        // No loop is available under this key, so the two legs are shown by counting rows with
        // three runs between the top strip and the opening below. Each such row adds 1.
        int legs = 0;
        for (int r = v.h(D6); r < v.sbb().first(); ++r)
            legs += v.runs(r) == 3;
        if (legs < v.h(F5D24))
            return 0;
        if (leftNotch(v))
            return accept(s, kCapAlphaTonos, kCertain);
        // Without the notch the shape may also be the letter without a crossbar, hence the kLamda
        // alternative.
        return tonosTop(v) ? accept(s, kCapAlphaTonos, kLikely, {kLamda}) : 0;
    }
    if (key == -1) {
        if (v.parts() != 2 || v.bands() != 0)
            return 0;
        // The mark is the part with the smaller area; on a tie part 0 is taken. This differs from
        // markIndex, which goes by the bottom row.
        const int si = v.part(1).area() < v.part(0).area() ? 1 : 0;
        const Part small = v.part(si), big = v.part(1 - si);
        const bool apart = small.height() <= v.h(D3PD12) && small.width() <= v.w(D3PD12) &&
                           big.height() >= v.h(D2PD4) && big.width() >= v.w(D2PD4);
        if (v.loops() != 1 || v.deepTop() != 0 || v.shallowTop() != 0 || s->has_waist || s->wing_row2 ||
            v.leftBays() || v.rightBays())
            return 0;
        const Reg o = v.loop();
        // Starts as the shallow bay and is replaced when the opening is a deep one. The tests
        // after the branches then work on whichever was chosen.
        Reg x = v.sbb();
        if (v.deepBottom() == 0) {
            if (v.shallowBottom() != 1 || o.lastStart() < x.midStart())
                return 0;
        } else if (v.deepBottom() == 1) {
            x = v.dbb();
            if (v.shallowBottom() != 0)
                return 0;
            if (o.lastSpan() < o.midSpan() / 2 && x.firstEnd() - o.firstStart() <= v.w(D6))
                return 0;
            if (x.midStart() > o.lastStart())
                return 0;
        } else {
            return 0;
        }
        // Together with the midStart tests above, these are the conditions of apex in negated
        // form, so a change to its limits has to be repeated here.
        if (std::abs(o.firstEnd() - o.firstStart()) > v.w(D6) || o.centre() > x.midEnd() + v.w(D12) ||
            x.first() <= o.last() || !apart)
            return 0;
        return accept(s, kCapAlphaTonos, kCertain);
    }
    return 0;
}

int FRE_greek_capital_E_tonos(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    // The two groups share the shape tests but prove the mark differently: the bayed keys by a
    // high left bay, the joined keys by the bars and feet.
    const bool bayed = keyIn(key, {6600, 6700, 6800, 6900});
    const bool joined = keyIn(key, {1600, 1700, 1800, 1900});
    if (bayed || joined) {
        if (!v.oneBody() || !v.noLoops() || !v.noDeep() || v.shallowTop() > 1 || v.shallowBottom() != 0 ||
            s->waist_row != 0)
            return 0;
        if (bayed && !(v.leftBays() == 1 && v.lb().dir() == 6 && v.lb().last() <= v.h(D2)))
            return 0;
        if (!straightLeft(v) || (s->prone_8 < v.w(D6) && s->top_foot_left < v.w(D6)) || v.lp().n() != 0 ||
            s->wing_row2 != 0 || s->single_wing_row_a != 0)
            return 0;
        if (!eChecks(v))
            return 0;
        // eChecks has already required the top bar to be wider than the bottom one, so this lower
        // limit on the bottom bar holds for the top bar too.
        if (joined && !(s->bottom_hbar_width > v.w(D2PD6) && s->top_foot_left >= s->foot_left))
            return 0;
        return accept(s, kCapEpsilonTonos, kCertain);
    }
    if (key == -1) {
        if (v.parts() != 2 || v.bands() != 0 || !v.noDeep() || v.shallowBottom() != 0 || s->waist_row != 0 ||
            v.leftBays() != 0)
            return 0;
        // One closed loop is tolerated if it stays below half-size limits and no shallow bay is
        // left at the top; with no loop, one such bay may remain.
        if (v.loops() == 1) {
            if (v.shallowTop() != 0 || v.loop().height() >= v.h(D2))
                return 0;
        } else if (v.loops() != 0 || v.shallowTop() > 1) {
            return 0;
        }
        if (!middleArm(v) || !apartTonos(v, v.h(D2PD3), v.w(D2PD6)) || !bars(v) || !straightLeft(v))
            return 0;
        return accept(s, kCapEpsilonTonos, kCertain);
    }
    return 0;
}

int FRE_greek_capital_H_tonos(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    if (!keyIn(key, {-1, 1106, 6106}))
        return 0;
    const bool bar = s->middle_hbar && s->middle_hbar_width >= v.w(D3PD12);
    const bool clean = noWaists(s) && s->wing_row2 == 0 && v.ls() != 5 && v.rs() != -4;
    // These counts must come before the gap tests below, which read the deep top and deep bottom
    // regions.
    if (!v.noLoops() || v.deepTop() != 1 || v.deepBottom() != 1 || !v.noShallow())
        return 0;
    if (!upperLegGap(v) || !lowerLegGap(v) || !bar || !clean)
        return 0;
    if (key == 1106) {
        if (!v.oneBody() || (s->prone_8 < v.w(D8) && s->top_foot_left < v.w(D6)))
            return 0;
        // A projection at the top is the only sign of the mark here, so the plain kCapEta is kept
        // as an alternative. The bay under key 6106 is stronger and gives a certain result.
        return accept(s, kCapEtaTonos, kLikely, {kCapEta});
    }
    if (key == 6106) {
        const Reg p = v.lb();
        if (!v.oneBody() || v.leftBays() != 1 || p.dir() != 6 || p.last() > v.h(D3PD12) || p.lastEnd() >= v.W / 2)
            return 0;
        return accept(s, kCapEtaTonos, kCertain);
    }
    if (v.parts() != 2 || v.bands() != 0 || !apartTonos(v, v.h(D2PD3), v.w(D2PD6)))
        return 0;
    return accept(s, kCapEtaTonos, kCertain);
}

int FRE_greek_capital_I_tonos(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    if (!keyIn(key, {-1, 1100, 6100}))
        return 0;
    // Common to all three keys: a bar without hollows, middle bar, waist or second wing row, and
    // with some projection in prone_8. The branches below add only their evidence for the mark.
    const bool plain = v.noHollows() && !s->middle_hbar && s->prone_8 >= v.w(D8) && noWaists(s) && s->wing_row2 == 0;
    if (!plain)
        return 0;
    if (key == 1100)
        return v.oneBody() && s->prone_2 < s->prone_8 ? accept(s, kCapIotaTonos, kCertain) : 0;
    if (key == 6100) {
        if (!v.oneBody())
            return 0;
        if (v.leftBays() == 1 && v.lb().dir() == 6 && v.lb().last() <= v.h(D3PD12))
            return accept(s, kCapIotaTonos, kCertain);
        // Without a suitable bay, a single left step also proves the mark. Its row must be
        // negative and high: -5 passes when v.h(D3PD12) is 5 or more.
        const Profile lp = v.lp();
        return lp.n() == 1 && lp.row(1) < 0 && -lp.row(1) <= v.h(D3PD12) ? accept(s, kCapIotaTonos, kCertain) : 0;
    }
    if (v.parts() != 2 || v.bands() != 0 || v.rightBays() != 0 || v.rp().n() != 0 || !s->top_vbar)
        return 0;
    // Unlike apartTonos, this tests no widths, because the body is just a stem.
    const Part m = v.part(0), b = v.part(1);
    if (m.bottom() >= v.h(D2) || m.height() >= v.h(D2) || b.height() < v.h(D2PD3))
        return 0;
    return accept(s, kCapIotaTonos, kCertain);
}

int FRE_greek_capital_O_tonos(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    const Profile lp = v.lp(), rp = v.rp();
    const int W = v.W, H = v.H;
    const int ls = v.ls(), rs = v.rs();
    // Fetched for every key, even when there is no loop. Each branch must therefore test loops()
    // before it reads the region, and the order inside the conditions matters.
    const Reg o = v.loop();
    if (keyIn(key, {1109, 1309})) {
        if (!v.oneBody() || v.loops() != 1 || !v.noDeep() || v.shallowTop() > 1 || v.shallowBottom() != 0 ||
            o.height() < v.h(D2P1) || !clearSides(v, false))
            return 0;
        const int l0 = lp.top(), l4 = lp.bot(), r0 = rp.top(), r4 = rp.bot();
        // Mirror symmetry at top and bottom means a plain ring without a mark. With W = 24,
        // profile values of 5 and 19 add up to 24 and lie in the middle of the range.
        if (within(l4 + r4, W - 1, W + 1) && within(l0 + r0, W - 1, W + 1))
            return 0;
        // The same idea for a slanted ring, where opposite corners match: with W = 24, l0 = 8 and
        // r4 = 16 fit exactly. The sums over the top rows on one side and as many bottom rows on
        // the other must also agree within 2 before it is rejected.
        if (std::abs(l0 + r4 - W) <= 2 && std::abs(l4 + r0 - W) <= 2) {
            int left = 0, right = 0;
            for (int r = 0; r < v.h(F5D24); ++r)
                left += v.L(r);
            for (int r = H - v.h(F5D24); r < H; ++r)
                right += v.RM(r);
            if (std::abs(left - right) <= 2)
                return 0;
        }
        const int rdt = s->diff_sum_top_right, rdb = s->diff_sum_bottom_right;
        if (std::abs(lp.q1() - lp.mid()) <= 2 && std::abs(lp.q1() - lp.q3()) <= 2 && ls == 1 &&
            !(o.firstStart() >= v.w(D4) && std::abs(l0 - l4) > 2) && rdt > 0 && rdb <= -v.w(D6))
            return 0;
        if (rdt >= v.w(D8) && rdb <= -v.w(D6) && (ls == 1 || ls == 2) &&
            !(s->diff_sum_bottom_left > 1 && (s->top_left_col <= v.w(D3P1) || s->top_right_col >= v.w(D2PD12))))
            return 0;
        if (!curved(v))
            return 0;
        // The forms get their own width limits per key; formC has none to pass. The other keys
        // below call them with different limits.
        return formA(v, o, v.w(D3)) || formB(v, o, v.w(F7D24)) || formC(v, o) ? accept(s, kCapOmicronTonos, kCertain)
                                                                                 : 0;
    }
    if (keyIn(key, {1131, 1331})) {
        const Reg t = v.dtb();
        if (!v.oneBody() || v.loops() != 1 || v.deepTop() != 1 || v.deepBottom() != 0 || !v.noShallow() ||
            t.last() > v.h(D3PD12) || o.height() < v.h(D2P1) || t.firstEnd() >= v.w(D2P5D24) ||
            !clearSides(v, true) || !curved(v))
            return 0;
        return formA(v, o, v.w(D3P1)) || formC(v, o) ? accept(s, kCapOmicronTonos, kCertain) : 0;
    }
    if (key == 1318) {
        // Two loops are expected: a tiny one first, under v.h(D12) in height, and then the ring
        // itself. Both heights are read only after loops() == 2 has been tested.
        const Reg t = v.dtb(), o2 = v.loop(1);
        if (!v.oneBody() || v.loops() != 2 || v.deepTop() != 1 || v.deepBottom() != 0 || !v.noShallow() ||
            t.last() >= v.h(F5D24) || o.height() >= v.h(D12) || o2.height() < v.h(D2P1) || !clearSides(v, false) ||
            !curved(v))
            return 0;
        return formC(v, o) ? accept(s, kCapOmicronTonos, kCertain) : 0;
    }
    if (key == 6311) {
        const Reg p = v.lb();
        if (!v.oneBody() || v.loops() != 1 || !v.noDeep() || !v.noShallow() || o.height() < v.h(D2P1) ||
            v.leftBays() != 1 || p.dir() != 6 || p.last() >= v.h(D3) || p.lastEnd() >= v.w(F7D24) ||
            v.rightBays() != 0 || !noWings(s) || s->has_waist || !curved(v))
            return 0;
        // Close to formA, but an ls() of 2 is not accepted with this key.
        return keyIn(ls, {1, 3, 4}) && rs == -5 && o.widest() >= v.w(D3) ? accept(s, kCapOmicronTonos, kCertain) : 0;
    }
    if (key == 1100) {
        if (!v.oneBody() || !v.noHollows() || !clearSides(v, true))
            return 0;
        // The ring is not closed under this key, so there is no loop to measure. Rows with three
        // runs and a small v.g(r) are counted instead, and more than v.h(D2) of them are needed.
        int open = 0;
        for (int r = v.h(F5D24); r < v.h(D2PD3); ++r)
            open += v.runs(r) == 3 && v.g(r) < 3;
        if (open <= v.h(D2) || !curved(v))
            return 0;
        if (rs == -2 && ls == 2)
            return lp.mid() > lp.q3() && rp.mid() > rp.q3() ? accept(s, kCapOmicronTonos, kCertain) : 0;
        // Same profile rules as formB, and formC above, without their width limits, since no loop
        // exists.
        if (rs == -1 && ls == 1)
            return std::abs(lp.mid() - lp.q3()) <= 1 && std::abs(rp.mid() - rp.q3()) <= 1
                       ? accept(s, kCapOmicronTonos, kCertain)
                       : 0;
        return 0;
    }
    if (key == -1) {
        if (v.parts() != 2 || v.bands() != 0 || v.loops() != 1 || !v.noDeep() || !v.noShallow() ||
            o.height() < v.h(D2P1) || !clearSides(v, true))
            return 0;
        const Part m = v.part(markIndex(v));
        if (m.bottom() >= v.h(D3PD12) || m.right() >= v.w(D3PD12) || m.height() <= v.h(D12))
            return 0;
        if (rp.bot() < v.w(F7D24) && s->bottom_right_col < v.w(F7D24) && m.width() <= v.w(D12))
            return 0;
        return formA(v, o, v.w(D3)) || formB(v, o, v.w(F5D24)) || formC(v, o) ? accept(s, kCapOmicronTonos, kCertain)
                                                                                 : 0;
    }
    return 0;
}

int FRE_greek_capital_Y_tonos(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    const int H = v.H;
    const Profile lp = v.lp(), rp = v.rp();
    const int ls = v.ls(), rs = v.rs();
    // Tests shared by all three key branches; each calls it after its own counts.
    auto common = [&]() {
        return v.lsteps().n() <= 2 && v.rsteps().n() <= 2 && noWings(s) && s->has_waist == 0 &&
               s->bottom_right_col > v.w(D12);
    };
    if (keyIn(key, {1101, 6101, 6601})) {
        if (!v.oneBody() || !v.noLoops() || v.deepTop() != 1 || v.deepBottom() != 0 || v.shallowTop() > 1 ||
            v.shallowBottom() != 0)
            return 0;
        const Reg u = v.dtb();
        // The opening must be a V: wide high up, narrow at its last row. With first() = 2 and
        // last() = 12 the middle is 7, so the widest row has to be 6 or less.
        if (u.last() >= v.h(D2PD8) || u.height() < v.h(D6) || u.lastSpan() > v.w(D8) ||
            u.widest() < u.lastSpan() + v.w(D8) || u.widestRow() >= (u.first() + u.last()) / 2 || v.runs(u.last()) > 3)
            return 0;
        if (!upsilonBays(v) || !common() || s->bottom_left_col >= v.W / 2)
            return 0;
        if (!highArms(v, u.first()))
            return 0;
        const Stem st = armsRow(v, u);
        if (!st.ok || !rightShape(v) || ls == 0 || (rs != -1 && rs != -2) ||
            !thinStem(v, st.start, stemEnd(v), v.h(D6)))
            return 0;
        if (v.leftBays() == 1 && v.lb().dir() == 6 && v.rightBays() == 0 && u.last() <= v.h(D2PD8)) {
            // a foot to the left at the bottom makes this a different letter
            const int m = v.maxMargin(u.last() + v.h(D12), std::min(v.h(D2PD4) + 1, H), 0).row;
            // M is the row of the largest margin in the upper range, n that of the smallest
            // further down, and q lies halfway from m to the last row: m = 10 and H = 30 give 19.
            // Values of 9, 7 and 5 at m, q and n, then 8 at the last row, fall and rise again,
            // which rejects; a last value of 5 does not.
            const int n = v.minMargin(v.h(D2P7D24), std::min(v.h(MD12) + 1, H), 0).row;
            const int q = (m + H - 1) / 2;
            auto at = [&](int r) { return v.L(r) + v.g(r); };
            if (at(m) > at(q) && at(q) > at(n) && at(n) < at(H - 1))
                return 0;
        }
        // Never certain under these keys: kGamma stays as the alternative.
        return accept(s, kCapUpsilonTonos, kLikely, {kGamma});
    }
    if (key == 6111) {
        if (!v.oneBody() || v.loops() != 1 || !v.noDeep() || v.shallowTop() > 1 || v.shallowBottom() != 0)
            return 0;
        // Here the V is closed into a loop, which then takes the role of the opening in highArms
        // and armsRow. The same narrowing tests apply.
        const Reg o = v.loop();
        if (o.last() >= v.h(D3PD12) || o.height() < v.h(D6) || o.lastSpan() > v.w(D8) || o.lastSpan() >= o.widest() ||
            o.widestRow() >= (o.first() + o.last()) / 2)
            return 0;
        if (!upsilonBays(v) || !common() || !highArms(v, o.first()))
            return 0;
        const Stem st = armsRow(v, o);
        if (!st.ok || !rightShape(v) || (ls != 1 && ls != 3) || (rs != -1 && rs != -2) ||
            !thinStem(v, st.start, stemEnd(v), v.h(D6)))
            return 0;
        return accept(s, kCapUpsilonTonos, kCertain);
    }
    if (key == -1) {
        if (v.parts() != 2 || v.bands() != 0 || !v.noLoops() || v.deepTop() != 1 || v.deepBottom() != 0 ||
            !v.noShallow())
            return 0;
        const Reg u = v.dtb();
        // Slightly looser than the joined keys in one point, as the widest row may lie exactly in
        // the middle, and stricter in height.
        if (u.last() >= v.h(D2PD8) || u.height() < v.h(F5D24) || u.lastSpan() > v.w(D8) ||
            u.widest() <= u.lastSpan() + v.w(D8) || u.widestRow() > (u.first() + u.last()) / 2 || v.runs(u.last()) > 3)
            return 0;
        const Part m = v.part(markIndex(v));
        // The mark has to end left of where the V starts and not reach far below the V's last row,
        // whichever of the two limits is the smaller.
        if (m.height() < v.h(D12) || m.bottom() >= std::min(v.h(D2), u.last() + 2) || m.right() >= v.w(D3) ||
            m.right() >= u.firstStart())
            return 0;
        if (v.leftBays() != 0 || v.rightBays() > 1 || (v.rightBays() == 1 && v.rb().dir() == 2) || !common())
            return 0;
        const int l0 = lp.top(), l1 = lp.q1(), l2 = lp.mid(), l3 = lp.q3(), l4 = lp.bot();
        const int r0 = rp.top(), r1 = rp.q1(), r2 = rp.mid(), r3 = rp.q3(), r4 = rp.bot();
        if (l3 < v.w(D8) && l4 < v.w(D8) && l1 > l0 && l1 > l2 && l1 > l3 && l1 > l4 && m.width() <= 1)
            return 0;
        // Rejects a body whose upper right values all lie far beyond the bottom one. With
        // v.w(D2PD12) = 14 and r4 = 3, r0, r1 and r2 must each exceed 17.
        const int far = v.w(D2PD12) + r4;
        if (r4 < v.w(F5D24) && r3 < v.w(D4) && s->bottom_right_col < v.w(F5D24) && r2 > far && r1 > far && r0 > far)
            return 0;
        const Stem st = armsRow(v, u);
        if (!st.ok || !(r2 < r1))
            return 0;
        if (!(r0 - r3 < v.w(D6) && r1 - r3 <= v.w(D8)) && ls != 0 && (rs == -1 || rs == -2) &&
            thinStem(v, st.start, stemEnd(v), v.h(D8)))
            return accept(s, kCapUpsilonTonos, kCertain);
        // Second chance for a slanted body that failed the test above: the profiles must keep
        // shrinking towards the bottom on both sides, with exactly this pair of line classes.
        if (!(r0 - r3 >= v.w(D6) && r3 > r4 && l3 > l4 && rs == -2 && ls == 5))
            return 0;
        // Filled in by oneRunRows, so that call has to come before the comparison below. With a
        // firstLeft of 12 and v.L(H - 1) of 8 the shift is 4, which must reach v.w(D12).
        int16_t firstLeft = -1;
        const int rows = fre::verify::oneRunRows(s, st.start, H - 1, &firstLeft);
        if (v.sideSum(st.start, H - 1) <= v.w(D2PD6) || rows <= v.h(D6) || firstLeft - v.L(H - 1) < v.w(D12))
            return 0;
        return accept(s, kCapUpsilonTonos, kCertain);
    }
    return 0;
}

int FRE_greek_capital_omega_tonos(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    static constexpr std::initializer_list<int> kKeys = {-1,   1102, 1105, 1106, 1109, 1111, 1113, 1131, 1305, 1311,
                                                         1605, 1618, 6111, 6331, 6602, 6605, 6611, 6631, 7605};
    // Each key except -1 has a branch of its own below, and -1 ends in the final else. A key added
    // to the list without a branch would be treated as two separate parts.
    if (!keyIn(key, kKeys))
        return 0;
    const int W = v.W;
    const int fromRow = v.h(D2PD12), endRow = v.h(MD12);
    // The two rows where the sides are drawn in furthest, just above the feet. They must lie at
    // nearly the same height, with at least 2 rows of tolerance for low pictures.
    const int mL = v.maxMargin(fromRow, endRow, 0).row, mR = v.maxMargin(fromRow, endRow, 1).row;
    if (std::abs(mL - mR) > std::max<int>(v.h(D8), 2))
        return 0;
    // The first row whose v.RM is at most W / 2; the loop stops there. Rows above it are left out
    // of the curve tests, and if none is found the body cannot be placed and the result is 0.
    int t = -1;
    for (int r = 0; r < v.h(D2PD6) && t < 0; ++r)
        if (v.RM(r) <= W / 2)
            t = r;
    if (t < 0)
        return 0;
    const int H6 = v.h(D6);
    const bool curves = v.drift(t, t + H6, 0) > 0 && v.drift(mL - H6, mL, 1) >= 0 && v.drift(mR - H6, mR, 0) < 0 &&
                        keyIn(v.lines(t, mL).right, {-5, -1, -2, -3});
    const int tlc = s->top_left_col, trc = s->top_right_col, blc = s->bottom_left_col, brc = s->bottom_right_col;
    // Feet are shown either by their columns at the bottom or by corner sums that spread outwards
    // on both sides.
    const bool feet = (blc <= v.w(F5D24) && brc >= v.w(D2P5D24)) ||
                      (s->diff_sum_bottom_left < 0 && s->diff_sum_bottom_right >= 1);
    if (!curves || !feet)
        return 0;
    const Reg o = v.loop();
    bool ok = false;
    if (keyIn(key, {1109, 1111, 1311, 6111, 6611})) {
        if (!omegaBody(v, 1) || v.loops() != 1 || !v.noDeep() || v.shallowTop() > 1 || v.shallowBottom() > 1)
            return 0;
        // All five measures must be close to symmetric for this to count as a ring without feet.
        // With W = 24, columns 8 and 15 add up to 23, which is exactly W - 1.
        const bool plainRing = std::abs(tlc + trc - (W - 1)) <= v.w(F5D24) &&
                               std::abs(blc + brc - (W - 1)) <= v.w(D8) && std::abs(tlc + brc - (W - 1)) <= v.w(D6) &&
                               std::abs(tlc - blc) <= v.w(F5D24) && std::abs(trc - brc) <= v.w(F5D24);
        ok = !plainRing && topOk(v) && o.height() >= v.h(D2) && o.last() <= v.h(MD8);
    } else if (keyIn(key, {1131, 6331, 6631})) {
        if (!omegaBody(v, 1) || v.loops() != 1 || v.deepTop() != 1 || v.deepBottom() != 0 || !v.noShallow())
            return 0;
        ok = notchLeftOf(v, v.dtb(), o) && o.height() >= v.h(D2PD12);
    } else if (keyIn(key, {1105, 1106, 1305, 1605, 6605, 7605})) {
        if (!omegaBody(v, 2) || !v.noLoops() || v.deepTop() != 1 || v.deepBottom() != 1 || !v.noShallow())
            return 0;
        // The notch belongs to the mark and the deep bottom bay is the inside of the letter, so
        // the second must be tall and start to the right of the first.
        ok = notchLeftOf(v, v.dtb(), v.dbb()) && v.dbb().height() >= v.h(D2P5D24);
    } else if (key == 1113) {
        if (!omegaBody(v, 1) || v.loops() != 1 || v.deepTop() != 0 || v.deepBottom() != 1 || v.shallowTop() > 1 ||
            v.shallowBottom() != 0)
            return 0;
        const Reg d = v.dbb();
        // The bowl is closed by a loop, and the gap between the feet must begin below it and low
        // in the picture.
        ok = topOk(v) && o.height() >= v.h(D2P1) && o.last() < v.h(D2PD3) && o.last() < d.first() &&
             d.first() > v.h(D2PD4);
    } else if (key == 1618) {
        if (!omegaBody(v, 1) || v.loops() != 2 || v.deepTop() != 1 || v.deepBottom() != 0 || v.shallowTop() != 0 ||
            v.shallowBottom() > 1)
            return 0;
        const Reg o2 = v.loop(1);
        // The first loop is the bowl. The second has to start no higher than the bowl's last row
        // and stay narrow.
        ok = notchLeftOf(v, v.dtb(), o) && o.height() > v.h(D2PD12) && o.last() < v.h(D2PD3) &&
             o.last() <= o2.first() && o2.widest() < v.w(F5D24) && o.widest() > v.w(D3PD12);
    } else if (key == 1102 || key == 6602) {
        if (!omegaBody(v, 1) || !v.noLoops() || v.deepTop() != 0 || v.deepBottom() != 1 || v.shallowTop() > 1 ||
            v.shallowBottom() != 0)
            return 0;
        const Reg d = v.dbb();
        const int wm = d.midSpan(), wf = d.firstSpan(), wl = d.lastSpan();
        const Profile lp = v.lp(), rp = v.rp();
        const int w12 = v.w(D12), w8 = v.w(D8);
        // Rejects a body that is symmetric, has equal widths at top and bottom and keeps its inner
        // width: an arch without feet.
        if (std::abs(tlc + trc - (W - 1)) <= w12 && std::abs(blc + brc - (W - 1)) <= w12 &&
            std::abs(tlc - blc) <= w8 && std::abs(trc - brc) <= w8 && tlc <= w8 &&
            (std::abs(wm - wf) <= w12 || std::abs(wm - wl) <= w12))
            return 0;
        if (!topOk(v) || d.height() < v.h(D2P5D24))
            return 0;
        const int l0 = lp.top(), l1 = lp.q1(), l2 = lp.mid(), l3 = lp.q3(), l4 = lp.bot();
        const int r0 = rp.top(), r1 = rp.q1(), r2 = rp.mid(), r3 = rp.q3(), r4 = rp.bot();
        if (s->top_hbar_width > v.w(MD12) && l0 < l2 - w8 && l1 <= l2 && std::abs(l2 - l3) <= w12 &&
            std::abs(l2 - l4) <= w12 && r0 > r2 + w8 && r2 <= r1 && std::abs(r2 - r3) <= w12 &&
            std::abs(r2 - r4) <= w12)
            return 0;
        // One deviation is enough. The result is 0 only if the opening is wide at the bottom,
        // keeps its width, and both sides stay within w12 from the first quarter down.
        ok = wl < v.w(D3) || std::abs(wl - d.widest()) > w12 || std::abs(wm - wl) > w12 ||
             std::abs(l1 - l2) > w12 || std::abs(l1 - l3) > w12 || std::abs(l1 - l4) > w12 ||
             std::abs(r1 - r2) > w12 || std::abs(r1 - r3) > w12 || std::abs(r1 - r4) > w12;
    } else {
        if (v.parts() != 2 || v.bands() != 0 || v.loops() > 1 || v.deepTop() != 0 || v.deepBottom() > 1 ||
            v.shallowTop() != 0 || v.shallowBottom() > 1 || v.lsteps().n() > 2 || v.rsteps().n() > 2 ||
            v.leftBays() > 1 || (v.leftBays() == 1 && v.lb().dir() == 6) || v.rightBays() > 1 ||
            (v.rightBays() == 1 && v.rb().dir() == 4) || !noWings(s) || s->has_boot)
            return 0;
        const int mi = markIndex(v);
        // The index is 0 or 1, so 1 - mi is always the other part.
        const Part m = v.part(mi), body = v.part(1 - mi);
        if (m.bottom() >= v.h(D3PD8) || m.topCentre() >= body.topCentre() || m.width() > v.w(D3) ||
            m.right() > v.w(D3PD8))
            return 0;
        // Two bodies are possible: an inside open at the bottom without a loop, or a closed bowl
        // without a deep bottom bay. The loop is read only when loops() == 1.
        ok = (v.deepBottom() == 1 && v.loops() == 0 && v.dbb().height() >= v.h(D2P5D24)) ||
             (v.loops() == 1 && v.deepBottom() == 0 && o.height() > v.h(D2PD12) && o.last() < v.h(MD8));
    }
    return ok ? accept(s, kCapOmegaTonos, kCertain) : 0;
}

int FRE_greek_Y_diaeresis(FRE_CHAR_STATE* s)
{
    const View v(s);
    if (v.key() != 0 || v.bands() != 1 || v.deepTop() != 1 || !v.noLoops() || v.deepBottom() != 0)
        return 0;
    const Band b = v.band(0);
    const Reg u = v.dtb();
    const int H = v.H, W = v.W;
    // The V must begin below the blank band; otherwise the opening belongs to the marks and not to
    // the letter.
    if (u.first() <= b.last)
        return 0;
    // Accepts only if the mask contains the dialytika bit; a zero mask or other marks give 0.
    auto dialytika = [&](uint16_t m) { return m & FRE_GREEK_DIALYTIKA ? accept(s, kCapUpsilonDialytika, kCertain) : 0; };
    // Two parts mean that both dots form one part above the band. This path judges that part by
    // its size and position and does not call marks().
    if (v.parts() == 2) {
        if (v.shallowTop() > 1 || v.shallowBottom() != 0 || v.leftBays() > 1 || v.rightBays() > 1)
            return 0;
        if (!(u.midStart() <= u.lastStart() && u.midEnd() >= u.lastEnd() && u.last() < v.h(D2PD4) &&
              u.firstSpan() > u.lastSpan()))
            return 0;
        if (v.shallowTop() == 1) {
            // The dip between the two joined dots: above the band, very flat and near the middle.
            const Reg t = v.stb();
            if (!(t.last() < b.first && t.height() < v.h(D12) && t.firstStart() > v.w(D2P1) &&
                  t.firstEnd() < v.w(D2P7D24)))
                return 0;
        }
        if (v.leftBays() == 1 && !(v.lb().dir() == 6 && v.lb().last() < v.h(D3) && v.lb().widest() < v.w(F5D24)))
            return 0;
        if (v.rightBays() == 1 && !(v.rb().dir() == 4 && v.rb().last() < v.h(D3) && v.rb().lastStart() > v.w(D2PD6) &&
                                    v.rb().widest() < v.w(F5D24)))
            return 0;
        const Part m = v.part(0);
        // The mark must be less than a seventh of what lies below the band. With H = 40 and b.last
        // = 7 there are 32 rows: a height of 4 gives 28 and passes, 5 gives 35 and fails.
        if (m.bottom() >= v.h(D6) || 7 * m.height() >= H - b.last - 1)
            return 0;
        for (int r = std::max(m.top(), 0); r <= m.bottom() && r < H; ++r)
            if (v.L(r) + v.RM(r) > v.w(D2PD6) || v.L(r) < v.w(D8) || v.RM(r) < v.w(D12))
                return 0;
        const View::Classes c = stemClasses(v, stemRows(v, false));
        const bool stem = (c.left == 1 && (c.right == 0 || c.right == -1)) ||
                          (c.left == 0 && (c.right == -1 || c.right == -2)) || (c.left == 2 && c.right == -2);
        return stem ? accept(s, kCapUpsilonDialytika, kCertain) : 0;
    }
    if (v.parts() != 3 || v.shallowTop() != 0 || v.shallowBottom() != 0)
        return 0;
    // Carried from the first look into the last step, where it is the starting value of the row
    // count. It stays 0 if the first look is skipped or takes another path.
    int c = 0;
    // a. the first look
    if (v.leftBays() <= 1 && v.rightBays() <= 1 && u.midStart() <= u.lastStart() && u.midEnd() >= u.lastEnd() &&
        u.last() < v.h(D2PD4) && u.firstSpan() > u.lastSpan()) {
        if (v.leftBays() == 1 && !(v.lb().dir() == 6 && v.lb().last() < v.h(D3) && v.lb().lastEnd() < v.w(D4) &&
                                   v.lb().widest() < v.w(F5D24)))
            return 0;
        if (v.rightBays() == 1 && !(v.rb().dir() == 4 && v.rb().last() < v.h(D3) && v.rb().lastStart() > v.w(D2PD6) &&
                                    v.rb().widest() < v.w(D4)))
            return 0;
        const Rows rows = stemRows(v, false);
        const View::Classes k = stemClasses(v, rows);
        // A nonzero mask ends the search here, even if dialytika() then returns 0. Only an empty
        // mask lets control go on to the later steps.
        if (((k.left == 0 || k.left == 1) && k.right == -1) || (k.left == 1 && k.right == 0)) {
            if (const uint16_t m = marks(s))
                return dialytika(m);
        } else if (k.left == 0 && k.right == 0) {
            // Counts rows that stay within 1 of the first stem row on both sides. For s0 = 10 and
            // s1 = 30 the limit is 3 * 20 / 4 = 15, so 16 steady rows are needed.
            for (int q = rows.s0 + 1; q <= rows.s1; ++q)
                c += std::abs(v.L(q) - v.L(rows.s0)) <= 1 && std::abs(v.RM(q) - v.RM(rows.s0)) <= 1;
            if (c > 3 * (rows.s1 - rows.s0) / 4)
                if (const uint16_t m = marks(s))
                    return dialytika(m);
        }
    }
    // b. the cup again
    if (u.lastStart() <= u.midStart() && std::abs(u.lastStart() - u.midStart()) > v.w(D12))
        return 0;
    if (u.midEnd() <= u.lastEnd() || u.last() >= v.h(D2PD4) || u.firstSpan() <= u.lastSpan())
        return 0;
    // c. the bays of a foot
    if (s->foot_left == 0) {
        const bool exempt =
            v.leftBays() == 1 && v.lb().dir() == 8 && v.lb().first() > u.last() && s->foot_right == 0;
        bool footBays = exempt;
        // At least two bays are needed because the last two are read. They must follow each other
        // downwards, direction 6 before 8, with the lower one in the left half.
        if (!exempt && (v.leftBays() == 2 || v.leftBays() == 3)) {
            const Reg last = v.lb(v.leftBays() - 1), before = v.lb(v.leftBays() - 2);
            footBays = last.dir() == 8 && before.dir() == 6 && before.first() >= u.mid() && before.last() > u.last() &&
                       before.last() < last.first() && last.midEnd() - 1 <= W / 2;
        }
        if (footBays)
            if (const uint16_t m = marks(s))
                return dialytika(m);
    }
    // d. the stem
    const Rows rows = stemRows(v, true);
    const View::Classes k = stemClasses(v, rows);
    if (k.left != 0 && k.left != 2)
        return 0;
    // A right class of -2 needs no more proof. Otherwise only two straight sides go on to the row
    // count.
    if (k.right != -2) {
        if (k.left != 0 || k.right != 0)
            return 0;
        // Adds the rows where neither side value grows towards the next row to those from the
        // first look, then applies the same three-quarter limit.
        int n = c;
        for (int q = rows.s0 + 1; q < rows.s1; ++q)
            n += v.L(q + 1) <= v.L(q) && v.RM(q + 1) <= v.RM(q);
        if (n <= 3 * (rows.s1 - rows.s0) / 4)
            return 0;
    }
    return dialytika(marks(s));
}

} // extern "C"
