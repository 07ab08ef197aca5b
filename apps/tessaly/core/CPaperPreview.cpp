/*
 * Scales a sheet of paper into a preview area and draws it with its cell outlines, using the
 * background colour to show whether the layout fits. The area must be set first, then the paper
 * object, since SetPaperView derives the paper rectangle, scale and cell size from both. DrawPaper
 * works only from those stored results and the state flags. The thumbnail class sets its own area
 * and a default layout, then adds a white ground, a selection frame and a click message.
 */
#include "apps/tessaly/core/CPaperPreview.h"

#include "platform/powerplant/UTextUtil.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cmath>

namespace {

constexpr qd::RGBColor kGrey{46080, 46080, 46080};
constexpr qd::RGBColor kPaperBlack{0, 0, 0};
constexpr qd::RGBColor kRed{0xFFFF, 0, 0};
constexpr qd::RGBColor kPaperWhite{0xFFFF, 0xFFFF, 0xFFFF};
// The classic palette's green (341).
constexpr qd::RGBColor kPaperGreen{0, 0x8000, 0x1100};
// A preview area of a view-resource paper preview, and of a thumbnail.
constexpr SDimension32 kResourceArea{366, 393};
constexpr SPoint32 kResourceAreaOffset{9, 10};
constexpr SDimension32 kThumbArea{135, 135};
constexpr SPoint32 kThumbAreaOffset{9, 12};
constexpr std::int32_t kThumbSideInset = 12;
constexpr std::int32_t kSelectionFrame = 3;

bool finitePositive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

// Leaves the preview area empty, so SetPreViewEarth has to be called before a paper is set;
// otherwise SetPaperView marks the paper as not valid.
CPaperPreview::CPaperPreview(const SPaneInfo& info) : LView(info) {}

CPaperPreview::CPaperPreview(const SPaneSpec& spec) : LView(spec.info) {
  SetPreViewEarth(kResourceArea, kResourceAreaOffset);
}

// Does not rescale a paper already set; the new area counts from the next SetPaperObject or
// SetPaperView.
void CPaperPreview::SetPreViewEarth(SDimension32 size, SPoint32 offset) {
  area_ = size;
  areaOffset_ = offset;
  areaAspect_ = size.height > 0 ? static_cast<double>(size.width) / size.height : 0;
}

void CPaperPreview::SetPaperObject(const PaperStyleObject* style) {
  if (!style) return;
  // Copied before SetPaperView runs, because the cell sizes there are read from style_.
  style_ = *style;
  SetPaperView(style_.paperWidth, style_.paperHeight);
}

void CPaperPreview::SetPaperView(float w, float h) {
  // A paper without a size (a hand-edited list) has no scale: it draws red.
  if (!finitePositive(w) || !finitePositive(h) || area_.width <= 0 || area_.height <= 0) {
    scale_ = 0;
    valid_ = 0;
    paperWidth_ = paperHeight_ = cellWidth_ = cellHeight_ = 0;
    return;
  }
  paperAspect_ = static_cast<double>(w) / h;
  // In the thumbnail area of 135 x 135 a 297 x 210 sheet has aspect 1.41 against 1, so it takes
  // the full width and a height of 135 / 1.41 = 95. Its top is then (135 - 95 + 0.5) / 2 + 12 = 32
  // below the frame's top.
  if (paperAspect_ < areaAspect_) {
    paperHeight_ = area_.height;
    paperWidth_ = static_cast<std::int32_t>(paperAspect_ * area_.height);
  } else {
    paperWidth_ = area_.width;
    paperHeight_ = static_cast<std::int32_t>(area_.width / paperAspect_);
  }
  SPaneRect frame;
  CalcLocalFrameRect(frame);
  const auto left = static_cast<std::int32_t>((area_.width - paperWidth_ + 0.5) / 2 + areaOffset_.h + frame.left);
  const auto top = static_cast<std::int32_t>((area_.height - paperHeight_ + 0.5) / 2 + areaOffset_.v + frame.top);
  paper_ = {left, top, left + paperWidth_, top + paperHeight_};
  // Pixels per millimetre here: 135 / 297 = 0.4545, which makes a cell of 129 x 180 mm 58 x 81
  // pixels.
  scale_ = paperWidth_ / static_cast<double>(w);
  const double cw = std::isfinite(style_.cellWidth) ? style_.cellWidth : 0;
  const double ch = std::isfinite(style_.cellHeight) ? style_.cellHeight : 0;
  // The clamp keeps the value within what an integer can hold, since converting a larger double is
  // undefined.
  cellWidth_ = static_cast<std::int32_t>(std::clamp(cw * scale_, 0.0, 1e6));
  cellHeight_ = static_cast<std::int32_t>(std::clamp(ch * scale_, 0.0, 1e6));
}

bool CPaperPreview::CheckPaper(const PaperStyleObject* s) {
  if (!s) return false;
  // n cells have n - 1 gaps between them. With margin 15, cells 129 wide and gap 8, two columns
  // need 15 + 258 + 8 = 281 and fit on 297; three need 418 and do not.
  const double across = s->leftMargin + s->columns * s->cellWidth + (s->columns - 1) * s->horizontalGap;
  const double down = s->topMargin + s->rows * s->cellHeight + (s->rows - 1) * s->verticalGap;
  return std::isfinite(across) && std::isfinite(down) && across <= s->paperWidth && down <= s->paperHeight;
}

void CPaperPreview::DrawPaper(qd::GWorld& port) {
  // A zero scale while still valid means no paper has been set yet, so nothing is drawn, not even
  // the background.
  if (scale_ == 0 && valid_) return;
  SPaneRect local;
  CalcLocalFrameRect(local);
  const qd::Rect frame{local.top, local.left, local.bottom, local.right};
  if (!empty_) {
    // Red wins over grey and green. A layout that is merely too large still gets its paper and
    // cells drawn on the red, while one that is not valid stops after the background.
    const bool bad = !CheckPaper(&style_) || !valid_;
    port.fillRect(frame, bad ? kRed : grey_ ? kGrey : kPaperGreen);
    port.foreColor = kPaperBlack;
    port.frameRect(frame);
  }
  if (!valid_ || empty_ || scale_ == 0) return;
  const qd::Rect paper{paper_.top, paper_.left, paper_.bottom, paper_.right};
  port.fillRect(paper, kPaperWhite);
  port.foreColor = kPaperBlack;
  port.frameRect({paper.top - 2, paper.left - 2, paper.bottom + 2, paper.right + 2});
  // Cells, drawn even where they run off the paper; at most a sane number.
  if (style_.rows < 1 || style_.columns < 1 || style_.rows > 100 || style_.columns > 100) return;
  port.foreColor = kGrey;
  const auto x0 = static_cast<std::int32_t>(scale_ * style_.leftMargin + paper_.left);
  std::int32_t x = x0;
  auto y = static_cast<std::int32_t>(scale_ * style_.topMargin + paper_.top);
  for (int r = 0; r < style_.rows; ++r) {
    for (int c = 0; c < style_.columns; ++c) {
      const qd::Rect cell{y, x, y + cellHeight_, x + cellWidth_};
      switch (style_.frameShape) {
        case kFrameRoundRect:
          // A ring one pixel wide, made by cutting the inner shape out of the outer. The inner
          // corners are 2 smaller because the inner cell loses a pixel on each side: a 58 x 81
          // cell has corners of 14 x 20 outside and 12 x 18 inside.
          port.fillRegion(qd::roundRectRegion(cell, cell.width() / 4, cell.height() / 4)
                              .subtract(qd::roundRectRegion({cell.top + 1, cell.left + 1, cell.bottom - 1, cell.right - 1},
                                                            cell.width() / 4 - 2, cell.height() / 4 - 2)),
                          kGrey);
          break;
        case kFrameOval: port.frameOval(cell); break;
        default: port.frameRect(cell); break;
      }
      x = static_cast<std::int32_t>(style_.horizontalGap * scale_ + cellWidth_ + x);
    }
    x = x0;
    y = static_cast<std::int32_t>(style_.verticalGap * scale_ + cellHeight_ + y);
  }
  port.foreColor = kPaperBlack;
}

void CPaperPreview::DrawSelf(qd::GWorld& port) { DrawPaper(port); }

CPaperPreviewD::CPaperPreviewD(const SPaneInfo& info) : CPaperPreview(info) {
  SetPreViewEarth(kThumbArea, kThumbAreaOffset);
  PaperStyleObject def{};
  def.category = 1;
  def.paperWidth = 297, def.paperHeight = 210, def.topMargin = 11, def.leftMargin = 15;
  def.rows = def.columns = 1, def.cellWidth = 129, def.cellHeight = 180;
  def.verticalGap = 7, def.horizontalGap = 8, def.frameShape = kFrameRoundRect;
  SetPaperObject(&def);
  SPaneRect frame;
  CalcLocalFrameRect(frame);
  defaultPaper_ = {frame.left + kThumbSideInset, frame.top, frame.right - kThumbSideInset, frame.bottom};
  // Replaces only the paper rectangle; scale and cell size stay those of the default layout. The
  // next SetPaperObject with a usable size computes the rectangle again.
  SetPapersize(defaultPaper_);
  SetBackColor(1);
}

void CPaperPreviewD::SetSelect(unsigned char selected) {
  selected_ = selected;
  Refresh();
}

void CPaperPreviewD::Click() {
  BroadcastMessage(msg_PaperPreviewClicked, this);
  Refresh();
}

void CPaperPreviewD::DrawSelf(qd::GWorld& port) {
  SPaneRect local;
  CalcLocalFrameRect(local);
  const qd::Rect frame{local.top, local.left, local.bottom, local.right};
  // DrawPaper may paint nothing at all, so the white ground comes first and an empty thumbnail
  // shows as blank.
  port.fillRect(frame, kPaperWhite);
  DrawPaper(port);
  // Drawn last, as nested frames, because the background fill in DrawPaper would cover it.
  if (selected_) {
    for (int i = 0; i < kSelectionFrame; ++i) {
      port.foreColor = kRed;
      port.frameRect({frame.top + i, frame.left + i, frame.bottom - i, frame.right - i});
    }
    port.foreColor = kPaperBlack;
  }
}
