// The engine as the helper application sees it: a library opened by path,
// its entry points found by name.
#include "libs/glyphon/api/ResultRecords.h"

#include "tools/testkit/Sandbox.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using MainEntry = int (*)(int16_t, void*, int16_t*);
using DeskewEntry = int (*)(FSRef, FSRef*, int, int);

class GlyphonLibrary : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        handle_ = dlopen(GLYPHON_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (handle_)
            dlclose(handle_);
    }
    void* handle_ = nullptr;
};

TEST_F(GlyphonLibrary, MainIsFoundByNameAndRunsCommands)
{
    auto entry = reinterpret_cast<MainEntry>(dlsym(handle_, "main"));
    ASSERT_NE(entry, nullptr) << dlerror();
    int16_t status = 0;
    EXPECT_EQ(entry(5, nullptr, &status), 0);
    EXPECT_EQ(status, 0);

    FSSpec missing{};
    FSPathMakeSpec(sandbox.path("home/Documents/missing.tif").c_str(), &missing);
    OCR_Input input{};
    input.imageSpec = &missing;
    input.language = 3;
    EXPECT_EQ(entry(1, &input, &status), fnfErr);
    EXPECT_EQ(status, -1);

    const std::string base = sandbox.path("home/.config/Dossimo Preferences/glyphon/");
    EXPECT_FALSE(fs::exists(base + "OCRTempFolder"));
    for (const auto& item : fs::recursive_directory_iterator(base + "DsZELTemp"))
        EXPECT_FALSE(item.is_regular_file()) << item.path();
}

TEST_F(GlyphonLibrary, DeskewIsFoundAndReportsAMissingSource)
{
    auto deskew = reinterpret_cast<DeskewEntry>(dlsym(handle_, "deskewImage"));
    ASSERT_NE(deskew, nullptr) << dlerror();
    FSRef source{};
    std::snprintf(source.path, sizeof source.path, "%s", sandbox.path("home/Documents/missing.tif").c_str());
    FSRef result{};
    std::snprintf(result.path, sizeof result.path, "/stale");
    testing::internal::CaptureStdout();
    EXPECT_NE(deskew(source, &result, 3, 0), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(result.path, "/stale") << "no file was saved";
}

// A 24-bit BMP page: white with a dark bar across it.
std::string barPage(int width, int height)
{
    const int rowBytes = (width * 3 + 3) & ~3;
    const int size = 54 + rowBytes * height;
    std::string bytes(static_cast<size_t>(size), '\0');
    auto put32 = [&](int at, int value) {
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<size_t>(at + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, rowBytes * height);
    put32(38, 11811);  // 300 dpi
    put32(42, 11811);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            bytes[static_cast<size_t>(54 + y * rowBytes + x)] =
                static_cast<char>(y > height / 3 && y < height / 2 && x > width / 2 ? 0 : 255);
    return bytes;
}

TEST_F(GlyphonLibrary, DeskewSavesTheTurnedPageBesideItsSource)
{
    auto deskew = reinterpret_cast<DeskewEntry>(dlsym(handle_, "deskewImage"));
    ASSERT_NE(deskew, nullptr) << dlerror();
    const std::string source = sandbox.write("home/Documents/scan.bmp", barPage(200, 150));
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", source.c_str());
    FSRef result{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(deskew(ref, &result, 3, 4), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(result.path), sandbox.path("home/Documents/scan.png"));
    EXPECT_TRUE(fs::is_regular_file(result.path));
    EXPECT_TRUE(fs::is_regular_file(source));
}

TEST(GlyphonLibraryExports, OnlyMainDeskewImageAndOcrProcessLeaveTheLibrary)
{
    auto run = suite::test::runProgram("/usr/bin/nm", {"-D", "--defined-only", "--format=posix", GLYPHON_LIBRARY_FILE});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> exported;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string symbol, type;
        fields >> symbol >> type;
        if (type == "A")
            continue;
        exported.insert(symbol.substr(0, symbol.find('@')));
    }
    EXPECT_EQ(exported, (std::set<std::string>{"main", "deskewImage", "ocrProcess"}));

    void* handle = dlopen(GLYPHON_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto process = reinterpret_cast<int (*)(int32_t)>(dlsym(handle, "ocrProcess"));
    EXPECT_NE(process, nullptr);
    if (process) {
        EXPECT_EQ(process(12345), 1);
    }
    dlclose(handle);
}

}  // namespace
