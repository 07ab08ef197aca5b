#include "tools/formpages/ProofSet.h"

#include <random>

namespace formpages {

namespace {
constexpr double kMaxTurnDegrees = 2.0;
constexpr double kMinScale = 0.93, kMaxScale = 1.07;
constexpr double kMaxShiftPixels = 40;
constexpr double kSalt = 0.002;
constexpr double kMmPerInch = 25.4;
constexpr double kPhotoNoise = 0.15;
constexpr int kTextLines = 28;
}  // namespace

FormSpec layoutSpec(int layout) {
  FormSpec spec;
  spec.variant = layout;
  spec.rows = 4 + (layout * 5) % 11;       // 4 .. 14 rows
  spec.columns = 2 + (layout * 3) % 5;     // 2 .. 6 columns
  spec.checkBoxes = (layout * 7) % 9;      // 0 .. 8 check boxes
  spec.frames = layout % 3;                // 0 .. 2 frames
  spec.seed = 1;
  return spec;
}

std::vector<ProofPage> proofPages(unsigned seed, int perLayout, int formless, int perUnknown) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> turn(-kMaxTurnDegrees, kMaxTurnDegrees);
  std::uniform_real_distribution<double> scale(kMinScale, kMaxScale);
  std::uniform_real_distribution<double> shift(-kMaxShiftPixels, kMaxShiftPixels);
  auto scanned = [&](FormSpec spec, int k) {
    spec.dpi = k % 2 ? 200 : 300;
    spec.rotationDegrees = turn(random);
    spec.scale = scale(random);
    spec.shiftXmm = shift(random) * kMmPerInch / spec.dpi;
    spec.shiftYmm = shift(random) * kMmPerInch / spec.dpi;
    spec.saltNoise = kSalt;
    spec.brokenRuling = true;
    spec.filledText = true;
    spec.halfTurn = k % 4 == 3;
    spec.seed = random();
    return spec;
  };
  std::vector<ProofPage> pages;
  for (int layout = 0; layout < kTemplateLayouts; ++layout)
    for (int k = 0; k < perLayout; ++k) pages.push_back({scanned(layoutSpec(layout), k), layout, "known"});
  // Pages without a form: running text, blank pages, and dense noise standing in for photographs.
  for (int k = 0; k < formless; ++k) {
    FormSpec spec;
    spec.rows = spec.columns = spec.checkBoxes = spec.frames = 0;
    spec = scanned(spec, k);
    const int kind = k % 3;
    spec.labels = spec.filledText = kind == 0;
    spec.textLines = kind == 0 ? kTextLines : 0;
    spec.saltNoise = kind == 2 ? kPhotoNoise : kind == 1 ? 0 : kSalt;
    pages.push_back({spec, -1, "formless"});
  }
  for (int u = 0; u < kUnknownLayouts; ++u)
    for (int k = 0; k < perUnknown; ++k)
      pages.push_back({scanned(layoutSpec(kTemplateLayouts + u), k), -1, "unknown"});
  return pages;
}

}  // namespace formpages
