#include "apps/vistrel/app/VtWorkDir.h"

#include "platform/bundle/Bundle.h"
#include "platform/events/Log.h"
#include "platform/files/Comments.h"
#include "platform/files/Files.h"
#include "platform/textdoc/TextDocument.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string vistrelSettingFolder() {
  return suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/VistrelSetting";
}

std::string vistrelTempDir() { return vistrelSettingFolder() + "/VistrelTempDir"; }

std::string initVistrelWorkDir() {
  const std::string settings = vistrelSettingFolder();
  std::error_code ec;
  for (const char* folder : {"", "/VistrelTempDir", "/OCRResult"}) fs::create_directories(settings + folder, ec);
  const std::string stamps = settings + "/VtStamps";
  if (!fs::exists(stamps, ec)) {
    fs::copy(suite::bundle::resourcePath("Vistrel", "VtStamps"), stamps, fs::copy_options::recursive, ec);
    if (ec) suite::events::logLine("VtStamps folder doesn't exist!");
  }
  const std::string list = settings + "/StampList.plist";
  if (!fs::exists(list, ec)) {
    fs::copy_file(suite::bundle::resourcePath("Vistrel", "preDef/StampList.plist"), list, ec);
    if (ec) suite::events::logLine("Source StampList.plist file doesn't exist!");
  }
  return settings;
}

void writeSelectionOCRResultToSpotlightComments(const std::string& resultPath, const std::string& sourcePath) {
  // The result is a text document; its plain text becomes the comment.
  const std::string text = vistrelTempDir() + "/selectionResult.txt";
  if (!suite::textdoc::convertDocument(resultPath, text)) return;
  std::ifstream in(text);
  std::stringstream all;
  all << in.rdbuf();
  suite::files::writeComment(sourcePath, all.str());
  std::error_code ec;
  fs::remove(text, ec);
}
