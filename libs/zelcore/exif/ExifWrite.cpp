// Saving a picture as a JPEG file that carries Exif data.
#include "libs/zelcore/exif/ExifWrite.h"

#include "libs/zelcore/QxJpeg.h"
#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/exif/ExifFile.h"
#include "libs/zelcore/exif/ExifTags.h"
#include "libs/zelcore/file/Dispatch.h"
#include "libs/zelcore/file/NewFile.h"
#include "libs/zelcore/util/FilePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace zel::exif {
namespace {

// Also the answer when the spec yields no path.
constexpr int16_t kNullSpec = 4015;
constexpr uint32_t kMaxSegmentLength = 65535;  // the 16-bit length field, itself included
constexpr std::size_t kMakerNoteBytes = 14;    // a maker note is written as zero bytes only
constexpr std::size_t kCopyChunk = 524288;

// Decides whether an entry's value sits inline (up to 4 bytes) or in a block. Building, freeing
// and laying out all rely on it, so they agree on which member of `value` is in use. The product
// is 64-bit because a 32-bit count times 8 can overflow; types above 12 count as no bytes.
uint64_t valueSize(const QX_IFD_ENTRY& e) { return e.type < 13 ? uint64_t{kTypeSize[e.type]} * e.count : 0; }

// Adds an entry whose value bytes are `bytes` (copied into the entry or a new block).
bool addEntry(std::vector<QX_IFD_ENTRY>& entries, uint16_t tag, uint16_t type, uint32_t count, const uint8_t* bytes) {
  // Zeroing matters for short values: layoutExifSegment copies all four inline bytes, so the
  // unused ones must be 0.
  QX_IFD_ENTRY e{};
  e.tag = tag;
  e.type = type;
  e.count = count;
  const uint64_t size = valueSize(e);
  if (size <= 4) {
    if (size) std::memcpy(e.value.bytes, bytes, static_cast<size_t>(size));
  } else {
    void* block = std::malloc(static_cast<size_t>(size));
    if (!block) return false;  // the entry is left out
    std::memcpy(block, bytes, static_cast<size_t>(size));
    e.value.block = block;
  }
  entries.push_back(e);
  return true;
}

void addShorts(std::vector<QX_IFD_ENTRY>& entries, uint16_t tag, const uint16_t* values, uint32_t n) {
  std::vector<uint8_t> bytes(size_t{n} * 2);
  // Values are stored low byte first whatever the host, matching the "II" header of the segment.
  // One value takes 2 bytes and stays inline; three take 6 and get a block.
  for (uint32_t i = 0; i < n; ++i) put16(bytes.data() + 2 * i, values[i], false);
  addEntry(entries, tag, 3, n, bytes.data());
}

void addRational(std::vector<QX_IFD_ENTRY>& entries, uint16_t tag, uint16_t type, uint32_t numerator,
                 uint32_t denominator) {
  // Signed parts arrive as their 32-bit pattern, -1 as 0xFFFFFFFF, and only type 10 instead of 5
  // tells a reader about the sign. Eight bytes never fit inline.
  uint8_t bytes[8];
  put32(bytes, numerator, false);
  put32(bytes + 4, denominator, false);
  addEntry(entries, tag, type, 1, bytes);
}

void addEntryFor(std::vector<QX_IFD_ENTRY>& entries, const QX_EXIF_INFO* info, const TagInfo& t) {
  switch (t.form) {
    case Form::Version:
    case Form::Flashpix:
      // The + 1 steps over the length byte, which does not belong in the file.
      addEntry(entries, t.tag, 7, 4, &fieldOf<unsigned char>(info, t) + 1);
      break;
    case Form::Bytes4:
      addEntry(entries, t.tag, 7, 4, &fieldOf<uint8_t>(info, t));
      break;
    case Form::DateTime:
    case Form::SoundFile: {
      const size_t chars = t.form == Form::DateTime ? 19 : 12;
      // The zeroed buffer supplies the terminating zero that the count includes: 19 characters are
      // written as 20 bytes, 12 as 13.
      uint8_t bytes[20] = {};
      std::memcpy(bytes, &fieldOf<unsigned char>(info, t) + 1, chars);
      addEntry(entries, t.tag, 2, static_cast<uint32_t>(chars + 1), bytes);
      break;
    }
    case Form::SRational: {
      const auto& r = fieldOf<QX_EXIF_SRATIONAL>(info, t);
      addRational(entries, t.tag, 10, static_cast<uint32_t>(r.numerator), static_cast<uint32_t>(r.denominator));
      break;
    }
    case Form::Rational: {
      const auto& r = fieldOf<QX_EXIF_RATIONAL>(info, t);
      addRational(entries, t.tag, 5, r.numerator, r.denominator);
      break;
    }
    case Form::Short:
      addShorts(entries, t.tag, &fieldOf<uint16_t>(info, t), 1);
      break;
    case Form::Location:
      addShorts(entries, t.tag, &fieldOf<uint16_t>(info, t), 2);
      break;
    case Form::SubjectArea: {
      const auto& area = fieldOf<QX_EXIF_SUBJECT_AREA>(info, t);
      // The record has four slots, so a larger count must not read past them.
      addShorts(entries, t.tag, area.values, std::min<uint16_t>(area.count, 4));
      break;
    }
    case Form::ISOSpeed: {
      const uint16_t* block = fieldOf<uint16_t*>(info, t);
      if (!block) break;
      // No more values than the block holds.
      const std::size_t room = (blockSize(block) / 2) ? blockSize(block) / 2 - 1 : 0;
      // The block's first word is the count and the values follow. A 6-byte block has room for 2
      // values, so a stored count of 5 is cut to 2.
      addShorts(entries, t.tag, block + 1, static_cast<uint32_t>(std::min<std::size_t>(block[0], room)));
      break;
    }
    case Form::Dimension: {
      // Written as a 32-bit LONG even when the value would fit a SHORT.
      uint8_t bytes[4];
      put32(bytes, fieldOf<uint32_t>(info, t), false);
      addEntry(entries, t.tag, 4, 1, bytes);
      break;
    }
    case Form::Byte:
      addEntry(entries, t.tag, 7, 1, &fieldOf<uint8_t>(info, t));
      break;
    case Form::Block:
    case Form::AsciiBlock: {
      uint8_t* block = fieldOf<uint8_t*>(info, t);
      if (!block) break;
      const std::size_t size = blockSize(block);
      // The count field of an IFD entry has 32 bits, so a longer block is left out.
      if (size > UINT32_MAX) break;
      const uint16_t type = t.form == Form::AsciiBlock ? 2 : 7;
      // The limit of 5 matches the inline rule: up to four bytes must be copied into the entry,
      // since a pointer stored there would be read as the value itself.
      if (size >= 5 && (t.tag == 0x927C || t.tag == 0x9286)) {
        // The maker note and the user comment stay the record's blocks.
        QX_IFD_ENTRY e{};
        e.tag = t.tag;
        e.type = type;
        e.count = static_cast<uint32_t>(size);
        // The entry borrows the record's block, so the record must keep it for as long as the
        // attribute record is in use. freeEntries leaves these two tags alone for the same reason.
        e.value.block = block;
        entries.push_back(e);
      } else {
        addEntry(entries, t.tag, type, static_cast<uint32_t>(size), block);
      }
      break;
    }
    case Form::SubSec:
    case Form::UniqueID: {
      // Never more characters than the field holds.
      const unsigned char* s = &fieldOf<unsigned char>(info, t);
      // The size of SubSecTime stands for all three SubSec fields, which must therefore stay
      // equally long.
      const uint8_t capacity = t.form == Form::UniqueID ? sizeof info->ImageUniqueID - 1 : sizeof info->SubSecTime - 1;
      addEntry(entries, t.tag, 2, std::min(s[0], capacity), s + 1);
      break;
    }
    case Form::Interop:
      break;  // the interoperability IFD is not written
  }
}

// Releases only blocks that addEntry allocated. Inline entries have none, and the maker note and
// user comment belong to the record.
void freeEntries(std::vector<QX_IFD_ENTRY>& entries) {
  for (const auto& e : entries)
    if (valueSize(e) > 4 && e.tag != 0x927C && e.tag != 0x9286) std::free(e.value.block);
  entries.clear();
}

}  // namespace

QX_EXIF_ATTRI* buildExifAttri(const QX_EXIF_INFO* info) {
  std::vector<QX_IFD_ENTRY> entries;
  entries.reserve(60);
  for (const TagInfo& t : tagsInWriteOrder())
    if (flagOf(info, t)) addEntryFor(entries, info, t);
  auto* attri = static_cast<QX_EXIF_ATTRI*>(std::calloc(1, sizeof(QX_EXIF_ATTRI)));
  auto* ifd = static_cast<QX_IFD_ATTRI*>(std::calloc(1, sizeof(QX_IFD_ATTRI)));
  // At least one entry is requested because malloc(0) may return null, which would make a record
  // without tags look like a lack of memory.
  auto* array = static_cast<QX_IFD_ENTRY*>(std::malloc(std::max<std::size_t>(entries.size(), 1) * sizeof(QX_IFD_ENTRY)));
  if (!attri || !ifd || !array) {
    std::free(attri);
    std::free(ifd);
    std::free(array);
    freeEntries(entries);
    return nullptr;
  }
  // The entries are copied as raw bytes, so their value blocks pass to the returned record and the
  // vector is dropped without freeing them.
  if (!entries.empty()) std::memcpy(array, entries.data(), entries.size() * sizeof(QX_IFD_ENTRY));
  ifd->count = static_cast<uint16_t>(entries.size());
  ifd->entries = array;
  attri->exifIFD = ifd;
  return attri;
}

// Works in two passes: the first adds up the size, the second writes. Both must count each value
// alike, or the second would run past the buffer. One RATIONAL entry gives a length of 40 + 12 + 8
// = 60 and a segment of 62 bytes.
bool layoutExifSegment(const QX_IFD_ATTRI* exifIFD, std::vector<uint8_t>* segment) {
  const uint16_t n = exifIFD ? exifIFD->count : 0;
  // Length field to the end of the Exif IFD: 2 + 6 + 8 + 18 + 2 + 12n + 4.
  uint64_t length = 40 + 12 * uint64_t{n};
  for (uint16_t i = 0; i < n; ++i) {
    const QX_IFD_ENTRY& e = exifIFD->entries[i];
    const uint64_t size = valueSize(e);
    if (size > 4) length += e.tag == 0x927C ? kMakerNoteBytes : size;
  }
  // Must precede the cast to 16 bits below, where a length of 65536 would turn into 0.
  if (length > kMaxSegmentLength) return false;
  auto& s = *segment;
  // The 2 extra bytes are the marker, which the length field does not count. The zero fill also
  // provides both next-IFD offsets and the maker note's bytes.
  s.assign(2 + length, 0);
  uint8_t* p = s.data();
  p[0] = 0xFF;
  p[1] = 0xE1;
  // JPEG lengths are big-endian, while everything from the "II" mark onwards is little-endian.
  put16(p + 2, static_cast<uint16_t>(length), true);
  std::memcpy(p + 4, "Exif\0\0", 6);
  // Offsets stored in the IFDs count from this point, not from the start of the segment or the
  // file.
  uint8_t* tiff = p + 10;
  std::memcpy(tiff, "II", 2);
  put16(tiff + 2, 42, false);
  put32(tiff + 4, 8, false);
  // The first IFD: one entry pointing to the Exif IFD at 26, no next IFD.
  put16(tiff + 8, 1, false);
  put16(tiff + 10, 0x8769, false);
  put16(tiff + 12, 4, false);
  put32(tiff + 14, 1, false);
  // The first IFD starts at 8 and takes a 2-byte count, one 12-byte entry and a 4-byte next
  // offset, so the Exif IFD follows at 26.
  put32(tiff + 18, 26, false);
  put16(tiff + 26, n, false);
  // With two entries this is 26 + 2 + 24 + 4 = 56. The length check above keeps it within 16 bits
  // as values are added.
  uint32_t data = 26 + 2 + 12 * uint32_t{n} + 4;  // offset of the next value from the TIFF header
  for (uint16_t i = 0; i < n; ++i) {
    const QX_IFD_ENTRY& e = exifIFD->entries[i];
    uint8_t* entry = tiff + 28 + 12 * i;
    put16(entry, e.tag, false);
    put16(entry + 2, e.type, false);
    const uint64_t size = valueSize(e);
    if (size <= 4) {
      put32(entry + 4, e.count, false);
      std::memcpy(entry + 8, e.value.bytes, 4);
      continue;
    }
    if (e.tag == 0x927C) {
      // The count must be the 14 bytes reserved in the first pass, not the size of the record's
      // block.
      put32(entry + 4, kMakerNoteBytes, false);  // its bytes stay zero
      put32(entry + 8, data, false);
      data += kMakerNoteBytes;
      continue;
    }
    put32(entry + 4, e.count, false);
    put32(entry + 8, data, false);
    std::memcpy(tiff + data, e.value.block, static_cast<size_t>(size));
    data += static_cast<uint32_t>(size);
  }
  return true;
}

}  // namespace zel::exif

namespace {

struct AttriDeleter {
  void operator()(QX_EXIF_ATTRI* a) const { DisposeExifAttri(a); }
};

// Closes its descriptor on every return path; -1 means there is nothing to close.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Writes the start of image, the segment and the compressed picture of
// `compressed` after its own start of image.
int16_t writeExifJpeg(const std::string& target, const std::vector<uint8_t>& segment, const std::string& compressed) {
  Fd in;
  in.fd = ::open(compressed.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) return QX_FILE_ERR_CANNOT_OPEN;
  Fd out;
  // Opened without O_CREAT, so the target must already exist; qxSaveExifFile calls createNewFile
  // first.
  out.fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (out.fd < 0) return QX_FILE_ERR_CANNOT_OPEN;
  const uint8_t soi[2] = {0xFF, 0xD8};
  uint8_t own[2] = {};
  if (::pread(in.fd, own, 2, 0) != 2 || own[0] != 0xFF || own[1] != 0xD8) return QX_FILE_ERR_WRITE;
  // The Exif segment goes directly after the start of image, ahead of whatever segments the
  // compressed picture brings.
  if (!zel::exif::writeAll(out.fd, soi, 2) || !zel::exif::writeAll(out.fd, segment.data(), segment.size())) return QX_FILE_ERR_WRITE;
  std::unique_ptr<uint8_t, decltype(&std::free)> chunk(static_cast<uint8_t*>(std::malloc(zel::exif::kCopyChunk)), &std::free);
  if (!chunk) return QX_FMT_ERR_NO_MEMORY;
  // Skips the compressed file's own start of image, which has already been written.
  off_t at = 2;
  for (;;) {
    const ssize_t n = ::pread(in.fd, chunk.get(), zel::exif::kCopyChunk, at);
    // An interrupted read is repeated at the same offset; a short read advances by just the bytes
    // received.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return QX_FILE_ERR_WRITE;
    if (n == 0) break;
    if (!zel::exif::writeAll(out.fd, chunk.get(), static_cast<std::size_t>(n))) return QX_FILE_ERR_WRITE;
    at += n;
  }
  const int fd = out.fd;
  // The guard gives up the descriptor before the explicit close, so it is not closed twice. The
  // result of that close counts because a delayed write error can surface there.
  out.fd = -1;
  return ::close(fd) == 0 ? int16_t{QX_OK} : int16_t{QX_FILE_ERR_WRITE};
}

}  // namespace

QX_API int16_t qxSaveExifFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options,
                                         QX_PROGRESS_PROC proc, int32_t, int32_t, char* userData) {
  using namespace zel::exif;
  if (!spec) return kNullSpec;
  if (!options) return QX_FILE_ERR_NULL_ARG;
  // Without Exif data this is a plain JPEG save, and only on this path does the caller's progress
  // callback reach the writer.
  if (!options->exifInfo) return qxSaveJPGFile(spec, image, options, proc, 0, 100, userData);
  const std::string target = zel::util::specPath(spec);
  if (target.empty()) return kNullSpec;

  std::unique_ptr<QX_EXIF_ATTRI, AttriDeleter> attri(buildExifAttri(options->exifInfo));
  if (!attri) return QX_FMT_ERR_NO_MEMORY;
  std::vector<uint8_t> segment;
  // The segment is laid out before any file is created, so a record too large for it fails with
  // the disk unchanged.
  if (!layoutExifSegment(attri->exifIFD, &segment)) return QX_FILE_ERR_UNSUPPORTED;

  // The compressed picture goes to a private temp file beside the target,
  // before the target is touched: a failed compression leaves the old file.
  std::string temp = target.substr(0, target.rfind('/') + 1) + ".Exif_JPEG_COMPRESS.XXXXXX";
  // mkstemp creates the file and replaces the X's inside `temp` with the chosen name. The
  // descriptor is not needed, because the JPEG writer works through a spec.
  const int tempFd = ::mkstemp(temp.data());
  if (tempFd < 0) return QX_FILE_ERR_CREATE;
  ::close(tempFd);
  // Removes the temp file on every later return. It refers to `temp`, which is declared earlier
  // and so outlives it.
  struct TempRemover {
    const std::string& path;
    ~TempRemover() { ::unlink(path.c_str()); }
  } remover{temp};
  FSSpec tempSpec{};
  FSPathMakeSpec(temp.c_str(), &tempSpec);
  if (const int16_t st = qxSaveJPGFile(&tempSpec, image, nullptr, nullptr, 0, 100, nullptr); st != QX_OK) return st;

  if (const int16_t st = zel::file::createNewFile(spec, FourCharCode("JPEG"), options); st != QX_OK) return st;
  // The target may be partly written when this fails, so it is deleted rather than left as a
  // broken picture.
  if (const int16_t st = writeExifJpeg(target, segment, temp); st != QX_OK) {
    ::unlink(target.c_str());
    return st;
  }
  // The segment holds its own copy of the values, so the attribute record can go before the
  // preview step.
  attri.reset();
  if (zel::file::PreviewAdder add = zel::file::previewAdder()) {
    // The preview's longer side is 201 pixels.
    int32_t w = 201, h = 201;
    // A picture of 4000 by 3000 gets a preview of 201 by 150, since the fraction of 150.75 is
    // dropped.
    if (image->width >= image->height) h = static_cast<int32_t>(201.0 / image->width * image->height);
    else w = static_cast<int32_t>(201.0 / image->height * image->width);
    // Very long pictures can truncate to 0: 10000 by 20 gives 0.402, which is raised to 1.
    add(spec, image, FourCharCode("JPEG"), std::max(w, 1), std::max(h, 1));
  }
  return QX_OK;
}
