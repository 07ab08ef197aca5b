// S with acute and caron: the mark apart over the S read from its bays,
// its broken lower bow or its hooked loop, the flags and second candidates
// when several marks fit (the caron's hooked form marks itself as rarer),
// and the joined mark told by the top outline alone: a slant for the
// acute, a V for the caron, with the mark's height one row apart.
#include "AccentedFixture.h"

#include "libs/glyphon/latin/fre/FreDispatch.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using SMarks = fretest::RecogTest;

constexpr uint16_t kSmallSAcute = 347, kCapitalSAcute = 346, kSmallSCaron = 353, kCapitalSCaron = 352;
constexpr int kSHeight = 24, W = 16;

const ScriptedDetection caronOnly{1, kCaron, 0};

FRE_REGION sMarksBay(int first, int last, int open)
{
    FRE_REGION r = region(first, last, 8, open);
    r.first_start = r.last_start = r.mid_left = 4;
    r.first_end = r.last_end = r.mid_right = 10;
    return r;
}

// The S under a mark apart (rows 0..3, band 4..5): the upper bay open at
// its lower right, the lower at its upper left; the caron's notch, when
// asked for, a shallow top bay over the band.
auto openS(bool notch = false)
{
    return [notch](FRE_CHAR_STATE* s) {
        setParts(s, {3, 23});
        setBands(s, {{4, 5}});
        setList(s->right_bays, {sMarksBay(7, 11, kOpenLowerRight)});
        setList(s->left_bays, {sMarksBay(15, 20, kOpenUpperLeft)});
        if (notch)
            setList(s->shallow_top_bays, {region(0, 2, 8)});
    };
}

// The caron's S whose upper bay shows only as one step of the right edge.
void steppedRightS(FRE_CHAR_STATE* s)
{
    openS(true)(s);
    setList(s->right_bays, {});
    setSteps(s->right_jumps, {-11});
    s->right_jumps[9] = 6;
}

// The S broken in two under the acute: the lower bow's left end a third
// part at the bottom left, below the left edge's turn at row 18.
void brokenS(FRE_CHAR_STATE* s)
{
    openS()(s);
    setParts(s, {3, 23, 23});
    s->black_parts->parts[1].bottom_col = 10;
    FRE_BLACK_PART& p2 = s->black_parts->parts[2];
    p2.top_row = 20;
    p2.left_col = 0;
    p2.right_col = 5;
    setList(s->left_bays, {});
    setTurns(s->left_profile, {18});
    s->left_profile[19] = 8;
    s->diff_sum_bottom_right = -3;
}

// The S with its upper bay closed into a loop, the stroke hooking in under
// the loop's lower right corner (row 11 reaches the loop's right column).
auto hookedS(bool notch)
{
    return [notch](FRE_CHAR_STATE* s) {
        openS(notch)(s);
        setList(s->right_bays, {});
        setList(s->loops, {sMarksBay(6, 10, 0)});
        setRow(s, 11, {0, W - 10});
    };
}

// The mark joined to the S (key 6600): rows 0..7 of the top outline either
// slant (both edges moving left going down) or form a V; row 2 crosses the
// mark in two runs either way. The bays put the mark's last row, as the
// acute counts it, at `markEnd` (the caron counts one more).
auto joinedS(bool v, int markEnd)
{
    return [v, markEnd](FRE_CHAR_STATE* s) {
        topRows(s, v, {2});
        const FRE_REGION upper = sMarksBay(7, 11, kOpenLowerRight);
        setList(s->right_bays, {upper});
        setList(s->left_bays, {sMarksBay(15, markEnd + kSHeight - upper.first_row + 1, kOpenUpperLeft)});
        setList(s->shallow_top_bays, {region(0, 2, 8)});
        s->bottom_hbar = 1;
        s->upper_hbar = 1;
    };
}

TEST_F(SMarks, MarkApart)
{
    const std::vector<uint16_t> acuteAlone{kCapitalSAcute}, caronAlone{kCapitalSCaron};
    runTable(FRE_latin_S_acute,
             {
                 {"both bays", 0, kSwedish, kMarkFound, openS(), 1, kSmallSAcute, 16, acuteAlone},
                 {"several marks with the caron: caron letters offered",
                  0,
                  kSwedish,
                  kSeveralMarks,
                  openS(),
                  1,
                  kSmallSAcute,
                  24,
                  {kSmallSCaron, kCapitalSCaron}},
                 {"several marks, the caron not among them", 0, kSwedish, ScriptedDetection{1, kAcute, 1}, openS(), 1,
                  kSmallSAcute, 24, acuteAlone},
                 {"the check failing", 0, kSwedish, kNoMark, openS(), 0},
                 {"a caron found where the acute is needed", 0, kSwedish, caronOnly, openS(), 0},
                 {"a language giving S no acute", 0, kCzech, kMarkFound, openS(), 0},
                 {"a waist", 0, kSwedish, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      openS()(s);
                      s->has_waist = 1;
                  },
                  0},
                 {"the lower bow broken off: three parts", 0, kSwedish, kMarkFound, brokenS, 1, kSmallSAcute, 16,
                  acuteAlone},
                 {"three parts, the edge turning above the upper bay's reach", 0, kSwedish, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      brokenS(s);
                      s->left_profile[11] = 16;
                  },
                  0},
                 {"hooked loop", 0, kSwedish, kMarkFound, hookedS(false), 1, kSmallSAcute, 16, acuteAlone},
                 {"hooked loop without the hook", 0, kSwedish, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      hookedS(false)(s);
                      setRow(s, 11, {0, 0});
                  },
                  0},
             });
    runTable(
        FRE_latin_S_caron,
        {
            {"both bays under a notch", 0, kCzech, kMarkFound, openS(true), 1, kSmallSCaron, 16, caronAlone},
            {"no notch", 0, kCzech, kMarkFound, openS(), 0},
            {"several marks with the acute: acute letters offered",
             0,
             kSwedish,
             kSeveralMarks,
             openS(true),
             1,
             kSmallSCaron,
             24,
             {kSmallSAcute, kCapitalSAcute}},
            {"the upper bay as one step of the right edge", 0, kCzech, kMarkFound, steppedRightS, 1, kSmallSCaron, 16,
             caronAlone},
            {"the step too high", 0, kCzech, kMarkFound,
             [](FRE_CHAR_STATE* s) {
                 steppedRightS(s);
                 s->right_jumps[1] = -4;
             },
             0},
            {"three parts: no broken form for the caron", 0, kCzech, kMarkFound,
             [](FRE_CHAR_STATE* s) {
                 brokenS(s);
                 setList(s->shallow_top_bays, {region(0, 2, 8)});
             },
             0},
            {"hooked loop: the rarer-form bit", 0, kCzech, kMarkFound, hookedS(true), 1, kSmallSCaron, 18, caronAlone},
            {"hooked loop with several marks",
             0,
             kSwedish,
             kSeveralMarks,
             hookedS(true),
             1,
             kSmallSCaron,
             26,
             {kSmallSAcute, kCapitalSAcute}},
            {"hooked loop, an acute found: no other form tried", 0, kSwedish, ScriptedDetection{1, kAcute, 0},
             hookedS(true), 0},
        });
}

TEST_F(SMarks, JoinedMarkSlantOrV)
{
    const int h_1_8 = 3; // of a 24-row letter
    const std::vector<uint16_t> acuteAlone{kCapitalSAcute}, caronAlone{kCapitalSCaron};
    for (int16_t key : {int16_t{6600}, int16_t{6700}}) {
        runTable(FRE_latin_S_acute,
                 {
                     {"slant", key, kSwedish, kNoMark, joinedS(false, 5), 1, kSmallSAcute, 16, acuteAlone},
                     {"V", key, kSwedish, kNoMark, joinedS(true, 5), 0},
                     {"slant, mark ending at h/8 - 1", key, kSwedish, kNoMark, joinedS(false, h_1_8 - 1), 1,
                      kSmallSAcute, 16, acuteAlone},
                     {"slant, mark ending at h/8 - 2", key, kSwedish, kNoMark, joinedS(false, h_1_8 - 2), 0},
                     {"slant over a top bar", key, kSwedish, kNoMark,
                      [](FRE_CHAR_STATE* s) {
                          joinedS(false, 5)(s);
                          s->top_hbar = 1;
                      },
                      0},
                 });
        runTable(FRE_latin_S_caron,
                 {
                     {"V", key, kCzech, kNoMark, joinedS(true, 5), 1, kSmallSCaron, 16, caronAlone},
                     {"slant", key, kCzech, kNoMark, joinedS(false, 5), 0},
                     // the caron counts one row more than the acute
                     {"V, mark ending at h/8", key, kCzech, kNoMark, joinedS(true, h_1_8 - 1), 1, kSmallSCaron, 16,
                      caronAlone},
                     {"V, mark ending at h/8 - 1", key, kCzech, kNoMark, joinedS(true, h_1_8 - 2), 0},
                     {"V without the upper bar", key, kCzech, kNoMark,
                      [](FRE_CHAR_STATE* s) {
                          joinedS(true, 5)(s);
                          s->upper_hbar = 0;
                      },
                      0},
                 });
    }
    runTable(FRE_latin_S_caron, {{"another key", 6601, kCzech, kMarkFound, joinedS(true, 5), 0}});
}

// The hooked caron's flags 26 are no value of the graded table; the
// confidence reads them as their graded part (16 and 8 together, 24)
// rather than as nothing.
TEST_F(SMarks, HookedCaronFlagsGetAConfidence)
{
    runTable(FRE_latin_S_caron,
             {{"hooked loop with several marks",
               0,
               kSwedish,
               kSeveralMarks,
               hookedS(true),
               1,
               kSmallSCaron,
               26,
               {kSmallSAcute, kCapitalSAcute}}});
    constexpr uint16_t kNormalPass = 0x0101;
    EXPECT_EQ(ComputeConfidence(26, kNormalPass), ComputeConfidence(24, kNormalPass));
    EXPECT_GT(ComputeConfidence(26, kNormalPass), 0u);
}

} // namespace
