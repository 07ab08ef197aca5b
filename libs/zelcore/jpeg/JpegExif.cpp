#include "libs/zelcore/exif/ExifRead.h"
#include "libs/zelcore/jpeg/JpegResolution.h"

#include <cstdint>

namespace zel::jpeg {
namespace {

// numerator / denominator in whole dots per inch; 72 for 0 or a zero denominator.
int32_t wholeResolution(const QX_EXIF_RATIONAL& r) {
  if (r.denominator == 0) return 72;
  const uint32_t whole = r.numerator / r.denominator;
  if (whole == 0) return 72;
  return whole > INT32_MAX ? INT32_MAX : static_cast<int32_t>(whole);
}

}  // namespace

bool exifResolution(FSSpec* spec, int32_t* x, int32_t* y) {
  if (!qxIsExif(spec)) return false;
  QX_EXIF_INFO info{};
  if (qxGetExifTiffInfo(spec, &info) != 0 || !info.hasXResolution || !info.hasYResolution) return false;
  *x = wholeResolution(info.XResolution);
  *y = wholeResolution(info.YResolution);
  return true;
}

}  // namespace zel::jpeg
