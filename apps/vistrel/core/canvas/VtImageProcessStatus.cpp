/*
 * Stores, reads and checks the seven colour values by walking one table that pairs a dictionary
 * key with a member, so the three functions cover the same set.
 */
#include "apps/vistrel/core/canvas/VtImageProcessStatus.h"

#include <cmath>

namespace {
struct Field {
  const char* key;
  float VtImageProcessStatus::*value;
};
// A value missing from this table would be neither stored, read back nor checked for finiteness.
constexpr Field kFields[] = {
    {kVtSaturationKey, &VtImageProcessStatus::saturation}, {kVtBrightnessKey, &VtImageProcessStatus::brightness},
    {kVtContrastKey, &VtImageProcessStatus::contrast},     {kVtNoiseLevelKey, &VtImageProcessStatus::noiseLevel},
    {kVtSharpnessKey, &VtImageProcessStatus::sharpness},   {kVtHueKey, &VtImageProcessStatus::hue},
    {kVtExposureKey, &VtImageProcessStatus::exposure},
};
}  // namespace

suite::plist::Dict VtImageProcessStatus::toDict() const {
  suite::plist::Dict d;
  for (const Field& f : kFields) d.set(f.key, static_cast<double>(this->*f.value));
  return d;
}

VtImageProcessStatus VtImageProcessStatus::fromDict(const suite::plist::Dict& d) {
  VtImageProcessStatus s;
  // The member still holds its default here, so it serves as the fallback handed to the lookup.
  for (const Field& f : kFields) s.*f.value = static_cast<float>(d.real(f.key, s.*f.value));
  // A stored number can itself be infinite or not a number, which the fallback does not catch.
  return s.sanitized();
}

VtImageProcessStatus VtImageProcessStatus::sanitized() const {
  VtImageProcessStatus s = *this;
  const VtImageProcessStatus defaults;
  for (const Field& f : kFields)
    if (!std::isfinite(s.*f.value)) s.*f.value = defaults.*f.value;
  return s;
}
