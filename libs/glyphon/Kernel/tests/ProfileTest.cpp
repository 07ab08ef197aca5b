/*
 * Checks the kernel's black-pixel counts for 1-bit images and the cut positions derived from them.
 * Most tests draw known rectangles of ink on a small page, run binimg_profile over part of it and
 * compare the reported cuts with positions worked out by hand. The fixture owns one result record
 * that successive calls share, so each answer is copied out before the next call can overwrite it.
 * The counting routines are held against a plain pixel-by-pixel count, and the last test demands
 * that moving the content by less than a byte moves the cuts and changes nothing else.
 */
#include "libs/glyphon/Kernel/Profile.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using kerneltest::BinaryPage;

class KernelProfile : public ::testing::Test {
protected:
    void SetUp() override { mem_init_bank(); }
    // The result arrays are released with std::free, so they belong to the test and not to a
    // memory bank. They start as null, which std::free accepts if a test never received any.
    void TearDown() override
    {
        std::free(result.lpPos);
        std::free(result.lpKind);
        mem_close_bank();
    }
    struct Cuts {
        int ret;
        int count;
        std::vector<int> pos, kind;
    };
    Cuts run(const BinaryPage& page, OCR_COORDINATE r, int direction, int method, int param)
    {
        // A rejected call leaves the result as it was. With the count cleared first it reads as no
        // cuts, not as the cuts of the call before.
        result.count = 0;
        Cuts c;
        c.ret = binimg_profile(&page.image, &r, direction, method, &result, param, 0);
        c.count = result.count;
        for (int i = 0; i < result.count; ++i) {
            c.pos.push_back(result.lpPos[i]);
            // After a plain profile c.kind stays empty, so a test must not index it.
            if (method != OCR_PROFILE_PLAIN)
                c.kind.push_back(result.lpKind[i]);
        }
        return c;
    }
    OCR_PROFILE_RESULT result{0, nullptr, nullptr};
};

bool pixel(const std::vector<uint8_t>& buf, int rowBytes, int x, int y)
{
    // The leftmost pixel is the top bit of its byte: x = 10 lies in byte 1 under the mask 0x80 >>
    // 2 = 0x20.
    return buf[static_cast<size_t>(y) * rowBytes + x / 8] & (0x80 >> (x % 8));
}

TEST(KernelProfileData, WordAndTableCountsEqualPixelByPixelCounts)
{
    std::mt19937 rng(7);
    struct Shape {
        int rowBytes, rows;
    };
    // The shapes cover a single byte, row lengths that are no multiple of four (13 leaves one byte
    // after three 32-bit words) and heights on both sides of 255.
    for (Shape s : {Shape{1, 1}, Shape{13, 300}, Shape{16, 600}, Shape{3, 2}, Shape{40, 255}}) {
        std::vector<uint8_t> buf(static_cast<size_t>(s.rowBytes) * s.rows);
        // ANDing two draws leaves each bit set about one time in four. The fixed seed gives the
        // same buffers on every run.
        for (auto& b : buf)
            b = static_cast<uint8_t>(rng() & rng()); // some density variety
        std::vector<int32_t> cols(s.rowBytes * 8), rows(s.rows), aux(s.rows);
        GetProfileDataVertically(buf.data(), s.rowBytes, s.rows, cols.data());
        GetProfileDataHorizontally(buf.data(), s.rowBytes, s.rows, rows.data());
        GetAuxProfileDataHorizontally(buf.data(), s.rowBytes, s.rows, aux.data());
        for (int x = 0; x < s.rowBytes * 8; ++x) {
            int n = 0;
            for (int y = 0; y < s.rows; ++y)
                n += pixel(buf, s.rowBytes, x, y);
            ASSERT_EQ(cols[x], n) << "column " << x;
        }
        for (int y = 0; y < s.rows; ++y) {
            int n = 0, a = 0;
            for (int x = 0; x < s.rowBytes * 8; ++x) {
                const bool p = pixel(buf, s.rowBytes, x, y);
                n += p;
                // The auxiliary count takes a black pixel only if the pixels above and below are
                // black too, and the rows beyond the buffer count as black. In a one-row buffer it
                // therefore equals the plain row count. Testing the edge first keeps pixel()
                // inside the buffer.
                const bool up = y == 0 || pixel(buf, s.rowBytes, x, y - 1);
                const bool down = y == s.rows - 1 || pixel(buf, s.rowBytes, x, y + 1);
                a += p && up && down;
            }
            ASSERT_EQ(rows[y], n) << "row " << y;
            ASSERT_EQ(aux[y], a) << "row " << y;
        }
    }
}

TEST_F(KernelProfile, TwoInkBlocksGiveOneCutInTheGap)
{
    BinaryPage page(64, 30);
    page.fill(12, 2, 20, 20);
    page.fill(30, 2, 40, 20);
    // Ink covers columns 12-20 and 30-40, so the gap is 21-29. The white margins 8-11 and 41-55
    // give no cut of their own, and the position is a page column, not an offset from the
    // rectangle's left edge 8.
    Cuts c = run(page, {8, 0, 55, 25}, OCR_DIR_VERTICAL, OCR_PROFILE_PLAIN, 20);
    EXPECT_EQ(c.ret, 1);
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(c.pos[0], 21); // first lowest position of the gap

    // The same along rows.
    BinaryPage rows(64, 60);
    rows.fill(10, 5, 50, 14);
    rows.fill(10, 30, 50, 44);
    // Ink in rows 5-14 and 30-44 leaves the gap 15-29, and its first row is the cut.
    c = run(rows, {0, 2, 63, 55}, OCR_DIR_HORIZONTAL, OCR_PROFILE_PLAIN, 20);
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(c.pos[0], 15);

    // Ink to the edge leaves the last run open: it does not count.
    BinaryPage open(64, 30);
    open.fill(12, 2, 20, 20);
    open.fill(30, 2, 55, 20);
    c = run(open, {8, 0, 55, 25}, OCR_DIR_VERTICAL, OCR_PROFILE_PLAIN, 20);
    EXPECT_EQ(c.count, 0);
}

TEST_F(KernelProfile, WhiteRectangleGivesNoCut)
{
    BinaryPage page(64, 30);
    result.count = 0;
    // A rectangle without ink is valid input: the call succeeds and reports nothing, since there
    // are no two runs to cut between.
    Cuts c = run(page, {0, 0, 60, 29}, OCR_DIR_VERTICAL, OCR_PROFILE_PLAIN, 20);
    EXPECT_EQ(c.ret, 1);
    EXPECT_EQ(c.count, 0);
}

TEST_F(KernelProfile, RejectedRectanglesLeaveTheResultAlone)
{
    BinaryPage page(64, 30);
    page.fill(0, 0, 63, 29);
    struct Case {
        OCR_COORDINATE r;
        int ret;
    };
    // Each case changes one limit. The page is 64 pixels by 30 rows, so the last valid column is
    // 63 and the last valid row 29.
    for (Case k : {Case{{10, 0, 18, 10}, 0},  // 8 pixels apart
                   Case{{10, 0, 19, 10}, 1},  // 9 is enough
                   Case{{-1, 0, 20, 10}, 0},  // left of the page
                   Case{{10, 0, 64, 10}, 0},  // last byte outside the row
                   Case{{10, -1, 20, 10}, 0}, // above the page
                   Case{{10, 5, 20, 30}, 0},  // below the last row
                   Case{{10, 9, 20, 8}, 0}})  // upside down
    {
        // The odd value 77 shows whether a refused call wrote to the result: it has to survive
        // whenever the return value is 0.
        result.count = 77;
        EXPECT_EQ(binimg_profile(&page.image, &k.r, OCR_DIR_VERTICAL, OCR_PROFILE_PLAIN, &result, 20, 0), k.ret)
            << k.r.left << "," << k.r.top << "," << k.r.right << "," << k.r.bottom;
        if (k.ret == 0) {
            EXPECT_EQ(result.count, 77);
        }
    }
    OCR_COORDINATE r{10, 0, 40, 10};
    EXPECT_EQ(binimg_profile(nullptr, &r, OCR_DIR_VERTICAL, 1, &result, 20, 0), 0);
    EXPECT_EQ(binimg_profile(&page.image, &r, OCR_DIR_VERTICAL, 1, nullptr, 20, 0), 0);
    result.count = 5;
    // An unknown method is not refused like a bad rectangle: the call returns 1 and sets the count
    // to 0.
    EXPECT_EQ(binimg_profile(&page.image, &r, OCR_DIR_VERTICAL, 9, &result, 20, 0), 1);
    EXPECT_EQ(result.count, 0);
}

TEST_F(KernelProfile, OptimumCutKindTellsCleanFromInk)
{
    BinaryPage page(64, 30);
    page.fill(9, 2, 27, 21);
    page.fill(34, 2, 54, 21);
    // Ink covers columns 9-27 and 34-54, so the white gap is 28-33 and the cut falls on its first
    // column.
    Cuts c = run(page, {8, 0, 55, 25}, OCR_DIR_VERTICAL, OCR_PROFILE_OPTIMUM, 50);
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(c.pos[0], 28);
    EXPECT_EQ(c.kind[0], OCR_CUT_CLEAN);

    page.fill(8, 10, 55, 10); // a thin stroke through the gap
    // The gap columns 28-33 now hold one black pixel each. The middle of 8-55 is 31.5, so 31 wins,
    // and the kind reports that the cut crosses ink.
    c = run(page, {8, 0, 55, 25}, OCR_DIR_VERTICAL, OCR_PROFILE_OPTIMUM, 50);
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(c.pos[0], 31); // the lightest place nearest the middle
    EXPECT_EQ(c.kind[0], OCR_CUT_THROUGH_INK);
}

TEST_F(KernelProfile, BackgroundPeaksFallInTheGap)
{
    BinaryPage page(96, 40);
    page.fill(10, 5, 38, 30);
    page.fill(50, 5, 80, 30);
    Cuts c = run(page, {8, 0, 87, 35}, OCR_DIR_VERTICAL, OCR_PROFILE_BACKGROUND, 20);
    EXPECT_EQ(c.ret, 1);
    // The number of peaks is left open. What must hold is that each lies inside the rectangle with
    // one of the three kinds, and that at least one falls in the gap 39-49.
    ASSERT_GE(c.count, 1);
    bool inGap = false;
    for (int i = 0; i < c.count; ++i) {
        EXPECT_TRUE(c.kind[i] == 16 || c.kind[i] == 24 || c.kind[i] == 32);
        EXPECT_GE(c.pos[i], 8);
        EXPECT_LE(c.pos[i], 87);
        if (c.pos[i] > 38 && c.pos[i] < 50) {
            inGap = true;
            EXPECT_EQ(c.kind[i], OCR_CUT_CLEAN);
        }
    }
    EXPECT_TRUE(inGap);
}

// Content shifted off a byte boundary gives the same cuts, shifted.
TEST_F(KernelProfile, UnalignedRectangleGivesShiftedEqualCuts)
{
    std::mt19937 rng(11);
    for (int shift = 1; shift < 8; ++shift) {
        BinaryPage a(128, 48, "BinaryImage");
        BinaryPage b(128, 48, "RawImage");
        // Blobs of varied height with ragged gaps.
        for (int k = 0; k < 6; ++k) {
            // The random values are drawn once and used for both pages, so b is an exact shifted
            // copy of a. The generator lives outside the shift loop, which gives each shift new
            // blobs.
            const int x = 20 + k * 14 + static_cast<int>(rng() % 3);
            const int w = 6 + static_cast<int>(rng() % 5);
            const int top = 4 + static_cast<int>(rng() % 6);
            const int bottom = 30 + static_cast<int>(rng() % 10);
            a.fill(x, top, x + w, bottom);
            b.fill(x + shift, top, x + w + shift, bottom);
        }
        // This stroke runs through the gaps between the blobs, so the optimum method has to weigh
        // columns that are not white.
        a.fill(16, 20, 110, 20);
        b.fill(16 + shift, 20, 110 + shift, 20);
        for (int dir : {OCR_DIR_VERTICAL, OCR_DIR_HORIZONTAL})
            for (int method : {OCR_PROFILE_PLAIN, OCR_PROFILE_BACKGROUND, OCR_PROFILE_OPTIMUM}) {
                // On page a the rectangle covers whole bytes, from 16 = 2 * 8 to 111 = 13 * 8 + 7.
                // On page b both of its ends fall inside a byte.
                Cuts ca = run(a, {16, 0, 111, 45}, dir, method, 20);
                Cuts cb = run(b, {16 + shift, 0, 111 + shift, 45}, dir, method, 20);
                ASSERT_EQ(ca.count, cb.count) << "shift " << shift << " dir " << dir << " method " << method;
                for (int i = 0; i < ca.count; ++i) {
                    // A sideways shift moves column cuts by the same amount and leaves row cuts
                    // where they were.
                    EXPECT_EQ(cb.pos[i], ca.pos[i] + (dir == OCR_DIR_VERTICAL ? shift : 0));
                    if (method != OCR_PROFILE_PLAIN) {
                        EXPECT_EQ(cb.kind[i], ca.kind[i]);
                    }
                }
            }
    }
}

} // namespace
