// The RTFD package writer: a folder "<name>.rtfd" holding "TXT.rtf" and a
// copy of every picture. Each page is one borderless table whose grid comes
// from the left and top edges of its blocks; a text block is written into its
// cell, a picture becomes an attachment and a table a nested table.
#include "libs/qxexport/Codepages.h"
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/OutputFile.h"
#include "libs/qxexport/Rtf.h"
#include "libs/qxexport/Rtfd.h"
#include "libs/qxexport/qxExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace qxexport;
using qxexport::rtfd::Grid;

extern "C" {
const int16_t kPt2Tp = 20;
}

namespace {

constexpr int16_t kFree = -1;
// Larger grids are treated as an allocation failure (the page writes no rows).
constexpr size_t kMaxGridCells = size_t(1) << 24;

std::string gPackage;  // set by the body, read by the picture writer

long long tp(int64_t v) { return static_cast<long long>(v) * kPt2Tp; }

bool endsWithRtfd(std::string_view path) {
  if (path.size() <= 4) return false;
  std::string_view tail = path.substr(path.size() - 5);
  const char* ext = ".rtfd";
  for (size_t i = 0; i < 5; ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ext[i]) return false;
  return true;
}

std::string textFile(std::string_view path) { return rtfd::packagePath(path) + "/TXT.rtf"; }

// Escaped bytes as the RTF writer does, except that a line feed becomes a
// line break (a backslash and a line feed) and there is no field mode.
void writeEscaped(std::FILE* f, std::string_view bytes) { rtf::writeEscapedBytes(f, bytes, "\\\n", "\\\\"); }

// A grid of `capacity` edges per axis.
bool initGrid(Grid& g, size_t capacity) {
  g.xEdges.assign(capacity, kFree);
  g.yEdges.assign(capacity, kFree);
  g.columns = g.rows = 0;
  g.hSpan.clear();
  g.vSpan.clear();
  g.items.clear();
  return true;
}

int32_t record(std::vector<int16_t>& edges, int64_t value) {
  const auto v = static_cast<int16_t>(std::clamp<int64_t>(value, 0, INT16_MAX));
  return EM_RecordBorder(v, edges.data(), static_cast<int32_t>(edges.size()), kFree);
}

// Position (from 1) of the first edge at or beyond `value`; past the last
// recorded edge, `fallback`.
int firstAtOrBeyond(const std::vector<int16_t>& edges, int64_t value, int fallback) {
  for (size_t i = 0; i < edges.size() && edges[i] != kFree; ++i)
    if (edges[i] >= value) return static_cast<int>(i) + 1;
  return fallback;
}

int16_t edgeAt(const std::vector<int16_t>& edges, int position) {
  if (position < 1 || size_t(position) > edges.size() || edges[size_t(position - 1)] == kFree) return 0;
  return edges[size_t(position - 1)];
}

bool allocateSpans(Grid& g) {
  if (g.columns <= 0 || g.rows <= 0) return false;
  const size_t cells = size_t(g.columns) * size_t(g.rows);
  if (cells > kMaxGridCells) return false;
  try {
    g.hSpan.assign(cells, 0);
    g.vSpan.assign(cells, 0);
    g.items.assign(cells, {});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Claims the range [c0, c1) x [r0, r1) for `item`: only grid cells still
// free are taken. An item whose start is taken joins the item that holds it.
void claim(Grid& g, void* item, int c0, int c1, int r0, int r1) {
  c0 = std::clamp(c0, 1, g.columns);
  r0 = std::clamp(r0, 1, g.rows);
  c1 = std::clamp(c1, c0 + 1, g.columns + 1);
  r1 = std::clamp(r1, r0 + 1, g.rows + 1);
  const size_t start = g.at(r0, c0);
  if (g.hSpan[start] != 0 || g.vSpan[start] != 0) {
    const int h = g.hSpan[start], v = g.vSpan[start];
    const int oc = c0 + (h < 0 ? h : 0), orow = r0 + (v < 0 ? v : 0);
    g.items[g.at(std::max(orow, 1), std::max(oc, 1))].push_back(item);
    return;
  }
  for (int r = r0; r < r1; ++r) {
    for (int c = c0; c < c1; ++c) {
      const size_t i = g.at(r, c);
      if (g.hSpan[i] != 0 || g.vSpan[i] != 0) continue;
      g.hSpan[i] = static_cast<int16_t>(c == c0 ? c1 - c0 : -(c - c0));
      g.vSpan[i] = static_cast<int16_t>(r == r0 ? r1 - r0 : -(r - r0));
    }
  }
  g.items[start].push_back(item);
}

// The phrase's characters as the byte string of their codes.
std::string rtfdByteString(const EM_Phrase* p) {
  std::string out;
  for (const EM_Char* c = p->FirstChar; c; c = c->Next) out += codeBytes(c->Data);
  return out;
}

void writeRows(EM_Layout* page, EM_BlockItem* table, Grid& g, std::FILE* f) {
  for (int r = 1; r <= g.rows; ++r) {
    if (table) {
      // A nested row carries its definition after its cells, in the
      // group that readers of nested tables look for.
      EM_RTFD_WriteTableRow(table, g, f, r);
      std::fputs("{\\*\\nesttableprops ", f);
      EM_RTFD_WriteTableHead(g, f, r);
      if (r == g.rows) std::fputs("\\lastrow", f);
      std::fputs("\\nestrow}\n", f);
    } else {
      EM_RTFD_WriteTableHead(g, f, r);
      EM_RTFD_WritePageRow(page, g, f, r);
    }
  }
}

// Copies `from` to the new file `to` (never over an existing one) with its
// mode and times. False when `to` exists or the copy fails.
bool copyNew(const char* from, const std::string& to, bool& exists) {
  exists = false;
  const int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st{};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    exists = errno == EEXIST;
    ::close(in);
    return false;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buf + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  if (ok) {
    ::fchmod(out, st.st_mode & 0777);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

}  // namespace

namespace qxexport::rtfd {

std::string packagePath(std::string_view path) {
  std::string out(path);
  if (!endsWithRtfd(path)) out += ".rtfd";
  return out;
}

const std::string& currentPackage() { return gPackage; }

}  // namespace qxexport::rtfd

void EM_RTFD_WriteByte(std::FILE* f, const char* bytes, int32_t maxLength) {
  if (!f || !bytes) return;
  size_t n = std::strlen(bytes);
  if (maxLength > 0) n = std::min(n, static_cast<size_t>(maxLength));
  writeEscaped(f, std::string_view(bytes, n));
}

int32_t EM_RTFD_WritePhrase(EM_Phrase* p, std::FILE* f, uint32_t textDir, uint32_t) {
  if (!f || !p || !p->FirstChar) return EM_OK;
  if (p->IndentT >= 0) std::fprintf(f, "\\sb%lld", tp(p->IndentT));
  else std::fputs("\\sb0", f);
  if (p->IndentL >= 0) std::fprintf(f, "\\li%lld", tp(p->IndentL));
  if (p->IndentR >= 0) std::fprintf(f, "\\ri%lld", tp(p->IndentR));
  else std::fputs("\\ri-1", f);
  if (isHorizontal(textDir)) std::fprintf(f, "\\sl-%lld\\slmult0", tp(p->Height));
  else if (isVertical(textDir)) std::fprintf(f, "\\sl%lld\\slmult0", tp(p->Width));
  // Phrases share no group: start from plain characters so that the style of
  // one phrase does not run on into the next.
  std::fputs("\\plain", f);
  std::fprintf(f, "\\fs%u", p->FontSize ? 2 * p->FontSize : 12u);
  if (p->Reserve._1) std::fprintf(f, "\\f%u", p->Reserve._1);
  if (p->Reserve._2) {
    std::fprintf(f, "\\cf%u", p->Reserve._2);
    if (p->Reserve._2 == 1) std::fputs("\\chcbpat2", f);
  }
  if (p->FontStyle & 1) std::fputs("\\b", f);
  if (p->FontStyle & 2) std::fputs("\\i", f);
  if (p->FontStyle & 4) std::fputs("\\ul", f);
  if (p->FontStyle & 0x1000) std::fputs("\\sub", f);
  if (p->FontStyle & 0x2000) std::fputs("\\super", f);
  std::fputc(' ', f);
  if (p->CharSet < 255) {
    writeEscaped(f, rtfdByteString(p));
  } else {
    // One fallback character after every unit, as the header's \uc1 says
    // the reader skips; nothing between units, or it would be text.
    for (uint16_t unit : rtf::utf16Units(p))
      std::fprintf(f, "\\u%d?", static_cast<int>(static_cast<int16_t>(unit)));
  }
  if (p->Next && p->IndentR >= 0) std::fputs("\\\n", f);
  return EM_OK;
}

int32_t EM_RTFD_WriteText(EM_BlockItem* b, std::FILE* f) {
  if (!b || b->Type != EM_BLOCK_TEXT) return EM_OK;
  for (EM_Phrase* p = b->Text.FirstPhrase; p; p = p->Next) EM_RTFD_WritePhrase(p, f, b->Text.TextDir, b->Text.FontAdjust);
  return EM_OK;
}

int32_t EM_RTFD_WriteImage(EM_BlockItem* b, std::FILE* f) {
  if (!b || b->Type != EM_BLOCK_IMAGE || (b->Image.DataType & 0xF) != 1 || !b->Image.Data) return EM_OK;
  const char* source = static_cast<const char*>(b->Image.Data);
  struct stat st{};
  if (::stat(source, &st) != 0) return EM_OK;
  const char* ext = "";
  switch (b->Image.ImageType) {
    case 1:
      ext = "jpg";
      break;
    case 2:
      ext = "png";
      break;
    case 3:
      ext = "pict";
      break;
    case 4:
      ext = "bmp";
      break;
    default:
      break;
  }
  std::string name, copy;
  bool copied = false;
  for (unsigned n = 0; n <= 0x10000 && !copied; ++n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%x.%s", n, ext);
    name = buf;
    copy = gPackage + "/" + name;
    bool exists = false;
    copied = copyNew(source, copy, exists);
    if (!copied && !exists) return EM_OK;  // the copy failed: the cell stays empty
  }
  if (!copied) return EM_OK;
  if (b->Image.EM_Rescale_Image) b->Image.EM_Rescale_Image(copy.data(), b->Width, b->Height, 0, 0);
  // The attachment character is the byte 0xAC.
  std::fprintf(f, "{{\\NeXTGraphic %s \\width%lld \\height%lld\n}\\'ac}\n", name.c_str(), tp(b->Width),
               tp(b->Height));
  return EM_OK;
}

namespace {

// A cell of one written row: grid columns [from, to). A range's start takes
// the columns after it that still belong to it, so that the row holds one
// cell as wide as the range: word processors lay out a horizontally merged
// cell at its first column's width and wrapped wide text a letter per line.
struct RowCell {
  int from = 1, to = 2;
  int hSpan = 0, vSpan = 0;  // of the grid cell at `from`
};

std::vector<RowCell> rowCells(const Grid& g, int row) {
  std::vector<RowCell> cells;
  for (int c = 1; c <= g.columns;) {
    const size_t i = g.at(row, c);
    RowCell cell{c, c + 1, g.hSpan[i], g.vSpan[i]};
    if (cell.hSpan > 1) {
      while (cell.to < c + cell.hSpan && cell.to <= g.columns && g.hSpan[g.at(row, cell.to)] == -(cell.to - c) &&
             g.vSpan[g.at(row, cell.to)] == cell.vSpan)
        ++cell.to;
    } else if (cell.hSpan < 0) {
      // A column whose range start lies behind a column taken by something
      // else: an empty cell of its own.
      cell.hSpan = cell.vSpan = 0;
    }
    cells.push_back(cell);
    c = cell.to;
  }
  return cells;
}

}  // namespace

void EM_RTFD_WriteTableHead(const Grid& g, std::FILE* f, int row) {
  // No gap between cells: each cell's text starts at its grid edge, as on
  // the page (a gap took room from narrow cells and wrapped their words).
  std::fprintf(f, "\\itap%d\\trowd \\taflags1 \\trgaph0\\trleft0 ", g.level);
  std::fputs("\\trbrdrt\\brdrnil \\trbrdrl\\brdrnil \\trbrdrr\\brdrnil \n", f);
  for (const RowCell& cell : rowCells(g, row)) {
    if (cell.vSpan > 1) std::fputs("\\clvmgf ", f);
    else if (cell.vSpan < 0) std::fputs("\\clvmrg ", f);
    std::fputs("\\clvertalt \\clshdrawnil ", f);
    const int64_t width = int64_t(edgeAt(g.xEdges, cell.to)) - edgeAt(g.xEdges, cell.from);
    std::fprintf(f, "\\clwWidth%lld\\clftsWidth3 ", tp(width));
    const int64_t height = int64_t(edgeAt(g.yEdges, row + 1)) - edgeAt(g.yEdges, row);
    std::fprintf(f, "\\clheight%lld ", tp(height));
    if (g.borders) {
      for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"})
        std::fprintf(f, "%s\\brdrs\\brdrw%d\\brdrcf%d ", side, 20, 0);
    } else {
      std::fputs("\\clbrdrt\\brdrnil \\clbrdrl\\brdrnil \\clbrdrb\\brdrnil \\clbrdrr\\brdrnil ", f);
    }
    std::fprintf(f, "\\clpadl%d \\clpadr%d ", 0, 0);
    // Each cell ends where the page's grid puts it: word processors lay
    // columns out by \cellx (evenly spread over six inches, as before, a
    // wide column squeezed its text to a letter per line).
    const long long cellx = tp(int64_t(edgeAt(g.xEdges, cell.to)) - edgeAt(g.xEdges, 1));
    std::fprintf(f, "\\gaph\\cellx%lld\n", cellx);
  }
}

namespace {

// One row of grid cells; `writeItem` writes what starts in a cell and
// tells whether it was a nested table.
template <typename WriteItem>
void writeGridRow(Grid& g, std::FILE* f, int row, WriteItem&& writeItem) {
  const std::vector<RowCell> cells = rowCells(g, row);
  for (size_t k = 0; k < cells.size(); ++k) {
    const RowCell& cell = cells[k];
    std::fprintf(f, "\\pard\\intbl\\itap%d", g.level);
    if (cell.vSpan >= 0) {
      std::fputs("\\ql\\qnatural\\pardirnatural\n", f);
      bool nestedTable = false;
      if (cell.hSpan > 0 && cell.vSpan > 0)
        for (void* item : g.items[g.at(row, cell.from)]) nestedTable |= writeItem(item);
      // A nested table leaves the paragraph at the inner level: the cell's
      // end belongs to this one, or readers lose the inner columns.
      if (nestedTable) std::fprintf(f, "\\pard\\intbl\\itap%d", g.level);
      std::fputs(" \n", f);
    }
    // A table inside a cell ends its cells and rows with the nesting words,
    // which readers need to keep it apart from the outer table.
    const bool nested = g.level > 1;
    std::fputs(nested ? "\\nestcell " : "\\cell ", f);
    if (nested) {
      std::fputc('\n', f);  // the row ends in its properties group
    } else if (k + 1 == cells.size()) {
      if (row == g.rows) std::fputs("\\lastrow", f);
      std::fputs("\\row\n", f);
    } else {
      std::fputc('\n', f);
    }
  }
}

}  // namespace

void EM_RTFD_WritePageRow(EM_Layout*, Grid& g, std::FILE* f, int row) {
  writeGridRow(g, f, row, [&](void* item) {
    auto* b = static_cast<EM_BlockItem*>(item);
    switch (b->Type) {
      case EM_BLOCK_TEXT:
        EM_RTFD_WriteText(b, f);
        break;
      case EM_BLOCK_IMAGE:
        EM_RTFD_WriteImage(b, f);
        break;
      case EM_BLOCK_TABLE:
        EM_RTFD_WriteTable(b, f);
        return true;
      default:
        break;
    }
    return false;
  });
}

void EM_RTFD_WriteTableRow(EM_BlockItem*, Grid& g, std::FILE* f, int row) {
  writeGridRow(g, f, row, [&](void* item) {
    auto* cell = static_cast<EM_Cell*>(item);
    for (EM_Phrase* p = cell->FirstPhrase; p; p = p->Next) EM_RTFD_WritePhrase(p, f, cell->TextDir, cell->AlignX);
    return false;
  });
}

int32_t EM_RTFD_BuildPageTable(EM_Layout* page, Grid& g) {
  EM_CheckBlockOverlap(page);
  std::vector<EM_BlockItem*> blocks;
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next)
    if (!EM_isEmtyBlock(b)) blocks.push_back(b);
  initGrid(g, std::min<size_t>(2 * blocks.size() + 16, INT16_MAX));
  record(g.xEdges, 1);
  record(g.xEdges, page->Width);
  record(g.yEdges, 1);
  record(g.yEdges, page->Height);
  for (EM_BlockItem* b : blocks) {
    record(g.xEdges, b->LocalX);
    record(g.yEdges, b->LocalY);
  }
  g.columns = record(g.xEdges, page->Width) - 1;
  g.rows = record(g.yEdges, page->Height) - 1;
  g.level = 1;
  g.borders = false;
  if (!allocateSpans(g)) {
    g.columns = g.rows = 0;
    return EM_ERR_NO_MEMORY;
  }
  for (EM_BlockItem* b : blocks) {
    const int c0 = record(g.xEdges, b->LocalX);
    const int r0 = record(g.yEdges, b->LocalY);
    const int c1 = firstAtOrBeyond(g.xEdges, int64_t(b->LocalX) + b->Width, g.columns + 1);
    const int r1 = firstAtOrBeyond(g.yEdges, int64_t(b->LocalY) + b->Height, g.rows + 1);
    claim(g, b, c0, c1, r0, r1);
  }
  return EM_OK;
}

int32_t EM_RTFD_BuildTableInfo(EM_BlockItem* t, Grid& g) {
  std::vector<EM_Cell*> cells;
  for (EM_Cell* c = t->Table.FirstCell; c; c = c->Next) cells.push_back(c);
  initGrid(g, std::min<size_t>(2 * cells.size() + 16, INT16_MAX));
  const int64_t right = int64_t(t->LocalX) + t->Width, bottom = int64_t(t->LocalY) + t->Height;
  record(g.xEdges, t->LocalX);
  record(g.yEdges, t->LocalY);
  record(g.xEdges, right);
  record(g.yEdges, bottom);
  for (EM_Cell* c : cells) {
    record(g.xEdges, c->Left);
    record(g.yEdges, c->Top);
    record(g.xEdges, int64_t(c->Left) + c->Width);
    record(g.yEdges, int64_t(c->Top) + c->Height);
  }
  g.columns = record(g.xEdges, right) - 1;
  g.rows = record(g.yEdges, bottom) - 1;
  g.level = 2;
  g.borders = true;
  if (!allocateSpans(g)) {
    g.columns = g.rows = 0;
    return EM_ERR_NO_MEMORY;
  }
  for (EM_Cell* c : cells) {
    // Covered positions of a normalised table hold no text of their own.
    if ((c->RowSpan & 0xF000) == 0xF000 || (c->ColSpan & 0xF000) == 0xF000) continue;
    claim(g, c, record(g.xEdges, c->Left), record(g.xEdges, int64_t(c->Left) + c->Width),
          record(g.yEdges, c->Top), record(g.yEdges, int64_t(c->Top) + c->Height));
  }
  return EM_OK;
}

int32_t EM_RTFD_WriteTable(EM_BlockItem* t, std::FILE* f) {
  if (!t || t->Type != EM_BLOCK_TABLE) return EM_OK;
  Grid g;
  const int32_t status = EM_RTFD_BuildTableInfo(t, g);
  if (status == EM_OK) writeRows(nullptr, t, g, f);
  return status;
}

void EM_RTFD_WritePageTable(EM_Layout* page, Grid& g, std::FILE* f) {
  writeRows(page, nullptr, g, f);
  g = Grid{};
}

extern "C" {

int32_t EM_RTFD_WriteHeader(EM_Document* doc, const char* path, int32_t) {
  if (!doc || !path) return EM_ERR_MISSING;
  const std::string package = rtfd::packagePath(path);
  // An existing folder is fine; a failure shows when the text file is made.
  ::mkdir(package.c_str(), 0777);
  OutputFile out(textFile(path).c_str(), "w+");
  if (!out.ok()) return out.status();
  EM_Layout* first = doc->FirstPage;
  if (!first) return out.close();
  std::FILE* f = out.get();
  EM_GetLargestPage(doc);
  for (EM_Layout* page = first; page; page = page->Next) {
    EM_IndexColor(page, &first->ColorT);
    EM_IndexFont(page, &first->FontT, 5);
  }
  int codePage = 1252;
  for (const EM_FontItem* e = first->FontT; e; e = e->Next) {
    const int cp = e->CharSet == 134 ? 936 : e->CharSet == 136 ? 950 : e->CharSet == 128 ? 932
                                                                  : e->CharSet == 129 ? 949 : 0;
    if (cp) {
      codePage = cp;
      break;
    }
  }
  std::fprintf(f, "{\\rtf1\\ansi\\ansicpg%d\\uc1\\cocoartf949\\cocoasubrtf460\n", codePage);
  if (first->FontT) {
    std::fputs("{\\fonttbl", f);
    int n = 1;
    for (const EM_FontItem* e = first->FontT; e; e = e->Next, ++n) {
      std::fprintf(f, "\\f%d\\fswiss\\fcharset%d ", n, e->CharSet > 255 || e->CharSet < 0 ? 0 : e->CharSet);
      // A name is escaped like text, so that no brace or backslash in it
      // can end the table early.
      writeEscaped(f, std::string_view(e->Name, strnlen(e->Name, sizeof e->Name)));
      std::fputc(';', f);
    }
    std::fputs("\n}\n", f);
  }
  if (first->ColorT) {
    std::fputs("{\\colortbl;", f);
    for (const EM_ColorItem* c = first->ColorT; c; c = c->Next)
      std::fprintf(f, "\\red%d\\green%d\\blue%d;", c->R, c->G, c->B);
    std::fputs("}\n", f);
  }
  return out.close();
}

int32_t EM_RTFD_WriteBody(EM_Document* doc, const char* path, int32_t) {
  if (!doc || !path) return EM_ERR_MISSING;
  OutputFile out(textFile(path).c_str(), "a+");
  if (!out.ok()) return out.status();
  std::FILE* f = out.get();
  gPackage = rtfd::packagePath(path);
  for (EM_Layout* page = doc->FirstPage; page; page = page->Next) {
    EM_CombinePhraseInLine(page);
    EM_FillSpace(page);
    EM_SplitBeforeIndexFont(page, 1);
    EM_SplitePhrase(page);
    EM_AdjustPaperSize(page, 1024, 1584, 1);
    EM_SortBlocks(page);
    EM_MergeBlocks(page);
    EM_AdjustFontSize(page, 0.8);
    EM_AdjustIndent(page);
    EM_AddAlignX(page);

    std::fprintf(f, "\\paperw%lld\\paperh%lld\\margl%lld\\margr%lld\\margb%lld\\margt%lld\\vieww%lld\\viewh%lld\\viewkind0\n",
                 tp(int64_t(page->Width) + 2), tp(int64_t(page->Height) + 2), tp(page->MarginLeft),
                 tp(page->MarginRight), tp(page->MarginBottom), tp(page->MarginTop), tp(int64_t(page->Width) + 2),
                 tp(int64_t(page->Height) + 2));
    std::fputs("\\pard\\ql\\qnatural\\pardirnatural\n\n", f);
    std::fputs("\\f1\\fs16 \\cf0 \\\n\n", f);
    Grid grid;
    if (EM_RTFD_BuildPageTable(page, grid) == EM_OK) EM_RTFD_WritePageTable(page, grid, f);
    std::fputs("\\pard\\ql\\qnatural\\pardirnatural\n\n", f);
    std::fputs("\\cf0 \\\n", f);
  }
  return out.close();
}

int32_t EM_RTFD_WriteTail(EM_Document* doc, const char* path, int32_t) {
  if (!doc || !path) return EM_ERR_MISSING;
  OutputFile out(textFile(path).c_str(), "a+");
  if (!out.ok()) return out.status();
  std::fputs("}\n", out.get());
  return out.close();
}

}  // extern "C"
