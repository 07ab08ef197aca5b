// Writing PICT files: a version-2 picture with one pixel opcode that holds
// the whole image.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/file/NewFile.h"
#include "libs/zelcore/pict/Pict.h"
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace zel::pict {

// Bytes of a picture to a file or to memory, counting what was written.
class Output {
 public:
  explicit Output(int16_t ref) : ref_(ref) {}
  explicit Output(std::vector<uint8_t>* memory) : memory_(memory) {}
  // Once a write has failed, later calls return at once, so callers may write a whole picture and
  // look at failed() at the end. An empty block changes neither the count nor the parity.
  void bytes(const uint8_t* data, size_t n) {
    if (failed_ || n == 0) return;
    if (memory_) {
      try {
        memory_->insert(memory_->end(), data, data + n);
      } catch (const std::bad_alloc&) {
        failed_ = true;
      }
    } else {
      // The count goes in as the bytes wanted and is compared afterwards, so a short write counts
      // as a failure too.
      auto count = static_cast<int32_t>(n);
      if (!qxUtilWrite(ref_, &count, const_cast<uint8_t*>(data)) || count != static_cast<int32_t>(n)) failed_ = true;
    }
    // The count wraps at 65536, which suits the 16-bit size word it ends up in: 70000 bytes leave
    // 4464.
    written_ = static_cast<uint16_t>(written_ + n);
    // Only a block of odd length flips the parity, so the flag stays right after the count has
    // wrapped.
    odd_ ^= (n & 1) != 0;
  }
  void u8(uint32_t v) {
    const auto b = static_cast<uint8_t>(v);
    bytes(&b, 1);
  }
  // Picture words are big-endian, so the high byte goes first whatever the host's byte order.
  void u16(uint32_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    bytes(b, 2);
  }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  // Top and left are zero. Bottom comes before right, so callers pass the height first.
  void rect(int32_t bottom, int32_t right) {
    u16(0), u16(0), u16(static_cast<uint32_t>(bottom)), u16(static_cast<uint32_t>(right));
  }
  uint16_t written() const { return written_; }
  bool odd() const { return odd_; }
  bool failed() const { return failed_; }
  // Lets bytes that precede the picture be left out of both its size and its parity.
  void resetCount() { written_ = 0, odd_ = false; }

 private:
  int16_t ref_ = 0;
  // Null selects the file reference as the target.
  std::vector<uint8_t>* memory_ = nullptr;
  uint16_t written_ = 0;
  bool odd_ = false;
  bool failed_ = false;
};

// Picture handles carry width x height in a direct map's plane bytes; files 0.
int16_t writePictureStream(QX_ZEL_TAG* image, Output& out, const std::vector<uint8_t>* region, bool handle) {
  const int16_t mode = image->mode;
  const int32_t w = image->width, h = image->height;
  // Both callers overwrite these two bytes once the length is known, so they must stay the first
  // bytes of the picture.
  out.u16(0);  // picture size, written last
  out.rect(h, w);
  out.u16(0x0011), out.u16(0x02FF);
  out.u16(0x0C00), out.u16(0xFFFE), out.u16(0);
  // Resolutions are 16.16 fixed point: 72 dpi becomes 0x00480000.
  out.u32(static_cast<uint32_t>(image->xResolution) << 16), out.u32(static_cast<uint32_t>(image->yResolution) << 16);
  out.rect(h, w);
  out.u32(0);
  out.u16(0x0001), out.u16(10), out.rect(h, w);

  // Modes 10 and 11 (pictures in memory only) keep the high byte of each
  // sample: direct 32-bit pixels and 8-bit indexes.
  const bool direct = mode == 6 || mode == 8 || mode == 9 || mode == 10;
  const bool palette = (mode >= 2 && mode <= 5) || mode == 11;
  int32_t rowBytes = 0;
  // Bilevel rows are padded to four bytes, the indexed rows below to two. A width of 33 in mode 1
  // needs 5 bytes and gets 8; a width of 5 in mode 2 needs 3 and gets 4.
  if (mode == 1) rowBytes = ((w + 7) / 8 + 3) / 4 * 4;
  else if (mode == 2 || mode == 3) rowBytes = ((w * 4 + 7) / 8 + 1) / 2 * 2;
  else if (mode == 4 || mode == 5 || mode == 11) rowBytes = ((w * 8 + 7) / 8 + 1) / 2 * 2;
  else if (direct) rowBytes = 4 * w;
  // Mode 7 has no pixel opcode: the picture holds its header and clip only.
  const bool pixels = rowBytes > 0;
  if (pixels) {
    // The low bit of the opcode announces a region after the transfer mode: 0x0098 becomes 0x0099,
    // 0x009A becomes 0x009B. It must agree with the region bytes written at the end of the header.
    const uint16_t withRegion = region ? 1 : 0;
    if (direct) {
      out.u16(0x009A | withRegion);
      out.u32(0x000000FF);
    } else {
      // Rows under 8 bytes are stored unpacked and take another opcode. The row loop tests the
      // same limit, and the two must change together.
      out.u16((rowBytes <= 7 ? 0x0090 : 0x0098) | withRegion);
    }
    // The high bit marks a pixel map, whose extra fields follow; a bilevel row goes out as a plain
    // bitmap without them. 100 pixels in mode 4 give 0x8064.
    out.u16(static_cast<uint32_t>(rowBytes) | (mode == 1 ? 0 : 0x8000));
    out.rect(h, w);
    if (mode != 1) {
      out.u16(0);                       // version
      out.u16(direct ? 4 : 0);          // pack type
      out.u32(0);                       // pack size
      out.u32(static_cast<uint32_t>(image->xResolution) << 16);
      out.u32(static_cast<uint32_t>(image->yResolution) << 16);
      out.u16(direct ? 16 : 0);         // pixel type
      out.u16(direct ? 32 : (mode <= 3 ? 4 : 8));
      // The component count must equal the number of planes that the row loop packs for the same
      // mode.
      out.u16(direct ? (mode == 9 || mode == 10 ? 4 : 3) : 1);
      out.u16(direct ? 8 : (mode <= 3 ? 4 : 8));
      out.u32(direct && handle ? static_cast<uint32_t>(w) * static_cast<uint32_t>(h) : 0);  // plane bytes
      out.u32(0), out.u32(0);
    }
    if (palette) {
      const int entries = mode == 2 || mode == 3 ? 16 : 256;
      // The colour table's seed is random, so two saves of one image need not match byte for byte.
      out.u32(static_cast<uint32_t>(std::rand()));
      out.u16(0);
      // The table stores its last index, not its length: 15 or 255.
      out.u16(static_cast<uint32_t>(entries - 1));
      for (int i = 0; i < entries; ++i) {
        // The table is written at full length. Entries beyond the image's palette, or all of them
        // without one, come out black.
        const bool has = image->palette && image->palette->colors && i < std::max<int>(image->palette->count, 0);
        const uint8_t* c = has ? image->palette->colors + 3 * i : nullptr;
        out.u16(static_cast<uint32_t>(i));
        // An 8-bit component fills the high byte of a 16-bit one: 0xFF becomes 0xFF00.
        for (int k = 0; k < 3; ++k) out.u16(c ? static_cast<uint32_t>(c[k]) << 8 : 0);
      }
    }
    // Source and destination rectangles are equal, so the picture draws unscaled.
    out.rect(h, w);
    out.rect(h, w);
    out.u16(direct ? 0x0040 : 0);
    if (region) out.bytes(region->data(), region->size());
  }

  int16_t status = QX_OK;
  if (pixels) {
    std::vector<uint8_t> row, bytes, planes;
    try {
      const size_t size = static_cast<size_t>(image->rowBytes) * 2 + 1024;
      row.assign(size, 0), bytes.assign(size, 0), planes.assign(size, 0);
    } catch (const std::bad_alloc&) {
      status = QX_FILE_ERR_BUFFER;
    }
    // A set bit in a QuickDraw bitmap is black. When the palette has black at index 0 the bits
    // mean the opposite and are inverted below, 0xF0 to 0x0F, padding included.
    const bool blackFirst = mode == 1 && image->palette && image->palette->colors && image->palette->colors[0] == 0 &&
                            image->palette->colors[1] == 0 && image->palette->colors[2] == 0;
    for (int32_t y = 0; y < h && status == QX_OK && !out.failed(); ++y) {
      // Any status but zero ends the loop, yet the closing opcode is still written and the status
      // returned.
      if ((status = qxZelGetHorLine(image, 0, w - 1, y, row.data()))) break;
      size_t length = static_cast<size_t>(rowBytes);
      // The nibble case ORs into these bytes, and padding is packed along with the pixels, so
      // nothing of the previous row may remain.
      std::fill(bytes.begin(), bytes.end(), 0);
      switch (mode) {
        case 1:
          std::copy(row.begin(), row.begin() + rowBytes, bytes.begin());
          if (blackFirst)
            for (int32_t i = 0; i < rowBytes; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
          break;
        case 2:
        case 3:
          // The even pixel takes the high nibble: indexes 5 and 9 make 0x59.
          for (int32_t x = 0; x < w; ++x)
            bytes[x / 2] = static_cast<uint8_t>(bytes[x / 2] | ((x & 1) ? row[x] & 0x0F : (row[x] & 0x0F) << 4));
          break;
        case 4:
        case 5:
          std::copy(row.begin(), row.begin() + w, bytes.begin());
          break;
        case 11:
          // Samples are two bytes wide here and the first one is kept.
          for (int32_t x = 0; x < w; ++x) bytes[x] = row[2 * x];
          break;
        case 10:
          // Narrowing in place works from left to right because each pixel is read before it is
          // written, and its write ends before the next one's data: pixel 1 is read at 6 to 11 and
          // written at 4 to 7.
          for (int32_t x = 0; x < w; ++x) {
            const uint8_t r = row[6 * x], g = row[6 * x + 2], b = row[6 * x + 4];
            row[4 * x] = 0, row[4 * x + 1] = r, row[4 * x + 2] = g, row[4 * x + 3] = b;
          }
          [[fallthrough]];
        default:
          // A direct row this short is a single pixel, whose four bytes go out as they are.
          if (rowBytes <= 7) {
            std::copy(row.begin(), row.begin() + 4, bytes.begin());
            break;
          }
          {
            const int planesCount = mode == 9 || mode == 10 ? 4 : 3;
            // With four planes the first one is zeros and colour starts at offset w. For w = 10,
            // red lies at 10 to 19, green at 20 to 29 and blue at 30 to 39; with three planes red
            // starts at 0.
            const int first = planesCount - 3;
            for (int32_t x = 0; x < w; ++x) {
              if (planesCount == 4) bytes[x] = 0;
              bytes[static_cast<size_t>(first * w + x)] = row[4 * x + 1];
              bytes[static_cast<size_t>((first + 1) * w + x)] = row[4 * x + 2];
              bytes[static_cast<size_t>((first + 2) * w + x)] = row[4 * x + 3];
            }
            // Three planes pack fewer bytes than rowBytes says: 30 instead of 40 for ten pixels.
            length = static_cast<size_t>(planesCount) * w;
          }
          break;
      }
      if (rowBytes <= 7) {
        out.bytes(bytes.data(), static_cast<size_t>(rowBytes));
        continue;
      }
      const std::vector<uint8_t> packed = qd::packBits(std::span<const uint8_t>(bytes.data(), length));
      // The width of the length field depends on the unpacked rowBytes, not on the packed size,
      // because a reader knows only the former before it reads the field.
      if (rowBytes > 250)
        out.u16(static_cast<uint32_t>(packed.size()));
      else
        out.u8(static_cast<uint32_t>(packed.size()));
      out.bytes(packed.data(), packed.size());
    }
  }
  // Opcodes of a version-2 picture start on even offsets, so an odd amount of pixel data gets a
  // zero byte before the end opcode.
  if (out.odd()) out.u8(0);
  out.u16(0x00FF);
  // This reports only row and memory errors. Failed writes show in out.failed(), which the caller
  // must check as well.
  return status;
}

int16_t writePictureToMemory(QX_ZEL_TAG* image, const std::vector<uint8_t>* region, std::vector<uint8_t>* picture) {
  // A null image yields mode 0 and is turned away by the range test before its fields are read.
  const int16_t mode = image ? image->mode : 0;
  if (mode < 1 || mode > 11 || image->width < 1 || image->height < 1) return QX_FILE_ERR_BAD_IMAGE;
  // The picture's rectangles hold signed 16-bit coordinates, hence the limit on both sides.
  if (image->width > 32767 || image->height > 32767 || image->rowBytes > 32767) return QX_FILE_ERR_UNSUPPORTED;
  // Arguments refused above leave the caller's vector untouched; a later error may leave a partial
  // picture in it.
  picture->clear();
  Output out(picture);
  const int16_t status = writePictureStream(image, out, region, true);
  if (status != QX_OK) return status;
  // This test has to precede the size word: only after a run without failure are the first two
  // bytes sure to exist.
  if (out.failed()) return QX_FILE_ERR_BUFFER;
  // The size word holds the low 16 bits of the length.
  (*picture)[0] = static_cast<uint8_t>(picture->size() >> 8);
  (*picture)[1] = static_cast<uint8_t>(picture->size());
  return QX_OK;
}

}  // namespace zel::pict

using zel::pict::Output;

QX_API int16_t qxSavePICTFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options) {
  if (!spec) return QX_PICT_ERR_NULL_SPEC;
  if (!image) return QX_FILE_ERR_BAD_IMAGE;
  const int16_t mode = image->mode;
  // These two modes can be written to memory only, so a file save refuses them before anything is
  // created.
  if (mode == 10 || mode == 11) return QX_FILE_ERR_BAD_DEPTH;
  if (mode < 1 || mode > 11 || image->width < 1 || image->height < 1) return QX_FILE_ERR_BAD_IMAGE;
  if (image->rowBytes > 32767) return QX_FILE_ERR_UNSUPPORTED;
  if (int16_t st = zel::file::createNewFile(spec, FourCharCode("PICT"), options)) return st;
  int16_t ref = 0;
  if (!qxUtilOpen(spec, 2, &ref)) return QX_FILE_ERR_OPEN_WRITE;
  // The image is marked as soon as the file is open, and stays marked if writing fails later.
  image->sourceFormat = QX_FILE_PICT;

  Output out(ref);
  // A PICT file starts with 512 bytes that are not part of the picture. Resetting the count
  // afterwards keeps them out of the size word, which therefore lies at file offset 512.
  const std::vector<uint8_t> zeros(512, 0);
  out.bytes(zeros.data(), zeros.size());
  out.resetCount();
  int16_t status = zel::pict::writePictureStream(image, out, nullptr, false);
  const uint16_t size = out.written();
  const uint8_t sizeBytes[2] = {static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
  // The low 16 bits of the length replace the placeholder: 0x12345 bytes are stored as 0x2345. An
  // error from the rows keeps its own status even if this write fails too.
  if (!out.failed() && !qxUtilWriteFile(ref, 512, 2, const_cast<uint8_t*>(sizeBytes)) && status == QX_OK)
    status = QX_FILE_ERR_WRITE;
  // The file is closed on success and failure alike, and a failed close is reported only if
  // nothing went wrong earlier.
  if (!qxUtilClose(ref) && status == QX_OK) status = QX_FILE_ERR_WRITE;
  if (status == QX_OK && out.failed()) status = QX_FILE_ERR_WRITE;
  return status;
}
