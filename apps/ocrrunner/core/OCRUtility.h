// Converting the engine's RTF or RTFD results into the other text kinds, and
// replacing an existing document only once the new one is complete on disk.
#pragma once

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
