// The application object: start-up, the control file, the events, the end.
#include "apps/importer/import/CAppearanceApp.h"

#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxZel.h"
#include "platform/events/Log.h"
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/URegistrar.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/valentina/Valentina.h"

#include <cmath>
#include <limits>

namespace importer {

namespace ev = suite::events;
namespace files = suite::files;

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
      const std::string control = ControlFilePath();
      const std::optional<std::int16_t> type = ReadControlType(control);
      if (type && *type > 0) {
        ImportDBByType(*type);
        files::removeAll(control);
      } else {
        ImportDataBaseManager();
      }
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
  if (g_DBManager->ImportUBDatabaseRecord()) UModalAlerts::CautionAlert(kAlertConversionDone);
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
