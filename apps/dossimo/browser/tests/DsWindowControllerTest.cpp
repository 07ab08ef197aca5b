// The window controller over a fake window: state from DsUIPrefs.plist and
// back, damaged settings, the palette band, closing with palette items, and
// menu commands reaching their targets.
#include "apps/dossimo/browser/DsWindowController.h"

#include "apps/dossimo/browser/DsItemSort.h"
#include "apps/dossimo/browser/tests/FakeMainWindowView.h"

#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsAboutController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "platform/events/RunLoop.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plist = suite::plist;

namespace {

// Fixture for the window controller tests: a sandboxed home, the application delegate and a fake
// view that outlive the controllers made in a test body. Tests set geometry straight on the view
// to play the user's part and read it back to see what the controller did. Several tests put two
// controllers in turn on this one view.
class DsWindowControllerTest : public suite::test::SandboxTest {
 protected:
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  AppController app;
  FakeView view;

  void SetUp() override {
    suite::ui::setProgramName("Dossimo");
    env.initDsWorkDir();
  }

  // Goes through the same start as the program: awakeFromNib reads the settings file and lays out
  // the view, so a test must put its settings and library files in place before calling this.
  std::unique_ptr<DsWindowController> open() {
    auto c = std::make_unique<DsWindowController>(app);
    c->awakeFromNib(view);
    return c;
  }
  // Puts raw bytes in place of the settings file, which lets a test store content that is not a
  // property list at all. The bytes are written under another name first and then moved over the
  // target.
  void writePrefs(const std::string& bytes) { sandbox.write("prefs.tmp", bytes), rename(); }
  // ASSERT_EQ needs a void function and leaves just this helper: after a failed rename the test
  // body still goes on, with the failure recorded.
  void rename() { ASSERT_EQ(std::rename(sandbox.path("prefs.tmp").c_str(), env.dsUIPrefsFile().c_str()), 0); }
  // A root that is not a dictionary gives an empty one, so the caller's comparisons fail with a
  // message instead of following a null pointer.
  plist::Dict storedPrefs() const {
    plist::Value v;
    EXPECT_EQ(plist::readFile(env.dsUIPrefsFile(), v), plist::Status::ok);
    const auto* d = v.get<plist::Dict>();
    return d ? *d : plist::Dict{};
  }
};

// Runs one full cycle: first start, user changes, quit, second start. The second half relies on
// the file the first half wrote.
TEST_F(DsWindowControllerTest, AFreshHomeOpensOverTheScreenAndQuitStoresTheLayout) {
  // The default settings: width 0, tree column 220, panes 140/300/180, palette shown.
  auto c = open();
  EXPECT_TRUE(view.shown);
  // A stored width of 0 stands for no stored frame, and the window then takes the whole primary
  // screen.
  EXPECT_EQ(view.frame, view.screens[0]);
  EXPECT_EQ(view.tree, 220);
  EXPECT_EQ(view.panes, (DsTreePaneHeights{140, 300, 180}));
  EXPECT_EQ(c->layout().remembered, (DsTreePaneHeights{140, 300, 180}));
  EXPECT_EQ(view.palette, 170);
  // The content gets what the band leaves of the frame's height: 1000 - 40 - 170 = 790.
  EXPECT_EQ(view.content, 1000 - 40 - 170);
  // Tag and image go with the band's state: shown is tag 0 with the "closed" image, hidden is tag
  // 1 with the "open" one.
  EXPECT_EQ(view.paletteTag, 0);
  EXPECT_EQ(view.paletteImage, "documentclosed_up.png");
  EXPECT_EQ(view.folder, suite::files::normalizePath(env.myDossimoFolder()));
  EXPECT_TRUE(suite::files::isDirectory(env.myDossimoFolder()));
  EXPECT_NE(view.title, "");
  // rfind with position 0 can match at the very start and nowhere else, so this is a prefix test.
  // The free space differs between machines, so the amount itself is not compared.
  EXPECT_EQ(view.status.rfind("0 items, ", 0), 0u) << view.status;
  EXPECT_NE(view.status.find(" available"), std::string::npos) << view.status;

  // Hide the palette, move the window, drag the panes; quit.
  c->actionToShowHideDocumentPallet();
  EXPECT_EQ(view.palette, 0);
  EXPECT_EQ(view.paletteImage, "documentopen_up.png");
  // The controller is not told of these changes. They reach the file because teardown reads the
  // geometry from the view.
  view.frame = {40, 30, 1200, 900};
  view.tree = 260;
  view.panes = {90, 0, 250};
  c->teardown();
  EXPECT_FALSE(view.shown);

  const plist::Dict d = storedPrefs();
  EXPECT_EQ(d.integer("palletHide"), 1);
  EXPECT_EQ(d.real("spliterTreeView"), 260);
  EXPECT_EQ(d.real("spliterQuickLinkTree"), 90);
  // A height of 0 is a closed pane and is stored as such; replacing it by a default would reopen
  // the pane at the next start.
  EXPECT_EQ(d.real("spliterFolderTree"), 0);
  EXPECT_EQ(d.real("spliterFilterTree"), 250);
  ASSERT_NE(d.dict("mainWindowPosition"), nullptr);
  EXPECT_EQ(d.dict("mainWindowPosition")->real("x"), 40);
  EXPECT_EQ(d.dict("mainWindowPosition")->real("width"), 1200);
  EXPECT_EQ(d.string("currentFolder"), suite::files::normalizePath(env.myDossimoFolder()));
  EXPECT_EQ(d.string("filterValue"), "nnnnnnnnnnn");  // kept until the filter list stores its own

  // The next start reproduces it.
  view = FakeView{};
  // The view was overwritten with a fresh one, so the geometry found after this call can come from
  // nowhere but the settings file.
  auto c2 = open();
  EXPECT_EQ(view.frame, (DsRect{40, 30, 1200, 900}));
  EXPECT_EQ(view.tree, 260);
  EXPECT_EQ(view.panes, (DsTreePaneHeights{90, 0, 250}));
  EXPECT_EQ(view.palette, 0);
  EXPECT_EQ(view.paletteTag, 1);
  // Shown again after a resize: 170.
  view.frame.height = 500;
  // A resize with the palette hidden must leave the band at 0; the 170 comes back with the toggle,
  // giving 500 - 40 - 170 = 290 for the content.
  c2->windowDidResize();
  EXPECT_EQ(view.palette, 0);
  c2->actionToShowHideDocumentPallet();
  EXPECT_EQ(view.palette, 170);
  EXPECT_EQ(view.content, 500 - 40 - 170);
}

// Damaged settings: each bad key reads as missing, sizes are clamped, and
// the next quit writes a well-formed file.
TEST_F(DsWindowControllerTest, DamagedSettingsOpenAndAreWrittenWellFormed) {
  // A valid opening, so that in the cases using it the damage lies in what follows.
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  const struct {
    const char* name;
    std::string body;
    // Without a usable width the column opens at its lower limit of 120, not at the 220 of a fresh
    // home. The file cut short also gives 120 although 300 can be read in it: a broken file is
    // dropped whole. The huge width is held to 1600 - 3 - 300 = 1297, which keeps 300 points for
    // the right column.
    double tree;  // the tree column opened with
  } cases[] = {
      {"not a property list", "\x01\x02garbage<<", 120},
      {"cut short", head + "<dict><key>spliterTreeView</key><real>300", 120},
      {"array root", head + "<array><real>1</real></array></plist>", 120},
      {"wrong types",
       head + "<dict><key>mainWindowPosition</key><string>big</string><key>spliterTreeView</key><string>wide</string>"
              "<key>spliterFolderTree</key><true/><key>palletHide</key><string>1</string>"
              "<key>currentFolder</key><integer>7</integer><key>currentViewIndex</key><real>99</real></dict></plist>",
       120},
      {"NaN and negative",
       head + "<dict><key>mainWindowPosition</key><dict><key>width</key><real>nan</real><key>height</key>"
              "<real>-5</real><key>x</key><real>nan</real><key>y</key><real>inf</real></dict>"
              "<key>spliterTreeView</key><real>-40</real><key>spliterQuickLinkTree</key><real>nan</real>"
              "<key>spliterFolderTree</key><real>-1</real></dict></plist>",
       120},
      {"huge",
       head + "<dict><key>mainWindowPosition</key><dict><key>width</key><real>1e300</real><key>height</key>"
              "<real>1e300</real><key>x</key><real>1e300</real><key>y</key><real>0</real></dict>"
              "<key>spliterTreeView</key><real>1e300</real><key>spliterQuickLinkTree</key><real>1e300</real>"
              "<key>spliterFolderTree</key><real>1e300</real><key>spliterFilterTree</key><real>1e300</real>"
              "</dict></plist>",
       1600 - 3 - 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces what the previous case's teardown stored, so the cases do not depend on one
    // another.
    writePrefs(c.body);
    view = FakeView{};
    auto controller = open();
    // Two ways lead to this frame. Without a usable size the window takes the primary screen; the
    // huge frame lies on no screen, so it moves to 0,0 and is cut down to the screen's size.
    EXPECT_EQ(view.frame, view.screens[0]);
    EXPECT_EQ(view.tree, c.tree);
    for (double h : {view.panes.quickLinks, view.panes.folder, view.panes.filter}) {
      // NaN fails both comparisons, so this also catches a height that was let through as NaN.
      EXPECT_TRUE(h >= 0 && h <= 1600) << h;
    }
    // One case stores 99 here, which is no view, and the index falls back to 1.
    EXPECT_EQ(controller->currentViewIndex(), 1);
    // The string "1" under palletHide has the wrong type and does not hide the palette; the
    // integer 1 would.
    EXPECT_EQ(view.palette, 170);
    EXPECT_EQ(view.folder, suite::files::normalizePath(env.myDossimoFolder()));
    controller->teardown();
    const plist::Dict d = storedPrefs();
    ASSERT_NE(d.dict("mainWindowPosition"), nullptr);
    // The corrected value goes back to the file, not the damaged one that was read.
    EXPECT_EQ(d.dict("mainWindowPosition")->real("width"), 1600);
    EXPECT_EQ(d.real("spliterTreeView"), c.tree);
    // Values of another type give a null pointer here and are passed over.
    for (const auto& [key, value] : d)
      if (const double* r = value.get<double>()) {
        EXPECT_TRUE(std::isfinite(*r)) << key;
      }
  }
}

TEST_F(DsWindowControllerTest, AFrameOnARemovedScreenOpensOnThePrimaryOne) {
  plist::Dict pos;
  // The primary screen is 1600 wide, so a window starting at 3000 is out of sight.
  pos.set("x", 3000.0);
  pos.set("y", 200.0);
  pos.set("width", 900.0);
  pos.set("height", 700.0);
  plist::Dict d;
  d.set("mainWindowPosition", pos);
  d.set("spliterTreeView", 220.0);
  ASSERT_EQ(plist::writeFile(env.dsUIPrefsFile(), plist::Value(d)), noErr);
  auto c = open();
  // The size is kept and the origin goes to 0,0; the stored y of 200 is given up too, although it
  // would have fitted.
  EXPECT_EQ(view.frame, (DsRect{0, 0, 900, 700}));
  // The viewer hands the window back at a place on no screen: the same rule.
  c->setDsMainWindowPosition(-5000, 10, 640, 480);
  EXPECT_EQ(view.frame, (DsRect{0, 0, 640, 480}));
  c->setDsMainWindowPosition(100, 10, 640, 480);
  EXPECT_EQ(view.frame, (DsRect{100, 10, 640, 480}));
}

// The file holds other settings but no window dictionary, so teardown has to add one rather than
// update it.
TEST_F(DsWindowControllerTest, AMissingWindowEntryIsCreatedAtQuit) {
  plist::Dict d;
  d.set("spliterTreeView", 250.0);
  d.set("palletHide", 1);
  ASSERT_EQ(plist::writeFile(env.dsUIPrefsFile(), plist::Value(d)), noErr);
  auto c = open();
  EXPECT_EQ(view.frame, view.screens[0]);
  EXPECT_EQ(view.palette, 0);
  EXPECT_EQ(view.paletteImage, "documentopen_up.png");
  view.frame = {10, 20, 1000, 800};
  c->teardown();
  const plist::Dict stored = storedPrefs();
  ASSERT_NE(stored.dict("mainWindowPosition"), nullptr);
  EXPECT_EQ(stored.dict("mainWindowPosition")->real("height"), 800);
  EXPECT_EQ(stored.dict("mainWindowPosition")->real("y"), 20);
}

TEST_F(DsWindowControllerTest, ClosingWithPaletteItemsAsksOnce) {
  auto c = open();
  std::size_t items = 2;
  c->setPalleteItemCounter([&items] { return items; });
  {
    // The script supplies the answer beforehand and records the alerts shown while it lives. Each
    // block has its own, so its count starts from zero.
    suite::ui::AlertScript script;
    script.answer(suite::ui::NSAlertAlternateReturn);  // Cancel
    // Cancel keeps the window open and must leave no trace of a quit, or a later close would look
    // like one already agreed to.
    EXPECT_FALSE(c->windowShouldClose());
    EXPECT_FALSE(c->isTerminateFromCloseWindow());
    EXPECT_FALSE(view.terminateAsked);
    ASSERT_EQ(script.alerts().size(), 1u);
    EXPECT_EQ(script.alerts()[0].messageKey, "DocumentPalletItemsNotBeSendMsg");
    EXPECT_EQ(script.alerts()[0].titleKey, " ");
  }
  {
    suite::ui::AlertScript script;
    script.answer(suite::ui::NSAlertDefaultReturn);  // OK
    EXPECT_TRUE(c->windowShouldClose());
    // Follows windowShouldClose as in the window system's own order. The alert count of 1 after
    // both calls shows that the question is not put a second time.
    c->windowWillClose();
    EXPECT_TRUE(view.terminateAsked);
    EXPECT_TRUE(c->isQuitFromMainWindow());
    EXPECT_EQ(script.alerts().size(), 1u);
  }
  // Without items nothing is asked.
  items = 0;
  auto c2 = open();
  suite::ui::AlertScript script;
  EXPECT_TRUE(c2->windowShouldClose());
  EXPECT_TRUE(script.alerts().empty());
}

TEST_F(DsWindowControllerTest, ADoubleClickedDividerTogglesThePaneItLastReported) {
  auto c = open();
  // Divider 0 reported by a drag, then a double click: the folder pane closes into the quick links.
  c->constrainMinCoordinate(DsSplit::left, 100, 0);
  c->hideOrShowSplitView();
  EXPECT_EQ(view.panes, (DsTreePaneHeights{440, 0, 180}));
  c->hideOrShowSplitView();
  EXPECT_EQ(view.panes, (DsTreePaneHeights{140, 300, 180}));
  // The upper-limit question records the divider as well. With divider 1 the filter pane closes
  // into the folder pane: 300 + 180 = 480.
  c->constrainMaxCoordinate(DsSplit::left, 100, 1);
  c->hideOrShowSplitView();
  EXPECT_EQ(view.panes, (DsTreePaneHeights{140, 480, 0}));
  c->actionToBottomSegmentedControl(true, true);
  // With both lower panes closed the quick links take the whole height: 140 + 300 + 180 = 620.
  EXPECT_EQ(view.panes, (DsTreePaneHeights{620, 0, 0}));
  // A drag on the tree column remembers its width for later window resizes.
  view.tree = 300;
  c->constrainSplitPosition(DsSplit::main, 300, 0);
  // Stands for a width changed by something other than a drag; the resize puts back the 300 that
  // the drag reported.
  view.tree = 100;
  c->windowDidResize();
  EXPECT_EQ(view.tree, 300);
}

// Every menu action, whatever has the focus, reaches the targets its route names.
TEST(DsMenuBindingTest, EveryActionReachesItsRoute) {
  DsMenuBinding binding;
  DsMenuRoute reached;
  for (DsMenuTarget t : {DsMenuTarget::application, DsMenuTarget::windowController, DsMenuTarget::treeController,
                         DsMenuTarget::linkController, DsMenuTarget::contentArea, DsMenuTarget::aboutController,
                         DsMenuTarget::backupController, DsMenuTarget::scanSettingController,
                         DsMenuTarget::undoManager})
    binding.bindTarget(t, [&reached](const DsMenuCall& call) { reached.push_back(call); });
  int method = 0;
  // Binds one method on a target that already has a general handler, to show which of the two is
  // used.
  binding.bind(DsMenuTarget::contentArea, "pasteItems", [&method](std::optional<int>) { ++method; });
  for (const std::string& action : DsMenuCommands::actions()) {
    for (DsMenuFocus focus : {DsMenuFocus::content, DsMenuFocus::tree, DsMenuFocus::links}) {
      // The handlers append, so calls left from the previous focus would spoil the comparison with
      // the route.
      reached.clear();
      method = 0;
      const DsMenuRoute route = DsMenuCommands::route(action, focus, false);
      // perform returns how many calls found a binding, so equality means none was dropped.
      EXPECT_EQ(binding.perform(route), static_cast<int>(route.size())) << action;
      if (action == "pasteFiles:") {
        EXPECT_EQ(method, 1);  // the method's own binding wins over the target's
        EXPECT_TRUE(reached.empty());
      } else {
        EXPECT_EQ(reached, route) << action;
      }
    }
  }
  DsMenuBinding empty;
  // Calls with no binding are skipped and left out of the count; they are no error.
  EXPECT_EQ(empty.perform(DsMenuCommands::route("stack:", DsMenuFocus::content)), 0);
}

TEST_F(DsWindowControllerTest, MenuCommandsReachTheDelegateAndFollowItsEnabling) {
  auto c = open();
  // Toolbar: the delegate's flag flips and the window's toolbar follows.
  const bool before = app.toolBarShow;
  c->performMenuAction("showHideToolBar:");
  EXPECT_NE(app.toolBarShow, before);
  EXPECT_FALSE(view.toolbar);
  // Sort direction from the item's tag.
  c->performMenuAction("sortByAscending:", DsSortMenu::kDescendingItem);
  EXPECT_TRUE(app.sortMenu.descendingTicked);
  EXPECT_EQ(app.ascendingIndex, 1);
  // Views.
  EXPECT_TRUE(c->validateMenuItem("switchToTileView:").enabled);
  c->performMenuAction("switchToTileView:");
  EXPECT_EQ(c->currentViewIndex(), 2);
  // Rename reaches the content area and asks it whether one item may be renamed.
  EXPECT_TRUE(c->menuBinding().isBound(DsMenuTarget::contentArea, "renameByMainMenu"));
  // The command is bound, yet stays disabled because nothing is selected.
  EXPECT_FALSE(c->validateMenuItem("rename:").enabled);
  // The tile view is now the current one, so switching to it is no longer offered.
  EXPECT_FALSE(c->validateMenuItem("switchToTileView:").enabled);
  // About goes to the about window's presenter.
  int shown = 0;
  auto previous = DsAboutController::setPresenter([&shown](const DsAboutController&) { ++shown; });
  c->performMenuAction("showAbout:");
  // The presenter is shared by the whole process and the lambda refers to a local counter, so the
  // earlier presenter must be back before this test ends.
  DsAboutController::setPresenter(previous);
  EXPECT_EQ(shown, 1);
  // Undo reaches the delegate's undo manager.
  int undone = 0;
  // Recording does not run the closure; the count rises when the undo command is carried out.
  app.recordUndoableOperation({"/a"}, [&undone] { ++undone; });
  EXPECT_TRUE(c->validateMenuItem("undo:").enabled);
  c->performMenuAction("undo:");
  EXPECT_EQ(undone, 1);
  EXPECT_FALSE(c->validateMenuItem("undo:").enabled);
  EXPECT_TRUE(c->validateMenuItem("redo:").enabled);

  // The "can" questions the panes install decide the enabling.
  const struct {
    const char* action;
    const char* query;
  } rows[] = {{"doPrint:", "canPrint"}, {"saveFileAs:", "canSaveAs"}, {"performeOCR:", "canOCR"},
              {"unStack:", "canUnstack"}, {"pasteFiles:", "canPaste"}, {"goToMyDossimo:", "canGoToMyDossimo"}};
  for (const auto& r : rows) {
    // Answers set for earlier rows stay in force, so finding this action still disabled shows that
    // it depends on its own question.
    EXPECT_FALSE(c->validateMenuItem(r.action).enabled) << r.action;
    c->setQuery(r.query, [] { return true; });
    EXPECT_TRUE(c->validateMenuItem(r.action).enabled) << r.action;
  }
  // Scan needs a scanning controller, and not one that scans already.
  EXPECT_FALSE(c->validateMenuItem("acquire:").enabled);
  c->setQuery("canAcquire", [] { return true; });
  EXPECT_TRUE(c->validateMenuItem("acquire:").enabled);
  c->setQuery("isScanning", [] { return true; });
  // canAcquire still answers true, so the running scan alone disables the item.
  EXPECT_FALSE(c->validateMenuItem("acquire:").enabled);
  // Dimmed menus enable nothing.
  app.setToHilightMenus(false);
  // canPrint still answers true from the rows above; the delegate's flag outranks it.
  EXPECT_FALSE(c->validateMenuItem("doPrint:").enabled);
}

TEST_F(DsWindowControllerTest, TheContentAreaAnswersAndCarriesOutTheMenus) {
  const std::string lib = env.myDossimoFolder();
  // Runs before the controller exists, because the item pool is filled from this folder when the
  // window opens.
  suite::files::makeFolders(lib);
  for (const char* name : {"b.jpg", "a.txt", "c.jpg"}) {
    std::FILE* f = std::fopen((lib + "/" + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // The parser reports to a main loop that never runs, so only the test changes the selection.
  suite::events::RunLoop mainLoop;
  // Work meant for the main thread is queued on the local loop instead of being run.
  DsMainThread::setMainThread([&mainLoop](std::function<void()> work) { mainLoop.post(std::move(work)); });
  struct Forget {
    // A destructor does this so that an ASSERT leaving the test early also removes the hook.
    // Declared after the loop, it runs before the loop is destroyed, and the hook cannot outlast
    // what it refers to.
    ~Forget() { DsMainThread::setMainThread({}); }
  } forget;
  auto c = open();
  DsTabViewController* tab = c->tabViewController();
  ASSERT_NE(tab, nullptr);
  ASSERT_EQ(c->itemPool(), tab->itemPool());
  ASSERT_EQ(tab->itemPool()->itemCount(), 3u);
  // Three items are present but none is selected, and these commands go by the selection.
  EXPECT_FALSE(c->validateMenuItem("doPrint:").enabled);
  EXPECT_FALSE(c->validateMenuItem("stack:").enabled);

  tab->selectAllItems();
  EXPECT_EQ(c->selectedItemPathCount(), 3);
  EXPECT_NE(c->statusLine().find('3'), std::string::npos) << c->statusLine();
  EXPECT_TRUE(c->validateMenuItem("doPrint:").enabled);
  EXPECT_TRUE(c->validateMenuItem("stack:").enabled);
  c->performMenuAction("stack:");
  // Stacking puts the three selected items into one, so the pool itself shrinks.
  EXPECT_EQ(tab->itemPool()->itemCount(), 1u);
  // The status line counts what the grid shows: the stack is one item, selected or not.
  tab->selectAllItems();
  c->setInfomation();
  EXPECT_EQ(c->statusLine().rfind("1 of 1 selected,", 0), 0u) << c->statusLine();
  tab->selectNoneItems();
  c->setInfomation();
  EXPECT_EQ(c->statusLine().rfind("1 items,", 0), 0u) << c->statusLine();
  // The selection was just cleared, and unStack: needs the stack to be selected.
  tab->selectAllItems();
  EXPECT_TRUE(c->validateMenuItem("unStack:").enabled);
  c->performMenuAction("unStack:");
  EXPECT_EQ(tab->itemPool()->itemCount(), 3u);

  // The Sort menu sorts the thumbnails in the direction the menu holds.
  c->performMenuAction("sort:", DsSortByName);
  std::vector<std::string> order;
  for (const auto& item : tab->itemPool()->itemList()) order.push_back(item->name());
  std::vector<std::string> expected = {"a.txt", "b.jpg", "c.jpg"};
  // The direction is state held by the delegate, so the expected order follows the menu's tick
  // instead of assuming one.
  if (!app.sortMenu.ascendingTicked) std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(order, expected);
  c->teardown();
  c.reset();
  // The work queued so far runs now, with the controller already destroyed, so late reports must
  // cope with its absence.
  mainLoop.runFor(std::chrono::milliseconds(50));
}

}  // namespace
