/*
 * Keeps the buttons, sliders and length texts of a play and a record dialog, and drives one player
 * and one recorder to match. Both dialogs start through runDialog; the button handlers then set
 * the flags without which the poller ticks return at once. The current memo path is held in
 * audioFile_ and passed on to the owner when there is one. As the dialogs share the player, a new
 * take unloads it and a finished take is loaded into it.
 */
#include "apps/dossimo/browser/DsAudioMemoController.h"

#include "apps/dossimo/browser/DsFileInfoWindowController.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex& runnerMutex() {
  static std::mutex m;
  return m;
}
DsAudioMemoController::Runner& installedRunner() {
  static DsAudioMemoController::Runner runner;
  return runner;
}

// One step of the recording progress: 1/9 every 0.2 s, 100 after three minutes.
constexpr float kRecordStep = 1.0f / 9.0f;

// Maps the playing position to the slider's range: 45 s into a 180 s sound gives 25. A zero length
// gives 0, which avoids dividing by it.
double sliderFor(const DsAudioRender& render) {
  const float total = render.totalMovieSecond();
  return total > 0 ? std::clamp(render.currentMovieSecond() / total * DsAudioMemoController::kSliderMax, 0.0,
                                DsAudioMemoController::kSliderMax)
                   : 0.0;
}

}  // namespace

DsAudioMemoController::DsAudioMemoController(DsFileInfoWindowController* owner)
    : owner_(owner), audioRender_(DsAudioRender::make()) {
  if (owner_) audioFile_ = owner_->audioFile();
  updatePlayDialogBt(!audioFile_.empty());
}

// Ends playback and any running take; the files named in dialogTakes_ are not removed here.
DsAudioMemoController::~DsAudioMemoController() {
  audioRender_->setMovieSound({});
  if (soundRecord_) soundRecord_->stop();
}

DsAudioMemoController::Runner DsAudioMemoController::setRunner(Runner runner) {
  std::lock_guard g(runnerMutex());
  return std::exchange(installedRunner(), std::move(runner));
}

// The comparison is case-sensitive, so "memo.Wav" is refused, and just the text after the last dot
// counts.
bool DsAudioMemoController::isSoundFileName(const std::string& path) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = path.substr(dot + 1);
  return ext == "wav" || ext == "WAV" || ext == "mp3" || ext == "MP3";
}

void DsAudioMemoController::setAudioFile(const std::string& path) {
  audioFile_ = path;
  pushMemo();
}

// An empty path is how "no memo" is stored, so it reaches the owner as a deletion.
void DsAudioMemoController::pushMemo() {
  if (!owner_) return;
  if (audioFile_.empty()) owner_->deleteAudio();
  else owner_->chooseAudioFile(audioFile_);
}

void DsAudioMemoController::addAudio(const std::string& chosen) {
  // A cancelled panel or another extension leaves the present memo and the player as they were.
  if (chosen.empty() || !isSoundFileName(chosen)) return;
  // The old memo is only let go here; the properties dialog's OK disposes of it.
  audioFile_ = chosen;
  pushMemo();
  audioRender_->setMovieSound(audioFile_);
  updatePlayDialogBt(true);
}

void DsAudioMemoController::deleteAudio() {
  audioRender_->setMovieSound({});
  audioFile_.clear();
  pushMemo();
  updatePlayDialogBt(false);
}

// ---- the play dialog ----

void DsAudioMemoController::showPlayAudio() {
  // The constructor and closeRecord leave the player empty, so the memo may need loading here,
  // before its length is read.
  if (!audioRender_->movieSound()) audioRender_->setMovieSound(audioFile_);
  audioLengthField = convertSecondsToMinuteString(audioRender_->totalMovieSecond());
  playAudioSliderValue = 0;
  playAudioBt = true;
  pauseAudioBt = stopAudioBt = false;
  runDialog(Dialog::play);
}

void DsAudioMemoController::playAudio() {
  if (!audioRender_->movieSound()) return;
  // Arms playPollerTick; pausing, stopping and closing disarm it.
  checkBtStatus_ForAudioDialog = true;
  audioRender_->playAudio();
  playAudioBt = false;
  pauseAudioBt = stopAudioBt = true;
}

void DsAudioMemoController::playPollerTick() {
  if (!checkBtStatus_ForAudioDialog) return;
  if (audioRender_->continuePlaying()) {
    playAudioBt = false;
    pauseAudioBt = stopAudioBt = true;
  } else {
    playAudioBt = true;
    pauseAudioBt = stopAudioBt = false;
    audioRender_->stopAudio();
    checkBtStatus_ForAudioDialog = false;
  }
  // Read after stopAudio has rewound the player, so a sound that reached its end shows the slider
  // back at the start.
  playAudioSliderValue = sliderFor(*audioRender_);
}

void DsAudioMemoController::pauseAudio() {
  // Were the flag left set, the next tick would overwrite the button states set below.
  checkBtStatus_ForAudioDialog = false;
  audioRender_->pauseAudio();
  playAudioBt = true;
  pauseAudioBt = stopAudioBt = false;
}

void DsAudioMemoController::stopAudio() {
  checkBtStatus_ForAudioDialog = false;
  audioRender_->stopAudio();
  playAudioSliderValue = 0;
  playAudioBt = true;
  pauseAudioBt = stopAudioBt = false;
}

void DsAudioMemoController::closeAudio() {
  checkBtStatus_ForAudioDialog = false;
  audioRender_->stopAudio();
  dialogOpen = false;
}

void DsAudioMemoController::dragSliderAudio(double value) {
  playAudioSliderValue = std::clamp(value, 0.0, kSliderMax);
  // The clamped slider value is scaled back to seconds: 25 in a 180 s sound seeks to 45 s.
  audioRender_->goToMoviePos(static_cast<float>(playAudioSliderValue / kSliderMax) * audioRender_->totalMovieSecond());
}

// ---- the record dialog ----

void DsAudioMemoController::showRecordAudio() {
  recordSliderValue = 0;
  soundRecordLengthField = "3:00";
  playRecordBt = pauseRecordBt = stopRecordBt = OKRecordBt = recordSliderEnabled = false;
  recorderRecordBt = true;
  recordStatus = 0;
  // Together with the emptied take list this is what closeRecord needs to restore the state from
  // before the dialog.
  openedWith_ = audioFile_;
  dialogTakes_.clear();
  runDialog(Dialog::record);
}

void DsAudioMemoController::runDialog(Dialog which) {
  Runner runner;
  {
    std::lock_guard g(runnerMutex());
    // The runner is copied under the lock and called after its release. It stays busy for the
    // whole modal dialog, and a setRunner call made meanwhile would otherwise block on the mutex.
    runner = installedRunner();
  }
  dialogOpen = true;
  if (runner) runner(*this, which);
  // Without the program's dialogs the dialog closes as its Cancel would.
  else if (which == Dialog::play) closeAudio();
  else closeRecord();
}

void DsAudioMemoController::record() {
  checkSliderForSoundReord = true;
  recordStatus = 0;
  // In recorder state 2 the same take goes on in its file and the progress is kept; in other
  // states a new file starts from zero.
  if (soundRecord_ && soundRecord_->statue() == 2) {
    soundRecord_->goOn();
  } else {
    // stopRecord empties audioFile_, so a second take in the same dialog skips this and the memo
    // remembered first stays.
    if (!audioFile_.empty()) originalAudioFile_ = audioFile_;
    soundRecordProcesser = 0;
    recordSliderValue = 0;
    // The player may still hold the earlier take, which can be deleted below.
    audioRender_->setMovieSound({});
    const std::string path = soundUniqueFile();
    if (soundRecord_) {
      soundRecord_->stop();
      // An earlier take of this dialog that is not the memo goes now.
      if (soundRecord_->soundFile() != originalAudioFile_ && soundRecord_->soundFile() != openedWith_)
        soundRecord_->deleteSoundFile();
      soundRecord_.reset();
    }
    soundRecord_ = std::make_unique<DsSoundRecorder>(path);
    soundRecord_->start();
    // Listed so that closeRecord can remove it on Cancel.
    dialogTakes_.push_back(path);
    // The properties dialog removes every take it does not keep.
    if (owner_) owner_->takeStarted(path);
  }
  playRecordBt = OKRecordBt = false;
  pauseRecordBt = stopRecordBt = true;
  recorderRecordBt = recordSliderEnabled = false;
}

// Without a recorder the empty path just unloads the player.
void DsAudioMemoController::loadTake() {
  audioRender_->setMovieSound(soundRecord_ ? soundRecord_->soundFile() : std::string());
  soundRecordLengthField = convertSecondsToMinuteString(audioRender_->totalMovieSecond());
}

void DsAudioMemoController::recordPollerTick() {
  if (!checkSliderForSoundReord) return;
  if (soundRecord_) soundRecord_->idle();
  // Progress counts ticks and does not ask the recorder for its time: 450 ticks of 0.2 s, or 90 s,
  // bring the slider to about 50.
  soundRecordProcesser += kRecordStep;
  recordSliderValue = std::min<double>(soundRecordProcesser, kSliderMax);
  if (recordSliderValue < kSliderMax) return;
  // Three minutes: the take ends by itself.
  checkSliderForSoundReord = false;
  if (soundRecord_) soundRecord_->stop();
  loadTake();
  playRecordBt = OKRecordBt = true;
  pauseRecordBt = stopRecordBt = false;
}

// One pause button serves two modes: with recordStatus 1 it halts the player, otherwise the
// recorder, whose take record() can then continue.
void DsAudioMemoController::pauseRecord() {
  if (recordStatus == 1) {
    checkBtStatus_ForReordDialog = false;
    audioRender_->pauseAudio();
    playRecordBt = true;
    pauseRecordBt = stopRecordBt = false;
    return;
  }
  checkSliderForSoundReord = false;
  if (soundRecord_) soundRecord_->pause();
  pauseRecordBt = stopRecordBt = false;
  recorderRecordBt = true;
}

void DsAudioMemoController::stopRecord() {
  if (recordStatus == 1) {
    checkBtStatus_ForReordDialog = false;
    audioRender_->stopAudio();
  } else {
    checkSliderForSoundReord = false;
    if (soundRecord_) soundRecord_->stop();
    // The owner is not told of this; recordOK later hands it the take, or closeRecord gives back
    // the memo from the opening.
    audioFile_.clear();
    loadTake();
  }
  playRecordBt = OKRecordBt = recorderRecordBt = true;
  pauseRecordBt = stopRecordBt = false;
}

void DsAudioMemoController::playRecord() {
  if (!audioRender_->movieSound()) loadTake();
  checkBtStatus_ForReordDialog = true;
  // From here pause, stop and close act on the player; the value stays 1 after playback ends,
  // until record() or a newly opened dialog resets it.
  recordStatus = 1;
  recordSliderEnabled = true;
  audioRender_->playAudio();
  playRecordBt = recorderRecordBt = false;
  pauseRecordBt = stopRecordBt = true;
}

void DsAudioMemoController::recordPlayPollerTick() {
  if (!checkBtStatus_ForReordDialog) return;
  if (!audioRender_->continuePlaying()) {
    checkBtStatus_ForReordDialog = false;
    recorderRecordBt = playRecordBt = true;
    pauseRecordBt = stopRecordBt = false;
    audioRender_->stopAudio();
  } else {
    playRecordBt = recorderRecordBt = false;
    pauseRecordBt = stopRecordBt = true;
  }
  // As in the play dialog, read after the rewind.
  recordSliderValue = sliderFor(*audioRender_);
}

void DsAudioMemoController::recordOK() {
  checkSliderForSoundReord = checkBtStatus_ForReordDialog = false;
  dialogOpen = false;
  // With nothing recorded, OK just closes the dialog and the memo stays.
  if (!soundRecord_) return;
  // The recorder is stopped before its file is handed to the owner and loaded into the player.
  soundRecord_->stop();
  // The take becomes the memo; the replaced memo stays on disk until the
  // properties dialog's OK sends it to the Trash.
  audioFile_ = soundRecord_->soundFile();
  if (owner_) owner_->recordedTake(audioFile_);
  originalAudioFile_.clear();
  audioRender_->setMovieSound(audioFile_);
  updatePlayDialogBt(true);
}

// The record dialog's Cancel: stops whatever runs, removes this dialog's takes and puts back the
// memo it opened with, telling the owner again.
void DsAudioMemoController::closeRecord() {
  if (recordStatus == 1) {
    checkBtStatus_ForReordDialog = false;
    audioRender_->stopAudio();
  } else {
    checkSliderForSoundReord = false;
    if (soundRecord_) soundRecord_->stop();
  }
  // The player is unloaded before the files it may have open are removed.
  audioRender_->setMovieSound({});
  for (const std::string& take : dialogTakes_)
    if (take != openedWith_) std::remove(take.c_str());
  // A recorder whose file is the restored memo is kept. That happens when a take was accepted with
  // OK and the dialog was then reopened and cancelled.
  if (soundRecord_ && soundRecord_->soundFile() != openedWith_) soundRecord_.reset();
  dialogTakes_.clear();
  audioFile_ = openedWith_;
  originalAudioFile_.clear();
  pushMemo();
  updatePlayDialogBt(!audioFile_.empty());
  dialogOpen = false;
}

void DsAudioMemoController::dragSliderRecord(double value) {
  recordSliderValue = std::clamp(value, 0.0, kSliderMax);
  audioRender_->goToMoviePos(static_cast<float>(recordSliderValue / kSliderMax) * audioRender_->totalMovieSecond());
}

// An id other than playAudioSlider counts as the record slider. That slider is enabled by
// playRecord, when recordStatus is already 1, so dragging it pauses the player and not the
// recorder.
void DsAudioMemoController::actionToMouseDownSlider(int slider) {
  if (slider == playAudioSlider) pauseAudio();
  else pauseRecord();
}

void DsAudioMemoController::actionToMouseUpSlider(int slider) {
  if (slider == playAudioSlider) playAudio();
  else playRecord();
}
