#include "apps/dossimo/core/DsImageDestination.h"

#include "platform/files/Files.h"
#include "platform/files/PendingFile.h"
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/Orientation.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/PDFEdit.h"

#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace imageio = suite::imageio;
namespace fsx = suite::files;

namespace {

constexpr struct {
  const char* type;
  const char* format;
} kTypes[] = {
    {"public.jpeg", "JPEG"},       {"public.tiff", "TIFF"},          {"com.apple.pict", "PICT"},
    {"com.microsoft.bmp", "BMP"},  {"public.png", "PNG"},            {"com.compuserve.gif", "GIF"},
    {"public.jpeg-2000", "JP2"},   {"com.ilm.openexr-image", "EXR"}, {"com.truevision.tga-image", "TGA"},
    {"com.sgi.sgi-image", "SGI"},  {"com.adobe.photoshop-image", "PSD"},
};

void say(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::string DsImageFormatForType(const std::string& imageType) {
  for (const auto& row : kTypes)
    if (imageType == row.type) return row.format;
  return {};
}

bool DsWriteImagesOfType(const std::string& path, const std::string& imageType, std::span<const DsImage> images,
                         const DsUtility::ImageSaveProperties& properties, std::string* error, int* systemError) {
  if (systemError) *systemError = 0;
  if (images.empty()) {
    say(error, "no image to write");
    return false;
  }
  if (imageType == "com.adobe.pdf") {
    std::vector<suite::pdf::ImagePage> pages;
    for (const DsImage& image : images)
      pages.push_back({{image.width, image.height, image.pixels}, properties.dpiWidth, properties.dpiHeight});
    suite::pdf::Error e;
    if (suite::pdf::writeImagePages(path, pages, &e)) return true;
    say(error, e.message);
    if (systemError) *systemError = e.errnoValue;
    return false;
  }
  const std::string format = DsImageFormatForType(imageType);
  if (format.empty()) {
    say(error, "unknown image type " + imageType);
    return false;
  }
  imageio::WriteOptions options;
  options.format = format;
  if (properties.dpiWidth > 0) options.dpiWidth = properties.dpiWidth;
  if (properties.dpiHeight > 0) options.dpiHeight = properties.dpiHeight;
  if (properties.quality) {
    // 0..1 onto the library's 1..100 (0 there would mean "its default").
    options.quality = std::clamp(static_cast<int>(std::lround(*properties.quality * 100.0f)), 1, 100);
  }
  std::vector<imageio::Bitmap> bitmaps;
  for (const DsImage& image : images) bitmaps.push_back({image.width, image.height, image.pixels});
  imageio::Error e;
  if (imageio::writeImages(path, bitmaps, options, &e)) return true;
  say(error, e.message);
  return false;
}

bool DsWriteBilevelTIFF(const std::string& path, int width, int height, const std::vector<unsigned char>& rows,
                        float dpi, std::string* error) {
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  if (width < 1 || height < 1 || rows.size() != rowBytes * static_cast<std::size_t>(height)) {
    say(error, "no picture to write");
    return false;
  }
  // Written beside the destination and renamed over it when complete.
  fsx::PendingFile pending(path, {0644, false, ""});
  if (!pending.isOpen()) {
    say(error, "cannot create a file beside " + path + ": " + pending.error());
    return false;
  }
  const int fd = pending.releaseDescriptor();  // closed by the TIFF writer
  TIFF* tif = TIFFFdOpen(fd, pending.temporaryPath().c_str(), "w");
  bool ok = tif != nullptr;
  if (ok) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, dpi);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, dpi);
    std::vector<unsigned char> row(rowBytes);
    for (int y = 0; ok && y < height; ++y) {
      std::memcpy(row.data(), rows.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
      ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) == 1;
    }
    ok = TIFFFlush(tif) == 1 && ok;
    ok = ::fsync(fd) == 0 && ok;
    TIFFClose(tif);  // closes fd
  } else {
    ::close(fd);
  }
  if (ok && pending.commit(fsx::PendingFile::Sync::no)) return true;  // synced above
  say(error, "cannot write " + path);
  return false;
}

std::optional<DsLoadedImage> DsLoadFirstImage(const std::string& path, std::string* error) {
  const std::string ext = fsx::splitExtension(fsx::fileName(path)).second;
  std::string lower = ext;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  DsLoadedImage out;
  if (lower == "pdf") {
    suite::pdf::Error e;
    auto doc = suite::pdf::Document::open(path, &e);
    auto size = doc ? doc->pageSize(0, &e) : std::nullopt;
    if (!size) {
      say(error, e.message);
      return std::nullopt;
    }
    const int longer = std::clamp(static_cast<int>(std::lround(std::max(size->width, size->height))), 1,
                                  suite::pdf::kMaxRenderPixels);
    auto page = doc->renderPage(0, longer, &e);
    if (!page) {
      say(error, e.message);
      return std::nullopt;
    }
    out.image = DsImage{page->width, page->height, std::move(page->pixels)};
    out.widthInPoints = size->width;
    return out;
  }
  imageio::Error e;
  auto source = imageio::ImageSource::open(path, &e);
  auto props = source ? source->properties(0, &e) : std::nullopt;
  // Upright, as the picture shows: a phone photo stored turned converts the
  // way round it was taken, its resolutions following its sides.
  auto image = props ? source->uprightImage(0, &e) : std::nullopt;
  if (!image) {
    say(error, e.message);
    return std::nullopt;
  }
  out.dpiWidth = props->dpiWidth && *props->dpiWidth > 0 ? *props->dpiWidth : 72.0;
  out.dpiHeight = props->dpiHeight && *props->dpiHeight > 0 ? *props->dpiHeight : 72.0;
  if (imageio::orientationSwapsSides(props->orientation)) std::swap(out.dpiWidth, out.dpiHeight);
  out.image = DsImage{image->width, image->height, std::move(image->pixels)};
  out.widthInPoints = out.image.width * 72.0 / out.dpiWidth;
  return out;
}
