#include "libs/glyphon/api/BmpReader.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/PageLoader.h"
#include "libs/glyphon/api/tests/EnginePage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Bmp {
    int width = 8;
    int height = 2;
    int bits = 1;
    uint32_t compression = 0;
    int planes = 1;
    int32_t ppm = 11811;
    std::vector<uint32_t> palette = {0x00FFFFFF, 0x00000000}; // 0xRRGGBB: white, black
    std::vector<uint8_t> pixels;                              // rows as stored
    int cutPixels = 0;                                        // bytes left off the end
};

void put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

std::vector<uint8_t> encode(const Bmp& b)
{
    const uint32_t offset = 54 + 4 * static_cast<uint32_t>(b.palette.size());
    std::vector<uint8_t> v;
    v.push_back('B');
    v.push_back('M');
    put32(v, offset + static_cast<uint32_t>(b.pixels.size()));
    put32(v, 0);
    put32(v, offset);
    put32(v, 40);
    put32(v, static_cast<uint32_t>(b.width));
    put32(v, static_cast<uint32_t>(b.height));
    put16(v, static_cast<uint16_t>(b.planes));
    put16(v, static_cast<uint16_t>(b.bits));
    put32(v, b.compression);
    put32(v, 0);
    put32(v, static_cast<uint32_t>(b.ppm));
    put32(v, static_cast<uint32_t>(b.ppm));
    put32(v, static_cast<uint32_t>(b.palette.size()));
    put32(v, 0);
    for (uint32_t rgb : b.palette) {
        v.push_back(static_cast<uint8_t>(rgb));       // blue
        v.push_back(static_cast<uint8_t>(rgb >> 8));  // green
        v.push_back(static_cast<uint8_t>(rgb >> 16)); // red
        v.push_back(0);
    }
    v.insert(v.end(), b.pixels.begin(), b.pixels.end() - b.cutPixels);
    return v;
}

class BmpReader : public suite::test::SandboxTest {
protected:
    std::string write(const Bmp& b, const std::string& name = "page.bmp")
    {
        const std::string path = sandbox.path("bmpreader_" + name);
        const auto bytes = encode(b);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        paths_.push_back(path);
        return path;
    }
    void TearDown() override
    {
        for (const auto& p : paths_)
            fs::remove(p);
    }
    long info(const std::string& path)
    {
        return GetImageInfo(path.c_str(), &width_, &height_, &rowBytes_, &bits_, &reso_, nullptr, &invert_);
    }
    std::vector<std::string> paths_;
    int width_ = -1, height_ = -1, rowBytes_ = -1;
    uint16_t bits_ = 0, reso_ = 0, invert_ = 9;
};

TEST_F(BmpReader, DescribesAOneBitPageAndItsPolarity)
{
    Bmp b;
    b.pixels = {0x80, 0, 0, 0, 0x01, 0, 0, 0};
    ASSERT_EQ(info(write(b)), 8);
    EXPECT_EQ(width_, 8);
    EXPECT_EQ(height_, 2);
    EXPECT_EQ(rowBytes_, 4);
    EXPECT_EQ(bits_, 1);
    EXPECT_EQ(reso_, 300);
    EXPECT_EQ(invert_, 0) << "entry 0 is white";

    b.palette = {0x000000, 0xFFFFFF};
    ASSERT_EQ(info(write(b)), 8);
    EXPECT_EQ(invert_, 1) << "entry 0 is black";
    b.palette = {0x808080, 0x808080};
    ASSERT_EQ(info(write(b)), 8);
    EXPECT_EQ(invert_, 1) << "equal entries";
    b.ppm = 0;
    ASSERT_EQ(info(write(b)), 8);
    EXPECT_EQ(reso_, 0);
}

TEST_F(BmpReader, RowsComeOutTopDownAndStoredTopDownRowsStay)
{
    Bmp b;
    b.pixels = {0xAA, 0, 0, 0, 0x55, 0, 0, 0};
    std::vector<uint8_t> rows(8);
    ASSERT_EQ(info(write(b)), 8);
    ASSERT_EQ(GetImageData(paths_.back().c_str(), rows.data(), nullptr), 1);
    EXPECT_EQ(rows[0], 0x55) << "bottom-up file: the last stored row is the top";
    EXPECT_EQ(rows[4], 0xAA);

    b.height = -2;
    ASSERT_EQ(info(write(b)), 8);
    EXPECT_EQ(height_, 2);
    ASSERT_EQ(GetImageData(paths_.back().c_str(), rows.data(), nullptr), 1);
    EXPECT_EQ(rows[0], 0xAA) << "top-down file is not flipped";
    EXPECT_EQ(rows[4], 0x55);
}

TEST_F(BmpReader, TwentyFourBitFileNeverUsesAnEarlierPalette)
{
    Bmp one;
    one.palette = {0x000000, 0xFFFFFF};
    one.pixels.assign(8, 0);
    ASSERT_EQ(info(write(one, "one.bmp")), 8);
    ASSERT_EQ(invert_, 1);

    Bmp colour;
    colour.bits = 24;
    colour.width = 1;
    colour.height = 1;
    colour.palette.clear();
    colour.pixels = {10, 20, 30, 0};
    ASSERT_EQ(info(write(colour, "colour.bmp")), 4);
    EXPECT_EQ(invert_, 0);
    EXPECT_EQ(PaletteEntries[0] + PaletteEntries[4], 0);
    std::vector<uint8_t> rows(4);
    ASSERT_EQ(GetImageData(paths_.back().c_str(), rows.data(), nullptr), 1);
    EXPECT_EQ(rows, (std::vector<uint8_t>{10, 20, 30, 0}));
}

TEST_F(BmpReader, EightBitFileHandsOutAllEntriesAsRedGreenBlue)
{
    Bmp b;
    b.bits = 8;
    b.width = 4;
    b.height = 1;
    b.palette = {0x102030, 0x405060};
    b.pixels = {0, 1, 1, 0};
    ASSERT_EQ(info(write(b)), 4);
    std::vector<uint8_t> rows(4);
    uint8_t* palette = nullptr;
    ASSERT_EQ(GetImageData(paths_.back().c_str(), rows.data(), &palette), 1);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette[0], 0x10);
    EXPECT_EQ(palette[1], 0x20);
    EXPECT_EQ(palette[2], 0x30);
    EXPECT_EQ(palette[6], 0x60);
    EXPECT_EQ(palette[1023], 0);
    OCR_free(palette);
}

TEST_F(BmpReader, RefusesWhatItCannotRead)
{
    struct Case {
        const char* what;
        void (*damage)(Bmp&);
    };
    const Case cases[] = {
        {"run-length compression", [](Bmp& b) { b.compression = 1; }},
        {"bit fields", [](Bmp& b) { b.compression = 3; }},
        {"16 bits per pixel", [](Bmp& b) { b.bits = 16; }},
        {"two planes", [](Bmp& b) { b.planes = 2; }},
        {"zero width", [](Bmp& b) { b.width = 0; }},
        {"negative width", [](Bmp& b) { b.width = -8; }},
        {"zero height", [](Bmp& b) { b.height = 0; }},
        {"height beyond the limit", [](Bmp& b) { b.height = 40000; }},
        {"most negative height", [](Bmp& b) { b.height = INT32_MIN; }},
        {"pixel data cut short", [](Bmp& b) { b.cutPixels = 1; }},
        {"huge width", [](Bmp& b) { b.width = 0x7FFFFFFF; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bmp b;
        b.pixels.assign(8, 0);
        c.damage(b);
        EXPECT_EQ(info(write(b)), 0);
        std::vector<uint8_t> rows(8);
        EXPECT_EQ(GetImageData(paths_.back().c_str(), rows.data(), nullptr), 0);
    }
    const std::string notBmp = sandbox.path("bmpreader_text.bmp");
    std::ofstream(notBmp) << "PK this is not a bitmap at all, but long enough for two headers..........";
    paths_.push_back(notBmp);
    EXPECT_EQ(info(notBmp), 0);
    EXPECT_EQ(info("/nonexistent/page.bmp"), 0);
}

TEST_F(BmpReader, DataOfAChangedFileIsRefused)
{
    Bmp small;
    small.pixels.assign(8, 0);
    const std::string path = write(small);
    ASSERT_EQ(info(path), 8);
    Bmp big;
    big.height = 200;
    big.pixels.assign(800, 0);
    write(big); // same name: the file grew after it was described
    std::vector<uint8_t> rows(8);
    EXPECT_EQ(GetImageData(path.c_str(), rows.data(), nullptr), 0);
}

class BitmapPageLoading : public BmpReader {
protected:
    void SetUp() override
    {
        pagetest::openPage(page_);
    }
    void TearDown() override
    {
        pagetest::closePage(page_);
        BmpReader::TearDown();
    }
    uint8_t binRow(int y, int x = 0)
    {
        return static_cast<uint8_t*>(mem_get_bank(page_->PageImg.nBinHandle, y, nullptr, 1))[x];
    }
    PAGEINFO* page_ = nullptr;
};

TEST_F(BitmapPageLoading, OneBitPageIsStoredWithBlackAsOne)
{
    Bmp b;
    b.ppm = 5906; // 150 dpi
    b.pixels = {0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
    const std::string path = write(b);
    ASSERT_EQ(vzLoadImageFile(path.c_str()), 1);
    EXPECT_EQ(page_->bStage, OCR_STAGE_FILELOADED);
    EXPECT_STREQ(page_->szImageFile, path.c_str());
    EXPECT_EQ(page_->PageImg.nImageKind, 4);
    EXPECT_EQ(page_->PageImg.wXReso, 300);
    EXPECT_EQ(page_->PageImg.wYReso, 300);
    // The file's own resolution is kept beside the raised one.
    EXPECT_EQ(page_->PageImg.wScanXReso, 150);
    EXPECT_EQ(page_->PageImg.wScanYReso, 150);
    EXPECT_EQ(page_->PageImg.wWidthByte, 4);
    EXPECT_EQ(page_->PageImg.bFiBit, 1);
    EXPECT_EQ(page_->PageImg.nRawHandle, 0);
    EXPECT_EQ(binRow(0), 0x0F) << "entry 0 white: bytes kept, rows top-down";
    EXPECT_EQ(binRow(1), 0xF0);

    b.palette = {0x000000, 0xFFFFFF};
    b.ppm = 15748; // 400 dpi
    ASSERT_EQ(vzLoadImageFile(write(b, "black.bmp").c_str()), 1);
    EXPECT_EQ(binRow(0), 0xF0) << "entry 0 black: bytes complemented";
    EXPECT_EQ(page_->PageImg.wXReso, 400);
    EXPECT_EQ(page_->PageImg.wScanXReso, 400);
}

TEST_F(BitmapPageLoading, GreyPageIsBinarizedFromRowsThePageKeeps)
{
    Bmp b;
    b.bits = 8;
    b.width = 16;
    b.height = 4;
    b.palette.clear();
    for (int i = 0; i < 256; ++i)
        b.palette.push_back(static_cast<uint32_t>(i * 0x010101));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            b.pixels.push_back(x < 8 ? 0 : 255);
    // One pixel of lighter paper: a page of two levels alone is a one-bit
    // page saved as grey, and loads as that one-bit page.
    b.pixels[2 * 16 + 12] = 200;
    ASSERT_EQ(vzLoadImageFile(write(b).c_str()), 1);
    EXPECT_GT(page_->PageImg.nRawHandle, 0);
    EXPECT_NE(page_->PageImg.lpWorkBuf, nullptr);
    EXPECT_EQ(page_->PageImg.wWidthByte, 2);
    EXPECT_EQ(binRow(0, 0), 0xFF) << "dark half black";
    EXPECT_EQ(binRow(0, 1), 0x00);
    const int raw = page_->PageImg.nRawHandle;
    EXPECT_EQ(static_cast<uint8_t*>(mem_get_bank(raw, 3, nullptr, 1))[15], 255);

    // A second page replaces the first: its raw bank is freed before its rows.
    Bmp one;
    one.pixels.assign(8, 0);
    ASSERT_EQ(vzLoadImageFile(write(one, "one.bmp").c_str()), 1);
    EXPECT_EQ(page_->PageImg.nRawHandle, 0);
    EXPECT_EQ(page_->PageImg.lpWorkBuf, nullptr);
    EXPECT_EQ(mem_get_bank(raw, 0, nullptr, 1), nullptr);
}

TEST_F(BitmapPageLoading, UnreadableFileLeavesThePageImageAlone)
{
    Bmp b;
    b.pixels = {0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
    ASSERT_EQ(vzLoadImageFile(write(b).c_str()), 1);
    const int bin = page_->PageImg.nBinHandle;
    Bmp bad = b;
    bad.compression = 1;
    EXPECT_EQ(vzLoadImageFile(write(bad, "bad.bmp").c_str()), 0);
    EXPECT_EQ(vzLoadImageFile("/nonexistent/page.bmp"), 0);
    EXPECT_EQ(page_->PageImg.nBinHandle, bin);
    EXPECT_EQ(binRow(0), 0x0F);
}

TEST(EngineRowSize, PadsRowsToFourBytes)
{
    EXPECT_EQ(vzcalcImageWidthByte(33, 1), 8);
    EXPECT_EQ(vzcalcImageWidthByte(9, 4), 8);
    EXPECT_EQ(vzcalcImageWidthByte(5, 8), 8);
    EXPECT_EQ(vzcalcImageWidthByte(3, 24), 12);
    EXPECT_EQ(vzcalcImageWidthByte(3, 32), 12);
    EXPECT_EQ(vzcalcImageWidthByte(3, 16), 0);
}

} // namespace
