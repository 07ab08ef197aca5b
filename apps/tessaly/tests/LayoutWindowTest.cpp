// The picture and page layout window on the shipped layout list, headless:
// controls by the job's kind, the chooser opened at once, layouts from the
// chooser and the pop-up, rebuilds, the picture strip and its chooser.
#include "apps/tessaly/core/CPagePreview.h"
#include "apps/tessaly/core/CPictPreviewPane.h"
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/CSelectStyleD.h"
#include "apps/tessaly/core/CSetNumberDlg.h"
#include "apps/tessaly/core/CSetPictureDlg.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/qxNavServicesDialogs.h"
#include "apps/tessaly/tests/RecordingPrint.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Panels.h"
#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <functional>
#include <mutex>
#include <vector>

#include <utime.h>

using namespace tessaly::test;

namespace {

class LayoutWindowTest : public TessalyTest {
 protected:
  void SetUp() override {
    TessalyTest::SetUp();
    app = std::make_unique<CTessalyApp>();
    CSetPictureDlg::ResetStripMemory();
  }
  void TearDown() override {
    app.reset();
    TessalyUtil::ReleasePaperArray();
    gType = 0;
    TessalyTest::TearDown();
  }
  // `n` pictures of the kind, each with its own size and colour.
  void pictures(int n, char kind = 'P', int width = 120, int height = 80) {
    for (int i = 0; i < n; ++i) {
      const std::string path = writePicture(pic(i), width, height, colourFor(i));
      PrintObject p{};
      FSPathMakeSpec(path.c_str(), &p.fileSpec);
      p.printFuncType = kind;
      p.printCount = 1;
      p.sizeMode = kSizeModeFit;
      p.alignment = kAlignCentre;
      p.percentage = 100;
      p.pixelWidth = static_cast<std::int16_t>(width), p.pixelHeight = static_cast<std::int16_t>(height);
      p.xResolution = p.yResolution = 72;
      std::snprintf(p.fileName, sizeof p.fileName, "p%d.png", i);
      gHandleArray->AddPrintObject(&p);
    }
  }
  // The layout window as the copies window's OK makes it; its chooser open.
  CSetPictureDlg* open(short type = 1) {
    gType = type;
    app->ListenToMessage(msg_GoToLayout, nullptr);
    for (LWindow* w : LWindow::GetWindowList())
      if (auto* d = dynamic_cast<CSetPictureDlg*>(w)) return d;
    return nullptr;
  }
  static CSelectStyleD* chooser() {
    for (LWindow* w : LWindow::GetWindowList())
      if (auto* c = dynamic_cast<CSelectStyleD*>(w); c && c->IsVisible()) return c;
    return nullptr;
  }
  // Picks the chooser's layout of that name (scrolling to it) and confirms.
  static void choose(const std::string& name, std::int32_t popupValue = 0) {
    CSelectStyleD* c = chooser();
    ASSERT_NE(c, nullptr);
    if (popupValue) dynamic_cast<LPopupButton*>(c->FindPaneByID(1003))->SetValue(popupValue);
    auto* bar = dynamic_cast<LScrollBar*>(c->FindPaneByID(1004));
    for (int guard = 0; guard < 20 && PP_FromStr255(c->GetPaperObject().name) != name; ++guard) {
      bool found = false;
      for (PaneIDT id : {1010, 1011, 1012}) {
        LPane* thumb = c->FindPaneByID(id);
        const int slot = id - 1010;
        if (gPaperArray && c->GetFirstIndex() + slot + 1 <= static_cast<long>(gPaperArray->GetCount()) &&
            PP_FromStr255(TessalyUtil::PaperStyleAt(gPaperArray, static_cast<LArray::ArrayIndexT>(c->GetFirstIndex() + slot + 1))->name) == name) {
          thumb->Click();
          found = true;
        }
      }
      if (!found) bar->ClickPart(kControlDownButtonPart);
    }
    ASSERT_EQ(PP_FromStr255(c->GetPaperObject().name), name);
    c->FindPaneByID(1001)->Click();
  }
  static LPane* pane(CSetPictureDlg* w, PaneIDT id) { return w->FindPaneByID(id); }
  static LScrollBar* bar(CSetPictureDlg* w, PaneIDT id) { return dynamic_cast<LScrollBar*>(w->FindPaneByID(id)); }
  std::unique_ptr<CTessalyApp> app;
};

}  // namespace

TEST_F(LayoutWindowTest, TheJobsKindHidesTheControlsThatDoNotApply) {
  struct Case {
    char kind;
    bool cropMarks, title, radios;
    std::uint8_t category;
  };
  for (const Case& c : {Case{'S', false, false, true, 0}, Case{'P', true, true, false, 1}, Case{'C', false, true, true, 2}}) {
    SCOPED_TRACE(c.kind);
    LWindow::DeleteAllWindows();
    gHandleArray->ResetTo(0);
    while (gHandleArray->GetCount() > 1) gHandleArray->RemovePrintObject(1);
    if (gHandleArray->GetCount() == 1) gHandleArray->GetArray()->RemoveItemsAt(1, 1);
    pictures(2, c.kind);
    CSetPictureDlg* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetCategory(), c.category);
    EXPECT_EQ(pane(w, 161)->IsVisibleFlag(), c.cropMarks);
    EXPECT_EQ(pane(w, 150)->IsVisibleFlag(), c.title);
    EXPECT_EQ(pane(w, 166)->IsVisibleFlag(), c.radios);
    EXPECT_EQ(pane(w, 167)->IsVisibleFlag(), c.radios);
    // The chooser opened at once, the window hidden behind it.
    EXPECT_NE(chooser(), nullptr);
    EXPECT_FALSE(w->IsVisibleFlag());
  }
}

TEST_F(LayoutWindowTest, AConfirmedLayoutIsLaidOutAndPagesCounted) {
  pictures(5);
  gHandleArray->ResetTo(1);
  gHandleArray->SetPrintCount(2);
  CSetPictureDlg* w = open(1);
  choose("A4 4-up");
  EXPECT_TRUE(w->IsVisibleFlag());
  EXPECT_EQ(PP_FromStr255(w->GetCurrentLayout().name), "A4 4-up");
  ASSERT_NE(w->GetPagePreview(), nullptr);
  EXPECT_EQ(w->GetPagePreview()->GetTotalPage(), 2);
  EXPECT_EQ(pane(w, 2004)->GetDescriptor(), "1/2");
  EXPECT_EQ(bar(w, 155)->GetMaxValue(), 1);
  bar(w, 155)->ClickPart(kControlDownButtonPart);
  EXPECT_EQ(w->GetPagePreview()->GetPage(), 1);
  EXPECT_EQ(pane(w, 2004)->GetDescriptor(), "2/2");
  pane(w, 2002)->Click();  // add page: shown at once
  EXPECT_EQ(pane(w, 2004)->GetDescriptor(), "3/3");
  pane(w, 2003)->Click();  // and away again, back to the first
  EXPECT_EQ(pane(w, 2004)->GetDescriptor(), "1/2");
}

TEST_F(LayoutWindowTest, ChangesLayTheCellsOutAgain) {
  pictures(3);
  CSetPictureDlg* w = open(1);
  choose("A4 4-up");
  auto nameIn = [&](long cell) {
    const PrintObject* e = w->GetPagePreview()->EntryAt(cell);
    return e && e->printCount ? std::string(e->fileName) : std::string("-");
  };
  EXPECT_EQ(nameIn(1), "p0.png");
  // The third picture laid into the first cell by hand.
  dynamic_cast<CPictSelectPane*>(pane(w, 202))->Click();
  EXPECT_EQ(w->GetSelectedSlot(), 2);
  w->GetPagePreview()->FindPaneByID(kFirstPageCell)->Click();
  EXPECT_EQ(nameIn(1), "p2.png");
  for (PaneIDT control : {161, 150}) {
    SCOPED_TRACE(control);
    w->GetPagePreview()->FindPaneByID(kFirstPageCell)->Click();
    ASSERT_EQ(nameIn(1), "p2.png");
    suite::ui::AlertScript alerts;
    if (control == 150) {
      // The title dialog answered with a text.
      std::vector<SDialogStep> steps;
      ASSERT_TRUE(UDialogScript::Parse("type:10001=Holiday,click:900", steps));
      UDialogScript::Queue(steps);
    }
    // The shipped layouts of several cells leave room for crop marks and a
    // title: both controls are on.
    EXPECT_TRUE(pane(w, control)->IsEnabledFlag());
    pane(w, control)->Click();
    EXPECT_EQ(nameIn(1), "p0.png");
  }
  // A new layout from the pop-up.
  w->GetPagePreview()->FindPaneByID(kFirstPageCell)->Click();
  dynamic_cast<LPopupButton*>(pane(w, 156))->SetValue(1);
  EXPECT_EQ(PP_FromStr255(w->GetCurrentLayout().name), "A4 1-up");
  EXPECT_EQ(nameIn(1), "p0.png");
  // One cell never has crop marks; the control says why.
  EXPECT_FALSE(pane(w, 161)->IsEnabledFlag());
  EXPECT_NE(pane(w, 161)->GetHelpText(), "");
}

// Every shipped layout either takes a title and crop marks (the fit rules
// allow them) or has the control off with the reason on it; none accepts a
// title or marks it would not print.
TEST_F(LayoutWindowTest, TitleAndCropMarksAreOnExactlyWhereTheyPrint) {
  pictures(2);
  CSetPictureDlg* w = open(1);
  choose("A4 4-up");
  // The pop-up lists the layouts of the chooser's category.
  int withBoth = 0;
  for (LArray::ArrayIndexT i = 1; gPaperArray && i <= gPaperArray->GetCount(); ++i) {
    SCOPED_TRACE(PP_FromStr255(TessalyUtil::PaperStyleAt(gPaperArray, i)->name));
    dynamic_cast<LPopupButton*>(pane(w, 156))->SetValue(static_cast<std::int32_t>(i));
    const PaperStyleObject& shown = w->GetCurrentLayout();
    const bool title = CheckGrapToShowTitle(&shown), marks = CheckGrapToPrintTombo(&shown);
    EXPECT_EQ(pane(w, 150)->IsEnabledFlag(), title);
    EXPECT_EQ(pane(w, 150)->GetHelpText().empty(), title);
    EXPECT_EQ(pane(w, 161)->IsEnabledFlag(), marks);
    EXPECT_EQ(pane(w, 161)->GetHelpText().empty(), marks);
    if (title && marks) ++withBoth;
  }
  EXPECT_GE(withBoth, 5);
}

TEST_F(LayoutWindowTest, OrientationTurnsThePaper) {
  pictures(2, 'S');
  CSetPictureDlg* w = open(2);
  choose("A4 4 rounded");
  const PaperStyleObject before = w->GetCurrentLayout();
  const bool tall = before.paperHeight > before.paperWidth;
  EXPECT_EQ(dynamic_cast<LRadioButton*>(pane(w, tall ? 166 : 167))->GetValue(), 1);
  pane(w, tall ? 167 : 166)->Click();
  const PaperStyleObject after = w->GetCurrentLayout();
  EXPECT_EQ(after.paperWidth, before.paperHeight);
  EXPECT_EQ(after.rows, before.columns);
  EXPECT_EQ(after.cellWidth, before.cellHeight);
}

TEST_F(LayoutWindowTest, CancellingTheFirstChooserQuitsALaterOneReturns) {
  pictures(2);
  open(1);
  chooser()->FindPaneByID(1002)->Click();
  EXPECT_TRUE(app->IsQuitting());

  app.reset();
  app = std::make_unique<CTessalyApp>();
  pictures(2);
  CSetPictureDlg* w = open(1);
  choose("A4 4-up");
  const PaperStyleObject kept = w->GetCurrentLayout();
  pane(w, 1001)->Click();
  EXPECT_FALSE(w->IsVisibleFlag());
  chooser()->FindPaneByID(1002)->Click();
  EXPECT_FALSE(app->IsQuitting());
  EXPECT_TRUE(w->IsVisibleFlag());
  EXPECT_EQ(PP_FromStr255(w->GetCurrentLayout().name), PP_FromStr255(kept.name));
}

// The chooser loads another category into the shared layout array; the
// pop-up never indexes past the array it lists.
TEST_F(LayoutWindowTest, ThePopupFollowsTheChoosersCategory) {
  pictures(2);
  CSetPictureDlg* w = open(1);
  choose("A4 4-up");
  auto* popup = dynamic_cast<LPopupButton*>(pane(w, 156));
  EXPECT_EQ(popup->GetMenuItems().size(), 11u);
  EXPECT_EQ(popup->GetMenuItemText(3), "A4 4-up, 2x2");
  // Another chooser shows category 0 and is cancelled: the pop-up still
  // lists category 1 and takes its layouts from it.
  pane(w, 1001)->Click();
  dynamic_cast<LPopupButton*>(chooser()->FindPaneByID(1003))->SetValue(2);
  chooser()->FindPaneByID(1002)->Click();
  popup->SetValue(11);
  EXPECT_EQ(PP_FromStr255(w->GetCurrentLayout().name), "10 x 15 cm borderless");
  // Confirmed in category 0: the pop-up lists that category now.
  pane(w, 1001)->Click();
  choose("A4 12 rounded", 2);
  EXPECT_EQ(popup->GetMenuItems().size(), 3u);
  EXPECT_EQ(popup->GetValue(), 2);
  popup->SetValue(3);
  EXPECT_EQ(PP_FromStr255(w->GetCurrentLayout().name), "Letter 4 rounded");
}

TEST_F(LayoutWindowTest, AutoRotationTurnsPicturesAgainstTheirCells) {
  pictures(1, 'P', 120, 80);  // landscape
  pictures(1, 'P', 80, 120);  // portrait
  CSetPictureDlg* w = open(1);
  choose("A4 1-up");
  const bool cellLandscape = w->GetCurrentLayout().cellWidth >= w->GetCurrentLayout().cellHeight;
  EXPECT_EQ(gHandleArray->ItemAt(1)->rotation, cellLandscape ? 0 : 1);
  EXPECT_EQ(gHandleArray->ItemAt(2)->rotation, cellLandscape ? 1 : 0);
  EXPECT_TRUE(w->GetAutoRotation());
}

TEST_F(LayoutWindowTest, SwapPrintObjectArrayTurnsEachFullPage) {
  pictures(6);
  CSetPictureDlg* w = open(1);
  choose("A4 6-up");  // 3 x 2
  const PaperStyleObject l = w->GetCurrentLayout();
  ASSERT_EQ(l.rows * l.columns, 6);
  std::vector<std::string> before;
  for (long i = 1; i <= 6; ++i) before.emplace_back(w->GetPagePreview()->EntryAt(i)->fileName);
  w->SwapPrintObjectArray(l);
  // Row r, column c goes to row c, column R - 1 - r of the turned grid.
  const int R = l.rows, C = l.columns;
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      const long at = c * R + (R - 1 - r) + 1;
      EXPECT_EQ(std::string(w->GetPagePreview()->EntryAt(at)->fileName), before[static_cast<std::size_t>(r * C + c)]);
    }
}

class StripTest : public LayoutWindowTest {
 protected:
  CSetPictureDlg* window(int n) {
    pictures(n);
    CSetPictureDlg* w = open(1);
    choose("A4 4-up");
    return w;
  }
  // The program's way to the window thread, held: what the workers hand on
  // waits here until the test runs it, as a busy window thread would.
  class HeldInbox {
   public:
    explicit HeldInbox(CTessalyApp& program) : program_(program) {
      program_.SetWindowThreadPoster([this](std::function<void()> task) {
        std::lock_guard<std::mutex> hold(lock_);
        inbox_.push_back(std::move(task));
        posted_.notify_all();
      });
    }
    ~HeldInbox() { program_.SetWindowThreadPoster(nullptr); }
    HeldInbox(const HeldInbox&) = delete;
    HeldInbox& operator=(const HeldInbox&) = delete;
    // The `count` tasks handed on, in the order they came, once all have.
    std::vector<std::function<void()>> take(std::size_t count) {
      std::unique_lock<std::mutex> hold(lock_);
      if (!posted_.wait_for(hold, std::chrono::seconds(60), [&] { return inbox_.size() == count; })) return {};
      return std::move(inbox_);
    }

   private:
    CTessalyApp& program_;
    std::mutex lock_;
    std::condition_variable posted_;
    std::vector<std::function<void()>> inbox_;
  };
  void add(CSetPictureDlg* w, const std::string& path) {
    FSSpec spec{};
    FSPathMakeSpec(path.c_str(), &spec);
    w->AddPicture(spec);
  }
};

TEST_F(StripTest, ThumbnailsOfAddedPicturesFitIn180) {
  CSetPictureDlg* w = window(1);
  struct Case {
    int width, height, thumbW, thumbH;
  };
  int n = 10;
  for (const Case& c : {Case{360, 180, 180, 90}, Case{100, 300, 60, 180}, Case{100, 50, 100, 50}}) {
    SCOPED_TRACE(c.width);
    const std::string path = writePicture(pic(n), c.width, c.height, colourFor(n));
    ++n;
    FSSpec spec{};
    FSPathMakeSpec(path.c_str(), &spec);
    w->AddPicture(spec);
    const PrintObject* added = gHandleArray->ItemAt(gHandleArray->GetCount());
    ASSERT_NE(added->previewImage, nullptr);
    EXPECT_EQ(added->previewImage->width, c.thumbW);
    EXPECT_EQ(added->previewImage->height, c.thumbH);
    EXPECT_EQ(added->printFuncType, 'p');
    EXPECT_EQ(added->printCount, 1);
  }
  // A bi-level picture is shown in RGB.
  const std::string mono = writeMonoPicture(sandbox.path("pictures/mono.png"), 64, 48);
  FSSpec spec{};
  FSPathMakeSpec(mono.c_str(), &spec);
  w->AddPicture(spec);
  ASSERT_NE(gHandleArray->ItemAt(gHandleArray->GetCount())->previewImage, nullptr);
  EXPECT_EQ(gHandleArray->ItemAt(gHandleArray->GetCount())->previewImage->mode, 8);
}

TEST_F(StripTest, AddedPicturesAreDatedByTheirFile) {
  CSetPictureDlg* w = window(1);
  const std::string path = writePicture(pic(9), 50, 40, colourFor(9));
  std::tm when{};
  when.tm_year = 2009 - 1900, when.tm_mon = 6, when.tm_mday = 4, when.tm_hour = 12;
  const utimbuf times{std::mktime(&when), std::mktime(&when)};
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
  FSSpec spec{};
  FSPathMakeSpec(path.c_str(), &spec);
  w->AddPicture(spec);
  EXPECT_STREQ(gHandleArray->ItemAt(2)->dateText, "2009-7-4");
  EXPECT_STREQ(gHandleArray->ItemAt(2)->fileName, "p9.png");
}

TEST_F(StripTest, AnUnreadablePictureIsAnAlertAndNoChange) {
  CSetPictureDlg* w = window(2);
  const std::string bad = sandbox.write("pictures/bad.jpg", "not a picture");
  suite::ui::AlertScript alerts;
  FSSpec spec{};
  FSPathMakeSpec(bad.c_str(), &spec);
  w->AddPicture(spec);
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].titleKey, "Alert502");
  EXPECT_EQ(gHandleArray->GetCount(), 2);
}

TEST_F(StripTest, TheSelectionFollowsItsPictureWhenTheStripScrolls) {
  CSetPictureDlg* w = window(8);
  EXPECT_EQ(bar(w, 154)->GetMaxValue(), 4);
  dynamic_cast<CPictSelectPane*>(pane(w, 202))->Click();  // the third picture
  bar(w, 154)->SetValue(1);
  EXPECT_EQ(w->GetSelectedSlot(), 1);
  EXPECT_EQ(w->GetSlot(1).listIndex, 3);
  bar(w, 154)->SetValue(0);
  EXPECT_EQ(w->GetSelectedSlot(), 2);
  bar(w, 154)->SetValue(3);
  EXPECT_EQ(w->GetSelectedSlot(), 0);
  EXPECT_EQ(w->GetSlot(0).listIndex, 4);
  EXPECT_EQ(std::string(w->GetSelectObject()->fileName), "p3.png");
  // Page parts move by four, clamped.
  bar(w, 154)->ClickPart(kControlPageDownPart);
  EXPECT_EQ(bar(w, 154)->GetValue(), 4);
  bar(w, 154)->ClickPart(kControlUpButtonPart);
  EXPECT_EQ(bar(w, 154)->GetValue(), 3);
}

TEST_F(StripTest, FourPicturesDoNotScroll) {
  CSetPictureDlg* w = window(4);
  EXPECT_LE(bar(w, 154)->GetMaxValue(), 0);
  bar(w, 154)->ClickPart(kControlDownButtonPart);
  EXPECT_EQ(w->GetStripStart(), 0);
}

TEST_F(StripTest, RemovingPictures) {
  CSetPictureDlg* w = window(3);
  // The pictures the job would print: those of the page list's filled cells.
  const auto printed = [&] {
    std::vector<std::string> paths;
    const CPagePreview* preview = w->GetPagePreview();
    for (long i = 1; preview && i <= static_cast<long>(preview->GetArray()->GetCount()); ++i)
      if (const PrintObject* e = preview->EntryAt(i); e && e->printCount > 0) paths.push_back(e->fileSpec.path);
    return paths;
  };
  EXPECT_EQ(printed(), (std::vector<std::string>{pic(0), pic(1), pic(2)}));
  dynamic_cast<CPictSelectPane*>(pane(w, 202))->Click();
  pane(w, 2001)->Click();
  EXPECT_EQ(gHandleArray->GetCount(), 2);
  // A removed picture leaves the job, not only the strip.
  EXPECT_EQ(printed(), (std::vector<std::string>{pic(0), pic(1)}));
  EXPECT_EQ(w->GetSelectedSlot(), 1);
  EXPECT_EQ(dynamic_cast<CPictSelectPane*>(pane(w, 201))->GetSelect(), 1);
  pane(w, 2001)->Click();
  EXPECT_EQ(gHandleArray->GetCount(), 1);
  pane(w, 2001)->Click();  // the last one stays
  EXPECT_EQ(gHandleArray->GetCount(), 1);
  // The no-picture icon: cell clicks empty cells, nothing to remove.
  pane(w, 157)->Click();
  EXPECT_EQ(w->GetSelectedSlot(), -1);
  EXPECT_EQ(w->GetSelectObject(), nullptr);
  EXPECT_FALSE(pane(w, 153)->IsEnabledFlag());
}

TEST_F(StripTest, AddingThroughTheChooser) {
  CSetPictureDlg* w = window(2);
  const std::string path = writePicture(pic(7), 90, 60, colourFor(7));
  {
    suite::ui::PanelScript panels;
    panels.answer({true, {path}});
    pane(w, 2000)->Click();
    ASSERT_EQ(panels.requests().size(), 1u);
    EXPECT_FALSE(panels.requests()[0].multipleSelection);
  }
  EXPECT_EQ(gHandleArray->GetCount(), 3);
  EXPECT_TRUE(w->GetSlot(2).filled);
  {
    suite::ui::PanelScript panels;  // cancelled
    pane(w, 2000)->Click();
  }
  EXPECT_EQ(gHandleArray->GetCount(), 3);
}

TEST(ChooserTest, FilterByFormat) {
  suite::test::Sandbox sandbox;
  const std::string jpg = sandbox.write("c/Photo.JPG", "x");
  const std::string txt = sandbox.write("c/Photo.jpeg.txt", "x");
  const std::string dot = sandbox.write("c/.hidden.jpg", "x");
  const std::string tif = sandbox.write("c/scan.tif", "x");
  suite::files::makeFolders(sandbox.path("c/folder"));
  const std::string folder = sandbox.path("c/folder");
  using qxNavServicesDialogs::ImageFileFilterProc;
  struct Case {
    std::string path;
    short format;
    bool listed;
  };
  for (const Case& c : {Case{jpg, 1, true}, Case{jpg, 13, true}, Case{jpg, 2, false}, Case{txt, 13, false},
                        Case{txt, 1, false}, Case{folder, 1, true}, Case{folder, 12, true}, Case{dot, 13, false},
                        Case{tif, 2, true}, Case{tif, 12, false}, Case{jpg, 12, false}}) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.format));
    EXPECT_EQ(ImageFileFilterProc(c.path, c.format), c.listed);
  }
  const std::string wav = sandbox.write("c/a.wav", "x"), mov = sandbox.write("c/b.mov", "x");
  EXPECT_TRUE(qxNavServicesDialogs::AudioFileFilterProc(wav, 1));
  EXPECT_TRUE(qxNavServicesDialogs::AudioFileFilterProc(wav, 5));
  EXPECT_FALSE(qxNavServicesDialogs::AudioFileFilterProc(wav, 3));
  EXPECT_FALSE(qxNavServicesDialogs::AudioFileFilterProc(mov, 5));
  EXPECT_TRUE(qxNavServicesDialogs::VideoFileFilterProc(mov, 1));
  EXPECT_FALSE(qxNavServicesDialogs::VideoFileFilterProc(mov, 4));
  EXPECT_EQ(qxNavServicesDialogs::ImageFormatOf("caf\xc3\xa9.jpg"), 0);  // not ASCII
}

TEST_F(LayoutWindowTest, ChooserPreviewFromItsOneFileCache) {
  const std::string a = writePicture(pic(0), 300, 150, colourFor(0));
  const std::string b = writePicture(pic(1), 50, 100, colourFor(1));
  qxNavServicesDialogs::ImageChooserContext context;
  qd::Rect area{0, 0, 0, 0};
  qxNavServicesDialogs::Customize(context, area);
  EXPECT_EQ(area.right, 320);
  EXPECT_EQ(context.previewRect, (qd::Rect{10, 190, 130, 310}));
  EXPECT_FALSE(qxNavServicesDialogs::ImagePreview(context, {a}).framed);  // preview off
  context.previewFlag = true;
  const auto two = qxNavServicesDialogs::ImagePreview(context, {a, b});
  EXPECT_TRUE(two.framed);
  EXPECT_EQ(two.picture, nullptr);
  const auto one = qxNavServicesDialogs::ImagePreview(context, {a});
  ASSERT_NE(one.picture, nullptr);
  EXPECT_EQ(one.picture->width, 100);
  EXPECT_EQ(one.drawn.width(), 118);
  EXPECT_EQ(one.drawn.height(), 59);
  qxNavServicesDialogs::ImagePreview(context, {a});
  EXPECT_EQ(context.thumbnailsMade, 1);  // the same picture read once
  qxNavServicesDialogs::ImagePreview(context, {b});
  EXPECT_EQ(context.thumbnailsMade, 2);
}

TEST_F(LayoutWindowTest, ACancelledChooserLeavesTheCallersFile) {
  FSSpec mine{};
  FSPathMakeSpec(sandbox.path("mine.png").c_str(), &mine);
  const FSSpec before = mine;
  suite::ui::PanelScript panels;
  EXPECT_FALSE(qxNavServicesDialogs::AskChooseOneImageFile(mine));
  EXPECT_EQ(std::string(mine.path), std::string(before.path));
  LArray many(static_cast<std::uint32_t>(sizeof(FSSpec)));
  panels.answer({true, {pic(0), pic(1)}});
  EXPECT_TRUE(qxNavServicesDialogs::AskChooseImageFile(many));
  EXPECT_EQ(many.GetCount(), 2u);
  EXPECT_TRUE(panels.requests().back().multipleSelection);
}

// The window's frame: drawn with the pen the page text found (black at
// first), the pen then left red and 3 wide; a page change frames it grey.
TEST_F(LayoutWindowTest, ThePageTextAndPageChangesFrameTheWindow) {
  pictures(5);
  CSetPictureDlg* w = open(1);
  choose("A4 4-up");
  auto pixel = [&](int x, int y) {
    auto world = qd::GWorld::create(w->GetFrame().width, w->GetFrame().height);
    w->Draw(*world);
    return world->pixel(x, y);
  };
  const auto black = pixel(0, 0);
  EXPECT_EQ(black, 0x000000u);
  pane(w, 1001)->Click();
  choose("A4 4-up");  // the page text again: now with the red pen
  const auto red = pixel(2, 2);
  EXPECT_EQ(red >> 16, 0xDDu);  // QuickDraw's red
  EXPECT_EQ(red & 0xFFFF, 0x0806u);
  bar(w, 155)->ClickPart(kControlDownButtonPart);
  EXPECT_EQ(pixel(0, 0), 0x7F7F7Fu);
  EXPECT_NE(pixel(2, 2), red);
}

// The page counter follows every rebuild: a layout from the pop-up shows its
// own page count, not the one before it.
TEST_F(LayoutWindowTest, ThePageCounterFollowsALayoutChange) {
  pictures(3);
  CSetPictureDlg* w = open(1);
  choose("A4 1-up");
  EXPECT_EQ(pane(w, 2004)->GetDescriptor(), "1/3");
  for (LArray::ArrayIndexT i = 1; gPaperArray && i <= gPaperArray->GetCount(); ++i)
    if (PP_FromStr255(TessalyUtil::PaperStyleAt(gPaperArray, i)->name) == "A4 4-up")
      dynamic_cast<LPopupButton*>(pane(w, 156))->SetValue(static_cast<std::int32_t>(i));
  ASSERT_EQ(PP_FromStr255(w->GetCurrentLayout().name), "A4 4-up");
  EXPECT_EQ(pane(w, 2004)->GetDescriptor(), "1/1");
}

// The window's Cancel quits, also after a print.
TEST_F(LayoutWindowTest, CancelQuitsAfterAPrint) {
  pictures(1);
  CSetPictureDlg* w = open(1);
  choose("A4 4-up");
  suite::ui::AlertScript alerts;  // no printing system here: the print says so
  pane(w, 151)->Click();
  EXPECT_FALSE(app->IsQuitting());
  LPane* cancel = nullptr;
  std::vector<LPane*> panes;
  w->CollectPanes(panes);
  for (LPane* p : panes)
    if (auto* b = dynamic_cast<LPushButton*>(p); b && b->GetValueMessage() == msg_Cancel) cancel = b;
  ASSERT_NE(cancel, nullptr);
  cancel->Click();
  EXPECT_TRUE(app->IsQuitting());
}

// With the program's way to the window thread, an added picture is opened on
// a worker thread: AddPicture returns before it joins the list, and pictures
// added one after another join in that order, however their openings end.
TEST_F(StripTest, AddedPicturesAreOpenedOffTheWindowThreadAndJoinInOrder) {
  CSetPictureDlg* w = window(1);
  HeldInbox held(*app);
  const std::string first = writePicture(pic(20), 2400, 1600, colourFor(1)), second = writePicture(pic(21), 80, 120, colourFor(2));
  const std::string bad = sandbox.write("pictures/bad.jpg", "not a picture");
  suite::ui::AlertScript alerts;
  for (const std::string& path : {first, second, bad}) add(w, path);
  EXPECT_EQ(gHandleArray->GetCount(), 1);
  EXPECT_TRUE(w->PicturesArriving());
  std::vector<std::function<void()>> tasks = held.take(3);
  ASSERT_EQ(tasks.size(), 3u);
  // Handed on in the opposite order to how the openings ended (the large
  // first picture mostly ends last): whatever has joined is always the
  // pictures in the order they were added.
  std::reverse(tasks.begin(), tasks.end());
  const char* const inOrder[] = {"p20.png", "p21.png"};
  for (auto& task : tasks) {
    task();
    for (long i = 2; i <= gHandleArray->GetCount(); ++i)
      EXPECT_STREQ(gHandleArray->ItemAt(i)->fileName, inOrder[i - 2]);
  }
  EXPECT_FALSE(w->PicturesArriving());
  ASSERT_EQ(gHandleArray->GetCount(), 3);
  EXPECT_STREQ(gHandleArray->ItemAt(2)->fileName, "p20.png");
  EXPECT_STREQ(gHandleArray->ItemAt(3)->fileName, "p21.png");
  ASSERT_NE(gHandleArray->ItemAt(2)->previewImage, nullptr);
  EXPECT_EQ(gHandleArray->ItemAt(2)->previewImage->width, 180);
  EXPECT_EQ(gHandleArray->ItemAt(2)->pixelWidth, 2400);
  EXPECT_EQ(gHandleArray->ItemAt(3)->pixelHeight, 120);
  // The unreadable one is the one alert, as when added at once.
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].titleKey, "Alert502");
}

// Print waits for the pictures still being added: the button, the command
// and the button's message do nothing until the last has joined the list
// or failed to open (its alert given), so no job leaves without a picture
// the user asked for; then the job holds every picture laid into a cell.
TEST_F(StripTest, PrintWaitsForPicturesStillBeingAdded) {
  tessaly::test::RecordingManager manager;
  SetPrintingManager(&manager);
  struct Unset {
    ~Unset() { SetPrintingManager(nullptr); }
  } unset;
  CSetPictureDlg* w = window(1);
  HeldInbox held(*app);
  suite::ui::AlertScript alerts;
  const auto printable = [&] {
    bool enabled = false, usesMark = false;
    std::uint16_t mark = 0;
    Str255 name{};
    w->FindCommandStatus(cmd_Print, enabled, usesMark, mark, name);
    EXPECT_EQ(enabled, pane(w, 151)->IsEnabled());
    return enabled;
  };
  const auto askToPrint = [&] {
    pane(w, 151)->Click();
    w->ObeyCommand(cmd_Print, nullptr);
    w->ListenToMessage(dynamic_cast<LPushButton*>(pane(w, 151))->GetValueMessage(), nullptr);
  };
  ASSERT_TRUE(printable());
  add(w, writePicture(pic(20), 2400, 1600, colourFor(3)));
  add(w, sandbox.write("pictures/bad.jpg", "not a picture"));
  add(w, writePicture(pic(21), 80, 120, colourFor(4)));
  ASSERT_TRUE(w->PicturesArriving());
  EXPECT_FALSE(printable());
  EXPECT_FALSE(pane(w, 151)->GetHelpText().empty());
  askToPrint();
  EXPECT_EQ(manager.documents, 0);
  std::vector<std::function<void()>> tasks = held.take(3);
  ASSERT_EQ(tasks.size(), 3u);
  // Whichever arrive first, print waits for the last.
  for (std::size_t i = 0; i + 1 < tasks.size(); ++i) {
    tasks[i]();
    EXPECT_FALSE(printable());
    askToPrint();
    EXPECT_EQ(manager.documents, 0);
  }
  tasks.back()();
  EXPECT_FALSE(w->PicturesArriving());
  EXPECT_TRUE(printable());
  EXPECT_TRUE(pane(w, 151)->GetHelpText().empty());
  // The one that failed was named and held nothing for ever.
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].titleKey, "Alert502");
  ASSERT_EQ(gHandleArray->GetCount(), 3);

  // The added pictures laid into the second and third cells, then printed.
  for (int slot : {1, 2}) {
    dynamic_cast<CPictSelectPane*>(pane(w, static_cast<PaneIDT>(200 + slot)))->Click();
    w->GetPagePreview()->FindPaneByID(kFirstPageCell + slot)->Click();
  }
  w->ObeyCommand(cmd_Print, nullptr);
  ASSERT_EQ(manager.documents, 1);
  ASSERT_EQ(manager.pages.size(), 1u);
  EXPECT_EQ(manager.pages[0]->of(tessaly::test::RecordedCall::kImage).size(), 3u);
}

// A picture that joins while the options window is open refills the strip
// from its start behind it: the options still go to the picture they were
// opened for, not to the one that came to sit in its slot.
TEST_F(StripTest, OptionsGoToTheirPictureWhenAnAddedOneJoinsBehindThem) {
  CSetPictureDlg* w = window(6);
  for (long i = 1; i <= gHandleArray->GetCount(); ++i) gHandleArray->ItemAt(i)->effect = kDefaultEffect;
  dynamic_cast<CPictSelectPane*>(pane(w, 201))->Click();
  bar(w, 154)->SetValue(2);  // the strip from the third picture; slot 1 holds the fourth
  dynamic_cast<CPictSelectPane*>(pane(w, 201))->Click();
  ASSERT_EQ(std::string(w->GetSelectObject()->fileName), "p3.png");
  std::vector<PrintObject> before;
  for (long i = 1; i <= gHandleArray->GetCount(); ++i) before.push_back(*gHandleArray->ItemAt(i));
  HeldInbox held(*app);
  pane(w, 153)->Click();
  ASSERT_FALSE(w->IsVisibleFlag()) << "the options window did not open";
  add(w, writePicture(pic(20), 80, 120, colourFor(4)));
  std::vector<std::function<void()>> tasks = held.take(1);
  ASSERT_EQ(tasks.size(), 1u);
  tasks.front()();
  ASSERT_EQ(gHandleArray->GetCount(), 7);
  w->ListenToMessage(msg_OptionsThisPicture, nullptr);
  for (long i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(&gHandleArray->ItemAt(i)->fileSpec, &before[static_cast<std::size_t>(i - 1)].fileSpec,
                          sizeof(FSSpec)),
              0);
    EXPECT_STREQ(gHandleArray->ItemAt(i)->fileName, before[static_cast<std::size_t>(i - 1)].fileName);
  }
  EXPECT_STREQ(gHandleArray->ItemAt(7)->fileName, "p20.png");
}
