#include "apps/dossimo/browser/DsPalleteSettingWindowController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/files/Files.h"
#include "platform/ui/Panels.h"

#include <utility>

namespace plist = suite::plist;

namespace {

plist::Dict readDict(const std::string& path) {
  plist::Value root;
  if (plist::readFile(path, root) == plist::Status::ok)
    if (const plist::Dict* d = root.get<plist::Dict>()) return *d;
  return {};
}

int entryOf(const plist::Dict* d, std::string_view key) {
  const std::int64_t v = d ? d->integer(key, 0) : 0;
  return v >= 0 && v < 64 ? static_cast<int>(v) : 0;
}

}  // namespace

DsPalleteSettingWindowController::DsPalleteSettingWindowController(const plist::Dict& settings,
                                                                   std::string languageDataFolder)
    : palleteSettings_(settings), languageDataFolder_(std::move(languageDataFolder)) {
  initWindowUI();
}

void DsPalleteSettingWindowController::initWindowUI() {
  folderPathField = palleteSettings_.string("folderPath");
  sendTypeRow = palleteSettings_.integer("sendType", 0) == 1 ? 1 : 0;
  const DsUtility util;
  mailKindMenu = {kMail};
  if (util.isApplicationInstalled(kEntourageIdentifier)) {
    const std::string name = util.displayNameByBundleIndentifier(kEntourageIdentifier);
    if (!name.empty()) mailKindMenu.push_back(name);
  }
  // A stored program that is no longer installed shows (and is then stored) as Mail.
  mailEntry = palleteSettings_.string("mailName") == kEntourage && mailKindMenu.size() > 1 ? 1 : 0;
  browseEnabled = sendTypeRow == 0;
  pdfCheckBox = palleteSettings_.integer("convertPDF", 0) == 1;

  // The application's PDF options, not the palette file's copy.
  const plist::Dict prefs = readDict(DsEnvironment::defaultDsEnvironment().dsPreferenceSettingFile());
  const plist::Dict* pdf = prefs.dict("PDFOption");
  documentTypeEntry = entryOf(pdf, "Multi_PDFMatrix");
  documentSizeEntry = entryOf(pdf, "PDFSizeMatrix");
  ocrOptionEntry = entryOf(pdf, "OCRMatrix");
  ocrLanguages = util.ocrLanguageList(languageDataFolder_);
  if (ocrLanguages.empty()) {
    languageEntry = -1;  // nothing to choose: OK keeps the stored language
  } else {
    int id = static_cast<int>(prefs.integer("ocrLanguage", 0));
    if (id < 0) id = util.currentSystemLanguageID();
    languageEntry = util.indexWithLanguageID(id, languageDataFolder_);
  }
  updatePDFPopUps();
}

void DsPalleteSettingWindowController::updatePDFPopUps() {
  pdfPopUpsEnabled = pdfCheckBox;
  languageEnabled = pdfCheckBox && ocrOptionEntry != 0 && !ocrLanguages.empty();
}

void DsPalleteSettingWindowController::actionToMatrix(int row) {
  sendTypeRow = row == 1 ? 1 : 0;
  browseEnabled = sendTypeRow != 1;  // the folder field and its value stay
}

void DsPalleteSettingWindowController::actionToPDFButton(bool on) {
  pdfCheckBox = on;
  updatePDFPopUps();
}

void DsPalleteSettingWindowController::selectOCROption(int entry) {
  ocrOptionEntry = entry;
  updatePDFPopUps();
}

void DsPalleteSettingWindowController::selectTargetFolder() {
  suite::ui::PanelRequest request;
  request.kind = suite::ui::PanelRequest::Kind::chooseFolder;
  const suite::ui::PanelResult result = suite::ui::runPanel(request);
  if (result.ok && !result.paths.empty()) folderPathField = result.paths.front();
}

void DsPalleteSettingWindowController::okPalleteSetting() {
  // Library paths are plain absolute paths here: the field is stored in its canonical form.
  if (!folderPathField.empty()) palleteSettings_.set("folderPath", suite::files::normalizePath(folderPathField));
  palleteSettings_.set("sendType", sendTypeRow);
  if (mailEntry == 0)
    palleteSettings_.set("mailName", kMail);
  else if (mailEntry == 1)
    palleteSettings_.set("mailName", kEntourage);
  palleteSettings_.set("convertPDF", pdfCheckBox ? 1 : 0);
  plist::Dict options;
  options.set("Multi_PDFMatrix", documentTypeEntry);
  options.set("PDFSizeMatrix", documentSizeEntry);
  options.set("OCRMatrix", ocrOptionEntry);

  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  plist::Dict prefs = readDict(env.dsPreferenceSettingFile());
  prefs.set("PDFOption", options);
  if (languageEntry >= 0 && languageEntry < static_cast<int>(ocrLanguages.size()))
    prefs.set("ocrLanguage", ocrLanguages[static_cast<std::size_t>(languageEntry)].LanID);
  plist::writeFile(env.dsPreferenceSettingFile(), plist::Value(prefs));
  palleteSettings_.set("PDFOption", options);
  plist::writeFile(env.dsPalletSettingFile(), plist::Value(palleteSettings_));
}

namespace {
DsPalleteSettingWindowController::Presenter& settingPresenter() {
  static DsPalleteSettingWindowController::Presenter p;
  return p;
}
}  // namespace

DsPalleteSettingWindowController::Presenter DsPalleteSettingWindowController::setPresenter(Presenter p) {
  return std::exchange(settingPresenter(), std::move(p));
}

bool DsPalleteSettingWindowController::runModal() {
  if (!settingPresenter()) return false;
  if (!settingPresenter()(*this)) return false;
  okPalleteSetting();
  return true;
}
