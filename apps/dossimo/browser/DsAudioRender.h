// The memo player the audio dialogs drive: load, play, pause, stop (rewind),
// seek, length and position in seconds. The program installs the player on
// Qt Multimedia; a program without one gets a player that loads nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

// Seconds are 32-bit floats, as the dialogs keep them.
class DsAudioRender {
 public:
  virtual ~DsAudioRender() = default;
  // Unloads the loaded sound (stopping it); with a path, loads the file at
  // its beginning. A file that cannot be played leaves nothing loaded.
  virtual void setMovieSound(const std::string& path) = 0;
  virtual bool movieSound() const = 0;
  virtual void playAudio() = 0;
  virtual void pauseAudio() = 0;
  virtual void stopAudio() = 0;
  virtual void goToMoviePos(float seconds) = 0;
  virtual float totalMovieSecond() const = 0;
  virtual float currentMovieSecond() const = 0;
  // YES while the loaded sound has not reached its end.
  virtual bool continuePlaying() = 0;

  // The program's player (Qt Multimedia); without one a player that loads nothing.
  using Maker = std::function<std::unique_ptr<DsAudioRender>()>;
  static Maker setMaker(Maker maker);
  static std::unique_ptr<DsAudioRender> make();
};
