#include "platform/ui/QtBusyBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <QTimerEvent>

#include <algorithm>

namespace suite::ui {

BusyBar::BusyBar(QWidget* parent) : QProgressBar(parent) {
  // Still a bar without a measure for whoever reads the window (a screen
  // reader, a test): only the drawing is the bar's own.
  setRange(0, 0);
  setTextVisible(false);
}

void BusyBar::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionProgressBar bar;
  initStyleOption(&bar);
  // Drawn as a whole bar and a whole chunk: the style starts no animation of
  // its own for either, which would redraw the bar every frame.
  bar.styleObject = nullptr;
  bar.minimum = 0;
  bar.maximum = 1;
  bar.progress = 1;
  bar.textVisible = false;
  painter.drawControl(QStyle::CE_ProgressBarGroove, bar);
  const QRect inside = style()->subElementRect(QStyle::SE_ProgressBarContents, &bar, this);
  const int chunkWidth = std::max(1, inside.width() / kChunkFraction);
  // There and back: place 0 to kPlaces and down again.
  const int phase = steps_ % (2 * kPlaces);
  const int place = phase <= kPlaces ? phase : 2 * kPlaces - phase;
  QStyleOptionProgressBar chunk = bar;
  chunk.rect = QRect(inside.left() + (inside.width() - chunkWidth) * place / kPlaces, inside.top(), chunkWidth,
                     inside.height());
  painter.drawControl(QStyle::CE_ProgressBarContents, chunk);
}

void BusyBar::showEvent(QShowEvent* event) {
  QProgressBar::showEvent(event);
  timer_.start(static_cast<int>(kStep.count()), this);
}

void BusyBar::hideEvent(QHideEvent* event) {
  timer_.stop();
  QProgressBar::hideEvent(event);
}

void BusyBar::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) {
    QProgressBar::timerEvent(event);
    return;
  }
  ++steps_;
  update();
}

}  // namespace suite::ui
