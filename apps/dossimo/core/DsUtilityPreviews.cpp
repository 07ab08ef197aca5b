/*
 * Keeps one thumbnail function for the whole process behind a mutex and calls it on request.
 * Installing a function hands back the previous one, so a caller can put it back later.
 */
#include "apps/dossimo/core/DsUtility.h"

#include <mutex>

namespace {

std::mutex& thumbnailerMutex() {
  static std::mutex m;
  return m;
}
DsUtility::QuickLookThumbnailer& installedThumbnailer() {
  static DsUtility::QuickLookThumbnailer thumbnailer;
  return thumbnailer;
}

}  // namespace

DsUtility::QuickLookThumbnailer DsUtility::setQuickLookThumbnailer(QuickLookThumbnailer thumbnailer) {
  std::lock_guard g(thumbnailerMutex());
  QuickLookThumbnailer previous = std::move(installedThumbnailer());
  installedThumbnailer() = std::move(thumbnailer);
  return previous;
}

DsImagePtr DsUtility::createThumbnailForOSX5(std::string_view path, DsSize withSize) const {
  if (path.empty()) return nullptr;
  QuickLookThumbnailer thumbnailer;
  {
    // Only the copy is made under the lock; the call runs after it, so slow thumbnails do not
    // block an install.
    std::lock_guard g(thumbnailerMutex());
    thumbnailer = installedThumbnailer();
  }
  if (!thumbnailer) return nullptr;  // the framework is not loaded
  return thumbnailer(std::string(path), withSize);
}
