#include "apps/tessaly/core/CommonUtil.h"

#include "apps/tessaly/core/PaperStyle.h"

#include "platform/bundle/Bundle.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/powerplant/UTextUtil.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The hand-off and the settings files are small; anything larger is refused
// before it is read.
constexpr std::uintmax_t kMaxPropertyListBytes = 16u * 1024u * 1024u;
// Beside "INI Files": the layout lists earlier versions put there.
constexpr const char* kEarlierLayoutsFolder = "Earlier Layouts";

std::string settingFolder() {
  return suite::files::joinPath(suite::files::preferencesFolder(), CommonUtil::kSettingFolderName);
}

void makeFolder(const std::string& path) {
  if (!suite::files::exists(path)) suite::files::makeFolders(path, 0755);
}

// A settings folder made by an earlier version holds the layouts it
// shipped: they are brought up to date once a run, the user's own kept.
void updateLayoutList(const std::string& iniFolder) {
  static std::string updated;
  if (updated == iniFolder) return;
  updated = iniFolder;
  UpdateShippedLayouts(
      suite::files::joinPath(iniFolder, CommonUtil::kPaperListName),
      suite::files::joinPath(suite::bundle::resourcePath("Tessaly", CommonUtil::kIniFolderName), CommonUtil::kPaperListName),
      suite::files::joinPath(suite::bundle::resourcePath("Tessaly", kEarlierLayoutsFolder), CommonUtil::kPaperListName));
}

// The folder "INI Files" beside the program is copied into the settings
// folder once, when the settings folder holds no item of that name.
std::string iniFolder() {
  FSSpec setting;
  Str255 none = {0};
  CommonUtil::GetPrefFSSpec(setting, none, false);
  const std::string target = suite::files::joinPath(setting.path, CommonUtil::kIniFolderName);
  if (suite::files::exists(target)) {
    updateLayoutList(target);
    return target;
  }
  const std::string source = suite::bundle::resourcePath("Tessaly", CommonUtil::kIniFolderName);
  std::error_code ec;
  if (fs::is_directory(source, ec)) {
    fs::copy(source, target, fs::copy_options::recursive, ec);
    if (ec) suite::events::logLine("Tessaly: \"INI Files\" not copied: " + ec.message());
  }
  if (!suite::files::exists(target)) makeFolder(target);
  return target;
}

}  // namespace

namespace CommonUtil {

FSSpec GetUserPreferenceFSSpec() {
  FSSpec spec{};
  FSPathMakeSpec(suite::files::preferencesFolder().c_str(), &spec);
  return spec;
}

bool GetFolderID(const FSSpec& folder, long& id) {
  struct stat st{};
  if (::stat(folder.path, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  id = static_cast<long>(st.st_ino);
  return true;
}

void GetPrefFSSpec(FSSpec& out, const Str255 name, bool subFolder) {
  const std::string folder = settingFolder();
  makeFolder(suite::files::preferencesFolder());
  makeFolder(folder);
  FSPathMakeSpec(folder.c_str(), &out);
  if (!subFolder) return;
  const std::string sub = suite::files::joinPath(folder, PP_FromStr255(name));
  makeFolder(sub);
  FSPathMakeSpec(sub.c_str(), &out);
}

short FolderIsInPrefFSSpec(FSSpec& out, const Str255 name) {
  const std::string item = suite::files::joinPath(settingFolder(), PP_FromStr255(name));
  const OSErr err = FSPathMakeSpec(item.c_str(), &out);
  if (err != noErr) return err;
  return suite::files::exists(item) ? static_cast<short>(noErr) : static_cast<short>(fnfErr);
}

void GetProfrenceFile(Str255 outName, FSSpec* out) {
  const std::string folder = iniFolder();
  PP_ToStr255(kPaperListName, outName);
  if (out) FSPathMakeSpec(suite::files::joinPath(folder, kPaperListName).c_str(), out);
}

bool GetBordlessPrintingProfrenceFile(Str255 outName, FSSpec* out) {
  const std::string folder = iniFolder();
  PP_ToStr255(kBorderlessProfileName, outName);
  const std::string path = suite::files::joinPath(folder, kBorderlessProfileName);
  if (out) FSPathMakeSpec(path.c_str(), out);
  return suite::files::isRegularFile(path);
}

void FloatToString(double value, Str255 out, short decimals) {
  if (decimals < 0) decimals = 0;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals), value);
  std::string text(buf);
  if (decimals > 0 && text.find('.') != std::string::npos) {
    int removed = 0;
    while (removed < decimals && !text.empty() && text.back() == '0') {
      text.pop_back();
      ++removed;
    }
    if (removed == decimals && !text.empty() && text.back() == '.') text.pop_back();
  }
  PP_ToStr255(text, out);
}

std::optional<suite::plist::Value> CreatePropertiesFromXMLFile(const std::string& path) {
  std::error_code ec;
  // Only a regular file is read: a FIFO or a device would block or never end.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxPropertyListBytes || ec) return std::nullopt;
  std::string bytes;
  if (suite::files::readFile(path, bytes) != noErr) return std::nullopt;
  // The hand-off is an XML property list; a binary one is not what the
  // browser writes and is refused like any other foreign file.
  if (bytes.rfind("bplist", 0) == 0) return std::nullopt;
  suite::plist::Value value;
  if (suite::plist::parse(bytes, value) != suite::plist::Status::ok) return std::nullopt;
  return value;
}

}  // namespace CommonUtil
