// The icon buttons of the cell under the pointer: drawn over the cell, and
// a click on one runs its action instead of selecting.
#include "apps/dossimo/browser/DsThumbnailCellButtons.h"
#include "apps/dossimo/browser/views/DsThumbnailView.h"
#include "apps/dossimo/browser/views/DsViewResources.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Without its picture a button is a light disc with an arrow of its direction.
void drawFallbackButton(QPainter& painter, const QRectF& r, DsCellButton button) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 200));
  painter.drawEllipse(r.adjusted(1, 1, -1, -1));
  const QPointF c = r.center();
  const double a = std::min(r.width(), r.height()) / 4;
  QPainterPath arrow;
  switch (button) {
    case DsCellButton::stackUp: arrow.addPolygon(QPolygonF{{c.x() - a, c.y() + a / 2}, {c.x() + a, c.y() + a / 2}, {c.x(), c.y() - a}}); break;
    case DsCellButton::stackDown: arrow.addPolygon(QPolygonF{{c.x() - a, c.y() - a / 2}, {c.x() + a, c.y() - a / 2}, {c.x(), c.y() + a}}); break;
    case DsCellButton::parseLeftPage: arrow.addPolygon(QPolygonF{{c.x() + a / 2, c.y() - a}, {c.x() + a / 2, c.y() + a}, {c.x() - a, c.y()}}); break;
    case DsCellButton::parseVideo:
    case DsCellButton::parseRightPage: arrow.addPolygon(QPolygonF{{c.x() - a / 2, c.y() - a}, {c.x() - a / 2, c.y() + a}, {c.x() + a, c.y()}}); break;
  }
  painter.fillPath(arrow, QColor(60, 60, 60));
  painter.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

void DsThumbnailView::hoverCell(int index) {
  if (index >= static_cast<int>(model_.items().size())) index = -1;
  if (index == hoveredCell_) return;
  if (hoveredCell_ >= 0) update(cellRect(hoveredCell_));
  hoveredCell_ = index;
  if (hoveredCell_ >= 0) update(cellRect(hoveredCell_));
}

void DsThumbnailView::drawCellButtons(QPainter& painter, int index) const {
  const DsRect f = model_.cellFrame(index);
  const DsSize t = titleSize(index);
  for (DsCellButton b : DsThumbnailCellButtons::iconButtons(model_.items()[index])) {
    const QRect r = toWidget(DsThumbnailCellButtons::buttonFrame(b, f, t));
    if (const QImage image = dsNamedImage(DsThumbnailCellButtons::buttonImage(b)); !image.isNull())
      painter.drawImage(r, image);
    else
      drawFallbackButton(painter, QRectF(r), b);
  }
}

bool DsThumbnailView::pressCellButton(DsPoint p) {
  if (hoveredCell_ < 0 || hoveredCell_ >= static_cast<int>(model_.items().size())) return false;
  const DsSourceItemPtr item = model_.items()[hoveredCell_];
  const DsRect f = model_.cellFrame(hoveredCell_);
  const DsSize t = titleSize(hoveredCell_);
  for (DsCellButton b : DsThumbnailCellButtons::iconButtons(item)) {
    if (!DsRectContainsPoint(DsThumbnailCellButtons::buttonFrame(b, f, t), p.x, p.y)) continue;
    if (DsThumbnailCellButtons::perform(b, item)) {
      // One cell plays at a time.
      if (auto* was = dynamic_cast<DsSourceItemPresent*>(playingItem_.get()); was && playingItem_ != item) was->stop();
      if (auto* present = dynamic_cast<DsSourceItemPresent*>(item.get())) present->play();
      playingItem_ = item;
    }
    update();
    return true;
  }
  return false;
}
