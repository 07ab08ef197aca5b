// The list's drawn parts: the name cell (thumbnail area, name, stack-page
// arrows), the other columns' white text cells, and the column header with
// its grey and blue tiles and the sort arrow.
#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <string>

class DsListViewController;

// The name column: the picture scaled into the left 65 points, the name
// shortened in the middle to the rest, and on a stack's row its two arrows.
class TileImageAndTextCell : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The editor sits right of the thumbnail area.
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
};

// Every other column: white text, vertically centred, one line.
class DsListTextCell : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The column header: a grey tile per column, the highlighted sort column
// blue with its arrow (up ascending, down descending); nothing blue right of
// the last column. The sort state is read from the list's controller.
class DsListTableColumnHeader : public QHeaderView {
 public:
  DsListTableColumnHeader(std::function<const DsListViewController*()> sortState, QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  std::function<const DsListViewController*()> sortState_;
};

// The view of the content area's thumbnail page, around the grid's scroll
// view: whatever part of it is redrawn is filled with the content area's
// dark grey first.
class DsThumbnailTemplateView : public QWidget {
 public:
  explicit DsThumbnailTemplateView(const QColor& darkGrey, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor darkGrey_;
};

// The colours of the header's tiles and of a stack row's name cell.
QColor dsListHeaderGrey();
QColor dsListHeaderBlue();
QColor dsStackItemBgColor();
