// S with acute and with caron, both cases in one verifier each: the small
// letter written and the capital offered. With the mark apart the S's body
// is read from its two bays (or, when the strokes close them, its loops and
// the hooks beside them) and the accent check closes; the caron's notch
// shows as a top bay. With the mark joined the top outline alone tells the
// acute's slant from the caron's V.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kSmallSAcute = 347, kCapitalSAcute = 346, kSmallSCaron = 353, kCapitalSCaron = 352;
constexpr uint32_t kBase = 'S';
constexpr uint16_t kCertain = 16, kSeveral = 24;
// The caron's hooked one-loop form marks itself as a rarer form.
constexpr uint16_t kRarerForm = 2;
// The S's bays: the lower one open at its upper left, the upper one open at
// its lower right.
constexpr int kOpenUpperLeft = 8, kOpenLowerRight = 4;
// The corners whose hook the loop forms look for.
constexpr int kHookLowerRight = 4, kHookUpperLeft = 8;
// A caron's two arms leave three white runs in the row that crosses them.
constexpr int kCaronArmsRow = 2;
constexpr int kCaronArmsRuns = 3;

int16_t s16(int v) { return static_cast<int16_t>(v); }

// What the reading of the body found: whether an accent check fitted, its
// outcome, and whether it was the caron's hooked one-loop form.
struct Found {
    bool fitted = false;
    Check check{};
    bool hookForm = false;
};
Found checked(FRE_CHAR_STATE* s, bool hookForm = false)
{
    const Check c = accentCheck(s, kBase);
    return {c.fitted, c, hookForm};
}

// The S's measures under the verifiers' short names.
struct SView {
    FRE_CHAR_STATE* s;
    Ladder q;
    int L, LB, RB;
    const FRE_REGION &L0, &L1, &LB0, &RB0;
    explicit SView(FRE_CHAR_STATE* st)
        : s(st), q(st), L(count(st->loops)), LB(count(st->left_bays)), RB(count(st->right_bays)),
          L0(reg(st->loops, 0)), L1(reg(st->loops, 1)), LB0(reg(st->left_bays, 0)), RB0(reg(st->right_bays, 0))
    {
    }
    int leftTurns() const { return turnCount(s->left_profile); }
    int rightTurns() const { return turnCount(s->right_profile); }
    int leftTurnRow() const { return turnAt(s->left_profile, 0); }
    int rightTurnRow() const { return turnAt(s->right_profile, 0); }
    int leftTurnSize() const { return leftTurns() >= 1 ? Profile{s->left_profile}.size(1) : 0; }
    int rightTurnSize() const { return rightTurns() >= 1 ? Profile{s->right_profile}.size(1) : 0; }

    // The lower bay open at its upper left, below the middle.
    bool lowerLeftBay() const { return LB == 1 && LB0.kind == kOpenUpperLeft && LB0.first_row > q.h_7_12(); }
    // The upper bay open at its lower right, above the middle.
    bool upperRightBay() const { return RB == 1 && RB0.kind == kOpenLowerRight && RB0.last_row <= q.h_7_12(); }

    // Without loops: each side shows its bay or a turn of its edge going in.
    bool openSides(bool caron) const
    {
        const bool left = lowerLeftBay() || (leftTurns() >= 1 && leftTurnRow() < 0 && leftTurnSize() > q.w_1_2());
        bool right =
            upperRightBay() || (rightTurns() >= 1 && rightTurnRow() < 0 && rightTurnSize() >= q.w_11_24());
        // The caron's S may show its upper bay only as one step of the
        // right edge in the upper half.
        if (caron && !right && RB == 0 && rightTurns() == 0) {
            const int16_t* rj = s->right_jumps;
            right = stepCount(rj) == 1 && q.h_1_3_p1() < std::abs(stepRow(rj, 0)) &&
                    std::abs(stepRow(rj, 0)) <= q.h_1_2() && stepSize(rj, 0) >= q.w_1_3();
        }
        return left && right;
    }

    // Two loops, one over the middle row and one under it.
    bool loopsAroundMiddle() const { return L0.last_row < q.h_7_12() && q.h_7_12() < L1.first_row; }
    // Two centred loops with the left edge stepping once between them.
    bool centredLoops() const
    {
        const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
        const int step = std::abs(stepAt(lj, 0));
        return RB == 0 && LB == 0 && loopsAroundMiddle() && near(q.w_1_2(), L1.gravity_col, q.w_1_8()) &&
               near(q.w_1_2(), L0.gravity_col, q.w_1_8()) && stepCount(lj) == 1 && oneOf(stepCount(rj), {1, 2}) &&
               L0.last_row < step && step <= L1.first_row;
    }
};

// The S broken in two under the acute: the lower bow's left end a part of
// its own, below the upper bay and the left edge's turn.
Found threeParts(FRE_CHAR_STATE* s, const SView& v)
{
    const Ladder& q = v.q;
    const FRE_BLACK_PART &p1 = part(s, 1), &p2 = part(s, 2);
    if (!(p2.top_row >= q.h_3_4() && p1.bottom_col > p2.right_col && p2.right_col >= q.w_5_24() && p2.left_col == 0))
        return {};
    if (!(v.L == 0 && v.leftTurns() >= 1 && v.RB == 1 && v.leftTurnSize() > q.w_5_12()))
        return {};
    const int t = std::abs(v.leftTurnRow());
    if (!(t < p2.top_row && t > std::max<int>(q.h_17_24(), v.RB0.last_row)))
        return {};
    if (!(v.RB0.kind == kOpenLowerRight && v.RB0.last_row <= q.h_7_12() && s->diff_sum_bottom_right <= -q.w_1_8()))
        return {};
    return checked(s);
}

// The S in one part under the mark apart: by its loops. A failed check in
// a form lets the next form try; a fitted one ends the search.
Found twoParts(FRE_CHAR_STATE* s, const SView& v, bool caron)
{
    const Ladder& q = v.q;
    switch (v.L) {
    case 0:
        return v.openSides(caron) ? checked(s) : Found{};
    case 1:
        if (v.L0.last_row < q.h_7_12() && v.LB == 1 && v.LB0.kind == kOpenUpperLeft &&
            FRE_sa_hook_detect(s, kHookLowerRight) != 0) {
            if (const Found f = checked(s, true); f.fitted)
                return f;
        }
        if (v.L0.first_row > q.h_7_12() && v.RB == 1 && v.RB0.kind == kOpenLowerRight &&
            FRE_sa_hook_detect(s, kHookUpperLeft) != 0)
            return checked(s);
        return {};
    case 2:
        if (v.loopsAroundMiddle() && FRE_sa_hook_detect(s, kHookLowerRight) != 0 &&
            FRE_sa_hook_detect(s, kHookUpperLeft) != 0) {
            if (const Found f = checked(s); f.fitted)
                return f;
        }
        return v.centredLoops() ? checked(s) : Found{};
    default:
        return {};
    }
}

int closeAcute(FRE_CHAR_STATE* s, const Found& f)
{
    if (!f.fitted)
        return 0;
    return acceptMark(s, f.check,
                      {kAcute,
                       kSmallSAcute,
                       {{static_cast<uint16_t>(kCaron | kBreve), kSmallSCaron, kCapitalSCaron}},
                       kCertain,
                       kSeveral,
                       {kCapitalSAcute}});
}

int closeCaron(FRE_CHAR_STATE* s, const Found& f)
{
    if (!f.fitted)
        return 0;
    const uint16_t extra = f.hookForm ? kRarerForm : 0;
    return acceptMark(s, f.check,
                      {static_cast<uint16_t>(kCaron | kBreve),
                       kSmallSCaron,
                       {{kAcute, kSmallSAcute, kCapitalSAcute}},
                       static_cast<uint16_t>(kCertain | extra),
                       static_cast<uint16_t>(kSeveral | extra),
                       {kCapitalSCaron}});
}

bool oneSolidPart(const FRE_CHAR_STATE* s, const SView& v)
{
    return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && v.L == 0 &&
           none({s->deep_top_bays, s->deep_bottom_bays}) && v.LB == 1 && oneOf(v.RB, {1, 2});
}

// The joined mark's last row: the lower bay's distance to the bottom taken
// off above the upper bay (the last right bay).
int16_t joinedMarkEnd(const FRE_CHAR_STATE* s, const SView& v, int less)
{
    return s16(v.LB0.last_row - s->height + lastReg(s->right_bays).first_row - less);
}

// Both bays of the joined S: the lower open at its upper left, the upper
// (the last right bay) at its lower right.
bool joinedBays(const FRE_CHAR_STATE* s, const SView& v)
{
    const FRE_REGION& rbz = lastReg(s->right_bays);
    return v.LB0.kind == kOpenUpperLeft && v.LB0.first_row > v.q.h_7_12() && rbz.kind == kOpenLowerRight &&
           rbz.last_row < v.q.h_7_12();
}

} // namespace

extern "C" {

int FRE_latin_S_acute_connected(FRE_CHAR_STATE* s)
{
    const SView v(s);
    if (!oneSolidPart(s, v))
        return 0;
    if (!(bottomBayLeftFoot(s) == 0 && bottomBayRightFoot(s) == 0 && s->foot_left == 0 && secondWingRow(s) == 0 &&
          waist(s) == 0 && s->top_hbar == 0))
        return 0;
    const int r = joinedMarkEnd(s, v, 1);
    if (!(r >= v.q.h_1_8() - 1 && v.q.h_1_6() < lastReg(s->right_bays).first_row && joinedBays(s, v)))
        return 0;
    const Trend t = upperTrend(s, 0, r);
    if (!(oneOf(t.left, {0, 2}) && t.right == -2))
        return 0;
    return accept(s, kSmallSAcute, kCertain, {kCapitalSAcute});
}

int FRE_latin_S_caron_connected(FRE_CHAR_STATE* s)
{
    const SView v(s);
    if (!(oneSolidPart(s, v) && count(s->shallow_top_bays) == 1))
        return 0;
    if (!(bottomBayLeftFoot(s) == 0 && bottomBayRightFoot(s) == 0 && s->foot_left == 0 && s->foot_right == 0 &&
          s->wing_row == 0 && secondWingRow(s) == 0 && s->upper_vbar == 0 && s->bottom_hbar != 0 &&
          s->upper_hbar != 0))
        return 0;
    const int r = joinedMarkEnd(s, v, 0);
    if (!(r >= v.q.h_1_8() && s->height >= 3 && runCount(s, kCaronArmsRow) == kCaronArmsRuns && joinedBays(s, v)))
        return 0;
    const Trend t = upperTrend(s, 0, r);
    if (!(t.left == 3 && t.right == -2))
        return 0;
    return accept(s, kSmallSCaron, kCertain, {kCapitalSCaron});
}

int FRE_latin_S_acute(FRE_CHAR_STATE* s)
{
    if (oneOf(s->shape_key, {6600, 6700}))
        return FRE_latin_S_acute_connected(s);
    if (s->shape_key != 0)
        return 0;
    const SView v(s);
    const int P = s->black_parts->count;
    if (!(oneOf(P, {2, 3}) && Bands{s->blank_bands}.n() == 1 && none({s->deep_top_bays, s->deep_bottom_bays}) &&
          waist(s) == 0))
        return 0;
    return closeAcute(s, P == 3 ? threeParts(s, v) : twoParts(s, v, false));
}

int FRE_latin_S_caron(FRE_CHAR_STATE* s)
{
    if (oneOf(s->shape_key, {6600, 6700}))
        return FRE_latin_S_caron_connected(s);
    if (s->shape_key != 0)
        return 0;
    const SView v(s);
    // The caron's notch shows as a top bay, deep or shallow.
    const bool notch = count(s->deep_top_bays) >= 1 || count(s->shallow_top_bays) >= 1;
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1 && count(s->deep_bottom_bays) == 0 && notch &&
          secondWingRow(s) == 0 && waist(s) == 0))
        return 0;
    return closeCaron(s, twoParts(s, v, true));
}

} // extern "C"
