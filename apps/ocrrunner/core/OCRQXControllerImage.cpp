// Writing a decoded page in the format of a ScanImageType, through the
// shared picture writer.
#include "apps/ocrrunner/core/OCRQXController.h"
#include "apps/ocrrunner/core/OCRTypeTables.h"
#include "libs/imagewriter/ImageWriter.h"

using namespace ocrrunner;

// One resolution serves both axes, and the quality is always the writer's default, so a caller of
// convertAndSaveImage chooses only the dpi.
OCRQXController::ImageSaveProperties OCRQXController::saveMetaAndOpts(float dpi) const {
  return ImageSaveProperties{dpi, dpi, suite::imagewriter::kDefaultQuality};
}

int OCRQXController::convertAndSaveImage(QX_ZEL_TAG* image, std::string_view savedPath, int savedType,
                                         float dpi) const {
  const ScanImageTypeRow* row = scanImageType(savedType);
  // An unknown type number is not refused: the picture is written in the fallback format instead.
  const std::string_view uniformType = row ? row->uniformType : kOtherScanImageUniformType;
  const ImageSaveProperties properties = saveMetaAndOpts(dpi);
  suite::imagewriter::SaveOptions options;
  options.dpiWidth = properties.dpiWidth;
  options.dpiHeight = properties.dpiHeight;
  options.quality = properties.quality;
  // Success is 1 and failure is -1, both true as a condition, so callers must compare with 1 as
  // saveImageFileAs does.
  return suite::imagewriter::writePicture(image, uniformType, std::string(savedPath), options) ? 1 : -1;
}
