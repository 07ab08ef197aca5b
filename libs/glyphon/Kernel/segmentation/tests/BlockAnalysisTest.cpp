// Block analysis through the frame on composed pages (sub-blocks in reading
// order, then lines), and its list operations: picture regions, noise cycles,
// the card character size, the skew decision, single-column merging and the
// sub-block pool running dry.
#include "SegmentTestPage.h"
#include "WindowRecords.h"
#include "WindowSteps.h"

#include "libs/glyphon/Kernel/segmentation/BlockAnalysis.h"
#include "libs/glyphon/Kernel/segmentation/Lines.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace segtest {
namespace {

using glyphon::testkit::ComposedPage;
using glyphon::testkit::FrameKind;
using glyphon::testkit::PageComposer;
using glyphon::testkit::PixelRect;

seg_component* headOf(std::vector<seg_component*> members, seg_component& head)
{
    head = seg_component{};
    seg_component* tail = &head;
    for (seg_component* c : members) {
        c->lpNext = c->lpNext2 = nullptr;
        tail->lpNext = tail->lpNext2 = c;
        tail = c;
    }
    return &head;
}

using BlockOps = WindowTest;

TEST_F(BlockOps, NoiseCyclesStopAtTheTarget)
{
    struct Case {
        int tiny, large, left; // components of side 2 and 8; count left
    };
    for (const Case& k : {Case{4500, 4500, 4500}, Case{3000, 6000, 0}, Case{100, 7000, 7100}}) {
        std::vector<seg_component*> v;
        for (int i = 0; i < k.tiny; ++i)
            v.push_back(comp(i % 100 * 10, i / 100 * 10, i % 100 * 10 + 1, i / 100 * 10 + 1));
        for (int i = 0; i < k.large; ++i)
            v.push_back(comp(i % 100 * 10, 2000 + i / 100 * 10, i % 100 * 10 + 7, 2000 + i / 100 * 10 + 7));
        seg_component head{};
        headOf(v, head);
        EXPECT_EQ(remove_noise_cpnt(&head, 8000, 5000, 10), 1);
        EXPECT_EQ(get_cpnt_cnt(&head), k.left) << k.tiny << "/" << k.large;
        seg_free_cpnt_list(head.lpNext);
    }
}

TEST_F(BlockOps, PictureRegionsTakeWhatLiesInside)
{
    seg_component head{};
    headOf({comp(10, 10, 20, 20), comp(100, 100, 120, 120), comp(95, 95, 130, 130), comp(300, 10, 310, 20)}, head);
    const OCR_COORDINATE pics[] = {{90, 90, 125, 125}, {0, 0, 25, 25}};
    remove_extra_cpnt(&head, pics, 2);
    ASSERT_EQ(get_cpnt_cnt(&head), 2);
    EXPECT_EQ(head.lpNext->x1, 95);
    EXPECT_EQ(head.lpNext->lpNext2, head.lpNext->lpNext);
    seg_free_cpnt_list(head.lpNext);
}

TEST_F(BlockOps, CardCharacterSizeAndSkewDecision)
{
    EXPECT_EQ(card_min_char_size(300), 14);
    EXPECT_EQ(card_min_char_size(600), 28);
    EXPECT_EQ(skew_needs_rotation(0.5f, 3000, 20), 1); // 26.2 px over the width
    EXPECT_EQ(skew_needs_rotation(0.5f, 1500, 20), 0); // 13.1 px
    EXPECT_EQ(skew_needs_rotation(-0.5f, 3000, 20), 1);
}

TEST_F(BlockOps, SingleColumnMergesHorizontalWindowsOnTheSameLines)
{
    struct Case {
        int dir, mergedState;
    };
    for (const Case& k : {Case{1, 5}, Case{2, 1}}) {
        OCR_BLOCK* b = block_alloc();
        OCR_SUBBLOCK* a = windowOf({wordOf({comp(100, 100, 130, 130)})}, p);
        OCR_SUBBLOCK* c = windowOf({wordOf({comp(600, 110, 630, 140)})}, p);
        for (OCR_SUBBLOCK* s : {a, c}) {
            set_attribute(OCR_ATTR_TYPE, s->attri, 1);
            set_attribute(OCR_ATTR_DIRECTION, s->attri, k.dir);
        }
        b->lpSubBlock = linkWindows({a, c});
        process_single_column(b);
        EXPECT_EQ(c->nState, k.mergedState);
        if (k.mergedState == 5) {
            EXPECT_EQ(a->coord.right, 630);
            EXPECT_EQ(a->nLineCount, 2);
            EXPECT_EQ(componentsIn(a), 2);
            EXPECT_EQ(componentsIn(c), 0);
        }
        free_seg_data(b);
    }
}

TEST_F(BlockOps, SubBlockPoolDryLosesNothing)
{
    // One window of words (region mode 2) and the word-failure window.
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    b->coord = b->ori_coord = {0, 0, 500, 500};
    set_attribute(OCR_ATTR_REGION_MODE, b->attri, 2);
    b->lpWord = wordOf({comp(100, 100, 130, 130), comp(140, 100, 170, 130)});
    {
        Drained<OCR_SUBBLOCK> none(subblock_alloc, subblock_free, 0);
        EXPECT_EQ(blocking(b), -1);
        EXPECT_EQ(b->lpSubBlock, nullptr);
        ASSERT_NE(b->lpWord, nullptr);
        EXPECT_EQ(b->lpWord->lpCpnt->lpNext->x1, 140);
    }
    EXPECT_EQ(blocking(b), 1);
    ASSERT_NE(b->lpSubBlock, nullptr);
    EXPECT_EQ(b->lpWord, nullptr);
    EXPECT_EQ(componentsIn(b->lpSubBlock), 2);
    free_seg_data(b);
}

} // namespace
} // namespace segtest
