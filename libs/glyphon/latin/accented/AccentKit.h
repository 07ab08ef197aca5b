// What the accented-letter verifiers share: the accent check and its
// accepting write, the marks' bits, and the state's measures under the
// names the verifiers use.
#pragma once

#include "libs/glyphon/latin/accented/Accented.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <optional>

namespace fre::accented {

using namespace fre::verify;

// The marks' bits under short names.
enum : uint16_t {
    kGrave = FRE_UPLINE_GRAVE,
    kAcute = FRE_UPLINE_ACUTE,
    kCircumflex = FRE_UPLINE_CIRCUMFLEX,
    kDoubleAcute = FRE_UPLINE_DOUBLE_ACUTE,
    kTilde = FRE_UPLINE_TILDE,
    kRingAbove = FRE_UPLINE_RING_ABOVE,
    kRingAboveAcute = FRE_UPLINE_RING_ABOVE_ACUTE,
    kCaron = FRE_UPLINE_CARON,
    kBreve = FRE_UPLINE_BREVE,
    kDot = FRE_UPLINE_DOT,
    kDiaeresis = FRE_UPLINE_DIAERESIS,
};

// The outcome of the accent check's detection: whether a mark asked for
// fits, the marks that fit and whether several do. The ambiguity word starts
// at 0 for every check.
struct Check {
    bool fitted = false;
    uint16_t mask = 0;
    uint32_t ambiguous = 0;
};

// Sets the marks the base letter may carry in the state's language and asks
// the detection which of them the mark above the body is.
Check accentCheck(FRE_CHAR_STATE* s, uint32_t letter);

// A second candidate offered when its mark also fits (with, for the
// verifiers taking both cases, the other case right after it).
struct MarkCode {
    uint16_t mark;
    uint16_t code;
    uint16_t pairCode = 0;
};

struct MarkResult {
    uint16_t required;
    uint16_t code;
    std::initializer_list<MarkCode> alternatives;
    uint16_t certainFlag = 32;
    uint16_t ambiguousFlag = 8;
    std::initializer_list<uint16_t> fixed = {}; // written from the first slot whatever the check says
    int altFrom = 0;                            // slot the alternatives start at
};

// The close of an accent check that fitted: the required mark must be among
// the marks found (else 0, and the verifier tries no other path); writes the
// letter, on an ambiguous check the alternatives whose mark also fits, in
// order, keeping the first four slots; ORs the flag and answers 1.
int acceptMark(FRE_CHAR_STATE* s, const Check& c, const MarkResult& r);

// Second candidates written slot by slot; those past the fourth slot are
// dropped.
struct Candidates {
    std::array<uint16_t, 4> slots{};
    int at = 0;
    int used = 0;
    void put(uint16_t code)
    {
        if (at < 4) {
            slots[at++] = code;
            used = std::max(used, at);
        }
    }
    int accept(FRE_CHAR_STATE* s, uint16_t code, uint16_t flag) const
    {
        FRE_write_result(s, code, 0, 0, 1);
        for (int i = 0; i < used; ++i)
            s->candidates[i] = slots[i];
        s->verifier_flags = static_cast<uint16_t>(s->verifier_flags | flag);
        return 1;
    }
};

// The ladders under the verifiers' names.
struct Ladder {
    const int16_t* h;
    const int16_t* w;
    explicit Ladder(const FRE_CHAR_STATE* s) : h(s->height_ladder), w(s->width_ladder) {}
    int h_unit() const { return h[0]; }
    int h_1_12() const { return h[1]; }
    int h_1_8() const { return h[2]; }
    int h_1_6() const { return h[3]; }
    int h_5_24() const { return h[4]; }
    int h_1_4() const { return h[5]; }
    int h_7_24() const { return h[6]; }
    int h_1_3() const { return h[7]; }
    int h_1_3_p1() const { return h[8]; }
    int h_5_12() const { return h[9]; }
    int h_11_24() const { return h[10]; }
    int h_1_2() const { return h[11]; }
    int h_1_2_p1() const { return h[12]; }
    int h_7_12() const { return h[13]; }
    int h_5_8() const { return h[14]; }
    int h_2_3() const { return h[15]; }
    int h_17_24() const { return h[16]; }
    int h_3_4() const { return h[17]; }
    int h_19_24() const { return h[18]; }
    int h_5_6() const { return h[19]; }
    int h_7_8() const { return h[20]; }
    int h_11_12() const { return h[21]; }
    int h_last() const { return h[22]; }
    int w_unit() const { return w[0]; }
    int w_1_12() const { return w[1]; }
    int w_1_8() const { return w[2]; }
    int w_1_6() const { return w[3]; }
    int w_5_24() const { return w[4]; }
    int w_1_4() const { return w[5]; }
    int w_7_24() const { return w[6]; }
    int w_1_3() const { return w[7]; }
    int w_1_3_p1() const { return w[8]; }
    int w_5_12() const { return w[9]; }
    int w_11_24() const { return w[10]; }
    int w_1_2() const { return w[11]; }
    int w_1_2_p1() const { return w[12]; }
    int w_7_12() const { return w[13]; }
    int w_5_8() const { return w[14]; }
    int w_2_3() const { return w[15]; }
    int w_17_24() const { return w[16]; }
    int w_3_4() const { return w[17]; }
    int w_19_24() const { return w[18]; }
    int w_5_6() const { return w[19]; }
    int w_7_8() const { return w[20]; }
    int w_11_12() const { return w[21]; }
};

// The blank bands: count, and band i's first and last rows (bands past the
// count read 0).
struct Bands {
    const int16_t* b;
    int n() const { return b[0]; }
    int first(int i = 0) const { return i >= 0 && i < FRE_MAX_BANDS ? b[1 + 2 * i] : 0; }
    int last(int i = 0) const { return i >= 0 && i < FRE_MAX_BANDS ? b[2 + 2 * i] : 0; }
};

// Black part i in the order found (clamped to the record).
inline const FRE_BLACK_PART& part(const FRE_CHAR_STATE* s, int i)
{
    return s->black_parts->parts[std::clamp(i, 0, FRE_MAX_PARTS - 1)];
}

// Signed step row k (from 0) of a side's steps, the last one, and the count.
inline int stepCount(const int16_t* j) { return Jumps{j}.n(); }
inline int stepRow(const int16_t* j, int k) { return Jumps{j}.row(k + 1); }
inline int stepSize(const int16_t* j, int k) { return Jumps{j}.size(k + 1); }
inline int lastStepRow(const int16_t* j) { return stepRow(j, stepCount(j) - 1); }
// Turn count and signed turn row k (from 0) of a side profile.
inline int turnCount(const int16_t* p) { return Profile{p}.n(); }
inline int turnRow(const int16_t* p, int k) { return Profile{p}.row(k + 1); }
// The same, reading 0 for an entry past the count: rules that read a second
// turn or step of a side with fewer must not see a stale row.
inline int turnAt(const int16_t* p, int k) { return k >= 0 && k < turnCount(p) ? turnRow(p, k) : 0; }
inline int stepAt(const int16_t* j, int k) { return k >= 0 && k < stepCount(j) ? stepRow(j, k) : 0; }
// Edge column i (0..4) of a side profile.
inline int profileCol(const int16_t* p, int i) { return p[std::clamp(i, 0, 4)]; }

// White run k's length in row r, and the left margin (run 0) of row r;
// rows outside the character read as none.
inline int runLength(const FRE_CHAR_STATE* s, int r, int k) { return Edges{s}.length(r, k); }
inline int runStart(const FRE_CHAR_STATE* s, int r, int k) { return Edges{s}.start(r, k); }
inline int runCount(const FRE_CHAR_STATE* s, int r) { return Edges{s}.n(r); }
inline int leftMargin(const FRE_CHAR_STATE* s, int r) { return runLength(s, r, 0); }
// The black extent of a row as the verifiers count it: the start of its
// last white run less the length of its first.
inline int blackExtent(const FRE_CHAR_STATE* s, int r)
{
    const int n = runCount(s, r);
    return n >= 1 ? runStart(s, r, n - 1) - runLength(s, r, 0) : 0;
}

// The average of left plus right margin over rows from..to, clipped to the
// character (-1 when fewer than two rows remain, as the measure answers).
inline int sideWhite(const FRE_CHAR_STATE* s, int from, int to)
{
    from = std::max(from, 0);
    to = std::min<int>(to, s->height - 1);
    return to > from ? FRE_side_w_sum(s->gap_table, from, to) : -1;
}

inline bool near(int a, int b, int n) { return std::abs(a - b) <= n; }

// Every list given is empty.
inline bool none(std::initializer_list<const FRE_REGION_LIST*> lists)
{
    for (const FRE_REGION_LIST* l : lists)
        if (count(l) != 0)
            return false;
    return true;
}

// Row terms: lm the left margin; the first black run's width; the inner
// gap (white run 1); the right end (start of the last white run, one past
// the rightmost black pixel) and right margin; the black runs; the black
// extent as black_width gives it for the row alone.
inline int lm(const FRE_CHAR_STATE* s, int r) { return leftMargin(s, r); }
inline int firstRunWidth(const FRE_CHAR_STATE* s, int r) { return runStart(s, r, 1) - runLength(s, r, 0); }
inline int innerGap(const FRE_CHAR_STATE* s, int r) { return runLength(s, r, 1); }
inline int rightEnd(const FRE_CHAR_STATE* s, int r) { return runStart(s, r, runCount(s, r) - 1); }
inline int rightMargin(const FRE_CHAR_STATE* s, int r) { return runLength(s, r, runCount(s, r) - 1); }
inline int blackRuns(const FRE_CHAR_STATE* s, int r) { return runCount(s, r) - 1; }
inline bool oneRun(const FRE_CHAR_STATE* s, int r) { return runCount(s, r) == 2; }
inline bool blankRow(const FRE_CHAR_STATE* s, int r) { return runCount(s, r) < 2; }
inline int extent(const FRE_CHAR_STATE* s, int r)
{
    return r >= 0 && r < s->height ? black_width(s->gap_table, r, r) : 0;
}

// The top outline over rows 0..lastRow is a roof: the left edge moving left
// and the right edge moving right going down (a circumflex's legs).
inline bool roof(FRE_CHAR_STATE* s, int lastRow)
{
    int16_t left = 0, right = 0;
    FRE_upper_line_detect(s, 0, lastRow, &left, &right);
    return left == 2 && right == -3;
}
// The trends of the top outline over rows from..to: left 0 undecided, 1
// straight, 2 moving left going down, 3 moving right; right 0, -1 straight,
// -2 moving left going down, -3 moving right.
struct Trend {
    int left = 0, right = 0;
};
inline Trend upperTrend(FRE_CHAR_STATE* s, int from, int to)
{
    int16_t l = 0, r = 0;
    FRE_upper_line_detect(s, from, to, &l, &r);
    return {l, r};
}
inline bool oneOf(int v, std::initializer_list<int> set) { return keyIn(v, set); }

// The feature words under the verifiers' names.
inline int waist(const FRE_CHAR_STATE* s) { return s->has_waist; }
inline int leftWaistRow(const FRE_CHAR_STATE* s) { return s->waist_row; }
inline int rightWaistRow(const FRE_CHAR_STATE* s) { return s->waist_width; }
inline int secondWingRow(const FRE_CHAR_STATE* s) { return s->wing_row2; }
inline int bottomBayLeftFoot(const FRE_CHAR_STATE* s) { return s->inner_foot[2]; }
inline int bottomBayRightFoot(const FRE_CHAR_STATE* s) { return s->inner_foot[3]; }

// ---- The caron's and the E's shared tests (E with caron, N with caron,
// T with caron and the E with ogonek read them) ----

// The mark is a caron and nothing else: the accent check with base
// `letter` fits, one mark only, the caron among them.
bool caronAlone(FRE_CHAR_STATE* s, uint32_t letter);

// The bay the V of a separate caron leaves above the band. `deepTops` is
// the count of deep top bays that may belong to the mark (a letter whose
// own body opens at the top passes one less): none, with at most a
// shallow bay as the notch; one, which is the notch, with no shallow bay;
// more fail. A notch is at most h_1_6 tall and ends above the band.
bool caronNotch(const FRE_CHAR_STATE* s, int deepTops);

// The rows above a joined caron narrow going down: over rows 0..a the left
// edge does not move left, over 0..b the right edge moves left, and row x
// keeps at least row 0's left white and has more white right of its first
// black run than row 0's right margin.
bool caronV(FRE_CHAR_STATE* s, int a, int b, int x);
inline bool caronV(FRE_CHAR_STATE* s, int x) { return caronV(s, x, x, x); }

// A bay row of the E's arm scans: white after the first black run of at
// least `oneRun` columns on a row of one black run, or `twoRuns` on a row of
// two (kNoRow: such rows never count).
struct BayGap {
    static constexpr int kNoRow = 0x7FFF;
    int oneRun;
    int twoRuns = kNoRow;
};

// Where the E's middle-arm search looks: a bar gives the arm row when its
// first row is at least `barFloor`; else the narrowest right margin over
// rows searchFrom..searchTo-1 does, and the bays above and below the arm are
// scanned over rows upperFrom..row+upperLastOffset and row+1..lowerEnd-1.
struct EArmScan {
    static constexpr int kAnyRow = -0x8000;
    int barFloor;
    int searchFrom, searchTo;
    int upperFrom, upperLastOffset;
    int lowerEnd;
    BayGap upper, lower;
};

// The middle arm found: its row, and when the margin search gave it (not a
// bar) the narrowest margin and whether each bay was found.
struct EMiddleArm {
    int row = 0;
    bool fromBar = false;
    int margin = 0x7FFF;
    bool upperBay = false, lowerBay = false;
};
EMiddleArm eMiddleArm(const FRE_CHAR_STATE* s, const EArmScan& scan);

// The caron letters' scan: bars at or below the top arm's step row t, the
// margin search from t+1 to h_7_12, the upper bay from row u through the arm
// row, the lower bay up to row v (exclusive).
EArmScan eCaronArmScan(const FRE_CHAR_STATE* s, int t, int u, int v);

// A middle or upper bar in the E's middle band, wide enough to be the arm.
bool eBarOverride(const FRE_CHAR_STATE* s);
// The arm stands: the bar override holds, or the margin search gave the
// row with a margin of at most w_7_24 and found both bays.
bool eArmHolds(const FRE_CHAR_STATE* s, const EMiddleArm& arm);

// The E's arms among the right steps from `firstStep` on, each at least
// w_1_6 - 1 wide: upper arms with a row strictly between upperFloor and the
// middle-arm row, lower arms strictly between the larger of that row and
// lowerFloor and lowerEnd.
struct EArms {
    int upper = 0, lower = 0;
    bool both() const { return upper >= 1 && lower >= 1; }
};
EArms eArms(const FRE_CHAR_STATE* s, int firstStep, int armRow, int upperFloor, int lowerFloor, int lowerEnd);

// The top of a double acute over a round or open body: the row of the
// widest right margin over rows h_1_12..h_7_24 (the last on ties) lies below
// the top rows and is not h_7_24, and the rows down to it are white at the
// sides for half the width on average, so the mark is narrower than the
// body. Answers that row, or nothing when the test fails.
std::optional<int> doubleAcuteTop(const FRE_CHAR_STATE* s);

} // namespace fre::accented
