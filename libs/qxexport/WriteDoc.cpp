// Writing a document: arguments, the debug dump, normalisation by format and
// the header, body and tail writers.
#include "libs/qxexport/DocumentCopy.h"
#include "libs/qxexport/FormatWriters.h"
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/OutputFile.h"
#include "libs/qxexport/Rtfd.h"
#include "libs/qxexport/Steps.h"
#include "libs/qxexport/qxExport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>

namespace qxexport {

namespace {

bool isAnyOf(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set)
    if (v == s) return true;
  return false;
}

void layOutCharacters(EM_Layout* page) {
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
    if (b->Type == EM_BLOCK_TEXT) {
      for (EM_Phrase* p = b->Text.FirstPhrase; p;) {
        // Laying out a phrase inserts its line phrases after it.
        EM_Phrase* next = p->Next;
        EM_InputCoordinate(p, b->Text.FontAdjust, b->Text.TextDir, 0);
        p = next;
      }
    } else if (b->Type == EM_BLOCK_TABLE) {
      for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) {
        for (EM_Phrase* p = c->FirstPhrase; p;) {
          EM_Phrase* next = p->Next;
          EM_InputCoordinate(p, c->AlignX, c->TextDir, 0);
          p = next;
        }
      }
    }
  }
}

}  // namespace

void normalisePage(EM_Document* doc, EM_Layout* page, int32_t format) {
  EM_Layout* first = doc->FirstPage;
  if (format == 2 && !(page->flag & EM_FLAG_FRAME_LAYOUT)) EM_RTF_HalfWidthChar2Full(page);

  if (page->flag & EM_FLAG_NO_POSITIONS) {
    layOutCharacters(page);
  } else if (page->flag & EM_FLAG_INDEX_ONLY) {
    EM_IndexFont(page, &first->FontT, 1);
    EM_IndexColor(page, &first->ColorT);
  } else if (isAnyOf(format, {2, 3, 4, 5, 10, 15, 16, 17})) {
    if (format == 17) page->flag |= EM_FLAG_FRAME_LAYOUT;
    EM_CombinePhraseInLine(page);
    EM_FillSpace(page);
    EM_SplitBeforeIndexFont(page, 1);
    EM_IndexFont(page, &first->FontT, 5);
    EM_SplitePhrase(page);
  } else if (isAnyOf(format, {1, 6, 11, 12, 13, 14})) {
    EM_SplitBeforeIndexFont(page, 0);
  }

  if (!isAnyOf(format, {1, 11, 12})) EM_AdjustChar(page);
}

namespace {

// The largest font size any format writes (RTF counts half points in 16 bits).
constexpr uint32_t kLargestFontSize = 1638;

// A position that came from a negative number is a huge unsigned one: it is
// put at the page's edge.
uint32_t fromEdge(uint32_t v) { return v > static_cast<uint32_t>(INT32_MAX) ? 0 : v; }

template <typename Record>
void clampBox(Record* r) {
  r->LocalX = fromEdge(r->LocalX);
  r->LocalY = fromEdge(r->LocalY);
  r->Width = fromEdge(r->Width);
  r->Height = fromEdge(r->Height);
}

void clampPhrases(EM_Phrase* first) {
  for (EM_Phrase* p = first; p; p = p->Next) {
    clampBox(p);
    p->FontSize = std::min(p->FontSize, kLargestFontSize);
    for (EM_Char* c = p->FirstChar; c; c = c->Next) {
      clampBox(c);
      c->FontSize = std::min(c->FontSize, kLargestFontSize);
    }
  }
}

// Positions from negative numbers and absurd sizes are brought to the page
// and to what the formats can say.
void clampDocument(EM_Document* doc) {
  for (EM_Layout* page = doc->FirstPage; page; page = page->Next) {
    for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
      clampBox(b);
      if (b->Type == EM_BLOCK_TEXT) {
        clampPhrases(b->Text.FirstPhrase);
      } else if (b->Type == EM_BLOCK_TABLE) {
        for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) clampPhrases(c->FirstPhrase);
      }
    }
  }
}

}  // namespace

void prepareDocument(EM_Document* doc, int32_t format) {
  if (!doc || !doc->FirstPage) return;
  clampDocument(doc);
  if (isAnyOf(format, {3, 4, 15, 16})) {
    for (EM_Layout* p = doc->FirstPage; p; p = p->Next) EM_AdjustPaperSize(p, 1024, 0, 0);
    EM_CombinPageFromDoc(doc);
  }
  for (EM_Layout* p = doc->FirstPage; p; p = p->Next) normalisePage(doc, p, format);
  if (format == 2) EM_GetLargestPage(doc);
  if (format == 17) doc->FirstPage->flag |= EM_FLAG_FRAME_LAYOUT;
}

}  // namespace qxexport

using namespace qxexport;

extern "C" {

int32_t EM_WritePageHeader(EM_Document* doc, const char* path, int32_t format) {
  listsEdited();
  const FormatWriter* w = formatWriter(format);
  if (!w || !w->header) return EM_ERR_UNSUPPORTED;
  return w->header(doc, path, w->encoding);
}

int32_t EM_WritePageBody(EM_Document* doc, const char* path, int32_t format) {
  listsEdited();
  const FormatWriter* w = formatWriter(format);
  if (!w || !w->body) return EM_ERR_UNSUPPORTED;
  return w->body(doc, path, w->encoding);
}

int32_t EM_WritePageTail(EM_Document* doc, const char* path, int32_t format) {
  listsEdited();
  const FormatWriter* w = formatWriter(format);
  if (!w || !w->tail) return EM_ERR_UNSUPPORTED;
  return w->tail(doc, path, w->tailArgument);
}

int32_t EM_WriteDoc(EM_Document* doc, const char* path, int32_t format) {
  if (!doc || !path) return EM_ERR_MISSING;

  // The dump shows the document as the caller built it; its result does not
  // matter to the write.
  if (std::strstr(path, "qxExport.Debug")) EM_DocToTxt(doc, path, format);

  if (!doc->FirstPage) return EM_ERR_MISSING;
  const FormatWriter* w = formatWriter(format);
  if (!w || !w->header || !w->body || !w->tail) return EM_ERR_UNSUPPORTED;
  // An empty name would make a hidden file or package in the current folder.
  if (!*path) return EM_ERR_OPEN;

  listsEdited();
  // Writing normalises the records it writes; the caller's tree stays as it
  // was, so writing it again (in any format) gives the same file.
  DocumentPtr copy = copyDocument(doc);
  if (!copy) return EM_ERR_NO_MEMORY;
  prepareDocument(copy.get(), format);

  if (format == 9) {  // the dump format writes no file of its own
    int32_t status = EM_WritePageHeader(copy.get(), path, format);
    if (status == EM_OK) status = EM_WritePageBody(copy.get(), path, format);
    if (status == EM_OK) status = EM_WritePageTail(copy.get(), path, format);
    return status;
  }
  const bool package = format == 18;
  Destination target(package ? rtfd::packagePath(path).c_str() : path, package);
  if (target.status() != EM_OK) return target.status();
  resetWriteFailures();
  const char* out = target.writePath();
  int32_t status = EM_WritePageHeader(copy.get(), out, format);
  if (status == EM_OK) status = EM_WritePageBody(copy.get(), out, format);
  if (status == EM_OK) status = EM_WritePageTail(copy.get(), out, format);
  EM_FreeFont();
  // A failed write some writer did not look at still fails the document.
  if (status == EM_OK && writeFailed()) status = EM_ERR_WRITE;
  if (status == EM_OK) status = target.commit();
  return status;
}

}  // extern "C"
