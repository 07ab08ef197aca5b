// Image, TIFF, PDF, movie and other-document items.
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsFolderAnnotations.h"
#include "apps/dossimo/core/DsFileServices.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsPDFSourceItem.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsSpecialSourceItem.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "apps/dossimo/core/DsVideoSourceItem.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/tests/MiniPdf.h"
#include "tools/testkit/Sandbox.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace fs = std::filesystem;
namespace io = suite::imageio;
using suite::pdf::test::MiniPage;
using suite::pdf::test::miniPdf;

namespace {

// Packed as 0xAARRGGBB with full alpha. kRed is 0xffff0000, so bits 16 to 23 hold red, 8 to 15
// green and 0 to 7 blue, which are the shifts nearColour walks through.
constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff;

// The width is cast before multiplying, so the pixel count is worked out in size_t and not in int.
io::Bitmap solid(int w, int h, std::uint32_t colour) {
  return io::Bitmap{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, colour)};
}

// Compares red, green and blue separately and ignores alpha. A difference of up to 40 in a channel
// passes: 255 against 215 is accepted, 255 against 214 is not. Needed where lossy encoding or page
// rendering may shift a colour slightly.
bool nearColour(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 40) return false;
  return true;
}

// Reads the pixel at row height/2, column width/2 of a row-by-row buffer. For a 150 by 100
// thumbnail that is 50 * 150 + 75 = index 7575. The image must be non-null and not empty, so
// callers parse a thumbnail first.
std::uint32_t centre(const DsImagePtr& image) {
  return image->pixels[static_cast<std::size_t>(image->height / 2) * image->width + image->width / 2];
}

// Collects alerts in a list, so a test can check which ones were raised, and keeps the files each
// test makes under lib in the sandbox.
class DsDocumentItemsTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    // The handler captures this fixture, so it must not stay installed after the test. setHandler
    // hands back the handler that was there before, and TearDown puts that one back.
    previousAlert = DsAlert::setHandler([this](const DsAlertRequest& r) {
      alerts.push_back(r);
      return 0;
    });
  }
  void TearDown() override { DsAlert::setHandler(previousAlert); }

  // Only builds the path and creates nothing, which is why tests also use it for files that are
  // meant to be missing.
  std::string lib(const std::string& name) const { return sandbox.path("lib/" + name); }
  // Writes one file with a page per bitmap and returns its path. Calling it again with the same
  // name writes that file anew, which is how tests repair or shorten a file behind an item's back.
  // It uses EXPECT because ASSERT returns void and can't stand in a function that returns a
  // string.
  std::string image(const std::string& name, const std::vector<io::Bitmap>& frames, io::WriteOptions options = {}) {
    fs::create_directories(sandbox.path("lib"));
    io::Error error;
    EXPECT_TRUE(io::writeImages(lib(name), frames, options, &error)) << error.message;
    return lib(name);
  }
  std::string pdf(const std::string& name, const std::vector<MiniPage>& pages) {
    return sandbox.write("lib/" + name, miniPdf(pages));
  }
  // The icon a failed item is expected to show. Tests compare its pixels and not its pointer,
  // since this call and the item's own may give separate image objects.
  static DsImagePtr icon() { return DsFileServices::iconForFile("", Ds_ITEM_THEMNAIL_ICON_SIZE); }

  DsAlert::Handler previousAlert;
  std::vector<DsAlertRequest> alerts;
};

// ---- image items ----

TEST_F(DsDocumentItemsTest, LargeJpegThumbnailIsKeptUntilTheCellsGrow) {
  // 3000 x 2000, red on the left half, blue on the right (committed: encoding it takes seconds).
  fs::create_directories(sandbox.path("lib"));
  fs::copy_file(suite::test::fixture("platform/imageio/tests/fixtures/halves-3000x2000.jpg"), lib("big.jpg"));
  auto item = DsSourceItem::make<DsImageSourceItem>(lib("big.jpg"));
  // The longer side decides the scale: 3000 to 250 is a twelfth, and 2000 / 12 = 166.67 is rounded
  // to 167.
  item->parseThumbnailWithSize({250, 250});
  DsImagePtr first = item->thumbnail();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 250);
  EXPECT_EQ(first->height, 167);
  // Row 80, columns 20 and 230 of a 250-wide image, so one sample lies well inside each half and
  // away from the edge at column 125, where scaling mixes the colours.
  EXPECT_TRUE(nearColour(first->pixels[80 * 250 + 20], kRed));
  EXPECT_TRUE(nearColour(first->pixels[80 * 250 + 230], kBlue));
  // Kind 0 goes with a real preview. The tests with undecodable or missing files expect kind 1,
  // the icon.
  EXPECT_EQ(item->thumbnailKind(), 0);
  EXPECT_FALSE(item->thumbnailWantsBackground());
  EXPECT_EQ(item->dimensions().width, 3000);
  EXPECT_EQ(item->dimensions().height, 2000);

  // Comparing pointers shows whether the image was made again, which equal pixels could not.
  // Holding first also keeps the old image alive, so a new one can't turn up at the same address.
  for (DsSize same : {DsSize{250, 250}, DsSize{200, 200}, DsSize{251, 251}}) {
    item->parseThumbnailWithSize(same);
    EXPECT_EQ(item->thumbnail(), first) << same.width;  // one point of tolerance
  }
  // 300 is well beyond the tolerance, so a new thumbnail is due: 3000 to 300 is a tenth, giving
  // 300 by 200.
  item->parseThumbnailWithSize({300, 300});
  ASSERT_NE(item->thumbnail(), first);
  EXPECT_EQ(item->thumbnail()->width, 300);
  EXPECT_EQ(item->thumbnail()->height, 200);
}

TEST_F(DsDocumentItemsTest, APictureSmallerThanTheCellIsRenderedAgainEachPass) {
  auto item = DsSourceItem::make<DsImageSourceItem>(image("small.png", {solid(100, 80, kGreen)}));
  // The picture is not scaled up, so its thumbnail stays at 100 by 80 and remains short of the 250
  // cell however often it is made. That is why the second pass gives a new object with the same
  // pixels.
  item->parseThumbnailWithSize({250, 250});
  DsImagePtr first = item->thumbnail();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 100);
  EXPECT_EQ(first->height, 80);
  item->parseThumbnailWithSize({250, 250});
  EXPECT_NE(item->thumbnail(), first);
  EXPECT_EQ(item->thumbnail()->pixels, first->pixels);
}

TEST_F(DsDocumentItemsTest, ResolutionIsRoundedAndDefaultsTo72) {
  struct Case {
    const char* name;
    // Width and height resolution are set separately. The low.jpg case uses 96 and 150 so that
    // swapped axes would show, and an empty optional writes a file without a resolution.
    std::optional<double> x, y;
    double wantX, wantY;
  };
  // 299.6 goes up and 300.2 goes down to 300, so both directions of rounding are covered, once for
  // TIFF and once for PNG.
  const Case cases[] = {
      {"plain.jpg", std::nullopt, std::nullopt, 72, 72},
      {"plain.png", std::nullopt, std::nullopt, 72, 72},
      {"odd.tif", 299.6, 300.2, 300, 300},
      {"odd.png", 299.6, 300.2, 300, 300},
      {"low.jpg", 96, 150, 96, 150},
  };
  for (const Case& c : cases) {
    io::WriteOptions options;
    options.dpiWidth = c.x;
    options.dpiHeight = c.y;
    const std::string path = image(c.name, {solid(30, 20, kBlue)}, options);
    DsSourceItemPtr item = DsSourceItemFactory::defaultSourceItemFactory().createSourceItem(path);
    // The cast also accepts classes derived from DsImageSourceItem, which lets the .tif case share
    // this loop with the plain pictures.
    auto* imageItem = dynamic_cast<DsImageSourceItem*>(item.get());
    ASSERT_NE(imageItem, nullptr) << c.name;
    // Resolution and dimensions are read after the thumbnail pass, which has the file open and
    // fills them in.
    item->parseThumbnailWithSize({250, 250});
    EXPECT_EQ(imageItem->fileDPI().width, c.wantX) << c.name;
    EXPECT_EQ(imageItem->fileDPI().height, c.wantY) << c.name;
    EXPECT_EQ(imageItem->dimensions().width, 30) << c.name;
  }
}

TEST_F(DsDocumentItemsTest, DamagedJpegGetsTheIconForGood) {
  // The length of 4 is given explicitly so that exactly these bytes are taken. The 300 filler
  // characters after them hold no picture data, so decoding fails although the name says .jpg.
  const std::string path = sandbox.write("lib/broken.jpg", std::string("\xff\xd8\xff\xe0", 4) + std::string(300, '#'));
  auto item = DsSourceItem::make<DsImageSourceItem>(path);
  // The two calls report failure differently: genarateThumbnailWithSize returns null, while
  // parseThumbnailWithSize stores the icon in its place and sets kind 1.
  EXPECT_EQ(item->genarateThumbnailWithSize({250, 250}), nullptr);
  item->parseThumbnailWithSize({250, 250});
  ASSERT_TRUE(item->thumbnail());
  EXPECT_EQ(item->thumbnail()->pixels, icon()->pixels);
  EXPECT_EQ(item->thumbnailKind(), 1);
  EXPECT_TRUE(item->thumbnailWantsBackground());
  EXPECT_EQ(item->dimensions().width, 0);

  // Repaired and rendered again: the picture shows, the kind stays.
  image("broken.jpg", {solid(40, 40, kRed)});
  // Dropping the stored icon first makes the next pass decode the file again. The repaired picture
  // is 40 by 40 and is not enlarged, so a width of 40 proves that the icon is gone.
  item->emptyThumbnail();
  item->parseThumbnailWithSize({250, 250});
  ASSERT_TRUE(item->thumbnail());
  EXPECT_EQ(item->thumbnail()->width, 40);
  EXPECT_EQ(item->thumbnailKind(), 1);
}

TEST_F(DsDocumentItemsTest, AMissingPictureGetsTheIcon) {
  // Nothing is written at this path. Making the item succeeds all the same, and the missing file
  // shows up only when the thumbnail is parsed.
  auto item = DsSourceItem::make<DsImageSourceItem>(lib("gone.png"));
  item->parseThumbnailWithSize({250, 250});
  ASSERT_TRUE(item->thumbnail());
  EXPECT_EQ(item->thumbnailKind(), 1);
}

// ---- TIFF items ----

TEST_F(DsDocumentItemsTest, ThreePageTiffTurnsItsPages) {
  // The three pages differ in colour and in size, so a centre pixel or the dimensions alone tell
  // which page an item is showing.
  auto item = DsSourceItem::make<DsTIFFSourceItem>(
      image("pages.tif", {solid(300, 200, kRed), solid(100, 300, kGreen), solid(60, 60, kBlue)}));
  // The page count is unknown until the first thumbnail pass, so both page turns must leave the
  // index and the empty thumbnail alone.
  EXPECT_EQ(item->pageCount(), 0);
  item->parsePreviousPage();  // page 1 of nothing yet: nothing happens
  item->parseNextPage();
  EXPECT_EQ(item->currentPageIndex(), 0);
  EXPECT_EQ(item->thumbnail(), nullptr);

  item->parseThumbnailWithSize({150, 150});
  EXPECT_EQ(item->pageCount(), 3);
  // The requested cell size is remembered, because parseNextPage and parsePreviousPage take no
  // size and still have to render their page to fit the same cell.
  EXPECT_EQ(item->thumbnailCreateSize().width, 150);
  EXPECT_EQ(centre(item->thumbnail()), kRed);
  EXPECT_EQ(item->dimensions().width, 300);

  item->parsePreviousPage();  // already on page 1
  EXPECT_EQ(item->currentPageIndex(), 0);
  item->parseNextPage();
  EXPECT_EQ(item->currentPageIndex(), 1);
  EXPECT_EQ(centre(item->thumbnail()), kGreen);
  // Page 2 is 100 by 300, so in the remembered 150 cell its height is the limiting side: 50 by
  // 150. The dimensions follow the page too, not the first page of the file.
  EXPECT_EQ(item->thumbnail()->height, 150);
  EXPECT_EQ(item->dimensions().width, 100);
  EXPECT_EQ(item->dimensions().height, 300);
  item->parseNextPage();
  EXPECT_EQ(item->currentPageIndex(), 2);
  EXPECT_EQ(centre(item->thumbnail()), kBlue);
  DsImagePtr last = item->thumbnail();
  item->parseNextPage();  // no fourth page
  EXPECT_EQ(item->currentPageIndex(), 2);
  // The same pointer shows that a turn past the end doesn't even render the last page again.
  EXPECT_EQ(item->thumbnail(), last);
  item->parsePreviousPage();
  EXPECT_EQ(item->currentPageIndex(), 1);

  // The parser re-makes the current page; a copy starts on page 1 again.
  item->emptyThumbnail();
  item->parseThumbnailWithSize({150, 150});
  EXPECT_EQ(centre(item->thumbnail()), kGreen);
  fs::create_directories(sandbox.path("other"));
  // The original stands on index 1 at this point, so an index of 0 in the copy can't have been
  // carried over from it.
  auto copy = item->copy(sandbox.path("other"));
  ASSERT_TRUE(std::dynamic_pointer_cast<DsTIFFSourceItem>(copy));
  EXPECT_EQ(std::dynamic_pointer_cast<DsTIFFSourceItem>(copy)->currentPageIndex(), 0);
}

TEST_F(DsDocumentItemsTest, TiffRemakesOnlyWhenLargerInBothDirections) {
  auto item = DsSourceItem::make<DsTIFFSourceItem>(image("one.tif", {solid(500, 250, kRed)}));
  // 500 by 250 fitted into 100 gives 100 by 50, and later sizes are compared with this thumbnail
  // and not with the earlier request.
  item->parseThumbnailWithSize({100, 100});
  DsImagePtr first = item->thumbnail();
  EXPECT_EQ(first->width, 100);
  EXPECT_EQ(first->height, 50);
  // 101 is wider than 100 but 40 is lower than 50, so the old thumbnail stays. 101 by 51 exceeds
  // both sides by one and is enough, as there is no tolerance here.
  item->parseThumbnailWithSize({101, 40});
  EXPECT_EQ(item->thumbnail(), first);
  item->parseThumbnailWithSize({101, 51});
  EXPECT_NE(item->thumbnail(), first);
}

TEST_F(DsDocumentItemsTest, APageThatCannotBeRenderedLeavesNoThumbnail) {
  const std::string path = image("gone.tif", {solid(50, 50, kRed), solid(50, 50, kGreen)});
  auto item = DsSourceItem::make<DsTIFFSourceItem>(path);
  item->parseThumbnailWithSize({50, 50});
  // The page count of 2 is known from the first pass, so the turn is still allowed once the file
  // is gone. The index moves to 1, and the thumbnail of page 1 is cleared so that it isn't shown
  // for page 2.
  fs::remove(path);
  item->parseNextPage();
  EXPECT_EQ(item->currentPageIndex(), 1);
  EXPECT_EQ(item->thumbnail(), nullptr);
  // A page turn leaves the thumbnail empty on failure; it is the next parser pass that supplies
  // the icon and kind 1.
  item->parseThumbnailWithSize({50, 50});  // the parser: the icon
  EXPECT_EQ(item->thumbnailKind(), 1);
}

TEST_F(DsDocumentItemsTest, AShortenedTiffShowsItsLastPage) {
  const std::string path = image("shrink.tif", {solid(40, 40, kRed), solid(40, 40, kGreen), solid(40, 40, kBlue)});
  auto item = DsSourceItem::make<DsTIFFSourceItem>(path);
  item->parseThumbnailWithSize({40, 40});
  item->parseNextPage();
  item->parseNextPage();
  // The item stands on index 2 when the file is rewritten with two pages. Index 2 no longer
  // exists, so the pass after emptyThumbnail has to read the count again and step back to index 1,
  // the green page.
  image("shrink.tif", {solid(40, 40, kRed), solid(40, 40, kGreen)});
  item->emptyThumbnail();
  item->parseThumbnailWithSize({40, 40});
  EXPECT_EQ(item->pageCount(), 2);
  EXPECT_EQ(item->currentPageIndex(), 1);
  EXPECT_EQ(centre(item->thumbnail()), kGreen);
  EXPECT_EQ(item->thumbnailKind(), 0);
}

// ---- PDF items ----

TEST_F(DsDocumentItemsTest, PdfPagesTurnAndRemakeWithoutTolerance) {
  auto item = DsSourceItem::make<DsPDFSourceItem>(
      pdf("doc.pdf", {{300, 200, 0xff0000, 0xff0000}, {300, 200, 0x00ff00, 0x00ff00}}));
  EXPECT_FALSE(item->hasAnno());
  // 300 by 200 in a 250 cell: 200 * 250 / 300 = 166.67, rounded to 167.
  item->parseThumbnailWithSize({250, 250});
  DsImagePtr first = item->thumbnail();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 250);
  EXPECT_EQ(first->height, 167);
  EXPECT_EQ(item->pageCount(), 2);
  EXPECT_EQ(item->thumbnailKind(), 0);
  item->parseThumbnailWithSize({251, 251});  // no tolerance for PDF items
  EXPECT_NE(item->thumbnail(), first);
  EXPECT_EQ(item->thumbnail()->width, 251);

  // Turning left on the first page, and right on the last one below, changes nothing. In between,
  // each turn renders the new page, so its colour shows without a further parser pass.
  item->parseLeftPage();
  EXPECT_EQ(item->currentPageIndex(), 0);
  item->parseRightPage();
  EXPECT_EQ(item->currentPageIndex(), 1);
  EXPECT_EQ(centre(item->thumbnail()), kGreen);
  item->parseRightPage();
  EXPECT_EQ(item->currentPageIndex(), 1);
  item->parseLeftPage();
  EXPECT_EQ(centre(item->thumbnail()), kRed);
}

TEST_F(DsDocumentItemsTest, ADamagedPdfGetsTheIcon) {
  auto item = DsSourceItem::make<DsPDFSourceItem>(sandbox.write("lib/bad.pdf", "%PDF-1.4\nnothing else"));
  item->parseThumbnailWithSize({250, 250});
  EXPECT_EQ(item->thumbnail()->pixels, icon()->pixels);
  EXPECT_EQ(item->thumbnailKind(), 1);
  // No pages are counted for a file that can't be opened, so there is nothing for the page turns
  // to move to.
  EXPECT_EQ(item->pageCount(), 0);
}

// ---- the parser's decoding and the main thread ----

// An item whose next decoding waits at a gate, as a slow file would.
template <class Item>
class GatedItem : public Item {
 public:
  using Item::Item;
  // Set by the test thread and taken by the decoding thread, so it is atomic. It is armed only
  // after the first thumbnail exists; before that the gate would stop the test's own thread.
  std::atomic<bool> gateNext{false};
  // entered tells the test that decoding has begun, and opened lets it go on. A promise can be
  // fulfilled only once, so an item can be gated a single time.
  std::promise<void> entered, opened;

  DsImagePtr genarateThumbnailWithSize(DsSize size) override {
    // exchange reads and clears the flag in one step, so exactly one call stops at the gate. If a
    // page turn on the main thread decodes meanwhile, it finds the flag cleared and goes straight
    // through.
    if (gateNext.exchange(false)) {
      entered.set_value();
      opened.get_future().wait();
    }
    return Item::genarateThumbnailWithSize(size);
  }
};

// While the parser decodes a page, the main thread reads the item, or turns
// its page, or finds its file changed, without waiting for the decoding; a
// page turned or a thumbnail emptied meanwhile is not undone by the
// parser's late result.
template <class Item>
void decodeWhile(const std::string& path, const std::function<void(Item&)>& mainThread,
                 const std::function<void(Item&)>& check) {
  auto item = DsSourceItem::make<GatedItem<Item>>(path);
  // Done before the gate is armed and before any thread starts, so the ASSERT below can return
  // early without leaving a running thread behind.
  item->parseThumbnailWithSize({60, 60});  // page count and a first thumbnail
  ASSERT_TRUE(item->thumbnail());
  item->gateNext = true;
  // 120 must exceed the 60 thumbnail in both directions for the items that keep one that is large
  // enough. Without a new decoding the gate would never be reached and the wait below would not
  // end.
  std::thread parser([&] { item->parseThumbnailWithSize({120, 120}); });  // larger: made again
  // From here on the parser is known to be inside its decoding, so what the main thread does next
  // really overlaps with it and doesn't depend on timing.
  item->entered.get_future().wait();
  // A regression would block here on the item's lock: it is done on a
  // helper thread, so that the test fails instead of hanging.
  std::promise<void> done;
  std::thread main([&] {
    (void)item->thumbnail();
    (void)item->name();
    (void)item->path();
    mainThread(*item);
    done.set_value();
  });
  // The result is kept and tested with EXPECT, not ASSERT, because the gate must be opened and
  // both threads joined even on failure: destroying a std::thread that is still joinable ends the
  // process.
  const bool finished = done.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  EXPECT_TRUE(finished) << "the main thread waited for the parser's decoding";
  // Opening the gate also frees a main thread that was stuck behind the parser, so both joins can
  // return.
  item->opened.set_value();
  parser.join();
  main.join();
  // Checked after both threads have ended, when the parser's late result has been either stored or
  // thrown away.
  check(*item);
}

TEST_F(DsDocumentItemsTest, TheParsersDecodingNeverHoldsTheMainThread) {
  const std::string jpeg = image("photo.png", {solid(200, 100, kRed)});
  const std::string tiff = image("pages.tif", {solid(200, 100, kRed), solid(100, 200, kGreen)});
  const std::string doc = pdf("doc.pdf", {{300, 200, 0xff0000, 0xff0000}, {300, 200, 0x00ff00, 0x00ff00}});
  {
    SCOPED_TRACE("an image read meanwhile: the parser's thumbnail arrives");
    // The 200 by 100 picture gives 60 by 30 first and 120 by 60 from the gated pass, so a width of
    // 120 can come only from the late result.
    decodeWhile<DsImageSourceItem>(jpeg, [](DsImageSourceItem&) {}, [](DsImageSourceItem& i) {
      ASSERT_TRUE(i.thumbnail());
      EXPECT_EQ(i.thumbnail()->width, 120);
      EXPECT_EQ(i.thumbnailKind(), 0);
    });
  }
  {
    SCOPED_TRACE("an image whose file changed meanwhile keeps no thumbnail from before");
    // Null is the expected end state: the 60-point thumbnail was emptied, and the gated result
    // belongs to the file before its change, so it must be dropped as well.
    decodeWhile<DsImageSourceItem>(jpeg, [](DsImageSourceItem& i) { i.emptyThumbnail(); },
                                   [](DsImageSourceItem& i) { EXPECT_EQ(i.thumbnail(), nullptr); });
  }
  {
    SCOPED_TRACE("a TIFF page turned meanwhile stays turned");
    // The turn renders green page 2 while the parser still holds red page 1. Red at the centre
    // would mean that the late result had replaced the turned page.
    decodeWhile<DsTIFFSourceItem>(tiff, [](DsTIFFSourceItem& i) { i.parseNextPage(); }, [](DsTIFFSourceItem& i) {
      EXPECT_EQ(i.currentPageIndex(), 1);
      ASSERT_TRUE(i.thumbnail());
      EXPECT_EQ(centre(i.thumbnail()), kGreen);
    });
  }
  {
    SCOPED_TRACE("a PDF page turned meanwhile stays turned");
    // The page is drawn by the PDF renderer, so its colour is compared with nearColour and not
    // exactly.
    decodeWhile<DsPDFSourceItem>(doc, [](DsPDFSourceItem& i) { i.parseRightPage(); }, [](DsPDFSourceItem& i) {
      EXPECT_EQ(i.currentPageIndex(), 1);
      ASSERT_TRUE(i.thumbnail());
      EXPECT_TRUE(nearColour(centre(i.thumbnail()), kGreen));
    });
  }
}

// ---- annotation flags ----

// Each kind reads its flag from the folder's answer: a picture its page 0's
// first row, a multi-page TIFF any row, a PDF and a plain file never.
TEST_F(DsDocumentItemsTest, AnnotationFlagsComeFromTheFolderAnswerByKind) {
  auto& factory = DsSourceItemFactory::defaultSourceItemFactory();
  // Rows are file, page and flag, and their order matters: later.jpg has two rows for page 0 and
  // only the first, which is false, counts for a picture.
  DsFolderAnnotations answer;
  answer.addRow(lib("marked.jpg"), 0, true);
  answer.addRow(lib("later.jpg"), 0, false);
  answer.addRow(lib("later.jpg"), 0, true);  // not the first row of page 0
  answer.addRow(lib("page2.jpg"), 2, true);  // a picture shows page 0 only
  answer.addRow(lib("page2.tif"), 0, false);
  answer.addRow(lib("page2.tif"), 2, true);
  answer.addRow(lib("marked.pdf"), 0, true);
  answer.addRow(lib("marked.txt"), 0, true);
  const struct {
    const char* name;
    bool marked;
  } cases[] = {{"marked.jpg", true}, {"later.jpg", false}, {"page2.jpg", false}, {"page2.tif", true},
               {"plain.png", false}, {"marked.pdf", false}, {"marked.txt", false}};
  // None of these files is written. The factory and the flags need only the path, which must match
  // the one used in addRow; plain.png has no row and so stays unmarked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DsSourceItemPtr item = factory.createSourceItem(lib(c.name));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->hasAnno());  // nothing asked while the item is made
    item->parseAnnotation(answer);
    EXPECT_EQ(item->hasAnno(), c.marked);
  }
}

// ---- other documents ----

TEST_F(DsDocumentItemsTest, DocumentPreviewComesFromTheThumbnailServiceOrIsTheIcon) {
  const std::string path = sandbox.write("lib/notes.txt", "some words\n");
  std::vector<DsSize> asked;
  // Stands in for the preview service: it records each size asked for, answers only for paths that
  // contain "notes", and returns an image three quarters as wide as it is high.
  auto previous = DsUtility::setQuickLookThumbnailer([&](const std::string& p, DsSize size) -> DsImagePtr {
    asked.push_back(size);
    if (p.find("notes") == std::string::npos) return nullptr;
    auto image = std::make_shared<DsImage>();
    image->width = static_cast<int>(size.width * 0.75);
    image->height = static_cast<int>(size.height);
    image->pixels.assign(static_cast<std::size_t>(image->width) * image->height, kGreen);
    return image;
  });
  auto item = DsSourceItem::make<DsSpecialSourceItem>(path);
  item->parseThumbnailWithSize({200, 200});
  DsImagePtr first = item->thumbnail();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 150);
  EXPECT_EQ(item->thumbnailKind(), 0);
  // The preview for 200 by 200 is 150 by 200, so a 150 cell is covered and the service isn't asked
  // again.
  item->parseThumbnailWithSize({150, 150});
  EXPECT_EQ(item->thumbnail(), first);
  item->parseThumbnailWithSize({201, 190});  // wider, but not higher than the preview
  EXPECT_EQ(item->thumbnail(), first);
  // 300 exceeds both 150 and 200, so this is the second request. The two calls in between were
  // answered from the stored preview, which is why two sizes are recorded.
  item->parseThumbnailWithSize({300, 300});
  EXPECT_NE(item->thumbnail(), first);
  EXPECT_EQ(asked.size(), 2u);

  auto other = DsSourceItem::make<DsSpecialSourceItem>(sandbox.write("lib/letter.rtf", "{\\rtf1}"));
  // The service is there but returns null for this name, which leads to the icon just as a missing
  // service does.
  other->parseThumbnailWithSize({200, 200});
  EXPECT_EQ(other->thumbnailKind(), 1);
  EXPECT_TRUE(other->thumbnailWantsBackground());

  // Without the framework every document shows its icon.
  DsUtility::setQuickLookThumbnailer(nullptr);
  // The path is the one that got a preview above, so the icon here can come only from the missing
  // thumbnailer. A new item is used because the first still holds its preview.
  auto plain = DsSourceItem::make<DsSpecialSourceItem>(path);
  plain->parseThumbnailWithSize({200, 200});
  EXPECT_EQ(plain->thumbnail()->pixels, icon()->pixels);
  EXPECT_EQ(plain->thumbnailKind(), 1);
  // The setting is shared by the whole process, so it must be put back for later tests.
  DsUtility::setQuickLookThumbnailer(previous);
}

TEST_F(DsDocumentItemsTest, OlderSystemsPreviewDocumentsWithTheImageDecoder) {
  auto item = DsSourceItem::make<DsSpecialSourceItem>(image("scan.jpg", {solid(400, 100, kBlue)}));
  // Called directly and not through the parser. 400 by 100 fitted into 100 gives 100 by 25, and
  // the text file below gives null, not an icon.
  DsImagePtr preview = item->createThumbnailForOSX4WithSize({100, 100});
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->width, 100);
  EXPECT_EQ(preview->height, 25);
  EXPECT_EQ(DsSourceItem::make<DsSpecialSourceItem>(sandbox.write("lib/a.txt", "words"))
                ->createThumbnailForOSX4WithSize({100, 100}),
            nullptr);
}

TEST_F(DsDocumentItemsTest, PackageDocumentsCountTheirWholeTree) {
  const std::string package = lib("Deck.key");
  sandbox.write("lib/Deck.key/Index.xml", std::string(3000, 'i'));
  sandbox.write("lib/Deck.key/Data/one.jpg", std::string(100000, 'j'));
  sandbox.write("lib/Deck.key/Data/two.jpg", std::string(200000, 'k'));
  auto item = DsSourceItem::make<DsSpecialSourceItem>(package);
  // The package is a folder, so its size is the sum over nested files too: 3000 + 100000 + 200000
  // = 303000.
  item->parseItemInfo();
  EXPECT_EQ(item->size(), 303000);

  auto small = DsSourceItem::make<DsSpecialSourceItem>(sandbox.write("lib/tiny.txt", "abc"));
  small->parseItemInfo();
  EXPECT_EQ(small->size(), 3);  // a plain file: its own length
}

// ---- movie items ----

struct MovieLog {
  std::vector<std::string> calls;
  // Holds only the last frame set. Frames are kept out of calls, so moving the view doesn't
  // disturb the checks on call order.
  DsRect frame;
};

// Writes each call into a log it doesn't own. The log must outlive the view, so the test declares
// it before any item that holds one.
class FakeMovieView : public DsMovieView {
 public:
  explicit FakeMovieView(MovieLog* log) : log_(log) {}
  std::shared_ptr<DsMovie> openMovie(const std::string& path) override {
    log_->calls.push_back("open");
    if (path.find("real") == std::string::npos) return nullptr;
    // The fake needs only a non-null handle, so an int stands behind the DsMovie pointer. The
    // deleter casts it back and frees it as the int it is; deleting it through DsMovie would be
    // undefined.
    return std::shared_ptr<DsMovie>(reinterpret_cast<DsMovie*>(new int(1)), [](DsMovie* m) {
      delete reinterpret_cast<int*>(m);
    });
  }
  void setMovie(std::shared_ptr<DsMovie> movie) override { log_->calls.push_back(movie ? "movie" : "no movie"); }
  void setFrame(DsRect frame) override { log_->frame = frame; }
  void setSuperview(DsPresentView* view) override { log_->calls.push_back(view ? "attach" : "detach"); }
  void setHidden(bool hidden) override { log_->calls.push_back(hidden ? "hide" : "show"); }
  void playMovie() override { log_->calls.push_back("play"); }
  void stopMovie() override { log_->calls.push_back("stop"); }

 private:
  MovieLog* log_;
};

TEST_F(DsDocumentItemsTest, MoviesPlayOverTheirCell) {
  MovieLog log;
  auto previous = DsVideoSourceItem::setMovieViewMaker([&] { return std::make_unique<FakeMovieView>(&log); });
  // No file is written for real.mov, since the fake's openMovie decides by the name alone.
  DsSourceItemPtr made = DsSourceItemFactory::defaultSourceItemFactory().createSourceItem(lib("real.mov"));
  auto item = std::dynamic_pointer_cast<DsVideoSourceItem>(made);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(log.frame.width, 10);  // the new view's frame
  EXPECT_FALSE(item->isPlaying());
  EXPECT_TRUE(item->canPlay());

  // The cell is inset by 5 on the left and right, so 100 becomes 105 and 160 becomes 150.
  // Vertically y moves by 15 and the height shrinks by 20, from 180 to 160. The view gets the same
  // rectangle.
  item->updateShowRect({100, 200, 160, 180});
  EXPECT_EQ(item->showRect().x, 105);
  EXPECT_EQ(item->showRect().y, 215);
  EXPECT_EQ(item->showRect().width, 150);
  EXPECT_EQ(item->showRect().height, 160);
  EXPECT_EQ(log.frame.y, 215);

  // Any non-null address will do, because the fake looks only at whether a view is given; the
  // pointer must not be used as a real view.
  auto* presenting = reinterpret_cast<DsPresentView*>(&log);
  item->setPresentView(presenting);
  item->play();
  EXPECT_TRUE(item->isPlaying());
  EXPECT_TRUE(item->myMovie());
  // The movie is opened and set before the view is attached and shown, so nothing empty appears
  // over the cell. Stopping runs the other way: playback ends and the movie is let go before the
  // view is hidden and detached.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"open", "movie", "attach", "show", "play"}));
  log.calls.clear();
  item->stop();
  EXPECT_FALSE(item->isPlaying());
  EXPECT_EQ(log.calls, (std::vector<std::string>{"stop", "no movie", "hide", "detach"}));
  EXPECT_TRUE(alerts.empty());

  // A text file named like a movie cannot be opened: the alert, and no play.
  auto fake = DsVideoSourceItem::makeWithPath(sandbox.write("lib/clip.mov", "not a movie"));
  // Cleared after the item is made, so the log holds only what play does. A lone "open" shows that
  // a failed opening neither attaches nor shows the view.
  log.calls.clear();
  fake->play();
  EXPECT_FALSE(fake->isPlaying());
  EXPECT_EQ(log.calls, (std::vector<std::string>{"open"}));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, " ");
  EXPECT_EQ(alerts[0].messageKey, "NotSupportVideo.Message");
  EXPECT_EQ(alerts[0].buttonKeys, (std::vector<std::string>{"OK_BUTTON"}));

  // Inside a stack the movie plays as the current member.
  auto stack = DsStackSoureItem::make();
  // The movie is the stack's only member, so the stack's answer to canPlay comes from it.
  stack->addItem(made);
  EXPECT_TRUE(stack->canPlay());

  // A movie view that cannot be made gives a plain item.
  DsVideoSourceItem::setMovieViewMaker([] { return nullptr; });
  auto plain = DsSourceItemFactory::defaultSourceItemFactory().createSourceItem(lib("song.mp3"));
  // typeid on the object gives its exact class. A cast to DsSourceItem would succeed for a movie
  // item too and prove nothing.
  EXPECT_EQ(typeid(*plain), typeid(DsSourceItem));
  // The first maker captured the local log, so it must not remain installed beyond this test.
  DsVideoSourceItem::setMovieViewMaker(previous);
}

TEST_F(DsDocumentItemsTest, WithoutAMovieToolkitNothingPlays) {
  // Sets no maker of its own and so depends on other tests restoring theirs. The item is still
  // made; only playing it raises the alert.
  auto item = DsVideoSourceItem::makeWithPath(lib("real.mov"));
  ASSERT_TRUE(item);
  item->play();
  EXPECT_FALSE(item->isPlaying());
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].messageKey, "NotSupportVideo.Message");
}

// ---- the factory and copies ----

TEST_F(DsDocumentItemsTest, FactoryMakesTheClassOfEachKindAndCopiesKeepIt) {
  auto& factory = DsSourceItemFactory::defaultSourceItemFactory();
  struct Case {
    const char* name;
    // A reference, because type_info can't be copied; the objects that typeid refers to live until
    // the program ends.
    const std::type_info& type;
  };
  const Case cases[] = {{"c.jpg", typeid(DsImageSourceItem)},  {"scan.pcx", typeid(DsImageSourceItem)},
                        {"a.pdf", typeid(DsPDFSourceItem)},    {"p.tiff", typeid(DsTIFFSourceItem)},
                        {"b.txt", typeid(DsSpecialSourceItem)}, {"clip.mp3", typeid(DsVideoSourceItem)},
                        {"notes.xml", typeid(DsSourceItem)}};
  fs::create_directories(sandbox.path("copies"));
  for (const Case& c : cases) {
    // Every file gets the same text, so the class can follow only from the name. The file has to
    // exist here because it is copied below.
    const std::string path = sandbox.write("lib/" + std::string(c.name), "content");
    DsSourceItemPtr item = factory.createSourceItem(path);
    EXPECT_EQ(typeid(*item), c.type) << c.name;
    DsSourceItemPtr copy = item->copy(sandbox.path("copies"));
    ASSERT_TRUE(copy) << c.name;
    EXPECT_EQ(typeid(*copy), c.type) << c.name;
    // The second copy goes to the same folder. It must get another path and still have an
    // extension that leads to the same class.
    DsSourceItemPtr again = item->copy(sandbox.path("copies"));  // the name is taken: a unique one
    ASSERT_TRUE(again) << c.name;
    EXPECT_NE(again->path(), copy->path());
    EXPECT_EQ(typeid(*again), c.type) << c.name;
  }
}

}  // namespace
