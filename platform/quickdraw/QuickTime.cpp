// Compressed QuickTime data in pictures: the image description and the
// JPEG data it carries, decoded with libjpeg.

#include "platform/quickdraw/QuickTime.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace qd {

namespace {

// The casts come before the shifts because a byte of 0x80 or more, shifted by 24 as a plain int,
// would run into the sign bit.
uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
int16_t be16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

// manager must stay the first member: libjpeg hands back only a pointer to it, and jumpOut casts
// that pointer to reach jump.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }
void quiet(j_common_ptr, int) {}
void noMessage(j_common_ptr) {}

// Everything the decoder touches lives outside the setjmp frame.
struct Decoder {
  jpeg_decompress_struct info{};
  ErrorJump error{};
  bool created = false;
  ~Decoder() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// Any libjpeg error jumps back to the setjmp and answers false. The jump runs no destructors, so
// the vectors filled here belong to out and the decoder to the caller; a local with a destructor
// would break that.
bool decode(Decoder& d, std::span<const uint8_t> data, DecodedImage* out) {
  if (setjmp(d.error.jump)) return false;
  jpeg_create_decompress(&d.info);
  // Set only once creation has succeeded, so ~Decoder does nothing after an earlier failure.
  d.created = true;
  jpeg_mem_src(&d.info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
  // jpeg_read_header picks a default output colour space, so RGB has to be chosen after it and
  // before jpeg_start_decompress.
  d.info.out_color_space = JCS_RGB;
  // Caps the image at 67,108,864 pixels before the buffers are sized; 8192 x 8192 just passes. The
  // 64-bit product cannot wrap.
  if (d.info.image_width == 0 || d.info.image_height == 0 ||
      uint64_t{d.info.image_width} * d.info.image_height > (uint64_t{1} << 26))
    return false;
  jpeg_start_decompress(&d.info);
  if (d.info.output_components != 3) return false;
  out->width = static_cast<int32_t>(d.info.output_width);
  out->height = static_cast<int32_t>(d.info.output_height);
  out->pixels.assign(static_cast<size_t>(out->width) * out->height * 4, 0);
  out->line.assign(static_cast<size_t>(out->width) * 3, 0);
  while (d.info.output_scanline < d.info.output_height) {
    const auto y = d.info.output_scanline;
    JSAMPROW row = out->line.data();
    if (jpeg_read_scanlines(&d.info, &row, 1) != 1) return false;
    uint8_t* dst = out->pixels.data() + static_cast<size_t>(y) * out->width * 4;
    for (int32_t x = 0; x < out->width; ++x)
      dst[4 * x + 1] = out->line[3 * x], dst[4 * x + 2] = out->line[3 * x + 1], dst[4 * x + 3] = out->line[3 * x + 2];
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

}  // namespace

bool decodeJpeg(std::span<const uint8_t> data, DecodedImage* out) {
  Decoder d;
  // libjpeg reports through err even while the decoder is being created, so the handlers go in
  // before decode runs.
  d.info.err = jpeg_std_error(&d.error.manager);
  d.error.manager.error_exit = jumpOut;
  d.error.manager.emit_message = quiet;
  d.error.manager.output_message = noMessage;
  if (data.size() < 4) return false;
  return decode(d, data, out);
}

bool parseCompressedQuickTime(std::span<const uint8_t> data, QuickTimeImage* out) {
  // version 2, matrix 36, matte size 4, matte rect 8, mode 2, source rect 8,
  // accuracy 4, mask size 4; then the matte, the mask and the image.
  constexpr size_t kFixed = 2 + 36 + 4 + 8 + 2 + 8 + 4 + 4;
  if (data.size() < kFixed) return false;
  const uint8_t* p = data.data();
  for (int i = 0; i < 9; ++i) out->matrix[i] = static_cast<int32_t>(be32(p + 2 + 4 * i));
  const uint32_t matteSize = be32(p + 38);
  out->mode = be16(p + 50);
  out->srcRect = {be16(p + 52), be16(p + 54), be16(p + 56), be16(p + 58)};
  const uint32_t maskSize = be32(p + 64);
  // Summed in 64 bits so that two large 32-bit sizes cannot wrap past the check below. With no
  // matte or mask the description starts at 68, so data needs at least 154 bytes.
  uint64_t at = kFixed + uint64_t{matteSize} + maskSize;
  // The image description: its size, the codec type, ..., width and height
  // at 32 and 34, the data size at 44.
  if (at + 86 > data.size()) return false;
  const uint8_t* desc = p + at;
  const uint32_t descSize = be32(desc);
  if (descSize < 86 || at + descSize > data.size()) return false;
  out->codec = be32(desc + 4);
  out->width = be16(desc + 32);
  out->height = be16(desc + 34);
  const uint32_t dataSize = be32(desc + 44);
  at += descSize;
  // A data size of zero, or one larger than what is left, takes everything left. out->data is a
  // view, so the picture bytes must outlive it.
  const uint64_t available = data.size() - at;
  out->data = data.subspan(static_cast<size_t>(at),
                           static_cast<size_t>(dataSize && dataSize <= available ? dataSize : available));
  return true;
}

Rect QuickTimeImage::placement() const {
  // Axis-aligned matrices (scale and translation, 16.16) place the image.
  const int64_t a = matrix[0], d = matrix[4], tx = matrix[6], ty = matrix[7];
  const int32_t w = srcRect.empty() ? width : srcRect.width();
  const int32_t h = srcRect.empty() ? height : srcRect.height();
  const auto left = static_cast<int32_t>(tx >> 16), top = static_cast<int32_t>(ty >> 16);
  // With a = 0x8000 (one half), a width of 101 becomes 101 * 32768 >> 16 = 50. The shifts round
  // down, so a tx of -0x8000 gives a left of -1.
  return {top, left, top + static_cast<int32_t>((h * d) >> 16), left + static_cast<int32_t>((w * a) >> 16)};
}

}  // namespace qd
