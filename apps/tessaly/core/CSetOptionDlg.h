// The per-picture options window (view 132): alignment in the cell, quarter
// turns, size mode with a percentage slider, effect, captions, frame line and
// colour matching for one picture of the print list, shown at once in a cell
// preview. It works on its own copy of the picture; OK asks whether the
// settings go to this picture (106) or to all (107), then reports its end
// (105), as Cancel does.
#pragma once

#include "apps/tessaly/core/PaperStyle.h"
#include "apps/tessaly/core/PrintObject.h"
#include "platform/powerplant/LBroadcaster.h"
#include "platform/powerplant/LControls.h"
#include "platform/powerplant/LWindow.h"

#include <array>

class CCellPreview;

class CSetOptionDlg : public LWindow, public LListener, public LBroadcaster {
 public:
  static constexpr ClassIDT class_ID = PP_Code("WDop");
  static constexpr ResIDT res_ID = 132;
  // Alignment button pictures: the chosen position and the others.
  static constexpr ResIDT kAlignChosen = 142, kAlignOther = 141;

  explicit CSetOptionDlg(const SPaneSpec& spec);
  ~CSetOptionDlg() override;

  void FinishCreateSelf() override;
  void ListenToMessage(MessageT message, void* param) override;
  void DrawSelf(qd::GWorld& port) override;

  void SetOptionObject(PrintObject* picture, const PaperStyleObject* layout);
  void ShowQTFControl();
  void UpdatePaneStatus();
  void SetRotation(short turns);
  PrintObject* GetReturnObject() { return &edited_; }
  unsigned char GetChangeRotation() const { return rotationChanged_; }

 private:
  void ShowChange();
  // Sets a control to show a value without running this window's reaction.
  static void Quietly(LControl* control, std::int32_t value);

  std::uint8_t qtfSupported_ = 0;
  LPushButton* ok_ = nullptr;
  LPushButton* cancel_ = nullptr;
  std::array<LButton*, 9> alignments_{};
  std::array<LButton*, 3> rotations_{};
  std::array<LRadioButton*, 4> effects_{};  // effect 1 to 4
  std::array<LRadioButton*, 4> sizes_{};    // size mode 1 to 4
  LPane* effectGroup_ = nullptr;
  LPane* sizeGroup_ = nullptr;
  LSlider* slider_ = nullptr;
  LCheckBox* showName_ = nullptr;
  LCheckBox* showDate_ = nullptr;
  LCheckBox* frame_ = nullptr;
  LCheckBox* qtf_ = nullptr;
  LPicture* picturePane_ = nullptr;
  CCellPreview* preview_ = nullptr;
  PrintObject* shown_ = nullptr;
  PrintObject edited_{};
  PaperStyleObject layout_{};
  std::uint8_t rotationChanged_ = 0;
};
