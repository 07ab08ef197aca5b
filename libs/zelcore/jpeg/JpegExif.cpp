#include "libs/zelcore/jpeg/JpegResolution.h"

namespace zel::jpeg {

bool exifResolution(FSSpec*, int32_t*, int32_t*) { return false; }

}  // namespace zel::jpeg
