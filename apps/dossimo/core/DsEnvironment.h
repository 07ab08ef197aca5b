// Where everything the main application keeps for itself lives: the settings
// tree under the user's Preferences folder ($XDG_CONFIG_HOME), the library
// root in the Documents folder, the undo trash, and the sibling programs.
//
// Every method builds its path afresh from the environment (nothing is
// cached), so a test that points HOME and XDG_CONFIG_HOME elsewhere sees the
// new places at once.
#pragma once

#include <string>
#include <string_view>

class DsEnvironment {
 public:
  // The process-wide instance, made on first use and never released.
  static DsEnvironment& defaultDsEnvironment();

  DsEnvironment(const DsEnvironment&) = delete;
  DsEnvironment& operator=(const DsEnvironment&) = delete;

  // The settings tree: "<Preferences>/Dossimo Preferences" and below.
  std::string dossimoPreferences() const;
  std::string ds9Preferences() const;
  std::string dsSettingFolderPath() const;
  std::string settingsFolderPath() const;
  std::string dataFolderPath() const;
  std::string SoundsFolder() const;
  std::string backupDataBaseFolderPath() const;
  std::string dataBaseFolderPath() const;
  std::string scanTempFolderPath() const;
  std::string dsFormFolder() const;
  std::string dsFormINIFolder() const;
  std::string dsTemplateThumbnailFolder() const;
  std::string dsTemplateBWImageFolder() const;
  std::string backupDataBaseFile() const;
  std::string dataBaseFile() const;
  std::string dsUIPrefsFile() const;
  std::string dsScanPrefsFile() const;
  std::string dsPalletSettingFile() const;
  std::string dsScanCapFile() const;
  std::string dsDialogSettingFile() const;
  std::string dsPreferenceSettingFile() const;
  std::string exitedNormallyFlagFile() const;
  std::string dsCurrentWindowStatusFile() const;
  std::string vistrelSettingFolderPath() const;
  std::string vistrelDefaultStampFolderPath() const;
  std::string vistrelENStampFolderPath() const;
  std::string vistrelJPStampFolderPath() const;
  std::string vtDataBaseFile() const;

  // Outside the tree.
  std::string tessalyPlistFile() const;  // <Preferences>/TessalyFile.plist
  std::string reelixPlistFile() const;   // <Preferences>/ReelixFile.plist
  std::string myDossimoFolder() const;   // <Documents>/My Dossimo
  std::string ds9TrashFolder() const;    // <Preferences>/Ds9Trash

  // The programs beside this one, in the suite's bin/ folder. Reelix and
  // Fotivo are not part of the suite: their paths name programs that are
  // normally absent, and callers take their "missing" road.
  std::string mainBundle() const;
  std::string vistrelPath() const;
  std::string scanWindowPath() const;
  std::string tessalyAppPath() const;
  std::string reelixAppPath() const;
  std::string FotivoAppPath() const;

  // Creates the settings tree and copies each missing default settings file
  // from the application's preDef resources. Failures are ignored: the
  // feature that needs a missing folder or file fails later in its own way.
  // A plain file standing where a folder belongs is left alone, and nothing
  // below it is made.
  void initDsWorkDir() const;
  // The same with the defaults taken from `preDefFolder` and the user's first
  // preferred language given ("en-US" presets the letter paper size).
  void initDsWorkDir(std::string_view preDefFolder, std::string_view firstPreferredLanguage) const;

  // share/Dossimo/preDef, where the default settings files ship.
  static std::string preDefFolder();

  // The user's first preferred language as a language tag ("en-US", "ja",
  // "fr-CA"), from LANGUAGE, LC_ALL, LC_MESSAGES or LANG in that order; "en"
  // for the C locale or when none is set.
  static std::string firstPreferredLanguage();

 private:
  DsEnvironment() = default;
};
