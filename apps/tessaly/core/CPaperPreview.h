// A sheet of paper drawn to scale with the outline of every cell of a layout
// (CPaperPreview, class ID 'Pppr'), and its small clickable form, one of the
// layout style chooser's thumbnails (CPaperPreviewD, class ID 'Ppvw').
#pragma once

#include "apps/tessaly/core/CCellPreview.h"
#include "apps/tessaly/core/PaperStyle.h"
#include "platform/powerplant/LBroadcaster.h"
#include "platform/powerplant/LPane.h"
#include "platform/powerplant/URegistrar.h"

inline constexpr MessageT msg_PaperPreviewClicked = 9999;

class CPaperPreview : public LView {
 public:
  static constexpr ClassIDT class_ID = PP_Code("Pppr");

  explicit CPaperPreview(const SPaneInfo& info);
  explicit CPaperPreview(const SPaneSpec& spec);

  void SetPreViewEarth(SDimension32 size, SPoint32 offset);
  void SetPaperObject(const PaperStyleObject* style);
  void SetPaperView(float widthMM, float heightMM);
  PaperStyleObject GetPaperObject() const { return style_; }
  void Invalide(unsigned char valid) { valid_ = valid; }
  unsigned char IsValid() const { return valid_; }
  void SetNullContent(unsigned char empty) { empty_ = empty; }
  void SetBackColor(int grey) { grey_ = grey; }
  void SetPapersize(const tagRECT& paper) { paper_ = paper; }
  // The cells fit the paper (no room needed right of or below them).
  static bool CheckPaper(const PaperStyleObject* style);

  void DrawSelf(qd::GWorld& port) override;
  // A view that draws itself under its sub panes.
  Kind GetKind() const override { return Kind::custom; }

  const tagRECT& GetPaperRect() const { return paper_; }
  double GetScale() const { return scale_; }
  std::int32_t GetCellWidth() const { return cellWidth_; }
  std::int32_t GetCellHeight() const { return cellHeight_; }

 protected:
  void DrawPaper(qd::GWorld& port);

  PaperStyleObject style_{};
  std::int32_t paperWidth_ = 0, paperHeight_ = 0;
  std::int32_t cellWidth_ = 0, cellHeight_ = 0;
  tagRECT paper_{};
  double paperAspect_ = 0;
  double scale_ = 0;
  unsigned char valid_ = 1;
  SDimension32 area_{};
  SPoint32 areaOffset_{};
  double areaAspect_ = 0;
  int grey_ = 0;
  unsigned char empty_ = 0;
};

class CPaperPreviewD : public CPaperPreview, public LBroadcaster {
 public:
  static constexpr ClassIDT class_ID = PP_Code("Ppvw");

  explicit CPaperPreviewD(const SPaneInfo& info);
  explicit CPaperPreviewD(const SPaneSpec& spec) : CPaperPreviewD(spec.info) {}

  void SetSelect(unsigned char selected);
  unsigned char GetStatue() const { return selected_; }
  // Broadcasts 9999 with the pane; the listener selects.
  void Click() override;
  void DrawSelf(qd::GWorld& port) override;

 private:
  tagRECT defaultPaper_{};
  unsigned char selected_ = 0;
};
