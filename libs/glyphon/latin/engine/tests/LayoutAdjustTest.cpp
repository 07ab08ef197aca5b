// Tidying a recognised tree: rectangles brought back from the enlarged frame
// and off negative deskewed positions, and leaning deskewed characters of
// long lines turned level.
#include "libs/glyphon/latin/engine/LayoutAdjust.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <cmath>
#include <utility>

namespace {

using namespace ocntest;

// Checks the coordinate passes over a recognised tree on small trees built by hand. treeOf makes a
// block with one sub-block and one line. A test then overrides the fields it cares about, runs one
// pass and reads the result back through firstChar and lastChar, with same comparing the
// rectangles edge by edge. The passes change the tree in place, so each case builds its own tree
// and frees it from the block down. The small rectangle helpers and decide_circle are checked
// without a tree.
class LayoutAdjustTest : public EngineTest {};

// Block > sub-block > line > the given characters (box and deskew_box alike).
OCN_BLOCK* treeOf(const std::vector<OCN_RECT>& chars, uint16_t code = 'x')
{
    OCN_BLOCK* block = ocn_block_alloc();
    OCN_SUBBLOCK* sblk = ocn_subblock_alloc();
    OCN_LINE* line = ocn_line_alloc();
    block->sblk_list = sblk;
    sblk->type = 1;
    sblk->line_list = line;
    // tail points at the link to fill next, first the list head and then each character's next, so
    // the characters keep the order of the vector without a special case for the first.
    OCN_CHAR** tail = &line->char_list;
    OCN_RECT all = ocn::emptyRect();
    for (const OCN_RECT& r : chars) {
        OCN_CHAR* c = ocn_char_alloc();
        c->box = c->deskew_box = r;
        c->codes[0] = code;
        ocn::unite(all, r);
        *tail = c;
        tail = &c->next;
    }
    line->char_count = static_cast<int16_t>(chars.size());
    // Edges are inclusive, hence the + 1: a box from 3 to 5 is 3 pixels high. Only the first
    // character is measured.
    line->char_height = chars.empty() ? 0 : static_cast<int16_t>(chars[0].bottom - chars[0].top + 1);
    // Everything above the characters gets their union. With no characters the union would still
    // be the empty rectangle, so a 0 to 999 square is used instead.
    for (auto* r : {&line->box, &line->deskew_box, &sblk->box, &sblk->deskew_box, &block->box, &block->deskew_box})
        *r = chars.empty() ? OCN_RECT{0, 0, 999, 999} : all;
    return block;
}

// Follows the first sub-block and first line without null checks, which holds for trees from
// treeOf; a tree built from no characters gives null.
OCN_CHAR* firstChar(OCN_BLOCK* b) { return b->sblk_list->line_list->char_list; }
OCN_CHAR* lastChar(OCN_BLOCK* b) { return ocn::lastIn(b->sblk_list->line_list->char_list); }

bool same(const OCN_RECT& a, const OCN_RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A tree read on a page reduced by any factor comes back covering every
// page pixel its reduced pixels stood for, its sizes grown with it.
TEST_F(LayoutAdjustTest, RectanglesAndSizesComeBackFromAReducedPage)
{
    struct Case {
        const char* name;
        double across, down;
        OCN_RECT box, want;
    };
    // The far edge is inclusive, so it comes back as (edge + 1) * factor - 1 while the near edge
    // is just multiplied. By 4/3, 3 becomes 4 and 5 becomes 6 * 4/3 - 1 = 7.
    const Case cases[] = {
        {"by 2", 2.0, 2.0, {3, 3, 5, 5}, {6, 6, 11, 11}},
        {"by 4/3", 4.0 / 3, 4.0 / 3, {3, 3, 5, 5}, {4, 4, 7, 7}},
        {"by 2 across, 1.5 down", 2.0, 1.5, {0, 2, 9, 3}, {0, 3, 19, 5}},
        {"unchanged", 1.0, 1.0, {3, 3, 5, 5}, {3, 3, 5, 5}},
    };
    for (const Case& c : cases) {
        OCN_BLOCK* b = treeOf({c.box});
        OCN_LINE* line = b->sblk_list->line_list;
        line->char_height = 12;
        line->char_width = 10;
        ASSERT_EQ(ExpandCoordBy(b, c.across, c.down), 1) << c.name;
        EXPECT_TRUE(same(firstChar(b)->box, c.want)) << c.name;
        EXPECT_TRUE(same(firstChar(b)->deskew_box, c.want)) << c.name;
        EXPECT_TRUE(same(line->box, c.want)) << c.name;
        // Sizes are cut to whole pixels, not rounded up: a width of 10 grown by 4/3 is 13.
        EXPECT_EQ(line->char_height, static_cast<int>(12 * c.down)) << c.name;
        EXPECT_EQ(line->char_width, static_cast<int>(10 * c.across)) << c.name;
        ocn_block_free(b);
    }
    EXPECT_EQ(ExpandCoordBy(nullptr, 2.0, 2.0), 0);
    OCN_BLOCK* b = treeOf({{3, 3, 5, 5}});
    // One factor below 1 refuses the whole call, even though the other is valid, and the
    // rectangles must stay as they were.
    EXPECT_EQ(ExpandCoordBy(b, 0.5, 2.0), 0);
    EXPECT_TRUE(same(firstChar(b)->box, OCN_RECT{3, 3, 5, 5}));
    ocn_block_free(b);
}

// A tree read on a page enlarged by any factor comes back onto the page
// pixels its enlarged pixels lie on, its sizes shrunk with it; a factor
// above 1 or not above 0 changes nothing.
TEST_F(LayoutAdjustTest, RectanglesAndSizesComeBackFromAnEnlargedPage)
{
    struct Case {
        const char* name;
        double across, down;
        OCN_RECT box, want;
    };
    // A page pixel touched even in part is kept. By 2/3, the single pixel 1 spans 0.67 to 1.33 on
    // the page and so covers pixels 0 and 1; the far edge is the rounded-up (edge + 1) * factor,
    // less 1.
    const Case cases[] = {
        {"by 2/3", 2.0 / 3, 2.0 / 3, {3, 3, 5, 5}, {2, 2, 3, 3}},
        {"by 1/2", 0.5, 0.5, {3, 3, 5, 5}, {1, 1, 2, 2}},
        {"by 2/3 across, 1/2 down", 2.0 / 3, 0.5, {0, 2, 8, 3}, {0, 1, 5, 1}},
        {"one pixel", 2.0 / 3, 2.0 / 3, {1, 1, 1, 1}, {0, 0, 1, 1}},
        {"unchanged", 1.0, 1.0, {3, 3, 5, 5}, {3, 3, 5, 5}},
    };
    for (const Case& c : cases) {
        OCN_BLOCK* b = treeOf({c.box});
        OCN_LINE* line = b->sblk_list->line_list;
        line->char_height = 12;
        line->char_width = 10;
        ASSERT_EQ(ReduceCoordBy(b, c.across, c.down), 1) << c.name;
        EXPECT_TRUE(same(firstChar(b)->box, c.want)) << c.name;
        EXPECT_TRUE(same(firstChar(b)->deskew_box, c.want)) << c.name;
        EXPECT_TRUE(same(line->box, c.want)) << c.name;
        EXPECT_EQ(line->char_height, static_cast<int>(12 * c.down)) << c.name;
        EXPECT_EQ(line->char_width, static_cast<int>(10 * c.across)) << c.name;
        ocn_block_free(b);
    }
    EXPECT_EQ(ReduceCoordBy(nullptr, 0.5, 0.5), 0);
    // Each pair joins a valid 0.5 with one factor out of range, in either position, so both
    // directions have to be checked before anything is written.
    for (const auto& [across, down] : {std::pair{1.5, 0.5}, std::pair{0.5, 0.0}, std::pair{-0.5, 0.5}}) {
        OCN_BLOCK* b = treeOf({{3, 3, 5, 5}});
        EXPECT_EQ(ReduceCoordBy(b, across, down), 0) << across << " x " << down;
        EXPECT_TRUE(same(firstChar(b)->box, OCN_RECT{3, 3, 5, 5}));
        ocn_block_free(b);
    }
}

TEST_F(LayoutAdjustTest, RectanglesComeBackFromTheEnlargedFrameAndOffNegativePlaces)
{
    struct Case {
        const char* name;
        int scale;
        OCN_RECT box, deskew;
        OCN_RECT wantBox, wantDeskew;
    };
    // Only an axis whose deskewed position is negative is shifted, and the page box never is: left
    // -4 moves 20 to 24 but leaves top 7 alone. With scale 2 as well, the right edge becomes (20 +
    // 4) / 2 = 12.
    const Case cases[] = {
        {"scale 2", 2, {10, 20, 31, 41}, {10, 20, 31, 41}, {5, 10, 15, 20}, {5, 10, 15, 20}},
        {"shifted right by 4", 1, {10, 20, 31, 41}, {-4, 7, 20, 30}, {10, 20, 31, 41}, {0, 7, 24, 30}},
        {"shifted and halved", 2, {10, 20, 31, 41}, {-4, -6, 20, 30}, {5, 10, 15, 20}, {0, 0, 12, 18}},
        {"a negative scale mirrors nothing", -2, {10, 20, 31, 41}, {10, 20, 31, 41}, {10, 20, 31, 41},
         {10, 20, 31, 41}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OCN_BLOCK* block = treeOf({c.box});
        firstChar(block)->deskew_box = c.deskew;
        block->deskew_box = c.deskew;
        // The stored scales start at 2 whatever scale is passed, so finding 1 afterwards proves
        // they were reset, also in the row with a negative scale.
        block->scale = block->sblk_list->scale = block->sblk_list->line_list->scale = 2;
        ASSERT_EQ(AdjustCoord(block, c.scale), 1);
        EXPECT_TRUE(same(firstChar(block)->box, c.wantBox));
        EXPECT_TRUE(same(firstChar(block)->deskew_box, c.wantDeskew));
        EXPECT_EQ(block->scale, 1);
        EXPECT_EQ(block->sblk_list->scale, 1);
        EXPECT_EQ(block->sblk_list->line_list->scale, 1);
        ocn_block_free(block);
    }
    EXPECT_EQ(AdjustCoord(nullptr, 2), 0);
}

TEST(LayoutAdjust, TheTurnIsDecidedByTheAngleOrTheCornersMove)
{
    struct Case {
        int w, h;
        double s, c;
        int want;
    };
    // Either test is enough. The fifth row moves its corner by under 2 px and turns on its cosine
    // alone, that of one degree; the third is under a degree but moves 4.25 px, where 2.8 px in
    // the fourth is too little.
    const Case cases[] = {
        {2000, 3000, 0.0141, 0.9999, 1},     // the corner moves about 42 px
        {2000, 3000, 0.0, 1.0, 0},
        {200, 300, 0.0141, 0.9999, 1},        // 4.25 px horizontally
        {100, 200, 0.0141, 0.9999, 0},        // 2.8 and 1.4 px
        {100, 100, 0.0175, 0.9998477, 1},     // one degree
        {100, 100, 0.0, 0.9998478, 0},
    };
    for (const Case& c : cases) {
        // These moves only explain a failure; the expected value comes from the table.
        const double dx = c.w - (c.c * c.w - c.s * c.h), dy = c.h - (c.s * c.w + c.c * c.h);
        EXPECT_EQ(decide_circle(c.w, c.h, c.s, c.c), c.want) << c.w << " x " << c.h << ": " << dx << ", " << dy;
    }

    OCN_RECT r{100, 200, 300, 400};
    // A sine of 0 or a cosine of 1 means no turn, whatever the other value is.
    CircleCoord(&r, 0.0, 0.5);
    EXPECT_TRUE(same(r, {100, 200, 300, 400}));
    CircleCoord(&r, 0.3, 1.0);
    EXPECT_TRUE(same(r, {100, 200, 300, 400}));
    // The top left and bottom right corners are turned as points: left is 0.995 * 100 - 0.1 * 200
    // = 79.5, which becomes 80, and top is 0.1 * 100 + 0.995 * 200 = 209.
    CircleCoord(&r, 0.1, 0.995);
    EXPECT_TRUE(same(r, {80, 209, 259, 428}));

    OCN_RECT u;
    InitCoord(&u);
    EXPECT_TRUE(same(u, {32767, 32767, 0, 0}));
    SetCoord(&u, &r);
    EXPECT_TRUE(same(u, {80, 209, 259, 428}));
    // The first amount moves left and right, the second top and bottom.
    AddCoord(&u, -80, 1);
    EXPECT_TRUE(same(u, {0, 210, 179, 429}));
}

TEST_F(LayoutAdjustTest, LeaningLongLinesAreTurnedLevelShortOnesLeftAlone)
{
    // Eight characters 60 px apart, each 2 px lower than the one before
    // (about 1.9 degrees), on both rectangles.
    std::vector<OCN_RECT> leaning, level;
    for (int k = 0; k < 8; ++k) {
        leaning.push_back({static_cast<int16_t>(100 + 60 * k), static_cast<int16_t>(300 + 2 * k),
                           static_cast<int16_t>(130 + 60 * k), static_cast<int16_t>(330 + 2 * k)});
        level.push_back({static_cast<int16_t>(100 + 60 * k), 300, static_cast<int16_t>(130 + 60 * k), 330});
    }
    {
        OCN_BLOCK* block = treeOf(leaning);
        block->box = {0, 0, 999, 999};
        double s1, c1, s2, c2;
        analysis_angle(block, &s1, &c1, &s2, &c2);
        // The bottoms run from 330 to 344 over 420 px. The slope adds 1 to both differences, (330
        // - 344 + 1) / (420 + 1), giving -13/421, negative for a line that sinks to the right.
        EXPECT_NEAR(std::asin(s2) * 180 / M_PI, -std::atan(13.0 / 421.0) * 180 / M_PI, 0.01);
        EXPECT_NEAR(s1, s2, 1e-9);
        ASSERT_EQ(CircleBlocks(block), 1);
        // The bottoms were 14 px apart; turning by 13/421 rather than 14/420 leaves about one of
        // them.
        EXPECT_LE(std::abs(lastChar(block)->deskew_box.bottom - firstChar(block)->deskew_box.bottom), 1);
        EXPECT_EQ(lastChar(block)->box.bottom, 344); // the page rectangles stay
        // The line's rectangle started 44 px from top to bottom, so it must have been rebuilt from
        // the turned characters to pass.
        EXPECT_LE(block->sblk_list->line_list->deskew_box.bottom - block->sblk_list->line_list->deskew_box.top,
                  40);
        ocn_block_free(block);
    }
    struct Case {
        const char* name;
        std::vector<OCN_RECT> chars;
        uint16_t code;
        bool measured; // a level line's bottoms still differ by the "+ 1" of the slope
    };
    // Five characters are too few to measure, and a line of only g has no bottoms on the baseline,
    // so both report a sine of 0 and a cosine of 1. The level line is measured at 1/421, about
    // 0.14 degrees, too little to turn.
    const Case untouched[] = {
        {"five characters", {leaning.begin(), leaning.begin() + 5}, 'x', false},
        {"level", level, 'x', true},
        {"all below the baseline", leaning, 'g', false},
    };
    for (const Case& c : untouched) {
        SCOPED_TRACE(c.name);
        OCN_BLOCK* block = treeOf(c.chars, c.code);
        block->sblk_list->line_list->char_count = static_cast<int16_t>(c.chars.size());
        double s1, c1, s2, c2;
        analysis_angle(block, &s1, &c1, &s2, &c2);
        if (!c.measured) {
            EXPECT_EQ(s2, 0.0);
            EXPECT_EQ(c2, 1.0);
        }
        const OCN_RECT before = lastChar(block)->deskew_box;
        // The result is 1 even when nothing was turned, so it can't be used to tell whether the
        // tree changed.
        ASSERT_EQ(CircleBlocks(block), 1);
        EXPECT_TRUE(same(lastChar(block)->deskew_box, before));
        ocn_block_free(block);
    }
}

} // namespace
