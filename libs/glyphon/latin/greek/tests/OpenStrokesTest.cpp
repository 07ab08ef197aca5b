// Greek small tau, zeta, xi and final sigma on states set by hand over drawn
// images.
#include "GreekState.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace greektest;

namespace {

using GreekTau = fretest::RecogTest;

} // namespace

TEST_F(GreekTau, AnEmptyStepListReadsAsTheZeroStepNotAsWhatItHeldBefore)
{
    // A bar over a stem, a profile step on each side, the right overhang
    // measured; the left overhang only as a left step. The step list's first
    // slot holds an old step that its count does not cover.
    struct Case {
        const char* what;
        int16_t count;
        int answer;
    };
    const std::vector<Case> cases = {
        {"the list empty: the zero step is too small", 0, 0},
        {"the list holding that step", 1, 1},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, 6600);
        FRE_CHAR_STATE* s = d.s.get();
        s->top_hbar = 1;
        s->top_hbar_width = 19;
        s->left_profile[10] = 1;
        s->right_profile[10] = 1;
        s->top_foot_right = 6;
        s->left_jumps[0] = c.count;
        s->left_jumps[1] = 3;
        s->left_jumps[9] = 6;
        EXPECT_EQ(FRE_greek_small_tau(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? 0x03C4 : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.answer ? 0x03A4 : 0) << c.what << ": no foot found, capital tau second";
        EXPECT_EQ(s->verifier_flags, c.answer ? 8 : 0) << c.what;
    }
}

namespace {

using GreekZeta = fretest::RecogTest;

constexpr uint16_t kZeta = 0x03B6, kXi = 0x03BE;

// 40 x 24: a bar over rows 0..3, a stroke down the left side, and a foot
// standing 12 columns in from the left over rows 30..39, so the widest
// left margin of rows H/2 + H/4..H - 2 is 12 (over W/3 + W/12 = 10).
std::vector<std::string> zetaRows()
{
    std::vector<std::string> rows;
    for (int r = 0; r < 40; ++r)
        rows.push_back(r < 4    ? std::string(24, '#')
                       : r < 30 ? "#####" + std::string(19, '.')
                                : std::string(12, '.') + std::string(9, '#') + std::string(3, '.'));
    return rows;
}

// The sides as sampled: the left edge near the left at the middle (L2),
// the right edge close in at the middle (R2 5) and far in at the bottom
// (R4 12); one step on each side, left going in (row -25), right going out
// (row 22).
void twoSided(FRE_CHAR_STATE* s)
{
    s->left_profile[2] = 0;
    s->right_profile[2] = 5;
    s->right_profile[4] = 12;
    s->left_profile[10] = 1;
    s->left_profile[11] = -25;
    s->right_profile[10] = 1;
    s->right_profile[11] = 22;
}

} // namespace

TEST_F(GreekZeta, TwoSidedStepsDecideKeys2600And6600AndTheBarKeys7600And8600)
{
    struct Case {
        const char* what;
        int16_t key;
        std::function<void(FRE_CHAR_STATE*)> set;
        int answer;
    };
    const std::vector<Case> cases = {
        {"left step in below H/2, right step out above it: xi second", 6600, [](FRE_CHAR_STATE*) {}, 1},
        {"key 2600 alike", 2600, [](FRE_CHAR_STATE*) {}, 1},
        {"the right step lower than the left", 6600, [](FRE_CHAR_STATE* s) { s->right_profile[11] = 26; }, 0},
        {"the left step going out", 6600, [](FRE_CHAR_STATE* s) { s->left_profile[11] = 25; }, 0},
        {"the left step above H/2", 6600,
         [](FRE_CHAR_STATE* s) {
             s->left_profile[11] = -18;
             s->right_profile[11] = 15;
         },
         0},
        {"two right steps", 6600, [](FRE_CHAR_STATE* s) { s->right_profile[10] = 2; }, 0},
        {"the left edge at the middle past W/3 + W/12", 6600, [](FRE_CHAR_STATE* s) { s->left_profile[2] = 11; }, 0},
        {"the right edge at the bottom short of W/3 + W/12", 6600, [](FRE_CHAR_STATE* s) { s->right_profile[4] = 9; }, 0},
        {"the top drifting left by W/6", 6600, [](FRE_CHAR_STATE* s) { s->diff_sum_top_left = -4; }, 0},
        {"key 7600 with the bar over W/2 + W/6", 7600,
         [](FRE_CHAR_STATE* s) {
             s->top_hbar = 1;
             s->top_hbar_width = 16;
         },
         1},
        {"key 7600 with a short bar", 7600,
         [](FRE_CHAR_STATE* s) {
             s->top_hbar = 1;
             s->top_hbar_width = 15;
         },
         0},
        {"key 8600 with the right step above H/2", 8600,
         [](FRE_CHAR_STATE* s) {
             s->top_hbar = 1;
             s->top_hbar_width = 16;
             s->right_profile[11] = 19;
         },
         0},
    };
    for (const Case& c : cases) {
        Drawn d(zetaRows(), c.key);
        FRE_CHAR_STATE* s = d.s.get();
        d.bands({});
        twoSided(s);
        c.set(s);
        EXPECT_EQ(FRE_greek_small_zeta(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? kZeta : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.answer ? kXi : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? 8 : 0) << c.what;
    }
}

namespace {

using GreekXi = fretest::RecogTest;

// 40 rows, `width` columns: a bar over rows 0..3, the upper bowl at the left
// (rows 4..10), the middle going right (11..19), the lower bowl at the left
// again (20..29) and a hook turning right (30..39); the last row ends at
// column `lastEnd` (scaled with the width). The left side zig-zags as xi's
// does: widest right margin at row 10, widest left margin at 19, the edge
// back in at 29 and out again at 38. Without the quick acceptance the
// bottom decides: the last row reaching no further right than row 38 with
// a lower bowl narrower than W/2 + W/6 is refused, a last row curling in is
// taken, a last row reaching further right is refused.
std::vector<std::string> xiRows(int width, int lastEnd)
{
    struct Span {
        int to, left, end;
    };
    const std::vector<Span> spans = {{3, 0, 16}, {10, 2, 8},  {14, 4, 14}, {19, 6, 12},
                                     {29, 1, 8}, {35, 3, 14}, {38, 6, 14}, {39, 6, lastEnd}};
    std::vector<std::string> rows;
    size_t k = 0;
    for (int r = 0; r < 40; ++r) {
        while (spans[k].to < r)
            ++k;
        const int left = spans[k].left, end = spans[k].end + (width - 16);
        rows.push_back(std::string(static_cast<size_t>(left), '.') + std::string(static_cast<size_t>(end - left), '#') +
                       std::string(static_cast<size_t>(width - end), '.'));
    }
    return rows;
}

} // namespace

TEST_F(GreekXi, ALongBarOverATallNarrowLetterIsTakenBeforeTheBottomTests)
{
    // Bounds for W = 16: W/8 = 2, W/2 + 7W/24 = 12; H = 40 > 2W.
    struct Case {
        const char* what;
        int width, lastEnd;
        int leftDrift, rightDrift; // at the bottom
        bool bar;
        int barSpan;
        int answer;
    };
    const std::vector<Case> cases = {
        {"both bottom drifts W/8, a bar of W/2 + 7W/24 + 1", 16, 14, 2, 2, true, 13, 1},
        {"the same with the last row reaching right of row 38", 16, 16, 2, 2, true, 13, 1},
        {"the right drift under W/8: the bottom refuses", 16, 14, 2, 1, true, 13, 0},
        {"the left drift under W/8", 16, 14, 1, 2, true, 13, 0},
        {"no bar", 16, 14, 2, 2, false, 13, 0},
        {"a bar of W/2 + 7W/24", 16, 14, 2, 2, true, 12, 0},
        {"19 columns, 40 rows: taller than twice as wide", 19, 14, 2, 2, true, 15, 1},
        {"20 columns, 40 rows: exactly twice as wide", 20, 14, 2, 2, true, 16, 0},
        {"no quick acceptance, the last row curling in: the bottom takes it", 16, 12, 2, 1, true, 13, 1},
        {"no quick acceptance, the last row reaching right of row 38", 16, 16, 2, 1, true, 13, 0},
    };
    for (const Case& c : cases) {
        Drawn d(xiRows(c.width, c.lastEnd), 1200);
        FRE_CHAR_STATE* s = d.s.get();
        d.bands({});
        s->diff_sum_bottom_left = static_cast<int16_t>(c.leftDrift);
        s->diff_sum_bottom_right = static_cast<int16_t>(c.rightDrift);
        s->top_hbar = c.bar ? 1 : 0;
        s->top_hbar_width = static_cast<int16_t>(c.barSpan);
        EXPECT_EQ(FRE_greek_small_xi(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? kXi : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? 32 : 0) << c.what;
        EXPECT_EQ(s->candidates[0], 0) << c.what;
    }
}

namespace {

using GreekFinalSigma = fretest::RecogTest;

constexpr uint16_t kFinalSigma = 0x03C2;

struct TailRun {
    int left, end;
};

// 40 x 20 final sigma: the top starts at the right edge and its left edge
// runs in one column a row down to column 1 (row 9), stays there (rows
// 10..17, the mouth: right margin 13), then the belly's left edge runs out
// again to column 10 at row 34 while its right edge reaches column 18; the
// tail (rows 35..39) as given. Over rows 0..34 the left edge turns in, then
// out: line code 4.
std::vector<std::string> finalSigmaRows(const std::vector<TailRun>& tail)
{
    std::vector<std::string> rows;
    for (int r = 0; r < 40; ++r) {
        TailRun run{};
        if (r <= 9)
            run = {10 - r, r <= 2 ? 20 : std::max(8, 17 - r)};
        else if (r <= 17)
            run = {1, 7};
        else if (r <= 34)
            run = {1 + ((r - 18) * 9) / 16, std::min(19, 8 + (r - 18))};
        else
            run = tail[static_cast<size_t>(r - 35)];
        rows.push_back(std::string(static_cast<size_t>(run.left), '.') +
                       std::string(static_cast<size_t>(run.end - run.left), '#') +
                       std::string(static_cast<size_t>(20 - run.end), '.'));
    }
    return rows;
}

const std::vector<TailRun> kTailIn = {{10, 18}, {10, 17}, {9, 16}, {9, 15}, {9, 14}};
// steady at the right: no drift and no difference
const std::vector<TailRun> kTailSteady = {{10, 19}, {10, 19}, {10, 19}, {10, 19}, {10, 19}};
// jumping left of W/2 + W/12 at once: the drift reads 0, the difference
// between the last row and row 34 is still negative
const std::vector<TailRun> kTailJump = {{5, 10}, {5, 10}, {5, 10}, {5, 10}, {5, 10}};

// The sides of a 5: the top reaching far right, the middle in, both ends out.
void fiveSides(FRE_CHAR_STATE* s)
{
    s->top_left_col = 15;
    s->bottom_left_col = 7;
    s->diff_sum_bottom_left = 3;
    const int16_t left[5] = {15, 8, 1, 5, 9};
    for (int i = 0; i < 5; ++i)
        s->left_profile[i] = left[i];
}

} // namespace

TEST_F(GreekFinalSigma, ALeftEdgeTurningInAndOutGivesFiveSecondExceptOnTwoParts)
{
    // Parts for key -1: the top arc apart (wider than W/2, ending between
    // H/6 and H/3 + H/12) over the rest, left of its left column; or the
    // smaller part too tall for a speck.
    const std::vector<Box> arcApart = {{8, 0, 19, 8}, {0, 9, 14, 39}};
    const std::vector<Box> tallSmallPart = {{0, 0, 19, 30}, {0, 31, 19, 39}};
    struct Case {
        const char* what;
        int16_t key;
        const std::vector<TailRun>& tail;
        std::vector<Box> parts;
        std::function<void(FRE_CHAR_STATE*)> set;
        int answer;
        uint16_t flags = 0;
        uint16_t second = 0;
    };
    const auto none = [](FRE_CHAR_STATE*) {};
    const std::vector<Case> cases = {
        {"one body: '5' second, flag 8", 1100, kTailIn, {}, none, 1, 8, '5'},
        {"key 6600 alike", 6600, kTailIn, {}, none, 1, 8, '5'},
        {"key -1, the top arc apart: final sigma alone, flag 32", -1, kTailIn, arcApart, none, 1, 32},
        {"key -1, the smaller part too tall", -1, kTailIn, tallSmallPart, none, 0},
        {"the sides of a 5", 1100, kTailIn, {}, fiveSides, 0},
        {"key -1 with the sides of a 5 still taken", -1, kTailIn, arcApart, fiveSides, 1, 32},
        {"the tail's right edge steady", 1100, kTailSteady, {}, none, 0},
        {"the tail jumping left: no drift, the edge still left of row 34's", 1100, kTailJump, {}, none, 1, 8, '5'},
        {"a key it does not list", 1101, kTailIn, {}, none, 0},
    };
    for (const Case& c : cases) {
        Drawn d(finalSigmaRows(c.tail), c.key);
        FRE_CHAR_STATE* s = d.s.get();
        d.bands({});
        if (!c.parts.empty())
            d.parts(c.parts);
        c.set(s);
        EXPECT_EQ(FRE_greek_small_end_sigma(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? kFinalSigma : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? c.flags : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.answer ? c.second : 0) << c.what;
    }
}
