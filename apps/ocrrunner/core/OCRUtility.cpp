// Text conversion of recognition results through the headless word processor.
#include "apps/ocrrunner/core/OCRUtility.h"
#include "platform/files/Files.h"
#include "platform/files/SafeReplace.h"
#include "platform/textdoc/TextDocument.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <syslog.h>
#include <utility>

namespace files = suite::files;
namespace textdoc = suite::textdoc;

namespace {

// The target behind the destination: symbolic links resolved, in the
// folder as it really is (the file itself need not exist). Empty when the
// path is empty, relative, or its folder does not exist.
std::string resolvedTarget(const std::string& dest) {
  if (dest.empty() || dest.front() != '/') return {};
  char buffer[PATH_MAX];
  if (::realpath(dest.c_str(), buffer)) return buffer;
  const std::string name = files::fileName(dest);
  if (name.empty() || name == "/" || name == "." || name == "..") return {};
  if (!::realpath(files::parentPath(dest).c_str(), buffer)) return {};
  return files::joinPath(buffer, name);
}

// True when the source has content the word processor can take: an RTF
// document must begin as one, so that a damaged result is not turned into
// a document of its stray bytes.
bool readableSource(const std::string& source, std::string* why) {
  const auto kind = textdoc::documentKind(source);
  if (!kind) {
    *why = "not a text document";
    return false;
  }
  const std::string file = *kind == "rtfd" ? files::joinPath(source, "TXT.rtf") : source;
  std::string bytes;
  if (!files::isRegularFile(file) || files::readFile(file, bytes) != 0) {
    *why = "cannot be read";
    return false;
  }
  if ((*kind == "rtf" || *kind == "rtfd") && bytes.compare(0, 5, "{\\rtf") != 0) {
    *why = "not an RTF document";
    return false;
  }
  return true;
}

}  // namespace

std::string OCRUtility::documentTypeForPath(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTypes{{
      {"rtf", "rtf"}, {"RTF", "rtf"}, {"rtfd", "rtfd"}, {"RTFD", "rtfd"}, {"html", "html"}, {"HTML", "html"},
      {"doc", "doc"}, {"DOC", "doc"}, {"xml", "xml"}, {"XML", "xml"}, {"txt", "txt"}, {"TXT", "txt"}}};
  const std::string ext = files::splitExtension(files::fileName(path)).second;
  for (const auto& [extension, type] : kTypes)
    if (ext == extension) return std::string(type);
  return "rtf";
}

bool OCRUtility::saveTextFile(std::string_view sourcePath, std::string_view destFilePath) const {
  const std::string source(sourcePath);
  const std::string dest(destFilePath);
  const std::string target = resolvedTarget(dest);
  if (target.empty()) {
    syslog(LOG_WARNING, "ocrrunner: no folder to write %s in", dest.c_str());
    return false;
  }
  const std::string type = documentTypeForPath(dest);
  // A folder is replaced only by an RTFD package, never by a single file.
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0 &&
      !(S_ISREG(st.st_mode) || (S_ISDIR(st.st_mode) && type == "rtfd"))) {
    syslog(LOG_WARNING, "ocrrunner: %s is not a document that can be replaced", target.c_str());
    return false;
  }
  std::string why;
  if (!readableSource(source, &why)) {
    syslog(LOG_WARNING, "ocrrunner: the document %s %s", source.c_str(), why.c_str());
    return false;
  }
  textdoc::Error error;
  const bool done = suite::files::replaceFileSafely(target, [&](const std::string& path) {
    return textdoc::convertDocument(source, path, &error, type);
  });
  if (!done && error) syslog(LOG_WARNING, "ocrrunner: %s", error.message.c_str());
  return done;
}
