// The engine as the helper application sees it: a library opened by path,
// its entry points found by name.
#include "libs/glyphon/api/ResultRecords.h"
#include "libs/glyphon/api/tests/DrawnPhotograph.h"
#include "libs/glyphon/api/tests/WhiteBitmap.h"
#include "libs/glyphon/testkit/EditDistance.h"
#include "libs/glyphon/testkit/PageComposer.h"
#include "libs/glyphon/testkit/TextPage.h"

#include "tools/testkit/Sandbox.h"

#include <dlfcn.h>
#include <iconv.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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
    // The library's main entry, reading with the databases the build makes.
    void startReading(MainEntry& entry)
    {
        ASSERT_TRUE(fs::is_directory(suite::test::buildDir() + "/share/glyphon/dbase/dudo"))
            << "the build makes the recognition databases (target glyphon_recognition_databases)";
        ::setenv("SUITE_PREFIX", suite::test::buildDir().c_str(), 1);
        entry = reinterpret_cast<MainEntry>(dlsym(handle_, "main"));
        ASSERT_NE(entry, nullptr) << dlerror();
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

// A page read whole: its text as the result tree holds it, a line per line,
// and what the engine printed meanwhile.
struct PageReading {
    bool recognised = false;
    int16_t status = 0;
    std::string text;
    std::string printed;
};

// A page recognised (command 1) and the head of its result records copied
// out (command 4) while the engine's printing is captured: the records stay
// the engine's until closeReading finishes the recognition (command 5).
struct OpenReading {
    int recognised = -1;  // the recognise command's answer
    int gotResult = -1;   // the copy's answer
    int16_t status = 0;
    RESULTINFOREC head{};
};

OpenReading openReading(MainEntry entry, const std::string& image, int16_t language)
{
    FSSpec spec{};
    FSPathMakeSpec(image.c_str(), &spec);
    OCR_Input input{};
    input.imageSpec = &spec;
    input.language = language;
    OpenReading r;
    testing::internal::CaptureStdout();
    r.recognised = entry(1, &input, &r.status);
    if (r.recognised == 0)
        r.gotResult = entry(4, &r.head, &r.status);
    return r;
}

// Finishes the recognition; what the engine printed meanwhile.
std::string closeReading(MainEntry entry, OpenReading& r)
{
    entry(5, nullptr, &r.status);
    return testing::internal::GetCapturedStdout();
}

PageReading readPage(MainEntry entry, const std::string& image, int16_t language)
{
    OpenReading open = openReading(entry, image, language);
    PageReading r;
    r.recognised = open.recognised == 0;
    r.status = open.status;
    if (open.gotResult == 0 && open.head.kPageList && open.head.kPageList->kTextInfo)
        for (const TEXTBLOCKREC* b = open.head.kPageList->kTextInfo->kBlockList; b; b = b->kNextBlock)
            for (const TEXTLINEREC* l = b->kLineList; l; l = l->kNextLine) {
                for (const TEXTCHARREC* c = l->kCharList; c; c = c->kNextChar)
                    r.text.append(reinterpret_cast<const char*>(c->kCode), c->kCodeLength);
                r.text += '\n';
            }
    r.printed = closeReading(entry, open);
    return r;
}

// A BMP's stated resolution (both axes) set to dpi.
void setBitmapResolution(std::string& bmp, int dpi)
{
    constexpr size_t kPixelsPerMetreAcross = 38, kPixelsPerMetreDown = 42;
    const auto perMetre = static_cast<uint32_t>(std::lround(dpi / 0.0254));
    for (size_t at : {kPixelsPerMetreAcross, kPixelsPerMetreDown})
        for (int k = 0; k < 4; ++k)
            bmp[at + static_cast<size_t>(k)] = static_cast<char>(perMetre >> (8 * k) & 0xFF);
}

// The page's text, or why there is none.
std::string recognisedText(MainEntry entry, const std::string& image, int16_t language)
{
    const PageReading r = readPage(entry, image, language);
    std::string text = r.recognised ? r.text : "(not recognised, status " + std::to_string(r.status) + ")";
    if (text.empty() || text[0] == '(')
        text += r.printed;
    return text;
}

// A scan one pixel wider than a multiple of 32 is read like the same page at
// the multiple: the black row padding of a min-is-black file must not reach
// the page (it would join every line into one blob at the right edge). Read
// whole, with the recognition databases the build makes.
TEST_F(GlyphonLibrary, MinIsBlackPageOnePixelWiderReadsLikeTheMultipleOf32)
{
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    glyphon::testkit::PageComposer c(300, 1280, 700);
    ASSERT_GE(c.addText({80, 80, 1200, 620}, glyphon::testkit::Font::LiberationSerif, 12, false, 1, 0, 40), 0)
        << "Liberation Serif missing (scripts/deps.sh installs it)";
    const glyphon::testkit::BitPage& ink = c.page().page;
    const std::string at1280 = recognisedText(entry, sandbox.write("p1280.bmp", resulttest::minIsBlackBitmap(ink, 1280)), 1);
    const std::string at1281 = recognisedText(entry, sandbox.write("p1281.bmp", resulttest::minIsBlackBitmap(ink, 1281)), 1);
    ::unsetenv("SUITE_PREFIX");
    size_t letters = 0;
    for (char ch : at1280)
        letters += (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    EXPECT_GE(letters, 100u) << "the page reads as text:\n" << at1280;
    EXPECT_EQ(at1281, at1280);
}

// A page scanned tilted and read as scanned: each line's characters stand in
// one band of the line's own height where the line stands on the scan, so a
// text layer drawn from them keeps the lines apart and in order. The box
// around a whole slanting line is as tall as three lines at 4 degrees; drawn
// in it, each line's text would lie over its neighbours' and be read back
// interleaved with them. Lines rendered in a face no database reads, read
// whole with the build's databases.
TEST_F(GlyphonLibrary, ATiltedPagesLinesKeepTheirOwnHeightsOnTheScan)
{
    namespace tk = glyphon::testkit;
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    tk::TextOptions o;
    o.font = tk::Font::LiberationSerif;
    o.width = 2400;
    o.height = 900;
    o.margin = 150;
    o.rotationDegrees = 4;
    const std::optional<tk::TextPage> page = tk::renderText(
        "The harbour town wakes early, and by half past five the first boats are back from the bay with their "
        "nets. The market hall opens its doors at six, and on a good day there are forty stalls of fish, bread, "
        "cheese and apples from the farms on the hill above the town, where the old road meets the new one.",
        o);
    ASSERT_TRUE(page) << "Liberation Serif missing (scripts/deps.sh installs it)";
    ASSERT_GE(page->lines, 3);
    const int pitch = static_cast<int>(o.lineSpacing * page->emPixels);

    OpenReading read = openReading(
        entry, sandbox.write("tilted.bmp", resulttest::minIsBlackBitmap(page->page, page->page.width)), 3);
    const RESULTINFOREC& head = read.head;
    struct Band {
        int top, bottom;  // the band the line's characters take
        bool oneBand;     // every character of the line takes it
    };
    std::vector<Band> bands;
    if (read.gotResult == 0 && head.kPageList && head.kPageList->kTextInfo)
        for (const TEXTBLOCKREC* b = head.kPageList->kTextInfo->kBlockList; b; b = b->kNextBlock)
            for (const TEXTLINEREC* l = b->kLineList; l; l = l->kNextLine) {
                if (!l->kCharList)
                    continue;
                Band band{l->kCharList->kRect.top, l->kCharList->kRect.bottom, true};
                for (const TEXTCHARREC* c = l->kCharList; c; c = c->kNextChar)
                    band.oneBand &= c->kRect.top == band.top && c->kRect.bottom == band.bottom;
                bands.push_back(band);
            }
    const int recognised = read.recognised, gotResult = read.gotResult;
    closeReading(entry, read);
    ::unsetenv("SUITE_PREFIX");
    ASSERT_EQ(recognised, 0);
    ASSERT_EQ(gotResult, 0);
    ASSERT_EQ(static_cast<int>(bands.size()), page->lines);
    for (std::size_t k = 0; k < bands.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "line " << k);
        const Band& b = bands[k];
        // Where the rendered line stands on the scan: its glyphs' mean middle row.
        double sum = 0;
        int glyphs = 0;
        for (const tk::GlyphBox& g : page->glyphs)
            if (g.line == static_cast<int>(k)) {
                sum += (g.top + g.bottom) / 2.0;
                ++glyphs;
            }
        ASSERT_GT(glyphs, 0);
        const double inkMiddle = sum / glyphs;
        EXPECT_TRUE(b.oneBand) << "the line's characters in one band";
        EXPECT_LT(b.bottom - b.top, pitch) << "no taller than the distance between lines (" << pitch << " px)";
        EXPECT_LT(std::abs((b.top + b.bottom) / 2.0 - inkMiddle), pitch / 4.0)
            << "the band's middle " << (b.top + b.bottom) / 2.0 << " on the line's ink " << inkMiddle;
        if (k > 0) {
            EXPECT_LE(bands[k - 1].bottom, b.top) << "below the line before";
        }
    }
}

// A ruled 3 x 4 table between two paragraphs, scanned with the given edge
// noise and read whole in English: the result holds one table of twelve
// cells near the rules, and no cell's words are lost or read twice. With
// cellsRead the table layout read the cells and their characters read the
// words written in them (at most 2 % wrong over the table); otherwise the
// words stay where the page's own layout read them.
struct TableScan {
    double noise;
    bool cellsRead;
};

void readTablePage(void* library, suite::test::Sandbox& sandbox, const TableScan& k)
{
    namespace tk = glyphon::testkit;
    ASSERT_TRUE(fs::is_directory(suite::test::buildDir() + "/share/glyphon/dbase/dudo"))
        << "the build makes the recognition databases (target glyphon_recognition_databases)";
    ::setenv("SUITE_PREFIX", suite::test::buildDir().c_str(), 1);
    auto entry = reinterpret_cast<MainEntry>(dlsym(library, "main"));
    ASSERT_NE(entry, nullptr) << dlerror();
    {
        tk::PageComposer pc(300);
        tk::TableSpec table;
        table.rowLines = {900, 1050, 1200, 1350};
        table.colLines = {300, 700, 1100, 1500, 1900};
        table.font = tk::Font::LiberationSerif;
        table.points = 10;
        ASSERT_TRUE(pc.addText({300, 300, 1900, 700}, tk::Font::LiberationSerif, 10, false) >= 0 &&
                    pc.addRuledTable(table) >= 0 &&
                    pc.addText({300, 1500, 1900, 1900}, tk::Font::LiberationSerif, 10, false, 1, 0, 0, 9) >= 0)
            << "Liberation Serif missing (scripts/deps.sh installs it)";
        const tk::ComposedPage& truth = pc.page();
        tk::BitPage scan = truth.page;
        tk::addEdgeNoise(scan, k.noise, 11);
        OpenReading read = openReading(entry, sandbox.write("table.bmp", resulttest::minIsBlackBitmap(scan, scan.width)), 3);
        const RESULTINFOREC& head = read.head;
        const int recognised = read.recognised, gotResult = read.gotResult;
        struct Read {
            RESULTRECT rect;
            std::u32string text;
        };
        std::vector<Read> cells;
        std::vector<std::pair<RESULTRECT, char32_t>> elsewhere;
        std::set<int32_t> tables;
        if (gotResult == 0 && head.kPageList && head.kPageList->kTextInfo)
            for (const TEXTBLOCKREC* b = head.kPageList->kTextInfo->kBlockList; b; b = b->kNextBlock) {
                std::u32string text;
                for (const TEXTLINEREC* l = b->kLineList; l; l = l->kNextLine)
                    for (const TEXTCHARREC* c = l->kCharList; c; c = c->kNextChar)
                        if (c->kCodeLength == 1 && c->kCode[0] > ' ') {
                            text += static_cast<char32_t>(c->kCode[0]);
                            if (b->kTableNo < 0)
                                elsewhere.push_back({c->kRect, static_cast<char32_t>(c->kCode[0])});
                        }
                if (b->kTableNo >= 0) {
                    tables.insert(b->kTableNo);
                    cells.push_back({b->kRect, text});
                }
            }
        closeReading(entry, read);
        ASSERT_EQ(recognised, 0);
        ASSERT_EQ(gotResult, 0);
        EXPECT_EQ(tables.size(), 1u);
        ASSERT_EQ(cells.size(), truth.cells.size());
        size_t chars = 0, edits = 0;
        for (const tk::CellTruth& t : truth.cells) {
            SCOPED_TRACE(testing::Message() << "row " << t.row << ", column " << t.col);
            std::u32string want;
            for (int g = t.firstGlyph; g < t.firstGlyph + t.glyphCount; ++g)
                if (truth.glyphs[static_cast<size_t>(g)].code != U' ')
                    want += truth.glyphs[static_cast<size_t>(g)].code;
            const Read* cell = nullptr;
            for (const Read& r : cells)
                if (std::abs(r.rect.left - t.between.left) <= 3 && std::abs(r.rect.right - t.between.right) <= 3 &&
                    std::abs(r.rect.top - t.between.top) <= 3 && std::abs(r.rect.bottom - t.between.bottom) <= 3)
                    cell = &r;
            ASSERT_NE(cell, nullptr) << "no cell within 3 px of the rules";
            std::u32string again;
            for (const auto& [r, code] : elsewhere)
                if (t.rect.contains((r.left + r.right) / 2, (r.top + r.bottom) / 2))
                    again += code;
            const std::u32string& read = k.cellsRead ? cell->text : again;
            EXPECT_TRUE((k.cellsRead ? again : cell->text).empty()) << "the cell's words read twice";
            EXPECT_GE(read.size() * 2, want.size()) << "the cell's words missing";
            chars += want.size();
            edits += glyphon::testkit::editDistance(want, read);
        }
        if (k.cellsRead) {
            EXPECT_LE(edits * 50, chars) << edits << " of " << chars << " characters wrong";
        }
    }
    ::unsetenv("SUITE_PREFIX");
}

TEST_F(GlyphonLibrary, CleanTablePageReadsEveryCellsWordsInItsCell) { readTablePage(handle_, sandbox, {0.0, true}); }

// Edge noise perforates the rules until they count as no rules: no cell is
// read by the table layout, and the page's own reading keeps the words.
TEST_F(GlyphonLibrary, NoisyTablePageKeepsEveryCellsWordsOnce) { readTablePage(handle_, sandbox, {0.03, false}); }

// The characters of a reading in its code page's bytes: a double-byte
// character as lead << 8 | trail, a single byte as itself.
std::vector<uint16_t> codesOf(const std::string& bytes, bool shiftJis)
{
    std::vector<uint16_t> codes;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        const bool lead = shiftJis ? (b >= 0x81 && b <= 0x9F) || b >= 0xE0 : b >= 0x81;
        if (lead && i + 1 < bytes.size())
            codes.push_back(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(bytes[++i])));
        else
            codes.push_back(b);
    }
    return codes;
}

// A few lines of `text` rendered in `font` on a strip of page, written as a
// min-is-black file `name` of the sandbox and read whole with the build's
// databases: the reading in its code page's bytes, or a failure where the
// face is missing or the text does not fit. At 300 dpi unless scan says
// otherwise, in black and white unless it asks for a grey scan, and with
// the characters the font lacks from scan's fallback face where it names one.
struct LineScan {
    int dpi = resulttest::kDefaultDpi;
    bool grey = false;
    std::optional<glyphon::testkit::Font> fallback; // the face of characters the font lacks
    double points = glyphon::testkit::TextOptions{}.pointSize;
};
// A grey scan's strokes softened and its levels, as the grey benches write
// them.
constexpr double kScanBlur = 0.7;
constexpr int kScanInk = 30, kScanPaper = 230;

testing::AssertionResult readRenderedLines(void* library, suite::test::Sandbox& sandbox, glyphon::testkit::Font font,
                                           const char* text, int16_t language, const std::string& name,
                                           std::string& read, LineScan scan = {})
{
    namespace tk = glyphon::testkit;
    if (!fs::is_directory(suite::test::buildDir() + "/share/glyphon/dbase/pkcr"))
        return testing::AssertionFailure()
               << "the build makes the recognition databases (target glyphon_recognition_databases)";
    auto entry = reinterpret_cast<MainEntry>(dlsym(library, "main"));
    if (!entry)
        return testing::AssertionFailure() << dlerror();
    tk::TextOptions o;
    o.font = font;
    o.fallback = scan.fallback;
    o.dpi = scan.dpi;
    o.pointSize = scan.points;
    o.width = 2200;
    o.height = 500;
    o.margin = 100;
    const std::optional<tk::TextPage> page = tk::renderText(text, o);
    if (!page)
        return testing::AssertionFailure() << "font missing (scripts/deps.sh installs it)";
    const std::string_view view(text);
    const auto characters = std::count_if(view.begin(), view.end(), [](char b) { return (b & 0xC0) != 0x80; });
    if (page->charsPlaced != static_cast<size_t>(characters))
        return testing::AssertionFailure() << "the text does not fit the page";
    ::setenv("SUITE_PREFIX", suite::test::buildDir().c_str(), 1);
    const tk::BitPage& ink = page->page;
    const std::string file =
        scan.grey ? resulttest::greyBitmap(tk::blurredGrey(ink, kScanBlur), ink.width, ink.height, scan.dpi, kScanInk,
                                           kScanPaper)
                  : resulttest::minIsBlackBitmap(ink, ink.width, scan.dpi);
    read = recognisedText(entry, sandbox.write(name, file), language);
    ::unsetenv("SUITE_PREFIX");
    return testing::AssertionSuccess();
}

// Punctuation is written as each language writes it: Korean text's commas
// and full stops come out as ASCII marks (not the full-width ones of KS C
// 5601), and so do its question marks, narrower than a syllable and never
// read as one (우, 구 or 了), while Chinese and Japanese keep their
// full-width and ideographic marks, their colons and semicolons too. Lines
// rendered in faces no database or proof reads, read whole.
TEST_F(GlyphonLibrary, PunctuationWidthFollowsTheLanguage)
{
    namespace tk = glyphon::testkit;
    struct Mark {
        uint16_t code;
        int count;
    };
    struct Case {
        const char* name;
        int16_t language;
        bool shiftJis;
        tk::Font font;
        const char* text;
        std::vector<Mark> marks;    // each read as often as it is written
        std::vector<uint16_t> none; // never in the reading
        LineScan scan = {};
    };
    // Traditional text's comma and ideographic full stop, never a full stop
    // dot (single-byte, full-width or small) or a quotation mark.
    const std::vector<uint16_t> notTraditional = {'.', '"', 0xA144, 0xA14F};
    const char* const traditional = "他說明天會下雨，我們就不去公園了。老師說這個問題很簡單，大家都會做。\n"
                                    "我們今天去學校，明天去圖書館。他們也去，我們很高興。這本書很好看，\n"
                                    "你可以借去看看。工作完成以後，請把檔案存好。時間到了，大家回家吧。";
    const Case cases[] = {
        {"Korean words", 13, false, tk::Font::UnGraphic, "사과, 배, 포도. 우유, 빵. 물, 차. 끝",
         {{',', 4}, {'.', 3}}, {0xA3AC, 0xA3AE, 0xA1A3, 0xA1A2}},
        {"Korean lines", 13, false, tk::Font::NanumBarunGothic,
         "오늘은 날씨가 좋다. 우리는 공원에 갔고, 친구를 만났다. 그리고\n저녁에는 집에 돌아와서, 책을 읽었다. 끝",
         {{',', 2}, {'.', 3}}, {0xA3AC, 0xA3AE, 0xA1A3, 0xA1A2}},
        {"Korean questions, sans", 13, false, tk::Font::NanumBarunGothic,
         "어떻게 하나요? 무엇이 좋은가요? 방법이 있나요? 예. 그런가요? 글쎄", {{'?', 4}, {'.', 1}},
         {0xA3BF, 0xBFEC, 0xB1B8, 0xD6F5}},
        {"Korean questions, rounded", 13, false, tk::Font::UnGraphic,
         "어떻게 하나요? 무엇이 좋은가요? 방법이 있나요? 예. 그런가요? 글쎄", {{'?', 4}, {'.', 1}},
         {0xA3BF, 0xBFEC, 0xB1B8, 0xD6F5}},
        {"Japanese", 10, true, tk::Font::WenQuanYiZenHei, "今日は、雨が降りました。明日は、晴れます。",
         {{0x8141, 2}, {0x8142, 2}}, {',', '.'}},
        {"Simplified Chinese", 12, false, tk::Font::WenQuanYiZenHei, "我们今天去公园，明天去学校。他们也去，我们很高兴。",
         {{0xA3AC, 2}, {0xA1A3, 2}}, {',', '.'}},
        {"Traditional Chinese colons", 11, false, tk::Font::WenQuanYiZenHei,
         "他說：我們今天去公園；明天去學校。老師說：好。", {{0xA147, 2}, {0xA146, 1}}, {':', ';'}},
        {"Simplified Chinese colons", 12, false, tk::Font::WenQuanYiZenHei,
         "他说：我们今天去公园；明天去学校。老师说：好。", {{0xA3BA, 2}, {0xA3BB, 1}}, {':', ';'}},
        {"Traditional Chinese marks in the cell's middle, brush face", 11, false, tk::Font::UKai, traditional,
         {{0xA141, 7}, {0xA143, 7}}, notTraditional, {300, true, {}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string read;
        ASSERT_TRUE(readRenderedLines(handle_, sandbox, k.font, k.text, k.language, "marks.bmp", read, k.scan));
        const std::vector<uint16_t> codes = codesOf(read, k.shiftJis);
        for (const Mark& m : k.marks)
            EXPECT_EQ(std::count(codes.begin(), codes.end(), m.code), m.count) << std::hex << m.code << ":\n" << read;
        for (uint16_t c : k.none)
            EXPECT_EQ(std::count(codes.begin(), codes.end(), c), 0) << std::hex << c << ":\n" << read;
    }
}

// The number of characters of each blank-separated word of a text, counted
// in code points (UTF-8) or in codes of the reading's code page.
std::vector<size_t> wordLengths(const std::vector<uint16_t>& codes)
{
    std::vector<size_t> lengths(1, 0);
    for (uint16_t c : codes) {
        if (c == ' ' || c == '\n' || c == '\r') {
            if (lengths.back() != 0)
                lengths.push_back(0);
        } else {
            ++lengths.back();
        }
    }
    if (lengths.back() == 0)
        lengths.pop_back();
    return lengths;
}

// Korean separates its words by blanks, narrower than a third of a
// syllable: the reading keeps every one and adds none (a word read one
// syllable short or long would show too), while Japanese, which writes
// none, gets none. Lines rendered in faces no database or proof reads.
TEST_F(GlyphonLibrary, KoreanReadingKeepsItsWordSpaces)
{
    namespace tk = glyphon::testkit;
    const char* const korean = "오늘은 날씨가 좋다. 우리는 공원에 갔고, 친구를 만났다. 그리고\n"
                               "저녁에는 집에 돌아와서, 책을 읽었다. 내일은 산에 간다";
    const struct {
        const char* name;
        int16_t language;
        bool shiftJis;
        tk::Font font;
        const char* text;
    } cases[] = {
        {"Korean, sans", 13, false, tk::Font::NanumBarunGothic, korean},
        {"Korean, rounded", 13, false, tk::Font::UnGraphic, korean},
        {"Japanese", 10, true, tk::Font::WenQuanYiZenHei, "今日は雨が降りました。明日は晴れます。"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string read;
        ASSERT_TRUE(readRenderedLines(handle_, sandbox, k.font, k.text, k.language, "words.bmp", read));
        std::vector<uint16_t> truth;
        for (const char* b = k.text; *b; ++b)
            if ((*b & 0xC0) != 0x80)
                truth.push_back(static_cast<uint8_t>(*b) < 0x80 ? static_cast<uint8_t>(*b) : 0xFFFF);
        EXPECT_EQ(wordLengths(codesOf(read, k.shiftJis)), wordLengths(truth)) << read;
    }
}

// A reading in the code page (an iconv name) as UTF-8; false when the
// reading is not in it.
testing::AssertionResult readingInUtf8(std::string read, const char* codePage, std::string& utf8)
{
    utf8.assign(read.size() * 2 + 4, '\0');
    iconv_t cd = iconv_open("UTF-8", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return testing::AssertionFailure() << "no " << codePage << " converter";
    char* in = read.data();
    char* out = utf8.data();
    size_t il = read.size(), ol = utf8.size();
    const size_t converted = iconv(cd, &in, &il, &out, &ol);
    iconv_close(cd);
    if (converted == static_cast<size_t>(-1))
        return testing::AssertionFailure() << "the reading is no " << codePage;
    utf8.resize(utf8.size() - ol);
    return testing::AssertionSuccess();
}

// The blank-separated words of a Korean reading (EUC-KR) in UTF-8, each
// without the commas and full stops behind it; false when the reading is
// no EUC-KR.
testing::AssertionResult koreanWords(std::string read, std::string& utf8, std::set<std::string>& words)
{
    if (testing::AssertionResult r = readingInUtf8(std::move(read), "EUC-KR", utf8); !r)
        return r;
    std::istringstream split(utf8);
    for (std::string w; split >> w;) {
        while (!w.empty() && (w.back() == '.' || w.back() == ','))
            w.pop_back();
        words.insert(w);
    }
    return testing::AssertionSuccess();
}

// The syllables a Korean page is full of, read right where a rarer
// look-alike differs by one short stroke (을 and 올 or 읖, 녁 and 넉, 불 and
// 묠, 다 and 디, 한 and 힌): each word of the lines is found in the reading.
// Lines rendered in a rounded face no database or proof reads, whose 한 the
// image alone reads as 힌.
TEST_F(GlyphonLibrary, FrequentKoreanSyllablesBeatTheirLookAlikes)
{
    namespace tk = glyphon::testkit;
    const char* const text = "저녁에 책을 읽었다. 한국의 불을 켰다. 우리는\n"
                             "밥을 먹었다. 그는 한 달 동안 불을 보았다.\n"
                             "저녁을 먹고 길을 걸었다.";
    const std::vector<std::string> words = {"저녁에", "책을", "읽었다", "한국의", "불을", "켰다", "우리는", "밥을",
                                            "먹었다", "그는", "한", "달", "동안", "보았다", "저녁을", "먹고", "길을", "걸었다"};
    std::string read, utf8;
    ASSERT_TRUE(readRenderedLines(handle_, sandbox, tk::Font::UnGraphic, text, 13, "frequent.bmp", read));
    std::set<std::string> found;
    ASSERT_TRUE(koreanWords(read, utf8, found));
    for (const std::string& w : words)
        EXPECT_TRUE(found.count(w)) << w << " in:\n" << utf8;
}

// Traditional Chinese ideographs read right where a rare look-alike
// differs by a stroke or two and the T classifier reads the look-alike
// first (統 as 鮪, 數 as 敦, 項 as 頊, 間 as 閭, 算 as 筧, 零 as 雩, 稱 as
// 稠): the Traditional words' counts let the frequent one win where the image
// leaves the two close, while frequent look-alikes of each other (入 人, 日
// 曰, 問) keep the T classifier's reading, and 口, smaller than an ideograph,
// is read as itself, not as the Latin D of its serif face's square box.
// Each word of the lines is found in the reading. Lines rendered in the faces the Traditional measures are
// chosen on, scanned in grey at 300 and 200 dpi.
TEST_F(GlyphonLibrary, FrequentTraditionalCharactersBeatTheirLookAlikes)
{
    namespace tk = glyphon::testkit;
    const char* const text = "系統統計數量與項目的數目，計算時間之間的關係。登入系統以後，\n"
                             "名稱和數字都是零，真的很平常。每日的青菜是綠色的，人口不多。\n"
                             "這個選項的數值是零，計算的統計數字與項目名稱之間沒有問題。";
    const std::vector<std::string> words = {"系統", "統計", "項目", "數目", "計算", "時間", "關係",
                                            "登入", "名稱", "數字", "是零", "真的", "平常", "每日", "青菜",
                                            "綠色", "選項", "數值", "問題", "人口"};
    const struct {
        const char* name;
        tk::Font font;
        int dpi;
    } cases[] = {
        {"sans, 300 dpi", tk::Font::DroidSansFallback, 300},
        {"sans, 200 dpi", tk::Font::DroidSansFallback, 200},
        {"serif, 300 dpi", tk::Font::HanaMinA, 300},
        {"serif, 200 dpi", tk::Font::HanaMinA, 200},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string read, utf8;
        ASSERT_TRUE(readRenderedLines(handle_, sandbox, k.font, text, 11, "traditional.bmp", read, {k.dpi, true, {}}));
        ASSERT_TRUE(readingInUtf8(read, "BIG5", utf8));
        for (const std::string& w : words)
            EXPECT_NE(utf8.find(w), std::string::npos) << w << " in:\n" << utf8;
    }
}

// A Traditional Chinese ideograph whose image the Latin reading of the line
// takes for one letter or digit (了 as 7, 之 as 2, 工 as i), or for two whose
// halves the cutting parted (打 as f and 7), is read as the ideograph it is
// when it stands alone among ideographs and is as large as they are, while
// Latin text among them (three or more side by side, pairs lower or wider
// than an ideograph as A4 and 12, or smaller than an ideograph, as the 3 of
// 第3章, the D of D槽 and the 0 of 0個, whose curves are no box's corners)
// keeps its reading. Lines rendered in
// the faces the Traditional measures are chosen on, scanned in grey.
TEST_F(GlyphonLibrary, TraditionalIdeographsReadAsLatinLettersAreReadAsIdeographs)
{
    namespace tk = glyphon::testkit;
    const char* const ideographs = "當然了這樣的測試結果也就沒什麼意義了。時間之間的關係，\n"
                                   "使用者在系統上登入了，工具和工作都好了。他們之中有人來了。\n"
                                   "打開檔案以後打印出來，我打算明天再打一次電話給他。";
    const std::vector<std::string> ideographWords = {"當然了", "意義了", "之間", "登入了", "工作", "好了", "之中",
                                                     "來了",   "打開",   "打印", "打算",   "再打"};
    const char* const mixed = "請用USB連接，第3章說明A4紙張的設定，版本12已經發布了。\n"
                              "檔案存到D槽以後，錯誤有0個。";
    const std::vector<std::string> mixedWords = {"USB", "第3章", "A4", "版本12", "發布了", "D槽", "0個"};
    const struct {
        const char* name;
        tk::Font font;
        int dpi;
        const char* text;
        const std::vector<std::string>& words;
    } cases[] = {
        {"ideographs, sans, 300 dpi", tk::Font::DroidSansFallback, 300, ideographs, ideographWords},
        {"ideographs, sans, 200 dpi", tk::Font::DroidSansFallback, 200, ideographs, ideographWords},
        {"ideographs, serif, 200 dpi", tk::Font::HanaMinA, 200, ideographs, ideographWords},
        {"Latin among ideographs, sans", tk::Font::DroidSansFallback, 300, mixed, mixedWords},
        {"Latin among ideographs, serif", tk::Font::HanaMinA, 300, mixed, mixedWords},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string read, utf8;
        // The sans face draws no Latin letters: they come from a Latin sans.
        ASSERT_TRUE(readRenderedLines(handle_, sandbox, k.font, k.text, 11, "latin.bmp", read,
                                      {k.dpi, true, tk::Font::LiberationSans}));
        ASSERT_TRUE(readingInUtf8(read, "BIG5", utf8));
        for (const std::string& w : k.words)
            EXPECT_NE(utf8.find(w), std::string::npos) << w << " in:\n" << utf8;
    }
}

// A Traditional Chinese function word that a 200-dpi grey scan leaves close
// to a look-alike (和 as 相) is read as the function word where the
// look-alike would stand in no word between confirmed characters, while the
// words around it keep their readings. Lines rendered in the faces the
// Traditional measures are chosen on.
TEST_F(GlyphonLibrary, TraditionalFunctionWordsBeatTheirLookAlikes)
{
    namespace tk = glyphon::testkit;
    const char* const text = "這個選項不能與選項一起使用，它可能與等價。要花費與每一次的時間。\n"
                             "序列口和對應的裝置，檔案和目錄的名稱，結果與資料機自動溝通。";
    const std::vector<std::string> words = {"序列口和對應", "檔案和目錄", "結果與資料機", "不能與"};
    const struct {
        const char* name;
        tk::Font font;
        double points;
    } cases[] = {
        {"serif, 12 pt", tk::Font::HanaMinA, 12.0},
        {"sans, 11 pt", tk::Font::DroidSansFallback, 11.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string read, utf8;
        ASSERT_TRUE(readRenderedLines(handle_, sandbox, k.font, text, 11, "function.bmp", read,
                                      {200, true, {}, k.points}));
        ASSERT_TRUE(readingInUtf8(read, "BIG5", utf8));
        for (const std::string& w : words)
            EXPECT_NE(utf8.find(w), std::string::npos) << w << " in:\n" << utf8;
    }
}

// 裏, which Hong Kong and older Taiwan pages write for 裡, stands outside
// Big5's frequently used ideographs (0xF9D8); it is read as itself, not as
// its look-alikes 裹 and 裳, in words of the faces the Traditional measures
// are chosen on, scanned in grey at 12 pt and 300 dpi.
TEST_F(GlyphonLibrary, TraditionalInsideIsReadAsItself)
{
    namespace tk = glyphon::testkit;
    const char* const text = "請到這裏來，箱子裏面有書。表裏如一的人，夜裏很安靜。";
    const std::vector<std::string> words = {"這裏來", "裏面有", "表裏如一", "夜裏很"};
    const struct {
        const char* name;
        tk::Font font;
        int dpi;
    } cases[] = {
        {"serif, 300 dpi", tk::Font::HanaMinA, 300},
        {"sans, 300 dpi", tk::Font::DroidSansFallback, 300},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string read, utf8;
        ASSERT_TRUE(readRenderedLines(handle_, sandbox, k.font, text, 11, "inside.bmp", read,
                                      {k.dpi, true, {}, 12.0}));
        ASSERT_TRUE(readingInUtf8(read, "BIG5", utf8));
        for (const std::string& w : words)
            EXPECT_NE(utf8.find(w), std::string::npos) << w << " in:\n" << utf8;
    }
}

// 裹 (to wrap) and 裏 (inside) differ only in their middles (果 and 里), and
// 裏 stands in ten times as many words. 裹 is read in its words (包裹, 包裹的,
// 裹著) although the frequent 裏 comes close to it, and the word list names
// 包裏 too; 裏 is read in its own (這裏, 裏面, 表裏). Words of the faces the
// Traditional measures are chosen on, scanned in grey at 12 pt and 300 dpi.
TEST_F(GlyphonLibrary, TraditionalWrapAndInsideReadAsTheirWords)
{
    namespace tk = glyphon::testkit;
    const char* const text = "他寄來一個包裹，包裹的紙很厚，用布裹著帶走。請到這裏來，箱子裏面有書，表裏如一。";
    const std::vector<std::string> words = {"個包裹", "包裹的", "裹著帶", "這裏來", "裏面有", "表裏如"};
    for (tk::Font font : {tk::Font::HanaMinA, tk::Font::DroidSansFallback, tk::Font::UKai}) {
        SCOPED_TRACE(static_cast<int>(font));
        std::string read, utf8;
        ASSERT_TRUE(readRenderedLines(handle_, sandbox, font, text, 11, "wrap.bmp", read, {300, true, {}, 12.0}));
        ASSERT_TRUE(readingInUtf8(read, "BIG5", utf8));
        for (const std::string& w : words)
            EXPECT_NE(utf8.find(w), std::string::npos) << w << " in:\n" << utf8;
    }
}

// A Traditional Chinese ideograph whose halves the cutting parted and the
// Latin reading took for a letter and a mark (即 as B and -) is read as the
// ideograph, while Latin text joined by hyphens among ideographs (B-2, A-B,
// X-Y, C-) keeps its reading. Lines rendered in the sans face the
// Traditional measures are chosen on, in 10 pt type scanned in grey at
// 200 dpi.
TEST_F(GlyphonLibrary, TraditionalIdeographsReadAsALetterAndAMarkAreReadAsIdeographs)
{
    namespace tk = glyphon::testkit;
    const char* const text = "他立即退出程式，即使檔名正確也一樣。那些檔案都在這裡，那個目錄是空的。\n"
                             "請看B-2號的說明，A-B兩種，X-Y軸，第C-組。";
    const std::vector<std::string> words = {"立即退出", "即使檔名", "那些檔案", "B-2號", "A-B兩種", "X-Y軸", "C-組"};
    std::string read, utf8;
    // The sans face draws no Latin letters: they come from a Latin sans.
    ASSERT_TRUE(readRenderedLines(handle_, sandbox, tk::Font::DroidSansFallback, text, 11, "halves.bmp", read,
                                  {200, true, tk::Font::LiberationSans, 10.0}));
    ASSERT_TRUE(readingInUtf8(read, "BIG5", utf8));
    for (const std::string& w : words)
        EXPECT_NE(utf8.find(w), std::string::npos) << w << " in:\n" << utf8;
}

// A plus sign beside an ideograph is read as one of an ideograph's halves
// (言 and + of 計) only when the two together are no larger than one cell:
// Latin text with plus signs (C++, 1+2) and a plus between two whole
// ideographs keep their readings. Lines rendered in the faces the
// Traditional measures are chosen on, scanned in grey at 200 dpi.
TEST_F(GlyphonLibrary, TraditionalPlusSignsBesideWholeIdeographsKeepTheirReading)
{
    namespace tk = glyphon::testkit;
    const char* const text = "用C++寫的程式，算式1+2等於3，總計+5個，中+文。";
    const std::vector<std::string> words = {"用C++寫", "算式1+2等於3", "總計+5個", "中+文"};
    for (tk::Font font : {tk::Font::DroidSansFallback, tk::Font::HanaMinA}) {
        SCOPED_TRACE(static_cast<int>(font));
        std::string read, utf8;
        ASSERT_TRUE(readRenderedLines(handle_, sandbox, font, text, 11, "plus.bmp", read,
                                      {200, true, tk::Font::LiberationSans}));
        ASSERT_TRUE(readingInUtf8(read, "BIG5", utf8));
        for (const std::string& w : words)
            EXPECT_NE(utf8.find(w), std::string::npos) << w << " in:\n" << utf8;
    }
}

// A Korean syllable whose image the Latin reading of the line takes for one
// letter or digit (어 as q, 로 as 2, 니 as N) is read as the syllable it is
// when it stands alone among syllables and is as large as they are, while
// letters and digits that are Latin text (beside one another, or smaller
// than a syllable, as the 3 of 제3장) keep their reading. Lines rendered in
// the faces the Korean measures are chosen on.
TEST_F(GlyphonLibrary, KoreanSyllablesReadAsLatinLettersAreReadAsSyllables)
{
    namespace tk = glyphon::testkit;
    const struct {
        const char* name;
        tk::Font font;
        const char* text;
        std::vector<std::string> words; // each found in the reading
    } cases[] = {
        {"syllables, sans", tk::Font::NanumBarunGothic,
         "여러 컴퓨터에 설치하려면 완전 자동 설치를 수행할 수 있습니다.\n"
         "어떻게 하나요? 때때로 이상한 버그가 발생합니다. 어느 것이 좋은가요?\n"
         "다른 옵션은 전자메일로 보내는 것입니다. 아닙니다. 일부 여기",
         {"여러", "어떻게", "때때로", "어느", "전자메일로", "아닙니다", "일부", "여기"}},
        {"syllables, rounded", tk::Font::UnGraphic,
         "여러 컴퓨터에 설치하려면 완전 자동 설치를 수행할 수 있습니다.\n"
         "어떻게 하나요? 때때로 이상한 버그가 발생합니다. 어느 것이 좋은가요?",
         {"여러", "어떻게", "때때로", "어느"}},
        {"Latin among syllables, sans", tk::Font::NanumBarunGothic,
         "제3장을 읽고 A4 용지에 PC로 인쇄한다. USB를 꽂고 2024년 5월에\n"
         "Linux 설치를 마쳤다. 버전 12를 받았다.",
         {"USB를", "12를", "설치를", "마쳤다", "받았다"}},
        {"Latin among syllables, rounded", tk::Font::UnGraphic,
         "CD를 넣고 3번 누른다. 버전 12를 받았다. USB를 꽂는다. 1월 2일에 X선 Wi 설정 B형",
         {"X선"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string read, utf8;
        ASSERT_TRUE(readRenderedLines(handle_, sandbox, k.font, k.text, 13, "latin.bmp", read));
        std::set<std::string> found;
        ASSERT_TRUE(koreanWords(read, utf8, found));
        for (const std::string& w : k.words)
            EXPECT_TRUE(found.count(w)) << w << " in:\n" << utf8;
    }
}

// Pages read one after another within one load of the library: a table page
// must leave the kernel's record pools as it found them, or the next page
// builds its lists from records handed out twice and never finishes. The
// reads run in a child, so that a page that does not finish fails the test
// (the child is ended after a generous bound) instead of hanging the run.
TEST_F(GlyphonLibrary, PagesReadInOneLoadAfterATablePageEachFinish)
{
    enum class Page { Plain, Table };
    struct Case {
        const char* name;
        std::vector<Page> pages;
    };
    const Case cases[] = {
        {"the same table page twice", {Page::Table, Page::Table}},
        {"a table page after a plain page", {Page::Plain, Page::Table}},
        {"a plain page after a table page", {Page::Table, Page::Plain}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            void* library = dlopen(GLYPHON_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
            for (Page page : k.pages) {
                if (page == Page::Table) {
                    readTablePage(library, sandbox, {0.0, true});
                } else {
                    ::setenv("SUITE_PREFIX", suite::test::buildDir().c_str(), 1);
                    glyphon::testkit::PageComposer c(300, 1280, 700);
                    c.addText({80, 80, 1200, 620}, glyphon::testkit::Font::LiberationSerif, 12, false, 1, 0, 40);
                    const std::string text = recognisedText(reinterpret_cast<MainEntry>(dlsym(library, "main")),
                                                            sandbox.write("plain.bmp", resulttest::minIsBlackBitmap(c.page().page, 1280)), 3);
                    ::unsetenv("SUITE_PREFIX");
                    EXPECT_GE(text.size(), 100u) << "the plain page reads as text:\n" << text;
                }
            }
            std::fflush(nullptr);
            _exit(testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        pid_t done = 0;
        for (int waited = 0; waited < 1200 && (done = waitpid(child, &status, WNOHANG)) == 0; ++waited)
            usleep(100'000);
        if (done == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "a page never finished";
            continue;
        }
        ASSERT_EQ(done, child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the pages were not read right (the child's messages are above), status " << status;
    }
}

// Photographs hold no text: whatever segmentation took for text lines in
// them, their characters read as rejects and stray signs, and the engine
// gives no character for them (an editor or a "searchable" PDF of a photo
// gets no text). Ten drawn pictures read in two Latin languages; the pass's
// measures were chosen on other seeds (101 to 180) of the same drawing.
TEST_F(GlyphonLibrary, PhotographsGiveNoText)
{
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    for (unsigned seed = 1; seed <= 10; ++seed)
        for (int16_t language : {int16_t{1}, int16_t{3}}) {
            SCOPED_TRACE(testing::Message() << "photograph " << seed << ", language " << language);
            const resulttest::DrawnPhotograph photo(1200, 900, seed);
            const std::string image = sandbox.write("photo" + std::to_string(seed) + ".bmp", photo.bitmap());
            const PageReading r = readPage(entry, image, language);
            EXPECT_TRUE(r.recognised) << "status " << r.status << "\n" << r.printed;
            EXPECT_EQ(r.text.find_first_not_of('\n'), std::string::npos) << "read as text:\n" << r.text;
        }
    ::unsetenv("SUITE_PREFIX");
}

// Text pages in the faces, sizes and wear the accuracy proofs use keep their
// text through the same pass: every block that reads as words stays.
TEST_F(GlyphonLibrary, TextPagesKeepTheirText)
{
    namespace tk = glyphon::testkit;
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    struct Page {
        tk::Font font;
        double points;
        double noise;
        int words;
    };
    // At most this share of a page's characters read wrong (edit distance
    // over the characters placed, spaces aside).
    constexpr double kMostWrong = 0.10;
    const Page pages[] = {
        {tk::Font::LiberationSerif, 12, 0, 60}, {tk::Font::LiberationSerif, 10, 0.002, 80},
        {tk::Font::LiberationSans, 12, 0, 60},  {tk::Font::LiberationSans, 9, 0, 90},
        {tk::Font::DejaVuSerif, 11, 0, 60},     {tk::Font::DejaVuSerif, 14, 0.003, 40},
        {tk::Font::DejaVuSans, 12, 0, 60},      {tk::Font::DejaVuSans, 10, 0.002, 80},
        {tk::Font::LiberationSerif, 16, 0, 12}, {tk::Font::LiberationSans, 11, 0, 4},
    };
    unsigned seed = 20;
    for (const Page& p : pages) {
        ++seed;
        SCOPED_TRACE(testing::Message() << "page of seed " << seed << ", " << p.points << " pt");
        tk::TextOptions options;
        options.font = p.font;
        options.pointSize = p.points;
        options.noise = p.noise;
        options.seed = seed;
        options.width = 1600;
        options.height = 1100;
        const auto page = tk::renderText(tk::sampleParagraph(p.words, seed), options);
        ASSERT_TRUE(page) << "font missing (scripts/deps.sh installs it)";
        std::u32string want;
        for (const tk::GlyphBox& g : page->glyphs)
            want += g.code;
        const std::string image = sandbox.write("text" + std::to_string(seed) + ".bmp",
                                                resulttest::minIsBlackBitmap(page->page, page->page.width));
        const PageReading r = readPage(entry, image, 1);
        ASSERT_TRUE(r.recognised) << "status " << r.status << "\n" << r.printed;
        std::u32string read;
        for (char ch : r.text)
            if (static_cast<unsigned char>(ch) > ' ')
                read += static_cast<char32_t>(static_cast<unsigned char>(ch));
        EXPECT_LE(static_cast<double>(glyphon::testkit::editDistance(want, read)), kMostWrong * want.size())
            << "read:\n" << r.text;
    }
    ::unsetenv("SUITE_PREFIX");
}

// A clean English page of plain words keeps every word as it is printed:
// the dictionary's repairs of worn letters, which run on whole pages too,
// leave a known word alone. (Read with the Danish dictionary, the first of
// the nine languages, "hills" came out "hiIls" and "fill" "fili".)
TEST_F(GlyphonLibrary, CleanWordsAreReadAsPrinted)
{
    namespace tk = glyphon::testkit;
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    constexpr int16_t kEnglish = 3;
    struct Line {
        tk::Font font;
        double points;
        const char* text;
    };
    const Line lines[] = {
        {tk::Font::LiberationSerif, 14, "Rivers carry water from the hills to the sea"},
        {tk::Font::LiberationSerif, 12, "All the small shells will fill the tall bell"},
        {tk::Font::DejaVuSans, 12, "Rivers carry water from the hills to the sea"},
    };
    int n = 0;
    for (const Line& l : lines) {
        SCOPED_TRACE(testing::Message() << l.text << ", " << l.points << " pt");
        tk::TextOptions options;
        options.font = l.font;
        options.pointSize = l.points;
        options.dpi = 300;
        const auto page = tk::renderText(l.text, options);
        ASSERT_TRUE(page) << "font missing (scripts/deps.sh installs it)";
        const std::string image = sandbox.write("clean" + std::to_string(++n) + ".bmp",
                                                resulttest::minIsBlackBitmap(page->page, page->page.width));
        const PageReading r = readPage(entry, image, kEnglish);
        ASSERT_TRUE(r.recognised) << "status " << r.status << "\n" << r.printed;
        std::istringstream words(l.text);
        for (std::string w; words >> w;)
            EXPECT_NE(r.text.find(w), std::string::npos) << w << " in " << r.text;
    }
    ::unsetenv("SUITE_PREFIX");
}

// The text read holds the lines of `want` (their characters, spaces aside),
// each in a line of its own and in their order, each with at most
// `mostWrong` of its characters read wrong.
void expectLinesRead(const std::vector<std::u32string>& want, const std::string& text, double mostWrong)
{
    std::vector<std::u32string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::u32string read;
        for (char ch : line)
            if (static_cast<unsigned char>(ch) > ' ')
                read += static_cast<char32_t>(static_cast<unsigned char>(ch));
        if (!read.empty())
            lines.push_back(read);
    }
    ASSERT_EQ(lines.size(), want.size()) << "read:\n" << text;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_LE(static_cast<double>(glyphon::testkit::editDistance(want[i], lines[i])), mostWrong * want[i].size())
            << "line " << i + 1 << " read:\n" << text;
}

// Reads the page at path (English) and counts the glyphs read as
// themselves at their places: a character read whose centre lies on a glyph
// of its own code; glyphs counts the glyphs but spaces.
void countPlaced(MainEntry entry, const std::string& path, const std::vector<glyphon::testkit::GlyphBox>& want,
                 size_t& placed, size_t& glyphs)
{
    constexpr int16_t kEnglish = 3;
    OpenReading read = openReading(entry, path, kEnglish);
    const RESULTINFOREC& head = read.head;
    const int recognised = read.recognised, gotResult = read.gotResult;
    placed = 0;
    if (gotResult == 0 && head.kPageList && head.kPageList->kTextInfo)
        for (const TEXTBLOCKREC* b = head.kPageList->kTextInfo->kBlockList; b; b = b->kNextBlock)
            for (const TEXTLINEREC* l = b->kLineList; l; l = l->kNextLine)
                for (const TEXTCHARREC* c = l->kCharList; c; c = c->kNextChar) {
                    if (c->kCodeLength != 1 || c->kCode[0] <= ' ')
                        continue;
                    const int x = (c->kRect.left + c->kRect.right) / 2, y = (c->kRect.top + c->kRect.bottom) / 2;
                    for (const glyphon::testkit::GlyphBox& g : want)
                        if (x >= g.left && x <= g.right && y >= g.top && y <= g.bottom &&
                            g.code == static_cast<char32_t>(c->kCode[0]))
                            ++placed;
                }
    closeReading(entry, read);
    ASSERT_EQ(recognised, 0);
    ASSERT_EQ(gotResult, 0);
    glyphs = 0;
    for (const glyphon::testkit::GlyphBox& g : want)
        glyphs += g.code != U' ';
}

// A one-bit page as a 24-bit grey scan at dpi: softened by a Gaussian of
// sigma pixels, ink 20 on paper 240, with Gaussian noise of noiseLevels grey
// levels' spread.
std::string softGreyBitmap(const glyphon::testkit::BitPage& page, int dpi, double sigma, int noiseLevels,
                           unsigned seed)
{
    const int w = page.width, h = page.height;
    constexpr int kRadius = 2;
    double weights[2 * kRadius + 1];
    double sum = 0;
    for (int i = -kRadius; i <= kRadius; ++i)
        sum += weights[i + kRadius] = std::exp(-i * i / (2 * sigma * sigma));
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, noiseLevels / 2.0);
    const uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) / 4 * 4;
    std::string bmp = resulttest::bitmapHeader(w, h, 24, 0);
    setBitmapResolution(bmp, dpi);
    for (int y = h - 1; y >= 0; --y) {
        std::string row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            double covered = 0;
            for (int dy = -kRadius; dy <= kRadius; ++dy)
                for (int dx = -kRadius; dx <= kRadius; ++dx)
                    covered += weights[dx + kRadius] * weights[dy + kRadius] * page.get(x + dx, y + dy);
            const double grey = 240.0 - 220.0 * covered / (sum * sum) + noise(rng);
            const char v = static_cast<char>(std::clamp(static_cast<int>(std::lround(grey)), 0, 255));
            row[static_cast<size_t>(x) * 3] = row[static_cast<size_t>(x) * 3 + 1] = row[static_cast<size_t>(x) * 3 + 2] = v;
        }
        bmp += row;
    }
    return bmp;
}

// The sample paragraph in Liberation Serif on a strip of page that keeps its
// size in inches whatever the resolution.
std::optional<glyphon::testkit::TextPage> serifSamplePage(int dpi, int pointSize)
{
    namespace tk = glyphon::testkit;
    tk::TextOptions options;
    options.font = tk::Font::LiberationSerif;
    options.pointSize = pointSize;
    options.dpi = dpi;
    options.width = 1600 * dpi / 300;
    options.height = 600 * dpi / 300;
    options.margin = 60 * dpi / 300;
    return tk::renderText(tk::sampleParagraph(120, 23), options);
}

// A page scanned at 400 or 600 dpi is read at the recognisers' resolution
// and its characters come back where they lie on the page: nearly every
// character read sits on the glyph it was read from, in the scan's own
// pixels.
TEST_F(GlyphonLibrary, FineScansGiveCharactersAtTheirPlacesOnThePage)
{
    namespace tk = glyphon::testkit;
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    // At least this share of the glyphs is read as itself at its place.
    constexpr double kLeastPlaced = 0.9;
    for (int dpi : {400, 600}) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        const auto text = serifSamplePage(dpi, 10);
        ASSERT_TRUE(text) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
        std::string bmp = resulttest::minIsBlackBitmap(text->page, text->page.width);
        setBitmapResolution(bmp, dpi);
        size_t placed = 0, glyphs = 0;
        ASSERT_NO_FATAL_FAILURE(countPlaced(entry, sandbox.write("fine.bmp", bmp), text->glyphs, placed, glyphs));
        EXPECT_GE(static_cast<double>(placed), kLeastPlaced * static_cast<double>(glyphs))
            << placed << " of " << glyphs << " glyphs read at their places";
    }
    ::unsetenv("SUITE_PREFIX");
}

// A grey or colour page scanned at 150 or 200 dpi is read from its grey
// enlarged to the recognisers' resolution, and its characters come back
// where they lie on the page, in the scan's own pixels.
TEST_F(GlyphonLibrary, CoarseGreyScansGiveCharactersAtTheirPlacesOnThePage)
{
    namespace tk = glyphon::testkit;
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    // At least this share of the glyphs is read as itself at its place.
    constexpr double kLeastPlaced = 0.9;
    constexpr double kBlurSigma = 0.6;
    constexpr int kNoiseLevels = 8;
    for (int dpi : {150, 200}) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        const auto text = serifSamplePage(dpi, 11);
        ASSERT_TRUE(text) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
        const std::string bmp = softGreyBitmap(text->page, dpi, kBlurSigma, kNoiseLevels, 7);
        size_t placed = 0, glyphs = 0;
        ASSERT_NO_FATAL_FAILURE(countPlaced(entry, sandbox.write("coarse.bmp", bmp), text->glyphs, placed, glyphs));
        EXPECT_GE(static_cast<double>(placed), kLeastPlaced * static_cast<double>(glyphs))
            << placed << " of " << glyphs << " glyphs read at their places";
    }
    ::unsetenv("SUITE_PREFIX");
}

// Two lines of 10 pt serif text scanned in grey at 200 dpi, tilted 0.8
// degrees, softened (Gaussian, sigma 0.6 px) and with light noise: both lines
// read in their order, each line's words in its own line and nearly all of
// its letters right (with the window's mean taken for the paper level the
// arches of the n's and h's broke at this size and a third of the letters
// read wrong).
TEST_F(GlyphonLibrary, TwoTiltedNoisyLinesReadInOrder)
{
    namespace tk = glyphon::testkit;
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    constexpr int kDpi = 200;
    constexpr double kTiltDegrees = 0.8, kBlurSigma = 0.6;
    constexpr int kNoiseLevels = 12;  // grey levels of the noise's spread
    // At most this share of each line's characters read wrong, spaces aside:
    // a word taken into the other line costs twice its length.
    constexpr double kMostWrong = 0.05;
    tk::TextOptions options;
    options.font = tk::Font::DejaVuSerif;
    options.pointSize = 10;
    options.dpi = kDpi;
    options.width = 1654;  // A4 across at 200 dpi
    options.height = 150;  // room for two lines
    options.margin = 40;
    options.lineSpacing = 1.2;
    const auto text = tk::renderText(tk::sampleParagraph(60, 17), options);
    ASSERT_TRUE(text) << "DejaVu Serif is not installed (scripts/deps.sh installs it)";
    ASSERT_EQ(text->lines, 2);
    std::vector<std::u32string> want(2);
    for (const tk::GlyphBox& g : text->glyphs)
        want[static_cast<size_t>(g.line)] += g.code;
    const std::string bmp = softGreyBitmap(tk::rotatePage(text->page, kTiltDegrees), kDpi, kBlurSigma, kNoiseLevels, 5);
    constexpr int16_t kEnglish = 3;
    const PageReading r = readPage(entry, sandbox.write("two-lines.bmp", bmp), kEnglish);
    ASSERT_TRUE(r.recognised) << "status " << r.status << "\n" << r.printed;
    expectLinesRead(want, r.text, kMostWrong);
    ::unsetenv("SUITE_PREFIX");
}

// Short paragraphs of two and three lines across an A4 page, tilted by two
// to three degrees and read as they lie (no deskew first): each line reads
// in its own line and order. Too few words for a sure measure of their skew,
// they were cut into level rows that took the end of each line into the
// next, and their words and letters came out interleaved.
TEST_F(GlyphonLibrary, ShortTiltedParagraphsReadLineByLine)
{
    namespace tk = glyphon::testkit;
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    constexpr int16_t kEnglish = 3;
    // At most this share of each line's characters read wrong, spaces aside.
    constexpr double kMostWrong = 0.05;
    constexpr int kMargin = 120;  // room for the tilted lines' ends
    struct Paragraph {
        tk::Font font;
        double points;
        int lines;
        double tilt;
    };
    const Paragraph paragraphs[] = {
        {tk::Font::DejaVuSans, 10, 2, 2.0},  {tk::Font::DejaVuSans, 10, 3, -2.5},
        {tk::Font::LiberationSans, 11, 2, -3.0}, {tk::Font::LiberationSans, 11, 3, 2.5},
    };
    unsigned seed = 40;
    for (const Paragraph& p : paragraphs) {
        ++seed;
        SCOPED_TRACE(testing::Message() << p.lines << " lines of " << p.points << " pt tilted " << p.tilt);
        tk::TextOptions options;
        options.font = p.font;
        options.pointSize = p.points;
        options.width = 2480;
        options.margin = kMargin;
        options.lineSpacing = 1.2;
        const int pitch = static_cast<int>(std::lround(p.points / 72.0 * options.dpi * options.lineSpacing));
        options.height = 2 * kMargin + p.lines * pitch + pitch / 2;
        const auto text = tk::renderText(tk::sampleParagraph(120, seed), options);
        ASSERT_TRUE(text) << "font missing (scripts/deps.sh installs it)";
        ASSERT_EQ(text->lines, p.lines);
        std::vector<std::u32string> want(static_cast<size_t>(p.lines));
        for (const tk::GlyphBox& g : text->glyphs)
            want[static_cast<size_t>(g.line)] += g.code;
        const tk::BitPage tilted = tk::rotatePage(text->page, p.tilt);
        const std::string image = sandbox.write("paragraph" + std::to_string(seed) + ".bmp",
                                                resulttest::minIsBlackBitmap(tilted, tilted.width));
        const PageReading r = readPage(entry, image, kEnglish);
        ASSERT_TRUE(r.recognised) << "status " << r.status << "\n" << r.printed;
        expectLinesRead(want, r.text, kMostWrong);
    }
    ::unsetenv("SUITE_PREFIX");
}

// What a reading of a tilted scan says and where: its text a line per line,
// and how many of its characters stand on their glyphs on the scan.
struct PlacedReading {
    int recognised = -1, gotResult = -1;
    std::string text;
    uint32_t width = 0, height = 0;  // the page the records give
    size_t placed = 0, characters = 0;  // characters, and those on a glyph
    // Lines whose rectangle leaves its block's, or a character's box its line's.
    size_t strays = 0;
};

// The page at `image` read in English. A character stands on a glyph when
// its middle across the line lies on the glyph and the glyph's middle down
// inside the line's rectangle, whatever it was read as: on a tilted scan
// each line's characters share one band (the line's own height where the
// line stands), so only the line's rectangle holds them all down the page.
PlacedReading readPlaced(MainEntry entry, const std::string& image, const std::vector<glyphon::testkit::GlyphBox>& glyphs)
{
    constexpr int16_t kEnglish = 3;
    OpenReading read = openReading(entry, image, kEnglish);
    PlacedReading r;
    r.recognised = read.recognised;
    r.gotResult = read.gotResult;
    auto holds = [](const RESULTRECT& outer, const RESULTRECT& inner) {
        return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
               inner.bottom <= outer.bottom;
    };
    if (read.gotResult == 0 && read.head.kPageList && read.head.kPageList->kTextInfo) {
        r.width = read.head.kPageList->kImageWidth;
        r.height = read.head.kPageList->kImageHeight;
        for (const TEXTBLOCKREC* b = read.head.kPageList->kTextInfo->kBlockList; b; b = b->kNextBlock)
            for (const TEXTLINEREC* l = b->kLineList; l; l = l->kNextLine) {
                r.strays += !holds(b->kRect, l->kRect);
                for (const TEXTCHARREC* c = l->kCharList; c; c = c->kNextChar) {
                    r.text.append(reinterpret_cast<const char*>(c->kCode), c->kCodeLength);
                    if (c->kCodeLength != 1 || c->kCode[0] <= ' ')
                        continue;
                    ++r.characters;
                    r.strays += c->kRect.left < l->kRect.left || c->kRect.right > l->kRect.right;
                    const int across = (c->kRect.left + c->kRect.right) / 2;
                    r.placed += std::any_of(glyphs.begin(), glyphs.end(), [&](const glyphon::testkit::GlyphBox& g) {
                        const int x = (g.left + g.right) / 2, y = (g.top + g.bottom) / 2;
                        return g.code != U' ' && l->kRect.top <= y && y <= l->kRect.bottom && g.left <= across &&
                               across <= g.right && x >= l->kRect.left && x <= l->kRect.right;
                    });
                }
                r.text += '\n';
            }
    }
    closeReading(entry, read);
    return r;
}

// A worn page scanned tilted and read as it lies is read from its image
// turned level, as the deskew entry turns it: it reads as its twin put
// through that entry first, and what it reads comes back on the scan, nearly
// every character on its own glyph, each line inside its block and each
// character inside its line. Read as it lay, such a page read its thin
// strokes worse than its levelled twin. One-bit worn office scans and a
// blurred grey one, tilted from half a degree to five, and a clean one-bit
// page, which is read as it lies, its characters on their glyphs all the
// same; in a face no database reads.
TEST_F(GlyphonLibrary, ATiltedScanReadsAsItsDeskewedTwinWithItsCharactersOnTheirGlyphs)
{
    namespace tk = glyphon::testkit;
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    auto deskew = reinterpret_cast<DeskewEntry>(dlsym(handle_, "deskewImage"));
    ASSERT_NE(deskew, nullptr) << dlerror();
    constexpr int kDpi = 300;
    constexpr int kTiffSavedType = 1;
    constexpr int16_t kEnglish = 3, kFinish = 3;
    // At least this share of the characters read stands on a glyph.
    constexpr double kLeastPlaced = 0.95;
    enum class Scan { worn, wornGrey, clean };
    struct Tilt {
        double degrees;
        Scan scan;
    };
    const Tilt tilts[] = {{0.5, Scan::worn},     {-1.0, Scan::worn}, {3.0, Scan::worn},
                          {-4.0, Scan::worn},    {5.0, Scan::wornGrey}, {-3.0, Scan::clean}};
    int page = 0;
    for (const Tilt& t : tilts) {
        SCOPED_TRACE(testing::Message() << "tilted " << t.degrees << ", scan " << static_cast<int>(t.scan));
        tk::TextOptions o;
        o.font = tk::Font::LiberationSerif;
        o.pointSize = 10;
        o.dpi = kDpi;
        o.width = 1700;
        o.height = 700;
        o.margin = 150;
        auto text = tk::renderText(tk::sampleParagraph(60, 50 + page), o);
        ASSERT_TRUE(text) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
        if (t.scan != Scan::clean)
            tk::wearAsOfficeScan(text->page, 60 + page);
        const tk::BitPage tilted = tk::rotatePage(text->page, t.degrees);
        std::vector<tk::GlyphBox> glyphs;
        for (const tk::GlyphBox& g : text->glyphs)
            glyphs.push_back(tk::rotateBox(g, text->page.width, text->page.height, t.degrees));
        const std::string bmp = t.scan == Scan::wornGrey ? softGreyBitmap(tilted, kDpi, 0.7, 4, 3)
                                                         : resulttest::minIsBlackBitmap(tilted, tilted.width);
        const std::string name = "tilted" + std::to_string(page++);
        const PlacedReading asScanned = readPlaced(entry, sandbox.write(name + ".bmp", bmp), glyphs);
        // The deskew entry refuses to run while a recognition is open.
        int16_t finished = 0;
        entry(kFinish, nullptr, &finished);
        ASSERT_EQ(asScanned.recognised, 0);
        ASSERT_EQ(asScanned.gotResult, 0);
        EXPECT_EQ(asScanned.width, static_cast<uint32_t>(tilted.width)) << "the scan's own size";
        EXPECT_EQ(asScanned.height, static_cast<uint32_t>(tilted.height));
        EXPECT_GT(asScanned.characters, 100u) << asScanned.text;
        EXPECT_GE(static_cast<double>(asScanned.placed), kLeastPlaced * static_cast<double>(asScanned.characters))
            << asScanned.placed << " of " << asScanned.characters << " characters on a glyph";
        EXPECT_EQ(asScanned.strays, 0u);
        if (t.scan == Scan::clean)
            continue;

        FSRef source{}, levelled{};
        std::snprintf(source.path, sizeof source.path, "%s", sandbox.write(name + "-twin.bmp", bmp).c_str());
        testing::internal::CaptureStdout();
        const int deskewed = deskew(source, &levelled, kEnglish, kTiffSavedType);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(deskewed, 0);
        const PlacedReading twin = readPlaced(entry, levelled.path, {});
        entry(kFinish, nullptr, &finished);
        ASSERT_EQ(twin.recognised, 0);
        EXPECT_EQ(asScanned.text, twin.text);
    }
    ::unsetenv("SUITE_PREFIX");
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

// The characters of a page's reading, spaces and line ends aside.
std::u32string inkedCharacters(const std::string& text)
{
    std::u32string read;
    for (char ch : text)
        if (static_cast<unsigned char>(ch) > ' ')
            read += static_cast<char32_t>(static_cast<unsigned char>(ch));
    return read;
}

// A worn office scan tilted on the scanner's glass and straightened by
// deskewImage reads nearly as well as the page lying straight: set in small
// serif type, worn like a photocopy (thin strokes broken, close letters
// touching) and rough at its edges, in one bit or made grey as a scanner's
// grey mode makes it. The grey page, interpolated as grey, was no longer
// read as the one-bit page it was made from, and the binarizer joined and
// cut its letters: it misread a hundred characters more than the upright
// page (213 against 113), where the one-bit pages turned misread 35 to 43
// more. The turn's cost is counted in characters of the page, not as a
// multiple of the upright page's errors, so that a better reading of the
// upright page does not tighten the bound on the turned ones.
TEST_F(GlyphonLibrary, WornTiltedScanStraightenedReadsAsTheUprightScan)
{
    namespace tk = glyphon::testkit;
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    auto deskew = reinterpret_cast<DeskewEntry>(dlsym(handle_, "deskewImage"));
    ASSERT_NE(deskew, nullptr) << dlerror();
    constexpr int16_t kEnglish = 3;
    constexpr int kTiffSavedType = 1;
    constexpr unsigned kSeed = 102;
    // A straightened page misreads at most this share of the page's
    // characters more than the upright page misreads.
    constexpr double kMostExtraErrorsShare = 0.05;
    tk::TextOptions options;
    options.font = tk::Font::P052;
    options.pointSize = 10;
    options.width = 2000;
    options.height = 1500;
    const auto page = tk::renderText(tk::sampleParagraph(300, kSeed), options);
    ASSERT_TRUE(page) << "font missing (scripts/deps.sh installs it)";
    tk::BitPage worn = page->page;
    tk::wearAsOfficeScan(worn, kSeed);
    std::u32string want;
    for (const tk::GlyphBox& g : page->glyphs)
        want += g.code;
    struct Tilt {
        const char* name;
        double degrees;
        bool grey;
    };
    const Tilt tilts[] = {{"one bit, +3", 3, false}, {"one bit, -4", -4, false}, {"grey, +5", 5, true}};
    // Straightened first: the service refuses to run beside an open reading.
    std::vector<std::string> straightened;
    for (const Tilt& t : tilts) {
        const tk::BitPage tilted = tk::rotatePage(worn, t.degrees);
        const std::string source = sandbox.write(
            "tilted" + std::to_string(straightened.size()) + ".bmp",
            t.grey ? resulttest::greyBitmap(tk::blurredGrey(tilted, kScanBlur), tilted.width, tilted.height,
                                            resulttest::kDefaultDpi, 0, 255)
                   : resulttest::minIsBlackBitmap(tilted, tilted.width));
        FSRef ref{};
        std::snprintf(ref.path, sizeof ref.path, "%s", source.c_str());
        FSRef result{};
        testing::internal::CaptureStdout();
        EXPECT_EQ(deskew(ref, &result, kEnglish, kTiffSavedType), 0) << t.name;
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(fs::is_regular_file(result.path)) << t.name;
        straightened.emplace_back(result.path);
    }
    auto errorsOf = [&](const std::string& image) {
        const PageReading r = readPage(entry, image, kEnglish);
        EXPECT_TRUE(r.recognised) << "status " << r.status << "\n" << r.printed;
        return glyphon::testkit::editDistance(want, inkedCharacters(r.text));
    };
    const size_t upright = errorsOf(sandbox.write("upright.bmp", resulttest::minIsBlackBitmap(worn, worn.width)));
    for (size_t i = 0; i < straightened.size(); ++i)
        EXPECT_LE(static_cast<double>(errorsOf(straightened[i])),
                  static_cast<double>(upright) + kMostExtraErrorsShare * static_cast<double>(want.size()))
            << tilts[i].name << ", " << upright << " misread upright of " << want.size();
    ::unsetenv("SUITE_PREFIX");
}

// A worn one-bit office scan saved finer with its grey kept (each of its
// pixels a square of the finer page's, softened as a scanner's grey mode
// softens it) reads as the scan itself, its characters on their glyphs at
// the finer page's size: the engine reads such a page reduced to the scan's
// resolution, and when that reading comes back in pieces it is read again
// from that reduced page blurred and darkened, as the scan's own would be.
// Not read again (or read again blurred at the fine page's own scale, where
// the stubs of the hairlines the wear cut lie too far apart to meet), such a
// page read twice as many characters wrong as its scan.
TEST_F(GlyphonLibrary, AWornScanSavedFinerInGreyReadsAsTheScanItself)
{
    namespace tk = glyphon::testkit;
    MainEntry entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(startReading(entry));
    constexpr int kDpi = 300;
    constexpr int16_t kFinish = 3;
    // The grey's softening, in pixels of the scan.
    constexpr double kScanPixelsBlur = 0.5;
    // At least this share of the characters read stands on a glyph.
    constexpr double kLeastPlaced = 0.95;
    // The finer page misreads at most this share of the characters more
    // than the scan does.
    constexpr double kMostExtraErrorsShare = 0.01;
    tk::TextOptions o;
    o.font = tk::Font::LiberationSerif;
    o.pointSize = 9;
    o.dpi = kDpi;
    o.width = 1700;
    o.height = 800;
    o.margin = 150;
    auto text = tk::renderText(tk::sampleParagraph(70, 71), o);
    ASSERT_TRUE(text) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
    tk::wearAsOfficeScan(text->page, 71);
    std::u32string want;
    for (const tk::GlyphBox& g : text->glyphs)
        want += g.code;
    int16_t finished = 0;
    const PlacedReading scan = readPlaced(
        entry, sandbox.write("scan.bmp", resulttest::minIsBlackBitmap(text->page, text->page.width)), text->glyphs);
    entry(kFinish, nullptr, &finished);
    ASSERT_EQ(scan.recognised, 0);
    const size_t scanErrors = glyphon::testkit::editDistance(want, inkedCharacters(scan.text));
    {
        // Saved at 600 dpi.
        constexpr int factor = 2;
        tk::BitPage fine(text->page.width * factor, text->page.height * factor);
        for (int y = 0; y < fine.height; ++y)
            for (int x = 0; x < fine.width; ++x)
                if (text->page.get(x / factor, y / factor))
                    fine.set(x, y);
        std::vector<tk::GlyphBox> glyphs = text->glyphs;
        for (tk::GlyphBox& g : glyphs) {
            g.left *= factor;
            g.top *= factor;
            g.right = g.right * factor + factor - 1;
            g.bottom = g.bottom * factor + factor - 1;
        }
        const std::string bmp = resulttest::greyBitmap(tk::blurredGrey(fine, kScanPixelsBlur * factor), fine.width,
                                                       fine.height, kDpi * factor, 0, 255);
        const PlacedReading read =
            readPlaced(entry, sandbox.write("fine" + std::to_string(factor) + ".bmp", bmp), glyphs);
        entry(kFinish, nullptr, &finished);
        ASSERT_EQ(read.recognised, 0);
        EXPECT_EQ(read.width, static_cast<uint32_t>(fine.width)) << "the finer page's own size";
        EXPECT_EQ(read.height, static_cast<uint32_t>(fine.height));
        const size_t errors = glyphon::testkit::editDistance(want, inkedCharacters(read.text));
        EXPECT_LE(static_cast<double>(errors),
                  static_cast<double>(scanErrors) + kMostExtraErrorsShare * static_cast<double>(want.size()))
            << errors << " characters misread against the scan's " << scanErrors << " of " << want.size() << "\n"
            << read.text;
        EXPECT_GT(read.characters, 100u) << read.text;
        EXPECT_GE(static_cast<double>(read.placed), kLeastPlaced * static_cast<double>(read.characters))
            << read.placed << " of " << read.characters << " characters on a glyph";
        EXPECT_EQ(read.strays, 0u);
    }
    ::unsetenv("SUITE_PREFIX");
}
