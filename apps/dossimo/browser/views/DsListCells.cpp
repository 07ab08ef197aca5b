/*
 * Paints the list's rows and column header in fixed colours and places the name editor. The name
 * cell goes past the model's text to the item itself for the thumbnail and for whether the row is
 * a stack, while the text cell needs just the display text. The header keeps no sort state: it
 * asks for the controller whenever a section is painted, so a change shows at the next repaint.
 * Thumbnail and arrow frames are worked out with x counted from the cell's left edge and y in view
 * coordinates, so the painter adds the cell's x itself.
 */
#include "apps/dossimo/browser/views/DsListCells.h"

#include "apps/dossimo/browser/DsListViewController.h"
#include "apps/dossimo/browser/DsListViewRules.h"
#include "libs/texttruncation/DsTextTruncation.h"
#include "apps/dossimo/browser/views/DsDrawing.h"
#include "apps/dossimo/browser/views/DsListTableModel.h"
#include "apps/dossimo/core/DsStackSoureItem.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

namespace {

// Null stands for every case without an item: another kind of model, a row out of range, or an
// empty entry. The pointer leads into the model's own vector, so it must not be kept past the next
// setRows.
const DsSourceItemPtr* itemOf(const QModelIndex& index) {
  const auto* model = dynamic_cast<const DsListTableModel*>(index.model());
  if (!model || index.row() < 0 || static_cast<std::size_t>(index.row()) >= model->rows().size()) return nullptr;
  const DsSourceItemPtr& item = model->rows()[static_cast<std::size_t>(index.row())];
  return item ? &item : nullptr;
}

// The cells here do not call the base paint, so this fill is what marks a selected row. Its alpha
// of 160 out of 255 lets the stripes beneath show through.
void drawSelection(QPainter* painter, const QStyleOptionViewItem& option) {
  if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, QColor(56, 117, 215, 160));
}

void drawWhiteText(QPainter* painter, const QRect& rect, const QString& text, int alignment) {
  painter->setPen(Qt::white);
  painter->drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// A filled triangle pointing up or down inside `r`.
void drawArrow(QPainter* painter, const QRectF& r, bool up, const QColor& colour) {
  QPainterPath path;
  if (up) {
    path.moveTo(r.center().x(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
  } else {
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.center().x(), r.bottom());
  }
  path.closeSubpath();
  painter->fillPath(path, colour);
}

}  // namespace

QColor dsListHeaderGrey() { return QColor(96, 96, 96); }
QColor dsListHeaderBlue() { return QColor(56, 117, 215); }
QColor dsStackItemBgColor() { return QColor(255, 255, 255, 40); }

void TileImageAndTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  painter->save();
  // Keeps a picture or text from spilling into the neighbouring cells; the restore at the end
  // lifts the clip again.
  painter->setClipRect(option.rect);
  drawSelection(painter, option);
  const DsSourceItemPtr* item = itemOf(index);
  const bool stack = item && dynamic_cast<const DsStackSoureItem*>(item->get());
  if (stack) painter->fillRect(option.rect, dsStackItemBgColor());
  const QRect& cell = option.rect;
  if (item) {
    const QImage picture = dsImageToQImage((*item)->thumbnail());
    // With the list scrolled 40 to the right, cell.x() is -40 and the picture lands at r->x - 40.
    // The y needs no such shift, as the area already carries it.
    const DsRect area{0, static_cast<double>(cell.y()), Ds_LIST_THUMBNAIL_AREA_WIDTH, static_cast<double>(cell.height())};
    // No picture where one of its sides is zero: its scale would be infinite.
    if (!picture.isNull())
      if (const auto r = DsListThumbnailRect(area, {static_cast<double>(picture.width()), static_cast<double>(picture.height())}))
        painter->drawImage(QRectF(cell.x() + r->x, r->y, r->width, r->height), picture);
  }
  const int textX = cell.x() + static_cast<int>(Ds_LIST_THUMBNAIL_AREA_WIDTH);
  // With a thumbnail area of 65, a cell 200 wide leaves 200 - 65 - 36 = 99 for the name. The 36 is
  // held back on every row, stack or not, so names are cut at the same place.
  const double textWidth = cell.width() - Ds_LIST_THUMBNAIL_AREA_WIDTH - 36;
  const std::string name = index.data(Qt::DisplayRole).toString().toStdString();
  const std::string shown =
      textWidth > 0 ? cellStringByTruncatingStringWithAttributesForWidth(name, dsTextMeasurer(option.font), textWidth, 5)
                    : std::string();
  // This rectangle runs to the cell's right edge, 36 beyond the width the name was shortened to.
  // The max keeps it from turning negative in a cell narrower than the thumbnail area.
  drawWhiteText(painter, QRect(textX, cell.y(), std::max(0, cell.width() - textX + cell.x()), cell.height()),
                QString::fromStdString(shown), Qt::AlignLeft);
  if (stack) {
    const auto arrows = DsListStackArrowRects(
        {0, static_cast<double>(cell.y()), static_cast<double>(cell.width()), static_cast<double>(cell.height())});
    painter->setRenderHint(QPainter::Antialiasing);
    drawArrow(painter, QRectF(cell.x() + arrows.upper.x, arrows.upper.y, arrows.upper.width, arrows.upper.height), true,
              Qt::white);
    drawArrow(painter, QRectF(cell.x() + arrows.lower.x, arrows.lower.y, arrows.lower.width, arrows.lower.height), false,
              Qt::white);
  }
  painter->restore();
}

void TileImageAndTextCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const {
  const int left = static_cast<int>(Ds_LIST_THUMBNAIL_AREA_WIDTH);
  // A font 14 high gives an editor 20 high, centred in a taller row; in a row 16 high the editor
  // shrinks to 16.
  const int h = std::min(option.rect.height(), option.fontMetrics.height() + 6);
  editor->setGeometry(option.rect.x() + left, option.rect.center().y() - h / 2,
                      std::max(10, option.rect.width() - left - 20), h);
}

void DsListTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  painter->setClipRect(option.rect);
  drawSelection(painter, option);
  const QRect text = option.rect.adjusted(3, 0, -3, 0);
  drawWhiteText(painter, text,
                option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()),
                Qt::AlignLeft);
  painter->restore();
}

DsListTableColumnHeader::DsListTableColumnHeader(std::function<const DsListViewController*()> sortState,
                                                 QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), sortState_(std::move(sortState)) {
  // A header made by hand is neither clickable nor movable by default, and the list relies on the
  // signals of both for sorting and for moving columns.
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
}

void DsListTableColumnHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const auto& ids = DsListTableModel::columnIdentifiers();
  bool highlighted = false, ascending = false;
  // Without a callback, without a controller or with an unknown section, both flags stay false and
  // the tile is drawn as an unsorted one.
  if (const DsListViewController* s = sortState_ ? sortState_() : nullptr;
      s && logicalIndex >= 0 && static_cast<std::size_t>(logicalIndex) < ids.size()) {
    const auto cell = s->headerCells().find(ids[static_cast<std::size_t>(logicalIndex)]);
    if (cell != s->headerCells().end()) {
      highlighted = cell->second.isHeaderHiligher;
      ascending = cell->second.isAscSort;
    }
  }
  // The sections' full width in view coordinates: the filler right of it
  // stays grey.
  const double tableWidth = length() - offset();
  // Both positions are in view coordinates: sections 800 long scrolled by 100 end at 700.
  const bool blue = DsListHeaderShowsSort(rect.x(), tableWidth, highlighted);
  painter->save();
  painter->fillRect(rect, blue ? dsListHeaderBlue() : dsListHeaderGrey());
  painter->setPen(QColor(64, 64, 64));
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->setPen(Qt::white);
  // On a blue tile the text stops 16 short of the right edge. The arrow starts 12 from that edge
  // and is 8 wide, which leaves a gap of 4 on either side of it.
  const QRect text = rect.adjusted(4, 0, blue ? -16 : -4, 0);
  painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    fontMetrics().elidedText(model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString()
                                                     : QString(),
                                             Qt::ElideRight, std::max(0, text.width())));
  if (blue) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF arrow(rect.right() - 12, rect.center().y() - 3, 8, 6);
    drawArrow(painter, arrow, ascending, Qt::white);
  }
  painter->restore();
}

DsThumbnailTemplateView::DsThumbnailTemplateView(const QColor& darkGrey, QWidget* parent)
    : QWidget(parent), darkGrey_(darkGrey) {}

void DsThumbnailTemplateView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), darkGrey_);
}
