// Secondary features of rendered glyphs: serifs, feet and bars where the
// faces have them, over four faces, three sizes and four phases.
#include "FreFixture.h"
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using RenderedFeatures = RecogTest;

} // namespace

// Eight of the nine shares are held to a bound by their position in the table, so a row that is
// inserted or moved must take its expectation along. A share counts only renderings that gave a
// character: n, u, m and h in two faces, three sizes and four phases make at most 96, where 95 %
// allows four misses (92/96 = 95.8) and 5 % allows four hits.
TEST_F(RenderedFeatures, SerifsFeetAndBars)
{
    const auto serif = {LatinFace::DejaVuSerif, LatinFace::LiberationSerif};
    const auto sans = {LatinFace::DejaVuSans, LatinFace::LiberationSans};
    const auto all = {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                      LatinFace::LiberationSerif};
    auto innerFoot = [](const FRE_CHAR_STATE& s) {
        return s.inner_foot[0] || s.inner_foot[1] || s.inner_foot[2] || s.inner_foot[3];
    };
    auto fourFeet = [](const FRE_CHAR_STATE& s) {
        // The serif row needs the four feet together, while the sans row asks that not even one is
        // found. A glyph with one to three feet fails this test and still counts in anyFoot.
        return s.foot_left > 0 && s.foot_right > 0 && s.top_foot_left > 0 && s.top_foot_right > 0;
    };
    auto anyFoot = [](const FRE_CHAR_STATE& s) {
        return s.foot_left > 0 || s.foot_right > 0 || s.top_foot_left > 0 || s.top_foot_right > 0;
    };
    struct Row {
        const char* what;
        double got;
    };
    const Row rows[] = {
        {"inner feet, serif n u m h", renderedShare("numh", serif, innerFoot)},
        {"inner feet, sans n u m h", renderedShare("numh", sans, innerFoot)},
        {"four feet, serif I", renderedShare("I", serif, fourFeet)},
        {"any foot, sans I", renderedShare("I", sans, anyFoot)},
        {"top bar, T", renderedShare("T", all, [](const FRE_CHAR_STATE& s) { return s.top_hbar == 1; })},
        {"three bars, E", renderedShare("E", all, [](const FRE_CHAR_STATE& s) {
             // The three bars must be found in the same rendering, which is stricter than three
             // separate shares: one missed bar loses the whole E.
             return s.top_hbar == 1 && s.middle_hbar == 1 && s.bottom_hbar == 1;
         })},
        {"middle bar, H", renderedShare("H", all, [](const FRE_CHAR_STATE& s) { return s.middle_hbar == 1; })},
        {"middle bar without top bar, sans H", renderedShare("H", sans, [](const FRE_CHAR_STATE& s) {
             return s.middle_hbar == 1 && s.top_hbar == 0;
         })},
        // the two top serifs of a serif H cover more than half of its top
        // rows, which counts as a solid row: a top bar is found there
        {"middle bar without top bar, serif H", renderedShare("H", serif, [](const FRE_CHAR_STATE& s) {
             return s.middle_hbar == 1 && s.top_hbar == 0;
         })},
    };
    for (const Row& r : rows)
        std::printf("%-40s %5.1f%%\n", r.what, r.got);
    EXPECT_GE(rows[0].got, 95.0);
    EXPECT_LE(rows[1].got, 5.0);
    EXPECT_GE(rows[2].got, 95.0);
    EXPECT_LE(rows[3].got, 5.0);
    EXPECT_GE(rows[4].got, 95.0);
    EXPECT_GE(rows[5].got, 95.0);
    EXPECT_GE(rows[6].got, 95.0);
    // The last row, rows[8], is printed without a bound, because the top bar found in the serifs
    // of an H is expected there.
    EXPECT_GE(rows[7].got, 95.0);
}

TEST_F(RenderedFeatures, SmallRAgainstCapitalT)
{
    const auto all = {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                      LatinFace::LiberationSerif};
    // the decision writes the result fields: it runs on a copy of the state
    auto answer = [](const FRE_CHAR_STATE& s, uint16_t code, uint16_t flag) {
        // Code and flags are cleared on the copy first, so nothing left by the feature passes can
        // be taken for an answer. The flag argument is a mask of which one set bit is enough: 32 |
        // 8 takes either bit, 32 alone only the answer that the printout calls certain.
        FRE_CHAR_STATE c = s;
        c.result_code = 0;
        c.verifier_flags = 0;
        return FRE_r_feature_detect(&c) == 1 && c.result_code == code && (c.verifier_flags & flag) != 0;
    };
    const double rAsR = renderedShare("r", all, [&](const FRE_CHAR_STATE& s) { return answer(s, 0x72, 32 | 8); });
    const double tAsSureR = renderedShare("T", all, [&](const FRE_CHAR_STATE& s) { return answer(s, 0x72, 32); });
    const double iAsSureR = renderedShare("lI", all, [&](const FRE_CHAR_STATE& s) { return answer(s, 0x72, 32); });
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n%-40s %5.1f%%\n", "r answered small r", rAsR,
                "T answered certain small r", tAsSureR, "l, I answered certain small r", iAsSureR);
    EXPECT_GE(rAsR, 95.0);
    EXPECT_LE(iAsSureR, 5.0);

    // under 4 rows the top band is empty: rejected, nothing written
    ByteImage low({"######", "..##..", "..##.."});
    StatePtr s = stateOf(low.image);
    // The planted 7s would show a write of any other value, a reset to zero included. The flags
    // start at 0, so there a newly set bit would show.
    s->result_code = 7;
    s->candidates[0] = 7;
    s->verifier_flags = 0;
    EXPECT_EQ(FRE_r_feature_detect(s.get()), 0);
    EXPECT_EQ(s->result_code, 7);
    EXPECT_EQ(s->candidates[0], 7);
    EXPECT_EQ(s->verifier_flags, 0);
}

TEST_F(RenderedFeatures, TwoSidedWingOfCrossbars)
{
    const auto all = {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                      LatinFace::LiberationSerif};
    // the wing search itself, before the verdict of the pass
    auto wing = [](const FRE_CHAR_STATE& s) {
        FRE_CHAR_STATE c = s;
        // The search is called by itself on a copy, whereas `kept` below reads what the feature
        // passes left in the state. A t or f counted here and lost there was dropped after the
        // search.
        corner(&c);
        return c.wing_row2 != 0;
    };
    const double crossbars = renderedShare("tf", all, wing);
    const double stems = renderedShare("lI", all, wing);
    // after the pass: the one-sided wings, their heights and the verdict
    auto kept = [](const FRE_CHAR_STATE& s) { return s.wing_row2 != 0; };
    // A row of 0 stands for no wing, and a wing on either side is enough. These shares are printed
    // for comparison and have no bound.
    auto oneSided = [](const FRE_CHAR_STATE& s) { return s.single_wing_row_a != 0 || s.single_wing_row_b != 0; };
    const double keptT = renderedShare("tf", all, kept), keptStems = renderedShare("lI", all, kept);
    const double sideT = renderedShare("tf", all, oneSided), sideStems = renderedShare("lI", all, oneSided);
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n", "two-sided wing, t f", crossbars, "two-sided wing, l I", stems);
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n", "wing kept by the pass, t f", keptT, "wing kept by the pass, l I",
                keptStems);
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n", "one-sided wing, t f", sideT, "one-sided wing, l I", sideStems);
    EXPECT_GE(crossbars, 95.0);
    EXPECT_LE(stems, 5.0);
    // The bounds are the same as for the bare search: of at most 96 renderings of t and f, 92 must
    // still have their wing after the verdict.
    EXPECT_GE(keptT, 95.0);
    EXPECT_LE(keptStems, 5.0);
}
