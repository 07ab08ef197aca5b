// The class-ID registry: each class that layout files can name is registered
// under a four-character class ID with a creator that builds it from the
// layout's description of one pane (SPaneSpec).
#pragma once

#include "platform/powerplant/PPTypes.h"
#include "platform/powerplant/LPane.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One object of a layout file.
struct SPaneSpec {
  ResIDT viewID = 0;            // the layout it comes from
  ClassIDT classID = 0;
  SPaneInfo info;
  PaneIDT superID = 0;          // the view that holds it (0: the window)
  MessageT message = msg_Nothing;
  std::int32_t value = 0, min = 0, max = 0;
  std::string text;             // title or contents, already localized
  std::vector<std::string> items;  // pop-up items, localized
  std::vector<ResIDT> graphics; // picture IDs
  int group = 0;                // radio group number
  std::int32_t limit = 0;       // longest text in bytes
  bool modal = false, closeBox = true;
};

class URegistrar {
 public:
  using Creator = std::function<std::unique_ptr<LPane>(const SPaneSpec&)>;

  static void RegisterClass(ClassIDT classID, Creator creator);
  static bool IsRegistered(ClassIDT classID);
  // The new object, null for an unknown class ID.
  static std::unique_ptr<LPane> CreateObject(const SPaneSpec& spec);
  // Forgets every class (tests).
  static void Reset();

  template <class T>
  static void Register(ClassIDT classID) {
    RegisterClass(classID, [](const SPaneSpec& s) -> std::unique_ptr<LPane> { return std::make_unique<T>(s); });
  }
};

// The library's own classes under their class IDs: 'wind' LWindow, 'dlgb'
// LDialogBox, 'view' LView, 'push' LPushButton, 'stdb' LStdButton, 'butn'
// LButton, 'bevl' LBevelButton, 'etxt' LEditText, 'edit' LEditField,
// 'cbox' LCheckBox, 'rdbt' LRadioButton, 'popb' LPopupButton, 'sbar'
// LScrollBar, 'slid' LSlider, 'stxt' LStaticText, 'capt' LCaption, 'pict'
// LPicture, 'tabg' LTabGroupView.
void RegisterStandardClasses();

namespace PPClassID {
inline constexpr ClassIDT window = PP_Code("wind");
inline constexpr ClassIDT dialogBox = PP_Code("dlgb");
inline constexpr ClassIDT view = PP_Code("view");
inline constexpr ClassIDT pushButton = PP_Code("push");
inline constexpr ClassIDT stdButton = PP_Code("stdb");
inline constexpr ClassIDT button = PP_Code("butn");
inline constexpr ClassIDT bevelButton = PP_Code("bevl");
inline constexpr ClassIDT editText = PP_Code("etxt");
inline constexpr ClassIDT editField = PP_Code("edit");
inline constexpr ClassIDT checkBox = PP_Code("cbox");
inline constexpr ClassIDT radioButton = PP_Code("rdbt");
inline constexpr ClassIDT popupButton = PP_Code("popb");
inline constexpr ClassIDT scrollBar = PP_Code("sbar");
inline constexpr ClassIDT slider = PP_Code("slid");
inline constexpr ClassIDT staticText = PP_Code("stxt");
inline constexpr ClassIDT caption = PP_Code("capt");
inline constexpr ClassIDT picture = PP_Code("pict");
inline constexpr ClassIDT tabGroupView = PP_Code("tabg");
}  // namespace PPClassID
