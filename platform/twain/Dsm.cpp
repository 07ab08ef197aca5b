/*
 * Holds the process-wide manager and chooser and forwards DSM_Entry calls to that manager, making
 * the SANE one when the slot is empty. It also gives devices product names that last from one
 * listing to the next: the names file is read, the listed devices are matched or named, and the
 * file is written back if anything changed.
 */
#include "platform/twain/Manager.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <map>
#include <set>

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

// After the swap the parameter holds the former manager, so its ownership goes back to the caller.
// Installing null empties the slot, and the next DSM_Entry makes a SANE manager.
std::unique_ptr<Manager> installManager(std::unique_ptr<Manager> manager) {
  std::swap(current(), manager);
  return manager;
}

void setChooser(Chooser c) { chooser() = std::move(c); }

// An index outside the list counts as a cancel, so a caller may use a non-negative result as an
// index without checking it again.
int runChooser(const std::vector<std::string>& productNames) {
  if (!chooser()) return -1;
  const int i = chooser()(productNames);
  return (i >= 0 && static_cast<size_t>(i) < productNames.size()) ? i : -1;
}

// The first byte is the length and the text follows: "abc" becomes 3, a, b, c and then zeros.
// Longer text is cut to 32 bytes.
void setCounted(TW_STR32& field, std::string_view text) {
  const size_t n = std::min<size_t>(text.size(), 32);
  std::fill(std::begin(field), std::end(field), 0);
  field[0] = static_cast<unsigned char>(n);
  std::copy_n(text.begin(), n, field + 1);
}

// The length byte is limited to the array, so a bad one cannot make the copy run past the field.
std::string counted(const TW_STR32& field) {
  const size_t n = std::min<size_t>(field[0], sizeof(TW_STR32) - 1);
  return std::string(reinterpret_cast<const char*>(field + 1), n);
}

std::string defaultSourceFile() {
  return files::joinPath(files::preferencesFolder(), "feedcore/DefaultSource");
}

namespace {

std::string deviceNamesFile() { return files::joinPath(files::preferencesFolder(), "feedcore/DeviceNames"); }

std::map<std::string, std::string> readDeviceNames(const std::string& path) {
  std::map<std::string, std::string> names;
  std::string text;
  if (files::readFile(path, text) != noErr) return names;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t tab = line.find('\t');
    // A damaged line is skipped: its device is named afresh.
    if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size() || line.size() - tab - 1 > kProductNameMax)
      continue;
    names.emplace(line.substr(0, tab), line.substr(tab + 1));
  }
  return names;
}

bool writeDeviceNames(const std::string& path, const std::map<std::string, std::string>& names) {
  std::string text;
  for (const auto& [device, name] : names) text += device + "\t" + name + "\n";
  if (files::makeFolders(files::parentPath(path), 0700) != noErr) return false;
  return files::writeFileAtomically(path, text, 0600) == noErr;
}

}  // namespace

std::vector<std::string> stableProductNames(const std::vector<DeviceModel>& devices,
                                            std::map<std::string, std::string>& remembered) {
  // A tab or line break would split the entry in the names file, so such a name is used for this
  // listing but not remembered.
  const auto usable = [](const std::string& text) {
    return text.find_first_of("\t\n") == std::string::npos;
  };
  std::vector<std::string> out(devices.size());
  std::set<std::string> taken;
  // Names already given keep their devices (the first listed of two that
  // claim one name keeps it).
  for (size_t i = 0; i < devices.size(); ++i) {
    const auto it = remembered.find(devices[i].deviceName);
    // A device whose name is already taken falls through to the naming loop, which replaces its
    // remembered entry.
    if (it != remembered.end() && taken.insert(it->second).second) out[i] = it->second;
  }
  // Names of remembered devices that are not listed now stay reserved, so a new device cannot take
  // the name of an absent one.
  std::set<std::string> reserved = taken;
  for (const auto& [device, name] : remembered) reserved.insert(name);
  for (size_t i = 0; i < devices.size(); ++i) {
    if (!out[i].empty()) continue;
    const std::string cut = devices[i].model.substr(0, kProductNameMax);
    // The count includes the device itself, hence more than 1; devices that already have a name
    // count too.
    const bool twin = std::count_if(devices.begin(), devices.end(), [&](const DeviceModel& d) {
                        return d.model.substr(0, kProductNameMax) == cut;
                      }) > 1;
    std::string name;
    if (!twin && !reserved.count(cut)) {
      name = cut;
    } else {
      for (int n = 1; name.empty(); ++n) {
        const std::string suffix = " " + std::to_string(n);
        // The model gives way to the suffix: 32 characters and " 1" become the first 30 plus 2, so
        // the limit holds.
        const std::string candidate = cut.substr(0, kProductNameMax - suffix.size()) + suffix;
        if (!reserved.count(candidate)) name = candidate;
      }
    }
    reserved.insert(name);
    out[i] = name;
    if (!devices[i].deviceName.empty() && usable(devices[i].deviceName) && usable(name))
      remembered[devices[i].deviceName] = name;
  }
  return out;
}

std::vector<std::string> stableProductNames(const std::vector<DeviceModel>& devices) {
  const std::string path = deviceNamesFile();
  std::map<std::string, std::string> remembered = readDeviceNames(path);
  const auto before = remembered;
  auto names = stableProductNames(devices, remembered);
  if (remembered != before) writeDeviceNames(path, remembered);
  return names;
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
  // This refers to the shared slot itself, so a manager made here serves later calls too.
  auto& m = suite::twain::current();
  if (!m) m = suite::twain::makeSaneManager();
  return m->entry(origin, dest, dg, dat, msg, data);
}
