// Inner operations of the RTF writer: each writes one kind of record into
// the open output file. Positions and sizes are page units, written as
// twips (× 20).
#pragma once

#include "libs/qxexport/qxExport.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

extern "C" {

// Escaped bytes: strlen(bytes), cut to maxLength when it is above 0.
void EM_RTF_Write_Byte(std::FILE* file, const char* bytes, int32_t maxLength, int32_t fieldMode);
int32_t EM_RTF_Write_Phrase(std::FILE* file, EM_Phrase* phrase, uint32_t flag, uint32_t textDir,
                            uint32_t alignment);
int32_t EM_RTF_Write_Phrase_Directly(std::FILE* file, EM_Phrase* phrase, uint32_t flag);
int32_t EM_RTF_Write_Text(std::FILE* file, EM_BlockItem* text, uint32_t mode);
int32_t EM_RTF_Write_Text_Directly(std::FILE* file, EM_BlockItem* text, uint32_t flag);
int32_t EM_RTF_Write_Line(std::FILE* file, EM_BlockItem* line, uint32_t flag);
int32_t EM_RTF_Write_Table(std::FILE* file, EM_BlockItem* table, uint32_t flag, int32_t fromText);
int32_t EM_RTF_Write_Image(std::FILE* file, EM_BlockItem* image, uint32_t flag);
// `bmp` is the whole BMP file.
int32_t EM_RTF_Write_Bitmap(std::FILE* file, EM_BlockItem* image, const std::vector<uint8_t>& bmp);
int32_t EM_RTF_Write_Text_ByCols(EM_Layout* page, std::FILE* file);

}  // extern "C"

namespace qxexport::rtf {

// The escaping of EM_RTF_Write_Byte over any byte string.
void writeBytes(std::FILE* file, std::string_view bytes, bool fieldMode);

// RTF escaping of a byte string: a line feed becomes `lineFeed`, a
// backslash `backslash`, braces are escaped, carriage returns dropped, and
// bytes from 0x80 (with the byte after a lead byte) written in hex.
void writeEscapedBytes(std::FILE* file, std::string_view bytes, const char* lineFeed, const char* backslash);

// Paragraph runs: a run ends with the first phrase whose IndentR is not -1.
std::vector<std::vector<EM_Phrase*>> paragraphRuns(EM_Phrase* first);

// The UTF-16 units of a Unicode (or packed UTF-8) phrase: values above
// U+FFFF as surrogate pairs, values that are no character as "?".
std::vector<uint16_t> utf16Units(const EM_Phrase* phrase);

// " \u<n>" per UTF-16 unit as a signed 16-bit number, "?" between units.
void writeUnicode(std::FILE* file, const EM_Phrase* phrase);

// The alignment control word of an alignment code.
const char* alignmentWord(uint32_t code);

// A text block written as a one-row table (text layout 2, and the text
// blocks a column page cannot place).
int32_t writeTextAsTable(std::FILE* file, EM_BlockItem* text, uint32_t mode);

// The horizontal text blocks of a page that stand side by side: blocks
// whose heights overlap and whose widths do not, left to right. Only groups
// of two or more.
std::vector<std::vector<EM_BlockItem*>> sideBySideTexts(const EM_Layout* page);

// Text blocks side by side written as one row, each block one cell at its
// own width, the room between them empty borderless cells; one block is
// written as by writeTextAsTable.
int32_t writeTextsAsRow(std::FILE* file, const std::vector<EM_BlockItem*>& texts, uint32_t mode);

// The paragraph opening of a frame from its first phrase: indents, space
// before and line pitch.
void writeFrameParagraph(std::FILE* file, const EM_Phrase* first, uint32_t alignment, uint32_t textDir);

// Twips of a page unit value.
inline long long tw(int64_t v) { return static_cast<long long>(v) * 20; }

// Coverage profiles of blocks along one axis (the column layout).
struct Band {
  int32_t start = 0;
  int32_t end = 0;
  std::vector<EM_BlockItem*> members;
};
enum class Axis { X, Y };
// Merge mode (split false): bands of overlapping blocks, sorted by start.
// Split mode (split true): a partition of 0 to 65535 with the blocks over
// each piece.
std::vector<Band> EM_RTF_BuildShadow(const std::vector<EM_BlockItem*>& blocks, Axis axis, bool split);
// Splits blocks into columns, left to right; blocks that straddle a cut go
// to `rest`. Returns the number of columns appended.
int EM_RTF_SplitCol(const std::vector<EM_BlockItem*>& blocks, std::vector<std::vector<EM_BlockItem*>>& columns,
                    std::vector<EM_BlockItem*>& rest);

}  // namespace qxexport::rtf
