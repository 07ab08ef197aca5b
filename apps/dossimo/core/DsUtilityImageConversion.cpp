// Image conversion between file formats, thumbnails, resolutions and 1-bit
// black-and-white copies.
#include "apps/dossimo/core/DsImageDestination.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/ui/FailureAlert.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imageio = suite::imageio;
namespace fsx = suite::files;

namespace {

// Replaces the whole requested resolution as soon as either side is 0: a request of 300 by 0 is
// saved at 150 by 150.
constexpr DsSize kDefaultSaveResolution{150, 150};

// True when the file is a 1-bit-per-pixel picture (a bilevel TIFF or PNG).
bool isOneBitPerPixel(const std::string& path) {
  struct stat st{};
  // The type is tested before the open because opening a FIFO with no writer would block. stat
  // follows links, so a link to a picture is judged by its target.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  // A PNG's signature, IHDR length and type, width and height fill bytes 0 to 23, which puts the
  // bit depth at 24 and the colour type at 25. Hence the test for at least 26 bytes read.
  unsigned char head[32] = {};
  const ssize_t got = ::read(fd, head, sizeof head);
  bool oneBit = false;
  if (got >= 26 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
    // Bit depth 1 of a grey image.
    oneBit = head[24] == 1 && head[25] == 0;
  } else if (got >= 4 && (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0)) {
    ::lseek(fd, 0, SEEK_SET);
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    // If libtiff cannot open the file, the descriptor still belongs to this function and falls
    // through to the close below.
    if (TIFF* tif = TIFFFdOpen(fd, path.c_str(), "rm")) {
      uint16_t bits = 0, samples = 0;
      // The defaulted getter yields 1 for either tag when it is absent, so a TIFF that names
      // neither counts as one bit per pixel.
      TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
      TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
      oneBit = bits == 1 && samples == 1;
      TIFFClose(tif);  // closes fd
      return oneBit;
    }
  }
  ::close(fd);
  return oneBit;
}

}  // namespace

// Without isNeedQualityValue, quality keeps the initial value ImageSaveProperties gives it.
DsUtility::ImageSaveProperties DsUtility::saveMetaAndOpts(DsSize dpi) const {
  ImageSaveProperties p;
  p.dpiWidth = dpi.width;
  p.dpiHeight = dpi.height;
  if (isNeedQualityValue) p.quality = qualityValue;
  return p;
}

// Quality is fixed at 0 here, whatever qualityValue and isNeedQualityValue say.
DsUtility::ImageSaveProperties DsUtility::saveMetaAndOpts1(float dpi) const {
  ImageSaveProperties p;
  p.dpiWidth = dpi;
  p.dpiHeight = dpi;
  p.quality = 0.0f;
  return p;
}

// These numbers are not interchangeable with those of imageTypeForImageConversion: 5 is GIF here
// but PDF there, and 7 is JPEG 2000 here but TIFF there. Any number not listed, 0 and negatives
// included, means JPEG.
std::string DsUtility::imageTypeForFileConversion(int savedType) {
  switch (savedType) {
    case 1:
    case 6: return "public.tiff";
    case 2: return "com.apple.pict";
    case 3: return "com.microsoft.bmp";
    case 4: return "public.png";
    case 5: return "com.compuserve.gif";
    case 7: return "public.jpeg-2000";
    case 8: return "com.ilm.openexr-image";
    case 9: return "com.truevision.tga-image";
    case 10: return "com.sgi.sgi-image";
    case 11: return "com.adobe.photoshop-image";
    case 12: return "com.adobe.pdf";
    default: return "public.jpeg";
  }
}

std::string DsUtility::imageTypeForImageConversion(int savedType) {
  switch (savedType) {
    case 1:
    case 7: return "public.tiff";
    case 2: return "com.apple.pict";
    case 3: return "com.microsoft.bmp";
    case 4: return "public.png";
    case 5: return "com.adobe.pdf";
    case 6: return "com.compuserve.gif";
    default: return "public.jpeg";
  }
}

namespace {
// The reason of a write that failed with no word from the writer.
constexpr std::string_view kUnwrittenReason = "the file could not be written";
}  // namespace

// Returns 1 when the file was written, else -1. A source that cannot be read also gives -1 but
// leaves writeError empty; only a failed write fills it.
int DsUtility::convertAndSaveImage(std::string_view sourcePath, std::string_view savedPath, int savedType,
                                   DsSize dpi, std::string* writeError) const {
  if (writeError) writeError->clear();
  const std::string type = imageTypeForFileConversion(savedType);
  auto source = imageio::ImageSource::open(std::string(sourcePath));
  auto image = source ? source->uprightImage(0) : std::nullopt;
  if (!image) return -1;
  if (dpi.width == 0 || dpi.height == 0) dpi = kDefaultSaveResolution;
  // The pixels are moved, not copied, so image must not be used for them after this line.
  const DsImage picture{image->width, image->height, std::move(image->pixels)};
  std::string message;
  int systemError = 0;
  if (DsWriteImagesOfType(std::string(savedPath), type, std::span(&picture, 1), saveMetaAndOpts(dpi), &message,
                          &systemError))
    return 1;
  // A person's words for a disk that refused the file ("The disk is full."):
  // the writer's own name a path the user never chose.
  if (writeError)
    *writeError = systemError != 0 ? suite::ui::reasonText(suite::ui::failureReasonForErrno(systemError))
                                   : message.empty() ? std::string(kUnwrittenReason) : message;
  return -1;
}

// image wins when both pictures are given, and sourceImageRef serves only when image is null.
// savedType follows the image conversion numbering.
int DsUtility::convertAndSaveImage(const DsImage* image, const DsImage* sourceImageRef, std::string_view savedPath,
                                   int savedType, float dpi) const {
  const DsImage* picture = image ? image : sourceImageRef;
  if (!picture) return -1;
  return DsWriteImagesOfType(std::string(savedPath), imageTypeForImageConversion(savedType), std::span(picture, 1),
                             saveMetaAndOpts1(dpi))
             ? 1
             : -1;
}

DsImagePtr DsUtility::createThumbnailAtPath(std::string_view path, DsSize toSize) const {
  // Only the longer side counts, cut to a whole number: 120 by 80 asks for 120, and 0.9 becomes 0
  // and yields no thumbnail.
  const int maxPixels = static_cast<int>(std::max(toSize.width, toSize.height));
  if (maxPixels < 1) return nullptr;
  auto source = imageio::ImageSource::open(std::string(path));
  auto thumb = source ? source->thumbnail(0, maxPixels) : std::nullopt;
  if (!thumb) return nullptr;
  return std::make_shared<const DsImage>(DsImage{thumb->width, thumb->height, std::move(thumb->pixels)});
}

// Each side falls back by itself: a file that tells 300 across and nothing down gives 300 by 72.
DsSize DsUtility::fileResolution(std::string_view path) const {
  DsSize size = fileResolution_old(path);
  if (!(size.width > 0)) size.width = 72;
  if (!(size.height > 0)) size.height = 72;
  return size;
}

DsSize DsUtility::fileResolution_old(std::string_view path) const {
  auto source = imageio::ImageSource::open(std::string(path));
  auto props = source ? source->properties(0) : std::nullopt;
  if (!props) return {0, 0};
  // Fractions are dropped, so 71.9 becomes 71, and 0.5 becomes 0, which fileResolution then turns
  // into 72.
  const auto whole = [](const std::optional<double>& v) { return v ? static_cast<double>(static_cast<int>(*v)) : 0.0; };
  return {whole(props->dpiWidth), whole(props->dpiHeight)};
}

// Returns 2 for a source that is already one bit per pixel, with nothing written, and -1 when
// loading or writing fails.
int DsUtility::convertImageToGrayOrBWTIFF(std::string_view sourcePath, std::string_view savedPath,
                                          int grayOrBW) const {
  const std::string source(sourcePath);
  if (isOneBitPerPixel(source)) return 2;
  auto loaded = DsLoadFirstImage(source);
  // widthInPoints is the divisor of the resolution below, so it must be above zero.
  if (!loaded || loaded->image.width < 1 || loaded->widthInPoints <= 0) return -1;
  const std::string ext = fsx::splitExtension(fsx::fileName(source)).second;
  const double width = loaded->widthInPoints;
  const float dpi = (ext == "pdf" || ext == "PDF")
                        ? 72.0f
                        : static_cast<float>((loaded->image.width * 72.0 + width - 1.0) / width);
  if (grayOrBW != 1) return 1;

  const DsImage& image = loaded->image;
  // Rows are padded to whole bytes: 10 pixels take 2.
  const std::size_t rowBytes = (static_cast<std::size_t>(image.width) + 7) / 8;
  std::vector<unsigned char> rows(rowBytes * static_cast<std::size_t>(image.height), 0);  // all black
  for (int y = 0; y < image.height; ++y) {
    unsigned char* row = rows.data() + static_cast<std::size_t>(y) * rowBytes;
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t px = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      const int r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
      // The weights add up to 100, so a grey keeps its own value: 128 turns white and 127 black.
      // Pure green gives 150 and turns white, pure red gives 76 and stays black. The top byte of
      // the pixel is ignored.
      const int luminance = (30 * r + 59 * g + 11 * b) / 100;
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
      if (luminance >= 128) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
  }
  return DsWriteBilevelTIFF(std::string(savedPath), image.width, image.height, rows, dpi) ? 1 : -1;
}

// Packs count one-byte samples into bits, first sample highest. src must hold count bytes and dst
// room for (count + 7) / 8.
extern "C" void DataConvert8to1(unsigned char* dst, const unsigned char* src, int count, int threshold, bool mode) {
  if (!dst || !src || count <= 0) return;
  const int bytes = (count + 7) / 8;
  for (int i = 0; i < bytes; ++i) {
    // The last group may be short: for a count of 10 it reads 2 samples and leaves the low 6 bits
    // 0.
    const int samples = std::min(8, count - i * 8);
    unsigned char out = 0;
    for (int bit = 0; bit < samples; ++bit) {
      const int v = src[i * 8 + bit];
      // A sample equal to the threshold is on with mode set and off without it. The ends are
      // special: with mode, threshold 255 turns every sample off, even 255; without it, threshold
      // 0 turns every sample on, even 0.
      const bool on = mode ? !(threshold == 255 || v < threshold) : (threshold == 0 || v > threshold);
      if (on) out |= static_cast<unsigned char>(0x80 >> bit);
    }
    // Stored only after its whole group is read, and later groups start further on, so dst may be
    // the same buffer as src.
    dst[i] = out;
  }
}
