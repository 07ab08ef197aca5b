// Filing scanned pages in the library: image scans are stacked, PDF scans
// become one PDF or one per page, scans to straighten or recognise go to the
// OCR helper. No page is lost on the way: a page leaves the scan's folder
// only once the file that replaces it exists, and pages a failed conversion
// or hand-off leaves behind are moved into the destination and filed there.
#include "apps/dossimo/capture/DsScanController.h"

#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "apps/dossimo/core/DsUtility.h"
#include "libs/scanhost/ScanTables.h"
#include "libs/scanhost/UniqueName.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"

#include <algorithm>

namespace files = suite::files;
namespace ev = suite::events;

namespace {

// The page conversion into a one-page PDF.
constexpr int kImageToPDFType = 12;

bool convertible(const std::string& path) {
  static const OSType kTypes[] = {DsTypeCode("JPEG"), DsTypeCode("TIFF"), DsTypeCode("PICT"), DsTypeCode("BMP "),
                                  DsTypeCode("GIFf"), DsTypeCode("PNG "), DsTypeCode("TGA "), DsTypeCode("SGI "),
                                  DsTypeCode("PSD "), DsTypeCode("EXR "), DsTypeCode("JP2 ")};
  const OSType t = DsUtility().getFileTypeByExtension(path);
  return std::find(std::begin(kTypes), std::end(kTypes), t) != std::end(kTypes);
}

bool allGone(const std::vector<std::string>& pages) {
  return std::none_of(pages.begin(), pages.end(), [](const std::string& p) { return files::exists(p); });
}

}  // namespace

bool DsScanController::helperRunning() const {
  return helperRunning_ ? helperRunning_() : suite::process::isRunning(DsOCRRequest::kHelperSignature);
}

void DsScanController::removeJobFolder() {
  if (jobFolder_.empty()) return;
  files::removeAll(jobFolder_);
  jobFolder_.clear();
}

void DsScanController::stack(const std::vector<std::string>& filed) {
  if (filed.size() < 2) return;  // a single file is shown by the browser's refresh
  const std::string folder = files::normalizePath(files::parentPath(filed.front()));
  if (window_.folderPath && window_.addStackItemToItemListWithFiles &&
      files::normalizePath(window_.folderPath()) == folder)
    window_.addStackItemToItemListWithFiles(filed);
  else
    DsDBManager::defaultDBManager().addStackItemInDBWithFiles(filed);
}

void DsScanController::fileAsImages(const std::vector<std::string>& pages, const std::string& destination,
                                    const std::string& why) {
  std::vector<std::string> filed;
  for (const auto& page : pages) {
    if (!files::exists(page)) continue;
    const std::string target = scanhost::uniqueNumberedName(files::joinPath(destination, files::fileName(page)));
    if (target.empty() || files::moveNoReplace(page, target) != noErr) {
      ev::logLine("Dossimo: scanned page kept at " + page + " (" + why + "; it could not be moved)");
      continue;
    }
    filed.push_back(target);
  }
  if (!filed.empty())
    ev::logLine("Dossimo: " + std::to_string(filed.size()) + " scanned page(s) filed as images in " + destination +
                " (" + why + ")");
  stack(filed);
}

void DsScanController::filePages(std::vector<std::string> pages) {
  // The library's references become the library's plain paths.
  for (auto& page : pages) page = files::normalizePath(page);
  const auto options = DsOCRRequest::currentOptions();
  if ((options.ocrMode != 0 && prefs_.savedType == DsScanPrefs::kPDF) || prefs_.isSkewImage) {
    handToOCR(std::move(pages));
    return;
  }
  if (prefs_.savedType != DsScanPrefs::kPDF) {
    stack(pages);
    return;
  }
  destPath_ = getUniqueName(files::joinPath(destPath_, imgName_ + ".pdf"));
  const double dpi = scanhost::resolutionAt(prefs_.scanResolution);
  std::vector<PDFSource> sources;
  for (const auto& p : pages) sources.push_back({p, dpi, dpi});
  const auto made = convertFilesToPDF(sources, destPath_, options.pdfSize, options.multiPDF != 0);
  // One PDF per page: each page is in its own; one for all: the destination holds them all.
  const bool complete = options.multiPDF != 0 ? made.size() == pages.size() : !made.empty();
  if (!complete) {
    // What did convert stays; every page goes into the destination as an image.
    fileAsImages(pages, savedFolderPath_, "the PDF could not be written");
    for (const auto& pdf : made) files::removeAll(pdf);
  } else {
    stack(made);
  }
  // Only pages already replaced (or moved) are in the folder now.
  if (allGone(pages) || complete) removeJobFolder();
}

std::vector<std::string> DsScanController::convertFilesToPDF(const std::vector<PDFSource>& sources,
                                                             const std::string& dest, int, bool multiPDF) {
  std::vector<std::string> made;
  const DsUtility util;
  std::vector<const PDFSource*> usable;
  for (const auto& s : sources)
    if (files::isRegularFile(s.filePath) && convertible(s.filePath)) usable.push_back(&s);
  if (usable.empty()) return made;
  if (multiPDF) {
    std::string next = dest;
    for (const PDFSource* s : usable) {
      next = getUniqueName(next);
      if (next.empty()) break;
      if (util.convertAndSaveImage(s->filePath, next, kImageToPDFType, DsSize{s->w_dpi, s->h_dpi}) == 1 &&
          files::isRegularFile(next))
        made.push_back(next);
    }
    return made;
  }
  const auto temp = util.getTempFolder();
  if (!temp) return made;
  // This conversion's own folder: other jobs keep theirs.
  const std::string work = files::makeTemporaryFolder(*temp, "ScanPDF");
  if (work.empty()) return made;
  const std::string base = files::splitExtension(files::fileName(usable.front()->filePath)).first;
  std::vector<std::string> parts;
  std::string next = files::joinPath(work, base + ".pdf");
  bool ok = true;
  for (const PDFSource* s : usable) {
    next = getUniqueName(next);
    if (next.empty() ||
        util.convertAndSaveImage(s->filePath, next, kImageToPDFType, DsSize{s->w_dpi, s->h_dpi}) != 1) {
      ok = false;
      break;
    }
    parts.push_back(next);
  }
  if (ok && util.mergeAllDocumentsToOnePDF(parts, dest) && files::isRegularFile(dest)) made.push_back(dest);
  files::removeAll(work);
  return made;
}

void DsScanController::handToOCR(std::vector<std::string> pages) {
  OCRJob job{jobFolder_, pages, destPath_};
  // The job's folder is the job's now: it goes when the helper is done with it.
  jobFolder_.clear();
  DsOCRRequest::ScanJob request;
  request.pages = pages;
  request.destination = destPath_;
  request.prefixName = prefs_.PrefixName;
  request.prefixNumber = prefs_.PrefixNumber;
  request.deskew = prefs_.isSkewImage;
  request.savedType = prefs_.savedType;
  request.resolution = scanhost::resolutionAt(prefs_.scanResolution);
  ocrJobs_.push_back(job);
  std::weak_ptr<DsScanController*> self = self_;
  sender_(DsOCRRequest::buildScan(request, DsOCRRequest::currentOptions()),
          [self, job](OSErr err) {
            DsMainThread::post([self, job, err] {
              if (auto alive = self.lock(); alive && *alive)
                (*alive)->ocrHandOffFailed(job.pages, job.destination, job.folder, err);
            });
          });
  if (window_.showOCRProcessingPanel) window_.showOCRProcessingPanel();
}

void DsScanController::ocrHandOffFailed(std::vector<std::string> pages, std::string destination, std::string folder,
                                        OSErr err) {
  const auto it = std::find_if(ocrJobs_.begin(), ocrJobs_.end(), [&](const OCRJob& j) { return j.folder == folder; });
  if (it == ocrJobs_.end()) return;
  ocrJobs_.erase(it);
  fileAsImages(pages, destination, "the OCR helper could not be reached (" + std::to_string(err) + ")");
  if (!folder.empty() && allGone(pages)) files::removeAll(folder);
}

void DsScanController::ocrPanelClosed() {
  const bool running = helperRunning();
  for (auto it = ocrJobs_.begin(); it != ocrJobs_.end();) {
    std::vector<std::string> left;
    for (const auto& p : it->pages)
      if (files::exists(p)) left.push_back(p);
    if (!left.empty() && running) {
      ++it;  // the helper still works on them
      continue;
    }
    if (!left.empty()) {
      fileAsImages(left, it->destination, "the OCR helper ended before finishing them");
    }
    if (!it->folder.empty() && allGone(it->pages)) files::removeAll(it->folder);
    it = ocrJobs_.erase(it);
  }
}
