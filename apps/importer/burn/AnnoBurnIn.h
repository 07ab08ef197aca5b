// Old annotations drawn into the pixels of a page: texts (laid out with the
// toolkit's text layout, drawn with the imaging library's text objects),
// picture and text stamps, highlighters at half strength, freehand and
// straight lines with their arrow heads, and sticky notes. The first
// annotation of a list ends on top.
#pragma once

#include "apps/importer/core/AnnoRecords.h"
#include "libs/zelcore/QxPaint.h"
#include "libs/zelcore/QxTypes.h"

#include <cstdint>
#include <vector>

namespace importer {

struct RGB16 {
  std::uint16_t red = 0, green = 0, blue = 0;
};

struct ImgAnnoInfo {
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
  RGB16 textColor;
  RGB16 annoColor;
  std::int16_t size = 0;
  std::uint16_t textFace = 0;
  std::int16_t style = 0;
  std::int16_t textFont = 0;
  std::uint32_t stamp = 0;
  std::vector<std::uint8_t> data;
};

// Draws the list's annotations into `image`, the last first; each item's
// data is let go afterwards.
void SaveDBAnnoToZEL(AnnoList* list, QX_ZEL_TAG* image);

void TextFieldAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image);
void DrawHTextToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image);
void DrawVTextToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image);
void StampAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image);
void HighlighterAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image);
QX_ZEL_TAG* CreatHightLightImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image);
void CurviLineAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image);
void StraightLineAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image);
void DrawArrowToImage(QX_PEN_TAG* pen, const ImgAnnoInfo* info, QX_ZEL_TAG* image);
void StickyNoteAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image);
QX_ZEL_TAG* CreatNoteImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image);

// The arrow heads' points: tip, first corner, second corner, for the start
// (when asked for) and the end, as DrawArrowToImage draws them.
struct ArrowHead {
  std::int32_t tipX, tipY, aX, aY, bX, bY;
};
std::vector<ArrowHead> ArrowHeads(const ImgAnnoInfo& info);

}  // namespace importer
