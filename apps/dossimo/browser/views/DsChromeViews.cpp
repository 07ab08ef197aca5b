/*
 * Paints the browser's white-on-translucent list chrome and keeps the divider's height in step
 * with its splitter. DsListSplitView holds the divider's image and height, and the handle it
 * creates reads both back at paint time, so the handle keeps no copy that could go stale. The
 * header cells and the corner fill with one shared translucent colour, which lets the ground
 * behind them show through. The text cell is shortened and drawn with the same font, so measured
 * and painted widths agree. Text context menus are stopped by an event filter on the application
 * object.
 */
#include "apps/dossimo/browser/views/DsChromeViews.h"

#include "libs/texttruncation/DsTextTruncation.h"
#include "apps/dossimo/browser/views/DsDrawing.h"
#include "apps/dossimo/browser/views/DsViewResources.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>

QColor dsHeaderColour() { return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.299f); }

namespace {

class DsListSplitHandle : public QSplitterHandle {
 public:
  DsListSplitHandle(Qt::Orientation o, DsListSplitView* parent) : QSplitterHandle(o, parent), split_(parent) {}

 protected:
  // The base class is not called, so the style draws no handle of its own. In a handle 400 wide,
  // an image 100 wide starts at 150 - 50 = 100.
  void paintEvent(QPaintEvent*) override {
    const QImage& img = split_->dividerImage();
    if (img.isNull() || split_->dividerThickness() <= 0) return;
    const QRect r = contentsRect();
    QPainter p(this);
    // Placed as the list view always placed it: half an image left of centre.
    const double x = (r.width() - img.width()) / 2.0 - img.width() / 2.0;
    p.drawImage(QPointF(r.left() + x, r.top()), img);
  }

 private:
  DsListSplitView* split_;
};

// Swallows context-menu requests aimed at text objects.
class NoTextMenus : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ContextMenu) return false;
    // Climbs the parents because a text edit's menu event reaches its viewport, a child widget
    // that is itself no text class.
    for (QObject* o = watched; o; o = o->parent())
      if (qobject_cast<QLineEdit*>(o) || qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o)) return true;
    return false;
  }
};

}  // namespace

DsListSplitView::DsListSplitView(QWidget* parent)
    : QSplitter(Qt::Vertical, parent), dividerImage_(dsNamedImage("dividerImage.png")) {
  setHandleWidth(0);
}

void DsListSplitView::setDividerSize(double height) {
  // NaN, infinite and negative heights become 0. The fraction is kept here while the handle gets
  // whole pixels: 16.4 stays 16.4 in dividerThickness() but makes a handle of 16.
  dividerHeight_ = std::isfinite(height) && height > 0 ? height : 0;
  setHandleWidth(static_cast<int>(std::lround(dividerHeight_)));
}

QSplitterHandle* DsListSplitView::createHandle() { return new DsListSplitHandle(orientation(), this); }

DsTableColumnHeader::DsTableColumnHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  QFont f = font();
  f.setBold(true);
  setFont(f);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void DsTableColumnHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  painter->fillRect(rect, dsHeaderColour());
  painter->setPen(Qt::white);
  painter->setFont(font());
  const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
  // Replaces the base painting entirely. A section from 0 to 100 gives its title the span from 4
  // to 98.
  painter->drawText(rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
  painter->restore();
}

DsTableCornerView::DsTableCornerView(QWidget* parent) : QWidget(parent) { resize(12, 17); }

void DsTableCornerView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), dsHeaderColour());
}

void drawListTextCell(QPainter& painter, const QRectF& frame, const QString& text, const QFont& font) {
  if (text.isEmpty()) return;
  const double h = QFontMetricsF(font).height();
  const std::string shown = cellStringByTruncatingStringWithAttributesForWidth(
      text.toStdString(), dsTextMeasurer(font), frame.width() - 6, DsTruncateMiddle);
  painter.save();
  painter.setFont(font);
  painter.setPen(Qt::white);
  // Centres by the font's line height: in a frame 20 high, a line of 14 starts 3 below the top.
  painter.drawText(QRectF(frame.x(), frame.y() + (frame.height() - h) * 0.5, frame.width(), h),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(shown));
  painter.restore();
}

// The application is the filter's parent and deletes it.
void removeTextContextMenus(QApplication& app) { app.installEventFilter(new NoTextMenus(&app)); }
