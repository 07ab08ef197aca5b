// A page result saved as RTF through the export library and read back by a
// headless word processor (converted to HTML, then parsed): the text blocks'
// words and every table cell's text arrive where they belong. Each start of
// the word processor costs seconds, so this program is labelled slow.
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/SaveWriters.h"
#include "libs/glyphon/api/tests/ResultBuilder.h"
#include "libs/zelaccel/ZelAccel.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace exporttest;

std::string findSoffice()
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / "soffice";
        std::error_code ec;
        if (fs::exists(candidate, ec))
            return candidate.string();
    }
    return {};
}

class ExportReadBack : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        soffice_ = findSoffice();
        if (soffice_.empty())
            GTEST_SKIP() << "no soffice: the word processor is not installed";
    }
    void TearDown() override { mRecognizeLanguage = 0; }

    // Converts `file` with the word processor into `kind` in the sandbox's
    // "converted" folder; the converted file's path.
    std::string convert(const std::string& file, const std::string& kind)
    {
        const std::string out = sandbox.path("converted");
        fs::create_directories(out);
        const auto converted = suite::test::runProgram(
            soffice_,
            {"--headless", "--norestore", "-env:UserInstallation=file://" + sandbox.path("office-profile"),
             "--convert-to", kind, "--outdir", out, file},
            {}, std::chrono::seconds(180));
        EXPECT_EQ(converted.exitCode, 0) << converted.out << converted.err;
        return out + "/" + fs::path(file).stem().string() + "." + kind.substr(0, kind.find(':'));
    }

    std::string soffice_;
};

TEST_F(ExportReadBack, RtfOfTwoTextBlocksAndATableKeepsEveryCellsText)
{
    mRecognizeLanguage = 3;
    RESULTINFOREC* result = newResult("/nonexistent.tif", 1200, 900);
    // Letters of one height, so that the export keeps each word in one run.
    addLine(addBlock(result, box(100, 60, 900, 120)), box(110, 70, 600, 110), "summary");
    const char* words[2][3] = {{"anna", "bruno", "carmen"}, {"nemo", "oscar", "xeno"}};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            const int left = 100 + 300 * col;
            const int top = 200 + 100 * row;
            TEXTBLOCKREC* cell = addBlock(result, box(left, top, left + 300, top + 100), 1);
            const std::string word = words[row][col];
            addLine(cell, box(left + 20, top + 30, left + 20 + 30 * static_cast<int>(word.size()), top + 70), word);
        }
    }
    addLine(addBlock(result, box(100, 500, 900, 560)), box(110, 510, 500, 550), "remains");

    const std::string rtf = sandbox.path("page.rtf");
    ASSERT_EQ(SaveOCRResultToRTF(result, rtf.c_str()), 0);
    qxFreeResultInfo(result);

    const std::string out = sandbox.path("converted");
    fs::create_directories(out);
    const auto converted = suite::test::runProgram(
        soffice_,
        {"--headless", "--norestore", "-env:UserInstallation=file://" + sandbox.path("office-profile"), "--convert-to",
         "html", "--outdir", out, rtf},
        {}, std::chrono::seconds(180));
    ASSERT_EQ(converted.exitCode, 0) << converted.out << converted.err;
    const std::string html = out + "/page.html";
    ASSERT_TRUE(fs::exists(html)) << converted.out << converted.err;

    const auto parsed = suite::test::runProgram(
        "/usr/bin/python3", {suite::test::fixture("libs/glyphon/api/tests/fixtures/html_table.py"), html});
    ASSERT_EQ(parsed.exitCode, 0) << parsed.err;
    std::vector<std::string> lines;
    std::istringstream in(parsed.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The two rows of the table, each cell holding its own word.
    std::vector<std::string> rows;
    std::string outside;
    for (const std::string& line : lines) {
        if (line.rfind("text: ", 0) == 0)
            outside = line.substr(6);
        else if (line.find("anna") != std::string::npos || line.find("nemo") != std::string::npos)
            rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 2u) << parsed.out << "\n" << suite::test::readAll(rtf);
    EXPECT_EQ(rows[0], "anna\tbruno\tcarmen") << parsed.out;
    EXPECT_EQ(rows[1], "nemo\toscar\txeno") << parsed.out;
    const std::string everything = parsed.out;
    EXPECT_NE(everything.find("summary"), std::string::npos) << parsed.out;
    EXPECT_NE(everything.find("remains"), std::string::npos) << parsed.out;
}

// A Letter page scanned at 300 dpi with three lines of 12-point text: the
// word processor reads the RTF as flowing text (no frame, no table), in
// order, at 12 points on a Letter page.
TEST_F(ExportReadBack, RtfOfAScannedPageFlowsAsTextAtItsPointSize)
{
    ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&image, 8, 64, 64, 300, 300, nullptr), 0);
    FSSpec imageSpec;
    FSPathMakeSpec(sandbox.path("page.bmp").c_str(), &imageSpec);
    ASSERT_EQ(ACC_qxSaveFile(&imageSpec, image, 1, nullptr, nullptr, 0, 100, nullptr), 0);
    ACC_qxZelRelease(image);
    ACC_qxZelTerm();

    mRecognizeLanguage = 3;
    RESULTINFOREC* result = newResult(imageSpec.path, 2550, 3300);
    // 12 points at 300 dpi: 50 pixels an em, lines 75 apart, letters 30 apart.
    const char* lines[] = {"Quarterly report of the river office", "Water levels rose in the northern valley",
                           "Bridges stayed open during the flood"};
    TEXTBLOCKREC* block = addBlock(result, box(300, 300, 2250, 600));
    for (int i = 0; i < 3; ++i) {
        const int top = 300 + 75 * i;
        const int width = 30 * static_cast<int>(std::string(lines[i]).size());
        addLine(block, box(300, top, 300 + width, top + 46), lines[i]);
    }
    const std::string rtf = sandbox.path("scan.rtf");
    ASSERT_EQ(SaveOCRResultToRTF(result, rtf.c_str()), 0);
    qxFreeResultInfo(result);

    const std::string text = suite::test::readAll(convert(rtf, "txt:Text"));
    size_t at = 0;
    for (const char* line : lines) {
        at = text.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << text << "\n" << suite::test::readAll(rtf);
    }
    const std::string odt = suite::test::readAll(convert(rtf, "fodt"));
    EXPECT_NE(odt.find("fo:font-size=\"12pt\""), std::string::npos) << suite::test::readAll(rtf);
    EXPECT_EQ(odt.find("<draw:frame"), std::string::npos);
    EXPECT_EQ(odt.find("<table:table "), std::string::npos);
    EXPECT_NE(odt.find("fo:page-width=\"8.5in\""), std::string::npos) << odt.substr(0, 4000);
}

}  // namespace
