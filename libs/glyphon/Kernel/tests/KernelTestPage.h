// Helpers for kernel tests: pools opened and closed around each test, records
// built from rectangles, and a small binary page bound to a bank.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace kerneltest {

// Closes every record pool and the memory bank.
inline void closeAllPools()
{
    close_block();
    close_subblock();
    close_line();
    close_char();
    close_cpnt();
    close_word();
    close_record();
    close_sblk_record();
    close_rtf_record();
    mem_close_bank();
}

// Hangs the records one after another on `head` through their lpNext (the
// last keeps its own); an empty list leaves `head` as it is.
template <class Record>
void chain(Record*& head, std::initializer_list<Record*> records)
{
    Record* tail = nullptr;
    for (Record* r : records) {
        (tail ? tail->lpNext : head) = r;
        tail = r;
    }
}

class PoolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mem_init_bank();
        ResetMemoryManagementSystem();
    }
    void TearDown() override
    {
        closeAllPools();
        word_cnt = 0;
    }

    static OCR_CHAR* makeChar(int left, int top, int right, int bottom, int code = -65)
    {
        OCR_CHAR* c = char_alloc();
        EXPECT_FALSE(OCR_ALLOC_FAILED(c));
        c->coord = c->ori_coord = OCR_COORDINATE{left, top, right, bottom};
        c->nWidth = right - left + 1;
        c->nHeight = bottom - top + 1;
        c->Code[0] = code;
        c->nCandidate = 1;
        return c;
    }
    static seg_component* makeCpnt(int left, int top, int right, int bottom)
    {
        seg_component* c = cpnt_alloc();
        EXPECT_FALSE(OCR_ALLOC_FAILED(c));
        c->x1 = c->ox1 = left;
        c->y1 = c->oy1 = top;
        c->x2 = c->ox2 = right;
        c->y2 = c->oy2 = bottom;
        return c;
    }
    static OCR_LINE* makeLine(std::initializer_list<OCR_CHAR*> chars, int direction = OCR_DIR_HORIZONTAL)
    {
        OCR_LINE* l = line_alloc();
        EXPECT_FALSE(OCR_ALLOC_FAILED(l));
        l->nDirection = direction;
        chain(l->lpChar, chars);
        l->nCharCount = static_cast<int>(chars.size());
        return l;
    }
    static std::vector<OCR_CHAR*> chars(const OCR_LINE* l)
    {
        std::vector<OCR_CHAR*> v;
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            v.push_back(c);
        return v;
    }
};

// A binary page (1 = black, most significant bit leftmost) in a special bank.
struct BinaryPage {
    int rowBytes;
    int rows;
    std::vector<uint8_t> bits;
    OCR_PAGE_IMAGE image{};

    BinaryPage(int width, int height, const char* name = "BinaryImage")
        : rowBytes((width + 7) / 8), rows(height), bits(static_cast<size_t>(rowBytes) * height, 0)
    {
        int h = -1;
        EXPECT_EQ(TransferImageBufferToBank(bits.data(), name, static_cast<uint16_t>(rowBytes),
                                            static_cast<uint16_t>(rows), &h),
                  1);
        image.nBinHandle = h;
        image.nWidthByte = rowBytes;
        image.nHeight = rows;
    }
    void set(int x, int y) { bits[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); }
    void fill(int left, int top, int right, int bottom)
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                set(x, y);
    }
};

} // namespace kerneltest
