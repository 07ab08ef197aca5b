// The side lists' icon-and-name rows: a quick link that fits shows whole, a
// long one loses its middle to end inside the visible width, and "..." alone
// when at most one character would stay; the tree's rows are never shortened.
#include "apps/dossimo/browser/views/DsImageAndTextCell.h"

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"
#include "tools/testkit/Sandbox.h"

#include <QListWidget>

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

}  // namespace
