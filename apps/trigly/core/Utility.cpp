// The settings tree, the first run and the path repair of every start.
#include "apps/trigly/core/Utility.h"

#include "apps/trigly/core/ScanRace.h"
#include "apps/trigly/core/SettingsWriter.h"
#include "libs/ocrlanguages/OcrLanguages.h"
#include "platform/bundle/Bundle.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <filesystem>

namespace files = suite::files;
namespace plist = suite::plist;

namespace {

constexpr const char* kProgram = "Trigly";
constexpr const char* kScanCapName = "ScanCap.plist";
constexpr const char* kProjectsName = "Projects";
constexpr const char* kDocumentsSubfolder = "My Dossimo";

// Creates one folder when nothing stands at the path (its parent exists).
void createWhenMissing(const std::string& path) {
  if (!files::exists(path)) files::makeFolders(path);
}

std::optional<plist::Dict> readDict(const std::string& path) {
  plist::Value root;
  if (plist::readFile(path, root) != plist::Status::ok) return std::nullopt;
  const plist::Dict* d = root.get<plist::Dict>();
  if (!d) return std::nullopt;
  return *d;
}

bool writeDict(const std::string& path, const plist::Dict& d) { return plist::writeFile(path, plist::Value(d)) == noErr; }

// A stored path as tested and written back: "~" expanded; a relative path or
// another user's "~name" is no path of ours and reads as missing.
std::string existingPath(const std::string& stored) {
  const std::string expanded = ScanRace::expandedFolder(stored);
  return !expanded.empty() && files::exists(expanded) ? expanded : std::string();
}

}  // namespace

Utility& Utility::defaultUtility() {
  static Utility utility;
  return utility;
}

Utility::Utility() {
  hooks_.defaultApplication = [](const std::string& type) { return suite::launch::defaultApplicationForType(type); };
  hooks_.ocrDataFolder = suite::ocrlanguages::dataFolder();
}

// ---- folders ----

std::string Utility::folderPathForKey(std::string_view key) const {
  const std::string value = suite::ui::localizedString(key, kProgram);
  if (value == "~") return files::homeFolder();
  if (value.rfind("~/", 0) == 0) return files::joinPath(files::homeFolder(), value.substr(2));
  if (!value.empty() && value.front() == '/') return value;
  return files::joinPath(files::preferencesFolder(), value);
}

std::string Utility::dossimoPreferences() const { return folderPathForKey("DossimoPreferences"); }
std::string Utility::dsFolderPath() const { return folderPathForKey("DsFolderPath"); }
std::string Utility::triglyFolderPath() const { return folderPathForKey("TriglyFolderPath"); }
std::string Utility::editionFolder() const {
  return files::joinPath(triglyFolderPath(), suite::ui::localizedString("CorvaneProfessional", kProgram));
}
std::string Utility::projectsFolder() const { return files::joinPath(editionFolder(), kProjectsName); }
std::string Utility::scanCapFile() const { return files::joinPath(editionFolder(), kScanCapName); }
std::string Utility::tempScanFolderPath() const { return folderPathForKey("TempScanFolderPath"); }
std::string Utility::defaultSaveFolder() { return files::joinPath(files::documentsFolder(), kDocumentsSubfolder); }
std::string Utility::defaultsFolder() const {
  return files::joinPath(suite::bundle::resourcesFolder(kProgram), suite::ui::localizedString("CurrentLanguage", kProgram));
}

std::vector<std::string> Utility::projectFolders(const std::string& projectsFolder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(projectsFolder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    if (!e.is_directory(ec)) continue;
    out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ---- first run and repair ----

void Utility::checkScanSettingPlistFile() {
  // The files are checked as the program last stored them.
  SettingsWriter::shared().settle();
  const std::string prefs = files::preferencesFolder();
  createWhenMissing(prefs);
  for (const std::string& folder : {dossimoPreferences(), dsFolderPath(), triglyFolderPath(), editionFolder()})
    createWhenMissing(folder);

  const std::string defaults = defaultsFolder();
  if (!files::exists(scanCapFile()) &&
      files::copyNoReplace(files::joinPath(defaults, kScanCapName), scanCapFile()) != noErr)
    suite::events::logLine("Scan Capability plist file doesn't exist!");

  createWhenMissing(tempScanFolderPath());

  const std::string projects = projectsFolder();
  if (!files::exists(projects)) {
    if (files::copyNoReplace(files::joinPath(defaults, kProjectsName), projects) == noErr)
      AdjustSettingForfirstRun(projects);
    else
      suite::events::logLine("Source setting plist file doesn't exist!");
  }

  createWhenMissing(defaultSaveFolder());
  resfreshDefaultSetting();
}

void Utility::AdjustSettingForfirstRun(const std::string& projectsFolder) {
  const int language = currentSystemLanguageID();
  for (const std::string& project : projectFolders(projectsFolder)) {
    const std::string actionFile = files::joinPath(project, "ActionSetting.plist");
    if (auto action = readDict(actionFile); action && action->integer("TypeID", -1) == kEmailAction) {
      // The desktop's mail program stands for both mail programs; without
      // one the project says so.
      const std::string mail = currentSystemDefaultMail();
      action->set("AppPath", mail.empty() ? std::string(kNoApplication) : mail);
      writeDict(actionFile, *action);
    }
    const std::string ocrFile = files::joinPath(project, "OCRSetting.plist");
    if (auto ocr = readDict(ocrFile)) {
      ocr->set("OCRLanguage", language);
      writeDict(ocrFile, *ocr);
    } else {
      suite::events::logLine("Trigly: no OCRSetting.plist in " + project);
    }
  }
}

void Utility::resfreshDefaultSetting() {
  for (const std::string& project : projectFolders(projectsFolder())) repairProject(project);
}

void Utility::repairProject(const std::string& project) {
  const std::string actionFile = files::joinPath(project, "ActionSetting.plist");
  const std::string scanFile = files::joinPath(project, "ScanSetting.plist");
  auto action = readDict(actionFile);
  auto scan = readDict(scanFile);
  if (!action || !scan) {
    suite::events::logLine("Trigly: project without its settings skipped: " + project);
    return;
  }
  const plist::Dict scanBefore = *scan, actionBefore = *action;
  const std::int64_t type = action->integer("TypeID", -1);
  const std::string documents = files::documentsFolder();
  // Each tested value goes back expanded, or replaced when nothing is there.
  const auto repair = [](plist::Dict& d, const char* key, const std::string& fallback) {
    const std::string found = existingPath(d.string(key));
    d.set(key, found.empty() ? fallback : found);
  };
  switch (type) {
    case kFolderAction:
      repair(*scan, "SavePath", documents);
      repair(*action, "FolderPath", documents);
      break;
    case kAppAction:
    case kEmailAction: {
      repair(*scan, "SavePath", defaultSaveFolder());
      const std::string program = type == kAppAction ? defaultImageApplication() : currentSystemDefaultMail();
      repair(*action, "AppPath", program.empty() ? std::string(kNoApplication) : program);
      break;
    }
    case kPrinterAction:
      repair(*scan, "SavePath", documents);
      break;
    default:
      return;
  }
  // A file is written only when a value changed, so a start that repairs
  // nothing leaves the files as they are.
  if (!(*scan == scanBefore)) writeDict(scanFile, *scan);
  if (!(*action == actionBefore)) writeDict(actionFile, *action);
}

// ---- programs ----

std::string Utility::currentSystemDefaultMail() const {
  const auto app = hooks_.defaultApplication ? hooks_.defaultApplication(kMailType) : std::nullopt;
  return app && files::exists(*app) ? *app : std::string();
}

std::string Utility::defaultImageApplication() const {
  const auto app = hooks_.defaultApplication ? hooks_.defaultApplication(kImageViewerType) : std::nullopt;
  return app && files::exists(*app) ? *app : std::string();
}

// ---- small services ----

std::string Utility::getTempFolder() const {
  const std::string folder = tempScanFolderPath();
  if (files::isDirectory(folder)) return folder;
  if (files::makeFolders(folder) != noErr || !files::isDirectory(folder)) return {};
  return folder;
}

std::string Utility::currentVolumesPath() const { return files::volumeName("/"); }

std::string Utility::loadCurrentDeviceName() const {
  const auto d = readDict(files::joinPath(dsFolderPath(), "SelectDriverName.plist"));
  return d ? d->string("Name") : std::string();
}

bool Utility::saveCurrentDeviceName(const std::string& name) const {
  plist::Dict d;
  d.set("Name", name);
  return writeDict(files::joinPath(dsFolderPath(), "SelectDriverName.plist"), d);
}

bool Utility::setTriglyToFront() const {
  if (hooks_.bringToFront) hooks_.bringToFront();
  return true;
}

// ---- languages ----

std::vector<SWLanguage> Utility::ocrLanguageList() const {
  std::vector<SWLanguage> list;
  for (const auto* row : suite::ocrlanguages::installedLanguages(hooks_.ocrDataFolder))
    list.push_back({suite::ui::localizedString(row->name, kProgram), row->id});
  return list;
}

int Utility::currentSystemLanguageID() const { return suite::ocrlanguages::currentSystemLanguageID(); }

int Utility::LanguageIDWithIndex(int index) const {
  const auto list = ocrLanguageList();
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return suite::ocrlanguages::kEnglish;
  return list[static_cast<std::size_t>(index)].LanID;
}

int Utility::indexWithLanguageID(int languageID) const {
  const auto list = ocrLanguageList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].LanID == languageID) return static_cast<int>(i);
  return 0;
}

bool Utility::checkLanguage() const { return suite::ocrlanguages::firstPreferredLanguage() == "en-US"; }
