// Page images the engine takes from files: 1-bit pages whose value 0 is
// black reach the engine with their pixels complemented and their row padding
// white, whatever the width; 16-bit grey pages are taken at 8 bits.
#include "libs/glyphon/api/PageLoader.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/tests/EnginePage.h"
#include "libs/glyphon/api/tests/WhiteBitmap.h"
#include "libs/zelaccel/ZelAccel.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class PageSources : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
        pagetest::openPage(page_);
    }
    void TearDown() override
    {
        pagetest::closePage(page_);
        ACC_qxZelTerm();
    }
    int open(const std::string& path)
    {
        FSSpec spec{};
        std::snprintf(spec.path, sizeof spec.path, "%s", path.c_str());
        return vzImageOpen(&spec);
    }
    std::vector<uint8_t> binaryRow(int y) const
    {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(page_->PageImg.nBinHandle, y, nullptr, 1));
        EXPECT_NE(row, nullptr);
        return row ? std::vector<uint8_t>(row, row + page_->PageImg.wWidthByte) : std::vector<uint8_t>{};
    }
    PAGEINFO* page_ = nullptr;
};

// Ink of the test page: strokes and blocks like letters, reaching the last
// column of the narrower page, so that the right edge matters (in runs of
// three pixels: lone pixels and pairs are specks the loader clears).
bool ink(int x, int y, int width)
{
    if (x == width - 1 && y % 5 < 3)
        return true;
    return ((x / 9 + y / 13) % 4 == 0 && x % 9 < 6) || (y % 40 == 20 && x % 50 < 30);
}

// A 1-bit bitmap file with the palette black, white: value 0 is black.
std::string minIsBlackBitmap(int width, int height, int inkWidth)
{
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) + 31) / 32) * 4;
    std::string v = resulttest::oneBitBitmapHeader(width, height);
    for (int y = height - 1; y >= 0; --y) {
        std::string row(rowBytes, '\0'); // padding 0: black by the palette
        for (int x = 0; x < width; ++x)
            if (!ink(x, y, inkWidth))
                row[static_cast<size_t>(x / 8)] = static_cast<char>(row[static_cast<size_t>(x / 8)] | 0x80 >> (x % 8));
        v += row;
    }
    return v;
}

TEST_F(PageSources, OneBitPagesWhoseZeroIsBlackKeepWhitePadding)
{
    constexpr int kHeight = 90;
    std::vector<std::vector<uint8_t>> rows1280;
    for (int width : {1280, 1281, 1287, 1311, 1, 31, 33}) {
        SCOPED_TRACE(width);
        // 1281 is the 1280 page with one more white column.
        const int inkWidth = width == 1281 ? 1280 : width;
        ASSERT_EQ(open(sandbox.write("page" + std::to_string(width) + ".bmp",
                                     minIsBlackBitmap(width, kHeight, inkWidth))),
                  1);
        ASSERT_EQ(page_->PageImg.bFiBit, 1);
        ASSERT_EQ(page_->PageImg.wWidth, width);
        for (int y = 0; y < kHeight; ++y) {
            const std::vector<uint8_t> row = binaryRow(y);
            ASSERT_GE(row.size() * 8, static_cast<size_t>(width));
            for (size_t x = 0; x < row.size() * 8; ++x) {
                const bool black = (row[x / 8] >> (7 - x % 8)) & 1;
                const bool expected = static_cast<int>(x) < width && ink(static_cast<int>(x), y, inkWidth);
                ASSERT_EQ(black, expected) << "x " << x << " y " << y;
            }
            if (width == 1280)
                rows1280.push_back(row);
            if (width == 1281) {
                // The engine sees the very page it saw at 1280 pixels, one white column wider.
                ASSERT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + 160), rows1280[static_cast<size_t>(y)]);
            }
        }
    }
}

TEST_F(PageSources, SixteenBitGreyIsTakenAtEightBits)
{
    constexpr int kWidth = 37, kHeight = 11;
    QX_ZEL_TAG* record = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&record, 11, kWidth, kHeight, 300, 300, nullptr), 0);
    auto sample = [](int x, int y) { return static_cast<uint16_t>((x * 1733 + y * 4001) & 0xFFFF); };
    for (int y = 0; y < kHeight; ++y) {
        std::vector<uint8_t> row(2 * kWidth);
        for (int x = 0; x < kWidth; ++x) {
            row[2 * x] = static_cast<uint8_t>(sample(x, y) >> 8); // stored high byte first
            row[2 * x + 1] = static_cast<uint8_t>(sample(x, y));
        }
        ASSERT_EQ(ACC_qxZelPutHorLine(record, 0, kWidth - 1, y, row.data()), 0);
    }
    FSSpec spec{};
    std::snprintf(spec.path, sizeof spec.path, "%s", sandbox.path("grey16.tif").c_str());
    ASSERT_EQ(ACC_qxSaveFile(&spec, record, 5, nullptr, nullptr, 0, 0, nullptr), 0);
    ACC_qxZelRelease(record);

    ASSERT_EQ(vzImageOpen(&spec), 1);
    EXPECT_EQ(page_->PageImg.bFiBit, 8);
    EXPECT_EQ(page_->PageImg.wWidth, kWidth);
    EXPECT_EQ(page_->bStage, OCR_STAGE_FILELOADED);
    ASSERT_GT(page_->PageImg.nRawHandle, 0);
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(page_->PageImg.nRawHandle, y, nullptr, 1));
        ASSERT_NE(row, nullptr);
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(row[x], sample(x, y) >> 8) << x << "," << y;
    }
}

} // namespace
