// Verifiers of the small letters r and t: their edge rules on states set
// by hand, and rendered letters of four faces.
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

using SmallRT = RecogTest;

} // namespace

TEST_F(SmallRT, RenderedLetters)
{
    expectShares({"r", "r", "tfiIl1Vvc", FRE_latin_small_R, 'r'});
    expectShares({"t", "t", "rfiIl1TYc+", FRE_latin_small_T, 't'});
    // Y, y and T are the r's own second candidates: their verifiers come
    // before the r's in the lists of the keys they share, except T on the
    // plain stroke, which the r takes with the candidate T
    const double yT = acceptedShare("YyT", FRE_latin_small_R, 'r');
    std::printf("Y y T accepted as r (with their candidates) %5.1f%%\n", yT);
}

TEST_F(SmallRT, SmallTCrossbarWithOverhang)
{
    // a straight stem with a crossbar, 20 rows: the crossing is found and an
    // overhang at the top right with a straight lower left gives t/f with
    // flags 40 (certain and doubtful together)
    std::vector<std::string> barred(4, "...##....");
    barred.resize(6, "#########");
    barred.resize(20, "...##....");
    const std::vector<std::string> plain(20, "...##....");
    struct Case {
        const char* what;
        const std::vector<std::string>* rows;
        int rightTop, leftBottom;
        int want;
        uint16_t flags, cand0;
    } cases[] = {
        {"overhang, straight lower left: t with f, flags 40", &barred, 7, 3, 1, 40, 'f'},
        {"no overhang: a sure t", &barred, 4, 3, 1, 32, 0},
        {"the foot leaves the stem: a sure t", &barred, 7, 2, 1, 32, 0},
        {"no crossbar: no t", &plain, 7, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ByteImage img(*c.rows);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1100;
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->wing_row2 = 4;
        s->prone_6 = 9;
        s->left_stroke = 1;
        s->right_stroke = -1;
        s->top_right_col = 4;
        for (int i = 0; i < 5; ++i) {
            s->left_profile[i] = 3;
            s->right_profile[i] = 4;
        }
        s->left_profile[4] = static_cast<int16_t>(c.leftBottom);
        s->right_profile[0] = static_cast<int16_t>(c.rightTop);
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_small_T(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 't' : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(s->candidates[0], c.cand0) << c.what;
    }
}

TEST_F(SmallRT, SmallRTopBayWiderThanItsMouthIsY)
{
    // two arms over a stem: a top bay over rows 0..7 whose middle row is
    // wider than its mouth by more than 3 gives a capital Y
    std::vector<std::string> rows(8, "###.......###");
    rows.resize(20, "....#####....");
    ByteImage img(rows);
    struct Case {
        const char* what;
        int ml, mr;
        uint16_t code, flags, c0, c1, c2;
    } cases[] = {
        {"middle row 4 wider than the mouth: Y", 0, 12, 'Y', 24, 'y', 'V', 'r'},
        {"middle row 2 wider: r with Y and V", 1, 11, 'r', 8, 'Y', 'V', 0},
    };
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        s->shape_key = 1101;
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->deep_top_bays->count = 1;
        FRE_REGION& top1 = s->deep_top_bays->regions[0];
        top1 = FRE_REGION{};
        top1.first_row = 0;
        top1.last_row = 7;
        top1.open_start = 2;
        top1.open_end = 10;
        top1.first_start = 2;
        top1.first_end = 10;
        top1.last_start = 5;
        top1.last_end = 7;
        top1.mid_left = static_cast<int16_t>(c.ml);
        top1.mid_right = static_cast<int16_t>(c.mr);
        for (int i = 0; i < 5; ++i) {
            s->left_profile[i] = 4;
            s->right_profile[i] = 8;
        }
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_small_R(s.get()), 1) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(s->candidates[0], c.c0) << c.what;
        EXPECT_EQ(s->candidates[1], c.c1) << c.what;
        EXPECT_EQ(s->candidates[2], c.c2) << c.what;
    }
}
