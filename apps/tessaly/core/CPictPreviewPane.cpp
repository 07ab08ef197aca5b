/*
 * Shows a picture's thumbnail in a framed pane and makes it on demand, at the first draw that has
 * a file but no usable image. The image is either lent through SetQxImage or made and owned by the
 * pane, and ownImage_ records which, so that lent images are not released. The two selectable
 * panes send their user constant as the message when clicked; one marks itself with a red frame,
 * the other by changing its picture.
 */
#include "apps/tessaly/core/CPictPreviewPane.h"

#include "libs/zelcore/QxImageKit.h"
#include "libs/zelcore/QxScreen.h"
#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/QxZel.h"
#include "platform/powerplant/LCommander.h"
#include "platform/quickdraw/QuickDraw.h"

namespace {

// The classic palette's black (33) and red (205).
constexpr qd::RGBColor kPaneBlack{0, 0, 0};
constexpr qd::RGBColor kPaneRed{0xFFFF, 0, 0};
// Converting a bi-level thumbnail to RGB keeps each pixel's value.
constexpr CVTMETHOD kKeepValues = QX_CVT_METHOD(4, 0);

qd::Rect inset(const qd::Rect& r, std::int32_t by) { return {r.top + by, r.left + by, r.bottom - by, r.right - by}; }

}  // namespace

CPictPreviewPane::CPictPreviewPane(const SPaneInfo& info) : LPane(info) {}

CPictPreviewPane::~CPictPreviewPane() {
  // Only a pane with index -1 releases its image here, and only one it made itself.
  if (index_ == -1 && image_ && ownImage_) qxZelRelease(image_);
}

// The image is lent: it has to stay alive for as long as the pane may draw it.
void CPictPreviewPane::SetQxImage(QX_ZEL_TAG* image) {
  image_ = image;
  ownImage_ = 0;
}

void CPictPreviewPane::SetBackgroundColor(std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
  background_ = {red, green, blue};
}

void CPictPreviewPane::MakeThumbnail() {
  // From the picture's reduced decode; the whole picture is not decoded.
  QX_ZEL_TAG* thumb = nullptr;
  if (qxImageKitThumb(file_, &thumb, kPaneThumbSize, kPaneThumbSize) == 0 && thumb) {
    if (thumb->mode == QX_MODE_BILEVEL) {
      QX_ZEL_TAG* rgb = nullptr;
      if (qxZelCreate(&rgb, QX_MODE_RGB, thumb->width, thumb->height, thumb->xResolution, thumb->yResolution,
                      nullptr) == 0 &&
          rgb) {
        // Whichever image is not kept is released at once. If the conversion fails the bi-level
        // thumbnail is still shown, and the next draw tries again.
        if (qxTcmConvertImg(rgb, thumb, kKeepValues, 0, nullptr, 0, 100, nullptr) == 0) {
          qxZelRelease(thumb);
          thumb = rgb;
        } else {
          qxZelRelease(rgb);
        }
      }
    }
    if (image_ && ownImage_) qxZelRelease(image_);
    image_ = thumb;
    ownImage_ = 1;
    // Sent after image_ is set, so the commander can already fetch the new thumbnail from the pane
    // it receives.
    if (index_ >= 0)
      if (auto* commander = dynamic_cast<LCommander*>(GetSuperView()))
        commander->ProcessCommand(cmd_PreviewMade, this);
  }
}

void CPictPreviewPane::DrawSelf(qd::GWorld& port) {
  // A failed decode leaves image_ as it was, so a pane without an image tries again at each draw.
  if (file_ && (!image_ || image_->mode == QX_MODE_BILEVEL)) MakeThumbnail();

  SPaneRect local;
  CalcLocalFrameRect(local);
  const qd::Rect frame{local.top, local.left, local.bottom, local.right};
  port.penWidth = port.penHeight = 1;
  port.fillRect(frame, qd::RGBColor{background_.red, background_.green, background_.blue});
  port.foreColor = kPaneBlack;
  port.frameRect(frame);
  if (selected_) {
    port.foreColor = kPaneRed;
    port.frameRect(inset(frame, 1));
    port.frameRect(inset(frame, 2));
    port.foreColor = kPaneBlack;
  }

  if (!image_ || !file_ || image_->width <= 0 || image_->height <= 0) return;
  const std::int32_t innerW = frame.width() - 2 * borderWidth_;
  const std::int32_t innerH = frame.height() - 2 * borderWidth_;
  // Also keeps the divisor innerH - 2 below above zero.
  if (innerW <= 2 || innerH <= 2) return;
  const double pictureAspect = static_cast<double>(image_->width) / image_->height;
  const double boxAspect = static_cast<double>(innerW - 2) / (innerH - 2);
  // The tighter side sets the factor, and small pictures are enlarged as well. A 180 x 120 image
  // in a 100 x 100 box gives 1.8, so it is drawn 100 x 66 with 17 pixels free above and below.
  const double factor = pictureAspect >= boxAspect ? static_cast<double>(image_->width) / innerW
                                                   : static_cast<double>(image_->height) / innerH;
  const auto drawnW = static_cast<std::int32_t>(image_->width / factor);
  const auto drawnH = static_cast<std::int32_t>(image_->height / factor);
  qd::Rect r = inset(frame, borderWidth_);
  const std::int32_t dv = (innerH - drawnH) / 2, dh = (innerW - drawnW) / 2;
  tagRECT dst{r.left + dh, r.top + dv, r.right - dh, r.bottom - dv};
  qxScrShowImage(image_, qd::portOf(&port), &dst, nullptr, nullptr);
}

CPictSelectPane::CPictSelectPane(const SPaneInfo& info) : CPictPreviewPane(info) { borderWidth_ = kBorderWidth; }

void CPictSelectPane::Click() {
  // A pane without a file cannot be selected and sends nothing.
  if (!GetFileSpec()) return;
  // Set before the broadcast, so a listener already finds this pane selected. Other panes are not
  // deselected here.
  SetSelect(1);
  BroadcastMessage(GetUserCon(), this);
  Refresh();
}

CIconSelectPane::CIconSelectPane(const SPaneInfo& info, ResIDT pictureID)
    : LPicture(info, pictureID), baseID_(static_cast<std::uint16_t>(pictureID)) {}

CIconSelectPane::CIconSelectPane(const SPaneSpec& spec)
    : CIconSelectPane(spec.info, spec.graphics.empty() ? ResIDT{0} : spec.graphics.front()) {}

void CIconSelectPane::SetSelect(bool selected) {
  selected_ = selected ? 1 : 0;
  // Pictures come in pairs, the plain one and the selected one right after it: base 200 shows 201
  // when selected. Counting from baseID_ and not the current picture keeps repeated calls from
  // moving further on.
  SetPictureID(static_cast<ResIDT>(selected ? baseID_ + 1 : baseID_));
}

void CIconSelectPane::Click() {
  SetSelect(true);
  BroadcastMessage(GetUserCon(), this);
  Refresh();
}
