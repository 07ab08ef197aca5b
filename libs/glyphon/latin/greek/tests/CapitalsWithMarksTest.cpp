// Greek capitals with tonos on states set by hand: a small epsilon with its
// middle arm low, the iota's notch, stem and mark beside it, upsilon with
// dialytika under the wrong mark.
#include "GreekState.h"
#include "libs/glyphon/latin/greek/GreekKit.h"

#include <gtest/gtest.h>

using namespace greektest;
using namespace fre::greek;

namespace {

using GreekCapitalMarks = fretest::RecogTest;

// An E of `h` rows, 10 columns: top bar on rows 0-1, middle arm on rows
// arm..arm+4, one stem row, bottom bar on the last two rows.
std::vector<std::string> drawE(int h, int arm)
{
    std::vector<std::string> rows(h, "##........");
    rows[0] = rows[1] = rows[h - 2] = rows[h - 1] = "##########";
    for (int r = arm; r < arm + 5; ++r)
        rows[r] = "########..";
    return rows;
}

} // namespace

TEST_F(GreekCapitalMarks, EpsilonWithTonosUnderEighteenRowsNeedsItsArmHigh)
{
    struct Case {
        const char* what;
        int rows, arm;
        int answer;
    };
    const std::vector<Case> cases = {
        {"17 rows, arm from H/2 down past H/2+H/4", 17, 9, 0},
        {"18 rows, the same arm", 18, 10, 1},
        {"17 rows, arm above H/2", 17, 5, 1},
    };
    for (const Case& c : cases) {
        Drawn d(drawE(c.rows, c.arm), 1700);
        FRE_CHAR_STATE* s = d.s.get();
        s->prone_8 = 3; // the tonos leaves a notch at the top left
        s->top_hbar = s->bottom_hbar = s->middle_hbar = 1;
        s->top_hbar_width = 10;
        s->bottom_hbar_width = 9;
        s->middle_hbar_first = static_cast<int16_t>(c.arm);
        s->middle_hbar_last = static_cast<int16_t>(c.arm + 4);
        EXPECT_EQ(FRE_greek_capital_E_tonos(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? kCapEpsilonTonos : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? 32 : 0) << c.what;
    }
}

TEST_F(GreekCapitalMarks, IotaWithTonosByNotchBayStepOrMark)
{
    struct Case {
        const char* what;
        int16_t key;
        int notchLeft, notchRight;
        bool leftBay, step, stem;
        int answer;
    };
    const std::vector<Case> cases = {
        {"joined tonos: a notch at the top left", 1100, 3, 0, false, false, false, 1},
        {"the right notch as deep as the left", 1100, 3, 3, false, false, false, 0},
        {"no notch", 1100, 1, 0, false, false, false, 0},
        {"a bay open to the left under the tonos", 6100, 3, 0, true, false, false, 1},
        {"an inward profile step instead", 6100, 3, 0, false, true, false, 1},
        {"neither bay nor step", 6100, 3, 0, false, false, false, 0},
        {"the tonos beside the stem", -1, 3, 0, false, false, true, 1},
        {"beside, but no stem found", -1, 3, 0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, c.key);
        FRE_CHAR_STATE* s = d.s.get();
        s->prone_8 = static_cast<int16_t>(c.notchLeft);
        s->prone_2 = static_cast<int16_t>(c.notchRight);
        if (c.leftBay)
            Drawn::add(s->left_bays, 2, 10, 6);
        if (c.step) {
            s->left_profile[10] = 1;
            s->left_profile[11] = -8;
        }
        if (c.key == -1)
            d.parts({{0, 0, 4, 8}, {8, 2, 14, 39}});
        s->top_vbar = c.stem;
        EXPECT_EQ(FRE_greek_capital_I_tonos(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? kCapIotaTonos : 0) << c.what;
    }
}

TEST_F(GreekCapitalMarks, UpsilonWithDialytikaWantsTheDotsNotATonos)
{
    // A cup between two arms under its marks: the merged-dot path (two
    // parts) decides by its own row tests; with three parts the detection
    // decides, and a tonos rejects.
    struct Case {
        const char* what;
        std::vector<Box> parts;
        std::pair<int, int> band;
        int answer;
    };
    const std::vector<Case> cases = {
        {"two dots", {{4, 3, 6, 5}, {13, 3, 15, 5}, {2, 9, 18, 49}}, {6, 8}, 1},
        {"a dot and a tonos", {{1, 6, 1, 7}, {8, 2, 12, 7}, {2, 11, 18, 49}}, {8, 10}, 0},
    };
    // arms over a stem: rows 9..24 hold two arms, rows 25..49 one stem
    std::vector<std::string> rows(50, ".......######.......");
    for (int r = 9; r < 25; ++r)
        rows[r] = "#####..........#####";
    for (const Case& c : cases) {
        Drawn d(rows, 0);
        d.parts(c.parts);
        d.bands({c.band});
        FRE_REGION& u = Drawn::add(d.s->deep_top_bays, 12, 24);
        u.first_start = 5, u.first_end = 14;
        u.mid_left = 5, u.mid_right = 14;
        u.last_start = 6, u.last_end = 13;
        EXPECT_EQ(FRE_greek_Y_diaeresis(d.s.get()), c.answer) << c.what;
        EXPECT_EQ(d.s->result_code, c.answer ? kCapUpsilonDialytika : 0) << c.what;
    }
}
