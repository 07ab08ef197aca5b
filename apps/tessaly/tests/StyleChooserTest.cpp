// The layout style chooser on the shipped layout list, headless: categories,
// scrolling with the selection following its layout, OK and Cancel.
#include "apps/tessaly/core/CPaperPreview.h"
#include "apps/tessaly/core/CSelectStyleD.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/powerplant/UTextUtil.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace {

// Opens the style chooser window inside the test process and works its panes directly, reading the
// result from the window's own getters, its pane texts and the messages it broadcasts. The global
// gType carries the category into the window and back out, so open() sets it before the window is
// created and TearDown clears it. The app object serves as the window's commander and must outlive
// it during a test.
class StyleChooserTest : public TessalyTest {
 protected:
  void SetUp() override {
    TessalyTest::SetUp();
    app = std::make_unique<CTessalyApp>();
  }
  void TearDown() override {
    app.reset();
    TessalyUtil::ReleasePaperArray();
    gType = 0;
    TessalyTest::TearDown();
  }
  // The type is the pop-up's item number, not the category in the list: item 1 shows category 1,
  // item 2 shows category 0. A window of another class would come back as null.
  CSelectStyleD* open(short type) {
    gType = type;
    return dynamic_cast<CSelectStyleD*>(LWindow::CreateWindow(CSelectStyleD::res_ID, app.get()));
  }
  static std::string chosen(const CSelectStyleD* w) {
    const PaperStyleObject l = w->GetPaperObject();
    return PP_FromStr255(l.name);
  }
  static void part(CSelectStyleD* w, std::int16_t code) { dynamic_cast<LScrollBar*>(w->FindPaneByID(1004))->ClickPart(code); }

  struct Recorder : LListener {
    void ListenToMessage(MessageT m, void*) override { messages.push_back(m); }
    std::vector<MessageT> messages;
  };
  std::unique_ptr<CTessalyApp> app;
};

}  // namespace

TEST_F(StyleChooserTest, ThreeLayoutsDoNotScroll) {
  CSelectStyleD* w = open(2);  // category 0: three layouts
  ASSERT_NE(w, nullptr);
  auto* bar = dynamic_cast<LScrollBar*>(w->FindPaneByID(1004));
  EXPECT_EQ(bar->GetMinValue(), 0);
  EXPECT_EQ(bar->GetMaxValue(), 0);
  part(w, kControlDownButtonPart);
  EXPECT_EQ(w->GetFirstIndex(), 0);
  EXPECT_EQ(chosen(w), "A4 4 rounded");
  // The label is the name, a carriage return and the grid.
  EXPECT_EQ(w->FindPaneByID(1020)->GetDescriptor(), "A4 4 rounded\r2x2");
}

TEST_F(StyleChooserTest, TheSelectionFollowsItsLayoutWhenScrolling) {
  CSelectStyleD* w = open(1);  // category 1: eleven layouts
  ASSERT_NE(w, nullptr);
  // Eleven layouts with three slots in view leave 11 - 3 = 8 positions to scroll to.
  EXPECT_EQ(dynamic_cast<LScrollBar*>(w->FindPaneByID(1004))->GetMaxValue(), 8);
  w->FindPaneByID(1011)->Click();
  EXPECT_EQ(w->GetSelectedSlot(), 1);
  const std::string second = chosen(w);
  part(w, kControlDownButtonPart);
  EXPECT_EQ(w->GetFirstIndex(), 1);
  EXPECT_EQ(w->GetSelectedSlot(), 0);
  EXPECT_EQ(chosen(w), second);
  part(w, kControlPageDownPart);  // the first slot stays, on the next layout
  // The chosen layout has left the view at the top, so the selection cannot follow it and slot 0
  // picks another. One step up then moves that one to slot 1.
  EXPECT_EQ(w->GetSelectedSlot(), 0);
  EXPECT_NE(chosen(w), second);
  part(w, kControlUpButtonPart);
  EXPECT_EQ(w->GetSelectedSlot(), 1);
  // A category change shows the first three and selects the first.
  dynamic_cast<LPopupButton*>(w->FindPaneByID(1003))->SetValue(3);
  EXPECT_EQ(w->GetFirstIndex(), 0);
  EXPECT_EQ(w->GetSelectedSlot(), 0);
  EXPECT_EQ(chosen(w), "A4 9 ovals");
  // The pop-up writes its item back to gType, which is how a reopened chooser finds the last
  // category.
  EXPECT_EQ(gType, 3);
}

TEST_F(StyleChooserTest, OkAndCancelAndReopening) {
  CSelectStyleD* w = open(3);
  Recorder r;
  w->AddListener(&r);
  w->FindPaneByID(1002)->Click();  // Cancel
  EXPECT_EQ(r.messages, (std::vector<MessageT>{msg_StyleCancelled}));
  // The closed window can still be asked, since closing it does not delete it at once.
  EXPECT_TRUE(w->IsClosed());
  CSelectStyleD* again = open(gType);
  EXPECT_EQ(dynamic_cast<LPopupButton*>(again->FindPaneByID(1003))->GetValue(), 3);
  Recorder ok;
  again->AddListener(&ok);
  again->FindPaneByID(1001)->Click();
  EXPECT_EQ(ok.messages, (std::vector<MessageT>{msg_StyleChosen}));
}

TEST_F(StyleChooserTest, AnEmptyCategoryKeepsOkDisabled) {
  Str255 name;
  FSSpec list;
  CommonUtil::GetProfrenceFile(name, &list);
  // The sandbox takes paths relative to its root, so the root and the slash after it are cut off.
  // The single layout is in category 1, which leaves item 3 empty.
  sandbox.write(std::string(list.path).substr(sandbox.root().size() + 1),
                "1,Only, 297, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r");
  CSelectStyleD* w = open(3);
  EXPECT_FALSE(w->FindPaneByID(1001)->IsEnabledFlag());
  EXPECT_FALSE(w->FindPaneByID(1010)->IsEnabledFlag());
  EXPECT_EQ(w->FindPaneByID(1020)->GetDescriptor(), "");
  Recorder r;
  w->AddListener(&r);
  // A click on the disabled button must not broadcast anything, or the program would go on without
  // a layout.
  w->FindPaneByID(1001)->Click();
  EXPECT_TRUE(r.messages.empty());
  dynamic_cast<LPopupButton*>(w->FindPaneByID(1003))->SetValue(1);
  EXPECT_TRUE(w->FindPaneByID(1001)->IsEnabledFlag());
}
