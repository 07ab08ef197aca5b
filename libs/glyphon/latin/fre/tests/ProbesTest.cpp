// Hook, neck and cross probes.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using Probes = RecogTest;

} // namespace

// Bays are written straight into the state, so the probes are tested on chosen counts and rows and
// not on what the solid image would yield.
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
    // Rows 1 to 12 span 12 rows, over the h/2 of 10; rows 1 to 5, set further down, fall short of
    // it.
    s->left_bays->regions[0].first_row = 1;
    s->left_bays->regions[0].last_row = 12;
    // The flags still hold 1 from the three-bay call, so the zeros expected below show that the
    // probe clears its outputs itself.
    FRE_check_big_hook(s.get(), &a, &b, &c, &d);
    EXPECT_EQ(a, 1) << "a bay at least h/2 tall";
    EXPECT_EQ(b + c + d, 0);
    s->left_bays->regions[0].last_row = 5;
    FRE_check_big_hook(s.get(), &a, &b, &c, &d);
    EXPECT_EQ(a, 0);
    // For height 20 the limit is 10 - 2 = 8, and the bay starts at row 1. Its height, too small
    // for the big hook, does not stop this one.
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
    // The same stem without the bar: the margins stay constant, so there is nothing to cross.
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
    // Rows 3 to 7 carry a second stroke whose right edge moves from column 7 to column 9. Each row
    // stays 10 wide, with 2, 2, 1, 1 and 0 trailing dots; running on to row 9 would make that
    // count -1, which wraps to a huge size.
    for (int r = 3; r < 8; ++r)
        hook[r] = "###...#" + std::string(static_cast<size_t>(r - 3) / 2 + 1, '#') +
                  std::string(static_cast<size_t>(3 - (r - 3) / 2 - 1), '.');
    ByteImage h(hook);
    StatePtr v = stateOf(h.image);
    ASSERT_EQ(FRE_right_bottom_hook(v.get(), &f, &e, &row, &size, 0, 9), 1);
    // The stroke occupies rows 3 to 7, so the second value, 8, is the row just past it, and row 7
    // is where it reaches furthest right.
    EXPECT_EQ(f, 3);
    EXPECT_EQ(e, 8);
    EXPECT_EQ(row, 7);
    // Right edge 7 at row 3 minus 9 at row 7 gives -2; the sign carries the direction.
    EXPECT_EQ(size, -2) << "widening going down: the minimum lies above the maximum";
    // A start row above the image is refused with 0.
    EXPECT_EQ(FRE_right_bottom_hook(v.get(), &f, &e, &row, &size, -1, 9), 0);
}

// Each corner is tested over several rows, so the height matters as much as the blank columns: the
// same six empty columns on the left count with four rows and do not with three.
TEST_F(Probes, EmptyCornersOfTheBox)
{
    // an L: stem on the left, foot along the bottom
    std::vector<std::string> ell(12, "###.......");
    ell[10] = ell[11] = "##########";
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        uint32_t topLeft, bottomLeft, topRight, bottomRight;
    } cases[] = {
        {"an L: only the top right is empty", ell, 0, 0, 1, 0},
        {"four rows on the right: both left corners empty", std::vector<std::string>(4, "......####"), 1, 1, 0, 0},
        {"three rows: the fourth row of each test does not exist", std::vector<std::string>(3, "......####"), 0, 0, 0,
         0},
    };
    for (const Case& c : cases) {
        ByteImage img(c.rows);
        StatePtr s = stateOf(img.image);
        // Seeded with 7, a value no case expects, so that each flag has to be written, the zeros
        // included.
        s->empty_top_left = s->empty_bottom_left = s->empty_top_right = s->empty_bottom_right = 7;
        FRE_super_fault(s.get());
        EXPECT_EQ(s->empty_top_left, c.topLeft) << c.what;
        EXPECT_EQ(s->empty_bottom_left, c.bottomLeft) << c.what;
        EXPECT_EQ(s->empty_top_right, c.topRight) << c.what;
        EXPECT_EQ(s->empty_bottom_right, c.bottomRight) << c.what;
    }
}

// A found corner is reported as its row and 0 stands for none, in the order top left, top right,
// bottom left, bottom right.
TEST_F(Probes, SmallCornersAtStrokeEnds)
{
    // an I whose slabs narrow into the stem: each edge stands out furthest at
    // the slab's inner row and recedes toward the stem
    std::vector<std::string> rows(24, ".....##.....");
    // The slabs cover columns 2 to 9 and the stem columns 5 and 6. Rows 3 and 20 step in by one
    // column on each side, which makes rows 2 and 21 the inner rows expected below.
    rows[0] = rows[1] = rows[2] = rows[21] = rows[22] = rows[23] = "..########..";
    rows[3] = rows[20] = "...######...";
    ByteImage img(rows);
    StatePtr s = stateOf(img.image);
    // Nonzero seeds, so the two corners that are not found must be cleared and not just left
    // alone.
    s->mini_corner[0] = s->mini_corner[1] = s->mini_corner[2] = s->mini_corner[3] = 5;
    FRE_mini_corner(s.get());
    // the top right needs the row two above to stand out less (strictly), the
    // bottom left the row two below: both fail on the flat slabs
    EXPECT_EQ(s->mini_corner[0], 2);
    EXPECT_EQ(s->mini_corner[1], 0);
    EXPECT_EQ(s->mini_corner[2], 0);
    EXPECT_EQ(s->mini_corner[3], 21);
    // The outline is unchanged; a single bay on one side is enough to clear all four corners,
    // including the two found before.
    s->right_bays->count = 1;
    s->right_bays->regions[0] = FRE_REGION{};
    s->right_bays->regions[0].kind = 2;
    FRE_mini_corner(s.get());
    EXPECT_EQ(s->mini_corner[0] + s->mini_corner[1] + s->mini_corner[2] + s->mini_corner[3], 0) << "any bay";
}

TEST_F(Probes, SharpRightCorners)
{
    std::vector<std::string> stem(24, "..........##");
    std::vector<std::string> topArm(24, "##..........");
    topArm[0] = topArm[1] = topArm[2] = "############";
    // Mirrors the finished topArm, so it must come after the arm's rows are filled in; the arm
    // then lies in rows 21 to 23.
    std::vector<std::string> bottomArm(topArm.rbegin(), topArm.rend());
    std::vector<std::string> dot(24, "##..........");
    // Black does reach the last column here, but through a single column with a gap to its left,
    // which is too thin to be a corner.
    dot[0] = dot[1] = dot[2] = "##.........#";
    struct Case {
        const char* what;
        const std::vector<std::string>* rows;
        int up, bottom;
    } cases[] = {
        {"a full-height stem on the right", &stem, 0, 0},
        {"an arm along the top", &topArm, 1, 0},
        {"an arm along the bottom", &bottomArm, 0, 1},
        {"one column wide", &dot, 0, 0},
    };
    // Both probes run on each shape, so an arm at one end must also leave the other end's probe at
    // 0.
    for (const Case& c : cases) {
        ByteImage img(*c.rows);
        StatePtr s = stateOf(img.image);
        const int h = s->height, w = s->width;
        // With h = 24 the band is 5 rows deep: rows 0 to 5 here and 18 to 23 for the bottom
        // corner, each holding its 3-row arm and some of the rows beyond it.
        EXPECT_EQ(FRE_right_up_corner(s.get(), 0, (5 * h) / 24, w - 1), c.up) << c.what;
        EXPECT_EQ(FRE_right_bottom_corner(s.get(), (h - 1) - (5 * h) / 24, h - 1, w - 1), c.bottom) << c.what;
    }
}
