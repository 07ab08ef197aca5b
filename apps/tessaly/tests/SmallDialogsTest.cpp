// The small dialogs, answered by script.
#include "apps/tessaly/core/SmallDialogs.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/ULayout.h"
#include "platform/powerplant/UTextUtil.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace {

// Runs the small modal dialogs with no user present. Most tests queue a script of steps, call a
// dialog's static entry point and check what it returns or throws; the steps must be queued before
// the call, because the call comes back only once the dialog has been answered. The fixture resets
// the class registrar around each test.
class SmallDialogsTest : public TessalyTest {
 protected:
  void SetUp() override {
    TessalyTest::SetUp();
    URegistrar::Reset();
    RegisterStandardClasses();
  }
  void TearDown() override {
    URegistrar::Reset();
    // The missing-pane test points the layout folder into its own sandbox, so that setting must
    // not outlive the test.
    ULayout::SetLayoutFolder("");
    TessalyTest::TearDown();
  }
  // A script that does not parse is reported and not queued. The ASSERT leaves only this helper,
  // so the calling test goes on.
  static void answer(const std::string& steps) {
    std::vector<SDialogStep> s;
    ASSERT_TRUE(UDialogScript::Parse(steps, s)) << steps;
    UDialogScript::Queue(s);
  }
};

}  // namespace

TEST_F(SmallDialogsTest, ApplyCannotBeCancelled) {
  // Clicking 901 does not end this dialog: the steps after it still count, and 10233 with OK
  // answers 0.
  answer("click:901,click:10233,click:900");
  EXPECT_EQ(CApplyDlg::DoSetDlg(), 0);
  answer("click:10233,click:10232,click:900");
  EXPECT_EQ(CApplyDlg::DoSetDlg(), 1);
}

TEST_F(SmallDialogsTest, QueryAnswersYesOrNo) {
  Str255 first, second;
  PP_ToStr255("Save the layout?", first);
  PP_ToStr255("It was changed.", second);
  // A grab that cannot be written does not disturb the dialog either; the click that follows still
  // answers 1.
  answer("grab:/nonexistent/none.png,click:900");
  EXPECT_EQ(CQueryYesNoDlg::DoQueryYesNoDlg(first, second), 1);
  answer("click:901");
  EXPECT_EQ(CQueryYesNoDlg::DoQueryYesNoDlg(first, second), 0);
}

TEST_F(SmallDialogsTest, SetAllAnswersTheNumberOrMinusOne) {
  // The arrows stop at both ends: 99 stays 99 and 1 stays 1. In the last row 4 goes up to 5, then
  // down twice to 3.
  const struct {
    const char* steps;
    int result;
  } cases[] = {{"type:1200=5,click:900", 5},
               {"type:1200=5,click:901", -1},
               {"type:1200=99,click:1201,click:900", 99},
               {"type:1200=1,click:1202,click:900", 1},
               {"type:1200=4,click:1201,click:1202,click:1202,click:900", 3}};
  for (const auto& c : cases) {
    answer(c.steps);
    EXPECT_EQ(CSetAllDlg::DoSetAllDlg(), c.result) << c.steps;
  }
  // The number is checked whichever button ends the dialog: -5 raises even with 901, where a valid
  // 5 gave -1.
  for (const char* bad : {"type:1200=0,click:900", "type:1200=-5,click:901", "type:1200=x,click:900"}) {
    answer(bad);
    try {
      CSetAllDlg::DoSetAllDlg();
      ADD_FAILURE() << bad;
    } catch (const LException& e) {
      EXPECT_EQ(e.GetErrorCode(), err_AssertFailed) << bad;
    }
  }
  // A dialog left by an exception must still close its window, or the list would not be empty
  // here.
  LWindow::DeleteClosedWindows();
  EXPECT_TRUE(LWindow::GetWindowList().empty());
}

TEST_F(SmallDialogsTest, FontDialogAnswersZero) {
  answer("value:10001=1,click:900");
  EXPECT_EQ(CSetFontDlg::DoSetFontDlg(), 0);
  answer("click:901");
  EXPECT_EQ(CSetFontDlg::DoSetFontDlg(), 0);
  EXPECT_FALSE(CSetFontDlg::InstalledFonts().empty());
}

TEST_F(SmallDialogsTest, TitleDialogKeepsTheLastTitle) {
  answer("type:10001=Summer 2026,click:900");
  unsigned char* title = CSetTitleDlg::DoSetTitleDlg();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(PP_FromStr255(title), "Summer 2026");
  // Shown again next time; the font button runs the font dialog first.
  answer("click:10003,click:900");
  // One script for each dialog, in the order they open: the title dialog takes the first, and its
  // click on 10003 opens the font dialog, which takes this one.
  answer("click:901");
  EXPECT_EQ(CSetTitleDlg::DoSetTitleDlg(), title);
  EXPECT_EQ(PP_FromStr255(title), "Summer 2026");
  // Cancel answers null and leaves the stored title alone, so the earlier pointer still reads the
  // old text.
  answer("type:10001=Winter,click:901");
  EXPECT_EQ(CSetTitleDlg::DoSetTitleDlg(), nullptr);
  EXPECT_EQ(PP_FromStr255(title), "Summer 2026");
}

TEST_F(SmallDialogsTest, AMissingPaneRaisesNilP) {
  ULayout::SetLayoutFolder(sandbox.path("Views"));
  // This layout has only the button 900, so the number field 1200 that the dialog works with is
  // not there.
  sandbox.write("Views/129.layout", "dlgb 0 0 0 100 100\npush 900 0 0 10 10 msg=900\n");
  try {
    CSetAllDlg::DoSetAllDlg();
    ADD_FAILURE();
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), err_NilPointer);
  }
}
