/*
 * Shows one cell of a print layout in a pane, with its picture, outline, caption and crop marks.
 * SetManualMode or SetAutoMode comes first: each copies the print entry and the layout, works out
 * sizes in points and sets the visible cell, then for a cell with a picture runs CalcImageRect.
 * That turns and scales the preview into shown_ and sets placement_, the rectangle where DrawSelf
 * puts it. When there is nothing to scale, missing_ is set and a crossed box is drawn instead. The
 * pane owns shown_, but owns the preview only while ownPreview_ is set.
 */
#include "apps/tessaly/core/CCellPreview.h"

#include "apps/tessaly/core/CellImage.h"

#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "libs/zelcore/QxImageKit.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxScreen.h"
#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/QxZel.h"
#include "platform/powerplant/LException.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Text.h"

#include <cmath>

namespace {

constexpr double K = kPointsPerMM;
constexpr std::int32_t kPointsPerInch = 72;
// A view-resource pane keeps its cell away from the window's own drawing.
constexpr SPoint32 kResourcePaneOffset{8, 41};
constexpr qd::RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr qd::RGBColor kBlack{0, 0, 0};
constexpr qd::RGBColor kPlaceholder{0xA000, 0xA000, 0xA000};
// Crop marks 12 points long and captions 9 points high, at preview scale.
constexpr std::int32_t kMarkPoints = 12;
constexpr std::int32_t kCaptionPoints = 9;
constexpr CVTMETHOD kToRGB = QX_CVT_METHOD(4, 0);
constexpr double kRoundingSlack = 1e-9;

// Gives a new image that the caller must release, also for rotation 0, where it is a copy; callers
// can therefore release the result without touching the source. 1 is a quarter turn left, 2 a half
// turn, 3 a quarter turn right, and other values throw.
QX_ZEL_TAG* turned(QX_ZEL_TAG* source, std::int16_t rotation) {
  QX_ZEL_TAG* out = nullptr;
  switch (rotation) {
    case 0: qxZelGenerate(source, &out, nullptr); break;
    case 1: qxLpmRotateImageLeft(source, &out, nullptr, 0, 100, nullptr); break;
    case 2: qxLpmRotateImage180(source, &out, nullptr, 0, 100, nullptr); break;
    case 3: qxLpmRotateImageRight(source, &out, nullptr, 0, 100, nullptr); break;
    default: Throw_(err_AssertFailed, "rotation");
  }
  return out;
}

// As the picture prints: areas averaged, not the nearest pixel.
QX_ZEL_TAG* rescaled(QX_ZEL_TAG* source, std::int32_t w, std::int32_t h, std::int16_t effect = kEffectNormal) {
  if (w <= 0 || h <= 0) Throw_(err_AssertFailed, "placed size 0");
  return ResampledImage(source, w, h, effect);
}

}  // namespace

CCellPreview::CCellPreview(const SPaneInfo& info) : LPane(info) {}

CCellPreview::CCellPreview(const SPaneSpec& spec) : LPane(spec.info) { paneOffset_ = kResourcePaneOffset; }

// shown_ is released whenever it is set, while the preview goes through SetWorkingPreview, which
// leaves a borrowed one to the print list.
CCellPreview::~CCellPreview() {
  if (shown_) qxZelRelease(shown_);
  SetWorkingPreview(nullptr, false);
}

// The one place where the working preview changes hands. The old image is released only if it was
// the pane's own and is not the one being set again; nullptr with false just drops it.
void CCellPreview::SetWorkingPreview(QX_ZEL_TAG* image, bool own) {
  if (ownPreview_ && picture_.previewImage && picture_.previewImage != image) qxZelRelease(picture_.previewImage);
  picture_.previewImage = image;
  ownPreview_ = own;
}

// Fractions of a point are cut off. A layout without a height gets aspect 0, which CalcImageRect
// later takes as a sign to show the placeholder instead of dividing by it.
void CCellPreview::CellSizeInPoints() {
  cellWidth_ = static_cast<std::int32_t>(K * layout_.cellWidth);
  cellHeight_ = static_cast<std::int32_t>(K * layout_.cellHeight);
  cellAspect_ = cellHeight_ > 0 ? static_cast<double>(cellWidth_) / cellHeight_ : 0;
}

// Pixels become points by the picture's resolution: 3000 pixels at 300 per inch are 3000 * 72 /
// 300 = 720 points. The sizes are those before rotation and must be worked out afresh for each
// entry, as AdjustRotate swaps them in place.
void CCellPreview::PictureSizeInPoints() {
  const std::int32_t xr = picture_.xResolution > 0 ? picture_.xResolution : kDefaultResolution;
  const std::int32_t yr = picture_.yResolution > 0 ? picture_.yResolution : kDefaultResolution;
  pictureWidth_ = picture_.pixelWidth * kPointsPerInch / xr;
  pictureHeight_ = picture_.pixelHeight * kPointsPerInch / yr;
  pictureAspect_ = pictureHeight_ > 0 ? static_cast<double>(pictureWidth_) / pictureHeight_ : 0;
}

// Here the caller has laid out the page, so the given rectangle is the visible cell itself and is
// not fitted again as SetAutoMode does. The offset is therefore stored directly in visualX_ and
// visualY_.
void CCellPreview::SetManualMode(const PrintObject* picture, const PaperStyleObject* layout, const SPoint32* offset,
                                 const SDimension32* size, unsigned char cropMarks) {
  if (!picture || !layout || !offset || !size) Throw_(err_NilPointer, "cell preview");
  cropMarks_ = cropMarks;
  // The entry's preview belongs to the print list; one made here is replaced.
  const bool keepOwn = ownPreview_ && picture_.previewImage && !picture->previewImage &&
                       std::string(picture_.fileSpec.path) == picture->fileSpec.path;
  // Kept aside because the assignment of picture_ below overwrites the pointer. Reusing the
  // preview for the same path saves opening and reducing the file again.
  QX_ZEL_TAG* own = keepOwn ? picture_.previewImage : nullptr;
  // Must come before picture_ is overwritten, as it releases the image through the old pointer.
  if (!keepOwn) SetWorkingPreview(nullptr, false);
  picture_ = *picture;
  if (keepOwn) picture_.previewImage = own;
  layout_ = *layout;
  paneOffset_ = *offset;
  paneWidth_ = size->width;
  paneHeight_ = size->height;
  visualX_ = offset->h;
  visualY_ = offset->v;
  visualWidth_ = paneWidth_;
  visualHeight_ = paneHeight_;
  CellSizeInPoints();
  paneAspect_ = paneHeight_ > 0 ? static_cast<double>(paneWidth_) / paneHeight_ : 0;
  visual_ = {offset->h, offset->v, offset->h + visualWidth_, offset->v + visualHeight_};
  captionFlag_ = CheckGrapToShowString(&layout_) ? 1 : 0;
  hasPicture_ = picture_.printCount >= 1;
  missing_ = false;
  // A print count below 1 leaves an empty cell. An image in shown_ from an earlier entry may
  // remain, but DrawSelf does not draw it while hasPicture_ is false.
  if (!hasPicture_) return;
  PictureSizeInPoints();
  if (!picture_.previewImage) MakeWorkingPreview();
  CalcImageRect();
}

// Fits the cell's shape into the pane and borrows the entry's preview. Unlike SetManualMode it
// makes none, so an entry without a preview is shown as a placeholder.
void CCellPreview::SetAutoMode(const PrintObject* picture, const PaperStyleObject* layout, const SPoint32* offset,
                               const SDimension32* size) {
  if (!picture || !layout || !offset || !size) Throw_(err_NilPointer, "cell preview");
  SetWorkingPreview(nullptr, false);
  picture_ = *picture;
  layout_ = *layout;
  paneOffset_ = *offset;
  paneWidth_ = size->width;
  paneHeight_ = size->height;
  PictureSizeInPoints();
  CellSizeInPoints();
  paneAspect_ = paneHeight_ > 0 ? static_cast<double>(paneWidth_) / paneHeight_ : 0;
  captionFlag_ = CheckGrapToShowString(&layout_) ? 1 : 0;
  hasPicture_ = picture_.printCount >= 1;
  missing_ = false;
  // Needs both aspects from above, and CalcImageRect in turn needs the visible cell set here.
  CalcVisualCell();
  CalcImageRect();
}

void CCellPreview::MakeWorkingPreview() {
  // A picture whose file has gone gets no preview: the cell shows a placeholder.
  FSSpec spec;
  if (FSPathMakeSpec(picture_.fileSpec.path, &spec) != noErr) return;
  QX_ZEL_TAG* opened = nullptr;
  if (qxImageKitOpen(&spec, &opened, nullptr, 0, 100, nullptr) != 0 || !opened) return;
  // The longer side is brought down to SIZE_PREVIEW_PIC and the other by the same factor. Smaller
  // pictures keep f = 1 and are not enlarged.
  const double w = opened->width, h = opened->height;
  double f = 1;
  if (w / h >= 1 && w >= SIZE_PREVIEW_PIC) f = w / SIZE_PREVIEW_PIC;
  else if (w / h <= 1 && h >= SIZE_PREVIEW_PIC) f = h / SIZE_PREVIEW_PIC;
  // The division's representation error must not lose a pixel (2000 / (3000 / 180) is 120).
  const auto pw = static_cast<std::int32_t>(w / f + kRoundingSlack);
  const auto ph = static_cast<std::int32_t>(h / f + kRoundingSlack);
  // A very thin picture can lose its short side: reduced to 180 as in the example above, 4000 by
  // 10 gives f = 22.2 and a height of 0. The opened image is released first because the throw
  // leaves the function.
  if (pw <= 0 || ph <= 0) {
    qxZelRelease(opened);
    Throw_(err_AssertFailed, "preview size 0");
  }
  if (QX_ZEL_TAG* preview = rescaled(opened, pw, ph)) SetWorkingPreview(preview, true);
  qxZelRelease(opened);
}

// Finds the largest rectangle of the cell's shape that fits the pane and centres it. A pane of 200
// by 100 with a cell of aspect 0.5 gives a height of 100, a width of 50 and a left edge of (200 -
// 50 + 1) / 2 = 75. The + 1 rounds an odd remainder up.
void CCellPreview::CalcVisualCell() {
  if (paneAspect_ > cellAspect_) {
    visualHeight_ = paneHeight_;
    visualWidth_ = static_cast<std::int32_t>(paneHeight_ * cellAspect_);
    visualX_ = (paneWidth_ - visualWidth_ + 1) / 2;
    visualY_ = 0;
  } else {
    visualWidth_ = paneWidth_;
    visualHeight_ = cellAspect_ > 0 ? static_cast<std::int32_t>(paneWidth_ / cellAspect_) : 0;
    visualX_ = 0;
    visualY_ = (paneHeight_ - visualHeight_ + 1) / 2;
  }
  // In this mode visualX_ and visualY_ count from the pane's corner, so the pane's offset is added
  // to get the port's coordinates.
  const std::int32_t left = paneOffset_.h + visualX_, top = paneOffset_.v + visualY_;
  visual_ = {left, top, left + visualWidth_, top + visualHeight_};
}

void CCellPreview::CalcImageRect() {
  if (!hasPicture_) return;
  // A picture gone from its file, or a layout or picture without a size, is
  // shown as a placeholder: the page around it goes on.
  if (!picture_.previewImage || cellAspect_ == 0 || pictureAspect_ == 0 || visualWidth_ <= 0 ||
      visualHeight_ <= 0) {
    // Returning here keeps the zero aspects away from AdjustSizeInCell, which would throw on them.
    // DrawSelf tests missing_ before it looks at shown_, so an older image is not drawn.
    missing_ = true;
    return;
  }
  // Rotation goes first: it swaps the picture's width and height, and the sizing below must see
  // the turned shape.
  AdjustRotate();
  AdjustSizeInCell();
  // The effect shows as it prints.
  QX_ZEL_TAG* placed = rescaled(shown_, placedWidth_, placedHeight_, picture_.effect);
  // The old image goes only after the scaled one exists. If scaling throws, for example on a
  // placed size of 0, shown_ still holds a valid image for the destructor to release.
  if (shown_) qxZelRelease(shown_);
  shown_ = placed;
}

void CCellPreview::AdjustRotate() {
  if (!picture_.previewImage) Throw_(err_NilPointer, "no working preview");
  QX_ZEL_TAG* result = turned(picture_.previewImage, picture_.rotation);
  // Quarter turns exchange the sides, so an aspect of 1.5 becomes 0.67; a half turn keeps them.
  if (picture_.rotation == 1 || picture_.rotation == 3) {
    std::swap(pictureWidth_, pictureHeight_);
    pictureAspect_ = pictureAspect_ != 0 ? 1.0 / pictureAspect_ : 0;
  }
  if (shown_) qxZelRelease(shown_);
  shown_ = result;
}

// Sets the placed size and, for mode 3, the crop, all in the visible cell's scale. Example for a
// cell of 120 by 80 (aspect 1.5) and a picture of aspect 2, so wider: fit() gives 120 by 60, with
// the whole picture visible.
void CCellPreview::AdjustSizeInCell() {
  if (cellAspect_ == 0 || pictureAspect_ == 0) Throw_(err_AssertFailed, "aspect 0");
  const bool wider = cellAspect_ < pictureAspect_;
  const std::int32_t W = visualWidth_, H = visualHeight_;
  cropX_ = cropY_ = 0;
  auto fit = [&] {
    if (wider) {
      placedWidth_ = W;
      placedHeight_ = static_cast<std::int32_t>(W / pictureAspect_);
    } else {
      placedHeight_ = H;
      placedWidth_ = static_cast<std::int32_t>(pictureAspect_ * H);
    }
  };
  switch (picture_.sizeMode) {
    case 1:
      // Mode 1 keeps the printed size if the picture fits: 100 points in a cell 400 points wide,
      // drawn 200 wide, become 200 * 100 / 400 = 50. Larger pictures are fitted instead.
      if (cellWidth_ >= pictureWidth_ && cellHeight_ >= pictureHeight_) {
        placedWidth_ = W * pictureWidth_ / cellWidth_;
        placedHeight_ = H * pictureHeight_ / cellHeight_;
      } else {
        fit();
      }
      break;
    case 2:
      fit();
      break;
    case 3:
      // Mode 3 fills the cell and cuts the overhang equally on both sides. In the example the
      // picture becomes 160 by 80, and cropX_ is (160 - 120 + 1) / 2 = 20.
      if (wider) {
        placedHeight_ = H;
        placedWidth_ = static_cast<std::int32_t>(pictureAspect_ * H);
        cropX_ = (placedWidth_ - W + 1) / 2;
      } else {
        placedWidth_ = W;
        placedHeight_ = static_cast<std::int32_t>(W / pictureAspect_);
        cropY_ = (placedHeight_ - H + 1) / 2;
      }
      break;
    case 4:
      // Mode 4 takes the percentage of the fitted size, not of the picture's own: 50 makes 60 by
      // 30 of the example's 120 by 60.
      fit();
      placedHeight_ = static_cast<std::int32_t>(picture_.percentage / 100.0 * placedHeight_);
      placedWidth_ = static_cast<std::int32_t>(picture_.percentage / 100.0 * placedWidth_);
      break;
    default:
      break;
  }
  CalcBynAlignment();
}

void CCellPreview::CalcBynAlignment() {
  // A filling picture covers the whole cell, so alignment has no say; the crop offsets choose the
  // visible part.
  if (picture_.sizeMode == 3) {
    placement_ = visual_;
    return;
  }
  if (picture_.alignment < 1 || picture_.alignment > 9) Throw_(err_AssertFailed, "alignment");
  const std::int32_t W = visualWidth_, H = visualHeight_;
  // Alignments 1 to 9 run row by row from the top left. 6 gives column 2 and row 1, the right edge
  // at mid height: a 60 by 30 picture in a 120 by 80 cell starts 60 across and 25 down.
  const int column = (picture_.alignment - 1) % 3, row = (picture_.alignment - 1) / 3;
  const std::int32_t left = visual_.left + (column == 0 ? 0 : column == 1 ? (W - placedWidth_ + 1) / 2 : W - placedWidth_);
  const std::int32_t top = visual_.top + (row == 0 ? 0 : row == 1 ? (H - placedHeight_ + 1) / 2 : H - placedHeight_);
  placement_ = {left, top, left + placedWidth_, top + placedHeight_};
}

std::string CCellPreview::CaptionText() const {
  std::string text;
  if (picture_.showNameFlag) text += picture_.fileName;
  if (picture_.showNameFlag && picture_.showDateFlag) text += " - ";
  if (picture_.showDateFlag) text += picture_.dateText;
  return text;
}

void CCellPreview::Click() { BroadcastMessage(GetPaneID(), nullptr); }

void CCellPreview::DrawSelf(qd::GWorld& port) {
  SPaneRect local;
  CalcLocalFrameRect(local);
  const qd::Rect frame{local.top, local.left, local.bottom, local.right};
  port.fillRect(frame, kWhite);
  port.foreColor = kBlack;
  port.penWidth = port.penHeight = 1;
  if (cropMarks_ && CheckGrapToPrintTombo(&layout_) && cellHeight_ > 0) {
    // The marks shrink with the cell: a cell 240 points high and drawn 120 high gets marks of 120
    // * 12 / 240 = 6.
    const std::int32_t L = visualHeight_ * kMarkPoints / cellHeight_;
    // A rectangle's right and bottom lie just past its last pixel, hence the - 1 for the lines
    // drawn there.
    const std::int32_t l = frame.left, t = frame.top, r = frame.right - 1, b = frame.bottom - 1;
    auto line = [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
      port.moveTo(x0, y0);
      port.lineTo(x1, y1);
    };
    // Two strokes from each corner, both running outwards, so the marks fall outside the frame and
    // not on the picture.
    line(l, t, l, t - L), line(l, t, l - L, t);
    line(l, b, l, b + L), line(l, b, l - L, b);
    line(r, t, r, t - L), line(r, t, r + L, t);
    line(r, b, r, b + L), line(r, b, r + L, b);
  }
  if (hasPicture_ && missing_) {
    const qd::Rect cell{visual_.top, visual_.left, visual_.bottom, visual_.right};
    port.fillRect(cell, kPlaceholder);
    port.foreColor = kBlack;
    port.moveTo(cell.left, cell.top);
    port.lineTo(cell.right - 1, cell.bottom - 1);
    port.moveTo(cell.right - 1, cell.top);
    port.lineTo(cell.left, cell.bottom - 1);
  } else if (hasPicture_) {
    // A bi-level picture is shown through an RGB copy made from its file.
    QX_ZEL_TAG* opened = nullptr;
    if (qxImageKitOpen(&picture_.fileSpec, &opened, nullptr, 0, 100, nullptr) == 0 && opened) {
      if (opened->mode == QX_MODE_BILEVEL && placedWidth_ > 0 && placedHeight_ > 0) {
        QX_ZEL_TAG* turnedImage = turned(opened, picture_.rotation);
        QX_ZEL_TAG* small = turnedImage ? rescaled(turnedImage, placedWidth_, placedHeight_, picture_.effect) : nullptr;
        if (turnedImage) qxZelRelease(turnedImage);
        QX_ZEL_TAG* rgb = nullptr;
        // If the RGB copy cannot be made, small stays as the bi-level image and is shown as it is;
        // only a half-made copy is released.
        if (small && qxZelCreate(&rgb, QX_MODE_RGB, small->width, small->height, small->xResolution,
                                 small->yResolution, nullptr) == 0 &&
            qxTcmConvertImg(rgb, small, kToRGB, 0, nullptr, 0, 100, nullptr) == 0) {
          qxZelRelease(small);
          small = rgb;
        } else if (rgb) {
          qxZelRelease(rgb);
        }
        if (small) {
          // Two separate images are needed, since the working preview and shown_ are each released
          // on their own.
          QX_ZEL_TAG* copy = nullptr;
          qxZelGenerate(small, &copy, nullptr);
          SetWorkingPreview(small, true);
          if (shown_) qxZelRelease(shown_);
          shown_ = copy;
        }
      }
      qxZelRelease(opened);
    }
    if (shown_) {
      tagRECT dst = placement_;
      // The source has the same size as the target because shown_ is already scaled; only the crop
      // shifts it. In the mode 3 example it runs from 20 to 140 of the 160 columns.
      tagRECT src{cropX_, cropY_, cropX_ + (dst.right - dst.left), cropY_ + (dst.bottom - dst.top)};
      qxScrShowImage(shown_, qd::portOf(&port), &dst, &src, nullptr);
    }
  }
  const qd::Rect cell{visual_.top, visual_.left, visual_.bottom, visual_.right};
  // The picture is seen through the frame's shape, as it prints.
  if (hasPicture_ && layout_.frameShape != kFrameNone)
    port.fillRegion(qd::Region(cell).subtract(FrameShapeRegion(cell, layout_.frameShape)), kWhite);
  // One pixel outside the cell, so that the plain outline does not cover the picture's edge.
  const qd::Rect outside{cell.top - 1, cell.left - 1, cell.bottom + 1, cell.right + 1};
  auto outline = [&]() {
    switch (layout_.frameShape) {
      case kFrameRoundRect: {
        // A thin ring: the rounded shape less a rounded rectangle set in by one pixel on each
        // side.
        const qd::Region ring = FrameShapeRegion(cell, kFrameRoundRect)
                                    .subtract(qd::roundRectRegion({cell.top + 1, cell.left + 1, cell.bottom - 1,
                                                                   cell.right - 1},
                                                                  cell.width() / 4 - 2, cell.height() / 4 - 2));
        port.fillRegion(ring, kBlack);
        break;
      }
      case kFrameOval: port.frameOval(cell); break;
      default: port.frameRect(outside); break;
    }
  };
  // Drawn after the picture and the white around the frame's shape, which would otherwise paint
  // over it. Empty cells get their outline too.
  outline();
  if (hasPicture_ && picture_.frameFlag) port.frameRect(layout_.frameShape == kFrameNone ? outside : cell);
  if (captionFlag_ && hasPicture_ && (picture_.showNameFlag || picture_.showDateFlag) && cellHeight_ > 0) {
    qd::TextStyle style;
    style.font = qd::systemFont;
    // Captions scale like the crop marks. A cell of 240 points drawn 120 high gives 120 * 9 / 240
    // = 4; drawn 20 high it gives 0, and the caption is left out.
    style.size = static_cast<std::int16_t>(visualHeight_ * kCaptionPoints / cellHeight_);
    if (style.size > 0) {
      const std::string text = CaptionText();
      const std::int32_t width = qd::textWidth(style, text);
      port.foreColor = kBlack;
      // Centred on the cell, with the baseline one text size below it; text wider than the cell
      // runs over on both sides.
      qd::drawText(port, style, visual_.left + (visualWidth_ - width) / 2, visual_.bottom + style.size, text);
    }
  }
}
