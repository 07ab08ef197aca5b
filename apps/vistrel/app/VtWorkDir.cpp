#include "apps/vistrel/app/VtWorkDir.h"

#include "apps/vistrel/core/VtUtility.h"
#include "platform/bundle/Bundle.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string vistrelSettingFolder() { return VtUtility::vistrelSettingFolder(); }

std::string vistrelTempDir() { return VtUtility::vistrelTempFolder(); }

std::string initVistrelWorkDir() {
  const std::string settings = vistrelSettingFolder();
  std::error_code ec;
  // The main application's folders first, then the viewer's, each only when missing.
  const std::string root = suite::files::preferencesFolder() + "/Dossimo Preferences";
  for (const std::string& folder : {root, root + "/Ds9", settings, settings + "/VistrelTempDir", settings + "/OCRResult"})
    fs::create_directories(folder, ec);
  struct Default {
    const char* name;
    const char* source;
    const char* missing;
  };
  const Default defaults[] = {
      {"VistrelSetting.plist", "preDef/VistrelSetting.plist", "Source VistrelSetting.plist file doesn't exist!"},
      {"ToolbarItems.plist", "preDef/ToolbarItems.plist", "Source ToolbarItems.plist file doesn't exist!"},
      {"OCRResult.plist", "preDef/OCRResult.plist", "Source OCRResult.plist file doesn't exist!"},
      {"VtStamps", "VtStamps", "VtStamps folder doesn't exist!"},
      {"StampList.plist", "preDef/StampList.plist", "Source StampList.plist file doesn't exist!"},
      {"TemplateRTF.rtf", "preDef/TemplateRTF.rtf", "Source TemplateRTF.rtf file doesn't exist!"},
  };
  for (const Default& d : defaults) {
    const std::string target = settings + "/" + d.name;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    ec.clear();
    fs::copy(suite::bundle::resourcePath("Vistrel", d.source), target, fs::copy_options::recursive, ec);
    if (ec) suite::events::logLine(d.missing);
  }
  return settings;
}

void writeSelectionOCRResultToSpotlightComments(const std::string& resultPath, const std::string& sourcePath) {
  VtUtility().writeSelectionOCRResultToSpotlightComments(resultPath, sourcePath);
}
