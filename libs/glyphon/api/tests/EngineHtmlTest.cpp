/*
 * Saves small hand-built result trees as HTML and checks the output two ways: against exact
 * markup, and through a Python script that reads the title, body text and picture sources back.
 * The fixture's result method makes a tree, the builder helpers hang lines, characters and
 * pictures on it, and save writes it into the sandbox's out folder. The code page reaches the
 * writer through the global lpDocu, which points at docu_, so a test must change it before saving.
 */
#include "libs/glyphon/api/DocumentStore.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/EngineHtml.h"
#include "libs/glyphon/api/SaveWriters.h"
#include "libs/glyphon/api/tests/ResultBuilder.h"
#include "libs/zelaccel/ZelAccel.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace exporttest;

class EngineHtml : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        live_ = OCR_LiveResultRecords();
        ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
        docu_ = std::make_unique<OCR_DOCUMENT>();
        docu_->bCodePage = 3;  // Korean: no charset declaration
        lpDocu = docu_.get();
        fs::create_directories(sandbox.path("out"));
    }
    void TearDown() override
    {
        // Cleared first because docu_ is destroyed with the fixture, and the global would
        // otherwise outlive it.
        lpDocu = nullptr;
        for (RESULTINFOREC* r : results_)
            qxFreeResultInfo(r);
        ACC_qxZelTerm();
        EXPECT_EQ(OCR_LiveResultRecords(), live_) << "result records leaked";
    }
    // The tree stays owned by results_ and is freed in TearDown, so tests must not free it. The
    // default image path doesn't exist, which is enough while a tree has no pictures.
    RESULTINFOREC* result(const std::string& image = "/nonexistent.tif")
    {
        results_.push_back(newResult(image, 60, 40));
        return results_.back();
    }
    std::string save(RESULTINFOREC* r, const std::string& name)
    {
        FSSpec file;
        FSPathMakeSpec(sandbox.path("out/" + name).c_str(), &file);
        EXPECT_EQ(SaveOCRResultAsHtml(r, &file), 0);
        return file.path;
    }
    // Title, body text and picture sources as a browser-grade parser reads them.
    std::vector<std::string> parse(const std::string& path)
    {
        const auto run = suite::test::runProgram(
            "/usr/bin/python3", {suite::test::fixture("libs/glyphon/api/tests/fixtures/html_text.py"), path});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> lines;
        std::istringstream in(run.out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Pads short output to three entries, so tests can index 0 to 2 even when the script
        // printed less or failed.
        lines.resize(3);
        return lines;
    }
    // A 60 x 40 grey page image file.
    std::string pageImage()
    {
        QX_ZEL_TAG* image = nullptr;
        // The same 60 by 40 as the page that result makes, so picture boxes on the page also lie
        // within the image.
        EXPECT_EQ(ACC_qxZelCreate(&image, 8, 60, 40, 300, 300, nullptr), 0);
        FSSpec spec;
        FSPathMakeSpec(sandbox.path("page.bmp").c_str(), &spec);
        EXPECT_EQ(ACC_qxSaveFile(&spec, image, 1, nullptr, nullptr, 0, 100, nullptr), 0);
        ACC_qxZelRelease(image);
        return spec.path;
    }

    std::unique_ptr<OCR_DOCUMENT> docu_;
    std::vector<RESULTINFOREC*> results_;
    long live_ = 0;
};

TEST_F(EngineHtml, RecognisedMarkupCharactersAndTheTitleReadBackAsText)
{
    RESULTINFOREC* r = result();
    // The box is 70 wide for 7 characters, 10 each, so the "<" in second place is expected at left
    // 20 with width 10.
    addLine(addBlock(r, box(0, 0, 200, 30)), box(10, 5, 80, 25), "a<b & c");
    addLine(addBlock(r, box(0, 40, 200, 70)), box(10, 45, 80, 65), "\"x'y\"");
    const std::string path = save(r, "a&b<c>.html");
    const auto read = parse(path);
    EXPECT_EQ(read[0], "a&b<c>.html");
    // The two lines come back joined, with nothing put between them.
    EXPECT_EQ(read[1], "a<b & c\"x'y\"");
    EXPECT_EQ(read[2], "");
    const std::string bytes = suite::test::readAll(path);
    EXPECT_EQ(bytes.find('\n'), std::string::npos) << "no line breaks";
    EXPECT_NE(bytes.find("<P><SPAN STYLE=\"position:absolute;left:20px;top:5px;width:10px;height:20px;font:20pt\">"
                         "<br>&lt;</FONT></SPAN>"),
              std::string::npos)
        << bytes;
}

TEST_F(EngineHtml, JapaneseCharactersCarryTheirCodeBytesAndCharset)
{
    docu_->bCodePage = 2;
    RESULTINFOREC* r = result();
    TEXTBLOCKREC* block = addBlock(r, box(0, 0, 100, 50));
    // Starts with no characters, so that the two below can be added as explicit byte pairs with
    // boxes of their own.
    TEXTLINEREC* line = addLine(block, box(10, 20, 52, 44), "");
    addChar(line, box(10, 20, 30, 44), 0x82, 0xA0);
    addChar(line, box(32, 20, 52, 44), 0x82, 0xA2);
    // Set by hand, so the 18pt in the expected markup doesn't hang on what the builder picks.
    for (TEXTCHARREC* ch = line->kCharList; ch; ch = ch->kNextChar)
        ch->kFontSize = 18;
    const std::string bytes = suite::test::readAll(save(r, "jp.html"));
    // Positions follow the character boxes: the first gives left 10, top 20, width 30 - 10 = 20
    // and height 44 - 20 = 24.
    const std::string expected =
        "<HTML><head><meta http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\"><title>jp.html</title>"
        "</head><BODY>"
        "<P><SPAN STYLE=\"position:absolute;left:10px;top:20px;width:20px;height:24px;font:18pt\"><br>\x82\xA0"
        "</FONT></SPAN>"
        "<P><SPAN STYLE=\"position:absolute;left:32px;top:20px;width:20px;height:24px;font:18pt\"><br>\x82\xA2"
        "</FONT></SPAN>"
        "</BODY></HTML>";
    EXPECT_EQ(bytes, expected);
}

TEST_F(EngineHtml, EmptyPageIsTheBareFrameAndReplacesALongerFile)
{
    // The old file is far longer than the new page, so a write without truncation would leave its
    // tail after the closing tag. Unlike the engine's save command, this function replaces an
    // existing file.
    const std::string path = sandbox.write("out/empty.html", std::string(5000, 'z'));
    RESULTINFOREC* r = result();
    EXPECT_EQ(suite::test::readAll(save(r, "empty.html")),
              "<HTML><head><title>empty.html</title></head><BODY></BODY></HTML>");
    // A result without pages is an error, unlike a page without content, which gives the bare
    // frame.
    RESULTINFOREC none{};
    FSSpec file;
    FSPathMakeSpec(path.c_str(), &file);
    EXPECT_NE(SaveOCRResultAsHtml(&none, &file), 0);
    EXPECT_NE(SaveOCRResultAsHtml(nullptr, &file), 0);
}

TEST_F(EngineHtml, PicturesGoBesideTheDocumentUnderFreeNames)
{
    RESULTINFOREC* r = result(pageImage());
    addPicture(r, box(0, 0, 20, 10));
    addPicture(r, box(5, 10, 30, 30));
    addPicture(r, box(7, 7, 7, 20));   // no width: the pictures end here
    // This box is valid in itself; leaving it out shows that an empty box ends the list and isn't
    // just skipped.
    addPicture(r, box(0, 0, 10, 10));  // never written
    const std::string path = save(r, "pics.html");
    EXPECT_TRUE(fs::is_regular_file(sandbox.path("out/Thumbnail")));
    EXPECT_TRUE(fs::is_regular_file(sandbox.path("out/Thumbnail2")));
    EXPECT_FALSE(fs::exists(sandbox.path("out/Thumbnail3")));
    EXPECT_EQ(parse(path)[2], "Thumbnail Thumbnail2");
    // The box's edges are left 5, top 10, right 30 and bottom 30, hence 25 by 20 pixels.
    EXPECT_NE(suite::test::readAll(path).find("<IMG width=25px;height=20px; STYLE=\"position:absolute;top:10px;"
                                              "left:5px;\"SRC=\"Thumbnail2\">"),
              std::string::npos);
    // Both names taken: the next document's first picture is Thumbnail3.
    const std::string second = save(r, "again.html");
    // Free names are looked up on disk, not counted per document, so a second save into the same
    // folder keeps the pictures the first page refers to.
    EXPECT_EQ(parse(second)[2], "Thumbnail3 Thumbnail4");
}

}  // namespace
