// Bar detectors.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using Bars = RecogTest;

// Checks which rows or columns the bar detectors report on small glyphs drawn as text, where '#'
// is ink. Featured builds the image first, makes a state from it and runs FRE_coll_feature, so a
// detector called on it sees collected features. The member order matters: img is built before s
// and destroyed after it. The euro test builds its states directly, without that feature pass.
// Results come back through the return value and the output arguments, which the tests preset or
// reuse so that a write, or its absence, shows.
struct Featured {
    ByteImage img;
    StatePtr s;
    explicit Featured(const std::vector<std::string>& rows) : img(rows), s(stateOf(img.image))
    {
        FRE_coll_feature(s.get());
    }
};

} // namespace

TEST_F(Bars, VerticalBarsAndTheirLeftEnd)
{
    // stems at columns 0..2 and 5..6, 20 rows
    Featured f(std::vector<std::string>(20, "###..##.."));
    int16_t a = 9, b = 9;
    // The search runs leftwards from the last argument: from column 8 it meets the stem at 5..6
    // first, and from column 3 only the one at 0..2.
    EXPECT_EQ(FRE_big_v_bar(f.s.get(), &a, &b, -1, 5, 8), 1);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(FRE_big_v_bar(f.s.get(), &a, &b, -1, 5, 3), 1) << "runs to column 0: first is 1";
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // The stem at columns 4..5 lies to the right of the starting column 2, so it cannot help. The
    // first output changes from 1 to -1, which shows that a failed search still writes it.
    Featured g(std::vector<std::string>(20, "#...##.."));
    EXPECT_EQ(FRE_big_v_bar(g.s.get(), &a, &b, -1, 5, 2), 0) << "only column 0 passes";
    EXPECT_EQ(a, -1);
    EXPECT_EQ(FRE_big_v_bar(g.s.get(), &a, &b, -2, 5, 2), 0);
    // from > 0 still walks from row 0: a column white at the top fails
    std::vector<std::string> low(20, "###..##..");
    // The left stem now begins at row 2 but is solid over rows 4 to 8, so the white top alone
    // decides the refusal.
    low[0] = low[1] = ".....##..";
    Featured l(low);
    EXPECT_EQ(FRE_big_v_bar(l.s.get(), &a, &b, 4, 8, 3), 0);
}

TEST_F(Bars, HorizontalBarsOfTAndE)
{
    std::vector<std::string> t = {"############", "############"};
    for (int r = 0; r < 18; ++r)
        t.push_back("....####....");
    Featured T(t);
    int16_t a, b, x;
    ASSERT_EQ(FRE_big_h_bar(T.s.get(), &a, &b, &x, 0, 3), 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(x, 12);
    // A first row of -1 is refused here, while FRE_big_v_bar above takes -1 in the same place.
    EXPECT_EQ(FRE_big_h_bar(T.s.get(), &a, &b, &x, -1, 3), 0);

    std::vector<std::string> e;
    // Bars lie at rows 0..1, 9..10 and 19..20, joined by a stem three columns wide, so each search
    // range below takes in exactly one of them.
    for (int r = 0; r < 21; ++r)
        e.push_back((r < 2 || (r >= 9 && r < 11) || r >= 19) ? "##########" : "###.......");
    Featured E(e);
    ASSERT_EQ(FRE_big_h_bar(E.s.get(), &a, &b, &x, 0, 3), 1) << "inside the top sixth: no neighbour test";
    EXPECT_EQ(a, 0);
    ASSERT_EQ(FRE_big_h_bar(E.s.get(), &a, &b, &x, 7, 13), 1);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 10);
    ASSERT_EQ(FRE_big_h_bar(E.s.get(), &a, &b, &x, 16, 20), 1) << "bottom-up near the bottom";
    EXPECT_EQ(b, 20);
    EXPECT_EQ(a, 19);

    int16_t f = 0, l = 0, longest = 0;
    EXPECT_EQ(FRE_bar_locate(E.s.get(), &f, &l, &longest, 0, 20, 0), 0);
    EXPECT_EQ(f, -1);
    EXPECT_EQ(longest, -1);
    // Starting at row 2 skips the top bar, so the middle bar is the first one met; its length of
    // 10 is the full width.
    ASSERT_EQ(FRE_bar_locate(E.s.get(), &f, &l, &longest, 2, 20, 1), 1);
    EXPECT_EQ(f, 9);
    EXPECT_EQ(l, 10);
    EXPECT_EQ(longest, 10);
}

TEST_F(Bars, CentreBarBetweenTwoLoops)
{
    std::vector<std::string> eight = {"##########"};
    for (int r = 0; r < 6; ++r)
        eight.push_back("##......##");
    eight.push_back("##########");
    eight.push_back("##########");
    for (int r = 0; r < 6; ++r)
        eight.push_back("##......##");
    eight.push_back("##########");
    Featured E(eight);
    // The centre bar is looked for between two loops, so the drawing must really yield two before
    // the rows mean anything.
    ASSERT_EQ(E.s->loops->count, 2);
    int16_t a = 5, b = 5;
    ASSERT_EQ(FRE_center_bar(E.s.get(), &a, &b, 2, 12), 1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    std::vector<std::string> high = eight;
    high.erase(high.begin() + 1, high.begin() + 6); // the bar now starts at row 2, then at row 1
    // With the last row of the upper loop gone, rows 0 to 2 are solid, the lower loop fills rows 3
    // to 8 and row 9 closes it.
    high.erase(high.begin() + 1);
    Featured H(high);
    // The accepted call left 7 and 8 here; the reset makes an untouched output recognisable.
    a = b = 5;
    EXPECT_EQ(FRE_center_bar(H.s.get(), &a, &b, 1, 4), 0) << "a bar from row 1";
    EXPECT_EQ(a, 5) << "outputs untouched before the acceptance tests";
}

TEST_F(Bars, EuroSignTwoBarsAndACBody)
{
    // Two bars crossing a C; the bottom arc widens like a bar ending on the
    // last row, which is the one third bar allowed.
    const std::vector<std::string> euro = {
        "....########..", "...###########", "..####....####", "..###.........", "..###.........",
        "..###.........", "###########...", "###########...", "..###.........", "..###.........",
        "###########...", "###########...", "..###.........", "..###.........", "..###.........",
        "..####....####", "...###########", "....########.."};
    std::vector<std::string> fourBars = euro;
    fourBars[13] = "###########..."; // a third bar that ends above the range's last row
    std::vector<std::string> plainC = euro;
    for (int r : {6, 7, 10, 11})
        plainC[static_cast<size_t>(r)] = "..###.........";
    struct Case {
        const char* what;
        const std::vector<std::string>* rows;
        // Both ends are inclusive: with 18 rows, 17 is the last valid row and 18 is already
        // refused.
        int from, to, want;
    } cases[] = {
        {"euro over all rows", &euro, 0, 17, 1},
        {"a third bar ending on the last row of the range", &euro, 0, 16, 1},
        {"a third bar ending above it", &fourBars, 0, 17, 0},
        {"a C without bars", &plainC, 0, 17, 0},
        {"negative first row", &euro, -1, 17, 0},
        {"last row past the end", &euro, 0, 18, 0},
        {"to before from", &euro, 12, 4, 0},
    };
    for (const Case& c : cases) {
        ByteImage img(*c.rows);
        StatePtr s = stateOf(img.image);
        EXPECT_EQ(FRE_EURO_SIGN_BAR_DETECT(s.get(), c.from, c.to), c.want) << c.what;
    }
}
