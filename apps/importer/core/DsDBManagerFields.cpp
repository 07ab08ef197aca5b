// The old-database manager: typed access to single "Object" columns, and
// records back to their files.
#include "apps/importer/core/DsDBManager.h"

#include "apps/importer/core/ImporterUtil.h"
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <unordered_set>

namespace importer {

namespace {

// Gate for the unsigned getter and setter, by column number. Columns 3, 11 and 20 to 22, for
// example, are turned away with -1.
bool takesULong(std::int16_t c) {
  return c == 2 || (c >= 4 && c <= 10) || (c >= 12 && c <= 19) || c == 23 || c == 24 || c == 25 || c == 29;
}
// These two columns are outside the unsigned set, so no column passes both gates.
bool takesBoolean(std::int16_t c) { return c == 26 || c == 27; }
// The one column that the name getter and setter serve.
constexpr std::int16_t kNameColumn = 1;

// A name from the database names one item inside a folder, nothing else.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The existing item `name` in `folder`, by its bytes or its normal form.
bool itemIn(const std::string& folder, const HFSUniStr255& name, std::string& path) {
  // The test is made on the UTF-8 form, as that is what goes into the path. PathThroughHolders
  // passes one string as both folder and path, so the folder must be read before the path is
  // written.
  std::string n = Utf8Of(name);
  if (!isPlainName(n)) return false;
  return ItemNamedInFolder(folder, n, path);
}

}  // namespace

// Moves the table to the record and returns the column's field, the common first step of the
// getters and setters for "Object" columns. The field belongs to the table and shows its current
// record, so it must be used before the table moves on. Null means no such record, no such column,
// or a column that cannot be read.
fbl::I_Field* DsDBManager::reach(fbl::REC_ID id, std::int16_t column) {
  DsObjectTable& t = database_.objectTable;
  if (!t.get_RecordExists(id)) return nullptr;
  if (t.GoToRecord(id)) return t.get_Field(static_cast<std::uint32_t>(column));
  // A record the old library cannot give whole (part of it on a damaged
  // page) is left out, but its name and its links, which come first in the
  // record, may still be read: so it is named, and the files its links lead
  // to are not lost with it.
  fbl::I_Field* const links[] = {&t.fileName, &t.specName, &t.nameLength, &t.stackID, &t.nextID, &t.parID};
  fbl::I_Field* wanted = t.get_Field(static_cast<std::uint32_t>(column));
  // Only the six columns listed may be read from a partly damaged record. A null field is not
  // among them and so ends here as well.
  if (std::find(std::begin(links), std::end(links), wanted) == std::end(links) || !t.GoToRecordFields(id, links))
    return nullptr;
  return wanted;
}

// On failure the value is left as the caller set it, unlike the unsigned and boolean getters,
// which set it to 0.
std::int16_t DsDBManager::GetLongFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::int32_t& value) {
  fbl::I_Field* f = reach(id, column);
  if (!f) return -1;
  value = f->get_Value()->get_Long();
  return 0;
}

// Reads from the version 7 table when that library is in use, otherwise from the "Object" table.
// Strings and BLOBs are refused there, as they have no number to give. The walk up the parents in
// holdersOf depends on this.
std::int16_t DsDBManager::GetLongFieldInfoInOldObject(fbl::REC_ID id, std::int16_t column, std::int32_t& value) {
  if (!UsesDs7()) return GetLongFieldInfoInObject(id, column, value);
  Ds7ObjectTable& t = ds7_->objectTable;
  if (!t.get_RecordExists(id) || !t.GoToRecord(id)) return -1;
  fbl::I_Field* f = t.get_Field(static_cast<std::uint32_t>(column));
  if (!f || f->get_Type() == fbl::EFieldType::kString || f->get_Type() == fbl::EFieldType::kBLOB) return -1;
  value = f->get_Value()->get_Long();
  return 0;
}

std::int16_t DsDBManager::GetULongFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::uint32_t& value) {
  fbl::I_Field* f = reach(id, column);
  if (!f || !takesULong(column)) {
    value = 0;
    return -1;
  }
  value = f->get_Value()->get_ULong();
  return 0;
}

std::int16_t DsDBManager::GetBooleanFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::uint8_t& value) {
  fbl::I_Field* f = reach(id, column);
  if (!f || !takesBoolean(column)) {
    value = 0;
    return -1;
  }
  value = f->get_Value()->get_Boolean() ? 1 : 0;
  return 0;
}

std::int16_t DsDBManager::GetStringFieldInfoInObject(fbl::REC_ID id, std::int16_t column, Str255 value) {
  // Set empty first, so a failed read leaves a valid empty string.
  value[0] = 0;
  fbl::I_Field* f = reach(id, column);
  if (!f) return -1;
  // A column that is not a string is given as decimal text, so 42 reads as "42".
  std::u16string units = f->get_Type() == fbl::EFieldType::kString
                             ? f->get_Value()->get_String(-1).units()
                             : fbl::Utf8ToUtf16(std::to_string(f->get_Value()->number()));
  SetStr255(value, Utf8Of(MakeHFSUniStr(units)));
  return 0;
}

// The length comes from the nameLength column, not from the stored text.
std::int16_t DsDBManager::GetNameFieldInfoInObject(fbl::REC_ID id, std::int16_t column, HFSUniStr255& name) {
  fbl::I_Field* f = reach(id, column);
  if (!f || column != kNameColumn) return -1;
  // Reaching the name column is enough for the length too, since both are among the fields a
  // damaged record may still give.
  DsObjectTable& t = database_.objectTable;
  // A length past the name's room is cut to it.
  std::int32_t n = std::clamp<std::int32_t>(t.nameLength.get_Value()->get_Long(), 0, kHFSUniStrMax);
  fbl::String text = t.fileName.get_Value()->get_String(-1);
  HFSUniStr255 out;
  for (std::int32_t i = 0; i < n; ++i) out.unicode[i] = text[i];
  out.length = static_cast<std::uint16_t>(n);
  name = out;
  return 0;
}

namespace {
// Last step of the setters: writes the table's current record, so the value must already be in the
// field and the table must not have moved. The flush runs even when the update fails, and the
// update alone decides the result.
std::int16_t store(fbl::I_Table& t) {
  bool ok = t.UpdateRecord(0);
  t.Flush();
  return ok ? 0 : -1;
}
}  // namespace

// String and BLOB columns are left alone and still give 0; -1 is for a field that cannot be
// reached or a failed write.
std::int16_t DsDBManager::SetLongFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::int32_t value) {
  fbl::I_Field* f = reach(id, column);
  if (!f || f->get_Type() == fbl::EFieldType::kString || f->get_Type() == fbl::EFieldType::kBLOB) return f ? 0 : -1;
  f->get_Value(fbl::forUpdate)->put_Long(value);
  return store(database_.objectTable);
}

std::int16_t DsDBManager::SetULongFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::uint32_t value) {
  fbl::I_Field* f = reach(id, column);
  if (!f || !takesULong(column)) return -1;
  f->get_Value(fbl::forUpdate)->put_ULong(value);
  return store(database_.objectTable);
}

std::int16_t DsDBManager::SetBooleanFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::uint8_t value) {
  fbl::I_Field* f = reach(id, column);
  if (!f || !takesBoolean(column)) return -1;
  // Any nonzero value is stored as true.
  f->get_Value(fbl::forUpdate)->put_Boolean(value != 0);
  return store(database_.objectTable);
}

std::int16_t DsDBManager::SetStringFieldInfoInObject(fbl::REC_ID id, std::int16_t column, const Str255 value) {
  fbl::I_Field* f = reach(id, column);
  if (!f) return -1;
  std::string text = Str255Text(value);
  if (f->get_Type() == fbl::EFieldType::kString) {
    f->SetBlank(fbl::forUpdate);
    f->get_Value(fbl::forUpdate)->put_String(text.c_str());
  } else if (f->get_Type() != fbl::EFieldType::kBLOB) {
    // Number columns take the leading decimal digits: "12abc" stores 12, and text without a number
    // stores 0.
    f->get_Value(fbl::forUpdate)->put_Long(static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10)));
  }
  return store(database_.objectTable);
}

std::int16_t DsDBManager::SetNameFieldInfoInObject(fbl::REC_ID id, std::int16_t column, HFSUniStr255 name) {
  fbl::I_Field* f = reach(id, column);
  if (!f) return -1;
  // A length past the array is cut, so the fill below starts inside it.
  std::uint16_t n = std::min(name.length, kHFSUniStrMax);
  // The name was passed by value, so clearing its unused tail does not touch the caller's copy.
  std::fill(name.unicode + n, name.unicode + kHFSUniStrMax, u'\0');
  f->SetBlank(fbl::forUpdate);
  if (column != kNameColumn) return -1;
  f->get_Value(fbl::forUpdate)->put_Units(std::u16string(name.unicode, n));
  return store(database_.objectTable);
}

// Tries the short name from specName first and then the Unicode name in the same folder. The
// caller's spec is written only on success.
bool DsDBManager::GetFileSpecByID(fbl::REC_ID id, FSSpec& spec) {
  DsObjectTable& t = database_.objectTable;
  if (!t.GoToRecord(id)) return false;
  auto vol = static_cast<std::int16_t>(t.objectRefNum.get_Value()->get_Long());
  std::int32_t dir = t.objectParID.get_Value()->get_Long();
  Str255 specName;
  StringToStr255(t.specName.get_Value()->get_String(-1), specName);
  std::string name = Str255Text(specName);
  FSSpec out{};
  // FSMakeFSSpec reports an item that does not exist as an error, which leads on to the Unicode
  // name.
  if (isPlainName(name) && FSMakeFSSpec(vol, dir, name.c_str(), &out) == noErr) {
    spec = out;
    return true;
  }
  // An empty name stands for the folder itself.
  FSSpec folder{};
  if (FSMakeFSSpec(vol, dir, "", &folder) != noErr) return false;
  HFSUniStr255 unicode;
  if (GetNameFieldInfoInObject(id, kNameColumn, unicode) != 0) return false;
  std::string path;
  if (!itemIn(folder.path, unicode, path) || FSPathMakeSpec(path.c_str(), &out) != noErr) return false;
  spec = out;
  return true;
}

bool DsDBManager::GetFileSpecByOldID(fbl::REC_ID id, FSSpec& spec) {
  // The old library's own records say where the item lies: its chain of
  // holders up to a volume, each by name. Their volume numbers and folder
  // ids are those of the machine that wrote them, which for a library
  // brought over from the old computer name nothing here, or a wrong folder.
  std::string path;
  switch (PathThroughHolders(id, path)) {
    case HolderChain::found: {
      FSSpec out{};
      if (FSPathMakeSpec(path.c_str(), &out) != noErr) return false;
      spec = out;
      return true;
    }
    // The holders led to a volume here, so the ids are not tried: they could name a wrong folder.
    case HolderChain::itemMissing: return false;
    case HolderChain::noChain: break;
  }
  // A library whose records do not reach a volume has only the ids: the
  // record's own place, its name checked there.
  if (!UsesDs7()) return GetFileSpecByID(id, spec);
  Ds7ObjectTable& t = ds7_->objectTable;
  if (!t.get_RecordExists(id) || !t.GoToRecord(id)) return false;
  auto vol = static_cast<std::int16_t>(t.objectRefNum.get_Value()->get_Long());
  std::int32_t dir = t.objectParID.get_Value()->get_Long();
  Str255 specName;
  StringToStr255(t.fileSpecName.get_Value()->get_String(-1), specName);
  const std::string name = Str255Text(specName);
  FSSpec folder{}, out{};
  // Each test supplies what the next one needs: a usable name, then its folder, then the item
  // found there, then its spec.
  if (!isPlainName(name) || FSMakeFSSpec(vol, dir, "", &folder) != noErr ||
      !ItemNamedInFolder(folder.path, name, path) || FSPathMakeSpec(path.c_str(), &out) != noErr)
    return false;
  spec = out;
  return true;
}

// The ids come first here and the holders serve when the folder cannot be made from them, the
// reverse of GetFileSpecByOldID.
bool DsDBManager::GetFileRefByID(fbl::REC_ID id, FSRef& ref) {
  DsObjectTable& t = database_.objectTable;
  if (!t.GoToRecord(id)) return false;
  auto vol = static_cast<std::int16_t>(t.objectRefNum.get_Value()->get_Long());
  std::int32_t dir = t.objectParID.get_Value()->get_Long();
  FSSpec folder{};
  if (FSMakeFSSpec(vol, dir, "", &folder) != noErr) return GetFileRefByALLParID(id, ref);
  HFSUniStr255 name;
  if (GetNameFieldInfoInOldObject(id, name) != 0) return false;
  std::string path;
  if (!itemIn(folder.path, name, path)) return false;
  return FSPathMakeRef(path.c_str(), &ref, nullptr) == noErr;
}

// A broken chain and a missing item both come back as false; callers that must tell them apart use
// PathThroughHolders.
bool DsDBManager::GetFileRefByALLParID(fbl::REC_ID id, FSRef& ref) {
  std::string path;
  return PathThroughHolders(id, path) == HolderChain::found && FSPathMakeRef(path.c_str(), &ref, nullptr) == noErr;
}

// Gives the chain from the top down. For record 9 in 4 in 1, where 1 has parent 0, it gathers 9,
// 4, 1 and turns that into 1, 4, 9. After false the chain may be half filled and must not be used.
bool DsDBManager::holdersOf(fbl::REC_ID id, std::vector<fbl::REC_ID>& chain) {
  chain.clear();
  std::int32_t parent = 0;
  if (GetLongFieldInfoInOldObject(id, kColParID, parent) != 0) return false;
  // The record, then each holder up to the top; a circle or a holder that
  // is not there leaves the chain without a top.
  chain.push_back(id);
  std::unordered_set<fbl::REC_ID> seen{id};
  for (auto next = static_cast<fbl::REC_ID>(parent); next != 0;) {
    if (!seen.insert(next).second) return false;
    chain.push_back(next);
    std::int32_t up = 0;
    if (GetLongFieldInfoInOldObject(next, kColParID, up) != 0) return false;
    next = static_cast<fbl::REC_ID>(up);
  }
  std::reverse(chain.begin(), chain.end());
  return true;
}

// Takes the first name as a volume and looks up each further name inside the path found so far.
// The result separates records that lead to no volume from an item that is not on the disk,
// because GetFileSpecByOldID falls back to the ids only for the former.
DsDBManager::HolderChain DsDBManager::PathThroughHolders(fbl::REC_ID id, std::string& path) {
  std::vector<fbl::REC_ID> chain;
  if (!holdersOf(id, chain)) return HolderChain::noChain;
  std::string at;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    HFSUniStr255 name;
    // An unreadable name counts as no chain, not as a missing item, so the fallback stays open.
    if (GetNameFieldInfoInOldObject(chain[i], name) != 0) return HolderChain::noChain;
    if (i == 0) {
      FSRef root{};
      if (!GetVolRefByVolName(name, &root)) return HolderChain::noChain;
      at = root.path;
    } else if (!itemIn(at, name, at)) {
      return HolderChain::itemMissing;
    }
  }
  // Written only once every step has been found, so a failed walk leaves the caller's path
  // unchanged.
  path = at;
  return HolderChain::found;
}

// Joins the names in the records without looking at the disk, so it works for missing items too.
// Names that are unreadable or empty are left out, and if none remain the result is like "record
// 12".
std::string DsDBManager::NameThroughHolders(fbl::REC_ID id) {
  std::vector<fbl::REC_ID> chain;
  // Without a full chain only the record's own name is used, in place of a half-built one.
  if (!holdersOf(id, chain)) chain = {id};
  std::string out;
  for (fbl::REC_ID r : chain) {
    HFSUniStr255 name;
    if (GetNameFieldInfoInOldObject(r, name) != 0) continue;
    const std::string n = Utf8Of(name);
    if (n.empty()) continue;
    // The root volume's name is "/" itself.
    out += (out.empty() || out.back() == '/' ? "" : "/") + n;
  }
  return out.empty() ? "record " + std::to_string(id) : out;
}

// Keeps the record and strips what belongs to it: its annotations, its OCR and audio companions,
// and the two columns that name them.
void DsDBManager::DeleteDBInfoByDBId(fbl::REC_ID id) {
  DeleteFileAnnotationsInDB(static_cast<std::int32_t>(id));
  struct Companion {
    std::int16_t column;
    FSSpec (*folder)();
    // True removes the item with everything inside it; false unlinks a single file, which leaves a
    // folder standing.
    bool wholeFolder;
  };
  const Companion companions[] = {{kColOCRFileName, GetOCRResultTempFolder, true},
                                  {kColAudioName, GetDs8SoundTempFolder, false}};
  for (const Companion& c : companions) {
    Str255 text;
    // An empty column means no companion, so nothing is removed or written back.
    if (GetStringFieldInfoInObject(id, c.column, text) != 0 || text[0] == 0) continue;
    std::string name = Str255Text(text);
    // Only one plain name inside the companion's own folder is ever removed.
    FSSpec folder = c.folder();
    if (isPlainName(name) && !IsEmptySpec(folder) && suite::files::isDirectory(folder.path)) {
      std::string item = suite::files::joinPath(folder.path, name);
      if (c.wholeFolder)
        suite::files::removeAll(item);
      else
        ::unlink(item.c_str());
    }
    // Cleared even when the name was unusable or its folder was missing, so the record no longer
    // points at a companion.
    Str255 empty = {0};
    SetStringFieldInfoInObject(id, c.column, empty);
  }
}

}  // namespace importer
