/*
 * Checks how the block analysis sets its limits and measures its lists. InitialBlockParam turns a
 * resolution and page size into the parameter array, and GetPresentHeightList then reads its
 * window and cap from that array. The last test builds sub-blocks by hand, lets FreeEmptySblk tidy
 * and measure them, and hands the survivor to a block whose bounds are computed before everything
 * is freed.
 */
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

using namespace ocntest;
namespace P = ocn_param;

namespace {

using BlockParamTest = EngineTest;

TEST_F(BlockParamTest, ResolutionsFallIntoTheirClasses)
{
    struct Case {
        int dpi, result, cls;
    };
    // Each class is probed at both edges: 224 still gives 200 while 225 gives 300. Below 75 the
    // call fails and the resolution stays as passed.
    const Case cases[] = {{0, -1, 0},      {74, -1, 74},     {75, 1, 200},  {224, 1, 200},  {225, 1, 300},
                          {374, 1, 300},   {375, 1, 400},    {599, 1, 400}, {600, 1, 600},  {1200, 1, 600},
                          {65535, 1, 600}};
    for (const Case& c : cases) {
        uint16_t dpi = static_cast<uint16_t>(c.dpi);
        int16_t param[OCN_PARAM_COUNT];
        // The filler -5 makes an entry the call never wrote distinguishable from one it set.
        std::fill(std::begin(param), std::end(param), int16_t{-5});
        EXPECT_EQ(InitialBlockParam(&dpi, 2550, 3300, param), c.result) << c.dpi;
        EXPECT_EQ(dpi, c.cls) << c.dpi;
        if (c.result < 0) {
            EXPECT_EQ(param[0], -5); // nothing touched
            continue;
        }
        const int row = c.cls == 600 ? 0 : c.cls == 400 ? 1 : c.cls == 300 ? 2 : 3;
        // The expected limits grow in proportion to the class: 600 gives 12, 900 and 1050, and 300
        // gives half of each.
        const int16_t smallMax[] = {12, 8, 6, 4}, edgeBig[] = {900, 600, 450, 300}, sizeMax[] = {1050, 700, 525, 350};
        EXPECT_EQ(param[P::small_max], smallMax[row]);
        EXPECT_EQ(param[P::size_pad], smallMax[row]);
        EXPECT_EQ(param[P::edge_big], edgeBig[row]);
        EXPECT_EQ(param[P::size_max], sizeMax[row]);
        EXPECT_EQ(param[P::run_gap_max], 200);
        EXPECT_EQ(param[P::line_factor], 8);
        EXPECT_EQ(param[P::char_size], -5); // left to the component analysis
    }
}

TEST_F(BlockParamTest, SizeCapFollowsThePageAndStaysPositive)
{
    struct Case {
        int dpi, width, height, cap;
    };
    // The cap has a floor of 30 times the class, 6000 at 200. A width of 5999 stays on the floor,
    // but 6000 reaches it and gives 6000 + 512 = 6512. 40000 + 512 would overflow int16_t, so it
    // stops at 32767.
    const Case cases[] = {
        {300, 9000, 4000, 9512}, {300, 2550, 3300, 9000}, {200, 5999, 100, 6000},
        {200, 6000, 100, 6512},  {300, 40000, 100, 32767}, {600, 65535, 65535, 32767},
    };
    for (const Case& c : cases) {
        uint16_t dpi = static_cast<uint16_t>(c.dpi);
        int16_t param[OCN_PARAM_COUNT] = {};
        ASSERT_EQ(InitialBlockParam(&dpi, c.width, c.height, param), 1);
        EXPECT_EQ(param[P::size_cap], c.cap) << c.width;
    }
}

TEST_F(BlockParamTest, PresentHeightIsTheInkWeightedCommonSize)
{
    int16_t param[OCN_PARAM_COUNT] = {};
    uint16_t dpi = 300;
    InitialBlockParam(&dpi, 2550, 3300, param);
    param[P::char_size] = 30; // window 18 .. 36

    struct Case {
        std::vector<int> sizes; // square components
        int expected;
    };
    const Case cases[] = {
        {{24, 24, 24, 24}, 24},
        {{24, 24, 24, 60}, 24},
        {{1, 1, 1}, 0},      // nothing in the window, no size above 1
        {{}, 0},
        {{18, 18, 18}, 18},  // on the window's lower edge
    };
    for (const Case& c : cases) {
        OCN_CPNT* first = nullptr;
        for (int s : c.sizes) {
            // Box corners are inclusive, so a size of s ends at s - 1.
            OCN_CPNT* k = makeCpnt(0, 0, s - 1, s - 1);
            k->next = first;
            first = k;
        }
        EXPECT_EQ(GetPresentHeightList(first, param), c.expected) << c.sizes.size();
        ocn::freeCpntList(first);
    }

    // A window beyond the histogram is never read; sizes above the cap count at the cap.
    param[P::size_cap] = 10;
    // At the earlier proportions the window would be 24 to 48, wholly above the cap of 10.
    param[P::char_size] = 40;
    OCN_CPNT* big = makeCpnt(0, 0, 99, 99);
    EXPECT_EQ(GetPresentHeightList(big, param), 10);
    param[P::size_cap] = 0;
    EXPECT_EQ(GetPresentHeightList(big, param), 0);
    ocn_cpnt_free(big);
}

// Builds a line that owns one character per box, in the given order; its own box is their union.
OCN_LINE* lineWith(std::initializer_list<OCN_RECT> boxes)
{
    OCN_LINE* line = ocn_line_alloc();
    // Tail points at the link to fill next, so the first character needs no special case.
    OCN_CHAR** tail = &line->char_list;
    line->box = ocn::emptyRect();
    for (const OCN_RECT& b : boxes) {
        *tail = ocn_char_alloc();
        (*tail)->box = (*tail)->deskew_box = b;
        ocn::unite(line->box, b);
        tail = &(*tail)->next;
    }
    line->deskew_box = line->box;
    return line;
}

TEST_F(BlockParamTest, SubBlockStatisticsAndCleanUp)
{
    OCN_SUBBLOCK head{};
    OCN_SUBBLOCK* full = ocn_subblock_alloc();
    OCN_SUBBLOCK* empty = ocn_subblock_alloc();
    head.next = empty;
    empty->next = full;
    full->box = {0, 0, 400, 200};
    // Two lines; the lower one given first so that cleaning up must reorder them.
    full->line_list = lineWith({{10, 100, 29, 130}, {40, 100, 59, 130}});
    // Four characters have bottom minus top of 30 and one has 20. The expected height of 30 is
    // thus neither their mean, 28, nor the inclusive row count, 31.
    full->line_list->next = lineWith({{10, 10, 29, 40}, {40, 10, 59, 40}, {70, 20, 79, 40}});

    // The stack head lets the first real sub-block be unlinked like any other. This one call also
    // sorts the lines and fills in the statistics checked below.
    EXPECT_EQ(FreeEmptySblk(&head), 1);
    ASSERT_EQ(head.next, full);
    EXPECT_EQ(full->next, nullptr);
    EXPECT_EQ(full->line_list->box.top, 10);
    EXPECT_EQ(full->line_count, 2);
    EXPECT_EQ(full->char_count, 5);
    EXPECT_EQ(full->char_height, 30);
    EXPECT_EQ(full->line_height, 30);

    // A box one row high changes nothing.
    full->box.bottom = full->box.top;
    full->char_height = 7;
    EXPECT_EQ(obtain_sblk_info(full), 0);
    EXPECT_EQ(full->char_height, 7);
    EXPECT_EQ(full->line_count, 2);

    OCN_BLOCK* block = ocn_block_alloc();
    // With nothing to enclose, the bounds stay inverted, so the first box united with them
    // replaces them.
    EXPECT_EQ(CalculateBlockCoord(block), 1);
    EXPECT_EQ(block->deskew_box.left, 32767);
    EXPECT_EQ(block->deskew_box.bottom, -32767);
    full->deskew_box = {5, 6, 50, 60};
    // From here the block owns the sub-block, and freeing the block releases its lines and
    // characters too.
    block->sblk_list = full;
    block->small_list = makeCpnt(1, 70, 2, 71);
    // Were this picture counted, left would be 0 and right 999 instead of 1 and 50.
    block->image_list = makeCpnt(0, 0, 999, 999); // pictures do not count
    CalculateBlockCoord(block);
    EXPECT_EQ(block->deskew_box.left, 1);
    EXPECT_EQ(block->deskew_box.top, 6);
    EXPECT_EQ(block->deskew_box.right, 50);
    EXPECT_EQ(block->deskew_box.bottom, 71);
    EXPECT_EQ(block->type, 1);
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

} // namespace
