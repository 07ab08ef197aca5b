// Verifiers of the small letters g and h: their edge rules on states set
// by hand, and rendered letters; the two-storey g of Liberation Serif and
// the one-storey g of DejaVu Sans are counted apart.
#include "FreFixture.h"
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using SmallGH = RecogTest;

} // namespace

TEST_F(SmallGH, RenderedLetters)
{
    expectShares({"two-storey g", "g", "qy9a8sB", FRE_latin_small_G, 'g', {LatinFace::LiberationSerif}});
    expectShares({"one-storey g", "g", "qy9a8sB", FRE_latin_small_G, 'g', {LatinFace::DejaVuSans}});
    expectShares({"h", "h", "nbkmuH", FRE_latin_small_H, 'h'});
}

TEST_F(SmallGH, SmallGLowerBowlKernedApart)
{
    // two parts: the upper bowl reaches the lower one only through one kern
    // region of kind 4; the shape is a g with the second candidate b
    std::vector<std::string> rows(10, "##.....#####");
    rows.push_back("##...#######");
    rows.resize(16, "############");
    rows.resize(23, "###.....####");
    rows.push_back("############");
    ByteImage img(rows);
    struct Case {
        const char* what;
        int parts, kerns, kind;
        int want;
    } cases[] = {
        {"two parts, one kern region of kind 4: g with b", 2, 1, 4, 1},
        {"two kern regions", 2, 2, 4, 0},
        {"a kern region of kind 2", 2, 1, 2, 0},
        {"one part", 1, 1, 4, 0},
    };
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        s->shape_key = -1;
        s->blank_bands[0] = 0;
        FRE_BLACK_PARTS* bp = s->black_parts;
        bp->count = static_cast<int16_t>(c.parts);
        bp->parts[0] = FRE_BLACK_PART{};
        bp->parts[0].area = 10;
        bp->parts[0].bottom_row = 10;
        bp->parts[1] = FRE_BLACK_PART{};
        bp->parts[1].area = 100;
        bp->parts[1].bottom_row = 23;
        bp->order[0] = 0;
        bp->order[1] = 1;
        s->loops->count = 1;
        FRE_REGION& lo = s->loops->regions[0];
        lo = FRE_REGION{};
        lo.first_row = 16;
        lo.last_row = 22;
        lo.mid_row = 19;
        lo.mid_left = 3;
        lo.mid_right = 8;
        lo.first_start = 3;
        lo.first_end = 7;
        s->kern_count = static_cast<int16_t>(c.kerns);
        FRE_REGION& kr = s->kern_regions[0];
        kr = FRE_REGION{};
        kr.kind = static_cast<int16_t>(c.kind);
        kr.first_row = 1;
        kr.last_row = 9;
        kr.mid_row = 5;
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_small_G(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 'g' : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.want ? 8 : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.want ? 'b' : 0) << c.what;
    }
}

TEST_F(SmallGH, SmallHFinalRouteByTopRight)
{
    // an arch whose stem tests all fail reaches the final route: a slanted
    // left stroke over a high bay, certain with the top right before
    // w/2 + w/4, else h with the candidate n
    struct Case {
        const char* what;
        int leftStroke, topRight;
        int want;
        uint16_t flags, cand0;
    } cases[] = {
        {"top right at w/2 + w/4 - 1: a sure h", 2, 11, 1, 32, 0},
        {"top right at w/2 + w/4: h with n", 2, 12, 1, 8, 'n'},
        {"a straight left stroke does not take the route", 1, 12, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(24, 16);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1102;
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->deep_bottom_bays->count = 1;
        FRE_REGION& b = s->deep_bottom_bays->regions[0];
        b = FRE_REGION{};
        b.first_row = 8;
        b.last_row = 23;
        b.mid_row = 15;
        b.first_end = 12;
        b.mid_right = 10;
        const int16_t left[5] = {8, 8, 4, 0, 6};
        for (int i = 0; i < 5; ++i)
            s->left_profile[i] = left[i];
        s->left_profile[6] = 6;
        s->left_profile[8] = 18;
        s->right_jumps[0] = 1;
        s->right_jumps[1] = 5;
        s->left_stroke = static_cast<int16_t>(c.leftStroke);
        s->top_right_col = static_cast<int16_t>(c.topRight);
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_small_H(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 'h' : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(s->candidates[0], c.cand0) << c.what;
    }
}
