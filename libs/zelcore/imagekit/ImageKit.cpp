// The system-image bridge over platform/imageio (the system's image library
// with its format allow-list and resource limits).

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxImageKit.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/imagekit/ExtensionTable.h"
#include "libs/zelcore/util/FilePath.h"
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/Orientation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace io = suite::imageio;

// One code answers an empty path, a picture that cannot be decoded, an unknown extension on saving
// and a failed write, so callers cannot tell these apart.
constexpr int16_t kBridgeFailed = QX_FILE_ERR_UNSUPPORTED;

// Maps a fraction of the work onto the caller's range: start 20, end 80 and fraction 0.3 report
// 38. A null procedure means no reporting.
void report(QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData, double fraction) {
  if (proc) proc(static_cast<int32_t>(start + (end - start) * fraction), start, end, userData);
}

// A missing, non-finite or out-of-range value becomes 96. The range test comes before the cast, so
// the number always fits int32_t; fractions are cut off, 300.9 giving 300.
int32_t dpiOf(const std::optional<double>& dpi) {
  if (!dpi || !std::isfinite(*dpi) || *dpi < 1.0 || *dpi > 1e6) return 96;
  return static_cast<int32_t>(*dpi);
}

// A record from a bitmap: mode 8, or mode 9 with the alpha first and a
// linked mask of 255 - alpha when the image has alpha.
int16_t recordOf(const io::Bitmap& bitmap, bool alpha, int32_t xdpi, int32_t ydpi, QX_ZEL_TAG** out) {
  // Built in a local pointer, so that *out is written only when every row has been stored.
  QX_ZEL_TAG* record = nullptr;
  int16_t status = qxZelCreate(&record, alpha ? QX_MODE_ARGB : QX_MODE_RGB, bitmap.width, bitmap.height, xdpi, ydpi,
                               nullptr);
  if (status != QX_OK) return status;
  if (alpha) {
    status = qxZelCreate(&record->maskLink, QX_MODE_GRAY256, bitmap.width, bitmap.height, xdpi, ydpi, nullptr);
    if (status != QX_OK) {
      // Cleared so that releasing the record does not follow whatever the failed creation left in
      // the link.
      record->maskLink = nullptr;
      qxZelRelease(record);
      return status;
    }
  }
  std::vector<uint8_t> row(size_t(bitmap.width) * 4), mask(size_t(bitmap.width));
  for (int32_t y = 0; y < bitmap.height && status == QX_OK; ++y) {
    const uint32_t* px = bitmap.pixels.data() + size_t(y) * bitmap.width;
    for (int32_t x = 0; x < bitmap.width; ++x) {
      const uint32_t p = px[x];
      const auto a = static_cast<uint8_t>(p >> 24);
      // With alpha, the pixel 0x80102030 becomes the bytes 80 10 20 30 and the mask byte 7F (255 -
      // 128). Without alpha the first byte is FF and the mask row is filled but never stored.
      row[4 * x] = alpha ? a : 0xFF;
      row[4 * x + 1] = static_cast<uint8_t>(p >> 16);
      row[4 * x + 2] = static_cast<uint8_t>(p >> 8);
      row[4 * x + 3] = static_cast<uint8_t>(p);
      mask[x] = static_cast<uint8_t>(255 - a);
    }
    // A failure of either write ends the loop through its condition, and the record is released
    // below.
    status = qxZelPutHorLine(record, 0, bitmap.width - 1, y, row.data());
    if (status == QX_OK && alpha) status = qxZelPutHorLine(record->maskLink, 0, bitmap.width - 1, y, mask.data());
  }
  if (status != QX_OK) {
    qxZelRelease(record);
    return status;
  }
  *out = record;
  return QX_OK;
}

// A record of an upright picture: the stored resolutions follow its sides.
int16_t uprightRecordOf(const io::Bitmap& bitmap, const io::ImageProperties& p, QX_ZEL_TAG** out) {
  // Bitmap sides are already upright while the resolutions are still those of the stored picture.
  // If the orientation swaps sides, a file with 300 dpi across and 200 down yields a record with
  // 200 across and 300 down.
  const bool swapped = io::orientationSwapsSides(p.orientation);
  const int32_t across = dpiOf(swapped ? p.dpiHeight : p.dpiWidth), down = dpiOf(swapped ? p.dpiWidth : p.dpiHeight);
  return recordOf(bitmap, p.hasAlpha, across, down, out);
}

// Every mode's colours as 0xAARRGGBB; alpha from a linked mask of mode 9.
bool bitmapOf(QX_ZEL_TAG* image, io::Bitmap* out) {
  // Checked before the sizes are used to allocate: a null image or a side below 1 returns false
  // and leaves *out as it was.
  if (!image || image->width < 1 || image->height < 1) return false;
  out->width = image->width;
  out->height = image->height;
  out->pixels.assign(size_t(image->width) * image->height, 0);
  QX_ZEL_TAG* mask = image->mode == QX_MODE_ARGB ? image->maskLink : nullptr;
  // A mask of another mode or size cannot be matched pixel by pixel, so it is ignored and the
  // picture is written opaque.
  if (mask && (mask->mode != QX_MODE_GRAY256 || mask->width != image->width || mask->height != image->height))
    mask = nullptr;
  std::vector<uint8_t> rgb(size_t(image->width) * 3), maskRow(size_t(image->width) + 4);
  for (int32_t y = 0; y < image->height; ++y) {
    if (qxZelGet24bitHorLine(image, 0, image->width - 1, y, rgb.data()) != QX_OK) return false;
    if (mask && qxZelGetHorLine(mask, 0, image->width - 1, y, maskRow.data()) != QX_OK) return false;
    uint32_t* px = out->pixels.data() + size_t(y) * image->width;
    for (int32_t x = 0; x < image->width; ++x) {
      // Undoes the inversion made in recordOf: mask 0 is alpha 255 (opaque), mask 255 is alpha 0.
      const uint32_t a = mask ? 255u - maskRow[x] : 255u;
      px[x] = a << 24 | uint32_t{rgb[3 * x]} << 16 | uint32_t{rgb[3 * x + 1]} << 8 | rgb[3 * x + 2];
    }
  }
  return true;
}

}  // namespace

extern "C" {

QX_API int16_t qxImageKitOpen(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                              char* userData) {
  if (!image) return QX_FILE_ERR_NULL_ARG;
  const std::string path = zel::util::specPath(spec);
  if (path.empty()) return kBridgeFailed;
  auto source = io::ImageSource::open(path);
  if (!source) return kBridgeFailed;
  const auto properties = source->properties(0);
  report(proc, start, end, userData, 0.3);
  // Pictures are handed over as they are to be seen: a phone's turned photo
  // upright.
  const auto bitmap = source->uprightImage(0);
  // Both results are tested together before either is dereferenced below.
  if (!properties || !bitmap || bitmap->width < 1 || bitmap->height < 1) return kBridgeFailed;
  report(proc, start, end, userData, 0.6);
  QX_ZEL_TAG* record = nullptr;
  const int16_t status = uprightRecordOf(*bitmap, *properties, &record);
  if (status != QX_OK) return status;
  report(proc, start, end, userData, 0.9);
  // The format comes from the file's name, not its contents. An unknown extension is no failure
  // here, hence the silent lookup.
  record->sourceFormat = zel::imagekit::formatOfName(path, false);
  *image = record;
  return QX_OK;
}

QX_API int16_t qxImageKitThumb(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height) {
  if (!image) return QX_FILE_ERR_NULL_ARG;
  const std::string path = zel::util::specPath(spec);
  if (path.empty()) return kBridgeFailed;
  auto source = io::ImageSource::open(path);
  if (!source) return kBridgeFailed;
  const auto properties = source->properties(0);
  // The thumbnail call takes a single bound, so the larger request is used: 120 by 80 asks for
  // 120, and zero or negative sizes ask for 1.
  const int side = std::max(1, std::max(width, height));
  const auto bitmap = source->thumbnail(0, side);
  if (!properties || !bitmap || bitmap->width < 1 || bitmap->height < 1) return kBridgeFailed;
  QX_ZEL_TAG* record = nullptr;
  const int16_t status = uprightRecordOf(*bitmap, *properties, &record);
  if (status != QX_OK) return status;
  record->sourceFormat = zel::imagekit::formatOfName(path, false);
  *image = record;
  return QX_OK;
}

QX_API int16_t qxImageKitSave(FSSpec* spec, QX_ZEL_TAG* image, int16_t, QX_SAVE_OPTION_TAG*, QX_PROGRESS_PROC,
                              int32_t, int32_t, char*) {
  const std::string path = zel::util::specPath(spec);
  if (path.empty() || !image) return kBridgeFailed;
  // An unknown extension is refused, with a message, before any pixels are converted.
  if (zel::imagekit::formatOfName(path, true) == QX_FILE_UNKNOWN) return kBridgeFailed;
  io::Bitmap bitmap;
  if (!bitmapOf(image, &bitmap)) return kBridgeFailed;
  io::WriteOptions options;
  options.dpiWidth = image->xResolution;
  options.dpiHeight = image->yResolution;
  return io::writeImage(path, bitmap, options) ? int16_t{QX_OK} : kBridgeFailed;
}

// The format is decided by the extension alone. If the file then cannot be opened or has no
// properties, the call still returns QX_OK, with width and height left at 0 by the memset.
QX_API int16_t qxImageKitInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info) {
  if (!info) return kBridgeFailed;
  std::memset(info, 0, sizeof *info);
  const std::string path = zel::util::specPath(spec);
  if (path.empty()) return kBridgeFailed;
  info->format = zel::imagekit::formatOfName(path, true);
  if (info->format == QX_FILE_UNKNOWN) return kBridgeFailed;
  if (auto source = io::ImageSource::open(path)) {
    if (const auto p = source->properties(0)) {
      info->width = static_cast<uint16_t>(p->pixelWidth);
      info->height = static_cast<uint16_t>(p->pixelHeight);
    }
  }
  return QX_OK;
}

}  // extern "C"
