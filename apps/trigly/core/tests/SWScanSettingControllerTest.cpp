// The settings window's rules without a toolkit: rows and buttons, copy,
// delete, restore, switching with and without changes, the prefix and name
// checks, Apply's fresh working copy, Cancel, and the start at login.
#include "apps/trigly/core/AppController.h"
#include "apps/trigly/core/SWCapabilityFilter.h"
#include "apps/trigly/core/SWListViewController.h"
#include "apps/trigly/core/SWScanSettingController.h"
#include "apps/trigly/core/tests/TriglyFixture.h"
#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace fs = std::filesystem;
namespace plist = suite::plist;
using trigly_test::TriglyTest;

namespace {

// Each test starts with the window already open on the application's six projects. The
// controller's outward calls end up in plain members, so a test can queue an answer, click, and
// then compare memory with the files on disk.
class SettingsWindowTest : public TriglyTest {
 protected:
  SettingsWindowTest() {
    // The tests compare English texts such as "Scan to PDF", so the language is set before any
    // project is created.
    setLanguage("en");
    ::setenv("XDG_DATA_DIRS", sandbox.path("share").c_str(), 1);
    Utility& u = Utility::defaultUtility();
    u.checkScanSettingPlistFile();
    // Two scanners met before, each with a position per project.
    std::string cap = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Scanner n holds r + 10 * n for project r, so the tens name the scanner and the ones the
    // project: 0 to 5 for Driver0, 10 to 15 for Driver1. A value copied from the wrong row or the
    // wrong scanner shows at once.
    for (int n = 0; n < 2; ++n) {
      cap += "<key>Driver" + std::to_string(n) + "</key><dict><key>Name</key><string>scanner" + std::to_string(n) +
             "</string><key>ProjectSizeIndex</key><array>";
      for (int r = 0; r < 6; ++r) cap += "<integer>" + std::to_string(r + 10 * n) + "</integer>";
      cap += "</array></dict>\n";
    }
    cap += "</dict>\n</plist>\n";
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_EQ(suite::files::writeFileAtomically(u.scanCapFile(), cap), 0);
    SWCapabilityFilter::defaultCapFilter().setCapFile(u.scanCapFile());
    app.createProjectWithFile(u.projectsFolder());
    SWScanSettingController::Hooks h;
    // Records the message key and takes the next queued answer, first in, first out. With nothing
    // queued it answers 1, so a test that depends on the choice must fill answers before it
    // clicks.
    h.alert = [this](const std::string&, const std::string& key, const std::string&, const std::string&,
                     const std::string&) {
      asked.push_back(key);
      if (answers.empty()) return 1;
      const int a = answers.front();
      answers.pop_front();
      return a;
    };
    // This is the way the window's changes reach app.projectArray(), which the tests compare with
    // the window's own list.
    h.setProjectArray = [this](SWScanSettingController::Projects list) { app.setProjectArray(std::move(list)); };
    h.updateMenuIcon = [this] { ++menuRebuilds; };
    h.close = [this] { ++closed; };
    window = std::make_unique<SWScanSettingController>(h);
    window->showSettingWindow(app.projectArray());
  }
  // Reads the capability file anew on each call, so it shows what was written and not what the
  // filter holds in memory. A missing driver or array gives an empty vector. The values are copied
  // out because e and a point into the local cap.
  std::vector<int> sizes(int driver) {
    std::vector<int> out;
    const auto cap = dict(Utility::defaultUtility().scanCapFile());
    if (const auto* e = cap.dict("Driver" + std::to_string(driver)))
      if (const auto* a = e->array("ProjectSizeIndex"))
        for (const auto& v : *a) out.push_back(static_cast<int>(*v.get<std::int64_t>()));
    return out;
  }
  // A click is two steps: the selection moves first, then the switch is tried. When the switch is
  // refused, the controller has to move the selection back itself.
  void click(int row) {
    window->selectRow(row);
    window->switchToProject(row, true);
  }
  // The copy that the tabs edit, not the entry in projectList(). It is fetched again for each use,
  // because a switch or Apply changes what is being edited.
  SWProject& working() { return window->settingTabController().project(); }
  // The name as stored in the project's folder, which may differ from the one in memory.
  std::string infoOf(const SWProject& p) { return dict(p.projectPath + "/ProjectInfo.plist").string("ProjectName"); }

  // Declared before window and so destroyed after it: the window's hook hands lists to this
  // object.
  AppController app;
  std::unique_ptr<SWScanSettingController> window;
  std::vector<std::string> asked;
  std::deque<int> answers;
  int menuRebuilds = 0, closed = 0;
};

}  // namespace

TEST_F(SettingsWindowTest, RowsButtonsCopyAndDelete) {
  ASSERT_EQ(window->projectList().size(), 6u);
  EXPECT_EQ(window->curRow(), 0);
  EXPECT_EQ(working().projectName, "Scan to PDF");
  // Row 0 is one of the six fixed projects, which can be restored but not deleted. For an added
  // project it is the other way round, as the checks after the copy show.
  EXPECT_FALSE(window->deleteEnabled());
  EXPECT_TRUE(window->restoreEnabled());
  EXPECT_TRUE(window->copyEnabled());

  click(2);
  window->copyAction();
  ASSERT_EQ(window->projectList().size(), 7u);
  const SWProject& copy = *window->projectList().back();
  // The window's list is made anew when it is shown again and its projects go
  // as their rows are deleted: the copy's folder is kept by value.
  const std::string copyFolder = copy.projectPath;
  EXPECT_EQ(fs::path(copy.projectPath).filename(), "add");
  // Indexes count from 0, so the seventh project has index 6.
  EXPECT_EQ(copy.projectIndex, 6);
  EXPECT_TRUE(fs::exists(copy.projectPath + "/ScanSetting.plist"));
  // The copy of row 2 appends that row's value for both scanners, 2 here and 12 below. Each array
  // must stay as long as the project list, since its entries are found by position.
  EXPECT_EQ(sizes(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 2}));
  EXPECT_EQ(sizes(1), (std::vector<int>{10, 11, 12, 13, 14, 15, 12}));
  EXPECT_EQ(window->curRow(), 6);
  EXPECT_TRUE(window->deleteEnabled());
  EXPECT_FALSE(window->restoreEnabled());
  // The application has it at once, also if the window is cancelled.
  window->CancelAction();
  EXPECT_EQ(app.projectArray().size(), 7u);
  EXPECT_EQ(closed, 1);

  window->showSettingWindow(app.projectArray());
  // Five copies bring the seven projects to twelve, the limit. The further copyAction below is
  // called past the disabled button and must still add nothing.
  for (int i = 7; i < 12; ++i) window->copyAction();
  EXPECT_EQ(window->projectList().size(), 12u);
  EXPECT_FALSE(window->copyEnabled());
  window->copyAction();
  EXPECT_EQ(window->projectList().size(), 12u);
  window->selectRow(11);
  window->deleteAction();
  EXPECT_TRUE(window->copyEnabled());
  // After the last row is deleted the one above it is shown, here 10 after 11.
  EXPECT_EQ(window->curRow(), 10);
  // Down to the only added project: deleting it shows row 5.
  for (int r = 10; r >= 6; --r) {
    // Going from the last row upwards, no deletion shifts a row still to be deleted. Rows 10 to 6
    // are five deletions, which leave 11 - 5 = 6 projects.
    window->selectRow(r);
    window->deleteAction();
  }
  EXPECT_EQ(window->curRow(), 5);
  EXPECT_EQ(window->projectList().size(), 6u);
  EXPECT_EQ(sizes(0).size(), 6u);
  EXPECT_FALSE(fs::exists(copyFolder));
  // Rows 0 to 5 are never deleted.
  window->selectRow(3);
  // Called directly, so the refusal has to come from the action and not only from a disabled
  // button.
  window->deleteAction();
  EXPECT_EQ(window->projectList().size(), 6u);
}

TEST_F(SettingsWindowTest, SwitchingAsksOnlyAboutChanges) {
  click(1);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(window->curRow(), 1);
  click(1);  // the shown row: nothing
  EXPECT_TRUE(asked.empty());

  const std::string file = window->projectList()[1]->projectPath + "/ScanSetting.plist";
  // The edit is made on the working copy alone; its difference from the stored project is what
  // makes the next switch ask.
  working().scanRace.scanResolution = 6;
  answers = {SWScanSettingController::kCancel};
  click(2);
  EXPECT_EQ(asked, std::vector<std::string>{"SaveChangedMsg"});
  EXPECT_EQ(window->curRow(), 1);
  // The click had already selected row 2, so Cancel must put the selection back to the row still
  // shown.
  EXPECT_EQ(window->selectedRow(), 1);

  // The edit survived the Cancel, so the same click asks again without a new change.
  answers = {SWScanSettingController::kDontSave};
  click(2);
  EXPECT_EQ(window->curRow(), 2);
  EXPECT_NE(dict(file).integer("ScanResolution"), 6);

  click(1);
  // The discarded edit is gone when row 1 is shown again, so it is made once more.
  working().scanRace.scanResolution = 6;
  answers = {SWScanSettingController::kSave};
  click(2);
  EXPECT_EQ(dict(file).integer("ScanResolution"), 6);
  // Saving on a switch updates the application's list as well as the file, without Apply or OK.
  EXPECT_EQ(app.projectArray()[1]->scanRace.scanResolution, 6);
}

TEST_F(SettingsWindowTest, ADotPrefixBlocksEverythingAndNamesAreChecked) {
  working().scanRace.prefixName = ".x";
  const std::size_t before = window->projectList().size();
  window->ApplyAction();
  window->OKAction();
  window->copyAction();
  click(3);
  // One alert each for Apply, OK, copy and the switch. None of them went on: no row was added, row
  // 0 is still shown and the window is open.
  EXPECT_EQ(asked, std::vector<std::string>(4, "WrongFileNameAlertMessage"));
  EXPECT_EQ(window->projectList().size(), before);
  EXPECT_EQ(window->curRow(), 0);
  EXPECT_TRUE(window->isOpen());
  // An empty prefix is refused like one with a dot, which makes the fifth alert.
  working().scanRace.prefixName = "";
  window->ApplyAction();
  EXPECT_EQ(asked.size(), 5u);

  asked.clear();
  // A valid prefix again, so that the alerts counted next come from the name checks alone.
  working().scanRace.prefixName = "Scan";
  EXPECT_FALSE(window->controlTextDidChange(".a"));
  EXPECT_FALSE(window->controlTextDidChange(""));
  EXPECT_FALSE(window->controlTextDidChange("a\nb"));
  EXPECT_EQ(asked.size(), 3u);
  // The three refused names, a leading dot, nothing and a line break, left the stored name as it
  // was.
  EXPECT_EQ(infoOf(working()), "Scan to PDF");
  EXPECT_TRUE(window->controlTextDidChange("R"));
  EXPECT_TRUE(window->controlTextDidChange("Receipts"));
  // An accepted name is written as it is typed, before any Apply. That is why the Cancel below
  // does not bring the old name back.
  EXPECT_EQ(infoOf(working()), "Receipts");
  window->CancelAction();
  EXPECT_EQ(infoOf(*window->projectList()[0]), "Receipts");
}

TEST_F(SettingsWindowTest, AfterApplyTheTabsEditAFreshCopy) {
  working().scanRace.scanResolution = 1;
  window->ApplyAction();
  EXPECT_EQ(app.projectArray()[0]->scanRace.scanResolution, 1);
  // An edit after Apply reaches neither the list nor the status menu's project.
  working().scanRace.scanResolution = 2;
  // If the tabs went on editing the applied object itself, the 2 would show up here.
  EXPECT_EQ(window->projectList()[0]->scanRace.scanResolution, 1);
  EXPECT_EQ(app.projectArray()[0]->scanRace.scanResolution, 1);
  answers = {SWScanSettingController::kDontSave};
  click(1);
  // The 2 still counts as an unsaved change against the applied 1, so leaving the row asks once.
  EXPECT_EQ(asked, std::vector<std::string>{"SaveChangedMsg"});
  // OK writes the shown copy and closes.
  working().scanRace.scanResolution = 3;
  window->OKAction();
  EXPECT_FALSE(window->isOpen());
  // Row 1 is shown by now, so OK must write to its folder and not to that of row 0.
  EXPECT_EQ(dict(window->projectList()[1]->projectPath + "/ScanSetting.plist").integer("ScanResolution"), 3);
}

TEST_F(SettingsWindowTest, RestoreBringsTheDefaultsBackUnderTheProjectsNameAndFolder) {
  click(2);
  window->controlTextDidChange("Mailing");
  // 7 is applied first so that the default of 2 can be told from a value that was merely left
  // alone.
  working().scanRace.scanResolution = 7;
  window->ApplyAction();
  window->setDefaultAction();
  const SWProject& p = *window->projectList()[2];
  EXPECT_EQ(p.projectName, "Mailing");
  EXPECT_EQ(p.scanRace.scanResolution, 2);
  EXPECT_EQ(dict(p.projectPath + "/ScanSetting.plist").integer("ScanResolution"), 2);
  EXPECT_EQ(fs::path(p.projectPath).filename(), "2");
  // The project's folder removed behind the window: the row still shows, a save makes the folder again.
  const std::string folder = p.projectPath;
  fs::remove_all(folder);
  // Leaving the row and coming back loads the working copy again. With the folder gone, the name
  // cannot come from ProjectInfo.plist.
  click(0);
  click(2);
  EXPECT_EQ(working().projectName, "Mailing");
  // Nothing was edited since the switch, yet Apply still writes.
  window->ApplyAction();
  EXPECT_TRUE(fs::exists(folder + "/ProjectInfo.plist"));
}

TEST_F(SettingsWindowTest, StartAtLoginIsOneAutostartEntry) {
  EXPECT_FALSE(window->startupChecked());
  window->startupAction(true);
  // Turning it on twice must not add a second entry. The whole folder is listed below, so a file
  // under another name would be noticed too.
  window->startupAction(true);
  EXPECT_TRUE(window->startupChecked());
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(SWScanSettingController::autostartFolder()))
    entries.push_back(e.path().filename().string());
  EXPECT_EQ(entries, std::vector<std::string>{"Trigly.desktop"});
  const std::string text = suite::test::readAll(SWScanSettingController::autostartFolder() + "/Trigly.desktop");
  EXPECT_NE(text.find("Exec=" + suite::bundle::programPath("Trigly")), std::string::npos) << text;
  // Another program's entry is neither counted nor removed.
  sandbox.write("home/.config/autostart/other.desktop", "[Desktop Entry]\nExec=/usr/bin/other\n");
  window->startupAction(false);
  EXPECT_FALSE(window->startupChecked());
  EXPECT_FALSE(fs::exists(SWScanSettingController::autostartFolder() + "/Trigly.desktop"));
  EXPECT_TRUE(fs::exists(SWScanSettingController::autostartFolder() + "/other.desktop"));
}

TEST_F(SettingsWindowTest, TheListsRowsIconsClicksAndArrows) {
  SWListViewController list;
  list.setProjectArray(window->projectList());
  ASSERT_EQ(list.numberOfRowsInTableView(), 6);
  EXPECT_EQ(list.objectValue(0), "Scan to PDF");
  // Row 6 is one past the last and gives an empty text.
  EXPECT_EQ(list.objectValue(6), "");
  EXPECT_TRUE(SWListViewController::shouldEditTableColumn("item"));
  EXPECT_FALSE(SWListViewController::shouldEditTableColumn("other"));
  // Icons by the action's type; an application that cannot be found still
  // shows an application's.
  for (int r = 0; r < 6; ++r) {
    const SWProject& p = *window->projectList()[static_cast<std::size_t>(r)];
    const std::string icon = list.iconForRow(r);
    // Types 1 and 3 have fixed icons; for the others only an empty name is wrong.
    switch (p.actionType()) {
      case 1: EXPECT_EQ(icon, "folder"); break;
      case 3: EXPECT_EQ(icon, "printer"); break;
      default: EXPECT_FALSE(icon.empty()) << r; break;
    }
  }
  // A click below the rows, and arrows past either end, go nowhere.
  struct Case {
    SWListViewController::Arrow arrow;
    int from, to;
  };
  using A = SWListViewController::Arrow;
  // Left acts as up and right as down, and -1 means there is no row to go to. From 3, up gives 2;
  // from 5, the last of six rows, down gives -1.
  for (const Case& c : {Case{A::up, 0, -1}, Case{A::left, 0, -1}, Case{A::down, 0, 1}, Case{A::right, 2, 3},
                        Case{A::up, 3, 2}, Case{A::down, 5, -1}, Case{A::right, 5, -1}})
    EXPECT_EQ(list.keyDown(c.arrow, c.from), c.to) << c.from;
  EXPECT_EQ(list.mouseDown(3), 3);
  EXPECT_EQ(list.mouseDown(6), -1);
  EXPECT_EQ(list.mouseDown(-1), -1);
  // The row already shown: nothing is asked, nothing changes.
  working().scanRace.brightness = 40;
  // The working copy has an unsaved change, so the test for the row already shown must come before
  // the question about changes.
  click(0);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(working().scanRace.brightness, 40);
}
