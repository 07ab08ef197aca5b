/*
 * Turns the importer's old annotation records into rows of the viewer's database. The two per-file
 * senders open the database, find the page height, convert the list from its last entry to its
 * first and hand the result to VtAddDBFormOldDB, which finds or makes the page's object row and
 * adds what is not there yet. Stamps take a longer way: their title or picture is first matched
 * with the viewer's stamp list, custom stamps and stamp folders. Conversion uses up an old
 * record's data, so a list can be sent only once.
 */
#include "apps/importer/import/VtExport.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImporterUtil.h"
#include "apps/importer/import/ExportToLibrary.h"
#include "apps/importer/import/PZELImage.h"
#include "libs/recordlayer/RecordLayer.h"
#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <thread>

namespace importer {

namespace files = suite::files;

namespace {

// Integer division makes this 166 ms. The senders sleep this long once before they write a batch,
// not once per annotation.
constexpr std::chrono::milliseconds kBatchPause{1000 / 6};  // 10 ticks
constexpr const char* kAnnotationTable = "AnnotationTable";
constexpr const char* kRecID = "RecID";

// The tables are searched from the front and the first match wins, so their order matters.
// "StampJ9" stops at its own entry with 20, while "StampJ91" is no prefix of "StampJ9" and goes on
// to 22.
struct StampEntry {
  const char* name;
  std::int16_t index;
};
// Entries 1 to 10 match a name that is a prefix of them; 11 to 35 a name
// whose all-but-last characters are.
constexpr std::array<StampEntry, 10> kPrefixEntries{{{"StampJ1", 16}, {"StampJ2", 17}, {"StampJ3", 18},
                                                     {"StampJ4", 19}, {"StampJ5", 21}, {"StampJ6", 28},
                                                     {"StampJ7", 27}, {"StampJ8", 42}, {"StampJ9", 20},
                                                     {"StampJ91", 22}}};
// A name loses its last character before it is compared here. "FYI_02" becomes "FYI_0", which is
// no prefix of "FYI", and so reaches its own entry, 49.
constexpr std::array<StampEntry, 25> kShortEntries{{{"approval", 42},   {"cancelled", 43},  {"classified", 44},
                                                    {"copy", 45},       {"filed", 46},      {"flower", 47},
                                                    {"FYI", 48},        {"FYI_02", 49},     {"good", 50},
                                                    {"happy", 51},      {"OK", 52},         {"original", 53},
                                                    {"paid", 54},       {"pass", 55},       {"profit", 56},
                                                    {"question_1", 57}, {"question_2", 58}, {"redcircle", 59},
                                                    {"reject", 60},     {"sample", 62},     {"sample02", 63},
                                                    {"shakehand", 64},  {"shocking", 65},   {"star", 66},
                                                    {"void", 67}}};

// compare() cuts its range at the end of the second string, so a longer prefix compares unequal
// and does not throw. An empty prefix matches any string.
bool isPrefix(const std::string& prefix, const std::string& of) { return of.compare(0, prefix.size(), prefix) == 0 && prefix.size() <= of.size(); }

// The file's date in the form the viewer compares: "YYYY-MM-DD HH:MM:SS +zzzz".
std::string dateText(std::time_t t) {
  // Local time with its offset from UTC. The text takes 25 characters, as in "2001-02-03 04:05:06
  // +0900", so 40 bytes leave room for the closing null.
  std::tm local{};
  localtime_r(&t, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

// When statx fails both strings stay as the caller passed them. A file system that keeps no birth
// time leaves STATX_BTIME out of the returned mask, and the modification time then stands in for
// the creation time.
void fileDates(const std::string& path, std::string& created, std::string& modified) {
  struct statx sx{};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &sx) != 0) return;
  modified = dateText(static_cast<std::time_t>(sx.stx_mtime.tv_sec));
  created = dateText(static_cast<std::time_t>((sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec));
}

// The stamp list's picture names, by viewer index.
std::vector<std::string> stampListNames() {
  // The position in the result is the viewer index. An unreadable file gives an empty list, which
  // makes stampSteps treat any built-in stamp as not listed.
  std::vector<std::string> names;
  suite::plist::Value root;
  if (suite::plist::readFile(files::joinPath(ViewerSettingsFolder(), VtDBManager::kStampListFileName), root) !=
      suite::plist::Status::ok)
    return names;
  if (const suite::plist::Array* list = root.get<suite::plist::Array>())
    for (const suite::plist::Value& v : *list) {
      const suite::plist::Dict* d = v.get<suite::plist::Dict>();
      // An entry that is no dictionary still takes a place as an empty name. Dropping it would
      // shift the index of the names after it.
      names.push_back(d ? d->string("stampName") : std::string());
    }
  return names;
}

// A picture already in the folder with the same bytes, else "".
std::string samePictureIn(const std::string& folder, const std::string& source) {
  std::string wanted;
  if (files::readFile(source, wanted) != noErr) return {};
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    // The size is compared first, so only files of equal length are read in full. The file name
    // plays no part: the same picture under another name is found and used again.
    if (!e.is_regular_file(ec) || e.file_size(ec) != wanted.size()) continue;
    std::string bytes;
    if (files::readFile(e.path().string(), bytes) == noErr && bytes == wanted) return e.path().string();
  }
  return {};
}

// Colours are compared with a tolerance of a thousandth per component, not for exact equality.
bool near(double a, double b) { return std::fabs(a - b) < 1e-3; }
bool sameColour(const VtColor& a, const VtColor& b) {
  return near(a.red, b.red) && near(a.green, b.green) && near(a.blue, b.blue);
}
bool sameRect(const VtRect& a, const VtRect& b) {
  return std::trunc(a.x) == std::trunc(b.x) && std::trunc(a.y) == std::trunc(b.y) &&
         std::trunc(a.width) == std::trunc(b.width) && std::trunc(a.height) == std::trunc(b.height);
}

// Whether the page's row already holds this annotation.
bool alreadyThere(VtDBManager& m, std::int32_t fileID, const Ds9AnnoInfo& a) {
  // Only records of the same kind on the same page are looked at. What is not compared, such as
  // line width or font, does not make an annotation new: two texts that differ only in their font
  // count as one.
  for (std::int32_t rec : m.recordIDListWithFieldID(fileID, a.AnnoKind)) {
    switch (a.AnnoKind) {
      case kVtAnnoFreehandLine:
      case kVtAnnoStraightLine: {
        auto points = m.fieldLineData(rec);
        std::vector<VtPoint> cut;
        // The new points are cut to whole numbers before the comparison with the stored ones,
        // which is exact and also depends on their order.
        for (const VtPoint& p : a.AnnoLineData) cut.push_back(VtPoint{std::trunc(p.x), std::trunc(p.y)});
        if (sameColour(m.fieldAnnoColor(rec), a.TextColor) && points && *points == cut) return true;
        break;
      }
      case kVtAnnoHighlighter:
        if (sameRect(m.filedAnnoRect(rec), a.AnnoFrame) && sameColour(m.fieldAnnoColor(rec), a.TextColor)) return true;
        break;
      case kVtAnnoStamp:
        if (sameRect(m.filedAnnoRect(rec), a.AnnoFrame) && m.fieldAnnoStampIndex(rec) == static_cast<std::int32_t>(a.StampAnnoRecID) &&
            m.fieldStampData(rec) == a.AnnoStrData)
          return true;
        break;
      case kVtAnnoText:
      case kVtAnnoStickyNote:
        // A record without contents counts as empty text. The background colour is compared for
        // sticky notes only, since VtAddDBFormOldDB writes a plain text with a default VtColor and
        // not with its own AnnoColor.
        if (sameRect(m.filedAnnoRect(rec), a.AnnoFrame) && sameColour(m.fieldAnnoTextColor(rec), a.TextColor) &&
            m.fieldTextContents(rec).value_or("") == a.AnnoStrData &&
            (a.AnnoKind == kVtAnnoText || sameColour(m.fieldAnnoColor(rec), a.AnnoColor)))
          return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// A picture stamp's picture lies in the old library's own stamp folder,
// under the stamp's name (the helper's copies are named so) or the name its
// record keeps; the record's volume number and folder id are those of the
// machine that wrote it and are not looked at.
std::string ownStampPicture(const DsStampInfo& stamp) {
  const FSSpec folder = GetDsUB8StampZELFolder();
  if (IsEmptySpec(folder) || !files::isDirectory(folder.path)) return {};
  // The location name is a Pascal string: its first byte is the length and the characters start at
  // the second. The length is held to kStr63Max so that a larger count does not read past the
  // field.
  const std::string locationName(reinterpret_cast<const char*>(stamp.location.name + 1),
                                 std::min<std::size_t>(stamp.location.name[0], kStr63Max));
  for (const std::string& name : {Str255Text(stamp.stampName), locationName}) {
    // Names that are empty, are a dot entry or hold a slash are passed over, so the path built
    // below names a direct entry of the stamp folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) continue;
    const std::string path = files::joinPath(folder.path, name);
    if (files::isRegularFile(path)) return files::normalizePath(path);
  }
  return {};
}

// Sets the stamp number, the text or picture path, and AnnoStyle, which VtAddDBFormOldDB reads as
// 1 for a picture stamp and anything else for a text stamp. An early return leaves the number and
// style that ConvertOldAnnotation copied from the old record.
void stampSteps(UBAnnoInfo& old, Ds9AnnoInfo& info) {
  if (!g_DBManager) return;
  DsStampInfo stamp;
  g_DBManager->GetOneStamp(old.stamp, &stamp, true);
  const std::string vtStamps = files::joinPath(ViewerSettingsFolder(), "VtStamps");
  if (old.style == kStampText || old.style == kStampTextCarried) {
    if (old.data) info.convertAnnoStrData(*old.data);
    // A manager of its own, opened for this lookup and closed at the end of the block. When no
    // custom stamp has the title, the old stamp number stays.
    if (auto m = VtInitWithLanguage(false)) {
      const int index = customStampIndex(*m, Str255Text(stamp.stampName));
      if (index >= 0) info.StampAnnoRecID = static_cast<std::uint32_t>(index);
    }
    info.AnnoStyle = 0;
    return;
  }
  if (old.style != kStampPicture && old.style != kStampPictureCarried) return;
  if (stamp.isPrefab) {
    const std::int16_t index = convertDsOldStampStyle(stamp);
    const std::vector<std::string> names = stampListNames();
    // An index the user's stamp list does not hold takes the road of a
    // picture that could not be copied.
    if (index < 0 || static_cast<std::size_t>(index) >= names.size() || names[static_cast<std::size_t>(index)].empty())
      return;
    // Indexes from kFirstEnglishStamp, 42, up lie in EnStamps and lower ones in JpStamps. A stamp
    // named "approval" has index 42, so it needs a list of at least 43 names and gets a path in
    // EnStamps; "StampJ5" has 21 and gets one in JpStamps.
    info.StampAnnoRecID = static_cast<std::uint32_t>(index);
    info.AnnoStrData = files::joinPath(files::joinPath(vtStamps, index > 41 ? "EnStamps" : "JpStamps"),
                                       names[static_cast<std::size_t>(index)]);
    info.AnnoStyle = 1;
    return;
  }
  // The user's own picture: copied once into the English stamps.
  const std::string from = ownStampPicture(stamp);
  if (from.empty()) return;
  const std::string folder = files::joinPath(vtStamps, "EnStamps");
  files::makeFolders(folder, 0755);
  // Looking for equal bytes first keeps a stamp used by many annotations from being copied again
  // for each of them.
  std::string destination = samePictureIn(folder, from);
  if (destination.empty()) {
    destination = getUniqueName(files::joinPath(folder, files::fileName(from)));
    // The style and path are set only after the copy has worked, so a failed copy does not leave a
    // path to a picture that was not written.
    if (files::copyNoReplace(from, destination) != noErr) return;
  }
  if (auto m = VtInitWithLanguage(false)) {
    const int index = customStampIndex(*m, Str255Text(stamp.stampName));
    if (index >= 0) info.StampAnnoRecID = static_cast<std::uint32_t>(index);
  }
  info.AnnoStrData = destination;
  info.AnnoStyle = 1;
}

std::uint32_t heightOf(const FSSpec& file) {
  // The picture is opened only for its height. ImgIsEmpty has to be asked first, because GetHeight
  // reads through the record pointer.
  const PZELImage image(file);
  return image.ImgIsEmpty() ? 0 : static_cast<std::uint32_t>(image.GetHeight());
}

}  // namespace

std::string ViewerSettingsFolder() { return DsEnvironment::defaultDsEnvironment().vistrelSettingFolderPath(); }

// Both tables are tried with the stamp's name, the StampJ names first. The second one gets the
// name without its last character, and substr is kept from an empty name, whose size less one
// would wrap round.
std::int16_t convertDsOldStampStyle(const DsStampInfo& stamp) {
  const std::string name = Str255Text(stamp.stampName);
  for (const StampEntry& e : kPrefixEntries)
    if (isPrefix(name, e.name)) return e.index;
  const std::string shorter = name.empty() ? name : name.substr(0, name.size() - 1);
  for (const StampEntry& e : kShortEntries)
    if (isPrefix(shorter, e.name)) return e.index;
  return 0;
}

// Goes up from kFirstCustomStamp, 68. A record id of 0 is a gap and is stepped over, while -1 ends
// the search, so the loop relies on the manager answering -1 at some index. Of two stamps with the
// same title the lower index wins.
int customStampIndex(VtDBManager& manager, const std::string& title) {
  for (int index = kFirstCustomStamp;; ++index) {
    const std::int32_t rec = manager.recordIDWithStampIndex(index);
    if (rec == -1) return -1;
    if (rec == 0) continue;
    if (manager.fieldStampTitleName(rec) == title) return index;
  }
}

// Null when the folder cannot be made or the database is not available, so callers must test the
// result. The caller owns the manager.
std::unique_ptr<VtDBManager> VtInitWithLanguage(bool japanese) {
  const std::string folder = ViewerSettingsFolder();
  if (files::makeFolders(folder, 0755) != noErr) return nullptr;
  auto m = std::make_unique<VtDBManager>(folder, japanese);
  if (!m->available()) return nullptr;
  return m;
}

// The record layer works on one current database shared by its callers. This function saves it,
// switches to the manager's connection and puts it back at the end, also when no record could be
// made. Returns the new record's id, or a negative number on failure.
std::int32_t VtAddStampAnno(VtDBManager& manager, std::int32_t fileID, std::int32_t filePage, std::int32_t stampIndex,
                            std::int32_t annoType, const VtRect& stampRect, std::int32_t stampStyle,
                            std::int32_t stampType, const std::string* stampData, const VtFont* stampFont) {
  if (!manager.available()) return -1;
  manager.beginChanges();
  sqlite3* previous = qxGetCurrentDataBase();
  qxSetCurrentDataBase(manager.connection());
  const int rec = qxBuildOneRecord(kAnnotationTable, kRecID);
  if (rec >= 0) {
    manager.addCommonAnnoRecord(rec, fileID, filePage, stampIndex, annoType);
    // Set again so that the updates below reach this connection whatever addCommonAnnoRecord left
    // as the current one.
    qxSetCurrentDataBase(manager.connection());
    qxUpdateRecordForInt(kAnnotationTable, "AnnoX", static_cast<std::int32_t>(std::trunc(stampRect.x)), kRecID, rec);
    qxUpdateRecordForInt(kAnnotationTable, "AnnoY", static_cast<std::int32_t>(std::trunc(stampRect.y)), kRecID, rec);
    qxUpdateRecordForInt(kAnnotationTable, "AnnoWidth", static_cast<std::int32_t>(std::trunc(stampRect.width)), kRecID,
                         rec);
    qxUpdateRecordForInt(kAnnotationTable, "AnnoHeight", static_cast<std::int32_t>(std::trunc(stampRect.height)),
                         kRecID, rec);
    // VtAddDBFormOldDB passes the viewer stamp index as stampStyle, so that index lands in
    // AnnoStyle. AnnoStampType gets 0 for a picture stamp and 1 for a text stamp.
    qxUpdateRecordForInt(kAnnotationTable, "AnnoStyle", stampStyle, kRecID, rec);
    qxUpdateRecordForInt(kAnnotationTable, "AnnoStampType", stampType, kRecID, rec);
    if (stampFont) {
      qxUpdateRecordForString(kAnnotationTable, "TextFontName", stampFont->name.c_str(), kRecID, rec);
      qxUpdateRecordForDouble(kAnnotationTable, "TextFontSize", stampFont->size, kRecID, rec);
    }
    if (stampData) qxUpdateRecordForString(kAnnotationTable, "AnnoStampData", stampData->c_str(), kRecID, rec);
  }
  qxSetCurrentDataBase(previous);
  manager.commitChanges();
  return rec;
}

// The page is taken from the first entry, so the whole list must belong to one page. The empty
// list has to be turned away before front() is called.
void VtAddDBFormOldDB(VtDBManager& m, const std::string& path, const std::vector<Ds9AnnoInfo>& list) {
  if (list.empty()) return;
  const std::int32_t page = list.front().filePageIndex;
  // -1 means there is no row for this path and page yet. A number still negative after the attempt
  // to add one means failure, and nothing is written.
  std::int32_t fileID = m.fileIDInObjectTable(path, page);
  if (fileID == -1) {
    std::string created, modified;
    fileDates(path, created, modified);
    fileID = m.addObjectTableRecord(path, page, std::nullopt, created, modified);
  }
  if (fileID < 0) return;
  // Indexes go on after what the page already holds.
  std::array<std::int32_t, 7> counter{};
  // The counters are indexed by the kind itself, so the highest kind must stay below 7. A page
  // that already holds three highlighters gives the next one index 3.
  for (int kind = kVtAnnoFreehandLine; kind <= kVtAnnoStickyNote; ++kind)
    counter[static_cast<std::size_t>(kind)] = static_cast<std::int32_t>(m.recordIDListWithFieldID(fileID, kind).size());
  const VtFont systemFont{kDefaultFontFamily, kSystemFontSize};
  for (const Ds9AnnoInfo& a : list) {
    // ConvertOldAnnotation leaves an unknown kind's number as it was; one outside the viewer's
    // range would index past the counters.
    if (a.AnnoKind < kVtAnnoFreehandLine || a.AnnoKind > kVtAnnoStickyNote) continue;
    // Asked again for each entry, after the earlier ones were written, so a repeat within the same
    // list is skipped too. A skipped entry uses up no index.
    if (alreadyThere(m, fileID, a)) continue;
    // A reference, so that the increment at the end of the loop moves the counter of this kind.
    std::int32_t& index = counter[a.AnnoKind];
    switch (a.AnnoKind) {
      case kVtAnnoFreehandLine:
      case kVtAnnoStraightLine:
        // Lines and highlighters are drawn in TextColor, the same field alreadyThere compares with
        // their stored colour.
        m.addLineAnno(fileID, 0, index, a.AnnoKind, a.TextColor, a.AnnoSize, a.AnnoLineData);
        break;
      case kVtAnnoHighlighter:
        m.addHighLighterAnno(fileID, 0, index, kVtAnnoHighlighter, a.AnnoFrame, a.TextColor);
        break;
      case kVtAnnoStamp:
        if (a.AnnoStyle == 1)
          VtAddStampAnno(m, fileID, 0, index, kVtAnnoStamp, a.AnnoFrame, static_cast<std::int32_t>(a.StampAnnoRecID), 0,
                         a.AnnoStrData.empty() ? nullptr : &a.AnnoStrData, &a.TextFont);
        else
          VtAddStampAnno(m, fileID, 0, index, kVtAnnoStamp, a.AnnoFrame, static_cast<std::int32_t>(a.StampAnnoRecID), 1,
                         a.AnnoStrData.empty() ? nullptr : &a.AnnoStrData, &systemFont);
        break;
      case kVtAnnoText:
        m.addTextAnno(fileID, 0, index, kVtAnnoText, a.AnnoFrame, VtColor{}, a.TextColor, a.TextFont, a.AnnoStrData);
        break;
      case kVtAnnoStickyNote:
        m.addTextAnno(fileID, 0, index, kVtAnnoStickyNote, a.AnnoFrame, a.AnnoColor, a.TextColor, a.TextFont,
                      a.AnnoStrData);
        break;
      default:
        break;
    }
    ++index;
  }
}

Ds9AnnoInfo ConvertOldAnnotation(UBAnnoInfo& old, std::uint32_t height, std::int32_t pageIndex) {
  Ds9AnnoInfo info;
  const auto h = static_cast<std::int32_t>(height);
  // The old frame counts down from the top of the page and the viewer's up from the bottom. On a
  // page 1000 high, a top of 100 and a bottom of 300 become 900 and 700, while left and right
  // stay.
  const QDRect32 flipped{h - old.frameTop, old.frameLeft, h - old.frameBottom, old.frameRight};
  info.setAnnoFrame(flipped);
  info.setTextColor({old.textColorR, old.textColorG, old.textColorB});
  info.setAnnoColor({old.annoColorR, old.annoColorG, old.annoColorB});
  info.AnnoSize = old.size;
  info.TextFace = old.textFace;
  info.AnnoStyle = static_cast<std::uint16_t>(old.style);
  info.setTextFont(old.textFont);
  info.StampAnnoRecID = old.stamp;
  info.AnnoKind = old.annoKind;
  info.filePageIndex = pageIndex;
  info.AnnoScale = old.annoScale;
  switch (old.annoKind) {
    case kAnnoText:
      if (old.data) info.convertAnnoStrData(*old.data);
      info.AnnoKind = kVtAnnoText;
      break;
    case kAnnoStamp:
      info.AnnoKind = kVtAnnoStamp;
      // Must follow the common assignments above, because it replaces the stamp number and style
      // they set.
      stampSteps(old, info);
      break;
    case kAnnoHighlighter:
      info.AnnoKind = kVtAnnoHighlighter;
      break;
    case kAnnoFreehand:
      info.AnnoKind = kVtAnnoFreehandLine;
      if (old.data) info.convertAnnoLineData(*old.data, height);
      break;
    case kAnnoLine:
      info.AnnoKind = kVtAnnoStraightLine;
      // A straight line is stored as its frame, so it takes the flipped rectangle. A freehand line
      // has its points in the data and passes the height along with them.
      info.setAnnoLineData(flipped);
      break;
    case kAnnoNote:
      info.AnnoKind = kVtAnnoStickyNote;
      if (old.data) info.convertAnnoStrData(*old.data);
      break;
    default:
      break;
  }
  // Frees the old text or points once they are converted. A second conversion of the same record
  // would find none.
  old.data.reset();
  return info;
}

std::size_t sentAnnoInfoOfFileToVt(AnnoList* list, const FSSpec& file) {
  if (!list) return 0;
  const std::uint32_t height = heightOf(file);
  // Opened before any conversion, so that a database that is not available leaves the list's data
  // whole.
  auto manager = VtInitWithLanguage(false);
  if (!manager) return 0;
  std::vector<Ds9AnnoInfo> converted;
  // A single page is page 0, which is the page the viewer asks for.
  for (auto it = list->rbegin(); it != list->rend(); ++it) converted.push_back(ConvertOldAnnotation(*it, height, 0));
  std::this_thread::sleep_for(kBatchPause);
  VtAddDBFormOldDB(*manager, GetFullPathString(file), converted);
  // Counts what was handed over, including entries skipped as already present.
  return converted.size();
}

std::size_t sentAnnoInfoOfMultiFileToVt(AnnoList* list, const FSSpec& file) {
  if (!list) return 0;
  // A copy, because the library calls below take a pointer to a changeable FSSpec.
  FSSpec spec = file;
  std::uint16_t pages = 0;
  if (qxGetFilePageNum(&spec, &pages) != 0) return 0;
  std::size_t sent = 0;
  // Old records count pages from 1, the library and the viewer from 0: annotations with filePage 3
  // get their height from page index 2 and are stored under page 2. Entries whose filePage is
  // outside 1 to the page count are neither converted nor counted.
  for (std::uint16_t p = 1; p <= pages; ++p) {
    auto manager = VtInitWithLanguage(false);
    // Pages before this one are already written, so their count is returned and not 0.
    if (!manager) return sent;
    QX_ZEL_TAG* image = nullptr;
    std::uint32_t height = 0;
    if (qxOpenFileIndexPage(&spec, &image, nullptr, 0, 0, nullptr, static_cast<std::int16_t>(p - 1)) == 0 && image) {
      height = static_cast<std::uint32_t>(image->height);
      qxZelRelease(image);
    }
    std::vector<Ds9AnnoInfo> converted;
    for (auto it = list->rbegin(); it != list->rend(); ++it)
      if (it->filePage == p) converted.push_back(ConvertOldAnnotation(*it, height, p - 1));
    // A page without annotations costs no pause and gets no object row.
    if (converted.empty()) continue;
    std::this_thread::sleep_for(kBatchPause);
    VtAddDBFormOldDB(*manager, GetFullPathString(file), converted);
    sent += converted.size();
  }
  return sent;
}

}  // namespace importer
