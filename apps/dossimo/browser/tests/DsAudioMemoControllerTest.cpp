// The memo dialogs on a synthetic sound source and a clock the test turns:
// takes with pauses, the three-minute limit, new takes in new files, and
// what Cancel and OK leave of the memo and its files.
#include "apps/dossimo/browser/DsAudioMemoController.h"

#include "apps/dossimo/browser/DsFileInfoWindowController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsSourceItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

double clockNow = 0;

std::uint32_t le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

// A player on the same clock: it loads RIFF/WAVE files only, its length is
// the data chunk's, and its position runs with the clock while playing.
class ClockPlayer : public DsAudioRender {
 public:
  void setMovieSound(const std::string& path) override {
    total_ = -1;
    playing_ = false;
    base_ = 0;
    if (path.empty()) return;
    const std::string b = suite::test::readAll(path);
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return;
    total_ = le32(b, 40) / (4.0f * 44100);
  }
  bool movieSound() const override { return total_ >= 0; }
  void playAudio() override {
    if (!movieSound() || playing_) return;
    playing_ = true;
    since_ = clockNow;
  }
  void pauseAudio() override {
    base_ = currentMovieSecond();
    playing_ = false;
  }
  void stopAudio() override {
    base_ = 0;
    playing_ = false;
  }
  void goToMoviePos(float s) override {
    base_ = std::clamp(s, 0.0f, totalMovieSecond());
    since_ = clockNow;
  }
  float totalMovieSecond() const override { return std::max(total_, 0.0f); }
  float currentMovieSecond() const override {
    return std::min(totalMovieSecond(), base_ + (playing_ ? static_cast<float>(clockNow - since_) : 0.0f));
  }
  bool continuePlaying() override { return movieSound() && currentMovieSecond() < totalMovieSecond(); }

 private:
  float total_ = -1, base_ = 0;
  double since_ = 0;
  bool playing_ = false;
};

class DsAudioMemoControllerTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    DsEnvironment::defaultDsEnvironment().initDsWorkDir();
    clockNow = 0;
    previousInput_ = DsSoundRecorder::setInputMaker(
        [] { return std::make_unique<DsSyntheticSoundInput>([] { return clockNow; }, 440); });
    previousPlayer_ = DsAudioRender::setMaker([] { return std::make_unique<ClockPlayer>(); });
    // The dialogs stay open for the test to drive.
    previousRunner_ = DsAudioMemoController::setRunner([](DsAudioMemoController&, DsAudioMemoController::Dialog) {});
  }
  void TearDown() override {
    DsSoundRecorder::setInputMaker(previousInput_);
    DsAudioRender::setMaker(previousPlayer_);
    DsAudioMemoController::setRunner(previousRunner_);
    SandboxTest::TearDown();
  }
  // Time passes with the recording poller's 0.2 s turns.
  static void recordFor(DsAudioMemoController& c, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 5 + 0.5); ++i) {
      clockNow += 0.2;
      c.recordPollerTick();
    }
  }
  static double waveSeconds(const std::string& path) {
    const std::string b = suite::test::readAll(path);
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0) return -1;
    EXPECT_EQ(le32(b, 24), 44100u);
    EXPECT_EQ(le32(b, 40), b.size() - 44);
    return (b.size() - 44) / (4.0 * 44100);
  }

 private:
  DsSoundRecorder::InputMaker previousInput_;
  DsAudioRender::Maker previousPlayer_;
  DsAudioMemoController::Runner previousRunner_;
};

// 30 s, pause, 10 s of silence not taken, 30 s more, Stop: one WAV of 60 s;
// Play and OK come on, the length shows; a second Record starts sound_1.WAV.
TEST_F(DsAudioMemoControllerTest, APausedTakeIsOneFileAndANewRecordIsANewFile) {
  DsAudioMemoController c;
  c.showRecordAudio();
  EXPECT_EQ(c.soundRecordLengthField, "3:00");
  EXPECT_TRUE(c.recorderRecordBt);
  EXPECT_FALSE(c.playRecordBt || c.pauseRecordBt || c.stopRecordBt || c.OKRecordBt || c.recordSliderEnabled);
  c.record();
  EXPECT_TRUE(c.pauseRecordBt && c.stopRecordBt);
  EXPECT_FALSE(c.recorderRecordBt || c.playRecordBt || c.OKRecordBt);
  recordFor(c, 30);
  c.pauseRecord();
  EXPECT_TRUE(c.recorderRecordBt);
  EXPECT_EQ(c.soundRecord()->statue(), 2);
  clockNow += 10;
  c.record();
  EXPECT_EQ(c.soundRecord()->statue(), 1);
  recordFor(c, 30);
  c.stopRecord();
  const std::string first = c.soundRecord()->soundFile();
  EXPECT_EQ(suite::files::fileName(first), "sound.WAV");
  EXPECT_NEAR(waveSeconds(first), 60, 0.5);
  EXPECT_EQ(c.soundRecordLengthField, "1:00");
  EXPECT_TRUE(c.playRecordBt && c.OKRecordBt && c.recorderRecordBt);
  EXPECT_FALSE(c.pauseRecordBt || c.stopRecordBt);

  // Playing the take moves the slider; its end brings Record and Play back.
  c.playRecord();
  EXPECT_TRUE(c.recordSliderEnabled);
  clockNow += 30;
  c.recordPlayPollerTick();
  EXPECT_NEAR(c.recordSliderValue, 50, 0.5);
  clockNow += 31;
  c.recordPlayPollerTick();
  EXPECT_FALSE(c.checkBtStatus_ForReordDialog);
  EXPECT_TRUE(c.playRecordBt && c.recorderRecordBt);

  c.record();
  recordFor(c, 2);
  c.stopRecord();
  EXPECT_EQ(suite::files::fileName(c.soundRecord()->soundFile()), "sound_1.WAV");
  EXPECT_FALSE(suite::files::exists(first)) << "the dropped take of this dialog goes";
  c.recordOK();
  EXPECT_EQ(c.audioFile(), c.soundRecord()->soundFile());
  EXPECT_TRUE(c.showPlayAudioBt && c.deleteAudioBt);
  EXPECT_FALSE(c.dialogOpen);
}

// Without Stop the take ends by itself at three minutes with Play and OK on.
TEST_F(DsAudioMemoControllerTest, RecordingStopsByItselfAtThreeMinutes) {
  DsAudioMemoController c;
  c.showRecordAudio();
  c.record();
  recordFor(c, 179.6);
  EXPECT_TRUE(c.checkSliderForSoundReord);
  EXPECT_LT(c.recordSliderValue, 100);
  recordFor(c, 0.4);
  EXPECT_FALSE(c.checkSliderForSoundReord);
  EXPECT_DOUBLE_EQ(c.recordSliderValue, 100);
  EXPECT_EQ(c.soundRecord()->statue(), 0);
  EXPECT_TRUE(c.playRecordBt && c.OKRecordBt);
  EXPECT_FALSE(c.pauseRecordBt || c.stopRecordBt);
  EXPECT_NEAR(waveSeconds(c.soundRecord()->soundFile()), 180, 0.5);
  EXPECT_EQ(c.soundRecordLengthField, "3:00");
}

// What the memo and its files are after each way out of the dialogs, with a
// document whose memo lies in the Sounds folder.
TEST_F(DsAudioMemoControllerTest, CancelAndOkLeaveTheRightMemo) {
  const std::string sounds = DsUtility().DsSoundsPath();
  suite::files::makeFolders(sounds);
  enum Way { recordCancel, recordOkThenPropertiesCancel, recordOkThenPropertiesOk, desktopChosenThenDeleted };
  struct Case {
    const char* what;
    Way way;
    bool oldStays, takeStays;
    const char* memo;  // the item's memo afterwards: "old", "take", ""
  } cases[] = {
      {"record, Cancel", recordCancel, true, false, "old"},
      {"record, OK, properties Cancel", recordOkThenPropertiesCancel, true, false, "old"},
      {"record, OK, properties OK", recordOkThenPropertiesOk, false, true, "take"},
      {"Desktop file chosen and deleted, properties OK", desktopChosenThenDeleted, false, false, ""},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string tag = std::to_string(n++);
    const std::string old = sounds + "/old" + tag + ".WAV";
    std::ofstream(old) << "old";
    auto item = DsSourceItem::make(sandbox.write("docs/page" + tag + ".png", "x"));
    item->setAudioFile(old);
    DsFileInfoWindowController properties;
    properties.recievedItem(item);
    properties.setFileInfoValues();
    DsAudioMemoController c(&properties);
    EXPECT_EQ(c.audioFile(), old);
    EXPECT_TRUE(c.showPlayAudioBt && c.deleteAudioBt);
    std::string take;
    const std::string desktop = sandbox.write("Desktop/memo" + tag + ".WAV", "chosen");
    if (k.way == desktopChosenThenDeleted) {
      c.addAudio(desktop);
      EXPECT_EQ(properties.audioFile(), desktop);
      c.deleteAudio();
      EXPECT_FALSE(c.showPlayAudioBt || c.deleteAudioBt);
      properties.fileInfoOK();
    } else {
      c.showRecordAudio();
      c.record();
      recordFor(c, 1);
      c.stopRecord();
      take = c.soundRecord()->soundFile();
      EXPECT_TRUE(suite::files::exists(take));
      if (k.way == recordCancel) {
        c.closeRecord();
        EXPECT_EQ(c.audioFile(), old);
        EXPECT_TRUE(c.showPlayAudioBt && c.deleteAudioBt);
        properties.fileInfoOK();
      } else {
        c.recordOK();
        EXPECT_EQ(properties.audioFile(), take);
        EXPECT_TRUE(suite::files::exists(old)) << "nothing goes before the properties dialog ends";
        if (k.way == recordOkThenPropertiesOk) properties.fileInfoOK();
        else properties.fileInfoCancel();
      }
    }
    EXPECT_EQ(suite::files::exists(old), k.oldStays);
    if (!take.empty()) {
      EXPECT_EQ(suite::files::exists(take), k.takeStays);
    }
    EXPECT_TRUE(suite::files::exists(desktop)) << "a file chosen elsewhere is never deleted";
    const std::string memo = k.memo == std::string("old") ? old : k.memo == std::string("take") ? take : "";
    EXPECT_EQ(item->audioFile(), memo);
  }
}

// The play dialog: length, the poller, the end of the memo, seeking, and
// the slider's press pausing and its release playing from the new place.
TEST_F(DsAudioMemoControllerTest, ThePlayDialogFollowsThePlayer) {
  const std::string path = sandbox.path("ninety.WAV");
  {
    DsWaveWriter w(path);
    const std::vector<std::int16_t> second(2 * 44100, 0);
    for (int s = 0; s < 90; ++s) w.write(second);
    ASSERT_TRUE(w.finish());
  }
  DsAudioMemoController c;
  c.addAudio(path);
  c.showPlayAudio();
  EXPECT_EQ(c.audioLengthField, "1:30");
  EXPECT_TRUE(c.playAudioBt);
  EXPECT_FALSE(c.pauseAudioBt || c.stopAudioBt);
  c.playAudio();
  clockNow += 45;
  c.playPollerTick();
  EXPECT_NEAR(c.playAudioSliderValue, 50, 0.1);
  EXPECT_TRUE(c.pauseAudioBt && c.stopAudioBt);
  c.actionToMouseDownSlider(DsAudioMemoController::playAudioSlider);
  EXPECT_TRUE(c.playAudioBt);
  c.dragSliderAudio(80);
  clockNow += 100;  // paused: nothing moves
  EXPECT_NEAR(c.audioRender().currentMovieSecond(), 72, 0.01);
  c.actionToMouseUpSlider(DsAudioMemoController::playAudioSlider);
  clockNow += 9;
  c.playPollerTick();
  EXPECT_NEAR(c.audioRender().currentMovieSecond(), 81, 0.01);
  clockNow += 10;
  c.playPollerTick();  // the end: stopped and rewound
  EXPECT_FALSE(c.checkBtStatus_ForAudioDialog);
  EXPECT_TRUE(c.playAudioBt);
  EXPECT_FLOAT_EQ(c.audioRender().currentMovieSecond(), 0);
  c.closeAudio();
  EXPECT_FALSE(c.dialogOpen);

  // Not sound: nothing is chosen; sound the player cannot read: length 0, no playing.
  DsAudioMemoController other;
  other.addAudio(sandbox.write("notes.txt", "words"));
  EXPECT_EQ(other.audioFile(), "");
  other.addAudio(sandbox.write("renamed.wav", "these are words"));
  other.showPlayAudio();
  EXPECT_EQ(other.audioLengthField, "0:00");
  other.playAudio();
  EXPECT_FALSE(other.checkBtStatus_ForAudioDialog);
  EXPECT_TRUE(other.playAudioBt);
}

// Stopping a recorder never started, or twice, does nothing; stopping writes a complete file.
TEST_F(DsAudioMemoControllerTest, StoppingARecorderTwiceChangesNothing) {
  DsSoundRecorder fresh(sandbox.path("never.WAV"));
  fresh.stop();
  fresh.stop();
  EXPECT_EQ(fresh.statue(), 0);
  EXPECT_FALSE(suite::files::exists(sandbox.path("never.WAV")));
  DsSoundRecorder r(sandbox.path("one.WAV"));
  r.start();
  clockNow += 2;
  r.stop();
  r.stop();
  EXPECT_NEAR(waveSeconds(sandbox.path("one.WAV")), 2, 0.01);
}

}  // namespace
