/*
 * Writes scanned images to PDF and then settles what happens to each scan: deleted once converted,
 * or moved to the save folder if it failed. The caller sets the naming and format fields before
 * savePDF and reads the outcome from the result fields afterwards.
 */
#include "apps/trigly/core/SWPDFSaver.h"

#include "apps/trigly/core/Utility.h"
#include "libs/scanhost/ScanJobFolder.h"
#include "libs/scanhost/ScanTables.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"

#include <algorithm>

namespace files = suite::files;

bool SWPDFSaver::saveSettingToFile(const std::string& path) const {
  return suite::plist::writeFile(path, suite::plist::Value(suite::plist::Dict{})) == noErr;
}

std::vector<std::string> SWPDFSaver::savePDF(const std::vector<std::string>& images) {
  destination = Utility::getUniqueName(saveFilePath + "/" + prefixName + prefixNumber + ".pdf");
  // Cleared at the start so that the results describe this call alone when the saver is used
  // again.
  kept.clear();
  failureErrno = 0;
  const double dpi = scanhost::resolutionAt(fileDPI);
  std::vector<SWPDFEntry> entries;
  // The same resolution applies to both directions of every page.
  for (const std::string& p : images) entries.push_back({p, dpi, dpi});
  std::vector<std::string> failed;
  const auto written =
      Utility::defaultUtility().convertFilesToPDF(entries, destination, saveDocSize, saveDocType != 0, &failed,
                                                  &failureErrno);
  // Scans held by a written PDF go; the others are kept in the save folder.
  std::vector<std::string> left;
  // A scan is deleted unless the conversion listed it as failed, so that list must name every page
  // that reached no PDF.
  for (const std::string& p : images) {
    if (!files::exists(p)) continue;
    if (std::find(failed.begin(), failed.end(), p) != failed.end()) left.push_back(p);
    else files::removeAll(p);
  }
  if (!left.empty()) {
    suite::events::logLine("Trigly: " + std::to_string(left.size()) + " scans went into no PDF; kept in " + saveFilePath);
    kept = scanhost::moveIntoFolder(left, saveFilePath);
  }
  return written;
}
