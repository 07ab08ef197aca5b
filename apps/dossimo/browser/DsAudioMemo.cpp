/*
 * Formats memo lengths, picks new memo paths and streams 16-bit samples into a WAVE file. The
 * writer puts down a header with zero lengths first, appends samples while counting their bytes,
 * and rewrites the header once the count is final.
 */
#include "apps/dossimo/browser/DsAudioMemo.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"

#include <array>
#include <cmath>
#include <limits>

std::string convertSecondsToMinuteString(double seconds) {
  // Rounding comes before the split into minutes, so 59.7 gives "1:00" and not "0:60". llround has
  // no defined result for NaN or infinity, hence the test ahead of it.
  const long long whole = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds) : 0;
  const std::string s = std::to_string(whole % 60);
  return std::to_string(whole / 60) + ":" + (s.size() < 2 ? "0" + s : s);
}

std::string soundUniqueFile() {
  const std::string folder = DsUtility().DsSoundsPath();
  suite::files::makeFolders(folder);
  return DsUtility().getUniqueName(suite::files::joinPath(folder, "sound.WAV"));
}

namespace {

// Bytes are split by hand, low byte first, so the file does not depend on the machine's byte
// order.
void put16(std::ofstream& o, std::uint16_t v) {
  const std::array<char, 2> b{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  o.write(b.data(), 2);
}

void put32(std::ofstream& o, std::uint32_t v) {
  const std::array<char, 4> b{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                              static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
  o.write(b.data(), 4);
}

constexpr std::uint32_t kHeaderBytes = 44;

}  // namespace

DsWaveWriter::DsWaveWriter(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {
  ok_ = static_cast<bool>(out_);
  if (ok_) writeHeader();
}

// A writer dropped without finish() still gets its lengths filled in.
DsWaveWriter::~DsWaveWriter() {
  if (!finished_) finish();
}

// Runs twice: at opening it reserves the 44 header bytes, and from finish() it overwrites them,
// which is why it seeks to 0.
void DsWaveWriter::writeHeader() {
  out_.seekp(0);
  out_.write("RIFF", 4);
  // Counts what follows the first 8 bytes: one second of sound is 176,400 data bytes, so 176,436
  // is written here.
  put32(out_, 36 + dataBytes_);
  out_.write("WAVEfmt ", 8);
  put32(out_, 16);  // PCM format chunk
  put16(out_, 1);   // PCM
  put16(out_, kChannels);
  put32(out_, kSampleRate);
  put32(out_, kSampleRate * kChannels * kBitsPerSample / 8);
  put16(out_, kChannels * kBitsPerSample / 8);
  put16(out_, kBitsPerSample);
  out_.write("data", 4);
  put32(out_, dataBytes_);
}

void DsWaveWriter::write(std::span<const std::int16_t> samples) {
  if (!ok_ || finished_) return;
  const std::size_t usable = samples.size() - samples.size() % kChannels;
  // The RIFF sizes are 32-bit: a take never grows past them.
  const std::uint64_t room = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes - dataBytes_;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(usable, room / 2));
  for (std::size_t i = 0; i < n; ++i) put16(out_, static_cast<std::uint16_t>(samples[i]));
  dataBytes_ += static_cast<std::uint32_t>(n * 2);
  if (!out_) ok_ = false;
}

bool DsWaveWriter::finish() {
  if (finished_) return ok_;
  finished_ = true;
  // After a failed open or write the lengths are not filled in.
  if (!ok_) return false;
  writeHeader();
  out_.close();
  ok_ = !out_.fail();
  return ok_;
}
