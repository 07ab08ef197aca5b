// Building the Exif IFD of a record and laying out its APP1 segment.
#pragma once

#include "libs/zelcore/QxExif.h"

#include <cstdint>
#include <vector>

namespace zel::exif {

// The Exif attribute record of `info`: its Exif IFD holds one entry per
// present tag, in the writer's order, values in little-endian file order.
// Null when memory runs out.
QX_EXIF_ATTRI* buildExifAttri(const QX_EXIF_INFO* info);

// The APP1 segment from its marker to the end of the Exif data. False when
// the data would not fit one segment (more than 65533 bytes after the length
// field).
bool layoutExifSegment(const QX_IFD_ATTRI* exifIFD, std::vector<uint8_t>* segment);

}  // namespace zel::exif
