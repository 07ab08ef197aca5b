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

  // The PDFs written, each read back sound. A scan goes only once a PDF
  // holding it is written; a scan that went into none is moved into the
  // save folder (a free numbered name) and listed in `kept`.
  std::vector<std::string> savePDF(const std::vector<std::string>& images);

  // What the last savePDF left: the PDF it was to write, the scans it kept
  // and the errno of its failed write (0 when none).
  std::string destination;
  std::vector<std::string> kept;
  int failureErrno = 0;

  std::string saveFilePath;
  std::string prefixName;
  std::string prefixNumber;
  int saveDocType = 0;
  int saveDocSize = 0;
  int fileDPI = 0;
};

