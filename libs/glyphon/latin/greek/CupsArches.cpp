// Greek small letters built on a cup open at the top or an arch open at the
// bottom: upsilon (its verifier is named after the capital), psi, omega, mu
// (a cup over a descender) and eta (an arch over a long right leg).
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

// Five verifiers test whether a glyph whose shape key has already been worked out really is one
// particular Greek letter, returning 0 to refuse it and the result of accept() otherwise. Each
// begins by building a Cup, which reads the left and right profiles once, and then uses the key to
// choose which set of measurements applies. Cheap structural counts (parts, loops, bays, steps)
// come first, because the later geometry reads bays whose presence those counts establish. The mu
// verifier then measures the descender through thinRow, bandEnd and band, in that order, while psi
// has its own stem search. Where a look-alike stays possible, accept() also receives its code and
// a lower confidence.
enum : uint16_t {
    kCapPi = 0x03A0,
    kCapPsi = 0x03A8,
    kEta = 0x03B7,
    kMu = 0x03BC,
    kNu = 0x03BD,
    kUpsilon = 0x03C5,
    kPsi = 0x03C8,
    kOmega = 0x03C9
};

bool near1(int d) { return d >= -1 && d <= 1; }
bool near2(int d) { return d >= -2 && d <= 2; }

// Members are initialised in declaration order, so v must stay ahead of H and W, and of the ten
// profile samples that read it. L0 to L4 and R0 to R4 hold the left and right profiles at top,
// first quarter, middle, third quarter and bottom.
struct Cup {
    FRE_CHAR_STATE* s;
    View v;
    int H, W;
    int L0, L1, L2, L3, L4, R0, R1, R2, R3, R4;
    explicit Cup(FRE_CHAR_STATE* st)
        : s(st), v(st), H(v.H), W(v.W), L0(v.lp().top()), L1(v.lp().q1()), L2(v.lp().mid()), L3(v.lp().q3()),
          L4(v.lp().bot()), R0(v.rp().top()), R1(v.rp().q1()), R2(v.rp().mid()), R3(v.rp().q3()), R4(v.rp().bot())
    {
    }
    // right white margin of a row
    int M(int r) const { return v.RM(r); }
    int G(int r) const { return v.g(r); }

    // The first row from `from` down with one black run and a right margin
    // of at least `margin` (H when none), never below H-2.
    int thinRow(int from, int margin) const
    {
        // H marks "not found" and also ends the loop at the first hit. A negative start is clamped
        // to row 0.
        int row = H;
        for (int r = std::max(from, 0); r < H && row == H; ++r)
            if (v.runs(r) == 2 && M(r) >= margin)
                row = r;
        // The cap leaves at least one row below the result. With H = 24, both a failed search and
        // a hit on row 23 give 22.
        return std::min(row, H - 2);
    }
    // The end of the descender's band below row v: the last row, or above a
    // foot drawn out to both sides or to the left, or above a bottom bar.
    int bandEnd(int from, int openRow, int openStart) const
    {
        // The foot case works out as H + 1 minus the width of the stroke left of the opening. With
        // H = 24, a left edge at 3 and an opening starting at 6, f = 3 - 6 + 24 + 1 = 22.
        int f = H - 1;
        if ((s->foot_left != 0 && s->foot_right != 0) || s->foot_left > v.w(D8))
            f = v.L(openRow) - openStart + H + 1;
        // A bottom bar replaces the foot estimate, since it is tested later, but only when it
        // starts below the first band row.
        if (s->bottom_hbar && from < s->bottom_hbar_first)
            f = s->bottom_hbar_first - 1;
        // Keeps the band from being empty or reversed. As thinRow returns at most H - 2, from + 1
        // still fits under the H - 1 limit, so the end always lies below the start.
        if (from >= f)
            f = from + 1;
        // A one-column stroke left of the opening puts the foot's band end
        // below the image: the band ends at the last row.
        return std::min(f, H - 1);
    }
    // Filled by position in band(), so the field order must match that return statement: the mean
    // first, then the widest right margin, then the widest left one.
    struct Band {
        int average, right, left;
    };
    Band band(int from, int to) const
    {
        return {v.sideSum(from, to), v.maxMargin(from, to, 1).value, v.maxMargin(from, to, 0).value};
    }
    // True for a descender too short to judge by its margins, with fewer than h(D8) rows after its
    // start, provided that the last two rows both pass the G limit.
    bool foot(int from) const { return H - 1 - from < v.h(D8) && G(H - 1) > v.w(D2P1) && G(H - 2) > v.w(D2P1); }
};

} // namespace

extern "C" {

// Cup keys take the first half, where the opening is a deep top bay. Key 1600 takes the second
// half, which has to find the opening itself. Both finish with the same demand: a descender long
// enough, mostly white to its right and close to the left side.
int FRE_greek_small_mu(FRE_CHAR_STATE* s)
{
    const Cup c(s);
    const View& v = c.v;
    const int key = v.key(), H = c.H, W = c.W;
    const bool cup = keyIn(key, {-1, 1101, 1601, 1701, 1801, 6601, 6701, 6801});
    if (!cup && key != 1600)
        return 0;
    const int wide = v.w(D2P1);
    // The floor of two rows also turns away a failed thinRow search. With H = 24 that search gives
    // 22, and 23 - 22 = 1 is less than 2.
    const int minTail = std::max<int>(v.h(D12), 2);
    auto mu = [&]() { return accept(s, kMu, kCertain); };
    if (cup) {
        if (v.parts() > 3 || v.bands() != 0)
            return 0;
        if (v.parts() >= 2)
            for (int i = 0; i < v.parts(); ++i) {
                const Part p = v.part(i);
                // A separate part is fatal only when it ends high up and is both tall and wide.
                // Small fragments and parts reaching lower down are tolerated.
                if (p.bottom() < v.h(D3PD12) && p.height() > v.h(D6) && p.width() > v.w(D8))
                    return 0;
            }
        const Reg t = v.dtb();
        // The test that there is exactly one deep top bay has to stay ahead of the row limits,
        // which measure that bay.
        if (!v.noLoops() || v.deepTop() != 1 || v.deepBottom() || v.shallowTop() || v.shallowBottom() > 1 ||
            t.last() < v.h(D2) - 1 || t.last() >= v.h(D2PD4) || t.first() >= v.h(D12) || v.leftBays() > 1 ||
            v.rightBays() > 3 || v.rsteps().n() > 3 || s->wing_row || s->wing_row2 || s->has_waist)
            return 0;
        const int ls = v.ls(), rs = v.rs();
        const int L1 = c.L1, L2 = c.L2, L3 = c.L3, L4 = c.L4, L0 = c.L0;
        const int R1 = c.R1, R2 = c.R2, R3 = c.R3, R4 = c.R4;
        // Three alternative signs that the lower part has drawn in to the left: both profiles
        // shifting in the expected order, edge codes -2 and 1 with a right edge far in, or codes
        // -2 and 2 with a narrow cup whose middle differs from its widest span.
        const bool tailLeft =
            (R4 < R3 && R2 > R4 && R1 > R3 && L4 > L3 && L2 < L4 && L3 > L1 && L0 < L1 && R4 < v.w(D2P1)) ||
            (rs == -2 && ls == 1 && R4 <= v.w(D3) + 2 && R3 <= v.w(D2P1) && R2 <= v.w(D2PD6) + 1) ||
            (t.widest() < v.w(D3) && rs == -2 && ls == 2 && std::abs(t.midSpan() - t.widest()) > v.w(D12));
        const Reg b = v.sbb();
        // The one shallow bottom bay that is acceptable lies wholly below the cup and above
        // h(MD8), and at its last row sits between w(D3P1) and the cup's right limit. That is the
        // space to the right of the descender.
        const bool footBay = v.shallowBottom() == 1 && b.first() > t.last() && b.last() < v.h(MD8) &&
                             b.lastStart() >= v.w(D3P1) && b.lastEnd() <= t.midEnd();
        // This branch is taken first, so a left-drawn tail is held to its own limits and its
        // shallow bottom bay is not compared with footBay.
        if (tailLeft) {
            if (!(t.last() <= v.h(D2PD12) && R2 >= v.w(D2PD4) && R4 <= v.w(F7D24) && s->bottom_right_col <= v.w(D3)))
                return 0;
        } else if (v.shallowBottom() == 1 && !footBay) {
            return 0;
        }
        const Jumps lj = v.lsteps(), rj = v.rsteps();
        // Steps are numbered from 1 to n() inclusive. A single left step larger than w(D2PD12)
        // refuses the glyph.
        for (int k = 1; k <= lj.n(); ++k)
            if (lj.size(k) > v.w(D2PD12))
                return 0;
        if (v.leftBays() == 1 && !(v.lb().dir() == 6 && v.lb().last() < v.h(D4) && v.lb().widest() < v.w(D4)))
            return 0;
        bool q = false;
        // Looks for the place where the right side of the bowl drops away to the descender: a step
        // of at least half the width, below the cup but above h(MD12). With W = 20 a step of 10
        // counts and one of 9 does not. The row is signed, so its position is the absolute value.
        for (int k = 1; k <= rj.n(); ++k)
            q = q || (rj.size(k) >= W / 2 && std::abs(rj.row(k)) > t.last() && std::abs(rj.row(k)) < v.h(MD12));
        const int from = c.thinRow(t.last(), v.w(D3P1));
        const int f = c.bandEnd(from, t.last(), t.lastStart());
        const bool c81 = q || footBay || c.foot(from);
        const bool cupWidth = std::abs(t.midSpan() - t.widest()) <= v.w(D4);
        // Upright form: the left edge stays within w(D12) from the first to the third quarter, and
        // the cup is about as wide in its middle as at its widest.
        const bool c85 = std::abs(L1 - L2) <= v.w(D12) && std::abs(L1 - L3) <= v.w(D12) && cupWidth;
        // Leaning form, used when the left edge is not straight. One side has to shift sideways
        // between the quarters, while the cup keeps its even width.
        const bool c258 = (L3 < L1 || R1 > R3) && cupWidth;
        const Cup::Band m = c.band(from, f);
        if (m.average < wide || m.right < wide || m.left >= v.w(D4) || t.midEnd() <= v.w(D3) || (!c85 && !c258) ||
            H - 1 - from < minTail)
            return 0;
        // The conditional operator binds last, so this reads as (white on the bottom right, or
        // c81) then accept. A big right step, a foot bay or a short foot therefore excuses a last
        // row that runs out to the right.
        return (W - 1) - s->bottom_right_col >= v.w(D3) || c81 ? mu() : 0;
    }
    // Key 1600: the cup is not found as a bay. The top opening is the
    // shallow top bay when there is one, else the gap between the strokes
    // in the row above the descender.
    if (!v.oneBody() || !v.noLoops() || !v.noDeep() || v.shallowTop() > 1 || v.leftBays() || v.rightBays() ||
        v.lsteps().n() || v.rsteps().n() > 1 || s->wing_row || s->wing_row2 || s->has_waist)
        return 0;
    int p = -1;
    // The first row in the lower part with a single stroke and a wide right margin marks where the
    // cup has ended. Without such a row there is no descender and the glyph is refused.
    for (int r = v.h(D2PD6) + 1; r < v.h(MD8) && p < 0; ++r)
        if (v.runs(r) == 2 && c.M(r) > v.w(D3P1))
            p = r;
    if (p < 0)
        return 0;
    // With no bay to prove the cup, rows of exactly two strokes stand in as evidence. A count of 3
    // from runs() means two strokes, as one stroke gives 2.
    int k3 = 0;
    for (int r = 0; r < p; ++r)
        k3 += v.runs(r) == 3 && c.G(r) <= 2;
    if (k3 < v.h(D2PD8))
        return 0;
    const bool top = v.shallowTop() == 1;
    // P is the last row of the opening and plays the part that the bay's last row plays for the
    // cup keys. Without a shallow top bay, the row just above the descender is used.
    const int P = top ? v.stb().last() : p - 1;
    const int openStart = top ? v.stb().lastStart() : v.runStart(P, 1);
    // The end column is inclusive, hence the - 1: a gap starting at 6 with length 5 ends at 10.
    const int openEnd = top ? v.stb().midEnd() : v.runStart(P, 1) + v.runLen(P, 1) - 1;
    const Jumps rj = v.rsteps();
    const bool q = rj.n() == 1 && rj.size(1) >= W / 2 && std::abs(rj.row(1)) > P && std::abs(rj.row(1)) < v.h(MD12);
    // When the right side drops in one big step, the search begins below that step, so that the
    // row of the step itself is not taken for the descender.
    const int from = c.thinRow(q ? std::abs(rj.row(1)) + 1 : p, W / 2);
    const int f = c.bandEnd(from, P, openStart);
    const Reg b = v.sbb();
    const bool c46 = q ||
                     (v.shallowBottom() == 1 && b.first() > P && b.last() < v.h(MD8) && b.lastStart() >= v.w(D3P1) &&
                      b.lastEnd() <= openEnd) ||
                     c.foot(from);
    const Cup::Band m = c.band(from, f);
    // Both edges must lie further right at the first quarter than at the third, so a glyph with
    // this key is taken only when it leans to the right.
    if (c.L1 <= c.L3 || c.R1 <= c.R3 || m.average < wide || m.right < wide || m.left >= v.w(D4) ||
        H - 1 - from < minTail)
        return 0;
    return (W - 1) - s->bottom_right_col >= v.w(D3) || c46 ? mu() : 0;
}

// The key picks what kind of evidence is expected for the short left leg: a notch in the left
// profile, a left bay of direction 6, or only the edge codes. Whichever is found, acceptance goes
// through the eta lambda, which adds the common final conditions.
int FRE_greek_small_eta(FRE_CHAR_STATE* s)
{
    const Cup c(s);
    const View& v = c.v;
    const int key = v.key(), W = c.W;
    if (!keyIn(key, {6102, 1102, 7101, 6100, 6300, 7100, 7300}))
        return 0;
    // The top rows must still hold enough ink across the width once the mean side margins are
    // taken off.
    if (W - v.sideSum(1, v.h(F5D24)) < v.w(D2PD12))
        return 0;
    const Jumps lj = v.lsteps();
    // Shows that the left leg stops short of the right one. Either there is a single left step
    // with a negative row between h(D2) and h(MD8), or the last row's ink starts well in from the
    // left and reaches at least W/2.
    const bool c14 = (lj.n() == 1 && lj.row(1) < 0 && within(-lj.row(1), v.h(D2), v.h(MD8))) ||
                     (s->bottom_left_col >= v.w(D3PD12) && s->bottom_right_col >= W / 2);
    const bool c18 = v.shallowTop() == 1 && v.stb().last() < v.h(D3PD12);
    if (v.runs(v.h(D2)) > 3 || v.runs(v.h(MD12)) > 2)
        return 0;
    if (!v.oneBody() || !v.noLoops() || v.shallowBottom() || v.shallowTop() > 1 || s->wing_row || s->wing_row2)
        return 0;
    const Profile lp = v.lp();
    const bool notch = lp.n() == 1 && lp.row(1) < 0 && within(-lp.row(1), v.h(D2), v.h(MD8));
    // c14 and the cap test are applied here and not at the top, so the key branches need not
    // repeat them. Without the high shallow top bay of c18 the capital pi remains possible, so
    // confidence drops and that code is handed on.
    auto eta = [&]() {
        if (!c14 || s->has_cap)
            return 0;
        return c18 ? accept(s, kEta, kCertain) : accept(s, kEta, kLikely, {kCapPi});
    };
    auto low = [&](const Reg& b) { return within(b.last(), v.h(D2), v.h(MD8)); };
    // The end of the left leg may appear as a profile jump or as a left bay. Adding the two lets a
    // branch ask for exactly one, none, or at least one, whichever way it was recorded.
    const int sides = lp.n() + v.leftBays();
    if (key == 6102) {
        if (v.deepTop() || v.deepBottom() != 1 || sides != 1)
            return 0;
        return notch || (v.leftBays() == 1 && v.lb().dir() == 6 && low(v.lb())) ? eta() : 0;
    }
    if (key == 1102) {
        if (v.deepTop() || v.deepBottom() != 1 || sides != 0)
            return 0;
        const int ls = v.ls(), rs = v.rs();
        // Here no notch or left bay exists to examine, so the decision rests on the edge codes:
        // left code 5 alone is enough, while 1, 2 or 3 needs one of the listed right codes as
        // well.
        return ls == 5 || (keyIn(ls, {1, 2, 3}) && keyIn(rs, {-5, -3, -2, -1})) ? eta() : 0;
    }
    if (key == 7101) {
        const Reg t = v.dtb();
        // The row just under the top bay must still show two strokes. A single stroke there would
        // mean that the bay closes onto a stem, not onto an arch.
        if (v.deepTop() != 1 || v.deepBottom() || sides < 1 || t.last() > v.h(D2) || v.runs(t.last() + 1) < 3)
            return 0;
        if (notch)
            return eta();
        // x stays -1 when the left bays do not fit the pattern, and the final test then refuses.
        // With two bays the first must end in the upper half and the second supplies the row.
        int x = -1;
        if (v.leftBays() == 1 && v.lb().dir() == 6)
            x = v.lb().last();
        else if (v.leftBays() == 2 && v.lb(0).dir() == 6 && v.lb(1).dir() == 6 && v.lb(0).last() <= v.h(D2))
            x = v.lb(1).last();
        return x >= 0 && within(x, v.h(D2), v.h(MD8)) ? eta() : 0;
    }
    if (!v.noDeep() || sides < 1)
        return 0;
    if (notch)
        return eta();
    // A bay the arch leaves on the left is wide enough at its last row when
    // that row's opening spans more than W/4.
    auto wide = [&](const Reg& b) { return b.lastEnd() - b.lastStart() > v.w(D4); };
    const Reg a = v.lb(0), b = v.lb(1);
    if (v.leftBays() == 1)
        return a.dir() == 6 && wide(a) && low(a) ? eta() : 0;
    if (v.leftBays() == 2) {
        if (a.dir() == 6 && a.last() <= v.h(D2) && b.dir() == 6 && wide(b) && low(b))
            return eta();
        // The same pair test as above with the roles exchanged, so the result does not depend on
        // the order in which the two left bays are listed.
        return b.dir() == 6 && b.last() <= v.h(D2) && a.dir() == 6 && wide(a) && low(a) ? eta() : 0;
    }
    return 0;
}

namespace {

// Two regions of one list side by side and alike: A the one whose first row
// ends further left.
bool twin(const View& v, const Reg& x, const Reg& y, int lastBelow, int widestDiff, int minHeight)
{
    // Ordering the pair here lets callers pass the regions as listed. On a tie x is taken as the
    // left one.
    const bool xFirst = x.firstEnd() <= y.firstEnd();
    const Reg a = xFirst ? x : y, b = xFirst ? y : x;
    const int tol = std::max<int>(v.h(D12), 2);
    // The regions must not overlap in columns at their first, middle or last rows. The lastBelow
    // and minHeight limits are tested on the left region only, and the right one is bound through
    // the tolerance: with lastBelow 9 and tol 2, ends at rows 8 and 10 still pass.
    return a.last() < lastBelow && a.height() >= minHeight && a.firstEnd() < b.firstStart() &&
           a.midEnd() < b.midStart() && a.lastEnd() < b.lastStart() && std::abs(a.last() - b.last()) <= tol &&
           std::abs(a.first() - b.first()) <= tol && std::abs(a.widest() - b.widest()) <= widestDiff;
}

} // namespace

// Each key family describes how the two spaces between arms and stem were recorded: as bays, as
// loops where the arms touch, as one of each, or as side bays. The branches share one pattern:
// find the stem below the arms, check that the two spaces match, then check that the stem is thin
// for long enough.
int FRE_greek_psi(FRE_CHAR_STATE* s)
{
    const Cup c(s);
    const View& v = c.v;
    const int key = v.key(), H = c.H, W = c.W;
    const bool sideBays = keyIn(key, {1100, 6600, 7600});
    if (!sideBays && !keyIn(key, {1118, 1117, 1131, 1104, 1304, 1604, 2104, 2304, 6104, 6304, 6604, 1101, 1301, 2101,
                                  2301, 6101}))
        return 0;
    if (!v.oneBody() || v.deepBottom() || v.shallowBottom() || s->has_waist)
        return 0;
    // Wings and outward side bays are refused only for the other keys, since the sideBays branch
    // relies on those same bays of direction 8 and 2.
    if (!sideBays && (s->wing_row || s->wing_row2 || v.leftBays() > 1 || v.rightBays() > 1 ||
                      (v.leftBays() == 1 && v.lb().dir() == 8) || (v.rightBays() == 1 && v.rb().dir() == 2)))
        return 0;
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    // the first thin stem row from `from`, 0 when none
    auto stemRow = [&](int from) {
        // A thin row needs one stroke with enough white on both sides together. A result of 0
        // leaves armRows nothing to count, so branches that require arm rows see k = 0.
        for (int r = std::max(from, 0); r <= H - 2; ++r)
            if (v.runs(r) == 2 && v.L(r) + c.M(r) >= v.w(D2PD12))
                return r;
        return 0;
    };
    auto stemEnd = [&]() {
        // Only the last step on a side is looked at, and only when it is low enough to belong to a
        // foot. Ending the stem there keeps a serif from spoiling the margin average. The left
        // side has priority, then the right, then a bottom bar.
        if (lj.n() > 0 && std::abs(lj.row(lj.n())) > v.h(D2PD3))
            return std::abs(lj.row(lj.n()));
        if (rj.n() > 0 && std::abs(rj.row(rj.n())) > v.h(D2PD3))
            return std::abs(rj.row(rj.n()));
        // The cast is needed because a lambda without a stated return type must return the same
        // type from all its return statements.
        if (s->bottom_hbar && s->bottom_hbar_first > v.h(MD8))
            return static_cast<int>(s->bottom_hbar_first);
        return v.h(MD12);
    };
    auto armRows = [&](int from, int to, bool each) {
        const int tol = std::max<int>(v.w(D12), 2);
        int k = 0;
        // Four runs mean three strokes with two gaps between them, arm, stem and arm. With each
        // set, both gaps must be narrow, otherwise they only have to be alike: for tol 2, gaps of
        // 5 and 6 count in the second mode but not in the first.
        for (int r = from; r < to; ++r)
            if (v.runs(r) == 4)
                k += each ? v.runLen(r, 1) <= tol && v.runLen(r, 2) <= tol
                          : std::abs(v.runLen(r, 1) - v.runLen(r, 2)) <= tol;
        return k;
    };
    const int wideStem = v.w(D2PD12);
    auto byArms = [&]() {
        // A wide top row leaves the capital psi open as an alternative, while a narrow one settles
        // the small letter.
        return s->top_right_col - s->top_left_col >= v.w(D3) ? accept(s, kPsi, kVeryLikely, {kCapPsi})
                                                             : accept(s, kPsi, kCertain);
    };
    auto psi16 = [&]() { return accept(s, kPsi, kVeryLikely, {kCapPsi}); };
    const int tol12 = std::max<int>(v.h(D12), 2), tol8 = std::max<int>(v.h(D8), 2);
    if (key == 1118) {
        const Reg o = v.loop(), t0 = v.dtb(0), t1 = v.dtb(1);
        if (v.loops() != 1 || v.deepTop() != 2 || v.shallowTop() || lj.n() > 2 || rj.n() > 2)
            return 0;
        const int from = stemRow(o.last() + 1), e = H - 1;
        if (e - from < 2)
            return 0;
        const int k = armRows(1, from, true);
        // The loop must lie under the left-listed bay and end in the upper half, with the two bays
        // above it matching in height, depth and width.
        if (!twin(v, t0, t1, v.h(D4), tol12, v.h(D6)) || o.last() >= v.h(D2) || o.height() >= v.h(F5D24) ||
            t0.last() >= o.first())
            return 0;
        return v.sideSum(from, e) >= wideStem && k >= v.h(D3PD12) && v.oneRunRows(from, e) >= v.h(D3PD12) ? psi16()
                                                                                                         : 0;
    }
    if (key == 1117) {
        const Reg o0 = v.loop(0), o1 = v.loop(1), t0 = v.dtb(0), t1 = v.dtb(1);
        if (v.loops() != 2 || v.deepTop() != 2 || v.shallowTop() || v.leftBays() || v.rightBays() || lj.n() > 3 ||
            rj.n() > 3)
            return 0;
        const int from = stemRow(o0.last() + 1), e = stemEnd();
        if (e - from < 2 || !twin(v, o0, o1, v.h(D2PD4), tol8, v.h(D3PD12)))
            return 0;
        // Bays and loops are sorted from left to right separately, because twin() orders only its
        // own copies. Each bay can then be compared with the loop beneath it.
        const bool tFirst = t0.firstEnd() <= t1.firstEnd(), oFirst = o0.firstEnd() <= o1.firstEnd();
        const Reg ta = tFirst ? t0 : t1, tb = tFirst ? t1 : t0, oa = oFirst ? o0 : o1, ob = oFirst ? o1 : o0;
        if (!(oa.first() > ta.last() && ob.first() > tb.last() && std::abs(ta.last() - tb.last()) <= tol12 &&
              std::abs(ta.first() - tb.first()) <= tol12 && std::abs(ta.widest() - tb.widest()) <= tol8))
            return 0;
        return v.sideSum(from, e) >= wideStem && v.oneRunRows(from, e) >= v.h(D4) ? psi16() : 0;
    }
    if (key == 1131) {
        const Reg o = v.loop(), t = v.dtb();
        if (v.loops() != 1 || v.deepTop() != 1 || v.shallowTop() || lj.n() > 3 || rj.n() > 3)
            return 0;
        const int from = stemRow(t.last() + 1), e = stemEnd();
        if (e - from < 2)
            return 0;
        // One arm has closed into a loop and the other is still an open bay. The loop has to be
        // the right-hand one, and the next test wants the bay entirely to its left, ending at
        // nearly the same row.
        const bool loop = o.last() < v.h(D2PD4) && o.height() >= v.h(F7D24) && o.firstStart() > v.w(D3PD12) &&
                          o.midStart() > v.w(D3PD12) && o.lastStart() >= v.w(D3);
        const bool cup = t.last() < v.h(D2PD4) && t.firstEnd() < o.firstEnd() && t.midEnd() < o.midStart() &&
                         t.lastEnd() < o.lastStart() && t.height() > o.height() && std::abs(t.last() - o.last()) <= tol12 &&
                         std::abs(t.widest() - o.widest()) <= v.h(D6);
        return loop && cup && v.sideSum(from, e) >= wideStem && v.oneRunRows(from, e) >= v.h(D4) &&
                       s->diff_sum_top_left <= -1 && s->diff_sum_top_right <= -1
                   ? psi16()
                   : 0;
    }
    if (sideBays) {
        if (!v.noLoops() || !v.noDeep() || v.shallowTop() > 2 || v.leftBays() > 2 || v.rightBays() > 1 ||
            lj.n() > 2 || rj.n() > 2 || s->wing_row2)
            return 0;
        const int from = stemRow(v.h(D2PD12)), e = H - 1;
        if (e - from < 2)
            return 0;
        const int k = armRows(0, from, false), hb = v.oneRunRows(from, e);
        if (v.sideSum(from, e) < wideStem)
            return 0;
        // With no side bays, a long run of rows with equal gaps and a long stem must carry the
        // decision, so the arm and stem counts are checked along with the top right edge.
        if (v.leftBays() == 0 && v.rightBays() == 0 && k >= v.h(D3PD12) && hb >= v.h(F7D24) &&
            s->diff_sum_top_right <= -1)
            return byArms();
        const Reg l = v.lb(), r = v.rb();
        // With side bays, the left and right ones must mirror each other in first row, last row
        // and width. The count tests come first because l and r are meaningful only when those
        // bays exist.
        if ((v.leftBays() == 1 || v.leftBays() == 2) && v.rightBays() == 1 && l.dir() == 8 && r.dir() == 2 &&
            l.first() >= v.h(D8) && l.last() < v.h(D2P7D24) && l.height() > v.h(F7D24) &&
            std::abs(l.first() - r.first()) <= tol12 && std::abs(l.last() - r.last()) <= tol12 &&
            std::abs(l.widest() - r.widest()) <= tol12 && k >= v.h(D4) && hb >= v.h(F5D24))
            return byArms();
        return 0;
    }
    if (keyIn(key, {1104, 1304, 1604, 2104, 2304, 6104, 6304, 6604})) {
        const Reg t0 = v.dtb(0), t1 = v.dtb(1);
        if (!v.noLoops() || v.deepTop() != 2 || v.shallowTop() || lj.n() > 3 || rj.n() > 3)
            return 0;
        const int from = stemRow(t0.last() + 1), e = stemEnd();
        if (e - from < 2 || !twin(v, t0, t1, v.h(D2PD4), v.h(F5D24), v.h(D3PD12)))
            return 0;
        if (v.sideSum(from, e) < wideStem || v.oneRunRows(from, e) < tol8)
            return 0;
        // Refuses a glyph whose foot ends in the left third while its two bays stand far apart and
        // the middle row of the first has at least four strokes.
        if (s->bottom_right_col <= v.w(D3) && c.R4 <= v.w(D3) && t1.lastStart() - t0.lastEnd() >= v.w(D3PD12) &&
            v.runs(t0.mid()) > 4)
            return 0;
        return byArms();
    }
    // one cup on a stem
    const Reg t = v.dtb();
    if (!v.noLoops() || v.deepTop() != 1 || v.shallowTop() > 1 || lj.n() > 3 || rj.n() > 3)
        return 0;
    const int from = stemRow(t.last() + 1), e = stemEnd();
    if (e - from < 2)
        return 0;
    const int k = armRows(1, from, false);
    if (v.shallowTop() == 1) {
        const Reg u = v.stb();
        // When the second space is only a shallow bay, the deep one must itself be small and high,
        // and both must begin at nearly the same row. Without a shallow bay, the branch below asks
        // for one deep, wide bay spanning most of the width.
        if (!(t.last() <= v.h(D3) && t.height() <= v.h(D3) && t.widest() <= v.w(F5D24) && u.last() < v.h(D3) &&
              std::abs(t.first() - u.first()) <= tol12))
            return 0;
    } else if (!(t.last() < v.h(D2PD4) && t.height() > v.h(D2) && t.widest() >= v.w(D2P1) &&
                 t.firstStart() < v.w(D3P1) && t.firstEnd() > v.w(D2PD4))) {
        return 0;
    }
    (void)W;
    return v.sideSum(from, e) >= wideStem && v.oneRunRows(from, e) >= v.h(F5D24) && k >= v.h(D3P1) ? byArms() : 0;
}

// Two key families are handled: one with a deep bay at the bottom between the two bowls, and one
// where that notch is shallow or absent. Both need a wide top opening and enough rows where a
// middle stroke stands between the outer ones.
int FRE_greek_small_omega(FRE_CHAR_STATE* s)
{
    const Cup c(s);
    const View& v = c.v;
    const int key = v.key(), H = c.H, W = c.W;
    const bool open = keyIn(key, {-1, 1105, 1106, 1305, 1306, 2106, 2305, 2306});
    if (!open && !keyIn(key, {1101, 1301, 2101, 2301}))
        return 0;
    const Reg t = v.dtb();
    const int ldb = s->diff_sum_bottom_left, rdb = s->diff_sum_bottom_right;
    const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right;
    const bool quiet = !s->has_waist && !s->wing_row && !s->wing_row2 && !s->has_cap && !s->has_boot &&
                       !s->foot_right && !s->top_foot_left;
    // More than 3 runs means at least three strokes, so this counts the rows in which the middle
    // stroke is visible. The end row is not included.
    auto crowded = [&](int from, int end) {
        int n = 0;
        for (int r = from; r < end; ++r)
            n += v.runs(r) > 3;
        return n;
    };
    if (open) {
        const Reg d = v.dbb();
        // Left steps are refused unless the glyph has two parts, in which case exactly one is
        // allowed.
        if (v.parts() > 2 || v.bands() || !v.noLoops() || v.deepTop() != 1 || v.deepBottom() != 1 || !v.noShallow() ||
            v.leftBays() || v.rightBays() || !quiet || v.rsteps().n() ||
            (v.lsteps().n() != 0 && !(v.lsteps().n() == 1 && v.parts() == 2)))
            return 0;
        if (v.parts() == 2) {
            const Part p0 = v.part(0), p1 = v.part(1);
            // The shorter part is treated as the stray piece, and p0 is taken when the heights are
            // equal. It may be at most w(D8) wide.
            const Part low = p1.height() < p0.height() ? p1 : p0;
            if (low.width() > v.w(D8))
                return 0;
        }
        const bool c20 = t.widest() >= v.w(D3) && t.height() >= v.h(D2PD6) && t.widestRow() <= v.h(D3PD8);
        // The bottom notch must start low, begin narrow, stand clear of the left side and be
        // narrower than the top opening.
        const bool c24 = d.first() > v.h(D2P5D24) && d.firstSpan() <= v.h(D8) && d.firstStart() > v.w(F7D24) &&
                         d.widest() < t.widest();
        const bool c25 = ldb >= 1 && rdb <= -1 && ldt <= 0 && rdt >= 0 && within(v.ls(), 1, 4) &&
                         keyIn(v.rs(), {-5, -1, -2, -3});
        const int n = crowded(t.first() + 1, t.last() - 2);
        // Integer division sets the number of rows needed: a bay 20 rows high asks for 20 / 3 - 1
        // = 5 rows with a middle stroke.
        return c20 && c24 && c25 && n >= t.height() / 3 - 1 ? accept(s, kOmega, kCertain) : 0;
    }
    if (!v.oneBody() || !v.noLoops() || v.deepTop() != 1 || v.deepBottom() || v.shallowTop() ||
        v.shallowBottom() > 1 || v.leftBays() || v.rightBays() || !quiet || !v.noEdgeSteps())
        return 0;
    const bool c36 = t.widest() >= v.w(F7D24) && t.height() >= v.h(D2PD4) && t.widestRow() <= v.h(D3PD12);
    const Reg b = v.sbb();
    const bool c99 = v.shallowBottom() == 1 ? b.first() > v.h(D2PD4) && b.firstSpan() <= v.h(D6) &&
                                                  b.firstStart() > v.w(F7D24) && b.widest() < t.widest()
                                            : s->bottom_left_col >= 0 && s->bottom_right_col < W - 1;
    // Zero differences are allowed for this family, but not four at once, which would describe
    // straight sides and not rounded bowls.
    const bool c107 = ldb >= 0 && rdb <= 0 && ldt <= 0 && rdt >= 0 && !(ldb == 0 && rdb == 0 && ldt == 0 && rdt == 0) &&
                      within(v.ls(), 1, 4) && keyIn(v.rs(), {-5, -1, -2, -3, 0});
    // For a full-sized opening the count stops shortly before the opening ends. A smaller one is
    // counted down to h(MD12), and its height plus the rows found must then reach h(D2PD4).
    const int e = c36 ? t.last() - 2 : v.h(MD12);
    const int n = crowded(t.first() + 1, e), h = t.height();
    if (!c36 && n + h < v.h(D2PD4))
        return 0;
    (void)H;
    return n >= h / 3 - 1 && c99 && c107 ? accept(s, kOmega, kCertain) : 0;
}

// The capital in the name is misleading, as the code accepted is the small upsilon. Tests run from
// structure to fine edge shape, and several return early with nu(), so the later refusals only see
// glyphs not yet accepted. Their order is therefore part of the result.
int FRE_greek_capital_U(FRE_CHAR_STATE* s)
{
    const Cup c(s);
    const View& v = c.v;
    const int key = v.key(), H = c.H, W = c.W;
    const bool cup = keyIn(key, {1101, 1201, 1301, 1501, 1601, 2101, 2301, 2601, 3101, 4101, 6101, 6301});
    if (key != -2 && !cup)
        return 0;
    if (fre::verify::bigHook(s) || (v.rightBays() == 1 && v.rb().dir() == 4) || s->has_boot)
        return 0;
    const int L0 = c.L0, L1 = c.L1, L2 = c.L2, L3 = c.L3, L4 = c.L4;
    const int R0 = c.R0, R1 = c.R1, R2 = c.R2, R3 = c.R3, R4 = c.R4;
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    // both sides closing in evenly toward the foot: a V, not an upsilon
    if (!v.leftBays() && !v.rightBays() && !lj.n() && !rj.n() && near2(v.L(3) - c.M(3))) {
        bool even = true;
        for (int r : {v.h(D3), v.h(D2PD12), v.h(D2PD3), v.h(MD12)})
            even = even && near1(v.L(r) - c.M(r));
        // A V is refused only when the left margin grows steadily and the sampled edges also move
        // by more than 2 from the top. Symmetry alone does not refuse the glyph.
        if (even && v.L(v.h(D3)) < v.L(v.h(D2PD12)) && v.L(v.h(D2PD12)) < v.L(v.h(MD12)) &&
            v.L(v.h(MD12)) >= v.w(D6)) {
            for (int k : {L1, L2, L3})
                if (std::abs(L0 - k) > 2)
                    return 0;
            for (int k : {R1, R2, R3})
                if (std::abs(R0 - k) > 2)
                    return 0;
        }
    }
    const int a = v.sideSum(H / 2, H - 3);
    const int d = fre::verify::band(s, v.h(D6), v.h(D3)).average - fre::verify::band(s, 2 * H / 3, H - 1 - v.h(D6)).average;
    auto bw = [&](int r) { return v.R(r) - v.L(r); };
    // Most acceptances use this form, which keeps nu as an alternative because the two shapes lie
    // close together.
    auto nu = [&]() { return accept(s, kUpsilon, kLikely, {kNu}); };
    auto certain = [&]() { return accept(s, kUpsilon, kCertain); };
    if (key == -2) {
        if (v.parts() != 1 || !v.noHollows() || v.leftBays() || v.rightBays() || lj.n() > 1 || rj.n())
            return 0;
        if (!(std::abs(L0 - L1) <= v.w(F5D24) && L3 < L4 && R0 < R1 && R4 < R2))
            return 0;
        if (lj.n() == 1 && !(lj.size(1) < v.w(D6) && std::abs(lj.row(1)) <= v.h(D8)))
            return 0;
        for (int r = 0; r < v.h(MD8); ++r) {
            const int n = v.runs(r);
            // Key -2 has no bay to measure, so the upper rows are checked one at a time: three
            // strokes pass only if the second gap is narrow and on the right, four or more never
            // pass, and a single stroke must be thin.
            if (n == 4 && !(v.runLen(r, 2) < v.w(D3) && v.runStart(r, 2) > v.w(D2P1)))
                return 0;
            if (n >= 5)
                return 0;
            if (n == 2 && v.L(r) + c.M(r) < v.w(D2PD4))
                return 0;
        }
        return nu();
    }
    const Reg t = v.dtb();
    // The deep bay count is tested before t.r is dereferenced, so this order must be kept.
    if (!v.oneBody() || !v.noLoops() || v.deepTop() != 1 || t.r->single_bay || v.deepBottom() || v.shallowTop())
        return 0;
    const Reg lb = v.lb(), rb = v.rb();
    if (!(v.leftBays() == 0 ||
          (v.leftBays() == 1 && lb.dir() == 6 && lb.lastEnd() < v.w(D3PD12) && lb.last() < v.h(D3PD12))))
        return 0;
    if (!(v.rightBays() == 0 ||
          (v.rightBays() == 1 && rb.dir() == 2 && rb.firstStart() >= v.w(D2PD4) && rb.first() > v.h(D2PD6))))
        return 0;
    if (t.last() < v.h(D2PD12) || v.R(v.h(D6)) < v.w(D2PD6))
        return 0;
    const int f1 = s->inner_foot[0], f2 = s->inner_foot[1];
    const int o = t.r->open_end - t.r->open_start;
    // A wide opening with small inner feet passes straight through. Otherwise an empty opening is
    // refused and the edge samples must show an upright or slightly bent outline.
    if (!(o >= v.w(D4) && f1 <= v.w(F5D24) && f2 <= v.w(F7D24))) {
        if (o < 1)
            return 0;
        if (L0 >= L1 && !(R0 >= R1 - 1 || (R2 > R0 && R2 > R3 && R4 < R3)) &&
            !(o < v.w(D4) && f1 <= 1 && f2 >= 2 && std::abs(L1 - L3) <= v.w(D8) && std::abs(R1 - R3) < v.w(D8)))
            return 0;
    }
    if (v.leftBays() == 0 ? (v.rightBays() != 0 || a > W / 2 - v.w(D12)) : a > W / 2)
        return 0;
    const int mid = bw(H / 2);
    // A glyph narrower by more than 2 both near the top and at the opening row is closing over
    // like a round letter. With a middle width of 14, both would have to be 11 or less. Three edge
    // patterns excuse this.
    if (bw(v.h(D8)) < mid - 2 && bw(t.openRow()) < mid - 2 &&
        !((bw(v.h(D3PD12)) >= bw(v.h(D2PD6)) - 2 && R0 < R2 && R4 < R2) ||
          (bw(v.h(D3)) >= bw(v.h(D2PD4)) - 2 && R2 < R1 && R3 < R1 && R4 < R3) ||
          (v.rs() == -5 && R0 < R2 && R3 < R2 && R4 < R2 && L3 < L4 && std::abs(L0 - L1) <= v.w(F5D24))))
        return 0;
    if (v.rs() == -4)
        return 0;
    const bool plain = v.rs() == -1 && v.ls() == 1;
    const int tlc = s->top_left_col, trc = s->top_right_col, blc = s->bottom_left_col, brc = s->bottom_right_col;
    const int tfl = s->top_foot_left, tfr = s->top_foot_right, fr = s->foot_right;
    if (d <= std::max<int>(v.w(D4), 2) || blc - tlc > v.w(D6) ||
        (plain && std::abs(d) <= std::max<int>(v.w(D12), 2) && (W - 1) - brc <= v.w(D3P1)))
        return nu();
    const bool straight =
        (lj.n() == 1 && lj.size(1) <= v.w(D4) && std::abs(lj.row(1)) <= v.h(F7D24) &&
         std::abs(tlc - L1) <= v.w(F7D24) && std::abs(tlc - L2) <= v.w(D4) && std::abs(tlc - L3) <= v.w(D4) &&
         std::abs(trc - R1) <= v.w(F5D24) && std::abs(trc - R2) <= v.w(F7D24) && std::abs(trc - R3) <= v.w(F5D24)) ||
        (tfr > v.w(D8) && tfr < v.w(F5D24) && std::abs(tlc - L1) <= v.w(D8) && std::abs(tlc - L2) <= v.w(D12) &&
         std::abs(tlc - L3) <= v.w(D12) && std::abs(trc - R1) <= v.w(F5D24) && std::abs(trc - R2) <= v.w(D4) &&
         std::abs(trc - R3) <= v.w(F7D24));
    if (straight && fr == 0 && std::abs(d) <= v.w(D4) && (W - 1) - brc <= W / 2)
        return certain();
    const bool midStep = rj.n() > 0 && std::abs(rj.row(1)) > v.h(D4) && std::abs(rj.row(1)) < v.h(D2PD6) &&
                         rj.size(1) > 2;
    // A top left foot and a bottom right foot of similar size suggest a slanted or seriffed
    // letter, so this case is settled completely here and does not reach the later tests.
    if (tfr == 0 && fr > 0 && (v.ls() == 1 || v.ls() == 3) && tfl > 0 && std::abs(tfl - fr) <= v.w(D8)) {
        if (midStep)
            return 0;
        if (L1 - L2 >= 2 || L2 - L3 >= 2 || R1 - R2 >= 2 || R2 - R3 >= 2)
            return certain();
        if (L3 - L4 > 2)
            return 0;
        return s->diff_sum_bottom_left > -3 ? certain() : 0;
    }
    if (t.last() > v.h(D2PD6) && o <= v.w(F7D24) && bw(v.h(D4)) >= bw(v.h(D2PD6)) - 1 && L3 < L4 && R0 < R1 &&
        R4 < R2 && !((f2 < f1 && f2 != 0) || f1 < 1)) {
        // Top and bottom corners that line up, with an opening wider in the middle than at its
        // start, describe a box-like outline and are refused.
        if (std::abs(trc - brc) <= v.w(D12) && std::abs(tlc - blc) <= v.w(D12) &&
            std::abs((trc - tlc) - (brc - blc)) <= v.w(D8) && t.midSpan() > t.firstSpan())
            return 0;
        return nu();
    }
    bool toStep13 = false;
    const int g = FRE_max_gap_ctr(s, t.last() + 1, H - 1);
    if (tfl >= 0 && tfr == 0 && trc <= R1 && R2 > R3 && R3 > R4 && g == 2 && fr == 0 && v.shallowBottom() == 0 &&
        t.r->open_end <= t.midEnd() && t.midEnd() > brc) {
        if (tlc <= blc && !plain)
            toStep13 = true;
        else if (brc - blc <= v.w(D2PD12)) {
            if (!plain)
                toStep13 = true;
            else if (brc - blc + 1 >= W / 2 && v.runs(H / 2) == 3 && c.G(H / 2) < v.w(D4))
                return certain();
        }
    }
    if (!toStep13 && plain && v.shallowBottom() == 1 && v.sbb().firstEnd() < t.centre())
        return 0;
    if (!(d <= v.w(D8) && std::abs(v.R(v.h(D8)) - v.R(H / 2)) < v.w(D4) && std::abs(v.R(H / 2) - v.R(v.h(D2PD3))) <= v.w(D4))) {
        if (!plain || tfr < 0)
            return 0;
        if ((W - 1) - brc > (tfr > 0 ? v.w(D3) : v.w(D8)))
            return 0;
    }
    // The cup must not be clearly wider at its last row than in its middle.
    if (t.midSpan() <= t.lastSpan() - v.w(D8))
        return 0;
    int16_t c1 = 0, c2 = 0, c3 = 0;
    FRE_cross(s, &c1, &c2, &c3, t.first() <= 3 ? t.first() : t.first() + 1, t.mid());
    const int l1 = v.L(1);
    if (l1 >= t.midStart() + 1) {
        if (t.firstStart() < v.runStart(c1, 1) && c1 > 0 && c1 > t.first() && c1 < t.mid() && c2 == 0)
            return 0;
    } else if (t.centre() > v.R(1)) {
        if (t.firstStart() - t.midStart() > 2 && c1 <= t.first() + 1 && c2 < t.mid() && l1 - v.L(c1) > 1)
            return 0;
        if (c1 > t.first() && c1 < t.mid() && c2 < t.mid())
            return 0;
    }
    if (s->single_wing_row_a > v.h(D4) && s->wing_lim_a > 0)
        return 0;
    for (int k = 1; k <= rj.n(); ++k)
        if (std::abs(rj.row(k)) > v.h(D3) && std::abs(rj.row(k)) < v.h(D2PD6))
            return 0;
    for (int k = 1; k <= lj.n(); ++k)
        if (std::abs(lj.row(k)) > v.h(D3) && std::abs(lj.row(k)) < t.last())
            return 0;
    // a tapered foot
    if (fr == 0 && s->diff_sum_bottom_right <= -v.w(D8) && R0 >= R1 - 1) {
        // Small images are measured one row nearer the bottom and with a looser ratio, since few
        // rows are available. For a middle width of 12, H = 24 asks for at most 9 at row 22, while
        // H = 30 asks for at most 6 at row 27.
        const bool narrow = H < 25 ? bw(H - 2) <= (3 * bw(H / 2)) / 4 : bw(H - 3) <= bw(H / 2) / 2;
        return narrow ? nu() : fre::verify::acceptCodeOnly(s, kUpsilon);
    }
    if (lj.n() > 0 && lj.row(lj.n()) > v.h(D2PD8) && lj.size(lj.n()) >= v.w(D3))
        return 0;
    // Four large right steps with alternating signs mean an edge that goes in and out twice, which
    // a plain cup does not do.
    if (rj.n() == 4 && rj.row(1) < 0 && rj.row(2) > 0 && rj.row(3) < 0 && rj.row(4) > 0 && rj.size(1) >= v.w(D3) &&
        rj.size(2) >= v.w(D3) && rj.size(3) >= v.w(D3) && rj.size(4) >= v.w(D3))
        return 0;
    // Refuses a left edge that is dented at the first quarter while the top and the middle agree
    // to within one column.
    if (L1 - L0 > 2 && L1 - L2 > 2 && std::abs(L0 - L2) <= 1)
        return 0;
    if (midStep)
        return 0;
    // Refuses sides that do not drift left by 2 or more between samples but whose left edge then
    // jumps out by more than 2 at the bottom, as a foot to the left would.
    if (L1 - L2 < 2 && L2 - L3 < 2 && R1 - R2 < 2 && R2 - R3 < 2 && L3 - L4 > 2)
        return 0;
    return nu();
}

} // extern "C"
