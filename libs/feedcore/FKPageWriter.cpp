#include "libs/feedcore/FKPageWriter.h"

#include "platform/events/Log.h"
#include "platform/files/PendingFile.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace feedcore {

namespace {

// The quality the JPEG writer uses when the host gives none (the image
// library's own default, so files look as they always did).
constexpr int kDefaultJpegQuality = 92;
// From this quality on colour keeps its full resolution (no chroma
// subsampling), as the image library writes it.
constexpr int kFullColourQuality = 90;
constexpr double kMetresPerInch = 0.0254;
// TIFF strips of about this size: a page is written in a few large writes
// (strips of libtiff's default 8 KB cost two system calls each, most of a
// colour page's time).
constexpr size_t kTiffStripBytes = size_t{1} << 20;

// The stored form of a page: 1-bit grey, 8-bit grey or 8-bit RGB.
struct Stored {
  int samples = 1;  // 1 or 3
  int bits = 8;     // 1 or 8
};

Stored storedForm(const FKPage& page, bool oneBitAllowed) {
  if (page.samples >= 3) return {3, 8};
  return {1, page.bitsPerSample == 1 && oneBitAllowed ? 1 : 8};
}

// One page row in its stored form.
class RowMaker {
 public:
  RowMaker(const FKPage& page, Stored stored)
      : page_(page), stored_(stored), rowBytes_(FKRowBytes(page.width, page.bitsPerPixel())) {
    out_.resize(stored.bits == 1 ? (static_cast<size_t>(page.width) + 7) / 8
                                 : static_cast<size_t>(page.width) * static_cast<size_t>(stored.samples));
  }
  bool valid() const {
    return rowBytes_ != 0 && page_.height > 0 && page_.rows.size() >= rowBytes_ * static_cast<size_t>(page_.height);
  }
  // Whether the page's rows already have the stored form.
  bool inStoredForm() const {
    return (stored_.bits == 1 && page_.bitsPerSample == 1) ||
           (page_.bitsPerSample == 8 && page_.samples == stored_.samples);
  }
  // Row y; a pointer into the page itself where the page already has the form.
  const uint8_t* row(int32_t y) {
    const uint8_t* in = page_.rows.data() + rowBytes_ * static_cast<size_t>(y);
    if (inStoredForm()) return in;
    const auto w = static_cast<size_t>(page_.width);
    if (page_.bitsPerSample == 1) {  // one bit widened to grey
      for (size_t x = 0; x < w; ++x) out_[x] = (in[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
    } else if (page_.bitsPerSample == 8) {  // the fourth sample dropped
      for (size_t x = 0; x < w; ++x) std::memcpy(&out_[x * 3], in + x * static_cast<size_t>(page_.samples), 3);
    } else {  // 16-bit samples keep their high byte
      const auto n = static_cast<size_t>(stored_.samples);
      for (size_t x = 0; x < w; ++x)
        for (size_t s = 0; s < n; ++s) {
          uint16_t v;
          std::memcpy(&v, in + (x * static_cast<size_t>(page_.samples) + s) * 2, 2);
          out_[x * n + s] = static_cast<uint8_t>(v >> 8);
        }
    }
    return out_.data();
  }

 private:
  const FKPage& page_;
  Stored stored_;
  size_t rowBytes_;
  std::vector<uint8_t> out_;
};

// --- TIFF ---

// Keeps the first error message (user data: a std::string); warnings go.
int tiffMessage(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* text = static_cast<std::string*>(user);
  if (text && text->empty()) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    *text = std::string(module ? module : "TIFF") + ": " + line;
  }
  return 1;
}

OSErr writeTiff(const FKPage& page, int fd, const std::string& name, const FKWriteSettings& s) {
  // The library's messages go to the log once per file, not to the
  // program's standard error.
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return memFullErr;
  std::string message;
  TIFFOpenOptionsSetErrorHandlerExtR(options, tiffMessage, &message);
  TIFFOpenOptionsSetWarningHandlerExtR(options, tiffMessage, nullptr);
  TIFF* t = TIFFFdOpenExt(fd, name.c_str(), "w", options);
  TIFFOpenOptionsFree(options);
  if (!t) return ioErr;
  struct LogMessage {
    const std::string& text;
    ~LogMessage() {
      if (!text.empty()) suite::events::logLine("feedcore: " + text);
    }
  } logged{message};
  const Stored form = storedForm(page, true);
  RowMaker rows(page, form);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(page.width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(page.height));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, form.bits);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, form.samples);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // One-bit rows hold 1 for white, as min-is-black says.
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, form.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  using Z = FKWriteSettings::TiffCompression;
  TIFFSetField(t, TIFFTAG_COMPRESSION,
               s.compression == Z::lzw ? COMPRESSION_LZW : s.compression == Z::packBits ? COMPRESSION_PACKBITS
                                                                                          : COMPRESSION_NONE);
  if (s.dpiWidth > 0 && s.dpiHeight > 0) {
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<double>(s.dpiWidth));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<double>(s.dpiHeight));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  const tmsize_t rowBytes = TIFFScanlineSize(t);
  const auto stripRows = static_cast<uint32_t>(
      std::clamp<size_t>(kTiffStripBytes / static_cast<size_t>(std::max<tmsize_t>(rowBytes, 1)), 1,
                         static_cast<size_t>(page.height)));
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, stripRows);
  bool ok = rows.valid();
  for (int32_t y = 0; ok && y < page.height; ++y)
    ok = TIFFWriteScanline(t, const_cast<uint8_t*>(rows.row(y)), static_cast<uint32_t>(y), 0) == 1;
  // The directory is written here: a full disk shows now, not at the close.
  ok = ok && TIFFFlush(t) == 1;
  TIFFCleanup(t);  // the descriptor stays ours
  return ok ? noErr : ioErr;
}

// --- PNG ---

struct PngJump {
  std::jmp_buf jump;
};

[[noreturn]] void pngError(png_structp png, png_const_charp) {
  std::longjmp(static_cast<PngJump*>(png_get_error_ptr(png))->jump, 1);
}
void pngWarning(png_structp, png_const_charp) {}

OSErr writePng(const FKPage& page, std::FILE* f, const FKWriteSettings& s) {
  PngJump jump;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &jump, pngError, pngWarning);
  if (!png) return memFullErr;
  png_infop info = png_create_info_struct(png);
  const Stored form = storedForm(page, true);
  RowMaker rows(page, form);
  if (!info || !rows.valid()) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return info ? paramErr : memFullErr;
  }
  if (setjmp(jump.jump)) {
    png_destroy_write_struct(&png, &info);
    return ioErr;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(page.width), static_cast<png_uint_32>(page.height), form.bits,
               form.samples == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (s.dpiWidth > 0 && s.dpiHeight > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(s.dpiWidth / kMetresPerInch + 0.5),
                 static_cast<png_uint_32>(s.dpiHeight / kMetresPerInch + 0.5), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int32_t y = 0; y < page.height; ++y) png_write_row(png, rows.row(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return noErr;
}

// --- JPEG ---

struct JpegFailure {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void jpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}
void jpegMessage(j_common_ptr) {}

OSErr writeJpeg(const FKPage& page, std::FILE* f, const FKWriteSettings& s) {
  const Stored form = storedForm(page, false);
  RowMaker rows(page, form);
  if (!rows.valid()) return paramErr;
  jpeg_compress_struct c{};
  JpegFailure failure{};
  c.err = jpeg_std_error(&failure.base);
  failure.base.error_exit = jpegError;
  failure.base.output_message = jpegMessage;
  if (setjmp(failure.jump)) {
    jpeg_destroy_compress(&c);
    return ioErr;
  }
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(page.width);
  c.image_height = static_cast<JDIMENSION>(page.height);
  c.input_components = form.samples;
  c.in_color_space = form.samples == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  const int quality = s.quality > 0 ? s.quality : kDefaultJpegQuality;
  jpeg_set_quality(&c, quality, TRUE);
  if (quality >= kFullColourQuality)
    for (int k = 0; k < c.num_components; ++k) c.comp_info[k].h_samp_factor = c.comp_info[k].v_samp_factor = 1;
  if (s.dpiWidth > 0 && s.dpiHeight > 0 && s.dpiWidth <= 0xFFFF && s.dpiHeight <= 0xFFFF) {
    c.density_unit = 1;  // dots per inch
    c.X_density = static_cast<UINT16>(s.dpiWidth);
    c.Y_density = static_cast<UINT16>(s.dpiHeight);
  }
  jpeg_start_compress(&c, TRUE);
  for (int32_t y = 0; y < page.height; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(rows.row(y));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return noErr;
}

// Closes a stream; false when anything of it failed. (A new scan is not
// synced: like scanimage, the run goes at the disk's pace, and a scan lost
// to a power cut is scanned again.)
bool closeStream(std::FILE* f) {
  bool ok = std::fflush(f) == 0 && std::ferror(f) == 0;
  const int saved = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok && errno == 0) errno = saved;
  return ok;
}

}  // namespace

bool FKWritesDirectly(const std::string& writer) { return writer == "TIFF" || writer == "PNG" || writer == "JPEG"; }

// --- TIFF written as the page arrives ---

namespace {

// The file: the 8-byte header, the page's rows from here on, then the
// directory on the next even offset.
constexpr size_t kTiffDataOffset = 8;
constexpr uint16_t kTiffShort = 3, kTiffLong = 4, kTiffRational = 5;

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void append32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v));
  put16(out, static_cast<uint16_t>(v >> 16));
}

// Writes all of `bytes` at `at`; false with errno set when it cannot.
bool writeAt(int fd, const uint8_t* bytes, size_t n, size_t at) {
  while (n > 0) {
    const ssize_t done = ::pwrite(fd, bytes, n, static_cast<off_t>(at));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = EIO;
      return false;
    }
    bytes += done;
    at += static_cast<size_t>(done);
    n -= static_cast<size_t>(done);
  }
  return true;
}

}  // namespace

bool FKTiffPageStream::takes(const FKPage& shape, const FKWriteSettings& settings) {
  const bool stored = (shape.samples == 1 && (shape.bitsPerSample == 1 || shape.bitsPerSample == 8)) ||
                      (shape.samples == 3 && shape.bitsPerSample == 8);
  return settings.writer == "TIFF" && settings.compression == FKWriteSettings::TiffCompression::none && stored &&
         shape.height > 0 && FKRowBytes(shape.width, shape.bitsPerPixel()) != 0;
}

FKTiffPageStream::FKTiffPageStream(const FKPage& shape, const std::string& file, const FKWriteSettings& settings)
    : shape_{shape.width, shape.height, shape.samples, shape.bitsPerSample, {}},
      settings_(settings),
      rowBytes_(FKRowBytes(shape.width, shape.bitsPerPixel())),
      pageBytes_(rowBytes_ * static_cast<size_t>(std::max(shape.height, 0))),
      pending_(file, {0644, false, ""}) {
  if (!pending_.isOpen()) {
    error_ = OSErrFromErrno(pending_.errorNumber());
    return;
  }
  fd_ = pending_.descriptor();
  if (!takes(shape_, settings_) || pageBytes_ > UINT32_MAX / 2) {
    error_ = paramErr;
    return;
  }
  const size_t directoryAt = (kTiffDataOffset + pageBytes_ + 1) & ~size_t{1};
  std::vector<uint8_t> header = {'I', 'I'};
  put16(header, 42);
  append32(header, static_cast<uint32_t>(directoryAt));
  if (!writeAt(fd_, header.data(), header.size(), 0)) fail(errno);
}

void FKTiffPageStream::fail(int number) {
  if (error_ == noErr) error_ = number != 0 ? OSErrFromErrno(number) : static_cast<OSErr>(ioErr);
}

void FKTiffPageStream::put(size_t at, const uint8_t* bytes, size_t n) {
  if (error_ != noErr || !isOpen() || at >= pageBytes_ || !bytes) return;
  n = std::min(n, pageBytes_ - at);
  if (!writeAt(fd_, bytes, n, kTiffDataOffset + at)) fail(errno);
}

OSErr FKTiffPageStream::commit() {
  if (!isOpen() && error_ == noErr) error_ = OSErrFromErrno(pending_.errorNumber());
  if (error_ != noErr) return error_;
  // Strips of about a megabyte, one after another from the data's start.
  const auto height = static_cast<uint32_t>(shape_.height);
  const auto stripRows = static_cast<uint32_t>(std::clamp<size_t>(kTiffStripBytes / rowBytes_, 1, height));
  const uint32_t strips = (height + stripRows - 1) / stripRows;
  const bool resolution = settings_.dpiWidth > 0 && settings_.dpiHeight > 0;
  const uint16_t entries = resolution ? 13 : 10;
  const size_t directoryAt = (kTiffDataOffset + pageBytes_ + 1) & ~size_t{1};
  // Values too long for their entry follow the directory.
  size_t extra = directoryAt + 2 + size_t{entries} * 12 + 4;
  std::vector<uint8_t> after;
  const auto place = [&](const std::vector<uint8_t>& values) {
    const auto offset = static_cast<uint32_t>(extra + after.size());
    after.insert(after.end(), values.begin(), values.end());
    if (after.size() % 2) after.push_back(0);
    return offset;
  };
  std::vector<uint8_t> d;
  put16(d, entries);
  const auto entry = [&d](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    put16(d, tag);
    put16(d, type);
    append32(d, count);
    if (type == kTiffShort && count == 1) {
      put16(d, static_cast<uint16_t>(value));
      put16(d, 0);
    } else {
      append32(d, value);
    }
  };
  const auto longs = [&](uint32_t count, const std::function<uint32_t(uint32_t)>& value) -> uint32_t {
    if (count == 1) return value(0);
    std::vector<uint8_t> v;
    for (uint32_t i = 0; i < count; ++i) append32(v, value(i));
    return place(v);
  };
  const auto rational = [&](int whole) {
    std::vector<uint8_t> v;
    append32(v, static_cast<uint32_t>(whole));
    append32(v, 1);
    return place(v);
  };
  const auto bits = static_cast<uint16_t>(shape_.bitsPerSample);
  const size_t stripBytes = size_t{stripRows} * rowBytes_;
  entry(256, kTiffLong, 1, static_cast<uint32_t>(shape_.width));
  entry(257, kTiffLong, 1, height);
  if (shape_.samples == 3) {
    std::vector<uint8_t> v;
    for (int i = 0; i < 3; ++i) put16(v, bits);
    entry(258, kTiffShort, 3, place(v));
  } else {
    entry(258, kTiffShort, 1, bits);
  }
  entry(259, kTiffShort, 1, COMPRESSION_NONE);
  // One-bit rows hold 1 for white, as min-is-black says.
  entry(262, kTiffShort, 1, shape_.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  entry(273, kTiffLong, strips,
        longs(strips, [&](uint32_t i) { return static_cast<uint32_t>(kTiffDataOffset + i * stripBytes); }));
  entry(277, kTiffShort, 1, static_cast<uint32_t>(shape_.samples));
  entry(278, kTiffLong, 1, stripRows);
  entry(279, kTiffLong, strips, longs(strips, [&](uint32_t i) {
          return static_cast<uint32_t>(std::min(stripBytes, pageBytes_ - i * stripBytes));
        }));
  if (resolution) {
    entry(282, kTiffRational, 1, rational(settings_.dpiWidth));
    entry(283, kTiffRational, 1, rational(settings_.dpiHeight));
  }
  entry(284, kTiffShort, 1, PLANARCONFIG_CONTIG);
  if (resolution) entry(296, kTiffShort, 1, RESUNIT_INCH);
  append32(d, 0);  // no further directory
  d.insert(d.end(), after.begin(), after.end());
  // Written past the last row: rows nothing put are the file's zeros.
  if (!writeAt(fd_, d.data(), d.size(), directoryAt)) fail(errno);
  if (error_ != noErr) return error_;
  fd_ = -1;
  if (!pending_.commit(suite::files::PendingFile::Sync::no)) error_ = OSErrFromErrno(pending_.errorNumber());
  return error_;
}

OSErr FKWritePage(const FKPage& page, const std::string& file, const FKWriteSettings& settings) {
  if (!FKWritesDirectly(settings.writer)) return paramErr;
  const size_t rowBytes = FKRowBytes(page.width, page.bitsPerPixel());
  if (rowBytes == 0 || page.height <= 0 || page.rows.size() < rowBytes * static_cast<size_t>(page.height))
    return paramErr;
  if (FKTiffPageStream::takes(page, settings)) {
    // Rows already in their stored form go from the page to the file as they are.
    FKTiffPageStream stream(page, file, settings);
    stream.put(0, page.rows.data(), rowBytes * static_cast<size_t>(page.height));
    return stream.commit();
  }
  suite::files::PendingFile pending(file, {0644, false, ""});
  if (!pending.isOpen()) return OSErrFromErrno(pending.errorNumber());
  errno = 0;
  OSErr err = noErr;
  if (settings.writer == "TIFF") {
    const int fd = pending.releaseDescriptor();
    err = writeTiff(page, fd, pending.temporaryPath(), settings);
    if (::close(fd) != 0 && err == noErr) err = OSErrFromErrno(errno);
    if (err == ioErr && errno != 0) err = OSErrFromErrno(errno);
  } else if (std::FILE* f = pending.file()) {
    pending.releaseDescriptor();  // the stream is closed here
    err = settings.writer == "PNG" ? writePng(page, f, settings) : writeJpeg(page, f, settings);
    const int encoderErrno = errno;
    if (!closeStream(f) && err == noErr) err = errno ? OSErrFromErrno(errno) : static_cast<OSErr>(ioErr);
    if (err == ioErr && encoderErrno != 0) err = OSErrFromErrno(encoderErrno);
  } else {
    return OSErrFromErrno(pending.errorNumber());
  }
  if (err == noErr && !pending.commit(suite::files::PendingFile::Sync::no)) err = OSErrFromErrno(pending.errorNumber());
  return err;
}

}  // namespace feedcore
