// The PDF page mode on screen: the page view widget that draws the current
// page as poppler renders it with the view's overlays and hands the mouse
// and keys to the page view model, the set-value window, and the notes'
// floating panels.
#pragma once

#include "apps/vistrel/core/pdf/VtPDFPageController.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>
#include <memory>

class QScrollBar;
class QTextEdit;
class VtWindowController;

class VtPDFViewWidget : public QWidget {
 public:
  VtPDFViewWidget(VtPDFPageController& page, QWidget* parent);
  ~VtPDFViewWidget() override;

  // The part of the page the view shows, drawn at the view's scale (kept
  // until the page, its state, the scale or the part changes), and where
  // that part lies in the whole page's drawing.
  const QImage& pageImage();
  QPoint pageImageOffset() const { return imagePart_.topLeft(); }
  int renders() const { return renders_; }
  VtPDFPageController& page() { return page_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The scroll bars over the view's right and bottom edges, shown while the
  // page is larger than the view that way.
  void syncScrollBars();
  VtPDFPageController& page_;
  QScrollBar* horizontal_ = nullptr;
  QScrollBar* vertical_ = nullptr;
  bool syncing_ = false;
  QImage image_;
  std::int64_t imageKey_ = 0;
  std::uint64_t imageRevision_ = 0;
  double imageScale_ = 0;
  QRect imagePart_;
  int renders_ = 0;
  bool pressed_ = false;
};

// A note's floating panel: its text, yellow and read-only, or white and
// editable for the chosen note; a small close button at its top right.
class VtPDFAddTextPanel : public QWidget {
 public:
  static constexpr int kCloseSide = 13;
  VtPDFAddTextPanel(VtAddTextAnnoController& controller, QWidget* owner);
  ~VtPDFAddTextPanel() override;
  void sync();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  VtAddTextAnnoController& controller_;
  QPointer<QWidget> owner_;
  QTextEdit* text_ = nullptr;
  bool syncing_ = false;
};

// The page mode of one window: its controller, its view and its panels.
class VtPDFPage {
 public:
  VtPDFPage(VtWindowController& window, QWidget* tabPage);
  ~VtPDFPage();
  VtPDFPageController& controller() { return controller_; }
  VtPDFViewWidget* widget() const { return widget_; }

 private:
  void syncPanels();
  VtWindowController& window_;
  VtPDFPageController controller_;
  QPointer<VtPDFViewWidget> widget_;
  std::vector<std::unique_ptr<VtPDFAddTextPanel>> panels_;
};
