// The layout style chooser (view 138): a category pop-up, three layout
// thumbnails with two-line labels, a scroll bar through the category, OK
// (broadcasts 199) and Cancel (200). The loaded category stays in gPaperArray.
#pragma once

#include "apps/tessaly/core/PaperStyle.h"
#include "platform/powerplant/LBroadcaster.h"
#include "platform/powerplant/LControls.h"
#include "platform/powerplant/LWindow.h"

#include <array>

class CPaperPreviewD;

inline constexpr MessageT msg_StyleChosen = 199;
inline constexpr MessageT msg_StyleCancelled = 200;

class CSelectStyleD : public LWindow, public LListener, public LBroadcaster {
 public:
  static constexpr ClassIDT class_ID = PP_Code("Slay");
  static constexpr ResIDT res_ID = 138;

  explicit CSelectStyleD(const SPaneSpec& spec);

  PaperStyleObject GetPaperObject() const { return chosen_; }
  long GetFirstIndex() const { return first_; }
  int GetSelectedSlot() const;

  void FinishCreateSelf() override;
  void ListenToMessage(MessageT message, void* param) override;
  void DrawSelf(qd::GWorld& port) override;

 private:
  void LoadCategory();
  void InitPaperBar();
  void SetMPaperObject(long first);
  void UpdataDialog();
  void Select(int slot);
  long Count() const;

  std::array<LPushButton*, 2> buttons_{};
  LPopupButton* popup_ = nullptr;
  std::array<LStaticText*, 3> labels_{};
  LScrollBar* bar_ = nullptr;
  std::array<CPaperPreviewD*, 3> thumbs_{};
  PaperStyleObject chosen_{};
  bool hasChosen_ = false;
  long first_ = 0;
  FSSpec list_{};
};
