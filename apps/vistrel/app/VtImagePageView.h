// The image page on screen: the canvas view inside the "ImagePage" tab (it
// draws what the canvas renders at the scroll view's origin and passes
// resizes and the wheel on), and the floating colour adjust panel with its
// seven sliders, their fields and the reset button.
#pragma once

#include "apps/vistrel/core/VtWindowController.h"

#include <QSlider>
#include <QWidget>

#include <array>
#include <functional>

class QLineEdit;
class VtMainWindow;

class VtImageViewWidget : public QWidget {
 public:
  VtImageViewWidget(VtImagePageController& page, QWidget* parent);
  // The canvas's frame in this widget's coordinates.
  QRect canvasRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  VtPoint canvasPoint(const QPointF& widgetPoint) const;
  VtImagePageController& page_;
  QPointF last_;
  int cursorTool_ = -1;
};

// A slider that tells when the mouse lets go of it, wherever it was pressed.
class VtSlider : public QSlider {
 public:
  using QSlider::QSlider;
  std::function<void()> released;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class VtColorAdjustPanel : public QWidget {
 public:
  static constexpr int kTitleHeight = 19;
  static constexpr int kCornerRadius = 6;
  static constexpr int kCloseSide = 13;
  static constexpr int kCloseInset = 3;

  VtColorAdjustPanel(VtWindowController& controller, QWidget* parent);
  // Sliders and fields show a status (no step, nothing sent to the canvas).
  void setValues(const VtImageProcessStatus& status);
  // They show the window's slider values.
  void follow();
  VtImageProcessStatus values() const;
  // Drags the named slider through the values and lets go (as a hand would).
  bool drag(const std::string& sliderName, const std::vector<double>& values);
  void showWindow();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Row {
    int type;
    const char* slider;
    const char* field;
    const char* label;
    double minimum, maximum;
    VtSlider* widget = nullptr;
    QLineEdit* text = nullptr;
  };
  static int position(const Row& r, double value);
  static double valueAt(const Row& r, int position);
  VtWindowController& controller_;
  std::array<Row, 7> rows_;
};

// Puts the canvas view into the window's "ImagePage" tab when the window
// makes the page, and the colour panel beside the window.
void installVtImagePageView(VtWindowController& controller, VtMainWindow& window);
