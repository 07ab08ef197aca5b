/*
 * Reads and edits the layout list, a text file with one layout a line in comma-separated fields,
 * and turns its lines into layout records. CLstProfile keeps the whole file in buffer_ and the
 * place of each line in lines_; MakeCurrent picks a line and the field readers then move scan_
 * along it from left to right. An edit changes buffer_, saves it and clears lines_, whose offsets
 * no longer fit, so an object serves one edit. On top of this, one function refreshes shipped
 * layouts in the user's list and another fills an array with the usable layouts of a category.
 */
#include "apps/tessaly/core/PaperStyle.h"

#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LFile.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/UTextUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr ResIDT kAlertNoLayoutList = 135;
// Lengths are written with at most four decimals, so 12.34567 is saved as 12.3457.
constexpr int kStyleLengthDecimals = 4;
// Anything larger is no sheet of paper (millimetres) or grid.
constexpr float kMaxLength = 10000.0f;
constexpr std::int16_t kMaxCells = 100;

using Block = PaperStyleObject*;

// Paper and cell sizes must be above 0, while margins and gaps may be 0.
bool usableLength(float v, bool positive) {
  return std::isfinite(v) && v <= kMaxLength && (positive ? v > 0 : v >= 0);
}

// The cast to unsigned char matters for UTF-8 names: their bytes above 127 can be negative as
// char, which tolower does not accept.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The range is tested before the cast, since converting a double that does not fit is undefined. A
// fraction is dropped, and a value out of range becomes 0, which IsUsableLayout refuses for rows
// and columns.
std::int16_t styleToShort(double v) {
  if (!std::isfinite(v) || v > INT16_MAX || v < INT16_MIN) return 0;
  return static_cast<std::int16_t>(v);
}

std::uint8_t styleCategoryOf(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return 0xFF;
  return static_cast<std::uint8_t>(static_cast<long long>(v));
}

}  // namespace

// Each value is tested on its own; the sum of margins, cells and gaps is not compared with the
// paper size.
bool IsUsableLayout(const PaperStyleObject& l) {
  return usableLength(l.paperWidth, true) && usableLength(l.paperHeight, true) && usableLength(l.cellWidth, true) &&
         usableLength(l.cellHeight, true) && usableLength(l.topMargin, false) && usableLength(l.leftMargin, false) &&
         usableLength(l.verticalGap, false) && usableLength(l.horizontalGap, false) && l.rows >= 1 &&
         l.rows <= kMaxCells && l.columns >= 1 && l.columns <= kMaxCells && l.frameShape >= kFrameNone &&
         l.frameShape <= kFrameOval;
}

// The file is read whole and closed again before any line is looked at. Later changes are made in
// buffer_ and reach the disk only through Save.
CLstProfile::CLstProfile(const FSSpec& file, short permission) : file_(file), permission_(permission) {
  LFile f(file);
  f.OpenDataFork(static_cast<std::int8_t>(permission == LFile::fsRdPerm ? LFile::fsRdPerm : LFile::fsRdWrPerm));
  buffer_ = f.ReadDataFork();
  f.CloseDataFork();
  std::size_t start = 0;
  for (std::size_t i = 0; i < buffer_.size(); ++i) {
    if (buffer_[i] != '\r' && buffer_[i] != '\n') continue;
    lines_.push_back({start, i - start});
    // A CR LF pair ends one line, not two: "a\r\nb\r" gives lines at offsets 0 and 3, each of
    // length 1.
    if (buffer_[i] == '\r' && i + 1 < buffer_.size() && buffer_[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last line end is not a line.
  MakeCurrent(0);
}

CLstProfile::~CLstProfile() = default;

// An index past the end is allowed and leaves an empty current line, on which the field readers
// return -1.
void CLstProfile::MakeCurrent(std::size_t index) {
  index_ = index;
  scan_ = 0;
  current_.clear();
  if (index >= lines_.size()) return;
  const Line& line = lines_[index];
  if (line.length > kMaxLine || std::memchr(buffer_.data() + line.start, '\0', line.length)) {
    // Outside the format: the line counts as empty and is passed over.
    suite::events::logLine("Tessaly: layout line " + std::to_string(index + 1) + " skipped");
    return;
  }
  current_ = buffer_.substr(line.start, line.length);
}

short CLstProfile::NextLine() {
  if (index_ + 1 >= lines_.size()) {
    // Parked past the end, the object gives the same answer when asked again, and a search started
    // from here finds nothing.
    index_ = lines_.size();
    return kNoMoreLines;
  }
  MakeCurrent(index_ + 1);
  return 0;
}

// A field counts only when a comma follows it, so text after a line's last comma is never
// returned. On failure neither scan_ nor *out changes. Text that is no number reads as 0.
short CLstProfile::GetProfileKeyNum(double* out) {
  const auto comma = current_.find(',', scan_);
  if (comma == std::string::npos) return -1;
  const std::string field = current_.substr(scan_, comma - scan_);
  scan_ = comma + 1;
  if (out) *out = std::atof(field.c_str());
  return 0;
}

// Unlike the number fields, where atof passes over leading spaces, the text is taken exactly as it
// stands between the commas.
short CLstProfile::GetProfileKeyStr(Str255 out) {
  const auto comma = current_.find(',', scan_);
  if (comma == std::string::npos) return -1;
  if (out) PP_ToStr255(current_.substr(scan_, comma - scan_), out);
  scan_ = comma + 1;
  return 0;
}

// Counts from the current line to the end and moves the current line along, so the last line is
// current afterwards.
short CLstProfile::QueryNumOfItems(const PaperStyleObject* record) {
  short count = 0;
  for (std::size_t i = index_; i < lines_.size(); ++i) {
    MakeCurrent(i);
    if (GetLineSize() <= 1) continue;
    double category = 0;
    if (GetProfileKeyNum(&category) == 0 && styleCategoryOf(category) == record->category) ++count;
  }
  return count;
}

// Searches from the current line on, comparing the category and the name without regard to case.
// The result lines_.size() means that nothing was found, and the editing methods test for it.
std::size_t CLstProfile::Find(const PaperStyleObject* record) {
  const std::string name = lower(PP_FromStr255(record->name));
  for (std::size_t i = index_; i < lines_.size(); ++i) {
    MakeCurrent(i);
    if (GetLineSize() <= 1) continue;
    double category = 0;
    Str255 lineName = {0};
    if (GetProfileKeyNum(&category) != 0 || styleCategoryOf(category) != record->category) continue;
    if (GetProfileKeyStr(lineName) == 0 && lower(PP_FromStr255(lineName)) == name) return i;
  }
  return lines_.size();
}

void CLstProfile::Save() {
  // A new file renamed over the old one: never half a list.
  ThrowIfOSErr_(suite::files::writeFileAtomically(file_.path, buffer_));
}

short CLstProfile::DeleteLine(const PaperStyleObject* record) {
  const std::size_t at = Find(record);
  // Here kDuplicate reports that no line matched; the file is left alone.
  if (at >= lines_.size()) return kDuplicate;
  const Line line = lines_[at];
  std::size_t end = line.start + line.length;
  // Both tests together take CR, LF or CR LF: deleting the first line of "A\r\nB\r" erases three
  // bytes and leaves "B\r".
  if (end < buffer_.size() && buffer_[end] == '\r') ++end;
  if (end < buffer_.size() && buffer_[end] == '\n') ++end;
  buffer_.erase(line.start, end - line.start);
  Save();
  lines_.clear();  // the object serves one operation
  return 0;
}

short CLstProfile::WriteNewLine(const PaperStyleObject* record) {
  if (Find(record) < lines_.size()) return kDuplicate;
  Str255 text;
  Data2String(record, text);
  // A last line without its line end is ended first, not joined.
  if (!buffer_.empty() && buffer_.back() != '\r' && buffer_.back() != '\n') buffer_ += '\r';
  // New lines end in CR whatever the rest of the file uses; the constructor accepts mixed line
  // ends.
  buffer_ += PP_FromStr255(text) + "\r";
  Save();
  lines_.clear();
  return 0;
}

// Only the text of a matching line is exchanged and its line end stays. Without a match the layout
// is added at the end and kAppended is returned.
short CLstProfile::ReplaceLine(const PaperStyleObject* record) {
  const std::size_t at = Find(record);
  Str255 text;
  Data2String(record, text);
  const std::string line = PP_FromStr255(text);
  short result = 0;
  if (at < lines_.size()) {
    buffer_.replace(lines_[at].start, lines_[at].length, line);
  } else {
    if (!buffer_.empty() && buffer_.back() != '\r' && buffer_.back() != '\n') buffer_ += '\r';
    buffer_ += line + "\r";
    result = kAppended;
  }
  Save();
  // With lines_ empty Find matches nothing, so a second ReplaceLine on the same object would
  // append instead of replacing. Make a new object for each edit.
  lines_.clear();
  return result;
}

bool CLstProfile::GetLayoutAt(std::size_t index, PaperStyleObject& out) {
  if (index >= lines_.size()) return false;
  MakeCurrent(index);
  // Cleared before the line is examined, so a line that is refused leaves a zeroed record. An
  // index out of range leaves the record untouched.
  std::memset(&out, 0, sizeof out);
  if (GetLineSize() <= 1) return false;
  double v = 0;
  if (GetProfileKeyNum(&v) != 0) return false;
  out.category = styleCategoryOf(v);
  Str255 name = {0};
  GetProfileKeyStr(name);
  PP_ToStr255(PP_CutUTF8(PP_FromStr255(name), kLayoutNameMax), out.name);
  // The numbers in the file's order, heights before widths; a missing one
  // reads as 0.
  const auto number = [&] {
    // GetProfileKeyNum does not write v when the field is missing; without this reset the previous
    // number would be used again.
    v = 0;
    GetProfileKeyNum(&v);
    return v;
  };
  // Each call of number() consumes one field, so the order of the pointers in these lists is the
  // file format and must match Data2String.
  for (float* f : {&out.paperHeight, &out.paperWidth, &out.topMargin, &out.leftMargin})
    *f = static_cast<float>(number());
  for (std::int16_t* s : {&out.rows, &out.columns}) *s = styleToShort(number());
  for (float* f : {&out.cellHeight, &out.cellWidth, &out.verticalGap, &out.horizontalGap})
    *f = static_cast<float>(number());
  out.frameShape = styleToShort(number());
  return true;
}

void CLstProfile::ReplaceLineTexts(const std::vector<std::pair<std::size_t, std::string>>& texts) {
  std::vector<std::pair<std::size_t, std::string>> byPlace(texts);
  // From the last line up, so that earlier lines keep their places.
  std::sort(byPlace.begin(), byPlace.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // An index that is not a line of this object is passed over.
  for (const auto& [index, text] : byPlace)
    if (index < lines_.size()) buffer_.replace(lines_[index].start, lines_[index].length, text);
  // Saved once after all replacements, so the file changes in a single step.
  Save();
  lines_.clear();
}

// Writes the fields in the order GetLayoutAt reads them, for example "1,A4, 297, 210, 10, 10, 2,
// 2, 130, 90, 5, 5, 0, 0, 0". No space goes before the name, because GetProfileKeyStr would keep
// it.
void CLstProfile::Data2String(const PaperStyleObject* r, Str255 out) {
  auto number = [](float v) {
    Str255 t;
    CommonUtil::FloatToString(v, t, kStyleLengthDecimals);
    return PP_FromStr255(t);
  };
  std::string line = std::string(1, static_cast<char>('0' + r->category)) + "," + PP_FromStr255(r->name) + ", ";
  for (float v : {r->paperHeight, r->paperWidth, r->topMargin, r->leftMargin}) line += number(v) + ", ";
  line += std::to_string(r->rows) + ", " + std::to_string(r->columns) + ", ";
  for (float v : {r->cellHeight, r->cellWidth, r->verticalGap, r->horizontalGap}) line += number(v) + ", ";
  // The frame shape needs a comma after it to be readable; GetLayoutAt does not read the two zeros
  // that follow.
  line += std::to_string(r->frameShape) + ", 0, 0";
  PP_ToStr255(line, out);
}

namespace {

// Exact comparison of the floats works here because both layouts are parsed from text in the same
// way: "12.5" and "12.50" give the same value.
bool sameLayout(const PaperStyleObject& a, const PaperStyleObject& b) {
  return a.category == b.category && lower(PP_FromStr255(a.name)) == lower(PP_FromStr255(b.name)) &&
         a.paperWidth == b.paperWidth && a.paperHeight == b.paperHeight && a.topMargin == b.topMargin &&
         a.leftMargin == b.leftMargin && a.rows == b.rows && a.columns == b.columns && a.cellWidth == b.cellWidth &&
         a.cellHeight == b.cellHeight && a.verticalGap == b.verticalGap && a.horizontalGap == b.horizontalGap &&
         a.frameShape == b.frameShape;
}

bool sameName(const PaperStyleObject& a, const PaperStyleObject& b) {
  return a.category == b.category && lower(PP_FromStr255(a.name)) == lower(PP_FromStr255(b.name));
}

// Every layout of a list with its line's text; nothing when it cannot be read.
std::optional<std::vector<std::pair<PaperStyleObject, std::string>>> layoutsOf(const std::string& path) {
  FSSpec spec{};
  if (!suite::files::isRegularFile(path) || FSPathMakeSpec(path.c_str(), &spec) != noErr) return std::nullopt;
  try {
    CLstProfile list(spec, LFile::fsRdPerm);
    std::vector<std::pair<PaperStyleObject, std::string>> out;
    for (std::size_t i = 0; i < list.GetLineCount(); ++i) {
      PaperStyleObject l;
      // GetLayoutAt must come first, as it makes line i the current one whose text is then stored.
      if (list.GetLayoutAt(i, l)) out.emplace_back(l, list.GetLine());
    }
    return out;
  } catch (const LException&) {
    return std::nullopt;
  }
}

}  // namespace

// Compares three lists. If a top margin was 10 in the earlier list and is 12 in the shipped one, a
// user's line still at 10 takes the shipped text, while one set to 11 stays. Layouts are neither
// added nor removed. True is returned only when the user's file was rewritten.
bool UpdateShippedLayouts(const std::string& userList, const std::string& shippedList, const std::string& earlierList) {
  const auto shipped = layoutsOf(shippedList);
  const auto earlier = layoutsOf(earlierList);
  if (!shipped || !earlier || !suite::files::isRegularFile(userList)) return false;
  FSSpec spec{};
  if (FSPathMakeSpec(userList.c_str(), &spec) != noErr) return false;
  try {
    CLstProfile list(spec, LFile::fsRdWrPerm);
    std::vector<std::pair<std::size_t, std::string>> updates;
    for (std::size_t i = 0; i < list.GetLineCount(); ++i) {
      PaperStyleObject mine;
      if (!list.GetLayoutAt(i, mine)) continue;
      // Equality in every compared field is the sign that the user has not edited this layout.
      const bool asShippedBefore = std::any_of(earlier->begin(), earlier->end(),
                                               [&](const auto& e) { return sameLayout(e.first, mine); });
      if (!asShippedBefore) continue;
      const auto now = std::find_if(shipped->begin(), shipped->end(), [&](const auto& s) { return sameName(s.first, mine); });
      // A layout that is no longer shipped, or has not changed since, keeps its line.
      if (now != shipped->end() && !sameLayout(now->first, mine)) updates.emplace_back(i, now->second);
    }
    if (updates.empty()) return false;
    list.ReplaceLineTexts(updates);
    suite::events::logLine("Tessaly: " + std::to_string(updates.size()) + " shipped layouts of " + userList +
                           " brought up to date");
    return true;
  } catch (const LException& e) {
    suite::events::logLine("Tessaly: " + userList + " not brought up to date (" + PP_CodeText(e.GetErrorCode()) + ")");
    return false;
  }
}

namespace TessalyUtil {

// The array holds pointers, so the record returned still belongs to the array. Positions count
// from 1.
PaperStyleObject* PaperStyleAt(LArray* array, LArray::ArrayIndexT position) {
  Block block = nullptr;
  if (!array || !array->FetchItemAt(position, &block)) return nullptr;
  return block;
}

void FreePaperStyleArray(LArray** array) {
  if (!array || !*array) return;
  // The records are deleted before the array, which holds nothing but their addresses.
  for (LArray::ArrayIndexT i = (*array)->GetCount(); i >= 1; --i) std::unique_ptr<PaperStyleObject> gone(PaperStyleAt(*array, i));
  std::unique_ptr<LArray> owned(*array);
  *array = nullptr;
}

void ReleasePaperArray() { FreePaperStyleArray(&gPaperArray); }

// On entry *array must be null or an array of records this code may delete. Pointers taken from
// the old array are invalid once it has been replaced.
void GetPaperStyleArray(LArray** array, const FSSpec& file, short category) {
  try {
    LFile test(file);
    test.OpenDataFork(LFile::fsRdPerm);
  } catch (const LException&) {
    UModalAlerts::StopAlert(kAlertNoLayoutList);
    // Without a layout list that opens, the program ends after the alert.
    std::exit(1);
  }
  // The list is read before the old array is freed, so if reading throws, the caller still has the
  // old one.
  CLstProfile list(file, LFile::fsRdPerm);
  FreePaperStyleArray(array);
  auto fresh = std::make_unique<LArray>(static_cast<std::uint32_t>(sizeof(Block)));
  for (std::size_t i = 0; i < list.GetLineCount(); ++i) {
    auto record = std::make_unique<PaperStyleObject>();
    if (!list.GetLayoutAt(i, *record) || record->category != static_cast<std::uint8_t>(category)) continue;
    // A layout that cannot be laid out is not offered.
    if (!IsUsableLayout(*record)) {
      suite::events::logLine("Tessaly: layout line " + std::to_string(i + 1) + " skipped: not a usable layout");
      continue;
    }
    // The array takes over the record here, and FreePaperStyleArray deletes it later. AddItem is
    // given the address of the pointer because the items are pointers, not records.
    Block raw = record.release();
    fresh->AddItem(&raw);
  }
  *array = fresh.release();
}

}  // namespace TessalyUtil
