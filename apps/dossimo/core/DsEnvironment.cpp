#include "apps/dossimo/core/DsEnvironment.h"
#include "libs/ocrlanguages/OcrLanguages.h"

#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

using suite::files::joinPath;

DsEnvironment& DsEnvironment::defaultDsEnvironment() {
  static DsEnvironment instance;  // holds no state, so its end at exit is harmless
  return instance;
}

// --- the settings tree -----------------------------------------------------

std::string DsEnvironment::dossimoPreferences() const {
  return joinPath(suite::files::preferencesFolder(), "Dossimo Preferences");
}
std::string DsEnvironment::ds9Preferences() const { return joinPath(dossimoPreferences(), "Ds9"); }
std::string DsEnvironment::dsSettingFolderPath() const { return joinPath(ds9Preferences(), "DsSetting"); }
std::string DsEnvironment::settingsFolderPath() const { return joinPath(dsSettingFolderPath(), "Settings"); }
std::string DsEnvironment::dataFolderPath() const { return joinPath(dsSettingFolderPath(), "Data"); }
std::string DsEnvironment::SoundsFolder() const { return joinPath(dataFolderPath(), "Sounds"); }
std::string DsEnvironment::backupDataBaseFolderPath() const {
  return joinPath(dsSettingFolderPath(), "BackupDatabase");
}
std::string DsEnvironment::dataBaseFolderPath() const { return joinPath(dsSettingFolderPath(), "DataBase"); }
std::string DsEnvironment::scanTempFolderPath() const { return joinPath(dsSettingFolderPath(), "ScanTemp"); }
std::string DsEnvironment::dsFormFolder() const { return joinPath(settingsFolderPath(), "DsFormFolder"); }
std::string DsEnvironment::dsFormINIFolder() const { return joinPath(dsFormFolder(), "DsFormINIFolder"); }
std::string DsEnvironment::dsTemplateThumbnailFolder() const {
  return joinPath(dsFormFolder(), "DsTemplateThumbnail");
}
std::string DsEnvironment::dsTemplateBWImageFolder() const { return joinPath(dsFormFolder(), "DsTemplateBWImage"); }
std::string DsEnvironment::backupDataBaseFile() const { return joinPath(backupDataBaseFolderPath(), "dataBase.db"); }
std::string DsEnvironment::dataBaseFile() const { return joinPath(dataBaseFolderPath(), "dataBase.db"); }
std::string DsEnvironment::dsUIPrefsFile() const { return joinPath(settingsFolderPath(), "DsUIPrefs.plist"); }
std::string DsEnvironment::dsScanPrefsFile() const { return joinPath(settingsFolderPath(), "DsScanPrefs.plist"); }
std::string DsEnvironment::dsPalletSettingFile() const {
  return joinPath(settingsFolderPath(), "DsPalletSetting.plist");
}
std::string DsEnvironment::dsScanCapFile() const { return joinPath(settingsFolderPath(), "DsScanCap.plist"); }
std::string DsEnvironment::dsDialogSettingFile() const {
  return joinPath(settingsFolderPath(), "DsDialogSetting.plist");
}
std::string DsEnvironment::dsPreferenceSettingFile() const {
  return joinPath(settingsFolderPath(), "DsPreferenceSetting.plist");
}
std::string DsEnvironment::exitedNormallyFlagFile() const {
  return joinPath(settingsFolderPath(), "exitedNormallyFlag.plist");
}
std::string DsEnvironment::dsCurrentWindowStatusFile() const {
  return joinPath(settingsFolderPath(), "currentWindowStatus.plist");
}
std::string DsEnvironment::vistrelSettingFolderPath() const { return joinPath(ds9Preferences(), "VistrelSetting"); }
std::string DsEnvironment::vistrelDefaultStampFolderPath() const {
  return joinPath(vistrelSettingFolderPath(), "VtStamps");
}
std::string DsEnvironment::vistrelENStampFolderPath() const {
  return joinPath(vistrelDefaultStampFolderPath(), "EnStamps");
}
std::string DsEnvironment::vistrelJPStampFolderPath() const {
  return joinPath(vistrelDefaultStampFolderPath(), "JpStamps");
}
std::string DsEnvironment::vtDataBaseFile() const { return joinPath(vistrelSettingFolderPath(), "VtDataBase.db"); }

// --- outside the tree ------------------------------------------------------

std::string DsEnvironment::tessalyPlistFile() const {
  return joinPath(suite::files::preferencesFolder(), "TessalyFile.plist");
}
std::string DsEnvironment::reelixPlistFile() const {
  return joinPath(suite::files::preferencesFolder(), "ReelixFile.plist");
}
std::string DsEnvironment::myDossimoFolder() const {
  return joinPath(suite::files::documentsFolder(), "My Dossimo");
}
std::string DsEnvironment::ds9TrashFolder() const { return joinPath(suite::files::preferencesFolder(), "Ds9Trash"); }

// --- sibling programs --------------------------------------------------------

std::string DsEnvironment::mainBundle() const { return suite::bundle::programPath("Dossimo"); }
std::string DsEnvironment::vistrelPath() const { return suite::bundle::programPath("Vistrel"); }
std::string DsEnvironment::scanWindowPath() const { return suite::bundle::programPath("Trigly"); }
std::string DsEnvironment::tessalyAppPath() const { return suite::bundle::programPath("Tessaly"); }
std::string DsEnvironment::reelixAppPath() const { return suite::bundle::programPath("Reelix"); }
std::string DsEnvironment::FotivoAppPath() const { return suite::bundle::programPath("Fotivo"); }

// --- start-up ------------------------------------------------------------------

std::string DsEnvironment::preDefFolder() { return suite::bundle::resourcePath("Dossimo", "preDef"); }

std::string DsEnvironment::firstPreferredLanguage() { return suite::ocrlanguages::firstPreferredLanguage(); }

namespace {

// Creates one folder when nothing (file or folder) stands at the path. Its
// parent is made first by the caller; a plain file in the way makes this fail
// quietly, and so everything below it.
void createWhenMissing(const std::string& path) {
  if (!suite::files::exists(path)) ::mkdir(path.c_str(), 0777);
}

// Copies a default settings file when the user has none; true when it copied.
bool copyWhenMissing(const std::string& preDef, const std::string& name, const std::string& folder) {
  const std::string target = joinPath(folder, name);
  if (suite::files::exists(target)) return false;
  return suite::files::copyNoReplace(joinPath(preDef, name), target) == noErr;
}

// Sets one integer key of a freshly copied settings file and writes it back.
void presetInteger(const std::string& path, const char* key, int value) {
  suite::plist::Value root;
  if (suite::plist::readFile(path, root) != suite::plist::Status::ok) return;
  auto* dict = root.get<suite::plist::Dict>();
  if (!dict) return;
  dict->set(key, value);
  suite::plist::writeFile(path, root);
}

}  // namespace

void DsEnvironment::initDsWorkDir() const { initDsWorkDir(preDefFolder(), firstPreferredLanguage()); }

void DsEnvironment::initDsWorkDir(std::string_view preDefView, std::string_view language) const {
  const std::string preDef(preDefView);
  const bool usLetter = language == "en-US";

  // The Preferences folder itself may be missing on a fresh account.
  const std::string prefs = suite::files::preferencesFolder();
  if (!suite::files::exists(prefs)) suite::files::makeFolders(prefs, 0700);

  for (const std::string& folder : {dossimoPreferences(), ds9Preferences(), dsSettingFolderPath(), dataFolderPath(),
                                    SoundsFolder(), settingsFolderPath(), scanTempFolderPath()})
    createWhenMissing(folder);

  const std::string settings = settingsFolderPath();
  copyWhenMissing(preDef, "DsUIPrefs.plist", settings);
  if (copyWhenMissing(preDef, "DsScanPrefs.plist", settings) && usLetter)
    presetInteger(dsScanPrefsFile(), "scanSize", 1);
  copyWhenMissing(preDef, "DsPalletSetting.plist", settings);
  if (copyWhenMissing(preDef, "DsScanCap.plist", settings) && usLetter)
    presetInteger(dsScanCapFile(), "CurSizeIndex", 1);
  copyWhenMissing(preDef, "DsDialogSetting.plist", settings);
  copyWhenMissing(preDef, "DsPreferenceSetting.plist", settings);

  for (const std::string& folder :
       {dsFormFolder(), dsFormINIFolder(), dsTemplateThumbnailFolder(), dsTemplateBWImageFolder()})
    createWhenMissing(folder);
  createWhenMissing(backupDataBaseFolderPath());

  // The Documents folder is not always there on Linux; make it with the library root.
  const std::string library = myDossimoFolder();
  if (!suite::files::exists(library)) suite::files::makeFolders(library);
}
