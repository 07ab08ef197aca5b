// The editable document over the editing library: pages and annotations
// changed in memory, written whole or page by page. (C++17 under clang, as
// PDFDocuments.cpp: the editing library's headers.)
#include "platform/pdf/EditableDocument.h"
#include "platform/pdf/PendingFile.h"
#include "platform/pdf/QpdfReading.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <sys/stat.h>

namespace suite::pdf {

using detail::fail;
using detail::isRegularFile;
using detail::parseDocument;
using detail::readsBackSound;
using detail::PendingFile;

namespace {

// What readers show for a page whose media box has no area.
constexpr double kLetterWidth = 612, kLetterHeight = 792;
// Free text drawn in the appearance: Helvetica at this size, with this margin.
constexpr double kFreeTextFontSize = 12;
constexpr double kFreeTextMargin = 2;
// Average Helvetica advance as a share of the size, for breaking lines.
constexpr double kHelveticaAverageAdvance = 0.5;
// Bezier control distance that draws a quarter ellipse.
constexpr double kEllipseKappa = 0.5522847498;
// The pop-up a new note gets, beside it.
constexpr double kPopupWidth = 200, kPopupHeight = 100;
// Annotation flag "print".
constexpr int kPrintFlag = 4;

// Object number in the upper bits, generation in the lower 16: object 12, generation 0 gives 12 *
// 65536 = 786432. Callers use 0 for "none".
std::int64_t idOf(QPDFObjectHandle& h) {
  const QPDFObjGen og = h.getObjGen();
  return (static_cast<std::int64_t>(og.getObj()) << 16) | (og.getGen() & 0xffff);
}

std::string number(double v) {
  if (!std::isfinite(v)) v = 0;
  char b[64];
  std::snprintf(b, sizeof b, "%.3f", v);
  std::string s(b);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

QPDFObjectHandle real(double v) { return QPDFObjectHandle::newReal(number(v)); }

// PDF rectangles hold two opposite corners, while Rect holds a corner and a size, hence the sums.
// readRect does the reverse.
QPDFObjectHandle rectArray(const Rect& r) {
  return QPDFObjectHandle::newArray(
      std::vector<QPDFObjectHandle>{real(r.x), real(r.y), real(r.x + r.width), real(r.y + r.height)});
}

// Four numbers as a normalised rectangle; none when it is not four finite numbers.
std::optional<Rect> readRect(QPDFObjectHandle a) {
  if (!a.isArray() || a.getArrayNItems() != 4) return std::nullopt;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    QPDFObjectHandle n = a.getArrayItem(i);
    if (!n.isNumber()) return std::nullopt;
    v[i] = n.getNumericValue();
    if (!std::isfinite(v[i])) return std::nullopt;
  }
  // The corners may come in either order: [200 300 100 100] becomes x 100, y 100, width 100,
  // height 200.
  Rect r{std::min(v[0], v[2]), std::min(v[1], v[3]), std::fabs(v[2] - v[0]), std::fabs(v[3] - v[1])};
  return r;
}

// A page's box, looked for on the page and up its /Parent chain (boxes are inheritable).
QPDFObjectHandle inheritedKey(QPDFObjectHandle page, const std::string& key) {
  QPDFObjectHandle node = page;
  // The depth limit ends the walk in a damaged file whose /Parent links form a loop. At the top of
  // a sound tree /Parent is missing, which reads as null and ends it too.
  for (int depth = 0; depth < 64 && node.isDictionary(); ++depth) {
    if (node.hasKey(key)) return node.getKey(key);
    node = node.getKey("/Parent");
  }
  return QPDFObjectHandle::newNull();
}

std::string colorOperands(const Color& c) { return number(c.r) + " " + number(c.g) + " " + number(c.b); }

// The number of entries tells the colour space: one is grey, three are RGB, four are CMYK. Any
// other count, an empty array included, gives no colour, and the caller chooses what that means:
// makeAppearance takes black, annotations() passes the absence on.
std::optional<Color> readColor(QPDFObjectHandle a) {
  if (!a.isArray()) return std::nullopt;
  std::vector<double> v;
  for (QPDFObjectHandle& n : a.getArrayAsVector()) {
    if (!n.isNumber()) return std::nullopt;
    v.push_back(std::clamp(n.getNumericValue(), 0.0, 1.0));
  }
  if (v.size() == 1) return Color{v[0], v[0], v[0]};
  if (v.size() == 3) return Color{v[0], v[1], v[2]};
  // Each ink takes away its complement and black darkens all three: 0 1 1 0 gives 1 0 0, pure red.
  if (v.size() == 4) return Color{(1 - v[0]) * (1 - v[3]), (1 - v[1]) * (1 - v[3]), (1 - v[2]) * (1 - v[3])};
  return std::nullopt;
}

// The name comes with its leading slash, so comparisons must include it. A missing key or another
// type gives an empty string.
std::string nameOf(QPDFObjectHandle h, const std::string& key) {
  QPDFObjectHandle v = h.getKey(key);
  return v.isName() ? v.getName() : std::string();
}

std::string textOf(QPDFObjectHandle h, const std::string& key) {
  QPDFObjectHandle v = h.getKey(key);
  return v.isString() ? v.getUTF8Value() : std::string();
}

// UTF-8 as single bytes of the standard Latin encoding the appearance's font
// uses; what it cannot show becomes '?'. Escaped for a PDF string.
std::string latinString(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned cp = '?';
    std::size_t len = 1;
    if (c < 0x80) cp = c;
    else if ((c & 0xe0) == 0xc0 && i + 1 < utf8.size()) {
      // Two bytes carry 5 and 6 bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9, é. Sequences of three or
      // four bytes are skipped whole with cp left at '?', so a euro sign becomes one question mark
      // and not three. A stray byte that starts no sequence counts as one '?'.
      cp = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3fu);
      len = 2;
    } else if ((c & 0xf0) == 0xe0) len = 3;
    else if ((c & 0xf8) == 0xf0) len = 4;
    i += len;
    if (cp > 0xff || (cp < 0x20 && cp != '\t')) cp = '?';
    // An unescaped bracket or backslash would end or alter the PDF string and spoil the rest of
    // the content stream.
    if (cp == '(' || cp == ')' || cp == '\\') out += '\\';
    out += static_cast<char>(cp);
  }
  return out;
}

// Lines broken at blanks so that each fits the width (roughly: an average advance).
std::vector<std::string> wrapLines(const std::string& text, double width) {
  // At size 12 an average advance is 6 units, so a width of 196 holds 32. The minimum of 1 keeps
  // the loop below moving forward in a very narrow box.
  const std::size_t perLine =
      std::max<std::size_t>(1, static_cast<std::size_t>(width / (kFreeTextFontSize * kHelveticaAverageAdvance)));
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each turn handles one paragraph. The comparison is <= so that empty text still gives one empty
  // line, as does a newline at the very end.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (para.size() > perLine) {
      // Looks back from the limit for the last blank. With a limit of 10, "hello big world" is cut
      // at 9 into "hello big" and "world", the blank itself dropped. A word longer than the line
      // has no such blank and is cut at the limit.
      std::size_t cut = para.rfind(' ', perLine);
      if (cut == std::string::npos || cut == 0) cut = perLine;
      lines.push_back(para.substr(0, cut));
      para.erase(0, cut == perLine ? cut : cut + 1);
    }
    lines.push_back(para);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Starts at the rightmost point and draws four quarter curves: to the top, the left, the bottom
// and back. The control points lie kx and ky from the centre lines. The path is only built here;
// the caller adds the operator that paints it.
std::string ellipsePath(double x, double y, double w, double h) {
  const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry, kx = rx * kEllipseKappa, ky = ry * kEllipseKappa;
  auto p = [](double a, double b) { return number(a) + " " + number(b) + " "; };
  std::string s = p(cx + rx, cy) + "m\n";
  s += p(cx + rx, cy + ky) + p(cx + kx, cy + ry) + p(cx, cy + ry) + "c\n";
  s += p(cx - kx, cy + ry) + p(cx - rx, cy + ky) + p(cx - rx, cy) + "c\n";
  s += p(cx - rx, cy - ky) + p(cx - kx, cy - ry) + p(cx, cy - ry) + "c\n";
  s += p(cx + kx, cy - ry) + p(cx + rx, cy - ky) + p(cx + rx, cy) + "c\n";
  return s;
}

AnnotationKind kindOf(QPDFObjectHandle a) {
  const std::string s = nameOf(a, "/Subtype");
  if (s == "/Circle") return AnnotationKind::circle;
  if (s == "/Square") return AnnotationKind::square;
  if (s == "/FreeText") return AnnotationKind::freeText;
  if (s == "/Text") return AnnotationKind::text;
  if (s == "/Popup") return AnnotationKind::popup;
  if (s == "/Link") return AnnotationKind::link;
  if (s == "/Line") return AnnotationKind::line;
  if (s == "/Highlight" || s == "/Underline" || s == "/StrikeOut" || s == "/Squiggly") return AnnotationKind::markup;
  // A form field's type may stand on the widget or on a field above it, so the /Parent chain is
  // climbed to the first /FT. The depth limit ends a looping chain. Only /Tx counts as a text
  // field; buttons, choices and signatures are `other`.
  if (s == "/Widget") {
    QPDFObjectHandle field = a;
    for (int depth = 0; depth < 32 && field.isDictionary(); ++depth) {
      if (field.hasKey("/FT")) return nameOf(field, "/FT") == "/Tx" ? AnnotationKind::textField : AnnotationKind::other;
      field = field.getKey("/Parent");
    }
  }
  return AnnotationKind::other;
}

std::string nowDate() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // UTC, to match the Z at the end of the date.
  gmtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "D:%Y%m%d%H%M%SZ", &tm);
  return b;
}

}  // namespace

// Holds what the public methods work on. The maps are keyed by the page's object and not by its
// index, so a page keeps its revisions and moves when pages are moved, added or removed around it.
struct EditableDocument::Impl {
  std::string source;  // the bytes a document from memory is read from (kept alive)
  // The QPDF reads straight from `source` whenever an object or a stream is needed, so `source`
  // must not change while this lives. Being declared after it, it is also destroyed before it.
  std::unique_ptr<QPDF> pdf;
  std::vector<std::unique_ptr<QPDF>> donors;  // documents pages were copied from
  // The donors point into these strings, so an entry must not be changed or erased as long as its
  // donor may still be read.
  std::vector<std::string> donorBytes;
  std::map<QPDFObjGen, std::uint64_t> pageRevisions;
  // The last change of each page that cannot be replayed as a plain move. A page's revision rises
  // with every change recorded by touch, this one only with the structural ones.
  std::map<QPDFObjGen, std::uint64_t> structureRevisions;
  // Per page, the latest move of each annotation (by /NM).
  std::map<QPDFObjGen, std::map<std::string, AnnotationMove>> moves;

  std::vector<QPDFPageObjectHelper> pages() const { return QPDFPageDocumentHelper(*pdf).getAllPages(); }
  // The index is not checked; callers go through validPage first. The list is fetched anew on each
  // call, so it follows insertions and removals.
  QPDFObjectHandle page(int index) const { return pages()[static_cast<std::size_t>(index)].getObjectHandle(); }

  // The page's /Annots as an array of its own whose entries are indirect
  // dictionaries (anything else in it is dropped), so every annotation has an id.
  QPDFObjectHandle annots(QPDFObjectHandle pageObj) {
    QPDFObjectHandle old = pageObj.getKey("/Annots");
    QPDFObjectHandle fresh = QPDFObjectHandle::newArray();
    if (old.isArray()) {
      for (QPDFObjectHandle& a : old.getArrayAsVector()) {
        if (!a.isDictionary()) continue;
        fresh.appendItem(a.isIndirect() ? a : pdf->makeIndirectObject(a));
      }
    }
    pageObj.replaceKey("/Annots", fresh);
    return fresh;
  }
  // The annotation of that id on the page, and its place in /Annots.
  std::optional<std::pair<QPDFObjectHandle, int>> find(QPDFObjectHandle pageObj, std::int64_t id) {
    QPDFObjectHandle list = pageObj.getKey("/Annots");
    if (!list.isArray()) return std::nullopt;
    const int n = list.getArrayNItems();
    for (int i = 0; i < n; ++i) {
      QPDFObjectHandle a = list.getArrayItem(i);
      if (a.isIndirect() && a.isDictionary() && idOf(a) == id) return std::make_pair(a, i);
    }
    return std::nullopt;
  }

  // Makes the form XObject that an appearance points to. Only the size of `r` is used, as the
  // content is drawn from the origin and readers fit the box onto the annotation's /Rect. That is
  // why a move without a change of size needs no new drawing.
  QPDFObjectHandle formStream(const Rect& r, const std::string& content, QPDFObjectHandle resources) {
    QPDFObjectHandle s = QPDFObjectHandle::newStream(pdf.get(), content);
    QPDFObjectHandle d = s.getDict();
    d.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    d.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    d.replaceKey("/BBox", rectArray({0, 0, r.width, r.height}));
    d.replaceKey("/Resources", resources.isInitialized() ? resources : QPDFObjectHandle::newDictionary());
    return s;
  }

  // Draws the viewer's own kinds; other annotations keep what their file gave them.
  void makeAppearance(QPDFObjectHandle a) {
    const AnnotationKind kind = kindOf(a);
    const auto r = readRect(a.getKey("/Rect"));
    if (!r) return;
    const Rect box{0, 0, r->width, r->height};
    const Color c = readColor(a.getKey("/C")).value_or(Color{0, 0, 0});
    double w = 1;
    if (QPDFObjectHandle bs = a.getKey("/BS"); bs.isDictionary() && bs.getKey("/W").isNumber())
      w = std::clamp(bs.getKey("/W").getNumericValue(), 0.0, 100.0);
    std::string content;
    QPDFObjectHandle resources;
    switch (kind) {
      case AnnotationKind::circle:
      case AnnotationKind::square: {
        // No room for the line itself. The content stays empty, so the old appearance is removed
        // further down and not left showing a former size.
        if (box.width < w || box.height < w) break;
        content = colorOperands(c) + " RG " + number(w) + " w\n";
        // A stroke lies half on each side of its path, so the path is moved in by half the width
        // to stay inside the box. With a width of 4 in a box 100 wide it runs from 2 to 98 and the
        // ink reaches from 0 to 100.
        const double i = w / 2;
        if (kind == AnnotationKind::circle) content += ellipsePath(i, i, box.width - w, box.height - w) + "S\n";
        else content += number(i) + " " + number(i) + " " + number(box.width - w) + " " + number(box.height - w) + " re S\n";
        break;
      }
      case AnnotationKind::freeText: {
        resources = QPDFObjectHandle::parse(
            "<< /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >>");
        content = colorOperands(c) + " rg 0 0 " + number(box.width) + " " + number(box.height) + " re f\n";
        content += "0 G 1 w 0.5 0.5 " + number(box.width - 1) + " " + number(box.height - 1) + " re S\n";
        // The text is clipped to the box, so lines past the bottom edge are cut and not drawn over
        // the page. The first baseline lies a margin and a font size under the top: in a box 100
        // high, at 100 - 2 - 12 = 86. TL sets the step of 13.8 that each T* moves down.
        content += "q 0 0 " + number(box.width) + " " + number(box.height) + " re W n BT /Helv " +
                   number(kFreeTextFontSize) + " Tf 0 g " + number(kFreeTextFontSize * 1.15) + " TL " +
                   number(kFreeTextMargin) + " " + number(box.height - kFreeTextMargin - kFreeTextFontSize) + " Td\n";
        // The margin is taken off both sides: a box 200 wide wraps its text at 196.
        for (const std::string& line : wrapLines(textOf(a, "/Contents"), box.width - 2 * kFreeTextMargin))
          content += "(" + latinString(line) + ") Tj T*\n";
        content += "ET Q\n";
        break;
      }
      case AnnotationKind::text: {
        // A folded sheet with lines: the note's icon, in its colour.
        const double W = box.width, H = box.height;
        content = colorOperands(c) + " rg 0 G 1 w 0.5 0.5 " + number(W - 1) + " " + number(H - 1) + " re B\n";
        // Three lines at a quarter, half and three quarters of the height, so at 5, 10 and 15 in a
        // note 20 high.
        for (int k = 1; k <= 3; ++k) {
          const double y = H * k / 4.0;
          content += number(W * 0.2) + " " + number(y) + " m " + number(W * 0.8) + " " + number(y) + " l S\n";
        }
        break;
      }
      default:
        // Returns before the /AP handling below, so what the file supplied is untouched.
        return;
    }
    if (content.empty()) {
      a.removeKey("/AP");
      return;
    }
    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", formStream(box, content, resources));
    a.replaceKey("/AP", ap);
  }
};

EditableDocument::EditableDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because Impl must be a complete type where the unique_ptr deletes it.
EditableDocument::~EditableDocument() = default;

std::unique_ptr<EditableDocument> EditableDocument::open(const std::string& path, Error* error) {
  if (!isRegularFile(path, error)) return nullptr;
  // Read whole: the file may be replaced on disk while it is open here.
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    fail(error, ErrorCode::unreadable, std::string("cannot open: ") + std::strerror(errno));
    return nullptr;
  }
  std::string bytes;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  // fread returns 0 at the end of the file and on an error alike. ferror tells them apart and has
  // to be asked before the file is closed; without it a half-read file would go on to be parsed.
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    fail(error, ErrorCode::unreadable, "cannot read the file");
    return nullptr;
  }
  return fromBytes(bytes, error);
}

std::unique_ptr<EditableDocument> EditableDocument::fromBytes(const std::string& bytes, Error* error) {
  auto impl = std::make_unique<Impl>();
  impl->source = bytes;
  const std::string& kept = impl->source;
  // The parser is given a pointer into impl->source, not into the caller's string, which may be
  // gone after this call. Impl stays at one address on the heap, so the pointer holds when the
  // unique_ptr is moved into the document.
  impl->pdf = parseDocument([&kept](QPDF& q) { q.processMemoryFile("document", kept.data(), kept.size()); }, error);
  if (!impl->pdf) return nullptr;
  // Every annotation made indirect now, so that ids hold from the start;
  // page contents that are not streams (which readers skip) are dropped, so
  // that what is written is sound; anything unreadable is a damaged document.
  try {
    for (QPDFPageObjectHelper& p : impl->pages()) {
      QPDFObjectHandle page = p.getObjectHandle();
      impl->annots(page);
      QPDFObjectHandle contents = page.getKey("/Contents");
      // An array of a stream, a null and a number is reduced to the stream. If no stream is left
      // the key goes altogether, which makes a blank page.
      if (contents.isArray()) {
        QPDFObjectHandle streams = QPDFObjectHandle::newArray();
        for (QPDFObjectHandle& c : contents.getArrayAsVector())
          if (c.isStream()) streams.appendItem(c);
        if (streams.getArrayNItems() > 0) page.replaceKey("/Contents", streams);
        else page.removeKey("/Contents");
      } else if (!contents.isStream() && page.hasKey("/Contents")) {
        page.removeKey("/Contents");
      }
    }
  } catch (const std::exception& e) {
    fail(error, ErrorCode::damaged, e.what());
    return nullptr;
  }
  return std::unique_ptr<EditableDocument>(new EditableDocument(std::move(impl)));
}

int EditableDocument::pageCount() const {
  try {
    return static_cast<int>(impl_->pages().size());
  } catch (const std::exception&) {
    return 0;
  }
}

// The key belongs to the page's object, so it stays the same when the page is moved, unlike its
// index. 0 means there is no such page.
std::int64_t EditableDocument::pageKey(int index) const {
  if (!validPage(index)) return 0;
  QPDFObjectHandle p = impl_->page(index);
  return idOf(p);
}

// Called by the editing methods after they have changed a page. The document's revision rises
// first and the page then takes that new value, so comparing numbers tells what changed later.
void EditableDocument::touch(int page, bool structural) {
  ++revision_;
  if (!validPage(page)) return;
  const QPDFObjGen og = impl_->page(page).getObjGen();
  impl_->pageRevisions[og] = revision_;
  if (structural) {
    impl_->structureRevisions[og] = revision_;
    // Whoever redraws the page after a structural change gets the annotations at their present
    // places, so earlier moves need no replay.
    impl_->moves.erase(og);
  }
}

std::uint64_t EditableDocument::pageStructureRevision(int index) const {
  if (!validPage(index)) return 0;
  auto it = impl_->structureRevisions.find(impl_->page(index).getObjGen());
  // 1 stands for a page without a structural change since it was opened.
  return it == impl_->structureRevisions.end() ? 1 : it->second;
}

// Gives at most one entry per annotation, its latest: moved at revisions 5 and 8, asking since 6
// gives the move of 8. This is enough to update a drawing only if pageStructureRevision is not
// newer than the drawing, as structural changes clear the list. The moves come in order of name,
// not of time.
std::vector<EditableDocument::AnnotationMove> EditableDocument::movesSince(int index, std::uint64_t revision) const {
  std::vector<AnnotationMove> out;
  if (!validPage(index)) return out;
  auto it = impl_->moves.find(impl_->page(index).getObjGen());
  if (it == impl_->moves.end()) return out;
  for (const auto& [name, move] : it->second)
    if (move.revision > revision) out.push_back(move);
  return out;
}

std::uint64_t EditableDocument::pageRevision(int index) const {
  if (!validPage(index)) return 0;
  auto it = impl_->pageRevisions.find(impl_->page(index).getObjGen());
  return it == impl_->pageRevisions.end() ? 1 : it->second;
}

// The result has sides of at least 1, so callers can divide by them. A box that is missing,
// malformed or smaller is replaced by Letter size, 612 by 792.
Rect EditableDocument::mediaBox(int index) const {
  if (!validPage(index)) return {};
  try {
    const auto r = readRect(inheritedKey(impl_->page(index), "/MediaBox"));
    if (r && r->width >= 1 && r->height >= 1) return *r;
  } catch (const std::exception&) {
  }
  return {0, 0, kLetterWidth, kLetterHeight};
}

Rect EditableDocument::cropBox(int index) const {
  const Rect media = mediaBox(index);
  if (!validPage(index)) return media;
  try {
    const auto r = readRect(inheritedKey(impl_->page(index), "/CropBox"));
    if (!r) return media;
    // Only the part inside the media box counts. With a media box of 0 0 612 792, a crop of 500
    // 700 700 900 gives x 500, y 700, width 112, height 92. If less than 1 is left on either side,
    // the media box is used.
    const double x0 = std::max(r->x, media.x), y0 = std::max(r->y, media.y);
    const double x1 = std::min(r->x + r->width, media.x + media.width),
                 y1 = std::min(r->y + r->height, media.y + media.height);
    if (x1 - x0 >= 1 && y1 - y0 >= 1) return {x0, y0, x1 - x0, y1 - y0};
  } catch (const std::exception&) {
  }
  return media;
}

int EditableDocument::rotation(int index) const {
  if (!validPage(index)) return 0;
  try {
    QPDFObjectHandle r = inheritedKey(impl_->page(index), "/Rotate");
    if (!r.isInteger()) return 0;
    const long long v = r.getIntValue();
    if (v % 90 != 0) return 0;
    // In C++ the remainder of a negative number is negative, hence the added turn: -90 gives 270,
    // and 450 gives 90. An angle that is no multiple of 90 was turned into 0 above.
    return static_cast<int>(((v % 360) + 360) % 360);
  } catch (const std::exception&) {
    return 0;
  }
}

// `to` is a gap between pages, counted before the move: 0 is in front of the first page and n is
// after the last. The result is the page's new index, or -1 if nothing could be done. No page
// revision changes, since only the order does.
int EditableDocument::movePage(int from, int to) {
  const int n = pageCount();
  if (!validPage(from) || to < 0 || to > n) return -1;
  // In front of itself or of the page after it: the order stays.
  if (to == from || to == from + 1) {
    ++revision_;
    return from;
  }
  try {
    QPDFPageDocumentHelper helper(*impl_->pdf);
    std::vector<QPDFPageObjectHelper> pages = helper.getAllPages();
    QPDFPageObjectHelper moving = pages[static_cast<std::size_t>(from)];
    // Taking the page out shifts those behind it down by one. In a document of four, moving page 0
    // to gap 3 puts it at index 2.
    const int target = to > from ? to - 1 : to;
    helper.removePage(moving);
    // The list is read again because the target index refers to the order without the moved page.
    pages = helper.getAllPages();
    if (target >= static_cast<int>(pages.size())) helper.addPage(moving, false);
    else helper.addPageAt(moving, true, pages[static_cast<std::size_t>(target)]);
    ++revision_;
    return target;
  } catch (const std::exception&) {
    return -1;
  }
}

bool EditableDocument::removePage(int index) {
  // A document keeps at least one page, so the last one is not removed.
  if (!validPage(index) || pageCount() < 2) return false;
  try {
    QPDFPageDocumentHelper helper(*impl_->pdf);
    helper.removePage(helper.getAllPages()[static_cast<std::size_t>(index)]);
    ++revision_;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// `at` is the gap to insert into, from 0 to the page count, and so also the new page's index.
// Going through bytes means both documents may be the same one, and the copy shares no objects
// with the page it came from.
bool EditableDocument::insertPage(const EditableDocument& other, int fromIndex, int at) {
  if (!other.validPage(fromIndex) || at < 0 || at > pageCount()) return false;
  // Copied from a one-page document of its own, kept until this one goes:
  // copies read their stream data lazily.
  std::string bytes = other.pageBytes(fromIndex);
  if (bytes.empty()) return false;
  impl_->donorBytes.push_back(std::move(bytes));
  const std::string& kept = impl_->donorBytes.back();
  auto donor = parseDocument([&kept](QPDF& q) { q.processMemoryFile("page", kept.data(), kept.size()); }, nullptr);
  if (!donor) return false;
  try {
    QPDFPageDocumentHelper helper(*impl_->pdf);
    QPDFPageObjectHelper source = QPDFPageDocumentHelper(*donor).getAllPages().front();
    std::vector<QPDFPageObjectHelper> pages = helper.getAllPages();
    if (at >= static_cast<int>(pages.size())) helper.addPage(source, false);
    else helper.addPageAt(source, true, pages[static_cast<std::size_t>(at)]);
    // The copied page is indexed in its new place, and its annotations become findable through ids
    // of this document. Ids from the other document do not apply here.
    impl_->annots(impl_->page(at));
    // Kept only now that the page is in; from here on its streams may be read from the donor at
    // any time.
    impl_->donors.push_back(std::move(donor));
    touch(at);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Sets the angle and does not add to the present one. The value goes on the page itself, where it
// overrides an inherited one, and is stored as 0, 90, 180 or 270.
bool EditableDocument::setRotation(int index, int degrees) {
  if (!validPage(index) || degrees % 90 != 0) return false;
  impl_->page(index).replaceKey("/Rotate", QPDFObjectHandle::newInteger(((degrees % 360) + 360) % 360));
  touch(index);
  return true;
}

bool EditableDocument::setCropBox(int index, const Rect& area) {
  if (!validPage(index)) return false;
  const Rect m = mediaBox(index);
  const double x0 = std::max(area.x, m.x), y0 = std::max(area.y, m.y);
  const double x1 = std::min(area.x + area.width, m.x + m.width), y1 = std::min(area.y + area.height, m.y + m.height);
  // Written as "not at least 1" so that a NaN in the area is refused too: every comparison with
  // NaN is false.
  if (!(x1 - x0 >= 1) || !(y1 - y0 >= 1)) return false;
  const Rect r{x0, y0, x1 - x0, y1 - y0};
  QPDFObjectHandle p = impl_->page(index);
  // The media box is made explicit on the page, so the crop holds wherever the page goes.
  p.replaceKey("/MediaBox", rectArray(m));
  p.replaceKey("/CropBox", rectArray(r));
  touch(index);
  return true;
}

// Reads the page afresh each time, in /Annots order. If an object cannot be read, the annotations
// gathered up to it are returned. Entries are filtered as in find, so each id given here can be
// looked up there.
std::vector<AnnotationInfo> EditableDocument::annotations(int page) const {
  std::vector<AnnotationInfo> out;
  if (!validPage(page)) return out;
  try {
    QPDFObjectHandle list = impl_->page(page).getKey("/Annots");
    if (!list.isArray()) return out;
    for (QPDFObjectHandle& a : list.getArrayAsVector()) {
      if (!a.isIndirect() || !a.isDictionary()) continue;
      AnnotationInfo info;
      info.id = idOf(a);
      info.kind = kindOf(a);
      info.subtype = nameOf(a, "/Subtype");
      if (!info.subtype.empty()) info.subtype.erase(0, 1);
      info.rect = readRect(a.getKey("/Rect")).value_or(Rect{});
      info.contents = textOf(a, "/Contents");
      info.color = readColor(a.getKey("/C"));
      // /BS comes first, and /Border is the older form, where the width is the third number: [0 0
      // 2] gives 2. With neither, borderWidth keeps the value AnnotationInfo starts with.
      if (QPDFObjectHandle bs = a.getKey("/BS"); bs.isDictionary() && bs.getKey("/W").isNumber())
        info.borderWidth = bs.getKey("/W").getNumericValue();
      else if (QPDFObjectHandle b = a.getKey("/Border"); b.isArray() && b.getArrayNItems() >= 3 &&
                                                           b.getArrayItem(2).isNumber())
        info.borderWidth = b.getArrayItem(2).getNumericValue();
      if (QPDFObjectHandle act = a.getKey("/A"); act.isDictionary() && nameOf(act, "/S") == "/URI")
        info.uri = act.getKey("/URI").isString() ? act.getKey("/URI").getStringValue() : std::string();
      if (info.kind == AnnotationKind::textField) {
        QPDFObjectHandle field = a;
        // The value may be held by a field above the widget; the nearest /V wins.
        for (int depth = 0; depth < 32 && field.isDictionary(); ++depth) {
          if (field.hasKey("/V")) {
            info.fieldValue = textOf(field, "/V");
            break;
          }
          field = field.getKey("/Parent");
        }
      }
      info.hasPopupParent = info.kind == AnnotationKind::popup && a.getKey("/Parent").isDictionary();
      out.push_back(std::move(info));
    }
  } catch (const std::exception&) {
  }
  return out;
}

std::optional<AnnotationInfo> EditableDocument::annotation(int page, std::int64_t id) const {
  for (AnnotationInfo& a : annotations(page))
    if (a.id == id) return a;
  return std::nullopt;
}

// Pages are searched in order and the first that lists the annotation is returned, or -1. The cost
// grows with the size of the document, so a caller that knows the page should pass it on.
int EditableDocument::pageOfAnnotation(std::int64_t id) const {
  const int n = pageCount();
  for (int i = 0; i < n; ++i)
    if (impl_->find(impl_->page(i), id)) return i;
  return -1;
}

// Returns the new annotation's id, or 0 when the page, the rectangle or the kind is refused or the
// library throws. Only the four kinds that makeAppearance can draw are accepted.
std::int64_t EditableDocument::addAnnotation(int page, const NewAnnotation& spec) {
  if (!validPage(page) || spec.rect.empty() || !std::isfinite(spec.rect.x) || !std::isfinite(spec.rect.y)) return 0;
  const char* subtype = nullptr;
  switch (spec.kind) {
    case AnnotationKind::circle: subtype = "/Circle"; break;
    case AnnotationKind::square: subtype = "/Square"; break;
    case AnnotationKind::freeText: subtype = "/FreeText"; break;
    case AnnotationKind::text: subtype = "/Text"; break;
    default: return 0;
  }
  try {
    QPDFObjectHandle pageObj = impl_->page(page);
    QPDFObjectHandle list = impl_->annots(pageObj);
    QPDFObjectHandle a = QPDFObjectHandle::newDictionary();
    a.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    a.replaceKey("/Subtype", QPDFObjectHandle::newName(subtype));
    a.replaceKey("/Rect", rectArray(spec.rect));
    a.replaceKey("/F", QPDFObjectHandle::newInteger(kPrintFlag));
    a.replaceKey("/M", QPDFObjectHandle::newString(nowDate()));
    a.replaceKey("/C", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{real(spec.color.r), real(spec.color.g),
                                                                              real(spec.color.b)}));
    a.replaceKey("/P", pageObj);
    // touch will raise the revision by one at the end, hence the + 1: at revision 7 with 3
    // annotations the name is "vt-new-8-3". Having a name from the start lets even the first move
    // be replayed.
    a.replaceKey("/NM", QPDFObjectHandle::newString("vt-new-" + std::to_string(revision_ + 1) + "-" +
                                                   std::to_string(list.getArrayNItems())));
    if (!spec.contents.empty()) a.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(spec.contents));
    if (spec.kind == AnnotationKind::circle || spec.kind == AnnotationKind::square) {
      QPDFObjectHandle bs = QPDFObjectHandle::newDictionary();
      bs.replaceKey("/W", real(spec.borderWidth));
      bs.replaceKey("/S", QPDFObjectHandle::newName("/S"));
      a.replaceKey("/BS", bs);
    }
    if (spec.kind == AnnotationKind::freeText)
      a.replaceKey("/DA", QPDFObjectHandle::newString("/Helv " + number(kFreeTextFontSize) + " Tf 0 g"));
    if (spec.kind == AnnotationKind::text) {
      a.replaceKey("/Name", QPDFObjectHandle::newName("/Comment"));
      a.replaceKey("/Open", QPDFObjectHandle::newBool(false));
    }
    // An annotation needs an object number before it has an id and before the pop-up can refer to
    // it. The appearance follows, once all the keys it reads are in place.
    a = impl_->pdf->makeIndirectObject(a);
    impl_->makeAppearance(a);
    list.appendItem(a);
    if (spec.kind == AnnotationKind::text) {
      QPDFObjectHandle popup = QPDFObjectHandle::newDictionary();
      popup.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
      popup.replaceKey("/Subtype", QPDFObjectHandle::newName("/Popup"));
      // To the right of the note with the tops level: a note at 100, 700 of 20 by 20 gets a pop-up
      // at 120, 620, whose top is at 720 like the note's.
      popup.replaceKey("/Rect", rectArray({spec.rect.x + spec.rect.width, spec.rect.y + spec.rect.height - kPopupHeight,
                                           kPopupWidth, kPopupHeight}));
      popup.replaceKey("/Open", QPDFObjectHandle::newBool(false));
      popup.replaceKey("/Parent", a);
      popup.replaceKey("/P", pageObj);
      popup = impl_->pdf->makeIndirectObject(popup);
      // The two refer to each other. removeAnnotation follows this link to take the pop-up away
      // with its note.
      a.replaceKey("/Popup", popup);
      list.appendItem(popup);
    }
    touch(page);
    return idOf(a);
  } catch (const std::exception&) {
    return 0;
  }
}

// Works out whether the change is a plain move, which is recorded for replay, or a structural one,
// after which the page must be drawn again. An old rectangle that cannot be read counts as a
// change of size.
bool EditableDocument::setAnnotationRect(int page, std::int64_t id, const Rect& rect) {
  if (!validPage(page) || !std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
      !std::isfinite(rect.height))
    return false;
  auto found = impl_->find(impl_->page(page), id);
  if (!found) return false;
  try {
    QPDFObjectHandle a = found->first;
    const std::optional<Rect> old = readRect(a.getKey("/Rect"));
    // A move that keeps the size keeps the appearance: a drawing can replay
    // it on its own copy of the page, found by the annotation's unique name.
    const bool sameSize = old && std::fabs(old->width - rect.width) < 1e-6 && std::fabs(old->height - rect.height) < 1e-6;
    // Asked before the name is added. A drawing made earlier has its copy without the name and
    // could not find the annotation, so this first move counts as structural and later ones can be
    // replayed.
    const bool named = a.getKey("/NM").isString();
    if (!named) a.replaceKey("/NM", QPDFObjectHandle::newString("vt-" + std::to_string(id)));
    a.replaceKey("/Rect", rectArray(rect));
    if (!sameSize) impl_->makeAppearance(a);
    const bool replayable = sameSize && named;
    touch(page, !replayable);
    if (replayable) {
      const std::string name = a.getKey("/NM").getUTF8Value();
      // Has to come after touch, which raises revision_ to the number this move belongs to. A
      // later move of the same annotation overwrites this entry.
      impl_->moves[impl_->page(page).getObjGen()][name] = AnnotationMove{name, rect, revision_};
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool EditableDocument::setContents(int page, std::int64_t id, const std::string& contents) {
  if (!validPage(page)) return false;
  auto found = impl_->find(impl_->page(page), id);
  if (!found) return false;
  try {
    found->first.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(contents));
    // Matters for free text, whose words are part of the drawing. Links, markup and other foreign
    // kinds keep the appearance they have.
    impl_->makeAppearance(found->first);
    touch(page);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool EditableDocument::setLinkURI(int page, std::int64_t id, const std::string& uri) {
  if (!validPage(page)) return false;
  auto found = impl_->find(impl_->page(page), id);
  if (!found || kindOf(found->first) != AnnotationKind::link) return false;
  QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
  action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
  action.replaceKey("/URI", QPDFObjectHandle::newString(uri));
  found->first.replaceKey("/A", action);
  // A link has either an action or a destination; PDF does not allow both, so the old target goes.
  found->first.removeKey("/Dest");
  touch(page);
  return true;
}

bool EditableDocument::setFieldValue(int page, std::int64_t id, const std::string& value) {
  if (!validPage(page)) return false;
  auto found = impl_->find(impl_->page(page), id);
  if (!found || kindOf(found->first) != AnnotationKind::textField) return false;
  // The value goes on the field that holds /FT (the widget or a parent);
  // readers draw it anew from the value.
  QPDFObjectHandle field = found->first;
  // kindOf has already found /FT on this chain within the same depth, so the climb stops at that
  // field.
  for (int depth = 0; depth < 32 && field.isDictionary() && !field.hasKey("/FT"); ++depth) field = field.getKey("/Parent");
  if (!field.isDictionary()) return false;
  field.replaceKey("/V", QPDFObjectHandle::newUnicodeString(value));
  // The stored drawing shows the old value. Without it, and with /NeedAppearances set on the form,
  // readers build a new one.
  found->first.removeKey("/AP");
  QPDFObjectHandle root = impl_->pdf->getRoot();
  if (QPDFObjectHandle form = root.getKey("/AcroForm"); form.isDictionary())
    form.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
  touch(page);
  return true;
}

// The ends are in page coordinates, first the start and then the end, as /L stores them. Other
// kinds of annotation are refused.
bool EditableDocument::setLineEnds(int page, std::int64_t id, double x1, double y1, double x2, double y2) {
  if (!validPage(page)) return false;
  auto found = impl_->find(impl_->page(page), id);
  if (!found || kindOf(found->first) != AnnotationKind::line) return false;
  found->first.replaceKey("/L", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{real(x1), real(y1), real(x2),
                                                                                        real(y2)}));
  touch(page);
  return true;
}

bool EditableDocument::setQuadPoints(int page, std::int64_t id, const std::vector<double>& points) {
  // Each marked area is a quadrilateral of four points, thus eight numbers: text marked over two
  // lines takes 16.
  if (!validPage(page) || points.size() % 8 != 0 || points.empty()) return false;
  auto found = impl_->find(impl_->page(page), id);
  if (!found || kindOf(found->first) != AnnotationKind::markup) return false;
  std::vector<QPDFObjectHandle> items;
  for (double v : points) items.push_back(real(v));
  found->first.replaceKey("/QuadPoints", QPDFObjectHandle::newArray(items));
  touch(page);
  return true;
}

bool EditableDocument::removeAnnotation(int page, std::int64_t id) {
  if (!validPage(page)) return false;
  QPDFObjectHandle pageObj = impl_->page(page);
  auto found = impl_->find(pageObj, id);
  if (!found) return false;
  try {
    QPDFObjectHandle a = found->first;
    QPDFObjectHandle list = pageObj.getKey("/Annots");
    list.eraseItem(found->second);
    // The pop-up's place is looked up only now, after the note was erased: with the note at 2 and
    // the pop-up at 3, it has moved to 2. A pop-up that is not listed on this page is left alone.
    if (QPDFObjectHandle popup = a.getKey("/Popup"); popup.isIndirect() && popup.isDictionary())
      if (auto p = impl_->find(pageObj, idOf(popup))) list.eraseItem(p->second);
    touch(page);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {
// Writes to memory and reads the result back before anyone gets it, so a document that fails the
// check never reaches a file. An empty string means failure, with the reason in `error`.
std::string writeToMemory(QPDF& pdf, Error* error) {
  try {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setStaticID(false);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    std::string bytes(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    std::string why;
    const auto readBack = [&bytes](QPDF& q) { q.processMemoryFile("written", bytes.data(), bytes.size()); };
    // The number of pages is passed as well, so that a result which parses but has lost pages can
    // be told from a whole one.
    if (!readsBackSound(readBack, QPDFPageDocumentHelper(pdf).getAllPages().size(), &why)) {
      fail(error, ErrorCode::writeFailed, "the written document is not sound: " + why);
      return {};
    }
    return bytes;
  } catch (const std::exception& e) {
    fail(error, ErrorCode::writeFailed, e.what());
    return {};
  }
}

bool writeBytes(const std::string& bytes, const std::string& dest, Error* error) {
  PendingFile pending(dest);
  if (!pending.file()) {
    fail(error, ErrorCode::writeFailed, "cannot create a file beside " + dest + ": " + pending.error(),
         pending.errorNumber());
    return false;
  }
  // The order matters: commit is reached only when every byte was written, so a short write, on a
  // full disk for example, does not replace the file at `dest`.
  if (std::fwrite(bytes.data(), 1, bytes.size(), pending.file()) != bytes.size() || !pending.commit()) {
    fail(error, ErrorCode::writeFailed, "cannot write " + dest + ": " + pending.error(), pending.errorNumber());
    return false;
  }
  return true;
}
}  // namespace

std::string EditableDocument::bytes(Error* error) const { return writeToMemory(*impl_->pdf, error); }

// Builds a new document with this one page and what it refers to. insertPage uses it as well, so
// its copies have been through the same check as written files.
std::string EditableDocument::pageBytes(int index, Error* error) const {
  if (!validPage(index)) {
    fail(error, ErrorCode::badIndex, "no page at that index");
    return {};
  }
  QPDF single;
  single.setSuppressWarnings(true);
  try {
    single.emptyPDF();
    QPDFPageDocumentHelper(single).addPage(impl_->pages()[static_cast<std::size_t>(index)], false);
  } catch (const std::exception& e) {
    fail(error, ErrorCode::writeFailed, e.what());
    return {};
  }
  // `single` draws on this document for the copied streams, so it is written out here while both
  // exist.
  return writeToMemory(single, error);
}

bool EditableDocument::write(const std::string& dest, Error* error) const {
  const std::string b = bytes(error);
  // A written PDF is never empty, so empty bytes can only mean that the step before failed and has
  // already set the error.
  return !b.empty() && writeBytes(b, dest, error);
}

bool EditableDocument::writePage(int index, const std::string& dest, Error* error) const {
  const std::string b = pageBytes(index, error);
  return !b.empty() && writeBytes(b, dest, error);
}

}  // namespace suite::pdf
