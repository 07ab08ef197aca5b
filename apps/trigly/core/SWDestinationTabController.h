// The destination tab without a toolkit: which view and option boxes a
// project shows, and the rules for the format, its options, the file-name
// prefix and number, the save folder, the mail program and page setup. It
// edits the working copy it is given; only page setup writes a file at once.
#pragma once

#include "apps/trigly/core/SWProject.h"

#include <functional>
#include <string>
#include <vector>

class SWDestinationTabController {
 public:
  static constexpr int kMaxNumber = 999;
  // The stepper jumps this far when it wraps around at an end.
  static constexpr int kStepperWrap = 998;
  // The JPEG quality slider runs 0 to 1; the stored value 0 to 10.
  static constexpr double kQualityScale = 10;
  static constexpr int kDefaultJPEGQuality = 8;

  enum class Box { none, jpegQuality, tiffCompression, pdf, textRecognition };

  // The view and controls as shown.
  struct Shown {
    std::string view;  // "AppDestinationView", "FolderDestinationView", "PrintDestinationView"
    Box box = Box::none;
    double jpegQuality = 0;
    bool languageEnabled = false;
    int languagePosition = 0;
    std::string prefixName, prefixNumber, savePath;
    std::vector<std::string> mailItems;  // the mail pop-up
    int mailSelected = -1;
    std::string appPath;
  };

  // The alert (empty or " " title, a message key, "OK_BUTTON").
  std::function<void(const std::string& title, const std::string& key)> alert;

  void switchView(SWProject& project);
  const Shown& shown() const { return shown_; }
  static std::string viewForType(int type);
  static Box boxForFormat(int format);

  void fileFormatChangedAction(int format);
  void jpegQualityChangedAction(double slider);
  void otherCompChangedAction(int index);
  void saveDocumentAsChangedAction(int index);
  void documentSizeChangedAction(int index);
  void OCROptionChangedAction(int index);
  void OCRLanguageChangedAction(int position);
  void openFolderCheckBoxAction(int on);
  // Typing: false when the prefix name was refused.
  bool prefixNameTyped(const std::string& text);
  void prefixNumberTyped(const std::string& text);
  void prefixNumberStepperAction(int stepperValue);
  // A folder chosen in the panel: false (with the alert) when it is missing
  // or cannot be written; the panel is then shown again by the caller.
  bool saveFolderChosen(const std::string& folder);
  // The application chosen in the panel: a desktop entry (absolute, named
  // ".desktop", a regular file) becomes the project's application; false
  // (nothing changes) for anything else, a script included.
  bool appChosen(const std::string& path);
  // The mail pop-up's item chosen (the desktop's mail program or "None").
  void mailSystemChangedAction(int item);
  // Page setup with the print plug-in; the settings written at once when confirmed.
  bool pageSettingAction();

  static std::string changeToDefaultLengthString(std::string s);
  static std::string setStringValue(const std::string& s);
  static std::string adjustPrefixNumber(int n);

 private:
  void updateSettingUI();
  void showBoxes();
  int languageID() const;
  void setNumber(int n);

  SWProject* project_ = nullptr;
  Shown shown_;
  int curNumberStepperValue_ = 0;
};
