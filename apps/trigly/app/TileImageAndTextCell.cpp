/*
 * Draws a list row in three layers and places the field that edits its name. `paint` lets the
 * style draw the background and selection, then puts the icon in its strip and the shortened name
 * beside it, with `textRect` and `shownName` giving the name's place and its cut. While a row is
 * edited, the user's changes leave through `textChanged` and not through the model.
 */
#include "apps/trigly/app/TileImageAndTextCell.h"

#include "libs/texttruncation/DsTextTruncation.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

// The measurer uses the font the name will be drawn in, so the cut matches the drawing. An area
// 180 wide leaves 174 for the text.
std::string TileImageAndTextCell::shownName(const std::string& name, const QFont& font, double areaWidth) {
  const QFontMetricsF metrics(font);
  const DsTextMeasurer measure = [&metrics](std::string_view text) {
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  };
  return DsTruncateText(name, measure, areaWidth - kTextInset, DsTruncateMiddle);
}

// The right edge stays put and only the left moves. A cell 200 wide starting at 0 gives a text
// area from 22, 178 wide, with an icon, and from 2, 198 wide, without one.
QRect TileImageAndTextCell::textRect(const QRect& cell, bool withImage) {
  QRect area = cell;
  if (withImage) area.setLeft(cell.left() + kImageStrip);
  return area.adjusted(kTextOffset, 0, 0, 0);
}

void TileImageAndTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem base = option;
  initStyleOption(&base, index);
  // The background and selection as the style draws them, nothing else.
  base.text.clear();
  // Without clearing the icon and its flag as well as the text, the style would draw its own icon
  // under the one painted below.
  base.icon = QIcon();
  base.features &= ~QStyleOptionViewItem::HasDecoration;
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : nullptr;
  if (style) style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

  const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
  const bool withImage = !icon.isNull();
  if (withImage) {
    const QRect strip(option.rect.left(), option.rect.top(), kImageStrip, option.rect.height());
    const QSize side = icon.actualSize(QSize(kImageStrip, kImageStrip));
    if (side.width() > 0 && side.height() > 0) {
      // Scales the icon to fit both the strip and the row, then takes 2 off each side. A 16 by 16
      // icon in a row 20 high gets s = 1.25 and is drawn 18 by 18, 1 from the left and 1 from the
      // top. `max` keeps at least one pixel in a very low row.
      const double s = std::min(double(kImageStrip) / side.width(), double(strip.height()) / side.height());
      const int w = std::max(1, int(s * side.width()) - 2), h = std::max(1, int(s * side.height()) - 2);
      const QRect image(strip.left() + (kImageStrip - 2 - int(s * side.width())) / 2 + 2,
                        strip.top() + (strip.height() - h) / 2, w, h);
      icon.paint(painter, image);
    }
  }
  const QRect text = textRect(option.rect, withImage);
  // `textRect` has already taken off the offset, so it is added back: `shownName` expects the
  // width of the whole text area.
  const std::string shown =
      shownName(index.data(Qt::DisplayRole).toString().toStdString(), option.font, text.width() + kTextOffset);
  painter->save();
  painter->setFont(option.font);
  painter->setPen(Qt::black);
  painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(shown));
  painter->restore();
}

QWidget* TileImageAndTextCell::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* field = new QLineEdit(parent);
  field->setObjectName(kEditorName);
  field->setFrame(false);
  field->setAlignment(Qt::AlignLeft);
  QPalette p = field->palette();
  p.setColor(QPalette::Text, Qt::black);
  p.setColor(QPalette::Base, Qt::white);
  field->setPalette(p);
  // `textEdited` ignores `setText`, so filling the field or putting an accepted name back does not
  // call `textChanged` again. The callback is looked up at each edit, so it may be set after the
  // field is made.
  connect(field, &QLineEdit::textEdited, field, [this, field](const QString& text) {
    if (textChanged) textChanged(field, text);
  });
  return field;
}

// Gives the field the full name; the cut made in `paint` is for drawing only.
void TileImageAndTextCell::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* field = qobject_cast<QLineEdit*>(editor)) field->setText(index.data(Qt::DisplayRole).toString());
}

void TileImageAndTextCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
  const bool withImage = !index.data(Qt::DecorationRole).value<QIcon>().isNull();
  // The field starts 22 from the row's left edge with an icon and 2 without, which leaves the icon
  // visible during editing.
  editor->setGeometry(option.rect.adjusted(withImage ? kImageStrip + kEditorGap : kEditorGap, 0, 0, 0));
}
