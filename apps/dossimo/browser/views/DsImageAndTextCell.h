// The icon-and-name rows of the left panel's lists: the image vertically
// centred 3 points in from the left and the name beside it. The quick links
// shorten their names in the middle so that they end inside the list's
// visible width; the folder tree's names are never shortened.
#pragma once

#include <QStyledItemDelegate>

class ImageAndTextCell : public QStyledItemDelegate {
 public:
  // `shortened`: the names lose their middle to fit the view's visible width.
  explicit ImageAndTextCell(bool shortened, QObject* parent = nullptr)
      : QStyledItemDelegate(parent), shortened_(shortened) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The name is edited right of the image, black on white.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  // A name never shortened asks for the width its whole name takes in the
  // row's layout (image slot and insets included), so a view sized to its
  // rows shows every name whole.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The name as the row draws it.
  QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

 private:
  bool shortened_;
};
