#include "apps/dossimo/core/DsThumbnailRendering.h"

#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

template <class Bitmap>
DsImagePtr toImage(Bitmap&& bitmap) {
  auto image = std::make_shared<DsImage>();
  image->width = bitmap.width;
  image->height = bitmap.height;
  image->pixels = std::move(bitmap.pixels);
  return image;
}

}  // namespace

int DsThumbnailMaxPixelSize(DsSize size) {
  const double longer = std::max(size.width, size.height);
  if (!(longer >= 1)) return 0;  // also NaN
  return longer >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(longer);
}

DsImageRendering DsRenderImageFile(const std::string& path, int index, DsSize size) {
  DsImageRendering out;
  auto source = suite::imageio::ImageSource::open(path);
  if (!source) return out;
  out.opened = true;
  out.imageCount = source->count();
  const int maxPixels = DsThumbnailMaxPixelSize(size);
  if (maxPixels > 0)
    if (auto bitmap = source->thumbnail(index, maxPixels)) out.thumbnail = toImage(std::move(*bitmap));
  if (auto p = source->properties(index)) {
    out.pixelSize = DsSize{static_cast<double>(p->pixelWidth), static_cast<double>(p->pixelHeight)};
    if (p->dpiWidth && p->dpiHeight) out.dpi = DsSize{*p->dpiWidth, *p->dpiHeight};
  }
  return out;
}

DsImageRendering DsRenderPDFPage(const std::string& path, int index, DsSize size) {
  DsImageRendering out;
  auto doc = suite::pdf::Document::open(path);
  if (!doc) return out;
  out.opened = true;
  out.imageCount = doc->pageCount();
  const int maxPixels = std::min(DsThumbnailMaxPixelSize(size), suite::pdf::kMaxRenderPixels);
  if (maxPixels > 0)
    if (auto bitmap = doc->renderPage(index, maxPixels)) out.thumbnail = toImage(std::move(*bitmap));
  return out;
}
