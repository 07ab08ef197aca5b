// PDF merge and split, multi-page TIFF files and text documents turned into
// PDF or other text formats.
#include "apps/dossimo/core/DsImageDestination.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDFEdit.h"
#include "platform/textdoc/TextDocument.h"
#include "platform/ui/FailureAlert.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <unistd.h>

namespace fsx = suite::files;
namespace imageio = suite::imageio;

namespace {

std::mutex& handlerMutex() {
  static std::mutex m;
  return m;
}
// Shared by all `DsUtility` objects, so it is read and changed only with `handlerMutex` held.
DsUtility::MergeRecognitionHandler& recognitionHandler() {
  static DsUtility::MergeRecognitionHandler h;
  return h;
}

std::string lowerText(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string pdfExtensionOf(std::string_view path) { return fsx::splitExtension(fsx::fileName(path)).second; }
std::string stemOf(std::string_view path) { return fsx::splitExtension(fsx::fileName(path)).first; }

// Only the user's own home is expanded: "~/a.pdf" becomes the home folder plus "/a.pdf", while
// "~other/a.pdf" stays as it is.
std::string expandTilde(std::string_view path) {
  if (path == "~" || path.rfind("~/", 0) == 0) return fsx::homeFolder() + std::string(path.substr(1));
  return std::string(path);
}

// The text-document kinds the word processor turns into PDF.
bool isTextDocumentKind(const DsUtility& u, std::string_view path) {
  const OSType t = u.getFileTypeByExtension(path);
  return t == DsTypeCode("RTF ") || t == DsTypeCode("RTFD") || t == DsTypeCode("HTML") || t == DsTypeCode("XML ") ||
         t == DsTypeCode("W8BN") || t == DsTypeCode("TEXT");
}

// The working folder of one selection-to-PDF run: a fresh folder inside the
// temporary folder, so that two runs (or other users of that folder) never
// remove each other's files.
std::optional<std::string> privateWorkFolder(const DsUtility& u) {
  const auto temp = u.getTempFolder();
  if (!temp) return std::nullopt;
  std::string folder = fsx::makeTemporaryFolder(*temp, "pdf-");
  if (folder.empty()) return std::nullopt;
  return folder;
}

// `convertTextFile` uses its type index as the position in this table, so reordering the entries
// changes what each index saves. Index 0 must stay ".pdf", which has a path of its own there.
constexpr std::array<const char*, 8> kTextSaveExtensions{".pdf", ".rtf", ".html", ".doc",
                                                         ".xml", ".txt", ".rtfd", ".webarchive"};

}  // namespace

// The swap hands back the previous handler, so a caller can put it back later.
DsUtility::MergeRecognitionHandler DsUtility::setMergeRecognitionHandler(MergeRecognitionHandler handler) {
  std::lock_guard g(handlerMutex());
  std::swap(recognitionHandler(), handler);
  return handler;
}

// `writeError` is filled only when the PDF couldn't be written. A false result with an empty
// `writeError` means another failure, such as an unreadable source, and `convertFilesToPDF` tells
// the two apart this way.
bool DsUtility::convertTextFileToPDF(std::string_view source, std::string_view dest, std::string* writeError) const {
  if (writeError) writeError->clear();
  suite::textdoc::Error error;
  if (suite::textdoc::convertDocument(std::string(source), expandTilde(dest), &error, "pdf")) return true;
  if (writeError && error.code == suite::textdoc::ErrorCode::writeFailed) *writeError = error.message;
  return false;
}

// The extension is added to the name: index 2 turns "/a/doc" into "/a/doc.html". An index outside
// the table leaves `toDestFile` unchanged, so the name must then carry its own extension.
bool DsUtility::convertTextFile(std::string_view source, std::string_view toDestFile, int toSaveTypeIndex) const {
  std::string dest(toDestFile);
  if (toSaveTypeIndex >= 0 && toSaveTypeIndex < static_cast<int>(kTextSaveExtensions.size()))
    dest += kTextSaveExtensions[static_cast<std::size_t>(toSaveTypeIndex)];
  if (toSaveTypeIndex == 0) return convertTextFileToPDF(source, dest);
  return suite::textdoc::convertDocument(std::string(source), dest);
}

// The constant false lets a stopped run clean up and report in one statement.
bool DsUtility::removeWritten(const std::vector<std::string>& written) const {
  for (const std::string& path : written) fsx::removeAll(path);
  return false;
}

// With `multiPDF` set, each usable file becomes a PDF of its own. Otherwise the files become parts
// in a private folder and are merged into `dest`. `progress` is asked before each file, skipped
// ones included, and returning false stops the run and removes what it wrote.
bool DsUtility::convertFilesToPDF(const std::vector<std::string>& paths, std::string_view dest, int /*pageSize*/,
                                  int multiPDF, const StepProgress& progress, std::string* why) const {
  // A file that cannot be read is skipped; one that was read but could not
  // be written leaves its reason in `writeError`.
  const auto convertOne = [this](const std::string& path, const std::string& to, std::string* writeError) {
    if (ISImageFile(path)) return convertAndSaveImage(path, to, 12, fileResolution(path), writeError) == 1;
    return convertTextFileToPDF(path, to, writeError);
  };
  // The first reason is kept; later failures don't overwrite it.
  const auto tell = [why](const std::string& reason) {
    if (why && why->empty()) *why = reason;
  };
  const auto wanted = [this](const std::string& path) {
    return !path.empty() && fsx::exists(path) && (ISImageFile(path) || isTextDocumentKind(*this, path));
  };
  const auto goOn = [&](std::size_t i) { return !progress || progress(i, paths.size()); };

  if (multiPDF != 0) {
    // Skipped files leave this true. A failed conversion makes the result false, but the run goes
    // on and the PDFs already written stay.
    bool allWritten = true;
    std::vector<std::string> written;
    std::string previous(dest);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (!goOn(i)) return removeWritten(written);
      if (!wanted(paths[i])) continue;
      // Each name is derived from the one used before it, not from `dest` again.
      previous = getUniqueName(previous);
      std::string writeError;
      const bool ok = convertOne(paths[i], previous, &writeError);
      if (ok) written.push_back(previous);
      else tell(writeError);
      allWritten = ok && allWritten;
    }
    return allWritten;
  }

  if (paths.empty()) return false;
  const auto folder = privateWorkFolder(*this);
  if (!folder) return false;
  std::vector<std::string> parts;
  std::string previous = fsx::joinPath(*folder, stemOf(paths.front()) + ".pdf");
  bool stopped = false;
  for (std::size_t i = 0; i < paths.size() && !stopped; ++i) {
    if (!goOn(i)) {
      stopped = true;
    } else if (wanted(paths[i])) {
      previous = getUniqueName(previous);
      std::string writeError;
      // A part the disk would not take ends the run with its reason: the
      // merge would leave its page out, or fail on the missing part and
      // give that as the reason.
      if (!convertOne(paths[i], previous, &writeError) && !writeError.empty()) {
        tell(writeError);
        fsx::removeAll(*folder);
        return false;
      }
      parts.push_back(previous);  // a file that could not be read is skipped by the merge
    }
  }
  // A stopped run, or one without parts, never reaches the merge, so `dest` isn't touched then.
  const bool ok = !stopped && !parts.empty() && mergeAllDocumentsToOnePDF(parts, dest, why);
  // The parts can go only after the merge has read them. This line also cleans up after a stopped
  // run.
  fsx::removeAll(*folder);
  return ok;
}

// Leaves its input files in place and tries no other name when `destFile` can't be written.
// `mergeFilesToPDF` differs in both points.
bool DsUtility::mergeAllDocumentsToOnePDF(const std::vector<std::string>& paths, std::string_view destFile,
                                          std::string* why) const {
  if (paths.empty()) return false;
  suite::pdf::Error error;
  const bool ok = suite::pdf::mergeFiles(paths, expandTilde(destFile), nullptr, &error);
  // A disk that refused the file is told in a person's words ("The disk is
  // full."); other failures in the writer's.
  if (!ok && why)
    *why = error.errnoValue != 0 ? suite::ui::reasonText(suite::ui::failureReasonForErrno(error.errnoValue))
                                 : error.message;
  return ok;
}

// Takes one of two routes. With recognition switched on, the helper gets the original files and
// the handler takes over, so nullopt then means "not finished here" and not a failure. Otherwise
// the parts are made and merged before the call returns, and the result is the path actually
// written.
std::optional<std::string> DsUtility::mergeSelectedFilesToPDF(std::string_view dest,
                                                              const std::vector<std::string>& selectedFileList,
                                                              const StepProgress& progress) const {
  const auto shared = getMergePDFTempFolder();
  if (!shared) return std::nullopt;
  // Each merge works in a folder of its own inside the merge folder, so two
  // merges at once never mix or remove each other's parts.
  const std::string job = fsx::makeTemporaryFolder(*shared, "merge-");
  if (job.empty()) return std::nullopt;
  const std::optional<std::string> folder = job;
  if (DsOCRRequest::currentOptions().ocrMode != 0) {
    // The job folder is where the helper saves its result, so this route leaves it in place and
    // passes its path to the handler.
    sendToOCRForMergeToPDF(selectedFileList, *folder, false);
    MergeRecognitionHandler handler;
    {
      // The handler is copied under the lock and called after its release. Called with the lock
      // held, a handler that used `setMergeRecognitionHandler` would deadlock.
      std::lock_guard g(handlerMutex());
      handler = recognitionHandler();
    }
    if (handler) handler(std::string(dest), selectedFileList, job);
    return std::nullopt;
  }
  std::vector<std::string> parts;
  if (!selectedFileList.empty()) {
    std::string previous = fsx::joinPath(*folder, stemOf(selectedFileList.front()) + ".pdf");
    for (std::size_t i = 0; i < selectedFileList.size(); ++i) {
      if (progress && !progress(i, selectedFileList.size())) {
        fsx::removeAll(job);
        return std::nullopt;
      }
      const std::string& path = selectedFileList[i];
      if (path.empty()) continue;
      previous = getUniqueName(previous);
      // PDFs are copied as they are and text documents converted; whatever is left is treated as
      // an image. Images get a fixed 150 by 150 here, where `convertFilesToPDF` uses the file's
      // own resolution.
      const OSType type = getFileTypeByExtension(path);
      if (type == DsTypeCode("PDF ")) fsx::copyNoReplace(path, previous);
      else if (isTextDocumentKind(*this, path)) convertTextFileToPDF(path, previous);
      else convertAndSaveImage(path, previous, 12, DsSize{150, 150});
      parts.push_back(previous);
    }
  }
  auto written = mergeFilesToPDF(dest, parts);
  fsx::removeAll(job);  // also when there was nothing to merge
  return written;
}

// The returned path can differ from `dest`, so callers should use it and not the name they asked
// for. Nullopt means that nothing was written.
std::optional<std::string> DsUtility::mergeFilesToPDF(std::string_view dest,
                                                      const std::vector<std::string>& withFiles) const {
  std::optional<std::string> written;
  if (!withFiles.empty()) {
    const std::string target = expandTilde(dest);
    // The old file is replaced only by the complete new one; one that cannot
    // be replaced keeps its place and the merge goes to a free name beside it.
    if (suite::pdf::mergeFiles(withFiles, target)) {
      written = target;
    } else if (fsx::exists(target)) {
      const std::string beside = getUniqueName(target);
      if (!beside.empty() && suite::pdf::mergeFiles(withFiles, beside)) written = beside;
    }
  }
  // Runs after a failed merge as well as a successful one.
  if (const auto folder = getMergePDFTempFolder()) removeJobFiles(withFiles, *folder);
  return written;
}

// The extension is compared in lower case, so "A.PDF" is split as a PDF. Everything else is opened
// as an image file.
std::vector<std::string> DsUtility::spliteSelectedFileToPDF(std::string_view source, std::string_view destName,
                                                            const StepProgress& progress) const {
  if (lowerText(pdfExtensionOf(source)) == "pdf") return spliteMultiPDFToPDF(source, destName, progress);
  return splitMultiTiffToPDF(source, destName, progress);
}

std::vector<std::string> DsUtility::spliteMultiPDFToPDF(std::string_view source, std::string_view destName,
                                                        const StepProgress& progress) const {
  const std::string dest(destName);
  // The pages are counted only when someone watches the progress. A negative count is raised to 0
  // first, since it would turn into a huge number as `std::size_t`.
  const std::size_t total = progress ? static_cast<std::size_t>(std::max(0, suite::pdf::editorPageCount(std::string(source)))) : 0;
  bool stopped = false;
  // Called for each page to name its file. An empty name refuses the page, and `stopped` records
  // that the user ended the run, so the pages already written can be told from a complete result
  // and removed.
  auto written = suite::pdf::splitPages(std::string(source), [&](int i) {
    if (progress && !progress(static_cast<std::size_t>(i), total)) {
      stopped = true;
      return std::string();
    }
    return getUniqueName(dest);
  });
  if (stopped) {
    removeWritten(written);
    written.clear();
  }
  return written;
}

// An image that can't be decoded or saved is left out, so the result may hold fewer names than the
// file has images. Stopping removes the files written so far and returns an empty list.
std::vector<std::string> DsUtility::splitMultiTiffToPDF(std::string_view source, std::string_view destName,
                                                        const StepProgress& progress) const {
  std::vector<std::string> written;
  auto images = imageio::ImageSource::open(std::string(source));
  if (!images) return written;
  for (int i = 0; i < images->count(); ++i) {
    if (progress && !progress(static_cast<std::size_t>(i), static_cast<std::size_t>(images->count()))) {
      removeWritten(written);
      return {};
    }
    auto image = images->uprightImage(i);
    if (!image) continue;
    const DsImage picture{image->width, image->height, std::move(image->pixels)};
    // The name is sought from `destName` each time. The files already written take up their names,
    // so the next image gets another one.
    const std::string name = getUniqueName(destName);
    if (convertAndSaveImage(&picture, nullptr, name, 5, 150.0f) == 1) written.push_back(name);
  }
  return written;
}

int DsUtility::multiTiffCount(std::string_view path) const {
  auto images = imageio::ImageSource::open(std::string(path));
  return images ? images->count() : 0;
}

// All images are decoded before anything is written, so a bad input leaves the destination
// untouched, at the cost of holding every image in memory. A three-page TIFF and a one-page file
// give four pages, in input order. Returns 1 on success and -1 otherwise.
int DsUtility::saveAsMutiTiffImage(const std::vector<std::string>& paths, std::string_view destFilePath) const {
  if (paths.empty()) return -1;
  std::vector<DsImage> pictures;
  for (const std::string& path : paths) {
    auto images = imageio::ImageSource::open(path);
    if (!images) return -1;  // a file that cannot be read fails the whole merge
    for (int i = 0; i < images->count(); ++i) {
      auto image = images->uprightImage(i);
      // One undecodable image fails the merge, unlike in `splitMultiTiffToPDF`, which skips it.
      if (!image) return -1;
      pictures.push_back(DsImage{image->width, image->height, std::move(image->pixels)});
    }
  }
  return DsWriteImagesOfType(std::string(destFilePath), "public.tiff", pictures, saveMetaAndOpts(DsSize{72, 72})) ? 1
                                                                                                                  : -1;
}
