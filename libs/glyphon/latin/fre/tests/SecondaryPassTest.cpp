// The secondary feature pass and its own routines.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using SecondaryPass = RecogTest;

// The tip is two rows high and two columns wide whatever h is; the loop fills the rest with full
// rows of 12. An h below 2 still gives the two tip rows.
std::vector<std::string> tipped(int h)
{
    std::vector<std::string> rows = {"....##......", "....##......"};
    while (static_cast<int>(rows.size()) < h)
        rows.push_back("############");
    return rows;
}

} // namespace

TEST_F(SecondaryPass, PreviousCharacterClass)
{
    // Capitals give 4, small letters 3 (0xDF among them), digits 2. Code 0, the space and '}' give
    // 1. The cases sit on the borders: 0x1F just below the space and '~' just above '}' both fall
    // to 0, as does 0xFF.
    const std::pair<uint16_t, int> cases[] = {{0, 1},   {'~', 0}, {'}', 1},  {' ', 1},   {'A', 4},
                                              {'z', 3}, {0xDF, 3}, {0xFF, 0}, {'7', 2}, {0x1F, 0}};
    for (auto [code, cls] : cases) {
        ByteImage img = ByteImage::solid(2, 2); // too small for the rest of the pass
        StatePtr s = stateOf(img.image);
        s->prev_char_code = code;
        s->left_stroke = 9;
        // The class is written before the pass gives up on a glyph this small, so it can be relied
        // on even where the stroke fields still hold old values.
        FRE_hook_init(s.get());
        EXPECT_EQ(s->prev_char_class, cls) << code;
        EXPECT_EQ(s->left_stroke, 9) << "only the class for a 2-row character";
    }
}

TEST_F(SecondaryPass, NarrowTipNeedsTwoRowsBelow25AndThreeFrom25)
{
    // The two-row tip is the same in both glyphs, so the change of answer comes from the height
    // alone: two rows are enough at 24 and one too few at 25.
    for (auto [h, cap] : {std::pair{24, 1}, std::pair{25, 0}}) {
        ByteImage img(tipped(h));
        StatePtr s = stateOf(img.image);
        FRE_coll_feature(s.get());
        FRE_cap_boot(s.get());
        EXPECT_EQ(s->has_cap, static_cast<int32_t>(cap)) << h;
        // The glyph keeps its full width down to the last row, so its lower end has no narrow part
        // to be taken for a boot.
        EXPECT_EQ(s->has_boot, 0u);
    }
}

TEST_F(SecondaryPass, DiffSumAndInnerRunTrend)
{
    // The left edge stands at column 6 of 8, past the middle, so no row is left to measure and the
    // sum is 0 rather than an error value.
    ByteImage far(std::vector<std::string>(8, "......##"));
    StatePtr s = stateOf(far.image);
    EXPECT_EQ(FRE_diff_sum(s.get(), 0, 5, 1), 0) << "every row on the far half";
    std::vector<std::string> slant;
    // The offset r / 2 moves the four black columns one to the right every second row: the left
    // edge goes 0, 0, 1, 1, 2, 2, 3, 3 and the right edge from column 3 to column 6, in rows 12
    // wide.
    for (int r = 0; r < 8; ++r)
        slant.push_back(std::string(static_cast<size_t>(r / 2), '.') + "####" + std::string(static_cast<size_t>(8 - r / 2), '.'));
    ByteImage sl(slant);
    StatePtr t = stateOf(sl.image);
    // The last argument picks the side, 1 for the left edge and 0 for the right. From column 0 to
    // column 3 makes 3.
    EXPECT_EQ(FRE_diff_sum(t.get(), 0, 7, 1), 3) << "the left edge travels three columns right";
    // Right margins run 8, 8, 7, 7, 6, 6, 5, 5 against a half width of 6. Rows 0 to 5 are passed
    // over, and rows 6 and 7 have the same margin, so nothing is summed.
    EXPECT_EQ(FRE_diff_sum(t.get(), 0, 7, 0), 0) << "the right end is on the far half down to row 5";

    // Both walls are straight and the white between them stays two columns wide, so this pins the
    // answer for an inner edge that does not move.
    ByteImage bay(std::vector<std::string>(4, "##..##"));
    StatePtr u = stateOf(bay.image);
    FRE_inner_line_detect(u.get(), 0, 3, 1);
    EXPECT_EQ(u->inner_line_code, 1);
    EXPECT_EQ(u->inner_line_run, -1);
}

TEST_F(SecondaryPass, TheWholePassFillsTheBarsOfT)
{
    std::vector<std::string> t = {"############", "############"};
    for (int r = 0; r < 18; ++r)
        t.push_back("....####....");
    ByteImage img(t);
    StatePtr s = stateOf(img.image);
    FRE_coll_feature(s.get());
    // The hook pass runs on a state whose features are already collected; keep the two calls in
    // this order.
    FRE_hook_init(s.get());
    EXPECT_EQ(s->top_hbar, 1);
    EXPECT_EQ(s->top_hbar_first, 0);
    EXPECT_EQ(s->top_hbar_last, 1);
    EXPECT_EQ(s->left_stroke, 1);
    // The glyph is symmetric, and the two sides answer with opposite signs: 1 on the left, -1 on
    // the right.
    EXPECT_EQ(s->right_stroke, -1);
    EXPECT_EQ(s->top_vbar, 1u);
    EXPECT_EQ(s->top_vbar_left, 4);
    EXPECT_EQ(s->top_vbar_right, 7);
    // The stem is reported through the top_vbar fields with its columns 4 to 7; upper_vbar is a
    // separate answer and stays 0 for the same stem.
    EXPECT_EQ(s->upper_vbar, 0u);
}

TEST_F(SecondaryPass, TailAndHook)
{
    // a U whose lower right edge stays two columns in, and one with a tail
    std::vector<std::string> u(16, "###....###..");
    u.push_back("##########..");
    std::vector<std::string> tail = u;
    // The last two of the 17 rows now run to column 11 while the right wall above ends at column
    // 9. These two rows are the whole difference between the glyphs.
    tail.back() = "############";
    tail[15] = "############";
    ByteImage a(u), b(tail);
    StatePtr su = stateOf(a.image), st = stateOf(b.image);
    EXPECT_EQ(FRE_rightdowntail_detect(su.get()), 0);
    EXPECT_EQ(FRE_rightdowntail_detect(st.get()), 1);

    // an e-like shape: a loop in the upper half and a stroke hooking below it
    const std::vector<std::string> e = {"..######..", ".##....##.", "##......##", "##......##",
                                        "##########", "##........", "##........", "##......##",
                                        ".##....##.", "..######.."};
    ByteImage c(e);
    StatePtr se = stateOf(c.image);
    FRE_coll_feature(se.get());
    // The hook checks below are about a shape with exactly one loop, so they would prove nothing
    // if the drawing gave another count.
    ASSERT_EQ(se->loops->count, 1);
    for (int corner : {2, 8})
        EXPECT_EQ(FRE_sa_hook_detect(se.get(), corner), 0) << "no upper anchor: corner " << corner;
    // 5 names no corner (the codes in use are 2, 4, 6 and 8) and is answered with 0.
    EXPECT_EQ(FRE_sa_hook_detect(se.get(), 5), 0);
    const auto three = std::vector<std::string>{"######", "#.##.#", "######", "#.##.#", "######", "#.##.#", "######"};
    ByteImage d(three);
    StatePtr s3 = stateOf(d.image);
    FRE_coll_feature(s3.get());
    for (int corner : {2, 4, 6, 8})
        EXPECT_EQ(FRE_sa_hook_detect(s3.get(), corner), 0) << "more than two loops";
    ByteImage none(std::vector<std::string>(6, "####"));
    StatePtr s0 = stateOf(none.image);
    FRE_coll_feature(s0.get());
    for (int corner : {2, 4, 6, 8})
        EXPECT_EQ(FRE_sa_hook_detect(s0.get(), corner), 0) << "no loop";
}

TEST_F(SecondaryPass, ProneValuesFromStepsBlipsAndProfiles)
{
    ByteImage img = ByteImage::solid(24, 24);
    // FRE_coll_feature is not run, so the steps and profile values that decide each answer are the
    // ones written below by hand.
    StatePtr s = stateOf(img.image);
    const int16_t unit = s->width_ladder[1]; // w/12
    // an inward left step at row 3
    s->left_jumps[0] = 1;
    s->left_jumps[1] = -3;
    s->left_jumps[9] = 5;
    EXPECT_EQ(eight_prone(s.get()), 3);
    // two opposite steps of w/12 one row apart are a blip and are passed over
    s->left_jumps[0] = 2;
    // In at row 3 and out again at row 4, both by w/12 = 2 columns. With noise_detect answering 1
    // for the pair, eight_prone no longer reports row 3.
    s->left_jumps[1] = -3;
    s->left_jumps[2] = 4;
    s->left_jumps[9] = unit;
    s->left_jumps[10] = unit;
    EXPECT_EQ(noise_detect(s.get(), s->left_jumps, 1), 1);
    EXPECT_EQ(eight_prone(s.get()), 0);
    // A size of 3 beside one of 2 is enough to make the pair real steps again.
    s->left_jumps[10] = static_cast<int16_t>(unit + 1);
    EXPECT_EQ(noise_detect(s.get(), s->left_jumps, 1), 0) << "sizes must both be w/12";
    // from the profile: four_prone answers the bottom row used, the others 1
    s->right_profile[3] = 10;
    s->right_profile[4] = 20;
    s->right_profile[9] = 22;
    EXPECT_EQ(four_prone(s.get()), 22);
    // The opposite move, in from 20 to 10, in the first two entries makes two_prone answer 1,
    // which is a plain yes and not a row.
    s->right_profile[0] = 20;
    s->right_profile[1] = 10;
    EXPECT_EQ(two_prone(s.get()), 1);
}
