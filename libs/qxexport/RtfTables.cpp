// RTF tables (table rows or one frame per cell), pictures (embedded shapes
// or frames, BMP as a Windows metafile, linked INCLUDEPICTURE fields), text
// blocks as one-row tables, and pages whose text flows in section columns.
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/Rtf.h"
#include "libs/qxexport/qxExport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace qxexport;
using namespace qxexport::rtf;

namespace {

bool covered(int16_t span) { return static_cast<uint16_t>(span) & 0xF000; }
bool coveredHorizontally(const EM_Cell* c) { return covered(c->ColSpan) && (c->ColSpan & 0xFF) != 0; }
int coverOffset(int16_t span) { return span & 0xFF; }

EM_Cell* cellAt(EM_BlockItem* table, int row, int col) {
  for (EM_Cell* c = table->Table.FirstCell; c; c = c->Next)
    if (c->RowIndex == row && c->ColIndex == col) return c;
  return nullptr;
}

// The first cell of the merge that covers `c`, or null.
EM_Cell* mergeStart(EM_BlockItem* table, const EM_Cell* c) {
  if (covered(c->ColSpan)) {
    int row = c->RowIndex;
    if (covered(c->RowSpan)) row -= coverOffset(c->RowSpan);
    return cellAt(table, row, c->ColIndex - coverOffset(c->ColSpan));
  }
  if (covered(c->RowSpan)) return cellAt(table, c->RowIndex - coverOffset(c->RowSpan), c->ColIndex);
  return nullptr;
}

// The cell whose height gives the row's height.
EM_Cell* rowReference(EM_BlockItem* table, EM_Cell* current) {
  const int row = current->RowIndex;
  for (int col = 1; col <= table->Table.ColCount; ++col) {
    EM_Cell* c = cellAt(table, row, col);
    if (c && c->RowSpan < 2) return c;
  }
  for (int col = 1; col <= table->Table.ColCount; ++col) {
    EM_Cell* c = cellAt(table, row, col);
    if (c && !covered(c->RowSpan)) return c;
  }
  return current;
}

void writeBorder(std::FILE* f, const char* side, bool set, uint16_t width, uint16_t colour) {
  if (set) std::fprintf(f, "\\clbrdr%s\\brdrs\\brdrw%lld\\brdrcf%u", side, tw(width), colour);
  else std::fprintf(f, "\\clbrdr%s\\brdrnone\\brdrnil\\brdrtbl\\brdrcf0", side);
}

const char* cellDirectionWord(uint32_t dir) {
  switch (dir) {
    case 0:
      return "\\cltxlrtb";
    case 1:
      return "\\cltxtbrlv";
    case 2:
      return "\\cltxlrtbv";
    case 3:
      return "\\cltxbtlr";
    case 4:
      return "\\cltxtbrlv";
    default:
      return "";
  }
}

// Within each paragraph run every phrase gets the run's largest line size.
void evenRuns(EM_Phrase* first, uint32_t dir) {
  const bool horizontal = isHorizontal(dir);
  for (EM_Phrase* start = first; start;) {
    EM_Phrase* end = start;
    while (end->Next && end->IndentR == -1) end = end->Next;
    uint32_t largest = 0;
    for (EM_Phrase* p = start;; p = p->Next) {
      largest = std::max(largest, horizontal ? p->Height : p->Width);
      if (p == end) break;
    }
    for (EM_Phrase* p = start;; p = p->Next) {
      (horizontal ? p->Height : p->Width) = largest;
      if (p == end) break;
    }
    start = end->Next;
  }
}

int32_t writeTableRows(std::FILE* f, EM_BlockItem* table, uint32_t flag, bool fromText) {
  EM_Table& t = table->Table;
  int32_t result = EM_OK;
  std::fputs("{\\pard", f);
  int currentRow = -1;
  for (EM_Cell* c = t.FirstCell; c; c = c->Next) {
    if (coveredHorizontally(c)) continue;
    if (c->RowIndex != currentRow) {
      if (c->RowIndex > 1) std::fputs("\\intbl{ \\row }\n", f);
      currentRow = c->RowIndex;
      const EM_Cell* ref = rowReference(table, c);
      const long long height = fromText ? tw(ref->Height) + 2 : tw(ref->Height) - 40;
      std::fprintf(f, "\\intbl\\trowd\\irow%d\\tphpg\\tpvpg\\tposx%lld\\tposy%lld\\trrh%lld", c->RowIndex,
                   tw(table->LocalX), tw(table->LocalY), height);
      std::fputs("\\trpaddl0\\trpaddr0", f);
      std::fputs("\\trautofit1", f);
      std::fputs("\\nowrap\n", f);
    }
    const EM_Cell* start = mergeStart(table, c);
    if (c->ColSpan > 1) std::fputs("\\clmgf", f);
    if (c->RowSpan > 1) std::fputs("\\clvmgf", f);
    else if (covered(c->RowSpan)) std::fputs("\\clvmrg", f);
    writeBorder(f, "t", c->BordFlag & 1, t.BordWidth, t.Reserve);
    writeBorder(f, "b", c->BordFlag & 2, t.BordWidth, t.Reserve);
    writeBorder(f, "l", c->BordFlag & 4, t.BordWidth, t.Reserve);
    writeBorder(f, "r", c->BordFlag & 8, t.BordWidth, t.Reserve);
    if (c->RowSpan == 1 && c->ColSpan == 1) {
      if (c->BordFlag & 16) std::fprintf(f, "\\cldglu\\brdrs\\brdrw%lld\\brdrcf%u", tw(t.BordWidth), t.Reserve);
      if (c->BordFlag & 32) std::fprintf(f, "\\cldgll\\brdrs\\brdrw%lld\\brdrcf%u", tw(t.BordWidth), t.Reserve);
    }
    if (!covered(c->RowSpan) && !covered(c->ColSpan)) {
      if (!fromText) std::fprintf(f, "\\clcbpat%u", c->Reserve);
      std::fputs(c->AlignY == 0 ? "\\clvertalt" : c->AlignY == 2 ? "\\clvertalb" : "\\clvertalc", f);
      std::fputs(cellDirectionWord(c->TextDir), f);
    }
    const EM_Cell* box = start ? start : c;
    long long right = tw(int64_t(box->Left) + box->Width - int64_t(table->LocalX));
    if (!fromText) right -= 40;
    std::fprintf(f, "\\cellx%lld\\phpg\\pvpg\\posx%lld\\posy%lld", right, tw(c->Left), tw(c->Top));
    if (c->FirstPhrase) {
      std::fputs(alignmentWord(c->AlignX), f);
      evenRuns(c->FirstPhrase, c->TextDir);
      for (EM_Phrase* p = c->FirstPhrase; p; p = p->Next) {
        // No condensing: letters keep their font's own spacing (condensed by
        // five points they ran into each other).
        std::fputs("\\intbl \\expnd0 \\expndtw0 ", f);
        result = EM_RTF_Write_Phrase(f, p, flag, c->TextDir, c->AlignX);
      }
      std::fputs("\\cell\n", f);
    } else {
      std::fputs("{\\sb0\\li0\\ri0 \\cell }\n", f);
    }
  }
  std::fputs("\\lastrow\\row}\n", f);
  return result;
}

int32_t writeTableFrames(std::FILE* f, EM_BlockItem* table, uint32_t flag) {
  const EM_Table& t = table->Table;
  int32_t result = EM_OK;
  for (EM_Cell* c = t.FirstCell; c; c = c->Next) {
    if (coveredHorizontally(c)) continue;
    std::fprintf(f, "\\pard\\plain\\absw%lld\\absh%lld\\posx%lld\\posy%lld", tw(c->Width), tw(c->Height),
                 tw(c->Left), tw(c->Top));
    if (isHorizontal(c->TextDir)) std::fputs("\\frmtxlrtb", f);
    else if (isVertical(c->TextDir)) std::fputs("\\frmtxtbrlv", f);
    std::fputc('\n', f);
    const unsigned k = t.Reserve;
    std::fprintf(f,
                 "{\\*\\flycntnt\n\t\t\t\t\t{\\*\\brdrt\\brdlncol%u\\brdlnin0\\brdlnout1\\brdlndist0}\\brsp28\n"
                 "\t\t\t\t\t{\\*\\brdrl\\brdlncol%u\\brdlnin0\\brdlnout1\\brdlndist0}\\brsp28\n"
                 "\t\t\t\t\t{\\*\\brdrb\\brdlncol%u\\brdlnin0\\brdlnout1\\brdlndist0}\\brsp28\n"
                 "\t\t\t\t\t{\\*\\brdrr\\brdlncol%u\\brdlnin0\\brdlnout1\\brdlndist0}\\brsp28}\n",
                 k, k, k, k);
    std::fputs(alignmentWord(c->AlignX), f);
    if (c->FirstPhrase) {
      writeFrameParagraph(f, c->FirstPhrase, c->AlignX, c->TextDir);
      std::fputc('{', f);
      for (EM_Phrase* p = c->FirstPhrase; p; p = p->Next) result = EM_RTF_Write_Phrase(f, p, flag, c->TextDir, c->AlignX);
      std::fputs("}\\par\n", f);
    } else {
      std::fputs("\\par\n", f);
    }
  }
  return result;
}

void writeHexLines(std::FILE* f, const uint8_t* data, size_t n, size_t perLine) {
  for (size_t i = 0; i < n; ++i) {
    std::fprintf(f, "%02x", data[i]);
    if ((i + 1) % perLine == 0 || i + 1 == n) std::fputc('\n', f);
  }
}

bool readWhole(std::FILE* in, std::vector<uint8_t>& out) {
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) out.insert(out.end(), buffer, buffer + n);
  return !std::ferror(in);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Metafile words and double words, least significant byte first, in hex.
void word(std::FILE* f, uint32_t v) { std::fprintf(f, "%02x%02x", v & 0xFF, (v >> 8) & 0xFF); }
void dword(std::FILE* f, uint32_t v) {
  word(f, v & 0xFFFF);
  word(f, v >> 16);
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

struct BlockDeleter {
  void operator()(EM_BlockItem* b) const { EM_DeleteBlock(b); }
};

int64_t rightEdge(const EM_BlockItem* b) { return int64_t(b->LocalX) + b->Width; }

int64_t rightEdgeOf(const std::vector<EM_BlockItem*>& column) {
  int64_t r = 0;
  for (const EM_BlockItem* b : column) r = std::max(r, rightEdge(b));
  return r;
}

}  // namespace

namespace qxexport::rtf {

// A table built for text blocks is written as table rows (the mode's table
// hint moved down), borderless with mode bit 0x20, else in colour 1.
static int32_t writeTemporaryTable(std::FILE* f, EM_BlockItem* table, uint32_t mode) {
  if (mode & EM_FLAG_NO_CELL_BORDERS) {
    for (EM_Cell* c = table->Table.FirstCell; c; c = c->Next) c->BordFlag = 0;
  } else {
    table->Table.Reserve = 1;
  }
  return EM_RTF_Write_Table(f, table, (mode & EM_FLAG_TABLE_HINT) >> 4, 1);
}

int32_t writeTextAsTable(std::FILE* f, EM_BlockItem* text, uint32_t mode) {
  std::unique_ptr<EM_BlockItem, BlockDeleter> table(EM_NewBlock(EM_BLOCK_TABLE));
  if (!table) return EM_ERR_NO_MEMORY;
  table->LocalX = text->LocalX;
  table->LocalY = text->LocalY;
  table->Width = text->Width;
  table->Height = text->Height;
  const EM_Text& t = text->Text;
  if (t.TextDir == 0) {
    EM_Cell* cell = EM_NewCell();
    if (!cell) return EM_ERR_NO_MEMORY;
    cell->RowIndex = 1;
    cell->ColIndex = 1;
    cell->Left = static_cast<uint16_t>(text->LocalX);
    cell->Top = static_cast<uint16_t>(text->LocalY);
    cell->Width = static_cast<uint16_t>(text->Width);
    cell->Height = static_cast<uint16_t>(text->Height);
    cell->AlignX = t.FontAdjust;
    cell->TextDir = t.TextDir;
    cell->FirstPhrase = text->Text.FirstPhrase;
    text->Text.FirstPhrase = nullptr;
    table->Table.FirstCell = cell;
    table->Table.RowCount = 1;
    table->Table.ColCount = 1;
  } else {
    struct Column {
      int64_t key;
      EM_Cell* cell;
    };
    std::vector<Column> columns;
    auto runs = paragraphRuns(text->Text.FirstPhrase);
    std::vector<EM_Phrase*> all;
    for (auto& run : runs) all.insert(all.end(), run.begin(), run.end());
    for (auto& run : runs) {
      EM_Cell* cell = EM_NewCell();
      if (!cell) {
        // The phrases stay with the block.
        for (Column& c : columns) {
          c.cell->FirstPhrase = nullptr;
          EM_DeleteCell(c.cell);
        }
        for (size_t k = 0; k + 1 < all.size(); ++k) all[k]->Next = all[k + 1];
        all.back()->Next = nullptr;
        return EM_ERR_NO_MEMORY;
      }
      EM_Phrase* head = run.front();
      EM_Phrase* second = run.size() > 1 ? run[1] : nullptr;
      cell->Top = static_cast<uint16_t>(text->LocalY);
      cell->Height = static_cast<uint16_t>(text->Height);
      cell->Left = static_cast<uint16_t>(head->LocalX ? head->LocalX : (second ? second->LocalX : 0));
      cell->Width = static_cast<uint16_t>(head->Width ? head->Width : (second ? second->Width : 0));
      cell->AlignX = t.FontAdjust;
      cell->TextDir = t.TextDir;
      for (size_t k = 0; k < run.size(); ++k) {
        run[k]->IndentT = 0;
        run[k]->Next = k + 1 < run.size() ? run[k + 1] : nullptr;
      }
      cell->FirstPhrase = head;
      const EM_Phrase* last = run.back();
      columns.push_back({int64_t(last->LocalX) + last->Width / 2, cell});
    }
    text->Text.FirstPhrase = nullptr;
    std::stable_sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) { return a.key < b.key; });
    uint16_t n = 0;
    for (Column& c : columns) {
      c.cell->RowIndex = 1;
      c.cell->ColIndex = ++n;
      appendTo(table->Table.FirstCell, c.cell);
    }
    table->Table.ColCount = n;
    table->Table.RowCount = 1;
  }
  return writeTemporaryTable(f, table.get(), mode);
}

std::vector<std::vector<EM_BlockItem*>> sideBySideTexts(const EM_Layout* page) {
  std::vector<EM_BlockItem*> texts;
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next)
    if (b->Type == EM_BLOCK_TEXT && b->Text.TextDir == 0 && b->Text.FirstPhrase) texts.push_back(b);
  std::vector<std::vector<EM_BlockItem*>> rows;
  for (Band& band : EM_RTF_BuildShadow(texts, Axis::Y, false)) {
    if (band.members.size() < 2) continue;
    std::vector<EM_BlockItem*> row = band.members;
    std::stable_sort(row.begin(), row.end(), [](const EM_BlockItem* a, const EM_BlockItem* b) { return a->LocalX < b->LocalX; });
    bool apart = true;
    for (size_t k = 1; k < row.size() && apart; ++k) apart = row[k]->LocalX >= rightEdge(row[k - 1]);
    if (apart) rows.push_back(std::move(row));
  }
  return rows;
}

int32_t writeTextsAsRow(std::FILE* f, const std::vector<EM_BlockItem*>& texts, uint32_t mode) {
  if (texts.size() == 1) return writeTextAsTable(f, texts.front(), mode);
  std::unique_ptr<EM_BlockItem, BlockDeleter> table(EM_NewBlock(EM_BLOCK_TABLE));
  if (!table) return EM_ERR_NO_MEMORY;
  int64_t top = INT64_MAX, bottom = 0;
  for (const EM_BlockItem* b : texts) {
    top = std::min<int64_t>(top, b->LocalY);
    bottom = std::max<int64_t>(bottom, int64_t(b->LocalY) + b->Height);
  }
  table->LocalX = texts.front()->LocalX;
  table->LocalY = static_cast<uint32_t>(top);
  table->Width = static_cast<uint32_t>(rightEdge(texts.back()) - texts.front()->LocalX);
  table->Height = static_cast<uint32_t>(bottom - top);
  uint16_t n = 0;
  auto addCell = [&](int64_t left, int64_t width) {
    EM_Cell* cell = EM_NewCell();
    if (!cell) return cell;
    cell->RowIndex = 1;
    cell->ColIndex = ++n;
    cell->Left = static_cast<uint16_t>(left);
    cell->Top = static_cast<uint16_t>(top);
    cell->Width = static_cast<uint16_t>(width);
    cell->Height = static_cast<uint16_t>(bottom - top);
    appendTo(table->Table.FirstCell, cell);
    return cell;
  };
  int64_t reached = texts.front()->LocalX;
  for (EM_BlockItem* b : texts) {
    // The room between two blocks is an empty cell without borders, so each
    // block's cell keeps the block's own width.
    if (b->LocalX > reached) {
      EM_Cell* gap = addCell(reached, b->LocalX - reached);
      if (!gap) return EM_ERR_NO_MEMORY;
      gap->BordFlag = 0;
    }
    EM_Cell* cell = addCell(b->LocalX, b->Width);
    if (!cell) return EM_ERR_NO_MEMORY;
    cell->AlignX = b->Text.FontAdjust;
    cell->TextDir = b->Text.TextDir;
    // A block that starts lower than the row keeps its distance as space
    // before its first line.
    EM_Phrase* first = b->Text.FirstPhrase;
    const int64_t lower = int64_t(b->LocalY) - top;
    if (lower > 0) first->IndentT = static_cast<int32_t>(std::max<int64_t>(first->IndentT, 0) + lower);
    cell->FirstPhrase = first;
    b->Text.FirstPhrase = nullptr;
    reached = rightEdge(b);
  }
  table->Table.RowCount = 1;
  table->Table.ColCount = n;
  return writeTemporaryTable(f, table.get(), mode);
}

std::vector<Band> EM_RTF_BuildShadow(const std::vector<EM_BlockItem*>& blocks, Axis axis, bool split) {
  std::vector<Band> bands;
  auto range = [axis](const EM_BlockItem* b) {
    const int64_t s = axis == Axis::Y ? b->LocalY : b->LocalX;
    const int64_t e = s + (axis == Axis::Y ? b->Height : b->Width);
    // Room is left for the profile's one-unit steps.
    constexpr int64_t kFar = INT32_MAX - 1;
    return std::pair<int32_t, int32_t>(static_cast<int32_t>(std::min(s, kFar)),
                                       static_cast<int32_t>(std::min(e, kFar)));
  };
  if (!split) {
    for (EM_BlockItem* b : blocks) {
      const auto [s, e] = range(b);
      size_t i = 0;
      while (i < bands.size() && !(s < bands[i].end)) ++i;
      if (i == bands.size()) {
        bands.push_back({s, e, {b}});
      } else if (e > bands[i].start) {
        Band& band = bands[i];
        band.members.push_back(b);
        band.start = std::min(band.start, s);
        band.end = std::max(band.end, e);
        if (i + 1 < bands.size() && band.end > bands[i + 1].start) {
          Band& next = bands[i + 1];
          band.members.insert(band.members.end(), next.members.begin(), next.members.end());
          band.end = std::max(band.end, next.end);
          bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
      } else {
        bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(i), Band{s, e, {b}});
      }
    }
    return bands;
  }
  bands.push_back({0, 65535, {}});
  for (EM_BlockItem* b : blocks) {
    const auto [s0, e0] = range(b);
    const int32_t s = s0 + 1, e = e0 - 1;
    for (size_t i = 0; i < bands.size();) {
      const Band band = bands[i];
      if (band.start > e) break;
      const int32_t bs = band.start, be = band.end;
      auto withBlock = [&](int32_t from, int32_t to) {
        Band piece{from, to, band.members};
        piece.members.push_back(b);
        return piece;
      };
      auto plain = [&](int32_t from, int32_t to) { return Band{from, to, band.members}; };
      auto replace = [&](std::vector<Band> pieces) {
        bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(i));
        bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin(), pieces.end());
        i += pieces.size();
      };
      if (s >= be) {
        ++i;
      } else if (e < be && s > bs) {
        replace({plain(bs, s), withBlock(s, e), plain(e, be)});
      } else if (e < be) {
        replace({withBlock(bs, e), plain(e, be)});
      } else if (s <= bs) {
        bands[i].members.push_back(b);
        ++i;
      } else {
        replace({plain(bs, s - 1), withBlock(s, be)});
      }
    }
  }
  return bands;
}

int EM_RTF_SplitCol(const std::vector<EM_BlockItem*>& blocks, std::vector<std::vector<EM_BlockItem*>>& columns,
                    std::vector<EM_BlockItem*>& rest) {
  const std::vector<Band> profile = EM_RTF_BuildShadow(blocks, Axis::X, true);
  const Band* cut = nullptr;
  for (const Band& band : profile) {
    if (band.start <= 0 || band.end >= 65535) continue;
    if (!cut || band.members.size() < cut->members.size()) cut = &band;
  }
  if (!cut) {
    // No place to cut: the blocks are written after the columns.
    rest.insert(rest.end(), blocks.begin(), blocks.end());
    return 0;
  }
  std::vector<EM_BlockItem*> left, right;
  for (EM_BlockItem* b : blocks) {
    if (std::find(cut->members.begin(), cut->members.end(), b) != cut->members.end()) {
      rest.push_back(b);
    } else if (int64_t(b->LocalX) <= cut->start) {
      left.push_back(b);
    } else {
      right.push_back(b);
    }
  }
  int made = 0;
  for (const auto* side : {&left, &right}) {
    if (side->empty()) continue;
    const std::vector<Band> rows = EM_RTF_BuildShadow(*side, Axis::Y, false);
    const bool stacked = std::all_of(rows.begin(), rows.end(), [](const Band& b) { return b.members.size() <= 1; });
    // A side that holds every block again would be split the same way
    // forever: it is one column.
    if (stacked || side->size() == blocks.size()) {
      std::vector<EM_BlockItem*> column;
      for (const Band& band : rows) column.insert(column.end(), band.members.begin(), band.members.end());
      columns.push_back(std::move(column));
      ++made;
    } else {
      made += EM_RTF_SplitCol(*side, columns, rest);
    }
  }
  return made;
}

}  // namespace qxexport::rtf

extern "C" {

int32_t EM_RTF_Write_Table(std::FILE* f, EM_BlockItem* table, uint32_t flag, int32_t fromText) {
  if (!f || !table || table->Type != EM_BLOCK_TABLE || !table->Table.FirstCell) return EM_OK;
  if (!fromText) {
    EM_FixTableIndex(table);
    EM_SortTableCell(table);
  }
  if (flag & EM_FLAG_FRAME_LAYOUT) return writeTableFrames(f, table, flag);
  return writeTableRows(f, table, flag, fromText != 0);
}

int32_t EM_RTF_Write_Bitmap(std::FILE* f, EM_BlockItem*, const std::vector<uint8_t>& bmp) {
  std::fputs("\\wmetafile8\n", f);
  if (bmp.size() < 26) return EM_OK;  // no bitmap header: an empty picture
  const uint32_t fileSize = le32(bmp, 2);
  const uint16_t width = le16(bmp, 18), height = le16(bmp, 22);
  const uint32_t d = (fileSize >= 14 ? fileSize - 14 : 0) / 2;
  // Header.
  word(f, 1);
  word(f, 9);
  word(f, 0x0300);
  dword(f, d + 50);
  word(f, 0);
  dword(f, d + 14);
  word(f, 0);
  // Map mode, window origin and extent, stretch mode.
  dword(f, 4);
  word(f, 0x0103);
  word(f, 8);
  dword(f, 5);
  word(f, 0x020B);
  word(f, 0);
  word(f, 0);
  dword(f, 5);
  word(f, 0x020C);
  word(f, height);
  word(f, width);
  dword(f, 5);
  word(f, 0x0107);
  word(f, 4);
  word(f, 0);
  // The stretched device-independent bitmap: the BMP without its file header.
  dword(f, d + 14);
  word(f, 0x0F43);
  word(f, 0x0020);
  word(f, 0x00CC);
  word(f, 0);
  word(f, height);
  word(f, width);
  word(f, 0);
  word(f, 0);
  word(f, height);
  word(f, width);
  word(f, 0);
  word(f, 0);
  std::fputc('\n', f);
  writeHexLines(f, bmp.data() + 14, bmp.size() - 14, 1024);
  dword(f, 5);
  word(f, 0x0107);
  word(f, 4);
  word(f, 0);
  dword(f, 3);
  word(f, 0);
  return EM_OK;
}

int32_t EM_RTF_Write_Image(std::FILE* f, EM_BlockItem* b, uint32_t flag) {
  if (!f || !b || b->Type != EM_BLOCK_IMAGE || !b->Image.Data) return EM_OK;
  const EM_Image& img = b->Image;
  const bool isPath = img.DataType & 0x0F;
  const bool linked = img.DataType & 0xF0;
  std::unique_ptr<std::FILE, FileCloser> source;
  const char* path = static_cast<const char*>(img.Data);
  if (isPath) {
    // The picture is only read.
    source.reset(std::fopen(path, "rb"));
    if (!source) return EM_OK;
  }
  if (linked) {
    if (img.ImageType == 4 || !isPath) return EM_ERR_OPEN;
    std::fprintf(f, "{\\pard\\posx%lld\\posy%lld", tw(b->LocalX), tw(b->LocalY));
    std::fputs("{\\field\\fldedit{\\*\\fldinst {INCLUDEPICTURE  \\\\d \"", f);
    writeBytes(f, path, true);
    std::fputs("\" \\\\* MERGEFORMATINET}}{\\fldrslt {}}}", f);
    std::fputs("}\\par}\n", f);
    return EM_OK;
  }
  const bool frame = flag & EM_FLAG_FRAME_LAYOUT;
  if (frame) {
    std::fprintf(f, "\\pard\\plain\n\\absw%lld\\absh%lld\\posx%lld\\posy%lld\n", tw(b->Width), tw(b->Height),
                 tw(b->LocalX), tw(b->LocalY));
    if (img.Layer == 0) std::fputs("{\\*\\flyopaque\\flymaincnt2}\n{\\pict", f);
    else if (img.Layer == 1) std::fputs("{\\*\\flymaincnt2}\n{\\pict", f);
    else std::fputs("{\\pict", f);
  } else {
    std::fprintf(f, "{\\shp{\\*\\shpinst\\shpleft%lld\\shptop%lld\\shpright%lld\\shpbottom%lld", tw(b->LocalX),
                 tw(b->LocalY), tw(int64_t(b->LocalX) + b->Width), tw(int64_t(b->LocalY) + b->Height));
    std::fputs("{\\sp{\\sn shapeType}{\\sv 75}}", f);
    if (img.Layer == 0) std::fputs("{\\sp{\\sn fBehindDocument}{\\sv 1}}", f);
    else if (img.Layer == 1) std::fputs("{\\sp{\\sn fBehindDocument}{\\sv 0}}", f);
    std::fputs("{\\sp{\\sn pib}{\\sv", f);
    std::fputs("{\\pict\\picscalex133\\picscaley133", f);
  }
  if (img.ImageType == 1) std::fputs("\\jpegblip", f);
  else if (img.ImageType == 2) std::fputs("\\pngblip", f);
  else if (img.ImageType == 3) std::fputs("\\macpict", f);
  std::fputc('\n', f);

  if (img.ImageType == 4) {
    // A BMP becomes a metafile, from its file or from memory alike.
    std::vector<uint8_t> bmp;
    if (isPath) readWhole(source.get(), bmp);
    else bmp.assign(static_cast<const uint8_t*>(img.Data), static_cast<const uint8_t*>(img.Data) + img.DataSize);
    EM_RTF_Write_Bitmap(f, b, bmp);
  } else if (isPath) {
    uint8_t piece[64];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, source.get())) > 0) writeHexLines(f, piece, n, 64);
  } else {
    const auto* data = static_cast<const uint8_t*>(img.Data);
    for (uint32_t i = 0; i < img.DataSize; ++i) {
      std::fprintf(f, "%02x", data[i]);
      if ((i + 1) % 64 == 0 && i + 1 < img.DataSize) std::fputc('\n', f);
    }
  }
  std::fputs(frame ? "}\\par\\pard\n" : "}}}}\\par}{\\par\\pard}\n", f);
  return EM_OK;
}

namespace {

// A phrase's own indents count from its block's edges, and a phrase that
// opens a paragraph writes them, replacing the block's place in its column:
// they are moved out by that place (set indents only; -1 keeps marking a
// phrase that continues its paragraph).
void indentInColumn(EM_BlockItem* b, int64_t left, int64_t right) {
  auto moved = [](int32_t indent, int64_t by) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t(indent) + std::max<int64_t>(by, 0), std::numeric_limits<int32_t>::max()));
  };
  for (EM_Phrase* p = b->Text.FirstPhrase; p; p = p->Next) {
    if (p->IndentL >= 0) p->IndentL = moved(p->IndentL, left);
    if (p->IndentR >= 0) p->IndentR = moved(p->IndentR, right);
  }
}

}  // namespace

int32_t EM_RTF_Write_Text_ByCols(EM_Layout* page, std::FILE* f) {
  if (!page || !f) return EM_OK;
  std::vector<EM_BlockItem*> texts;
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next)
    if (b->Type == EM_BLOCK_TEXT) texts.push_back(b);
  const std::vector<Band> bands = EM_RTF_BuildShadow(texts, Axis::Y, false);

  std::vector<EM_BlockItem*> rest;
  int64_t previousEnd = 0;
  for (const Band& band : bands) {
    std::vector<std::vector<EM_BlockItem*>> columns;
    if (band.members.size() == 1) columns.push_back(band.members);
    else EM_RTF_SplitCol(band.members, columns, rest);

    std::fprintf(f, "\\cols%zu", columns.size());
    if (band.members.size() == 1) {
      EM_BlockItem* b = band.members.front();
      std::fprintf(f, "\\colno1\\colw%lld", tw(rightEdge(b)));
      if (int64_t(b->LocalY) > previousEnd) std::fprintf(f, "\\sb%lld\\par\\sb0", tw(b->LocalY - previousEnd));
      if (b->LocalX != 0) std::fprintf(f, "\\li%lld", tw(b->LocalX));
      indentInColumn(b, b->LocalX, 0);
      EM_RTF_Write_Text(f, b, 3);
    } else {
      int64_t before = 0;
      for (size_t k = 0; k < columns.size(); ++k) {
        const int64_t edge = rightEdgeOf(columns[k]);
        std::fprintf(f, "\\colno%zu\\colw%lld", k + 1, tw(edge - before));
        before = edge;
      }
      std::fputc('\n', f);
      int64_t previousEdge = 0;
      for (size_t k = 0; k < columns.size(); ++k) {
        if (k > 0) std::fputs("\\column\n", f);
        const int64_t edge = rightEdgeOf(columns[k]);
        for (EM_BlockItem* b : columns[k]) {
          if (int64_t(b->LocalY) - previousEnd > 0) std::fprintf(f, "\\sb%lld\\par\\sb0", tw(b->LocalY - previousEnd));
          if (int64_t(b->LocalX) - previousEdge > 0) std::fprintf(f, "\\li%lld", tw(b->LocalX - previousEdge));
          if (edge - rightEdge(b) > 0) std::fprintf(f, "\\ri%lld", tw(edge - rightEdge(b)));
          indentInColumn(b, int64_t(b->LocalX) - previousEdge, edge - rightEdge(b));
          EM_RTF_Write_Text(f, b, 3);
        }
        previousEdge = edge;
      }
    }
    std::fputs("\\sect\\sectd\\sbknone\n", f);
    previousEnd = band.end;
  }
  for (EM_BlockItem* b : rest) writeTextAsTable(f, b, page->flag);
  return EM_OK;
}

}  // extern "C"
