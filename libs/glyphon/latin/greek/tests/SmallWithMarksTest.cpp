// Greek small letters with tonos and dialytika on states set by hand: the
// wrong mark rejects at once, iota with tonos beside its mark keeps a
// confidence, the merged marks of iota with both, the comma candidate of a
// small iota with tonos, eta's run counts.
#include "GreekState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/greek/GreekKit.h"

#include <gtest/gtest.h>

using namespace greektest;
using namespace fre::greek;

namespace {

using GreekSmallMarks = fretest::RecogTest;

constexpr uint16_t kUntouched = fretest::kUntouchedCandidate;

} // namespace

TEST_F(GreekSmallMarks, AWrongMarkRejectsAndLeavesTheResultAsItWas)
{
    struct Case {
        const char* what;
        std::vector<Box> parts;
        std::pair<int, int> band;
        int answer;
    };
    // a stick under its marks: the straight-stick path runs the detection
    const std::vector<Case> cases = {
        {"two dots: iota with dialytika", {{4, 3, 6, 5}, {13, 3, 15, 5}, {2, 9, 18, 39}}, {6, 8}, 1},
        {"a dot beside a tonos: the tonos is no dialytika", {{1, 6, 1, 7}, {8, 2, 12, 7}, {2, 11, 18, 39}}, {8, 10}, 0},
        {"marks too low for dots or tonos", {{4, 8, 6, 10}, {13, 8, 15, 10}, {2, 13, 18, 39}}, {11, 12}, 0},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, 0);
        d.parts(c.parts);
        d.bands({c.band});
        d.s->result_code = 'x';
        d.s->verifier_flags = 1;
        for (uint16_t& a : d.s->candidates)
            a = kUntouched;
        EXPECT_EQ(FRE_greek_I_diaeresis(d.s.get()), c.answer) << c.what;
        if (c.answer) {
            EXPECT_EQ(d.s->result_code, kIotaDialytika) << c.what;
            EXPECT_EQ(d.s->candidates[0], kCapIotaDialytika) << c.what;
            EXPECT_EQ(d.s->verifier_flags, 1 | 16) << c.what;
        } else {
            EXPECT_EQ(d.s->result_code, 'x') << c.what;
            EXPECT_EQ(d.s->verifier_flags, 1) << c.what;
            for (uint16_t a : d.s->candidates)
                EXPECT_EQ(a, kUntouched) << c.what;
        }
    }
}

TEST_F(GreekSmallMarks, IotaWithTonosBesideItsMarkKeepsAConfidence)
{
    // Three parts: the mark at column 0 above the band, the stick, a speck.
    struct Case {
        const char* what;
        bool hookedFoot;
        uint16_t flags;
    };
    const std::vector<Case> cases = {
        {"plain three-part path: flags 32 and 2", false, 34},
        {"a right bay low down: flag 2", true, 2},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, 0);
        d.parts({{0, 2, 3, 6}, {8, 12, 11, 39}, {12, 30, 13, 31}});
        d.bands({{8, 10}});
        d.s->left_profile[2] = 8;
        d.s->right_profile[2] = 11;
        if (c.hookedFoot)
            Drawn::add(d.s->right_bays, 25, 35, 2);
        ASSERT_EQ(FRE_greek_small_I(d.s.get()), 1) << c.what;
        EXPECT_EQ(d.s->result_code, kIotaTonos) << c.what;
        EXPECT_EQ(d.s->verifier_flags, c.flags) << c.what;
        EXPECT_GT(ComputeConfidence(d.s->verifier_flags, 0x101), 0u) << c.what;
    }
}

TEST_F(GreekSmallMarks, IotaWithDialytikaAndTonosByItsParts)
{
    struct Case {
        const char* what;
        std::vector<Box> parts;
        uint16_t flags, alt1;
    };
    const std::vector<Case> cases = {
        {"marks merged into one part: its own code second", {{6, 0, 14, 4}, {6, 11, 12, 39}}, 8,
         kIotaDialytikaTonos},
        {"dot and tonos apart", {{4, 2, 6, 3}, {10, 0, 13, 6}, {2, 11, 18, 39}}, 32, 0},
        {"marks of like height are no tonos with a dot", {{4, 2, 6, 5}, {10, 1, 13, 6}, {2, 11, 18, 39}}, 0, 0},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, 0);
        d.parts(c.parts);
        d.bands({{8, 10}});
        EXPECT_EQ(FRE_greek_small_I_dialytika_tonos(d.s.get()), c.flags ? 1 : 0) << c.what;
        EXPECT_EQ(d.s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(d.s->candidates[0], c.alt1) << c.what;
    }
}

TEST_F(GreekSmallMarks, IotaWithTonosOnItsNeckNamesTheCommaOnlyUnderThirtyPixels)
{
    // a 40 x 6 stick with a neck of two columns at row 10 (the wing row)
    std::vector<std::string> rows(40, "######");
    rows[10] = "..##..";
    for (int ink : {29, 30}) {
        Drawn d(rows, 1100);
        d.s->wing_row = 10;
        d.s->black_count = static_cast<uint32_t>(ink);
        ASSERT_EQ(FRE_greek_small_I(d.s.get()), 1) << ink;
        EXPECT_EQ(d.s->result_code, kIotaTonos);
        EXPECT_EQ(d.s->verifier_flags, 8);
        EXPECT_EQ(d.s->candidates[0], kIota);
        EXPECT_EQ(d.s->candidates[1], '1');
        EXPECT_EQ(d.s->candidates[2], ink <= 29 ? ',' : 0) << ink;
    }
}

TEST_F(GreekSmallMarks, EtaWithTonosCountsRunsBeforeItLooksAtTheKey)
{
    // key 0 with a tonos over a body with a deep bottom bay: accepted, unless
    // row H/2+H/12 holds three black runs or row H-H/12 two
    std::vector<std::string> plain(40, "####################");
    struct Case {
        const char* what;
        int row;
        std::string pattern;
        int answer;
    };
    const std::vector<Case> cases = {
        {"plain rows", -1, "", 1},
        {"three black runs at H/2+H/12", 23, "####....####....####", 0},
        {"two black runs at H/2+H/12", 23, "####............####", 1},
        {"two black runs at H-H/12", 37, "####............####", 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = plain;
        if (c.row >= 0)
            rows[c.row] = c.pattern;
        Drawn d(rows, 0);
        tonosOver(d);
        FRE_REGION& bay = Drawn::add(d.s->deep_bottom_bays, 15, 39);
        bay.last_start = 5;
        bay.last_end = 14;
        EXPECT_EQ(FRE_greek_small_eta_acute(d.s.get()), c.answer) << c.what;
    }
}

TEST_F(GreekSmallMarks, IotaWithTonosLeavesItsNewNeckRowWhenItRejects)
{
    // a stick with a neck at row 10 and no wing measured: the final checks
    // find the neck, write it as the wing row, and reject on it
    std::vector<std::string> rows(40, "######");
    rows[10] = "..##..";
    Drawn d(rows, 1100);
    d.s->result_code = 'x';
    EXPECT_EQ(FRE_greek_small_I(d.s.get()), 0);
    EXPECT_EQ(d.s->wing_row, 10) << "the later verifiers of the list read it";
    EXPECT_EQ(d.s->result_code, 'x');
    EXPECT_EQ(d.s->verifier_flags, 0);
}
