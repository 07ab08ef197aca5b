// Stroke-line codes and standard positions.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using LineCodes = RecogTest;

// A stroke 4 columns wide whose left edge sits at the given column per row.
std::vector<std::string> stroke(const std::vector<int>& left, int width)
{
    std::vector<std::string> rows;
    for (int c : left) {
        std::string row(static_cast<size_t>(width), '.');
        for (int k = 0; k < 4; ++k)
            row[static_cast<size_t>(c + k)] = '#';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST_F(LineCodes, OutlinesGiveTheirCodes)
{
    // (the tall ones are taller than the bands the walk keeps on the stack)
    constexpr int kTall = 300;
    std::vector<int> straight(24, 4), drift, bow, tallStraight(kTall, 4), tallDrift, tallBow;
    for (int r = 0; r < 24; ++r) {
        drift.push_back(23 - r);                    // moves left one column a row
        bow.push_back(r < 12 ? 12 - r : r - 11);    // out to the left, then back
    }
    for (int r = 0; r < kTall; ++r) {
        tallDrift.push_back(kTall - 1 - r);
        tallBow.push_back(r < kTall / 2 ? kTall / 2 - r : r - kTall / 2 + 1);
    }
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int left, right;
    };
    const Case cases[] = {
        {"straight bar", stroke(straight, 12), 1, -1},
        {"one column a row to the left", stroke(drift, 28), 2, -2},
        {"a bow like an opening parenthesis", stroke(bow, 20), 4, -4},
        {"tall straight bar", stroke(tallStraight, 12), 1, -1},
        {"tall, one column a row to the left", stroke(tallDrift, kTall + 4), 2, -2},
        {"tall bow, read as two drifts", stroke(tallBow, kTall / 2 + 8), 2, -2},
    };
    for (const Case& c : cases) {
        ByteImage img(c.rows);
        StatePtr s = stateOf(img.image);
        FRE_coll_feature(s.get());
        FRE_standard_pos(s.get());
        int16_t l = 9, r = 9;
        FRE_line_detect(s.get(), -5, 100, &l, &r);
        EXPECT_EQ(l, c.left) << c.what;
        EXPECT_EQ(r, c.right) << c.what;
    }
    // a right margin shrinking a column a row: the right edge moves right
    std::vector<std::string> wedge;
    for (int r = 0; r < 24; ++r)
        wedge.push_back("####" + std::string(static_cast<size_t>(r), '#') + std::string(static_cast<size_t>(24 - r), '.'));
    ByteImage img(wedge);
    StatePtr s = stateOf(img.image);
    FRE_coll_feature(s.get());
    FRE_standard_pos(s.get());
    int16_t l = 9, r = 9;
    FRE_line_detect(s.get(), 0, 23, &l, &r);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(r, -3);
}

TEST_F(LineCodes, StandardPositions)
{
    ByteImage low({"####", "####"});
    StatePtr s = stateOf(low.image);
    s->top_left_col = 5;
    FRE_standard_pos(s.get());
    EXPECT_EQ(s->top_left_col, 0);
    EXPECT_EQ(s->bottom_right_col, 0);
    ByteImage t({"######", "######", "..##..", "..##..", "..##..", "..##.."});
    StatePtr u = stateOf(t.image);
    FRE_coll_feature(u.get());
    FRE_standard_pos(u.get());
    EXPECT_EQ(u->top_left_col, 0);
    EXPECT_EQ(u->top_right_col, 5);
    EXPECT_EQ(u->bottom_left_col, 2);
    EXPECT_EQ(u->bottom_right_col, 3);
}
