/*
 * Averages a picture down block by block while its rows arrive from the top. The two add methods
 * add each row into one running row of block sums, and after the last picture row of a block row
 * the means go into the output bitmap and the sums start again from zero. Only the reduced picture
 * and one row of sums are held.
 */
#include "platform/imageio/BlockReduction.h"

#include <algorithm>

namespace suite::imageio {

namespace {
constexpr std::size_t kChannels = 4;  // alpha, red, green, blue
constexpr std::uint32_t kOpaque = 0xFFu;
constexpr int kGrey = 1, kRgb = 3;
}  // namespace

BlockReduction::BlockReduction(int width, int height, int factor)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), factor_(std::max(factor, 1)) {
  out_.width = (width_ + factor_ - 1) / factor_;
  out_.height = (height_ + factor_ - 1) / factor_;
  out_.pixels.assign(static_cast<std::size_t>(out_.width) * static_cast<std::size_t>(out_.height), 0u);
  sums_.assign(static_cast<std::size_t>(out_.width) * kChannels, 0u);
  counts_.assign(static_cast<std::size_t>(out_.width), 0u);
}

void BlockReduction::addSamples(std::span<const std::uint8_t> row, int channels) {
  // A refused row does not advance rowsIn_, so the next accepted row takes its place.
  if (complete() || (channels != kGrey && channels != kRgb) ||
      row.size() < static_cast<std::size_t>(width_) * static_cast<std::size_t>(channels))
    return;
  const auto f = static_cast<std::size_t>(factor_), w = static_cast<std::size_t>(width_);
  for (std::size_t bx = 0, x = 0; x < w; ++bx) {
    // The last block may be narrower: width 10 with factor 4 gives blocks of 4, 4 and 2 pixels.
    const std::size_t end = std::min(w, x + f);
    std::uint64_t* s = &sums_[bx * kChannels];
    s[0] += kOpaque * (end - x);
    if (channels == kGrey) {
      std::uint32_t g = 0;
      for (std::size_t i = x; i < end; ++i) g += row[i];
      s[1] += g, s[2] += g, s[3] += g;
    } else {
      for (std::size_t i = x; i < end; ++i) {
        const std::uint8_t* p = &row[i * kRgb];
        s[1] += p[0], s[2] += p[1], s[3] += p[2];
      }
    }
    counts_[bx] += end - x;
    x = end;
  }
  if (++rowsIn_ % factor_ == 0 || complete()) finishRowOfBlocks();
}

void BlockReduction::addPixels(std::span<const std::uint32_t> row) {
  if (complete() || row.size() < static_cast<std::size_t>(width_)) return;
  const auto f = static_cast<std::size_t>(factor_), w = static_cast<std::size_t>(width_);
  for (std::size_t bx = 0, x = 0; x < w; ++bx) {
    const std::size_t end = std::min(w, x + f);
    std::uint64_t* s = &sums_[bx * kChannels];
    for (std::size_t i = x; i < end; ++i) {
      const std::uint32_t p = row[i];
      // Colour is not weighted by alpha, so a transparent pixel's colour counts as much as an
      // opaque one's.
      s[0] += p >> 24, s[1] += (p >> 16) & 0xFFu, s[2] += (p >> 8) & 0xFFu, s[3] += p & 0xFFu;
    }
    counts_[bx] += end - x;
    x = end;
  }
  if (++rowsIn_ % factor_ == 0 || complete()) finishRowOfBlocks();
}

void BlockReduction::finishRowOfBlocks() {
  // rowsIn_ already counts the row just added: with height 10 and factor 4 this runs after rows 4,
  // 8 and 10, giving 0, 1 and 2.
  const int by = (rowsIn_ - 1) / factor_;
  std::uint32_t* target = out_.pixels.data() + static_cast<std::size_t>(by) * static_cast<std::size_t>(out_.width);
  for (std::size_t bx = 0; bx < counts_.size(); ++bx) {
    const std::uint32_t n = counts_[bx];
    if (n == 0) continue;
    const std::uint64_t* s = &sums_[bx * kChannels];
    // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 3. The mean of 8-bit samples
    // never exceeds 255, so no channel spills into its neighbour when packed.
    const auto mean = [&](std::size_t k) { return (s[k] + n / 2) / n; };
    target[bx] = mean(0) << 24 | mean(1) << 16 | mean(2) << 8 | mean(3);
  }
  std::fill(sums_.begin(), sums_.end(), 0u);
  std::fill(counts_.begin(), counts_.end(), 0u);
}

// Moves the bitmap out, so call it once, after the last row.
Bitmap BlockReduction::take() { return std::move(out_); }

}  // namespace suite::imageio
