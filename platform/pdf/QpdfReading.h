// Documents read with the editing library: opened with their pages checked,
// and a written document read back before it is trusted. Only for sources
// built as the editing library's headers need (see CMakeLists.txt).
#pragma once

#include "platform/pdf/PendingFile.h"

#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace suite::pdf::detail {

// Only a regular file is opened as a document.
inline bool isRegularFile(const std::string& path, Error* error) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    fail(error, errno == ENOENT || errno == ENOTDIR ? ErrorCode::notFound : ErrorCode::unreadable,
         std::string("cannot open: ") + std::strerror(errno));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    fail(error, ErrorCode::unreadable, "not a regular file");
    return false;
  }
  return true;
}

// A document read by `process`, warnings kept quiet; null, with the reason,
// when it does not parse, is locked or has no pages.
inline std::unique_ptr<QPDF> parseDocument(const std::function<void(QPDF&)>& process, Error* error) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  try {
    process(*pdf);
    if (QPDFPageDocumentHelper(*pdf).getAllPages().empty()) {
      fail(error, ErrorCode::damaged, "the document has no pages");
      return nullptr;
    }
  } catch (const QPDFExc& e) {
    fail(error, e.getErrorCode() == qpdf_e_password ? ErrorCode::locked : ErrorCode::damaged, e.what());
    return nullptr;
  } catch (const std::exception& e) {
    fail(error, ErrorCode::damaged, e.what());
    return nullptr;
  }
  return pdf;
}

// A written document read back by `load` before it is trusted: it parses
// without repair, every object reads, and it has the pages written.
inline bool readsBackSound(const std::function<void(QPDF&)>& load, std::size_t pages, std::string* why) {
  try {
    QPDF written;
    written.setSuppressWarnings(true);
    written.setAttemptRecovery(false);
    load(written);
    const std::size_t found = QPDFPageDocumentHelper(written).getAllPages().size();
    if (found != pages) {
      *why = std::to_string(found) + " pages of " + std::to_string(pages);
      return false;
    }
    // Every object is read; streams are passed through undecoded, so a
    // source's own damaged stream carried over does not count against it.
    Pl_Discard discard;
    QPDFWriter reader(written);
    reader.setOutputPipeline(&discard);
    reader.setDecodeLevel(qpdf_dl_none);
    reader.write();
    if (written.anyWarnings()) {
      *why = "damaged objects";
      return false;
    }
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
  return true;
}

}  // namespace suite::pdf::detail
