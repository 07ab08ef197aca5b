// The audio memo of a document while its properties dialog is open: the
// play and record dialogs as a toolkit-free model (buttons, slider, length
// text) with the player and recorder behind small interfaces. The views run
// the dialogs modally and call the pollers every 0.2 s while their flags are
// set. Memo files are never deleted here: the properties dialog sends a
// replaced memo to the Trash on OK and removes unkept takes; only a take
// this controller recorded and dropped itself is removed at once.
#pragma once

#include "apps/dossimo/browser/DsAudioRender.h"
#include "apps/dossimo/browser/DsSoundRecorder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DsFileInfoWindowController;

// The slider's mouse: a press pauses, the release plays from the new place.
class DsAudioSliderDelegate {
 public:
  virtual ~DsAudioSliderDelegate() = default;
  virtual void actionToMouseDownSlider(int slider) = 0;
  virtual void actionToMouseUpSlider(int slider) = 0;
};

class DsAudioMemoController : public DsAudioSliderDelegate {
 public:
  static constexpr double kSliderMax = 100;  // Ds_PLAYAUDIO_SLIDER_MAX_VALUE
  enum Slider { playAudioSlider = 0, recordSlider = 1 };
  enum class Dialog { play, record };

  // `owner` (may be null) is the properties dialog whose memo this is.
  explicit DsAudioMemoController(DsFileInfoWindowController* owner = nullptr);
  ~DsAudioMemoController() override;
  DsAudioMemoController(const DsAudioMemoController&) = delete;
  DsAudioMemoController& operator=(const DsAudioMemoController&) = delete;

  // The program's dialogs: run modally until `dialogOpen` turns false,
  // calling the pollers every 0.2 s while their flags are set.
  using Runner = std::function<void(DsAudioMemoController&, Dialog)>;
  static Runner setRunner(Runner runner);

  // ---- the properties dialog's audio group ----
  const std::string& audioFile() const { return audioFile_; }
  void setAudioFile(const std::string& path);
  const std::string& originalAudioFile() const { return originalAudioFile_; }
  // A file chosen in the open panel (wav, WAV, mp3, MP3); empty: cancelled.
  void addAudio(const std::string& chosen);
  void deleteAudio();
  void showPlayAudio();
  void showRecordAudio();
  bool showPlayAudioBt = false, deleteAudioBt = false;
  void updatePlayDialogBt(bool enabled) { showPlayAudioBt = deleteAudioBt = enabled; }
  static bool isSoundFileName(const std::string& path);

  // ---- the play dialog ----
  std::string audioLengthField;
  double playAudioSliderValue = 0;
  bool playAudioBt = true, pauseAudioBt = false, stopAudioBt = false;
  void playAudio();
  void pauseAudio();
  void stopAudio();
  void closeAudio();
  void dragSliderAudio(double value);
  bool checkBtStatus_ForAudioDialog = false;
  void playPollerTick();

  // ---- the record dialog ----
  std::string soundRecordLengthField;
  double recordSliderValue = 0;
  bool recordSliderEnabled = false;
  bool playRecordBt = false, pauseRecordBt = false, stopRecordBt = false, recorderRecordBt = true, OKRecordBt = false;
  void record();
  void pauseRecord();
  void stopRecord();
  void playRecord();
  void recordOK();
  void closeRecord();
  void dragSliderRecord(double value);
  bool checkBtStatus_ForReordDialog = false;
  bool checkSliderForSoundReord = false;
  int recordStatus = 0;  // 0 recording, 1 playing the take
  float soundRecordProcesser = 0;
  void recordPollerTick();
  void recordPlayPollerTick();
  const DsSoundRecorder* soundRecord() const { return soundRecord_.get(); }

  // The dialog being run stays open while true.
  bool dialogOpen = false;

  // DsAudioSliderDelegate.
  void actionToMouseDownSlider(int slider) override;
  void actionToMouseUpSlider(int slider) override;

  DsAudioRender& audioRender() { return *audioRender_; }

 private:
  void loadTake();
  void pushMemo();
  void runDialog(Dialog which);

  DsFileInfoWindowController* owner_;
  std::string originalAudioFile_;
  std::string audioFile_;
  std::string openedWith_;               // the memo when the record dialog opened
  std::vector<std::string> dialogTakes_;  // takes since the record dialog opened
  std::unique_ptr<DsAudioRender> audioRender_;
  std::unique_ptr<DsSoundRecorder> soundRecord_;
};
