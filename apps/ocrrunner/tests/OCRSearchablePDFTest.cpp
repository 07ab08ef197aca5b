// Searchable pages written from result records laid out as the engine lays
// them out: one page, blocks of lines of characters, pictures in a list.
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/OCRQXController.h"
#include "libs/glyphon/api/ResultFile.h"
#include "libs/glyphon/api/ResultRecords.h"
#include "platform/events/Events.h"
#include "platform/pdf/PDFEdit.h"
#include "platform/imageio/ImageIO.h"
#include "apps/ocrrunner/tests/ResultRecordsFixture.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <regex>

using ocrrunner::test::Records;
using suite::test::runProgram;

namespace {

// Runs OCRQXController on hand-built result records and checks the PDFs it writes with
// command-line PDF tools. Some tests hand the records straight to saveOneFileToPDF. The merge and
// save-as tests store them as a ".result" file beside the scan, where the records engine picks
// them up, and catch the controller's answer through sendAnswer. The fixture supplies the scan
// image, the words read back from a PDF, and a log sink that fills the logged list.
class OCRSearchablePDFTest : public suite::test::SandboxTest {
 protected:
  std::string image(int w, int h) {
    suite::imageio::Bitmap b{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xffe0e0e0u)};
    // The path is the same at each call, so a new image replaces the last one within a test.
    const std::string path = sandbox.path("scan.png");
    EXPECT_TRUE(suite::imageio::writeImage(path, b));
    return path;
  }
  // Takes the text of each word element that pdftotext prints with -bbox and joins them with
  // single spaces. A PDF without a text layer gives an empty string.
  std::string words(const std::string& pdfPath) {
    const auto r = runProgram("/usr/bin/pdftotext", {"-bbox", pdfPath, "-"});
    std::string out;
    static const std::regex word(R"re(<word [^>]*>([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), word); it != std::sregex_iterator(); ++it)
      out += (out.empty() ? "" : " ") + (*it)[1].str();
    return out;
  }
  std::string installedEngine() { return ocrrunner::test::installedRecordsEngine(sandbox); }
  std::vector<std::string> logged;
  void SetUp() override {
    SandboxTest::SetUp();
    ocrrunner::setOCRLogSink([this](std::string_view l) { logged.emplace_back(l); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it has to go before the fixture does; a later
    // log line would otherwise write into a destroyed list.
    ocrrunner::setOCRLogSink({});
    SandboxTest::TearDown();
  }
};

TEST_F(OCRSearchablePDFTest, CodesAreDecodedInTheLanguagesEncoding) {
  struct Case {
    int language;
    // Words, then characters, then the bytes of one character's code. Latin codes take one byte;
    // {0xd6, 0xd0} is a single two-byte character.
    std::vector<std::vector<std::vector<std::uint8_t>>> words;
    std::string expected;
    std::string face;  // the embedded face's PostScript name
  };
  const Case cases[] = {
      // Latin codes are Windows-1252: é, ö, å.
      {3, {{{'C'}, {'a'}, {'f'}, {0xe9}}, {{'s'}, {0xf6}, {'k'}}, {{0xe5}, {'r'}}}, "Café sök år", "DejaVuSans"},
      {10, {{{0x93, 0xfa}, {0x96, 0x7b}}}, "日本", "IPAGothic"},              // Shift-JIS
      {11, {{{0xa4, 0xa4}, {0xa4, 0xe5}}}, "中文", "WenQuanYiZenHei"},        // Big5
      {12, {{{0xd6, 0xd0}, {0xce, 0xc4}}}, "中文", "WenQuanYiZenHei"},        // GB 2312
      {13, {{{0xc7, 0xd1}, {0xb1, 0xdb}}}, "한글", "NanumGothic"},            // EUC-KR
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    OCRQXController controller;
    // The records carry bare codes without their encoding. The controller goes by currentLanguage,
    // so it has to be set before the page is saved.
    controller.currentLanguage = static_cast<std::int16_t>(c.language);
    controller.andOrUnder = 2;
    Records records(600, 200);
    int left = 20;
    for (const auto& w : c.words) {
      records.word(w, left, 30, 20, 30);
      // Opens a gap before the next word, so that pdftotext reports separate words rather than one
      // run of characters.
      left += 30;
    }
    const std::string out = sandbox.path("page-" + std::to_string(c.language) + ".pdf");
    ASSERT_TRUE(controller.saveOneFileToPDF(image(600, 200), out, records.head));
    EXPECT_EQ(words(out), c.expected);
    EXPECT_EQ(runProgram("/usr/bin/qpdf", {"--check", out}).exitCode, 0);
    // The face is embedded as a subset, with the map back to the text.
    const std::string fonts = runProgram("/usr/bin/pdffonts", {out}).out;
    // The name carries the PDF subset tag, six capitals and a plus sign, as in ABCDEF+DejaVuSans.
    // The three yes columns of pdffonts mean embedded, subset and Unicode map, in that order.
    EXPECT_TRUE(std::regex_search(fonts, std::regex("[A-Z]{6}\\+" + c.face + " +CID TrueType +Identity-H +yes +yes +yes")))
        << fonts;
    // The same page and fonts give the same bytes.
    const std::string again = sandbox.path("again-" + std::to_string(c.language) + ".pdf");
    ASSERT_TRUE(controller.saveOneFileToPDF(image(600, 200), again, records.head));
    // A time stamp or a random identifier in the output would break this equality.
    EXPECT_EQ(suite::test::readAll(again), suite::test::readAll(out));
  }
}

// A photo the engine finds no text on: whatever the mode asked for, the page
// is the picture once, whole, and no text layer nor a font for one.
TEST_F(OCRSearchablePDFTest, APageWithoutTextIsItsPictureAlone) {
  struct Case {
    int mode;
    bool pictureRecord;  // the engine reported the photo as a picture block
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{1, true}, Case{2, false}, Case{2, true}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.pictureRecord ? " with a picture record" : ""));
    OCRQXController controller;
    controller.currentLanguage = 3;
    controller.andOrUnder = static_cast<std::int16_t>(c.mode);
    Records records(300, 100);
    if (c.pictureRecord) {
      // The block covers only part of the 300 by 100 page. A page built from the block instead of
      // the scan would list a smaller image, or a second one, and fail the checks below.
      records.picture.kRect = {10, 20, 60, 120};
      records.pictures.kImageCount = 1;
      records.pictures.kImageList = &records.picture;
    }
    const std::string out = sandbox.path("photo-" + std::to_string(c.mode) + (c.pictureRecord ? "p" : "") + ".pdf");
    ASSERT_TRUE(controller.saveOneFileToPDF(image(300, 100), out, records.head));
    // pdftotext ends each page with a form feed, so a lone one means exactly one page with no text
    // on it.
    EXPECT_EQ(runProgram("/usr/bin/pdftotext", {out, "-"}).out, "\f");
    const std::string images = runProgram("/usr/bin/pdfimages", {"-list", out}).out;
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 3) << images;  // two heading lines, one image
    EXPECT_NE(images.find(" 300   100 "), std::string::npos) << images;        // the whole picture
    const std::string fonts = runProgram("/usr/bin/pdffonts", {out}).out;
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 2) << fonts;     // the heading alone
  }
}

TEST_F(OCRSearchablePDFTest, DamagedRecordsWriteWhatIsSound) {
  OCRQXController controller;
  controller.currentLanguage = 3;
  Records records(300, 100);
  int left = 10;
  // The bad codes are one of three bytes, one of none, and 0x81, which Windows-1252 leaves
  // unassigned. The two good letters come first and must survive them.
  records.word({{'o'}, {'k'}, {'a', 'b', 'c'}, {}, {0x81}}, left, 10, 10, 20);  // three codes that do not decode
  // Index 4 is the last of the five characters. A walk that trusts the links alone would go round
  // for ever, and a second round would show up as more than one "ok".
  records.chars[4].kNextChar = &records.chars[0];                             // and back to the start
  records.picture.kNextImage = &records.picture;                              // a picture list pointing at itself
  records.pictures.kImageCount = 1;
  records.pictures.kImageList = &records.picture;
  const std::string out = sandbox.path("damaged.pdf");
  ASSERT_TRUE(controller.saveOneFileToPDF(image(300, 100), out, records.head));
  EXPECT_EQ(words(out), "ok");
  EXPECT_FALSE(logged.empty());

  // No records at all: the image alone; no image: nothing written, logged.
  RESULTINFOREC none{};
  ASSERT_TRUE(controller.saveOneFileToPDF(image(300, 100), sandbox.path("plain.pdf"), none));
  EXPECT_EQ(words(sandbox.path("plain.pdf")), "");
  const std::string bad = sandbox.write("bad.png", "not an image");
  // Emptied so that the check below sees only what the failing call logs, not messages from the
  // damaged records above.
  logged.clear();
  EXPECT_FALSE(controller.saveOneFileToPDF(bad, sandbox.path("none.pdf"), none));
  EXPECT_FALSE(logged.empty());
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("none.pdf")));
}

TEST_F(OCRSearchablePDFTest, MergeHandsOnCopiesOfWhatWasMadeInOrder) {
  struct Case {
    std::string engine;
    std::vector<std::string> expectedCopies;
  };
  // Without an engine the scan yields no copy here, while the PDF that needs no recognition is
  // still handed on.
  const Case cases[] = {{installedEngine(), {"merged/tempPDFPath.pdf", "merged/other.pdf"}},
                        {"/nonexistent/libglyphon.so", {"merged/other.pdf"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    std::filesystem::remove_all(sandbox.path("merged"));
    std::filesystem::create_directories(sandbox.path("merged"));
    std::filesystem::create_directories(sandbox.path("in"));
    OCRQXController controller;
    controller.engine.setPath(c.engine);
    controller.workDirPath = sandbox.path("work");
    std::vector<std::string> answered;
    std::string code;
    controller.sendAnswer = [&](const suite::events::AppleEvent& event) {
      code = suite::events::fourCCString(event.eventClass);
      // An answer without a direct object is recorded as an empty string, so the count of answers
      // still holds.
      answered.push_back(event.directObject() ? event.directObject()->describe() : "");
      return OSErr(noErr);
    };
    // The scan and the records the engine gives for it.
    const std::string scan = image(300, 100);
    Records records(300, 100);
    int left = 10;
    records.word({{'C'}, {'a'}, {'f'}, {0xe9}}, left, 10, 12, 20);
    FSSpec file{};
    // The records engine looks for its result under the scan's full name plus ".result", here
    // scan.png.result. The path goes into a fixed-size field, and snprintf keeps it within that
    // size and terminated.
    std::snprintf(file.path, sizeof file.path, "%s", (scan + ".result").c_str());
    ASSERT_EQ(qxWriteResultInfoToFile(&file, &records.head), 1);
    // A PDF passed as it is.
    suite::pdf::SearchablePage other;
    other.image = {4, 4, std::vector<std::uint32_t>(16, 0xff000000u)};
    ASSERT_TRUE(suite::pdf::writeSearchablePage(sandbox.path("in/other.pdf"), other));

    suite::events::Descriptor items = suite::events::Descriptor::list();
    // The list has no keys, so the order of the items is the request's layout: the destination
    // folder is fifth and the inputs come last. The third input, a relative path, appears in
    // neither case's expected copies.
    items.append(suite::events::Descriptor::int32(0))
        .append(suite::events::Descriptor::int32(0))
        .append(suite::events::Descriptor::int32(0))
        .append(suite::events::Descriptor::int32(2))
        .append(suite::events::Descriptor::text(sandbox.path("merged")))
        .append(suite::events::Descriptor::boolean(true))
        .append(suite::events::textList({scan, sandbox.path("in/other.pdf"), "relative.png"}));
    controller.processFileForDsMergeToPDF(items);

    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(code, "OMER");
    for (const std::string& copy : c.expectedCopies) {
      EXPECT_NE(answered[0].find(sandbox.path(copy)), std::string::npos) << answered[0];
      EXPECT_TRUE(std::filesystem::exists(sandbox.path(copy)));
    }
    if (c.expectedCopies.size() == 2) {
      // The scan comes before other.pdf in the request, and the answer must keep that order
      // although only the scan had to be converted.
      EXPECT_LT(answered[0].find("tempPDFPath.pdf"), answered[0].find("other.pdf"));
      EXPECT_EQ(words(sandbox.path(c.expectedCopies[0])), "Café");
    } else {
      EXPECT_EQ(answered[0].find("tempPDFPath"), std::string::npos);
    }
  }
}

TEST_F(OCRSearchablePDFTest, SaveAsPDFAnswersWithTheFilesThatExist) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    bool engine;
    // 0 joins the inputs into one document; 1 keeps a file for each, the second input taking a
    // numbered name such as part-1.pdf.
    int saveOnePDF;
    bool bothFiles;
    std::string dest;                  // under the sandbox
    std::vector<std::string> answered;  // under the sandbox, in order
    // Only empty or not matters for each entry: the page check looks for "Caf" where the string is
    // not empty and for its absence where it is. The number of entries is the expected page count.
    std::vector<std::string> pages;     // words of each page of the first answered file
  };
  const std::string engine = installedEngine();
  // Unlike the merge, saving without an engine still makes a page of the scan, its image alone, so
  // that case expects two pages without words.
  const Case cases[] = {
      {"appended", true, 0, true, "out/all.pdf", {"out/all.pdf"}, {"Café", ""}},
      {"one file goes to the destination", true, 0, false, "out/one.pdf", {"out/one.pdf"}, {"Café"}},
      {"no engine: the scan alone", false, 0, true, "out/all.pdf", {"out/all.pdf"}, {"", ""}},
      {"kept apart", true, 1, true, "out/part.pdf", {"out/part.pdf", "out/part-1.pdf"}, {"Café"}},
      // The destination cannot be written: nothing is answered as made, both
      // inputs are named as failed, and no part stays behind.
      {"failed append", true, 0, true, "missing/all.pdf", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(sandbox.path("out"));
    // Clears the work folder of the case before, whose leftovers would upset the later checks that
    // no part stays behind.
    fs::remove_all(sandbox.path("home"));
    fs::create_directories(sandbox.path("out"));
    fs::create_directories(sandbox.path("in"));
    OCRQXController controller;
    controller.engine.setPath(c.engine ? engine : "/nonexistent/libglyphon.so");
    controller.workDirPath = sandbox.path("home/ocrrunnerTempDir");
    std::vector<std::string> answers;
    std::string failed;
    controller.sendAnswer = [&](const suite::events::AppleEvent& event) {
      answers.push_back(suite::events::fourCCString(event.eventClass) + " " +
                        (event.directObject() ? event.directObject()->describe() : ""));
      // Set only when the answer carries the failed items, so an empty string afterwards means
      // that none were named.
      if (const auto* f = event.param(OCRQXController::kFailedItemsKeyword)) failed = f->describe();
      return OSErr(noErr);
    };
    const std::string scan = image(300, 100);
    Records records(300, 100);
    int left = 10;
    records.word({{'C'}, {'a'}, {'f'}, {0xe9}}, left, 10, 12, 20);
    FSSpec file{};
    std::snprintf(file.path, sizeof file.path, "%s", (scan + ".result").c_str());
    ASSERT_EQ(qxWriteResultInfoToFile(&file, &records.head), 1);
    suite::pdf::SearchablePage other;
    other.image = {4, 4, std::vector<std::uint32_t>(16, 0xff000000u)};
    ASSERT_TRUE(suite::pdf::writeSearchablePage(sandbox.path("in/other.pdf"), other));
    std::vector<std::string> inputs = {scan};
    if (c.bothFiles) inputs.push_back(sandbox.path("in/other.pdf"));

    suite::events::Descriptor items = suite::events::Descriptor::list();
    items.append(suite::events::Descriptor::int32(0))
        .append(suite::events::Descriptor::int32(c.saveOnePDF))
        .append(suite::events::Descriptor::int32(0))
        .append(suite::events::Descriptor::int32(2))
        .append(suite::events::Descriptor::text(sandbox.path(c.dest)))
        .append(suite::events::Descriptor::boolean(true))
        .append(suite::events::textList(inputs));
    controller.processFileForSaveAsPDF(items);

    ASSERT_EQ(answers.size(), 1u);
    std::string expected = "MPDF [";
    for (std::size_t i = 0; i < c.answered.size(); ++i)
      expected += std::string(i ? ", " : "") + "\"" + sandbox.path(c.answered[i]) + "\"";
    // Cuts off the five characters "MPDF " and looks for the rest: the opening bracket followed by
    // the quoted paths in their order.
    EXPECT_NE(answers[0].find(expected.substr(5)), std::string::npos) << answers[0] << "\n" << expected;
    for (const std::string& f : c.answered) EXPECT_TRUE(fs::is_regular_file(sandbox.path(f))) << f;
    if (c.answered.empty()) {
      EXPECT_EQ(failed, suite::events::textList(inputs).describe());
      // is_empty throws when the folder does not exist, so this also needs the failed run to have
      // created its work folder.
      EXPECT_TRUE(fs::is_empty(controller.workDirPath));
      // The checks below open the first answered file, and this case has none.
      continue;
    }
    EXPECT_EQ(failed, "");
    // The page texts of the first file, page by page.
    const std::string first = sandbox.path(c.answered[0]);
    const auto pages = runProgram("/usr/bin/qpdf", {"--show-npages", first}).out;
    EXPECT_EQ(std::stoi(pages), static_cast<int>(c.pages.size()));
    for (std::size_t p = 0; p < c.pages.size(); ++p) {
      const std::string n = std::to_string(p + 1);
      // Giving the same number to -f and -l limits the text to that one page, so words landing on
      // the wrong page are noticed.
      const auto text = runProgram("/usr/bin/pdftotext", {"-f", n, "-l", n, first, "-"}).out;
      EXPECT_EQ(text.find("Caf") != std::string::npos, !c.pages[p].empty()) << "page " << n << ": " << text;
    }
    // What was appended leaves no parts behind.
    if (c.answered.size() == 1 && c.saveOnePDF == 0 && c.bothFiles) {
      EXPECT_FALSE(fs::exists(sandbox.path("home/ocrrunnerTempDir/Temp.pdf")));
    }
  }
}

TEST_F(OCRSearchablePDFTest, AJpegScanGoesInByteForByte) {
  struct Case {
    bool grey;
    // Serves three times: in the file names, in the trace, and as the colour name that pdfimages
    // must list for the embedded image.
    const char* listed;
  };
  for (const Case c : {Case{true, "gray"}, Case{false, "rgb"}}) {
    SCOPED_TRACE(c.listed);
    suite::imageio::Bitmap b{40, 30, std::vector<std::uint32_t>(1200, 0xff808080u)};
    // One red pixel gives the rgb scan real colour; the other 1199 of the 40 by 30 pixels stay
    // mid-grey.
    if (!c.grey) b.pixels[7] = 0xffff0000u;
    suite::imageio::WriteOptions options;
    options.colour = c.grey ? suite::imageio::WriteOptions::Colour::grey : suite::imageio::WriteOptions::Colour::rgb;
    const std::string scan = sandbox.path(std::string("scan-") + c.listed + ".jpg");
    ASSERT_TRUE(suite::imageio::writeImage(scan, b, options));
    OCRQXController controller;
    RESULTINFOREC none{};
    const std::string out = sandbox.path(std::string("jpeg-") + c.listed + ".pdf");
    ASSERT_TRUE(controller.saveOneFileToPDF(scan, out, none));
    const auto list = runProgram("/usr/bin/pdfimages", {"-list", out}).out;
    EXPECT_NE(list.find("jpeg"), std::string::npos) << list;
    EXPECT_NE(list.find(c.listed), std::string::npos) << list;
    // With -j, pdfimages writes an embedded JPEG stream out as it stands, naming the first one
    // with the suffix -000.jpg. Equal bytes therefore show that the scan was not decoded and
    // compressed again on its way into the PDF.
    ASSERT_EQ(runProgram("/usr/bin/pdfimages", {"-j", out, sandbox.path(std::string("back-") + c.listed)}).exitCode, 0);
    EXPECT_EQ(suite::test::readAll(sandbox.path(std::string("back-") + c.listed + "-000.jpg")),
              suite::test::readAll(scan));
  }
}

}  // namespace
