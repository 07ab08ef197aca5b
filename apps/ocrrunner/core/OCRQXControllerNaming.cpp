// File naming and the type tables.
#include "apps/ocrrunner/core/OCRQXController.h"
#include "apps/ocrrunner/core/OCRTypeTables.h"
#include "platform/files/Files.h"

#include <array>
#include <cstdint>

namespace files = suite::files;
using namespace ocrrunner;

namespace {

// The numbered candidates run through every 32-bit value at most; a folder
// that full is not a case worth more than a stop.
constexpr std::int64_t kLastNumber = INT32_MAX;

// The match is exact in case and works both ways: "tif" gives "tiff" and "TIFF" gives "TIF", while
// "Tif" or "png" gives an empty string, meaning there is no second spelling to look for.
std::string sisterExtension(std::string_view ext) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> sisters{{
      {"tif", "tiff"}, {"TIF", "TIFF"}, {"pic", "pict"}, {"PIC", "PICT"}}};
  for (const auto& [three, four] : sisters) {
    if (ext == three) return std::string(four);
    if (ext == four) return std::string(three);
  }
  return {};
}

// The path up to and with its last slash: names are appended to it as they
// stand, so a relative path gives relative names.
std::string folderPart(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// folder/name; a bare name for an empty folder.
std::string inFolder(std::string_view folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? std::string(folder) + name : std::string(folder) + "/" + name;
}

}  // namespace

std::string OCRQXController::uniqueName(std::string_view path) const { return files::uniqueName(path); }

// Only the folder and the extension of the path count; its own stem is dropped. With
// "/out/page.tif" and the prefix "scan" the first candidate is "/out/scan1.tif", its number not
// padded as numberedPath does.
std::string OCRQXController::getUniqueScannedFileName(std::string_view path, std::string_view prefixName) const {
  const std::string folder = folderPart(path);
  const std::string ext = files::splitExtension(files::fileName(path)).second;
  const std::string sister = sisterExtension(ext);
  // The counter is 64 bits wide so that it can step past INT32_MAX and end the loop; a 32-bit one
  // would overflow there.
  for (std::int64_t n = 1; n <= kLastNumber; ++n) {
    const std::string base = inFolder(folder, std::string(prefixName) + std::to_string(n) + ".");
    if (files::exists(base + ext)) continue;
    // A number is taken when either spelling exists: next to "scan1.tiff" the name "scan1.tif" is
    // passed over and number 2 is tried.
    if (!sister.empty() && files::exists(base + sister)) continue;
    return base + ext;
  }
  return {};
}

// The name is looked up, not reserved. processImageFile passes the same start number for each
// result and relies on the earlier copy being on disk already, so a file must be written before
// the next name is asked for.
std::string OCRQXController::decideDstPath(std::string_view folder, std::string_view prefixName,
                                           std::int32_t startNumber, int fileType) const {
  const CaptureOutputTypeRow* row = captureOutputType(fileType);
  return numberedPath(folder, prefixName, startNumber, row ? row->extension : kOtherCaptureOutputExtension);
}

std::string OCRQXController::numberedPath(std::string_view folder, std::string_view prefixName,
                                          std::int32_t startNumber, std::string_view extension) const {
  const std::string ext(extension);
  for (std::int64_t n = startNumber; n <= kLastNumber; ++n) {
    // Numbers are padded to three digits and simply grow beyond that: 7 gives "007", 42 gives
    // "042" and 1234 stays "1234".
    const std::string padding = n <= 9 ? "00" : n <= 99 ? "0" : "";
    std::string candidate = inFolder(folder, std::string(prefixName) + padding + std::to_string(n) + "." + ext);
    if (!files::exists(candidate)) return candidate;
  }
  return {};
}

// This call deletes as well as names, so it belongs before a recognition and cannot be used to
// find an earlier result. For "page.png" and file index 3 the name is "page-TempOCR3.rtfd".
std::string OCRQXController::createOCRResultPath(std::string_view imagePath) const {
  const std::string folder =
      files::joinPath(files::preferencesFolder(), "Dossimo Preferences/Ds9/VistrelSetting/OCRResult");
  const std::string stem = files::splitExtension(files::fileName(imagePath)).first;
  std::string path = files::joinPath(folder, stem + "-TempOCR" + std::to_string(fileIndexToOCR) + ".rtfd");
  // An RTFD document is a folder, so a leftover one has to go with its contents.
  if (files::exists(path)) files::removeAll(path);
  return path;
}

// Callers append the suffix straight to a stem, so it has to bring its own dot; an unknown type
// adds nothing.
std::string OCRQXController::fileSuffix(int type) const {
  const ScanImageTypeRow* row = scanImageType(type);
  return row ? std::string(row->suffix) : std::string();
}

// The name alone decides, and the file is not opened. Whatever is not listed, a name without
// extension included, counts as an image to recognise.
bool OCRQXController::isFileShouldDoOCR(std::string_view path) const {
  static constexpr std::array<std::string_view, 16> kDocuments{"rtf", "RTF", "txt", "TXT", "rtfd", "RTFD",
                                                               "html", "HTML", "htm", "HTM", "xml", "XML",
                                                               "doc", "DOC", "pdf", "PDF"};
  const std::string ext = files::splitExtension(files::fileName(path)).second;
  for (std::string_view d : kDocuments)
    if (ext == d) return false;
  return true;
}

// Takes a ScanImageType number, as imageDeskew has it. convertToDeskewSaveType takes a
// CaptureOutputType number, so the two cannot stand in for each other.
int OCRQXController::deskewFunctionReceivedType(int value) const {
  const ScanImageTypeRow* row = scanImageType(value);
  return row ? row->deskewSaveType : kOtherDeskewSaveType;
}

int OCRQXController::convertToDeskewSaveType(int value) const {
  const CaptureOutputTypeRow* row = captureOutputType(value);
  return row ? row->deskewSaveType : kOtherDeskewSaveType;
}

// 0 to 4 give false and 5 upwards true; the cast turns a negative number into a very large one, so
// -1 gives true as well.
bool OCRQXController::isDoOCRAccrodingToFileType(int value) const { return static_cast<unsigned>(value) > 4; }
