#include "apps/ocrrunner/core/OCRRequestItems.h"

#include "apps/ocrrunner/core/OCRLog.h"

namespace ocrrunner {

using suite::events::Descriptor;

std::int32_t intItem(const Descriptor* list, std::size_t index) {
  return list ? list->int32At(index).value_or(0) : 0;
}

bool boolItem(const Descriptor* list, std::size_t index) { return list ? list->boolAt(index).value_or(false) : false; }

std::string textItem(const Descriptor* list, std::size_t index) {
  return list ? list->textAt(index).value_or(std::string()) : std::string();
}

bool isUsablePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return true;
  ocrLog("Path skipped (not absolute): \"" + path + "\"");
  return false;
}

std::vector<std::string> pathListItem(const Descriptor* list, std::size_t index) {
  std::vector<std::string> paths;
  const Descriptor* inner = list ? list->item(index) : nullptr;
  if (!inner || !inner->isList()) return paths;
  for (std::size_t i = 1; i <= inner->count(); ++i) {
    paths.push_back(inner->textAt(i).value_or(std::string()));
  }
  return paths;
}

}  // namespace ocrrunner
