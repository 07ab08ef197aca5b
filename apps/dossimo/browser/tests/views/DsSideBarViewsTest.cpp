// The side bar's views over the window controller's own controllers: the
// tree opens and closes levels through its controller, renames in place,
// runs its context menu; the links and the filter show their rows.
#include "apps/dossimo/browser/views/DsSideBarViews.h"

#include "apps/dossimo/browser/DsWindowController.h"
#include "apps/dossimo/browser/tests/FakeMainWindowView.h"
#include "apps/dossimo/browser/tests/views/QtTestApplication.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/files/Files.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Sandbox.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace files = suite::files;

namespace {

// Runs the side bar's tree, link and filter widgets on the controllers of a real window
// controller, with a fake window and a sandboxed home folder. The tests act on one side, by a
// model edit, a menu action, a sent drop event or a controller call, and check the other: row
// texts, item states or folders on disk. SetUp lays out Desktop/Alpha/Inner and Desktop/Beta
// before the controller wakes, and the tree tests start from those folders.
class DsSideBarViewsTest : public suite::test::SandboxTest {
 protected:
  // Members are destroyed in reverse order, so the controller goes first, while the app and window
  // it was given still exist.
  AppController app;
  FakeView window;
  std::unique_ptr<DsWindowController> controller;
  std::string desktop;

  void SetUp() override {
    ensureQtApplication();
    suite::ui::setProgramName("Dossimo");
    DsEnvironment::defaultDsEnvironment().initDsWorkDir();
    desktop = files::normalizePath(sandbox.home()) + "/Desktop";
    files::makeFolders(desktop + "/Alpha/Inner");
    files::makeFolders(desktop + "/Beta");
    controller = std::make_unique<DsWindowController>(app);
    // An empty volume list keeps the machine's own mounts out of the tree, which is why the tests
    // can count on Desktop as the single top row.
    controller->treeDSController()->setVolumeSource([] { return std::vector<std::string>{}; });
    controller->awakeFromNib(window);
  }
  // Reads one level only, and sorts the texts so that comparisons don't depend on the model's row
  // order.
  static QStringList rows(const QAbstractItemModel& m, const QModelIndex& parent) {
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r) out << m.index(r, 0, parent).data().toString();
    out.sort();
    return out;
  }
};

TEST_F(DsSideBarViewsTest, TreeRowsOpenCloseRenameAndMenu) {
  DsFolderTreeView view(*controller->treeDSController());
  DsFolderTreeModel& m = view.treeModel();
  ASSERT_EQ(m.rowCount({}), 1);
  const QModelIndex root = m.index(0, 0, {});
  EXPECT_EQ(root.data().toString(), "Desktop");
  EXPECT_TRUE(view.isExpanded(root));
  EXPECT_EQ(rows(m, root), (QStringList{"Alpha", "Beta"}));

  QModelIndex alpha;
  for (int r = 0; r < m.rowCount(root); ++r)
    if (m.index(r, 0, root).data().toString() == "Alpha") alpha = m.index(r, 0, root);
  EXPECT_EQ(alpha.data().toString(), "Alpha");
  EXPECT_TRUE(m.hasChildren(alpha));  // every closed row offers to open
  view.setExpanded(alpha, true);
  EXPECT_EQ(rows(m, alpha), QStringList{"Inner"});
  view.setExpanded(alpha, false);
  // Closing takes the child rows out of the model instead of just hiding them: the count drops
  // from 1 to 0.
  EXPECT_EQ(m.rowCount(alpha), 0);
  EXPECT_FALSE(m.node(alpha)->isExpended());

  // Renaming in place goes to disk.
  EXPECT_TRUE(m.flags(alpha) & Qt::ItemIsEditable);
  EXPECT_FALSE(m.flags(root) & Qt::ItemIsEditable);
  m.setData(alpha, "Gamma", Qt::EditRole);
  EXPECT_TRUE(files::isDirectory(desktop + "/Gamma"));
  // The root index is fetched anew, since a plain QModelIndex must not be relied on after the
  // model changes.
  EXPECT_TRUE(rows(m, m.index(0, 0, {})).contains("Gamma"));

  // The menu's Delete takes the remembered row away.
  auto gamma = controller->treeDSController()->nodeAtPath(desktop + "/Gamma");
  // This must come before the menu action, which is given only a command name and no node.
  controller->treeDSController()->rightMouseDown(gamma);
  view.performMenuAction("doDelete");
  EXPECT_FALSE(files::exists(desktop + "/Gamma"));
  EXPECT_EQ(rows(m, m.index(0, 0, {})), QStringList{"Beta"});
}

TEST_F(DsSideBarViewsTest, LinksAndFilterShowTheirRows) {
  DsQuickLinkView links(*controller->quickDSController());
  DsFilterView filter(*controller->filterDSController());
  QStringList names;
  for (int i = 0; i < links.count(); ++i) names << links.item(i)->text();
  EXPECT_TRUE(names.contains("Desktop"));
  std::vector<int> kinds{7, 1};
  // The filter view already exists here, so its two rows show that it follows later changes in its
  // controller.
  controller->filterDSController()->restructWithFormats(kinds);
  ASSERT_EQ(filter.count(), 2);
  EXPECT_EQ(filter.item(0)->text(), "JPEG Image");
  controller->filterDSController()->resetFormatStatusAtIndex(0);
  EXPECT_EQ(filter.item(0)->checkState(), Qt::Checked);
  EXPECT_TRUE(filter.item(0)->font().bold());
}

TEST_F(DsSideBarViewsTest, AFolderDraggedOntoAnotherRowMovesIntoItAndOntoItselfIsRefused) {
  DsFolderTreeView view(*controller->treeDSController());
  view.resize(300, 400);
  view.show();
  DsFolderTreeModel& m = view.treeModel();
  const QModelIndex root = m.index(0, 0, {});
  QModelIndex alpha, beta;
  for (int r = 0; r < m.rowCount(root); ++r) {
    const QModelIndex i = m.index(r, 0, root);
    if (i.data().toString() == "Alpha") alpha = i;
    if (i.data().toString() == "Beta") beta = i;
  }
  ASSERT_TRUE(alpha.isValid() && beta.isValid());
  // Hands the dragged node to the controller first; the mime data below carries just the byte "x"
  // and can't say which folder moves.
  controller->treeDSController()->writeItems({m.node(alpha)->shared_from_this()});
  // Sends both events synchronously to the middle of the target row and returns whether the drop
  // was accepted.
  auto drop = [&](const QModelIndex& onto) {
    QMimeData mime;
    mime.setData(kFolderTreeDragType, QByteArray("x"));
    const QPoint at = view.visualRect(onto).center();
    // A drop reaches a view only after the drag entered it.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QDropEvent event(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
    return event.isAccepted();
  };
  // The refused drop comes first because it must leave Alpha in place for the move into Beta.
  EXPECT_FALSE(drop(alpha));
  EXPECT_TRUE(files::isDirectory(desktop + "/Alpha"));
  EXPECT_TRUE(drop(beta));
  EXPECT_TRUE(files::isDirectory(desktop + "/Beta/Alpha/Inner"));
  EXPECT_FALSE(files::exists(desktop + "/Alpha"));
}

}  // namespace
