// The document palette's pane: the strip of cells (one painting widget in a
// horizontal scroll area) with the send-all, settings and send-selected
// buttons. It draws what the palette controller's strip model holds and
// forwards clicks, keys, drags and drops to it.
#pragma once

#include "apps/dossimo/browser/DsPalleteSettingWindowController.h"
#include "apps/dossimo/browser/DsPalleteViewController.h"

#include <QWidget>

#include <functional>
#include <optional>

class DsTabViewController;
class QPushButton;
class QScrollArea;

class DsPalleteMatrixView : public QWidget {
 public:
  DsPalleteMatrixView(DsPalleteViewController& controller, std::function<DsTabViewController*()> content,
                      QWidget* parent = nullptr);
  // Sizes the strip to its cells (`sizeToCells`).
  void sizeToCells();
  // The strip point (y upwards) of a widget point.
  DsPoint toStrip(const QPointF& p) const { return {p.x(), height() - p.y()}; }
  QRectF toWidget(const DsRect& r) const { return {r.x, height() - r.y - r.height, r.width, r.height}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  DsPalleteViewController& controller_;
  std::function<DsTabViewController*()> content_;
  void leaveEvent(QEvent* event) override;
  // The cell under the pointer, whose arrow buttons show.
  std::optional<int> hoverCell_;
  std::optional<DsPoint> pressedAt_;
  bool pressedOnCell_ = false;
};

// The pane: the strip in its scroll area and the three buttons.
class DsPalletePane : public QWidget, public DsPalleteView {
 public:
  DsPalletePane(DsPalleteViewController& controller, std::function<DsTabViewController*()> content,
                QWidget* parent = nullptr);
  ~DsPalletePane() override;
  DsPalleteMatrixView* strip() const { return strip_; }

  // DsPalleteView.
  void setSendButtons(bool sendAll, bool sendSelected) override;
  void setNeedsDisplay() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  DsPalleteViewController& controller_;
  DsPalleteMatrixView* strip_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QPushButton* sendAll_ = nullptr;
  QPushButton* settings_ = nullptr;
  QPushButton* sendSelected_ = nullptr;
  std::function<bool(DsPalleteSettingWindowController&)> previousPresenter_;
};
