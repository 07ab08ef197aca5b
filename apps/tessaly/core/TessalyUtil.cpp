/*
 * Turns the hand-off property list into records in the global print list, and supplies the file
 * name, type, date and font helpers that go with it. GetAllPrintObjectFrom reads the list, has the
 * named pictures proved together, then feeds the results back one by one so that records are added
 * in key order. A HandOff needs Read first, then AddNext once per path of Pictures() in that
 * order, then AddRemaining. An entry that fails is logged and skipped without stopping the others;
 * if it named a picture, that is also kept until TakeSkippedPictures. Most helpers report failure
 * by a short code, but GetFileType and FindQTFSupported throw.
 */
#include "apps/tessaly/core/TessalyUtil.h"

#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/CellImage.h"
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/PictureCheck.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/VdsSuite.h"
#include "libs/zelcore/QxImageKit.h"
#include "libs/zelcore/QxZel.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/quickdraw/Text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

// Extended attribute that records a file's four-byte type; GetFileType prefers it to the
// extension.
constexpr const char* kTypeAttribute = "user.mac.type";
// Seconds from 1904-01-01 to 1970-01-01.
constexpr unsigned long kMacEpochOffset = 2082844800UL;
constexpr std::size_t kMaxFullPath = 1023;
constexpr std::size_t kShortNameBytes = 27;
// 255 bytes is the most a Str255 can hold after its length byte.
constexpr std::size_t kLongNameBytes = 255;

// Extensions are stored without the dot and types are exactly four bytes, padded with a space
// where needed, as in "PNG ".
struct ExtensionType {
  const char* extension;  // upper case
  const char* type;
};
// Picture types by extension, for files whose type is not recorded.
constexpr std::array kPictureTypes{
    ExtensionType{"JPG", "JPEG"}, ExtensionType{"JPEG", "JPEG"}, ExtensionType{"TIF", "TIFF"},
    ExtensionType{"TIFF", "TIFF"}, ExtensionType{"PNG", "PNG "}, ExtensionType{"BMP", "BMP "},
    ExtensionType{"GIF", "GIFf"}, ExtensionType{"PCT", "PICT"}, ExtensionType{"PICT", "PICT"},
    ExtensionType{"PCX", "PCX "}, ExtensionType{"PSD", "8BPS"}, ExtensionType{"TGA", "TPIC"},
    ExtensionType{"JP2", "jp2 "}, ExtensionType{"SGI", ".SGI"},
};

OSType code(const char* four) { return FourCharCode(four); }

// Pictures of the hand-off left out of the job, until the window that
// names them takes them.
std::vector<PictureProblem>& skippedPictures() {
  // Built at the first call and handed out by reference, so HandOff::Add and TakeSkippedPictures
  // work on the same list.
  static std::vector<PictureProblem> skipped;
  return skipped;
}

void logSkip(const std::string& key, const std::string& why) {
  suite::events::logLine("Tessaly: hand-off entry \"" + key + "\" skipped: " + why);
}

// The letters are case-sensitive. readEntry passes only the first character of the text, so
// anything after it is ignored.
bool validType(char c) {
  switch (c) {
    case 'C': case 'P': case 'S': case 'c': case 'p': case 's': return true;
    default: return false;
  }
}

// Clamping first keeps the narrowing from wrapping: 40000 becomes 32767 rather than -25536, and a
// negative value becomes 0.
std::int16_t toShort(std::int32_t v) { return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, 0, INT16_MAX)); }

const std::string* pathOf(const suite::plist::Dict& entry) {
  const suite::plist::Value* v = entry.find("filePath");
  return v ? v->get<std::string>() : nullptr;
}

// One entry of the hand-off into a record; false (with the reason) when it
// cannot be used. `named` is the picture's path once the entry gives one;
// `checked`, what proving it found, when it was proved already.
bool readEntry(const suite::plist::Dict& entry, PrintObject& object, std::string& why, std::string& named,
               const CheckedPicture* checked) {
  const auto* path = entry.find("filePath") ? entry.find("filePath")->get<std::string>() : nullptr;
  const auto* name = entry.find("fileName") ? entry.find("fileName")->get<std::string>() : nullptr;
  const auto* date = entry.find("fileDate") ? entry.find("fileDate")->get<std::string>() : nullptr;
  const auto* type = entry.find("printFuncType") ? entry.find("printFuncType")->get<std::string>() : nullptr;
  // In these returns the assignment to why happens first and the comma then yields false, so every
  // refusal leaves its reason behind.
  if (!path || !name || !date || !type) return why = "a value is missing or not a string", false;
  // The path is later passed on as a C string, which would end at an embedded zero byte and name a
  // different file.
  if (path->empty() || path->find('\0') != std::string::npos) return why = "no file path", false;
  if (type->empty() || !validType((*type)[0])) return why = "print function type \"" + *type + "\"", false;

  // The copies of caption and date below write no terminator; they rely on these zeros. A date
  // that is not UTF-8 simply stays empty.
  std::memset(&object, 0, sizeof object);
  FSRef ref{};
  int isFolder = 0;
  // Set only now: earlier refusals leave it empty and are just logged, while any refusal from here
  // on is also reported with the picture's path.
  named = *path;
  // The picture's size and resolution as it prints (upright); a small copy
  // was decoded so that a damaged picture is named now, not printed empty.
  PictureProblem problem;
  std::optional<PictureFacts> facts;
  // A picture proved in advance is not opened again. If that proof failed, facts is empty and
  // problem carries the reason.
  if (checked) {
    facts = checked->facts;
    problem = checked->problem;
  } else {
    facts = CheckPicture(*path, problem);
  }
  if (!facts) {
    suite::events::logLine("qxOpenFile Fail");
    return why = problem.reason, false;
  }
  if (FSPathMakeRef(path->c_str(), &ref, &isFolder) != noErr) return why = "no file " + *path, false;
  struct stat st{};
  // Only regular files: a folder has no picture, and a FIFO would block the reading.
  if (isFolder || ::stat(ref.path, &st) != 0 || !S_ISREG(st.st_mode)) return why = "not a file: " + *path, false;
  if (FSPathMakeSpec(ref.path, &object.fileSpec) != noErr) return why = "no file specification", false;

  // Texts are cut at a character boundary; text that is not UTF-8 is not
  // shown as it stands.
  std::string caption = PP_IsUTF8(*name) ? *name : suite::files::fileName(object.fileSpec.path);
  // The file's own name, used in place of a bad caption, may not be UTF-8 either, so the test is
  // repeated.
  if (!PP_IsUTF8(caption)) caption.clear();
  const std::string cut = PP_CutUTF8(caption, kPrintFileNameMax);
  std::memcpy(object.fileName, cut.data(), cut.size());
  if (PP_IsUTF8(*date)) {
    const std::string d = PP_CutUTF8(*date, kPrintDateTextMax);
    std::memcpy(object.dateText, d.data(), d.size());
  }
  object.printFuncType = (*type)[0];
  object.effect = kDefaultEffect;
  object.sizeMode = kSizeModeFit;
  object.percentage = kDefaultPercentage;
  object.alignment = kAlignCentre;
  object.printCount = 1;
  try {
    // The throw is caught here so that a file that vanished costs one entry and not the whole
    // hand-off.
    object.fileType = TessalyUtil::GetFileType(object.fileSpec);
  } catch (const LException& e) {
    return why = "file type (" + PP_CodeText(e.GetErrorCode()) + ")", false;
  }
  try {
    // Needs fileType, set just above, because only some types are probed.
    TessalyUtil::FindQTFSupported(&object);
  } catch (const LException& e) {
    return why = "colour-matching probe (" + PP_CodeText(e.GetErrorCode()) + ")", false;
  }

  // The clamped sizes are stored before the check below, which tests the unclamped facts: a width
  // of 32767 passes, 32768 refuses the entry. Resolutions are only clamped.
  object.pixelWidth = toShort(facts->width);
  object.pixelHeight = toShort(facts->height);
  object.xResolution = toShort(facts->xResolution);
  object.yResolution = toShort(facts->yResolution);
  if (facts->width > INT16_MAX || facts->height > INT16_MAX)
    return why = "The picture is too large to print (" + std::to_string(facts->width) + " \u00d7 " +
                 std::to_string(facts->height) + " pixels).",
           false;
  return true;
}

}  // namespace

namespace TessalyUtil {

std::string HandOffPath() { return suite::files::joinPath(suite::files::preferencesFolder(), kHandOffName); }

short GetAllPrintObject() { return GetAllPrintObjectFrom(HandOffPath()); }

// Returns -1 only when the hand-off file does not exist. An unreadable list or skipped entries
// still give 0.
short GetAllPrintObjectFrom(const std::string& handOffPath) {
  HandOff handOff;
  if (!handOff.Read(handOffPath)) return -1;
  // The pictures are opened and proved several at once; the entries are then
  // read in order.
  std::vector<PictureProblem> problems;
  const auto facts = CheckPictures(handOff.Pictures(), problems);
  // Facts and problems share the index of the path in Pictures(). No thumbnail is passed, so
  // records added this way get no preview from Add.
  for (std::size_t i = 0; i < facts.size(); ++i) handOff.AddNext({facts[i], problems[i], std::nullopt});
  handOff.AddRemaining();
  return 0;
}

bool HandOff::Read(const std::string& handOffPath) {
  if (!suite::files::exists(handOffPath)) return false;
  root_ = CommonUtil::CreatePropertiesFromXMLFile(handOffPath);
  const suite::plist::Dict* dict = root_ ? root_->get<suite::plist::Dict>() : nullptr;
  if (!dict) {
    suite::events::logLine("Tessaly: " + handOffPath + " is not a property list of pictures");
    // True although nothing was read: the file exists, and with no entries the later steps have
    // nothing to do.
    return true;
  }
  // Keys "1" to "N" in order, N the number of keys: a missing key is skipped,
  // keys past N are never tried.
  const std::size_t n = dict->size();
  // With the keys "1", "2" and "4", n is 3: entries 1 and 2 are read, 3 is missing and "4" is not
  // reached.
  for (std::size_t i = 1; i <= n; ++i) {
    std::string key = std::to_string(i);
    const suite::plist::Value* value = dict->find(key);
    if (!value) continue;
    const auto* entry = value->get<suite::plist::Dict>();
    const std::string* path = entry ? pathOf(*entry) : nullptr;
    const bool namesPicture = path && !path->empty();
    if (namesPicture) pictures_.push_back(*path);
    // The entry points into the tree held by root_, so root_ must stay unchanged until the last
    // entry has been added. Entries that are not dictionaries are kept too, with a null pointer,
    // so that Add can log them in their turn.
    entries_.push_back({std::move(key), entry, namesPicture});
  }
  return true;
}

// Matches the next result to the next entry that names a picture, first adding the entries before
// it that name none. If entry 2 of three has no path, the second call logs 2 and gives its result
// to 3. One call too few or out of order would shift results onto the wrong pictures.
void HandOff::AddNext(CheckedPicture checked) {
  while (next_ < entries_.size() && !entries_[next_].namesPicture) Add(entries_[next_++], nullptr);
  if (next_ < entries_.size()) Add(entries_[next_++], &checked);
}

// Handles entries after the last result. One that names a picture but received no result is proved
// by readEntry itself.
void HandOff::AddRemaining() {
  while (next_ < entries_.size()) Add(entries_[next_++], nullptr);
}

void HandOff::Add(const Entry& e, CheckedPicture* checked) {
  if (!e.entry) {
    logSkip(e.key, "not a dictionary");
    return;
  }
  PrintObject object;
  std::string why, named;
  if (!readEntry(*e.entry, object, why, named, checked)) {
    logSkip(e.key, why);
    // Only failures with a known path go on the list; the rest have nothing to name and end in the
    // log.
    if (!named.empty()) skippedPictures().push_back({named, why});
    return;
  }
  if (!gHandleArray) return;
  gHandleArray->AddPrintObject(&object);
  // The copy decoded to prove the picture is its preview.
  if (checked && checked->thumbnail)
    if (QX_ZEL_TAG* preview = RecordOfBitmap(*checked->thumbnail, object.xResolution, object.yResolution))
      gHandleArray->SetPreviewImage(preview, true);
}

// The exchange empties the list as it returns it, so a second call gives nothing until more
// pictures are skipped.
std::vector<PictureProblem> TakeSkippedPictures() { return std::exchange(skippedPictures(), {}); }

OSType GetFileType(const FSSpec& spec) {
  struct stat st{};
  if (::stat(spec.path, &st) != 0) Throw_(OSErrFromErrno(errno));
  char type[4];
  // The buffer holds just four bytes: a longer attribute makes the call fail and a shorter one
  // returns less than 4, so both fall through to the extension.
  if (::getxattr(spec.path, kTypeAttribute, type, sizeof type) == 4) return FourCharCode(type);
  std::string ext = suite::files::splitExtension(suite::files::fileName(spec.path)).second;
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  // Upper case matches the table, so "photo.jpg" becomes "JPG" and gives 'JPEG'. The unsigned char
  // cast matters because toupper is undefined for negative values.
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& row : kPictureTypes)
    if (ext == row.extension) return code(row.type);
  return code("????");
}

void FindQTFSupported(PrintObject* object) {
  if (!object) return;
  struct stat st{};
  if (::stat(object->fileSpec.path, &st) != 0) Throw_(OSErrFromErrno(errno));
  // Cleared before the early returns, so an unsuitable type, a suite that does not load or a
  // failed probe all leave both fields at 0.
  object->qtfSupported = 0;
  object->qtfValue = 0;
  if (object->fileType != code("JPEG") && object->fileType != code("TIFF")) return;
  // Bound and released again for every picture.
  VDSFunctionTable table;
  if (VDS_SetupSuite(&table) != 0) return;
  std::int32_t value = 0;
  const auto create = reinterpret_cast<VD_CreateQtfHandleProc>(table.entries[0]);
  if (create(object, &value) == 0) {
    object->qtfValue = value;
    object->qtfSupported = 1;
  }
  // Reached whether or not the probe succeeded, but only after a setup that returned 0, so each
  // successful setup is paired with one close.
  VDS_CloseSuite(&table);
}

// Tries the converted name, then the full-path route, and finally the plain last path component.
// No status is returned, so callers cannot tell which one supplied the name.
void GetFileName(const FSSpec& spec, Str255 out) {
  HFSUniStr255 name{};
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", spec.path);
  if (GetObjectName(&ref, &name, nullptr) == noErr && UniStrToPStr(&name, 0, false, out) == noErr) return;
  if (GetFullNameFromFSSpec_OSX(&spec, out) == noErr) return;
  PP_ToStr255(suite::files::fileName(spec.path), out);
}

short GetModifiedTimeInFinder(const FSSpec& spec, unsigned long* out) {
  struct stat st{};
  if (::stat(spec.path, &st) != 0) {
    if (out) *out = 0;
    return OSErrFromErrno(errno);
  }
  // Moves the Unix time to the 1904 base: an st_mtime of 86400, one day after the 1970 epoch,
  // gives 2082931200. On failure the output is 0.
  if (out) *out = static_cast<unsigned long>(st.st_mtime) + kMacEpochOffset;
  return noErr;
}

short GetObjectName(const FSRef* ref, HFSUniStr255* name, unsigned long* textEncoding) {
  if (!ref || !name) return paramErr;
  if (!suite::files::exists(ref->path)) return fnfErr;
  const std::string utf8 = suite::files::fileName(ref->path);
  // UTF-8 to UTF-16 units; a name that does not fit is refused.
  std::u16string units;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    // The lead byte gives the sequence length. For C3 A9, n is 2, the lead contributes 3, and (3
    // << 6) | 0x29 gives U+00E9.
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Checked before the continuation bytes are read, so a name that ends in the middle of a
    // character is refused instead of read past its end.
    if (i + n > utf8.size()) return bdNamErr;
    cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (cp >= 0x10000) {
      // Code points above U+FFFF take two units: U+1F600 less 0x10000 is 0xF600, which splits into
      // D83D and DE00.
      cp -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (cp >> 10));
      units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      units += static_cast<char16_t>(cp);
    }
    i += static_cast<std::size_t>(n);
  }
  // The limit counts UTF-16 units, not characters: 128 characters that need pairs make 256 units
  // and are refused.
  if (units.size() > 255) return bdNamErr;
  name->length = static_cast<std::uint16_t>(units.size());
  std::copy(units.begin(), units.end(), name->unicode);
  if (textEncoding) *textEncoding = 0;
  return noErr;
}

short UniStrToPStr(const HFSUniStr255* name, unsigned long textEncoding, bool shortName, Str255 out) {
  (void)textEncoding;  // names are UTF-8 here whatever the region
  if (!name || !out) return paramErr;
  out[0] = 0;
  std::string utf8;
  for (std::uint16_t i = 0; i < name->length && i < 255; ++i) {
    char32_t cp = name->unicode[i];
    // Joins a surrogate pair again: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200, which is
    // U+1F600. The extra step of i skips the second half.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < name->length) {
      const char32_t lo = name->unicode[i + 1];
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    // A surrogate still here has no partner and cannot be written in UTF-8, so it becomes the
    // replacement character.
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    if (cp < 0x80) {
      utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
      utf8 += static_cast<char>(0xC0 | (cp >> 6));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (cp >> 12));
      utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (cp >> 18));
      utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  // 255 units can need up to 765 bytes of UTF-8, so the text is cut to what the counted string
  // holds, or to 27 bytes for a short name.
  const std::string cut = PP_CutUTF8(utf8, shortName ? kShortNameBytes : kLongNameBytes);
  PP_ToStr255(cut, out);
  return noErr;
}

// Takes what follows the last colon: "Disk:Photos:a.jpg" gives "a.jpg". Paths shorter than two
// bytes return -1 and those without a colon -3, both with out left empty.
short GetFileNameByPath(const Str255 path, Str255 out) {
  out[0] = 0;
  if (path[0] < 2) return -1;
  const std::string p = PP_FromStr255(path);
  const auto colon = p.rfind(':');
  if (colon == std::string::npos) return -3;
  PP_ToStr255(p.substr(colon + 1), out);
  return 0;
}

// Builds a colon path that starts with the volume's name. The caller's buffer must hold 1,024
// bytes: up to 1,023 of text and the final zero.
short GetFullPathFromFSSpec_OSX(const FSSpec* spec, char* out) {
  if (!spec || !out) return 1;
  out[0] = 0;
  if (!suite::files::exists(spec->path)) return 1;
  const std::string path = suite::files::normalizePath(spec->path);
  const std::string mount = suite::files::mountPoint(path);
  // The root mount is not cut off, because its slash is the separator itself: "/home/a.jpg"
  // becomes the volume name and ":home:a.jpg". With the mount "/media/card", "/media/card/a.jpg"
  // leaves "/a.jpg". The min keeps substr from throwing if the mount is longer than the path.
  std::string rest = path.substr(std::min(path.size(), mount == "/" ? std::size_t{0} : mount.size()));
  std::string colon = suite::files::volumeName(path);
  for (char c : rest) colon += c == '/' ? ':' : c;
  const std::string cut = PP_CutUTF8(colon, kMaxFullPath);
  std::memcpy(out, cut.data(), cut.size());
  out[cut.size()] = 0;
  return 0;
}

// Converts the last path component through UTF-16 first; only if that fails does it build the
// colon path and return GetFileNameByPath's result, which can be negative.
short GetFullNameFromFSSpec_OSX(const FSSpec* spec, Str255 out) {
  if (!spec || !out) return paramErr;
  HFSUniStr255 name{};
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", spec->path);
  unsigned long encoding = 0;
  if (GetObjectName(&ref, &name, &encoding) == noErr && UniStrToPStr(&name, encoding, false, out) == noErr) return 0;
  char full[kMaxFullPath + 1];
  if (GetFullPathFromFSSpec_OSX(spec, full) != 0) return 1;
  Str255 counted;
  PP_ToStr255(full, counted);
  return GetFileNameByPath(counted, out);
}

short ChooseFont() {
  // The user's region from the locale, as the system's region code would give it.
  std::string locale;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) {
      // The first variable that is set and not empty decides, in the order in which LC_ALL
      // overrides LC_MESSAGES and LANG.
      locale = v;
      break;
    }
  // Drops the encoding and modifier, so "zh_TW.UTF-8" compares as "zh_TW". Japanese is matched by
  // its prefix alone, Chinese by language and region, and everything else, an empty locale
  // included, gets the last face.
  const std::string lang = locale.substr(0, locale.find_first_of(".@"));
  // The region's caption faces as Debian installs them.
  if (lang.rfind("ja", 0) == 0) return qd::GetFNum("IPAGothic");
  if (lang == "zh_CN" || lang == "zh_SG") return qd::GetFNum("WenQuanYi Zen Hei");
  if (lang == "zh_TW" || lang == "zh_HK") return qd::GetFNum("AR PL UKai");
  return qd::GetFNum("Liberation Sans");
}

}  // namespace TessalyUtil
