// The audio memo's play and record dialogs over DsAudioMemoController, and
// DsAudioSlider, their position slider.
#pragma once

#include <QSlider>

class DsAudioMemoController;
class DsAudioSliderDelegate;

// A slider that tells its delegate when the mouse goes down on it and up
// again, around the usual tracking; a disabled slider ignores the mouse.
class DsAudioSlider : public QSlider {
 public:
  DsAudioSlider(int tag, QWidget* parent);
  void setDelegate(DsAudioSliderDelegate* delegate) { delegate_ = delegate; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  DsAudioSliderDelegate* delegate_ = nullptr;
  int tag_;
  bool tracking_ = false;
};

// Installs the dialogs as the controller's runner, above `parent`.
void installAudioMemoDialogs(QWidget* parent);
void removeAudioMemoDialogs();
