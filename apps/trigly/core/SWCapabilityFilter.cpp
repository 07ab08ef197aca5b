/*
 * Works out which of twelve preset paper sizes the current scanner can take and remembers, per
 * scanner, the one each project uses. The capability file holds entries Driver0, Driver1 and so
 * on, each with a name, a range, a menu and one position per project row. askDevice collects the
 * scanner's answer, getCurCapabilitySize looks it up by name, and filterScanSizeList reuses the
 * entry or builds one. The project methods edit the row in curRow, which must be set first;
 * curDriverIndex tells which entry sizeArray_ mirrors.
 */
#include "apps/trigly/core/SWCapabilityFilter.h"

#include "apps/trigly/core/SettingsWriter.h"

#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace plist = suite::plist;

namespace {

constexpr int kLetter = scanhost::kLetterSizeIndex;
constexpr int kA4 = scanhost::kA4SizeIndex;
constexpr int kSmallPhoto = 9;
constexpr int kCard = 11;
constexpr int kDocumentTypeMax = 6;
// The restore targets' coverage checks: letter width, letter and A4 heights.
constexpr int kLetterWidth = 8500;
// In thousandths of an inch, like the stored ranges: 11000 is 11 inches and 11690 is 11.69.
constexpr int kLetterHeight = 11000;
constexpr int kA4Height = 11690;

std::string entryKey(int n) { return "Driver" + std::to_string(n); }

// A missing file gives an empty dictionary, to which a first entry can be added. A damaged one
// gives nothing, and the callers then write nothing, so its content is not replaced.
std::optional<plist::Dict> readFile(const std::string& path) {
  // What the program stored last, also when it is still being written.
  SettingsWriter::shared().settle();
  plist::Value root;
  const plist::Status st = plist::readFile(path, root);
  if (st == plist::Status::missing) return plist::Dict{};
  if (st != plist::Status::ok || !root.get<plist::Dict>()) return std::nullopt;
  return *root.get<plist::Dict>();
}

// An element that is no integer becomes -1 instead of being dropped, so the ones after it keep
// their index. Clamping before the cast keeps a huge stored number from overflowing int.
std::vector<int> ints(const plist::Dict& entry, const char* key) {
  std::vector<int> out;
  if (const plist::Array* a = entry.array(key))
    for (const auto& v : *a) {
      const std::int64_t* n = v.get<std::int64_t>();
      out.push_back(n ? static_cast<int>(std::clamp<std::int64_t>(*n, -1, 1 << 20)) : -1);
    }
  return out;
}

plist::Array array(const std::vector<int>& v) {
  plist::Array a;
  for (int x : v) a.emplace_back(x);
  return a;
}

// A stored menu of twelve: element k offered only when it holds k.
std::vector<int> menuOf(const plist::Dict& entry) {
  // A stored 0, -1, 5 yields size 0 alone: the 5 stands in place 2 and is refused, and the places
  // the file lacks stay -1.
  std::vector<int> stored = ints(entry, "Menu"), menu(SWCapabilityFilter::kMenuLength, -1);
  for (int k = 0; k < SWCapabilityFilter::kMenuLength && k < static_cast<int>(stored.size()); ++k)
    if (stored[static_cast<std::size_t>(k)] == k) menu[static_cast<std::size_t>(k)] = k;
  return menu;
}

// Besides the count, this is the position of the custom size, which follows the last offered one:
// with five sizes offered at 0 to 4, custom is 5.
int offeredCount(const std::vector<int>& menu) {
  return static_cast<int>(std::count_if(menu.begin(), menu.end(), [](int k) { return k != -1; }));
}

// The position of size k in the offer of a menu; -1 when it is not offered.
int positionIn(const std::vector<int>& menu, int k) {
  // Projects store positions among the offered sizes, not size numbers. With 0, 2 and 4 offered,
  // size 4 is at position 2 and size 3 gives -1.
  if (k < 0 || k >= static_cast<int>(menu.size()) || menu[static_cast<std::size_t>(k)] == -1) return -1;
  int p = 0;
  for (int i = 0; i < k; ++i)
    if (menu[static_cast<std::size_t>(i)] != -1) ++p;
  return p;
}

std::vector<SWScanSize> offeredSizes(const std::vector<int>& menu) {
  std::vector<SWScanSize> all = SWCapabilityFilter::genaratePredfineScanSizeList(), out;
  for (int k = 0; k < SWCapabilityFilter::kMenuLength; ++k)
    if (menu[static_cast<std::size_t>(k)] != -1) out.push_back(all[static_cast<std::size_t>(k)]);
  return out;
}

// A stored range of four numbers, minimum above maximum or anything else refused.
std::optional<std::vector<int>> rangeOf(const plist::Dict& entry) {
  std::vector<int> r = ints(entry, "SizeRange");
  // An element read as -1 is refused on either side: a minimum by the sign test, a maximum because
  // it lies below its minimum.
  if (r.size() != 4 || r[0] < 0 || r[2] < 0 || r[0] > r[1] || r[2] > r[3]) return std::nullopt;
  return r;
}

}  // namespace

SWCapabilityFilter& SWCapabilityFilter::defaultCapFilter() {
  static SWCapabilityFilter filter;
  return filter;
}

// The text keys count from 1, so index 0 is looked up as "SizeList.1".
std::string SWCapabilityFilter::scanSizeNameByIndex(int index) {
  return suite::ui::localizedString("SizeList." + std::to_string(index + 1));
}

std::vector<SWScanSize> SWCapabilityFilter::genaratePredfineScanSizeList() {
  std::vector<SWScanSize> list;
  for (int k = 0; k < kMenuLength; ++k) {
    const auto s = scanhost::kScanSize[static_cast<std::size_t>(k)];
    list.push_back({scanSizeNameByIndex(k), static_cast<float>(s.width), static_cast<float>(s.height)});
  }
  return list;
}

// sizeRange_ holds width minimum and maximum, then height minimum and maximum, while ScanRange
// takes both minimums first, each height before its width. A stored 200, 8500, 300, 14000 becomes
// 300, 200, 14000, 8500.
scanhost::ScanRange SWCapabilityFilter::range() const {
  return {static_cast<float>(sizeRange_[2]), static_cast<float>(sizeRange_[0]), static_cast<float>(sizeRange_[3]),
          static_cast<float>(sizeRange_[1])};
}

// Puts everything into the returned answer and changes no field of the filter, so it can run on
// the reading thread while the main thread uses the filter.
SWCapabilityFilter::DeviceAnswer SWCapabilityFilter::askDevice(const scanhost::FKEntryPoints& fk) {
  DeviceAnswer a;
  a.deviceStatus = scanhost::callOr(fk.FKGetCurrentDevice, std::int16_t{0}, a.device.data());
  // Without a current device its settings are not asked for.
  if (a.device[0] == 0 && a.deviceStatus != 0) return a;
  a.settingStatus = scanhost::callOr(fk.FKGetCurrentDeviceSetting, std::int16_t{0}, &a.setting);
  return a;
}

// True means the stored entry at curDriverIndex is to be used. False with dsResult set means width
// and height hold a fresh range to build an entry from; false without it means the scanner gave no
// settings and both arrays are untouched.
bool SWCapabilityFilter::getCurCapabilitySize(const DeviceAnswer& answer, float width[2], float height[2],
                                              std::string& name, bool& dsResult) {
  dsResult = true;
  const auto& buffer = answer.device;
  // The first byte is the length of the name and is kept as part of it, so the names stored in the
  // file begin with that byte too.
  name.assign(reinterpret_cast<const char*>(buffer.data()), std::size_t{1} + buffer[0]);
  if (buffer[0] == 0 && answer.deviceStatus != 0) {
    curDriverIndex = 0;
    return true;
  }
  // This one scanner is stored without its length byte, 13. The name is brought to that form
  // before the search, which would otherwise miss its entry.
  if (name == std::string(1, '\x0d') + kKorvathName) name = kKorvathName;
  bool found = false;
  if (const auto file = readFile(capFile_); file && suite::files::exists(capFile_)) {
    const int count = static_cast<int>(file->size());
    // Unless a name matches below, the index stays at the count, the first free number when the
    // entries are numbered without gaps.
    curDriverIndex = count;
    for (int n = 0; n < count; ++n) {
      const plist::Dict* entry = file->dict(entryKey(n));
      if (!entry || entry->string("Name") != name) continue;
      curDriverIndex = n;
      // For this scanner a match does not count as found, so its range is taken anew on each run.
      // The old menu and positions are kept to carry the projects' choices over to the new menu.
      if (name == kKorvathName) {
        changedKorvathSize_ = true;
        oldMenu_ = menuOf(*entry);
        sizeArray_ = ints(*entry, "ProjectSizeIndex");
      } else {
        changedKorvathSize_ = false;
        found = true;
      }
      break;
    }
  }
  const FKTWAINSetting& setting = answer.setting;
  // The failure is reported even for a scanner found in the file; its stored sizes are still
  // offered, but the caller sees ok as false.
  if (answer.settingStatus != 0) dsResult = false;
  if (found) return true;
  if (!dsResult) {
    theDriverConnect_ = false;
    return false;
  }
  theDriverConnect_ = true;
  width[0] = setting.minWidth == 0 ? scanhost::kSmallestSide : static_cast<float>(setting.minWidth);
  width[1] = static_cast<float>(setting.maxWidth);
  height[0] = setting.minHeight == 0 ? scanhost::kSmallestSide : static_cast<float>(setting.minHeight);
  height[1] = static_cast<float>(setting.maxHeight);
  return false;
}

std::vector<SWScanSize> SWCapabilityFilter::filterScanSizeList(const scanhost::FKEntryPoints& fk, bool& ok) {
  return filterScanSizeList(askDevice(fk), ok);
}

// Changes the filter's fields and the projects' size positions, so it belongs on the main thread;
// the device was asked beforehand.
std::vector<SWScanSize> SWCapabilityFilter::filterScanSizeList(const DeviceAnswer& answer, bool& ok) {
  float width[2] = {0, 0}, height[2] = {0, 0};
  std::string name;
  const bool known = getCurCapabilitySize(answer, width, height, name, ok);
  const int rows = projectCount();
  std::optional<plist::Dict> file = readFile(capFile_);
  std::vector<int> menu, positions;
  bool write = false;

  // Loads menu, range and positions from entry n. Without such an entry all twelve sizes are
  // offered over 0.2 to 40 inches, and the empty positions are filled with the default further
  // down.
  auto fromEntry = [&](int n, bool allSizes) {
    const plist::Dict* entry = file ? file->dict(entryKey(n)) : nullptr;
    menu = allSizes || !entry ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} : menuOf(*entry);
    sizeRange_ = entry ? rangeOf(*entry).value_or(std::vector<int>{200, 40000, 200, 40000})
                       : std::vector<int>{200, 40000, 200, 40000};
    positions = entry ? ints(*entry, "ProjectSizeIndex") : std::vector<int>{};
  };
  if (known) {
    fromEntry(curDriverIndex, false);
  } else if (!ok && changedKorvathSize_) {
    // The scanner gave no settings this time, so there is no new menu to carry choices over to and
    // the stored entry serves unchanged. The flag is cleared so that a later scanner is not taken
    // for this one.
    changedKorvathSize_ = false;
    fromEntry(curDriverIndex, false);
  } else if (!ok) {
    curDriverIndex = 0;
    fromEntry(0, true);
  } else {
    sizeRange_ = {static_cast<int>(width[0]), static_cast<int>(width[1]), static_cast<int>(height[0]),
                  static_cast<int>(height[1])};
    // range() reads sizeRange_, so the assignment above has to come first.
    const auto filtered = scanhost::filterSizeMenu(range());
    menu.assign(filtered.begin(), filtered.begin() + kMenuLength);
    // Letter is preferred for US language and A4 otherwise; A4 also steps in when letter is not
    // offered. With neither, -1 leads to position 0.
    const int target = usLanguage() && menu[kLetter] != -1 ? kLetter : menu[kA4] != -1 ? kA4 : -1;
    const int defaultPosition = std::max(0, positionIn(menu, target));
    const int offered = offeredCount(menu);
    positions.assign(static_cast<std::size_t>(rows), defaultPosition);
    if (changedKorvathSize_) {
      std::vector<int> oldOffer;
      for (int k = 0; k < kMenuLength && k < static_cast<int>(oldMenu_.size()); ++k)
        if (oldMenu_[static_cast<std::size_t>(k)] != -1) oldOffer.push_back(k);
      for (int i = 0; i < rows && i < static_cast<int>(sizeArray_.size()); ++i) {
        const int p = sizeArray_[static_cast<std::size_t>(i)];
        if (p >= offered) positions[static_cast<std::size_t>(i)] = offered;
        else if (p >= 0 && p < static_cast<int>(oldOffer.size())) {
          // Goes through the size number, since positions shift with the menu. If the old offer
          // was 1, 3, 5, position 2 meant size 5; in a new offer of 1, 2, 3, 5 that size is at
          // position 3. A size no longer offered falls back to the default.
          const int now = positionIn(menu, oldOffer[static_cast<std::size_t>(p)]);
          positions[static_cast<std::size_t>(i)] = now < 0 ? defaultPosition : now;
        }
      }
      changedKorvathSize_ = false;
    }
    write = file.has_value();
    // A number another scanner's entry already holds moves on.
    while (write && !changedKorvathSize_ && file->dict(entryKey(curDriverIndex)) &&
           file->dict(entryKey(curDriverIndex))->string("Name") != name)
      ++curDriverIndex;
  }
  // One position per project row, within the offer and the custom size; rows
  // the file does not cover take the default position.
  const int offered = offeredCount(menu);
  const int fallback = std::max(0, positionIn(menu, usLanguage() ? kLetter : kA4));
  const bool grew = static_cast<int>(positions.size()) < rows;
  // Only lengthens the list: positions beyond the current project count are kept and written back,
  // though just the first rows reach the projects.
  positions.resize(static_cast<std::size_t>(std::max(rows, static_cast<int>(positions.size()))), fallback);
  // The upper bound is the count itself, not one less, because that value means the custom size.
  // With five sizes offered, 7 becomes 5 and -1 becomes 0.
  for (int& p : positions) p = std::clamp(p, 0, offered);
  for (int i = 0; i < rows; ++i)
    if (projects_.setScanSizeIndex) projects_.setScanSizeIndex(i, positions[static_cast<std::size_t>(i)]);
  sizeArray_ = positions;
  if (write || (grew && file && file->dict(entryKey(curDriverIndex)))) {
    plist::Dict entry;
    // Starting from the stored entry keeps its Name when only rows were added; a new entry has to
    // be given one.
    if (!write) entry = *file->dict(entryKey(curDriverIndex));
    else entry.set("Name", name);
    entry.set("SizeRange", array(sizeRange_));
    entry.set("ProjectSizeIndex", array(positions));
    entry.set("Menu", array(menu));
    file->set(entryKey(curDriverIndex), std::move(entry));
    // Asked for at each run's start, on the main thread: the window does not
    // wait on the disk for it.
    SettingsWriter::shared().write(capFile_, plist::toXml(plist::Value(*file)));
  }
  return offeredSizes(menu);
}

// Type 2 prefers the small photo size, type 5 the card, the others the page size of the language.
// A type outside 0 to 6, a scanner without an entry or a size not offered gives position 0.
int SWCapabilityFilter::getCurSuiteSize(int type) const {
  if (type < 0 || type > kDocumentTypeMax) return 0;
  const auto file = readFile(capFile_);
  const plist::Dict* entry = file ? file->dict(entryKey(curDriverIndex)) : nullptr;
  if (!entry) return 0;
  const int target = type == 2 ? kSmallPhoto : type == 5 ? kCard : usLanguage() ? kLetter : kA4;
  return std::max(0, positionIn(menuOf(*entry), target));
}

// Gives the project in curRow its default size in each scanner's entry. The position is worked out
// per entry, because the same size stands at different positions in different menus; the answer is
// the one for the current scanner.
int SWCapabilityFilter::setDefaultProjectSizeIndex() {
  auto file = readFile(capFile_);
  if (!file || curRow < 0) return 0;
  const int count = static_cast<int>(file->size());
  int result = 0;
  for (int n = 0; n < count; ++n) {
    plist::Value* v = file->find(entryKey(n));
    plist::Dict* entry = v ? v->get<plist::Dict>() : nullptr;
    if (!entry) continue;
    const std::vector<int> menu = menuOf(*entry);
    const std::vector<int> r = rangeOf(*entry).value_or(std::vector<int>{200, 40000, 200, 40000});
    const bool widthFits = r[0] <= kLetterWidth && kLetterWidth <= r[1];
    int target = 0;
    if (usLanguage()) target = widthFits && r[2] <= kLetterHeight && kLetterHeight <= r[3] ? kLetter : 0;
    else target = widthFits && r[2] <= kA4Height && kA4Height <= r[3] ? kA4 : 0;
    const int p = positionIn(menu, target);
    // When the page does not fit the range, size 0 is the target; if the target is not offered
    // either, the project gets the custom size.
    const int position = p < 0 ? offeredCount(menu) : p;
    std::vector<int> rows = ints(*entry, "ProjectSizeIndex");
    // Rows missing before curRow are filled with the same position: 3, 1 with curRow 4 and
    // position 2 becomes 3, 1, 2, 2, 2.
    if (static_cast<int>(rows.size()) <= curRow) rows.resize(static_cast<std::size_t>(curRow) + 1, position);
    rows[static_cast<std::size_t>(curRow)] = position;
    entry->set("ProjectSizeIndex", array(rows));
    if (n == curDriverIndex) {
      sizeArray_ = rows;
      result = position;
    }
  }
  // Written at once rather than queued. readFile has already waited for the queued write, so that
  // one cannot land on top of this.
  plist::writeFile(capFile_, plist::Value(*file));
  return result;
}

// Changes the current scanner's entry alone; the project keeps its choice for other scanners. The
// position is stored as given and brought within the offer by the next filterScanSizeList.
void SWCapabilityFilter::saveCurProjectSizeToCapSetting(int position) {
  auto file = readFile(capFile_);
  if (!file || curRow < 0) return;
  plist::Value* v = file->find(entryKey(curDriverIndex));
  plist::Dict* entry = v ? v->get<plist::Dict>() : nullptr;
  if (!entry) return;
  std::vector<int> rows = ints(*entry, "ProjectSizeIndex");
  if (static_cast<int>(rows.size()) <= curRow) rows.resize(static_cast<std::size_t>(curRow) + 1, 0);
  rows[static_cast<std::size_t>(curRow)] = position;
  entry->set("ProjectSizeIndex", array(rows));
  sizeArray_ = rows;
  plist::writeFile(capFile_, plist::Value(*file));
}

void SWCapabilityFilter::duplicateProjectSizeIndex() {
  auto file = readFile(capFile_);
  if (!file || curRow < 0) return;
  const int count = static_cast<int>(file->size());
  for (int n = 0; n < count; ++n) {
    plist::Value* v = file->find(entryKey(n));
    plist::Dict* entry = v ? v->get<plist::Dict>() : nullptr;
    if (!entry) continue;
    std::vector<int> rows = ints(*entry, "ProjectSizeIndex");
    const int copied = curRow < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(curRow)] : 0;
    // The copy is appended, so it belongs to a duplicate placed last in the project list. This is
    // done for each scanner, so that the duplicate starts with the original's choice on all of
    // them.
    rows.push_back(copied);
    entry->set("ProjectSizeIndex", array(rows));
    if (n == curDriverIndex) sizeArray_ = rows;
  }
  plist::writeFile(capFile_, plist::Value(*file));
}

void SWCapabilityFilter::deleteProjectSizeIndex() {
  auto file = readFile(capFile_);
  if (!file || curRow < 0) return;
  const int count = static_cast<int>(file->size());
  for (int n = 0; n < count; ++n) {
    plist::Value* v = file->find(entryKey(n));
    plist::Dict* entry = v ? v->get<plist::Dict>() : nullptr;
    if (!entry) continue;
    std::vector<int> rows = ints(*entry, "ProjectSizeIndex");
    // Later rows move up by one, as the projects do: 4, 2, 7 without row 1 is 4, 7. An entry too
    // short to hold the row has nothing to remove.
    if (curRow < static_cast<int>(rows.size())) rows.erase(rows.begin() + curRow);
    entry->set("ProjectSizeIndex", array(rows));
    if (n == curDriverIndex) sizeArray_ = rows;
  }
  plist::writeFile(capFile_, plist::Value(*file));
}
