// Writing a decoded page in another image format: the imaging library's own
// writers where it has one for the format (they keep 1-bit and grey pages as
// they are), the system's image library for JPEG 2000, Photoshop, SGI and TGA
// and for colour GIF, and PDF image pages for PDF.
#include "apps/ocrrunner/core/OCRQXController.h"
#include "apps/ocrrunner/core/OCRTypeTables.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDFEdit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <unistd.h>
#include <vector>

namespace files = suite::files;
using namespace ocrrunner;

namespace {

struct ReleaseRecord {
  void operator()(QX_ZEL_TAG* image) const { qxZelRelease(image); }
};
using Record = std::unique_ptr<QX_ZEL_TAG, ReleaseRecord>;

bool isGreyMode(int mode) {
  return mode == QX_MODE_BILEVEL || mode == QX_MODE_GRAY16LEVEL || mode == QX_MODE_GRAY256 ||
         mode == QX_MODE_GRAY16BIT;
}

// The modes each of the imaging library's writers takes as they are.
bool writerTakes(int format, int mode) {
  const auto in = [mode](std::initializer_list<int> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
  };
  switch (format) {
    case QX_FILE_JPEG: return in({QX_MODE_GRAY256, QX_MODE_RGB});
    case QX_FILE_BMP: return mode >= QX_MODE_BILEVEL && mode <= QX_MODE_RGB;
    case QX_FILE_GIF: return mode >= QX_MODE_BILEVEL && mode <= QX_MODE_PAL256;
    case QX_FILE_PICT: return in({1, 2, 3, 4, 5, QX_MODE_RGB, QX_MODE_ARGB});
    default: return mode >= QX_MODE_FIRST && mode <= QX_MODE_LAST;
  }
}

// A 256-level grey (for grey pages) or RGB copy of the page.
Record widened(QX_ZEL_TAG* image) {
  const bool grey = isGreyMode(image->mode);
  QX_ZEL_TAG* out = nullptr;
  if (qxZelCreate(&out, grey ? QX_MODE_GRAY256 : QX_MODE_RGB, image->width, image->height, image->xResolution,
                  image->yResolution, nullptr) != QX_OK)
    return nullptr;
  Record record(out);
  std::vector<std::uint8_t> rgb(std::size_t(image->width) * 3), row(std::size_t(image->width) * 4);
  for (std::int32_t y = 0; y < image->height; ++y) {
    if (qxZelGet24bitHorLine(image, 0, image->width - 1, y, rgb.data()) != QX_OK) return nullptr;
    for (std::int32_t x = 0; x < image->width; ++x) {
      const std::uint8_t* p = rgb.data() + 3 * x;
      if (grey) {
        row[x] = static_cast<std::uint8_t>((30 * p[0] + 59 * p[1] + 11 * p[2]) / 100);
      } else {
        row[4 * x] = 0;
        std::copy(p, p + 3, row.data() + 4 * x + 1);
      }
    }
    if (qxZelPutHorLine(out, 0, image->width - 1, y, row.data()) != QX_OK) return nullptr;
  }
  return record;
}

// The page's colours, 0xFFRRGGBB, for the writers that take whole colour pictures.
bool pixelsOf(QX_ZEL_TAG* image, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  width = image->width;
  height = image->height;
  pixels.assign(std::size_t(width) * height, 0);
  std::vector<std::uint8_t> rgb(std::size_t(width) * 3);
  for (std::int32_t y = 0; y < height; ++y) {
    if (qxZelGet24bitHorLine(image, 0, width - 1, y, rgb.data()) != QX_OK) return false;
    std::uint32_t* px = pixels.data() + std::size_t(y) * width;
    for (std::int32_t x = 0; x < width; ++x)
      px[x] = 0xFF000000u | std::uint32_t{rgb[3 * x]} << 16 | std::uint32_t{rgb[3 * x + 1]} << 8 | rgb[3 * x + 2];
  }
  return true;
}

// The imaging library's writers write in place, so they write to a hidden
// name in the same folder that is renamed over the path only when complete.
bool writeWithZelcore(QX_ZEL_TAG* image, int format, const std::string& path, int dpi, int quality) {
  Record copy;
  QX_ZEL_TAG* page = image;
  if (!writerTakes(format, image->mode)) {
    copy = widened(image);
    if (!copy) return false;
    page = copy.get();
  }
  static std::atomic<int> counter{0};
  const std::string temporary = files::joinPath(
      files::parentPath(path), ".ocrrunner-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "." +
                                   files::splitExtension(files::fileName(path)).second);
  FSSpec spec{};
  if (const OSErr err = FSPathMakeSpec(temporary.c_str(), &spec); err != noErr && err != fnfErr) return false;

  const std::int32_t oldX = page->xResolution, oldY = page->yResolution;
  page->xResolution = page->yResolution = dpi;
  QX_SAVE_OPTION_TAG options{};
  options.option = static_cast<std::int16_t>(format == QX_FILE_JPEG ? quality : 0);
  if (format == QX_FILE_BMP) options.option = 1;  // the 40-byte information header, which holds the resolution
  if (format == QX_FILE_GIF) qxEnableGIFSupport(1);
  const std::int16_t status =
      qxSaveFile(&spec, page, static_cast<std::int16_t>(format),
                 format == QX_FILE_TIFF || format == QX_FILE_PNG ? nullptr : &options, nullptr, 0, 0, nullptr);
  page->xResolution = oldX;
  page->yResolution = oldY;
  if (status != QX_OK || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

OCRQXController::ImageSaveProperties OCRQXController::saveMetaAndOpts(float dpi) const {
  return ImageSaveProperties{dpi, dpi, 0.85};
}

int OCRQXController::convertAndSaveImage(QX_ZEL_TAG* image, std::string_view savedPath, int savedType,
                                         float dpi) const {
  const std::string path(savedPath);
  // Only whole pages, and only absolute paths of files: a relative path would
  // depend on the working folder, and a folder is never replaced by a picture.
  if (!image || image->width < 1 || image->height < 1 || image->mode < QX_MODE_FIRST ||
      image->mode > QX_MODE_LAST || path.empty() || path.front() != '/' || files::isDirectory(path))
    return -1;
  const ScanImageTypeRow& row = scanImageType(savedType) ? *scanImageType(savedType) : *scanImageType(0);
  const ImageSaveProperties properties = saveMetaAndOpts(dpi);
  const int wholeDpi = std::isfinite(properties.dpiWidth) && properties.dpiWidth >= 1
                           ? static_cast<int>(std::lround(std::min(properties.dpiWidth, 65535.0)))
                           : 72;
  const int quality = static_cast<int>(std::lround(properties.quality * 100));

  const bool colourGif = row.writerFormat == QX_FILE_GIF && !writerTakes(QX_FILE_GIF, image->mode);
  if (row.writer == ImageWriter::zelcore && !colourGif)
    return writeWithZelcore(image, row.writerFormat, path, wholeDpi, quality) ? 1 : -1;

  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  if (!pixelsOf(image, width, height, pixels)) return -1;
  if (row.writer == ImageWriter::pdf) {
    suite::pdf::ImagePage page;
    page.image = suite::pdf::Bitmap{width, height, std::move(pixels)};
    page.dpiWidth = page.dpiHeight = wholeDpi;
    return suite::pdf::writeImagePages(path, std::span(&page, 1)) ? 1 : -1;
  }
  suite::imageio::WriteOptions options;
  options.format = std::string(row.imageioFormat);
  options.dpiWidth = wholeDpi;
  options.dpiHeight = wholeDpi;
  options.quality = quality;
  const suite::imageio::Bitmap bitmap{width, height, std::move(pixels)};
  return suite::imageio::writeImage(path, bitmap, options) ? 1 : -1;
}
