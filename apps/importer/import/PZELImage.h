// One picture of the imaging library with what the importer does to it:
// open from a file, save into a file of a Finder type (square resolution,
// grey or RGB as the source was), thumbnails, copies and crops, turns and
// mirrors, colour adjustments, an automatic density correction, erasing
// along a path, drawing, and pictures of the drawing layer.
#pragma once

#include "apps/importer/core/ImporterTypes.h"
#include "apps/importer/import/Ds9AnnoInfo.h"
#include "libs/zelcore/QxTypes.h"
#include "platform/quickdraw/QdTypes.h"

#include <cstdint>
#include <memory>
#include <span>

namespace importer {

// A file's Finder information as the importer keeps it.
struct FInfo {
  OSType fdType = 0;
  OSType fdCreator = 0;
};
// A point of a path as the old programs stored it: vertical, then horizontal.
struct QDPoint {
  std::int16_t v = 0, h = 0;
};

// The library's format code for a Finder type: JPEG 2, BMP 1, PICT 6,
// TIFF 5, PCX 10, anything else TIFF.
std::int16_t FormatForType(OSType type);

class PZELImage {
 public:
  static constexpr std::int16_t kNoRecord = -1;
  static constexpr std::int16_t kSaveFailed = -2;

  explicit PZELImage(QX_ZEL_TAG* record = nullptr) : record_(record) {}
  explicit PZELImage(const FSSpec& file);
  ~PZELImage();
  PZELImage(const PZELImage&) = delete;
  PZELImage& operator=(const PZELImage&) = delete;

  QX_ZEL_TAG* GetPZEL() const { return record_; }
  bool ImgIsEmpty() const { return record_ == nullptr; }
  std::int32_t GetWidth() const { return record_->width; }
  std::int32_t GetHeight() const { return record_->height; }
  std::int16_t GetType() const { return record_->mode; }
  std::int32_t GetXDPI() const { return record_->xResolution; }
  std::int32_t GetYDPI() const { return record_->yResolution; }
  QX_PALETTE_TAG* GetColorPal() const { return record_->palette; }

  std::unique_ptr<PZELImage> CreatThumbnail(std::int16_t width, std::int16_t height) const;
  std::unique_ptr<PZELImage> NewDuplicate() const;
  std::unique_ptr<PZELImage> NewCropImage(RgnHandle region, std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;
  static QX_ZEL_TAG* XEqualY_DPI(QX_ZEL_TAG* record);
  static QX_ZEL_TAG* ConvertOriginalZEL(QX_ZEL_TAG* record, std::int16_t mode);
  static QX_ZEL_TAG* PictureToZel(PicHandle picture);
  static PicHandle ZelToPicture(QX_ZEL_TAG* record);
  static QX_ZEL_TAG* AutoDensity(QX_ZEL_TAG* record);
  static std::int32_t CalcMid(std::int32_t high, std::int32_t middle, std::int32_t low, float* exponent);
  static float CalcGamma(std::int32_t high, std::int32_t middle, std::int32_t low, float* exponent);

  PZELImage& Rotate(std::int16_t angle);
  PZELImage& MirrorHorizontal();
  PZELImage& MirrorVertical();
  PZELImage& ReverseColor();
  PZELImage& AutoEnhancement();
  PZELImage& AdjustBC(int brightness, int contrast);
  PZELImage& AdjustColor(std::uint8_t* toneTables);
  PZELImage& RemoveNoise();
  PZELImage& Erase(std::span<const QDPoint> points, std::int16_t width, const RGBColor16& colour);

  std::int16_t SaveImage(const FSSpec& file, const FInfo& info);
  std::int16_t SaveIndexImageByZEL(const FSSpec& file, const FInfo& info, QX_ZEL_TAG* record, std::int16_t sourceMode);
  void RotateImageFile(const FSSpec&, std::int16_t) {}
  void MirrorImageFile(const FSSpec&, std::int16_t) {}

  void DrawImage(RgnHandle region, const QdRect* rect, CGrafPtr port);
  std::int16_t DrawImage(const QdRect* source, const QdRect* destination, CGrafPtr port);

 private:
  void replace(QX_ZEL_TAG* result, std::int16_t status);
  QX_ZEL_TAG* record_ = nullptr;
};

}  // namespace importer
