// The navigation bar and the content frame on screen: thin Qt views over the
// toolkit-free strips (they draw the models and hand the mouse to them), the
// bar's grey background, the split view's divider and the tab view.
#pragma once

#include "apps/vistrel/core/nav/VtExtensionNavView.h"
#include "apps/vistrel/core/nav/VtMainNavView.h"

#include <QStackedWidget>
#include <QWidget>

#include <functional>

class QMenu;

// Turns the models' pictures into Qt images (icons from the icon theme).
QImage vtQImage(const VtImage& image, int side);

class VtMainNavViewWidget : public QWidget {
 public:
  VtMainNavViewWidget(VtMainNavView& model, QWidget* parent);
  // The strip's coordinates (y up) in this widget's.
  QRectF toWidget(const DsRect& r) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  VtMainNavView& model_;
};

class VtExtensionNavViewWidget : public QWidget {
 public:
  VtExtensionNavViewWidget(VtExtensionNavView& model, QWidget* parent);
  QRectF toWidget(const DsRect& r) const;
  // The menu the last right click built (for the test hooks).
  std::function<void(const std::vector<VtContextMenuItem>&)> menuShown;
  // Builds and shows the context menu for a click at that point (strip coordinates).
  bool contextMenuAt(double x, double y, const QPoint& global);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  DsPoint toStrip(const QPointF& p) const;
  VtExtensionNavView& model_;
  bool dragging_ = false;
};

// The bar's background: calibrated grey 188/255.
class VtButView : public QWidget {
 public:
  explicit VtButView(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The divider between the navigation bar and the content: 5 wide, the grey
// gradient tiled upwards, black lines along both edges.
class VtSplitViewDivider : public QWidget {
 public:
  explicit VtSplitViewDivider(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The tab view with its three pages; a page widget is made on first selection.
class VtTabViewWidget : public QStackedWidget {
 public:
  explicit VtTabViewWidget(QWidget* parent);
  void selectTabViewItem(const std::string& identifier);
  std::string selectedIdentifier() const;
  // The page widget of that identifier (made empty on first use).
  QWidget* page(const std::string& identifier);
};
