// A page held in memory banks for the binarizer's tests: raw rows in a
// special bank over a buffer the fixture owns, and an empty binary bank.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/Matrix.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace binarizer_test {

struct Rect {
    int left, top, right, bottom; // inclusive
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Deterministic noise in -amplitude .. amplitude.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    int next(int amplitude)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
    }

private:
    uint32_t state_;
};

// Text-like ink: in each 48 x 48 cell, a vertical stroke, a horizontal bar
// and a small block, kept away from the page edge.
inline std::vector<Rect> textRects(int width, int height)
{
    std::vector<Rect> rects;
    for (int y = 24; y + 48 <= height - 24; y += 48)
        for (int x = 24; x + 48 <= width - 24; x += 48) {
            rects.push_back({x + 4, y + 4, x + 9, y + 35});
            rects.push_back({x + 14, y + 8, x + 40, y + 13});
            rects.push_back({x + 16, y + 22, x + 27, y + 31});
        }
    return rects;
}

inline bool inAny(const std::vector<Rect>& rects, int x, int y)
{
    for (const Rect& r : rects)
        if (r.contains(x, y))
            return true;
    return false;
}

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mem_init_bank();
        mallocs_ = tmg_malloc_cnt;
    }
    void TearDown() override
    {
        mem_close_bank();
        EXPECT_EQ(tmg_malloc_cnt, mallocs_) << "the binarizer leaked memory";
        EXPECT_EQ(GetNumberOfUsedRoom(), 0) << "a matrix was not freed";
    }

    // An 8-bit grey page (bits 8) or a colour page (24, 32) whose grey value
    // at (x, y) is grey(x, y).
    void makePage(int width, int height, int bits, int dpi, const std::function<int(int, int)>& grey)
    {
        int bytes = bits / 8;
        rowBytes_ = ((width * bytes + 3) / 4) * 4;
        raw_.assign(static_cast<size_t>(rowBytes_) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t v = static_cast<uint8_t>(std::clamp(grey(x, y), 0, 255));
                uint8_t* p = &raw_[static_cast<size_t>(y) * rowBytes_ + static_cast<size_t>(x) * bytes];
                for (int k = 0; k < bytes; ++k)
                    p[k] = v; // equal channels give the same grey
            }
        std::memset(&page_, 0, sizeof page_);
        page_.nImageKind = 4;
        page_.wWidth = static_cast<uint16_t>(width);
        page_.wHeight = static_cast<uint16_t>(height);
        page_.wWidthByte = static_cast<uint16_t>((width + 7) / 8);
        page_.bFiBit = static_cast<uint8_t>(bits);
        page_.wXReso = page_.wYReso = static_cast<uint16_t>(dpi);
        page_.swAutoThreshold = 1;
        page_.wScale = 1;
        int raw = 0;
        ASSERT_EQ(TransferImageBufferToBank(raw_.data(), "rawimage", static_cast<uint16_t>(rowBytes_),
                                            static_cast<uint16_t>(height), &raw),
                  1);
        page_.nRawHandle = raw;
        page_.nBinHandle = mem_create_bank("binimg", (width + 7) / 8, height);
        ASSERT_GT(page_.nBinHandle, 0);
    }

    bool black(int x, int y) const
    {
        auto* row = static_cast<const uint8_t*>(mem_get_bank(page_.nBinHandle, y, nullptr, 1));
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }

    void fillBank(uint8_t value)
    {
        for (int y = 0; y < page_.wHeight; ++y)
            std::memset(mem_get_bank(page_.nBinHandle, y, nullptr, 1), value, page_.wWidthByte);
    }

    // Pixels (away from a margin at the page edge) where the page differs
    // from `expected`.
    long long mismatches(const std::function<bool(int, int)>& expected, int margin = 0) const
    {
        long long n = 0;
        for (int y = margin; y < page_.wHeight - margin; ++y)
            for (int x = margin; x < page_.wWidth - margin; ++x)
                n += black(x, y) != expected(x, y);
        return n;
    }

    long long blackCount() const
    {
        return mismatches([](int, int) { return false; });
    }

    PAGEIMG page_{};
    std::vector<uint8_t> raw_;
    int rowBytes_ = 0;
    int mallocs_ = 0;
};

} // namespace binarizer_test
