// The floating preview of a page's source picture: a panel beside the main
// window with the picture in a scroll view, a zoom slider, and the picture
// moved by dragging it with the hand.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

class QScrollArea;
class QSlider;

// The picture, drawn at the panel's scale.
class VtOCRPagePreviewImageView : public QWidget {
 public:
  VtOCRPagePreviewImageView(QScrollArea* scrollView, QWidget* parent);
  // The file's first picture; one that cannot be read leaves an empty view of size zero.
  void setPreviewImage(const std::string& path);
  void changeZoomValues(double scale);
  double scale() const { return scale_; }
  QSize preImageSize() const { return image_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QScrollArea* scrollView_;
  QImage image_;
  double scale_ = 1;
  QPoint last_;
};

class VtOCRPagePreviewPanel : public QWidget {
 public:
  // The slider moves in tenths: its position -95 is the value -9.5.
  static constexpr int kSliderSteps = 10;
  static constexpr int kSliderMinimum = -10 * kSliderSteps;
  static constexpr int kSliderMaximum = 10 * kSliderSteps;
  static constexpr int kPanelWidth = 360;
  static constexpr int kPanelHeight = 420;

  explicit VtOCRPagePreviewPanel(QWidget* mainWindow);
  // Shows the picture at scale 1, placed beside the main window, in front
  // without taking the keyboard.
  void showImagePreviewPanel(const std::string& path);
  void closeImagePreviewPanel();
  void setImagePreviewPanelPosition();
  void zoomSliderChanged(double value);
  double zoomSliderValue() const;
  QSlider* zoomSlider() const { return zoomSlider_; }
  VtOCRPagePreviewImageView* preView() const { return preView_; }
  // Told when the panel closes (the page strip's shown flag follows it).
  std::function<void()> windowWillClose;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* mainWindow_;
  QScrollArea* scrollView_ = nullptr;
  QSlider* zoomSlider_ = nullptr;
  VtOCRPagePreviewImageView* preView_ = nullptr;
};
