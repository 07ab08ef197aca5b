// Symbol verifiers of the plus sign, the number sign and the asterisk: their
// edge rules on drawn signs whose remaining features are set by hand.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using SymbolsPlusPercentStar = RecogTest;

// A plus of n x n pixels: two-pixel bars through the middle.
std::vector<std::string> plusRows(int n)
{
    std::vector<std::string> rows(n, std::string(n, '.'));
    const int m = n / 2 - 1;
    for (int r = 0; r < n; ++r)
        rows[r][m] = rows[r][m + 1] = '#';
    rows[m] = rows[m + 1] = std::string(n, '#');
    return rows;
}

void setProfile(int16_t* p, std::initializer_list<int> edges)
{
    int i = 0;
    for (int e : edges)
        p[i++] = static_cast<int16_t>(e);
}

void clearResult(FRE_CHAR_STATE* s)
{
    s->result_code = 0;
    s->verifier_flags = 0;
    for (uint16_t& c : s->candidates)
        c = kUntouchedCandidate;
}

} // namespace

TEST_F(SymbolsPlusPercentStar, SmallSquarePlusOffersTheStarOnlyWhenItsArmsEndInside)
{
    // the plus sign's last path: a crossing with an upper bar and its stem;
    // the star is offered second for a cross of at most 14 x 14 whose left
    // middle edge reaches past its top and bottom arms on both sides
    struct Case {
        int n;
        int rightMiddle; // R2 against the top arm's right end (n/2)
        uint16_t second;
    } cases[] = {
        {12, 11, '*'},
        {12, 8, kUntouchedCandidate}, // R2 only two past the top arm
        {14, 13, '*'},
        {15, 14, kUntouchedCandidate}, // too large for a star
    };
    for (const Case& c : cases) {
        ByteImage img(plusRows(c.n));
        StatePtr s = stateOf(img.image);
        s->shape_key = 1100;
        s->black_parts->count = 1;
        s->left_stroke = 1;
        s->right_stroke = -1;
        s->upper_hbar = 1;
        s->upper_vbar = 1;
        const int m = c.n / 2 - 1;
        setProfile(s->left_profile, {m, m, 0, m - 1, m - 1});
        setProfile(s->right_profile, {m + 1, m + 1, c.rightMiddle, m + 1, m + 2});
        clearResult(s.get());
        EXPECT_EQ(FRE_plus_sign(s.get()), 1) << c.n;
        EXPECT_EQ(s->result_code, '+') << c.n;
        EXPECT_EQ(s->verifier_flags, 8) << c.n;
        EXPECT_EQ(s->candidates[0], 'r') << c.n;
        EXPECT_EQ(s->candidates[1], c.second) << c.n << " R2 " << c.rightMiddle;
    }
}

TEST_F(SymbolsPlusPercentStar, NumberSignNeedsTheUpperBarFound)
{
    // a '#' of 16 x 16: stems in columns 4-5 and 10-11, bars in rows 5-6 and
    // 10-11; the loop between them and the bays above and below set by hand
    std::vector<std::string> rows(16, "....##....##....");
    rows[5] = rows[6] = rows[10] = rows[11] = "################";
    for (int upperBar : {0, 1}) {
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1115;
        s->black_parts->count = 1;
        s->upper_hbar = upperBar;
        s->loops->count = s->deep_top_bays->count = s->deep_bottom_bays->count = 1;
        FRE_REGION& loop = s->loops->regions[0];
        loop.first_row = 7;
        loop.last_row = 9;
        loop.mid_row = 8;
        loop.mid_left = 6;
        loop.mid_right = 9;
        loop.gravity_col = 7;
        FRE_REGION& top = s->deep_top_bays->regions[0];
        top.first_row = 0;
        top.last_row = 4;
        FRE_REGION& bottom = s->deep_bottom_bays->regions[0];
        bottom.first_row = 12;
        bottom.last_row = 15;
        bottom.mid_left = 6;
        bottom.mid_right = 9;
        clearResult(s.get());
        EXPECT_EQ(FRE_number_sign(s.get()), upperBar) << "upper bar " << upperBar;
        EXPECT_EQ(s->result_code, upperBar ? '#' : 0) << "upper bar " << upperBar;
        // the key of no number sign
        s->shape_key = 1100;
        clearResult(s.get());
        EXPECT_EQ(FRE_number_sign(s.get()), 0);
    }
}
