// User-edited regions: the edit rectangles handed to the host and the blocks
// rebuilt from them, on a page of 32 blobs (one per 100-pixel cell) split into
// three blocks by hand.
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <cstring>
#include <set>

namespace segtest {
namespace {

// blockOf labels components for data types above 7, so a region of this type starts with
// components.
constexpr int kCjk = 9;
// Not above 7, so such a region starts without components; turning it into kCjk forces labelling.
constexpr int kLatin = 1;

// Fixture that plays both sides of an edit: SetUp builds the blocks and calls init_edit_block, a
// test changes the rectangles as a host would, and end rebuilds the chain from them. TearDown
// returns what is left and compares the records in use with those before.
class EditedRegions : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Filled in kind order and later indexed by kind, which relies on the first kind being 0.
        // The values are records in use, not free ones.
        for (int kind = OCR_POOL_BLOCK; kind <= OCR_POOL_WORD; ++kind)
            freeBefore.push_back(live(kind));
        // One blob of 20 by 30 pixels in each cell, at 30 to 49 across and 30 to 59 down. The
        // expected rectangles and component counts below follow from this.
        for (int y = 0; y < 400; y += 100)
            for (int x = 0; x < 800; x += 100)
                bits.fill(x + 30, y + 30, x + 49, y + 59);
        // Has to exist before blockOf, which labels components from its image.
        bound = std::make_unique<BoundPage>(bits, 300);
        // Block 2: two CJK sub-blocks; block 3: one Latin; block 4 covers
        // the columns 400..599 only, the blobs right of it belong to none.
        head = blockOf({0, 0, 399, 199}, {{{0, 0, 199, 199}, kCjk}, {{200, 0, 399, 199}, kCjk}});
        head->lpNext = blockOf({0, 200, 399, 399}, {{{0, 200, 399, 399}, kLatin}});
        head->lpNext->lpNext = blockOf({400, 0, 599, 399}, {{{400, 0, 599, 399}, kCjk}});
        // The first sub-block's first two components form a word.
        OCR_SUBBLOCK* s = head->lpSubBlock;
        seg_component* a = s->lpCpnt;
        seg_component* b = a->lpNext;
        // The list is moved on past b before the two become a word, so that neither stays both
        // loose and in the word. The four components of this sub-block end as two in a word and
        // two loose.
        s->lpCpnt = b->lpNext;
        s->lpWord = wordOf({a, b});
        ASSERT_EQ(init_edit_block(head, &regions, &count), 1);
    }
    // ChangedRegions calls this and SetUp again between its cases, so each member is put back to
    // its starting value and not merely freed.
    void TearDown() override
    {
        free_seg_data(head);
        head = nullptr;
        // The array made by init_edit_block belongs to the caller.
        OCR_free(regions);
        regions = nullptr;
        count = 0;
        for (int kind = OCR_POOL_BLOCK; kind <= OCR_POOL_WORD; ++kind)
            EXPECT_EQ(live(kind), freeBefore[kind]) << "pool " << kind;
        freeBefore.clear();
        bound.reset();
        WindowTest::TearDown();
    }

    // Records handed out and not returned (pools grow bank by bank).
    static int live(int kind)
    {
        constexpr int perBank[] = {1000, 1000, 1000, 4000, 10000, 2000};
        return OCR_PoolBankCount(kind) * perBank[kind] - OCR_PoolFreeCount(kind);
    }
    struct Sub {
        OCR_COORDINATE r;
        int dataType;
    };
    // Builds one block with its sub-blocks in the given order. It reads bound, so it cannot be
    // called before the image is set up.
    OCR_BLOCK* blockOf(OCR_COORDINATE r, std::initializer_list<Sub> subs)
    {
        OCR_BLOCK* b = block_alloc();
        b->PageParam = p;
        b->ori_coord = b->coord = r;
        set_attribute(OCR_ATTR_TYPE, b->attri, 1);
        // Null until the first sub-block, which then goes to the block itself; later ones are
        // linked behind the last.
        OCR_SUBBLOCK* tail = nullptr;
        for (const Sub& sub : subs) {
            OCR_SUBBLOCK* s = emptyWindow(sub.r, p, 1, 1);
            s->nKind = 'h';
            set_attribute(OCR_ATTR_DATA_TYPE, s->attri, sub.dataType);
            if (sub.dataType > 7) {
                seg_component* h = adjacent(&bound->image, sub.r.left, sub.r.top, sub.r.right, sub.r.bottom, &p, 1, 0);
                EXPECT_FALSE(SEG_FAILED(h));
                // The components hang behind the returned record, so the list starts at its
                // successor. The record's links are cut next, leaving the sub-block as the one way
                // to them.
                s->lpCpnt = h->lpNext;
                h->lpNext = h->lpNext2 = nullptr;
            }
            (tail ? tail->lpNext : b->lpSubBlock) = s;
            tail = s;
        }
        return b;
    }
    // Collects addresses, so equal sets mean the very same records and not merely equal contents.
    // It does not tell loose components from those in words.
    static std::set<const seg_component*> records(const OCR_SUBBLOCK* s)
    {
        std::set<const seg_component*> v;
        for (const seg_Word* w = s->lpWord; w; w = w->lpNext)
            for (const seg_component* c = w->lpCpnt; c; c = c->lpNext)
                v.insert(c);
        for (const seg_component* c = s->lpCpnt; c; c = c->lpNext)
            v.insert(c);
        return v;
    }
    // After this a fresh labelling finds no blobs, so components still present must be the old
    // ones.
    void eraseInk() { std::memset(bits.bits.data(), 0, bits.bits.size()); }
    // Takes the address of head, since rebuilding can replace the chain or leave it null.
    int end() { return end_edit_block(&bound->image, &head, regions, count); }

    BitPage bits{800, 400};
    std::unique_ptr<BoundPage> bound;
    OCR_BLOCK* head = nullptr;
    OCR_SEG_RECT* regions = nullptr;
    int count = 0;
    std::vector<int> freeBefore;
};

// One record per sub-block, 2 + 1 + 1 = 4. Records of one block share its number, so the first two
// both carry 2.
TEST_F(EditedRegions, RecordsNumberTheBlocksFromTwo)
{
    ASSERT_EQ(count, 4);
    const int numbers[] = {2, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(get_attribute(OCR_ATTR_REGION_NUMBER, regions[i].attri, nullptr), numbers[i]) << i;
    // The number is written to the block as well as to its records, which lets a result be traced
    // back to a record.
    EXPECT_EQ(get_attribute(OCR_ATTR_REGION_NUMBER, head->lpNext->lpNext->attri, nullptr), 4);
    EXPECT_EQ(regions[1].ori_coord.left, 200);
    EXPECT_EQ(regions[0].nKind, 'h');
    EXPECT_EQ(get_attribute(OCR_ATTR_DATA_TYPE, regions[2].attri, nullptr), kLatin);
}

TEST_F(EditedRegions, UnchangedRegionsKeepTheirRecordsAndNothingIsLabelled)
{
    std::vector<std::set<const seg_component*>> before;
    for (OCR_BLOCK* b = head; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            before.push_back(records(s));
    const seg_Word* word = head->lpSubBlock->lpWord;
    eraseInk(); // whatever were labelled again would vanish
    ASSERT_EQ(end(), 1);
    std::vector<std::set<const seg_component*>> after;
    for (OCR_BLOCK* b = head; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            after.push_back(records(s));
            EXPECT_EQ(s->nState, 1);
        }
    EXPECT_EQ(after, before);
    // The word record survives too; the sets alone would not show components that came back loose.
    EXPECT_EQ(head->lpSubBlock->lpWord, word);
    // Two in the word and two loose, which guards against comparing empty sets.
    EXPECT_EQ(before[0].size(), 4u);
    // After a successful rebuild the records are marked 5, the same state a user's deletion uses.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(regions[i].nState, 5);
}

TEST_F(EditedRegions, ChangedRegions)
{
    struct Case {
        const char* name;
        // Index into regions, not a block number: 0 and 1 both belong to block 2.
        int record;
        OCR_COORDINATE rect; // left 0 keeps the record's
        int dataType;        // 0 keeps the record's
        int state;
        int expectBlocks;
        // Counts follow from the cells covered: 4 by 2 for the Latin region, 4 by 4 once enlarged,
        // 2 by 1 once shrunk.
        int expectComponents; // of the changed record's sub-block, -1 when it must be gone
        OCR_COORDINATE expectRect;
    };
    const Case cases[] = {
        // Latin turned CJK: labelled again, its rectangle shrinks to the ink.
        {"latin to cjk", 2, {}, kCjk, 0, 3, 8, {30, 230, 349, 359}},
        // Enlarged past its block: the old components and the new area.
        {"enlarged", 3, {400, 0, 799, 399}, 0, 0, 3, 16, {400, 0, 799, 399}},
        // Shrunk into two cells of the first block, CJK to CJK.
        {"shrunk", 0, {0, 100, 199, 199}, 0, 0, 3, 2, {0, 100, 199, 199}},
        // Deleted by the user.
        {"deleted", 1, {}, 0, 5, 3, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh page, and the pool balance is checked per case. The
        // TearDown that the framework runs at the end serves the last one.
        TearDown();
        SetUp();
        OCR_SEG_RECT& r = regions[c.record];
        // The shrunk rectangle has left 0, so the right edge is tested too; an unset rectangle has
        // 0 in both.
        if (c.rect.left || c.rect.right)
            r.ori_coord = c.rect;
        if (c.dataType)
            set_attribute(OCR_ATTR_DATA_TYPE, r.attri, c.dataType);
        if (c.state)
            r.nState = c.state;
        // Read before end, as the result is looked up by this number.
        const int number = get_attribute(OCR_ATTR_REGION_NUMBER, r.attri, nullptr);
        // The untouched first region keeps its records in every case but the one that changes it.
        const auto firstBefore = records(head->lpSubBlock);
        ASSERT_EQ(end(), 1);
        int blocks = 0;
        OCR_SUBBLOCK* found = nullptr;
        // A number can match two sub-blocks, so the left edge decides between them. For the
        // deleted record, its neighbour also carries 2, hence the extra test for left 200.
        for (OCR_BLOCK* b = head; b; b = b->lpNext, ++blocks)
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
                if (get_attribute(OCR_ATTR_REGION_NUMBER, b->attri, nullptr) == number &&
                    (s->ori_coord.left == c.expectRect.left || c.expectComponents < 0) && !found &&
                    (c.record != 1 || s->ori_coord.left == 200))
                    found = s;
        EXPECT_EQ(blocks, c.expectBlocks);
        if (c.expectComponents < 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(componentsIn(found), c.expectComponents);
        EXPECT_EQ(found->ori_coord.left, c.expectRect.left);
        EXPECT_EQ(found->ori_coord.top, c.expectRect.top);
        EXPECT_EQ(found->ori_coord.right, c.expectRect.right);
        EXPECT_EQ(found->ori_coord.bottom, c.expectRect.bottom);
        EXPECT_GT(found->nCharSize, 0);
        // Record 0 is the first region itself, so its components are expected to change.
        if (c.record != 0) {
            EXPECT_EQ(records(head->lpSubBlock), firstBefore);
        }
    }
}

// The region grows from 8 blobs to 16. The old 8 must be the same records, which a full
// relabelling would not give, and the new area adds the other 8.
TEST_F(EditedRegions, EnlargedRegionKeepsItsOldComponentRecords)
{
    const auto before = records(head->lpNext->lpNext->lpSubBlock);
    regions[3].ori_coord = {400, 0, 799, 399};
    ASSERT_EQ(end(), 1);
    const auto after = records(head->lpNext->lpNext->lpSubBlock);
    for (const seg_component* c : before)
        EXPECT_EQ(after.count(c), 1u);
    EXPECT_EQ(after.size(), 16u);
}

// Set on the head block alone, the attribute switches both calls off. They still answer 1, no
// records are handed out, and a deletion mark is ignored.
TEST_F(EditedRegions, AttributeTwentyLeavesEverythingAlone)
{
    set_attribute(OCR_ATTR_NO_EDIT, head->attri, 1);
    OCR_SEG_RECT* none = nullptr;
    int n = 0;
    EXPECT_EQ(init_edit_block(head, &none, &n), 1);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(n, 0);
    OCR_BLOCK* first = head;
    regions[0].nState = 5;
    EXPECT_EQ(end(), 1);
    EXPECT_EQ(head, first);
    EXPECT_EQ(regions[0].nState, 5);
    EXPECT_EQ(componentsIn(head->lpSubBlock), 4);
}

TEST_F(EditedRegions, FailuresAnswerTheirCodesAndKeepTheBlocks)
{
    OCR_SEG_RECT* none = nullptr;
    int n = 0;
    EXPECT_EQ(init_edit_block(nullptr, &none, &n), -1);
    // A block without sub-blocks has no region to offer and fails like a null chain, with the
    // output pointer untouched.
    OCR_BLOCK* bare = block_alloc();
    EXPECT_EQ(init_edit_block(bare, &none, &n), -1);
    EXPECT_EQ(none, nullptr);
    block_free(bare);
    OCR_BLOCK* nothing = nullptr;
    EXPECT_EQ(end_edit_block(&bound->image, &nothing, regions, count), -1);

    // Records run out while rebuilding: the old blocks stay as they were.
    OCR_BLOCK* first = head;
    // Compared with the sets after the failure: the rebuild must not take components out of the
    // old blocks before it is sure to succeed.
    const auto kept = records(head->lpSubBlock);
    {
        Drained<OCR_SUBBLOCK> dry(subblock_alloc, subblock_free, 2);
        EXPECT_EQ(end(), -1);
    }
    EXPECT_EQ(head, first);
    EXPECT_EQ(records(head->lpSubBlock), kept);
    // The records are not marked as used, so the same array serves the next call below.
    for (int i = 0; i < count; ++i)
        EXPECT_NE(regions[i].nState, 5) << i;

    // Every record deleted: nothing remains.
    for (int i = 0; i < count; ++i)
        regions[i].nState = 5;
    // An empty result has its own code, different from the -1 of a failure, and the old chain is
    // gone.
    EXPECT_EQ(end(), -2);
    EXPECT_EQ(head, nullptr);
}

TEST_F(EditedRegions, AnAddedRegionIsLabelled)
{
    // The host adds a region over the blobs of block 3's area (number 0).
    std::vector<OCR_SEG_RECT> grown(regions, regions + count);
    // Zeroed, so the region number is 0 and matches no block, as these are numbered from 2.
    OCR_SEG_RECT added{};
    added.ori_coord = {600, 0, 799, 199};
    set_attribute(OCR_ATTR_DATA_TYPE, added.attri, kCjk);
    grown.push_back(added);
    ASSERT_EQ(end_edit_block(&bound->image, &head, grown.data(), static_cast<int>(grown.size())), 1);
    // The added region is expected as a block at the end of the chain.
    OCR_BLOCK* last = head;
    while (last->lpNext)
        last = last->lpNext;
    EXPECT_EQ(componentsIn(last->lpSubBlock), 4);
    // The given rectangle starts at 600, but labelling shrinks it to the ink: 600 + 30 = 630 on
    // the left and 700 + 49 = 749 on the right.
    EXPECT_EQ(last->ori_coord.left, 630);
    EXPECT_EQ(last->ori_coord.right, 749);
}

} // namespace
} // namespace segtest
