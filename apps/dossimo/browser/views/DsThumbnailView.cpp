/*
 * Shows the thumbnail grid inside a scroll area and turns Qt's events into calls on model_, which
 * holds the cells, the selection and the drop target. Mouse, key and drag positions are converted
 * by toModel on the way in, and cell frames by toWidget on the way out, because the model's y axis
 * points up. Scrolling runs both ways: viewportScrolled tells the model what is visible, and
 * scrolledTo moves the bars to the model's point, with syncing_ keeping the two from calling each
 * other. The controller is asked for on each use and may be null.
 */
#include "apps/dossimo/browser/views/DsThumbnailView.h"

#include "apps/dossimo/browser/views/DsDrawing.h"
#include "apps/dossimo/browser/views/DsMainWindow.h"

#include "apps/dossimo/browser/views/DsThumbnailSlider.h"

#include "libs/nicescaling/DsNiceScaling.h"
#include "apps/dossimo/browser/DsTabViewController.h"
#include "libs/texttruncation/DsTextTruncation.h"
#include "apps/dossimo/browser/DsThumbnailCellGeometry.h"
#include "apps/dossimo/browser/views/DsViewResources.h"
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "platform/ui/QtShortcuts.h"

#include <algorithm>

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

#include <QUrl>

#include <cmath>
#include <utility>

namespace geo = DsThumbnailCellGeometry;

namespace {

// A missing or empty picture counts as 1 x 1, so the cell geometry is never handed a zero width or
// height.
DsSize thumbnailSizeOf(const DsSourceItemPtr& item) {
  const DsImagePtr t = item->thumbnail();
  if (!t || t->width <= 0 || t->height <= 0) return {1, 1};
  return {static_cast<double>(t->width), static_cast<double>(t->height)};
}

}  // namespace

// ---- DsScrollView ----

DsScrollView::DsScrollView(QWidget* parent) : QScrollArea(parent) {
  setObjectName("scrollView");
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// The grid's destructor calls setGrid on this object, so the grid must go while this class is
// still whole. Left to the base class, it would be deleted after the DsScrollView part had ended.
// takeWidget also ends the scroll area's ownership, which rules out a second delete.
DsScrollView::~DsScrollView() { delete takeWidget(); }

// The point is kept even when there is no grid yet; with one, the model does the scrolling.
void DsScrollView::scrollClipView(DsPoint p) {
  point_ = p;
  if (grid_) grid_->model().scrollToPoint(p);
}

void DsScrollView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (grid_) grid_->layoutForViewport();
}

void DsScrollView::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  if (grid_) grid_->viewportScrolled();
}

// ---- DsThumbnailView ----

DsThumbnailView::DsThumbnailView(std::function<DsTabViewController*()> controller, DsScrollView* scrollView)
    : controller_(std::move(controller)), scrollView_(scrollView) {
  setObjectName("thumbnailView");
  setFocusPolicy(Qt::StrongFocus);
  // Hover buttons follow the pointer without a pressed button.
  setMouseTracking(true);
  // Qt no longer clears the background before painting, so paintEvent has to fill the whole dirty
  // area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  titleFont_.setPointSizeF(12);
  titleFont_.setPixelSize(12);
  // The scroll area owns the grid from here on.
  scrollView_->setWidget(this);
  scrollView_->setGrid(this);
  if (DsTabViewController* c = controller_()) c->setThumbnailView(this);
  auto& center = suite::ui::NotificationCenter::defaultCenter();
  playObserver_ = suite::ui::ObserverRegistration(
      center, center.addObserver(kDsVideoItemPlayNotification, nullptr,
                                 [this](const suite::ui::Notification& n) { videoItemPlay(n.object); }));
  stopObserver_ = suite::ui::ObserverRegistration(
      center, center.addObserver(kDsVideoItemStopNotification, nullptr,
                                 [this](const suite::ui::Notification&) { videoItemStop(); }));
}

DsThumbnailView::~DsThumbnailView() {
  // The movie's widget goes with this view.
  videoItemStop();
  scrollView_->setGrid(nullptr);
  if (DsTabViewController* c = controller_()) c->setThumbnailView(nullptr);
}

// The model measures y from the bottom of the grid, the widget from the top. In a grid 1000 high,
// widget y 30 is model y 970.
DsPoint DsThumbnailView::toModel(QPointF p) const { return {p.x(), model_.frame().height - p.y()}; }

QRect DsThumbnailView::toWidget(const DsRect& r) const {
  // The top edge on screen is the rectangle's maxY. In a grid 1000 high, y 800 with height 160
  // gives a widget top of 1000 - 960 = 40. Fractions are rounded outwards, so the result covers
  // the whole rectangle.
  return QRectF(r.x, model_.frame().height - r.maxY(), r.width, r.height).toAlignedRect();
}

QRect DsThumbnailView::cellRect(int index) const { return toWidget(model_.cellFrame(index)); }

// Gives the first selected cell's place on the screen, in Qt's top-down global coordinates. The
// result is empty when nothing is selected or that cell is scrolled out of view; cells that merely
// touch the edge of the visible area count as out of view.
DsRect DsThumbnailView::quickLookRect() const {
  const std::vector<int> selected = model_.selectedCells();
  if (selected.empty()) return {};
  const DsRect cell = model_.cellFrame(selected.front());
  const DsRect& seen = model_.visibleRect();
  const bool visible = cell.minX() < seen.maxX() && seen.minX() < cell.maxX() && cell.minY() < seen.maxY() &&
                       seen.minY() < cell.maxY();
  if (!visible) return {};
  const QRect r = cellRect(selected.front());
  const QPoint at = mapToGlobal(r.topLeft());
  return {double(at.x()), double(at.y()), double(r.width()), double(r.height())};
}

QRect DsThumbnailView::pictureRect(int index) const {
  if (index < 0 || index >= model_.cellCount()) return {};
  return toWidget(geo::imageDisplayRect(model_.cellFrame(index), titleSize(index), thumbnailSizeOf(model_.items()[index])));
}

// Works from the same frames as drawCell, so the area that answers is the area where the icon is
// painted. It does not check whether the item has an audio file at all.
bool DsThumbnailView::pointInAudioIcon(int index, DsPoint point) const {
  if (index < 0 || index >= model_.cellCount()) return false;
  const DsRect f = model_.cellFrame(index);
  const DsRect picture = geo::imageDisplayRect(f, titleSize(index), thumbnailSizeOf(model_.items()[index]));
  return DsRectContainsPoint(geo::audioFrame(f, picture), point.x, point.y);
}

// A new width can change the grid's height, and the visible rectangle is computed from that
// height, so viewportScrolled has to come after the model's resize.
void DsThumbnailView::layoutForViewport() {
  const QSize vp = scrollView_->viewport()->size();
  model_.setPaneHeight(vp.height());
  model_.resize(vp.width(), {static_cast<double>(vp.width()), static_cast<double>(vp.height())});
  viewportScrolled();
}

void DsThumbnailView::viewportScrolled() {
  // While scrolledTo resizes the grid and moves the bars one after the other, each step can come
  // back here through scrollContentsBy. Those half-finished positions must not reach the model.
  if (syncing_) return;
  const QSize vp = scrollView_->viewport()->size();
  const double top = scrollView_->verticalScrollBar()->value();
  const double x = scrollView_->horizontalScrollBar()->value();
  // The rectangle's y is its lower edge. With a grid 1000 high, a bar at 200 and a viewport 300
  // high, y is 1000 - 200 - 300 = 500, so the model sees 500 to 800.
  model_.setVisibleRect({x, model_.frame().height - top - vp.height(), static_cast<double>(vp.width()),
                         static_cast<double>(vp.height())});
  model_.scrollToPoint({x, model_.frame().height - top - vp.height()});
}

void DsThumbnailView::restructViewWithItemList(const std::vector<DsSourceItemPtr>& items) {
  // The rebuilt cells no longer stand for the name being edited.
  if (editor_) std::exchange(editor_, nullptr)->deleteLater();
  // Cell numbers belong to the old list; a kept one could show hover buttons on a different item.
  hoveredCell_ = -1;
  model_.restructCellsWithItems(items);
  // A movie whose cell went with the old grid stops.
  if (playingItem_ && std::find(items.begin(), items.end(), playingItem_) == items.end()) videoItemStop();
  viewportScrolled();
}

void DsThumbnailView::updateItemAtIndex(int index) {
  // A negative answer means there is no cell to repaint for this index.
  if (model_.cellIndexForUpdate(index, nullptr) < 0) return;
  update(cellRect(index));
}

void DsThumbnailView::doubleClickToOpen() {
  if (DsTabViewController* c = controller_()) c->doubleClickToOpen();
}

void DsThumbnailView::rightMouseDownMenu() {
  if (auto* w = dynamic_cast<DsMainWindow*>(window())) w->popUpContextMenu(QCursor::pos());
}

void DsThumbnailView::selectOneItem(const DsSourceItemPtr& item) {
  if (DsTabViewController* c = controller_()) c->selectOneItem(item);
}

void DsThumbnailView::selectNoneItems() {
  if (DsTabViewController* c = controller_()) c->selectNoneItems();
}

void DsThumbnailView::updateView() {
  if (DsTabViewController* c = controller_()) c->updateView();
  update();
}

void DsThumbnailView::setVerticalLineScroll(double points) {
  // Fractions are cut off, so 0.5 would become a step of 0 and the scroll arrows would do nothing;
  // 1 is the least.
  scrollView_->verticalScrollBar()->setSingleStep(std::max(1, static_cast<int>(points)));
}

// The reverse of viewportScrolled: for a grid 1000 high, a viewport 300 high and a point at y 500,
// the bar goes to 1000 - 300 - 500 = 200.
void DsThumbnailView::scrolledTo(DsPoint point) {
  // The grid's size follows every re-layout before the bars move.
  const QSize wanted(static_cast<int>(model_.frame().width), static_cast<int>(std::ceil(model_.frame().height)));
  syncing_ = true;
  // The bars take their range from the grid's size and clamp what they are given. Moving them
  // before the resize could stop them short at the old limit.
  if (size() != wanted) resize(wanted);
  followPlayingCell();
  const int vpHeight = scrollView_->viewport()->height();
  scrollView_->verticalScrollBar()->setValue(static_cast<int>(std::lround(model_.frame().height - vpHeight - point.y)));
  scrollView_->horizontalScrollBar()->setValue(static_cast<int>(point.x));
  syncing_ = false;
  update();
}

void DsThumbnailView::setupUpdateRegion(double y) {
  if (DsTabViewController* c = controller_()) c->setupUpdateRegion(y);
}

// Shortens the name in the middle until it fits the cell's width less 6. It measures with
// titleFont_, the font drawCell paints with; a different font in either place would make titles
// overrun or shorten too early.
std::string DsThumbnailView::shownTitle(int index) const {
  const QFontMetricsF fm(titleFont_);
  const DsTextMeasurer measure = [&fm](std::string_view s) {
    return fm.horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
  };
  return DsTStringByTruncatingStringWithAttributesForWidth(model_.items()[index]->displayName(), measure,
                                                           model_.cellFrame(index).width - 6, DsTruncateMiddle);
}

// Measures the shortened title, not the full name, and rounds up so that the text is not cut by a
// fraction of a pixel. Picture and icon frames depend on this size too, so hit tests and drawing
// have to use it alike.
DsSize DsThumbnailView::titleSize(int index) const {
  const QFontMetricsF fm(titleFont_);
  return {std::ceil(fm.horizontalAdvance(QString::fromStdString(shownTitle(index)))), std::ceil(fm.height())};
}

bool DsThumbnailView::pointInTitle(int index, DsPoint p) const {
  return DsRectContainsPoint(geo::titleFrame(model_.cellFrame(index), titleSize(index)), p.x, p.y);
}

// Tells whether the cell shows something at this point: title, picture, annotation mark or audio
// icon, or, for a selected item, its whole background. The frames repeat those in drawCell, so a
// change to either must be made in both. The index must be valid, as it is not checked here.
bool DsThumbnailView::cellIsOpaqueAt(int index, DsPoint p) const {
  const DsSourceItemPtr& item = model_.items()[index];
  const DsRect f = model_.cellFrame(index);
  if (item->isSelected() && DsRectContainsPoint(f.insetBy(2, 2), p.x, p.y)) return true;
  const DsSize t = titleSize(index);
  const DsRect picture = geo::imageDisplayRect(f, t, thumbnailSizeOf(item));
  if (DsRectContainsPoint(geo::titleFrame(f, t), p.x, p.y) || DsRectContainsPoint(picture, p.x, p.y)) return true;
  if (item->hasAnno() && DsRectContainsPoint(geo::annotationFrame(f, picture), p.x, p.y)) return true;
  return !item->audioFile().empty() && DsRectContainsPoint(geo::audioFrame(f, picture), p.x, p.y);
}

// Paints from back to front: selection, title, picture, stack edges, icons, then the hover
// buttons, so that the later parts lie on top. The save and restore pair keeps the clip and pens
// of one cell from reaching the next.
void DsThumbnailView::drawCell(QPainter& painter, int index) const {
  const DsSourceItemPtr& item = model_.items()[index];
  const DsRect f = model_.cellFrame(index);
  painter.save();
  painter.setClipRect(toWidget(f));
  if (item->isSelected()) {
    QPainterPath path;
    path.addRoundedRect(QRectF(toWidget(f.insetBy(2, 2))), 6, 6);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, QColor(111, 111, 111));
    QPen pen(palette().color(QPalette::Inactive, QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(path, pen);
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
  const DsSize t = titleSize(index);
  // The name is left out while it is being edited, so that it does not show along with the
  // editor's text.
  if (model_.currentEditingItem() != index) {
    painter.setFont(titleFont_);
    painter.setPen(Qt::white);
    painter.drawText(toWidget(geo::titleFrame(f, t)), Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromStdString(shownTitle(index)));
  }
  const DsRect picture = geo::imageDisplayRect(f, t, thumbnailSizeOf(item));
  const DsImagePtr thumbnail = item->thumbnail();
  if (const QImage image = dsImageToQImage(thumbnail); !image.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(toWidget(picture), image);
  }
  if (std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
    QPen pen(palette().color(QPalette::Light), 0.5);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // The end points are flipped by hand because toWidget takes rectangles and rounds to whole
    // pixels, which these thin lines should not be.
    const double h = model_.frame().height;
    for (const auto& [from, to] : geo::stackEdgeLines(picture))
      painter.drawLine(QPointF(from.x, h - from.y), QPointF(to.x, h - to.y));
  }
  if (item->hasAnno()) painter.drawImage(toWidget(geo::annotationFrame(f, picture)), dsNamedImage("annotation.png"));
  if (!item->audioFile().empty()) painter.drawImage(toWidget(geo::audioFrame(f, picture)), dsNamedImage("audio.png"));
  if (index == hoveredCell_) drawCellButtons(painter, index);
  painter.restore();
}

void DsThumbnailView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect dirty = event->rect();
  painter.fillRect(dirty, QColor(79, 79, 79));
  // QRect's bottom() is the last row inside, one less than y + height, hence the extra 1. A dirty
  // area at y 100 with height 50 has bottom 149; in a grid 1000 high that gives 1000 - 149 - 1 =
  // 850, its lower edge in the model.
  const DsRect dirtyModel{static_cast<double>(dirty.x()), model_.frame().height - dirty.bottom() - 1.0,
                          static_cast<double>(dirty.width()), static_cast<double>(dirty.height())};
  const auto [first, last] = model_.cellRangeInRect(dirtyModel);
  // The range can hold cells that do not touch the dirty area, so each one is tested before the
  // costlier drawing.
  for (int i = first; i <= last; ++i)
    if (DsRectsIntersect(model_.cellFrame(i), dirtyModel)) drawCell(painter, i);
  const DsRect band = model_.selectionRect();
  if (band.width > 0 && band.height > 0) {
    // Half a pixel moves the 1-wide outline onto pixel centres, where it stays sharp.
    const QRectF r = QRectF(toWidget(band)).translated(0.5, 0.5);
    painter.fillRect(r, QColor::fromRgbF(0.5, 0.5, 0.5, 0.3));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
  }
  drawDragLine(painter);
}

// Marks where a drop would land: atPostion 1 draws a line at the cell's left edge, 3 one at its
// right edge, and 2 outlines the whole cell. Nothing is drawn for an index outside the grid, which
// can be left from a longer list.
void DsThumbnailView::drawDragLine(QPainter& painter) const {
  const DragLinePostion& target = model_.dragPos();
  if (target.atItemIndex < 0 || target.atItemIndex >= model_.cellCount()) return;
  const QRectF f(cellRect(target.atItemIndex));
  QPen pen(Qt::white, 2);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.save();
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  if (target.atPostion == 1) painter.drawLine(f.bottomLeft(), f.topLeft());
  if (target.atPostion == 3) painter.drawLine(f.bottomRight(), f.topRight());
  if (target.atPostion == 2) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawRoundedRect(f, 6, 6);
  }
  painter.restore();
}

// Shared by single and double presses. Focus and the controller's notice come first, for whichever
// button was pressed, so the grid is already the active view when the model acts on the press.
void DsThumbnailView::press(QMouseEvent* event, int clicks) {
  setFocus(Qt::MouseFocusReason);
  if (DsTabViewController* c = controller_()) c->contentViewBecameFirstResponder();
  const DsPoint p = toModel(event->position());
  if (event->button() == Qt::RightButton) {
    model_.rightMouseDown(p);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // A hover button swallows a single press, so the cell beneath is not selected or dragged by it.
  // The second press of a double click skips this test and goes to the model.
  if (clicks == 1 && pressCellButton(p)) return;
  const Qt::KeyboardModifiers m = event->modifiers();
  // The flags are passed by position: Shift, Control, Meta. On macOS Qt reports the Command key as
  // Control and the Control key as Meta.
  model_.mouseDown(p, {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::MetaModifier)},
                   clicks);
}

void DsThumbnailView::mousePressEvent(QMouseEvent* event) { press(event, 1); }
void DsThumbnailView::mouseDoubleClickEvent(QMouseEvent* event) { press(event, 2); }

void DsThumbnailView::mouseMoveEvent(QMouseEvent* event) {
  // Mouse tracking also delivers moves without a button; they only update the hover. With the left
  // button down, the model decides when a move has become a drag.
  if (event->buttons() == Qt::NoButton) {
    hoverCell(model_.cellIndexWithPoint(toModel(event->position())));
    return;
  }
  if (event->buttons().testFlag(Qt::LeftButton) && model_.mouseDragged(toModel(event->position()))) startDrag();
}

void DsThumbnailView::leaveEvent(QEvent* event) {
  hoverCell(-1);
  QWidget::leaveEvent(event);
}

// ---- drag and drop ----

QPixmap DsThumbnailView::dragImage(int count) const {
  // 140 x 160 at every cell size: the pressed cell's picture at half strength
  // with the number of dragged cells in a blue badge at its corner.
  const DsSize base = Ds_THUMBNAIL_CELL_BASE_SIZE;
  QPixmap pixmap(static_cast<int>(base.width), static_cast<int>(base.height));
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QRectF picture;
  if (model_.mouseItem() >= 0) {
    const QImage image = dsImageToQImage(model_.items()[model_.mouseItem()]->thumbnail());
    if (!image.isNull()) {
      const DsSize s = scaledSizeToFitSize({static_cast<double>(image.width()), static_cast<double>(image.height())},
                                           {base.width - 6, base.height - 6});
      // Centres the picture across and puts it 3 above the bottom edge. A scaled size of 134 x 100
      // on the 140 x 160 pixmap starts at x 70 - 67 = 3 and y 160 - 3 - 100 = 57.
      picture = QRectF(std::trunc(base.width / 2 - s.width / 2), std::trunc(base.height - 3 - s.height),
                       std::trunc(s.width), std::trunc(s.height));
      painter.setOpacity(0.5);
      painter.drawImage(picture, image);
      painter.setOpacity(1);
    }
  }
  // Without a pressed cell or a readable picture, the badge still needs a corner to sit in, so the
  // whole area less a margin of 3 stands in.
  if (picture.isEmpty()) picture = QRectF(3, 3, base.width - 6, base.height - 6);
  const QString text = QString::number(count);
  painter.setFont(titleFont_);
  const QFontMetricsF fm(titleFont_);
  const QSizeF t(fm.horizontalAdvance(text), fm.height());
  const QRectF badge(picture.right() - t.width(), picture.bottom() - t.height(), t.width(), t.height());
  QPainterPath path;
  path.addRoundedRect(badge, 6, 6);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillPath(path, Qt::blue);
  painter.setPen(Qt::white);
  painter.drawText(badge, Qt::AlignCenter, text);
  return pixmap;
}

void DsThumbnailView::startDrag() {
  std::vector<DsSourceItemPtr> selected;
  QList<QUrl> urls;
  for (int i : model_.selectedCells()) {
    const DsSourceItemPtr& item = model_.items()[i];
    selected.push_back(item);
    // A stack hands out its members' files, in member order.
    if (const auto* stack = dynamic_cast<const DsStackSoureItem*>(item.get())) {
      for (const auto& member : stack->items())
        if (member) urls.append(QUrl::fromLocalFile(QString::fromStdString(member->path())));
    } else {
      urls.append(QUrl::fromLocalFile(QString::fromStdString(item->path())));
    }
  }
  // Leaves before any drag objects are made, as there would be nothing to carry.
  if (selected.empty()) return;
  auto* mime = new QMimeData;
  mime->setUrls(urls);
  QByteArray indexes;
  if (DsTabViewController* c = controller_())
    for (std::size_t index : c->ItemIndexs(selected)) indexes += QByteArray::number(static_cast<qulonglong>(index)) + '\n';
  // Other views recognise the drag by this type and read one decimal index per line: items 2 and 5
  // give "2", newline, "5", newline. The type is set even when there is no controller and the list
  // is empty.
  mime->setData("application/x-DsThumbnailViewDrag", indexes);
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  const QPixmap image = dragImage(static_cast<int>(selected.size()));
  drag->setPixmap(image);
  drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
  // Whatever the target does with the files (the desktop's trash included),
  // the grid removes none itself: the folder watch shows what changed.
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  // exec returns only when the drag is over, so a drop on this grid has already used the target. A
  // drag that ended elsewhere must leave no mark behind.
  model_.clearDragTarget();
}

DsDropInfo DsThumbnailView::dropInfo(const QDropEvent* event) const {
  DsDropInfo info;
  info.fromThisView = event->source() == this;
  // Only local files are taken; any other address is not a document.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) info.paths.push_back(url.toLocalFile().toStdString());
  // The grid's own drags carry file URLs for other targets, so the loop has collected them here as
  // well; dropEvent takes the items from the selection instead.
  if (info.fromThisView) info.paths.clear();  // own cells carry their items, not paths
  // Only what the source permits enters the mask, so validation can tell a copy-only source from
  // one that allows moving.
  info.sourceMask = (event->possibleActions().testFlag(Qt::CopyAction) ? DsDragOperationCopy : 0) |
                    (event->possibleActions().testFlag(Qt::MoveAction) ? DsDragOperationMove : 0);
  return info;
}

int DsThumbnailView::validateDrop(const QDropEvent* event) const {
  const DsTabViewController* c = controller_();
  if (!c) return DsDragOperationNone;
  return DsValidateDrop(dropInfo(event), c->folderPath());
}

void DsThumbnailView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void DsThumbnailView::dragMoveEvent(QDragMoveEvent* event) {
  const int operation = validateDrop(event);
  if (operation == DsDragOperationNone) {
    event->ignore();
    return;
  }
  // Sets the target in the model that drawDragLine shows and dropEvent later reads through
  // dragPos.
  model_.getDragRectForDragItem(toModel(event->position()));
  event->setDropAction(operation == DsDragOperationCopy ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
}

void DsThumbnailView::dragLeaveEvent(QDragLeaveEvent*) { model_.clearDragTarget(); }

void DsThumbnailView::dropEvent(QDropEvent* event) {
  const int operation = validateDrop(event);
  const DsDropInfo info = dropInfo(event);
  // Must read dragPos before the next line clears it, or the drop would lose its place.
  const DsDropAction action = DsDropActionFor(info, operation, model_.dragPos());
  model_.clearDragTarget();
  if (action.kind == DsDropAction::Nothing) {
    event->ignore();
    return;
  }
  event->setDropAction(operation == DsDragOperationCopy ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
  if (action.kind == DsDropAction::RefusedNotWritable) {
    DsAlert::run({"", "FileHaveNoWritePermissionMsg", {"OKButton"}});
    update();
    return;
  }
  std::vector<DsSourceItemPtr> items;
  // Own drags are described by the current selection; drags from elsewhere leave the items empty
  // and bring only paths.
  if (info.fromThisView)
    for (int i : model_.selectedCells()) items.push_back(model_.items()[i]);
  if (dropPerformer_) dropPerformer_(action, items, info.paths);
}

void DsThumbnailView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) model_.mouseUp();
}

bool DsThumbnailView::isFirstResponder() const { return suite::ui::hasCommandFocus(this); }

void DsThumbnailView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (DsTabViewController* c = controller_()) c->contentViewBecameFirstResponder();
}

void DsThumbnailView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Right: model_.moveRight(); break;
    case Qt::Key_Left: model_.moveLeft(); break;
    case Qt::Key_Up: model_.moveUp(); break;
    case Qt::Key_Down: model_.moveDown(); break;
    // Other keys go to QWidget, which ignores them so that they reach the parent widget.
    default: QWidget::keyPressEvent(event); return;
  }
}

bool DsThumbnailView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int index = model_.cellIndexWithPoint(toModel(help->pos()));
    // The cell's rectangle makes Qt hide the tip once the pointer leaves that cell. Between cells
    // an open tip is closed.
    if (index >= 0)
      QToolTip::showText(help->globalPos(), QString::fromStdString(model_.items()[index]->path()), this,
                         cellRect(index));
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

// Looks the slider up in the current window each time, so a grid in a window without one does
// nothing. Neither setter runs the slider's action, so the report does not come back as a new
// scale.
void DsThumbnailView::updateScaleSlideMaxValue(double value) {
  if (DsThumbnailSlider* slider = DsThumbnailSlider::find(this)) slider->setDoubleMaximum(value);
}

void DsThumbnailView::updateScaleSlideValue(double value) {
  if (DsThumbnailSlider* slider = DsThumbnailSlider::find(this)) slider->setDoubleValue(value);
}
