// Converting the engine's RTF or RTFD results into the other text kinds, and
// replacing an existing document only once the new one is complete on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class OCRUtility {
 public:
  // Converts the source document into the kind named by the destination's
  // extension (documentTypeForPath) and writes it there. True when the new
  // content is at the destination; on false the destination is as it was.
  bool saveTextFile(std::string_view sourcePath, std::string_view destFilePath) const;

  // The kind written for a destination, by its extension compared exactly
  // ("TXT" is text, "Txt" is not): rtf, rtfd, html, doc, xml or txt; RTF,
  // the writer's default, for every other extension.
  static std::string documentTypeForPath(std::string_view path);
};

namespace ocrrunner {

// The file operations the safe replace uses, replaceable so that tests can
// make each of them fail. Each answers 0 or sets errno and answers -1.
struct ReplaceOperations {
  std::function<int(const std::string& a, const std::string& b)> exchange;  // swap the two paths
  std::function<int(const std::string& from, const std::string& to)> move;  // never over an existing path
};
ReplaceOperations systemReplaceOperations();

// The hidden name beside the target that new content is written under:
// ".<pid>-<seconds since 2001>-<counter>.<extension>", the first one free.
std::string temporaryNameFor(const std::string& target);

// Writes new content for `target` through `write` (which makes a file or
// an RTFD folder at the path it is given) and puts it in the target's place:
// straight there when nothing is at the target, else under the temporary
// name and then exchanged with the target. The target keeps its permissions.
// True when the new content is at the target. On false the target holds its
// old content (or nothing, if it had none), and no temporary file is left.
bool replaceFileSafely(const std::string& target, const std::function<bool(const std::string& path)>& write,
                       const ReplaceOperations& operations = systemReplaceOperations());

}  // namespace ocrrunner
