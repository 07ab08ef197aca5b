// The work page a rendering is read from: a 256 x 256 binary page held in a
// memory bank, as the classifier reads a scanned page, with one glyph at a
// time in its top left corner.
#pragma once

#include "tools/dbbuilder/GlyphRenderer.h"

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/MemBank.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace glyphon::dbbuilder {

class WorkPage {
public:
    static constexpr int kRowBytes = 32;
    static constexpr int kRows = 256;

    WorkPage() : WorkPage("dbbuilder") {}
    // `bankName` names the page's memory bank.
    explicit WorkPage(const char* bankName)
    {
        TransferImageBufferToBank(bits_.data(), bankName, kRowBytes, kRows, &handle_);
        image_.nBinHandle = handle_;
        image_.nWidthByte = kRowBytes;
        image_.nHeight = kRows;
        image_.nResolution = 300;
    }
    ~WorkPage()
    {
        if (handle_ > 0)
            mem_free_bank(handle_);
    }
    WorkPage(const WorkPage&) = delete;
    WorkPage& operator=(const WorkPage&) = delete;

    OCR_PAGE_IMAGE* image() { return &image_; }

    // Does the whole glyph fit on the page?
    static bool fits(const BinaryGlyph& glyph) { return glyph.width <= kRowBytes * 8 && glyph.height <= kRows; }

    // Clears the page, copies the glyph to its top left (what lies beyond the
    // page is cut off) and answers a character record framing the glyph's ink.
    OCR_CHAR place(const BinaryGlyph& glyph)
    {
        std::fill(bits_.begin(), bits_.end(), 0);
        for (int y = 0; y < glyph.height && y < kRows; ++y)
            std::memcpy(&bits_[static_cast<size_t>(y) * kRowBytes], &glyph.bits[static_cast<size_t>(y) * glyph.rowBytes],
                        static_cast<size_t>(std::min(glyph.rowBytes, kRowBytes)));
        OCR_CHAR ch{};
        ch.ori_coord = OCR_COORDINATE{glyph.left, glyph.top, glyph.right, glyph.bottom};
        ch.coord = ch.ori_coord;
        ch.nType = 1;
        ch.nWidth = glyph.right - glyph.left + 1;
        ch.nHeight = glyph.bottom - glyph.top + 1;
        return ch;
    }

private:
    std::vector<uint8_t> bits_ = std::vector<uint8_t>(static_cast<size_t>(kRowBytes) * kRows);
    OCR_PAGE_IMAGE image_{};
    int handle_ = -1;
};

// Is `code` among the first n candidates the classifier gave the character?
inline bool amongCandidates(const OCR_CHAR& ch, int32_t code, int n)
{
    for (int j = 0; j < ch.nCandidate && j < n; ++j)
        if (ch.Code[j] == code)
            return true;
    return false;
}

} // namespace glyphon::dbbuilder
