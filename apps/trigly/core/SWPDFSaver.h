// A project's PDF output without recognition: the scanned images as one PDF
// or one PDF per page, named from the project's prefix and start number in
// its save folder.
#pragma once

#include <string>
#include <vector>

class SWPDFSaver {
 public:
  SWPDFSaver() = default;
  // It keeps no settings of its own: every value comes from the project.
  explicit SWPDFSaver(const std::string&) {}
  bool saveSettingToFile(const std::string& path) const;

  // The PDFs written. A scan goes only once a PDF holding it exists; a scan
  // that went into none is moved into the save folder (a free numbered name).
  std::vector<std::string> savePDF(const std::vector<std::string>& images);

  std::string saveFilePath;
  std::string prefixName;
  std::string prefixNumber;
  int saveDocType = 0;
  int saveDocSize = 0;
  int fileDPI = 0;
};

// Moves files into a folder under free numbered names (never replacing);
// the paths they now have.
std::vector<std::string> moveIntoFolder(const std::vector<std::string>& files, const std::string& folder);
