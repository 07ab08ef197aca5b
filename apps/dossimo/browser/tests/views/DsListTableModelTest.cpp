// The list's table model over items with missing and odd facts.
#include "apps/dossimo/browser/views/DsListTableModel.h"

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

namespace {

// Fills a table model with two source items and a null one, then reads cells and headers back as
// display text, as a view would. The size and comment texts come from values set by hand, not from
// the one-byte files on disk.
class DsListTableModelTest : public suite::test::SandboxTest {};

TEST_F(DsListTableModelTest, RowsColumnsAndTexts) {
  ensureQtApplication();
  auto a = DsSourceItem::make(sandbox.write("a.jpg", "j"));
  // The byte 0xff is never valid in UTF-8, so the expected text goes through fromUtf8 to get the
  // same replacement character.
  a->setDisplayName("a\xff.jpg");
  // One byte over 1024 * 1024, which rounds to "1.0 MB" at one decimal.
  a->setSize(1048577);
  a->setComment("x\ny");
  auto b = DsSourceItem::make(sandbox.write("b.pdf", "p"));
  b->setSize(0);
  DsListTableModel model;
  model.setRows({a, b, nullptr});
  ASSERT_EQ(model.rowCount(), 3);
  ASSERT_EQ(model.columnCount(), 6);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QString::fromUtf8("a\xff.jpg"));
  EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), "1.0 MB");
  EXPECT_EQ(model.data(model.index(0, 3), Qt::DisplayRole).toString(), "x y");
  EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(), "0 bytes");
  EXPECT_FALSE(model.data(model.index(2, 0), Qt::DisplayRole).isValid());  // no item: nothing drawn
  EXPECT_FALSE(model.data(model.index(5, 0), Qt::DisplayRole).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty());
  EXPECT_FALSE(model.headerData(9, Qt::Horizontal, Qt::DisplayRole).isValid());
  model.reloadRow(7);  // out of range: nothing
  model.setRows({});
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
