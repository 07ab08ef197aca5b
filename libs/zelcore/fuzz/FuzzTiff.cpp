// The TIFF readers on any bytes: information, page count, every page, the
// thumbnail, and writing back what was read.
#include "libs/zelcore/fuzz/FuzzSupport.h"

#include <algorithm>

// Takes each input through the TIFF calls in turn: information, page count, at most four pages and
// a thumbnail. Every page that opens and is small enough is saved to one output file and then
// appended to it, which covers both writers.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zelfuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FSSpec spec = zelfuzz::write(data, size, "input.tif");
  QX_IMAGE_INFO_TAG info{};
  qxGetTiffInfo(&spec, &info);
  if (int64_t{info.width} * info.height > zelfuzz::kMaxPixels) return 0;
  uint16_t pages = 0;
  qxTiffGetPageNumber(&spec, &pages);
  for (int16_t page = 0; page < std::min<int>(pages, 4); ++page) {
    QX_ZEL_TAG* image = nullptr;
    if (qxTiffGetIndexPage(&spec, &image, nullptr, 0, 10, nullptr, page) == 0 && image) {
      // Measured again for each page, since a page may differ in size from what the information
      // call reported.
      if (int64_t{image->width} * image->height <= zelfuzz::kMaxPixels) {
        FSSpec out{};
        FSPathMakeSpec((zelfuzz::folder() + "/out.tif").c_str(), &out);
        qxSaveTiffFile(&out, image, nullptr);
        qxAppendTiffFile(&out, image, nullptr);
      }
    }
    qxZelRelease(image);
  }
  QX_ZEL_TAG* thumb = nullptr;
  qxGetThumbnailFromTIFFFile(&spec, &thumb, 32, 32);
  qxZelRelease(thumb);
  return 0;
}
