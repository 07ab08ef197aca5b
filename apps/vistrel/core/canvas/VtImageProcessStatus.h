// The canvas's seven colour values as one status (the unit of colour undo),
// and the whole state of a page's adjustments.
#pragma once

#include "platform/plist/Plist.h"

// Keys of a status dictionary.
inline constexpr const char* kVtSaturationKey = "saturationKey";
inline constexpr const char* kVtBrightnessKey = "brightnessKey";
inline constexpr const char* kVtContrastKey = "contrastKey";
inline constexpr const char* kVtNoiseLevelKey = "noiseLevelKey";
inline constexpr const char* kVtSharpnessKey = "sharpnessKey";
inline constexpr const char* kVtHueKey = "hueKey";
inline constexpr const char* kVtExposureKey = "exposureKey";

struct VtImageProcessStatus {
  float saturation = 1;
  float brightness = 0;
  float contrast = 1;
  float noiseLevel = 0;
  float sharpness = 0;
  float hue = 0;
  float exposure = 0;
  bool operator==(const VtImageProcessStatus&) const = default;

  // The dictionary form; a value missing, of another type or no finite
  // number takes its default.
  suite::plist::Dict toDict() const;
  static VtImageProcessStatus fromDict(const suite::plist::Dict& d);
  // The same status with every value that is no finite number at its default.
  VtImageProcessStatus sanitized() const;
};

// Everything the adjustments of a page hold besides the zoom.
struct VtPageAdjustments {
  VtImageProcessStatus status;
  int invert = 0;
  int removeNoise = 0;
  int hFlip = 0;
  int vFlip = 0;
  int rotation = 0;
  bool operator==(const VtPageAdjustments&) const = default;
};
