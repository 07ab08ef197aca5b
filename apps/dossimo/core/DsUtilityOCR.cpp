// Requests to the OCR helper and the list of recognition languages.
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "apps/dossimo/core/DsUtility.h"
#include "libs/ocrlanguages/OcrLanguages.h"
#include "platform/bundle/Bundle.h"
#include "platform/events/Send.h"
#include "platform/process/OnDemand.h"
#include "platform/files/Files.h"
#include "platform/ui/Localizable.h"


namespace ev = suite::events;
namespace plist = suite::plist;

namespace {

constexpr int kEnglish = suite::ocrlanguages::kEnglish;

// A missing dictionary and a missing key both read as 0.
std::int32_t asInt32(const plist::Dict* dict, std::string_view key) {
  return dict ? static_cast<std::int32_t>(dict->integer(key, 0)) : 0;
}

void send(const ev::AppleEvent& event) {
  // The helper is started when it does not run; the send never waits for it,
  // and a start or send that fails is logged.
  suite::process::sendStartingProgram(event, "ocrrunner");
}

}  // namespace

// ---- requests ----

DsOCROptions DsOCRRequest::optionsFromPreferences(const plist::Dict& prefs) {
  // The language sits at the top level of the preferences, the other three values inside
  // "PDFOption". Without that inner dictionary they are all 0. A stored language of -1 is turned
  // into the system's language here, so the builders receive an actual ID.
  DsOCROptions o;
  o.ocrLanguage = DsUtility().resolvedLanguageID(asInt32(&prefs, "ocrLanguage"));
  const plist::Dict* pdf = prefs.dict("PDFOption");
  o.multiPDF = asInt32(pdf, "Multi_PDFMatrix");
  o.pdfSize = asInt32(pdf, "PDFSizeMatrix");
  o.ocrMode = asInt32(pdf, "OCRMatrix");
  return o;
}

// The file is read on each call and nothing is cached, so a changed preference applies from the
// next request on. A root that isn't a dictionary gives the same defaults as a missing file.
DsOCROptions DsOCRRequest::currentOptions() {
  plist::Value root;
  if (plist::readFile(DsEnvironment::defaultDsEnvironment().dsPreferenceSettingFile(), root) == plist::Status::ok)
    if (const plist::Dict* d = root.get<plist::Dict>()) return optionsFromPreferences(*d);
  // No file: every value reads 0 (language 0 included).
  return DsOCROptions{};
}

std::int32_t DsOCRRequest::pdfTextMode(std::int32_t ocrMode) {
  // The helper's modes: 0 the image alone, 1 the text typeset without the
  // image, 2 the image with its text under it. The one choice offered,
  // "Searchable PDF", keeps the scan.
  constexpr std::int32_t kImageOnly = 0;
  constexpr std::int32_t kTextUnderImage = 2;
  // Any value but 0 selects the text layer: both 1 and 3 give 2. The typeset-only mode 1 is never
  // sent.
  return ocrMode != 0 ? kTextUnderImage : kImageOnly;
}

// The items carry no names, so their order is the contract with the helper: seven items, with the
// paths as one nested list at the end. `options.ocrMode` is the raw preference and is translated
// by `pdfTextMode` only here and in `buildScan`.
ev::AppleEvent DsOCRRequest::build(OSType code, const DsOCROptions& options, const std::vector<std::string>& paths,
                                   const std::string& savePath, bool getSavedArray) {
  ev::Descriptor list = ev::Descriptor::list();
  list.append(ev::Descriptor::int32(options.ocrLanguage))
      .append(ev::Descriptor::int32(options.multiPDF))
      .append(ev::Descriptor::int32(options.pdfSize))
      .append(ev::Descriptor::int32(pdfTextMode(options.ocrMode)))
      .append(ev::Descriptor::text(savePath))
      .append(ev::Descriptor::boolean(getSavedArray))
      .append(ev::textList(paths));
  return ev::AppleEvent::make(code, kHelperSignature, std::move(list));
}

// Eleven items in an order of their own: the pages come first, and the text mode stands before the
// language. Code that reads or changes the layout of `build` can't be reused for this one.
ev::AppleEvent DsOCRRequest::buildScan(const ScanJob& job, const DsOCROptions& options) {
  ev::Descriptor list = ev::Descriptor::list();
  list.append(ev::textList(job.pages))
      .append(ev::Descriptor::text(job.destination))
      .append(ev::Descriptor::text(job.prefixName))
      .append(ev::Descriptor::text(job.prefixNumber))
      .append(ev::Descriptor::boolean(job.deskew))
      .append(ev::Descriptor::int32(job.savedType))
      .append(ev::Descriptor::int32(job.resolution))
      .append(ev::Descriptor::int32(pdfTextMode(options.ocrMode)))
      .append(ev::Descriptor::int32(options.ocrLanguage))
      .append(ev::Descriptor::int32(options.multiPDF))
      .append(ev::Descriptor::int32(options.pdfSize));
  return ev::AppleEvent::make(ev::fourCC("OCRP"), kHelperSignature, std::move(list));
}

// A shorter list without PDF options. `languageID` goes out as given, so the caller resolves -1
// beforehand, as `sendToOCRAndOpen` does.
ev::AppleEvent DsOCRRequest::buildOpen(const std::vector<std::string>& paths, const std::string& resultPath,
                                       const std::string& appPath, std::int32_t languageID) {
  ev::Descriptor list = ev::Descriptor::list();
  list.append(ev::textList(paths))
      .append(ev::Descriptor::text(resultPath))
      .append(ev::Descriptor::text(appPath))
      .append(ev::Descriptor::int32(languageID));
  return ev::AppleEvent::make(ev::fourCC("DsOP"), kHelperSignature, std::move(list));
}

// Save and merge requests share the layout of `build` and differ in the event code, "OPDF" or
// "MERG". Nothing is returned, so a caller can't learn here whether the helper received the
// request.
void DsUtility::sendToOCRForSaveAsPDF(const std::vector<std::string>& paths, std::string_view savedPath,
                                      bool getSavedArray) const {
  send(DsOCRRequest::build(ev::fourCC("OPDF"), DsOCRRequest::currentOptions(), paths, std::string(savedPath),
                           getSavedArray));
}

void DsUtility::sendToOCRForMergeToPDF(const std::vector<std::string>& paths, std::string_view savedFolder,
                                       bool getSavedArray) const {
  send(DsOCRRequest::build(ev::fourCC("MERG"), DsOCRRequest::currentOptions(), paths, std::string(savedFolder),
                           getSavedArray));
}

// The language comes from the caller and not from the preferences, which aren't read at all on
// this path.
void DsUtility::sendToOCRAndOpen(const std::vector<std::string>& paths, std::string_view ocrResultPath,
                                 std::string_view openApp, int lanID) const {
  send(DsOCRRequest::buildOpen(paths, std::string(ocrResultPath), std::string(openApp), resolvedLanguageID(lanID)));
}

// ---- languages ----

std::string DsUtility::ocrDataFolder() { return suite::ocrlanguages::dataFolder(); }

std::vector<DsOCRLanguage> DsUtility::ocrLanguageList() const { return ocrLanguageList(ocrDataFolder()); }

// The position in this list is the index that `indexWithLanguageID` and `LanguageIDWithIndex`
// translate. It depends on which languages are installed in `dataFolder`, so the ID is what stays
// meaningful when languages are added or removed.
std::vector<DsOCRLanguage> DsUtility::ocrLanguageList(std::string_view dataFolder) const {
  std::vector<DsOCRLanguage> list;
  // An untranslated name shows as the key, which is the English name.
  for (const auto* row : suite::ocrlanguages::installedLanguages(dataFolder))
    list.push_back({suite::ui::localizedString(row->name), row->id});
  return list;
}

int DsUtility::indexWithLanguageID(int languageID) const { return indexWithLanguageID(languageID, ocrDataFolder()); }

// Falls back in steps: the language itself, then English, then the first entry. With IDs {5,
// kEnglish, 9}, asking for 9 gives 2 and asking for an ID not in the list gives 1. If English were
// missing too, the answer would be 0. Only an empty list gives -1.
int DsUtility::indexWithLanguageID(int languageID, std::string_view dataFolder) const {
  const auto list = ocrLanguageList(dataFolder);
  if (list.empty()) return -1;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].LanID == languageID) return static_cast<int>(i);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].LanID == kEnglish) return static_cast<int>(i);
  return 0;
}

int DsUtility::LanguageIDWithIndex(int index) const { return LanguageIDWithIndex(index, ocrDataFolder()); }

// The reverse lookup. An index outside the list gives English, which includes the -1 that
// `indexWithLanguageID` returns for an empty list. With three languages, index 2 is the last valid
// one and 3 already gives `kEnglish`.
int DsUtility::LanguageIDWithIndex(int index, std::string_view dataFolder) const {
  const auto list = ocrLanguageList(dataFolder);
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return kEnglish;
  return list[static_cast<std::size_t>(index)].LanID;
}

int DsUtility::currentSystemLanguageID() const { return suite::ocrlanguages::currentSystemLanguageID(); }

// -1 stands for "the system's language". Every other value passes through without a check that the
// language is installed.
int DsUtility::resolvedLanguageID(int languageID) const {
  return languageID == -1 ? currentSystemLanguageID() : languageID;
}
