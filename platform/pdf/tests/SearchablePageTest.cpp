#include "platform/pdf/PDFEdit.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>

namespace pdf = suite::pdf;
using suite::test::runProgram;

namespace {

struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;
};

// The words poppler finds on the first page, with their boxes in points
// from the top left of the page.
std::vector<Word> wordsOf(const std::string& path) {
  const auto r = runProgram("/usr/bin/pdftotext", {"-bbox", path, "-"});
  std::vector<Word> out;
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), word); it != std::sregex_iterator(); ++it)
    out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
  return out;
}

pdf::Bitmap greyImage(int w, int h) {
  pdf::Bitmap b{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h))};
  for (std::size_t i = 0; i < b.pixels.size(); ++i) {
    const std::uint32_t v = static_cast<std::uint32_t>((i * 7) & 0xff);
    b.pixels[i] = 0xff000000u | v << 16 | v << 8 | v;
  }
  return b;
}

// Characters of one word, each `w` pixels wide, from `left`.
void addWord(pdf::SearchablePage& page, const std::vector<std::string>& chars, int left, int top, int w, int h) {
  for (const auto& c : chars) {
    page.chars.push_back({c, {top, left, top + h, left + w}});
    left += w;
  }
}

class SearchablePageTest : public suite::test::SandboxTest {
 protected:
  void expectSound(const std::string& path) {
    const auto check = runProgram("/usr/bin/qpdf", {"--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  }
};

TEST_F(SearchablePageTest, WordsAreFoundInTheirBoxesOnEveryPageGeometry) {
  struct Case {
    int sizeOption, w, h;
    double paperW, paperH;
    double dpiX = 0, dpiY = 0;
  };
  // Option 0: the image's size at its resolution (72 dpi where none is
  // given); option 1: scaled into 595 x 770; option 2: at its own size in 595 x 770.
  const Case cases[] = {{0, 400, 300, 400, 300},           {0, 850, 1100, 612, 792, 100, 100},
                        {0, 400, 300, 200, 300, 144, 72},  {1, 3000, 2000, 595, 770},
                        {1, 2000, 3000, 595, 770, 300, 300}, {2, 500, 600, 595, 770},
                        {2, 500, 600, 595, 770, 144, 144}};
  for (const Case& c : cases) {
    SCOPED_TRACE("option " + std::to_string(c.sizeOption) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                 " at " + std::to_string(c.dpiX) + "x" + std::to_string(c.dpiY));
    pdf::SearchablePage page;
    page.image = greyImage(c.w, c.h);
    page.sizeOption = c.sizeOption;
    page.dpiWidth = c.dpiX;
    page.dpiHeight = c.dpiY;
    page.textMode = 2;
    addWord(page, {"H", "é", "l", "l", "o"}, 20, 40, 12, 20);
    addWord(page, {"w", "ö", "r", "l", "d"}, 110, 40, 12, 20);
    addWord(page, {"日", "本"}, 300, 100, 40, 40);
    const std::string out = sandbox.path("page.pdf");
    pdf::Error error;
    ASSERT_TRUE(pdf::writeSearchablePage(out, page, nullptr, &error)) << error.message;
    expectSound(out);

    const double zoom = pdf::pageZoomScale(c.sizeOption, c.w, c.h);
    const double zoomX = c.sizeOption == 1 ? zoom : 72 / (c.dpiX > 0 ? c.dpiX : 72);
    const double zoomY = c.sizeOption == 1 ? zoom : 72 / (c.dpiY > 0 ? c.dpiY : 72);
    const auto info = runProgram("/usr/bin/pdfinfo", {out}).out;
    double pageW = 0, pageH = 0;
    const auto at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &pageW, &pageH), 2) << info;
    EXPECT_NEAR(pageW, c.paperW, 0.01);
    EXPECT_NEAR(pageH, c.paperH, 0.01);
    const double viewW = c.paperW, viewH = c.paperH;
    // Inside 10-point margins, but a scan on its own page fills it.
    const double margin = c.sizeOption == 0 ? 0 : 10;
    const double s = std::min((c.paperW - 2 * margin) / viewW, (c.paperH - 2 * margin) / viewH);
    const double offX = (c.paperW - s * viewW) / 2, offY = (c.paperH - s * viewH) / 2;
    const auto words = wordsOf(out);
    ASSERT_EQ(words.size(), 3u);
    const struct {
      const char* text;
      int left, top, right, bottom;
    } expected[] = {{"Héllo", 20, 40, 80, 60}, {"wörld", 110, 40, 170, 60}, {"日本", 300, 100, 380, 140}};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(words[i].text, expected[i].text);
      const double tol = 0.6;
      EXPECT_NEAR(words[i].xMin, offX + s * expected[i].left * zoomX, tol);
      EXPECT_NEAR(words[i].xMax, offX + s * expected[i].right * zoomX, tol);
      EXPECT_NEAR(words[i].yMin, offY + s * expected[i].top * zoomY, tol);
      EXPECT_NEAR(words[i].yMax, offY + s * expected[i].bottom * zoomY, tol);
    }
  }
}

TEST_F(SearchablePageTest, TheCharacterAtThreeHundredSixHundredIsDrawnAtFiftyNineHalfOneNineteenOfTheView) {
  EXPECT_DOUBLE_EQ(pdf::pageZoomScale(1, 3000, 2000) * 300, 59.5);
  EXPECT_DOUBLE_EQ(pdf::pageZoomScale(1, 3000, 2000) * 600, 119);
  EXPECT_DOUBLE_EQ(pdf::pageZoomScale(1, 2000, 3000), 770.0 / 3000);
  EXPECT_DOUBLE_EQ(pdf::pageZoomScale(0, 3000, 2000), 1.0);
  EXPECT_DOUBLE_EQ(pdf::pageZoomScale(2, 3000, 2000), 1.0);
}

// A scan on a page of its own size fills it edge to edge, so the page is the
// paper's size and the scan keeps its resolution; typeset text keeps its
// margins.
TEST_F(SearchablePageTest, AScanOnItsOwnPageKeepsItsResolution) {
  const std::pair<int, const char*> cases[] = {{0, "100   100"}, {2, "100   100"}, {1, "104   104"}};
  for (const auto& [mode, ppi] : cases) {
    SCOPED_TRACE(mode);
    pdf::SearchablePage page;
    page.image = greyImage(850, 1100);
    page.dpiWidth = page.dpiHeight = 100;
    page.textMode = mode;
    addWord(page, {"a"}, 100, 100, 20, 30);
    const std::string out = sandbox.path("own-" + std::to_string(mode) + ".pdf");
    ASSERT_TRUE(pdf::writeSearchablePage(out, page));
    const auto info = runProgram("/usr/bin/pdfinfo", {out});
    EXPECT_NE(info.out.find("612 x 792 pts"), std::string::npos) << info.out;
    const auto list = runProgram("/usr/bin/pdfimages", {"-list", out});
    if (mode != 1) EXPECT_NE(list.out.find(ppi), std::string::npos) << list.out;
    else EXPECT_EQ(list.out.find("100   100"), std::string::npos) << list.out;
  }
}

TEST_F(SearchablePageTest, TheImageGoesInOnceAtItsOwnPixelsAndDepth) {
  enum class Kind { grey, colour, bilevel };
  struct Case {
    Kind kind;
    const char* listed;  // colour space, components, bits and coding as pdfimages lists them
    const char* file;    // what pdfimages writes the image back as (grey as colour too)
    const char* name;
  };
  for (const Case c : {Case{Kind::grey, "gray    1   8  image", "ppm", "grey"},
                       Case{Kind::colour, "rgb     3   8  image", "ppm", "colour"},
                       Case{Kind::bilevel, "gray    1   1  ccitt", "pbm", "bilevel"}}) {
    SCOPED_TRACE(c.name);
    pdf::SearchablePage page;
    page.image = greyImage(64, 48);
    if (c.kind == Kind::colour) page.image.pixels[5] = 0xffff0000u;
    if (c.kind == Kind::bilevel)
      for (std::uint32_t& px : page.image.pixels) px = (px & 0xff) < 128 ? 0xff000000u : 0xffffffffu;
    addWord(page, {"a"}, 1, 1, 5, 8);
    const std::string out = sandbox.path(std::string("img-") + c.name + ".pdf");
    ASSERT_TRUE(pdf::writeSearchablePage(out, page));
    expectSound(out);
    const auto list = runProgram("/usr/bin/pdfimages", {"-list", out});
    EXPECT_NE(list.out.find(std::string(" 64    48  ") + c.listed), std::string::npos) << list.out;
    // The pixels come back as they went in.
    ASSERT_EQ(runProgram("/usr/bin/pdfimages", {out, sandbox.path(std::string("back-") + c.name)}).exitCode, 0);
    const std::string pnm = suite::test::readAll(sandbox.path(std::string("back-") + c.name + "-000." + c.file));
    const std::string header = c.kind == Kind::bilevel ? "P4\n64 48\n" : "P6\n64 48\n255\n";
    ASSERT_EQ(pnm.substr(0, header.size()), header);
    const std::string samples = pnm.substr(header.size());
    for (std::size_t i = 0; i < page.image.pixels.size(); ++i) {
      const unsigned want = (page.image.pixels[i] >> 16) & 0xff;
      if (c.kind == Kind::bilevel) {
        // Eight pixels a byte, 1 for black.
        const auto byte = static_cast<unsigned char>(samples[i / 64 * 8 + i % 64 / 8]);
        ASSERT_EQ((byte >> (7 - i % 8)) & 1, want == 0 ? 1u : 0u) << "pixel " << i;
      } else {
        const std::size_t depth = 3;
        ASSERT_EQ(static_cast<unsigned char>(samples[i * depth]), want) << "pixel " << i;
      }
    }
  }
}

TEST_F(SearchablePageTest, UnsoundInputIsRefusedOrLeftOut) {
  pdf::SearchablePage empty;
  pdf::Error error;
  EXPECT_FALSE(pdf::writeSearchablePage(sandbox.path("none.pdf"), empty, nullptr, &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::writeFailed);

  pdf::SearchablePage page;
  page.image = greyImage(100, 80);
  page.chars = {{"A", {10, 10, 30, 20}},        // sound
                {"B", {30, 10, 10, 20}},        // inverted
                {"C", {10, 40, 30, 40}},        // no width
                {"", {10, 50, 30, 60}},         // no text
                {"\xff", {10, 60, 30, 70}},     // not UTF-8
                {"\xf0\x9f\x98\x80", {10, 70, 30, 80}},  // outside the 16-bit codes
                {"Z", {-5000, 90, 30000, 99}}};  // far outside the image: drawn where it says
  std::size_t skipped = 0;
  const std::string out = sandbox.path("bad.pdf");
  ASSERT_TRUE(pdf::writeSearchablePage(out, page, &skipped, &error)) << error.message;
  EXPECT_EQ(skipped, 5u);
  expectSound(out);
  const auto text = runProgram("/usr/bin/pdftotext", {out, "-"}).out;
  EXPECT_NE(text.find('A'), std::string::npos);
  EXPECT_EQ(text.find('B'), std::string::npos);
}

TEST_F(SearchablePageTest, ModeZeroHasNoTextAndModeOneShowsOnlyThePictureRegions) {
  pdf::SearchablePage page;
  page.image = greyImage(100, 80);
  addWord(page, {"x", "y"}, 10, 10, 8, 10);
  page.pictures = {{40, 40, 70, 90}};
  page.textMode = 0;
  const std::string zero = sandbox.path("zero.pdf");
  ASSERT_TRUE(pdf::writeSearchablePage(zero, page));
  expectSound(zero);
  EXPECT_TRUE(wordsOf(zero).empty());

  page.textMode = 1;
  const std::string one = sandbox.path("one.pdf");
  ASSERT_TRUE(pdf::writeSearchablePage(one, page));
  expectSound(one);
  ASSERT_EQ(wordsOf(one).size(), 1u);
  // Rendered, the page is white outside the picture region and the text.
  auto doc = pdf::Document::open(one);
  ASSERT_TRUE(doc);
  const auto bmp = doc->renderPage(0, 100);
  ASSERT_TRUE(bmp);
  // A point of the image well away from the region and the text: white.
  const int x = 80 * bmp->width / 100, y = 15 * bmp->height / 80;
  EXPECT_EQ(bmp->pixels[static_cast<std::size_t>(y * bmp->width + x)] & 0xffffff, 0xffffffu);
}

}  // namespace

namespace {

TEST_F(SearchablePageTest, ARunCoversTheGapToTheNextCharacterOfItsWord) {
  // Two ink boxes of a 45-pixel line, "a" 20 pixels wide: across a gap below
  // a quarter of the height its run is stretched to reach "b" (each glyph
  // advances 1000 units: Tz = 100 x run width / size); a wider gap is a
  // word space and the run keeps to the box.
  struct Case {
    int gap;
    const char* stretch;  // the Tz of "a"
    std::vector<std::string> words;
  };
  const Case cases[] = {{0, "44.4444", {"ab"}}, {9, "64.4444", {"ab"}}, {11, "68.8889", {"ab"}}, {12, "44.4444", {"ab"}},
                        {30, "44.4444", {"a", "b"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    pdf::SearchablePage page;
    page.image = greyImage(400, 100);
    page.chars.push_back({"a", {20, 10, 65, 30}});
    page.chars.push_back({"b", {20, 30 + c.gap, 65, 50 + c.gap}});
    const std::string out = sandbox.path("gap-" + std::to_string(c.gap) + ".pdf");
    ASSERT_TRUE(pdf::writeSearchablePage(out, page));
    const std::string bytes = suite::test::readAll(out);
    EXPECT_NE(bytes.find(std::string("/F1 45 Tf ") + c.stretch + " Tz 1 0 0 1 10 "), std::string::npos) << bytes.substr(0, 600);
    const std::vector<Word> words = wordsOf(out);
    std::vector<std::string> found;
    for (const Word& w : words) found.push_back(w.text);
    EXPECT_EQ(found, c.words);
    // The last word still ends where its last character does.
    ASSERT_FALSE(words.empty());
    // The scan fills its page: a pixel of it is a point here (72 dpi).
    EXPECT_NEAR(words.back().xMax, 50 + c.gap, 0.6);
  }
}

}  // namespace
