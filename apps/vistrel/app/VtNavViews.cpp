/*
 * Paints the file strip and the page strip from their models and turns mouse and wheel input into
 * calls on those models. The models measure y upwards, widgets downwards, so painting and hit
 * testing both flip about the strip's visible top edge, visibleY() + containerHeight(). Each
 * resize handler hands the widget's height to the model, which keeps that edge in step with the
 * window. The strip widgets hold their models by reference, so a model must outlive its widget.
 * The bar background, the divider and the tab view need no model; the tab view makes its pages on
 * demand.
 */
#include "apps/vistrel/app/VtNavViews.h"

#include "apps/vistrel/core/VtSmallWindows.h"
#include "libs/nicescaling/DsNiceScaling.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The dark shadow colour of controls, at alpha 0.6.
const QColor kControlShadow(64, 64, 64, 153);
const QColor kButViewGrey(188, 188, 188);
const QColor kSelectionFrame(2, 151, 200);
constexpr double kSplitBackgroundAlpha = VtSplitView::kBackgroundAlpha;
// Serves both as the tile image's height and as the step passed to dividerTiles(), so the tiles
// meet without gaps.
constexpr int kGradientTileHeight = 8;
constexpr int kNavWheelStep = 40;

// Only points go through `map`; radii and angles are used as they are, so `map` may shift and flip
// but not scale. Angles survive the flip because Qt also counts them counter-clockwise as seen on
// screen.
QPainterPath toQPath(const DsPath& path, const std::function<QPointF(DsPoint)>& map) {
  QPainterPath q;
  bool started = false;
  for (const DsPathElement& e : path) {
    switch (e.kind) {
      case DsPathElement::moveTo:
        q.moveTo(map(e.point));
        started = true;
        break;
      case DsPathElement::lineTo:
        // A path that opens with a line starts at that point; otherwise Qt would draw a stray line
        // from (0, 0).
        if (started) q.lineTo(map(e.point));
        else q.moveTo(map(e.point));
        started = true;
        break;
      case DsPathElement::arc: {
        const QPointF c = map(e.point);
        const QRectF box(c.x() - e.radius, c.y() - e.radius, 2 * e.radius, 2 * e.radius);
        const double sweep = e.endAngle - e.startAngle;
        if (!started) {
          // Puts the pen on the arc's start, as arcTo() first joins the current point to the arc
          // with a line.
          q.arcMoveTo(box, e.startAngle);
          started = true;
        }
        // Qt turns clockwise for a negative sweep: a clockwise arc from 180 to 90 gives -90, and
        // one from 0 to 90 is also forced to -90.
        q.arcTo(box, e.startAngle, e.clockwise ? -std::abs(sweep) : sweep);
        break;
      }
      case DsPathElement::close: q.closeSubpath(); break;
    }
  }
  return q;
}

// The icon a desktop entry names ("Icon="), at the menu's 16 x 16.
QIcon applicationIcon(const std::string& entry) {
  constexpr int kMenuIconSide = 16;
  QFile file(QString::fromStdString(entry));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  bool main = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    // Only the main group counts: a desktop file may hold further groups, such as actions, with an
    // Icon key of their own.
    if (line.startsWith('[')) main = line == "[Desktop Entry]";
    else if (main && line.startsWith("Icon=")) {
      const QString name = line.mid(5);
      // The value is either an absolute image path or a name to look up in the icon theme.
      const QIcon icon = name.startsWith('/') ? QIcon(name) : QIcon::fromTheme(name);
      return icon.isNull() ? QIcon() : QIcon(icon.pixmap(kMenuIconSide, kMenuIconSide));
    }
  }
  return {};
}

}  // namespace

// `side` applies to icons only; a pixel image comes back at its own size and the caller scales it
// while drawing. A null image means there is nothing to draw.
QImage vtQImage(const VtImage& image, int side) {
  if (image.icon) {
    QIcon icon;
    // The names are in order of preference: the first one the theme knows wins.
    for (const std::string& name : image.iconNames) {
      icon = QIcon::fromTheme(QString::fromStdString(name));
      if (!icon.isNull()) break;
    }
    if (!icon.isNull()) return icon.pixmap(side, side).toImage();
    // No icon theme: a plain sheet with a folded corner stands for the document.
    QImage sheet(side, side, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), std::max(1, side / 40)));
    p.setBrush(Qt::white);
    // The margin scales with the side: for 48 it is 7.2, giving a sheet 33.6 wide and 40.8 high,
    // with text lines at sevenths of that height.
    const double m = side * 0.15;
    p.drawRect(QRectF(m, m * 0.5, side - 2 * m, side - m));
    for (int i = 1; i <= 5; ++i) {
      const double y = m * 0.5 + (side - m) * i / 7.0;
      p.drawLine(QPointF(m * 1.6, y), QPointF(side - m * 1.6, y));
    }
    return sheet;
  }
  // The buffer must hold exactly width x height pixels, since QImage reads it unchecked. The
  // product is taken in size_t so that large sizes do not overflow int.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return {};
  // This constructor only wraps the model's buffer; copy() below gives the result its own pixels,
  // so it may outlive `image`.
  QImage q(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
           QImage::Format_ARGB32);
  return q.copy();
}

// ---- the file strip --------------------------------------------------------------------------

VtMainNavViewWidget::VtMainNavViewWidget(VtMainNavView& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName("vtMainNavView");
}

// A rectangle's upper edge in the strip, y + height, becomes its top here. With visibleY 100 and
// container height 400 the top edge is 500, so a rectangle at y 450, 40 high, lands at widget y
// 10.
QRectF VtMainNavViewWidget::toWidget(const DsRect& r) const {
  const double top = model_.visibleY() + model_.containerHeight();
  return {r.x, top - (r.y + r.height), r.width, r.height};
}

void VtMainNavViewWidget::resizeEvent(QResizeEvent*) { model_.setContainerHeight(height()); }

void VtMainNavViewWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double top = model_.visibleY() + model_.containerHeight();
  auto map = [top](DsPoint pt) { return QPointF(pt.x, top - pt.y); };
  const auto& cells = model_.itemCellList();
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    const DsRect rect = VtMainNavView::cellRectAt(i, model_.stripHeight());
    const QRectF q = toWidget(rect);
    // Cells out of view are skipped, with one pitch to spare so that a highlight or picture
    // reaching past its cell is still painted.
    if (q.bottom() < -VtMainNavView::kCellPitch || q.top() > height() + VtMainNavView::kCellPitch) continue;
    const VtStripCellDrawing d = model_.drawing(i);
    if (d.highlighted) {
      p.setPen(Qt::NoPen);
      p.setBrush(kControlShadow);
      p.drawPath(toQPath(bezierPathWithRoundRectInRect(d.highlight, VtMainNavView::kHighlightRadius, d.cornerType), map));
    }
    if (const VtImagePtr& img = cells[static_cast<std::size_t>(i)].cellImage; img && d.picture.width > 0) {
      const QImage image = vtQImage(*img, VtMainNavView::kCellSide);
      if (!image.isNull()) p.drawImage(toWidget(d.picture), image);
    }
  }
}

void VtMainNavViewWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const double top = model_.visibleY() + model_.containerHeight();
  // A click on no cell is ignored entirely.
  if (model_.mouseDown(e->position().x(), top - e->position().y())) e->accept();
}

// Accepted without scrolling, so the wheel does not pass on to the parent widget.
void VtMainNavViewWidget::wheelEvent(QWheelEvent* e) { e->accept(); }

// ---- the page strip --------------------------------------------------------------------------

VtExtensionNavViewWidget::VtExtensionNavViewWidget(VtExtensionNavView& model, QWidget* parent)
    : QWidget(parent), model_(model) {
  setObjectName("vtExtenstionNavView");
  setFocusPolicy(Qt::ClickFocus);
}

QRectF VtExtensionNavViewWidget::toWidget(const DsRect& r) const {
  const double top = model_.visibleY() + model_.containerHeight();
  return {r.x, top - (r.y + r.height), r.width, r.height};
}

// The inverse of the flip in toWidget(), for single points: with a top edge of 500, widget y 10 is
// strip y 490.
DsPoint VtExtensionNavViewWidget::toStrip(const QPointF& p) const {
  return {p.x(), model_.visibleY() + model_.containerHeight() - p.y()};
}

void VtExtensionNavViewWidget::resizeEvent(QResizeEvent*) {
  // The height goes in first, so that the size adjustment runs with the new value.
  model_.setContainerHeight(height());
  model_.adjustExtensionViewSize();
}

void VtExtensionNavViewWidget::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), kControlShadow);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const auto& cells = model_.extensionThumbList();
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  const QFontMetricsF fm(bold);
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    const DsRect rect = VtExtensionNavView::cellRectAt(i, model_.stripHeight());
    const QRectF q = toWidget(rect);
    if (q.bottom() < -VtExtensionNavView::kCellPitch || q.top() > height() + VtExtensionNavView::kCellPitch) continue;
    const VtExtensionNavView::CellDrawing d = model_.drawing(i);
    if (d.framed) {
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(QPen(kSelectionFrame, VtExtensionNavView::kFrameLineWidth));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(toWidget(d.frame), VtExtensionNavView::kFrameRadius, VtExtensionNavView::kFrameRadius);
    }
    if (const VtImagePtr& img = cells[static_cast<std::size_t>(i)].thumbImage; img && d.picture.width > 0) {
      const QImage image = vtQImage(*img, VtExtensionNavView::kCellSide);
      if (!image.isNull()) p.drawImage(toWidget(d.picture), image);
    }
    // The number under the cell, centred on it.
    const QString number = QString::fromStdString(d.number);
    const double w = fm.horizontalAdvance(number);
    // The number is centred across the cell: 10 wide in a cell of 64, it starts 27 from the cell's
    // left edge. As y points up, rect.y - kNumberGap is the text box's lower edge.
    const DsRect textRect{(rect.width - w) / 2 + VtExtensionNavView::kCellX, rect.y - VtExtensionNavView::kNumberGap, w,
                          fm.height()};
    p.setPen(Qt::white);
    p.drawText(toWidget(textRect), Qt::AlignCenter, number);
  }
  // Drawn after the cells so that the drop marker lies on top of them.
  if (auto line = model_.dropLine()) {
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(toWidget(*line));
  }
}

// Returns false, showing nothing, when the model has no menu for the point. `menuShown` gets the
// items before the Qt menu is built.
bool VtExtensionNavViewWidget::contextMenuAt(double x, double y, const QPoint& global) {
  const auto items = model_.rightMouseDown(x, y);
  if (!items) return false;
  if (menuShown) menuShown(*items);
  auto* menu = new QMenu(this);
  // popup() returns at once, so the menu lives on the heap and deletes itself when closed. The
  // actions capture their tags by value because the items are gone by then.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const VtContextMenuItem& item : *items) {
    if (item.separator) {
      menu->addSeparator();
      continue;
    }
    if (item.submenu) {
      QMenu* sub = menu->addMenu(QString::fromStdString(item.title));
      const auto& list = model_.viewTextWithMenu();
      for (std::size_t k = 0; k < list.size(); ++k) {
        if (list[k].appFullPath == VtOpenWithList::kSeparator) {
          sub->addSeparator();
          continue;
        }
        QAction* a = sub->addAction(QString::fromStdString(list[k].appNameForTitle));
        if (list[k].appFullPath != VtOpenWithList::kOther) a->setIcon(applicationIcon(list[k].appFullPath));
        // The tag is the index in the whole list, separators included: in {A, separator, B}, B has
        // tag 2. Counting only the visible actions would open the wrong application.
        const int tag = static_cast<int>(k);
        QObject::connect(a, &QAction::triggered, this, [this, tag] { model_.openWithMenuActions(tag); });
      }
      continue;
    }
    QAction* a = menu->addAction(QString::fromStdString(item.title));
    a->setCheckable(true);
    a->setChecked(item.checked);
    a->setEnabled(item.enabled);
    const int tag = item.tag;
    QObject::connect(a, &QAction::triggered, this, [this, tag] { model_.rightMOuseDownAction(tag); });
  }
  menu->popup(global);
  return true;
}

void VtExtensionNavViewWidget::mousePressEvent(QMouseEvent* e) {
  const DsPoint pt = toStrip(e->position());
  // Control with the left button counts as a right click, so this test must come before the
  // left-button handling or it would start a selection or drag.
  if (e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier))) {
    contextMenuAt(pt.x, pt.y, e->globalPosition().toPoint());
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  // The model decides whether the press may become a drag; moves and the release are passed on
  // only if it said so.
  dragging_ = model_.mouseDown(pt.x, pt.y);
}

void VtExtensionNavViewWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  // Qt keeps sending moves to the pressed widget, so the point may lie outside the strip.
  const DsPoint pt = toStrip(e->position());
  model_.mouseDragged(pt.x, pt.y);
}

void VtExtensionNavViewWidget::mouseReleaseEvent(QMouseEvent* e) {
  // Releasing another button leaves a running drag alone.
  if (e->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  model_.mouseUp();
}

void VtExtensionNavViewWidget::wheelEvent(QWheelEvent* e) {
  // A usual wheel notch is 120, so a delta of 240 gives two steps and raises visibleY by 80,
  // towards the strip's top.
  const int steps = e->angleDelta().y() / 120;
  model_.scrollTo(model_.visibleY() + steps * kNavWheelStep);
  update();
  e->accept();
}

// Keys do nothing in the strip.
void VtExtensionNavViewWidget::keyPressEvent(QKeyEvent* e) { e->accept(); }

// ---- background, divider, tab view -------------------------------------------------------------

VtButView::VtButView(QWidget* parent) : QWidget(parent) { setObjectName("vtButView"); }

void VtButView::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), kButViewGrey);
}

VtSplitViewDivider::VtSplitViewDivider(QWidget* parent) : QWidget(parent) { setObjectName("vtSplitView"); }

void VtSplitViewDivider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor wash(255, 255, 255);
  wash.setAlphaF(kSplitBackgroundAlpha);
  p.fillRect(rect(), wash);
  // The grey gradient, tiled from the bottom edge upwards.
  QImage tile(width(), kGradientTileHeight, QImage::Format_ARGB32);
  // Grey runs from 150 at the left to 230 at the right: a width of 5 gives 150, 170, 190, 210,
  // 230. The max() avoids dividing by zero at width 1.
  for (int x = 0; x < tile.width(); ++x) {
    const int g = 150 + 80 * x / std::max(1, tile.width() - 1);
    for (int y = 0; y < tile.height(); ++y) tile.setPixel(x, y, qRgb(g, g, g));
  }
  // Tile positions count from the bottom: in a height of 100, the tile at y 0 is drawn from widget
  // y 92 to 100.
  for (double y : VtSplitView::dividerTiles(0, height(), kGradientTileHeight))
    p.drawImage(QRectF(0, height() - y - kGradientTileHeight, width(), kGradientTileHeight), tile);
  p.setPen(QPen(Qt::black, 1));
  // The half-pixel offsets centre each line on the outermost pixel column. The lines come last, as
  // the tiles would cover them.
  p.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
  p.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
}

VtTabViewWidget::VtTabViewWidget(QWidget* parent) : QStackedWidget(parent) { setObjectName("vtTabView"); }

// Pages are found by object name, so renaming a page widget would make the next call build a
// second one. An identifier not met before gets a new page holding one centred label, named with
// "Label" appended.
QWidget* VtTabViewWidget::page(const std::string& identifier) {
  const QString id = QString::fromStdString(identifier);
  for (int i = 0; i < count(); ++i)
    if (widget(i)->objectName() == id) return widget(i);
  auto* w = new QWidget(this);
  w->setObjectName(id);
  auto* layout = new QVBoxLayout(w);
  auto* label = new QLabel(w);
  label->setObjectName(id + "Label");
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  // Qt makes the first page added to an empty stack current, so even a plain page() call can
  // select it.
  addWidget(w);
  return w;
}

// Going through page() ensures the widget is already in the stack, which setCurrentWidget()
// requires.
void VtTabViewWidget::selectTabViewItem(const std::string& identifier) { setCurrentWidget(page(identifier)); }

// Empty until the first page exists.
std::string VtTabViewWidget::selectedIdentifier() const {
  return currentWidget() ? currentWidget()->objectName().toStdString() : std::string();
}
