// Text documents converted to PDF and to other text formats by a headless
// word processor (soffice --convert-to), one private profile per conversion.
//
// Document kinds by extension, without regard to case: rtf, rtfd (a folder
// holding TXT.rtf), html and htm, doc and docx (Word), xml (Word XML), txt, and
// webarchive (a property list holding the page's HTML). The source is copied
// under a fixed name into a private work folder first, so nothing in a file
// name reaches the word processor. The destination is written only when the
// conversion gave a complete file, and replaced in one step.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace suite::textdoc {

enum class ErrorCode {
  none = 0,
  notFound,       // no source document
  unsupported,    // a kind that is not read or written here
  noConverter,    // the word processor is not installed or cannot start
  convertFailed,  // the word processor made no document (damaged source, time-out)
  writeFailed,    // the destination could not be written
};

struct Error {
  ErrorCode code = ErrorCode::none;
  std::string message;
  explicit operator bool() const { return code != ErrorCode::none; }
};

// The lower-case kind of a path by its extension ("htm" reads as "html"),
// when it is one of the kinds above.
std::optional<std::string> documentKind(std::string_view path);
// Also true for "pdf": the kinds convertDocument writes.
bool canWriteKind(std::string_view kind);

// Converts the source document into the kind named by the destination's
// extension (one of the kinds above, or pdf), or into `kind` when given.
bool convertDocument(const std::string& source, const std::string& dest, Error* error = nullptr,
                     std::string_view kind = {});

// Writes the page `html` as a web archive (a property list whose main
// resource is that page, UTF-8) at dest. `pageURL` is the page's address,
// the file URL of dest when empty; a writer that fills a temporary first
// gives the final one.
bool writeWebArchive(const std::string& dest, std::string_view html, Error* error = nullptr,
                     std::string_view pageURL = {});

// How long one conversion may take before the word processor is stopped.
inline constexpr int kConversionTimeoutSeconds = 180;

}  // namespace suite::textdoc
