// The toolbar's items and sets per kind, remembered in ToolbarItems.plist
// across switches and restarts; validation, tool controls, slider mapping,
// the line width and the merge entry.
#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/toolbar/VtToolbarController.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/PDFEdit.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/statvfs.h>

namespace {

namespace fs = std::filesystem;
namespace plist = suite::plist;
using Ids = std::vector<std::string>;
// Held as a std::string so that it can stand beside the literals in the Ids lists compared below.
const std::string kSpace(kVtToolbarSpaceItem);

// The result of readFile is not looked at: if no dictionary comes out, the caller gets an empty
// one, and a failed read shows up as missing values in the comparisons that follow.
plist::Dict readDict(const std::string& file) {
  plist::Value v;
  plist::readFile(file, v);
  const auto* d = v.get<plist::Dict>();
  return d ? *d : plist::Dict{};
}

// Entries that are not strings are skipped, and an absent key gives the same empty list as an
// empty array. A comparison against this result therefore cannot tell those cases apart.
Ids arrayOf(const plist::Dict& d, const char* key) {
  Ids out;
  if (const auto* a = d.array(key))
    for (const auto& v : *a)
      if (const auto* s = v.get<std::string>()) out.push_back(*s);
  return out;
}

using VtToolbarTest = suite::test::SandboxTest;

// Each row pins one identifier. A width of 0 marks an item that is expected to have no view of its
// own, and Template and NoSuchItem expect every field but the identifier to be blank, so an
// unknown name still yields an item.
TEST_F(VtToolbarTest, ItemsTakeTheirLabelImageTipActionAndTagFromTheirIdentifier) {
  const struct {
    const char* id;
    const char* image;
    const char* tip;
    const char* action;
    int tag, width;
  } cases[] = {
      {"RotateL", "RotateL.png", "RotateLTips", "rotateLeftOrRight:", 0, 0},
      {"RotateR", "RotateR.png", "RotateRTips", "rotateLeftOrRight:", 1, 0},
      {"PreviousPage", "PreviousPage.png", "PreviousPageTips", "nextOrPreviousPage:", 1, 0},
      {"Merge", "Merge.png", "MergeTips", "splitOrMerge:", 1, 0},
      {"OCR", "OCR.png", "OCRTips", "ocrProcess:", 0, 0},
      {"PageIndex", "", "PageIndexTips", "doTest2:", 0, 74},
      {"ImageToolMode", "", "", "doTest2:", 0, 180},
      {"ImageAnnoMode", "", "", "doTest2:", 0, 300},
      {"Stamps", "", "StampsTips", "doTest2:", 0, 112},
      {"Template", "", "", "", 0, 0},
      {"NoSuchItem", "", "", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const VtToolbarItem item = VtToolbarController::itemForItemIdentifier(c.id);
    EXPECT_EQ(item.identifier, c.id);
    EXPECT_EQ(item.image, c.image);
    EXPECT_EQ(item.toolTip, c.tip);
    EXPECT_EQ(item.action, c.action);
    EXPECT_EQ(item.tag, c.tag);
    EXPECT_EQ(item.viewWidth, c.width);
    if (item.isView()) {
      EXPECT_EQ(item.viewHeight, 30);
      EXPECT_TRUE(item.paletteLabel.empty());
    }
    // Label and action go together: an item without an action must have no label, and one with an
    // action must have one. Only Template and NoSuchItem take the bare path.
    const bool bare = std::string(c.action).empty();
    EXPECT_EQ(item.label.empty(), bare);
  }
  // Menu entries are checked by position, so reordering them breaks these lines even when no key
  // changes.
  const auto anno = VtToolbarController::menuFormEntries("ImageAnnoMode");
  ASSERT_EQ(anno.size(), 6u);
  EXPECT_EQ(anno[3].key, "StragithLine");
  EXPECT_EQ(anno[5].tag, 10);
  EXPECT_TRUE(anno[5].action.empty()) << "the stamps entry only opens its submenu";
  EXPECT_EQ(VtToolbarController::menuFormEntries("Annotation")[1].key, "Free Text");
}

// The first argument selects the default set (true) or the allowed set (false), the second is the
// kind: 1 for a PDF, 2 for an image, 0 and 3 for text. The order of the identifiers is part of
// what is compared.
TEST_F(VtToolbarTest, DefaultAndAllowedSetsFollowTheKind) {
  using C = VtToolbarController;
  const Ids pdf = C::decideToolbarItems(true, 1, false);
  EXPECT_EQ(pdf, (Ids{"Print", "SaveAs", "RotateL", "NextPage", "PreviousPage", "PageIndex", "Backward", "Forward",
                      "Split", "Merge", kSpace, "Tools", "Annotation"}));
  // The allowed PDF set is the default one plus RotateR, placed at index 3, directly behind
  // RotateL at index 2.
  Ids pdfAllowed = pdf;
  pdfAllowed.insert(pdfAllowed.begin() + 3, "RotateR");
  EXPECT_EQ(C::decideToolbarItems(false, 1, false), pdfAllowed);
  EXPECT_EQ(C::decideToolbarItems(true, 2, false),
            (Ids{"SaveAs", "Print", "RotateL", "ColorAdjust", "OCR", "Merge", kSpace, "ImageToolMode", "ImageAnnoMode"}));
  // Only the size is pinned here: 14 allowed items against the 9 of the default image set.
  EXPECT_EQ(C::decideToolbarItems(false, 2, false).size(), 14u);
  const Ids text{"Print", "SaveAs", "Merge"};
  for (int kind : {0, 3}) EXPECT_EQ(C::decideToolbarItems(true, kind, false), text);
  // With the last argument true, kind 2 gives the text set for both the default and the allowed
  // query, so the flag outweighs the kind.
  EXPECT_EQ(C::decideToolbarItems(true, 2, true), text) << "an image showing its result";
  EXPECT_EQ(C::decideToolbarItems(false, 2, true), text);
}

// The state rows read as kind, page count, file count and whether there is a recognition
// selection. Page commands need more than one page, and Merge needs two files: {2, 0, 1} is
// refused, {2, 0, 2} accepted. OCR needs the selection for a PDF but not for an image. RotateL and
// an unknown identifier stay enabled even with everything at zero.
TEST_F(VtToolbarTest, ValidationFollowsPagesFilesAndTheRecognitionSelection) {
  const struct {
    const char* id;
    VtToolbarState state;
    bool enabled;
  } cases[] = {
      {"NextPage", {1, 1, 3, false}, false},   {"NextPage", {1, 2, 3, false}, true},
      {"PreviousPage", {1, 1, 3, false}, false}, {"Backward", {1, 1, 3, false}, false},
      {"Forward", {1, 1, 3, false}, false},    {"Split", {1, 1, 3, false}, false},
      {"Split", {1, 12, 3, false}, true},      {"Merge", {2, 0, 1, false}, false},
      {"Merge", {2, 0, 2, false}, true},       {"OCR", {1, 3, 1, false}, false},
      {"OCR", {1, 3, 1, true}, true},          {"OCR", {2, 0, 1, false}, true},
      {"RotateL", {0, 0, 0, false}, true},     {"Unknown", {0, 0, 0, false}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VtToolbarController::validateToolbarItem(c.id, c.state), c.enabled) << c.id << " kind " << c.state.kind;
}

TEST_F(VtToolbarTest, AnItemRemovedFromTheImageSetStaysRemovedAcrossSwitchesCloseAndRestart) {
  const std::string file = sandbox.path("ToolbarItems.plist");
  plist::Dict d;
  // A two-item PDF list differs from the default set, so showing defaults in place of the stored
  // list would be noticed.
  d.set("PDFPageToolbarItems", plist::Value(plist::Array{plist::Value(std::string("Print")), plist::Value(std::string("NextPage"))}));
  plist::Array image;
  for (const auto& id : VtToolbarController::decideToolbarItems(true, 2, false)) image.emplace_back(id);
  d.set("ImagePageToolbarItems", plist::Value(image));
  d.set("OCRPageToolbarItems", plist::Value(plist::Array{plist::Value(std::string("Print"))}));
  // A key the toolbar does not own; saving has to carry it over unchanged.
  d.set("someoneElses", plist::Value(std::string("kept")));
  ASSERT_EQ(plist::writeFile(file, plist::Value(d)), noErr);

  VtToolbarController t;
  int rebuilds = 0;
  t.toolbarChanged = [&] { ++rebuilds; };
  t.readDefaultToolbarItems(file);
  // Reading the file fills the lists per kind but shows nothing yet; the toolbar stays empty until
  // setToolbarButtonsAfterSwitch names a kind.
  t.setToolbarItemsToDefaultStatus();
  EXPECT_TRUE(t.items().empty());
  t.setToolbarButtonsAfterSwitch(2);
  EXPECT_EQ(t.items(), t.vtImagePageToolbarItems);
  // A switch is a pair of calls: getToolbarButtonsBeforeSwitch gets the kind being left, while its
  // items are still shown, and setToolbarButtonsAfterSwitch the kind being entered. In the reverse
  // order the shown items would belong to the wrong kind.
  ASSERT_TRUE(t.removeItem("RotateL"));
  // To the PDF and back.
  t.getToolbarButtonsBeforeSwitch(false, 2, false);
  t.setToolbarButtonsAfterSwitch(1);
  EXPECT_EQ(t.items(), (Ids{"Print", "NextPage"}));
  t.getToolbarButtonsBeforeSwitch(false, 1, false);
  t.setToolbarButtonsAfterSwitch(2);
  // The erase relies on RotateL being in the default image set, since erasing the end iterator is
  // undefined.
  Ids expected = VtToolbarController::decideToolbarItems(true, 2, false);
  expected.erase(std::find(expected.begin(), expected.end(), "RotateL"));
  EXPECT_EQ(t.items(), expected);
  // The image's recognised text shows the text set, and closing there records nothing.
  t.getToolbarButtonsBeforeSwitch(false, 2, false);
  t.setToolbarButtonsAfterSwitch(3);
  EXPECT_EQ(t.items(), (Ids{"Print"}));
  // This empties the shown text set just before closing. The file must still list Print for it,
  // while the earlier removal from the image set must be written.
  t.removeItem("Print");
  ASSERT_TRUE(t.saveCustomToolbarItems(file, 3, true, false));
  // Only the fact that the callback ran is checked, so the number of rebuilds per switch is free
  // to change.
  EXPECT_GT(rebuilds, 0);

  const plist::Dict written = readDict(file);
  EXPECT_EQ(arrayOf(written, "ImagePageToolbarItems"), expected);
  EXPECT_EQ(arrayOf(written, "OCRPageToolbarItems"), (Ids{"Print"}));
  EXPECT_EQ(written.string("someoneElses"), "kept");

  // A second controller shares nothing with the first but the file, which is how a restart is
  // played through.
  VtToolbarController restarted;
  restarted.readDefaultToolbarItems(file);
  restarted.setToolbarButtonsAfterSwitch(2);
  EXPECT_EQ(restarted.items(), expected);
}

TEST_F(VtToolbarTest, ClosingWithTheKindShownRecordsItButAnEmptyListRecordsNothing) {
  const std::string file = sandbox.path("ToolbarItems.plist");
  VtToolbarController t;
  t.vtPDFPageToolbarItems = {"Print"};
  t.setToolbarButtonsAfterSwitch(1);
  // Index 1 equals the size of the one-item list, so inserting at the end is allowed. Index 9 is
  // past the end of the two items then present and is refused, and the saved list shows that Split
  // left no trace.
  t.insertItem("Merge", 1);
  EXPECT_FALSE(t.insertItem("Split", 9));
  ASSERT_TRUE(t.saveCustomToolbarItems(file, 1, false, false));
  EXPECT_EQ(arrayOf(readDict(file), "PDFPageToolbarItems"), (Ids{"Print", "Merge"}));

  // Without files nothing is recorded; an emptied toolbar of a kind without
  // the flag keeps that kind's list.
  VtToolbarController u;
  // The list is assigned directly and no kind has been shown, so the toolbar is empty when the
  // first switch call is made. Recording that emptiness would wipe out SaveAs.
  u.vtImagePageToolbarItems = {"SaveAs"};
  u.getToolbarButtonsBeforeSwitch(false, 2, true);
  EXPECT_EQ(u.vtImagePageToolbarItems, (Ids{"SaveAs"}));
  u.getToolbarButtonsBeforeSwitch(false, 2, false);
  EXPECT_EQ(u.vtImagePageToolbarItems, (Ids{"SaveAs"}));
  EXPECT_EQ(u.items(), (Ids{"Template"})) << "the placeholder waits for the rebuild";
  u.setToolbarButtonsAfterSwitch(2);
  EXPECT_EQ(u.items(), (Ids{"SaveAs"}));
  // Kind 7 has no list, and the toolbar must then be cleared rather than keep the items of the
  // previous kind.
  u.setToolbarButtonsAfterSwitch(7);
  EXPECT_TRUE(u.items().empty());
}

TEST_F(VtToolbarTest, DamagedOrMistypedToolbarFilesGiveEmptySetsAndUnknownNamesStay) {
  // The last column is the image set expected after reading. In the mixed row the integer and the
  // empty string are dropped, while Teleport stays because a name is not checked against the known
  // items.
  const struct {
    const char* name;
    std::string bytes;
    Ids image;
  } cases[] = {
      {"missing", "", {}},
      {"not a plist", "<?xml version=\"1.0\"?><plist><dict><key>Image", {}},
      {"array root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>Print</string></array></plist>", {}},
      {"set is a string",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ImagePageToolbarItems</key><string>Print</string></dict></plist>",
       {}},
      {"mixed entries",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ImagePageToolbarItems</key><array><string>Print</string>"
       "<integer>4</integer><string></string><string>Teleport</string></array></dict></plist>",
       {"Print", "Teleport"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = sandbox.path(std::string(c.name) + ".plist");
    // Empty bytes mean that no file is created, which makes the first row the case of a missing
    // file.
    if (!c.bytes.empty()) sandbox.write(std::string(c.name) + ".plist", c.bytes);
    VtToolbarController t;
    t.readDefaultToolbarItems(file);
    EXPECT_EQ(t.vtImagePageToolbarItems, c.image);
    EXPECT_TRUE(t.vtPDFPageToolbarItems.empty());
    t.setToolbarButtonsAfterSwitch(2);
    EXPECT_EQ(t.items(), c.image);
  }
  // An unknown name kept in a set is harmless to build: its item simply has no action.
  EXPECT_TRUE(VtToolbarController::itemForItemIdentifier("Teleport").action.empty());
}

// One set of controls is carried through all the calls, so each step also checks that the segment
// chosen before is reset to -1. Image tools 0 to 4 are tool segments and annotation segment n is
// tool 5 + n: segment 2 returns 7, and tool 9 selects segment 4.
TEST_F(VtToolbarTest, ToolControlsMirrorTheChosenTool) {
  VtImageToolControls c;
  EXPECT_EQ(vtSelectMouseTool(c, true, 3), 3);
  EXPECT_EQ(c.toolModeSegment, 3);
  EXPECT_EQ(vtSelectMouseTool(c, false, 2), 7);
  EXPECT_EQ(c.toolModeSegment, -1);
  EXPECT_EQ(c.annoModeSegment, 2);
  EXPECT_EQ(vtSelectImageToolsFromTextMenu(c, 4), 4);
  EXPECT_EQ(c.toolModeSegment, 4);
  EXPECT_EQ(c.annoModeSegment, -1);
  EXPECT_EQ(vtSelectImageToolsFromTextMenu(c, 9), 9);
  EXPECT_EQ(c.annoModeSegment, 4);
  EXPECT_EQ(c.toolModeSegment, -1);
  // Stamps count from 100, so 101 is index 1 of the list, Draft. They share annotation segment 5,
  // and the label tells which one is chosen.
  EXPECT_EQ(vtSelectToolbarImageToolsItem(c, 101, {"Approved", "Draft"}), 101);
  EXPECT_EQ(c.annoModeSegment, 5);
  EXPECT_EQ(c.stampSegmentLabel, "Draft");
  vtSelectToolbarImageToolsItem(c, 140, {"Approved"});  // a stamp number past the list
  EXPECT_EQ(c.stampSegmentLabel, "Draft");
  vtSelectToolbarImageToolsItem(c, 0, {});
  EXPECT_EQ(c.toolModeSegment, 0);
  EXPECT_EQ(c.annoModeSegment, -1);

  // For a PDF the annotations start at 3: segment 1 returns 4, and tool 5 selects annotation
  // segment 2.
  VtPDFToolControls p;
  EXPECT_EQ(vtSelectPDFTools(p, false, 1), 4);
  EXPECT_EQ(p.annotationSegment, 1);
  EXPECT_EQ(vtSelectPDFToolsFromTextMenu(p, 2), 2);
  EXPECT_EQ(p.toolsSegment, 2);
  EXPECT_EQ(p.annotationSegment, -1);
  EXPECT_EQ(vtSelectPDFSegmentTools(p, 5), 5);
  EXPECT_EQ(p.annotationSegment, 2);
  EXPECT_EQ(p.toolsSegment, -1);
}

TEST_F(VtToolbarTest, SlidersMapToFiltersAndThePDFZoomScale) {
  // Negative slider values follow 1 + v / 10, so -2.5 gives 0.75, but -10 gives 0.1 where the
  // formula would reach zero. Positive values follow 1 + v, so 3 gives 4.
  const std::pair<double, double> zoom[] = {{-10, 0.1}, {-5, 0.5}, {0, 1}, {3, 4}, {-2.5, 0.75}};
  for (const auto& [v, scale] : zoom) EXPECT_DOUBLE_EQ(vtPDFZoomScale(v), scale) << v;
  EXPECT_EQ(vtFilterTypeForSlider("zoomSlider"), kVtFilterZoom);
  EXPECT_EQ(vtFilterTypeForSlider("exposureSlider"), kVtFilterExposure);
  EXPECT_EQ(vtFilterTypeForSlider("noiseLevelSlider"), kVtFilterNoiseLevel);
  EXPECT_EQ(vtFilterTypeForSlider("lineWidthSlider"), kVtFilterNone);
}

// Fractions are cut off, so 4.7 reads as 4, and numeric text is accepted. Other text, a boolean
// and a number beyond the int range read as 0, the same answer as for a missing file.
TEST_F(VtToolbarTest, LineWidthReadsAsAnIntegerAndIsStoredOnlyIntoAReadableSettingsFile) {
  const std::string file = sandbox.path("VistrelSetting.plist");
  const std::pair<plist::Value, int> cases[] = {
      {plist::Value(std::int64_t{3}), 3}, {plist::Value(4.7), 4}, {plist::Value(std::string("6")), 6},
      {plist::Value(std::string("wide")), 0}, {plist::Value(true), 0}, {plist::Value(1e300), 0},
  };
  for (const auto& [value, width] : cases) {
    plist::Dict d;
    d.set("lineWidth", value);
    // A neighbouring setting, there to show that storing the width rewrites one key and keeps the
    // rest.
    d.set("ocrLanguage", plist::Value(std::int64_t{9}));
    ASSERT_EQ(plist::writeFile(file, plist::Value(d)), noErr);
    EXPECT_EQ(vtReadLineWidth(file), width);
  }
  ASSERT_TRUE(vtStoreLineWidth(file, 5));
  EXPECT_EQ(vtReadLineWidth(file), 5);
  EXPECT_EQ(readDict(file).integer("ocrLanguage"), 9);
  EXPECT_EQ(vtReadLineWidth(sandbox.path("none.plist")), 0);
  // A file that cannot be parsed must be refused and left byte for byte as it was; writing a fresh
  // dictionary would lose whatever it still holds.
  const std::string damaged = sandbox.write("damaged.plist", "<plist><dict><key>lineWidth");
  EXPECT_FALSE(vtStoreLineWidth(damaged, 5));
  EXPECT_EQ(suite::test::readAll(damaged), "<plist><dict><key>lineWidth");
}

class VtToolbarMergeTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(qxZelInit(nullptr), 0);
    // Alerts are answered with 1 and their keys collected, so the test runs without a dialog and
    // can check which messages were raised.
    old_ = suite::ui::setAlertPresenter([this](const suite::ui::Alert& a) {
      alerts_.push_back(a.messageKey);
      return 1;
    });
  }
  void TearDown() override {
    // The presenter captures this fixture, so the previous one has to be back in place before the
    // object goes away.
    suite::ui::setAlertPresenter(old_);
    qxZelTerm();
  }
  suite::ui::AlertPresenter old_;
  Ids alerts_;
};

TEST_F(VtToolbarMergeTest, MergingWritesANewNameEachTimeAndNothingWithoutSpace) {
  fs::create_directories(sandbox.path("in"));
  const std::string jpeg = sandbox.path("in/x.jpg");
  suite::imageio::WriteOptions asJpeg;
  asJpeg.format = "JPEG";
  ASSERT_TRUE(suite::imageio::writeImage(jpeg, {60, 40, std::vector<std::uint32_t>(60 * 40, 0xFF2040A0)}, asJpeg));
  // The pages are 50, 60 and 70 pixels wide at 72 dpi, where a pixel equals a point. The distinct
  // widths identify each page after merging: the JPEG becomes page 0 and the 70-point page lands
  // at index 3.
  suite::pdf::ImagePage pages[3];
  for (int i = 0; i < 3; ++i) {
    pages[i].image = suite::pdf::Bitmap{50 + 10 * i, 50, std::vector<std::uint32_t>(std::size_t(50 + 10 * i) * 50, 0xFFFFFFFF)};
    pages[i].dpiWidth = pages[i].dpiHeight = 72;
  }
  const std::string pdf = sandbox.path("in/three.pdf");
  ASSERT_TRUE(suite::pdf::writeImagePages(pdf, pages));
  VtUtility utility;
  // The save panel proposes the current file's name with ".pdf".
  const VtMergeOutcome first = vtMergeFilesToPDF(utility, sandbox.path("in/x.jpg"), {jpeg, pdf});
  ASSERT_EQ(first.status, VtMergeOutcome::written);
  EXPECT_EQ(first.target, sandbox.path("in/x.pdf"));
  auto merged = suite::pdf::Document::open(first.target);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->pageCount(), 4);
  EXPECT_NEAR(merged->pageSize(3)->width, 70.0, 0.5) << "pages in order";
  // The proposed x.pdf now exists from the first merge, and it is also no longer free to use, so
  // the outcome moves on to x-1.pdf instead of overwriting it.
  const VtMergeOutcome second = vtMergeFilesToPDF(utility, sandbox.path("in/x.pdf"), {jpeg, pdf});
  ASSERT_EQ(second.status, VtMergeOutcome::written);
  EXPECT_EQ(second.target, sandbox.path("in/x-1.pdf"));
  EXPECT_TRUE(alerts_.empty());

  // A listed file larger than the free space of the target's file system
  // (sparse, so it costs nothing).
  struct statvfs fsInfo {};
  ASSERT_EQ(statvfs(sandbox.path("in").c_str(), &fsInfo), 0);
  const std::string huge = sandbox.path("in/huge.pdf");
  sandbox.write("in/huge.pdf", "");
  std::error_code ec;
  // Twice the available space plus 1 GiB keeps the file too large even if some space is freed
  // while the test runs.
  fs::resize_file(huge, std::uintmax_t(fsInfo.f_bavail) * fsInfo.f_frsize * 2 + (1u << 30), ec);
  if (ec) GTEST_SKIP() << "the file system takes no sparse file that large: " << ec.message();
  // Counted after huge.pdf is created, so an equal count afterwards means the refused merge left
  // neither a target nor a temporary file in the folder.
  const auto before = std::distance(fs::directory_iterator(sandbox.path("in")), fs::directory_iterator());
  const VtMergeOutcome full = vtMergeFilesToPDF(utility, sandbox.path("in/y.pdf"), {jpeg, huge});
  EXPECT_EQ(full.status, VtMergeOutcome::noSpace);
  EXPECT_EQ(alerts_, (Ids{"DiskFreeSpace.NotEnough"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(sandbox.path("in")), fs::directory_iterator()), before);
}

}  // namespace
