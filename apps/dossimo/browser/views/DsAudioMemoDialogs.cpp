/*
 * Builds the modal play and record windows of the audio memo and hands them to the controller as
 * its runner. Clicks and slider moves call the controller, and a refresh then copies its public
 * fields back into the widgets, so the windows decide nothing themselves. A timer drives the
 * controller's pollers and the same refresh while a window is open. Closing also goes through the
 * controller: it clears dialogOpen, and the next refresh ends the dialog.
 */
#include "apps/dossimo/browser/views/DsAudioMemoDialogs.h"

#include "apps/dossimo/browser/DsAudioMemoController.h"
#include "apps/dossimo/browser/views/DsViewResources.h"
#include "platform/ui/QtPanels.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <utility>

// The tag is handed back to the delegate with each mouse report, which lets one delegate serve
// several sliders.
DsAudioSlider::DsAudioSlider(int tag, QWidget* parent) : QSlider(Qt::Horizontal, parent), tag_(tag) {
  setRange(0, static_cast<int>(DsAudioMemoController::kSliderMax));
}

// The delegate hears of the press before QSlider handles it, because that handling may already
// move the value and emit valueChanged. A press on a disabled slider leaves tracking_ off, so its
// release is not reported either.
void DsAudioSlider::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled()) return;
  tracking_ = true;
  if (delegate_) delegate_->actionToMouseDownSlider(tag_);
  QSlider::mousePressEvent(event);
}

// QSlider goes first here, so the value is final when the delegate is told. The exchange clears
// the flag while reading it, which gives one report up for each report down.
void DsAudioSlider::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  if (!std::exchange(tracking_, false)) return;
  if (delegate_) delegate_->actionToMouseUpSlider(tag_);
}

namespace {

QPushButton* button(const char* name, const char* titleKey, QWidget* parent, QHBoxLayout* row) {
  auto* b = new QPushButton(dsLocalized(titleKey), parent);
  b->setObjectName(name);
  row->addWidget(b);
  return b;
}

// Shows the controller's position without sending it back: unblocked, valueChanged would reach the
// controller as a drag by the user. While the user holds the handle it is left alone. Positions
// are rounded, so 12.6 shows as 13 and not 12.
void setSlider(QSlider* slider, double value) {
  const QSignalBlocker quiet(slider);
  if (!slider->isSliderDown()) slider->setValue(static_cast<int>(std::lround(value)));
}

// Both dialogs: the controller decides, the widgets show its state after
// every action and every 0.2 s turn of the pollers; the dialog ends when
// the controller closes it.
void runDialog(DsAudioMemoController& c, DsAudioMemoController::Dialog which, QWidget* parent) {
  const bool play = which == DsAudioMemoController::Dialog::play;
  QDialog dialog(parent);
  dialog.setObjectName(play ? "playAudioDlg" : "recordAudioDlg");
  dialog.setWindowTitle(dsLocalized(play ? "PlaySound" : "RecordSound"));
  auto* column = new QVBoxLayout(&dialog);
  auto* length = new QLabel(&dialog);
  length->setObjectName(play ? "audioLengthField" : "soundRecordLengthField");
  auto* slider = new DsAudioSlider(play ? DsAudioMemoController::playAudioSlider : DsAudioMemoController::recordSlider,
                                   &dialog);
  slider->setObjectName(play ? "playAudioSlider" : "recordSlider");
  slider->setDelegate(&c);
  column->addWidget(slider);
  column->addWidget(length);
  auto* row = new QHBoxLayout;
  column->addLayout(row);

  // Empty for now and assigned once the buttons exist. The click handlers therefore capture it by
  // reference; a copy taken here would stay empty, and calling it would throw.
  std::function<void()> refresh;
  const auto act = [&refresh](QPushButton* b, std::function<void()> action) {
    QObject::connect(b, &QPushButton::clicked, b, [action, &refresh] {
      action();
      refresh();
    });
  };
  if (play) {
    auto* playBt = button("playAudioBt", "Play", &dialog, row);
    auto* pauseBt = button("pauseAudioBt", "Pause", &dialog, row);
    auto* stopBt = button("stopAudioBt", "Stop", &dialog, row);
    auto* closeBt = button("closeAudioBt", "Close", &dialog, row);
    act(playBt, [&c] { c.playAudio(); });
    act(pauseBt, [&c] { c.pauseAudio(); });
    act(stopBt, [&c] { c.stopAudio(); });
    act(closeBt, [&c] { c.closeAudio(); });
    QObject::connect(slider, &QSlider::valueChanged, &dialog, [&c](int v) { c.dragSliderAudio(v); });
    refresh = [&, playBt, pauseBt, stopBt] {
      length->setText(QString::fromStdString(c.audioLengthField));
      playBt->setEnabled(c.playAudioBt);
      pauseBt->setEnabled(c.pauseAudioBt);
      stopBt->setEnabled(c.stopAudioBt);
      setSlider(slider, c.playAudioSliderValue);
      // done with Accepted does not emit rejected, so the handler below is not run by a close that
      // came from the controller.
      if (!c.dialogOpen) dialog.done(QDialog::Accepted);
    };
    // Escape and the window's close button end the dialog without a click on Close. The controller
    // is told here, and only if it still counts the dialog as open.
    QObject::connect(&dialog, &QDialog::rejected, &dialog, [&c] {
      if (c.dialogOpen) c.closeAudio();
    });
  } else {
    auto* recordBt = button("recorderRecordBt", "Record", &dialog, row);
    auto* pauseBt = button("pauseRecordBt", "Pause", &dialog, row);
    auto* stopBt = button("stopRecordBt", "Stop", &dialog, row);
    auto* playBt = button("playRecordBt", "Play", &dialog, row);
    auto* okBt = button("OKRecordBt", "OK_BUTTON", &dialog, row);
    auto* cancelBt = button("closeRecordBt", "CANCEL_BUTTON", &dialog, row);
    act(recordBt, [&c] { c.record(); });
    act(pauseBt, [&c] { c.pauseRecord(); });
    act(stopBt, [&c] { c.stopRecord(); });
    act(playBt, [&c] { c.playRecord(); });
    act(okBt, [&c] { c.recordOK(); });
    act(cancelBt, [&c] { c.closeRecord(); });
    QObject::connect(slider, &QSlider::valueChanged, &dialog, [&c](int v) { c.dragSliderRecord(v); });
    // The cancel button is not among those refreshed, so it stays enabled in every state.
    refresh = [&, recordBt, pauseBt, stopBt, playBt, okBt] {
      length->setText(QString::fromStdString(c.soundRecordLengthField));
      recordBt->setEnabled(c.recorderRecordBt);
      pauseBt->setEnabled(c.pauseRecordBt);
      stopBt->setEnabled(c.stopRecordBt);
      playBt->setEnabled(c.playRecordBt);
      okBt->setEnabled(c.OKRecordBt);
      slider->setEnabled(c.recordSliderEnabled);
      setSlider(slider, c.recordSliderValue);
      if (!c.dialogOpen) dialog.done(QDialog::Accepted);
    };
    // Dismissing the window counts as Cancel: it ends in closeRecord and not in recordOK.
    QObject::connect(&dialog, &QDialog::rejected, &dialog, [&c] {
      if (c.dialogOpen) c.closeRecord();
    });
  }
  // The pollers: main-thread turns every 0.2 s, each doing nothing while its flag is off.
  QTimer poller;
  poller.setInterval(200);
  QObject::connect(&poller, &QTimer::timeout, &dialog, [&c, &refresh, play] {
    if (play) {
      c.playPollerTick();
    } else {
      // Recording and playing back what was recorded are polled separately, so this window needs
      // both ticks.
      c.recordPollerTick();
      c.recordPlayPollerTick();
    }
    refresh();
  });
  // Fills the widgets before the window is first seen. If the controller has already closed the
  // dialog, the test of dialogOpen below skips the modal run.
  refresh();
  poller.start();
  if (c.dialogOpen) suite::ui::runModal(dialog);
  poller.stop();
}

}  // namespace

// The runner keeps the bare parent pointer, so the parent has to live until the runner is replaced
// or removed.
void installAudioMemoDialogs(QWidget* parent) {
  DsAudioMemoController::setRunner(
      [parent](DsAudioMemoController& c, DsAudioMemoController::Dialog which) { runDialog(c, which, parent); });
}

void removeAudioMemoDialogs() { DsAudioMemoController::setRunner({}); }
