// The resolution a JPEG file states in its Exif data: XResolution and
// YResolution of the first IFD, each numerator / denominator in whole
// numbers (72 when that is 0 or the denominator is 0). False when the file
// carries no Exif data or lacks either value.
#pragma once

#include "platform/files/MacTypes.h"

#include <cstdint>

namespace zel::jpeg {

bool exifResolution(FSSpec* spec, int32_t* x, int32_t* y);

}  // namespace zel::jpeg
