// The batch rename dialog's rules: the number field's edits, when OK may be
// pressed, the replace alert's text, and Cancel renaming nothing.
#include "apps/dossimo/browser/DsBetchRenameController.h"

#include "platform/ui/Localizable.h"

#include <gtest/gtest.h>

namespace {

// These tests run the batch rename dialog without a window. A scripted Presenter plays the user:
// while showBetchRenameWindow runs, its callback types prefixes and numbers and presses a button,
// and the returned dictionary is what the dialog answers. The presenter is shared by all dialogs,
// so the test that replaces it puts the previous one back at its end.
TEST(DsBetchRenameTest, NumberFieldTakesWholeNumbersUpTo1000) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"", true},     {"0", true},   {"12", true},  {"1000", true}, {"1001", false},
               {"-", false},   {"1.", false}, {"a", false},  {"1a", false},  {"-1", false}, {"99999999999", false}};
  for (const auto& c : cases) EXPECT_EQ(IntNumFormatter::isPartialStringValid(c.text), c.ok) << c.text;
}

TEST(DsBetchRenameTest, OKOnlyForAPrefixThatCanNameEveryDocument) {
  suite::ui::setProgramName("Dossimo");
  DsBetchRenameController::Presenter scripted;
  std::vector<bool> okStates;
  // Captured by reference, so clearing it later makes the same script press Cancel on the second
  // showing.
  bool pressOK = true;
  scripted.runRenameWindow = [&](DsBetchRenameController& c) {
    EXPECT_EQ(c.startNumberFieldText(), "0");  // each time the window opens
    // With two names numbered 0 and 1, the long prefix gives 250 + 1 + 5 = 256 bytes with ".jpeg",
    // one over the usual 255-byte limit for a file name.
    const std::vector<std::string> typed{"", "p", "", ".hidden", std::string(250, 'x'), "photo"};
    for (const std::string& prefix : typed) {
      c.controlTextDidChange(prefix);
      okStates.push_back(c.isOKEnabled());
    }
    c.setStartNumberFieldText("1001");  // refused: the field keeps its text
    c.setStartNumberFieldText("7");
    if (pressOK) c.clickOKButton();
    else c.clickCancleButton();
  };
  const auto previous = DsBetchRenameController::setPresenter(scripted);
  DsBetchRenameController dialog({"a.jpg", "b.jpeg"});
  const suite::plist::Dict answer = dialog.showBetchRenameWindow();
  EXPECT_EQ(okStates, (std::vector<bool>{false, true, false, false, false, true}));
  EXPECT_EQ(answer.string("prefix"), "photo");
  EXPECT_EQ(answer.string("startNumber"), "7");
  pressOK = false;
  // An empty dictionary is how the caller learns of Cancel, even though a usable prefix and number
  // were typed.
  EXPECT_TRUE(dialog.showBetchRenameWindow().empty());

  // The alert shows the name where its marker stood and answers its button.
  scripted.runReplaceAlert = [](const std::string& text) {
    EXPECT_NE(text.find("\"Scan5.jpg\""), std::string::npos) << text;
    return std::pair<int, bool>{1, true};
  };
  DsBetchRenameController::setPresenter(scripted);
  DsBetchRenameController alert;
  alert.showAlertForBetchRename("Scan5.jpg");
  EXPECT_EQ(alert.whichMessageForAlert(), 1);
  EXPECT_TRUE(alert.applyToAllForReplaceAlert());
  EXPECT_EQ(DsBetchRenameController::alertTextFor("*** and ***", "x"), "x and x");
  DsBetchRenameController::setPresenter(previous);
}

TEST(DsBetchRenameTest, LongestNameDecidesWhetherAPrefixFits) {
  // 250 + "10" + ".jpeg" = 257 bytes: too long; 248 fits.
  const std::vector<std::string> names(11, "a.jpeg");
  EXPECT_FALSE(DsBetchRenameController::isPrefixUsable(std::string(250, 'x'), "0", names));
  EXPECT_TRUE(DsBetchRenameController::isPrefixUsable(std::string(248, 'x'), "0", names));
  // Eleven names from 1000 end at 1010, so the number takes four digits: 248 + 4 + 5 = 257 bytes.
  EXPECT_FALSE(DsBetchRenameController::isPrefixUsable(std::string(248, 'x'), "1000", names));
}

}  // namespace
