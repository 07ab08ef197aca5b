/*
 * Draws, measures and edits one icon-and-name row as an item delegate. Painting, shortening, the
 * size hint and the editor's frame all take the same optional icon size, so an index without a
 * decoration is treated as having no image in each of them. The layout rules work on plain DsRect
 * and DsSize values, and two small converters carry Qt's rectangles over and back.
 */
#include "apps/dossimo/browser/views/DsImageAndTextCell.h"

#include "apps/dossimo/browser/DsImageAndTextCellRules.h"
#include "libs/texttruncation/DsTextTruncation.h"
#include "apps/dossimo/browser/views/DsDrawing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QIcon>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMiddleTruncation = 5;

// The size is the option's decoration size, not the icon's own, so the image slot does not change
// with an icon's resolution.
std::optional<DsSize> iconSize(const QStyleOptionViewItem& option, const QModelIndex& index) {
  const QVariant decoration = index.data(Qt::DecorationRole);
  if (decoration.isNull()) return std::nullopt;
  const QSize s = option.decorationSize;
  return DsSize{static_cast<double>(s.width()), static_cast<double>(s.height())};
}

DsRect dsRect(const QRect& r) {
  return {static_cast<double>(r.x()), static_cast<double>(r.y()), static_cast<double>(r.width()),
          static_cast<double>(r.height())};
}

// Rounds outward: x 3.5 with width 16 spans 3.5 to 19.5 and becomes 3 to 20, so no part of a
// fractional frame is cut off.
QRect qRect(const DsRect& r) {
  return QRectF(r.x, r.y, r.width, r.height).toAlignedRect();
}

}  // namespace

QString ImageAndTextCell::shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  if (!shortened_ || !view) return text;
  const DsImageAndTextCellLayout layout = DsImageAndTextCellFrames(dsRect(option.rect), iconSize(option, index));
  // Taken from the viewport, not from option.rect, because a row can be wider than what is on
  // screen.
  const double visible = view->viewport()->width() - Ds_CELL_TEXT_INSET;
  return QString::fromStdString(stringByTruncatingString(text.toStdString(), layout.text.x, visible,
                                                         dsTextMeasurer(option.font), kMiddleTruncation));
}

void ImageAndTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  // With text and icon emptied, the style draws just the row's background and selection; otherwise
  // the name and icon would appear twice.
  background.text.clear();
  background.icon = QIcon();
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
  const DsImageAndTextCellLayout layout = DsImageAndTextCellFrames(dsRect(option.rect), iconSize(option, index));
  painter->save();
  if (layout.image) {
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    icon.paint(painter, qRect(*layout.image));
  }
  painter->setFont(background.font);
  painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text));
  painter->drawText(qRect(layout.text), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    shownText(option, index));
  painter->restore();
}

QSize ImageAndTextCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (shortened_) return size;
  QStyleOptionViewItem styled = option;
  // Brings in a font the index may ask for, so the name is measured in the font that paint sets.
  initStyleOption(&styled, index);
  const double text = QFontMetricsF(styled.font).horizontalAdvance(index.data(Qt::DisplayRole).toString());
  // Rounded up, since a width of 120.2 cut to 120 would leave the name a fraction short. The base
  // hint stays the lower limit.
  size.setWidth(std::max(size.width(), static_cast<int>(std::ceil(DsImageAndTextCellWidth(text, iconSize(option, index))))));
  return size;
}

QWidget* ImageAndTextCell::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  if (editor) {
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    editor->setPalette(palette);
    editor->setAutoFillBackground(true);
  }
  return editor;
}

void ImageAndTextCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
  editor->setGeometry(qRect(DsImageAndTextCellEditFrame(dsRect(option.rect), iconSize(option, index))));
}
