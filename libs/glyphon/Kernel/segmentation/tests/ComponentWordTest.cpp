/*
 * Drives the component and word stages of segmentation on small hand-built records and compares
 * exact results. Components come from a pool, are chained through two parallel links and hung on a
 * block, or behind a local head record; the routines then split, measure or group them into words.
 * Most thresholds come from the page parameters, which the tests fill in before the call and some
 * routines update. Ownership follows the lists: whatever a split leaves outside the block is freed
 * on its own, and two tests end by checking that the pools are full again.
 */
#include "SegmentTestPage.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/segmentation/WordType.h"

namespace segtest {
namespace {

using ComponentClass = SegmentTest;
using Words = SegmentTest;

// The box corners are inclusive, so 0 to 19 is 20 pixels wide. The ox/oy copy starts equal to the
// box. The record comes from the pool, so it has to end up in a list or block that gets freed.
seg_component* cpnt(int x1, int y1, int x2, int y2, int flag = 0, int pixels = 0)
{
    seg_component* c = cpnt_alloc();
    c->x1 = c->ox1 = x1;
    c->y1 = c->oy1 = y1;
    c->x2 = c->ox2 = x2;
    c->y2 = c->oy2 = y2;
    c->nLineFlag = flag;
    c->nPixel = pixels;
    return c;
}

// Links components behind a head record (both links).
seg_component* listOf(seg_component* head, std::initializer_list<seg_component*> members)
{
    // Both links have to agree, since the splitting and word routines are checked on lpNext and
    // lpNext2 alike. The head only anchors the chain and may live on the stack, which is why
    // callers free from head.lpNext and not from the head itself.
    seg_component* tail = head;
    for (seg_component* c : members) {
        tail->lpNext = tail->lpNext2 = c;
        tail = c;
    }
    tail->lpNext = tail->lpNext2 = nullptr;
    return head;
}

TEST_F(ComponentClass, RuleCandidateLimitDependsOnResolution)
{
    // The same bar, 130 pixels wide and 3 high, is tried at both resolutions: at 300 dpi it is
    // long enough to become a horizontal rule, at 600 dpi it returns to the ordinary components.
    for (auto [dpi, toRule] : {std::pair{600, false}, std::pair{300, true}}) {
        OCR_BLOCK* b = block_alloc();
        b->PageParam = params(dpi);
        seg_component* text = cpnt(0, 0, 20, 20);
        b->lpCpnt[OCR_BLK_CPNT] = text;
        seg_component head{};
        listOf(&head, {cpnt(10, 100, 139, 102, SEG_RULE_HORIZONTAL), cpnt(0, 0, 5, 5)});
        // The flagged bar leaves the head's chain and becomes the block's candidate list; the
        // unflagged 6 x 6 component stays behind the head.
        b->lpCpnt[OCR_BLK_LINE_CAND] = cpnt_pre_splite_line(&head);
        EXPECT_EQ(count(head.lpNext), 1);
        ASSERT_EQ(cpnt_splite_line(b), 1);
        EXPECT_EQ(b->lpCpnt[OCR_BLK_LINE_CAND], nullptr);
        EXPECT_EQ(count(b->lpCpnt[OCR_BLK_HLINE]), toRule ? 1 : 0) << dpi;
        EXPECT_EQ(count(b->lpCpnt[OCR_BLK_CPNT]), toRule ? 1 : 2) << dpi;
        if (!toRule) {
            EXPECT_EQ(b->lpCpnt[OCR_BLK_CPNT]->lpNext, text) << "put back in front";
        }
        // The component left behind the head never joined the block, so free_seg_data would not
        // reach it.
        seg_free_cpnt_list(head.lpNext);
        free_seg_data(b);
    }
    // With no candidates at all, the split still reports success and leaves the component list as
    // it was.
    OCR_BLOCK* b = block_alloc();
    b->PageParam = params(300);
    seg_component* text = cpnt(0, 0, 20, 20);
    b->lpCpnt[OCR_BLK_CPNT] = text;
    ASSERT_EQ(cpnt_splite_line(b), 1);
    EXPECT_EQ(b->lpCpnt[OCR_BLK_CPNT], text);
    EXPECT_EQ(b->lpCpnt[OCR_BLK_HLINE], nullptr);
    free_seg_data(b);
}

TEST_F(ComponentClass, SmallAndLargeSplitsKeepOrder)
{
    OCR_PAGE_PARAM p = params(300); // small_size 6
    seg_component head{};
    // The corner difference is what meets the limit of 6: 6 - 0 passes although the box is 7
    // pixels wide, while 17 - 10 = 7 in b, or 7 - 0 in the height of c, is enough to stay.
    seg_component* a = cpnt(0, 0, 6, 6);     // 7 x 7: small
    seg_component* b = cpnt(10, 0, 17, 6);   // 8 wide: stays
    seg_component* c = cpnt(20, 0, 26, 7);   // 8 high: stays
    seg_component* d = cpnt(30, 0, 31, 1);   // small
    seg_component* e = cpnt(40, 0, 140, 20); // large
    listOf(&head, {a, b, c, d, e});
    seg_component* small = cpnt_splite_small(&head, &p);
    EXPECT_EQ(small, a);
    EXPECT_EQ(a->lpNext, d);
    EXPECT_EQ(d->lpNext, nullptr);
    EXPECT_EQ(head.lpNext, b);
    // Only b, c and e are left by now. Taking e from the end must also close both links of c,
    // otherwise c would still lead into a chain that is freed separately below.
    EXPECT_EQ(cpnt_splite_large(&head, 74), e);
    EXPECT_EQ(c->lpNext, nullptr);
    EXPECT_EQ(c->lpNext2, nullptr);
    EXPECT_EQ(cpnt_splite_small(nullptr, &p), nullptr);
    EXPECT_EQ(cpnt_splite_large(nullptr, 10), nullptr);
    seg_free_cpnt_list(small);
    seg_free_cpnt_list(e);
    seg_free_cpnt_list(head.lpNext);
}

TEST_F(ComponentClass, DominantSize)
{
    // Single-pixel components give no usable peak, so the size falls back to size_margin and both
    // gaps to a third of it.
    OCR_PAGE_PARAM p = params(300);
    seg_component head{};
    listOf(&head, {cpnt(0, 0, 0, 0), cpnt(5, 5, 5, 5)});
    analysis_cpnt(head.lpNext, &p);
    EXPECT_EQ(p.present_high, p.size_margin);
    EXPECT_EQ(p.seg_high_diff, p.size_margin / 3);
    EXPECT_EQ(p.seg_width_diff, p.size_margin / 3);
    seg_free_cpnt_list(head.lpNext);
    // Two equal peaks inside 26..61 (five of 30 and three of 50 pixels, 150
    // each at s - 1, s and s + 1): ties go to the larger size, 51.
    listOf(&head, {cpnt(0, 0, 29, 29), cpnt(40, 0, 69, 9), cpnt(80, 0, 109, 9), cpnt(120, 0, 149, 9),
                   cpnt(160, 0, 189, 9), cpnt(200, 0, 249, 9), cpnt(300, 0, 349, 9), cpnt(400, 0, 449, 49)});
    // The parameters are rebuilt because the first analysis wrote its results into them.
    p = params(300);
    analysis_cpnt(head.lpNext, &p);
    // The 30 x 10 and 50 x 10 boxes count by their longer side. The winning size 51 gets 6 added,
    // giving 57, and the gap is a third of that, 19.
    EXPECT_EQ(p.present_high, 51 + 6);
    EXPECT_EQ(p.seg_high_diff, 57 / 3);
    seg_free_cpnt_list(head.lpNext);
}

TEST_F(ComponentClass, PictureHugeAndLineTests)
{
    const int L = 20;
    seg_component c{};
    // The lambda refills one shared record and returns its address, so a shape is valid only until
    // the next call. Flag 0 means no line direction was marked.
    auto shape = [&](int w, int h, double density, int flag = 0) {
        c = seg_component{};
        c.x2 = w - 1;
        c.y2 = h - 1;
        c.nPixel = static_cast<int>(density * w * h);
        c.nLineFlag = flag;
        return &c;
    };
    // Here -1 means yes and 0 means no. A 60 x 60 box at 95% ink is a picture; a 120 x 30 box at
    // 85% is one only when it also carries a line flag.
    EXPECT_EQ(cpnt_check_image(shape(3 * L, 3 * L, 0.95), L), -1);
    EXPECT_EQ(cpnt_check_image(shape(6 * L, 3 * L / 2, 0.85), L), 0);
    EXPECT_EQ(cpnt_check_image(shape(6 * L, 3 * L / 2, 0.85, 1), L), -1);
    EXPECT_EQ(cpnt_check_image(shape(L, L, 0.5), L), 0);
    // The limit itself is still allowed: 451 is huge, 450 x 450 is not.
    EXPECT_EQ(cpnt_check_huge(shape(451, 10, 0.5), 450), -1);
    EXPECT_EQ(cpnt_check_huge(shape(450, 450, 0.5), 450), 0);

    BitPage bits(2000, 3000);
    BoundPage bound(bits, 300);
    // cpnt_check_line takes no image argument and reads the scan size through this global, so it
    // must be set before the calls.
    seg_bin_img = &bound.image; // 250 bytes per row: a quarter of the width is 500 pixels
    // A width of 600 exceeds the 500 pixel limit, but length alone is not enough: without the line
    // flag the same shape is refused.
    EXPECT_EQ(cpnt_check_line(shape(600, 50, 0.5, 1)), -1);
    EXPECT_EQ(cpnt_check_line(shape(600, 50, 0.5)), 0);
    EXPECT_EQ(cpnt_check_line(shape(40, 800, 0.5, 2)), -1);
    EXPECT_EQ(cpnt_check_line(shape(40, 800, 0.5)), 0);
    // The bound page is local to this test, so the global would dangle if it kept the address.
    seg_bin_img = nullptr;
}

TEST_F(Words, PresentHeightPeaks)
{
    OCR_PAGE_PARAM p = params(300);
    EXPECT_EQ(get_present_high(nullptr, &p), 0);
    p.present_high = 40; // window 28..46
    seg_component head{};
    // Ten letters of 40 px: the window decides.
    std::vector<seg_component*> v;
    for (int i = 0; i < 10; ++i)
        v.push_back(cpnt(i * 50, 0, i * 50 + 29, 39));
    // The tail is kept after the loop so that the huge component can be appended to the same chain
    // later.
    seg_component* tail = &head;
    for (seg_component* c : v) {
        tail->lpNext = tail->lpNext2 = c;
        tail = c;
    }
    EXPECT_EQ(get_present_high(head.lpNext, &p), 40);
    // A huge component outvotes them: the window peak is below a third of the
    // global peak, so it is dropped and the smoothed counters decide.
    seg_component* big = cpnt(0, 100, 399, 499);
    tail->lpNext = tail->lpNext2 = big;
    EXPECT_EQ(get_present_high(head.lpNext, &p), 400);
    seg_free_cpnt_list(head.lpNext);
}

// The sizes counted against the window about the page's present height and
// the page's size: a window reaching past the largest size counted, one
// wholly above it, and letters larger than the page's size, counted in its
// last size.
TEST_F(Words, PresentHeightAtTheEndsOfTheCountedSizes)
{
    struct Case {
        int presentHigh, pageSize, expected;
    };
    // A page size of 30 counts sizes 0 to 29, so the 40 pixel letters land in 29; with 35 they
    // land in 34. A page size of 0 in the table keeps the value from params().
    for (const Case& c : {Case{50, 0, 40}, Case{100, 0, 40}, Case{40, 30, 29}, Case{20, 35, 34}}) {
        OCR_PAGE_PARAM p = params(300);
        p.present_high = c.presentHigh;
        if (c.pageSize > 0)
            p.max_page_size = c.pageSize;
        seg_component head{};
        seg_component* tail = &head;
        // Ten letters 30 px wide and 40 px high.
        for (int i = 0; i < 10; ++i) {
            seg_component* k = cpnt(i * 50, 0, i * 50 + 29, 39);
            tail->lpNext = tail->lpNext2 = k;
            tail = k;
        }
        EXPECT_EQ(get_present_high(head.lpNext, &p), c.expected) << c.presentHigh << " " << c.pageSize;
        seg_free_cpnt_list(head.lpNext);
    }
}

TEST_F(Words, BuildingMergingAndJudging)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = params(300);
    b->PageParam.present_high = 36;
    b->PageParam.seg_width_diff = 12;
    b->PageParam.seg_high_diff = 0;
    seg_component head{};
    // Two words of three letters on one line, 40 pixels apart; a third word on the next line.
    listOf(&head, {cpnt(0, 0, 19, 29), cpnt(25, 0, 44, 29), cpnt(50, 0, 69, 29), cpnt(110, 0, 129, 29),
                   cpnt(135, 0, 154, 29), cpnt(0, 60, 19, 89), cpnt(25, 60, 44, 89)});
    // Letters 6 pixels apart (25 - 19) join under the limit of 12, but the step from 69 to 110 is
    // 41 and starts a new word. A vertical limit of 0 keeps the second line apart.
    ASSERT_EQ(merge_cpnt_to_word(b, &head), 1);
    ASSERT_EQ(countWords(b->lpWord), 3);
    EXPECT_EQ(b->lpWord->nCpntCount, 3);
    EXPECT_EQ(b->lpWord->x2, 69);
    int area = 0;
    EXPECT_EQ(check_word(b->lpWord, 0, &area, &b->PageParam), 1);
    // The area is the sum of the component boxes, 3 x 600 = 1800, without the gaps between them.
    EXPECT_EQ(area, 3 * 20 * 30);
    EXPECT_EQ(check_word(b->lpWord->lpNext, 0, &area, &b->PageParam), 2);
    // The first word absorbs its neighbour when the gap allows, never the other way.
    cpnt_merge_word(b->lpWord, 45, 0);
    // The gap of 41 is within 45, so the three letters and the neighbour's two make five. The
    // lower line is 31 pixels away and stays separate while the vertical limit is 0.
    ASSERT_EQ(countWords(b->lpWord), 2);
    EXPECT_EQ(b->lpWord->nCpntCount, 5);
    EXPECT_EQ(b->lpWord->nState, 2);
    EXPECT_EQ(b->lpWord->x2, 154);
    // Across lines with a vertical gap: one word spanning two lines is judged -1.
    cpnt_merge_word(b->lpWord, 45, 40);
    // Now 60 - 29 = 31 is within the vertical limit of 40, so the lower word is absorbed too.
    ASSERT_EQ(countWords(b->lpWord), 1);
    EXPECT_EQ(check_word(b->lpWord, 0, &area, &b->PageParam), -1);
    cal_modified_word(b->lpWord, &b->PageParam);
    EXPECT_EQ(b->lpWord->nState, 1);
    EXPECT_EQ(b->lpWord->nSize, 30);
    seg_Word* w = b->lpWord;
    // The original-coordinate box has to be reset first, because the loop then widens it component
    // by component until it spans rows 0 to 89.
    reset_coord_of_word(w);
    for (seg_component* c = w->lpCpnt; c; c = c->lpNext)
        cpnt_adjust_word(c, w);
    EXPECT_EQ(w->ox1, 0);
    EXPECT_EQ(w->oy2, 89);
    EXPECT_EQ(reassign_orig_words(w), 1);
    free_seg_data(b);
}

TEST_F(Words, ProperWordFallsBackToOneWord)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = params(300);
    b->PageParam.present_high = 36;
    b->PageParam.seg_width_diff = 12;
    b->PageParam.seg_high_diff = 12;
    set_attribute(5, b->attri, 3);
    // Two lines only five pixels apart: every word spans both lines, the gaps
    // halve below small_size and the search gives up.
    seg_component* first = nullptr;
    seg_component* tail = nullptr;
    for (int line = 0; line < 2; ++line)
        for (int i = 0; i < 8; ++i) {
            seg_component* c = cpnt(i * 25, line * 35, i * 25 + 19, line * 35 + 29);
            if (tail)
                tail->lpNext = tail->lpNext2 = c;
            else
                first = c;
            tail = c;
        }
    b->lpCpnt[OCR_BLK_CPNT] = first;
    int dir = -1;
    // The failure code does not mean an empty result: the block still receives one word covering
    // everything.
    ASSERT_EQ(get_proper_word(&dir, b), -1);
    ASSERT_EQ(countWords(b->lpWord), 1);
    const seg_Word* w = b->lpWord;
    // The fallback word has a count of 0 although its list holds all 16 components, so walk the
    // list instead of relying on the count.
    EXPECT_EQ(w->nCpntCount, 0);
    EXPECT_EQ(w->nState, 0);
    EXPECT_EQ(count(w->lpCpnt), 16);
    EXPECT_EQ(w->lpCpnt, first);
    EXPECT_EQ(w->x2, 7 * 25 + 19);
    EXPECT_EQ(w->y2, 64);
    // The components now belong to the word. If the block kept its pointer as well, they would be
    // released twice.
    EXPECT_EQ(b->lpCpnt[OCR_BLK_CPNT], nullptr);
    free_seg_data(b);
    // A full pool shows that the abandoned attempts at building words gave back what they took.
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_CPNT), OCR_PoolBankCount(OCR_POOL_CPNT) * 10000);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_WORD), OCR_PoolBankCount(OCR_POOL_WORD) * 2000);
}

TEST_F(Words, ExhaustedWordPoolLeavesTheComponentsInBlockOrder)
{
    std::vector<seg_Word*> held;
    for (;;) {
        seg_Word* w = word_alloc();
        if (OCR_ALLOC_FAILED(w))
            break;
        held.push_back(w);
    }
    // Two words are made available again, but the four components lie 280 pixels apart against a
    // limit of 12 and need four words, so allocation fails partway through building.
    for (int i = 0; i < 2; ++i) {
        word_free(held.back());
        held.pop_back();
    }
    OCR_BLOCK* b = block_alloc();
    b->PageParam = params(300);
    b->PageParam.present_high = 36;
    b->PageParam.seg_width_diff = b->PageParam.seg_high_diff = 12;
    seg_component head{};
    listOf(&head, {cpnt(0, 0, 20, 30), cpnt(300, 0, 320, 30), cpnt(600, 0, 620, 30), cpnt(900, 0, 920, 30)});
    b->lpCpnt[OCR_BLK_CPNT] = head.lpNext;
    int dir = -1;
    EXPECT_EQ(get_proper_word(&dir, b), -1);
    EXPECT_EQ(b->lpWord, nullptr);
    // The partly built words are gone and the components are back on the block in their first
    // order, with both links restored.
    EXPECT_EQ(b->lpCpnt[OCR_BLK_CPNT], head.lpNext);
    EXPECT_EQ(count(b->lpCpnt[OCR_BLK_CPNT]), 4);
    for (seg_component* c = b->lpCpnt[OCR_BLK_CPNT]; c; c = c->lpNext)
        EXPECT_EQ(c->lpNext2, c->lpNext);
    free_seg_data(b);
    // The held words must go back before the pool counts are compared.
    for (seg_Word* w : held)
        word_free(w);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_CPNT), OCR_PoolBankCount(OCR_POOL_CPNT) * 10000);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_WORD), OCR_PoolBankCount(OCR_POOL_WORD) * 2000);
}

TEST_F(Words, LineGapBetweenFacingWords)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = params(300);
    b->PageParam.present_high = 36;
    seg_Word* prev = nullptr;
    // Four one-component words are stacked 70 pixels apart. The first hangs on the block and the
    // rest behind it, so freeing the block releases them all.
    for (int line = 0; line < 4; ++line) {
        seg_Word* w = word_alloc();
        w->nSize = 30;
        seg_component* c = cpnt(0, line * 70, 300, line * 70 + 29);
        w->lpCpnt = c;
        w->nCpntCount = 1;
        w->x1 = 0, w->x2 = 300, w->y1 = line * 70, w->y2 = line * 70 + 29;
        (prev ? prev->lpNext : b->lpWord) = w;
        prev = w;
    }
    // The gap is the next top minus the previous bottom, 70 - 29 = 41. In the other direction no
    // words face each other, and 32767 stands for no gap.
    EXPECT_EQ(get_linediff(0, b->lpWord, b->lpWord->lpNext), 41);
    EXPECT_EQ(get_linediff(1, b->lpWord, b->lpWord->lpNext), 32767);
    // This must run before the gap is read back. Its three gaps of 41 each also count for the
    // neighbouring values, hence the tie.
    cal_linediff(0, b);
    EXPECT_EQ(get_line_gap_from_segmentation(), 40); // counters 40, 41, 42 tie: the lowest wins
    EXPECT_EQ(b->PageParam.seg_high_diff, 9 + 40);
    free_seg_data(b);
}

TEST(WordType, Shapes)
{
    seg_component c{};
    seg_Word w{};
    w.lpCpnt = &c;
    // Ink is kept at a third of the box and runs at about 8 pixels, so only the shape varies. The
    // ratio r is a whole-number division, long side by short: 79 / 20 gives 3, 80 / 20 gives 4.
    auto typeOf = [&](int W, int H) {
        c = seg_component{};
        c.x2 = W - 1;
        c.y2 = H - 1;
        c.nPixel = W * H / 3;
        c.nRun = c.nPixel / 8;
        w.x1 = 0, w.x2 = W - 1, w.y1 = 0, w.y2 = H - 1;
        w.nSize = std::max(W, H);
        return GetWdType(&w, 40, 40, 1);
    };
    EXPECT_EQ(typeOf(40, 40), 10);
    EXPECT_EQ(typeOf(70, 40), 5);  // r = 1
    EXPECT_EQ(typeOf(79, 20), 4);  // r = 3
    EXPECT_EQ(typeOf(80, 20), 3);  // r = 4
    EXPECT_EQ(typeOf(79, 10), 3);  // r = 7
    EXPECT_EQ(typeOf(75, 7), 2);   // r = 10
    EXPECT_EQ(typeOf(72, 6), 1);   // r = 12
    EXPECT_EQ(typeOf(12, 60), 8);  // r = 5, vertical
    // The box has y2 = -1 and no ink; taking the height as 1 gives r = 60 and avoids dividing by
    // zero.
    EXPECT_EQ(typeOf(60, 0), 1);   // no height (split or inverted word): counted as 1 px high
}

TEST(WordType, SizeAndNoiseClasses)
{
    seg_component c{};
    seg_Word w{};
    EXPECT_EQ(GetWdType(&w, 40, 40, 1), 16); // no component
    w.lpCpnt = &c;
    c.x2 = 99, c.y2 = 99; // larger side 100 > 2 x 40
    w.x2 = 99, w.y2 = 99;
    // 8000 of the 100 x 100 box's pixels is 80% ink; the 5000 tried next is 50% and changes the
    // class from 16 to 14.
    c.nPixel = 8000;
    c.nRun = 200;
    EXPECT_EQ(GetWdType(&w, 40, 40, 1), 16); // dense
    c.nPixel = 5000;
    EXPECT_EQ(GetWdType(&w, 40, 40, 1), 14);
    // Word and component boxes shrink together to 10 x 10, under the limit of 20.
    c.x2 = 9, c.y2 = 9; // below half of 40
    w.x2 = 9, w.y2 = 9;
    c.nPixel = 30;
    c.nRun = 10;
    EXPECT_EQ(GetWdType(&w, 40, 40, 1), 13);
}

} // namespace
} // namespace segtest
