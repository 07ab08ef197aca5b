// A row of the project list: the project's icon in a strip on the left, then
// its name in black, cut in the middle with "..." when it does not fit. The
// name is edited in place in a field beside the strip; each change of the
// field goes to `textChanged` at once (the list's own value is never set).
#pragma once

#include <QStyledItemDelegate>

#include <functional>
#include <string>

class QLineEdit;

class TileImageAndTextCell : public QStyledItemDelegate {
 public:
  // The icon strip's width; the name is cut to the text area less the inset
  // and drawn this far from its left edge.
  static constexpr int kImageStrip = 20;
  static constexpr int kTextInset = 6;
  static constexpr int kTextOffset = 2;
  static constexpr int kEditorGap = 2;
  static constexpr const char* kEditorName = "listNameEditor";

  using QStyledItemDelegate::QStyledItemDelegate;

  // The name as drawn in a text area of that width with that font.
  static std::string shownName(const std::string& name, const QFont& font, double areaWidth);
  // Where the name is drawn in a cell of that frame (with or without an icon).
  static QRect textRect(const QRect& cell, bool withImage);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Every change of the edited name; the field is given to put the last
  // accepted name back.
  std::function<void(QLineEdit* field, const QString& text)> textChanged;
};
