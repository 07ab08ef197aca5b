// The scanner capability list DsScanCap.plist: per scanner the sizes it can
// take, its range and the last chosen document type and size position, and
// the check every scan and the settings dialog run against the current scanner.
#include "apps/dossimo/capture/DsScanController.h"

#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "libs/scanhost/ScanTables.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"

#include <algorithm>

namespace plist = suite::plist;
using scanhost::ScanRange;

namespace {

// The one driver whose stored entry is rebuilt from the range it reports
// each time (its length character, then its 13 characters).
const std::string kRebuiltDriverName = std::string(1, '\x0d') + "Korvath TWAIN";
constexpr const char* kDefaultEntryName = "DEFAULT";
constexpr int kDocumentTypeMax = DsScanPrefs::kDocumentTypeCount - 1;

std::string entryKey(int n) { return "Driver" + std::to_string(n); }

std::string capFile() { return DsEnvironment::defaultDsEnvironment().dsScanCapFile(); }

// The file's dictionary; nothing when it cannot be read as one (it is then
// never written over: what it holds stays).
std::optional<plist::Dict> readCapFile() {
  plist::Value root;
  const plist::Status st = plist::readFile(capFile(), root);
  if (st == plist::Status::missing) return plist::Dict{};
  if (st != plist::Status::ok || !root.get<plist::Dict>()) return std::nullopt;
  return *root.get<plist::Dict>();
}

OSErr writeCapFile(const plist::Dict& dict) { return plist::writeFile(capFile(), plist::Value(dict)); }

plist::Array menuArray(const std::array<int, scanhost::kSizeMenuLength>& menu) {
  plist::Array a;
  for (const int k : menu) a.emplace_back(k);
  return a;
}

plist::Array rangeArray(const ScanRange& r) {
  return plist::Array{plist::Value(static_cast<double>(r.minHeight)), plist::Value(static_cast<double>(r.minWidth)),
                      plist::Value(static_cast<double>(r.maxHeight)), plist::Value(static_cast<double>(r.maxWidth))};
}

// A stored range: four numbers that make a usable range, else nothing.
std::optional<ScanRange> storedRange(const plist::Dict& entry) {
  const plist::Array* a = entry.array("ScanRange");
  if (!a || a->size() != 4) return std::nullopt;
  float v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const plist::Value& x = (*a)[i];
    if (const double* d = x.get<double>()) v[i] = static_cast<float>(*d);
    else if (const std::int64_t* n = x.get<std::int64_t>()) v[i] = static_cast<float>(*n);
    else return std::nullopt;
  }
  const ScanRange r{v[0], v[1], v[2], v[3]};
  if (!scanhost::isUsableRange(r)) return std::nullopt;
  return r;
}

// A stored menu: element k offered when it holds k; anything else, and
// elements missing or past the thirteenth, count as not offered. The custom
// size is always offered.
std::array<int, scanhost::kSizeMenuLength> storedMenu(const plist::Dict& entry) {
  std::array<int, scanhost::kSizeMenuLength> menu;
  menu.fill(-1);
  if (const plist::Array* a = entry.array("Menu")) {
    for (std::size_t k = 0; k < menu.size() && k < a->size(); ++k) {
      const std::int64_t* n = (*a)[k].get<std::int64_t>();
      if (n && *n == static_cast<std::int64_t>(k)) menu[k] = static_cast<int>(k);
    }
  }
  menu[scanhost::kCustomSizeIndex] = scanhost::kCustomSizeIndex;
  return menu;
}

// Size state for a menu alone, to find positions in it.
DsScanSizeState stateWithMenu(const std::array<int, scanhost::kSizeMenuLength>& menu, int languageIndex) {
  DsScanSizeState s;
  s.SizeMenu = menu;
  s.rebuildSizeIndex();
  s.CurLanguageIndex = languageIndex;
  return s;
}

}  // namespace

int DsScanController::CheckLanguage() { return DsEnvironment::firstPreferredLanguage() == "en-US" ? 1 : 0; }

OSErr DsScanController::initScanSettingsCapability() {
  plist::Dict entry;
  entry.set("Name", kDefaultEntryName);
  entry.set("Menu", menuArray(scanhost::filterSizeMenu(scanhost::kDefaultScanRange)));
  entry.set("ScanRange", rangeArray(scanhost::kDefaultScanRange));
  entry.set("CurTypeIndex", 0);
  entry.set("CurSizeIndex", 1);
  plist::Dict file;
  file.set(entryKey(0), entry);
  auto& state = DsScanSizeState::shared();
  state.CurLanguageIndex = CheckLanguage();
  state.CurTypeIndex = 0;
  state.CurSizeIndex = 1;
  return writeCapFile(file);
}

std::int16_t DsScanController::AdjustScanPopupSize(bool showAlert) {
  const auto fk = library();
  return fk ? AdjustScanPopupSize(showAlert, *fk) : std::int16_t{0};
}

std::int16_t DsScanController::AdjustScanPopupSize(bool showAlert, const scanhost::FKEntryPoints& fk) {
  auto& state = DsScanSizeState::shared();
  state.sizeRange = scanhost::kDefaultScanRange;
  if (!suite::files::exists(capFile())) initScanSettingsCapability();

  unsigned char buffer[256] = {0};
  std::int16_t status = scanhost::callOr(fk.FKGetCurrentDevice, std::int16_t{0}, buffer);
  // The name as the library reports it: its length character, then the characters.
  const std::string name(reinterpret_cast<const char*>(buffer), std::size_t{1} + buffer[0]);

  const std::optional<plist::Dict> file = readCapFile();
  const int count = file ? static_cast<int>(file->size()) : 0;
  int found = -1;
  for (int n = 1; file && n < count && found < 0; ++n) {
    const plist::Dict* entry = file->dict(entryKey(n));
    if (entry && entry->string("Name") == name) found = n;
  }

  bool haveRange = false;
  if (fk.FKGetCurrentDeviceSetting) {
    FKTWAINSetting setting{};
    status = fk.FKGetCurrentDeviceSetting(&setting);
    if (status != 0) {
      if (showAlert) DsAlert::runOK("Alert_Scan_Err");
    } else {
      ScanRange r{static_cast<float>(setting.minHeight), static_cast<float>(setting.minWidth),
                  static_cast<float>(setting.maxHeight), static_cast<float>(setting.maxWidth)};
      if (r.minHeight == 0) r.minHeight = scanhost::kSmallestSide;
      if (r.minWidth == 0) r.minWidth = scanhost::kSmallestSide;
      // A range no scanner can have is not stored; the default stands in for it.
      if (scanhost::isUsableRange(r)) {
        state.sizeRange = r;
        haveRange = true;
      } else {
        suite::events::logLine("Dossimo: the scanner reported an unusable range; the default is used");
      }
    }
  }

  int use = 0;
  if (found < 0) {
    if (haveRange && file) {
      // Numbered by the file's key count; a number already taken moves on.
      use = count;
      while (file->contains(entryKey(use))) ++use;
      if (WriteSettingToFile(name, use) != noErr) use = 0;
    }
  } else {
    use = found;
    if (name == kRebuiltDriverName && haveRange) changedSettingToFile(name, found);
  }
  ReadSettingFromFile(use);
  state.DriverIndex = use;
  return status;
}

OSErr DsScanController::WriteSettingToFile(const std::string& name, int N) {
  std::optional<plist::Dict> file = readCapFile();
  if (!file) return ioErr;
  auto& state = DsScanSizeState::shared();
  const auto menu = scanhost::filterSizeMenu(state.sizeRange);
  plist::Dict entry;
  entry.set("Name", name);
  entry.set("Menu", menuArray(menu));
  entry.set("ScanRange", rangeArray(state.sizeRange));
  entry.set("CurTypeIndex", 0);
  entry.set("CurSizeIndex", stateWithMenu(menu, state.CurLanguageIndex).defaultPosition());
  DriverDict = entry;
  file->set(entryKey(N), std::move(entry));
  return writeCapFile(*file);
}

OSErr DsScanController::changedSettingToFile(const std::string& name, int N) {
  std::optional<plist::Dict> file = readCapFile();
  if (!file) return ioErr;
  const plist::Dict* old = file->dict(entryKey(N));
  if (!old) return WriteSettingToFile(name, N);
  auto& state = DsScanSizeState::shared();
  const DsScanSizeState before = stateWithMenu(storedMenu(*old), state.CurLanguageIndex);
  const int oldSize = before.sizeIndexAt(static_cast<int>(old->integer("CurSizeIndex", 0)));
  const auto menu = scanhost::filterSizeMenu(state.sizeRange);
  const int position = stateWithMenu(menu, state.CurLanguageIndex).positionOf(oldSize);
  plist::Dict entry = *old;
  entry.set("Name", name);
  entry.set("Menu", menuArray(menu));
  entry.set("ScanRange", rangeArray(state.sizeRange));
  entry.set("CurTypeIndex", static_cast<std::int64_t>(std::clamp<std::int64_t>(old->integer("CurTypeIndex", 0), 0, kDocumentTypeMax)));
  entry.set("CurSizeIndex", position < 0 ? 0 : position);
  DriverDict = entry;
  file->set(entryKey(N), std::move(entry));
  return writeCapFile(*file);
}

void DsScanController::ReadSettingFromFile(int N) {
  auto& state = DsScanSizeState::shared();
  const std::optional<plist::Dict> file = readCapFile();
  const plist::Dict* entry = file ? file->dict(entryKey(N)) : nullptr;
  if (!entry) {
    // Nothing stored: every size, the default range.
    state.sizeRange = scanhost::kDefaultScanRange;
    state.SizeMenu = scanhost::filterSizeMenu(scanhost::kDefaultScanRange);
    state.rebuildSizeIndex();
    state.CurSizeIndex = std::clamp(state.CurSizeIndex, 0, state.menuLength() - 1);
    return;
  }
  state.sizeRange = storedRange(*entry).value_or(scanhost::kDefaultScanRange);
  state.SizeMenu = storedMenu(*entry);
  state.rebuildSizeIndex();
  state.CurTypeIndex = static_cast<int>(std::clamp<std::int64_t>(entry->integer("CurTypeIndex", 0), 0, kDocumentTypeMax));
  state.CurSizeIndex = static_cast<int>(std::clamp<std::int64_t>(entry->integer("CurSizeIndex", 0), 0, state.menuLength() - 1));
}

OSErr DsScanController::WriteCurChangeToFile(int type, int sizeIndex) {
  std::optional<plist::Dict> file = readCapFile();
  if (!file) return ioErr;
  const std::string key = entryKey(DsScanSizeState::shared().DriverIndex);
  plist::Value* v = file->find(key);
  plist::Dict* entry = v ? v->get<plist::Dict>() : nullptr;
  if (!entry) return fnfErr;
  entry->set("CurTypeIndex", type);
  entry->set("CurSizeIndex", sizeIndex);
  return writeCapFile(*file);
}

scanhost::ScanRange DsScanController::storedScanRange(int N) {
  const std::optional<plist::Dict> file = readCapFile();
  const plist::Dict* entry = file ? file->dict(entryKey(N)) : nullptr;
  return entry ? storedRange(*entry).value_or(scanhost::kDefaultScanRange) : scanhost::kDefaultScanRange;
}
