#include "apps/vistrel/core/VtUtility.h"

#include "apps/vistrel/core/VtWindowController.h"
#include "platform/imageio/ImageIO.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

constexpr int kEnglishLanguageID = 2;
constexpr std::array<std::string_view, 7> kTextExtensions = {"rtf", "txt", "rtfd", "htm", "html", "xml", "doc"};

std::string lowerExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

int VtUtility::fileKind(const std::string& path) {
  const std::string ext = lowerExtension(path);
  if (ext == "pdf") return kVtKindPDF;
  if (std::find(kTextExtensions.begin(), kTextExtensions.end(), ext) != kTextExtensions.end()) return kVtKindText;
  return kVtKindImage;
}

bool VtUtility::fileIsValide(const std::string& path) const {
  if (fileKind(path) != kVtKindImage) return true;
  auto source = suite::imageio::ImageSource::open(path);
  return source && source->image(0).has_value();
}

int VtUtility::currentSystemLanguageID() const { return kEnglishLanguageID; }
