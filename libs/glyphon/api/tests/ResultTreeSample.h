// Builds small result trees for tests and compares them field by field.
#pragma once

#include "libs/glyphon/api/ResultRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace resulttest {

// The order is top, left, bottom, right. Values are narrowed to 16 bits, so arguments must stay
// within -32768..32767 to come through unchanged.
inline RESULTRECT rect(int top, int left, int bottom, int right)
{
    return RESULTRECT{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                      static_cast<int16_t>(right)};
}

// A page with `images` pictures and `blocks` blocks of `lines` lines of
// `chars` characters, every field given a value of its own from `seed`.
inline PAGEINFOREC* samplePage(const std::string& path, int seed, int images, int blocks, int lines, int chars)
{
    // Counts are incremented and list heads read below without being set first, so the building
    // relies on OCR_NewResult handing out zeroed records.
    auto* page = OCR_NewResult<PAGEINFOREC>();
    // Cuts a path that does not fit, terminator included, instead of overrunning the field.
    std::snprintf(page->kImageSpec.path, sizeof page->kImageSpec.path, "%s", path.c_str());
    page->kImageSpec.vRefNum = static_cast<int16_t>(seed + 1);
    page->kImageSpec.parID = 1000 + seed;
    page->kImageWidth = 2480u + seed;
    page->kImageHeight = 3508u + seed;
    // Created even when no pictures are asked for, as is the text record below; expectSamePage
    // requires both to be present.
    page->kImageInfo = OCR_NewResult<IMAGELISTREC>();
    for (int i = 0; i < images; ++i) {
        auto* image = OCR_NewResult<IMAGEINFOREC>();
        // The corners depend on i, so no two pictures are alike and a wrong order shows. Seed 1
        // gives tops 1, 2, 3.
        image->kRect = rect(seed + i, 2 * i, 100 + i, 200 - i);
        // Pictures are put in front, so three of them end up listed as 2, 1, 0, whereas blocks,
        // lines and characters are appended.
        image->kNextImage = page->kImageInfo->kImageList;
        page->kImageInfo->kImageList = image;
        ++page->kImageInfo->kImageCount;
    }
    page->kTextInfo = OCR_NewResult<TEXTINFOREC>();
    // Points at the link to fill next: first the list head, later the last block's kNextBlock.
    // Appending thus needs no special case for an empty list.
    TEXTBLOCKREC** blockTail = &page->kTextInfo->kBlockList;
    // Numbers the characters through the whole page without restarting per line. Seed 2 counts
    // from 2000, so pages with different seeds share no number while they hold at most 1000
    // characters.
    int n = seed * 1000;
    for (int b = 0; b < blocks; ++b) {
        auto* block = OCR_NewResult<TEXTBLOCKREC>();
        // The left edge is negative from the second block on, which exercises the sign of stored
        // coordinates.
        block->kRect = rect(b, -b, 300 + b, 400);
        // Blocks 0, 1, 2 get -1, 1, -1, so both a table number and the negative value occur.
        block->kTableNo = b % 2 ? b : -1;
        TEXTLINEREC** lineTail = &block->kLineList;
        for (int l = 0; l < lines; ++l) {
            auto* line = OCR_NewResult<TEXTLINEREC>();
            line->kRect = rect(10 * l, 5, 10 * l + 9, 390);
            TEXTCHARREC** charTail = &line->kCharList;
            for (int c = 0; c < chars; ++c, ++n) {
                auto* ch = OCR_NewResult<TEXTCHARREC>();
                ch->kRect = rect(10 * l, 7 * c, 10 * l + 9, 7 * c + 6);
                ch->kVertical = static_cast<uint16_t>(n & 1);
                // Negative for any positive n; with n = 2000 it is -2000. A seed above 32 would
                // leave the 16-bit range.
                ch->kFontSize = static_cast<int16_t>(-n);
                ch->kStyle = static_cast<uint16_t>(n & 7);
                ch->kUncertain = static_cast<uint16_t>((n >> 1) & 1);
                ch->kCodeLength = static_cast<uint16_t>(1 + (n & 1));
                // Only the low byte is kept: n = 1000 gives 0x68 here and 0xE8 in the second byte.
                // Both are set even when kCodeLength is 1.
                ch->kCode[0] = static_cast<uint8_t>(0x80 + n);
                ch->kCode[1] = static_cast<uint8_t>(n);
                // Runs through 0..10, so both an empty and a completely filled candidate list
                // occur: 1000 gives 10 and 1001 gives 0.
                ch->kCandidateCount = static_cast<uint32_t>(n % 11);
                // All ten slots are filled whatever the count, with the character number in the
                // upper half: n = 1000 and k = 2 give 0x03E8A4A2.
                for (uint32_t k = 0; k < 10; ++k)
                    ch->kCandidates[k] = 0xA4A0u + k + static_cast<uint32_t>(n) * 0x10000u;
                *charTail = ch;
                charTail = &ch->kNextChar;
                ++line->kCharCount;
            }
            *lineTail = line;
            lineTail = &line->kNextLine;
            ++block->kLineCount;
        }
        *blockTail = block;
        blockTail = &block->kNextBlock;
        ++page->kTextInfo->kBlockCount;
    }
    return page;
}

// Links the given pages themselves, not copies, and freeing the tree frees them, so a page may
// belong to one tree only. An empty vector gives a count of 0 and a null list.
inline RESULTINFOREC* sampleTree(const std::vector<PAGEINFOREC*>& pagesInListOrder)
{
    auto* result = OCR_NewResult<RESULTINFOREC>();
    PAGEINFOREC** tail = &result->kPageList;
    for (PAGEINFOREC* page : pagesInListOrder) {
        *tail = page;
        tail = &page->kNextPage;
        ++result->kPageCount;
    }
    return result;
}

inline bool sameRect(const RESULTRECT& a, const RESULTRECT& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline void expectSameChar(const TEXTCHARREC& a, const TEXTCHARREC& b)
{
    EXPECT_TRUE(sameRect(a.kRect, b.kRect));
    EXPECT_EQ(a.kVertical, b.kVertical);
    // samplePage never sets the reserved fields; comparing them shows that they too come back as
    // they were.
    EXPECT_EQ(a.reserved14, b.reserved14);
    EXPECT_EQ(a.kFontSize, b.kFontSize);
    EXPECT_EQ(a.kStyle, b.kStyle);
    EXPECT_EQ(a.kUncertain, b.kUncertain);
    EXPECT_EQ(a.kCodeLength, b.kCodeLength);
    EXPECT_EQ(std::memcmp(a.kCode, b.kCode, 2), 0);
    EXPECT_EQ(a.reserved28, b.reserved28);
    EXPECT_EQ(a.kCandidateCount, b.kCandidateCount);
    // Compares the whole array, so slots beyond kCandidateCount must survive as well.
    EXPECT_EQ(std::memcmp(a.kCandidates, b.kCandidates, sizeof a.kCandidates), 0);
}

// Pages and pictures compared with `imagesReversed` deciding the picture order.
inline void expectSamePage(const PAGEINFOREC& a, const PAGEINFOREC& b, bool imagesReversed)
{
    EXPECT_STREQ(a.kImageSpec.path, b.kImageSpec.path);
    EXPECT_EQ(a.kImageSpec.vRefNum, b.kImageSpec.vRefNum);
    EXPECT_EQ(a.kImageSpec.parID, b.kImageSpec.parID);
    EXPECT_EQ(a.kImageWidth, b.kImageWidth);
    EXPECT_EQ(a.kImageHeight, b.kImageHeight);
    // A failed ASSERT leaves only this function; the calling test carries on and still reaches its
    // frees.
    ASSERT_TRUE(a.kImageInfo && b.kImageInfo);
    ASSERT_EQ(a.kImageInfo->kImageCount, b.kImageInfo->kImageCount);
    // The lists link forwards only, so the pictures are gathered first to allow indexing from the
    // end.
    std::vector<const IMAGEINFOREC*> ia, ib;
    for (auto* p = a.kImageInfo->kImageList; p; p = p->kNextImage)
        ia.push_back(p);
    for (auto* p = b.kImageInfo->kImageList; p; p = p->kNextImage)
        ib.push_back(p);
    ASSERT_EQ(ia.size(), ib.size());
    // With three reversed pictures, i = 0 is compared with index 2. The size check above keeps the
    // index in range.
    for (size_t i = 0; i < ia.size(); ++i)
        EXPECT_TRUE(sameRect(ia[i]->kRect, ib[imagesReversed ? ib.size() - 1 - i : i]->kRect)) << "picture " << i;
    ASSERT_TRUE(a.kTextInfo && b.kTextInfo);
    ASSERT_EQ(a.kTextInfo->kBlockCount, b.kTextInfo->kBlockCount);
    const TEXTBLOCKREC* x = a.kTextInfo->kBlockList;
    const TEXTBLOCKREC* y = b.kTextInfo->kBlockList;
    // Stops at the shorter list; the null checks after the loop catch a list longer than the
    // other, which equal stored counts alone would not reveal.
    for (; x && y; x = x->kNextBlock, y = y->kNextBlock) {
        EXPECT_TRUE(sameRect(x->kRect, y->kRect));
        EXPECT_EQ(x->kTableNo, y->kTableNo);
        ASSERT_EQ(x->kLineCount, y->kLineCount);
        const TEXTLINEREC* l = x->kLineList;
        const TEXTLINEREC* m = y->kLineList;
        for (; l && m; l = l->kNextLine, m = m->kNextLine) {
            EXPECT_TRUE(sameRect(l->kRect, m->kRect));
            ASSERT_EQ(l->kCharCount, m->kCharCount);
            const TEXTCHARREC* c = l->kCharList;
            const TEXTCHARREC* d = m->kCharList;
            for (; c && d; c = c->kNextChar, d = d->kNextChar)
                expectSameChar(*c, *d);
            EXPECT_EQ(c, nullptr);
            EXPECT_EQ(d, nullptr);
        }
        EXPECT_EQ(l, nullptr);
        EXPECT_EQ(m, nullptr);
    }
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(y, nullptr);
}

}  // namespace resulttest
