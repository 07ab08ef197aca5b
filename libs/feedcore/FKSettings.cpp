// The settings: each stores into the session's acquisition settings and
// talks to no source; a closed session changes nothing.
#include "libs/feedcore/FKSession.h"

namespace {

// Runs the caller's assignment on the shared settings block, or answers 10002 (kFKSessionNotOpen)
// without running it. The setters below pass lambdas that capture their arguments by reference,
// which holds because f runs before store returns.
template <class F>
int16_t store(F f) {
  // The flag and the pointer are separate globals, so both are tested before the dereference
  // below.
  if (!gSessionOpen || !gInputSettingPtr) return 10002;
  f(*gInputSettingPtr);
  return 0;
}

}  // namespace

extern "C" {

int16_t FKTWSetImageMode(int16_t v) {
  return store([&](AcquireSetting& s) { s.imageMode = v; });
}

int16_t FKTWSetBrightness(int16_t v) {
  return store([&](AcquireSetting& s) { s.brightness = v; });
}

int16_t FKTWSetContrast(int16_t v) {
  return store([&](AcquireSetting& s) { s.contrast = v; });
}

int16_t FKTWSetThreshold(int16_t v) {
  return store([&](AcquireSetting& s) { s.threshold = v; });
}

// The bounds are stored as given: neither is compared with the other or with the current
// brightness.
int16_t FKTWSetBrightnessRange(int32_t min, int32_t max) {
  return store([&](AcquireSetting& s) { s.brightnessMin = min; s.brightnessMax = max; });
}

int16_t FKTWSetContrastRange(int32_t min, int32_t max) {
  return store([&](AcquireSetting& s) { s.contrastMin = min; s.contrastMax = max; });
}

int16_t FKTWSetThresholdRange(int32_t min, int32_t max) {
  return store([&](AcquireSetting& s) { s.thresholdMin = min; s.thresholdMax = max; });
}

int16_t FKTWSetXResolution(int32_t v) {
  return store([&](AcquireSetting& s) { s.xResolution = v; });
}

int16_t FKTWSetYResolution(int32_t v) {
  return store([&](AcquireSetting& s) { s.yResolution = v; });
}

int16_t FKTWSetMaxMem(int32_t v) {
  return store([&](AcquireSetting& s) { s.maxMem = v; });
}

// Only top and left are raised to zero; bottom and right go in unchanged, so (-5, 10, 300, 200) is
// stored as (0, 10, 300, 200).
int16_t FKTWSetAcquireArea(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return store([&](AcquireSetting& s) { s.areaTop = top < 0 ? 0 : top; s.areaLeft = left < 0 ? 0 : left; s.areaBottom = bottom; s.areaRight = right; });
}

int16_t FKTWSetXferCount(int32_t v) {
  return store([&](AcquireSetting& s) { s.xferCount = v; });
}

int16_t FKTWSetNoneUI(void) {
  return store([&](AcquireSetting& s) { s.showUI = 0; });
}

int16_t FKTWSetADF(void) {
  return store([&](AcquireSetting& s) { s.feederMode = 1; });
}

// Writes the same field as FKTWSetADF, so the later of the two calls wins.
int16_t FKTWSetAutoDectect(void) {
  return store([&](AcquireSetting& s) { s.feederMode = 2; });
}

int16_t FKTWSetMPF(void) {
  return store([&](AcquireSetting& s) { s.multiPageFeeder = 1; });
}

int16_t FKTWSetDuplex(uint8_t v) {
  return store([&](AcquireSetting& s) { s.duplex = v; });
}

int16_t FKTWVDSetDuplexMatchDirection(int16_t v) {
  return store([&](AcquireSetting& s) { s.duplexMatchDirection = v; });
}

int16_t FKTWVDSetEasyUI(int16_t v) {
  return store([&](AcquireSetting& s) { s.vdEasyUI = v; });
}

int16_t FKTWVDSetORIENTATION(int16_t v) {
  return store([&](AcquireSetting& s) { s.vdOrientation = v; });
}

int16_t FKTWVDSetUnSharp(uint8_t v) {
  return store([&](AcquireSetting& s) { s.vdUnSharp = v; });
}

int16_t FKTWVDSetDescreen(uint8_t v) {
  return store([&](AcquireSetting& s) { s.vdDescreen = v; });
}

int16_t FKTWVDSetTXTEnhance(uint8_t v) {
  return store([&](AcquireSetting& s) { s.vdTextEnhance = v; });
}

// Nonzero makes SaveImage pass each page of scanArray through DescreenBuffer before writing it,
// and keeps FKStreamFor from streaming pages.
int16_t FKTWSetDescreen(uint8_t v) {
  return store([&](AcquireSetting& s) { s.descreen = v; });
}

// Read as bits: RunAlways tests bit 2, so 2 and 3 lead to AutoCropBuffer while 1 leads to
// SaveImage. Any nonzero value also turns off the streaming in FKStreamFor.
int16_t FKTWSetAutoCrop(uint8_t v) {
  return store([&](AcquireSetting& s) { s.autoCrop = v; });
}

}  // extern "C"
