// The palette settings dialog as a toolkit-free model: where the palette
// sends (a folder or mail), whether it converts to PDF, and the PDF options
// and recognition language, which are the application's own (they live in
// DsPreferenceSetting.plist, where the recognition requests read them).
// Nothing is written before OK; Cancel leaves both files untouched.
#pragma once

#include "apps/dossimo/core/DsUtility.h"
#include "platform/plist/Plist.h"

#include <functional>
#include <string>
#include <vector>

class DsPalleteSettingWindowController {
 public:
  static constexpr const char* kMail = "Mail";
  static constexpr const char* kEntourage = "Entourage";
  // The other mail program's identifier; on this desktop there is one mail hand-off.
  static constexpr const char* kEntourageIdentifier = "com.microsoft.Entourage";

  // `languageDataFolder`: where the offered recognition languages are looked for.
  explicit DsPalleteSettingWindowController(const suite::plist::Dict& settings,
                                            std::string languageDataFolder = DsUtility::ocrDataFolder());

  // The controls.
  std::string folderPathField;
  int sendTypeRow = 0;
  std::vector<std::string> mailKindMenu;  // entry 0 "Mail"; entry 1 the other program when installed
  int mailEntry = 0;
  bool browseEnabled = true;
  bool pdfCheckBox = false;
  int documentTypeEntry = 0, documentSizeEntry = 0, ocrOptionEntry = 0;
  std::vector<DsOCRLanguage> ocrLanguages;  // the language pop-up's entries
  int languageEntry = -1;                   // -1: no entry (no language offered)
  bool pdfPopUpsEnabled = false, languageEnabled = false;

  void initWindowUI();
  void actionToMatrix(int row);
  void actionToPDFButton(bool on);
  void selectOCROption(int entry);
  // The folder panel; OK puts the chosen folder into the field.
  void selectTargetFolder();
  // Writes DsPreferenceSetting.plist ("PDFOption", "ocrLanguage") and DsPalletSetting.plist.
  void okPalleteSetting();
  void cancelPalleteSetting() {}
  // Shows the dialog through the presenter the program installs (OK true,
  // after okPalleteSetting); without one nothing is shown and it answers false.
  bool runModal();
  using Presenter = std::function<bool(DsPalleteSettingWindowController&)>;
  static Presenter setPresenter(Presenter presenter);
  const suite::plist::Dict& palleteSettings() const { return palleteSettings_; }

 private:
  void updatePDFPopUps();

  suite::plist::Dict palleteSettings_;
  std::string languageDataFolder_;
};
