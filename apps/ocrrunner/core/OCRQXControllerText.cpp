// Naming and writing the converted text documents of the scan workflows.
#include "apps/ocrrunner/core/OCRQXController.h"
#include "apps/ocrrunner/core/OCRUtility.h"
#include "platform/files/Files.h"

namespace files = suite::files;

std::string OCRQXController::convertRTF(std::string_view sourcePath, int toSpecifiedType) const {
  const std::string source(sourcePath);
  const std::string name = files::fileName(source);
  const std::string stem = files::splitExtension(name).first;
  std::string dest = source.substr(0, source.size() - name.size()) + stem;
  switch (toSpecifiedType) {
    case 8: dest += ".html"; break;
    case 9: dest += ".doc"; break;
    case 10: dest += ".xml"; break;
    default: break;
  }
  OCRUtility().saveTextFile(source, dest);
  return dest;
}
