// Stamp names and stamp pictures: the built-in names, names made distinct,
// the picture files in the stamp picture folder, which stamps are listed,
// found or removed, and old stamp ids through the stamp map.
#include "apps/importer/core/DsDBManager.h"

#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxFile.h"
#include "platform/bundle/Bundle.h"
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"
#include "platform/files/PendingFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace importer {

namespace files = suite::files;

namespace {

// The list of built-in names has exactly this many entries, whatever the file holds.
constexpr std::size_t kInitialStampCount = 25;
// Counted in bytes, not characters.
constexpr std::size_t kStampNameCut = 31;
constexpr const char* kInitialStampFile = "InitialStampNames.txt";
// A mask lies beside its picture under the same name plus this ending, as in "Star" and
// "Star.mask".
constexpr const char* kMaskEnding = ".mask";
constexpr std::int16_t kBMPFormat = 1;
// Bounds the search for a free numbered name; when none is found the copy fails with dupFNErr.
constexpr int kFreeNameLimit = 10000;

// A name from the database or a dump is used as a file name only when it
// is one plain name.
bool isPlainStampName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The first `limit` bytes, never ending inside a character.
std::string cutAtCharacter(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // The byte at n is the first one left out. If it continues a character, the cut moves back to
  // where that character starts: 30 ASCII bytes and a two-byte letter, cut at 31, give 30 bytes.
  std::size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

// Latin letters without their marks, lower case; combining marks dropped.
char32_t fold(char32_t c) {
  // Indexed by the distance from U+00C0: U+00C9 is entry 9, "e". The "*" and "/" only hold the
  // places of the multiplication and division signs, which are kept out below.
  static const char* const kBase =  // U+00C0 .. U+00FF
      "aaaaaaaceeeeiiii"
      "dnooooo*ouuuuyts"
      "aaaaaaaceeeeiiii"
      "dnooooo/ouuuuyty";
  if (c < 0x80) return static_cast<char32_t>(std::tolower(static_cast<int>(c)));
  if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) return static_cast<char32_t>(kBase[c - 0xC0]);
  // Other scripts pass unchanged, so their upper and lower case stay different.
  return c;
}

// One character from `text` at `i` (moved past it); a bad byte reads as itself.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
  const auto b = static_cast<unsigned char>(text[i]);
  // Number of bytes that should follow, judged by the first byte.
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // Covers ASCII, a stray continuation byte and a character cut off by the end of the text.
  if (extra == 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return b;
  }
  // The mask keeps the lead byte's payload: five bits for one extra byte, four for two, three for
  // three. C3 A9 gives 3, then 3 * 64 + 41 = 233, which is U+00E9.
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((n & 0xC0) != 0x80) {
      // Only the lead byte is passed, so the bytes after it are decoded again on their own.
      ++i;
      return b;
    }
    c = (c << 6) | (n & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return c;
}

// The form in which names are compared. U+00E9 as one character and "e" followed by U+0301 both
// become "e".
std::u32string folded(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = decodeUtf8(utf8, i);
    if (c >= 0x300 && c <= 0x36F) continue;  // combining marks
    out.push_back(fold(c));
  }
  return out;
}

// An empty path tells the callers that there is no folder.
std::string folderPath(const FSSpec& spec) { return IsEmptySpec(spec) ? std::string() : std::string(spec.path); }

// The methods that write pictures ask with true, the one that loads them with false.
std::string stampPictureFolder(bool make) {
  return folderPath(make ? GetDsStampDBFolder() : GetDsUB8StampZELFolder());
}

// The name made distinct from `names`: once equal to one of them it gets
// "1", cut to 31 bytes; it is not compared again.
std::string distinctFrom(const std::string& name, const std::vector<std::string>& names) {
  // The comparison ignores case and Latin accents, so "Star" meets "star" in the list and becomes
  // "Star1".
  for (const std::string& other : names)
    if (EqualStampNames(name, other)) return cutAtCharacter(name + "1", kStampNameCut);
  return name;
}

}  // namespace

bool EqualStampNames(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

// Gives paramErr when the name is not plain, the source is not a regular file or the folder is
// absent. The path in copied is set only on success, and after a rename it is how the caller
// learns the name that was used.
OSErr CopyFileAs(const std::string& from, const std::string& folder, const std::string& name, ECopyAction action,
                 std::string* copied) {
  if (!isPlainStampName(name) || !files::isRegularFile(from) || !files::isDirectory(folder)) return paramErr;
  std::string target = files::joinPath(folder, name);
  if (action == kCopyRename && files::exists(target)) {
    // The number goes before the extension: "A" -> "A1", "memo.aiff" -> "memo1.aiff".
    const std::pair<std::string, std::string> parts = files::splitExtension(name);
    // The dot is put back only if there was an extension, so "A" does not turn into "A1.".
    const std::string ext = parts.second.empty() ? "" : "." + parts.second;
    target = files::firstUnusedPath(
        [&](int n) { return files::joinPath(folder, parts.first + std::to_string(n) + ext); }, 1, kFreeNameLimit);
    if (target.empty()) return dupFNErr;
  }
  OSErr err = noErr;
  if (action == kCopyReplace && files::exists(target)) {
    // The copy is made beside the target and takes its place whole.
    files::PendingFileOptions options;
    options.make = files::PendingFileOptions::Make::nothing;  // the copy makes the file
    files::PendingFile pending(target, options);
    err = pending.isOpen() ? files::copyNoReplace(from, pending.temporaryPath()) : OSErrFromErrno(pending.errorNumber());
    // Commit follows only a complete copy; until then the old file stays in place.
    if (err == noErr && !pending.commit()) err = OSErrFromErrno(pending.errorNumber());
  } else {
    err = files::copyNoReplace(from, target);
  }
  if (err == noErr && copied) *copied = target;
  return err;
}

// Blank lines are kept, so a name's position in the list matches its line in the file.
std::vector<std::string> GetAllInitialStampName() {
  std::vector<std::string> names;
  std::ifstream in(suite::bundle::resourcePath("ImportDsOldData", kInitialStampFile));
  for (std::string line; names.size() < kInitialStampCount && std::getline(in, line);) {
    // Lines ending in CR LF would otherwise keep the CR and never equal a stamp's name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    names.push_back(line);
  }
  // A short or missing file is filled up with empty names.
  names.resize(kInitialStampCount);
  return names;
}

// Compares with the built-in names only; GetUniqueStampName does the same against the stamps in
// the database.
void GetOneNameByStrStamp(const Str255 name, Str255 out) {
  SetStr255(out, distinctFrom(Str255Text(name), GetAllInitialStampName()));
}

// The first matching entry wins; 0 means no map or no entry for the old id.
std::uint32_t DsDBManager::GetNewStampIDByOldID(std::uint32_t oldID, const StampMap* map) {
  if (!map) return 0;
  for (const StampMapEntry& e : *map)
    if (e.oldID == oldID) return e.newID;
  return 0;
}

// Prefers copying the stamp's original file when its location still leads to one, and otherwise
// saves the picture held in memory. The mask follows only for a prefab stamp whose picture was
// stored.
void DsDBManager::CopyStampImageToTempFolder(const DsStampInfo& stamp) {
  if (!stamp.picture) return;
  const std::string folder = stampPictureFolder(true);
  const std::string name = Str255Text(stamp.stampName);
  if (folder.empty() || !isPlainStampName(name)) return;  // carried without its picture
  std::string source;
  // The first byte of the name is its length. It is capped, so a damaged value cannot make the
  // read run past the array.
  const std::string locationName(reinterpret_cast<const char*>(stamp.location.name + 1),
                                 std::min<std::size_t>(stamp.location.name[0], kStr63Max));
  FSSpec located{};
  if (isPlainStampName(locationName) &&
      FSMakeFSSpec(stamp.location.vRefNum, stamp.location.parID, locationName.c_str(), &located) == noErr &&
      files::isRegularFile(located.path))
    source = located.path;
  bool done = false;
  if (!source.empty()) {
    done = CopyFileAs(source, folder, name, kCopyReplace, nullptr) == noErr;
  } else {
    FSSpec target{};
    FSMakeSpecInFolder(folder.c_str(), name.c_str(), &target);
    done = qxSaveFile(&target, stamp.picture.get(), kBMPFormat, nullptr, nullptr, 0, 0, nullptr) == 0;
  }
  if (!done || !stamp.isPrefab || !stamp.mask) return;
  const std::string maskName = name + kMaskEnding;
  // The mask is chosen separately: even when the picture was copied from a file, a mask missing
  // beside it is saved from memory.
  if (!source.empty() && files::isRegularFile(source + kMaskEnding)) {
    CopyFileAs(source + kMaskEnding, folder, maskName, kCopyReplace, nullptr);
  } else {
    FSSpec target{};
    FSMakeSpecInFolder(folder.c_str(), maskName.c_str(), &target);
    qxSaveFile(&target, stamp.mask.get(), kBMPFormat, nullptr, nullptr, 0, 0, nullptr);
  }
}

// When the folder, the name or the file is unusable, picture and mask stay as the caller passed
// them. Once the file is there, both are replaced, with null for what cannot be opened or was not
// asked for.
void DsDBManager::LoadStampImageFromTempFolder(ZelRecord& picture, bool loadMask, ZelRecord& mask, const Str255 name) {
  const std::string folder = stampPictureFolder(false);
  const std::string n = Str255Text(name);
  if (folder.empty() || !files::isDirectory(folder) || !isPlainStampName(n)) return;
  FSSpec file{};
  if (FSMakeSpecInFolder(folder.c_str(), n.c_str(), &file) != noErr || !files::isRegularFile(file.path)) return;
  QX_ZEL_TAG* image = nullptr;
  // The record takes over the opened image; a failed open empties it.
  picture.reset(qxOpenFile(&file, &image, nullptr, 0, 0, nullptr) == 0 ? image : nullptr);
  if (!loadMask) {
    mask.reset();
    return;
  }
  const std::string maskName = cutAtCharacter(n + kMaskEnding, 255);
  FSSpec maskFile{};
  QX_ZEL_TAG* maskImage = nullptr;
  if (FSMakeSpecInFolder(folder.c_str(), maskName.c_str(), &maskFile) == noErr && files::isRegularFile(maskFile.path) &&
      qxOpenFile(&maskFile, &maskImage, nullptr, 0, 0, nullptr) == 0)
    mask.reset(maskImage);
  else
    mask.reset();
}

// The name may change twice: a clash with a built-in name turns "Star" into "Star1", and if that
// file exists too, the copy becomes "Star11". The caller gets the file as it was finally named.
bool DsDBManager::CopyDs7UBStampToDs(const Str255 name, FSSpec& out) {
  // The version 7 folder is looked at, never made: it is the user's.
  const FSSpec ds7 = GetDs7UBDataBase();
  const std::string n = Str255Text(name);
  if (IsEmptySpec(ds7) || !isPlainStampName(n)) return false;
  const std::string source = files::joinPath(files::joinPath(ds7.path, kStampZELName), n);
  if (!files::isRegularFile(source)) return false;
  Str255 newName{};
  GetOneNameByStrStamp(name, newName);
  const std::string destination = stampPictureFolder(true);
  std::string copied;
  if (destination.empty() || CopyFileAs(source, destination, Str255Text(newName), kCopyRename, &copied) != noErr)
    return false;
  FSSpec spec{};
  if (FSPathMakeSpec(copied.c_str(), &spec) != noErr) return false;
  out = spec;
  // The mask is named after the copied file, not the requested name, so the pair stays together. A
  // mask that cannot be copied does not change the result.
  if (files::isRegularFile(source + kMaskEnding))
    CopyFileAs(source + kMaskEnding, destination, files::fileName(copied) + kMaskEnding, kCopyFail, nullptr);
  return true;
}

// Compares names only, ignoring case and Latin accents; the contents of the file are not looked
// at.
bool DsDBManager::IsHaveExistInDB(const FSSpec& file) {
  DsStampTable& t = database_.stampTable;
  auto all = t.SelectAllRecords();
  if (!all || all->get_IsEmpty()) return false;
  const std::string fileName = files::fileName(file.path);
  for (fbl::REC_ID id : all->ids()) {
    if (!t.GoToRecord(id)) continue;
    const auto kind = static_cast<std::uint16_t>(t.stampKind.get_Value()->get_Long());
    const bool prefab = t.isPrefab.get_Value()->get_Boolean();
    // Text and picture stamps count only when they are prefab; stamps of other kinds always count.
    if ((kind == kStampText || kind == kStampPicture) && !prefab) continue;
    Str255 name{};
    StringToStr255(t.stampName.get_Value()->get_String(-1), name);
    const std::string text = Str255Text(name);
    if (!text.empty() && EqualStampNames(fileName, text)) return true;
  }
  return false;
}

// Searches the annotations for this stamp id. UpdateStampTable deletes a stamp on a false answer.
bool DsDBManager::ConfirmStampIsUsing(std::uint32_t stampID) {
  if (stampID == 0 || !IsOpen()) return false;
  fbl::I_Field& field = database_.annoTable.stamp;
  auto key = field.get_Value()->Clone(true);
  key->put_Long(static_cast<std::int32_t>(stampID));
  auto found = field.FindValue(*key, nullptr, 0);
  return found && !found->get_IsEmpty();
}

// Stamps of kind kStampText and kStampPicture stay even when no annotation uses them; those of
// other kinds are deleted once unused.
void DsDBManager::UpdateStampTable() {
  DsStampTable& t = database_.stampTable;
  auto all = t.SelectAllRecords();
  if (!all || all->get_IsEmpty()) return;
  for (fbl::REC_ID id : all->ids()) {
    if (!t.GoToRecord(id)) continue;
    const auto kind = static_cast<std::uint16_t>(t.stampKind.get_Value()->get_Long());
    if (kind == kStampText || kind == kStampPicture) continue;
    if (!ConfirmStampIsUsing(id)) {
      t.DeleteRecord(id);
      t.Flush();
    }
  }
}

// Returns null when the table has no records, so callers must test the result before walking it.
std::unique_ptr<DsDBManager::StampNameList> DsDBManager::GetAllStampsName() {
  DsStampTable& t = database_.stampTable;
  auto all = t.SelectAllRecords();
  if (!all || all->get_IsEmpty()) return nullptr;
  auto list = std::make_unique<StampNameList>();
  for (fbl::REC_ID id : all->ids()) {
    if (!t.GoToRecord(id)) continue;
    Str255 name{};
    StringToStr255(t.stampName.get_Value()->get_String(-1), name);
    list->push_back({id, Str255Text(name), static_cast<std::int16_t>(t.stampKind.get_Value()->get_Long())});
  }
  return list;
}

// Leaves out the two carried kinds. If no others exist the list is empty, not null.
std::unique_ptr<DsDBManager::StampNameList> DsDBManager::GetAllStampsNameForShow() {
  auto list = GetAllStampsName();
  if (!list) return nullptr;
  std::erase_if(*list, [](const StampName& s) { return s.kind == kStampTextCarried || s.kind == kStampPictureCarried; });
  return list;
}

void DsDBManager::GetUniqueStampName(const Str255 name, Str255 out) {
  std::vector<std::string> names;
  // Without any stamps there is nothing to clash with, and the name comes back without a number.
  if (auto list = GetAllStampsName())
    for (const StampName& s : *list) names.push_back(s.name);
  SetStr255(out, distinctFrom(Str255Text(name), names));
}

}  // namespace importer
