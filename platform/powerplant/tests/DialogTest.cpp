// Modal dialogs and alerts without a back end: scripted answers, the
// fallback that keeps headless runs from hanging, alerts by number.
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/ULayout.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

namespace {

// Every dialog here is view 140: text field 3, OK button 900 and Cancel button 901, whose message
// numbers match their pane IDs.
class PPDialogTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    URegistrar::Reset();
    RegisterStandardClasses();
    ULayout::SetLayoutFolder(sandbox.path("Views"));
    sandbox.write("Views/140.layout",
                  "dlgb 0 100 100 300 120\n"
                  "etxt 3 10 10 200 20\n"
                  "push 900 10 80 80 20 msg=900\n"
                  "push 901 100 80 80 20 msg=901\n");
    // The script is shared by the whole process; steps left queued by an earlier test would answer
    // this test's dialogs.
    UDialogScript::Clear();
  }
  void TearDown() override {
    UDialogScript::Clear();
    LWindow::DeleteAllWindows();
    ULayout::SetLayoutFolder("");
    URegistrar::Reset();
  }
};

}  // namespace

TEST_F(PPDialogTest, ScriptedOkEndsTheDialog) {
  std::vector<SDialogStep> steps;
  ASSERT_TRUE(UDialogScript::Parse("type:3=Summer,click:900", steps));
  UDialogScript::Queue(steps);
  std::string name = "old";
  // The typed text reaches name only because the dialog ends with OK; the Cancel run below returns
  // false and keeps the old string.
  EXPECT_TRUE(UModalDialogs::AskForOneString(nullptr, 140, 3, name));
  EXPECT_EQ(name, "Summer");
  EXPECT_EQ(UDialogScript::Pending(), 0u);
  LWindow::DeleteClosedWindows();
  EXPECT_TRUE(LWindow::GetWindowList().empty());

  // The vector still holds the first script, so Parse must replace it: with the old steps in
  // front, click:900 would come first and the call would return true.
  ASSERT_TRUE(UDialogScript::Parse("type:3=Winter,click:901", steps));
  UDialogScript::Queue(steps);
  Str255 counted = {3, 'o', 'l', 'd'};
  EXPECT_FALSE(UModalDialogs::AskForOneString(nullptr, 140, 3, counted));
  // Byte 0 of a Str255 is its length, so 3 means "old" is still there; "Winter" would have made it
  // 6.
  EXPECT_EQ(counted[0], 3);
}

// With no steps queued, the first run falls back to Cancel and the second to OK, so a caller that
// repeats its dialog until OK still gets out of its loop.
TEST_F(PPDialogTest, UnansweredDialogsGetCancelThenOk) {
  StDialogHandler handler(140, nullptr);
  EXPECT_EQ(handler.DoDialog(), msg_Cancel);
  EXPECT_EQ(handler.DoDialog(), msg_OK);
  EXPECT_EQ(UDialogScript::DialogsShown().back(), 140);
}

TEST_F(PPDialogTest, ScriptTextsAreChecked) {
  std::vector<SDialogStep> steps;
  // In order: no text, no argument, a pane ID that is no number, typing without "=", a value that
  // is no number, a negative wait, an unknown verb, and a trailing comma that leaves an empty
  // step.
  for (const char* bad : {"", "click", "click:x", "type:3", "value:3=a", "wait:-1", "shout:1", "click:900,"})
    EXPECT_FALSE(UDialogScript::Parse(bad, steps)) << bad;
  ASSERT_TRUE(UDialogScript::Parse("value:10232=1,wait:0,grab:/x/y.png", steps));
  ASSERT_EQ(steps.size(), 3u);
  // For a value step, number holds what follows the "=", here 1, and not the pane ID 10232.
  EXPECT_EQ(steps[0].number, 1);
  EXPECT_EQ(steps[2].text, "/x/y.png");
}

TEST_F(PPDialogTest, MissingDialogRaisesNilP) {
  try {
    // No 999.layout was written, so the constructor itself throws and DoDialog is never reached.
    StDialogHandler handler(999, nullptr);
    ADD_FAILURE();
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), err_NilPointer);
  }
}

TEST_F(PPDialogTest, AlertsByNumberUseTheProgramsTexts) {
  sandbox.write("share/PPTest/Localizable.strings",
                "\"Alert501\" = \"Layout\";\n\"Alert501Message\" = \"That name is taken.\";\n"
                "\"Alert502Cancel\" = \"Stop\";\n");
  setenv("SUITE_PREFIX", sandbox.root().c_str(), 1);
  // Texts loaded by an earlier test are dropped, so that the next lookup reads the file under the
  // new prefix.
  suite::ui::clearLocalizedStrings();
  suite::ui::setProgramName("PPTest");
  suite::ui::AlertScript alerts;
  alerts.answer(suite::ui::NSAlertDefaultReturn);
  alerts.answer(suite::ui::NSAlertAlternateReturn);
  EXPECT_EQ(UModalAlerts::StopAlert(501), 1);
  EXPECT_EQ(UModalAlerts::CautionAlert(502), 2);
  ASSERT_EQ(alerts.alerts().size(), 2u);
  EXPECT_EQ(alerts.alerts()[0].message, "That name is taken.");
  // Only a text for the Cancel key gives an alert a second button: 501 has none, 502 has "Stop".
  EXPECT_EQ(alerts.alerts()[0].alternateButton, "");
  EXPECT_EQ(alerts.alerts()[1].alternateButton, "Stop");
  unsetenv("SUITE_PREFIX");
  suite::ui::clearLocalizedStrings();
}
