/*
 * Backs two dialogs with one settings file, which both read on opening and write back when the
 * presenter answers true. The preferences window keeps the dictionary it read in showWindow and
 * clickOK writes that same copy, while the PDF dialog copies values into its public controls and
 * reads the file afresh in ok. Both store the chosen language under the same top-level key, so a
 * choice made in one shows up in the other. Each presenter lives in a function-local static that
 * setPresenter swaps.
 */
#include "apps/dossimo/browser/DsPreferenceDialogs.h"

#include "apps/dossimo/core/DsEnvironment.h"

#include <utility>

namespace plist = suite::plist;

namespace {

std::string settingsFile() { return DsEnvironment::defaultDsEnvironment().dsPreferenceSettingFile(); }

// A file that is missing, unreadable or not a dictionary at its root gives an empty dictionary, so
// callers fall back to their defaults.
plist::Dict readPreferenceSettings() {
  plist::Value root;
  if (plist::readFile(settingsFile(), root) == plist::Status::ok)
    if (const plist::Dict* d = root.get<plist::Dict>()) return *d;
  return {};
}

// Keeps a stored choice within 0 to 63, so a damaged file cannot hand a wild index to a control: 3
// stays 3, while -1, 64 and a missing dictionary all give 0.
int entry(const plist::Dict* d, std::string_view key) {
  const std::int64_t v = d ? d->integer(key, 0) : 0;
  return v >= 0 && v < 64 ? static_cast<int>(v) : 0;
}

// The row of the stored language: a negative value is the user's own
// language; one not installed is English's row, else the first; none when
// nothing is installed.
int languageRow(const plist::Dict& settings, const std::vector<DsOCRLanguage>& list, const std::string& folder) {
  if (list.empty()) return -1;
  const DsUtility util;
  int id = static_cast<int>(settings.integer("ocrLanguage", 0));
  if (id < 0) id = util.currentSystemLanguageID();
  return util.indexWithLanguageID(id, folder);
}

}  // namespace

namespace {
DsPrefenceWindowController::Presenter& preferencePresenter() {
  static DsPrefenceWindowController::Presenter p;
  return p;
}
}  // namespace

static DsSaveAsPDFController::Presenter& pdfOptionPresenter() {
  static DsSaveAsPDFController::Presenter p;
  return p;
}

// Hands back the previous presenter, so a caller can put it back later.
DsPrefenceWindowController::Presenter DsPrefenceWindowController::setPresenter(Presenter p) {
  return std::exchange(preferencePresenter(), std::move(p));
}

void DsPrefenceWindowController::runModal() {
  if (!preferencePresenter()) return;
  showWindow();
  if (preferencePresenter()(*this)) clickOK();
}

DsPrefenceWindowController::DsPrefenceWindowController(std::string languageDataFolder)
    : languageDataFolder_(std::move(languageDataFolder)) {}

void DsPrefenceWindowController::showWindow() {
  preferencePlistDic_ = readPreferenceSettings();
  buildOCRLanList();
}

void DsPrefenceWindowController::buildOCRLanList() {
  ocrLanguageList_ = DsUtility().ocrLanguageList(languageDataFolder_);
  selectedRow = languageRow(preferencePlistDic_, ocrLanguageList_, languageDataFolder_);
}

// Needs showWindow first, because the dictionary written here is the one read there.
void DsPrefenceWindowController::clickOK() {
  // With no row selected (nothing installed) the language stays as it was.
  if (selectedRow >= 0 && selectedRow < static_cast<int>(ocrLanguageList_.size()))
    preferencePlistDic_.set("ocrLanguage", ocrLanguageList_[static_cast<std::size_t>(selectedRow)].LanID);
  plist::writeFile(settingsFile(), plist::Value(preferencePlistDic_));
}

DsSaveAsPDFController::DsSaveAsPDFController(std::string languageDataFolder)
    : languageDataFolder_(std::move(languageDataFolder)) {}

// The order matters: the language list must be filled before its row is looked up, and ocrOption
// set before languageEnabled is derived from it.
void DsSaveAsPDFController::setUIStatus() {
  const plist::Dict settings = readPreferenceSettings();
  const plist::Dict* pdf = settings.dict("PDFOption");
  saveDocAs = isDisableSaveCountButton_ ? 0 : entry(pdf, "Multi_PDFMatrix");
  saveDocAsEnabled = !isDisableSaveCountButton_;
  saveDocSize = entry(pdf, "PDFSizeMatrix");
  ocrOption = entry(pdf, "OCRMatrix");
  languages = DsUtility().ocrLanguageList(languageDataFolder_);
  languageEntry = languageRow(settings, languages, languageDataFolder_);
  languageEnabled = ocrOption != 0 && !languages.empty();
}

// Leaves languageEntry alone, so switching recognition off and on again keeps the chosen language.
void DsSaveAsPDFController::ocrOptionSelectedChanged(int choice) {
  ocrOption = choice;
  languageEnabled = choice != 0 && !languages.empty();
}

DsSaveAsPDFController::Presenter DsSaveAsPDFController::setPresenter(Presenter p) {
  return std::exchange(pdfOptionPresenter(), std::move(p));
}

void DsSaveAsPDFController::showPDFOptionDialog() {
  if (!pdfOptionPresenter()) return;
  setUIStatus();
  if (pdfOptionPresenter()(*this)) ok();
}

void DsSaveAsPDFController::ok() {
  plist::Dict settings = readPreferenceSettings();
  // This points into settings, so it is used up before the new PDFOption entry replaces the old
  // one below.
  const plist::Dict* old = settings.dict("PDFOption");
  plist::Dict options;
  if (isDisableSaveCountButton_ && old && old->find("Multi_PDFMatrix"))
    options.set("Multi_PDFMatrix", *old->find("Multi_PDFMatrix"));
  else
    options.set("Multi_PDFMatrix", saveDocAs);
  options.set("PDFSizeMatrix", saveDocSize);
  options.set("OCRMatrix", ocrOption);
  settings.set("PDFOption", options);
  // The language is stored even while its control is disabled; with -1 the stored one stays.
  if (languageEntry >= 0 && languageEntry < static_cast<int>(languages.size()))
    settings.set("ocrLanguage", languages[static_cast<std::size_t>(languageEntry)].LanID);
  plist::writeFile(settingsFile(), plist::Value(settings));
}
