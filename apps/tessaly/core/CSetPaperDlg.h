// The custom layout editor (view 136): the current layout number by number,
// checked at every keystroke and drawn at once in a paper preview; Save puts
// it over the stored layout of its name, Save As stores it under a new name,
// Delete removes the stored one from PAPER.LST. OK reports 109, Cancel 108.
#pragma once

#include "apps/tessaly/core/PaperStyle.h"
#include "platform/powerplant/LBroadcaster.h"
#include "platform/powerplant/LControls.h"
#include "platform/powerplant/LWindow.h"

#include <array>

class CPaperPreview;

class CSetPaperDlg : public LWindow, public LListener, public LBroadcaster {
 public:
  static constexpr ClassIDT class_ID = PP_Code("WDpa");
  static constexpr ResIDT res_ID = 136;
  static constexpr ResIDT kSaveAsDialog = 140;
  static constexpr PaneIDT kSaveAsField = 3;
  static constexpr ResIDT kAlertDuplicate = 501, kAlertNotStored = 502;
  // Our own: a name that would break its line, a list that cannot be written.
  static constexpr ResIDT kAlertBadName = 503, kAlertListNotWritten = 504;

  explicit CSetPaperDlg(const SPaneSpec& spec);
  ~CSetPaperDlg() override;

  void FinishCreateSelf() override;
  void ListenToMessage(MessageT message, void* param) override;

  void SetPaperObject(const PaperStyleObject& layout, long mode);
  void GetPaperObject(PaperStyleObject* out) const { *out = layout_; }
  static void ChangeOrientation(PaperStyleObject* layout);
  unsigned char CheckEditValue();
  static unsigned char CheckNumberString(const unsigned char* text);
  void FillEditField();
  void InvalideDialog(unsigned char enable);
  bool AskSaveAsName(unsigned char* name);
  CPaperPreview* GetPreview() const { return preview_; }

 private:
  void EditLength(int field);
  void EditCount(int field);
  void Take(int field, double value);
  void MarkInvalid();
  void CheckFits();
  void Save();
  void SaveAs();
  void Delete();
  FSSpec ListFile() const;

  LPopupButton* frameShape_ = nullptr;
  std::array<LPushButton*, 5> buttons_{};  // Save, Save As, Delete, OK, Cancel
  LPane* radioGroup_ = nullptr;
  LRadioButton* portrait_ = nullptr;
  LRadioButton* landscape_ = nullptr;
  std::array<LEditText*, 10> fields_{};
  CPaperPreview* preview_ = nullptr;
  PaperStyleObject layout_{};
};
