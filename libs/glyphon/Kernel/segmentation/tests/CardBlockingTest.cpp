// Card blocking routines on hand-made components and sub-blocks (present
// height p = 30).
#include "WindowRecords.h"

#include "libs/glyphon/testkit/PageComposer.h"

#include <map>
#include <set>
#include <string>

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/layout/Layout.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

namespace segtest {
namespace {

// Fixture that gives each test one empty block whose PageParam is the base fixture's p. Tests hang
// components and sub-blocks on it, call a single card routine, then check which list or sub-block
// each component ended up in.
class CardBlocking : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The default direction outlives a block, as SubBlockDirections shows, so it is cleared
        // before and after each test. Otherwise a 'v' left by one test could decide directions in
        // the next.
        card_reset_state();
        block = block_alloc();
        block->PageParam = p;
    }
    void TearDown() override
    {
        free_seg_data(block);
        card_reset_state();
        WindowTest::TearDown();
    }
    // Prepends c, so a list runs in the reverse of the push order. Both links get the same target
    // because the tests require lpNext and lpNext2 to agree on block lists.
    void push(int list, seg_component* c)
    {
        c->lpNext = c->lpNext2 = block->lpCpnt[list];
        block->lpCpnt[list] = c;
    }
    // Compares addresses, not boxes: a test passes when the very record it pushed has moved, and
    // an equal copy would not count.
    static bool holds(const seg_component* list, const seg_component* c)
    {
        for (; list; list = list->lpNext)
            if (list == c)
                return true;
        return false;
    }
    OCR_BLOCK* block = nullptr;
};

// Gives distribute_line_cpnt components on both sides of its length limits. Lengths are x2 - x1,
// so a box from 0 to 300 measures 300 although it covers 301 columns.
TEST_F(CardBlocking, RulesAndLongComponentsChangeLists)
{
    const int P = 30;
    // x2 - x1 = 10p: leaves (thicker than two small sizes, so it stays large)
    seg_component* exact = comp(0, 100, 10 * P, 100 + 2 * p.small_size + 1);
    // With p = 30 the limit is 300. This rule measures 301 and stays in the rule list, while the
    // one above measures exactly 300 and leaves it.
    seg_component* longer = comp(0, 10, 10 * P + 1, 12);   // 10p + 1: stays
    // 45 is exactly 1.5 * 30 and still counts as ordinary; the next rule, at 46, is one pixel over
    // and becomes large. The pair pins down which side of the limit equality falls on.
    seg_component* shortRule = comp(0, 20, 45, 22);        // 1.5p: ordinary
    seg_component* midRule = comp(0, 30, 46, 32);          // above 1.5p: large
    for (seg_component* c : {exact, longer, shortRule, midRule}) {
        // 32769 is 0x8001, so bit 0 is set along with bit 15. The vertical rule below gets 32770,
        // 0x8002, which sets bit 1 instead. The checks mask just the low bit concerned and say
        // nothing about bit 15.
        c->nLineFlag = 32769;
        push(OCR_BLK_HLINE, c);
    }
    seg_component* upright = comp(500, 0, 502, 400); // a long vertical rule stays, without its bit
    upright->nLineFlag = 32770;
    push(OCR_BLK_VLINE, upright);
    seg_component* thin = comp(600, 0, 700, 3, 0, 100); // long, thin, one run per column: a rule
    push(OCR_BLK_LARGE_CPNT, thin);
    EXPECT_EQ(distribute_line_cpnt(block), 1);
    EXPECT_TRUE(holds(block->lpCpnt[OCR_BLK_HLINE], longer));
    EXPECT_TRUE(holds(block->lpCpnt[OCR_BLK_LARGE_CPNT], exact));
    EXPECT_TRUE(holds(block->lpCpnt[OCR_BLK_CPNT], shortRule));
    EXPECT_TRUE(holds(block->lpCpnt[OCR_BLK_LARGE_CPNT], midRule));
    EXPECT_EQ(exact->nLineFlag & 1, 0);
    EXPECT_TRUE(holds(block->lpCpnt[OCR_BLK_VLINE], upright));
    // The list and the flag are separate facts: the vertical rule remains in its list although its
    // bit is cleared, so later code cannot deduce one from the other.
    EXPECT_EQ(upright->nLineFlag & 2, 0);
    EXPECT_TRUE(holds(block->lpCpnt[OCR_BLK_HLINE], thin));
    // The full value is compared here, not one bit: a component that turns into a horizontal rule
    // ends with bit 0 alone.
    EXPECT_EQ(thin->nLineFlag, 1);
    // Moving a component means relinking it. If a move updated lpNext but left lpNext2 on the old
    // neighbour, a walk along lpNext2 would wander into another list, so both links are compared
    // on each list.
    for (int list = 0; list < OCR_BLK_CPNT_LISTS; ++list)
        for (seg_component* c = block->lpCpnt[list]; c; c = c->lpNext)
            EXPECT_EQ(c->lpNext2, c->lpNext);
}

// First tests the picture decision by itself on size and ink density, then checks how a picture
// found in the large list draws in neighbours from the other lists.
TEST_F(CardBlocking, PicturesAndWhatTouchesThem)
{
    struct Case {
        const char* name;
        int side;
        double density;
        int expect;
    };
    const Case cases[] = {
        {"4p square, sparse", 120, 0.5, 1},
        {"3p square, dense", 90, 0.95, 1},
        {"3p square, half ink", 90, 0.5, 0},
        {"character size", 30, 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Corners are inclusive, so side - 1 gives a box of exactly side pixels. The ink count
        // follows from the density: 0.5 * 120 * 120 = 7200 for the first case.
        seg_component* k = comp(0, 0, c.side - 1, c.side - 1, static_cast<int>(c.density * c.side * c.side));
        EXPECT_EQ(is_card_image(k, 30), c.expect);
        // The component was not put on any list, so the loop frees it itself; fixture teardown
        // would not reach it.
        cpnt_free(k);
    }
    // A box of 120 by 120 with 7200 ink pixels, the same shape as the sparse 4p case above, so it
    // must count as a picture despite being half empty.
    seg_component* logo = comp(100, 100, 219, 219, 120 * 120 / 2);
    push(OCR_BLK_LARGE_CPNT, logo);
    // Starts 3 px right of the logo's last column, 219. Its box is 19 by 21 and the ink count
    // fills it completely, so it goes with the picture.
    seg_component* solidBeside = comp(222, 100, 240, 120, 19 * 21); // touches, dense
    // As near to the logo as the solid piece, but with 250 ink pixels in a 19 by 31 box, about 42
    // percent. Nearness alone must not drag a letter into the picture.
    seg_component* letterBeside = comp(222, 150, 240, 180, 250);    // touches, ordinary density
    push(OCR_BLK_CPNT, solidBeside);
    push(OCR_BLK_CPNT, letterBeside);
    seg_component* speck = comp(221, 200, 222, 201, 4);
    push(OCR_BLK_SMALL_CPNT, speck);
    EXPECT_EQ(distribute_image_cpnt(block), 1);
    EXPECT_TRUE(holds(block->lpCpnt[OCR_BLK_IMAGE_CPNT], logo));
    EXPECT_TRUE(holds(block->lpCpnt[OCR_BLK_IMAGE_CPNT], solidBeside));
    EXPECT_TRUE(holds(block->lpCpnt[OCR_BLK_IMAGE_CPNT], speck));
    EXPECT_TRUE(holds(block->lpCpnt[OCR_BLK_CPNT], letterBeside));
    // The logo was the sole large component, so an empty list shows that it was moved and not left
    // linked in two lists.
    EXPECT_EQ(block->lpCpnt[OCR_BLK_LARGE_CPNT], nullptr);
}

// Checks how a direction is chosen from the default, the words and the shape. Results are 1 for
// horizontal, 2 for vertical and 3 for undecided.
TEST_F(CardBlocking, SubBlockDirections)
{
    struct Case {
        const char* name;
        OCR_COORDINATE rect;
        std::vector<std::pair<int, int>> words; // type, components
        int mode, defaultDir, expect;
    };
    // The first two shapes argue against their default: a box 11 wide and 301 tall still gives 1
    // under 'h'. With no default, three one-component words of types 1, 3 and 5 settle on
    // horizontal, but two such words leave the direction undecided. In mode 3 a box of 96 by 100
    // still comes out horizontal.
    const Case cases[] = {
        {"default h", {0, 0, 10, 300}, {}, 2, 'h', 1},
        {"default v", {0, 0, 300, 10}, {}, 2, 'v', 2},
        {"wide", {0, 0, 299, 99}, {}, 2, 0, 1},
        {"tall", {0, 0, 99, 299}, {}, 2, 0, 2},
        {"four words, two each way", {0, 0, 99, 99}, {{1, 2}, {2, 2}, {6, 2}, {7, 2}}, 2, 0, 3},
        {"three one-component horizontal words", {0, 0, 99, 99}, {{1, 1}, {3, 1}, {5, 1}}, 2, 0, 1},
        {"two one-component words", {0, 0, 99, 99}, {{1, 1}, {1, 1}}, 2, 0, 3},
        {"shape only, square in mode 1", {0, 0, 99, 99}, {}, 1, 0, 3},
        {"mode 3 by shape", {0, 0, 95, 99}, {}, 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the starting direction. 4 is not among the expected results, so a
        // routine that left the attribute alone would fail every case.
        OCR_SUBBLOCK* s = emptyWindow(c.rect, p, 1, 4);
        for (auto [type, n] : c.words) {
            seg_Word* w = word_alloc();
            w->nWordType = type;
            // The count is set by hand and no components are attached, so any weight given to a
            // word comes from its type and this number.
            w->nCpntCount = n;
            w->lpNext = s->lpWord;
            s->lpWord = w;
        }
        EXPECT_EQ(set_card_attribute(s, c.mode, c.defaultDir), 1);
        EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, s->attri, nullptr), c.expect);
        subblock_free(s);
    }
    // The default direction lasts until a block of known direction changes it.
    set_attribute(OCR_ATTR_DIRECTION, block->attri, 2);
    // Direction 2 is stored as 'v'. The later call with direction 3 must leave it standing, since
    // an undecided block has nothing to teach the next one.
    card_update_default_dir(0, block);
    EXPECT_EQ(card_default_dir(0), 'v');
    set_attribute(OCR_ATTR_DIRECTION, block->attri, 3);
    card_update_default_dir(0, block);
    EXPECT_EQ(card_default_dir(0), 'v');
    // Defaults are kept per index: index 1 still holds 0 after index 0 has learned 'v'. That 0
    // means no default, the same value the cases above pass.
    EXPECT_EQ(card_default_dir(1), 0);
    card_reset_state();
    EXPECT_EQ(card_default_dir(0), 0);
}

// The near pairs leave a blank of 20 px and are shifted by 1 or 2 px across the joining direction,
// so alignment must tolerate a small offset. The far pair is level but 400 px apart.
TEST_F(CardBlocking, TitleSubBlocksJoinWhenAligned)
{
    struct Case {
        const char* name;
        OCR_COORDINATE a, b;
        bool merge;
    };
    const Case cases[] = {
        {"same row, near", {0, 0, 99, 29}, {120, 2, 219, 31}, true},
        {"same row, far", {0, 0, 99, 29}, {500, 0, 599, 29}, false},
        {"same column, near", {0, 0, 99, 29}, {1, 50, 100, 79}, true},
        {"not aligned", {0, 0, 99, 29}, {300, 300, 399, 329}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not once per case. Each case therefore frees the last block
        // and builds a new one, so that no sub-block of an earlier case can join.
        free_seg_data(block);
        block = block_alloc();
        block->PageParam = p;
        OCR_SUBBLOCK* a = windowOf({wordOf({comp(c.a.left, c.a.top, c.a.right, c.a.bottom)})}, p);
        OCR_SUBBLOCK* b = windowOf({wordOf({comp(c.b.left, c.b.top, c.b.right, c.b.bottom)})}, p);
        set_attribute(OCR_ATTR_DIRECTION, a->attri, 3);
        set_attribute(OCR_ATTR_DIRECTION, b->attri, 3);
        block->lpSubBlock = linkWindows({a, b});
        EXPECT_EQ(merge_card_title_sblk(block), 1);
        // A merged sub-block is recognised by state 5, and its record is still read here. The
        // survivor is the first one, whose count rises from 1 to 2.
        EXPECT_EQ(b->nState == 5, c.merge);
        EXPECT_EQ(a->nLineCount, c.merge ? 2 : 1);
    }
}

// Checks that the measured side follows the direction. The letters are 20 wide and 30 tall, so
// horizontal text yields 30 and vertical text 20. A null list yields 0.
TEST_F(CardBlocking, PresentHeightByDirection)
{
    EXPECT_EQ(get_present_high_by_dir(nullptr, &p, 'h'), 0);
    seg_component* letters = chainOf({comp(0, 0, 19, 29), comp(30, 0, 49, 29), comp(60, 0, 79, 29)});
    EXPECT_EQ(get_present_high_by_dir(letters, &p, 'h'), 30);
    EXPECT_EQ(get_present_high_by_dir(letters, &p, 'v'), 20);
    seg_free_cpnt_list(letters);
    // Works on a copy, because p is shared with the rest of the fixture and its max_page_size must
    // stay as it was.
    OCR_PAGE_PARAM tiny = p;
    tiny.max_page_size = 16;
    seg_component* big = chainOf({comp(0, 0, 99, 99), comp(0, 200, 99, 299)});
    // The boxes measure 100 px, far beyond a limit of 16 sizes. They must be counted under the
    // last index, 15, rather than under 100.
    EXPECT_EQ(get_present_high_by_dir(big, &tiny, 0), 15); // all in the last bin
    seg_free_cpnt_list(big);
}

// The rule lies at rows 50 to 52, in the blank between words ending at row 39 and starting at row
// 70, and it reaches past both sides of the sub-block.
TEST_F(CardBlocking, RuleLinesCutSubBlocksTheySpan)
{
    OCR_SUBBLOCK* s = windowOf(
        {wordOf({comp(10, 10, 190, 39)}), wordOf({comp(10, 70, 190, 99)})}, p);
    block->lpSubBlock = s;
    seg_component* across = comp(0, 50, 200, 52);
    push(OCR_BLK_HLINE, across);
    EXPECT_EQ(check_line_part_card(block), 1);
    const auto pieces = listed(block->lpSubBlock);
    // Stops the test on a wrong count, since the next lines index both entries.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->nState, 2);
    EXPECT_EQ(pieces[1]->nState, 2);
    // The two pieces together must still hold both components: a cut may share them out but not
    // lose or duplicate one.
    EXPECT_EQ(componentsIn(pieces[0]) + componentsIn(pieces[1]), 2);

    // A rule spanning well under half of a sub-block does not cut it.
    free_seg_data(block);
    block = block_alloc();
    block->PageParam = p;
    block->lpSubBlock = windowOf({wordOf({comp(10, 10, 390, 39)}), wordOf({comp(10, 70, 390, 99)})}, p);
    // Covers columns 10 to 120 of a sub-block reaching from 10 to 390, so 111 of 381 columns,
    // about 29 percent. The routine returns 1 here too, so the number of sub-blocks is what shows
    // that nothing was cut.
    push(OCR_BLK_HLINE, comp(0, 50, 120, 52));
    EXPECT_EQ(check_line_part_card(block), 1);
    EXPECT_EQ(listed(block->lpSubBlock).size(), 1u);
}

TEST_F(CardBlocking, CardWordsFromLooseComponents)
{
    OCR_SUBBLOCK* s = emptyWindow({0, 0, 400, 100}, p, 1, 3);
    // 33 differs from both p and the letters' height of 30, so finding it unchanged afterwards
    // proves that the value was kept and not measured again to the same number.
    s->nCharSize = 33;
    s->lpCpnt = chainOf({comp(0, 0, 19, 29), comp(24, 0, 43, 29), comp(200, 0, 219, 29), comp(0, 60, 19, 89)});
    EXPECT_EQ(re_get_card_word(s), 1);
    EXPECT_EQ(s->nCharSize, 33); // undecided direction keeps its present height
    EXPECT_EQ(s->lpCpnt, nullptr);
    // For these sub-blocks nLineCount holds the number of words, so it has to match the length of
    // the word list.
    EXPECT_EQ(s->nLineCount, countWords(s->lpWord));
    EXPECT_EQ(componentsIn(s), 4);
    EXPECT_EQ(s->nLineCount, 3); // the two letters 4 px apart (within p/3) share a word
    subblock_free(s);

    // No word record: the components stay loose.
    OCR_SUBBLOCK* t = emptyWindow({0, 0, 400, 100}, p, 1, 1);
    t->lpCpnt = chainOf({comp(0, 0, 19, 29), comp(200, 0, 219, 29)});
    {
        // The inner braces confine the shortage to this one call; the word pool is usable again
        // before the checks and the free that follow.
        Drained<seg_Word> dry(word_alloc, word_free, 1);
        EXPECT_EQ(re_get_card_word(t), -1);
    }
    // A failed call must leave the sub-block as it found it: both components back on the loose
    // list and no half-built word. Otherwise subblock_free could miss or repeat a record.
    EXPECT_EQ(count(t->lpCpnt), 2);
    EXPECT_EQ(t->lpWord, nullptr);
    subblock_free(t);
}

} // namespace
} // namespace segtest

namespace segtest {
namespace {

// Card sub-blocks of lines given as (top, height) across `length` pixels,
// one word per line; horizontal (lines stacked down) or vertical (columns
// from the left).
class CardWordCut : public WindowTest {
protected:
    void TearDown() override
    {
        // Pieces made by a cut are linked behind the sub-block they came from, so freeing from
        // first covers them as well.
        freeWindows(first);
        WindowTest::TearDown();
    }
    // Builds the sub-block that the cut works on and remembers it in first. With an empty list the
    // boxes stay inverted, so the test must add words or set coord itself before calling the cut.
    OCR_SUBBLOCK* make(std::initializer_list<std::pair<int, int>> lines, bool vertical = false, int ph = 30)
    {
        first = subblock_alloc();
        first->PageParam = p;
        first->nCharSize = ph;
        // Starts the box inside out, with the low sides at 32767 and the high sides at -32767, so
        // that the first word added sets all four sides. Starting from zero would wrongly keep the
        // origin inside the box.
        first->coord = first->ori_coord = {32767, 32767, -32767, -32767};
        set_attribute(OCR_ATTR_DIRECTION, first->attri, vertical ? 2 : 1);
        set_attribute(OCR_ATTR_TYPE, first->attri, 1);
        for (auto [at, size] : lines) {
            // Positions are inclusive: a size of 30 at 100 covers 100 to 129. Across the line each
            // word spans 0 to 299.
            seg_Word* w = vertical ? wordOf({comp(at, 0, at + size - 1, 299)}) : wordOf({comp(0, at, 299, at + size - 1)});
            w->lpNext = first->lpWord;
            first->lpWord = w;
            seg::growWork(first->coord, w);
            seg::growPage(first->ori_coord, w);
        }
        return first;
    }
    // Reports the words of each sub-block in list order. A sub-block in state 5 gives -1, which
    // keeps a discarded one distinct from a live one that holds no words.
    std::vector<int> piecesWords() const
    {
        std::vector<int> v;
        for (const OCR_SUBBLOCK* s = first; s; s = s->lpNext)
            v.push_back(s->nState == 5 ? -1 : countWords(s->lpWord));
        return v;
    }
    OCR_SUBBLOCK* first = nullptr;
};

TEST_F(CardWordCut, LinesOfUnusualSizeAreCutApart)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> lines;
        bool vertical;
        std::vector<int> expect; // words per sub-block after the cut
    };
    // Lines at 100 and 150, each 30 high, leave a blank of 20 px and stay together; moving the
    // second to 190 widens the blank to 60, twice p, and cuts them. A 60-px line above a 28-px one
    // is cut across the same 20-px blank, so there the difference in size decides.
    const Case cases[] = {
        {"one line", {{100, 30}}, false, {1}},
        {"two like lines, narrow blank", {{100, 30}, {150, 30}}, false, {2}},
        {"two like lines, wide blank", {{100, 30}, {190, 30}}, false, {1, 1}},
        {"a large line over a small one", {{100, 60}, {180, 28}}, false, {1, 1}},
        {"three typical lines", {{100, 30}, {150, 30}, {200, 30}}, false, {3}},
        {"vertical: a large column beside a small one", {{100, 60}, {180, 28}}, true, {1, 1}},
        {"vertical: two like columns, narrow blank", {{100, 30}, {150, 30}}, true, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freeWindows(first);
        first = nullptr;
        OCR_SUBBLOCK* s = first;
        // Makes an empty sub-block and adds the words below, because the case keeps its lines in a
        // vector and make takes an initializer_list, which cannot be built from one.
        s = make({}, c.vertical);
        for (auto [at, size] : c.lines) {
            seg_Word* w = c.vertical ? wordOf({comp(at, 0, at + size - 1, 299)}) : wordOf({comp(0, at, 299, at + size - 1)});
            w->lpNext = s->lpWord;
            s->lpWord = w;
            seg::growWork(s->coord, w);
            seg::growPage(s->ori_coord, w);
        }
        EXPECT_EQ(cut_card_sblk_word(s), 1);
        EXPECT_EQ(piecesWords(), c.expect);
        // The first sub-block had its direction set by make. The new ones follow it, and each must
        // have inherited that direction.
        for (const OCR_SUBBLOCK* k = first->lpNext; k; k = k->lpNext)
            EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, k->attri, nullptr), c.vertical ? 2 : 1);
    }
}

// Words three pixels high give an exact profile: W/4, W/2, W/4 on their
// three rows. Two short lines over a tall band leave blanks 103..199 and
// 203..299, cut at 151 and 251; a narrow word (far below the blank threshold)
// centred exactly on a cut goes to the earlier of the pieces sharing it, and
// on the first cut to the first piece, not to the sub-block itself.
TEST_F(CardWordCut, AWordCentredOnACutGoesToTheEarlierPiece)
{
    // The narrow word moves across both cuts one pixel at a time. At 150 it joins the first line,
    // giving 2, 1, 20; at 151 and at 251 it belongs to the middle piece, giving 1, 2, 20; at 252
    // it falls to the tall band, giving 1, 1, 21. Each row adds up to 23 words.
    struct Case {
        int centre;
        std::vector<int> expect; // words of the sub-block and of its pieces
    } const cases[] = {
        {150, {2, 1, 20}}, {151, {1, 2, 20}}, {251, {1, 2, 20}}, {252, {1, 1, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        freeWindows(first);
        first = make({});
        std::vector<std::pair<int, int>> rows{{0, 100}, {0, 200}};
        // Twenty words of three rows each cover 300 to 359 without a gap, so the band offers no
        // further place to cut.
        for (int y = 300; y < 360; y += 3)
            rows.push_back({0, y});
        // Its rows run from centre - 1 to centre + 1, so its middle is exactly the tested row.
        rows.push_back({200, c.centre - 1}); // the narrow word
        for (auto [x, y] : rows) {
            // The x position also selects the width: words at 0 are full lines, and the one word
            // at 200 is 4 px from edge to edge.
            const int width = x == 0 ? 400 : 4;
            seg_Word* w = wordOf({comp(x, y, x + width, y + 2)});
            w->lpNext = first->lpWord;
            first->lpWord = w;
            seg::growWork(first->coord, w);
            seg::growPage(first->ori_coord, w);
        }
        EXPECT_EQ(cut_card_sblk_word(first), 1);
        EXPECT_EQ(piecesWords(), c.expect);
    }
}

// Separates a sub-block with nothing in it from one that has loose components but no words yet.
TEST_F(CardWordCut, SubBlocksWithoutWords)
{
    OCR_SUBBLOCK* s = make({});
    s->coord = {0, 0, 100, 100};
    // With neither words nor components the call returns -2 and marks the sub-block with state 5,
    // so callers have to expect a negative result for an empty one.
    EXPECT_EQ(cut_card_sblk_word(s), -2);
    EXPECT_EQ(s->nState, 5);
    // Sets the state back by hand so that the same record can serve the second half of the test.
    s->nState = 1;
    s->lpCpnt = chainOf({comp(0, 0, 19, 29), comp(0, 80, 19, 99)});
    EXPECT_EQ(cut_card_sblk_word(s), 1);
    // The two components are 50 px apart, yet no piece is split off: this cut works on words, and
    // loose components alone do not trigger it.
    EXPECT_EQ(s->lpNext, nullptr);
}

} // namespace
} // namespace segtest

namespace segtest {
namespace {

// The card block's set-up and clean-up, with loose-component sub-blocks.
class FinalCard : public CardBlocking {
protected:
    // A sub-block of loose components: rows (or columns) of 30-px letters.
    OCR_SUBBLOCK* lines(std::initializer_list<std::pair<int, int>> bands, int dir)
    {
        OCR_SUBBLOCK* s = emptyWindow({32767, 32767, -32767, -32767}, p, 1, dir);
        s->nCharSize = 30;
        for (auto [at, size] : bands)
            for (int i = 0; i < 6; ++i) {
                seg_component* c = dir == 1 ? comp(40 * i, at, 40 * i + 29, at + size - 1)
                                            : comp(at, 40 * i, at + size - 1, 40 * i + 29);
                c->lpNext = c->lpNext2 = s->lpCpnt;
                s->lpCpnt = c;
                seg::growWork(s->coord, c);
                seg::growPage(s->ori_coord, c);
            }
        return s;
    }
};

// A 20-px blank keeps horizontal rows together but separates vertical columns, so the two
// directions follow different rules. For rows, a 70-px blank, from 130 to 199, is enough to cut.
TEST_F(FinalCard, SubBlocksAreCutAtWideBlankBands)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> bands;
        int dir;
        size_t pieces;
    };
    const Case cases[] = {
        {"narrow blank stays whole", {{100, 30}, {150, 30}}, 1, 1},
        {"wide blank between tall rows", {{100, 30}, {200, 30}}, 1, 2},
        {"vertical: every band", {{100, 30}, {150, 30}, {200, 30}}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        free_seg_data(block);
        block = block_alloc();
        block->PageParam = p;
        OCR_SUBBLOCK* s = emptyWindow({32767, 32767, -32767, -32767}, p, 1, c.dir);
        s->nCharSize = 30;
        // Each band has six letters 30 px long at a pitch of 40, so the blanks inside a band are
        // 10 px. Direction 1 lays bands out as rows, direction 2 as columns.
        for (auto [at, size] : c.bands)
            for (int i = 0; i < 6; ++i) {
                seg_component* k = c.dir == 1 ? comp(40 * i, at, 40 * i + 29, at + size - 1)
                                              : comp(at, 40 * i, at + size - 1, 40 * i + 29);
                k->lpNext = k->lpNext2 = s->lpCpnt;
                s->lpCpnt = k;
                seg::growWork(s->coord, k);
                seg::growPage(s->ori_coord, k);
            }
        block->lpSubBlock = s;
        EXPECT_EQ(get_card_sblk_word(s), 1);
        const auto pieces = listed(block->lpSubBlock);
        EXPECT_EQ(pieces.size(), c.pieces);
        int total = 0;
        for (const OCR_SUBBLOCK* k : pieces)
            total += count(k->lpCpnt);
        // Six letters per band must survive the cut, 18 for the three columns, whatever the number
        // of pieces.
        EXPECT_EQ(total, 6 * static_cast<int>(c.bands.size()));
        EXPECT_EQ(pieces[0], s);
        EXPECT_EQ(s->coord.top, c.dir == 1 ? c.bands.begin()->first : 0); // the upper piece stays in S
    }
}

TEST_F(FinalCard, PiecesOfOneRowJoin)
{
    struct Case {
        const char* name;
        int secondHeight;
        bool merge;
    };
    // Two rows of letters 1.9p apart, the second with a present height of its own.
    // (At exactly three times the pair still joins from the smaller side:
    // 10/30 lies inside the bounds.)
    const Case cases[] = {{"alike", 30, true}, {"four times smaller", 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        free_seg_data(block);
        block = block_alloc();
        block->PageParam = p;
        OCR_SUBBLOCK* a = emptyWindow({0, 100, 199, 129}, p, 1, 1);
        a->nCharSize = 30;
        a->lpCpnt = chainOf({comp(0, 100, 199, 129)});
        // Starts 57 px after the end of the first box, 1.9 * 30, and its component is as tall in
        // both cases. Only nCharSize changes, so that field decides the join: 7 against 30 is a
        // ratio of about 0.23.
        OCR_SUBBLOCK* b = emptyWindow({199 + 57, 100, 456, 129}, p, 1, 1);
        b->nCharSize = c.secondHeight;
        b->lpCpnt = chainOf({comp(256, 100, 456, 129)});
        block->lpSubBlock = linkWindows({a, b});
        EXPECT_EQ(merge_card_sblk(block), 1);
        EXPECT_EQ(listed(block->lpSubBlock).size(), c.merge ? 1u : 2u);
        // Read after the merge, so the earlier sub-block has to be the one that survives and takes
        // over the other's component.
        EXPECT_EQ(count(a->lpCpnt), c.merge ? 2 : 1);
    }
}

TEST_F(FinalCard, LatinCardsKeepNoComponents)
{
    // Data type 3 selects the Latin path, where the sub-blocks are kept as boxes and their
    // components are released. The full-card test below passes 9 and expects the components to
    // remain.
    set_attribute(OCR_ATTR_DATA_TYPE, block->attri, 3);
    OCR_SUBBLOCK* s = emptyWindow({0, 0, 299, 99}, p, 1, 3);
    s->lpWord = wordOf({comp(0, 0, 29, 29), comp(40, 0, 69, 29)});
    s->lpCpnt = chainOf({comp(100, 0, 129, 29)});
    block->lpSubBlock = s;
    // Fills two of the block's own lists, which belong to no sub-block, to check that finishing
    // the card empties them too.
    block->lpCpnt[OCR_BLK_SMALL_CPNT] = chainOf({comp(200, 50, 201, 51)});
    block->lpCpnt[OCR_BLK_HLINE] = chainOf({comp(0, 90, 299, 92)});
    EXPECT_EQ(obtain_final_card(block), 1);
    for (const OCR_SUBBLOCK* k = block->lpSubBlock; k; k = k->lpNext) {
        EXPECT_EQ(componentsIn(k), 0);
        EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, k->attri, nullptr), 1);
        // The sub-block began undecided with 3. By the end of the card each one must be horizontal
        // or vertical.
        const int dir = get_attribute(OCR_ATTR_DIRECTION, k->attri, nullptr);
        EXPECT_TRUE(dir == 1 || dir == 2);
    }
    for (int list = 0; list < OCR_BLK_CPNT_LISTS; ++list)
        EXPECT_EQ(block->lpCpnt[list], nullptr) << list;
}

TEST_F(FinalCard, TallComponentsAreCutAtTheProfileGap)
{
    // Three 40 x 20 boxes joined by one-pixel strokes: one component three
    // lines tall. (The profile cuts only between runs that end inside the
    // component, so the last line stays with the piece before it.)
    BitPage page(200, 120);
    page.fill(20, 10, 59, 29);
    page.fill(40, 30, 40, 33);
    page.fill(20, 34, 59, 53);
    page.fill(40, 54, 40, 57);
    page.fill(20, 58, 59, 77);
    BoundPage bound(page, 300);
    // The ink count matches the drawing: three boxes of 40 by 20 make 2400 pixels and two strokes
    // of four pixels add 8. The record alone shows one box 68 px tall; the narrow places are
    // visible only in the image, which is why the call below needs it.
    seg_component* tall = comp(20, 10, 59, 77, 40 * 60 + 8);
    OCR_SUBBLOCK* s = windowOf({wordOf({tall})}, p);
    s->nCharSize = 30;
    set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
    block->lpSubBlock = s;
    refine_card_cpnt(&bound.image, block);
    const int pieces = count(s->lpWord->lpCpnt);
    EXPECT_GE(pieces, 2);
    // The original record no longer starts at the top, so the upper part now belongs to a new
    // record. Code that holds a pointer to a component across this call must expect its box to
    // shrink.
    EXPECT_GT(tall->y1, 10);
    for (const seg_component* c = s->lpWord->lpCpnt; c; c = c->lpNext) {
        EXPECT_EQ(c->lpNext2, c->lpNext);
        EXPECT_GE(c->y1, 10);
        EXPECT_LE(c->y2, 77);
    }
}

} // namespace
} // namespace segtest

namespace segtest {
namespace {

// Fixture for the text stage of cards. It clears the card state and the text state before each
// test, so neither can carry a decision over from an earlier one.
class CardText : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        card_reset_state();
        card_text_reset_state();
        block = block_alloc();
        block->PageParam = p;
    }
    void TearDown() override
    {
        free_seg_data(block);
        card_text_reset_state();
        WindowTest::TearDown();
    }
    // One word with one component filling r. The present height is passed separately and is not
    // derived from the box, so callers must keep the two in step.
    OCR_SUBBLOCK* title(OCR_COORDINATE r, int presentHigh)
    {
        OCR_SUBBLOCK* s = windowOf({wordOf({comp(r.left, r.top, r.right, r.bottom)})}, p, 1024);
        s->nCharSize = presentHigh;
        set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
        return s;
    }
    OCR_BLOCK* block = nullptr;
};

TEST_F(CardText, TitleWindowsJoinOnlyWithLikeSizes)
{
    struct Case {
        const char* name;
        int secondHigh;
        size_t windows;
    };
    const Case cases[] = {{"alike", 60, 1}, {"more than twice", 25, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        free_seg_data(block);
        block = block_alloc();
        block->PageParam = p;
        OCR_SUBBLOCK* a = title({0, 0, 59, 59}, 60);
        // The left edge stays at 70, so the 10-px blank after the first window is the same in both
        // cases. Only the size varies: 60 against 60 joins, while 60 against 25, a ratio of 2.4,
        // does not.
        OCR_SUBBLOCK* b = title({70, 0, 69 + c.secondHigh, c.secondHigh - 1}, c.secondHigh);
        block->lpSubBlock = linkWindows({a, b});
        EXPECT_EQ(merge_large_card_sblk(block), 1);
        EXPECT_EQ(listed(block->lpSubBlock).size(), c.windows);
    }
}

// The routine appends what it makes behind a caller's list head, which here is a plain record on
// the stack. A block without components succeeds and leaves that list empty.
TEST_F(CardText, TextSubBlocksFromTheOrdinaryComponents)
{
    OCR_SUBBLOCK head{};
    EXPECT_EQ(obtain_text_sblk(block, &head), 1);
    EXPECT_EQ(head.lpNext, nullptr);
    // Two lines of letters far apart, and a tall group beside the first.
    std::vector<seg_component*> all;
    // Letters 30 px wide at a pitch of 34 leave 4-px blanks, close enough for one line. The rows
    // end at 129 and begin at 400, so 270 blank rows keep the two lines apart.
    for (int i = 0; i < 5; ++i) {
        all.push_back(comp(100 + 34 * i, 100, 129 + 34 * i, 129));
        all.push_back(comp(100 + 34 * i, 400, 129 + 34 * i, 429));
    }
    set_attribute(OCR_ATTR_DIRECTION, block->attri, 1);
    for (seg_component* c : all) {
        c->lpNext = c->lpNext2 = block->lpCpnt[OCR_BLK_CPNT];
        block->lpCpnt[OCR_BLK_CPNT] = c;
    }
    EXPECT_EQ(obtain_text_sblk(block, &head), 1);
    // The components change hands: the block's list is empty and all ten are found in the new
    // sub-blocks.
    EXPECT_EQ(block->lpCpnt[OCR_BLK_CPNT], nullptr);
    const auto made = listed(head.lpNext);
    ASSERT_EQ(made.size(), 2u);
    int components = 0;
    for (OCR_SUBBLOCK* s : made) {
        components += componentsIn(s);
        EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, s->attri, nullptr), 1);
        EXPECT_NE(s->lpWord, nullptr);
    }
    EXPECT_EQ(components, 10);
    // These sub-blocks hang on the local head and not on the block, so the fixture's teardown
    // would not free them.
    freeWindows(head.lpNext);
}

// The two strokes cover rows 0 to 54 and 60 to 114. Joined they stand 115 px tall against a
// present height of 30, so they must leave the line of ordinary letters and form a sub-block of
// their own.
TEST_F(CardText, TallGroupsOfAHorizontalSubBlockStandApart)
{
    OCR_SUBBLOCK* s = emptyWindow({0, 0, 400, 200}, p, 1, 1);
    s->nCharSize = 30;
    // The tall group is two strokes 5 px apart (one word once merged).
    s->lpCpnt = chainOf({comp(0, 0, 29, 29), comp(34, 0, 63, 29), comp(68, 0, 97, 29), comp(300, 0, 319, 54),
                         comp(300, 60, 319, 114)});
    block->lpSubBlock = s;
    EXPECT_EQ(get_nearest_word(s), 1);
    const auto parts = listed(block->lpSubBlock);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(componentsIn(parts[0]), 3);
    EXPECT_EQ(componentsIn(parts[1]), 2);
    EXPECT_EQ(parts[1]->coord.left, 300);
    EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, parts[1]->attri, nullptr), 1);
    // The box was given as 400 wide. Once the tall group has left, it must shrink to the last
    // letter's edge, or it would still overlap the new sub-block.
    EXPECT_EQ(parts[0]->coord.right, 97);
}

TEST_F(CardText, ColonPairsJoinTheirWord)
{
    // A line of "Tel" with a colon after it, and a lone dot far away.
    OCR_SUBBLOCK* line = windowOf({wordOf({comp(100, 100, 119, 129), comp(122, 100, 141, 129), comp(144, 100, 163, 129)})}, p);
    set_attribute(OCR_ATTR_DIRECTION, line->attri, 1);
    block->lpSubBlock = line;
    seg_component* upper = comp(168, 108, 171, 111);
    seg_component* lower = comp(168, 122, 171, 125);
    seg_component* lone = comp(600, 600, 603, 603);
    // The far dot sits between the two colon dots in the list, so a pair has to be found by
    // position and not by being neighbours in the chain.
    block->lpCpnt[OCR_BLK_SMALL_CPNT] = chainOf({upper, lone, lower});
    EXPECT_EQ(merge_colon_word(block, block->lpSubBlock), 1);
    EXPECT_EQ(count(line->lpWord->lpCpnt), 5);
    EXPECT_EQ(line->lpWord->lpCpnt, upper);
    // The line ended at 163. Taking in the dots must also widen the sub-block's box to their right
    // edge.
    EXPECT_EQ(line->coord.right, 171);
    ASSERT_EQ(count(block->lpCpnt[OCR_BLK_SMALL_CPNT]), 1);
    EXPECT_EQ(block->lpCpnt[OCR_BLK_SMALL_CPNT], lone);
    // The distance is in half pixels: the dots' row sums are 247 and 219, a difference of 28,
    // while their centres are 14 px apart. The columns match and add nothing.
    EXPECT_EQ(two_cpnt_distance(upper, lower), 28);
}

} // namespace
} // namespace segtest

namespace segtest {
namespace {

// Whole cards through block analysis: a drawn card (an 18-pt-like name of
// 60-px letters, 25-px title and address lines, a "Tel:" field with its
// colon, a filled logo and a rule between the fields).
class CardPages : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        card_reset_state();
        card_text_reset_state();
        for (int kind = OCR_POOL_BLOCK; kind <= OCR_POOL_WORD; ++kind)
            liveBefore.push_back(live(kind));
    }
    void TearDown() override
    {
        // Each pool must have as many records in use as before the test, which turns a leak
        // anywhere in block analysis into a failure of the test that caused it.
        for (int kind = OCR_POOL_BLOCK; kind <= OCR_POOL_WORD; ++kind)
            EXPECT_EQ(live(kind), liveBefore[kind]) << "pool " << kind;
        WindowTest::TearDown();
    }
    static int live(int kind)
    {
        // Records per bank, indexed by pool kind; the sizes must match those of the pools. One
        // bank of 1000 with 990 free means 10 in use. A bank added during a test raises capacity
        // and free count alike, so growth by itself does not look like a leak.
        constexpr int perBank[] = {1000, 1000, 1000, 4000, 10000, 2000};
        return OCR_PoolBankCount(kind) * perBank[kind] - OCR_PoolFreeCount(kind);
    }
    // The four strokes overlap at the corners, so each letter is a single connected component. The
    // component totals expected below depend on that.
    static void letters(BitPage& page, int x, int y, int n, int w, int h, int gap)
    {
        for (int i = 0; i < n; ++i) {
            const int l = x + i * (w + gap);
            page.fill(l, y, l + w - 1, y + 2);             // a hollow letter: top,
            page.fill(l, y + h - 3, l + w - 1, y + h - 1); // bottom
            page.fill(l, y, l + 2, y + h - 1);             // and sides
            page.fill(l + w - 3, y, l + w - 1, y + h - 1);
        }
    }
    static BitPage drawnCard()
    {
        BitPage page(1050, 600);
        letters(page, 60, 50, 8, 45, 60, 10);    // name
        letters(page, 60, 150, 14, 18, 25, 5);   // title
        page.fill(40, 220, 1000, 222);           // rule between the fields
        letters(page, 60, 260, 20, 18, 25, 5);   // address
        letters(page, 60, 310, 3, 18, 25, 5);    // "Tel"
        // The last letter of "Tel" ends at column 123, so six blank columns precede the colon. Its
        // two dots lie within the letter rows, 310 to 334.
        page.fill(130, 316, 133, 319);           // colon
        page.fill(130, 328, 133, 331);
        letters(page, 150, 310, 10, 18, 25, 5);  // the number
        page.fill(820, 40, 969, 189);            // logo
        return page;
    }
    struct Result {
        int subBlocks = 0, components = 0;
        bool directionsSettled = true;
        bool listsEmpty = true;
        std::vector<std::pair<int, int>> tops; // top of each sub-block, its components
    };
    // Runs one page through block analysis as a single card region and copies the findings into
    // plain numbers, because the blocks are released before it returns.
    Result segmentCard(BitPage& page, int dataType, int direction = 1)
    {
        BoundPage bound(page, 300);
        OCR_PAGE_PARAM param = params(300, page.width, page.height);
        OCR_RECTANGLE region{};
        region.coord = {0, 0, page.width - 1, page.height - 1};
        set_attribute(OCR_ATTR_TYPE, region.attri, 1);
        set_attribute(OCR_ATTR_DIRECTION, region.attri, direction);
        set_attribute(OCR_ATTR_LAYOUT_STYLE, region.attri, 5);
        set_attribute(OCR_ATTR_DATA_TYPE, region.attri, dataType);
        OCR_BLOCK* head = nullptr;
        Result r;
        // Uses EXPECT because an ASSERT cannot be used in a function that returns a value. If this
        // fails and head stays null, the loop below does nothing.
        EXPECT_EQ(CreateBlockHead(1, &region, &head, nullptr, &param), 1);
        EXPECT_EQ(seg_image_to_block(&bound.image, &head, 1), 1);
        for (OCR_BLOCK* b = head; b; b = b->lpNext) {
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
                ++r.subBlocks;
                r.components += componentsIn(s);
                r.tops.emplace_back(s->ori_coord.top, componentsIn(s));
                const int d = get_attribute(OCR_ATTR_DIRECTION, s->attri, nullptr);
                // A sub-block of type 4 may keep an undecided direction; any other must be 1 or 2.
                // The flag starts true and one offender turns it false for the whole page.
                r.directionsSettled &= d == 1 || d == 2 || get_attribute(OCR_ATTR_TYPE, s->attri, nullptr) == 4;
            }
            for (int list = 0; list < OCR_BLK_CPNT_LISTS; ++list)
                r.listsEmpty &= b->lpCpnt[list] == nullptr;
        }
        close_blocking_per_image(head);
        return r;
    }
    std::vector<int> liveBefore;
};

TEST_F(CardPages, DrawnCardsBecomeSettledSubBlocks)
{
    BitPage card = drawnCard();
    const Result cjk = segmentCard(card, 9);
    EXPECT_TRUE(cjk.directionsSettled);
    // Every letter and the colon in a text sub-block (8 + 14 + 20 + 13 + 2),
    // the name alone in its own, the colon with the "Tel" line.
    EXPECT_EQ(cjk.components, 57);
    // Keyed by top row, so of two sub-blocks with the same top the first is kept. Looking up a top
    // that is missing yields 0, which fails the comparison instead of crashing.
    std::map<int, int> byTop(cjk.tops.begin(), cjk.tops.end());
    EXPECT_EQ(byTop[50], 8);
    EXPECT_EQ(byTop[150], 14);
    // The address line and the "Tel" line share one sub-block: 20 letters, then 3 and 10 letters
    // and the two dots, 35 in all.
    EXPECT_EQ(byTop[260], 35);
    const Result latin = segmentCard(card, 3);
    EXPECT_GE(latin.subBlocks, 3);
    EXPECT_EQ(latin.components, 0);
    EXPECT_TRUE(latin.listsEmpty);
}

// These pages have no particular expected layout. What is checked is that both calls inside
// segmentCard succeed and that teardown finds the record pools back at their earlier counts.
TEST_F(CardPages, BadCardsEndCleanly)
{
    struct Case {
        const char* name;
        int width, height;
        int what; // 0 blank, 1 black, 2 rules only, 3 specks
    };
    const Case cases[] = {
        {"no components", 400, 300, 0}, {"all black", 400, 300, 1}, {"8 px wide", 8, 300, 1},
        {"only rules", 800, 400, 2},    {"5,000 specks", 1000, 1000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitPage page(c.width, c.height);
        if (c.what == 1)
            page.fill(0, 0, c.width - 1, c.height - 1);
        if (c.what == 2)
            for (int y = 20; y < c.height; y += 60)
                page.fill(10, y, c.width - 10, y + 2);
        // Marks of 2 by 2 pixels, 70 to a row at a pitch of 14, load the page with thousands of
        // tiny components and no text.
        if (c.what == 3)
            for (int i = 0; i < 5000; ++i)
                page.fill(5 + 14 * (i % 70), 5 + 14 * (i / 70), 6 + 14 * (i % 70), 6 + 14 * (i / 70));
        segmentCard(page, 9, 3);
    }
}

} // namespace
} // namespace segtest

namespace segtest {
namespace {

// Rendered cards at 300 dpi: each field rendered at its size and placed on
// the card with its glyph boxes as truth.
class RenderedCards : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        card_reset_state();
        card_text_reset_state();
    }
    // Pairs a glyph's true box with the index of its field, which is how the checks get from a
    // glyph to its point size.
    struct Glyph {
        GlyphBox box;
        int field;
    };
    // The composer's card fields, one glyph list with each glyph's field;
    // false when the face is missing.
    static bool compose(Font font, const std::vector<CardField>& fields, BitPage& card, std::vector<Glyph>& truth,
                        bool vertical = false)
    {
        PageComposer composer(300, card.width, card.height);
        // On a missing face this returns before card or truth is touched. On success truth is
        // appended to, so it should arrive empty.
        if (composer.addCardFields(font, fields, vertical) < 0)
            return false;
        const ComposedPage& page = composer.page();
        for (size_t f = 0; f < page.fields.size(); ++f)
            for (int g = page.fields[f].firstGlyph; g < page.fields[f].firstGlyph + page.fields[f].glyphCount; ++g)
                truth.push_back({page.glyphs[static_cast<size_t>(g)], static_cast<int>(f)});
        card = page.page;
        return true;
    }
};

TEST_F(RenderedCards, NameAloneSizesApartColonsAttached)
{
    struct Case {
        const char* name;
        Font font;
        int dataType;
        std::vector<CardField> fields;
    };
    const Case cases[] = {
        {"Latin", Font::LiberationSans, 9,
         {{"Daniel Morgan", 18, 60, 40},
          {"Sales Director", 10, 60, 140},
          {"Northwind Trading Company", 10, 60, 190},
          {"12 Harbour Road, Leeds", 8, 60, 300},
          {"Tel: 0113 496 0000", 8, 60, 350},
          {"Fax: 0113 496 0001", 8, 60, 400}}},
        {"Chinese", Font::WenQuanYiZenHei, 9,
         {{"王小明", 18, 60, 40},
          {"销售经理", 10, 60, 140},
          {"北方贸易有限公司", 10, 60, 190},
          {"北京市海淀区中关村大街一号", 8, 60, 300},
          {"Tel: 010 6275 0000", 8, 60, 350},
          {"Fax: 010 6275 0001", 8, 60, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitPage page(1050, 600);
        std::vector<Glyph> truth;
        ASSERT_TRUE(compose(c.font, c.fields, page, truth)) << "the face is not installed (scripts/deps.sh installs it)";
        // Drawn after compose, which replaces the whole page with the composer's; anything drawn
        // earlier would be lost. Rows 270 to 272 fall between the fields at 190 and 300.
        page.fill(40, 270, 1000, 272); // a rule between the fields
        page.fill(820, 40, 969, 189);  // the logo
        BoundPage bound(page, 300);
        OCR_PAGE_PARAM param = params(300, page.width, page.height);
        OCR_RECTANGLE region{};
        region.coord = {0, 0, page.width - 1, page.height - 1};
        set_attribute(OCR_ATTR_TYPE, region.attri, 1);
        set_attribute(OCR_ATTR_DIRECTION, region.attri, 1);
        set_attribute(OCR_ATTR_LAYOUT_STYLE, region.attri, 5);
        set_attribute(OCR_ATTR_DATA_TYPE, region.attri, c.dataType);
        OCR_BLOCK* head = nullptr;
        ASSERT_EQ(CreateBlockHead(1, &region, &head, nullptr, &param), 1);
        ASSERT_EQ(seg_image_to_block(&bound.image, &head, 1), 1);
        // Each glyph's sub-block: the one holding a component inside its box.
        std::vector<int> owner(truth.size(), -1);
        int index = 0;
        for (OCR_SUBBLOCK* s = head->lpSubBlock; s; s = s->lpNext, ++index)
            for (const seg_component* k = s->lpCpnt; k; k = k->lpNext)
                for (size_t g = 0; g < truth.size(); ++g) {
                    const GlyphBox& b = truth[g].box;
                    // Compares page coordinates and allows one pixel on each side. A glyph may
                    // consist of several components, such as a colon's two dots, and the last
                    // match sets the owner.
                    if (k->ox1 >= b.left - 1 && k->ox2 <= b.right + 1 && k->oy1 >= b.top - 1 && k->oy2 <= b.bottom + 1)
                        owner[g] = index;
                }
        int placed = 0;
        std::map<int, std::set<double>> sizes; // sub-block -> point sizes of its glyphs
        std::set<int> nameOwners;
        for (size_t g = 0; g < truth.size(); ++g) {
            if (owner[g] < 0)
                continue;
            ++placed;
            sizes[owner[g]].insert(c.fields[static_cast<size_t>(truth[g].field)].points);
            if (truth[g].field == 0)
                nameOwners.insert(owner[g]);
        }
        std::printf("%s card: %d of %zu glyphs in text sub-blocks, %d sub-blocks\n", c.name, placed, truth.size(), index);
        // Multiplies both sides to stay in integers: with 100 glyphs at least 95 must have an
        // owner.
        EXPECT_GE(placed * 100, 95 * static_cast<int>(truth.size()));
        for (const auto& [s, set] : sizes)
            EXPECT_EQ(set.size(), 1u) << "sub-block " << s << " mixes type sizes";
        // Ends the test unless the name lies in exactly one sub-block, since the loop below
        // dereferences the first element of the set.
        ASSERT_EQ(nameOwners.size(), 1u);
        // The name's sub-block holds the name alone.
        for (size_t g = 0; g < truth.size(); ++g)
            if (owner[g] == *nameOwners.begin()) {
                EXPECT_EQ(truth[g].field, 0);
            }
        // Every "Tel:" and "Fax:" colon shares the sub-block of its field's letters.
        for (int field : {4, 5}) {
            // Fields 4 and 5 are the "Tel:" and "Fax:" rows of both cards. The start values differ
            // from each other, so finding neither character fails the check instead of passing as
            // equal.
            int colon = -2, letter = -3;
            for (size_t g = 0; g < truth.size(); ++g)
                if (truth[g].field == field) {
                    if (truth[g].box.code == U':')
                        colon = owner[g];
                    else if (truth[g].box.code == U'T' || truth[g].box.code == U'F')
                        letter = owner[g];
                }
            EXPECT_EQ(colon, letter) << "field " << field;
        }
        close_blocking_per_image(head);
    }
}

} // namespace
} // namespace segtest

namespace segtest {
namespace {

// The same path as the horizontal cards but with direction 2 set on the region, which each
// resulting sub-block must carry along with type 1.
TEST_F(RenderedCards, VerticalJapaneseCardIsVerticalText)
{
    // Columns from the right: the name at 18 pt, then title and address at 10 and 8 pt.
    const std::vector<CardField> columns{
        {"山田太郎", 18, 560, 40}, {"営業部長", 10, 440, 40}, {"東京都千代田区", 8, 340, 40}, {"電話番号", 8, 270, 40}};
    BitPage page(700, 1000);
    std::vector<Glyph> truth;
    ASSERT_TRUE(compose(Font::WenQuanYiZenHei, columns, page, truth, true))
        << "WenQuanYi Zen Hei is not installed (scripts/deps.sh installs it)";
    BoundPage bound(page, 300);
    OCR_PAGE_PARAM param = params(300, page.width, page.height);
    OCR_RECTANGLE region{};
    region.coord = {0, 0, page.width - 1, page.height - 1};
    set_attribute(OCR_ATTR_TYPE, region.attri, 1);
    set_attribute(OCR_ATTR_DIRECTION, region.attri, 2);
    set_attribute(OCR_ATTR_LAYOUT_STYLE, region.attri, 5);
    set_attribute(OCR_ATTR_DATA_TYPE, region.attri, 9);
    OCR_BLOCK* head = nullptr;
    ASSERT_EQ(CreateBlockHead(1, &region, &head, nullptr, &param), 1);
    ASSERT_EQ(seg_image_to_block(&bound.image, &head, 1), 1);
    int subBlocks = 0, components = 0;
    for (OCR_SUBBLOCK* s = head->lpSubBlock; s; s = s->lpNext) {
        ++subBlocks;
        components += componentsIn(s);
        EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, s->attri, nullptr), 2);
        EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, s->attri, nullptr), 1);
    }
    EXPECT_GE(subBlocks, 2);
    // A lower bound, because one character can break into several unconnected parts. The four
    // columns hold 19 characters, so at least 19 components must remain.
    EXPECT_GE(components, static_cast<int>(truth.size()));
    close_blocking_per_image(head);
}

} // namespace
} // namespace segtest
