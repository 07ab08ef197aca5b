// The quick links, the format filter and the navigation history, through the
// window controller over a fake window in the test's own home.
#include "apps/dossimo/browser/DsFilterDSController.h"
#include "apps/dossimo/browser/DsQuickLinkDSController.h"
#include "apps/dossimo/browser/DsWindowController.h"
#include "apps/dossimo/browser/tests/FakeMainWindowView.h"

#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

namespace files = suite::files;
namespace plist = suite::plist;

namespace {

// The window controller made by `open` is local to a test, so it is destroyed before `app`, `view`
// and `home`, which it is built on or reads through its volume source.
class DsSideBarTest : public suite::test::SandboxTest {
 protected:
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  AppController app;
  FakeView view;
  std::string home;

  void SetUp() override {
    suite::ui::setProgramName("Dossimo");
    env.initDsWorkDir();
    // The tests compare paths as strings, so the home is normalized once here and the expected
    // paths are built from it.
    home = files::normalizePath(sandbox.home());
  }
  // The mount table is the root and the test's home, where the tree finds
  // its folders as it would under /home.
  std::unique_ptr<DsWindowController> open() {
    auto c = std::make_unique<DsWindowController>(app);
    // Set before `awakeFromNib`, so the window starts up with the test's mount table already in
    // place.
    c->treeDSController()->setVolumeSource([this] { return std::vector<std::string>{"/", home}; });
    c->awakeFromNib(view);
    return c;
  }
  // Makes missing parents too, so "Desktop/Kept" also creates Desktop, and returns the full path.
  std::string make(const std::string& rel) {
    files::makeFolders(home + "/" + rel);
    return home + "/" + rel;
  }
  static std::vector<std::string> linkNames(const DsQuickLinkDSController& links) {
    std::vector<std::string> out;
    for (const auto& n : links.linkNodeList()) out.push_back(n->nodeName());
    return out;
  }
};

TEST_F(DsSideBarTest, QuickLinksBuiltInStoredDraggedAndReordered) {
  make("Desktop");
  make("Documents");
  auto window = open();
  DsQuickLinkDSController& links = *window->quickDSController();
  // Pictures does not exist; My Dossimo is made at start.
  EXPECT_EQ(linkNames(links), (std::vector<std::string>{"Desktop", "Documents", "My Dossimo"}));

  // A folder dragged from the tree twice makes one link.
  const std::string projects = make("Desktop/Projects");
  auto node = DsTreeNode::initWithPath(projects);
  for (int i = 0; i < 2; ++i) {
    // A drag from the tree has two halves: the window holds the dragged nodes, then the link list
    // validates and accepts the drop. The nodes are handed over again for each drop.
    window->setDraggedNodeListFromFolderTree({node});
    // An allowed drop gives the proposed operation back unchanged; a refused one gives 0, as
    // further down.
    EXPECT_EQ(links.validateDrop(DsDragSource::folderTree, nullptr, 16), 16);
    // Index -1 names no gap between rows, and the new link goes to the end of the list.
    links.acceptDrop(DsDragSource::folderTree, nullptr, -1, 16);
  }
  EXPECT_EQ(linkNames(links), (std::vector<std::string>{"Desktop", "Documents", "My Dossimo", "Projects"}));

  // Dragged to b + 2 it lands below its neighbour; to b or b + 1 nothing moves.
  for (int index : {0, 1}) {
    // `writeItems` names the row being dragged, and the `acceptDrop` after it moves that row.
    links.writeItems({links.linkNodeList()[0]});
    links.acceptDrop(DsDragSource::quickLinks, nullptr, index, 16);
  }
  EXPECT_EQ(linkNames(links)[0], "Desktop");
  links.writeItems({links.linkNodeList()[0]});
  // The index counts gaps in the list as it stands before the move. Desktop is row 0 and gap 2
  // lies below Documents, so the two change places.
  links.acceptDrop(DsDragSource::quickLinks, nullptr, 2, 16);
  EXPECT_EQ(linkNames(links), (std::vector<std::string>{"Documents", "Desktop", "My Dossimo", "Projects"}));
  // Documents go onto a link only, everything else only between links.
  EXPECT_EQ(links.validateDrop(DsDragSource::thumbnailView, nullptr, 16), 0);
  EXPECT_EQ(links.validateDrop(DsDragSource::folderTree, links.linkNodeList()[0].get(), 16), 0);

  // Removed with the context menu and stored at quit.
  links.rightMouseDown(links.linkNodeList()[1]);
  // Acts on the link that was right-clicked, here Desktop, which the reorder moved to row 1.
  links.quickLinkRightMouseDownAction(2);
  // The teardown writes the preferences, so it has to come before the file is read.
  window->teardown();
  plist::Value v;
  ASSERT_EQ(plist::readFile(env.dsUIPrefsFile(), v), plist::Status::ok);
  const plist::Array* stored = v.get<plist::Dict>()->array("customQuickLinks");
  ASSERT_NE(stored, nullptr);
  std::vector<std::string> paths;
  for (const auto& p : *stored) paths.push_back(*p.get<std::string>());
  // Links are stored as full paths in the order shown, built-in ones and dragged ones in the same
  // list.
  EXPECT_EQ(paths, (std::vector<std::string>{home + "/Documents", files::normalizePath(env.myDossimoFolder()),
                                              projects}));
}

TEST_F(DsSideBarTest, StoredLinksOfTheWrongKindAreSkipped) {
  make("Desktop/Kept");
  plist::Dict prefs;
  // Of the five entries just the third is a full path to an existing folder. The others are a
  // number, a relative path, a dictionary and a path to nothing.
  prefs.set("customQuickLinks", plist::Array{plist::Value(std::int64_t{5}), plist::Value("relative/path"),
                                             plist::Value(home + "/Desktop/Kept"), plist::Value(plist::Dict{}),
                                             plist::Value(home + "/missing")});
  // An array where a string belongs; opening the window must cope with it.
  prefs.set("filterValue", plist::Array{});
  ASSERT_EQ(plist::writeFile(env.dsUIPrefsFile(), plist::Value(prefs)), 0);
  auto window = open();
  // Desktop exists as the parent of Kept but gets no link: a stored list replaces the built-in
  // links instead of adding to them.
  EXPECT_EQ(linkNames(*window->quickDSController()), std::vector<std::string>{"Kept"});
}

TEST(DsFilterTest, RowsTicksAndStoredString) {
  std::vector<std::vector<int>> shown;
  // Each call adds the kinds to be shown to `shown`, so `back()` is the latest filter result.
  DsFilterDSController filter([&](const std::vector<int>& k) { shown.push_back(k); });
  std::vector<int> kinds{7, 1, 5};
  filter.restructWithFormats(kinds);
  std::vector<std::string> rows;
  for (const auto& n : filter.nodeList()) rows.push_back(n.nodeName);
  EXPECT_EQ(rows, (std::vector<std::string>{"JPEG Image", "PDF Documents", "TEXT Documents"}));
  EXPECT_EQ(kinds, (std::vector<int>{1, 5, 7}));  // the caller's list is sorted too

  // The argument is a row, not a kind: row 1 of the sorted kinds 1, 5, 7 is kind 5. A second call
  // on the same row takes the tick away again.
  filter.resetFormatStatusAtIndex(1);
  EXPECT_EQ(shown.back(), std::vector<int>{5});
  filter.resetFormatStatusAtIndex(1);
  EXPECT_EQ(shown.back(), (std::vector<int>{1, 5, 7}));  // none ticked: everything

  std::vector<int> two{7, 1};
  filter.restructWithFormats(two);
  filter.resetFormatStatusAtIndex(0);
  // The string has one letter for each of the 11 kinds, with kind k at position k - 1. Row 0 is
  // kind 1, so the first letter is y.
  EXPECT_EQ(filter.selectedFilterItems(), "ynnnnnnnnnn");

  // Fewer than two distinct kinds give no rows, as there is nothing to choose between. Kinds
  // outside 1 to 11 are dropped, so {0, 12, -3, 4} leaves just 4 and no rows, while {4, 4, 9}
  // merges to two.
  struct Case {
    std::vector<int> kinds;
    std::size_t rows;
  } cases[] = {{{4}, 0}, {{}, 0}, {{0, 12, -3, 4}, 0}, {{4, 4, 9}, 2}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11}};
  for (Case& c : cases) {
    filter.restructWithFormats(c.kinds);
    EXPECT_EQ(filter.nodeList().size(), c.rows);
  }
  // Stored strings of any length tick what they name and nothing else.
  filter.setSelectedFilterItems("");
  EXPECT_EQ(filter.selectedFilterItems(), "nnnnnnnnnnn");
  // Letters missing from a short string count as n, and those past the eleventh are ignored. The
  // last case above left all 11 rows in place for these strings to tick.
  filter.setSelectedFilterItems("yny");
  EXPECT_EQ(filter.selectedFilterItems(), "ynynnnnnnnn");
  filter.setSelectedFilterItems(std::string(5000, 'y'));
  EXPECT_EQ(filter.selectedFilterItems(), "yyyyyyyyyyy");

  // Re-reading the folder with as many kinds keeps the ticks; a new kind rebuilds.
  filter.refreshWithFormates({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  EXPECT_EQ(filter.selectedFilterItems(), "yyyyyyyyyyy");
  shown.clear();
  // Two kinds against eleven rows forces a rebuild: the ticks go, and the callback runs once with
  // both kinds.
  filter.refreshWithFormates({1, 2});
  EXPECT_EQ(filter.selectedFilterItems(), "nnnnnnnnnnn");
  EXPECT_EQ(shown, (std::vector<std::vector<int>>{{1, 2}}));
}

TEST_F(DsSideBarTest, HistoryBackForwardAndRestarts) {
  const std::string a = make("Desktop/A"), b = make("Desktop/B"), c = make("Desktop/C");
  auto window = open();
  DsTreeDSController& tree = *window->treeDSController();
  // Goes through the tree's selection, so the window records the visit in its history.
  auto visit = [&](const std::string& p) { tree.shouldSelectItem(tree.nodeAtPath(p)); };
  visit(a);
  visit(b);
  EXPECT_TRUE(window->isBackEnabled());
  window->backwardForwardAction(0);
  EXPECT_EQ(window->folderPath(), a);
  EXPECT_TRUE(window->isForwardEnabled());
  // A new visit leaves the forward list alone: going back from B put it there, and it is still
  // there after C.
  visit(c);
  EXPECT_EQ(window->forwardItemList(), std::vector<std::string>{b});
  visit(c);  // the folder already last adds nothing
  const std::size_t depth = window->backwardItemList().size();
  // B is taken from the forward list and recorded as a visit, which makes the backward list one
  // longer.
  window->forwardAction();
  EXPECT_EQ(window->folderPath(), b);
  EXPECT_EQ(window->backwardItemList().size(), depth + 1);

  // A delete restarts the history with the parent only.
  tree.selectItemLastQuit(c);
  // Deletes the folder selected just before, C, and the window moves to its parent, Desktop.
  tree.doDelete();
  EXPECT_EQ(window->backwardItemList(), std::vector<std::string>{files::normalizePath(home + "/Desktop")});
  // The last entry of the backward list is the current folder itself, so a list of one leaves
  // nowhere to go back to.
  EXPECT_FALSE(window->isBackEnabled());
  EXPECT_FALSE(window->isForwardEnabled());
  EXPECT_EQ(window->folderPath(), files::normalizePath(home + "/Desktop"));
}

TEST_F(DsSideBarTest, MyDossimoIsMadeAddedAndSelected) {
  make("Documents");
  auto window = open();
  const std::string my = files::normalizePath(env.myDossimoFolder());
  window->setSelectedDirectory(make("Documents/Elsewhere"), 1);
  // With the folder gone, the menu action has to make it again before it can select it.
  files::removeAll(my);
  EXPECT_TRUE(window->canGoToMyDossimo());
  window->performMenuAction("goToMyDossimo:");
  EXPECT_TRUE(files::isDirectory(my));
  EXPECT_EQ(window->folderPath(), my);
  // The command is off while My Dossimo is already the current folder.
  EXPECT_FALSE(window->canGoToMyDossimo());
  EXPECT_EQ(window->treeDSController()->selectedDirectory(), my);
  // The tree must find a node for the folder made again, not just the window's path.
  auto node = window->treeDSController()->nodeAtPath(my);
  EXPECT_EQ(node->fullNodeName(), my);
  EXPECT_EQ(window->backwardItemList().back(), my);
}

}  // namespace
