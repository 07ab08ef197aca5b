// A busy bar: a bar that shows work goes on without saying how far it is,
// its chunk moved a step every half second. The toolkit's own busy bar is
// redrawn every frame its style animates, each redraw a trip to the display
// server on the window thread; this one is redrawn once a step, and only
// while it is shown.
#pragma once

#include <QBasicTimer>
#include <QProgressBar>

#include <chrono>

namespace suite::ui {

class BusyBar : public QProgressBar {
 public:
  // How long the chunk stays in one place (the panels' animation delay).
  static constexpr std::chrono::milliseconds kStep{500};
  // The places the chunk takes from one end of the bar to the other.
  static constexpr int kPlaces = 8;
  // The part of the bar's width the chunk covers: a fourth.
  static constexpr int kChunkFraction = 4;

  explicit BusyBar(QWidget* parent = nullptr);

  // The steps taken since the bar was made.
  int steps() const { return steps_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QBasicTimer timer_;
  int steps_ = 0;
};

}  // namespace suite::ui
