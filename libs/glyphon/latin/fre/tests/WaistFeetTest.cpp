// Waist and feet.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using WaistFeet = RecogTest;

// A stroke 12 columns wide whose left and right margins are pulled in by
// `depth` columns over three rows from the given rows, fading a column a row.
std::vector<std::string> pinched(int h, int leftRow, int rightRow, int depth)
{
    // Gives the full depth on rows p to p + 2 and one column less for each row further away. With
    // p 10 and depth 3, rows 10 to 12 lose 3 columns, rows 9 and 13 lose 2, rows 8 and 14 lose 1,
    // and row 7 none.
    auto margin = [&](int r, int p) {
        const int dist = r < p ? p - r : r > p + 2 ? r - p - 2 : 0;
        return std::max(0, depth - dist);
    };
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
        const int l = margin(r, leftRow);
        const int rr = margin(r, rightRow);
        // The three pieces add up to 12 columns as long as l + rr stays within 12. A larger depth
        // would turn the middle length negative and the cast would make it huge. Depth 3 leaves at
        // least 6 black columns.
        rows.push_back(std::string(static_cast<size_t>(l), '.') + std::string(static_cast<size_t>(12 - l - rr), '#') +
                       std::string(static_cast<size_t>(rr), '.'));
    }
    return rows;
}

StatePtr featured(const std::vector<std::string>& rows, std::unique_ptr<ByteImage>& keep)
{
    // The image is parked in the caller's pointer before the state is built from it, so the pixels
    // outlive this helper.
    keep = std::make_unique<ByteImage>(rows);
    StatePtr s = stateOf(keep->image);
    FRE_coll_feature(s.get());
    s->language_mask = 1;
    return s;
}

} // namespace

TEST_F(WaistFeet, WaistRowsApartDecideTheTest)
{
    struct Case {
        int leftRow, rightRow;
        int tested;
    };
    // The pinches start 0, 2 and 4 rows apart. Two rows still pass and four do not; three is left
    // untested.
    const Case cases[] = {{10, 10, 1}, {9, 11, 1}, {8, 12, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<ByteImage> img;
        StatePtr s = featured(pinched(21, c.leftRow, c.rightRow, 3), img);
        // 7 is neither expected verdict, so a call that left the field alone would fail.
        s->has_waist = 7;
        FRE_waist(s.get(), 0, 20);
        EXPECT_EQ(s->has_waist, c.tested) << c.leftRow << " and " << c.rightRow;
        EXPECT_EQ(s->waist_row, c.leftRow);
        // Despite its name waist_width holds a row: where the right margin's pinch begins, as
        // waist_row does for the left.
        EXPECT_EQ(s->waist_width, c.rightRow);
    }
    // every row of the band more than k runs wide: all three fields 0
    std::unique_ptr<ByteImage> img;
    StatePtr s = featured(std::vector<std::string>(12, "#.#.#.#"), img);
    s->waist_row = s->waist_width = 5;
    FRE_waist(s.get(), 0, 11);
    EXPECT_EQ(s->has_waist, 0);
    EXPECT_EQ(s->waist_row, 0);
    EXPECT_EQ(s->waist_width, 0);
}

TEST_F(WaistFeet, BandMeasureStartsItsOwnOutputs)
{
    std::unique_ptr<ByteImage> img;
    StatePtr s = featured({"..##..", "..##..", "######"}, img);
    int16_t v[8];
    for (auto& x : v)
        x = 1234; // garbage the caller forgot to set
    // Of rows -2 to 0 just row 0 lies in the image, so the values checked below must come from
    // that row alone.
    FRE_max_min_w(s.get(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], -2, 0);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[4], 0);
    EXPECT_EQ(v[5], 2);
}

TEST_F(WaistFeet, SerifFeetAreFoundAndPlainStemsHaveNone)
{
    // The stem leaves 3 white columns on either side and the serif rows fill them, which is where
    // the four expected 3s come from.
    std::vector<std::string> serifI = {"##########", "##########"};
    for (int r = 0; r < 20; ++r)
        serifI.push_back("...####...");
    serifI.push_back("##########");
    serifI.push_back("##########");
    std::unique_ptr<ByteImage> a, b;
    StatePtr s = featured(serifI, a);
    FRE_small_foot(s.get());
    EXPECT_EQ(s->foot_left, 3);
    EXPECT_EQ(s->foot_right, 3);
    EXPECT_EQ(s->top_foot_left, 3);
    EXPECT_EQ(s->top_foot_right, 3);
    StatePtr t = featured(std::vector<std::string>(24, "####"), b);
    FRE_small_foot(t.get());
    EXPECT_EQ(t->foot_left, 0);
    EXPECT_EQ(t->foot_right, 0);
    EXPECT_EQ(t->top_foot_left, 0);
    EXPECT_EQ(t->top_foot_right, 0);
}

TEST_F(WaistFeet, InnerFeetOfABottomBay)
{
    std::vector<std::string> n = {"############"};
    for (int r = 1; r < 16; ++r)
        n.push_back("###......###");
    std::vector<std::string> serif = n;
    // Each leg grows inward from 3 to 5 columns in the last two rows, so both lower inner feet
    // measure 2.
    serif.push_back("#####..#####");
    serif.push_back("#####..#####");
    n.push_back("###......###");
    n.push_back("###......###");
    std::unique_ptr<ByteImage> a, b, c;
    StatePtr s = featured(serif, a);
    ASSERT_EQ(s->deep_bottom_bays->count, 1);
    FRE_small_inner_foot(s.get());
    EXPECT_EQ(s->inner_foot[2], 2);
    EXPECT_EQ(s->inner_foot[3], 2);
    EXPECT_EQ(s->inner_foot[0], 0);
    StatePtr t = featured(n, b);
    FRE_small_inner_foot(t.get());
    EXPECT_EQ(t->inner_foot[2], 0);
    EXPECT_EQ(t->inner_foot[3], 0);
    // three deep top bays: no inner feet at all
    std::vector<std::string> three;
    for (int r = 0; r < 12; ++r)
        three.push_back("##..##..##..##");
    three.push_back("##############");
    StatePtr u = featured(three, c);
    ASSERT_EQ(u->deep_top_bays->count, 3);
    // A stale 9 shows that the entries are cleared even when the call finds nothing to measure.
    u->inner_foot[2] = 9;
    FRE_small_inner_foot(u.get());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(u->inner_foot[i], 0) << i;
}
