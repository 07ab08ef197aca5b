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

// A star of n x n pixels drawn as a three-pixel stem whose middle rows
// (n/3 .. n/2 + n/6) widen to columns 7 .. n - 8.
std::vector<std::string> crossedStemRows(int n)
{
    std::vector<std::string> rows(n, std::string(n, '.'));
    for (int r = 0; r < n; ++r) {
        const bool middle = r >= n / 3 && r <= n / 2 + n / 6;
        for (int c = middle ? 7 : n / 2 - 1; c <= (middle ? n - 8 : n / 2 + 1); ++c)
            rows[r][c] = '#';
    }
    return rows;
}

void symbolsSetProfile(int16_t* p, std::initializer_list<int> edges)
{
    int i = 0;
    for (int e : edges)
        p[i++] = static_cast<int16_t>(e);
}

void clearSymbolResult(FRE_CHAR_STATE* s)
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
        symbolsSetProfile(s->left_profile, {m, m, 0, m - 1, m - 1});
        symbolsSetProfile(s->right_profile, {m + 1, m + 1, c.rightMiddle, m + 1, m + 2});
        clearSymbolResult(s.get());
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
        clearSymbolResult(s.get());
        EXPECT_EQ(FRE_number_sign(s.get()), upperBar) << "upper bar " << upperBar;
        EXPECT_EQ(s->result_code, upperBar ? '#' : 0) << "upper bar " << upperBar;
        // the key of no number sign
        s->shape_key = 1100;
        clearSymbolResult(s.get());
        EXPECT_EQ(FRE_number_sign(s.get()), 0);
    }
}

TEST_F(SymbolsPlusPercentStar, StarOfMoreThan24RowsGoesStraightToTheCrossedStroke)
{
    // a narrow top over a low open bottom with wings on both sides is a star
    // up to 24 rows; from 25 rows only the crossed-stroke test decides, which
    // needs a bay opening up-left and one opening up-right beside the stem
    struct Case {
        int n;
        bool sideBays;
        int want;
    } cases[] = {{24, false, 1}, {25, false, 0}, {25, true, 1}};
    for (const Case& c : cases) {
        ByteImage img(crossedStemRows(c.n));
        StatePtr s = stateOf(img.image);
        const int h = c.n, w = c.n;
        s->black_parts->count = 1;
        s->has_cap = 1;
        s->single_wing_row_a = s->single_wing_row_b = static_cast<int16_t>(h / 2);
        s->deep_bottom_bays->count = 1;
        FRE_REGION& bottom = s->deep_bottom_bays->regions[0];
        bottom.first_row = static_cast<int16_t>(h / 2 + h / 6 + 1);
        bottom.last_row = static_cast<int16_t>(h - 1);
        bottom.first_start = static_cast<int16_t>(w / 3 + 1);
        bottom.first_end = static_cast<int16_t>(w / 2);
        if (c.sideBays) {
            s->left_bays->count = s->right_bays->count = 1;
            for (FRE_REGION* bay : {&s->left_bays->regions[0], &s->right_bays->regions[0]}) {
                bay->first_row = static_cast<int16_t>(h / 4);
                bay->last_row = static_cast<int16_t>(h / 2 - 1);
            }
            s->left_bays->regions[0].kind = 8;
            s->right_bays->regions[0].kind = 2;
        }
        clearSymbolResult(s.get());
        EXPECT_EQ(FRE_star(s.get()), c.want) << c.n << (c.sideBays ? " with side bays" : "");
        EXPECT_EQ(s->result_code, c.want ? '*' : 0) << c.n;
    }
}

TEST_F(SymbolsPlusPercentStar, StarReadsARingOpenBelowAsZeroAfterADigit)
{
    struct Case {
        uint8_t previousClass;
        uint16_t code, flags, second;
    } cases[] = {{2, '0', 1, kUntouchedCandidate}, {1, 'o', 16, 'O'}, {0, 'o', 16, 'O'}};
    for (const Case& c : cases) {
        HandSetBar bar(14, 12, 0);
        FRE_CHAR_STATE* s = bar.s.get();
        s->prev_char_class = c.previousClass;
        s->deep_bottom_bays->count = 1;
        FRE_REGION& bottom = s->deep_bottom_bays->regions[0];
        bottom.first_row = 3;
        bottom.mid_left = 3;
        bottom.mid_right = 8;
        s->inner_foot[2] = s->inner_foot[3] = 1;
        s->top_left_col = s->bottom_left_col = 3;
        s->top_right_col = s->bottom_right_col = 8;
        symbolsSetProfile(s->left_profile, {3, 1, 0, 1, 3});
        symbolsSetProfile(s->right_profile, {8, 10, 11, 10, 8});
        EXPECT_EQ(FRE_star(s), 1) << int{c.previousClass};
        EXPECT_EQ(s->result_code, c.code) << int{c.previousClass};
        EXPECT_EQ(s->verifier_flags, c.flags) << int{c.previousClass};
        EXPECT_EQ(s->candidates[0], c.second) << int{c.previousClass};
        // a foot at any corner is no ring
        clearSymbolResult(s);
        s->foot_left = 1;
        EXPECT_EQ(FRE_star(s), 0) << int{c.previousClass};
    }
}

TEST_F(SymbolsPlusPercentStar, PercentOfTwoRingsAndOneSlashNeedsTheSymbolType)
{
    // two small rings, upper left and lower right, a slash stepping in
    // below the upper ring and out above the lower one, and one shallow
    // bottom bay: only a character the line found to be a symbol (type 5)
    // gets this far; a third ring below the middle is read alike
    struct Case {
        uint8_t charType;
        int rings;
        int want;
    } cases[] = {{5, 2, 1}, {0, 2, 0}, {1, 2, 0}, {5, 3, 1}, {0, 3, 0}};
    for (const Case& c : cases) {
        HandSetBar bar(20, 14, 0);
        FRE_CHAR_STATE* s = bar.s.get();
        s->char_type = c.charType;
        s->loops->count = static_cast<int16_t>(c.rings);
        const auto ring = [](FRE_REGION& r, int first, int last, int left, int right) {
            r.first_row = static_cast<int16_t>(first);
            r.last_row = static_cast<int16_t>(last);
            r.mid_left = static_cast<int16_t>(left);
            r.mid_right = static_cast<int16_t>(right);
            r.gravity_col = static_cast<int16_t>((left + right) / 2);
        };
        if (c.rings == 2) {
            ring(s->loops->regions[0], 2, 5, 2, 5);
            ring(s->loops->regions[1], 14, 17, 9, 12);
        } else {
            ring(s->loops->regions[0], 2, 5, 1, 3);
            ring(s->loops->regions[1], 2, 5, 4, 6);
            ring(s->loops->regions[2], 14, 17, 9, 12);
        }
        s->shallow_bottom_bays->count = 1;
        s->shallow_bottom_bays->regions[0].first_row = 18;
        s->left_jumps[0] = 1;
        s->left_jumps[1] = -8;
        s->left_jumps[9] = 4;
        s->right_jumps[0] = 1;
        s->right_jumps[1] = 12;
        s->right_jumps[9] = 4;
        EXPECT_EQ(FRE_percent(s), c.want) << "type " << int{c.charType} << ", " << c.rings << " rings";
        EXPECT_EQ(s->result_code, c.want ? '%' : 0) << "type " << int{c.charType};
    }
}

TEST_F(SymbolsPlusPercentStar, PercentSignOnKey6111WritesTheHalfPercentMarker)
{
    // a small ring with the slash beside it: the marker 25, not '%', which
    // the line joins with the neighbouring ring
    struct Case {
        const char* what;
        int16_t rightLine;
        const char* middleRow;
        int want;
    } cases[] = {
        {"ring and slash", -2, "..#..#...#..", 1},
        {"right edge of another shape", -1, "..#..#...#..", 0},
        {"the slash's gap too narrow", -2, "..#..#..#...", 0},
        {"one run too few in the ring's middle row", -2, "..#......#..", 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(20, "############");
        rows[5] = c.middleRow;
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        s->shape_key = 6111;
        s->black_parts->count = 1;
        s->right_stroke = c.rightLine;
        s->loops->count = 1;
        s->loops->regions[0].first_row = 2;
        s->loops->regions[0].last_row = 8;
        s->loops->regions[0].mid_row = 5;
        s->left_bays->count = 1;
        s->shallow_top_bays->count = 1;
        s->shallow_top_bays->regions[0].mid_left = 2;
        s->shallow_top_bays->regions[0].mid_right = 8;
        clearSymbolResult(s.get());
        EXPECT_EQ(FRE_percent_sign(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 25 : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.want ? 32 : 0) << c.what;
    }
}

TEST_F(SymbolsPlusPercentStar, AmpersandOnKey1700LeavesTheWaistItLookedFor)
{
    // the waist search between the two right bays rewrites the waist
    // fields whether the ampersand is then read or not; on a solid block
    // it finds no waist, and the ampersand is refused
    for (int16_t key : {1700, 1710}) {
        HandSetBar bar(24, 16, key);
        FRE_CHAR_STATE* s = bar.s.get();
        s->left_stroke = 4;
        s->right_bays->count = 2;
        s->right_bays->regions[0].kind = 4;
        s->right_bays->regions[0].first_row = 1;
        s->right_bays->regions[0].last_row = 6;
        s->right_bays->regions[1].kind = 2;
        s->right_bays->regions[1].first_row = 14;
        s->right_bays->regions[1].last_row = 20;
        s->top_hbar_width = 10;
        s->middle_hbar_width = 2;
        s->bottom_hbar_width = 12;
        s->top_left_col = s->bottom_left_col = 4;
        s->has_waist = 1;
        s->waist_row = 99;
        EXPECT_EQ(FRE_ampersand(s), 0) << key;
        EXPECT_EQ(s->result_code, 0) << key;
        // key 1710 has no waist search: the fields stay as they were
        EXPECT_EQ(s->waist_row, key == 1700 ? 0 : 99) << key;
    }
}
