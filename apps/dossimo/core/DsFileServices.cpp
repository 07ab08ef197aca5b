#include "apps/dossimo/core/DsFileServices.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <sys/stat.h>

namespace {

std::mutex gMutex;
DsFileServices::KindProvider gKind;
DsFileServices::IconProvider gIcon;

// A white page with a grey rim and a folded corner, on a clear ground.
DsImagePtr genericPageIcon(int side) {
  auto image = std::make_shared<DsImage>();
  image->width = image->height = side;
  image->pixels.assign(static_cast<std::size_t>(side) * side, 0x00000000u);
  const int left = side * 3 / 16, right = side * 13 / 16, top = side / 16, bottom = side * 15 / 16;
  const int fold = side / 6;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const int fromCorner = (right - x) + (y - top);
      if (fromCorner < fold) continue;  // the folded corner is cut off
      const bool rim = x == left || x == right - 1 || y == top || y == bottom - 1 || fromCorner == fold;
      image->pixels[static_cast<std::size_t>(y) * side + x] = rim ? 0xFF8C8C8Cu : 0xFFFFFFFFu;
    }
  }
  return image;
}

}  // namespace

DsFileServices::KindProvider DsFileServices::setKindProvider(KindProvider provider) {
  std::lock_guard lock(gMutex);
  std::swap(gKind, provider);
  return provider;
}

DsFileServices::IconProvider DsFileServices::setIconProvider(IconProvider provider) {
  std::lock_guard lock(gMutex);
  std::swap(gIcon, provider);
  return provider;
}

std::optional<std::string> DsFileServices::kindString(const std::string& path) {
  KindProvider provider;
  {
    std::lock_guard lock(gMutex);
    provider = gKind;
  }
  if (provider) return provider(path);
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  if (S_ISDIR(st.st_mode)) return std::string("Folder");
  auto [stem, ext] = suite::files::splitExtension(suite::files::fileName(path));
  if (ext.empty() || stem.empty()) return std::string("Document");
  std::string upper = ext;
  if (!upper.empty() && upper.front() == '.') upper.erase(0, 1);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper + " document";
}

DsImagePtr DsFileServices::iconForFile(const std::string& path, DsSize size) {
  IconProvider provider;
  {
    std::lock_guard lock(gMutex);
    provider = gIcon;
  }
  // A provider that finds no icon leaves the drawn page.
  if (provider)
    if (DsImagePtr icon = provider(path, size)) return icon;
  static const DsImagePtr icon256 = genericPageIcon(256);
  int side = static_cast<int>(std::max(size.width, size.height));
  if (side == 256) return icon256;
  return genericPageIcon(std::clamp(side, 16, 1024));
}

std::string DsFileServices::displayName(const std::string& path) { return suite::files::fileName(path); }
