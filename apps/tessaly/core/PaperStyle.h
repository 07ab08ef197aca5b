// Layouts of cells on paper ("PAPER.LST"): the layout record, the list
// file's reader and writer, and the layout arrays. Lengths in millimetres.
//
// The file is 8-bit text, one layout a line, lines ended by a carriage return
// (line feeds and CR LF pairs are read as line ends too); a last line without
// a line end is not a line. Fields are separated by commas, heights before
// widths:  category,name, height, width, top, left, rows, columns, cell
// height, cell width, vertical gap, horizontal gap, frame shape, 0, 0
#pragma once

#include "platform/files/MacTypes.h"
#include "platform/powerplant/LArray.h"
#include "platform/powerplant/PPTypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kLayoutNameMax = 63;
// Frame shapes.
inline constexpr std::int16_t kFrameNone = 0;
inline constexpr std::int16_t kFrameRoundRect = 1;
inline constexpr std::int16_t kFrameOval = 2;

struct PaperStyleObject {
  std::uint8_t category;                   // 0, 1 or 2
  unsigned char name[kLayoutNameMax + 1];  // counted
  float paperWidth, paperHeight;
  float topMargin, leftMargin;
  std::int16_t rows, columns;
  float cellWidth, cellHeight;
  float verticalGap, horizontalGap;
  std::int16_t frameShape;
};

// Whether the layout can be laid out: finite lengths, paper and cells of
// some size, at least one row and column, no negative margin or gap.
bool IsUsableLayout(const PaperStyleObject& layout);

class CLstProfile {
 public:
  static constexpr short kNoMoreLines = -39;
  static constexpr short kDuplicate = -48;
  // Longest line in bytes; longer ones are skipped.
  static constexpr std::size_t kMaxLine = 254;

  // Reads the whole file (raising the file's error) and makes line 0 current.
  CLstProfile(const FSSpec& file, short permission);
  virtual ~CLstProfile();

  std::size_t GetLineSize() const { return current_.size(); }
  const std::string& GetLine() const { return current_; }
  short NextLine();
  short GetProfileKeyNum(double* out);
  short GetProfileKeyStr(Str255 out);
  short QueryNumOfItems(const PaperStyleObject* record);
  short DeleteLine(const PaperStyleObject* record);
  short WriteNewLine(const PaperStyleObject* record);
  // Puts the record's line in place of the stored line of its category and
  // name (without regard to case) in one rewrite; appends it when none is
  // stored and answers kAppended then.
  static constexpr short kAppended = 1;
  short ReplaceLine(const PaperStyleObject* record);
  static void Data2String(const PaperStyleObject* record, Str255 out);
  std::size_t GetLineCount() const { return lines_.size(); }
  // Makes line `index` current and reads it as a layout of any category;
  // false for an empty line, one outside the format or one without a
  // category. Fields it lacks read as empty and 0.
  bool GetLayoutAt(std::size_t index, PaperStyleObject& out);
  // Puts each text in place of its line (by index), line ends kept, in one
  // rewrite.
  void ReplaceLineTexts(const std::vector<std::pair<std::size_t, std::string>>& texts);

 private:
  struct Line {
    std::size_t start, length;
  };
  void MakeCurrent(std::size_t index);
  // The first line from the current one whose category and name match
  // (names without regard to case); the line count when none.
  std::size_t Find(const PaperStyleObject* record);
  void Save();

  FSSpec file_;
  short permission_;
  std::string buffer_;
  std::vector<Line> lines_;
  std::size_t index_ = 0;
  std::string current_;
  std::size_t scan_ = 0;
};

// Brings a user's copy of the layout list up to date with the shipped list:
// a line that still holds a layout as an earlier version shipped it (found in
// `earlierList`: category, name and every number the same) takes the line
// the shipped list now has for that layout. The user's own layouts, shipped
// ones the user changed or removed, and lines that cannot be read stay as
// they are. Answers whether the copy was rewritten; a list that cannot be
// read or written is left as it was, with a log line.
bool UpdateShippedLayouts(const std::string& userList, const std::string& shippedList, const std::string& earlierList);

namespace TessalyUtil {
// Replaces *array with the layouts of the category, in file order. A file
// that cannot be opened shows alert 135 and ends the process.
void GetPaperStyleArray(LArray** array, const FSSpec& file, short category);
void FreePaperStyleArray(LArray** array);
void ReleasePaperArray();
// The layout at a position of an array of layouts (null when none).
PaperStyleObject* PaperStyleAt(LArray* array, LArray::ArrayIndexT position);
}  // namespace TessalyUtil
