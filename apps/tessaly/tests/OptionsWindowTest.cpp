// The per-picture options window, headless: rotations, the slider, captions
// by text and by room under the cells, controls by the job's kind, colour
// matching by the probe, and what the layout window takes back.
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/CSelectStyleD.h"
#include "apps/tessaly/core/CSetNumberDlg.h"
#include "apps/tessaly/core/CSetOptionDlg.h"
#include "apps/tessaly/core/CSetPictureDlg.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/TessalyUtil.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/files/Files.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/UTextUtil.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tessaly::test;

namespace {

// Drives the options window by clicking its panes by number and reading back the copy it returns.
// Each test builds a picture and a layout, opens the window on them through open(), and clicks.
// The last test goes the full way: the app message opens the layout window and the style chooser,
// the options window is opened from there, and a queued script answers the apply dialog. Global
// state (gHandleArray, gType, the paper array, SUITE_PREFIX) is shared with the code under test,
// so TearDown resets what the tests here set.
class OptionsWindowTest : public TessalyTest {
 protected:
  void SetUp() override {
    TessalyTest::SetUp();
    app = std::make_unique<CTessalyApp>();
  }
  void TearDown() override {
    // The app goes before the paper array and the base fixture's state, so it is destroyed while
    // the globals still exist.
    app.reset();
    TessalyUtil::ReleasePaperArray();
    gType = 0;
    ::unsetenv("SUITE_PREFIX");
    TessalyTest::TearDown();
  }
  // Writes a real picture file and fills the record with matching values, since the window reads
  // size, texts and kind from the record. The name is made from the index, so picture(1) is
  // "p1.png", which the last test looks for in the preview.
  PrintObject picture(int i, char kind = 'P') {
    PrintObject p{};
    FSPathMakeSpec(writePicture(pic(i), 120, 80, colourFor(i)).c_str(), &p.fileSpec);
    p.printFuncType = kind;
    p.printCount = 1;
    p.effect = 1;
    p.sizeMode = kSizeModeFit;
    p.alignment = kAlignCentre;
    p.percentage = 100;
    p.pixelWidth = 120, p.pixelHeight = 80;
    p.xResolution = p.yResolution = 72;
    std::snprintf(p.fileName, sizeof p.fileName, "p%d.png", i);
    std::snprintf(p.dateText, sizeof p.dateText, "2026-12-17");
    return p;
  }
  // `below` is the room in millimetres left under the last row; the cell height is worked out from
  // it. With 40 the cells are (297 - 20 - 40 - 10) / 2 = 113.5 high and end at 20 + 227 + 10 = 257
  // of 297.
  static PaperStyleObject a4(float below = 40) {
    PaperStyleObject l{};
    l.category = 1;
    l.paperWidth = 210, l.paperHeight = 297, l.topMargin = 20, l.leftMargin = 20;
    l.rows = 2, l.columns = 2, l.cellWidth = 80;
    l.verticalGap = 10, l.horizontalGap = 10;
    l.cellHeight = (297 - 20 - below - 10) / 2;
    return l;
  }
  // Returns null when the window cannot be created, so callers can assert on it. The picture and
  // layout are set before ShowQTFControl, which shows the colour matching control for that
  // picture.
  CSetOptionDlg* open(PrintObject& p, const PaperStyleObject& l) {
    auto* w = dynamic_cast<CSetOptionDlg*>(LWindow::CreateWindow(CSetOptionDlg::res_ID, app.get()));
    if (w) {
      w->SetOptionObject(&p, &l);
      w->ShowQTFControl();
    }
    return w;
  }
  static void click(CSetOptionDlg* w, PaneIDT id, int times = 1) {
    for (int i = 0; i < times; ++i) w->FindPaneByID(id)->Click();
  }
  // Queues the clicks for a modal dialog that has not opened yet, so it must be called before the
  // click that opens the dialog. A failed ASSERT leaves only this helper; the test itself goes on.
  static void answer(const std::string& steps) {
    std::vector<SDialogStep> s;
    ASSERT_TRUE(UDialogScript::Parse(steps, s)) << steps;
    UDialogScript::Queue(s);
  }
  std::unique_ptr<CTessalyApp> app;
};

}  // namespace

TEST_F(OptionsWindowTest, RotationsSliderAndAlignment) {
  PrintObject p = picture(0);
  const PaperStyleObject l = a4();
  CSetOptionDlg* w = open(p, l);
  ASSERT_NE(w, nullptr);
  // Button 214 adds one quarter turn per click, 216 takes one away (0 - 1 wraps to 3) and 215 adds
  // two.
  click(w, 214, 3);
  EXPECT_EQ(w->GetReturnObject()->rotation, 3);
  CSetOptionDlg* once = open(p, l);
  click(once, 216);
  EXPECT_EQ(once->GetReturnObject()->rotation, 3);
  CSetOptionDlg* half = open(p, l);
  click(half, 215, 2);
  EXPECT_EQ(half->GetReturnObject()->rotation, 0);
  // Two half turns come back to 0, yet the change flag stays set: it tells that a rotation button
  // was used, not that the angle differs.
  EXPECT_EQ(half->GetChangeRotation(), 1);
  // The slider takes the percentage mode from fit or fill.
  for (PaneIDT from : {211, 212}) {
    CSetOptionDlg* s = open(p, l);
    click(s, from);
    // Setting the value alone must be enough: the slider's change moves the mode to 4 and switches
    // on radio button 213 with no click on it. The record starts at 100, so the 50 read back comes
    // from the slider.
    dynamic_cast<LSlider*>(s->FindPaneByID(217))->SetValue(50);
    EXPECT_EQ(s->GetReturnObject()->sizeMode, 4);
    EXPECT_EQ(s->GetReturnObject()->percentage, 50);
    EXPECT_EQ(s->FindPaneByID(213)->GetValue(), 1);
  }
  click(w, 258);
  // The alignment is the button's number less 249: 258 gives 9 here, and 250 gives 1 in the last
  // test.
  EXPECT_EQ(w->GetReturnObject()->alignment, 9);
  EXPECT_EQ(dynamic_cast<LButton*>(w->FindPaneByID(258))->GetNormalGraphic(), CSetOptionDlg::kAlignChosen);
  EXPECT_EQ(dynamic_cast<LButton*>(w->FindPaneByID(254))->GetNormalGraphic(), CSetOptionDlg::kAlignOther);
  // The picture given is untouched: the window works on its copy.
  EXPECT_EQ(p.rotation, 0);
  EXPECT_EQ(p.alignment, kAlignCentre);
}

TEST_F(OptionsWindowTest, CaptionBoxesByTextAndRoom) {
  PrintObject p = picture(0);
  // Each caption box depends on its own text: with the date empty only the date box, 10203, goes
  // off, while the name box stays usable.
  p.dateText[0] = 0;
  CSetOptionDlg* w = open(p, a4());
  EXPECT_TRUE(w->FindPaneByID(10202)->IsEnabledFlag());
  EXPECT_FALSE(w->FindPaneByID(10203)->IsEnabledFlag());
  click(w, 10202);
  EXPECT_EQ(w->GetReturnObject()->showNameFlag, 1);
  // No room below the cells for a caption: both boxes off.
  PrintObject q = picture(1);
  // With 1 mm below, the cells are 133 high and end at 20 + 266 + 10 = 296 of 297. Both texts are
  // filled in this picture, so only the missing room can disable the boxes.
  CSetOptionDlg* tight = open(q, a4(1));
  EXPECT_FALSE(tight->FindPaneByID(10202)->IsEnabledFlag());
  EXPECT_FALSE(tight->FindPaneByID(10203)->IsEnabledFlag());
}

TEST_F(OptionsWindowTest, TheJobsKindHidesSizeControls) {
  // What stays visible for a kind: the frame box, the slider with its companion pane 10255, and
  // the size buttons 210 and 213.
  struct Case {
    char kind;
    bool frame, slider, actual;
  };
  for (const Case& c : {Case{'S', false, false, false}, Case{'C', true, false, false}, Case{'P', true, true, true}}) {
    SCOPED_TRACE(c.kind);
    PrintObject p = picture(0, c.kind);
    CSetOptionDlg* w = open(p, a4());
    EXPECT_EQ(w->FindPaneByID(10204)->IsVisibleFlag(), c.frame);
    EXPECT_EQ(w->FindPaneByID(217)->IsVisibleFlag(), c.slider);
    EXPECT_EQ(w->FindPaneByID(210)->IsVisibleFlag(), c.actual);
    EXPECT_EQ(w->FindPaneByID(213)->IsVisibleFlag(), c.actual);
    EXPECT_EQ(w->FindPaneByID(10255)->IsVisibleFlag(), c.slider);
  }
}

TEST_F(OptionsWindowTest, ColourMatchingFollowsTheProbe) {
  PrintObject p = picture(0);
  CSetOptionDlg* absent = open(p, a4());
  // The record starts zeroed, so qtfSupported is 0 and the box is disabled.
  EXPECT_FALSE(absent->FindPaneByID(10205)->IsEnabledFlag());
  // With the stand-in library in lib/, a JPEG picture is offered to it.
  const std::string prefix = sandbox.path("prefix");
  suite::files::makeFolders(prefix + "/lib");
  ASSERT_EQ(::symlink(VDS_STUB_FULL, (prefix + "/lib/libVdQtf2.so").c_str()), 0);
  ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
  // Set by hand because picture() leaves the file type zero. qtfFlag is the user's choice and
  // shows up as the box's value; qtfSupported is the probe's answer and decides whether the box is
  // enabled.
  p.fileType = FourCharCode("JPEG");
  p.qtfFlag = 1;
  TessalyUtil::FindQTFSupported(&p);
  ASSERT_EQ(p.qtfSupported, 1);
  ::unsetenv("SUITE_PREFIX");  // the probe ran as the hand-off is read
  CSetOptionDlg* present = open(p, a4());
  EXPECT_TRUE(present->FindPaneByID(10205)->IsEnabledFlag());
  EXPECT_EQ(present->FindPaneByID(10205)->GetValue(), 1);
}

// Through the layout window: this picture, all pictures, Cancel.
TEST_F(OptionsWindowTest, TheLayoutWindowTakesTheSettings) {
  for (int i = 0; i < 3; ++i) {
    PrintObject p = picture(i);
    gHandleArray->AddPrintObject(&p);
  }
  // The job type has to be set before the message that opens the layout window; TearDown puts it
  // back to 0.
  gType = 1;
  app->ListenToMessage(msg_GoToLayout, nullptr);
  CSetPictureDlg* layoutWindow = nullptr;
  CSelectStyleD* chooser = nullptr;
  // The message returns no window, so both are picked out of the global window list by their
  // class.
  for (LWindow* w : LWindow::GetWindowList()) {
    if (auto* d = dynamic_cast<CSetPictureDlg*>(w)) layoutWindow = d;
    if (auto* c = dynamic_cast<CSelectStyleD*>(w)) chooser = c;
  }
  ASSERT_NE(layoutWindow, nullptr);
  ASSERT_NE(chooser, nullptr);
  chooser->FindPaneByID(1012)->Click();  // A4 4-up
  chooser->FindPaneByID(1001)->Click();
  ASSERT_TRUE(layoutWindow->GetAutoRotation());
  // Opens the options window and finds it. The visibility test matters because the window is
  // opened three times, and one closed earlier may still be in the list.
  auto options = [&]() -> CSetOptionDlg* {
    layoutWindow->FindPaneByID(153)->Click();
    for (LWindow* w : LWindow::GetWindowList())
      if (auto* o = dynamic_cast<CSetOptionDlg*>(w); o && o->IsVisibleFlag()) return o;
    return nullptr;
  };
  // Cancel: nothing changes.
  dynamic_cast<LPane*>(layoutWindow->FindPaneByID(201))->Click();  // the second picture
  std::vector<PrintObject> before;
  // Taken after the style was chosen, so any automatic rotation is already in the snapshot. The
  // list counts from 1 and the vector from 0: ItemAt(2) belongs to before[1].
  for (long i = 1; i <= 3; ++i) before.push_back(*gHandleArray->ItemAt(i));
  CSetOptionDlg* o = options();
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(layoutWindow->IsVisibleFlag());
  click(o, 214, 3);
  o->FindPaneByID(102)->Click();
  EXPECT_TRUE(layoutWindow->IsVisibleFlag());
  // Compares whole records byte by byte, so a change to any field after Cancel would show, not
  // just to the rotation.
  for (long i = 1; i <= 3; ++i) EXPECT_EQ(std::memcmp(gHandleArray->ItemAt(i), &before[static_cast<std::size_t>(i - 1)], sizeof(PrintObject)), 0);
  // This picture: turned, bottom right, its name shown.
  o = options();
  click(o, 214, 3);
  click(o, 258);
  click(o, 10202);
  // The three turns add to what auto rotation left: from 1 they give (1 + 3) % 4 = 0, from 0 they
  // give 3.
  const std::int16_t turned = static_cast<std::int16_t>((before[1].rotation + 3) % 4);  // from the auto rotation
  EXPECT_EQ(o->GetReturnObject()->rotation, turned);
  answer("click:900");  // the apply dialog: this picture
  o->FindPaneByID(100)->Click();
  EXPECT_TRUE(layoutWindow->IsVisibleFlag());
  EXPECT_EQ(gHandleArray->ItemAt(2)->rotation, turned);
  EXPECT_EQ(gHandleArray->ItemAt(2)->alignment, 9);
  EXPECT_EQ(gHandleArray->ItemAt(2)->showNameFlag, 1);
  EXPECT_EQ(gHandleArray->ItemAt(1)->alignment, kAlignCentre);
  // Accepting a rotation made by hand switches auto rotation off for the layout.
  EXPECT_FALSE(layoutWindow->GetAutoRotation());
  // The page preview shows it: every cell of the second picture.
  for (long i = 1; layoutWindow->GetPagePreview()->EntryAt(i); ++i) {
    const PrintObject* e = layoutWindow->GetPagePreview()->EntryAt(i);
    if (e->printCount && std::string(e->fileName) == "p1.png") {
      EXPECT_EQ(e->alignment, 9);
    }
  }
  // All pictures.
  o = options();
  click(o, 250);
  // 10233 selects all pictures before 900 confirms; without it the same dialog changed the
  // selected picture alone.
  answer("click:10233,click:900");
  o->FindPaneByID(100)->Click();
  for (long i = 1; i <= 3; ++i) EXPECT_EQ(gHandleArray->ItemAt(i)->alignment, 1);
  // No rotation button was clicked in this round, so applying to all carries the alignment over
  // but leaves this picture's rotation alone.
  EXPECT_EQ(gHandleArray->ItemAt(1)->rotation, before[0].rotation);  // not turned this time
}
