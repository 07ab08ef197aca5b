// Symbol verifiers of the parentheses, the equals sign and the exclamation
// and question marks: their edge rules on drawn marks.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <array>

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using SymbolsParenthesesMarks = RecogTest;

// Two parts over one blank band; part p covers rows top..bottom and
// columns left..right.
void twoParts(FRE_CHAR_STATE* s, std::array<std::array<int, 4>, 2> boxes, int bandFirst, int bandLast)
{
    s->shape_key = 0;
    s->black_parts->count = 2;
    s->blank_bands[0] = 1;
    s->blank_bands[1] = static_cast<int16_t>(bandFirst);
    s->blank_bands[2] = static_cast<int16_t>(bandLast);
    for (int p = 0; p < 2; ++p) {
        FRE_BLACK_PART& part = s->black_parts->parts[p];
        part = FRE_BLACK_PART{};
        part.top_row = static_cast<int16_t>(boxes[p][0]);
        part.bottom_row = static_cast<int16_t>(boxes[p][1]);
        part.left_col = static_cast<int16_t>(boxes[p][2]);
        part.right_col = static_cast<int16_t>(boxes[p][3]);
        part.area = static_cast<int16_t>((boxes[p][1] - boxes[p][0] + 1) * (boxes[p][3] - boxes[p][2] + 1));
    }
    s->result_code = 0;
    s->verifier_flags = 0;
}

} // namespace

TEST_F(SymbolsParenthesesMarks, EqualsSignMustBeWiderThanOneAndAHalfTimesItsHeight)
{
    // h = 10: 2w > 3h needs w of 16 or more
    struct Case {
        int w, want;
    } cases[] = {{15, 0}, {16, 1}};
    for (const Case& c : cases) {
        std::vector<std::string> rows(10, std::string(c.w, '.'));
        rows[0] = rows[1] = rows[8] = rows[9] = std::string(c.w, '#');
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        twoParts(s.get(), {{{0, 1, 0, c.w - 1}, {8, 9, 0, c.w - 1}}}, 2, 7);
        EXPECT_EQ(FRE_equals_sign(s.get()), c.want) << c.w;
        EXPECT_EQ(s->result_code, c.want ? '=' : 0) << c.w;
    }
}

TEST_F(SymbolsParenthesesMarks, ExclamationMarkNeedsALongStroke)
{
    // h = 24, h/2 = 12, h/3 + 1 = 9: the stroke must give more than 9
    // single-run rows in rows 0..12
    struct Case {
        int strokeRows, want;
    } cases[] = {{9, 0}, {10, 1}, {16, 1}};
    for (const Case& c : cases) {
        std::vector<std::string> rows(24, "......");
        for (int r = 0; r < c.strokeRows; ++r)
            rows[r] = "..##..";
        for (int r = 21; r < 24; ++r)
            rows[r] = "..##..";
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        // the upper part reaches below h/2 whatever its drawn length
        twoParts(s.get(), {{{0, 17, 2, 3}, {21, 23, 2, 3}}}, 18, 20);
        s->left_stroke = 1;
        s->right_stroke = -1;
        EXPECT_EQ(FRE_exclamation_mark(s.get()), c.want) << c.strokeRows << " rows";
        EXPECT_EQ(s->result_code, c.want ? '!' : 0) << c.strokeRows << " rows";
    }
}
