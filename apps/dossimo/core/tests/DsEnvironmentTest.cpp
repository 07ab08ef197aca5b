/*
 * Checks where the Dossimo settings tree lies, how it is created and filled from the bundled
 * defaults, and how the UI settings file in it is read and written. Most tests run in a sandbox
 * with its own home directory, so the one shared environment object works on throw-away folders.
 * initDsWorkDir makes the folders and copies the defaults, so tests that need settings files call
 * it first, and call it again to see what it leaves alone. The language test uses no sandbox: it
 * changes the process's locale variables and puts them back.
 */
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsPlistController.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using suite::test::SandboxTest;

namespace {

// The files expected after initDsWorkDir on a fresh home, and expected to be absent when the
// defaults can't be found.
const char* const kSixSettings[] = {"DsUIPrefs.plist",       "DsScanPrefs.plist",     "DsPalletSetting.plist",
                                    "DsScanCap.plist",       "DsDialogSetting.plist", "DsPreferenceSetting.plist"};

// A file that can't be read, or whose root is no dictionary, gives an empty dictionary, so callers
// can look up keys without a null check. The failed read is already reported here, so two
// unreadable files comparing equal can't hide it.
suite::plist::Dict readDict(const std::string& path) {
  suite::plist::Value v;
  EXPECT_EQ(suite::plist::readFile(path, v), suite::plist::Status::ok) << path;
  const auto* d = v.get<suite::plist::Dict>();
  return d ? *d : suite::plist::Dict{};
}

class DsEnvironmentTest : public SandboxTest {
 protected:
  // One object serves all tests, while each test has its own home. This works only because the
  // paths are not remembered from one call to the next.
  DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  std::string R() const { return sandbox.path("home/.config/Dossimo Preferences"); }
};

}  // namespace

TEST_F(DsEnvironmentTest, PathsFollowTheHomeAndAreBuiltAfresh) {
  const std::string s = R() + "/Ds9/DsSetting";
  const std::pair<std::string, std::string> cases[] = {
      {env.dossimoPreferences(), R()},
      {env.ds9Preferences(), R() + "/Ds9"},
      {env.dsSettingFolderPath(), s},
      {env.settingsFolderPath(), s + "/Settings"},
      {env.dataFolderPath(), s + "/Data"},
      {env.SoundsFolder(), s + "/Data/Sounds"},
      {env.backupDataBaseFolderPath(), s + "/BackupDatabase"},
      {env.dataBaseFolderPath(), s + "/DataBase"},
      {env.scanTempFolderPath(), s + "/ScanTemp"},
      {env.dsFormFolder(), s + "/Settings/DsFormFolder"},
      {env.dsFormINIFolder(), s + "/Settings/DsFormFolder/DsFormINIFolder"},
      {env.dsTemplateThumbnailFolder(), s + "/Settings/DsFormFolder/DsTemplateThumbnail"},
      {env.dsTemplateBWImageFolder(), s + "/Settings/DsFormFolder/DsTemplateBWImage"},
      {env.backupDataBaseFile(), s + "/BackupDatabase/dataBase.db"},
      {env.dataBaseFile(), s + "/DataBase/dataBase.db"},
      {env.dsUIPrefsFile(), s + "/Settings/DsUIPrefs.plist"},
      {env.dsScanPrefsFile(), s + "/Settings/DsScanPrefs.plist"},
      {env.dsPalletSettingFile(), s + "/Settings/DsPalletSetting.plist"},
      {env.dsScanCapFile(), s + "/Settings/DsScanCap.plist"},
      {env.dsDialogSettingFile(), s + "/Settings/DsDialogSetting.plist"},
      {env.dsPreferenceSettingFile(), s + "/Settings/DsPreferenceSetting.plist"},
      {env.exitedNormallyFlagFile(), s + "/Settings/exitedNormallyFlag.plist"},
      {env.dsCurrentWindowStatusFile(), s + "/Settings/currentWindowStatus.plist"},
      {env.vistrelSettingFolderPath(), R() + "/Ds9/VistrelSetting"},
      {env.vistrelDefaultStampFolderPath(), R() + "/Ds9/VistrelSetting/VtStamps"},
      {env.vistrelENStampFolderPath(), R() + "/Ds9/VistrelSetting/VtStamps/EnStamps"},
      {env.vistrelJPStampFolderPath(), R() + "/Ds9/VistrelSetting/VtStamps/JpStamps"},
      {env.vtDataBaseFile(), R() + "/Ds9/VistrelSetting/VtDataBase.db"},
      {env.tessalyPlistFile(), sandbox.path("home/.config/TessalyFile.plist")},
      {env.reelixPlistFile(), sandbox.path("home/.config/ReelixFile.plist")},
      {env.myDossimoFolder(), sandbox.path("home/Documents/My Dossimo")},
      {env.ds9TrashFolder(), sandbox.path("home/.config/Ds9Trash")},
  };
  // Every pair is checked even after a mismatch, so one wrong folder name shows all the paths it
  // affects.
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
  // Built afresh on every call: another home moves the paths with it, and
  // they come back when the home does.
  {
    // A second sandbox takes over the home while it lives and gives it back at the end of the
    // block. The checks after the block rely on that.
    suite::test::Sandbox other;
    EXPECT_EQ(env.dsUIPrefsFile(),
              other.path("home/.config/Dossimo Preferences/Ds9/DsSetting/Settings/DsUIPrefs.plist"));
    EXPECT_EQ(env.myDossimoFolder(), other.path("home/Documents/My Dossimo"));
  }
  EXPECT_EQ(env.dsUIPrefsFile(), s + "/Settings/DsUIPrefs.plist");
  EXPECT_EQ(env.myDossimoFolder(), sandbox.path("home/Documents/My Dossimo"));
  EXPECT_EQ(&env, &DsEnvironment::defaultDsEnvironment());
  // Only the last part of these program paths is compared, so the test doesn't depend on where the
  // programs are installed.
  EXPECT_EQ(suite::files::fileName(env.vistrelPath()), "Vistrel");
  EXPECT_EQ(suite::files::fileName(env.scanWindowPath()), "Trigly");
  EXPECT_EQ(suite::files::fileName(env.tessalyAppPath()), "Tessaly");
}

TEST_F(DsEnvironmentTest, FreshHomeGetsTheWholeTreeAndTheSixSettings) {
  // The language is passed in and not read from the locale, so the result is the same on every
  // machine. Any language but US English leaves the defaults as they are.
  env.initDsWorkDir(DsEnvironment::preDefFolder(), "de-DE");
  for (const std::string& folder :
       {env.dossimoPreferences(), env.ds9Preferences(), env.dsSettingFolderPath(), env.dataFolderPath(),
        env.SoundsFolder(), env.settingsFolderPath(), env.scanTempFolderPath(), env.dsFormFolder(),
        env.dsFormINIFolder(), env.dsTemplateThumbnailFolder(), env.dsTemplateBWImageFolder(),
        env.backupDataBaseFolderPath(), env.myDossimoFolder()})
    EXPECT_TRUE(suite::files::isDirectory(folder)) << folder;
  // Content is compared as dictionaries, so a different layout of the same plist would still pass.
  for (const char* name : kSixSettings) {
    const std::string path = env.settingsFolderPath() + "/" + name;
    ASSERT_TRUE(suite::files::isRegularFile(path)) << name;
    // Each is the bundle's default, unchanged.
    EXPECT_EQ(readDict(path), readDict(DsEnvironment::preDefFolder() + "/" + name)) << name;
  }
  // What other parts make themselves is not made here.
  for (const std::string& absent : {env.dataBaseFolderPath(), env.exitedNormallyFlagFile(),
                                    env.vistrelSettingFolderPath(), env.ds9TrashFolder(), env.backupDataBaseFile()})
    EXPECT_FALSE(suite::files::exists(absent)) << absent;
  // Not US English: the bundle's paper size stays.
  EXPECT_EQ(readDict(env.dsScanPrefsFile()).integer("scanSize"), 4);
  // The bundled file has no such key. Its presence in the US English test therefore shows that it
  // was added and not copied.
  EXPECT_FALSE(readDict(env.dsScanCapFile()).contains("CurSizeIndex"));
}

TEST_F(DsEnvironmentTest, UsEnglishPresetsLetterSizeOnlyOnAFreshCopy) {
  // The home is fresh, so both files are copied and then changed: scanSize goes from the bundled 4
  // to 1, and CurSizeIndex is added as 1.
  env.initDsWorkDir(DsEnvironment::preDefFolder(), "en-US");
  EXPECT_EQ(readDict(env.dsScanPrefsFile()).integer("scanSize"), 1);
  EXPECT_EQ(readDict(env.dsScanCapFile()).integer("CurSizeIndex"), 1);
  // The rest of the copied file is the bundle's.
  EXPECT_EQ(readDict(env.dsScanPrefsFile()).integer("Threshold"), 128);
  // The nested Driver0 entry must survive, which shows that the preset changes single keys and
  // doesn't write a new file.
  EXPECT_NE(readDict(env.dsScanCapFile()).dict("Driver0"), nullptr);

  // A user's existing file is never touched, whatever the language.
  suite::plist::Dict mine;
  // 7 is neither the bundled 4 nor the US preset 1, so both an overwrite and a repeated preset
  // would show.
  mine.set("scanSize", 7);
  ASSERT_EQ(suite::plist::writeFile(env.dsScanPrefsFile(), suite::plist::Value(mine)), noErr);
  // Compared byte by byte, so even a rewrite that kept the value but changed the layout or added
  // default keys would fail.
  const std::string before = suite::test::readAll(env.dsScanPrefsFile());
  env.initDsWorkDir(DsEnvironment::preDefFolder(), "en-US");
  EXPECT_EQ(suite::test::readAll(env.dsScanPrefsFile()), before);
}

TEST_F(DsEnvironmentTest, DeletingOneSettingsFileRestoresThatOneAlone) {
  env.initDsWorkDir(DsEnvironment::preDefFolder(), "fr-FR");
  suite::plist::Dict ui;
  ui.set("currentViewIndex", 3);
  ASSERT_EQ(suite::plist::writeFile(env.dsUIPrefsFile(), suite::plist::Value(ui)), noErr);
  // One file is changed and another deleted. The second run must restore the deleted one and keep
  // the value 3 in the changed one, so each file is judged by itself.
  fs::remove(env.dsPalletSettingFile());
  env.initDsWorkDir(DsEnvironment::preDefFolder(), "fr-FR");
  EXPECT_TRUE(suite::files::isRegularFile(env.dsPalletSettingFile()));
  EXPECT_EQ(readDict(env.dsUIPrefsFile()).integer("currentViewIndex"), 3);
}

TEST_F(DsEnvironmentTest, PlainFileWhereAFolderBelongsBlocksOnlyThatSubtree) {
  fs::create_directories(env.dsSettingFolderPath());
  // Takes the name of the Settings folder, whose parent was made just before. The form folders lie
  // below it and so can't be made, while Data, ScanTemp and BackupDatabase lie beside it and must
  // still appear.
  sandbox.write("home/.config/Dossimo Preferences/Ds9/DsSetting/Settings", "in the way");
  env.initDsWorkDir(DsEnvironment::preDefFolder(), "en-US");
  EXPECT_TRUE(suite::files::isRegularFile(env.settingsFolderPath()));
  EXPECT_EQ(suite::test::readAll(env.settingsFolderPath()), "in the way");
  EXPECT_FALSE(suite::files::exists(env.dsFormFolder()));
  // Everything outside the blocked folder is there.
  for (const std::string& folder : {env.SoundsFolder(), env.scanTempFolderPath(), env.backupDataBaseFolderPath(),
                                    env.myDossimoFolder()})
    EXPECT_TRUE(suite::files::isDirectory(folder)) << folder;
}

TEST_F(DsEnvironmentTest, MissingDefaultsLeaveTheUsersFileMissing) {
  // The folders don't depend on the defaults and are still made. No empty plist may be left in
  // place of a missing default, since an existing file is not replaced on a later run.
  env.initDsWorkDir(sandbox.path("no-such-preDef"), "en-US");
  EXPECT_TRUE(suite::files::isDirectory(env.settingsFolderPath()));
  for (const char* name : kSixSettings) EXPECT_FALSE(suite::files::exists(env.settingsFolderPath() + "/" + name));
}

TEST(DsEnvironment, FirstPreferredLanguageFromTheLocale) {
  const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* n : names) {
    const char* v = std::getenv(n);
    // The value is copied at once because the pointer from getenv may not stay valid after
    // unsetenv. nullopt marks a variable that was not set, as distinct from one set to an empty
    // text.
    saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    ::unsetenv(n);
  }
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lang;
    const char* want;
  };
  // LC_ALL wins over LANG, and LANGUAGE wins over LANG with the first entry of its list: fr_CA:en
  // gives fr-CA. Encoding and modifier are cut off, so de_DE@euro gives de-DE; the C locale and no
  // locale at all both give en.
  const Case cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", "en-US"},
      {nullptr, "ja_JP.eucJP", "en_US.UTF-8", "ja-JP"},
      {"fr_CA:en", nullptr, "en_US.UTF-8", "fr-CA"},
      {nullptr, nullptr, "de_DE@euro", "de-DE"},
      {nullptr, nullptr, "C.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "en"},
  };
  for (const Case& c : cases) {
    // Cleared in every round, because a variable set for an earlier case would otherwise decide
    // the later ones.
    for (const char* n : names) ::unsetenv(n);
    if (c.language) ::setenv("LANGUAGE", c.language, 1);
    if (c.lcAll) ::setenv("LC_ALL", c.lcAll, 1);
    if (c.lang) ::setenv("LANG", c.lang, 1);
    EXPECT_EQ(DsEnvironment::firstPreferredLanguage(), c.want);
  }
  // The environment belongs to the whole process, so variables that were set get their old value
  // and the others are removed again.
  for (auto& [n, v] : saved) {
    if (v) ::setenv(n.c_str(), v->c_str(), 1);
    else ::unsetenv(n.c_str());
  }
}

TEST_F(DsEnvironmentTest, PlistControllerReadsAndWritesTheWholeUiFile) {
  DsPlistController controller;
  EXPECT_FALSE(controller.readSettingsFromPlist(0).has_value());  // no file yet
  env.initDsWorkDir(DsEnvironment::preDefFolder(), "en-US");
  auto ui = controller.readSettingsFromPlist(0);
  ASSERT_TRUE(ui.has_value());
  EXPECT_EQ(ui->string("filterValue"), "nnnnnnnnnnn");
  ASSERT_NE(ui->dict("mainWindowPosition"), nullptr);

  ui->set("currentFolder", "/home/x/Documents/My Dossimo");
  // Removing a key checks that the file is replaced as a whole; merging into the old file would
  // bring palletHide back.
  ui->erase("palletHide");
  EXPECT_TRUE(controller.writeSettingsToPlist(*ui, 0));
  // Both sides are optionals, so a failed read would be unequal to ui and not pass unnoticed.
  EXPECT_EQ(controller.readSettingsFromPlist(0), ui);

  // Only index 0 exists.
  EXPECT_FALSE(controller.readSettingsFromPlist(1).has_value());
  EXPECT_FALSE(controller.writeSettingsToPlist(*ui, 1));

  // A damaged file reads as nothing and is left as it is.
  sandbox.write("home/.config/Dossimo Preferences/Ds9/DsSetting/Settings/DsUIPrefs.plist", "<plist><dict><key>");
  EXPECT_FALSE(controller.readSettingsFromPlist(0).has_value());
  // Reading must not repair or replace the damaged file, so its text is compared unchanged.
  EXPECT_EQ(suite::test::readAll(env.dsUIPrefsFile()), "<plist><dict><key>");
  // So does a list whose root is not a dictionary.
  ASSERT_EQ(suite::plist::writeFile(env.dsUIPrefsFile(), suite::plist::Value(suite::plist::Array{1, 2})), noErr);
  // This file is a valid plist, so the refusal comes from the type of its root and not from a
  // parse error.
  EXPECT_FALSE(controller.readSettingsFromPlist(0).has_value());
}
