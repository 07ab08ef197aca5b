// The XML debug dump of an export document, written before any
// normalisation when the output path asks for it, and its reader for tools.
// The file is read back only here; a damaged or hostile file is refused
// with a status, within fixed limits of size and record count.
#include "libs/qxexport/XmlDump.h"

#include "libs/qxexport/Lists.h"
#include "libs/qxexport/qxExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace qxexport;

namespace {

// Limits of the reader.
constexpr int64_t kMaxDumpBytes = int64_t(256) << 20;
// One shared total for pages, blocks, cells, phrases and characters, since the reader of each of
// these calls Reader::count().
constexpr int64_t kMaxRecords = 4'000'000;
// Bounds both DataSize and FileSize in readImage, which tests them before it allocates a buffer of
// that size.
constexpr uint32_t kMaxPictureBytes = 64u << 20;

// std::isalnum follows the locale, so the test against 0x80 keeps the answer to ASCII letters and
// digits.
bool isPlain(unsigned char b) { return std::isalnum(b) && b < 0x80; }

// Unsigned fields go through the file as signed numbers and come back unchanged: 0xFFFFFFFF is
// written as -1, and the cast in Text::get turns -1 into 0xFFFFFFFF again.
int32_t num(uint32_t v) { return static_cast<int32_t>(v); }

// A table reference or callback as a number: 0 for none, never 0 otherwise.
int32_t reference(const void* p) {
  if (!p) return 0;
  // Just the low 32 bits are kept, and these can be zero for a valid pointer; the next line then
  // gives 1. The number cannot be turned back into a pointer; the reader merely tests it for zero.
  const auto v = static_cast<int32_t>(reinterpret_cast<uintptr_t>(p));
  return v ? v : 1;
}

// State shared by all the read functions of one load. Once status is set, count() returns false,
// so no further record is begun and the nested loops unwind.
struct Reader {
  int64_t records = 0;
  int32_t status = 0;  // first failure

  bool count() {
    // The record is counted before the comparison, so number 4,000,000 is still accepted and the
    // next one fails.
    if (++records > kMaxRecords) fail(EM_XML_ERR_FORMAT);
    return status == 0;
  }
  void fail(int32_t s) {
    // Later failures are usually consequences of the first, so they must not replace its code.
    if (!status) status = s;
  }
};

// A view of element content.
struct Text {
  // Borrowed bytes without a terminator. They point into the string that EM_DocFromTxt fills,
  // which has to outlive every view cut from it.
  const char* p;
  int64_t n;
  // Matches direct children alone, so asking a phrase for Width cannot return the Width of one of
  // its characters. `out` is left untouched when the element is missing.
  bool find(const char* name, Text& out) const {
    int64_t len = 0;
    const int64_t at = EM_TargetFromFile(p, n, name, &len, nullptr);
    if (at < 0) return false;
    out = {p + at, len};
    return true;
  }
  bool has(const char* name) const {
    Text t;
    return find(name, t);
  }
  // A number field; `keep` when the field is missing.
  template <typename T>
  void get(const char* name, T& field) const {
    Text t;
    if (find(name, t)) field = static_cast<T>(EM_LongFromFile(t.p, t.n));
  }
  // The writers put out an empty element for an empty list, such as <EM_Phrase></EM_Phrase>.
  // each() skips these by this test, so no record is made for them.
  bool blank() const {
    for (int64_t i = 0; i < n; ++i)
      if (!std::isspace(static_cast<unsigned char>(p[i]))) return false;
    return true;
  }
  // Calls fn(content) for every direct child element `name` in order.
  template <typename Fn>
  void each(const char* name, Fn&& fn) const {
    int64_t off = 0;
    while (off < n) {
      int64_t len = 0, used = 0;
      // `used` counts from p + off and ends just behind the closing tag, so the next search starts
      // again at the depth of the siblings. An element with no closing tag ends the loop without
      // setting a failure.
      const int64_t at = EM_TargetFromFile(p + off, n - off, name, &len, &used);
      if (at < 0 || used <= 0) return;
      Text child{p + off + at, len};
      if (!child.blank() && !fn(child)) return;
      off += used;
    }
  }
};

void readName(const Text& t, const char* name, char (&field)[64]) {
  Text f;
  if (!t.find(name, f)) return;
  // EM_RowFromFile clears just the 63 bytes it is given, so this call is what sets the last byte
  // of the field to zero.
  std::memset(field, 0, sizeof field);
  // One byte is kept for the terminator: a full name is still a string.
  EM_RowFromFile(f.p, f.n, reinterpret_cast<uint8_t*>(field), sizeof field - 1);
}

void readColor(const Text& t, const char* prefix, EM_Color& c) {
  const std::string p(prefix);
  t.get((p + ".R").c_str(), c.R);
  t.get((p + ".G").c_str(), c.G);
  t.get((p + ".B").c_str(), c.B);
}

// Returning false stops the each() loop of the phrase. Once added, the character belongs to the
// phrase.
bool readChar(Reader& r, const Text& t, EM_Phrase* phrase) {
  if (!r.count()) return false;
  EM_Char* c = EM_NewChar();
  if (!c) {
    r.fail(EM_XML_ERR_MEMORY);
    return false;
  }
  t.get("LocalX", c->LocalX);
  t.get("LocalY", c->LocalY);
  t.get("Width", c->Width);
  t.get("Height", c->Height);
  t.get("CharSet", c->CharSet);
  readName(t, "FontName", c->FontName);
  t.get("FontSize", c->FontSize);
  t.get("FontStyle", c->FontStyle);
  readColor(t, "FontColor", c->FontColor);
  Text d;
  if (t.find("Data", d)) {
    uint8_t bytes[4] = {};
    EM_RowFromFile(d.p, d.n, bytes, 4);
    // The code is stored high byte first whatever the byte order of the machine: 0x41 is dumped as
    // \x00\x00\x00A and is put together here as 0x41 again.
    c->Data = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  }
  // A code of zero comes back as a space, so a dump holding such a character does not reload to
  // exactly the same code.
  if (c->Data == 0) c->Data = 32;
  EM_AddCharToPhrase(phrase, c);
  return true;
}

// Returns null when the record limit is reached or memory runs out. If a character inside fails,
// the phrase is still returned so that the caller can link it and it keeps an owner; the failure
// stays in r.status and stops the reading at the next count().
EM_Phrase* readPhrase(Reader& r, const Text& t) {
  if (!r.count()) return nullptr;
  EM_Phrase* p = EM_NewPhrase();
  if (!p) {
    r.fail(EM_XML_ERR_MEMORY);
    return nullptr;
  }
  t.get("LocalX", p->LocalX);
  t.get("LocalY", p->LocalY);
  t.get("Width", p->Width);
  t.get("Height", p->Height);
  t.get("IndentT", p->IndentT);
  t.get("IndentL", p->IndentL);
  t.get("IndentR", p->IndentR);
  t.get("CharSet", p->CharSet);
  readName(t, "FontName", p->FontName);
  t.get("FontSize", p->FontSize);
  t.get("FontStyle", p->FontStyle);
  readColor(t, "FontColor", p->FontColor);
  t.each("EM_Char", [&](const Text& c) { return readChar(r, c, p); });
  t.get("Reserve.1", p->Reserve._1);
  t.get("Reserve.2", p->Reserve._2);
  return p;
}

// `add` takes over the phrase and must link it into its cell or block, as nothing here frees it.
template <typename Add>
void readPhrases(Reader& r, const Text& t, Add&& add) {
  t.each("EM_Phrase", [&](const Text& c) {
    EM_Phrase* p = readPhrase(r, c);
    if (p) add(p);
    return p != nullptr;
  });
}

// A picture's file content written back under a new name in the current
// folder; the extension is taken from the old name only when it is a plain
// short word, so that the old path can never steer where the file goes.
void restorePicture(EM_BlockItem* b, const Text& fileData, uint32_t fileSize) {
  // Relies on the buffer made by readImage: at least 256 bytes and terminated, because it is
  // searched as a string here and overwritten with the new name below.
  auto* path = static_cast<char*>(b->Image.Data);
  std::string ext = ".jpg";
  // The last dot may belong to a folder: for "a.b/c" the word behind it is "b/c", which fails the
  // plain test because of the slash, and ".jpg" stays.
  if (const char* dot = std::strrchr(path, '.')) {
    std::string_view e(dot + 1);
    if (!e.empty() && e.size() <= 8 && std::all_of(e.begin(), e.end(), [](char ch) { return isPlain(uint8_t(ch)); }))
      ext = std::string(".") + std::string(e);
  }
  std::string content(fileSize, '\0');
  const int64_t got = EM_RowFromFile(fileData.p, fileData.n, reinterpret_cast<uint8_t*>(content.data()), fileSize);
  // FileSize is a claim of the dump; if fewer bytes were decoded, the file gets those alone and no
  // zero padding.
  content.resize(size_t(got));
  // The counter finds the first free name and is written in hexadecimal: a block at 10, 20 gives
  // Temp_10x20_0.jpg, then Temp_10x20_1.jpg if that exists.
  for (unsigned n = 0; n < 65535; ++n) {
    char name[128];
    std::snprintf(name, sizeof name, "Temp_%dx%d_%x%s", num(b->LocalX), num(b->LocalY), n, ext.c_str());
    // O_EXCL makes the check for an existing file and the creation one step, so a file already in
    // the folder is never overwritten; EEXIST leads to the next number.
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return;  // the picture keeps its old path
    }
    const bool ok = ::write(fd, content.data(), content.size()) == ssize_t(content.size());
    // close() stands first in the condition so that the descriptor is released even after a failed
    // write. A short write counts as a failure too, and the partial file is removed.
    if (::close(fd) != 0 || !ok) {
      ::unlink(name);
      return;
    }
    std::printf("restore [%s]\n-->[%s]\n", path, name);
    // Must be the same formula as in readImage, which allocated the buffer. Clearing it all and
    // copying at most room - 1 bytes keeps the name terminated.
    const size_t room = std::max<uint32_t>(b->Image.DataSize, 256);
    std::memset(path, 0, room);
    std::strncpy(path, name, room - 1);
    return;
  }
}

// The block is already on its page when this runs, so a failure needs no cleanup here: what was
// allocated stays reachable through the document. The caller ignores the result and looks at
// r.status.
bool readImage(Reader& r, const Text& t, EM_BlockItem* b) {
  EM_Image& im = b->Image;
  t.get("ImageType", im.ImageType);
  t.get("Scale", im.Scale);
  t.get("DataType", im.DataType);
  t.get("DataSize", im.DataSize);
  t.get("OwnMem", im.OwnMem);
  t.get("Layer", im.Layer);
  // Picture bytes come from the dump, so there are never more than its text;
  // a path buffer holds a path.
  const bool pathData = (im.DataType & 0xF) == 1;
  // A decoded byte takes at least one character of text, so a DataSize above t.n cannot be met by
  // this element. The check stands before EM_Malloc so that a number in the dump cannot ask for a
  // huge buffer.
  if (im.DataSize > kMaxPictureBytes || (pathData ? im.DataSize > (1u << 20) : int64_t(im.DataSize) > t.n)) {
    r.fail(EM_XML_ERR_FORMAT);
    return false;
  }
  if (im.OwnMem == 0) std::printf("skip mOwnMem=0\n");
  im.OwnMem = 1;  // the reloaded data belongs to the document
  int32_t callback = 0;
  t.get("EM_Rescale_Image", callback);
  if (callback) std::printf("skip EM_Rescale_Image[0x%0x]\n", unsigned(callback));
  // The dumped value is a shortened address from the process that wrote it and must never be
  // called.
  im.EM_Rescale_Image = nullptr;
  // The minimum of 256 gives a short path buffer room for the new name restorePicture may put
  // there, and a DataSize of 0 still gets a buffer.
  const uint32_t room = std::max<uint32_t>(im.DataSize, 256);
  im.Data = EM_Malloc(room);
  if (!im.Data) {
    r.fail(EM_XML_ERR_MEMORY);
    return false;
  }
  std::memset(im.Data, 0, room);
  Text d;
  // Decodes at most DataSize bytes, not `room`; whatever lies beyond them stays zero from the
  // memset above.
  if (t.find("Data", d)) EM_RowFromFile(d.p, d.n, static_cast<uint8_t*>(im.Data), im.DataSize);
  if ((im.DataType & 0xF) == 1) {
    static_cast<char*>(im.Data)[room - 1] = 0;  // a path is always a string
    int32_t fileSize = 0;
    t.get("FileSize", fileSize);
    Text data;
    // The writer leaves out FileSize and FileData when it could not open the picture. fileSize
    // then stays 0 and the block keeps the dumped path.
    if (fileSize > 0) {
      if (uint32_t(fileSize) > kMaxPictureBytes || fileSize > t.n) {
        r.fail(EM_XML_ERR_FORMAT);
        return false;
      }
      if (t.find("FileData", data)) restorePicture(b, data, uint32_t(fileSize));
    }
  }
  return true;
}

// The cell is filled completely before it is offered to the table; until then this function is its
// owner.
bool readCell(Reader& r, const Text& t, EM_BlockItem* table) {
  if (!r.count()) return false;
  EM_Cell* c = EM_NewCell();
  if (!c) {
    r.fail(EM_XML_ERR_MEMORY);
    return false;
  }
  t.get("RowIndex", c->RowIndex);
  t.get("ColIndex", c->ColIndex);
  t.get("RowSpan", c->RowSpan);
  t.get("ColSpan", c->ColSpan);
  t.get("Width", c->Width);
  t.get("Height", c->Height);
  t.get("Left", c->Left);
  t.get("Top", c->Top);
  t.get("AlignX", c->AlignX);
  t.get("AlignY", c->AlignY);
  t.get("TextDir", c->TextDir);
  t.get("BordFlag", c->BordFlag);
  readColor(t, "BkColor", c->BkColor);
  readPhrases(r, t, [&](EM_Phrase* p) { EM_AddPhraseToCell(c, p); });
  t.get("Reserve", c->Reserve);
  // A second cell at a position already taken is not added.
  if (EM_AddCellToTable(table, c) != EM_OK) EM_DeleteCell(c);
  // A refused duplicate is not a failure: status is unchanged and reading goes on with the next
  // cell.
  return r.status == 0;
}

bool readBlock(Reader& r, const Text& t, EM_Layout* page) {
  if (!r.count()) return false;
  // Type 0 is a placeholder; the type read from the dump replaces it and then decides which part
  // the switch reads.
  EM_BlockItem* b = EM_NewBlock(0);
  if (!b) {
    r.fail(EM_XML_ERR_MEMORY);
    return false;
  }
  t.get("Type", b->Type);
  t.get("LocalX", b->LocalX);
  t.get("LocalY", b->LocalY);
  t.get("Width", b->Width);
  t.get("Height", b->Height);
  EM_AddBlockToPage(page, b);  // from here the page owns what is read
  Text part;
  switch (b->Type) {
    case EM_BLOCK_TEXT:
      if (t.find("EM_Text", part)) {
        part.get("FontAdjust", b->Text.FontAdjust);
        part.get("TextDir", b->Text.TextDir);
        readPhrases(r, part, [&](EM_Phrase* p) { appendTo(b->Text.FirstPhrase, p); });
      }
      break;
    case EM_BLOCK_IMAGE:
      // The result can be dropped because readImage records its failures in r, and the return
      // below reports them.
      if (t.find("EM_Image", part)) readImage(r, part, b);
      break;
    case EM_BLOCK_TABLE:
      if (t.find("EM_Table", part)) {
        part.get("RowCount", b->Table.RowCount);
        part.get("ColCount", b->Table.ColCount);
        part.get("BordWidth", b->Table.BordWidth);
        readColor(part, "BordColor", b->Table.BordColor);
        part.each("EM_Cell", [&](const Text& c) { return readCell(r, c, b); });
        // Cells have a Reserve element as well, but lookups match direct children alone, so this
        // one is the table's.
        part.get("Reserve", b->Table.Reserve);
      }
      break;
    case EM_BLOCK_LINE:
      if (t.find("EM_Line", part)) {
        EM_Line& l = b->Line;
        part.get("Start.X", l.Start.X);
        part.get("Start.Y", l.Start.Y);
        part.get("End.X", l.End.X);
        part.get("End.Y", l.End.Y);
        part.get("LineWidth", l.LineWidth);
        part.get("LineStyle", l.LineStyle);
        readColor(part, "LineColor", l.LineColor);
        part.get("Reserve", l.Reserve);
      }
      break;
    // A block of another type stays on the page with nothing but its type and box, and reading
    // goes on.
    default:
      break;
  }
  return r.status == 0;
}

bool readPage(Reader& r, const Text& t, EM_Document* doc) {
  if (!r.count()) return false;
  EM_Layout* page = EM_NewPage();
  if (!page) {
    r.fail(EM_XML_ERR_MEMORY);
    return false;
  }
  t.get("Height", page->Height);
  t.get("Width", page->Width);
  t.get("Dpi", page->Dpi);
  t.get("PageCount", page->PageCount);
  t.get("MarginLeft", page->MarginLeft);
  t.get("MarginTop", page->MarginTop);
  t.get("MarginRight", page->MarginRight);
  t.get("MarginBottom", page->MarginBottom);
  readColor(t, "BKColor", page->BKColor);
  // The page joins the document before its blocks are read, so everything read up to a failure has
  // an owner.
  EM_AddPageToDoc(doc, page);
  t.each("EM_BlockItem", [&](const Text& c) { return readBlock(r, c, page); });
  t.get("Reserve", page->Reserve);
  // Read into locals just to report them: the dumped numbers are no usable pointers and must not
  // reach page->FontT or page->ColorT.
  int32_t fonts = 0, colors = 0;
  t.get("FontT", fonts);
  t.get("ColorT", colors);
  // The tables are built again when the document is written.
  if (fonts) std::printf("skip FontT[0x%0x]\n", unsigned(fonts));
  if (colors) std::printf("skip mColorT[0x%0x]\n", unsigned(colors));
  t.get("flag", page->flag);
  return r.status == 0;
}

}  // namespace

// The name is written as it stands, without escaping, so it has to be a plain tag name.
int32_t EM_LongToFile(const char* name, int32_t value, std::FILE* f) {
  std::fprintf(f, "<%s>%d</%s>\n", name, value, name);
  return 0;
}

// Bytes other than ASCII letters and digits become \xNN, so "a<b" is written as a\x3Cb and data
// can never be mistaken for a tag. The backslash is escaped as well, which keeps the decoding in
// EM_RowFromFile unambiguous.
int32_t EM_RowToFile(const char* name, const void* bytes, int32_t length, std::FILE* f) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  // A length of -1 means a terminated string, other negative lengths count as 0, and a null
  // pointer gives an empty element.
  const size_t n = !b ? 0 : length == -1 ? std::strlen(reinterpret_cast<const char*>(b)) : size_t(std::max(length, 0));
  if (n == 0) {
    std::fprintf(f, "<%s></%s>\n", name, name);
    return 0;
  }
  // The line breaks around the data are not part of it; EM_RowFromFile skips them, while a real
  // line feed is written as \x0A.
  std::fprintf(f, "<%s>\n", name);
  for (size_t i = 0; i < n; ++i) {
    if (isPlain(b[i])) std::fputc(b[i], f);
    else std::fprintf(f, "\\x%02X", b[i]);
  }
  std::fprintf(f, "\n</%s>\n", name);
  return 0;
}

namespace {

void colorToFile(const char* prefix, const EM_Color& c, std::FILE* f) {
  const std::string p(prefix);
  EM_LongToFile((p + ".R").c_str(), c.R, f);
  EM_LongToFile((p + ".G").c_str(), c.G, f);
  EM_LongToFile((p + ".B").c_str(), c.B, f);
}

// strnlen stops at the end of the field, so a name filling all 64 bytes without a terminator is
// still read within bounds.
void nameToFile(const char (&name)[64], std::FILE* f) {
  EM_RowToFile("FontName", name, int32_t(strnlen(name, sizeof name)), f);
}

}  // namespace

// Writes the given character and all that follow it in the list, not a single one. The phrase,
// cell, block and page writers below walk their lists in the same way.
int32_t EM_CharToFile(EM_Char* c, std::FILE* f) {
  if (!c) {
    std::fputs("<EM_Char></EM_Char>\n", f);
    return 0;
  }
  for (; c; c = c->Next) {
    std::fputs("<EM_Char>\n", f);
    EM_LongToFile("LocalX", num(c->LocalX), f);
    EM_LongToFile("LocalY", num(c->LocalY), f);
    EM_LongToFile("Width", num(c->Width), f);
    EM_LongToFile("Height", num(c->Height), f);
    EM_LongToFile("CharSet", c->CharSet, f);
    nameToFile(c->FontName, f);
    EM_LongToFile("FontSize", num(c->FontSize), f);
    EM_LongToFile("FontStyle", num(c->FontStyle), f);
    colorToFile("FontColor", c->FontColor, f);
    // Split by shifts, high byte first, to match how readChar joins the four bytes.
    const uint8_t data[4] = {uint8_t(c->Data >> 24), uint8_t(c->Data >> 16), uint8_t(c->Data >> 8), uint8_t(c->Data)};
    EM_RowToFile("Data", data, 4, f);
    std::fputs("</EM_Char>\n", f);
  }
  return 0;
}

int32_t EM_PhraseToFile(EM_Phrase* p, std::FILE* f) {
  if (!p) {
    std::fputs("<EM_Phrase></EM_Phrase>\n", f);
    return 0;
  }
  for (; p; p = p->Next) {
    std::fputs("<EM_Phrase>\n", f);
    EM_LongToFile("LocalX", num(p->LocalX), f);
    EM_LongToFile("LocalY", num(p->LocalY), f);
    EM_LongToFile("Width", num(p->Width), f);
    EM_LongToFile("Height", num(p->Height), f);
    EM_LongToFile("IndentT", p->IndentT, f);
    EM_LongToFile("IndentL", p->IndentL, f);
    EM_LongToFile("IndentR", p->IndentR, f);
    EM_LongToFile("CharSet", p->CharSet, f);
    nameToFile(p->FontName, f);
    EM_LongToFile("FontSize", num(p->FontSize), f);
    EM_LongToFile("FontStyle", num(p->FontStyle), f);
    colorToFile("FontColor", p->FontColor, f);
    // The characters are nested between the phrase's own fields. The reader finds fields by name
    // and depth, so their order in the element does not matter to it.
    EM_CharToFile(p->FirstChar, f);
    EM_LongToFile("Reserve.1", p->Reserve._1, f);
    EM_LongToFile("Reserve.2", p->Reserve._2, f);
    std::fputs("</EM_Phrase>\n", f);
  }
  return 0;
}

// Unlike the list writers, this one needs a pointer that is not null; EM_BlockToFile passes the
// address of the block's own member. The table, image and line writers expect the same.
int32_t EM_TextToFile(EM_Text* t, std::FILE* f) {
  std::fputs("<EM_Text>\n", f);
  EM_LongToFile("FontAdjust", num(t->FontAdjust), f);
  EM_LongToFile("TextDir", num(t->TextDir), f);
  EM_PhraseToFile(t->FirstPhrase, f);
  std::fputs("</EM_Text>\n", f);
  return 0;
}

int32_t EM_CellToFile(EM_Cell* c, std::FILE* f) {
  if (!c) {
    std::fputs("<EM_Cell></EM_Cell>\n", f);
    return 0;
  }
  for (; c; c = c->Next) {
    std::fputs("<EM_Cell>\n", f);
    EM_LongToFile("RowIndex", c->RowIndex, f);
    EM_LongToFile("ColIndex", c->ColIndex, f);
    EM_LongToFile("RowSpan", c->RowSpan, f);
    EM_LongToFile("ColSpan", c->ColSpan, f);
    EM_LongToFile("Width", c->Width, f);
    EM_LongToFile("Height", c->Height, f);
    EM_LongToFile("Left", c->Left, f);
    EM_LongToFile("Top", c->Top, f);
    EM_LongToFile("AlignX", num(c->AlignX), f);
    EM_LongToFile("AlignY", num(c->AlignY), f);
    EM_LongToFile("TextDir", num(c->TextDir), f);
    EM_LongToFile("BordFlag", c->BordFlag, f);
    colorToFile("BkColor", c->BkColor, f);
    EM_PhraseToFile(c->FirstPhrase, f);
    EM_LongToFile("Reserve", c->Reserve, f);
    std::fputs("</EM_Cell>\n", f);
  }
  return 0;
}

int32_t EM_TableToFile(EM_Table* t, std::FILE* f) {
  std::fputs("<EM_Table>\n", f);
  EM_LongToFile("RowCount", t->RowCount, f);
  EM_LongToFile("ColCount", t->ColCount, f);
  EM_LongToFile("BordWidth", t->BordWidth, f);
  colorToFile("BordColor", t->BordColor, f);
  EM_CellToFile(t->FirstCell, f);
  EM_LongToFile("Reserve", t->Reserve, f);
  std::fputs("</EM_Table>\n", f);
  return 0;
}

int32_t EM_ImageToFile(EM_Image* im, std::FILE* f) {
  std::fputs("<EM_Image>\n", f);
  EM_LongToFile("ImageType", num(im->ImageType), f);
  EM_LongToFile("Scale", im->Scale, f);
  EM_LongToFile("DataType", im->DataType, f);
  EM_LongToFile("DataSize", num(im->DataSize), f);
  // Written as a signed byte, so 0xFF appears as -1.
  EM_LongToFile("OwnMem", static_cast<int8_t>(im->OwnMem), f);
  // The low four bits of DataType tell how Data is to be read, and 1 means a file path. readImage
  // makes the same test, so the two have to change together.
  const bool isPath = (im->DataType & 0xF) == 1;
  if (isPath && im->Data) {
    // A path is written up to its end, never past the buffer it lives in.
    const auto* s = static_cast<const char*>(im->Data);
    // With a DataSize of 0 there is no bound to go by, and the path has to be terminated.
    const size_t n = im->DataSize ? strnlen(s, im->DataSize) : std::strlen(s);
    EM_RowToFile("Data", s, int32_t(n), f);
  } else {
    EM_RowToFile("Data", im->Data, num(im->DataSize), f);
  }
  EM_LongToFile("Layer", im->Layer, f);
  EM_LongToFile("EM_Rescale_Image", reference(reinterpret_cast<const void*>(im->EM_Rescale_Image)), f);
  if (isPath && im->Data) {
    // The file's own content, so that the dump can be read back elsewhere.
    if (std::FILE* in = std::fopen(static_cast<const char*>(im->Data), "rb")) {
      std::string content;
      char buf[65536];
      size_t got;
      while ((got = std::fread(buf, 1, sizeof buf, in)) > 0) content.append(buf, got);
      std::fclose(in);
      // Capped because EM_RowToFile takes a 32-bit length; both elements use the same cap so that
      // the size agrees with the data.
      EM_LongToFile("FileSize", int32_t(std::min<size_t>(content.size(), INT32_MAX)), f);
      EM_RowToFile("FileData", content.data(), int32_t(std::min<size_t>(content.size(), INT32_MAX)), f);
    }
  }
  std::fputs("</EM_Image>\n", f);
  return 0;
}

int32_t EM_LineToFile(EM_Line* l, std::FILE* f) {
  std::fputs("<EM_Line>\n", f);
  EM_LongToFile("Start.X", num(l->Start.X), f);
  EM_LongToFile("Start.Y", num(l->Start.Y), f);
  EM_LongToFile("End.X", num(l->End.X), f);
  EM_LongToFile("End.Y", num(l->End.Y), f);
  EM_LongToFile("LineWidth", l->LineWidth, f);
  EM_LongToFile("LineStyle", num(l->LineStyle), f);
  colorToFile("LineColor", l->LineColor, f);
  EM_LongToFile("Reserve", l->Reserve, f);
  std::fputs("</EM_Line>\n", f);
  return 0;
}

int32_t EM_BlockToFile(EM_BlockItem* b, std::FILE* f) {
  if (!b) {
    std::fputs("<EM_BlockItem></EM_BlockItem>\n", f);
    return 0;
  }
  for (; b; b = b->Next) {
    std::fputs("<EM_BlockItem>\n", f);
    EM_LongToFile("Type", num(b->Type), f);
    EM_LongToFile("LocalX", num(b->LocalX), f);
    EM_LongToFile("LocalY", num(b->LocalY), f);
    EM_LongToFile("Width", num(b->Width), f);
    EM_LongToFile("Height", num(b->Height), f);
    // Only the part that Type names is written; a block of another type is dumped with its box
    // alone.
    switch (b->Type) {
      case EM_BLOCK_TEXT:
        EM_TextToFile(&b->Text, f);
        break;
      case EM_BLOCK_IMAGE:
        EM_ImageToFile(&b->Image, f);
        break;
      case EM_BLOCK_TABLE:
        EM_TableToFile(&b->Table, f);
        break;
      case EM_BLOCK_LINE:
        EM_LineToFile(&b->Line, f);
        break;
      default:
        break;
    }
    std::fputs("</EM_BlockItem>\n", f);
  }
  return 0;
}

int32_t EM_PageToFile(EM_Layout* p, std::FILE* f) {
  if (!p) {
    std::fputs("<EM_Layout></EM_Layout>\n", f);
    return 0;
  }
  for (; p; p = p->Next) {
    std::fputs("<EM_Layout>\n", f);
    EM_LongToFile("Height", num(p->Height), f);
    EM_LongToFile("Width", num(p->Width), f);
    EM_LongToFile("Dpi", p->Dpi, f);
    EM_LongToFile("PageCount", p->PageCount, f);
    EM_LongToFile("MarginLeft", num(p->MarginLeft), f);
    EM_LongToFile("MarginTop", num(p->MarginTop), f);
    EM_LongToFile("MarginRight", num(p->MarginRight), f);
    EM_LongToFile("MarginBottom", num(p->MarginBottom), f);
    colorToFile("BKColor", p->BKColor, f);
    EM_BlockToFile(p->FirstBlock, f);
    EM_LongToFile("Reserve", p->Reserve, f);
    // Shows whether the page had a font table, not what was in it; the same holds for ColorT.
    EM_LongToFile("FontT", reference(p->FontT), f);
    EM_LongToFile("ColorT", reference(p->ColorT), f);
    EM_LongToFile("flag", num(p->flag), f);
    std::fputs("</EM_Layout>\n", f);
  }
  return 0;
}

int32_t EM_DocToFile(EM_Document* d, std::FILE* f) {
  std::fputs("<EM_Document>\n", f);
  EM_LongToFile("PageNum", d->PageNum, f);
  EM_LongToFile("Width", num(d->Width), f);
  EM_LongToFile("Height", num(d->Height), f);
  EM_PageToFile(d->FirstPage, f);
  EM_LongToFile("Reserve.1", d->Reserve._1, f);
  EM_LongToFile("Reserve.2", d->Reserve._2, f);
  EM_LongToFile("Reserve.3", d->Reserve._3, f);
  EM_LongToFile("Reserve.4", d->Reserve._4, f);
  std::fputs("</EM_Document>\n", f);
  return 0;
}

// Returns the offset of the first `tag` at the level where the search starts, or -1. `tag`
// includes its angle brackets, so <Width> does not match a longer name, nor an element written
// with attributes.
int64_t EM_KeyFromFile(const char* text, int64_t length, const char* tag) {
  if (!text || !tag || length <= 0) return -1;
  const size_t tagLen = std::strlen(tag);
  // A search for a closing tag has to start at its own opening tag, which raises the depth from -1
  // to 0. For </a> in <a><b>1</b></a> the depth goes 0, 1, 0, and the match is at offset 11.
  int64_t depth = (tagLen >= 2 && tag[0] == '<' && tag[1] == '/') ? -1 : 0;
  for (int64_t i = 0; i < length; ++i) {
    const char ch = text[i];
    if (ch == '<') {
      // The match is tested before the depth changes, so the tag looked for is compared at the
      // level outside it. The length test keeps memcmp inside the text.
      if (depth == 0 && size_t(length - i) >= tagLen && std::memcmp(text + i, tag, tagLen) == 0) return i;
      const char next = i + 1 < length ? text[i + 1] : 0;
      if (next == '/') --depth;
      else if (next != '?' && next != '-') ++depth;
    } else if (ch == '>' && i > 0 && text[i - 1] == '/') {
      // An element closed in itself, such as <X/>, was counted as opened at its '<' and is taken
      // back here.
      --depth;
    }
  }
  return -1;
}

// Returns where the content starts. For "<W>12</W>" and the name W that is 3, with a content
// length of 2 and 9 consumed, the offset behind the closing tag. Both output pointers may be null
// and are left alone on failure.
int64_t EM_TargetFromFile(const char* text, int64_t length, const char* name, int64_t* contentLength,
                          int64_t* consumed) {
  if (!text || !name || length <= 0) return -1;
  const std::string open = "<" + std::string(name) + ">";
  const std::string close = "</" + std::string(name) + ">";
  const int64_t at = EM_KeyFromFile(text, length, open.c_str());
  if (at < 0) return -1;
  // The search starts at the opening tag and not behind it, because EM_KeyFromFile counts that tag
  // to reach depth 0.
  const int64_t end = EM_KeyFromFile(text + at, length - at, close.c_str());
  if (end < 0) return -1;
  const int64_t start = at + int64_t(open.size());
  const int64_t stop = at + end;
  if (stop < start) return -1;
  if (contentLength) *contentLength = stop - start;
  if (consumed) *consumed = stop + int64_t(close.size());
  return start;
}

// Collects the digits and passes over everything else, so line breaks do no harm and "1 2" reads
// as 12. A minus counts just before the first digit. Text without digits gives 0.
int32_t EM_LongFromFile(const char* text, int64_t length) {
  if (!text) return 0;
  std::string digits;
  for (int64_t i = 0; i < length && digits.size() < 255; ++i) {
    const char ch = text[i];
    if (std::isdigit(static_cast<unsigned char>(ch)) || (ch == '-' && digits.empty())) digits.push_back(ch);
  }
  if (digits.empty() || digits == "-") return 0;
  // strtoll sets errno on failure but does not clear it on success, so an old ERANGE would be
  // taken for an overflow.
  errno = 0;
  const long long v = std::strtoll(digits.c_str(), nullptr, 10);
  // Beyond 64 bits a negative number becomes INT32_MIN and a positive one -1, which an unsigned
  // 32-bit field receives as its largest value.
  if (errno == ERANGE) return digits[0] == '-' ? INT32_MIN : -1;
  // Values that fit in 64 bits keep their low 32 bits: 4294967295 gives -1, and 4294967296 gives
  // 0.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
}

// Decodes the form written by EM_RowToFile and returns the number of bytes stored. The rest of
// `out` is zero, and input that no longer fits is dropped without a sign, so callers wanting a
// terminated string pass one byte less than they have.
int64_t EM_RowFromFile(const char* text, int64_t length, uint8_t* out, int64_t outSize) {
  if (!out || outSize <= 0) return 0;
  std::memset(out, 0, size_t(outSize));
  if (!text) return 0;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  int64_t n = 0;
  for (int64_t i = 0; i < length && n < outSize; ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    // Blanks, control characters and bytes from 0x7F up are layout and not data, as the writer
    // escapes them when they are data.
    if (ch <= 0x20 || ch >= 0x7F) continue;
    // The bound ensures that all four characters of an escape lie inside the text. A backslash
    // that starts no complete escape is stored as an ordinary byte.
    if (ch == '\\' && i + 3 < length + 0 && (text[i + 1] == 'x' || text[i + 1] == 'X') && hex(text[i + 2]) >= 0 &&
        hex(text[i + 3]) >= 0) {
      out[n++] = uint8_t(hex(text[i + 2]) << 4 | hex(text[i + 3]));
      // With the loop's own step this passes over the four characters of the escape.
      i += 3;
      continue;
    }
    out[n++] = ch;
  }
  return n;
}

extern "C" {

int32_t EM_DocToTxt(EM_Document* doc, const char* outputPath, int32_t formatCode) {
  if (!doc || !outputPath || !std::strstr(outputPath, "qxExport.Debug")) return -1;
  // The format code is part of the name, so dumps for different formats lie side by side:
  // "qxExport.Debug" with format 2 gives "qxExport.Debug.2.xml". A second dump of the same name
  // replaces the first.
  const std::string name = std::string(outputPath) + "." + std::to_string(formatCode) + ".xml";
  std::FILE* f = std::fopen(name.c_str(), "w+");
  if (!f) return -2;
  std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", f);
  EM_DocToFile(doc, f);
  std::fclose(f);
  return 0;
}

// Pages are appended to those the document already has. After a failure the pages read so far
// remain in it, so the caller still has a document to free.
int32_t EM_DocFromTxt(EM_Document* doc, const char* path) {
  qxexport::listsEdited();
  if (!doc || !path) return EM_XML_ERR_OPEN;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return EM_XML_ERR_OPEN;
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A read interrupted by a signal has failed for no lasting reason and is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return EM_XML_ERR_OPEN;
    }
    if (n == 0) break;
    // Tested before appending, so the buffer never grows past the limit, even for a source whose
    // size is not known beforehand.
    if (int64_t(text.size()) + n > kMaxDumpBytes) {
      ::close(fd);
      return EM_XML_ERR_MEMORY;  // more than the reader buffers
    }
    text.append(buf, size_t(n));
  }
  ::close(fd);
  Text whole{text.data(), int64_t(text.size())};
  Text body;
  // Up to this point `doc` has not been changed by the dump's content; from here on its fields are
  // overwritten one by one.
  if (!whole.find("EM_Document", body)) return EM_XML_ERR_FORMAT;
  Reader r;
  body.get("PageNum", doc->PageNum);
  body.get("Width", doc->Width);
  body.get("Height", doc->Height);
  body.each("EM_Layout", [&](const Text& t) { return readPage(r, t, doc); });
  body.get("Reserve.1", doc->Reserve._1);
  body.get("Reserve.2", doc->Reserve._2);
  body.get("Reserve.3", doc->Reserve._3);
  body.get("Reserve.4", doc->Reserve._4);
  // Replaces the PageNum read from the dump, which need not agree with the pages really present
  // after a partial load or in a document that already had some.
  doc->PageNum = static_cast<uint16_t>(countOf(doc->FirstPage));  // the pages appended
  return r.status;
}

// These three succeed without touching a file; the dump itself is written by EM_DocToTxt.
int32_t EM_XML_WriteHeader(EM_Document*, const char*, int32_t) { return EM_OK; }
int32_t EM_XML_WriteBody(EM_Document*, const char*, int32_t) { return EM_OK; }
int32_t EM_XML_WriteTail(EM_Document*, const char*, int32_t) { return EM_OK; }

}  // extern "C"
