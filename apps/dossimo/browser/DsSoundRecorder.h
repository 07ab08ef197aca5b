// A memo take: sound from an input written into one RIFF/WAVE file
// (44,100 Hz, 16-bit, stereo), with pause and continue in the same take.
// The input comes from the program (the default microphone on Qt
// Multimedia); without a device, or in tests, a source on a clock stands in,
// so a take without sound is silent and never hangs. Main thread only.
#pragma once

#include "apps/dossimo/browser/DsAudioMemo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

// Where a take's samples come from: interleaved stereo frames at 44,100 Hz,
// handed to the sink as they arrive.
class DsSoundInput {
 public:
  using Sink = std::function<void(std::span<const std::int16_t>)>;
  virtual ~DsSoundInput() = default;
  virtual void start(Sink sink) = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  // Delivers what is still due, then ends.
  virtual void stop() = 0;
  // Processing time: a source that is polled delivers what is due.
  virtual void idle() {}
};

// Sound by the clock: a sine tone (0 Hz: silence) for exactly the time the
// clock runs while recording.
class DsSyntheticSoundInput : public DsSoundInput {
 public:
  using Clock = std::function<double()>;  // seconds
  explicit DsSyntheticSoundInput(Clock clock, double toneHz = 0);
  // The steady clock of the machine.
  static Clock steadyClock();
  void start(Sink sink) override;
  void pause() override;
  void resume() override;
  void stop() override;
  void idle() override;

 private:
  void deliverDue();
  Clock clock_;
  double toneHz_;
  Sink sink_;
  bool running_ = false;
  double since_ = 0;         // clock time of the last delivery
  double pendingFrames_ = 0;  // fraction of a frame carried over
  std::uint64_t frame_ = 0;  // frames delivered, the tone's phase
};

class DsSoundRecorder {
 public:
  using InputMaker = std::function<std::unique_ptr<DsSoundInput>()>;
  // The program's input (an empty maker: silence on the steady clock); answers the previous.
  static InputMaker setInputMaker(InputMaker maker);

  explicit DsSoundRecorder(std::string path);  // initWithFile:
  ~DsSoundRecorder();                          // stops
  DsSoundRecorder(const DsSoundRecorder&) = delete;
  DsSoundRecorder& operator=(const DsSoundRecorder&) = delete;

  const std::string& soundFile() const { return soundFile_; }
  void setSoundFile(std::string path) { soundFile_ = std::move(path); }
  int statue() const { return statue_; }  // 0 stopped, 1 recording, 2 paused

  // A new take: replaces the file and starts recording.
  void start();
  void pause();
  void goOn();
  // Ends the take and completes the file; nothing on a recorder never started or already stopped.
  void stop();
  void idle();
  void deleteSoundFile();
  // Seconds written so far.
  double seconds() const { return writer_ ? writer_->seconds() : lastSeconds_; }

 private:
  std::string soundFile_;
  int statue_ = 0;
  std::unique_ptr<DsSoundInput> input_;
  std::unique_ptr<DsWaveWriter> writer_;
  double lastSeconds_ = 0;
};
