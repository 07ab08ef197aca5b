// The window's files written: saving in place keeps each file's type, Save
// As and Save as PDF follow the annotation settings, the save prompt's three
// answers, refusals (no permission, a failed write) that leave the file and
// the changes as they were, and pages reordered and saved.
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/VtUtility.h"
#include "libs/zelcore/ZelCore.h"
#include "apps/vistrel/core/canvas/VtAnnotationObjects.h"
#include "apps/vistrel/core/canvas/VtPlacedAnnotations.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "platform/imageio/ImageIO.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Panels.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ev = suite::events;
namespace ui = suite::ui;
using suite::imageio::Bitmap;

namespace {

// Row 0 is the top row here, while annotations are placed with y counted from the bottom. A point
// at height y up therefore lies in row height - y.
std::uint32_t at(const Bitmap& b, int x, int y) {
  return b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x)];
}
int red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// The window under test is a member, built afresh for each test over its own settings folder.
// Alerts and panels are answered by scripts the tests create, and events meant for the helper are
// collected in sent.
class VtWindowSavingTest : public suite::test::SandboxTest {
 protected:
  // The imaging library runs while the program does.
  void SetUp() override { ASSERT_EQ(qxZelInit(nullptr), 0); }
  void TearDown() override { qxZelTerm(); }
  // This runs before SetUp, and so before the imaging library is started. Pictures are therefore
  // written in the test bodies and not here.
  VtWindowSavingTest() {
    std::filesystem::create_directories(settings);
    // Every path is accepted, which keeps the file checks out of most tests; the test of refused
    // files clears this to get the viewer's own rule back.
    window.accept = [](const std::string&) { return true; };
    // A fixed language keeps the results independent of the environment the tests run in.
    window.systemLanguageID = [] { return 2; };
    window.awakeFromNib();
    // Nothing reaches a real helper: events pile up in sent, where a test can look at them.
    window.vtNavBarController()->sendToHelper = [this](const ev::AppleEvent& e) { sent.push_back(e); };
  }
  // A given format is set in the write options whatever the name says. The 200 dpi matter later,
  // where a PDF page's size is worked out from them.
  std::string picture(const std::string& name, int w, int h, std::uint32_t colour, const char* format = nullptr) {
    const std::string path = sandbox.path(name);
    suite::imageio::WriteOptions o;
    if (format) o.format = format;
    o.dpiWidth = o.dpiHeight = 200;
    EXPECT_TRUE(suite::imageio::writeImage(path, Bitmap{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), colour)}, o));
    return path;
  }
  // Reads the settings, changes one key and writes everything back, so settings made earlier in
  // the test survive. A file that is missing or holds no dictionary counts as an empty one.
  void setting(const std::string& key, std::int64_t value, const char* inside = nullptr) {
    suite::plist::Value root;
    suite::plist::readFile(window.settingFile(), root);
    suite::plist::Dict d = root.get<suite::plist::Dict>() ? *root.get<suite::plist::Dict>() : suite::plist::Dict{};
    if (inside) {
      // The inner dictionary is copied before it is changed, so its other keys stay. Without this,
      // setting "forImage" would drop a "forPDF" stored next to it.
      suite::plist::Dict inner = d.find(inside) && d.find(inside)->get<suite::plist::Dict>() ? *d.find(inside)->get<suite::plist::Dict>()
                                                                                              : suite::plist::Dict{};
      inner.set(key, value);
      d.set(inside, suite::plist::Value(std::move(inner)));
    } else {
      d.set(key, value);
    }
    ASSERT_EQ(suite::plist::writeFile(window.settingFile(), suite::plist::Value(std::move(d))), 0);
  }
  VtImageView& canvas() { return window.imagePageController()->vtImageView(); }
  // A red line across the page's middle and a yellow highlight at its top left (image units, y up).
  void annotate(double w, double h) {
    // The line runs at half height and is 6 wide. On a 400 x 200 picture it covers about rows 97
    // to 103, so row 100 is on it and row 90 is not.
    auto line = std::make_shared<AnnotationLineObject>();
    line->addPointToSLineObject(vtPoint(10, h / 2), 0);
    line->addPointToSLineObject(vtPoint(w - 10, h / 2), 1);
    line->setObjLineWidth(6);
    canvas().list(VtListKind::sLine).items.push_back(line);
    auto mark = std::make_shared<AnnotationHighlightTool>();
    // With y counted upwards, a rectangle starting at h - 40 and 40 high covers the top 40 rows,
    // over the first 60 columns.
    mark->setOriginalObjectRect({0, h - 40, 60, 40});
    mark->setHighlightColor({1, 1, 0, 1});
    canvas().list(VtListKind::highlight).items.push_back(mark);
    // The objects are put straight into the lists, so the step that marks the page as changed is
    // recorded by hand, one step for both.
    canvas().recordAnnotationStep(kVtSLineAddedStep, 0);
  }
  // A file or page that cannot be read gives a bitmap of 0 x 0. Tests check the width first,
  // because at() does no bounds check.
  Bitmap read(const std::string& path, int page = 0) {
    auto s = suite::imageio::ImageSource::open(path);
    if (!s) return {};
    return s->image(page).value_or(Bitmap{});
  }
  std::string magic(const std::string& path, std::size_t n = 4) { return suite::test::readAll(path).substr(0, n); }
  // Members are built in the order they are declared: the path, then the folder, then the window
  // that opens its database there. Changing the order would open the window before its folder
  // exists.
  std::string settings = sandbox.path("settings");
  // The settings folder exists before the window opens its database there.
  bool madeSettings = std::filesystem::create_directories(settings);
  VtWindowController window{settings, false};
  std::vector<ev::AppleEvent> sent;
};

}  // namespace

TEST_F(VtWindowSavingTest, EveryTypeIsWrittenByItsExtensionInAnyCase) {
  struct Case {
    const char* extension;
    int type;
  } cases[] = {{"jpg", 0}, {"JPEG", 0}, {"Tif", 1}, {"tiff", 1}, {"PICT", 2}, {"bmp", 3}, {"Png", 4}, {".png", 4},
               {"pdf", 5}, {"GIF", 6}, {"jp2", 7}, {"J2K", 7}, {"exr", 8}, {"TGA", 9}, {"sgi", 10}, {"psd", 11},
               {"PSD", 11}, {"xyz", 0}, {"", 0}};
  // Case and a leading dot make no difference, and an unknown or empty extension falls back to 0,
  // the JPEG type.
  for (const Case& c : cases) EXPECT_EQ(VtWindowController::croppedFileExtensionType(c.extension), c.type) << c.extension;
  // The two lists spell type 0 differently, ".jpg" for images and ".jpeg" on the PDF side, so
  // their extensions are not interchangeable.
  EXPECT_EQ(VtWindowController::imageSavedFileName(0), ".jpg");
  EXPECT_EQ(VtWindowController::pdfSavedFileName(0), ".jpeg");
  EXPECT_EQ(VtWindowController::pdfSavedFileName(12), ".txt");
  EXPECT_EQ(VtWindowController::imageFormatTitles(true).size(), 13u);
}

TEST_F(VtWindowSavingTest, SavingInPlaceKeepsTheFilesTypeAndATurnedPageItsPixels) {
  // The signature is what tells a file's real type apart from its name. The first one is built
  // with its length because it starts with zero bytes, and the TGA has an empty one, which skips
  // that check.
  struct Case {
    const char* name;
    const char* format;
    std::string magic;
  } cases[] = {{"scan.jp2", "JP2", std::string("\0\0\0\x0cjP", 6)},
               {"Photo.Png", "PNG", "\x89PNG"},
               {"scan.TIFF", "TIFF", "II*"},
               {"page.tga", "TGA", ""}};
  for (const Case& c : cases) {
    const std::string path = picture(c.name, 200, 100, 0xFF336699u, c.format);
    window.buildVtFileList({path}, false, 2);
    ASSERT_EQ(canvas().vtOriginalImageSize(), (VtSize{200, 100})) << c.name;
    // A quarter turn swaps the sides, so 200 x 100 must be saved as 100 x 200.
    window.rotateLeftOrRight(0);
    window.saveCurrentFile(false);
    if (!c.magic.empty()) {
      EXPECT_EQ(magic(path, c.magic.size()), c.magic) << c.name;
    }
    const Bitmap saved = read(path);
    EXPECT_EQ(saved.width, 100) << c.name;
    EXPECT_EQ(saved.height, 200) << c.name;
    // An empty undo history means there is nothing left to save. The next round depends on it: its
    // new list would otherwise bring up the save question.
    EXPECT_EQ(canvas().undoStackCount(), 0) << c.name;
  }
  // A turned 2000 x 1000 page is saved 1000 x 2000 whatever the zoom.
  const std::string big = picture("big.png", 2000, 1000, 0xFFFFFFFFu);
  window.buildVtFileList({big}, false, 2);
  // At this zoom the page is only about 740 pixels wide on screen. The saved size has to come from
  // the picture itself and not from what is drawn.
  window.setCurrentFileZoomValue(0.37);
  window.rotateLeftOrRight(1);
  window.saveCurrentFile(false);
  EXPECT_EQ(read(big).width, 1000);
  EXPECT_EQ(read(big).height, 2000);
}

TEST_F(VtWindowSavingTest, SaveAsKeepsOrBurnsTheAnnotationsAsTheSettingSays) {
  const std::string path = picture("photo.png", 400, 200, 0xFFFFFFFFu);
  window.buildVtFileList({path}, false, 2);
  annotate(400, 200);
  ui::PanelScript panels;
  // "forImage" 1: the PNG has no annotation pixels, the rows go under its path.
  setting("forImage", 1, "saveAnnoSetting");
  // The typed name ends in .jpg but the format chosen is 4, PNG. The format wins, and the file is
  // looked for below as kept.png.
  panels.answer({true, {sandbox.path("kept.jpg")}, std::nullopt, 4, std::nullopt});
  window.saveCurrentFile(true);
  ASSERT_EQ(panels.requests().size(), 1u);
  const ui::PanelRequest& request = panels.requests()[0];
  // The suggested name takes the original's stem with the extension of type 0, not the extension
  // of the file shown.
  EXPECT_EQ(request.fileName, "photo.jpg");
  ASSERT_TRUE(request.formatPopUp);
  EXPECT_EQ(request.formatPopUp->extensions[4], "png");
  // Both lists follow the type numbers: 7, JPEG 2000, has a quality setting and 4, PNG, has none.
  EXPECT_TRUE(request.formatPopUp->takesQuality[7]);
  EXPECT_FALSE(request.formatPopUp->takesQuality[4]);
  const Bitmap kept = read(sandbox.path("kept.png"));
  ASSERT_EQ(kept.width, 400);
  // The alpha byte is forced to full on the left side, so only the colours count: every pixel has
  // to be plain white, without a trace of either annotation.
  for (std::uint32_t p : kept.pixels) ASSERT_EQ(p | 0xFF000000u, 0xFFFFFFFFu);
  const int32_t id = window.vtDBMgr()->fileIDInObjectTable(sandbox.path("kept.png"), 0);
  ASSERT_GE(id, 0);
  // Two records, the line and the highlight, stored under the new file's ID and not under the
  // original's.
  EXPECT_EQ(window.vtDBMgr()->recordIDListWithFileID(id).size(), 2u);
  // "forImage" 0: red along the line, the highlight at alpha 0.4.
  setting("forImage", 0, "saveAnnoSetting");
  panels.answer({true, {sandbox.path("burnt.png")}, std::nullopt, 4, std::nullopt});
  // The window still holds both annotations after the first save, so this save starts from the
  // same state and only the setting differs.
  window.saveCurrentFile(true);
  const Bitmap burnt = read(sandbox.path("burnt.png"));
  ASSERT_EQ(burnt.width, 400);
  // Nine samples from x = 20 to 340, all inside the line, which runs from 10 to 390. Row 90 lies
  // above the line and below the highlight, so it has to stay white.
  for (int x = 20; x < 380; x += 40) {
    EXPECT_EQ(at(burnt, x, 100), 0xFFFF0000u) << x;
    EXPECT_EQ(at(burnt, x, 90) | 0xFF000000u, 0xFFFFFFFFu) << x;
  }
  // White under yellow at 0.4: blue 255 * 0.6.
  EXPECT_NEAR(blue(at(burnt, 30, 20)), 153, 255 * 0.03);
  // Yellow has full red, so red stays at 255 and only blue falls. Row 60 on the next line is below
  // the 40 rows of the highlight and keeps its white.
  EXPECT_EQ(red(at(burnt, 30, 20)), 255);
  EXPECT_EQ(blue(at(burnt, 30, 60)), 255);
  // A negative ID means no row. The annotations are now part of the pixels, and records as well
  // would draw them a second time when the file is opened.
  EXPECT_LT(window.vtDBMgr()->fileIDInObjectTable(sandbox.path("burnt.png"), 0), 0);
}

TEST_F(VtWindowSavingTest, SaveAsPDFAsksBeforeReplacingAndKeepsThePagesOwnSize) {
  const std::string path = picture("wide.png", 2000, 1000, 0xFFFFFFFFu);
  window.buildVtFileList({path}, false, 2);
  annotate(2000, 1000);
  // The target already exists with known bytes, which forces the question and shows whether a
  // refused save touched the file.
  const std::string target = sandbox.write("wide.pdf", "old bytes");
  ui::PanelScript panels;
  ui::AlertScript alerts;
  panels.answer({true, {target}, std::nullopt, 0, std::nullopt});
  alerts.answer(ui::NSAlertAlternateReturn);
  window.saveCurrentFileAsPDF();
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "SaveFileAlertMsg");
  EXPECT_EQ(alerts.alerts()[0].defaultButtonKey, "ReplaceButton");
  EXPECT_EQ(alerts.alerts()[0].alternateButtonKey, "CancelButton");
  EXPECT_EQ(suite::test::readAll(target), "old bytes");
  // Replace, "forPDF" 0: one page of the picture's own size (2000 px at 200 dpi, 720 points) carrying the line.
  setting("forPDF", 0, "saveAnnoSetting");
  panels.answer({true, {target}, std::nullopt, 0, std::nullopt});
  window.saveCurrentFileAsPDF();
  const auto info = suite::test::runProgram("/usr/bin/pdfinfo", {target}).out;
  const std::size_t size = info.find("Page size:");
  ASSERT_NE(size, std::string::npos) << info;
  // 2000 pixels at 200 dpi are 10 inches, or 720 points. "Page size:" is 10 characters long, and
  // stod skips the blanks that follow it.
  EXPECT_NEAR(std::stod(info.substr(size + 10)), 720, 0.5) << info;
  const auto images = suite::test::runProgram("/usr/bin/pdfimages", {"-list", target}).out;
  // The page size alone would also fit a scaled-down picture; the embedded image must still have
  // all its 2000 x 1000 pixels.
  EXPECT_NE(images.find("2000  1000"), std::string::npos) << images;
  suite::test::runProgram("/usr/bin/pdfimages", {"-png", target, sandbox.path("img")});
  const Bitmap inside = read(sandbox.path("img-000.png"));
  ASSERT_EQ(inside.width, 2000);
  // The middle of the page is on the line. The bounds are loose enough for an image stored with
  // lossy compression.
  EXPECT_EQ(red(at(inside, 1000, 500)), 255);
  EXPECT_LT(green(at(inside, 1000, 500)), 40);
  // "ocrOption" 1: the searchable PDF is asked of the helper ('OPDF').
  setting("ocrOption", 1);
  panels.answer({true, {sandbox.path("ocr.pdf")}, std::nullopt, 0, std::nullopt});
  window.saveCurrentFileAsPDF();
  // This save only sends a request. The event is caught by the fixture and nobody acts on it, so
  // the PDF must not exist afterwards.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].eventID, ev::fourCC("OPDF"));
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("ocr.pdf")));
}

TEST_F(VtWindowSavingTest, ThePromptsThreeAnswers) {
  const std::string path = picture("p.png", 300, 200, 0xFFFFFFFFu);
  const std::string before = suite::test::readAll(path);
  window.buildVtFileList({path}, false, 2);
  ui::AlertScript alerts;
  // Nothing changed: no question.
  EXPECT_TRUE(window.saveModifiedImage());
  EXPECT_TRUE(alerts.alerts().empty());
  window.rotateLeftOrRight(0);
  // Cancel: the window stays, both kept.
  alerts.answer(ui::NSAlertAlternateReturn);
  EXPECT_FALSE(window.saveModifiedImage());
  EXPECT_EQ(alerts.alerts().back().messageKey, "SaveAlertMsg");
  EXPECT_EQ(canvas().undoStackCount(), 1);
  EXPECT_EQ(suite::test::readAll(path), before);
  // Don't Save: the undo history goes, the file stays.
  alerts.answer(ui::NSAlertOtherReturn);
  EXPECT_TRUE(window.saveModifiedImage());
  EXPECT_EQ(canvas().undoStackCount(), 0);
  EXPECT_EQ(suite::test::readAll(path), before);
  // Save: written (the file shown again as another file's choice would).
  window.buildVtFileList({path}, false, 2);
  // The last answer emptied the undo history, so a new turn is needed before there is anything to
  // ask about.
  window.rotateLeftOrRight(0);
  alerts.answer(ui::NSAlertDefaultReturn);
  EXPECT_TRUE(window.saveModifiedImage());
  // The 300 x 200 picture was turned once, so a width of 200 proves that the turned page reached
  // the file.
  EXPECT_EQ(read(path).width, 200);
  EXPECT_EQ(canvas().undoStackCount(), 0);
}

TEST_F(VtWindowSavingTest, AFailedWriteIsToldAndLeavesTheFileAndTheChanges) {
  const std::string path = picture("p.png", 300, 200, 0xFFFFFFFFu);
  const std::string before = suite::test::readAll(path);
  window.buildVtFileList({path}, false, 2);
  window.rotateLeftOrRight(0);
  // The writer is replaced by one that always fails and touches nothing, which tests the window's
  // own handling without a full disk.
  window.writeImageFile = [](const Bitmap&, const std::string&, int, float) { return -1; };
  ui::AlertScript alerts;
  window.saveCurrentFile(false);
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "ImageSaveFailedMsg");
  EXPECT_EQ(suite::test::readAll(path), before);
  // The step must outlive the failure. If the history were cleared, the turn would count as saved
  // and the next close would drop it without a question.
  EXPECT_EQ(canvas().undoStackCount(), 1);
  EXPECT_EQ(window.editedState(), std::optional<bool>(true));
  // Through the prompt: Save fails, the window stays on the file.
  alerts.answer(ui::NSAlertDefaultReturn);
  // A failed save has to count like Cancel here: answering true would let the window move on and
  // lose the changes.
  EXPECT_FALSE(window.saveModifiedImage());
  EXPECT_EQ(canvas().undoStackCount(), 1);
  // Nothing left beside the file.
  std::size_t entries = 0;
  // Counts each name that contains "p.png" or starts with a dot, so a hidden working file would be
  // found. The one entry expected is the picture itself; the settings folder matches neither test.
  for (const auto& e : std::filesystem::directory_iterator(sandbox.root()))
    if (e.path().filename().string().find("p.png") != std::string::npos || e.path().filename().string()[0] == '.') ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(VtWindowSavingTest, AReadOnlyFileIsRefusedWithNothingWritten) {
  const std::string path = picture("ro.png", 300, 200, 0xFFFFFFFFu);
  const std::string before = suite::test::readAll(path);
  window.buildVtFileList({path}, false, 2);
  window.rotateLeftOrRight(0);
  // The super-user may write a file whatever its mode, so the refusal can be tested only as an
  // ordinary user. The outcome is handed back as one bool and checked outside.
  const bool refused = sandbox.asOrdinaryUser([&] {
    ::chmod(path.c_str(), 0444);
    ui::AlertScript alerts;
    window.saveCurrentFile(false);
    const bool told = alerts.alerts().size() == 1 && alerts.alerts()[0].messageKey == "NoWritePermissionMsg";
    ::chmod(path.c_str(), 0644);
    return told;
  });
  EXPECT_TRUE(refused);
  EXPECT_EQ(suite::test::readAll(path), before);
  // The refused turn is still in the history, so the user can save it another way.
  EXPECT_EQ(canvas().undoStackCount(), 1);
}

namespace {

constexpr std::uint32_t kPageColours[] = {0xFFCC0000u, 0xFF00CC00u, 0xFF0000CCu, 0xFFCCCC00u};

// The colours come from the table above, so count may be at most 4. Each page is filled evenly,
// which makes any single pixel enough to tell which page it is.
std::string pagesTiff(const std::string& path, int count) {
  std::vector<Bitmap> pages;
  for (int i = 0; i < count; ++i) pages.push_back(Bitmap{300, 200, std::vector<std::uint32_t>(300 * 200, kPageColours[i])});
  suite::imageio::WriteOptions o;
  o.format = "TIFF";
  o.dpiWidth = o.dpiHeight = 150;
  EXPECT_TRUE(suite::imageio::writeImages(path, pages, o));
  return path;
}

// Clicks the middle of a page's cell as a user would. The press alone is enough to show the page,
// so no release follows.
void clickPage(VtWindowController& w, int index) {
  VtExtensionNavView& strip = w.vtNavBarController()->vtExtenstionNavView();
  const DsRect r = VtExtensionNavView::cellRectAt(index, strip.stripHeight());
  strip.mouseDown(r.x + r.width / 2, r.y + r.height / 2, false);
}

}  // namespace

// One of each kind on page 2 of a 3-page TIFF, saved, the program killed
// right after: started again, page 2 shows all six, pages 1 and 3 none, and
// page 2's pixels are the page's own.
TEST_F(VtWindowSavingTest, EverySavedKindOutlivesAKillOfTheProgram) {
  const std::string tif = pagesTiff(sandbox.path("three.tif"), 3);
  window.buildVtFileList({tif}, false, 2);
  clickPage(window, 1);
  // Annotations go to the page that is shown. If the click had not changed the page, all that
  // follows would be recorded for page 1.
  ASSERT_EQ(canvas().multiTiffIndex(), 1);
  // The text holds characters of four UTF-8 bytes, which need two units in UTF-16, so a conversion
  // that allows for one unit only would damage them.
  const std::string outside = "Note \xF0\x9F\x93\x9D and \xF0\x9D\x90\x80";
  {
    auto line = std::make_shared<AnnotationLineObject>();
    for (VtPoint p : {VtPoint{10.7f, 20.2f}, VtPoint{40, 60}, VtPoint{80, 50}}) line->addPointToLineObject(p);
    line->markObjectPosition(0, 0);
    canvas().list(VtListKind::curveLine).items.push_back(line);
    auto s = std::make_shared<AnnotationLineObject>();
    s->addPointToSLineObject({5, 5}, 0);
    s->addPointToSLineObject({200, 150}, 1);
    canvas().list(VtListKind::sLine).items.push_back(s);
    auto h = std::make_shared<AnnotationHighlightTool>();
    h->setOriginalObjectRect({20, 30, 100, 40});
    canvas().list(VtListKind::highlight).items.push_back(h);
    auto st = std::make_shared<AnnotationStampObject>();
    st->setOriginalStampRect({100, 100, 160, 50});
    st->setStampType(1);
    st->setStampText("PAID \xF0\x9F\x92\xB0");
    st->setStampTextFont({"Sans", 20});
    canvas().list(VtListKind::stamp).items.push_back(st);
    auto t = std::make_shared<AnnotationTextObject>();
    t->setObjTextContent(outside);
    t->addRectToTextObjRectList({30, 150, 120, 20});
    canvas().list(VtListKind::text).items.push_back(t);
    auto n = std::make_shared<AnnotationStickyNoteObject>();
    n->setCurrentObjNoteContent("\xE4\xBC\x9A\xE8\xAD\xB0 \xF0\xA0\x80\x8B");
    n->setOriginalStickyNoteRect({150, 10, 100, 60});
    canvas().list(VtListKind::stickyNote).items.push_back(n);
    canvas().recordAnnotationStep(kVtTextAddedStep, 0);
  }
  // The pipe lets the parent wait for the end of the save. Without it the kill could come too
  // early, and the test would pass or fail by chance.
  int saved[2];
  ASSERT_EQ(::pipe(saved), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(saved[0]);
    // Saved in the child, so the parent's window knows nothing of it; what is found later can only
    // have come from the disk.
    window.saveCurrentFile(false);
    if (::write(saved[1], "s", 1) != 1) ::_exit(1);
    // The child waits here and never returns, so no destructor or orderly exit can finish writing
    // something the save left open.
    for (;;) ::pause();
  }
  ::close(saved[1]);
  char byte = 0;
  // Blocks until the child has saved. The parent has closed its own writing end, so if the child
  // dies early the read returns 0 and the test fails instead of hanging.
  ASSERT_EQ(::read(saved[0], &byte, 1), 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(saved[0]);

  // A second window over the same settings folder stands for the program started again. It needs
  // the same preparation as the fixture's window, because it shares only the files with it.
  VtWindowController again{settings, false};
  again.accept = [](const std::string&) { return true; };
  again.systemLanguageID = [] { return 2; };
  again.awakeFromNib();
  again.buildVtFileList({tif}, false, 2);
  VtImageView& v = again.imagePageController()->vtImageView();
  EXPECT_TRUE(v.annotationsListIsEmpty());  // page 1
  // Page 3 is visited before page 2, so page 2's annotations have to be loaded from the database
  // after a page that has none.
  clickPage(again, 2);
  EXPECT_TRUE(v.annotationsListIsEmpty());  // page 3
  clickPage(again, 1);
  ASSERT_EQ(v.multiTiffIndex(), 1);
  // Exactly one of each: none lost, and none loaded or stored twice.
  for (VtListKind k : {VtListKind::curveLine, VtListKind::sLine, VtListKind::highlight, VtListKind::stamp, VtListKind::text,
                       VtListKind::stickyNote})
    EXPECT_EQ(v.list(k).items.size(), 1u) << static_cast<int>(k);
  auto line = std::dynamic_pointer_cast<AnnotationLineObject>(v.list(VtListKind::curveLine).items.at(0));
  // The point was set at 10.7 and 20.2; a tolerance of one unit allows stored positions to be
  // rounded.
  EXPECT_NEAR(line->pointOfLineObject(0).x, 10.7, 1);
  EXPECT_NEAR(line->pointOfLineObject(0).y, 20.2, 1);
  auto st = std::dynamic_pointer_cast<AnnotationStampObject>(v.list(VtListKind::stamp).items.at(0));
  EXPECT_EQ(st->stampText(), "PAID \xF0\x9F\x92\xB0");
  EXPECT_EQ(std::dynamic_pointer_cast<AnnotationTextObject>(v.list(VtListKind::text).items.at(0))->objTextContent(), outside);
  EXPECT_EQ(std::dynamic_pointer_cast<AnnotationStickyNoteObject>(v.list(VtListKind::stickyNote).items.at(0))->currentObjNoteContent(),
            "\xE4\xBC\x9A\xE8\xAD\xB0 \xF0\xA0\x80\x8B");
  auto h = std::dynamic_pointer_cast<AnnotationHighlightTool>(v.list(VtListKind::highlight).items.at(0));
  // The rectangle has whole numbers only, so it has to come back exactly.
  EXPECT_EQ(h->currentObjectRect(), (VtRect{20, 30, 100, 40}));
  // Every page's pixels are its own: the annotations are not in the file.
  for (int i = 0; i < 3; ++i) {
    const Bitmap page = read(tif, i);
    ASSERT_EQ(page.width, 300) << i;
    for (std::uint32_t p : page.pixels) ASSERT_EQ(p, kPageColours[i]) << i;
  }
}

TEST_F(VtWindowSavingTest, AReorderedMultiPageFileIsWrittenInItsNewOrder) {
  const std::string tif = pagesTiff(sandbox.path("four.tif"), 4);
  window.buildVtFileList({tif}, false, 2);
  VtExtensionNavView& strip = window.vtNavBarController()->vtExtenstionNavView();
  ASSERT_EQ(strip.extensionThumbListCount(), 4);
  const DsRect from = VtExtensionNavView::cellRectAt(0, strip.stripHeight());
  const DsRect to = VtExtensionNavView::cellRectAt(2, strip.stripHeight());
  strip.mouseDown(from.x + from.width / 2, from.y + from.height / 2);
  strip.mouseDragged(to.x + to.width / 2, to.y + to.height / 2);
  strip.mouseUp();
  // The first page is dropped on the middle of the third cell and lands before that page, not
  // after it: 0, 1, 2, 3 becomes 1, 0, 2, 3.
  ASSERT_EQ(strip.realMultiTtffOrder(), (std::vector<int>{1, 0, 2, 3}));
  // A new page order counts as a change by itself, without an annotation or a turn, so that
  // closing the window would ask about it.
  EXPECT_EQ(window.editedState(), std::optional<bool>(true));
  window.saveCurrentFile(false);
  const std::uint32_t expected[] = {kPageColours[1], kPageColours[0], kPageColours[2], kPageColours[3]};
  // One pixel is enough, as each page has a single colour. These are the pages in the file, not
  // the ones in the strip.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(read(tif, i).pixels.at(100), expected[i]) << i;
  EXPECT_EQ(window.editedState(), std::optional<bool>(false));
}

TEST_F(VtWindowSavingTest, AFileChangedByAnotherProgramIsNotSavedOver) {
  const std::string path = picture("p.png", 300, 200, 0xFFFFFFFFu);
  window.buildVtFileList({path}, false, 2);
  window.rotateLeftOrRight(0);
  // Another program writes the file meanwhile.
  suite::imageio::WriteOptions o;
  // The size and the colour both differ from the shown picture, so the two versions cannot be
  // mistaken for each other.
  ASSERT_TRUE(suite::imageio::writeImage(path, Bitmap{50, 50, std::vector<std::uint32_t>(2500, 0xFF000000u)}, o));
  const std::string theirs = suite::test::readAll(path);
  ui::AlertScript alerts;
  window.saveCurrentFile(false);
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "FileChangedOnDiskMsg");
  // The other program's bytes stay as they are, and the turn stays in the history, so neither
  // side's work is lost by the refusal.
  EXPECT_EQ(suite::test::readAll(path), theirs);
  EXPECT_EQ(canvas().undoStackCount(), 1);
  // Shown again (the changes given up when asked), it is saved as usual.
  alerts.answer(ui::NSAlertOtherReturn);
  // Showing the file again asks about the pending turn first. Don't Save gives it up, and the
  // window then reads the file as it is on disk now.
  window.buildVtFileList({path}, false, 2);
  ASSERT_EQ(alerts.alerts().back().messageKey, "SaveAlertMsg");
  window.rotateLeftOrRight(0);
  window.saveCurrentFile(false);
  // The picture is square, so a turn keeps its width; 50 instead of 200 shows that the other
  // program's version was the one turned and saved.
  EXPECT_EQ(read(path).width, 50);
  EXPECT_EQ(canvas().undoStackCount(), 0);
}

TEST_F(VtWindowSavingTest, EveryNewListAsksOnceAboutChangesAndOnlyWhenThereAreSome) {
  const std::string a = picture("a.png", 300, 200, 0xFFFFFFFFu);
  const std::string b = picture("b.png", 300, 200, 0xFF000000u);
  const std::string bBefore = suite::test::readAll(b);
  window.buildVtFileList({a}, false, 2);
  ui::AlertScript alerts;
  ui::PanelScript panels;
  // Nothing changed: Open Files… shows the new list without a word.
  panels.answer({true, {b}, std::nullopt, std::nullopt, std::nullopt});
  window.openFiles();
  EXPECT_TRUE(alerts.alerts().empty());
  // The path shown first tells which list the window holds, and stands for the whole list here.
  EXPECT_EQ(window.fileToAddComments(0), b);
  // A turn, then Open Files… asks; Cancel keeps the file and its turn.
  window.rotateLeftOrRight(0);
  panels.answer({true, {a}, std::nullopt, std::nullopt, std::nullopt});
  alerts.answer(ui::NSAlertAlternateReturn);
  window.openFiles();
  // The scripted panel answer holds a new file, yet after Cancel the list, the turn and the undo
  // history must all be as before.
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "SaveAlertMsg");
  EXPECT_EQ(window.fileToAddComments(0), b);
  EXPECT_EQ(canvas().undoStackCount(), 1);
  // Dossimo's new list asks the same; Don't Save shows it and leaves the file.
  alerts.answer(ui::NSAlertOtherReturn);
  window.buildVtFileList({a}, false, 2);
  // The count covers the whole test: one question from Open Files… and one from the new list. A
  // third would mean that the same change was asked about twice.
  ASSERT_EQ(alerts.alerts().size(), 2u);
  EXPECT_EQ(window.fileToAddComments(0), a);
  EXPECT_EQ(suite::test::readAll(b), bBefore);
  // Closing or quitting now asks nothing: the file shown was never changed.
  EXPECT_TRUE(window.saveModifiedImage());
  // Still two: Don't Save emptied the history, so nothing of the old file's changes carries over
  // to the new one.
  EXPECT_EQ(alerts.alerts().size(), 2u);
}

namespace {

// A PNG that states 30000 x 30000 pixels and holds almost none (the size alone refuses it).
std::string hugePngHeader() {
  // PNG stores its numbers with the highest byte first, whatever the machine's own order.
  auto be = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  // The CRC-32 that PNG uses, computed bit by bit. The mask 0u - (c & 1u) is all ones when the
  // lowest bit is set and zero otherwise, so the polynomial is mixed in without a branch.
  auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  // The length counts the data alone, while the checksum covers the type and the data. The
  // checksums have to be right, or the file could be refused as damaged before its size is looked
  // at.
  auto chunk = [&](const std::string& type, const std::string& data) {
    return be(static_cast<std::uint32_t>(data.size())) + type + data + be(crc(type + data));
  };
  // 30000 x 30000 is 900 million pixels, about 3.6 GB at the four bytes a Bitmap uses for each.
  // The explicit lengths here and below keep the zero bytes in the strings.
  const std::string header = be(30000) + be(30000) + std::string("\x08\x02\x00\x00\x00", 5);
  const std::string noPixels("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);  // an empty zlib stream
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", noPixels) + chunk("IEND", "");
}

}  // namespace

TEST_F(VtWindowSavingTest, EveryRefusedFileIsNamedWithItsReasonAndTheWindowStays) {
  const std::string shown = picture("shown.png", 300, 200, 0xFFFFFFFFu);
  window.accept = nullptr;  // the viewer's own rule
  window.buildVtFileList({shown}, false, 2);
  ASSERT_EQ(window.fileList(), std::vector<std::string>{shown});
  struct Case {
    std::string name;
    std::string bytes;  // written as the file (none: it does not exist)
    bool exists;
    std::string reason;  // a part of the alert's message
  } cases[] = {
      {"empty.tif", "", true, "empty"},
      {"bomb.png", hugePngHeader(), true, "too large"},
      {"damaged.pdf", "%PDF-1.4\nnot a document", true, "damaged"},
      {"empty.pdf", "", true, "empty"},
      {"broken.jpg", std::string("\xFF\xD8\xFF\xE0 broken", 11), true, "damaged"},
      {"gone.png", "", false, "no longer exists"},
  };
  for (const Case& c : cases) {
    // A file that should not exist only gets its path; writing it, even empty, would change the
    // reason from gone to empty.
    const std::string path = c.exists ? sandbox.write(c.name, c.bytes) : sandbox.path(c.name);
    ui::AlertScript alerts;
    window.buildVtFileList({path}, false, 2);
    ASSERT_EQ(alerts.alerts().size(), 1u) << c.name;
    EXPECT_NE(alerts.alerts()[0].message.find(c.name), std::string::npos) << alerts.alerts()[0].message;
    EXPECT_NE(alerts.alerts()[0].message.find(c.reason), std::string::npos) << alerts.alerts()[0].message;
    // A refused file must not clear the window: the list and the picture stay on the file shown
    // before.
    EXPECT_EQ(window.fileList(), std::vector<std::string>{shown}) << c.name;
    EXPECT_EQ(canvas().vtOriginImagePath(), shown) << c.name;
    // Open Files… the same.
    ui::PanelScript panels;
    // The good file next to the refused one is the one already shown, so the list stays the same
    // while the alert count goes from one to two.
    panels.answer({true, {path, shown}, std::nullopt, std::nullopt, std::nullopt});
    window.openFiles();
    EXPECT_EQ(alerts.alerts().size(), 2u) << c.name;
    EXPECT_EQ(window.fileList(), std::vector<std::string>{shown}) << c.name;
  }
  // No permission to read: named too (as an ordinary user: the super-user reads anything).
  const std::string locked = picture("locked.png", 10, 10, 0xFF000000u);
  // Run as an ordinary user because mode 0 does not stop the super-user from reading. The size is
  // tested first, so the message is read only when there is exactly one alert.
  const bool told = sandbox.asOrdinaryUser([&] {
    ::chmod(locked.c_str(), 0);
    ui::AlertScript alerts;
    window.buildVtFileList({locked}, false, 2);
    return alerts.alerts().size() == 1 && alerts.alerts()[0].message.find("permission") != std::string::npos &&
           window.fileList() == std::vector<std::string>{shown};
  });
  EXPECT_TRUE(told);
}

TEST_F(VtWindowSavingTest, AFileGoneWhileShownIsToldAsGoneWhenSaved) {
  const std::string path = picture("p.png", 300, 200, 0xFFFFFFFFu);
  window.buildVtFileList({path}, false, 2);
  window.rotateLeftOrRight(0);
  std::filesystem::remove(path);
  ui::AlertScript alerts;
  window.saveCurrentFile(false);
  // A missing file gets its own message with the file's name, instead of the general one for a
  // failed write.
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_NE(alerts.alerts()[0].message.find("no longer exists"), std::string::npos) << alerts.alerts()[0].message;
  EXPECT_NE(alerts.alerts()[0].message.find("p.png"), std::string::npos) << alerts.alerts()[0].message;
  // Saving must not bring the file back, as someone may have removed it on purpose. The turn stays
  // in the history, so the work is not lost.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(canvas().undoStackCount(), 1);
}
