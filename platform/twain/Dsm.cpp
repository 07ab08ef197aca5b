#include "platform/twain/Manager.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <map>

namespace suite::twain {
namespace {

std::unique_ptr<Manager>& current() {
  static std::unique_ptr<Manager> manager;
  return manager;
}

Chooser& chooser() {
  static Chooser c;
  return c;
}

}  // namespace

std::unique_ptr<Manager> installManager(std::unique_ptr<Manager> manager) {
  std::swap(current(), manager);
  return manager;
}

void setChooser(Chooser c) { chooser() = std::move(c); }

int runChooser(const std::vector<std::string>& productNames) {
  if (!chooser()) return -1;
  const int i = chooser()(productNames);
  return (i >= 0 && static_cast<size_t>(i) < productNames.size()) ? i : -1;
}

void setCounted(TW_STR32& field, std::string_view text) {
  const size_t n = std::min<size_t>(text.size(), 32);
  std::fill(std::begin(field), std::end(field), 0);
  field[0] = static_cast<unsigned char>(n);
  std::copy_n(text.begin(), n, field + 1);
}

std::string counted(const TW_STR32& field) {
  const size_t n = std::min<size_t>(field[0], sizeof(TW_STR32) - 1);
  return std::string(reinterpret_cast<const char*>(field + 1), n);
}

std::string defaultSourceFile() {
  return files::joinPath(files::preferencesFolder(), "feedcore/DefaultSource");
}

std::vector<std::string> uniqueProductNames(const std::vector<std::string>& models) {
  std::vector<std::string> cut;
  for (auto& m : models) cut.push_back(m.substr(0, 32));
  std::map<std::string, int> seen;
  for (auto& c : cut) ++seen[c];
  std::vector<std::string> out;
  for (size_t i = 0; i < cut.size(); ++i) {
    if (seen[cut[i]] == 1) {
      out.push_back(cut[i]);
      continue;
    }
    const std::string suffix = " " + std::to_string(i + 1);
    out.push_back(cut[i].substr(0, 32 - suffix.size()) + suffix);
  }
  return out;
}

size_t itemSize(TW_UINT16 type) {
  switch (type) {
    case TWTY_INT8:
    case TWTY_UINT8:
      return 1;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL:
      return 2;
    case TWTY_INT32:
    case TWTY_UINT32:
    case TWTY_FIX32:
      return 4;
    case TWTY_STR32:
      return 32;
    case TWTY_STR64:
      return 64;
    case TWTY_STR128:
      return 128;
    case TWTY_STR255:
      return 256;
    default:
      return 0;
  }
}

}  // namespace suite::twain

extern "C" TW_UINT16 DSM_Entry(pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                               TW_MEMREF data) {
  auto& m = suite::twain::current();
  if (!m) m = suite::twain::makeSaneManager();
  return m->entry(origin, dest, dg, dat, msg, data);
}
