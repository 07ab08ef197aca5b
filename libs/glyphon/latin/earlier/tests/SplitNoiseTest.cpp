// The noise check of an image of several parts, on hand-set parts: noise
// found at once, a cut between two parts side by side, specks at the foot,
// and the caller's arrays.
#include "HandState.h"

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using SplitNoise = fretest::RecogTest;

struct Found {
    int answer;
    int16_t cut = 0, count = 0;
    int16_t line[4] = {-1, -1, -1, -1};
    int16_t noise[2] = {-1, -1};
};

Found check(Hand& h, size_t capacity = 2)
{
    Found f{};
    f.answer = FRE_broken_noise_check(h.get(), &f.cut, &f.count, f.line, f.noise, capacity);
    return f;
}

} // namespace

TEST_F(SplitNoise, NoiseAndCuts)
{
    // a tiny upper part far above a large one: noise part 0 at once
    Hand dot(30, 12);
    dot.part(0, 0, 1, 5, 6, 4);
    dot.part(1, 12, 29, 2, 9, 100);
    dot.orderParts();
    Found a = check(dot);
    EXPECT_EQ(a.answer, 1);
    EXPECT_EQ(a.cut, 0);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(a.noise[0], 0);
    EXPECT_EQ(dot->defect_mark, 4);
    // a gap of exactly four times its height is not enough
    dot->black_parts->parts[1].top_row = 10;
    dot->defect_mark = 0;
    Found near = check(dot);
    EXPECT_EQ(near.count == 1 && near.noise[0] == 0 && near.cut == 0 && dot->defect_mark == 4, false)
        << "not the at-once exit";

    // three parts, no loop or bay: the two larger stand side by side at the
    // top over a band, the smallest below it: cut between the two
    Hand pair(30, 20);
    pair.band(20, 22);
    pair.part(0, 0, 8, 0, 8, 30);
    pair.part(1, 0, 19, 9, 19, 100);
    pair.part(2, 23, 29, 6, 10, 12);
    pair.orderParts();
    Found c = check(pair);
    EXPECT_EQ(c.answer, 1);
    EXPECT_EQ(c.cut, 1);
    EXPECT_EQ(c.count, 0);
    EXPECT_EQ(pair->defect_mark, 2);
    EXPECT_EQ(std::vector<int>(c.line, c.line + 4), (std::vector<int>{8, 0, 9, 0}));
    // the right part not reaching the right edge: no cut there
    pair->black_parts->parts[1].right_col = 15;
    pair->defect_mark = 0;
    EXPECT_EQ(check(pair).cut, 0);

    // specks at the foot: each is a noise part; the array keeps to its size
    Hand specks(30, 20);
    specks.part(0, 0, 24, 2, 17, 200);
    specks.part(1, 27, 28, 3, 4, 2);
    specks.part(2, 27, 27, 12, 12, 1);
    specks.orderParts();
    Found s = check(specks, 1);
    EXPECT_EQ(s.answer, 1);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.noise[0], 1);
    EXPECT_EQ(s.noise[1], -1) << "nothing past the caller's capacity";
    EXPECT_EQ(specks->defect_mark, 4);

    // one part: nothing to judge (the empty slots would name a part that is
    // not there); 0, the note left as it was
    Hand clean(30, 20);
    clean.part(0, 0, 29, 0, 19, 400);
    clean.orderParts();
    clean->defect_mark = 1;
    Found n = check(clean);
    EXPECT_EQ(n.answer, 0);
    EXPECT_EQ(clean->defect_mark, 1);
    // null out-arguments are allowed
    EXPECT_EQ(FRE_broken_noise_check(clean.get(), nullptr, nullptr, nullptr, nullptr, 0), 0);
}
