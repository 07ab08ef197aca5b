// Writing PCX pages: one-page PCX files, and pages appended to DCX files.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/file/NewFile.h"
#include "libs/zelcore/pcx/Pcx.h"
#include "libs/zelcore/util/FileRefs.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

namespace zel::pcx {

namespace {

// Writes an image as PCX data, either as a file of its own or as one more page of a DCX file. Both
// entry points check the image first, open the file, and let xWriteImagePage put the header, the
// encoded rows and any palette at the current file position. For a DCX file the offset table must
// be in place and the position set to the page's start before that call. The entry points own the
// file reference and close it on each path after opening.
bool writable(int16_t mode) { return (mode >= 1 && mode <= 5) || mode == 8 || mode == 9; }

// The count goes in as the wanted length and comes back as the written one, so a short write
// counts as a failure even when the call itself succeeds.
bool writeAll(int16_t ref, const uint8_t* data, int32_t count) {
  int32_t n = count;
  return qxUtilWrite(ref, &n, const_cast<uint8_t*>(data)) && n == count;
}

OSType creatorOf(const QX_SAVE_OPTION_TAG* options) {
  OSType creator = 0;
  if (options)
    creator = options->creator;
  else
    qxUtilGetApCreater(&creator);
  return creator;
}

}  // namespace

// Writes from wherever ref stands and leaves ref open for the caller. An error return can leave
// part of a page behind.
int16_t xWriteImagePage(int16_t ref, QX_ZEL_TAG* image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                        char* userData) {
  if (!image) return QX_FILE_ERR_BAD_IMAGE;
  const int16_t mode = image->mode;
  if (!writable(mode)) return QX_FILE_ERR_UNSUPPORTED;
  uint8_t head[kHeaderSize];
  buildHeader(image, head);
  if (!writeAll(ref, head, kHeaderSize)) return QX_FILE_ERR_WRITE;

  const int32_t w = image->width;
  // The row layout is read back from the finished header, low byte first, so the rows agree with
  // what the header declares.
  const int32_t perLine = head[66] | head[67] << 8;
  const int32_t planes = head[65];
  const int32_t scanSize = planes * perLine;
  std::vector<uint8_t> row, scan, coded;
  try {
    row.assign(static_cast<size_t>(std::max(image->rowBytes, w * 4)) + 16, 0);
    scan.assign(static_cast<size_t>(scanSize) + 1024, 0);
    // A PCX byte with its two top bits set needs a count byte even when it stands alone, so a row
    // can double: 300 bytes may become 600.
    coded.assign(static_cast<size_t>(scanSize) * 2 + 1024, 0);
  } catch (const std::bad_alloc&) {
    return QX_FILE_ERR_BUFFER;
  }
  // A nonzero first palette byte means index 0 is not black, so the bits are flipped on the way
  // out.
  const bool invert = mode == 1 && image->palette && image->palette->colors && image->palette->colors[0] != 0;

  if (proc) proc(start, start, end, userData);
  float position = static_cast<float>(start);
  // The 64-bit difference avoids overflow. With start 0, end 99 and 50 rows the step is 2, so the
  // first row reports 2.
  const float step = static_cast<float>(int64_t{end} - start + 1) / static_cast<float>(image->height);
  int32_t last = start;
  for (int32_t y = 0; y < image->height; ++y) {
    if (int16_t st = qxZelGetHorLine(image, 0, w - 1, y, row.data())) return st;
    // The plane code below only sets bits, and padding behind the pixels must be zero, so the row
    // is cleared each time.
    std::fill(scan.begin(), scan.end(), 0);
    switch (mode) {
      case 1: {
        const int32_t bytes = (w + 7) / 8;
        std::copy(row.data(), row.data() + bytes, scan.data());
        if (invert)
          for (int32_t i = 0; i < bytes; ++i) scan[i] = static_cast<uint8_t>(~scan[i]);
        break;
      }
      case 4:
      case 5:
        std::copy(row.data(), row.data() + w, scan.data());
        break;
      // Bit k of each index goes to plane k, leftmost pixel in the high bit. Index 5 at x = 9 sets
      // mask 0x40 in byte 1 of planes 0 and 2.
      case 2:
      case 3:
        for (int32_t x = 0; x < w; ++x)
          for (int k = 0; k < 4; ++k)
            if (row[x] & (1 << k)) scan[k * perLine + x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
        break;
      // Bytes 1 to 3 of a pixel become planes 0 to 2; mode 9 adds byte 0 as the fourth plane.
      default:
        for (int32_t x = 0; x < w; ++x) {
          scan[x] = row[4 * x + 1];
          scan[perLine + x] = row[4 * x + 2];
          scan[2 * perLine + x] = row[4 * x + 3];
          if (mode == 9) scan[3 * perLine + x] = row[4 * x];
        }
        break;
    }
    int32_t written = 0;
    xEncodeRLL8(scan.data(), coded.data(), scanSize, &written);
    if (!writeAll(ref, coded.data(), written)) return QX_FILE_ERR_WRITE;
    position += step;
    if (proc && static_cast<int32_t>(position) > last) {
      last = static_cast<int32_t>(position);
      proc(last, start, end, userData);
    }
  }
  // The palette trailer has a fixed size: marker 12, then 256 triples. A palette of 16 colours
  // fills 48 bytes and the other 720 stay zero.
  if (mode == 4 || mode == 5) {
    uint8_t tail[769] = {12};
    if (image->palette && image->palette->colors)
      std::copy(image->palette->colors, image->palette->colors + 3 * std::clamp<int>(image->palette->count, 0, 256),
                tail + 1);
    if (!writeAll(ref, tail, sizeof tail)) return QX_FILE_ERR_WRITE;
  }
  if (proc) proc(end, start, end, userData);
  return QX_OK;
}

}  // namespace zel::pcx

using namespace zel::pcx;

// The image and its mode are checked before the file is created, so an image that cannot be
// written does not touch the disk.
QX_API int16_t qxSavePcxFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC proc,
                             int32_t start, int32_t end, char* userData) {
  if (!spec) return QX_PCX_ERR_NULL_SPEC;
  if (!image) return QX_FILE_ERR_BAD_IMAGE;
  if (!writable(image->mode)) return QX_FILE_ERR_UNSUPPORTED;
  if (int16_t st = zel::file::createNewFile(spec, FourCharCode("PCX "), options)) return st;
  int16_t ref = 0;
  if (!qxUtilOpen(spec, 2, &ref)) return QX_FILE_ERR_OPEN_WRITE;
  int16_t st = xWriteImagePage(ref, image, proc, start, end, userData);
  // A failed close counts as a write error, but does not replace an earlier status.
  if (!qxUtilClose(ref) && st == QX_OK) st = QX_FILE_ERR_WRITE;
  return st;
}

QX_API int16_t qxAppendPcxFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC proc,
                               int32_t start, int32_t end, char* userData) {
  if (!spec) return QX_PCX_ERR_NULL_SPEC;
  if (!image) return QX_FILE_ERR_BAD_IMAGE;
  if (!writable(image->mode)) return QX_FILE_ERR_UNSUPPORTED;
  FSSpec probe{};
  // Only a definite "not found" leads to creation; with another error the open below decides.
  const bool exists = FSPathMakeSpec(spec->path, &probe) != fnfErr;
  int16_t ref = 0;
  uint8_t entry[4];
  // DCX numbers are stored low byte first: 0x1234 becomes 34 12 00 00.
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) entry[i] = static_cast<uint8_t>(v >> (8 * i));
  };
  if (!exists) {
    if (!qxUtilCreate(spec, creatorOf(options), FourCharCode("DCX "))) return QX_FILE_ERR_CREATE;
    if (!qxUtilOpen(spec, 3, &ref)) return QX_FILE_ERR_OPEN_WRITE;
    std::vector<uint8_t> table(kDcxTableSize, 0);
    put32(kDcxMagic);
    std::copy(entry, entry + 4, table.begin());
    // The first entry points right behind the table, where the position stands once the table is
    // written. The remaining entries stay zero, which marks them free.
    put32(kDcxTableSize);
    std::copy(entry, entry + 4, table.begin() + 4);
    if (!writeAll(ref, table.data(), kDcxTableSize)) {
      qxUtilClose(ref);
      return QX_FILE_ERR_WRITE;
    }
  } else {
    if (!qxUtilOpen(spec, 3, &ref)) return QX_FILE_ERR_OPEN_WRITE;
    int16_t pages = 0;
    if (int16_t st = xCheckupDCX(ref, pages)) {
      qxUtilClose(ref);
      return st;
    }
    // The new page goes at the end of the file; its entry is the first zero one.
    const int64_t length = zel::util::fileLength(ref);
    put32(static_cast<uint32_t>(length));
    // Entry 0 sits behind the four-byte magic, so with 3 pages the new one goes to offset 16. The
    // seek comes last because xWriteImagePage writes at the current position.
    if (length < kDcxTableSize || length > INT32_MAX || !qxUtilWriteFile(ref, 4 + 4 * pages, 4, entry) ||
        !qxUtilSetFPos(ref, 1, static_cast<int32_t>(length))) {
      qxUtilClose(ref);
      return QX_FILE_ERR_WRITE;
    }
  }
  int16_t st = xWriteImagePage(ref, image, proc, start, end, userData);
  if (!qxUtilClose(ref) && st == QX_OK) st = QX_FILE_ERR_WRITE;
  return st;
}
