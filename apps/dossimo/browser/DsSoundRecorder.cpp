#include "apps/dossimo/browser/DsSoundRecorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

DsSyntheticSoundInput::DsSyntheticSoundInput(Clock clock, double toneHz)
    : clock_(std::move(clock)), toneHz_(toneHz) {}

DsSyntheticSoundInput::Clock DsSyntheticSoundInput::steadyClock() {
  return [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
}

void DsSyntheticSoundInput::start(Sink sink) {
  sink_ = std::move(sink);
  running_ = true;
  since_ = clock_();
}

void DsSyntheticSoundInput::pause() {
  deliverDue();
  running_ = false;
}

void DsSyntheticSoundInput::resume() {
  if (running_) return;
  running_ = true;
  since_ = clock_();
}

void DsSyntheticSoundInput::stop() {
  deliverDue();
  running_ = false;
  sink_ = nullptr;
}

void DsSyntheticSoundInput::idle() { deliverDue(); }

void DsSyntheticSoundInput::deliverDue() {
  if (!running_ || !sink_) return;
  const double now = clock_();
  // A clock running backwards writes nothing.
  pendingFrames_ += std::max(0.0, now - since_) * DsWaveWriter::kSampleRate;
  since_ = now;
  std::vector<std::int16_t> block;
  constexpr std::uint64_t kBlock = 4096;
  while (pendingFrames_ >= 1) {
    const auto n = static_cast<std::uint64_t>(std::min<double>(pendingFrames_, kBlock));
    block.assign(n * DsWaveWriter::kChannels, 0);
    if (toneHz_ > 0)
      for (std::uint64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(frame_ + i) / DsWaveWriter::kSampleRate;
        const auto v = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * toneHz_ * t));
        block[2 * i] = block[2 * i + 1] = v;
      }
    sink_(block);
    frame_ += n;
    pendingFrames_ -= static_cast<double>(n);
  }
}

namespace {

std::mutex& inputMakerMutex() {
  static std::mutex m;
  return m;
}
DsSoundRecorder::InputMaker& installedInputMaker() {
  static DsSoundRecorder::InputMaker maker;
  return maker;
}

}  // namespace

DsSoundRecorder::InputMaker DsSoundRecorder::setInputMaker(InputMaker maker) {
  std::lock_guard g(inputMakerMutex());
  return std::exchange(installedInputMaker(), std::move(maker));
}

DsSoundRecorder::DsSoundRecorder(std::string path) : soundFile_(std::move(path)) {}

DsSoundRecorder::~DsSoundRecorder() { stop(); }

void DsSoundRecorder::start() {
  stop();
  statue_ = 1;
  lastSeconds_ = 0;
  // A new take overwrites.
  if (!soundFile_.empty()) std::remove(soundFile_.c_str());
  writer_ = std::make_unique<DsWaveWriter>(soundFile_);
  InputMaker maker;
  {
    std::lock_guard g(inputMakerMutex());
    maker = installedInputMaker();
  }
  input_ = maker ? maker() : nullptr;
  if (!input_) input_ = std::make_unique<DsSyntheticSoundInput>(DsSyntheticSoundInput::steadyClock());
  DsWaveWriter* writer = writer_.get();
  input_->start([writer](std::span<const std::int16_t> samples) { writer->write(samples); });
}

void DsSoundRecorder::pause() {
  if (statue_ != 1) return;
  statue_ = 2;
  input_->pause();
}

void DsSoundRecorder::goOn() {
  if (statue_ != 2) return;
  statue_ = 1;
  input_->resume();
}

void DsSoundRecorder::stop() {
  if (!writer_) return;
  statue_ = 0;
  input_->stop();
  input_.reset();
  lastSeconds_ = writer_->seconds();
  writer_->finish();
  writer_.reset();
}

void DsSoundRecorder::idle() {
  if (statue_ == 1 && input_) input_->idle();
}

void DsSoundRecorder::deleteSoundFile() {
  if (!soundFile_.empty()) std::remove(soundFile_.c_str());
}
