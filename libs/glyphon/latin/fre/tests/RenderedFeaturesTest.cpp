// Secondary features of rendered glyphs: serifs, feet and bars where the
// faces have them, over four faces, three sizes and four phases.
#include "FreFixture.h"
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

// Share (percent) of the renderings of the characters in the faces that
// satisfy the test.
double share(const std::string& chars, std::initializer_list<LatinFace> faces,
             const std::function<bool(const FRE_CHAR_STATE&)>& test)
{
    int all = 0, hits = 0;
    for (char ch : chars)
        for (LatinFace face : faces)
            for (double pt : {9.0, 11.0, 14.0})
                for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                    LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.phase = phase;
                    auto line = renderLatinLine(std::string(1, ch), o);
                    if (!line)
                        continue;
                    OCN_IMAGE page = lineImage(*line);
                    OCN_LINE* rec = buildLineRecord(*line);
                    OCN_CHAR_IMAGE img{};
                    if (GetRecogCharData(&page, &img, rec->char_list, nullptr, 1) == 1) {
                        StatePtr s = stateOf(img);
                        s->pass_tag = 0x101;
                        s->language_mask = 1;
                        FRE_coll_feature(s.get());
                        FRE_hook_init(s.get());
                        ++all;
                        hits += test(*s);
                        DUVAD_free(img.pixels);
                    }
                    ocn_line_free(rec);
                }
    return all ? 100.0 * hits / all : 0.0;
}

} // namespace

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
        {"inner feet, serif n u m h", share("numh", serif, innerFoot)},
        {"inner feet, sans n u m h", share("numh", sans, innerFoot)},
        {"four feet, serif I", share("I", serif, fourFeet)},
        {"any foot, sans I", share("I", sans, anyFoot)},
        {"top bar, T", share("T", all, [](const FRE_CHAR_STATE& s) { return s.top_hbar == 1; })},
        {"three bars, E", share("E", all, [](const FRE_CHAR_STATE& s) {
             return s.top_hbar == 1 && s.middle_hbar == 1 && s.bottom_hbar == 1;
         })},
        {"middle bar, H", share("H", all, [](const FRE_CHAR_STATE& s) { return s.middle_hbar == 1; })},
        {"middle bar without top bar, sans H", share("H", sans, [](const FRE_CHAR_STATE& s) {
             return s.middle_hbar == 1 && s.top_hbar == 0;
         })},
        // the two top serifs of a serif H cover more than half of its top
        // rows, which counts as a solid row: a top bar is found there
        {"middle bar without top bar, serif H", share("H", serif, [](const FRE_CHAR_STATE& s) {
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
    EXPECT_GE(rows[7].got, 95.0);
}

TEST_F(RenderedFeatures, SmallRAgainstCapitalT)
{
    const auto all = {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                      LatinFace::LiberationSerif};
    // the decision writes the result fields: it runs on a copy of the state
    auto answer = [](const FRE_CHAR_STATE& s, uint16_t code, uint16_t flag) {
        FRE_CHAR_STATE c = s;
        c.result_code = 0;
        c.verifier_flags = 0;
        return FRE_r_feature_detect(&c) == 1 && c.result_code == code && (c.verifier_flags & flag) != 0;
    };
    const double rAsR = share("r", all, [&](const FRE_CHAR_STATE& s) { return answer(s, 0x72, 32 | 8); });
    const double tAsSureR = share("T", all, [&](const FRE_CHAR_STATE& s) { return answer(s, 0x72, 32); });
    const double iAsSureR = share("lI", all, [&](const FRE_CHAR_STATE& s) { return answer(s, 0x72, 32); });
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n%-40s %5.1f%%\n", "r answered small r", rAsR,
                "T answered certain small r", tAsSureR, "l, I answered certain small r", iAsSureR);
    EXPECT_GE(rAsR, 95.0);
    EXPECT_LE(iAsSureR, 5.0);

    // under 4 rows the top band is empty: rejected, nothing written
    ByteImage low({"######", "..##..", "..##.."});
    StatePtr s = stateOf(low.image);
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
        corner(&c);
        return c.wing_row2 != 0;
    };
    const double crossbars = share("tf", all, wing);
    const double stems = share("lI", all, wing);
    // after the pass: the one-sided wings, their heights and the verdict
    auto kept = [](const FRE_CHAR_STATE& s) { return s.wing_row2 != 0; };
    auto oneSided = [](const FRE_CHAR_STATE& s) { return s.single_wing_row_a != 0 || s.single_wing_row_b != 0; };
    const double keptT = share("tf", all, kept), keptStems = share("lI", all, kept);
    const double sideT = share("tf", all, oneSided), sideStems = share("lI", all, oneSided);
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n", "two-sided wing, t f", crossbars, "two-sided wing, l I", stems);
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n", "wing kept by the pass, t f", keptT, "wing kept by the pass, l I",
                keptStems);
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n", "one-sided wing, t f", sideT, "one-sided wing, l I", sideStems);
    EXPECT_GE(crossbars, 95.0);
    EXPECT_LE(stems, 5.0);
    EXPECT_GE(keptT, 95.0);
    EXPECT_LE(keptStems, 5.0);
}
