#include "libs/glyphon/api/PageLoader.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/PageInfo.h"
#include "libs/zelaccel/ZelAccel.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/api/tests/EnginePage.h"
#include "libs/glyphon/api/tests/WhiteBitmap.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class ImageRecordLoading : public suite::test::SandboxTest {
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
    PAGEINFO* page_ = nullptr;
};

TEST_F(ImageRecordLoading, ColourPixelIsStoredBlueGreenRed)
{
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&image, 8, 2, 1, 150, 150, nullptr), 0);
    uint8_t pixels[8] = {0, 10, 20, 30, 0, 10, 20, 30};
    ASSERT_EQ(ACC_qxZelPutHorLine(image, 0, 1, 0, pixels), 0);
    ASSERT_EQ(AccLoadImageFile(image), 1);
    ACC_qxZelRelease(image);
    EXPECT_EQ(page_->PageImg.bFiBit, 24);
    EXPECT_EQ(page_->PageImg.wXReso, 300);
    EXPECT_EQ(page_->PageImg.wYReso, 300);
    EXPECT_EQ(page_->bStage, OCR_STAGE_FILELOADED);
    ASSERT_GT(page_->PageImg.nRawHandle, 0);
    const auto* row = static_cast<const uint8_t*>(mem_get_bank(page_->PageImg.nRawHandle, 0, nullptr, 1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0], 30);
    EXPECT_EQ(row[1], 20);
    EXPECT_EQ(row[2], 10);
}

TEST_F(ImageRecordLoading, OneBitRecordWithoutPaletteIsComplemented)
{
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&image, 1, 8, 1, 400, 200, nullptr), 0);
    uint8_t bits[4] = {0xF0, 0, 0, 0};
    ASSERT_EQ(ACC_qxZelPutHorLine(image, 0, 7, 0, bits), 0);
    const bool hasPalette = image->palette && image->palette->colors && image->palette->count > 0;
    const bool zeroIsBlack = !hasPalette || image->palette->colors[0] == 0;
    ASSERT_EQ(AccLoadImageFile(image), 1);
    ACC_qxZelRelease(image);
    EXPECT_EQ(page_->PageImg.wXReso, 400);
    EXPECT_EQ(page_->PageImg.wYReso, 400);
    const auto* row = static_cast<const uint8_t*>(mem_get_bank(page_->PageImg.nBinHandle, 0, nullptr, 1));
    EXPECT_EQ(row[0], zeroIsBlack ? 0x0F : 0xF0);
}

// A white 1-bit bitmap file `width` pixels wide and one row high, in the test's sandbox.
std::string writeBitmap(const suite::test::Sandbox& sandbox, const std::string& name, int width)
{
    return sandbox.write(name, resulttest::bitmapBytes(width, 1));
}

TEST_F(ImageRecordLoading, PagesWiderThanTheEngineTakesAreRefused)
{
    FSSpec wide{};
    std::snprintf(wide.path, sizeof wide.path, "%s", writeBitmap(sandbox, "pageloader_7201.bmp", 7201).c_str());
    EXPECT_EQ(vzImageOpen(&wide), 0);
    EXPECT_EQ(page_->PageImg.nBinHandle, 0);
    FSSpec fits{};
    std::snprintf(fits.path, sizeof fits.path, "%s", writeBitmap(sandbox, "pageloader_7200.bmp", 7200).c_str());
    EXPECT_EQ(vzImageOpen(&fits), 1);
    EXPECT_EQ(page_->PageImg.wWidth, 7200);
    FSSpec missing{};
    std::snprintf(missing.path, sizeof missing.path, "/nonexistent/page.png");
    EXPECT_EQ(vzImageOpen(&missing), 0);
    std::filesystem::remove(wide.path);
    std::filesystem::remove(fits.path);
}

TEST(BlankPage, UniformGreyIsBlankAndTextIsNot)
{
    std::vector<uint8_t> grey(64 * 32, 128);
    EXPECT_EQ(xIsBlankPage(grey.data(), 64, 32, 64, 4), 1);
    std::vector<uint8_t> text = grey;
    for (int y = 4; y < 28; y += 4)
        for (int x = 4; x < 60; x += 3)
            text[static_cast<size_t>(y) * 64 + x] = 0;
    EXPECT_EQ(xIsBlankPage(text.data(), 64, 32, 64, 4), 0);

    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
    ASSERT_EQ(ACC_qxZelCreate(&image, 4, 64, 32, 300, 300, nullptr), 0);
    for (int y = 0; y < 32; ++y)
        ACC_qxZelPutHorLine(image, 0, 63, y, grey.data());
    EXPECT_EQ(IsblankImage(image), 0);
    for (int y = 0; y < 32; ++y)
        ACC_qxZelPutHorLine(image, 0, 63, y, text.data() + static_cast<size_t>(y) * 64);
    EXPECT_EQ(IsblankImage(image), 1);
    ACC_qxZelRelease(image);
    ACC_qxZelTerm();
}

} // namespace
