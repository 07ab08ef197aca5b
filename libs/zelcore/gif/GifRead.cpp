// Reading the first image of a GIF file.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxGif.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/gif/GifStream.h"
#include "libs/zelcore/util/FilePath.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zel::gif {

// Finds the first image of a GIF file and decodes it. scanToFirstImage leaves the file just behind
// the code size byte, where decode goes on reading, so nothing may move the file position between
// the two. The information call stops after the scan; the open call creates the image, fills its
// palette and decodes. There CodeReader turns sub-blocks into codes, decode expands these into
// pixels, and RowPlacer stores each full row. Data that is damaged or ends early is no error:
// decoding stops and the rows stored so far remain.
File openForReading(FSSpec* spec) {
  const std::string path = zel::util::specPath(spec);
  if (path.empty()) return nullptr;
  return File(std::fopen(path.c_str(), "rb"));
}

namespace {

bool readTable(FILE* f, int32_t entries, uint8_t* table) {
  return std::fread(table, 3, static_cast<size_t>(entries), f) == static_cast<size_t>(entries);
}

// Skips data sub-blocks up to the zero-length one; false at the end of the file.
bool skipSubBlocks(FILE* f) {
  for (;;) {
    const int length = std::fgetc(f);
    if (length == EOF) return false;
    if (length == 0) return true;
    // Seeking past the end of the file succeeds; the next length read then reports the end.
    if (std::fseek(f, length, SEEK_CUR) != 0) return false;
  }
}

}  // namespace

int16_t scanToFirstImage(FILE* f, FirstImage* out) {
  uint8_t header[13];
  // Three bytes are enough to pass this check; a shorter header is sorted out just below.
  if (std::fread(header, 1, sizeof header, f) < 3 || std::memcmp(header, "GIF", 3) != 0)
    return QX_FILE_ERR_SIGNATURE;
  // A file that ends inside its header has no image.
  if (std::ferror(f) || std::feof(f)) return QX_OK;
  if (header[10] & 0x80) {
    // The low three bits give 2 to 256 entries, so the largest table exactly fills the 768 bytes
    // of `table`.
    out->tableSize = 2 << (header[10] & 7);
    if (!readTable(f, out->tableSize, out->table)) return QX_OK;
  }
  for (;;) {
    const int c = std::fgetc(f);
    if (c == EOF || c == 0x3B) return QX_OK;
    if (c == 0x2C) {
      uint8_t d[9];
      if (std::fread(d, 1, sizeof d, f) != sizeof d) return QX_OK;
      out->found = true;
      // Sizes are stored low byte first: 0x2C, 0x01 is 300. The four bytes before them, the
      // image's position, are not used.
      out->width = d[4] | d[5] << 8;
      out->height = d[6] | d[7] << 8;
      out->interlaced = (d[8] & 0x40) != 0;
      if (d[8] & 0x80) {
        // A local table overwrites the global one from the start, and its size replaces the global
        // size.
        out->tableSize = 2 << (d[8] & 7);
        if (!readTable(f, out->tableSize, out->table)) return QX_OK;
      }
      const int m = std::fgetc(f);
      // A missing byte becomes 0, which decode rejects.
      out->minCodeSize = m == EOF ? 0 : m;
      return QX_OK;
    }
    if (c == 0x21) {
      // Every extension is skipped alike: its label byte, then its sub-blocks.
      if (std::fgetc(f) == EOF || !skipSubBlocks(f)) return QX_OK;
    }
    // Any other byte is passed over.
  }
}

namespace {

// LSB-first codes out of the data sub-blocks.
class CodeReader {
 public:
  explicit CodeReader(FILE* f) : f_(f) {}
  // The next code of `width` bits; -1 once the data ends.
  int next(int width) {
    // At most 11 bits are waiting when a byte is added, so 32 bits are ample. They survive a
    // change of sub-block, as a code may straddle two.
    while (bits_ < width) {
      if (pos_ == len_) {
        const int length = std::fgetc(f_);
        if (length == EOF || length == 0) return -1;
        // A sub-block cut short ends the data, and the part of it that was read is dropped.
        if (std::fread(block_, 1, static_cast<size_t>(length), f_) != static_cast<size_t>(length)) return -1;
        len_ = length;
        pos_ = 0;
      }
      acc_ |= static_cast<uint32_t>(block_[pos_++]) << bits_;
      bits_ += 8;
    }
    // The low bits come first: at width 3 the bytes 0x44, 0x02 give the codes 4, 0 and 1.
    const int code = static_cast<int>(acc_ & ((1u << width) - 1));
    acc_ >>= width;
    bits_ -= width;
    return code;
  }

 private:
  FILE* f_;
  uint8_t block_[255] = {};
  int len_ = 0;
  int pos_ = 0;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

// Where decoded rows go: in order, or in the four passes of an interlaced image.
class RowPlacer {
 public:
  RowPlacer(QX_ZEL_TAG* image, bool interlaced) : image_(image), interlaced_(interlaced) {}
  bool done() const { return row_ >= image_->height; }
  void store(const uint8_t* pixels, std::vector<uint8_t>& packed) {
    const int32_t w = image_->width;
    const void* data = pixels;
    if (image_->mode == QX_MODE_BILEVEL) {
      // The buffer is reused for each row and bits are only ever set below, so it must be cleared
      // first. The leftmost pixel takes the top bit: pixel 9 is 0x40 in byte 1.
      std::fill(packed.begin(), packed.end(), 0);
      for (int32_t x = 0; x < w; ++x)
        if (pixels[x] & 1) packed[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x & 7));
      data = packed.data();
    }
    qxZelPutTrueHorLine(image_, 0, w - 1, row_, const_cast<void*>(data));
    advance();
  }

 private:
  void advance() {
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    if (!interlaced_) {
      ++row_;
      return;
    }
    row_ += kStep[pass_];
    // A loop, because a low image can skip whole passes. Height 5 gives the rows 0, 4, 2, 1, 3;
    // after the last pass the row stays past the end, which is what done() tests.
    while (row_ >= image_->height && pass_ < 3) {
      ++pass_;
      row_ = kStart[pass_];
    }
  }

  QX_ZEL_TAG* image_;
  bool interlaced_;
  int32_t row_ = 0;
  int pass_ = 0;
};

void decode(FILE* f, const FirstImage& first, QX_ZEL_TAG* image) {
  const int minimum = first.minCodeSize;
  // The upper bound keeps the pixel values below `clear` within a byte.
  if (minimum < 2 || minimum > 8) return;
  std::vector<uint8_t> line, packed, suffix, stack;
  std::vector<uint16_t> prefix;
  try {
    line.resize(static_cast<size_t>(image->width));
    packed.resize(static_cast<size_t>(image->width) / 8 + 1);
    suffix.resize(4096);
    // One more than the number of codes: the unwinding loop stops at 4096 entries and one final
    // pixel follows it.
    stack.resize(4097);
    prefix.resize(4096);
  } catch (const std::bad_alloc&) {
    return;
  }
  const int clear = 1 << minimum;
  const int endCode = clear + 1;
  int width = minimum + 1;
  int limit = 1 << width;
  int nextFree = clear + 2;
  int previous = -1;
  uint8_t firstChar = 0;
  for (int i = 0; i < clear; ++i) suffix[static_cast<size_t>(i)] = static_cast<uint8_t>(i);

  CodeReader codes(f);
  RowPlacer rows(image, first.interlaced);
  size_t filled = 0;
  while (!rows.done()) {
    const int code = codes.next(width);
    // Codes above nextFree have no entry yet. nextFree itself is allowed, as the special case
    // below.
    if (code < 0 || code == endCode || code > nextFree) break;
    if (code == clear) {
      width = minimum + 1;
      limit = 1 << width;
      // The old entries need no wiping, since codes beyond nextFree are refused until they are
      // defined again.
      nextFree = clear + 2;
      previous = -1;
      continue;
    }
    // Unwind the string of the code onto the stack, last pixel first.
    size_t depth = 0;
    int current = code;
    // This code is the entry about to be added: the previous string followed by its own first
    // pixel. With a minimum of 2, codes 4, 1, 6 give pixel 1 and then 1, 1. Right after a clear
    // there is no previous string, so decoding ends.
    if (code == nextFree) {
      if (previous < 0) break;
      stack[depth++] = firstChar;
      current = previous;
    }
    while (current >= clear && depth < stack.size() - 1) {
      stack[depth++] = suffix[static_cast<size_t>(current)];
      current = prefix[static_cast<size_t>(current)];
    }
    stack[depth++] = static_cast<uint8_t>(current);
    firstChar = static_cast<uint8_t>(current);
    // The stack is emptied from the top, which restores the pixel order. A string may run over
    // several rows, so `filled` carries on between codes.
    while (depth > 0 && !rows.done()) {
      line[filled++] = stack[--depth];
      if (filled == line.size()) {
        rows.store(line.data(), packed);
        filled = 0;
      }
    }
    // The first code after a clear adds no entry, and a full table stays as it is until the next
    // clear.
    if (previous >= 0 && nextFree < 4096) {
      prefix[static_cast<size_t>(nextFree)] = static_cast<uint16_t>(previous);
      suffix[static_cast<size_t>(nextFree)] = firstChar;
      ++nextFree;
      // With a minimum of 2 the width goes from 3 to 4 once entry 7 is in and nextFree is 8. It
      // never passes 12 bits.
      if (nextFree == limit && width < 12) {
        ++width;
        limit <<= 1;
      }
    }
    previous = code;
  }
}

}  // namespace

}  // namespace zel::gif

using namespace zel::gif;

QX_API int16_t qxGetGIFInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info) {
  if (!spec || !info) return QX_FILE_ERR_NULL_SPEC;
  File f = openForReading(spec);
  if (!f) return QX_FILE_ERR_CANNOT_OPEN;
  FirstImage first;
  if (int16_t st = scanToFirstImage(f.get(), &first)) return st;
  info->mode = static_cast<uint16_t>(modeOfTable(first.tableSize));
  info->width = static_cast<uint16_t>(first.width);
  info->height = static_cast<uint16_t>(first.height);
  info->xResolution = info->yResolution = 72;
  return QX_OK;
}

QX_API int16_t qxOpenGIFFile(FSSpec* spec, QX_ZEL_TAG** image) {
  if (!spec || !image) return QX_FILE_ERR_NULL_SPEC;
  *image = nullptr;
  File f = openForReading(spec);
  if (!f) return QX_FILE_ERR_CANNOT_OPEN;
  FirstImage first;
  if (int16_t st = scanToFirstImage(f.get(), &first)) return st;
  const int16_t mode = modeOfTable(first.tableSize);
  QX_ZEL_TAG* record = nullptr;
  if (int16_t st = qxZelCreate(&record, mode, first.width, first.height, 72, 72, nullptr)) return st;
  record->sourceFormat = QX_FILE_GIF;
  if (record->palette && record->palette->colors) {
    // Without any colour table this is 0 and the palette stays as it was created.
    const int entries = std::min<int>(first.tableSize, mode == QX_MODE_BILEVEL ? 2 : 256);
    std::memcpy(record->palette->colors, first.table, static_cast<size_t>(entries) * 3);
  }
  decode(f.get(), first, record);
  *image = record;
  return QX_OK;
}
