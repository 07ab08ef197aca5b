/*
 * Holds one zelcore picture record, opened from a file or handed in, and makes copies, edits,
 * drawings and saved files from it. Opening can fail and leave the object without a record, so the
 * methods that need one test for it first. The helpers that return a bare record make a new one,
 * which the caller must release. Saving first tries the picture's own form at a square resolution;
 * for a few statuses it tries again in RGB, and the type and creator codes are written once a save
 * has succeeded.
 */
#include "apps/importer/import/PZELImage.h"

#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxMask.h"
#include "libs/zelcore/QxPaint.h"
#include "libs/zelcore/QxQem.h"
#include "libs/zelcore/QxQuickDraw.h"
#include "libs/zelcore/QxScreen.h"
#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace importer {

namespace {

constexpr std::int16_t kGrey = 4;
constexpr std::int16_t kRGB = 8;
constexpr std::int16_t kBMP = 1;
constexpr std::int16_t kStatusPictUnfit = 4002;
constexpr std::int16_t kStatusNotSupported = 4013;
constexpr std::int16_t kStatusJpegUnfit = 4016;
constexpr OSType kPreviewCreator = Code("prvw");
constexpr float kRotationFill = 255;
constexpr float kExposure = 0.5f;
constexpr double kNoiseRadius = 0.5;
// Share of the pixels that may fall outside the range AutoDensity picks at either end: 1000 pixels
// in a picture of 1000 by 1000.
constexpr double kDensityShare = 0.001;
constexpr int kLevels = 256;

// The statuses after which a second attempt in RGB is worthwhile.
bool retryable(std::int16_t status) {
  return status == kStatusPictUnfit || status == kStatusNotSupported || status == kStatusJpegUnfit;
}

// Of two different resolutions the lower one is taken, so 300 by 150 gives 150. The pixels
// themselves are not touched here.
std::int32_t squareResolution(const QX_ZEL_TAG* r) {
  return r->xResolution == r->yResolution ? r->xResolution : std::min(r->xResolution, r->yResolution);
}

// The code is written with its highest byte first, whatever the machine's byte order, so the
// attribute reads as its four letters.
void putCode(const char* path, const char* attribute, OSType code) {
  const char c[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                     static_cast<char>(code)};
  ::setxattr(path, attribute, c, sizeof c, 0);  // a file system without attributes keeps none
}

void setFinderInfo(const FSSpec& file, const FInfo& info) {
  putCode(file.path, kTypeAttribute, info.fdType);
  putCode(file.path, kCreatorAttribute, info.fdCreator);
}

// The record in RGB at a square resolution, saved in `format`.
std::int16_t saveAsRGB(const FSSpec& file, QX_ZEL_TAG* record, std::int16_t format) {
  QX_ZEL_TAG* rgb = nullptr;
  const std::int32_t dpi = squareResolution(record);
  std::int16_t status = qxZelCreate(&rgb, kRGB, record->width, record->height, dpi, dpi, nullptr);
  // Nothing was created on this path, so there is nothing to release. After it, success and
  // failure both pass the release below.
  if (status != 0) return status;
  status = qxTcmConvertImg(rgb, record, QX_CVT_METHOD(7, 1), 0, nullptr, 0, 0, nullptr);
  if (status == 0) {
    FSSpec target = file;
    status = qxSaveFile(&target, rgb, format, nullptr, nullptr, 0, 0, nullptr);
  }
  qxZelRelease(rgb);
  return status;
}

// An empty record with the mode, resolutions and palette of the given one, but its own size. It is
// null on failure, and otherwise the caller has to release it or hand it to a PZELImage.
QX_ZEL_TAG* sameKind(const QX_ZEL_TAG* r, std::int32_t width, std::int32_t height) {
  QX_ZEL_TAG* out = nullptr;
  if (qxZelCreate(&out, r->mode, width, height, r->xResolution, r->yResolution, r->palette) != 0) return nullptr;
  return out;
}

}  // namespace

// Any type not listed gets 5, the number the viewer import calls kTIFFFormat, so a save has a
// format even for an unknown type.
std::int16_t FormatForType(OSType type) {
  if (type == Code("JPEG")) return 2;
  if (type == Code("BMP ") || type == Code("BMPf")) return 1;
  if (type == Code("PICT")) return 6;
  if (type == Code("PCX ")) return 10;
  return 5;
}

// A constructor cannot return a status: each failed step just leaves the object without a record.
// The file's information is asked for first, and a file that gives none is not opened.
PZELImage::PZELImage(const FSSpec& file) {
  FSSpec spec{};
  if (FSPathMakeSpec(file.path, &spec) != noErr) return;
  QX_IMAGE_INFO_TAG info{};
  if (qxGetFileInfo(&spec, &info) != 0) return;
  QX_ZEL_TAG* image = nullptr;
  if (qxOpenFile(&spec, &image, nullptr, 0, 0, nullptr) == 0) record_ = image;
}

PZELImage::~PZELImage() {
  if (record_) qxZelRelease(record_);
}

// Takes ownership of the result. The old record is released only once there is a good result to
// put in its place, so a failed operation does not cost the picture.
void PZELImage::replace(QX_ZEL_TAG* result, std::int16_t status) {
  if (status != 0 || !result) return;  // the record stays as it was
  qxZelRelease(record_);
  record_ = result;
}

// The size is used as given, so keeping the proportions is up to the caller. The answer is never
// null: on failure it is an image without a record, unlike NewDuplicate, which returns null.
std::unique_ptr<PZELImage> PZELImage::CreatThumbnail(std::int16_t width, std::int16_t height) const {
  if (!record_) return std::make_unique<PZELImage>();
  QX_ZEL_TAG* thumb = sameKind(record_, width, height);
  if (thumb && qxLpmRescaleImage(record_, thumb, nullptr, 0, 0, nullptr) != 0) {
    qxZelRelease(thumb);
    thumb = nullptr;
  }
  return std::make_unique<PZELImage>(thumb);
}

// The pixels are copied by rescaling into a record of the same size. The two images then own
// separate records and can be changed or destroyed independently.
std::unique_ptr<PZELImage> PZELImage::NewDuplicate() const {
  if (!record_) return nullptr;
  QX_ZEL_TAG* copy = sameKind(record_, record_->width, record_->height);
  if (!copy) return nullptr;
  if (qxLpmRescaleImage(record_, copy, nullptr, 0, 0, nullptr) != 0) {
    qxZelRelease(copy);
    return nullptr;
  }
  return std::make_unique<PZELImage>(copy);
}

// Crops to the bounding box of the region, not to its outline. Without a region the whole picture
// is taken, and an empty box gives an image without a record.
std::unique_ptr<PZELImage> PZELImage::NewCropImage(RgnHandle region, std::uint8_t red, std::uint8_t green,
                                                   std::uint8_t blue) const {
  if (!record_) return std::make_unique<PZELImage>();
  // The fields run top, left, bottom, right, which is why the height comes before the width.
  QdRect box{0, 0, static_cast<std::int16_t>(record_->height), static_cast<std::int16_t>(record_->width)};
  if (region) qxGetRgnBounds(region, &box);
  // A box with top 10, left 20, bottom 110 and right 220 gives a crop 200 wide and 100 high.
  const std::int32_t width = box.right - box.left, height = box.bottom - box.top;
  QX_ZEL_TAG* crop = width > 0 && height > 0 ? sameKind(record_, width, height) : nullptr;
  if (!crop) return std::make_unique<PZELImage>();
  // The background goes in before the copy; the other way round it would cover the copied pixels.
  qxZelFill(crop, red, green, blue, nullptr);
  tagPOINT at{0, 0};
  tagRECT from{box.left, box.top, box.right, box.bottom};
  qxZelCopyMask(crop, record_, &at, &from, nullptr, nullptr, 0, 0, nullptr);
  return std::make_unique<PZELImage>(crop);
}

// Null means either that the resolutions already agree, or are not positive, or that the copy
// failed. Callers go on with the original record in all of these cases.
QX_ZEL_TAG* PZELImage::XEqualY_DPI(QX_ZEL_TAG* r) {
  if (!r || r->xResolution == r->yResolution || r->xResolution <= 0 || r->yResolution <= 0) return nullptr;
  std::int32_t width = r->width, height = r->height, dpi = 0;
  // The axis with the finer resolution is reduced to the coarser one, which keeps the printed
  // proportions. A picture of 1000 by 500 pixels at 200 by 100 dpi becomes 500 by 500 at 100 dpi.
  if (r->yResolution < r->xResolution) {
    dpi = r->yResolution;
    // Multiplied in 64 bits and before the division, so the product does not overflow and little
    // is lost to rounding. A very narrow picture can still come out as 0, which is refused below.
    width = static_cast<std::int32_t>(static_cast<std::int64_t>(r->yResolution) * r->width / r->xResolution);
  } else {
    dpi = r->xResolution;
    height = static_cast<std::int32_t>(static_cast<std::int64_t>(r->xResolution) * r->height / r->yResolution);
  }
  QX_ZEL_TAG* out = nullptr;
  if (width <= 0 || height <= 0 || qxZelCreate(&out, r->mode, width, height, dpi, dpi, r->palette) != 0) return nullptr;
  if (qxLpmRescaleImage(r, out, nullptr, 0, 0, nullptr) != 0) {
    qxZelRelease(out);
    return nullptr;
  }
  return out;
}

// Makes a copy in the wanted mode with the same pixel size and one resolution for both axes. The
// source stays with the caller, and a half-made copy is released on failure.
QX_ZEL_TAG* PZELImage::ConvertOriginalZEL(QX_ZEL_TAG* r, std::int16_t mode) {
  if (!r) return nullptr;
  const std::int32_t dpi = squareResolution(r);
  QX_ZEL_TAG* out = nullptr;
  if (qxZelCreate(&out, mode, r->width, r->height, dpi, dpi, nullptr) != 0) return nullptr;
  if (qxTcmConvertImg(out, r, QX_CVT_METHOD(0, 0), 1, nullptr, 0, 0, nullptr) != 0) {
    qxZelRelease(out);
    return nullptr;
  }
  return out;
}

QX_ZEL_TAG* PZELImage::PictureToZel(PicHandle picture) {
  QX_ZEL_TAG* out = nullptr;
  return qxConvertPicHanldeToZEL(picture, 0, 0, &out) == 0 ? out : nullptr;
}

PicHandle PZELImage::ZelToPicture(QX_ZEL_TAG* record) {
  if (!record) return nullptr;
  PicHandle out = nullptr;
  return qxConvertZelToPicHandleTrueClr(record, static_cast<std::uint16_t>(record->width),
                                        static_cast<std::uint16_t>(record->height), &out, nullptr) == 0
             ? out
             : nullptr;
}

// Gives the level that lies the fraction 2 to the power of -exponent up the range. With low 0,
// high 255 and exponent 1 that is 0.5 + 128, cut to 128. The old middle is not used, and a missing
// exponent counts as 1.
std::int32_t PZELImage::CalcMid(std::int32_t high, std::int32_t, std::int32_t low, float* exponent) {
  const double n = high - low + 1;
  const double e = exponent ? *exponent : 1.0;
  const auto mid = static_cast<std::int32_t>(low + std::trunc(0.5 + std::pow(2.0, -e) * n));
  // The upper bound is never below the lower one, as std::clamp requires; if high is less than
  // low, the answer is low.
  return std::clamp(mid, low, std::max(low, high));
}

// The reverse of CalcMid: from the place of the middle in the range it finds the exponent, stored
// through the pointer, and the gamma, returned. Middle 64 in 0 to 255 is a quarter of 256 levels,
// which gives exponent 2 and gamma 0.5; middle 128 gives 1 for both.
float PZELImage::CalcGamma(std::int32_t high, std::int32_t middle, std::int32_t low, float* exponent) {
  const double r = static_cast<double>(middle - low) / static_cast<double>(high - low + 1);
  float e = static_cast<float>(-std::log10(r) / std::log10(2.0));
  // With the middle equal to low the logarithm is infinite, and the exponent takes its upper
  // limit.
  if (!std::isfinite(e)) e = 8;
  e = std::clamp(e, 0.1f, 8.0f);
  if (exponent) *exponent = e;
  const auto r32 = static_cast<float>(middle - low) / static_cast<float>(high - low + 1);
  float g = static_cast<float>(std::log10(0.5) / std::log10(static_cast<double>(r32)));
  // The same case would make the gamma 0, so it gets the lower limit instead.
  if (!std::isfinite(g) || r32 <= 0) g = 0.1f;
  return std::clamp(g, 0.1f, 8.0f);
}

// Finds the range of levels in use from histograms and has zelcore stretch it to 0 to 255. The
// result is a new record, or null when there is no input or the library fails.
QX_ZEL_TAG* PZELImage::AutoDensity(QX_ZEL_TAG* record) {
  // Four tables of 256 counts in a row: table 0 is the sum of the other three, and tables 1 to 3
  // hold the bytes of each pixel in the order they lie in the row.
  std::vector<std::uint32_t> histogram(4 * kLevels, 0);
  std::int16_t low[4], middle[4], high[4];
  std::uint16_t outLow[4], outHigh[4];
  float gamma[4];
  for (int c = 0; c < 4; ++c) {
    low[c] = 0;
    middle[c] = 127;
    high[c] = 255;
    outLow[c] = 0;
    outHigh[c] = 255;
    gamma[c] = 1.0f;
  }
  float exponent = 1.0f;
  std::uint64_t total = 0;
  if (record) {
    // Rows of 24 bits per pixel are padded to a multiple of four bytes: 5 pixels need 15 bytes and
    // get 16.
    std::vector<std::uint8_t> row(static_cast<std::size_t>((record->width * 24 + 31) / 32) * 4);
    for (std::int32_t y = 0; y < record->height; ++y) {
      // A row that cannot be read adds nothing to the tables, but the rest of the picture is still
      // counted.
      if (qxZelGetTrueHorLine(record, 0, record->width, y, row.data()) != 0) continue;
      for (std::int32_t x = 0; x < record->width; ++x)
        for (int c = 0; c < 3; ++c) ++histogram[static_cast<std::size_t>((c + 1) * kLevels + row[static_cast<std::size_t>(x * 3 + c)])];
    }
    for (int i = 0; i < kLevels; ++i)
      histogram[static_cast<std::size_t>(i)] = histogram[static_cast<std::size_t>(kLevels + i)] +
                                               histogram[static_cast<std::size_t>(2 * kLevels + i)] +
                                               histogram[static_cast<std::size_t>(3 * kLevels + i)];
    total = static_cast<std::uint64_t>(record->width) * static_cast<std::uint64_t>(record->height);
  }
  const auto threshold = static_cast<std::uint64_t>(static_cast<float>(kDensityShare * static_cast<double>(total)));
  for (int c = 0; c < 4; ++c) {
    const std::uint32_t* h = histogram.data() + c * kLevels;
    std::uint64_t sum = 0;
    // Starting values for a table in which no level passes the threshold; low then stays 255 and
    // high 0.
    int lo = 255;
    for (int i = 0; i < kLevels; ++i)
      if ((sum += h[i]) > threshold) {
        // One level of margin: if the sum first passes the threshold at level 20, low is 19. At
        // level 0 it stays 0.
        lo = std::max(0, i - 1);
        break;
      }
    sum = 0;
    int hi = 0;
    // The same search from the top down, with the margin upwards: level 230 gives high 231, and
    // 255 is the limit.
    for (int i = kLevels - 1; i >= 0; --i)
      if ((sum += h[i]) > threshold) {
        hi = std::min(255, i + 1);
        break;
      }
    low[c] = static_cast<std::int16_t>(lo);
    high[c] = static_cast<std::int16_t>(hi);
    // The exponent is still 1 here, as CalcMid just reads it, so the middle is halfway: low 19 and
    // high 231 span 213 levels and give 19 + 107, or 126.
    middle[c] = static_cast<std::int16_t>(CalcMid(hi, middle[c], lo, &exponent));
  }
  // Comes after the loop because it needs the final range of table 0. The other three gammas
  // remain 1.
  gamma[0] = CalcGamma(high[0], middle[0], low[0], &exponent);
  QX_ZEL_TAG* out = nullptr;
  if (!record || qxQemDensity(&out, record, nullptr, low, middle, high, outLow, outHigh, gamma, 0, nullptr, 0, 0, nullptr) != 0)
    return nullptr;
  return out;
}

PZELImage& PZELImage::Rotate(std::int16_t angle) {
  if (!record_) return *this;
  QX_ZEL_TAG* out = nullptr;
  // The pivot is the centre in whole pixels, so a width of 101 turns about 50.
  replace(out, qxLpmRotateImage(record_, &out, static_cast<float>(record_->width / 2),
                                static_cast<float>(record_->height / 2), angle, kRotationFill, kRotationFill,
                                kRotationFill, nullptr, 0, 0, nullptr));
  return *this;
}

PZELImage& PZELImage::MirrorHorizontal() {
  QX_ZEL_TAG* out = nullptr;
  if (record_) replace(out, qxLpmMirrorHorizontal(record_, &out, 0, nullptr, 0, 0, nullptr));
  return *this;
}

PZELImage& PZELImage::MirrorVertical() {
  QX_ZEL_TAG* out = nullptr;
  if (record_) replace(out, qxLpmMirrorVertical(record_, &out, 0, nullptr, 0, 0, nullptr));
  return *this;
}

PZELImage& PZELImage::ReverseColor() {
  QX_ZEL_TAG* out = nullptr;
  if (record_) replace(out, qxLpmInvert(record_, &out, 0, nullptr, 0, 0, nullptr));
  return *this;
}

PZELImage& PZELImage::AutoEnhancement() {
  QX_ZEL_TAG* out = nullptr;
  if (record_) replace(out, qxQemAutoExposure(&out, record_, 0, kExposure, nullptr, 0, 0, nullptr));
  return *this;
}

PZELImage& PZELImage::AdjustBC(int brightness, int contrast) {
  if (!record_) return *this;
  // The order the library call takes: three contrast values first, then three brightness values,
  // the same for each channel.
  std::int16_t values[6];
  for (int i = 0; i < 3; ++i) {
    values[i] = static_cast<std::int16_t>(contrast);
    values[i + 3] = static_cast<std::int16_t>(brightness);
  }
  QX_ZEL_TAG* out = nullptr;
  replace(out, qxQemCBEnhancement(&out, record_, values, nullptr, nullptr, 0, 0, nullptr));
  return *this;
}

PZELImage& PZELImage::AdjustColor(std::uint8_t* toneTables) {
  QX_ZEL_TAG* out = nullptr;
  if (record_) replace(out, qxQemTone(&out, record_, toneTables, nullptr, nullptr, 0, 0, nullptr));
  return *this;
}

PZELImage& PZELImage::RemoveNoise() {
  // The blur is limited to these three modes; a picture in any other mode is returned as it is.
  if (!record_ || (record_->mode != 4 && record_->mode != 8 && record_->mode != 9)) return *this;
  QX_ZEL_TAG* out = nullptr;
  replace(out, qxQemGaussianBlur(&out, record_, nullptr, kNoiseRadius, nullptr, 0, 0, nullptr));
  return *this;
}

// Paints strokes straight into the held record, so there is no result to swap in. Fewer than two
// points make no stroke and change nothing.
PZELImage& PZELImage::Erase(std::span<const QDPoint> points, std::int16_t width, const RGBColor16& colour) {
  if (!record_ || points.size() < 2) return *this;
  // The pen is half as wide again as asked, cut to whole pixels: 5 becomes 7. Colours come with 16
  // bits per channel, and the high byte is kept, so 0xFFFF becomes 0xFF.
  QX_PEN_TAG* pen = qxPenCreate(static_cast<std::int16_t>(1.5 * width), 0, 0, static_cast<std::uint8_t>(colour.red >> 8),
                                static_cast<std::uint8_t>(colour.green >> 8), static_cast<std::uint8_t>(colour.blue >> 8));
  if (!pen) return *this;
  // Each pair of neighbouring points is one stroke, so 4 points make 3 strokes. The pen is moved
  // to the start every time, which keeps the strokes joined whatever position the last one left.
  for (std::size_t i = 1; i < points.size(); ++i) {
    qxPenMoveTo(pen, points[i - 1].h, points[i - 1].v);
    qxPenLineTo(pen, record_, points[i].h, points[i].v);
  }
  qxPenRelease(pen);
  return *this;
}

// Saves a record that stays with the caller. The temporary copies made on the way are released
// here, whatever the save returns.
std::int16_t PZELImage::SaveIndexImageByZEL(const FSSpec& file, const FInfo& info, QX_ZEL_TAG* record,
                                            std::int16_t sourceMode) {
  if (!record) return kNoRecord;
  const std::int16_t format = FormatForType(info.fdType);
  // Whatever lies at the path is removed first, so the record must already be in memory and cannot
  // depend on this file.
  suite::files::removeAll(file.path);
  // Decided by the mode the caller names, not by the record's present mode, which may have changed
  // since it was opened.
  const bool grey = sourceMode == 1 || sourceMode == 2 || sourceMode == 4 || sourceMode == 11;
  QX_ZEL_TAG* square = XEqualY_DPI(record);
  QX_ZEL_TAG* image = square ? square : record;
  // Works from the squared copy if there is one. If the conversion fails, the picture is saved
  // unconverted.
  QX_ZEL_TAG* converted = grey ? ConvertOriginalZEL(image, kGrey) : nullptr;
  FSSpec target = file;
  std::int16_t status = qxSaveFile(&target, converted ? converted : image, format, nullptr, nullptr, 0, 0, nullptr);
  if (converted) qxZelRelease(converted);
  if (square) qxZelRelease(square);
  if (status == 0) {
    setFinderInfo(file, info);
    return 0;
  }
  if (!retryable(status)) return kSaveFailed;
  // Starts again from the caller's record, as the squared copy is already released; saveAsRGB sets
  // a single resolution itself.
  status = saveAsRGB(file, record, format);
  if (status == 0) setFinderInfo(file, info);
  return status;
}

// Saves the held record, squared first where its resolutions differ, and leaves the record itself
// unchanged.
std::int16_t PZELImage::SaveImage(const FSSpec& file, const FInfo& info) {
  if (!record_) return kNoRecord;
  const std::int16_t format = FormatForType(info.fdType);
  QX_SAVE_OPTION_TAG bmpOption{};
  bmpOption.option = 1;
  // The extra option goes along for BMP alone; other formats are saved without one.
  QX_SAVE_OPTION_TAG* options = format == kBMP ? &bmpOption : nullptr;
  FSSpec target = file;
  std::int16_t status = 0;
  if (QX_ZEL_TAG* square = XEqualY_DPI(record_)) {
    status = qxSaveFile(&target, square, format, options, nullptr, 0, 0, nullptr);
    // Released before the status is tested, so the early return does not keep the copy.
    qxZelRelease(square);
    if (status != 0) return status;
  } else {
    status = qxSaveFile(&target, record_, format, options, nullptr, 0, 0, nullptr);
  }
  if (status == 0) {
    // The caller's type is kept but the creator is replaced, so the file is marked as belonging to
    // kPreviewCreator.
    setFinderInfo(file, FInfo{info.fdType, kPreviewCreator});
    return 0;
  }
  if (!retryable(status)) return kSaveFailed;
  status = saveAsRGB(file, record_, format);
  if (status == 0) setFinderInfo(file, info);
  return status;
}

// The region is ignored. The same rectangle serves as source and destination, so a part of the
// picture is shown at its own coordinates.
void PZELImage::DrawImage(RgnHandle, const QdRect* rect, CGrafPtr port) {
  if (!record_ || !rect) return;
  tagRECT r{rect->left, rect->top, rect->right, rect->bottom};
  qxScrShowImage(record_, port, &r, &r, nullptr);
}

std::int16_t PZELImage::DrawImage(const QdRect* source, const QdRect* destination, CGrafPtr port) {
  if (!record_ || !destination || !source) return kNoRecord;
  tagRECT from{source->left, source->top, source->right, source->bottom};
  tagRECT to{destination->left, destination->top, destination->right, destination->bottom};
  // The library takes the destination before the source, the reverse of this method's parameters.
  return qxScrShowImage(record_, port, &to, &from, nullptr);
}

}  // namespace importer
