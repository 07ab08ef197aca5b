// Character shape tests on drawn pages and expanded images.
#include "libs/glyphon/Kernel/classify/ShapeTests.h"

#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace {

using Ink = std::function<bool(int, int)>;

// Gives each test a fresh 200 x 120 page to draw on, and characters whose component counts match
// the ink. Shapes drawn in one test stay on the page together, so their boxes must not overlap.
class ShapeTests : public kerneltest::PoolsTest {
protected:
    // Bound to its bank once the bank is open.
    std::optional<kerneltest::BinaryPage> bound;
    OCR_PAGE_IMAGE* image() { return &bound->image; }
    void SetUp() override
    {
        // The base class has to run first, because the page is bound to the bank it opens.
        PoolsTest::SetUp();
        bound.emplace(200, 120);
    }

    // Draws ink over the page box and gives a one-component character whose
    // run and pixel counts are those of the drawing.
    OCR_CHAR* draw(int left, int top, int W, int H, const Ink& ink)
    {
        int pixels = 0, runs = 0;
        for (int y = 0; y < H; ++y) {
            bool before = false;
            for (int x = 0; x < W; ++x) {
                const bool b = ink(x, y);
                if (b) {
                    bound->set(left + x, top + y);
                    ++pixels;
                }
                // Adds one where ink starts after white. The flag before is reset for each row, so
                // a stroke that touches both page box sides still counts as one run per row; a
                // solid bar 30 rows tall has 30 runs.
                runs += b && !before;
                before = b;
            }
        }
        // Right and bottom are inclusive, so a width of 10 at left 10 ends at column 19.
        OCR_CHAR* ch = makeChar(left, top, left + W - 1, top + H - 1);
        ch->lpCpnt = makeCpnt(left, top, left + W - 1, top + H - 1);
        ch->lpCpnt->nPixel = pixels;
        ch->lpCpnt->nRun = runs;
        return ch;
    }
};

// slash is the answer expected from both the character test and the component test.
struct Shape {
    const char* name;
    int W, H;
    Ink ink;
    int slash;
};

TEST_F(ShapeTests, SlashAmongUprightStrokes)
{
    // The slash runs from column 9 in row 0 to column 0 in row 29, and the backslash is its mirror
    // image. The others are upright strokes with feet, flags or bars that must not pass for a
    // slant.
    const Shape shapes[] = {
        {"slash", 10, 30, [](int x, int y) { return std::abs(x - (9 - (y * 9) / 29)) <= 1; }, 1},
        {"backslash", 10, 30, [](int x, int y) { return std::abs(x - (y * 9) / 29) <= 1; }, 0},
        {"bar", 3, 30, [](int, int) { return true; }, 0},
        {"l with a foot", 6, 30, [](int x, int y) { return (x >= 1 && x <= 2) || (y >= 28 && x >= 1); }, 0},
        {"one with a flag", 8, 30, [](int x, int y) { return (x >= 4 && x <= 5) || (y < 8 && x == 3 - y / 3 + 1); }, 0},
        {"capital I", 8, 30, [](int x, int y) { return (x >= 3 && x <= 4) || y < 2 || y > 27; }, 0},
        {"slash three pixels wide is too small", 3, 30, [](int x, int y) { return x == 2 - (y * 2) / 29; }, 0},
    };
    // Starting at 10 keeps the first shape off the page edge, where the test gives 0 whatever the
    // shape. Six white columns separate the shapes; the last one covers columns 91 to 93.
    int left = 10;
    for (const Shape& s : shapes) {
        OCR_CHAR* ch = draw(left, 20, s.W, s.H, s.ink);
        EXPECT_EQ(BeSlashCharacter(image(), ch), s.slash) << s.name;
        EXPECT_EQ(BeSlashComponent(image(), ch->lpCpnt), s.slash) << s.name;
        left += s.W + 6;
    }
}

TEST_F(ShapeTests, SlashAtThePageEdgeOrInTwoPiecesIsNotTested)
{
    const Ink slash = [](int x, int y) { return std::abs(x - (9 - (y * 9) / 29)) <= 1; };
    OCR_CHAR* edge = draw(0, 10, 10, 30, slash);
    EXPECT_EQ(BeSlashCharacter(image(), edge), 0);
    EXPECT_EQ(BeSlashComponent(image(), edge->lpCpnt), 0);

    OCR_CHAR* two = draw(40, 10, 10, 30, slash);
    // The same character passes here as a single piece, so the 0 after linking a second component
    // can only come from that component.
    EXPECT_EQ(BeSlashCharacter(image(), two), 1);
    two->lpCpnt->lpNext = makeCpnt(40, 10, 41, 11);
    EXPECT_EQ(BeSlashCharacter(image(), two), 0);
}

TEST_F(ShapeTests, RingAgainstTicks)
{
    // ran is the expected return value, and circle is compared only when it is 1. The three pixel
    // wide mark is refused before any decision.
    struct Mark {
        const char* name;
        int W, H;
        Ink ink;
        int ran, circle;
    } marks[] = {
        {"ring", 11, 11, [](int x, int y) { const int d = (x - 5) * (x - 5) + (y - 5) * (y - 5); return d <= 30 && d >= 12; }, 1, 1},
        {"open ring", 11, 11,
         [](int x, int y) { const int d = (x - 5) * (x - 5) + (y - 5) * (y - 5); return d <= 30 && d >= 12 && !(y == 5 && x > 7); }, 1, 1},
        {"two ticks", 11, 11, [](int x, int y) { return y < 8 && (std::abs(x - (2 + y / 3)) <= 0 || std::abs(x - (7 + y / 3)) <= 0); }, 1, 0},
        {"three pixels wide", 3, 11, [](int, int) { return true; }, 0, 0},
    };
    int left = 10;
    for (const Mark& m : marks) {
        OCR_CHAR* ch = draw(left, 30, m.W, m.H, m.ink);
        // Reset to -1 for each mark, so a result that was never written fails the comparison.
        int isCircle = -1, isSure = -1;
        EXPECT_EQ(distinguish_circle_from_quote(image(), &ch->ori_coord, &isCircle, &isSure), m.ran) << m.name;
        if (m.ran) {
            EXPECT_EQ(isCircle, m.circle) << m.name;
        }
        left += m.W + 6;
    }
    // On the page's last row the deeper rectangle leaves the page.
    OCR_CHAR* low = draw(150, 120 - 11, 11, 11, marks[0].ink);
    int isCircle = -1, isSure = -1;
    EXPECT_EQ(distinguish_circle_from_quote(image(), &low->ori_coord, &isCircle, &isSure), 0);
}

TEST(ShapeToolbox, FillsCoverTheWholeAreaWithoutRecursion)
{
    std::vector<uint8_t> image(RECOG_MAP_BYTES, 1);
    // The fill clears what it counts, which is why the same start gives 0 the second time.
    EXPECT_EQ(get_local_area(image.data(), 100, 100), RECOG_MAP_BYTES);
    EXPECT_EQ(get_local_area(image.data(), 100, 100), 0);

    // A diagonal joins pixels only 8 ways.
    std::vector<uint8_t> diag(RECOG_MAP_BYTES, 0);
    for (int i = 0; i < 200; ++i)
        diag[i * RECOG_MAP_STRIDE + i] = 1;
    // Joining 4 ways finds only the start pixel and clears it. That leaves 199 of the 200 diagonal
    // pixels for the 8-way fill, which starts from the other end.
    EXPECT_EQ(get_local_area(diag.data(), 0, 0), 1);
    // The 8-way fill reports through this global, so it has to be zeroed before the call.
    NumberOfConnectivePixel = 0;
    mark_8_connective_pixel(diag.data(), 199, 199);
    EXPECT_EQ(NumberOfConnectivePixel, 199);
    // Row -1 lies outside the map and must count as empty instead of being read.
    EXPECT_EQ(get_local_area(diag.data(), -1, 300), 0);
}

TEST(ShapeToolbox, NoiseFromTheLeftNeighbourIsRemoved)
{
    std::vector<uint8_t> image(RECOG_MAP_BYTES, 0);
    // Addressed as row, column, the reverse of the x, y order used by the drawings.
    auto px = [&](int r, int c) -> uint8_t& { return image[r * RECOG_MAP_STRIDE + c]; };
    px(2, 0) = px(2, 1) = 1; // touches column L
    px(4, 3) = 1;            // the character
    int L = 0, T = 0, R = 5, B = 6;
    // The noise goes, L moves in by one column, and the rest shifts down one row with T following:
    // the character pixel goes from (4, 3) to (5, 3). Had the noise been moved too, (2, 1) would
    // now be set at (3, 1).
    remove_noise_around_image(image.data(), &L, &T, &R, &B);
    EXPECT_EQ(L, 1);
    EXPECT_EQ(T, 1);
    EXPECT_EQ(px(3, 1), 0);
    EXPECT_EQ(px(5, 3), 1);
    EXPECT_EQ(px(4, 3), 0);
    // The area's last row has no row after it: moving stays inside the buffer.
    int l = 0, t = 190, r = 5, b = 199;
    remove_noise_around_image(image.data(), &l, &t, &r, &b);
    EXPECT_EQ(t, 191);
}

TEST(ShapeToolbox, HoleByMask)
{
    std::vector<uint8_t> ring(RECOG_MAP_BYTES, 0);
    // An open square ring over the box 0..10: the gap on the right lets the
    // inside leak out, and the octagonal mask closes it again.
    for (int i = 0; i <= 10; ++i) {
        ring[0 * RECOG_MAP_STRIDE + i] = ring[10 * RECOG_MAP_STRIDE + i] = 1;
        ring[i * RECOG_MAP_STRIDE + 0] = 1;
        if (i < 4 || i > 6)
            ring[i * RECOG_MAP_STRIDE + 10] = 1;
    }
    // The second case needs the ring as drawn, so the first call gets its own buffer.
    std::vector<uint8_t> copy = ring;
    EXPECT_GT(get_area_of_hole_by_mask(copy.data(), 0, 0, 10, 10), 0);
    // Row 5, column 6 is right beside the centre (5, 5) of the box, and ink there makes the hole
    // area 0.
    ring[5 * RECOG_MAP_STRIDE + 6] = 1; // a stroke beside the centre
    EXPECT_EQ(get_area_of_hole_by_mask(ring.data(), 0, 0, 10, 10), 0);
}

TEST(ShapeToolbox, CheckPointsOfABow)
{
    //                 0  1  2  3  4  5  6  7  8  9
    const int bow[] = {6, 5, 3, 2, 1, 1, 2, 3, 5, 6};
    const int far[] = {0, 1, 3, 4, 5, 5, 4, 3, 1, 0};
    int p[5] = {};
    ASSERT_EQ(GetCheckPoints(bow, far, 0, 9, p), 1);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[2], 4);
    EXPECT_EQ(p[4], 9);
    // The minimum near one end is not a bow.
    const int edge[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9};
    EXPECT_EQ(GetCheckPoints(edge, far, 0, 9, p), 0);
    // A single row stays on the profile.
    const int one[] = {3};
    // With first and last row both 0 there is nothing between the ends, so all five points must
    // fall on index 0 and not past the one-element arrays.
    ASSERT_EQ(GetCheckPoints(one, one, 0, 0, p), 1);
    for (int i : p)
        EXPECT_EQ(i, 0);
}

TEST_F(ShapeTests, ColonOfTwoEqualDots)
{
    OCR_CHAR* ch = makeChar(10, 10, 15, 29);
    // Two dots of 6 x 6 pixels with eight empty rows between them. The page pointer is null in
    // these calls, so the decision rests on the components' boxes.
    seg_component* upper = makeCpnt(10, 10, 15, 15);
    seg_component* lower = makeCpnt(10, 24, 15, 29);
    ch->lpCpnt = lower;
    lower->lpNext = upper; // order of the list does not matter
    EXPECT_EQ(BeColonCharacter(nullptr, ch), 1);
    // Moves the top edge from 24 to 18, making the lower part 12 rows tall against 6.
    lower->y1 = 18; // a lower part much taller
    EXPECT_EQ(BeColonCharacter(nullptr, ch), 0);
    upper->lpNext = nullptr;
    // Cuts the list to its first component, and a single part is not a colon.
    lower->lpNext = nullptr;
    EXPECT_EQ(BeColonCharacter(nullptr, ch), 0);
}

} // namespace
