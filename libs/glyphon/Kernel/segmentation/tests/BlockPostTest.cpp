// Provisional lines, word dissolution, the small tests and merge tests of two
// windows, and block post-processing (what it leaves alone, what it confirms).
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/layout/Layout.h"

namespace segtest {
namespace {

using BlockPost = WindowTest;

TEST_F(BlockPost, IntervalsSharingAPosition)
{
    // Two intervals, a1 to a2 and b1 to b2, and whether they share a position.
    struct Case {
        int a1, a2, b1, b2, result;
    };
    // Both ends belong to an interval: 0..2 and 2..3 share position 2, while 5..9 and 0..4 are
    // neighbours that share nothing. The rest cover one interval inside the other and a single
    // point against itself.
    for (const Case& k : {Case{0, 1, 2, 3, 0}, Case{0, 2, 2, 3, 1}, Case{5, 9, 0, 4, 0}, Case{5, 9, 0, 5, 1},
                          Case{0, 100, 40, 50, 1}, Case{3, 3, 3, 3, 1}})
        EXPECT_EQ(win_sing_overlap(k.a1, k.a2, k.b1, k.b2), k.result) << k.a1 << ".." << k.a2 << " " << k.b1 << ".." << k.b2;
}

TEST_F(BlockPost, WordsBecomeLooseComponentsInOrder)
{
    seg_component* a = comp(100, 100, 130, 130);
    seg_component* b = comp(140, 100, 170, 130);
    seg_component* c = comp(100, 200, 130, 230);
    seg_component* loose = comp(300, 300, 330, 330);
    OCR_SUBBLOCK* s = windowOf({wordOf({a, b}), wordOf({c})}, p);
    s->lpCpnt = chainOf({loose});
    OCR_BLOCK* blk = block_alloc();
    blk->lpSubBlock = s;
    // Read after both words exist, so the rise of two below is exactly their two records coming
    // back.
    const int words = OCR_PoolFreeCount(OCR_POOL_WORD);
    EXPECT_EQ(put_sblk_word_to_cpnt(blk), 1);
    EXPECT_EQ(s->lpWord, nullptr);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_WORD), words + 2);
    std::vector<seg_component*> order;
    for (seg_component* x = s->lpCpnt; x; x = x->lpNext) {
        EXPECT_EQ(x->lpNext2, x->lpNext);
        order.push_back(x);
    }
    // Words are unpacked in list order, each with its components in order, and go in front of what
    // was already loose.
    EXPECT_EQ(order, (std::vector<seg_component*>{a, b, c, loose}));
    EXPECT_GT(s->nCharSize, 0);
    EXPECT_EQ(s->nLineCount, 2); // the word count stays
    free_seg_data(blk);
}

// Provisional lines of a window of rows of ordinary words.
TEST_F(BlockPost, ProvisionalLinesOfRegularRows)
{
    std::vector<seg_Word*> rows;
    for (int r = 0; r < 3; ++r) {
        // Rows start at 100, 160 and 220 and are 30 px high, so 30 blank rows part each from the
        // next.
        const int y = 100 + 60 * r;
        rows.push_back(wordOf({comp(100, y, 129, y + 29), comp(140, y, 169, y + 29), comp(180, y, 209, y + 29)}, 1));
    }
    OCR_SUBBLOCK* s = windowOf({rows[0], rows[1], rows[2]}, p);
    s->nCharSize = 30;
    set_attribute(OCR_ATTR_TYPE, s->attri, 1);
    set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
    EXPECT_EQ(pre_cut_line_of_sblk(s), 1);
    int n = 0;
    // Each provisional line starts at the window's left edge, not at its own first word.
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext, ++n) {
        EXPECT_EQ(l->nDirection, 'h');
        EXPECT_EQ(l->coord.left, s->coord.left);
    }
    EXPECT_EQ(n, 3);
    // The lines are dropped before the next run; otherwise the null check below would see the old
    // ones.
    free_cut_line_of_sblk(s);
    {
        // With no line record to be had the call still answers 1, so a caller can tell the
        // shortage only by the missing lines.
        Drained<OCR_LINE> none(line_alloc, line_free, 0);
        EXPECT_EQ(pre_cut_line_of_sblk(s), 1); // no line record: the step stops
        EXPECT_EQ(s->lpLine, nullptr);
    }
    // A picture sub-block of state 512 is left alone; confirmation drops the lines.
    s->nState = 512;
    // The refusal has its own code, -2, unlike the shortage above.
    EXPECT_EQ(pre_cut_line_of_sblk(s), -2);
    OCR_BLOCK* blk = block_alloc();
    blk->lpSubBlock = s;
    confirm_all_sblk(blk);
    EXPECT_EQ(s->lpLine, nullptr);
    EXPECT_EQ(s->nState, 1);
    free_seg_data(blk);
}

// Words far thinner than the window's present height do not shape the
// profile: no band, no line.
TEST_F(BlockPost, ThinWordsShapeNoLine)
{
    OCR_SUBBLOCK* s = windowOf({wordOf({comp(100, 100, 129, 129)}, 1), wordOf({comp(100, 200, 129, 229)}, 1)}, p);
    // The words are 30 px high, a tenth of this size.
    s->nCharSize = 300;
    set_attribute(OCR_ATTR_TYPE, s->attri, 1);
    set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
    EXPECT_EQ(pre_cut_line(s, 'h', 0), 1);
    EXPECT_EQ(s->lpLine, nullptr);
    // No block owns this window, so it is freed on its own and not through free_seg_data.
    subblock_free(s);
}

TEST_F(BlockPost, MergeTestsOfTwoWindows)
{
    // Builds a window without any words. The word count is only a number here, stored in
    // nLineCount, so the cases rest on rectangle, size, state and that count.
    auto win = [&](OCR_COORDINATE r, int ph, int state, int words) {
        OCR_SUBBLOCK* s = emptyWindow(r, p);
        s->nCharSize = ph;
        s->nState = state;
        s->nLineCount = words;
        return s;
    };
    struct Case {
        const char* name;
        OCR_COORDINATE a, b;
        // pha and phb are the character sizes, statea and stateb the window states; `letter` is
        // the line direction asked about, 'h' or 'v'.
        int pha, phb, statea, stateb, letter, result;
    };
    // In the first case the left edges differ by 5 and the right ones by 10; in the second the
    // right edges are 200 apart. The third sets a 30 px square against a box 100 by 150. In the
    // last the tops differ by 2 and the bottoms by 1.
    const std::vector<Case> cases = {
        {"vertical: left and right agree", {100, 100, 200, 900}, {105, 1000, 210, 1800}, 30, 30, 1, 1, 'v', 1},
        {"vertical: right edges differ", {100, 100, 200, 900}, {105, 1000, 400, 1800}, 30, 30, 1, 1, 'v', 0},
        {"single components far apart in size", {100, 100, 130, 130}, {300, 100, 400, 250}, 30, 30, 1024, 1024, 'h',
         0},
        {"rows on the same band of one size", {100, 100, 600, 130}, {700, 102, 1200, 131}, 30, 30, 1, 1, 'h', 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OCR_SUBBLOCK* a = win(k.a, k.pha, k.statea, 1);
        OCR_SUBBLOCK* b = win(k.b, k.phb, k.stateb, 1);
        EXPECT_EQ(is_merge_two_sblk(a, b, k.letter), k.result);
        subblock_free(a);
        subblock_free(b);
    }
}

// Card blocks and table regions pass the re-check untouched; others are
// confirmed, their specks deleted and their undecided direction settled.
TEST_F(BlockPost, WhatTheReCheckTouches)
{
    // One block attribute and its value decide the case; `touched` tells whether the re-check may
    // change the sub-blocks.
    struct Case {
        const char* name;
        int attrNumber, attrValue;
        bool touched;
    };
    for (const Case& k : {Case{"card", OCR_ATTR_LAYOUT_STYLE, 5, false}, Case{"table region", OCR_ATTR_TYPE, 3, false},
                          Case{"text", OCR_ATTR_TYPE, 1, true}}) {
        SCOPED_TRACE(k.name);
        OCR_BLOCK* blk = block_alloc();
        blk->PageParam = p;
        set_attribute(k.attrNumber, blk->attri, k.attrValue);
        // A row 30 px high and 800 px wide with direction 3, so a settled direction shows as the
        // change from 3 to 1.
        OCR_SUBBLOCK* wide =
            windowOf({wordOf({comp(100, 100, 129, 129), comp(140, 100, 169, 129), comp(180, 100, 900, 129)}, 1)}, p);
        wide->nCharSize = 30;
        set_attribute(OCR_ATTR_TYPE, wide->attri, 1);
        set_attribute(OCR_ATTR_DIRECTION, wide->attri, 3);
        // A window of 4 by 4 px, small enough to be deleted when the block is re-checked. It still
        // has to be there for the card and the table region.
        OCR_SUBBLOCK* speck = windowOf({wordOf({comp(1000, 1000, 1003, 1003)}, 1)}, p);
        speck->nCharSize = 4;
        set_attribute(OCR_ATTR_TYPE, speck->attri, 1);
        blk->lpSubBlock = linkWindows({wide, speck});
        // No page image is passed, so these cases must get through on the records alone.
        EXPECT_EQ(Block_Post(nullptr, blk, 0, 0), 1);
        const auto left = listed(blk->lpSubBlock);
        EXPECT_EQ(left.size(), k.touched ? 1u : 2u);
        EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, wide->attri, nullptr), k.touched ? 1 : 3);
        EXPECT_EQ(wide->lpWord, nullptr); // dissolved for line cutting in every case
        // The three components outlive the words that held them.
        EXPECT_EQ(componentsIn(wide), 3);
        free_seg_data(blk);
    }
    // A null block is accepted and answered with 1.
    EXPECT_EQ(Block_Post(nullptr, nullptr, 1, 0), 1);
}

// A small text window lying wholly inside a picture is absorbed; the picture
// stays a picture.
TEST_F(BlockPost, PictureAbsorbsTheTextItCovers)
{
    // The text sits in the empty middle of the frame, 270 px below the upper bar and 441 px above
    // the lower one. It is absorbed because the picture's rectangle covers it, not because any ink
    // meets.
    OCR_BLOCK* blk = block_alloc();
    blk->PageParam = p;
    // The picture's words are two bars far from the text's word.
    OCR_SUBBLOCK* pic = windowOf({wordOf({comp(100, 100, 900, 130)}, 14), wordOf({comp(100, 870, 900, 900)}, 14)}, p);
    pic->nCharSize = 800;
    set_attribute(OCR_ATTR_TYPE, pic->attri, 4);
    set_attribute(OCR_ATTR_DIRECTION, pic->attri, 4);
    OCR_SUBBLOCK* text = windowOf({wordOf({comp(400, 400, 429, 429)})}, p);
    text->nCharSize = 30;
    set_attribute(OCR_ATTR_TYPE, text->attri, 1);
    set_attribute(OCR_ATTR_DIRECTION, text->attri, 1);
    blk->lpSubBlock = linkWindows({pic, text});
    EXPECT_EQ(merge_blk_image_sblk(blk), 1);
    // The absorbed window is only marked with state 5 and its component moves over, which makes
    // three with the two bars.
    EXPECT_EQ(text->nState, 5);
    EXPECT_EQ(componentsIn(pic), 3);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, pic->attri, nullptr), 4);
    EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, pic->attri, nullptr), 4);
    free_seg_data(blk);
}

} // namespace
} // namespace segtest

namespace segtest {
namespace {

using WindowRemerge = WindowTest;

// Gives a window a settled start: character size 30, type 1, direction 1. A test that expects
// another type or direction later therefore sees a real change.
OCR_SUBBLOCK* textWindow(std::initializer_list<seg_Word*> words, const OCR_PAGE_PARAM& p)
{
    OCR_SUBBLOCK* s = windowOf(words, p);
    s->nCharSize = 30;
    set_attribute(OCR_ATTR_TYPE, s->attri, 1);
    set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
    return s;
}

TEST_F(WindowRemerge, HowTwoWindowsMeet)
{
    OCR_SUBBLOCK* a = textWindow({wordOf({comp(100, 100, 129, 129), comp(140, 100, 169, 129)})}, p);
    OCR_SUBBLOCK* near = textWindow({wordOf({comp(175, 100, 204, 129)})}, p);  // 5 px right of a
    OCR_SUBBLOCK* edge = textWindow({wordOf({comp(169, 200, 200, 229)})}, p);  // shares a's right column only
    OCR_SUBBLOCK* far = textWindow({wordOf({comp(600, 600, 629, 629)})}, p);
    // touch and margin are passed on to is_wintmp_overlap; result is the code it must answer.
    struct Case {
        const char* name;
        OCR_SUBBLOCK *x, *y;
        int touch, margin, result;
    };
    // Asking for touch adds 8 to the code when the windows meet: 4 becomes 12 for a window with
    // itself and 1 becomes 9 for an overlap. Windows apart stay at 0. `edge` shares column 169
    // with a, but its rows 200 to 229 lie below 100 to 129, so they do not meet.
    const std::vector<Case> cases = {
        {"itself", a, a, 0, 0, 4},
        {"itself, touching", a, a, 1, 0, 12},
        {"overlap within the margin", a, near, 0, 10, 1},
        {"overlap within the margin, touching", a, near, 1, 10, 9},
        {"a common edge without margin", a, edge, 0, 0, 0},
        {"apart", a, far, 0, 10, 0},
        {"apart, not touching", a, far, 1, 10, 0},
    };
    for (const Case& k : cases) {
        OCR_COORDINATE r{};
        EXPECT_EQ(is_wintmp_overlap(k.x, k.y, &r, k.touch, k.margin, 10, 10), k.result) << k.name;
    }
    // A thin meeting rectangle never splits a window.
    const OCR_COORDINATE thin{300, 300, 310, 309};
    // The rectangle is only 11 by 10 px.
    EXPECT_EQ(re_check_two_part_sblk(a, &thin), 0);
    const OCR_COORDINATE rightOfA{300, 50, 400, 400};
    // The rectangle starts at x 300, beyond the window's last column 169, and is large enough for
    // the check to answer 1.
    EXPECT_EQ(re_check_two_part_sblk(a, &rightOfA), 1);
    // The windows are linked only now, so that one call frees all four.
    freeWindows(linkWindows({a, near, edge, far}));
}

TEST_F(WindowRemerge, MovingWords)
{
    // Mode 5 takes every word of b; b is deleted, a re-decided and flagged.
    OCR_SUBBLOCK* a = textWindow({wordOf({comp(100, 100, 129, 129), comp(140, 100, 169, 129)})}, p);
    OCR_SUBBLOCK* b = textWindow({wordOf({comp(200, 100, 229, 129)}), wordOf({comp(240, 100, 269, 129)})}, p);
    // The split further down places its new window between a and b, so the two must be linked
    // first.
    linkWindows({a, b});
    EXPECT_EQ(re_merge_sblk(5, a, b, &b->coord, 0), 1);
    EXPECT_EQ(b->nState, 5);
    EXPECT_EQ(b->lpWord, nullptr);
    EXPECT_EQ(componentsIn(a), 4);
    // One word of its own and two from b; nLineCount holds the number of words here.
    EXPECT_EQ(a->nLineCount, 3);
    EXPECT_EQ(a->coord.right, 269);
    EXPECT_EQ(get_attribute(OCR_ATTR_RELIABLE, a->attri, nullptr), 1);
    // Mode 6 with no word right of the rectangle changes nothing.
    const int before = OCR_PoolFreeCount(OCR_POOL_SUBBLOCK);
    // Every word of a ends by x 269, left of this rectangle.
    const OCR_COORDINATE r{300, 100, 310, 129};
    EXPECT_EQ(re_merge_sblk(6, a, nullptr, &r, 0), 2);
    EXPECT_EQ(a->lpNext, b);
    // No window record may be used up by a split that moves nothing.
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_SUBBLOCK), before);
    // Mode 6 with words right of the rectangle splits them off after a.
    const OCR_COORDINATE cut{150, 100, 190, 129};
    EXPECT_EQ(re_merge_sblk(6, a, nullptr, &cut, 1), 1);
    // Fatal, because the next line reads the window after a as the new one.
    ASSERT_NE(a->lpNext, b);
    EXPECT_EQ(componentsIn(a->lpNext), 2);
    EXPECT_EQ(componentsIn(a), 2);
    // Frees the whole chain: a, the split-off window and the emptied b.
    freeWindows(a);
}

TEST_F(WindowRemerge, StyleFromWords)
{
    // One word taller than an inch and a half: a picture.
    OCR_SUBBLOCK* big = textWindow({wordOf({comp(100, 100, 700, 700)})}, p);
    // The word is 601 px high, while an inch and a half is 450 px at 300 dpi. Type and direction
    // both turn to 4, away from the 1 that textWindow had set.
    EXPECT_EQ(re_decide_sblk_style(big), 1);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, big->attri, nullptr), 4);
    EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, big->attri, nullptr), 4);
    subblock_free(big);
    // Weighted counts that add up to nothing are graph-like.
    int32_t counts[17] = {};
    counts[11] = 5;
    EXPECT_EQ(is_graph(counts), 1);
    int32_t text[17] = {};
    text[1] = 10;
    text[13] = 2;
    EXPECT_EQ(is_graph(text), 0);
}

} // namespace
} // namespace segtest

namespace segtest {
namespace {

using WindowPair = WindowTest;

TEST_F(WindowPair, TwoLineWordSplitsAtTheGap)
{
    // With a gap of 10 the rows are 100 to 119 and 130 to 149; with 0 the second row starts at
    // 120, directly under the first.
    struct Case {
        int gap, words;
    };
    // Two rows of 20-pixel characters 10 rows apart split; touching rows do not.
    for (const Case& k : {Case{10, 2}, Case{0, 1}}) {
        std::vector<seg_component*> cs;
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 4; ++i)
                cs.push_back(comp(100 + 25 * i, 100 + r * (20 + k.gap), 119 + 25 * i, 119 + r * (20 + k.gap)));
        // All eight characters go into one word, row after row, so only their positions tell the
        // two lines apart.
        seg_Word* w = wordOf({cs[0], cs[1], cs[2], cs[3], cs[4], cs[5], cs[6], cs[7]});
        OCR_SUBBLOCK* s = windowOf({w}, p);
        EXPECT_EQ(re_analysis_sblk_word(0, s, 20), 1);
        int words = 0;
        for (seg_Word* x = s->lpWord; x; x = x->lpNext) {
            ++words;
            // After a split each word must hold one whole row: four characters in 20 pixel rows,
            // hence a difference of 19.
            if (k.words == 2) {
                EXPECT_EQ(x->nCpntCount, 4);
                EXPECT_EQ(x->y2 - x->y1, 19);
            }
        }
        EXPECT_EQ(words, k.words) << "gap " << k.gap;
        // Split or not, no character may get lost.
        EXPECT_EQ(componentsIn(s), 8);
        subblock_free(s);
    }
}

TEST_F(WindowPair, MeetingWindowsByWordSizes)
{
    // Makes a window of n words side by side. A word is two 30 px characters 2 px apart, 62 px in
    // all, and the next one starts 70 px further on.
    auto row = [&](int x, int y, int n) {
        OCR_SUBBLOCK* s = nullptr;
        std::vector<seg_Word*> ws;
        for (int i = 0; i < n; ++i)
            ws.push_back(wordOf({comp(x + 70 * i, y, x + 70 * i + 29, y + 29), comp(x + 70 * i + 32, y, x + 70 * i + 61, y + 29)}));
        // The number of words is known only at run time, which a brace list cannot express. The
        // window starts empty, and the words are linked by hand while the rectangle is stretched
        // over each.
        s = windowOf({}, p);
        seg_Word* tail = nullptr;
        for (seg_Word* w : ws) {
            (tail ? tail->lpNext : s->lpWord) = w;
            tail = w;
            s->coord.left = std::min(s->coord.left, w->x1), s->coord.right = std::max(s->coord.right, w->x2);
            s->coord.top = std::min(s->coord.top, w->y1), s->coord.bottom = std::max(s->coord.bottom, w->y2);
        }
        s->nLineCount = n;
        s->nCharSize = 30;
        set_attribute(OCR_ATTR_TYPE, s->attri, 1);
        set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
        return s;
    };
    // Side by side on one line, words of one height: all of b into a.
    OCR_SUBBLOCK* a = row(100, 100, 4);
    OCR_SUBBLOCK* b = row(400, 100, 4);
    OCR_COORDINATE meet{};
    // Only the meeting rectangle is wanted here. The first window ends at x 371 and the second
    // starts at 400, on the same rows.
    is_wintmp_overlap(a, b, &meet, 0, 20, 0, 0);
    // The answer 5 is the mode under which re_merge_sblk moves every word of the second window.
    EXPECT_EQ(re_analysis_rect(a, b, &meet), 5);
    // A picture window has no words near anything.
    set_attribute(OCR_ATTR_DIRECTION, b->attri, 4);
    EXPECT_EQ(valid_sblk(b, 1, 30, 60, &meet), 0);
    // With no usable words on one side the pair gets -2 instead of a merge mode.
    EXPECT_EQ(re_analysis_rect(a, b, &meet), -2);
    freeWindows(linkWindows({a, b}));
}

} // namespace
} // namespace segtest

namespace segtest {
namespace {

using WindowSplits = WindowTest;

// A window of text rows with one large word: the large word goes to a new
// window after it; without a window record every word stays.
TEST_F(WindowSplits, LargeWordsLeaveTheWindow)
{
    // keep is the number of sub-block records left to the code under test: none at all, or plenty.
    for (int keep : {0, 1000}) {
        SCOPED_TRACE(keep);
        // Twelve words of two characters and one of four make the 28 components counted below.
        std::vector<seg_Word*> ws;
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 4; ++i)
                ws.push_back(wordOf({comp(100 + 200 * i, 100 + 50 * r, 129 + 200 * i, 129 + 50 * r),
                                     comp(140 + 200 * i, 100 + 50 * r, 169 + 200 * i, 129 + 50 * r)},
                                    1, 30));
        // Two rows of characters in one word: a blank run across it.
        ws.push_back(wordOf({comp(100, 400, 129, 429), comp(100, 470, 129, 499), comp(140, 400, 169, 429),
                             comp(140, 470, 169, 499)},
                            1, 30));
        OCR_SUBBLOCK* s = windowOf({}, p);
        // The hand-linked words do not set the window's rectangle, so it is written out below: the
        // fourth column ends at 169 + 200 * 3 = 769 and the tall word at 499.
        seg_Word* tail = nullptr;
        for (seg_Word* w : ws) {
            (tail ? tail->lpNext : s->lpWord) = w;
            tail = w;
        }
        s->nCharSize = 30;
        s->nLineCount = static_cast<int>(ws.size());
        s->coord = s->ori_coord = {100, 100, 769, 499};
        int windows = 0;
        {
            Drained<OCR_SUBBLOCK> pool(subblock_alloc, subblock_free, keep);
            // The answer is 1 with and without a free record; only the number of windows differs.
            EXPECT_EQ(re_check_image_sblk(s), 1);
            for (OCR_SUBBLOCK* x = s; x; x = x->lpNext)
                ++windows;
            // Counted over both windows, so a word lost or doubled on the way shows up.
            EXPECT_EQ(componentsIn(s) + (s->lpNext ? componentsIn(s->lpNext) : 0), 28);
            if (s->lpNext) {
                freeWindows(s->lpNext);
                // The link is cleared because the window behind it has just been freed.
                s->lpNext = nullptr;
            }
        }
        EXPECT_EQ(windows, keep ? 2 : 1);
        subblock_free(s);
    }
}

TEST_F(WindowSplits, SmallWindowOnTheSameLinesJoinsTheLarger)
{
    OCR_BLOCK* blk = block_alloc();
    blk->PageParam = p;
    set_attribute(OCR_ATTR_DIRECTION, blk->attri, 1);
    // Three words on rows 100 to 129. The single word of b lies 2 px lower at x 600 and joins
    // them; the one at y 900 is on other rows and stays alone.
    OCR_SUBBLOCK* a = windowOf({wordOf({comp(100, 100, 129, 129)}, 1, 30), wordOf({comp(200, 100, 229, 129)}, 1, 30),
                                wordOf({comp(300, 100, 329, 129)}, 1, 30)},
                               p);
    OCR_SUBBLOCK* b = windowOf({wordOf({comp(600, 102, 629, 131)}, 1, 30)}, p);
    OCR_SUBBLOCK* far = windowOf({wordOf({comp(600, 900, 629, 929)}, 1, 30)}, p);
    for (OCR_SUBBLOCK* s : {a, b, far}) {
        s->nCharSize = 30;
        set_attribute(OCR_ATTR_TYPE, s->attri, 1);
        set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
    }
    blk->lpSubBlock = linkWindows({a, b, far});
    EXPECT_EQ(re_check_sing_subblock(blk), 1);
    const auto left = listed(blk->lpSubBlock);
    ASSERT_EQ(left.size(), 2u);
    // Its own three components and the one taken from b.
    EXPECT_EQ(componentsIn(a), 4);
    free_seg_data(blk);
}

} // namespace
} // namespace segtest

namespace segtest {
namespace {

using CardPost = WindowTest;

// Two card windows on one line with tops and bottoms agreeing become one.
TEST_F(CardPost, WindowsOfOneLineJoin)
{
    OCR_BLOCK* blk = block_alloc();
    blk->PageParam = p;
    set_attribute(OCR_ATTR_LAYOUT_STYLE, blk->attri, 5);
    // Three characters of 30 px with 5 px between them, so a window covers x to x + 99. Starting
    // at 100 and 230, the two windows are 30 px apart, one character size.
    auto win = [&](int x) {
        OCR_SUBBLOCK* s = windowOf({wordOf({comp(x, 100, x + 29, 129), comp(x + 35, 100, x + 64, 129),
                                            comp(x + 70, 100, x + 99, 129)},
                                           1, 30)},
                                   p);
        s->nCharSize = 30;
        s->cpnt_count = 3;
        set_attribute(OCR_ATTR_TYPE, s->attri, 1);
        set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
        return s;
    };
    OCR_SUBBLOCK* a = win(100);
    OCR_SUBBLOCK* b = win(230);
    blk->lpSubBlock = linkWindows({a, b});
    EXPECT_EQ(post_process_card_blk(blk), 1);
    // The joined window keeps its record, marked with state 5, and its three characters now count
    // in the first.
    EXPECT_EQ(b->nState, 5);
    EXPECT_EQ(componentsIn(a), 6);
    free_seg_data(blk);
}

} // namespace
} // namespace segtest
