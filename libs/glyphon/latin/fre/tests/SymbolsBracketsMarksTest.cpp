// Symbol verifiers of brackets, braces, at, dollar, dash, circumflex,
// colon, semicolon and tilde: their edge rules on states set by hand.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using SymbolsBracketsMarks = RecogTest;

// Builds a one-part state whose black count fills the whole image. The result code, flags and
// first candidate start at zero, so a zero found after a refusal shows that the verifier wrote
// nothing there.
StatePtr keyedSolid(ByteImage& img, int16_t key)
{
    StatePtr s = stateOf(img.image);
    s->shape_key = key;
    s->black_parts->count = 1;
    // The count comes from the image size, not from its pixels, so a caller that draws anything
    // but a solid block must overwrite it, as the hollow bar below does.
    s->black_count = static_cast<uint32_t>(img.image.width) * static_cast<uint32_t>(img.image.height);
    s->result_code = 0;
    s->verifier_flags = 0;
    s->candidates[0] = 0;
    return s;
}

} // namespace

TEST_F(SymbolsBracketsMarks, DashNeedsMoreThanTwoAndAHalfTimesItsHeight)
{
    // The bars are ten rows high. The expected change between 22 and 23 columns fits a limit of
    // 22.5, which is 2.5 times nine, not ten. The last case repeats the accepted 30 columns under
    // key 1101, so the key alone causes its refusal.
    struct Case {
        int w;
        int16_t key;
        int want;
    } cases[] = {{30, 1100, 1}, {22, 1100, 0}, {23, 1100, 1}, {30, 1101, 0}};
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(10, c.w);
        StatePtr s = keyedSolid(img, c.key);
        EXPECT_EQ(FRE_horizon_line(s.get()), c.want) << c.w << " wide, key " << c.key;
        EXPECT_EQ(s->result_code, c.want ? '-' : 0) << c.w;
        EXPECT_EQ(s->candidates[0], c.want ? '_' : 0) << c.w;
        EXPECT_EQ(s->verifier_flags, c.want ? 8 : 0) << c.w;
    }
    // a hollow bar of the same size is not solid enough
    std::vector<std::string> rows(10, "#" + std::string(28, '.') + "#");
    rows.front() = rows.back() = std::string(30, '#');
    ByteImage hollow(rows);
    StatePtr s = keyedSolid(hollow, 1100);
    // The outline has two full rows of 30 and two side pixels in each of the 8 rows between, 76 in
    // all, where keyedSolid had counted 300.
    s->black_count = 2 * 30 + 2 * 8;
    EXPECT_EQ(FRE_horizon_line(s.get()), 0);
}

TEST_F(SymbolsBracketsMarks, ColonAndSemicolonByTheirTwoParts)
{
    // two parts over one blank band; part 0 the upper dot
    struct Case {
        const char* what;
        // The areas straddle the weight limit: five times 16 is 80, so 30 passes and 81 is just
        // too heavy.
        int h0, h1, area0, area1;
        int16_t driftBottomRight;
        int colon, semicolon;
    } cases[] = {
        {"two like dots: colon", 4, 4, 16, 16, 0, 1, 0},
        {"parts of equal height are no semicolon even with a tail drift", 4, 4, 16, 16, -5, 1, 0},
        {"a taller, heavier lower part drifting left: semicolon", 4, 9, 16, 30, -5, 0, 1},
        {"the same lower part more than five times heavier", 4, 9, 16, 81, -5, 0, 0},
        {"a taller lower part without the drift", 4, 9, 16, 30, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(24, 6);
        StatePtr s = keyedSolid(img, 0);
        s->black_parts->count = 2;
        // Entry 0 holds the number of bands, and the next two hold the first and last row of the
        // band. Rows 6 to 10 lie between the upper part, which ends at row 4, and the lower part,
        // which starts at row 12.
        s->blank_bands[0] = 1;
        s->blank_bands[1] = 6;
        s->blank_bands[2] = 10;
        FRE_BLACK_PART& p0 = s->black_parts->parts[0];
        FRE_BLACK_PART& p1 = s->black_parts->parts[1];
        p0 = FRE_BLACK_PART{};
        p1 = FRE_BLACK_PART{};
        p0.top_row = 0;
        p0.bottom_row = static_cast<int16_t>(c.h0);
        p0.right_col = 4;
        p0.area = static_cast<int16_t>(c.area0);
        p1.top_row = 12;
        p1.bottom_row = static_cast<int16_t>(12 + c.h1);
        p1.right_col = 4;
        p1.area = static_cast<int16_t>(c.area1);
        s->diff_sum_bottom_right = c.driftBottomRight;
        EXPECT_EQ(FRE_colon(s.get()), c.colon) << c.what;
        // Both verifiers run on the same state, so a code written by the colon check has to go
        // before the semicolon check is judged by its own.
        s->result_code = 0;
        EXPECT_EQ(FRE_semi_colon(s.get()), c.semicolon) << c.what;
        EXPECT_EQ(s->result_code, c.semicolon ? ';' : 0) << c.what;
    }
}
