#include "platform/imageio/ImageIO.h"

#include "platform/files/Files.h"
#include "platform/imageio/BlockReduction.h"
#include "platform/imageio/JpegThumbnail.h"
#include "platform/imageio/Orientation.h"
#include "platform/imageio/TiffReduced.h"
#include "platform/imageio/Resample.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <lcms2.h>
#include <magick/MagickCore.h>

namespace suite::imageio {

namespace {

// Raster formats we let the library read and write, by the library's module
// name (one module serves several names: JPG and JPEG, TIF and TIFF, ...).
// The module that codes JPEG files under each of the format's names.
constexpr const char* kJpegModule = "JPEG";
constexpr const char* kTiffModule = "TIFF";
// Pixels are handed over from the library this many rows at a time.
constexpr std::size_t kExportBandRows = 256;
// The alpha of a pixel that hides what lies beneath it.
constexpr std::uint32_t kOpaqueAlpha = 0xff;
constexpr std::array<const char*, 15> kAllowedModules = {"BMP",  "EXR", "GIF", "ICON", "JP2",  "JPEG", "PCX", "PICT",
                                                         "PNG",  "PNM", "PSD", "SGI",  "TGA",  "TIFF", "WEBP"};

std::mutex& limitsMutex() {
  static std::mutex m;
  return m;
}
ResourceLimits& currentLimits() {
  static ResourceLimits limits;
  return limits;
}

void applyLimits(const ResourceLimits& l) {
  const auto set = [](ResourceType type, std::uint64_t value) {
    if (value != 0) SetMagickResourceLimit(type, static_cast<MagickSizeType>(value));
  };
  set(MemoryResource, l.memoryBytes);
  set(MapResource, l.mapBytes);
  set(DiskResource, l.diskBytes);
  set(AreaResource, l.areaPixels);
  set(WidthResource, l.width);
  set(HeightResource, l.height);
  set(ListLengthResource, l.listLength);
  set(ThreadResource, l.threads);
}

// Starts the library once, with our limits.
void ensureLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    MagickCoreGenesis(nullptr, MagickFalse);
    std::lock_guard g(limitsMutex());
    applyLimits(currentLimits());
  });
}

struct ExceptionDeleter {
  void operator()(ExceptionInfo* e) const { DestroyExceptionInfo(e); }
};
struct ImageInfoDeleter {
  void operator()(ImageInfo* i) const { DestroyImageInfo(i); }
};
struct ImageListDeleter {
  void operator()(Image* i) const { DestroyImageList(i); }
};
using ExceptionPtr = std::unique_ptr<ExceptionInfo, ExceptionDeleter>;
using ImageInfoPtr = std::unique_ptr<ImageInfo, ImageInfoDeleter>;
using ImagePtr = std::unique_ptr<Image, ImageListDeleter>;

ExceptionPtr newException() { return ExceptionPtr(AcquireExceptionInfo()); }

void fail(Error* error, ErrorCode code, std::string message) {
  if (error) *error = Error{code, std::move(message)};
}

bool isSevere(const ExceptionInfo* e) { return e->severity >= ErrorException; }

// The library's error as ours. Limits show up as resource errors, or as
// image errors whose reason names the exceeded limit.
Error errorFrom(const ExceptionInfo* e, ErrorCode otherwise) {
  std::string text = e->reason ? e->reason : "decoding failed";
  if (e->description) text += std::string(" (") + e->description + ")";
  const bool limit = (e->severity >= ResourceLimitError && e->severity < ResourceLimitError + 5) ||
                     (e->severity >= ResourceLimitFatalError && e->severity < ResourceLimitFatalError + 5) ||
                     text.find("xceeds") != std::string::npos || text.find("ExceedsLimit") != std::string::npos;
  return Error{limit ? ErrorCode::tooLarge : otherwise, text};
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Held around every look-up in the library's format tables and while what it
// answers is read. The library fills those tables on first use, on whichever
// thread asks first, under locks of its own that a race checker cannot see
// (OpenMP's, in an uninstrumented library); under this lock the filling and
// our reads are ordered where it can.
std::mutex& formatTablesMutex() {
  static std::mutex m;
  return m;
}

// The library's name for a supported format, or "" when the name is unknown
// to it or not one we allow.
// The library's name of a format and the module that codes it (upper case,
// as kAllowedModules), if the library has it and reads it (or writes it);
// nothing otherwise.
std::optional<std::pair<std::string, std::string>> formatAndModule(const std::string& name, bool forWriting) {
  if (name.empty()) return std::nullopt;
  std::lock_guard g(formatTablesMutex());
  auto e = newException();
  const MagickInfo* info = GetMagickInfo(name.c_str(), e.get());
  if (!info || !info->name) return std::nullopt;
  if (forWriting ? !info->encoder : !info->decoder) return std::nullopt;
  return std::pair{std::string(info->name), upper(info->magick_module ? info->magick_module : info->name)};
}

std::string allowedFormat(const std::string& name, bool forWriting) {
  const auto known = formatAndModule(name, forWriting);
  if (!known || std::find_if(kAllowedModules.begin(), kAllowedModules.end(),
                             [&](const char* m) { return known->second == m; }) == kAllowedModules.end())
    return "";
  return known->first;
}

std::string extensionOf(const std::string& path) {
  return upper(suite::files::splitExtension(suite::files::fileName(path)).second);
}

// The format of an open file: by its first bytes, else by the name's extension.
std::string detectFormat(int fd, const std::string& path) {
  std::array<unsigned char, 4096> head{};
  const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
  std::string name;
  if (n > 0) {
    std::lock_guard g(formatTablesMutex());
    auto e = newException();
    if (const MagicInfo* magic = GetMagicInfo(head.data(), static_cast<size_t>(n), e.get()))
      if (const char* m = GetMagicName(magic)) name = m;
  }
  if (name.empty()) name = extensionOf(path);
  return allowedFormat(name, false);
}

// The name the library opens the file by: an explicit format and our own
// descriptor's path, so nothing of the user's file name (brackets, percent
// signs, prefixes) is interpreted.
void setSource(ImageInfo* info, const std::string& format, int fd) {
  const std::string name = format + ":/proc/self/fd/" + std::to_string(fd);
  std::snprintf(info->filename, sizeof info->filename, "%s", name.c_str());
  std::snprintf(info->magick, sizeof info->magick, "%s", format.c_str());
}

// The whole of an open file, read at offsets of our own.
std::optional<std::string> readAllAt(int fd, const struct stat& st) {
  std::string bytes(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

// Reads images of an open file: one image when index >= 0, else all
// (pinged: properties only).
ImagePtr readImages(int fd, const std::string& format, int index, bool ping, const char* jpegSize, Error* error) {
  ImageInfoPtr info(AcquireImageInfo());
  setSource(info.get(), format, fd);
  if (index >= 0) {
    info->scene = static_cast<size_t>(index);
    info->number_scenes = 1;
  }
  info->ping = ping ? MagickTrue : MagickFalse;
  if (jpegSize) SetImageOption(info.get(), "jpeg:size", jpegSize);
  auto e = newException();
  ImagePtr list;
  struct stat st{};
  if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
    // The file was removed (or replaced) since it was opened: the library
    // refuses the descriptor's name then, so it gets the file's bytes.
    const std::optional<std::string> bytes = readAllAt(fd, st);
    if (!bytes) {
      fail(error, ErrorCode::unreadable, std::string("cannot read: ") + std::strerror(errno));
      return nullptr;
    }
    std::snprintf(info->filename, sizeof info->filename, "%s:", format.c_str());
    list.reset(ping ? PingBlob(info.get(), bytes->data(), bytes->size(), e.get())
                    : BlobToImage(info.get(), bytes->data(), bytes->size(), e.get()));
  } else {
    list.reset(ping ? PingImage(info.get(), e.get()) : ReadImage(info.get(), e.get()));
  }
  if (isSevere(e.get())) {
    if (error) *error = errorFrom(e.get(), ErrorCode::corrupt);
    return nullptr;
  }
  if (!list) {
    // Decoders report bad data; one that stops without a word has refused
    // an image over the size limits.
    fail(error, ErrorCode::tooLarge, "the image could not be read within the limits");
    return nullptr;
  }
  return list;
}

// An Exif block (big-endian TIFF layout) with one entry: the orientation.
void attachExifOrientation(Image* image, int orientation) {
  constexpr std::uint16_t kOrientationTag = 0x0112, kShortType = 3;
  const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0,                      // the APP1 name
                                'M', 'M', 0, 42, 0, 0, 0, 8,                   // header, first directory at 8
                                0, 1,                                          // one entry
                                kOrientationTag >> 8, kOrientationTag & 0xff,  // the tag,
                                0, kShortType, 0, 0, 0, 1,                     // one SHORT,
                                0, static_cast<unsigned char>(orientation), 0, 0,  // its value
                                0, 0, 0, 0};                                   // no next directory
  StringInfo* profile = AcquireStringInfo(sizeof exif);
  SetStringInfoDatum(profile, exif);
  SetImageProfile(image, "exif", profile);
  DestroyStringInfo(profile);
}

// The modules of the formats whose orientation comes from an Exif or TIFF
// tag, under any of their names.
constexpr std::array<std::string_view, 4> kOrientationTagged = {kJpegModule, "TIFF", "PNG", "WEBP"};

bool isTiffFormat(const std::string& format) {
  const auto known = formatAndModule(format, false);
  return known && known->second == kTiffModule;
}

bool orientationTagged(const char* magick) {
  const auto known = formatAndModule(magick, false);
  return known && std::find(kOrientationTagged.begin(), kOrientationTagged.end(), known->second) !=
                      kOrientationTagged.end();
}

ImageProperties propertiesOf(const Image* image) {
  ImageProperties p;
  p.pixelWidth = static_cast<int>(image->columns);
  p.pixelHeight = static_cast<int>(image->rows);
  double factor = 0;
  if (image->units == PixelsPerInchResolution) factor = 1.0;
  else if (image->units == PixelsPerCentimeterResolution) factor = 2.54;
  if (factor > 0 && image->x_resolution > 0 && image->y_resolution > 0) {
    p.dpiWidth = image->x_resolution * factor;
    p.dpiHeight = image->y_resolution * factor;
  }
  // Only an Exif or TIFF orientation tag asks for the picture to be turned;
  // other decoders (TGA, SGI) state the origin of rows they have already put
  // top-down.
  p.orientation = orientationTagged(image->magick) && image->orientation >= TopLeftOrientation &&
                          image->orientation <= LeftBottomOrientation
                      ? static_cast<int>(image->orientation)
                      : 1;
  p.hasAlpha = image->matte != MagickFalse;
  p.bitsPerSample = static_cast<int>(image->depth);
  p.grey = image->colorspace == GRAYColorspace;
  switch (image->compression) {
    case NoCompression: p.compression = Compression::none; break;
    case LZWCompression: p.compression = Compression::lzw; break;
    case RLECompression: p.compression = Compression::packBits; break;
    case FaxCompression: p.compression = Compression::group3; break;
    case Group4Compression: p.compression = Compression::group4; break;
    case JPEGCompression: p.compression = Compression::jpeg; break;
    case ZipCompression: p.compression = Compression::deflate; break;
    default: break;
  }
  // The library estimates a JPEG's quality from its quantisation tables.
  if (image->compression == JPEGCompression && image->quality >= 1 && image->quality <= 100)
    p.quality = static_cast<int>(image->quality);
  return p;
}

// A picture that carries a colour profile is converted to sRGB with it
// (relative colorimetric), as the platform's image framework hands pictures
// over; an untagged picture is taken as sRGB. Nothing when the profile cannot
// be used (the caller then reads the pixels as they stand).
std::optional<Bitmap> exportThroughProfile(Image* image) {
  const StringInfo* icc = GetImageProfile(image, "icc");
  if (!icc || GetStringInfoLength(icc) == 0) return std::nullopt;
  struct Profile {
    cmsHPROFILE p;
    ~Profile() {
      if (p) cmsCloseProfile(p);
    }
  } in{cmsOpenProfileFromMem(GetStringInfoDatum(icc), static_cast<cmsUInt32Number>(GetStringInfoLength(icc)))},
      out{cmsCreate_sRGBProfile()};
  if (!in.p || !out.p) return std::nullopt;
  const cmsColorSpaceSignature space = cmsGetColorSpace(in.p);
  const char* map = nullptr;
  cmsUInt32Number format = 0;
  std::size_t channels = 0;
  if (space == cmsSigRgbData && image->colorspace != CMYKColorspace && image->colorspace != GRAYColorspace) {
    map = "RGB", format = TYPE_RGB_8, channels = 3;
  } else if (space == cmsSigCmykData && image->colorspace == CMYKColorspace) {
    map = "CMYK", format = TYPE_CMYK_8, channels = 4;
  } else if (space == cmsSigGrayData && image->colorspace == GRAYColorspace) {
    map = "I", format = TYPE_GRAY_8, channels = 1;
  } else {
    return std::nullopt;
  }
  const std::size_t w = image->columns, h = image->rows;
  if (w == 0 || h == 0 || w > 0x7fffffff / 4 / std::max<std::size_t>(h, 1)) return std::nullopt;
  cmsHTRANSFORM transform = cmsCreateTransform(in.p, format, out.p, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  if (!transform) return std::nullopt;
  auto e = newException();
  std::vector<unsigned char> source(w * h * channels), alpha(w * h, 255), rgb(w * h * 3);
  bool ok = ExportImagePixels(image, 0, 0, w, h, map, CharPixel, source.data(), e.get()) && !isSevere(e.get());
  if (ok && image->matte) ok = ExportImagePixels(image, 0, 0, w, h, "A", CharPixel, alpha.data(), e.get()) &&
                               !isSevere(e.get());
  if (ok) cmsDoTransform(transform, source.data(), rgb.data(), static_cast<cmsUInt32Number>(w * h));
  cmsDeleteTransform(transform);
  if (!ok) return std::nullopt;
  Bitmap bitmap;
  bitmap.width = static_cast<int>(w);
  bitmap.height = static_cast<int>(h);
  bitmap.pixels.resize(w * h);
  for (std::size_t i = 0; i < w * h; ++i) {
    const unsigned char* p = &rgb[i * 3];
    bitmap.pixels[i] = (std::uint32_t{alpha[i]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  return bitmap;
}

std::optional<Bitmap> exportPixels(Image* image, Error* error) {
  if (auto managed = exportThroughProfile(image)) return managed;
  auto e = newException();
  if (image->colorspace != sRGBColorspace && image->colorspace != RGBColorspace &&
      image->colorspace != GRAYColorspace) {
    if (!TransformImageColorspace(image, sRGBColorspace)) {
      fail(error, ErrorCode::corrupt, "the colour space cannot be converted");
      return std::nullopt;
    }
  }
  const std::size_t w = image->columns, h = image->rows;
  if (w == 0 || h == 0 || w > 0x7fffffff / 4 / std::max<std::size_t>(h, 1)) {
    fail(error, ErrorCode::tooLarge, "image too large to hand over");
    return std::nullopt;
  }
  Bitmap out;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.pixels.resize(w * h);
  // A band of rows at a time: a large picture is never held a second time
  // whole as bytes beside its pixels.
  const std::size_t band = std::min(h, kExportBandRows);
  // An image without alpha is opaque whatever its pixels' alpha field holds:
  // the library's palette readers fill in only the colour of each pixel, and
  // the rest keeps what the memory held before.
  const bool hasAlpha = image->matte != MagickFalse;
  const std::size_t samples = hasAlpha ? 4 : 3;
  std::vector<unsigned char> bytes(w * band * samples);
  for (std::size_t y = 0; y < h; y += band) {
    const std::size_t rows = std::min(band, h - y);
    if (!ExportImagePixels(image, 0, static_cast<ssize_t>(y), w, rows, hasAlpha ? "RGBA" : "RGB", CharPixel,
                           bytes.data(), e.get()) ||
        isSevere(e.get())) {
      if (error) *error = errorFrom(e.get(), ErrorCode::corrupt);
      return std::nullopt;
    }
    std::uint32_t* target = out.pixels.data() + y * w;
    for (std::size_t i = 0; i < w * rows; ++i) {
      const unsigned char* p = &bytes[i * samples];
      const std::uint32_t alpha = hasAlpha ? p[3] : kOpaqueAlpha;
      target[i] = (alpha << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
  }
  return out;
}

// Some decoders give up without a word on an image over a limit: check
// the stated size first.
bool exceedsLimits(const ImageProperties& p, Error* error) {
  const auto w = static_cast<MagickSizeType>(p.pixelWidth), h = static_cast<MagickSizeType>(p.pixelHeight);
  if (w <= GetMagickResourceLimit(WidthResource) && h <= GetMagickResourceLimit(HeightResource) &&
      w * h <= GetMagickResourceLimit(AreaResource))
    return false;
  fail(error, ErrorCode::tooLarge, "the image is larger than the limits allow");
  return true;
}

// The image of a list read for one index.
Image* pick(Image* list, int index) {
  const std::size_t n = GetImageListLength(list);
  if (n == 1) return list;
  return static_cast<std::size_t>(index) < n ? GetImageFromList(list, index) : nullptr;
}

}  // namespace

void setResourceLimits(const ResourceLimits& limits) {
  ensureLibrary();
  std::lock_guard g(limitsMutex());
  currentLimits() = limits;
  applyLimits(limits);
}

ResourceLimits resourceLimits() {
  std::lock_guard g(limitsMutex());
  return currentLimits();
}

bool isJpegFormat(const std::string& format) {
  ensureLibrary();
  const auto known = formatAndModule(upper(format), false);
  return known && known->second == kJpegModule;
}

std::vector<std::string> supportedFormats() {
  ensureLibrary();
  std::vector<std::string> out;
  for (const char* m : kAllowedModules)
    if (!allowedFormat(m, false).empty()) out.push_back(m);
  return out;
}

// ---- ImageSource ----

ImageSource::ImageSource(int fd, std::string path, std::string format, std::vector<ImageProperties> properties)
    : fd_(fd), path_(std::move(path)), format_(std::move(format)), properties_(std::move(properties)) {}

ImageSource::~ImageSource() { ::close(fd_); }

std::unique_ptr<ImageSource> ImageSource::open(const std::string& path, Error* error) {
  ensureLibrary();
  // Non-blocking, so that a FIFO given as a file cannot hang us; only regular
  // files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    fail(error, errno == ENOENT || errno == ENOTDIR ? ErrorCode::notFound : ErrorCode::unreadable,
         std::string("cannot open: ") + std::strerror(errno));
    return nullptr;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(error, ErrorCode::unreadable, "not a regular file");
    return nullptr;
  }
  const std::string format = detectFormat(fd, path);
  if (format.empty()) {
    ::close(fd);
    fail(error, ErrorCode::unsupportedFormat, "not a supported image format");
    return nullptr;
  }
  ImagePtr list = readImages(fd, format, -1, true, nullptr, error);
  if (!list) {
    ::close(fd);
    return nullptr;
  }
  std::vector<ImageProperties> props;
  for (const Image* im = list.get(); im; im = GetNextImageInList(im)) props.push_back(propertiesOf(im));
  if (props.empty() || props.front().pixelWidth <= 0 || props.front().pixelHeight <= 0) {
    ::close(fd);
    fail(error, ErrorCode::corrupt, "the file holds no image");
    return nullptr;
  }
  return std::unique_ptr<ImageSource>(new ImageSource(fd, path, format, std::move(props)));
}

std::optional<ImageProperties> ImageSource::properties(int index, Error* error) const {
  if (index < 0 || index >= count()) {
    fail(error, ErrorCode::badIndex, "no image at that index");
    return std::nullopt;
  }
  return properties_[static_cast<std::size_t>(index)];
}

std::optional<Bitmap> ImageSource::image(int index, Error* error) const {
  if (index < 0 || index >= count()) {
    fail(error, ErrorCode::badIndex, "no image at that index");
    return std::nullopt;
  }
  if (exceedsLimits(properties_[static_cast<std::size_t>(index)], error)) return std::nullopt;
  ImagePtr list = readImages(fd_, format_, index, false, nullptr, error);
  if (!list) return std::nullopt;
  Image* image = pick(list.get(), index);
  if (!image) {
    fail(error, ErrorCode::badIndex, "no image at that index");
    return std::nullopt;
  }
  return exportPixels(image, error);
}

std::optional<Bitmap> ImageSource::reducedImage(int index, int factor, Error* error) const {
  if (factor < 2) return image(index, error);
  if (index < 0 || index >= count()) {
    fail(error, ErrorCode::badIndex, "no image at that index");
    return std::nullopt;
  }
  const ImageProperties& p = properties_[static_cast<std::size_t>(index)];
  if (exceedsLimits(p, error)) return std::nullopt;
  const int w = (p.pixelWidth + factor - 1) / factor, h = (p.pixelHeight + factor - 1) / factor;
  Bitmap out;
  if (isTiffFormat(format_) && detail::tiffReducedImage(fd_, index, p.pixelWidth, p.pixelHeight, factor, out)) return out;
  if (isJpegFormat(format_)) {
    const auto made = detail::jpegThumbnail(fd_, w, h, 1, out, error);
    if (made == detail::JpegThumbnailResult::made) return out;
    if (made == detail::JpegThumbnailResult::failed) return std::nullopt;
  }
  auto whole = image(index, error);
  if (!whole) return std::nullopt;
  BlockReduction reduction(whole->width, whole->height, factor);
  for (int y = 0; y < whole->height; ++y)
    reduction.addPixels(std::span<const std::uint32_t>(whole->pixels).subspan(
        static_cast<std::size_t>(y) * static_cast<std::size_t>(whole->width), static_cast<std::size_t>(whole->width)));
  return reduction.take();
}

std::optional<Bitmap> ImageSource::thumbnail(int index, int maxPixelSize, Error* error) const {
  if (index < 0 || index >= count() || maxPixelSize < 1) {
    fail(error, ErrorCode::badIndex, maxPixelSize < 1 ? "no thumbnail size" : "no image at that index");
    return std::nullopt;
  }
  const ImageProperties& p = properties_[static_cast<std::size_t>(index)];
  if (exceedsLimits(p, error)) return std::nullopt;
  const int longer = std::max(p.pixelWidth, p.pixelHeight);
  std::size_t w = static_cast<std::size_t>(p.pixelWidth), h = static_cast<std::size_t>(p.pixelHeight);
  if (longer > maxPixelSize) {
    const double scale = static_cast<double>(maxPixelSize) / longer;
    w = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(p.pixelWidth * scale)));
    h = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(p.pixelHeight * scale)));
  }
  // The common JPEGs are decoded by libjpeg itself at a fraction of their
  // size, without the library's full-depth pixel copies and resize.
  if (isJpegFormat(format_)) {
    Bitmap out;
    const auto made = detail::jpegThumbnail(fd_, static_cast<int>(w), static_cast<int>(h), p.orientation, out, error);
    if (made == detail::JpegThumbnailResult::made) return out;
    if (made == detail::JpegThumbnailResult::failed) return std::nullopt;
  }
  // The library can also decode a JPEG straight at a fraction of its size;
  // ask for no less than the thumbnail needs.
  std::string hint;
  if (isJpegFormat(format_) && longer > maxPixelSize) hint = std::to_string(w) + "x" + std::to_string(h);

  ImagePtr list = readImages(fd_, format_, index, false, hint.empty() ? nullptr : hint.c_str(), error);
  if (!list) return std::nullopt;
  Image* image = pick(list.get(), index);
  if (!image) {
    fail(error, ErrorCode::badIndex, "no image at that index");
    return std::nullopt;
  }
  auto e = newException();
  ImagePtr scaled;
  if (image->columns != w || image->rows != h) {
    scaled.reset(ThumbnailImage(image, w, h, e.get()));
    if (!scaled || isSevere(e.get())) {
      if (error) *error = errorFrom(e.get(), ErrorCode::corrupt);
      return std::nullopt;
    }
    image = scaled.get();
  }
  auto pixels = exportPixels(image, error);
  if (!pixels) return std::nullopt;
  return turnUpright(std::move(*pixels), p.orientation);
}

std::optional<Bitmap> ImageSource::sizedImage(int index, int width, int height, Error* error) const {
  if (index < 0 || index >= count() || width < 1 || height < 1) {
    fail(error, ErrorCode::badIndex, width < 1 || height < 1 ? "no picture size" : "no image at that index");
    return std::nullopt;
  }
  const ImageProperties& p = properties_[static_cast<std::size_t>(index)];
  if (exceedsLimits(p, error)) return std::nullopt;
  const bool swapped = orientationSwapsSides(p.orientation);
  const int storedW = swapped ? height : width, storedH = swapped ? width : height;
  if (isJpegFormat(format_) && storedW <= p.pixelWidth && storedH <= p.pixelHeight) {
    Bitmap out;
    const auto made = detail::jpegThumbnail(fd_, storedW, storedH, p.orientation, out, error);
    if (made == detail::JpegThumbnailResult::made) return out;
    if (made == detail::JpegThumbnailResult::failed) return std::nullopt;
  }
  auto whole = uprightImage(index, error);
  if (!whole || (whole->width == width && whole->height == height)) return whole;
  // The four bytes of each pixel resampled as four samples: alpha is not
  // premultiplied, so each channel averages on its own.
  constexpr int kSamplesPerPixel = 4;
  const std::span<const std::uint8_t> samples(reinterpret_cast<const std::uint8_t*>(whole->pixels.data()),
                                              whole->pixels.size() * sizeof(std::uint32_t));
  const auto resampled = resampleSamples(samples, whole->width, whole->height, kSamplesPerPixel, width, height);
  if (resampled.empty()) {
    fail(error, ErrorCode::corrupt, "the picture cannot be resampled");
    return std::nullopt;
  }
  Bitmap out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
  std::memcpy(out.pixels.data(), resampled.data(), resampled.size());
  return out;
}

std::optional<Bitmap> ImageSource::uprightImage(int index, Error* error) const {
  auto stored = image(index, error);
  if (!stored) return std::nullopt;
  return turnUpright(std::move(*stored), properties_[static_cast<std::size_t>(index)].orientation);
}

Bitmap turnUpright(Bitmap stored, int orientation) {
  if (orientation <= 1 || orientation > 8 || stored.width < 1 || stored.height < 1) return stored;
  const int w = stored.width, h = stored.height;
  Bitmap out;
  out.width = orientationSwapsSides(orientation) ? h : w;
  out.height = orientationSwapsSides(orientation) ? w : h;
  out.pixels.resize(stored.pixels.size());
  std::size_t i = 0;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.pixels[i++] = stored.pixels[storedIndex(orientation, x, y, w, h)];
  return out;
}

// ---- writing ----

namespace {

// BMP keeps grey only as 8-bit palette pixels: a full grey ramp as the
// palette, each pixel's grey level its index.
bool greyPalette(Image* image, ExceptionInfo* e) {
  if (!AcquireImageColormap(image, 256)) return false;
  for (ssize_t y = 0; y < static_cast<ssize_t>(image->rows); ++y) {
    PixelPacket* q = GetAuthenticPixels(image, 0, y, image->columns, 1, e);
    IndexPacket* index = GetAuthenticIndexQueue(image);
    if (!q || !index) return false;
    for (size_t x = 0; x < image->columns; ++x) SetPixelIndex(index + x, ScaleQuantumToChar(GetPixelRed(q + x)));
    if (!SyncAuthenticPixels(image, e)) return false;
  }
  return true;
}

}  // namespace

bool writeImages(const std::string& path, std::span<const Bitmap> images, const WriteOptions& options, Error* error) {
  ensureLibrary();
  const std::string format = allowedFormat(options.format.empty() ? extensionOf(path) : upper(options.format), true);
  if (format.empty()) {
    fail(error, ErrorCode::unsupportedFormat, "not a supported image format");
    return false;
  }
  if (images.empty()) {
    fail(error, ErrorCode::writeFailed, "no image to write");
    return false;
  }
  auto e = newException();
  Image* head = nullptr;  // owned by `list` from the first image on
  ImagePtr list;
  for (std::size_t at = 0; at < images.size(); ++at) {
    const Bitmap& b = images[at];
    const std::size_t n = static_cast<std::size_t>(b.width) * static_cast<std::size_t>(std::max(b.height, 0));
    if (b.width <= 0 || b.height <= 0 || b.pixels.size() != n) {
      fail(error, ErrorCode::writeFailed, "bitmap size and pixel count differ");
      return false;
    }
    std::vector<unsigned char> rgba(n * 4);
    bool opaque = true;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t px = b.pixels[i];
      rgba[i * 4 + 0] = static_cast<unsigned char>(px >> 16);
      rgba[i * 4 + 1] = static_cast<unsigned char>(px >> 8);
      rgba[i * 4 + 2] = static_cast<unsigned char>(px);
      rgba[i * 4 + 3] = static_cast<unsigned char>(px >> 24);
      opaque = opaque && (px >> 24) == 0xff;
    }
    Image* image = ConstituteImage(static_cast<size_t>(b.width), static_cast<size_t>(b.height), "RGBA", CharPixel,
                                   rgba.data(), e.get());
    if (!image || isSevere(e.get())) {
      if (image) DestroyImage(image);
      if (error) *error = errorFrom(e.get(), ErrorCode::writeFailed);
      return false;
    }
    if (opaque) image->matte = MagickFalse;
    if (options.dpiWidth && options.dpiHeight) {
      image->units = PixelsPerInchResolution;
      image->x_resolution = *options.dpiWidth;
      image->y_resolution = *options.dpiHeight;
    }
    if (options.orientation >= 1 && options.orientation <= 8)
      image->orientation = static_cast<OrientationType>(options.orientation);
    // A JPEG keeps its orientation in Exif, which the library writes only
    // from a profile: without one a photo stored turned would show sideways.
    if (isJpegFormat(format) && options.orientation > 1 && options.orientation <= 8)
      attachExifOrientation(image, options.orientation);
    const WriteOptions::Compression compression =
        at < options.compressions.size() ? options.compressions[at] : options.compression;
    // The fax codes hold one bit per pixel.
    const bool fax = compression == Compression::group3 || compression == Compression::group4;
    const WriteOptions::Colour colour =
        fax ? WriteOptions::Colour::bilevel : at < options.colours.size() ? options.colours[at] : options.colour;
    if (colour == WriteOptions::Colour::rgb) SetImageType(image, TrueColorType);
    if (colour == WriteOptions::Colour::grey || colour == WriteOptions::Colour::bilevel) {
      // A format without one-bit images (JPEG, under any of its names) keeps
      // the black and white pixels in 8-bit grey.
      const bool bilevel = colour == WriteOptions::Colour::bilevel;
      const bool oneBit = bilevel && !isJpegFormat(format);
      if (bilevel) {
        // Thresholded here, so that the library's own conversion has only
        // black and white to keep and never dithers.
        std::vector<unsigned char> bits(n);
        for (std::size_t i = 0; i < n; ++i) bits[i] = ((b.pixels[i] >> 16) & 0xff) >= 128 ? 255 : 0;
        ImportImagePixels(image, 0, 0, static_cast<size_t>(b.width), static_cast<size_t>(b.height), "I", CharPixel,
                          bits.data());
      }
      SetImageColorspace(image, GRAYColorspace);
      SetImageType(image, oneBit ? BilevelType : GrayscaleType);
      image->depth = oneBit ? 1 : 8;
      if (!bilevel && format == "BMP" && !greyPalette(image, e.get())) {
        DestroyImage(image);
        if (error) *error = errorFrom(e.get(), ErrorCode::writeFailed);
        return false;
      }
    }
    switch (compression) {
      case Compression::asDefault: break;
      case Compression::none: image->compression = NoCompression; break;
      case Compression::lzw: image->compression = LZWCompression; break;
      case Compression::packBits: image->compression = RLECompression; break;  // PackBits in TIFF
      case Compression::group3: image->compression = FaxCompression; break;
      case Compression::group4: image->compression = Group4Compression; break;
      case Compression::jpeg: image->compression = JPEGCompression; break;
      case Compression::deflate: image->compression = ZipCompression; break;
    }
    std::snprintf(image->magick, sizeof image->magick, "%s", format.c_str());
    if (!head) head = image;
    else AppendImageToList(&head, image);
    list.release();
    list.reset(head);
  }
  ImageInfoPtr info(AcquireImageInfo());
  std::snprintf(info->magick, sizeof info->magick, "%s", format.c_str());
  // The write's compression stands over each image's: given only when all share one.
  if (options.compression != WriteOptions::Compression::asDefault && options.compressions.empty())
    info->compression = list->compression;
  if (options.colour == WriteOptions::Colour::rgb) {
    info->type = TrueColorType;
    SetImageOption(info.get(), "png:color-type", "2");
    SetImageOption(info.get(), "png:bit-depth", "8");
  } else if (options.colour != WriteOptions::Colour::asGiven) {
    const bool oneBit = options.colour == WriteOptions::Colour::bilevel && !isJpegFormat(format);
    info->type = oneBit ? BilevelType : GrayscaleType;
    // PNG picks its own depth from the pixels unless told.
    SetImageOption(info.get(), "png:color-type", "0");
    SetImageOption(info.get(), "png:bit-depth", oneBit ? "1" : "8");
  }
  // Grey BMP files are written in the plain (version 3) layout and, as every
  // BMP here, without run-length compression, which not every reader decodes
  // whole (the library's own reader leaves the alpha of such pixels unset).
  if (format == "BMP") {
    info->compression = NoCompression;
    for (Image* im = list.get(); im; im = GetNextImageInList(im)) im->compression = NoCompression;
  }
  const std::string encoder =
      format == "BMP" && options.colour == WriteOptions::Colour::grey ? std::string("BMP3") : format;
  std::snprintf(info->magick, sizeof info->magick, "%s", encoder.c_str());
  std::snprintf(info->filename, sizeof info->filename, "%s:image", encoder.c_str());
  info->adjoin = MagickTrue;
  if (options.quality > 0) info->quality = static_cast<size_t>(std::clamp(options.quality, 1, 100));
  if (options.fullChroma) SetImageOption(info.get(), "jpeg:sampling-factor", "1x1,1x1,1x1");
  for (Image* im = list.get(); im; im = GetNextImageInList(im)) {
    std::snprintf(im->magick, sizeof im->magick, "%s", encoder.c_str());
    // The JPEG encoder takes the quality from the image, not the write's settings.
    if (options.quality > 0) im->quality = info->quality;
    std::snprintf(im->filename, sizeof im->filename, "%s:image", encoder.c_str());
  }
  size_t length = 0;
  void* blob = ImagesToBlob(info.get(), list.get(), &length, e.get());
  if (!blob || length == 0 || isSevere(e.get())) {
    if (blob) RelinquishMagickMemory(blob);
    if (error) *error = errorFrom(e.get(), ErrorCode::writeFailed);
    return false;
  }
  const OSErr err = suite::files::writeFileAtomically(
      path, std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(blob), length));
  RelinquishMagickMemory(blob);
  if (err != noErr) {
    fail(error, ErrorCode::writeFailed, "the file cannot be written");
    if (error) error->fileSystemError = err;
    return false;
  }
  return true;
}

bool writeImage(const std::string& path, const Bitmap& image, const WriteOptions& options, Error* error) {
  return writeImages(path, std::span<const Bitmap>(&image, 1), options, error);
}

}  // namespace suite::imageio
