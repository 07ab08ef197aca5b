// Filing scanned pages in the library: image scans are stacked, PDF scans
// become one PDF or one per page, scans to straighten or recognise go to the
// OCR helper. No page is lost on the way: a page is removed only once the
// file that holds it is written and read back sound, and pages a failed
// conversion or hand-off leaves behind are moved from the scan's own folder
// into the destination beside it, filed there, and the user told.
#include "apps/dossimo/capture/DsScanController.h"

#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "apps/dossimo/core/DsUtility.h"
#include "libs/scanhost/ScanFailureAlert.h"
#include "libs/scanhost/ScanTables.h"
#include "libs/scanhost/UniqueName.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/pdf/PDFDocuments.h"
#include "platform/process/Process.h"
#include "platform/ui/Localizable.h"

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

}  // namespace

bool DsScanController::helperRunning() const {
  return helperRunning_ ? helperRunning_() : suite::process::isRunning(DsOCRRequest::kHelperSignature);
}

std::vector<std::string> DsScanController::finishJob() { return job_.finish(); }

void DsScanController::keepAfterFailure(const std::vector<std::string>& pages, const std::string& destination,
                                        std::string_view action, const std::string& path, const std::string& reason,
                                        const std::string& why, scanhost::ScanJobFolder* job) {
  std::size_t kept = 0;
  for (const auto& p : pages) kept += files::exists(p) ? 1 : 0;
  fileAsImages(pages, destination, why);
  if (job) job->finish();
  scanhost::alertScanFailure(action, path, reason, kept, destination);
}

bool DsScanController::shownFolderHolds(const std::string& file) const {
  return window_.folderPath && files::normalizePath(window_.folderPath()) == files::normalizePath(files::parentPath(file));
}

void DsScanController::pageArrived(const std::string& page) {
  const std::string path = files::normalizePath(page);
  if (std::find(arrived_.begin(), arrived_.end(), path) != arrived_.end()) return;
  arrived_.push_back(path);
  // The record's commit waits for the disk, on the library's own thread; the
  // page is shown once it is stored, so that a page on screen is a page
  // stacked whenever the program ends.
  std::weak_ptr<DsScanController*> self = self_;
  DsDBManager::defaultDBManager().addScannedPageInDB(arrived_, toWindow_, [self, run = arrived_] {
    if (const auto controller = self.lock(); controller && *controller) (*controller)->showArrived(run);
  });
}

void DsScanController::showArrived(const std::vector<std::string>& run) {
  const std::string& path = run.back();
  if (!shownFolderHolds(path)) return;
  if (run.size() == 1) {
    if (window_.addFileToItemList) window_.addFileToItemList(path);
  } else if (window_.addStackItemToItemListWithFiles) {
    window_.addStackItemToItemListWithFiles(run);
  }
}

void DsScanController::stack(const std::vector<std::string>& filed) {
  if (filed.size() < 2) return;  // a single file is shown by the browser's refresh
  // The stack is in the library database at once, so a program that ends
  // before the folder is left still finds the pages stacked; the shown
  // folder's list, which replaces the folder's records when it is left,
  // holds the same stack.
  DsDBManager::defaultDBManager().addStackItemInDBWithFiles(filed);
  if (window_.addStackItemToItemListWithFiles && shownFolderHolds(filed.front()))
    window_.addStackItemToItemListWithFiles(filed);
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
    if (arrived_.empty()) {
      stack(pages);
      return;
    }
    // Stored and shown as they came: only a page not heard of yet is added.
    for (const auto& page : pages) pageArrived(page);
    // The stack is stored, and shown, before the run ends.
    DsDBManager::defaultDBManager().finishWriting();
    arrived_.clear();
    return;
  }
  destPath_ = getUniqueName(files::joinPath(destPath_, imgName_ + ".pdf"));
  const double dpi = scanhost::resolutionAt(prefs_.scanResolution);
  std::vector<PDFSource> sources;
  for (const auto& p : pages) sources.push_back({p, dpi, dpi});
  if (toWindow_) {
    convertApart(std::move(pages), std::move(sources), options.multiPDF != 0);
    return;
  }
  const auto made = convertFilesToPDF(sources, destPath_, options.pdfSize, options.multiPDF != 0);
  pdfWritten(pages, made, options.multiPDF != 0, Filing::atRunEnd);
}

void DsScanController::convertApart(std::vector<std::string> pages, std::vector<PDFSource> sources, bool multiPDF) {
  // Decoding ten pages and writing and reading back their PDF held the
  // window for seconds: it is done apart, and the run ends (Acquire offered
  // again, the folder refreshed) once the PDF is filed.
  if (converter_.joinable()) converter_.join();  // the last one has handed back its PDF
  auto conversion = std::make_shared<Conversion>();
  conversion->pages = std::move(pages);
  conversion->multiPDF = multiPDF;
  converted_ = conversion;
  filingApart_ = true;
  std::weak_ptr<DsScanController*> self = self_;
  auto back = toWindow_;
  converter_ = std::thread([conversion, sources = std::move(sources), dest = destPath_, self, back] {
    int err = 0;
    std::vector<std::string> made = convertPages(sources, dest, conversion->multiPDF, err);
    {
      const std::lock_guard<std::mutex> hold(conversion->lock);
      conversion->made = std::move(made);
      conversion->errnoValue = err;
      conversion->done = true;
    }
    back([self, conversion] {
      const auto alive = self.lock();
      if (!alive || !*alive || conversion->filed) return;
      DsScanController& c = **alive;
      if (c.converter_.joinable()) c.converter_.join();
      c.pdfWritten(conversion->pages, conversion->made, conversion->multiPDF, Filing::afterConversion);
    });
  });
}

void DsScanController::pdfWritten(const std::vector<std::string>& pages, const std::vector<std::string>& made,
                                  bool multiPDF, Filing filing) {
  if (filing != Filing::atRunEnd && converted_) {
    const std::lock_guard<std::mutex> hold(converted_->lock);
    conversionErrno_ = converted_->errnoValue;
    converted_->filed = true;
  }
  // The window going, nothing is shown: the files and records alone.
  if (filing == Filing::closing) window_ = {};
  // One PDF per page: each page is in its own; one for all: the destination holds them all.
  const bool complete = multiPDF ? made.size() == pages.size() : !made.empty();
  if (!complete) {
    // What did convert stays; every page goes into the destination as an image.
    for (const auto& pdf : made) files::removeAll(pdf);
    if (filing == Filing::closing)
      fileAsImages(pages, savedFolderPath_, "the PDF could not be written");
    else
      keepAfterFailure(pages, savedFolderPath_, "save", destPath_, scanhost::reasonForErrno(conversionErrno_),
                       "the PDF could not be written", &job_);
  } else {
    // Every page is held by a PDF read back sound: only now do they go.
    for (const auto& page : pages) files::removeAll(page);
    stack(made);
  }
  finishJob();
  if (filing == Filing::atRunEnd) return;
  filingApart_ = false;
  if (filing == Filing::afterConversion) runFiled();
}

void DsScanController::runFiled() {
  if (const std::optional<scanhost::ScanFault> fault = std::exchange(fault_, std::nullopt))
    scanhost::alertScanFailure(fault->action, {}, fault->reason, fault->keptPages, fault->keptFolder);
  if (window_.scanDidFinish) window_.scanDidFinish();
}

std::vector<std::string> DsScanController::convertFilesToPDF(const std::vector<PDFSource>& sources,
                                                             const std::string& dest, int, bool multiPDF) {
  return convertPages(sources, dest, multiPDF, conversionErrno_);
}

std::vector<std::string> DsScanController::convertPages(const std::vector<PDFSource>& sources, const std::string& dest,
                                                        bool multiPDF, int& errnoValue) {
  std::vector<std::string> made;
  errnoValue = 0;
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
          suite::pdf::verifyDocument(next, 1))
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
  suite::pdf::Error error;
  std::vector<std::size_t> skipped;
  // Trusted only when it reads back whole with every page.
  if (ok && suite::pdf::mergeFiles(parts, dest, &skipped, &error) && skipped.empty() &&
      suite::pdf::verifyDocument(dest, parts.size(), &error))
    made.push_back(dest);
  else if (ok)
    errnoValue = error.errnoValue;
  files::removeAll(work);
  return made;
}

void DsScanController::handToOCR(std::vector<std::string> pages) {
  // The job's folder is the job's now: it ends when the helper is done with it.
  OCRJob job{std::make_shared<scanhost::ScanJobFolder>(std::move(job_)), pages, destPath_};
  const std::string folder = job.folder->folder();
  DsOCRRequest::ScanJob request;
  request.pages = pages;
  request.destination = destPath_;
  request.prefixName = prefs_.PrefixName;
  request.prefixNumber = prefs_.PrefixNumber;
  request.deskew = prefs_.isSkewImage;
  request.savedType = prefs_.savedType;
  request.resolution = scanhost::resolutionAt(prefs_.scanResolution);
  ocrJobs_.push_back(std::move(job));
  std::weak_ptr<DsScanController*> self = self_;
  sender_(DsOCRRequest::buildScan(request, DsOCRRequest::currentOptions()), [self, folder](OSErr err) {
    DsMainThread::post([self, folder, err] {
      if (auto alive = self.lock(); alive && *alive) (*alive)->ocrHandOffFailed(folder, err);
    });
  });
  if (window_.showOCRProcessingPanel) window_.showOCRProcessingPanel();
}

void DsScanController::ocrHandOffFailed(std::string folder, OSErr) {
  endOCRJobs([&](const OCRJob& job, const std::vector<std::string>&) { return job.folder->folder() == folder; },
             "Alert_HelperNotReached", "the OCR helper could not be reached");
}

std::vector<std::string> DsScanController::pagesLeft(const OCRJob& job) {
  std::vector<std::string> left;
  for (const auto& p : job.pages)
    if (files::exists(p)) left.push_back(p);
  return left;
}

void DsScanController::endOCRJobs(const std::function<bool(const OCRJob&, const std::vector<std::string>&)>& over,
                                  const char* reasonKey, const std::string& why) {
  std::vector<std::pair<OCRJob, std::vector<std::string>>> ending;
  for (auto it = ocrJobs_.begin(); it != ocrJobs_.end();) {
    std::vector<std::string> left = pagesLeft(*it);
    if (!over(*it, left)) {
      ++it;
      continue;
    }
    ending.emplace_back(std::move(*it), std::move(left));
    it = ocrJobs_.erase(it);
  }
  for (const auto& [job, left] : ending) {
    if (!left.empty()) {
      // Cancelled, the pages not reached are the user's choice, whatever else befell them.
      keepAfterFailure(left, job.destination, "recognise the pages for", job.destination,
                       suite::ui::localizedString(job.cancelled ? "Alert_RecognitionCancelled" : reasonKey),
                       job.cancelled ? "the recognition was cancelled" : why, job.folder.get());
    }
    job.folder->finish();
  }
}

void DsScanController::ocrPanelClosed() {
  // A job whose pages are all taken is over; one with pages left waits while the helper works on them.
  const bool running = helperRunning();
  endOCRJobs([running](const OCRJob&, const std::vector<std::string>& left) { return left.empty() || !running; },
             "Alert_HelperEnded", "the OCR helper ended before finishing them");
}

void DsScanController::cancelRecognition() {
  for (auto& job : ocrJobs_) {
    job.cancelled = true;
    job.folder->requestStop();
  }
}

void DsScanController::recognitionAnswered(const std::vector<std::string>& unfinished) {
  std::vector<std::string> named;
  for (const auto& p : unfinished) named.push_back(files::normalizePath(p));
  // Another job's answer leaves this one waiting for its own.
  endOCRJobs(
      [&](const OCRJob&, const std::vector<std::string>& left) {
        return left.empty() || std::any_of(left.begin(), left.end(), [&](const std::string& p) {
                 return std::find(named.begin(), named.end(), files::normalizePath(p)) != named.end();
               });
      },
      "Alert_HelperLeftPages", "the OCR helper made nothing of them");
}
