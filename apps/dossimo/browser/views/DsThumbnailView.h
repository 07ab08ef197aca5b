// The thumbnail grid on screen: one widget inside a DsScrollView that paints
// only the cells meeting the dirty rectangle (no widget per cell) and hands
// every mouse press, drag, key and resize to the toolkit-free model. The
// model works with y upwards; this view turns rectangles over once.
#pragma once

#include "apps/dossimo/browser/DsContentView.h"
#include "apps/dossimo/browser/DsThumbnailViewModel.h"
#include "apps/dossimo/browser/views/DsPresentView.h"
#include "platform/ui/NotificationCenter.h"

#include <QFont>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class DsTabViewController;
class DsThumbnailView;

// The scroll view around the grid: every scroll re-announces the visible
// range, so the parser makes the thumbnails in view first.
class DsScrollView : public QScrollArea {
 public:
  explicit DsScrollView(QWidget* parent = nullptr);
  // The grid goes first, while this scroll view is still whole.
  ~DsScrollView() override;
  // The last scroll position reported, in the grid's coordinates.
  DsPoint point() const { return point_; }
  void scrollClipView(DsPoint p);
  void setGrid(DsThumbnailView* grid) { grid_ = grid; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  DsThumbnailView* grid_ = nullptr;
  DsPoint point_{-1, -1};
};

// A cell's video began playing (object: its item) / the movie view's delete
// button stopped it. The grid keeps one playing cell.
inline constexpr const char* kDsVideoItemPlayNotification = "Ds_VIDEO_ITEM_PLAY";
inline constexpr const char* kDsVideoItemStopNotification = "Ds_VIDEO_ITEM_STOP";

class DsThumbnailView : public QWidget, public DsContentView, public DsThumbnailViewHost, public DsPresentView {
 public:
  // Attaches itself to the controller `controller` answers; detaches when it goes.
  DsThumbnailView(std::function<DsTabViewController*()> controller, DsScrollView* scrollView);
  ~DsThumbnailView() override;

  DsThumbnailViewModel& model() { return model_; }
  const DsThumbnailViewModel& model() const { return model_; }
  // The cell's rectangle in widget coordinates (y downwards).
  QRect cellRect(int index) const;
  // Where the cell's picture is drawn, in widget coordinates.
  QRect pictureRect(int index) const;
  // Lays the grid out for the scroll view's current size.
  void layoutForViewport();
  void viewportScrolled();

  // Carries out a taken drop: the content area's reorder, stack and insert
  // operations attach here (the dragged items for own cells, else the paths).
  using DropPerformer = std::function<void(const DsDropAction& action, const std::vector<DsSourceItemPtr>& items,
                                           const std::vector<std::string>& paths)>;
  void setDropPerformer(DropPerformer performer) { dropPerformer_ = std::move(performer); }

  // Renaming in place: the editor over the cell's title, cut to the file
  // system's byte limit while typing; ending it checks the name and hands
  // it to the content area.
  void endCellEditView();
  QLineEdit* nameEditor() const { return editor_; }

  // The cell the pointer is over shows its icon buttons; -1 for none.
  int hoveredCell() const { return hoveredCell_; }
  void hoverCell(int index);
  // Runs the hovered cell's button under the point; false when none is there.
  bool pressCellButton(DsPoint point);
  // The notifications' handling: the shown item that began playing stops
  // the one playing before; a stop ends the playing one. Items this grid
  // does not show are ignored.
  void videoItemPlay(const void* item);
  void videoItemStop();
  const DsSourceItemPtr& playingItem() const { return playingItem_; }

  // DsPresentView: a playing cell's movie sits over the cell in this widget.
  QWidget* presentWidget() override { return this; }
  QRect presentRect(const DsRect& rect) const override { return toWidget(rect); }

  // DsContentView.
  void restructViewWithItemList(const std::vector<DsSourceItemPtr>& items) override;
  void updateItemAtIndex(int index) override;
  void setNeedsDisplay() override { update(); }
  void scrollToTop() override { model_.scrollViewToTop(); }
  void scaleBy(double value) override { model_.scaleCell(value); }
  std::pair<int, int> getUpdateRegion(double y) const override { return model_.getUpdateRegion(y); }
  double visibleTop() const override { return model_.visibleRect().y; }
  DsSize cellSize() const override { return model_.cellSize(); }
  bool isFirstResponder() const override;
  DsRect quickLookRect() const override;

  // DsThumbnailViewHost.
  void selectOneItem(const DsSourceItemPtr& item) override;
  void selectNoneItems() override;
  void updateView() override;
  void setVerticalLineScroll(double points) override;
  void scrolledTo(DsPoint point) override;
  void setupUpdateRegion(double y) override;
  void editItemIndex(int index) override;
  // The memo's player for the cell's item (its audio badge double-clicked).
  void showPlayAudioDialogForCell(int index) override;
  void doubleClickToOpen() override;
  void rightMouseDownMenu() override;
  int mouseItemIndex() const override { return model_.mouseItemIndex(); }
  void updateScaleSlideMaxValue(double value) override;
  void updateScaleSlideValue(double value) override;
  bool cellIsOpaqueAt(int index, DsPoint point) const override;
  bool pointInTitle(int index, DsPoint point) const override;
  // The memo badge: 16 points square, 23 in from the cell's left, on the picture's bottom edge.
  bool pointInAudioIcon(int index, DsPoint point) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  DsPoint toModel(QPointF p) const;
  QRect toWidget(const DsRect& r) const;
  DsSize titleSize(int index) const;
  std::string shownTitle(int index) const;
  void drawCell(QPainter& painter, int index) const;
  void press(QMouseEvent* event, int clicks);
  void startDrag();
  QPixmap dragImage(int count) const;
  DsDropInfo dropInfo(const QDropEvent* event) const;
  int validateDrop(const QDropEvent* event) const;
  void drawDragLine(QPainter& painter) const;

  std::function<DsTabViewController*()> controller_;
  DsScrollView* scrollView_;
  DsThumbnailViewModel model_{*this};
  QFont titleFont_;
  bool syncing_ = false;
  DropPerformer dropPerformer_;
  QLineEdit* editor_ = nullptr;
  int hoveredCell_ = -1;
  DsSourceItemPtr playingItem_;
  suite::ui::ObserverRegistration playObserver_, stopObserver_;
  void drawCellButtons(QPainter& painter, int index) const;
  // The playing cell's movie follows the cell after a re-layout.
  void followPlayingCell();
  void textDidChange();
  void textDidEndEditing();
};
