// Line font sizes on lines whose characters carry boxes and codes: the
// Part-free cases by hand and rendered 10-pt text from the kit's glyph boxes.
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/layout/Layout.h"

#include <cstdio>
#include <string>
#include <tuple>

namespace segtest {
namespace {

// Fixture around one sub-block of hand-built lines. Tests build lines with line(), chain them
// through add() and run the size functions on sblk, which stays null in tests that measure a loose
// line or only look up codes. Whatever hangs on sblk at the end belongs to the fixture and is
// released in TearDown.
class FontSizes : public WindowTest {
protected:
    void TearDown() override
    {
        freeWindows(sblk);
        WindowTest::TearDown();
    }
    // A line of characters given as (code, width, height), side by side.
    OCR_LINE* line(std::initializer_list<std::tuple<int, int, int>> chars, int presentHigh = 0, int type = 1)
    {
        OCR_LINE* l = line_alloc();
        l->nPresentHigh = presentHigh;
        l->nDirection = 'h';
        OCR_CHAR* tail = nullptr;
        int x = 0;
        for (auto [code, w, h] : chars) {
            OCR_CHAR* c = char_alloc();
            c->Code[0] = code;
            // A blank, code -32, gets type 9 whatever type the caller passed.
            c->nType = code == -32 ? 9 : type;
            // Boxes are inclusive: h = 20 gives top 80 and bottom 99, so bottom - top + 1 is the
            // height again. Consecutive boxes leave two blank pixels between them.
            c->coord = {x, 100 - h, x + w - 1, 99};
            x += w + 2;
            (tail ? tail->lpNext : l->lpChar) = c;
            tail = c;
        }
        // The right edge is at least 1, so a line without characters still has a box with a
        // positive area.
        l->coord = {0, 0, std::max(x, 1), 99};
        return l;
    }
    // Appends at the tail, so the expected sizes can be listed in the order of the add() calls.
    // The first call creates the sub-block with type 1; a test that wants another type sets it
    // afterwards.
    void add(OCR_LINE* l)
    {
        if (!sblk) {
            sblk = subblock_alloc();
            sblk->PageParam = p;
            set_attribute(OCR_ATTR_TYPE, sblk->attri, 1);
        }
        // Walking the links rather than the records makes the first line and later ones the same
        // case.
        OCR_LINE** link = &sblk->lpLine;
        while (*link)
            link = &(*link)->lpNext;
        *link = l;
    }
    // ASCII characters are stored as negated codes, 'A' as -65; positive codes stand for
    // ideographs.
    static std::tuple<int, int, int> ch(char c, int w, int h) { return {-static_cast<int>(c), w, h}; }
    OCR_SUBBLOCK* sblk = nullptr;
};

// The class picks the factor applied to a box height: class 1 doubles it, class 3 takes 3/2,
// classes 2 and 0 leave it as it is. The next test shows these factors in pixels.
TEST_F(FontSizes, SizeClasses)
{
    EXPECT_EQ(get_char_type(-'a'), 1);
    EXPECT_EQ(get_char_type(-'b'), 3);
    EXPECT_EQ(get_char_type(-'7'), 3);
    EXPECT_EQ(get_char_type(-'M'), 2);
    EXPECT_EQ(get_char_type(-'w'), 2);
    EXPECT_EQ(get_char_type(-'~'), 0);
    EXPECT_EQ(get_char_type(-'@'), 1);
    EXPECT_EQ(get_char_type(1234), 2);
    EXPECT_EQ(get_char_type(0), 0);
    // Codes past the table are not scaled (they read beyond it before).
    EXPECT_EQ(get_char_type(-128), 0);
    EXPECT_EQ(get_char_type(-32768), 0);
}

// Two kinds of line without a usable height differ: blanks alone fall back to the present height
// (17), while characters that all exceed the limit give 0 and not the present height of 30. In the
// small-marks case a plain mean would be (2*30 + 3*12) / 5 = 19, so the expected 30 shows that the
// three low boxes do not outvote the two tall ones.
TEST_F(FontSizes, PixelSizeOfOneLine)
{
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, int>> chars;
        int presentHigh;
        int limit;
        int expected;
    };
    const Case cases[] = {
        {"x-height letters double", {ch('a', 8, 10), ch('c', 8, 10), ch('e', 8, 10), ch('n', 8, 10), ch('o', 8, 10)}, 10, 100, 20},
        {"ascender letters x 3/2", {ch('b', 8, 14), ch('d', 8, 14), ch('f', 6, 14), ch('h', 8, 14), ch('k', 8, 14)}, 14, 100, 21},
        {"digits are class 3", {ch('1', 8, 14), ch('2', 8, 14), ch('3', 8, 14)}, 14, 100, 21},
        {"blanks only: the present height", {{-32, 10, 1}, {-32, 10, 1}}, 17, 100, 17},
        {"all past the limit: 0", {ch('A', 8, 60), ch('B', 8, 70)}, 30, 50, 0},
        {"a limit of 0 counts nothing in", {ch('A', 8, 60)}, 30, 0, 0},
        {"small marks vote less", {ch('A', 8, 30), ch('B', 8, 30), ch('M', 8, 12), ch('N', 8, 12), ch('O', 8, 12)}, 30, 100, 30},
        {"ideographs fill the body", {{1200, 40, 38}, {1201, 40, 40}, {1300, 38, 40}}, 40, 100, 40},
        {"below -127 not scaled", {{-200, 8, 25}, {-300, 8, 25}}, 25, 100, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // line() takes an initializer list, which a case's vector cannot become, so the characters
        // are chained by hand with the same box layout.
        OCR_LINE* l = line({}, c.presentHigh);
        OCR_CHAR* tail = nullptr;
        int x = 0;
        for (auto [code, w, h] : c.chars) {
            OCR_CHAR* k = char_alloc();
            k->Code[0] = code;
            k->nType = code == -32 ? 9 : 1;
            k->coord = {x, 100 - h, x + w - 1, 99};
            x += w + 2;
            (tail ? tail->lpNext : l->lpChar) = k;
            tail = k;
        }
        // The return value is 1 even where the size comes out as 0; the result is left in
        // nFontSize, in pixels.
        EXPECT_EQ(Cal_Line_Font_Size(l, c.limit), 1);
        EXPECT_EQ(l->nFontSize, c.expected);
        // This line was not handed to add(), so TearDown does not reach it.
        line_free(l);
    }
}

TEST_F(FontSizes, HalfPointsFromTheCommonSize)
{
    // Lines measuring 20, 24 and 40 px at 300 dpi: base 28, k 0.24.
    add(line({ch('A', 10, 20), ch('B', 10, 20)}));
    add(line({ch('A', 10, 24), ch('B', 10, 24)}));
    add(line({ch('A', 10, 40), ch('B', 10, 40)}));
    // An empty line gets 0 and stays out of the base: 84 / 3 = 28, where counting it would give
    // 21.
    add(line({}));
    EXPECT_EQ(Get_Line_Fontsize(sblk, 300, 525), 1);
    std::vector<int> sizes;
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
        sizes.push_back(l->nFontSize);
    // Half points are pixels * 0.24 * 2, cut to an integer. 20/28 = 0.71 and 40/28 = 1.43 are far
    // enough from the base to keep their own sizes, 9.6 -> 9 and 19.2 -> 19. 24/28 = 0.86 is
    // close, so that line takes the base, 13.44 -> 13, instead of its own 11.
    EXPECT_EQ(sizes, (std::vector<int>{9, 13, 19, 0}));
}

TEST_F(FontSizes, RatiosOnTheBoundsTakeTheCommonSize)
{
    // Base 10 (8, 13 and 9 average to 10): 8/10 and 13/10 lie on the bounds.
    add(line({ch('A', 5, 8)}));
    add(line({ch('A', 5, 13)}));
    add(line({ch('A', 5, 9)}));
    // At 72 dpi a pixel is a point, so the base of 10 reads as 20 half points. Own sizes would be
    // 16, 26 and 18, which makes a bound treated as exclusive visible.
    EXPECT_EQ(Get_Line_Fontsize(sblk, 72, 525), 1);
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
        EXPECT_EQ(l->nFontSize, 20);
}

TEST_F(FontSizes, TablesAndMissingSizesAreLeftAlone)
{
    add(line({ch('A', 10, 30)}));
    sblk->lpLine->nFontSize = 77;
    set_attribute(OCR_ATTR_TYPE, sblk->attri, 3);
    EXPECT_EQ(Get_Line_Fontsize(sblk, 300, 525), 1);
    EXPECT_EQ(sblk->lpLine->nFontSize, 77);
    EXPECT_EQ(ForceSblkSingleFontsize(nullptr), 1);

    set_attribute(OCR_ATTR_TYPE, sblk->attri, 1);
    // Without a resolution the conversion fails after the measuring step, so the 77 is already
    // overwritten when -1 comes back.
    EXPECT_EQ(Get_Line_Fontsize(sblk, 0, 525), -1);
    EXPECT_EQ(sblk->lpLine->nFontSize, 30); // measured, left in pixels
    OCR_SUBBLOCK* empty = subblock_alloc();
    EXPECT_EQ(Get_Line_Fontsize(empty, 300, 525), -1);
    subblock_free(empty);
}

TEST_F(FontSizes, BlockWideSizes)
{
    add(line({ch('A', 10, 20)}));
    add(line({ch('A', 10, 40)}));
    add(line({}));
    // The sizes and boxes are set by hand, replacing what line() laid out, to give round weights.
    sblk->lpLine->nFontSize = 10;
    sblk->lpLine->coord = {0, 0, 99, 9};                // area 1000
    sblk->lpLine->lpNext->nFontSize = 40;
    sblk->lpLine->lpNext->coord = {0, 0, 99, 29};       // area 3000
    // A line without characters is reset to 0 and carries no weight: its 2 x 100 box at size 5
    // would pull the mean from 32.5 down to 31.
    sblk->lpLine->lpNext->lpNext->nFontSize = 5;
    sblk->nCharSize = 50;
    OCR_SUBBLOCK* table = subblock_alloc();
    set_attribute(OCR_ATTR_TYPE, table->attri, 3);
    table->nCharSize = 900;
    sblk->lpNext = table;
    OCR_BLOCK* b = block_alloc();
    b->lpSubBlock = sblk;
    EXPECT_EQ(ForceSblkSingleFontsize(b), 1);
    std::vector<int> sizes;
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
        sizes.push_back(l->nFontSize);
    EXPECT_EQ(sizes, (std::vector<int>{32, 32, 0})); // (10*1000 + 40*3000) / 4000
    // The sub-block's nCharSize of 50 is what exceeds the 40, since its lines are now at 32. The
    // table keeps its type despite 900.
    EXPECT_EQ(FilterOutHugeFontsizeSblk(b, 40), 1);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, sblk->attri, nullptr), 4);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, table->attri, nullptr), 3);
    // The fixture still owns sblk and the table chained behind it; left attached, block_free would
    // release them before TearDown does.
    b->lpSubBlock = nullptr;
    block_free(b);
}

TEST_F(FontSizes, LongLinesAndHugeBoxesStayInTheirCounters)
{
    OCR_LINE* l = line({});
    OCR_CHAR* tail = nullptr;
    for (int i = 0; i < 5000; ++i) {
        OCR_CHAR* c = char_alloc();
        ASSERT_FALSE(OCR_ALLOC_FAILED(c));
        c->Code[0] = i % 7 == 0 ? -'b' : i % 5 == 0 ? -200 : -'a';
        c->nType = 1;
        // Every eleventh box runs from -2000000000 to 2000000000, a height that does not fit in 32
        // bits. Other multiples of 13 are upside down, with the bottom at -5, and the rest reach
        // past the limit of 525 as well.
        const int h = i % 11 == 0 ? 2000000000 : i % 13 == 0 ? -5 : 5 + i % 600;
        c->coord = {i * 3, i % 11 == 0 ? -h : 0, i * 3 + 2, h};
        (tail ? tail->lpNext : l->lpChar) = c;
        tail = c;
    }
    add(l);
    EXPECT_EQ(Get_Line_Fontsize(sblk, 300, 525), 1);
    // Only the range is checked, because the point is that sums and counters survive such input.
    EXPECT_GE(l->nFontSize, 0);
    EXPECT_LT(l->nFontSize, 2 * 525);
}

// Rendered 10-pt text: lines built from the kit's glyph boxes and codes read
// 20 half points, give or take two.
TEST_F(FontSizes, RenderedTenPointText)
{
    // DejaVu Sans has an x-height of 0.55 em: its doubled short letters make
    // the line read one half point high (23 on every line).
    const struct {
        Font font;
        int low, high;
    } faces[] = {{Font::LiberationSerif, 18, 22}, {Font::LiberationSans, 18, 22}, {Font::DejaVuSerif, 18, 22},
                 {Font::DejaVuSans, 18, 23}};
    for (const auto& [font, low, high] : faces) {
        TextOptions o;
        o.font = font;
        o.dpi = 300;
        o.pointSize = 10;
        o.width = 2000;
        o.height = 3000;
        auto page = renderText(sampleParagraph(900, 11), o);
        ASSERT_TRUE(page);
        std::vector<OCR_LINE*> lines(static_cast<size_t>(page->lines), nullptr);
        std::vector<OCR_CHAR*> tails(lines.size(), nullptr);
        for (const GlyphBox& g : page->glyphs) {
            // Codes above 127 are skipped, as their negated values would lie outside the class
            // table.
            if (g.line < 0 || g.line >= page->lines || g.code > 127)
                continue;
            // A reference into the vector, so the record made for a line's first glyph is found
            // again by its later ones. Lines without a usable glyph get no record and are not
            // counted below.
            OCR_LINE*& l = lines[static_cast<size_t>(g.line)];
            if (!l) {
                l = line_alloc();
                l->nPresentHigh = page->capHeight;
                l->coord = {0, 0, 0, 0};
                add(l);
            }
            OCR_CHAR* c = char_alloc();
            ASSERT_FALSE(OCR_ALLOC_FAILED(c));
            c->Code[0] = -static_cast<int>(g.code);
            c->nType = 1;
            c->coord = {g.left, g.top, g.right, g.bottom};
            // Each line has its own tail, so glyphs are appended correctly even if those of
            // different lines alternate.
            OCR_CHAR*& tail = tails[static_cast<size_t>(g.line)];
            (tail ? tail->lpNext : l->lpChar) = c;
            tail = c;
        }
        ASSERT_EQ(Get_Line_Fontsize(sblk, 300, p.len_1_75in), 1);
        int total = 0, within = 0;
        for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
            ++total;
            within += l->nFontSize >= low && l->nFontSize <= high;
        }
        // Keeps the percentage below from passing on a handful of lines.
        ASSERT_GT(total, 20);
        RecordProperty("lines_" + std::to_string(static_cast<int>(font)), std::to_string(within) + "/" + std::to_string(total));
        std::printf("font %d: %d of %d lines read %d..%d half points\n", static_cast<int>(font), within, total, low,
                    high);
        // Integer form of 95 %: of 40 lines, 38 must lie in the range.
        EXPECT_GE(within * 100, 95 * total);
        freeWindows(sblk);
        // With sblk null again, add() starts a fresh sub-block for the next face and TearDown has
        // nothing to free twice.
        sblk = nullptr;
    }
}

} // namespace
} // namespace segtest
