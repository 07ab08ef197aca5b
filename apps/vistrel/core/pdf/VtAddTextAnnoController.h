// The floating panel of one note of the shown PDF page: the note's text,
// whether the panel is up, where it was, and its look (a yellow read-only
// text, or white and editable for the chosen note). The panel on screen
// follows this state through `panelChanged`; its edits come back through
// textDidChange and its double clicks through doubleClicked.
#pragma once

#include "apps/vistrel/core/pdf/VtPDFGeometry.h"

#include <functional>
#include <string>

inline constexpr const char* kVtAddTextAnnotationFinished = "AddTextAnnotationFinished";
inline constexpr const char* kVtAnnotationSettingDialogSelected = "AnnotationSettingDialogSelected";

class VtAddTextAnnoController {
 public:
  VtAddTextAnnoController(std::string text, int index);
  ~VtAddTextAnnoController();
  VtAddTextAnnoController(const VtAddTextAnnoController&) = delete;
  VtAddTextAnnoController& operator=(const VtAddTextAnnoController&) = delete;

  void showAnnoSettingPanel();
  // Keeps the text the panel shows, hides the panel and remembers its frame.
  void closeAnnoSettingPanel();
  // The same without keeping the text.
  void actuallyCloseAnnoSettingPanel();
  void setAnnoSettingPanelPosition(VtPDFPoint origin);
  const std::string& textContentValue() const { return contentsValues_; }
  void setTextContentValue(const std::string& text);
  int settingIndex() const { return settingIndex_; }
  void setSettingIndex(int index) { settingIndex_ = index; }
  bool isPanelShown() const { return isPanelShown_; }
  // YES: white, editable and selectable; NO: yellow, neither.
  void setTextViewBackgroundColor(bool editable);
  bool isEditable() const { return editable_; }
  // The panel's frame in screen points (zero until first known).
  const VtPDFRect& textPanelFrame() const { return textPanelFrame_; }
  void setTextPanelFrame(const VtPDFRect& frame) { textPanelFrame_ = frame; }

  // ---- from the panel on screen ----
  // Its text changed: kept, and "AddTextAnnotationFinished" posted.
  void textDidChange(const std::string& text);
  // A double click in the panel: "AnnotationSettingDialogSelected".
  void doubleClicked();
  // The text the panel shows now (the editor's, while it is being typed).
  std::function<std::string()> shownText;
  // Called whenever the state above changes.
  std::function<void()> panelChanged;

 private:
  void changed() {
    if (panelChanged) panelChanged();
  }
  std::string contentsValues_;
  int settingIndex_ = 0;
  bool isPanelShown_ = false;
  bool editable_ = false;
  VtPDFRect textPanelFrame_;
};
