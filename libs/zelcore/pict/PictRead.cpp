// Reading PICT files: the opcode walk, the information reader, direct
// decoding of high-resolution pixel data, and drawing every other picture
// through the picture player.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/Owned.h"
#include "libs/zelcore/pict/Pict.h"
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace zel::pict {

namespace {

// Reads PICT files by walking their opcodes, behind a 512-byte preamble, up to the first one that
// carries pixels. From there qxGetPICTInfo only reports mode, size and resolution, while
// qxOpenSimplePICTFile picks one of two routes to an image. Pixel data above 599 dpi is decoded
// row by row from the file; everything else is drawn by the picture player in bands and read back.
// The helpers share one file position, so header, colour table, rectangles and rows must be
// consumed in exactly that order. Files, palettes, parameters and unfinished images sit in owning
// pointers, which lets early returns release them.
constexpr int64_t kHeaderBytes = 512;

struct ClosePictFio {
  void operator()(QX_FASTFIO_REF_TAG* f) const { qxFastFioClose(f); }
};
using PictFio = std::unique_ptr<QX_FASTFIO_REF_TAG, ClosePictFio>;
using Pal = zel::OwnedPalette;
using Zel = zel::OwnedImage;
// Uses free because qxOpenSimplePICTFile allocates these parameters with calloc; the two must
// change together.
struct FreeParams {
  void operator()(OpenCPicParams* p) const { std::free(p); }
};
using Params = std::unique_ptr<OpenCPicParams, FreeParams>;

// Widened before multiplying so that the product is not formed in 32 bits.
int64_t positionOf(const QX_FASTFIO_REF_TAG* f) { return int64_t{f->blockIndex} * kFastFioBufferSize + f->blockOffset; }
bool atEnd(const QX_FASTFIO_REF_TAG* f) { return positionOf(f) >= f->fileLength; }
// n is a local copy whose address can be passed; the count that comes back is dropped. The small
// readers therefore zero their buffers first, so bytes that do not arrive count as zero.
void readBytes(QX_FASTFIO_REF_TAG* f, void* to, int32_t n) { qxFastFioRead(f, &n, to); }
uint16_t u16(QX_FASTFIO_REF_TAG* f) {
  uint8_t b[2] = {};
  readBytes(f, b, 2);
  return static_cast<uint16_t>(b[0] << 8 | b[1]);
}
uint32_t u32(QX_FASTFIO_REF_TAG* f) {
  const uint32_t hi = u16(f);
  return hi << 16 | u16(f);
}
// Moves forward only and stops at the end of the file. A length word of 0, less the 2 for itself,
// gives -2 and leaves the position alone.
void skip(QX_FASTFIO_REF_TAG* f, int64_t n) {
  const int64_t to = std::min(positionOf(f) + std::max<int64_t>(n, 0), f->fileLength);
  qxFastFioSetFPos(f, 1, static_cast<int32_t>(to));
}

// What the walk keeps of a version -2 header opcode.
struct HeaderOpcode {
  bool versionMinus2 = false;
  bool versionMinus1 = false;
  // Filled only when versionMinus2 is set; otherwise they stay zero.
  Fixed hRes = 0, vRes = 0;
  QdRect src{};
};

// Takes all 24 bytes whatever the version, so the walk resumes at the next opcode. The first word
// 0xFFFE marks version -2, with resolutions at 4 and 8 and the source rectangle at 12.
HeaderOpcode readHeaderOpcode(QX_FASTFIO_REF_TAG* f) {
  uint8_t b[24] = {};
  readBytes(f, b, 24);
  auto s16 = [&](int at) { return static_cast<int16_t>(b[at] << 8 | b[at + 1]); };
  // The top byte is made unsigned before the shift, since moving 0x80 or more up by 24 would not
  // fit a signed int.
  auto s32 = [&](int at) { return static_cast<Fixed>(static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]); };
  HeaderOpcode h;
  if (b[0] == 0xFF && b[1] == 0xFE) {
    h.versionMinus2 = true;
    h.hRes = s32(4);
    h.vRes = s32(8);
    h.src = {s16(12), s16(14), s16(16), s16(18)};
  } else if (b[0] == 0xFF && b[1] == 0xFF && b[2] == 0xFF && b[3] == 0xFF) {
    h.versionMinus1 = true;
  }
  return h;
}

// The picture's frame and opening parameters as a picture file's header
// gives them: the frame at 72 dpi, or the version -2 header's source
// rectangle and resolutions.
int16_t pictureFileHeader(std::span<const uint8_t> picture, OpenCPicParams* params) {
  if (picture.size() < 12) return QX_FILE_ERR_READ;
  const qd::Rect frame = qd::pictureFrame(picture);
  *params = {};
  params->srcRect = {static_cast<int16_t>(frame.top), static_cast<int16_t>(frame.left),
                     static_cast<int16_t>(frame.bottom), static_cast<int16_t>(frame.right)};
  params->hRes = params->vRes = 72 << 16;
  // The header opcode of a version 2 picture sits at 14, behind the size word, frame and version,
  // and its data at 16. All 40 bytes must be there before they are used; otherwise the frame at 72
  // dpi stands.
  if (qd::pictureVersion(picture) == 2 && picture.size() >= 16 + 24 && picture[14] == 0x0C && picture[15] == 0x00 &&
      picture[16] == 0xFF && picture[17] == 0xFE) {
    const uint8_t* b = picture.data() + 16;
    auto s16 = [&](int at) { return static_cast<int16_t>(b[at] << 8 | b[at + 1]); };
    auto s32 = [&](int at) { return static_cast<Fixed>(static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]); };
    params->hRes = s32(4);
    params->vRes = s32(8);
    params->srcRect = {s16(12), s16(14), s16(16), s16(18)};
  }
  return QX_OK;
}

int16_t pictureFileHeader(QX_FASTFIO_REF_TAG* f, OpenCPicParams* params) {
  uint8_t b[16 + 24] = {};
  // Only bytes the file really has are passed on: a file of 530 bytes yields 18, enough for the
  // frame but not for the header opcode.
  const int64_t available = std::clamp<int64_t>(f->fileLength - kHeaderBytes, 0, sizeof b);
  const int64_t back = positionOf(f);
  qxFastFioSetFPos(f, 1, kHeaderBytes);
  readBytes(f, b, sizeof b);
  // The old position is restored, as callers go on reading from where they were.
  qxFastFioSetFPos(f, 1, static_cast<int32_t>(back));
  return pictureFileHeader(std::span<const uint8_t>(b, static_cast<size_t>(available)), params);
}

// The walk from the picture's first opcode to a pixel opcode, QuickTime
// data, the end opcode (answered) or the end of the file (0). onHeader sees
// each header opcode.
template <typename OnHeader>
uint16_t walk(QX_FASTFIO_REF_TAG* f, OnHeader onHeader) {
  while (!atEnd(f)) {
    const uint16_t op = u16(f);
    if (xProcessOpcode(f, op, nullptr)) continue;
    if (op == 0x01 || (op >= 0x70 && op <= 0x74) || (op >= 0x80 && op <= 0x84)) {
      // These lengths include their own word, which has already been read, hence the 2 taken off.
      skip(f, u16(f) - 2);
    } else if (op == 0xA1) {
      skip(f, 2);
      skip(f, u16(f));
    } else if (op == 0x0C00) {
      onHeader(readHeaderOpcode(f));
    } else if ((op >= 0x90 && op <= 0x91) || (op >= 0x98 && op <= 0x9B) || op == 0x8200 || op == 0x8201 ||
               op == 0x00FF) {
      // The position is left right behind the opcode, where its data begins.
      return op;
    }
  }
  return 0;
}

// Consumes 46 bytes starting at rowBytes. The base address is not read here, so callers with
// direct pixels skip its four bytes beforehand. Resolutions lose their fraction.
QX_PCT_PIXMAP_INFO_TAG readPixMapHeader(QX_FASTFIO_REF_TAG* f) {
  QX_PCT_PIXMAP_INFO_TAG h;
  h.rowBytes = u16(f);
  h.top = static_cast<int16_t>(u16(f)), h.left = static_cast<int16_t>(u16(f));
  h.bottom = static_cast<int16_t>(u16(f)), h.right = static_cast<int16_t>(u16(f));
  h.mapVersion = static_cast<int16_t>(u16(f));
  h.packType = static_cast<int16_t>(u16(f));
  h.packSize = static_cast<int32_t>(u32(f));
  h.hRes = static_cast<int32_t>(u32(f) >> 16);
  h.vRes = static_cast<int32_t>(u32(f) >> 16);
  h.pixelType = static_cast<int16_t>(u16(f));
  h.pixelSize = static_cast<int16_t>(u16(f));
  h.cmpCount = static_cast<int16_t>(u16(f));
  h.cmpSize = static_cast<int16_t>(u16(f));
  h.planeBytes = static_cast<int32_t>(u32(f));
  h.mapTable = static_cast<int32_t>(u32(f));
  h.mapReserved = static_cast<int32_t>(u32(f));
  return h;
}

// The colour table after a pixel-map header: 4018 for no entries or more
// than 256.
int16_t readColorTable(QX_FASTFIO_REF_TAG* f, Pal* out) {
  u32(f);
  u16(f);
  const uint16_t ctSize = u16(f);
  // The field holds the number of entries less one, so 0 would be a table of one colour and 255 is
  // the full 256.
  if (ctSize == 0 || ctSize > 255) return QX_PICT_ERR_COLOR_TABLE;
  QX_PALETTE_TAG* p = nullptr;
  if (int16_t st = qxZelCreatePal(&p)) return st;
  out->reset(p);
  p->count = static_cast<int16_t>(ctSize + 1);
  for (int i = 0; i <= ctSize; ++i) {
    // The index word is ignored and entries are stored in file order, each component cut to its
    // high byte.
    u16(f);
    for (int c = 0; c < 3; ++c) p->colors[3 * i + c] = static_cast<uint8_t>(u16(f) >> 8);
  }
  return QX_OK;
}

// White is index 0 and black index 1, so a set bit shows black. The result is null when no palette
// could be made.
Pal whiteBlack() {
  QX_PALETTE_TAG* p = nullptr;
  if (qxZelCreatePal(&p)) return nullptr;
  p->count = 2;
  const uint8_t c[6] = {255, 255, 255, 0, 0, 0};
  std::memcpy(p->colors, c, 6);
  return Pal(p);
}

// A pixel opcode 0x90, 0x91, 0x98 or 0x99 that holds a bitmap: the high bit
// of rowBytes is clear. (Comparing rowBytes x 8 / width with 1 misses the
// bitmaps whose rows are padded to whole words, as the writer pads them.)
// 4010 for bounds without width.
int16_t isBitmap(const QX_PCT_PIXMAP_INFO_TAG& h, bool* bitmap) {
  const int32_t width = h.right - h.left;
  if (width <= 0) return QX_FILE_ERR_DAMAGED;
  *bitmap = (h.rowBytes & 0x8000) == 0;
  return QX_OK;
}

// The nearest palette entry of each colour, remembered.
class NearestIndex {
 public:
  explicit NearestIndex(const QX_PALETTE_TAG* p) : palette_(p) {}
  // Picks the smallest squared distance. Against white and black, 0x808080 is 48387 from white and
  // 49152 from black, so it becomes index 0. On a tie the lower index wins, and an empty palette
  // gives 0.
  uint8_t operator()(uint32_t rgb) {
    auto it = cache_.find(rgb);
    if (it != cache_.end()) return it->second;
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    const int count = std::clamp<int>(palette_ ? palette_->count : 0, 0, 256);
    for (int i = 0; i < count; ++i) {
      const uint8_t* c = palette_->colors + 3 * i;
      const int64_t dr = int64_t{c[0]} - ((rgb >> 16) & 255), dg = int64_t{c[1]} - ((rgb >> 8) & 255),
                    db = int64_t{c[2]} - (rgb & 255);
      const int64_t d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) bestDistance = d, best = i;
    }
    return cache_[rgb] = static_cast<uint8_t>(best);
  }

 private:
  // Borrowed, so the palette must outlive this object. Its colours must not change either, because
  // cached answers would no longer fit.
  const QX_PALETTE_TAG* palette_;
  std::unordered_map<uint32_t, uint8_t> cache_;
};

}  // namespace

// The file must stand at the first row's data, behind the rectangles, transfer mode and any
// region. Rows are read in order and stored one at a time; the image reaches the caller only on a
// QX_OK return.
int16_t xreadPixData(QX_ZEL_TAG** out, int16_t mode, int32_t width, int32_t height, int32_t xResolution,
                     int32_t yResolution, QX_PALETTE_TAG* palette, QX_PCT_PIXMAP_INFO_TAG header,
                     QX_FASTFIO_REF_TAG* file) {
  QX_ZEL_TAG* made = nullptr;
  if (int16_t st = qxZelCreate(&made, mode, width, height, xResolution, yResolution, palette)) return st;
  Zel image(made);
  made->sourceFormat = QX_FILE_PICT;
  const size_t bufferSize = static_cast<size_t>(made->rowBytes) * 2 + 1152;
  std::vector<uint8_t> packedRow, row, record;
  try {
    packedRow.assign(bufferSize, 0);
    row.assign(bufferSize, 0);
    // Every case of the switch writes into record, so it must hold four bytes a pixel even when
    // the image's own rows are shorter.
    record.assign(std::max<size_t>(bufferSize, static_cast<size_t>(width) * 4 + 16), 0);
  } catch (const std::bad_alloc&) {
    return QX_FILE_ERR_BUFFER;
  }
  const bool isPixMap = (header.rowBytes & 0x8000) != 0;
  const int32_t rb = header.rowBytes & 0x7FFF;
  // Rows under 8 bytes are stored raw in a PICT whatever the pack type says; types 1 and 2 are raw
  // by definition.
  const bool unpacked = rb < 8 || (isPixMap && (header.packType == 1 || header.packType == 2));
  const int16_t size = isPixMap ? header.pixelSize : 1;
  for (int32_t y = 0; y < height; ++y) {
    if (unpacked) {
      // Pack type 2 leaves out the unused byte of each 32-bit pixel: 100 pixels take 300 bytes,
      // not 400.
      const int64_t bytes = size == 32 && header.packType == 2 ? int64_t{3} * width : rb;
      // A row longer than the row buffers cannot be taken.
      if (bytes > static_cast<int64_t>(bufferSize)) return QX_FILE_ERR_DAMAGED;
      readBytes(file, row.data(), static_cast<int32_t>(bytes));
    } else {
      // The packed length is a word for rows over 250 bytes and a single byte otherwise. Reading
      // the wrong width would put every later row out of step.
      const int32_t count = rb > 250 ? u16(file) : [&] {
        uint8_t b = 0;
        readBytes(file, &b, 1);
        return int32_t{b};
      }();
      // Checked before the read, because the count comes from the file and packedRow has a fixed
      // size.
      if (count > static_cast<int32_t>(bufferSize)) return QX_FILE_ERR_DAMAGED;
      readBytes(file, packedRow.data(), count);
      // 16-bit rows are packed in units of whole pixels, so runs repeat two bytes instead of one.
      const int unit = size == 16 ? 2 : 1;
      if (qd::unpackBits(std::span<const uint8_t>(packedRow.data(), static_cast<size_t>(count)), row.data(),
                         static_cast<int64_t>(bufferSize), unit) < 0)
        return QX_FILE_ERR_DAMAGED;
    }
    switch (size) {
      case 1:
      case 8:
        std::copy(row.begin(), row.begin() + std::min<size_t>(bufferSize, record.size()), record.begin());
        break;
      case 2:
        // The width is capped at the pixels the row buffer can hold, four to a byte here; the next
        // cases do the same with two pixels to a byte and two bytes to a pixel.
        xCopyLine2To8(row.data(), record.data(), std::min<int32_t>(width, static_cast<int32_t>(bufferSize) * 4));
        break;
      case 4:
        xCopyLine4To8(row.data(), record.data(), std::min<int32_t>(width, static_cast<int32_t>(bufferSize) * 2));
        break;
      case 16:
        xCopyLine16To32(row.data(), record.data(), std::min<int32_t>(width, static_cast<int32_t>(bufferSize) / 2));
        break;
      case 32:
        if (unpacked && header.packType == 2) {
          for (int32_t x = 0; x < width && 3 * x + 2 < static_cast<int32_t>(bufferSize); ++x)
            record[4 * x] = 0, record[4 * x + 1] = row[3 * x], record[4 * x + 2] = row[3 * x + 1],
            record[4 * x + 3] = row[3 * x + 2];
        } else if (unpacked) {
          std::copy(row.begin(), row.begin() + std::min<size_t>(bufferSize, record.size()), record.begin());
        } else if (header.cmpCount == 3 || header.cmpCount == 4) {
          // Packed 32-bit rows hold one component after another. With four components the leading
          // one is skipped: at width 100, red starts at 100, green at 200 and blue at 300.
          const int32_t first = header.cmpCount - 3;
          if (int64_t{header.cmpCount} * width > static_cast<int64_t>(bufferSize)) return QX_FILE_ERR_DAMAGED;
          for (int32_t x = 0; x < width; ++x)
            record[4 * x] = 0, record[4 * x + 1] = row[static_cast<size_t>(first * width + x)],
            record[4 * x + 2] = row[static_cast<size_t>((first + 1) * width + x)],
            record[4 * x + 3] = row[static_cast<size_t>((first + 2) * width + x)];
        } else {
          *out = image.release();
          return QX_OK;
        }
        break;
      default:
        *out = image.release();
        return QX_OK;
    }
    if (int16_t st = qxZelPutHorLine(made, 0, width - 1, y, record.data())) return st;
  }
  *out = image.release();
  return QX_OK;
}

int16_t XOpenCompressedPICTFile(FSSpec* spec, QX_ZEL_TAG** out, int16_t mode, QX_PALETTE_TAG* palette,
                                OpenCPicParams* given) {
  // Takes ownership before anything can return, so the parameters are freed on every path.
  Params owned(given);
  if (!spec) return QX_PICT_ERR_NULL_SPEC;
  int16_t ref = 0;
  if (!qxUtilOpen(spec, 1, &ref)) return QX_FILE_ERR_CANNOT_OPEN;
  std::vector<uint8_t> picture;
  {
    PictFio whole(qxFastFioOpen(spec, 1));
    // This reference only proved that the file opens. It is closed before the result of the second
    // open is tested, so neither outcome leaks it.
    qxUtilClose(ref);
    if (!whole) return QX_FILE_ERR_CANNOT_OPEN;
    if (whole->fileLength < kHeaderBytes + 12) return QX_FILE_ERR_READ;
    try {
      picture.resize(static_cast<size_t>(whole->fileLength - kHeaderBytes));
    } catch (const std::bad_alloc&) {
      return QX_FILE_ERR_BUFFER;
    }
    qxFastFioSetFPos(whole.get(), 1, kHeaderBytes);
    readBytes(whole.get(), picture.data(), static_cast<int32_t>(picture.size()));
  }
  OpenCPicParams params{};
  // The caller's parameters win; without them the picture's own header supplies the rectangle and
  // resolutions.
  if (owned)
    params = *owned;
  else if (int16_t st = pictureFileHeader(picture, &params))
    return st;
  owned.reset();
  const int32_t width = params.srcRect.right - params.srcRect.left;
  const int32_t height = params.srcRect.bottom - params.srcRect.top;
  // A source rectangle without area cannot be drawn.
  if (width <= 0 || height <= 0) return QX_FILE_ERR_DAMAGED;
  const int32_t xRes = params.hRes >> 16, yRes = params.vRes >> 16;
  // A band holds at most 1048576 pixels, which bounds the drawing memory. A picture 2000 wide and
  // 3000 high gets bands of 524 rows and is drawn in 6 passes.
  const int32_t band = std::max(1, std::min(height, 1048576 / width));
  auto world = qd::GWorld::create(width, band);
  if (!world) return QX_FILE_ERR_BUFFER;
  QX_ZEL_TAG* made = nullptr;
  if (int16_t st = qxZelCreate(&made, mode, width, height, xRes, yRes, palette)) return st;
  Zel image(made);
  made->sourceFormat = QX_FILE_PICT;
  std::vector<uint8_t> row(static_cast<size_t>(made->rowBytes) + static_cast<size_t>(width) * 4 + 16, 0);
  // Matches against the palette of the new image, since the indexes written below refer to that
  // one.
  NearestIndex nearest(made->palette);
  for (int32_t y0 = 0; y0 < height; y0 += band) {
    // The world is reused and playing a picture can change its colours and pen mode, so each band
    // starts from the same state on white.
    world->foreColor = {0, 0, 0};
    world->backColor = {0xFFFF, 0xFFFF, 0xFFFF};
    world->penMode = qd::patCopy;
    world->eraseRect(world->bounds());
    // The whole picture is played for every band, shifted up by y0. In the second band of 524 rows
    // its top is at -524, so picture row 524 lands on world row 0.
    const int16_t drawn = qd::drawPicture(picture, *world, qd::Rect{-y0, 0, height - y0, width});
    if (drawn != qd::pictOk) return drawn == qd::pictNoMemory ? QX_FILE_ERR_BUFFER : QX_FILE_ERR_DAMAGED;
    for (int32_t y = y0; y < std::min(height, y0 + band); ++y) {
      const uint32_t* px = world->row(y - y0);
      // Mode 1 only sets bits, so those of the previous row must go first.
      std::fill(row.begin(), row.end(), 0);
      for (int32_t x = 0; x < width; ++x) {
        // Dropping the top byte keeps equal colours equal for the lookup cache.
        const uint32_t v = px[x] & 0x00FFFFFF;
        if (mode == 1) {
          if (nearest(v)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
        } else if (mode <= 5) {
          row[x] = nearest(v);
        } else {
          row[4 * x + 1] = static_cast<uint8_t>(v >> 16);
          row[4 * x + 2] = static_cast<uint8_t>(v >> 8);
          row[4 * x + 3] = static_cast<uint8_t>(v);
        }
      }
      if (int16_t st = qxZelPutHorLine(made, 0, width - 1, y, row.data())) return st;
    }
  }
  *out = image.release();
  return QX_OK;
}

}  // namespace zel::pict

using namespace zel::pict;

QX_API int16_t qxGetPICTInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info) {
  if (!spec) return QX_PICT_ERR_NULL_SPEC;
  PictFio f(qxFastFioOpen(spec, 1));
  if (!f) return QX_FILE_ERR_CANNOT_OPEN;
  qxFastFioSetFPos(f.get(), 1, 512);
  skip(f.get(), 10);
  OpenCPicParams params{};
  // The skip above stops at the end of a short file; this test ensures that the preamble and the
  // 12 bytes behind it exist before they are used.
  if (f->fileLength < 524) return QX_FILE_ERR_READ;
  if (int16_t st = pictureFileHeader(f.get(), &params)) return st;
  uint8_t version[2] = {};
  readBytes(f.get(), version, 2);
  // Stays in force for a picture in which the walk meets no pixel opcode.
  int16_t mode = 8;
  // Version 1 has one-byte opcodes, which walk cannot follow, so the frame at 72 dpi and one bit
  // of depth are reported.
  if (version[0] == 0x11 && version[1] == 0x01) {
    mode = 1;
  } else {
    const uint16_t op = walk(f.get(), [&](const HeaderOpcode& h) {
      if (!h.versionMinus2) return;
      params.srcRect = {0, 0, h.src.bottom, h.src.right};
      params.hRes = h.hRes, params.vRes = h.vRes;
    });
    // walk stops at only four opcodes in this range: 0x90, 0x91, 0x98 and 0x99.
    if (op >= 0x90 && op <= 0x99) {
      const QX_PCT_PIXMAP_INFO_TAG h = readPixMapHeader(f.get());
      bool bitmap = false;
      if (int16_t st = isBitmap(h, &bitmap)) return st;
      if (bitmap) {
        mode = 1;
      } else {
        if (h.pixelSize != 1 && h.pixelSize != 2 && h.pixelSize != 4 && h.pixelSize != 8) return QX_FILE_ERR_UNSUPPORTED;
        Pal palette;
        if (int16_t st = readColorTable(f.get(), &palette)) return st;
        xGetImageModeByPalette(palette.get(), &mode);
        if (h.pixelSize == 1 || h.pixelSize == 4) palette->count = 16, mode = 3;
        // Must come after the line above, which gives one-bit pixel maps mode 3 as well.
        if (h.pixelSize == 1 && h.cmpSize == 1 && h.cmpCount == 1) mode = 1;
      }
    } else if (op == 0x9A || op == 0x9B) {
      skip(f.get(), 4);
      const QX_PCT_PIXMAP_INFO_TAG h = readPixMapHeader(f.get());
      if (h.pixelSize == 16) mode = 6;
      else if (h.pixelSize == 32) mode = 9;
      else return QX_FILE_ERR_UNSUPPORTED;
    }
  }
  // A null info is allowed and turns the call into a check that the file can be read.
  if (info) {
    info->mode = static_cast<uint16_t>(mode);
    info->width = static_cast<uint16_t>(params.srcRect.right - params.srcRect.left);
    info->height = static_cast<uint16_t>(params.srcRect.bottom - params.srcRect.top);
    info->xResolution = static_cast<uint32_t>(params.hRes >> 16);
    info->yResolution = static_cast<uint32_t>(params.vRes >> 16);
  }
  return QX_OK;
}

QX_API int16_t qxOpenSimplePICTFile(FSSpec* spec, QX_ZEL_TAG** image) {
  if (!spec) return QX_PICT_ERR_NULL_SPEC;
  PictFio f(qxFastFioOpen(spec, 1));
  if (!f) return QX_FILE_ERR_CANNOT_OPEN;
  if (f->fileLength < 524) return QX_FILE_ERR_READ;
  // Pictures without a pixel opcode are drawn in this mode.
  int16_t mode = 9;
  int32_t xRes = 72, yRes = 72, width = 0, height = 0;
  Pal palette;
  Params params;
  QX_ZEL_TAG* made = nullptr;
  int16_t status = QX_OK;
  qxFastFioSetFPos(f.get(), 1, 522);
  uint8_t version[2] = {};
  readBytes(f.get(), version, 2);
  if (version[0] == 0x11 && version[1] == 0x01) {
    // Closed first, because XOpenCompressedPICTFile opens the file again itself.
    f.reset();
    palette = whiteBlack();
    status = XOpenCompressedPICTFile(spec, &made, 1, palette.get(), nullptr);
  } else {
    const uint16_t op = walk(f.get(), [&](const HeaderOpcode& h) {
      if (!h.versionMinus2) return;
      // Only a version -2 header creates parameters. If memory fails, width, height and resolution
      // keep their defaults, so the drawing route is taken and reads the header itself.
      params.reset(static_cast<OpenCPicParams*>(std::calloc(1, sizeof(OpenCPicParams))));
      if (!params) return;
      params->srcRect = {0, 0, h.src.bottom, h.src.right};
      params->hRes = h.hRes, params->vRes = h.vRes;
      width = h.src.right, height = h.src.bottom;
      xRes = h.hRes >> 16, yRes = h.vRes >> 16;
    });
    QX_PCT_PIXMAP_INFO_TAG header;
    bool pixels = false;
    if (op >= 0x90 && op <= 0x99) {
      pixels = true;
      header = readPixMapHeader(f.get());
      bool bitmap = false;
      if (int16_t st = isBitmap(header, &bitmap)) return st;
      if (bitmap) {
        palette = whiteBlack();
        mode = 1;
        header.pixelSize = 1;
        header.rowBytes &= 0x7FFF;
        // A bitmap header is only rowBytes and bounds, 10 bytes, but 46 were read; going back 36
        // reaches the source rectangle.
        qxFastFioSetFPos(f.get(), 1, static_cast<int32_t>(positionOf(f.get()) - 36));
        skip(f.get(), 18);
      } else {
        if (header.pixelSize != 1 && header.pixelSize != 2 && header.pixelSize != 4 && header.pixelSize != 8)
          return QX_FILE_ERR_UNSUPPORTED;
        if (int16_t st = readColorTable(f.get(), &palette)) return st;
        xGetImageModeByPalette(palette.get(), &mode);
        if (header.pixelSize == 1 && header.cmpSize == 1 && header.cmpCount == 1) mode = 1;
        if (header.pixelSize == 1 || header.pixelSize == 4) {
          // Such pixels reach at most index 15, so the palette is cut to 16 and a 256-colour mode
          // steps down to match: 4 becomes 2 and 5 becomes 3.
          palette->count = 16;
          if (mode == 4) mode = 2;
          if (mode == 5) mode = 3;
        }
        // Two rectangles of 8 bytes and the transfer mode of 2 stand before the rows.
        skip(f.get(), 18);
        // The region variants add a region here, whose length counts its own word.
        if (op == 0x91 || op == 0x99) skip(f.get(), u16(f.get()) - 2);
      }
    } else if (op == 0x9A || op == 0x9B) {
      pixels = true;
      skip(f.get(), 4);
      header = readPixMapHeader(f.get());
      if (header.pixelSize == 16) mode = 6;
      else if (header.pixelSize == 32) mode = 9;
      else return QX_FILE_ERR_UNSUPPORTED;
      skip(f.get(), 18);
      if (op == 0x9B) skip(f.get(), u16(f.get()) - 2);
    } else if (op == 0x8200 || op == 0x8201) {
      mode = 9;
      palette.reset();
      // Without parameters the drawing route takes the rectangle and resolutions from the picture
      // itself.
      params.reset();
    }
    // The resolution starts at 72, so passing this test means a version -2 header was seen and
    // width and height are set. At 600 dpi rows are decoded directly; at 300 the picture is drawn.
    if (pixels && xRes > 599) {
      status = xreadPixData(&made, mode, width, height, xRes, yRes, palette.get(), header, f.get());
    } else {
      f.reset();
      // Ownership of the parameters moves to the callee, which frees them; the palette stays owned
      // here.
      status = XOpenCompressedPICTFile(spec, &made, mode, palette.get(), params.release());
    }
  }
  if (status) return status;
  // A caller that passes no place for the image gets only the status, so the image is released
  // here.
  if (image)
    *image = made;
  else
    qxZelRelease(made);
  return QX_OK;
}
