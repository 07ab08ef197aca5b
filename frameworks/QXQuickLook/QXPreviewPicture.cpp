#include "frameworks/QXQuickLook/QXPreviewPicture.h"

#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qxquicklook {

namespace {

// Both layers give rows of 0xAARRGGBB, not premultiplied.
QImage toImage(int width, int height, const std::vector<std::uint32_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return {};
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y)
    std::memcpy(image.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                static_cast<std::size_t>(width) * sizeof(std::uint32_t));
  return image;
}

bool endsWithPdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".pdf";
}

}  // namespace

QImage previewPicture(const std::string& path, int maxPixelSize) {
  maxPixelSize = std::clamp(maxPixelSize, 1, suite::pdf::kMaxRenderPixels);
  if (endsWithPdf(path)) {
    const auto document = suite::pdf::Document::open(path);
    if (!document || document->pageCount() < 1) return {};
    const auto page = document->renderPage(0, maxPixelSize);
    return page ? toImage(page->width, page->height, page->pixels) : QImage();
  }
  const auto source = suite::imageio::ImageSource::open(path);
  if (!source) return {};
  const auto picture = source->thumbnail(0, maxPixelSize);
  return picture ? toImage(picture->width, picture->height, picture->pixels) : QImage();
}

}  // namespace qxquicklook
