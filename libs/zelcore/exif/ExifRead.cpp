// Reading the Exif IFD of a JPEG or TIFF file into QX_EXIF_INFO.
#include "libs/zelcore/exif/ExifRead.h"

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/exif/ExifFile.h"
#include "libs/zelcore/exif/ExifTags.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace zel::exif;

namespace {

constexpr uint16_t kExifVersionTag = 0x9000;

// The Exif IFD of a file whose Exif IFD holds ExifVersion.
bool locateExif(const ExifFile& file, TiffLayout* layout, uint64_t* exifIFD) {
  if (!file.isOpen() || !findTiffLayout(file, layout) || !findExifIFD(file, *layout, exifIFD)) return false;
  IfdEntry e;
  return findIfdEntry(file, *layout, *exifIFD, kExifVersionTag, &e);
}

// The entry's value field as an offset from the TIFF header.
uint64_t valueOffset(const TiffLayout& layout, const IfdEntry& e) { return layout.base + e.valueNumber; }

// `count` bytes: from the entry when they fit in it (at most `inEntry`), else at its offset.
bool valueBytes(const ExifFile& file, const TiffLayout& layout, const IfdEntry& e, uint64_t count, uint64_t inEntry,
                uint8_t* out) {
  if (count <= inEntry) {
    std::memcpy(out, e.value, static_cast<size_t>(count));
    return true;
  }
  return file.read(valueOffset(layout, e), out, static_cast<size_t>(count));
}

bool readCounted(const ExifFile& file, const TiffLayout& layout, const IfdEntry& e, uint64_t count, uint64_t inEntry,
                 unsigned char* field) {
  uint8_t bytes[255];
  if (count > sizeof bytes || !valueBytes(file, layout, e, count, inEntry, bytes)) return false;
  field[0] = static_cast<unsigned char>(count);
  std::memcpy(field + 1, bytes, static_cast<size_t>(count));
  return true;
}

template <typename Rational>
bool readRational(const ExifFile& file, const TiffLayout& layout, const IfdEntry& e, Rational* out) {
  uint8_t b[8];
  if (!file.read(valueOffset(layout, e), b, 8)) return false;
  out->numerator = static_cast<decltype(out->numerator)>(get32(b, layout.bigEndian));
  out->denominator = static_cast<decltype(out->denominator)>(get32(b + 4, layout.bigEndian));
  return true;
}

// The first `wanted` of `declared` 16-bit values (wanted <= declared): from
// the entry for fewer than three, else at the offset.
bool readShorts(const ExifFile& file, const TiffLayout& layout, const IfdEntry& e, uint32_t declared, uint32_t wanted,
                uint16_t* out) {
  std::vector<uint8_t> raw(size_t{wanted} * 2);
  if (declared < 3) std::memcpy(raw.data(), e.value, raw.size());
  else if (!file.read(valueOffset(layout, e), raw.data(), raw.size())) return false;
  for (uint32_t i = 0; i < wanted; ++i) out[i] = get16(raw.data() + 2 * i, layout.bigEndian);
  return true;
}

void replaceBlock(void** slot, void* block) {
  disposeBlock(*slot);
  *slot = block;
}

// Takes one entry's value into the record; false passes the entry over.
bool readValue(const ExifFile& file, const TiffLayout& layout, const IfdEntry& e, const TagInfo& t,
               QX_EXIF_INFO* info) {
  const bool big = layout.bigEndian;
  switch (t.form) {
    case Form::Short:
      fieldOf<uint16_t>(info, t) = get16(e.value, big);
      return true;
    case Form::Dimension:
      if (e.type == 3) fieldOf<uint32_t>(info, t) = get16(e.value, big);
      else if (e.type == 4) fieldOf<uint32_t>(info, t) = e.valueNumber;
      else return false;
      return true;
    case Form::Rational:
      return readRational(file, layout, e, &fieldOf<QX_EXIF_RATIONAL>(info, t));
    case Form::SRational:
      return readRational(file, layout, e, &fieldOf<QX_EXIF_SRATIONAL>(info, t));
    case Form::Version: {
      auto* field = &fieldOf<unsigned char>(info, t);
      field[0] = 4;
      std::memcpy(field + 1, e.value, 4);
      return true;
    }
    case Form::Bytes4:
      std::memcpy(&fieldOf<uint8_t>(info, t), e.value, 4);
      return true;
    case Form::Flashpix: {
      auto* field = &fieldOf<unsigned char>(info, t);
      field[0] = 0;
      std::memcpy(field + 1, e.value, 4);
      return true;
    }
    case Form::Byte:
      fieldOf<uint8_t>(info, t) = e.value[0];
      return true;
    case Form::DateTime:
      return readCounted(file, layout, e, 19, 0, &fieldOf<unsigned char>(info, t));
    case Form::SoundFile:
      return readCounted(file, layout, e, 12, 0, &fieldOf<unsigned char>(info, t));
    case Form::SubSec:
      if (e.count > 62) return false;
      return readCounted(file, layout, e, e.count, 4, &fieldOf<unsigned char>(info, t));
    case Form::UniqueID:
      // The field holds 63 characters; a longer value keeps its first 63.
      return readCounted(file, layout, e, std::min<uint32_t>(e.count, 63), e.count <= 4 ? 4 : 0,
                         &fieldOf<unsigned char>(info, t));
    case Form::Block:
    case Form::AsciiBlock: {
      if (e.count >= 5 && !file.contains(valueOffset(layout, e), e.count)) return false;
      uint8_t* block = newBlock(e.count);
      if (!block) return false;
      if (!valueBytes(file, layout, e, e.count, 4, block)) {
        disposeBlock(block);
        return false;
      }
      replaceBlock(reinterpret_cast<void**>(&fieldOf<uint8_t*>(info, t)), block);
      return true;
    }
    case Form::ISOSpeed: {
      // The block's first slot holds the count in 16 bits.
      if (e.count > 0xFFFF) return false;
      if (e.count >= 3 && !file.contains(valueOffset(layout, e), uint64_t{e.count} * 2)) return false;
      auto* block = reinterpret_cast<uint16_t*>(newBlock((size_t{e.count} + 1) * 2));
      if (!block) return false;
      block[0] = static_cast<uint16_t>(e.count);
      if (!readShorts(file, layout, e, e.count, e.count, block + 1)) {
        disposeBlock(block);
        return false;
      }
      replaceBlock(reinterpret_cast<void**>(&fieldOf<uint16_t*>(info, t)), block);
      return true;
    }
    case Form::SubjectArea: {
      // Four value slots: a longer area keeps its first four values.
      QX_EXIF_SUBJECT_AREA area{};
      area.count = static_cast<uint16_t>(std::min<uint32_t>(e.count, 4));
      if (!readShorts(file, layout, e, e.count, area.count, area.values)) return false;
      fieldOf<QX_EXIF_SUBJECT_AREA>(info, t) = area;
      return true;
    }
    case Form::Location: {
      auto* field = &fieldOf<uint16_t>(info, t);
      field[0] = get16(e.value, big);
      field[1] = get16(e.value + 2, big);
      return true;
    }
    case Form::Interop:
      fieldOf<uint32_t>(info, t) = e.valueNumber;
      return true;
  }
  return false;
}

}  // namespace

int16_t xGetExifParam(FSSpec* spec, uint32_t* exifIFD, uint32_t* tiffBase, uint8_t* bigEndian) {
  if (!spec) return QX_FMT_ERR_BAD_RECORD;
  ExifFile file(spec);
  if (!file.isOpen()) return QX_FILE_ERR_OPEN_WRITE;
  if (exifIFD) *exifIFD = 0;
  if (tiffBase) *tiffBase = 0;
  if (bigEndian) *bigEndian = 0;
  TiffLayout layout;
  uint64_t ifd = 0;
  if (!findTiffLayout(file, &layout) || !findExifIFD(file, layout, &ifd) || ifd > UINT32_MAX) return 0;
  if (exifIFD) *exifIFD = static_cast<uint32_t>(ifd);
  if (tiffBase) *tiffBase = static_cast<uint32_t>(layout.base);
  if (bigEndian) *bigEndian = layout.bigEndian ? 1 : 0;
  return 1;
}

int16_t qxGetExifTiffInfo(FSSpec* spec, QX_EXIF_INFO* info) {
  if (!info) return QX_EXIF_ERR_NOT_EXIF;
  info->XResolution = {};
  info->YResolution = {};
  info->ResolutionUnit = 0;
  info->hasXResolution = info->hasYResolution = info->hasResolutionUnit = 0;
  ExifFile file(spec);
  TiffLayout layout;
  uint64_t exifIFD = 0;
  if (!locateExif(file, &layout, &exifIFD)) return QX_EXIF_ERR_NOT_EXIF;
  const uint16_t count = ifdEntryCount(file, layout, layout.firstIFD);
  for (uint32_t i = 0; i < count; ++i) {
    IfdEntry e;
    if (!ifdEntry(file, layout, layout.firstIFD, i, &e)) break;
    if (e.tag == 282 && readRational(file, layout, e, &info->XResolution)) info->hasXResolution = 1;
    else if (e.tag == 283 && readRational(file, layout, e, &info->YResolution)) info->hasYResolution = 1;
    else if (e.tag == 296) {
      info->ResolutionUnit = get16(e.value, layout.bigEndian);
      info->hasResolutionUnit = 1;
    }
  }
  return QX_OK;
}

extern "C" {

QX_API uint8_t qxIsExif(FSSpec* spec) {
  ExifFile file(spec);
  TiffLayout layout;
  uint64_t exifIFD = 0;
  return locateExif(file, &layout, &exifIFD) ? 1 : 0;
}

QX_API int16_t qxGetExifInfo(FSSpec* spec, QX_EXIF_INFO* info) {
  if (!info) return QX_EXIF_ERR_NOT_EXIF;
  // The record may come uninitialised, or hold the blocks of an earlier read:
  // blocks the library handed out are given back (reading a record twice
  // would lose them), anything else is only cleared.
  qxDisposeExifInfo(info);
  std::memset(info, 0, offsetof(QX_EXIF_INFO, XResolution));
  ExifFile file(spec);
  TiffLayout layout;
  uint64_t exifIFD = 0;
  if (!locateExif(file, &layout, &exifIFD)) return QX_EXIF_ERR_NOT_EXIF;
  const uint16_t count = ifdEntryCount(file, layout, exifIFD);
  for (uint32_t i = 0; i < count; ++i) {
    IfdEntry e;
    if (!ifdEntry(file, layout, exifIFD, i, &e)) break;
    const TagInfo* t = findTag(e.tag);
    if (t && readValue(file, layout, e, *t, info)) flagOf(info, *t) = 1;
  }
  return QX_OK;
}

QX_API int16_t qxDisposeExifInfo(QX_EXIF_INFO* info) {
  if (!info) return QX_OK;
  for (uint8_t** block : {&info->MakerNote, &info->UserComment, &info->SpectralSensitivity, &info->DeviceSettingDescription,
                          &info->OECF, &info->CFAPattern, &info->SpatialFrequencyResponse}) {
    disposeBlock(*block);
    *block = nullptr;
  }
  disposeBlock(info->ISOSpeedRatings);
  info->ISOSpeedRatings = nullptr;
  return QX_OK;
}

}  // extern "C"
