/*
 * Draws the dividers of the split views and reports presses on them. DsSplitView loads both
 * gradient images once and makes a DsSplitViewHandle through createHandle, which QSplitter calls
 * as panes are added. A handle keeps only a pointer back to its splitter and reads images, titles
 * and callbacks through it while painting or handling the mouse.
 */
#include "apps/dossimo/browser/views/DsSplitView.h"

#include "apps/dossimo/browser/views/DsViewResources.h"

#include <QMouseEvent>
#include <QPainter>

DsSplitView::DsSplitView(Qt::Orientation orientation, DsSplit kind, QString firstTitle, QString otherTitle,
                         QWidget* parent)
    : QSplitter(orientation, parent),
      kind_(kind),
      firstTitle_(std::move(firstTitle)),
      otherTitle_(std::move(otherTitle)),
      gradientH_(dsNamedImage("highlight_grey.png")),
      gradientV_(dsNamedImage("highlight_greyV.png")) {
  // Side by side (a vertical divider): 3; stacked: 18.
  setHandleWidth(static_cast<int>(orientation == Qt::Horizontal ? DsWindowLayout::kVerticalDividerThickness
                                                                : DsWindowLayout::kHorizontalDividerThickness));
  setChildrenCollapsible(true);
  setOpaqueResize(true);
}

QSplitterHandle* DsSplitView::createHandle() { return new DsSplitViewHandle(orientation(), this); }

DsSplitViewHandle::DsSplitViewHandle(Qt::Orientation orientation, DsSplitView* parent)
    : QSplitterHandle(orientation, parent), split_(parent) {}

void DsSplitViewHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Thin handles are widened for the mouse; the divider itself is the contents.
  const QRect r = contentsRect();
  p.fillRect(r, QColor(0xe0, 0xe0, 0xe0));
  if (orientation() == Qt::Horizontal) {
    // Between side-by-side panes: the gradient tiled downwards, black edges.
    const QImage& tile = split_->gradientV();
    if (!tile.isNull()) {
      for (int y = r.top(); y < r.bottom() + 1; y += std::max(1, tile.height()))
        p.drawImage(QRect(r.left(), y, r.width(), tile.height()), tile);
    }
    p.setPen(Qt::black);
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    return;
  }
  // Between stacked panes: the gradient tiled rightwards and the section title.
  const QImage& tile = split_->gradientH();
  if (!tile.isNull()) {
    for (int x = r.left(); x < r.right() + 1; x += std::max(1, tile.width()))
      p.drawImage(QRect(x, r.top(), tile.width(), r.height()), tile);
  }
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(12);
  p.setFont(font);
  p.setPen(Qt::black);
  // QSplitter keeps a hidden handle with index 0 in front of the first pane, so the first divider
  // on screen has index 1 and becomes divider 0, the one that gets firstTitle_.
  const int divider = split_->indexOf(this) - 1;
  p.drawText(r.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, split_->titleFor(divider));
}

void DsSplitViewHandle::mousePressEvent(QMouseEvent* event) {
  // Runs before QSplitter starts moving the handle, so the receiver knows the divider before any
  // pane changes size.
  if (split_->onPress) split_->onPress(split_->indexOf(this) - 1);
  QSplitterHandle::mousePressEvent(event);
}

void DsSplitViewHandle::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends the second press of a double click here instead of to mousePressEvent, so onPress
  // names the divider again before onDoubleClick, which carries no index.
  if (split_->onPress) split_->onPress(split_->indexOf(this) - 1);
  if (split_->onDoubleClick) split_->onDoubleClick();
  event->accept();
}
