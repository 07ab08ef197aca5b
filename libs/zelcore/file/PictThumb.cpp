// Thumbnails of pictures: the whole file opened (so that a picture the own
// reader cannot read comes through the system-image bridge) and reduced to
// the requested width or height; never enlarged.

#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxZel.h"

QX_API int16_t qxGetThumbnailFromPictFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height) {
  QX_ZEL_TAG* opened = nullptr;
  if (int16_t st = qxOpenFile(spec, &opened, nullptr, 0, 0, nullptr)) {
    qxZelRelease(opened);
    return st;
  }
  double scale;
  int32_t tw, th;
  if (opened->height <= opened->width) {
    scale = static_cast<double>(width) / opened->width;
    tw = width;
    th = static_cast<int32_t>(opened->height * scale);
  } else {
    scale = static_cast<double>(height) / opened->height;
    th = height;
    tw = static_cast<int32_t>(opened->width * scale);
  }
  QX_ZEL_TAG* result = opened;
  int16_t status = QX_OK;
  if (static_cast<float>(scale) < 1.0f) {
    QX_ZEL_TAG* thumb = nullptr;
    status = qxZelCreate(&thumb, opened->mode, tw, th, opened->xResolution, opened->yResolution, opened->palette);
    if (status != QX_OK) {
      qxZelRelease(opened);
      return status;
    }
    status = qxLpmRescaleImage(opened, thumb, nullptr, 0, 0, nullptr);
    qxZelRelease(opened);
    result = thumb;
  }
  if (image) *image = result;
  else qxZelRelease(result);
  return status;
}
