/*
 * Checks the geometry helpers on hand-made boxes whose sizes can be worked out on paper.
 * Characters are linked through lpNext into a line and the line into a sub-block; the functions
 * reach neighbours through these links or through a POSTLIST cursor. The links are bare pointers
 * to locals, so a test that relinks or marks a box changes what its later calls see.
 */
#include "libs/glyphon/Kernel/Post/PostGeo.h"
#include "libs/glyphon/Kernel/Post/PostIs.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Both coordinate sets get the same box, so a result does not depend on which of them a function
// reads.
OCR_CHAR box(int left, int top, int right, int bottom, int type = 1)
{
    OCR_CHAR ch{};
    ch.coord = ch.ori_coord = OCR_COORDINATE{left, top, right, bottom};
    ch.nType = type;
    ch.nCandidate = 1;
    return ch;
}

TEST(PostGeometry, HistogramsAndReferenceSizes)
{
    int32_t h[GEO_HISTOGRAM_BINS] = {};
    EXPECT_EQ(GEO_get_average_from_histogram(h), 1); // empty: 1, not 0
    h[40] = 3;
    h[41] = 3;
    h[42] = 1;
    // The weighted mean is 285 / 7, about 40.7, so a result truncated to 40 would fail.
    EXPECT_EQ(GEO_get_average_from_histogram(h), 41);

    // Three ideographs 30 wide with gaps of 6, a symbol, and one 250 wide
    // that counts nowhere.
    std::deque<OCR_CHAR> chars = {box(0, 0, 29, 39), box(35, 0, 64, 39), box(70, 0, 99, 39), box(102, 0, 109, 9, 2),
                                  box(112, 0, 361, 39)};
    for (size_t i = 0; i + 1 < chars.size(); ++i)
        chars[i].lpNext = &chars[i + 1];
    OCR_LINE line{};
    line.lpChar = &chars[0];
    OCR_SUBBLOCK sb{};
    sb.nKind = 'h';
    sb.lpLine = &line;
    int32_t size[GEO_REFERENCE_SIZE] = {};
    GEO_get_parameter_of_subblock(&sb, size);
    // Sizes count both edge pixels, 29 - 0 + 1 = 30, while the gap below is the plain difference
    // 35 - 29 = 6.
    EXPECT_EQ(size[0], 30);
    EXPECT_EQ(size[1], 40);
    EXPECT_EQ(size[2], 6);
    EXPECT_EQ(size[3], 3);
    EXPECT_EQ(size[4], 3);
}

TEST(PostGeometry, SizesAndRatioTests)
{
    OCR_CHAR a = box(0, 0, 20, 30), b = box(25, 0, 45, 30), c = box(20, 0, 50, 10);
    a.lpNext = &b;
    OCR_LINE line{};
    line.nDirection = 'h';
    line.lpChar = &a;
    POSTLIST cursor{};
    cursor.line = &line;
    cursor.ch = &a;
    int32_t w = -1, h = -1;
    ASSERT_EQ(GEO_GetOuterSize(&cursor, &w, &h), 1);
    // The outer width runs from this left edge to the next one, 25 - 0, so it takes in the gap of
    // 5; the box itself is 20 wide.
    EXPECT_EQ(w, 25);
    EXPECT_EQ(h, 30);
    cursor.ch = &b;
    EXPECT_EQ(GEO_GetOuterSize(&cursor, &w, &h), 0); // last of its line
    b.lpNext = &c;
    EXPECT_EQ(GEO_GetOuterSize(&cursor, &w, &h), 0); // the next one overlaps
    // c must be unlinked again: it reaches to 50 and would widen the line rectangle checked below,
    // which has to end at 45.
    b.lpNext = nullptr;

    // gapLeft is the left edge of the second box. The first ends at 20, so 30 and 22 give gaps of
    // 10 and 2, on either side of the reference gap of 9.
    struct Tall {
        int gapLeft;
        int refHeight;
        int unionHeight;
        int32_t fits;
    } const talls[] = {
        {30, 40, 36, 1}, // wide gap: 40 x 0.9 truncates to 36
        {30, 40, 35, 0},
        {22, 40, 30, 1}, // close: 40 x 0.75 = 30
        {22, 40, 29, 0},
    };
    for (const Tall& t : talls) {
        SCOPED_TRACE(t.unionHeight);
        const OCR_CHAR first = box(0, 0, 20, t.unionHeight), second = box(t.gapLeft, 0, t.gapLeft + 20, t.unionHeight);
        const int32_t size[GEO_REFERENCE_SIZE] = {40, t.refHeight, 9, 0, 0};
        EXPECT_EQ(GEO_fit_in_tall(&first, &second, nullptr, size, 'h'), t.fits);
    }
    // Pieces that fill less than half of their box never fit.
    const OCR_CHAR thinA = box(0, 0, 2, 40), thinB = box(30, 0, 32, 40);
    // Each piece covers 2 x 40 of a union of 32 x 40, together one eighth of it.
    const int32_t ref[GEO_REFERENCE_SIZE] = {40, 40, 9, 0, 0};
    EXPECT_EQ(GEO_fit_in_tall(&thinA, &thinB, nullptr, ref, 'h'), 0);
    EXPECT_EQ(GEO_fits_in_size(&a, 0.5, 0.6, ref, 'h'), 1); // 20 within 20..24
    EXPECT_EQ(GEO_fits_in_size(&a, 0.6, 0.9, ref, 'h'), 0);
    EXPECT_EQ(GEO_fit_in_size(&b, &a, 1.0, 1.2, ref, 'h'), 1); // 45 within 40..48
    EXPECT_EQ(GEO_fit_in_size(nullptr, &a, 1.0, 1.2, ref, 'h'), 0);

    OCR_RECT r{};
    EXPECT_EQ(CalcLineRectOcrChar(&a, &r), 1);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 45);
    a.fixed_mark = 1;
    EXPECT_EQ(CalcLineRectOneOcrChar(&a, &r), 0);
    // The rectangle is reset before the character is skipped, so after a 0 it holds the start
    // value and not the earlier result.
    EXPECT_EQ(r.left, 10000);
}

TEST(PostGeometry, Averages)
{
    OCR_CHAR a = box(0, 0, 20, 30), b = box(25, 0, 35, 10);
    a.lpNext = &b;
    OCR_LINE line{};
    line.lpChar = &a;
    OCR_SUBBLOCK sb{};
    sb.nKind = 'h';
    sb.lpLine = &line;
    OCR_BLOCK block{};
    block.lpSubBlock = &sb;
    POSTLIST cursor{};
    InitPostList(&cursor, &block);
    double w = -1, h = -1;
    auto all = [](const POSTLIST*) -> int32_t { return 1; };
    auto none = [](const POSTLIST*) -> int32_t { return 0; };
    ASSERT_EQ(GEO_GetAverageSize(&cursor, all, GEO_GetInnerSize, &w, &h), 1);
    EXPECT_EQ(w, 15); // (20 + 10) / 2
    EXPECT_EQ(h, 20);
    w = h = -1;
    EXPECT_EQ(GEO_GetAverageSize(&cursor, none, GEO_GetInnerSize, &w, &h), 0);
    EXPECT_EQ(GEO_GetAverageProperSize(&cursor, none, [](double, double, const POSTLIST*) -> int32_t { return 1; },
                                       GEO_GetInnerSize, &w, &h),
              1);
    // Here a return of 1 does not mean that an average was written: with no character chosen, w
    // keeps its -1.
    EXPECT_EQ(w, -1);
    // Only characters at least as wide as the average.
    ASSERT_EQ(GEO_GetAverageProperSize(&cursor, all,
                                       [](double rw, double, const POSTLIST*) -> int32_t { return rw >= 1.0; },
                                       GEO_GetInnerSize, &w, &h),
              1);
    // The plain average width is 15, so the ratios are 20 / 15 = 1.33 and 10 / 15 = 0.67, and just
    // the first box remains.
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 30);
}

} // namespace
