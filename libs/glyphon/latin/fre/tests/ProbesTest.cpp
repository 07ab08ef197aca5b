// Hook, neck and cross probes.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using Probes = RecogTest;

} // namespace

TEST_F(Probes, HooksFromSideBays)
{
    ByteImage img = ByteImage::solid(20, 10);
    StatePtr s = stateOf(img.image);
    s->left_bays->count = 3;
    int16_t a = 0, b = 0, c = 0, d = 0;
    FRE_check_big_hook(s.get(), &a, &b, &c, &d);
    EXPECT_EQ(a + b + c + d, 4) << "three left bays: every flag";
    s->left_bays->count = 1;
    s->left_bays->regions[0] = FRE_REGION{};
    s->left_bays->regions[0].kind = 8;
    s->left_bays->regions[0].first_row = 1;
    s->left_bays->regions[0].last_row = 12;
    FRE_check_big_hook(s.get(), &a, &b, &c, &d);
    EXPECT_EQ(a, 1) << "a bay at least h/2 tall";
    EXPECT_EQ(b + c + d, 0);
    s->left_bays->regions[0].last_row = 5;
    FRE_check_big_hook(s.get(), &a, &b, &c, &d);
    EXPECT_EQ(a, 0);
    FRE_check_small_hook(s.get(), &a, &b, &c, &d);
    EXPECT_EQ(a, 1) << "starting above h/2 - h/8";
}

TEST_F(Probes, BarAcrossAStemAndCrossings)
{
    // a plus sign: both margins narrow to the bar and widen above and below
    std::vector<std::string> plus;
    for (int r = 0; r < 15; ++r)
        plus.push_back(r >= 6 && r <= 8 ? "###########" : "....###....");
    ByteImage p(plus);
    StatePtr s = stateOf(p.image);
    EXPECT_EQ(FRE_cross_detect(s.get(), 0, 14), 1);
    ByteImage bar(std::vector<std::string>(15, "....###...."));
    StatePtr t = stateOf(bar.image);
    EXPECT_EQ(FRE_cross_detect(t.get(), 0, 14), 0);
    EXPECT_EQ(FRE_cross_detect(t.get(), 0, 1), 0) << "fewer than 3 rows";
    EXPECT_EQ(FRE_r_minorcut_detect(t.get()), 0);
    ByteImage two({"##..##", "######", "######"});
    StatePtr u = stateOf(two.image);
    EXPECT_EQ(FRE_r_minorcut_detect(u.get()), 1) << "row 0 holds two black runs";

    int16_t f, e, row, size;
    std::vector<std::string> hook(10, "###.......");
    for (int r = 3; r < 8; ++r)
        hook[r] = "###...#" + std::string(static_cast<size_t>(r - 3) / 2 + 1, '#') +
                  std::string(static_cast<size_t>(3 - (r - 3) / 2 - 1), '.');
    ByteImage h(hook);
    StatePtr v = stateOf(h.image);
    ASSERT_EQ(FRE_right_bottom_hook(v.get(), &f, &e, &row, &size, 0, 9), 1);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(e, 8);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(size, -2) << "widening going down: the minimum lies above the maximum";
    EXPECT_EQ(FRE_right_bottom_hook(v.get(), &f, &e, &row, &size, -1, 9), 0);
}
