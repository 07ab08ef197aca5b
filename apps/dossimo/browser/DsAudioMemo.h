// Audio memos: the time text the memo dialogs show, new memo names in the
// Sounds folder, and the memo file itself, written as RIFF/WAVE PCM
// (44,100 Hz, 16-bit, 2 channels, little-endian) so that every player reads it.
#pragma once

#include <cstdint>
#include <fstream>
#include <span>
#include <string>

// Seconds as "m:ss", rounded to the nearest whole second (0:07, 1:30, 3:00);
// a negative or non-finite value counts as 0.
std::string convertSecondsToMinuteString(double seconds);

// A new memo path: sound.WAV in the Sounds folder, made unique (sound_1.WAV, ...).
std::string soundUniqueFile();

// Writes interleaved 16-bit stereo samples as they come; the header's
// lengths are filled in by finish(). Pausing a take is simply not writing.
class DsWaveWriter {
 public:
  static constexpr std::uint32_t kSampleRate = 44100;
  static constexpr std::uint16_t kChannels = 2;
  static constexpr std::uint16_t kBitsPerSample = 16;

  // Opens (replacing) the file; ok() tells whether it could.
  explicit DsWaveWriter(const std::string& path);
  ~DsWaveWriter();
  DsWaveWriter(const DsWaveWriter&) = delete;
  DsWaveWriter& operator=(const DsWaveWriter&) = delete;

  bool ok() const { return ok_; }
  // Interleaved frames (left, right, left, right, ...); an odd trailing sample is dropped.
  void write(std::span<const std::int16_t> samples);
  std::uint64_t frames() const { return dataBytes_ / (kChannels * kBitsPerSample / 8); }
  double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
  // Fills in the lengths and closes; false when the file could not be completed.
  bool finish();

 private:
  void writeHeader();
  std::ofstream out_;
  std::uint32_t dataBytes_ = 0;
  bool ok_ = false;
  bool finished_ = false;
};
