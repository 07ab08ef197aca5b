// What the earlier classifier's discriminators share beyond the verifier kit:
// the hand-off to another recogniser on the same state, and the side records
// and row terms under the names their rules use.
#pragma once

#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace fre::earlier {

// Asks another recogniser with the same state. It counts as accepting only
// when it answered 1 and wrote a result during the call; then the result
// fields and flags are the ones it wrote. Otherwise whatever it wrote stays
// and the caller's chain goes on.
bool handOff(FRE_CHAR_STATE* s, int (*recogniser)(FRE_CHAR_STATE*));

// Test hook: while a HandOffTrace is alive, every hand-off on this thread
// notes the recogniser it offered the shape to, in order, so a test can see
// whether a gate let a shape through to a recogniser that then refused it.
class HandOffTrace {
public:
    HandOffTrace();
    ~HandOffTrace();
    HandOffTrace(const HandOffTrace&) = delete;
    HandOffTrace& operator=(const HandOffTrace&) = delete;

    bool offered(int (*recogniser)(FRE_CHAR_STATE*)) const
    {
        return std::find(offers.begin(), offers.end(), recogniser) != offers.end();
    }
    std::vector<int (*)(FRE_CHAR_STATE*)> offers;

private:
    HandOffTrace* previous_;
};

// The first of the recognisers that accepts, in order.
inline bool handOffFirst(FRE_CHAR_STATE* s, std::initializer_list<int (*)(FRE_CHAR_STATE*)> list)
{
    for (auto* r : list)
        if (handOff(s, r))
            return true;
    return false;
}

// The medium steps of one side (the state's left_jumps / right_jumps):
// count, then signed rows and sizes from step 0 on. Slots past the count
// read the zeros the feature run left there.
struct Steps {
    const int16_t* j;
    int count() const { return j[0]; }
    int row(int i) const { return j[1 + std::clamp(i, 0, 7)]; }
    int size(int i) const { return j[9 + std::clamp(i, 0, 7)]; }
    int absRow(int i) const { return std::abs(row(i)); }
    // The rules' shorthand, counting steps from 1: n steps, the signed row
    // r(i) and size s(i) of step i; a step past the count reads 0.
    int n() const { return count(); }
    int r(int i) const { return i >= 1 && i <= count() && i <= 8 ? row(i - 1) : 0; }
    int s(int i) const { return i >= 1 && i <= count() && i <= 8 ? size(i - 1) : 0; }
};

// A side profile: the five edge columns and its slope changes ("jumps"),
// counted from 0.
struct Side {
    const int16_t* p;
    int edge(int i) const { return p[std::clamp(i, 0, 4)]; }
    int jumps() const { return p[10]; }
    int jumpRow(int i) const { return p[11 + std::clamp(i, 0, 7)]; }
    int jumpSize(int i) const { return p[19 + std::clamp(i, 0, 7)]; }
    // the last slope change's row (0 without one)
    int lastJumpRow() const { return jumps() > 0 ? jumpRow(std::min(jumps(), 8) - 1) : 0; }
    // the rows the five edge columns were sampled at
    int sampleRow(int i) const { return p[5 + std::clamp(i, 0, 4)]; }
    // The rules' shorthand: the edge column c(k) at sample k, t turns, the
    // signed row r(i) and size s(i) of turn i (from 1; 0 past the count).
    int c(int k) const { return edge(k); }
    int t() const { return jumps(); }
    int r(int i) const { return i >= 1 && i <= jumps() && i <= 8 ? jumpRow(i - 1) : 0; }
    int s(int i) const { return i >= 1 && i <= jumps() && i <= 8 ? jumpSize(i - 1) : 0; }
};

inline int passMode(const FRE_CHAR_STATE* s) { return s->pass_tag & 0xFF; }
inline int charType(const FRE_CHAR_STATE* s) { return static_cast<int8_t>(s->char_type); }
inline int n(const FRE_REGION_LIST* l) { return std::clamp<int>(l->count, 0, FRE_MAX_REGIONS); }

// Row terms that a rule forms from features: a row outside the image makes
// the test that reads it fail, so each term says whether the row exists.
struct Rows {
    const FRE_CHAR_STATE* s;
    bool in(int r) const { return r >= 0 && r < s->height; }
    // white runs of row r (a row crossing k strokes holds k + 1); -1 outside
    int runs(int r) const { return in(r) ? std::clamp<int>(s->gap_table[r].count, 0, FRE_MAX_RUNS) : -1; }
    int start(int r, int k) const { return k >= 0 && k < runs(r) ? s->gap_table[r].runs[k].start : 0; }
    int length(int r, int k) const { return k >= 0 && k < runs(r) ? s->gap_table[r].runs[k].length : 0; }
    int lm(int r) const { return fre::LeftmostBk(s, r); }
    int rb(int r) const { return fre::RightmostBk(s, r); }
    // width of the first and of the last black run of a row with more than
    // one white run
    int firstBlack(int r) const { return start(r, 1) - length(r, 0); }
    int lastBlack(int r) const
    {
        const int k = runs(r) - 1;
        return k >= 1 ? start(r, k) - (start(r, k - 1) + length(r, k - 1)) : 0;
    }
};

// mid(a, b): the halving by an arithmetic shift.
inline int mid(int a, int b) { return (a + b) >> 1; }

inline bool usable(const FRE_CHAR_STATE* s) { return s && s->height > 0 && s->width > 0 && s->gap_table; }

// The regions, side records and ladder rungs the letter discriminators read,
// under the names of their rules: region 0 of each list, and loops 0 to 3.
struct Letter {
    FRE_CHAR_STATE* s;
    fre::verify::Rungs q;
    Rows g;
    Side pl, pr;
    Steps sl, sr;
    const FRE_REGION &T, &T2, &B, &ST, &SB, &LB, &RB, &RB2, &RB3, &LP, &LP2, &LP3, &LP4;
    int h, w, type;
    explicit Letter(FRE_CHAR_STATE* st)
        : s(st), q(st), g{st}, pl{st->left_profile}, pr{st->right_profile}, sl{st->left_jumps}, sr{st->right_jumps},
          T(fre::verify::reg(st->deep_top_bays, 0)), T2(fre::verify::reg(st->deep_top_bays, 1)),
          B(fre::verify::reg(st->deep_bottom_bays, 0)), ST(fre::verify::reg(st->shallow_top_bays, 0)),
          SB(fre::verify::reg(st->shallow_bottom_bays, 0)), LB(fre::verify::reg(st->left_bays, 0)),
          RB(fre::verify::reg(st->right_bays, 0)), RB2(fre::verify::reg(st->right_bays, 1)),
          RB3(fre::verify::reg(st->right_bays, 2)), LP(fre::verify::reg(st->loops, 0)),
          LP2(fre::verify::reg(st->loops, 1)), LP3(fre::verify::reg(st->loops, 2)), LP4(fre::verify::reg(st->loops, 3)),
          h(st->height), w(st->width), type(charType(st))
    {
    }
    int nT() const { return n(s->deep_top_bays); }
    int nB() const { return n(s->deep_bottom_bays); }
    int nST() const { return n(s->shallow_top_bays); }
    int nSB() const { return n(s->shallow_bottom_bays); }
    int nLB() const { return n(s->left_bays); }
    int nRB() const { return n(s->right_bays); }
    int nLP() const { return n(s->loops); }
    bool lines(int right, int left) const { return s->right_stroke == right && s->left_stroke == left; }
    bool feetClear() const
    {
        return s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0 && s->foot_right == 0;
    }
    const FRE_REGION& lastLoop() const { return fre::verify::reg(s->loops, nLP() - 1); }
    const FRE_REGION& lastRightBay() const { return fre::verify::reg(s->right_bays, nRB() - 1); }
};

// The exits every discriminator writes: one code with its flag (and a
// second candidate), or two or three codes sharing the box.
inline int exitCode(FRE_CHAR_STATE* s, uint16_t code, uint16_t flag) { return fre::verify::accept(s, code, flag); }
inline int exitWith(FRE_CHAR_STATE* s, uint16_t code, uint16_t alternative, uint16_t flag)
{
    return fre::verify::accept(s, code, flag, {alternative});
}
inline int exitPair(FRE_CHAR_STATE* s, uint16_t first, uint16_t second, uint16_t flag = 4)
{
    FRE_write_result(s, first, second, 0, 2);
    s->verifier_flags |= flag;
    return 1;
}
inline int exitTriple(FRE_CHAR_STATE* s, uint16_t a, uint16_t b, uint16_t c, uint16_t flag = 4)
{
    FRE_write_result(s, a, b, c, 3);
    s->verifier_flags |= flag;
    return 1;
}
inline int reject(FRE_CHAR_STATE* s, int note)
{
    s->defect_mark = static_cast<int16_t>(note);
    return 0;
}

inline bool between(int lo, int v, int hi) { return lo < v && v < hi; }

// The h/8 + 1 rows next to a top bay ending at row t and a bottom bay
// starting at row b where the strokes between them are counted: above both
// when the top bay reaches below the middle, else below both.
struct RowBand {
    int from = 0, to = 0;
};
inline RowBand stemBand(const fre::verify::Rungs& q, int t, int b)
{
    if (t > q.h2) {
        const int to = std::min(t, b) - 3;
        return {to - q.h8, to};
    }
    const int from = std::max(t, b) + 3;
    return {from, from + q.h8};
}

} // namespace fre::earlier
