#include "frameworks/thumbsmith/QuickLook.h"

#include "frameworks/thumbsmith/ThumbnailFactory.h"
#include "platform/launch/Applications.h"
#include "platform/launch/Thumbnailers.h"

#include <cmath>

namespace thumbsmith {

namespace tn = suite::thumbnails;

namespace {

// The largest side anybody may ask for: the largest cache folder.
constexpr double kLargestSide = 1024;

struct Box {
  int width = 0, height = 0;
};
// The request in whole pixels; nothing for an empty or absurd size.
std::optional<Box> boxOf(DsSize size) {
  if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width < 1 || size.height < 1)
    return std::nullopt;
  return Box{static_cast<int>(std::min(size.width, kLargestSide)), static_cast<int>(std::min(size.height, kLargestSide))};
}

DsImagePtr toImage(const tn::Bitmap& bitmap, Box box) {
  tn::Bitmap fitted = tn::scaleToFit(bitmap, box.width, box.height);
  if (fitted.width < 1) return nullptr;
  auto image = std::make_shared<DsImage>();
  image->width = fitted.width;
  image->height = fitted.height;
  image->pixels = std::move(fitted.pixels);
  return image;
}

DsImagePtr preview(const std::string& path, Box box) {
  auto bitmap = thumbnailImageCreate({path, std::max(box.width, box.height)});
  return bitmap ? toImage(*bitmap, box) : nullptr;
}

}  // namespace

DsImagePtr imageWithPreviewOfFileAtPath(const std::string& path, DsSize ofSize, bool /*asIcon*/) {
  const auto box = boxOf(ofSize);
  if (path.empty() || !box) return nullptr;
  if (DsImagePtr image = preview(path, *box)) return image;
  const int side = std::max(box->width, box->height);
  const std::string icon =
      suite::launch::themeIconFile(suite::launch::contentTypeIconNames(suite::launch::contentTypeOfFile(path)), side);
  if (icon.empty()) return nullptr;
  auto bitmap = tn::decodePng(icon);
  return bitmap ? toImage(*bitmap, *box) : nullptr;
}

DsImagePtr imageWithPreviewOfFileAtPathForThumbnail(const std::string& path, DsSize ofSize, bool /*asIcon*/) {
  const auto box = boxOf(ofSize);
  if (path.empty() || !box) return nullptr;
  return preview(path, *box);
}

}  // namespace thumbsmith
