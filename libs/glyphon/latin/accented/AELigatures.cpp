// The ligatures ae and AE. They carry no mark, so there is no accent check:
// the small ligature is read from where its loops sit (the a's eye at the
// left, the e's eye at the upper right), the bays at its bottom and the edge
// steps between them; the capital from the A's loop and deep bottom bay and
// the bays the E's arms open to the right.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Unicode code points of the letters these readers can answer with. 339 is given only as the
// second candidate in key2614, which is also the one place that passes the doubt flag; the other
// acceptances pass the certain flag.
constexpr uint16_t kSmall = 230, kCapital = 198, kSmallOE = 339;
constexpr uint16_t kCertainFlag = 32, kDoubtFlag = 8;
// Compared with a bay's kind field: 2 for the arm of the e and the lowest arm of the E, 4 for the
// upper arm of the E, 6 for the left bay above the a's bowl.
constexpr int kOpenRight = 2, kOpenRightHigh = 4, kOpenLeft = 6;

bool noWings(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && secondWingRow(s) == 0; }
// Both readers start with this gate. The acute readers ask for two black parts and one blank band
// instead, so an outline can pass only one of the two gates and an accented ligature is not taken
// here for a plain one.
bool onePiece(const FRE_CHAR_STATE* s) { return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0; }
int leftHead(const FRE_CHAR_STATE* s) { return s->top_foot_left; }
int rightHead(const FRE_CHAR_STATE* s) { return s->top_foot_right; }

int nL(const FRE_CHAR_STATE* s) { return count(s->loops); }
int nDT(const FRE_CHAR_STATE* s) { return count(s->deep_top_bays); }
int nDB(const FRE_CHAR_STATE* s) { return count(s->deep_bottom_bays); }
int nST(const FRE_CHAR_STATE* s) { return count(s->shallow_top_bays); }
int nSB(const FRE_CHAR_STATE* s) { return count(s->shallow_bottom_bays); }
int nLB(const FRE_CHAR_STATE* s) { return count(s->left_bays); }
int nRB(const FRE_CHAR_STATE* s) { return count(s->right_bays); }

int acceptAE(FRE_CHAR_STATE* s) { return accept(s, kSmall, kCertainFlag); }
// Last gate for the forms whose loops lie crosswise, the lower one at the left. It adds the tests
// on wings, right head and left foot that those forms leave out, so a caller must return its
// result and not go on to acceptAE.
int acceptQ(FRE_CHAR_STATE* s)
{
    if (!(noWings(s) && rightHead(s) == 0 && s->foot_left <= 1))
        return 0;
    return acceptAE(s);
}
// Last gate for forms that need both feet at zero. It does not look at wings or heads; its callers
// test the wings themselves, and the heads where the form needs them.
int acceptF(FRE_CHAR_STATE* s)
{
    if (!(s->foot_left == 0 && s->foot_right == 0))
        return 0;
    return acceptAE(s);
}

// The loops of the small ligature by the place they take; a later loop that
// fits a role replaces an earlier one.
struct Roles {
    // A role stays null when no loop fits it, so a key tests the pointers it needs before it reads
    // through them. One loop may hold two roles: a tall eye that starts in the top third and ends
    // in the bottom third is both ul and ll.
    const FRE_REGION* ul = nullptr;
    const FRE_REGION* ur = nullptr;
    const FRE_REGION* ll = nullptr;
    const FRE_REGION* lr = nullptr;
    explicit Roles(const FRE_CHAR_STATE* s)
    {
        const Ladder q(s);
        // The upper left role reaches a little further right than the lower left one, whose limit
        // is 5/12. A loop centred between 11/24 and 7/12 of the width gets no role at all, which
        // makes the keys that need that role fail.
        const int w_11_24 = s->width_ladder[10];
        for (int i = 0; i < nL(s); ++i) {
            const FRE_REGION& l = reg(s->loops, i);
            if (l.gravity_col <= w_11_24 && l.first_row < q.h_1_3())
                ul = &l;
            if (l.gravity_col >= q.w_7_12() && l.first_row < q.h_1_3())
                ur = &l;
            if (l.gravity_col <= q.w_5_12() && l.last_row > q.h_2_3())
                ll = &l;
            if (l.gravity_col >= q.w_7_12() && l.last_row > q.h_2_3())
                lr = &l;
        }
    }
};

// The two shallow bottom bays under and between the loops x (left) and y
// (right); `withFirst` keeps the first bay's start past x.
bool bottomPair(const FRE_CHAR_STATE* s, const FRE_REGION& x, const FRE_REGION& y, bool withFirst = true)
{
    // Both bays are bound before their number is known, but no field is read until the count of
    // two has passed. The rows only have to be at or below the middle of the loop beside them, and
    // the columns must run in the order x, first bay, second bay, with the second bay's centre not
    // beyond y's.
    const FRE_REGION &sb0 = reg(s->shallow_bottom_bays, 0), &sb1 = reg(s->shallow_bottom_bays, 1);
    return nSB(s) == 2 && (!withFirst || sb0.first_start >= x.mid_right) && sb0.mid_row >= x.mid_row &&
           sb0.gravity_col >= x.gravity_col && sb0.first_end <= y.mid_left && sb0.last_end <= sb1.last_start &&
           x.mid_right <= sb1.last_start && sb1.mid_row >= y.mid_row && sb1.gravity_col <= y.gravity_col;
}

bool stepsOneOrTwo(const int16_t* j) { return stepCount(j) == 1 || stepCount(j) == 2; }
// A step holds a row in its size and a direction in its sign, so the sizes can be compared with
// the rows of loops and bays. With a single step, first and last are the same one.
int absFirst(const int16_t* j) { return std::abs(stepAt(j, 0)); }
// Needs at least one step, since an empty list would ask for index -1. Callers therefore put
// stepsOneOrTwo or an equal test in front of it.
int absLast(const int16_t* j) { return std::abs(stepAt(j, stepCount(j) - 1)); }

// The right steps between the e's eye and its arm.
bool rightStepWindow(const FRE_CHAR_STATE* s, const FRE_REGION& ur)
{
    // Callers have already found the e's arm, so right bay 0 exists. Both ends of the window
    // count: with the eye ending at row 14 and the arm starting at row 20, steps of size 15 and 20
    // pass, while one of size 21 lies inside the arm and fails.
    const int16_t* j = s->right_jumps;
    const int top = ur.last_row, bottom = reg(s->right_bays, 0).first_row;
    return stepsOneOrTwo(j) && top <= absFirst(j) && absFirst(j) <= bottom && top <= absLast(j) &&
           absLast(j) <= bottom;
}

// Unlike the right window, this one leaves out its end: a step on row b itself already belongs to
// the lower loop and fails.
bool leftStepWindow(const FRE_CHAR_STATE* s, int a, int b)
{
    const int16_t* j = s->left_jumps;
    return stepsOneOrTwo(j) && a <= absFirst(j) && absFirst(j) < b && a <= absLast(j) && absLast(j) < b;
}

// The e's arm: one right bay opening at its upper right.
bool eArm(const FRE_CHAR_STATE* s) { return nRB(s) == 1 && reg(s->right_bays, 0).kind == kOpenRight; }

// The a's eye high at the left reaching low, left of the middle.
bool aEye(const FRE_REGION& ul, const Ladder& q)
{
    return ul.first_row <= q.h_1_3() && ul.last_row >= q.h_2_3() && ul.mid_right <= q.w_1_2();
}

bool between(int lo, int v, int hi) { return lo <= v && v <= hi; }

// Two loops, no deep bays, one arm. Two shallow bottom bays settle the letter as ae; with none or
// one, the outline is accepted only as a doubtful reading.
int key2614(FRE_CHAR_STATE* s, const Roles& r)
{
    const Ladder q(s);
    if (!(nL(s) == 2 && nLB(s) == 0 && nDT(s) == 0 && nDB(s) == 0 && eArm(s) && r.ul && r.ur))
        return 0;
    const FRE_REGION &ul = *r.ul, &ur = *r.ur, &rb0 = reg(s->right_bays, 0);
    if (!(aEye(ul, q) && ur.mid_left >= q.w_1_2() && ur.last_row <= q.h_7_12() && rb0.first_row >= ur.last_row))
        return 0;
    const int c = rb0.first_start;
    if (c < q.w_1_2())
        return 0;
    const int sb = nSB(s);
    if (sb >= 3)
        return 0;
    // With two loops, ul and ur are different ones, and ll, whose columns exclude ur, can only be
    // ul again. Asking for ll thus asks that the a's eye end below two thirds of the height and be
    // centred within 5/12 of the width.
    if (sb == 2) {
        if (!(r.ll && bottomPair(s, *r.ll, ur) && stepCount(s->left_jumps) == 0 && s->left_stroke == 4 &&
              rightStepWindow(s, ur) && noWings(s)))
            return 0;
        return acceptF(s);
    }
    const FRE_REGION &sb0 = reg(s->shallow_bottom_bays, 0), &st0 = reg(s->shallow_top_bays, 0);
    // A single bottom bay must be low and centred between the a's right side and the start of the
    // arm. If the a ends at column 12 and the arm starts at column 20, a bay centred at 15 passes
    // and one at 22 fails.
    const bool bottom = sb == 0 || (r.ll && sb0.first_row > q.h_2_3() && between(r.ll->mid_right, sb0.gravity_col, c));
    const bool top = nST(s) == 0 || (nST(s) == 1 && between(ul.gravity_col, st0.gravity_col, ur.gravity_col) &&
                                     st0.mid_row <= q.h_1_3());
    // The feet are tested here because the doubtful answer calls accept directly, with its second
    // candidate, and so does not pass through acceptF.
    if (!(bottom && top && stepCount(s->left_jumps) == 0 && s->left_stroke == 4 && rightStepWindow(s, ur) &&
          noWings(s) && s->foot_left == 0 && s->foot_right == 0))
        return 0;
    // Alone, this outline is as much oe as ae: both are offered, doubtfully.
    return accept(s, kSmall, kDoubtFlag, {kSmallOE});
}

// Like key2614 but with one deep bay at the top and one at the bottom. Shallow bays are optional,
// at most one on each side, and must be centred between the two eyes; the left stroke value asked
// for is 2 instead of 4.
int key1617(FRE_CHAR_STATE* s, const Roles& r)
{
    const Ladder q(s);
    if (!(nL(s) == 2 && nDT(s) == 1 && nDB(s) == 1 && nLB(s) == 0 && eArm(s) && r.ul && r.ur))
        return 0;
    const FRE_REGION &ul = *r.ul, &ur = *r.ur, &rb0 = reg(s->right_bays, 0);
    const FRE_REGION &st0 = reg(s->shallow_top_bays, 0), &sb0 = reg(s->shallow_bottom_bays, 0);
    if (!(aEye(ul, q) && ur.mid_left >= q.w_1_2() && ur.last_row <= q.h_1_2() && rb0.first_row >= ur.last_row))
        return 0;
    const bool top = nST(s) == 0 || (nST(s) == 1 && between(ul.gravity_col, st0.gravity_col, ur.gravity_col) &&
                                     st0.first_row < q.h_1_3() && st0.first_row < ur.mid_row);
    const bool bottom = nSB(s) == 0 || (nSB(s) == 1 && between(ul.gravity_col, sb0.gravity_col, ur.gravity_col) &&
                                        sb0.first_row >= q.h_1_2());
    if (!(top && bottom && stepCount(s->left_jumps) == 0 && s->left_stroke == 2 && rightStepWindow(s, ur) &&
          noWings(s) && leftHead(s) == 0 && rightHead(s) == 0))
        return 0;
    return acceptF(s);
}

// Keys 1114 and 1314, first kind: both eyes high, the top bay between them
// and the bottom pair under them.
bool key1114First(FRE_CHAR_STATE* s, const Roles& r)
{
    // The caller must have checked r.ul, which is read below without a test; r.ur is tested here.
    const Ladder q(s);
    if (!r.ur)
        return false;
    const FRE_REGION &ul = *r.ul, &ur = *r.ur, &st0 = reg(s->shallow_top_bays, 0);
    // There is no right bay to bound the steps, so the eye does it. The sum ur.first_row + last -
    // first must reach a third of the height: an eye from row 4 with steps at rows 14 and 19 gives
    // 9, enough when a third is 8. A single step adds nothing, and ur starts above a third by its
    // role, so only two steps can pass.
    const int16_t* rj = s->right_jumps;
    return nL(s) == 2 && none({s->deep_top_bays, s->deep_bottom_bays, s->left_bays, s->right_bays}) && aEye(ul, q) &&
           q.w_1_2() <= ur.mid_left && ur.last_row <= q.h_2_3() && nST(s) == 1 && st0.last_start >= ul.mid_right &&
           st0.last_end <= ur.mid_left && st0.last_row <= q.h_1_2() && bottomPair(s, ul, ur, false) &&
           stepCount(s->left_jumps) == 0 && s->left_stroke == 4 && stepsOneOrTwo(rj) && absFirst(rj) >= ur.first_row &&
           absLast(rj) >= ur.last_row && ur.first_row + absLast(rj) - absFirst(rj) >= q.h_1_3() && s->foot_left == 0 &&
           noWings(s) && waist(s) == 0;
}

// Which bay bounds the middle stroke from the right (x), by the top and
// bottom bays, or one of the two answers below.
constexpr int kNoForm = -2, kAsItStands = -1;
// p is the right side of the left loop and q the left side of the right loop. The result is a
// column the caller must still compare with q, because the cases with one bay check only where the
// bay starts. With p 10 and q 18, a bottom bay from 12 to 16 gives 16; one starting at 9 gives
// kNoForm.
int middleBound(const FRE_CHAR_STATE* s, int p, int q, int loopLeftCenter, int loopRightCenter, bool pairOk)
{
    const FRE_REGION &st0 = reg(s->shallow_top_bays, 0), &sb0 = reg(s->shallow_bottom_bays, 0);
    const int st = nST(s), sb = nSB(s);
    if (st == 0 && sb == 0)
        return kAsItStands;
    if (st == 0 && sb == 1)
        return sb0.first_start >= p ? sb0.first_end : kNoForm;
    if (st == 1 && sb == 0)
        return st0.last_start >= p ? st0.last_end : kNoForm;
    if (st == 1 && sb == 1) {
        if (st0.last_start < p)
            return kNoForm;
        // With a bay on each side, either both keep to the gap, or it is enough that the top bay's
        // centre is not right of the right loop's and the bottom bay's not left of the left
        // loop's. This lets slanted middle strokes through.
        if (!(st0.last_end <= q && sb0.first_start >= p) &&
            !(st0.gravity_col <= loopRightCenter && sb0.gravity_col >= loopLeftCenter))
            return kNoForm;
        return sb0.first_end;
    }
    // Two bottom bays count only if the caller has already placed them along with the top bay. No
    // column is left to compare, hence the special answer.
    if (st == 1 && sb == 2 && pairOk)
        return kAsItStands;
    return kNoForm;
}

// The crosswise form: the e's eye at the upper right ends before the a's bowl at the lower left
// begins. The left edge has its steps above the bowl, and the right edge goes in below the eye and
// then out again.
int key1114Second(FRE_CHAR_STATE* s, const Roles& r)
{
    const Ladder q(s);
    if (!(nL(s) == 2 && none({s->deep_top_bays, s->deep_bottom_bays, s->left_bays, s->right_bays}) && r.ur && r.ll))
        return 0;
    const FRE_REGION &ur = *r.ur, &ll = *r.ll;
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    if (!(ur.mid_left > ll.mid_right && ur.last_row <= ll.first_row && ll.first_row >= q.h_5_12() &&
          stepsOneOrTwo(lj) && stepAt(lj, 0) < 0 && absFirst(lj) <= ll.first_row && ll.first_row > absLast(lj) &&
          stepCount(rj) == 2 && stepAt(rj, 0) < 0 && stepAt(rj, 1) >= 1 && absFirst(rj) >= ur.last_row &&
          ur.last_row <= stepAt(rj, 1)))
        return 0;
    const FRE_REGION& st0 = reg(s->shallow_top_bays, 0);
    // Computed whatever the number of bays, but middleBound uses it only for one top bay with two
    // bottom bays.
    const bool pairOk = st0.last_start >= ll.mid_right && st0.last_end <= ur.mid_left && st0.last_row <= q.h_1_2() &&
                        bottomPair(s, ll, ur);
    const int x = middleBound(s, ll.mid_right, ur.mid_left, ll.gravity_col, ur.gravity_col, pairOk);
    if (x == kNoForm || (x != kAsItStands && x > ur.mid_left))
        return 0;
    return acceptQ(s);
}

int key1114(FRE_CHAR_STATE* s, const Roles& r)
{
    // The test on r.ul must come first, since key1114First reads through it. A failed first form
    // is not a refusal; the crosswise form is tried next.
    if (r.ul && key1114First(s, r))
        return acceptAE(s);
    return key1114Second(s, r);
}

// Loops L0 upper right and L1 lower left with the steps of the middle stroke
// between them: what keys 1614 (second kind) and 6314 share.
bool crossedLoops(const FRE_CHAR_STATE* s, bool lowerLoopBelowStep)
{
    // The loops are taken by their place in the list, not by role, so the upper right one must be
    // listed first. The same shape listed the other way round fails the column test.
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    // The left bay above the bowl may run one row past the first left step: with that step at row
    // 9, a bay ending at row 10 still passes.
    const bool leftBay = nLB(s) == 0 || (nLB(s) == 1 && lb0.kind == kOpenLeft && lb0.last_row <= absFirst(lj) + 1);
    const bool rightBay = nRB(s) == 0 || (nRB(s) == 1 && rb0.kind == kOpenRight && rb0.first_row >= stepAt(rj, 1));
    return nL(s) == 2 && l0.mid_left > l1.mid_right && l0.last_row <= l1.first_row && leftBay && rightBay &&
           stepsOneOrTwo(lj) && stepAt(lj, 0) < 0 && stepCount(rj) == 2 && stepAt(rj, 0) < 0 && stepAt(rj, 1) >= 1 &&
           absFirst(lj) >= l0.first_row && absLast(lj) < l1.first_row && absFirst(rj) > l0.last_row &&
           (lowerLoopBelowStep ? l1.last_row > stepAt(rj, 1) : stepAt(rj, 1) <= l1.last_row);
}

bool key1614First(FRE_CHAR_STATE* s, const Roles& r)
{
    const Ladder q(s);
    if (!(nL(s) == 2 && eArm(s) && none({s->left_bays, s->deep_top_bays, s->deep_bottom_bays}) && r.ul && r.ur))
        return false;
    const FRE_REGION &ul = *r.ul, &ur = *r.ur, &rb0 = reg(s->right_bays, 0);
    const int16_t* rj = s->right_jumps;
    return aEye(ul, q) && ur.last_row <= q.h_1_2() && q.w_1_2() <= ur.mid_left && ur.last_row < rb0.first_row &&
           rb0.first_start >= q.w_5_12() && stepCount(s->left_jumps) == 0 && s->left_stroke == 4 &&
           stepsOneOrTwo(rj) && between(ur.first_row, absFirst(rj), rb0.last_row) &&
           between(ur.last_row, absLast(rj), rb0.first_row) && noWings(s);
}

// Once the loops and steps fit, the bays decide. Each accepted combination of deep and shallow
// bays has its own branch, which tests that the bays lie in the gap between the loops.
int key1614Second(FRE_CHAR_STATE* s)
{
    if (!crossedLoops(s, false))
        return 0;
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    const FRE_REGION &dt0 = reg(s->deep_top_bays, 0), &db0 = reg(s->deep_bottom_bays, 0);
    const FRE_REGION &st0 = reg(s->shallow_top_bays, 0), &sb0 = reg(s->shallow_bottom_bays, 0);
    // Here q is a column, the left side of the upper loop, and not the ladder that bears this name
    // in the other keys. The gap for the middle stroke runs from p to q.
    const int p = l1.mid_right, q = l0.mid_left;
    const int dt = nDT(s), db = nDB(s), st = nST(s), sb = nSB(s);
    if (dt == 1) {
        if (!(db == 0 && st == 0 && sb == 1 && dt0.last_start >= p && dt0.last_end <= q && sb0.first_start >= p &&
              sb0.first_end <= q && l1.mid_row <= sb0.first_row))
            return 0;
        return acceptQ(s);
    }
    if (dt == 0 && db == 0) {
        if (st >= 2)
            return 0;
        // Passing false for the pair makes two bottom bays fail, so kAsItStands can only mean that
        // there is no bay at all.
        const int x = middleBound(s, p, q, l1.gravity_col, l0.gravity_col, false);
        if (x == kAsItStands)
            return acceptQ(s); // no bay at all: the last case below
        if (x == kNoForm || x > q || !noWings(s) || rightHead(s) != 0 || s->foot_left >= 2)
            return 0;
        return acceptAE(s);
    }
    if (dt == 0 && db == 1 && st == 1 && sb == 0) {
        if (!(st0.last_start >= p && st0.last_end <= q && db0.first_start >= p && db0.first_end <= q &&
              db0.first_row >= l1.mid_row && rightHead(s) == 0 && noWings(s)))
            return 0;
        return acceptAE(s);
    }
    // The accepted mixtures with a shallow bay have returned above, so a shallow bay still present
    // here means that no form fits.
    if (!(st == 0 && sb == 0))
        return 0;
    if (db == 1) {
        if (!(db0.first_start >= p && db0.first_end <= q && db0.first_row >= l1.last_row && rightHead(s) == 0 &&
              s->foot_left <= 1 && noWings(s)))
            return 0;
        return acceptAE(s);
    }
    return db == 0 ? acceptQ(s) : 0;
}

int key1614(FRE_CHAR_STATE* s, const Roles& r)
{
    if (key1614First(s, r))
        return acceptAE(s);
    return key1614Second(s);
}

int key1618TwoLoops(FRE_CHAR_STATE* s, const Roles& r)
{
    const Ladder q(s);
    if (!(nL(s) == 2 && nDB(s) == 1 && eArm(s) && nST(s) == 0 && nDT(s) == 0 && nLB(s) == 0 && r.ul && r.ur))
        return 0;
    const FRE_REGION &ul = *r.ul, &ur = *r.ur, &rb0 = reg(s->right_bays, 0), &db0 = reg(s->deep_bottom_bays, 0);
    // The a's right side must fall between 1/3 and 7/12 of the width, and the eye and the arm must
    // start to the right of it. The deep bottom bay is held between the centre of the a and the
    // left side of the arm.
    if (!(rb0.first_row > q.h_1_2() && ul.first_row < q.h_1_3() && ul.last_row > q.h_7_12() &&
          ur.last_row <= q.h_1_2() && q.w_1_3() < ul.mid_right && ul.mid_right < q.w_7_12() &&
          ur.mid_left > ul.mid_right && rb0.first_start > ul.mid_right && db0.first_start > ul.gravity_col &&
          db0.first_end < rb0.mid_left && stepCount(s->left_jumps) == 0 && turnCount(s->left_profile) == 0 &&
          noWings(s) && leftHead(s) == 0 && rightHead(s) == 0))
        return 0;
    return acceptF(s);
}

// Three loops: the a's eye split by its bowl into an upper and a lower loop.
int threeLoops(FRE_CHAR_STATE* s, const Roles& r, bool feet)
{
    // The feet flag is set for key 1618 and clear for 4618, where feet are allowed; the other
    // tests are the same for both.
    const Ladder q(s);
    if (!(nL(s) == 3 && nDT(s) == 0 && nDB(s) == 0 && nLB(s) == 0 && eArm(s) && nST(s) == 0 && r.ul && r.ll &&
          r.ur))
        return 0;
    const FRE_REGION &ul = *r.ul, &ll = *r.ll, &ur = *r.ur, &rb0 = reg(s->right_bays, 0);
    const FRE_REGION& sb0 = reg(s->shallow_bottom_bays, 0);
    const int c = rb0.first_start;
    const bool bottom =
        nSB(s) == 0 || (nSB(s) == 1 && sb0.first_row > q.h_2_3() && between(ll.mid_right, sb0.gravity_col, c));
    // Since ll must start below the end of ul, these are two separate loops. The left edge has to
    // step in the rows between them, where the upper part of the a meets its bowl: with ul ending
    // at row 10 and ll starting at 14, steps from 10 to 13 pass.
    if (!(ul.mid_right <= q.w_1_2() && ul.last_row <= q.h_1_2() && ll.first_row > ul.last_row &&
          ll.first_row >= q.h_5_12() && ll.mid_right <= q.w_1_2() && ur.mid_left >= q.w_1_2() &&
          ur.last_row <= q.h_1_2() && rb0.first_row > ur.last_row && c >= q.w_1_2() && bottom &&
          turnCount(s->left_profile) == 0 && leftStepWindow(s, ul.last_row, ll.first_row) &&
          rightStepWindow(s, ur) && (!feet || (s->foot_left == 0 && s->foot_right == 0)) && noWings(s)))
        return 0;
    return acceptAE(s);
}

// Three loops with a closed right side. ll and ul must be the same loop, so the a is one tall eye
// while the e has one loop above and one below. Top bays are counted deep and shallow together,
// two in all, and bottom bays likewise.
int key2317(FRE_CHAR_STATE* s, const Roles& r)
{
    const Ladder q(s);
    if (!(nL(s) == 3 && nLB(s) == 0 && nRB(s) == 0 && nDT(s) + nST(s) == 2 && nDB(s) + nSB(s) == 2 && r.ul &&
          r.ur && r.lr && r.ll == r.ul))
        return 0;
    const FRE_REGION &ul = *r.ul, &ur = *r.ur, &lr = *r.lr;
    const int a = ul.mid_right;
    // The a's loop must be at least a third of the width across. The middle row of the a divides
    // the e's loops: the upper ends at or above it, the lower starts at or below it.
    if (!(ur.mid_left > a && lr.mid_left > a && a - ul.mid_left >= q.w_1_3() && ur.last_row <= ul.mid_row &&
          ul.mid_row <= lr.first_row && ur.mid_row > ul.first_row && lr.mid_row < ul.last_row &&
          s->right_stroke == -5 && s->left_stroke == 4 && stepCount(s->left_jumps) == 0 &&
          stepCount(s->right_jumps) == 0 && turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 0 &&
          noWings(s)))
        return 0;
    return acceptAE(s);
}

int key6318(FRE_CHAR_STATE* s, const Roles& r)
{
    const Ladder q(s);
    // The missing ul matters: above its bowl the a is open to the left, which gives the optional
    // left bay, while key2317 takes the a with one tall eye.
    if (!(nL(s) == 3 && nRB(s) == 0 && r.ll && r.ur && r.lr && !r.ul))
        return 0;
    const FRE_REGION &ll = *r.ll, &ur = *r.ur, &lr = *r.lr, &lb0 = reg(s->left_bays, 0);
    const FRE_REGION &st0 = reg(s->shallow_top_bays, 0), &sb0 = reg(s->shallow_bottom_bays, 0);
    const bool leftBay = nLB(s) == 0 || (nLB(s) == 1 && lb0.kind == kOpenLeft && lb0.last_row < ll.first_row &&
                                         lb0.open_end < ur.mid_left);
    const bool top =
        nST(s) == 0 || (nST(s) == 1 && st0.last_start >= ll.mid_right && st0.last_end <= ur.mid_left);
    const bool bottom =
        nSB(s) == 0 || (nSB(s) == 1 && sb0.first_start >= ll.mid_right && sb0.first_end <= lr.mid_left);
    if (!(leftBay && ll.first_row >= q.h_1_2() && lr.first_row >= q.h_1_2() && lr.first_row > ur.last_row &&
          ur.first_row < q.h_1_3() && ur.mid_left > ll.mid_right && lr.mid_left > ll.mid_right && top && bottom &&
          s->right_stroke == -5 && stepCount(s->right_jumps) == 0 && turnCount(s->right_profile) == 0 &&
          rightHead(s) == 0 && s->foot_right <= 1 && s->foot_left <= 1))
        return 0;
    return acceptAE(s);
}

int key6314(FRE_CHAR_STATE* s, const Roles& r)
{
    // The strict form of crossedLoops is combined with the roles, and a top bay and two bottom
    // bays must then fit between the same two loops. bottomPair makes the count of bottom bays
    // itself.
    if (!(nL(s) == 2 && r.ll && r.ur && crossedLoops(s, true) && nDT(s) == 0 && nDB(s) == 0 && nST(s) == 1))
        return 0;
    const FRE_REGION &ll = *r.ll, &ur = *r.ur, &st0 = reg(s->shallow_top_bays, 0);
    if (!(st0.last_start >= ll.mid_right && st0.last_end <= ur.mid_left && bottomPair(s, ll, ur)))
        return 0;
    return acceptQ(s);
}

int key2618(FRE_CHAR_STATE* s, const Roles& r)
{
    const Ladder q(s);
    if (!(nL(s) == 2 && nDT(s) == 1 && nLB(s) == 0 && eArm(s) && nDB(s) == 0 && r.ul && r.ur))
        return 0;
    const FRE_REGION &ul = *r.ul, &ur = *r.ur, &rb0 = reg(s->right_bays, 0), &dt0 = reg(s->deep_top_bays, 0);
    const FRE_REGION &st0 = reg(s->shallow_top_bays, 0), &sb0 = reg(s->shallow_bottom_bays, 0);
    // The a's eye must also be centred in height, its middle row within a sixth of the height from
    // the half. At a height of 24 that is rows 8 to 16.
    if (!(aEye(ul, q) && std::abs(q.h_1_2() - ul.mid_row) <= q.h_1_6() && ur.mid_left >= q.w_1_2() &&
          ur.last_row <= q.h_1_2() && rb0.first_row > ur.last_row))
        return 0;
    const int c = rb0.first_start;
    const bool top = nST(s) == 0 || (nST(s) == 1 && between(ul.gravity_col, st0.gravity_col, ur.gravity_col) &&
                                     st0.mid_row <= q.h_1_3());
    // No bottom bay, one low bay between the a and the arm, or the usual pair. The pair needs ll,
    // so that pointer is tested before it is read.
    const bool bottom = nSB(s) == 0 ||
                        (nSB(s) == 1 && sb0.first_row >= q.h_2_3() && between(ul.mid_right, sb0.gravity_col, c)) ||
                        (r.ll && bottomPair(s, *r.ll, ur));
    if (!(c >= q.w_1_2() && between(ul.gravity_col, dt0.gravity_col, ur.gravity_col) && dt0.mid_row <= q.h_1_3() &&
          top && bottom && turnCount(s->left_profile) == 0 && stepCount(s->left_jumps) == 0 &&
          rightStepWindow(s, ur) && s->left_stroke == 4 && noWings(s)))
        return 0;
    return acceptF(s);
}

int key6617(FRE_CHAR_STATE* s, const Roles& r)
{
    const Ladder q(s);
    if (!(nL(s) == 2 && nDT(s) == 1 && nDB(s) == 1 && nST(s) == 0 && nSB(s) == 0 && nLB(s) == 1 &&
          reg(s->left_bays, 0).kind == kOpenLeft && eArm(s) && r.ll && r.ur))
        return 0;
    const FRE_REGION &ll = *r.ll, &ur = *r.ur, &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    // Both edges are checked against their bays: the left steps between the end of the left bay
    // and the start of the bowl, the last right step between the end of the eye and the start of
    // the arm.
    if (!(ll.mid_right <= q.w_1_2() && ll.first_row >= q.h_5_12() && lb0.mid_right <= q.w_1_2() &&
          lb0.last_row <= q.h_1_2() && lb0.last_row < ll.first_row && ur.mid_left >= q.w_1_2() &&
          ur.last_row <= q.h_1_2() && rb0.first_row >= ur.last_row && rb0.mid_left >= q.w_1_2() &&
          rb0.first_row >= q.h_1_2() && stepsOneOrTwo(lj) && between(lb0.last_row, absFirst(lj), ll.first_row) &&
          between(lb0.last_row, absLast(lj), ll.first_row) && stepsOneOrTwo(rj) &&
          between(ur.first_row, absFirst(rj), rb0.last_row) && between(ur.last_row, absLast(rj), rb0.first_row) &&
          noWings(s)))
        return 0;
    return acceptAE(s);
}

// The form with the e's eye open at the top: a deep top bay takes the place of the upper right
// loop, and the tests on steps follow those of crossedLoops. Here the left bay gets no spare row
// past the first step.
int key6631(FRE_CHAR_STATE* s)
{
    if (!(nL(s) == 1 && nDT(s) == 1 && nST(s) == 0))
        return 0;
    const FRE_REGION &l0 = reg(s->loops, 0), &dt0 = reg(s->deep_top_bays, 0);
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0), &sb0 = reg(s->shallow_bottom_bays, 0);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    const bool leftBay = nLB(s) == 0 || (nLB(s) == 1 && lb0.kind == kOpenLeft && lb0.last_row <= absFirst(lj));
    const bool rightBay = nRB(s) == 0 || (nRB(s) == 1 && rb0.kind == kOpenRight && rb0.first_row >= stepAt(rj, 1));
    if (!(dt0.mid_left > l0.mid_right && dt0.last_row < l0.first_row && leftBay && rightBay && stepsOneOrTwo(lj) &&
          stepAt(lj, 0) < 0 && absFirst(lj) >= dt0.first_row && l0.first_row > absLast(lj) && stepCount(rj) == 2 &&
          stepAt(rj, 0) < 0 && stepAt(rj, 1) >= 1 && l0.last_row > stepAt(rj, 1) && absFirst(rj) > dt0.last_row))
        return 0;
    // One shallow bottom bay must lie between bowl and top bay. With no bottom bay of either sort
    // the form passes through acceptQ, and other counts are refused.
    if (nDB(s) == 0 && nSB(s) == 1 && sb0.first_start >= l0.mid_right && sb0.first_end <= dt0.mid_left &&
        noWings(s) && rightHead(s) == 0 && s->foot_left < 2)
        return acceptAE(s);
    if (!(nSB(s) == 0 && nDB(s) == 0))
        return 0;
    return acceptQ(s);
}

// The width of the first black run in a row of the capital.
int firstRun(const FRE_CHAR_STATE* s, int row)
{
    // Zero for a row outside the picture or with fewer than two runs, where the first run would
    // not be the left stroke alone.
    return row >= 0 && row < s->height && runCount(s, row) >= 2 ? firstRunWidth(s, row) : 0;
}

// The E's arms seen as right steps: in, out, in, out.
bool armSteps(const FRE_CHAR_STATE* s, const FRE_REGION& l0, const FRE_REGION& db0, const Ladder& q)
{
    // Each step is tied to a part of the A. With the loop starting at row 8, its middle at 12, the
    // deep bay starting at 24 and a sixth of the height being 6, the steps -4, 14, -20, 30 pass: 4
    // is not below 8, 14 is 2 from 12, and 20 is not below 24.
    const int16_t* rj = s->right_jumps;
    const int s0 = stepAt(rj, 0), s1 = stepAt(rj, 1), s2 = stepAt(rj, 2), s3 = stepAt(rj, 3);
    return stepCount(rj) == 4 && s0 < 0 && s1 >= 1 && s2 < 0 && s3 >= 1 && -s0 <= l0.first_row &&
           std::abs(s1 - l0.mid_row) <= q.h_1_6() && -s2 <= db0.first_row;
}

bool leftEdgeUnderLoop(const FRE_CHAR_STATE* s, const FRE_REGION& l0)
{
    // Taking the stroke width from the loop's left side gives the outer edge of the A's left leg.
    // With the loop at column 12 and a stroke of 3, the top left corner must be at column 9 or
    // further right, so the leg leans or stands but does not spread upwards to the left. The
    // loop's last row may serve as the measure instead.
    const int sw = firstRun(s, l0.mid_row);
    return s->top_left_col >= l0.mid_left - sw || s->top_left_col >= l0.last_start - sw;
}

// The capital's A and E seen as steps (keys 1713, 1813, 1913 when the arms
// leave no right bay, and 1113).
bool capitalBySteps(const FRE_CHAR_STATE* s, const Ladder& q, bool key1113)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &db0 = reg(s->deep_bottom_bays, 0);
    // Callers must have found one loop and one deep bottom bay, which are read here without a
    // count. Key 1113 also wants a right profile without turns, but admits left stroke 1 and
    // leaves out the order of the last two steps.
    const int s2 = stepAt(s->right_jumps, 2), s3 = stepAt(s->right_jumps, 3);
    return db0.first_row > l0.last_row && db0.mid_left < l0.mid_left && l0.mid_right < q.w_7_12() &&
           db0.mid_right < q.w_7_12() && stepCount(s->left_jumps) == 0 && turnCount(s->left_profile) == 0 &&
           (!key1113 || turnCount(s->right_profile) == 0) && armSteps(s, l0, db0, q) &&
           (key1113 || -s2 <= s3) && (key1113 ? oneOf(s->left_stroke, {1, 2}) : s->left_stroke == 2) &&
           leftHead(s) == 0 && leftEdgeUnderLoop(s, l0);
}

// Right bays 2 to 4: the E's upper arm opening high, its lower arm low.
bool armBays(const FRE_CHAR_STATE* s, const Ladder& q, bool lowerStrict)
{
    // The count is tested before n - 1 is used as an index. Only the first and last bays are
    // examined, so those between them may be of any kind.
    const int n = nRB(s);
    if (n < 2 || n > 4)
        return false;
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &rbz = reg(s->right_bays, n - 1);
    return rb0.kind == kOpenRightHigh && rb0.last_row < q.h_1_2() && rbz.kind == kOpenRight &&
           (lowerStrict ? rbz.first_row > q.h_1_2() : rbz.first_row >= q.h_1_2());
}

} // namespace

extern "C" {

// Returns what accept gives for the form that fits, or 0. The shape key picks one key function,
// and that function alone decides; there is no second try under another key.
int FRE_latin_small_AE(FRE_CHAR_STATE* s)
{
    if (!onePiece(s))
        return 0;
    const Roles r(s);
    switch (s->shape_key) {
    case 2614:
        return key2614(s, r);
    case 1617:
        return key1617(s, r);
    case 1114:
    case 1314:
        return key1114(s, r);
    case 1614:
    // The capital reader also handles this key, but it asks for one loop there and key1614 for
    // two, so the two readers cannot both accept the same outline.
    case 1813:
    case 6614:
    case 6618:
        return key1614(s, r);
    case 1618:
        return nL(s) == 3 ? threeLoops(s, r, true) : key1618TwoLoops(s, r);
    case 4618:
        return threeLoops(s, r, false);
    case 2317:
    case 2328:
        return key2317(s, r);
    case 6318:
        return key6318(s, r);
    case 6314:
        return key6314(s, r);
    case 2618:
        return key2618(s, r);
    case 6617:
        return key6617(s, r);
    case 6631:
        return key6631(s);
    default:
        return 0;
    }
}

int FRE_latin_capital_AE(FRE_CHAR_STATE* s)
{
    if (!onePiece(s))
        return 0;
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &db0 = reg(s->deep_bottom_bays, 0);
    const FRE_REGION& rb0 = reg(s->right_bays, 0);
    // Without right bays the index would be -1, so it is held at 0. The fields are read only after
    // armBays has found two to four bays.
    const FRE_REGION& rbz = reg(s->right_bays, std::max(nRB(s) - 1, 0));
    const bool plainLeft = turnCount(s->left_profile) == 0 && s->left_stroke == 2 && secondWingRow(s) == 0 &&
                           s->single_wing_row_a == 0;
    bool ok = false;
    switch (s->shape_key) {
    case 1814:
        // The lower part of the A is closed here and counts as a second loop, so no deep bottom
        // bay is allowed. The A's crossbar region, where the first loop ends, must lie between the
        // E's upper and lowest arms.
        ok = nLB(s) == 0 && nL(s) == 2 && nDB(s) == 0 && nDT(s) == 0 && nST(s) == 0 && armBays(s, q, true) &&
             l1.first_row > l0.last_row && l0.mid_right >= q.w_1_3() && rb0.mid_left > l0.mid_right &&
             l1.mid_right < rbz.mid_left && rb0.last_row < l0.last_row && l0.last_row < rbz.first_row &&
             s->top_left_col < l0.mid_left && plainLeft;
        break;
    case 1713:
    case 1813:
    case 1913: {
        if (!(nL(s) == 1 && nDB(s) == 1))
            break;
        const bool first = nLB(s) == 0 && nDT(s) == 0 && nST(s) == 0 && nSB(s) == 0 && armBays(s, q, false) &&
                           db0.first_row > l0.last_row && l0.mid_right >= q.w_1_3() && rb0.mid_left > l0.mid_right &&
                           db0.mid_right < rbz.mid_left && rb0.last_row <= l0.last_row &&
                           l0.last_row < rbz.first_row && plainLeft;
        // The arms show either as two to four right bays or, with no right bay, as edge steps. An
        // outline with exactly one right bay fits neither and is refused.
        ok = first || (nRB(s) == 0 && capitalBySteps(s, q, false));
        break;
    }
    case 1113:
        ok = nL(s) == 1 && nDB(s) == 1 && nLB(s) == 0 && nRB(s) == 0 && nST(s) == 0 && nSB(s) == 0 &&
             capitalBySteps(s, q, true);
        break;
    case 1613: {
        const int16_t* rj = s->right_jumps;
        const int s0 = stepAt(rj, 0), s1 = stepAt(rj, 1), s2 = stepAt(rj, 2), s3 = stepAt(rj, 3);
        // The loop must be centred within a sixth of the width from the middle, and the four steps
        // must go strictly down the page and end above the bottom of the deep bay: sizes 3, 11,
        // 16, 26 with a bay ending at row 30 pass if the loop's middle row is at least 3.
        ok = nL(s) == 1 && nDT(s) == 0 && nDB(s) == 1 && nST(s) == 0 && nSB(s) == 0 && nLB(s) == 0 &&
             nRB(s) == 0 && std::abs(q.w_1_2() - l0.gravity_col) <= q.w_1_6() && l0.first_end <= q.w_2_3() &&
             l0.mid_row <= q.h_1_2() && db0.first_row >= l0.last_row && db0.first_end <= q.w_1_2() &&
             turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 1 && stepCount(s->left_jumps) == 0 &&
             stepCount(rj) == 4 && s0 < 0 && s1 >= 1 && s2 < 0 && s3 >= 1 && -s0 <= l0.mid_row && -s0 < s1 &&
             s1 < -s2 && -s2 < s3 && db0.last_row > s3 && s->left_stroke == 2 && noWings(s) && waist(s) == 0 &&
             leftHead(s) == 0;
        break;
    }
    default:
        break;
    }
    return ok ? accept(s, kCapital, kCertainFlag) : 0;
}

} // extern "C"
