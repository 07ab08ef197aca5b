// Row and column measures of the verifier toolkit.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using RowMeasures = RecogTest;

// Repeating one row keeps both edges straight, so the row count is the one thing that changes
// between the trend cases built from it.
std::vector<std::string> bar(int rows, const std::string& row) { return std::vector<std::string>(rows, row); }

} // namespace

TEST_F(RowMeasures, EdgeTrendsOfAStraightADriftingAndABowedEdge)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int left, right;
    };
    std::vector<std::string> drift, bow;
    // Row r starts its four black columns at 12 - r and pads with r on the right, so each row is
    // 16 wide: the left edge runs from column 12 in row 0 to column 1 in row 11, and the right
    // edge moves with it.
    for (int r = 0; r < 12; ++r)
        drift.push_back(std::string(static_cast<size_t>(12 - r), '.') + "####" + std::string(static_cast<size_t>(r), '.'));
    const Case cases[] = {
        {"nine straight rows", bar(9, "..####.."), 1, -1},
        {"six straight rows", bar(6, "..####.."), 0, 0},
        {"one column a row to the left going down", drift, 2, -2},
    };
    for (const Case& c : cases) {
        ByteImage img(c.rows);
        StatePtr s = stateOf(img.image);
        // 9 is no expected trend, so an output the call leaves unwritten fails the checks, even in
        // the case that expects 0 and 0.
        int16_t l = 9, r = 9;
        FRE_upper_line_detect(s.get(), 0, s->height - 1, &l, &r);
        EXPECT_EQ(l, c.left) << c.what;
        EXPECT_EQ(r, c.right) << c.what;
    }
    ByteImage nine(bar(9, "..####.."));
    StatePtr s = stateOf(nine.image);
    int16_t l = 0, r = 0;
    // Rows -3 to 40 are cut to the nine rows 0 to 8, and 9 - 2 = 7.
    EXPECT_EQ(FRE_upper_line_detect(s.get(), -3, 40, &l, &r), 7) << "k - 2 rows counted, range clipped";
}

TEST_F(RowMeasures, MarginsWidthsAndCounts)
{
    ByteImage img({"..#.....", ".####...", "........", "######..", "#.#.#...", "...##..."});
    StatePtr s = stateOf(img.image);
    FRE_GAP_ROW* g = s->gap_table;
    EXPECT_EQ(FRE_side_w_sum(g, 1, 1), -1) << "a single row";
    EXPECT_EQ(FRE_side_w_sum(g, 0, 1), (2 + 5 + 1 + 3) / 2);
    // Each term is w less both margins. A blank row counts the full width of 8 as its margin on
    // both sides, so it gives 8 - 16 = -8 and the sum is 2.
    EXPECT_EQ(black_width(g, 1, 3), 4 - 8 + 6) << "a blank row adds -w";
    int16_t f, la, wi, av;
    // Row 0 holds ink, yet a range of that row alone gives the answers for no row: 9999 as first
    // column and -1 for the rest.
    FRE_row_width(g, &f, &la, &wi, &av, 0, 0);
    EXPECT_EQ(f, 9999);
    EXPECT_EQ(la, -1);
    EXPECT_EQ(wi, -1);
    EXPECT_EQ(av, -1);
    FRE_row_width(g, &f, &la, &wi, &av, 0, 4);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(la, 5);
    EXPECT_EQ(wi, 6);
    // Rows 1, 3 and 4 give the three terms. The one-column row 0 and the blank row 2 add neither
    // to the sum nor to the divisor, so 15 / 3 = 5.
    EXPECT_EQ(av, (4 + 6 + 5) / 3);

    int16_t v = 7, row = 7;
    // Row 1 has the smaller left margin, 1, so an answer of 2 from row 0 shows that the end row is
    // exclusive.
    FRE_h_min_w(s.get(), &v, &row, 0, 1, 0);
    EXPECT_EQ(v, 2) << "row 'to' is never read";
    EXPECT_EQ(row, 0);
    FRE_h_min_w(s.get(), &v, &row, 3, 5, 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(row, 3) << "ties keep the first";
    FRE_h_max_w(s.get(), &v, &row, 3, 6, 0);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(row, 5);
    v = row = 7;
    FRE_h_max_w(s.get(), &v, &row, 3, 6, 2);
    EXPECT_EQ(v, 7) << "an unknown side writes nothing";

    int16_t o1 = 5, o2 = 5;
    // A start below the end row is an empty range, which writes zeros; the unknown side 3 further
    // down leaves the outputs as they were.
    FRE_left_right_w(s.get(), &o1, &o2, 3, 2, 0);
    EXPECT_EQ(o1, 0);
    EXPECT_EQ(o2, 0);
    o1 = o2 = 5;
    FRE_left_right_w(s.get(), &o1, &o2, 0, 9, 3);
    EXPECT_EQ(o1, 5);
    // Side 2 is valid here although FRE_h_max_w ignores it, so side codes do not carry over
    // between these calls. The end row 9 lies past the six-row glyph.
    FRE_left_right_w(s.get(), &o1, &o2, 0, 9, 2);
    EXPECT_EQ(o1, 8) << "the blank row's margin";

    int16_t a = 0, b = 0;
    EXPECT_EQ(FRE_h_bar(g, &a, &b, 0, 2), 2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 8) << "the last row's margin even when blank";
    EXPECT_EQ(FRE_h_bar(g, &a, &b, 4, 4), 0);
    EXPECT_EQ(a, -1);
    // The answer is a row, not a column: the ink reaches farthest right, to column 5, in row 3.
    EXPECT_EQ(FRE_RIGHT_MOST_POS(s.get(), 0, 5), 3);
    EXPECT_EQ(FRE_RIGHT_MOST_POS(s.get(), 2, 2), 0) << "all blank";
    EXPECT_EQ(FRE_max_gap_ctr(s.get(), -5, 5), 2) << "row 4: two one-column cracks are ignored";
}

TEST_F(RowMeasures, StrokesAndWhiteColumns)
{
    ByteImage img({"##...##", "##...##", "##.#.##", "##...##"});
    StatePtr s = stateOf(img.image);
    EXPECT_EQ(FRE_v_bar(s.get(), 0, 1), 2);
    EXPECT_EQ(FRE_v_bar(s.get(), 0, 3), 0) << "a sliver is not forgiven";
    // A negative start row gives 0 here, whereas FRE_upper_line_detect cuts such a range to the
    // glyph.
    EXPECT_EQ(FRE_v_bar(s.get(), -1, 2), 0);
    ByteImage cracked({"###.###", "###.###", "#######"});
    StatePtr c = stateOf(cracked.image);
    EXPECT_EQ(FRE_v_bar(c.get(), 0, 2), 1) << "a one-column crack is closed";
    int16_t f = 9, l = 9;
    // Column 4 is white in every row as well, but the band reported is the first one, and it ends
    // where row 2 has ink in column 3.
    EXPECT_EQ(FRE_v_spc(s.get(), &f, &l, 0, 6), 1) << "column 2 alone: column 3 holds black";
    EXPECT_EQ(f, 2);
    EXPECT_EQ(l, 2);
    ByteImage gap({"##..###", "##..###"});
    StatePtr g = stateOf(gap.image);
    EXPECT_EQ(FRE_v_spc(g.get(), &f, &l, 0, 6), 1);
    EXPECT_EQ(f, 2);
    EXPECT_EQ(l, 3);
    // The band must be closed by black before the last column asked for. The outputs are written
    // even though the answer is 0, and l stops at 2 instead of 3, so the return value has to be
    // checked before f and l are used.
    EXPECT_EQ(FRE_v_spc(g.get(), &f, &l, 0, 3), 0) << "the band reaches to_col";
    EXPECT_EQ(f, 2);
    EXPECT_EQ(l, 2);
    ByteImage foot({"####", ".#..", ".#..", ".#.."});
    StatePtr t = stateOf(foot.image);
    EXPECT_EQ(FRE_h_bar_tall(t.get()), 4) << "rows 3..1 one thin run: h";
    EXPECT_EQ(FRE_right_b(t.get(), 0, 3), 4) << "every row reaches column w/2 - w/12 = 1";
    ByteImage left({"#...", "#...", "####"});
    StatePtr u = stateOf(left.image);
    // Rows 0 and 1 end at column 0, so the full last row is the one row that counts.
    EXPECT_EQ(FRE_right_b(u.get(), 0, 2), 1);
}
