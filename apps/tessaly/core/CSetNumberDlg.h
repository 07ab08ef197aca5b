// The copies-per-picture window, the first window of a print job: the
// pictures fifteen at a time (three rows of five), each with a thumbnail, a
// copies field and up and down buttons; the total; set all; OK and Cancel.
// Counts go straight into the print list. OK makes the missing preview
// images and broadcasts 103; Cancel or the close box quits.
#pragma once

#include "libs/zelcore/QxTypes.h"
#include "platform/powerplant/LBroadcaster.h"
#include "platform/powerplant/LControls.h"
#include "platform/powerplant/LWindow.h"

#include <array>

class CPictPreviewPane;

inline constexpr MessageT msg_GoToLayout = 103;

class CSetNumberDlg : public LWindow, public LListener, public LBroadcaster {
 public:
  static constexpr ClassIDT class_ID = PP_Code("WDsl");
  static constexpr ResIDT res_ID = 128;
  static constexpr int kSlots = 15;
  static constexpr int kColumns = 5;
  static constexpr int kRows = 3;
  // Longest side of a preview image.
  static constexpr std::int32_t SIZE_PREVIEW_PIC = 180;

  explicit CSetNumberDlg(const SPaneSpec& spec);
  ~CSetNumberDlg() override;

  void FinishCreateSelf() override;
  bool ObeyCommand(CommandT command, void* param) override;
  void ListenToMessage(MessageT message, void* param) override;

  // Shows the print list as it now is: pictures added since are shown and
  // counted, and a count set for all is given to them too. While pictures
  // are still arriving OK waits, as the job is not whole.
  void ShowPrintList(bool picturesArriving);

  // Makes a preview image for every picture of the print list without one.
  static void MakePicture();

  // The list position shown in slot 0 (0-based, a multiple of 5).
  short GetFirstIndex() const { return firstIndex_; }

 private:
  struct Slot {
    short listIndex = 0;  // the print list entry shown, from 1
    FSSpec file{};
    std::uint8_t used = 0;
    short copies = 0;
    QX_ZEL_TAG* previewImage = nullptr;  // the entry's, not owned
  };

  void SetLayout();
  void SetScrollRange();
  short GetListToArray(short first);
  void SetArrayToList();
  void UpdatePaneStatus();
  void CalcTotal();
  void SetAll();
  void Scroll(const struct SScrollMessage& message);

  std::array<LPushButton*, 3> pushButtons_{};
  LEditText* total_ = nullptr;
  LScrollBar* scrollBar_ = nullptr;
  std::array<CPictPreviewPane*, kSlots> pictures_{};
  std::array<LEditText*, kSlots> counts_{};
  std::array<LButton*, kSlots> ups_{};
  std::array<LButton*, kSlots> downs_{};
  std::array<Slot, kSlots> slots_{};
  short firstIndex_ = 0;
  short lastFirstIndex_ = 0;
  bool picturesArriving_ = false;
  // The count Set All gave, and how many pictures the list held then.
  short setAllCount_ = 0;
  long countAtSetAll_ = 0;
};
