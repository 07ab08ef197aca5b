#include "apps/trigly/core/SWPDFSaver.h"

#include "apps/trigly/core/Utility.h"
#include "libs/scanhost/ScanTables.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <filesystem>

namespace files = suite::files;

bool SWPDFSaver::saveSettingToFile(const std::string& path) const {
  return suite::plist::writeFile(path, suite::plist::Value(suite::plist::Dict{})) == noErr;
}

std::vector<std::string> moveIntoFolder(const std::vector<std::string>& paths, const std::string& folder) {
  std::vector<std::string> moved;
  if (!files::isDirectory(folder)) files::makeFolders(folder);
  for (const std::string& p : paths) {
    if (!files::exists(p)) continue;
    if (files::parentPath(p) == folder) {
      moved.push_back(p);
      continue;
    }
    // A name taken meanwhile moves on to the next number.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::string target = Utility::getUniqueName(files::joinPath(folder, files::fileName(p)));
      if (target.empty()) break;
      if (files::moveNoReplace(p, target) == noErr) {
        moved.push_back(target);
        break;
      }
    }
    if (files::exists(p)) suite::events::logLine("Trigly: a scan could not be moved into " + folder + ": " + p);
  }
  return moved;
}

std::vector<std::string> SWPDFSaver::savePDF(const std::vector<std::string>& images) {
  const std::string dest = Utility::getUniqueName(saveFilePath + "/" + prefixName + prefixNumber + ".pdf");
  const double dpi = scanhost::resolutionAt(fileDPI);
  std::vector<SWPDFEntry> entries;
  for (const std::string& p : images) entries.push_back({p, dpi, dpi});
  std::vector<std::string> failed;
  Utility& u = Utility::defaultUtility();
  const auto written = u.convertFilesToPDF(entries, dest, saveDocSize, saveDocType != 0, &failed);
  // Scans held by a written PDF go; the others are kept in the save folder.
  std::vector<std::string> kept;
  for (const std::string& p : images) {
    if (!files::exists(p)) continue;
    if (std::find(failed.begin(), failed.end(), p) != failed.end()) kept.push_back(p);
    else files::removeAll(p);
  }
  if (!kept.empty()) {
    suite::events::logLine("Trigly: " + std::to_string(kept.size()) + " scans went into no PDF; kept in " + saveFilePath);
    moveIntoFolder(kept, saveFilePath);
  }
  // The temporary folder goes when nothing of ours is left in it.
  const std::string temp = u.tempScanFolderPath();
  std::error_code ec;
  if (files::isDirectory(temp) && std::filesystem::is_empty(temp, ec)) files::removeAll(temp);
  return written;
}
