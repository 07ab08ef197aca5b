// The page analysis and the sub-block entry on pages and regions that are
// no ordinary text: answers as documented, no record in two places, every
// pool empty once the blocks are freed.
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <tuple>
#include <vector>

using namespace ocntest;
using namespace glyphon::testkit;

namespace {

// Every record reachable from the block, each seen once.
bool eachRecordOnce(const OCN_BLOCK* block)
{
    std::set<const void*> seen;
    auto once = [&](const void* p) { return seen.insert(p).second; };
    auto cpnts = [&](const OCN_CPNT* c) {
        for (; c; c = c->next)
            if (!once(c))
                return false;
        return true;
    };
    for (const OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next) {
        if (!once(s))
            return false;
        for (const OCN_LINE* l = s->line_list; l; l = l->next) {
            if (!once(l))
                return false;
            for (const OCN_CHAR* c = l->char_list; c; c = c->next)
                if (!once(c) || !cpnts(c->cpnt_list))
                    return false;
        }
    }
    return cpnts(block->cpnt_list) && cpnts(block->small_list) && cpnts(block->large_list) &&
           cpnts(block->image_list) && cpnts(block->hline_list) && cpnts(block->vline_list);
}

struct PageCase {
    const char* name;
    int width, height;
    std::function<void(BitPage&)> draw;
    OCN_RECT box; // right -1: the whole page
};

const PageCase kCases[] = {
    {"blank", 800, 600, [](BitPage&) {}, {0, 0, -1, -1}},
    {"all black", 400, 300, [](BitPage& p) { p.fill(0, 0, p.width - 1, p.height - 1); }, {0, 0, -1, -1}},
    {"5 % noise", 600, 400,
     [](BitPage& p) {
         std::mt19937 rng(9);
         for (int y = 0; y < p.height; ++y)
             for (int x = 0; x < p.width; ++x)
                 if (rng() % 100 < 5)
                     p.set(x, y);
     },
     {0, 0, -1, -1}},
    {"300 columns of specks", 2400, 200,
     [](BitPage& p) {
         for (int c = 0; c < 300; ++c)
             for (int y = 10; y < 190; y += 12)
                 p.fill(4 + c * 8, y, 5 + c * 8, y + 1);
     },
     {0, 0, -1, -1}},
    {"one component over the page", 500, 500,
     [](BitPage& p) {
         p.fill(0, 0, p.width - 1, 3);
         p.fill(0, p.height - 4, p.width - 1, p.height - 1);
         p.fill(0, 0, 3, p.height - 1);
         p.fill(p.width - 4, 0, p.width - 1, p.height - 1);
         for (int k = 0; k < p.width; ++k)
             p.fill(k, k, std::min(k + 3, p.width - 1), k);
     },
     {0, 0, -1, -1}},
    {"1-pixel-high block", 600, 200, [](BitPage& p) { p.fill(20, 20, 500, 80); }, {0, 50, 599, 50}},
    {"block outside the image", 300, 200, [](BitPage& p) { p.fill(20, 20, 60, 60); }, {-500, -400, 2000, 3000}},
};

using PreprocessInputTest = EngineTest;

TEST_F(PreprocessInputTest, OddPagesAndRegions)
{
    for (const PageCase& c : kCases) {
        BitPage page(c.width, c.height);
        c.draw(page);
        OCN_IMAGE image = imageOf(page, 300);
        OCN_BLOCK* block = ocn_block_alloc();
        block->box = c.box.right < 0 ? OCN_RECT{0, 0, static_cast<int16_t>(c.width - 1),
                                                static_cast<int16_t>(c.height - 1)}
                                     : c.box;
        EXPECT_EQ(PerformPreProcess(0, &image, block), 1) << c.name;
        EXPECT_TRUE(eachRecordOnce(block)) << c.name;
        ocn_block_free(block);
        EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0})) << c.name;

        OCN_SUBBLOCK* sblk = ocn_subblock_alloc();
        sblk->box = block->box = c.box.right < 0 ? OCN_RECT{0, 0, static_cast<int16_t>(c.width - 1),
                                                           static_cast<int16_t>(c.height - 1)}
                                                : c.box;
        const OCN_SUBBLOCK before = *sblk;
        EXPECT_EQ(PerformPreProcessSblk(0, &image, sblk), 1) << c.name;
        // A region without text keeps its own rectangles and parameters.
        if (!sblk->line_list) {
            EXPECT_EQ(std::memcmp(&sblk->deskew_box, &before.deskew_box, sizeof before.deskew_box), 0) << c.name;
            EXPECT_EQ(std::memcmp(sblk->param, before.param, sizeof before.param), 0) << c.name;
        }
        ocn_subblock_free(sblk);
        EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0})) << c.name;
    }
}

TEST_F(PreprocessInputTest, ModesAndUnsupportedResolutions)
{
    BitPage page(400, 300);
    page.fill(50, 50, 80, 90);
    OCN_IMAGE image = imageOf(page, 300);
    OCN_BLOCK* block = ocn_block_alloc();
    block->box = {0, 0, 399, 299};
    const OCN_BLOCK before = *block;
    // Modes that keep the caller's layout, and those not served here yet.
    for (int mode : {1, 2, 8, 40})
        EXPECT_EQ(PerformPreProcess(mode, &image, block), 1) << mode;
    EXPECT_EQ(std::memcmp(block, &before, sizeof before), 0);

    image.x_dpi = 50;
    EXPECT_EQ(PerformPreProcess(0, &image, block), 0);
    EXPECT_EQ(std::memcmp(block, &before, sizeof before), 0);
    OCN_SUBBLOCK* sblk = ocn_subblock_alloc();
    sblk->box = block->box;
    const OCN_SUBBLOCK sBefore = *sblk;
    // Without a parameter table the region is not analysed.
    EXPECT_EQ(PerformPreProcessSblk(0, &image, sblk), 0);
    EXPECT_EQ(std::memcmp(sblk, &sBefore, sizeof sBefore), 0);
    ocn_subblock_free(sblk);
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

} // namespace

namespace {

// Takes every free record of a pool (opening its remaining banks) and gives
// them back when it goes.
template <typename T, T* (*Alloc)(), int (*Free)(T*)>
struct Exhausted {
    std::vector<T*> taken;
    explicit Exhausted(int leave = 0)
    {
        while (T* r = Alloc())
            taken.push_back(r);
        for (int i = 0; i < leave && !taken.empty(); ++i) {
            Free(taken.back());
            taken.pop_back();
        }
    }
    ~Exhausted()
    {
        for (T* r : taken)
            Free(r);
    }
};

std::vector<std::tuple<int, int, int>> g_reports;
int record(int done, int total, int stage)
{
    g_reports.emplace_back(done, total, stage);
    return 1;
}

BitPage textPage()
{
    BitPage page(900, 400);
    for (int line = 0; line < 4; ++line)
        for (int k = 0; k < 30; ++k)
            page.fill(40 + k * 26, 40 + line * 60, 57 + k * 26, 70 + line * 60);
    return page;
}

TEST_F(PreprocessInputTest, ExhaustedPoolsAndProgress)
{
    BitPage page = textPage();
    OCN_IMAGE image = imageOf(page, 300);
    {
        // No component record: the extraction's failure is the answer, and
        // the block is as it was.
        OCN_BLOCK* block = ocn_block_alloc();
        block->box = {0, 0, 899, 399};
        Exhausted<OCN_CPNT, ocn_cpnt_alloc, ocn_cpnt_free> none(5);
        EXPECT_EQ(PerformPreProcess(0, &image, block), -2);
        EXPECT_EQ(block->cpnt_list, nullptr);
        EXPECT_EQ(block->sblk_list, nullptr);
        ocn_block_free(block);
    }
    {
        // No sub-block record: every component goes back to the block.
        OCN_BLOCK* block = pageBlock(image);
        ASSERT_EQ(ObtainCharList(&image, block), 1);
        const size_t components = listOf(block->cpnt_list).size();
        ASSERT_EQ(components, 120u);
        Exhausted<OCN_SUBBLOCK, ocn_subblock_alloc, ocn_subblock_free> none;
        EXPECT_EQ(document_blocking(&image, block), -2);
        EXPECT_EQ(listOf(block->cpnt_list).size(), components);
        EXPECT_EQ(block->sblk_list, nullptr);
        EXPECT_EQ(live().lines, 0);
        EXPECT_EQ(live().chars, 0);
        ocn_block_free(block);
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));

    // Progress of a page analysis, and none once the callback is taken away.
    g_reports.clear();
    RegisterPreprocPercentCallbackFunc(record);
    OCN_BLOCK* block = ocn_block_alloc();
    block->box = {0, 0, 899, 399};
    EXPECT_EQ(PerformPreProcess(0, &image, block), 1);
    RegisterPreprocPercentCallbackFunc(nullptr);
    ASSERT_FALSE(g_reports.empty());
    EXPECT_EQ(g_reports.front(), std::make_tuple(0, 0, 17));
    EXPECT_EQ(g_reports.back(), std::make_tuple(95, 100, 0));
    ocn_block_free(block);
    const size_t seen = g_reports.size();
    block = ocn_block_alloc();
    block->box = {0, 0, 899, 399};
    PerformPreProcess(0, &image, block);
    EXPECT_EQ(g_reports.size(), seen);
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

} // namespace
