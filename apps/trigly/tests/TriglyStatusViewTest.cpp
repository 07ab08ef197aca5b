// The status menu as the view shows it, over the projects of a first run:
// it follows the model's items, titles and enabling, and a change of
// enabling alone (each step of a run) leaves the items the user may have
// open and highlighted where they are.
#include "apps/trigly/app/TriglyStatusView.h"
#include "apps/trigly/core/AppController.h"
#include "apps/trigly/core/tests/TriglyFixture.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/QtApplication.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using trigly_test::TriglyTest;

namespace {

class StatusViewTest : public TriglyTest {
 protected:
  StatusViewTest() {
    suite::test::ensureApplication<QApplication>();
    setLanguage("en");
    suite::ui::setProgramName("Trigly");
    // The sandbox's desktop alone: no theme or program of the machine's.
    ::setenv("XDG_DATA_DIRS", sandbox.path("share").c_str(), 1);
    Utility::defaultUtility().checkScanSettingPlistFile();
    controller.createProjectWithFile(Utility::defaultUtility().projectsFolder());
    view = std::make_unique<TriglyStatusView>(controller);
    AppController::View v;
    v.menuChanged = [this] { view->rebuildMenu(); };
    controller.setView(std::move(v));
  }
  ~StatusViewTest() override { view.reset(); }

  // What the menu shows: per action its title ("-" for a separator) and
  // whether it is enabled ("+" or "x").
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (QAction* a : view->menu()->actions())
      out.push_back(a->isSeparator() ? "-" : (a->isEnabled() ? "+" : "x") + a->text().toStdString());
    return out;
  }
  // What the model asks for, in the same words.
  std::vector<std::string> model() const {
    std::vector<std::string> out;
    for (const auto& i : controller.menuItems())
      out.push_back(i.kind == AppController::MenuItem::separator ? "-" : (i.enabled ? "+" : "x") + i.title);
    return out;
  }
  std::vector<QPointer<QAction>> actions() const {
    std::vector<QPointer<QAction>> out;
    for (QAction* a : view->menu()->actions()) out.emplace_back(a);
    return out;
  }

  AppController controller;
  std::unique_ptr<TriglyStatusView> view;
};

}  // namespace

// Each step a run takes through the menu's state: the menu shows what the
// model holds after each, and enabling alone keeps the very items, with the
// one the user highlighted in the open menu.
TEST_F(StatusViewTest, EnablingAloneKeepsTheItemsAndTheHighlightedOne) {
  ASSERT_EQ(controller.projectArray().size(), 6u);
  ASSERT_EQ(shown(), model());
  EXPECT_EQ(shown()[2], "+Scan to PDF");
  QMenu& menu = *view->menu();
  menu.popup({0, 0});
  const std::vector<QPointer<QAction>> before = actions();
  QAction* highlighted = before[3];
  menu.setActiveAction(highlighted);
  ASSERT_EQ(menu.activeAction(), highlighted);
  struct Step {
    const char* what;
    bool enabled;
  };
  for (const Step& s : {Step{"a run starts", false}, Step{"the scan reads", false}, Step{"the run ends", true},
                        Step{"the same state again", true}}) {
    SCOPED_TRACE(s.what);
    controller.setMenuItemStatus(s.enabled);
    EXPECT_EQ(shown(), model());
    EXPECT_EQ(view->menu()->actions()[2]->isEnabled(), s.enabled);
    const std::vector<QPointer<QAction>> now = actions();
    EXPECT_EQ(now, before);  // none deleted, none made anew
    EXPECT_EQ(menu.activeAction(), highlighted);
  }
  menu.hide();
}

// A change the user sees in the items themselves (a renamed project, a
// project no longer runnable, projects gone) is shown in full.
TEST_F(StatusViewTest, ANameOrAProjectChangedIsShown) {
  const std::string projects = Utility::defaultUtility().projectsFolder();
  auto reload = [&] {
    controller.createProjectWithFile(projects);
    controller.updateMenuIcon();
  };
  setKey(projects + "/1/ProjectInfo.plist", "ProjectName", std::string("Renamed"));
  reload();
  EXPECT_EQ(shown(), model());
  EXPECT_EQ(shown()[3], "+Renamed");

  // An action of a type the program does not run: that item greyed alone.
  setKey(projects + "/2/ActionSetting.plist", "TypeID", 7);
  reload();
  EXPECT_EQ(shown(), model());
  EXPECT_EQ(shown()[4], "xScan to E-mail");
  EXPECT_EQ(shown()[5].front(), '+');

  for (int folder = 1; folder < 6; ++folder) std::filesystem::remove_all(projects + "/" + std::to_string(folder));
  reload();
  EXPECT_EQ(shown(), model());
  EXPECT_EQ(shown().size(), 7u);
  controller.setMenuItemStatus(false);
  EXPECT_EQ(shown(), model());
}

// The menu's window and layout are made as the icon is asked for, not at
// the first click on it: that click, a run's start, waited on the window's
// making and the desktop's fonts being read.
TEST_F(StatusViewTest, TheMenuIsMadeBeforeTheIconCanBeClicked) {
  QMenu& menu = *view->menu();
  ASSERT_FALSE(menu.testAttribute(Qt::WA_WState_Created));
  view->showIcon();
  EXPECT_TRUE(menu.testAttribute(Qt::WA_WState_Created));
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(shown(), model());
}

// The recognition panel's window is made, hidden, as the icon is asked for,
// not at a scan's end as its pages go to the helper; shown and closed, it
// is the same window each time.
TEST_F(StatusViewTest, TheRecognitionPanelsWindowIsMadeBeforeTheIconCanBeClicked) {
  QDialog& panel = *view->panel();
  ASSERT_FALSE(panel.testAttribute(Qt::WA_WState_Created));
  view->showIcon();
  ASSERT_TRUE(panel.testAttribute(Qt::WA_WState_Created));
  EXPECT_FALSE(panel.isVisible());
  const WId made = panel.winId();
  for (int run = 0; run < 2; ++run) {
    view->showPanel(true);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.winId(), made);
    view->showPanel(false);
    EXPECT_FALSE(panel.isVisible());
  }
}
