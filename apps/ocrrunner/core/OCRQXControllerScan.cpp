// The scan workflows: fresh scans deskewed, recognised or made PDFs, written
// under numbered names into a destination folder and answered with the list
// of results ('OCRP', 'OCRS', 'SKEW', 'SPDF'), or saved and opened with an
// application ('OPEN').
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/OCRQXController.h"
#include "apps/ocrrunner/core/OCRRequestItems.h"
#include "apps/ocrrunner/core/OCRTypeTables.h"
#include "apps/ocrrunner/core/OCRUtility.h"
#include "libs/scanhost/ScanJobFolder.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/files/Files.h"
#include "platform/pdf/PDFEdit.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;
namespace files = suite::files;

// Image-only PDF pages take the scan's own resolution (72 dpi only when the
// file stores none), so a 300-dpi Letter scan is a Letter page; a fixed
// 150 dpi made it twice the paper's size.
constexpr float kScanOwnResolution = 0;
using suite::events::Descriptor;

enum : int { kPDFType = 5, kJPEGType = 0, kOpenPDFType = 6 };

bool isFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool existsAt(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

// A copy of a file or an RTFD folder; true when the copy is complete.
bool copyWhole(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (from.empty() || to.empty() || existsAt(to)) return false;
  if (fs::is_directory(from, ec)) {
    fs::copy(from, to, fs::copy_options::recursive, ec);
  } else if (fs::is_regular_file(from, ec)) {
    fs::copy_file(from, to, ec);
  } else {
    return false;
  }
  if (ec) {
    fs::remove_all(to, ec);
    return false;
  }
  return true;
}

// Moved, across file systems too; true when the file is at its new place.
bool moveWhole(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (existsAt(to)) return false;
  fs::rename(from, to, ec);
  if (!ec) return true;
  if (!copyWhole(from, to)) return false;
  fs::remove_all(from, ec);
  return true;
}

void removeMade(const std::string& path) {
  std::error_code ec;
  if (existsAt(path)) fs::remove_all(path, ec);
}

// Joins `pages` into `dest` by way of `workFolder`: the document is made
// there whole and then moved into place (one rename on the same file
// system, never over an existing file), so a helper killed while joining
// leaves nothing beside the user's files; the next start clears the work
// folder.
bool joinIntoPlace(const std::vector<std::string>& pages, const std::string& dest, const std::string& workFolder,
                   std::vector<std::size_t>* skipped, suite::pdf::Error* error) {
  suite::files::makeFolders(workFolder, 0700);
  const std::string made =
      suite::files::firstUnusedPath([&](int n) { return workFolder + "/joined-" + std::to_string(n) + ".pdf"; });
  if (made.empty()) return false;
  if (suite::pdf::mergeFiles(pages, made, skipped, error) && isFile(made)) {
    if (suite::files::moveNoReplace(made, dest) == noErr) return true;
    if (error) error->message = "cannot move the joined document to " + dest;
  }
  removeMade(made);
  return false;
}

struct ReleaseImage {
  void operator()(QX_ZEL_TAG* image) const { qxZelRelease(image); }
};

}  // namespace

bool OCRQXController::recognitionCanRun(const std::vector<std::string>& scans) {
  std::string why;
  if (engine.load(why)) return true;
  // A searchable PDF was asked for: pages of the image alone would be a PDF
  // the user takes for searchable. The scans stay as they are and the
  // answer names them, so the scanning program keeps them and says why.
  for (const std::string& path : scans)
    if (ocrrunner::isUsablePath(path) && isFile(path)) failedItems.push_back(path);
  ocrrunner::ocrLog("The recognition engine cannot be loaded (" + why + "); " + std::to_string(failedItems.size()) +
                    " scan(s) left as they are, no searchable PDF made");
  return false;
}

bool OCRQXController::saveImageFileAs(const std::string& imagePath, const std::string& savedPath, int savedType,
                                      float dpi) const {
  FSSpec spec{};
  if (!isFile(imagePath) || FSPathMakeSpec(imagePath.c_str(), &spec) != noErr) return false;
  QX_ZEL_TAG* opened = nullptr;
  if (qxOpenFile(&spec, &opened, nullptr, 0, 0, nullptr) != 0 || !opened) return false;
  const std::unique_ptr<QX_ZEL_TAG, ReleaseImage> image(opened);
  const float resolution = dpi > 0 ? dpi : static_cast<float>(image->xResolution > 0 ? image->xResolution : 72);
  return convertAndSaveImage(image.get(), savedPath, savedType, resolution) == 1;
}

void OCRQXController::processImageFileFromDsScan(const Descriptor& request) {
  processImageFile(request);
  sendScannedImageListToDs(dstFilePathList);
}

void OCRQXController::processImageFileFromTrigly(const Descriptor& request) {
  processImageFile(request);
  sendScannedImageListToTrigly(dstFilePathList);
}

void OCRQXController::processImageFile(const Descriptor& request) {
  const std::vector<std::string> paths = ocrrunner::pathListItem(&request, 1);
  const std::string folder = ocrrunner::textItem(&request, 2);
  const std::string prefix = ocrrunner::textItem(&request, 3);
  const std::int32_t start = ocrrunner::intItem(&request, 4);
  const bool deskew = ocrrunner::boolItem(&request, 5);
  const int type = ocrrunner::intItem(&request, 6);
  andOrUnder = ocrrunner::intItem(&request, 8);
  setCurrentLanguage(ocrrunner::intItem(&request, 9));
  saveOnePDF = ocrrunner::intItem(&request, 10);
  originalSize = ocrrunner::intItem(&request, 11);
  dstFilePathList.clear();
  failedItems.clear();
  // Without a destination nothing is made, and no scan is touched.
  if (!ocrrunner::isUsablePath(folder)) return;
  if (type == kPDFType && andOrUnder != 0 && !recognitionCanRun(paths)) return;
  files::makeFolders(workDirPath);

  struct Scan {
    std::string path;
    bool resultMade = false;
  };
  std::vector<Scan> scans;
  std::vector<std::string> mergeList;
  std::vector<std::size_t> mergedScans;  // the scan of each page of mergeList
  for (auto next = paths.begin(); next != paths.end(); ++next) {
    const std::string& path = *next;
    if (!ocrrunner::isUsablePath(path)) continue;
    if (!isFile(path)) {
      ocrrunner::ocrLog("Scan not found: " + path);
      failedItems.push_back(path);
      continue;
    }
    // The user cancelled: the pages done so far make their results, the
    // others stay as they were scanned and the answer names them.
    if (scanhost::stopRequestedFor(path)) {
      std::size_t left = 0;
      for (auto rest = next; rest != paths.end(); ++rest)
        if (ocrrunner::isUsablePath(*rest) && isFile(*rest)) failedItems.push_back(*rest), ++left;
      ocrrunner::ocrLog("Stopped as asked; " + std::to_string(left) + " scan(s) left as they are");
      break;
    }
    scans.push_back({path});
    Scan& scan = scans.back();
    std::string working = path;
    if (deskew) {
      const std::string deskewed = deskewImage(working, convertToDeskewSaveType(type));
      if (!deskewed.empty())
        working = deskewed;
      else
        ocrrunner::ocrLog("Deskewing " + path + " failed; it goes on as scanned");
    }
    std::string result;  // the file copied into the destination
    if (type >= 0 && type <= 4) {
      result = working;
    } else if (type == kPDFType) {
      if (andOrUnder != 0) {
        result = ocrAndSavePDF(working);
        if (result.empty()) ocrrunner::ocrLog("No text for " + path + "; its page is the image alone");
      }
      if (result.empty()) {
        result = uniqueName(workDirPath + "/tempPDF.pdf");
        if (!saveImageFileAs(working, result, kPDFType, kScanOwnResolution)) {
          ocrrunner::ocrLog("Save image file failed ! " + result);
          result.clear();
        }
      }
      if (!result.empty() && saveOnePDF == 0) {
        mergeList.push_back(result);
        mergedScans.push_back(scans.size() - 1);
        continue;
      }
    } else if (type >= 6 && type <= 10) {
      result = ocrImage(working, type);
      if (!result.empty() && (type == 9 || type == 10)) result = convertRTF(result, type);
    } else {
      ocrrunner::ocrLog("Unknown output type " + std::to_string(type) + " for " + path);
    }
    if (result.empty() || !existsAt(result)) continue;
    const std::string dest = decideDstPath(folder, prefix, start, type);
    if (copyWhole(result, dest)) {
      dstFilePathList.push_back(dest);
      scan.resultMade = true;
    } else {
      ocrrunner::ocrLog("Cannot copy " + result + " to " + dest);
    }
  }
  if (!mergeList.empty()) {
    const std::string dest = decideDstPath(folder, prefix, start, kPDFType);
    std::vector<std::size_t> skipped;
    suite::pdf::Error error;
    if (joinIntoPlace(mergeList, dest, workDirPath, &skipped, &error) && isFile(dest)) {
      dstFilePathList.push_back(dest);
      for (std::size_t i = 0; i < mergedScans.size(); ++i)
        if (std::find(skipped.begin(), skipped.end(), i) == skipped.end()) scans[mergedScans[i]].resultMade = true;
    } else {
      ocrrunner::ocrLog("Save PDF failed! " + error.message);
    }
  }
  // A scan goes only once its result exists; any other stays where it is
  // and the answer names it as failed, never as a result.
  for (const Scan& scan : scans) {
    std::error_code ec;
    if (scan.resultMade) {
      fs::remove(scan.path, ec);
      continue;
    }
    failedItems.push_back(scan.path);
    ocrrunner::ocrLog("No result for " + scan.path + "; the scan stays where it is");
  }
}

void OCRQXController::imageDeskew(const std::string& imagePath, const std::string& destPath, int fileType, int,
                                  int, const std::string& scanName, const std::string&, float dpi) {
  if (!ocrrunner::isUsablePath(imagePath) || !ocrrunner::isUsablePath(destPath)) return;
  if (!isFile(imagePath)) {
    ocrrunner::ocrLog("Image not found: " + imagePath);
    return;
  }
  // The engine writes JPEG, TIFF, PICT, BMP and PNG only: the other types
  // are deskewed on a JPEG copy and written in their type afterwards.
  const bool viaJPEG = fileType == 1 || fileType == 5 || fileType == 6 || fileType == 8 || fileType == 9 ||
                       fileType == 10;
  std::string source = imagePath;
  if (viaJPEG) {
    files::makeFolders(workDirPath);
    source = uniqueName(workDirPath + "/ScanToDeskew.jpg");
    if (!saveImageFileAs(imagePath, source, kJPEGType, dpi)) {
      ocrrunner::ocrLog("Save image file failed ! " + source);
      removeMade(source);
      return;
    }
  }
  const std::string deskewed = deskewImage(source, deskewFunctionReceivedType(fileType));
  if (viaJPEG) removeMade(source);
  if (deskewed.empty()) return;  // logged by the deskew
  const std::string folder = destPath + "/";
  if (viaJPEG) {
    const std::string stem = files::splitExtension(files::fileName(deskewed)).first;
    const std::string final = getUniqueScannedFileName(folder + stem + fileSuffix(fileType), scanName);
    if (!final.empty() && saveImageFileAs(deskewed, final, fileType, dpi))
      scanResultPath.push_back(final);
    else
      ocrrunner::ocrLog("Save image file failed ! " + final);
    removeMade(deskewed);
  } else {
    const std::string final = getUniqueScannedFileName(folder + files::fileName(deskewed), scanName);
    if (copyWhole(deskewed, final))
      scanResultPath.push_back(final);
    else
      ocrrunner::ocrLog("Cannot copy " + deskewed + " to " + final);
  }
}

void OCRQXController::openFilesBySpecifiedApp(const std::string& application) {
  for (const std::string& path : scanResultPath) {
    if (!existsAt(path)) {
      ocrrunner::ocrLog("OCR result will be opend is not exists ! " + path);
      continue;
    }
    if (!openFileWith(path, application)) ocrrunner::ocrLog("Open OCR result with specified app failed !");
  }
}

void OCRQXController::processFileFromDsScanAndSave(const Descriptor& request) {
  const std::vector<std::string> paths = ocrrunner::pathListItem(&request, 1);
  const std::string folder = ocrrunner::textItem(&request, 2);
  const std::string name = ocrrunner::textItem(&request, 3);
  const bool deskew = ocrrunner::boolItem(&request, 4);
  const int type = ocrrunner::intItem(&request, 5);
  const auto dpi = static_cast<float>(ocrrunner::intItem(&request, 6));
  setCurrentLanguage(ocrrunner::intItem(&request, 7));
  saveOnePDF = ocrrunner::intItem(&request, 8);
  originalSize = ocrrunner::intItem(&request, 9);
  andOrUnder = ocrrunner::intItem(&request, 10);
  emptyScanResultPath();
  failedItems.clear();
  if (!ocrrunner::isUsablePath(folder) || (type == kPDFType && andOrUnder != 0 && !recognitionCanRun(paths))) {
    sendScannedImageListToDs();
    return;
  }
  files::makeFolders(workDirPath);

  struct Scan {
    std::string path, working;
    bool resultMade = false;
  };
  std::vector<Scan> scans;
  std::vector<std::string> made;  // working files of this request
  for (const std::string& path : paths) {
    if (!ocrrunner::isUsablePath(path)) continue;
    if (!isFile(path)) {
      ocrrunner::ocrLog("Scan not found: " + path);
      failedItems.push_back(path);
      continue;
    }
    std::string working = path;
    if (deskew) {
      const std::string deskewed = deskewImage(working, kJPEGType);
      if (!deskewed.empty()) {
        working = deskewed;
        made.push_back(deskewed);
      } else {
        ocrrunner::ocrLog("Deskewing " + path + " failed; it goes on as scanned");
      }
    }
    if (type == kPDFType) {
      std::string page;
      if (andOrUnder != 0) {
        page = ocrAndSavePDF(working);
        if (page.empty()) ocrrunner::ocrLog("No text for " + path + "; its page is the image alone");
      }
      if (page.empty()) {
        page = uniqueName(workDirPath + "/tempPDF.pdf");
        if (!saveImageFileAs(working, page, kPDFType, kScanOwnResolution)) {
          ocrrunner::ocrLog("Save image file failed ! " + page);
          removeMade(page);
          page.clear();
        }
      }
      if (!page.empty()) made.push_back(page);
      working = page;
    }
    scans.push_back({path, working});
  }
  const std::string base = folder + "/" + name;
  if (type != kPDFType) {
    for (Scan& scan : scans) {
      const std::string result = uniqueName(base + fileSuffix(type));
      if (saveImageFileAs(scan.working, result, type, dpi)) {
        scanResultPath.push_back(result);
        scan.resultMade = true;
      } else {
        ocrrunner::ocrLog("Save image file failed ! " + result);
        removeMade(result);
      }
    }
  } else if (saveOnePDF != 1) {
    std::vector<std::string> pages;
    std::vector<Scan*> owners;
    for (Scan& scan : scans)
      if (!scan.working.empty()) pages.push_back(scan.working), owners.push_back(&scan);
    // Never over an existing document of the same name: its first free variant.
    const std::string result = uniqueName(base + ".pdf");
    std::vector<std::size_t> skipped;
    suite::pdf::Error error;
    if (!pages.empty() && joinIntoPlace(pages, result, workDirPath, &skipped, &error) && isFile(result)) {
      scanResultPath.push_back(result);
      for (std::size_t i = 0; i < owners.size(); ++i)
        if (std::find(skipped.begin(), skipped.end(), i) == skipped.end()) owners[i]->resultMade = true;
    } else if (!pages.empty()) {
      ocrrunner::ocrLog("Save PDF failed! " + error.message);
    }
  } else {
    for (Scan& scan : scans) {
      if (scan.working.empty()) continue;
      const std::string result = uniqueName(base + ".pdf");
      if (copyWhole(scan.working, result)) {
        scanResultPath.push_back(result);
        scan.resultMade = true;
      } else {
        ocrrunner::ocrLog("Cannot copy " + scan.working + " to " + result);
      }
    }
  }
  for (const std::string& file : made) removeMade(file);
  for (const Scan& scan : scans) {
    std::error_code ec;
    if (scan.resultMade) {
      fs::remove(scan.path, ec);
      continue;
    }
    failedItems.push_back(scan.path);
    ocrrunner::ocrLog("No result for " + scan.path + "; the scan stays where it is");
  }
  sendScannedImageListToDs();
}

void OCRQXController::processFileAndOpenWithSpecifiedApp(const Descriptor& request) {
  const std::vector<std::string> paths = ocrrunner::pathListItem(&request, 1);
  const std::string folder = ocrrunner::textItem(&request, 2);
  const std::string name = ocrrunner::textItem(&request, 3);
  const std::string application = ocrrunner::textItem(&request, 4);
  const bool deskew = ocrrunner::boolItem(&request, 5);
  const bool recognise = ocrrunner::boolItem(&request, 6);
  setCurrentLanguage(ocrrunner::intItem(&request, 7));
  const int type = ocrrunner::intItem(&request, 8);
  setFileTypeIndex(type);
  if (type == kOpenPDFType) {
    saveOnePDF = ocrrunner::intItem(&request, 9);
    originalSize = ocrrunner::intItem(&request, 10);
    andOrUnder = ocrrunner::intItem(&request, 11);
  }
  if (type < 0 || type > kOpenPDFType) {
    ocrrunner::ocrLog("'OPEN' request of document type " + std::to_string(type) + " refused");
    return;
  }
  if (!ocrrunner::isUsablePath(folder)) return;
  files::makeFolders(workDirPath);

  std::vector<std::string> working;
  std::set<std::string> made;  // only these are ever deleted: the images are the user's
  const auto replace = [&](std::string& file, const std::string& next) {
    if (made.count(file)) removeMade(file);
    file = next;
    made.insert(next);
  };
  for (const std::string& path : paths) {
    if (!ocrrunner::isUsablePath(path)) continue;
    if (!isFile(path)) {
      ocrrunner::ocrLog("Image not found: " + path);
      continue;
    }
    std::string file = path;
    if (deskew) {
      const std::string deskewed = deskewImage(file, kJPEGType);
      if (!deskewed.empty())
        replace(file, deskewed);
      else
        ocrrunner::ocrLog("Deskewing " + path + " failed; it goes on as scanned");
    }
    if (recognise && type != kOpenPDFType) {
      const std::string rtfd = ocrImage(file, 7);
      if (!rtfd.empty()) replace(file, rtfd);
    } else if (type == kOpenPDFType && andOrUnder != 0) {
      // The PDF step takes searchable pages made here; an image that was not
      // or could not be recognised becomes a page of the image alone.
      std::string page = recognise ? ocrAndSavePDF(file) : std::string();
      if (page.empty()) {
        page = uniqueName(workDirPath + "/tempPDF.pdf");
        if (!saveImageFileAs(file, page, kPDFType, 0)) {
          ocrrunner::ocrLog("Save image file failed ! " + page);
          removeMade(page);
          page.clear();
        }
      }
      if (page.empty()) continue;
      replace(file, page);
    }
    working.push_back(file);
  }
  // The text conversion and the PDF step leave the working files in place;
  // those this request made go afterwards.
  saveAndOpenFile(working, folder, name, application);
  for (const std::string& file : made) removeMade(file);
}

void OCRQXController::saveAndOpenFile(const std::vector<std::string>& files, const std::string& savedDir,
                                      const std::string& savedPrefix, const std::string& openApp) {
  std::string base = savedDir + "/" + savedPrefix;
  std::vector<std::string> kept;
  if (fileTypeIndex() != kOpenPDFType) {
    const ocrrunner::OpenWithDocTypeRow* row = ocrrunner::openWithDocType(fileTypeIndex());
    base += row ? std::string(row->suffix) : std::string(".rtf");
    for (const std::string& file : files) {
      const std::string dest = uniqueName(base);
      if (OCRUtility().saveTextFile(file, dest))
        kept.push_back(dest);
      else
        ocrrunner::ocrLog("Cannot convert " + file + " into " + dest);
    }
  } else {
    kept = getFinalPDFFileList(files, base + ".pdf");
  }
  for (const std::string& path : kept) {
    if (!existsAt(path)) {
      ocrrunner::ocrLog("OCR result will be opend is not exists ! " + path);
      continue;
    }
    if (!openFileWith(path, openApp)) ocrrunner::ocrLog("Open OCR result with specified app failed !");
  }
}

std::vector<std::string> OCRQXController::getFinalPDFFileList(const std::vector<std::string>& files,
                                                               const std::string& destPath) {
  std::vector<std::string> out;
  // Files apart, each at a free variant of the destination.
  const auto apart = [&](const std::vector<std::string>& pdfs) {
    for (const std::string& file : pdfs) {
      const std::string dest = uniqueName(destPath);
      if (moveWhole(file, dest))
        out.push_back(dest);
      else
        ocrrunner::ocrLog("Cannot move " + file + " to " + dest);
    }
  };
  // All in one; should that fail, the parts are kept apart instead.
  const auto together = [&](const std::vector<std::string>& pdfs) {
    if (pdfs.empty()) return;
    const std::string dest = uniqueName(destPath);
    suite::pdf::Error error;
    if (joinIntoPlace(pdfs, dest, workDirPath, nullptr, &error) && isFile(dest)) {
      out.push_back(dest);
      for (const std::string& file : pdfs) removeMade(file);
      return;
    }
    ocrrunner::ocrLog("Save PDF failed! " + error.message);
    apart(pdfs);
  };
  std::vector<std::string> pdfs;
  if (andOrUnder != 0) {
    // Searchable pages of the work folder, made by the request.
    for (const std::string& file : files)
      if (isFile(file)) pdfs.push_back(file);
    if (saveOnePDF != 0)
      apart(pdfs);
    else
      together(pdfs);
    return out;
  }
  // Images: written as pages at their own resolution; the images stay.
  for (const std::string& image : files) {
    const std::string page = uniqueName(saveOnePDF != 0 ? destPath : workDirPath + "/tempPDFFile.pdf");
    if (saveImageFileAs(image, page, kPDFType, 0)) {
      (saveOnePDF != 0 ? out : pdfs).push_back(page);
    } else {
      ocrrunner::ocrLog("Save image file failed ! " + page);
      removeMade(page);
    }
  }
  together(pdfs);
  return out;
}
