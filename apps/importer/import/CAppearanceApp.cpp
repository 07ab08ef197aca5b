// The application object: start-up, the control file, the events, the end.
#include "apps/importer/import/CAppearanceApp.h"

#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/DumpPlaces.h"
#include "apps/importer/core/ImportReport.h"
#include "apps/importer/import/ExportToLibrary.h"
#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxZel.h"
#include "platform/events/Log.h"
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/URegistrar.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/ui/Alert.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"
#include "platform/valentina/Valentina.h"

#include <cmath>
#include <limits>

namespace importer {

namespace ev = suite::events;
namespace files = suite::files;

namespace {
// The alert that lists what an import left out, and how many it names
// before it points to the report file for the rest.
constexpr const char* kAlertLeftOutKey = "Alert5009";
constexpr std::size_t kLeftOutItemsShown = 12;
constexpr const char* kWriteReportAction = "write the import report";
}  // namespace

CAppearanceApp::CAppearanceApp(bool helper) : helper_(helper) {
  RegisterClasses();
  qxZelInit(nullptr);
}

CAppearanceApp::~CAppearanceApp() {
  qxZelTerm();
  endWork();
  delete g_DBManager;
  g_DBManager = nullptr;
  fbl::ValentinaShutDown();
}

void CAppearanceApp::RegisterClasses() {
  // The dialogs are built from layout tables whose classes the class
  // library registers itself; nothing of the program's own is needed.
}

std::string CAppearanceApp::ControlFilePath() { return files::joinPath(files::preferencesFolder(), kControlFileName); }

std::optional<std::int16_t> CAppearanceApp::ReadControlType(const std::string& path) {
  if (!files::exists(path)) return std::nullopt;
  suite::plist::Value root;
  if (suite::plist::readFile(path, root) != suite::plist::Status::ok) return 0;
  const suite::plist::Dict* dict = root.get<suite::plist::Dict>();
  if (!dict) return 0;
  const suite::plist::Value* value = dict->find(kControlTypeKey);
  if (!value) return 0;
  // A number, as a 16-bit integer; anything else (texts, Booleans, numbers
  // a 16-bit integer cannot hold) leaves the choice to the detection.
  double number = 0;
  if (const std::int64_t* i = value->get<std::int64_t>())
    number = static_cast<double>(*i);
  else if (const double* d = value->get<double>())
    number = std::trunc(*d);
  else
    return 0;
  if (!std::isfinite(number) || number < std::numeric_limits<std::int16_t>::min() ||
      number > std::numeric_limits<std::int16_t>::max())
    return 0;
  return static_cast<std::int16_t>(number);
}

void CAppearanceApp::StartUp() {
  if (helper_) return;  // the helper waits for its request
  ev::logLine("StartUp");
  try {
    bool mainProgramRuns = false;
    for (OSType signature : {kDs7Signature, kDs8Signature, kDs9Signature})
      if (GetAppInProcess(signature)) {
        mainProgramRuns = true;
        break;
      }
    if (mainProgramRuns) {
      UModalAlerts::CautionAlert(kAlertMainProgramRunning);
    } else {
      CurrentImportReport().clear();
      SweepInterruptedWork();
      const std::string control = ControlFilePath();
      const std::optional<std::int16_t> type = ReadControlType(control);
      if (type && *type > 0) {
        ImportDBByType(*type);
        files::removeAll(control);
      } else {
        ImportDataBaseManager();
      }
      TellWhatWasLeftOut(files::parentPath(LibraryDataBasePath()));
    }
  } catch (const std::exception& e) {
    // Whatever went wrong, the program ends; nothing of the user's was moved.
    ev::logLine(std::string("ImportDsOldData: ") + e.what());
  }
  endWork();
  TerminateApp();
}

void CAppearanceApp::TerminateApp() {
  if (!terminated_) {
    terminated_ = true;
    fbl::ValentinaShutDown();
    qxZelTerm();
  }
  DoQuit();
}

OSErr CAppearanceApp::HandleAppleEvent(const ev::AppleEvent& event, ev::AppleEvent& /*reply*/, long number) {
  switch (number) {
    case ae_OpenApp:
      StartUp();
      return noErr;
    case ae_Quit:
      DoQuit();
      return noErr;
    case ae_ReopenApp:
    case ae_Preferences:
      return noErr;  // no windows, no settings
    case ae_RefusedA:
    case ae_RefusedB:
    case ae_RefusedC:
      return ev::errAEEventNotHandled;
    case ae_Accepted:
      return noErr;
    case ae_ImportPPCDB:
    case ae_ImportUBDB: {
      // One request a run: whatever it holds, the program ends after it.
      const ev::Descriptor* direct = event.directObject();
      const bool whole = direct && direct->bytes().size() >= kSpecRecordSize;
      // The requests are served by the helpers only: the importer's own
      // version 8 folder is the user's.
      PackedSpec spec;
      if (whole && number == ae_ImportPPCDB && helper_ && UnpackFSSpec(direct->bytes(), true, spec))
        DoImportPPCDB(spec);
      if (whole && number == ae_ImportUBDB && helper_ && UnpackFSSpec(direct->bytes(), false, spec))
        DoImportDs7UBDB(spec);
      TerminateApp();
      return whole ? OSErr(noErr) : OSErr(ev::errAEDescNotFound);
    }
    default:
      return ev::errAEEventNotHandled;
  }
}

void CAppearanceApp::DoImportDs7UBDB(const PackedSpec& request) {
  // The old databases' folders are known by their ids once looked at.
  GetDs7UBDataBaseFile();
  GetDs7PpcDataBaseFile();
  // So are the folders of the work folder the importer gave: it sends a
  // library left in the middle of a transaction as its copy there.
  if (answersToImporter_)
    if (const FSSpec work = GetDs8PrefenceSpec(); !IsEmptySpec(work))
      ForEachFolderUnder(work.path, [](const std::string& folder) { files::catalog::remember(folder); });
  FSSpec file{};
  if (request.name.find('/') != std::string::npos ||
      FSMakeFSSpec(request.vRefNum, request.parID, request.name.c_str(), &file) != noErr ||
      !OldDatabaseIsComplete(file)) {
    UModalAlerts::CautionAlert(kAlertNoVersion7Database);
    return;
  }
  const FSSpec folder = GetDataBaseTempFolder();
  long id = 0;
  if (IsEmptySpec(folder) || !GetFolderID(folder, id)) {
    UModalAlerts::CautionAlert(kAlertNoConvertedFolder);
    return;
  }
  const FSSpec converted = OldDatabaseSpec(folder, kConvertedDatabaseName);
  const bool existed = OldDatabaseIsComplete(converted);
  delete g_DBManager;
  g_DBManager = std::make_unique<DsDBManager>(file, converted, DsDBManager::HelperForm{}).release();
  if (!g_DBManager->IsOpen() || !g_DBManager->UsesDs7()) {
    UModalAlerts::CautionAlert(kAlertNoVersion7Database);
    return;
  }
  if (!existed) g_DBManager->BuildDataBase();
  if (g_DBManager->ImportUBDatabaseRecord()) EndConversion();
}

void CAppearanceApp::EndConversion() {
  const ImportReport& report = CurrentImportReport();
  const FSSpec work = GetDs8PrefenceSpec();
  if (answersToImporter_ && !IsEmptySpec(work)) {
    files::writeFileAtomically(files::joinPath(work.path, kImportReportName), report.text());
    return;
  }
  if (report.whole()) {
    UModalAlerts::CautionAlert(kAlertConversionDone);
    return;
  }
  TellWhatWasLeftOut(IsEmptySpec(work) ? std::string() : std::string(work.path));
}

void CAppearanceApp::TakeHelperReport() {
  std::string text;
  if (workFolder_.empty() || files::readFile(files::joinPath(workFolder_, kImportReportName), text) != noErr) return;
  helperConverted_ = true;
  CurrentImportReport().addLeftOut(ImportReport::fromText(text));
}

void CAppearanceApp::TellWhatWasLeftOut(const std::string& reportFolder) {
  const ImportReport& report = CurrentImportReport();
  if (report.whole()) {
    if (helperConverted_) UModalAlerts::CautionAlert(kAlertConversionDone);
    return;
  }
  // The whole list in the report file, and one alert naming the first.
  const std::string reportPath = reportFolder.empty() ? std::string() : files::joinPath(reportFolder, kImportReportName);
  OSErr err = reportPath.empty() ? OSErr(dirNFErr) : files::makeFolders(reportFolder, 0755);
  if (err == noErr) err = files::writeFileAtomically(reportPath, report.text());
  if (err != noErr && !reportPath.empty()) suite::ui::alertFailureOSErr(kWriteReportAction, reportPath, err);
  const std::vector<LeftOutItem>& items = report.leftOutItems();
  auto text = [](const char* key, const std::string& value) {
    std::string t = suite::ui::localizedString(key);
    if (const auto at = t.find("%1"); at != std::string::npos) t.replace(at, 2, value);
    return t;
  };
  // One item is "1 item", not "1 items".
  std::string message = text(items.size() == 1 ? "ImportLeftOutOne" : "ImportLeftOut", std::to_string(items.size()));
  for (std::size_t i = 0; i < items.size() && i < kLeftOutItemsShown; ++i)
    message += "\n\u2022 " + items[i].item + ": " + items[i].reason;
  if (items.size() > kLeftOutItemsShown) message += "\n" + text("ImportLeftOutMore", std::to_string(items.size() - kLeftOutItemsShown));
  if (err == noErr) message += "\n" + text("ImportLeftOutReport", reportPath);
  suite::ui::runAlertPanel(kAlertLeftOutKey, message, "OKButton");
}

void CAppearanceApp::endWork() {
  if (workFolder_.empty()) return;
  // The manager may hold the helper's result open: it goes first.
  delete g_DBManager;
  g_DBManager = nullptr;
  SetDs8PreferencesFolder({});
  files::removeAll(workFolder_);
  workFolder_.clear();
  helperSent_ = false;
}

}  // namespace importer
