#include "platform/imageio/JpegThumbnail.h"

#include "platform/imageio/Orientation.h"
#include "platform/imageio/Resample.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <lcms2.h>

namespace suite::imageio::detail {

namespace {

// libjpeg's scales are n/8 for n in 1..8.
constexpr unsigned kScaleDenominator = 8;
// Reads from the file in pieces of this size.
constexpr std::size_t kReadChunk = 16 * 1024;
// A scan so damaged that the decoder warns this often is refused rather
// than shown (the image library draws the same line).
constexpr int kMostWarnings = 1000;

// ---- reading from the descriptor at our own offset ----

struct FdSource {
  jpeg_source_mgr pub{};
  int fd = -1;
  off_t offset = 0;
  std::unique_ptr<JOCTET[]> buffer = std::make_unique_for_overwrite<JOCTET[]>(kReadChunk);
};

// Past the file's end (or on a read error) the decoder gets an end marker and
// warns, as libjpeg's own file reader does; a cut scan then ends in grey.
constexpr std::array<JOCTET, 2> kEndOfImage = {0xFF, JPEG_EOI};

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<FdSource*>(cinfo->src);
  ssize_t n;
  do n = ::pread(src->fd, src->buffer.get(), kReadChunk, src->offset);
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->pub.next_input_byte = kEndOfImage.data();
    src->pub.bytes_in_buffer = kEndOfImage.size();
    return TRUE;
  }
  src->offset += n;
  src->pub.next_input_byte = src->buffer.get();
  src->pub.bytes_in_buffer = static_cast<std::size_t>(n);
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<FdSource*>(cinfo->src);
  while (count > 0) {
    if (count <= static_cast<long>(src->pub.bytes_in_buffer)) {
      src->pub.next_input_byte += count;
      src->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
      return;
    }
    count -= static_cast<long>(src->pub.bytes_in_buffer);
    src->pub.bytes_in_buffer = 0;
    fillInput(cinfo);
  }
}

void termSource(j_decompress_ptr) {}

// ---- errors: a jump back to the decode, with the decoder's own words ----

struct ErrorManager {
  jpeg_error_mgr pub{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (level >= 0) return;  // trace messages
  if (err->message[0] == '\0') (*cinfo->err->format_message)(cinfo, err->message);
  if (++err->pub.num_warnings > kMostWarnings) std::longjmp(err->jump, 1);
}

// Everything the decode fills in lives here, outside the frame that the
// error jump leaves, so that nothing with a destructor is skipped by it.
struct Decode {
  jpeg_decompress_struct cinfo{};
  ErrorManager err;
  FdSource src;
  bool created = false;
  int width = 0, height = 0, channels = 0;  // the scaled picture
  std::unique_ptr<JOCTET[]> pixels;  // left unset until decoded
  JOCTET* icc = nullptr;  // malloc'ed by libjpeg
  unsigned int iccLength = 0;
  bool notHandled = false;
  ~Decode() {
    if (created) jpeg_destroy_decompress(&cinfo);
    std::free(icc);
  }
};

// Decodes at the smallest scale whose picture covers width x height; false
// when the decoder stopped (err.message says why) or the kind of JPEG is not
// one handled here (notHandled).
bool decodeScaled(Decode& d, int fd, int width, int height) {
  d.cinfo.err = jpeg_std_error(&d.err.pub);
  d.err.pub.error_exit = errorExit;
  d.err.pub.emit_message = emitMessage;
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  d.src.fd = fd;
  d.src.pub.init_source = initSource;
  d.src.pub.fill_input_buffer = fillInput;
  d.src.pub.skip_input_data = skipInput;
  d.src.pub.resync_to_restart = jpeg_resync_to_restart;
  d.src.pub.term_source = termSource;
  d.cinfo.src = &d.src.pub;
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0xFFFF);  // the colour profile
  if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) {
    std::snprintf(d.err.message, sizeof d.err.message, "no picture in the file");
    return false;
  }
  if (d.cinfo.data_precision != 8) {
    d.notHandled = true;
    return false;
  }
  switch (d.cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
      d.cinfo.out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      d.cinfo.out_color_space = JCS_RGB;
      break;
    default:  // CMYK and YCCK, with their inverted Adobe samples
      d.notHandled = true;
      return false;
  }
  if (static_cast<int>(d.cinfo.image_width) < width || static_cast<int>(d.cinfo.image_height) < height) {
    std::snprintf(d.err.message, sizeof d.err.message, "the picture is smaller than its stated size");
    return false;
  }
  d.cinfo.scale_denom = kScaleDenominator;
  for (unsigned n = 1; n <= kScaleDenominator; ++n) {
    d.cinfo.scale_num = n;
    jpeg_calc_output_dimensions(&d.cinfo);
    if (static_cast<int>(d.cinfo.output_width) >= width && static_cast<int>(d.cinfo.output_height) >= height) break;
  }
  jpeg_read_icc_profile(&d.cinfo, &d.icc, &d.iccLength);
  jpeg_start_decompress(&d.cinfo);
  d.width = static_cast<int>(d.cinfo.output_width);
  d.height = static_cast<int>(d.cinfo.output_height);
  d.channels = d.cinfo.output_components;
  const std::size_t stride = static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.channels);
  d.pixels = std::make_unique_for_overwrite<JOCTET[]>(stride * static_cast<std::size_t>(d.height));
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    JSAMPROW row = d.pixels.get() + stride * d.cinfo.output_scanline;
    jpeg_read_scanlines(&d.cinfo, &row, 1);
  }
  jpeg_finish_decompress(&d.cinfo);
  return true;
}

// ---- colour profile ----

// Converts the samples to sRGB through the picture's profile (relative
// colorimetric), as every other picture is handed over; an untagged picture,
// or one whose profile does not fit its samples or cannot be read, keeps its
// samples as they stand. `channels` becomes that of the samples returned.
std::vector<JOCTET> toSRGB(std::vector<JOCTET> samples, int& channels, const JOCTET* icc, unsigned int iccLength) {
  if (!icc || iccLength == 0) return samples;
  struct Profile {
    cmsHPROFILE p;
    ~Profile() {
      if (p) cmsCloseProfile(p);
    }
  } in{cmsOpenProfileFromMem(icc, iccLength)}, out{cmsCreate_sRGBProfile()};
  if (!in.p || !out.p) return samples;
  const cmsColorSpaceSignature space = cmsGetColorSpace(in.p);
  cmsUInt32Number format = 0;
  if (space == cmsSigRgbData && channels == 3) format = TYPE_RGB_8;
  else if (space == cmsSigGrayData && channels == 1) format = TYPE_GRAY_8;
  else return samples;
  cmsHTRANSFORM transform = cmsCreateTransform(in.p, format, out.p, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  if (!transform) return samples;
  const std::size_t n = samples.size() / static_cast<std::size_t>(channels);
  std::vector<JOCTET> rgb(n * 3);
  cmsDoTransform(transform, samples.data(), rgb.data(), static_cast<cmsUInt32Number>(n));
  cmsDeleteTransform(transform);
  channels = 3;
  return rgb;
}

// ---- upright ----

Bitmap upright(const std::vector<JOCTET>& samples, int channels, int w, int h, int orientation) {
  if (orientation < 1 || orientation > 8) orientation = 1;
  const bool swapped = orientationSwapsSides(orientation);
  Bitmap b;
  b.width = swapped ? h : w;
  b.height = swapped ? w : h;
  b.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const auto c = static_cast<std::size_t>(channels);
  std::size_t i = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const JOCTET* p = samples.data() + storedIndex(orientation, x, y, w, h) * c;
      const std::uint32_t r = p[0], g = c == 3 ? p[1] : p[0], bl = c == 3 ? p[2] : p[0];
      b.pixels[i++] = 0xff000000u | r << 16 | g << 8 | bl;
    }
  return b;
}

}  // namespace

JpegThumbnailResult jpegThumbnail(int fd, int width, int height, int orientation, Bitmap& out, Error* error) {
  if (width < 1 || height < 1) {
    if (error) *error = Error{ErrorCode::badIndex, "no thumbnail size"};
    return JpegThumbnailResult::failed;
  }
  auto d = std::make_unique<Decode>();
  if (!decodeScaled(*d, fd, width, height)) {
    if (d->notHandled) return JpegThumbnailResult::notHandled;
    if (error) *error = Error{ErrorCode::corrupt, d->err.message[0] ? d->err.message : "the picture cannot be decoded"};
    return JpegThumbnailResult::failed;
  }
  const std::size_t stored = static_cast<std::size_t>(d->width) * static_cast<std::size_t>(d->height) *
                             static_cast<std::size_t>(d->channels);
  std::vector<JOCTET> reduced =
      resampleSamples({d->pixels.get(), stored}, d->width, d->height, d->channels, width, height);
  int channels = d->channels;
  std::vector<JOCTET> shown = toSRGB(std::move(reduced), channels, d->icc, d->iccLength);
  out = upright(shown, channels, width, height, orientation);
  return JpegThumbnailResult::made;
}

}  // namespace suite::imageio::detail
