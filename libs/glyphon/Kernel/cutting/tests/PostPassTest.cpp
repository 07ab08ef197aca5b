// The post-cutting pass on small lines of boxes, with a stand-in symbol
// reader: dot runs in horizontal and vertical lines, stacked strokes and
// short bars in vertical lines, the dot tests and the walls around a group.
#include "CuttingTestPage.h"

namespace cuttest {
namespace {

int symbolAnswer = 8;

// The type goes straight into nType. A type of -1 is what get_char_radical leaves on a new
// character, so such pieces enter the pass unclassified.
struct Piece {
    Box box;
    int type;
};

class PostPass : public CuttingTest {
protected:
    void SetUp() override
    {
        CuttingTest::SetUp();
        engines_ = *recog_default_engines();
        engines_.char_decode = [](const OCR_PAGE_IMAGE*, const OCR_CHAR*, OCR_CHAR_IMAGE*) { return 1; };
        engines_.symbol_recognition = [](OCR_CHAR_IMAGE*) { return symbolAnswer; };
        recog_set_engines(&engines_);
        symbolAnswer = 8;
        cch_language = CCH_GB;
        // The averages are set by hand instead of measured from the line, so a case with few
        // pieces still has a firm 40 px character to be compared with.
        avg_.avg_width = avg_.avg_height = 40;
        avg_.width_conf = avg_.height_conf = 1;
        avg_.avg_pitch = 44;
        avg_.avg_gap = 10;
        avg_.line_size = 40;
    }
    // Builds the characters directly, skipping the stages before the pass. The line owns them, so
    // line_free gives back whatever the pass has left, and the liveChars checks show that joined
    // pieces were returned too.
    OCR_LINE* lineOf(const std::vector<Piece>& pieces, int direction)
    {
        OCR_LINE* l = line_alloc();
        l->nDirection = direction;
        l->nPresentHigh = 40;
        OCR_CHAR** tail = &l->lpChar;
        for (const Piece& p : pieces) {
            OCR_CHAR* c = char_alloc();
            c->coord = c->ori_coord = {p.box.left, p.box.top, p.box.right, p.box.bottom};
            c->nWidth = p.box.right - p.box.left + 1;
            c->nHeight = p.box.bottom - p.box.top + 1;
            c->nType = p.type;
            c->lpCpnt = component(p.box);
            *tail = c;
            tail = &c->lpNext;
        }
        return l;
    }
    // Only the first nCandidate entries are compared, and their order counts, since the same two
    // codes come out in either order depending on the dots.
    static std::vector<int> codes(const OCR_CHAR* c)
    {
        return std::vector<int>(c->Code, c->Code + c->nCandidate);
    }
    RECOG_ENGINES engines_{};
    AVG_PARA avg_{};
};

TEST_F(PostPass, HorizontalDotRuns)
{
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        int symbol;
        // Characters left in the line: two dots joined between two neighbours make 3, and left
        // apart they make 4.
        size_t cells;
        int joined;              // index of the joined cell, -1 for none
        std::vector<int> codes;  // its candidates
        // The wall follows the width of the joined group. Two dots from 50 to 65 are 16 px wide,
        // below 20, which gives -8; three dots from 50 to 75 are 26 px, below 30, which gives -4.
        int wall = -8;           // the walls around it
    };
    const Piece before{{0, 0, 39, 39}, 1}, after{{100, 0, 139, 39}, 1};
    // The symbol reader's answer steers the outcome: 8 confirms the dots, 44 keeps them apart, and
    // 0 leaves the decision to their number and place. The raised pair, at rows 2 to 7 of a 40 px
    // line, then gets -34 as its first candidate.
    const Case cases[] = {
        {"two dots at mid height", {before, {{50, 17, 55, 22}, -1}, {{60, 17, 65, 22}, -1}, after}, 8, 3, 1, {-15, -16}},
        {"two pieces read as something else", {before, {{50, 17, 55, 22}, -1}, {{60, 17, 65, 22}, -1}, after}, 44, 4, -1, {}},
        {"a raised pair, not read", {before, {{50, 2, 55, 7}, -1}, {{60, 2, 65, 7}, -1}, after}, 0, 3, 1, {-34, -15, -16}},
        {"three square dots across the middle, not read",
         {before, {{50, 17, 55, 22}, -1}, {{60, 17, 65, 22}, -1}, {{70, 17, 75, 22}, -1}, after},
         0, 3, 1, {-16, -15}, -4},
        // Below the middle of a Latin letter before them: none joined (not
        // the last three either, measured against the first).
        {"four baseline dots after a letter",
         {{{0, 10, 19, 39}, 0}, {{25, 36, 28, 39}, -1}, {{32, 36, 35, 39}, -1}, {{39, 36, 42, 39}, -1}, {{46, 36, 49, 39}, -1}},
         8, 5, -1, {}},
    };
    for (const Case& k : cases) {
        symbolAnswer = k.symbol;
        OCR_LINE* l = lineOf(k.pieces, OCR_DIR_HORIZONTAL);
        EXPECT_EQ(cch_post(l, &avg_), 1);
        const auto c = chars(l);
        // Asserted rather than expected, because the indexing below relies on the count.
        ASSERT_EQ(c.size(), k.cells) << k.name;
        if (k.joined >= 0) {
            const OCR_CHAR* j = c[static_cast<size_t>(k.joined)];
            EXPECT_EQ(codes(j), k.codes) << k.name;
            EXPECT_EQ(j->nType, 0) << k.name;
            EXPECT_EQ(static_cast<uint8_t>(j->cMark), 32) << k.name;
            // A small group keeps weak walls around it.
            EXPECT_EQ(j->cWall, k.wall) << k.name;
            // The wall on the far side of the group is held by the character after it. Each row
            // with a joined cell ends with such a neighbour, so the index stays in range.
            EXPECT_EQ(c[static_cast<size_t>(k.joined) + 1]->cWall, k.wall) << k.name;
        }
        line_free(l);
    }
    EXPECT_EQ(liveChars(), 0);
}

TEST_F(PostPass, VerticalDotsStrokesAndBars)
{
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<Box> cells; // page rectangles after the pass
        std::vector<int> codes; // candidates of the first changed cell, when any
    };
    const Piece above{{0, 0, 39, 39}, 1}, below{{0, 150, 39, 189}, 1};
    // The heights of the two dots order the candidates: 5 and 6 px put -4 first, 5 and 5 px put -5
    // first. The bar at rows 33 to 37 joins the 30 px character above it because the result, rows
    // 0 to 37, is still only 38 px high, while the next character starts far below at 60.
    const Case cases[] = {
        {"two dots, the second 20 % taller",
         {above, {{17, 50, 22, 54}, -1}, {{17, 60, 22, 65}, -1}, below},
         {{0, 0, 39, 39}, {17, 50, 22, 65}, {0, 150, 39, 189}},
         {-4, -5}},
        {"two equal dots",
         {above, {{17, 50, 22, 54}, -1}, {{17, 60, 22, 64}, -1}, below},
         {{0, 0, 39, 39}, {17, 50, 22, 64}, {0, 150, 39, 189}},
         {-5, -4}},
        {"three stacked strokes within a character height",
         {above, {{5, 60, 34, 63}, -1}, {{5, 72, 34, 75}, -1}, {{5, 84, 34, 87}, -1}, below},
         {{0, 0, 39, 39}, {5, 60, 34, 87}, {0, 150, 39, 189}},
         {}},
        {"a short bar joins the character it completes",
         {{{0, 0, 39, 29}, 1}, {{5, 33, 34, 37}, -1}, {{0, 60, 39, 99}, 1}},
         {{0, 0, 39, 37}, {0, 60, 39, 99}},
         {}},
    };
    for (const Case& k : cases) {
        OCR_LINE* l = lineOf(k.pieces, OCR_DIR_VERTICAL);
        EXPECT_EQ(cch_post(l, &avg_), 1);
        const auto c = chars(l);
        ASSERT_EQ(c.size(), k.cells.size()) << k.name;
        for (size_t i = 0; i < c.size(); ++i) {
            const OCR_COORDINATE& r = c[i]->ori_coord;
            EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                      (std::vector<int>{k.cells[i].left, k.cells[i].top, k.cells[i].right, k.cells[i].bottom}))
                << k.name << " cell " << i;
        }
        // Rows without codes check the rectangles alone. Where codes are given, the joined cell is
        // the second one, right after the character above.
        if (!k.codes.empty()) {
            EXPECT_EQ(codes(c[1]), k.codes) << k.name;
        }
        line_free(l);
    }
    // Four stacked strokes are not one ideograph.
    OCR_LINE* l = lineOf({{{0, 0, 39, 39}, 1},
                          {{5, 60, 34, 63}, -1},
                          {{5, 70, 34, 73}, -1},
                          {{5, 80, 34, 83}, -1},
                          {{5, 90, 34, 93}, -1},
                          {{0, 150, 39, 189}, 1}},
                         OCR_DIR_VERTICAL);
    // The four strokes span rows 60 to 93, 34 px, which would still fit a 40 px character, so it
    // is their number and not their height that must keep them from becoming one cell.
    cch_post(l, &avg_);
    for (const OCR_CHAR* c : chars(l))
        EXPECT_FALSE(c->ori_coord.top == 60 && c->ori_coord.bottom == 93);
    line_free(l);
    EXPECT_EQ(liveChars(), 0);
}

TEST_F(PostPass, DotTests)
{
    struct Case {
        Box box;
        int pixels;
        int invalid;
    };
    // A square passes however sparse it is, here 10 pixels of 100. The 12 by 10 box has to be
    // dense instead, and the limit is strict: 60 % of 120 is 72, so 72 fails and 73 passes.
    const Case cases[] = {
        {{0, 0, 9, 9}, 10, 0},   // square
        {{0, 0, 11, 9}, 10, 1},  // 120 %: not square, sparse
        {{0, 0, 11, 9}, 73, 0},  // dense (more than 60 % of 120)
        {{0, 0, 11, 9}, 72, 1},
    };
    for (const Case& k : cases) {
        OCR_CHAR c{};
        seg_component p = *component(k.box);
        // component() counts a filled box, so the pixel count is replaced to test density apart
        // from shape.
        p.nPixel = k.pixels;
        c.lpCpnt = &p;
        EXPECT_EQ(BeInvalidDot(&c), k.invalid) << k.pixels;
    }
    OCR_CHAR empty{};
    // A character without components has nothing to measure and counts as invalid.
    EXPECT_EQ(BeInvalidDot(&empty), 1);
    // One invalid dot of a run is allowed, two are not.
    OCR_LINE* l = lineOf({{{0, 0, 5, 20}, 2}, {{0, 30, 5, 35}, 2}, {{0, 40, 5, 60}, 2}}, OCR_DIR_VERTICAL);
    // One pixel each rules out passing by density, so shape alone decides: the outer pieces are 6
    // by 21, the middle one is a 6 by 6 square.
    for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
        c->lpCpnt->nPixel = 1;
    const auto c = chars(l);
    EXPECT_EQ(BeValidDots(c[0], c[2]), 1);
    EXPECT_EQ(BeValidDots(c[0], nullptr), 0);
    line_free(l);
}

TEST_F(PostPass, WallsAroundAGroup)
{
    struct Case {
        int size, vertical, wall;
    };
    // Against an average of 40: below 20, below 30, below 36, and more.
    const Case cases[] = {{19, 0, -8}, {20, 0, -4}, {29, 1, -4}, {30, 1, 4}, {35, 0, 4}, {36, 0, 16}};
    for (const Case& k : cases) {
        OCR_CHAR x{}, n{};
        // Only the extent along the line varies. The other side is a full 40, so measuring the
        // wrong one would land in the widest class and give 16.
        x.nWidth = k.vertical ? 40 : k.size;
        x.nHeight = k.vertical ? k.size : 40;
        // Both walls start close to the ends of the signed 8-bit range, so the cases also show
        // that the sum stops there instead of wrapping: 120 + 16 stays at 127, and -126 - 8 stays
        // at -128.
        x.cWall = 120;
        n.cWall = -126;
        x.lpNext = &n;
        create_wall_around_char_for_post(&x, &avg_, k.vertical);
        EXPECT_EQ(x.cWall, std::min(120 + k.wall, 127)) << k.size;
        EXPECT_EQ(n.cWall, std::max(-126 + k.wall, -128)) << k.size;
    }
}

} // namespace
} // namespace cuttest
