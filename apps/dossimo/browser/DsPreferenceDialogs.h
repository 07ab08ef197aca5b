// The two dialogs over DsPreferenceSetting.plist, as toolkit-free models:
// the preferences window (the recognition language) and the PDF option
// dialog (save as one or several PDFs, page size, recognition and its
// language). Each reads the file when it opens and writes it only on OK;
// every key it does not edit is written back as read.
#pragma once

#include "apps/dossimo/core/DsUtility.h"
#include "platform/plist/Plist.h"

#include <functional>
#include <string>
#include <vector>

class DsPrefenceWindowController {
 public:
  // `languageDataFolder`: where the installed recognition languages are looked for.
  explicit DsPrefenceWindowController(std::string languageDataFolder = DsUtility::ocrDataFolder());

  // Reads the file and fills the language table.
  void showWindow();
  void buildOCRLanList();
  const std::vector<DsOCRLanguage>& ocrLanguageList() const { return ocrLanguageList_; }
  // The selected row; -1 when none (no language installed).
  int selectedRow = -1;
  void clickOK();
  void clickCancel() {}
  const suite::plist::Dict& preferenceDictionary() const { return preferencePlistDic_; }
  // Reads the file, shows the window through the presenter the program
  // installs and, when it answers OK, clickOK. Without one nothing is shown.
  void runModal();
  using Presenter = std::function<bool(DsPrefenceWindowController&)>;
  static Presenter setPresenter(Presenter presenter);

 private:
  std::string languageDataFolder_;
  suite::plist::Dict preferencePlistDic_;
  std::vector<DsOCRLanguage> ocrLanguageList_;
};

class DsSaveAsPDFController {
 public:
  explicit DsSaveAsPDFController(std::string languageDataFolder = DsUtility::ocrDataFolder());

  // From Save As the save-documents-as choice shows item 0, disabled, and OK keeps the stored value.
  void disablePDFSaveCountButton() { isDisableSaveCountButton_ = true; }
  void setUIStatus();
  void ocrOptionSelectedChanged(int entry);
  void ok();
  void cancel() {}
  // Sets the controls, shows the dialog through the presenter the program
  // installs and, when it answers OK, writes. Without one nothing is shown.
  void showPDFOptionDialog();
  using Presenter = std::function<bool(DsSaveAsPDFController&)>;
  static Presenter setPresenter(Presenter presenter);

  // The controls.
  int saveDocAs = 0, saveDocSize = 0, ocrOption = 0;
  bool saveDocAsEnabled = true;
  std::vector<DsOCRLanguage> languages;
  int languageEntry = -1;  // -1: no entry
  bool languageEnabled = false;

 private:
  std::string languageDataFolder_;
  bool isDisableSaveCountButton_ = false;
};
