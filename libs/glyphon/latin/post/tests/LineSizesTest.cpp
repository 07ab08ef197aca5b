// Line size classes, height clusters and heights, local baseline, and the
// cutting of a line image into character boxes.
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"

#include <cstring>

using namespace posttest;

namespace {

class LineSizes : public ocntest::EngineTest {};

// Characters side by side, each `h` high standing on row 40.
std::vector<Ch> standing(const std::string& codes, const std::vector<int>& heights)
{
    // Heights are read by the index of the code without a check, so the vector needs at least one
    // entry per character.
    std::vector<Ch> out;
    int x = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        const int h = heights[i];
        // Box edges are inclusive, hence the + 1: a height of 30 gives top 11 and bottom 40. Each
        // box is 10 columns wide with 2 empty columns before the next.
        out.push_back({static_cast<uint16_t>(codes[i]), x, 40 - h + 1, x + 9, 40});
        x += 12;
    }
    return out;
}

TEST_F(LineSizes, SingleLineVerdicts)
{
    // The two twelve-letter lines that start unmarked differ only in their larger height, with six
    // letters of each size: 44 against 30 (about 1.47 times) still passes as one size, 48 against
    // 30 (1.6 times) is mixed and gives -1.
    const struct {
        const char* name;
        std::string codes;
        std::vector<int> heights;
        int16_t before, want;
    } cases[] = {
        {"short letters 12, 13, 15 are even", "aen", {12, 13, 15}, 0, 1},
        {"tall letters 30 and 44: two samples cannot split", "bd", {30, 44}, 0, 1},
        {"tall letters 30 and 44 in even numbers", "bdhlbdhlbdhl", {30, 30, 30, 44, 44, 44, 30, 30, 44, 44, 30, 44}, 0, 1},
        {"tall letters over two clear sizes", "bdhlbdhlbdhl", {30, 30, 30, 48, 48, 48, 30, 30, 48, 48, 30, 48}, 0, -1},
        {"a settled line stays settled", "bdhlbdhlbdhl", {30, 30, 30, 44, 44, 44, 30, 30, 44, 44, 30, 44}, 1, 1},
        {"middle letters far apart", "titi", {20, 32, 20, 32}, 0, -1},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = makeLine(standing(c.codes, c.heights));
        line->size_mark = c.before;
        // A mark is set by hand on the first character, so that its clearing on a mixed line can
        // be seen.
        line->char_list->suspect = 1;
        EXPECT_EQ(SingleLine_Size_Detect(line), 1) << c.name;
        EXPECT_EQ(line->size_mark, c.want) << c.name;
        // mixed sizes clear the line's marks
        if (c.want == -1) {
            EXPECT_EQ(line->char_list->suspect, 0) << c.name;
        }
        ocn_line_free(line);
    }
    // A line without characters is refused with 0, just as a null line is.
    OCN_LINE* empty = makeLine({});
    EXPECT_EQ(SingleLine_Size_Detect(empty), 0);
    EXPECT_EQ(SingleLine_Size_Detect(nullptr), 0);
    ocn_line_free(empty);
}

TEST_F(LineSizes, ClustersOfHeights)
{
    // factor below 1.2 counts as 1.0: any two heights part
    uint16_t mean[3] = {}, count[3] = {};
    // The inclusive boxes make these characters 20 and 21 rows high. Their ratio of 1.05 lies
    // within the factor 1.1 passed in, so they would share a cluster if that factor were used as
    // it stands.
    OCN_CHAR* a = makeChar({'b', 0, 0, 5, 19});
    OCN_CHAR* b = makeChar({'b', 0, 0, 5, 20});
    EXPECT_EQ(Classify_Line_Size(a, mean, count, 1.1f), 1);
    // The second call gets the same arrays as the first: the clusters build up in them from call
    // to call, which is why they start at zero.
    EXPECT_EQ(Classify_Line_Size(b, mean, count, 1.1f), 1);
    EXPECT_EQ(mean[0], 20);
    EXPECT_EQ(mean[1], 21);
    EXPECT_EQ(count[1], 1);
    ocn_char_free(a);
    ocn_char_free(b);

    // a fourth height class makes the line mixed; three clean clusters settle it
    OCN_LINE* four = makeLine(standing("bdhl", {10, 20, 40, 80}));
    EXPECT_EQ(Mark_Suspch_In_Line(four), 1);
    EXPECT_EQ(four->size_mark, -1);
    ocn_line_free(four);

    OCN_LINE* clean = makeLine(standing("bat", {30, 20, 25}));
    EXPECT_EQ(Mark_Suspch_In_Line(clean), 1);
    EXPECT_EQ(clean->size_mark, 1);
    ocn_line_free(clean);

    float ratio = 0;
    // One tall letter of 30 over two short ones of 20 gives 30 / 20 = 1.5.
    OCN_LINE* r = makeLine(standing("ban", {30, 20, 20}));
    EXPECT_EQ(Static_Tall_Low_ratio(r, &ratio), 1);
    EXPECT_FLOAT_EQ(ratio, 1.5f);
    ocn_line_free(r);
}

TEST_F(LineSizes, HeightCollectionsAndLocalLines)
{
    // The a and n supply the short height 20, the b, d and 8 stand at the tall height 30, and the
    // i alone has the middle height 25.
    OCN_LINE* line = makeLine(standing("bandi8", {30, 20, 20, 30, 25, 30}));
    // The outputs start at -1, a value none of the expected results has, so an output left
    // unwritten fails the checks below.
    int16_t s = -1, t = -1, m = -1, b = -1;
    EXPECT_EQ(Coll_PostLine_Height(line, &s, &t, &m, &b), 1);
    EXPECT_EQ(s, 20);
    EXPECT_EQ(t, 30);
    EXPECT_EQ(m, 25);
    EXPECT_EQ(b, 30); // bottom + 1 - line top (line top 11)
    // the first character has no slots before it: the following ones decide
    int v = 0;
    EXPECT_EQ(Coll_Posch_Baseline(line->box.top, line->char_list, line->char_list, &v), 1);
    EXPECT_EQ(v, 30);
    EXPECT_EQ(Coll_Posch_Ascenderline(line->box.top, line->char_list, line->char_list, &v), 1);
    // The value is again counted from the line top: the 20-high letters after the b start on row
    // 21, and 21 - 11 = 10. The b itself starts on the line top and would give 0.
    EXPECT_EQ(v, 10);
    ocn_line_free(line);
    // a line of only tall letters of one height has no short height
    OCN_LINE* tall = makeLine(standing("bdh", {30, 30, 31}));
    EXPECT_EQ(Coll_PostLine_Height(tall, &s, &t, &m, &b), 1);
    EXPECT_EQ(t, 30);
    ocn_line_free(tall);
    // Full stops alone give no height to collect, and the call reports this with 0.
    OCN_LINE* none = makeLine(standing("..", {3, 3}));
    EXPECT_EQ(Coll_PostLine_Height(none, &s, &t, &m, &b), 0);
    ocn_line_free(none);
}

TEST_F(LineSizes, SubBlockOfAlikeLines)
{
    // Only the first line starts as mixed. With two alike lines beside it the sub-block overrules
    // that and marks it 2; with a single one it keeps its -1.
    for (int lines : {2, 3}) {
        OCN_SUBBLOCK* sb = ocn_subblock_alloc();
        OCN_LINE** tail = &sb->line_list;
        for (int i = 0; i < lines; ++i) {
            *tail = makeLine(standing("band", {30, 20, 20, 30}));
            (*tail)->size_mark = static_cast<int16_t>(i == 0 ? -1 : 1);
            tail = &(*tail)->next;
        }
        EXPECT_EQ(MultiLine_Size_Detect(sb), 1);
        EXPECT_EQ(sb->line_list->size_mark, lines == 3 ? 2 : -1) << lines;
        uint16_t major = 0;
        EXPECT_EQ(Line_MajorSize(sb->line_list, &major), 1);
        EXPECT_EQ(major, 10);
        ocn_subblock_free(sb);
    }
}

// A one-bit line image with inked columns.
struct LineImage {
    int width, height;
    std::vector<uint8_t> pixels;
    // Rows are padded to whole bytes, so a width of 40 takes 5 bytes per row. 32 zero bytes follow
    // the last row.
    LineImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>((w + 7) / 8) * h + 32) {}
    // Both ends of each range are inked, and the leftmost pixel is the highest bit of its byte: x
    // = 10 sets 0x20 in byte 1 of its row. Nothing is clipped, so the ranges must lie inside the
    // image.
    void ink(int x0, int x1, int y0, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                pixels[static_cast<size_t>(y * ((width + 7) / 8) + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    OCN_CHAR_IMAGE image()
    {
        OCN_CHAR_IMAGE i{};
        // The image only borrows the pixel buffer, so the LineImage has to outlive it.
        i.pixels = pixels.data();
        i.bits = 1;
        i.width = static_cast<int16_t>(width);
        i.height = static_cast<int16_t>(height);
        i.row_bytes = static_cast<int16_t>((width + 7) / 8);
        return i;
    }
};

TEST_F(LineSizes, SplittingALineImage)
{
    LineImage blank(40, 20);
    // The character's box gives the place of the image on the page: 100 to 139 by 50 to 69 matches
    // its 40 by 20 pixels. Without ink the call still returns 1 and leaves this box as it was.
    OCN_CHAR* first = makeChar({0, 100, 50, 139, 69});
    auto img = blank.image();
    EXPECT_EQ(SplitLine(&img, first), 1);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(first->box.right, 139);
    ocn_char_free(first);

    LineImage two(40, 20);
    two.ink(2, 9, 5, 15);
    two.ink(20, 30, 2, 19);
    two.ink(35, 35, 0, 19); // one column wide: dropped
    first = makeChar({0, 100, 50, 139, 69});
    img = two.image();
    EXPECT_EQ(SplitLine(&img, first), 1);
    ASSERT_NE(first->next, nullptr);
    // The first run reuses the character passed in and later runs are linked behind it. Image
    // positions are shifted by the old corner (100, 50): columns 2 to 9 become 102 to 109, and
    // rows 5 to 15 become 55 to 65.
    EXPECT_EQ(first->box.left, 102);
    EXPECT_EQ(first->box.right, 109);
    EXPECT_EQ(first->box.top, 55);
    EXPECT_EQ(first->box.bottom, 65);
    EXPECT_EQ(first->next->box.left, 120);
    EXPECT_EQ(first->next->box.top, 52);
    EXPECT_EQ(first->next->next, nullptr);
    OCN_CHAR* rest = first->next;
    // The head is unlinked first, so that the list reset and the single free each get characters
    // of their own.
    first->next = nullptr;
    OCN_ResetCharList(&rest);
    ocn_char_free(first);

    // 300 runs of two columns: the cutter's table holds 256 entries and the
    // cut stops there
    LineImage many(1200, 8);
    // Runs start every 4 columns with 2 blank ones between them; the last ends in column 1197,
    // inside the width of 1200.
    for (int k = 0; k < 300; ++k)
        many.ink(4 * k, 4 * k + 1, 0, 7);
    first = makeChar({0, 0, 0, 1199, 7});
    img = many.image();
    EXPECT_EQ(SplitLine(&img, first), 1);
    int n = 0;
    for (OCN_CHAR* c = first; c; c = c->next)
        ++n;
    // The exact number of boxes is left open: the list must be cut well short of the 300 runs, yet
    // hold more than 100.
    EXPECT_GT(n, 100);
    EXPECT_LT(n, 128);
    OCN_ResetCharList(&first);
}

TEST_F(LineSizes, ALineCutFromThePage)
{
    // page with two blobs; the line's characters are replaced by two boxes
    OCN_IMAGE page{};
    // 64 pixels at one bit each make 8 bytes per row, for 30 rows.
    std::vector<uint8_t> px(8 * 30, 0);
    page.width = 64;
    page.height = 30;
    page.row_bytes = 8;
    page.bits = 1;
    page.pixels = px.data();
    auto ink = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                px[static_cast<size_t>(y * 8 + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    };
    ink(10, 15, 10, 20);
    ink(30, 40, 5, 20);
    OCN_LINE* line = makeLine({{'x', 0, 0, 5, 5}, {'y', 7, 0, 9, 5}}, 2, 25);
    // The line's box is set by hand to enclose both blobs, whatever the boxes of its two old
    // characters were.
    line->box = {5, 2, 50, 25};
    EXPECT_EQ(linePreProcessing(&page, line), 1);
    EXPECT_EQ(count(line), 2);
    EXPECT_EQ(line->char_count, 2);
    // The new boxes are in page coordinates, not relative to the line: the blob inked from column
    // 10 has left 10, although the line box begins at 5.
    EXPECT_EQ(line->char_list->box.left, 10);
    EXPECT_EQ(line->char_list->box.top, 10);
    // The old x is gone with its character: a box fresh from the cutting carries code 0 until
    // something reads it.
    EXPECT_EQ(line->char_list->codes[0], 0);
    EXPECT_EQ(line->char_list->next->box.right, 40);
    EXPECT_EQ(linePreProcessing(nullptr, line), 0);
    ocn_line_free(line);
}

} // namespace
