// The paper sizes and resolutions both scanning programs offer, and the size
// filter that keeps only the sizes a scanner's range can take.
#pragma once

#include <array>
#include <cstdint>

namespace scanhost {

// A paper size in thousandths of an inch.
struct PaperSize {
  std::int16_t height;
  std::int16_t width;
};

inline constexpr int kPaperSizeCount = 12;
// The custom size follows the predefined ones in every size menu.
inline constexpr int kCustomSizeIndex = 12;
inline constexpr int kSizeMenuLength = kPaperSizeCount + 1;
// The language defaults: US letter, and A4 elsewhere.
inline constexpr int kLetterSizeIndex = 1;
inline constexpr int kA4SizeIndex = 4;

inline constexpr std::array<PaperSize, kPaperSizeCount> kScanSize{{
    {14000, 8500},
    {11000, 8500},
    {10510, 7240},
    {16526, 11686},
    {11690, 8260},
    {14333, 10120},
    {9850, 6930},
    {8270, 5830},
    {10120, 7170},
    {3000, 5000},
    {5000, 3000},
    {2100, 3600},
}};

// Dots per inch, indexed by the "scanResolution" setting.
inline constexpr std::array<std::int16_t, 8> kResolutions{72, 100, 150, 200, 300, 400, 600, 800};
inline constexpr int kResolutionCount = static_cast<int>(kResolutions.size());

// A setting's resolution index brought into the table (stored files may hold anything).
int clampResolutionIndex(int index);
std::int16_t resolutionAt(int index);

// The settings both programs keep: document types 0..6, colour modes 0..2
// (see ScanSequence.h), brightness and contrast -100..100, threshold 0..255,
// a custom side up to this many thousandths of an inch.
inline constexpr int kDocumentTypeCount = 7;
inline constexpr int kColourModeCount = 3;
inline constexpr int kSliderMin = -100;
inline constexpr int kSliderMax = 100;
inline constexpr int kThresholdMax = 255;
inline constexpr int kMaxCustomSide = 40000;

// A scanner's range in thousandths of an inch.
struct ScanRange {
  float minHeight = 200;
  float minWidth = 200;
  float maxHeight = 40000;
  float maxWidth = 40000;
  bool operator==(const ScanRange&) const = default;
};
// What is assumed when the scanner tells nothing.
inline constexpr ScanRange kDefaultScanRange{};
// A minimum of 0 reported by a scanner is taken as this.
inline constexpr float kSmallestSide = 200;

// Whether a range can be used: every value a finite number, not below 0, and
// each minimum not above its maximum.
bool isUsableRange(const ScanRange& range);

// Size k (0..11) fits when its width and height lie within the range, bounds included.
bool sizeFits(int k, const ScanRange& range);
// Per size index: k when it fits, -1 when not; the custom size (12) always.
std::array<int, kSizeMenuLength> filterSizeMenu(const ScanRange& range);

}  // namespace scanhost
