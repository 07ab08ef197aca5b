// The HTML writers. The table-layout writer lays every page out as one HTML
// table whose grid comes from the edges of the page's blocks; the style-sheet
// writer places every block absolutely with inline CSS. Both share their
// phrase, text, picture and table code; pictures go to a folder beside the
// HTML file.
#include "libs/qxexport/Codepages.h"
#include "libs/qxexport/Fonts.h"
#include "libs/qxexport/Html.h"
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/OutputFile.h"
#include "libs/qxexport/qxExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace qxexport;

extern "C" {
const uint16_t kFSizeTbl[7] = {7, 12, 22, 30, 40, 64, 100};
}

namespace {

// The notice of the header comment.
constexpr const char* kNotice = "Written by qxExport";

// Grid edges per axis, as the table normaliser keeps them.
constexpr size_t kEdgeCapacity = 1024;

bool cjkCharSet(int32_t cs) {
  switch (cs) {
    case 128:
    case 129:
    case 134:
    case 136:
    case 932:
    case 936:
    case 949:
    case 950:
      return true;
    default:
      return false;
  }
}

int htmlSize(uint32_t fontSize) {
  if (fontSize == 0) return 4;
  int last = 0;
  for (int i = 0; i < 7; ++i)
    if (kFSizeTbl[i] <= fontSize) last = i;
  return last + 1;
}

const char* alignX(uint32_t code) {
  return code == 1 ? " ALIGN=CENTER" : code == 2 ? " ALIGN=RIGHT" : " ALIGN=LEFT";
}
const char* alignY(uint32_t code) {
  return code == 1 ? " VALIGN=MIDDLE" : code == 2 ? " VALIGN=BOTTOM" : " VALIGN=TOP";
}

// The name HTML gives a Windows code page.
const char* htmlCharsetName(int32_t codePage) {
  switch (codePage) {
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "EUC-KR";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    default: return "windows-1252";
  }
}

// Text for an attribute value in double quotes.
void writeAttribute(std::FILE* f, const std::string& s) {
  for (char ch : s) {
    switch (ch) {
      case '"':
        std::fputs("&quot;", f);
        break;
      case '&':
        std::fputs("&amp;", f);
        break;
      case '<':
        std::fputs("&lt;", f);
        break;
      case '>':
        std::fputs("&gt;", f);
        break;
      default:
        std::fputc(ch, f);
    }
  }
}

// A page in a code page holds the characters of its code page as they are
// and every other one as a numeric character reference, so any reader gets
// every character under the one character set the page declares. Set by
// the header writer from its mode and the document's language.
bool gReferences = false;
int32_t gPageCharSet = 0;

std::string fontName(const EM_Phrase* p) {
  const size_t n = strnlen(p->FontName, sizeof p->FontName);
  if (p->CharSet == 255) return fonts::nameToUtf8(p->FontName, n, 255);  // the page is UTF-8
  std::string name(p->FontName, n);
  if (gReferences)
    for (unsigned char ch : name)
      if (ch >= 0x80) return {};  // a name in another code page: the reader's default font
  return name;
}

void writeCharacter(std::FILE* f, uint32_t code, bool highAsBlank) {
  if (gReferences && code >= 0x80) {
    if (const uint32_t native = nativeCodeOf(code, gPageCharSet); native != 0) {
      const std::string bytes = codeBytes(native);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
    } else if (isScalarValue(code)) {
      std::fprintf(f, "&#%u;", code);
    } else {
      std::fputs("&#xFFFD;", f);
    }
    return;
  }
  switch (code) {
    case ' ':
      std::fputs("&nbsp;", f);
      return;
    case '<':
      std::fputs("&lt;", f);
      return;
    case '>':
      std::fputs("&gt;", f);
      return;
    case '&':
      std::fputs("&amp;", f);
      return;
    case '\n':
      std::fputs("<br>", f);
      return;
    case 0:
      return;  // an empty position writes nothing (a zero byte is no text)
    default:
      break;
  }
  if (highAsBlank && code >= 128 && code <= 255) {
    std::fputs("&nbsp;", f);
    return;
  }
  bool started = false;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto b = static_cast<unsigned char>(code >> shift);
    if (b || started) {
      std::fputc(b, f);
      started = true;
    }
  }
}

bool endsWord(uint32_t code) { return code == ',' || code == ' ' || code == '.' || code == '?' || code == '!'; }

// Edge list with the normaliser's tolerance of 3 units, over 32-bit values
// (pages stacked for HTML can be taller than a 16-bit coordinate).
struct Edges {
  std::vector<int32_t> at;
  int32_t record(int64_t value64) {
    const auto value = static_cast<int32_t>(std::clamp<int64_t>(value64, INT32_MIN / 2, INT32_MAX / 2));
    const int32_t lo = value - 3, hi = value + 3;
    size_t nearest = 0;
    for (size_t i = 0; i < at.size(); ++i) {
      const int32_t e = at[i];
      if (!nearest || std::abs(e - value) < std::abs(at[nearest - 1] - value)) nearest = i + 1;
      if (e > hi) {
        if (at.size() >= kEdgeCapacity) return int32_t(nearest);
        at.insert(at.begin() + std::ptrdiff_t(i), value);
        return int32_t(i + 1);
      }
      if (e >= lo) {
        const bool last = i + 1 >= at.size();
        if (last || at[i + 1] > hi || std::abs(at[i + 1] - value) > std::abs(e - value)) return int32_t(i + 1);
      }
    }
    if (at.size() >= kEdgeCapacity) return int32_t(nearest);
    at.push_back(value);
    return int32_t(at.size());
  }
  int32_t value(int32_t position) const {
    return position >= 1 && size_t(position) <= at.size() ? at[size_t(position - 1)] : 0;
  }
};

void openRow(std::FILE* f, int64_t row, const std::vector<int32_t>& yEdges) {
  const int32_t top = row >= 0 && size_t(row) < yEdges.size() ? yEdges[size_t(row)] : 0;
  const int32_t bottom = row + 1 >= 0 && size_t(row + 1) < yEdges.size() ? yEdges[size_t(row + 1)] : top;
  std::fprintf(f, "\t\t<TR HEIGHT=%d INDEX=%lld>\r\n", bottom - top, static_cast<long long>(row + 1));
}

// The picture folder, stem and base name of an HTML path.
struct PictureNames {
  std::string folder, base;
  size_t start = 0;  // where the reference begins
};

// A relative URL of a path: bytes other than unreserved URL characters and
// "/" are percent-encoded.
std::string relativeUrl(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

PictureNames pictureNames(const std::string& path) {
  PictureNames n;
  const size_t colon = path.rfind(':');
  n.start = colon == std::string::npos ? 0 : colon + 1;
  std::string stem = path;
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot >= n.start && path.size() - dot <= 5) stem = path.substr(0, dot);
  if (stem.size() > n.start + 1014) stem.resize(n.start + 1014);
  size_t sep = stem.rfind(':');
  if (sep == std::string::npos) sep = stem.rfind('/');
  n.base = sep == std::string::npos ? stem : stem.substr(sep);
  n.folder = stem + ".files";
  return n;
}

// What a body writer does with every block of the style-sheet page.
void writeBlockCss(EM_BlockItem* b, std::FILE* f, const char* path) {
  switch (b->Type) {
    case EM_BLOCK_TEXT:
      EM_HTML_WriteText(b, f, 1);
      break;
    case EM_BLOCK_IMAGE:
      EM_HTML_WriteImage(b, f, 1, path);
      break;
    case EM_BLOCK_TABLE:
      EM_HTML_WriteTable(b, f, 1);
      break;
    default:
      break;
  }
}

int32_t writeHeader(EM_Document* doc, const char* path, int32_t mode, bool css) {
  if (!doc || !path) return EM_ERR_MISSING;
  if (doc->FirstPage) EM_AdjustFontSize(doc->FirstPage, 1.0);
  gReferences = mode != 255;
  gPageCharSet = languageCharSet(doc);
  for (EM_Layout* page = doc->FirstPage; page; page = page->Next) {
    const int32_t r = EM_Encode(page, gReferences ? 256 : 255);
    if (r != EM_OK) return r;
  }
  OutputFile out(path, "w+");
  if (!out.ok()) return out.status();
  std::FILE* f = out.get();
  // Real comments: the notice and the document type stay comments to any
  // HTML parser.
  std::fprintf(f, "<!-- %s -->\n", kNotice);
  if (css) std::fputs("<!--    DOCTYPE HTML 4.0   -->\n<!-- Cascade Style Sheet 2.0 -->\n<HTML>\n<HEAD>\n", f);
  else std::fputs("<!--    DOCTYPE HTML 3.0   -->\n<HTML>\n<HEAD>\n", f);
  // The character set is declared inside the head, where a parser looks for it.
  std::fprintf(f, "<meta http-equiv=\"content-type\" content=\"text/html; charset=%s\">\n",
               mode == 255 ? "UTF-8" : htmlCharsetName(windowsCodePageOf(gPageCharSet)));
  std::fputs("</HEAD>\n", f);
  return out.close();
}

int32_t writeTail(EM_Document* doc, const char* path) {
  if (!doc || !path) return EM_ERR_MISSING;
  OutputFile out(path, "a+");
  if (!out.ok()) return out.status();
  std::fputs("</HTML>\n", out.get());
  return out.close();
}

}  // namespace

namespace {

// Where a phrase stands in its line: a phrase that the script or style
// split cut from the one before it (IndentR -1 there) continues that
// phrase's line, and nothing may come between them that a reader takes
// for a blank or a line break.
struct InLine {
  bool continues = false;  // the phrase before it runs on into it
  bool goesOn = false;     // it runs on into the next one
};

InLine inLine(const EM_Phrase* before, const EM_Phrase* p) {
  return {before && before->IndentR == -1, p->Next && p->IndentR == -1};
}

int32_t writePhrase(EM_Phrase* p, std::FILE* f, int32_t divForm, uint32_t textDir, int32_t position, InLine at) {
  if (!p || !f) return EM_OK;
  const bool vertical = isVertical(textDir);
  const std::string name = fontName(p);
  if (divForm) {
    // A line is one DIV; a phrase continuing it is a styled span inside.
    std::fputs(at.continues ? "<span STYLE=\"" : "\t<div STYLE=\"", f);
    std::fprintf(f, "font-size: %upx; color: #%02X%02X%02X", p->FontSize, p->FontColor.R, p->FontColor.G,
                 p->FontColor.B);
    if (!name.empty()) {
      std::fputs("; font-family: ", f);
      writeAttribute(f, name);
      std::fputc(' ', f);
    }
    std::fputs(at.continues ? "\"" : "; white-space:nowrap\"", f);
  } else {
    std::fputs(at.continues ? "<FONT" : "\r\n<FONT", f);
    std::fprintf(f, " COLOR=#%02X%02X%02X SIZE=%d", p->FontColor.R, p->FontColor.G, p->FontColor.B,
                 htmlSize(p->FontSize));
    const auto first = static_cast<unsigned char>(p->FontName[0]);
    if (first >= 1 && first <= 127) {
      std::fputs(" FACE=\"", f);
      writeAttribute(f, name);
      std::fputc('"', f);
    }
  }
  std::fputc('>', f);
  const uint32_t style = p->FontStyle;
  // One style element at most; sub- and superscript get their opening tags
  // too, so that every closing tag has one.
  const char* close = nullptr;
  if (style & 1) std::fputs("<B>", f), close = "</B>";
  else if (style & 2) std::fputs("<I>", f), close = "</I>";
  else if (style & 4) std::fputs("<U>", f), close = "</U>";
  else if (style & 0x1000) std::fputs("<sub>", f), close = "</sub>";
  else if (style & 0x2000) std::fputs("<sup>", f), close = "</sup>";

  const bool absolute = position <= -1;
  // Opens the span that starts at character `c`, placed `down` lower than
  // the character (or the phrase) when the phrase is absolutely placed.
  auto openSpan = [&](const EM_Char* c, uint32_t down) {
    // No white space between spans: it would be a blank inside a word for
    // anything that reads or copies the text.
    std::fputs("<span", f);
    if (!absolute) {
      std::fputs(vertical ? " STYLE=\"writing-mode:tb-rl; z-index:2\">" : " STYLE=\" z-index:2\">", f);
      return;
    }
    std::fputs(" STYLE=\"position:absolute;z-index:2; ", f);
    if (vertical) std::fprintf(f, "left:%upx; top:%upx; writing-mode:tb-rl\">", p->LocalX, c->LocalY + down);
    else std::fprintf(f, "left:%upx; top:%upx\">", c->LocalX, p->LocalY + down);
  };
  if (cjkCharSet(p->CharSet)) {
    for (const EM_Char* c = p->FirstChar; c; c = c->Next) {
      openSpan(c, 0);
      writeCharacter(f, c->Data, true);
      std::fputs("</span>", f);
    }
  } else {
    bool open = false;
    for (const EM_Char* c = p->FirstChar; c; c = c->Next) {
      if (!open) {
        // A subscript sits half a line lower.
        const bool sub = style & 0x1000;
        openSpan(c, sub ? (vertical ? c->Height : p->Height) / 2 : 0);
        open = true;
      }
      writeCharacter(f, c->Data, false);
      if (endsWord(c->Data) || !c->Next) {
        std::fputs("</span>", f);
        open = false;
      }
    }
  }
  if (close) std::fputs(close, f);
  if (divForm) {
    if (at.continues) std::fputs("</span>", f);
    if (!at.goesOn) std::fputs("\t</div>\r\n\r\n", f);
  } else {
    std::fputs(at.goesOn ? "</FONT>" : "</FONT>\r\n", f);
    if (p->Next && p->IndentR != -1) std::fputs("<br>", f);
  }
  return EM_OK;
}

// The phrases of a text block or cell, each line's phrases together.
void writePhrases(EM_Phrase* first, std::FILE* f, int32_t divForm, uint32_t textDir, int32_t position) {
  const EM_Phrase* before = nullptr;
  for (EM_Phrase* p = first; p; before = p, p = p->Next)
    writePhrase(p, f, divForm, textDir, position, inLine(before, p));
}

}  // namespace

int32_t EM_HTML_WritePhrase(EM_Phrase* p, std::FILE* f, int32_t divForm, uint32_t textDir, int32_t position) {
  return writePhrase(p, f, divForm, textDir, position, {});
}

int32_t EM_HTML_WriteText(EM_BlockItem* b, std::FILE* f, int32_t divForm, bool closeCell) {
  if (!b || b->Type != EM_BLOCK_TEXT) return EM_OK;
  if (!divForm && closeCell) std::fprintf(f, "%s VALIGN=TOP>\r\n", alignX(b->Text.FontAdjust));
  writePhrases(b->Text.FirstPhrase, f, divForm, b->Text.TextDir, -1);
  return EM_OK;
}

int32_t EM_CSS_WriteStyle(EM_BlockItem* b, std::FILE* f) {
  int n = std::fprintf(f, " STYLE=\"position:absolute; left:%upx; top:%upx; width:%upx; height:%upx; ", b->LocalX,
                       b->LocalY, b->Width, b->Height);
  if (b->Type == EM_BLOCK_IMAGE) n += std::fprintf(f, "z-index:%d\"", b->Image.Layer == 0 ? 1 : 3);
  else n += std::fprintf(f, "z-index:2\"");
  return n;
}

int32_t EM_HTML_WriteTable(EM_BlockItem* t, std::FILE* f, int32_t cssForm) {
  if (!t || t->Type != EM_BLOCK_TABLE) return EM_OK;
  EM_FixTableIndex(t);
  EM_SortTableCell(t);
  const EM_Table& tb = t->Table;
  std::fprintf(f, "<TABLE BORDER=%u COLOR=#%02X%02X%02X ROWCOUNT=%u COLCOUNT=%u WIDTH=%u HEIGHT=%u", tb.BordWidth,
               tb.BordColor.R, tb.BordColor.G, tb.BordColor.B, tb.RowCount, tb.ColCount, t->Width, t->Height);
  if (cssForm) EM_CSS_WriteStyle(t, f);
  std::fputs(">\r\n", f);
  std::map<std::pair<int, int>, EM_Cell*> cells;
  for (EM_Cell* c = tb.FirstCell; c; c = c->Next) cells.emplace(std::pair{int(c->RowIndex), int(c->ColIndex)}, c);
  for (int r = 1; r <= tb.RowCount; ++r) {
    std::fprintf(f, "\t<TR INDEX=%d>\r\n", r);
    for (int col = 1; col <= tb.ColCount; ++col) {
      auto it = cells.find({r, col});
      if (it == cells.end()) continue;
      EM_Cell* c = it->second;
      if (c->RowSpan < 0 || c->ColSpan < 0) continue;  // covered by a spanning cell
      std::fprintf(f, "\t\t<TD WIDTH=%d HEIGHT=%d", int(c->Width) - 1, int(c->Height) - 1);
      if (c->RowSpan > 1 || c->ColSpan > 1) std::fprintf(f, " ROWSPAN=%d COLSPAN=%d", c->RowSpan, c->ColSpan);
      std::fprintf(f, "%s%s", alignX(c->AlignX), alignY(c->AlignY));
      // Two hexadecimal places per channel: a colour of three parts.
      std::fprintf(f, " BGCOLOR=#%02X%02X%02X>", c->BkColor.R, c->BkColor.G, c->BkColor.B);
      if (!c->FirstPhrase) std::fputs("&nbsp;", f);
      writePhrases(c->FirstPhrase, f, 1, c->TextDir, static_cast<int32_t>(std::min<uint32_t>(t->LocalY, INT32_MAX)));
      std::fputs("</TD>\r\n", f);
    }
    std::fputs("\t</TR>\r\n", f);
  }
  std::fputs("</TABLE>\r\n", f);
  return EM_OK;
}

int32_t EM_HTML_WriteImage(EM_BlockItem* b, std::FILE* f, int32_t cssForm, const char* htmlPath) {
  if (!b || b->Type != EM_BLOCK_IMAGE || !b->Image.Data || !htmlPath) return EM_OK;
  const bool isPath = (b->Image.DataType & 0xF) != 0;
  if (!isPath && b->Image.DataSize == 0) return EM_OK;
  // Pictures go beside the page under its final name (the page itself may
  // be written under a temporary one).
  const PictureNames names = pictureNames(finalPathOf(htmlPath));
  ::mkdir(names.folder.c_str(), 0777);
  const char* ext = b->Image.ImageType == 1 ? ".jpg" : b->Image.ImageType == 2 ? ".png" : b->Image.ImageType == 3 ? ".pict" : ".bmp";
  std::string candidate;
  int fd = -1;
  char letters[5] = "AAAA";
  for (;;) {
    candidate = names.folder + names.base + letters + ext;
    fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) break;
    // Only a name already taken is worth another try.
    if (errno != EEXIST) return EM_ERR_OPEN;
    int i = 3;
    while (i >= 0 && letters[i] == 'Z') letters[i--] = 'A';
    if (i < 0) return EM_ERR_OPEN;
    ++letters[i];
  }
  bool ok = true;
  if (isPath) {
    const int in = ::open(static_cast<const char*>(b->Image.Data), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
      ::close(fd);
      return EM_ERR_OPEN;
    }
    char buf[1024];
    for (;;) {
      const ssize_t n = ::read(in, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (::write(fd, buf, size_t(n)) != n) {
        ok = false;
        break;
      }
    }
    ::close(in);
  } else {
    const auto* data = static_cast<const char*>(b->Image.Data);
    ok = ::write(fd, data, b->Image.DataSize) == ssize_t(b->Image.DataSize);
  }
  if (::close(fd) != 0 || !ok) return EM_ERR_OPEN;
  // Linked relative to the page, so the page and its folder can move
  // together; a URL path separates with "/".
  const size_t slash = names.folder.rfind('/');
  const std::string reference =
      relativeUrl((slash == std::string::npos ? names.folder : names.folder.substr(slash + 1)) +
                  candidate.substr(names.folder.size()));
  std::fputs("<IMG", f);
  if (cssForm) EM_CSS_WriteStyle(b, f);
  std::fputs(" SRC=\"", f);
  writeAttribute(f, reference);
  std::fputs("\">\r\n", f);
  return EM_OK;
}

void EM_HTML_FillEmptyCell(int64_t from, int64_t to, int32_t columns, const std::vector<int32_t>& yEdges,
                           const std::vector<bool>& occupied, std::FILE* f) {
  if (columns <= 0) return;
  for (int64_t q = std::max<int64_t>(from, 0); q < to; ++q) {
    const int64_t row = q / columns, col = q % columns;
    if (col == 0) openRow(f, row, yEdges);
    if (size_t(q) >= occupied.size() || !occupied[size_t(q)])
      std::fputs("\t\t\t<TD>&nbsp;</TD>\r\n", f);  // the grid's own bookkeeping stays off the page
    if (col == columns - 1) std::fputs("\t\t</TR>\r\n", f);
  }
}

extern "C" {

int32_t EM_HTML_WriteHeader(EM_Document* doc, const char* path, int32_t mode) {
  return writeHeader(doc, path, mode, false);
}

int32_t EM_CSS_WriteHeader(EM_Document* doc, const char* path, int32_t mode) {
  return writeHeader(doc, path, mode, true);
}

int32_t EM_HTML_WriteBody(EM_Document* doc, const char* path, int32_t mode) {
  if (!doc || !path) return EM_ERR_MISSING;
  gReferences = mode != 255;
  OutputFile out(path, "a+b");
  if (!out.ok()) return out.status();
  std::FILE* f = out.get();
  const EM_Layout* first = doc->FirstPage;
  const EM_Color bk = first ? first->BKColor : EM_Color{255, 255, 255};
  std::fprintf(f, "<BODY BGCOLOR=#%02X%02X%02X WIDTH=%u HEIGHT=%u>\r\n", bk.R, bk.G, bk.B, doc->Width, doc->Height);
  for (EM_Layout* page = doc->FirstPage; page; page = page->Next) {
    if (page->FirstBlock) {
      EM_SortBlocks(page);
      Edges xs, ys;
      xs.record(0);
      xs.record(page->Width);
      ys.record(0);
      ys.record(page->Height);
      for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
        xs.record(b->LocalX);
        ys.record(b->LocalY);
        xs.record(int64_t(b->LocalX) + b->Width);
        ys.record(int64_t(b->LocalY) + b->Height);
      }
      ys.record(1);
      const int32_t columns = std::max(xs.record(page->Width) - 1, 1);
      // Row 0 is the row of column widths; the blocks begin in row 1.
      const int32_t rows = std::max(ys.record(page->Height) - 1, 2);
      std::vector<int32_t> yEdges = ys.at;
      while (yEdges.size() < size_t(rows) + 1) yEdges.push_back(yEdges.empty() ? 0 : yEdges.back());

      // The layout grid is the page's, not a table of the document: no borders.
      std::fputs("\t<TABLE border=0>\r\n\t\t<TR HEIGHT=1>\r\n", f);
      for (int32_t c = 1; c <= columns; ++c) std::fprintf(f, "\t\t\t<TD WIDTH=%d>&nbsp;</TD>\r\n", xs.value(c + 1) - xs.value(c));
      std::fputs("\t\t</TR>\r\n", f);

      // Each block's cell, in grid order. The occupancy grid is as large as
      // the page's grid; a block whose first position another block already
      // covers is written into that block's cell, so no text is lost.
      const size_t positions = size_t(columns) * size_t(rows);
      std::vector<bool> occupied(positions, false);
      struct Start {
        int32_t row, column, rowSpan, columnSpan;
        std::vector<EM_BlockItem*> blocks;
      };
      std::map<size_t, Start> starts;
      std::vector<size_t> owner(positions, SIZE_MAX);
      std::vector<std::pair<size_t, EM_BlockItem*>> order;
      for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
        const int32_t c = std::clamp(xs.record(b->LocalX) - 1, 0, columns - 1);
        const int32_t r = std::clamp(ys.record(b->LocalY) - 1, 1, rows - 1);
        order.push_back({size_t(c) + size_t(columns) * size_t(r), b});
      }
      std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
      for (auto& [p, b] : order) {
        if (owner[p] != SIZE_MAX) {
          starts[owner[p]].blocks.push_back(b);
          continue;
        }
        const int32_t c = int32_t(p % size_t(columns)), r = int32_t(p / size_t(columns));
        const int32_t cEnd = std::clamp(xs.record(int64_t(b->LocalX) + b->Width) - 1, c + 1, columns);
        const int32_t rEnd = std::clamp(ys.record(int64_t(b->LocalY) + b->Height) - 1, r + 1, rows);
        Start s{r, c, rEnd - r, cEnd - c, {b}};
        for (int32_t rr = r; rr < rEnd; ++rr) {
          for (int32_t cc = c; cc < cEnd; ++cc) {
            const size_t q = size_t(cc) + size_t(columns) * size_t(rr);
            if (owner[q] != SIZE_MAX) continue;
            owner[q] = p;
            occupied[q] = true;
          }
        }
        starts.emplace(p, std::move(s));
      }

      int64_t next = columns;  // the start of row 1
      for (auto& [p, s] : starts) {
        EM_HTML_FillEmptyCell(next, int64_t(p), columns, yEdges, occupied, f);
        if (s.column == 0) openRow(f, s.row, yEdges);
        std::fputs("\t\t\t<TD", f);
        if (s.columnSpan > 1) std::fprintf(f, " COLSPAN=%d", s.columnSpan);
        if (s.rowSpan > 1) std::fprintf(f, " ROWSPAN=%d", s.rowSpan);
        bool cellOpen = true;
        for (EM_BlockItem* b : s.blocks) {
          if (b->Type == EM_BLOCK_TEXT) {
            EM_HTML_WriteText(b, f, 0, cellOpen);
          } else {
            if (cellOpen) std::fputc('>', f);
            if (b->Type == EM_BLOCK_IMAGE) EM_HTML_WriteImage(b, f, 0, path);
            else if (b->Type == EM_BLOCK_TABLE) EM_HTML_WriteTable(b, f, 0);
          }
          cellOpen = false;
        }
        std::fputs("</TD>\r\n", f);
        if (s.column == columns - 1) std::fputs("\t\t</TR>\r\n", f);
        next = int64_t(p) + 1;
      }
      EM_HTML_FillEmptyCell(next, int64_t(positions), columns, yEdges, occupied, f);
      std::fputs("</TABLE>\r\n", f);
    }
    std::fputs("<hr>\n", f);
  }
  std::fputs("</BODY>\r\n", f);
  return out.close();
}

int32_t EM_CSS_WriteBody(EM_Document* doc, const char* path, int32_t mode) {
  if (!doc || !path) return EM_ERR_MISSING;
  gReferences = mode != 255;
  OutputFile out(path, "a+b");
  if (!out.ok()) return out.status();
  std::FILE* f = out.get();
  const EM_Layout* first = doc->FirstPage;
  const EM_Color bk = first ? first->BKColor : EM_Color{255, 255, 255};
  std::fprintf(f, "<BODY BGCOLOR=#%02X%02X%02X>\r\n", bk.R, bk.G, bk.B);
  for (EM_Layout* page = doc->FirstPage; page; page = page->Next)
    for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) writeBlockCss(b, f, path);
  std::fputs("</BODY>\r\n", f);
  return out.close();
}

int32_t EM_HTML_WriteTail(EM_Document* doc, const char* path, int32_t) { return writeTail(doc, path); }
int32_t EM_CSS_WriteTail(EM_Document* doc, const char* path, int32_t) { return writeTail(doc, path); }

}  // extern "C"
