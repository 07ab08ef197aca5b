// The host-facing entry points: each forwards to its inner function.
#include "libs/feedcore/FKSession.h"

extern "C" {

int16_t FKIntialize() { return FKTWIntialize(); }
void FKTerminate() { FKTWTerminate(); }
int16_t FKSelectOneDevice(FKDeviceRecord* r) { return FKTWSelectOneDevice(r); }
int16_t FKGetCurrentDevice(unsigned char* n) { return FKTWGetCurrentDevice(n); }
int16_t FKGetDeviceName(unsigned char* n) { return FKTWGetDeviceName(n); }
int16_t FKSetCurrentDevice(const unsigned char* n) { return FKTWSetCurrentDevice(n); }
int16_t FKSetDefaultDevice(const unsigned char* n) { return FKTWSetDefaultDevice(n); }
int16_t FKGetDeviceInfoList(FKDeviceRecord** r, int16_t* c) { return FKTWGetDeviceInfoList(r, c); }
int16_t FKGetCurrentDeviceSetting(FKTWAINSetting* s) { return FKTWGetCurrentDeviceSetting(s); }
uint8_t FKCheckIsDSSupportDuplex(const unsigned char* n) { return FKTWCheckIsDSSupportDuplex(n); }
uint8_t FKCheckIsDSSupportADF(const unsigned char* n) { return FKTWCheckIsDSSupportADF(n); }
int16_t FKCheckIsDSSupportCaps(CapSupport* l, uint8_t c, const unsigned char* n) { return FKTWCheckIsDSSupportCaps(l, c, n); }

int16_t FKSetImageMode(int16_t v) {
  // Kept for the saving code even while no session is open.
  scanModeType = v;
  return FKTWSetImageMode(v);
}

int16_t FKSetBrightness(int16_t v) { return FKTWSetBrightness(v); }
int16_t FKSetContrast(int16_t v) { return FKTWSetContrast(v); }
int16_t FKSetThreshold(int16_t v) { return FKTWSetThreshold(v); }
int16_t FKSetBrightnessRange(int32_t min, int32_t max) { return FKTWSetBrightnessRange(min, max); }
int16_t FKSetContrastRange(int32_t min, int32_t max) { return FKTWSetContrastRange(min, max); }
int16_t FKSetThresholdRange(int32_t min, int32_t max) { return FKTWSetThresholdRange(min, max); }
int16_t FKSetXResolution(int32_t v) { return FKTWSetXResolution(v); }
int16_t FKSetYResolution(int32_t v) { return FKTWSetYResolution(v); }
int16_t FKSetMaxMem(int32_t v) { return FKTWSetMaxMem(v); }
int16_t FKSetAcquireArea(int32_t top, int32_t left, int32_t bottom, int32_t right) { return FKTWSetAcquireArea(top, left, bottom, right); }
int16_t FKSetXferCount(int32_t v) { return FKTWSetXferCount(v); }
int16_t FKSetNoneUI(void) { return FKTWSetNoneUI(); }
int16_t FKSetADF(void) { return FKTWSetADF(); }
int16_t FKSetAutoDectect(void) { return FKTWSetAutoDectect(); }
int16_t FKSetMPF(void) { return FKTWSetMPF(); }
int16_t FKSetDuplex(uint8_t v) { return FKTWSetDuplex(v); }
int16_t FKVDSetDuplexMatchDirection(int16_t v) { return FKTWVDSetDuplexMatchDirection(v); }
int16_t FKVDSetEasyUI(int16_t v) { return FKTWVDSetEasyUI(v); }
int16_t FKVDSetORIENTATION(int16_t v) { return FKTWVDSetORIENTATION(v); }
int16_t FKVDSetUnSharp(uint8_t v) { return FKTWVDSetUnSharp(v); }
int16_t FKVDSetDescreen(uint8_t v) { return FKTWVDSetDescreen(v); }
int16_t FKVDSetTXTEnhance(uint8_t v) { return FKTWVDSetTXTEnhance(v); }
int16_t FKSetDescreen(uint8_t v) { return FKTWSetDescreen(v); }
int16_t FKSetAutoCrop(uint8_t v) { return FKTWSetAutoCrop(v); }

}  // extern "C"
