#include "apps/tessaly/core/PaperStyle.h"

#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LFile.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/UTextUtil.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr ResIDT kAlertNoLayoutList = 135;
constexpr int kLengthDecimals = 4;
// Anything larger is no sheet of paper (millimetres) or grid.
constexpr float kMaxLength = 10000.0f;
constexpr std::int16_t kMaxCells = 100;

using Block = PaperStyleObject*;

bool usableLength(float v, bool positive) {
  return std::isfinite(v) && v <= kMaxLength && (positive ? v > 0 : v >= 0);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::int16_t toShort(double v) {
  if (!std::isfinite(v) || v > INT16_MAX || v < INT16_MIN) return 0;
  return static_cast<std::int16_t>(v);
}

std::uint8_t categoryOf(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return 0xFF;
  return static_cast<std::uint8_t>(static_cast<long long>(v));
}

}  // namespace

bool IsUsableLayout(const PaperStyleObject& l) {
  return usableLength(l.paperWidth, true) && usableLength(l.paperHeight, true) && usableLength(l.cellWidth, true) &&
         usableLength(l.cellHeight, true) && usableLength(l.topMargin, false) && usableLength(l.leftMargin, false) &&
         usableLength(l.verticalGap, false) && usableLength(l.horizontalGap, false) && l.rows >= 1 &&
         l.rows <= kMaxCells && l.columns >= 1 && l.columns <= kMaxCells && l.frameShape >= kFrameNone &&
         l.frameShape <= kFrameOval;
}

CLstProfile::CLstProfile(const FSSpec& file, short permission) : file_(file), permission_(permission) {
  LFile f(file);
  f.OpenDataFork(static_cast<std::int8_t>(permission == LFile::fsRdPerm ? LFile::fsRdPerm : LFile::fsRdWrPerm));
  buffer_ = f.ReadDataFork();
  f.CloseDataFork();
  std::size_t start = 0;
  for (std::size_t i = 0; i < buffer_.size(); ++i) {
    if (buffer_[i] != '\r' && buffer_[i] != '\n') continue;
    lines_.push_back({start, i - start});
    if (buffer_[i] == '\r' && i + 1 < buffer_.size() && buffer_[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last line end is not a line.
  MakeCurrent(0);
}

CLstProfile::~CLstProfile() = default;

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
    index_ = lines_.size();
    return kNoMoreLines;
  }
  MakeCurrent(index_ + 1);
  return 0;
}

short CLstProfile::GetProfileKeyNum(double* out) {
  const auto comma = current_.find(',', scan_);
  if (comma == std::string::npos) return -1;
  const std::string field = current_.substr(scan_, comma - scan_);
  scan_ = comma + 1;
  if (out) *out = std::atof(field.c_str());
  return 0;
}

short CLstProfile::GetProfileKeyStr(Str255 out) {
  const auto comma = current_.find(',', scan_);
  if (comma == std::string::npos) return -1;
  if (out) PP_ToStr255(current_.substr(scan_, comma - scan_), out);
  scan_ = comma + 1;
  return 0;
}

short CLstProfile::QueryNumOfItems(const PaperStyleObject* record) {
  short count = 0;
  for (std::size_t i = index_; i < lines_.size(); ++i) {
    MakeCurrent(i);
    if (GetLineSize() <= 1) continue;
    double category = 0;
    if (GetProfileKeyNum(&category) == 0 && categoryOf(category) == record->category) ++count;
  }
  return count;
}

std::size_t CLstProfile::Find(const PaperStyleObject* record) {
  const std::string name = lower(PP_FromStr255(record->name));
  for (std::size_t i = index_; i < lines_.size(); ++i) {
    MakeCurrent(i);
    if (GetLineSize() <= 1) continue;
    double category = 0;
    Str255 lineName = {0};
    if (GetProfileKeyNum(&category) != 0 || categoryOf(category) != record->category) continue;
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
  if (at >= lines_.size()) return kDuplicate;
  const Line line = lines_[at];
  std::size_t end = line.start + line.length;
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
  buffer_ += PP_FromStr255(text) + "\r";
  Save();
  lines_.clear();
  return 0;
}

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
  lines_.clear();
  return result;
}

void CLstProfile::Data2String(const PaperStyleObject* r, Str255 out) {
  auto number = [](float v) {
    Str255 t;
    CommonUtil::FloatToString(v, t, kLengthDecimals);
    return PP_FromStr255(t);
  };
  std::string line = std::string(1, static_cast<char>('0' + r->category)) + "," + PP_FromStr255(r->name) + ", ";
  for (float v : {r->paperHeight, r->paperWidth, r->topMargin, r->leftMargin}) line += number(v) + ", ";
  line += std::to_string(r->rows) + ", " + std::to_string(r->columns) + ", ";
  for (float v : {r->cellHeight, r->cellWidth, r->verticalGap, r->horizontalGap}) line += number(v) + ", ";
  line += std::to_string(r->frameShape) + ", 0, 0";
  PP_ToStr255(line, out);
}

namespace TessalyUtil {

PaperStyleObject* PaperStyleAt(LArray* array, LArray::ArrayIndexT position) {
  Block block = nullptr;
  if (!array || !array->FetchItemAt(position, &block)) return nullptr;
  return block;
}

void FreePaperStyleArray(LArray** array) {
  if (!array || !*array) return;
  for (LArray::ArrayIndexT i = (*array)->GetCount(); i >= 1; --i) std::unique_ptr<PaperStyleObject> gone(PaperStyleAt(*array, i));
  std::unique_ptr<LArray> owned(*array);
  *array = nullptr;
}

void ReleasePaperArray() { FreePaperStyleArray(&gPaperArray); }

void GetPaperStyleArray(LArray** array, const FSSpec& file, short category) {
  try {
    LFile test(file);
    test.OpenDataFork(LFile::fsRdPerm);
  } catch (const LException&) {
    UModalAlerts::StopAlert(kAlertNoLayoutList);
    std::exit(1);
  }
  CLstProfile list(file, LFile::fsRdPerm);
  FreePaperStyleArray(array);
  auto fresh = std::make_unique<LArray>(static_cast<std::uint32_t>(sizeof(Block)));
  for (std::size_t i = 0; i < list.GetLineCount(); ++i) {
    if (i > 0) list.NextLine();
    if (list.GetLineSize() <= 1) continue;
    double v = 0;
    if (list.GetProfileKeyNum(&v) != 0 || categoryOf(v) != static_cast<std::uint8_t>(category)) continue;
    auto record = std::make_unique<PaperStyleObject>();
    std::memset(record.get(), 0, sizeof(PaperStyleObject));
    record->category = static_cast<std::uint8_t>(category);
    Str255 name = {0};
    list.GetProfileKeyStr(name);
    const std::string n = PP_CutUTF8(PP_FromStr255(name), kLayoutNameMax);
    PP_ToStr255(n, record->name);
    float* lengths1[] = {&record->paperHeight, &record->paperWidth, &record->topMargin, &record->leftMargin};
    for (float* f : lengths1) {
      v = 0;
      list.GetProfileKeyNum(&v);
      *f = static_cast<float>(v);
    }
    for (std::int16_t* s : {&record->rows, &record->columns}) {
      v = 0;
      list.GetProfileKeyNum(&v);
      *s = toShort(v);
    }
    float* lengths2[] = {&record->cellHeight, &record->cellWidth, &record->verticalGap, &record->horizontalGap};
    for (float* f : lengths2) {
      v = 0;
      list.GetProfileKeyNum(&v);
      *f = static_cast<float>(v);
    }
    v = 0;
    list.GetProfileKeyNum(&v);
    record->frameShape = toShort(v);
    // A layout that cannot be laid out is not offered.
    if (!IsUsableLayout(*record)) {
      suite::events::logLine("Tessaly: layout line " + std::to_string(i + 1) + " skipped: not a usable layout");
      continue;
    }
    Block raw = record.release();
    fresh->AddItem(&raw);
  }
  *array = fresh.release();
}

}  // namespace TessalyUtil
