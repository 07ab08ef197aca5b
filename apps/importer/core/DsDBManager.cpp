// The old-database manager: construction, the replace dialog and the
// lookups of "Object" records.
#include "apps/importer/core/DsDBManager.h"

#include "apps/importer/core/ImporterUtil.h"
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/UModalDialogs.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace importer {

DsDBManager* g_DBManager = nullptr;

namespace {

bool fileExists(const FSSpec& spec) { return !IsEmptySpec(spec) && suite::files::exists(spec.path); }

// Reads an id column of the table's current record, so a successful GoToRecord has to come first.
// Ids are stored as signed longs and cast back to unsigned here.
fbl::REC_ID idOf(const fbl::I_Field* field) {
  return static_cast<fbl::REC_ID>(const_cast<fbl::I_Field*>(field)->get_Value()->get_Long());
}

// "\040" and friends of /proc/self/mounts back into bytes.
std::string unescapeMount(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs three octal digits after the backslash. "\040" runs through 0, 4 and 32, a
    // space; i then skips the digits. Anything else keeps its backslash as an ordinary character.
    if (text[i] == '\\' && i + 3 < text.size()) {
      int v = 0;
      bool ok = true;
      for (std::size_t k = 1; k <= 3; ++k) {
        if (text[i + k] < '0' || text[i + k] > '7') {
          ok = false;
          break;
        }
        v = v * 8 + (text[i + k] - '0');
      }
      if (ok) {
        out += static_cast<char>(v);
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

DsDBManager::DsDBManager(const FSSpec& file) { openStatus_ = openOrCreate(file); }

DsDBManager::DsDBManager(const FSSpec& first, const FSSpec& second) {
  openStatus_ = openOrCreate(second);
  // When `first` exists, the same database object is pointed at it and openStatus_ is overwritten,
  // so the status then speaks for `first` alone. Otherwise `second` stays in use.
  if (fileExists(first)) {
    database_.SetLocation(first.path);
    openStatus_ = database_.Open();
    applyToAll_ = 0;
  }
}

DsDBManager::DsDBManager(const FSSpec& ds7, const FSSpec& converted, HelperForm) {
  openStatus_ = openOrCreate(converted);
  // The object is made even without a file, which is why UsesDs7 asks both for the pointer and for
  // an open database. The result of opening it is not part of openStatus_.
  ds7_ = std::make_unique<Ds7Database>();
  if (fileExists(ds7)) {
    ds7_->SetLocation(ds7.path);
    ds7_->Open();
  }
  applyToAll_ = 0;
}

DsDBManager::~DsDBManager() {
  // Both databases are closed while the engine is still running; the shutdown has to come last.
  if (ds7_) ds7_->Close();
  database_.Close();
  fbl::ValentinaShutDown();
}

fbl::ERR_TYPE DsDBManager::openOrCreate(const FSSpec& file) {
  if (IsEmptySpec(file)) return fbl::errNoLocation;
  database_.SetLocation(file.path);
  // Only a missing file is created; anything standing there is opened and,
  // when it is damaged, left as it is.
  return fileExists(file) ? database_.Open() : database_.Create();
}

void DsDBManager::InitalDs7UBDataBase(const FSSpec&) {}

bool DsDBManager::AdjustReplaceDialog() {
  StDialogHandler handler(kReplaceDialogID, nullptr);
  MessageT message = msg_Nothing;
  while (message != msg_OK && message != msg_Cancel) message = handler.DoDialog();
  // The box is read while the handler still holds the dialog, and on Cancel as well as on OK. A
  // missing dialog or box counts as unchecked.
  std::int32_t value = 0;
  if (LWindow* dialog = handler.GetDialog())
    if (LPane* box = dialog->FindPaneByID(kApplyToAllCheckBox)) value = box->GetValue();
  applyToAll_ = value != 0 ? 1 : 0;
  return message == msg_OK;
}

fbl::REC_ID DsDBManager::SearchRecordinObjectByField(std::int32_t column, std::int32_t value) {
  fbl::I_Field* field = database_.objectTable.get_Field(static_cast<std::uint32_t>(column));
  if (!field || !IsOpen()) return 0;
  // Cloning the column's own value gives a key of the column's type, which the switch then fills
  // through the matching setter.
  auto key = field->get_Value()->Clone(true);
  switch (field->get_Type()) {
    case fbl::EFieldType::kLong: key->put_Long(value); break;
    case fbl::EFieldType::kULong: key->put_ULong(static_cast<std::uint32_t>(value)); break;
    case fbl::EFieldType::kBoolean: key->put_Boolean(value != 0); break;
    default: return 0;  // text and data columns hold no numbers
  }
  auto found = field->FindValue(*key, nullptr, 0);
  if (!found || found->get_IsEmpty() || found->get_Count() == 0) return 0;
  // Zero thus means either no match or several; a caller cannot tell which. GetFirstStackID relies
  // on this to stop.
  if (found->get_Count() != 1) return 0;  // only a unique match answers
  fbl::REC_ID id = found->ids().front();
  return database_.objectTable.get_RecordExists(id) ? id : 0;
}

// Matches the name across the whole table. The same name may stand in many folders, so callers
// still have to compare the place.
std::unique_ptr<fbl::BitSet> DsDBManager::findName(const HFSUniStr255& name) {
  auto key = database_.objectTable.fileName.get_Value()->Clone(true);
  key->put_Units(UnitsOf(name));
  return database_.objectTable.fileName.FindValue(*key, nullptr, 0);
}

fbl::REC_ID DsDBManager::SearchRecordInObject(const FSSpec& item) {
  if (IsEmptySpec(item) || suite::files::fileName(item.path).empty()) return 0;
  FSRef ref{};
  // The item must exist on disk: its name is taken from the catalog through the reference, not
  // from the path text.
  if (FSPathMakeRef(item.path, &ref, nullptr) != noErr) return 0;
  HFSUniStr255 name;
  if (GetObjectName(&ref, &name, nullptr) != noErr) return 0;
  auto found = findName(name);
  if (!found) return 0;
  DsObjectTable& t = database_.objectTable;
  for (fbl::REC_ID id : found->ids()) {
    if (!t.GoToRecord(id)) continue;
    // Only the low 16 bits count, so a volume number matches whether it was stored signed or
    // unsigned: -100 and 65436 both give 0xFF9C.
    auto vol = static_cast<std::uint16_t>(t.objectRefNum.get_Value()->get_Long() & 0xFFFF);
    if (vol == static_cast<std::uint16_t>(item.vRefNum) && t.objectParID.get_Value()->get_Long() == item.parID)
      return id;
  }
  return 0;
}

fbl::REC_ID DsDBManager::SearchRecordInObjectByName(const FSSpec& item, HFSUniStr255 name) {
  // `name` is the caller's copy, so cutting its length and clearing the units behind it changes
  // nothing outside.
  std::uint16_t n = std::min(name.length, kHFSUniStrMax);
  std::fill(name.unicode + n, name.unicode + kHFSUniStrMax, u'\0');
  name.length = n;
  FSSpec folder{};
  // An empty name makes the spec of the folder itself. Only that folder has to exist and have a
  // record; unlike in SearchRecordInObject, the item may be gone from disk.
  if (FSMakeFSSpec(item.vRefNum, item.parID, "", &folder) != noErr) return 0;
  fbl::REC_ID folderID = SearchRecordInObject(folder);
  if (folderID == 0) return 0;
  auto found = findName(name);
  if (!found) return 0;
  DsObjectTable& t = database_.objectTable;
  for (fbl::REC_ID id : found->ids())
    if (t.GoToRecord(id) && idOf(&t.parID) == folderID) return id;
  return 0;
}

std::unique_ptr<LArray> DsDBManager::GetFilesInFolder(fbl::REC_ID folder) {
  DsObjectTable& t = database_.objectTable;
  // Null means the folder has no record or the search gave no result; a folder with nothing but
  // subfolders gives an empty list.
  if (!t.get_RecordExists(folder)) return nullptr;
  auto key = t.parID.get_Value()->Clone(true);
  key->put_Long(static_cast<std::int32_t>(folder));
  auto found = t.parID.FindValue(*key, nullptr, 0);
  if (!found) return nullptr;
  auto list = std::make_unique<LArray>(static_cast<std::uint32_t>(sizeof(std::uint32_t)));
  for (fbl::REC_ID id : found->ids()) {
    if (!t.GoToRecord(id)) continue;
    if (t.fileType.get_Value()->get_Long() == kFileTypeFolder) continue;
    // The list copies items of four bytes, so the id goes through a variable of exactly that size.
    std::uint32_t item = id;
    list->AddItem(&item);
  }
  return list;
}

// Follows nextID and answers the last existing record after `start`, never `start` itself. For 5
// -> 8 -> 9, starting at 5 gives 9 and starting at 9 gives 0, so a zero can simply mean that
// `start` already ends the chain.
fbl::REC_ID DsDBManager::GetEndIDinFolder(fbl::REC_ID start) {
  DsObjectTable& t = database_.objectTable;
  if (!t.GoToRecord(start)) return 0;
  fbl::REC_ID next = idOf(&t.nextID);
  fbl::REC_ID last = 0;
  // `start` is entered at once, so a circle 5 -> 8 -> 5 ends with 8.
  std::unordered_set<fbl::REC_ID> seen{start};
  while (next != 0) {
    if (!seen.insert(next).second) break;  // the chain came back on itself
    // A link to a missing record ends the walk, and `last` still names the record before it.
    if (!t.GoToRecord(next)) {
      t.UpdateRecord(0);
      break;
    }
    last = next;
    next = idOf(&t.nextID);
    t.UpdateRecord(0);
    t.Flush();
  }
  return last;
}

// Follows stackID forward. Unlike GetEndIDinFolder, the starting record counts: for 3 -> 4, both 3
// and 4 give 4. Zero comes back only when `id` is 0 or its record cannot be reached.
fbl::REC_ID DsDBManager::GetLastStackID(fbl::REC_ID id) {
  DsObjectTable& t = database_.objectTable;
  fbl::REC_ID last = 0;
  std::unordered_set<fbl::REC_ID> seen;
  for (fbl::REC_ID current = id; current != 0 && seen.insert(current).second;) {
    // A member that is gone ends the chain at the last one there is.
    if (!t.GoToRecord(current)) break;
    last = current;
    current = idOf(&t.stackID);
    t.UpdateRecord(0);
    t.Flush();
  }
  return last;
}

// Walks the stack backwards: the member before a record is the one whose stackID holds its id. For
// 3 -> 4, starting at 4 finds 3, then nothing, and answers 3. It also stops where several records
// point to the same member. The starting id is not checked, so one without a record comes back
// unchanged.
fbl::REC_ID DsDBManager::GetFirstStackID(fbl::REC_ID id) {
  fbl::REC_ID last = 0;
  std::unordered_set<fbl::REC_ID> seen;
  for (fbl::REC_ID current = id; current != 0 && seen.insert(current).second;) {
    last = current;
    current = SearchRecordinObjectByField(kColStackID, static_cast<std::int32_t>(current));
  }
  return last;
}

std::int32_t DsDBManager::GetNameFieldInfoInOldObject(fbl::REC_ID id, HFSUniStr255& name) {
  std::int32_t n = 0;
  fbl::String spec;
  if (UsesDs7()) {
    Ds7ObjectTable& t = ds7_->objectTable;
    if (!t.get_RecordExists(id) || !t.GoToRecord(id)) return -1;
    n = t.nameLength.get_Value()->get_Long();
    spec = t.fileName.get_Value()->get_String(-1);
  } else {
    DsObjectTable& t = database_.objectTable;
    // Through reach: a record that cannot be read whole still has its name.
    if (!reach(id, kColSpecName)) return -1;
    n = t.nameLength.get_Value()->get_Long();
    spec = t.specName.get_Value()->get_String(-1);
  }
  // A length past the name's room is cut to it.
  n = std::clamp<std::int32_t>(n, 0, kHFSUniStrMax);
  HFSUniStr255 out;
  for (std::int32_t i = 0; i < n; ++i) out.unicode[i] = spec[i];
  out.length = static_cast<std::uint16_t>(n);
  // Assigned only at the end, so `name` keeps its old content when -1 is returned.
  name = out;
  return 0;
}

bool DsDBManager::EqualHFSUniStr(HFSUniStr255 a, HFSUniStr255 b) {
  if (a.length != b.length) return false;
  // Equal lengths may still both exceed the array, so the comparison stops at its size. Units are
  // compared exactly, with case significant.
  std::uint16_t n = std::min(a.length, kHFSUniStrMax);
  return std::equal(a.unicode, a.unicode + n, b.unicode);
}

bool DsDBManager::GetVolRefByVolName(HFSUniStr255 name, FSRef* ref) {
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    if (!(fields >> device >> mountPoint)) return false;
    // Unescaping comes after the split into fields; done earlier, a space in a mount point would
    // cut the path in two.
    mountPoint = unescapeMount(mountPoint);
    FSRef root{};
    if (FSPathMakeRef(mountPoint.c_str(), &root, nullptr) != noErr) continue;  // a mount we may not see
    HFSUniStr255 rootName;
    if (GetObjectName(&root, &rootName, nullptr) != noErr) continue;
    // The volume's catalog name is compared, not its mount path, and the first match wins. With a
    // null `ref` the call only tells whether such a volume is mounted.
    if (EqualHFSUniStr(rootName, name)) {
      if (ref) *ref = root;
      return true;
    }
  }
  return false;
}

// ---- engine strings ----

namespace {
// Cuts the text at its first zero unit before converting it: the units A, B, 0, C give "AB".
std::string counted(const fbl::String& text) {
  std::u16string units = text.units();
  if (auto zero = units.find(u'\0'); zero != std::u16string::npos) units.resize(zero);
  return fbl::Utf16ToStorage(units);
}
}  // namespace

void StringToStr255(fbl::String text, Str255& out) { SetStr255(out, counted(text)); }

void StringToPString(fbl::String text, unsigned char*& out) {
  // A null pointer is skipped; otherwise it must point to a full 256-byte string buffer.
  if (out) SetStr255(out, counted(text));
}

void StringToUniChar(fbl::String text, HFSUniStr255& out) { out = MakeHFSUniStr(text.units()); }

void StringToHFSUniStr(fbl::String text, HFSUniStr255& out, std::int32_t count) {
  HFSUniStr255 name;
  // `count`, not the text, sets the length, and a zero unit does not end the name. A count of 300
  // gives 255 units, a negative one an empty name.
  std::int32_t n = std::clamp<std::int32_t>(count, 0, kHFSUniStrMax);
  for (std::int32_t i = 0; i < n; ++i) name.unicode[i] = text[i];
  name.length = static_cast<std::uint16_t>(n);
  out = name;
}

}  // namespace importer
