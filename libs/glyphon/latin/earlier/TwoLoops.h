// The two-loop discriminator's shared view: one ordered list of rules over
// B, 8, &, %, $, E, F, e, s, S, a, g, Q, the at sign, d, H, k, 0, o, 9 and
// the touching pair ff, split into four groups of rules that run in turn.
// Each group answers 1 or 0 when it decides, or kGoOn to pass the shape to
// the next group. The entry measures are taken once and read by all four.
#pragma once

#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <cstdlib>

namespace fre::earlier::twoloops {

constexpr int kGoOn = -1;

constexpr uint16_t kB = 'B', k8 = '8', kAmp = '&', kPercent = '%', kDollar = '$', kE = 'E', kF = 'F', ke = 'e',
                   ks = 's', kS = 'S', ka = 'a', kg = 'g', kQ = 'Q', ko = 'o', k0 = '0', k9 = '9', kH = 'H', kk = 'k',
                   kd = 'd', kf = 'f', kl = 'l', kHyphen = '-';
// previous-character classes
constexpr int kDigitClass = 2, kSmallClass = 3, kCapitalClass = 4;
constexpr int kCutPass = 8;
constexpr uint16_t kCertain = 32, kSeconds = 8, kOtherCase = 16;

// The ladder rungs the rules name.
struct Ladder {
    int h12, h8, h6, h524, h4, h724, h3, h3p1, h512, h2, h712, h1724, h34, hLast;
    int wUnit, w12, w8, w6, w524, w4, w3, w512, w2, w712, w23, w34, w56, w1112, wLast;
    explicit Ladder(const FRE_CHAR_STATE* s)
        : h12(s->height_ladder[1]), h8(s->height_ladder[2]), h6(s->height_ladder[3]), h524(s->height_ladder[4]),
          h4(s->height_ladder[5]), h724(s->height_ladder[6]), h3(s->height_ladder[7]), h3p1(s->height_ladder[8]),
          h512(s->height_ladder[9]), h2(s->height_ladder[11]), h712(s->height_ladder[13]),
          h1724(s->height_ladder[16]), h34(s->height_ladder[17]), hLast(s->height_ladder[22]),
          wUnit(s->width_ladder[0]), w12(s->width_ladder[1]), w8(s->width_ladder[2]), w6(s->width_ladder[3]),
          w524(s->width_ladder[4]), w4(s->width_ladder[5]), w3(s->width_ladder[7]), w512(s->width_ladder[9]),
          w2(s->width_ladder[11]), w712(s->width_ladder[13]), w23(s->width_ladder[15]), w34(s->width_ladder[17]),
          w56(s->width_ladder[19]), w1112(s->width_ladder[21]), wLast(s->width_ladder[22])
    {
    }
};

inline int height(const FRE_REGION& r) { return r.last_row - r.first_row; }
// the mid width of a loop
inline int midWidth(const FRE_REGION& r) { return r.mid_right - r.mid_left; }
inline bool near1(int a, int b) { return std::abs(a - b) <= 1; }

struct Ctx {
    FRE_CHAR_STATE* s;
    Ladder l;
    const FRE_REGION &L0, &L1, &LB0, &RB0, &ST0, &SB0;
    Side LP, RP;
    Steps LS, RS;
    int H, W, type, L, LB, RB, ST, SB;
    int lHead, rHead, lFoot, rFoot;
    int topL, topR, botL, botR;
    int upL, loL, upR, loR;
    int prevClass, prevCode;
    // entry measures
    Extreme LM, RM, RN1, RN2, RNA;
    // the bar between the loops (step 4): mean and largest black extent
    int BME = 0, BMX = -1;
    // the side widths between the loops (step 17)
    int SL = 0, SR = 0;

    explicit Ctx(FRE_CHAR_STATE* st);

    // The waist and bar fields, read live: the entry recomputes them.
    int waist() const { return s->has_waist; }
    int lwr() const { return s->waist_row; }
    int rwr() const { return s->waist_width; }
    int upperBar() const { return s->upper_hbar; }
    int leftLine() const { return s->left_stroke; }
    int rightLine() const { return s->right_stroke; }
    bool headsFeetClear() const { return lHead == 0 && rHead == 0 && lFoot == 0 && rFoot == 0; }
    int sa(int corner) const { return FRE_sa_hook_detect(s, corner); }

    // Row terms; a rule reading a row outside the image fails its test.
    bool in(int r) const { return r >= 0 && r < H; }
    int leftMargin(int r) const { return lead(s, r); }
    int rightMargin(int r) const { return trail(s, r); }
    int leftmostBk(int r) const { return fre::LeftmostBk(s, r); }
    int rightmostBk(int r) const { return fre::RightmostBk(s, r); }
    // LM less the left margin of row r is below 1
    bool leftDrawsIn(int r) const { return in(r) && LM.value - leftMargin(r) < 1; }
    // the left edge of row `below` lies left of that of row `at`
    bool leftStepsOut(int below, int at) const
    {
        return in(below) && in(at) && leftmostBk(below) < leftmostBk(at);
    }
};

// How the right margins between the loops read an a (steps 7.3, 58.1 and
// 74.2 to 74.4): the hook-and-bay test accepts, a left edge that does not
// draw in skips, and otherwise the margins close in (a) or stay open.
enum class MarginRead { HookA, Skip, Close, Open };
MarginRead marginRead(const Ctx& c);

// The four groups of rules, in order.
int frameRules(Ctx& c);   // entry steps and the first rules
int middleRules(Ctx& c);  // side widths, pairs and middle rules
int waistRules(Ctx& c);   // waists, bar and corner
int closingRules(Ctx& c); // straight left sides, slopes and the last test

} // namespace fre::earlier::twoloops
