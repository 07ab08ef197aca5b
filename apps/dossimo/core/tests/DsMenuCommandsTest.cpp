// Menu routing, validation, the Sort and Open With submenus and the one level of undo.
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsMenuCommands.h"
#include "apps/dossimo/core/DsSourceItem.h"
#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A menu state that the tests set by hand. query is true just for the names in yes, so a condition
// not listed there counts as false. The transparent std::less<> lets find take a string_view
// without building a string.
struct FakeState : DsMenuState {
  DsMenuFocus where = DsMenuFocus::content;
  bool palette = false;
  bool toolbarVisible = true;
  int view = 1;
  int selected = 0;
  int selectedPaths = 0;
  std::set<std::string, std::less<>> yes;
  DsMenuFocus focus() const override { return where; }
  bool isCustomizingToolbar() const override { return palette; }
  bool isToolbarVisible() const override { return toolbarVisible; }
  int currentViewIndex() const override { return view; }
  int selectedItemCount() const override { return selected; }
  int selectedItemPathCount() const override { return selectedPaths; }
  bool query(std::string_view name) const override { return yes.find(name) != yes.end(); }
};

// Asks validate for the enabled flag alone. validate also writes the toolbar flag, so it gets a
// throwaway variable here; the toolbar test passes its own.
bool enabled(std::string_view action, const FakeState& s, bool hilight = true, bool undoEmpty = true) {
  bool toolBarShow = true;
  return DsMenuCommands::validate(action, s, hilight, undoEmpty, true, toolBarShow).enabled;
}

class DsMenuCommandsTest : public suite::test::SandboxTest {};

TEST_F(DsMenuCommandsTest, ThePaletteDisablesEditingCommandsButNotUndoSortOrHelp) {
  FakeState s;
  // The names must be spelled just as validate asks for them, odd ones such as canBetchRename
  // included, or the query would quietly answer false.
  s.yes = {"canSaveAs", "canRename", "canMerge", "canOCR", "canBetchRename", "canMergeToMultiTiff", "canWallPaper",
           "canAcquire"};
  for (const char* a : {"saveFileAs:", "saveFileAsPDF:", "rename:", "mergePDF:", "performeOCR:", "backup:", "restore:",
                        "betchRename:", "doMergeToMultiTiff:", "wallPaper:", "acquire:"})
    EXPECT_TRUE(enabled(a, s)) << a;
  // The same actions were enabled a moment ago, so the palette alone is what disables them now.
  s.palette = true;
  for (const char* a : {"saveFileAs:", "saveFileAsPDF:", "rename:", "mergePDF:", "performeOCR:", "backup:", "restore:",
                        "betchRename:", "doMergeToMultiTiff:", "wallPaper:", "acquire:", "showHideToolBar:"})
    EXPECT_FALSE(enabled(a, s)) << a;
  for (const char* a : {"sort:", "sortByAscending:", "doLauchHelp:", "showAbout:", "refresh:"}) EXPECT_TRUE(enabled(a, s)) << a;
  // The last argument says whether the undo queue is empty. Undo follows it even with the palette
  // open.
  EXPECT_TRUE(enabled("undo:", s, true, false));
  EXPECT_FALSE(enabled("undo:", s, true, true));
  // An unknown action is disabled rather than left enabled.
  EXPECT_FALSE(enabled("noSuchAction:", s));
}

TEST_F(DsMenuCommandsTest, TheFocusedOutlineDecidesEditingCommands) {
  FakeState s;
  s.where = DsMenuFocus::tree;
  // The whole route is compared, so an extra step would fail the test as much as a wrong target.
  EXPECT_EQ(DsMenuCommands::route("deleteFiles:", s.where),
            (DsMenuRoute{{DsMenuTarget::treeController, "doDelete", {}}}));
  // With the tree focused, editing depends on isNodeEditable, which is not in the set yet.
  EXPECT_FALSE(enabled("deleteFiles:", s));
  s.yes = {"isNodeEditable"};
  for (const char* a : {"deleteFiles:", "cutFiles:", "copyFiles:", "rename:", "properties:", "newFolder:"})
    EXPECT_TRUE(enabled(a, s)) << a;
  s.where = DsMenuFocus::links;
  // All conditions are true here, and still the links outline allows no editing. The route is
  // empty too, so the command would do nothing even if it were sent.
  s.yes = {"isNodeEditable", "canEdit", "canRename", "canShowProperties"};
  for (const char* a : {"deleteFiles:", "cutFiles:", "copyFiles:", "rename:", "properties:"}) {
    EXPECT_FALSE(enabled(a, s)) << a;
    EXPECT_TRUE(DsMenuCommands::route(a, s.where).empty()) << a;
  }
  s.where = DsMenuFocus::content;
  EXPECT_TRUE(enabled("deleteFiles:", s));
  // A new folder is made in the folder shown from any focus.
  for (DsMenuFocus where : {DsMenuFocus::tree, DsMenuFocus::links, DsMenuFocus::content}) {
    s.where = where;
    EXPECT_TRUE(enabled("newFolder:", s));
    // Looks at the last step of the route only; steps before it are left open.
    EXPECT_EQ(DsMenuCommands::route("newFolder:", where).back().method, "newFolder");
  }
  s.where = DsMenuFocus::content;
  EXPECT_EQ(DsMenuCommands::route("deleteFiles:", s.where), (DsMenuRoute{{DsMenuTarget::contentArea, "deleteItems", {}}}));
}

TEST_F(DsMenuCommandsTest, AfterACutInTheContentAreaAPasteInTheTreeGoesToTheContentArea) {
  // Cut and copy share copyItems:, with argument 1 for a cut and 0 for a copy. A cut has a second
  // step that sets the tree's paste flag to 0. That flag is the third argument of route below:
  // when it is off, a paste in the tree goes to the content area, and when it is on, the tree
  // pastes by itself.
  const DsMenuRoute cut = DsMenuCommands::route("cutFiles:", DsMenuFocus::content);
  EXPECT_EQ(cut, (DsMenuRoute{{DsMenuTarget::contentArea, "copyItems:", 1},
                              {DsMenuTarget::treeController, "setEanbledPaste:", 0}}));
  EXPECT_EQ(DsMenuCommands::route("copyFiles:", DsMenuFocus::content)[0].argument, 0);
  // The tree's paste flag is now off.
  EXPECT_EQ(DsMenuCommands::route("pasteFiles:", DsMenuFocus::tree, false),
            (DsMenuRoute{{DsMenuTarget::contentArea, "pasteItems", {}}}));
  EXPECT_EQ(DsMenuCommands::route("pasteFiles:", DsMenuFocus::tree, true),
            (DsMenuRoute{{DsMenuTarget::treeController, "doPaste", {}}}));
  // Every action of the menu goes somewhere; File > Refresh is the context menu's Refresh.
  for (const std::string& a : DsMenuCommands::actions()) EXPECT_FALSE(DsMenuCommands::route(a, DsMenuFocus::content).empty()) << a;
  EXPECT_EQ(DsMenuCommands::route("refresh:", DsMenuFocus::tree), (DsMenuRoute{{DsMenuTarget::windowController, "refresh", {}}}));
  EXPECT_EQ(DsMenuCommands::route("automaticFormDispatching:", DsMenuFocus::content)[0].argument, 1);
  // Two receivers take part, and their order belongs to the expected route: first the application,
  // then the window controller.
  EXPECT_EQ(DsMenuCommands::route("showHideToolBar:", DsMenuFocus::content),
            (DsMenuRoute{{DsMenuTarget::application, "showHideToolBar:", {}},
                         {DsMenuTarget::windowController, "toggleToolbarShown:", {}}}));
  EXPECT_EQ(DsMenuCommands::route("newFolder:", DsMenuFocus::content).back().method, "newFolder");
}

TEST_F(DsMenuCommandsTest, DimmedMenusDisableEverything) {
  FakeState s;
  s.yes = {"canPrint"};
  // The undo queue is passed as not empty, so undo too would be enabled here if the menus were not
  // dimmed.
  for (const std::string& a : DsMenuCommands::actions()) EXPECT_FALSE(enabled(a, s, false, false)) << a;
  // The same state with the menus lit shows that nothing but the dimming held printing back.
  EXPECT_TRUE(enabled("doPrint:", s));
}

TEST_F(DsMenuCommandsTest, ViewsSelectionsAndTheToolbarItem) {
  FakeState s;
  // With view index 2 the tile item is disabled, while the thumbnail and flow items can be chosen.
  s.view = 2;
  EXPECT_TRUE(enabled("switchToThumbnaillView:", s));
  EXPECT_FALSE(enabled("switchToTileView:", s));
  EXPECT_TRUE(enabled("switchToFlowView:", s));
  // Stacking takes at least two selected items.
  s.selected = 1;
  EXPECT_FALSE(enabled("stack:", s));
  s.selected = 2;
  EXPECT_TRUE(enabled("stack:", s));
  // Form dispatching counts selected paths, not items: with two items and no path it stays
  // disabled.
  EXPECT_FALSE(enabled("automaticFormDispatching:", s));
  s.selectedPaths = 1;
  EXPECT_TRUE(enabled("automaticFormDispatching:", s));
  // This replaces the whole set, and a running scan blocks the scan settings.
  s.yes = {"isScanning"};
  EXPECT_FALSE(enabled("scanSetting:", s));

  // Starts as true so that the write by validate shows: the hidden toolbar turns it to false. The
  // title then names the opposite of the present state, and customizing needs a visible toolbar.
  bool toolBarShow = true;
  s.toolbarVisible = false;
  auto v = DsMenuCommands::validate("showHideToolBar:", s, true, true, true, toolBarShow);
  EXPECT_TRUE(v.enabled);
  EXPECT_FALSE(toolBarShow);
  EXPECT_EQ(v.title, "ShowToolbar");  // the key itself when no text is installed
  EXPECT_FALSE(DsMenuCommands::validate("showCustomizeToolBar:", s, true, true, true, toolBarShow).enabled);
  s.toolbarVisible = true;
  EXPECT_EQ(DsMenuCommands::validate("showHideToolBar:", s, true, true, true, toolBarShow).title, "HideToolbar");
  EXPECT_TRUE(DsMenuCommands::validate("showCustomizeToolBar:", s, true, true, true, toolBarShow).enabled);
}

TEST_F(DsMenuCommandsTest, SortTicks) {
  AppController app;
  app.sortByAscending(DsSortMenu::kDescendingItem);
  EXPECT_EQ(app.ascendingIndex, 1);
  EXPECT_FALSE(app.sortMenu.ascendingTicked);
  // A value this test sees from no command, planted to show that choosing the ticked item again
  // writes nothing.
  app.ascendingIndex = 5;
  app.sortByAscending(DsSortMenu::kDescendingItem);  // already ticked: nothing
  EXPECT_EQ(app.ascendingIndex, 5);
  // The direction comes from the ticked item, here descending, and not from the arguments. The
  // second argument 1 gives byListView false, while 3 below gives true.
  const DsSortRequest r = app.sort(3, 1);
  EXPECT_EQ(r.key, 3);
  EXPECT_FALSE(r.ascending);
  EXPECT_FALSE(r.byListView);
  // After a sort the index is the reverse of what the tick had set: descending goes from 1 to 0,
  // and ascending below from 0 to 1.
  EXPECT_EQ(app.ascendingIndex, 0);
  app.sortByAscending(DsSortMenu::kAscendingItem);
  EXPECT_EQ(app.ascendingIndex, 0);
  const DsSortRequest list = app.sort(0, 3);
  EXPECT_TRUE(list.ascending);
  EXPECT_TRUE(list.byListView);
  EXPECT_EQ(app.ascendingIndex, 1);
}

TEST_F(DsMenuCommandsTest, OneLevelOfUndoMovesItsRecordBetweenTheQueues) {
  AppController app;
  FakeState s;
  EXPECT_FALSE(app.validateMenuItem("undo:", s).enabled);  // right after launch
  std::vector<std::string> log;
  // Each function registers the other as its reverse and captures it by reference, so both must be
  // declared before either is assigned.
  std::function<void()> restore, remove;
  remove = [&] {
    log.push_back("remove");
    // Registered while an undo or redo is running, the reverse goes to the opposite side. This is
    // what keeps one command switching between undo and redo.
    app.undoManager.registerUndo(restore);
  };
  restore = [&] {
    log.push_back("restore");
    app.undoManager.registerUndo(remove);
  };
  // The action handed over is the one that undoes the command, together with the paths it
  // concerns.
  app.recordUndoableOperation({"/lib/a.pdf"}, restore);
  EXPECT_EQ(app.undoQueue, DsUndoQueue{"/lib/a.pdf"});
  EXPECT_TRUE(app.validateMenuItem("undo:", s).enabled);
  EXPECT_FALSE(app.validateMenuItem("redo:", s).enabled);
  // Runs restore, which registers remove as the redo. The record moves along from undoQueue to
  // redoQueue.
  app.undo();
  EXPECT_EQ(log, std::vector<std::string>{"restore"});
  EXPECT_TRUE(app.undoQueue.empty());
  EXPECT_EQ(app.redoQueue, DsUndoQueue{"/lib/a.pdf"});
  EXPECT_TRUE(app.validateMenuItem("redo:", s).enabled);
  // The way back: remove runs and registers restore again, so the command can be undone once more.
  app.redo();
  EXPECT_EQ(log, (std::vector<std::string>{"restore", "remove"}));
  EXPECT_EQ(app.undoQueue, DsUndoQueue{"/lib/a.pdf"});
  EXPECT_TRUE(app.redoQueue.empty());
  EXPECT_TRUE(app.undoManager.canUndo());
  // A new command forgets the old record entirely.
  app.recordUndoableOperation({"/lib/b.pdf"}, [&] { log.push_back("b"); });
  app.undo();
  EXPECT_EQ(log.back(), "b");
  // There is one level only, so after b is undone the earlier a.pdf command does not come back.
  EXPECT_FALSE(app.undoManager.canUndo());
  EXPECT_FALSE(app.undoManager.canRedo());  // the inverse registered no reverse
  app.undo();  // nothing left: nothing happens
  // The record moved with the first undo although no redo was registered, and the second undo left
  // it alone. So a filled redoQueue does not by itself mean that canRedo is true.
  EXPECT_EQ(app.redoQueue, DsUndoQueue{"/lib/b.pdf"});
}

// The queues hold what each command names: paths, items (by identity) and
// the command's own record objects, moved together by undo and redo.
TEST_F(DsMenuCommandsTest, UndoRecordsArePathsItemsOrRecordObjects) {
  // A record type of a command's own. Deriving from DsUndoObject lets it sit in the same queue as
  // paths and items.
  struct FolderRecord : DsUndoObject {
    std::string from, to;
  };
  AppController app;
  auto item = DsSourceItem::make<DsSourceItem>("/lib/page.tif");
  auto record = std::make_shared<FolderRecord>();
  record->from = "/lib/A";
  record->to = "/lib/B";
  // All three kinds go in as one record. The undo action registers an empty reverse so that the
  // redo below has something to run.
  app.recordUndoableOperation({DsUndoRecord("/lib/old name.pdf"), DsUndoRecord(item), DsUndoRecord(record)},
                              [&] { app.undoManager.registerUndo([] {}); });
  app.undo();
  ASSERT_EQ(app.redoQueue.size(), 3u);
  // Each record answers for its own kind: path() and object() return null for another kind. So an
  // item record has no path() here, although its item was made from one.
  EXPECT_EQ(*app.redoQueue[0].path(), "/lib/old name.pdf");
  // Compares the shared pointers, so the very same item must come back, not an equal one.
  EXPECT_EQ(app.redoQueue[1].item(), item);
  EXPECT_EQ(app.redoQueue[1].path(), nullptr);
  // The record is reached through its base and returned as FolderRecord, with its fields still
  // set.
  EXPECT_EQ(app.redoQueue[2].object<FolderRecord>()->to, "/lib/B");
  EXPECT_EQ(app.redoQueue[0].object<FolderRecord>(), nullptr);
  // Another item of the same path is another record.
  EXPECT_FALSE(app.redoQueue[1] == DsUndoRecord(DsSourceItem::make<DsSourceItem>("/lib/page.tif")));
  app.redo();
  EXPECT_EQ(app.undoQueue.size(), 3u);
  EXPECT_TRUE(app.redoQueue.empty());
}

TEST_F(DsMenuCommandsTest, TheOpenWithSubmenuIsCopiedWithItsActions) {
  // The second argument maps a title to its application. "-" turns into a separator. "Painter "
  // has no entry in the map, so its path is empty, and its trailing space is kept. None and Other
  // get actions of their own instead of openFileWith:.
  const auto items = DsMenuCommands::openWithMenu({"Viewer (2.1)", "-", "Painter ", "None", "Other"},
                                                  {{"Viewer (2.1)", "/apps/viewer.desktop"}});
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], (DsOpenWithMenuItem{false, "Viewer (2.1)", "openFileWith:", "/apps/viewer.desktop"}));
  EXPECT_TRUE(items[1].separator);
  EXPECT_EQ(items[2], (DsOpenWithMenuItem{false, "Painter ", "openFileWith:", ""}));
  EXPECT_EQ(items[3].action, "openFileWithNone:");
  EXPECT_EQ(items[4].action, "openFileWithOther:");
}

}  // namespace

#include "apps/dossimo/core/DsAboutController.h"

#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace {

TEST_F(DsMenuCommandsTest, TheAboutWindowShowsNameVersionAndNotice) {
  DsAboutController about;
  about.initWindow();
  // Without installed texts each key stands for itself.
  EXPECT_EQ(about.appNameField, "Ds.MainMenu.AboutWindow.AppName");
  EXPECT_EQ(about.versionField, "Ds.APP.Version.1");
  int shown = 0;
  // The presenter stands in for the real window. It compares addresses, so the controller it gets
  // must be this object and not a copy.
  auto previous = DsAboutController::setPresenter([&](const DsAboutController& c) {
    ++shown;
    EXPECT_EQ(&c, &about);
  });
  about.showAboutWindow();
  // Put back before shown goes out of scope, since the lambda refers to it.
  DsAboutController::setPresenter(previous);
  EXPECT_EQ(shown, 1);
}

// The help commands with the program's installed texts, a desktop opener of
// the test's own that records what it was given, and the user told of every
// command that opens nothing.
class DsHelpCommandsTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    // getenv gives null for an unset variable, and a string must not be built from null. The value
    // is kept because the tests replace PATH.
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    suite::ui::setProgramName("Dossimo");
    suite::ui::clearLocalizedStrings();
  }
  // Environment variables belong to the whole process, so changes left in place would reach the
  // tests that follow.
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("SUITE_PREFIX");
    suite::ui::clearLocalizedStrings();
  }
  // Puts an opener on PATH that writes its arguments to opened.txt.
  void installOpener() {
    // printf repeats its format for each argument, so every argument is followed by a bar and
    // their number can be told. The script writes to a .part file and then renames it, so
    // opened.txt is complete as soon as it appears.
    const std::string program = sandbox.write("bin/xdg-open", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + opened() +
                                                                  ".part'\nmv '" + opened() + ".part' '" + opened() + "'\n");
    ::chmod(program.c_str(), 0755);
    ::setenv("PATH", (sandbox.path("bin") + ":" + oldPath_).c_str(), 1);
  }
  std::string opened() { return sandbox.path("opened.txt"); }
  // The opener is a process of its own, so its file may come late. This polls 500 times at 10 ms,
  // about 5 seconds at most, and then reads whatever is there.
  std::string waitForOpened() {
    for (int i = 0; i < 500 && ::access(opened().c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return suite::test::readAll(opened());
  }

  std::string oldPath_;
};

TEST_F(DsHelpCommandsTest, HelpOpensTheInstalledPageInTheDesktopsBrowser) {
  installOpener();
  suite::ui::AlertScript alerts;
  AppController app;
  ASSERT_TRUE(app.doLauchHelp());
  const std::string page = DsMenuCommands::helpPath();
  // One bar at the end means exactly one argument, the page's path in one piece.
  EXPECT_EQ(waitForOpened(), page + "|");
  EXPECT_EQ(suite::files::fileName(page), "index.html");
  EXPECT_NE(suite::test::readAll(page).find("<title>Dossimo Help</title>"), std::string::npos);
  EXPECT_TRUE(alerts.alerts().empty());
}

// Every way of opening nothing is an alert saying why, and nothing is started.
TEST_F(DsHelpCommandsTest, ACommandThatOpensNothingTellsTheUserWhy) {
  // A prefix holding the program's texts but no help page.
  const std::string prefix = sandbox.path("prefix");
  // The texts are copied so that the alerts keep their real wording under the other prefix; the
  // reasons checked below are searched for in that wording.
  sandbox.write("prefix/share/Dossimo/Localizable.strings",
                suite::test::readAll(suite::bundle::resourcePath("Dossimo", "Localizable.strings")));
  // opener puts an xdg-open on PATH, noPage switches to the prefix without a help page, and help
  // chooses the help command over the web site command.
  struct Case {
    std::string name;
    bool opener;
    bool noPage;
    bool help;
    std::string reason;
  };
  // Each case takes away one thing. The first two have a working opener, so the missing address or
  // page is the sole cause.
  const Case cases[] = {
      {"no web address", true, false, false, "No web address is set."},
      {"no help page", true, true, true, "The file no longer exists."},
      {"no desktop opener", false, false, true, "The desktop's opener (xdg-open) could not be started."},
  };
  for (const Case& c : cases) {
    ::setenv("PATH", c.opener ? (sandbox.path("bin") + ":" + oldPath_).c_str() : sandbox.path("empty").c_str(), 1);
    if (c.opener) installOpener();
    if (c.noPage) ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
    else ::unsetenv("SUITE_PREFIX");
    // Cleared after the prefix is set, so that the texts are looked up under the prefix of this
    // case.
    suite::ui::clearLocalizedStrings();
    ::unlink(opened().c_str());
    // A new script for each case, so the count of one alert below is for this case alone.
    suite::ui::AlertScript alerts;
    AppController app;
    EXPECT_FALSE(c.help ? app.doLauchHelp() : app.doLinkToCorvaneWebSite()) << c.name;
    ASSERT_EQ(alerts.alerts().size(), 1u) << c.name;
    const std::string& message = alerts.alerts()[0].message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
    // A failed help command must also name the page it meant to open.
    if (c.help) {
      EXPECT_NE(message.find("index.html"), std::string::npos) << c.name << ": " << message;
    }
    // An opener started by mistake would write its file a little later, so the test waits before
    // it checks that there is none.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(::access(opened().c_str(), F_OK), 0) << c.name;
  }
}

}  // namespace
