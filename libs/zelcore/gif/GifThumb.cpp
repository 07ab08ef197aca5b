// GIF thumbnails: the whole file opened and rescaled to the requested width
// (or height, for images higher than wide), enlarging small images.

#include "libs/zelcore/QxGif.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/Owned.h"

#include <memory>

QX_API int16_t qxGetThumbnailFromGIFFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height) {
  QX_ZEL_TAG* opened = nullptr;
  if (int16_t st = qxOpenFile(spec, &opened, nullptr, 0, 0, nullptr)) {
    qxZelRelease(opened);
    return st;
  }
  zel::OwnedImage full(opened);
  int32_t tw, th;
  if (full->height <= full->width) {
    tw = width;
    th = static_cast<int32_t>(static_cast<double>(width) / full->width * full->height);
  } else {
    th = height;
    tw = static_cast<int32_t>(static_cast<double>(height) / full->height * full->width);
  }
  QX_ZEL_TAG* thumb = nullptr;
  if (int16_t st = qxZelCreate(&thumb, full->mode, tw, th, full->xResolution, full->yResolution, full->palette))
    return st;
  const int16_t status = qxLpmRescaleImage(full.get(), thumb, nullptr, 0, 0, nullptr);
  if (image) *image = thumb;
  else qxZelRelease(thumb);
  return status;
}
