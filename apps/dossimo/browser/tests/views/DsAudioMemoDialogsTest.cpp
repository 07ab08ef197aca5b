// The memo dialogs on screen with the real player: the play dialog's poller
// follows a short memo to its end, and the slider tells its delegate of the
// mouse going down and up only while it is enabled.
#include "apps/dossimo/browser/views/DsAudioMemoDialogs.h"

#include "apps/dossimo/browser/DsAudioMemoController.h"
#include "apps/dossimo/browser/views/DsQtAudioRender.h"
#include "platform/ui/QtPanels.h"
#include "tools/testkit/Sandbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

class DsAudioMemoDialogsTest : public suite::test::SandboxTest {
 protected:
  static void SetUpTestSuite() { ensureQtApplication(); }
  void SetUp() override {
    SandboxTest::SetUp();
    installAudioDevices();
    installAudioMemoDialogs(nullptr);
  }
  void TearDown() override {
    removeAudioMemoDialogs();
    removeAudioDevices();
    SandboxTest::TearDown();
  }
};

TEST_F(DsAudioMemoDialogsTest, ThePlayDialogFollowsAShortMemoToItsEnd) {
  const std::string path = sandbox.path("memo.WAV");
  {
    DsWaveWriter w(path);
    const std::vector<std::int16_t> second(2 * 44100, 0);
    w.write(second);
    ASSERT_TRUE(w.finish());
  }
  DsAudioMemoController c;
  c.addAudio(path);
  struct Seen {
    QString length;
    bool playOffWhilePlaying = false, playOnAtEnd = false, sliderMoved = false;
  } seen;
  suite::ui::DialogScript script([&](QDialog& dialog) {
    auto* play = dialog.findChild<QAbstractButton*>("playAudioBt");
    auto* close = dialog.findChild<QAbstractButton*>("closeAudioBt");
    auto* slider = dialog.findChild<DsAudioSlider*>("playAudioSlider");
    if (!play || !close || !slider) return static_cast<int>(QDialog::Rejected);
    seen.length = dialog.findChild<QLabel*>("audioLengthField")->text();
    play->click();
    seen.playOffWhilePlaying = !play->isEnabled();
    spinUntil([&] { return slider->value() > 0; });
    seen.sliderMoved = slider->value() > 0;
    seen.playOnAtEnd = spinUntil([&] { return play->isEnabled(); });
    close->click();
    return dialog.result();
  });
  c.showPlayAudio();
  EXPECT_EQ(script.dialogsShown(), 1);
  EXPECT_EQ(seen.length, "0:01");
  EXPECT_TRUE(seen.playOffWhilePlaying);
  EXPECT_TRUE(seen.sliderMoved);
  EXPECT_TRUE(seen.playOnAtEnd);
  EXPECT_FALSE(c.dialogOpen);
  EXPECT_FALSE(c.checkBtStatus_ForAudioDialog);
}

class RecordingDelegate : public DsAudioSliderDelegate {
 public:
  std::vector<std::string> calls;
  void actionToMouseDownSlider(int slider) override { calls.push_back("down " + std::to_string(slider)); }
  void actionToMouseUpSlider(int slider) override { calls.push_back("up " + std::to_string(slider)); }
};

TEST_F(DsAudioMemoDialogsTest, TheSliderTellsItsDelegateOnlyWhileEnabled) {
  RecordingDelegate delegate;
  DsAudioSlider slider(DsAudioMemoController::recordSlider, nullptr);
  slider.resize(200, 20);
  slider.setDelegate(&delegate);
  const auto press = [&](QEvent::Type type) {
    QMouseEvent e(type, QPointF(150, 10), slider.mapToGlobal(QPointF(150, 10)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &e);
  };
  slider.setEnabled(false);
  press(QEvent::MouseButtonPress);
  press(QEvent::MouseButtonRelease);
  EXPECT_TRUE(delegate.calls.empty());
  slider.setEnabled(true);
  press(QEvent::MouseButtonPress);
  press(QEvent::MouseButtonRelease);
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"down 1", "up 1"}));
  EXPECT_EQ(slider.maximum(), 100);
}

}  // namespace
