// One picture placed in one cell of a layout, as the printing engine will
// place it on paper, at screen scale: sized by its size mode, aligned,
// turned, cropped in fill mode, outlined by the frame shape, with crop marks
// and a caption. Manual mode: the pane is the cell (the page preview's
// cells); auto mode: the cell's shape is fitted inside the pane.
#pragma once

#include "apps/tessaly/core/PaperStyle.h"
#include "apps/tessaly/core/PrintObject.h"
#include "platform/powerplant/LBroadcaster.h"
#include "platform/powerplant/LPane.h"
#include "platform/powerplant/URegistrar.h"

struct SPoint32 {
  std::int32_t h = 0, v = 0;
};
struct SDimension32 {
  std::int32_t width = 0, height = 0;
};

class CCellPreview : public LPane, public LBroadcaster {
 public:
  static constexpr ClassIDT class_ID = PP_Code("Prpr");
  // Longest side of a working preview.
  static constexpr std::int32_t SIZE_PREVIEW_PIC = 180;

  explicit CCellPreview(const SPaneInfo& info);
  explicit CCellPreview(const SPaneSpec& spec);
  ~CCellPreview() override;

  void SetManualMode(const PrintObject* picture, const PaperStyleObject* layout, const SPoint32* offset,
                     const SDimension32* size, unsigned char cropMarks);
  void SetAutoMode(const PrintObject* picture, const PaperStyleObject* layout, const SPoint32* offset,
                   const SDimension32* size);
  void DrawSelf(qd::GWorld& port) override;
  // Broadcasts the pane's own ID.
  void Click() override;

  // The geometry, for the views and the tests.
  const tagRECT& GetVisualCell() const { return visual_; }
  const tagRECT& GetPlacement() const { return placement_; }
  std::int32_t GetPlacedWidth() const { return placedWidth_; }
  std::int32_t GetPlacedHeight() const { return placedHeight_; }
  std::int32_t GetCropX() const { return cropX_; }
  std::int32_t GetCropY() const { return cropY_; }
  QX_ZEL_TAG* GetWorkingPreview() const { return picture_.previewImage; }
  QX_ZEL_TAG* GetShownImage() const { return shown_; }
  bool HasCaption() const { return captionFlag_ != 0; }
  // The picture could not be read: the cell shows a grey placeholder with a cross.
  bool IsMissing() const { return missing_; }
  std::string CaptionText() const;

 private:
  void CalcVisualCell();
  void CalcImageRect();
  void AdjustRotate();
  void AdjustSizeInCell();
  void CalcBynAlignment();
  void PictureSizeInPoints();
  void CellSizeInPoints();
  void MakeWorkingPreview();
  void SetWorkingPreview(QX_ZEL_TAG* image, bool own);

  unsigned char captionFlag_ = 1;
  unsigned char cropMarks_ = 0;
  PrintObject picture_{};
  PaperStyleObject layout_{};
  std::int32_t cellWidth_ = 0, cellHeight_ = 0;
  double cellAspect_ = 1.0;
  std::int32_t pictureWidth_ = 0, pictureHeight_ = 0;
  double pictureAspect_ = 0;
  std::int32_t visualWidth_ = 0, visualHeight_ = 0;
  std::int32_t visualX_ = 0, visualY_ = 0;
  tagRECT visual_{};
  std::int32_t paneWidth_ = 0, paneHeight_ = 0;
  SPoint32 paneOffset_{1, 1};
  double paneAspect_ = 1.0;
  std::int32_t placedWidth_ = 0, placedHeight_ = 0;
  std::int32_t cropX_ = 0, cropY_ = 0;
  tagRECT placement_{};
  QX_ZEL_TAG* shown_ = nullptr;
  bool ownPreview_ = false;
  bool hasPicture_ = false;
  bool missing_ = false;
};
