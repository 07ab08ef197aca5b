// Small page results for the export tests: blocks of lines whose characters
// are spread evenly over the line, and picture regions.
#pragma once

#include "libs/glyphon/api/ResultRecords.h"

#include <cstdio>
#include <string>

namespace exporttest {

// Arguments come in left, top, right, bottom order, while RESULTRECT is initialised as top, left,
// bottom, right. Building rectangles here keeps that swap in one place. Coordinates are narrowed
// to int16_t, so they must not exceed 32767.
inline RESULTRECT box(int left, int top, int right, int bottom)
{
    return RESULTRECT{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                      static_cast<int16_t>(right)};
}

// A result with one page of the given image size and empty text and pictures.
inline RESULTINFOREC* newResult(const std::string& imagePath = "/nonexistent.tif", uint32_t width = 1000,
                                uint32_t height = 800)
{
    // The builders below append to these records, so they count on a new record starting with null
    // links and zero counts.
    auto* result = OCR_NewResult<RESULTINFOREC>();
    auto* page = OCR_NewResult<PAGEINFOREC>();
    // A path longer than the field is cut, and the copy still ends in a zero byte.
    std::snprintf(page->kImageSpec.path, sizeof page->kImageSpec.path, "%s", imagePath.c_str());
    page->kImageWidth = width;
    page->kImageHeight = height;
    page->kTextInfo = OCR_NewResult<TEXTINFOREC>();
    page->kImageInfo = OCR_NewResult<IMAGELISTREC>();
    result->kPageList = page;
    result->kPageCount = 1;
    return result;
}

inline TEXTINFOREC* textOf(RESULTINFOREC* result) { return result->kPageList->kTextInfo; }

// Appends, so blocks keep the order of the calls. The default -1 makes a text block; the tests
// pass 1 or 2 for table cells.
inline TEXTBLOCKREC* addBlock(RESULTINFOREC* result, RESULTRECT rect, int32_t tableNo = -1)
{
    auto* block = OCR_NewResult<TEXTBLOCKREC>();
    block->kRect = rect;
    block->kTableNo = tableNo;
    TEXTINFOREC* text = textOf(result);
    // `slot` points at the head or at the last block's link, so an empty list needs no case of its
    // own.
    TEXTBLOCKREC** slot = &text->kBlockList;
    while (*slot)
        slot = &(*slot)->kNextBlock;
    *slot = block;
    ++text->kBlockCount;
    return block;
}

inline void addChar(TEXTLINEREC* line, RESULTRECT rect, unsigned char first, unsigned char second = 0,
                    bool vertical = false)
{
    auto* ch = OCR_NewResult<TEXTCHARREC>();
    ch->kRect = rect;
    ch->kVertical = vertical ? 1 : 0;
    ch->kFontSize = static_cast<int16_t>(rect.bottom - rect.top);
    // A second byte of 0 means a one-byte code. With 0x82 and 0xA0 the length is 2 and the
    // candidate is 0x82 * 256 + 0xA0 = 33440.
    ch->kCodeLength = second ? 2 : 1;
    ch->kCode[0] = first;
    ch->kCode[1] = second;
    ch->kCandidateCount = 1;
    ch->kCandidates[0] = second ? first * 256u + second : first;
    TEXTCHARREC** slot = &line->kCharList;
    while (*slot)
        slot = &(*slot)->kNextChar;
    *slot = ch;
    ++line->kCharCount;
}

// A line with `text` spread evenly over its width (horizontal) or height.
inline TEXTLINEREC* addLine(TEXTBLOCKREC* block, RESULTRECT rect, const std::string& text, bool vertical = false)
{
    auto* line = OCR_NewResult<TEXTLINEREC>();
    line->kRect = rect;
    // Empty text skips the loop, so nothing is divided by zero and the line stays without
    // characters.
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        if (vertical) {
            const int step = (rect.bottom - rect.top) / n;
            addChar(line, box(rect.left, rect.top + i * step, rect.right, rect.top + (i + 1) * step), text[i], 0, true);
        } else {
            // The step is cut to whole pixels: 7 characters over 100 pixels step by 14 and leave
            // the last 2 pixels uncovered.
            const int step = (rect.right - rect.left) / n;
            addChar(line, box(rect.left + i * step, rect.top, rect.left + (i + 1) * step, rect.bottom), text[i]);
        }
    }
    TEXTLINEREC** slot = &block->kLineList;
    while (*slot)
        slot = &(*slot)->kNextLine;
    *slot = line;
    ++block->kLineCount;
    return line;
}

// Appends a picture region to the page's picture list.
inline IMAGEINFOREC* addPicture(RESULTINFOREC* result, RESULTRECT rect)
{
    IMAGELISTREC* pictures = result->kPageList->kImageInfo;
    auto* picture = OCR_NewResult<IMAGEINFOREC>();
    picture->kRect = rect;
    IMAGEINFOREC** slot = &pictures->kImageList;
    while (*slot)
        slot = &(*slot)->kNextImage;
    *slot = picture;
    ++pictures->kImageCount;
    return picture;
}

// Takes the first code byte of each character, so it suits one-byte text.
inline std::string lineText(const TEXTLINEREC* line)
{
    std::string out;
    for (const TEXTCHARREC* ch = line->kCharList; ch; ch = ch->kNextChar)
        out += static_cast<char>(ch->kCode[0]);
    return out;
}

// Walks the list instead of reading kLineCount, so that a test can compare the two.
inline int countLines(const TEXTBLOCKREC* block)
{
    int n = 0;
    for (const TEXTLINEREC* line = block->kLineList; line; line = line->kNextLine)
        ++n;
    return n;
}

}  // namespace exporttest
