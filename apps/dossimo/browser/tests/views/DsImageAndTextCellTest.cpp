// The side lists' icon-and-name rows: a quick link that fits shows whole, a
// long one loses its middle to end inside the visible width, and "..." alone
// when at most one character would stay; the tree's rows are never shortened.
#include "apps/dossimo/browser/views/DsImageAndTextCell.h"

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"
#include "tools/testkit/Sandbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class DsImageAndTextCellTest : public suite::test::SandboxTest {};

TEST_F(DsImageAndTextCellTest, QuickLinksLoseTheirMiddleTreeRowsNever) {
  ensureQtApplication();
  enum Expect { Whole, Middle, DotsOnly };
  const QString longName = "Documents of the year 2009 and more";
  const struct {
    QString name;
    int viewWidth;
    bool shortened;
    Expect expect;
  } cases[] = {
      {"Desktop", 300, true, Whole},       {longName, 300, true, Whole},   {longName, 150, true, Middle},
      {longName, 40, true, DotsOnly},      {longName, 150, false, Whole},
  };
  for (const auto& k : cases) {
    QListWidget list;
    ImageAndTextCell cell(k.shortened);
    list.setItemDelegate(&cell);
    list.resize(k.viewWidth, 200);
    list.addItem(k.name);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.widget = &list;
    option.rect = list.visualItemRect(list.item(0));
    const QString shown = cell.shownText(option, list.model()->index(0, 0));
    SCOPED_TRACE(k.name.toStdString() + " at " + std::to_string(k.viewWidth));
    switch (k.expect) {
      case Whole:
        EXPECT_EQ(shown, k.name);
        break;
      case Middle:
        EXPECT_TRUE(shown.contains("...")) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith("Do")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("more")) << shown.toStdString();
        EXPECT_LT(option.fontMetrics.horizontalAdvance(shown), k.viewWidth);
        break;
      case DotsOnly:
        EXPECT_EQ(shown, "...");
        break;
    }
    list.setItemDelegate(nullptr);
  }
}

TEST_F(DsImageAndTextCellTest, TreeEditingStartsRightOfTheIconOnWhite) {
  ensureQtApplication();
  QTreeWidget tree;
  ImageAndTextCell cell(false);
  tree.setItemDelegate(&cell);
  tree.setHeaderHidden(true);
  tree.setIconSize(QSize(16, 16));
  tree.resize(300, 200);
  QPixmap icon(16, 16);
  icon.fill(Qt::red);
  auto* withIcon = new QTreeWidgetItem(&tree, QStringList{"Folder"});
  withIcon->setIcon(0, QIcon(icon));
  withIcon->setFlags(withIcon->flags() | Qt::ItemIsEditable);
  auto* plain = new QTreeWidgetItem(&tree, QStringList{"Plain"});
  plain->setFlags(plain->flags() | Qt::ItemIsEditable);
  tree.show();
  QApplication::processEvents();
  const struct {
    QTreeWidgetItem* item;
    int inset;  // the editor's left edge from the row's: the icon's width + 3, or 0
  } cases[] = {{withIcon, 19}, {plain, 0}};
  for (const auto& k : cases) {
    tree.setCurrentItem(k.item);
    tree.editItem(k.item);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : tree.findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    const QRect row = tree.visualItemRect(k.item);
    EXPECT_EQ(editor->geometry().x(), row.x() + k.inset) << k.item->text(0).toStdString();
    EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(editor->palette().color(QPalette::Text), QColor(Qt::black));
    // Escape ends the editing without a change.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(editor, &escape);
    QApplication::processEvents();
  }
  tree.setItemDelegate(nullptr);
}

}  // namespace
