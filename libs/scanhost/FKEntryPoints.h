// The scanner library's entry points a scanning program calls, looked up by
// name in the library it opened. A name the library does not have stays
// empty and its call is skipped, as if it had answered success.
#pragma once

#include "libs/feedcore/FeedCore.h"

namespace scanhost {

// X(name) for each entry point the hosts call.
#define SCANHOST_FK_ENTRY_POINTS(X)                                                                        \
  X(initValue) X(deallocValue) X(FKIntialize) X(FKTerminate) X(FKSelectOneDevice) X(FKGetCurrentDevice)    \
  X(FKGetCurrentDeviceSetting) X(FKCheckIsDSSupportDuplex) X(FKSetNoneUI) X(FKSetAutoDectect) X(FKSetDuplex) \
  X(FKVDSetDuplexMatchDirection) X(FKSetImageMode) X(FKSetBrightness) X(FKSetContrast) X(FKSetThreshold)     \
  X(FKSetXResolution) X(FKSetYResolution) X(FKSetAcquireArea) X(FKSetXferCount) X(FKSetDescreen)             \
  X(FKSetAutoCrop) X(FKGetImageList) X(FKGetDeviceInfoList) X(FKSetDefaultDevice) X(FKTWTerminateSCAN)

struct FKEntryPoints {
#define SCANHOST_FK_FIELD(name) decltype(&::name) name = nullptr;
  SCANHOST_FK_ENTRY_POINTS(SCANHOST_FK_FIELD)
#undef SCANHOST_FK_FIELD
};

// Looks every entry point up in `handle` (dlopen's); an empty handle gives none.
FKEntryPoints lookUpEntryPoints(void* handle);

// Calls an entry point when it is there; `skipped` is the answer otherwise.
template <typename Fn, typename R, typename... Args>
R callOr(Fn* fn, R skipped, Args... args) {
  return fn ? static_cast<R>(fn(args...)) : skipped;
}
template <typename Fn, typename... Args>
void callIf(Fn* fn, Args... args) {
  if (fn) fn(args...);
}

}  // namespace scanhost
