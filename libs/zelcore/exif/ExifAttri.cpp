// The attribute records of Exif data and their disposers.
#include "libs/zelcore/QxExif.h"
#include "libs/zelcore/exif/ExifTags.h"

#include <cstdlib>

namespace {

// Entries whose value field is not a block of the record: the MakerNote and
// UserComment stay with the record they came from, and the IFD pointers and
// the print-matching data are offsets.
bool borrowedValue(uint16_t tag) {
  switch (tag) {
    case 37500: case 37510: case 34665: case 34853: case 40965: case 50341:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" {

QX_API int16_t DisposeIFDAttri(QX_IFD_ATTRI* attri) {
  if (!attri) return 0;
  for (uint16_t i = 0; attri->entries && i < attri->count; ++i) {
    const QX_IFD_ENTRY& e = attri->entries[i];
    // A type outside the table has no size; its value is not taken for a block.
    const uint64_t size = e.type < 13 ? uint64_t{zel::exif::kTypeSize[e.type]} * e.count : 0;
    if (size > 4 && !borrowedValue(e.tag)) std::free(e.value.block);
  }
  std::free(attri->entries);
  std::free(attri);
  return 0;
}

QX_API int16_t DisposeQTFAttri(QX_QTF_ATTRI* attri) {
  if (!attri) return 1;
  for (uint16_t i = 0; attri->entries && i < attri->count; ++i) {
    const uint16_t tag = attri->entries[i].tag;
    if (tag == 3 || tag == 11 || tag == 14) std::free(attri->entries[i].value.block);
  }
  std::free(attri->entries);
  std::free(attri);
  return 0;
}

QX_API int16_t DisposeExifAttri(QX_EXIF_ATTRI* attri) {
  if (!attri) return 1;
  DisposeIFDAttri(attri->exifIFD);
  DisposeIFDAttri(attri->thumbnailIFD);
  DisposeQTFAttri(attri->printMatching);
  std::free(attri->thumbnail);
  std::free(attri);
  return 0;
}

}  // extern "C"
