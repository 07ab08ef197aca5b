// The destination tab's rules on working copies of the default projects.
#include "apps/trigly/core/AppController.h"
#include "apps/trigly/core/SWDestinationTabController.h"
#include "apps/trigly/core/tests/TriglyFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using trigly_test::TriglyTest;
using Box = SWDestinationTabController::Box;

namespace {

class DestinationTabTest : public TriglyTest {
 protected:
  DestinationTabTest() {
    // Language and data directories are set before the projects load, so the machine's own
    // programs do not show up in results such as the lone "None" in mailItems.
    setLanguage("en");
    ::setenv("XDG_DATA_DIRS", sandbox.path("share").c_str(), 1);
    Utility::defaultUtility().checkScanSettingPlistFile();
    app.createProjectWithFile(Utility::defaultUtility().projectsFolder());
    tab.alert = [this](const std::string&, const std::string& key) { alerts.push_back(key); };
  }
  // The reference points into app's list, so it must not be used after the projects are loaded
  // again; row is not checked.
  SWProject& project(int row) { return *app.projectArray()[static_cast<std::size_t>(row)]; }
  AppController app;
  SWDestinationTabController tab;
};

}  // namespace

TEST_F(DestinationTabTest, ViewsFormatsAndOptions) {
  tab.switchView(project(0));  // folder, PDF
  EXPECT_EQ(tab.shown().view, "FolderDestinationView");
  EXPECT_EQ(tab.shown().box, Box::pdf);
  EXPECT_FALSE(tab.shown().languageEnabled);
  tab.switchView(project(3));  // printer
  EXPECT_EQ(tab.shown().view, "PrintDestinationView");
  tab.switchView(project(2));  // e-mail
  EXPECT_EQ(tab.shown().view, "AppDestinationView");
  EXPECT_EQ(tab.shown().mailItems, std::vector<std::string>{"None"});
  EXPECT_EQ(tab.shown().mailSelected, 0);

  SWProject& p = project(0);
  tab.switchView(p);
  // An odd value put in first shows that choosing format 0 resets the quality to 8, shown as 0.8.
  p.scanRace.compValue = 3;
  tab.fileFormatChangedAction(0);
  EXPECT_EQ(tab.shown().box, Box::jpegQuality);
  EXPECT_DOUBLE_EQ(tab.shown().jpegQuality, 0.8);
  EXPECT_EQ(p.scanRace.compValue, 8);
  tab.fileFormatChangedAction(2);
  EXPECT_EQ(tab.shown().box, Box::none);
  EXPECT_EQ(p.scanRace.compValue, 0);
  // Format 5 leaves compValue alone, whereas format 2 above set it to 0.
  p.scanRace.compValue = 6;
  tab.fileFormatChangedAction(5);
  EXPECT_EQ(p.scanRace.compValue, 6);
  EXPECT_EQ(p.scanRace.saveFormat, 5);
  tab.OCROptionChangedAction(0);
  EXPECT_FALSE(tab.shown().languageEnabled);
  tab.OCROptionChangedAction(1);
  EXPECT_TRUE(tab.shown().languageEnabled);
  tab.fileFormatChangedAction(9);
  EXPECT_EQ(tab.shown().box, Box::textRecognition);
  // The quality is stored in tenths and cut, not rounded: 0.55 gives 5.5 and so 5.
  tab.jpegQualityChangedAction(0.55);
  EXPECT_EQ(p.scanRace.compValue, 5);
}

TEST_F(DestinationTabTest, PrefixNumberAndName) {
  SWProject& p = project(0);
  tab.switchView(p);
  // Typed text becomes a number held within 0 to 999 and padded to three digits. Text without a
  // number counts as 0, and one too long for an integer ends at 999 like any other that is too
  // large.
  const std::pair<const char*, const char*> typed[] = {{"7", "007"}, {"1234", "999"}, {"-3", "000"}, {"42", "042"},
                                                       {"x", "000"}, {"99999999999999999999", "999"}};
  for (const auto& [text, shown] : typed) {
    tab.prefixNumberTyped(text);
    EXPECT_EQ(tab.shown().prefixNumber, shown) << text;
    EXPECT_EQ(p.scanRace.prefixNumber, shown) << text;
  }
  tab.prefixNumberTyped("41");
  // The stepper passes its new value, not a direction: 42 after 41 is one step up, and 41 then
  // steps back down.
  tab.prefixNumberStepperAction(42);
  EXPECT_EQ(p.scanRace.prefixNumber, "042");
  tab.prefixNumberStepperAction(41);
  EXPECT_EQ(p.scanRace.prefixNumber, "041");
  // The stepper's wrap at an end changes nothing.
  tab.prefixNumberStepperAction(41 + SWDestinationTabController::kStepperWrap);
  EXPECT_EQ(p.scanRace.prefixNumber, "041");
  tab.prefixNumberTyped("999");
  // One step past either end, 1000 here and -1 below, leaves the number at that end.
  tab.prefixNumberStepperAction(1000);
  EXPECT_EQ(p.scanRace.prefixNumber, "999");
  tab.prefixNumberTyped("0");
  tab.prefixNumberStepperAction(-1);
  EXPECT_EQ(p.scanRace.prefixNumber, "000");

  // A slash would split the name into a path, so it is refused and the old prefix stays; a leading
  // dot is accepted.
  EXPECT_FALSE(tab.prefixNameTyped("a/b"));
  EXPECT_EQ(alerts, std::vector<std::string>{"WrongFileNameAlertMessage2"});
  EXPECT_EQ(p.scanRace.prefixName, "Scan");
  EXPECT_TRUE(tab.prefixNameTyped(".dot"));
  EXPECT_EQ(p.scanRace.prefixName, ".dot");
}

TEST_F(DestinationTabTest, ASaveFolderMustExistAndBeWritable) {
  SWProject& p = project(1);
  tab.switchView(p);
  // Kept to show that neither refusal, for a missing folder or a closed one, touches the project's
  // path.
  const std::string before = p.scanRace.savePath;
  EXPECT_FALSE(tab.saveFolderChosen(sandbox.path("none")));
  const std::string closed = sandbox.path("closed");
  ::mkdir(closed.c_str(), 0555);
  // Permission bits do not stop root, so the check on the 0555 folder runs as an ordinary user.
  // Its alerts go to a local list and come back as one verdict, which is why the outer list holds
  // just the missing folder's key.
  const bool refused = sandbox.asOrdinaryUser([&] {
    std::vector<std::string> seen;
    tab.alert = [&](const std::string&, const std::string& key) { seen.push_back(key); };
    return !tab.saveFolderChosen(closed) && seen == std::vector<std::string>{"FileHaveNoWritePermissionMsg"};
  });
  EXPECT_TRUE(refused);
  EXPECT_EQ(alerts, std::vector<std::string>{"MSG.CreateFolder.Erorr"});
  EXPECT_EQ(p.scanRace.savePath, before);
  EXPECT_TRUE(tab.saveFolderChosen(sandbox.path("home")));
  EXPECT_EQ(p.scanRace.savePath, sandbox.path("home"));
}
