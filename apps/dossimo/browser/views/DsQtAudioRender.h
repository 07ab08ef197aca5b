// The memo player and the microphone on Qt Multimedia, installed as the
// program's DsAudioRender and DsSoundRecorder input.
#pragma once

#include "apps/dossimo/browser/DsAudioRender.h"
#include "apps/dossimo/browser/DsSoundRecorder.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

class DsQtAudioRender : public DsAudioRender {
 public:
  DsQtAudioRender();
  ~DsQtAudioRender() override;
  DsQtAudioRender(const DsQtAudioRender&) = delete;
  DsQtAudioRender& operator=(const DsQtAudioRender&) = delete;

  // Loads the file and waits (running events, at most a few seconds) until
  // the player knows it; a file it cannot play leaves nothing loaded.
  void setMovieSound(const std::string& path) override;
  bool movieSound() const override { return loaded_; }
  void playAudio() override;
  void pauseAudio() override;
  void stopAudio() override;
  void goToMoviePos(float seconds) override;
  float totalMovieSecond() const override;
  float currentMovieSecond() const override;
  bool continuePlaying() override;

 private:
  std::unique_ptr<QMediaPlayer> player_;
  std::unique_ptr<QAudioOutput> output_;
  bool loaded_ = false;
};

// The default microphone at 44,100 Hz, 16-bit stereo (QAudioSource); made
// only when the machine has an input device.
std::unique_ptr<DsSoundInput> makeMicrophoneInput();

// Installs the player and the input: the microphone where there is one,
// else silence on the steady clock.
void installAudioDevices();
void removeAudioDevices();
