/*
 * Opens small two-coloured PDF files made by miniPdf and checks page counts, sizes in points,
 * drawn pixels and the error codes for bad input. The halves of a page differ in colour, so a
 * single pixel from each side tells whether a page was drawn, scaled and turned rightly. Documents
 * are opened from files in the sandbox, and the last test does so on several threads at once.
 */
#include "platform/pdf/PDF.h"
#include "platform/pdf/tests/MiniPdf.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace pdf = suite::pdf;
using suite::pdf::test::MiniPage;
using suite::pdf::test::miniPdf;

namespace {

// Pixels are 0xAARRGGBB, so the page colours of miniPdf come back with ff in front.
constexpr std::uint32_t kRed = 0xffff0000, kBlue = 0xff0000ff;

// Rows lie one after another from the top without padding. There is no range check: x and y must
// lie inside the bitmap.
std::uint32_t at(const pdf::Bitmap& b, int x, int y) { return b.pixels[static_cast<std::size_t>(y) * b.width + x]; }

class PDFTest : public suite::test::SandboxTest {};

TEST_F(PDFTest, PagesAreCountedMeasuredAndDrawn) {
  const std::string path =
      sandbox.write("three.pdf", miniPdf({{612, 792}, {792, 612, 0x00ff00, 0x00ff00}, {100, 100, 0x0000ff, 0x0000ff}}));
  pdf::Error error;
  auto doc = pdf::Document::open(path, &error);
  ASSERT_TRUE(doc) << error.message;
  EXPECT_EQ(doc->pageCount(), 3);
  auto size = doc->pageSize(1);
  ASSERT_TRUE(size);
  EXPECT_DOUBLE_EQ(size->width, 792);
  EXPECT_DOUBLE_EQ(size->height, 612);

  struct Want {
    int w, h;
    std::uint32_t leftColour;
  };
  // The longer side becomes 250 and the other follows: 612 x 250 / 792 = 193.2, drawn as 193. The
  // 100-point page is scaled up to 250 both ways.
  const Want want[] = {{193, 250, kRed}, {250, 193, 0xff00ff00}, {250, 250, kBlue}};
  for (int i = 0; i < 3; ++i) {
    auto page = doc->renderPage(i, 250, &error);
    ASSERT_TRUE(page) << i << ": " << error.message;
    EXPECT_EQ(page->width, want[i].w) << i;
    EXPECT_EQ(page->height, want[i].h) << i;
    EXPECT_EQ(at(*page, 10, page->height / 2), want[i].leftColour) << i;
  }
  auto first = doc->renderPage(0, 250);
  // The first page is 193 wide and changes colour near 96, so 180 is well inside the right half.
  EXPECT_EQ(at(*first, 180, 125), kBlue);
}

TEST_F(PDFTest, RotatedPagesAreDrawnAsShown) {
  const std::string path = sandbox.write("turned.pdf", miniPdf({{200, 100, 0xff0000, 0x0000ff, 90}}));
  auto doc = pdf::Document::open(path);
  ASSERT_TRUE(doc);
  // The size is that of the page as shown: a quarter turn makes 200 x 100 into 100 x 200, and
  // drawing at 100 then gives 50 x 100.
  auto size = doc->pageSize(0);
  EXPECT_DOUBLE_EQ(size->width, 100);
  EXPECT_DOUBLE_EQ(size->height, 200);
  auto page = doc->renderPage(0, 100);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->width, 50);
  EXPECT_EQ(page->height, 100);
  EXPECT_EQ(at(*page, 25, 10), kRed);  // turned clockwise: the left half is on top
  EXPECT_EQ(at(*page, 25, 90), kBlue);
}

TEST_F(PDFTest, BadIndexesAndSizesAreRefused) {
  // The document has one page, so 0 is the only valid index and 1 is just past the end.
  auto doc = pdf::Document::open(sandbox.write("one.pdf", miniPdf({{}})));
  ASSERT_TRUE(doc);
  pdf::Error error;
  EXPECT_FALSE(doc->renderPage(1, 100, &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::badIndex);
  EXPECT_FALSE(doc->renderPage(-1, 100, &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::badIndex);
  EXPECT_FALSE(doc->pageSize(5, &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::badIndex);
  // Zero, a negative size and one more than the largest allowed are refused with renderFailed,
  // which keeps a bad size apart from a bad index.
  for (int size : {0, -3, pdf::kMaxRenderPixels + 1}) {
    EXPECT_FALSE(doc->renderPage(0, size, &error)) << size;
    EXPECT_EQ(error.code, pdf::ErrorCode::renderFailed) << size;
  }
}

TEST_F(PDFTest, BadFilesGiveErrors) {
  const std::string good = miniPdf({{}, {}});
  struct Case {
    const char* name;
    std::string bytes;
    pdf::ErrorCode code;
  };
  const Case cases[] = {
      {"text.pdf", "this is no PDF at all\n", pdf::ErrorCode::damaged},
      {"empty.pdf", "", pdf::ErrorCode::damaged},
      {"header.pdf", "%PDF-1.4\n%%EOF\n", pdf::ErrorCode::damaged},
      {"noise.pdf", "%PDF-1.4\n" + std::string(3000, '\x07'), pdf::ErrorCode::damaged},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so a code left by the case before cannot pass the check.
    pdf::Error error;
    EXPECT_FALSE(pdf::Document::open(sandbox.write(c.name, c.bytes), &error)) << c.name;
    EXPECT_EQ(error.code, c.code) << c.name;
  }
  // A cut file may still give its pages (poppler rebuilds the table), or an
  // error; never a crash.
  auto cut = pdf::Document::open(sandbox.write("cut.pdf", good.substr(0, good.size() / 2)));
  if (cut)
    for (int i = 0; i < cut->pageCount(); ++i) (void)cut->renderPage(i, 64);

  pdf::Error error;
  EXPECT_FALSE(pdf::Document::open(sandbox.path("none.pdf"), &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::notFound);
  EXPECT_FALSE(pdf::Document::open(sandbox.root(), &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::unreadable);
  // Opening a pipe for reading normally waits for a writer, and none comes here. The file must
  // therefore be refused by its kind, or the test would hang.
  const std::string fifo = sandbox.path("pipe.pdf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(pdf::Document::open(fifo, &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::unreadable);
}

TEST_F(PDFTest, DocumentsCanBeDrawnOnSeveralThreads) {
  const std::string path = sandbox.write("many.pdf", miniPdf({{}, {}, {}, {}}));
  std::vector<std::thread> threads;
  // The threads share just the path, which they only read, and this counter, which they all raise
  // and which is therefore atomic. Each opens a Document of its own.
  std::atomic<int> drawn{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      auto doc = pdf::Document::open(path);
      // A failed open is not reported here; it shows as a total below 4 threads x 4 pages = 16.
      if (!doc) return;
      for (int i = 0; i < doc->pageCount(); ++i)
        if (doc->renderPage(i, 80)) ++drawn;
    });
  // The threads use path and drawn by reference, so they must end before the total is read and the
  // test returns.
  for (auto& t : threads) t.join();
  EXPECT_EQ(drawn.load(), 16);
}

}  // namespace
