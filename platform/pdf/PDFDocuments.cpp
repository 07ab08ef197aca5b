// The document editor: whole PDF files opened, their pages appended,
// split and taken out. Kept apart from the page writers because the editing
// library's headers are built here as C++17 under clang (see CMakeLists.txt).
#include "platform/pdf/PDFDocuments.h"
#include "platform/pdf/PendingFile.h"
#include "platform/pdf/QpdfReading.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace suite::pdf {

using detail::fail;
using detail::isRegularFile;
using detail::parseDocument;
using detail::readsBackSound;
using detail::PendingFile;

namespace {

// Opens a PDF for editing; only regular files, warnings kept quiet.
std::unique_ptr<QPDF> openForEditing(const std::string& path, Error* error) {
  if (!isRegularFile(path, error)) return nullptr;
  return parseDocument([&path](QPDF& q) { q.processFile(path.c_str()); }, error);
}

// The other functions here that produce a file all end in this one. The pages are counted before
// anything is created, so the finished file can be checked against a number taken from memory. A
// count that throws leaves the disk untouched.
bool writeDocument(QPDF& pdf, const std::string& dest, Error* error) {
  std::size_t pages = 0;
  try {
    pages = QPDFPageDocumentHelper(pdf).getAllPages().size();
  } catch (const std::exception& e) {
    fail(error, ErrorCode::writeFailed, e.what());
    return false;
  }
  PendingFile pending(dest);
  if (!pending.file()) {
    fail(error, ErrorCode::writeFailed, "cannot create a file beside " + dest + ": " + pending.error(),
         pending.errorNumber());
    return false;
  }
  // Cleared so that the handler below reports only an error number set during the write. A failure
  // inside the library that involves no system call then does not carry a stale one.
  errno = 0;
  try {
    // dest serves only as a description for the library's messages; the bytes go to the pending
    // file's stream. The final false leaves closing that stream to `pending`.
    QPDFWriter writer(pdf, dest.c_str(), pending.file(), false);
    writer.setStaticID(false);
    writer.write();
  } catch (const std::exception& e) {
    // The writer's own failure to write says so through errno (a full disk).
    fail(error, ErrorCode::writeFailed, e.what(), errno);
    return false;
  }
  // The check reopens the temporary path, not dest, and expects the count taken above: a document
  // of 5 pages has to read back as 5.
  if (!pending.commit([pages](const std::string& temporary, std::string* why) {
        return readsBackSound([&temporary](QPDF& q) { q.processFile(temporary.c_str()); }, pages, why);
      })) {
    fail(error, ErrorCode::writeFailed, "cannot write " + dest + ": " + pending.error(), pending.errorNumber());
    return false;
  }
  return true;
}

}  // namespace

// A result of 0 alone does not tell a failure from a document without pages; the error does.
int editorPageCount(const std::string& path, Error* error) {
  auto pdf = openForEditing(path, error);
  if (!pdf) return 0;
  try {
    return static_cast<int>(QPDFPageDocumentHelper(*pdf).getAllPages().size());
  } catch (const std::exception& e) {
    fail(error, ErrorCode::damaged, e.what());
    return 0;
  }
}

bool verifyDocument(const std::string& path, std::size_t pages, Error* error) {
  // Comes before the parse so that processFile is never handed a pipe or a folder.
  if (!isRegularFile(path, error)) return false;
  std::string why;
  if (!readsBackSound([&path](QPDF& q) { q.processFile(path.c_str()); }, pages, &why)) {
    fail(error, ErrorCode::damaged, path + " is not sound: " + why);
    return false;
  }
  return true;
}

// The first document is changed in memory and then written, so its document-level data carries
// over, while later sources give only their pages. With sources of 2 pages, an unreadable file and
// 3 pages, the result has 5 pages and `skipped` gains index 1. `skipped` is appended to, never
// cleared.
bool mergeFiles(const std::vector<std::string>& sources, const std::string& dest, std::vector<std::size_t>* skipped,
                Error* error) {
  if (sources.empty()) {
    fail(error, ErrorCode::notFound, "nothing to merge");
    return false;
  }
  auto base = openForEditing(sources.front(), error);
  if (!base) return false;
  // The documents pages are copied from must live until the merged one is written.
  std::vector<std::unique_ptr<QPDF>> others;
  try {
    QPDFPageDocumentHelper merged(*base);
    for (std::size_t i = 1; i < sources.size(); ++i) {
      // No error is passed on, so a skipped source does not leave one behind in a merge that
      // succeeds.
      auto other = openForEditing(sources[i], nullptr);
      if (!other) {
        if (skipped) skipped->push_back(i);
        continue;
      }
      // The false appends after the last page; true would insert at the front and reverse the
      // order.
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*other).getAllPages()) merged.addPage(page, false);
      others.push_back(std::move(other));
    }
  } catch (const std::exception& e) {
    fail(error, ErrorCode::writeFailed, e.what());
    return false;
  }
  return writeDocument(*base, dest, error);
}

// Names can be returned together with an error, so a caller that needs every page has to look at
// both.
std::vector<std::string> splitPages(const std::string& source, const std::function<std::string(int)>& destFor,
                                    Error* error) {
  std::vector<std::string> written;
  auto pdf = openForEditing(source, error);
  if (!pdf) return written;
  std::vector<QPDFPageObjectHelper> pages;
  try {
    pages = QPDFPageDocumentHelper(*pdf).getAllPages();
  } catch (const std::exception& e) {
    fail(error, ErrorCode::damaged, e.what());
    return written;
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Called only after the previous page has been written or has failed, and outside the try
    // blocks, so an exception thrown by destFor reaches the caller.
    const std::string dest = destFor(static_cast<int>(i));
    if (dest.empty()) break;
    QPDF single;
    single.setSuppressWarnings(true);
    try {
      // Gives the new object an empty page tree, which addPage needs.
      single.emptyPDF();
      QPDFPageDocumentHelper(single).addPage(pages[i], false);
    } catch (const std::exception& e) {
      fail(error, ErrorCode::writeFailed, e.what());
      continue;
    }
    if (writeDocument(single, dest, error)) written.push_back(dest);
  }
  return written;
}

bool extractPage(const std::string& source, int index, const std::string& dest, Error* error) {
  auto pdf = openForEditing(source, error);
  if (!pdf) return false;
  // `pdf` stays open until the write is done, because the copied page may still draw its stream
  // data from it.
  QPDF single;
  single.setSuppressWarnings(true);
  try {
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
    // The sign is tested before the cast to an unsigned type. For 3 pages, 0 to 2 pass.
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) {
      fail(error, ErrorCode::badIndex, "no page at that index");
      return false;
    }
    single.emptyPDF();
    QPDFPageDocumentHelper(single).addPage(pages[static_cast<std::size_t>(index)], false);
  } catch (const std::exception& e) {
    fail(error, ErrorCode::writeFailed, e.what());
    return false;
  }
  return writeDocument(single, dest, error);
}

bool writeFlattenedCopy(const std::string& source, const std::string& dest, Error* error) {
  auto pdf = openForEditing(source, error);
  if (!pdf) return false;
  try {
    QPDFPageDocumentHelper pages(*pdf);
    // Only annotations with the print flag are drawn into the pages. The change is made in memory,
    // so the source file is not altered by this step.
    pages.flattenAnnotations(an_print);
  } catch (const std::exception& e) {
    fail(error, ErrorCode::writeFailed, e.what());
    return false;
  }
  return writeDocument(*pdf, dest, error);
}

}  // namespace suite::pdf
