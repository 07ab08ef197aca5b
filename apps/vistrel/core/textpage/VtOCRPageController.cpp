/*
 * Moves text between files and the view. Loading goes from loadTextFile to readInto, which picks a
 * reader mostly by the file's first bytes and hands the result to the view. Saving takes the type
 * from the target's extension, and writeDocument produces the file inside
 * files::replaceFileSafely, so the target is not written directly. The private steps leave the
 * reason for a failure in lastError_, which the public methods clear first and then log or show.
 * The view is borrowed, may be null while loading, and must be set for saving.
 */
#include "apps/vistrel/core/textpage/VtOCRPageController.h"

#include "apps/vistrel/core/textpage/VtRtfReader.h"
#include "apps/vistrel/core/textpage/VtRtfWriter.h"
#include "platform/files/Files.h"
#include "platform/files/SafeReplace.h"
#include "platform/textdoc/TextDocument.h"
#include "platform/ui/Alert.h"

#include <sys/stat.h>
#include <syslog.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace files = suite::files;

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// These signatures are checked before the plain text fallback, so that a binary document named
// .txt is refused instead of shown as garbled characters.
constexpr std::string_view kOleSignature = "\xD0\xCF\x11\xE0";
constexpr std::string_view kZipSignature = "PK\x03\x04";
constexpr unsigned kPackageMode = 0755;
// The placeholder of the alert texts that stands for the file's name.
constexpr std::string_view kNamePlaceholder = "***";

// The characters pass through unsigned char because std::tolower is undefined for negative values,
// which bytes above 0x7F have where char is signed.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Only the last path component is split, so a dot in a folder's name is not taken for an
// extension.
std::string extensionOf(const std::string& path) { return files::splitExtension(files::fileName(path)).second; }

// The byte order mark is removed only at the very front, before the blanks.
std::string_view withoutLeadingBlanks(std::string_view s) {
  if (s.starts_with(kUtf8ByteOrderMark)) s.remove_prefix(kUtf8ByteOrderMark.size());
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  return s;
}

bool looksLikeHtml(std::string_view bytes) {
  // Lowering 64 bytes is enough, the longest prefix compared being 14 characters, and it spares a
  // copy of a large file.
  const std::string head = lower(std::string(withoutLeadingBlanks(bytes).substr(0, 64)));
  return head.starts_with("<!doctype html") || head.starts_with("<html");
}

// The search goes on behind the inserted text, so a replacement that contains the pattern, such as
// a file named "a***b", cannot loop. The pattern must not be empty: it would match for ever.
std::string replaceAll(std::string text, std::string_view what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// Plain text has no line separators: they become line ends.
std::string plainTextOf(const VtRichText& text) {
  return replaceAll(text.plainText(), kVtLineSeparator, "\n");
}

}  // namespace

std::string VtOCRPageController::currentFileType() const { return extensionOf(vtCurrentFilePath_); }

std::optional<VtTextDocumentType> VtOCRPageController::documentTypeForPath(const std::string& path) {
  // "docx" is missing from this table although readInto loads it, so saving under such a name ends
  // in the unknown type alert.
  const std::string ext = lower(extensionOf(path));
  if (ext == "rtf") return VtTextDocumentType::rtf;
  if (ext == "rtfd") return VtTextDocumentType::rtfd;
  if (ext == "html" || ext == "htm") return VtTextDocumentType::html;
  if (ext == "doc") return VtTextDocumentType::doc;
  if (ext == "xml") return VtTextDocumentType::wordXML;
  if (ext == "txt") return VtTextDocumentType::txt;
  if (ext == "webarchive") return VtTextDocumentType::webArchive;
  return std::nullopt;
}

std::string VtOCRPageController::extensionOfFormat(int formatType) {
  // The order must follow the Format enum, whose values are the indexes: doc = 3 gives ".doc".
  static constexpr std::array<const char*, 8> kExtensions = {".pdf", ".rtf", ".html", ".doc",
                                                             ".xml", ".txt", ".rtfd", ".webarchive"};
  if (formatType < 0 || formatType >= static_cast<int>(kExtensions.size())) return {};
  return kExtensions[static_cast<std::size_t>(formatType)];
}

// ---- loading ----

bool VtOCRPageController::loadTextFile(const std::string& path) {
  vtCurrentFilePath_ = path;
  lastError_.clear();
  if (readInto(path)) return true;
  syslog(LOG_WARNING, "Vistrel: the text of %s cannot be shown: %s", path.c_str(), lastError_.c_str());
  // Removes the earlier file's text, which would otherwise stand under the new path.
  if (vtOCRView_) vtOCRView_->setRichText(VtRichText::fromPlainText(""));
  return false;
}

// The order of the tests matters: word processor extensions first, then RTF by content, then
// refused binaries, then HTML, and plain text for whatever remains.
bool VtOCRPageController::readInto(const std::string& path) {
  // A package holds its text as RTF inside.
  const bool package = files::isDirectory(path);
  const std::string file = package ? files::joinPath(path, kPackageTextName) : path;
  struct stat st{};
  // Requiring a regular file also keeps out pipes and devices, where a read could block or never
  // end.
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    lastError_ = package ? "the package holds no " + std::string(kPackageTextName) : "there is no such file";
    return false;
  }
  // The size is checked before any byte is loaded into memory.
  if (st.st_size > kMaxTextFileBytes) {
    lastError_ = "the file is larger than the page reads";
    return false;
  }
  const std::string ext = lower(extensionOf(path));
  if (!package && (ext == "doc" || ext == "docx" || ext == "xml")) {
    // Word documents come in through the word processor, as RTF.
    const std::string work = files::makeTemporaryFolder(files::temporaryFolder(), "vistrel-text-");
    if (work.empty()) {
      lastError_ = "no work folder for the conversion";
      return false;
    }
    const std::string converted = files::joinPath(work, "text.rtf");
    suite::textdoc::Error error;
    std::string bytes;
    // The converted file is read into memory here because its folder is removed on the next line,
    // whether or not the conversion worked.
    const bool done = suite::textdoc::convertDocument(path, converted, &error, "rtf") &&
                      files::readFile(converted, bytes) == noErr;
    files::removeAll(work);
    if (!done) {
      lastError_ = "the word processor could not read it: " + error.message;
      return false;
    }
    VtRtfReadResult read = VtRtfReader::read(bytes);
    if (!read.ok()) {
      lastError_ = read.error;
      return false;
    }
    if (vtOCRView_) vtOCRView_->setRichText(read.text);
    return true;
  }
  std::string bytes;
  if (files::readFile(file, bytes) != noErr) {
    lastError_ = "the file cannot be read";
    return false;
  }
  // The content decides, not the name: RTF saved as notes.txt is still read as RTF.
  if (withoutLeadingBlanks(bytes).starts_with("{\\rtf")) {
    VtRtfReadResult read = VtRtfReader::read(bytes);
    if (!read.ok()) {
      lastError_ = read.error;
      return false;
    }
    if (vtOCRView_) vtOCRView_->setRichText(read.text);
    return true;
  }
  if (package || std::string_view(bytes).starts_with(kOleSignature) || std::string_view(bytes).starts_with(kZipSignature)) {
    lastError_ = package ? "the package's text is not RTF" : "a word processor document under another name";
    return false;
  }
  if (ext == "html" || ext == "htm" || looksLikeHtml(bytes)) {
    // The parent folder is passed along so that the page's relative references can be resolved.
    if (vtOCRView_) vtOCRView_->setHtml(bytes, files::parentPath(files::normalizePath(path)));
    return true;
  }
  std::string_view text = bytes;
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  if (vtOCRView_) vtOCRView_->setRichText(VtRichText::fromPlainText(text));
  return true;
}

// ---- saving ----

bool VtOCRPageController::writeThroughWordProcessor(const std::string& target, const std::string& kind) {
  // The word processor takes files, not the view's text, so the text goes through an RTF file in a
  // private work folder that is removed on success and failure alike.
  const std::string work = files::makeTemporaryFolder(files::temporaryFolder(), "vistrel-text-");
  if (work.empty()) return false;
  const std::string source = files::joinPath(work, "text.rtf");
  suite::textdoc::Error error;
  const bool done = files::writeFileAtomically(source, VtRtfWriter::write(vtOCRView_->richText())) == noErr &&
                    suite::textdoc::convertDocument(source, target, &error, kind);
  if (!done) syslog(LOG_WARNING, "Vistrel: %s could not be written: %s", target.c_str(), error.message.c_str());
  files::removeAll(work);
  return done;
}

// The type is passed in, not taken from `file`, because that path is chosen by
// files::replaceFileSafely and need not end in the target's extension.
bool VtOCRPageController::writeDocument(const std::string& file, const std::string& target, VtTextDocumentType type) {
  switch (type) {
    case VtTextDocumentType::rtf:
      return files::writeFileAtomically(file, VtRtfWriter::write(vtOCRView_->richText())) == noErr;
    case VtTextDocumentType::webArchive: {
      suite::textdoc::Error error;
      if (suite::textdoc::writeWebArchive(file, vtOCRView_->html(), &error, files::fileURL(target))) return true;
      lastError_ = error.message;
      return false;
    }
    case VtTextDocumentType::rtfd:
      // mkdir fails when the path exists, so `file` must not have been created beforehand.
      if (::mkdir(file.c_str(), kPackageMode) != 0) return false;
      return files::writeFileAtomically(files::joinPath(file, kPackageTextName),
                                        VtRtfWriter::write(vtOCRView_->richText())) == noErr;
    case VtTextDocumentType::html:
      return files::writeFileAtomically(file, vtOCRView_->html()) == noErr;
    case VtTextDocumentType::txt:
      return files::writeFileAtomically(file, plainTextOf(vtOCRView_->richText())) == noErr;
    case VtTextDocumentType::doc: return writeThroughWordProcessor(file, "doc");
    case VtTextDocumentType::wordXML: return writeThroughWordProcessor(file, "xml");
  }
  // Every enumerator returns above; a new one without a case would end here and fail the save.
  return false;
}

void VtOCRPageController::tellSaveFailed(const std::string& path, const char* messageKey) {
  syslog(LOG_WARNING, "Vistrel: the text could not be saved to %s: %s", path.c_str(), lastError_.c_str());
  suite::ui::Alert alert = suite::ui::makeAlert(" ", messageKey, "OK");
  alert.message = replaceAll(alert.message, kNamePlaceholder, files::fileName(path));
  suite::ui::runAlert(alert);
}

int VtOCRPageController::saveTextFile(const std::optional<std::string>& path) {
  const std::string given = path ? *path : vtCurrentFilePath_;
  lastError_.clear();
  // writeDocument and writeThroughWordProcessor use the view unchecked, so this test has to come
  // first.
  if (given.empty() || !vtOCRView_) {
    lastError_ = "no file to save to";
    tellSaveFailed(given, "TextSaveFailedMsg");
    return -1;
  }
  const std::string target = files::normalizePath(given);
  const auto type = documentTypeForPath(target);
  if (!type) {
    lastError_ = "the extension names no text document type";
    tellSaveFailed(given, "TextSaveUnknownTypeMsg");
    return -1;
  }
  if (files::replaceFileSafely(target, [&](const std::string& p) { return writeDocument(p, target, *type); })) return 1;
  // Several branches of writeDocument return false without a reason; a more exact one, as from the
  // web archive, is kept.
  if (lastError_.empty()) lastError_ = "the document could not be written";
  tellSaveFailed(given, "TextSaveFailedMsg");
  return -1;
}

int VtOCRPageController::saveAsOtherFormat(const std::string& path, int formatType) {
  const std::string target = path + extensionOfFormat(formatType);
  // PDF is no VtTextDocumentType, so saveTextFile would reject it; the view prints it instead.
  if (formatType == pdf) {
    lastError_.clear();
    if (vtOCRView_ && files::replaceFileSafely(files::normalizePath(target),
                                               [&](const std::string& p) { return vtOCRView_->printToPDF(p); }))
      return 1;
    lastError_ = "the PDF could not be written";
    tellSaveFailed(target, "TextSaveFailedMsg");
    return -1;
  }
  if (files::exists(target)) {
    suite::ui::Alert alert = suite::ui::makeAlert(" ", "SaveFileAlertMsg", "ReplaceButton", "CancelButton");
    alert.message = replaceAll(alert.message, kNamePlaceholder, files::fileName(path));
    if (suite::ui::runAlert(alert) != suite::ui::NSAlertDefaultReturn) return 0;
  }
  // The type is found again from the extension just added: "/a/notes" with format 2 becomes
  // "/a/notes.html" and is written as HTML.
  return saveTextFile(target);
}
