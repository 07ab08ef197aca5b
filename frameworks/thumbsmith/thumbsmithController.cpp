#include "frameworks/thumbsmith/thumbsmithController.h"

#include "frameworks/thumbsmith/QuickLook.h"

#include <cstring>

DsImagePtr thumbsmithController::thumbnailUseQuickLook(const std::string& path, DsSize size) {
  return thumbsmith::imageWithPreviewOfFileAtPathForThumbnail(path, size, true);
}

// The library's two entry points; nothing else leaves it.
extern "C" __attribute__((visibility("default"))) int DsPluginInterfaceVersion() { return kDsPluginInterfaceVersion; }

extern "C" __attribute__((visibility("default"))) DsPluginController* DsPluginCreate(const char* className) {
  if (className && std::strcmp(className, "thumbsmithController") == 0) return new thumbsmithController;
  return nullptr;
}
