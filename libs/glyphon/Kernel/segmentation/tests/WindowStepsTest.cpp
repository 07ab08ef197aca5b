// Window steps on hand-made records: the edge cases of blank runs, present
// heights, table direction, symbol windows, component-window splitting and
// merging, the window re-check, rule cuts and picture sub-blocks; and what
// each step does when a pool runs out.
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/layout/Layout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace segtest {
namespace {

using WindowSteps = WindowTest;

// The result counts blank runs that come after the first ink, so the leading blanks of the second
// profile give 0. The closing entry holds the end position in both arrays and is not counted: the
// first profile returns 2 but fills three entries. A profile without ink answers -1.
TEST_F(WindowSteps, BlankRuns)
{
    struct Case {
        std::vector<int32_t> profile;
        int threshold;
        int result;
        std::vector<std::pair<int, int>> runs; // with the closing entry
    };
    const Case cases[] = {
        {{5, 0, 0, 5, 0, 5}, 0, 2, {{1, 2}, {4, 4}, {6, 6}}},
        {{0, 0, 5, 5}, 0, 0, {}},
        {{0, 0, 0, 0}, 0, -1, {}},
        {{20, 21, 20, 21}, 20, 1, {{2, 2}, {4, 4}}}, // at the threshold is blank
    };
    for (const Case& c : cases) {
        int32_t up[SEG_BLANK_ENTRIES], down[SEG_BLANK_ENTRIES];
        const int end = static_cast<int>(c.profile.size());
        EXPECT_EQ(cut_get_blanks(0, end, c.profile.data(), c.threshold, up, down), c.result);
        // Both arrays start uninitialised, so only the entries a case lists are compared. The
        // cases answering 0 and -1 list none and check the result alone.
        for (size_t i = 0; i < c.runs.size(); ++i) {
            EXPECT_EQ(up[i], c.runs[i].first);
            EXPECT_EQ(down[i], c.runs[i].second);
        }
    }
    // 599 runs are counted, 600 refused.
    for (auto [runs, result] : {std::pair{599, 599}, std::pair{600, -1}}) {
        // Ink at the even positions makes every odd position a blank run of one entry. 599 runs
        // take 1199 entries, with ink at both ends so that no run is lost at the border.
        std::vector<int32_t> profile(static_cast<size_t>(2 * runs + 1));
        for (size_t i = 0; i < profile.size(); i += 2)
            profile[i] = 1;
        int32_t up[SEG_BLANK_ENTRIES], down[SEG_BLANK_ENTRIES];
        EXPECT_EQ(cut_get_blanks(0, static_cast<int>(profile.size()), profile.data(), 0, up, down), result);
    }
    // Mode 0 with height 30 takes entries up to 20 as blank.
    const int32_t profile[] = {21, 20, 20, 21, 0};
    int32_t up[SEG_BLANK_ENTRIES], down[SEG_BLANK_ENTRIES];
    int first = -1, inkEnd = -1;
    // The two entries of 20 form the single run, 1 to 2. The trailing 0 at position 4 is not a
    // run: inkEnd is 4, one past the last ink at position 3.
    EXPECT_EQ(skew_get_blanks(0, 5, profile, 0, &first, &inkEnd, up, down, 30), 1);
    EXPECT_EQ(up[0], 1);
    EXPECT_EQ(down[0], 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(inkEnd, 4);
    // Mode 1 finds no run in the same profile at the same height, so here the entries of 20 count
    // as ink.
    EXPECT_EQ(skew_get_blanks(0, 5, profile, 1, &first, &inkEnd, up, down, 30), 0);
}

// The answer is the chosen component size plus one, so 10 pixels give 11. A size of 1 gives 0,
// just like a window without components. A size equal to the window's larger side still counts (40
// in 40 gives 41), one pixel more does not (41 in 40 gives 0), and of two sizes seen once each the
// larger wins.
TEST_F(WindowSteps, PresentHeightOfAWindow)
{
    struct Case {
        std::vector<int> sizes; // one component each
        int side;               // the window's larger side
        int expected;
    };
    const Case cases[] = {
        {{10}, 100, 11}, {{2}, 100, 3}, {{1}, 100, 0}, {{}, 100, 0},
        {{30, 40}, 100, 41}, {{40}, 40, 41}, {{41}, 40, 0},
    };
    for (const Case& c : cases) {
        OCR_SUBBLOCK* s = windowOf({}, p);
        seg_Word* tail = nullptr;
        for (int size : c.sizes) {
            seg_Word* w = wordOf({comp(0, 0, size - 1, size - 1)});
            (tail ? tail->lpNext : s->lpWord) = w;
            tail = w;
        }
        // The window was built without words, so its rectangle is set by hand. Edges are
        // inclusive: side - 1 makes the width equal to side, and the height of 11 stays the
        // smaller of the two.
        s->coord = {0, 0, c.side - 1, 10};
        EXPECT_EQ(get_present_high_win(s), c.expected) << c.sizes.size() << " " << c.side;
        subblock_free(s);
    }
}

// With three cells for each direction the count decides nothing, so the summed lengths do: 3 * 300
// = 900 for the wide words against 3 * 400 = 1200 for the tall ones, which gives the block
// direction 2.
TEST_F(WindowSteps, TableDirectionFollowsTheLongerSumOnATie)
{
    // Three cells of one wide word (300 pixels each) against three of one tall
    // word (400 each), the words made of 50-pixel pieces.
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    std::vector<OCR_SUBBLOCK*> cells;
    for (int i = 0; i < 6; ++i) {
        const bool wide = i < 3;
        OCR_SUBBLOCK* s = emptyWindow({i * 500, 0, i * 500 + 450, 450}, p, 1, 0);
        seg_component* tail = nullptr;
        for (int k = 0; k < (wide ? 6 : 8); ++k) {
            // Pieces follow each other at a step equal to their length, so they leave no gap that
            // could split the word: six make 300 pixels, eight make 400.
            const int x = i * 500 + 10 + (wide ? 50 * k : 0), y = 10 + (wide ? 0 : 50 * k);
            seg_component* c = wide ? comp(x, y, x + 49, y + 29, 1000, 100) : comp(x, y, x + 29, y + 49, 1000, 100);
            (tail ? tail->lpNext : s->lpCpnt) = c;
            tail = c;
        }
        cells.push_back(s);
    }
    b->lpSubBlock = linkWindows({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]});
    ASSERT_EQ(seg_table(b), 1);
    EXPECT_EQ(get_attribute(5, b->attri, nullptr), 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cells[i]->nState, 1);
        EXPECT_EQ(cells[i]->nLineCount, 1);
        // The loose components have been moved into the cell's one line, so the component list
        // must be empty, or the same records would be reachable twice.
        EXPECT_EQ(cells[i]->lpCpnt, nullptr);
        EXPECT_EQ(get_attribute(6, cells[i]->attri, nullptr), 1);
    }
    // A cell keeps the direction of its own word even where the block's differs: the wide cells
    // stay 1 in a table of direction 2.
    EXPECT_EQ(get_attribute(5, cells[0]->attri, nullptr), 1);
    EXPECT_EQ(get_attribute(5, cells[5]->attri, nullptr), 2);
    block_free(b);
}

TEST_F(WindowSteps, SymbolWindows)
{
    // Distance 0: a symbol inside the words of two text windows joins the first.
    {
        // The rectangles of the two text windows interleave, 0 to 200 and 100 to 300, and the
        // symbol at 150 to 160 lies inside both. Their distances tie at 0, so list order decides.
        OCR_SUBBLOCK* t1 = windowOf({wordOf({comp(0, 0, 90, 40), comp(170, 0, 200, 40)})}, p);
        OCR_SUBBLOCK* t2 = windowOf({wordOf({comp(100, 0, 140, 40), comp(220, 0, 300, 40)})}, p);
        OCR_SUBBLOCK* s = windowOf({wordOf({comp(150, 10, 160, 20)}, 13)}, p);
        for (OCR_SUBBLOCK* w : {t1, t2, s})
            w->PageParam.seg_width_diff = w->PageParam.seg_high_diff = 0;
        linkWindows({t1, t2});
        seg_component* small = nullptr;
        EXPECT_EQ(merge_symbal_sblk(t1, s, &small), 1);
        // State 5 marks a window whose contents went into another one, and the receiver changes to
        // 2. The emptied record is not released by the merge, which is why s is freed separately
        // below.
        EXPECT_EQ(s->nState, 5);
        EXPECT_EQ(t1->nState, 2);
        EXPECT_EQ(t1->nLineCount, 2);
        EXPECT_EQ(t2->nLineCount, 1);
        freeWindows(t1);
        subblock_free(s);
    }
    // A tiny symbol farther than the present height from its text is dropped
    // to the small list; inside the text window's rectangle it joins it.
    for (bool inside : {false, true}) {
        // With the second word the text rectangle reaches from 0 to 400 and encloses the symbol at
        // 250. Without it the text ends at 200, which leaves a distance of 50.
        OCR_SUBBLOCK* t = inside ? windowOf({wordOf({comp(0, 0, 200, 40)}), wordOf({comp(300, 0, 400, 40)})}, p)
                                 : windowOf({wordOf({comp(0, 0, 200, 40)})}, p);
        OCR_SUBBLOCK* s = windowOf({wordOf({comp(250, 10, 254, 14)}, 13)}, p);
        seg_component* small = nullptr;
        EXPECT_EQ(merge_symbal_sblk(t, s, &small), 1);
        EXPECT_EQ(s->nState, 5);
        if (inside) {
            EXPECT_EQ(small, nullptr);
            EXPECT_EQ(t->nLineCount, 3);
        } else {
            ASSERT_NE(small, nullptr);
            EXPECT_EQ(small->x1, 250);
            // Entries of the small list are chained through both link fields, so the two must
            // agree.
            EXPECT_EQ(small->lpNext2, small->lpNext);
            // The component has left the symbol window and now belongs to the small list. It has
            // to be freed through that list, since freeing s no longer reaches it.
            EXPECT_EQ(s->lpWord, nullptr);
            EXPECT_EQ(t->nLineCount, 1);
            seg_free_cpnt_list(small);
        }
        subblock_free(t);
        subblock_free(s);
    }
}

TEST_F(WindowSteps, TitlesOnOneLineJoinWithinThreePresentHeights)
{
    // The gap runs from the first title's right edge at 100 to the second one's left edge. The
    // limit itself still joins, and one pixel more keeps the titles apart.
    for (auto [gap, joins] : {std::pair{90, true}, std::pair{91, false}}) {
        OCR_SUBBLOCK* a = windowOf({wordOf({comp(0, 0, 100, 40)})}, p);
        OCR_SUBBLOCK* c = windowOf({wordOf({comp(100 + gap, 0, 300 + gap, 40)})}, p);
        for (OCR_SUBBLOCK* s : {a, c}) {
            set_attribute(6, s->attri, 2);
            set_attribute(5, s->attri, 1);
        }
        linkWindows({a, c});
        // The step answers 1 whether or not it joined anything, so the outcome has to be read from
        // the states and line counts.
        EXPECT_EQ(recheck_title_mix_sblk(a), 1);
        EXPECT_EQ(c->nState, joins ? 5 : 1) << gap;
        EXPECT_EQ(a->nLineCount, joins ? 2 : 1) << gap;
        freeWindows(a);
    }
}

TEST_F(WindowSteps, TouchingWindowsMergeByStateMask)
{
    struct Case {
        int mask, stateA, stateC;
        bool merged;
    };
    // Both windows need a state that shares a bit with the mask. 1025 is 1024 + 1, so it admits
    // the pair 1 and 1024, while mask 1 refuses the 1024 window and 1025 refuses state 2.
    const Case cases[] = {{1, 1, 1, true}, {1, 1, 1024, false}, {1025, 1, 1024, true}, {1025, 2, 1, false}};
    for (const Case& k : cases) {
        OCR_BLOCK* b = block_alloc();
        b->PageParam = p;
        OCR_SUBBLOCK* a = windowOf({wordOf({comp(0, 0, 100, 40)})}, p, k.stateA);
        OCR_SUBBLOCK* c = windowOf({wordOf({comp(105, 0, 200, 40)})}, p, k.stateC);
        b->lpSubBlock = linkWindows({a, c});
        EXPECT_EQ(word_merge_subblock(k.mask, b), 1);
        // Either window may be the one absorbed; the test does not settle which.
        const bool merged = a->nState == 5 || c->nState == 5;
        EXPECT_EQ(merged, k.merged) << k.mask << " " << k.stateA << " " << k.stateC;
        block_free(b);
    }
}

TEST_F(WindowSteps, SmallComponentsGoBackToTheFirstOverlappingTextWindow)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    OCR_SUBBLOCK* picture = windowOf({wordOf({comp(0, 0, 100, 100)})}, p);
    set_attribute(6, picture->attri, 4);
    OCR_SUBBLOCK* first = windowOf({wordOf({comp(200, 0, 300, 40)})}, p);
    OCR_SUBBLOCK* second = windowOf({wordOf({comp(250, 0, 400, 40)})}, p);
    set_attribute(6, first->attri, 1);
    set_attribute(6, second->attri, 1);
    b->lpSubBlock = linkWindows({picture, first, second});
    // On the picture, on both text windows (growing the first), on the grown first window only, on nothing.
    b->lpCpnt[OCR_BLK_SMALL_CPNT] =
        chainOf({comp(50, 50, 52, 52), comp(280, 38, 290, 50), comp(210, 45, 212, 47), comp(900, 900, 902, 902)});
    EXPECT_EQ(reput_noise(&b), 1);
    // Windows of type 4 are passed over, so the component lying on the picture stays in the
    // block's list.
    EXPECT_EQ(picture->lpSmallCpnt, nullptr);
    int taken = 0;
    for (seg_component* c = first->lpSmallCpnt; c; c = c->lpNext)
        ++taken;
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(second->lpSmallCpnt, nullptr);
    // The order of the chain matters here. The window ended at 40 until it took the component
    // reaching down to 50; only then does the next one, at rows 45 to 47, overlap it.
    EXPECT_EQ(first->coord.bottom, 50);
    ASSERT_NE(b->lpCpnt[OCR_BLK_SMALL_CPNT], nullptr);
    // Components that found no window keep their order in the block's list.
    EXPECT_EQ(b->lpCpnt[OCR_BLK_SMALL_CPNT]->x1, 50);
    EXPECT_EQ(b->lpCpnt[OCR_BLK_SMALL_CPNT]->lpNext->x1, 900);
    EXPECT_EQ(b->lpCpnt[OCR_BLK_SMALL_CPNT]->lpNext->lpNext, nullptr);
    block_free(b);
}

TEST_F(WindowSteps, ComponentWindowSplitNeedsARatioOfOneAndAHalf)
{
    // The window is 100 high by the difference of its edges, so the widths give ratios of 1.49 and
    // 1.5, and the bound itself is enough to split.
    for (auto [width, split] : {std::pair{149, false}, std::pair{150, true}}) {
        OCR_SUBBLOCK* w = windowOf({wordOf({comp(0, 0, width, 20)}), wordOf({comp(0, 80, width, 100)})}, p, 1024);
        w->nCharSize = 10;
        w->PageParam.present_high = 10;
        // -2 reports a window left whole, in which case its rectangle and its links are unchanged.
        EXPECT_EQ(check_big_part_win(w), split ? 1 : -2) << width;
        if (split) {
            ASSERT_NE(w->lpNext, nullptr);
            // The original record becomes the upper part and the new window is linked right behind
            // it with the same state. The empty rows 21 to 79 belong to neither.
            EXPECT_EQ(w->coord.bottom, 20);
            EXPECT_EQ(w->lpNext->coord.top, 80);
            EXPECT_EQ(w->lpNext->nState, 1024);
            EXPECT_EQ(w->nLineCount + w->lpNext->nLineCount, 2);
        } else {
            EXPECT_EQ(w->lpNext, nullptr);
            EXPECT_EQ(w->coord.bottom, 100);
        }
        freeWindows(w);
    }
}

TEST_F(WindowSteps, WordWindowOfElevenWordsOnlyGivesUpWhatTouches)
{
    for (auto [words, mergedWhole] : {std::pair{10, true}, std::pair{11, false}}) {
        OCR_BLOCK* b = block_alloc();
        b->PageParam = p;
        // The height is changed before the windows are built, because they are given the block's
        // parameters rather than the fixture's.
        b->PageParam.present_high = 20;
        OCR_SUBBLOCK* a = windowOf({wordOf({comp(5, 35, 20, 60)}, 14)}, b->PageParam, 1024);
        a->nCharSize = 20;
        OCR_SUBBLOCK* c = windowOf({}, b->PageParam);
        seg_Word* tail = nullptr;
        for (int i = 0; i < words; ++i) {
            // Words stand 50 pixels apart. Only the first one, 0 to 40 in both directions, meets
            // the component window's piece at 5 to 20 across and 35 to 60 down.
            seg_Word* w = wordOf({comp(i * 50, 0, i * 50 + 40, 40)});
            (tail ? tail->lpNext : c->lpWord) = w;
            tail = w;
        }
        c->nLineCount = words;
        // The last word starts at (words - 1) * 50 and is 40 wide, so the right edge is words * 50
        // - 10: 490 for ten words, 540 for eleven.
        c->coord = {0, 0, words * 50 - 10, 40};
        c->nCharSize = 40;
        b->lpSubBlock = linkWindows({a, c});
        ASSERT_EQ(merge_large_subblock(b), 1);
        if (mergedWhole) {
            EXPECT_EQ(c->nState, 5);
        } else {
            EXPECT_EQ(c->nState, 1);
            // At eleven words the window survives and loses just the touching word, whose
            // component joins the one already in the component window.
            EXPECT_EQ(c->nLineCount, words - 1);
            EXPECT_EQ(componentsIn(a), 2);
        }
        block_free(b);
    }
}

TEST_F(WindowSteps, IdenticalWindowsMergeIntoTheEarlier)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    set_attribute(5, b->attri, 1);
    OCR_SUBBLOCK* first = windowOf({wordOf({comp(0, 0, 100, 30)}, 1, 30)}, p);
    OCR_SUBBLOCK* second = windowOf({wordOf({comp(0, 0, 100, 30)}, 1, 30)}, p);
    first->nCharSize = second->nCharSize = 30;
    b->lpSubBlock = linkWindows({first, second});
    EXPECT_EQ(recheck_windows(b), 1);
    EXPECT_EQ(first->nState, 1);
    // Both words are kept although they cover the same rectangle: the merge moves words and does
    // not drop duplicates.
    EXPECT_EQ(first->nLineCount, 2);
    EXPECT_EQ(second->nState, 5);
    // The later window must let go of its word list, because block_free releases both windows and
    // the word now belongs to the first.
    EXPECT_EQ(second->lpWord, nullptr);
    block_free(b);
}

TEST_F(WindowSteps, RuleCutsOnlyOverMoreThanHalfTheWindow)
{
    // Measured against a window width of 100, a rule reaching 50 covers exactly half and does not
    // cut; 51 does.
    for (auto [ruleRight, cut] : {std::pair{50, false}, std::pair{51, true}}) {
        OCR_BLOCK* b = block_alloc();
        b->PageParam = p;
        OCR_SUBBLOCK* x = windowOf({wordOf({comp(0, 0, 100, 30)}), wordOf({comp(0, 70, 100, 100)})}, p);
        b->lpSubBlock = x;
        // The rule lies at rows 49 to 51, in the empty band between the words, so a cut there goes
        // through no word.
        b->lpCpnt[OCR_BLK_HLINE] = chainOf({comp(0, 49, ruleRight, 51)});
        EXPECT_EQ(check_line_part_wins(b), 1);
        if (cut) {
            ASSERT_NE(x->lpNext, nullptr);
            // Both halves get state 3. The original record keeps the upper word, and the lower one
            // goes to a new window linked behind it.
            EXPECT_EQ(x->nState, 3);
            EXPECT_EQ(x->lpNext->nState, 3);
            EXPECT_EQ(x->coord.bottom, 30);
            EXPECT_EQ(x->lpNext->coord.top, 70);
        } else {
            EXPECT_EQ(x->lpNext, nullptr);
            EXPECT_EQ(x->nLineCount, 2);
        }
        block_free(b);
    }
}

TEST_F(WindowSteps, CardSubBlocksSplitBetweenItems)
{
    // Each card holds two items with 400 pixels between them, so the state passed in is what makes
    // the outcomes differ: 1024 and 2 stay whole, 1 is split.
    auto card = [&](int state) {
        OCR_SUBBLOCK* s = windowOf({wordOf({comp(0, 0, 200, 29)}), wordOf({comp(600, 0, 800, 29)})}, p, state);
        s->nCharSize = 30;
        set_attribute(5, s->attri, 1);
        set_attribute(6, s->attri, 1);
        return s;
    };
    OCR_SUBBLOCK* single = card(1024);
    OCR_SUBBLOCK* merged = card(2);
    OCR_SUBBLOCK* empty = emptyWindow({0, 100, 50, 150}, p);
    OCR_SUBBLOCK* items = card(1);
    OCR_SUBBLOCK* head = linkWindows({single, merged, empty, items});
    // The head is passed by address because records can leave the list. After the call, empty and
    // items must not be used any more.
    EXPECT_EQ(check_part_card(&head), 1);
    const auto after = listed(head);
    ASSERT_EQ(after.size(), 4u); // the emptied and the fully split sub-blocks are removed
    EXPECT_EQ(after[0], single);
    EXPECT_EQ(after[1], merged);
    EXPECT_EQ(single->nLineCount, 2);
    EXPECT_EQ(merged->nLineCount, 2);
    for (size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(after[i]->nState, 3);
        EXPECT_EQ(after[i]->nLineCount, 1);
    }
    EXPECT_EQ(after[2]->coord.left, 600); // pieces follow in the order of their rectangles, last first
    EXPECT_EQ(after[3]->coord.left, 0);
    freeWindows(head);
}

// A window of sixteen vertical lines whose words all break at one height: it
// is cut in two there when the band is clear, or wide; a narrow band that
// two lines' words run through is where most lines happen to break a word at
// once (text set on a grid), and the window stays whole (cut, the two lines
// would be read in halves, one part after the other).
TEST_F(WindowSteps, WindowPartsAtNarrowBandsOnlyWhereNothingCrosses)
{
    struct Case {
        int gap;      // rows between the upper and the lower words
        int crossing; // lines whose one word runs from top to bottom
        int pieces;   // 0: not cut
    };
    const Case cases[] = {{9, 0, 2}, {9, 2, 0}, {60, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << ", crossing " << c.crossing);
        // Gap 9 gives upperEnd 990 and lower words from 1000, leaving rows 991 to 999 clear. Gap
        // 60 gives 965 and 1026, leaving rows 966 to 1025.
        const int bottom = 1990, upperEnd = (bottom - c.gap) / 2;
        std::vector<seg_Word*> words;
        for (int line = 0; line < 16; ++line) {
            const int x = line * 64;
            if (line < c.crossing) {
                words.push_back(wordOf({comp(x, 0, x + 39, bottom)}, 6));
                continue;
            }
            words.push_back(wordOf({comp(x, 0, x + 39, upperEnd)}, 6));
            words.push_back(wordOf({comp(x, upperEnd + c.gap + 1, x + 39, bottom)}, 6));
        }
        OCR_SUBBLOCK* s = windowOf({}, p);
        seg_Word** tail = &s->lpWord;
        for (seg_Word* w : words) {
            *tail = w;
            tail = &w->lpNext;
        }
        // The words were attached by hand, so both rectangles must be set to match them: the last
        // of the sixteen lines starts at 960 and ends at 999.
        s->coord = s->ori_coord = {0, 0, 15 * 64 + 39, bottom};
        s->nCharSize = 30;
        set_attribute(5, s->attri, 2);
        set_attribute(6, s->attri, 1);
        OCR_COORDINATE rects[SEG_BLANK_ENTRIES];
        const int pieces = is_part_sblk(s, rects);
        EXPECT_EQ(pieces, c.pieces);
        if (pieces == 2) {
            // The cut may fall anywhere in the band. It is enough that the upper part ends before
            // the lower words begin and the lower part starts after the upper words end.
            EXPECT_LT(rects[0].bottom, upperEnd + c.gap + 1);
            EXPECT_GT(rects[1].top, upperEnd);
        }
        freeWindows(s);
    }
}

TEST_F(WindowSteps, BlockPartsFromTextSubBlocks)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    b->lpSubBlock = linkWindows({emptyWindow({0, 0, 300, 100}, p), emptyWindow({1000, 0, 1300, 100}, p)});
    int32_t starts[SEG_BLANK_ENTRIES], ends[SEG_BLANK_ENTRIES];
    ASSERT_EQ(get_blk_part_bdry(b, 1, starts, ends), 2);
    EXPECT_EQ(starts[0], 0);
    // Parts reach one position into the gap between them, to 301 and from 999, but not past the
    // outer edges at 0 and 1300.
    EXPECT_EQ(ends[0], 301);
    EXPECT_EQ(starts[1], 999);
    EXPECT_EQ(ends[1], 1300);
    EXPECT_EQ(get_blk_part_bdry(b, 3, starts, ends), -2);
    EXPECT_EQ(get_blk_part_bdry(b, 2, starts, ends), -2); // no vertical text
    for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
        s->coord.bottom = 20; // every position at or below 1.3 present heights
    EXPECT_EQ(get_blk_part_bdry(b, 1, starts, ends), -3);
    block_free(b);
}

TEST_F(WindowSteps, PictureDensityAndSizeBounds)
{
    // A tenth of the box inked keeps a large sparse component; less frees it.
    for (auto [pixels, kept] : {std::pair{500, true}, std::pair{499, false}}) {
        OCR_SUBBLOCK* head = nullptr;
        // The count is taken before comp draws its record from the pool, so an equal count
        // afterwards shows that the rejected component was returned.
        const int before = OCR_PoolFreeCount(OCR_POOL_CPNT);
        // The box is 500 by 10, or 5000 pixels, which puts the bound at 500. The call takes over
        // the component either way: it becomes a picture window or is freed.
        EXPECT_EQ(cpnt_merge_imgblk(&head, comp(0, 0, 499, 9, pixels), &p), 1);
        EXPECT_EQ(listed(head).size(), kept ? 1u : 0u);
        if (kept) {
            EXPECT_EQ(head->nState, 512);
            EXPECT_EQ(get_attribute(6, head->attri, nullptr), 4);
        } else {
            EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_CPNT), before);
        }
        freeWindows(head);
    }
    // Pictures of min_char_size across stay, one pixel less goes.
    const int m = p.min_char_size;
    OCR_SUBBLOCK* keep = emptyWindow({0, 0, m, m}, p, 4, 4);
    // One picture is too narrow and the other too low, so width and height are each tested alone.
    // Sizes are differences of the edges.
    OCR_SUBBLOCK* narrow = emptyWindow({1000, 0, 1000 + m - 1, 100}, p, 4, 4);
    OCR_SUBBLOCK* low = emptyWindow({2000, 0, 2100, m - 1}, p, 4, 4);
    OCR_SUBBLOCK* head = linkWindows({keep, narrow, low});
    OCR_SUBBLOCK* noise = nullptr;
    EXPECT_EQ(nsblk_merge_imgsblk(&noise, &head), 1);
    EXPECT_EQ(listed(head), std::vector<OCR_SUBBLOCK*>{keep});
    freeWindows(head);
}

TEST_F(WindowSteps, PictureTakesTheTouchingPiecesOfSmallTextWindows)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    OCR_SUBBLOCK* text = windowOf({wordOf({comp(195, 50, 215, 80, 300, 40), comp(300, 50, 330, 80, 300, 40)})}, p);
    text->nCharSize = 30;
    set_attribute(5, text->attri, 1);
    set_attribute(6, text->attri, 1);
    b->lpSubBlock = text;
    b->lpCpnt[OCR_BLK_IMAGE_CPNT] = comp(0, 0, 200, 200, 30000, 400);
    EXPECT_EQ(to_image(b), 1);
    EXPECT_EQ(b->lpCpnt[OCR_BLK_IMAGE_CPNT], nullptr);
    const auto wins = listed(b->lpSubBlock);
    ASSERT_EQ(wins.size(), 2u);
    EXPECT_EQ(wins[0], text);
    // The piece at 195 to 215 overlaps the picture, which ends at 200, and moves into it. The
    // picture grows to 215, and the text window shrinks to its remaining piece, which starts at
    // 300.
    EXPECT_EQ(componentsIn(text), 1);
    EXPECT_EQ(text->coord.left, 300);
    OCR_SUBBLOCK* picture = wins[1];
    EXPECT_EQ(get_attribute(6, picture->attri, nullptr), 4);
    EXPECT_EQ(componentsIn(picture), 2);
    EXPECT_EQ(picture->coord.right, 215);
    block_free(b);
}

TEST_F(WindowSteps, RectangleRelations)
{
    struct Case {
        OCR_COORDINATE a, b;
        int tol, code;
        OCR_COORDINATE out;
    };
    // Code 2 means b lies inside a, 3 the reverse, 1 a partial overlap and 0 apart. The output is
    // the common rectangle. In the last case the gap of 2 is bridged by the tolerance alone, so
    // the output is inverted: left 12, right 10.
    const Case cases[] = {
        {{0, 0, 100, 100}, {10, 10, 20, 20}, 0, 2, {10, 10, 20, 20}},
        {{10, 10, 20, 20}, {0, 0, 100, 100}, 0, 3, {10, 10, 20, 20}},
        {{50, 50, 150, 150}, {0, 0, 100, 100}, 0, 1, {50, 50, 100, 100}},
        {{0, 40, 200, 60}, {50, 0, 100, 100}, 0, 1, {50, 40, 100, 60}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, 0, 0, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {12, 0, 20, 10}, 2, 1, {12, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        OCR_COORDINATE out{};
        // The function reads each rectangle as four consecutive integers from its left field, so
        // it depends on the order left, top, right, bottom.
        EXPECT_EQ(bdry_relation(&c.a.left, &c.b.left, &out.left, c.tol), c.code);
        EXPECT_EQ(out.left, c.out.left);
        EXPECT_EQ(out.top, c.out.top);
        EXPECT_EQ(out.right, c.out.right);
        EXPECT_EQ(out.bottom, c.out.bottom);
    }
}

TEST_F(WindowSteps, BigEndianWriters)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(seg_write_long(0x01020304, f), 1);
    // A short also takes four bytes. -2 is cut to 16 bits, 0xFFFE, and zeros fill the upper half
    // instead of the sign. Success is 0 here but 1 for the long.
    EXPECT_EQ(seg_write_short(-2, f), 0);
    // The stream has to be closed before data and size are read, since open_memstream sets them on
    // a flush or close. The buffer then belongs to the caller.
    std::fclose(f);
    ASSERT_EQ(size, 8u);
    const unsigned char expected[8] = {1, 2, 3, 4, 0, 0, 0xFF, 0xFE};
    EXPECT_EQ(std::memcmp(data, expected, 8), 0);
    std::free(data);
    EXPECT_EQ(seg_write_long(1, nullptr), -1);
}

} // namespace
} // namespace segtest
