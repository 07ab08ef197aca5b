#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CharSizeStat.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// The peak of a histogram is the first bin of the largest smoothed count
// (weights 1 2 2 2 1). A lone spike at bin i smooths into three equal bins
// i - 1, i, i + 1, so the first of them, i - 1, is the peak: perfectly regular
// test lines therefore report one unit (of scale pixels) below their size.

namespace {

using KernelCharSize = kerneltest::PoolsTest;

struct LikeCase {
    int type, w, h, minSize, expected;
};

class KernelLikeChinese : public ::testing::TestWithParam<LikeCase> {};

TEST_P(KernelLikeChinese, ShapeOrType)
{
    const LikeCase& c = GetParam();
    OCR_CHAR ch{};
    ch.nType = c.type;
    ch.coord = OCR_COORDINATE{100, 50, 100 + c.w - 1, 50 + c.h - 1};
    EXPECT_EQ(like_chinese_char(&ch, c.minSize), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, KernelLikeChinese,
                         ::testing::Values(LikeCase{0, 30, 16, 10, 0},  // ratio 53
                                           LikeCase{0, 30, 40, 10, 1},  // ratio 133
                                           LikeCase{0, 30, 52, 10, 1},  // ratio 173
                                           LikeCase{0, 30, 53, 10, 0},  // ratio 176
                                           LikeCase{0, 8, 8, 10, 0},    // both below the minimum
                                           LikeCase{0, 8, 12, 10, 1},   // height reaches it
                                           LikeCase{1, 30, 3, 10, 1},   // ideograph by type
                                           LikeCase{11, 30, 3, 10, 1},
                                           LikeCase{0, 0, 40, 10, 0})); // no width

TEST(KernelCharSizeHistogram, PeakConfidenceAndWeakPeaks)
{
    std::array<int32_t, 200> h{};
    int value = -1, confidence = -9;
    EXPECT_EQ(get_average_from_histogram(h.data(), &value, &confidence, 'W'), -2);
    EXPECT_EQ(value, 0); // an empty histogram's peak is bin 0
    EXPECT_EQ(confidence, -1);

    h[50] = 1;
    h[53] = 1; // smoothed peak 3 at bin 51
    EXPECT_EQ(get_average_from_histogram(h.data(), &value, &confidence, 'W'), -2);
    EXPECT_EQ(value, 51);
    h[50] = 2;
    EXPECT_EQ(get_average_from_histogram(h.data(), &value, &confidence, 'W'), 1);
    EXPECT_EQ(value, 51); // s[51] = 2 * 2 + 1 = 5 beats s[50] = s[52] = 4

    h = {};
    h[100] = 5;
    EXPECT_EQ(get_average_from_histogram(h.data(), &value, &confidence, 'P'), 1);
    EXPECT_EQ(value, 100); // lone spike: bins 99..101 tie, the spike's own bin wins
    h[101] = 1;
    get_average_from_histogram(h.data(), &value, &confidence, 'P');
    EXPECT_EQ(value, 100);
    h[101] = 0;
    EXPECT_EQ(confidence, 1);
    h[20] = 5; // two equal peaks: the first wins, half of the mass each
    EXPECT_EQ(get_average_from_histogram(h.data(), &value, &confidence, 'P'), 1);
    EXPECT_EQ(value, 20);
    EXPECT_EQ(confidence, -1);
    h[20] = 9; // 72 of 112: 64 %
    get_average_from_histogram(h.data(), &value, &confidence, 'P');
    EXPECT_EQ(confidence, 0);

    h = {};
    h[199] = 3; // reflected at the top end
    get_average_from_histogram(h.data(), &value, &confidence, 'P');
    EXPECT_EQ(value, 199);
}

TEST(KernelCharSizeHistogram, VoteWeights)
{
    const int values[] = {9, 10, 16, 17, 22, 23, 29, 30, 39, 40};
    const int weights[] = {1, 2, 2, 3, 3, 4, 4, 2, 2, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(AccumulateValue(values[i], 20), weights[i]) << values[i];
}

class KernelCharSizeLines : public KernelCharSize {
protected:
    OCR_SUBBLOCK* subblock(int ref, int kind = OCR_DIR_HORIZONTAL)
    {
        OCR_SUBBLOCK* s = subblock_alloc();
        s->nCharSize = ref;
        s->nKind = kind;
        return s;
    }
    // A line of n characters side by side (horizontal) or stacked (vertical).
    OCR_LINE* row(int n, int w, int h, int pitch, int type, int y = 0, bool vertical = false)
    {
        OCR_LINE* l = makeLine({});
        OCR_CHAR* tail = nullptr;
        for (int i = 0; i < n; ++i) {
            OCR_CHAR* c = vertical ? makeChar(0, y + i * pitch, w - 1, y + i * pitch + h - 1, 100 + i)
                                   : makeChar(i * pitch, y, i * pitch + w - 1, y + h - 1, 100 + i);
            c->nType = type;
            (tail ? tail->lpNext : l->lpChar) = c;
            tail = c;
        }
        return l;
    }
};

TEST_F(KernelCharSizeLines, RegularIdeographs)
{
    OCR_SUBBLOCK* s = subblock(40);
    s->lpLine = row(10, 40, 40, 45, 1);
    s->lpLine->lpNext = row(10, 40, 38, 45, 1, 60);
    AVG_PARA avg{};
    EXPECT_EQ(get_parameter_of_subblock(s, &avg, 1), -2); // no symbols: weak right-gap peak
    EXPECT_EQ(avg.avg_width, 40);  // lone spike at 40, answered as 40
    EXPECT_EQ(avg.avg_height, 39); // 38 and 40 equally often
    EXPECT_EQ(avg.avg_pitch, 45);  // lone spike at 45
    EXPECT_EQ(avg.width_conf, 1);
    EXPECT_EQ(avg.avg_gap, 6);     // lone spike at 6
    EXPECT_EQ(avg.direction, OCR_DIR_HORIZONTAL);
    EXPECT_EQ(avg.line_size, 39);
    EXPECT_EQ(avg.valid, 1);
    EXPECT_EQ(avg.line_flag, 0);
    subblock_free(s);
}

TEST_F(KernelCharSizeLines, VerticalTextMeasuresAlongColumns)
{
    OCR_SUBBLOCK* s = subblock(40, OCR_DIR_VERTICAL);
    s->lpLine = row(8, 36, 40, 48, 1, 0, true);
    AVG_PARA avg{};
    get_parameter_of_subblock(s, &avg, 2);
    EXPECT_EQ(avg.avg_width, 36);
    EXPECT_EQ(avg.avg_height, 40);
    EXPECT_EQ(avg.avg_pitch, 48);
    EXPECT_EQ(avg.avg_gap, 9);
    EXPECT_EQ(avg.line_size, 36);
    EXPECT_EQ(avg.direction, OCR_DIR_VERTICAL);
    subblock_free(s);
}

TEST_F(KernelCharSizeLines, LargePrintIsCountedInUnitsOfThree)
{
    // Reference 128: scale 3, so 61-pixel characters vote in bin 20 and the
    // peak comes out as 60 pixels.
    OCR_SUBBLOCK* big = subblock(128);
    big->lpLine = row(6, 61, 61, 70, 1);
    AVG_PARA avg{};
    get_average_chinese_size_of_subblock(big, &avg, 2);
    EXPECT_EQ(avg.avg_width, 60);
    EXPECT_EQ(avg.avg_height, 60);
    EXPECT_EQ(avg.avg_pitch, 69); // 70 / 3 = 23
    EXPECT_EQ(get_kanji_height_of_subblock(big, 1), 60);

    // Reference 40: scale 1, pixel bins.
    OCR_SUBBLOCK* small = subblock(40);
    small->lpLine = row(6, 61, 61, 70, 1);
    get_average_chinese_size_of_subblock(small, &avg, 2);
    EXPECT_EQ(avg.avg_width, 61);
    EXPECT_EQ(get_kanji_width_of_subblock(small, 1), 61);
    subblock_free(big);
    subblock_free(small);
}

TEST_F(KernelCharSizeLines, KanjiSizeCountsOnlyRecognisedIdeographs)
{
    OCR_SUBBLOCK* s = subblock(40);
    s->lpLine = row(5, 30, 30, 40, 2); // not ideographs
    EXPECT_EQ(get_kanji_height_of_subblock(s, 1), 0);
    EXPECT_EQ(get_kanji_width_of_subblock(s, 1), 0);
    // Shift_JIS kana (indexes below 281) do not count either.
    OCR_LINE* kana = row(5, 20, 20, 30, 1, 50);
    for (OCR_CHAR* c = kana->lpChar; c; c = c->lpNext)
        c->Code[0] = IndexPatch(2, 150);
    s->lpLine->lpNext = kana;
    EXPECT_EQ(get_kanji_height_of_subblock(s, 2), 0);
    EXPECT_EQ(get_kanji_height_of_subblock(s, 1), 20);
    EXPECT_EQ(get_kanji_height_of_subblock(nullptr, 1), 0);
    subblock_free(s);
}

TEST_F(KernelCharSizeLines, SplitIdeographsAreRecheckedAsPairs)
{
    OCR_SUBBLOCK* s = subblock(40);
    OCR_LINE* l = makeLine({});
    OCR_CHAR* tail = nullptr;
    auto add = [&](int left, int w) {
        OCR_CHAR* c = makeChar(left, 0, left + w - 1, 39, 100);
        c->nType = 1;
        (tail ? tail->lpNext : l->lpChar) = c;
        tail = c;
    };
    for (int k = 0; k < 6; ++k) {
        add(44 * k, 18);
        add(44 * k + 19, 18);
    }
    add(44 * 6, 40);
    s->lpLine = l;
    AVG_PARA avg{};
    get_average_chinese_size_of_subblock(s, &avg, 2); // no recheck
    EXPECT_EQ(avg.avg_width, 18);                     // the halves (18)
    get_average_chinese_size_of_subblock(s, &avg, 1);
    EXPECT_EQ(avg.avg_width, 37); // merged pairs (37)
    EXPECT_EQ(avg.avg_height, 40);
    subblock_free(s);
}

TEST_F(KernelCharSizeLines, GapsAroundSymbols)
{
    OCR_SUBBLOCK* s = subblock(40);
    OCR_LINE* l = row(4, 40, 40, 44, 1);
    // A symbol (type 2) after the last ideograph, 3 pixels away, then another ideograph 7 pixels on.
    OCR_CHAR* last = l->lpChar->lpNext->lpNext->lpNext;
    OCR_CHAR* sym = makeChar(last->coord.right + 4, 30, last->coord.right + 9, 39, -',');
    sym->nType = 2;
    OCR_CHAR* after = makeChar(sym->coord.right + 8, 0, sym->coord.right + 47, 39, 200);
    after->nType = 1;
    last->lpNext = sym;
    sym->lpNext = after;
    s->lpLine = l;
    AVG_PARA avg{};
    get_average_gap_of_subblock(s, &avg, 1);
    EXPECT_EQ(avg.avg_gap, 5);           // gaps of 5
    EXPECT_EQ(avg.gap_before_symbol, 4); // 4
    EXPECT_EQ(avg.gap_after_symbol, 8);  // 8
    subblock_free(s);
}

} // namespace
