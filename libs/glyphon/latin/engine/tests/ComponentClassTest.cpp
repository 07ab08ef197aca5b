#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/testkit/LatinLine.h"

using namespace ocntest;
using glyphon::testkit::BitPage;
namespace P = ocn_param;

namespace {

using ComponentClassTest = EngineTest;

TEST_F(ComponentClassTest, EmptyBlocksAndSpecks)
{
    BitPage page(300, 200);
    OCN_IMAGE image = imageOf(page, 300);
    OCN_BLOCK* block = pageBlock(image);
    EXPECT_EQ(ObtainCharList(&image, block), 1);
    EXPECT_EQ(block->param[P::char_size], block->param[P::size_pad]);
    EXPECT_EQ(block->param[P::char_third], 2);
    for (OCN_CPNT* list : {block->cpnt_list, block->small_list, block->large_list, block->image_list,
                           block->hline_list, block->vline_list})
        EXPECT_EQ(list, nullptr);

    page.fill(100, 100, 102, 102); // a 3 x 3 speck
    EXPECT_EQ(ObtainCharList(&image, block), 1);
    ASSERT_NE(block->small_list, nullptr);
    EXPECT_EQ(block->small_list->box.left, 100);
    EXPECT_EQ(block->cpnt_list, nullptr);
    EXPECT_EQ(block->param[P::char_size], 6); // the speck is not counted
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

TEST_F(ComponentClassTest, RuleLineTest)
{
    struct Case {
        int w, h, runs;
        int bound;
        char direction;
        int expected;
    };
    const Case cases[] = {
        {600, 4, 4, 60, 'h', 1},    // the bar of S = 30
        {600, 4, 44, 60, 'h', 0},   // more than 10 runs a row: text, not a rule
        {60, 4, 4, 60, 'h', 0},     // not longer than the bound
        {100, 30, 30, 60, 'h', 0},  // too thick for its ratio
        {650, 60, 60, 60, 'h', 0},  // ratio above 10 and long, but as thick as the bound
        {650, 30, 30, 60, 'h', 1},  // ratio above 10, longer than 10 B, thinner than B
        {4, 400, 400, 30, 'v', 1},
        {4, 50, 50, 30, 'v', 1},    // ratio 12.5 > 10 below 2 B
        {5, 50, 50, 30, 'v', 0},    // ratio 10 is not above 10
    };
    for (const Case& c : cases) {
        OCN_CPNT* k = makeCpnt(10, 10, 10 + c.w - 1, 10 + c.h - 1, 0, c.runs);
        EXPECT_EQ(ocn_cpnt_check_line(k, c.bound, c.direction), c.expected) << c.w << "x" << c.h;
        ocn_cpnt_free(k);
    }
}

TEST_F(ComponentClassTest, AVerticalRuleFoundTwiceIsOneLine)
{
    BitPage page(600, 600);
    page.fill(50, 100, 549, 103);  // horizontal rule 500 x 4
    page.fill(300, 150, 303, 549); // vertical rule 4 x 400
    for (int i = 0; i < 20; ++i) { // letters 18 x 18, enough to outweigh the rules
        page.fill(40 + 24 * i, 20, 40 + 24 * i + 17, 37);
        page.fill(40 + 24 * i, 50, 40 + 24 * i + 17, 67);
    }
    page.fill(100, 400, 199, 419); // a bar that is neither
    OCN_IMAGE image = imageOf(page, 300);
    OCN_BLOCK* block = pageBlock(image);
    ASSERT_EQ(ObtainCharList(&image, block), 1);
    // Size 18 fills 17, 18 and 19 alike; the larger index wins the tie.
    EXPECT_EQ(block->param[P::char_size], 19 + 6);
    std::vector<OCN_CPNT*> h = listOf(block->hline_list), v = listOf(block->vline_list);
    ASSERT_EQ(h.size(), 1u);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(h[0]->box.left, 50);
    EXPECT_EQ(h[0]->box.right, 549);
    EXPECT_EQ(v[0]->box.left, 300);
    EXPECT_EQ(v[0]->box.right, 303);
    EXPECT_EQ(v[0]->box.top, 150);
    EXPECT_EQ(v[0]->box.bottom, 549);
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

TEST_F(ComponentClassTest, PicturesAndWhatTheyCover)
{
    struct Case {
        int w, h;
        double density;
        bool picture, coversDeleted;
    };
    const Case cases[] = {
        {400, 400, 0.5, true, false},  // wide and tall, but too sparse to delete what it covers
        {400, 400, 0.85, true, true},
        {500, 500, 0.65, true, true},  // above 0.6 with both sides above 5 x 90
        {100, 100, 0.95, true, true},
        {50, 50, 0.95, false, false},
    };
    for (const Case& c : cases) {
        OCN_CPNT* pic = makeCpnt(100, 100, 100 + c.w - 1, 100 + c.h - 1,
                                 static_cast<unsigned>(c.density * c.w * c.h), c.h);
        EXPECT_EQ(ocn_cpnt_check_image(pic, 30), c.picture ? -1 : 0) << c.w << " " << c.density;
        OCN_CPNT head{};
        head.next = head.link = makeCpnt(120, 120, 140, 140);
        ExtractImageCpnt(pic, &head, 90);
        EXPECT_EQ(head.next == nullptr, c.coversDeleted) << c.w << " " << c.density;
        ocn::freeCpntList(head.next);
        ocn_cpnt_free(pic);
    }
}

TEST_F(ComponentClassTest, LargeComponentsByRunsPerRow)
{
    struct Case {
        int w, h, runs;
        bool large;
    };
    const Case cases[] = {
        {80, 20, 54, true}, {80, 20, 55, false}, {100, 20, 76, true}, {100, 20, 77, false},
        {20, 50, 50, true}, {40, 40, 200, false}, {100, 100, 900, true}, {60, 60, 239, true},
    };
    for (const Case& c : cases) {
        OCN_CPNT head{};
        head.next = head.link = makeCpnt(0, 0, c.w - 1, c.h - 1, 0, c.runs);
        OCN_CPNT* large = ocn_cpnt_splite_large(&head, 45);
        EXPECT_EQ(large != nullptr, c.large) << c.w << "x" << c.h << " runs " << c.runs;
        ocn::freeCpntList(large);
        ocn::freeCpntList(head.next);
    }
}

TEST_F(ComponentClassTest, QuarterTurnCounterclockwise)
{
    BitPage page(10, 20);
    page.fill(9, 0, 9, 19); // the rightmost column
    page.set(0, 0);
    page.set(3, 17);
    OCN_IMAGE image = imageOf(page, 300);
    OCN_IMAGE turned{};
    ASSERT_EQ(duplicate_image_data(&image, &turned), 1);
    ASSERT_EQ(ocn_Rotate90(&turned), 1);
    EXPECT_EQ(turned.width, 20);
    EXPECT_EQ(turned.height, 10);
    EXPECT_EQ(turned.row_bytes, 4);
    auto at = [&](int x, int y) { return (turned.pixels[y * turned.row_bytes + x / 8] >> (7 - x % 8)) & 1; };
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(at(x, 0), 1) << x; // top row = old rightmost column
    EXPECT_EQ(at(0, 9), 1);           // (0, 0) -> (0, 9)
    EXPECT_EQ(at(17, 6), 1);          // (3, 17) -> (17, 6)
    EXPECT_EQ(at(5, 5), 0);
    for (int x = 20; x < 32; ++x)
        EXPECT_EQ(at(x, 3), 1) << x; // bits past the width are set
    DUVAD_free(turned.pixels);
}

TEST_F(ComponentClassTest, QuarterTurnOfPagesOfManyStrips)
{
    struct Case {
        int width, height;
    };
    // 4500 rows make turned rows of 564 bytes: strips of 56 columns, the last narrower.
    const Case cases[] = {{300, 4500}, {37, 5}, {1, 1}, {64, 33}};
    unsigned seed = 12345;
    for (const Case& c : cases) {
        BitPage page(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                seed = seed * 1103515245u + 12345u;
                if ((seed >> 16) % 3 == 0)
                    page.set(x, y);
            }
        OCN_IMAGE image = imageOf(page, 300);
        OCN_IMAGE turned{};
        ASSERT_EQ(duplicate_image_data(&image, &turned), 1);
        ASSERT_EQ(ocn_Rotate90(&turned), 1);
        ASSERT_EQ(turned.width, c.height);
        ASSERT_EQ(turned.height, c.width);
        ASSERT_EQ(turned.row_bytes, (c.height + 31) / 32 * 4);
        int wrong = 0;
        for (int y = 0; y < turned.height; ++y)
            for (int x = 0; x < turned.row_bytes * 8; ++x) {
                bool bit = (turned.pixels[y * turned.row_bytes + x / 8] >> (7 - x % 8)) & 1;
                bool expected = x < turned.width ? page.get(c.width - 1 - y, x) : true;
                wrong += bit != expected;
            }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
        DUVAD_free(turned.pixels);
    }
}

TEST_F(ComponentClassTest, ComponentsCrossedByAVerticalRule)
{
    OCN_CPNT lines{};
    lines.next = lines.link = makeCpnt(100, 0, 103, 500);
    OCN_CPNT head{};
    OCN_CPNT* sparse = makeCpnt(80, 50, 130, 90, 100);
    OCN_CPNT* thin = makeCpnt(60, 200, 160, 200, 101); // one pixel high: no area, counted as dense
    OCN_CPNT* dense = makeCpnt(90, 300, 110, 320);
    head.next = head.link = sparse;
    sparse->next = sparse->link = thin;
    thin->next = thin->link = dense;
    free_cpnt_within_line_list(&head, &lines);
    EXPECT_EQ(listOf(head.next), (std::vector<OCN_CPNT*>{thin, dense}));
    ocn::freeCpntList(head.next);
    ocn::freeCpntList(lines.next);
}

TEST_F(ComponentClassTest, APageWiderThanTheCoordinatesReach)
{
    // 40,000 columns: rectangles are 16-bit, so only the first 32,768 can be named.
    BitPage page(40000, 60);
    for (int x = 100; x < 39900; x += 40)
        page.fill(x, 20, x + 19, 39);
    page.fill(32700, 5, 39990, 8);  // a rule running past the reachable columns
    page.fill(500, 2, 503, 57);      // and a vertical one, so the page is turned too
    OCN_IMAGE image = imageOf(page, 300);
    OCN_BLOCK* block = pageBlock(image);
    EXPECT_EQ(block->param[P::size_cap], 32767);
    block->box = {0, 0, 32767, 59};
    EXPECT_EQ(ObtainCharList(&image, block), 1);
    for (OCN_CPNT* list : {block->cpnt_list, block->small_list, block->large_list, block->image_list,
                           block->hline_list, block->vline_list})
        for (OCN_CPNT* c = list; c; c = c->next) {
            EXPECT_GE(c->box.left, 0);
            EXPECT_LE(c->box.left, c->box.right);
        }
    EXPECT_GT(listOf(block->cpnt_list).size(), 700u);
    ocn_block_free(block);

    block = pageBlock(image);
    block->box = {0, 0, 32767, 59};
    EXPECT_EQ(GetDeskewAngle(&image, block), 1);
    EXPECT_EQ(block->skew_angle, 0.0f);
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

} // namespace

namespace {

// The character records of a block covering the columns from left to right.
bool aRecordCovers(const OCN_BLOCK* block, int left, int right)
{
    for (const OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        for (const OCN_LINE* l = s->line_list; l; l = l->next)
            for (const OCN_CHAR* c = l->char_list; c; c = c->next)
                if (c->box.left <= left && c->box.right >= right)
                    return true;
    return false;
}

// A grey rendering thresholded at half ink, as a page drawn for the screen and
// then scanned or saved in one bit, may keep an "l" only 3 or 4 pixels wide:
// over ten times as tall as wide, as thin as a rule. Beside the letters of
// its line it is a letter and gets its record; a bar of that width running
// well past the line stays a vertical rule.
TEST_F(ComponentClassTest, AThinLetterBarOfATextLineIsALetterNotARule)
{
    using namespace glyphon::testkit;
    struct Case {
        const char* name;
        LatinFace face;
        double points;
        int stem; // pixels the l keeps across
    };
    const Case cases[] = {{"DejaVu Sans 13 pt", LatinFace::DejaVuSans, 13.0, 4},
                          {"Liberation Sans 14 pt", LatinFace::LiberationSans, 14.0, 4},
                          {"Liberation Sans 11 pt", LatinFace::LiberationSans, 11.0, 3}};
    for (const Case& c : cases) {
        LineOptions o;
        o.face = c.face;
        o.pointSize = c.points;
        o.margin = 60;
        auto line = renderLatinLine("searchable family Please", o);
        if (!line)
            FAIL() << "font not installed (scripts/deps.sh installs it): " << c.name;
        std::vector<LineGlyph> ls;
        for (const LineGlyph& g : line->glyphs)
            if (g.code == U'l') {
                for (int y = g.top; y <= g.bottom; ++y)
                    for (int x = g.left + c.stem; x <= g.right; ++x)
                        line->page.set(x, y, false);
                ls.push_back(g);
            }
        ASSERT_EQ(ls.size(), 3u) << c.name;
        ASSERT_GT(ls.front().bottom - ls.front().top + 1, 10 * c.stem) << c.name << ": the bar is not rule-thin";
        // A true rule of the same width beside the line's last letter,
        // running from the top of the page to its bottom.
        const LineGlyph& last = line->glyphs.back();
        const int ruleLeft = last.right + 12;
        line->page.fill(ruleLeft, 4, ruleLeft + c.stem - 1, line->page.height - 5);

        OCN_IMAGE image = lineImage(*line);
        OCN_BLOCK* block = pageBlock(image);
        ASSERT_EQ(PerformPreProcess(0, &image, block), 1) << c.name;
        for (const LineGlyph& g : ls)
            EXPECT_TRUE(aRecordCovers(block, g.left, g.left + c.stem - 1)) << c.name << ": the l at x " << g.left;
        bool ruleFound = false;
        for (const OCN_CPNT* v = block->vline_list; v; v = v->next) {
            EXPECT_GE(v->box.left, ruleLeft - 1) << c.name << ": a letter taken for a rule at x " << v->box.left;
            ruleFound |= v->box.left <= ruleLeft && v->box.right >= ruleLeft + c.stem - 1;
        }
        EXPECT_TRUE(ruleFound) << c.name;
        ocn_block_free(block);
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

} // namespace
