// Writing palette records as single-image GIF files (variable-length LZW).

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxGif.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/Record.h"
#include "libs/zelcore/file/NewFile.h"
#include "libs/zelcore/gif/GifStream.h"
#include "libs/zelcore/util/FilePath.h"

#include <array>
#include <vector>

namespace {

// Packs codes LSB-first into data sub-blocks; remembers the first failed write.
class CodeWriter {
 public:
  explicit CodeWriter(FILE* f) : f_(f) {}
  void put(int code, int width) {
    acc_ |= static_cast<uint32_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      byte(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  // The last bits, the last sub-block and the zero-length block.
  void finish() {
    if (bits_ > 0) byte(static_cast<uint8_t>(acc_));
    acc_ = 0;
    bits_ = 0;
    flush();
    raw(0);
  }
  void raw(uint8_t b) { ok_ = ok_ && std::fputc(b, f_) != EOF; }
  bool ok() const { return ok_; }

 private:
  void byte(uint8_t b) {
    buffer_[count_++] = b;
    if (count_ == 254) flush();
  }
  void flush() {
    if (count_ == 0) return;
    raw(static_cast<uint8_t>(count_));
    ok_ = ok_ && std::fwrite(buffer_.data(), 1, count_, f_) == count_;
    count_ = 0;
  }

  FILE* f_;
  std::array<uint8_t, 256> buffer_{};
  size_t count_ = 0;
  uint32_t acc_ = 0;
  int bits_ = 0;
  bool ok_ = true;
};

// The encoder's string table: (prefix code, pixel) -> code, hashed.
class StringTable {
 public:
  static constexpr int kSize = 5003;
  void clear() { keys_.fill(-1); }
  // The slot of the key: where it is stored, or the empty slot it would take.
  int find(int32_t key, int pixel, int prefix) const {
    int i = ((pixel << 5) ^ prefix) % kSize;
    int probe = 1;
    // The growing steps reach only about half the slots; past that many
    // probes the search goes on slot by slot, so it always ends (the table
    // never holds more than 3838 of its 5003 slots).
    for (int tries = 0; keys_[static_cast<size_t>(i)] != -1 && keys_[static_cast<size_t>(i)] != key; ++tries) {
      i = (i + (tries < kSize / 2 ? probe : 1)) % kSize;
      probe += 2;
    }
    return i;
  }
  bool has(int slot) const { return keys_[static_cast<size_t>(slot)] != -1; }
  int code(int slot) const { return codes_[static_cast<size_t>(slot)]; }
  void store(int slot, int32_t key, int code) {
    keys_[static_cast<size_t>(slot)] = key;
    codes_[static_cast<size_t>(slot)] = static_cast<int16_t>(code);
  }

 private:
  std::array<int32_t, kSize> keys_{};
  std::array<int16_t, kSize> codes_{};
};

// Row y of the record as one byte a pixel.
int16_t xGetNextLine(QX_ZEL_TAG* image, int32_t y, std::vector<uint8_t>& stored, std::vector<uint8_t>& pixels) {
  if (int16_t st = qxZelGetHorLine(image, 0, image->width - 1, y, stored.data())) return st;
  for (int32_t x = 0; x < image->width; ++x)
    pixels[static_cast<size_t>(x)] =
        image->mode == QX_MODE_BILEVEL ? (stored[static_cast<size_t>(x / 8)] >> (7 - (x & 7))) & 1
        : image->mode <= QX_MODE_PAL16 ? stored[static_cast<size_t>(x)] & 0x0F
                                       : stored[static_cast<size_t>(x)];
  return QX_OK;
}

int16_t encodeGif(FILE* f, QX_ZEL_TAG* image, CodeWriter& out) {
  constexpr int kClear = 256, kEnd = 257;
  std::vector<uint8_t> stored(static_cast<size_t>(image->rowBytes) + 8), pixels(static_cast<size_t>(image->width));
  auto table = std::make_unique<StringTable>();
  table->clear();
  int width = 9, limit = 512, nextFree = 258;
  out.put(kClear, width);
  int prefix = -1;
  for (int32_t y = 0; y < image->height && out.ok(); ++y) {
    if (int16_t st = xGetNextLine(image, y, stored, pixels)) return st;
    for (int32_t x = 0; x < image->width; ++x) {
      const int pixel = pixels[static_cast<size_t>(x)];
      if (prefix < 0) {
        prefix = pixel;
        continue;
      }
      const int32_t key = (pixel << 12) | prefix;
      const int slot = table->find(key, pixel, prefix);
      if (table->has(slot)) {
        prefix = table->code(slot);
        continue;
      }
      out.put(prefix, width);
      const int before = nextFree;
      if (nextFree < 4096) table->store(slot, key, nextFree++);
      if (before == limit) {
        if (width > 11) {
          out.put(kClear, width);
          table->clear();
          width = 9;
          limit = 512;
          nextFree = 258;
        } else {
          ++width;
          limit <<= 1;
        }
      }
      prefix = pixel;
    }
  }
  out.put(prefix, width);
  // The decoder adds one more entry on reading the last code and may widen
  // before it reads the end code.
  if (nextFree == limit && width < 12) ++width;
  out.put(kEnd, width);
  out.finish();
  (void)f;
  return QX_OK;
}

}  // namespace

QX_API int16_t qxSaveGIFFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG*) {
  if (!spec) return QX_FILE_ERR_NULL_SPEC;
  if (!image || !zel::hasBlocks(image)) return QX_FILE_ERR_BAD_IMAGE;
  // Only palette images can be written; a deeper image needs a colour-mode
  // conversion first.
  if (image->mode < 1 || image->mode > 5) return QX_FILE_ERR_UNSUPPORTED;

  QX_PALETTE_TAG* standard = nullptr;
  const QX_PALETTE_TAG* palette = image->palette;
  if (!palette || !palette->colors) {
    if (int16_t st = qxZelCreateStdPal(image->mode, &standard)) return st;
    palette = standard;
  }
  const int bits = image->mode == QX_MODE_BILEVEL ? 1 : 8;
  uint8_t colours[256 * 3] = {};
  const int entries = 1 << bits;
  for (int i = 0; i < entries && i < palette->count; ++i)
    for (int c = 0; c < 3; ++c) colours[i * 3 + c] = palette->colors[i * 3 + c];
  qxZelReleasePal(standard);

  if (int16_t st = zel::file::createNewFile(spec, FourCharCode("GIF "), nullptr)) return st;
  const std::string path = zel::util::specPath(spec);
  zel::gif::File f(std::fopen(path.c_str(), "wb"));
  if (!f) return QX_FILE_ERR_OPEN_WRITE;

  uint8_t header[13] = {'G', 'I', 'F', '8', '9', 'a'};
  header[6] = static_cast<uint8_t>(image->width);
  header[7] = static_cast<uint8_t>(image->width >> 8);
  header[8] = static_cast<uint8_t>(image->height);
  header[9] = static_cast<uint8_t>(image->height >> 8);
  header[10] = static_cast<uint8_t>(0x80 | (bits - 1) << 4 | (bits - 1));
  uint8_t descriptor[10] = {0x2C, 0, 0, 0, 0};
  descriptor[5] = header[6];
  descriptor[6] = header[7];
  descriptor[7] = header[8];
  descriptor[8] = header[9];
  descriptor[9] = 0;
  bool ok = std::fwrite(header, 1, sizeof header, f.get()) == sizeof header &&
            std::fwrite(colours, 3, static_cast<size_t>(entries), f.get()) == static_cast<size_t>(entries) &&
            std::fwrite(descriptor, 1, sizeof descriptor, f.get()) == sizeof descriptor &&
            std::fputc(8, f.get()) != EOF;
  int16_t status = QX_OK;
  if (ok) {
    CodeWriter out(f.get());
    status = encodeGif(f.get(), image, out);
    out.raw(0x3B);
    ok = out.ok();
  }
  FILE* raw = f.release();
  if (std::fclose(raw) != 0) ok = false;
  if (status == QX_OK && !ok) status = QX_FILE_ERR_WRITE;
  return status;
}
